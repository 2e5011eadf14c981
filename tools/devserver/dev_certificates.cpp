/*
 * Supplies the TLS configuration of the development server from three PEM files in one folder. The
 * files are loaded and judged as a set; if the set fails, a new authority, server certificate and
 * key are made, written and loaded again from disk. Only a set that passes the same check reaches
 * the configuration. Failures come back as an empty optional, with the reason in the caller's
 * error string.
 */
#include "dev_certificates.h"

#include "server_kit/loopback_certificates.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSslCertificate>
#include <QSslKey>

using namespace Qt::StringLiterals;

namespace devserver {

namespace {

constexpr char kServerFileName[] = "dev-server.pem";
constexpr char kKeyFileName[] = "dev-server-key.pem";
// A year; made again a day before it ends.
constexpr int kValidDays = 365;

// A missing or unreadable file gives empty bytes, which parse to a null certificate or key, so
// load() needs no error path of its own and usable() catches the case.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed or
// short write leaves the earlier file as it was.
bool writeFile(const QString &path, const QByteArray &bytes, QFileDevice::Permissions permissions)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    if (!file.commit())
        return false;
    return QFile::setPermissions(path, permissions);
}

struct Loaded
{
    QSslCertificate authority;
    QSslCertificate server;
    QSslKey key;

    // The one-day margin keeps a server from starting on a certificate about to lapse: one with 20
    // hours left already counts as unusable and leads to a new set.
    bool usable() const
    {
        return !authority.isNull() && !server.isNull() && !key.isNull()
               && server.expiryDate() > QDateTime::currentDateTimeUtc().addDays(1)
               && server.issuerInfo(QSslCertificate::CommonName)
                      == authority.subjectInfo(QSslCertificate::CommonName);
    }
};

// The key is read as an elliptic-curve key, so the generator has to produce that kind or the
// reload after writing fails.
Loaded load(const QDir &dir)
{
    return {
        .authority = QSslCertificate(
            readFile(dir.filePath(QString::fromLatin1(kAuthorityFileName))), QSsl::Pem),
        .server = QSslCertificate(readFile(dir.filePath(QString::fromLatin1(kServerFileName))),
                                  QSsl::Pem),
        .key =
            QSslKey(readFile(dir.filePath(QString::fromLatin1(kKeyFileName))), QSsl::Ec, QSsl::Pem),
    };
}

}  // namespace

std::optional<QSslConfiguration> loadOrCreateCertificates(const QString &folder, QString *error)
{
    QDir dir(folder);
    // Creates the folder itself along with missing parents, and succeeds when it already exists.
    if (!dir.mkpath(u"."_s)) {
        *error = u"cannot create "_s + folder;
        return std::nullopt;
    }
    Loaded loaded = load(dir);
    // One bad file is enough to replace all three, because the server certificate has to match
    // both the key and the authority.
    if (!loaded.usable()) {
        const auto made = serverkit::LoopbackCertificates::make(u"Veradune Development Authority"_s,
                                                                kValidDays, error);
        if (!made)
            return std::nullopt;
        const auto owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        // Only the owner may read the key, while both certificates are readable by everyone. The
        // chain stops at the first write that fails.
        if (!writeFile(dir.filePath(QString::fromLatin1(kKeyFileName)), made->serverKeyPem, owner)
            || !writeFile(dir.filePath(QString::fromLatin1(kServerFileName)),
                          made->serverCertificatePem,
                          owner | QFileDevice::ReadGroup | QFileDevice::ReadOther)
            || !writeFile(dir.filePath(QString::fromLatin1(kAuthorityFileName)), made->authorityPem,
                          owner | QFileDevice::ReadGroup | QFileDevice::ReadOther)) {
            *error = u"cannot write the certificates into "_s + folder;
            return std::nullopt;
        }
        // Loaded from disk instead of taken from the generated bytes, so this run proves what the
        // next run will read.
        loaded = load(dir);
        if (!loaded.usable()) {
            *error = u"the certificates written into "_s + folder + u" cannot be used"_s;
            return std::nullopt;
        }
    }
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(loaded.server);
    tls.setPrivateKey(loaded.key);
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);  // clients show no certificate
    return tls;
}

}  // namespace devserver
