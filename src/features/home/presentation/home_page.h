#pragma once

// The page of the game stage. The root state builds it once a game session runs, with the
// screen context (ticker, navigator, the running game client, the two audio controllers) and
// the account callbacks, and keeps it while the player is in the game. Everything behind the
// screen lives in its state object (HomePageState, home_page_state.h): the client it listens
// to, the animations, the presentation memory, and the context of every game dialog.

#include "features/game/presentation/screen_context.h"
#include "features/home/kit/home_page_params.h"

#include <QWidget>

#include <memory>

namespace home {

class HomePageState;

class HomePage : public QWidget
{
    Q_OBJECT

public:
    HomePage(const ScreenContext &context, HomePageParams params, QWidget *parent = nullptr);
    // Tears the state down: listeners, timers, toast, animations, and a client it made itself.
    ~HomePage() override;

    // The current parameters; callbacks and the login id are read from here each time.
    const HomePageParams &params() const { return m_params; }
    void setParams(HomePageParams params) { m_params = std::move(params); }
    const ScreenContext &context() const { return m_context; }

    HomePageState &state() const { return *m_state; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    ScreenContext m_context;
    HomePageParams m_params;
    std::unique_ptr<HomePageState> m_state;
};

}  // namespace home
