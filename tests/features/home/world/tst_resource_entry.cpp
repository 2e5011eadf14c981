// The chest and collection entry dialogs: their fields, rules and hints (a point that has not
// appeared says so), the dialog following the session live, scheduling once per visit,
// leaving after the dialog has closed, and the chest trap's feedback once per counter.

#include "features/home/kit/image_buttons.h"
#include "features/home/presentation/home_page.h"
#include "features/home/presentation/home_page_state.h"
#include "features/home/world/resource_entry_dialog.h"
#include "services/assets/built_in_assets.h"
#include "services/audio/battle_sound_effects.h"
#include "support/fed_game_client.h"
#include "support/game_screen_fixture.h"
#include "support/game_session_harness.h"
#include "support/manual_ticker.h"
#include "support/stepped_timer_source.h"
#include "toolkit/navigator.h"
#include "toolkit/text_label.h"

#include <QApplication>
#include <QTest>

using namespace home;
using namespace Qt::StringLiterals;

namespace {

const QString kChestRoom = u"sl-chest"_s;
const QString kHerbRoom = u"sl-herb"_s;

// The required lockpick level 2 equals the higher of the two levels in characterJson(), so the
// default chest can be opened. Tests reach the other states through the arguments: remaining 0 is
// an opened chest, available false one that has not appeared.
Json chestJson(qint64 remaining = 1, bool available = true)
{
    return {{"id", "ch-1"},
            {"name", "古びた宝箱"},
            {"unlocking_skill_id", "lockpick"},
            {"unlocking_skill_name", "開錠"},
            {"unlocking_skill_level", 2},
            {"remaining_quantity", remaining},
            {"available", available}};
}

// An empty tool leaves the tool name to follow the skill; a filled one overrides it, as the
// logging row of collectionRules_data() shows.
Json herbJson(const char *skill = "gathering", const char *skillName = "採集",
              const char *tool = "")
{
    return {{"id", "cp-1"},
            {"name", "薬草の群生地"},
            {"skill_id", skill},
            {"skill_name", skillName},
            {"required_tool_skill_id", tool},
            {"skill_level", 1},
            {"difficulty", 3},
            {"remaining_quantity", 4},
            {"available", true}};
}

// The lockpick skill is listed twice, with levels 1 and 2. The live dialog test expects "Lv.2" and
// an enabled button, so the level 2 entry is the one that has to count.
Json characterJson(qint64 cp = 50, const Json &artisan = Json::array())
{
    return {{"id", "c-1"},
            {"player_id", "p-1"},
            {"name", "ミナ"},
            {"cp", cp},
            {"max_cp", 100},
            {"location_id", "harbor"},
            {"collection_skills", {{{"id", "gathering"}, {"name", "採集"}, {"level", 3}}}},
            {"unlocking_skills",
             {{{"id", "lockpick"}, {"name", "開錠"}, {"level", 1}},
              {{"id", "lockpick"}, {"name", "開錠"}, {"level", 2}}}},
            {"artisan_equipment", artisan}};
}

// Skill and slot are separate arguments so that a test can put a tool of one skill into the slot
// of another; collectionToolRules() relies on this.
Json gatheringTool(const char *skill = "gathering", const char *slot = "artisan_gathering_tool")
{
    return {{"id", "t-1"},
            {"name", "鎌"},
            {"artisan_slot", slot},
            {"collection_skill_id", skill},
            {"collection_power", 10}};
}

// Records what the sound effects play.
class RecordingEffectsPlayer final : public BattleSoundEffectsPlayer
{
public:
    // The list is borrowed, not owned: it has to outlive the player, which writes to it on every
    // playAsset() call.
    explicit RecordingEffectsPlayer(QStringList *played) : m_played(played) {}
    QFuture<void> prepare(bool) override { return QtFuture::makeReadyFuture(); }
    QFuture<void> playAsset(const QString &path) override
    {
        *m_played << path;
        // A future that is already finished means the controller has no real playback to wait for.
        return QtFuture::makeReadyFuture();
    }
    QFuture<void> setVolume(double) override { return QtFuture::makeReadyFuture(); }
    QFuture<void> stopAll() override { return QtFuture::makeReadyFuture(); }
    QFuture<void> dispose() override { return QtFuture::makeReadyFuture(); }

private:
    QStringList *m_played;
};

// The sound effects the screen plays, made before the screen and gone after it.
struct RecordedSounds
{
    // The member order matters: the player inside sounds keeps a pointer to played, and sounds is
    // built with soundTimers, so both are declared before it and are destroyed after it.
    QStringList played;
    SteppedTimerSource soundTimers;
    BattleSoundEffectsController sounds{std::make_unique<RecordingEffectsPlayer>(&played),
                                        soundTimers};
};

// Bases are built left to right and destroyed in reverse, so RecordedSounds has to stay first for
// the screen to be gone before the sounds it points to.
struct Fixture : RecordedSounds, GameScreenFixture
{
    // The default of 50 CP lets the entry dialog appear; schedulingOncePerVisit() passes 0 to
    // suppress it.
    explicit Fixture(qint64 cp = 50)
    {
        feedLocation();
        // The character wears a gathering tool in the matching slot from the start, so a herb
        // point entered with the defaults has its tool.
        fed.feed(u"character.updated"_s, characterJson(cp, Json::array({gatheringTool()})));
        screen.soundEffects = &sounds;
    }

