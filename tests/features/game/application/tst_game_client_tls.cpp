// The game session over TLS, as the product speaks it: the WebSocket on wss:// and the REST
// client on https://, both with certificates of a test authority made when the suite starts.
// A session comes up only with a certificate that the client trusts for the host it asked for;
// otherwise the socket fails before a byte of the session (the token) is sent.

#include "features/game/application/game_client.h"

#include "support/game_session_harness.h"
#include "support/test_certificates.h"
#include "support/wait_until.h"

#include <QSslConfiguration>
#include <QSslError>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString kDisconnected = u"サーバーとの通信が切断されました"_s;
// TLS handshakes of a sanitizer build can take a while.
constexpr auto kHandshakeWait = std::chrono::seconds(20);

}  // namespace

class tst_GameClientTls : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void trustedCertificateConnects();
    void untrustedServerGivesNoSession_data();
    void untrustedServerGivesNoSession();
    void oversizedMessageDropsTheConnection();

private:
    GameSessionHarness::Tls tls(bool trustGameServer = true, bool asOtherHost = false) const
    {
        return {*m_certificates, trustGameServer, asOtherHost};
    }

    std::optional<TestCertificates> m_certificates;
};

void tst_GameClientTls::initTestCase()
{
    QString error;
    m_certificates = TestCertificates::make(&error);
    if (!m_certificates)
        QFAIL(qPrintable(error));

    // The certificate for the other host is sound for it: only the host name is wrong here.
    const QSslConfiguration defaults = QSslConfiguration::defaultConfiguration();
    QSslConfiguration trusting = defaults;
    trusting.setCaCertificates({m_certificates->authority});
    QSslConfiguration::setDefaultConfiguration(trusting);
    const QList<QSslError> asOtherHost =
        QSslCertificate::verify({m_certificates->otherHost}, TestCertificates::kOtherHost);
    const QList<QSslError> asLocalhost =
        QSslCertificate::verify({m_certificates->otherHost}, u"localhost"_s);
    QSslConfiguration::setDefaultConfiguration(defaults);
    QCOMPARE(asOtherHost, QList<QSslError>());
    QCOMPARE(asLocalhost.size(), 1);
    QCOMPARE(asLocalhost.first().error(), QSslError::HostNameMismatch);
}

void tst_GameClientTls::trustedCertificateConnects()
{
    GameSessionHarness h;
    h.tls = tls();
    QVERIFY(h.setUp());
    QCOMPARE(h.server.url().scheme(), u"wss"_s);
    QCOMPARE(h.rest.url().scheme(), u"https"_s);
    QVERIFY(h.connect());
    QCOMPARE(h.client->connectionStatus(), ConnectionStatus::connected);

    // Events and commands pass both ways.
    QVERIFY(h.deliver(u"chest.cancelled"_s, {{"message", "宝箱を開けられませんでした"}}));
    QCOMPARE(textOrNone(h.client->lastError()), u"宝箱を開けられませんでした"_s);
    QCOMPARE(h.commandsBeforeFence(), QStringList());
}

void tst_GameClientTls::untrustedServerGivesNoSession_data()
{
    QTest::addColumn<bool>("trustGameServer");
    QTest::addColumn<bool>("asOtherHost");
    // The game server's certificate comes from an authority that the socket does not trust.
    QTest::newRow("unknown authority") << false << false;
    // A trusted authority vouches for the game server, but as another host than localhost.
    QTest::newRow("wrong host name") << true << true;
}

void tst_GameClientTls::untrustedServerGivesNoSession()
{
    QFETCH(bool, trustGameServer);
    QFETCH(bool, asOtherHost);
    GameSessionHarness h;
    h.tls = tls(trustGameServer, asOtherHost);
    QVERIFY(h.setUp());
    h.client->start();
    QVERIFY(waitUntil([&] { return h.client->lastError() == kDisconnected; }, kHandshakeWait));
    QCOMPARE(h.client->connectionStatus(), ConnectionStatus::reconnecting);
    // Not a byte of the session reached the server: the token stays with the client.
    QCOMPARE(h.server.connectionCount(), 0);
    QVERIFY(h.server.commands().isEmpty());

    // The next attempt fails the same way, and at the connection limit the owner is told.
    h.timers.advance(std::chrono::seconds(1));
    QVERIFY(waitUntil(
        [&] {
            return h.client->lastError() == kDisconnected
                   && h.client->connectionStatus() == ConnectionStatus::reconnecting
                   && h.timers.pendingCount() == 2;
        },
        kHandshakeWait));
    QCOMPARE(h.sessionEndedCalls, 0);
    h.timers.advance(GameClient::kConnectionTimeout);
    QCOMPARE(h.sessionEndedCalls, 1);
    QVERIFY(h.server.commands().isEmpty());
}

void tst_GameClientTls::oversizedMessageDropsTheConnection()
{
    GameSessionHarness h;
    h.tls = tls();
    QVERIFY(h.setUp());
    QVERIFY(h.connect());
    const QByteArray huge =
        eventFrame(u"chest.cancelled"_s,
                   {{"message", std::string(GameClient::kMaxIncomingMessageBytes, 'x')}});
    QVERIFY(h.server.sendText(huge));
    QVERIFY(waitUntil([&] { return h.client->lastError() == kDisconnected; }, kHandshakeWait));
    QCOMPARE(h.client->connectionStatus(), ConnectionStatus::reconnecting);
    // The reconnection and a new connection time-out.
    QCOMPARE(h.timers.pendingCount(), 2);
}

QTEST_GUILESS_MAIN(tst_GameClientTls)
#include "tst_game_client_tls.moc"
