// The game session's connection life cycle: start, authentication, session.connected, the
// back-off and its resets, the connection time-out, the server's end of the session, the
// background, disposal and the client's lifetime.

#include "features/game/application/game_client.h"

#include "support/game_client_probe.h"
#include "support/game_session_harness.h"
#include "support/wait_until.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString kDisconnected = u"サーバーとの通信が切断されました"_s;

// Waits until the client has seen its socket fail (again): the last message is the
// disconnection text and the counter moved past `counter`.
bool waitForFailure(const GameClient &client, qint64 counter)
{
    // Both conditions are needed. The text alone would match an earlier failure that is still
    // shown, and the counter alone also moves when a new attempt clears the message. Callers must
    // therefore read the counter before they cause the failure.
    return waitUntil(
        [&] { return client.messageCounter() > counter && client.lastError() == kDisconnected; });
}

// Builds the character as the server sends it. Only id and name vary; the location is one of those
// in the harness's list.
Json characterJson(const QString &id, const QString &name)
{
    return {{"id", id.toStdString()},  {"player_id", "p-1"}, {"name", name.toStdString()},
            {"location_id", "harbor"}, {"cp", 40},           {"max_cp", 100}};
}

}  // namespace

// Each test builds its own harness, so no state passes from one to the next. Two kinds of waiting
// are mixed: the client's timers move only through h.timers.advance(), while socket and REST
// traffic is real asynchronous work that has to be awaited. A slot ending in _data supplies the
// rows for the test of the same name.
class tst_GameClientConnection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startFailure_data();
    void startFailure();
    void startAuthenticatesWithTheRealVersion();
    void startPicksTheCharacterAndLocation_data();
    void startPicksTheCharacterAndLocation();
    void startRunsOnce();
    void sessionConnected();
    void sessionConnectedReconcilesTheRoom_data();
    void sessionConnectedReconcilesTheRoom();
    void reconnectsAfterTheServerDrops();
    void backoffSequenceAndResets();
    void connectionTimeout();
    void serverEndsTheSession_data();
    void serverEndsTheSession();
    void background();
    void backgroundDefersTheLocationRefresh();
    void oversizedMessageDropsTheConnection();
    void staleFramesAreIgnored();
    void disposeStopsEverything_data();
    void disposeStopsEverything();
    void listenerMayDeleteTheClient_data();
    void listenerMayDeleteTheClient();
};

// --- Start ---------------------------------------------------------------------------------

void tst_GameClientConnection::startFailure_data()
{
    QTest::addColumn<bool>("withSession");
    QTest::addColumn<bool>("withCharacter");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("message");

    // A valid list, used where the answer must not be the cause of the failure.
    const QByteArray locations =
        QByteArray::fromStdString(GameSessionHarness::locationsJson().dump());
    QTest::newRow("no session") << false << true << 200 << locations
                                << u"アカウント登録またはログインが必要です"_s;
    QTest::newRow("no character") << true << false << 200 << locations
                                  << u"キャラクターが作成されていません"_s;
    // The answer is well formed but empty, which has its own message, unlike an answer that cannot
    // be parsed.
    QTest::newRow("no location") << true << true << 200 << QByteArray(R"({"locations":[]})")
                                 << u"利用可能なLocationがありません"_s;
    // The text in the server's refusal is shown as it is, in place of a text of the client's own.
    QTest::newRow("server refusal")
        << true << true << 503 << QByteArray(R"({"message":"メンテナンス中です"})")
        << u"メンテナンス中です"_s;
    QTest::newRow("not JSON") << true << true << 200 << QByteArray("<html>")
                              << u"サーバー応答を読み取れませんでした"_s;
    // This body parses as JSON, but its entry holds nothing except an id. It ends in the general
    // connection message, not in the one for unreadable answers.
    QTest::newRow("unreadable location")
        << true << true << 200 << QByteArray(R"({"locations":[{"id":"x"}]})")
        << u"サーバーへ接続できませんでした"_s;
}

