// The battle presentation of the game screen on a stepped ticker and a fed client: the
// presentation status, the hit life cycle, the one-shot effects per action, the flash colour
// rules, the sounds, the death flash and the battle clock.

#include "features/game/presentation/haptics.h"
#include "features/home/presentation/home_page.h"
#include "features/home/presentation/home_page_state.h"
#include "features/home/presentation/scene_widgets.h"
#include "services/assets/asset_mappings.h"
#include "services/assets/built_in_assets.h"
#include "services/audio/battle_sound_effects.h"
#include "support/fake_platform.h"
#include "support/game_client_probe.h"
#include "support/game_events.h"
#include "support/game_screen_fixture.h"
#include "support/game_session_harness.h"
#include "support/manual_ticker.h"
#include "support/stepped_timer_source.h"
#include "toolkit/navigator.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace home;
using namespace Qt::StringLiterals;

namespace {

// The ids and paths are compared as plain strings with what the client and the sound controller
// report, so they must match the fed events exactly.
const QString kWolf = u"sl-wolf"_s;
const QString kAttackSound = u"sound/effect-attack.mp3"_s;
const QString kSpellSound = u"sound/effect-spell.mp3"_s;
const QString kFanfare = u"sound/effect-fanfare.mp3"_s;
// Equals the player_id of the character fed in enterBattle, which is how an action is recognised
// as the player's own.
const QString kPlayer = u"p-1"_s;  // the player's character

// Stands in for real audio. It notes each asset path in the order of the calls and reports every
// request as finished at once, so the controller has nothing to wait for except its own timers.
class RecordingEffectsPlayer final : public BattleSoundEffectsPlayer
{
public:
    // The list belongs to the caller and must outlive the player, which writes through this
    // pointer.
    explicit RecordingEffectsPlayer(QStringList *played) : m_played(played) {}

    QFuture<void> prepare(bool) override { return finishedFuture(); }
    QFuture<void> playAsset(const QString &path) override
    {
        *m_played << path;
        return finishedFuture();
    }
    QFuture<void> setVolume(double) override { return finishedFuture(); }
    QFuture<void> stopAll() override { return finishedFuture(); }
    QFuture<void> dispose() override { return finishedFuture(); }

private:
    QStringList *m_played;
};

// One battle action; `second` tells actions apart in their keys.
struct Act
{
    // The defaults describe the player's basic attack on the monster with no damage, so a test
    // names just what differs. The tests use designated initialisers, which must follow the order
    // of declaration: moving a field here can stop them from compiling.
    QString actorType = u"character"_s;
    QString actorId = kPlayer;
    QString actionId = u"basic_attack"_s;
    QString targetType = u"monster"_s;
    QString targetId = u"m-1"_s;
    qint64 damage = 0;
    QString element = u"none"_s;
    // Becomes the seconds of occurred_at, so it must stay between 0 and 59. Two otherwise equal
    // actions need different values to count as two.
    int second = 0;
    // The two lists are read in parallel: damages[i] belongs to targetIds[i]. A shorter damage
    // list leaves the later targets without an amount.
    QStringList targetIds = {};
    QList<qint64> damages = {};
    QString battleId = u"b-1"_s;

    Json json() const
    {
        // Starts as an array so that an empty list is sent as an empty array and not as null.
        Json ids = Json::array();
        for (const QString &id : targetIds) {
            ids.push_back(id.toStdString());
        }
        Json amounts = Json::array();
        for (qint64 amount : damages) {
            amounts.push_back(amount);
        }
        return {{"battle_id", battleId.toStdString()},
                {"actor_type", actorType.toStdString()},
                {"actor_id", actorId.toStdString()},
                {"actor_name", "ミナ"},
                {"action_id", actionId.toStdString()},
                {"target_type", targetType.toStdString()},
                {"target_id", targetId.toStdString()},
                {"target_ids", ids},
                {"damages", amounts},
                {"element", element.toStdString()},
                {"damage", damage},
                {"occurred_at", QDateTime(QDate(2026, 1, 1), QTime(0, 0, second), Qt::UTC)
                                    .toString(Qt::ISODate)
                                    .toStdString()}};
    }
};

// A test with several hits has to pass a new second for each, or a later one is taken for a repeat
// of the first.
Act hit(qint64 damage, int second = 1, const QString &actionId = u"basic_attack"_s)
{
    return Act{.actionId = actionId, .damage = damage, .second = second};
}

// The default element stays "none", so a flash it causes is white unless the test sets another.
Act monsterHitsPlayer(qint64 damage, int second)
{
    return Act{.actorType = u"monster"_s,
               .actorId = u"m-1"_s,
               .actionId = u"bite"_s,
               .targetType = u"character"_s,
               .targetId = kPlayer,
               .damage = damage,
               .second = second};
}

// The maximum stays 60 whatever CP is passed. The log goes out in the order given, and the battle
// id is what tells a new battle from an update of the running one.
Json battleJson(const QString &status = u"active"_s, qint64 enemyCp = 60,
                const QList<Act> &log = {}, const QString &battleId = u"b-1"_s)
{
    Json actions = Json::array();
    for (const Act &act : log) {
        actions.push_back(act.json());
    }
    return {{"battle_id", battleId.toStdString()},
            {"sub_location_id", "sl-wolf"},
            {"target_id", "t-wolf"},
            {"enemy_name", "灰色オオカミ"},
            {"enemy_cp", enemyCp},
            {"enemy_max_cp", 60},
            {"status", status.toStdString()},
            {"action_log", actions}};
}

// What the screen plays and pulses, made before the screen and gone after it.
struct Effects
{
    // Declared before the controller that uses it, as is the sound list: members are built in this
    // order and destroyed in reverse, so both are ready when the controller takes them and outlive
    // it.
    SteppedTimerSource soundTimers;
    QStringList sounds;
    BattleSoundEffectsController soundEffects{std::make_unique<RecordingEffectsPlayer>(&sounds),
                                              soundTimers};
    FakeHaptics haptics;
};

// The order of the bases matters. Effects comes first, so it is built before the screen's fixture
// and destroyed after it.
struct Fixture : Effects, GameScreenFixture
{
    // What the battle music step reported, newest last.
    QList<std::optional<QString>> presented;

