// The development server: the client's own REST client logs in with the demo account, the
// client's game session plays the scripted demo over the WebSocket protocol, malformed
// requests get the server's error shapes without harming the server, and the scenario steps
// that drop and refuse connections.

#include "dev_server.h"
#include "scenario.h"

#include "features/game/application/game_api_client.h"
#include "features/game/application/game_client.h"
#include "server_kit/loopback_certificates.h"
#include "support/loopback_network.h"
#include "support/wait_until.h"

#include <QNetworkReply>
#include <QSslKey>
#include <QSslSocket>
#include <QTest>
#include <QWebSocket>

using namespace Qt::StringLiterals;
using devserver::Json;

namespace {

// The build passes the directory as a macro, which must expand to a string literal for
// QStringLiteral to accept it.
const QString kDataDir = QStringLiteral(VERADUNE_DEVSERVER_DATA_DIR);

// Two sides of one certificate set: clients get the authority to check the server with, and the
// server configuration holds the certificate and private key.
struct Tls
{
    QSslCertificate authority;
    QSslConfiguration server;
};

// Makes the certificates in memory. A failure ends the program through qFatal(), since no
// connection in these tests could be made without them.
Tls makeTls()
{
    QString error;
    const auto pems =
        serverkit::LoopbackCertificates::make(u"Devserver Test Authority"_s, 2, &error);
    if (!pems)
        qFatal("certificates: %s", qPrintable(error));
    Tls tls;
    tls.authority = QSslCertificate(pems->authorityPem, QSsl::Pem);
    tls.server = QSslConfiguration::defaultConfiguration();
    tls.server.setLocalCertificate(QSslCertificate(pems->serverCertificatePem, QSsl::Pem));
    // QSslKey has to be told the algorithm. It must match the generated key, or the key object
    // stays null and the server has nothing to prove its identity with.
    tls.server.setPrivateKey(QSslKey(pems->serverKeyPem, QSsl::Ec, QSsl::Pem));
    // The server asks its clients for no certificate. The clients still check the server against
    // the authority.
    tls.server.setPeerVerifyMode(QSslSocket::VerifyNone);
    return tls;
}

// A server on a free port with the demo world and a scenario (the demo when none is given),
// its waits cut to nothing.
std::unique_ptr<devserver::DevServer> startServer(const Tls &tls,
                                                  std::optional<Json> scenario = std::nullopt)
{
    QString error;
    auto world = devserver::DevWorld::load(kDataDir + u"/data/world.json"_s, &error);
    if (!world)
        qFatal("world: %s", qPrintable(error));
    auto script = scenario
                      ? devserver::Scenario::fromJson(*scenario, kDataDir + u"/scenarios"_s, &error)
                      : devserver::Scenario::load(kDataDir + u"/scenarios/demo.json"_s, &error);
    if (!script)
        qFatal("scenario: %s", qPrintable(error));
    // The world and the script are loaded anew and moved into the server, so silver, items or
    // friends changed in one test do not reach the next.
    auto server = std::make_unique<devserver::DevServer>(std::move(*world), std::move(*script));
    server->setDelayScale(0);
    // Port 0 lets the system choose a free port, which the tests then read from url().
    if (!server->listen(tls.server, 0, &error))
        qFatal("listen: %s", qPrintable(error));
    return server;
}

// Replaces the default authorities instead of adding to them, so sockets with this configuration
// accept the test authority alone.
QSslConfiguration clientTls(const Tls &tls)
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setCaCertificates({tls.authority});
    return configuration;
}

struct RawAnswer
{
    int status = 0;
    Json body;
};

// Sends `bytes` as they are over TLS and reads the answer until the server closes.
RawAnswer sendRaw(const QUrl &server, const Tls &tls, const QByteArray &bytes)
{
    QSslSocket socket;
    socket.setSslConfiguration(clientTls(tls));
    socket.connectToHostEncrypted(u"localhost"_s, quint16(server.port()));
    QByteArray received;
    bool closed = false;
    // The request is written once encryption is up. Connecting the signals after
    // connectToHostEncrypted() loses none, because the handshake needs the event loop, which runs
    // inside waitUntil().
    QObject::connect(&socket, &QSslSocket::encrypted, &socket, [&] { socket.write(bytes); });
    QObject::connect(&socket, &QSslSocket::readyRead, &socket,
                     [&] { received += socket.readAll(); });
    QObject::connect(&socket, &QSslSocket::disconnected, &socket, [&] { closed = true; });
    // The end of the answer is recognised by the server closing the connection, not by a length.
    // When that does not happen in time, the empty answer has status 0, which matches no expected
    // status.
    if (!waitUntil([&] { return closed; }))
        return {};
    RawAnswer answer;
    // In a status line such as "HTTP/1.1 404 Not Found" the version takes eight characters and a
    // space follows, so the three digits start at index 9.
    answer.status = received.mid(9, 3).toInt();
    const QByteArray body = received.mid(received.indexOf("\r\n\r\n") + 4);
    // The last argument turns exceptions off: a body that is not JSON becomes a discarded value,
    // for which textOf() returns an empty string.
    answer.body = Json::parse(body.begin(), body.end(), nullptr, false);
    return answer;
}

