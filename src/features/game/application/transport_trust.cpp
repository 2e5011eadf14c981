/*
 * Extends the certificate authority list of Qt's default TLS configuration in two steps.
 * applyBuildTrust appends the authorities from the build's PEM file and records in a flag whether
 * it added one; completeBuildTrust consumes that flag and rebuilds the list as the system's
 * authorities followed by the named ones. The default configuration is shared by the whole process
 * and is picked up by new connections, so each step must run before the connections that depend on
 * it.
 */
#include "features/game/application/transport_trust.h"

#include "app_config_settings.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslCertificateExtension>
#include <QSslConfiguration>
#include <QVariantMap>

#include <utility>

using namespace Qt::StringLiterals;

namespace transport_trust {

namespace {

// Relies on Qt presenting basicConstraints as a map with a "ca" entry. A certificate without the
// extension counts as no authority.
bool isAuthority(const QSslCertificate &certificate)
{
    for (const QSslCertificateExtension &extension : certificate.extensions()) {
        if (extension.name() == u"basicConstraints"_s)
            return extension.value().toMap().value(u"ca"_s).toBool();
    }
    return false;
}

}  // namespace

QString developmentAuthorityFile()
{
    return QString::fromUtf16(kDevelopmentAuthorityFileSetting);
}

int trustAuthoritiesFrom(const QString &path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return 0;
    QList<QSslCertificate> authorities;
    for (const QSslCertificate &certificate :
         QSslCertificate::fromData(file.readAll(), QSsl::Pem)) {
        if (!certificate.isNull() && isAuthority(certificate))
            authorities.append(certificate);
    }
    // Returns before the default configuration is touched, so a file without an authority leaves
    // Qt's on-demand loading in place.
    if (authorities.isEmpty())
        return 0;
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // setCaCertificates replaces the whole list, hence the existing entries are passed along.
    configuration.setCaCertificates(configuration.caCertificates() + authorities);
    QSslConfiguration::setDefaultConfiguration(configuration);
    return int(authorities.size());
}

void trustSystemAuthorities()
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    const QList<QSslCertificate> named = configuration.caCertificates();
    QList<QSslCertificate> trusted = QSslConfiguration::systemCaCertificates();
    for (const QSslCertificate &certificate : named) {
        // A certificate that is both named and in the system's list is kept once.
        if (!trusted.contains(certificate))
            trusted.append(certificate);
    }
    configuration.setCaCertificates(trusted);
    QSslConfiguration::setDefaultConfiguration(configuration);
}

namespace {

// Whether the build's authorities were named and the system's are still to be added.
bool g_systemAuthoritiesOwed = false;

}  // namespace

void applyBuildTrust()
{
    if (const QString file = developmentAuthorityFile(); !file.isEmpty())
        g_systemAuthoritiesOwed = trustAuthoritiesFrom(file) > 0;
}

void completeBuildTrust()
{
    // Clears the flag while reading it, so a second call does nothing.
    if (std::exchange(g_systemAuthoritiesOwed, false))
        trustSystemAuthorities();
}

}  // namespace transport_trust
