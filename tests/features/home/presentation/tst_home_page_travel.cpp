// Travel on the game screen: the sub-location selector's cards as the session shows them,
// the maps that the action bar opens, and the 10 s travel on a stepped clock with the
// messages held meanwhile.

#include "features/home/kit/client_toast.h"
#include "features/home/kit/dialog_kit.h"
#include "features/home/kit/home_theme.h"
#include "features/home/presentation/home_page.h"
#include "features/home/presentation/home_page_state.h"
#include "features/home/world/location_map_dialog.h"
#include "features/home/world/travel_dialogs.h"
#include "services/assets/asset_mappings.h"
#include "services/assets/built_in_assets.h"
#include "support/game_screen_fixture.h"
#include "support/game_session_harness.h"
#include "support/manual_ticker.h"
#include "support/wait_until.h"
#include "toolkit/accessibility.h"
#include "toolkit/navigator.h"
#include "toolkit/text_label.h"

#include <QAccessible>
#include <QTest>

using namespace home;
using namespace Qt::StringLiterals;

namespace {

// Two rows of heldMessageShownAtTheEnd_data send this text as an error and expect opposite
// results: it is shown while the announcements are unread and dropped once they have been read.
// The same words must therefore be used for sending and for comparing.
const QString kNotice = u"お知らせがあります。設定から確認してください"_s;

// Asks the accessibility interface, not QWidget::isVisible(), because a covered widget can still
// be visible to Qt while its interface reports it as invisible or offscreen. The node must not be
// null.
bool isShown(QAccessibleInterface *node)
{
    const QAccessible::State state = node->state();
    return !state.invisible && !state.offscreen;
}

// Shown, enabled, and offering its press.
bool pressable(QAccessibleInterface *node)
{
    // Null for a node that offers no actions at all, so the pointer is tested before its action
    // names are read.
    QAccessibleActionInterface *actions = node->actionInterface();
    return isShown(node) && !node->state().disabled && actions != nullptr
           && actions->actionNames().contains(QAccessibleActionInterface::pressAction());
}

// The interface of the shown widget below `within` named `name`.
QAccessibleInterface *accessibleNamed(const QWidget *within, const QString &name)
{
    // The search is recursive, leaves out `within` itself and stops at the first visible match. A
    // hidden widget of the same name is passed over, and no match gives null.
    for (QWidget *widget : within->findChildren<QWidget *>()) {
        QAccessibleInterface *node = QAccessible::queryAccessibleInterface(widget);
        if (widget->isVisible() && node != nullptr && node->text(QAccessible::Name) == name) {
            return node;
        }
    }
    return nullptr;
}

// The id also serves as the display name, which is why a card's accessible name can be compared
// with "t-wolf". `extra` adds the fields that differ between tests, such as {"available", false}
// or a destination.
Json target(const char *id, const char *type, const char *activity, Json extra = Json::object())
{
    Json object = {{"id", id}, {"name", id}, {"target_type", type}, {"activity_type", activity}};
    // Merged last, so a key in `extra` replaces one of the four standard fields if both name it.
    object.update(extra);
    return object;
}

// "harbor" (the character's place) with `targets`, its neighbour "field", and "cave", which
// only a target reaches.
Json world(const Json &targets, bool announcements = false)
{
    // harbor and field name each other as neighbours while cave names none and is named by none.
    // On the region map this leaves cave's marker disabled, although the target t-cave still leads
    // there.
    Json harbor = {{"id", "harbor"},
                   {"name", "港町"},
                   {"description", ""},
                   {"neighbor_location_ids", {"field"}},
                   {"targets", targets}};
    Json field = {{"id", "field"},
                  {"name", "草原"},
                  {"description", ""},
                  {"neighbor_location_ids", {"harbor"}}};
    Json cave = {{"id", "cave"}, {"name", "洞窟"}, {"description", ""}};
    // Announcements come with every location.
    if (announcements) {
        // The list holds pointers so that the loop changes the three objects themselves. It has to
        // run before the return statement, which copies them into the result.
        for (Json *location : {&harbor, &field, &cave}) {
            (*location)["announcements"] = {{{"id", "a-1"}, {"title", "告知"}, {"body", "本文"}}};
        }
    }
    return {{"locations", {harbor, field, cave}}};
}

// One target of each kind: t-cave has a destination and starts a travel, t-inn has a sub-location
// instead. "inn" is also the sub-location that enterInn() reports, which makes t-inn the current
// one after that call.
Json standardTargets()
{
    return {target("t-cave", "location", "travel", {{"destination_location_id", "cave"}}),
            target("t-inn", "npc", "dialogue", {{"sub_location_id", "inn"}})};
}

// A session over the fake servers, made before the screen and gone after it.
struct Session
{
    GameSessionHarness h;
};

// Bases are constructed from left to right and destroyed in reverse. With Session first, the
// client exists before the page that uses it and is destroyed after it; swapping the two would
// leave the page with a dead client.
struct Fixture : Session, GameScreenFixture
{
    // Connects a session in `locations` (standing at `start`) and opens the game screen on it.
    bool open(const Json &locations = world(standardTargets()), const QString &start = u"harbor"_s)
    {
        // The character's own location id is set to `start` as well, so that the session begins
        // with the character standing where the test wants it.
        GameClient::Options options;
        CharacterModel character = GameSessionHarness::character();
        character.locationId = start;
        options.initialCharacter = character;
        // setUp() has to succeed before connect() is tried, and the short circuit keeps that
        // order. The options are moved away here and must not be read afterwards.
        if (!h.setUp(std::move(options), locations) || !h.connect()) {
            return false;
        }
        // The client is handed over before the screen opens, because the page is built on it.
        screen.gameClient = h.client.get();
        // The qualified name is needed: a plain open() would find this method, whose parameters
        // all have defaults, and call itself without end.
        GameScreenFixture::open();
        // A connected client may still have no location; returning this makes the caller's QVERIFY
        // fail early instead of inside a later check.
        return h.client->location().has_value();
    }

