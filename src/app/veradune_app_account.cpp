// The root state's account operations: login and registration, the e-mail verification, the
// password reset, and the remembered login in the secure store.

#include "app/veradune_app.h"

#include "core/text/text_utils.h"
#include "platform/platform_registry.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace app {

namespace {

// A login is kept as three separate entries, so the store can hold only part of one. The helpers
// below and readRememberedLogin are built around that case.
const QString kRememberedLoginId = u"remembered_login_id"_s;
const QString kRememberedPassword = u"remembered_login_password"_s;
const QString kRememberedEmail = u"remembered_login_email"_s;

using Entry = std::pair<QString, QString>;

// Deletes `keys` one after the other, each whatever the previous one gave; then `done`.
void removeInOrder(platform::SecureStore *store, QObject *context, QStringList keys,
                   std::function<void()> done)
{
    // Ends the recursion and also covers a platform without a secure store. `done` then runs at
    // once, inside the caller's own call, so code after such a call cannot count on running before
    // it.
    if (store == nullptr || keys.isEmpty()) {
        if (done)
            done();
        return;
    }
    // `keys` is this call's own copy. The shortened list goes into the callback, so each round
    // removes one key and the recursion ends when the list is empty.
    const QString key = keys.takeFirst();
    store->remove(key, context, [store, context, keys, done](bool) {
        removeInOrder(store, context, keys, done);
    });
}

// Writes `entries` one after the other. The first failure ends the writing: the remembered
// password and e-mail are then deleted when the id or the password could not be written (the
// id may be this login's while they are another account's), the e-mail alone when only it
// failed. `done` runs at the end either way.
void writeInOrder(platform::SecureStore *store, QObject *context, QList<Entry> entries,
                  std::function<void()> done)
{
    if (store == nullptr || entries.isEmpty()) {
        if (done)
            done();
        return;
    }
    const Entry entry = entries.takeFirst();
    store->write(
        entry.first, entry.second, context, [store, context, entry, entries, done](bool ok) {
            // The next write starts only from the success callback of the previous one. So when an
            // entry fails, those before it are written and those after it have not been touched.
            if (ok) {
                writeInOrder(store, context, entries, done);
                return;
            }
            // With id, password and e-mail to write and a failure at the password, the new id
            // stays and the other two keys are deleted. With a failure at the e-mail, id and
            // password are both new and stay.
            const QStringList stale = entry.first == kRememberedEmail
                                          ? QStringList{kRememberedEmail}
                                          : QStringList{kRememberedPassword, kRememberedEmail};
            removeInOrder(store, context, stale, done);
        });
}

QString normalisedEmail(const QString &email)
{
    return text::trim(email).toLower();
}

}  // namespace

// --- Login and registration -------------------------------------------------------------------

void VeraduneApp::readRememberedLogin()
{
    platform::SecureStore *store = m_options.platform->secureStore();
    if (store == nullptr)
        return;
    // Applies what was read, while the login form is still the one shown.
    const auto use = [this](const QString &loginId, const QString &password) {
        // The reads answer later, and by then a press on login may have moved the stage to
        // loading. Registration shares the accountAuth stage with login, so the stage alone does
        // not tell the two forms apart.
        if (m_stage != AppStage::accountAuth || m_registrationMode)
            return;
        apply([&] {
            m_loginPrefillId = loginId;
            m_loginPrefillPassword = password;
        });
    };
    store->read(kRememberedLoginId, this, [this, store, use](const platform::SecureStoreRead &id) {
        // Kept apart from the empty id below: a store that could not be read may still hold a
        // login, so nothing is deleted here and the form just stays empty.
        if (id.status == platform::SecureStoreRead::Status::Unavailable)
            return use(QString(), QString());
        const QString loginId = id.value;
        if (loginId.isEmpty()) {
            // No remembered login: whatever password and e-mail were kept belong to nobody.
            removeInOrder(store, this, {kRememberedEmail, kRememberedPassword}, {});
            return use(QString(), QString());
        }
        // Read only once an id is known. The status of this read is not looked at: the id goes
        // into the form with whatever value came back for the password.
        store->read(kRememberedPassword, this,
                    [use, loginId](const platform::SecureStoreRead &password) {
                        use(loginId, password.value);
                    });
    });
}

