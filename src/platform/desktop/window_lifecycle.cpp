/*
 * Derives the application's life-cycle state from the main window's events and the quit signal.
 * The event filter only picks the events that can change visibility; follow() then reads the
 * window's real state, and setState() emits on a change alone.
 */
#include "platform/desktop/window_lifecycle.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace platform {

WindowLifecycle::WindowLifecycle(QWidget *window) : m_window(window)
{
    window->installEventFilter(this);
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
            [this] { setState(AppLifecycleState::Detached); });
}

bool WindowLifecycle::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::WindowStateChange:
            follow();
            break;
        default:
            break;
        }
    }
    return AppLifecycle::eventFilter(watched, event);
}

void WindowLifecycle::follow()
{
    // Detached is final: a hide event that arrives while the application quits must not bring back
    // Hidden or Resumed. The window pointer turns null when the window is destroyed.
    if (!m_window || m_state == AppLifecycleState::Detached) {
        return;
    }
    // The application starts in the foreground: before the window was first shown it counts
    // as resumed.
    if (m_window->isVisible()) {
        m_shown = true;
    }
    const bool away = m_shown && (!m_window->isVisible() || m_window->isMinimized());
    setState(away ? AppLifecycleState::Hidden : AppLifecycleState::Resumed);
}

void WindowLifecycle::setState(AppLifecycleState state)
{
    if (state != m_state) {
        m_state = state;
        Q_EMIT stateChanged(state);
    }
}

}  // namespace platform
