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

    // What readText found.
    struct TextRead
    {
        std::optional<QString> text;  // as text() gives it
        bool failed = false;          // the store could not be read: `text` tells nothing
    };
    // As text(), but it tells a store that could not be read from a key that holds no text,
    // for callers that must not overwrite what they could not see. A store that cannot fail
    // to read keeps this default.
    virtual TextRead readText(const QString &key) const { return {text(key), false}; }
    // False when the value could not be stored.
    virtual bool setNumber(const QString &key, double value) = 0;
    virtual bool setText(const QString &key, const QString &value) = 0;
    virtual bool remove(const QString &key) = 0;
};

}  // namespace platform
