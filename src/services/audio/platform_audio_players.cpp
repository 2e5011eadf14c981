/*
 * Implements the music and effect players on the platform audio service. Music runs through one
 * looping player made on demand. Effects come from one pool per path; an effect without a pool
 * gets a one-shot player that is released when it completes or fails. Pool creation is
 * asynchronous and shared through m_creation, so playing, refreshing and stopping all wait for it
 * before they touch the pools.
 */
#include "services/audio/platform_audio_players.h"

#include "platform/audio.h"
#include "services/assets/asset_distribution.h"
#include "services/assets/built_in_assets.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace {

const BattleSoundEffect kEffects[] = {BattleSoundEffect::attack, BattleSoundEffect::spell,
                                      BattleSoundEffect::fanfare};

void fail(QPromise<void> &promise, const QString &reason)
{
    promise.setException(std::make_exception_ptr(std::runtime_error(reason.toStdString())));
    promise.finish();
}

}  // namespace

// Looked up again at each call: music and one-shot players pick up a replaced file at their next
// start, pools only when they are made anew.
QString audioFileFor(const QString &soundPath)
{
    if (const std::optional<QString> local = AssetDistributionManager::localPathFor(soundPath))
        return *local;
    return BuiltInAssets::filePath(BuiltInAssets::assetPathOfSound(soundPath));
}

// --- Music ------------------------------------------------------------------------------------

PlatformBgmAudioPlayer::PlatformBgmAudioPlayer(platform::AudioService &audio, QObject *parent)
    : QObject(parent), m_audio(audio)
{
}

PlatformBgmAudioPlayer::~PlatformBgmAudioPlayer() = default;

void PlatformBgmAudioPlayer::prepare()
{
    player();
}

platform::AudioPlayer *PlatformBgmAudioPlayer::player()
{
    // A volume set before the player exists is kept in m_volume and applied here, halved: 0.5
    // becomes 0.25. After disposal this yields null, which playAsset() reports as a failure.
    if (!m_player && !m_disposed) {
        m_player = m_audio.createPlayer();
        m_player->setVolume(m_volume * kPlatformVolumeFactor);
    }
    return m_player.get();
}

QFuture<void> PlatformBgmAudioPlayer::playAsset(const QString &path)
{
    platform::AudioPlayer *const music = player();
    if (music == nullptr)
        return failedFuture(u"released"_s);
    auto promise = startedPromise();
    // The answer of this start only; the connections go with it.
    auto *answer = new QObject(this);
    // Both signals are connected before play(), so an answer given during that call is not missed.
    // Deleting the answer object removes both connections, which keeps later signals of the
    // long-lived player away from this finished promise.
    connect(music, &platform::AudioPlayer::started, answer, [promise, answer] {
        promise->finish();
        answer->deleteLater();
    });
    connect(music, &platform::AudioPlayer::failed, answer,
            [promise, answer](const QString &reason) {
                fail(*promise, reason);
                answer->deleteLater();
            });
    music->setVolume(m_volume * kPlatformVolumeFactor);
    music->setReleaseMode(platform::AudioPlayer::ReleaseMode::Loop);
    music->play(audioFileFor(path));
    return promise->future();
}

// Without a player nothing plays yet: nothing to resume, pause or stop.
QFuture<void> PlatformBgmAudioPlayer::resume()
{
    if (m_player)
        m_player->resume();
    return finishedFuture();
}

QFuture<void> PlatformBgmAudioPlayer::pause()
{
    if (m_player)
        m_player->pause();
    return finishedFuture();
}

QFuture<void> PlatformBgmAudioPlayer::stop()
{
    if (m_player)
        m_player->stop();
    return finishedFuture();
}

QFuture<void> PlatformBgmAudioPlayer::setVolume(double volume)
{
    m_volume = volume;
    if (m_player)
        m_player->setVolume(m_volume * kPlatformVolumeFactor);
    return finishedFuture();
}

QFuture<void> PlatformBgmAudioPlayer::dispose()
{
    // Set before the reset, so that player() cannot make a new one afterwards.
    m_disposed = true;
    m_player.reset();
    return finishedFuture();
}

// --- Sound effects -----------------------------------------------------------------------------

PlatformBattleSoundEffectsPlayer::PlatformBattleSoundEffectsPlayer(platform::AudioService &audio,
                                                                   QObject *parent)
    : QObject(parent), m_audio(audio)
{
}

PlatformBattleSoundEffectsPlayer::~PlatformBattleSoundEffectsPlayer()
{
    // Pools are also children of this object; deleting one detaches it from its parent, so the
    // base destructor does not delete it twice. One-shot players are left to that destructor.
    qDeleteAll(m_pools);
}

void PlatformBattleSoundEffectsPlayer::afterCreation(std::function<void()> next)
{
    // m_creation stays set after the pools are made and is cleared only by disposePools(). Without
    // it `next` runs at once, inside this call.
    if (!m_creation) {
        next();
        return;
    }
    whenFinished(*m_creation, this, [next = std::move(next)](bool) { next(); });
}

QFuture<void> PlatformBattleSoundEffectsPlayer::prepare(bool refresh)
{
    if (m_disposed)
        return finishedFuture();
    auto promise = startedPromise();
    const auto create = [this, promise] {
        // Checked again because a refresh may get here only after waiting, and disposal can happen
        // in between.
        if (m_disposed) {
            promise->finish();
            return;
        }
        if (!m_creation)
            m_creation = createPools();
        whenFinished(*m_creation, this, [promise](bool) { promise->finish(); });
    };
    if (refresh) {
        // Disposing during a creation would clear m_pools too early: the pools still in the making
        // would be inserted afterwards.
        afterCreation([this, create] {
            disposePools();
            create();
        });
    } else {
        create();
    }
    return promise->future();
}

