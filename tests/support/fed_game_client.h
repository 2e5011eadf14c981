#pragma once

// A GameClient that is never started: frames are fed to it directly, as the open socket
// would deliver them, and its notifications are counted. Its REST client is routed to a
// closed port on loopback, so what a fed event asks of the server (the location list after
// session.connected, say) fails at once and never leaves the machine.
//
//     FedClient fed;
//     fed.feed(u"inventory.state"_s, {{"items", items}});
//     QCOMPARE(fed.changes.count(), 1);

#include "features/game/application/game_client.h"

#include "support/game_client_probe.h"
#include "support/game_events.h"
#include "support/loopback_network.h"

#include <QByteArray>
#include <QSignalSpy>
#include <QString>

struct FedClient
{
    // The discard port, which nothing on loopback listens to.
    LoopbackNetwork network{QUrl(QStringLiteral("http://127.0.0.1:9"))};
    GameClient client{[] {}, GameClient::Options{.network = &network}};
    QSignalSpy changes{&client, &GameClient::changed};

    // One frame as it stands.
    void feedFrame(const QByteArray &frame) { GameClientProbe::deliverFrame(client, frame); }
    // The event of that type and payload, in an envelope of eventFrame.
    void feed(const QString &type, const Json &payload) { feedFrame(eventFrame(type, payload)); }
};
