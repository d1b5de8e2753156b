// Rituals: a myth's scene reports that its ritual began, succeeded or is to be repeatable at
// once; the clan keeps the turn of each, per myth, and answers when a ritual last began or ended.
#include "playerclan/PlayerClan.h"

#include "game/ConcernTypes.h"
#include "game/Game.h"
#include "game/LoreRecords.h"
#include "script/Chapter.h"
#include "utilities/AchievementsVh.h"

namespace {

constexpr int kTurnsPerYear = 11;
constexpr int kBegun = 0;
constexpr int kSucceeded = 1;
constexpr int kReset = -1;

// The turn kept for the myth, or the latest over every myth for myth 0; -1 when none.
int LatestTurn(const QHash<int, int>& turns, int myth)
{
    if (myth != 0) return turns.value(myth, -1);
    int latest = -1;
    for (int turn : turns) latest = qMax(latest, turn);
    return latest;
}

}  // namespace

void PlayerClan::performedRitualForMyth(int myth, int result)
{
    Game& game = Game::sharedGame();
    const int now = game.time();
    switch (result) {
    case kReset:
        m_ritualsCompleted.insert(myth, now - kTurnsPerYear * game.chapter().yearsBeforeRepeatingRitual());
        break;
    case kBegun:
        m_ritualsAttempted.insert(myth, now);
        ++m_ritualsBegan;
        // The clan has been to the other world: the gods' disfavour for neglecting it ends, and
        // so does the omen that asked for it.
        m_lastOtherworld = now;
        clearPushConcern(concern_DivineDisfavor);
        clearOmenOrWarning(concern_VisitOtherworldOmen);
        break;
    case kSucceeded: {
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
