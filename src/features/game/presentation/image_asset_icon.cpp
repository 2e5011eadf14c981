/*
 * Sets up a GameAssetImage as a square icon by turning size, tint and key into its options.
 */
#include "features/game/presentation/image_asset_icon.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

GameAssetImageOptions iconOptions(const QString &assetPath, qreal size, const QColor &tint,
                                  const QString &key)
{
    // Rounds to whole pixels and never goes below zero: 23.5 gives 24, -3 gives 0. Both sides are
    // set, so the picture's proportions do not affect the box.
    const int side = qMax(0, int(std::lround(size)));
    return {.color = tint,
            .width = side,
            .height = side,
            .key = key.isEmpty() ? ImageAssetIcon::keyFor(assetPath) : key};
}

}  // namespace

ImageAssetIcon::ImageAssetIcon(const QString &assetPath, qreal size, const QColor &tint,
                               const QString &key, QWidget *parent)
    : GameAssetImage(assetPath, Fit::Contain, iconOptions(assetPath, size, tint, key), parent)
{
}

QString ImageAssetIcon::keyFor(const QString &assetPath)
{
    return u"image-icon-"_s + assetPath;
}
