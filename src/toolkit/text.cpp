#include "toolkit/text.h"

#include "core/text/text_utils.h"

#include <QFontMetricsF>
#include <QLineEdit>
#include <QTextLayout>
#include <QValidator>
#include <QVariant>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace toolkit {

namespace {

constexpr char kTextScaleProperty[] = "veraduneTextScale";

// Keeps the caret where it was in the text when characters are dropped before it.
class TextFilterValidator final : public QValidator
{
public:
    TextFilterValidator(TextFilter filter, QString initial, QObject *parent)
        : QValidator(parent), m_filter(std::move(filter)), m_last(std::move(initial))
    {
    }

    State validate(QString &input, int &pos) const override
    {
        const FilteredEdit result = applyTextFilter(m_filter, m_last, input, pos);
        input = result.text;
        pos = result.cursor;
        m_last = result.text;
        return Acceptable;
    }

private:
    TextFilter m_filter;
    mutable QString m_last;
};

}  // namespace

double textScale(const QWidget *widget)
{
    double factor = 1.0;
    for (const QWidget *w = widget; w != nullptr; w = w->parentWidget()) {
        const QVariant value = w->property(kTextScaleProperty);
        if (value.isValid()) {
            factor *= value.toDouble();
        }
    }
    return factor;
}

void setTextScale(QWidget *widget, double factor)
{
    widget->setProperty(kTextScaleProperty, factor);
}

QFont scaledFont(const QWidget *widget, QFont font, qreal pixelSize)
{
    // Sizes are kept as reals, so that a factor such as 0.88 is not rounded away.
    const qreal dpi = widget != nullptr ? widget->logicalDpiY() : 96.0;
    font.setPointSizeF(pixelSize * textScale(widget) * 72.0 / dpi);
    return font;
}

QStringList wrapText(const QString &text, const QFont &font, qreal width, int maxLines,
                     bool ellipsis)
{
    QStringList lines;
    QList<qsizetype> lineStarts;  // where each line starts in `text`
    qsizetype paragraphStart = 0;
    const QStringList paragraphs = text.split(u'\n');
    for (const QString &paragraph : paragraphs) {
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        bool any = false;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(qMax<qreal>(0.0, width));
            lines.append(paragraph.mid(line.textStart(), line.textLength()));
            lineStarts.append(paragraphStart + line.textStart());
            any = true;
        }
        layout.endLayout();
        if (!any) {
            lines.append(QString());
            lineStarts.append(paragraphStart);
        }
        paragraphStart += paragraph.size() + 1;
    }
    if (maxLines > 0 && lines.size() > maxLines) {
        lines.resize(maxLines);
        if (ellipsis) {
            // The last line shows as much of the rest as fits, then "…".
            const QString rest = text.mid(lineStarts[maxLines - 1]);
            const QString restOfParagraph = rest.left(rest.indexOf(u'\n'));
            const QFontMetricsF metrics(font);
            QString last = metrics.elidedText(restOfParagraph + u"\u2026"_s, Qt::ElideRight, width);
            if (!last.endsWith(u'\u2026')) {
                last = metrics.elidedText(restOfParagraph, Qt::ElideRight,
                                          width - metrics.horizontalAdvance(u"\u2026"_s));
                last = last.endsWith(u'\u2026') ? last : last + u"\u2026"_s;
            }
            lines.last() = last;
        }
    }
    return lines;
}

QString elideLine(const QString &text, const QFont &font, qreal width)
{
    return QFontMetricsF(font).elidedText(text, Qt::ElideRight, width);
}

qreal fitScale(const QString &text, const QFont &font, qreal width)
{
    const qreal natural = QFontMetricsF(font).horizontalAdvance(text);
    if (natural <= width || natural <= 0.0) {
        return 1.0;
    }
    return qMax<qreal>(0.0, width) / natural;
}

FilteredEdit applyTextFilter(const TextFilter &filter, const QString &oldText,
                             const QString &newText, int cursor)
{
    QString kept;
    kept.reserve(newText.size());
    int keptCursor = 0;
    for (qsizetype i = 0; i < newText.size();) {
        const qsizetype width = (newText[i].isHighSurrogate() && i + 1 < newText.size()
                                 && newText[i + 1].isLowSurrogate())
                                    ? 2
                                    : 1;
        const char32_t codePoint =
            width == 2 ? QChar::surrogateToUcs4(newText[i], newText[i + 1]) : newText[i].unicode();
        if (!filter.allow || filter.allow(codePoint)) {
            kept.append(QStringView(newText).mid(i, width));
            if (i < cursor) {
                keptCursor += int(width);
            }
        }
        i += width;
    }
    if (filter.maxCodePoints > 0 && text::codePointLength(kept) > filter.maxCodePoints) {
        if (text::codePointLength(oldText) == filter.maxCodePoints) {
            const int grown = int(kept.size() - oldText.size());
            return {oldText, int(std::clamp<qsizetype>(keptCursor - grown, 0, oldText.size()))};
        }
        kept = text::leftCodePoints(kept, filter.maxCodePoints);
        keptCursor = qMin(keptCursor, int(kept.size()));
    }
    return {kept, keptCursor};
}

void installTextFilter(QLineEdit *field, TextFilter filter)
{
    field->setValidator(new TextFilterValidator(std::move(filter), field->text(), field));
}

}  // namespace toolkit
