// The scene of the game screen: which layers show in which situation, the heights of the
// message windows, the CP rules, the menus' enabled states and badges, the background's
// fallbacks, the enemy's display clamps, the split between scene and chat and the travel
// screen.

#include "features/home/kit/common_controls.h"
#include "features/home/kit/dialog_kit.h"
#include "features/home/kit/image_buttons.h"
#include "features/home/kit/scene_window.h"
#include "features/home/presentation/home_page.h"
#include "features/home/presentation/home_page_state.h"
#include "features/home/presentation/scene_layout.h"
#include "features/home/presentation/scene_widgets.h"
#include "services/assets/asset_image_cache.h"
#include "services/assets/asset_mappings.h"
#include "services/assets/asset_mappings_p.h"
#include "services/assets/built_in_assets.h"
#include "support/fed_game_client.h"
#include "support/game_screen_fixture.h"
#include "support/game_session_harness.h"
#include "support/manual_ticker.h"
#include "toolkit/navigator.h"
#include "toolkit/text_label.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

using namespace home;
using namespace Qt::StringLiterals;

namespace {

// The layers that show, by name, in the order of SceneLayers.
QString shownLayers(const SceneLayers &layers)
{
    // Turns the flags into one string, so that a layer too many fails a comparison just as a
    // missing one does, and the failure message shows the whole set.
    QStringList names;
    // The order here fixes the order of the words in the expected strings of layerVisibility_data.
    // A new layer needs an entry of its own, or no row will notice it.
    const std::pair<bool, const char *> flags[] = {
        {layers.character, "character"},
        {layers.npc, "npc"},
        {layers.monster, "monster"},
        {layers.battleActionEffect, "effect"},
        {layers.quickActions, "quick"},
        {layers.battleWindows, "battle"},
        {layers.battleCloseAction, "close"},
        {layers.npcMessageWindow, "npc-window"},
        {layers.menus, "menus"},
        {layers.requestButton, "request"},
        {layers.absorbsInput, "absorbs"},
    };
    for (const auto &[on, name] : flags) {
        if (on) {
            names << QString::fromLatin1(name);
        }
    }
    return names.join(u' ');
}

// `statPoints` is what lights the badge of the status menu. The image id "hero" has a picture in
// the test's own catalog, so the character layer has something to paint.
Json characterJson(qint64 cp, qint64 statPoints = 0)
{
    return {{"id", "c-1"},
            {"player_id", "p-1"},
            {"name", "ミナ"},
            {"character_image_id", "hero"},
            {"cp", cp},
            {"max_cp", 100},
            {"available_stat_points", statPoints}};
}

Json battleJson(const char *status = "active")
{
    // Any status other than "active" also empties the enemy's CP, so battleJson("victory") gives 0
    // of 60 and the data does not contradict itself.
    const bool over = std::string_view(status) != "active";
    return {{"battle_id", "b-1"},
            {"sub_location_id", "sl-wolf"},
            {"target_id", "t-wolf"},
            {"enemy_name", "灰色オオカミ"},
            {"enemy_cp", over ? 0 : 60},
            {"enemy_max_cp", 60},
            {"status", status},
            {"enemy_image_id", "slime"},
            {"battle_background_id", "cave-fight"}};
}

// Sets nothing but the name, the one field that the travel label rows vary.
LocationModel namedLocation(const QString &name)
{
    LocationModel location;
    location.name = name;
    return location;
}

// The image id "guide" is mapped in initTestCase(), so a scene with this NPC has a picture to
// paint.
const Json kGuide = {{"id", "npc-1"}, {"name", "案内人"}, {"image_id", "guide"}};

QImage solid(QSize size, const QColor &color)
{
    // A QImage of a given size starts with undefined pixels; the fill makes every one of them
    // known.
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// A window of a fixed height for the pane's slots.
class FixedWindow final : public SceneWindow
{
public:
    // The pane asks sizeHint() for windows that bring their own height. The number given here
    // therefore shows up in the geometry unless the pane sets the height itself.
    explicit FixedWindow(int height) : m_height(height) {}
    void refresh() override {}
    QSize sizeHint() const override { return QSize(200, m_height); }

private:
    int m_height;
};

struct Fixture : GameScreenFixture
{
    // Hides the base method of the same name, hence the qualified call inside. Events may be fed
    // before it, so that the page opens on a session already in place.
    HomePage &open()
    {
        GameScreenFixture::open();
        return *page;
    }

    // Lets 20 ms pass on the stepped clock, so that events just fed reach the widgets. Checks of
    // the page after a feed come after this call.
    void settle() { ticker.advance(20); }

    ScenePane &pane() { return *state().scenePane(); }

    void character(qint64 cp, qint64 statPoints = 0)
    {
        // Feeds the event straight to the client. Calling it again replaces the character, which
        // is how the tests change CP or stat points halfway through.
        fed.feed(u"character.updated"_s, characterJson(cp, statPoints));
    }
    void harbor(const Json &announcements = Json::array())
    {
        // The announcements replace those of the standard location. With the default empty array
        // nothing is unread, and the badge of the settings stays hidden.
        Json location = GameSessionHarness::locationJson(u"harbor"_s);
        location["announcements"] = announcements;
        fed.feed(u"location.state"_s, {{"location", location}});
    }
    void enter(const QString &id, const QString &activity, const Json &fields = Json::object(),
               const Json &extra = Json::object())
    {
        // `fields` go inside the sub-location, such as the NPC, while `extra` is merged beside it
        // at the top level, such as the shop. Mixing them up would put the shop where the event
        // does not carry it.
        Json payload = {
            {"sub_location", GameSessionHarness::subLocationJson(id, activity, fields)}};
        payload.update(extra);
        fed.feedFrame(
            eventFrame(u"sublocation.state"_s, payload, subLocationScope(id, u"harbor"_s)));
    }
    void battle(const char *status = "active")
    {
        // The scope names sl-wolf, the same id as in battleJson(). The sub-location has to be
        // entered first if the battle is to be the current scene.
        fed.feedFrame(eventFrame(u"battle.state"_s, battleJson(status),
                                 subLocationScope(u"sl-wolf"_s, u"harbor"_s)));
    }
    ActionImageButton *button(const QString &label)
    {
        // Finds buttons by their accessible name across the whole page, so the bar and the quick
        // actions are searched alike. An unknown label gives null.
        for (auto *button : page->findChildren<ActionImageButton *>()) {
            if (button->accessibleName() == label) {
                return button;
            }
        }
        return nullptr;
    }
};

}  // namespace

class tst_Scene : public QObject
{
    Q_OBJECT

