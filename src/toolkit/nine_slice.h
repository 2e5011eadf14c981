#pragma once

// A picture stretched over a box by nine slices: the corners keep their size, the edges
// stretch along one axis and the centre along both (or is tiled). The slices are given by the
// picture's centre rectangle, in picture pixels, and the picture is drawn at `scale` picture
// pixels per logical pixel. The frame is drawn into a device-pixel copy kept per picture,
// size and device ratio, so a frame only copies pixels.

#include <QImage>
#include <QList>
#include <QRect>
#include <QRectF>
#include <QWidget>

class QPainter;

namespace toolkit {

struct NineSlice
{
    QImage picture;
    // The centre slice, in picture pixels.
    QRect centre;
    // Picture pixels per logical pixel.
    qreal scale = 1.0;
    // Repeat the centre instead of stretching it.
    bool tileCentre = false;
};

// One piece of the frame: from where in the picture to where in the target.
struct NineSlicePatch
{
    QRectF source;
    QRectF target;
};

// The pieces that draw a picture of `pictureSize` with centre slice `centre` at `scale` over
// `target`. When the target is smaller than the corners, the corners shrink in proportion;
// empty pieces are left out. The centre comes last.
QList<NineSlicePatch> nineSlicePatches(const QSize &pictureSize, const QRect &centre,
                                       const QRectF &target, qreal scale);

// Draws `frame` over `target` (the painter's coordinates) through the device-pixel cache.
void drawNineSlice(QPainter &painter, const QRectF &target, const NineSlice &frame);

// A panel that fills its box with a colour (rounded or not) and draws a nine-slice frame over
// it. It is opaque when its fill is opaque and square and no frame piece lets the canvas
// through, so nothing beneath it is painted.
class FramePanel : public QWidget
{
    Q_OBJECT

public:
    explicit FramePanel(QWidget *parent = nullptr);

    void setFill(const QColor &fill, qreal radius = 0.0);
    void setFrame(const NineSlice &frame);
    // The frame's picture changed (a downloaded copy replaced it).
    void setFramePicture(const QImage &picture);
    const NineSlice &frame() const { return m_frame; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void updateOpacity();

    QColor m_fill = Qt::transparent;
    qreal m_radius = 0.0;
    NineSlice m_frame;
};

}  // namespace toolkit
