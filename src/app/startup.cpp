#include "app/startup.h"
#include "app/future_continuation.h"

#include "app/app_main.h"
#include "app/application_fonts.h"
#include "app/fixed_aspect_ratio_viewport.h"
#include "app/startup_blocked_page.h"
#include "app/veradune_app.h"
#include "features/game/application/app_config.h"
#include "features/game/application/client_version.h"
#include "features/game/application/transport_trust.h"
#include "features/game/presentation/haptics.h"
#include "platform/platform_registry.h"
#include "services/assets/asset_mappings.h"
#include "toolkit/accessibility.h"
#include "toolkit/navigator.h"
#include "toolkit/theme.h"
#include "toolkit/ticker.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QLayout>
#include <QStyleFactory>
#include <QVBoxLayout>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace app {

namespace {

const QString kWindowTitle = u"VERADUNE"_s;

ClientVersionChecker makeChecker(platform::PlatformRegistry &platform,
                                 const StartupEnvironment &environment)
{
    platform::ApplicationInfo *info = platform.applicationInfo();
    return ClientVersionChecker(
        [info] {
            if (info == nullptr)
                throw std::runtime_error("no application information");
            return info->version();
        },
        {.network = environment.network, .timers = environment.timers});
}

// The chat family is drawn by its monospaced CJK face; where that face is missing, by the
// system's fixed-pitch family, so that chat never loses its font.
void loadChatFont()
{
    fonts::registerApplicationFonts();
    if (!QFontDatabase::families().contains(fonts::chatFontFace())) {
        QFont::insertSubstitution(fonts::chatFamily(),
                                  QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    }
}

}  // namespace

Startup::Startup(QWidget *view, platform::PlatformRegistry &platform,
                 StartupEnvironment environment)
    : QObject(view),
      m_view(view),
      m_platform(platform),
      m_environment(std::move(environment)),
      m_ticker(m_environment.ticker != nullptr ? *m_environment.ticker
                                               : toolkit::SystemTicker::instance())
{
    run();
}

Startup::~Startup() = default;

VeraduneApp *Startup::root() const
{
    return m_root.data();
}

void Startup::run()
{
    const bool secure = m_environment.secureTransportConfigured
                            ? m_environment.secureTransportConfigured()
                            : AppConfig::isSecureTransportConfigured();
    // With https endpoints the version check starts first, so that its connection (the name
    // lookup runs beside this thread) is on its way while the canvas is built.
    std::optional<QFuture<ClientVersionCheckResult>> check;
    if (secure)
        check = makeChecker(m_platform, m_environment).check();

    // The binding: the text family, one fixed look whatever the desktop's theme (the stock
    // widgets that remain take the theme's colours), the platform's haptics, the canvas.
    setUpApplicationLook();
    setHapticsService(m_platform.haptics());
    // Before the first canvas widget is made: Qt keeps the first interface it gives a widget.
    toolkit::installCanvasAccessibility();
    if (QWidget *window = m_view->window())
        window->setWindowTitle(kWindowTitle);

    m_viewport = new FixedAspectRatioViewport(m_ticker);
    QLayout *layout = m_view->layout();
    if (layout == nullptr) {
        layout = new QVBoxLayout(m_view);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    // Presses on the canvas give haptic feedback and take the focus from text fields.
    layout->addWidget(new InteractiveHapticListener(m_viewport, m_view));
    m_navigator = new toolkit::Navigator(m_ticker);
    m_viewport->setChild(m_navigator);
    m_viewport->setFocus();

    if (!check) {
        block(startuptext::kInsecureTitle, startuptext::kInsecureMessage, std::nullopt);
        return;
    }

    afterFuture(*check, this, [this](QFuture<ClientVersionCheckResult> checked) {
        ClientVersionCheckResult result;
        bool updateRequired = false;
        try {
            result = checked.result();
            updateRequired = result.isUpdateRequired();
        } catch (const ClientVersionCheckException &exception) {
            block(startuptext::kFailedTitle, exception.message(), std::nullopt);
            return;
        } catch (...) {
            block(startuptext::kFailedTitle, startuptext::kFailedMessage, std::nullopt);
            return;
        }
        if (updateRequired) {
            // An http update page, which the check accepts, gives no button here.
            std::optional<QUrl> button;
            if (result.updateUri && AppConfig::isSecureUri(*result.updateUri))
                button = result.updateUri;
            block(startuptext::kUpdateTitle,
                  startuptext::updateMessage(result.currentVersion, result.minimumVersion), button);
            return;
        }
        loadAndStart(result.currentVersion, result.assetManifestUri
                                                ? result.assetManifestUri
                                                : AppConfig::assetManifestUri());
    });
}

void Startup::block(const QString &title, const QString &message, const std::optional<QUrl> &update)
{
    m_navigator->push(toolkit::Route::page(
        new StartupBlockedPage(title, message, update, m_platform.urlOpener())));
    decide(Outcome::Blocked);
}

void Startup::loadAndStart(const QString &clientVersion, std::optional<QUrl> manifest)
{
    loadChatFont();
    // Every picture path resolves from the first frame on. A catalog that cannot be loaded
    // leaves the empty catalog in force: the client starts all the same, and the root state
    // shows the failure (its own load of the catalog fails the same way).
    afterFuture(AssetMappingCatalog::load(), this,
                [this, clientVersion, manifest](QFuture<void> loaded) {
                    try {
                        loaded.waitForFinished();
                    } catch (...) {
                    }
                    startRoot(clientVersion, manifest);
                });
}

void Startup::startRoot(const QString &clientVersion, std::optional<QUrl> manifest)
{
    platform::PlatformRegistry *services = &m_platform;
    StartupEnvironment environment = m_environment;
    ManifestRefresh refresh = [services, environment]() -> QFuture<std::optional<QUrl>> {
        return makeChecker(*services, environment)
            .check()
            .then([](const ClientVersionCheckResult &result) { return result.assetManifestUri; });
    };
    m_root = new VeraduneApp(
        {
            .clientVersion = clientVersion,
            .assetManifestUri = std::move(manifest),
            .refreshAssetManifestUri = std::move(refresh),
            .platform = &m_platform,
            .ticker = &m_ticker,
            .network = m_environment.network,
            .timers = m_environment.timers,
            .websocketUri = m_environment.websocketUri,
            .assets = {},
        },
        m_navigator, m_view, this);
    if (m_environment.configureRoot)
        m_environment.configureRoot(*m_root);
    decide(Outcome::Started);
}

void Startup::decide(Outcome outcome)
{
    m_outcome = outcome;
    // Once the paint that shows the first screen has been flushed to the window.
    connect(m_viewport, &FixedAspectRatioViewport::painted, this, &Startup::afterFirstScreen,
            Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    Q_EMIT decided();
}

void Startup::afterFirstScreen()
{
    // A `dev` build trusts the system's authorities beside the development server's from now
    // on: reading them all takes longer than the whole start.
    transport_trust::completeBuildTrust();
    if (m_root)
        m_root->prepareAudioAhead();
}

void Startup::requestExit(std::function<void()> exit)
{
    if (m_root) {
        m_root->requestExit(std::move(exit));
        return;
    }
    if (exit)
        exit();
}

}  // namespace app
