#pragma once

// A game server on loopback for the tests of the game session.
//
// It accepts WebSocket connections, records every command that a client sends (type and
// payload, in arrival order), sends events to the newest connection, and can drop the open
// connections or refuse new ones. Waits process the event loop with a time-out instead of
// sleeping.
//
//     FakeGameServer server;
//     QVERIFY(server.listen());
//     ... point the client at server.url() and start it ...
//     QVERIFY(server.takeCommand(u"session.authenticate"_s));
//     server.sendEvent(u"session.connected"_s, {{"character", characterJson}});

#include "support/game_events.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>

class QSslConfiguration;
class QWebSocket;
class QWebSocketServer;

class FakeGameServer : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kWait{5000};

    struct Command
    {
        QString type{};
        Json payload{};
        int connection = 0;  // 1 for the first connection accepted, and so on
        bool taken = false;
    };

    explicit FakeGameServer(QObject *parent = nullptr);
    ~FakeGameServer() override;

    // Listens on 127.0.0.1 on a free port.
    bool listen();
    // The same in TLS with the given server configuration (before any other listen).
    bool listen(const QSslConfiguration &tls);
    // ws://127.0.0.1:<port>/ws, or in TLS wss://localhost:<port>/ws.
    QUrl url() const;

    // To the newest open connection; false when there is none.
    bool sendEvent(const QString &type, Json payload = Json::object(), const EventScope &scope = {},
                   std::optional<QDateTime> occurredAt = std::nullopt);
    bool sendText(const QByteArray &text);
    bool sendBinary(const QByteArray &bytes);

    const QList<Command> &commands() const { return m_commands; }
    // The types of the commands received so far, in order.
    QStringList commandTypes() const;
    // Waits until a command of `type` that was not taken yet has arrived; takes the first
    // such command and answers its payload, or nothing when none arrived in time.
    std::optional<Json> takeCommand(const QString &type, std::chrono::milliseconds timeout = kWait);
    // Marks every command received so far as taken.
    void takeAll();
    // The commands not taken yet, in order.
    QList<Command> untakenCommands() const;

    // Connections accepted so far, and those still open.
    int connectionCount() const { return m_connectionCount; }
    int openConnectionCount() const { return int(m_sockets.size()); }
    bool waitForConnections(int count, std::chrono::milliseconds timeout = kWait);
    bool waitForOpenConnections(int count, std::chrono::milliseconds timeout = kWait);

    // Closes every open connection from the server's side.
    void dropConnections();
    // While refusing, the port is closed and connection attempts fail at once; afterwards
    // the server listens again on the same port.
    bool setRefusing(bool refusing);

Q_SIGNALS:
    void commandReceived();

private:
    void accept();

    QWebSocketServer *m_server = nullptr;
    quint16 m_port = 0;
    bool m_tls = false;
    QList<QWebSocket *> m_sockets;  // open connections, oldest first
    QList<Command> m_commands;
    int m_connectionCount = 0;
};