// Serves both forms, with m_registrationMode choosing the request. Registration leads to the
// verification stage and login to completeAccountSession. The stage is loading and m_busy is set
// while the request runs, so each way out has to set a new stage and release m_busy, or hand that
// on.
void VeraduneApp::submitAccountAuth(const QString &loginId, const QString &email,
                                    const QString &password)
{
    if (m_busy)
        return;
    clearAppErrorToast();
    apply([&] {
        m_busy = true;
        m_inlineError.reset();
        m_stage = AppStage::loading;
    });
    scheduleBackgroundMusicSyncAfterFrame();

    if (m_registrationMode) {
        // The e-mail goes before the login id here, the reverse of this method's own parameters.
        // All three are strings, so a swap would still compile.
        m_api->startAccountRegistration(
            email, loginId, password, this,
            [this, loginId, email, password](const ApiResult<EmailVerificationRequest> &result) {
                if (!result.ok()) {
                    apply([&] {
                        m_stage = AppStage::accountAuth;
                        m_busy = false;
                    });
                    scheduleBackgroundMusicSyncAfterFrame();
                    showAppErrorToast(result.error().message);
                    return;
                }
                apply([&] {
                    // The verification page hands over only a code. The id, e-mail and password
                    // typed here are kept so that submitAccountVerification can pass them to
                    // completeAccountSession once the code is accepted.
                    m_registrationLoginId = loginId;
                    m_registrationEmail = email;
                    m_registrationPassword = password;
                    m_verificationRequest = result.value();
                    m_busy = false;
                    m_stage = AppStage::accountVerification;
                });
                scheduleBackgroundMusicSyncAfterFrame();
            });
        return;
    }

    // Used twice: for a refused login, and by completeAccountSession when the character options
    // cannot be fetched after an accepted one. Both must leave the loading stage and release
    // m_busy.
    const auto fail = [this](const QString &failure) {
        apply([&] {
            m_inlineError = failure;
            m_stage = AppStage::accountAuth;
            m_busy = false;
        });
        scheduleBackgroundMusicSyncAfterFrame();
    };
    m_api->loginAccount(loginId, password, this,
                        [this, loginId, password, fail](const ApiResult<AccountSession> &result) {
                            if (!result.ok())
                                return fail(result.error().message);
                            const AccountSession &session = result.value();
                            // A session without an e-mail gives an empty string, for which
                            // rememberLoginCredentials adds no e-mail entry.
                            completeAccountSession(session, session.email.value_or(QString()),
                                                   loginId, password, fail);
                        });
}

// Shared end of login and verification: remembers the login, takes over the session, then starts
// the game or, for an account without a character, opens character creation. It is entered with
// m_busy set. The creation path releases it here, and a failed options request leaves that to
// `failed`.
void VeraduneApp::completeAccountSession(const AccountSession &session, const QString &email,
                                         const QString &loginId, const QString &password,
                                         std::function<void(const QString &)> failed)
{
    // What the session reports wins over what was typed. If it carries the id "ann", then "ann" is
    // remembered and prefilled whatever the form held; the typed values only fill gaps.
    const QString rememberedId = session.loginId.value_or(loginId);
    const QString rememberedEmail = session.email.value_or(email);
    // The rest waits for the store but does not depend on its success, because writeInOrder calls
    // back after a failed write too. The callback holds copies, since the references passed in
    // belong to an answer that may be gone by then.
    rememberLoginCredentials(
        rememberedId, password, rememberedEmail,
        [this, session, rememberedId, password, failed = std::move(failed)] {
            // Set even when the store kept nothing. A return to the login form then finds it
            // filled, and submitPasswordResetConfirmation needs this id to remember a new
            // password.
            m_loginPrefillId = rememberedId;
            m_loginPrefillPassword = password;
            m_session = session;
            if (session.character) {
                startAccountGame(session, *session.character);
                return;
            }
            m_api->fetchCharacterOptions(
                this, [this, failed](const ApiResult<CharacterCreationOptionsModel> &result) {
                    if (!result.ok()) {
                        if (failed)
                            failed(result.error().message);
                        return;
                    }
                    // Stored before the stage changes, so the options are there when creation
                    // opens. deleteCharacter reuses them later instead of fetching again.
                    m_characterOptions = result.value();
                    apply([&] {
                        m_stage = AppStage::characterCreate;
                        m_busy = false;
                    });
                    scheduleBackgroundMusicSyncAfterFrame();
                });
        });
}

void VeraduneApp::rememberLoginCredentials(const QString &loginId, const QString &password,
                                           const std::optional<QString> &email,
                                           std::function<void()> done)
{
    // The order id, password, e-mail matters. writeInOrder stops at the first failure and deletes
    // what may still come from an earlier login, which works only while the id is written first
    // and the e-mail last.
    QList<Entry> entries;
    if (!text::trim(loginId).isEmpty())
        entries.append({kRememberedLoginId, text::trim(loginId)});
    // Stored exactly as typed, unlike the id and the e-mail: spaces at either end can be part of a
    // password.
    entries.append({kRememberedPassword, password});
    if (email && !text::trim(*email).isEmpty())
        entries.append({kRememberedEmail, normalisedEmail(*email)});
    writeInOrder(m_options.platform->secureStore(), this, std::move(entries), std::move(done));
}

void VeraduneApp::clearRememberedLoginCredentials(std::function<void()> done)
{
    // The id goes first. If the deletion is cut short after it, the next readRememberedLogin finds
    // no id and deletes the password and e-mail that were left.
    removeInOrder(m_options.platform->secureStore(), this,
                  {kRememberedLoginId, kRememberedEmail, kRememberedPassword}, std::move(done));
}

// --- E-mail verification ----------------------------------------------------------------------

