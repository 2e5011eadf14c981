#pragma once

// Waits for a condition by running the event loop, with a time-out instead of sleeping. It
// returns as soon as an event made the condition hold (QTest::qWaitFor polls every 10 ms).

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>

template <typename Predicate>
bool waitUntil(Predicate done, std::chrono::milliseconds timeout = std::chrono::seconds(5))
{
    if (done())
        return true;
    const QDeadlineTimer deadline(timeout);
    QTimer wake;  // only wakes the loop at the deadline
    wake.setSingleShot(true);
    wake.start(timeout);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        // A coarse timer may fire a little before the deadline: without a new one, a quiet
        // loop would then wait for ever.
        if (!wake.isActive())
            wake.start(std::max<qint64>(deadline.remainingTime(), 1));
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}
