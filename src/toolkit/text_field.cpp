/*
 * Paints a border, floating label, error line and counter around a frameless QLineEdit, which
 * holds the text, caret and focus. The editor reports back through its signals and a focus event
 * filter; both renew the placeholder and ask for a repaint. Size hints, the editor's placement and
 * painting all start from boxRect, so a change to its measures moves them together. Setters that
 * change the height also tell the parent layout, while the others only repaint.
 */
#include "toolkit/text_field.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProxyStyle>

#include <cmath>

namespace toolkit {

namespace {

// A floating label is drawn at this part of the text size, with this much room cut out of
// the border on each side of it.
constexpr qreal kFloatingLabelScale = 0.75;
constexpr qreal kLabelNotchPadding = 4.0;
// Space between the box and the error line below it.
constexpr qreal kErrorLineGap = 4.0;

// Letter spacing is absolute, so it stays the same when the pixel size shrinks for a floating
// label or by the text scale.
QFont styledFont(const QWidget *widget, const TextStyle &style, qreal pixelSize)
{
    QFont font(style.family.isEmpty() ? widget->font().family() : style.family);
    font.setWeight(style.weight);
    font.setLetterSpacing(QFont::AbsoluteSpacing, style.letterSpacing);
    return scaledFont(widget, font, pixelSize);
}

// The application style with the theme's password character: the desktop styles mask a
// password with a large circle.
class PasswordMaskStyle final : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter) {
            return theme::kPasswordCharacter;
        }
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// One for every password field; it lives as long as the application.
QStyle *passwordMaskStyle()
{
    // QWidget::setStyle takes no ownership, so the application is made the parent. The QPointer
    // turns null when the application deletes the style, and a later call then builds a new one.
    static QPointer<QStyle> style;
    if (!style) {
        style = new PasswordMaskStyle;
        style->setParent(qApp);
    }
    return style;
}

}  // namespace

TextField::TextField(const theme::TextFieldStyle &style, QWidget *parent)
    : QWidget(parent), m_style(style), m_edit(new QLineEdit(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_edit->setFrame(false);
    m_edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_edit->installEventFilter(this);
    // Giving focus to the field hands it to the editor, which is why the focus checks here ask
    // m_edit.
    setFocusProxy(m_edit);
    // The hint is brought up to date before the signal goes out, so a listener finds the field
    // already matching its new text.
    connect(m_edit, &QLineEdit::textChanged, this, [this](const QString &text) {
        syncHint();
        update();
        Q_EMIT textChanged(text);
    });
    connect(m_edit, &QLineEdit::returnPressed, this, &TextField::returnPressed);
    connect(m_edit, &QLineEdit::editingFinished, this, &TextField::editingFinished);
    applyStyle();
}

QString TextField::text() const
{
    return m_edit->text();
}

void TextField::setText(const QString &text)
{
    // Setting an equal text would still move the caret to the end and clear the undo history.
    if (text != m_edit->text()) {
        m_edit->setText(text);
    }
}

void TextField::setLabel(const QString &label)
{
    if (label == m_label) {
        return;
    }
    m_label = label;
    m_edit->setAccessibleName(label);
    syncHint();
    update();
}

void TextField::setHint(const QString &hint)
{
    if (hint == m_hint) {
        return;
    }
    m_hint = hint;
    syncHint();
}

void TextField::setErrorText(const QString &text)
{
    if (text == m_error) {
        return;
    }
    // The height changes only when an unreserved error line appears or goes. Replacing one message
    // with another leaves both sides non-empty, so a repaint is enough.
    const bool heightChanges = !m_style.reserveErrorLine && m_error.isEmpty() != text.isEmpty();
    m_error = text;
    m_edit->setAccessibleDescription(text);
    if (heightChanges) {
        updateGeometry();
    }
    update();
}

void TextField::setCounterText(const QString &text)
{
    if (text != m_counter) {
        m_counter = text;
        update();
    }
}

void TextField::setPasswordMode(bool on)
{
    if (on == (m_edit->echoMode() == QLineEdit::Password)) {
        return;
    }
    m_edit->setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal);
    // No style of its own: the application's.
    m_edit->setStyle(on ? passwordMaskStyle() : nullptr);
}

