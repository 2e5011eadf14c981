#pragma once

// Refreshing a screen once per frame turn. A screen that shows live state marks itself dirty
// on every change notification; the refresh then runs once, after the work that is pending
// now (on the ticker's post-frame callbacks), however many notifications came in between.
// Steps that must run on every notification (one-shot effects keyed by counters) are not
// deferred: the screen runs them in the notification itself and only marks the rest dirty.

#include <QObject>
#include <QPointer>

#include <functional>

namespace toolkit {

class Ticker;

class RefreshScheduler
{
public:
    // `refresh` runs on `owner`'s behalf and never after `owner` is gone.
    RefreshScheduler(Ticker &ticker, QObject *owner, std::function<void()> refresh);
    RefreshScheduler(const RefreshScheduler &) = delete;
    RefreshScheduler &operator=(const RefreshScheduler &) = delete;

    // Asks for one refresh after the pending work; further calls before it runs add nothing.
    void markDirty();
    bool isDirty() const { return m_dirty; }
    // Runs the pending refresh now (a screen that must be current at once, e.g. when shown).
    void flush();

private:
    QPointer<Ticker> m_ticker;
    QPointer<QObject> m_owner;
    std::function<void()> m_refresh;
    bool m_dirty = false;
};

}  // namespace toolkit
