/*
 * Runs overlapping playbacks of one sound on reusable voices. A voice is kept in the idle list or
 * in the playing map: start() moves it to the map, and finished() takes it out, whether its end
 * signal or a stalled position led there. The first failure is final, and start() then does
 * nothing.
 */
#include "platform/voice_pool.h"

#include <QTimer>

namespace platform {

VoicePool::VoicePool(VoiceFactory makeVoice, TimerSource &timers, QObject *parent)
    : AudioPool(parent), m_makeVoice(std::move(makeVoice)), m_timers(timers)
{
}

// The voices are children of the pool; their watches go with the map.
VoicePool::~VoicePool() = default;

void VoicePool::prepare()
{
    if (m_idle.isEmpty() && m_playing.empty())
        m_idle.append(newVoice());
}

void VoicePool::failSoon(const QString &reason)
{
    QTimer::singleShot(0, this, [this, reason] { fail(reason); });
}

void VoicePool::start(double volume)
{
    if (m_failed)
        return;
    PoolVoice *voice = m_idle.isEmpty() ? newVoice() : m_idle.takeLast();
    // A kept voice was stopped, which rewound it.
    m_playing[voice] = Playing{.look = {}, .position = voice->positionMs()};
    // Watched before it plays: were the end reported within play(), a later watch() would put the
    // voice back into the map through operator[].
    watch(voice);
    voice->play(volume);
}

PoolVoice *VoicePool::newVoice()
{
    PoolVoice *voice = m_makeVoice(this);
    connect(voice, &PoolVoice::loaded, this, [this] {
        if (!m_ready && !m_failed) {
            m_ready = true;
            Q_EMIT ready();
        }
    });
    connect(voice, &PoolVoice::ended, this, [this, voice] { finished(voice); });
    connect(voice, &PoolVoice::failed, this, [this](const QString &reason) { fail(reason); });
    return voice;
}

void VoicePool::watch(PoolVoice *voice)
{
    const qint64 length = voice->durationMs();
    // A sound of 800 ms is looked at every 800 ms, one of unknown length (0) every 5000 ms.
    const std::chrono::milliseconds wait =
        length > 0 ? std::chrono::milliseconds(length) : kUnknownSoundLength;
    m_playing[voice].look = m_timers.start(wait, [this, voice] { look(voice); });
}

void VoicePool::look(PoolVoice *voice)
{
    const auto it = m_playing.find(voice);
    if (it == m_playing.end())
        return;
    const qint64 position = voice->positionMs();
    if (position != it->second.position) {
        it->second.position = position;
        watch(voice);
        return;
    }
    // Not a step further in a whole length of its sound: it will not end by itself.
    finished(voice);
}

void VoicePool::finished(PoolVoice *voice)
{
    const auto it = m_playing.find(voice);
    if (it == m_playing.end())
        return;
    // Erased before stop(), so that an end reported from there finds no entry and the voice cannot
    // enter the idle list twice.
    m_playing.erase(it);
    voice->stop();
    if (m_idle.size() < kMaxIdleVoices)
        m_idle.append(voice);
    else
        voice->deleteLater();
}

void VoicePool::fail(const QString &reason)
{
    if (m_failed)
        return;
    m_failed = true;
    m_ready = false;
    Q_EMIT failed(reason);
}

}  // namespace platform
