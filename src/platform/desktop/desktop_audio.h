#pragma once

// Sound output through QtMultimedia (the GStreamer back end on Linux).

#include "platform/audio.h"

namespace platform {

class DesktopAudioService final : public AudioService
{
public:
    std::unique_ptr<AudioPlayer> createPlayer() override;
    std::unique_ptr<AudioPool> createPool(const QString &filePath) override;
};

}  // namespace platform