    QTemporaryDir m_assets;

    void writePicture(const QString &assetPath, const QImage &image)
    {
        const QString path = m_assets.filePath(assetPath);
        // A failed QVERIFY leaves this helper only; initTestCase() goes on after the call,
        // although the test is already marked as failed.
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QVERIFY(image.save(path));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A catalog of our own: a character, an NPC, a monster and one background per kind.
        writePicture(u"assets/images/hero.png"_s, solid({40, 60}, Qt::red));
        writePicture(u"assets/images/guide.png"_s, solid({40, 60}, Qt::green));
        writePicture(u"assets/images/slime.png"_s, solid({60, 40}, Qt::blue));
        writePicture(u"assets/images/harbor.png"_s, solid({64, 36}, Qt::yellow));
        writePicture(u"assets/images/room.png"_s, solid({64, 36}, Qt::cyan));
        writePicture(u"assets/images/fight.png"_s, solid({64, 36}, Qt::magenta));
        // "field" points to a file that is never written. layersFollowTheSession uses it to tell a
        // mapped but missing background from one that has no mapping.
        const Json mappings = {
            {"characters", {{"hero", "assets/images/hero.png"}}},
            {"npcs", {{"guide", "assets/images/guide.png"}}},
            {"monsters", {{"slime", "assets/images/slime.png"}}},
            {"location_backgrounds",
             {{"harbor", "assets/images/harbor.png"}, {"field", "assets/images/missing.png"}}},
            {"sublocation_backgrounds", {{"sl-room", "assets/images/room.png"}}},
            {"battle_backgrounds", {{"cave-fight", "assets/images/fight.png"}}},
        };
        const QString file = m_assets.filePath(u"assets/data/assetMappings.json"_s);
        QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(QByteArray::fromStdString(mappings.dump()));
        // Closing writes out what is still buffered; otherwise the loader could read an incomplete
        // file.
        out.close();
        // Both the catalog and the image cache are emptied before the base directory changes, so
        // that nothing loaded earlier can answer for the test's own files. The load comes last and
        // is waited for.
        AssetMappingsInternal::reset();
        AssetImageCache::clear();
        BuiltInAssets::setBaseDirectory(m_assets.path());
        AssetMappingCatalog::load().waitForFinished();
        // Confirms that the lookup answers from the catalog written above; if it did not, many
        // later tests would fail for reasons hard to trace.
        QCOMPARE(assetPathFor(u"npcs"_s, u"guide"_s), u"assets/images/guide.png"_s);
    }

    // The catalog is static and refers to files in a directory that is removed together with the
    // test object.
    void cleanupTestCase() { AssetMappingsInternal::reset(); }

    // ---- The rules as values ----------------------------------------------------------------

