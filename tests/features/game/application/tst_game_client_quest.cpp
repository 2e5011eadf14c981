// The game session's quests: the quest state, the quest dialogue and the quest commands.

#include "features/game/application/game_client.h"

#include "support/game_session_harness.h"

#include <QTest>

using namespace Qt::StringLiterals;

using QuestCommand = std::function<void(GameClient &)>;
// Lets the commands() table hold functions in a column, since addColumn and QFETCH need a type
// known to Qt's meta-type system. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(QuestCommand)

namespace {

// Takes over the harness's character with its location and varies only the CP; fields not named
// here keep the model's defaults.
bool connectWithCp(GameSessionHarness &h, qint64 cp)
{
    const CharacterModel base = GameSessionHarness::character();
    const CharacterModel character{.id = base.id,
                                   .playerId = base.playerId,
                                   .name = base.name,
                                   .cp = cp,
                                   .maxCp = 100,
                                   .locationId = base.locationId};
    return h.setUp({.initialCharacter = character}) && h.connect();
}

int questSyncs(const GameSessionHarness &h)
{
    // A running total since the server started, so a test has to compare it with a count taken
    // earlier.
    return int(h.server.commandTypes().count(u"quest.sync"_s));
}

}  // namespace

// Each test drives a newly connected client from the server's side with quest events, or calls a
// quest command and looks at what the server received. Dialogue and quest state are held
// separately: quest.updated changes the first and at most asks for the second.
class tst_GameClientQuest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void questState();
    void questUpdated_data();
    void questUpdated();
    void clearQuestObjectiveDialogue();
    void commands_data();
    void commands();
};

void tst_GameClientQuest::questState()
{
    GameSessionHarness h;
    QVERIFY(connectWithCp(h, 50));
    // Connecting alone gives no quest state; it exists only once the server has sent one.
    QVERIFY(!h.client->questState());

    QVERIFY(h.deliver(u"quest.state"_s, {{"selected_title_id", "t-1"}, {"current_fame", 12}}));
    QCOMPARE(h.client->questState()->selectedTitleId, u"t-1"_s);
    // Each state replaces the previous one whole.
    QVERIFY(h.deliver(u"quest.state"_s, {{"current_fame", 15}}));
    // The second state names no title, so the title becomes empty instead of staying "t-1".
    QCOMPARE(h.client->questState()->selectedTitleId, QString());
    QCOMPARE(h.client->questState()->currentFame, 15);
    // An unreadable state leaves the last one.
    QVERIFY(h.deliver(u"quest.state"_s, {{"current_fame", "many"}}));
    QCOMPARE(textOrNone(h.client->lastError()), u"イベントを読み込めませんでした"_s);
    QCOMPARE(h.client->questState()->currentFame, 15);
}

void tst_GameClientQuest::questUpdated_data()
{
    QTest::addColumn<QByteArray>("payload");
    // The number of additional quest.sync commands the update should cause.
    QTest::addColumn<int>("syncs");
    QTest::addColumn<QString>("message");  // "<unchanged>" when none is set
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("ids");  // quest id "/" sub-location id
    QTest::addColumn<int>("dialogueCounter");

    const QString unchanged = u"<unchanged>"_s;
    // The lines and ids delivered before each row's own update. Rows expecting them show that the
    // update left the dialogue alone.
    const QStringList held{u"前の台詞"_s};
    const QString heldIds = u"q-0/sl-0"_s;

    QTest::newRow("refresh") << QByteArray(R"({"refresh_state":true})") << 1 << unchanged << held
                             << heldIds << 0;
    // Only the JSON value true asks for a sync, not the text "true".
    QTest::newRow("refresh as a text")
        << QByteArray(R"({"refresh_state":"true"})") << 0 << unchanged << held << heldIds << 0;
    QTest::newRow("message") << QByteArray(R"({"message":"依頼を受けました"})") << 0
                             << u"依頼を受けました"_s << held << heldIds << 0;
    // An empty message counts as none and does not wipe the one shown before.
    QTest::newRow("empty message")
        << QByteArray(R"({"message":""})") << 0 << unchanged << held << heldIds << 0;
    // The number among the lines is skipped and the texts around it are kept in order.
    QTest::newRow("dialogue") << QByteArray(
        R"({"dialogue":["いらっしゃい",3,"頼みがある"],"quest_id":"q-1","sub_location_id":"sl-1"})")
                              << 0 << unchanged << QStringList{u"いらっしゃい"_s, u"頼みがある"_s}
                              << u"q-1/sl-1"_s << 1;
    // An empty list is still a dialogue: it clears the lines, replaces both ids and counts. The
    // sub-location was not named, so its id becomes empty, giving "q-2/".
    QTest::newRow("empty dialogue") << QByteArray(R"({"dialogue":[],"quest_id":"q-2"})") << 0
                                    << unchanged << QStringList() << u"q-2/"_s << 1;
    // Without a list the ids are ignored as well, so "q-3" does not replace "q-0".
    QTest::newRow("dialogue not a list")
        << QByteArray(R"({"dialogue":"いらっしゃい","quest_id":"q-3"})") << 0 << unchanged << held
        << heldIds << 0;
}

