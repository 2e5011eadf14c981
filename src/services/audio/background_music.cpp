/*
 * Chooses the background music for a game situation and drives a player so that the chosen track
 * sounds while the program is active. GameBgmResolver finds the track through the catalog in
 * force, which begins as built-in defaults and which load() may replace from a JSON file. The
 * controller turns the track into a path, records it at once as the request, and hands the player
 * calls to m_chain as steps. The track steps test the shared fields again when they run, because
 * play(), setActive() and dispose() change them straight away.
 */
#include "services/audio/background_music.h"

#include "services/assets/asset_data.h"

#include <cmath>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The key is the text by which the catalog's tables refer to a track, the name serves toString(),
// and the file name is the fallback when the catalog lists no path.
struct TrackInfo
{
    BgmTrack track;
    const char16_t *name;
    const char16_t *key;
    const char16_t *fileName;
};

// The order must be that of the BgmTrack enumerators, counted from 0 without gaps, because info()
// uses the enumerator's value as the index. An entry out of place would give a track another one's
// key and file.
constexpr TrackInfo kTracks[] = {
    {BgmTrack::opening, u"opening", u"opening", u"opening.mp3"},
    {BgmTrack::start, u"start", u"start", u"start.mp3"},
    {BgmTrack::village, u"village", u"village", u"village.mp3"},
    {BgmTrack::town, u"town", u"town", u"town.mp3"},
    {BgmTrack::city, u"city", u"city", u"city.mp3"},
    {BgmTrack::forest, u"forest", u"forest", u"forest.mp3"},
    {BgmTrack::highland, u"highland", u"highland", u"highland.mp3"},
    {BgmTrack::ruins, u"ruins", u"ruins", u"ruins.mp3"},
    {BgmTrack::dungeon, u"dungeon", u"dungeon", u"dungeon.mp3"},
    {BgmTrack::wasteland, u"wasteland", u"wasteland", u"wasteland.mp3"},
    {BgmTrack::plains, u"plains", u"plains", u"plains.mp3"},
    {BgmTrack::coast, u"coast", u"coast", u"coast.mp3"},
    {BgmTrack::reef, u"reef", u"reef", u"reef.mp3"},
    {BgmTrack::townShop, u"townShop", u"town_shop", u"town-shop.mp3"},
    {BgmTrack::cityShop, u"cityShop", u"city_shop", u"city-shop.mp3"},
    {BgmTrack::villageShop, u"villageShop", u"village_shop", u"village-shop.mp3"},
    {BgmTrack::battleBoss01, u"battleBoss01", u"battle_boss_01", u"battle_boss_01.mp3"},
    {BgmTrack::battleStandard01, u"battleStandard01", u"battle_standard_01",
     u"battle_standard_01.mp3"},
    {BgmTrack::battleStandard02, u"battleStandard02", u"battle_standard_02",
     u"battle_standard_02.mp3"},
    {BgmTrack::battleStandard03, u"battleStandard03", u"battle_standard_03",
     u"battle_standard_03.mp3"},
    {BgmTrack::battleRare01, u"battleRare01", u"battle_rare_01", u"battle_rare_01.mp3"},
    {BgmTrack::battleHuge01, u"battleHuge01", u"battle_huge_01", u"battle_huge_01.mp3"},
};

const TrackInfo &info(BgmTrack track)
{
    return kTracks[int(track)];
}

const QString kDataFile = u"assets/data/backgroundMusic.json"_s;

BackgroundMusicCatalog &inForce()
{
    static BackgroundMusicCatalog catalog = BackgroundMusicCatalog::defaults();
    return catalog;
}

std::optional<QFuture<void>> &memoisedLoad()
{
    static std::optional<QFuture<void>> load;
    return load;
}

BackgroundMusicCatalog::Table stringMap(const Json &json, const char *key, bool optional)
{
    const auto value = json.find(key);
    // An explicit null counts as missing. A missing table that is required goes to readTextTable()
    // as null, under the same label as a malformed one.
    const bool missing = value == json.end() || value->is_null();
    if (optional && missing)
        return {};
    return readTextTable(missing ? Json() : *value,
                         u"background music "_s + QString::fromLatin1(key));
}

