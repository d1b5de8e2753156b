// The emissary's and the exploring party's decisions.
#include "playerclan/MissionDecisions.h"

#include "game/Game.h"
#include "game/Mission.h"
#include "map/HexGrid.h"
#include "map/MapHex.h"
#include "map/WorldMap.h"
#include "model/Person.h"
#include "platform/Assert.h"
#include "playerclan/PlayerClan.h"
#include "script/MissionTypes.h"
#include "script/QueueKinds.h"
#include "script/ScriptTypes.h"
#include "utilities/Log.h"

#include <algorithm>

namespace missiondecisions {

// The concerns a foray answers: the omen that spirits should be sought, and the warning that
// the land around is unknown.
constexpr int kSpiritSearchOmen = 354;
constexpr int kExploreOmen = 351;
// The myth that teaches capturing horses without the blessing.
constexpr int kHorseMyth = 221;
// The chooser's skills (1 Bargaining … 7 Magic; 150 the spirit hunt) and the preselection's
// extra skills (14 Exploring, 18 Herding).
constexpr int kCombat = 2;
constexpr int kFood = 4;
constexpr int kSpiritHunt = 150;
constexpr int kExploring = 14;
constexpr int kHerding = 18;

// Both tests are against the plain goals, so a goal already put through missionGoalFor into its
// at-home form matches neither.
bool treasureSearch(int goal) { return goal == goal_SearchForWeddingTreasure || goal == goal_SearchForRegalia; }

// Land that no clan holds gives a null clan and counts as away. The null test comes before the
// comparison so that unclaimed land can't match a player clan that is itself null.
bool atHome(const QPointF& point)
{
    const Clan* clan = WorldMap::sharedMap()->clanAtPoint(point);
    return clan && clan == PlayerClan::playerClan();
}

}  // namespace missiondecisions

// --- Emissaries -------------------------------------------------------------------------------------

MissionDecisions::EmissaryLimits MissionDecisions::emissaryLimits(const PlayerClan& us)
{
    EmissaryLimits limits;
    const int wealthCap = Game::integerVariable(QStringLiteral("chooseWealthMax"));
    limits.goodsMax = std::min(wealthCap, us.goods());
    // Whole-number division: 14 herds allow 2, and fewer than 5 allow none. The wealth cap applies
    // to herds and goods separately, not to their sum.
    limits.herdsMax = std::min(wealthCap, us.herds() / 5);
    // Each warrior keeps a horse, so only the surplus can be given: 12 horses and 9 warriors leave
    // 3, even if the variable allows 5.
    limits.horsesMax = std::min(Game::integerVariable(QStringLiteral("chooseHorsesMax")), us.horses() - us.warriors());
    limits.eliteMax = us.warriors();
    limits.elite = us.recommendedEliteFor(type_DiplomaticMission);
    limits.regularMax = std::min(us.musterFor(kDoOffensiveBattle), kMaximumEmissaryRegulars);
    limits.regular = us.recommendedRegularFor(type_DiplomaticMission);
    // One horse is held back for the leader: with 10 horses, elite and regulars together stop at
    // 9, although eliteMax and regularMax may each be higher on their own.
    limits.jointMax = us.horses() - 1;
    return limits;
}

bool MissionDecisions::canSendEmissary(int leader, int elite, int regular, const Clan* target)
{
    return leader >= 1 && elite + regular >= kMinimumEmissaryEscort && target;
}

std::shared_ptr<DiplomaticMission> MissionDecisions::sendEmissary(Clan& target, int leader, int elite, int regular, int goods, int herds,
                                                                  int horses)
{
    PlayerClan& us = *PlayerClan::playerClan();
    // This covers the leader, the escort and the target. The gift counts are not part of it and go
    // into the mission as passed.
    VH_PARAMETER_ASSERT(canSendEmissary(leader, elite, regular, &target));
    auto mission = std::make_shared<DiplomaticMission>(target, leader, elite, regular, us.mountsNeededForLeaders(1, elite, regular));
    mission->setGoods(goods);
    mission->setHerds(herds);
    // For a clan without horses the requested count is dropped, and the mission keeps whatever
    // horse count it was constructed with.
    if (target.hasHorses()) mission->setHorses(horses);
    Game::sharedGame().sendMission(mission);
    // The index was only checked to be 1 or more, so the lookup may still find nobody; the mission
    // has gone out by then and just the leader's credit is skipped.
    if (const Person* person = us.personWithIndex(leader)) us.choseMissionLeader(*person);
    return mission;
}

// --- Exploring parties ----------------------------------------------------------------------------

