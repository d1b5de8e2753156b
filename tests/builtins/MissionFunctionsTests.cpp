// Mission built-ins: the current mission's scene calls it off, lets it carry on, sends it home
// with a scene of its own or loses its leader; scenes send emissaries and exploring parties and
// count the parties away.
#include "FunctionTestSupport.h"

#include "script/MissionTypes.h"
#include "model/PersonTypes.h"
#include "script/QueueKinds.h"
#include "script/ScriptTypes.h"

namespace {

// Each scene_ scene drives one group of mission built-ins for a test below, while the mission_
// scenes are the ones a party can come home with. function_RiskyReturn is a code scene: it
// branches on its argument and adds text only when that is not zero. In scene_NoMission the
// assignment stands after the call, so it shows whether the scene got past it.
const char kMissionFunctionScenes[] = R"(
scene mission_Back
trigger named
    Text "The party is back."
    R

scene mission_Tale
trigger named
    Text "A tale of the road."
    R

scene function_RiskyReturn
trigger code
    If argument Then hard Else -
    R
hard:
    Text "The way home was hard."
    R

scene scene_Abort
trigger named
    MissionAborted()
    R

scene scene_Continue
trigger named
    MissionExploration(2)
    AddTreasureToMission(3)
    MissionContinues()
    R

scene scene_ReturnAs
trigger named
    AddTreasureToMission(1001)
    MissionReturnsAs mission_Tale(rival, 7)
    R

scene scene_Lost
trigger named
    MissionTerminated()
    R

scene scene_Count
trigger named
    parties = MissionsWithGoal(-10)
    R

scene scene_Risky
trigger named
    Text "They set off."
    risky = RiskyReturn(leader, hard)
    R

scene scene_Emissary
trigger named
    SendEmissary(target, leader, 2, 3)
    R

scene scene_Explore
trigger named
    SendExploration("NBE4", leader, 2, 3, "mission_Back")
    R

scene scene_NoMission
trigger named
    MissionContinues()
    wentOn = 1
    R
)";

class MissionFunctionsTest : public SharedBundleTest<MissionFunctionsTest> {
public:
    static QString scenes() { return QString::fromLatin1(kMissionFunctionScenes); }
};

// Keeps the queue's own order, which the exploration test relies on when it takes the last entry.
// Queue items that carry no mission are passed over before their tag is read.
QList<std::shared_ptr<Mission>> queuedWithTag(const Game& game, int tag)
{
    QList<std::shared_ptr<Mission>> missions;
    for (const QueueItemPtr& item : game.queue().items())
        if (item->mission() && item->mission()->tag() == tag) missions.append(std::dynamic_pointer_cast<Mission>(item->mission()));
    return missions;
}

// A second entry of the mission's tag that comes due before the mission's own.
std::shared_ptr<ExplorationMission> nextStageOf(FunctionsGame& g, const Mission& mission, int outcome)
{
    auto next = std::make_shared<ExplorationMission>(goal_Explore, mission.leader(), 0, 0, 0);
    // The shared tag is what ties this entry to the current mission; the tests change it through
    // the mission's scene, without handing it over.
    next->setTag(mission.tag());
    next->setOutcome(outcome);
    g.game->queue().queueMission(type_ExplorationMission, next, -100);
    return next;
}

// Runs the same scene with the mission still in the queue and already taken out of it. Both must
// end alike: no entry with the tag, the escort back among the warriors and the leader at home.
TEST_F(MissionFunctionsTest, AnAbortedMissionComesHomeWhetherOrNotItIsStillQueued)
{
    for (const bool queued : {true, false}) {
        SCOPED_TRACE(queued);
        FunctionsGame g;
        // Read before the exploration is set up, since setting it up already takes the escort out
        // of the clan's warriors.
        const int warriors = g.player->warriors();
        auto mission = g.currentExploration();
        if (!queued) g.game->queue().dequeueMissionsWithTag(mission->tag(), false);
        // Shows that the escort really is away before the scene runs; without this the equal count
        // afterwards would prove nothing.
        EXPECT_EQ(g.player->warriors(), warriors - mission->eliteEscort());
        g.run(QStringLiteral("scene_Abort"));
        EXPECT_TRUE(queuedWithTag(*g.game, mission->tag()).isEmpty());
        EXPECT_EQ(g.player->warriors(), warriors) << "the escort is back";
        EXPECT_EQ(g.player->findPerson(g.leaders[1])->location(), loc_Home);
        EXPECT_TRUE(g.messages.contains(kResetDeltas));
    }
}

