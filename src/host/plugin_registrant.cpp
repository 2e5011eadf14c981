/*
 * Fills the registry with the desktop implementation of each service, handing every one over as a
 * unique_ptr. MainWindow calls it before it starts the client.
 */
#include "host/plugin_registrant.h"

#include "platform/desktop/desktop_audio.h"
#include "platform/desktop/desktop_services.h"
#include "platform/desktop/keychain_secure_store.h"
#include "platform/desktop/settings_preferences.h"
#include "platform/desktop/window_lifecycle.h"
#include "platform/platform_registry.h"

using namespace Qt::StringLiterals;

namespace host {

void registerGeneratedPlugins(platform::PlatformRegistry &registry, QWidget *window)
{
    registry.registerAudio(std::make_unique<platform::DesktopAudioService>());
    // The same name that main() sets for the organization and the application.
    registry.registerSecureStore(std::make_unique<platform::KeychainSecureStore>(u"veradune"_s));
    registry.registerApplicationInfo(
        std::make_unique<platform::StaticApplicationInfo>(QString::fromUtf8(VERADUNE_VERSION)));
    registry.registerPreferences(
        std::make_unique<platform::SettingsPreferences>(u"veradune"_s, u"veradune"_s));
    registry.registerUrlOpener(std::make_unique<platform::DesktopUrlOpener>());
    registry.registerDisplaySleepBlocker(std::make_unique<platform::NoDisplaySleepBlocker>());

    // The window is passed as a plain pointer. MainWindow passes itself and owns the registry,
    // which is destroyed before its QWidget base.
    registry.registerLifecycle(std::make_unique<platform::WindowLifecycle>(window));
    registry.registerHaptics(std::make_unique<platform::NoHaptics>());
}

}  // namespace host
