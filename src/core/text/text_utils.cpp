/*
 * Trims, measures and cuts strings, and turns HTTP bodies into text. Lengths come in code points
 * or grapheme clusters, while positions inside QString stay UTF-16 code units, so the cutting
 * functions first work out a unit offset. For a body, the content type is parsed, a charset is
 * chosen and the bytes are decoded strictly: an empty optional means they are not valid in that
 * charset or the charset is not supported.
 */
#include "core/text/text_utils.h"

#include <QList>
#include <QStringConverter>
#include <QStringDecoder>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace text {

namespace {

bool isTrimmed(QChar c)
{
    // U+FEFF, the byte order mark, is not a space to QChar and has to be named.
    return c.isSpace() || c.unicode() == 0xFEFF;
}

struct MediaType
{
    QByteArray essence;  // type/subtype in lower case
    std::optional<QByteArray> charset;
};

// `Text/HTML; Charset="UTF-8"` gives the essence "text/html" and the charset "utf-8". The first
// charset parameter wins.
MediaType parseContentType(const QByteArray &header)
{
    MediaType result;
    const QList<QByteArray> parts = header.split(';');
    result.essence = parts.value(0).trimmed().toLower();
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray parameter = parts.at(i).trimmed();
        const qsizetype equals = parameter.indexOf('=');
        if (equals < 0 || parameter.left(equals).trimmed().toLower() != "charset")
            continue;
        QByteArray value = parameter.mid(equals + 1).trimmed();
        // The size check keeps a lone quote, which both starts and ends the value, from being cut
        // as a pair.
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        result.charset = value.toLower();
        break;
    }
    return result;
}

std::optional<QString> decodeCharset(const QByteArray &bytes, const QByteArray &charset)
{
    if (charset == "us-ascii" || charset == "ascii") {
        const bool ascii = std::all_of(bytes.begin(), bytes.end(),
                                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        // Strict on purpose of the charset: one byte of 0x80 or above rejects the body. Below
        // that, Latin-1 and ASCII agree.
        if (!ascii)
            return std::nullopt;
        return QString::fromLatin1(bytes);
    }
    const auto encoding = QStringConverter::encodingForName(charset.constData());
    // System stands for the machine's own locale, so the same body could decode differently
    // elsewhere.
    if (!encoding || *encoding == QStringConverter::System)
        return std::nullopt;
    // A body that ends inside a character is invalid, not a character held back for more
    // bytes that never come: the decoder is stateless, and the bytes of a UTF-16 or UTF-32
    // body must fill whole code units (the decoder drops the rest without an error).
    const qsizetype unit = [&] {
        switch (*encoding) {
        case QStringConverter::Utf16:
        case QStringConverter::Utf16LE:
        case QStringConverter::Utf16BE:
            return 2;
        case QStringConverter::Utf32:
        case QStringConverter::Utf32LE:
        case QStringConverter::Utf32BE:
            return 4;
        default:
            return 1;
        }
    }();
    // Five bytes of UTF-16 leave a remainder of 1 and are refused.
    if (bytes.size() % unit != 0)
        return std::nullopt;
    QStringDecoder decoder(*encoding, QStringConverter::Flag::Stateless);
    QString text = decoder(bytes);
    // The UTF-16 decoder passes a surrogate without its partner through.
    if (decoder.hasError() || !QStringView(text).isValidUtf16())
        return std::nullopt;
    return text;
}

}  // namespace

QString trim(const QString &value)
{
    qsizetype begin = 0;
    qsizetype end = value.size();
    while (begin < end && isTrimmed(value.at(begin)))
        ++begin;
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
        // A surrogate pair counts once, a lone surrogate also once: "a" followed by U+1F600 has
        // size 3 and length 2.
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
    // Stops at the end of the text when `count` is larger, and takes nothing for zero or less. A
    // pair is never split.
    for (qsizetype taken = 0; taken < count && units < size; ++taken) {
        if (value.at(units).isHighSurrogate() && units + 1 < size
            && value.at(units + 1).isLowSurrogate())
            ++units;
        ++units;
    }
    return value.left(units);
}

namespace {

// The end of the first `count` grapheme clusters, in code units; `count` < 0: all of them.
qsizetype graphemeEnd(QStringView value, qsizetype count, qsizetype *counted)
{
    *counted = 0;
    if (value.isEmpty())
        return 0;
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, value.data(), value.size());
    qsizetype end = 0;
    while (count < 0 || *counted < count) {
        const qsizetype next = clusters.toNextBoundary();
        // No further boundary: this ends the count for a negative `count` and for one beyond the
        // text. "e" followed by U+0301 is one cluster that ends at unit 2.
        if (next < 0)
            break;
        end = next;
        ++*counted;
    }
    return end;
}

}  // namespace

qsizetype graphemeLength(QStringView value)
{
    qsizetype counted = 0;
    graphemeEnd(value, -1, &counted);
    return counted;
}

QString leftGraphemes(QStringView value, qsizetype count)
{
    qsizetype counted = 0;
    // Clamped because graphemeEnd reads a negative count as the whole text, where an empty result
    // is wanted.
    return value.left(graphemeEnd(value, qMax<qsizetype>(count, 0), &counted)).toString();
}

std::optional<QString> decodeHttpBody(const QByteArray &body, const QByteArray &contentType)
{
    const MediaType type = parseContentType(contentType);
    // Used only when the header names no charset. A named but unknown one fails and does not fall
    // back.
    const QByteArray fallback = type.essence == "application/json" ? "utf-8" : "iso-8859-1";
    return decodeCharset(body, type.charset.value_or(fallback));
}

}  // namespace text
