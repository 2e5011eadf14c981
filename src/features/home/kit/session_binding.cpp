/*
 * Every path that runs the refresh ends in run(). A change signal of the client only marks the
 * scheduler dirty; the scheduler's callback and the view's Show event both go through
 * refreshIfMoved(), which compares revisions again, so whichever comes first takes the move and
 * the other finds nothing to do. refreshNow() skips that comparison.
 */
#include "features/home/kit/session_binding.h"

#include "features/home/kit/dialog_context.h"
#include "toolkit/ticker.h"

#include <QEvent>
#include <QWidget>

namespace home {

SessionBinding *SessionBinding::bind(QWidget *view, GameClient &client, toolkit::Ticker &ticker,
                                     std::initializer_list<GameDomain> domains, Refresh refresh)
{
    return new SessionBinding(view, client, ticker, QList<GameDomain>(domains), std::move(refresh));
}

SessionBinding *SessionBinding::bind(QWidget *view, DialogContext &context,
                                     std::initializer_list<GameDomain> domains, Refresh refresh)
{
    return bind(view, context.client(), context.ticker(), domains, std::move(refresh));
}

SessionBinding *SessionBinding::of(const QWidget *view)
{
    return view != nullptr
               ? view->findChild<SessionBinding *>(QString(), Qt::FindDirectChildrenOnly)
               : nullptr;
}

SessionBinding::SessionBinding(QWidget *view, GameClient &client, toolkit::Ticker &ticker,
                               QList<GameDomain> domains, Refresh refresh)
    : QObject(view),
      m_view(view),
      m_client(&client),
      m_domains(std::move(domains)),
      m_refresh(std::move(refresh)),
      m_scheduler(ticker, this, [this] { refreshIfMoved(); })
{
    if (!m_domains.isEmpty()) {
        connect(&client, &GameClient::changed, this, &SessionBinding::onClientChanged);
        // Without domains neither the signal nor this filter is set up, so such a view refreshes
        // again only through refreshNow().
        view->installEventFilter(this);
    }
    refreshNow();
}

void SessionBinding::refreshNow()
{
    if (!m_view || !m_client) {
        return;
    }
    // The result is ignored: the call is here to record the current revisions, so a turn already
    // scheduled does not repeat this refresh.
    m_shown.takeChanged(*m_client, m_domains);
    run();
}

void SessionBinding::onClientChanged()
{
    // Nothing is scheduled for a change of another part of the state, nor for a hidden view
    // (its show runs the refresh).
    if (!m_view || !m_client || !m_view->isVisible() || !m_shown.anyMoved(*m_client, m_domains)) {
        return;
    }
    m_scheduler.markDirty();
}

void SessionBinding::refreshIfMoved()
{
    // Visibility is tested before takeChanged(), so a hidden view does not mark the move as shown
    // and its next show still finds it.
    if (!m_view || !m_client || !m_view->isVisible()
        || !m_shown.takeChanged(*m_client, m_domains)) {
        return;
    }
    run();
}

void SessionBinding::run()
{
    ++m_refreshCount;
    if (m_refresh) {
        m_refresh();
    }
}

bool SessionBinding::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && event->type() == QEvent::Show) {
        refreshIfMoved();
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace home
