/*
 * Trims text, and counts or cuts it by code points instead of UTF-16 units, so that a surrogate
 * pair counts once and is not split.
 */
#include "features/game/data/text_utils.h"

namespace text {

namespace {

bool isTrimmed(QChar c)
{
    // QChar::isSpace() does not cover U+FEFF, the byte order mark, so it is tested separately.
    return c.isSpace() || c.unicode() == 0xFEFF;
}

}  // namespace

QString trim(const QString &value)
{
    qsizetype begin = 0;
    qsizetype end = value.size();
    while (begin < end && isTrimmed(value.at(begin)))
        ++begin;
    // The bound `end > begin` stops the scan on blank text, which then gives an empty string.
    while (end > begin && isTrimmed(value.at(end - 1)))
        --end;
    if (begin == 0 && end == value.size())
        return value;
    return value.mid(begin, end - begin);
}

qsizetype codePointLength(const QString &value)
{
    qsizetype count = 0;
    const qsizetype size = value.size();
    for (qsizetype i = 0; i < size; ++i) {
        // Only a complete pair is skipped as one; a lone surrogate counts by itself. "a" followed
        // by a pair has size 3 and gives 2.
        if (value.at(i).isHighSurrogate() && i + 1 < size && value.at(i + 1).isLowSurrogate())
            ++i;
        ++count;
    }
    return count;
}

QString leftCodePoints(const QString &value, qsizetype count)
{
    qsizetype units = 0;
    const qsizetype size = value.size();
    // `taken` counts code points and `units` the QChars they cover. For "a", a pair and "b" with
    // count 2, units goes 1, then 3, and left(3) keeps the whole pair. A count of 0 or less gives
    // an empty string, and one beyond the end gives the whole text.
    for (qsizetype taken = 0; taken < count && units < size; ++taken) {
        if (value.at(units).isHighSurrogate() && units + 1 < size &&
            value.at(units + 1).isLowSurrogate())
            ++units;
        ++units;
    }
    return value.left(units);
}

}  // namespace text
