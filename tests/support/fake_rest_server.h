#pragma once

// A scripted HTTP server on loopback for the tests of the REST client and its callers.
//
// The test starts it, scripts an answer per method and path, points the client at it (see
// LoopbackNetwork) and then checks what arrived: every request is recorded with its method,
// target, headers (in arrival order, names as sent) and body. An answer can be delayed, or
// withheld so that the client's time limit runs out. With a QSslConfiguration it speaks TLS.

#include "server_kit/http_message.h"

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

using HeaderList = serverkit::HeaderList;

// Method, target (path with its escapes, and the query if any), headers in arrival order with
// their names as sent, and body.
struct RecordedRequest : serverkit::HttpRequest
{
    // The client closed the connection before the answer was sent.
    bool abandoned = false;
};

struct ScriptedAnswer
{
    int status = 200;
    // Sent as given, followed by Content-Length (unless given) and Connection: close.
    HeaderList headers;
    QByteArray body;
    // Real time before the answer is sent.
    std::chrono::milliseconds delay{0};
    // Never answer: the connection stays open until the client gives up.
    bool withheld = false;
    // After the answer the connection stays open: with a Content-Length above the body, the
    // client waits for bytes that never come.
    bool keepOpen = false;

    // An answer with Content-Type "application/json".
    static ScriptedAnswer json(int status, const QByteArray &body);
    static ScriptedAnswer noAnswer();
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

    const QList<RecordedRequest> &requests() const { return m_requests; }

Q_SIGNALS:
    void requestReceived();

private:
    struct Connection
    {
        QByteArray buffer;
        qsizetype pendingRequest = -1;  // the request waiting for its answer
    };

    void accept();
    void readFrom(QTcpSocket *socket);
    void respond(QTcpSocket *socket, const ScriptedAnswer &answer);

    QTcpServer *m_server = nullptr;
    bool m_tls = false;
    QList<std::pair<std::pair<QByteArray, QByteArray>, ScriptedAnswer>> m_scripts;
    ScriptedAnswer m_others;
    QList<RecordedRequest> m_requests;
    QHash<QTcpSocket *, Connection> m_connections;
};
