#pragma once

// Reading JSON in tests.

#include "features/game/data/json_read.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <optional>

// The record read from a JSON text: nothing when the text is not JSON or the record's
// factory reports a read failure.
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

// The decoded JSON of a text that a test writes; the test stops when it is not JSON.
inline Json jsonOf(const QByteArray &text)
{
    auto value = parseJson(text.toStdString());
    if (!value)
        qFatal("test JSON does not parse: %s", text.constData());
    return std::move(*value);
}

// The decoded JSON of a sample under tests/data/; a JSON null when it cannot be read.
inline Json testDataJson(const QString &name)
{
    QFile file(QStringLiteral(VERADUNE_TEST_DATA_DIR "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return Json();
    return parseJson(file.readAll().toStdString()).value_or(Json());
}
