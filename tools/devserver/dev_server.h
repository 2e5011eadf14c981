#pragma once

// The development server: one TLS port on loopback that speaks the client's REST API, serves
// the asset manifest and files, and upgrades "/ws" to the WebSocket game protocol.

#include "dev_world.h"
#include "scenario.h"

#include "server_kit/http_message.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QObject>
#include <QSslConfiguration>
#include <QUrl>

#include <chrono>

class QSslServer;
class QTcpSocket;
class QWebSocketServer;

namespace devserver {

class GameSession;

struct HttpAnswer
{
    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;

    static HttpAnswer json(int status, const Json &body);
    // The server's error shape: {"code": ..., "message": ...}.
    static HttpAnswer error(int status, const QString &code, const QString &message);
};

// One file of the asset set that the server publishes.
struct PublishedAsset
{
    QString path;  // as listed in the manifest
    QString file;  // on disk
    QByteArray sha256;
    qint64 bytes = 0;
};

class DevServer : public QObject
{
    Q_OBJECT

public:
    DevServer(DevWorld world, Scenario scenario, QObject *parent = nullptr);
    ~DevServer() override;

    // Publishes the pictures and sounds under `assetsDir` (the project's assets/ folder).
    void publishAssets(const QString &assetsDir);
    // Listens on 127.0.0.1; port 0 takes a free one.
    bool listen(const QSslConfiguration &tls, quint16 port, QString *error);
    // https://localhost:<port>
    QUrl url() const;

    DevWorld &world() { return m_world; }
    const Scenario &scenario() const { return m_scenario; }
    const QList<PublishedAsset> &assets() const { return m_assets; }

    // The waits of scenario steps are multiplied by this (tests set 0).
    void setDelayScale(double scale) { m_delayScale = scale; }
    std::chrono::milliseconds scaledDelay(qint64 milliseconds) const
    {
        return std::chrono::milliseconds(qint64(double(milliseconds) * m_delayScale));
    }

    // New game connections are answered with 503 until the time has passed.
    void refuseConnectionsFor(std::chrono::milliseconds duration);
    int sessionCount() const { return int(m_sessions.size()); }

    // Request lines and command types on standard error (never a password or token).
    void setLogging(bool enabled) { m_logging = enabled; }
    void log(const QString &line) const;

    // The answer to one REST or file request.
    HttpAnswer answer(const serverkit::HttpRequest &request);

Q_SIGNALS:
    void sessionStarted();

private:
    void accept();
    void readFrom(QTcpSocket *socket);
    void write(QTcpSocket *socket, const HttpAnswer &answer);
    void startSession();

    HttpAnswer answerRest(const serverkit::HttpRequest &request, const QList<QByteArray> &path);
    HttpAnswer answerAssets(const serverkit::HttpRequest &request);

    DevWorld m_world;
    Scenario m_scenario;
    QSslServer *m_server = nullptr;
    QWebSocketServer *m_websockets = nullptr;
    QList<GameSession *> m_sessions;
    QList<PublishedAsset> m_assets;
    QDeadlineTimer m_refusingUntil;
    bool m_logging = false;
    double m_delayScale = 1.0;
    // Pending registrations and e-mail changes: verification id -> the request.
    QHash<QString, Json> m_verifications;
    int m_nextVerification = 1;
};

}  // namespace devserver
