#pragma once

// Reaches into GameClient for tests and benchmarks that feed it frames without a socket.

#include "features/game/application/game_client.h"

#include <QByteArrayView>

class GameClientProbe
{
public:
    // Applies one incoming frame as the open socket would deliver it.
    static void deliverFrame(GameClient &client, QByteArrayView frame)
    {
        client.handleSocketData(frame, client.m_socketGeneration);
    }

    // Applies a frame of an older socket.
    static void deliverStaleFrame(GameClient &client, QByteArrayView frame)
    {
        client.handleSocketData(frame, client.m_socketGeneration - 1);
    }
};
