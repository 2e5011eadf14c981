/*
 * Accepts TLS connections on one port and sorts them by their first request. The head is peeked
 * at: an upgrade to the game protocol goes on to a WebSocket server that has no port of its own,
 * and other requests are parsed, answered once and closed. Each game connection becomes a session
 * that stays in a list until it reports that it has finished. Assets are hashed when published,
 * and that same list drives both the manifest and the file downloads. Publish before clients ask
 * for the manifest, and listen before using the URL, whose port is 0 until then.
 */
#include "dev_server.h"

#include "game_session.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QHostAddress>
#include <QSslServer>
#include <QSslSocket>
#include <QTextStream>
#include <QTime>
#include <QWebSocket>
#include <QWebSocketServer>

using namespace Qt::StringLiterals;

namespace devserver {

namespace {

// A request head above this size is refused; the client's are far smaller.
constexpr qsizetype kMaxHeadBytes = 64 * 1024;
// REST bodies above this size are refused.
constexpr qsizetype kMaxBodyBytes = 256 * 1024;

// True when the head in `bytes` asks for the game protocol: "GET /ws" with an Upgrade to
// websocket.
bool isGameUpgrade(const QByteArray &head)
{
    // Splitting on the line feed leaves a carriage return on each line, which trimmed() removes.
    // value() yields an empty item when a part is missing, so a broken request line simply does
    // not match. The query is cut off first: "GET /ws?x=1 HTTP/1.1" still counts.
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    if (requestLine.value(0) != "GET" || requestLine.value(1).split('?').value(0) != "/ws")
        return false;
    // The first Upgrade header decides. Its value must be "websocket" alone, in any case; a list
    // of several protocols does not match.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare("Upgrade", Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed().compare("websocket", Qt::CaseInsensitive) == 0;
    }
    return false;
}

QByteArray contentTypeOf(const QString &path)
{
    if (path.endsWith(u".png"_s))
        return "image/png";
    if (path.endsWith(u".mp3"_s))
        return "audio/mpeg";
    if (path.endsWith(u".json"_s))
        return "application/json";
    return "application/octet-stream";
}

}  // namespace

// Leaves the content type at its default, which is already the JSON one.
HttpAnswer HttpAnswer::json(int status, const Json &body)
{
    HttpAnswer answer;
    answer.status = status;
    answer.body = QByteArray::fromStdString(body.dump());
    return answer;
}

HttpAnswer HttpAnswer::error(int status, const QString &code, const QString &message)
{
    return json(status, {{"code", code.toStdString()}, {"message", message.toStdString()}});
}

// The WebSocket server runs in non-secure mode because the sockets it receives have already been
// through TLS in m_server. It never listens itself; readFrom() hands it connections.
DevServer::DevServer(DevWorld world, Scenario scenario, QObject *parent)
    : QObject(parent),
      m_world(std::move(world)),
      m_scenario(std::move(scenario)),
      m_websockets(
          new QWebSocketServer(u"veradune-devserver"_s, QWebSocketServer::NonSecureMode, this))
{
    connect(m_websockets, &QWebSocketServer::newConnection, this, &DevServer::startSession);
}

// The handler for a finished session captures this server and edits m_sessions. Cutting it here
// keeps a session that ends during teardown from running it on members that are being destroyed.
DevServer::~DevServer()
{
    for (GameSession *session : std::as_const(m_sessions))
        session->disconnect(this);
}

void DevServer::publishAssets(const QString &assetsDir)
{
    // Starting from an empty list lets a second call replace the published set instead of doubling
    // it.
    m_assets.clear();
    // Pictures are looked up as "assets/images/...", sounds as "sound/...".
    const QList<std::pair<QString, QString>> folders = {{u"images"_s, u"assets/images/"_s},
                                                        {u"sound"_s, u"sound/"_s}};
    for (const auto &[folder, prefix] : folders) {
        const QString root = assetsDir + u'/' + folder;
        QDirIterator files(root, QDir::Files, QDirIterator::Subdirectories);
        QStringList found;
        while (files.hasNext())
            found.append(files.next());
        // A directory iterator promises no order, so sorting gives the manifest the same order on
        // each run.
        found.sort();
        for (const QString &file : std::as_const(found)) {
            QFile input(file);
            // A file that cannot be opened is left out of the manifest, and so cannot be requested
            // either.
            if (!input.open(QIODevice::ReadOnly))
                continue;
            QCryptographicHash hash(QCryptographicHash::Sha256);
            hash.addData(&input);
            // The part after the root and its slash is joined to the prefix: images/a/b.png under
            // the assets folder is listed as "assets/images/a/b.png".
            m_assets.append({
                .path = prefix + file.mid(root.size() + 1),
                .file = file,
                .sha256 = hash.result().toHex(),
                .bytes = input.size(),
            });
        }
    }
}