void TextField::setTextFilter(TextFilter filter)
{
    // The filter is installed as the editor's validator and takes the text present now as its
    // starting point.
    installTextFilter(m_edit, std::move(filter));
}

void TextField::setFieldStyle(const theme::TextFieldStyle &style)
{
    m_style = style;
    applyStyle();
}

bool TextField::isLabelFloating() const
{
    // The label rests inside the box only while the editor is both empty and unfocused. Painting
    // and syncHint share this test, so label and hint are not drawn over each other.
    return m_edit->hasFocus() || !m_edit->text().isEmpty();
}

QFont TextField::textFont() const
{
    return styledFont(this, m_style.text, m_style.text.pixelSize);
}

QFont TextField::labelFont(bool floating) const
{
    // A text size of 20 gives a floating label of 20 * 0.75 = 15, before the widget's text scale.
    return styledFont(this, m_style.text,
                      m_style.text.pixelSize * (floating ? kFloatingLabelScale : 1.0));
}

QFont TextField::errorFont() const
{
    return styledFont(this, m_style.errorText, m_style.errorText.pixelSize);
}

qreal TextField::floatingLabelHeight() const
{
    return m_label.isEmpty() ? 0.0 : QFontMetricsF(labelFont(true)).height();
}

qreal TextField::lineHeight() const
{
    return QFontMetricsF(textFont()).height();
}

qreal TextField::errorLineHeight() const
{
    if (!m_style.reserveErrorLine && m_error.isEmpty()) {
        return 0.0;
    }
    return kErrorLineGap + QFontMetricsF(errorFont()).height();
}

QRectF TextField::boxRect() const
{
    const QMargins &pad = m_style.contentPadding;
    // The upper half of a floating label sticks out above the box. Rounding up keeps it inside the
    // widget: a height of 17 puts the box at 9 and the label's top at 9 - 8.5 = 0.5. The room is
    // kept while the label rests too, so the box does not jump on focus.
    const qreal top = std::ceil(floatingLabelHeight() / 2.0);
    const qreal height = pad.top() + lineHeight() + pad.bottom();
    return QRectF(0, top, width(), height);
}

QSize TextField::sizeHint() const
{
    const QRectF box = boxRect();
    // With the box top at 9, paddings of 12 and a line of 24 the box ends at 57; an error line of
    // 4 + 16 makes the hint 77. The vertical policy is Fixed, so this is the height a layout
    // gives.
    const int height = int(std::ceil(box.bottom() + errorLineHeight()));
    return QSize(240, height);
}

QSize TextField::minimumSizeHint() const
{
    return QSize(m_style.contentPadding.left() + m_style.contentPadding.right() + 40,
                 sizeHint().height());
}

void TextField::applyStyle()
{
    QPalette palette = m_edit->palette();
    // The editor paints no background, so the fill drawn by the field shows through it.
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Window, Qt::transparent);
    palette.setColor(QPalette::Text, m_style.text.color);
    palette.setColor(QPalette::PlaceholderText, m_style.hintColor);
    palette.setColor(QPalette::Highlight, m_style.selection);
    palette.setColor(QPalette::HighlightedText, m_style.text.color);
    m_edit->setPalette(palette);
    m_edit->setFont(textFont());
    updateGeometry();
    // A style change may leave the widget's size as it was, and then no resize event would move
    // the editor to the new paddings.
    layoutEdit();
    update();
}

void TextField::syncHint()
{
    // The label stands in the empty field until it floats; the hint shows only then.
    const bool showHint = m_label.isEmpty() || isLabelFloating();
    // An empty placeholder keeps the editor from drawing the hint over the resting label. Changes
    // of text, label, hint and focus each have to call this.
    m_edit->setPlaceholderText(showHint ? m_hint : QString());
}

void TextField::layoutEdit()
{
    const QRectF box = boxRect();
    const QMargins &pad = m_style.contentPadding;
    // Rounding outward to whole pixels keeps the fractional line height from clipping glyphs; the
    // width stops at 0 when the paddings exceed the box.
    m_edit->setGeometry(QRectF(box.left() + pad.left(), box.top() + pad.top(),
                               std::max(0.0, box.width() - pad.left() - pad.right()), lineHeight())
                            .toAlignedRect());
}

void TextField::resizeEvent(QResizeEvent *event)
{
    layoutEdit();
    QWidget::resizeEvent(event);
}

