#pragma once

// Preferences in an INI file of QSettings (by default the user's configuration directory).
// Every key is one flat entry of the file, whatever characters it holds.

#include "platform/preferences.h"

#include <QSettings>

namespace platform {

class SettingsPreferences final : public Preferences
{
public:
    // The user's file for `organization` and `application`.
    SettingsPreferences(const QString &organization, const QString &application);
    // A given file.
    explicit SettingsPreferences(const QString &filePath);

    std::optional<double> number(const QString &key) const override;
    std::optional<QString> text(const QString &key) const override;
    // Failed while the file could not be read or parsed (or a write failed before): QSettings
    // keeps its first error.
    TextRead readText(const QString &key) const override;
    bool setNumber(const QString &key, double value) override;
    bool setText(const QString &key, const QString &value) override;
    bool remove(const QString &key) override;

    QString fileName() const { return m_settings.fileName(); }

private:
    bool commit();

    mutable QSettings m_settings;
};

}  // namespace platform
