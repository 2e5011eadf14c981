#pragma once

// Runs a step once a QFuture has finished, on the UI thread, and never once its context is
// gone. (QFuture::then with a context asserts in Qt 6.4 when the context is destroyed before
// the future finishes, so the client continues through a watcher owned by the context.)
// The step runs from the event loop, also for a future that has already finished.

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>

#include <utility>

namespace app {

template <typename T, typename Next>
void afterFuture(const QFuture<T> &future, QObject *context, Next next)
{
    auto *watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context,
                     [watcher, next = std::move(next)]() mutable {
                         QFuture<T> finished = watcher->future();
                         watcher->deleteLater();
                         next(finished);
                     });
    watcher->setFuture(future);
}

}  // namespace app
