#pragma once

// A picture that fills or fits its box. The picture is scaled once to the device pixels it
// covers and kept, so that a frame only copies pixels; it is scaled again only when that
// size changes.

#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace toolkit {

class ImageView : public QWidget
{
    Q_OBJECT

public:
    enum class Fit {
        Cover,    // fills the box, cropping what overflows (centred)
        Contain,  // shows the whole picture inside the box (centred)
        Fill,     // stretched to the box
    };

    explicit ImageView(QWidget *parent = nullptr);

    void setImage(const QImage &image);
    QImage image() const { return m_image; }
    void setFit(Fit fit);
    void setOpacity(qreal opacity);

    QSize sizeHint() const override { return m_image.size(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRectF targetRect() const;

    QImage m_image;
    Fit m_fit = Fit::Cover;
    qreal m_opacity = 1.0;
    QPixmap m_scaled;  // in device pixels, for m_scaledFor
    QSize m_scaledFor;
};

}  // namespace toolkit
