#pragma once

// A certificate authority and a server certificate for localhost and 127.0.0.1, made in
// memory with libcrypto (P-256 keys, SHA-256 signatures). Nothing is installed anywhere: only
// a client that is told to trust the authority accepts the server certificate. On request the
// authority also signs a certificate for another host name only, with the same key: a server
// on loopback that shows it is trusted, but not for the host that a client asked for.

#include <QByteArray>
#include <QString>

#include <optional>

namespace serverkit {

struct LoopbackCertificates
{
    QByteArray authorityPem;
    QByteArray serverCertificatePem;
    QByteArray serverKeyPem;  // PKCS#8, unencrypted
    // For `otherHostName` alone, with the server key; empty when none was asked for.
    QByteArray otherHostCertificatePem;

    // Nothing when libcrypto fails; `error` then says why. `authorityName` is the common
    // name of the authority.
    static std::optional<LoopbackCertificates> make(const QString &authorityName, int validDays,
                                                    QString *error,
                                                    const QString &otherHostName = {});
};

}  // namespace serverkit
