// The game session's support inbox: reports and contact inquiries over REST, their unread
// marks and announcements', and the read state that the preferences store keeps per player.

#include "features/game/application/game_client.h"

#include "support/fake_platform.h"
#include "support/game_session_harness.h"
#include "support/wait_until.h"

#include "features/game/application/game_api_client.h"

#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace {

const QString kReportsLoginRequired = u"通報はログイン後に利用できます"_s;
const QString kInquiriesLoginRequired = u"お問い合わせはログイン後に利用できます"_s;
const QString kKeyPrefix = u"game_notification_read_state_v1_"_s;

QByteArray bytes(const Json &value)
{
    return QByteArray::fromStdString(value.dump());
}

// A thread ("report" or "inquiry") whose messages are written "<id>:<author type>".
Json supportThread(const char *id, std::initializer_list<const char *> messages,
                   const char *lastAdminMessageId = "")
{
    Json list = Json::array();
    for (const char *text : messages) {
        const QString message = QString::fromUtf8(text);
        const QStringList parts = message.split(u':');
        list.push_back({{"id", parts[0].toStdString()},
                        {"author_type", parts[1].toStdString()},
                        {"text", "…"}});
    }
    return {{"id", id}, {"messages", list}, {"last_admin_message_id", lastAdminMessageId}};
}

// "harbor" with the announcements "a-1" and, when asked, one without an id.
Json locationsWithAnnouncements(bool withoutId = false)
{
    Json locations = GameSessionHarness::locationsJson();
    Json &harbor = locations["locations"][0];
    harbor["announcements"] = {{{"id", "a-1"}, {"title", "お知らせ"}, {"body", "本文"}}};
    if (withoutId)
        harbor["announcements"].push_back({{"title", "番号なし"}, {"body", "本文"}});
    return locations;
}

// A client of player `playerId` that keeps its read marks in `store`, connected in "harbor".
bool connectWith(GameSessionHarness &h, FakePreferences &store, const QString &playerId = u"p-1"_s,
                 const Json &locations = locationsWithAnnouncements())
{
    AccountSession session = GameSessionHarness::session();
    session.playerId = playerId;
    return h.setUp({.initialSession = session, .preferences = &store}, locations) && h.connect();
}

// Answers the lists with these threads and loads them into the client.
bool loadThreads(GameSessionHarness &h, const Json &reports, const Json &inquiries)
{
    h.rest.script("GET", "/api/v1/reports",
                  ScriptedAnswer::json(200, bytes({{"reports", reports}})));
    h.rest.script("GET", "/api/v1/contact-inquiries",
                  ScriptedAnswer::json(200, bytes({{"inquiries", inquiries}})));
    const int before = h.changeCount();
    h.client->loadReports();
    h.client->loadContactInquiries();
    return waitUntil([&] { return h.changeCount() >= before + 2; })
           && h.client->reports().size() == qsizetype(reports.size())
           && h.client->contactInquiries().size() == qsizetype(inquiries.size());
}

QString stored(const FakePreferences &store, const QString &playerId = u"p-1"_s)
{
    return store.values.value(kKeyPrefix + playerId, u"<none>"_s).toString();
}

// The marks of "p-1" in the store before it could no longer be read.
const QString kSavedMarks =
    uR"({"announcements":["a-1"],"reports":{"r-1":"m2"},"contact_inquiries":{}})"_s;

// A client whose store held kSavedMarks but could not be read when the client loaded them,
// with report "r-1" and inquiry "q-1" loaded.
bool connectWithUnreadableStore(GameSessionHarness &h, FakePreferences &store)
{
    store.values.insert(kKeyPrefix + u"p-1"_s, kSavedMarks);
    store.readable = false;
    return connectWith(h, store)
           && loadThreads(h, Json::array({supportThread("r-1", {"m2:admin"})}),
                          Json::array({supportThread("q-1", {"n1:admin"})}));
}

// Waits for an answer that runs later, and gives it.
template <typename T>
struct Answered
{
    std::optional<std::optional<T>> value;
    GameClient::Answer<T> callback()
    {
        return [this](const std::optional<T> &answer) { value = answer; };
    }
    bool wait()
    {
        return waitUntil([this] { return value.has_value(); });
    }
};

}  // namespace

