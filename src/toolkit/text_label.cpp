/*
 * Draws a block of plain text inside a widget and tells layouts how much room it needs. Setters
 * store a value and then either call changed(), when the size may differ, or just update(), when
 * only the painting does. Painting works from m_layout, which ensureLaidOut() rebuilds on the next
 * paint after something has cleared its valid flag. sizeHint() and heightForWidth() measure afresh
 * instead of using that cache, because layouts also ask about widths the label does not have yet.
 */
#include "toolkit/text_label.h"

#include <QAccessible>
#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace toolkit {

namespace {

// Offsets at which a blurred shadow is drawn, as fractions of its blur radius: a soft ring
// of copies instead of an image blur, so the shadow stays sharp at every canvas scale.
constexpr QPointF kShadowTaps[] = {{0.0, 0.0},    {0.5, 0.0},    {-0.5, 0.0},
                                   {0.0, 0.5},    {0.0, -0.5},   {0.35, 0.35},
                                   {-0.35, 0.35}, {0.35, -0.35}, {-0.35, -0.35}};

}  // namespace

TextLabel::TextLabel(const QString &text, QWidget *parent) : QWidget(parent), m_text(text)
{
    setAttribute(Qt::WA_TranslucentBackground);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Tells layouts to ask heightForWidth(); setScaleDownToFit() keeps this flag in step with
    // hasHeightForWidth().
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void TextLabel::setText(const QString &text)
{
    if (text != m_text) {
        // A new text of the same size (a count that moved on) asks the layouts above for
        // nothing: only this label repaints.
        const QSize hint = sizeHint();
        // Both old sizes have to be taken before m_text is replaced, as they are measured from it.
        // -1 stands for a label that shrinks to one line, where only the hint is compared.
        const int height = hasHeightForWidth() ? heightForWidth(width()) : -1;
        m_text = text;
        if (sizeHint() == hint && (height < 0 || heightForWidth(width()) == height)) {
            // The size is equal but the cached lines still hold the old text, and changed() is not
            // called here to drop them.
            m_layout.valid = false;
            update();
        } else {
            changed();
        }
        // The text is the accessible name unless one was given.
        if (accessibleName().isEmpty()) {
            QAccessibleEvent event(this, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&event);
        }
    }
}

void TextLabel::setFontFamily(const QString &family)
{
    if (family != m_family) {
        m_family = family;
        changed();
    }
}

void TextLabel::setWeight(QFont::Weight weight)
{
    if (weight != m_weight) {
        m_weight = weight;
        changed();
    }
}

void TextLabel::setPixelSize(qreal size)
{
    if (size != m_pixelSize) {
        m_pixelSize = size;
        changed();
    }
}

void TextLabel::setLetterSpacing(qreal pixels)
{
    if (pixels != m_letterSpacing) {
        m_letterSpacing = pixels;
        changed();
    }
}

void TextLabel::setStyle(const TextStyle &style)
{
    // What shapes the lines asks for a new layout; colour and shadow only for a repaint.
    const bool shaped = style.family != m_family || style.pixelSize != m_pixelSize
                        || style.weight != m_weight || style.letterSpacing != m_letterSpacing;
    // Both comparisons must run before the members are overwritten below. A change of shape takes
    // precedence, since changed() repaints as well.
    const bool painted = style.color != m_color || style.shadow != m_shadow;
    m_family = style.family;
    m_pixelSize = style.pixelSize;
    m_weight = style.weight;
    m_color = style.color;
    m_letterSpacing = style.letterSpacing;
    m_shadow = style.shadow;
    if (shaped) {
        changed();
    } else if (painted) {
        update();
    }
}

void TextLabel::setColor(const QColor &color)
{
    if (color != m_color) {
        m_color = color;
        update();
    }
}

void TextLabel::setAlignment(Qt::Alignment alignment)
{
    if (alignment != m_alignment) {
        // Centred text is wrapped into balanced lines, as many as before: the lines change,
        // the size does not.
        if ((alignment & Qt::AlignHCenter) != (m_alignment & Qt::AlignHCenter)) {
            // A move between left and right keeps the lines, because paintEvent() works out their
            // x from the alignment each time.
            m_layout.valid = false;
        }
        m_alignment = alignment;
        update();
    }
}

void TextLabel::setMaxLines(int lines)
{
    // Negative counts become 0, which means no limit.
    lines = qMax(0, lines);
    if (lines != m_maxLines) {
        m_maxLines = lines;
        changed();
    }
}

void TextLabel::setEllipsis(bool on)
{
    if (on != m_ellipsis) {
        m_ellipsis = on;
        changed();
    }
}

void TextLabel::setScaleDownToFit(bool on)
{
    if (on == m_scaleDown) {
        return;
    }
    m_scaleDown = on;
    QSizePolicy policy = sizePolicy();
    // The height of a single line does not depend on the width, so layouts need not ask for it.
    policy.setHeightForWidth(!on);
    setSizePolicy(policy);
    changed();
}

void TextLabel::setShadow(const TextShadow &shadow)
{
    if (shadow != m_shadow) {
        m_shadow = shadow;
        update();
    }
}

QFont TextLabel::effectiveFont() const
{
    QFont font = this->font();
    if (!m_family.isEmpty()) {
        font.setFamily(m_family);
    }
    font.setWeight(m_weight);
    font = scaledFont(this, font, m_pixelSize);
    // With a spacing of 0 the font keeps whatever spacing it inherited. Otherwise the spacing
    // grows with the text: 0.5 at a text scale of 1.5 gives 0.75.
    if (m_letterSpacing != 0.0) {
        font.setLetterSpacing(QFont::AbsoluteSpacing, m_letterSpacing * textScale(this));
    }
    return font;
}

// Shrinking text stays one unwrapped entry. Centred text is first wrapped in balanced lines, but
// if that takes more than m_maxLines, say 3 where 2 are allowed, it falls through to wrapText(),
// which is given the limit and the ellipsis setting.
QStringList TextLabel::linesFor(qreal width) const
{
    if (m_scaleDown) {
        return {m_text};
    }
    const QFont font = effectiveFont();
    if (m_alignment & Qt::AlignHCenter) {
        const QStringList balanced = wrapTextBalanced(m_text, font, width);
        if (m_maxLines == 0 || balanced.size() <= m_maxLines) {
            return balanced;
        }
    }
    return wrapText(m_text, font, width, m_maxLines, m_ellipsis);
}

QStringList TextLabel::visibleLines() const
{
    return linesFor(width());
}

// Asks for the width at which no paragraph has to wrap, and one line per paragraph up to
// m_maxLines. Three paragraphs with a limit of 2 give the width of the widest of all three and the
// height of two lines. An empty text still splits into one empty paragraph, so it keeps the height
// of a line.
QSize TextLabel::sizeHint() const
{
    const QFontMetricsF metrics(effectiveFont());
    qreal widest = 0.0;
    const QStringList paragraphs = m_text.split(u'\n');
    for (const QString &paragraph : paragraphs) {
        widest = qMax(widest, metrics.horizontalAdvance(paragraph));
    }
    const int lines = m_scaleDown      ? 1
                      : m_maxLines > 0 ? qMin(m_maxLines, int(paragraphs.size()))
                                       : int(paragraphs.size());
    return QSize(int(std::ceil(widest)), int(std::ceil(metrics.height() * lines)));
}

QSize TextLabel::minimumSizeHint() const
{
    const QFontMetricsF metrics(effectiveFont());
    // A minimum width of 0 lets a layout squeeze the label, which then wraps or shrinks.
    return QSize(0, int(std::ceil(metrics.height())));
}

int TextLabel::heightForWidth(int width) const
{
    const QFontMetricsF metrics(effectiveFont());
    // Rounds up once for the whole block: three lines of 20.4 make 61.2 and so 62, not 63.
    return int(std::ceil(metrics.height() * linesFor(width).size()));
}

void TextLabel::changed()
{
    m_layout.valid = false;
    updateGeometry();
    update();
}

void TextLabel::resizeEvent(QResizeEvent *event)
{
    // The line breaks and the fitting scale both depend on the width.
    m_layout.valid = false;
    QWidget::resizeEvent(event);
}

// Fills the cache for the current width. lines, texts and advances run in parallel, one entry per
// line, and paintEvent() relies on sharing an index between them. The advances are measured at the
// unscaled font size.
void TextLabel::ensureLaidOut()
{
    if (m_layout.valid) {
        return;
    }
    m_layout.font = effectiveFont();
    m_layout.lines = linesFor(width());
    m_layout.texts.clear();
    m_layout.advances.clear();
    const QFontMetricsF metrics(m_layout.font);
    m_layout.lineHeight = metrics.height();
    m_layout.scale = m_scaleDown ? fitScale(m_text, m_layout.font, width()) : 1.0;
    for (const QString &line : std::as_const(m_layout.lines)) {
        QStaticText text(line);
        // Without this QStaticText would guess the format and could read a text with tags as
        // markup.
        text.setTextFormat(Qt::PlainText);
        text.setPerformanceHint(QStaticText::AggressiveCaching);
        m_layout.texts.append(text);
        m_layout.advances.append(metrics.horizontalAdvance(line));
    }
    m_layout.valid = true;
}

void TextLabel::changeEvent(QEvent *event)
{
    // A new parent can bring another font or text scale, both of which feed effectiveFont().
    if (event->type() == QEvent::FontChange || event->type() == QEvent::ParentChange) {
        changed();
    }
    QWidget::changeEvent(event);
}

void TextLabel::paintEvent(QPaintEvent *)
{
    if (m_text.isEmpty()) {
        return;
    }
    ensureLaidOut();
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const qreal scale = m_layout.scale;
    const qreal lineHeight = m_layout.lineHeight;
    const qreal blockHeight = lineHeight * scale * m_layout.lines.size();
    qreal top = 0.0;
    if (m_alignment & Qt::AlignVCenter) {
        // A block taller than the widget overflows evenly: 60 in a height of 40 starts at -10.
        top = (height() - blockHeight) / 2.0;
    } else if (m_alignment & Qt::AlignBottom) {
        top = height() - blockHeight;
    }
    // The shift comes before the scaling, so that top counts in widget pixels.
    painter.translate(0.0, top);
    if (scale != 1.0) {
        painter.scale(scale, scale);
    }
    painter.setFont(m_layout.font);
    // From here on coordinates are in unscaled text units, like the advances: a widget 100 wide at
    // scale 0.5 is 200 units across.
    const qreal width = this->width() / scale;
    const bool shadow = m_shadow.color.isValid() && m_shadow.color.alpha() > 0;
    QColor tap = m_shadow.color;
    if (shadow && m_shadow.blurRadius > 0.0) {
        // The nine copies overlap, so each gets a third of the alpha: 0.6 becomes 0.2.
        tap.setAlphaF(m_shadow.color.alphaF() / 3.0);
    }
    for (qsizetype i = 0; i < m_layout.texts.size(); ++i) {
        qreal x = 0.0;
        if (m_alignment & Qt::AlignHCenter) {
            x = (width - m_layout.advances[i]) / 2.0;
        } else if (m_alignment & Qt::AlignRight) {
            x = width - m_layout.advances[i];
        }
        // drawStaticText() takes the top left corner of the text, not its baseline.
        const QPointF topLeft(x, lineHeight * i);
        if (shadow) {
            painter.setPen(tap);
            if (m_shadow.blurRadius > 0.0) {
                for (const QPointF &offset : kShadowTaps) {
                    painter.drawStaticText(topLeft + m_shadow.offset + offset * m_shadow.blurRadius,
                                           m_layout.texts[i]);
                }
            } else {
                painter.drawStaticText(topLeft + m_shadow.offset, m_layout.texts[i]);
            }
        }
        // Set again for each line, because the shadow leaves its own colour in the pen.
        painter.setPen(m_color);
        painter.drawStaticText(topLeft, m_layout.texts[i]);
    }
}

}  // namespace toolkit
