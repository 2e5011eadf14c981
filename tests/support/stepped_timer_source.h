#pragma once

// A TimerSource that the test advances by hand: nothing fires until advance() passes a
// timer's due time, so a 5 s limit is tested without waiting 5 s.

#include "core/timing/timer_source.h"

#include <QtGlobal>

#include <chrono>
#include <map>
#include <memory>

class SteppedTimerSource : public TimerSource
{
public:
    SteppedTimerSource();

    std::unique_ptr<OneShotTimer> start(std::chrono::milliseconds delay,
                                        std::function<void()> timeout) override;

    // Moves the clock on by `step` and fires every timer that falls due, earliest first (in
    // start order when due together); while a timer fires, the clock stands at its due time.
    void advance(std::chrono::milliseconds step);
    // The time since the source was made.
    std::chrono::milliseconds now() const { return m_state->now; }
    // Timers started and neither fired nor cancelled.
    int pendingCount() const;

private:
    struct Entry
    {
        std::chrono::milliseconds due;
        std::function<void()> timeout;
    };
    struct State
    {
        std::chrono::milliseconds now{0};
        quint64 nextId = 0;
        std::map<quint64, Entry> entries;  // by start order
    };
    std::shared_ptr<State> m_state;
};