class tst_GameClientSupport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void latestAdministratorMessage_data();
    void latestAdministratorMessage();
    void marksSurviveANewClient();
    void markingTwiceWritesOnce();
    void announcementWithoutIdIsReadInMemory();
    void storedState_data();
    void storedState();
    void keyOfThePlayer_data();
    void keyOfThePlayer();
    void storeThatFailedToReadIsReadBeforeTheFirstWrite();
    void storeThatStillFailsIsNotWritten();
    void failedWriteKeepsTheMarksInMemory();
    void loadFailures();
    void withoutSession();
    void createThreads();
    void replyReport();
    void replyWhoseFetchFails();
    void quietFetchAndDisposal();
};

// --- Unread marks --------------------------------------------------------------------------

void tst_GameClientSupport::latestAdministratorMessage_data()
{
    QTest::addColumn<QByteArray>("thread");
    QTest::addColumn<QString>("latest");  // the mark stored by marking it read; "" for none

    QTest::newRow("last from an administrator")
        << bytes(supportThread("q-1", {"m1:player", "m2:admin", "m3:player"})) << u"m2"_s;
    QTest::newRow("server's mark")
        << bytes(supportThread("q-1", {"m1:player", "m2:admin"}, "m9")) << u"m9"_s;
    QTest::newRow("player only") << bytes(supportThread("q-1", {"m1:player", "m2:player"}))
                                 << QString();
    QTest::newRow("no messages") << bytes(supportThread("q-1", {})) << QString();
}

void tst_GameClientSupport::latestAdministratorMessage()
{
    QFETCH(QByteArray, thread);
    QFETCH(QString, latest);

    FakePreferences store;
    GameSessionHarness h;
    QVERIFY(connectWith(h, store));
    QVERIFY(loadThreads(h, Json::array({jsonOf(thread)}), Json::array({jsonOf(thread)})));
    QCOMPARE(h.client->hasUnreadReportMessages(), !latest.isEmpty());
    QCOMPARE(h.client->hasUnreadContactInquiryMessages(), !latest.isEmpty());
    QCOMPARE(h.client->hasUnreadSupportMessages(), !latest.isEmpty());

    h.client->markContactInquiryMessagesRead(h.client->contactInquiries().first());
    QVERIFY(!h.client->hasUnreadContactInquiryMessages());
    QCOMPARE(h.client->hasUnreadSupportMessages(), !latest.isEmpty());
    h.client->markReportMessagesRead(h.client->reports().first());
    QVERIFY(!h.client->hasUnreadSupportMessages());
    if (latest.isEmpty()) {
        QCOMPARE(stored(store), u"<none>"_s);
    } else {
        QCOMPARE(
            stored(store),
            uR"({"announcements":[],"reports":{"q-1":"%1"},"contact_inquiries":{"q-1":"%1"}})"_s
                .arg(latest));
    }
}

void tst_GameClientSupport::marksSurviveANewClient()
{
    FakePreferences store;
    const Json reports = Json::array({supportThread("r-1", {"m1:player", "m2:admin"})});
    const Json inquiries =
        Json::array({supportThread("q-1", {"n1:admin"}), supportThread("q-2", {"n2:admin"})});
    {
        GameSessionHarness h;
        QVERIFY(connectWith(h, store));
        QVERIFY(loadThreads(h, reports, inquiries));
        QVERIFY(h.client->hasUnreadAnnouncements());
        h.client->markAnnouncementsRead(h.client->location()->announcements);
        h.client->markReportMessagesRead(h.client->reports().first());
        h.client->markContactInquiryMessagesRead(h.client->contactInquiries().first());
        QVERIFY(!h.client->hasUnreadAnnouncements());
        QVERIFY(!h.client->hasUnreadReportMessages());
        QVERIFY(h.client->hasUnreadContactInquiryMessages());  // q-2
    }
    QCOMPARE(
        stored(store),
        uR"({"announcements":["a-1"],"reports":{"r-1":"m2"},"contact_inquiries":{"q-1":"n1"}})"_s);

    GameSessionHarness again;
    QVERIFY(connectWith(again, store));
    QVERIFY(loadThreads(again, reports, inquiries));
    QVERIFY(!again.client->hasUnreadAnnouncements());
    QVERIFY(!again.client->hasUnreadReportMessages());
    QVERIFY(again.client->hasUnreadContactInquiryMessages());

    // A new administrator message makes the thread unread again.
    const Json answered =
        Json::array({supportThread("r-1", {"m1:player", "m2:admin", "m3:admin"})});
    QVERIFY(loadThreads(again, answered, inquiries));
    QVERIFY(again.client->hasUnreadReportMessages());

    // Another player on the same store starts with no marks.
    GameSessionHarness other;
    QVERIFY(connectWith(other, store, u"p-2"_s));
    QVERIFY(loadThreads(other, reports, inquiries));
    QVERIFY(other.client->hasUnreadAnnouncements());
    QVERIFY(other.client->hasUnreadReportMessages());
}

