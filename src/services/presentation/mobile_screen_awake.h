#pragma once

// Keeps the display from sleeping while the application is in the foreground, when enabled.
// The desktop client has it disabled: it never calls the display-sleep blocker.

#include "core/timing/step_chain.h"
#include "platform/app_lifecycle.h"

#include <QFuture>
#include <QObject>

#include <optional>

namespace platform {
class DisplaySleepBlocker;
}

class MobileScreenAwakeController : public QObject
{
    Q_OBJECT

public:
    // Whether this client keeps the display awake.
    static constexpr bool kEnabled = false;

    explicit MobileScreenAwakeController(platform::DisplaySleepBlocker *blocker,
                                         bool enabled = kEnabled, QObject *parent = nullptr);

    // Applies the awake state that `state` wants (none: not known yet): awake when enabled and
    // the state is none, resumed or inactive. Returns the queue of blocker calls; a call
    // runs on a later turn of the event loop, after the ones before it. Nothing after
    // dispose().
    QFuture<void> update(std::optional<platform::AppLifecycleState> state);
    // Once: lets the display sleep again, and makes every later update() do nothing.
    void dispose();

    bool isEnabled() const { return m_enabled; }

private:
    void setAwake(bool awake);

    platform::DisplaySleepBlocker *m_blocker;
    bool m_enabled;
    std::optional<bool> m_applied;
    bool m_disposed = false;
    StepChain m_chain{this};
};
