#include "toolkit/image_view.h"

#include "toolkit/device_pixels.h"

#include <QPainter>

namespace toolkit {

ImageView::ImageView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void ImageView::setImage(const QImage &image)
{
    m_image = image;
    m_scaled = QPixmap();
    m_scaledFor = QSize();
    updateGeometry();
    update();
}

void ImageView::setFit(Fit fit)
{
    m_fit = fit;
    m_scaled = QPixmap();
    m_scaledFor = QSize();
    update();
}

void ImageView::setOpacity(qreal opacity)
{
    m_opacity = opacity;
    update();
}

QRectF ImageView::targetRect() const
{
    const QSizeF box = size();
    QSizeF picture = m_image.size();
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
    return QRectF(QPointF((box.width() - picture.width()) / 2.0,
                          (box.height() - picture.height()) / 2.0),
                  picture);
}

void ImageView::paintEvent(QPaintEvent *)
{
    if (m_image.isNull() || m_opacity <= 0.0) {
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
    if (m_scaledFor != device) {
        m_scaled = QPixmap::fromImage(
            m_image.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        m_scaledFor = device;
    }
    const QTransform transform = painter.deviceTransform();
    if (transform.type() <= QTransform::TxScale) {
        drawDevicePixmap(painter, target.topLeft(), m_scaled);
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, m_image);
    }
}

}  // namespace toolkit
