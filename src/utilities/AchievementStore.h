// The achievements service on this machine: the local player's progress per achievement
// identifier, kept in "Achievements.json" in the data folder. Like an online service it keeps
// the highest percentage reported for each achievement (0 to 100) and resets all at once. The
// achievements view lists what it holds. Main thread only.
#pragma once

#include "utilities/MetricsVh.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

struct AchievementReport {
    QString identifier;
    int percent = 0;
};

class AchievementStore {
public:
    // "Achievements.json" in the data folder.
    static QString defaultPath();

    explicit AchievementStore(const QString& path);

    QString filePath() const { return m_path; }
    // The one player of this machine; always signed in.
    GamePlayer localPlayer() const;

    // Every achievement reported so far with its percentage.
    QMap<QString, int> progress() const;
    // The identifiers at 100 %.
    QStringList completedIdentifiers() const;

    // One request with every report of a batch. False, with the reason, when the file cannot be
    // written (nothing is changed then).
    bool report(const QList<AchievementReport>& reports, QString* error);
    bool reset(QString* error);

    // Requests handled since this store was made.
    int requestCount() const { return m_requests; }

private:
    QString m_path;
    int m_requests = 0;
};
