/*
 * Serves both HTTP paths of the client: sockets opened through open() and requests made through
 * Qt's access manager. Each path first records the address as the client asked for it, then has
 * routed() swap in the fake server's scheme, host and port, and replaces the trusted authorities
 * when trustOnly() has given some.
 */
#include "support/loopback_network.h"

#include <QNetworkProxy>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QSslSocket>

LoopbackNetwork::LoopbackNetwork(const QUrl &server, QObject *parent)
    : QNetworkAccessManager(parent), m_server(server)
{
    setProxy(QNetworkProxy::NoProxy);
}

QUrl LoopbackNetwork::routed(const QUrl &url) const
{
    // Path and query survive in the copy, so the fake server still sees which resource was asked
    // for.
    QUrl result = url;
    result.setScheme(m_server.scheme());
    result.setHost(m_server.host());
    result.setPort(m_server.port());
    return result;
}

void LoopbackNetwork::open(QSslSocket &socket, const QUrl &url)
{
    m_requestedUrls.append(url);
    socket.setProxy(QNetworkProxy::NoProxy);
    // An empty list must not be set: it would leave the socket no authority to trust.
    if (!m_authorities.isEmpty()) {
        QSslConfiguration tls = socket.sslConfiguration();
        tls.setCaCertificates(m_authorities);
        socket.setSslConfiguration(tls);
    }
    HttpConnector::open(socket, routed(url));
}

QNetworkReply *LoopbackNetwork::createRequest(Operation operation, const QNetworkRequest &request,
                                              QIODevice *outgoingData)
{
    m_requestedUrls.append(request.url());
    QNetworkRequest routedRequest(request);
    routedRequest.setUrl(routed(request.url()));
    if (!m_authorities.isEmpty()) {
        QSslConfiguration tls = routedRequest.sslConfiguration();
        tls.setCaCertificates(m_authorities);
        routedRequest.setSslConfiguration(tls);
    }
    return QNetworkAccessManager::createRequest(operation, routedRequest, outgoingData);
}
