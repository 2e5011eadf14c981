/*
 * Plays the server's side of a WebSocket conversation for tests. Accepted sockets get a connection
 * number and feed their text messages into m_commands, from which takeCommand() hands out payloads
 * by type, marking entries as taken instead of removing them. Outgoing frames go to the last
 * socket in m_sockets. The port found by the first successful listen() stays in m_port, so url()
 * remains right when setRefusing() closes the server and opens it again.
 */
#include "support/fake_game_server.h"

#include "support/wait_until.h"

#include <QHostAddress>
#include <QSslConfiguration>
#include <QTest>
#include <QWebSocket>
#include <QWebSocketServer>

using namespace Qt::StringLiterals;

FakeGameServer::FakeGameServer(QObject *parent)
    : QObject(parent),
      m_server(new QWebSocketServer(u"fake-game-server"_s, QWebSocketServer::NonSecureMode, this))
{
    connect(m_server, &QWebSocketServer::newConnection, this, &FakeGameServer::accept);
}

FakeGameServer::~FakeGameServer()
{
    // From here on the listed sockets can no longer call the handlers, which use m_sockets and
    // m_commands, while this object is torn down.
    for (QWebSocket *socket : std::as_const(m_sockets))
        socket->disconnect(this);
}

bool FakeGameServer::listen(const QSslConfiguration &tls)
{
    // The secure mode is fixed when a QWebSocketServer is built, so the plain one from the
    // constructor is replaced and its signal connected anew.
    delete m_server;
    m_server = new QWebSocketServer(u"fake-game-server"_s, QWebSocketServer::SecureMode, this);
    m_server->setSslConfiguration(tls);
    connect(m_server, &QWebSocketServer::newConnection, this, &FakeGameServer::accept);
    m_tls = true;
    return listen();
}

bool FakeGameServer::listen()
{
    // m_port is 0 at first, which lets the system choose. If it chose 40123, a later call asks for
    // 40123 again.
    if (!m_server->listen(QHostAddress::LocalHost, m_port))
        return false;
    m_port = m_server->serverPort();
    return true;
}

QUrl FakeGameServer::url() const
{
    QUrl url;
    url.setScheme(m_tls ? u"wss"_s : u"ws"_s);
    url.setHost(m_tls ? u"localhost"_s : u"127.0.0.1"_s);
    url.setPort(m_port);
    url.setPath(u"/ws"_s);
    return url;
}

void FakeGameServer::accept()
{
    while (QWebSocket *socket = m_server->nextPendingConnection()) {
        const int connection = ++m_connectionCount;
        // The server is the socket's first parent; moving it here makes its lifetime independent
        // of m_server.
        socket->setParent(this);
        m_sockets.append(socket);
        connect(socket, &QWebSocket::textMessageReceived, this,
                [this, connection](const QString &text) {
                    // Text that is not a JSON object is recorded too, with an empty type, so it
                    // still shows up in commands() and untakenCommands().
                    Command command{.connection = connection};
                    if (const auto parsed = parseJson(text.toStdString());
                        parsed && parsed->is_object()) {
                        command.type = reader::lenientText(*parsed, "type");
                        if (const Json *payload = reader::find(*parsed, "payload"))
                            command.payload = *payload;
                    }
                    m_commands.append(std::move(command));
                    Q_EMIT commandReceived();
                });
        connect(socket, &QWebSocket::disconnected, this, [this, socket] {
            // Keeps last() the newest connection still open: with 1 and 2 open, events go to 2,
            // and after 2 closes they go to 1.
            m_sockets.removeOne(socket);
            socket->deleteLater();
        });
    }
}

bool FakeGameServer::sendEvent(const QString &type, Json payload, const EventScope &scope,
                               std::optional<QDateTime> occurredAt)
{
    return sendText(eventFrame(type, std::move(payload), scope, std::move(occurredAt)));
}

bool FakeGameServer::sendText(const QByteArray &text)
{
    if (m_sockets.isEmpty())
        return false;
    m_sockets.last()->sendTextMessage(QString::fromUtf8(text));
    return true;
}

bool FakeGameServer::sendBinary(const QByteArray &bytes)
{
    if (m_sockets.isEmpty())
        return false;
    m_sockets.last()->sendBinaryMessage(bytes);
    return true;
}

QStringList FakeGameServer::commandTypes() const
{
    QStringList types;
    for (const Command &command : m_commands)
        types.append(command.type);
    return types;
}

std::optional<Json> FakeGameServer::takeCommand(const QString &type,
                                                std::chrono::milliseconds timeout)
{
    // Points into m_commands, which can move its elements when a new command is appended, so it
    // must be used before more events are processed.
    Command *found = nullptr;
    const auto find = [&] {
        // Commands of other types are passed over and stay untaken. With a, b, a recorded, two
        // calls for a take the first and the third entry and leave b.
        for (Command &command : m_commands) {
            if (!command.taken && command.type == type) {
                found = &command;
                return true;
            }
        }
        return false;
    };
    if (!find() && !waitUntil(find, timeout))
        return std::nullopt;
    found->taken = true;
    return found->payload;
}

void FakeGameServer::takeAll()
{
    for (Command &command : m_commands)
        command.taken = true;
}

QList<FakeGameServer::Command> FakeGameServer::untakenCommands() const
{
    QList<Command> result;
    for (const Command &command : m_commands) {
        if (!command.taken)
            result.append(command);
    }
    return result;
}

bool FakeGameServer::waitForConnections(int count, std::chrono::milliseconds timeout)
{
    // Counts connections ever accepted, so a drop does not lower it; the wait for open ones below
    // needs an exact match and can therefore also wait for 0.
    return waitUntil([&] { return m_connectionCount >= count; }, timeout);
}

bool FakeGameServer::waitForOpenConnections(int count, std::chrono::milliseconds timeout)
{
    return waitUntil([&] { return openConnectionCount() == count; }, timeout);
}

void FakeGameServer::dropConnections()
{
    // The list is emptied first, so openConnectionCount() is 0 at once. As the handlers are
    // disconnected in the loop, deleteLater() has to be called here.
    const QList<QWebSocket *> sockets = std::exchange(m_sockets, {});
    for (QWebSocket *socket : sockets) {
        socket->disconnect(this);
        socket->close();
        socket->deleteLater();
    }
}

bool FakeGameServer::setRefusing(bool refusing)
{
    if (refusing) {
        // Only new connections are refused; those already accepted stay open until
        // dropConnections() or the client closes them.
        m_server->close();
        return true;
    }
    return m_server->isListening() || listen();
}
