// A window with the canvas and one button on it, for the test that drives it over AT-SPI
// (atspi_press.sh). Once shown it prints where the button is drawn ("drawn X Y W H", screen
// pixels); a press prints "pressed" and ends the program with 0. It ends by itself with 3
// when nothing pressed it in time.

#include "app/fixed_aspect_ratio_viewport.h"
#include "toolkit/button.h"
#include "toolkit/navigator.h"
#include "toolkit/ticker.h"

#include <QApplication>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// The window is not 16:9, so the canvas is letterboxed.
constexpr QSize kWindowSize(1000, 700);
constexpr int kGiveUpMs = 60000;
constexpr int kExitUnpressed = 3;

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"veradune-atspi-fixture"_s);

    toolkit::Ticker &ticker = toolkit::SystemTicker::instance();
    QWidget window;
    window.setWindowTitle(u"Veradune AT-SPI fixture"_s);
    auto *viewport = new FixedAspectRatioViewport(ticker);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(viewport);
    auto *navigator = new toolkit::Navigator(ticker);
    viewport->setChild(navigator);

    auto *page = new QWidget;
    auto *button = new toolkit::Button(u"出発する"_s, theme::filledButtonStyle(), page);
    button->setObjectName(u"depart-button"_s);
    button->setGeometry(400, 500, 240, 64);
    navigator->push(toolkit::Route::page(page));
    QObject::connect(button, &QAbstractButton::clicked, &app, [] {
        std::printf("pressed\n");
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });

    window.resize(kWindowSize);
    window.show();
    QTimer::singleShot(0, &window, [viewport, button] {
        const auto geometry = FixedAspectRatioViewport::geometryFor(viewport->size());
        const QPointF origin = viewport->viewport()->mapToGlobal(QPointF(0, 0))
                               + geometry.canvas.topLeft()
                               + button->mapTo(viewport->canvas(), QPointF(0, 0)) * geometry.scale;
        const QSizeF size = QSizeF(button->size()) * geometry.scale;
        std::printf("drawn %.1f %.1f %.1f %.1f\n", origin.x(), origin.y(), size.width(),
                    size.height());
        std::fflush(stdout);
    });
    QTimer::singleShot(kGiveUpMs, &app, [] { QCoreApplication::exit(kExitUnpressed); });
    return app.exec();
}
