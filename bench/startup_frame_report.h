#pragma once

// The first frame of a program started by bench_startup: once a watched widget has painted,
// the program prints the time on the monotonic clock (the one that the starting program read
// before it started this one) and ends at once, without its teardown.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>

class FirstFrameReport : public QObject
{
public:
    // `watched` tells whether a paint of this object is the frame to report.
    explicit FirstFrameReport(std::function<bool(QObject *)> watched)
        : m_watched(std::move(watched))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

    // Nanoseconds on the monotonic clock, which every process of the machine shares.
    static qint64 now()
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (!m_seen && event->type() == QEvent::Paint && m_watched(object)) {
            m_seen = true;
            // Once the paint has been handled and the frame flushed to the window.
            QTimer::singleShot(0, [] {
                std::printf("frame %lld\n", static_cast<long long>(now()));
                std::fflush(stdout);
                std::_Exit(0);
            });
        }
        return false;
    }

private:
    std::function<bool(QObject *)> m_watched;
    bool m_seen = false;
};
