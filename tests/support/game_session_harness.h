#pragma once

// A GameClient against fake servers on loopback: the REST server answers the location list,
// the game server speaks the WebSocket session, and the client's timers are stepped by hand.
//
//     GameSessionHarness h;
//     QVERIFY(h.setUp());
//     QVERIFY(h.connect());                       // started, authenticated, session.connected
//     QVERIFY(h.deliver(u"location.state"_s, {{"location", h.locationJson(u"harbor"_s)}}));
//     h.client->selectTarget(...);
//     QVERIFY(h.server.takeCommand(u"target.select"_s));

#include "features/game/application/game_client.h"

#include "support/fake_game_server.h"
#include "support/fake_rest_server.h"
#include "support/loopback_network.h"
#include "support/stepped_timer_source.h"
#include "support/test_certificates.h"

#include <QSignalSpy>
#include <QSslConfiguration>
#include <QStringList>

#include <functional>

#include <memory>
#include <optional>

// The text of an optional message, "<none>" for none, for comparisons in tests.
QString textOrNone(const std::optional<QString> &text);
// The JSON that a test writes as text; it must parse.
Json jsonOf(const QByteArray &text);

class GameSessionHarness
{
public:
    // --- Sample world ------------------------------------------------------------------------
    //
    // "harbor" neighbours "field"; its targets: "t-wolf" (battle, sub-location "sl-wolf"),
    // "t-cave" (to "cave", open) and "t-closed" (to "cave", closed). "cave" is reached only
    // through a target.

    static Json locationJson(const QString &id);
    static Json locationsJson();
    static LocationModel location(const QString &id);
    // A sub-location of "harbor" entered through "t-<id>"; `fields` are added or replace.
    static Json subLocationJson(const QString &id,
                                const QString &activityType = QStringLiteral("battle"),
                                const Json &fields = Json::object());
    // Player "p-1", character "c-1" named "ミナ" at "harbor", CP 50 of 100.
    static CharacterModel character();
    // Token "token-1", with character() selected.
    static AccountSession session();

    // Both servers in TLS with the test authority's certificates. The REST client trusts the
    // authority; the session's socket trusts it only with `trustGameServer`, through the
    // process's default TLS configuration, which the harness puts back at its end. With
    // `gameServerAsOtherHost` the game server shows the certificate for another host name.
    struct Tls
    {
        TestCertificates certificates;
        bool trustGameServer = true;
        bool gameServerAsOtherHost = false;
    };

    GameSessionHarness() = default;
    ~GameSessionHarness();

    // Set before setUp() for a session over TLS.
    std::optional<Tls> tls;
    FakeRestServer rest;
    FakeGameServer server;
    SteppedTimerSource timers;
    std::unique_ptr<LoopbackNetwork> network;
    std::unique_ptr<GameClient> client;
    std::unique_ptr<QSignalSpy> changes;  // the client's changed()
    int sessionEndedCalls = 0;

    // Listens on both servers, answers the location list with `locations` and builds the
    // client (not started) pointed at them. Without a session in `options`, session() is
    // used.
    bool setUp(GameClient::Options options = {}, const Json &locations = locationsJson());
    // Starts the client and waits for its session.authenticate.
    bool startAndAuthenticate();
    // Started, authenticated and connected by a session.connected that names the current
    // room; the three syncs that follow are taken, and the location refresh has settled.
    bool connect();
    // Sends an event and waits for the client's notification.
    bool deliver(const QString &type, Json payload = Json::object(), const EventScope &scope = {},
                 std::optional<QDateTime> occurredAt = std::nullopt);
    // The client's notifications so far.
    int changeCount() const { return int(changes->count()); }

    // The types of the commands that reached the server, not yet taken, before a quest.sync
    // sent now as a fence (the client must be able to send); all of them are taken.
    // {"<no fence>"} when the fence did not arrive.
    QStringList commandsBeforeFence();
    // The same commands whole (type and payload); one of type "<no fence>" when the fence did
    // not arrive.
    QList<FakeGameServer::Command> sentBeforeFence();
    // What a command did, for tables of cases: each command it sent as "<type> <payload
    // JSON>" (joined by " | "); else the last message it set with one notification; else
    // "<silent>" (nothing sent, no message, no notification). Anything else is described as
    // it happened (" <notified N>" after sent commands). Uses commandsBeforeFence's fence.
    QString outcome(const std::function<void()> &command);

private:
    std::optional<QSslConfiguration> m_defaultTls;  // to put back
};
