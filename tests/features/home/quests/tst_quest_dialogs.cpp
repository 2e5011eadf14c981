// The NPC message window (what it shows, whether it takes taps, its buttons, where a tap
// leads), the quest board and offers with the commands their buttons send and the board's
// return after an accept, and the quest status dialog.

#include "features/home/kit/common_controls.h"
#include "features/home/kit/dialog_context.h"
#include "features/home/kit/image_buttons.h"
#include "features/home/presentation/home_page.h"
#include "features/home/quests/npc_message_window.h"
#include "features/home/quests/quest_dialogs.h"
#include "features/home/quests/quest_status_dialog.h"
#include "support/game_events.h"
#include "support/game_screen_fixture.h"
#include "support/game_session_harness.h"
#include "toolkit/navigator.h"

#include <QTest>

using namespace home;
using namespace Qt::StringLiterals;

namespace {

// Serves both as the sub-location where ConnectedScreen places the player and as the
// npc_sub_location_id of the quests built below. The two have to agree for the guide's window to
// offer those quests.
const QString kGuide = u"sande-town-guide-room"_s;

// Builds the NPC record of a sub-location state. Starting from an explicit array keeps "dialogue"
// an array when there are no lines, as in the silent NPC row. The default menu is empty, which
// differs from a menu whose "talk" entry is disabled.
Json npcJson(const QStringList &lines, const Json &menu = Json::array())
{
    Json texts = Json::array();
    for (const QString &line : lines) {
        texts.push_back(line.toStdString());
    }
    return {{"id", "npc-1"}, {"name", "案内人"}, {"dialogue", texts}, {"menu", menu}};
}

// The keys of extra are merged beside "sub_location", not into it. Passing {"shop": {...}} gives
// {"sub_location": {...}, "shop": {...}}, while a key "sub_location" in extra would replace the
// one built here.
Json sublocationState(const QString &id, const QString &activity, const Json &npc,
                      const Json &extra = Json::object())
{
    Json payload = {
        {"sub_location", GameSessionHarness::subLocationJson(id, activity, {{"npc", npc}})}};
    payload.update(extra);
    return payload;
}

// Feeds the state straight into the fixture, with no server involved, and flushes a frame so that
// callers look at the window after it has taken the new state.
void enter(GameScreenFixture &f, const QString &id, const QString &activity, const Json &npc,
           const Json &extra = Json::object())
{
    f.feed(u"sublocation.state"_s, sublocationState(id, activity, npc, extra),
           subLocationScope(id, u"harbor"_s));
    f.flushFrame();
}

// The objectives cover three cases: a counted kill without a target, a delivery with a target, and
// a report that depends on "kill" and has no required_count. The exact texts expected in
// offerDialogControls, such as 0/2 for the kill, follow from these values.
Json boardQuest(const QString &id, qint64 serial, bool canDecline = true)
{
    return {{"id", id.toStdString()},
            {"name", QString(u"依頼"_s + id).toStdString()},
            {"serial_number", serial},
            {"npc_sub_location_id", kGuide.toStdString()},
            {"can_decline", canDecline},
            {"objectives",
             {{{"id", "kill"}, {"type", "kill_monster"}, {"required_count", 2}},
              {{"id", "deliver"},
               {"type", "deliver_item"},
               {"target_id", "herb"},
               {"required_count", 1}},
              {{"id", "report"}, {"type", "report"}, {"required_objective_ids", {"kill"}}}}},
            {"reward",
             {{"silver", 300}, {"items", {{{"item_id", "traveler-ration"}, {"quantity", 2}}}}}}};
}

// Quest b (serial 2) can be declined and quest a (serial 0) cannot. Both stay in "available"
// whatever progress says, so a test that passes an accepted b changes nothing but the progress
// list.
Json guideQuests(const Json &progress = Json::array())
{
    return {{"npc_sub_location_id", kGuide.toStdString()},
            {"available", {boardQuest(u"b"_s, 2), boardQuest(u"a"_s, 0, false)}},
            {"progress", progress}};
}

// Searches all descendants of the page and gives null if there is no such window. Tests keep the
// returned pointer across later events, so they rely on the page updating its window instead of
// replacing it.
NpcMessageWindow *npcWindow(GameScreenFixture &f)
{
    return f.page->findChild<NpcMessageWindow *>();
}

// Gives null both when nothing is on top and when the top content has another type, so a test can
// use it to check for absence as well as presence.
template <typename Dialog>
Dialog *topDialog(GameScreenFixture &f)
{
    return qobject_cast<Dialog *>(f.topContent());
}

// Widgets that are not buttons are skipped, so the result can be shorter than the list passed in.
QStringList buttonLabels(const QList<QWidget *> &buttons)
{
    QStringList labels;
    for (QWidget *button : buttons) {
        if (auto *b = qobject_cast<QAbstractButton *>(button)) {
            labels << b->text();
        }
    }
    return labels;
}

// A connected session on loopback under the game screen, standing in the guide room.
struct ConnectedScreen
{
    // Declared before the fixture on purpose: members are destroyed in reverse order, so the
    // screen, which holds a plain pointer to this harness's client, goes first.
    GameSessionHarness h;
    GameScreenFixture f;

