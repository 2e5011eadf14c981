#pragma once

// Per-user settings that survive a restart: numbers and texts under string keys. Never a
// place for secrets.

#include <QString>

#include <optional>

namespace platform {

class Preferences
{
public:
    virtual ~Preferences() = default;

    // None when the key is absent or holds a value of another kind.
    virtual std::optional<double> number(const QString &key) const = 0;
    virtual std::optional<QString> text(const QString &key) const = 0;
    // False when the value could not be stored.
    virtual bool setNumber(const QString &key, double value) = 0;
    virtual bool setText(const QString &key, const QString &value) = 0;
    virtual bool remove(const QString &key) = 0;
};

}  // namespace platform
