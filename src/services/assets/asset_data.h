#pragma once

// Reading the built-in data files ("assets/data/*.json").

#include "features/game/data/json_read.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <exception>

// A built-in data file that is missing, is not JSON or does not have the expected form.
class AssetDataException : public std::exception
{
public:
    explicit AssetDataException(const QString &message)
        : m_message(message), m_utf8(message.toUtf8())
    {
    }

    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// The JSON value of a built-in data file named by its asset path. Throws AssetDataException
// when the file cannot be read or is not JSON.
Json readBuiltInJson(const QString &assetPath);

// An object whose every value is a text, as a table. Throws AssetDataException
// "<what> must be an object" or "<what> must contain only strings".
QHash<QString, QString> readTextTable(const Json &value, const QString &what);