void tst_GameClientConnection::startFailure()
{
    QFETCH(bool, withSession);
    QFETCH(bool, withCharacter);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, message);

    GameSessionHarness h;
    GameClient::Options options;
    AccountSession session = GameSessionHarness::session();
    // The session carries characters in two places, the selected one and the list. Both are
    // emptied so that none is left to start with.
    if (!withCharacter) {
        session.character.reset();
        session.characters.clear();
    }
    options.initialSession = session;
    QVERIFY(h.setUp(options));
    if (!withSession) {
        // setUp supplies a session when none is given: build the client again without one.
        h.client =
            std::make_unique<GameClient>([] {}, GameClient::Options{.websocketUri = h.server.url(),
                                                                    .network = h.network.get(),
                                                                    .timers = &h.timers});
        // The spy made in setUp watched the client that was just replaced. Without a new one the
        // change count below would not see this client.
        h.changes = std::make_unique<QSignalSpy>(h.client.get(), &GameClient::changed);
    }
    // The answer has to be scripted before start(), which sends the request.
    h.rest.script("GET", "/api/v1/locations", ScriptedAnswer::json(status, body));

    bool done = false;
    h.client->start([&] { done = true; });
    // The start callback runs on failure too, so it signals that the start is over, not that it
    // succeeded.
    QTRY_VERIFY(done);
    QCOMPARE(h.client->connectionStatus(), ConnectionStatus::disconnected);
    QCOMPARE(textOrNone(h.client->lastError()), message);
    // A failed start still counts as started. That is why the second start() below changes nothing
    // and the count stays at 2.
    QVERIFY(h.client->isStarted());
    // All these failures come before the socket is opened, so the server never sees a connection.
    QCOMPARE(h.server.connectionCount(), 0);
    // Connecting, then the failure.
    QCOMPARE(h.changeCount(), 2);

    h.client->start();
    QCOMPARE(h.changeCount(), 2);
}

void tst_GameClientConnection::startAuthenticatesWithTheRealVersion()
{
    GameSessionHarness h;
    QVERIFY(h.setUp({.clientVersion = u"3.1.4"_s}));
    bool done = false;
    h.client->start([&] { done = true; });
    // start() switches to connecting before it returns, without waiting for the location request.
    QCOMPARE(h.client->connectionStatus(), ConnectionStatus::connecting);

    const auto authenticate = h.server.takeCommand(u"session.authenticate"_s);
    QVERIFY(authenticate);
    // The serialized text is compared, so the order of the keys and the absence of further keys
    // are checked as well.
    QCOMPARE(QString::fromStdString(authenticate->dump()),
             uR"({"token":"token-1","client_version":"3.1.4"})"_s);
    QVERIFY(done);
    // The session's REST calls announce the same version.
    QCOMPARE(h.rest.requests().size(), 1);
    QCOMPARE(h.rest.requests().first().header("X-Client-Version"), QByteArray("3.1.4"));
    // Sending the authentication does not make the client connected; that takes the server's
    // session.connected.
    QCOMPARE(h.client->connectionStatus(), ConnectionStatus::connecting);
}

void tst_GameClientConnection::startPicksTheCharacterAndLocation_data()
{
    QTest::addColumn<QString>("characterLocation");
    QTest::addColumn<QString>("expectedLocation");

    QTest::newRow("known location") << u"field"_s << u"field"_s;
    // An id missing from the fetched list leaves the client without a location. It does not fall
    // back to the first entry, and the start still succeeds.
    QTest::newRow("unknown location") << u"nowhere"_s << QString();
    QTest::newRow("no location") << QString() << QString();
}

