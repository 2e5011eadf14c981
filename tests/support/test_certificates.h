#pragma once

// A certificate authority and a server certificate for localhost and 127.0.0.1, made in memory
// with libcrypto when a test runs (serverkit::LoopbackCertificates). Nothing is installed: only
// a network that a test configures with the authority (LoopbackNetwork::trustOnly) trusts it.

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QString>

#include <optional>

struct TestCertificates
{
    QSslCertificate authority;
    QSslCertificate server;
    QSslKey serverKey;

    // Nothing when libcrypto fails; `error` then says why.
    static std::optional<TestCertificates> make(QString *error);

    // The configuration for FakeRestServer::listen.
    QSslConfiguration serverConfiguration() const;
};