void tst_GameClientSupport::markingTwiceWritesOnce()
{
    FakePreferences store;
    GameSessionHarness h;
    QVERIFY(connectWith(h, store));
    QVERIFY(loadThreads(h, Json::array({supportThread("r-1", {"m1:admin"})}), Json::array()));
    const ReportModel report = h.client->reports().first();
    int changes = h.changeCount();
    h.client->markReportMessagesRead(report);
    QCOMPARE(h.changeCount(), changes + 1);
    QCOMPARE(store.writes, 1);

    changes = h.changeCount();
    h.client->markReportMessagesRead(report);
    h.client->markAnnouncementsRead({});
    QCOMPARE(h.changeCount(), changes);
    QCOMPARE(store.writes, 1);
}

void tst_GameClientSupport::announcementWithoutIdIsReadInMemory()
{
    FakePreferences store;
    {
        GameSessionHarness h;
        QVERIFY(connectWith(h, store, u"p-1"_s, locationsWithAnnouncements(true)));
        QList<AnnouncementModel> announcements = h.client->location()->announcements;
        // Marking only the one with an id leaves the other unread.
        h.client->markAnnouncementsRead({announcements.first()});
        QVERIFY(h.client->hasUnreadAnnouncements());
        const int changes = h.changeCount();
        h.client->markAnnouncementsRead(announcements);
        QCOMPARE(h.changeCount(), changes + 1);
        QVERIFY(!h.client->hasUnreadAnnouncements());
        // The stored format keeps ids only.
        QCOMPARE(stored(store),
                 uR"({"announcements":["a-1"],"reports":{},"contact_inquiries":{}})"_s);
        QCOMPARE(store.writes, 1);
    }
    // Kept in memory only: a new client sees it unread again.
    GameSessionHarness again;
    QVERIFY(connectWith(again, store, u"p-1"_s, locationsWithAnnouncements(true)));
    QVERIFY(again.client->hasUnreadAnnouncements());
}

void tst_GameClientSupport::storedState_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("announcementRead");
    QTest::addColumn<bool>("reportRead");

    QTest::newRow("both") << uR"({"announcements":["a-1"],"reports":{"r-1":"m2"}})"_s << true
                          << true;
    QTest::newRow("entries of other kinds skipped")
        << uR"({"announcements":[5,"a-1"],"reports":{"r-0":1,"r-1":"m2"}})"_s << true << true;
    QTest::newRow("announcements not a list")
        << uR"({"announcements":"a-1","reports":{"r-1":"m2"}})"_s << false << false;
    QTest::newRow("reports a list")
        << uR"({"announcements":["a-1"],"reports":["r-1"]})"_s << true << false;
    QTest::newRow("announcements null")
        << uR"({"announcements":null,"reports":{"r-1":"m2"}})"_s << false << true;
    QTest::newRow("not JSON") << u"{\"announcements\":"_s << false << false;
    QTest::newRow("not an object") << uR"(["a-1"])"_s << false << false;
}