bool DevServer::listen(const QSslConfiguration &tls, quint16 port, QString *error)
{
    m_server = new QSslServer(this);
    m_server->setSslConfiguration(tls);
    // A client that opens a connection and never finishes its handshake is dropped.
    m_server->setHandshakeTimeout(10000);
    // QSslServer queues a connection once its handshake is complete, so accept() receives sockets
    // that are ready for plain reads and writes.
    connect(m_server, &QTcpServer::pendingConnectionAvailable, this, &DevServer::accept);
    connect(m_server, &QSslServer::errorOccurred, this,
            [this](QSslSocket *, QAbstractSocket::SocketError socketError) {
                log(u"tls: connection failed ("_s + QString::number(int(socketError)) + u")"_s);
            });
    if (!m_server->listen(QHostAddress::LocalHost, port)) {
        *error = m_server->errorString();
        return false;
    }
    return true;
}

QUrl DevServer::url() const
{
    QUrl url;
    url.setScheme(u"https"_s);
    url.setHost(u"localhost"_s);
    // Asks the server instead of remembering the argument of listen(), since port 0 there means
    // that the system picks the number.
    url.setPort(m_server ? m_server->serverPort() : 0);
    return url;
}

void DevServer::refuseConnectionsFor(std::chrono::milliseconds duration)
{
    log(u"game: refusing new connections for "_s + QString::number(duration.count()) + u" ms"_s);
    // A later call replaces the running deadline, so a duration of 0 ends the refusal at once.
    // Sessions already open are not touched.
    m_refusingUntil = QDeadlineTimer(duration);
}

void DevServer::log(const QString &line) const
{
    if (!m_logging)
        return;
    QTextStream err(stderr);
    err << QTime::currentTime().toString(u"HH:mm:ss.zzz"_s) << u' ' << line << Qt::endl;
}

void DevServer::accept()
{
    // Several connections may be waiting, so the queue is emptied each time.
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        // Sockets start out as children of the listening server; from here this object owns them.
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        // The socket is its own receiver here, so the later socket->disconnect(this) calls leave
        // this link in place and an answered socket still frees itself.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // Data may have arrived before readyRead was connected and would not be announced again,
        // so one read is tried straight away.
        readFrom(socket);
    }
}

void DevServer::readFrom(QTcpSocket *socket)
{
    // Look at the head without taking it: a game connection is handed to the WebSocket
    // server, which reads the handshake itself.
    const QByteArray peeked = socket->peek(socket->bytesAvailable());
    const qsizetype headEnd = peeked.indexOf("\r\n\r\n");
    // Nothing has been taken from the socket yet, so the next readyRead sees the partial head
    // again from its start. A head that has not ended after 64 KiB is answered with 413.
    if (headEnd < 0) {
        if (peeked.size() > kMaxHeadBytes)
            write(socket,
                  HttpAnswer::error(413, u"request_too_large"_s, u"リクエストが大きすぎます"_s));
        return;
    }
    if (isGameUpgrade(peeked.left(headEnd))) {
        if (!m_refusingUntil.hasExpired()) {
            // The head was only peeked at, so it is taken out here before the refusal is written.
            socket->readAll();
            log(u"GET /ws refused"_s);
            write(socket, HttpAnswer::error(503, u"unavailable"_s, u"サーバーに接続できません"_s));
            return;
        }
        // Both links have to go before the handover. The first would let readFrom() compete with
        // the WebSocket server for the incoming bytes, and the second would delete a socket that
        // now belongs to the WebSocket side. Nothing here may touch the socket after
        // handleConnection().
        socket->disconnect(this);
        disconnect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        m_websockets->handleConnection(socket);
        return;
    }

    QByteArray buffer = socket->property("devserver_buffer").toByteArray() + socket->readAll();
    serverkit::HttpRequest request;
    // The parser gets the same head limit as the check above, which covers only heads that have
    // not ended yet, and adds the limit for bodies.
    serverkit::HttpReadLimits limits;
    limits.maxHeadBytes = kMaxHeadBytes;
    limits.maxBodyBytes = kMaxBodyBytes;
    switch (serverkit::readHttpRequest(buffer, &request, limits)) {
    case serverkit::HttpReadStatus::Incomplete:
        socket->setProperty("devserver_buffer", buffer);
        return;
    case serverkit::HttpReadStatus::Malformed:
        log(u"malformed request"_s);
        write(socket, HttpAnswer::error(400, u"bad_request"_s, u"リクエストの形式が不正です"_s));
        return;
    case serverkit::HttpReadStatus::TooLarge:
        write(socket,
              HttpAnswer::error(413, u"request_too_large"_s, u"リクエストが大きすぎます"_s));
        return;
    case serverkit::HttpReadStatus::Complete:
        break;
    }
    socket->disconnect(this);  // one request per connection
    const HttpAnswer result = answer(request);
    log(QString::fromLatin1(request.method + ' ' + request.path()) + u" -> "_s
        + QString::number(result.status));
    write(socket, result);
}