// Gives an empty string when the value is no object, the key is missing or its value is not a
// string, so a malformed answer fails a comparison instead of throwing. The contains() check has
// to come first, since operator[] on a const object requires the key to exist.
QString textOf(const Json &object, const char *key)
{
    return object.is_object() && object.contains(key) && object[key].is_string()
               ? QString::fromStdString(object[key].get<std::string>())
               : QString();
}

// A WebSocket to the game server that keeps every event it receives.
struct GameConnection
{
    QWebSocket socket;
    QList<Json> events;
    bool closed = false;

    // The handlers capture `this`, so the object must stay where it was built; the QWebSocket
    // member already rules out copying it. The game server shares host and port with the REST
    // interface, so the scheme and path are all that change in the URL.
    GameConnection(const QUrl &server, const Tls &tls)
    {
        socket.setSslConfiguration(clientTls(tls));
        QObject::connect(&socket, &QWebSocket::textMessageReceived, &socket,
                         [this](const QString &text) {
                             // A message that cannot be parsed is kept as a discarded value.
                             // event() passes over it, because textOf() finds no type in it.
                             events.append(Json::parse(text.toStdString(), nullptr, false));
                         });
        QObject::connect(&socket, &QWebSocket::disconnected, &socket, [this] { closed = true; });
        QUrl url = server;
        url.setScheme(u"wss"_s);
        url.setPath(u"/ws"_s);
        socket.open(url);
    }

    // Ends the wait as soon as the connection is either open or closed, so a refusal does not have
    // to run into the timeout. The second check of `closed` also rejects a connection that opened
    // and was dropped at once.
    bool waitOpen()
    {
        return waitUntil(
                   [this] { return socket.state() == QAbstractSocket::ConnectedState || closed; })
               && !closed;
    }

    void send(const Json &command)
    {
        socket.sendTextMessage(QString::fromStdString(command.dump()));
    }

    // The first event of `type` received so far, waiting for it.
    std::optional<Json> event(const QString &type)
    {
        // The pointer refers into `events` and holds only until the list changes. Nothing is
        // removed from the list on a match, so a test that expects a second event of the same type
        // has to clear it first, or it gets the old one again.
        const auto find = [&]() -> const Json * {
            for (const Json &event : std::as_const(events)) {
                if (textOf(event, "type") == type)
                    return &event;
            }
            return nullptr;
        };
        if (!waitUntil([&] { return find() != nullptr; }))
            return std::nullopt;
        // Searches again rather than keeping a pointer from the wait, as the list may have grown
        // meanwhile, and copies the event into the result so that the caller can clear `events`.
        return *find();
    }
};

// Returns an empty string for a good result without calling error() on it, so it can be passed as
// the message of a check whatever the outcome.
template <typename T>
QString failureOf(const ApiResult<T> &result)
{
    return result.ok() ? QString() : result.error().message;
}

// Opens a session directly in the world of the running server, which saves the protocol tests the
// REST login. An unknown account gives an empty token, and the test then fails at the first event
// it waits for after authenticating.
QString demoToken(devserver::DevServer &server)
{
    devserver::DevAccount *account = server.world().accountByLogin(u"demo"_s, u"demo1234"_s);
    return account ? server.world().openSession(*account) : QString();
}

}  // namespace

class TestDevServer : public QObject
{
    Q_OBJECT

private:
    // Made once and shared by the slots: initTestCase() registers this very authority, so every
    // server has to present a certificate issued by it.
    Tls m_tls = makeTls();

private Q_SLOTS:
    void initTestCase()
    {
        // The game session's socket trusts the test authority as the dev build trusts its own.
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        // Adds to the default authorities, in contrast to clientTls(). Sockets take the default
        // configuration when they are created, so this has to happen before a game client opens
        // one; Qt Test runs this slot first.
        configuration.addCaCertificate(m_tls.authority);
        QSslConfiguration::setDefaultConfiguration(configuration);
    }

    void restClientLogsInWithTheDemoAccount_data()
    {
        // An empty failure text marks the row in which the login has to succeed.
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("failure");
        QTest::newRow("demo account") << u"demo1234"_s << QString();
        QTest::newRow("wrong password")
            << u"nope"_s << u"ログインIDまたはパスワードが正しくありません"_s;
    }

