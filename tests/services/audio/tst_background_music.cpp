/*
 * Checks which track is chosen for a situation in the game, how a music file on disk replaces the
 * default tables, and which player calls the controller makes for a series of requests. The
 * controller owns a fake player, while the test keeps the state that player writes to, and so can
 * read the calls and make starts fail or hang. Requests return futures that are settled before the
 * calls are compared, and reading the calls also empties the list, so each comparison covers only
 * what happened since the last one. init() builds a new controller and a new state for every test
 * and row.
 */
#include "services/assets/built_in_assets.h"
#include "services/audio/background_music.h"
#include "support/future_outcome.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Records what the controller asks of it; starts succeed at once unless the path is listed
// as failing, or starts are held until the test releases them.
class FakeBgmPlayer : public BgmAudioPlayer
{
public:
    // Lives outside the player because the controller takes ownership of the player; the shared
    // pointer keeps the record readable from the test.
    struct State
    {
        // Each call as a text, in the order made, with the path or volume after the name.
        QStringList calls;
        QStringList failing;
        bool holdStarts = false;
        // Starts still pending, oldest first. A QPromise cannot be copied, so it is held through a
        // pointer.
        QList<std::shared_ptr<QPromise<void>>> held;
    };

    explicit FakeBgmPlayer(std::shared_ptr<State> state) : m_state(std::move(state)) {}

    QFuture<void> playAsset(const QString &path) override
    {
        // Noted before the outcome is decided, so failed and held starts appear among the calls as
        // well.
        m_state->calls << u"play "_s + path;
        // Checked before holdStarts, so a path listed as failing fails at once even while starts
        // are held.
        if (m_state->failing.contains(path))
            return failedFuture(u"cannot start"_s);
        if (m_state->holdStarts) {
            auto promise = std::make_shared<QPromise<void>>();
            // Started but not finished, so the returned future stays pending until the test calls
            // finish(). The list must keep the promise alive until then, as destroying an
            // unfinished promise cancels its future.
            promise->start();
            m_state->held << promise;
            return promise->future();
        }
        return finishedFuture();
    }
    QFuture<void> resume() override { return record(u"resume"_s); }
    QFuture<void> pause() override { return record(u"pause"_s); }
    QFuture<void> stop() override { return record(u"stop"_s); }
    QFuture<void> setVolume(double volume) override
    {
        // The default number format writes 1.0 as "1"; the volume test builds its expected text
        // the same way.
        return record(u"volume "_s + QString::number(volume));
    }
    QFuture<void> dispose() override { return record(u"dispose"_s); }

private:
    // Shared by everything except starting a track: these calls always succeed at once and cannot
    // be held.
    QFuture<void> record(const QString &call)
    {
        m_state->calls << call;
        return finishedFuture();
    }

    std::shared_ptr<State> m_state;
};

// These have to match the default paths of the town and forest tracks, since the tests ask for
// tracks but compare paths.
const QString kTown = u"sound/town.mp3"_s;
const QString kForest = u"sound/forest.mp3"_s;

}  // namespace

class TestBackgroundMusic : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_fixture;
    std::shared_ptr<FakeBgmPlayer::State> m_player;
    std::unique_ptr<BackgroundMusicController> m_music;

    // Returns the calls so far and leaves an empty list behind.
    QStringList takeCalls() { return std::exchange(m_player->calls, {}); }

