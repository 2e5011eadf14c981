#pragma once

// The account changes of the settings: the password, and the e-mail address in two steps (a
// code sent to the new address, then the code). The forms check their input when submitted,
// leave the request to the account callbacks of the screen and show a refusal under the form.

#include "features/home/kit/dialog_kit.h"
#include "features/home/kit/form_submission.h"

#include <QStringList>

#include <functional>
#include <optional>

namespace home {

class DialogContext;

namespace support {

class FormErrorLine;
class SupportTextField;

// A form of fields under an optional text, the failure line, the submit button and the close
// button; both buttons are disabled while a submission runs.
class AccountFormDialog final : public FramedDialog
{
    Q_OBJECT

public:
    struct Field
    {
        QString label{};
        QString key{};
        bool obscured = false;
        // Characters the field lets through (none: all) and how many code points (0: any).
        std::function<bool(char32_t)> allow{};
        qsizetype maxCodePoints = 0;
        Qt::InputMethodHints inputHints{};
    };
    struct Setup
    {
        QString heading{};
        QString key{};
        QString intro{};
        QList<Field> fields{};
        QString submitLabel{};
        QString submitKey{};
        QString cancelKey{};
    };
    // The message of each field (none where it passes) for the texts as typed.
    using Validate = std::function<QList<std::optional<QString>>(const QStringList &)>;
    // Sends the texts through the dialog's submission.
    using Send = std::function<void(AccountFormDialog &, const QStringList &)>;

    AccountFormDialog(const Setup &setup, Validate validate, Send send, QWidget *parent = nullptr);

    FormSubmission &submission() { return m_submission; }
    QStringList texts() const;
    SupportTextField *field(int index) const { return m_fields.value(index); }
    void submit();
    void close();

private:
    void sync();

    Setup m_setup;
    Validate m_validate;
    Send m_send;
    QList<SupportTextField *> m_fields{};
    FormErrorLine *m_error;
    RichImageButton *m_submit;
    DialogImageButton *m_cancel;
    FormSubmission m_submission;
};

void showPasswordChangeDialog(DialogContext &context);
void showEmailAddressChangeDialog(DialogContext &context);

}  // namespace support
}  // namespace home
