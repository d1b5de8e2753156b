// The local achievements file: {"<identifier>": {"percent": n, "date": "<ISO time>"}, ...}.
#include "utilities/AchievementStore.h"

#include "utilities/JsonObjectFile.h"
#include "platform/Paths.h"

#include <QDateTime>
#include <QDir>
#include <QJsonObject>
#include <algorithm>

namespace {
const QString kPercent = QStringLiteral("percent");
const QString kDate = QStringLiteral("date");

QJsonObject loadFile(const QString& path) { return LoadJsonStore(path, QStringLiteral("achievements")); }
}  // namespace

QString AchievementStore::defaultPath()
{
    return QDir(DataFolder()).filePath(QStringLiteral("Achievements.json"));
}

AchievementStore::AchievementStore(const QString& path) : m_path(path) {}

GamePlayer AchievementStore::localPlayer() const { return GamePlayer{QStringLiteral("local"), false}; }

QMap<QString, int> AchievementStore::progress() const
{
    QMap<QString, int> result;
    const QJsonObject all = loadFile(m_path);
    for (auto it = all.begin(); it != all.end(); ++it)
        result.insert(it.key(), std::clamp(it->toObject().value(kPercent).toInt(), 0, 100));
    return result;
}

QStringList AchievementStore::completedIdentifiers() const
{
    QStringList done;
    const QMap<QString, int> all = progress();
    for (auto it = all.begin(); it != all.end(); ++it)
        if (it.value() >= 100) done << it.key();
    return done;
}

bool AchievementStore::report(const QList<AchievementReport>& reports, QString* error)
{
    ++m_requests;
    QJsonObject all = loadFile(m_path);
    const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    bool changed = false;
    for (const AchievementReport& r : reports) {
        const int percent = std::clamp(r.percent, 0, 100);
        const QJsonObject old = all.value(r.identifier).toObject();
        if (old.contains(kPercent) && old.value(kPercent).toInt() >= percent) continue;  // never goes down
        all.insert(r.identifier, QJsonObject{{kPercent, percent}, {kDate, now}});
        changed = true;
    }
    // Most reports repeat what the file holds: it is written only when an entry changed (a file
    // replaced at every report leaves the file system a freed entry each time, which every file
    // made after it in the folder tree has to pass over).
    if (!changed) return true;
    return WriteJsonObjectFile(m_path, all, error);
}

bool AchievementStore::reset(QString* error)
{
    ++m_requests;
    return WriteJsonObjectFile(m_path, QJsonObject(), error);
}
