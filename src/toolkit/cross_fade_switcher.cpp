/*
 * Changes pages by taking a picture of the old one, showing the new one at once and fading the
 * picture out on a layer above it. Each step of the animator repaints the layer, which reads its
 * opacity back from the switcher; completion drops the picture and hides the layer. The order in
 * setPage() matters: the picture is taken while the old page is still visible, and the layer is
 * raised after the new page is shown.
 */
#include "toolkit/cross_fade_switcher.h"

#include "toolkit/device_pixels.h"

#include <QPainter>

namespace toolkit {

class CrossFadeSwitcher::FadeLayer final : public QWidget
{
public:
    explicit FadeLayer(CrossFadeSwitcher *owner) : QWidget(owner), m_owner(owner)
    {
        // Presses go through to the new page, which can be used during the fade.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
    }

    void setPicture(const QPixmap &picture, const QTransform &takenAt)
    {
        m_picture = picture;
        m_takenAt = takenAt;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const double opacity = m_owner->oldPageOpacity();
        if (m_picture.isNull() || opacity <= 0.0) {
            return;
        }
        QPainter painter(this);
        painter.setOpacity(opacity);
        const QTransform now = painter.deviceTransform();
        // Only the scale has to match, as drawDevicePixmap() takes the position from the current
        // transform.
        if (now.type() <= QTransform::TxScale && qFuzzyCompare(now.m11(), m_takenAt.m11())
            && qFuzzyCompare(now.m22(), m_takenAt.m22())) {
            drawDevicePixmap(painter, QPointF(0, 0), m_picture);
        } else {
            // The scale changed during the fade (the window was resized): draw it resampled.
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawPixmap(rect(), m_picture);
        }
    }

private:
    CrossFadeSwitcher *m_owner;
    QPixmap m_picture;
    QTransform m_takenAt;
};

CrossFadeSwitcher::CrossFadeSwitcher(Ticker &ticker, qint64 durationMs, QWidget *parent)
    : QWidget(parent), m_fade(new Animator(ticker, durationMs, this)), m_layer(new FadeLayer(this))
{
    m_layer->hide();
    // A value of 1 means an old page opacity of 0, so nothing counts as fading before the first
    // change.
    m_fade->setValue(1.0);
    connect(m_fade, &Animator::valueChanged, m_layer, qOverload<>(&QWidget::update));
    connect(m_fade, &Animator::statusChanged, this, [this](Animator::Status status) {
        if (status == Animator::Status::Completed) {
            m_layer->setPicture(QPixmap(), QTransform());
            m_layer->hide();
        }
    });
}

void CrossFadeSwitcher::setPage(QWidget *page)
{
    QWidget *old = m_page;
    QPixmap picture;
    QTransform takenAt;
    if (old != nullptr && old->isVisible()) {
        if (const auto transform = canvasDeviceTransform(old)) {
            takenAt = *transform;
            // Over black, as the canvas shows it: an opaque picture blends at half the cost.
            picture = renderToDevicePixels(old, takenAt, Qt::black);
        } else {
            picture = old->grab();
        }
    }
    if (old != nullptr) {
        old->hide();
        // Deletion waits for the event loop, so a handler of the old page may itself call
        // setPage().
        old->deleteLater();
    }
    m_page = page;
    if (page != nullptr) {
        page->setParent(this);
        page->setGeometry(rect());
        page->show();
    }
    if (picture.isNull()) {
        // With no old page, or a hidden one, there is nothing to fade, so the value jumps to its
        // end.
        m_fade->setValue(1.0);
        return;
    }
    m_layer->setPicture(picture, takenAt);
    m_layer->setGeometry(rect());
    m_layer->show();
    m_layer->raise();
    m_fade->forward(0.0);
}

void CrossFadeSwitcher::resizeEvent(QResizeEvent *event)
{
    if (m_page) {
        m_page->setGeometry(rect());
    }
    m_layer->setGeometry(rect());
    QWidget::resizeEvent(event);
}

}  // namespace toolkit
