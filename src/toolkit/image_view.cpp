/*
 * Draws a picture from a cached pixmap that already has the device size it covers. The data runs
 * from m_image through source, which applies the tint, to m_scaled, which paintEvent fills when
 * the size differs. Changing the picture or tint drops both derived copies, while fit, alignment
 * and opacity only ask for a repaint. With a reload set, the large images are let go after scaling
 * and fetched again on demand.
 */
#include "toolkit/image_view.h"

#include "toolkit/device_pixels.h"

#include <QPainter>

namespace toolkit {

ImageView::ImageView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

namespace {

// The picture's shape filled with `color`: its alpha times the colour.
QImage tinted(const QImage &image, const QColor &color)
{
    // Without a valid colour the picture itself is returned, sharing its pixels.
    if (image.isNull() || !color.isValid()) {
        return image;
    }
    QImage result = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&result);
    // SourceIn multiplies the colour by the alpha already there, so a half-transparent pixel
    // filled with opaque red becomes half-transparent red.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(result.rect(), color);
    return result;
}

}  // namespace

// An empty m_scaled never equals the non-empty device size in paintEvent, so the next paint scales
// again.
void ImageView::invalidateScaled()
{
    m_source = QImage();
    m_scaled = QPixmap();
    update();
}

const QImage &ImageView::source()
{
    if (m_source.isNull() && hasImage()) {
        if (m_image.isNull() && m_reload) {
            m_image = m_reload();
        }
        m_source = tinted(m_image, m_tint);
    }
    return m_source;
}

void ImageView::setImage(const QImage &image, std::function<QImage()> reload)
{
    m_reload = std::move(reload);
    // The key is remembered apart from m_image, so the same picture is recognised even after its
    // pixels were let go. A null image always passes on, which clears the view.
    if (image.cacheKey() == m_imageKey && !image.isNull()) {
        return;
    }
    const bool resized = image.size() != m_imageSize;
    m_image = image;
    m_imageSize = image.size();
    m_imageKey = image.cacheKey();
    invalidateScaled();
    if (resized) {
        updateGeometry();
    }
}

void ImageView::setFit(Fit fit)
{
    // The scaled copy follows the device size that the fit gives; the tint does not change.
    if (fit != m_fit) {
        m_fit = fit;
        update();
    }
}

void ImageView::setAlignment(Qt::Alignment alignment)
{
    if (alignment != m_alignment) {
        m_alignment = alignment;
        update();
    }
}

void ImageView::setTint(const QColor &color)
{
    if (color != m_tint) {
        m_tint = color;
        invalidateScaled();
    }
}

void ImageView::setOpacity(qreal opacity)
{
    m_opacity = opacity;
    update();
}

// A picture of 200 by 100 in a box of 100 by 100 stays 200 wide under Cover: spareX is -100 and
// centring gives x = -50. Contain makes it 100 by 50 and centring gives y = 25.
QRectF ImageView::targetRect() const
{
    const QSizeF box = size();
    QSizeF picture = m_imageSize;
    switch (m_fit) {
    case Fit::Cover:
        picture.scale(box, Qt::KeepAspectRatioByExpanding);
        break;
    case Fit::Contain:
        picture.scale(box, Qt::KeepAspectRatio);
        break;
    case Fit::Fill:
        picture = box;
        break;
    }
    const qreal spareX = box.width() - picture.width();
    const qreal spareY = box.height() - picture.height();
    const qreal x = (m_alignment & Qt::AlignLeft)    ? 0.0
                    : (m_alignment & Qt::AlignRight) ? spareX
                                                     : spareX / 2.0;
    const qreal y = (m_alignment & Qt::AlignTop)      ? 0.0
                    : (m_alignment & Qt::AlignBottom) ? spareY
                                                      : spareY / 2.0;
    return QRectF(QPointF(x, y), picture);
}

void ImageView::paintEvent(QPaintEvent *)
{
    if (!hasImage() || m_opacity <= 0.0) {
        return;
    }
    QPainter painter(this);
    painter.setClipRect(rect());
    painter.setOpacity(m_opacity);
    const QRectF target = targetRect();
    const QSize device = deviceSize(painter, target);
    if (device.isEmpty()) {
        return;
    }
    const QTransform transform = painter.deviceTransform();
    // Under rotation or shear a copy in device pixels would not fit the grid, so the unscaled
    // picture is drawn through the transform.
    if (transform.type() > QTransform::TxScale) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, source());
        return;
    }
    if (m_scaled.size() != device) {
        // The aspect ratio is ignored because targetRect has already settled the shape.
        m_scaled = QPixmap::fromImage(
            source().scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        // m_imageSize and m_imageKey stay, so hasImage, the layout and the check in setImage work
        // without the pixels.
        if (m_reload) {
            // The scaled copy is all that is drawn until the size changes.
            m_image = QImage();
            m_source = QImage();
        }
    }
    drawDevicePixmap(painter, target.topLeft(), m_scaled);
}

}  // namespace toolkit