void tst_GameClientConnection::startPicksTheCharacterAndLocation()
{
    QFETCH(QString, characterLocation);
    QFETCH(QString, expectedLocation);

    // The id differs from that of the session's own character, so the check below can tell which
    // of the two was used.
    const CharacterModel character{.id = u"c-2"_s,
                                   .playerId = u"p-1"_s,
                                   .name = u"ソラ"_s,
                                   .cp = 5,
                                   .maxCp = 10,
                                   .locationId = characterLocation};
    GameSessionHarness h;
    QVERIFY(h.setUp({.initialCharacter = character}));
    QVERIFY(h.startAndAuthenticate());

    // The given character, not the session's selected one.
    QCOMPARE(h.client->character()->id, u"c-2"_s);
    QCOMPARE(h.client->session()->token, u"token-1"_s);
    QCOMPARE(h.client->locations().size(), 3);
    // A client without a location is mapped to an empty string, so one column can express both
    // outcomes.
    QCOMPARE(h.client->location() ? h.client->location()->id : QString(), expectedLocation);
}

void tst_GameClientConnection::startRunsOnce()
{
    GameSessionHarness h;
    QVERIFY(h.setUp());
    // A start in the background calls its callback but leaves the client unstarted and emits no
    // change. A later start in the foreground can therefore still do the work.
    h.client->setAppBackgrounded(true);
    bool done = false;
    h.client->start([&] { done = true; });
    QTRY_VERIFY(done);
    QVERIFY(!h.client->isStarted());
    QCOMPARE(h.changeCount(), 0);

    h.client->setAppBackgrounded(false);
    QVERIFY(h.startAndAuthenticate());
    done = false;
    // The client is already started, so this call only completes its callback. The totals below
    // cover all three calls to start(): one request and one connection, both from the second.
    h.client->start([&] { done = true; });
    QTRY_VERIFY(done);
    QCOMPARE(h.rest.requests().size(), 1);
    QCOMPARE(h.server.connectionCount(), 1);
}

// --- session.connected ---------------------------------------------------------------------

void tst_GameClientConnection::sessionConnected()
{
    GameSessionHarness h;
    QVERIFY(h.setUp());
    QVERIFY(h.startAndAuthenticate());
    QVERIFY(
        h.deliver(u"session.connected"_s, {{"allow_test_gold", true},
                                           {"current_room", {{"location_id", "harbor"}}},
                                           {"character", characterJson(u"c-1"_s, u"ミナミ"_s)}}));

    QCOMPARE(h.client->connectionStatus(), ConnectionStatus::connected);
    // The character in the event replaces the client's own and the copy inside the session, and
    // its name becomes the session's display name. The three must stay in step.
    QCOMPARE(h.client->character()->name, u"ミナミ"_s);
    QCOMPARE(h.client->session()->character->name, u"ミナミ"_s);
    QCOMPARE(h.client->session()->displayName, u"ミナミ"_s);
    // The three syncs follow session.connected in this order. QTRY is needed because the commands
    // reach the server asynchronously.
    QTRY_COMPARE(h.server.commandTypes(), QStringList({u"session.authenticate"_s, u"social.sync"_s,
                                                       u"quest.sync"_s, u"craft.sync"_s}));
    // The locations are fetched again.
    QTRY_COMPARE(h.rest.requests().size(), 2);

    // The connection time-out no longer runs.
    h.timers.advance(GameClient::kConnectionTimeout);
    QCOMPARE(h.sessionEndedCalls, 0);
    QCOMPARE(h.timers.pendingCount(), 0);
}

void tst_GameClientConnection::sessionConnectedReconcilesTheRoom_data()
{
    QTest::addColumn<QString>("locationId");
    QTest::addColumn<QString>("subLocationId");
    QTest::addColumn<bool>("keepsSubLocation");
    QTest::addColumn<bool>("keepsLocationMembers");

    // Each row names the room the server reports, while the client starts from harbor with
    // sl-wolf. The sub-location survives only if both ids match; the location's members survive if
    // the location id alone matches, as with harbor and sl-other.
    QTest::newRow("same room") << u"harbor"_s << u"sl-wolf"_s << true << true;
    QTest::newRow("other sub-location") << u"harbor"_s << u"sl-other"_s << false << true;
    QTest::newRow("location only") << u"harbor"_s << QString() << false << true;
    QTest::newRow("other location") << u"field"_s << QString() << false << false;
}