void VeraduneApp::submitAccountVerification(const QString &code)
{
    if (m_busy || !m_verificationRequest)
        return;
    clearAppErrorToast();
    apply([&] {
        m_busy = true;
        m_inlineError.reset();
        m_stage = AppStage::loading;
    });
    scheduleBackgroundMusicSyncAfterFrame();
    m_api->verifyAccountRegistration(
        code, m_verificationRequest->verificationId, this,
        [this](const ApiResult<AccountSession> &result) {
            // m_verificationRequest is kept on failure, so another code can be sent for the same
            // verificationId without registering again.
            if (!result.ok()) {
                apply([&] {
                    m_inlineError.reset();
                    m_stage = AppStage::accountVerification;
                    m_busy = false;
                });
                scheduleBackgroundMusicSyncAfterFrame();
                showAppErrorToast(result.error().message);
                return;
            }
            // From here on the guard at the top turns away a second submission.
            m_verificationRequest.reset();
            // The account exists now and its login is remembered: when the session cannot be
            // completed, the login form (not the spent code) is the way on, filled so that one
            // press tries again.
            completeAccountSession(result.value(), m_registrationEmail, m_registrationLoginId,
                                   m_registrationPassword, [this](const QString &failure) {
                                       apply([&] {
                                           // Without this the accountAuth stage would show the
                                           // registration form, and its button would try to
                                           // register the account a second time.
                                           m_registrationMode = false;
                                           m_inlineError = failure;
                                           m_stage = AppStage::accountAuth;
                                           m_busy = false;
                                       });
                                       scheduleBackgroundMusicSyncAfterFrame();
                                   });
        });
}

// --- Password reset ---------------------------------------------------------------------------

void VeraduneApp::openPasswordReset(const QString &email)
{
    if (m_busy)
        return;
    clearAppErrorToast();
    apply([&] {
        m_registrationMode = false;
        m_resetEmail = text::trim(email);
        // Drops the request of an earlier reset. Until a new one is answered,
        // submitPasswordResetConfirmation returns without doing anything.
        m_resetRequest.reset();
        m_inlineError.reset();
        m_stage = AppStage::passwordResetRequest;
    });
    scheduleBackgroundMusicSyncAfterFrame();
}

void VeraduneApp::submitPasswordResetRequest(const QString &email)
{
    if (m_busy)
        return;
    // The stage stays as it is while the request runs, unlike at login. The page remains visible,
    // a failure appears on it inline, and m_busy alone holds off a second press.
    apply([&] {
        m_busy = true;
        m_inlineError.reset();
        m_resetEmail = email;
    });
    m_api->startPasswordReset(email, this, [this](const ApiResult<PasswordResetRequest> &result) {
        if (!result.ok()) {
            apply([&] {
                m_inlineError = result.error().message;
                m_busy = false;
            });
            return;
        }
        apply([&] {
            m_resetRequest = result.value();
            // The address from the answer replaces the typed one. The same value is compared with
            // the remembered e-mail once the reset is complete.
            m_resetEmail = result.value().email;
            m_busy = false;
            m_inlineError.reset();
            m_stage = AppStage::passwordResetConfirm;
        });
        scheduleBackgroundMusicSyncAfterFrame();
    });
}

void VeraduneApp::submitPasswordResetConfirmation(const QString &code, const QString &newPassword)
{
    if (m_busy || !m_resetRequest)
        return;
    apply([&] {
        m_busy = true;
        m_inlineError.reset();
    });
    // A copy, because the callbacks below still need the id and the e-mail after the answer, while
    // the member can be reset independently of them.
    const PasswordResetRequest request = *m_resetRequest;
    m_api->completePasswordReset(
        code, newPassword, request.verificationId, this,
        [this, request, newPassword](const ApiResult<void> &result) {
            if (!result.ok()) {
                apply([&] {
                    m_inlineError = result.error().message;
                    m_busy = false;
                });
                return;
            }
            // Common end of each successful reset. `remembered` says whether the reset account is
            // the one whose login is prefilled. If not, the prefilled password is left alone, as
            // it belongs to another login.
            const auto finish = [this, newPassword](bool remembered) {
                apply([&] {
                    if (remembered)
                        m_loginPrefillPassword = newPassword;
                    m_resetRequest.reset();
                    m_registrationMode = false;
                    m_busy = false;
                    m_inlineError.reset();
                    m_stage = AppStage::accountAuth;
                });
                scheduleBackgroundMusicSyncAfterFrame();
            };
            platform::SecureStore *store = m_options.platform->secureStore();
            if (store == nullptr)
                return finish(false);
            store->read(
                kRememberedEmail, this,
                [this, request, newPassword, finish](const platform::SecureStoreRead &stored) {
                    const bool remembered =
                        !m_loginPrefillId.isEmpty()
                        && stored.status == platform::SecureStoreRead::Status::Found
                        && !normalisedEmail(request.email).isEmpty()
                        && normalisedEmail(stored.value) == normalisedEmail(request.email);
                    if (!remembered)
                        return finish(false);
                    // finish(true) also runs after a failed write: it stands for the matching
                    // e-mail, not for a successful save, and the form gets the new password either
                    // way.
                    rememberLoginCredentials(m_loginPrefillId, newPassword, request.email,
                                             [finish] { finish(true); });
                });
        });
}

}  // namespace app
