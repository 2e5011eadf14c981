#pragma once

// The account pages of the stage machine: the login and registration form, the e-mail
// verification and the two steps of the password reset. They stand on the town background
// with their form on the onboarding panel. A page holds no flow state: the root state gives
// it its inputs (setInputs on every change) and the page calls the actions it was given; a
// stage change builds the page afresh, so its fields start from the initial values.

#include "toolkit/text.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;
class QVBoxLayout;

namespace toolkit {
class Button;
class ScrollView;
class TextField;
class TextLabel;
class Ticker;
}  // namespace toolkit

namespace theme::account {
// The panel's widest: the login and verification forms, and the reset forms.
inline constexpr int kAuthPanelMaxWidth = 700;
inline constexpr int kResetPanelMaxWidth = 800;
// Space around the panel inside the page's scroll view.
inline constexpr int kPageMargin = 24;
inline constexpr int kPanelOuterPadding = 12;
inline constexpr int kPanelInnerPadding = 18;
inline constexpr int kHeadingIconSize = 34;
inline constexpr int kHeadingIconGap = 12;
inline constexpr int kSubtitleGap = 6;
// Above the first field of a form, and between two fields.
inline constexpr int kFieldsGap = 12;
inline constexpr int kFieldGap = 14;
// Between two lines of text.
inline constexpr int kLineGap = 2;
inline constexpr int kErrorGap = 8;
inline constexpr int kButtonRowGap = 16;
inline constexpr int kButtonGap = 12;
inline constexpr int kSpinnerSize = 26;
inline constexpr qreal kSpinnerStroke = 3.0;
inline constexpr int kButtonIconSize = 28;
// Muted lines (the reset confirmation's instruction).
inline constexpr qreal kMutedOpacity = 0.72;

// Input rules.
inline constexpr int kLoginIdMaxLength = 20;
inline constexpr int kCodeLength = 6;
inline constexpr int kMinPasswordCodePoints = 8;
inline constexpr int kMaxPasswordUtf8Bytes = 72;
}  // namespace theme::account