void tst_GameClientConnection::sessionConnectedReconcilesTheRoom()
{
    QFETCH(QString, locationId);
    QFETCH(QString, subLocationId);
    QFETCH(bool, keepsSubLocation);
    QFETCH(bool, keepsLocationMembers);

    GameSessionHarness h;
    QVERIFY(h.setUp());
    QVERIFY(h.connect());
    // The same single member goes into the location and the sub-location, so each size checked
    // below is 1 if the list was kept and 0 if it was cleared.
    const Json members = {{{"player_id", "p-2"}, {"display_name", "ソラ"}}};
    QVERIFY(h.deliver(
        u"location.state"_s,
        {{"location", GameSessionHarness::locationJson(u"harbor"_s)}, {"members", members}}));
    QVERIFY(h.deliver(u"sublocation.state"_s,
                      {{"sub_location", GameSessionHarness::subLocationJson(u"sl-wolf"_s)},
                       {"members", members}}));
    QVERIFY(h.client->subLocation());
    QVERIFY(h.deliver(u"chest.cancelled"_s));

    // A second session.connected on the same socket is enough to trigger the comparison. A row
    // without a sub-location sends an empty id instead of leaving the key out.
    QVERIFY(
        h.deliver(u"session.connected"_s, {{"current_room",
                                            {{"location_id", locationId.toStdString()},
                                             {"sub_location_id", subLocationId.toStdString()}}}}));
    QCOMPARE(h.client->subLocation().has_value(), keepsSubLocation);
    QCOMPARE(h.client->subLocationMembers().size(), keepsSubLocation ? 1 : 0);
    QCOMPARE(h.client->locationMembers().size(), keepsLocationMembers ? 1 : 0);
    // The location itself waits for the location.state that follows.
    QCOMPARE(h.client->location()->id, u"harbor"_s);
}

// --- Reconnection --------------------------------------------------------------------------

void tst_GameClientConnection::reconnectsAfterTheServerDrops()
{
    GameSessionHarness h;
    QVERIFY(h.setUp());
    QVERIFY(h.connect());

    // Read before the drop; a value read afterwards could already include the failure, and the
    // wait would never end.
    const qint64 counter = h.client->messageCounter();
    h.server.dropConnections();
    QVERIFY(waitForFailure(*h.client, counter));
    QCOMPARE(h.client->connectionStatus(), ConnectionStatus::reconnecting);
    QCOMPARE(h.client->messageSeverity(), GameMessageSeverity::error);

    // The first back-off is 1 s. The new attempt clears the error at once, before the socket has
    // opened.
    h.timers.advance(1s);
    QVERIFY(!h.client->lastError());
    // The number is the total of connections so far, not of those open, so 2 means one
    // reconnection.
    QVERIFY(h.server.waitForConnections(2));
    const auto authenticate = h.server.takeCommand(u"session.authenticate"_s);
    QVERIFY(authenticate);
    // The authentication must arrive on the second connection; a command left over from the first
    // would not prove a new login.
    QCOMPARE(h.server.commands().last().connection, 2);

    QVERIFY(h.deliver(u"session.connected"_s, {{"current_room", {{"location_id", "harbor"}}}}));
    QCOMPARE(h.client->connectionStatus(), ConnectionStatus::connected);
    // craft.sync is the last of the three syncs, so its arrival shows that a reconnection
    // synchronizes again like a first connection.
    QVERIFY(h.server.takeCommand(u"craft.sync"_s));
}