    // Delivers character, sub-location and quests before the page is opened, so the first frame
    // already has the full session. The chain stops at the first step that fails and returns false
    // without opening the page, hence callers wrap it in QVERIFY. The guide has an enabled "talk"
    // entry, which lets the window take taps.
    bool start(const Json &quests)
    {
        if (!h.setUp() || !h.connect()
            || !h.deliver(u"character.updated"_s,
                          {{"character", GameScreenFixture::sampleCharacter()}})
            || !h.deliver(
                u"sublocation.state"_s,
                sublocationState(kGuide, u"dialogue"_s,
                                 npcJson({u"ようこそ"_s}, {{{"id", "talk"}, {"enabled", true}}})),
                subLocationScope(kGuide, u"harbor"_s))
            || !h.deliver(u"quest.state"_s, quests)) {
            return false;
        }
        // The harness keeps ownership. This comes before open() so that the page starts on the
        // connected client, whose commands reach the loopback server.
        f.screen.gameClient = h.client.get();
        f.open();
        f.flushFrame();
        return true;
    }
};

}  // namespace

// Exercises the NPC window and the quest dialogs through a real page, with a new fixture in every
// test so that no dialogue memory carries over. Tests of display and local state feed events
// directly into GameScreenFixture. Those that check sent commands use ConnectedScreen, where the
// fake server records what a click sends and its deliveries drive the next step. A frame is
// usually flushed after an event before the widgets are read. Slots ending in _data supply the
// rows for the test of the same name.
class TestQuestDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void npcWindowShows_data();
    void npcWindowShows();
    void tapsStepThroughLinesAndTheServerDialogue();
    void storeButtonsOpenThroughTheOpenerTable();
    void guideRoomBoardOfferAcceptAndReturn();
    void declineAndCloseDoNotBringTheBoardBack();
    void offerDialogControls_data();
    void offerDialogControls();
    void resolveFollowsTheSession();
    void statusDialogOrderTabsAndCards();
};

// ---- The NPC message window -------------------------------------------------------------------