void tst_GameClientSupport::storedState()
{
    QFETCH(QString, text);
    QFETCH(bool, announcementRead);
    QFETCH(bool, reportRead);

    FakePreferences store;
    store.values.insert(kKeyPrefix + u"p-1"_s, text);
    GameSessionHarness h;
    QVERIFY(connectWith(h, store));
    QVERIFY(loadThreads(h, Json::array({supportThread("r-1", {"m2:admin"})}), Json::array()));
    QCOMPARE(h.client->hasUnreadAnnouncements(), !announcementRead);
    QCOMPARE(h.client->hasUnreadReportMessages(), !reportRead);
    QCOMPARE(store.writes, 0);  // reading writes nothing
}

void tst_GameClientSupport::keyOfThePlayer_data()
{
    QTest::addColumn<QString>("playerId");
    QTest::addColumn<QString>("key");

    QTest::newRow("plain") << u"p-1"_s << kKeyPrefix + u"p-1"_s;
    QTest::newRow("surrounding blanks") << u" p-1\u3000"_s << kKeyPrefix + u"p-1"_s;
    // The desktop store keeps separators inside one key (tst_settings_read_marks).
    QTest::newRow("percent") << u"p%2F1"_s << kKeyPrefix + u"p%2F1"_s;
    QTest::newRow("slash") << u"team/p-1"_s << kKeyPrefix + u"team/p-1"_s;
    QTest::newRow("backslash and percent") << u"a\\b%"_s << kKeyPrefix + u"a\\b%"_s;
}

void tst_GameClientSupport::keyOfThePlayer()
{
    QFETCH(QString, playerId);
    QFETCH(QString, key);

    FakePreferences store;
    store.values.insert(key, uR"({"announcements":["a-1"]})"_s);
    GameSessionHarness h;
    QVERIFY(connectWith(h, store, playerId));
    QVERIFY(!h.client->hasUnreadAnnouncements());  // read under that key
    QVERIFY(loadThreads(h, Json::array({supportThread("r-1", {"m2:admin"})}), Json::array()));
    h.client->markReportMessagesRead(h.client->reports().first());
    QCOMPARE(store.values.keys(), QStringList{key});
}

// --- Store failures ------------------------------------------------------------------------

void tst_GameClientSupport::storeThatFailedToReadIsReadBeforeTheFirstWrite()
{
    FakePreferences store;
    GameSessionHarness h;
    QVERIFY(connectWithUnreadableStore(h, store));
    // What could not be read counts as unread...
    QVERIFY(h.client->hasUnreadAnnouncements());
    QVERIFY(h.client->hasUnreadReportMessages());

    // ...but the first write, once the store can be read again, keeps the saved marks.
    store.readable = true;
    h.client->markContactInquiryMessagesRead(h.client->contactInquiries().first());
    QCOMPARE(
        stored(store),
        uR"({"announcements":["a-1"],"reports":{"r-1":"m2"},"contact_inquiries":{"q-1":"n1"}})"_s);
    QVERIFY(!h.client->hasUnreadAnnouncements());
    QVERIFY(!h.client->hasUnreadSupportMessages());

    // From then on the store is not read again.
    const int reads = store.reads;
    h.client->markAnnouncementsRead(h.client->location()->announcements);
    QVERIFY(loadThreads(h, Json::array({supportThread("r-1", {"m2:admin", "m3:admin"})}),
                        Json::array()));
    h.client->markReportMessagesRead(h.client->reports().first());
    QCOMPARE(store.reads, reads);
    QCOMPARE(
        stored(store),
        uR"({"announcements":["a-1"],"reports":{"r-1":"m3"},"contact_inquiries":{"q-1":"n1"}})"_s);
}

void tst_GameClientSupport::storeThatStillFailsIsNotWritten()
{
    FakePreferences store;
    GameSessionHarness h;
    QVERIFY(connectWithUnreadableStore(h, store));

    const int changes = h.changeCount();
    h.client->markContactInquiryMessagesRead(h.client->contactInquiries().first());
    QCOMPARE(h.changeCount(), changes + 1);
    QVERIFY(!h.client->hasUnreadContactInquiryMessages());
    QCOMPARE(store.writes, 0);
    QCOMPARE(stored(store), kSavedMarks);

    // A text that was read but cannot be parsed is no such case: the first mark replaces it.
    FakePreferences damaged;
    damaged.values.insert(kKeyPrefix + u"p-1"_s, u"{"_s);
    GameSessionHarness other;
    QVERIFY(connectWith(other, damaged));
    other.client->markAnnouncementsRead(other.client->location()->announcements);
    QCOMPARE(stored(damaged),
             uR"({"announcements":["a-1"],"reports":{},"contact_inquiries":{}})"_s);
}

