/*
 * Runs the account changes as forms: one generic dialog, and openers that give it fields, a
 * validator and a send function. Enter in the last field or the submit button leads to submit(),
 * which reads the texts, shows the validator's messages and calls the send function only if there
 * are none. The send function starts a FormSubmission, which reports back through sync() to the
 * buttons and the failure line. An opener learns the outcome from a shared value: the success
 * handler writes it before closing the form, and the close callback reads it.
 */
#include "features/home/support/account_change_dialogs.h"

#include "core/text/text_utils.h"
#include "features/home/kit/dialog_context.h"
#include "features/home/kit/home_theme.h"
#include "features/home/kit/image_buttons.h"
#include "features/home/support/support_controls.h"
#include "features/home/support/support_rules.h"
#include "features/home/support/support_theme.h"
#include "toolkit/text_label.h"

#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace home::support {

namespace {

namespace s = theme::home::support;

}  // namespace

// Members are initialised in the order of their declaration, so the error line and both buttons
// exist before m_submission, whose callback runs sync() on them. The base is built earlier still,
// with an empty form widget and no actions; the body below supplies both.
AccountFormDialog::AccountFormDialog(const Setup &setup, Validate validate, Send send,
                                     QWidget *parent)
    : FramedDialog(new DialogHeading(setup.heading, s::kSettingsAsset.toString()),
                   namedWidget(setup.key + u"-form"_s), {},
                   {.width = s::kFormDialogWidth,
                    .maxWidth = s::kFormDialogWidth,
                    .scroll = true,
                    .key = setup.key},
                   parent),
      m_setup(setup),
      m_validate(std::move(validate)),
      m_send(std::move(send)),
      m_error(new FormErrorLine),
      m_submit(new RichImageButton(s::kSettingsAsset.toString(), setup.submitLabel, {},
                                   setup.submitKey)),
      m_cancel(new DialogImageButton(theme::home::kDialogCloseAsset.toString(), u"閉じる"_s, {},
                                     setup.cancelKey)),
      m_submission([this] { sync(); })
{
    // The form widget was created as an argument of the base class, where no member could keep it,
    // so it is found again by its object name. Both places must build that name alike.
    auto *form = findChild<QWidget *>(setup.key + u"-form"_s);
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(s::kFieldGap);
    if (!setup.intro.isEmpty()) {
        column->addWidget(bodyText(setup.intro, s::kDetailTextSize));
    }
    for (const Field &field : setup.fields) {
        auto *view = new SupportTextField({.label = field.label,
                                           .key = field.key,
                                           .obscured = field.obscured,
                                           .allow = field.allow,
                                           .maxCodePoints = field.maxCodePoints,
                                           .inputHints = field.inputHints});
        column->addWidget(view);
        // m_fields keeps the order of setup.fields; texts() and the validator's list are matched
        // to it by index alone.
        m_fields << view;
    }
    // Enter moves to the next field; on the last it submits.
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        // value() gives a null pointer past the end, which marks the last field: with three
        // fields, index 2 asks for index 3 and so submits, while a single field submits at once.
        SupportTextField *next = m_fields.value(i + 1);
        connect(m_fields.at(i), &SupportTextField::submitted, this, [this, next] {
            if (next != nullptr) {
                next->setFocus(Qt::TabFocusReason);
            } else {
                submit();
            }
        });
    }
    column->addWidget(m_error);
    setDialogActions({m_submit, m_cancel});
    sync();
}

// Texts in field order and exactly as typed; a sender that needs them trimmed does it itself.
QStringList AccountFormDialog::texts() const
{
    QStringList texts;
    for (const SupportTextField *field : m_fields) {
        texts << field->text();
    }
    return texts;
}