    bool enterInn()
    {
        // Comes as a server event scoped to "inn" within "harbor", so it fits a session that was
        // opened at the default start.
        return h.deliver(
            u"sublocation.state"_s,
            {{"sub_location", GameSessionHarness::subLocationJson(u"inn"_s, u"dialogue"_s)}},
            subLocationScope(u"inn"_s, u"harbor"_s));
    }

    // The connection drops; the open dialogs refresh after the frame.
    bool loseConnection()
    {
        h.server.dropConnections();
        // The drop reaches the client asynchronously, so its status is polled until it has left
        // `connected`. A timeout makes the method return false.
        const bool lost =
            waitUntil([&] { return h.client->connectionStatus() != ConnectionStatus::connected; });
        // Flushed after the status has changed; a flush before it would refresh the dialogs with
        // the old connected state and leave their controls enabled.
        ticker.flushFrame();
        return lost;
    }

    template <typename T = QWidget>
    T *find(const QString &key)
    {
        // Widgets dismissed with deleteLater() stay in the tree until this event is delivered.
        // Without it a lookup could find a dialog that is already gone for the user, and the "not
        // found" checks would fail.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return navigator.findChild<T *>(key);
    }

    FramedDialog *openSubLocationSelector()
    {
        // Moves the stepped clock on by 200 ms, which counts as travel time if a travel is already
        // running.
        showSubLocationSelector(state());
        ticker.advance(200);
        return find<FramedDialog>(u"sub-location-selector"_s);
    }

    LocationMapDialog *openRegionMap()
    {
        // Uses up 200 ms of the clock like openSubLocationSelector(). The result is null if the
        // selector opened another dialog, as it does for a character on a dungeon floor.
        showLocationSelector(state());
        ticker.advance(200);
        return find<LocationMapDialog>(u"location-map-dialog"_s);
    }

    template <typename T>
    bool isOpen(const QPointer<T> &dialog)
    {
        // The QPointer turns null when the dialog is deleted, and a dialog that still exists while
        // it closes has a route that is no longer active. Both count as closed.
        const toolkit::Route *route = dialog != nullptr ? toolkit::Route::of(dialog) : nullptr;
        return route != nullptr && route->isActive();
    }

    // Whether the card (or the bare tile of a disabled one) of that key can be tapped.
    bool cardEnabled(const QString &key)
    {
        // A missing card gives false just like a disabled one, so a test that expects "disabled"
        // has to check separately that the card exists.
        QWidget *card = find(key);
        if (card == nullptr) {
            return false;
        }
        // A bare card (not interactive, no end mark) is no button: its tile tells.
        const QVariant flag = card->property("buttonEnabled");
        // property() returns an invalid QVariant for a widget that does not carry the flag; the
        // enabled state of the tile inside then decides.
        return flag.isValid() ? flag.toBool() : tileOf(key)->isEnabled();
    }

