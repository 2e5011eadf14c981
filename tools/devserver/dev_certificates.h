#pragma once

// The development authority and the server certificate of the development server, kept as
// PEM files in one folder of the build directory and made there with libcrypto on the first
// run (and again when they are unreadable or about to expire). Only a client built with the
// `dev` preset trusts the authority.

#include <QSslConfiguration>
#include <QString>

#include <optional>

namespace devserver {

inline constexpr char kAuthorityFileName[] = "dev-authority.pem";

// The server's TLS configuration from the files in `folder`, made first when needed.
std::optional<QSslConfiguration> loadOrCreateCertificates(const QString &folder, QString *error);

}  // namespace devserver
