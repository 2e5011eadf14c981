#include "toolkit/text.h"

#include "core/text/text_utils.h"

#include <QFontMetricsF>
#include <QLineEdit>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QValidator>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cmath>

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

namespace {

// Characters that never begin a line in Japanese text: closing brackets and quotes, the
// punctuation that follows a word, the prolonged sound mark, iteration marks and the small
// kana.
bool cannotStartLine(char32_t c)
{
    static const QString kNotAtStart = QStringLiteral(
        "、。，．・：；？！゛゜ヽヾゝゞ々〻ー‐〜～…‥％）」』】〕〉》｝］〙〗〟’”"
        "ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶ"
        "ㇰㇱㇲㇳㇴㇵㇶㇷㇸㇹㇺㇻㇼㇽㇾㇿ｡｣､･ｧｨｩｪｫｬｭｮｯｰ"
        ")]},.!?:;%");
    return c <= 0xFFFF && kNotAtStart.contains(QChar(char16_t(c)));
}

// Characters that never end a line: opening brackets and quotes.
bool cannotEndLine(char32_t c)
{
    static const QString kNotAtEnd = QStringLiteral("（「『【〔〈《｛［〘〖〝‘“｢([{");
    return c <= 0xFFFF && kNotAtEnd.contains(QChar(char16_t(c)));
}

bool isBreakSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == QChar(0x3000);
}

// The code point that starts at `index` and the one that ends before it.
char32_t codePointAt(const QString &text, qsizetype index)
{
    return QStringView(text).mid(index).toUcs4().value(0);
}

char32_t codePointBefore(const QString &text, qsizetype index)
{
    if (index >= 2 && text[index - 1].isLowSurrogate() && text[index - 2].isHighSurrogate())
        return QChar::surrogateToUcs4(text[index - 2], text[index - 1]);
    return index >= 1 ? text[index - 1].unicode() : 0;
}

// The lines of one paragraph (no line breaks in it) at `width`: each line ends at the last
// place where it may break and still fits, with the spaces it breaks at dropped. A line may
// break where the Unicode line-breaking rules allow it and the Japanese rules too (no line
// begins with a closing mark or a small kana, none ends with an opening bracket); a line with
// no such place that fits breaks between two characters, by the same rules where it can.
struct BrokenLine
{
    qsizetype start;
    QString text;
};

QList<BrokenLine> breakParagraph(const QString &paragraph, const QFont &font, qreal width)
{
    if (paragraph.isEmpty())
        return {{0, QString()}};
    // The x of every position along the unwrapped line: what a piece from a to b takes is
    // x(b) - x(a), with the shaping and kerning of the whole line.
    QTextLayout layout(paragraph, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    const QTextLine whole = layout.createLine();
    layout.endLayout();
    const qsizetype n = paragraph.size();
    QList<qreal> x(n + 1);
    for (qsizetype i = 0; i <= n; ++i)
        x[i] = whole.cursorToX(int(i));

    const auto kinsokuAllows = [&](qsizetype at) {
        return !cannotStartLine(codePointAt(paragraph, at))
               && !cannotEndLine(codePointBefore(paragraph, at));
    };
    QList<qsizetype> breaks;  // where a line may start, in order
    QList<qsizetype> graphemes;
    QTextBoundaryFinder lineFinder(QTextBoundaryFinder::Line, paragraph);
    for (qsizetype at = lineFinder.toNextBoundary(); at > 0 && at < n;
         at = lineFinder.toNextBoundary()) {
        if (kinsokuAllows(at))
            breaks.append(at);
    }
    QTextBoundaryFinder graphemeFinder(QTextBoundaryFinder::Grapheme, paragraph);
    for (qsizetype at = graphemeFinder.toNextBoundary(); at > 0 && at < n;
         at = graphemeFinder.toNextBoundary()) {
        graphemes.append(at);
    }

    // The end of the visible text of a line from `start` to `end` (its trailing spaces left
    // out), and whether it fits.
    const auto visibleEnd = [&](qsizetype start, qsizetype end) {
        while (end > start && isBreakSpace(paragraph[end - 1]))
            --end;
        return end;
    };
    const auto fits = [&](qsizetype start, qsizetype end) {
        return std::abs(x[visibleEnd(start, end)] - x[start]) <= width;
    };

    QList<BrokenLine> lines;
    qsizetype start = 0;
    while (start < n) {
        if (fits(start, n)) {
            lines.append({start, paragraph.mid(start, visibleEnd(start, n) - start)});
            break;
        }
        // The last allowed break that fits; else the last character boundary that fits and
        // keeps the Japanese rules; else the last that fits; else one character.
        qsizetype end = -1;
        for (const qsizetype at : std::as_const(breaks)) {
            if (at > start && fits(start, at))
                end = at;
        }
        if (end < 0) {
            qsizetype anyFit = -1;
            for (const qsizetype at : std::as_const(graphemes)) {
                if (at <= start || !fits(start, at))
                    continue;
                anyFit = at;
                if (kinsokuAllows(at))
                    end = at;
            }
            if (end < 0)
                end = anyFit;
        }
        if (end < 0) {
            const auto next = std::upper_bound(graphemes.cbegin(), graphemes.cend(), start);
            end = next != graphemes.cend() ? *next : n;
        }
        lines.append({start, paragraph.mid(start, visibleEnd(start, end) - start)});
        start = end;
        while (start < n && isBreakSpace(paragraph[start]))
            ++start;
    }
    return lines;
}

}  // namespace

QStringList wrapText(const QString &text, const QFont &font, qreal width, int maxLines,
                     bool ellipsis)
{
    QStringList lines;
    QList<qsizetype> lineStarts;  // where each line starts in `text`
    qsizetype paragraphStart = 0;
    const QStringList paragraphs = text.split(u'\n');
    for (const QString &paragraph : paragraphs) {
        for (const BrokenLine &line : breakParagraph(paragraph, font, qMax<qreal>(0.0, width))) {
            lines.append(line.text);
            lineStarts.append(paragraphStart + line.start);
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

QStringList wrapTextBalanced(const QString &text, const QFont &font, qreal width)
{
    const QStringList natural = wrapText(text, font, width);
    if (natural.size() < 2 || natural.size() > kBalancedMaxLines || text.contains(u'\n'))
        return natural;
    // The narrowest width (to a pixel) that keeps the number of lines: the lines then share
    // the text about equally.
    qreal low = 0.0;
    qreal high = width;
    while (high - low > 1.0) {
        const qreal middle = (low + high) / 2;
        if (wrapText(text, font, middle).size() == natural.size())
            high = middle;
        else
            low = middle;
    }
    return wrapText(text, font, high);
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
