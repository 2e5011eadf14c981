/*
 * Draws a picture as a frame cut into nine patches and keeps finished frames in one cache shared
 * by all callers. nineSlicePatches() works out the geometry, drawPatches() paints it, and
 * drawNineSlice() chooses between a kept pixmap, a new render and painting directly. FramePanel
 * puts a fill under such a frame and tells Qt whether the result is opaque. The cache has no lock
 * and holds pixmaps, so drawing belongs on the GUI thread.
 */
#include "toolkit/nine_slice.h"

#include "toolkit/device_pixels.h"

#include <QCache>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace toolkit {

namespace {

// Rendered frames kept at most, in KiB of pixels (a full 1920x1080 frame is about 8 MiB).
constexpr qsizetype kFrameCacheKiB = 32 * 1024;

// Everything that changes the pixels of a rendered frame. The position is left out, so a frame
// that only moves finds its pixmap again.
struct FrameKey
{
    qint64 picture;
    QRect centre;
    qreal scale;
    bool tile;
    QSize device;
    QSizeF logical;

    bool operator==(const FrameKey &) const = default;
};

// A new field in FrameKey joins the defaulted comparison by itself but has to be added here by
// hand to spread the hashes.
size_t qHash(const FrameKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.picture, key.centre.x(), key.centre.y(), key.centre.width(),
                      key.centre.height(), key.scale, key.tile, key.device.width(),
                      key.device.height(), key.logical.width(), key.logical.height());
}

QCache<FrameKey, QPixmap> &frameCache()
{
    // The cache owns its pixmaps and drops the least recently used ones when their costs exceed
    // the limit.
    static QCache<FrameKey, QPixmap> frames(kFrameCacheKiB);
    return frames;
}

void drawPatch(QPainter &painter, const QImage &picture, const NineSlicePatch &patch, bool tile,
               qreal scale)
{
    if (!tile) {
        painter.drawImage(patch.target, picture, patch.source);
        return;
    }
    // The centre repeats at its own size (picture pixels / scale) from the top left.
    const QPixmap piece = QPixmap::fromImage(picture.copy(patch.source.toAlignedRect()));
    painter.save();
    painter.setClipRect(patch.target, Qt::IntersectClip);
    painter.translate(patch.target.topLeft());
    // Tiles are laid out in picture pixels and scaled down together: at scale 2 a target 50 wide
    // becomes 100 pixels, and a 20 pixel piece covers 10 logical pixels.
    painter.scale(1.0 / scale, 1.0 / scale);
    painter.drawTiledPixmap(
        QRectF(0, 0, patch.target.width() * scale, patch.target.height() * scale), piece);
    painter.restore();
}

void drawPatches(QPainter &painter, const QRectF &target, const NineSlice &frame)
{
    for (const NineSlicePatch &patch :
         nineSlicePatches(frame.picture.size(), frame.centre, target, frame.scale)) {
        drawPatch(painter, frame.picture, patch, frame.tileCentre, frame.scale);
    }
}

}  // namespace

QList<NineSlicePatch> nineSlicePatches(const QSize &pictureSize, const QRect &centre,
                                       const QRectF &target, qreal scale)
{
    QList<NineSlicePatch> patches;
    if (pictureSize.isEmpty() || target.isEmpty() || scale <= 0.0) {
        return patches;
    }
    // A centre that reaches outside the picture is cut to it, which keeps the cuts below in rising
    // order. They use left + width because QRect::right() is one less than that.
    const QRect inner = centre.intersected(QRect(QPoint(0, 0), pictureSize));
    // Source columns and rows: [0, left), [left, right), [right, width).
    const qreal sx[4] = {0.0, qreal(inner.left()), qreal(inner.left() + inner.width()),
                         qreal(pictureSize.width())};
    const qreal sy[4] = {0.0, qreal(inner.top()), qreal(inner.top() + inner.height()),
                         qreal(pictureSize.height())};
    // Corner sizes in logical pixels, shrunk together when the target is too small for them.
    qreal left = sx[1] / scale;
    qreal right = (sx[3] - sx[2]) / scale;
    qreal top = sy[1] / scale;
    qreal bottom = (sy[3] - sy[2]) / scale;
    if (left + right > target.width()) {
        // Each axis shrinks on its own. Sides of 30 and 10 in a width of 20 give a factor of 0.5,
        // so 15 and 5, and no room is left for the middle column.
        const qreal shrink = target.width() / (left + right);
        left *= shrink;
        right *= shrink;
    }
    if (top + bottom > target.height()) {
        const qreal shrink = target.height() / (top + bottom);
        top *= shrink;
        bottom *= shrink;
    }
    const qreal tx[4] = {target.left(), target.left() + left, target.right() - right,
                         target.right()};
    const qreal ty[4] = {target.top(), target.top() + top, target.bottom() - bottom,
                         target.bottom()};
    NineSlicePatch middle;
    bool hasMiddle = false;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const QRectF source(QPointF(sx[column], sy[row]), QPointF(sx[column + 1], sy[row + 1]));
            const QRectF place(QPointF(tx[column], ty[row]), QPointF(tx[column + 1], ty[row + 1]));
            // Happens when the centre touches an edge of the picture, or when shrunken corners use
            // up the whole target.
            if (source.isEmpty() || place.isEmpty()) {
                continue;
            }
            if (row == 1 && column == 1) {
                middle = {source, place};
                hasMiddle = true;
            } else {
                patches.append({source, place});
            }
        }
    }
    if (hasMiddle) {
        // Held back until now so that the centre, when there is one, is the last patch in the list
        // and is painted last.
        patches.append(middle);
    }
    return patches;
}

