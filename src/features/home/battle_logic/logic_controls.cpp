/*
 * Paints the switch, the chevron button and the radio mark by hand on top of QAbstractButton,
 * which supplies clicks, keys and the checked state. Each constructor fixes the size to sizeHint,
 * and the paint code derives its shapes from that size. Enabled, checked and focus state are read
 * anew at each paint, and the focus ring is drawn last so that nothing covers it.
 */
#include "features/home/battle_logic/logic_controls.h"

#include "features/home/battle_logic/battle_logic_theme.h"
#include "toolkit/button.h"

#include <QPainter>
#include <QPainterPath>

namespace home::battleLogic {

namespace {

namespace rl = theme::home::battleLogic::rule;
namespace ls = theme::home::battleLogic::list;

const theme::ColorScheme &colors()
{
    return theme::kAppColors;
}

QColor markColor(const QAbstractButton &button)
{
    return button.isEnabled() ? theme::rgba(colors().onSurface) : colors().disabled();
}

void paintFocus(QPainter &painter, const QAbstractButton &button, const QRectF &box, qreal radius)
{
    if (button.hasFocus()) {
        toolkit::paintFocusRing(painter, box, radius, theme::rgba(colors().primary));
    }
}

}  // namespace

ToggleSwitch::ToggleSwitch(const QString &accessibleName, QWidget *parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setAccessibleName(accessibleName);
    setFocusPolicy(Qt::StrongFocus);
    // sizeHint is virtual, but inside a constructor the call resolves to this class's own version,
    // so the size is 44 by 24 here even for a subclass.
    setFixedSize(sizeHint());
}

QSize ToggleSwitch::sizeHint() const
{
    return {rl::kSwitchWidth, rl::kSwitchHeight};
}

void ToggleSwitch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // At 44 by 24 the track is 42 by 18 with a radius of 9, which makes its ends half circles.
    const QRectF track = QRectF(rect()).adjusted(1, 3, -1, -3);
    const qreal radius = track.height() / 2;
    const bool on = isChecked();
    QColor fill = on ? theme::rgba(colors().primary) : theme::rgba(colors().outlineVariant);
    // Disabling changes the track's colour only; the thumb's side still tells on from off.
    if (!isEnabled()) {
        fill = colors().disabledFill();
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(track, radius, radius);
    // With a height of 24, d is 20: the thumb spans x 2 to 22 when off and 22 to 42 when on, and
    // stands 1 pixel above and below the track.
    const qreal d = height() - 4.0;
    const QRectF thumb(on ? width() - d - 2 : 2, 2, d, d);
    painter.setBrush(on ? theme::rgba(colors().onPrimary) : theme::rgba(colors().outline));
    painter.drawEllipse(thumb);
    paintFocus(painter, *this, QRectF(rect()).adjusted(1, 1, -1, -1), radius + 2);
}

ArrowButton::ArrowButton(Direction direction, const QString &label, QWidget *parent)
    : QAbstractButton(parent), m_direction(direction)
{
    // paintEvent does not draw this text; the player sees the label as the tooltip.
    setText(label);
    setToolTip(label);
    setAccessibleName(label);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(sizeHint());
}

void ArrowButton::setDirection(Direction direction)
{
    if (direction != m_direction) {
        m_direction = direction;
        update();
    }
}

QSize ArrowButton::sizeHint() const
{
    return {rl::kArrowButtonSize, rl::kArrowButtonSize};
}

void ArrowButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    // The disc lies under the chevron, twice as strong while pressed as on hover, and is left out
    // on a disabled button.
    if (isEnabled() && (underMouse() || isDown())) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme::withOpacity(colors().onSurface, isDown() ? 0.16 : 0.08));
        painter.drawEllipse(box);
    }
    const QPointF c = box.center();
    // At 32 pixels the box is 30 wide, its centre is (16, 16) and s is 6. Up then runs (10, 19),
    // (16, 13), (22, 19), and right runs (13, 10), (19, 16), (13, 22).
    const qreal s = box.width() / 5;
    QPainterPath path;
    switch (m_direction) {
    case Direction::up:
        path.moveTo(c.x() - s, c.y() + s / 2);
        path.lineTo(c.x(), c.y() - s / 2);
        path.lineTo(c.x() + s, c.y() + s / 2);
        break;
    case Direction::down:
        path.moveTo(c.x() - s, c.y() - s / 2);
        path.lineTo(c.x(), c.y() + s / 2);
        path.lineTo(c.x() + s, c.y() - s / 2);
        break;
    case Direction::right:
        path.moveTo(c.x() - s / 2, c.y() - s);
        path.lineTo(c.x() + s / 2, c.y());
        path.lineTo(c.x() - s / 2, c.y() + s);
        break;
    }
    painter.setPen(QPen(markColor(*this), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The hover disc may have left its brush set, and drawPath would then fill the open chevron as
    // a triangle.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    paintFocus(painter, *this, box, box.width() / 2);
}

// Not auto-exclusive, so a click on a checked mark unchecks it. The owner has to set the marks
// again after each click, as the list does in present.
RadioMark::RadioMark(const QString &accessibleName, QWidget *parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setAccessibleName(accessibleName);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(sizeHint());
}

QSize RadioMark::sizeHint() const
{
    return {ls::kRadioSize + 8, ls::kRadioSize + 8};
}

void RadioMark::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The widget is 30 wide and the ring 20. Its 2 pixel pen reaches 1 pixel further out on each
    // side, which gives the 22 of kRadioSize and leaves room for the focus ring.
    const QRectF ring = QRectF(rect()).adjusted(5, 5, -5, -5);
    // Disabled is tested first, so a locked mark is grey even when checked; its dot still shows
    // the choice.
    const QColor color = !isEnabled()  ? colors().disabled()
                         : isChecked() ? theme::rgba(colors().primary)
                                       : theme::rgba(colors().onSurfaceVariant);
    painter.setPen(QPen(color, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(ring);
    if (isChecked()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(ring.adjusted(5, 5, -5, -5));
    }
    paintFocus(painter, *this, QRectF(rect()).adjusted(1, 1, -1, -1), width() / 2.0);
}

}  // namespace home::battleLogic
