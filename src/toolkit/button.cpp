/*
 * Sizes and paints a push button from a style value, and keeps the hover and focus flags that the
 * painting reads. The setters here store their value, then ask for a new layout and a repaint. The
 * size hint and the painting share one label font and one padding, so a label that fits the hinted
 * size is drawn whole. Enter, leave and focus events set flags, which the painting turns into a
 * tint over the fill or a ring. Keys act through click() or the base class, so both end in the
 * same signals.
 */
#include "toolkit/button.h"

#include "toolkit/text.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace toolkit {

namespace {

// Layers of the soft shadow under an elevated button: each a little larger and fainter.
constexpr int kShadowLayers = 4;

}  // namespace

bool isKeyboardFocusReason(Qt::FocusReason reason)
{
    // Focus that returns because its window became active has another reason, so it shows no ring.
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
           || reason == Qt::ShortcutFocusReason;
}

void paintFocusRing(QPainter &painter, const QRectF &box, qreal radius, const QColor &ring)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    // A pen is centred on its path, so each outline is moved inwards by half its own width. With a
    // ring of 2 and a halo of 1, the ring's path lies 1 inside the box and covers 0 to 2, and the
    // halo's lies 2.5 inside and covers 2 to 3: they touch without overlapping. The radii shrink
    // by the same amounts to keep the corners parallel, and stop at 0.
    const qreal half = theme::kFocusRingWidth / 2.0;
    painter.setPen(QPen(ring, theme::kFocusRingWidth));
    painter.drawRoundedRect(box.adjusted(half, half, -half, -half), std::max(0.0, radius - half),
                            std::max(0.0, radius - half));
    const qreal in = theme::kFocusRingWidth + theme::kFocusHaloWidth / 2.0;
    painter.setPen(QPen(theme::rgba(theme::kFocusHalo), theme::kFocusHaloWidth));
    painter.drawRoundedRect(box.adjusted(in, in, -in, -in), std::max(0.0, radius - in),
                            std::max(0.0, radius - in));
    painter.restore();
}

Button::Button(const QString &text, const theme::ButtonStyle &style, QWidget *parent)
    : QAbstractButton(parent), m_style(style)
{
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Goes through setLabel() rather than setText(), so that the accessible name is set from the
    // start.
    setLabel(text);
}

void Button::setLabel(const QString &text)
{
    // An unchanged label costs no new layout. A null one passes each time, as an empty button
    // would otherwise skip syncAccessibility() in the constructor.
    if (text == this->text() && !text.isNull()) {
        return;
    }
    setText(text);
    syncAccessibility();
    updateGeometry();
    update();
}

void Button::setButtonStyle(const theme::ButtonStyle &style)
{
    m_style = style;
    updateGeometry();
    update();
}

void Button::setImage(const QImage &image)
{
    // Copies of a QImage share its cache key, so no pixels are compared. A null image passes,
    // which clears the picture.
    if (image.cacheKey() == m_picture.image().cacheKey() && !image.isNull()) {
        return;
    }
    m_picture.setImage(image);
    updateGeometry();
    update();
}

void Button::setImageOnly(bool on)
{
    if (on != m_imageOnly) {
        m_imageOnly = on;
        syncAccessibility();
        updateGeometry();
        update();
    }
}

void Button::syncAccessibility()
{
    setAccessibleName(text());
    // The tooltip stands in for a label that is not drawn; a drawn label needs none.
    setToolTip(m_imageOnly ? text() : QString());
}

QFont Button::labelFont() const
{
    QFont font(m_style.label.family.isEmpty() ? this->font().family() : m_style.label.family);
    font.setWeight(m_style.label.weight);
    font.setLetterSpacing(QFont::AbsoluteSpacing, m_style.label.letterSpacing);
    return scaledFont(this, font, m_style.label.pixelSize);
}

QSize Button::sizeHint() const
{
    const QMargins &pad = m_style.padding;
    const qreal scale = textScale(this);
    qreal width = 0.0;
    qreal height = 0.0;
    if (m_imageOnly) {
        // Here the icon size is taken without the text scale, unlike the icon beside a label.
        width = height = m_style.iconSize;
    } else {
        const QFontMetricsF metrics(labelFont());
        width = metrics.horizontalAdvance(text());
        height = metrics.height();
        if (!m_picture.isNull()) {
            width += m_style.iconSize * scale + m_style.iconGap;
            height = std::max(height, m_style.iconSize * scale);
        }
    }
    // Rounded up, since a width cut by a fraction would make paintEvent() elide the label. A label
    // of 60.2 with an icon of 18 and a gap of 8 comes to 86.2, so 87 plus the padding; the style's
    // minimum wins if it is larger.
    const int w = int(std::ceil(width)) + pad.left() + pad.right();
    const int h = int(std::ceil(height)) + pad.top() + pad.bottom();
    return QSize(std::max(w, m_style.minWidth), std::max(h, m_style.minHeight));
}

QSize Button::minimumSizeHint() const
{
    const QSize hint = sizeHint();
    // The label's width is left out, so a layout may narrow the button; paintEvent() then elides
    // the text. The height does not give way.
    return QSize(std::max(m_style.minWidth, m_style.padding.left() + m_style.padding.right()),
                 hint.height());
}

