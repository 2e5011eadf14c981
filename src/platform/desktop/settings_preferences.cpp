#include "platform/desktop/settings_preferences.h"

namespace platform {

namespace {

// QSettings reads "/" in a key as a group separator and drops empty groups, so "a//b" would
// overwrite "a/b" and "a/" would overwrite "a"; it documents "\" as a separator as well. Each
// key is kept as one flat entry: those two characters and the escape character itself are
// percent-encoded.
QString flatKey(const QString &key)
{
    QString flat;
    flat.reserve(key.size());
    for (const QChar c : key) {
        if (c == u'%')
            flat += u"%25";
        else if (c == u'/')
            flat += u"%2F";
        else if (c == u'\\')
            flat += u"%5C";
        else
            flat += c;
    }
    return flat;
}

}  // namespace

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
    const QVariant value = m_settings.value(flatKey(key));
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
    const QVariant value = m_settings.value(flatKey(key));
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
    m_settings.setValue(flatKey(key), value);
    return commit();
}

bool SettingsPreferences::setText(const QString &key, const QString &value)
{
    m_settings.setValue(flatKey(key), value);
    return commit();
}

bool SettingsPreferences::remove(const QString &key)
{
    m_settings.remove(flatKey(key));
    return commit();
}

bool SettingsPreferences::commit()
{
    m_settings.sync();
    return m_settings.status() == QSettings::NoError;
}

}  // namespace platform
