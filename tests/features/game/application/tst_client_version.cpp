#include "features/game/application/client_version.h"

#include "support/fake_rest_server.h"
#include "support/future_outcome.h"
#include "support/loopback_network.h"
#include "support/stepped_timer_source.h"

#include <QTcpServer>
#include <QTest>

#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

const QString kBadVersion = u"アプリバージョンはmajor.minor.patch形式で指定してください"_s;
const QString kMalformed = u"バージョン情報の形式が不正です"_s;
const QString kNoMinimum = u"最低バージョンが設定されていません"_s;
const QString kBadUpdateUrl = u"アップデートURLの形式が不正です"_s;
const QString kBadManifest = u"アセットmanifestの設定が不正です"_s;
const QString kNotChecked = u"バージョン情報を確認できませんでした: "_s;

// A checker whose requests reach one fake server on loopback, with stepped timers.
struct Harness
{
    FakeRestServer server;
    SteppedTimerSource timers;
    std::unique_ptr<LoopbackNetwork> network;

    bool start()
    {
        if (!server.listen())
            return false;
        network = std::make_unique<LoopbackNetwork>(server.url());
        return true;
    }

    ClientVersionChecker checker(const QString &version)
    {
        return ClientVersionChecker([version] { return version; },
                                    {.network = network.get(), .timers = &timers});
    }
};

// "ok minimum|manifest|update|required" or "error <message>".
QString outcomeOf(QFuture<ClientVersionCheckResult> future)
{
    if (!settle(future))
        return u"<still running>"_s;
    try {
        const ClientVersionCheckResult r = future.result();
        return u"ok "_s + r.minimumVersion + u'|'
               + (r.assetManifestUri ? r.assetManifestUri->toString() : u"-"_s) + u'|'
               + (r.updateUri ? r.updateUri->toString() : u"-"_s) + u'|'
               + (r.isUpdateRequired() ? u"required"_s : u"accepted"_s);
    } catch (const ClientVersionCheckException &exception) {
        return u"error "_s + exception.message();
    }
}

