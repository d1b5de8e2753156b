// The turn: preparing it (complaints, raids, triggered scenes, due code, the random-scene
// request), moving time on by one turn with every clan's turn, and the year's end.
#include "game/Game.h"

#include "combat/Combat.h"

#include "playerclan/PlayerClan.h"
#include "playerclan/PlayerClanTracker.h"

#include "script/RunningScene.h"

#include "utilities/CVCloud.h"
#include "game/GameCalendar.h"
#include "model/Clan.h"
#include "utilities/Log.h"
#include "platform/NotificationCenter.h"
#include "script/OSL.h"
#include "script/SceneTriggers.h"
#include "script/ScriptManager.h"

// Runs a turn in two steps. First the preparation: complaints, raids, triggered scenes, then a
// random scene if one is needed and no scene or raid is already runnable. It works once per value
// of the clock, so a repeated call does nothing more. Then time moves on by one, with the year's
// end handled before the clock changes.
void Game::aboutToAdvanceTurn()
{
    Log::message(QStringLiteral("\naboutToAdvanceTurn (from %1.%2)").arg(year()).arg(shortSeasonName()));
    Log::flush();
    if (m_timeOfLastCheck == m_time) {
        Log::message(QStringLiteral("aboutToAdvanceTurn called again for same turn"));
        return;
    }
    m_timeOfLastCheck = m_time;
    if (PlayerClan* player = PlayerClan::playerClan()) player->checkForComplaints();
    checkForRaids();
    if (year() > 1) checkForWhenTriggers();
    if (!randomSceneNeeded()) return;
    VH_ASSERT(season() != kSacredTime, QStringLiteral("random scene in Sacred Time?"));
    const QueueItemPtr runnable = m_queue->runnableItemAfterRunningAnyCodeWithOSL(*m_osl);
    if (runnable && m_queue->isSceneOrRaid(*runnable)) return;
    m_queue->queueScript(QString::fromLatin1(kRandomSceneName), 0);
}

void Game::advanceTurn()
{
    m_battle.reset();
    // Still the old turn: the year closes while its own number and season hold.
    if (season() == kSacredTime) {
        AdvanceSceneYear(*m_scripts);
        advanceYear();
    }
    m_queue->advanceTurn();
    m_time += 1;
    // From here on the season and turn are the new ones. An odd turn runs its season's opening
    // script, the name losing its leading k.
    if (year() >= 1 && turnInYear() % 2 == 1)
        runScript(QStringLiteral("fragment_") + SeasonDescription(season()).mid(1));
    for (Clan* clan : Clan::allClans()) clan->advanceTurn();
    if (season() == kSacredTime && year() > 0) m_currentRumor = randomRumor();
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kUpdateUINotification), this);
    if (m_pcTracker) m_pcTracker->trackStatistics(*this);
}

void Game::advanceYear()
{
    outputOmenToSaga();
    CVCloud& cloud = CVCloud::sharedCloudManager();
    // The stored year only rises: with 12 stored, year 9 leaves it alone.
    if (cloud.integerForChapterKey(kCloudKeyYear) < year()) cloud.setIntegerForChapterKey(year(), kCloudKeyYear);
}