    Fixture()
    {
        // The haptics service is a global, so it is set for the life of the fixture and reset in
        // the destructor. The sound controller goes into the screen's context before a page is
        // opened with it.
        setHapticsService(&haptics);
        screen.soundEffects = &soundEffects;
    }
    ~Fixture()
    {
        // The page goes first, while everything it can still reach is alive: the haptics service,
        // and the list that its callback appends to through the captured fixture.
        delete page;
        setHapticsService(nullptr);
    }

    // Hides the base's open to add the callback that records the battle handed to the music step.
    // An empty optional in the list means that no battle is being presented.
    HomePage &open()
    {
        HomePageParams params;
        params.battlePresentationChanged = [this](const std::optional<QString> &battleId) {
            presented << battleId;
        };
        return GameScreenFixture::open(std::move(params));
    }

    // Harbor, the wolf's battle room and an active battle.
    void enterBattle(const QString &activity = u"battle"_s)
    {
        // Builds the state from the outside in: who the player is, the location, the room in it
        // and then the battle, which is fed under the room's scope. Passing another activity gives
        // a battle in a room that is not a battle room.
        feed(u"character.updated"_s, {{"id", "c-1"}, {"player_id", "p-1"}, {"name", "ミナ"}});
        feed(u"location.state"_s, {{"location", GameSessionHarness::locationJson(u"harbor"_s)}});
        feed(u"sublocation.state"_s,
             {{"sub_location", GameSessionHarness::subLocationJson(kWolf, activity)}},
             subLocationScope(kWolf, u"harbor"_s));
        battle();
    }
    void battle(const QString &status = u"active"_s, qint64 enemyCp = 60,
                const QList<Act> &log = {}, const QString &battleId = u"b-1"_s)
    {
        // Sends the whole battle again, with its log. Called with the running battle's id it is an
        // update, with another id it replaces the battle.
        feed(u"battle.state"_s, battleJson(status, enemyCp, log, battleId),
             subLocationScope(kWolf));
    }
    void act(const Act &action)
    {
        // Sends a single action on its own, without changing the CP. A test that wants the
        // server's new CP has to follow it with battle().
        feed(u"battle.action"_s, action.json(), subLocationScope(kWolf));
    }
    void complete(const QString &status, qint64 enemyCp, const QList<Act> &log)
    {
        // The completed event carries the battle nested under "battle", where battle.state has it
        // at the top level.
        feed(u"battle.completed"_s, {{"battle", battleJson(status, enemyCp, log)}},
             subLocationScope(kWolf));
    }

    QString status()
    {
        // Gives the status as presented, which may lag behind the client's. Without a battle it is
        // "-", which no expected status equals.
        return client().battle() ? state().battlePresentationStatus(*client().battle()) : u"-"_s;
    }
    bool monsterShaking() { return state().battleMonsterShakeAnimator()->isAnimating(); }
    bool effectShown() { return state().battleActionVisual().has_value(); }
};

}  // namespace

// Needed to pass these types through addColumn and QFETCH, which carry them as registered
// metatypes.
Q_DECLARE_METATYPE(Act)
Q_DECLARE_METATYPE(std::optional<Act>)
Q_DECLARE_METATYPE(std::optional<QColor>)