void drawNineSlice(QPainter &painter, const QRectF &target, const NineSlice &frame)
{
    if (frame.picture.isNull() || target.isEmpty()) {
        return;
    }
    const QSize device = deviceSize(painter, target);
    if (device.isEmpty()) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Above TxScale the painter rotates, shears or projects. A pixmap rendered upright for the
    // device's pixels would not fit there, so the patches are painted directly and nothing is
    // kept.
    if (painter.deviceTransform().type() > QTransform::TxScale) {
        drawPatches(painter, target, frame);
        painter.restore();
        return;
    }
    const FrameKey key{frame.picture.cacheKey(), frame.centre, frame.scale,
                       frame.tileCentre,         device,       target.size()};
    // The pointer belongs to the cache and is good only until an insert evicts it, so it is used
    // at once.
    if (const QPixmap *kept = frameCache().object(key)) {
        drawDevicePixmap(painter, target.topLeft(), *kept);
        painter.restore();
        return;
    }
    QImage rendered(device, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, which would show through wherever the patches are
    // transparent.
    rendered.fill(Qt::transparent);
    {
        // The block ends this painter before the image is moved from below.
        QPainter p(&rendered);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // Maps logical units to device pixels: 300 device pixels for a target 200 wide give a
        // factor of 1.5.
        p.scale(device.width() / target.width(), device.height() / target.height());
        drawPatches(p, QRectF(QPointF(0, 0), target.size()), frame);
    }
    const QPixmap pixmap = QPixmap::fromImage(std::move(rendered));
    drawDevicePixmap(painter, target.topLeft(), pixmap);
    painter.restore();
    // A frame larger than the whole cache is drawn without being kept (insert deletes it).
    const qsizetype cost =
        std::max<qsizetype>(1, qsizetype(device.width()) * device.height() * 4 / 1024);
    frameCache().insert(key, new QPixmap(pixmap), cost);
}

FramePanel::FramePanel(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void FramePanel::setFill(const QColor &fill, qreal radius)
{
    if (fill == m_fill && radius == m_radius) {
        return;
    }
    m_fill = fill;
    m_radius = radius;
    updateOpacity();
    update();
}

void FramePanel::setFrame(const NineSlice &frame)
{
    m_frame = frame;
    updateOpacity();
    update();
}

void FramePanel::setFramePicture(const QImage &picture)
{
    // Compares cache keys, not pixels, so an equal picture loaded separately still counts as new.
    if (picture.cacheKey() == m_frame.picture.cacheKey() && !picture.isNull()) {
        return;
    }
    m_frame.picture = picture;
    updateOpacity();
    update();
}

void FramePanel::updateOpacity()
{
    // WA_OpaquePaintEvent promises that paintEvent() covers every pixel. Rounded corners or a
    // translucent fill break that promise and would leave stale pixels, so any change to the fill
    // or the frame has to come through here.
    const bool opaque = m_fill.alpha() == 255 && m_radius <= 0.0
                        && (m_frame.picture.isNull() || !m_frame.picture.hasAlphaChannel());
    setAttribute(Qt::WA_OpaquePaintEvent, opaque);
    setAttribute(Qt::WA_TranslucentBackground, !opaque);
}

void FramePanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_fill.alpha() > 0) {
        if (m_radius > 0.0) {
            painter.setRenderHint(QPainter::Antialiasing);
            QPainterPath shape;
            shape.addRoundedRect(QRectF(rect()), m_radius, m_radius);
            painter.fillPath(shape, m_fill);
        } else {
            painter.fillRect(rect(), m_fill);
        }
    }
    // Painted after the fill so that it lies on top; without a picture this draws nothing and the
    // fill stands alone.
    drawNineSlice(painter, QRectF(rect()), m_frame);
}

}  // namespace toolkit
