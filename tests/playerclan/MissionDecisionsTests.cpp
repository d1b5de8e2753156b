// The emissary's and the exploring party's decisions on a started game of the sample chapter:
// where a party may go for each goal and why it may not, the escort and distance rules of
// sending it, the at-home fallback of its goal, the emissary's limits and its rule call.
#include "GameTestSupport.h"

#include "game/Game.h"
#include "game/Mission.h"
#include "map/HexGrid.h"
#include "map/MapHex.h"
#include "map/MapZone.h"
#include "map/WorldMap.h"
#include "model/Clan.h"
#include "playerclan/MissionDecisions.h"
#include "playerclan/PlayerClan.h"
#include "script/MissionTypes.h"
#include "script/QueueKinds.h"
#include "script/SceneQueue.h"

#include <optional>

namespace {

class MissionDecisionsTest : public SampleGameTest {
protected:
    // The middle of the first hex in the given state, if there is one.
    static std::optional<QPointF> hexInState(quint8 state)
    {
        for (qint32 row = 0; row < MapHex::rows(); ++row)
            for (qint32 column = 0; column < MapHex::columns(); ++column)
                if (MapHex::exploredRow(row, column) == state) return MapHex::squareForRow(row, column).center();
        return std::nullopt;
    }
};

// Exploring goes to any accessible hex, the other goals to explored ones; a treasure search not
// to the clan's own lands. Each refusal names its reason and its tutorial note.
TEST_F(MissionDecisionsTest, WhereAPartyMayGoAndWhyNot)
{
    start(501);
    PlayerClan& us = *PlayerClan::playerClan();
    const QPointF home = us.center();
    const auto explored = hexInState(kHexExplored);
    const auto open = hexInState(kHexUnexplored);
    const auto closed = hexInState(kHexInaccessible);
    ASSERT_TRUE(explored && open && closed);
    struct Case {
        int goal;
        QPointF at;
        bool allowed;
        const char* note;
    };
    const Case cases[] = {
        {goal_Explore, *explored, true, ""},
        {goal_Explore, *open, true, ""},
        {goal_Explore, *closed, false, "ExploreNear"},
        {goal_Forage, *explored, true, ""},
        {goal_Forage, *open, false, "ForageKnown"},
        {goal_CaptureHorses, *open, false, "HorsesKnown"},
        {goal_SearchForSpirits, *open, false, "SpiritsKnown"},
        {goal_SearchForRegalia, home, false, "TreasureSearchHome"},
        {goal_SearchForWeddingTreasure, *open, false, "TreasureSearchKnown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.goal);
        EXPECT_EQ(MissionDecisions::canForayTo(c.goal, c.at), c.allowed);
        if (!c.allowed) {
            EXPECT_EQ(MissionDecisions::refusalForForay(c.goal, c.at).note, QLatin1String(c.note));
        }
    }
    // A dead hex no longer exists, whatever the goal.
    const HexPosition hex = MapHex::hexAtPoint(*closed);
    MapHex::deadenRow(hex.row, hex.column);
    EXPECT_EQ(MissionDecisions::refusalForForay(goal_Explore, *closed).text, QStringLiteral("This area no longer exists"));
}

// A party needs a leader, two escorts that leave a horse for the leader, a foraging place
// within 49 miles, and for capturing horses the blessing or the myth.
TEST_F(MissionDecisionsTest, WhenAPartyCanSetOut)
{
    start(502);
    PlayerClan& us = *PlayerClan::playerClan();
    const QPointF home = us.center();
    us.bestSkill(2, 5);
    const int leader = us.bestPerson();
    ASSERT_GE(leader, 1);
    ASSERT_GT(us.horses(), 3);
    EXPECT_TRUE(MissionDecisions::canSendExploringParty(goal_Explore, leader, home, 1, 1));
    EXPECT_FALSE(MissionDecisions::canSendExploringParty(goal_Explore, 0, home, 1, 1)) << "no leader";
    EXPECT_FALSE(MissionDecisions::canSendExploringParty(goal_Explore, leader, home, 1, 0)) << "an escort of one";
    EXPECT_FALSE(MissionDecisions::canSendExploringParty(goal_Explore, leader, home, us.horses(), 0)) << "no horse for the leader";

    // The forage range: the farthest explored point along a line out of the clan, at 49 and 50 miles.
    for (int miles : {49, 50}) {
        const QPointF at = home + QPointF(miles * 6.0, 0);
        if (!MissionDecisions::canForayTo(goal_Forage, at)) {
            const HexPosition hex = MapHex::hexAtPoint(at);
            MapHex::exploreRow(hex.row, hex.column, kHexExplored);
        }
        ASSERT_EQ(Mission::milesFromPlayerClan(at), miles);
        EXPECT_EQ(MissionDecisions::canSendExploringParty(goal_Forage, leader, at, 1, 1), miles <= 49) << miles;
    }
    const bool blessed = us.blessingActive(QStringLiteral("Horsebreaker")) || us.mythKnowledge(221) > 1;
    EXPECT_EQ(MissionDecisions::canSendExploringParty(goal_CaptureHorses, leader, home, 1, 1), blessed);
}

// The goal stays at home unless the destination was moved onto another clan's land; a
// destination in the clan's own lands falls back to the at-home goal.
TEST_F(MissionDecisionsTest, TheAtHomeFallbackOfAPartysGoal)
{
    start(503);
    PlayerClan& us = *PlayerClan::playerClan();
    Clan* other = nullptr;
    for (Clan* clan : us.clansKnown())
        if (!clan->mapZones().isEmpty() && WorldMap::sharedMap()->clanAtPoint(clan->center()) == clan) other = clan;
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(MissionDecisions::missionGoalFor(goal_Explore, false, other, other->center()), goal_ExploreAtHome);
    EXPECT_EQ(MissionDecisions::missionGoalFor(goal_Explore, true, &us, other->center()), goal_ExploreAtHome);
    EXPECT_EQ(MissionDecisions::missionGoalFor(goal_Forage, true, other, other->center()), goal_Forage);
    QPointF ours;
    for (const MapZone* zone : us.mapZones())
        if (WorldMap::sharedMap()->clanAtPoint(zone->center()) == &us) ours = zone->center();
    ASSERT_FALSE(ours.isNull()) << "a point of the clan's own lands";
    EXPECT_EQ(MissionDecisions::missionGoalFor(goal_Forage, true, other, ours), goal_ForageAtHome) << "the clan's own lands";

    // A destination moved to land no clan holds (nothing selected on the map) goes away from home.
    QPointF wild;
    for (int row = 0; row < MapHex::rows() && wild.isNull(); ++row)
        for (int column = 0; column < MapHex::columns() && wild.isNull(); ++column) {
            const QPointF at = MapHex::squareForRow(row, column).center();
            if (MapHex::isExploredRow(row, column) && !WorldMap::sharedMap()->clanAtPoint(at)) wild = at;
        }
    ASSERT_FALSE(wild.isNull()) << "explored land no clan holds";
    EXPECT_EQ(MissionDecisions::missionGoalFor(goal_Explore, true, nullptr, wild), goal_Explore);
    EXPECT_EQ(MissionDecisions::missionGoalFor(goal_Explore, false, nullptr, wild), goal_ExploreAtHome) << "not moved";
}

// The emissary: its limits, and the rule call that queues a diplomatic mission with its gifts,
// giving horses only to a clan that keeps them.
TEST_F(MissionDecisionsTest, TheEmissarysLimitsAndItsRuleCall)
{
    Game& game = start(504);
    PlayerClan& us = *PlayerClan::playerClan();
    const MissionDecisions::EmissaryLimits limits = MissionDecisions::emissaryLimits(us);
    EXPECT_EQ(limits.eliteMax, us.warriors());
    EXPECT_LE(limits.regularMax, 30);
    EXPECT_EQ(limits.jointMax, us.horses() - 1);
    EXPECT_EQ(limits.herdsMax, std::min(Game::integerVariable(QStringLiteral("chooseWealthMax")), us.herds() / 5));
    EXPECT_FALSE(MissionDecisions::canSendEmissary(1, 1, 0, us.clansDebuted().value(0))) << "an escort of one";
    EXPECT_FALSE(MissionDecisions::canSendEmissary(1, 1, 1, nullptr)) << "no clan";

    us.bestSkill(3, 5);
    const int leader = us.bestPerson();
    ASSERT_FALSE(us.clansDebuted().isEmpty());
    Clan& target = *us.clansDebuted().first();
    const auto before = game.queue().missionsOfType(type_DiplomaticMission).size();
    const auto mission = MissionDecisions::sendEmissary(target, leader, 1, 2, 5, 3, 4);
    ASSERT_NE(mission, nullptr);
    EXPECT_EQ(game.queue().missionsOfType(type_DiplomaticMission).size(), before + 1);
    EXPECT_EQ(mission->goods(), 5);
    EXPECT_EQ(mission->herds(), 3);
    EXPECT_EQ(mission->horses(), target.hasHorses() ? 4 : 0);
    EXPECT_EQ(mission->goal(), target.haveFeud() ? goal_ResolveFeud : goal_GiveGifts);
}

}  // namespace
