#pragma once

// A ticker that tests step by hand: advance() moves the clock, runs the timers that fall due
// in deadline order, emits one frame when frames are held, and then runs the post-frame
// callbacks.

#include "toolkit/ticker.h"

#include <QList>

class ManualTicker final : public toolkit::Ticker
{
    Q_OBJECT

public:
    using Ticker::Ticker;

    qint64 now() const override { return m_now; }
    quint64 startTimer(qint64 delayMs, const QObject *context,
                       std::function<void()> callback) override;
    void cancelTimer(quint64 id) override;
    void addPostFrameCallback(const QObject *context, std::function<void()> callback) override;

    // Moves time forward by `ms` in frame steps of at most `frameMs`.
    void advance(qint64 ms, qint64 frameMs = 16);
    // One frame without moving the clock.
    void flushFrame();

    int pendingTimers() const { return int(m_timers.size()); }
    int pendingPostFrameCallbacks() const { return int(m_postFrame.size()); }

protected:
    void framesWanted(bool) override {}

private:
    struct Timer
    {
        quint64 id;
        qint64 deadline;
        QPointer<const QObject> context;
        bool hasContext;
        std::function<void()> callback;
    };
    struct Callback
    {
        QPointer<const QObject> context;
        bool hasContext;
        std::function<void()> callback;
    };

    void runDueTimers(qint64 until);

    qint64 m_now = 0;
    quint64 m_nextId = 1;
    QList<Timer> m_timers;
    QList<Callback> m_postFrame;
};