// The track a table gives for an id; nothing when the id is absent or names no track.
std::optional<BgmTrack> trackIn(const BackgroundMusicCatalog::Table &table, const QString &id)
{
    return BackgroundMusicCatalog::trackForKey(table.value(id));
}

// The fallback covers both a kind the table lacks and a key that names no track, so a loaded file
// with gaps still yields battle music.
BgmTrack battleTrack(const QString &kind, BgmTrack fallback)
{
    return trackIn(BackgroundMusicCatalog::current().battleTracks, kind).value_or(fallback);
}

}  // namespace

// --- Tracks -----------------------------------------------------------------------------------

namespace Bgm {

const QList<BgmTrack> &allTracks()
{
    static const QList<BgmTrack> tracks = [] {
        QList<BgmTrack> list;
        for (const TrackInfo &track : kTracks)
            list.append(track.track);
        return list;
    }();
    return tracks;
}

QString key(BgmTrack track)
{
    return QString::fromUtf16(info(track).key);
}

QString fileName(BgmTrack track)
{
    return QString::fromUtf16(info(track).fileName);
}

QString assetPath(BgmTrack track)
{
    // The catalog is asked at each call, so the same track can get another path after load(). The
    // controller compares these paths, not the tracks.
    return BackgroundMusicCatalog::current().pathFor(key(track), fileName(track));
}

QString toString(BgmTrack track)
{
    return u"BgmTrack."_s + QString::fromUtf16(info(track).name);
}

}  // namespace Bgm

// --- Catalog ----------------------------------------------------------------------------------

BackgroundMusicCatalog BackgroundMusicCatalog::defaults()
{
    // The tracks table stays empty here, so pathFor() derives each path from the file name; the
    // town shop gives "sound/town-shop.mp3".
    BackgroundMusicCatalog catalog;
    const std::pair<const char16_t *, const char16_t *> locations[] = {
        {u"nor-village", u"village"},       {u"halni-village", u"village"},
        {u"sande-town", u"town"},           {u"ender-royal-capital", u"city"},
        {u"anmai-forest", u"forest"},       {u"belga-forest", u"forest"},
        {u"melun-forest", u"forest"},       {u"north-masia-forest", u"forest"},
        {u"south-masia-forest", u"forest"}, {u"elte-ruins", u"ruins"},
        {u"elte-ruins-b1", u"dungeon"},     {u"elte-ruins-b2", u"dungeon"},
        {u"elte-ruins-b3", u"dungeon"},     {u"elte-ruins-b4", u"dungeon"},
        {u"elter-highland", u"highland"},   {u"emis-mountain-range", u"highland"},
        {u"molni-highlands", u"highland"},  {u"hilla-wasteland", u"wasteland"},
        {u"excet-wasteland", u"wasteland"}, {u"south-mai-plains", u"plains"},
        {u"north-mai-plains", u"plains"},   {u"west-aasia-plains", u"plains"},
        {u"east-aasia-plains", u"plains"},  {u"salude-coast", u"coast"},
        {u"walter-coast", u"coast"},        {u"kinina-reef", u"reef"},
        {u"magia-ruins-b1", u"dungeon"},    {u"magia-ruins-b2", u"dungeon"},
        {u"magia-ruins-b3", u"dungeon"},    {u"magia-ruins-b4", u"dungeon"},
    };
    for (const auto &[location, track] : locations)
        catalog.locationTracks.insert(QString::fromUtf16(location), QString::fromUtf16(track));
    catalog.shopTracks = {{u"nor-village"_s, u"village_shop"_s},
                          {u"sande-town"_s, u"town_shop"_s},
                          {u"ender-royal-capital"_s, u"city_shop"_s}};
    catalog.battleTracks = {{u"boss"_s, u"battle_boss_01"_s},
                            {u"giant"_s, u"battle_huge_01"_s},
                            {u"rare"_s, u"battle_rare_01"_s},
                            {u"normal"_s, u"battle_standard_01"_s}};
    catalog.battleTracksByRegion = {{u"elte-region"_s, u"battle_standard_01"_s},
                                    {u"ender-region"_s, u"battle_standard_02"_s},
                                    {u"magia-region"_s, u"battle_standard_03"_s}};
    return catalog;
}

