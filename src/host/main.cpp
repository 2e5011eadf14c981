// The veradune program: one window that hosts the client.

#include "host/main_window.h"

#include <QApplication>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    // Sound goes through QtMultimedia's GStreamer back end unless the user chose another.
    if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND")) {
        qputenv("QT_MEDIA_BACKEND", "gstreamer");
    }
    QApplication application(argc, argv);
    QApplication::setOrganizationName(u"veradune"_s);
    QApplication::setApplicationName(u"veradune"_s);
    QApplication::setApplicationVersion(QString::fromUtf8(VERADUNE_VERSION));
    QGuiApplication::setDesktopFileName(u"veradune"_s);

    host::MainWindow window;
    window.show();
    // Closing the window quits the application.
    return application.exec();
}
