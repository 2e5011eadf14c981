#pragma once

// The rules of the settings and support dialogs that need no widget: the volume percentage,
// the account forms' checks, the required-text rule, the incident time of a report, the date
// texts, the status and category labels of reports and inquiries, and the author shown on a
// message of their threads.

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace home::support {

// ---- Volumes ---------------------------------------------------------------------------------

// The volume (0 to 1) as a whole percentage, halves rounded away from zero: "50%".
QString volumePercentText(double volume);
// The slider's stops: 0 to kVolumeSteps; the volume of a stop and the stop nearest a volume.
inline constexpr int kVolumeSteps = 10;
double volumeOfStep(int step);
int stepOfVolume(double volume);

// ---- Account forms ---------------------------------------------------------------------------

// The message under each field of the password form; none where the field passes.
struct PasswordChangeErrors
{
    std::optional<QString> current;
    std::optional<QString> newPassword;
    std::optional<QString> confirmation;

    bool ok() const { return !current && !newPassword && !confirmation; }
    bool operator==(const PasswordChangeErrors &) const = default;
};
// The passwords as typed (never trimmed).
PasswordChangeErrors passwordChangeErrors(const QString &current, const QString &newPassword,
                                          const QString &confirmation);

// The message of a new e-mail address as typed; none when its trimmed text passes.
std::optional<QString> emailAddressError(const QString &text);
// The message of a verification code as typed; none when its trimmed text is six digits.
std::optional<QString> verificationCodeError(const QString &text);
// What the code field lets through: the digits 0 to 9.
bool isCodeDigit(char32_t c);
inline constexpr int kVerificationCodeLength = 6;

// ---- Support forms ---------------------------------------------------------------------------

// "入力してください" when the text is empty once trimmed of white space.
std::optional<QString> requiredTextError(const QString &text);

// The incident time as typed: a date, optionally a time and a zone (ISO 8601's calendar form,
// local time without a zone); none when it does not read or a part lies outside its calendar
// range (a month of 13, a day of 32, a minute of 60).
std::optional<QDateTime> readIncidentTime(const QString &text);
// The time in local time as "2025-03-07 09:05": the incident field's text and every time the
// support dialogs show.
QString reportDateLabel(const QDateTime &time);

// The author shown on a thread's message: the trimmed name, else "運営" for an administrator,
// else the name as it came.
QString supportReplyAuthorName(const QString &authorName, bool isAdmin);

// ---- Statuses and categories -----------------------------------------------------------------

enum class SupportStatusTone
{
    primary,   // open, and any unknown status
    tertiary,  // in progress
    secondary  // closed
};
QString supportStatusLabel(const QString &status);
SupportStatusTone supportStatusTone(const QString &status);
inline bool isClosedStatus(const QString &status)
{
    return status == u"closed";
}

struct InquiryCategory
{
    QString value;
    QString label;
};
// The categories in the order the form offers them.
const QList<InquiryCategory> &inquiryCategories();
// The label of a category; any unknown one reads "その他".
QString inquiryCategoryLabel(const QString &category);

}  // namespace home::support
