// The game session over TLS, as the product speaks it: the WebSocket on wss:// and the REST
// client on https://, both with certificates of a test authority made when the suite starts.
// A session comes up only with a certificate that the client trusts for the host it asked for;
// otherwise the socket fails before a byte of the session (the token) is sent.

#include "features/game/application/game_client.h"

#include "support/game_session_harness.h"
#include "support/test_certificates.h"
#include "support/wait_until.h"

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
    void untrustedServerGivesNoSession();
    void oversizedMessageDropsTheConnection();

private:
    GameSessionHarness::Tls tls(bool trustGameServer = true) const
    {
        return {*m_certificates, trustGameServer};
    }

    std::optional<TestCertificates> m_certificates;
};

void tst_GameClientTls::initTestCase()
{
    QString error;
    m_certificates = TestCertificates::make(&error);
    if (!m_certificates)
        QFAIL(qPrintable(error));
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

void tst_GameClientTls::untrustedServerGivesNoSession()
{
    // The game server's certificate comes from an authority that the socket does not trust.
    GameSessionHarness h;
    h.tls = tls(false);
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