int MissionDecisions::chooserSkillForGoal(int goal)
{
    using namespace missiondecisions;
    // Foraging and horse capture share one sort order here, while preselectionSkillForGoal tells
    // them apart.
    if (goal == goal_Forage || goal == goal_CaptureHorses) return kFood;
    if (goal == goal_SearchForSpirits) return kSpiritHunt;
    return kCombat;
}

int MissionDecisions::preselectionSkillForGoal(int goal)
{
    using namespace missiondecisions;
    // The preselected leader need not head the chooser's list: for capturing horses the list sorts
    // by skill 4, but the pick is made by skill 18. Goals without a case, at-home forms among
    // them, fall back to the chooser's skill.
    switch (goal) {
    case goal_Explore: return kExploring;
    case goal_Forage: return kFood;
    case goal_CaptureHorses: return kHerding;
    case goal_SearchForSpirits: return kSpiritHunt;
    case goal_SearchForWeddingTreasure: return kExploring;
    case goal_SearchForRegalia: return kCombat;
    default: return chooserSkillForGoal(goal);
    }
}

QString MissionDecisions::leaderCaptionForGoal(int goal, int chapterCode)
{
    switch (goal) {
    case goal_Explore: return QStringLiteral("Who leads the exploration mission?");
    case goal_Forage: return QStringLiteral("Who leads the food gathering mission?");
    case goal_CaptureHorses:
        return chapterCode == 2 ? QStringLiteral("Who leads the mare finding mission?") : QStringLiteral("Who leads the horse capturing mission?");
    case goal_SearchForSpirits: return QStringLiteral("Who leads the spirit finding mission?");
    case goal_SearchForWeddingTreasure:
    case goal_SearchForRegalia: return QStringLiteral("Who leads the treasure finding mission?");
    default: return QStringLiteral("Who leads the exploration mission?");
    }
}

QString MissionDecisions::explanationForGoal(int goal, const PlayerClan& us, int chapterCode)
{
    switch (goal) {
    case goal_Explore: return QStringLiteral("Exploring at home or in known areas may still discover new things.");
    case goal_Forage: return QStringLiteral("It’s easier to find food outside any clan lands, though not too far to bring back.");
    case goal_CaptureHorses:
        // Tested before the blessing, so in chapter 2 the text is the same whether or not the
        // blessing is active. The chapter alters wording only; canSendExploringParty doesn't take
        // it into account.
        if (chapterCode == 2) return QStringLiteral("The song lets us look for Imbrela’s golden daughters.");
        return us.blessingActive(QStringLiteral("Horsebreaker")) ? QStringLiteral("Capturing wild horses uses the Horsebreaker blessing.")
                                                                 : QStringLiteral("Capturing wild horses requires the Horsebreaker blessing.");
    case goal_SearchForSpirits: return QStringLiteral("It’s easier to find spirits outside any clan lands.");
    case goal_SearchForWeddingTreasure: return QStringLiteral("Search outside clan lands for wedding treasures.");
    case goal_SearchForRegalia: return QStringLiteral("Search outside clan lands for regalia.");
    default: return {};
    }
}

bool MissionDecisions::canForayTo(int goal, const QPointF& point)
{
    const HexPosition hex = MapHex::hexAtPoint(point);
    // Exploring has to return before the explored test below, since that test would turn away the
    // unexplored hexes such a party is meant to reach.
    if (goal == goal_Explore) return MapHex::isAccessibleRow(hex.row, hex.column);
    if (!MapHex::isExploredRow(hex.row, hex.column)) return false;
    // Only treasure searches are barred from home; foraging, horse capture and spirit searches may
    // use any explored hex there.
    if (missiondecisions::treasureSearch(goal)) return !missiondecisions::atHome(point);
    return true;
}

// Meant for a point that canForayTo has turned down. It does not repeat that check, so a permitted
// point would get a reason as well.
MissionDecisions::Refusal MissionDecisions::refusalForForay(int goal, const QPointF& point)
{
    const HexPosition hex = MapHex::hexAtPoint(point);
    // A dead hex is reported first, whatever the goal, because the texts below speak of known
    // lands and would mislead there.
    if (MapHex::isDeadRow(hex.row, hex.column)) return {QStringLiteral("This area no longer exists"), QStringLiteral("DeadHex")};
    switch (goal) {
    case goal_Explore: return {QStringLiteral("Exploration can only be near known lands"), QStringLiteral("ExploreNear")};
    case goal_Forage: return {QStringLiteral("Foraging can only take place in known lands"), QStringLiteral("ForageKnown")};
    case goal_CaptureHorses: return {QStringLiteral("Horse expedition can only be to known lands"), QStringLiteral("HorsesKnown")};
    case goal_SearchForWeddingTreasure:
    case goal_SearchForRegalia:
        if (missiondecisions::atHome(point)) return {QStringLiteral("Treasure search won’t succeed at home"), QStringLiteral("TreasureSearchHome")};
        return {QStringLiteral("Treasure search can only be near known lands"), QStringLiteral("TreasureSearchKnown")};
    default: return {QStringLiteral("Spirit expedition can only be to known lands"), QStringLiteral("SpiritsKnown")};
    }
}