    void restClientLogsInWithTheDemoAccount()
    {
        QFETCH(QString, password);
        QFETCH(QString, failure);
        const auto server = startServer(m_tls);
        // The API client keeps a pointer to the network object, so the network is declared first
        // and destroyed last.
        LoopbackNetwork network(server->url());
        network.trustOnly({m_tls.authority});
        GameApiClient api(GameApiClient::Options{.network = &network});

        // The optional tells "no answer yet" from an answer that reports a failure; the wait below
        // needs that difference.
        std::optional<ApiResult<AccountSession>> result;
        api.loginAccount(u"demo"_s, password, this,
                         [&](const ApiResult<AccountSession> &answer) { result = answer; });
        QVERIFY(waitUntil([&] { return result.has_value(); }));
        if (!failure.isEmpty()) {
            QVERIFY(!result->ok());
            QCOMPARE(result->error().message, failure);
            // A refused login carries no session, so the checks of its value must not run.
            return;
        }
        QVERIFY2(result->ok(), qPrintable(failureOf(*result)));
        QCOMPARE(result->value().loginId, u"demo"_s);
        QVERIFY(result->value().character);
        // The two characters here and the four locations below are what the demo world holds; a
        // change to world.json has to be followed here.
        QCOMPARE(result->value().characters.size(), 2);

        std::optional<ApiResult<QList<LocationModel>>> locations;
        api.fetchLocations(
            this, [&](const ApiResult<QList<LocationModel>> &answer) { locations = answer; });
        QVERIFY(waitUntil([&] { return locations.has_value(); }));
        QVERIFY2(locations->ok(), qPrintable(failureOf(*locations)));
        QCOMPARE(locations->value().size(), 4);
    }

    void badRequestsGetTheErrorShape_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");

