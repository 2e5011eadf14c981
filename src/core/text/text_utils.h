#pragma once

// Text helpers shared by the records and the session.

#include <QByteArray>
#include <QString>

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
