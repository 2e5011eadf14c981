/*
 * Checks the addresses AppConfig gives for the HTTP and websocket endpoints, and how it judges the
 * settings behind them. Most tests come in pairs: a slot ending in _data fills a table, and Qt
 * Test runs the slot of the same name once for each row, with QFETCH reading the columns by name.
 * Endpoint addresses are compared with AppConfig::apiUri() through verifyOnApiHost, so those tests
 * name no host. Rules that depend on a setting's value go through the functions ending in For,
 * which take that value as an argument.
 */
#include "features/game/application/app_config.h"

#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

using IdEndpoint = std::function<QUrl(const QString &)>;
// Makes the types known to Qt's meta-type system so that they can be table columns. The macro
// specialises a template in the global namespace, so it has to stay outside the anonymous
// namespace and ahead of the first addColumn using the type.
Q_DECLARE_METATYPE(IdEndpoint)
Q_DECLARE_METATYPE(std::optional<QUrl>)

namespace {

// A failed check returns from this helper only: the test is marked as failed, but the caller still
// runs its own checks.
void verifyOnApiHost(const QUrl &url)
{
    // An unstated port reads as -1, so a URL that spells out 443 would differ from a base that
    // leaves it out.
    const QUrl base = AppConfig::apiUri();
    QCOMPARE(url.scheme(), base.scheme());
    QCOMPARE(url.host(), base.host());
    QCOMPARE(url.port(), base.port());
    QVERIFY(!url.hasQuery());
    QVERIFY(!url.hasFragment());
}

}  // namespace