    void layerVisibility_data()
    {
        QTest::addColumn<SceneFacts>("facts");
        QTest::addColumn<QString>("layers");
        // The base of nearly all rows. Each later set of facts copies an earlier one and changes a
        // few fields, so a change here reaches most of the table.
        const SceneFacts town{.hasCharacter = true, .characterCp = 40};
        // Without a character the rule for spent CP does not apply: the menus stay and nothing
        // absorbs input.
        QTest::newRow("no character") << SceneFacts{} << u"quick menus"_s;
        QTest::newRow("town") << town << u"character quick menus"_s;
        SceneFacts requests = town;
        requests.hasRequests = true;
        QTest::newRow("requests waiting") << requests << u"character quick menus request"_s;
        // The NPC takes the character's place and adds its window, while the menus and quick
        // actions stay.
        SceneFacts npc = town;
        npc.npcScene = true;
        npc.subLocationCurrent = true;
        QTest::newRow("npc") << npc << u"npc quick npc-window menus"_s;
        // Requests are waiting here too, yet no request button is expected: with CP at 0 it goes
        // together with the menus and the quick actions.
        SceneFacts spent = town;
        spent.characterCp = 0;
        spent.hasRequests = true;
        QTest::newRow("cp 0 in town") << spent << u"character absorbs"_s;
        // A value below 0 has to behave like 0, so a comparison with exactly 0 would not pass this
        // row.
        SceneFacts negative = spent;
        negative.characterCp = -3;
        QTest::newRow("cp below 0") << negative << u"character absorbs"_s;
        // The tavern is the exception to the CP rule: input is not absorbed, so its NPC window
        // stays usable. The next row clears the tavern flag alone and the absorber is back.
        SceneFacts tavern = spent;
        tavern.npcScene = true;
        tavern.tavernRecoveryScene = true;
        QTest::newRow("cp 0 at the tavern") << tavern << u"npc npc-window"_s;
        SceneFacts spentAtNpc = tavern;
        spentAtNpc.tavernRecoveryScene = false;
        QTest::newRow("cp 0 at another npc") << spentAtNpc << u"npc npc-window absorbs"_s;
        // Although requests wait and CP is 40, a battle leaves the monster and its windows alone:
        // no menus, no quick actions, no request button.
        SceneFacts fight = town;
        fight.battleExists = true;
        fight.battleScene = true;
        fight.battleActive = true;
        fight.subLocationCurrent = true;
        fight.hasRequests = true;
        QTest::newRow("battle") << fight << u"monster battle"_s;
        SceneFacts hit = fight;
        hit.hasBattleActionVisual = true;
        QTest::newRow("battle with an effect") << hit << u"monster effect battle"_s;
        SceneFacts over = fight;
        over.battleActive = false;
        QTest::newRow("battle over") << over << u"monster battle close"_s;
        // CP 0 puts up no absorber during a battle; the result is the same as with CP 40.
        SceneFacts spentInBattle = fight;
        spentInBattle.characterCp = 0;
        QTest::newRow("cp 0 in battle") << spentInBattle << u"monster battle"_s;
        // The battle still exists but its scene is not the current one. The character returns in
        // place of the monster, while the effect, the battle windows and the close action remain
        // and the menus stay away.
        SceneFacts heldBattle = town;
        heldBattle.battleExists = true;
        heldBattle.hasBattleActionVisual = true;
        QTest::newRow("battle held outside its scene")
            << heldBattle << u"character effect battle close"_s;
    }

    void layerVisibility()
    {
        QFETCH(SceneFacts, facts);
        QFETCH(QString, layers);
        // Runs the rule as a plain function of the facts, without page or client, so each row is
        // independent of the others.
        QCOMPARE(shownLayers(sceneLayersFor(facts)), layers);
    }

    void windowHeights_data()
    {
        QTest::addColumn<qreal>("paneHeight");
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("height");
        // The limit lies between 419 and 420: below it the window is 160 high, from it on 190.
        // Store buttons add 50 in either case, giving 210 and 240.
        QTest::newRow("419") << 419.0 << u"npc"_s << 160;
        QTest::newRow("420") << 420.0 << u"npc"_s << 190;
        QTest::newRow("419 with store buttons") << 419.0 << u"npc-buttons"_s << 210;
        QTest::newRow("720 with store buttons") << 720.0 << u"npc-buttons"_s << 240;
        QTest::newRow("active battle in a sub-location") << 420.0 << u"battle-active-sub"_s << 190;
        // A finished battle in a sub-location gets 50 more than an active one, 240 instead of 190.
        // Without a sub-location that addition is missing, as the 160 of the next row shows.
        QTest::newRow("finished battle in a sub-location") << 420.0 << u"battle-over-sub"_s << 240;
        QTest::newRow("finished battle without a sub-location") << 419.0 << u"battle-over"_s << 160;
    }

    void windowHeights()
    {
        QFETCH(qreal, paneHeight);
        QFETCH(QString, window);
        QFETCH(int, height);
        // The name in the row picks the function and its flags. For the battle the first flag
        // means active and the second in a sub-location; a name not listed falls through to the
        // last branch.
        const int actual =
            window == u"npc"                 ? npcMessageWindowHeight(paneHeight, false)
            : window == u"npc-buttons"       ? npcMessageWindowHeight(paneHeight, true)
            : window == u"battle-active-sub" ? battleMessageWindowHeight(paneHeight, true, true)
            : window == u"battle-over-sub"   ? battleMessageWindowHeight(paneHeight, false, true)
                                             : battleMessageWindowHeight(paneHeight, false, false);
        QCOMPARE(actual, height);
    }

    void enemyDisplayClamps_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("depth");
        QTest::addColumn<double>("offset");
        QTest::addColumn<double>("aura");
        QTest::addColumn<EnemyDisplay>("expected");
        // A scale of 1 with zeros elsewhere equals a default EnemyDisplay, so these are the
        // neutral values.
        QTest::newRow("defaults") << 1.0 << 0.0 << 0.0 << 0.0 << EnemyDisplay{};
        // Every input lies above its range and is cut to the upper limit: scale 10 to 3, depth 2
        // to 1, offset 5 to 1, aura 7 to 5.
        QTest::newRow("above")
            << 10.0 << 2.0 << 5.0 << 7.0
            << EnemyDisplay{.scale = 3, .depth = 1, .offsetX = 1, .offsetY = 1, .aura = 5};
        // The lower limits: scale 0.1 rises to 0.25, depth and aura stop at 0, and the offset
        // stops at -1, since it may point either way.
        QTest::newRow("below")
            << 0.1 << -1.0 << -5.0 << -2.0
            << EnemyDisplay{.scale = 0.25, .depth = 0, .offsetX = -1, .offsetY = -1, .aura = 0};
        // NaN compares false with everything and could slip through a plain clamp. Each field has
        // to fall back to its neutral value instead, which for the scale is 1 and not a limit.
        QTest::newRow("not a number") << qQNaN() << qQNaN() << qQNaN() << qQNaN() << EnemyDisplay{};
    }

