// Scene tag, queue and trigger built-ins: moving tagged scenes earlier, timed tag bonuses,
// queueing the least recent of several scenes, raids on the player clan, taking one clan's entry
// out of the queue, the council conditions and the return to a station scene.
#include "FunctionTestSupport.h"

#include "script/QueueKinds.h"
#include "script/ScriptTypes.h"

namespace {

// The first scenes are material for the queue: two share the tag @omen, one has no tag, and
// code_Station counts its runs in stationRan. Each of the others calls the built-ins under test,
// with input from variables the tests set first.
const char kQueueScenes[] = R"(
scene scene_OmenA
trigger named
tags @omen
    R

scene scene_OmenB
trigger named
tags @omen
    R

scene scene_Plain
trigger named
    R

scene code_Station
trigger code
    stationRan += 1
    R

scene scene_Accelerate
trigger named
    left = AccelerateTag("@omen", 2)
    R

scene scene_Bonus
trigger named
    BonusForTag(bonus, "@harvest", duration, explanation)
    R

scene scene_HaveBonus
trigger named
    have = HaveBonusForTag("@harvest")
    R

scene scene_LeastRecent
trigger named
    place = TriggerLeastRecentScene("scene_OmenA,scene_OmenB,scene_Plain", 1)
    R

scene scene_Raid
trigger named
    TriggerRaid(raider, objective, delay)
    wentOn = 1
    R

scene scene_Untrigger
trigger named
    removed = UntriggerSceneForClan("scene_Plain", rival)
    R

scene scene_Conditions
trigger named
    chaosFar = SceneCondition(511)
    lowRep = SceneCondition(512)
    unknown = SceneCondition(600)
    R

scene scene_ToCode
trigger named
    ReturnToStation("code_Station")
    R

scene scene_ToScene
trigger named
    ReturnToStation("scene_Plain")
    R

scene scene_Which
trigger named
    which = ThisScene()
    soon = SceneThisYear("scene_Plain")
    R
)";

class QueueFunctionsTest : public SharedBundleTest<QueueFunctionsTest> {
public:
    static QString scenes() { return QString::fromLatin1(kQueueScenes); }
};

// Looks through the whole queue and keeps its order, so a test can count how often a scene is
// queued. The list is empty if it is not queued at all.
QList<QueueItemPtr> entriesNamed(const Game& game, const QString& name)
{
    QList<QueueItemPtr> entries;
    for (const QueueItemPtr& item : game.queue().items())
        if (item->name() == name) entries.append(item);
    return entries;
}

// Finds raids by their type and not by name, whichever clan they belong to.
QList<QueueItemPtr> raids(const Game& game)
{
    QList<QueueItemPtr> entries;
    for (const QueueItemPtr& item : game.queue().items())
        if (item->type() == type_Raid) entries.append(item);
    return entries;
}

// Two years at eleven turns each take 22 turns off both @omen scenes, while the scene without the
// tag keeps its 30.
TEST_F(QueueFunctionsTest, AccelerateTagMovesEveryTaggedSceneElevenTurnsAYearEarlier)
{
    FunctionsGame g;
    SceneQueue& queue = g.game->queue();
    const QueueItemPtr far = queue.queueScript(QStringLiteral("scene_OmenA"), 30);
    const QueueItemPtr near = queue.queueScript(QStringLiteral("scene_OmenB"), 5);
    const QueueItemPtr plain = queue.queueScript(QStringLiteral("scene_Plain"), 30);
    // The entries are moved where they stand: the pointers taken above still show the new turns
    // afterwards.
    g.run(QStringLiteral("scene_Accelerate"));
    EXPECT_EQ(far->turnsLeft(), 30 - 22);
    // 5 - 22 gives -17. The count is not held at 0, so the scene becomes overdue.
    EXPECT_EQ(near->turnsLeft(), 5 - 22) << "already near: now overdue";
    EXPECT_EQ(plain->turnsLeft(), 30);
    EXPECT_EQ(FunctionsGame::integer("left"), 2) << "a built-in without a result leaves its last argument";
}