void tst_GameClientSupport::failedWriteKeepsTheMarksInMemory()
{
    FakePreferences store;
    store.writable = false;
    GameSessionHarness h;
    QVERIFY(connectWith(h, store));
    h.client->markAnnouncementsRead(h.client->location()->announcements);
    QVERIFY(!h.client->hasUnreadAnnouncements());
    QCOMPARE(stored(store), u"<none>"_s);
}

// --- Lists, threads and their failures -----------------------------------------------------

void tst_GameClientSupport::loadFailures()
{
    FakePreferences store;
    GameSessionHarness h;
    QVERIFY(connectWith(h, store));
    QVERIFY(loadThreads(h, Json::array({supportThread("r-1", {})}),
                        Json::array({supportThread("q-1", {})})));

    // A refusal is shown; the list stays.
    h.rest.script("GET", "/api/v1/reports", ScriptedAnswer::json(500, "{}"));
    qint64 counter = h.client->messageCounter();
    bool finished = false;
    h.client->loadReports(false, [&finished] { finished = true; });
    QVERIFY(waitUntil([&] { return finished; }));
    QCOMPARE(h.client->messageCounter(), counter + 1);
    QCOMPARE(textOrNone(h.client->lastError()), u"サーバー応答エラー（500）"_s);
    QCOMPARE(h.client->reports().first().id, u"r-1"_s);

    // The quiet refresh says nothing. Both lists time out in the order they were asked, so
    // once the second shows its failure the first has been handled.
    h.rest.script("GET", "/api/v1/reports", ScriptedAnswer::noAnswer());
    h.rest.script("GET", "/api/v1/contact-inquiries", ScriptedAnswer::noAnswer());
    const qsizetype requests = h.rest.requests().size();
    counter = h.client->messageCounter();
    h.client->loadReports(true);
    h.client->loadContactInquiries();
    QVERIFY(waitUntil([&] { return h.rest.requests().size() == requests + 2; }));
    h.timers.advance(GameApiClient::kRequestTimeout);
    QVERIFY(waitUntil([&] { return h.client->messageCounter() > counter; }));
    QCOMPARE(h.client->messageCounter(), counter + 1);
    QCOMPARE(textOrNone(h.client->lastError()), u"サーバーの応答がタイムアウトしました"_s);
    QCOMPARE(h.client->reports().first().id, u"r-1"_s);
    QCOMPARE(h.client->contactInquiries().first().id, u"q-1"_s);
}

void tst_GameClientSupport::withoutSession()
{
    GameClient client([] {});
    QSignalSpy changes(&client, &GameClient::changed);
    int finished = 0;
    client.loadReports(true, [&finished] { ++finished; });
    client.loadContactInquiries(true, [&finished] { ++finished; });
    QCOMPARE(changes.count(), 0);
    // Their end is told from the event loop, never inside the call.
    QCOMPARE(finished, 0);
    QVERIFY(waitUntil([&] { return finished == 2; }));

    client.loadReports();
    QCOMPARE(textOrNone(client.lastError()), kReportsLoginRequired);
    client.loadContactInquiries();
    QCOMPARE(textOrNone(client.lastError()), kInquiriesLoginRequired);
    QCOMPARE(changes.count(), 2);

    Answered<ReportModel> report;
    client.createReport(QDateTime::currentDateTimeUtc(), u"港"_s, u"チャット"_s, u"誰か"_s,
                        u"暴言"_s, nullptr, report.callback());
    QCOMPARE(textOrNone(client.lastError()), kReportsLoginRequired);
    Answered<ContactInquiryModel> inquiry;
    client.replyContactInquiry(u"q-1"_s, u"返事"_s, nullptr, inquiry.callback());
    QCOMPARE(textOrNone(client.lastError()), kInquiriesLoginRequired);
    QVERIFY(report.wait());
    QVERIFY(inquiry.wait());
    QCOMPARE(*report.value, std::nullopt);
    QCOMPARE(inquiry.value->has_value(), false);
    // The quiet fetch says nothing.
    Answered<ContactInquiryModel> quiet;
    const qint64 counter = client.messageCounter();
    client.fetchContactInquiry(u"q-1"_s, true, nullptr, quiet.callback());
    QVERIFY(quiet.wait());
    QCOMPARE(client.messageCounter(), counter);
}