void tst_GameClientConnection::backoffSequenceAndResets()
{
    GameSessionHarness h;
    QVERIFY(h.setUp());
    QVERIFY(h.connect());
    // Refusing starts before the drop, so that the first reconnection attempt already fails.
    QVERIFY(h.server.setRefusing(true));
    qint64 counter = h.client->messageCounter();
    h.server.dropConnections();
    QVERIFY(waitForFailure(*h.client, counter));

    // Each failed attempt sets the message once more; the waits double up to 8 s.
    const auto stepThrough = [&](std::chrono::milliseconds wait) {
        counter = h.client->messageCounter();
        h.timers.advance(wait - 1ms);
        if (h.client->messageCounter() != counter)
            return false;  // attempted too early
        h.timers.advance(1ms);
        if (h.client->messageCounter() != counter + 1 || h.client->lastError())
            return false;  // no attempt, or more than one
        return waitForFailure(*h.client, counter + 1) && h.client->messageCounter() == counter + 2;
    };
    for (const auto wait : {1s, 2s, 4s, 8s, 8s, 8s})
        QVERIFY2(stepThrough(wait), qPrintable(QString::number(wait.count())));

    // session.connected resets the wait.
    QVERIFY(h.server.setRefusing(false));
    // The wait had reached its upper limit, so the attempt that finally succeeds is due only after
    // another 8 s.
    h.timers.advance(8s);
    QVERIFY(h.server.takeCommand(u"session.authenticate"_s));
    QVERIFY(h.deliver(u"session.connected"_s, {{"current_room", {{"location_id", "harbor"}}}}));
    QVERIFY(h.server.setRefusing(true));
    counter = h.client->messageCounter();
    h.server.dropConnections();
    QVERIFY(waitForFailure(*h.client, counter));
    // Had the wait not been reset, the next attempt would come after 8 s and this step would fail.
    QVERIFY(stepThrough(1s));
    QVERIFY(stepThrough(2s));

    // So does the return to the foreground, which reconnects at once.
    h.client->setAppBackgrounded(true);
    counter = h.client->messageCounter();
    // A wait of 4 s was pending after the 2 s step. Going to the background cancels it together
    // with the connection time-out, so even the full time-out passes without an attempt or an end
    // of the session.
    h.timers.advance(GameClient::kConnectionTimeout);
    QCOMPARE(h.client->messageCounter(), counter);
    QCOMPARE(h.sessionEndedCalls, 0);
    h.client->setAppBackgrounded(false);
    // The attempt starts inside setAppBackgrounded(false): the counter has moved by one before any
    // event is processed.
    QCOMPARE(h.client->messageCounter(), counter + 1);
    QVERIFY(waitForFailure(*h.client, counter + 1));
    // The wait is 1 s again and not the 4 s that would have been next.
    QVERIFY(stepThrough(1s));
}

void tst_GameClientConnection::connectionTimeout()
{
    GameSessionHarness h;
    QVERIFY(h.setUp());
    QVERIFY(h.server.setRefusing(true));
    h.client->start();
    // A new client's counter is 0, so 0 serves as the starting value here.
    QVERIFY(waitForFailure(*h.client, 0));

    // The time-out runs from the first attempt across the reconnections.
    std::chrono::milliseconds elapsed{0};
    // Nine waits add up to 1 + 2 + 4 + 6 × 8 = 55 s. The time-out is due at 60 s, before the next
    // attempt at 63 s, so nothing else happens in the remaining 5 s.
    for (const auto wait : {1s, 2s, 4s, 8s, 8s, 8s, 8s, 8s, 8s}) {
        const qint64 counter = h.client->messageCounter();
        h.timers.advance(wait);
        elapsed += wait;
        // The attempt itself moves the counter by one when it clears the error, so the failure is
        // sought beyond counter + 1.
        QVERIFY(waitForFailure(*h.client, counter + 1));
    }
    QCOMPARE(elapsed, std::chrono::milliseconds(55s));
    h.timers.advance(5s - 1ms);
    QCOMPARE(h.sessionEndedCalls, 0);
    h.timers.advance(1ms);
    QCOMPARE(h.sessionEndedCalls, 1);

    // The client keeps trying until its owner disposes it, with a new time-out.
    const qint64 counter = h.client->messageCounter();
    // 5 s of the current 8 s wait are already used up, so this covers the attempt due 3 s from
    // now.
    h.timers.advance(8s);
    QVERIFY(waitForFailure(*h.client, counter + 1));
    // One more full time-out gives exactly one more call, which shows that the time-out is armed
    // again and does not fire repeatedly.
    h.timers.advance(GameClient::kConnectionTimeout);
    QCOMPARE(h.sessionEndedCalls, 2);
}

