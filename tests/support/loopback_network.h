#pragma once

// Routes the REST client to one fake server on loopback, whatever host the client addressed
// (the client keeps building its addresses from the compiled-in endpoints). The addresses the
// client asked for are remembered. No proxy is used.
//
// It is the HttpConnector of the REST client, and for code still on Qt's HTTP stack also a
// QNetworkAccessManager that routes the same way.

#include "features/game/application/http_connector.h"

#include <QList>
#include <QNetworkAccessManager>
#include <QSslCertificate>
#include <QUrl>

class LoopbackNetwork : public QNetworkAccessManager, public HttpConnector
{
public:
    // `server` gives the scheme, host and port that replace those of every request.
    explicit LoopbackNetwork(const QUrl &server, QObject *parent = nullptr);

    // The authorities that this network alone trusts for TLS, instead of the system's.
    void trustOnly(const QList<QSslCertificate> &authorities) { m_authorities = authorities; }

    const QList<QUrl> &requestedUrls() const { return m_requestedUrls; }

    void open(QSslSocket &socket, const QUrl &url) override;

protected:
    QNetworkReply *createRequest(Operation operation, const QNetworkRequest &request,
                                 QIODevice *outgoingData) override;

private:
    QUrl routed(const QUrl &url) const;

    QUrl m_server;
    QList<QSslCertificate> m_authorities;
    QList<QUrl> m_requestedUrls;
};
