// The chapter's content folder, standing where the application bundle stood: its
// "Info.plist", its strings tables ("<table>.strings") and its resources by name and type.
#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>

class Bundle {
public:
    // The bundle the program plays. Its folder comes from setMainBundlePath (the --bundle
    // option), else the environment variable VARNHOL_BUNDLE, else the installed bundle beside
    // the program ("../share/varnhol/content" from the program's folder, when it holds an
    // Info.plist), else the build tree's content folder, else the source tree's.
    static Bundle& mainBundle();
    static void setMainBundlePath(const QString& path);
    static QString defaultBundlePath();

    explicit Bundle(const QString& rootPath);

    QString bundlePath() const { return m_root; }
    bool isValid() const;  // the folder exists

    const QVariantMap& infoDictionary() const;
    QVariant objectForInfoDictionaryKey(const QString& key) const;

    // The path of resource "<name>.<extension>" (in `subfolder` when given), or an empty
    // string when there is none. `name` may hold a relative folder ("Faces/Aldra"); names
    // that would leave the bundle (absolute, "..") find nothing.
    QString pathForResource(const QString& name, const QString& extension,
                            const QString& subfolder = {}) const;

    // The value of `key` in strings table `table` ("Localizable" when empty); `value` when the
    // key is missing and `value` is not empty, otherwise the key itself.
    QString localizedString(const QString& key, const QString& value = {},
                            const QString& table = {}) const;
    // A whole strings table, parsed; empty when missing. A table with a syntax error keeps the
    // entries before it, and the fault is reported with the file and the line.
    const QHash<QString, QString>& stringsTable(const QString& table) const;

    // Where the bundle reports a file it could read only in part or not at all ("Info.plist", a
    // strings table). The program's log installs itself here; without it, Qt's warning channel.
    static void setProblemReporter(std::function<void(const QString&)> report);

private:
    static void reportProblem(const QString& problem);

    QString m_root;
    mutable bool m_infoLoaded = false;
    mutable QVariantMap m_info;
    mutable QHash<QString, QHash<QString, QString>> m_tables;
};

// Parses the ".strings" format: "key" = "value"; pairs with C comments and backslash escapes.
// Returns false and the line in `error` on a syntax error.
bool ParseStringsTable(const QString& text, QHash<QString, QString>* out, QString* error = nullptr);