BackgroundMusicCatalog BackgroundMusicCatalog::fromJson(const Json &json)
{
    if (!json.is_object())
        throw AssetDataException(u"background music JSON must be an object"_s);
    BackgroundMusicCatalog catalog;
    catalog.tracks = stringMap(json, "tracks", false);
    catalog.locationTracks = stringMap(json, "location_tracks", false);
    catalog.shopTracks = stringMap(json, "shop_tracks", false);
    catalog.battleTracks = stringMap(json, "battle_tracks", false);
    // Without this table forBattle() finds no regional track and goes on to the "normal" entry.
    catalog.battleTracksByRegion = stringMap(json, "battle_tracks_by_region", true);
    return catalog;
}

QFuture<void> BackgroundMusicCatalog::load()
{
    std::optional<QFuture<void>> &memo = memoisedLoad();
    if (!memo) {
        try {
            inForce() = fromJson(readBuiltInJson(kDataFile));
        } catch (const AssetDataException &) {
            // A file that cannot be used is not reported: the defaults take its place and the
            // future still succeeds. The memo is set in both cases, so the file is not read again.
            inForce() = defaults();
        }
        memo = QtFuture::makeReadyFuture();
    }
    return *memo;
}

const BackgroundMusicCatalog &BackgroundMusicCatalog::current()
{
    return inForce();
}

QString BackgroundMusicCatalog::pathFor(const QString &trackKey, const QString &fileName) const
{
    const auto it = tracks.constFind(trackKey);
    // A listed path is used as it stands, so it must carry its own directory; "sound/" is put only
    // before the fallback file name.
    return it != tracks.cend() ? *it : u"sound/"_s + fileName;
}

std::optional<BgmTrack> BackgroundMusicCatalog::trackForKey(const QString &key)
{
    if (key.isEmpty())
        return std::nullopt;
    for (const TrackInfo &track : kTracks) {
        if (key == QString::fromUtf16(track.key))
            return track.track;
    }
    return std::nullopt;
}

namespace BackgroundMusicInternal {

void reset()
{
    memoisedLoad().reset();
    inForce() = BackgroundMusicCatalog::defaults();
}

}  // namespace BackgroundMusicInternal

// --- Resolver ---------------------------------------------------------------------------------

BgmTrack GameBgmResolver::forGame(const QString &activityType, bool isBoss, bool isHuge,
                                  const QString &enemyRarity, bool inBattle,
                                  const QString &locationId, const QString &regionId)
{
    // Battle comes before the shop, so a fight that breaks out during a "shop" activity gets
    // battle music.
    if (activityType == u"battle"_s || inBattle)
        return forBattle(isBoss, isHuge, enemyRarity, regionId);
    const BackgroundMusicCatalog &catalog = BackgroundMusicCatalog::current();
    if (activityType == u"shop"_s) {
        // A shop without a track of its own falls through to its location. With the defaults, a
        // shop in "halni-village" plays the village track, and an unknown location plays the start
        // track.
        if (const auto shop = trackIn(catalog.shopTracks, locationId))
            return *shop;
    }
    return trackIn(catalog.locationTracks, locationId).value_or(BgmTrack::start);
}

BgmTrack GameBgmResolver::forBattle(bool isBoss, bool isHuge, const QString &enemyRarity,
                                    const QString &regionId)
{
    // The first match wins: boss, huge, rare, region, then normal. With the defaults, a rare enemy
    // in "ender-region" gets battleRare01, while an ordinary one there gets battleStandard02.
    if (isBoss)
        return battleTrack(u"boss"_s, BgmTrack::battleBoss01);
    if (isHuge)
        return battleTrack(u"giant"_s, BgmTrack::battleHuge01);
    if (enemyRarity.toLower() == u"rare"_s)
        return battleTrack(u"rare"_s, BgmTrack::battleRare01);
    if (!regionId.isEmpty()) {
        if (const auto region =
                trackIn(BackgroundMusicCatalog::current().battleTracksByRegion, regionId))
            return *region;
    }
    return battleTrack(u"normal"_s, BgmTrack::battleStandard01);
}

