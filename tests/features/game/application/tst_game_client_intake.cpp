// The game session's event intake: frames that cannot be read or applied, one notification
// per event, the server's error events and the message state with its severity rules.

#include "features/game/application/game_client.h"

#include "features/game/application/game_api_client.h"
#include "support/fed_game_client.h"
#include "support/game_session_harness.h"
#include "support/wait_until.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Shown for any frame or event the client fails to read, whatever the cause; the details do not
// reach the player.
const QString kUnreadable = u"イベントを読み込めませんでした"_s;

}  // namespace

// Each test makes its own client. Tests of one event's effect feed a FedClient, whose changes
// record the notifications; those that need a connection, commands or REST answers use a
// GameSessionHarness. Most checks rest on lastError, messageSeverity and messageCounter, which
// change together whenever a message is set or cleared.
class tst_GameClientIntake : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void unreadableFrame_data();
    void unreadableFrame();
    void binaryFrames();
    void failureKeepsWhatTheHandlerApplied();
    void everyEventNotifiesOnce();
    void errorEvent_data();
    void errorEvent();
    void messageSeverity_data();
    void messageSeverity();
    void failuresAreErrors_data();
    void failuresAreErrors();
    void messageCounterCountsEverySetting();
};

// The rows go from the outside in: text that is no JSON, JSON that is no object, a faulty envelope
// field, then a payload that its handler cannot read.
void tst_GameClientIntake::unreadableFrame_data()
{
    QTest::addColumn<QByteArray>("frame");

    QTest::newRow("not JSON") << QByteArray("{\"type\":");
    QTest::newRow("a list") << QByteArray(R"([{"type":"chest.started"}])");
    QTest::newRow("a text") << QByteArray(R"("chest.started")");
    // The envelope rows are written by hand with a single fault each, here the missing type, so
    // that no other field can be the cause.
    QTest::newRow("no type") << QByteArray(
        R"({"event_id":"e","occurred_at":"2025-01-02T03:04:05Z"})");
    QTest::newRow("event id a number") << QByteArray(
        R"({"type":"chest.started","event_id":7,"occurred_at":"2025-01-02T03:04:05Z"})");
    QTest::newRow("time not a date")
        << QByteArray(R"({"type":"chest.started","event_id":"e","occurred_at":"soon"})");
    QTest::newRow("payload a text") << QByteArray(
        R"({"type":"chest.started","event_id":"e","occurred_at":"2025-01-02T03:04:05Z","payload":"x"})");
    // The envelope is in order here; the location record lacks fields that it must have.
    QTest::newRow("unreadable record")
        << eventFrame(u"location.state"_s, {{"location", {{"id", "x"}}}});
    // An unreadable error event does not fall back to the default server error text, as one
    // without a message does.
    QTest::newRow("error message a number") << eventFrame(u"error"_s, {{"message", 5}});
}

void tst_GameClientIntake::unreadableFrame()
{
    QFETCH(QByteArray, frame);

    FedClient fed;
    fed.feedFrame(frame);
    // A failure notifies once, just as an event that succeeds.
    QCOMPARE(fed.changes.count(), 1);
    QCOMPARE(textOrNone(fed.client.lastError()), kUnreadable);
    QCOMPARE(fed.client.messageSeverity(), GameMessageSeverity::error);
    QCOMPARE(fed.client.messageCounter(), 1);
}

void tst_GameClientIntake::binaryFrames()
{
    GameSessionHarness h;
    QVERIFY(h.setUp());
    QVERIFY(h.connect());

    // A binary frame is read as UTF-8 text.
    QVERIFY(
        h.server.sendBinary(eventFrame(u"chest.cancelled"_s, {{"message", "宝箱が消えました"}})));
    // sendBinary does not wait for the client as deliver does, so the check is repeated until the
    // event has been handled.
    QTRY_COMPARE(textOrNone(h.client->lastError()), u"宝箱が消えました"_s);
    // Bytes that are not UTF-8 are an unreadable event; the connection stays.
    QByteArray broken = eventFrame(u"chest.cancelled"_s, {{"message", "AB"}});
    // The bytes are put in after the frame is built, because the JSON library refuses to write
    // text that is not UTF-8. 0xC3 opens a two-byte character, but 0x28 cannot continue one.
    broken.replace("AB", "\xC3\x28");
    QVERIFY(h.server.sendBinary(broken));
    QTRY_COMPARE(textOrNone(h.client->lastError()), kUnreadable);
    QCOMPARE(h.client->connectionStatus(), ConnectionStatus::connected);
    QCOMPARE(h.server.openConnectionCount(), 1);
}

