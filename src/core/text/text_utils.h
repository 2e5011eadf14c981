#pragma once

// Text helpers shared by the records and the session.

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>

namespace text {

// Removes white space at both ends: every Unicode space (U+3000 IDEOGRAPHIC SPACE included),
// the line and paragraph separators, and U+FEFF (ZERO WIDTH NO-BREAK SPACE).
QString trim(const QString &value);

// The number of Unicode code points; a character outside the BMP counts once, a lone
// surrogate counts once.
qsizetype codePointLength(const QString &value);

// The first `count` code points of `value` (never splits a surrogate pair).
QString leftCodePoints(const QString &value, qsizetype count);

// The number of extended grapheme clusters (user-perceived characters): a base letter with its
// combining marks, a surrogate pair, a flag or an emoji sequence joined by U+200D count once.
qsizetype graphemeLength(QStringView value);

// The first `count` grapheme clusters of `value` (never splits one).
QString leftGraphemes(QStringView value, qsizetype count);

// Orders two texts by their UTF-16 code units, as the server and the sort helpers do.
inline int compareCodeUnits(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseSensitive);
}

// The text of an HTTP body by the charset of its Content-Type; without one, UTF-8 for
// "application/json" and ISO-8859-1 for any other type. Nothing for a charset that is unknown
// (the machine's own encoding is none that a server can name) or bytes not valid in it.
std::optional<QString> decodeHttpBody(const QByteArray &body, const QByteArray &contentType);

}  // namespace text
