#include "app/app_main.h"

#include "app/application_fonts.h"
#include "app/fixed_aspect_ratio_viewport.h"
#include "app/placeholder_page.h"
#include "features/game/presentation/haptics.h"
#include "platform/platform_registry.h"
#include "toolkit/accessibility.h"
#include "toolkit/navigator.h"
#include "toolkit/theme.h"

#include <QApplication>
#include <QLayout>
#include <QStyleFactory>
#include <QVBoxLayout>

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

void appMain(QWidget *view, platform::PlatformRegistry &platform)
{
    setUpApplicationLook();

    setHapticsService(platform.haptics());
    // Before the first canvas widget is made: Qt keeps the first interface it gives a widget.
    toolkit::installCanvasAccessibility();

    toolkit::Ticker &ticker = toolkit::SystemTicker::instance();
    auto *viewport = new FixedAspectRatioViewport(ticker);
    QLayout *layout = view->layout();
    if (layout == nullptr) {
        layout = new QVBoxLayout(view);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    // Presses on the canvas give haptic feedback and take the focus from text fields.
    layout->addWidget(new InteractiveHapticListener(viewport, view));

    auto *navigator = new toolkit::Navigator(ticker);
    viewport->setChild(navigator);
    const QString version =
        platform.applicationInfo() != nullptr ? platform.applicationInfo()->version() : QString();
    navigator->push(toolkit::Route::page(new PlaceholderPage(version)));
    viewport->setFocus();
}

}  // namespace app
