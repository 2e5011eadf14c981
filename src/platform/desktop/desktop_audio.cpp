/*
 * Plays sound files through QMediaPlayer, either as single players or as pools of voices. Both
 * turn the media player's status changes into their own signals, so callers learn of a start, an
 * end or a failure by signal and not from a return value. A path is first checked and made into a
 * URL, and an empty URL stands for a missing file from there on.
 */
#include "platform/desktop/desktop_audio.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace platform {

namespace {

// An empty address when there is no such file.
QUrl fileUrl(const QString &filePath)
{
    // A directory counts as missing too.
    return QFileInfo(filePath).isFile() ? QUrl::fromLocalFile(filePath) : QUrl();
}

QMediaPlayer *newMediaPlayer(QObject *parent)
{
    auto *player = new QMediaPlayer(parent);
    // Qt 6 plays no sound without an audio output. As a child of the player, it is deleted with
    // it.
    player->setAudioOutput(new QAudioOutput(player));
    return player;
}

class DesktopAudioPlayer final : public AudioPlayer
{
public:
    DesktopAudioPlayer() : m_player(newMediaPlayer(this))
    {
        // The playing state also returns after a pause, so the flag limits started() to one for
        // each play().
        connect(m_player, &QMediaPlayer::playbackStateChanged, this,
                [this](QMediaPlayer::PlaybackState state) {
                    if (state == QMediaPlayer::PlayingState && m_awaitingStart) {
                        m_awaitingStart = false;
                        Q_EMIT started();
                    }
                });
        connect(m_player, &QMediaPlayer::mediaStatusChanged, this,
                [this](QMediaPlayer::MediaStatus status) {
                    // Only a sound that is not looping reports its end.
                    if (status == QMediaPlayer::EndOfMedia && m_mode == ReleaseMode::Stop) {
                        Q_EMIT completed();
                    } else if (status == QMediaPlayer::InvalidMedia) {
                        fail(u"the sound cannot be played"_s);
                    }
                });
        connect(m_player, &QMediaPlayer::errorOccurred, this,
                [this](QMediaPlayer::Error, const QString &text) { fail(text); });
    }

    void setVolume(double volume) override
    {
        // QAudioOutput takes a linear volume from 0 to 1, so 1.5 becomes 1.0.
        m_player->audioOutput()->setVolume(float(std::clamp(volume, 0.0, 1.0)));
    }

    void setReleaseMode(ReleaseMode mode) override
    {
        m_mode = mode;
        m_player->setLoops(mode == ReleaseMode::Loop ? QMediaPlayer::Infinite : 1);
    }

    void play(const QString &filePath) override
    {
        const QUrl url = fileUrl(filePath);
        m_awaitingStart = true;
        if (url.isEmpty()) {
            // Answered later, like every start.
            QTimer::singleShot(0, this, [this] { fail(u"the sound file does not exist"_s); });
            return;
        }
        // Leaves the playing state first, so that play() brings a new state change and started()
        // is emitted even if a sound was already running.
        m_player->stop();
        m_player->setSource(url);
        m_player->play();
    }

    void pause() override { m_player->pause(); }
    void resume() override { m_player->play(); }
    void stop() override
    {
        // A start that was still awaited is no longer reported, not even when resume() plays the
        // sound later.
        m_awaitingStart = false;
        m_player->stop();
    }

private:
    void fail(const QString &reason)
    {
        m_awaitingStart = false;
        Q_EMIT failed(reason);
    }

    QMediaPlayer *m_player;
    ReleaseMode m_mode = ReleaseMode::Stop;
    bool m_awaitingStart = false;
};

// A voice of a pool: a media player with the pool's sound loaded.
class MediaVoice final : public PoolVoice
{
public:
    MediaVoice(const QUrl &url, QObject *parent) : PoolVoice(parent), m_player(newMediaPlayer(this))
    {
        // One pass only, so that the end of the media is reached and ended() follows.
        m_player->setLoops(1);
        connect(m_player, &QMediaPlayer::mediaStatusChanged, this,
                [this](QMediaPlayer::MediaStatus status) {
                    if (status == QMediaPlayer::LoadedMedia) {
                        Q_EMIT loaded();
                    } else if (status == QMediaPlayer::EndOfMedia) {
                        Q_EMIT ended();
                    } else if (status == QMediaPlayer::InvalidMedia) {
                        Q_EMIT failed(u"the sound cannot be played"_s);
                    }
                });
        // Set after the connections, so that no status change of the loading is missed.
        m_player->setSource(url);
    }

    void play(double volume) override
    {
        m_player->audioOutput()->setVolume(float(std::clamp(volume, 0.0, 1.0)));
        // A seek to the start on top of the rewind of stop() left the GStreamer pipeline now
        // and then playing for ever short of the end.
        m_player->play();
    }
    void stop() override { m_player->stop(); }
    qint64 positionMs() const override { return m_player->position(); }
    qint64 durationMs() const override { return m_player->duration(); }

private:
    QMediaPlayer *m_player;
};

}  // namespace

std::unique_ptr<AudioPlayer> DesktopAudioService::createPlayer()
{
    return std::make_unique<DesktopAudioPlayer>();
}

std::unique_ptr<AudioPool> DesktopAudioService::createPool(const QString &filePath)
{
    const QUrl url = fileUrl(filePath);
    // The pool makes its voices through this function, which holds its own copy of the URL.
    auto pool = std::make_unique<VoicePool>(
        [url](QObject *parent) { return new MediaVoice(url, parent); }, m_timers);
    // The caller gets a pool in both cases and learns the outcome from its signals; nothing is
    // prepared for a missing file.
    if (url.isEmpty())
        pool->failSoon(u"the sound file does not exist"_s);
    else
        pool->prepare();
    return pool;
}

}  // namespace platform
