/*
 * Sets up the main window, starts the client inside it, and handles resizing and closing. The
 * constructor registers the platform services before the client starts, because the client reads
 * them. A resize away from 16:9 starts a timer, and keepAspectRatio corrects the size when it
 * fires. A close is held back until the client has answered the exit request.
 */
#include "host/main_window.h"

#include "app/app_main.h"
#include "app/startup.h"
#include "host/aspect_ratio.h"
#include "host/game_page.h"
#include "host/plugin_registrant.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QPointer>
#include <QResizeEvent>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace host {

namespace {

constexpr QSize kPreferredFirstSize(1280, 800);
// The first window leaves room on small screens.
constexpr double kMaxScreenShare = 0.9;
constexpr QSize kMinimumContentSize(480, 270);

}  // namespace

// Each side is limited on its own: with 1366x768 available, the size is 1229x691. Without a screen
// the preferred size is used.
QSize MainWindow::firstContentSize()
{
    QSize size = kPreferredFirstSize;
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QSize available = screen->availableGeometry().size();
        size.setWidth(qMin(size.width(), int(available.width() * kMaxScreenShare)));
        size.setHeight(qMin(size.height(), int(available.height() * kMaxScreenShare)));
    }
    return size;
}

// An absent environment tells the private constructor not to start a client.
MainWindow::MainWindow(bool startClient, QWidget *parent)
    : MainWindow(startClient ? std::optional(app::StartupEnvironment()) : std::nullopt, parent)
{
}

MainWindow::MainWindow(app::StartupEnvironment environment, QWidget *parent)
    : MainWindow(std::optional(std::move(environment)), parent)
{
}

MainWindow::MainWindow(std::optional<app::StartupEnvironment> environment, QWidget *parent)
    : QWidget(parent), m_platform(std::make_unique<platform::PlatformRegistry>())
{
    setWindowTitle(u"VERADUNE"_s);
    setWindowIcon(QIcon(u":/veradune/icon.png"_s));
    setMinimumSize(kMinimumContentSize);

    // The view that the client fills; black until it does.
    m_view = new QWidget(this);
    m_view->setObjectName(u"client-view"_s);
    m_view->setAutoFillBackground(true);
    QPalette palette = m_view->palette();
    palette.setColor(QPalette::Window, Qt::black);
    m_view->setPalette(palette);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);

    registerGeneratedPlugins(*m_platform, this);

    // The first size: the width stays and the height becomes 9/16 of it.
    const QSize first = initialContentSize(firstContentSize());
    resize(first);
    // The size that later resizes are compared with to find which side the user changed more.
    m_lastKeptSize = first;

    m_settle.setSingleShot(true);
    m_settle.setInterval(kResizeSettleMs);
    connect(&m_settle, &QTimer::timeout, this, &MainWindow::keepAspectRatio);

    if (environment) {
        // The caller's hook is moved into the wrapper before the wrapper takes its place, so the
        // game page is installed first and the hook can still change the root afterwards.
        environment->configureRoot =
            [then = std::move(environment->configureRoot)](app::VeraduneApp &root) {
                installGamePage(root);
                if (then)
                    then(root);
            };
        m_startup = app::appMain(m_view, *m_platform, std::move(*environment));
    }
}

MainWindow::~MainWindow()
{
    // The client goes before the platform services it uses.
    delete m_view;
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (m_startup == nullptr || m_exitAnswered || m_exitRequested) {
        event->accept();
        return;
    }
    m_exitRequested = true;
    // The client may answer during requestExit or later, and the shared flags tell the two apart.
    // An answer during the call accepts this event; a later one calls close() again, which the
    // check at the top then accepts. The flags are shared because the callback can outlive this
    // function.
    auto answeredNow = std::make_shared<bool>(false);
    auto inCall = std::make_shared<bool>(true);
    QPointer<MainWindow> self(this);
    m_startup->requestExit([self, answeredNow, inCall] {
        if (*inCall) {
            *answeredNow = true;
        } else if (self) {
            self->m_exitAnswered = true;
            self->close();
        }
    });
    *inCall = false;
    if (*answeredNow) {
        m_exitAnswered = true;
        event->accept();
    } else {
        event->ignore();
    }
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!aspectCorrectedSize(m_lastKeptSize, size())) {
        m_lastKeptSize = size();
        m_correcting = false;
        return;
    }
    // m_lastKeptSize stays as it was, since this size is not 16:9.
    if (m_correcting) {
        // The window system did not take the 16:9 size: the canvas letterboxes.
        m_correcting = false;
        return;
    }
    // Each further resize restarts the timer, so a drag is corrected once, after it ends.
    m_settle.start();
}

void MainWindow::keepAspectRatio()
{
    // Checked here because the window may have been maximised while the timer ran.
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
        return;
    }
    if (const auto corrected = aspectCorrectedSize(m_lastKeptSize, size())) {
        // Set before resize(), whose resize event may arrive within the call.
        m_correcting = true;
        resize(*corrected);
    }
}

}  // namespace host
