#include "host/plugin_registrant.h"

#include "platform/desktop/desktop_audio.h"
#include "platform/desktop/desktop_services.h"
#include "platform/desktop/keychain_secure_store.h"
#include "platform/desktop/settings_preferences.h"
#include "platform/desktop/window_lifecycle.h"
#include "platform/platform_registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace host {

namespace {

// The directory whose "assets" folder holds the built-in assets: the installed data folder
// beside the program, else the source tree of a build that is run where it was built.
QString assetBundleRoot()
{
    const QString installed =
        QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(u"../share/veradune"_s);
    if (QFileInfo(installed + u"/assets"_s).isDir()) {
        return QDir::cleanPath(installed);
    }
    return QString::fromUtf8(VERADUNE_SOURCE_DIR);
}

}  // namespace

void registerGeneratedPlugins(platform::PlatformRegistry &registry, QWidget *window)
{
    auto bundle = std::make_unique<platform::DirectoryAssetBundle>(assetBundleRoot());
    const platform::AssetBundle &bundleRef = *bundle;

    registry.registerAudio(std::make_unique<platform::DesktopAudioService>(bundleRef));
    registry.registerSecureStore(std::make_unique<platform::KeychainSecureStore>(u"veradune"_s));
    registry.registerApplicationInfo(
        std::make_unique<platform::StaticApplicationInfo>(QString::fromUtf8(VERADUNE_VERSION)));
    registry.registerPreferences(
        std::make_unique<platform::SettingsPreferences>(u"veradune"_s, u"veradune"_s));
    registry.registerUrlOpener(std::make_unique<platform::DesktopUrlOpener>());
    registry.registerDisplaySleepBlocker(std::make_unique<platform::NoDisplaySleepBlocker>());

    registry.registerAssetBundle(std::move(bundle));
    registry.registerLifecycle(std::make_unique<platform::WindowLifecycle>(window));
    registry.registerHaptics(std::make_unique<platform::NoHaptics>());
}

}  // namespace host