    void enemyDisplayClamps()
    {
        QFETCH(double, scale);
        QFETCH(double, depth);
        QFETCH(double, offset);
        QFETCH(double, aura);
        QFETCH(EnemyDisplay, expected);
        BattleModel battle;
        battle.enemyDisplayScale = scale;
        battle.enemyDisplayDepth = depth;
        // One column feeds both axes, so the two offsets are expected to follow the same limits.
        battle.enemyDisplayOffsetX = offset;
        battle.enemyDisplayOffsetY = offset;
        battle.enemyDisplayAura = aura;
        QCOMPARE(EnemyDisplay::fromBattle(battle), expected);
    }

    void picturesStandOnTheirBoxes()
    {
        // The expected values are written as sums of the layout's own numbers, so a failing line
        // shows which of them has changed.
        const QSizeF pane(800, 720);
        // The character: 0.46 of the width from x 91, reaching 18 below the pane, scaled 1.5
        // about the bottom centre and moved 140 down.
        const QRectF character = characterPictureRect(pane, QSizeF(100, 200));
        // 91 + 368 / 2 = 275. The scaling is about the bottom centre, so the centre stays at 275
        // although the picture grows by half.
        const qreal boxCentre = 91 + 0.46 * 800 / 2;
        QCOMPARE(character.center().x(), boxCentre);
        QCOMPARE(character.bottom(), 720 + 18 + 140.0);
        // 720 + 18 - 236 = 502 is the height of the box and 502 * 1.5 = 753 that of the picture.
        // At 100 x 200 the picture is 251 wide for that box, less than 368, so the height is what
        // limits it.
        QCOMPARE(character.height(), (720 + 18 - 236) * 1.5);
        // The NPC: its box is the pane height less 280, standing on the bottom, scaled 1.35.
        const QRectF npc = npcPictureRect(pane, QSizeF(100, 200));
        QCOMPARE(npc.bottom(), 720.0);
        // 720 - 280 = 440, and 440 * 1.35 = 594. The bottom stays at 720, so the scaling is about
        // the lower edge.
        QCOMPARE(npc.height(), (720 - 280) * 1.35);
        // A pane of 279 would leave a box of height -1; the result is an empty rectangle rather
        // than one turned upside down.
        QCOMPARE(npcPictureRect(QSizeF(800, 279), QSizeF(100, 200)), QRectF());
        // The monster: at depth 1 three quarters as large and a fifth of the pane higher; the
        // display offsets move it by fractions of the pane.
        const BattleDepthEffects near = BattleDepthEffects::fromDepth(0);
        const BattleDepthEffects far = BattleDepthEffects::fromDepth(1);
        const QRectF front = monsterPictureRect(pane, QSizeF(100, 100), EnemyDisplay{}, near);
        const QRectF back = monsterPictureRect(pane, QSizeF(100, 100), EnemyDisplay{}, far);
        // Depth 1 shrinks the monster to three quarters and lifts its lower edge by 0.2 * 720 =
        // 144, while depth 0 serves as the reference.
        QCOMPARE(back.height(), front.height() * 0.75);
        QCOMPARE(back.bottom(), front.bottom() - 0.2 * 720);
        const QRectF shifted =
            monsterPictureRect(pane, QSizeF(100, 100),
                               EnemyDisplay{.scale = 2, .offsetX = 0.5, .offsetY = -0.5}, near);
        // The scale of 2 doubles the height, yet the lower edge moves by exactly the offset, -0.5
        // * 720 = -360. The monster therefore grows upwards from where it stands. Sideways the
        // offset gives 0.5 * 800 = 400.
        QCOMPARE(shifted.height(), front.height() * 2);
        QCOMPARE(shifted.center().x(), front.center().x() + 400);
        QCOMPARE(shifted.bottom(), front.bottom() - 360);
    }

    void backgroundFallbacks_data()
    {
        // The columns stand in the order in which they are tried: battle, sub-location, location.
        // An id without a mapping passes the choice on to the next.
        QTest::addColumn<QString>("battleBackground");
        QTest::addColumn<bool>("battleScene");
        QTest::addColumn<QString>("subLocation");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("path");
        const QString fight = u"assets/images/fight.png"_s;
        const QString room = u"assets/images/room.png"_s;
        const QString harbor = u"assets/images/harbor.png"_s;
        QTest::newRow("battle") << u"cave-fight"_s << true << u"sl-room"_s << u"harbor"_s << fight;
        // The battle's background is mapped, but outside its scene it is skipped in favour of the
        // sub-location's.
        QTest::newRow("battle held outside its scene")
            << u"cave-fight"_s << false << u"sl-room"_s << u"harbor"_s << room;
        QTest::newRow("unmapped battle: the sub-location")
            << u"nowhere"_s << true << u"sl-room"_s << u"harbor"_s << room;
        QTest::newRow("unmapped sub-location: the location")
            << u"nowhere"_s << true << u"sl-other"_s << u"harbor"_s << harbor;
        // "cave" has no entry in the catalog of initTestCase(), so all three steps find nothing
        // and the path stays empty.
        QTest::newRow("nothing mapped")
            << u"nowhere"_s << true << u"sl-other"_s << u"cave"_s << QString();
        QTest::newRow("no location") << QString() << false << QString() << QString() << QString();
    }