    // The key may belong to the tile itself or to a card around it. The cast handles the first
    // case, the child search the second, and an unknown key gives null.
    ListTile *tileOf(const QString &key)
    {
        QWidget *card = find(key);
        if (auto *tile = qobject_cast<ListTile *>(card)) {
            return tile;
        }
        return card != nullptr ? card->findChild<ListTile *>() : nullptr;
    }

    // Collects the labels at every depth below the widget, so one call covers a card's title, its
    // activity and its reason text.
    QStringList texts(const QWidget *within)
    {
        QStringList found;
        for (const toolkit::TextLabel *label : within->findChildren<toolkit::TextLabel *>()) {
            found << label->text();
        }
        return found;
    }

    // The toast on the screen with its severity, "-" for none.
    QString toast()
    {
        // A toast that was just dismissed may still await deletion and would otherwise be found by
        // the search below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (auto *view : navigator.overlay()->findChildren<ClientToastView *>()) {
            if (view->isVisible()) {
                // The severity is joined to the text so that one comparison checks both, for
                // example "宝箱が消えました (success)". Whatever is not an error reads as success.
                return view->message()
                       + (view->severity() == GameMessageSeverity::error ? u" (error)"_s
                                                                         : u" (success)"_s);
            }
        }
        return u"-"_s;
    }

    // Starts a travel to "cave" through the target "t-cave" from the sub-location selector.
    bool travelThroughCave()
    {
        // Held in a QPointer because the tap closes the selector, which may be deleted before
        // isOpen() looks at it.
        QPointer<FramedDialog> selector = openSubLocationSelector();
        ListTile *tile = tileOf(u"sub-location-target-card-t-cave"_s);
        if (selector == nullptr || tile == nullptr) {
            return false;
        }
        tile->tap();
        // These 200 ms come after the tap, so the travel has 9800 ms left when the method returns.
        // Tests that check the exact end have to count them.
        ticker.advance(200);
        // True needs both effects of the tap: the travel runs and the selector is no longer the
        // active route.
        return state().isLocationTravelling() && !isOpen(selector);
    }
};

}  // namespace

