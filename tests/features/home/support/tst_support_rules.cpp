// The support group's rules without widgets: the volume percentage, the account forms' checks,
// the incident time, the date text and the author of a thread's message.

#include "features/home/support/support_rules.h"

#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;
using namespace home::support;

namespace {

// The messages are written out in full, so the tests pin the exact wording the player sees as well
// as the refusal itself.
const QString kPasswordLength = u"新しいパスワードは8文字以上、UTF-8で72バイト以下にしてください"_s;
const QString kEmail = u"メールアドレスの形式を確認してください"_s;
const QString kCode = u"確認コードを6桁で入力してください"_s;

}  // namespace

class tst_SupportRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void volumePercent_data();
    void volumePercent();
    void newPassword_data();
    void newPassword();
    void otherPasswordFields();
    void emailAddress_data();
    void emailAddress();
    void verificationCode_data();
    void verificationCode();
    void incidentTime_data();
    void incidentTime();
    void dateLabelReadsBack();
    void authorName_data();
    void authorName();
    void statusAndCategoryLabels();
};

void tst_SupportRules::volumePercent_data()
{
    QTest::addColumn<double>("volume");
    QTest::addColumn<QString>("text");
    // Halves go up: 0.125 gives 13 and 0.045 gives 5, where rounding to even would give 12 and 4.
    // Just below the half, 0.1249 is 12.49 and gives 12.
    QTest::newRow("half") << 0.5 << u"50%"_s;
    QTest::newRow("silent") << 0.0 << u"0%"_s;
    QTest::newRow("full") << 1.0 << u"100%"_s;
    QTest::newRow("12.5 rounds up") << 0.125 << u"13%"_s;
    QTest::newRow("4.5 rounds up") << 0.045 << u"5%"_s;
    QTest::newRow("0.3 (inexact in binary)") << 0.3 << u"30%"_s;
    QTest::newRow("just below a half") << 0.1249 << u"12%"_s;
}

void tst_SupportRules::volumePercent()
{
    QFETCH(double, volume);
    QFETCH(QString, text);
    // The text is the only part that depends on the row. The step conversion after it uses a fixed
    // 0.7, and QCOMPARE allows doubles a tiny relative difference.
    QCOMPARE(volumePercentText(volume), text);
    // The slider's stop for the volume, and back.
    QCOMPARE(volumeOfStep(stepOfVolume(0.7)), 0.7);
}

void tst_SupportRules::newPassword_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("accepted");
    // The two limits use different units: at least 8 characters, but at most 72 bytes of UTF-8.
    // Spaces count like any other character.
    QTest::newRow("7 characters") << u"abcdefg"_s << false;
    QTest::newRow("8 characters") << u"abcdefgh"_s << true;
    QTest::newRow("spaces only") << u"        "_s << true;
    // Characters outside the basic plane count once each.
    QTest::newRow("7 emoji (14 code units)") << QString(u"😀😀😀😀😀😀😀"_s) << false;
    // Each emoji takes two UTF-16 code units and four bytes in UTF-8. Seven of them have a QString
    // length of 14 and must still be refused, while eight make 32 bytes and pass both limits.
    QTest::newRow("8 emoji (32 bytes)") << QString(u"😀😀😀😀😀😀😀😀"_s) << true;
    QTest::newRow("24 x 3 bytes = 72") << QString(24, QChar(u'あ')) << true;
    QTest::newRow("25 x 3 bytes = 75") << QString(25, QChar(u'あ')) << false;
    QTest::newRow("72 ASCII") << QString(72, u'a') << true;
    QTest::newRow("73 ASCII") << QString(73, u'a') << false;
}

void tst_SupportRules::newPassword()
{
    QFETCH(QString, password);
    QFETCH(bool, accepted);
    // The same text serves as the new password and its confirmation, and the current one is
    // filled, so only the length rule can fail in these rows.
    const PasswordChangeErrors errors = passwordChangeErrors(u"current"_s, password, password);
    // An accepted password is an empty optional, not an empty string.
    QCOMPARE(errors.newPassword, accepted ? std::nullopt : std::optional(kPasswordLength));
    QVERIFY(!errors.current);
    QVERIFY(!errors.confirmation);
}

void tst_SupportRules::otherPasswordFields()
{
    // Two fields fail here at once, which shows that the errors are reported independently of one
    // another.
    const PasswordChangeErrors empty = passwordChangeErrors({}, u"abcdefgh"_s, u"abcdefgh "_s);
    QCOMPARE(empty.current, u"現在のパスワードを入力してください"_s);
    // A trailing space makes the confirmation differ: passwords are never trimmed.
    QCOMPARE(empty.confirmation, u"新しいパスワードが一致しません"_s);
    // A single space is a valid current password: only a truly empty text is refused.
    QVERIFY(passwordChangeErrors(u" "_s, u"abcdefgh"_s, u"abcdefgh"_s).ok());
}