// --- End of the session --------------------------------------------------------------------

void tst_GameClientConnection::serverEndsTheSession_data()
{
    QTest::addColumn<bool>("connectedFirst");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<bool>("ends");
    QTest::addColumn<QString>("message");

    QTest::newRow("idle time-out")
        << true
        << QByteArray(R"({"code":"session_idle_timeout","message":"放置により切断しました"})")
        << true << u"放置により切断しました"_s;
    // Without a message from the server the client falls back to its general disconnection text.
    QTest::newRow("idle time-out, no message")
        << true << QByteArray(R"({"code":"session_idle_timeout"})") << true << kDisconnected;
    // The same code has two meanings: before session.connected it is a refused login and ends the
    // session, afterwards it is an ordinary error that is shown while the connection stays.
    QTest::newRow("invalid session before connected")
        << false << QByteArray(R"({"code":"invalid_session"})") << true << kDisconnected;
    QTest::newRow("invalid session while connected")
        << true << QByteArray(R"({"code":"invalid_session","message":"不正なセッションです"})")
        << false << u"不正なセッションです"_s;
}

void tst_GameClientConnection::serverEndsTheSession()
{
    QFETCH(bool, connectedFirst);
    QFETCH(QByteArray, payload);
    QFETCH(bool, ends);
    QFETCH(QString, message);

    GameSessionHarness h;
    QVERIFY(h.setUp());
    // startAndAuthenticate() stops before session.connected, whereas connect() goes on until the
    // client is connected.
    QVERIFY(connectedFirst ? h.connect() : h.startAndAuthenticate());
    const int before = h.changeCount();
    QVERIFY(h.deliver(u"error"_s, jsonOf(payload)));
    // One signal covers the message, the status and the removed session, so listeners do not see
    // them change one by one.
    QCOMPARE(h.changeCount(), before + 1);
    QCOMPARE(textOrNone(h.client->lastError()), message);
    QCOMPARE(h.client->hasSessionEnded(), ends);
    QCOMPARE(h.sessionEndedCalls, ends ? 1 : 0);
    if (!ends) {
        QCOMPARE(h.client->connectionStatus(), ConnectionStatus::connected);
        return;
    }
    QCOMPARE(h.client->connectionStatus(), ConnectionStatus::disconnected);
    QVERIFY(!h.client->session());
    // The client closes the socket itself; the server only sent the event.
    QVERIFY(h.server.waitForOpenConnections(0));
    // Final: no timer, no reconnection, not even from the foreground.
    QCOMPARE(h.timers.pendingCount(), 0);
    h.client->setAppBackgrounded(true);
    h.client->setAppBackgrounded(false);
    h.timers.advance(GameClient::kConnectionTimeout);
    QCOMPARE(h.server.connectionCount(), 1);
    QCOMPARE(h.sessionEndedCalls, 1);
}

// --- Background ----------------------------------------------------------------------------