// --- Controller -------------------------------------------------------------------------------

double normalizedAudioVolume(double volume)
{
    // NaN would pass through std::clamp unchanged and would never equal the stored volume in
    // setVolume(). Other values are limited, so 1.7 becomes 1.0 and -0.2 becomes 0.0.
    if (std::isnan(volume))
        return 0.5;
    return std::clamp(volume, 0.0, 1.0);
}

BackgroundMusicController::BackgroundMusicController(std::unique_ptr<BgmAudioPlayer> player,
                                                     QObject *parent)
    : QObject(parent), m_player(std::move(player)), m_chain(this)
{
}

BackgroundMusicController::~BackgroundMusicController() = default;

QFuture<void> BackgroundMusicController::play(BgmTrack track)
{
    const QString path = Bgm::assetPath(track);
    // A repeated request adds no step; the caller gets the future of the work already queued. A
    // failed start clears the request, so the same track can then be asked for again.
    if (m_disposed || m_requestedPath == path)
        return m_chain.tail();
    m_requestedPath = path;
    return m_chain.enqueue([this, path] { return playStep(path); });
}

QFuture<void> BackgroundMusicController::playStep(const QString &path)
{
    // A newer request makes this step stale, and it ends without touching the player. While
    // inactive the request stays recorded, and activateStep() starts it later.
    if (m_disposed || !m_active || m_requestedPath != path)
        return finishedFuture();
    // Each branch has to finish this promise, also after a failure, or the step's future would
    // stay open for whoever waits on it.
    auto done = startedPromise();
    if (m_playingPath && *m_playingPath != path) {
        stopThenStart(path, done);
        return done->future();
    }
    // An empty m_playingPath equals no path, so with nothing playing control goes on to start().
    if (m_playingPath == path) {
        if (!m_paused) {
            done->finish();
            return done->future();
        }
        whenFinished(m_player->resume(), this, [this, path, done](bool ok) {
            if (ok)
                m_paused = false;
            else
                forgetFailedStart(path);
            done->finish();
        });
        return done->future();
    }
    start(path, done);
    return done->future();
}

void BackgroundMusicController::start(const QString &path,
                                      const std::shared_ptr<QPromise<void>> &done)
{
    whenFinished(m_player->playAsset(path), this, [this, path, done](bool ok) {
        if (!ok) {
            forgetFailedStart(path);
            done->finish();
            return;
        }
        // The request or the active state may have changed while the player was starting. If
        // "town" was requested while "village" started, village is stopped again and never becomes
        // m_playingPath, and the step queued for town does its own start.
        if (!m_disposed && m_active && m_requestedPath == path) {
            m_playingPath = path;
            m_paused = false;
            done->finish();
            return;
        }
        // Superseded while it started.
        whenFinished(m_player->stop(), this, [done](bool) { done->finish(); });
    });
}

// Clears the request so that play() does not take a retry for a repetition. Each field is cleared
// only while it still names the failed path, which leaves a newer request or another playing track
// alone.
void BackgroundMusicController::forgetFailedStart(const QString &path)
{
    if (m_requestedPath == path)
        m_requestedPath.reset();
    if (m_playingPath == path) {
        m_playingPath.reset();
        m_paused = false;
    }
}

QFuture<void> BackgroundMusicController::setActive(bool active)
{
    if (m_disposed || m_active == active)
        return m_chain.tail();
    // Set before the step is queued, so that a start already under way sees the change when it
    // completes.
    m_active = active;
    return m_chain.enqueue([this, active] { return active ? activateStep() : deactivateStep(); });
}