void Button::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);

    const bool enabled = isEnabled();
    // The style may have no checked look. This test guards the dereference below, and such a
    // button keeps its enabled look when checked. Disabled wins over both.
    const bool checkedLook = isCheckable() && isChecked() && m_style.checked.has_value();
    const theme::ButtonLook &look =
        !enabled ? m_style.disabled : (checkedLook ? *m_style.checked : m_style.enabled);
    // The border and the ring are both centred on the edge of this box, so half of the wider one
    // keeps either stroke inside the widget.
    const qreal inset = std::max(look.borderWidth, theme::kFocusRingWidth) / 2.0;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    // A radius beyond half the height gives a pill: 100 on a box 36 high becomes 18.
    const qreal radius = std::min(m_style.radius, box.height() / 2.0);
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);

    if (m_style.elevation > 0.0 && enabled) {
        for (int i = kShadowLayers; i >= 1; --i) {
            // An elevation of 4 gives spreads of 4, 3, 2 and 1, the largest painted first. Each
            // layer grows downwards by its spread and sideways by half of it, and not upwards. All
            // have the same alpha; the shadow is denser near the button because the layers overlap
            // there.
            const qreal spread = m_style.elevation * i / kShadowLayers;
            QColor shadow = m_style.shadow;
            shadow.setAlphaF(shadow.alphaF() * 0.12f);
            painter.setPen(Qt::NoPen);
            painter.setBrush(shadow);
            painter.drawRoundedRect(box.adjusted(-spread / 2, 0, spread / 2, spread),
                                    radius + spread / 2, radius + spread / 2);
        }
    }
    painter.fillPath(shape, look.fill);

    if (enabled) {
        qreal overlay = 0.0;
        // One tint at a time: pressed wins over keyboard focus, and focus over hover.
        if (isDown()) {
            overlay = m_style.pressedOpacity;
        } else if (showsFocusRing()) {
            overlay = m_style.focusOpacity;
        } else if (m_hovered) {
            overlay = m_style.hoverOpacity;
        }
        if (overlay > 0.0) {
            painter.fillPath(shape, theme::withOpacity(m_style.stateLayer, overlay));
        }
    }
    if (look.borderWidth > 0.0 && look.border.alpha() > 0) {
        painter.setPen(QPen(look.border, look.borderWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(shape);
    }
    if (showsFocusRing()) {
        // paintFocusRing() moves its stroke inwards by half its width; growing the box by that
        // half first puts the ring's centre line on the edge of the fill.
        const qreal out = theme::kFocusRingWidth / 2.0;
        paintFocusRing(painter, box.adjusted(-out, -out, out, out), radius + out,
                       m_style.focusRing);
    }

    const QRectF content = QRectF(rect()).marginsRemoved(QMarginsF(m_style.padding));
    if (m_imageOnly) {
        if (!enabled) {
            painter.setOpacity(0.35);
        }
        const qreal side = std::min(content.width(), content.height());
        QRectF icon(0, 0, side, side);
        icon.moveCenter(content.center());
        m_picture.draw(painter, icon);
        return;
    }

    const QFont font = labelFont();
    const QFontMetricsF metrics(font);
    const qreal iconSide = m_picture.isNull() ? 0.0 : m_style.iconSize * textScale(this);
    const qreal gap = m_picture.isNull() ? 0.0 : m_style.iconGap;
    // The text gets what the icon and gap leave, never less than 0.
    const QString shown =
        metrics.elidedText(text(), Qt::ElideRight, std::max(0.0, content.width() - iconSide - gap));
    const qreal total = iconSide + gap + metrics.horizontalAdvance(shown);
    // Icon, gap and text are centred as one group. In a content width of 100, an icon of 18, a gap
    // of 8 and a text of 44 make 70, so the icon starts at 15 and the text at 41. A group that is
    // too wide starts at the left edge.
    qreal x = content.left() + std::max(0.0, (content.width() - total) / 2.0);
    if (iconSide > 0.0) {
        // The saved state keeps the fading of a disabled icon off the label, whose colour already
        // comes from the disabled look.
        painter.save();
        if (!enabled) {
            painter.setOpacity(0.35);
        }
        m_picture.draw(painter,
                       QRectF(x, content.center().y() - iconSide / 2.0, iconSide, iconSide));
        painter.restore();
        x += iconSide + gap;
    }
    painter.setFont(font);
    painter.setPen(look.text);
    painter.drawText(QRectF(x, content.top(), content.right() - x, content.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

void Button::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && event->modifiers() == Qt::NoModifier) {
        // A held key clicks once. Its repeats are still accepted, so they do not travel on to the
        // parent.
        if (!event->isAutoRepeat()) {
            click();
        }
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void Button::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void Button::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void Button::focusInEvent(QFocusEvent *event)
{
    // Set before the base handler, which asks for the repaint that shows the ring.
    m_keyboardFocus = isKeyboardFocusReason(event->reason());
    QAbstractButton::focusInEvent(event);
}

void Button::focusOutEvent(QFocusEvent *event)
{
    m_keyboardFocus = false;
    QAbstractButton::focusOutEvent(event);
}

void Button::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange) {
        setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    }
    QAbstractButton::changeEvent(event);
}

}  // namespace toolkit
