#pragma once

// The picture of an asset path as a view: drawn from the downloaded copy when the asset cache
// keeps one, else from the built-in asset (gameAssetImageProvider). Every picture of the
// client is drawn through it, except the two currency coins, which always use the built-in
// asset.

#include "services/assets/asset_mappings.h"
#include "toolkit/image_view.h"

#include <QColor>
#include <QPointer>

#include <functional>
#include <optional>

struct GameAssetImageOptions
{
    // Where a picture smaller than its box lies in it.
    Qt::Alignment alignment = Qt::AlignCenter;
    // Draws the picture's shape in this colour; invalid: the picture's own colours.
    QColor color{};
    // Builds the view shown instead of a picture that cannot be loaded or decoded; none:
    // nothing is drawn.
    std::function<QWidget *()> errorBuilder{};
    // The box in logical pixels. With one of the two, the other follows the picture's
    // proportions; with neither, the box is the picture's own size (a layout may change it).
    std::optional<int> width{};
    std::optional<int> height{};
    // The view's objectName.
    QString key{};
};

class GameAssetImage : public toolkit::ImageView
{
    Q_OBJECT

public:
    GameAssetImage(const QString &assetPath, Fit fit, GameAssetImageOptions options = {},
                   QWidget *parent = nullptr);

    // Resolves the path again, so that a copy downloaded or removed since is taken into
    // account; the same picture keeps its scaled copy. An empty path shows no picture.
    void setAssetPath(const QString &assetPath);
    QString assetPath() const { return m_assetPath; }
    // Whether a picture was loaded (false also while the error view stands in for it).
    bool hasPicture() const { return hasImage(); }
    // The view from the error builder while it is shown, else null.
    QWidget *errorView() const { return m_errorView; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateSizing();

    QString m_assetPath;
    AssetPicture m_picture;
    GameAssetImageOptions m_options;
    QPointer<QWidget> m_errorView;
};

// A new GameAssetImage.
GameAssetImage *gameAssetImage(const QString &assetPath, toolkit::ImageView::Fit fit,
                               GameAssetImageOptions options = {}, QWidget *parent = nullptr);
