/*
 * Moves a value linearly between 0 and 1 on a ticker's frames. run() records the start time and
 * value and takes a hold on the frames; onFrame() computes each value from that record, so late
 * frames cause no drift, and gives up the hold at the target.
 */
#include "toolkit/animator.h"

#include <algorithm>

namespace toolkit {

Animator::Animator(Ticker &ticker, qint64 durationMs, QObject *parent)
    : QObject(parent), m_ticker(&ticker), m_durationMs(qMax<qint64>(0, durationMs))
{
    connect(&ticker, &Ticker::frame, this, &Animator::onFrame);
}

Animator::~Animator()
{
    setRunning(false);
}

void Animator::forward(std::optional<double> from)
{
    run(1, from);
}

void Animator::reverse(std::optional<double> from)
{
    run(-1, from);
}

void Animator::stop()
{
    setRunning(false);
}

void Animator::setValue(double value)
{
    setRunning(false);
    applyValue(std::clamp(value, 0.0, 1.0));
    if (m_value <= 0.0) {
        setStatus(Status::Dismissed);
    } else if (m_value >= 1.0) {
        setStatus(Status::Completed);
    } else {
        setStatus(m_direction > 0 ? Status::Forward : Status::Reverse);
    }
}

void Animator::run(int direction, std::optional<double> from)
{
    m_direction = direction;
    if (from) {
        applyValue(std::clamp(*from, 0.0, 1.0));
    }
    const double target = direction > 0 ? 1.0 : 0.0;
    // Nothing to animate: finish at once, which also keeps a zero duration from becoming the
    // divisor in onFrame().
    if (m_durationMs == 0 || m_value == target || !m_ticker) {
        setRunning(false);
        applyValue(target);
        setStatus(direction > 0 ? Status::Completed : Status::Dismissed);
        return;
    }
    m_startTime = m_ticker->now();
    m_startValue = m_value;
    setStatus(direction > 0 ? Status::Forward : Status::Reverse);
    setRunning(true);
}

void Animator::onFrame(qint64 now)
{
    if (!m_running) {
        return;
    }
    // With a duration of 200, reversing from 0.5, 50 ms give progress 0.25 and value 0.25; 0 is
    // reached after 100 ms.
    const double progress = double(now - m_startTime) / double(m_durationMs);
    const double value = std::clamp(m_startValue + m_direction * progress, 0.0, 1.0);
    const double target = m_direction > 0 ? 1.0 : 0.0;
    // Exact comparison works because clamp() returns the bound itself once the value passes it.
    if (value == target) {
        setRunning(false);
        applyValue(target);
        setStatus(m_direction > 0 ? Status::Completed : Status::Dismissed);
    } else {
        applyValue(value);
    }
}

void Animator::setRunning(bool running)
{
    // Keeps holds and releases paired: restarting a running animator takes no second hold.
    if (running == m_running) {
        return;
    }
    m_running = running;
    if (m_ticker) {
        running ? m_ticker->holdFrames() : m_ticker->releaseFrames();
    }
}

void Animator::setStatus(Status status)
{
    if (status != m_status) {
        m_status = status;
        Q_EMIT statusChanged(status);
    }
}

void Animator::applyValue(double value)
{
    if (value != m_value) {
        m_value = value;
        Q_EMIT valueChanged(value);
    }
}

}  // namespace toolkit
