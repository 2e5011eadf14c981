#include "app/app_main.h"

#include "app/application_fonts.h"
#include "features/game/application/transport_trust.h"
#include "toolkit/theme.h"

#include <QApplication>
#include <QFont>
#include <QStyleFactory>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace app {

namespace {

// Blocks from this size on (decoded pictures, their copies in device pixels, snapshots of the
// canvas) are mapped apart from the heap, so that their memory goes back to the system as
// soon as a screen lets them go. glibc raises its own threshold after the first such block is
// freed and keeps later ones in the heap, where they stay resident after they are freed.
constexpr int kSeparateAllocationBytes = 256 * 1024;

void returnLargeBlocksToTheSystem()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, kSeparateAllocationBytes);
#endif
}

}  // namespace

void setUpApplicationLook()
{
    fonts::registerApplicationFonts();
    QFont font(fonts::textFamily());
    QApplication::setFont(font);
    // One fixed look on the canvas, whatever the desktop's theme: the stock widgets that
    // remain (the text fields' line edits, tooltips) take the theme's colours.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(theme::applicationPalette());
}

Startup *appMain(QWidget *view, platform::PlatformRegistry &platform,
                 StartupEnvironment environment)
{
    // Before anything touches the network: a `dev` build also trusts the development
    // server's authority (the system's join it once the first screen is drawn, Startup);
    // every other build changes nothing.
    transport_trust::applyBuildTrust();
    returnLargeBlocksToTheSystem();
    return new Startup(view, platform, std::move(environment));
}

}  // namespace app