void tst_GameClientSupport::createThreads()
{
    FakePreferences store;
    GameSessionHarness h;
    QVERIFY(connectWith(h, store));
    QVERIFY(loadThreads(h, Json::array({supportThread("r-1", {})}),
                        Json::array({supportThread("q-1", {})})));
    h.rest.script("POST", "/api/v1/reports",
                  ScriptedAnswer::json(201, bytes({{"report", supportThread("r-2", {})}})));
    h.rest.script("POST", "/api/v1/contact-inquiries",
                  ScriptedAnswer::json(201, bytes({{"inquiry", supportThread("q-2", {})}})));

    Answered<ReportModel> report;
    const QDateTime incident(QDate(2025, 1, 2), QTime(9, 30), QTimeZone(9 * 3600));
    h.client->createReport(incident, u"港"_s, u"チャット"_s, u"誰か"_s, u"暴言"_s, nullptr,
                           report.callback());
    QVERIFY(report.wait());
    QCOMPARE((*report.value)->id, u"r-2"_s);
    QCOMPARE(h.client->reports().size(), 2);
    QCOMPARE(h.client->reports().first().id, u"r-2"_s);
    QCOMPARE(h.rest.requests().last().header("Authorization"), QByteArray("Bearer token-1"));
    QCOMPARE(toQString(jsonOf(h.rest.requests().last().body)["incident_at"]),
             u"2025-01-02T00:30:00.000Z"_s);

    Answered<ContactInquiryModel> inquiry;
    h.client->createContactInquiry(u"bug"_s, u"件名"_s, u"本文"_s, nullptr, inquiry.callback());
    QVERIFY(inquiry.wait());
    QCOMPARE(h.client->contactInquiries().first().id, u"q-2"_s);
    QCOMPARE(h.rest.requests().last().body,
             QByteArray(R"({"category":"bug","subject":"件名","body":"本文"})"));

    // A refused creation is shown and answers none; the list stays.
    h.rest.script("POST", "/api/v1/contact-inquiries",
                  ScriptedAnswer::json(422, R"({"message":"件名を入力してください"})"));
    Answered<ContactInquiryModel> refused;
    h.client->createContactInquiry(u"bug"_s, QString(), u"本文"_s, nullptr, refused.callback());
    QVERIFY(refused.wait());
    QCOMPARE(refused.value->has_value(), false);
    QCOMPARE(textOrNone(h.client->lastError()), u"件名を入力してください"_s);
    QCOMPARE(h.client->contactInquiries().size(), 2);
}

