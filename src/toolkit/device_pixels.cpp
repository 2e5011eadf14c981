/*
 * Works out which device pixels a widget or rectangle covers, and draws pixmaps made for exactly
 * those pixels without resampling them. DevicePicture builds on this: it scales its image to the
 * device size of the target, keeps that copy, and scales again only when the size changes. Under a
 * rotated or sheared painter no such copy fits, so it draws the image itself, resampled.
 */
#include "toolkit/device_pixels.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPainter>
#include <QWidget>

#include <cmath>

namespace toolkit {

QSize deviceSize(const QPainter &painter, const QRectF &rect)
{
    const QRectF mapped = painter.deviceTransform().mapRect(rect);
    return QSize(int(std::lround(mapped.width())), int(std::lround(mapped.height())));
}

void drawDevicePixmap(QPainter &painter, const QPointF &topLeft, const QPixmap &pixmap)
{
    // The device transform holds what the painter adds below its world transform (the canvas
    // scale, the widget's offset); the world transform is chosen so that the whole comes to a
    // whole-pixel translation.
    const QTransform device = painter.deviceTransform();
    const QTransform below = painter.worldTransform().inverted() * device;
    const QPointF target = device.map(topLeft);
    painter.save();
    // QTransform products apply from left to right, so this world transform followed by `below`
    // leaves just the translation. At a scale of 1.5, a corner at 5 maps to 7.5 and is drawn at
    // pixel 8.
    painter.setWorldTransform(
        QTransform::fromTranslate(std::round(target.x()), std::round(target.y()))
        * below.inverted());
    painter.drawPixmap(QPointF(0, 0), pixmap);
    painter.restore();
}

std::optional<QTransform> canvasDeviceTransform(const QWidget *widget)
{
    if (widget == nullptr) {
        return std::nullopt;
    }
    const QWidget *root = widget->window();
    const QGraphicsProxyWidget *proxy = root->graphicsProxyWidget();
    if (proxy == nullptr || proxy->scene() == nullptr || proxy->scene()->views().isEmpty()) {
        return std::nullopt;
    }
    const QGraphicsView *view = proxy->scene()->views().constFirst();
    const QPoint offset = widget->mapTo(root, QPoint(0, 0));
    const qreal ratio = view->devicePixelRatioF();
    // The order is the widget's place in its window, then the view's scale, then the screen's
    // pixel ratio: an offset of 10 at a scale of 1.5 and a ratio of 2 lands on 30.
    return QTransform::fromTranslate(offset.x(), offset.y())
           * proxy->deviceTransform(view->viewportTransform())
           * QTransform::fromScale(ratio, ratio);
}

QPixmap renderToDevicePixels(QWidget *widget, const QTransform &deviceTransform,
                             const QColor &underlay)
{
    const QRectF area = deviceTransform.mapRect(QRectF(widget->rect()));
    const QSize size(int(std::lround(area.width())), int(std::lround(area.height())));
    if (size.isEmpty()) {
        return QPixmap();
    }
    QPixmap pixmap(size);
    pixmap.fill(underlay);
    QPainter painter(&pixmap);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing
                           | QPainter::SmoothPixmapTransform);
    // Uses the exact area, not the rounded size: 101 units at 1.5 cover 151.5, the pixmap is 152
    // wide, and the scale stays 1.5.
    painter.scale(area.width() / widget->width(), area.height() / widget->height());
    widget->render(&painter, QPoint(), QRegion(),
                   QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return pixmap;
}

}  // namespace toolkit

namespace toolkit {

void DevicePicture::setImage(const QImage &image, std::function<QImage()> reload)
{
    m_reload = std::move(reload);
    // The key and size outlive the image that draw() may drop, so the same picture set again is
    // still recognised and keeps its scaled copy.
    if (image.cacheKey() == m_key && !image.isNull()) {
        return;
    }
    m_image = image;
    m_size = image.size();
    m_key = image.cacheKey();
    m_scaled = QPixmap();
}

void DevicePicture::draw(QPainter &painter, const QRectF &target)
{
    if (isNull() || target.isEmpty()) {
        return;
    }
    // The full image is fetched again only if the kept copy cannot serve this draw.
    if (m_image.isNull() && m_reload
        && (painter.deviceTransform().type() > QTransform::TxScale
            || m_scaled.size() != deviceSize(painter, target))) {
        m_image = m_reload();
    }
    if (painter.deviceTransform().type() > QTransform::TxScale) {
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, m_image);
        painter.restore();
        return;
    }
    const QSize device = deviceSize(painter, target);
    if (device.isEmpty()) {
        return;
    }
    if (m_scaled.size() != device) {
        m_scaled = QPixmap::fromImage(
            m_image.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        // The reload can bring the image back, so its memory is freed once the copy exists.
        if (m_reload) {
            m_image = QImage();
        }
    }
    drawDevicePixmap(painter, target.topLeft(), m_scaled);
}

}  // namespace toolkit