namespace app {

class VeraduneApp;

namespace accounttext {
inline const QString kLoginTitle = QStringLiteral("ログイン");
inline const QString kRegistrationTitle = QStringLiteral("アカウント新規登録");
inline const QString kLoginSubtitle =
    QStringLiteral("ログインIDとパスワードでログインしてください");
inline const QString kRegistrationSubtitle =
    QStringLiteral("ログインID、メールアドレス、パスワードを登録してください");
inline const QString kLoginIdLabel = QStringLiteral("ログインID");
inline const QString kRegistrationLoginIdLabel = QStringLiteral("ログインID（3〜20文字）");
inline const QString kEmailLabel = QStringLiteral("メールアドレス");
inline const QString kPasswordLabel = QStringLiteral("パスワード");
inline const QString kRegistrationPasswordLabel = QStringLiteral("パスワード（8文字以上）");
inline const QString kForgotPassword = QStringLiteral("パスワードを忘れた場合");
inline const QString kBack = QStringLiteral("戻る");
inline const QString kLoginButton = QStringLiteral("ログイン");
inline const QString kRegisterButton = QStringLiteral("登録して進む");
inline const QString kVerificationTitle = QStringLiteral("メールアドレス確認");
inline const QString kVerificationInstructionTail =
    QStringLiteral(" に送信した6桁の確認コードを入力してください");
inline const QString kCodeLabel = QStringLiteral("確認コード（6桁）");
inline const QString kVerifyButton = QStringLiteral("確認して登録を完了");
inline const QString kResetTitle = QStringLiteral("パスワード再設定");
inline const QString kResetRequestSubtitle =
    QStringLiteral("登録メールアドレスへ確認コードを送信します");
inline const QString kResetConfirmSubtitle =
    QStringLiteral("該当するアカウントがある場合は、確認コードを送信しました");
inline const QString kResetConfirmInstruction =
    QStringLiteral("メールに届いた確認コードと、新しいパスワードを入力してください");
inline const QString kNewPasswordLabel = QStringLiteral("新しいパスワード（8文字以上）");
inline const QString kConfirmPasswordLabel = QStringLiteral("新しいパスワード（確認）");
inline const QString kBackToLogin = QStringLiteral("ログインへ戻る");
inline const QString kSendCode = QStringLiteral("確認コードを送信");
inline const QString kChangeEmail = QStringLiteral("メールアドレスを変更");
inline const QString kResetButton = QStringLiteral("パスワードを再設定");
inline const QString kCodeFormatError = QStringLiteral("確認コードは6桁の数字で入力してください");
inline const QString kPasswordLengthError =
    QStringLiteral("新しいパスワードは8文字以上、UTF-8で72バイト以下にしてください");
inline const QString kPasswordMismatchError = QStringLiteral("新しいパスワードが一致しません");
}  // namespace accounttext

// The login id field: only [A-Za-z0-9_] (others are dropped, typed or pasted), then at most
// 20 characters.
toolkit::TextFilter loginIdFilter();
// The verification code field: any character, at most 6.
toolkit::TextFilter verificationCodeFilter();
// The reset code field: the digits 0 to 9, at most 6.
toolkit::TextFilter resetCodeFilter();

// The first rule of a new password that the reset confirmation breaks, as the text to show;
// none when the code (after trimming) is six ASCII digits, the password holds at least 8 code
// points and at most 72 UTF-8 bytes, and the confirmation equals it exactly.
std::optional<QString> passwordResetError(const QString &code, const QString &newPassword,
                                          const QString &confirmation);

struct AccountAuthInputs
{
    bool registrationMode = false;
    bool busy = false;
    // Shown in login mode only.
    std::optional<QString> errorText;
    QString initialLoginId;
    QString initialEmail;
    QString initialPassword;
    // (login id, e-mail, password), unchanged.
    std::function<void(const QString &, const QString &, const QString &)> submit;
    // (e-mail); none: no forgot-password button.
    std::function<void(const QString &)> forgotPassword;
    std::function<void()> back;
};

struct AccountVerificationInputs
{
    QString email;
    bool busy = false;
    std::optional<QString> errorText;
    std::function<void(const QString &)> submit;
    std::function<void()> back;
};

struct PasswordResetInputs
{
    bool confirmationMode = false;
    QString email;
    bool busy = false;
    std::optional<QString> errorText;
    std::function<void(const QString &)> requestCode;
    std::function<void(const QString &, const QString &)> confirm;
    std::function<void()> back;
    // The confirmation step's left button; none: the back action.
    std::function<void()> changeEmail;
};

// A form page's frame: the town background, a scroll view that centres the panel at a
// bounded width, the heading, and the button row with its busy spinner.
class AccountFormPage : public QWidget
{
    Q_OBJECT

public:
    enum class HeadingIcon
    {
        openBook,
        lockReset,
    };

protected:
    AccountFormPage(toolkit::Ticker &ticker, int panelMaxWidth, const QString &panelKey,
                    QWidget *parent);

    // The panel's column, below the heading.
    QVBoxLayout *form() const { return m_form; }
    void setHeading(HeadingIcon icon, const QString &title);
    toolkit::TextLabel *addText(const QString &text, qreal opacity = 1.0);
    toolkit::TextField *addField(const QString &key, const QString &label);
    // The error line in the theme's error colour, hidden while empty.
    toolkit::TextLabel *addErrorLine();
    // The back button (with its arrow) and the primary button filling the rest of the row.
    void addButtonRow(const QString &backLabel, const QString &primaryLabel,
                      const QString &primaryKey = QString());
    // Disables both buttons and shows the spinner instead of the primary label.
    void setBusy(bool busy);
    void setError(toolkit::TextLabel *line, const std::optional<QString> &text);
    // Takes the keyboard focus from whatever inside the page holds it.
    void dropFocus();