// One call does three things: it adds 3 to the tag's modifier, queues the scene that takes it off
// again, and gives the clan a treasure carrying the explanation.
TEST_F(QueueFunctionsTest, ATimedTagBonusIsTakenOffLaterAndShownAsATreasure)
{
    FunctionsGame g;
    FunctionsGame::set("bonus", 3);
    FunctionsGame::set("duration", 2);
    Game::setVariableToString(QStringLiteral("explanation"), QStringLiteral("The fields are blessed."));
    // The length of two seasons in turns is asked of the game, so the test does not depend on how
    // seasons are turned into turns. It is read before the scene runs, from the same point in
    // time.
    const int turns = g.game->osl().delayFromSeasons(OSLValue::valueWithInteger(2));
    g.run(QStringLiteral("scene_Bonus"));
    EXPECT_EQ(g.game->modifierForTag(QStringLiteral("@harvest")), 3);
    const QList<QueueItemPtr> removals = entriesNamed(*g.game, QStringLiteral("code_RemoveTagBonus"));
    ASSERT_EQ(removals.size(), 1);
    EXPECT_EQ(removals[0]->turnsLeft(), turns);
    // The removal belongs to no clan. What it needs to know, the tag, travels as the entry's
    // value.
    EXPECT_EQ(removals[0]->clan(), -1);
    EXPECT_EQ(removals[0]->value()->stringValue(), QStringLiteral("@harvest"));
    // The explanation is shown under the fixed key 1999.
    const TreasurePtr shown = g.player->treasures().treasureForKey(1999);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->reward(), QStringLiteral("The fields are blessed."));
    // The treasure lasts exactly as long as the bonus, so the note and its effect run out
    // together.
    EXPECT_EQ(shown->turnsRemaining(), turns);
}

// Three ways to need no removal: a bonus of 0 changes nothing and is noted in the log, while 20000
// + 999 and a duration of 0 both leave a bonus of 2 in place with no end queued.
TEST_F(QueueFunctionsTest, ABonusOfNothingOrForeverQueuesNoRemoval)
{
    struct Case {
        int bonus;
        int duration;  // in seasons, or 20000 + turns
        int modifier;
        bool noted;
    };
    for (const Case& c : {Case{0, 2, 0, true}, Case{2, 20000 + 999, 2, false}, Case{2, 0, 2, false}}) {
        SCOPED_TRACE(c.duration);
        FunctionsGame g;
        FunctionsGame::set("bonus", c.bonus);
        FunctionsGame::set("duration", c.duration);
        // A 0 in place of a text means there is no explanation, and without one no treasure is
        // shown.
        FunctionsGame::set("explanation", 0);
        LogCapture log;
        g.run(QStringLiteral("scene_Bonus"));
        EXPECT_EQ(g.game->modifierForTag(QStringLiteral("@harvest")), c.modifier);
        EXPECT_TRUE(entriesNamed(*g.game, QStringLiteral("code_RemoveTagBonus")).isEmpty());
        // The message must also be absent for the two cases with a real bonus.
        EXPECT_EQ(log.contains(QStringLiteral("BonusForTag(0, @harvest, …) does nothing")), c.noted);
        EXPECT_FALSE(g.player->hasTreasure(1999));
    }
}

