#include "support/loopback_network.h"

#include <QNetworkProxy>
#include <QNetworkRequest>
#include <QSslConfiguration>

LoopbackNetwork::LoopbackNetwork(const QUrl &server, QObject *parent)
    : QNetworkAccessManager(parent), m_server(server)
{
    setProxy(QNetworkProxy::NoProxy);
}

QNetworkReply *LoopbackNetwork::createRequest(Operation operation, const QNetworkRequest &request,
                                              QIODevice *outgoingData)
{
    m_requestedUrls.append(request.url());
    QUrl url = request.url();
    url.setScheme(m_server.scheme());
    url.setHost(m_server.host());
    url.setPort(m_server.port());
    QNetworkRequest routed(request);
    routed.setUrl(url);
    if (!m_authorities.isEmpty()) {
        QSslConfiguration tls = routed.sslConfiguration();
        tls.setCaCertificates(m_authorities);
        routed.setSslConfiguration(tls);
    }
    return QNetworkAccessManager::createRequest(operation, routed, outgoingData);
}
