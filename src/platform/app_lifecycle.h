#pragma once

// Whether the application is in the foreground. On the desktop only a minimised or hidden
// window counts as not resumed: a window that merely lost the focus stays resumed, so that
// clicking another window does not pause the music or the game session.

#include <QObject>

namespace platform {

enum class AppLifecycleState
{
    Resumed,   // shown
    Inactive,  // shown but not in use (not reported on the desktop)
    Hidden,    // minimised or hidden
    Paused,    // in the background (not reported on the desktop)
    Detached,  // the application is ending
};

class AppLifecycle : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual AppLifecycleState state() const = 0;
    bool isResumed() const { return state() == AppLifecycleState::Resumed; }

Q_SIGNALS:
    void stateChanged(platform::AppLifecycleState state);
};

}  // namespace platform
