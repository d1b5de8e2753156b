// The tutorial in UI tests: the fixture deck put in place of the engine that the test runner
// otherwise keeps away, with the tips enabled and every tutorial and trainer record of the
// cloud store and the settings cleared before and after.
#pragma once

#include "platform/UserDefaults.h"
#include "ui/toolkit/UIView+Corvel.h"
#include "ui/tutorial/Tutorial.h"
#include "utilities/CVCloud.h"

#include "WaitUntil.h"

#include <QAbstractAnimation>
#include <QCoreApplication>
#include <QTest>
#include <functional>

inline QString TutorialFixture(const char* name)
{
    return QStringLiteral(VARNHOL_FIXTURES_DIR "/tutorial/%1").arg(QString::fromLatin1(name));
}
inline QString FixtureTipsURL() { return TutorialFixture("TutorialTips-Fixture.lua"); }
inline QString FixtureTopicsURL() { return TutorialFixture("TrainerTopics-Fixture.lua"); }

inline void ClearTutorialRecords()
{
    Tutorial::setSharedTutorial(nullptr);
    CVCloud::sharedCloudManager().removeChapter(QStringLiteral("Tutorial"));
    CVCloud::sharedCloudManager().removeChapter(QStringLiteral("Trainer"));
    for (const char* key : {kEnableTutorialSetting, kTrainerIndexSetting, kTrainerCompletedSetting})
        UserDefaults::standardUserDefaults().removeObjectForKey(QString::fromLatin1(key));
}

// The fixture deck as the shared engine for the life of the object.
class FixtureTutorial {
public:
    explicit FixtureTutorial(bool enabled = true)
    {
        ClearTutorialRecords();
        UserDefaults::standardUserDefaults().setBool(enabled, QString::fromLatin1(kEnableTutorialSetting));
        Tutorial::setSharedTutorial(Tutorial::create(FixtureTipsURL(), false));
    }
    ~FixtureTutorial() { ClearTutorialRecords(); }
    Tutorial* operator->() const { return Tutorial::sharedTutorial(); }
    Tutorial* get() const { return Tutorial::sharedTutorial(); }
};

// Ends a running animation of the view at once.
inline void FinishAnimation(QWidget* view, const QString& key)
{
    if (!view) return;
    if (QAbstractAnimation* a = UIViewCorvel::runningAnimation(view, key)) a->setCurrentTime(a->totalDuration());
}

// The cloud's flag and counter of the tutorial.
inline bool TutorialFlag(const QString& id, const QString& chapter = QStringLiteral("Tutorial"))
{
    return CVCloud::sharedCloudManager().boolForTutorial(chapter, id);
}
inline int TutorialCount(const QString& key, const QString& chapter = QStringLiteral("Tutorial"))
{
    return CVCloud::sharedCloudManager().integerForTutorial(chapter, key);
}
