/*
 * Takes ownership of the host's services, one slot per kind, and records the order in which they
 * came. Each register method hands its slot and a fixed name to put(), which holds the common
 * rules for repeats and null.
 */
#include "platform/platform_registry.h"

namespace platform {

PlatformRegistry::PlatformRegistry() = default;
PlatformRegistry::~PlatformRegistry() = default;

template <typename T>
void PlatformRegistry::put(std::unique_ptr<T> &slot, std::unique_ptr<T> value, const char *kind)
{
    // A kind is registered once; a second registration is a programming error of the host.
    Q_ASSERT_X(!slot, "PlatformRegistry", kind);
    // With assertions compiled out, a repeat keeps the first service, to which pointers may
    // already have been handed out; the refused one is destroyed with the parameter. A null value
    // changes neither slot nor order, so the kind can still be registered later.
    if (slot || !value) {
        return;
    }
    slot = std::move(value);
    m_order.append(QString::fromLatin1(kind));
}

void PlatformRegistry::registerAudio(std::unique_ptr<AudioService> service)
{
    put(m_audio, std::move(service), "audio");
}

void PlatformRegistry::registerSecureStore(std::unique_ptr<SecureStore> store)
{
    put(m_secureStore, std::move(store), "secure-store");
}

void PlatformRegistry::registerApplicationInfo(std::unique_ptr<ApplicationInfo> info)
{
    put(m_applicationInfo, std::move(info), "application-info");
}

void PlatformRegistry::registerPreferences(std::unique_ptr<Preferences> preferences)
{
    put(m_preferences, std::move(preferences), "preferences");
}

void PlatformRegistry::registerUrlOpener(std::unique_ptr<UrlOpener> opener)
{
    put(m_urlOpener, std::move(opener), "url-opener");
}

void PlatformRegistry::registerDisplaySleepBlocker(std::unique_ptr<DisplaySleepBlocker> blocker)
{
    put(m_displaySleepBlocker, std::move(blocker), "display-sleep-blocker");
}

void PlatformRegistry::registerLifecycle(std::unique_ptr<AppLifecycle> lifecycle)
{
    put(m_lifecycle, std::move(lifecycle), "lifecycle");
}

void PlatformRegistry::registerHaptics(std::unique_ptr<Haptics> haptics)
{
    put(m_haptics, std::move(haptics), "haptics");
}

}  // namespace platform
