/*
 * Turns volumes, dates, statuses and categories into display text and judges what is typed into
 * the account and support forms. The form checks return the message to show under a field, or an
 * empty optional when the text passes. The functions share no changing state: the patterns and the
 * category list are built on first use and then only read.
 */
#include "features/home/support/support_rules.h"

#include "core/text/text_utils.h"

#include <QDate>
#include <QRegularExpression>
#include <QTime>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace home::support {

namespace {

// Bytes of UTF-8 that the server accepts in a password (its hashing reads no more).
constexpr qsizetype kMaxPasswordBytes = 72;
constexpr qsizetype kMinPasswordCodePoints = 8;
// An address is kept below this many bytes of UTF-8.
constexpr qsizetype kMaxEmailAddressBytes = 255;

}  // namespace

QString volumePercentText(double volume)
{
    // std::lround rounds halves away from zero.
    return QString::number(std::lround(volume * 100)) + u'%';
}

double volumeOfStep(int step)
{
    // The cast keeps the division in floating point; between integers, every step below 10 would
    // give 0. Step 5 gives 0.5, and step 12 is first cut to 10 and gives 1.0.
    return double(std::clamp(step, 0, kVolumeSteps)) / kVolumeSteps;
}

int stepOfVolume(double volume)
{
    // Rounding comes before the clamp: 0.26 becomes 2.6 and then stop 3, while 1.2 becomes 12 and
    // is cut to stop 10.
    return std::clamp(int(std::lround(volume * kVolumeSteps)), 0, kVolumeSteps);
}

PasswordChangeErrors passwordChangeErrors(const QString &current, const QString &newPassword,
                                          const QString &confirmation)
{
    PasswordChangeErrors errors;
    if (current.isEmpty()) {
        errors.current = u"現在のパスワードを入力してください"_s;
    }
    // The lower bound counts code points, the upper one bytes: 24 kana of three bytes each make 72
    // and pass, 25 make 75 and fail.
    if (text::codePointLength(newPassword) < kMinPasswordCodePoints
        || newPassword.toUtf8().size() > kMaxPasswordBytes) {
        errors.newPassword = u"新しいパスワードは8文字以上、UTF-8で72バイト以下にしてください"_s;
    }
    // Compared even when the new password itself failed, so both messages can appear at once; two
    // empty fields match and leave only the length message.
    if (confirmation != newPassword) {
        errors.confirmation = u"新しいパスワードが一致しません"_s;
    }
    return errors;
}

std::optional<QString> emailAddressError(const QString &text)
{
    // Exactly one at sign, no white space (Unicode's, the ideographic space included), and a
    // full stop after the at sign with something on both sides of it.
    static const QRegularExpression pattern(u"\\A[^@\\s]+@[^@\\s]+\\.[^@\\s]+\\z"_s,
                                            QRegularExpression::UseUnicodePropertiesOption);
    const QString address = text::trim(text);
    // The limit itself is refused: 254 bytes pass, 255 do not. The bytes are counted after
    // trimming.
    if (address.isEmpty() || address.toUtf8().size() >= kMaxEmailAddressBytes
        || !pattern.match(address).hasMatch()) {
        return u"メールアドレスの形式を確認してください"_s;
    }
    return std::nullopt;
}

bool isCodeDigit(char32_t c)
{
    return c >= U'0' && c <= U'9';
}

std::optional<QString> verificationCodeError(const QString &text)
{
    const QString code = text::trim(text);
    // Full-width digits fail here, as only U+0030 to U+0039 count. For an empty code all_of
    // answers true, so it is the length test below that refuses it.
    const bool digits =
        std::all_of(code.cbegin(), code.cend(), [](QChar c) { return isCodeDigit(c.unicode()); });
    if (code.size() != kVerificationCodeLength || !digits) {
        return u"確認コードを6桁で入力してください"_s;
    }
    return std::nullopt;
}

std::optional<QString> requiredTextError(const QString &text)
{
    if (text::trim(text).isEmpty()) {
        return u"入力してください"_s;
    }
    return std::nullopt;
}

