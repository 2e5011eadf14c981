#pragma once

// How the REST client opens its connections. Every request of the REST client goes over a new
// connection of its own (see docs/ARCHITECTURE.md, "Endpoints and the REST client"); the
// connector says where that connection goes and how it is secured.

#include <QUrl>

class QSslSocket;

class HttpConnector
{
public:
    virtual ~HttpConnector() = default;

    // Starts connecting `socket` for a request to `url` (scheme http or https): to the URL's
    // host and port (80 or 443 when it names none), through the application's proxy, and for
    // https with a TLS handshake whose certificate must be valid for the URL's host against the
    // system's authorities. The socket's TLS configuration already says what the client offers
    // (HTTP/1.1 only); an override adds to it and never ignores a TLS error.
    virtual void open(QSslSocket &socket, const QUrl &url);

    // The connector of the product.
    static HttpConnector &direct();
};