void tst_GameClientQuest::questUpdated()
{
    QFETCH(QByteArray, payload);
    QFETCH(int, syncs);
    QFETCH(QString, message);
    QFETCH(QStringList, lines);
    QFETCH(QString, ids);
    QFETCH(int, dialogueCounter);

    GameSessionHarness h;
    QVERIFY(connectWithCp(h, 50));
    QVERIFY(
        h.deliver(u"quest.updated"_s,
                  {{"dialogue", {"前の台詞"}}, {"quest_id", "q-0"}, {"sub_location_id", "sl-0"}}));
    QVERIFY(h.deliver(u"quest.state"_s, {{"selected_title_id", "t-1"}}));
    // The setup events have already moved the counters, so each is read here and compared by
    // difference.
    const qint64 counter = h.client->messageCounter();
    const qint64 dialogueBefore = h.client->questDialogueCounter();
    const int syncsBefore = questSyncs(h);

    QVERIFY(h.deliver(u"quest.updated"_s, jsonOf(payload)));
    if (message == u"<unchanged>")
        QCOMPARE(h.client->messageCounter(), counter);
    else
        QCOMPARE(textOrNone(h.client->lastError()), message);
    QCOMPARE(h.client->questDialogueLines(), lines);
    QCOMPARE(h.client->questDialogueQuestId() + u'/' + h.client->questDialogueSubLocationId(), ids);
    QCOMPARE(h.client->questDialogueCounter(), dialogueBefore + dialogueCounter);
    // The quest state itself waits for quest.state.
    QCOMPARE(h.client->questState()->selectedTitleId, u"t-1"_s);
    // Any requested sync has arrived before the fence.
    h.commandsBeforeFence();
    // One quest.sync more than requested is on record after the fence, even in rows that ask for
    // none, so it is taken off. For "refresh" two have been added: 2 - 1 = 1.
    QCOMPARE(questSyncs(h) - 1, syncsBefore + syncs);
}

void tst_GameClientQuest::clearQuestObjectiveDialogue()
{
    GameSessionHarness h;
    QVERIFY(connectWithCp(h, 50));
    // A dialogue without lines but with a quest id, to show that an id alone counts as something
    // held.
    QVERIFY(h.deliver(u"quest.updated"_s, {{"dialogue", Json::array()}, {"quest_id", "q-1"}}));
    QCOMPARE(h.client->questDialogueCounter(), 1);

    // Still held by its ids: cleared, counted and notified.
    int changes = h.changeCount();
    h.client->clearQuestObjectiveDialogue();
    // Clearing moves the counter just as a new dialogue does: 1 for the delivery, 2 for the
    // clearing.
    QCOMPARE(h.client->questDialogueCounter(), 2);
    QCOMPARE(h.changeCount(), changes + 1);
    QVERIFY(h.client->questDialogueQuestId().isEmpty());

    // Nothing held: nothing at all.
    h.client->clearQuestObjectiveDialogue();
    QCOMPARE(h.client->questDialogueCounter(), 2);
    QCOMPARE(h.changeCount(), changes + 1);

    // Without notifying.
    QVERIFY(h.deliver(u"quest.updated"_s, {{"dialogue", {"はい"}}, {"sub_location_id", "sl-1"}}));
    // Read again, because the delivery just before may have notified as well.
    changes = h.changeCount();
    h.client->clearQuestObjectiveDialogue(false);
    QVERIFY(h.client->questDialogueLines().isEmpty());
    QVERIFY(h.client->questDialogueSubLocationId().isEmpty());
    // The delivery made it 3 and the clearing 4: leaving out the notification does not leave out
    // the count.
    QCOMPARE(h.client->questDialogueCounter(), 4);
    QCOMPARE(h.changeCount(), changes);
}