void TestQuestDialogs::npcWindowShows_data()
{
    // QFETCH finds these columns by name and type, and every row streams its values in this order,
    // so a change here has to be repeated in the rows and in npcWindowShows.
    QTest::addColumn<QString>("activity");
    QTest::addColumn<Json>("npc");
    QTest::addColumn<Json>("extra");  // shop or bazaar of the sub-location state
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("tappable");
    QTest::addColumn<bool>("indicator");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QString>("key");

    // With two lines there is something to step to, so the window takes taps. The rows with a
    // single line expect no tap and no indicator.
    const QStringList two{u"一"_s, u"二"_s};
    const Json equipment = {
        {"shop", {{"kind", "equipment"}, {"buy_products", {{{"item_id", "x"}, {"price", 1}}}}}}};
    // Just the first line is shown, wrapped in 「」.
    QTest::newRow("lines to step") << u"dialogue"_s << npcJson(two) << Json::object() << u"「一」"_s
                                   << true << true << QStringList{} << u"npc-message-window"_s;
    // Tapping and the indicator are decided separately: a disabled "talk" removes the tap, but the
    // second line still sets the indicator.
    QTest::newRow("menu without talk ignores taps")
        << u"dialogue"_s << npcJson(two, {{{"id", "talk"}, {"enabled", false}}}) << Json::object()
        << u"「一」"_s << false << true << QStringList{} << u"npc-message-window"_s;
    // The fallback sentence is narration, so it appears without the 「」 put around spoken lines.
    QTest::newRow("silent NPC") << u"dialogue"_s << npcJson({}) << Json::object()
                                << u"NPCは静かにこちらを見ています。"_s << false << false
                                << QStringList{} << u"npc-message-window"_s;
    // The 買い取り button depends on buy_products. The same kind of shop without that list, in
    // storeButtonsOpenThroughTheOpenerTable, has just the other two buttons.
    QTest::newRow("equipment shop")
        << u"shop"_s << npcJson(two) << equipment << u"「一」"_s << true << true
        << QStringList{u"商品を見る"_s, u"買い取り"_s, u"装備を直す"_s}
        << u"store-message-window"_s;
    // A bank ignores buy_products: the list is filled here, yet no 買い取り button is expected.
    QTest::newRow("bank with buyback")
        << u"shop"_s << npcJson({u"一"_s})
        << Json{{"shop", {{"kind", "bank"}, {"buy_products", {{{"item_id", "x"}, {"price", 1}}}}}}}
        << u"「一」"_s << false << false << QStringList{u"銀行"_s, u"預り所"_s}
        << u"store-message-window"_s;
    // Without a "bazaar" key there are no buttons. The next row shows that an empty listings array
    // is already enough for both.
    QTest::newRow("market without bazaar state")
        << u"market"_s << npcJson({u"一"_s}) << Json::object() << u"「一」"_s << false << false
        << QStringList{} << u"bazaar-message-window"_s;
    QTest::newRow("market") << u"market"_s << npcJson({u"一"_s})
                            << Json{{"bazaar", {{"listings", Json::array()}}}} << u"「一」"_s
                            << false << false << QStringList{u"購入"_s, u"出品"_s}
                            << u"bazaar-message-window"_s;
}

void TestQuestDialogs::npcWindowShows()
{
    QFETCH(QString, activity);
    QFETCH(Json, npc);
    QFETCH(Json, extra);
    QFETCH(QString, text);
    QFETCH(bool, tappable);
    QFETCH(bool, indicator);
    QFETCH(QStringList, buttons);
    QFETCH(QString, key);
    GameScreenFixture f;
    f.feedLocation();
    f.feedCharacter();
    f.open();
    enter(f, u"sl-npc"_s, activity, npc, extra);
    NpcMessageWindow *window = npcWindow(f);
    QVERIFY(window);
    QCOMPARE(window->window()->fields().lines, QStringList{text});
    QCOMPARE(window->window()->fields().speaker, u"案内人"_s);
    // The window counts as tappable when a callback is set, so the test checks for its presence
    // and does not call it.
    QCOMPARE(bool(window->window()->fields().onTap), tappable);
    QCOMPARE(window->window()->fields().nextLineIndicator, indicator);
    QCOMPARE(buttonLabels(window->window()->fields().actions), buttons);
    QCOMPARE(window->window()->objectName(), key);
}

