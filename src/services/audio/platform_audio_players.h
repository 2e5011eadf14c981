#pragma once

// The music and sound-effect players on the platform's audio service. Sounds come from the
// downloaded copy of their path when the asset cache keeps one, else from the built-in asset.

#include "services/audio/background_music.h"
#include "services/audio/battle_sound_effects.h"

#include <QHash>
#include <QObject>

#include <map>
#include <memory>
#include <optional>

namespace platform {
class AudioPlayer;
class AudioPool;
class AudioService;
}  // namespace platform

// The file that plays a sound path ("sound/town.mp3").
QString audioFileFor(const QString &soundPath);

// The platform's player is made at the first track, or ahead of it by prepare(): making the
// first player starts the platform's audio stack, which takes longer than a frame.
class PlatformBgmAudioPlayer : public QObject, public BgmAudioPlayer
{
public:
    explicit PlatformBgmAudioPlayer(platform::AudioService &audio, QObject *parent = nullptr);
    ~PlatformBgmAudioPlayer() override;

    // Makes the platform's player now, ahead of the first track.
    void prepare();

    QFuture<void> playAsset(const QString &path) override;
    QFuture<void> resume() override;
    QFuture<void> pause() override;
    QFuture<void> stop() override;
    QFuture<void> setVolume(double volume) override;
    QFuture<void> dispose() override;

private:
    // The platform's player, made when first needed; none once disposed.
    platform::AudioPlayer *player();

    platform::AudioService &m_audio;
    std::unique_ptr<platform::AudioPlayer> m_player;
    double m_volume = 0.5;
    bool m_disposed = false;
};

class PlatformBattleSoundEffectsPlayer : public QObject, public BattleSoundEffectsPlayer
{
public:
    explicit PlatformBattleSoundEffectsPlayer(platform::AudioService &audio,
                                              QObject *parent = nullptr);
    ~PlatformBattleSoundEffectsPlayer() override;

    QFuture<void> prepare(bool refresh) override;
    QFuture<void> playAsset(const QString &path) override;
    QFuture<void> setVolume(double volume) override;
    QFuture<void> stopAll() override;
    QFuture<void> dispose() override;

private:
    QFuture<void> createPools();
    void disposePools();
    QFuture<void> playWithNewPlayer(const QString &path);
    void disposePlayer(platform::AudioPlayer *player);
    // Runs `next` once no pool creation is under way.
    void afterCreation(std::function<void()> next);

    platform::AudioService &m_audio;
    QHash<QString, platform::AudioPool *> m_pools;  // owned
    std::optional<QFuture<void>> m_creation;
    // One-shot voices and the promises that finish when each is released.
    std::map<platform::AudioPlayer *, std::shared_ptr<QPromise<void>>> m_oneShots;
    double m_volume = 0.5;
    bool m_disposed = false;
};
