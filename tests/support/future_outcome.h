#pragma once

// What a QFuture came to, for tests: wait until it has finished, then read its failure.

#include "support/wait_until.h"

#include <QFuture>
#include <QString>

#include <chrono>

// Runs the event loop until `future` has finished; false when the time ran out first.
template <typename T>
bool settle(const QFuture<T> &future, std::chrono::milliseconds timeout = std::chrono::seconds(5))
{
    return waitUntil([&future] { return future.isFinished(); }, timeout);
}

// The message of the `Failure` that a finished future failed with; the empty text when it
// succeeded, and "<still running>" when it has not finished.
template <typename Failure>
QString failureOf(QFuture<void> future)
{
    if (!future.isFinished())
        return QStringLiteral("<still running>");
    try {
        future.waitForFinished();
    } catch (const Failure &failure) {
        return failure.message();
    }
    return {};
}

// Whether a finished future failed, with any exception.
inline bool failed(QFuture<void> future)
{
    try {
        future.waitForFinished();
    } catch (...) {
        return true;
    }
    return false;
}
