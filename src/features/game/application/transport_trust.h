#pragma once

// The authorities that the client's TLS connections trust.
//
// A release build trusts the system's authorities only: nothing here changes that. A build
// made with the `dev` preset names, in VERADUNE_DEV_AUTHORITY_FILE, the PEM file of the local
// development server's authority (made by that server on its first run); start-up adds it
// to the default TLS configuration, from which every REST request, asset download and game
// socket of the client starts.

#include <QString>

namespace transport_trust {

// The compiled-in file of the development authority; empty in every build but `dev`.
QString developmentAuthorityFile();

// Adds the certificate authorities found in the PEM file `path` to the default TLS
// configuration, beside the system's; certificates that are not authorities are ignored.
// Answers how many were added (0 for a missing or unreadable file).
int trustAuthoritiesFrom(const QString &path);

// trustAuthoritiesFrom(developmentAuthorityFile()) when the build names one.
void applyBuildTrust();

}  // namespace transport_trust
