#include "features/game/application/transport_trust.h"

#include "app_config_settings.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslCertificateExtension>
#include <QSslConfiguration>
#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace transport_trust {

namespace {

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
    if (authorities.isEmpty())
        return 0;
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // Naming authorities turns off the loading of the system's on demand: they are named
    // too, so that the system's authorities stay trusted beside the added ones.
    QList<QSslCertificate> trusted = configuration.caCertificates();
    if (trusted.isEmpty())
        trusted = QSslConfiguration::systemCaCertificates();
    configuration.setCaCertificates(trusted + authorities);
    QSslConfiguration::setDefaultConfiguration(configuration);
    return int(authorities.size());
}

void applyBuildTrust()
{
    if (const QString file = developmentAuthorityFile(); !file.isEmpty())
        trustAuthoritiesFrom(file);
}

}  // namespace transport_trust
