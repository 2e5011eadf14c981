#pragma once

// Reaches into GameClient for tests and benchmarks that feed it frames without a socket.

#include "features/game/application/game_client.h"

#include <QByteArrayView>
#include <QStringList>

class GameClientProbe
{
public:
    // Applies one incoming frame as the open socket would deliver it.
    static void deliverFrame(GameClient &client, QByteArrayView frame)
    {
        client.handleSocketData(frame, client.m_socketGeneration);
    }

    // Every event type of the dispatch table, sorted.
    static QStringList eventTypes()
    {
        QStringList types = GameClient::eventHandlers().keys();
        types.sort();
        return types;
    }

    // Applies a frame of an older socket.
    static void deliverStaleFrame(GameClient &client, QByteArrayView frame)
    {
        client.handleSocketData(frame, client.m_socketGeneration - 1);
    }
};