        // Computes Content-Length from the body, so a row fails for the reason it names and not
        // for a wrong length. Headers passed as `extra` must end with their own line break,
        // because the next header follows directly.
        const auto post = [](const QByteArray &path, const QByteArray &body,
                             const QByteArray &extra = {}) -> QByteArray {
            return "POST " + path + " HTTP/1.1\r\nHost: localhost\r\n" + extra
                   + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
        };
        QTest::newRow("not HTTP") << QByteArray("hello there\r\n\r\n") << 400 << u"bad_request"_s;
        QTest::newRow("body not JSON")
            << post("/api/v1/auth/login", "{login") << 400 << u"bad_request"_s;
        // Valid JSON, but not an object, is answered like unreadable JSON with 400. The next row
        // has the right shape and a field of the wrong type, and gets 422 instead.
        QTest::newRow("body a JSON list")
            << post("/api/v1/auth/login", "[1,2]") << 400 << u"bad_request"_s;
        QTest::newRow("login id a number")
            << post("/api/v1/auth/login", R"({"login_id": 7, "password": "x"})") << 422
            << u"invalid_input"_s;
        QTest::newRow("no token") << post("/api/v1/characters", "{}") << 401
                                  << u"invalid_session"_s;
        // A token that was never issued gets the same status and code as no token at all.
        QTest::newRow("unknown token") << post("/api/v1/character-name-check", R"({"name":"a"})",
                                               "Authorization: Bearer made-up\r\n")
                                       << 401 << u"invalid_session"_s;
        QTest::newRow("unknown path")
            << QByteArray("GET /api/v1/nothing HTTP/1.1\r\n\r\n") << 404 << u"not_found"_s;
        // The path exists but not for this method, so the answer is 405 and not the 404 of the
        // unknown path above.
        QTest::newRow("wrong method") << QByteArray("DELETE /api/v1/locations HTTP/1.1\r\n\r\n")
                                      << 405 << u"method_not_allowed"_s;
        QTest::newRow("negative length")
            << QByteArray("POST /api/v1/auth/login HTTP/1.1\r\nContent-Length: -5\r\n\r\n") << 400
            << u"bad_request"_s;
        // The head announces 99,999,999 bytes and none follow. The refusal has to come from the
        // header alone, since a server that waited for the body would not answer in time.
        QTest::newRow("body too large")
            << QByteArray("POST /api/v1/auth/login HTTP/1.1\r\nContent-Length: 99999999\r\n\r\n")
            << 413 << u"request_too_large"_s;
        // Sends about 70 KiB without the blank line that ends a head. The server has to stop at a
        // limit of its own instead of reading on for the end.
        QTest::newRow("head without end")
            << (QByteArray("GET / HTTP/1.1\r\nX: ") + QByteArray(70 * 1024, 'a')) << 413
            << u"request_too_large"_s;
        // The dots must not lead out of the asset directory: the path is answered as not found,
        // like any other name that is not an asset.
        QTest::newRow("asset outside the manifest")
            << QByteArray("GET /assets/files/../data/world.json HTTP/1.1\r\n\r\n") << 404
            << u"not_found"_s;
    }

    void badRequestsGetTheErrorShape()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, status);
        QFETCH(QString, code);
        const auto server = startServer(m_tls);

        const RawAnswer answer = sendRaw(server->url(), m_tls, bytes);
        QCOMPARE(answer.status, status);
        QCOMPARE(textOf(answer.body, "code"), code);
        // The code is compared exactly because clients act on it, while the message merely has to
        // be present.
        QVERIFY(!textOf(answer.body, "message").isEmpty());

        // The server goes on answering.
        const RawAnswer next =
            sendRaw(server->url(), m_tls, "GET /api/v1/client-version HTTP/1.1\r\n\r\n");
        QCOMPARE(next.status, 200);
        QCOMPARE(textOf(next.body, "minimum_version"), u"0.1.0"_s);
    }

    void gameSessionPlaysTheScriptedDemo()
    {
        const auto server = startServer(m_tls);
        LoopbackNetwork network(server->url());
        network.trustOnly({m_tls.authority});
        GameApiClient api(GameApiClient::Options{.network = &network});
        std::optional<ApiResult<AccountSession>> login;
        api.loginAccount(u"demo"_s, u"demo1234"_s, this,
                         [&](const ApiResult<AccountSession> &answer) { login = answer; });
        QVERIFY(waitUntil([&] { return login.has_value(); }));
        QVERIFY(login->ok());

        QUrl websocket = server->url();
        websocket.setScheme(u"wss"_s);
        websocket.setPath(u"/ws"_s);
        GameClient client([] {}, GameClient::Options{.initialSession = login->value(),
                                                     .websocketUri = websocket,
                                                     .network = &network});
        // lastError() holds the latest error alone and a later one may replace it, so it is
        // sampled on every change and the findings are checked at the end. The text must stay
        // equal to the one the client sets: with another wording the list would stay empty and the
        // check would pass for the wrong reason.
        QStringList unreadable;
        connect(&client, &GameClient::changed, this, [&] {
            if (client.lastError() == u"イベントを読み込めませんでした"_s)
                unreadable.append(u"after "_s + QString::number(client.messageCounter()));
        });
        // Started after the handler is connected, so that changes from the first event on are
        // seen.
        client.start();
        // Waits for the location as well as the connection, because the status alone does not say
        // that the first location has arrived.
        QVERIFY(waitUntil([&] {
            return client.connectionStatus() == ConnectionStatus::connected && client.location();
        }));
        QCOMPARE(client.location()->id, u"sande-town"_s);

        // Travel to the plains and fight the scripted battle.
        const auto locationById = [&](const QString &id) {
            for (const LocationModel &location : client.locations()) {
                if (location.id == id)
                    return location;
            }
            qFatal("no location %s", qPrintable(id));
        };
        client.selectLocation(locationById(u"south-mai-plains"_s), u"t-to-plains"_s);
        // The move counts as finished when the pending flag falls. The comparison after it shows
        // that the move led to the plains and was not just refused.
        QVERIFY(waitUntil([&] { return !client.roomChangePending(); }));
        QCOMPARE(client.location()->id, u"south-mai-plains"_s);
        client.selectTarget(client.location()->targets.at(0));
        QVERIFY(waitUntil([&] { return client.battleCompletedCounter() == 1; }));
        // The number of actions, the enemy, the outcome and the reward are written in the demo
        // scenario, so editing its battle means editing these checks.
        QCOMPARE(client.battleActionCounter(), 3);
        QCOMPARE(client.battle()->status, u"victory"_s);
        QCOMPARE(client.battle()->enemyImageId, u"slime"_s);
        // The final state repeats the actions as they were sent, times included.
        QCOMPARE(client.battle()->actionLog.size(), 3);
        QCOMPARE(client.battle()->actionLog.last().occurredAt,
                 client.lastBattleAction()->occurredAt);
        // The start time has to come from the clock at the time of the battle; a fixed time in the
        // scenario would fall outside the last 60 seconds.
        QVERIFY(client.battle()->startedAt > QDateTime::currentDateTimeUtc().addSecs(-60));
        QCOMPARE(client.battleReward()->experience, 30);
        QCOMPARE(client.character()->silver, 2620);

        // Chat: the own line comes back, and a scripted partner answers once.
        QVERIFY(client.sendChat(u"こんにちは"_s));
        // Exactly two messages: the greeting that secondPlayerInTheTown() finds in the town chat
        // does not appear among those of the plains.
        QVERIFY(waitUntil([&] { return client.chatMessages().size() == 2; }));
        QCOMPARE(client.chatMessages().at(0).text, u"こんにちは"_s);
        QCOMPARE(client.chatMessages().at(1).displayName, u"旅人リン"_s);

        QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(u", "_s)));
        // Called while the server and the network object, declared before the client, still exist.
        client.dispose();
    }

    void gameProtocolRefusals()
    {
        const auto server = startServer(m_tls);
        GameConnection game(server->url(), m_tls);
        QVERIFY(game.waitOpen());

        // A command before authentication is refused, but the connection stays open: the following
        // steps go on using the same socket.
        game.send({{"type", "chat.send"}, {"payload", {{"text", "early"}}}});
        QVERIFY(game.event(u"error"_s));
        QCOMPARE(textOf(game.events.last()["payload"], "code"), u"invalid_session"_s);

        // Without clearing, event() would find the earlier error at once and the next check would
        // look at the old answer.
        game.events.clear();
        // Bypasses send(), which can produce nothing but well-formed JSON.
        game.socket.sendTextMessage(u"{not json"_s);
        QVERIFY(game.event(u"error"_s));
        QCOMPARE(textOf(game.events.last()["payload"], "code"), u"invalid_message"_s);

        game.events.clear();
        // Nested braces of a string and a value become a JSON object, here one with `type` and
        // `payload`.
        game.send({{"type", "session.authenticate"},
                   {"payload",
                    {{"token", demoToken(*server).toStdString()}, {"client_version", "1.0.0"}}}});
        // The location state arrives after a successful login. Waiting for it before clearing the
        // list keeps the login's events apart from the error expected next.
        QVERIFY(game.event(u"location.state"_s));
        game.events.clear();
        game.send({{"type", "lottery.draw"}, {"payload", Json::object()}});
        QVERIFY(game.event(u"error"_s));
        QCOMPARE(textOf(game.events.last()["payload"], "code"), u"unsupported_command"_s);

        // Needs a connection of its own, because `game` has already been authenticated.
        GameConnection stranger(server->url(), m_tls);
        QVERIFY(stranger.waitOpen());
        stranger.send({{"type", "session.authenticate"},
                       {"payload", {{"token", "made-up"}, {"client_version", "1.0.0"}}}});
        QVERIFY(stranger.event(u"error"_s));
        QCOMPARE(textOf(stranger.events.last()["payload"], "code"), u"invalid_session"_s);
        // A made-up token ends the connection after the error, whereas the early command and the
        // unreadable message above left theirs open.
        QVERIFY(waitUntil([&] { return stranger.closed; }));
    }

    void scenarioDropsAndRefusesConnections()
    {
        // The refusal stands before the drop, so it is already in force when the test connects
        // again. It has to hold although startServer() sets the delay scale to 0; were its 60,000
        // ms cut to nothing, the second connection would open.
        const Json scenario = Json::parse(R"({
            "on_connect": [{"refuse_connections_ms": 60000}, {"drop": true}],
            "commands": {"shop.purchase": [{"steps": [{"delay_ms": 10},
                {"refuse": {"code": "insufficient_funds", "message": "シルバーが不足しています"}}]}]}
        })");
        const auto server = startServer(m_tls, scenario);
        GameConnection game(server->url(), m_tls);
        QVERIFY(game.waitOpen());
        game.send({{"type", "session.authenticate"},
                   {"payload",
                    {{"token", demoToken(*server).toStdString()}, {"client_version", "1.0.0"}}}});
        // The steps of on_connect run after the login, so the client still sees session.connected
        // before it is dropped.
        QVERIFY(game.event(u"session.connected"_s));
        QVERIFY(waitUntil([&] { return game.closed; }));

        GameConnection refused(server->url(), m_tls);
        QVERIFY(!refused.waitOpen());
        // Neither the dropped connection nor the refused one may remain counted as a session.
        QCOMPARE(server->sessionCount(), 0);
    }

    void scenarioCommandRulesAndReferences()
    {
        // Rules for a command are tried in order. The first one matches a potion and can be used
        // once, and the second has no condition and takes whatever is left. In the payload,
        // "$command.item_id" becomes "potion" from the command, "$character.name" becomes the name
        // of the logged-in character, and a doubled dollar sign stands for a literal one, so "$$5"
        // arrives as "$5".
        const Json scenario = Json::parse(R"({
            "commands": {"shop.purchase": [
                {"match": {"item_id": "potion"}, "once": true,
                 "steps": [{"event": "shop.purchased", "payload": {"item": "$command.item_id",
                            "who": "$character.name", "literal": "$$5"}}]},
                {"steps": [{"refuse": {"code": "insufficient_funds", "message": "足りません"}}]}]}
        })");
        const auto server = startServer(m_tls, scenario);
        GameConnection game(server->url(), m_tls);
        QVERIFY(game.waitOpen());
        game.send({{"type", "session.authenticate"},
                   {"payload",
                    {{"token", demoToken(*server).toStdString()}, {"client_version", "1.0.0"}}}});
        QVERIFY(game.event(u"location.state"_s));

        const Json purchase = {{"type", "shop.purchase"},
                               {"payload", {{"item_id", "potion"}, {"quantity", 1}}}};
        game.send(purchase);
        const auto purchased = game.event(u"shop.purchased"_s);
        // Checked before the optional is read, since a wait that ran out leaves it empty.
        QVERIFY(purchased);
        const Json expected = {{"item", "potion"}, {"who", "アリア"}, {"literal", "$5"}};
        // Compares the whole payload, so an extra or missing key fails too, and prints the payload
        // actually received.
        QVERIFY2((*purchased)["payload"] == expected, (*purchased)["payload"].dump().c_str());
        game.send(purchase);  // the rule was used once: the next one refuses
        const auto refused = game.event(u"error"_s);
        QVERIFY(refused);
        QCOMPARE(textOf((*refused)["payload"], "message"), u"足りません"_s);
    }

    void keptValuesRepeatInLaterSteps()
    {
        // "$now" is evaluated when the keep step runs, and later steps read the stored value, so
        // both events carry the same time. A kept value can also be an object, with the references
        // inside it resolved before it is stored: `item` becomes {"id": "potion"}.
        const Json scenario = Json::parse(R"({
            "commands": {"shop.purchase": [{"steps": [
                {"keep": {"at": "$now", "item": {"id": "$command.item_id"}}},
                {"event": "first", "payload": {"at": "$kept.at"}},
                {"delay_ms": 5},
                {"event": "second", "payload": {"at": "$kept.at", "item": "$kept.item",
                                                "none": "$kept.missing"}}]}]}
        })");
        const auto server = startServer(m_tls, scenario);
        GameConnection game(server->url(), m_tls);
        QVERIFY(game.waitOpen());
        game.send({{"type", "session.authenticate"},
                   {"payload",
                    {{"token", demoToken(*server).toStdString()}, {"client_version", "1.0.0"}}}});
        QVERIFY(game.event(u"location.state"_s));
        game.send({{"type", "shop.purchase"}, {"payload", {{"item_id", "potion"}}}});
        const auto first = game.event(u"first"_s);
        const auto second = game.event(u"second"_s);
        QVERIFY(first && second);
        // textOf() returns an empty string for a missing key, so without this check two absent
        // times would compare as equal.
        QVERIFY(!textOf((*first)["payload"], "at").isEmpty());
        QCOMPARE(textOf((*second)["payload"], "at"), textOf((*first)["payload"], "at"));
        QVERIFY((*second)["payload"]["item"] == Json({{"id", "potion"}}));
        // A name that was never kept becomes null: the key stays in the payload and the scenario
        // goes on.
        QVERIFY((*second)["payload"]["none"].is_null());
    }

    // A piece put on and taken off: the connection's inventory item and character change, and
    // what was worn before comes back from the kept value.
    void inventoryItemAndCharacterPatches()
    {
        // The keep step has to come before the patch, because "$character" reads the current state
        // and would otherwise store the new equipment. The patch replaces the equipment list as a
        // whole, and the kept list outlives its command, as the unequip rule reads it in a later
        // one. The patch for "nowhere" fits no item and must change nothing.
        const Json scenario = Json::parse(R"({
            "commands": {
              "equipment.equip": [{"steps": [
                {"keep": {"before": "$character.equipment"}},
                {"character_patch": {"equipment": [{"instance_id": "$command.item_instance_id"}]}},
                {"inventory_item_patch": {"instance_id": "$command.item_instance_id",
                                          "equipped_slot": "right_hand"}},
                {"inventory_item_patch": {"instance_id": "nowhere", "equipped_slot": "head"}},
                {"event": "equipped", "payload": {"character": "$character",
                                                  "inventory": "$inventory"}}]}],
              "equipment.unequip": [{"steps": [
                {"character_patch": {"equipment": "$kept.before"}},
                {"event": "unequipped", "payload": "$character"}]}]}
        })");
        const auto server = startServer(m_tls, scenario);
        GameConnection game(server->url(), m_tls);
        QVERIFY(game.waitOpen());
        game.send({{"type", "session.authenticate"},
                   {"payload",
                    {{"token", demoToken(*server).toStdString()}, {"client_version", "1.0.0"}}}});
        QVERIFY(game.event(u"location.state"_s));
        game.send(
            {{"type", "equipment.equip"}, {"payload", {{"item_instance_id", "inv-iron-sword"}}}});
        const auto equipped = game.event(u"equipped"_s);
        QVERIFY(equipped);
        const Json &payload = (*equipped)["payload"];
        // The list has to hold the new piece alone; a patch that appended to the old equipment
        // would fail here.
        QVERIFY2(payload["character"]["equipment"]
                     == Json::parse(R"([{"instance_id": "inv-iron-sword"}])"),
                 payload["character"]["equipment"].dump().c_str());
        // Collects every item that has a slot. Comparing the full list shows that the sword got
        // its slot, that no other item has one, and that the patch for an unknown id did not
        // create an item worn on the head.
        QStringList worn;
        for (const Json &item : payload["inventory"]["items"]) {
            if (!textOf(item, "equipped_slot").isEmpty()) {
                worn << textOf(item, "instance_id") + u'@' + textOf(item, "equipped_slot");
            }
        }
        QCOMPARE(worn, QStringList{u"inv-iron-sword@right_hand"_s});

        // The rule for this command restores what was kept and does not read the id sent here.
        game.send(
            {{"type", "equipment.unequip"}, {"payload", {{"item_instance_id", "inv-iron-sword"}}}});
        const auto unequipped = game.event(u"unequipped"_s);
        QVERIFY(unequipped);
        // The demo character's own sword is worn again.
        QCOMPARE(textOf((*unequipped)["payload"]["equipment"][0], "instance_id"),
                 u"eq-aria-sword"_s);
    }

    void scenarioFilesAreChecked_data()
    {
        QTest::addColumn<QByteArray>("document");
        // Holds a fragment of the expected error, so the rest of the message may change freely.
        QTest::addColumn<QString>("problem");
        QTest::newRow("unknown step")
            << QByteArray(R"({"commands": {"x": [{"steps": [{"jump": 1}]}]}})")
            << u"unknown step"_s;
        QTest::newRow("negative delay")
            << QByteArray(R"({"on_connect": [{"delay_ms": -1}]})") << u"whole number"_s;
        QTest::newRow("keep not an object")
            << QByteArray(R"({"on_connect": [{"keep": 5}]})") << u"must be an object"_s;
        // The id is what the patch finds its item by, so a patch without one is refused on loading
        // instead of doing nothing when it runs.
        QTest::newRow("inventory item patch without an id")
            << QByteArray(R"({"on_connect": [{"inventory_item_patch": {"quantity": 1}}]})")
            << u"instance_id"_s;
        QTest::newRow("rules not a list")
            << QByteArray(R"({"commands": {"x": {}}})") << u"must be a list"_s;
        // An include that cannot be read makes the whole scenario fail; it is not skipped.
        QTest::newRow("missing include")
            << QByteArray(R"({"include": ["nowhere.json"]})") << u"cannot read"_s;
    }

    void scenarioFilesAreChecked()
    {
        QFETCH(QByteArray, document);
        QFETCH(QString, problem);
        QString error;
        // A faulty document gives no scenario and puts the reason in `error`. The document itself
        // has to be valid JSON, since this parse would throw otherwise.
        QVERIFY(
            !devserver::Scenario::fromJson(Json::parse(document.toStdString()), kDataDir, &error));
        QVERIFY2(error.contains(problem), qPrintable(error));
    }

    void shippedScenariosLoad()
    {
        // Files are listed by name, so a new scenario is checked here only once it has been added.
        for (const QString &name : {u"demo.json"_s, u"unstable-connection.json"_s}) {
            QString error;
            QVERIFY2(devserver::Scenario::load(kDataDir + u"/scenarios/"_s + name, &error),
                     qPrintable(error));
        }
    }

    // The bank keeps one balance and one storage per connection: silver moves between the
    // character and the balance, the storage costs 1,000 S to open and takes stacks out of
    // the inventory; a purchase at the guide's shop adds its item to the inventory.
    void bankAndPurchasesChangeTheConnectionsState()
    {
        const auto server = startServer(m_tls);
        LoopbackNetwork network(server->url());
        network.trustOnly({m_tls.authority});
        GameApiClient api(GameApiClient::Options{.network = &network});
        std::optional<ApiResult<AccountSession>> login;
        api.loginAccount(u"demo"_s, u"demo1234"_s, this,
                         [&](const ApiResult<AccountSession> &answer) { login = answer; });
        QVERIFY(waitUntil([&] { return login.has_value(); }));
        QVERIFY(login->ok());
        QUrl websocket = server->url();
        websocket.setScheme(u"wss"_s);
        websocket.setPath(u"/ws"_s);
        GameClient client([] {}, GameClient::Options{.initialSession = login->value(),
                                                     .websocketUri = websocket,
                                                     .network = &network});
        client.start();
        QVERIFY(waitUntil([&] {
            return client.connectionStatus() == ConnectionStatus::connected && client.location();
        }));
        // Looks the target up by id in the current location. When there is none, nothing is
        // selected and the wait that follows fails.
        const auto visit = [&](const QString &targetId) {
            for (const TargetModel &target : client.location()->targets) {
                if (target.id == targetId)
                    client.selectTarget(target);
            }
        };
        // Adds up every potion stack, so the count does not depend on whether a purchase enlarges
        // a stack or starts another.
        const auto potions = [&] {
            qint64 held = 0;
            for (const InventoryItemModel &item : client.inventory())
                held += item.itemId == u"potion"_s ? item.quantity : 0;
            return held;
        };
        client.syncInventory();
        // The later counts build on this one: 3 at the start, 4 after the purchase, 1 after three
        // have gone into storage.
        QVERIFY(waitUntil([&] { return potions() == 3; }));

        visit(u"t-guide"_s);
        QVERIFY(waitUntil([&] { return client.shop().has_value(); }));
        client.purchaseShopItem(client.shop()->products.at(0), u"silver"_s);
        QVERIFY(waitUntil([&] { return potions() == 4; }));
        // Compared without a wait, so the new silver has to reach the client no later than the new
        // potion.
        QCOMPARE(client.character()->silver, 2300);
        client.leaveSubLocation();
        // The shop must be left completely before the bank is visited, hence the wait for both the
        // sub-location and the pending move.
        QVERIFY(waitUntil([&] { return !client.subLocation() && !client.roomChangePending(); }));

        visit(u"t-bank"_s);
        QVERIFY(waitUntil([&] { return client.bankState().has_value(); }));
        QCOMPARE(client.bankState()->walletSilver, 2300);
        QVERIFY(client.depositBankSilver(300));
        QVERIFY(waitUntil([&] { return client.bankState()->bankSilver == 300; }));
        // The deposit leaves the wallet at 2300 - 300 = 2000, while the balance rises by the same
        // amount.
        QCOMPARE(client.character()->silver, 2000);
        QCOMPARE(client.bankState()->message, u"300 S を預けました"_s);
        // True says that the command went out, not that it succeeded. The bank holds 300, so the
        // refusal of 400 comes back as the state's message and the balance stays as it was.
        QVERIFY(client.withdrawBankSilver(400));
        QVERIFY(waitUntil(
            [&] { return client.bankState()->message == u"シルバーが不足しています"_s; }));
        QCOMPARE(client.bankState()->bankSilver, 300);

        client.openBankStorage();
        QVERIFY(waitUntil([&] { return client.bankState()->storageOpened; }));
        // Opening costs 1,000 of the remaining 2,000. The storage flag and the silver are waited
        // for separately, as they need not arrive together.
        QVERIFY(waitUntil([&] { return client.character()->silver == 1000; }));
        // A copy, so it keeps its values while the inventory changes under it.
        InventoryItemModel stack;
        for (const InventoryItemModel &item : client.inventory()) {
            if (item.itemId == u"potion"_s)
                stack = item;
        }
        client.depositBankItem(stack, 3);
        QVERIFY(waitUntil([&] { return client.bankState()->storageUsedItems == 3; }));
        QVERIFY(waitUntil([&] { return potions() == 1; }));
        // The storage has to show the three potions as one stack, not as three entries.
        QCOMPARE(client.bankState()->storageItems.at(0).quantity, 3);
        client.dispose();
    }
    // ミラ stands in the town: she is in its member list beside the player, greets in the
    // town chat, accepts a friend request a moment later and can be blocked and unblocked.
    void secondPlayerInTheTown()
    {
        const auto server = startServer(m_tls);
        LoopbackNetwork network(server->url());
        network.trustOnly({m_tls.authority});
        GameApiClient api(GameApiClient::Options{.network = &network});
        std::optional<ApiResult<AccountSession>> login;
        api.loginAccount(u"demo"_s, u"demo1234"_s, this,
                         [&](const ApiResult<AccountSession> &answer) { login = answer; });
        QVERIFY(waitUntil([&] { return login.has_value(); }));
        QVERIFY(login->ok());
        QUrl websocket = server->url();
        websocket.setScheme(u"wss"_s);
        websocket.setPath(u"/ws"_s);
        GameClient client([] {}, GameClient::Options{.initialSession = login->value(),
                                                     .websocketUri = websocket,
                                                     .network = &network});
        client.start();
        QVERIFY(waitUntil([&] {
            return client.connectionStatus() == ConnectionStatus::connected && client.location();
        }));
        QStringList members;
        for (const MemberModel &member : client.locationMembers())
            members << member.playerId;
        // Compares the order too: the player comes first, which the access to index 1 below relies
        // on.
        QCOMPARE(members, (QStringList{u"player-aria"_s, u"player-mira"_s}));
        QCOMPARE(client.locationMembers().at(1).currentLocationName, u"サンデの町"_s);

        // The greeting comes without a message from the player, so the list is waited for rather
        // than read at once.
        QVERIFY(waitUntil([&] { return !client.chatMessages().isEmpty(); }));
        const ChatMessageModel greeting = client.chatMessages().constLast();
        QCOMPARE(greeting.playerId, u"player-mira"_s);
        QCOMPARE(greeting.displayName, u"ミラ"_s);
        // Checked before the profile is read, because the optional may be empty.
        QVERIFY(greeting.characterProfile.has_value());
        QCOMPARE(greeting.characterProfile->title, u"見習い魔術師"_s);

        client.addFriend(u"player-mira"_s);
        // The request is accepted after a moment, so the friend appears some time after
        // addFriend() has returned.
        QVERIFY(waitUntil([&] { return client.friends().size() == 1; }));
        QCOMPARE(client.friends().at(0).displayName, u"ミラ"_s);
        QVERIFY(client.friends().at(0).isOnline);
        client.syncSocial();
        // A second request to the same player has to be refused, and after the sync the list must
        // still hold one entry, not two.
        client.addFriend(u"player-mira"_s);
        QVERIFY(waitUntil([&] { return client.lastError() == u"すでにフレンドです"_s; }));
        QCOMPARE(client.friends().size(), 1);

        client.blockPlayer(u"player-mira"_s);
        QVERIFY(waitUntil([&] { return client.blockedPlayers().size() == 1; }));
        // Blocking also ends the friendship, and that has to be visible as soon as the player is
        // on the block list.
        QVERIFY(client.friends().isEmpty());
        client.unblockPlayer(u"player-mira"_s);
        QVERIFY(waitUntil([&] { return client.blockedPlayers().isEmpty(); }));
        // lastError() carries notices of success as well: this text confirms the unblocking. The
        // expected value is wrapped in an optional because QCOMPARE wants both sides to have the
        // same type.
        QCOMPARE(client.lastError(), std::optional(u"ブロックを解除しました"_s));

        // An id that belongs to no player has to give an error of its own instead of being
        // ignored.
        client.addFriend(u"player-nobody"_s);
        QVERIFY(waitUntil([&] { return client.lastError() == u"プレイヤーが見つかりません"_s; }));
        client.dispose();
    }
};

// Sockets and timers need an event loop but no windows, so a QCoreApplication is enough and the
// test runs without a display.
QTEST_GUILESS_MAIN(TestDevServer)
#include "tst_devserver.moc"
