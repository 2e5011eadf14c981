#pragma once

// A scripted HTTP server on loopback for the tests of the REST client and its callers.
//
// The test starts it, scripts an answer per method and path, points the client at it (see
// LoopbackNetwork) and then checks what arrived: every request is recorded with its method,
// target, headers (in arrival order, names as sent) and body. An answer can be delayed, or
// withheld so that the client's time limit runs out, or the connection can be reset once the
// request has been read. With a QSslConfiguration it speaks TLS. By default every answer closes
// its connection; with setKeepAlive(true) connections stay open for further requests.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSslConfiguration>
#include <QUrl>

#include <chrono>
#include <utility>

class QTcpServer;
class QTcpSocket;

using HeaderList = QList<std::pair<QByteArray, QByteArray>>;

struct RecordedRequest
{
    QByteArray method;
    // The request target as sent: the path with its escapes, and the query if any.
    QByteArray target;
    // The protocol of the request line, "HTTP/1.1" for one; a client that negotiated HTTP/2
    // shows as "HTTP/2.0" (its connection preface).
    QByteArray version;
    HeaderList headers;
    QByteArray body;
    // The client closed the connection before the answer was sent.
    bool abandoned = false;
    // Which connection carried the request: 0 for the first that the server accepted, 1 for
    // the next, and so on.
    int connection = -1;

    // The path part of the target.
    QByteArray path() const;
    // The first value of a header, found without regard to case; empty when absent.
    QByteArray header(QByteArrayView name) const;
    bool hasHeader(QByteArrayView name) const;
};

struct ScriptedAnswer
{
    int status = 200;
    // Sent as given, followed by Content-Length (unless given) and Connection: close (unless
    // the server keeps connections alive).
    HeaderList headers;
    QByteArray body;
    // Real time before the answer is sent.
    std::chrono::milliseconds delay{0};
    // Never answer: the connection stays open until the client gives up.
    bool withheld = false;
    // After the answer the connection stays open: with a Content-Length above the body, the
    // client waits for bytes that never come.
    bool keepOpen = false;
    // Read the whole request, then reset the connection (TCP RST) instead of answering: on
    // every request, or on the first only (later ones get this answer as scripted).
    enum class Reset
    {
        Never,
        Once,
        Always
    } reset = Reset::Never;

    // An answer with Content-Type "application/json".
    static ScriptedAnswer json(int status, const QByteArray &body);
    static ScriptedAnswer noAnswer();
    // A 200 answer with an empty JSON object, after a reset as `reset` says.
    static ScriptedAnswer resetting(Reset reset);
};

class FakeRestServer : public QObject
{
    Q_OBJECT

public:
    explicit FakeRestServer(QObject *parent = nullptr);
    ~FakeRestServer() override;

    // Listens on 127.0.0.1 on a free port, in plain HTTP.
    bool listen();
    // Listens on 127.0.0.1 on a free port, in TLS with the given server configuration.
    bool listen(const QSslConfiguration &tls);
    // http://127.0.0.1:<port> or https://localhost:<port>.
    QUrl url() const;

    // Answers every later `method` request whose path is `path` (escapes as sent) with
    // `answer`, replacing an earlier script for the same pair.
    void script(const QByteArray &method, const QByteArray &path, const ScriptedAnswer &answer);
    // The answer to requests without a script of their own; at first 404 with no body.
    void scriptOthers(const ScriptedAnswer &answer);
    // Answers keep their connection open (no Connection: close), and a connection carries
    // any number of requests, one after the other.
    void setKeepAlive(bool keepAlive) { m_keepAlive = keepAlive; }
    // The number of connections accepted so far.
    int connectionCount() const { return m_accepted; }

    const QList<RecordedRequest> &requests() const { return m_requests; }

Q_SIGNALS:
    void requestReceived();

private:
    struct Connection
    {
        QByteArray buffer;
        int index = 0;                  // in the order of acceptance
        qsizetype pendingRequest = -1;  // the request waiting for its answer
    };

    void accept();
    void readFrom(QTcpSocket *socket);
    void respond(QTcpSocket *socket, const ScriptedAnswer &answer);
    void reset(QTcpSocket *socket);

    QTcpServer *m_server = nullptr;
    bool m_tls = false;
    QList<std::pair<std::pair<QByteArray, QByteArray>, ScriptedAnswer>> m_scripts;
    ScriptedAnswer m_others;
    QList<RecordedRequest> m_requests;
    QHash<QTcpSocket *, Connection> m_connections;
    // The scripts that reset once and have done so, by method and path.
    QList<std::pair<QByteArray, QByteArray>> m_resetDone;
    bool m_keepAlive = false;
    int m_accepted = 0;
};