// The scene sets an exploration value of 2 and treasure 3 on the current mission and then
// continues it. Both must turn up on the next stage together with the mounts, and the stage's
// outcome goes from a return with a report to a plain return.
TEST_F(MissionFunctionsTest, AContinuingMissionHandsOnWhatItCarriesAndDropsItsReport)
{
    FunctionsGame g;
    auto mission = g.currentExploration();
    auto next = nextStageOf(g, *mission, outcome_ReturnWithReport);
    g.run(QStringLiteral("scene_Continue"));
    EXPECT_EQ(next->exploration(), 2);
    EXPECT_EQ(next->mounts(), mission->mounts());
    // Stops the test here on null, because the next line reads through the pointer.
    ASSERT_NE(next->treasure(), nullptr);
    EXPECT_EQ(next->treasure()->key(), 3);
    EXPECT_EQ(next->outcome(), outcome_Return);
}

TEST_F(MissionFunctionsTest, AMissionReturnsWithTheSceneTheClanAndTheValueGiven)
{
    {
        FunctionsGame g;
        auto mission = g.currentExploration();
        // A party's later stage told as a story (an exploring party names its clan by where it is).
        auto next = std::make_shared<StoryMission>(goal_Story, mission->leader(), 0, 0, 0);
        // Without the mission's tag this stage would not belong to the party, and the scene would
        // have no later entry to change.
        next->setTag(mission->tag());
        g.game->queue().queueMission(type_StoryMission, next, -100);
        g.run(QStringLiteral("scene_ReturnAs"));
        EXPECT_EQ(next->outcome(), outcome_ReturnWithScript);
        EXPECT_EQ(next->scriptName(), QStringLiteral("mission_Tale"));
        EXPECT_EQ(next->clan(), g.rival->index());
        ASSERT_NE(next->treasure(), nullptr);
        EXPECT_EQ(next->treasure()->key(), 1001);
    }

    // An exploring party keeps the value too.
    FunctionsGame again;
    auto party = again.currentExploration();
    // Starts with an outcome other than the expected one, so the check below can pass only if the
    // scene changed it.
    auto stage = nextStageOf(again, *party, outcome_Success);
    again.run(QStringLiteral("scene_ReturnAs"));
    EXPECT_EQ(stage->outcome(), outcome_ReturnWithScript);
    EXPECT_EQ(stage->value(), 7);
}

// The exploration is led by the second of the game's leaders. He stays findable by index after his
// death, is named in the variable otherworldLoss, and no entry with the mission's tag is left in
// the queue.
TEST_F(MissionFunctionsTest, ATerminatedMissionLosesItsLeaderAndEveryEntry)
{
    FunctionsGame g;
    auto mission = g.currentExploration();
    g.run(QStringLiteral("scene_Lost"));
    const Person* leader = g.player->findPerson(g.leaders[1]);
    EXPECT_TRUE(leader->isDead());
    EXPECT_EQ(FunctionsGame::value("otherworldLoss").personIndex(), g.leaders[1]);
    EXPECT_TRUE(queuedWithTag(*g.game, mission->tag()).isEmpty());
}

TEST_F(MissionFunctionsTest, ExploringPartiesAreCountedByGoalAtHomeOrAwayButNotAtTheirMidpoint)
{
    FunctionsGame g;
    struct Party {
        int goal;
        int outcome;
    };
    // Worked out beside the queue from the same four parties: exploring away and exploring at home
    // count, the midpoint and the foraging party do not, so the scene must answer 2.
    int expected = 0;
    for (const Party& p : {Party{goal_Explore, outcome_Success}, Party{goal_ExploreAtHome, outcome_Success},
                           Party{goal_Explore, outcome_Midpoint}, Party{goal_Forage, outcome_Success}}) {
        auto party = std::make_shared<ExplorationMission>(p.goal, g.leaders[1], 0, 0, 0);
        party->setOutcome(p.outcome);
        g.game->queue().queueMission(type_ExplorationMission, party, 5);
        if ((p.goal == goal_Explore || p.goal == goal_ExploreAtHome) && p.outcome != outcome_Midpoint) ++expected;
    }
    g.run(QStringLiteral("scene_Count"));
    EXPECT_EQ(FunctionsGame::integer("parties"), expected);
}

