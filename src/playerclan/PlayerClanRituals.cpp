// Rituals: whether the ritual of a myth may be performed, beginning one (the clan goes to the
// other world and the myth's scene is played), what the myth's scene reports back (begun,
// succeeded, reset), and when a ritual of each myth last began and last ended.
#include "playerclan/PlayerClan.h"

#include "game/ConcernTypes.h"
#include "game/Game.h"
#include "game/GameCalendar.h"
#include "script/LoreRecords.h"
#include "script/Chapter.h"
#include "utilities/AchievementsVh.h"
#include "utilities/Log.h"

namespace {

// What a myth's scene reports.
constexpr int kRitualReset = -1;
constexpr int kRitualBegun = 0;
constexpr int kRitualSucceeded = 1;
// The gods' own war, closed while the gods are raiding.
constexpr int kGodsWarMyth = 220;
// The ritual's scene runs before anything else queued.
constexpr int kRitualSceneDelay = -99;

// The turn kept for the myth, or the latest of every myth for myth 0; -1 when none.
int LatestTurn(const QHash<int, int>& turns, int myth)
{
    if (myth != 0) return turns.value(myth, -1);
    int latest = -1;
    for (int turn : turns) latest = qMax(latest, turn);
    return latest;
}

}  // namespace

bool PlayerClan::canPerformRitualForMyth(int myth) const
{
    if (myth == kGodsWarMyth && Game::integerVariable(QStringLiteral("godsRaidYear")) > 0) return false;
    return mythKnowledge(myth) > 1;
}

void PlayerClan::startRitualForMyth(int myth)
{
    Q_UNUSED(myth);  // the myth's own record is kept when its scene reports the ritual begun
    m_lastOtherworld = Game::sharedGame().time();
    clearPushConcern(concern_DivineDisfavor);
    clearOmenOrWarning(concern_VisitOtherworldOmen);
}

void PlayerClan::performedRitualForMyth(int myth, int result)
{
    Game& game = Game::sharedGame();
    const int now = game.time();
    switch (result) {
    case kRitualReset:
        m_ritualsCompleted.insert(myth, now - kTurnsPerYear * game.chapter().yearsBeforeRepeatingRitual());
        break;
    case kRitualBegun:
        m_ritualsAttempted.insert(myth, now);
        ++m_ritualsBegan;
        startRitualForMyth(myth);
        break;
    case kRitualSucceeded: {
        m_ritualsCompleted.insert(myth, now);
        ++m_ritualsSucceeded;
        becomeKnownFor(QStringLiteral("questing"));
        int quests = 0;
        for (const MythInfo& info : game.chapter().allMyths())
            if (!info.script.isEmpty()) ++quests;
        if (quests > 0)
            AchievementsVh::sharedManager().reportChapterAchievement(QStringLiteral("Quester"),
                                                                     int(m_ritualsCompleted.size()) * 100 / quests);
        break;
    }
    default: break;
    }
}

int PlayerClan::lastStartedRitualForMyth(int myth) const { return LatestTurn(m_ritualsAttempted, myth); }

int PlayerClan::lastCompletedRitualForMyth(int myth) const { return LatestTurn(m_ritualsCompleted, myth); }

bool PlayerClan::wasRitualPerformedThisYear() const
{
    const int started = lastStartedRitualForMyth(0);
    return started != -1 && started / kTurnsPerYear == Game::sharedGame().time() / kTurnsPerYear;
}

QString PlayerClan::beginRitualForMyth(int myth)
{
    Game& game = Game::sharedGame();
    const MythInfo* info = game.chapter().infoForMyth(myth);
    if (!info || info->script.isEmpty() || !canPerformRitualForMyth(myth)) return QString();
    if (!game.scriptExists(info->script)) {
        Log::error(QStringLiteral("ritual of myth %1: no scene %2").arg(myth).arg(info->script));
        return QString();
    }
    startRitualForMyth(myth);
    game.queueScript(info->script, kRitualSceneDelay);
    return info->script;
}

RitualStanding PlayerClan::ritualStanding(int now, int completed, int started, int repeatYears)
{
    // Years are whole: turns divided by the turns of a year, truncated.
    RitualStanding standing = ritual_NeverPerformed;
    if (completed >= 1) standing = (now - completed) / kTurnsPerYear <= repeatYears ? ritual_PerformedRecently : ritual_Performed;
    // A ritual begun after its last completion, not long ago, failed.
    if (started >= 1 && started > completed && (now - started) / kTurnsPerYear <= repeatYears) standing = ritual_Failed;
    return standing;
}

RitualStanding PlayerClan::ritualStandingForMyth(int myth) const
{
    const Game& game = Game::sharedGame();
    return ritualStanding(game.time(), lastCompletedRitualForMyth(myth), lastStartedRitualForMyth(myth),
                          game.chapter().yearsBeforeRepeatingRitual());
}
