#include "platform/desktop/settings_preferences.h"

namespace platform {

SettingsPreferences::SettingsPreferences(const QString &organization, const QString &application)
    : m_settings(QSettings::IniFormat, QSettings::UserScope, organization, application)
{
}

SettingsPreferences::SettingsPreferences(const QString &filePath)
    : m_settings(filePath, QSettings::IniFormat)
{
}

std::optional<double> SettingsPreferences::number(const QString &key) const
{
    const QVariant value = m_settings.value(key);
    if (!value.isValid()) {
        return std::nullopt;
    }
    // The INI file keeps numbers as text; a text that is no number is of another kind.
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok ? std::optional<double>(number) : std::nullopt;
}

std::optional<QString> SettingsPreferences::text(const QString &key) const
{
    const QVariant value = m_settings.value(key);
    if (!value.isValid() || !value.canConvert<QString>()) {
        return std::nullopt;
    }
    return value.toString();
}

Preferences::TextRead SettingsPreferences::readText(const QString &key) const
{
    const std::optional<QString> value = text(key);
    return {value, m_settings.status() != QSettings::NoError};
}

bool SettingsPreferences::setNumber(const QString &key, double value)
{
    m_settings.setValue(key, value);
    return commit();
}

bool SettingsPreferences::setText(const QString &key, const QString &value)
{
    m_settings.setValue(key, value);
    return commit();
}

bool SettingsPreferences::remove(const QString &key)
{
    m_settings.remove(key);
    return commit();
}

bool SettingsPreferences::commit()
{
    m_settings.sync();
    return m_settings.status() == QSettings::NoError;
}

}  // namespace platform
