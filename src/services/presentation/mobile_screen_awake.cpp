/*
 * Turns lifecycle states into queued calls to the display-sleep blocker. update() and dispose()
 * both pass through setAwake(), which queues a call only when the wanted state changes, so the
 * final release runs behind earlier calls.
 */
#include "services/presentation/mobile_screen_awake.h"

#include "platform/services.h"

using namespace Qt::StringLiterals;

MobileScreenAwakeController::MobileScreenAwakeController(platform::DisplaySleepBlocker *blocker,
                                                         bool enabled, QObject *parent)
    : QObject(parent), m_blocker(blocker), m_enabled(enabled)
{
}

QFuture<void> MobileScreenAwakeController::update(std::optional<platform::AppLifecycleState> state)
{
    if (m_disposed) {
        return m_chain.tail();
    }
    using platform::AppLifecycleState;
    const bool wanted = m_enabled
                        && (!state || *state == AppLifecycleState::Resumed
                            || *state == AppLifecycleState::Inactive);
    setAwake(wanted);
    return m_chain.tail();
}

void MobileScreenAwakeController::dispose()
{
    if (m_disposed) {
        return;
    }
    m_disposed = true;
    setAwake(false);
}

void MobileScreenAwakeController::setAwake(bool awake)
{
    // m_applied starts empty, and an empty optional equals neither value, so even a first `false`
    // reaches the blocker. After that, true, true, false queues two calls.
    if (!m_enabled || m_applied == awake) {
        return;
    }
    m_applied = awake;
    // A failure ends with its step: the state stays recorded and the steps behind it run.
    m_chain.enqueue([this, awake] {
        if (m_blocker == nullptr || !m_blocker->setBlocked(awake)) {
            return failedFuture(u"while updating the screen wakelock"_s);
        }
        return finishedFuture();
    });
}
