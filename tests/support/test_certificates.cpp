#include "support/test_certificates.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

bool run(const QTemporaryDir &dir, const QStringList &arguments, QString *error)
{
    QProcess openssl;
    openssl.setWorkingDirectory(dir.path());
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(u"openssl"_s, arguments);
    // Test fixture only: waiting here keeps the fixture simple.
    if (!openssl.waitForFinished(60000) || openssl.exitStatus() != QProcess::NormalExit
        || openssl.exitCode() != 0) {
        *error = u"openssl "_s + arguments.join(u' ') + u": "_s
                 + QString::fromLocal8Bit(openssl.readAll());
        return false;
    }
    return true;
}

QByteArray readFile(const QTemporaryDir &dir, const QString &name)
{
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// A key and a certificate "<name>.key" and "<name>.pem" for `subject`, signed by the
// authority with the extensions of "<name>.ext".
bool signedBy(const QTemporaryDir &dir, const QString &name, const QString &subject,
              const QStringList &keyOptions, QString *error)
{
    return run(dir,
               QStringList{u"req"_s} + keyOptions
                   + QStringList{u"-keyout"_s, name + u".key"_s, u"-out"_s, name + u".csr"_s,
                                 u"-subj"_s, subject},
               error)
           && run(dir,
                  {u"x509"_s, u"-req"_s, u"-in"_s, name + u".csr"_s, u"-CA"_s, u"ca.pem"_s,
                   u"-CAkey"_s, u"ca.key"_s, u"-CAcreateserial"_s, u"-out"_s, name + u".pem"_s,
                   u"-days"_s, u"2"_s, u"-extfile"_s, name + u".ext"_s},
                  error);
}

}  // namespace

std::optional<TestCertificates> TestCertificates::make(QString *error)
{
    if (QStandardPaths::findExecutable(u"openssl"_s).isEmpty()) {
        *error = u"openssl is not installed"_s;
        return std::nullopt;
    }
    QTemporaryDir dir;
    if (!dir.isValid()) {
        *error = u"no temporary directory"_s;
        return std::nullopt;
    }
    for (const auto &[file, names] :
         {std::pair{u"server.ext"_s, QByteArray("DNS:localhost,IP:127.0.0.1")},
          std::pair{u"other.ext"_s, QByteArray("DNS:game.invalid")}}) {
        QFile extensions(dir.filePath(file));
        if (!extensions.open(QIODevice::WriteOnly))
            return std::nullopt;
        extensions.write("subjectAltName=" + names
                         + "\n"
                           "basicConstraints=CA:FALSE\n"
                           "keyUsage=critical,digitalSignature\n"
                           "extendedKeyUsage=serverAuth\n");
    }
    const QStringList ecKey = {u"-newkey"_s, u"ec"_s, u"-pkeyopt"_s,
                               u"ec_paramgen_curve:prime256v1"_s, u"-nodes"_s};
    if (!run(dir,
             QStringList{u"req"_s, u"-x509"_s} + ecKey
                 + QStringList{u"-keyout"_s, u"ca.key"_s, u"-out"_s, u"ca.pem"_s, u"-days"_s,
                               u"2"_s, u"-subj"_s, u"/CN=Veradune Test Authority"_s, u"-addext"_s,
                               u"basicConstraints=critical,CA:TRUE"_s, u"-addext"_s,
                               u"keyUsage=critical,keyCertSign,cRLSign"_s},
             error)
        || !signedBy(dir, u"server"_s, u"/CN=localhost"_s, ecKey, error)
        || !signedBy(dir, u"other"_s, u"/CN=game.invalid"_s, ecKey, error)) {
        return std::nullopt;
    }

    TestCertificates result;
    result.authority = QSslCertificate(readFile(dir, u"ca.pem"_s), QSsl::Pem);
    result.server = QSslCertificate(readFile(dir, u"server.pem"_s), QSsl::Pem);
    result.serverKey = QSslKey(readFile(dir, u"server.key"_s), QSsl::Ec, QSsl::Pem);
    result.otherHost = QSslCertificate(readFile(dir, u"other.pem"_s), QSsl::Pem);
    result.otherHostKey = QSslKey(readFile(dir, u"other.key"_s), QSsl::Ec, QSsl::Pem);
    if (result.authority.isNull() || result.server.isNull() || result.serverKey.isNull()
        || result.otherHost.isNull() || result.otherHostKey.isNull()) {
        *error = u"the certificates made by openssl could not be loaded"_s;
        return std::nullopt;
    }
    return result;
}

QSslConfiguration TestCertificates::serverConfiguration(bool forOtherHost) const
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(forOtherHost ? otherHost : server);
    tls.setPrivateKey(forOtherHost ? otherHostKey : serverKey);
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);  // the server asks no certificate of clients
    return tls;
}
