#include "platform/desktop/desktop_audio.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QList>
#include <QMediaPlayer>
#include <QSet>
#include <QTimer>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace platform {

namespace {

// A pool keeps at most this many finished voices for reuse.
constexpr qsizetype kMaxIdleVoices = 3;

// An empty address when there is no such file.
QUrl fileUrl(const QString &filePath)
{
    return QFileInfo(filePath).isFile() ? QUrl::fromLocalFile(filePath) : QUrl();
}

QMediaPlayer *newMediaPlayer(QObject *parent)
{
    auto *player = new QMediaPlayer(parent);
    player->setAudioOutput(new QAudioOutput(player));
    return player;
}

class DesktopAudioPlayer final : public AudioPlayer
{
public:
    DesktopAudioPlayer() : m_player(newMediaPlayer(this))
    {
        connect(m_player, &QMediaPlayer::playbackStateChanged, this,
                [this](QMediaPlayer::PlaybackState state) {
                    if (state == QMediaPlayer::PlayingState && m_awaitingStart) {
                        m_awaitingStart = false;
                        Q_EMIT started();
                    }
                });
        connect(m_player, &QMediaPlayer::mediaStatusChanged, this,
                [this](QMediaPlayer::MediaStatus status) {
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
        m_player->stop();
        m_player->setSource(url);
        m_player->play();
    }

    void pause() override { m_player->pause(); }
    void resume() override { m_player->play(); }
    void stop() override
    {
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

class DesktopAudioPool final : public AudioPool
{
public:
    explicit DesktopAudioPool(const QString &filePath) : m_url(fileUrl(filePath))
    {
        if (m_url.isEmpty()) {
            QTimer::singleShot(0, this, [this] { fail(u"the sound file does not exist"_s); });
            return;
        }
        // The first voice is prepared ahead; the pool is ready once it has loaded.
        m_idle.append(newVoice());
    }

    bool isReady() const override { return m_ready; }

    void start(double volume) override
    {
        if (m_failed) {
            return;
        }
        QMediaPlayer *voice = m_idle.isEmpty() ? newVoice() : m_idle.takeLast();
        m_playing.insert(voice);
        voice->audioOutput()->setVolume(float(std::clamp(volume, 0.0, 1.0)));
        // A kept voice was stopped, which rewinds it; a seek to the start on top of that left
        // the GStreamer pipeline now and then playing for ever short of the end.
        voice->play();
    }

private:
    QMediaPlayer *newVoice()
    {
        QMediaPlayer *voice = newMediaPlayer(this);
        voice->setLoops(1);
        connect(voice, &QMediaPlayer::mediaStatusChanged, this,
                [this, voice](QMediaPlayer::MediaStatus status) {
                    if (status == QMediaPlayer::LoadedMedia && !m_ready && !m_failed) {
                        m_ready = true;
                        Q_EMIT ready();
                    } else if (status == QMediaPlayer::EndOfMedia) {
                        finished(voice);
                    } else if (status == QMediaPlayer::InvalidMedia) {
                        fail(u"the sound cannot be played"_s);
                    }
                });
        voice->setSource(m_url);
        return voice;
    }

    void finished(QMediaPlayer *voice)
    {
        if (!m_playing.remove(voice)) {
            return;
        }
        if (m_idle.size() < kMaxIdleVoices) {
            voice->stop();
            m_idle.append(voice);
        } else {
            voice->deleteLater();
        }
    }

    void fail(const QString &reason)
    {
        if (m_failed) {
            return;
        }
        m_failed = true;
        m_ready = false;
        Q_EMIT failed(reason);
    }

    QUrl m_url;
    QList<QMediaPlayer *> m_idle;
    QSet<QMediaPlayer *> m_playing;
    bool m_ready = false;
    bool m_failed = false;
};

}  // namespace

std::unique_ptr<AudioPlayer> DesktopAudioService::createPlayer()
{
    return std::make_unique<DesktopAudioPlayer>();
}

std::unique_ptr<AudioPool> DesktopAudioService::createPool(const QString &filePath)
{
    return std::make_unique<DesktopAudioPool>(filePath);
}

}  // namespace platform
