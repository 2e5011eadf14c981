#pragma once

// The pool of one short sound, on any player of it: one voice is prepared ahead and the pool
// is ready once it has loaded; each start takes an idle voice or makes a new one, so voices
// overlap; a voice that ends goes back to the pool while fewer than three are idle, otherwise
// it is released.
//
// A voice can stall short of its end and never report it (GStreamer does so now and then
// with a replayed voice). Every playing voice is therefore looked at once per length of its
// sound: one whose position has not moved since the last look is stopped and returned to the
// pool as if it had ended, so that stalled voices are neither held for ever nor made anew on
// every start.

#include "core/timing/timer_source.h"
#include "platform/audio.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>

namespace platform {

// One player of the pool's sound.
class PoolVoice : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Plays the sound from its start at `volume` (0.0 to 1.0).
    virtual void play(double volume) = 0;
    // Stops and rewinds.
    virtual void stop() = 0;
    virtual qint64 positionMs() const = 0;
    // The length of the sound; 0 while it is not known.
    virtual qint64 durationMs() const = 0;

Q_SIGNALS:
    // The sound has loaded (the first voice's load makes the pool ready).
    void loaded();
    // The sound reached its end.
    void ended();
    void failed(const QString &reason);
};

class VoicePool final : public AudioPool
{
    Q_OBJECT

public:
    using VoiceFactory = std::function<PoolVoice *(QObject *parent)>;

    // At most this many finished voices are kept for reuse.
    static constexpr qsizetype kMaxIdleVoices = 3;
    // How long a voice is watched while the length of its sound is not known yet.
    static constexpr std::chrono::milliseconds kUnknownSoundLength{5000};

    VoicePool(VoiceFactory makeVoice, TimerSource &timers, QObject *parent = nullptr);
    ~VoicePool() override;

    // Prepares the first voice; ready() or failed() follows.
    void prepare();
    // Fails from the event loop, like every answer of a pool.
    void failSoon(const QString &reason);

    bool isReady() const override { return m_ready; }
    void start(double volume) override;

    qsizetype idleVoices() const { return m_idle.size(); }
    qsizetype playingVoices() const { return qsizetype(m_playing.size()); }

private:
    struct Playing
    {
        std::unique_ptr<OneShotTimer> look;
        qint64 position = 0;
    };

    PoolVoice *newVoice();
    void watch(PoolVoice *voice);
    void look(PoolVoice *voice);
    void finished(PoolVoice *voice);
    void fail(const QString &reason);

    VoiceFactory m_makeVoice;
    TimerSource &m_timers;
    QList<PoolVoice *> m_idle;
    std::map<PoolVoice *, Playing> m_playing;
    bool m_ready = false;
    bool m_failed = false;
};

}  // namespace platform
