/*
 * Registers the login, registration, verification and password reset pages in their states.
 * loginInputs and resetInputs supply a complete idle set of inputs whose callbacks do nothing, and
 * a builder changes only what sets its state apart. What the inputs do not carry is put into the
 * page's fields after construction, or done in a whenShown step where the visible canvas is
 * needed. The builders return the new page and leave showing it to the gallery.
 */
#include "app/account_pages.h"
#include "gallery/gallery.h"
#include "toolkit/button.h"
#include "toolkit/text_field.h"

using namespace Qt::StringLiterals;

namespace gallery {

namespace {

// The callbacks ignore their arguments, so pressing a button in a shot starts no request. The set
// is returned by value, so each builder alters a copy of its own.
app::AccountAuthInputs loginInputs()
{
    return {
        .registrationMode = false,
        .busy = false,
        .errorText = std::nullopt,
        .initialLoginId = QString(),
        .initialEmail = QString(),
        .initialPassword = QString(),
        .submit = [](const QString &, const QString &, const QString &) {},
        .forgotPassword = [](const QString &) {},
        .back = [] {},
    };
}

// One page class serves both halves of the reset, and `confirmation` picks the half. True gives an
// address already filled in and a changeEmail callback; false gives an empty address and leaves
// changeEmail empty.
app::PasswordResetInputs resetInputs(bool confirmation)
{
    app::PasswordResetInputs inputs{
        .confirmationMode = confirmation,
        .email = confirmation ? u"mina@example.com"_s : QString(),
        .busy = false,
        .errorText = std::nullopt,
        .requestCode = [](const QString &) {},
        .confirm = [](const QString &, const QString &) {},
        .back = [] {},
        .changeEmail = {},
    };
    if (confirmation)
        inputs.changeEmail = [] {};
    return inputs;
}

}  // namespace

void registerAccountScreens(Gallery &gallery)
{
    gallery.add(u"account-auth-page"_s, u"login"_s,
                [](Fixture &f) { return new app::AccountAuthPage(loginInputs(), f.ticker()); });
    gallery.add(u"account-auth-page"_s, u"login-prefilled"_s, [](Fixture &f) {
        app::AccountAuthInputs inputs = loginInputs();
        inputs.initialLoginId = u"mina_01"_s;
        inputs.initialPassword = u"secret-pw"_s;
        return new app::AccountAuthPage(inputs, f.ticker());
    });
    gallery.add(u"account-auth-page"_s, u"login-error"_s, [](Fixture &f) {
        app::AccountAuthInputs inputs = loginInputs();
        inputs.initialLoginId = u"mina_01"_s;
        // The message is passed in as the program would pass it after a refused login; nothing is
        // submitted here.
        inputs.errorText = u"ログインIDまたはパスワードが違います"_s;
        return new app::AccountAuthPage(inputs, f.ticker());
    });
    gallery.add(u"account-auth-page"_s, u"login-busy"_s, [](Fixture &f) {
        app::AccountAuthInputs inputs = loginInputs();
        inputs.initialLoginId = u"mina_01"_s;
        inputs.initialPassword = u"secret-pw"_s;
        // Login id and password are those of the prefilled state, so the two shots differ only by
        // the busy flag.
        inputs.busy = true;
        return new app::AccountAuthPage(inputs, f.ticker());
    });
    gallery.add(u"account-auth-page"_s, u"registration"_s, [](Fixture &f) {
        app::AccountAuthInputs inputs = loginInputs();
        inputs.registrationMode = true;
        // Registration mode gets an empty forgotPassword, not a callback that does nothing.
        inputs.forgotPassword = {};
        auto *page = new app::AccountAuthPage(inputs, f.ticker());
        // Focus needs the active window, which does not exist yet while the builder runs, so the
        // request waits for whenShown. Qt::TabFocusReason marks it as keyboard focus rather than a
        // click.
        f.whenShown([page] { page->loginIdField()->setFocus(Qt::TabFocusReason); });
        return page;
    });
    gallery.add(u"account-auth-page"_s, u"registration-filled"_s, [](Fixture &f) {
        app::AccountAuthInputs inputs = loginInputs();
        inputs.registrationMode = true;
        inputs.forgotPassword = {};
        inputs.initialLoginId = u"new_player"_s;
        inputs.initialEmail = u"new@example.com"_s;
        inputs.initialPassword = u"password1"_s;
        return new app::AccountAuthPage(inputs, f.ticker());
    });
    gallery.add(u"account-verification-page"_s, u"empty"_s, [](Fixture &f) {
        return new app::AccountVerificationPage({.email = u"new@example.com"_s,
                                                 .busy = false,
                                                 .errorText = std::nullopt,
                                                 .submit = [](const QString &) {},
                                                 .back = [] {}},
                                                f.ticker());
    });
    gallery.add(u"account-verification-page"_s, u"busy"_s, [](Fixture &f) {
        auto *page = new app::AccountVerificationPage({.email = u"new@example.com"_s,
                                                       .busy = true,
                                                       .errorText = std::nullopt,
                                                       .submit = [](const QString &) {},
                                                       .back = [] {}},
                                                      f.ticker());
        // The inputs given above carry no code, so it is set on the field itself.
        page->codeField()->setText(u"123456"_s);
        return page;
    });
    gallery.add(u"password-reset-request-page"_s, u"empty"_s, [](Fixture &f) {
        return new app::PasswordResetPage(resetInputs(false), f.ticker());
    });
    gallery.add(u"password-reset-request-page"_s, u"error"_s, [](Fixture &f) {
        app::PasswordResetInputs inputs = resetInputs(false);
        // The address has no dot after the "@", in keeping with the message below. That message is
        // supplied here and does not come from a check of this address.
        inputs.email = u"mina@example"_s;
        inputs.errorText = u"メールアドレスの形式が正しくありません"_s;
        return new app::PasswordResetPage(inputs, f.ticker());
    });
    gallery.add(u"password-reset-confirm-page"_s, u"empty"_s, [](Fixture &f) {
        return new app::PasswordResetPage(resetInputs(true), f.ticker());
    });
    gallery.add(u"password-reset-confirm-page"_s, u"local-error"_s, [](Fixture &f) {
        auto *page = new app::PasswordResetPage(resetInputs(true), f.ticker());
        page->codeField()->setText(u"123456"_s);
        page->newPasswordField()->setText(u"password1"_s);
        page->confirmPasswordField()->setText(u"password2"_s);
        // No errorText is given, and "password1" and "password2" differ, so the error has to come
        // from the page's own handling of the click. The button is looked up by object name:
        // findChild returns null if the page names it otherwise, so the two must be kept the same.
        f.whenShown(
            [page] { page->findChild<toolkit::Button *>(u"account-primary-button"_s)->click(); });
        return page;
    });
}

}  // namespace gallery