    void backgroundFallbacks()
    {
        QFETCH(QString, battleBackground);
        QFETCH(bool, battleScene);
        QFETCH(QString, subLocation);
        QFETCH(QString, location);
        QFETCH(QString, path);
        // Each optional is filled when its column holds an id; otherwise it stays unset, as in a
        // session without a battle, sub-location or location.
        std::optional<BattleModel> battle;
        if (!battleBackground.isEmpty()) {
            battle = BattleModel();
            battle->battleBackgroundId = battleBackground;
        }
        std::optional<SubLocationModel> room;
        if (!subLocation.isEmpty()) {
            room = SubLocationModel();
            room->id = subLocation;
        }
        std::optional<LocationModel> place;
        if (!location.isEmpty()) {
            place = LocationModel();
            place->id = location;
        }
        // Looks the ids up in the catalog written by initTestCase(), so the rows depend on its
        // mappings.
        QCOMPARE(sceneBackgroundPath(battle, battleScene, room, place), path);
    }

    void travelLabel_data()
    {
        QTest::addColumn<std::optional<LocationModel>>("target");
        QTest::addColumn<QString>("label");
        QTest::newRow("a target") << std::optional(namedLocation(u"ノル村"_s))
                                  << u"ノル村に移動中"_s;
        QTest::newRow("trimmed") << std::optional(namedLocation(u"\u3000港 "_s)) << u"港に移動中"_s;
        // A name of spaces alone is empty after trimming and gets the same label as no target at
        // all, not one that starts with a bare particle.
        QTest::newRow("blank name") << std::optional(namedLocation(u"  "_s)) << u"移動中"_s;
        QTest::newRow("no target") << std::optional<LocationModel>() << u"移動中"_s;
    }

    void travelLabel()
    {
        QFETCH(std::optional<LocationModel>, target);
        QFETCH(QString, label);
        QCOMPARE(locationTravelLabel(target), label);
    }

    // ---- The scene on the game screen -------------------------------------------------------

    void layersFollowTheSession()
    {
        // One session goes through town, shop, NPC, battle and a new location, so each step also
        // checks that the layer of the step before has gone.
        Fixture f;
        f.character(40);
        f.harbor();
        f.open();
        // Comparing the complete list of keys proves that nothing else is painted, not just that
        // the character is.
        QCOMPARE(f.pane().paintedLayers().keys(), QStringList{u"location-character-visual"_s});
        QCOMPARE(f.state().sceneView()->backgroundPath(), u"assets/images/harbor.png"_s);
        QVERIFY(f.state().sceneView()->hasBackgroundPicture());

        // A shop's NPC replaces the character.
        f.enter(u"sl-shop"_s, u"shop"_s, {{"npc", kGuide}},
                {{"shop", {{"kind", "general"}, {"name", "売店"}}}});
        f.settle();
        // A shop with an NPC is both kinds of scene at once; the store scene decides the layer's
        // key and the extra height of the window.
        QVERIFY(f.state().isStoreScene() && f.state().isNpcScene());
        QCOMPARE(f.pane().paintedLayers().keys(), QStringList{u"store-npc-image"_s});
        // 190 plus 50 for the store buttons. The next sub-location has no shop and goes back to
        // 190.
        QCOMPARE(f.pane().npcWindowHeight(), 240);

        // An NPC elsewhere has the other key; without a shop the window keeps its height.
        f.enter(u"sl-guide"_s, u"talk"_s, {{"npc", kGuide}});
        f.settle();
        QVERIFY(!f.state().isStoreScene());
        QCOMPARE(f.pane().paintedLayers().keys(), QStringList{u"npc-scene-image"_s});
        QCOMPARE(f.pane().npcWindowHeight(), 190);

        // A battle: the monster over its own background; the menus go.
        f.enter(u"sl-wolf"_s, u"battle"_s);
        f.battle();
        f.settle();
        QCOMPARE(f.pane().paintedLayers().keys(), QStringList{u"battle-monster-image"_s});
        QCOMPARE(f.state().sceneView()->backgroundPath(), u"assets/images/fight.png"_s);
        QVERIFY(!f.pane().bottomMenuCard()->isVisible());
        QVERIFY(!f.pane().quickActionsCard()->isVisible());
        QCOMPARE(f.pane().battleMessageBoxHeight(), 190);
        // The battle is over but its scene remains: the message box grows from 190 to 240 and the
        // menus stay hidden until the player leaves.
        f.battle("victory");
        f.settle();
        QCOMPARE(f.pane().battleMessageBoxHeight(), 240);
        QVERIFY(!f.pane().bottomMenuCard()->isVisible());

        // A mapped background whose file is missing: the plain colour.
        f.fed.feed(u"location.state"_s,
                   {{"location", GameSessionHarness::locationJson(u"field"_s)}});
        f.settle();
        // The path is the location's again, so neither the battle nor its sub-location supplies
        // the background any longer. It is set because the mapping exists; hasBackgroundPicture()
        // tells that the file could not be loaded.
        QCOMPARE(f.state().sceneView()->backgroundPath(), u"assets/images/missing.png"_s);
        QVERIFY(!f.state().sceneView()->hasBackgroundPicture());
    }