void TestQuestDialogs::tapsStepThroughLinesAndTheServerDialogue()
{
    GameScreenFixture f;
    f.feedLocation();
    f.feedCharacter();
    f.open();
    // The {{character_name}} placeholder is filled from the character fed above, so the first line
    // reads ミナさん.
    enter(f, u"sl-npc"_s, u"dialogue"_s, npcJson({u"{{character_name}}さん"_s, u"二"_s}));
    NpcMessageWindow *window = npcWindow(f);
    QCOMPARE(window->view().text, u"「ミナさん」"_s);
    window->tap();
    QCOMPARE(window->view().text, u"「二」"_s);
    QVERIFY(!window->view().tappable);
    window->tap();  // the last line, nothing to start: nothing happens
    // The index counts from 0, so 1 is the second and last line. The extra tap must not push it to
    // 2.
    QCOMPARE(f.dialogs().memory().dialogue.lineIndex, 1);

    // A dialogue of the server for another sub-location is not this NPC's.
    f.feed(u"quest.updated"_s, {{"dialogue", {"よそ"}}, {"sub_location_id", "sl-else"}});
    // The foreign lines are not shown, but the update still resets the position, from 「二」 back to
    // the first of the NPC's own lines.
    f.flushFrame();
    QCOMPARE(window->view().text, u"「ミナさん」"_s);  // the counter moved: from the start

    // One for here is read to its end; its last line stays.
    f.feed(u"quest.updated"_s,
           {{"dialogue", {"あ", "い", "う"}}, {"quest_id", "q1"}, {"sub_location_id", "sl-npc"}});
    f.flushFrame();
    QCOMPARE(window->view().text, u"「あ」"_s);
    window->tap();
    window->tap();
    QCOMPARE(window->view().text, u"「う」"_s);
    // Still tappable on the last of three lines, because one more tap is needed to finish the
    // server's dialogue: two taps lead from あ to う, and the third consumes it.
    QVERIFY(window->view().tappable);
    window->tap();
    // The client's lines are gone at this point, so the う checked after the next frame has to come
    // from what the window side remembers.
    QVERIFY(f.client().questDialogueLines().isEmpty());
    f.flushFrame();
    QCOMPARE(window->view().text, u"「う」"_s);
    QCOMPARE(f.dialogs().memory().dialogue.lastTalkQuestId, u"q1"_s);
    QVERIFY(!window->view().tappable);
}

void TestQuestDialogs::storeButtonsOpenThroughTheOpenerTable()
{
    GameScreenFixture f;
    f.feedLocation();
    f.feedCharacter();
    f.open();
    QStringList opened;
    // Must be a reference: the replacements have to land in the table the page uses. They record
    // the call in place of opening a dialog, so the test covers the wiring alone.
    OpenerTable &table = f.dialogs().openers();
    table.showShopDialog.set([&] { opened << u"shop"_s; });
    table.showRepairDialog.set([&] { opened << u"repair"_s; });
    enter(f, u"sl-shop"_s, u"shop"_s, npcJson({u"一"_s}), {{"shop", {{"kind", "equipment"}}}});
    const QList<QWidget *> actions = npcWindow(f)->window()->fields().actions;
    QCOMPARE(buttonLabels(actions), (QStringList{u"商品を見る"_s, u"装備を直す"_s}));
    for (QWidget *button : actions) {
        static_cast<QAbstractButton *>(button)->click();
    }
    // Both the set of calls and their order are checked, so two buttons wired to each other's
    // opener would fail.
    QCOMPARE(opened, (QStringList{u"shop"_s, u"repair"_s}));
}

// ---- Board and offers -------------------------------------------------------------------------