void AccountFormDialog::submit()
{
    // Enter in the last field gets here without the button, so disabling the button alone would
    // not stop a second submission.
    if (m_submission.isBusy()) {
        return;
    }
    const QStringList values = texts();
    // A form without a validator gets an empty list, and value(i) on a missing entry is an empty
    // optional, so a field without an entry passes.
    const QList<std::optional<QString>> errors =
        m_validate ? m_validate(values) : QList<std::optional<QString>>();
    bool ok = true;
    // The loop goes on after a failure, so that each field shows its own message and an old one is
    // cleared. With the results none, message, none, ok goes true, false, false and nothing is
    // sent.
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        const std::optional<QString> error = errors.value(i);
        m_fields.at(i)->setErrorText(error);
        ok = ok && !error;
    }
    if (!ok || !m_send) {
        return;
    }
    m_send(*this, values);
}

void AccountFormDialog::close()
{
    removeGameDialogRoute(this);
}

void AccountFormDialog::sync()
{
    const bool busy = m_submission.isBusy();
    // An empty action disables a button. Cancel is held back as well, so that it cannot remove the
    // form before the answer, which may be a refusal to show.
    m_submit->setOnPressed(busy ? ImageButtonBase::Action() : [this] { submit(); });
    m_cancel->setOnPressed(busy ? ImageButtonBase::Action() : [this] { close(); });
    m_error->setError(m_submission.error());
}

// ---- Openers -----------------------------------------------------------------------------------

namespace {

// Second step of the address change. done gets true only if the code was accepted; closing the
// form by its button gives false.
void showVerificationDialog(DialogContext &context, const EmailAddressChangeRequest &request,
                            std::function<void(bool)> done)
{
    auto changed = std::make_shared<bool>(false);
    const QPointer<DialogContext> screen(&context);
    const QString verificationId = request.verificationId;
    auto *dialog = new AccountFormDialog(
        {.heading = u"メールアドレス変更"_s,
         .key = u"settings-email-address-change-verification-dialog"_s,
         .intro = request.email + u' ' + u"に送信した6桁の確認コードを入力してください"_s,
         .fields = {{.label = u"確認コード（6桁）"_s,
                     .key = u"settings-email-address-change-code"_s,
                     .allow = &isCodeDigit,
                     .maxCodePoints = kVerificationCodeLength,
                     .inputHints = Qt::ImhDigitsOnly}},
         .submitLabel = u"メールアドレス変更"_s,
         .submitKey = u"settings-email-address-change-verification-submit"_s,
         .cancelKey = u"settings-email-address-change-verification-cancel"_s},
        [](const QStringList &texts) {
            return QList<std::optional<QString>>{verificationCodeError(texts.value(0))};
        },
        [screen, verificationId, changed](AccountFormDialog &form, const QStringList &texts) {
            if (!screen || !screen->params().completeEmailAddressChange) {
                return;
            }
            // Copied out of the parameters, so the request itself does not need the screen to stay
            // alive.
            const auto complete = screen->params().completeEmailAddressChange;
            const QString code = text::trim(texts.value(0));
            const QPointer<AccountFormDialog> self(&form);
            form.submission().submit<QString>(
                &form,
                [complete, verificationId, code](ApiCallback<QString> answer) {
                    complete(verificationId, code, std::move(answer));
                },
                [self, changed](const QString &) {
                    *changed = true;
                    // The flag is set first because closing leads to the callback that reads it.
                    // self is null if the form was destroyed before the answer.
                    if (self) {
                        self->close();
                    }
                });
        });
    context.showDialog(dialog,
                       [changed, done = std::move(done)](const QVariant &) { done(*changed); });
}

}  // namespace

