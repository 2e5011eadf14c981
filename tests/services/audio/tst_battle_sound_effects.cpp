/*
 * Checks which sounds the battle effects controller asks its player for, in what order and after
 * what delay. The fake player appends one text per call to a list owned by the test object, and
 * the stepped timer source moves only when a test advances it, so no real time passes. Tests drive
 * the controller, take the list, which empties it, and compare it whole, so an extra call fails as
 * surely as a missing one.
 */
#include "services/audio/battle_sound_effects.h"
#include "support/stepped_timer_source.h"

#include <QTest>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

class FakeEffectsPlayer : public BattleSoundEffectsPlayer
{
public:
    explicit FakeEffectsPlayer(QStringList *calls) : m_calls(calls) {}

    QFuture<void> prepare(bool refresh) override
    {
        return record(refresh ? u"prepare refresh"_s : u"prepare"_s);
    }
    QFuture<void> playAsset(const QString &path) override { return record(path); }
    QFuture<void> setVolume(double volume) override
    {
        return record(u"volume "_s + QString::number(volume));
    }
    QFuture<void> stopAll() override { return record(u"stop all"_s); }
    QFuture<void> dispose() override { return record(u"dispose"_s); }

private:
    QFuture<void> record(const QString &call)
    {
        *m_calls << call;
        return finishedFuture();
    }

    // Borrowed from the test object, whose list outlives the player made in init().
    QStringList *m_calls;
};

const QString kAttack = u"sound/effect-attack.mp3"_s;
const QString kSpell = u"sound/effect-spell.mp3"_s;
const QString kFanfare = u"sound/effect-fanfare.mp3"_s;

}  // namespace

class TestBattleSoundEffects : public QObject
{
    Q_OBJECT

private:
    QStringList m_calls;
    std::unique_ptr<SteppedTimerSource> m_timers;
    std::unique_ptr<BattleSoundEffectsController> m_effects;

    // Hands over the calls and leaves an empty list, so the next comparison sees only what came
    // after.
    QStringList takeCalls() { return std::exchange(m_calls, {}); }

private Q_SLOTS:
    void init()
    {
        // One test object serves all functions and data rows; calls left by a failed row would
        // otherwise show up in the next.
        m_calls.clear();
        m_timers = std::make_unique<SteppedTimerSource>();
        m_effects = std::make_unique<BattleSoundEffectsController>(
            std::make_unique<FakeEffectsPlayer>(&m_calls), *m_timers);
    }

    void cleanup()
    {
        // The controller works on *m_timers, so it has to go before them.
        m_effects.reset();
        m_timers.reset();
    }

    void actions_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<QStringList>("atOnce");
        QTest::addColumn<QStringList>("after500ms");

        QTest::newRow("magic that hits")
            << u"magic"_s << qint64(12) << QStringList{kSpell} << QStringList{kAttack};
        QTest::newRow("magic without amount")
            << u"magic"_s << qint64(0) << QStringList{kSpell} << QStringList();
        QTest::newRow("basic attack")
            << u"basic_attack"_s << qint64(0) << QStringList{kAttack} << QStringList();
        QTest::newRow("skill") << u"skill"_s << qint64(0) << QStringList{kAttack} << QStringList();
        // For kinds without a rule of their own the amount decides: 0 is silent, 1 plays the
        // attack.
        QTest::newRow("other kind without amount")
            << u"item"_s << qint64(0) << QStringList() << QStringList();
        QTest::newRow("other kind with amount")
            << u"item"_s << qint64(1) << QStringList{kAttack} << QStringList();
    }

    void actions()
    {
        QFETCH(QString, kind);
        QFETCH(qint64, amount);
        m_effects->playAction(kind, amount);
        QTEST(takeCalls(), "atOnce");
        // 499 ms and then 1 more pin the delay to exactly 500 ms: an earlier attack fails here, a
        // later one fails below.
        m_timers->advance(std::chrono::milliseconds(499));
        QCOMPARE(takeCalls(), QStringList());
        m_timers->advance(std::chrono::milliseconds(1));
        QTEST(takeCalls(), "after500ms");
    }

    void namedEffects()
    {
        m_effects->playVictory();
        m_effects->playDamageTaken();
        QCOMPARE(takeCalls(), (QStringList{kFanfare, kAttack}));
        QCOMPARE(BattleSound::toString(BattleSoundEffect::fanfare), u"BattleSoundEffect.fanfare"_s);
    }

    void silentWhileInactiveAndAfterDispose()
    {
        // The spell plays at once and leaves an attack pending, which the switch to inactive must
        // silence.
        m_effects->playAction(u"magic"_s, 3);
        m_effects->setActive(false);
        m_effects->play(BattleSoundEffect::fanfare);
        m_timers->advance(std::chrono::milliseconds(500));  // the pending attack stays silent
        QCOMPARE(takeCalls(), (QStringList{kSpell, u"stop all"_s}));
        m_effects->setActive(true);
        m_effects->play(BattleSoundEffect::fanfare);
        // Becoming active prepares the player again, without a refresh; the fanfare dropped
        // meanwhile is not made up for.
        QCOMPARE(takeCalls(), (QStringList{u"prepare"_s, kFanfare}));

        m_effects->playAction(u"magic"_s, 3);
        m_effects->dispose();
        m_timers->advance(std::chrono::milliseconds(500));
        m_effects->play(BattleSoundEffect::attack);
        m_effects->prepare(true);
        m_effects->setVolume(0.1);
        m_effects->dispose();
        // After dispose() neither play, prepare, volume nor a second dispose() reaches the player.
        QCOMPARE(takeCalls(), (QStringList{kSpell, u"dispose"_s}));
        QCOMPARE(m_timers->pendingCount(), 0);
    }

    void volume()
    {
        m_effects->setVolume(std::numeric_limits<double>::quiet_NaN());  // 0.5 already
        // 1.7 is limited to 1.0 and passed on; the 1.0 that follows changes nothing, so a single
        // "volume 1" is recorded.
        m_effects->setVolume(1.7);
        m_effects->setVolume(1.0);
        QCOMPARE(m_effects->volume(), 1.0);
        QCOMPARE(takeCalls(), QStringList{u"volume 1"_s});
    }
};

QTEST_GUILESS_MAIN(TestBattleSoundEffects)
#include "tst_battle_sound_effects.moc"