// A handler that fails halfway is not rolled back: what it did before the bad field stays, what
// comes after is never reached.
void tst_GameClientIntake::failureKeepsWhatTheHandlerApplied()
{
    GameSessionHarness h;
    QVERIFY(h.setUp());
    QVERIFY(h.connect());

    // The quest sync of "refresh_state" goes out before the wrongly typed id fails the event.
    const int before = h.changeCount();
    QVERIFY(h.deliver(u"quest.updated"_s, {{"refresh_state", true},
                                           {"message", "依頼を更新しました"},
                                           {"dialogue", {"a"}},
                                           {"quest_id", 3}}));
    // The sync and the failure share one notification, and the failure text replaces the event's
    // own message.
    QCOMPARE(h.changeCount(), before + 1);
    QCOMPARE(textOrNone(h.client->lastError()), kUnreadable);
    // The dialogue is valid in itself but is not applied, since the event fails on quest_id.
    QVERIFY(h.client->questDialogueLines().isEmpty());
    QVERIFY(h.server.takeCommand(u"quest.sync"_s));
}

void tst_GameClientIntake::everyEventNotifiesOnce()
{
    FedClient fed;
    // A type that the client does not know, an event that changes nothing, and the same
    // event id twice: each is dispatched and notifies once.
    fed.feedFrame(eventFrame(u"weather.changed"_s, {{"weather", "rain"}}));
    // The event belongs to another location, so it changes nothing here.
    fed.feedFrame(eventFrame(u"presence.updated"_s, {}, locationScope(u"elsewhere"_s)));
    // Built once and sent twice, so both frames carry the same event id.
    const Json cancelled = eventEnvelope(u"chest.cancelled"_s, {{"message", "一"}});
    fed.feedFrame(QByteArray::fromStdString(cancelled.dump()));
    fed.feedFrame(QByteArray::fromStdString(cancelled.dump()));
    QCOMPARE(fed.changes.count(), 4);
    // Both copies of the cancelled chest set the message; the client does not drop a repeated id.
    // The other two events set none.
    QCOMPARE(fed.client.messageCounter(), 2);
}

void tst_GameClientIntake::errorEvent_data()
{
    QTest::addColumn<QString>("before");  // what is under way: "", "collection", "chest"
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QString>("lastError");
    QTest::addColumn<QString>("chestResult");

    QTest::newRow("nothing under way")
        << QString() << QByteArray(R"({"code":"bad_target","message":"対象が見つかりません"})")
        << u"対象が見つかりません"_s << u"<none>"_s;
    QTest::newRow("no message") << QString() << QByteArray("{}")
                                << u"サーバーエラーが発生しました"_s << u"<none>"_s;
    // A depleted spot ends a collection quietly. The same code without a collection under way is
    // shown like any other error, as the row "depleted, not collecting" proves.
    QTest::newRow("collection depleted")
        << u"collection"_s
        << QByteArray(R"({"code":"collection_depleted","message":"資源が枯れました"})")
        << u"<none>"_s << u"<none>"_s;
    QTest::newRow("other collection failure")
        << u"collection"_s << QByteArray(R"({"code":"tool_broken","message":"道具が壊れています"})")
        << u"道具が壊れています"_s << u"<none>"_s;
    QTest::newRow("depleted, not collecting")
        << QString() << QByteArray(R"({"code":"collection_depleted","message":"資源が枯れました"})")
        << u"資源が枯れました"_s << u"<none>"_s;
    // A failed chest shows its text in both places, unlike a craft, whose error stays out of
    // lastError.
    QTest::newRow("chest opening") << u"chest"_s << QByteArray(R"({"message":"鍵が合いません"})")
                                   << u"鍵が合いません"_s << u"鍵が合いません"_s;
}