class TestAppConfig : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Depends on the settings of the build: it passes only if they meet the transport check and
    // name no asset manifest.
    void compiledSettingsAreSecure()
    {
        QVERIFY(AppConfig::isSecureTransportConfigured());
        QVERIFY(AppConfig::apiUri().isValid());
        // Even a trailing slash on the base address fails here, as the path would then be "/".
        QVERIFY(AppConfig::apiUri().path().isEmpty());
        QCOMPARE(AppConfig::websocketUri(), AppConfig::websocketUriFor(AppConfig::apiUri()));
        QCOMPARE(AppConfig::assetManifestUri(), std::optional<QUrl>());
    }

    void endpoints_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<QByteArray>("path");

        QTest::newRow("clientVersion")
            << AppConfig::clientVersionUri() << QByteArray("/api/v1/client-version");
        QTest::newRow("accountLogin")
            << AppConfig::accountLoginUri() << QByteArray("/api/v1/auth/login");
        QTest::newRow("accountRegister")
            << AppConfig::accountRegisterUri() << QByteArray("/api/v1/auth/register");
        QTest::newRow("accountRegisterVerify")
            << AppConfig::accountRegisterVerifyUri() << QByteArray("/api/v1/auth/register/verify");
        QTest::newRow("passwordReset")
            << AppConfig::passwordResetUri() << QByteArray("/api/v1/auth/password/reset");
        QTest::newRow("passwordResetVerify") << AppConfig::passwordResetVerifyUri()
                                             << QByteArray("/api/v1/auth/password/reset/verify");
        QTest::newRow("passwordChange")
            << AppConfig::passwordChangeUri() << QByteArray("/api/v1/auth/password/change");
        QTest::newRow("emailAddressChange")
            << AppConfig::emailAddressChangeUri() << QByteArray("/api/v1/auth/email/change");
        QTest::newRow("emailAddressChangeVerify") << AppConfig::emailAddressChangeVerifyUri()
                                                  << QByteArray("/api/v1/auth/email/change/verify");
        QTest::newRow("accountDelete")
            << AppConfig::accountDeleteUri() << QByteArray("/api/v1/auth/account");
        QTest::newRow("characterOptions")
            << AppConfig::characterOptionsUri() << QByteArray("/api/v1/character-options");
        QTest::newRow("characterNameCheck")
            << AppConfig::characterNameCheckUri() << QByteArray("/api/v1/character-name-check");
        QTest::newRow("characters")
            << AppConfig::charactersUri() << QByteArray("/api/v1/characters");
        QTest::newRow("characterSelect")
            << AppConfig::characterSelectUri(u"c1"_s) << QByteArray("/api/v1/characters/c1/select");
        QTest::newRow("characterDelete")
            << AppConfig::characterDeleteUri(u"c1"_s) << QByteArray("/api/v1/characters/c1");
        QTest::newRow("locations") << AppConfig::locationsUri() << QByteArray("/api/v1/locations");
        QTest::newRow("reports") << AppConfig::reportsUri() << QByteArray("/api/v1/reports");
        QTest::newRow("report") << AppConfig::reportUri(u"r1"_s)
                                << QByteArray("/api/v1/reports/r1");
        QTest::newRow("reportMessages")
            << AppConfig::reportMessagesUri(u"r1"_s) << QByteArray("/api/v1/reports/r1/messages");
        QTest::newRow("contactInquiries")
            << AppConfig::contactInquiriesUri() << QByteArray("/api/v1/contact-inquiries");
        QTest::newRow("contactInquiry")
            << AppConfig::contactInquiryUri(u"i1"_s) << QByteArray("/api/v1/contact-inquiries/i1");
        QTest::newRow("contactInquiryMessages")
            << AppConfig::contactInquiryMessagesUri(u"i1"_s)
            << QByteArray("/api/v1/contact-inquiries/i1/messages");
        QTest::newRow("stripeCheckoutSession")
            << AppConfig::stripeCheckoutSessionUri()
            << QByteArray("/api/v1/payments/stripe/checkout-session");
    }

    // The path is compared in its encoded form because decoding would turn "%2F" into "/" and hide
    // the difference between one segment and two.
    void endpoints()
    {
        QFETCH(QUrl, url);
        QFETCH(QByteArray, path);
        verifyOnApiHost(url);
        QCOMPARE(url.path(QUrl::FullyEncoded).toUtf8(), path);
    }

    // An id is always exactly one path segment, whatever it holds.
    void idSegments_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QByteArray>("segment");

        QTest::newRow("plain") << u"c-1_x~y"_s << QByteArray("c-1_x~y");
        QTest::newRow("slash") << u"a/b"_s << QByteArray("a%2Fb");
        // With the slash escaped, ".." is no longer a segment of its own. Left as it is,
        // "/api/v1/characters/../admin/select" would resolve to "/api/v1/admin/select".
        QTest::newRow("dot segments inside") << u"../admin"_s << QByteArray("..%2Fadmin");
        QTest::newRow("query") << u"a?b=1"_s << QByteArray("a%3Fb%3D1");
        QTest::newRow("fragment") << u"a#b"_s << QByteArray("a%23b");
        // The percent sign itself is escaped, so decoding once gives back the id "%2F" and not a
        // slash.
        QTest::newRow("percent") << u"%2F"_s << QByteArray("%252F");
        QTest::newRow("space") << u"a b"_s << QByteArray("a%20b");
        QTest::newRow("backslash") << u"a\\b"_s << QByteArray("a%5Cb");
        // Each of the two characters is three bytes in UTF-8, and each byte is escaped.
        QTest::newRow("japanese") << u"勇者"_s << QByteArray("%E5%8B%87%E8%80%85");
        QTest::newRow("three dots") << u"..."_s << QByteArray("...");
    }

    // Covers an id in the middle of the path (select, messages) and one at its end (contact
    // inquiry).
    void idSegments()
    {
        QFETCH(QString, id);
        QFETCH(QByteArray, segment);
        const QUrl select = AppConfig::characterSelectUri(id);
        verifyOnApiHost(select);
        QCOMPARE(select.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority),
                 "/api/v1/characters/" + segment + "/select");
        QCOMPARE(AppConfig::reportMessagesUri(id).path(QUrl::FullyEncoded).toUtf8(),
                 "/api/v1/reports/" + segment + "/messages");
        QCOMPARE(AppConfig::contactInquiryUri(id).path(QUrl::FullyEncoded).toUtf8(),
                 "/api/v1/contact-inquiries/" + segment);
    }

    // Escaping can't rescue "." and "..", since "%2E" is equivalent to a plain dot in a URL. Each
    // row holds a function, so one test body serves every endpoint that takes an id.
    void unusableIdsGiveNoAddress_data()
    {
        QTest::addColumn<IdEndpoint>("endpoint");
        QTest::newRow("characterSelect") << IdEndpoint(&AppConfig::characterSelectUri);
        QTest::newRow("characterDelete") << IdEndpoint(&AppConfig::characterDeleteUri);
        QTest::newRow("report") << IdEndpoint(&AppConfig::reportUri);
        QTest::newRow("reportMessages") << IdEndpoint(&AppConfig::reportMessagesUri);
        QTest::newRow("contactInquiry") << IdEndpoint(&AppConfig::contactInquiryUri);
        QTest::newRow("contactInquiryMessages")
            << IdEndpoint(&AppConfig::contactInquiryMessagesUri);
    }

    // An empty QUrl is the sign that no address exists. An empty id would otherwise leave
    // "/api/v1/characters/", and ".." would turn "/api/v1/reports/../messages" into
    // "/api/v1/messages".
    void unusableIdsGiveNoAddress()
    {
        QFETCH(IdEndpoint, endpoint);
        for (const QString &id : {QString(), u"."_s, u".."_s})
            QVERIFY2(endpoint(id).isEmpty(), qPrintable(id));
        // Only the whole id "." or ".." is refused; a leading dot alone is fine.
        QVERIFY(!endpoint(u".x"_s).isEmpty());
    }

    // The scheme follows the base, https to wss and http to ws, while host and port carry over and
    // the path becomes "/ws".
    void websocket_data()
    {
        QTest::addColumn<QUrl>("base");
        QTest::addColumn<QUrl>("expected");
        QTest::newRow("https") << QUrl(u"https://api.test:8443"_s)
                               << QUrl(u"wss://api.test:8443/ws"_s);
        QTest::newRow("http") << QUrl(u"http://127.0.0.1:8080"_s)
                              << QUrl(u"ws://127.0.0.1:8080/ws"_s);
        // QUrl lower-cases the scheme when parsing, so the expected address is in lower case.
        QTest::newRow("upper-case scheme")
            << QUrl(u"HTTPS://api.test"_s) << QUrl(u"wss://api.test/ws"_s);
    }

    void websocket()
    {
        QFETCH(QUrl, base);
        QFETCH(QUrl, expected);
        QCOMPARE(AppConfig::websocketUriFor(base), expected);
    }

    // Both addresses must be https for a true result; one alone isn't enough.
    void secureTransport_data()
    {
        QTest::addColumn<QUrl>("api");
        QTest::addColumn<QUrl>("website");
        QTest::addColumn<bool>("secure");
        const QUrl https(u"https://a.test"_s);
        const QUrl http(u"http://a.test"_s);
        QTest::newRow("both https") << https << QUrl(u"HTTPS://b.test/x"_s) << true;
        QTest::newRow("website http") << https << http << false;
        QTest::newRow("api http") << http << https << false;
        QTest::newRow("both http") << http << http << false;
        // wss is refused as well: the API address has to be https itself.
        QTest::newRow("api wss") << QUrl(u"wss://a.test"_s) << https << false;
        QTest::newRow("api empty") << QUrl() << https << false;
    }

    void secureTransport()
    {
        QFETCH(QUrl, api);
        QFETCH(QUrl, website);
        QFETCH(bool, secure);
        QCOMPARE(AppConfig::isSecureTransportConfiguredFor(api, website), secure);
    }

    void assetManifest_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<std::optional<QUrl>>("expected");
        QTest::newRow("empty") << QString() << std::optional<QUrl>();
        // U+3000 is the full-width space, which counts as blank just like the ASCII ones.
        QTest::newRow("blanks") << u" \t\u3000 "_s << std::optional<QUrl>();
        QTest::newRow("address") << u"  https://cdn.test/m.json\n"_s
                                 << std::optional<QUrl>(QUrl(u"https://cdn.test/m.json"_s));
        // The bracket of the IPv6 host is never closed, so QUrl finds the address invalid and the
        // result is no value.
        QTest::newRow("unparsable") << u"http://[::1"_s << std::optional<QUrl>();
    }

    // Comparing optionals keeps "no manifest" apart from an optional that holds an empty QUrl; the
    // two are not equal.
    void assetManifest()
    {
        QFETCH(QString, setting);
        QFETCH(std::optional<QUrl>, expected);
        QCOMPARE(AppConfig::assetManifestUriFor(setting), expected);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestAppConfig)
#include "tst_app_config.moc"
