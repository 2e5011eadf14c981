/*
 * Loads the picture of an asset path into an ImageView and tells layouts how much room it wants.
 * setAssetPath() does the loading, swaps the optional error view in or out and ends in
 * updateSizing(), which picks the size policy. sizeHint() and minimumSizeHint() then answer from
 * the options, the loaded picture or the error view.
 */
#include "features/game/presentation/game_asset_image.h"

#include "services/assets/asset_mappings.h"

#include <QLayoutItem>

#include <cmath>

GameAssetImage::GameAssetImage(const QString &assetPath, Fit fit, GameAssetImageOptions options,
                               QWidget *parent)
    : ImageView(parent), m_options(std::move(options))
{
    setFit(fit);
    setAlignment(m_options.alignment);
    setTint(m_options.color);
    if (!m_options.key.isEmpty()) {
        setObjectName(m_options.key);
    }
    setAssetPath(assetPath);
}

void GameAssetImage::setAssetPath(const QString &assetPath)
{
    m_assetPath = assetPath;
    if (!m_picture.setAssetPath(assetPath) && hasImage() == !m_picture.isNull()) {
        // The same picture: its scaled copy stays, and nothing is decoded.
        return;
    }
    const QImage picture = m_picture.picture();
    // The second argument holds its own copy of the AssetPicture, so it can produce the picture
    // again without reaching back into this widget.
    setImage(picture, [source = m_picture] { return source.picture(); });
    // The builder runs only while no error view exists, so a second failing path keeps the view
    // built for the first.
    if (picture.isNull() && m_options.errorBuilder && !m_errorView) {
        m_errorView = m_options.errorBuilder();
        if (m_errorView) {
            m_errorView->setParent(this);
            m_errorView->setGeometry(rect());
            m_errorView->show();
        }
    } else if (!picture.isNull() && m_errorView) {
        // The QPointer turns null by itself here, so the sizing below no longer counts an error
        // view.
        delete m_errorView;
    }
    updateSizing();
}

void GameAssetImage::updateSizing()
{
    QSizePolicy policy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (!m_options.width && !m_options.height) {
        if (hasPicture()) {
            policy = QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        } else if (m_errorView) {
            policy = m_errorView->sizePolicy();
        }
    }
    setSizePolicy(policy);
    updateGeometry();
}

QSize GameAssetImage::sizeHint() const
{
    const std::optional<int> &width = m_options.width;
    const std::optional<int> &height = m_options.height;
    if (!hasPicture()) {
        // The error view's size as a layout would give it.
        const QSize fallback = m_errorView ? QWidgetItem(m_errorView).sizeHint() : QSize(0, 0);
        return QSize(width.value_or(qMax(0, fallback.width())),
                     height.value_or(qMax(0, fallback.height())));
    }
    const QSize picture = imageSize();
    if (width && height) {
        return QSize(*width, *height);
    }
    if (width) {
        // Example: width 100 with a 200 by 50 picture gives 100 * 50 / 200 = 25 high. The qreal
        // keeps the fraction until lround().
        return QSize(*width, int(std::lround(*width * qreal(picture.height()) / picture.width())));
    }
    if (height) {
        return QSize(int(std::lround(*height * qreal(picture.width()) / picture.height())),
                     *height);
    }
    return picture;
}

QSize GameAssetImage::minimumSizeHint() const
{
    if (!hasPicture() && m_errorView && !m_options.width && !m_options.height) {
        return QWidgetItem(m_errorView).minimumSize();
    }
    // Under a Fixed policy the hint is the minimum too; otherwise a layout may shrink the view to
    // nothing.
    return sizePolicy().horizontalPolicy() == QSizePolicy::Fixed ? sizeHint() : QSize(0, 0);
}

void GameAssetImage::resizeEvent(QResizeEvent *event)
{
    if (m_errorView) {
        m_errorView->setGeometry(rect());
    }
    ImageView::resizeEvent(event);
}

GameAssetImage *gameAssetImage(const QString &assetPath, toolkit::ImageView::Fit fit,
                               GameAssetImageOptions options, QWidget *parent)
{
    return new GameAssetImage(assetPath, fit, std::move(options), parent);
}