class tst_HomePageTravel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Loads the project's real assets from the directory compiled in as a macro, so the image
        // path checked during a travel comes from the real catalog.
        BuiltInAssets::setBaseDirectory(QStringLiteral(VERADUNE_SOURCE_ASSETS_BASE));
        // load() returns a future. Without the wait the first tests could look up paths in a
        // catalog that is still empty.
        AssetMappingCatalog::load().waitForFinished();
        // Assistive technology sees the canvas as the program shows it.
        toolkit::installCanvasAccessibility();
    }

    void subLocationSelectorCards()
    {
        Fixture f;
        // One target for each rule of the list: three kinds that vanish when unavailable, a shop
        // that stays listed, a target that can be tapped and one that stands for the current
        // place.
        QVERIFY(f.open(world({target("t-wolf", "monster", "battle", {{"sub_location_id", "wolf"}}),
                              target("t-bear", "monster", "battle", {{"available", false}}),
                              target("t-herbs", "collection", "collection", {{"available", false}}),
                              target("t-box", "chest", "chest", {{"available", false}}),
                              target("t-shop", "shop", "shop", {{"available", false}}),
                              target("t-inn", "npc", "dialogue", {{"sub_location_id", "inn"}})})));
        // The inn has to be entered before the selector opens: the leave card and the selected
        // state of t-inn both depend on a current sub-location.
        QVERIFY(f.enterInn());
        QPointer<FramedDialog> selector = f.openSubLocationSelector();
        QVERIFY(selector);
        QCOMPARE(selector->accessibleName(), u"訪問先を選ぶ"_s);

        // Leaving the current sub-location comes first.
        QVERIFY(f.cardEnabled(u"sub-location-leave-card"_s));
        QCOMPARE(f.find(u"sub-location-leave-card"_s)->accessibleName(), u"現在の訪問先を出る"_s);
        // Unavailable monsters, collection points and chests are not listed.
        for (const QString &hidden : {u"t-bear"_s, u"t-herbs"_s, u"t-box"_s}) {
            // Looks for the key without "card", which the entries of t-wolf and t-shop do carry.
            // Finding nothing therefore means that the target is not listed at all, not merely
            // that it is disabled.
            QVERIFY2(!f.find(u"sub-location-target-"_s + hidden), qPrintable(hidden));
        }
        // An available monster: its activity, a chevron, tappable, named for the tests.
        QVERIFY(f.cardEnabled(u"sub-location-target-card-t-wolf"_s));
        QCOMPARE(f.find(u"sub-location-target-card-t-wolf"_s)->accessibleName(), u"t-wolf"_s);
        QVERIFY(f.texts(f.find(u"sub-location-target-t-wolf"_s)).contains(u"戦闘"_s));
        // An unavailable shop: listed with the reason and the cancel icon, not tappable.
        ListTile *shop = f.tileOf(u"sub-location-target-t-shop"_s);
        QVERIFY(shop);
        QVERIFY(!f.cardEnabled(u"sub-location-target-t-shop"_s));
        QVERIFY(f.texts(shop).contains(u"現在利用できません"_s));
        QVERIFY(shop->findChild<QWidget *>(u"image-icon-"_s
                                           + theme::home::kDialogCancelAsset.toString()));
        // The current sub-location's target: selected, the current-location icon, not tappable.
        ListTile *inn = f.tileOf(u"sub-location-target-card-t-inn"_s);
        QVERIFY(inn && inn->parts().selected);
        QVERIFY(!f.cardEnabled(u"sub-location-target-card-t-inn"_s));
        QVERIFY(
            f.find(u"sub-location-target-card-t-inn"_s)
                ->findChild<QWidget *>(u"image-icon-assets/images/actions/currentLocation.png"_s));
        QVERIFY(!f.texts(selector).contains(u"移動できる場所がありません"_s));
        // Two columns: the leave card and the first target share a row.
        const QRect leave = f.find(u"sub-location-leave-card"_s)->geometry();
        // Equal tops put both cards in one row. QRect::right() is left + width - 1, so a left edge
        // beyond it means that the two do not overlap.
        const QRect wolf = f.find(u"sub-location-target-card-t-wolf"_s)->geometry();
        QCOMPARE(wolf.top(), leave.top());
        QVERIFY(wolf.left() > leave.right());

        // A target without a destination is selected in place.
        f.tileOf(u"sub-location-target-card-t-wolf"_s)->tap();
        const std::optional<Json> selected = f.h.server.takeCommand(u"target.select"_s);
        QVERIFY(selected);
        // The whole payload is compared as text, so an extra field, for example a location id,
        // would fail here too.
        QCOMPARE(QString::fromStdString(selected->dump()), u"{\"target_id\":\"t-wolf\"}"_s);
        QVERIFY(!f.isOpen(selector));
        QVERIFY(!f.state().isLocationTravelling());

        // The leave card closes the selector and leaves.
        selector = f.openSubLocationSelector();
        f.tileOf(u"sub-location-leave-card"_s)->tap();
        QVERIFY(f.h.server.takeCommand(u"room.leave"_s));
        QVERIFY(!f.isOpen(selector));
    }

    void selectorsDisabledWithoutConnection()
    {
        // Covers both ways a dialog meets a lost connection: the map is open when it drops, the
        // selector is opened afterwards.
        Fixture f;
        QVERIFY(f.open());
        QVERIFY(f.enterInn());
        // The region map follows the connection; the selector shows it as it was opened.
        QPointer<LocationMapDialog> map = f.openRegionMap();
        QVERIFY(map);
        // Checked before the drop as well, so that the disabled marker below can be put down to
        // the lost connection.
        QVERIFY(f.find(u"location-map-marker-field"_s)->isEnabled());
        QVERIFY(f.loseConnection());
        QVERIFY(!f.find(u"location-map-marker-field"_s)->isEnabled());
        // Its close button closes it.
        QTest::mouseClick(map->closeButton(), Qt::LeftButton);
        f.ticker.advance(400);
        QVERIFY(!f.isOpen(map));

        QPointer<FramedDialog> selector = f.openSubLocationSelector();
        QVERIFY(selector);
        for (const QString &key :
             {u"sub-location-leave-card"_s, u"sub-location-target-card-t-cave"_s,
              u"sub-location-target-card-t-inn"_s}) {
            // cardEnabled() is false for a missing card too, so the card's existence is checked
            // first.
            QVERIFY2(f.find(key), qPrintable(key));
            QVERIFY2(!f.cardEnabled(key), qPrintable(key));
        }
    }

    void emptyListText()
    {
        Fixture f;
        QVERIFY(f.open(world(Json::array())));
        QPointer<FramedDialog> selector = f.openSubLocationSelector();
        QVERIFY(selector);
        QVERIFY(!f.find(u"sub-location-leave-card"_s));
        // Compares the complete list, so any other label inside the empty state would fail the
        // test.
        QCOMPARE(f.texts(f.find(u"sub-location-empty"_s)),
                 QStringList{u"移動できる場所がありません"_s});
    }

    void regionMapMarksTheCurrentLocationAndItsNeighbours()
    {
        Fixture f;
        QVERIFY(f.open());
        QPointer<LocationMapDialog> map = f.openRegionMap();
        QVERIFY(map);
        QCOMPARE(map->accessibleName(), u"エルテ地方のマップ"_s);
        auto *harbor = f.find<LocationMapMarker>(u"location-map-marker-harbor"_s);
        QVERIFY(harbor->isCurrent() && !harbor->isEnabled());
        QVERIFY(f.find(u"location-map-marker-field"_s)->isEnabled());
        // Cave is known to the map but is no neighbour of harbor; its disabled marker shows that a
        // place reachable through a target does not become tappable here.
        QVERIFY(!f.find(u"location-map-marker-cave"_s)->isEnabled());

        // A tap on a neighbour's circle travels there, without a target.
        auto *field = f.find<LocationMapMarker>(u"location-map-marker-field"_s);
        // Without a position QTest clicks the centre of the widget; the point is taken from
        // circleRect() so that the click lands on the circle.
        QTest::mouseClick(field, Qt::LeftButton, {}, field->circleRect().center());
        f.ticker.advance(200);
        QVERIFY(f.state().isLocationTravelling());
        QVERIFY(!f.isOpen(map));
        QCOMPARE(f.state().locationTravelTarget()->id, u"field"_s);
        // The map names no target, and so the join below carries a location id alone, unlike the
        // join in the cave test.
        QCOMPARE(f.state().locationTravelTargetId(), std::nullopt);
        f.ticker.advance(10000);
        const std::optional<Json> join = f.h.server.takeCommand(u"room.join"_s);
        QVERIFY(join);
        QCOMPARE(QString::fromStdString(join->dump()), u"{\"location_id\":\"field\"}"_s);
    }

    void dungeonFloorOpensTheDungeonMap()
    {
        Fixture f;
        // The lambda is called on the spot and builds floor 2, whose neighbour is b1. The parent
        // id ties a floor to the ruins, and the number gives its place in them.
        const Json floor = [](const char *id, const char *name, int number, Json neighbours) {
            return Json{{"id", id},
                        {"name", name},
                        {"description", ""},
                        {"dungeon_parent_location_id", "ruins"},
                        {"dungeon_floor_number", number},
                        {"neighbor_location_ids", neighbours}};
        }("b2", "地下2階", 2, {"b1"});
        // b2 is listed ahead of b1, while the nodes are expected as b1, b2. The order of the map
        // therefore cannot simply be that of the data.
        Json locations = {{"locations",
                           {{{"id", "ruins"}, {"name", "古代遺跡"}, {"description", ""}},
                            floor,
                            {{"id", "b1"},
                             {"name", "地下1階"},
                             {"description", ""},
                             {"dungeon_parent_location_id", "ruins"},
                             {"dungeon_floor_number", 1},
                             {"neighbor_location_ids", {"b2"}}}}}};
        QVERIFY(f.open(locations, u"b2"_s));
        showLocationSelector(f.state());
        f.ticker.advance(200);
        QVERIFY(!f.find(u"location-map-dialog"_s));
        auto *dungeon = f.find<DungeonMapDialog>(u"dungeon-map-dialog"_s);
        QVERIFY(dungeon);
        // The title uses the name of the parent location, not that of the floor where the
        // character stands.
        QCOMPARE(dungeon->accessibleName(), u"古代遺跡のマップ"_s);
        QStringList floors;
        for (const DungeonFloorNode *node : dungeon->nodes()) {
            // The suffix records the enabled state in the same string, so one comparison covers
            // order and state: the neighbour b1 can be tapped, the current floor b2 cannot.
            floors << node->floor().id + (node->isEnabled() ? u" tappable"_s : QString());
        }
        QCOMPARE(floors, (QStringList{u"b1 tappable"_s, u"b2"_s}));
    }

    void travelTakesTenSecondsThenJoinsThroughTheTarget()
    {
        Fixture f;
        QVERIFY(f.open());
        QVERIFY(f.travelThroughCave());
        QCOMPARE(f.state().locationTravelTarget()->id, u"cave"_s);
        QCOMPARE(f.state().locationTravelTargetId(), u"t-cave"_s);
        QCOMPARE(f.state().locationTravelImagePath(),
                 assetPathFor(u"location_backgrounds"_s, u"cave"_s));

        // A second travel while one runs does nothing: its dialog stays, the clock goes on.
        QPointer<LocationMapDialog> map = f.openRegionMap();
        // Passes the open map as the dialog that would close if the travel started. The map
        // staying open and the target staying "cave" show that the call was turned away.
        f.state().startLocationTravel(map, *locationByID(f.state().client(), u"field"_s));
        QVERIFY(f.isOpen(map));
        QCOMPARE(f.state().locationTravelTarget()->id, u"cave"_s);
        // Removes the map without moving the clock, which keeps the count of elapsed time below
        // exact.
        removeGameDialogRoute(map);

        // 400 ms are already gone: 200 in travelThroughCave() and 200 in openRegionMap(). 400 +
        // 9599 = 9999 leaves the travel one millisecond short, and the next step of 1 ends it at
        // exactly 10000.
        f.ticker.advance(9999 - 400);
        QVERIFY(f.state().isLocationTravelling());
        QCOMPARE(f.h.commandsBeforeFence(), QStringList());
        f.ticker.advance(1);
        QVERIFY(!f.state().isLocationTravelling());
        QCOMPARE(f.state().locationTravelTarget(), std::nullopt);
        QCOMPARE(f.state().locationTravelTargetId(), std::nullopt);
        QCOMPARE(f.state().locationTravelImagePath(), QString());
        const std::optional<Json> join = f.h.server.takeCommand(u"room.join"_s);
        QVERIFY(join);
        QCOMPARE(QString::fromStdString(join->dump()),
                 u"{\"location_id\":\"cave\",\"target_id\":\"t-cave\"}"_s);
        // The server has not answered the join, so the change of room is still open although the
        // travel itself is over.
        QVERIFY(f.h.client->roomChangePending());
    }

    void heldMessageShownAtTheEnd_data()
    {
        // A leading "!" in a message marks an error raised on the client; a message without it
        // arrives as a server event and counts as a success. An expected "-" means no toast.
        QTest::addColumn<bool>("readDuringTravel");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("toast");
        // The error comes first and the success second: the later one replaces the earlier in both
        // text and severity.
        QTest::newRow("only the newest, with its severity")
            << false << QStringList{u"!所持金が不足しています"_s, u"宝箱が消えました"_s}
            << u"宝箱が消えました (success)"_s;
        QTest::newRow("an error") << false << QStringList{u"!所持金が不足しています"_s}
                                  << u"所持金が不足しています (error)"_s;
        QTest::newRow("the announcement notice, still unread")
            << false << QStringList{u"!"_s + kNotice} << kNotice + u" (error)"_s;
        QTest::newRow("the announcement notice, read meanwhile")
            << true << QStringList{u"!"_s + kNotice} << u"-"_s;
        QTest::newRow("nothing held") << false << QStringList{} << u"-"_s;
    }

    void heldMessageShownAtTheEnd()
    {
        QFETCH(bool, readDuringTravel);
        QFETCH(QStringList, messages);
        QFETCH(QString, toast);
        Fixture f;
        // The announcements are needed in every row, because the notice depends on whether there
        // are unread ones.
        QVERIFY(f.open(world(standardTargets(), true)));
        QVERIFY(f.h.client->hasUnreadAnnouncements());
        // The start-up notice of the unread announcements, shown after the first frame, is not
        // what this test follows.
        f.ticker.flushFrame();
        f.state().clearClientToast();
        QVERIFY(f.travelThroughCave());
        for (const QString &message : messages) {
            if (message.startsWith(u'!')) {
                f.h.client->showError(message.mid(1));
            } else {
                QVERIFY(f.h.deliver(u"chest.cancelled"_s, {{"message", message.toStdString()}}));
            }
        }
        if (readDuringTravel) {
            // Reads them while the notice is already held, so the decision to drop it has to be
            // made at the end of the travel and not when it was queued.
            f.h.client->markAnnouncementsRead(f.h.client->location()->announcements);
        }
        // 200 ms have passed since the tap, so this is the travel at 5200 ms and nothing may show
        // yet. The second step reaches 10200 ms, just past the end, while the toast is still up.
        f.ticker.advance(5000);
        QCOMPARE(f.toast(), u"-"_s);
        f.ticker.advance(5000);
        QVERIFY(!f.state().isLocationTravelling());
        QCOMPARE(f.toast(), toast);
        // Holds for a message that was dropped as well as for one that was shown: nothing may stay
        // behind for the next travel.
        QCOMPARE(f.state().deferredMessage(), std::nullopt);
    }

    // What the travel screen or a game dialog covers is out of reach of assistive technology
    // and of the keyboard as well: no control beneath reports itself shown, enabled and
    // pressable, pressing one through its action opens nothing and sends nothing, and the
    // keyboard focus stays off them.
    void coveredControlsAreOutOfReach_data()
    {
        QTest::addColumn<bool>("travelling");
        QTest::newRow("the travel screen") << true;
        QTest::newRow("the region map") << false;
    }

    void coveredControlsAreOutOfReach()
    {
        QFETCH(bool, travelling);
        Fixture f;
        QVERIFY(f.open());
        QAccessibleInterface *visit = accessibleNamed(f.page, u"訪問する"_s);
        // Shows that the button can be pressed while uncovered; without this the loop below could
        // pass for a button that never worked.
        QVERIFY(visit && pressable(visit));
        if (travelling) {
            QVERIFY(f.travelThroughCave());
        } else {
            QVERIFY(f.openRegionMap());
        }
        // Taken after the cover has opened, so its own route is included and any further one must
        // come from a covered control.
        const qsizetype routes = f.navigator.routes().size();

        for (QWidget *widget : f.page->findChildren<QWidget *>()) {
            QAccessibleInterface *node = QAccessible::queryAccessibleInterface(widget);
            QVERIFY2(!widget->isVisible() || node == nullptr || !pressable(node),
                     qPrintable(widget->objectName() + u" "_s + node->text(QAccessible::Name)));
        }
        // Presses through the accessibility action, whatever state the node reports, because a
        // tool may call the action without asking for the state first.
        for (const QString &name : {u"移動する"_s, u"訪問する"_s}) {
            accessibleNamed(f.page, name)
                ->actionInterface()
                ->doAction(QAccessibleActionInterface::pressAction());
        }
        // Lets queued events and the next 200 ms of the clock run, so that a dialog opened with a
        // delay would be counted too.
        QCoreApplication::processEvents();
        f.ticker.advance(200);
        QCOMPARE(f.navigator.routes().size(), routes);
        QCOMPARE(f.h.commandsBeforeFence(), QStringList());

        // The keyboard: the focus is on nothing covered, and Tab does not reach beneath.
        const auto focusShown = [&] {
            QWidget *focused = f.navigator.window()->focusWidget();
            // No focus at all is acceptable; a focused widget has to be one that assistive
            // technology sees as shown.
            return focused == nullptr || isShown(QAccessible::queryAccessibleInterface(focused));
        };
        QVERIFY(focusShown());
        for (int i = 0; i < 3; ++i) {
            // Read anew on each round because Tab may have moved the focus. With no focused widget
            // the key goes to the window, where the search for the next one starts.
            QWidget *focused = f.navigator.window()->focusWidget();
            QTest::keyClick(focused != nullptr ? focused : f.navigator.window(), Qt::Key_Tab);
            QVERIFY(focusShown());
        }
    }

    void pageClosedDuringTheTravel()
    {
        Fixture f;
        QVERIFY(f.open());
        QVERIFY(f.travelThroughCave());
        // The route is removed while about 9.8 s of the travel are left, so its end falls at a
        // time when the page no longer exists.
        f.navigator.removeRoute(toolkit::Route::of(f.page));
        f.ticker.advance(200);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete f.page;
        // Runs past the moment at which the travel would have ended; a timer that outlived the
        // page would show up as a room.join command.
        f.ticker.advance(10000);
        QCOMPARE(f.h.commandsBeforeFence(), QStringList());
    }
};

// Supplies main() with an application object. The moc file is included below because the Q_OBJECT
// class is declared in this .cpp and not in a header.
QTEST_MAIN(tst_HomePageTravel)
#include "tst_home_page_travel.moc"