class tst_BattlePresentation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Reads the built-in assets from the source tree, so the tests need no installed copy. It
        // runs once, before the first test opens a page.
        BuiltInAssets::setBaseDirectory(QStringLiteral(VERADUNE_SOURCE_ASSETS_BASE));
    }

    // The status shown stays "active" while anything of the battle is still being presented,
    // and is the server's once it has caught up.
    void presentationStatus_data()
    {
        // Each row has two expectations: the status 50 ms after the events, and the status once
        // another 1000 ms have passed.
        QTest::addColumn<QString>("status");
        QTest::addColumn<qint64>("enemyCp");
        QTest::addColumn<std::optional<Act>>("action");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("settled");
        const std::optional<Act> none;
        QTest::newRow("active") << u"active"_s << 60LL << none << u"active"_s << u"active"_s;
        QTest::newRow("victory") << u"victory"_s << 0LL << none << u"victory"_s << u"victory"_s;
        // CP above 0 contradicts a victory, so it is not shown as one, however long the test
        // waits.
        QTest::newRow("victory with enemy CP left")
            << u"victory"_s << 5LL << none << u"active"_s << u"active"_s;
        // A defeat is taken at once and does not look at the enemy's CP, which is still full here.
        QTest::newRow("defeated") << u"defeated"_s << 60LL << none << u"defeated"_s
                                  << u"defeated"_s;
        QTest::newRow("victory while a spell's hit is pending")
            << u"victory"_s << 0LL << std::optional(hit(60, 1, u"magic"_s)) << u"active"_s
            << u"victory"_s;
        // This spell targets a character, so no enemy hit is pending; the running effect alone
        // holds the status back.
        QTest::newRow("victory while a healing spell is drawn")
            << u"victory"_s << 0LL
            << std::optional(Act{.actionId = u"magic"_s,
                                 .targetType = u"character"_s,
                                 .targetId = kPlayer,
                                 .second = 1})
            << u"active"_s << u"victory"_s;
        QTest::newRow("victory while the player's damage is held back")
            << u"victory"_s << 0LL << std::optional(monsterHitsPlayer(4, 1)) << u"active"_s
            << u"victory"_s;
        QTest::newRow("left after a hit")
            << u"left"_s << 60LL << std::optional(hit(7)) << u"active"_s << u"left"_s;
    }

    void presentationStatus()
    {
        QFETCH(QString, status);
        QFETCH(qint64, enemyCp);
        QFETCH(std::optional<Act>, action);
        QFETCH(QString, shown);
        QFETCH(QString, settled);
        Fixture f;
        f.enterBattle();
        f.open();
        if (action) {
            f.act(*action);
        }
        // The action comes before the final status, so the page is already presenting something
        // when the battle ends.
        f.battle(status, enemyCp);
        // Still inside the shortest effect of 60 ms.
        f.ticker.advance(50);
        QCOMPARE(f.status(), shown);
        // At 1050 ms even a spell is done: it lands at 500 ms and the shake takes 180 ms more.
        f.ticker.advance(1000);
        QCOMPARE(f.status(), settled);
    }

    // A hit is remembered with the enemy's CP of that moment and lands at the end of its
    // effect, a spell's 500 ms after the action although its effect ends at 240 ms; the
    // monster then shakes for 180 ms and the hit is done.
    void aHitLandsAfterItsEffect_data()
    {
        QTest::addColumn<QString>("actionId");
        QTest::addColumn<qint64>("effectMs");
        QTest::addColumn<qint64>("landsAtMs");
        QTest::newRow("basic attack") << u"basic_attack"_s << 60LL << 60LL;
        QTest::newRow("skill") << u"skill"_s << 60LL << 60LL;
        QTest::newRow("magic") << u"magic"_s << 240LL << 500LL;
    }

    void aHitLandsAfterItsEffect()
    {
        QFETCH(QString, actionId);
        QFETCH(qint64, effectMs);
        QFETCH(qint64, landsAtMs);
        Fixture f;
        f.enterBattle();
        f.open();
        // Kept to show later that landing raises the revision.
        const quint64 revision = f.state().presentationRevision();
        f.act(hit(9, 1, actionId));
        QCOMPARE(f.state().battleActionEffectController()->duration(), effectMs);
        QVERIFY(f.effectShown());
        QCOMPARE(f.state().pendingEnemyHitBattleId(), u"b-1"_s);
        // The pending hit carries the number of the newest hit, which is how a later one can take
        // its place.
        QCOMPARE(f.state().pendingEnemyHitSequence(), f.state().battleHitSequence());
        // Nothing has been subtracted: this is the CP from before the hit, and the damage of 9
        // reaches the display with the server's next state.
        QCOMPARE(f.state().heldEnemyCp(), 60);
        // The server's new CP arrives; the held one is shown until the hit lands.
        f.battle(u"active"_s, 51);
        QCOMPARE(f.state().heldEnemyCp(), 60);

        // Steps 20 ms past the end of the effect. An attack has landed by then at 80 ms, while a
        // spell is at 260 ms and still waits.
        f.ticker.advance(effectMs + 20);
        QVERIFY(!f.effectShown());
        if (landsAtMs > effectMs) {
            QCOMPARE(f.state().heldEnemyCp(), 60);
            QVERIFY(!f.monsterShaking());
            // For a spell this is 500 - 240 - 40 = 220 ms, which brings the time to 480 ms, just
            // short of landing. The 20 ms after it reach exactly 500 ms.
            f.ticker.advance(landsAtMs - effectMs - 40);
            QCOMPARE(f.state().heldEnemyCp(), 60);
            f.ticker.advance(20);
        }
        // Landed: the live CP shows and the monster shakes; the hit is still being shown.
        QCOMPARE(f.state().heldEnemyCp(), std::nullopt);
        QVERIFY(f.monsterShaking());
        QVERIFY(f.state().pendingEnemyHitSequence().has_value());
        QVERIFY(f.state().presentationRevision() > revision);
        f.ticker.advance(40);
        QVERIFY(!f.state().monsterShakeOffset().isNull());
        // Together with the 40 ms before, this is 200 ms after the landing and so past the shake's
        // 180 ms.
        f.ticker.advance(160);
        QVERIFY(!f.monsterShaking());
        QCOMPARE(f.state().monsterShakeOffset(), QPointF());
        QCOMPARE(f.state().pendingEnemyHitSequence(), std::nullopt);
        // The log line was held back so that the text would not give away the hit early; it is
        // released with the end of the shake.
        QVERIFY(f.state().heldBattleLogKeys().isEmpty());
    }

    void aNewerHitReplacesAnOlderOne()
    {
        Fixture f;
        f.enterBattle();
        f.open();
        f.act(hit(9, 1, u"magic"_s));
        // Copied now, because the next hit overwrites the pending number.
        const qint64 spell = *f.state().pendingEnemyHitSequence();
        f.ticker.advance(100);
        f.act(hit(4, 2));
        // There is one pending slot, and the newer hit takes it over.
        QCOMPARE(f.state().pendingEnemyHitSequence(), spell + 1);
        // Both lines are held, though only one hit is pending: replacing the spell does not
        // release its line.
        QCOMPARE(f.state().heldBattleLogKeys().size(), 2);
        // The attack lands and its shake ends before the spell's delay runs out.
        f.ticker.advance(300);
        QVERIFY(!f.monsterShaking());
        QCOMPARE(f.state().pendingEnemyHitSequence(), std::nullopt);
        QVERIFY(f.state().heldBattleLogKeys().isEmpty());
        // The replaced spell never lands.
        f.ticker.advance(200);
        // At 600 ms the spell's landing time has passed, and its delay found nothing left to land.
        QVERIFY(!f.monsterShaking());
        QCOMPARE(f.state().heldEnemyCp(), std::nullopt);
    }

    void aBattleChangeClearsThePendingHitAndTheHeldLines()
    {
        Fixture f;
        f.enterBattle();
        f.open();
        f.act(hit(9, 1, u"magic"_s));
        QVERIFY(f.state().pendingEnemyHitSequence());
        QCOMPARE(f.state().heldBattleLogKeys().size(), 1);
        // The new id drops everything held for the old battle at once, without waiting for the
        // effect. The CP of 80 belongs to another monster, so a held 60 must not cover it.
        f.battle(u"active"_s, 80, {}, u"b-2"_s);
        QCOMPARE(f.state().pendingEnemyHitSequence(), std::nullopt);
        QCOMPARE(f.state().heldEnemyCp(), std::nullopt);
        QVERIFY(f.state().heldBattleLogKeys().isEmpty());
        // Runs past the 500 ms at which the old spell would have landed, so a delay left over from
        // the first battle would make the new monster shake.
        f.ticker.advance(600);
        QVERIFY(!f.monsterShaking());
    }

    void aMonsterActionCutsOnlyAnEffectWithoutAPendingHit()
    {
        Fixture f;
        f.enterBattle();
        f.open();
        // During the player's hit: the effect runs on and the hit lands at its end.
        f.act(hit(9, 1));
        // A third of the way into the 60 ms effect.
        f.ticker.advance(20);
        f.act(monsterHitsPlayer(3, 2));
        QVERIFY(f.effectShown());
        QVERIFY(f.state().battleActionEffectController()->isAnimating());
        // At 80 ms the effect has ended by itself and the hit has landed, so the monster's action
        // in between did not delay or drop it.
        f.ticker.advance(60);
        QVERIFY(!f.effectShown());
        QVERIFY(f.monsterShaking());
        // Lets the shake and the held lines run out, so that the second half starts with nothing
        // pending.
        f.ticker.advance(300);

        // A healing spell hits nothing: the monster's action takes its effect away at once.
        f.act(Act{.actionId = u"magic"_s,
                  .targetType = u"character"_s,
                  .targetId = kPlayer,
                  .second = 3});
        QVERIFY(f.effectShown());
        f.ticker.advance(50);
        f.act(monsterHitsPlayer(3, 4));
        QVERIFY(!f.effectShown());
        QVERIFY(!f.state().battleActionEffectController()->isAnimating());
        // Stopped, not completed.
        f.ticker.advance(300);
        // The time is now 350 ms after the spell, beyond its 240 ms. A completed animator would no
        // longer report Forward, so the completion step did not run either.
        QCOMPARE(f.state().battleActionEffectController()->status(),
                 toolkit::Animator::Status::Forward);
        QCOMPARE(f.state().pendingEnemyHitSequence(), std::nullopt);
    }

    // Nothing the client held before the screen opened is presented; a new action is.
    void aPageOpenedMidBattlePresentsNothingOld()
    {
        Fixture f;
        // Everything up to open() reaches the client while no page is listening: the battle, a
        // spell, a bite and a victory with a log.
        f.enterBattle();
        f.act(hit(9, 1, u"magic"_s));
        f.act(monsterHitsPlayer(5, 2));
        f.complete(u"victory"_s, 0, {hit(60, 3)});
        f.open();
        // Makes the client report a change, so the page looks at the old action once more and has
        // to recognise it as already there.
        f.client().showError(u"通知"_s);  // any notification
        f.ticker.advance(1000);
        QVERIFY(f.sounds.isEmpty());
        QCOMPARE(f.haptics.pulses, 0);
        // The counter starts with the page, not with the client, so the earlier hit has no number.
        QCOMPARE(f.state().battleHitSequence(), 0);
        QCOMPARE(f.state().battleFlashColor(), std::nullopt);
        QVERIFY(!f.state().battleScreenShakeAnimator()->isAnimating());
        // With nothing to present, the victory is shown without first passing through "active".
        QCOMPARE(f.status(), u"victory"_s);
        // The next battle is presented.
        f.battle(u"active"_s, 60, {}, u"b-2"_s);
        // The battle id must be given here, because the default names the battle that is over.
        f.act(Act{.damage = 4, .second = 4, .battleId = u"b-2"_s});
        QCOMPARE(f.sounds, QStringList{kAttackSound});
        QCOMPARE(f.haptics.pulses, 1);
        QCOMPARE(f.state().battleHitSequence(), 1);
    }

    void theSameActionTwiceIsPresentedOnce()
    {
        Fixture f;
        f.enterBattle();
        f.open();
        const Act attack = hit(7, 1);
        f.act(attack);
        f.ticker.advance(30);
        // Delivered again, and once more inside the battle's log.
        f.act(attack);
        f.battle(u"active"_s, 53, {attack});
        // The client counts both deliveries of the action but not the copy in the log. Dropping
        // the repeats is therefore the page's work, and the checks below show that it did.
        QCOMPARE(f.client().battleActionCounter(), 2);
        QCOMPARE(f.sounds, QStringList{kAttackSound});
        QCOMPARE(f.haptics.pulses, 1);
        QCOMPARE(f.state().battleHitSequence(), 1);
        // The key is the same for all three copies, so the line is held once.
        QCOMPARE(f.state().heldBattleLogKeys().size(), 1);
        // The flash runs on from the first delivery rather than starting over.
        f.ticker.advance(160);
        QCOMPARE(f.state().battleFlashColor(), std::nullopt);
        // A spell sounds its spell and then its attack.
        f.act(hit(5, 2, u"magic"_s));
        // The sounds run on their own timer source, which the page's ticker does not move. The
        // spell is heard with the action and the attack after this step.
        f.soundTimers.advance(std::chrono::milliseconds(500));
        QCOMPARE(f.sounds, (QStringList{kAttackSound, kSpellSound, kAttackSound}));
    }

    // A victory that arrives during the final hit keeps the battle "active" (windows, music,
    // clock) until the monster has shaken and the held lines are out; then the fanfare plays
    // once, and the scene does not fade.
    void victoryDuringTheFinalHit_data()
    {
        QTest::addColumn<bool>("hitComesWithTheVictory");
        QTest::newRow("the hit, then the victory") << false;
        QTest::newRow("the victory carries the hit") << true;
    }

    void victoryDuringTheFinalHit()
    {
        QFETCH(bool, hitComesWithTheVictory);
        Fixture f;
        f.enterBattle();
        f.open();
        QVERIFY(f.state().isBattleDurationTimerRunning());
        // One Act serves both deliveries, so the hit in the victory's log has the key of the one
        // sent before it and is not presented twice.
        const Act last = hit(60, 9);
        if (!hitComesWithTheVictory) {
            f.act(last);
        }
        f.complete(u"victory"_s, 0, {last});
        // The client already has the victory, yet the page, the music and the clock go on as if
        // the battle were running.
        QCOMPARE(f.status(), u"active"_s);
        QCOMPARE(f.presented.constLast(), u"b-1"_s);
        QVERIFY(f.state().isBattleDurationTimerRunning());
        QVERIFY(f.effectShown());
        QCOMPARE(f.state().heldBattleLogKeys().size(), 1);
        // The hit landed at 60 ms and the shake lasts until about 240 ms.
        f.ticker.advance(120);  // landed, shaking
        QCOMPARE(f.status(), u"active"_s);
        QVERIFY(!f.sounds.contains(kFanfare));
        // At 320 ms the shake is over, and the status, the fanfare, the music and the clock all
        // change together.
        f.ticker.advance(200);
        QCOMPARE(f.status(), u"victory"_s);
        QVERIFY(f.state().heldBattleLogKeys().isEmpty());
        QCOMPARE(f.sounds.count(kFanfare), 1);
        // An empty value tells the music step that the battle is no longer presented.
        QCOMPARE(f.presented.constLast(), std::nullopt);
        QVERIFY(!f.state().isBattleDurationTimerRunning());
        // The key joins location, room, battle id and presented status. It has moved on to the
        // victory although no fade was started, so a later notification does not start one either.
        QCOMPARE(f.state().lastSceneTransitionKey(), u"harbor|sl-wolf|b-1|victory"_s);
        QCOMPARE(f.state().sceneTransitionController()->value(), 0.0);
        // Later notifications of the same victory play nothing more.
        f.complete(u"victory"_s, 0, {last});
        // Time for a second fanfare to start, if the repeated victory had queued one.
        f.ticker.advance(500);
        QCOMPARE(f.sounds.count(kFanfare), 1);
        // Only the action delivered as an action sounds.
        QCOMPARE(f.sounds.count(kAttackSound), hitComesWithTheVictory ? 0 : 1);
    }

    // Who flashes, in which colour, and whose damage shakes the screen.
    void flashAndScreenShake_data()
    {
        // The player's own attack, skill or spell flashes in the colour of its element, whatever
        // the damage. A monster's action flashes and shakes the screen when it takes CP from the
        // player, and the actions of others do neither.
        QTest::addColumn<Act>("action");
        QTest::addColumn<std::optional<QColor>>("colour");
        QTest::addColumn<bool>("damageTaken");
        const std::optional<QColor> none;
        const QColor fire(0xFF, 0x70, 0x43);
        const QColor water(0x42, 0xA5, 0xF5);
        const QColor earth(0x8D, 0x6E, 0x63);
        const QColor wind(0x66, 0xBB, 0x6A);
        QTest::newRow("own attack")
            << Act{.damage = 5, .element = u"fire"_s} << std::optional(fire) << false;
        // The damage is 0, and the flash still comes: it marks the player's action, not its
        // success.
        QTest::newRow("own skill that misses")
            << Act{.actionId = u"skill"_s, .element = u"water"_s} << std::optional(water) << false;
        QTest::newRow("own heal") << Act{.actionId = u"magic"_s,
                                         .targetType = u"character"_s,
                                         .element = u"earth"_s}
                                  << std::optional(earth) << false;
        // An item does not flash even with damage, so the action id counts and not the amount.
        QTest::newRow("own item") << Act{.actionId = u"item"_s, .damage = 5} << none << false;
        QTest::newRow("another player's attack")
            << Act{.actorId = u"p-2"_s, .damage = 5, .element = u"fire"_s} << none << false;
        QTest::newRow("an unknown element is white")
            << Act{.damage = 5, .element = u"holy"_s} << std::optional(QColor(Qt::white)) << false;
        // The flash takes the element of the monster's action here: "wind" gives green.
        Act bite = monsterHitsPlayer(5, 1);
        bite.element = u"wind"_s;
        QTest::newRow("the monster hurts the player") << bite << std::optional(wind) << true;
        QTest::newRow("the monster misses the player") << monsterHitsPlayer(0, 1) << none << false;
        Act other = monsterHitsPlayer(5, 1);
        other.targetId = u"p-2"_s;
        QTest::newRow("the monster hurts another player") << other << none << false;
        // One action is changed from row to row. The table copies it as it is added, so later
        // changes do not reach the earlier rows.
        Act sweep = monsterHitsPlayer(0, 1);
        sweep.targetId.clear();
        // The player stands second in the list, so the player's damage is the second amount: 0
        // here and 1 in the next row.
        sweep.targetIds = {u"p-2"_s, kPlayer};
        sweep.damages = {6, 0};
        QTest::newRow("several targets, none to the player") << sweep << none << false;
        sweep.damages = {6, 1};
        QTest::newRow("several targets, one to the player")
            << sweep << std::optional(QColor(Qt::white)) << true;
        // With one amount for two targets the player's is missing. That counts as no damage; the
        // first amount is not used in its place.
        sweep.damages = {6};
        QTest::newRow("several targets, the player's damage missing") << sweep << none << false;
        // The single damage is 0 and the list says 3. The list decides, even though the single
        // target names the player too.
        sweep.targetIds = {kPlayer};
        sweep.damages = {3};
        sweep.targetId = kPlayer;
        QTest::newRow("the single target unhurt, the list hurt")
            << sweep << std::optional(QColor(Qt::white)) << true;
        // The target id is the player's, but the type says monster, so the id alone must not
        // match.
        Act monsterTarget = monsterHitsPlayer(5, 1);
        monsterTarget.targetType = u"monster"_s;
        QTest::newRow("the target is not a character") << monsterTarget << none << false;
    }

    void flashAndScreenShake()
    {
        QFETCH(Act, action);
        QFETCH(std::optional<QColor>, colour);
        QFETCH(bool, damageTaken);
        Fixture f;
        f.enterBattle();
        f.open();
        f.act(action);
        // Takes the action as the client parsed it, so the rules are asked about the same model
        // the page saw.
        const BattleActionModel model = *f.client().lastBattleAction();
        QCOMPARE(f.state().isBattleDamageTakenByPlayer(model), damageTaken);
        QCOMPARE(f.state().battleFlashColorForAction(model), colour);
        QCOMPARE(f.state().battleFlashColor(), colour);
        QCOMPARE(f.state().battleScreenShakeAnimator()->isAnimating(), damageTaken);
        QCOMPARE(f.haptics.pulses, 1);  // every new action with an action id
        // Worked out apart from the flash. An item or another player's attack with damage 5 does
        // not flash, but it still hits the monster and holds back its log line.
        const bool hitsMonster = model.targetType == u"monster"_s && model.damage >= 1
                                 && model.actorType != u"monster"_s;
        // The bool becomes 0 or 1: one line is held when the player or the monster is hurt, and
        // none otherwise.
        QCOMPARE(f.state().heldBattleLogKeys().size(), qsizetype(damageTaken || hitsMonster));
        // The whole body moves with the screen shake.
        auto *body = f.page->findChild<QWidget *>(u"battle-screen-shake"_s);
        // Part of the way through the shake, when a moving body is away from its origin.
        f.ticker.advance(100);
        QCOMPARE(body->pos() != QPoint(), damageTaken);
        // At 400 ms the flash, the shakes and the held lines must all be over. The body has to be
        // back at exactly its origin, or the page would stay displaced.
        f.ticker.advance(300);
        QCOMPARE(f.state().battleFlashColor(), std::nullopt);
        QCOMPARE(body->pos(), QPoint());
        QVERIFY(f.state().heldBattleLogKeys().isEmpty());
    }

    void withoutACharacterNothingFlashesOrCountsAsDamage()
    {
        ManualTicker ticker;
        toolkit::Navigator navigator(ticker);
        GameClient client([] {});
        // Built by hand rather than with the fixture, whose battle needs a character. The page is
        // declared last, so it is destroyed before the ticker, the navigator and the client it
        // points to.
        ScreenContext context{.ticker = &ticker, .navigator = &navigator, .gameClient = &client};
        HomePage page(context, {});
        // Parsed directly, since the client is fed nothing here and has no last action to offer.
        const BattleActionModel bite = BattleActionModel::fromJson(monsterHitsPlayer(5, 1).json());
        QVERIFY(!page.state().isBattleDamageTakenByPlayer(bite));
        QCOMPARE(page.state().battleFlashColorForAction(bite), std::nullopt);
        // The actor id is a real one, but with no character to compare it with the action cannot
        // be the player's own.
        const BattleActionModel own = BattleActionModel::fromJson(hit(5).json());
        QCOMPARE(page.state().battleFlashColorForAction(own), std::nullopt);
    }

    // The flash lets presses through; the death flash takes them. Their colours follow their
    // controllers.
    void theOverlays()
    {
        Fixture f;
        f.enterBattle();
        f.open();
        // The clicks go through the window's handle, which needs a window that is really on
        // screen.
        QVERIFY(QTest::qWaitForWindowExposed(&f.navigator));
        // Placed in the scene, beneath both overlays, so it counts the presses that get through
        // them. Its parent owns it.
        auto *button = new QPushButton(u"probe"_s, f.state().sceneContent());
        button->setGeometry(100, 100, 200, 80);
        button->show();
        QSignalSpy clicks(button, &QPushButton::clicked);
        const auto clickButton = [&] {
            // The middle of the 200 x 80 button, in window coordinates.
            const QPoint at = button->mapTo(f.navigator.window(), QPoint(100, 40));
            // Sent to the window and not to the button, so Qt itself picks the widget under the
            // pointer. Sent to the button directly, the press would bypass an overlay lying above
            // it.
            QTest::mouseClick(f.navigator.window()->windowHandle(), Qt::LeftButton, {}, at);
        };
        auto *flash = f.page->findChild<QWidget *>(u"battle-flash-overlay"_s);
        auto *death = f.page->findChild<QWidget *>(u"death-flash-overlay"_s);
        QVERIFY(flash && death);
        QVERIFY(!flash->isVisible() && !death->isVisible());

        f.act(Act{.damage = 5, .element = u"fire"_s});
        QVERIFY(flash->isVisible());
        f.state().battleFlashController()->setValue(0.5);  // held half way
        QColor shown = flash->grab().toImage().pixelColor(10, 10);
        // Half of the flash's greatest opacity of 0.24 gives an alpha of 30.6; one step of
        // rounding is allowed.
        QVERIFY(qAbs(shown.alpha() - 255 * 0.5 * 0.24) <= 1);
        QCOMPARE(shown.red(), 0xFF);
        clickButton();
        QCOMPARE(clicks.count(), 1);
        // Space presses the focused button, so this tests the keyboard apart from the mouse.
        button->setFocus();
        QTest::keyClick(f.navigator.window()->windowHandle(), Qt::Key_Space);
        QCOMPARE(clicks.count(), 2);

        EventScope scope = subLocationScope(kWolf, u"harbor"_s);
        // The defeat is sent under this scope type, with the room's ids left as they were.
        scope.type = u"sublocation"_s;
        f.feed(u"battle.participant_defeated"_s, {{"player_id", "p-1"}}, scope);
        QVERIFY(death->isVisible());
        QCOMPARE(death->objectName(), u"death-flash-overlay"_s);
        f.ticker.advance(90);
        f.state().deathFlashController()->setValue(0.5);  // held half way
        shown = death->grab().toImage().pixelColor(10, 10);
        // The death flash is much stronger: 255 x 0.5 x 0.82 = 104.55.
        QVERIFY(qAbs(shown.alpha() - 255 * 0.5 * 0.82) <= 1);
        // The colour is recovered from a half-transparent pixel, where rounding can shift it a
        // little, hence the 2.
        QVERIFY(qAbs(shown.red() - 0xF4) <= 2 && qAbs(shown.green() - 0x43) <= 2);
        clickButton();
        QTest::keyClick(f.navigator.window()->windowHandle(), Qt::Key_Space);
        // Neither the click nor the key arrived. The count is still that of the first flash.
        QCOMPARE(clicks.count(), 2);
    }

    // Three red pulses of 180 ms up and 180 ms down, then the defeat is handed on once, even
    // when a second defeat arrives meanwhile.
    void theDeathFlashPulsesThreeTimesThenCompletesTheDefeatOnce()
    {
        Fixture f;
        f.enterBattle();
        f.open();
        EventScope scope = subLocationScope(kWolf, u"harbor"_s);
        scope.type = u"sublocation"_s;
        f.feed(u"battle.participant_defeated"_s, {{"player_id", "p-1"}}, scope);
        QVERIFY(f.state().isDeathFlashActive());
        toolkit::Animator *flash = f.state().deathFlashController();
        // The controller's duration covers one direction; a pulse up and down takes 360 ms.
        QCOMPARE(flash->duration(), 180);
        // The first pulse ended at 360 ms, and the second is 40 ms in, so the value is not at rest
        // when it is compared below.
        f.ticker.advance(400, 10);
        QCOMPARE(f.state().deathFlashCycles(), 1);
        // A second defeat notification does not start the flash over.
        const double value = flash->value();
        f.feed(u"battle.participant_defeated"_s, {{"player_id", "p-1"}}, scope);
        QCOMPARE(flash->value(), value);
        QCOMPARE(f.state().deathFlashCycles(), 1);
        // Set up after the second defeat was fed, so that the changes from feeding are not counted
        // and only the page's own step is.
        QSignalSpy changes(&f.client(), &GameClient::changed);
        // The third pulse ends at 1080 ms. At 1040 ms the defeat is still waiting in the client
        // and nothing has been handed on.
        f.ticker.advance(640, 10);  // 1040 ms in all
        QVERIFY(f.state().isDeathFlashActive());
        QCOMPARE(changes.count(), 0);
        QVERIFY(f.client().pendingDefeat());
        // Now at 1140 ms, past the end of the last pulse.
        f.ticker.advance(100, 10);
        QVERIFY(!f.state().isDeathFlashActive());
        QCOMPARE(f.state().deathFlashCycles(), 3);
        QCOMPARE(changes.count(), 1);  // the defeat, applied once
        QVERIFY(!f.client().pendingDefeat());
        // Applying the defeat takes the player out of the room, which is why it waits until the
        // flash has been seen.
        QVERIFY(!f.client().subLocation());
        // Long enough for a second run of pulses, which the repeated defeat must not have queued.
        f.ticker.advance(1000);
        QVERIFY(!f.state().isDeathFlashActive());
        QCOMPARE(changes.count(), 1);
    }

    // The battle clock runs while the presented battle is active in the battle scene; every
    // second it asks for one refresh.
    void theBattleClock_data()
    {
        QTest::addColumn<QString>("activity");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("runs");
        QTest::newRow("an active battle") << u"battle"_s << u"active"_s << true;
        QTest::newRow("a won battle") << u"battle"_s << u"victory"_s << false;
        QTest::newRow("a battle outside the battle room") << u"resource"_s << u"active"_s << false;
    }

    void theBattleClock()
    {
        QFETCH(QString, activity);
        QFETCH(QString, status);
        QFETCH(bool, runs);
        Fixture f;
        f.enterBattle(activity);
        // A victory is sent with CP 0, because with CP left it would be presented as active and
        // the clock would run.
        f.battle(status, status == u"victory"_s ? 0 : 60);
        f.open();
        QCOMPARE(f.state().isBattleDurationTimerRunning(), runs);
        const quint64 revision = f.state().presentationRevision();
        f.ticker.advance(3000, 100);
        // Three seconds raise the revision by three. Nothing else may raise it in that time, so a
        // stopped clock leaves it unchanged.
        QCOMPARE(f.state().presentationRevision() - revision, runs ? 3u : 0u);
        if (!runs) {
            return;
        }
        // The battle ends: the clock stops with it.
        f.battle(u"victory"_s, 0);
        QVERIFY(!f.state().isBattleDurationTimerRunning());
        // A new battle starts the clock again on the same page.
        f.battle(u"active"_s, 60, {}, u"b-2"_s);
        QVERIFY(f.state().isBattleDurationTimerRunning());
        // The page is deleted while its clock is running. The ticks that follow must not reach it,
        // or they would use a destroyed object.
        delete f.page;
        f.ticker.advance(2000);
    }

    // With the battle still there but the room not a battle room, the battle view stays while
    // a hit is pending or lines are held, and ends when they are released.
    void theBattleSceneOutlastsTheRoomWhileHitsAreShown()
    {
        Fixture f;
        // The battle exists from the start, but the room's activity keeps the page out of the
        // battle view.
        f.enterBattle(u"resource"_s);
        f.open();
        QVERIFY(f.client().battle());
        QVERIFY(!f.state().isBattleScene());
        QCOMPARE(f.presented.constLast(), std::nullopt);
        // The hit alone opens the battle view, and the music step is told of the battle at the
        // same moment.
        f.act(hit(9, 1));
        QVERIFY(f.state().isBattleScene());
        QCOMPARE(f.presented.constLast(), u"b-1"_s);
        // The effect of 60 ms and the shake of 180 ms are over, so nothing holds the view any
        // longer.
        f.ticker.advance(300);
        QVERIFY(!f.state().isBattleScene());
        QCOMPARE(f.presented.constLast(), std::nullopt);
    }

    void thePlaceholderMonsterStandsAboveTheBattleWindows()
    {
        // The built-in slime at the server's default display values: what is drawn of it
        // (its shadow too) ends above the battle status window, on the scene pane of the
        // 1280x720 canvas, where the layer places a picture's box well below the windows'
        // top: the picture keeps that room at its bottom transparent.
        AssetMappingCatalog::load().waitForFinished();
        Fixture f;
        f.enterBattle();
        Json slime = battleJson();
        // The field is added to the usual battle and the state is sent again for the same id, so
        // the picture comes as an update.
        slime["enemy_image_id"] = "slime";
        f.feed(u"battle.state"_s, slime, subLocationScope(kWolf));
        f.open();
        // The step and the event loop give the page the chance to lay itself out and paint, which
        // the painted layers and window positions below depend on.
        f.ticker.advance(20);
        QCoreApplication::processEvents();
        auto *pane = f.page->findChild<QWidget *>(u"battle-scene-pane"_s);
        QVERIFY(pane);
        // The pane is found by its object name, so the cast relies on that name being given to a
        // ScenePane. If the layer was not painted, the lookup gives an empty rectangle and the
        // next check fails.
        const QRectF box =
            static_cast<ScenePane *>(pane)->paintedLayers().value(u"battle-monster-image"_s);
        QVERIFY(!box.isEmpty());
        const QImage picture = gameAssetPicture(assetPathFor(u"monsters"_s, u"slime"_s));
        int lastRow = -1;
        // Goes from top to bottom and overwrites the result, so the last row with a visible pixel
        // remains. The rest of a row can be skipped after its first such pixel.
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                if (qAlpha(picture.pixel(x, y)) > 0) {
                    lastRow = y;
                    break;
                }
            }
        }
        // Still -1 if the picture is missing or fully transparent.
        QVERIFY(lastRow >= 0);
        // Scales the row to the box. The + 1 takes the row's lower edge: with a box at 200 that is
        // 300 high and a picture of 100 rows, a last row of 79 gives 200 + 300 x 80 / 100 = 440.
        const qreal drawnBottom = box.top() + box.height() * (lastRow + 1) / picture.height();
        const auto *status = pane->findChild<QWidget *>(u"battle-status-window-slot"_s);
        QVERIFY(status && status->isVisible());
        // Mapped into the pane, so that both heights are measured from the same origin.
        const qreal windowsTop = status->mapTo(pane, QPoint(0, 0)).y();
        QVERIFY2(
            drawnBottom <= windowsTop,
            qPrintable(u"drawn to %1, the windows start at %2"_s.arg(drawnBottom).arg(windowsTop)));
    }
};

QTEST_MAIN(tst_BattlePresentation)
#include "tst_battle_presentation.moc"
