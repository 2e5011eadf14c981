/*
 * Connects the game screen to the root application. installGamePage registers a factory for the
 * game stage; each run of the factory builds a new page with its own set of callbacks, which
 * forward the page's requests to the root. Answers to the account operations come back through the
 * `done` callback handed along with the request.
 */
#include "host/game_page.h"

#include "app/veradune_app.h"
#include "features/home/presentation/home_page.h"

#include <QPointer>

namespace host {

namespace {

home::HomePageParams gamePageParams(app::VeraduneApp &root)
{
    // The page may outlive a callback's owner only during teardown; every callback checks.
    QPointer<app::VeraduneApp> owner(&root);
    home::HomePageParams params;
    // Read once, when the page is built. Without a session or a login id the field keeps its
    // default.
    if (root.accountSession() && root.accountSession()->loginId)
        params.loginId = *root.accountSession()->loginId;
    params.logout = [owner] {
        if (owner)
            owner->logout();
    };
    params.openCharacterSelect = [owner] {
        if (owner)
            owner->openCharacterSelect();
    };
    params.changePassword = [owner](const QString &current, const QString &next,
                                    ApiCallback<void> done) {
        // With the root gone the request is dropped and `done` is not called.
        if (owner)
            owner->changeAccountPassword(current, next, owner, std::move(done));
    };
    params.startEmailAddressChange = [owner](const QString &address,
                                             ApiCallback<EmailAddressChangeRequest> done) {
        if (owner)
            owner->startAccountEmailAddressChange(address, owner, std::move(done));
    };
    params.completeEmailAddressChange = [owner](const QString &verificationId,
                                                const QString &code, ApiCallback<QString> done) {
        if (owner)
            owner->completeAccountEmailAddressChange(verificationId, code, owner, std::move(done));
    };
    params.battlePresentationChanged = [owner](const std::optional<QString> &battleId) {
        if (owner)
            owner->onBattlePresentationChanged(battleId);
    };
    params.saveMusicVolume = [owner](double volume) {
        if (owner)
            owner->saveBackgroundMusicVolume(volume);
    };
    params.saveSoundEffectVolume = [owner](double volume) {
        if (owner)
            owner->saveBattleSoundEffectsVolume(volume);
    };
    return params;
}

}  // namespace

void installGamePage(app::VeraduneApp &root)
{
    // The factory captures nothing and works on the root it is handed. It returns a plain pointer
    // and keeps no hold on the page.
    root.setPageFactory(app::AppStage::game, [](app::VeraduneApp &owner) -> QWidget * {
        return new home::HomePage(owner.screenContext(), gamePageParams(owner));
    });
}

}  // namespace host
