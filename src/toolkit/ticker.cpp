/*
 * Drives UI time from a repeating QTimer that emits frame() while someone holds frames, and from
 * one-shot timers taken from a TimerSource and kept in a map by id. The base class counts holders,
 * owns the timers and queues post-frame callbacks; the subclass supplies the clock, the timer
 * source and the wake-up. A post-frame callback travels from the queue through a posted
 * low-priority event back to runPostFrameCallbacks(). Nothing here takes a lock, so calls belong
 * on the ticker's thread.
 */
#include "toolkit/ticker.h"

#include "core/timing/timer_source.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>

#include <chrono>
#include <utility>

namespace toolkit {

// Defined here because destroying the map of unique_ptr needs the complete ::OneShotTimer, which
// the header only forward declares.
Ticker::~Ticker() = default;

void Ticker::holdFrames()
{
    // Only the change from 0 to 1 starts frames, and only 1 to 0 stops them: hold, hold, release,
    // release gives one framesWanted(true) and one framesWanted(false).
    if (m_frameHolders++ == 0) {
        framesWanted(true);
    }
}

void Ticker::releaseFrames()
{
    Q_ASSERT(m_frameHolders > 0);
    if (m_frameHolders > 0 && --m_frameHolders == 0) {
        framesWanted(false);
    }
}

quint64 Ticker::startTimer(qint64 delayMs, const QObject *context, std::function<void()> callback)
{
    const quint64 id = m_nextTimerId++;
    QPointer<const QObject> guard(context);
    // A null guard can mean "no context given" or "context destroyed since"; this flag tells them
    // apart, so a timer started without a context still runs.
    const bool hasContext = context != nullptr;
    std::unique_ptr<::OneShotTimer> timer =
        timerSource().start(std::chrono::milliseconds(qMax<qint64>(0, delayMs)),
                            [this, id, guard, hasContext, callback = std::move(callback)] {
                                // Dropping the timer from inside its own call is allowed by the
                                // timer source.
                                const std::function<void()> run = callback;
                                m_timers.erase(id);
                                if (!hasContext || guard) {
                                    run();
                                }
                            });
    m_timers.emplace(id, std::move(timer));
    return id;
}

void Ticker::cancelTimer(quint64 id)
{
    m_timers.erase(id);
}

void Ticker::addPostFrameCallback(const QObject *context, std::function<void()> callback)
{
    m_postFrame.append({context, context != nullptr, std::move(callback)});
    // One request per batch: later callbacks join the queue that the first one announced.
    if (m_postFrame.size() == 1) {
        postFrameCallbacksWanted();
    }
}

void Ticker::runPostFrameCallbacks()
{
    // The queue is emptied before the loop, so a callback that adds another one starts a new batch
    // and requests a new event instead of growing the list being walked.
    const QList<PostFrameCallback> callbacks = std::exchange(m_postFrame, {});
    for (const PostFrameCallback &entry : callbacks) {
        if (!entry.hasContext || entry.context) {
            entry.callback();
        }
    }
}

namespace {

// 60 frames per second.
constexpr auto kFrameInterval = std::chrono::milliseconds(16);

// Posted behind the pending update and layout requests, which Qt posts at low priority too.
const QEvent::Type kPostFrameEvent = QEvent::Type(QEvent::registerEventType());

}  // namespace

struct SystemTicker::Private
{
    QElapsedTimer clock;
    QTimer frameTimer;
};

SystemTicker::SystemTicker(QObject *parent) : Ticker(parent), d(new Private)
{
    d->clock.start();
    d->frameTimer.setTimerType(Qt::PreciseTimer);
    d->frameTimer.setInterval(kFrameInterval);
    connect(&d->frameTimer, &QTimer::timeout, this, [this] { Q_EMIT frame(now()); });
}

SystemTicker::~SystemTicker()
{
    delete d;
}

SystemTicker &SystemTicker::instance()
{
    static auto *ticker = new SystemTicker(QCoreApplication::instance());
    return *ticker;
}

qint64 SystemTicker::now() const
{
    return d->clock.elapsed();
}

void SystemTicker::framesWanted(bool wanted)
{
    if (wanted) {
        d->frameTimer.start();
    } else {
        d->frameTimer.stop();
    }
}

TimerSource &SystemTicker::timerSource()
{
    return TimerSource::system();
}

void SystemTicker::postFrameCallbacksWanted()
{
    QCoreApplication::postEvent(this, new QEvent(kPostFrameEvent), Qt::LowEventPriority);
}

bool SystemTicker::event(QEvent *event)
{
    if (event->type() != kPostFrameEvent) {
        return Ticker::event(event);
    }
    runPostFrameCallbacks();
    return true;
}

void OneShotTimer::start(qint64 delayMs, const QObject *context, std::function<void()> callback)
{
    cancel();
    if (!m_ticker) {
        return;
    }
    // The id is cleared before the callback runs, so the callback may restart the timer.
    m_id = m_ticker->startTimer(delayMs, context, [this, callback = std::move(callback)] {
        m_id = 0;
        callback();
    });
}

void OneShotTimer::cancel()
{
    // The ticker may be destroyed before this timer; the QPointer is then null and only the id is
    // reset.
    if (m_id != 0 && m_ticker) {
        m_ticker->cancelTimer(m_id);
    }
    m_id = 0;
}

}  // namespace toolkit
