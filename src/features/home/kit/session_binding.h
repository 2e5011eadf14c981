#pragma once

// The one binding of a live view (a game dialog, a window of the scene) to the game session.
// The view names the parts of the state it shows (GameClient's domains) and its refresh; the
// binding runs the refresh
// - at once when it is made, so the view has its content before it is shown;
// - once per frame turn after notifications of the client, and only when one of those
//   domains moved since the refresh last ran (a chat line does not refresh an inventory);
// - at once when the view is shown with a move still pending;
// - never while the view is hidden (a move then waits for the next show), and never after
//   the view or the client is gone: the binding is a child of the view.
//
//     SessionBinding::bind(dialog, context, {GameDomain::inventory, GameDomain::character},
//                          [dialog, &context] { dialog->setInputs(inventoryInputs(context)); });
//
// The refresh reads the state into a plain inputs value and hands it to the view, which
// returns early when the inputs equal those it shows. A change of the dialog's own state (a
// tab, a working copy) calls refreshNow(). A view without domains is built once.

#include "features/game/application/game_client.h"
#include "features/home/kit/session_revisions.h"
#include "toolkit/refresh_scheduler.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <initializer_list>

class QWidget;

namespace toolkit {
class Ticker;
}

namespace home {

class DialogContext;

class SessionBinding final : public QObject
{
    Q_OBJECT

public:
    using Refresh = std::function<void()>;

    // Binds `view` and runs `refresh` once now.
    static SessionBinding *bind(QWidget *view, GameClient &client, toolkit::Ticker &ticker,
                                std::initializer_list<GameDomain> domains, Refresh refresh);
    static SessionBinding *bind(QWidget *view, DialogContext &context,
                                std::initializer_list<GameDomain> domains, Refresh refresh);
    // The binding of `view`, or none.
    static SessionBinding *of(const QWidget *view);

    // Runs the refresh now, whatever moved (the dialog's own state changed).
    void refreshNow();
    const QList<GameDomain> &domains() const { return m_domains; }
    // How many times the refresh has run (tests read it).
    int refreshCount() const { return m_refreshCount; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    SessionBinding(QWidget *view, GameClient &client, toolkit::Ticker &ticker,
                   QList<GameDomain> domains, Refresh refresh);
    void onClientChanged();
    // Refreshes when a domain moved since the last refresh.
    void refreshIfMoved();
    void run();

    QPointer<QWidget> m_view;
    QPointer<GameClient> m_client;
    QList<GameDomain> m_domains;
    Refresh m_refresh;
    ShownRevisions m_shown;
    toolkit::RefreshScheduler m_scheduler;
    int m_refreshCount = 0;
};

// The character a live dialog shows: the client's current one on every refresh, else the one
// it captured when it opened (the client has none for a moment, after a reconnection).
class CharacterAtOpening
{
public:
    explicit CharacterAtOpening(const GameClient &client) : m_captured(client.character()) {}

    const std::optional<CharacterModel> &current(const GameClient &client) const
    {
        return client.character() ? client.character() : m_captured;
    }

private:
    std::optional<CharacterModel> m_captured;
};

}  // namespace home
