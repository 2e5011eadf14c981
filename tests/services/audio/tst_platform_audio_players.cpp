/*
 * Checks how the music and battle effects players drive the platform's audio, with a fake service
 * in its place. The fake lists the players and pools it was asked for, and the tests fire their
 * ready, started, completed and failed events by hand to see when the returned futures finish. An
 * entry turns null once its object is deleted while the list keeps its length, so one list shows
 * both releases and new objects.
 */
#include "services/assets/built_in_assets.h"
#include "services/audio/platform_audio_players.h"
#include "support/fake_platform.h"
#include "support/future_outcome.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestPlatformAudioPlayers : public QObject
{
    Q_OBJECT

private:
    // The full path expected for a built-in sound: "sound/town.mp3" gives
    // "/opt/veradune/assets/sound/town.mp3". It has to agree with the base directory set in
    // initTestCase().
    QString builtIn(const QString &soundPath) const
    {
        return u"/opt/veradune/assets/"_s + soundPath;
    }

private Q_SLOTS:
    void initTestCase() { BuiltInAssets::setBaseDirectory(u"/opt/veradune"_s); }

    void musicLoopsAtHalfTheVolume()
    {
        FakeAudioService audio;
        PlatformBgmAudioPlayer music(audio);
        // The platform's player (and with it the platform's audio) waits for the first track.
        music.setVolume(0.5);
        QVERIFY(audio.players.isEmpty());

        QFuture<void> start = music.playAsset(u"sound/town.mp3"_s);
        QCOMPARE(audio.players.size(), 1);
        FakeAudioPlayer *player = audio.players.first();
        // 0.5 is halved to 0.25. The list is compared whole, so the repeated volume and its place
        // before loop and play are fixed too.
        QCOMPARE(player->calls, (QStringList{u"volume 0.25"_s, u"volume 0.25"_s, u"loop"_s,
                                             u"play "_s + builtIn(u"sound/town.mp3"_s)}));
        QVERIFY(!start.isFinished());
        // The future waits for the platform's started event; asking it to play is not enough.
        player->emitStarted();
        QVERIFY(settle(start));
        QVERIFY(!failed(start));

        QFuture<void> broken = music.playAsset(u"sound/forest.mp3"_s);
        // The second track runs on the same player, so its failure event ends the second future.
        player->emitFailed();
        QVERIFY(settle(broken));
        QVERIFY(failed(broken));

        music.dispose();
        // Deletion may wait for a later turn of the event loop, hence the wait instead of a direct
        // check.
        QVERIFY(QTest::qWaitFor([&] { return audio.players.first().isNull(); }, 1000));
        // Released for good.
        QVERIFY(failed(music.playAsset(u"sound/town.mp3"_s)));
        QCOMPARE(audio.players.size(), 1);
    }

    void musicPlayerCanBeMadeAheadOfTheFirstTrack()
    {
        FakeAudioService audio;
        PlatformBgmAudioPlayer music(audio);
        music.setVolume(0.8);
        // Neither a volume nor a pause makes a player; the volume is kept and applied, halved to
        // 0.4, when prepare() makes one.
        music.pause();
        QVERIFY(audio.players.isEmpty());
        music.prepare();
        QCOMPARE(audio.players.size(), 1);
        QCOMPARE(audio.players.first()->calls, QStringList{u"volume 0.4"_s});
        // Preparing again and then playing both reuse the first player.
        music.prepare();
        music.playAsset(u"sound/town.mp3"_s);
        QCOMPARE(audio.players.size(), 1);
    }

    void effectsUsePoolsAndOneShotPlayers()
    {
        FakeAudioService audio;
        PlatformBattleSoundEffectsPlayer effects(audio);
        QFuture<void> prepared = effects.prepare(false);
        // One pool per effect: attack at 0, spell at 1, fanfare at 2. The future finishes once all
        // three have answered, whether ready or failed.
        QCOMPARE(audio.pools.size(), 3);
        QCOMPARE(audio.pools.at(0)->filePath, builtIn(u"sound/effect-attack.mp3"_s));
        audio.pools.at(0)->makeReady();
        audio.pools.at(1)->makeReady();
        QVERIFY(!prepared.isFinished());
        audio.pools.at(2)->makeFail();  // the fanfare has no pool
        QVERIFY(settle(prepared));

        QVERIFY(settle(effects.playAsset(u"sound/effect-attack.mp3"_s)));
        QCOMPARE(audio.pools.at(0)->voices, QList<double>{0.25});

        // Without a pool: a one-shot player, released when it ends.
        QFuture<void> fanfare = effects.playAsset(u"sound/effect-fanfare.mp3"_s);
        QVERIFY(QTest::qWaitFor([&] { return audio.players.size() == 1; }, 1000));
        FakeAudioPlayer *voice = audio.players.first();
        QCOMPARE(voice->calls, (QStringList{u"stop-at-end"_s, u"volume 0.25"_s,
                                            u"play "_s + builtIn(u"sound/effect-fanfare.mp3"_s)}));
        QVERIFY(!fanfare.isFinished());
        voice->emitCompleted();
        QVERIFY(settle(fanfare));
        QVERIFY(QTest::qWaitFor([&] { return audio.players.first().isNull(); }, 1000));

        // Going to the background releases every pool; the next sound makes them again.
        QVERIFY(settle(effects.stopAll()));
        QVERIFY(QTest::qWaitFor([&] { return audio.pools.at(0).isNull(); }, 1000));
        effects.playAsset(u"sound/effect-spell.mp3"_s);
        // The three released entries stay in the list as nulls, and three new pools follow: 3 + 3
        // = 6.
        QCOMPARE(audio.pools.size(), 6);
    }

    void poolThatFailsOnceMadeIsNoLongerUsed()
    {
        FakeAudioService audio;
        PlatformBattleSoundEffectsPlayer effects(audio);
        QFuture<void> prepared = effects.prepare(false);
        for (const QPointer<FakeAudioPool> &pool : std::as_const(audio.pools))
            pool->makeReady();
        QVERIFY(settle(prepared));

        // The attack's sound can no longer be loaded (its file went away meanwhile).
        audio.pools.at(0)->makeFail();
        QVERIFY(QTest::qWaitFor([&] { return audio.pools.at(0).isNull(); }, 1000));
        effects.playAsset(u"sound/effect-attack.mp3"_s);
        // With its pool gone, the attack falls back to a one-shot player, as the fanfare does
        // above.
        QVERIFY(QTest::qWaitFor([&] { return audio.players.size() == 1; }, 1000));
        QCOMPARE(audio.players.first()->calls.last(),
                 u"play "_s + builtIn(u"sound/effect-attack.mp3"_s));

        // The other pools still serve.
        QVERIFY(settle(effects.playAsset(u"sound/effect-spell.mp3"_s)));
        QCOMPARE(audio.pools.at(1)->voices, QList<double>{0.25});
    }
};

QTEST_GUILESS_MAIN(TestPlatformAudioPlayers)
#include "tst_platform_audio_players.moc"
