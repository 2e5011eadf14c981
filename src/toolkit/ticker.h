#pragma once

// The time source of the UI: frame ticks for animations, one-shot timers and callbacks that
// run after the next frame. Production code uses SystemTicker; tests step a manual ticker by
// hand, so nothing that depends on time needs a real wait.

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <unordered_map>

class OneShotTimer;
class TimerSource;

namespace toolkit {

class Ticker : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~Ticker() override;

    // Milliseconds on a monotonic clock with an arbitrary start.
    virtual qint64 now() const = 0;

    // Frames are emitted while at least one holder wants them (a running animation).
    void holdFrames();
    void releaseFrames();
    bool framesHeld() const { return m_frameHolders > 0; }

    // Runs `callback` once, `delayMs` from now, unless cancelled first or `context` is gone.
    // Returns an id for cancelTimer().
    quint64 startTimer(qint64 delayMs, const QObject *context, std::function<void()> callback);
    void cancelTimer(quint64 id);

    // Runs `callback` once after the next frame: after the layout and paint work that is
    // pending now. Dropped when `context` is gone by then.
    void addPostFrameCallback(const QObject *context, std::function<void()> callback);

Q_SIGNALS:
    // One display frame; `now` is the frame's time.
    void frame(qint64 now);

protected:
    virtual void framesWanted(bool wanted) = 0;
    // Where the one-shot timers come from.
    virtual TimerSource &timerSource() = 0;
    // Post-frame callbacks are waiting: the next frame is to run them.
    virtual void postFrameCallbacksWanted() = 0;
    // Runs the post-frame callbacks added so far whose context is still there.
    void runPostFrameCallbacks();

private:
    struct PostFrameCallback
    {
        QPointer<const QObject> context;
        bool hasContext;
        std::function<void()> callback;
    };

    int m_frameHolders = 0;
    quint64 m_nextTimerId = 1;
    std::unordered_map<quint64, std::unique_ptr<::OneShotTimer>> m_timers;
    QList<PostFrameCallback> m_postFrame;
};

// The ticker of the running program: a 60 Hz frame timer while frames are held, timers of
// TimerSource::system(), and post-frame callbacks queued behind the pending paint requests.
class SystemTicker final : public Ticker
{
    Q_OBJECT

public:
    explicit SystemTicker(QObject *parent = nullptr);
    ~SystemTicker() override;

    // The program's ticker.
    static SystemTicker &instance();

    qint64 now() const override;

protected:
    void framesWanted(bool wanted) override;
    TimerSource &timerSource() override;
    void postFrameCallbacksWanted() override;
    bool event(QEvent *event) override;

private:
    struct Private;
    Private *d;
};

// A one-shot timer on a ticker that cancels itself when it is destroyed or restarted.
class OneShotTimer
{
public:
    explicit OneShotTimer(Ticker &ticker) : m_ticker(&ticker) {}
    ~OneShotTimer() { cancel(); }
    OneShotTimer(const OneShotTimer &) = delete;
    OneShotTimer &operator=(const OneShotTimer &) = delete;

    void start(qint64 delayMs, const QObject *context, std::function<void()> callback);
    void cancel();
    bool isActive() const { return m_id != 0; }

private:
    QPointer<Ticker> m_ticker;
    quint64 m_id = 0;
};

}  // namespace toolkit