void showPasswordChangeDialog(DialogContext &context)
{
    if (!context.isShown()) {
        return;
    }
    auto changed = std::make_shared<bool>(false);
    const QPointer<DialogContext> screen(&context);
    auto *dialog = new AccountFormDialog(
        {.heading = u"パスワード変更"_s,
         .key = u"settings-password-change-dialog"_s,
         .fields = {{.label = u"現在のパスワード"_s,
                     .key = u"settings-password-change-current"_s,
                     .obscured = true},
                    {.label = u"新しいパスワード（8文字以上）"_s,
                     .key = u"settings-password-change-new"_s,
                     .obscured = true},
                    {.label = u"新しいパスワード（確認）"_s,
                     .key = u"settings-password-change-confirm"_s,
                     .obscured = true}},
         .submitLabel = u"パスワード変更"_s,
         .submitKey = u"settings-password-change-submit"_s,
         .cancelKey = u"settings-password-change-cancel"_s},
        [](const QStringList &texts) {
            // The list must follow the order of the fields above: the first error goes to the
            // current password, the second to the new one, the third to its repetition.
            const PasswordChangeErrors errors =
                passwordChangeErrors(texts.value(0), texts.value(1), texts.value(2));
            return QList<std::optional<QString>>{errors.current, errors.newPassword,
                                                 errors.confirmation};
        },
        [screen, changed](AccountFormDialog &form, const QStringList &texts) {
            if (!screen || !screen->params().changePassword) {
                return;
            }
            const auto change = screen->params().changePassword;
            // Passwords are sent exactly as typed.
            const QString current = texts.value(0);
            const QString next = texts.value(1);
            const QPointer<AccountFormDialog> self(&form);
            form.submission().submit(
                &form,
                [change, current, next](ApiCallback<void> answer) {
                    change(current, next, std::move(answer));
                },
                [self, changed] {
                    *changed = true;
                    if (self) {
                        self->close();
                    }
                });
        });
    // Runs for a cancelled form too, hence the test of the flag. The screen pointer is used
    // without a test of its own and relies on whileShown for that.
    context.showDialog(dialog, context.whileShown([screen, changed](const QVariant &) {
        if (*changed) {
            screen->showClientToast(u"パスワードを変更しました"_s, GameMessageSeverity::success);
        }
    }));
}

void showEmailAddressChangeDialog(DialogContext &context)
{
    if (!context.isShown()) {
        return;
    }
    // Result and flag in one: it stays empty until the request succeeds, so an empty value at the
    // close means that no code dialog follows.
    auto request = std::make_shared<std::optional<EmailAddressChangeRequest>>();
    const QPointer<DialogContext> screen(&context);
    auto *dialog = new AccountFormDialog(
        {.heading = u"メールアドレス変更"_s,
         .key = u"settings-email-address-change-dialog"_s,
         .intro = u"入力したアドレスに確認コードを送信します"_s,
         .fields = {{.label = u"新しいメールアドレス"_s,
                     .key = u"settings-email-address-change-email"_s,
                     .inputHints = Qt::ImhEmailCharactersOnly | Qt::ImhNoPredictiveText
                                   | Qt::ImhNoAutoUppercase}},
         .submitLabel = u"確認コードを送信"_s,
         .submitKey = u"settings-email-address-change-submit"_s,
         .cancelKey = u"settings-email-address-change-cancel"_s},
        [](const QStringList &texts) {
            return QList<std::optional<QString>>{emailAddressError(texts.value(0))};
        },
        [screen, request](AccountFormDialog &form, const QStringList &texts) {
            if (!screen || !screen->params().startEmailAddressChange) {
                return;
            }
            const auto start = screen->params().startEmailAddressChange;
            const QString address = text::trim(texts.value(0));
            const QPointer<AccountFormDialog> self(&form);
            form.submission().submit<EmailAddressChangeRequest>(
                &form,
                [start, address](ApiCallback<EmailAddressChangeRequest> answer) {
                    start(address, std::move(answer));
                },
                [self, request](const EmailAddressChangeRequest &answer) {
                    *request = answer;
                    if (self) {
                        self->close();
                    }
                });
        });
    context.showDialog(dialog, context.whileShown([screen, request](const QVariant &) {
        // *request is the optional inside the shared pointer, **request the answer in it. The
        // lambda holds the pointer, so the reference passed on below stays valid during the call.
        if (!*request) {
            return;
        }
        // The code dialog follows at once; closing it ends the change.
        showVerificationDialog(*screen, **request, [screen](bool changed) {
            // This runs later, when the code dialog ends, and outside the whileShown above, so the
            // screen is tested anew.
            if (changed && screen && screen->isShown()) {
                screen->showClientToast(u"メールアドレスを変更しました"_s,
                                        GameMessageSeverity::success);
            }
        });
    }));
}

}  // namespace home::support
