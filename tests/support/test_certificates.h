#pragma once

// A certificate authority and a server certificate for localhost and 127.0.0.1 (and one of the
// same authority for another host, "game.invalid"), made with the openssl command in a
// temporary directory when a test runs. Nothing is installed: only a
// network that a test configures with the authority (LoopbackNetwork::trustOnly) trusts it.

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
    QSslCertificate otherHost;
    QSslKey otherHostKey;

    // Nothing when openssl is missing or fails; `error` then says why.
    static std::optional<TestCertificates> make(QString *error);

    // The configuration for FakeRestServer::listen and FakeGameServer::listen: the server's
    // certificate, or with `forOtherHost` the one for "game.invalid".
    QSslConfiguration serverConfiguration(bool forOtherHost = false) const;
};
