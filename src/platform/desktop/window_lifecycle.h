#pragma once

// The life cycle of a desktop application with one main window: resumed while the window is
// shown, hidden while it is minimised or hidden, detached once the application quits.
// Losing the keyboard focus to another window changes nothing.

#include "platform/app_lifecycle.h"

#include <QPointer>

class QWidget;

namespace platform {

class WindowLifecycle final : public AppLifecycle
{
    Q_OBJECT

public:
    explicit WindowLifecycle(QWidget *window);

    AppLifecycleState state() const override { return m_state; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setState(AppLifecycleState state);
    void follow();

    QPointer<QWidget> m_window;
    AppLifecycleState m_state = AppLifecycleState::Resumed;
    bool m_shown = false;
};

}  // namespace platform
