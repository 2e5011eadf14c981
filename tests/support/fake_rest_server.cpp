/*
 * Answers HTTP requests over TCP or TLS from a script and records what arrived. accept() gives a
 * socket its Connection entry; readFrom() gathers bytes there until a request is whole, records
 * it, picks the answer and then resets the connection, withholds the answer or passes it to
 * respond(), at once or after a delay. While a request waits, pendingRequest holds its index in
 * m_requests and nothing more is parsed from that socket; otherwise it is -1.
 */
#include "support/fake_rest_server.h"

#include <QHostAddress>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <sys/socket.h>

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 302:
        return "Found";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 404:
        return "Not Found";
    case 422:
        return "Unprocessable Entity";
    case 500:
        return "Internal Server Error";
    default:
        // A filler for other codes; HTTP clients go by the number, not the phrase.
        return "Status";
    }
}

}  // namespace

QByteArray RecordedRequest::path() const
{
    // The query is cut off, "/items?page=2" giving "/items", so scripts match whatever the query
    // says.
    const qsizetype query = target.indexOf('?');
    return query < 0 ? target : target.left(query);
}

QByteArray RecordedRequest::header(QByteArrayView name) const
{
    // The first match wins when a name is repeated. An absent header and an empty one both give an
    // empty value; hasHeader() tells them apart.
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

bool RecordedRequest::hasHeader(QByteArrayView name) const
{
    for (const auto &entry : headers) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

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
    // The request is still recorded, and the connection stays open until the client gives up,
    // which marks the request as abandoned.
    answer.withheld = true;
    return answer;
}

ScriptedAnswer ScriptedAnswer::resetting(Reset reset)
{
    // The 200 with "{}" is what a repeated request gets when the reset applies only to the first
    // one.
    ScriptedAnswer answer = json(200, "{}");
    answer.reset = reset;
    return answer;
}

FakeRestServer::FakeRestServer(QObject *parent) : QObject(parent)
{
    // Requests that match no script get 404 until scriptOthers() says otherwise.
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
    // QSslServer queues a connection only after its TLS handshake, and this signal is sent when a
    // connection enters the queue.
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
    // Replacing an equal entry keeps one answer for a method and path, so a test can change the
    // answer midway.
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
        // Connections are numbered from 0, and requests carry the number, which shows whether two
        // of them shared a connection.
        m_connections.insert(socket, Connection{{}, m_accepted++, -1});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            // With the entry gone, a delayed respond() finds nothing to answer. An index of 0 or
            // more means that the peer left before its answer.
            const Connection connection = m_connections.take(socket);
            if (connection.pendingRequest >= 0)
                m_requests[connection.pendingRequest].abandoned = true;
            socket->deleteLater();
        });
        // Bytes may have arrived before readyRead was connected, and no signal would announce them
        // again.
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
        return;  // answered first, then the next request is read (with keep-alive)

    const qsizetype headEnd = it->buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return;
    // Splitting at the line feed leaves a carriage return on the lines, which trimmed() removes.
    const QList<QByteArray> lines = it->buffer.left(headEnd).split('\n');
    RecordedRequest request;
    request.connection = it->index;
    // value() gives an empty string for a missing part, so a short request line is recorded with
    // empty fields.
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    request.version = requestLine.value(2);
    qsizetype contentLength = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed();
        const QByteArray value = line.mid(colon + 1).trimmed();
        request.headers.append({name, value});
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
            contentLength = value.toLongLong();
    }
    const qsizetype bodyStart = headEnd + 4;
    // Nothing has been consumed yet, so the next call parses the head again. With headEnd at 50
    // and a length of 10, the body starts at 54 and 64 bytes are needed.
    if (it->buffer.size() - bodyStart < contentLength)
        return;  // wait for the rest of the body
    request.body = it->buffer.mid(bodyStart, contentLength);
    // What remains is the start of a following request and must be kept.
    it->buffer.remove(0, bodyStart + contentLength);

    // Copied before requestReceived goes out, so a script() call made directly from that signal
    // affects only later requests.
    ScriptedAnswer answer = m_others;
    for (const auto &entry : std::as_const(m_scripts)) {
        if (entry.first == std::pair(request.method, request.path()))
            answer = entry.second;
    }
    m_requests.append(request);
    it->pendingRequest = m_requests.size() - 1;
    Q_EMIT requestReceived();

    if (answer.reset != ScriptedAnswer::Reset::Never) {
        const std::pair key(request.method, request.path());
        // Under Always every match is reset; otherwise m_resetDone lets a method and path be reset
        // once, and a repeat goes on to the normal answer.
        if (answer.reset == ScriptedAnswer::Reset::Always || !m_resetDone.contains(key)) {
            m_resetDone.append(key);
            reset(socket);
            return;
        }
    }
    if (answer.withheld)
        return;
    // The socket is the timer's context, so the timer does nothing once the socket is deleted.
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
    // Cleared before the connection is closed below, or the disconnected handler would count an
    // answered request as abandoned.
    it->pendingRequest = -1;

    QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + ' '
                      + reasonPhrase(answer.status) + "\r\n";
    bool hasLength = false;
    for (const auto &[name, value] : answer.headers) {
        head += name + ": " + value + "\r\n";
        // A scripted Content-Length is kept as it is, so a test can announce 10 bytes and send 5.
        hasLength = hasLength || name.compare("Content-Length", Qt::CaseInsensitive) == 0;
    }
    if (!hasLength)
        head += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
    head += m_keepAlive ? "\r\n" : "Connection: close\r\n\r\n";
    socket->write(head);
    socket->write(answer.body);
    if (m_keepAlive) {
        // Buffered bytes cause no new readyRead, so reading is resumed here; the zero timer lets
        // this call return first instead of nesting.
        if (!it->buffer.isEmpty())  // a request that arrived behind this one
            QTimer::singleShot(0, socket, [this, socket] { readFrom(socket); });
    } else if (!answer.keepOpen) {
        // Bytes still waiting to be written are sent before the connection closes. With keepOpen
        // set, it stays open despite the Connection: close header.
        socket->disconnectFromHost();
    }
}

// Drops the connection with a TCP reset: with lingering on and a time of zero, closing the
// socket discards what is unsent and answers the peer with RST rather than FIN.
void FakeRestServer::reset(QTcpSocket *socket)
{
    auto it = m_connections.find(socket);
    if (it != m_connections.end())
        it->pendingRequest = -1;  // the server hung up; the client did not abandon anything
    const qintptr descriptor = socket->socketDescriptor();
    // The descriptor is -1 when the socket is already closed, and then there is no option to set.
    if (descriptor != -1) {
        const linger abortive{1, 0};
        ::setsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_LINGER, &abortive,
                     sizeof abortive);
    }
    // Must come after the option is set, since it closes the descriptor at once.
    socket->abort();
}
