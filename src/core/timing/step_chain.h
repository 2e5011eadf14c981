#pragma once

// Runs asynchronous steps one after another, in the order they were queued. A step starts on
// a later turn of the event loop than the call that queued it, and after the step before it
// has finished; a step that fails does not block the steps behind it.

#include <QFuture>
#include <QObject>
#include <QPromise>

#include <deque>
#include <functional>
#include <memory>

class StepChain
{
public:
    // A step starts its work and returns a future that finishes when the work is done.
    using Step = std::function<QFuture<void>()>;

    // `context` owns the steps: once it is destroyed, no further step runs.
    explicit StepChain(QObject *context) : m_context(context) {}

    // Queues a step; the future finishes (never fails) once it has run.
    QFuture<void> enqueue(Step step);
    // The future of the last queued step: finished when everything queued so far has run.
    QFuture<void> tail() const { return m_tail; }

private:
    struct Pending
    {
        Step step;
        std::shared_ptr<QPromise<void>> promise;
    };

    void runNext();

    QObject *m_context;
    std::deque<Pending> m_pending;
    bool m_running = false;
    QFuture<void> m_tail = QtFuture::makeReadyFuture();
};

// Calls `next` with true when the future finished, false when it failed; nothing once
// `context` is gone.
void whenFinished(QFuture<void> future, QObject *context, std::function<void(bool ok)> next);

// A future that has finished, and one that has failed with a plain error.
QFuture<void> finishedFuture();
QFuture<void> failedFuture(const QString &reason);

// A promise that has started, shared by the callbacks that finish it.
std::shared_ptr<QPromise<void>> startedPromise();