void tst_GameClientConnection::background()
{
    GameSessionHarness h;
    QVERIFY(h.setUp());
    QVERIFY(h.connect());

    // Events still apply; nothing is sent.
    h.client->setAppBackgrounded(true);
    // This sync is dropped, not queued. The proof comes at the end of the test, where a quest.sync
    // sent from here would appear as an additional entry.
    h.client->syncQuests();
    QVERIFY(h.deliver(u"chest.cancelled"_s, {{"message", "宝箱が消えました"}}));
    QCOMPARE(textOrNone(h.client->lastError()), u"宝箱が消えました"_s);

    // A failure in the background arms no timer; the foreground reconnects at once.
    const qint64 counter = h.client->messageCounter();
    h.server.dropConnections();
    QVERIFY(waitForFailure(*h.client, counter));
    // Neither the back-off nor the connection time-out may run in the background, or the session
    // could end while the app is away.
    QCOMPARE(h.timers.pendingCount(), 0);
    h.client->setAppBackgrounded(false);
    QVERIFY(h.server.waitForConnections(2));
    QVERIFY(h.server.takeCommand(u"session.authenticate"_s));
    QVERIFY(h.deliver(u"session.connected"_s, {{"current_room", {{"location_id", "harbor"}}}}));
    QVERIFY(h.server.takeCommand(u"craft.sync"_s));
    // craft.sync was taken out above, so the other two syncs of the new connection are all that
    // may remain.
    QCOMPARE(h.commandsBeforeFence(), QStringList({u"social.sync"_s, u"quest.sync"_s}));
}

void tst_GameClientConnection::backgroundDefersTheLocationRefresh()
{
    GameSessionHarness h;
    QVERIFY(h.setUp());
    QVERIFY(h.startAndAuthenticate());
    // The switch falls between the authentication and session.connected, so everything that event
    // would normally send meets a client in the background.
    h.client->setAppBackgrounded(true);
    QVERIFY(h.deliver(u"session.connected"_s, {{"current_room", {{"location_id", "harbor"}}}}));
    // Only the request made by start(); the refresh is postponed.
    QCOMPARE(h.rest.requests().size(), 1);

    h.client->setAppBackgrounded(false);
    QTRY_COMPARE(h.rest.requests().size(), 2);
    // The socket is still open: no reconnection. The three syncs were dropped.
    QCOMPARE(h.server.connectionCount(), 1);
    // Deferred work differs by kind: the location refresh is made up for on return, the syncs are
    // not.
    QCOMPARE(h.commandsBeforeFence(), QStringList());
}

void tst_GameClientConnection::oversizedMessageDropsTheConnection()
{
    GameSessionHarness h;
    QVERIFY(h.setUp());
    QVERIFY(h.connect());
    const qint64 counter = h.client->messageCounter();
    // The message text alone is as long as the limit, so the JSON around it takes the whole frame
    // over.
    QByteArray huge =
        eventFrame(u"chest.cancelled"_s,
                   {{"message", std::string(GameClient::kMaxIncomingMessageBytes, 'x')}});
    QVERIFY(h.server.sendText(huge));
    QVERIFY(waitForFailure(*h.client, counter));
    // An oversized frame is treated like a lost connection, with the usual message and back-off,
    // and its content is not applied.
    QCOMPARE(h.client->connectionStatus(), ConnectionStatus::reconnecting);
    // The reconnection and a new connection time-out.
    QCOMPARE(h.timers.pendingCount(), 2);
}

void tst_GameClientConnection::staleFramesAreIgnored()
{
    // No server or session is needed, because the probe hands the frames straight to the client.
    GameClient client([] {});
    QSignalSpy changes(&client, &GameClient::changed);
    GameClientProbe::deliverStaleFrame(client,
                                       eventFrame(u"chest.cancelled"_s, {{"message", "古い"}}));
    QCOMPARE(changes.count(), 0);
    QCOMPARE(client.messageCounter(), 0);
    // The counter-check: the same kind of event is applied when it is not stale, so the first was
    // ignored for its staleness and not for its content.
    GameClientProbe::deliverFrame(client,
                                  eventFrame(u"chest.cancelled"_s, {{"message", "新しい"}}));
    QCOMPARE(changes.count(), 1);
    QCOMPARE(textOrNone(client.lastError()), u"新しい"_s);
}

// --- Disposal and lifetime -----------------------------------------------------------------

void tst_GameClientConnection::disposeStopsEverything_data()
{
    QTest::addColumn<QString>("when");
    QTest::newRow("while the locations load") << u"loading"_s;
    QTest::newRow("while the socket opens") << u"opening"_s;
    QTest::newRow("while connected") << u"connected"_s;
    QTest::newRow("while a reconnection waits") << u"reconnecting"_s;
}

