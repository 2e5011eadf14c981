// The extra authority of a development build: only authorities are taken from its file, and
// once trusted, every connection that starts from the default TLS configuration accepts the
// development server's certificate, before and after the system's authorities join it.

#include "features/game/application/transport_trust.h"

#include "server_kit/loopback_certificates.h"
#include "support/fake_rest_server.h"
#include "support/wait_until.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QSslKey>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(file.fileName()));
    file.write(bytes);
    return file.fileName();
}

// The error of a GET through a network with the default TLS configuration.
QNetworkReply::NetworkError fetch(const QUrl &url)
{
    QNetworkAccessManager network;
    network.setProxy(QNetworkProxy::NoProxy);
    QNetworkReply *reply = network.get(QNetworkRequest(url));
    if (!waitUntil([reply] { return reply->isFinished(); }))
        return QNetworkReply::TimeoutError;
    const QNetworkReply::NetworkError error = reply->error();
    delete reply;
    return error;
}

}  // namespace

class TestTransportTrust : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void takesOnlyAuthorities()
    {
        QString error;
        const auto pems = serverkit::LoopbackCertificates::make(u"Trust Test"_s, 2, &error);
        QVERIFY2(pems, qPrintable(error));
        QTemporaryDir dir;
        QCOMPARE(transport_trust::trustAuthoritiesFrom(dir.filePath(u"missing.pem"_s)), 0);
        QCOMPARE(transport_trust::trustAuthoritiesFrom(
                     writeFile(dir, u"garbage.pem"_s, "not a certificate")),
                 0);
        QCOMPARE(transport_trust::trustAuthoritiesFrom(
                     writeFile(dir, u"server.pem"_s, pems->serverCertificatePem)),
                 0);
        QCOMPARE(transport_trust::trustAuthoritiesFrom(QString()), 0);
    }

    void defaultConnectionsAcceptTheTrustedServer()
    {
        QString error;
        const auto pems = serverkit::LoopbackCertificates::make(u"Trust Test"_s, 2, &error);
        QVERIFY2(pems, qPrintable(error));
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificate(QSslCertificate(pems->serverCertificatePem, QSsl::Pem));
        tls.setPrivateKey(QSslKey(pems->serverKeyPem, QSsl::Ec, QSsl::Pem));
        tls.setPeerVerifyMode(QSslSocket::VerifyNone);
        FakeRestServer server;
        QVERIFY(server.listen(tls));
        server.scriptOthers(ScriptedAnswer::json(200, "{}"));

        QVERIFY(fetch(server.url()) != QNetworkReply::NoError);
        QTemporaryDir dir;
        QCOMPARE(transport_trust::trustAuthoritiesFrom(
                     writeFile(dir, u"authority.pem"_s, pems->authorityPem)),
                 1);
        QCOMPARE(fetch(server.url()), QNetworkReply::NoError);
        // The system's authorities join it when asked (start-up asks once its first frame is
        // on screen), and it stays.
        transport_trust::trustSystemAuthorities();
        const QList<QSslCertificate> trusted =
            QSslConfiguration::defaultConfiguration().caCertificates();
        for (const QSslCertificate &system : QSslConfiguration::systemCaCertificates())
            QVERIFY(trusted.contains(system));
        QCOMPARE(fetch(server.url()), QNetworkReply::NoError);
    }
};

QTEST_GUILESS_MAIN(TestTransportTrust)
#include "tst_transport_trust.moc"