void answerRows()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("expected");
    // Whether only the start of the outcome is fixed (the runtime's own text follows).
    QTest::addColumn<bool>("prefix");

    QTest::newRow("accepted, linux key first")
        << u"1.4.0"_s << 200
        << QByteArray(
               R"({"minimum_version":" 1.4.0 ","asset_manifest_url":" https://cdn.example/m.json ",
            "update_urls":{"macos":"https://u.example/mac","linux":"https://u.example/linux","default":"https://u.example/"}})")
        << u"ok 1.4.0|https://cdn.example/m.json|https://u.example/linux|accepted"_s << false;
    QTest::newRow("another platform's key: default")
        << u"1.4.0"_s << 200
        << QByteArray(
               R"({"minimum_version":"1.4.0","update_urls":{"macos":"https://u.example/mac","default":"https://u.example/d"}})")
        << u"ok 1.4.0|-|https://u.example/d|accepted"_s << false;
    QTest::newRow("only another platform: no address")
        << u"1.4.0"_s << 200
        << QByteArray(
               R"({"minimum_version":"1.4.0","update_urls":{"macos":"https://u.example/mac"}})")
        << u"ok 1.4.0|-|-|accepted"_s << false;
    QTest::newRow("blank key and blank value ignored")
        << u"1.4.0"_s << 200
        << QByteArray(
               R"({"minimum_version":"1.4.0","update_urls":{" ":"https://x.example","linux":"  ","default":"https://u.example/d"}})")
        << u"ok 1.4.0|-|https://u.example/d|accepted"_s << false;
    QTest::newRow("later duplicate after trimming replaces")
        << u"1.4.0"_s << 200
        << QByteArray(
               R"({"minimum_version":"1.4.0","update_urls":{"default":"https://a.example"," default ":"https://b.example"}})")
        << u"ok 1.4.0|-|https://b.example|accepted"_s << false;
    QTest::newRow("null update_urls")
        << u"1.4.0"_s << 200 << QByteArray(R"({"minimum_version":"1.4.0","update_urls":null})")
        << u"ok 1.4.0|-|-|accepted"_s << false;
    QTest::newRow("http update address passes")
        << u"1.3.9"_s << 200
        << QByteArray(
               R"({"minimum_version":"1.4.0","update_urls":{"default":"http://u.example/"}})")
        << u"ok 1.4.0|-|http://u.example/|required"_s << false;
    QTest::newRow("non-string value anywhere")
        << u"1.4.0"_s << 200
        << QByteArray(
               R"({"minimum_version":"1.4.0","update_urls":{"linux":"https://u.example","other":3}})")
        << u"error "_s + kBadUpdateUrl << false;
    QTest::newRow("update_urls not an object")
        << u"1.4.0"_s << 200
        << QByteArray(R"({"minimum_version":"1.4.0","update_urls":["https://u.example"]})")
        << u"error "_s + kBadUpdateUrl << false;
    QTest::newRow("ftp update address")
        << u"1.4.0"_s << 200
        << QByteArray(R"({"minimum_version":"1.4.0","update_urls":{"default":"ftp://u.example/"}})")
        << u"error "_s + kBadUpdateUrl << false;
    QTest::newRow("blank manifest means none")
        << u"1.4.0"_s << 200
        << QByteArray(R"({"minimum_version":"1.4.0","asset_manifest_url":"  "})")
        << u"ok 1.4.0|-|-|accepted"_s << false;
    QTest::newRow("ftp manifest")
        << u"1.4.0"_s << 200
        << QByteArray(
               R"({"minimum_version":"1.4.0","asset_manifest_url":"ftp://cdn.example/m.json"})")
        << u"error "_s + kBadManifest << false;
    QTest::newRow("numeric manifest")
        << u"1.4.0"_s << 200 << QByteArray(R"({"minimum_version":"1.4.0","asset_manifest_url":5})")
        << u"error "_s + kNotChecked << true;
    QTest::newRow("minimum missing")
        << u"1.4.0"_s << 200 << QByteArray(R"({})") << u"error "_s + kNoMinimum << false;
    QTest::newRow("minimum blank") << u"1.4.0"_s << 200 << QByteArray(R"({"minimum_version":" "})")
                                   << u"error "_s + kNoMinimum << false;
    QTest::newRow("minimum numeric")
        << u"1.4.0"_s << 200 << QByteArray(R"({"minimum_version":140})")
        << u"error "_s + kNotChecked << true;
    QTest::newRow("minimum malformed")
        << u"1.4.0"_s << 200 << QByteArray(R"({"minimum_version":"1.4"})")
        << u"error "_s + kBadVersion << false;
    QTest::newRow("current malformed")
        << u"1.4.0-beta"_s << 200 << QByteArray(R"({"minimum_version":"1.4.0"})")
        << u"error "_s + kBadVersion << false;
    QTest::newRow("update required")
        << u"1.3.9"_s << 200 << QByteArray(R"({"minimum_version":"1.4.0"})")
        << u"ok 1.4.0|-|-|required"_s << false;
    QTest::newRow("current with build suffix")
        << u"1.2.3+45"_s << 200 << QByteArray(R"({"minimum_version":"1.2.3"})")
        << u"ok 1.2.3|-|-|accepted"_s << false;
    QTest::newRow("status 503") << u"1.4.0"_s << 503 << QByteArray(R"({"message":"down"})")
                                << u"error バージョン情報を取得できませんでした（503）"_s << false;
    QTest::newRow("empty body") << u"1.4.0"_s << 200 << QByteArray() << u"error "_s + kMalformed
                                << false;
    QTest::newRow("not JSON") << u"1.4.0"_s << 200 << QByteArray("<html>")
                              << u"error "_s + kMalformed << false;
    QTest::newRow("JSON array") << u"1.4.0"_s << 200 << QByteArray("[]") << u"error "_s + kMalformed
                                << false;
}

}  // namespace

class TestClientVersion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void compare_data()
    {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::addColumn<int>("expected");
        QTest::newRow("older patch") << u"1.3.9"_s << u"1.4.0"_s << -1;
        QTest::newRow("equal") << u"1.4.0"_s << u"1.4.0"_s << 0;
        QTest::newRow("numeric, not textual") << u"1.10.0"_s << u"1.9.9"_s << 1;
        QTest::newRow("build suffix ignored") << u"1.4.0+12"_s << u"1.4.0"_s << 0;
        QTest::newRow("suffix on the right") << u"1.2.3"_s << u"1.2.3+45"_s << 0;
        QTest::newRow("trimmed") << u" 2.0.0 "_s << u"1.99.99"_s << 1;
        QTest::newRow("major decides") << u"1.99.99"_s << u"2.0.0"_s << -1;
    }
    void compare()
    {
        QFETCH(QString, left);
        QFETCH(QString, right);
        QFETCH(int, expected);
        QCOMPARE(compareClientVersions(left, right), expected);
    }

    void notAVersion_data()
    {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::newRow("two parts") << u"1.4"_s << u"1.4.0"_s;
        QTest::newRow("four parts") << u"1.4.0.1"_s << u"1.4.0"_s;
        QTest::newRow("empty part") << u"1..0"_s << u"1.4.0"_s;
        QTest::newRow("negative") << u"1.-4.0"_s << u"1.4.0"_s;
        QTest::newRow("pre-release") << u"1.4.0-beta"_s << u"1.4.0"_s;
        QTest::newRow("leading v") << u"v1.4.0"_s << u"1.4.0"_s;
        QTest::newRow("empty") << u""_s << u"1.4.0"_s;
        QTest::newRow("only the right one") << u"1.4.0"_s << u"1.4"_s;
        QTest::newRow("too large") << u"1.99999999999999999999.0"_s << u"1.4.0"_s;
    }
    void notAVersion()
    {
        QFETCH(QString, left);
        QFETCH(QString, right);
        try {
            compareClientVersions(left, right);
            QFAIL("no failure");
        } catch (const ClientVersionCheckException &exception) {
            QCOMPARE(exception.message(), kBadVersion);
        }
    }

    void answers_data() { answerRows(); }
    void answers()
    {
        QFETCH(QString, current);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        QFETCH(bool, prefix);

        Harness h;
        QVERIFY(h.start());
        h.server.script("GET", "/api/v1/client-version", ScriptedAnswer::json(status, body));
        const QString outcome = outcomeOf(h.checker(current).check());
        if (prefix) {
            QVERIFY2(outcome.startsWith(expected) && outcome.size() > expected.size(),
                     qPrintable(outcome));
        } else {
            QCOMPARE(outcome, expected);
        }
    }

    void sendsTheVersionHeader()
    {
        Harness h;
        QVERIFY(h.start());
        h.server.script("GET", "/api/v1/client-version",
                        ScriptedAnswer::json(200, R"({"minimum_version":"0.1.0"})"));
        QCOMPARE(outcomeOf(h.checker(u" 0.1.0 "_s).check()), u"ok 0.1.0|-|-|accepted"_s);
        QCOMPARE(h.server.requests().size(), 1);
        const RecordedRequest &request = h.server.requests().first();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.target, QByteArray("/api/v1/client-version"));
        QCOMPARE(request.header("X-Client-Version"), QByteArray("0.1.0"));
        QVERIFY(!request.hasHeader("Authorization"));
    }

    void timesOutAfterFiveSeconds()
    {
        Harness h;
        QVERIFY(h.start());
        h.server.script("GET", "/api/v1/client-version", ScriptedAnswer::noAnswer());
        QFuture<ClientVersionCheckResult> future = h.checker(u"1.0.0"_s).check();
        QVERIFY(waitUntil([&] { return !h.server.requests().isEmpty(); }));
        h.timers.advance(std::chrono::milliseconds(4999));
        QCoreApplication::processEvents();
        QVERIFY(!future.isFinished());
        h.timers.advance(std::chrono::milliseconds(1));
        QCOMPARE(outcomeOf(future),
                 u"error "_s + kNotChecked + u"サーバーの応答がタイムアウトしました"_s);
    }

    void transportFailureCarriesItsText()
    {
        Harness h;
        QVERIFY(h.start());
        // Nobody listens at the address the network now routes to.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        h.network = std::make_unique<LoopbackNetwork>(QUrl(u"http://127.0.0.1:%1"_s.arg(port)));
        QCOMPARE(outcomeOf(h.checker(u"1.0.0"_s).check()),
                 u"error "_s + kNotChecked + u"サーバーと通信できませんでした"_s);
    }

    void loaderFailurePassesThroughWithoutARequest()
    {
        Harness h;
        QVERIFY(h.start());
        ClientVersionChecker checker([]() -> QString { throw std::runtime_error("no version"); },
                                     {.network = h.network.get(), .timers = &h.timers});
        QFuture<ClientVersionCheckResult> future = checker.check();
        QVERIFY(settle(future));
        try {
            future.result();
            QFAIL("no failure");
        } catch (const std::runtime_error &error) {
            QCOMPARE(QByteArray(error.what()), QByteArray("no version"));
        }
        QCoreApplication::processEvents();
        QVERIFY(h.server.requests().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestClientVersion)
#include "tst_client_version.moc"