void TestQuestDialogs::guideRoomBoardOfferAcceptAndReturn()
{
    ConnectedScreen s;
    QVERIFY(s.start(guideQuests()));
    NpcMessageWindow *window = npcWindow(s.f);
    // Quests belonging to this sub-location turn a tap into quest talk, even though the guide has
    // a single line and nothing to step through.
    QVERIFY(window->view().questInteraction);
    QVERIFY(window->view().tappable);
    window->tap();
    // The board is expected right after this without any delivery from the test, so opening it
    // does not wait for an answer to quest.talk.
    QCOMPARE(s.h.commandsBeforeFence(), QStringList{u"quest.talk"_s});
    auto *board = topDialog<QuestBoardDialog>(s.f);
    QVERIFY(board);
    QStringList cards;
    for (QWidget *card : board->cards()) {
        cards << card->objectName();
    }
    // The card with serial 2 comes before the one with serial 0. The first card is therefore b,
    // which the next steps rely on.
    QCOMPARE(cards, (QStringList{u"quest-board-card-b"_s, u"quest-board-card-a"_s}));

    // A card replaces the board by its offer; accepting sends it and closes the dialog.
    static_cast<ListCard *>(board->cards().first())->listTile()->tap();
    auto *offer = topDialog<QuestOfferDialog>(s.f);
    QVERIFY(offer);
    QCOMPARE(s.f.navigator.routes().size(), 2);  // the page and the offer
    offer->findChild<RichImageButton *>(u"quest-offer-accept-b"_s)->click();
    const QList<FakeGameServer::Command> sent = s.h.sentBeforeFence();
    // The earlier quest.talk was already taken by commandsBeforeFence, so the accept has to be the
    // sole command here.
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().type, u"quest.accept"_s);
    QCOMPARE(QString::fromStdString(sent.first().payload.dump()), u"{\"quest_id\":\"b\"}"_s);
    QVERIFY(!s.f.topContent() || !qobject_cast<QuestOfferDialog *>(s.f.topContent()));
    // A reference, so the checks see the live memory. boardReturnQuestId marks that the board is
    // owed after this accept, and handledOfferIds records that b has been answered.
    const DialogueMemory &memory = s.f.dialogs().memory().dialogue;
    QCOMPARE(memory.boardReturnQuestId, u"b"_s);
    QVERIFY(memory.handledOfferIds.contains(u"b"_s));

    // The server's dialogue comes first: the board waits until it has been read.
    QVERIFY(s.h.deliver(u"quest.updated"_s, {{"dialogue", {"頼んだよ"}},
                                             {"quest_id", "b"},
                                             {"sub_location_id", kGuide.toStdString()}}));
    // The accepted progress is what the owed board waits for, but the unread dialogue delivered
    // just before holds it back.
    QVERIFY(
        s.h.deliver(u"quest.state"_s, guideQuests({{{"quest_id", "b"}, {"status", "accepted"}}})));
    s.f.flushFrame();
    QVERIFY(!topDialog<QuestBoardDialog>(s.f));
    QCOMPARE(window->view().text, u"「頼んだよ」"_s);
    // The dialogue has one line, so a single tap finishes it. The board follows with the next
    // frame, and the marker is cleared once it has been used.
    window->tap();
    s.f.flushFrame();
    QVERIFY(topDialog<QuestBoardDialog>(s.f));
    QVERIFY(!s.f.dialogs().memory().dialogue.boardReturnQuestId);
}

void TestQuestDialogs::declineAndCloseDoNotBringTheBoardBack()
{
    ConnectedScreen s;
    QVERIFY(s.start(guideQuests()));
    // Opens the offer directly, without a tap on the NPC or a visit to the board. The definition
    // is dereferenced unchecked, which relies on guideQuests always containing b.
    showQuestOfferDialog(s.f.dialogs(), *s.h.client->questState()->definitionFor(u"b"_s));
    s.f.flushFrame();
    topDialog<QuestOfferDialog>(s.f)
        ->findChild<RichImageButton *>(u"quest-offer-decline-b"_s)
        ->click();
    const QList<FakeGameServer::Command> sent = s.h.sentBeforeFence();
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().type, u"quest.decline"_s);
    QCOMPARE(QString::fromStdString(sent.first().payload.dump()), u"{\"quest_id\":\"b\"}"_s);
    const DialogueMemory &memory = s.f.dialogs().memory().dialogue;
    QVERIFY(!memory.boardReturnQuestId);
    // No tap took place in this test, so the guide room is remembered as the last talk through the
    // offer itself.
    QCOMPARE(memory.lastTalkSubLocationId, kGuide);
    // The answered offer leaves the board until the memory is reset.
    QVERIFY(
        s.h.deliver(u"quest.state"_s, guideQuests({{{"quest_id", "b"}, {"status", "accepted"}}})));
    s.f.flushFrame();
    // After an accept the same progress brings the board back. Here the return marker is empty, so
    // nothing opens.
    QVERIFY(!topDialog<QuestBoardDialog>(s.f));
}

void TestQuestDialogs::offerDialogControls_data()
{
    QTest::addColumn<bool>("canDecline");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<bool>("closeControl");

    // The close control is missing in just one of the three rows: an offer that is neither
    // declinable nor accepted. Once a quest is accepted it can be closed even if it could not have
    // been declined.
    QTest::newRow("declinable") << true << false << QStringList{u"引き受ける"_s, u"断る"_s} << true;
    QTest::newRow("not declinable") << false << false << QStringList{u"引き受ける"_s} << false;
    QTest::newRow("accepted, not declinable")
        << false << true << QStringList{u"解決する"_s} << true;
}