// The game's modifier and the clan's treasures are added together, and the answer is 1 only for a
// sum above zero. The last case proves the adding: the treasure alone gives 1, but with a modifier
// of -2 beside it the answer is 0.
TEST_F(QueueFunctionsTest, ABonusForATagComesFromTheGameOrFromTreasures)
{
    struct Case {
        const char* what;
        std::function<void(FunctionsGame&)> state;
        int have;
    };
    const std::vector<Case> cases{
        {"nothing", [](FunctionsGame&) {}, 0},
        {"a modifier", [](FunctionsGame& g) { g.game->addModifier(1, QStringLiteral("@harvest")); }, 1},
        {"a harvest treasure", [](FunctionsGame& g) { g.player->gainTreasure(g.treasure(1011)); }, 1},
        {"a penalty outweighing the treasure",
         [](FunctionsGame& g) {
             g.player->gainTreasure(g.treasure(1011));
             g.game->addModifier(-2, QStringLiteral("@harvest"));
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FunctionsGame g;
        c.state(g);
        g.run(QStringLiteral("scene_HaveBonus"));
        EXPECT_EQ(FunctionsGame::integer("have"), c.have);
    }
}

// Scenes that never ran count as the least recent, and chance decides between them. The answer is
// the place in the list counted from 1, so scene_OmenA is 1 and scene_Plain is 3.
TEST_F(QueueFunctionsTest, TheLeastRecentSceneIsOneThatNeverRanAndItsPlaceIsTheAnswer)
{
    const QStringList names{QStringLiteral("scene_OmenA"), QStringLiteral("scene_OmenB"), QStringLiteral("scene_Plain")};
    QSet<QString> picked;
    for (quint32 seed = 1; seed <= 12; ++seed) {
        // Has to come before the game is built, since the seed applies to the next one. Twelve
        // different seeds give both scenes a chance to be picked.
        Game::setSeedForNextGame(seed);
        FunctionsGame g;
        // With a last run on record, scene_OmenB is out of the running and place 2 must not come
        // up.
        g.game->scripts().metadataForName(QStringLiteral("scene_OmenB"))->lastRun = 5;
        g.run(QStringLiteral("scene_LeastRecent"));
        const int place = FunctionsGame::integer("place");
        // An assertion and not an expectation, because place - 1 is used as an index right below.
        ASSERT_TRUE(place == 1 || place == 3) << place;
        const QString pick = names.at(place - 1);
        picked.insert(pick);
        EXPECT_EQ(entriesNamed(*g.game, pick).size(), 1);
    }
    // The seed is kept outside the single game, so it is cleared to leave later tests unaffected.
    Game::setSeedForNextGame(std::nullopt);
    EXPECT_EQ(picked.size(), 2) << "either scene that never ran may be picked";
}

// Each case starts with two raids by the rival and one by another clan. An ordinary raid makes the
// rival's 2 + 1 = 3; a great one removes the 2 and adds itself, leaving 1; objective -1 removes
// the 2 and adds nothing. None of these touches the other clan's raid; all zeros clear that as
// well.
TEST_F(QueueFunctionsTest, TriggerRaidQueuesReplacesAndCancelsRaids)
{
    struct Case {
        const char* what;
        bool raiderIsRival;
        int objective;
        int rivalRaidsAfter;  // of the rival's raids queued before (2) and the new one
        int otherRaidsAfter;  // another clan's raid queued before (1)
    };
    const std::vector<Case> cases{
        {"an ordinary raid", true, 1, 3, 1},
        {"a great raid replaces the rival's", true, 10, 1, 1},
        {"objective -1 only cancels", true, -1, 0, 1},
        {"all zero cancels every raid", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FunctionsGame g;
        Clan* other = nullptr;
        // Takes the first clan that is neither the player's, nor a group, nor the rival, so that
        // its raid can be told apart from the rival's.
        for (Clan* clan : Clan::allClans())
            if (!clan->isPlayerClan() && !clan->isGroup() && clan != g.rival && !other) other = clan;
        ASSERT_NE(other, nullptr);
        g.game->queue().queueRaid(type_Raid, 4, g.rival->index(), 1);
        g.game->queue().queueRaid(type_Raid, 8, g.rival->index(), 2);
        g.game->queue().queueRaid(type_Raid, 6, other->index(), 1);
        if (c.raiderIsRival)
            Game::setVariableToClan(QStringLiteral("raider"), g.rival);
        else
            FunctionsGame::set("raider", 0);
        FunctionsGame::set("objective", c.objective);
        // For the last case the delay has to be 0 too, since cancelling everything is asked for
        // with three zeros.
        FunctionsGame::set("delay", c.raiderIsRival ? 1 : 0);
        g.run(QStringLiteral("scene_Raid"));
        int rival = 0;
        int others = 0;
        // The condition picks which of the two counters is raised.
        for (const QueueItemPtr& raid : raids(*g.game)) (raid->clan() == g.rival->index() ? rival : others) += 1;
        EXPECT_EQ(rival, c.rivalRaidsAfter);
        EXPECT_EQ(others, c.otherRaidsAfter);
    }
}

// With an objective of 2 and a delay of 1 the missing raider is a mistake and not the call with
// three zeros that cancels raids. It is logged, nothing is queued and the scene goes on.
TEST_F(QueueFunctionsTest, ARaidByNoClanIsLoggedAndQueuesNothing)
{
    FunctionsGame g;
    FunctionsGame::set("raider", 0);
    FunctionsGame::set("objective", 2);
    FunctionsGame::set("delay", 1);
    LogCapture log;
    g.run(QStringLiteral("scene_Raid"));
    EXPECT_TRUE(log.contains(QStringLiteral("TriggerRaid(0, 2, ")));
    EXPECT_TRUE(raids(*g.game).isEmpty());
    EXPECT_EQ(FunctionsGame::integer("wentOn"), 1);
}

// The same scene is queued twice, for 2 and for 9 turns ahead, once for each of two clans. If the
// earlier entry is not the rival's, nothing is removed, even though the later one is.
TEST_F(QueueFunctionsTest, UntriggerLooksOnlyAtTheEarliestEntryOfTheScene)
{
    struct Case {
        const char* what;
        bool earliestIsRivals;
        int removed;
    };
    for (const Case& c : {Case{"earliest for the rival", true, 1}, Case{"earliest for another clan", false, 0}}) {
        SCOPED_TRACE(c.what);
        FunctionsGame g;
        SceneQueue& queue = g.game->queue();
        const int rival = g.rival->index();
        // Any clan number but the rival's will do: 3 if the rival is 2, otherwise 2.
        const int another = rival == 2 ? 3 : 2;
        const QueueItemPtr earliest =
            queue.queueScript(QStringLiteral("scene_Plain"), 2, c.earliestIsRivals ? rival : another, std::nullopt);
        const QueueItemPtr later =
            queue.queueScript(QStringLiteral("scene_Plain"), 9, c.earliestIsRivals ? another : rival, std::nullopt);
        g.run(QStringLiteral("scene_Untrigger"));
        EXPECT_EQ(FunctionsGame::integer("removed"), c.removed);
        EXPECT_EQ(queue.items().contains(earliest), c.removed == 0);
        // The later entry stays in both cases, also when the earlier one has been taken out.
        EXPECT_TRUE(queue.items().contains(later));
    }
}

TEST_F(QueueFunctionsTest, SceneConditions)
{
    FunctionsGame g;
    // Seats 1 to 7 are cleared so that condition 512 is asked of an empty council.
    for (int seat = 1; seat <= 7; ++seat) g.player->vacateRing(seat);
    // Something has to be queued, so that condition 511 is seen to look for a chaos scene and not
    // just for an empty queue.
    g.game->queue().queueScript(QStringLiteral("scene_Plain"), 3);
    g.run(QStringLiteral("scene_Conditions"));
    EXPECT_EQ(FunctionsGame::integer("chaosFar"), 1) << "no chaos scene is queued";
    EXPECT_EQ(FunctionsGame::integer("lowRep"), 1) << "an empty council averages 0";
    // A number that stands for no condition counts as not fulfilled.
    EXPECT_EQ(FunctionsGame::integer("unknown"), 0);
}

// A station with a code trigger runs inside the call and never enters the queue, so the calling
// scene simply ends. Any other scene is queued, and the result kTriggerScript shows that another
// one is to follow.
TEST_F(QueueFunctionsTest, ReturnToStationRunsCodeAtOnceAndPlaysAnyOtherSceneNext)
{
    {
        FunctionsGame g;
        Script& s = g.run(QStringLiteral("scene_ToCode"));
        EXPECT_EQ(FunctionsGame::integer("stationRan"), 1);
        EXPECT_EQ(s.result(), kSceneFinal);
        EXPECT_TRUE(entriesNamed(*g.game, QStringLiteral("code_Station")).isEmpty());
    }
    FunctionsGame g;
    Script& s = g.run(QStringLiteral("scene_ToScene"));
    const QList<QueueItemPtr> queued = entriesNamed(*g.game, QStringLiteral("scene_Plain"));
    ASSERT_EQ(queued.size(), 1);
    // Below 0 rather than at 0, so the scene is already overdue when the queue is next looked at.
    EXPECT_LT(queued[0]->turnsLeft(), 0) << "due at once";
    EXPECT_EQ(s.result(), kTriggerScript);
}

// Ten turns ahead still counts as this year and eleven does not, which is why the test uses
// exactly these two.
TEST_F(QueueFunctionsTest, ThisSceneAndWhetherASceneComesThisYear)
{
    for (const int turns : {10, 11}) {
        FunctionsGame g;
        // The far entry is queued first, so SceneThisYear must find the nearest entry of the scene
        // and not the one that was added first.
        g.game->queue().queueScript(QStringLiteral("scene_Plain"), 30);
        g.game->queue().queueScript(QStringLiteral("scene_Plain"), turns);
        g.run(QStringLiteral("scene_Which"));
        EXPECT_EQ(FunctionsGame::value("which").stringValue(), QStringLiteral("scene_Which"));
        EXPECT_EQ(FunctionsGame::integer("soon"), turns <= 10 ? 1 : 0) << turns;
    }
}

}  // namespace
