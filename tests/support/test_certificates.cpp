/*
 * Turns the PEM texts of LoopbackCertificates into Qt certificate and key objects, and builds a
 * server's TLS configuration from them. make() comes first, as serverConfiguration() relies on the
 * members it fills.
 */
#include "support/test_certificates.h"

#include "server_kit/loopback_certificates.h"

using namespace Qt::StringLiterals;

std::optional<TestCertificates> TestCertificates::make(QString *error)
{
    // Two days, as a test run never lasts longer.
    const auto pems =
        serverkit::LoopbackCertificates::make(u"Veradune Test Authority"_s, 2, error, kOtherHost);
    if (!pems)
        return std::nullopt;
    TestCertificates result;
    result.authority = QSslCertificate(pems->authorityPem, QSsl::Pem);
    result.server = QSslCertificate(pems->serverCertificatePem, QSsl::Pem);
    result.otherHost = QSslCertificate(pems->otherHostCertificatePem, QSsl::Pem);
    result.serverKey = QSslKey(pems->serverKeyPem, QSsl::Ec, QSsl::Pem);
    // Qt gives a null object for PEM it cannot read and reports no error, so each one is checked
    // here. `error` must point to a string, as it is written without a test.
    if (result.authority.isNull() || result.server.isNull() || result.otherHost.isNull()
        || result.serverKey.isNull()) {
        *error = u"the certificates made with libcrypto could not be loaded"_s;
        return std::nullopt;
    }
    return result;
}

QSslConfiguration TestCertificates::serverConfiguration(bool asOtherHost) const
{
    // This is a copy, so the process's default configuration stays as it is.
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(asOtherHost ? otherHost : server);
    tls.setPrivateKey(serverKey);
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);  // the server asks no certificate of clients
    return tls;
}