// Ends the exchange: reading stops first, so bytes that arrive later cannot cause a second answer.
// disconnectFromHost() closes only after the written data has gone out, and the disconnected
// signal then frees the socket. An answer without a body carries no Content-Type.
void DevServer::write(QTcpSocket *socket, const HttpAnswer &answer)
{
    socket->disconnect(this);
    serverkit::HeaderList headers;
    if (!answer.body.isEmpty())
        headers.append({"Content-Type", answer.contentType});
    socket->write(serverkit::responseHead(answer.status, headers, answer.body.size()));
    socket->write(answer.body);
    socket->disconnectFromHost();
}

void DevServer::startSession()
{
    while (QWebSocket *socket = m_websockets->nextPendingConnection()) {
        auto *session = new GameSession(socket, *this);
        m_sessions.append(session);
        log(u"game: connection opened"_s);
        // The session is the sender of this signal and still on the call stack, so it is taken off
        // the list now and deleted only once control is back in the event loop.
        connect(session, &GameSession::finished, this, [this, session] {
            log(u"game: connection closed"_s);
            m_sessions.removeOne(session);
            session->deleteLater();
        });
        // Emitted after the session has joined the list, so a listener that calls sessionCount()
        // finds it counted.
        Q_EMIT sessionStarted();
    }
}

HttpAnswer DevServer::answer(const serverkit::HttpRequest &request)
{
    const QByteArray path = request.path();
    // The 8 characters of "/api/v1/" are dropped and the rest is split: "/api/v1/a/b" arrives as
    // "a" and "b".
    if (path.startsWith("/api/v1/"))
        return answerRest(request, path.mid(8).split('/'));
    if (path == "/assets/manifest.json" || path.startsWith("/assets/files/"))
        return answerAssets(request);
    // Another method on these three paths falls through to the 404, whereas the asset paths answer
    // it with 405.
    if (request.method == "GET" && (path == "/" || path == "/update" || path == "/checkout")) {
        HttpAnswer page;
        page.contentType = "text/html; charset=utf-8";
        page.body =
            "<!doctype html><meta charset=\"utf-8\"><title>Veradune</title>"
            "<p>Veradune development server. Nothing here is real: no update to "
            "download, no payment taken.</p>";
        return page;
    }
    return HttpAnswer::error(404, u"not_found"_s, u"見つかりません"_s);
}

HttpAnswer DevServer::answerAssets(const serverkit::HttpRequest &request)
{
    if (request.method != "GET")
        return HttpAnswer::error(405, u"method_not_allowed"_s, u"この操作はできません"_s);
    const QByteArray path = request.path();
    if (path == "/assets/manifest.json") {
        Json files = Json::array();
        for (const PublishedAsset &asset : std::as_const(m_assets)) {
            files.push_back({{"path", asset.path.toStdString()},
                             {"sha256", asset.sha256.toStdString()},
                             {"bytes", asset.bytes},
                             {"required", false}});
        }
        // Built from url(), so the manifest names the port actually in use, even one picked by the
        // system.
        const QString base = url().toString() + u"/assets/files/"_s;
        return HttpAnswer::json(200, {{"base_url", base.toStdString()}, {"files", files}});
    }
    // Only the files of the manifest are served, by their listed path.
    const QString listed = QUrl::fromPercentEncoding(path.mid(int(strlen("/assets/files/"))));
    // The requested path is only compared with the list; the file opened is the one stored at
    // publishing, so no path on disk is built from the request.
    for (const PublishedAsset &asset : std::as_const(m_assets)) {
        if (asset.path != listed)
            continue;
        // The content is read anew for each request, while the hash dates from publishAssets().
        // Files changed since then need another call to it, or the two will differ.
        QFile file(asset.file);
        if (!file.open(QIODevice::ReadOnly))
            break;
        HttpAnswer answer;
        answer.contentType = contentTypeOf(asset.path);
        answer.body = file.readAll();
        return answer;
    }
    return HttpAnswer::error(404, u"not_found"_s, u"見つかりません"_s);
}

}  // namespace devserver
