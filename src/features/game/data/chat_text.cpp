#include "features/game/data/chat_text.h"

#include <QTextBoundaryFinder>

namespace {

constexpr double kNarrow = 0.5;
constexpr double kWide = 1.0;

bool isNarrow(char32_t c)
{
    struct Range
    {
        char32_t first;
        char32_t last;
    };
    static constexpr Range kNarrowRanges[] = {
        {0x0000, 0x007E},    // ASCII with controls, space, tab and line breaks (not DEL)
        {0x0300, 0x036F},    // combining diacritical marks
        {0x1AB0, 0x1AFF},    // combining diacritical marks, extended
        {0x1DC0, 0x1DFF},    // combining diacritical marks, supplement
        {0x200D, 0x200D},    // zero-width joiner
        {0x20D0, 0x20FF},    // combining marks for symbols
        {0xFE00, 0xFE0F},    // variation selectors
        {0xFE20, 0xFE2F},    // combining half marks
        {0xFF61, 0xFFDC},    // half-width katakana, hangul and punctuation
        {0xFFE8, 0xFFEE},    // half-width symbols
        {0xE0100, 0xE01EF},  // variation selectors, supplement
    };
    for (const Range &range : kNarrowRanges) {
        if (c >= range.first && c <= range.last)
            return true;
    }
    return false;
}

}  // namespace

double chatCharacterWidth(QStringView cluster)
{
    if (cluster.isEmpty())
        return kWide;
    const qsizetype size = cluster.size();
    for (qsizetype i = 0; i < size; ++i) {
        // A lone surrogate stands for itself and is wide.
        char32_t c = cluster[i].unicode();
        if (cluster[i].isHighSurrogate() && i + 1 < size && cluster[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(cluster[i], cluster[i + 1]);
            ++i;
        }
        if (!isNarrow(c))
            return kWide;
    }
    return kNarrow;
}

double chatTextCharacterCount(QStringView text)
{
    if (text.isEmpty())
        return 0;
    double count = 0;
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype start = 0;
    for (qsizetype end = clusters.toNextBoundary(); end != -1; end = clusters.toNextBoundary()) {
        count += chatCharacterWidth(text.sliced(start, end - start));
        start = end;
    }
    return count;
}