private Q_SLOTS:
    void init()
    {
        BackgroundMusicInternal::reset();
        m_player = std::make_shared<FakeBgmPlayer::State>();
        m_music =
            std::make_unique<BackgroundMusicController>(std::make_unique<FakeBgmPlayer>(m_player));
    }

    void cleanup() { m_music.reset(); }

    void resolver_data()
    {
        QTest::addColumn<QString>("activity");
        QTest::addColumn<bool>("boss");
        QTest::addColumn<bool>("huge");
        QTest::addColumn<QString>("rarity");
        QTest::addColumn<bool>("inBattle");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("region");
        QTest::addColumn<QString>("expected");

        // Outside a battle the location decides, and the region given here has no effect.
        QTest::newRow("town square") << u"dialogue"_s << false << false << QString() << false
                                     << u"sande-town"_s << u"elte-region"_s << u"town"_s;
        // The same location as above, but its entry for shops is preferred to the track of the
        // town.
        QTest::newRow("shop with shop music") << u"shop"_s << false << false << QString() << false
                                              << u"sande-town"_s << QString() << u"town_shop"_s;
        // With no shop entry for the location, its ordinary track is used.
        QTest::newRow("shop without shop music")
            << u"shop"_s << false << false << QString() << false << u"halni-village"_s << QString()
            << u"village"_s;
        QTest::newRow("location in no table") << u"travel"_s << false << false << QString() << false
                                              << u"nowhere"_s << QString() << u"start"_s;
        // Everything that could call for special music is set at once, and the boss wins.
        QTest::newRow("boss ignores rarity and region")
            << u"battle"_s << true << true << u"rare"_s << false << u"sande-town"_s
            << u"ender-region"_s << u"battle_boss_01"_s;
        // Without a boss, size comes before rarity: the enemy is rare too, yet the huge track is
        // chosen.
        QTest::newRow("huge enemy") << u"battle"_s << false << true << u"rare"_s << false
                                    << QString() << u"ender-region"_s << u"battle_huge_01"_s;
        // Rarity is compared without regard to case, and it comes before the region.
        QTest::newRow("rarity in capitals")
            << u"battle"_s << false << false << u"RARE"_s << false << QString() << u"ender-region"_s
            << u"battle_rare_01"_s;
        // A common enemy has no track of its own, so the region decides.
        QTest::newRow("ordinary battle by region")
            << u"battle"_s << false << false << u"common"_s << false << QString()
            << u"ender-region"_s << u"battle_standard_02"_s;
        QTest::newRow("region without entry")
            << u"battle"_s << false << false << QString() << false << QString() << u"far-region"_s
            << u"battle_standard_01"_s;
        // The inBattle flag is enough to choose battle music: the activity is a dialogue and the
        // town has a track, but the region's battle track is played.
        QTest::newRow("battle presented outside a battle room")
            << u"dialogue"_s << false << false << QString() << true << u"sande-town"_s
            << u"magia-region"_s << u"battle_standard_03"_s;
    }

    void resolver()
    {
        QFETCH(QString, activity);
        QFETCH(bool, boss);
        QFETCH(bool, huge);
        QFETCH(QString, rarity);
        QFETCH(bool, inBattle);
        QFETCH(QString, location);
        QFETCH(QString, region);
        QFETCH(QString, expected);
        const BgmTrack track =
            GameBgmResolver::forGame(activity, boss, huge, rarity, inBattle, location, region);
        QCOMPARE(Bgm::key(track), expected);
    }

    void catalogFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("shopTrack");    // resolved for a shop in sande-town
        QTest::addColumn<QString>("regionTrack");  // an ordinary battle in ender-region
        QTest::addColumn<QString>("openingPath");

        // The values differ from the defaults on purpose: the default shop track is town_shop and
        // this gives city_shop, so a result tells whether the file or the default was used.
        const QByteArray base = R"("location_tracks":{"sande-town":"forest"},)"
                                R"("shop_tracks":{"sande-town":"city_shop"},)"
                                R"("battle_tracks":{"normal":"battle_standard_03"})";
        QTest::newRow("complete file")
            << "{\"tracks\":{\"opening\":\"sound/custom/opening.mp3\"}," + base
                   + R"(,"battle_tracks_by_region":{"ender-region":"battle_rare_01"}})"
            << u"city_shop"_s << u"battle_rare_01"_s << u"sound/custom/opening.mp3"_s;
        // The region falls back to the normal battle track of the file, battle_standard_03, not to
        // the default region entry, battle_standard_02. The empty tracks object leaves the default
        // path for opening.
        QTest::newRow("no region table") << "{\"tracks\":{}," + base + "}" << u"city_shop"_s
                                         << u"battle_standard_03"_s << u"sound/opening.mp3"_s;
        // An unknown track name costs only its own entry; the shop track still comes from the
        // file.
        QTest::newRow("region names an unknown track")
            << "{\"tracks\":{}," + base + R"(,"battle_tracks_by_region":{"ender-region":"x"}})"
            << u"city_shop"_s << u"battle_standard_03"_s << u"sound/opening.mp3"_s;
        // The other tables are well formed, yet none is used: a file is not mixed with the
        // defaults when tracks is missing.
        QTest::newRow("without tracks: the whole default")
            << "{" + base + "}" << u"town_shop"_s << u"battle_standard_02"_s
            << u"sound/opening.mp3"_s;
        // A single value of the wrong type discards the file in the same way.
        QTest::newRow("a value that is no text: the default")
            << QByteArray(R"({"tracks":{"opening":1},"location_tracks":{},"shop_tracks":{},)"
                          R"("battle_tracks":{}})")
            << u"town_shop"_s << u"battle_standard_02"_s << u"sound/opening.mp3"_s;
        QTest::newRow("not an object: the default")
            << QByteArray("[]") << u"town_shop"_s << u"battle_standard_02"_s
            << u"sound/opening.mp3"_s;
        QTest::newRow("no file: the default")
            << QByteArray() << u"town_shop"_s << u"battle_standard_02"_s << u"sound/opening.mp3"_s;
    }

    void catalogFile()
    {
        QFETCH(QByteArray, content);
        // The directory is kept between rows, so the file of the row before must go, above all for
        // the row that wants none.
        QDir(m_fixture.path()).removeRecursively();
        QDir().mkpath(m_fixture.path() + u"/assets/data"_s);
        if (!content.isEmpty()) {
            // The end of this block closes the file, so the content is written out before the
            // load.
            QFile file(m_fixture.path() + u"/assets/data/backgroundMusic.json"_s);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        // Must come before the load, which looks for the file below this directory.
        BuiltInAssets::setBaseDirectory(m_fixture.path());
        QVERIFY(settle(BackgroundMusicCatalog::load()));
        QTEST(Bgm::key(GameBgmResolver::forGame(u"shop"_s, false, false, {}, false, u"sande-town"_s,
                                                {})),
              "shopTrack");
        // No boss, no huge enemy and no rarity, so only the region and the normal entry can
        // decide.
        QTEST(Bgm::key(GameBgmResolver::forBattle(false, false, {}, u"ender-region"_s)),
              "regionTrack");
        QTEST(Bgm::assetPath(BgmTrack::opening), "openingPath");
    }

    void tracks()
    {
        // Has to be raised together with the list of tracks.
        QCOMPARE(Bgm::allTracks().size(), 22);
        // One track has three spellings: townShop in code, town_shop as key and town-shop in the
        // file name. Only the key is accepted by trackForKey(), as the refusal of town-shop below
        // shows.
        QCOMPARE(Bgm::toString(BgmTrack::townShop), u"BgmTrack.townShop"_s);
        QCOMPARE(Bgm::assetPath(BgmTrack::townShop), u"sound/town-shop.mp3"_s);
        QCOMPARE(BackgroundMusicCatalog::trackForKey(u"town_shop"_s), BgmTrack::townShop);
        QVERIFY(!BackgroundMusicCatalog::trackForKey(u"town-shop"_s));
        QVERIFY(!BackgroundMusicCatalog::trackForKey(QString()));
    }

    void pausesAndResumesWithTheForeground()
    {
        QVERIFY(settle(m_music->play(BgmTrack::town)));
        QCOMPARE(takeCalls(), QStringList{u"play "_s + kTown});
        QVERIFY(settle(m_music->setActive(false)));
        QCOMPARE(takeCalls(), QStringList{u"pause"_s});
        QVERIFY(settle(m_music->setActive(true)));
        QCOMPARE(takeCalls(), QStringList{u"resume"_s});  // not restarted
    }

    void trackAskedForWhileInactiveWaits()
    {
        // While inactive, a request is only remembered: requestedPath() already names the track,
        // but the player is not called until the return to the foreground.
        QVERIFY(settle(m_music->setActive(false)));
        QVERIFY(settle(m_music->play(BgmTrack::forest)));
        QVERIFY(settle(m_music->play(BgmTrack::forest)));  // asking again is free
        QCOMPARE(takeCalls(), QStringList());
        QCOMPARE(m_music->requestedPath(), kForest);
        QVERIFY(settle(m_music->setActive(true)));
        QCOMPARE(takeCalls(), QStringList{u"play "_s + kForest});
        // Once the track is running, asking for it again makes no call either.
        QVERIFY(settle(m_music->play(BgmTrack::forest)));
        QCOMPARE(takeCalls(), QStringList());
    }

    void laterRequestWins()
    {
        // Not waited for, so the next request replaces it before the player hears of it; no call
        // for the town track is expected.
        m_music->play(BgmTrack::town);
        QVERIFY(settle(m_music->play(BgmTrack::forest)));
        QCOMPARE(takeCalls(), QStringList{u"play "_s + kForest});

        // A start that completes after a newer request is stopped again.
        m_player->holdStarts = true;
        m_music->play(BgmTrack::town);
        // Waits until the start has really reached the player. A newer request made earlier would
        // simply replace this one, as above, and the late completion would not be tested.
        QVERIFY(QTest::qWaitFor([this] { return m_player->held.size() == 1; }, 5000));
        QFuture<void> newer = m_music->play(BgmTrack::forest);
        // Cleared before the old start is finished, because the next start may follow from that
        // and would otherwise be held too, leaving the newer request unsettled.
        m_player->holdStarts = false;
        m_player->held.takeFirst()->finish();
        QVERIFY(settle(newer));
        // The first stop ends the forest track from before; the second ends the town track, whose
        // start completed when it was no longer wanted.
        QCOMPARE(takeCalls(),
                 (QStringList{u"stop"_s, u"play "_s + kTown, u"stop"_s, u"play "_s + kForest}));
    }

    void failedStartIsTriedAgain_data()
    {
        // Names the call that makes the failing start, since a track can be started in three ways.
        QTest::addColumn<QString>("startedBy");
        QTest::newRow("play") << u"play"_s;
        QTest::newRow("return to the foreground") << u"setActive"_s;
        QTest::newRow("refresh") << u"refresh"_s;
    }

    void failedStartIsTriedAgain()
    {
        QFETCH(QString, startedBy);
        // A refresh needs a current track, so this one has to start before the path is listed as
        // failing.
        if (startedBy == u"refresh"_s)
            QVERIFY(settle(m_music->play(BgmTrack::town)));
        m_player->failing << kTown;
        if (startedBy == u"play"_s) {
            QVERIFY(settle(m_music->play(BgmTrack::town)));
        } else if (startedBy == u"setActive"_s) {
            // The request is made while inactive, so the failing start is made by the return to
            // the foreground and not by play().
            QVERIFY(settle(m_music->setActive(false)));
            QVERIFY(settle(m_music->play(BgmTrack::town)));
            QVERIFY(settle(m_music->setActive(true)));
        } else {
            QVERIFY(settle(m_music->refreshCurrentTrack()));
        }
        // A failed start must forget the path. If it were kept, the next request for the same
        // track would count as a repeat and make no call.
        QCOMPARE(m_music->requestedPath(), std::nullopt);
        // Drops the calls of the failed attempt, so that only the second one is compared.
        takeCalls();
        m_player->failing.clear();
        QVERIFY(settle(m_music->play(BgmTrack::town)));
        QCOMPARE(takeCalls(), QStringList{u"play "_s + kTown});
        QCOMPARE(m_music->requestedPath(), kTown);
    }

    void refreshRestartsTheTrack()
    {
        QVERIFY(settle(m_music->play(BgmTrack::town)));
        takeCalls();
        QVERIFY(settle(m_music->refreshCurrentTrack()));
        QCOMPARE(takeCalls(), (QStringList{u"stop"_s, u"play "_s + kTown}));
        // While inactive it only stops; the track starts on the return to the foreground.
        QVERIFY(settle(m_music->setActive(false)));
        QVERIFY(settle(m_music->refreshCurrentTrack()));
        QVERIFY(settle(m_music->setActive(true)));
        // The return starts the track instead of resuming it, because the refresh stopped what had
        // been paused.
        QCOMPARE(takeCalls(), (QStringList{u"pause"_s, u"stop"_s, u"play "_s + kTown}));
    }

    void volume_data()
    {
        QTest::addColumn<double>("requested");
        QTest::addColumn<double>("stored");
        // Not a number cannot be brought into range by comparing it with the limits, so it gets a
        // value of its own, 0.5.
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 0.5;
        QTest::newRow("above 1") << 1.7 << 1.0;
        QTest::newRow("below 0") << -0.2 << 0.0;
        QTest::newRow("within") << 0.3 << 0.3;
    }

    void volume()
    {
        QFETCH(double, requested);
        QFETCH(double, stored);
        // Differs from every stored value in the table. Starting from an equal value would make no
        // call, and the volume call expected below would be missing.
        QVERIFY(settle(m_music->setVolume(0.8)));
        takeCalls();
        QVERIFY(settle(m_music->setVolume(requested)));
        QCOMPARE(m_music->volume(), stored);
        // The player is given the corrected value: 1.7 arrives as 1.
        QCOMPARE(takeCalls(), QStringList{u"volume "_s + QString::number(stored)});
        QVERIFY(settle(m_music->setVolume(stored)));  // the same value queues nothing
        QCOMPARE(takeCalls(), QStringList());
    }

    void nothingHappensAfterDispose()
    {
        QVERIFY(settle(m_music->play(BgmTrack::town)));
        QVERIFY(settle(m_music->dispose()));
        // Requests after the disposal still settle, so callers are not left waiting, but none
        // reaches the player.
        QVERIFY(settle(m_music->play(BgmTrack::forest)));
        QVERIFY(settle(m_music->setActive(false)));
        QVERIFY(settle(m_music->setVolume(0.1)));
        QVERIFY(settle(m_music->dispose()));
        // The second dispose() is not passed on, so the player is disposed of exactly once.
        QCOMPARE(takeCalls(), (QStringList{u"play "_s + kTown, u"dispose"_s}));
        QCOMPARE(m_music->requestedPath(), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestBackgroundMusic)
#include "tst_background_music.moc"