void TextField::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange) {
        update();
    }
    QWidget::changeEvent(event);
}

bool TextField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit
        && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // Focus events go to the editor, not to the field. The event is only observed: the base
        // call lets it travel on to the editor.
        syncHint();
        update();
    }
    return QWidget::eventFilter(watched, event);
}

void TextField::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);

    const bool focused = m_edit->hasFocus();
    const bool floating = isLabelFloating();
    const bool hasError = !m_error.isEmpty();
    // An error outranks focus in the colour, while the width below follows focus alone, so a
    // focused field with an error keeps its focused width.
    const QColor borderColor = hasError  ? m_style.errorBorder
                               : focused ? m_style.focusedBorder
                                         : m_style.border;
    const qreal borderWidth = focused ? m_style.focusedBorderWidth : m_style.borderWidth;
    if (!isEnabled()) {
        // This fades what the field paints; the editor is a child widget with its own painting.
        painter.setOpacity(0.38);
    }

    const QRectF box = boxRect();
    // A pen is centred on its path, so the path moves in by half the width: a border of 2 is inset
    // by 1 and its stroke ends at the box's edge.
    const QRectF outline =
        box.adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2);
    if (m_style.fill.alpha() > 0) {
        QPainterPath fill;
        fill.addRoundedRect(outline, m_style.radius, m_style.radius);
        painter.fillPath(fill, m_style.fill);
    }

    // The border, with a gap for a floating label.
    const QFont floatFont = labelFont(true);
    const qreal labelX = box.left() + m_style.contentPadding.left();
    qreal notchWidth = 0.0;
    if (floating && !m_label.isEmpty()) {
        // A label 60 wide cuts a gap of 60 + 2 * 4 = 68, beginning 4 to the left of the text.
        notchWidth = QFontMetricsF(floatFont).horizontalAdvance(m_label) + 2 * kLabelNotchPadding;
    }
    painter.save();
    if (notchWidth > 0.0) {
        // The border is one closed stroke, so the gap is made by clipping. The strip reaches just
        // past the top border and leaves the sides and bottom alone; restore lifts the clip before
        // the label is drawn in that place.
        QRegion clip(rect());
        clip -= QRectF(labelX - kLabelNotchPadding, 0, notchWidth, box.top() + borderWidth + 1)
                    .toAlignedRect();
        painter.setClipRegion(clip);
    }
    painter.setPen(QPen(borderColor, borderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(outline, m_style.radius, m_style.radius);
    painter.restore();

    if (!m_label.isEmpty()) {
        if (floating) {
            painter.setFont(floatFont);
            painter.setPen(hasError  ? m_style.errorBorder
                           : focused ? m_style.floatingLabelColor
                                     : m_style.labelColor);
            const qreal h = floatingLabelHeight();
            // Centred on the box's top edge, where the border was left out.
            painter.drawText(QRectF(labelX, box.top() - h / 2.0, notchWidth, h),
                             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_label);
        } else {
            painter.setFont(labelFont(false));
            painter.setPen(hasError ? m_style.errorBorder : m_style.labelColor);
            // The resting label takes the editor's own rectangle and the full text size, so it
            // stands where typed text will appear.
            painter.drawText(QRectF(m_edit->geometry()),
                             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_label);
        }
    }

    if (hasError || !m_counter.isEmpty()) {
        const QFont font = errorFont();
        const QFontMetricsF metrics(font);
        const QRectF line(labelX, box.bottom() + kErrorLineGap,
                          box.width() - 2 * m_style.contentPadding.left(), metrics.height());
        painter.setFont(font);
        if (!m_counter.isEmpty()) {
            painter.setPen(m_style.labelColor);
            painter.drawText(line, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                             m_counter);
        }
        if (hasError) {
            // The counter keeps its full width at the right and the error gets the rest. On a line
            // of 300, a counter of 40 plus the gap of 8 leaves 252, and a longer message is
            // elided.
            const qreal counterWidth =
                m_counter.isEmpty() ? 0.0 : metrics.horizontalAdvance(m_counter) + 8.0;
            painter.setPen(m_style.errorText.color);
            painter.drawText(
                line.adjusted(0, 0, -counterWidth, 0),
                Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                metrics.elidedText(m_error, Qt::ElideRight, line.width() - counterWidth));
        }
    }
}

}  // namespace toolkit
