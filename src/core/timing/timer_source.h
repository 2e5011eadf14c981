#pragma once

// One-shot timers that tests can step by hand.
//
// Code whose behaviour depends on elapsed time takes a TimerSource instead of making QTimers
// itself. The product passes TimerSource::system(), which runs on Qt's event loop; a test
// passes a source that it advances explicitly, so that a 5 s limit is tested without waiting.

#include <chrono>
#include <functional>
#include <memory>

// A started one-shot timer. Destroying it cancels the call if it has not happened yet.
class OneShotTimer
{
public:
    virtual ~OneShotTimer() = default;
};

class TimerSource
{
public:
    virtual ~TimerSource() = default;

    // Calls `timeout` once, from the event loop, when `delay` has passed, unless the returned
    // timer is destroyed first.
    [[nodiscard]] virtual std::unique_ptr<OneShotTimer> start(std::chrono::milliseconds delay,
                                                              std::function<void()> timeout) = 0;

    // The source backed by QTimer. It lives as long as the program.
    static TimerSource &system();
};
