// User settings, kept in an INI file in the settings folder, with registered defaults that
// answer for keys the player never set.
#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <memory>

class UserDefaults {
public:
    static UserDefaults& standardUserDefaults();
    // Points the standard store at another file (tests), dropping registered defaults.
    static void resetStandardUserDefaults(const QString& iniPath = {});

    explicit UserDefaults(const QString& iniPath);

    void registerDefaults(const QVariantMap& defaults);

    QVariant objectForKey(const QString& key) const;
    bool boolForKey(const QString& key) const;
    int integerForKey(const QString& key) const;
    double doubleForKey(const QString& key) const;
    QString stringForKey(const QString& key) const;

    void setObject(const QVariant& value, const QString& key);
    void setBool(bool value, const QString& key) { setObject(value, key); }
    void setInteger(int value, const QString& key) { setObject(value, key); }
    void setDouble(double value, const QString& key) { setObject(value, key); }
    void removeObjectForKey(const QString& key);

    void synchronize();
    QString filePath() const;

private:
    std::unique_ptr<QSettings> m_settings;
    QVariantMap m_defaults;
};
