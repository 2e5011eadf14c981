#pragma once

// The authorities that the client's TLS connections trust.
//
// A release build trusts the system's authorities only: nothing here changes that. A build
// made with the `dev` preset names, in VERADUNE_DEV_AUTHORITY_FILE, the PEM file of the local
// development server's authority (made by that server on its first run); start-up adds it
// to the default TLS configuration, from which every REST request, asset download and game
// socket of the client starts. Naming an authority ends Qt's loading of the system's on
// demand, so they must be named too; reading them all takes longer than the rest of the
// start, so they are added once the first frame is on screen (completeBuildTrust). Until
// then only the development server, which start-up talks to, is trusted.

#include <QString>

namespace transport_trust {

// The compiled-in file of the development authority; empty in every build but `dev`.
QString developmentAuthorityFile();

// Adds the certificate authorities found in the PEM file `path` to those the default TLS
// configuration names; certificates that are not authorities are ignored. Answers how many
// were added (0 for a missing or unreadable file). Once one is added, the system's
// authorities are trusted only after trustSystemAuthorities().
int trustAuthoritiesFrom(const QString &path);

// Adds the system's authorities to those the default TLS configuration names.
void trustSystemAuthorities();

// trustAuthoritiesFrom(developmentAuthorityFile()) when the build names one.
void applyBuildTrust();
// After applyBuildTrust, once the first frame is on screen: the system's authorities beside
// the build's (nothing when the build named none).
void completeBuildTrust();

}  // namespace transport_trust