QFuture<void> BackgroundMusicController::activateStep()
{
    if (m_disposed || !m_requestedPath)
        return finishedFuture();
    auto done = startedPromise();
    const QString path = *m_requestedPath;
    if (m_playingPath == path) {
        if (!m_paused) {
            done->finish();
            return done->future();
        }
        // After a failure the request and the paused mark both stay, so the next return to the
        // foreground tries to resume again; playStep() would forget the track instead.
        whenFinished(m_player->resume(), this, [this, done](bool ok) {
            if (ok)
                m_paused = false;
            done->finish();
        });
        return done->future();
    }
    // Tested again at the time of the call, because the stop below takes time in which the program
    // can become inactive or another track be requested.
    const auto startIfStillWanted = [this, path, done] {
        if (m_active && m_requestedPath == path)
            start(path, done);  // a failed start forgets the request, as play does
        else
            done->finish();
    };
    if (!m_playingPath) {
        startIfStillWanted();
        return done->future();
    }
    // Reached when the request changed while inactive: village is paused, town is requested, and
    // on return village must stop before town starts.
    whenFinished(m_player->stop(), this, [this, done, startIfStillWanted](bool ok) {
        // A failed stop leaves m_playingPath as it was, since the old track may still be loaded,
        // and keeps the request for a later activation.
        if (!ok) {
            done->finish();
            return;
        }
        m_playingPath.reset();
        m_paused = false;
        startIfStillWanted();
    });
    return done->future();
}

QFuture<void> BackgroundMusicController::deactivateStep()
{
    if (m_disposed || !m_playingPath || m_paused)
        return finishedFuture();
    auto done = startedPromise();
    whenFinished(m_player->pause(), this, [this, done](bool ok) {
        // Marked only on success: a track that went on playing must not be resumed by
        // activateStep().
        if (ok)
            m_paused = true;
        done->finish();
    });
    return done->future();
}

QFuture<void> BackgroundMusicController::setVolume(double volume)
{
    const double normalized = normalizedAudioVolume(volume);
    // The comparison uses the limited value, so asking for 1.7 at full volume queues nothing.
    if (m_disposed || normalized == m_volume)
        return m_chain.tail();
    m_volume = normalized;
    // The step reads m_volume when it runs, not when it was queued. After quick calls with 0.3 and
    // 0.8, the first step may already send 0.8.
    return m_chain.enqueue([this] { return m_player->setVolume(m_volume); });
}

// Stops and starts the requested track again although its path is unchanged, which play() would
// ignore. The path is captured now, so a different request made before the step runs cancels the
// refresh.
QFuture<void> BackgroundMusicController::refreshCurrentTrack()
{
    if (m_disposed || !m_requestedPath)
        return m_chain.tail();
    const QString path = *m_requestedPath;
    return m_chain.enqueue([this, path] { return refreshStep(path); });
}

QFuture<void> BackgroundMusicController::refreshStep(const QString &path)
{
    if (m_disposed || m_requestedPath != path)
        return finishedFuture();
    auto done = startedPromise();
    // While inactive this only stops the track and clears m_playingPath, so activateStep() later
    // starts it from new instead of resuming it.
    stopThenStart(path, done);
    return done->future();
}

void BackgroundMusicController::stopThenStart(const QString &path,
                                              const std::shared_ptr<QPromise<void>> &done)
{
    whenFinished(m_player->stop(), this, [this, path, done](bool ok) {
        if (!ok) {
            // When switching from village to town, this drops the request for town but leaves
            // village as the playing path. In a refresh both are the same path, and both are
            // cleared.
            forgetFailedStart(path);
            done->finish();
            return;
        }
        m_playingPath.reset();
        m_paused = false;
        // While inactive the track waits for the return to the foreground.
        if (m_active)
            start(path, done);
        else
            done->finish();
    });
}

QFuture<void> BackgroundMusicController::dispose()
{
    if (m_disposed)
        return m_chain.tail();
    // Set before the queueing, so that play, refresh and activity steps still waiting end early.
    // The player's own disposal goes through the chain like other player calls, and a second
    // dispose() just returns the chain's tail.
    m_disposed = true;
    m_requestedPath.reset();
    m_playingPath.reset();
    m_paused = false;
    return m_chain.enqueue([this] { return m_player->dispose(); });
}
