#include "core/timing/timer_source.h"

#include <QTimer>

namespace {

class QtOneShotTimer final : public OneShotTimer
{
public:
    QtOneShotTimer(std::chrono::milliseconds delay, std::function<void()> timeout)
        : m_timer(new QTimer)
    {
        m_timer->setSingleShot(true);
        m_timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(m_timer, &QTimer::timeout, m_timer, std::move(timeout));
        m_timer->start(delay);
    }

    // The owner often drops its timer from inside the timeout call itself, so the QTimer is
    // stopped at once and deleted only when control is back in the event loop.
    ~QtOneShotTimer() override
    {
        m_timer->stop();
        QObject::disconnect(m_timer, &QTimer::timeout, nullptr, nullptr);
        m_timer->deleteLater();
    }

    QtOneShotTimer(const QtOneShotTimer &) = delete;
    QtOneShotTimer &operator=(const QtOneShotTimer &) = delete;

private:
    QTimer *m_timer;
};

class QtTimerSource final : public TimerSource
{
public:
    std::unique_ptr<OneShotTimer> start(std::chrono::milliseconds delay,
                                        std::function<void()> timeout) override
    {
        return std::make_unique<QtOneShotTimer>(delay, std::move(timeout));
    }
};

}  // namespace

TimerSource &TimerSource::system()
{
    static QtTimerSource source;
    return source;
}
