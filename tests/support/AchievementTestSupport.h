// The achievements store of the data folder, signed in and emptied for as long as a test holds
// it, and what it recorded.
#pragma once

#include "utilities/AchievementStore.h"
#include "utilities/AchievementsVh.h"

#include <QMap>
#include <QString>
#include <gtest/gtest.h>

class RecordedAchievements {
public:
    RecordedAchievements()
    {
        AchievementsVh::setEnabledUnderTests(true);
        manager().authenticateWithCompletion({});
        manager().deferredReportAchievements();  // a batch left open before goes first
        QString error;
        EXPECT_TRUE(manager().store().reset(&error)) << error.toStdString();
    }
    ~RecordedAchievements()
    {
        manager().deferredReportAchievements();
        AchievementsVh::setEnabledUnderTests(false);
    }
    RecordedAchievements(const RecordedAchievements&) = delete;
    RecordedAchievements& operator=(const RecordedAchievements&) = delete;

    static AchievementsVh& manager() { return AchievementsVh::sharedManager(); }
    // What the store holds once the open batch has been sent.
    QMap<QString, int> recorded() const
    {
        manager().deferredReportAchievements();
        return manager().store().progress();
    }
};
