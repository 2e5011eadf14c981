#pragma once

// The one main window. It holds the view that the client fills, registers the platform
// services, starts the client, and keeps its content area at 16:9: at creation the width
// stays and the height follows; after the user resizes it the window is brought back to
// 16:9 where the window system lets the program choose its size (not while maximised or
// full screen), and elsewhere the canvas letterboxes.

#include "app/startup.h"
#include "platform/platform_registry.h"

#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>

namespace host {

class MainWindow : public QWidget
{
    Q_OBJECT

public:
    // The window's first content size, before it is made 16:9.
    static QSize firstContentSize();
    // A resize is answered once the size has not changed for this long (the end of a drag).
    static constexpr int kResizeSettleMs = 150;

    // `startClient` runs the client's entry point; false leaves the view empty (tests).
    explicit MainWindow(bool startClient = true, QWidget *parent = nullptr);
    // Runs the client's entry point with the seams of `environment` (tests that drive the
    // whole program); the game screen is installed before `environment.configureRoot` runs.
    explicit MainWindow(app::StartupEnvironment environment, QWidget *parent = nullptr);
    ~MainWindow() override;

    QWidget *view() const { return m_view; }
    platform::PlatformRegistry &platform() const { return *m_platform; }
    // The client's start-up, or none when the client was not started.
    app::Startup *startup() const { return m_startup; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    // Closing asks the client first, which closes the game session; a second close while
    // that runs is answered at once.
    void closeEvent(QCloseEvent *event) override;

private:
    MainWindow(std::optional<app::StartupEnvironment> environment, QWidget *parent);
    void keepAspectRatio();

    std::unique_ptr<platform::PlatformRegistry> m_platform;
    QWidget *m_view;
    QSize m_lastKeptSize;
    bool m_correcting = false;
    QTimer m_settle;
    app::Startup *m_startup = nullptr;
    bool m_exitAnswered = false;
    bool m_exitRequested = false;
};

}  // namespace host
