/*
 * Answers typed reads of settings from two layers: a value stored in the INI file wins, and a
 * registered default stands in when the file has none. The typed getters all go through
 * objectForKey, so that choice is made in one place, and they convert because an INI value can
 * come back as text. Registered defaults live in memory and are not written to the file, so they
 * must be registered again after the standard store is replaced.
 */
#include "platform/UserDefaults.h"

#include "platform/Paths.h"

#include <QDir>

namespace {
std::unique_ptr<UserDefaults>& standardSlot()
{
    static std::unique_ptr<UserDefaults> slot;
    return slot;
}

QString defaultIniPath() { return QDir(ConfigFolder()).filePath(QStringLiteral("settings.ini")); }
}  // namespace

UserDefaults& UserDefaults::standardUserDefaults()
{
    auto& slot = standardSlot();
    if (!slot) slot = std::make_unique<UserDefaults>(defaultIniPath());
    return *slot;
}

void UserDefaults::resetStandardUserDefaults(const QString& iniPath)
{
    // The old store is destroyed here, so a reference kept from standardUserDefaults() must not be
    // used afterwards.
    standardSlot() = std::make_unique<UserDefaults>(iniPath.isEmpty() ? defaultIniPath() : iniPath);
}

UserDefaults::UserDefaults(const QString& iniPath)
    : m_settings(std::make_unique<QSettings>(iniPath, QSettings::IniFormat)) {}

void UserDefaults::registerDefaults(const QVariantMap& defaults)
{
    // Merges into the defaults already there; a key registered twice keeps the later value.
    m_defaults.insert(defaults);
}

QVariant UserDefaults::objectForKey(const QString& key) const
{
    const QVariant v = m_settings->value(key);
    return v.isValid() ? v : m_defaults.value(key);
}

bool UserDefaults::boolForKey(const QString& key) const
{
    const QVariant v = objectForKey(key);
    // INI files give strings back: "true"/"false" and numbers both read as booleans.
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toLower();
        if (s == QLatin1String("true") || s == QLatin1String("yes")) return true;
        bool ok = false;
        const double d = s.toDouble(&ok);
        // "2" and "0.5" read as true, "0" and text that is no number, such as "on", as false.
        return ok && d != 0.0;
    }
    return v.toBool();
}

// The fraction is cut off: a stored 3.7 reads as 3.
int UserDefaults::integerForKey(const QString& key) const { return int(doubleForKey(key)); }

double UserDefaults::doubleForKey(const QString& key) const
{
    const QVariant v = objectForKey(key);
    if (v.typeId() == QMetaType::Bool) return v.toBool() ? 1.0 : 0.0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : 0.0;
}

QString UserDefaults::stringForKey(const QString& key) const
{
    const QVariant v = objectForKey(key);
    return v.isValid() ? v.toString() : QString();
}

void UserDefaults::setObject(const QVariant& value, const QString& key)
{
    // An invalid value clears the key, so its registered default answers again.
    if (!value.isValid()) {
        removeObjectForKey(key);
        return;
    }
    m_settings->setValue(key, value);
}

void UserDefaults::removeObjectForKey(const QString& key) { m_settings->remove(key); }

void UserDefaults::synchronize() { m_settings->sync(); }

QString UserDefaults::filePath() const { return m_settings->fileName(); }
