#pragma once

// A value that runs from 0 to 1 and back over a duration, driven by the frames of a ticker:
// forward(), reverse(), stop(), a status with listeners, and isAnimating(). Users map the
// linear value through a curve themselves (QEasingCurve::valueForProgress).

#include "toolkit/ticker.h"

#include <QObject>
#include <QPointer>

#include <optional>

namespace toolkit {

class Animator : public QObject
{
    Q_OBJECT

public:
    enum class Status
    {
        Dismissed,  // stopped at 0
        Forward,    // running towards 1
        Reverse,    // running towards 0
        Completed,  // stopped at 1
    };
    Q_ENUM(Status)

    Animator(Ticker &ticker, qint64 durationMs, QObject *parent = nullptr);
    ~Animator() override;

    double value() const { return m_value; }
    Status status() const { return m_status; }
    bool isAnimating() const { return m_running; }
    qint64 duration() const { return m_durationMs; }
    void setDuration(qint64 durationMs) { m_durationMs = qMax<qint64>(0, durationMs); }

    // Runs towards 1 (or 0), from `from` when given, else from the current value. The time
    // taken is the part of the duration that the remaining distance needs.
    void forward(std::optional<double> from = std::nullopt);
    void reverse(std::optional<double> from = std::nullopt);
    // Stops where the value stands; the status stays as it is.
    void stop();
    // Stops and jumps to `value`; the status follows the value and the last direction.
    void setValue(double value);
    // Stops at 0 with status Dismissed.
    void reset()
    {
        m_direction = 1;
        setValue(0.0);
    }

Q_SIGNALS:
    void valueChanged(double value);
    void statusChanged(toolkit::Animator::Status status);

private:
    void run(int direction, std::optional<double> from);
    void onFrame(qint64 now);
    void setRunning(bool running);
    void setStatus(Status status);
    void applyValue(double value);

    QPointer<Ticker> m_ticker;
    qint64 m_durationMs;
    double m_value = 0.0;
    Status m_status = Status::Dismissed;
    int m_direction = 1;
    bool m_running = false;
    qint64 m_startTime = 0;
    double m_startValue = 0.0;
};

}  // namespace toolkit