    void enabledActionsAndBadges()
    {
        Fixture f;
        // No character is fed, so the page opens with the actions that need one switched off.
        f.harbor();
        f.open();
        // Without a character only the first three of the bar and three quick actions act.
        const QStringList always{u"移動する"_s, u"訪問する"_s, u"所持品"_s,
                                 u"G購入"_s,    u"交流"_s,     u"設定"_s};
        const QStringList withCharacter{u"スキル"_s,   u"ロジック"_s, u"クラフト"_s,
                                        u"クエスト"_s, u"状態"_s,     u"評判"_s};
        for (const QString &label : always + withCharacter) {
            ActionImageButton *button = f.button(label);
            QVERIFY2(button != nullptr, qPrintable(label));
            // A button without an action still exists and can be found; hasAction() tells the two
            // groups apart in a single loop.
            QCOMPARE(button->hasAction(), always.contains(label));
        }
        QVERIFY(f.page->findChild<QWidget *>(u"skills-menu-button"_s) != nullptr);
        QVERIFY(f.page->findChild<QWidget *>(u"gold-purchase-card"_s)->isVisible());
        // The pointers are kept through the whole test, so the badges have to be shown and hidden
        // in place and not built anew on each refresh.
        auto *statusBadge = f.page->findChild<QWidget *>(u"status-menu-unread-badge"_s);
        auto *settingsBadge = f.page->findChild<QWidget *>(u"settings-menu-unread-badge"_s);
        QVERIFY(!statusBadge->isVisible());
        QVERIFY(!settingsBadge->isVisible());

        // A character without points to spend enables all actions but does not light the badge;
        // the second event differs by a single point and does.
        f.character(40, 0);
        f.settle();
        for (const QString &label : always + withCharacter) {
            QVERIFY2(f.button(label)->hasAction(), qPrintable(label));
        }
        QVERIFY(!statusBadge->isVisible());
        f.character(40, 1);
        f.settle();
        QVERIFY(statusBadge->isVisible());

        // An announcement not read yet marks the settings.
        f.harbor(Json::array({{{"id", "a-1"}, {"title", "お知らせ"}, {"body", ""}}}));
        f.settle();
        QVERIFY(settingsBadge->isVisible());

        // The request button shows while a friend request waits.
        QVERIFY(!f.pane().requestButton()->isVisible());
        f.fed.feed(u"social.state"_s,
                   {{"friend_requests", Json::array({{{"id", "fr-1"},
                                                      {"requester_player_id", "p-2"},
                                                      {"requester_display_name", "ユウ"},
                                                      {"target_player_id", "p-1"}}})}});
        f.settle();
        QVERIFY(f.pane().requestButton()->isVisible());
        QCOMPARE(f.pane().requestButton()->accessibleName(), u"申請を確認"_s);
        QCOMPARE(f.pane().requestButton()->objectName(), u"friend-request-button"_s);
        // The request button ends above the top of the bottom menu card, so it cannot cover any of
        // the menu's buttons.
        QVERIFY(f.pane().requestButton()->geometry().bottom()
                < f.pane().bottomMenuCard()->geometry().top());
    }

    void actionBarOpensTheSelectors()
    {
        // The travel helper's selectors sit behind these two; here they must only be
        // reachable by their names and press without a character.
        Fixture f;
        f.harbor();
        f.open();
        for (const QString &label : {u"移動する"_s, u"訪問する"_s}) {
            ActionImageButton *button = f.button(label);
            QVERIFY(button != nullptr && button->isVisible() && button->isEnabled());
            // The object name is derived from the label, so other tests can find a button through
            // keyFor() without knowing the key.
            QCOMPARE(button->objectName(), ActionImageButton::keyFor(label));
            // No result is compared: the press has to go through without a character, when the
            // selectors have little to show.
            button->click();
        }
        // The eight buttons stand centred in equal cells across the bar.
        ActionBar *bar = f.pane().actionBar();
        const QList<ActionImageButton *> buttons = bar->buttons();
        QCOMPARE(buttons.size(), 8);
        // With a bar 800 wide a cell would be 100, and the centres would lie at 50, 150 and so on
        // up to 750.
        const qreal cell = bar->width() / 8.0;
        for (int i = 0; i < 8; ++i) {
            // The centre is mapped into the bar's coordinates because a button may sit in a
            // container of its own. The tolerance of 2 allows for rounding when the width is no
            // multiple of 8.
            const QPoint centre = buttons.at(i)->mapTo(bar, buttons.at(i)->rect().center());
            QVERIFY2(qAbs(centre.x() - cell * (i + 0.5)) <= 2, qPrintable(QString::number(i)));
        }
    }

    void cpRules_data()
    {
        QTest::addColumn<qint64>("cp");
        QTest::addColumn<QString>("shopKind");
        QTest::addColumn<bool>("absorbs");
        QTest::addColumn<bool>("menus");
        QTest::newRow("cp 0 in town") << qint64(0) << QString() << true << false;
        // A shop as such does not lift the rule; the next row differs from this one by its kind
        // alone.
        QTest::newRow("cp 0 at a general store") << qint64(0) << u"general"_s << true << false;
        // Nothing absorbs input at the tavern, yet the menus are gone all the same, so the two
        // columns are not simply opposites.
        QTest::newRow("cp 0 at the tavern") << qint64(0) << u"tavern"_s << false << false;
        QTest::newRow("cp 1 in town") << qint64(1) << QString() << false << true;
    }

