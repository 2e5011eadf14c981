// The bare Qt widgets window of bench_startup: a QApplication and one 1280x720 window, which
// reports its first frame as bench_startup's client program does (startup_frame_report.h).

#include "startup_frame_report.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.resize(1280, 720);
    FirstFrameReport report([&](QObject *painted) { return painted == &window; });
    window.show();
    return application.exec();
}
