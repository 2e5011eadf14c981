#pragma once

// The page of the game stage. The root state builds it once a game session runs, with the
// screen context (ticker, navigator, the running game client, the two audio controllers) and
// the account callbacks, and keeps it while the player is in the game. Everything behind the
// screen lives in its state object (HomePageState, home_page_state.h): the client it listens
// to, the animations, the presentation memory, and the host of every game dialog.

#include "app/screen_context.h"
#include "features/game/application/game_api_client.h"
#include "features/game/data/account_models.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace home {

class HomePageState;

// What the root gives the page besides the screen context. The context's game client is the
// session to show; without one the page makes a client of its own (never started), whose
// session-ended callback is `logout`.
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

class HomePage : public QWidget
{
    Q_OBJECT

public:
    HomePage(const app::ScreenContext &context, HomePageParams params, QWidget *parent = nullptr);
    // Tears the state down: listeners, timers, toast, animations, and a client it made itself.
    ~HomePage() override;

    // The current parameters; callbacks and the login id are read from here each time.
    const HomePageParams &params() const { return m_params; }
    void setParams(HomePageParams params) { m_params = std::move(params); }
    const app::ScreenContext &context() const { return m_context; }

    HomePageState &state() const { return *m_state; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    app::ScreenContext m_context;
    HomePageParams m_params;
    std::unique_ptr<HomePageState> m_state;
};

}  // namespace home
