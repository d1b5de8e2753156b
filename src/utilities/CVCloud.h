// The cloud key-value store: a few booleans and integers about the player that outlive any one
// game (plays, wins and losses per chapter, the highest year, tutorial notes shown). `CVCloud`
// forms the chapter and tutorial keys ("%@:%@") over primitive operations that a store supplies.
#pragma once

#include <QString>
#include <QVariantMap>
#include <memory>

// Posted on the main queue when the store finds values changed by another program (a sibling
// chapter app) since it last looked. User info: "changedKeys", the keys whose values differ.
inline const QString kCloudDidChangeExternallyNotification =
    QStringLiteral("CVCloudDidChangeExternallyNotification");

// The chapter-specific keys in use.
inline const QString kCloudKeyPlays = QStringLiteral("plays");
inline const QString kCloudKeyVictories = QStringLiteral("victories");
inline const QString kCloudKeyLosses = QStringLiteral("losses");
inline const QString kCloudKeyAchievementVictories = QStringLiteral("achievementVictories");
inline const QString kCloudKeyYear = QStringLiteral("year");

class CVCloud {
public:
    virtual ~CVCloud() = default;

    // The one store of the program, made on first use: a `CVLocalCloud` on "Cloud.json" in
    // the data folder. Main thread only.
    static CVCloud& sharedCloudManager();

    // The chapter id that chapter-specific keys are formed with.
    QString currentChapter() const { return m_currentChapter; }
    void setCurrentChapter(const QString& chapter) { m_currentChapter = chapter; }

    // Primitive operations: every store supplies them. Integers pass as int32; a larger value
    // written by another program reads back cut to 32 bits.
    virtual bool boolForKey(const QString& key) const = 0;        // NO when absent
    virtual int integerForKey(const QString& key) const = 0;      // 0 when absent
    virtual void setBool(bool value, const QString& key) = 0;
    virtual void setInteger(int value, const QString& key) = 0;
    virtual void removeKey(const QString& key) = 0;
    virtual void removeAllKeys() = 0;
    // Removes every key that begins with `prefix` (a chapter id, "Tutorial", "Trainer").
    virtual void removeChapter(const QString& prefix) = 0;
    virtual QVariantMap dictionaryRepresentation() const = 0;
    // Writes out and fetches changes; nothing to do unless the store keeps them somewhere.
    virtual void synchronize() {}

    // "<currentChapter>:<key>". currentChapter must be set.
    QString chapterSpecificKey(const QString& key) const;
    // "<tutorial id>:<key>".
    static QString tutorial(const QString& tutorialID, const QString& key);

    bool boolForChapterKey(const QString& key) const { return boolForKey(chapterSpecificKey(key)); }
    int integerForChapterKey(const QString& key) const { return integerForKey(chapterSpecificKey(key)); }
    void setBoolForChapterKey(bool value, const QString& key) { setBool(value, chapterSpecificKey(key)); }
    void setIntegerForChapterKey(int value, const QString& key) { setInteger(value, chapterSpecificKey(key)); }
    void removeChapterKey(const QString& key) { removeKey(chapterSpecificKey(key)); }
    // Reads the chapter-specific integer and writes it back plus 1.
    void incrementIntegerForChapterKey(const QString& key);

    bool boolForTutorial(const QString& tutorialID, const QString& key) const { return boolForKey(tutorial(tutorialID, key)); }
    int integerForTutorial(const QString& tutorialID, const QString& key) const { return integerForKey(tutorial(tutorialID, key)); }
    void setBoolForTutorialKey(bool value, const QString& tutorialID, const QString& key) { setBool(value, tutorial(tutorialID, key)); }
    void setIntegerForTutorialKey(int value, const QString& tutorialID, const QString& key) { setInteger(value, tutorial(tutorialID, key)); }

    // Tests: drop the shared store so the next use reads its file afresh.
    static void resetSharedCloudManager();

private:
    QString m_currentChapter;
};