QFuture<void> PlatformBattleSoundEffectsPlayer::createPools()
{
    auto promise = startedPromise();
    struct Making
    {
        int waiting = 0;
        QHash<QString, platform::AudioPool *> made;
    };
    auto making = std::make_shared<Making>();
    making->waiting = int(std::size(kEffects));
    // Runs once per effect and acts on the last answer. With three effects answering ready,
    // failed, ready, the count goes 2, 1, 0 and two pools move into m_pools. If disposal came
    // meanwhile, the finished pools are deleted instead.
    const auto settle = [this, promise, making] {
        if (--making->waiting > 0)
            return;
        if (m_disposed) {
            qDeleteAll(making->made);
        } else {
            for (auto it = making->made.cbegin(); it != making->made.cend(); ++it)
                m_pools.insert(it.key(), it.value());
        }
        promise->finish();
    };
    for (BattleSoundEffect effect : kEffects) {
        const QString path = BattleSound::assetPath(effect);
        platform::AudioPool *pool = m_audio.createPool(audioFileFor(path)).release();
        pool->setParent(this);
        // Each pool counts once, by its first answer.
        const auto answered = [settle, counted = std::make_shared<bool>(false)] {
            if (!std::exchange(*counted, true))
                settle();
        };
        connect(pool, &platform::AudioPool::ready, this, [pool, path, making, answered] {
            making->made.insert(path, pool);
            answered();
        });
        // A pool that cannot be made, or that fails once made, leaves its effect to one-shot
        // players.
        connect(pool, &platform::AudioPool::failed, this, [this, pool, path, making, answered] {
            // The path may belong to a newer pool by now, so an entry is removed only if it still
            // points to this one. Both tables must let go before the pool is deleted, and deletion
            // is deferred because the pool is emitting this signal.
            if (making->made.value(path) == pool)
                making->made.remove(path);
            if (m_pools.value(path) == pool)
                m_pools.remove(path);
            pool->deleteLater();
            answered();
        });
    }
    return promise->future();
}

void PlatformBattleSoundEffectsPlayer::disposePools()
{
    const QList<platform::AudioPool *> pools = m_pools.values();
    m_pools.clear();
    // Lets the next prepare() create pools again instead of joining the finished creation.
    m_creation.reset();
    qDeleteAll(pools);
}

QFuture<void> PlatformBattleSoundEffectsPlayer::playAsset(const QString &path)
{
    auto promise = startedPromise();
    // The outcome of prepare() is ignored, since a missing pool has a fallback. With a pool the
    // future finishes once the sound is started; with a one-shot player it finishes when that
    // player is released.
    whenFinished(prepare(false), this, [this, path, promise](bool) {
        if (platform::AudioPool *pool = m_pools.value(path)) {
            pool->start(m_volume * kPlatformVolumeFactor);
            promise->finish();
            return;
        }
        whenFinished(playWithNewPlayer(path), this, [promise](bool) { promise->finish(); });
    });
    return promise->future();
}

QFuture<void> PlatformBattleSoundEffectsPlayer::playWithNewPlayer(const QString &path)
{
    if (m_disposed)
        return finishedFuture();
    platform::AudioPlayer *player = m_audio.createPlayer().release();
    player->setParent(this);
    auto released = startedPromise();
    // Registered before play(), so that a failure signalled during the call finds its entry and
    // finishes the promise.
    m_oneShots.emplace(player, released);
    connect(player, &platform::AudioPlayer::completed, this,
            [this, player] { disposePlayer(player); });
    connect(player, &platform::AudioPlayer::failed, this,
            [this, player] { disposePlayer(player); });
    player->setReleaseMode(platform::AudioPlayer::ReleaseMode::Stop);
    player->setVolume(m_volume * kPlatformVolumeFactor);
    player->play(audioFileFor(path));
    return released->future();
}

void PlatformBattleSoundEffectsPlayer::disposePlayer(platform::AudioPlayer *player)
{
    const auto it = m_oneShots.find(player);
    // Completion, failure and stopAll() can each lead here for the same player; the first removes
    // the entry and later calls do nothing. The entry goes before stop(), so a signal caused by
    // stopping finds none.
    if (it == m_oneShots.end())
        return;
    const std::shared_ptr<QPromise<void>> released = it->second;
    m_oneShots.erase(it);
    player->stop();
    player->deleteLater();
    released->finish();
}

QFuture<void> PlatformBattleSoundEffectsPlayer::setVolume(double volume)
{
    m_volume = normalizedAudioVolume(volume);
    // Only one-shot players need the update; pools receive the volume with each start.
    for (const auto &[player, released] : m_oneShots)
        player->setVolume(m_volume * kPlatformVolumeFactor);
    return finishedFuture();
}

QFuture<void> PlatformBattleSoundEffectsPlayer::stopAll()
{
    auto promise = startedPromise();
    afterCreation([this, promise] {
        disposePools();
        // disposePlayer() erases from m_oneShots, which would invalidate a loop running over the
        // map itself, hence the copy.
        std::vector<platform::AudioPlayer *> players;
        for (const auto &[player, released] : m_oneShots)
            players.push_back(player);
        for (platform::AudioPlayer *player : players)
            disposePlayer(player);
        promise->finish();
    });
    return promise->future();
}

QFuture<void> PlatformBattleSoundEffectsPlayer::dispose()
{
    // Set first, so that a creation still under way deletes its pools when it settles; stopAll()
    // waits for that.
    m_disposed = true;
    return stopAll();
}