void tst_GameClientQuest::commands_data()
{
    QTest::addColumn<QuestCommand>("command");
    QTest::addColumn<qint64>("cp");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("payload");  // "" when nothing is sent

    QuestDefinitionModel quest;
    quest.id = u"q-7"_s;
    const QuestCommand talk = [](GameClient &c) { c.talkToQuestNpc(); };
    // The quest is captured by value, because the commands run after this function has returned.
    const QuestCommand accept = [quest](GameClient &c) { c.acceptQuest(quest); };
    const QuestCommand decline = [quest](GameClient &c) { c.declineQuest(quest); };
    const QuestCommand complete = [quest](GameClient &c) { c.completeQuest(quest); };
    // An empty title is a valid choice and is sent as an empty id, not dropped.
    const QuestCommand noTitle = [](GameClient &c) { c.selectTitle(QString()); };
    const QString questPayload = uR"({"quest_id":"q-7"})"_s;

    QTest::newRow("talk") << talk << 50LL << u"quest.talk"_s << u"{}"_s;
    QTest::newRow("accept") << accept << 50LL << u"quest.accept"_s << questPayload;
    QTest::newRow("complete") << complete << 50LL << u"quest.complete"_s << questPayload;
    QTest::newRow("decline") << decline << 50LL << u"quest.decline"_s << questPayload;
    // Without CP the player can still decline and choose a title, not act.
    QTest::newRow("talk, no CP") << talk << 0LL << u"quest.talk"_s << QString();
    QTest::newRow("accept, no CP") << accept << 0LL << u"quest.accept"_s << QString();
    QTest::newRow("complete, no CP") << complete << 0LL << u"quest.complete"_s << QString();
    QTest::newRow("decline, no CP") << decline << 0LL << u"quest.decline"_s << questPayload;
    QTest::newRow("no title, no CP")
        << noTitle << 0LL << u"quest.select_title"_s << uR"({"title_id":""})"_s;
}

void tst_GameClientQuest::commands()
{
    QFETCH(QuestCommand, command);
    QFETCH(qint64, cp);
    QFETCH(QString, type);
    QFETCH(QString, payload);

    GameSessionHarness h;
    QVERIFY(connectWithCp(h, cp));
    const int changes = h.changeCount();
    command(*h.client);
    // Sending or dropping a command notifies nobody; a change comes only with the server's events.
    QCOMPARE(h.changeCount(), changes);
    if (payload.isEmpty()) {
        // The fence makes this certain: a command that had been sent would have arrived before it.
        QCOMPARE(h.commandsBeforeFence(), QStringList());
        return;
    }
    const auto sent = h.server.takeCommand(type);
    QVERIFY(sent);
    // Compared as text, so an additional field in the payload would fail the test too.
    QCOMPARE(QString::fromStdString(sent->dump()), payload);

    // Dropped while a location change is pending.
    if (cp == 0)
        return;
    // Once room.join has arrived the change is under way, and it stays pending until
    // location.state answers it. The command is repeated in between.
    h.client->selectLocation(GameSessionHarness::location(u"field"_s));
    QVERIFY(h.server.takeCommand(u"room.join"_s));
    command(*h.client);
    QVERIFY(h.deliver(u"location.state"_s,
                      {{"location", GameSessionHarness::locationJson(u"field"_s)}}));
    // Checked only after the change is complete, so the command was neither sent meanwhile nor
    // kept and sent later.
    QCOMPARE(h.commandsBeforeFence(), QStringList());
}

// These tests use no windows, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(tst_GameClientQuest)
#include "tst_game_client_quest.moc"
