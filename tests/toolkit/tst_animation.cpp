/*
 * Checks the toolkit's animator, one-shot timers, post-frame callbacks and lifetime guards. Most
 * cases step a ManualTicker, so long durations pass at once and the value at each step is known
 * beforehand; the system ticker case runs on the real event loop, and the guard case needs no
 * ticker. Tickers are local to their case, so no clock or timer carries over to the next.
 */
#include "support/manual_ticker.h"
#include "toolkit/animator.h"
#include "toolkit/lifetime.h"

#include <QTest>

using toolkit::Animator;
using Status = toolkit::Animator::Status;

class TestAnimation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void forwardRunsOverTheDurationAndReportsEveryStatus()
    {
        ManualTicker ticker;
        Animator animator(ticker, 400);
        QList<Status> statuses;
        connect(&animator, &Animator::statusChanged, this,
                [&statuses](Status s) { statuses << s; });

        animator.forward();
        QVERIFY(animator.isAnimating());
        ticker.advance(100);
        // 100 of 400 ms is 0.25. advance() cuts its last step short, so a frame falls at exactly
        // 100 although 100 is no multiple of 16.
        QCOMPARE(animator.value(), 0.25);
        ticker.advance(300);
        QCOMPARE(animator.value(), 1.0);
        QVERIFY(!animator.isAnimating());
        QVERIFY(!ticker.framesHeld());  // a finished animation stops asking for frames

        animator.reverse();
        ticker.advance(200);
        QCOMPARE(animator.value(), 0.5);
        ticker.advance(200);
        // A full trip there and back reports four changes, a start and an end each way; the many
        // frames between add none.
        QCOMPARE(statuses, (QList<Status>{Status::Forward, Status::Completed, Status::Reverse,
                                          Status::Dismissed}));
    }

    void reverseFromTheMiddleTakesTheRemainingShare()
    {
        ManualTicker ticker;
        Animator animator(ticker, 400);
        animator.forward();
        ticker.advance(100);  // 0.25
        // From 0.25 the way back takes a quarter of 400 ms, so the animation still runs after 99
        // ms and ends with the next one.
        animator.reverse();
        QCOMPARE(animator.status(), Status::Reverse);
        ticker.advance(99);
        QVERIFY(animator.isAnimating());
        ticker.advance(1);
        QCOMPARE(animator.value(), 0.0);
        QCOMPARE(animator.status(), Status::Dismissed);
    }

    void stopAndZeroDuration()
    {
        ManualTicker ticker;
        Animator animator(ticker, 200);
        // Starts at 0.5, and 50 of 200 ms add 0.25, which gives 0.75. The 500 ms after stop()
        // change neither the value nor the status.
        animator.forward(0.5);
        ticker.advance(50);
        animator.stop();
        ticker.advance(500);
        QCOMPARE(animator.value(), 0.75);
        QCOMPARE(animator.status(), Status::Forward);
        QVERIFY(!ticker.framesHeld());

        // With no duration, forward() completes inside the call: the ticker is not advanced again
        // before the checks.
        Animator instant(ticker, 0);
        instant.forward();
        QCOMPARE(instant.value(), 1.0);
        QCOMPARE(instant.status(), Status::Completed);
        QVERIFY(!instant.isAnimating());
    }

    void oneShotTimersFireInOrderAndCancel()
    {
        ManualTicker ticker;
        QObject context;
        QStringList fired;
        toolkit::OneShotTimer a(ticker), b(ticker), c(ticker);
        a.start(300, &context, [&] { fired << QStringLiteral("a"); });
        b.start(100, &context, [&] { fired << QStringLiteral("b"); });
        c.start(200, &context, [&] { fired << QStringLiteral("c"); });
        // The restart drops the callback due at 200, so only "c2" appears, at 250. At 299 timer a
        // is one step short of firing.
        c.start(250, &context, [&] { fired << QStringLiteral("c2"); });  // restarts
        ticker.advance(299);
        QCOMPARE(fired, (QStringList{QStringLiteral("b"), QStringLiteral("c2")}));
        // The next 10 ms pass a's due time of 300, so a timer that was still pending would add a
        // third entry.
        a.cancel();
        ticker.advance(10);
        QCOMPARE(fired.size(), 2);
        QVERIFY(!a.isActive() && !b.isActive());
    }

    void callbacksOfAGoneContextDoNotRun()
    {
        ManualTicker ticker;
        auto *context = new QObject;
        int runs = 0;
        ticker.startTimer(10, context, [&runs] { ++runs; });
        ticker.addPostFrameCallback(context, [&runs] { ++runs; });
        // Both callbacks are still pending here. advance(20) passes the 10 ms timer and flushes
        // frames, so either would run if its context were not checked.
        delete context;
        ticker.advance(20);
        QCOMPARE(runs, 0);

        QObject alive;
        ticker.addPostFrameCallback(&alive, [&runs] { ++runs; });
        QCOMPARE(runs, 0);  // not before the frame
        ticker.flushFrame();
        ticker.flushFrame();
        QCOMPARE(runs, 1);  // once
    }

    void systemPostFrameCallbackRunsAfterPendingWork()
    {
        toolkit::SystemTicker ticker;
        QObject context;
        QStringList order;
        // Posted before the post-frame callback is added, so the order shows that the callback
        // lets work already waiting go first.
        QMetaObject::invokeMethod(
            &context, [&order] { order << QStringLiteral("queued"); }, Qt::QueuedConnection);
        ticker.addPostFrameCallback(&context, [&order] { order << QStringLiteral("after"); });
        QTRY_COMPARE(order, (QStringList{QStringLiteral("queued"), QStringLiteral("after")}));
    }

    void lifetimeGuards()
    {
        auto *owner = new QObject;
        int calls = 0;
        auto callback = toolkit::guarded(owner, [&calls](int n) { calls += n; });
        callback(2);
        delete owner;
        // The owner is gone, so the call is dropped and the sum stays 2 instead of 7.
        callback(5);
        QCOMPARE(calls, 2);

        // Declared outside the block so that it outlives its guard and can be asked afterwards.
        toolkit::LifetimeGuard::Token token;
        {
            toolkit::LifetimeGuard guard;
            token = guard.token();
            QVERIFY(token.isAlive());
        }
        QVERIFY(!token.isAlive());
    }
};

QTEST_GUILESS_MAIN(TestAnimation)
#include "tst_animation.moc"
