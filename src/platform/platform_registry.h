#pragma once

// The platform services that the host registers and the client reads. The host fills the
// registry in its fixed order before it starts the client; each kind is registered once and
// lives as long as the registry.

#include "platform/app_lifecycle.h"
#include "platform/audio.h"
#include "platform/preferences.h"
#include "platform/secure_store.h"
#include "platform/services.h"

#include <QStringList>

#include <memory>

namespace platform {

class PlatformRegistry
{
public:
    PlatformRegistry();
    ~PlatformRegistry();
    PlatformRegistry(const PlatformRegistry &) = delete;
    PlatformRegistry &operator=(const PlatformRegistry &) = delete;

    void registerAudio(std::unique_ptr<AudioService> service);
    void registerSecureStore(std::unique_ptr<SecureStore> store);
    void registerApplicationInfo(std::unique_ptr<ApplicationInfo> info);
    void registerPreferences(std::unique_ptr<Preferences> preferences);
    void registerUrlOpener(std::unique_ptr<UrlOpener> opener);
    void registerDisplaySleepBlocker(std::unique_ptr<DisplaySleepBlocker> blocker);
    void registerLifecycle(std::unique_ptr<AppLifecycle> lifecycle);
    void registerHaptics(std::unique_ptr<Haptics> haptics);

    // Each is null until registered.
    AudioService *audio() const { return m_audio.get(); }
    SecureStore *secureStore() const { return m_secureStore.get(); }
    ApplicationInfo *applicationInfo() const { return m_applicationInfo.get(); }
    Preferences *preferences() const { return m_preferences.get(); }
    UrlOpener *urlOpener() const { return m_urlOpener.get(); }
    DisplaySleepBlocker *displaySleepBlocker() const { return m_displaySleepBlocker.get(); }
    AppLifecycle *lifecycle() const { return m_lifecycle.get(); }
    Haptics *haptics() const { return m_haptics.get(); }

    // The kinds in the order they were registered ("audio", "secure-store", ...).
    QStringList registrationOrder() const { return m_order; }

private:
    template <typename T>
    void put(std::unique_ptr<T> &slot, std::unique_ptr<T> value, const char *kind);

    std::unique_ptr<AudioService> m_audio;
    std::unique_ptr<SecureStore> m_secureStore;
    std::unique_ptr<ApplicationInfo> m_applicationInfo;
    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<UrlOpener> m_urlOpener;
    std::unique_ptr<DisplaySleepBlocker> m_displaySleepBlocker;
    std::unique_ptr<AppLifecycle> m_lifecycle;
    std::unique_ptr<Haptics> m_haptics;
    QStringList m_order;
};

}  // namespace platform
