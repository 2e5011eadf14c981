#include "features/game/application/app_config.h"
#include "features/game/application/game_api_client.h"

#include "support/fake_rest_server.h"
#include "support/loopback_network.h"
#include "support/read_record.h"
#include "support/stepped_timer_source.h"
#include "support/test_certificates.h"

#include <QStringEncoder>
#include <QTcpServer>
#include <QTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// What an operation answered: its failure, or the ids of the records it read.
struct Observed
{
    bool done = false;
    std::optional<GameApiError> error;
    QString ids;
};

using Call = std::function<void(GameApiClient &, QObject *)>;
using ObservedCall = std::function<void(GameApiClient &, QObject *, Observed *)>;
Q_DECLARE_METATYPE(Call)
Q_DECLARE_METATYPE(ObservedCall)
Q_DECLARE_METATYPE(ScriptedAnswer::Reset)

namespace {

constexpr int kSuccess = -1;

// The answer of one operation, once its callback has run.
template <typename T>
struct Outcome
{
    std::optional<ApiResult<T>> result;

    ApiCallback<T> sink()
    {
        return [this](const ApiResult<T> &r) { result = r; };
    }
};

// A client whose requests all reach one fake server on loopback, with stepped timers.
struct Harness
{
    FakeRestServer server;
    SteppedTimerSource timers;
    std::unique_ptr<LoopbackNetwork> network;
    std::unique_ptr<GameApiClient> client;
    QObject context;

    bool start(std::optional<QString> clientVersion = u"2.3.4"_s)
    {
        if (!server.listen())
            return false;
        connectTo(server.url(), std::move(clientVersion));
        return true;
    }

    void connectTo(const QUrl &url, std::optional<QString> clientVersion = u"2.3.4"_s)
    {
        network = std::make_unique<LoopbackNetwork>(url);
        GameApiClient::Options options;
        if (clientVersion)
            options.clientVersion = *clientVersion;
        options.network = network.get();
        options.timers = &timers;
        client = std::make_unique<GameApiClient>(options);
    }
};

template <typename R>
QString idsOf(const R &record)
{
    return record.id;
}

template <typename R>
QString idsOf(const QList<R> &records)
{
    QStringList ids;
    for (const R &record : records)
        ids.append(record.id);
    return ids.join(u',');
}

// The characters and, after "/", the selected one.
QString idsOf(const AccountSession &session)
{
    return idsOf(session.characters) + u'/'
           + (session.character ? session.character->id : QString());
}

QString idsOf(const QString &text)
{
    return text;
}

QString idsOf(bool flag)
{
    return flag ? u"true"_s : u"false"_s;
}

QString idsOf(const CharacterCreationResultModel &result)
{
    return result.character.id;
}

template <typename T>
ApiCallback<T> observe(Observed *observed)
{
    return [observed](const ApiResult<T> &result) {
        observed->done = true;
        if (!result.ok())
            observed->error = result.error();
        else
            observed->ids = idsOf(result.value());
    };
}

// Observes only whether and how the operation failed.
template <typename T>
ApiCallback<T> observeFailure(Observed *observed)
{
    return [observed](const ApiResult<T> &result) {
        observed->done = true;
        if (!result.ok())
            observed->error = result.error();
    };
}

const QByteArray kResetAnswer =
    R"({"verification_id":"v1","email":"a@b.test","expires_at":"2026-01-01T00:00:00Z"})";

// Our own headers of a recorded request, as "Name: value" in arrival order.
QByteArrayList apiHeaders(const RecordedRequest &request)
{
    QByteArrayList result;
    for (const auto &[name, value] : request.headers) {
        for (const char *ours : {"Content-Type", "Accept", "Authorization", "X-Client-Version"}) {
            if (name.compare(ours, Qt::CaseInsensitive) == 0)
                result.append(name + ": " + value);
        }
    }
    return result;
}

const QByteArrayList kJsonHeaders = {"Content-Type: application/json", "Accept: application/json",
                                     "X-Client-Version: 2.3.4"};
const QByteArrayList kBearerHeaders = {"Content-Type: application/json", "Accept: application/json",
                                       "Authorization: Bearer tok-1", "X-Client-Version: 2.3.4"};

}  // namespace

