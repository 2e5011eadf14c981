#pragma once

// Background music: the fixed list of tracks, the table that maps locations, shops, battle
// kinds and regions to tracks ("assets/data/backgroundMusic.json", with a built-in default),
// the rule that picks a track for a game situation, and the controller that plays one track at
// a time, looped.

#include "core/timing/step_chain.h"
#include "features/game/data/json_read.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

enum class BgmTrack
{
    opening,
    start,
    village,
    town,
    city,
    forest,
    highland,
    ruins,
    dungeon,
    wasteland,
    plains,
    coast,
    reef,
    townShop,
    cityShop,
    villageShop,
    battleBoss01,
    battleStandard01,
    battleStandard02,
    battleStandard03,
    battleRare01,
    battleHuge01,
};

namespace Bgm {

// Every track, in declaration order.
const QList<BgmTrack> &allTracks();
QString key(BgmTrack track);       // "town_shop"
QString fileName(BgmTrack track);  // "town-shop.mp3"
// The audio path (relative to "assets/") in the catalog in force: "sound/opening.mp3" unless
// the catalog's "tracks" table names another.
QString assetPath(BgmTrack track);
// "BgmTrack.townShop".
QString toString(BgmTrack track);

}  // namespace Bgm

class BackgroundMusicCatalog
{
public:
    using Table = QHash<QString, QString>;

    Table tracks;                // track key -> audio path
    Table locationTracks;        // location id -> track key
    Table shopTracks;            // location id -> track key of its shop
    Table battleTracks;          // "boss", "giant", "rare", "normal" -> track key
    Table battleTracksByRegion;  // region id -> track key

    // The built-in table in force until a load succeeds.
    static BackgroundMusicCatalog defaults();
    // Checks and copies the five tables; throws AssetDataException.
    static BackgroundMusicCatalog fromJson(const Json &json);

    // Reads "assets/data/backgroundMusic.json" once; any failure installs the default table.
    // Never fails; every call shares the one load.
    static QFuture<void> load();
    static const BackgroundMusicCatalog &current();

    QString pathFor(const QString &trackKey, const QString &fileName) const;
    // The first track whose key equals `key`; nothing for an empty or unknown key.
    static std::optional<BgmTrack> trackForKey(const QString &key);
};

// Picks the track for the game stage from the catalog in force.
class GameBgmResolver
{
public:
    GameBgmResolver() = delete;

    static BgmTrack forGame(const QString &activityType, bool isBoss, bool isHuge,
                            const QString &enemyRarity, bool inBattle, const QString &locationId,
                            const QString &regionId);
    static BgmTrack forBattle(bool isBoss, bool isHuge, const QString &enemyRarity,
                              const QString &regionId);
};

// What the controller plays through; each operation finishes when done, or fails.
class BgmAudioPlayer
{
public:
    virtual ~BgmAudioPlayer() = default;

    // Plays the audio path (relative to "assets/") from the start, looped.
    virtual QFuture<void> playAsset(const QString &path) = 0;
    virtual QFuture<void> resume() = 0;
    virtual QFuture<void> pause() = 0;
    virtual QFuture<void> stop() = 0;
    virtual QFuture<void> setVolume(double volume) = 0;
    virtual QFuture<void> dispose() = 0;
};

// Volumes are 0.0..1.0; a value that is not a number counts as 0.5.
double normalizedAudioVolume(double volume);
// Platform players always play at half the set volume.
constexpr double kPlatformVolumeFactor = 0.5;

// Plays one requested track at a time. Operations change the controller's state at once and
// queue their player work behind the work already queued; each returns the future of the
// queue as it stands after the call. Nothing fails or reports: a track whose start failed is
// forgotten, so that asking for it again tries again.
class BackgroundMusicController : public QObject
{
public:
    explicit BackgroundMusicController(std::unique_ptr<BgmAudioPlayer> player,
                                       QObject *parent = nullptr);
    ~BackgroundMusicController() override;

    QFuture<void> play(BgmTrack track);
    // False while the application is not in the foreground: the track pauses (and a track
    // asked for meanwhile waits); true resumes or starts it.
    QFuture<void> setActive(bool active);
    QFuture<void> setVolume(double volume);
    // Starts the requested track again after its file was replaced on disk.
    QFuture<void> refreshCurrentTrack();
    QFuture<void> dispose();

    // The music volume as the user set it.
    double volume() const { return m_volume; }
    // The audio path of the track last asked for, while it is wanted.
    std::optional<QString> requestedPath() const { return m_requestedPath; }

private:
    QFuture<void> playStep(const QString &path);
    QFuture<void> activateStep();
    QFuture<void> deactivateStep();
    QFuture<void> refreshStep(const QString &path);
    // Starts `path` after the player was emptied; `done` ends the step.
    void start(const QString &path, const std::shared_ptr<QPromise<void>> &done);
    // Empties the player, then starts `path` unless the controller became inactive.
    void stopThenStart(const QString &path, const std::shared_ptr<QPromise<void>> &done);
    void forgetFailedStart(const QString &path);

    std::unique_ptr<BgmAudioPlayer> m_player;
    StepChain m_chain;
    std::optional<QString> m_requestedPath;
    std::optional<QString> m_playingPath;
    double m_volume = 0.5;
    bool m_active = true;
    bool m_paused = false;
    bool m_disposed = false;
};

namespace BackgroundMusicInternal {
// Forgets the kept load and the table in force (tests only).
void reset();
}  // namespace BackgroundMusicInternal
