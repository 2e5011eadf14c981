#pragma once

// Drawing in device pixels on the scaled canvas. A widget on the canvas paints through the
// canvas scale; a large image drawn that way is resampled on every frame. These helpers
// draw a pixmap that is already scaled to device pixels one to one instead.

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QRectF>
#include <QTransform>

#include <functional>
#include <optional>

class QPainter;
class QWidget;

namespace toolkit {

// The size in device pixels that `rect` (in the painter's coordinates) covers.
QSize deviceSize(const QPainter &painter, const QRectF &rect);
// Draws `pixmap` (device pixels, no resampling) with its top-left corner at the device pixel
// nearest to `topLeft` in the painter's coordinates.
void drawDevicePixmap(QPainter &painter, const QPointF &topLeft, const QPixmap &pixmap);

// The transform from `widget`'s coordinates to the device pixels of the view that shows the
// canvas; none when the widget is not on a shown canvas.
std::optional<QTransform> canvasDeviceTransform(const QWidget *widget);
// Renders `widget` and its children over `underlay` into a pixmap of the size it covers in
// device pixels. An opaque underlay gives an opaque pixmap, which is cheaper to draw.
QPixmap renderToDevicePixels(QWidget *widget, const QTransform &deviceTransform,
                             const QColor &underlay = Qt::transparent);

}  // namespace toolkit

namespace toolkit {

// A picture drawn at a size that may change: it is scaled once to the device pixels its
// target covers and kept, so that a frame only copies pixels (no resampling through the
// canvas scale). Setting the picture it already holds keeps the scaled copy. With a reload,
// it keeps only the scaled copy and asks the reload for the picture when it must scale again.
class DevicePicture
{
public:
    void setImage(const QImage &image, std::function<QImage()> reload = {});
    // The picture while held (always, without a reload).
    const QImage &image() const { return m_image; }
    bool isNull() const { return m_size.isEmpty(); }
    QSize size() const { return m_size; }

    // Draws the picture stretched over `target` (the painter's coordinates).
    void draw(QPainter &painter, const QRectF &target);

private:
    QImage m_image;
    QSize m_size;
    qint64 m_key = 0;
    std::function<QImage()> m_reload;
    QPixmap m_scaled;
};

}  // namespace toolkit