    toolkit::Button *backButton() const { return m_back; }
    toolkit::Button *primaryButton() const { return m_primary; }
    toolkit::ScrollView *scrollView() const { return m_scroll; }

    void resizeEvent(QResizeEvent *event) override;

private:
    toolkit::Ticker &m_ticker;
    QWidget *m_background;
    toolkit::ScrollView *m_scroll;
    QWidget *m_panel;
    QHBoxLayout *m_headingRow;
    QWidget *m_headingIcon = nullptr;
    toolkit::TextLabel *m_title = nullptr;
    QVBoxLayout *m_form;
    // The column of the fields added last.
    QVBoxLayout *m_fields = nullptr;
    toolkit::Button *m_back = nullptr;
    toolkit::Button *m_primary = nullptr;
    QWidget *m_spinner = nullptr;
    QString m_primaryLabel;
};

class AccountAuthPage : public AccountFormPage
{
    Q_OBJECT

public:
    AccountAuthPage(AccountAuthInputs inputs, toolkit::Ticker &ticker, QWidget *parent = nullptr);

    void setInputs(AccountAuthInputs inputs);

    toolkit::TextField *loginIdField() const { return m_loginId; }
    toolkit::TextField *emailField() const { return m_email; }
    toolkit::TextField *passwordField() const { return m_password; }

private:
    void submit();
    void apply();

    AccountAuthInputs m_inputs;
    toolkit::TextField *m_loginId;
    toolkit::TextField *m_email;
    toolkit::TextField *m_password;
    toolkit::Button *m_forgot = nullptr;
    toolkit::TextLabel *m_error;
};

class AccountVerificationPage : public AccountFormPage
{
    Q_OBJECT

public:
    AccountVerificationPage(AccountVerificationInputs inputs, toolkit::Ticker &ticker,
                            QWidget *parent = nullptr);

    void setInputs(AccountVerificationInputs inputs);
    toolkit::TextField *codeField() const { return m_code; }

private:
    void submit();
    void apply();

    AccountVerificationInputs m_inputs;
    toolkit::TextLabel *m_instruction;
    toolkit::TextField *m_code;
    toolkit::TextLabel *m_error;
};

class PasswordResetPage : public AccountFormPage
{
    Q_OBJECT

public:
    PasswordResetPage(PasswordResetInputs inputs, toolkit::Ticker &ticker,
                      QWidget *parent = nullptr);

    void setInputs(PasswordResetInputs inputs);
    // The page's own validation failure, shown in place of the error input.
    const std::optional<QString> &localError() const { return m_localError; }

    toolkit::TextField *emailField() const { return m_email; }
    toolkit::TextField *codeField() const { return m_code; }
    toolkit::TextField *newPasswordField() const { return m_newPassword; }
    toolkit::TextField *confirmPasswordField() const { return m_confirmPassword; }

private:
    void requestCode();
    void submitNewPassword();
    void apply();

    PasswordResetInputs m_inputs;
    std::optional<QString> m_localError;
    toolkit::TextField *m_email = nullptr;
    toolkit::TextLabel *m_shownEmail = nullptr;
    toolkit::TextField *m_code = nullptr;
    toolkit::TextField *m_newPassword = nullptr;
    toolkit::TextField *m_confirmPassword = nullptr;
    toolkit::TextLabel *m_error;
};

// The inputs the root state gives each page, and the pages as its stage table builds them
// (they follow the root state's changes).
AccountAuthInputs accountAuthInputs(VeraduneApp &app);
AccountVerificationInputs accountVerificationInputs(VeraduneApp &app);
PasswordResetInputs passwordResetInputs(VeraduneApp &app);
QWidget *makeAccountAuthPage(VeraduneApp &app);
QWidget *makeAccountVerificationPage(VeraduneApp &app);
QWidget *makePasswordResetPage(VeraduneApp &app);

}  // namespace app
