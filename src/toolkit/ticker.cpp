#include "toolkit/ticker.h"

#include "core/timing/timer_source.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>

#include <chrono>
#include <memory>
#include <unordered_map>

namespace toolkit {

void Ticker::holdFrames()
{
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

namespace {

// 60 frames per second.
constexpr auto kFrameInterval = std::chrono::milliseconds(16);

// Posted behind the pending update and layout requests, which Qt posts at low priority too.
const QEvent::Type kPostFrameEvent = QEvent::Type(QEvent::registerEventType());

struct PostFrameCallback
{
    QPointer<const QObject> context;
    bool hasContext;
    std::function<void()> callback;
};

}  // namespace

struct SystemTicker::Private
{
    QElapsedTimer clock;
    QTimer frameTimer;
    quint64 nextTimerId = 1;
    std::unordered_map<quint64, std::unique_ptr<::OneShotTimer>> timers;
    QList<PostFrameCallback> postFrame;
    bool postFramePosted = false;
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

quint64 SystemTicker::startTimer(qint64 delayMs, const QObject *context,
                                 std::function<void()> callback)
{
    const quint64 id = d->nextTimerId++;
    QPointer<const QObject> guard(context);
    const bool hasContext = context != nullptr;
    std::unique_ptr<::OneShotTimer> timer = TimerSource::system().start(
        std::chrono::milliseconds(qMax<qint64>(0, delayMs)),
        [this, id, guard, hasContext, callback = std::move(callback)] {
            // Dropping the timer from inside its own call is allowed by the timer source.
            const std::function<void()> run = callback;
            d->timers.erase(id);
            if (!hasContext || guard) {
                run();
            }
        });
    d->timers.emplace(id, std::move(timer));
    return id;
}

void SystemTicker::cancelTimer(quint64 id)
{
    d->timers.erase(id);
}

void SystemTicker::addPostFrameCallback(const QObject *context, std::function<void()> callback)
{
    d->postFrame.append({context, context != nullptr, std::move(callback)});
    if (!d->postFramePosted) {
        d->postFramePosted = true;
        QCoreApplication::postEvent(this, new QEvent(kPostFrameEvent), Qt::LowEventPriority);
    }
}

bool SystemTicker::event(QEvent *event)
{
    if (event->type() != kPostFrameEvent) {
        return Ticker::event(event);
    }
    d->postFramePosted = false;
    const QList<PostFrameCallback> callbacks = std::exchange(d->postFrame, {});
    for (const PostFrameCallback &entry : callbacks) {
        if (!entry.hasContext || entry.context) {
            entry.callback();
        }
    }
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
    if (m_id != 0 && m_ticker) {
        m_ticker->cancelTimer(m_id);
    }
    m_id = 0;
}

}  // namespace toolkit