void tst_GameClientSupport::replyReport()
{
    FakePreferences store;
    GameSessionHarness h;
    QVERIFY(connectWith(h, store));
    QVERIFY(
        loadThreads(h, Json::array({supportThread("r-0", {}), supportThread("r-1", {"m1:player"})}),
                    Json::array()));
    h.rest.script(
        "GET", "/api/v1/reports/r-1",
        ScriptedAnswer::json(200, bytes({{"report", supportThread("r-1", {"m1:player"})}})));
    h.rest.script(
        "POST", "/api/v1/reports/r-1/messages",
        ScriptedAnswer::json(201, bytes({{"message", {{"id", "m2"}, {"text", "追記"}}}})));
    // The thread as it is after the reply, for the fetch that follows it.
    QObject::connect(&h.rest, &FakeRestServer::requestReceived, &h.rest, [&h] {
        if (h.rest.requests().last().method == "POST") {
            h.rest.script("GET", "/api/v1/reports/r-1",
                          ScriptedAnswer::json(
                              200, bytes({{"report", supportThread("r-1", {"m1:player", "m2:player",
                                                                           "m3:admin"})}})));
        }
    });

    Answered<ReportModel> fresh;
    const int changes = h.changeCount();
    h.client->replyReport(u"r-1"_s, u"追記"_s, nullptr, fresh.callback());
    QVERIFY(fresh.wait());
    QCOMPARE((*fresh.value)->messages.size(), 3);
    QStringList methods;
    for (const RecordedRequest &request : h.rest.requests().mid(h.rest.requests().size() - 3))
        methods << QString::fromLatin1(request.method + ' ' + request.path());
    QCOMPARE(methods,
             (QStringList{u"GET /api/v1/reports/r-1"_s, u"POST /api/v1/reports/r-1/messages"_s,
                          u"GET /api/v1/reports/r-1"_s}));
    QCOMPARE(h.rest.requests().at(h.rest.requests().size() - 2).body,
             QByteArray(R"({"text":"追記"})"));
    // Replaced in place; the answer came before the notification's listeners ran out.
    QCOMPARE(h.client->reports().size(), 2);
    QCOMPARE(h.client->reports().at(1).messages.size(), 3);
    QCOMPARE(h.changeCount(), changes + 1);
    QVERIFY(h.client->hasUnreadReportMessages());
}

void tst_GameClientSupport::replyWhoseFetchFails()
{
    FakePreferences store;
    GameSessionHarness h;
    QVERIFY(connectWith(h, store));
    h.rest.script("GET", "/api/v1/contact-inquiries/q-1",
                  ScriptedAnswer::json(404, R"({"message":"お問い合わせが見つかりません"})"));
    const qint64 counter = h.client->messageCounter();
    Answered<ContactInquiryModel> answer;
    h.client->replyContactInquiry(u"q-1"_s, u"返事"_s, nullptr, answer.callback());
    QVERIFY(answer.wait());
    QCOMPARE(answer.value->has_value(), false);
    QCOMPARE(h.client->messageCounter(), counter + 1);
    QCOMPARE(textOrNone(h.client->lastError()), u"お問い合わせが見つかりません"_s);
    for (const RecordedRequest &request : h.rest.requests())
        QVERIFY(request.method != "POST");
}

void tst_GameClientSupport::quietFetchAndDisposal()
{
    FakePreferences store;
    GameSessionHarness h;
    QVERIFY(connectWith(h, store));
    h.rest.script("GET", "/api/v1/contact-inquiries/q-1", ScriptedAnswer::json(500, "{}"));
    const qint64 counter = h.client->messageCounter();
    Answered<ContactInquiryModel> quiet;
    h.client->fetchContactInquiry(u"q-1"_s, true, nullptr, quiet.callback());
    QVERIFY(quiet.wait());
    QCOMPARE(quiet.value->has_value(), false);
    QCOMPARE(h.client->messageCounter(), counter);

    // A dialog that has gone gets no answer.
    h.rest.script("GET", "/api/v1/contact-inquiries/q-1",
                  ScriptedAnswer::json(200, bytes({{"inquiry", supportThread("q-1", {})}})));
    auto dialog = std::make_unique<QObject>();
    bool dialogAnswered = false;
    h.client->fetchContactInquiry(
        u"q-1"_s, false, dialog.get(),
        [&](const std::optional<ContactInquiryModel> &) { dialogAnswered = true; });
    dialog.reset();
    Answered<ContactInquiryModel> later;
    h.client->fetchContactInquiry(u"q-1"_s, false, nullptr, later.callback());
    QVERIFY(later.wait());
    QCOMPARE((*later.value)->id, u"q-1"_s);
    QVERIFY(!dialogAnswered);

    // After disposal: none, without a request.
    h.client->dispose();
    const qsizetype requests = h.rest.requests().size();
    Answered<ContactInquiryModel> disposed;
    h.client->fetchContactInquiry(u"q-1"_s, false, nullptr, disposed.callback());
    QVERIFY(disposed.wait());
    QCOMPARE(disposed.value->has_value(), false);
    QCOMPARE(h.rest.requests().size(), requests);
}

QTEST_MAIN(tst_GameClientSupport)
#include "tst_game_client_support.moc"