void tst_SupportRules::emailAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("plain") << u"mina@example.jp"_s << true;
    // Spaces and line breaks at the ends are removed before the check, ideographic spaces
    // included; the same characters inside the address make it invalid.
    QTest::newRow("surrounding spaces") << u"  mina@example.jp \n"_s << true;
    QTest::newRow("ideographic spaces around") << u"\u3000mina@example.jp\u3000"_s << true;
    QTest::newRow("space inside") << u"mi na@example.jp"_s << false;
    QTest::newRow("ideographic space inside") << u"mina@exa\u3000mple.jp"_s << false;
    QTest::newRow("two at signs") << u"mi@na@example.jp"_s << false;
    // The full stop before the at sign does not help: the part after it needs one of its own, with
    // text on both sides.
    QTest::newRow("no full stop after the at sign") << u"mi.na@example"_s << false;
    QTest::newRow("nothing before the full stop") << u"mina@.jp"_s << false;
    QTest::newRow("nothing after the full stop") << u"mina@example."_s << false;
    QTest::newRow("empty") << u"   "_s << false;
    // 254 bytes in all is accepted, 255 refused.
    QTest::newRow("254 bytes") << QString(243, u'a') + u"@example.jp"_s << true;
    // "@example.jp" is 11 bytes, so 243 letters make 254 and 244 make 255.
    QTest::newRow("255 bytes") << QString(244, u'a') + u"@example.jp"_s << false;
    // 81 x 3 bytes, 11 and 1 make 255 bytes in only 93 characters. The row is refused only because
    // the limit is measured in UTF-8 bytes.
    QTest::newRow("multibyte, 255 bytes")
        << QString(81, u'あ') + u"@example.jp"_s + QString(1, u'a') << false;
}

void tst_SupportRules::emailAddress()
{
    QFETCH(QString, address);
    QFETCH(bool, accepted);
    // One message covers every kind of refusal, the length included.
    QCOMPARE(emailAddressError(address), accepted ? std::nullopt : std::optional(kEmail));
}

void tst_SupportRules::verificationCode_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("accepted");
    // The code is text, not a number: its leading zero counts as one of the six digits.
    QTest::newRow("six digits") << u"012345"_s << true;
    QTest::newRow("surrounded by spaces") << u" 012345 "_s << true;
    QTest::newRow("five digits") << u"01234"_s << false;
    QTest::newRow("seven digits") << u"0123456"_s << false;
    QTest::newRow("a letter") << u"01234a"_s << false;
    // Unicode classes these characters as digits too, so the check must accept only 0 to 9.
    QTest::newRow("full-width digits") << u"０１２３４５"_s << false;
}

void tst_SupportRules::verificationCode()
{
    QFETCH(QString, code);
    QFETCH(bool, accepted);
    QCOMPARE(verificationCodeError(code), accepted ? std::nullopt : std::optional(kCode));
}

void tst_SupportRules::incidentTime_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("expected");  // invalid: does not read
    // The defaults let a row leave out the parts its text leaves out: a date alone is expected as
    // midnight, an hour alone as the full hour.
    const auto local = [](int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::LocalTime);
    };
    const auto utc = [](int y, int mo, int d, int h, int mi) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone::utc());
    };
    QTest::newRow("the prefilled form") << u"2025-03-07 09:05"_s << local(2025, 3, 7, 9, 5);
    QTest::newRow("T") << u"2025-03-07T09:05"_s << local(2025, 3, 7, 9, 5);
    QTest::newRow("no hyphens") << u"20250307T09:05"_s << local(2025, 3, 7, 9, 5);
    QTest::newRow("date alone is midnight") << u"2025-03-07"_s << local(2025, 3, 7);
    QTest::newRow("surrounding spaces") << u"  2025-03-07 09:05 "_s << local(2025, 3, 7, 9, 5);
    QTest::newRow("hour only") << u"2025-03-07 09"_s << local(2025, 3, 7, 9);
    QTest::newRow("compact time") << u"2025-03-07T090530"_s << local(2025, 3, 7, 9, 5, 30);
    // A comma may introduce the fraction. Digits beyond the milliseconds are cut, so 1234 becomes
    // 123.
    QTest::newRow("fraction") << u"2025-03-07 09:05:30,1234"_s << local(2025, 3, 7, 9, 5, 30, 123);
    QTest::newRow("Z") << u"2025-03-07T09:05Z"_s << utc(2025, 3, 7, 9, 5);
    // The offset is subtracted to reach UTC: 09:05 at +09:00 is 00:05.
    QTest::newRow("offset") << u"2025-03-07 09:05 +09:00"_s << utc(2025, 3, 7, 0, 5);
    // A negative offset moves the other way: 09:05 at -0130 is 10:35 in UTC.
    QTest::newRow("compact offset") << u"2025-03-07T09:05-0130"_s << utc(2025, 3, 7, 10, 35);
    QTest::newRow("signed six-digit year") << u"+002025-03-07"_s << local(2025, 3, 7);
    QTest::newRow("slashes") << u"2025/03/07 09:05"_s << QDateTime();
    QTest::newRow("time alone") << u"09:05"_s << QDateTime();
    // A zone is accepted only after a time. Without one the whole text is refused, not read as a
    // date with the rest ignored.
    QTest::newRow("zone without a time") << u"2025-03-07Z"_s << QDateTime();
    QTest::newRow("one-digit month") << u"2025-3-07"_s << QDateTime();
    QTest::newRow("month 13") << u"2025-13-01"_s << QDateTime();
    QTest::newRow("day 32") << u"2025-01-32"_s << QDateTime();
    // The day is checked against its month and year and does not roll over into March. The leap
    // year row beside it shows that 29 February is still accepted.
    QTest::newRow("30 February") << u"2025-02-30"_s << QDateTime();
    QTest::newRow("29 February of a leap year") << u"2024-02-29"_s << local(2024, 2, 29);
    QTest::newRow("hour 24") << u"2025-03-07 24:00"_s << QDateTime();
    QTest::newRow("minute 60") << u"2025-03-07 09:60"_s << QDateTime();
    QTest::newRow("empty") << QString() << QDateTime();
}

