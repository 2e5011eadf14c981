/*
 * Checks how support reports and contact inquiries, each with its thread of messages, are read
 * from JSON. The first tests compare values: defaults from empty objects, then one full thread of
 * each kind, including dates with a time zone and a stray list entry. The table at the end judges
 * readability alone, with a flag that picks which of the two records a text is read as. Together
 * they fix the rule that a missing or unparsable date becomes reader::epoch(), while a date of the
 * wrong JSON type fails the record.
 */
#include "features/game/data/support_models.h"

#include "support/read_record.h"

#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;

class TestSupportModels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // No key is required in these records, so an empty object must read. Texts come out empty
    // unless they have a default word, and missing dates become the epoch instead of an invalid
    // date.
    void emptyObjectsReadAsDefaults()
    {
        const auto report = ReportModel::fromJson(Json::object());
        QVERIFY(report.id.isEmpty());
        QCOMPARE(report.status, u"open"_s);
        QCOMPARE(report.incidentAt, reader::epoch());
        QVERIFY(report.location.isEmpty() && report.offender.isEmpty());
        QVERIFY(report.messages.isEmpty());

        const auto inquiry = ContactInquiryModel::fromJson(Json::object());
        QCOMPARE(inquiry.status, u"open"_s);
        QCOMPARE(inquiry.category, u"other"_s);
        QCOMPARE(inquiry.createdAt, reader::epoch());
        QCOMPARE(inquiry.updatedAt, reader::epoch());

        // A message without an author type is taken as written by the player, not by an admin.
        QCOMPARE(ReportMessageModel::fromJson(Json::object()).authorType, u"player"_s);
        QCOMPARE(ContactInquiryMessageModel::fromJson(Json::object()).createdAt, reader::epoch());
    }

    void reportThread()
    {
        // The text mixes good and bad parts on purpose: created_at is no date, the list holds a
        // stray text, and the first message lacks its author type and date. None of that may fail
        // the report.
        const auto report = readRecord<ReportModel>(R"({
            "id": "r1", "status": "in_progress", "incident_at": "2025-03-04T05:06:07Z",
            "location": "港町", "offender": "ワル", "violation": "harassment", "method": "chat",
            "reporter_player_id": "p1", "created_at": "not a date",
            "last_admin_message_id": "m2",
            "messages": [
                {"id": "m1", "author_name": "わたし", "text": "困っています", "report_id": "r1"},
                "stray",
                {"id": "m2", "author_type": "admin", "author_name": "運営", "text": "確認します",
                 "created_at": "2025-03-05T00:00:00+09:00", "author_id": "a1"}
            ]})");
        QVERIFY(report);
        QCOMPARE(report->status, u"in_progress"_s);
        // The expected date is built in UTC because the Z in the text means UTC; a local time
        // would make the result depend on the machine.
        QCOMPARE(report->incidentAt,
                 QDateTime(QDate(2025, 3, 4), QTime(5, 6, 7), QTimeZone::utc()));
        QCOMPARE(report->location, u"港町"_s);
        QCOMPARE(report->violation, u"harassment"_s);
        QCOMPARE(report->lastAdminMessageId, u"m2"_s);
        // Three elements give two messages, since the stray text is dropped. The admin message
        // thus stands at index 1, not 2.
        QCOMPARE(report->messages.size(), 2);
        QCOMPARE(report->messages.at(0).authorType, u"player"_s);
        QCOMPARE(report->messages.at(0).createdAt, reader::epoch());
        QCOMPARE(report->messages.at(1).authorType, u"admin"_s);
        QCOMPARE(report->messages.at(1).text, u"確認します"_s);
        // The offset is honoured: midnight on 5 March at +09:00 is 15:00 UTC on 4 March.
        QCOMPARE(report->messages.at(1).createdAt,
                 QDateTime(QDate(2025, 3, 4), QTime(15, 0), QTimeZone::utc()));
    }

    void inquiryThread()
    {
        const auto inquiry = readRecord<ContactInquiryModel>(R"({
            "id": "i1", "status": "closed", "category": "bug", "subject": "落ちる",
            "body": "起動時に", "created_at": "2025-01-01T00:00:00Z",
            "updated_at": "2025-01-02T00:00:00Z",
            "messages": [{"id": "m1", "author_type": "admin", "inquiry_id": "i1"}]})");
        QVERIFY(inquiry);
        QCOMPARE(inquiry->category, u"bug"_s);
        QCOMPARE(inquiry->subject, u"落ちる"_s);
        QCOMPARE(inquiry->body, u"起動時に"_s);
        QCOMPARE(inquiry->updatedAt, QDateTime(QDate(2025, 1, 2), QTime(0, 0), QTimeZone::utc()));
        QCOMPARE(inquiry->messages.size(), 1);
        // The message has no text and no date, yet it reads and keeps the author type it was
        // given.
        QCOMPARE(inquiry->messages.at(0).authorType, u"admin"_s);
    }

    // Only a present value of the wrong type fails; validated keys count too.
    void readability_data()
    {
        // The flag chooses the record: true reads the text as an inquiry, false as a report.
        QTest::addColumn<bool>("inquiry");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("expected");

        // Type and content are judged apart: a number or a list as a date fails, while the text
        // "yesterday" reads. The same holds for incident_at below.
        QTest::newRow("report created_at is a number")
            << false << QByteArray(R"({"created_at":5})") << false;
        QTest::newRow("report updated_at is a list")
            << false << QByteArray(R"({"updated_at":[]})") << false;
        QTest::newRow("report created_at is no date")
            << false << QByteArray(R"({"created_at":"yesterday"})") << true;
        QTest::newRow("report incident_at is a number")
            << false << QByteArray(R"({"incident_at":1})") << false;
        QTest::newRow("report incident_at is no date")
            << false << QByteArray(R"({"incident_at":"?"})") << true;
        QTest::newRow("reporter id is a number")
            << false << QByteArray(R"({"reporter_player_id":7})") << false;
        // Null is treated like a missing key and passes, in contrast to the numeric reporter id
        // above.
        QTest::newRow("reporter name is null")
            << false << QByteArray(R"({"reporter_display_name":null})") << true;
        QTest::newRow("report status is a number")
            << false << QByteArray(R"({"status":1})") << false;
        // The container itself must be a list. A stray element within it is merely skipped, as the
        // thread test shows, but an object in place of the list fails the report.
        QTest::newRow("messages is an object")
            << false << QByteArray(R"({"messages":{}})") << false;
        QTest::newRow("message report_id is a number")
            << false << QByteArray(R"({"messages":[{"report_id":1}]})") << false;
        // A message is checked for the parent id of its own kind. In a report a numeric inquiry_id
        // is ignored, whereas a numeric report_id fails; the inquiry rows below show the mirror
        // image.
        QTest::newRow("report message ignores inquiry_id")
            << false << QByteArray(R"({"messages":[{"inquiry_id":1}]})") << true;
        QTest::newRow("message author_id is a flag")
            << false << QByteArray(R"({"messages":[{"author_id":true}]})") << false;
        QTest::newRow("message created_at is a number")
            << false << QByteArray(R"({"messages":[{"created_at":1}]})") << false;

        QTest::newRow("inquiry reporter name is a number")
            << true << QByteArray(R"({"reporter_display_name":1})") << false;
        QTest::newRow("inquiry category is a number")
            << true << QByteArray(R"({"category":2})") << false;
        // One bad message fails the whole inquiry, so the error in its parent id is not confined
        // to the thread.
        QTest::newRow("inquiry message inquiry_id is a number")
            << true << QByteArray(R"({"messages":[{"inquiry_id":1}]})") << false;
        QTest::newRow("inquiry message ignores report_id")
            << true << QByteArray(R"({"messages":[{"report_id":1}]})") << true;
        QTest::newRow("inquiry updated_at is no date")
            << true << QByteArray(R"({"updated_at":"later"})") << true;
    }

    void readability()
    {
        QFETCH(bool, inquiry);
        QFETCH(QByteArray, text);
        QFETCH(bool, expected);
        // Both branches are cast to bool because the two reads have different result types, which
        // the conditional operator could not combine.
        const bool read = inquiry ? bool(readRecord<ContactInquiryModel>(text))
                                  : bool(readRecord<ReportModel>(text));
        QCOMPARE(read, expected);
    }
};

QTEST_GUILESS_MAIN(TestSupportModels)
#include "tst_support_models.moc"