std::optional<QDateTime> readIncidentTime(const QString &text)
{
    // Groups 1 to 3 are the date, 4 to 7 the time with its fraction, 8 a Z and 9 to 11 a numeric
    // offset. The separators inside date and time are optional, so "20250307T0905" reads like
    // "2025-03-07 09:05". The zone sits inside the time's group, so a date alone cannot carry one.
    static const QRegularExpression pattern(
        u"\\A([+-]?\\d{4,6})-?(\\d{2})-?(\\d{2})"
        u"(?:[ T](\\d{2})(?::?(\\d{2})(?::?(\\d{2})(?:[.,](\\d+))?)?)?"
        u"(?: ?(?:([Zz])|([+-])(\\d{2})(?::?(\\d{2}))?))?)?\\z"_s);
    const QRegularExpressionMatch match = pattern.match(text::trim(text));
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const auto number = [&match](int group) { return match.captured(group).toInt(); };
    const int year = number(1);
    const int month = number(2);
    const int day = number(3);
    const int hour = match.hasCaptured(4) ? number(4) : 0;
    const int minute = match.hasCaptured(5) ? number(5) : 0;
    const int second = match.hasCaptured(6) ? number(6) : 0;
    // The fraction to the millisecond; further digits are cut.
    const int milliseconds =
        match.hasCaptured(7) ? match.captured(7).left(3).leftJustified(3, u'0').toInt() : 0;
    // A part outside its calendar range is refused rather than carried into the next unit.
    if (year == 0 || !QDate::isValid(year, month, day) || hour > 23 || minute > 59 || second > 59) {
        return std::nullopt;
    }
    const QDate date(year, month, day);
    // The fraction was padded on the right, not the left: ".5" arrives here as 500 ms and ".1239"
    // as 123.
    const QTime time(hour, minute, second, milliseconds);
    if (match.hasCaptured(8)) {
        return QDateTime(date, time, QTimeZone::utc());
    }
    if (match.hasCaptured(9)) {
        const int zoneHours = number(10);
        const int zoneMinutes = match.hasCaptured(11) ? number(11) : 0;
        if (zoneHours > 23 || zoneMinutes > 59) {
            return std::nullopt;
        }
        // The sign covers the minutes too: "-05:30" gives -(5 * 3600 + 30 * 60) = -19800 seconds.
        const int sign = match.captured(9) == u"-" ? -1 : 1;
        return QDateTime(date, time, QTimeZone(sign * (zoneHours * 3600 + zoneMinutes * 60)));
    }
    const QDateTime local(date, time, Qt::LocalTime);
    // A wall-clock time that the local zone skips (a daylight-saving gap) does not exist.
    if (!local.isValid()) {
        return std::nullopt;
    }
    return local;
}

QString reportDateLabel(const QDateTime &time)
{
    const QDateTime local = time.toLocalTime();
    return QString::number(local.date().year()) + local.toString(u"-MM-dd HH:mm"_s);
}

QString supportReplyAuthorName(const QString &authorName, bool isAdmin)
{
    const QString trimmed = text::trim(authorName);
    if (!trimmed.isEmpty()) {
        return trimmed;
    }
    return isAdmin ? u"運営"_s : authorName;
}

QString supportStatusLabel(const QString &status)
{
    // supportStatusTone tests the same two values; a new status needs a branch in both, or its
    // text and colour disagree.
    if (status == u"in_progress") {
        return u"対応中"_s;
    }
    if (status == u"closed") {
        return u"完了"_s;
    }
    return u"受付中"_s;
}

SupportStatusTone supportStatusTone(const QString &status)
{
    if (status == u"in_progress") {
        return SupportStatusTone::tertiary;
    }
    if (status == u"closed") {
        return SupportStatusTone::secondary;
    }
    return SupportStatusTone::primary;
}

const QList<InquiryCategory> &inquiryCategories()
{
    // Static, so the returned reference stays valid after the call.
    static const QList<InquiryCategory> categories{
        {u"bug"_s, u"不具合"_s},
        {u"account"_s, u"アカウント"_s},
        {u"request"_s, u"要望"_s},
        {u"other"_s, u"その他"_s},
    };
    return categories;
}

QString inquiryCategoryLabel(const QString &category)
{
    for (const InquiryCategory &entry : inquiryCategories()) {
        if (entry.value == category) {
            return entry.label;
        }
    }
    return u"その他"_s;
}

}  // namespace home::support