void tst_GameClientConnection::disposeStopsEverything()
{
    QFETCH(QString, when);

    GameSessionHarness h;
    QVERIFY(h.setUp());
    bool done = false;
    if (when == u"loading") {
        // The request stays unanswered, which holds the start at the loading stage until
        // dispose().
        h.rest.script("GET", "/api/v1/locations", ScriptedAnswer::noAnswer());
        h.client->start([&] { done = true; });
        QTRY_COMPARE(h.rest.requests().size(), 1);
    } else if (when == u"opening") {
        // Authentication has been sent but session.connected has not come, so the socket is open
        // and the connection time-out is still running.
        QVERIFY(h.startAndAuthenticate());
    } else {
        QVERIFY(h.connect());
        if (when == u"reconnecting") {
            const qint64 counter = h.client->messageCounter();
            h.server.dropConnections();
            QVERIFY(waitForFailure(*h.client, counter));
        }
    }

    // Recorded before dispose(), so the comparisons below also show that disposal itself emits no
    // change and leaves the last message alone.
    const int changes = h.changeCount();
    const qint64 counter = h.client->messageCounter();
    const std::optional<QString> message = h.client->lastError();
    h.client->dispose();
    QVERIFY(h.server.waitForOpenConnections(0));
    // At this stage there is no socket to close; the pending request must be abandoned instead.
    if (when == u"loading")
        QTRY_VERIFY(h.rest.requests().first().abandoned);
    QTRY_COMPARE(h.timers.pendingCount(), 0);

    // Nothing that was under way runs any more.
    h.timers.advance(GameClient::kConnectionTimeout);
    QCoreApplication::processEvents();
    // After disposal each of these calls must do nothing. start() matters most in the loading
    // case, where the first start never finished.
    h.client->start();
    h.client->setAppBackgrounded(true);
    h.client->setAppBackgrounded(false);
    h.client->refreshLocations();
    h.client->showError(u"後から"_s);
    QCoreApplication::processEvents();
    // The callback of an interrupted start is dropped, not called late.
    QVERIFY(!done);
    QCOMPARE(h.changeCount(), changes);
    QCOMPARE(h.client->messageCounter(), counter);
    QCOMPARE(h.client->lastError() == message, true);
    QCOMPARE(h.sessionEndedCalls, 0);
    // Disposal while loading comes before the socket is opened. In the other cases the first
    // connection remains the only one, even for the waiting reconnection.
    QCOMPARE(h.server.connectionCount(), when == u"loading" ? 0 : 1);
}

void tst_GameClientConnection::listenerMayDeleteTheClient_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::newRow("event") << eventFrame(u"chest.cancelled"_s);
    QTest::newRow("end of the session")
        << eventFrame(u"error"_s, {{"code", "session_idle_timeout"}});
    // Valid JSON, but an array and not an event object. The client reports it through changed as
    // well, so this path must also survive deletion.
    QTest::newRow("unreadable frame") << QByteArray("[]");
}

void tst_GameClientConnection::listenerMayDeleteTheClient()
{
    QFETCH(QByteArray, frame);

    GameSessionHarness h;
    QVERIFY(h.setUp());
    QVERIFY(h.connect());
    // The listener destroys the client in the middle of its own signal. After emitting changed,
    // the client must therefore not touch its members without first checking that it still exists.
    QObject::connect(h.client.get(), &GameClient::changed, h.client.get(),
                     [&] { h.client.reset(); });
    QVERIFY(h.server.sendText(frame));
    QTRY_VERIFY(!h.client);
    QVERIFY(h.server.waitForOpenConnections(0));
    // In the row that ends the session, changed is emitted before the session-ended callback. The
    // client is gone by then, so the callback must not run.
    QCOMPARE(h.sessionEndedCalls, 0);
}

// Provides an event loop without a GUI, which the sockets and the QTRY macros need.
QTEST_GUILESS_MAIN(tst_GameClientConnection)
#include "tst_game_client_connection.moc"
