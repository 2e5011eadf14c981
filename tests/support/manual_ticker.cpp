#include "support/manual_ticker.h"

#include <algorithm>

quint64 ManualTicker::startTimer(qint64 delayMs, const QObject *context,
                                 std::function<void()> callback)
{
    const quint64 id = m_nextId++;
    m_timers.append({id, m_now + qMax<qint64>(0, delayMs), context, context != nullptr,
                     std::move(callback)});
    return id;
}

void ManualTicker::cancelTimer(quint64 id)
{
    m_timers.removeIf([id](const Timer &t) { return t.id == id; });
}

void ManualTicker::addPostFrameCallback(const QObject *context, std::function<void()> callback)
{
    m_postFrame.append({context, context != nullptr, std::move(callback)});
}

void ManualTicker::runDueTimers(qint64 until)
{
    for (;;) {
        auto due = std::min_element(m_timers.begin(), m_timers.end(),
                                    [](const Timer &a, const Timer &b) {
                                        return a.deadline != b.deadline ? a.deadline < b.deadline
                                                                        : a.id < b.id;
                                    });
        if (due == m_timers.end() || due->deadline > until) {
            return;
        }
        const Timer timer = *due;
        m_timers.erase(due);
        m_now = qMax(m_now, timer.deadline);
        if (!timer.hasContext || timer.context) {
            timer.callback();
        }
    }
}

void ManualTicker::advance(qint64 ms, qint64 frameMs)
{
    Q_ASSERT(frameMs > 0);
    const qint64 end = m_now + ms;
    do {
        const qint64 frameTime = qMin(m_now + frameMs, end);
        runDueTimers(frameTime);
        m_now = frameTime;
        flushFrame();
    } while (m_now < end);
}

void ManualTicker::flushFrame()
{
    if (framesHeld()) {
        Q_EMIT frame(m_now);
    }
    const QList<Callback> callbacks = std::exchange(m_postFrame, {});
    for (const Callback &entry : callbacks) {
        if (!entry.hasContext || entry.context) {
            entry.callback();
        }
    }
}
