#pragma once

// Reads a record from a JSON text in a test: nothing when the text is not JSON or the
// record's factory reports a read failure.

#include "features/game/data/json_read.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <optional>

template <typename R>
std::optional<R> readRecord(const QByteArray &text)
{
    const auto parsed = parseJson(text.toStdString());
    if (!parsed)
        return std::nullopt;
    try {
        return R::fromJson(*parsed);
    } catch (const ReadFailure &) {
        return std::nullopt;
    }
}

// The decoded JSON of a sample under tests/data/; a JSON null when it cannot be read.
inline Json testDataJson(const QString &name)
{
    QFile file(QStringLiteral(VERADUNE_TEST_DATA_DIR "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return Json();
    return parseJson(file.readAll().toStdString()).value_or(Json());
}
