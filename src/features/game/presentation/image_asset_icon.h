#pragma once

// A square icon of any asset path: the picture contained in `size` by `size` logical pixels,
// drawn in the tint colour when one is given. A picture that cannot be loaded leaves the
// square empty, so the layout does not change. Its objectName is the key when one is given,
// else "image-icon-" and the asset path.

#include "features/game/presentation/game_asset_image.h"

class ImageAssetIcon : public GameAssetImage
{
    Q_OBJECT

public:
    ImageAssetIcon(const QString &assetPath, qreal size, const QColor &tint = QColor(),
                   const QString &key = QString(), QWidget *parent = nullptr);

    static QString keyFor(const QString &assetPath);
};