// With hard at 1 the code scene answers 1 and its text joins the calling scene's; with 0 it
// answers 0 and adds nothing. In both cases the leader passed in becomes expeditionLeader.
TEST_F(MissionFunctionsTest, ARiskyReturnAddsTheTextOfItsSceneWhenThereIsAny)
{
    for (const int hard : {1, 0}) {
        SCOPED_TRACE(hard);
        FunctionsGame g;
        // Has to be set before the run, because the scene passes this variable on as the argument.
        FunctionsGame::set("hard", hard);
        Script& s = g.run(QStringLiteral("scene_Risky"));
        EXPECT_EQ(FunctionsGame::integer("risky"), hard);
        EXPECT_EQ(FunctionsGame::value("expeditionLeader").personIndex(), g.leaders[0]);
        EXPECT_EQ(s.text().contains(QStringLiteral("The way home was hard.")), hard == 1) << s.text().toStdString();
        if (hard) {
            // The added text is set off from "They set off." by a blank line.
            EXPECT_TRUE(s.text().contains(QStringLiteral("\n\nThe way home was hard.")));
        }
    }
}

TEST_F(MissionFunctionsTest, AnEmissaryTakesHorsesOnlyToAClanThatKeepsThem)
{
    for (const bool keepsHorses : {true, false}) {
        SCOPED_TRACE(keepsHorses);
        FunctionsGame g;
        Clan* target = nullptr;
        // Takes the first clan that fits: neither the player's nor a group, and keeping horses or
        // not as this round needs.
        for (Clan* clan : Clan::allClans())
            if (!clan->isPlayerClan() && !clan->isGroup() && clan->hasHorses() == keepsHorses && !target) target = clan;
        ASSERT_NE(target, nullptr) << "the sample chapter has clans with and without horses";
        Game::setVariableToClan(QStringLiteral("target"), target);
        // The scene passes just target, leader and the escorts 2 and 3; goods, herds and horses
        // reach the mission through these three variables.
        FunctionsGame::set("chosenGoods", 4);
        FunctionsGame::set("chosenHerds", 6);
        FunctionsGame::set("chosenHorses", 5);
        g.run(QStringLiteral("scene_Emissary"));
        // A target across a river may add a crossing scene under the mission's tag: the emissary
        // is the one entry of its own kind.
        QList<std::shared_ptr<Mission>> sent;
        // The count of missions sent doubles as the tag of the latest one, so it finds what the
        // scene has just queued.
        for (const auto& entry : queuedWithTag(*g.game, g.game->missionsSent()))
            if (entry->type() == type_DiplomaticMission) sent.append(entry);
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent[0]->clan(), target->index());
        EXPECT_EQ(sent[0]->leader(), g.leaders[0]);
        EXPECT_EQ(sent[0]->eliteEscort(), 2);
        EXPECT_EQ(sent[0]->regularEscort(), 3);
        EXPECT_EQ(sent[0]->goods(), 4);
        EXPECT_EQ(sent[0]->herds(), 6);
        // The same 5 chosen horses go along to a clan with horses and become 0 for a clan without;
        // goods and herds are sent either way.
        EXPECT_EQ(sent[0]->horses(), keepsHorses ? 5 : 0);
    }
}

TEST_F(MissionFunctionsTest, AnExplorationHeadsForTheZonesCentre)
{
    FunctionsGame g;
    // The scene names its zone in its own text, so that name and kExploredZone must mean the same
    // zone or the centre compared below is the wrong one.
    const MapZone* zone = WorldMap::sharedMap()->zoneWithName(QString::fromLatin1(kExploredZone));
    ASSERT_NE(zone, nullptr);
    const QPointF centre = zone->center();
    g.run(QStringLiteral("scene_Explore"));
    QList<std::shared_ptr<Mission>> sent = queuedWithTag(*g.game, g.game->missionsSent());
    ASSERT_FALSE(sent.isEmpty());
    // The party itself is queued last, after any stage of its way (a midpoint) queued for it.
    auto* party = dynamic_cast<ExplorationMission*>(sent.last().get());
    ASSERT_NE(party, nullptr);
    EXPECT_EQ(party->goal(), goal_Explore);
    // The mission holds whole coordinates, so the centre loses its fraction: 10.7 would become 10.
    EXPECT_EQ(party->x(), int(centre.x()));
    EXPECT_EQ(party->y(), int(centre.y()));
    EXPECT_EQ(party->scriptName(), QStringLiteral("mission_Back"));
}

// No exploration is set up here, so MissionContinues finds no mission. It logs that and stops the
// scene, which leaves wentOn at 0.
TEST_F(MissionFunctionsTest, WithoutACurrentMissionTheSceneEnds)
{
    FunctionsGame g;
    LogCapture log;
    g.run(QStringLiteral("scene_NoMission"));
    EXPECT_TRUE(log.contains(QStringLiteral("MissionContinues but no current mission")));
    EXPECT_EQ(FunctionsGame::integer("wentOn"), 0);
}

}  // namespace