    // Hides the base's open() and hands back the page's state, which most callers need, instead of
    // the page.
    HomePageState &open() { return GameScreenFixture::open().state(); }

    void enter(const QString &id, const Json &fields)
    {
        enterSubLocation(id, u"resource"_s, fields);
    }
    void leave(const QString &id) { leaveSubLocation(id); }
    // An event of the room; the dialog refreshes after the frame.
    void room(const char *type, const Json &payload, const QString &id = kChestRoom)
    {
        // The scope has to name the same sub-location as the one entered, so pass id for any room
        // other than the chest room.
        feed(QString::fromUtf8(type), payload, subLocationScope(id));
        flushFrame();
    }

    // The open entry dialog, or none.
    ResourceEntryDialog *dialog()
    {
        // Has side effects: it moves the ticker on by 20 and destroys whatever waits for deletion,
        // so a pointer to a closed dialog may dangle after this call.
        ticker.advance(20);
        // Objects passed to deleteLater() normally go when control returns to the event loop,
        // which does not happen within a test's straight run. Sending the deferred deletes here
        // removes them at once.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (toolkit::Route *route : navigator.routes()) {
            // A route that is closing is no longer active, so its dialog counts as none here even
            // while the navigator still lists it.
            if (auto *d = qobject_cast<ResourceEntryDialog *>(route->content());
                d != nullptr && route->isActive()) {
                return d;
            }
        }
        return nullptr;
    }
    int dialogCount()
    {
        // Called for its side effects alone: time moves on and closed dialogs are destroyed before
        // the count.
        dialog();
        int count = 0;
        for (toolkit::Route *route : navigator.routes()) {
            // Unlike dialog(), this also counts routes that are not active, so a duplicate or a
            // leftover underneath another route shows up in the number.
            count += qobject_cast<ResourceEntryDialog *>(route->content()) != nullptr ? 1 : 0;
        }
        return count;
    }
};

QString text(QWidget *root, const QString &key)
{
    auto *label = root->findChild<toolkit::TextLabel *>(key);
    // The marker keeps a missing label apart from a label whose text is empty.
    return label != nullptr ? label->text() : u"<none>"_s;
}

// The shown texts of the dialog's view, top to bottom.
QStringList shownTexts(ResourceEntryDialog *dialog)
{
    QStringList texts;
    // findChildren() walks the children in their order in the object tree, not by position, so
    // "top to bottom" holds as long as the view adds its labels in that order.
    for (auto *label : dialog->view()->findChildren<toolkit::TextLabel *>()) {
        // isVisibleTo() asks whether the label would show if the view did, so the result does not
        // depend on a window being on screen, as isVisible() would.
        if (label->isVisibleTo(dialog->view())) {
            texts << label->text();
        }
    }
    return texts;
}

}  // namespace