void tst_SupportRules::incidentTime()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, expected);
    const std::optional<QDateTime> read = readIncidentTime(text);
    // An invalid expected time marks the rows that must not read. If one does, the failure message
    // shows the time that came out.
    if (!expected.isValid()) {
        QVERIFY2(!read, qPrintable(read ? read->toString(Qt::ISODateWithMs) : QString()));
        return;
    }
    QVERIFY(read);
    // The instants are compared, so it does not matter which zone the result is expressed in.
    QCOMPARE(read->toMSecsSinceEpoch(), expected.toMSecsSinceEpoch());
}

void tst_SupportRules::dateLabelReadsBack()
{
    const QDateTime time(QDate(2025, 3, 7), QTime(9, 5), Qt::LocalTime);
    QCOMPARE(reportDateLabel(time), u"2025-03-07 09:05"_s);
    // The round trip is exact because the time is a whole minute; the label has no place for
    // seconds.
    QCOMPARE(readIncidentTime(reportDateLabel(time)), time);
    // A time in another zone is written in local time.
    const QDateTime utc = time.toUTC();
    QCOMPARE(reportDateLabel(utc), u"2025-03-07 09:05"_s);
    // The unreadable server time (the start of 1970 in UTC) is shown as local time.
    QCOMPARE(reportDateLabel(QDateTime::fromMSecsSinceEpoch(0, QTimeZone::utc())),
             QDateTime::fromMSecsSinceEpoch(0).toLocalTime().toString(u"yyyy-MM-dd HH:mm"_s));
}

void tst_SupportRules::authorName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("admin");
    QTest::addColumn<QString>("shown");
    QTest::newRow("admin, empty") << QString() << true << u"運営"_s;
    QTest::newRow("admin, blank") << u" \u3000 "_s << true << u"運営"_s;
    QTest::newRow("admin, named") << u"サポート"_s << true << u"サポート"_s;
    QTest::newRow("player, blank kept") << u"  "_s << false << u"  "_s;
    QTest::newRow("trimmed") << u"  ミナ "_s << false << u"ミナ"_s;
}

void tst_SupportRules::authorName()
{
    QFETCH(QString, name);
    QFETCH(bool, admin);
    QFETCH(QString, shown);
    QCOMPARE(supportReplyAuthorName(name, admin), shown);
}

void tst_SupportRules::statusAndCategoryLabels()
{
    QCOMPARE(supportStatusLabel(u"in_progress"_s), u"対応中"_s);
    QCOMPARE(supportStatusLabel(u"closed"_s), u"完了"_s);
    QCOMPARE(supportStatusLabel(u"open"_s), u"受付中"_s);
    // An unknown status falls back to the label of an open one, so an unexpected value still gives
    // a readable text.
    QCOMPARE(supportStatusLabel(u"unheard-of"_s), u"受付中"_s);
    QCOMPARE(inquiryCategoryLabel(u"account"_s), u"アカウント"_s);
    // Unknown categories have their own fallback, その他.
    QCOMPARE(inquiryCategoryLabel(u"billing"_s), u"その他"_s);
    QCOMPARE(inquiryCategories().first().value, u"bug"_s);
    // Ideographic spaces count as blank here as well. Text with spaces around it passes, and the
    // result is then an empty optional.
    QCOMPARE(requiredTextError(u"\u3000 "_s), u"入力してください"_s);
    QCOMPARE(requiredTextError(u" a "_s), std::nullopt);
}

// The guiless variant creates a QCoreApplication, so these tests run without a display; a test
// that needed a widget could not be added here as it stands.
QTEST_GUILESS_MAIN(tst_SupportRules)
#include "tst_support_rules.moc"
