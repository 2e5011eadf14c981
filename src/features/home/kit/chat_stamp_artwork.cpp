/*
 * Turns a stamp id into an asset path and hands it to the GameAssetImage base, to be contained in
 * the given height. The error builder supplies a MissingPictureMark of that same height, which is
 * painted by hand instead of loaded. The mark derives its measures from its side, so one set of
 * fractions serves large and small sizes.
 */
#include "features/home/kit/chat_stamp_artwork.h"

#include "toolkit/theme.h"

#include <QPainter>
#include <QPainterPath>

namespace home {

namespace {

// Fractions of the mark's side: at size 100 the stroke is 8 wide, the frame starts 14 in and
// measures 72 across, and its corners have radius 8.
constexpr qreal kMarkStroke = 0.08;
constexpr qreal kMarkInset = 0.14;
constexpr qreal kMarkRadius = 0.08;

}  // namespace

QString chatStampAssetPath(const QString &stampId)
{
    return assetPathFor(QStringLiteral("chat_stamps"), stampId);
}

ChatStampArtwork::ChatStampArtwork(const ChatStampDefinition &stamp, int height, const QString &key,
                                   QWidget *parent)
    : GameAssetImage(chatStampAssetPath(stamp.id), toolkit::ImageView::Fit::Contain,
                     GameAssetImageOptions{
                         .errorBuilder =
                             [height] {
                                 // Uses the constructor's parameter, captured by value, since
                                 // m_height is set only after the base class is built.
                                 return new MissingPictureMark(
                                     height, QColor(theme::kAppColors.onSurfaceVariant));
                             },
                         .height = height,
                         .key = key,
                     },
                     parent),
      m_stamp(stamp),
      m_height(height)
{
    setAccessibleName(stamp.label);
}

MissingPictureMark::MissingPictureMark(int size, const QColor &color, QWidget *parent)
    : QWidget(parent), m_size(size), m_color(color)
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void MissingPictureMark::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = qMin(width(), height());
    // Below a side of 12.5 the fraction would give less than one pixel, so the stroke stays at 1.
    const qreal stroke = qMax<qreal>(1.0, side * kMarkStroke);
    const qreal inset = side * kMarkInset;
    const QRectF frame(QPointF(inset, inset) + QPointF((width() - side) / 2, (height() - side) / 2),
                       QSizeF(side - 2 * inset, side - 2 * inset));
    QPen pen(m_color, stroke);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(frame, side * kMarkRadius, side * kMarkRadius);
    // A mountain inside the frame, then the stroke that crosses the picture out.
    QPainterPath hills;
    // An open path: two peaks, the left one higher, between feet at equal height, with no base
    // line.
    hills.moveTo(frame.left() + frame.width() * 0.15, frame.bottom() - frame.height() * 0.2);
    hills.lineTo(frame.left() + frame.width() * 0.4, frame.top() + frame.height() * 0.45);
    hills.lineTo(frame.left() + frame.width() * 0.58, frame.top() + frame.height() * 0.65);
    hills.lineTo(frame.left() + frame.width() * 0.7, frame.top() + frame.height() * 0.55);
    hills.lineTo(frame.right() - frame.width() * 0.15, frame.bottom() - frame.height() * 0.2);
    painter.drawPath(hills);
    painter.drawLine(QPointF(inset * 0.5, inset * 0.5),
                     QPointF(width() - inset * 0.5, height() - inset * 0.5));
}

}  // namespace home
