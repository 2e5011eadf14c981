#pragma once

// Reaches into GameClient for tests and benchmarks that feed it frames without a socket.

#include "features/game/application/game_client.h"

#include <QByteArrayView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <QWebSocket>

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

    // Gives the client a socket that never opens, so that its commands pass the send guard
    // (with the connection status connected) and wait, readable, in outgoingFrames().
    static void attachUnopenedSocket(GameClient &client)
    {
        if (client.m_socket == nullptr) {
            client.m_socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, &client);
        }
    }
    // The commands waiting for the socket to open, oldest first.
    static QStringList outgoingFrames(const GameClient &client) { return client.m_outgoingFrames; }
    // The payloads of the waiting commands of one type, oldest first.
    static QList<QJsonObject> sentPayloads(const GameClient &client, const QString &type)
    {
        QList<QJsonObject> payloads;
        for (const QString &frame : client.m_outgoingFrames) {
            const QJsonObject message = QJsonDocument::fromJson(frame.toUtf8()).object();
            if (message.value(QStringLiteral("type")).toString() == type)
                payloads << message.value(QStringLiteral("payload")).toObject();
        }
        return payloads;
    }
    // Applies a frame of an older socket.
    static void deliverStaleFrame(GameClient &client, QByteArrayView frame)
    {
        client.handleSocketData(frame, client.m_socketGeneration - 1);
    }
};
