#pragma once

// What the root state gives the game screen besides the screen context: the login id and the
// account callbacks. The dialogs read them through DialogContext::params() each time, so a
// change of the page's parameters reaches a dialog that is open.

#include "features/game/application/game_api_client.h"
#include "features/game/data/account_models.h"

#include <QString>

#include <functional>
#include <optional>

namespace home {

// The context's game client is the session to show; without one the page makes a client of
// its own (never started), whose session-ended callback is `logout`.
struct HomePageParams
{
    // Shown by the settings dialog; empty when the session has none.
    QString loginId{};
    std::function<void()> logout{};
    std::function<void()> openCharacterSelect{};
    // (current password, new password), answered once.
    std::function<void(const QString &, const QString &, ApiCallback<void>)> changePassword{};
    // (new address), answered with the pending change.
    std::function<void(const QString &, ApiCallback<EmailAddressChangeRequest>)>
        startEmailAddressChange{};
    // (verification id, code), answered with the new address.
    std::function<void(const QString &, const QString &, ApiCallback<QString>)>
        completeEmailAddressChange{};
    // The battle the screen presents, or none; called by the battle music step.
    std::function<void(const std::optional<QString> &)> battlePresentationChanged{};
    std::function<void(double)> saveMusicVolume{};
    std::function<void(double)> saveSoundEffectVolume{};
};

}  // namespace home