void TestQuestDialogs::offerDialogControls()
{
    QFETCH(bool, canDecline);
    QFETCH(bool, accepted);
    QFETCH(QStringList, buttons);
    QFETCH(bool, closeControl);
    GameScreenFixture f;
    f.feedLocation();
    f.feedCharacter();
    f.feedQuests(guideQuests());
    f.open();
    // Copied by value, so the edits below change this record and leave the session's definition
    // alone.
    QuestDefinitionModel quest = *f.client().questState()->definitionFor(u"a"_s);
    quest.canDecline = canDecline;
    quest.id = u"z"_s;  // not in the state: shown from the record it was opened with
    showQuestOfferDialog(f.dialogs(), quest, accepted);
    auto *dialog = topDialog<QuestOfferDialog>(f);
    QVERIFY(dialog);
    QStringList labels;
    for (QWidget *action : dialog->ordinaryActions()) {
        labels << static_cast<QAbstractButton *>(action)->text();
    }
    QCOMPARE(labels, buttons);
    // The close control is checked apart from the labels because it is not among the ordinary
    // actions.
    QCOMPARE(dialog->closeButton() != nullptr, closeControl);
    // Escape leaves the dialog open whatever it offers.
    QTest::keyClick(dialog, Qt::Key_Escape);
    f.flushFrame();
    QCOMPARE(f.topContent(), dialog);
    // With no progress for "z" all counts start at 0, and the report without a required_count is
    // shown as needing 1. Objectives without a target leave the name empty, which explains the two
    // spaces in "討伐:  0/2".
    QCOMPARE(dialog->shownMessages(),
             (QStringList{u"目標: 討伐:  0/2"_s, u"目標: 納品: herb 0/1"_s, u"目標: 報告:  0/1"_s,
                          u"報酬: シルバー 300 S・アイテム 旅人の保存食 ×2"_s}));
}

void TestQuestDialogs::resolveFollowsTheSession()
{
    ConnectedScreen s;
    // The kill is done with 2 of 2, which also meets the condition of the report. That leaves the
    // herb delivery as the one thing blocking completion.
    const Json progress = {{{"quest_id", "b"},
                            {"status", "accepted"},
                            {"objective_counts", {{"kill", 2}}},
                            {"completed_objective_ids", {"kill"}}}};
    QVERIFY(s.start(guideQuests(progress)));
    showQuestOfferDialog(s.f.dialogs(), *s.h.client->questState()->definitionFor(u"b"_s), true);
    auto *dialog = topDialog<QuestOfferDialog>(s.f);
    QVERIFY(dialog);
    // The herb to deliver is missing: "解決する" is shown disabled and sends nothing.
    QVERIFY(!dialog->resolveButton()->isEnabled());
    // A disabled Qt button ignores click(), so no command may reach the server.
    dialog->resolveButton()->click();
    QCOMPARE(s.h.commandsBeforeFence(), QStringList{});
    // An equipped or carried herb makes the quest completable while the dialog is open.
    QVERIFY(s.h.deliver(
        u"inventory.state"_s,
        {{"items", {GameScreenFixture::sampleItem(u"i-1"_s, u"herb"_s, u"material"_s)}}}));
    s.f.flushFrame();
    QVERIFY(dialog->resolveButton()->isEnabled());
    // The displayed count follows the quest's progress, which has not changed, while the button
    // also takes the inventory into account. So 0/1 next to an enabled button is expected.
    QVERIFY(dialog->shownMessages().contains(u"目標: 納品: herb 0/1"_s));
    dialog->resolveButton()->click();
    const QList<FakeGameServer::Command> sent = s.h.sentBeforeFence();
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().type, u"quest.complete"_s);
    QCOMPARE(QString::fromStdString(sent.first().payload.dump()), u"{\"quest_id\":\"b\"}"_s);
}

// ---- Quest status -----------------------------------------------------------------------------

