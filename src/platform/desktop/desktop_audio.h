#pragma once

// Sound output through QtMultimedia (the GStreamer back end on Linux).

#include "core/timing/timer_source.h"
#include "platform/audio.h"
#include "platform/voice_pool.h"

namespace platform {

class DesktopAudioService final : public AudioService
{
public:
    // `timers` watch the voices of the pools for stalls.
    explicit DesktopAudioService(TimerSource &timers = TimerSource::system()) : m_timers(timers) {}

    std::unique_ptr<AudioPlayer> createPlayer() override;
    // A VoicePool of media players.
    std::unique_ptr<AudioPool> createPool(const QString &filePath) override;

private:
    TimerSource &m_timers;
};

}  // namespace platform
