/*
 * Connects a socket to the host of a URL, encrypted for https and plain for any other scheme, and
 * offers one shared connector for the whole process.
 */
#include "features/game/application/http_connector.h"

#include <QSslSocket>

namespace {

constexpr quint16 kHttpPort = 80;
constexpr quint16 kHttpsPort = 443;

}  // namespace

void HttpConnector::open(QSslSocket &socket, const QUrl &url)
{
    if (url.scheme() == QLatin1String("https"))
        socket.connectToHostEncrypted(url.host(), quint16(url.port(kHttpsPort)));
    else
        socket.connectToHost(url.host(), quint16(url.port(kHttpPort)));
}

HttpConnector &HttpConnector::direct()
{
    static HttpConnector connector;
    return connector;
}
