#include "support/fake_rest_server.h"

#include <QHostAddress>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

ScriptedAnswer ScriptedAnswer::json(int status, const QByteArray &body)
{
    ScriptedAnswer answer;
    answer.status = status;
    answer.headers = {{"Content-Type", "application/json"}};
    answer.body = body;
    return answer;
}

ScriptedAnswer ScriptedAnswer::noAnswer()
{
    ScriptedAnswer answer;
    answer.withheld = true;
    return answer;
}

FakeRestServer::FakeRestServer(QObject *parent) : QObject(parent)
{
    m_others.status = 404;
}

FakeRestServer::~FakeRestServer() = default;

bool FakeRestServer::listen()
{
    m_server = new QTcpServer(this);
    connect(m_server, &QTcpServer::pendingConnectionAvailable, this, &FakeRestServer::accept);
    return m_server->listen(QHostAddress::LocalHost);
}

bool FakeRestServer::listen(const QSslConfiguration &tls)
{
    auto *server = new QSslServer(this);
    server->setSslConfiguration(tls);
    m_server = server;
    m_tls = true;
    connect(m_server, &QTcpServer::pendingConnectionAvailable, this, &FakeRestServer::accept);
    return m_server->listen(QHostAddress::LocalHost);
}

QUrl FakeRestServer::url() const
{
    QUrl url;
    url.setScheme(m_tls ? QStringLiteral("https") : QStringLiteral("http"));
    url.setHost(m_tls ? QStringLiteral("localhost") : QStringLiteral("127.0.0.1"));
    url.setPort(m_server ? m_server->serverPort() : 0);
    return url;
}

void FakeRestServer::script(const QByteArray &method, const QByteArray &path,
                            const ScriptedAnswer &answer)
{
    for (auto &entry : m_scripts) {
        if (entry.first == std::pair(method, path)) {
            entry.second = answer;
            return;
        }
    }
    m_scripts.append({{method, path}, answer});
}

void FakeRestServer::scriptOthers(const ScriptedAnswer &answer)
{
    m_others = answer;
}

void FakeRestServer::accept()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        m_connections.insert(socket, {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            const Connection connection = m_connections.take(socket);
            if (connection.pendingRequest >= 0)
                m_requests[connection.pendingRequest].abandoned = true;
            socket->deleteLater();
        });
        readFrom(socket);
    }
}

void FakeRestServer::readFrom(QTcpSocket *socket)
{
    auto it = m_connections.find(socket);
    if (it == m_connections.end())
        return;
    it->buffer += socket->readAll();
    if (it->pendingRequest >= 0)
        return;  // one request per connection; every answer closes it

    RecordedRequest request;
    serverkit::HttpReadLimits limits;
    limits.maxBodyBytes = 64 << 20;
    switch (serverkit::readHttpRequest(it->buffer, &request, limits)) {
    case serverkit::HttpReadStatus::Incomplete:
        return;
    case serverkit::HttpReadStatus::Complete:
        break;
    case serverkit::HttpReadStatus::Malformed:
    case serverkit::HttpReadStatus::TooLarge: {
        ScriptedAnswer refused;
        refused.status = 400;
        respond(socket, refused);
        return;
    }
    }

    ScriptedAnswer answer = m_others;
    for (const auto &entry : std::as_const(m_scripts)) {
        if (entry.first == std::pair(request.method, request.path()))
            answer = entry.second;
    }
    m_requests.append(request);
    it->pendingRequest = m_requests.size() - 1;
    Q_EMIT requestReceived();

    if (answer.withheld)
        return;
    if (answer.delay.count() > 0)
        QTimer::singleShot(answer.delay, socket,
                           [this, socket, answer] { respond(socket, answer); });
    else
        respond(socket, answer);
}

void FakeRestServer::respond(QTcpSocket *socket, const ScriptedAnswer &answer)
{
    auto it = m_connections.find(socket);
    if (it == m_connections.end())
        return;
    it->pendingRequest = -1;

    socket->write(serverkit::responseHead(answer.status, answer.headers, answer.body.size()));
    socket->write(answer.body);
    if (!answer.keepOpen)
        socket->disconnectFromHost();
}
