// The pool of one short sound, on fake voices and a stepped clock: readiness, reuse and
// release of ended voices, and voices that stall short of their end without reporting it.

#include "platform/voice_pool.h"
#include "support/fake_platform.h"
#include "support/stepped_timer_source.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;
using platform::VoicePool;

namespace {

// The length of the fake sound.
constexpr qint64 kSoundMs = 800;

}  // namespace

class TestVoicePool : public QObject
{
    Q_OBJECT

private:
    SteppedTimerSource m_clock;
    std::unique_ptr<VoicePool> m_pool;
    // Every voice the pool made, in order.
    QList<QPointer<FakePoolVoice>> m_made;
    qint64 m_duration = kSoundMs;

    FakePoolVoice *voice(int index) const { return m_made.value(index).data(); }
    int liveVoices() const
    {
        return int(std::count_if(m_made.begin(), m_made.end(),
                                 [](const QPointer<FakePoolVoice> &v) { return !v.isNull(); }));
    }

private Q_SLOTS:
    void init()
    {
        m_made.clear();
        m_duration = kSoundMs;
        m_pool = std::make_unique<VoicePool>(
            [this](QObject *parent) {
                auto *made = new FakePoolVoice(parent);
                made->duration = m_duration;
                m_made << made;
                return made;
            },
            m_clock);
        m_pool->prepare();
    }

    void readyOnceTheFirstVoiceHasLoaded()
    {
        QSignalSpy ready(m_pool.get(), &platform::AudioPool::ready);
        QCOMPARE(m_made.size(), 1);  // prepared ahead
        QVERIFY(!m_pool->isReady());
        voice(0)->emitLoaded();
        QVERIFY(m_pool->isReady());
        QCOMPARE(ready.count(), 1);
        // A later voice's load announces nothing more.
        m_pool->start(0.5);
        m_pool->start(0.5);
        voice(1)->emitLoaded();
        QCOMPARE(ready.count(), 1);
    }

    void aFailedVoiceFailsThePool()
    {
        QSignalSpy failed(m_pool.get(), &platform::AudioPool::failed);
        voice(0)->emitFailed();
        QCOMPARE(failed.count(), 1);
        QVERIFY(!m_pool->isReady());
        m_pool->start(0.5);
        QCOMPARE(m_made.size(), 1);
        QVERIFY(!voice(0)->playing);
    }

    void endedVoicesAreKeptUpToThreeAndReleasedBeyond()
    {
        voice(0)->emitLoaded();
        for (int i = 0; i < 5; ++i)
            m_pool->start(0.25);
        QCOMPARE(m_made.size(), 5);  // the prepared one and four new ones, overlapping
        QCOMPARE(m_pool->playingVoices(), 5);
        QCOMPARE(voice(4)->volumes, QList<double>{0.25});
        for (int i = 0; i < 5; ++i)
            voice(i)->emitEnded();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(m_pool->idleVoices(), VoicePool::kMaxIdleVoices);
        QCOMPARE(liveVoices(), int(VoicePool::kMaxIdleVoices));
        // Kept voices play again; no new one is made.
        m_pool->start(0.5);
        QCOMPARE(m_made.size(), 5);
        QCOMPARE(m_pool->playingVoices(), 1);
    }

    // A voice that stops short of its end and never reports it goes back to the pool after a
    // whole length of its sound without moving; the next start replays it.
    void aStalledVoiceIsStoppedAndReturned_data()
    {
        QTest::addColumn<QList<qint64>>("positions");  // at each look, one sound length apart
        QTest::addColumn<int>("looksUntilReturned");
        QTest::newRow("never started") << QList<qint64>{0} << 1;
        QTest::newRow("stopped short of the end") << QList<qint64>{700, 700} << 2;
        QTest::newRow("slow, then stalled") << QList<qint64>{300, 600, 790, 790} << 4;
    }

    void aStalledVoiceIsStoppedAndReturned()
    {
        QFETCH(QList<qint64>, positions);
        QFETCH(int, looksUntilReturned);
        voice(0)->emitLoaded();
        m_pool->start(0.5);
        FakePoolVoice *stalled = voice(0);
        QVERIFY(stalled->playing);
        for (int look = 1; look <= looksUntilReturned; ++look) {
            // Just before the look nothing happens.
            m_clock.advance(std::chrono::milliseconds(kSoundMs - 1));
            QCOMPARE(m_pool->playingVoices(), 1);
            stalled->position = positions.at(look - 1);
            m_clock.advance(1ms);
            QCOMPARE(m_pool->playingVoices(), look < looksUntilReturned ? 1 : 0);
        }
        QVERIFY(!stalled->playing);
        QCOMPARE(m_pool->idleVoices(), 1);
        QCOMPARE(m_clock.pendingCount(), 0);
        m_pool->start(0.5);
        QVERIFY(stalled->playing);
        QCOMPARE(m_made.size(), 1);
    }

    // Over a long play where every replay stalls, the pool keeps one voice instead of holding
    // every stalled one and making a new one for each start.
    void stallsDoNotHoldVoicesOverALongPlay()
    {
        voice(0)->emitLoaded();
        for (int i = 0; i < 100; ++i) {
            m_pool->start(0.5);
            m_clock.advance(std::chrono::milliseconds(3 * kSoundMs));
        }
        QCOMPARE(m_made.size(), 1);
        QCOMPARE(m_pool->playingVoices(), 0);
        QCOMPARE(m_pool->idleVoices(), 1);
    }

    void aVoiceThatEndsIsNoLongerWatched()
    {
        voice(0)->emitLoaded();
        m_pool->start(0.5);
        voice(0)->position = 400;
        voice(0)->emitEnded();
        QCOMPARE(m_clock.pendingCount(), 0);
        QCOMPARE(voice(0)->stops, 1);
    }

    void aSoundOfUnknownLengthIsLookedAtAfterFiveSeconds()
    {
        voice(0)->duration = 0;
        voice(0)->emitLoaded();
        m_pool->start(0.5);
        m_clock.advance(VoicePool::kUnknownSoundLength - 1ms);
        QCOMPARE(m_pool->playingVoices(), 1);
        m_clock.advance(1ms);
        QCOMPARE(m_pool->playingVoices(), 0);
    }

    void cleanup()
    {
        m_pool.reset();
        QCOMPARE(m_clock.pendingCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TestVoicePool)
#include "tst_voice_pool.moc"
