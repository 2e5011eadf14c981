/*
 * Steps wait in a queue that drains itself: enqueue() posts the first runNext() to the context's
 * event loop, and each finished step calls runNext() again until the queue is empty. m_running
 * stays true for that whole drain, so a step queued meanwhile is only appended. The free functions
 * make ready, failed or started futures and report how a future ended.
 */
#include "core/timing/step_chain.h"

#include <QFutureWatcher>

#include <stdexcept>

QFuture<void> StepChain::enqueue(Step step)
{
    auto promise = startedPromise();
    m_tail = promise->future();
    m_pending.push_back({std::move(step), promise});
    if (!m_running) {
        m_running = true;
        QMetaObject::invokeMethod(
            m_context, [this] { runNext(); }, Qt::QueuedConnection);
    }
    return m_tail;
}

void StepChain::runNext()
{
    if (m_pending.empty()) {
        m_running = false;
        return;
    }
    Pending pending = std::move(m_pending.front());
    m_pending.pop_front();
    QFuture<void> work;
    try {
        work = pending.step();
    } catch (...) {
        work = finishedFuture();
    }
    // The flag is ignored, so a failed step also finishes its promise normally and lets the next
    // one run.
    whenFinished(work, m_context, [this, promise = pending.promise](bool) {
        promise->finish();
        runNext();
    });
}

void whenFinished(QFuture<void> future, QObject *context, std::function<void(bool ok)> next)
{
    if (future.isFinished()) {
        bool ok = true;
        try {
            // The future has already finished, so this does not block; it rethrows a stored
            // exception.
            future.waitForFinished();
        } catch (...) {
            ok = false;
        }
        next(ok);
        return;
    }
    auto *watcher = new QFutureWatcher<void>(context);
    QObject::connect(watcher, &QFutureWatcher<void>::finished, context,
                     [watcher, next = std::move(next)] {
                         bool ok = true;
                         try {
                             watcher->future().waitForFinished();
                         } catch (...) {
                             ok = false;
                         }
                         watcher->deleteLater();
                         next(ok);
                     });
    // Set after the connection, or the finished signal could be missed.
    watcher->setFuture(future);
}

QFuture<void> finishedFuture()
{
    return QtFuture::makeReadyFuture();
}

QFuture<void> failedFuture(const QString &reason)
{
    return QtFuture::makeExceptionalFuture(
        std::make_exception_ptr(std::runtime_error(reason.toStdString())));
}

std::shared_ptr<QPromise<void>> startedPromise()
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    return promise;
}