MissionDecisions::ExplorationLimits MissionDecisions::explorationLimits(const PlayerClan& us)
{
    ExplorationLimits limits;
    limits.eliteMax = us.warriors();
    limits.elite = us.recommendedEliteFor(type_ExplorationMission);
    // The cap is the emissary's constant, so changing it moves the limit of both dialogs: a muster
    // of 45 offers 30, a muster of 12 offers 12.
    limits.regularMax = std::min(us.musterFor(kDoOffensiveBattle), kMaximumEmissaryRegulars);
    limits.regular = us.recommendedRegularFor(type_ExplorationMission);
    limits.jointMax = us.horses() - 1;
    return limits;
}

// Expects the plain goal, before missionGoalFor: the at-home form would miss the goal comparisons
// here and in canForayTo, and with them the foraging distance and the horse capture condition.
bool MissionDecisions::canSendExploringParty(int goal, int leader, const QPointF& destination, int elite, int regular)
{
    const PlayerClan* us = PlayerClan::playerClan();
    if (!us || leader < 1 || !canForayTo(goal, destination)) return false;
    // An escort of as many warriors as horses leaves the leader on foot: it counts as none.
    const int escort = elite + regular < us->horses() ? elite + regular : 0;
    // With 6 horses an escort of 5 counts in full, while 6 counts as 0 and is refused. It follows
    // that a clan needs at least 3 horses to send any party.
    if (escort < 2) return false;
    // Exactly 49 miles is still allowed.
    if (goal == goal_Forage && Mission::milesFromPlayerClan(destination) > kForageMiles) return false;
    if (goal == goal_CaptureHorses)
        return us->blessingActive(QStringLiteral("Horsebreaker")) || us->mythKnowledge(missiondecisions::kHorseMyth) > 1;
    // Reached by every goal other than horse capture, which has already returned on the blessing
    // or on a myth knowledge above 1; a knowledge of exactly 1 does not suffice.
    return true;
}

int MissionDecisions::missionGoalFor(int goal, bool destinationMoved, const Clan* selectedClan, const QPointF& destination)
{
    // A destination in lands no clan holds is away from home as much as another clan's: only the
    // player clan selected keeps the party at home.
    if (!destinationMoved || selectedClan == PlayerClan::playerClan()) return goal + goal_ForayAtHome;
    // Catches a moved destination that lies in the clan's own lands while the selection says
    // otherwise, for instance with no clan selected. The place then overrides the selection.
    if (missiondecisions::atHome(destination)) {
        Log::message(QStringLiteral("fallback goal_ForayAtHome"));
        return goal + goal_ForayAtHome;
    }
    return goal;
}

// The two goals differ on purpose. The spirit test uses the goal as chosen, so a spirit search at
// home counts too; the exploring test uses the result of missionGoalFor, whose at-home form
// doesn't equal goal_Explore, so exploring at home leaves that omen standing.
void MissionDecisions::answerForayConcerns(int chosenGoal, int missionGoal)
{
    PlayerClan& us = *PlayerClan::playerClan();
    if (chosenGoal == goal_SearchForSpirits) {
        us.clearOmenOrWarning(missiondecisions::kSpiritSearchOmen);
        us.setSpiritCountComplaint(Game::sharedGame().time());
    }
    if (missionGoal == goal_Explore) us.clearOmenOrWarning(missiondecisions::kExploreOmen);
}

// Last step of the sequence: canSendExploringParty judges the plain goal, missionGoalFor converts
// it, answerForayConcerns takes both, and the converted goal arrives here. Nothing is checked
// again at this point.
std::shared_ptr<ExplorationMission> MissionDecisions::sendExploringParty(int missionGoal, int leader, int elite, int regular,
                                                                         const QPoint& destination)
{
    PlayerClan& us = *PlayerClan::playerClan();
    auto mission = std::make_shared<ExplorationMission>(missionGoal, leader, elite, regular, us.mountsNeededForLeaders(1, elite, regular));
    // The destination is set before sendMission so that the game receives a mission that already
    // knows where it is going.
    mission->setX(destination.x());
    mission->setY(destination.y());
    Game::sharedGame().sendMission(mission);
    Log::message(QStringLiteral("Foray %1,%2 %3").arg(mission->x()).arg(mission->y()).arg(mission->description()));
    if (const Person* person = us.personWithIndex(leader)) us.choseMissionLeader(*person);
    return mission;
}