class TestGameApiClient : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The incident time of a report is a local time: pin the zone.
        qputenv("TZ", "Asia/Tokyo");
        tzset();
    }

    // Method, path, header set and body (keys in their order, UTF-8) of every operation.
    void requestShapes_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArrayList>("headers");
        QTest::addColumn<QByteArray>("body");

        const QByteArrayList xcvOnly = {"X-Client-Version: 2.3.4"};
        const QByteArrayList tokenOnly = {"Authorization: Bearer tok-1", "X-Client-Version: 2.3.4"};

        QTest::newRow("loginAccount")
            << Call([](GameApiClient &c, QObject *x) { c.loginAccount(u"hero"_s, u"pw"_s, x, {}); })
            << QByteArray("POST") << QByteArray("/api/v1/auth/login") << kJsonHeaders
            << QByteArray(R"({"login_id":"hero","password":"pw"})");
        QTest::newRow("verifyAccountRegistration")
            << Call([](GameApiClient &c, QObject *x) {
                   c.verifyAccountRegistration(u"123456"_s, u"v1"_s, x, {});
               })
            << QByteArray("POST") << QByteArray("/api/v1/auth/register/verify") << kJsonHeaders
            << QByteArray(R"({"verification_id":"v1","code":"123456"})");
        QTest::newRow("startAccountRegistration")
            << Call([](GameApiClient &c, QObject *x) {
                   c.startAccountRegistration(u"a@b.test"_s, u"勇者"_s, u"p\"w"_s, x, {});
               })
            << QByteArray("POST") << QByteArray("/api/v1/auth/register") << kJsonHeaders
            << QByteArray("{\"login_id\":\"勇者\",\"email\":\"a@b.test\",\"password\":\"p\\\"w\"}");
        QTest::newRow("startPasswordReset") << Call([](GameApiClient &c, QObject *x) {
            c.startPasswordReset(u"a@b.test"_s, x, {});
        }) << QByteArray("POST") << QByteArray("/api/v1/auth/password/reset")
                                            << kJsonHeaders
                                            << QByteArray(R"({"email":"a@b.test"})");
        QTest::newRow("completePasswordReset")
            << Call([](GameApiClient &c, QObject *x) {
                   c.completePasswordReset(u"123456"_s, u"n3w"_s, u"v1"_s, x, {});
               })
            << QByteArray("POST") << QByteArray("/api/v1/auth/password/reset/verify")
            << kJsonHeaders
            << QByteArray(R"({"verification_id":"v1","code":"123456","new_password":"n3w"})");
        QTest::newRow("changeAccountPassword")
            << Call([](GameApiClient &c, QObject *x) {
                   c.changeAccountPassword(u"old"_s, u"new"_s, u"tok-1"_s, x, {});
               })
            << QByteArray("POST") << QByteArray("/api/v1/auth/password/change") << kBearerHeaders
            << QByteArray(R"({"current_password":"old","new_password":"new"})");
        QTest::newRow("startEmailAddressChange") << Call([](GameApiClient &c, QObject *x) {
            c.startEmailAddressChange(u"n@b.test"_s, u"tok-1"_s, x, {});
        }) << QByteArray("POST") << QByteArray("/api/v1/auth/email/change")
                                                 << kBearerHeaders
                                                 << QByteArray(R"({"email":"n@b.test"})");
        QTest::newRow("completeEmailAddressChange")
            << Call([](GameApiClient &c, QObject *x) {
                   c.completeEmailAddressChange(u"654321"_s, u"tok-1"_s, u"v2"_s, x, {});
               })
            << QByteArray("POST") << QByteArray("/api/v1/auth/email/change/verify")
            << kBearerHeaders << QByteArray(R"({"verification_id":"v2","code":"654321"})");
        QTest::newRow("deleteAccount")
            << Call([](GameApiClient &c, QObject *x) { c.deleteAccount(u"tok-1"_s, x, {}); })
            << QByteArray("DELETE") << QByteArray("/api/v1/auth/account")
            << QByteArrayList{"Authorization: Bearer tok-1", "X-Client-Version: 2.3.4"}
            << QByteArray();
        QTest::newRow("checkCharacterName") << Call([](GameApiClient &c, QObject *x) {
            c.checkCharacterName(u"アリス"_s, u"tok-1"_s, x, {});
        }) << QByteArray("POST") << QByteArray("/api/v1/character-name-check")
                                            << kBearerHeaders << QByteArray(R"({"name":"アリス"})");
        QTest::newRow("fetchCharacterOptions")
            << Call([](GameApiClient &c, QObject *x) { c.fetchCharacterOptions(x, {}); })
            << QByteArray("GET") << QByteArray("/api/v1/character-options") << xcvOnly
            << QByteArray();
        QTest::newRow("createCharacter")
            << Call([](GameApiClient &c, QObject *x) {
                   c.createCharacter(u"アリス"_s, u"female"_s, u"img-1"_s, u"icon-1"_s,
                                     u"#263238"_s, 5, 4, 3, 3, u"harbor-town"_s, u"tok-1"_s, x, {});
               })
            << QByteArray("POST") << QByteArray("/api/v1/characters") << kBearerHeaders
            << QByteArray(R"({"name":"アリス","gender":"female","character_image_id":"img-1",)"
                          R"("icon_image_id":"icon-1","icon_background_color":"#263238",)"
                          R"("strength":5,"agility":4,"intelligence":3,"dexterity":3,)"
                          R"("start_location_id":"harbor-town"})");
        QTest::newRow("createGoldCheckoutSession") << Call([](GameApiClient &c, QObject *x) {
            c.createGoldCheckoutSession(1200, u"tok-1"_s, x, {});
        }) << QByteArray("POST") << QByteArray("/api/v1/payments/stripe/checkout-session")
                                                   << kBearerHeaders
                                                   << QByteArray(R"({"gold_amount":1200})");
        QTest::newRow("selectCharacter") << Call([](GameApiClient &c, QObject *x) {
            c.selectCharacter(u"c1"_s, u"tok-1"_s, x, {});
        }) << QByteArray("POST") << QByteArray("/api/v1/characters/c1/select")
                                         << kBearerHeaders << QByteArray();
        QTest::newRow("deleteCharacter") << Call([](GameApiClient &c, QObject *x) {
            c.deleteCharacter(u"c1"_s, u"tok-1"_s, x, {});
        }) << QByteArray("DELETE") << QByteArray("/api/v1/characters/c1")
                                         << kBearerHeaders << QByteArray();
        QTest::newRow("fetchLocations")
            << Call([](GameApiClient &c, QObject *x) { c.fetchLocations(x, {}); })
            << QByteArray("GET") << QByteArray("/api/v1/locations") << xcvOnly << QByteArray();
        QTest::newRow("fetchReports")
            << Call([](GameApiClient &c, QObject *x) { c.fetchReports(u"tok-1"_s, x, {}); })
            << QByteArray("GET") << QByteArray("/api/v1/reports") << tokenOnly << QByteArray();
        // A local time of 09:30 in Tokyo (pinned in initTestCase) is 00:30 UTC.
        QTest::newRow("createReport")
            << Call([](GameApiClient &c, QObject *x) {
                   c.createReport(QDateTime(QDate(2026, 1, 2), QTime(9, 30)), u"港町"_s,
                                  u"チャット"_s, u"p-9"_s, u"暴言"_s, u"tok-1"_s, x, {});
               })
            << QByteArray("POST") << QByteArray("/api/v1/reports") << kBearerHeaders
            << QByteArray(R"({"incident_at":"2026-01-02T00:30:00.000Z","location":"港町",)"
                          R"("offender":"p-9","violation":"暴言","method":"チャット"})");
        QTest::newRow("fetchReport")
            << Call([](GameApiClient &c, QObject *x) { c.fetchReport(u"r1"_s, u"tok-1"_s, x, {}); })
            << QByteArray("GET") << QByteArray("/api/v1/reports/r1") << tokenOnly << QByteArray();
        QTest::newRow("addReportMessage") << Call([](GameApiClient &c, QObject *x) {
            c.addReportMessage(u"r1"_s, u"追記"_s, u"tok-1"_s, x, {});
        }) << QByteArray("POST") << QByteArray("/api/v1/reports/r1/messages")
                                          << kBearerHeaders << QByteArray(R"({"text":"追記"})");
        QTest::newRow("fetchContactInquiries") << Call([](GameApiClient &c, QObject *x) {
            c.fetchContactInquiries(u"tok-1"_s, x, {});
        }) << QByteArray("GET") << QByteArray("/api/v1/contact-inquiries")
                                               << tokenOnly << QByteArray();
        QTest::newRow("createContactInquiry")
            << Call([](GameApiClient &c, QObject *x) {
                   c.createContactInquiry(u"bug"_s, u"件名"_s, u"本文\n2行目"_s, u"tok-1"_s, x, {});
               })
            << QByteArray("POST") << QByteArray("/api/v1/contact-inquiries") << kBearerHeaders
            << QByteArray(R"({"category":"bug","subject":"件名","body":"本文\n2行目"})");
        QTest::newRow("fetchContactInquiry") << Call([](GameApiClient &c, QObject *x) {
            c.fetchContactInquiry(u"i1"_s, u"tok-1"_s, x, {});
        }) << QByteArray("GET") << QByteArray("/api/v1/contact-inquiries/i1")
                                             << tokenOnly << QByteArray();
        QTest::newRow("addContactInquiryMessage") << Call([](GameApiClient &c, QObject *x) {
            c.addContactInquiryMessage(u"i1"_s, u"返信"_s, u"tok-1"_s, x, {});
        }) << QByteArray("POST") << QByteArray("/api/v1/contact-inquiries/i1/messages")
                                                  << kBearerHeaders
                                                  << QByteArray(R"({"text":"返信"})");
    }

    void requestShapes()
    {
        QFETCH(Call, call);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, path);
        QFETCH(QByteArrayList, headers);
        QFETCH(QByteArray, body);

        Harness h;
        QVERIFY(h.start());
        call(*h.client, &h.context);
        QTRY_COMPARE(h.server.requests().size(), 1);
        const RecordedRequest &request = h.server.requests().first();
        QCOMPARE(request.method, method);
        QCOMPARE(request.target, path);
        QCOMPARE(apiHeaders(request), headers);
        QCOMPARE(request.body, body);

        const QUrl asked = h.network->requestedUrls().value(0);
        QCOMPARE(asked.scheme(), AppConfig::apiUri().scheme());
        QCOMPARE(asked.host(), AppConfig::apiUri().host());
    }

    // An id is sent as exactly one path segment, escaped, and the server sees it so.
    void idPaths_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QByteArray>("target");
        QTest::newRow("slash") << u"a/b"_s << QByteArray("/api/v1/characters/a%2Fb/select");
        QTest::newRow("dot segments")
            << u"../../auth/account"_s
            << QByteArray("/api/v1/characters/..%2F..%2Fauth%2Faccount/select");
        QTest::newRow("query and fragment")
            << u"a?b#c"_s << QByteArray("/api/v1/characters/a%3Fb%23c/select");
        QTest::newRow("escape") << u"%2F"_s << QByteArray("/api/v1/characters/%252F/select");
        QTest::newRow("japanese") << u"勇者"_s
                                  << QByteArray("/api/v1/characters/%E5%8B%87%E8%80%85/select");
    }

    void idPaths()
    {
        QFETCH(QString, id);
        QFETCH(QByteArray, target);
        Harness h;
        QVERIFY(h.start());
        h.client->selectCharacter(id, u"tok"_s, &h.context, {});
        QTRY_COMPARE(h.server.requests().size(), 1);
        QCOMPARE(h.server.requests().first().target, target);
    }

    // An id that cannot be a path segment of its own is refused before anything is sent.
    void unusableIds_data()
    {
        QTest::addColumn<ObservedCall>("call");
        QTest::newRow("select, empty")
            << ObservedCall([](GameApiClient &c, QObject *x, Observed *o) {
                   c.selectCharacter(QString(), u"t"_s, x, observe<AccountSession>(o));
               });
        QTest::newRow("select, dot") << ObservedCall([](GameApiClient &c, QObject *x, Observed *o) {
            c.selectCharacter(u"."_s, u"t"_s, x, observe<AccountSession>(o));
        });
        QTest::newRow("delete character, dot-dot")
            << ObservedCall([](GameApiClient &c, QObject *x, Observed *o) {
                   c.deleteCharacter(u".."_s, u"t"_s, x, observe<AccountSession>(o));
               });
        QTest::newRow("report, dot-dot")
            << ObservedCall([](GameApiClient &c, QObject *x, Observed *o) {
                   c.fetchReport(u".."_s, u"t"_s, x, observe<ReportModel>(o));
               });
        QTest::newRow("report message, dot")
            << ObservedCall([](GameApiClient &c, QObject *x, Observed *o) {
                   c.addReportMessage(u"."_s, u"x"_s, u"t"_s, x, observe<ReportMessageModel>(o));
               });
        QTest::newRow("inquiry, dot-dot") << ObservedCall(
            [](GameApiClient &c, QObject *x, Observed *o) {
                c.fetchContactInquiry(u".."_s, u"t"_s, x, observeFailure<ContactInquiryModel>(o));
            });
        QTest::newRow("inquiry message, empty")
            << ObservedCall([](GameApiClient &c, QObject *x, Observed *o) {
                   c.addContactInquiryMessage(QString(), u"x"_s, u"t"_s, x,
                                              observe<ContactInquiryMessageModel>(o));
               });
    }

    void unusableIds()
    {
        QFETCH(ObservedCall, call);
        Harness h;
        QVERIFY(h.start());
        Observed observed;
        call(*h.client, &h.context, &observed);
        QVERIFY(!observed.done);  // answered later, never inside the call
        QTRY_VERIFY(observed.done);
        QVERIFY(observed.error);
        QCOMPARE(observed.error->kind, GameApiError::Kind::Api);
        QCOMPARE(observed.error->message, u"指定されたIDが不正です"_s);
        QCOMPARE(h.network->requestedUrls().size(), 0);
    }

    // The client keeps no cookies: one set by an answer is not sent back.
    void noCookiesKept()
    {
        Harness h;
        QVERIFY(h.start());
        ScriptedAnswer answer = ScriptedAnswer::json(200, kResetAnswer);
        answer.headers.append(
            std::pair<QByteArray, QByteArray>("Set-Cookie", "session=abc; Path=/"));
        h.server.scriptOthers(answer);
        Outcome<PasswordResetRequest> first;
        h.client->startPasswordReset(u"a@b.test"_s, &h.context, first.sink());
        QTRY_VERIFY(first.result);
        Outcome<PasswordResetRequest> second;
        h.client->startPasswordReset(u"a@b.test"_s, &h.context, second.sink());
        QTRY_VERIFY(second.result);
        QCOMPARE(h.server.requests().size(), 2);
        QVERIFY(!h.server.requests().at(1).hasHeader("Cookie"));
    }

    // How the operations read the values of their answers; `ids` shows what was read.
    void gameDataAnswers_data()
    {
        QTest::addColumn<ObservedCall>("call");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QString>("ids");

        const ObservedCall locations = [](GameApiClient &c, QObject *x, Observed *o) {
            c.fetchLocations(x, observe<QList<LocationModel>>(o));
        };
        const ObservedCall reports = [](GameApiClient &c, QObject *x, Observed *o) {
            c.fetchReports(u"t"_s, x, observe<QList<ReportModel>>(o));
        };
        const ObservedCall inquiries = [](GameApiClient &c, QObject *x, Observed *o) {
            c.fetchContactInquiries(u"t"_s, x, observe<QList<ContactInquiryModel>>(o));
        };
        const ObservedCall report = [](GameApiClient &c, QObject *x, Observed *o) {
            c.fetchReport(u"r1"_s, u"t"_s, x, observe<ReportModel>(o));
        };
        const ObservedCall createdReport = [](GameApiClient &c, QObject *x, Observed *o) {
            c.createReport(QDateTime::currentDateTime(), u"l"_s, u"m"_s, u"o"_s, u"v"_s, u"t"_s, x,
                           observe<ReportModel>(o));
        };
        const ObservedCall reportMessage = [](GameApiClient &c, QObject *x, Observed *o) {
            c.addReportMessage(u"r1"_s, u"x"_s, u"t"_s, x, observe<ReportMessageModel>(o));
        };
        const ObservedCall inquiry = [](GameApiClient &c, QObject *x, Observed *o) {
            c.createContactInquiry(u"bug"_s, u"s"_s, u"b"_s, u"t"_s, x,
                                   observe<ContactInquiryModel>(o));
        };
        const ObservedCall inquiryMessage = [](GameApiClient &c, QObject *x, Observed *o) {
            c.addContactInquiryMessage(u"i1"_s, u"x"_s, u"t"_s, x,
                                       observe<ContactInquiryMessageModel>(o));
        };
        const ObservedCall emailChanged = [](GameApiClient &c, QObject *x, Observed *o) {
            c.completeEmailAddressChange(u"1"_s, u"t"_s, u"v"_s, x, observe<QString>(o));
        };
        const ObservedCall nameChecked = [](GameApiClient &c, QObject *x, Observed *o) {
            c.checkCharacterName(u"n"_s, u"t"_s, x, observe<bool>(o));
        };
        const ObservedCall created = [](GameApiClient &c, QObject *x, Observed *o) {
            c.createCharacter(u"n"_s, u"male"_s, u"i"_s, u"i"_s, u"#000000"_s, 1, 1, 1, 1, u"l"_s,
                              u"t"_s, x, observe<CharacterCreationResultModel>(o));
        };
        const ObservedCall selected = [](GameApiClient &c, QObject *x, Observed *o) {
            c.selectCharacter(u"c2"_s, u"t"_s, x, observe<AccountSession>(o));
        };

        const QByteArray locationsSample =
            QByteArray::fromStdString(testDataJson(u"locations.json"_s).dump());

        // Lists: absent gives none, another type fails; only locations fail on a non-object.
        QTest::newRow("locations sample")
            << locations << locationsSample << true << u"harbor-town,cave-b2"_s;
        QTest::newRow("locations with a number")
            << locations << QByteArray(R"({"locations":[{"id":"a","name":"A"},1]})") << false
            << QString();
        QTest::newRow("locations missing") << locations << QByteArray("{}") << true << QString();
        QTest::newRow("reports with a number")
            << reports << QByteArray(R"({"reports":[{"id":"r1"},1,{"id":"r2"}]})") << true
            << u"r1,r2"_s;
        QTest::newRow("reports missing") << reports << QByteArray("{}") << true << QString();
        QTest::newRow("reports a text")
            << reports << QByteArray(R"({"reports":"r1"})") << false << QString();
        QTest::newRow("inquiries with a text")
            << inquiries << QByteArray(R"({"inquiries":["x",{"id":"i1"}]})") << true << u"i1"_s;
        QTest::newRow("inquiries an object")
            << inquiries << QByteArray(R"({"inquiries":{}})") << false << QString();

        // Objects under a required key.
        QTest::newRow("report") << report << QByteArray(R"({"report":{"id":"r1"}})") << true
                                << u"r1"_s;
        QTest::newRow("report missing")
            << report << QByteArray(R"({"id":"r1"})") << false << QString();
        QTest::newRow("created report a list")
            << createdReport << QByteArray(R"({"report":[]})") << false << QString();
        QTest::newRow("report message")
            << reportMessage << QByteArray(R"({"message":{"id":"m1","text":"x"}})") << true
            << u"m1"_s;
        QTest::newRow("report message null")
            << reportMessage << QByteArray(R"({"message":null})") << false << QString();
        QTest::newRow("inquiry") << inquiry << QByteArray(R"({"inquiry":{"id":"i1"}})") << true
                                 << u"i1"_s;
        QTest::newRow("inquiry a text")
            << inquiry << QByteArray(R"({"inquiry":"i1"})") << false << QString();
        QTest::newRow("inquiry message missing")
            << inquiryMessage << QByteArray("{}") << false << QString();

        // Single values.
        QTest::newRow("new email")
            << emailChanged << QByteArray(R"({"email":"n@b.test"})") << true << u"n@b.test"_s;
        QTest::newRow("new email a number")
            << emailChanged << QByteArray(R"({"email":1})") << false << QString();
        QTest::newRow("new email missing")
            << emailChanged << QByteArray("{}") << false << QString();
        QTest::newRow("name forbidden")
            << nameChecked << QByteArray(R"({"forbidden":true})") << true << u"true"_s;
        QTest::newRow("name allowed")
            << nameChecked << QByteArray(R"({"forbidden":false})") << true << u"false"_s;
        QTest::newRow("forbidden the text false")
            << nameChecked << QByteArray(R"({"forbidden":"false"})") << false << QString();
        QTest::newRow("forbidden null")
            << nameChecked << QByteArray(R"({"forbidden":null})") << false << QString();
        QTest::newRow("forbidden missing") << nameChecked << QByteArray("{}") << false << QString();

        // The new character, and the account after selecting a character.
        QTest::newRow("created character")
            << created << QByteArray(R"({"character":{"id":"c3","player_id":"p3","name":"C"},
                 "start_location_id":"harbor-town"})")
            << true << u"c3"_s;
        QTest::newRow("selected character")
            << selected
            << QByteArray(R"({"session_id":"s","player_id":"p2","display_name":"B","token":"t",
                 "expires_at":"2026-01-01T00:00:00Z","character":{"id":"c2","player_id":"p2",
                 "name":"B"},"characters":[{"id":"c1","player_id":"p1","name":"A"},
                 {"id":"c2","player_id":"p2","name":"B"}]})")
            << true << u"c1,c2/c2"_s;
    }

    void gameDataAnswers()
    {
        QFETCH(ObservedCall, call);
        QFETCH(QByteArray, body);
        QFETCH(bool, readable);
        QFETCH(QString, ids);
        Harness h;
        QVERIFY(h.start());
        h.server.scriptOthers(ScriptedAnswer::json(200, body));
        Observed observed;
        call(*h.client, &h.context, &observed);
        QTRY_VERIFY(observed.done);
        if (readable) {
            QVERIFY2(!observed.error, observed.error ? qPrintable(observed.error->message) : "");
            QCOMPARE(observed.ids, ids);
        } else {
            QVERIFY(observed.error);
            QCOMPARE(observed.error->kind, GameApiError::Kind::Read);
        }
    }

    // The checkout page must be an https address with a host and without user-info.
    void checkoutAddress_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("expected");

        const int api = int(GameApiError::Kind::Api);
        const int read = int(GameApiError::Kind::Read);
        const QString invalid = u"決済ページのURLが不正です"_s;
        QTest::newRow("https") << QByteArray(
            "{\"checkout_url\":\"https://pay.test/c/s1?x=1\",\"gold_amount\":500}")
                               << kSuccess << u"https://pay.test/c/s1?x=1"_s;
        QTest::newRow("gold amount a real number")
            << QByteArray("{\"checkout_url\":\"https://pay.test/c\",\"gold_amount\":500.0}")
            << kSuccess << u"https://pay.test/c"_s;
        QTest::newRow("upper-case scheme")
            << QByteArray("{\"checkout_url\":\"HTTPS://pay.test/c\"}") << kSuccess
            << u"https://pay.test/c"_s;
        QTest::newRow("http") << QByteArray("{\"checkout_url\":\"http://pay.test/c\"}") << api
                              << invalid;
        QTest::newRow("javascript")
            << QByteArray("{\"checkout_url\":\"javascript:void 0\"}") << api << invalid;
        QTest::newRow("file") << QByteArray("{\"checkout_url\":\"file:///etc/passwd\"}") << api
                              << invalid;
        QTest::newRow("no scheme")
            << QByteArray("{\"checkout_url\":\"pay.test/c\"}") << api << invalid;
        QTest::newRow("unparsable")
            << QByteArray("{\"checkout_url\":\"https://[::1\"}") << api << invalid;
        QTest::newRow("empty") << QByteArray("{\"checkout_url\":\"\"}") << api << invalid;
        QTest::newRow("user and password")
            << QByteArray("{\"checkout_url\":\"https://pay:secret@pay.test/c\"}") << api << invalid;
        QTest::newRow("user name")
            << QByteArray("{\"checkout_url\":\"https://evil.test@pay.test/c\"}") << api << invalid;
        QTest::newRow("no host") << QByteArray("{\"checkout_url\":\"https:///c\"}") << api
                                 << invalid;
        QTest::newRow("no authority")
            << QByteArray("{\"checkout_url\":\"https:pay.test/c\"}") << api << invalid;
        QTest::newRow("missing") << QByteArray("{\"gold_amount\":500}") << api << invalid;
        QTest::newRow("not a text")
            << QByteArray("{\"checkout_url\":5}") << read << u"サーバー応答の内容が不正です"_s;
        QTest::newRow("gold amount a text")
            << QByteArray("{\"checkout_url\":\"https://pay.test/c\",\"gold_amount\":\"500\"}")
            << read << u"サーバー応答の内容が不正です"_s;
    }

    void checkoutAddress()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, kind);
        QFETCH(QString, expected);
        Harness h;
        QVERIFY(h.start());
        h.server.scriptOthers(ScriptedAnswer::json(200, body));
        Outcome<GoldCheckoutSessionModel> outcome;
        h.client->createGoldCheckoutSession(500, u"tok"_s, &h.context, outcome.sink());
        QTRY_VERIFY(outcome.result);
        if (kind == kSuccess) {
            if (!outcome.result->ok())
                QFAIL(qPrintable(outcome.result->error().message));
            QCOMPARE(outcome.result->value().checkoutUrl.toString(), expected);
        } else {
            QVERIFY(!outcome.result->ok());
            QCOMPARE(int(outcome.result->error().kind), kind);
            QCOMPARE(outcome.result->error().message, expected);
        }
    }

    void clientVersion()
    {
        QCOMPARE(GameApiClient().clientVersion(), u"1.0.0"_s);
        QCOMPARE(GameApiClient(u"9.9.9"_s).clientVersion(), u"9.9.9"_s);

        Harness h;
        QVERIFY(h.start(std::nullopt));
        h.client->startPasswordReset(u"a@b.test"_s, &h.context, {});
        QTRY_COMPARE(h.server.requests().size(), 1);
        QCOMPARE(h.server.requests().first().header("X-Client-Version"), QByteArray("1.0.0"));
    }

    // How an answer becomes the operation's result or failure. `reads` rows use an operation
    // that reads the answer (startPasswordReset, whose result shows the decoded `email`),
    // the others one whose successful body is not read (deleteAccount).
    void answers_data()
    {
        QTest::addColumn<bool>("reads");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("expected");

        const QByteArray json = "application/json";
        const int api = int(GameApiError::Kind::Api);
        const int format = int(GameApiError::Kind::Format);
        const int read = int(GameApiError::Kind::Read);
        const QString malformed = u"サーバー応答の形式が不正です"_s;
        const auto withEmail = [](const QByteArray &email) -> QByteArray {
            return "{\"verification_id\":\"v1\",\"email\":\"" + email
                   + "\",\"expires_at\":\"2026-01-01T00:00:00Z\"}";
        };

        // Refusals.
        QTest::newRow("422 with message")
            << true << 422 << json << QByteArray(R"({"message":"そのIDは使われています"})") << api
            << u"そのIDは使われています"_s;
        QTest::newRow("400 with message")
            << true << 400 << json << QByteArray(R"({"message":"入力が不正です"})") << api
            << u"入力が不正です"_s;
        QTest::newRow("401 with message")
            << false << 401 << json << QByteArray(R"({"message":"ログインしてください"})") << api
            << u"ログインしてください"_s;
        QTest::newRow("422 empty message") << true << 422 << json << QByteArray(R"({"message":""})")
                                           << api << u"サーバー応答エラー（422）"_s;
        QTest::newRow("422 message not text")
            << true << 422 << json << QByteArray(R"({"message":5})") << api
            << u"サーバー応答エラー（422）"_s;
        QTest::newRow("422 html") << true << 422 << QByteArray("text/html")
                                  << QByteArray("<html><body>error</body></html>") << api
                                  << u"サーバー応答エラー（422）"_s;
        QTest::newRow("422 list") << true << 422 << json << QByteArray("[1,2]") << api << malformed;
        QTest::newRow("422 not utf-8")
            << true << 422 << json << QByteArray("{\"message\":\"\xff\"}") << api
            << u"サーバー応答エラー（422）"_s;
        QTest::newRow("500 empty") << false << 500 << QByteArray() << QByteArray() << api
                                   << u"サーバー応答エラー（500）"_s;

        // Successful statuses with answers that cannot be used.
        QTest::newRow("200 list") << true << 200 << json << QByteArray("[]") << api << malformed;
        QTest::newRow("200 number") << true << 200 << json << QByteArray("42") << api << malformed;
        QTest::newRow("200 not json") << true << 200 << json << QByteArray("hello") << format
                                      << u"サーバー応答を読み取れませんでした"_s;
        QTest::newRow("204 empty") << true << 204 << QByteArray() << QByteArray() << format
                                   << u"サーバー応答を読み取れませんでした"_s;
        QTest::newRow("required key missing")
            << true << 200 << json << QByteArray(R"({"email":"a@b.test"})") << read
            << u"サーバー応答の内容が不正です"_s;
        QTest::newRow("expiry not a time")
            << true << 200 << json
            << QByteArray(R"({"verification_id":"v","email":"e","expires_at":"soon"})") << read
            << u"サーバー応答の内容が不正です"_s;

        // Charsets.
        QTest::newRow("json is utf-8 by default")
            << true << 200 << json << withEmail("勇者@b.test") << kSuccess << u"勇者@b.test"_s;
        QTest::newRow("declared utf-8")
            << true << 200 << QByteArray("application/json; charset=UTF-8") << withEmail("勇者")
            << kSuccess << u"勇者"_s;
        QTest::newRow("quoted charset")
            << true << 200 << QByteArray("application/json;charset=\"utf-8\"") << withEmail("勇者")
            << kSuccess << u"勇者"_s;
        QTest::newRow("declared latin-1")
            << true << 200 << QByteArray("application/json; charset=ISO-8859-1")
            << withEmail("caf\xe9") << kSuccess << u"café"_s;
        QTest::newRow("other type is latin-1")
            << true << 200 << QByteArray("text/plain") << withEmail("caf\xc3\xa9") << kSuccess
            << u"cafÃ©"_s;
        QTest::newRow("no type is latin-1")
            << true << 200 << QByteArray() << withEmail("caf\xc3\xa9") << kSuccess << u"cafÃ©"_s;
        QTest::newRow("utf-16le") << true << 200 << QByteArray("application/json; charset=utf-16le")
                                  << QByteArray(QStringEncoder(QStringEncoder::Utf16LE)(
                                         QString::fromUtf8(withEmail("勇者"))))
                                  << kSuccess << u"勇者"_s;
        QTest::newRow("invalid utf-8") << true << 200 << json << withEmail("\xff") << format
                                       << u"サーバー応答を読み取れませんでした"_s;
        QTest::newRow("unknown charset")
            << true << 200 << QByteArray("application/json; charset=x-unknown") << withEmail("a")
            << format << u"サーバー応答を読み取れませんでした"_s;
        QTest::newRow("ascii with a high byte")
            << true << 200 << QByteArray("application/json; charset=us-ascii")
            << withEmail("caf\xe9") << format << u"サーバー応答を読み取れませんでした"_s;

        // Operations that do not read a successful answer.
        QTest::newRow("204 completes")
            << false << 204 << QByteArray() << QByteArray() << kSuccess << QString();
        QTest::newRow("200 text completes") << false << 200 << QByteArray("text/plain")
                                            << QByteArray("ok") << kSuccess << QString();
    }

    void answers()
    {
        QFETCH(bool, reads);
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(int, kind);
        QFETCH(QString, expected);

        Harness h;
        QVERIFY(h.start());
        ScriptedAnswer answer;
        answer.status = status;
        if (!contentType.isEmpty())
            answer.headers = {{"Content-Type", contentType}};
        answer.body = body;
        h.server.scriptOthers(answer);

        std::optional<GameApiError> error;
        if (reads) {
            Outcome<PasswordResetRequest> outcome;
            h.client->startPasswordReset(u"a@b.test"_s, &h.context, outcome.sink());
            QTRY_VERIFY(outcome.result);
            if (outcome.result->ok())
                QCOMPARE(outcome.result->value().email, expected);
            else
                error = outcome.result->error();
        } else {
            Outcome<void> outcome;
            h.client->deleteAccount(u"tok"_s, &h.context, outcome.sink());
            QTRY_VERIFY(outcome.result);
            if (!outcome.result->ok())
                error = outcome.result->error();
        }
        if (kind == kSuccess) {
            QVERIFY2(!error, error ? qPrintable(error->message) : "");
        } else {
            QVERIFY(error);
            QCOMPARE(int(error->kind), kind);
            QCOMPARE(error->message, expected);
        }
        QCOMPARE(h.timers.pendingCount(), 0);
    }

    // A request past its limit fails as a time-out and is aborted, so that its late answer
    // cannot take effect after the caller was told that it failed.
    void timeoutAbortsTheRequest()
    {
        Harness h;
        QVERIFY(h.start());
        h.server.scriptOthers(ScriptedAnswer::noAnswer());
        Outcome<void> outcome;
        h.client->changeAccountPassword(u"a"_s, u"b"_s, u"tok"_s, &h.context, outcome.sink());
        QTRY_COMPARE(h.server.requests().size(), 1);

        h.timers.advance(GameApiClient::kRequestTimeout - 1ms);
        QCoreApplication::processEvents();
        QVERIFY(!outcome.result);

        h.timers.advance(1ms);
        QTRY_VERIFY(outcome.result);
        QCOMPARE(outcome.result->error().kind, GameApiError::Kind::Timeout);
        QCOMPARE(outcome.result->error().message, u"サーバーの応答がタイムアウトしました"_s);
        QTRY_VERIFY(h.server.requests().first().abandoned);
    }

    void refusedConnection()
    {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();

        Harness h;
        h.connectTo(QUrl(u"http://127.0.0.1:"_s + QString::number(port)));
        Outcome<PasswordResetRequest> outcome;
        h.client->startPasswordReset(u"a@b.test"_s, &h.context, outcome.sink());
        QTRY_VERIFY(outcome.result);
        QCOMPARE(outcome.result->error().kind, GameApiError::Kind::Transport);
        QCOMPARE(outcome.result->error().message, u"サーバーと通信できませんでした"_s);
    }

    // A token that would end its header line early never reaches the server, where it could
    // add headers of its own.
    void lineBreakInTokenIsRefused()
    {
        Harness h;
        QVERIFY(h.start());
        Outcome<void> outcome;
        h.client->deleteAccount(u"tok\r\nX-Injected: 1"_s, &h.context, outcome.sink());
        QTRY_VERIFY(outcome.result);
        QCOMPARE(outcome.result->error().kind, GameApiError::Kind::Transport);
        QCOMPARE(h.network->requestedUrls().size(), 0);
        QCOMPARE(h.server.connectionCount(), 0);
    }

    // close() fails what is in flight; later calls fail too, without reaching the server,
    // and their callbacks still run later rather than inside the call.
    void closedClient()
    {
        Harness h;
        QVERIFY(h.start());
        h.server.scriptOthers(ScriptedAnswer::noAnswer());
        Outcome<void> pending;
        h.client->deleteAccount(u"tok"_s, &h.context, pending.sink());
        QTRY_COMPARE(h.server.requests().size(), 1);

        h.client->close();
        Outcome<void> later;
        h.client->deleteAccount(u"tok"_s, &h.context, later.sink());
        QVERIFY(!pending.result && !later.result);
        QTRY_VERIFY(pending.result && later.result);
        QCOMPARE(pending.result->error().kind, GameApiError::Kind::Transport);
        QCOMPARE(later.result->error().kind, GameApiError::Kind::Transport);
        QTRY_VERIFY(h.server.requests().first().abandoned);
        QCOMPARE(h.server.requests().size(), 1);
    }

    void callbackDiesWithItsContext()
    {
        Harness h;
        QVERIFY(h.start());
        h.server.scriptOthers(ScriptedAnswer::json(200, kResetAnswer));
        bool called = false;
        auto context = std::make_unique<QObject>();
        h.client->startPasswordReset(
            u"a@b.test"_s, context.get(),
            [&](const ApiResult<PasswordResetRequest> &) { called = true; });
        QCOMPARE(h.timers.pendingCount(), 1);
        context.reset();
        QTRY_COMPARE(h.timers.pendingCount(), 0);  // the answer has arrived
        QCoreApplication::processEvents();
        QVERIFY(!called);
    }

    void answerSizeLimit_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("at the limit") << GameApiClient::kMaxAnswerBytes << true;
        QTest::newRow("above the limit") << GameApiClient::kMaxAnswerBytes + 1 << false;
    }

    void answerSizeLimit()
    {
        QFETCH(qint64, size);
        QFETCH(bool, accepted);
        Harness h;
        QVERIFY(h.start());
        h.server.scriptOthers(ScriptedAnswer::json(200, QByteArray(size, ' ')));
        Outcome<void> outcome;
        h.client->deleteAccount(u"tok"_s, &h.context, outcome.sink());
        QTRY_VERIFY(outcome.result);
        QCOMPARE(outcome.result->ok(), accepted);
        if (!accepted) {
            QCOMPARE(outcome.result->error().kind, GameApiError::Kind::Transport);
            QCOMPARE(outcome.result->error().message, u"サーバー応答が大きすぎます"_s);
        }
    }

    // Neither the token nor a body (passwords, codes) is carried to another origin by a
    // redirect, even one that asks to repeat the request as it was.
    void secretsStayOnTheirOrigin_data()
    {
        QTest::addColumn<ObservedCall>("call");
        QTest::addColumn<int>("status");
        QTest::newRow("token, 302") << ObservedCall([](GameApiClient &c, QObject *x, Observed *o) {
            c.fetchReports(u"tok"_s, x, observe<QList<ReportModel>>(o));
        }) << 302;
        QTest::newRow("token and body, 307")
            << ObservedCall([](GameApiClient &c, QObject *x, Observed *o) {
                   c.addReportMessage(u"r1"_s, u"x"_s, u"tok"_s, x, observe<ReportMessageModel>(o));
               })
            << 307;
        QTest::newRow("password, 308")
            << ObservedCall([](GameApiClient &c, QObject *x, Observed *o) {
                   c.loginAccount(u"hero"_s, u"secret"_s, x, observe<AccountSession>(o));
               })
            << 308;
    }

    void secretsStayOnTheirOrigin()
    {
        QFETCH(ObservedCall, call);
        QFETCH(int, status);
        FakeRestServer elsewhere;
        QVERIFY(elsewhere.listen());
        elsewhere.scriptOthers(ScriptedAnswer::json(200, "{}"));

        Harness h;
        QVERIFY(h.start());
        ScriptedAnswer redirect;
        redirect.status = status;
        redirect.headers = {{"Location", elsewhere.url().toEncoded() + "/collect"}};
        h.server.scriptOthers(redirect);

        Observed observed;
        call(*h.client, &h.context, &observed);
        QTRY_VERIFY(observed.done);
        QVERIFY(observed.error);
        QCOMPARE(observed.error->kind, GameApiError::Kind::Transport);
        QCOMPARE(elsewhere.requests().size(), 0);
    }

    // A connection that the server resets after reading the request fails the operation with
    // the transport failure, and the request is never sent again: the server may already have
    // applied it. The same holds when the server keeps its connections alive and an earlier
    // request was answered, and whether a second copy would be answered or reset too. Each
    // request goes over a connection of its own, so none is reused.
    void sentExactlyOnce_data()
    {
        QTest::addColumn<ObservedCall>("call");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<bool>("tls");
        QTest::addColumn<bool>("afterAnswer");
        QTest::addColumn<ScriptedAnswer::Reset>("reset");

        const struct
        {
            const char *name;
            ObservedCall call;
            QByteArray method;
            QByteArray path;
        } operations[] = {
            {"GET",
             [](GameApiClient &c, QObject *x, Observed *o) {
                 c.fetchCharacterOptions(x, observeFailure<CharacterCreationOptionsModel>(o));
             },
             "GET", "/api/v1/character-options"},
            {"POST with body",
             [](GameApiClient &c, QObject *x, Observed *o) {
                 c.createContactInquiry(u"bug"_s, u"件名"_s, u"本文"_s, u"tok"_s, x,
                                        observeFailure<ContactInquiryModel>(o));
             },
             "POST", "/api/v1/contact-inquiries"},
            {"DELETE",
             [](GameApiClient &c, QObject *x, Observed *o) {
                 c.deleteAccount(u"tok"_s, x, observeFailure<void>(o));
             },
             "DELETE", "/api/v1/auth/account"},
        };
        using Reset = ScriptedAnswer::Reset;
        for (const auto &operation : operations) {
            for (const bool tls : {false, true}) {
                for (const bool afterAnswer : {false, true}) {
                    for (const Reset reset : {Reset::Once, Reset::Always}) {
                        const QByteArray name =
                            QByteArray(operation.name) + (tls ? ", https" : ", http")
                            + (afterAnswer ? ", kept alive" : ", first request")
                            + (reset == Reset::Once ? ", reset once" : ", reset always");
                        QTest::newRow(name.constData())
                            << operation.call << operation.method << operation.path << tls
                            << afterAnswer << reset;
                    }
                }
            }
        }
    }

    void sentExactlyOnce()
    {
        QFETCH(ObservedCall, call);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, path);
        QFETCH(bool, tls);
        QFETCH(bool, afterAnswer);
        QFETCH(ScriptedAnswer::Reset, reset);

        Harness h;
        if (tls) {
            QString error;
            const auto certificates = TestCertificates::make(&error);
            if (!certificates)
                QFAIL(qPrintable(error));
            QVERIFY(h.server.listen(certificates->serverConfiguration()));
            h.connectTo(h.server.url());
            h.network->trustOnly({certificates->authority});
        } else {
            QVERIFY(h.start());
        }
        h.server.setKeepAlive(true);
        h.server.script("GET", "/api/v1/locations",
                        ScriptedAnswer::json(200, R"({"locations":[]})"));
        h.server.script(method, path, ScriptedAnswer::resetting(reset));

        if (afterAnswer) {
            Observed first;
            h.client->fetchLocations(&h.context, observeFailure<QList<LocationModel>>(&first));
            QTRY_VERIFY(first.done);
            QVERIFY(!first.error);
        }

        Observed observed;
        call(*h.client, &h.context, &observed);
        QTRY_VERIFY(observed.done);
        QVERIFY(observed.error);
        QCOMPARE(observed.error->kind, GameApiError::Kind::Transport);
        QCOMPARE(observed.error->message, u"サーバーと通信できませんでした"_s);

        // Qt's own HTTP stack would have sent the request again before failing it (or, after a
        // single reset, succeeded with the second copy's answer).
        const QList<RecordedRequest> &requests = h.server.requests();
        QCOMPARE(requests.size(), afterAnswer ? 2 : 1);
        QCOMPARE(requests.last().method, method);
        QCOMPARE(requests.last().path(), path);
        QCOMPARE(h.server.connectionCount(), requests.size());
    }

    // A redirect to the request's own origin is followed on a new connection: 307 repeats the
    // request with its headers and body, 303 turns it into a GET without body.
    void redirectsOnTheSameOrigin_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArrayList>("headers");
        QTest::newRow("307") << 307 << QByteArray("POST") << QByteArray(R"({"text":"x"})")
                             << kBearerHeaders;
        QTest::newRow("303") << 303 << QByteArray("GET") << QByteArray()
                             << QByteArrayList{"Accept: application/json",
                                               "Authorization: Bearer tok-1",
                                               "X-Client-Version: 2.3.4"};
    }

    void redirectsOnTheSameOrigin()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, body);
        QFETCH(QByteArrayList, headers);
        Harness h;
        QVERIFY(h.start());
        ScriptedAnswer redirect;
        redirect.status = status;
        redirect.headers = {{"Location", "/api/v1/moved"}};
        h.server.script("POST", "/api/v1/reports/r1/messages", redirect);
        h.server.script(method, "/api/v1/moved",
                        ScriptedAnswer::json(200, R"({"message":{"id":"m1","text":"x"}})"));

        Observed observed;
        h.client->addReportMessage(u"r1"_s, u"x"_s, u"tok-1"_s, &h.context,
                                   observeFailure<ReportMessageModel>(&observed));
        QTRY_VERIFY(observed.done);
        QVERIFY2(!observed.error, observed.error ? qPrintable(observed.error->message) : "");
        QCOMPARE(h.server.requests().size(), 2);
        const RecordedRequest &moved = h.server.requests().last();
        QCOMPARE(moved.method, method);
        QCOMPARE(moved.path(), QByteArray("/api/v1/moved"));
        QCOMPARE(moved.body, body);
        QCOMPARE(apiHeaders(moved), headers);
        QCOMPARE(moved.connection, 1);
    }

    // Certificates are always verified: only an authority that the network trusts will do. The
    // client speaks HTTP/1.1, also to a server that would speak HTTP/2.
    void tlsVerification_data()
    {
        QTest::addColumn<bool>("trusted");
        QTest::addColumn<bool>("asOtherHost");
        QTest::newRow("trusted authority") << true << false;
        QTest::newRow("unknown authority") << false << false;
        // The trusted authority vouches for the server only as another host than localhost.
        QTest::newRow("wrong host name") << true << true;
    }

    void tlsVerification()
    {
        QFETCH(bool, trusted);
        QFETCH(bool, asOtherHost);
        QString error;
        const auto certificates = TestCertificates::make(&error);
        if (!certificates)
            QFAIL(qPrintable(error));

        Harness h;
        QSslConfiguration tls = certificates->serverConfiguration(asOtherHost);
        tls.setAllowedNextProtocols(
            {QSslConfiguration::ALPNProtocolHTTP2, QSslConfiguration::NextProtocolHttp1_1});
        QVERIFY(h.server.listen(tls));
        h.connectTo(h.server.url());
        if (trusted)
            h.network->trustOnly({certificates->authority});
        h.server.scriptOthers(ScriptedAnswer::json(200, kResetAnswer));

        Outcome<PasswordResetRequest> outcome;
        h.client->startPasswordReset(u"a@b.test"_s, &h.context, outcome.sink());
        QTRY_VERIFY(outcome.result);
        const bool accepted = trusted && !asOtherHost;
        QCOMPARE(outcome.result->ok(), accepted);
        if (!accepted) {
            QCOMPARE(outcome.result->error().kind, GameApiError::Kind::Transport);
            QVERIFY(h.server.requests().isEmpty());  // the address never left the client
        } else {
            QCOMPARE(h.server.requests().value(0).version, QByteArray("HTTP/1.1"));
        }
    }
};

QTEST_GUILESS_MAIN(TestGameApiClient)
#include "tst_game_api_client.moc"
