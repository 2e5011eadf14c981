#include "app/app_main.h"

#include "app/application_fonts.h"
#include "features/game/application/transport_trust.h"
#include "toolkit/theme.h"

#include <QApplication>
#include <QFont>
#include <QStyleFactory>

namespace app {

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
    // server's authority; every other build changes nothing.
    transport_trust::applyBuildTrust();
    return new Startup(view, platform, std::move(environment));
}

}  // namespace app