    void cpRules()
    {
        QFETCH(qint64, cp);
        QFETCH(QString, shopKind);
        QFETCH(bool, absorbs);
        QFETCH(bool, menus);
        Fixture f;
        // Everything is fed before the page opens, so the rules have to hold from the first layout
        // on and not just after a change.
        f.character(cp);
        f.harbor();
        if (!shopKind.isEmpty()) {
            f.enter(u"sl-shop"_s, u"shop"_s, {{"npc", kGuide}},
                    {{"shop", {{"kind", shopKind.toStdString()}, {"name", "店"}}}});
        }
        f.open();
        QCOMPARE(f.state().isTavernRecoveryScene(), shopKind == u"tavern");
        ScenePane &pane = f.pane();
        QCOMPARE(pane.inputAbsorber()->isVisible(), absorbs);
        QCOMPARE(pane.bottomMenuCard()->isVisible(), menus);
        QCOMPARE(pane.quickActionsCard()->isVisible(), menus);
        // The rest looks at the absorber's own area, which matters in the rows where it is shown.
        if (!absorbs) {
            return;
        }
        // Every press over the pane lands on the absorber, never on a layer under it; the
        // chat beside the pane is not covered.
        QCOMPARE(pane.inputAbsorber()->geometry(), pane.rect());
        for (const QPoint point : {QPoint(20, 20), QPoint(pane.width() / 2, pane.height() - 40),
                                   QPoint(pane.width() - 10, pane.height() / 2)}) {
            // childAt() returns the topmost visible child at a point, so equality also proves that
            // the absorber lies above the other layers.
            QCOMPARE(pane.childAt(point), pane.inputAbsorber());
        }
        QVERIFY(!f.state().sceneView()->chatPaneWrapper()->geometry().intersects(pane.geometry()));
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(20, 20), QPointF(20, 20),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QVERIFY(QCoreApplication::sendEvent(pane.inputAbsorber(), &press));
        // QWidget's default handler ignores a mouse press, which would then travel on to the
        // parent. An event still accepted shows that the absorber keeps it.
        QVERIFY(press.isAccepted());
    }

    void windowsStackInThePane_data()
    {
        QTest::addColumn<int>("paneHeight");
        QTest::addColumn<bool>("battleActive");
        QTest::addColumn<int>("messageHeight");
        QTest::newRow("active, 720") << 720 << true << 190;
        QTest::newRow("over in a sub-location, 720") << 720 << false << 240;
        QTest::newRow("active, 419") << 419 << true << 160;
    }

    void windowsStackInThePane()
    {
        QFETCH(int, paneHeight);
        QFETCH(bool, battleActive);
        QFETCH(int, messageHeight);
        // The pane stands alone here, without page or client, so its layout depends on nothing but
        // the size, the windows and the inputs set below.
        ScenePane pane({});
        pane.resize(800, paneHeight);
        // Shown so that isVisible() of the children can be true; it is false for every child of a
        // hidden parent.
        pane.show();
        // The heights 100, 40 and 70 reappear in the expected geometry. The two message windows
        // ask for 10, which the pane has to override with its own 160, 190 or 240.
        SceneWindows windows{.statusPanel = new FixedWindow(100),
                             .npcMessageWindow = new FixedWindow(10),
                             .battleCloseAction = new FixedWindow(40),
                             .battleStatusWindow = new FixedWindow(70),
                             .battleMessageWindow = new FixedWindow(10)};
        pane.setWindows(windows);
        ScenePaneInputs inputs;
        // The layers come from the same rule that the page uses. The battle state is given a
        // second time below because the height of the message box depends on it as well.
        inputs.layers = sceneLayersFor({.hasCharacter = true,
                                        .characterCp = 10,
                                        .battleExists = true,
                                        .battleScene = true,
                                        .battleActive = battleActive,
                                        .subLocationCurrent = true});
        inputs.battleActive = battleActive;
        inputs.subLocationCurrent = true;
        pane.setInputs(inputs);
        // From the bottom, 8 in from the sides: the message box, 4, the status window, 4 and
        // the close action once the battle is over.
        const QRect message = windows.battleMessageWindow->geometry();
        // At 720 with an active battle the box starts at 720 - 8 - 190 = 522 and the status window
        // at 522 - 4 - 70 = 448. Once it is over they start at 472 and 398, and the close action
        // at 398 - 4 - 40 = 354.
        QCOMPARE(message, QRect(8, paneHeight - 8 - messageHeight, 784, messageHeight));
        const QRect status = windows.battleStatusWindow->geometry();
        QCOMPARE(status, QRect(8, message.top() - 4 - 70, 784, 70));
        QCOMPARE(windows.battleCloseAction->isVisible(), !battleActive);
        if (!battleActive) {
            QCOMPARE(windows.battleCloseAction->geometry(),
                     QRect(8, status.top() - 4 - 40, 784, 40));
        }
        // The status column moves to 8 from the sides in a battle; no quick actions then.
        QCOMPARE(windows.statusPanel->geometry(), QRect(8, 8, 200, 100));
        QVERIFY(!pane.quickActionsCard()->isVisible());
        QVERIFY(!windows.npcMessageWindow->isVisible());

        // Outside the battle: the NPC window above the menus, the quick actions under the
        // status panel.
        inputs.layers = sceneLayersFor({.hasCharacter = true,
                                        .characterCp = 10,
                                        .npcScene = true,
                                        .subLocationCurrent = true,
                                        .npcWindowButtons = true});
        inputs.npcWindowButtons = true;
        pane.setInputs(inputs);
        const int npcHeight = npcMessageWindowHeight(paneHeight, true);
        QCOMPARE(windows.npcMessageWindow->geometry(),
                 QRect(115, paneHeight - 112 - npcHeight, 800 - 120, npcHeight));
        QCOMPARE(windows.statusPanel->geometry(), QRect(11, 8, 200, 100));
        // 112 is the panel's top of 8, its height of 100 and a gap of 4.
        QCOMPARE(pane.quickActionsCard()->geometry().topLeft(), QPoint(11, 112));
        QCOMPARE(pane.quickActionsCard()->width(), 92);
        QVERIFY(!windows.battleMessageWindow->isVisible());
        const QRect card = pane.bottomMenuCard()->geometry();
        QCOMPARE(card.left(), 11);
        // QRect::right() and bottom() give the last pixel inside, hence the extra 1: the margins
        // are 5 on the right and 6 below.
        QCOMPARE(card.right(), 800 - 5 - 1);
        QCOMPARE(card.bottom(), paneHeight - 6 - 1);
    }

