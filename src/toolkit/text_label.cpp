#include "toolkit/text_label.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace toolkit {

namespace {

// Offsets at which a blurred shadow is drawn, as fractions of its blur radius: a soft ring
// of copies instead of an image blur, so the shadow stays sharp at every canvas scale.
constexpr QPointF kShadowTaps[] = {{0.0, 0.0},   {0.5, 0.0},   {-0.5, 0.0},  {0.0, 0.5},
                                   {0.0, -0.5},  {0.35, 0.35}, {-0.35, 0.35}, {0.35, -0.35},
                                   {-0.35, -0.35}};

}  // namespace

TextLabel::TextLabel(const QString &text, QWidget *parent) : QWidget(parent), m_text(text)
{
    setAttribute(Qt::WA_TranslucentBackground);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void TextLabel::setText(const QString &text)
{
    if (text != m_text) {
        m_text = text;
        changed();
    }
}

void TextLabel::setFontFamily(const QString &family)
{
    m_family = family;
    changed();
}

void TextLabel::setWeight(QFont::Weight weight)
{
    m_weight = weight;
    changed();
}

void TextLabel::setPixelSize(qreal size)
{
    m_pixelSize = size;
    changed();
}

void TextLabel::setLetterSpacing(qreal pixels)
{
    m_letterSpacing = pixels;
    changed();
}

void TextLabel::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void TextLabel::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void TextLabel::setMaxLines(int lines)
{
    m_maxLines = qMax(0, lines);
    changed();
}

void TextLabel::setEllipsis(bool on)
{
    m_ellipsis = on;
    changed();
}

void TextLabel::setScaleDownToFit(bool on)
{
    m_scaleDown = on;
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(!on);
    setSizePolicy(policy);
    changed();
}

void TextLabel::setShadow(const TextShadow &shadow)
{
    m_shadow = shadow;
    update();
}

QFont TextLabel::effectiveFont() const
{
    QFont font = this->font();
    if (!m_family.isEmpty()) {
        font.setFamily(m_family);
    }
    font.setWeight(m_weight);
    font = scaledFont(this, font, m_pixelSize);
    if (m_letterSpacing != 0.0) {
        font.setLetterSpacing(QFont::AbsoluteSpacing, m_letterSpacing * textScale(this));
    }
    return font;
}

QStringList TextLabel::linesFor(qreal width) const
{
    if (m_scaleDown) {
        return {m_text};
    }
    return wrapText(m_text, effectiveFont(), width, m_maxLines, m_ellipsis);
}

QStringList TextLabel::visibleLines() const
{
    return linesFor(width());
}

QSize TextLabel::sizeHint() const
{
    const QFontMetricsF metrics(effectiveFont());
    qreal widest = 0.0;
    const QStringList paragraphs = m_text.split(u'\n');
    for (const QString &paragraph : paragraphs) {
        widest = qMax(widest, metrics.horizontalAdvance(paragraph));
    }
    const int lines = m_scaleDown ? 1
                      : m_maxLines > 0 ? qMin(m_maxLines, int(paragraphs.size()))
                                       : int(paragraphs.size());
    return QSize(int(std::ceil(widest)), int(std::ceil(metrics.height() * lines)));
}

QSize TextLabel::minimumSizeHint() const
{
    const QFontMetricsF metrics(effectiveFont());
    return QSize(0, int(std::ceil(metrics.height())));
}

int TextLabel::heightForWidth(int width) const
{
    const QFontMetricsF metrics(effectiveFont());
    return int(std::ceil(metrics.height() * linesFor(width).size()));
}

void TextLabel::changed()
{
    updateGeometry();
    update();
}

void TextLabel::changeEvent(QEvent *event)
{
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
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font = effectiveFont();
    const QStringList lines = linesFor(width());
    const qreal scale = m_scaleDown ? fitScale(m_text, font, width()) : 1.0;
    const QFontMetricsF metrics(font);
    const qreal lineHeight = metrics.height() * scale;
    const qreal blockHeight = lineHeight * lines.size();
    qreal y = 0.0;
    if (m_alignment & Qt::AlignVCenter) {
        y = (height() - blockHeight) / 2.0;
    } else if (m_alignment & Qt::AlignBottom) {
        y = height() - blockHeight;
    }
    if (scale != 1.0) {
        painter.scale(scale, scale);
    }
    painter.setFont(font);
    const qreal width = this->width() / scale;
    for (const QString &line : lines) {
        const qreal advance = metrics.horizontalAdvance(line);
        qreal x = 0.0;
        if (m_alignment & Qt::AlignHCenter) {
            x = (width - advance) / 2.0;
        } else if (m_alignment & Qt::AlignRight) {
            x = width - advance;
        }
        const QPointF baseline(x, y / scale + metrics.ascent());
        if (m_shadow.color.isValid() && m_shadow.color.alpha() > 0) {
            if (m_shadow.blurRadius > 0.0) {
                QColor tap = m_shadow.color;
                tap.setAlphaF(m_shadow.color.alphaF() / 3.0);
                painter.setPen(tap);
                for (const QPointF &offset : kShadowTaps) {
                    painter.drawText(baseline + m_shadow.offset + offset * m_shadow.blurRadius,
                                     line);
                }
            } else {
                painter.setPen(m_shadow.color);
                painter.drawText(baseline + m_shadow.offset, line);
            }
        }
        painter.setPen(m_color);
        painter.drawText(baseline, line);
        y += lineHeight;
    }
}

}  // namespace toolkit