// The test slots that need a session build their own fixture, so nothing carries over from one to
// the next and their order is free.
class tst_ResourceEntry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Set once before the other slots, from a path fixed at build time, so asset lookups do
        // not depend on the working directory.
        BuiltInAssets::setBaseDirectory(QStringLiteral(VERADUNE_SOURCE_ASSETS_BASE));
    }

    // The rows carry the actual values, and the test function holds the expected ones. With one
    // row per field, a mismatch is reported under the field's name and the remaining fields are
    // still compared.
    void fieldsOfChestAndCollection_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("chest");
        QTest::addColumn<QString>("collection");
        // The chest is idle with the required level just met (2 of 2), while the collection point
        // is under way, with power 17 and a result, so both sides of the optional fields appear.
        const ResourceEntryFields c =
            chestEntryFields(ChestPointModel::fromJson(chestJson()), 2, false, std::nullopt);
        const ResourceEntryFields p = collectionEntryFields(
            CollectionPointModel::fromJson(herbJson()), 3, true, 17, true, u"薬草を収集した"_s);
        auto row = [](const char *name, const QString &chest, const QString &collection) {
            // The name is passed twice: once as the row's label and once as the key looked up in
            // the table of expected values.
            QTest::newRow(name) << QString::fromUtf8(name) << chest << collection;
        };
        // An absent value becomes "-", which keeps it apart from a real 0; the chest's difficulty
        // and power are expected to be absent.
        auto n = [](std::optional<qint64> v) { return v ? QString::number(*v) : u"-"_s; };
        auto b = [](bool v) { return v ? u"true"_s : u"false"_s; };
        row("title", c.title, p.title);
        row("image", c.imageAssetPath, p.imageAssetPath);
        row("idle", c.idleStatusText, p.idleStatusText);
        row("name", c.pointName, p.pointName);
        row("remaining", n(c.remainingQuantity), n(p.remainingQuantity));
        row("name label", c.nameLabel, p.nameLabel);
        row("quantity label", c.quantityLabel, p.quantityLabel);
        row("unit", c.quantityUnit, p.quantityUnit);
        row("difficulty", n(c.difficulty), n(p.difficulty));
        row("power", n(c.collectionPower), n(p.collectionPower));
        row("leave", c.leaveLabel, p.leaveLabel);
        row("skill", c.skillName, p.skillName);
        row("required", n(c.requiredSkillLevel), n(p.requiredSkillLevel));
        row("current", n(c.currentSkillLevel), n(p.currentSkillLevel));
        row("tool", c.toolName, p.toolName);
        // A chest needs no tool, and it is expected to report one as equipped with an empty name,
        // so the missing-tool rule does not block it.
        row("tool equipped", b(c.toolEquipped), b(p.toolEquipped));
        row("action", c.actionLabel, p.actionLabel);
        // The collection point is expected to be executable although it is in progress here:
        // canExecute covers the conditions of the point and the character, not whether an action
        // is running.
        row("can execute", b(c.canExecute), b(p.canExecute));
        row("text size", n(qint64(c.textSize)), n(qint64(p.textSize)));
        row("depleted", b(c.depleted), b(p.depleted));
        row("depleted text", c.depletedText, p.depletedText);
        row("in progress", b(c.inProgress), b(p.inProgress));
        row("in-progress text", c.inProgressText, p.inProgressText);
        row("result", c.resultText.value_or(u"-"_s), p.resultText.value_or(u"-"_s));
        row("key", c.key, p.key);
    }

    void fieldsOfChestAndCollection()
    {
        QFETCH(QString, field);
        QFETCH(QString, chest);
        QFETCH(QString, collection);
        // Static, so the table is built once for all rows. Its keys have to equal the row names of
        // the data function; a new field goes into both.
        static const QHash<QString, QPair<QString, QString>> expected{
            {u"title"_s, {u"宝箱"_s, u"収集地点"_s}},
            {u"image"_s,
             {u"assets/images/actions/chest.png"_s,
              u"assets/images/actions/collectionGathering.png"_s}},
            {u"idle"_s, {u"宝箱を発見した"_s, u"ここで採集できそうだ"_s}},
            {u"name"_s, {u"古びた宝箱"_s, u"薬草の群生地"_s}},
            {u"remaining"_s, {u"1"_s, u"4"_s}},
            {u"name label"_s, {u"宝箱名"_s, u"収集地点名"_s}},
            {u"quantity label"_s, {u"共有残数"_s, u"収集回数"_s}},
            {u"unit"_s, {u"個"_s, u"回"_s}},
            {u"difficulty"_s, {u"-"_s, u"3"_s}},
            {u"power"_s, {u"-"_s, u"17"_s}},
            {u"leave"_s, {u"退出する"_s, u"退出する"_s}},
            {u"skill"_s, {u"開錠"_s, u"採集"_s}},
            {u"required"_s, {u"2"_s, u"1"_s}},
            {u"current"_s, {u"2"_s, u"3"_s}},
            {u"tool"_s, {QString(), u"採集道具"_s}},
            {u"tool equipped"_s, {u"true"_s, u"true"_s}},
            {u"action"_s, {u"宝箱を開ける"_s, u"採集する"_s}},
            {u"can execute"_s, {u"true"_s, u"true"_s}},
            {u"text size"_s, {u"22"_s, u"22"_s}},
            {u"depleted"_s, {u"false"_s, u"false"_s}},
            {u"depleted text"_s, {u"宝箱は開錠済みです"_s, u"これ以上収集できません"_s}},
            {u"in progress"_s, {u"false"_s, u"true"_s}},
            {u"in-progress text"_s, {u"開錠中…"_s, u"収集中"_s}},
            {u"result"_s, {u"-"_s, u"薬草を収集した"_s}},
            {u"key"_s, {u"chest-entry-dialog"_s, u"collection-entry-dialog"_s}},
        };
        // QHash::value() returns a pair of empty strings for an unknown key, which would match an
        // empty field by chance, so a row without an expectation fails here first.
        QVERIFY2(expected.contains(field), qPrintable(field));
        QCOMPARE(chest, expected.value(field).first);
        QCOMPARE(collection, expected.value(field).second);
    }

    void collectionRules_data()
    {
        QTest::addColumn<QString>("skill");
        QTest::addColumn<QString>("skillName");
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QString>("asset");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("toolName");
        QTest::newRow("gathering")
            << u"gathering"_s << u"採集"_s << QString() << u"collectionGathering"_s
            << u"ここで採集できそうだ"_s << u"採集する"_s << u"採集道具"_s;
        QTest::newRow("mining") << u"mining"_s << u"採掘"_s << QString() << u"collectionMining"_s
                                << u"ここで採掘できそうだ"_s << u"採掘する"_s << u"採掘道具"_s;
        // The image, message and action follow the point's own skill, logging, while the tool name
        // follows the required tool, mining.
        QTest::newRow("logging, the tool named by the point")
            << u"logging"_s << u"伐採"_s << u"mining"_s << u"collectionLogging"_s
            << u"ここで伐採できそうだ"_s << u"伐採する"_s << u"採掘道具"_s;
        // Fishing breaks the pattern of the others: the message has "ができそうだ" after the skill name,
        // and the action is the verb "釣る" rather than the name with "する".
        QTest::newRow("fishing") << u"fishing"_s << u"釣り"_s << QString() << u"collectionFishing"_s
                                 << u"ここで釣りができそうだ"_s << u"釣る"_s << u"釣り道具"_s;
        // Without a name the message is just "ここで" and "できそうだ" joined, and the action, the tool
        // name and the image take their general forms.
        QTest::newRow("unknown, no skill name")
            << u"digging"_s << QString() << QString() << u"items"_s << u"ここでできそうだ"_s
            << u"収集する"_s << u"収集道具"_s;
    }

    void collectionRules()
    {
        QFETCH(QString, skill);
        QFETCH(QString, skillName);
        QFETCH(QString, tool);
        QFETCH(QString, asset);
        QFETCH(QString, message);
        QFETCH(QString, action);
        QFETCH(QString, toolName);
        // The rules read these three fields, so the rest of the model keeps its defaults.
        CollectionPointModel point;
        point.skillId = skill;
        point.skillName = skillName;
        point.requiredToolSkillId = tool;
        QCOMPARE(collectionEntryAssetFor(skill), u"assets/images/actions/"_s + asset + u".png"_s);
        QCOMPARE(collectionEntryMessageFor(point), message);
        // The action label is chosen by the skill's shown name, not its id, unlike the image
        // above.
        QCOMPARE(collectionActionLabelFor(skillName), action);
        QCOMPARE(collectionToolDisplayName(point), toolName);
    }

    void hints_data()
    {
        QTest::addColumn<bool>("chest");
        QTest::addColumn<bool>("available");
        // QTest checks the type of each value against its column, so the numbers in the rows carry
        // the ll suffix to be qint64. The plain string literals are stored as QString.
        QTest::addColumn<qint64>("remaining");
        QTest::addColumn<qint64>("level");
        QTest::addColumn<bool>("toolEquipped");
        QTest::addColumn<bool>("inProgress");
        QTest::addColumn<QString>("hint");
        QTest::newRow("chest can be opened") << true << true << 1ll << 2ll << true << false << "";
        QTest::newRow("chest opened")
            << true << true << 0ll << 2ll << true << false << "宝箱は開錠済みです";
        // Level 1 against the required 2, with everything else in order, so the level alone
        // produces the hint.
        QTest::newRow("chest level too low")
            << true << true << 1ll << 1ll << true << false << "必要な技能レベルに達していません";
        QTest::newRow("chest not appeared, level met")
            << true << false << 1ll << 2ll << true << false << "宝箱が出現していません";
        // Both reasons apply, and not having appeared wins over being opened.
        QTest::newRow("chest not appeared and opened")
            << true << false << 0ll << 2ll << true << false << "宝箱が出現していません";
        QTest::newRow("collection tool missing")
            << false << true << 4ll << 3ll << false << false << "必要な収集道具を装備してください";
        // The tool is missing too, but depletion is the hint that wins.
        QTest::newRow("collection depleted")
            << false << true << 0ll << 3ll << false << false << "これ以上収集できません";
        QTest::newRow("collection not appeared")
            << false << false << 4ll << 3ll << true << false << "収集地点が出現していません";
        // The point has not appeared, the level is 0 and the tool is missing, yet a running action
        // silences every one of these hints.
        QTest::newRow("under way: no hint") << false << false << 4ll << 0ll << false << true << "";
    }

    void hints()
    {
        QFETCH(bool, chest);
        QFETCH(bool, available);
        QFETCH(qint64, remaining);
        QFETCH(qint64, level);
        QFETCH(bool, toolEquipped);
        QFETCH(bool, inProgress);
        QFETCH(QString, hint);
        Json json = chest ? chestJson(remaining, available) : herbJson();
        // herbJson() takes neither value as an argument, so both are overwritten here; for a chest
        // this repeats what chestJson() has already set.
        json["remaining_quantity"] = remaining;
        json["available"] = available;
        const ResourceEntryFields fields =
            chest
                ? chestEntryFields(ChestPointModel::fromJson(json), level, inProgress, std::nullopt)
                : collectionEntryFields(CollectionPointModel::fromJson(json), level, toolEquipped,
                                        std::nullopt, inProgress, std::nullopt);
        // No hint and an empty hint compare as equal, which lets the rows write "" for none.
        QCOMPARE(resourceEntryHint(fields).value_or(QString()), hint);
        // Ties the button to the hint: a row with a hint must not be executable. In the row under
        // way the hint is empty but canExecute is still false, since the point is unavailable.
        QCOMPARE(fields.canExecute, hint.isEmpty() && !inProgress);
    }

    void theDialogFollowsTheSession()
    {
        Fixture f;
        f.open();
        f.enter(kChestRoom, {{"chest", chestJson()}});
        // The same pointer is used up to the room's leaving, so the open dialog has to update in
        // place and not be replaced by a new one.
        ResourceEntryDialog *dialog = f.dialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->objectName(), u"chest-entry-dialog"_s);
        QCOMPARE(shownTexts(dialog),
                 (QStringList{u"宝箱名：古びた宝箱"_s, u"共有残数：1個"_s,
                              u"必要技能レベル：開錠 Lv.2"_s, u"現在の技能レベル：開錠 Lv.2"_s,
                              u"宝箱を発見した"_s}));
        QVERIFY(dialog->findChild<QWidget *>(
            u"resource-entry-image-assets/images/actions/chest.png"_s));
        QVERIFY(dialog->executeButton()->isVisibleTo(dialog));
        QVERIFY(dialog->executeButton()->isEnabled());
        QCOMPARE(dialog->executeButton()->text(), u"宝箱を開ける"_s);
        QCOMPARE(dialog->leaveButton()->text(), u"退出する"_s);
        QCOMPARE(dialog->closeButton()->label(), u"閉じる"_s);

        f.room("chest.started", Json::object());
        QCOMPARE(text(dialog, u"resource-entry-status"_s), u"開錠中…"_s);
        QVERIFY(dialog->findChild<QWidget *>(u"resource-entry-progress"_s)->isVisibleTo(dialog));
        QVERIFY(!dialog->executeButton()->isVisibleTo(dialog));

        // Two events end the opening: the completion brings the result text (silver 30 gives "30
        // S"), and the update that follows brings the remaining quantity 0 behind the opened hint
        // and the disabled button.
        f.room("chest.completed", {{"quantity", 0}, {"silver", 30}});
        f.room("chest.updated", chestJson(0));
        QCOMPARE(text(dialog, u"resource-entry-status"_s), u"30 Sを宝箱から取得しました"_s);
        QVERIFY(!dialog->findChild<QWidget *>(u"resource-entry-progress"_s)->isVisibleTo(dialog));
        QVERIFY(shownTexts(dialog).contains(u"宝箱は開錠済みです"_s));
        QVERIFY(!dialog->executeButton()->isEnabled());

        // A chest that has gone away again says so.
        f.room("chest.updated", chestJson(1, false));
        // The quantity is back to 1 and the level is met, so the chest's absence is the one reason
        // left.
        QVERIFY(shownTexts(dialog).contains(u"宝箱が出現していません"_s));
        QVERIFY(!shownTexts(dialog).contains(u"必要な技能レベルに達していません"_s));

        // Elsewhere the dialog closes itself; nothing is left by it.
        f.leave(kChestRoom);
        // The call runs the closing to its end and may destroy the dialog, so the local pointer is
        // not used from here on.
        QCOMPARE(f.dialog(), nullptr);
        QVERIFY(!f.page->state().memory().resourceEntryDialogOpen);
    }

    void collectionToolRules()
    {
        Fixture f;
        // A fishing-skill item worn in the gathering slot is no fishing tool.
        f.fed.feed(
            u"character.updated"_s,
            characterJson(50, Json::array({gatheringTool("fishing", "artisan_gathering_tool")})));
        f.open();
        f.enter(kHerbRoom, {{"collection", herbJson("fishing", "釣り")}});
        ResourceEntryDialog *dialog = f.dialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->objectName(), u"collection-entry-dialog"_s);
        const QStringList texts = shownTexts(dialog);
        QVERIFY(texts.contains(u"難易度：3"_s));
        // The slot decides as well as the skill: the item's fishing skill alone leaves the tool
        // marked as not equipped.
        QVERIFY(texts.contains(u"必要道具：釣り道具（未装備）"_s));
        QVERIFY(texts.contains(u"必要な収集道具を装備してください"_s));
        QCOMPARE(dialog->executeButton()->text(), u"釣る"_s);
        QVERIFY(!dialog->executeButton()->isEnabled());

        // Worn in its slot, the tool shows with its collection power.
        f.fed.feed(
            u"character.updated"_s,
            characterJson(50, Json::array({gatheringTool("fishing", "artisan_fishing_tool")})));
        // The dialog refreshes after a frame, so without this the checks below would read the old
        // fields.
        f.ticker.flushFrame();
        const std::optional<ResourceEntryFields> &fields = dialog->fields();
        // Both the fields and the power are optional; they are checked here before the next line
        // dereferences them.
        QVERIFY(fields && fields->toolEquipped && fields->collectionPower);
        QVERIFY(shownTexts(dialog).contains(u"必要道具：釣り道具（装備中） · 収集力："_s
                                            + QString::number(*fields->collectionPower)));
    }

    void schedulingOncePerVisit()
    {
        // CP below 1: no dialog, nothing remembered.
        Fixture tired(0);
        tired.open();
        tired.enter(kHerbRoom, {{"collection", herbJson()}});
        QCOMPARE(tired.dialogCount(), 0);
        // Nothing being remembered means the refused offer does not use up the visit.
        QCOMPARE(tired.page->state().memory().resourceEntrySubLocationId, std::nullopt);

        Fixture f;
        HomePageState &state = f.open();
        // A room without a point.
        f.enter(u"sl-hall"_s, Json::object());
        QCOMPARE(f.dialogCount(), 0);
        QCOMPARE(state.memory().resourceEntrySubLocationId, std::nullopt);

        f.enter(kHerbRoom, {{"collection", herbJson()}});
        // Read before dialogCount() moves the ticker, so the flag has to be set by entering the
        // room itself.
        QVERIFY(state.memory().resourceEntryDialogOpen);
        QCOMPARE(f.dialogCount(), 1);
        QCOMPARE(state.memory().resourceEntrySubLocationId, kHerbRoom);
        // Already open: another scheduling in the same visit adds nothing.
        f.room("collection.updated", herbJson(), kHerbRoom);
        // Called directly as well, so the guard is tested apart from the event that precedes it.
        scheduleResourceEntryDialog(state);
        QCOMPARE(f.dialogCount(), 1);
        // Closed by hand (the route removed): the same sub-location does not offer it again.
        removeGameDialogRoute(f.dialog());
        QCOMPARE(f.dialogCount(), 0);
        // Removing the route clears the open flag without any button being pressed. The remembered
        // sub-location, not this flag, is then what stops the next offer.
        QVERIFY(!state.memory().resourceEntryDialogOpen);
        scheduleResourceEntryDialog(state);
        QCOMPARE(f.dialogCount(), 0);
        // A new visit does.
        f.leave(kHerbRoom);
        f.enter(kHerbRoom, {{"collection", herbJson()}});
        // The id is the same as on the first visit, so what was remembered has to end with that
        // visit.
        QCOMPARE(f.dialogCount(), 1);
    }

    void leavingClosesFirstThenLeavesTheSubLocation_data()
    {
        QTest::addColumn<bool>("corner");
        QTest::newRow("退出する") << false;
        QTest::newRow("the corner close") << true;
    }

    void leavingClosesFirstThenLeavesTheSubLocation()
    {
        QFETCH(bool, corner);
        // A harness session stands in for the fed client, because this test checks the commands
        // sent. It is declared before the screen fixture, so the client outlives the screen that
        // uses it.
        GameSessionHarness h;
        QVERIFY(h.setUp());
        QVERIFY(h.connect());
        QVERIFY(h.deliver(u"character.updated"_s, characterJson()));
        // The room is delivered before the page exists, so the dialog has to come from opening the
        // page in a room that is already entered.
        QVERIFY(
            h.deliver(u"sublocation.state"_s,
                      {{"sub_location", GameSessionHarness::subLocationJson(
                                            kChestRoom, u"resource"_s, {{"chest", chestJson()}})}},
                      subLocationScope(kChestRoom, u"harbor"_s)));
        GameScreenFixture f;
        // Replaces the fixture's own client and has to come before open().
        f.screen.gameClient = h.client.get();
        f.open();
        ManualTicker &ticker = f.ticker;
        toolkit::Navigator &navigator = f.navigator;
        ResourceEntryDialog *dialog = nullptr;
        for (toolkit::Route *route : navigator.routes()) {
            if (auto *d = qobject_cast<ResourceEntryDialog *>(route->content())) {
                dialog = d;
            }
        }
        QVERIFY(dialog);
        // Taken while the dialog is alive, so the later checks can ask the route without touching
        // the dialog.
        toolkit::Route *route = toolkit::Route::of(dialog);
        // Opening the chest sends its command.
        dialog->executeButton()->click();
        // Each call reports the commands since the previous one, which is why chest.open does not
        // turn up again in the checks below.
        QCOMPARE(h.commandsBeforeFence(), QStringList{u"chest.open"_s});
        if (corner) {
            dialog->closeButton()->click();
        } else {
            dialog->leaveButton()->click();
        }
        // In both rows this is the leave button, pressed once the first press has started the
        // closing; the single room.leave at the end shows that it had no effect.
        dialog->leaveButton()->click();  // a second press changes nothing
        // The route turns inactive at once, though its closing still has to run.
        QVERIFY(!route->isActive());
        // Nothing is sent while the dialog is still closing.
        ticker.flushFrame();
        QCOMPARE(h.commandsBeforeFence(), QStringList{});
        ticker.advance(400);
        // The command goes out after the ticker has passed the closing time, and once in spite of
        // the two presses.
        QCOMPARE(h.commandsBeforeFence(), QStringList{u"room.leave"_s});
        QCOMPARE(navigator.routes().size(), 1);  // only the page: nothing else was popped
    }

    void chestTrapShakesOncePerCounter()
    {
        Fixture f;
        HomePageState &state = f.open();
        f.enter(kChestRoom, {{"chest", chestJson()}});
        QVERIFY(f.dialog());
        QVERIFY(!state.isChestTrapShakeActive());
        f.room("chest.completed", {{"quantity", 0}, {"trap_cp_damage", 5}});
        QVERIFY(state.isChestTrapShakeActive());
        // The sound travels through futures and the real event loop, not the manual ticker, so the
        // check retries until it arrives.
        QTRY_COMPARE(f.played, QStringList{BattleSound::assetPath(BattleSoundEffect::attack)});
        QCOMPARE(state.markers().lastChestTrapCounter, f.fed.client.chestTrapCounter());
        // Quantity 0 gives the first line and the trap's CP damage of 5 the second, so one
        // completion can report both.
        QCOMPARE(text(f.dialog(), u"resource-entry-status"_s),
                 u"宝箱からは何も見つかりませんでした\n罠が発動し、CPが5減少しました"_s);
        // Another notification with the same counter presents nothing again.
        const qint64 counter = state.markers().lastChestTrapCounter;
        f.room("chest.updated", chestJson(0));
        QCOMPARE(state.markers().lastChestTrapCounter, counter);
        // Runs the event loop for a moment, so that a sound queued by mistake would have been
        // recorded before the count is checked.
        QTest::qWait(20);
        QCOMPARE(f.played.size(), 1);
        // The shake's end clears the flag.
        f.ticker.advance(300);
        QVERIFY(!state.isChestTrapShakeActive());
        // A second trap presents again, also outside a battle.
        f.room("chest.completed", {{"quantity", 0}, {"trap_poison_damage", 2}});
        // Poison damage raises the counter just as CP damage did, and the changed counter is what
        // makes the feedback play again.
        QCOMPARE(state.markers().lastChestTrapCounter, counter + 1);
        QVERIFY(state.isChestTrapShakeActive());
        QTRY_COMPARE(f.played.size(), 2);
    }
};

// With Qt Widgets this makes a QApplication, which the dialogs need. The moc file is included
// below because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(tst_ResourceEntry)
#include "tst_resource_entry.moc"