    void sceneAndChatSplitAt768_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QRect>("pane");
        QTest::addColumn<QRect>("chat");
        // Side by side the parts share the width around a gap of 4 at a ratio of about 7 to 4: 812
        // + 4 + 464 = 1280, and 486 + 4 + 278 = 768.
        QTest::newRow("1280") << 1280 << QRect(0, 0, 812, 720) << QRect(816, 0, 464, 720);
        QTest::newRow("768") << 768 << QRect(0, 0, 486, 720) << QRect(490, 0, 278, 720);
        // One pixel narrower and the chat moves below the scene, both at full width and without a
        // gap: 432 + 288 = 720, a ratio of 3 to 2.
        QTest::newRow("767") << 767 << QRect(0, 0, 767, 432) << QRect(0, 432, 767, 288);
    }

    void sceneAndChatSplitAt768()
    {
        QFETCH(int, width);
        QFETCH(QRect, pane);
        QFETCH(QRect, chat);
        SceneContent content(new ScenePane({}));
        content.resize(width, 720);
        content.show();
        // The pane is found among the children, so the content has adopted the one passed to it.
        QCOMPARE(content.findChild<ScenePane *>()->geometry(), pane);
        QCOMPARE(content.chatPaneWrapper()->geometry(), chat);
        // The chat pane keeps 8 above and below and 4 on its right inside its wrapper.
        auto *chatPane = new QWidget;
        // Added after the content has been shown and measured at once, so setChatPane() has to lay
        // the pane out itself and not wait for the next resize.
        content.setChatPane(chatPane);
        // At 1280 the wrapper is 464 x 720, which leaves the chat pane 460 x 704 at (0, 8).
        QCOMPARE(chatPane->geometry(), QRect(0, 8, chat.width() - 4, chat.height() - 16));
    }

    void backgroundAndVeil()
    {
        // Without a picture the plain colour shows under the veil: darker at the top and the
        // bottom, untouched at 46 %.
        SceneContent content(new ScenePane({}));
        // With a height of 100 a row number equals its percentage, so row 46 is the point where
        // the veil leaves the colour untouched.
        content.resize(200, 100);
        QImage shot(content.size(), QImage::Format_ARGB32);
        // White is far from the expected colour, so a pixel that was never painted would fail the
        // comparisons below.
        shot.fill(Qt::white);
        content.render(&shot);
        const QColor fallback(0x1B, 0x26, 0x3D);
        QCOMPARE(QColor(shot.pixel(100, 46)), fallback);
        // Blue is the strongest channel of this colour, 61 of 255, and so shows a darkening most
        // clearly.
        QVERIFY(QColor(shot.pixel(100, 0)).blue() < fallback.blue());
        QVERIFY(QColor(shot.pixel(100, 99)).blue() < fallback.blue());
    }

    void travelScreen()
    {
        LocationTravelOverlay overlay;
        overlay.resize(1280, 720);
        // The picture is 64 x 36, which is neither the size nor the ratio checked below, so the
        // frame has to set its own measures.
        overlay.setTravel(u"assets/images/harbor.png"_s,
                          locationTravelLabel(namedLocation(u"港町"_s)));
        overlay.show();
        QCOMPARE(overlay.findChild<toolkit::TextLabel *>(u"location-traveling-label"_s)->text(),
                 u"港町に移動中"_s);
        const QRect dialog = overlay.dialog()->geometry();
        // 0.82 of 720 is 590.4, so the height has to give way to the window while the width has a
        // fixed limit of 760.
        QVERIFY(dialog.width() <= 760 && dialog.height() <= 720 * 0.82);
        // QRect::center() rounds to whole pixels, hence the tolerance of 1 around the middle of
        // 1280 x 720.
        QVERIFY(qAbs(dialog.center().x() - 640) <= 1 && qAbs(dialog.center().y() - 360) <= 1);
        const QSize image = overlay.image()->size();
        // 0.54 of 720 is 388.8. At that height a frame of 3 to 2 is about 583 wide, so here the
        // height decides and the limit of 720 is not reached.
        QVERIFY(image.width() <= 720 && image.height() <= 720 * 0.54);
        QVERIFY(qAbs(image.width() - image.height() * 1.5) <= 2);
        // It takes every press.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QVERIFY(QCoreApplication::sendEvent(&overlay, &press));
        // As with the absorber, the event would come back ignored if the overlay left it to the
        // default handler, and the press would pass to its parent.
        QVERIFY(press.isAccepted());
    }

    void theSceneFadeOverlayIsKeyed()
    {
        // Nothing is fed, so these widgets have to exist even without a character and a location.
        Fixture f;
        f.open();
        QVERIFY(f.page->findChild<QWidget *>(u"scene-fade-overlay"_s) != nullptr);
        QVERIFY(f.page->findChild<QWidget *>(u"battle-scene-pane"_s) != nullptr);
        QVERIFY(f.page->findChild<QWidget *>(u"chat-pane-outer-padding"_s) != nullptr);
    }
};

QTEST_MAIN(tst_Scene)
#include "tst_scene.moc"
