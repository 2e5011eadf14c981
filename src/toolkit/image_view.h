#pragma once

// A picture that fills or fits its box, placed by an alignment and optionally tinted. The
// picture is scaled once to the device pixels it covers and kept, so that a frame only copies
// pixels; it is scaled again only when that size or the picture changes. A view that can have
// its picture again (a reload) keeps only the scaled copy.

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <functional>

namespace toolkit {

class ImageView : public QWidget
{
    Q_OBJECT

public:
    enum class Fit
    {
        Cover,    // fills the box, cropping what overflows (centred)
        Contain,  // shows the whole picture inside the box (centred)
        Fill,     // stretched to the box
    };

    explicit ImageView(QWidget *parent = nullptr);

    // Setting the picture it already shows (the same decoded image) keeps the scaled copy.
    // With `reload`, the view keeps the picture only until it has scaled it, then only its
    // scaled copy and the picture's size, and asks `reload` for the picture when it must
    // scale again (a new size or tint).
    void setImage(const QImage &image, std::function<QImage()> reload = {});
    // The picture while the view holds it (always, without a reload).
    QImage image() const { return m_image; }
    bool hasImage() const { return !m_imageSize.isEmpty(); }
    QSize imageSize() const { return m_imageSize; }
    void setFit(Fit fit);
    Fit fit() const { return m_fit; }
    // Where a picture smaller than the box lies in it (centred by default).
    void setAlignment(Qt::Alignment alignment);
    Qt::Alignment alignment() const { return m_alignment; }
    // Draws the picture's shape in this colour (its alpha kept); an invalid colour: no tint.
    void setTint(const QColor &color);
    QColor tint() const { return m_tint; }
    void setOpacity(qreal opacity);

    QSize sizeHint() const override { return m_imageSize; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRectF targetRect() const;
    void invalidateScaled();
    // The picture as drawn, asked again from the reload when the view let it go.
    const QImage &source();

    QImage m_image;
    QSize m_imageSize;
    qint64 m_imageKey = 0;
    std::function<QImage()> m_reload;
    QImage m_source;  // the picture as drawn: tinted when a tint is set
    Fit m_fit = Fit::Cover;
    Qt::Alignment m_alignment = Qt::AlignCenter;
    QColor m_tint;
    qreal m_opacity = 1.0;
    QPixmap m_scaled;  // the picture as drawn, in the device pixels it covers
};

}  // namespace toolkit
