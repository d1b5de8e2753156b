// Achievements: signs the player in to the achievements service once per run, reports progress
// in batches (reports within 0.01 s go as one request), reveals hidden achievements, remembers
// the earned ones and resets them all on request. Chapter achievements are named by
// "<name>.<chapter id>". Off under the test runner unless a test turns them on. Main thread only.
#pragma once

#include "utilities/AchievementStore.h"

#include <QTimer>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

// What the achievements need of the game being played; the game registers itself.
class AchievementsChapterSource {
public:
    virtual ~AchievementsChapterSource() = default;
    virtual QString chapterID() const = 0;
    // The chapter definition's list `achievements`: the names a chapter achievement may have.
    virtual QStringList chapterAchievements() const = 0;
    virtual int percentExploredForAchievement() const = 0;
};

class AchievementsVh {
public:
    static AchievementsVh& sharedManager();
    // The next sharedManager() is a new one, not signed in, over the data folder's store (tests:
    // each starts with the run's first sign-in still to come).
    static void resetSharedManager();

    // A manager over `store` (the file in the data folder when none is given).
    explicit AchievementsVh(std::unique_ptr<AchievementStore> store = nullptr);
    ~AchievementsVh();

    static void setEnabledUnderTests(bool enabled);
    // NO under the test runner (unless turned on for a test), YES otherwise.
    bool achievementsAreEnabled() const;

    void setChapterSource(const AchievementsChapterSource* source) { m_source = source; }
    const AchievementsChapterSource* chapterSource() const { return m_source; }
    AchievementStore& store() { return *m_store; }

    bool triedToAuthenticate() const { return m_triedToAuthenticate; }
    // 0 not yet decided, 1 signed in, -1 failed or signed out.
    int authenticationState() const { return m_authenticationState; }
    bool isAuthenticated() const { return m_authenticationState == 1; }
    const QStringList& achievementsEarned() const { return m_achievementsEarned; }
    // The batch waiting to be sent, if one is open.
    const std::optional<QMap<QString, int>>& toReport() const { return m_toReport; }

    // The first time in a run, when enabled: signs in and then calls `completion`; otherwise
    // calls it at once. `completion` may be empty.
    void authenticateWithCompletion(const std::function<void()>& completion);
    // Signed in: tells the usage facade and loads the earned achievements.
    void authenticatedPlayer(const GamePlayer& player);

    // "<name>.<chapter id>"; the name must be one of the chapter's achievements.
    QString identifierForChapterAchievement(const QString& name) const;

    // Queues a report (enabled and signed in only; otherwise dropped). A later report of the
    // same identifier in the same batch replaces the earlier one.
    void reportAchievement(const QString& identifier, int percent);
    void reportChapterAchievement(const QString& name, int percent);
    // Sends the open batch as one request and closes it.
    void deferredReportAchievements();
    // Whether a batch waits for its delay to be sent.
    bool batchSendIsPending() const;
    // Reports at 0 % so that a hidden achievement shows.
    void revealAchievement(const QString& identifier);
    void revealChapterAchievement(const QString& name);
    // Every achievement of the chapter at `percent` (debug console).
    void setAllAchievementsToPercent(int percent);
    // "Explored" with the game's explored percentage, when above 0 and the chapter has it.
    void updateExploredForChapter();
    // Resets every achievement with the service and the cloud counter "achievementVictories"
    // of the current chapter.
    void resetAllAchievements();

private:
    std::unique_ptr<AchievementStore> m_store;
    const AchievementsChapterSource* m_source = nullptr;
    bool m_triedToAuthenticate = false;
    int m_authenticationState = 0;
    QStringList m_achievementsEarned;
    std::optional<QMap<QString, int>> m_toReport;
    // Sends the open batch after the delay; one per manager, stopped when the batch goes by hand,
    // so a manager that goes away takes its pending send with it.
    std::unique_ptr<QTimer> m_batchTimer;
};
