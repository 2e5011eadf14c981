// The screen gallery program: veradune_gallery [DIR [SCREEN...]] shoots every registered
// screen (or only the named ones) into DIR (default build/gallery) and writes DIR/index.html.
// It draws offscreen unless QT_QPA_PLATFORM says otherwise.

#include "app/app_main.h"
#include "gallery/gallery.h"
#include "services/assets/asset_mappings.h"
#include "services/assets/built_in_assets.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // One device pixel per logical pixel, so every shot has the size it names.
    qunsetenv("QT_SCALE_FACTOR");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    qunsetenv("QT_AUTO_SCREEN_SCALE_FACTOR");
    QApplication application(argc, argv);

    QStringList arguments = QApplication::arguments().mid(1);
    const QString directory =
        QDir(arguments.isEmpty() ? QStringLiteral("build/gallery") : arguments.takeFirst())
            .absolutePath();
    app::setUpApplicationLook();
    BuiltInAssets::setBaseDirectory(QStringLiteral(VERADUNE_GALLERY_ASSETS_BASE));
    // Character pictures and icons are found through the asset catalog, as start-up loads it.
    const QFuture<void> catalog = AssetMappingCatalog::load();
    while (!catalog.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

    const bool ok = gallery::writeGallery(gallery::allScreens(), directory, arguments);
    std::fprintf(stderr, "gallery: %s\n",
                 qPrintable(QDir(directory).filePath(gallery::kIndexFileName)));
    return ok ? 0 : 1;
}
