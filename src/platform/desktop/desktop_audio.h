#pragma once

// Sound output through QtMultimedia (the GStreamer back end on Linux).

#include "platform/audio.h"

namespace platform {

class AssetBundle;

class DesktopAudioService final : public AudioService
{
public:
    // Built-in assets are looked up in `bundle`, which must outlive the service.
    explicit DesktopAudioService(const AssetBundle &bundle) : m_bundle(bundle) {}

    std::unique_ptr<AudioPlayer> createPlayer() override;
    std::unique_ptr<AudioPool> createPool(const AudioSource &source) override;

private:
    const AssetBundle &m_bundle;
};

}  // namespace platform
