#pragma once

// A ticker that tests step by hand: advance() moves the clock, runs the timers that fall due
// in deadline order (a SteppedTimerSource), emits one frame when frames are held, and then
// runs the post-frame callbacks.

#include "support/stepped_timer_source.h"
#include "toolkit/ticker.h"

class ManualTicker final : public toolkit::Ticker
{
    Q_OBJECT

public:
    using Ticker::Ticker;

    qint64 now() const override { return m_timers.now().count(); }

    // Moves time forward by `ms` in frame steps of at most `frameMs`.
    void advance(qint64 ms, qint64 frameMs = 16);
    // One frame without moving the clock.
    void flushFrame();

protected:
    void framesWanted(bool) override {}
    TimerSource &timerSource() override { return m_timers; }
    void postFrameCallbacksWanted() override {}

private:
    SteppedTimerSource m_timers;
};