void TestQuestDialogs::statusDialogOrderTabsAndCards()
{
    ConnectedScreen s;
    // Makes a minimal definition whose title equals its id, so the expected card titles show the
    // order directly.
    const auto numbered = [](const char *id, qint64 serial) {
        return Json{
            {"id", id},
            {"name", id},
            {"serial_number", serial},
            {"objectives", {{{"id", "o"}, {"type", "kill_monster"}, {"required_count", 3}}}}};
    };
    // Besides the ordinary quests, "gone" is completed but has no definition, and "X" is
    // abandoned. Serial 1 occurs twice, on C and E, which end up in different tabs.
    const Json state = {
        {"definitions",
         {numbered("A", 0), numbered("B", 2), numbered("C", 1), numbered("D", 0),
          numbered("E", 1)}},
        {"progress",
         {{{"quest_id", "A"}, {"status", "accepted"}, {"objective_counts", {{"o", 1}}}},
          {{"quest_id", "B"}, {"status", "accepted"}},
          {{"quest_id", "C"}, {"status", "accepted"}},
          {{"quest_id", "D"}, {"status", "accepted"}},
          {{"quest_id", "E"}, {"status", "completed"}, {"completion_count", 3}},
          {{"quest_id", "gone"}, {"status", "completed"}, {"completion_count", 1}},
          {{"quest_id", "X"}, {"status", "abandoned"}}}}};
    QVERIFY(s.start(state));
    showQuestDialog(s.f.dialogs());
    // (The fence of commandsBeforeFence is a quest.sync itself.)
    QVERIFY(s.h.server.takeCommand(u"quest.sync"_s));
    auto *dialog = topDialog<QuestStatusDialog>(s.f);
    QVERIFY(dialog);
    const auto titles = [dialog](int tab) {
        QStringList shown;
        for (QuestProgressCard *card : dialog->cards(tab)) {
            shown << card->title();
        }
        return shown;
    };
    // Numbered quests come first by serial, C (1) before B (2), though delivered the other way
    // round. Serial 0 means no number: A and D follow without a prefix.
    QCOMPARE(titles(0), (QStringList{u"1. C"_s, u"2. B"_s, u"A"_s, u"D"_s}));
    // The completed quest without a definition keeps its card under a fallback title. The
    // abandoned X appears in neither tab.
    QCOMPARE(titles(1), (QStringList{u"1. E"_s, u"クエスト情報を取得できません"_s}));
    // Index 2 is A in the order checked above. Accepted quests start unfolded, while the completed
    // E below starts folded.
    QuestProgressCard *a = dialog->cards(0).at(2);
    QVERIFY(a->isUnfolded());
    // No objective listed as completed: no "進行項目" line, but the counts.
    QCOMPARE(a->bodyLines(), QStringList{u"討伐:  1/3"_s});
    QuestProgressCard *e = dialog->cards(1).first();
    QVERIFY(!e->isUnfolded());
    QCOMPARE(e->bodyLines().last(), u"解決回数 3"_s);
    // Without a definition there are no objectives to list, but the completion count comes from
    // the progress and is still shown.
    QCOMPARE(dialog->cards(1).last()->bodyLines(),
             (QStringList{u"このクエストの詳細を表示できません。"_s, u"解決回数 1"_s}));

    // The tab, a card's fold and the cards stay while events arrive.
    dialog->tabBar()->tabButtons().at(1)->click();
    QCOMPARE(dialog->selectedTab(), 1);
    // Differs from the folded default of a completed card, so a card built anew by the next
    // delivery would be noticed.
    e->setUnfolded(true);
    QVERIFY(s.h.deliver(u"quest.state"_s, state));
    s.f.flushFrame();
    QCOMPARE(dialog->selectedTab(), 1);
    // Comparing pointers proves that the card was kept and not rebuilt with the same content. It
    // has to precede the next check, since e could dangle if the card had been replaced.
    QCOMPARE(dialog->cards(1).first(), e);
    QVERIFY(e->isUnfolded());
    QCOMPARE(dialog->findChild<QWidget *>(u"quest-tab-content-1"_s) != nullptr, true);
}

// Supplies main() with the application object that widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_MAIN(TestQuestDialogs)
#include "tst_quest_dialogs.moc"
