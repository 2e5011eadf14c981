#pragma once

// A certificate authority and a server certificate for localhost and 127.0.0.1, made in memory
// with libcrypto when a test runs (serverkit::LoopbackCertificates). Nothing is installed: only
// a network that a test configures with the authority (LoopbackNetwork::trustOnly) trusts it.
// The authority also signs a certificate for kOtherHost only: a server that shows it is
// trusted, but not as localhost.

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QString>

#include <optional>

struct TestCertificates
{
    static constexpr auto kOtherHost = QLatin1StringView("other.example");

    QSslCertificate authority;
    QSslCertificate server;
    QSslCertificate otherHost;  // for kOtherHost, with serverKey
    QSslKey serverKey;

    // Nothing when libcrypto fails; `error` then says why.
    static std::optional<TestCertificates> make(QString *error);

    // The configuration for FakeRestServer::listen (and FakeGameServer's): with the
    // certificate for localhost, or with the one for kOtherHost.
    QSslConfiguration serverConfiguration(bool asOtherHost = false) const;
};