void tst_GameClientIntake::errorEvent()
{
    QFETCH(QString, before);
    QFETCH(QByteArray, payload);
    QFETCH(QString, lastError);
    QFETCH(QString, chestResult);

    GameSessionHarness h;
    QVERIFY(h.setUp());
    QVERIFY(h.connect());
    // A pending room change ends with the error too.
    h.client->selectLocation(GameSessionHarness::location(u"field"_s));
    QVERIFY(h.client->roomChangePending());
    QVERIFY(h.server.takeCommand(u"room.join"_s));
    // Starts the activity by the server's event while the room change is still pending, so the
    // error has two things to end.
    if (before == u"collection")
        QVERIFY(h.deliver(u"collection.started"_s));
    else if (before == u"chest")
        QVERIFY(h.deliver(u"chest.started"_s));

    // Taken after the setup, because the started events can set the message state too.
    const qint64 counter = h.client->messageCounter();
    QVERIFY(h.deliver(u"error"_s, jsonOf(payload)));
    QCOMPARE(textOrNone(h.client->lastError()), lastError);
    QCOMPARE(textOrNone(h.client->chestResult()), chestResult);
    // Rises by 1 even for the depleted collection, where no text is left: clearing the message
    // counts as setting it.
    QCOMPARE(h.client->messageCounter(), counter + 1);
    QVERIFY(!h.client->collecting());
    QVERIFY(!h.client->chestOpening());
    // A collection that fails leaves no result, whatever the error's code.
    QVERIFY(!h.client->collectionResult());
    QVERIFY(!h.client->roomChangePending());
    // An ordinary error code ends what is under way but not the session.
    QVERIFY(!h.client->hasSessionEnded());
}

// The first eight rows are texts whose wording marks an error. Text without such wording, the
// empty one included, counts as a success.
void tst_GameClientIntake::messageSeverity_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<GameMessageSeverity>("severity");

    QTest::newRow("shortage") << u"出品価格またはシルバーが不足しています"_s
                              << GameMessageSeverity::error;
    QTest::newRow("refusal") << u"この能力は非戦闘中の回復には使えません"_s
                             << GameMessageSeverity::error;
    QTest::newRow("request") << u"対応する収集道具を装備してください"_s
                             << GameMessageSeverity::error;
    QTest::newRow("already") << u"すでに収集中です"_s << GameMessageSeverity::error;
    QTest::newRow("depleted") << u"収集地点の資源が枯れています"_s << GameMessageSeverity::error;
    QTest::newRow("full") << u"CPが満タンです"_s << GameMessageSeverity::error;
    QTest::newRow("disconnected") << u"サーバーとの通信が切断されました"_s
                                  << GameMessageSeverity::error;
    QTest::newRow("failure") << u"クラフトに失敗しました"_s << GameMessageSeverity::error;
    QTest::newRow("purchase") << u"商品を購入しました"_s << GameMessageSeverity::success;
    QTest::newRow("level up") << u"レベルが上がりました。能力値ポイントを3点獲得しました"_s
                              << GameMessageSeverity::success;
    // An empty message is still set: lastError holds an empty text, not nothing.
    QTest::newRow("empty text") << QString() << GameMessageSeverity::success;
}

void tst_GameClientIntake::messageSeverity()
{
    QFETCH(QString, text);
    QFETCH(GameMessageSeverity, severity);

    // The message of an event that succeeded is judged by its words.
    FedClient fed;
    // trade.cancelled passes the server's text on unchanged, so the wording alone decides the
    // severity.
    fed.feed(u"trade.cancelled"_s, {{"message", toJsonText(text)}});
    QCOMPARE(fed.changes.count(), 1);
    QCOMPARE(textOrNone(fed.client.lastError()), text);
    QCOMPARE(fed.client.messageSeverity(), severity);
}

