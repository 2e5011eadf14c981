#pragma once

// A GameClient that is never started: frames are fed to it directly, as the open socket
// would deliver them, and its notifications are counted.
//
//     FedClient fed;
//     fed.feed(u"inventory.state"_s, {{"items", items}});
//     QCOMPARE(fed.changes.count(), 1);

#include "features/game/application/game_client.h"

#include "support/game_client_probe.h"
#include "support/game_events.h"

#include <QByteArray>
#include <QSignalSpy>
#include <QString>

struct FedClient
{
    GameClient client{[] {}};
    QSignalSpy changes{&client, &GameClient::changed};

    // One frame as it stands.
    void feedFrame(const QByteArray &frame) { GameClientProbe::deliverFrame(client, frame); }
    // The event of that type and payload, in an envelope of eventFrame.
    void feed(const QString &type, const Json &payload) { feedFrame(eventFrame(type, payload)); }
};
