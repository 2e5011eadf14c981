/*
 * Grabs a canvas or a widget as a picture and writes it as a PNG into the test output directory,
 * made on demand.
 */
#include "support/canvas_grab.h"

#include "app/fixed_aspect_ratio_viewport.h"

#include <QDir>
#include <QPixmap>

namespace {

QString save(const QPixmap &picture, const QString &name)
{
    const QDir directory(QStringLiteral(VERADUNE_TEST_OUTPUT_DIR));
    // mkpath() also succeeds when the directory exists, so repeated grabs pass.
    if (picture.isNull() || !QDir().mkpath(directory.path())) {
        return QString();
    }
    const QString path = directory.filePath(name + QStringLiteral(".png"));
    return picture.save(path) ? path : QString();
}

}  // namespace

QString grabCanvasToPng(FixedAspectRatioViewport &viewport, const QString &name)
{
    return save(viewport.grabCanvas(), name);
}

QString grabWidgetToPng(QWidget &widget, const QString &name)
{
    return save(widget.grab(), name);
}