// These failures must be errors by the road they take, since judging them by their words would
// give success.
void tst_GameClientIntake::failuresAreErrors_data()
{
    QTest::addColumn<QString>("road");
    QTest::addColumn<QString>("text");

    // None of these texts holds a word that marks an error.
    QTest::newRow("start refused with 401") << u"start"_s << u"ログインの有効期限が切れました"_s;
    // The client makes this text itself, so the row must match its wording exactly. The same holds
    // for the refusal of too many chat partners.
    QTest::newRow("inquiry list timed out")
        << u"inquiries"_s << u"サーバーの応答がタイムアウトしました"_s;
    QTest::newRow("server error event") << u"error"_s << u"取引は終了しています"_s;
    QTest::newRow("server ends the session") << u"ended"_s << u"ほかの端末でログインされました"_s;
    QTest::newRow("local refusal") << u"refusal"_s << u"個別チャットの参加者が多すぎます"_s;
    QTest::newRow("screen's own failure") << u"screen"_s << u"送信を中止しました"_s;
}

void tst_GameClientIntake::failuresAreErrors()
{
    QFETCH(QString, road);
    QFETCH(QString, text);

    GameSessionHarness h;
    QVERIFY(h.setUp());
    // Taken before any road is entered, so connecting may add to it.
    const qint64 counter = h.client->messageCounter();
    if (road == u"start") {
        // The 401 answers the first step of start, and the message in its body is what the player
        // must see.
        h.rest.script("GET", "/api/v1/locations",
                      ScriptedAnswer::json(401, QByteArray::fromStdString(
                                                    Json{{"message", toJsonText(text)}}.dump())));
        bool done = false;
        h.client->start([&] { done = true; });
        QTRY_VERIFY(done);
    } else if (road == u"inquiries") {
        QVERIFY(h.connect());
        h.rest.script("GET", "/api/v1/contact-inquiries", ScriptedAnswer::noAnswer());
        const qsizetype requests = h.rest.requests().size();
        h.client->loadContactInquiries();
        // Time may move only once the request has reached the server, or the time-out would not
        // strike a request under way.
        QVERIFY(waitUntil([&] { return h.rest.requests().size() == requests + 1; }));
        h.timers.advance(GameApiClient::kRequestTimeout);
        QVERIFY(waitUntil([&] { return textOrNone(h.client->lastError()) == text; }));
    } else if (road == u"error") {
        QVERIFY(h.connect());
        QVERIFY(h.deliver(u"error"_s, {{"code", "trade_closed"}, {"message", toJsonText(text)}}));
    } else if (road == u"ended") {
        QVERIFY(h.connect());
        // This code ends the session, yet the server's text must still arrive as an error.
        QVERIFY(h.deliver(u"error"_s,
                          {{"code", "session_idle_timeout"}, {"message", toJsonText(text)}}));
    } else if (road == u"refusal") {
        QList<MemberModel> crowd;
        // Running up to and including the limit makes one partner too many. With a limit of 3 the
        // crowd would be p-x0 to p-x3, four members.
        for (int i = 0; i <= int(GameClient::kMaxDirectChatPartners); ++i)
            crowd.append(MemberModel{.playerId = u"p-x%1"_s.arg(i)});
        h.client->startDirectChat(crowd);
    } else {
        h.client->showError(text);
    }
    // Asks only for a rise, not for an exact number, because the roads differ in what runs before
    // the failure.
    QVERIFY(h.client->messageCounter() > counter);
    QCOMPARE(textOrNone(h.client->lastError()), text);
    QCOMPARE(h.client->messageSeverity(), GameMessageSeverity::error);
}

void tst_GameClientIntake::messageCounterCountsEverySetting()
{
    FedClient fed;
    fed.client.showError(u"商品を購入しました"_s);
    fed.client.showError(u"商品を購入しました"_s);
    // The same text twice counts twice, so a repeated message can be noticed although the text did
    // not change.
    QCOMPARE(fed.client.messageCounter(), 2);
    // Clearing is a setting too, with the severity error.
    fed.feedFrame(eventFrame(u"chest.started"_s));
    QVERIFY(!fed.client.lastError());
    QCOMPARE(fed.client.messageSeverity(), GameMessageSeverity::error);
    QCOMPARE(fed.client.messageCounter(), 3);
}

// A QCoreApplication is enough here: its event loop drives the connection and the REST calls, and
// nothing is drawn.
QTEST_GUILESS_MAIN(tst_GameClientIntake)
#include "tst_game_client_intake.moc"
