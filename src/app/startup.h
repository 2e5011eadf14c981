#pragma once

// The start-up sequence behind appMain: the secure-transport gate, the client version check,
// the asset-manifest address, the chat font and the asset catalog, then the root application;
// or, when a gate fails, one blocking screen for the rest of the run.

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <optional>

class FixedAspectRatioViewport;
class HttpConnector;
class QWidget;
class TimerSource;

namespace platform {
class PlatformRegistry;
}

namespace toolkit {
class Navigator;
class Ticker;
}  // namespace toolkit

namespace app {

class VeraduneApp;

// What start-up takes from outside; the program leaves every field at its default.
struct StartupEnvironment
{
    // The secure-transport test; none: AppConfig::isSecureTransportConfigured.
    std::function<bool()> secureTransportConfigured{};
    // The HTTP client of the version checks and the REST client (not owned); none: their own.
    HttpConnector *network = nullptr;
    // Timers of the HTTP time limits; none: the system's.
    TimerSource *timers = nullptr;
    // The UI's ticker; none: the program's.
    toolkit::Ticker *ticker = nullptr;
    // The game server's WebSocket address; empty: the compiled-in one.
    QUrl websocketUri{};
    // Called once the root application exists, before its first stage moves on: the program
    // hands it the pages of layers above this one (the game screen).
    std::function<void(VeraduneApp &)> configureRoot{};
};

// An asynchronous operation that runs the version check again and yields its asset-manifest
// address (none when the answer names none); a failed check fails it unchanged.
using ManifestRefresh = std::function<QFuture<std::optional<QUrl>>()>;

class Startup : public QObject
{
    Q_OBJECT

public:
    enum class Outcome
    {
        Running,  // still checking or loading
        Blocked,  // a blocking screen is shown
        Started,  // the root application runs
    };

    Startup(QWidget *view, platform::PlatformRegistry &platform, StartupEnvironment environment);
    ~Startup() override;

    Outcome outcome() const { return m_outcome; }
    FixedAspectRatioViewport *viewport() const { return m_viewport; }
    toolkit::Navigator *navigator() const { return m_navigator; }
    // The root application once started.
    VeraduneApp *root() const;

    // Answers an exit request of the window: the root application closes the game session
    // first, then `exit` runs. Without a root application `exit` runs at once.
    void requestExit(std::function<void()> exit);

Q_SIGNALS:
    // The outcome is decided.
    void decided();

private:
    void run();
    void block(const QString &title, const QString &message, const std::optional<QUrl> &update);
    void loadAndStart(const QString &clientVersion, std::optional<QUrl> manifest);
    void startRoot(const QString &clientVersion, std::optional<QUrl> manifest);
    // The outcome is decided: what its first screen does not need starts once that screen
    // has been drawn.
    void decide(Outcome outcome);
    void afterFirstScreen();

    QWidget *m_view;
    platform::PlatformRegistry &m_platform;
    StartupEnvironment m_environment;
    toolkit::Ticker &m_ticker;
    FixedAspectRatioViewport *m_viewport = nullptr;
    toolkit::Navigator *m_navigator = nullptr;
    QPointer<VeraduneApp> m_root;
    Outcome m_outcome = Outcome::Running;
};

}  // namespace app
