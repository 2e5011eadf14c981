/*
 * Advances timers and frames in turn: advance(40) with 16 ms frames flushes at 16, 32 and 40, and
 * advance(0) still flushes one frame.
 */
#include "support/manual_ticker.h"

void ManualTicker::advance(qint64 ms, qint64 frameMs)
{
    Q_ASSERT(frameMs > 0);
    const qint64 end = now() + ms;
    do {
        const qint64 frameTime = qMin(now() + frameMs, end);
        m_timers.advance(std::chrono::milliseconds(frameTime - now()));
        flushFrame();
    } while (now() < end);
}

void ManualTicker::flushFrame()
{
    if (framesHeld()) {
        Q_EMIT frame(now());
    }
    runPostFrameCallbacks();
}
