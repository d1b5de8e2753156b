// Rituals: which myths may be re-enacted, beginning one (the myth's scene queued, the gods'
// disfavour lifted), the myth's scene reporting it begun, succeeded or reset, the turns kept
// per myth, and the whole record of rituals, ventures and sacrifices kept through a save.
#include "PlayerClanTestSupport.h"

#include "game/Concern.h"
#include "game/ConcernTypes.h"
#include "game/Venture.h"
#include "script/Chapter.h"
#include "script/SceneQueue.h"
#include "utilities/AchievementStore.h"
#include "utilities/AchievementsVh.h"

namespace {

QString S(const char* text) { return QString::fromLatin1(text); }

// The sample's myths: 3 has a ritual scene (the Long Walk), 1 and 2 have none.
constexpr int kLongWalk = 3;
constexpr int kBrokenIce = 1;
constexpr int kGodsWar = 220;

}  // namespace

// For the Long Walk, level 1 is refused and level 2 is enough. The raid year matters per myth: a
// godsRaidYear of 3 leaves the Long Walk allowed, while kGodsWar is refused with a year of 1
// although it is known at level 3.
TEST_F(PlayerClanTest, ARitualNeedsTheMythKnownBeyondItsName)
{
    const struct {
        int myth, knowledge, godsRaidYear;
        bool allowed;
    } cases[] = {
        {kLongWalk, 1, 0, false}, {kLongWalk, 2, 0, true}, {kLongWalk, 2, 3, true},
        {kGodsWar, 3, 0, true},   {kGodsWar, 3, 1, false},
    };
    // Both the knowledge and the raid year are set anew for each case, so the answer never depends
    // on what the case before left behind.
    for (const auto& c : cases) {
        clan->setMythKnown(c.myth, c.knowledge);
        Game::setVariableToInteger(S("godsRaidYear"), c.godsRaidYear);
        EXPECT_EQ(clan->canPerformRitualForMyth(c.myth), c.allowed) << c.myth << " " << c.knowledge << " " << c.godsRaidYear;
    }
}

// The second argument of performedRitualForMyth is the report: 0 for begun, 1 for succeeded, -1
// for a reset. A number outside these must be ignored. Starts and completions are kept as one time
// per myth, while the began and succeeded counts run over all myths together.
TEST_F(PlayerClanTest, ReportsOfAMythsSceneKeepTheTurnsAndCounts)
{
    EXPECT_FALSE(clan->wasRitualPerformedThisYear());
    // Myth 0 asks for the latest time among all the myths, and -1 means that there is none yet.
    EXPECT_EQ(clan->lastStartedRitualForMyth(0), -1);
    EXPECT_EQ(clan->lastCompletedRitualForMyth(0), -1);
    // The counts are compared with these starting values, so the test does not rely on a new clan
    // having none.
    const int began = clan->ritualsBegan();
    const int succeeded = clan->ritualsSucceeded();

    game->setTime(20);
    clan->performedRitualForMyth(kLongWalk, 0);
    game->setTime(22);
    clan->performedRitualForMyth(kLongWalk, 0);
    // Both reports count although they concern the same myth, whose stored time is simply
    // replaced.
    EXPECT_EQ(clan->ritualsBegan(), began + 2);
    EXPECT_EQ(clan->lastStartedRitualForMyth(kLongWalk), 22) << "the later time is kept";
    EXPECT_EQ(clan->lastStartedRitualForMyth(0), 22);
    EXPECT_EQ(clan->lastOtherworld(), 22);
    EXPECT_EQ(clan->lastCompletedRitualForMyth(kLongWalk), -1);

    // Begun at 22: year 2 only.
    for (const auto& [time, thisYear] : {std::pair{32, true}, std::pair{33, false}}) {
        // A year is eleven turns, so 22 to 32 is year 2 and turn 33 opens year 3. The ritual has
        // to stop counting at the change of year, not eleven turns after some later event.
        game->setTime(time);
        EXPECT_EQ(clan->wasRitualPerformedThisYear(), thisYear) << time;
    }

    game->setTime(40);
    // Read before the success is reported, since that report is what raises the fame for questing.
    const int fame = clan->knownForFame(S("questing"));
    clan->performedRitualForMyth(kLongWalk, 1);
    EXPECT_EQ(clan->ritualsSucceeded(), succeeded + 1);
    EXPECT_EQ(clan->lastCompletedRitualForMyth(kLongWalk), 40);
    EXPECT_GT(clan->knownForFame(S("questing")), fame);

    // A reset makes the ritual repeatable at once: completed the repeat interval ago.
    game->setTime(60);
    clan->performedRitualForMyth(kBrokenIce, -1);
    // The time is counted back by whole years of eleven turns. With an interval of 3 years, for
    // example, 60 - 33 gives 27.
    EXPECT_EQ(clan->lastCompletedRitualForMyth(kBrokenIce), 60 - 11 * game->chapter().yearsBeforeRepeatingRitual());
    // The reset writes a time in the past, so the latest completion over all myths is still the
    // Long Walk's at 40. This holds because the interval is at least two years: 60 - 22 is 38.
    EXPECT_EQ(clan->lastCompletedRitualForMyth(0), 40);

    // Any other report changes nothing.
    const QHash<int, int> attempted = clan->ritualsAttempted();
    // With the whole tables kept, the comparison also catches an entry added for another myth.
    const QHash<int, int> completed = clan->ritualsCompleted();
    clan->performedRitualForMyth(kLongWalk, 2);
    EXPECT_EQ(clan->ritualsAttempted(), attempted);
    EXPECT_EQ(clan->ritualsCompleted(), completed);
    EXPECT_EQ(clan->ritualsBegan(), began + 2);
    EXPECT_EQ(clan->ritualsSucceeded(), succeeded + 1);
}

TEST_F(PlayerClanTest, GoingToTheOtherWorldLiftsTheGodsDisfavourAndItsOmen)
{
    clan->addConcern(Concern::concernWithID(concern_DivineDisfavor, QString(), 2, 0, 1));
    ASSERT_GT(clan->levelOfConcern(concern_DivineDisfavor), 0);
    game->setTime(70);
    // Starting clears the concern and notes the visit to the other world, but leaves the per-myth
    // record alone. That record is written when the scene calls performedRitualForMyth, so writing
    // it here too would count a ritual before its scene reports it.
    clan->startRitualForMyth(kLongWalk);
    EXPECT_EQ(clan->levelOfConcern(concern_DivineDisfavor), 0);
    EXPECT_EQ(clan->lastOtherworld(), 70);
    EXPECT_EQ(clan->lastStartedRitualForMyth(kLongWalk), -1) << "the scene records the ritual itself";
}

TEST_F(PlayerClanTest, ACompletedRitualReportsTheQuester)
{
    AchievementsVh::setEnabledUnderTests(true);
    AchievementsVh& achievements = AchievementsVh::sharedManager();
    achievements.authenticateWithCompletion({});
    achievements.deferredReportAchievements();
    QString error;
    // The store is emptied before anything is reported, so the progress read below comes from this
    // test's rituals.
    ASSERT_TRUE(achievements.store().reset(&error)) << error.toStdString();

    // One myth of the sample has a ritual scene, so one completion (or reset) is the whole way.
    clan->performedRitualForMyth(kBrokenIce, -1);
    // Progress is read from the store after the deferred report has run; the same call is needed
    // again after the success below.
    achievements.deferredReportAchievements();
    EXPECT_EQ(achievements.store().progress().value(S("Quester.%1").arg(game->chapterID())), 0)
        << "a reset reports nothing by itself";
    clan->performedRitualForMyth(kLongWalk, 1);
    achievements.deferredReportAchievements();
    EXPECT_EQ(achievements.store().progress().value(S("Quester.%1").arg(game->chapterID())), 100)
        << "the one ritual myth of the sample completed";
    // The switch is static and outlasts the test, so it has to be turned off again for the tests
    // that follow.
    AchievementsVh::setEnabledUnderTests(false);
}

// A refusal is a null string, and the answer on success is the name of the queued scene. Two
// conditions are tried apart: the Long Walk has a scene but is known only to level 1, and the
// other myth is known to level 3 but has no ritual scene.
TEST_F(PlayerClanTest, BeginningARitualQueuesTheMythsScene)
{
    game->setTime(44);
    clan->setMythKnown(kLongWalk, 1);
    EXPECT_TRUE(clan->beginRitualForMyth(kLongWalk).isNull()) << "not known well enough";
    EXPECT_FALSE(game->queue().isInQueue(S("quest_LongWalk")));
    clan->setMythKnown(kBrokenIce, 3);
    EXPECT_TRUE(clan->beginRitualForMyth(kBrokenIce).isNull()) << "a myth without a ritual scene";

    clan->setMythKnown(kLongWalk, 2);
    EXPECT_EQ(clan->beginRitualForMyth(kLongWalk), S("quest_LongWalk"));
    EXPECT_TRUE(game->queue().isInQueue(S("quest_LongWalk")));
    // The visit is dated when the scene is queued, before the scene has reported anything.
    EXPECT_EQ(clan->lastOtherworld(), 44);
}

TEST_F(PlayerClanTest, RitualsVenturesAndSacrificesComeBackFromASave)
{
    // Turn 58 lies in year 5. The check after loading that a ritual was performed this year
    // depends on the reports below carrying that same year.
    game->setTime(5 * 11 + 3);
    clan->performedRitualForMyth(kLongWalk, 0);
    clan->performedRitualForMyth(kLongWalk, 1);
    // With the reset, the completed table holds two myths, one of them with a time counted back
    // from now.
    clan->performedRitualForMyth(kBrokenIce, -1);
    clan->trackSacrificeTo(4);
    clan->setMagic(S("StormArm"), 0);
    // The last argument forces the success, so the outcome does not depend on a die.
    clan->sacrificeTo(1, S("StormArm"), 0, 0, false, true);
    const int leader = addLeader(kMale, 1).index();
    clan->startVenture(Venture::ventureWithID(S("venture_Worship")), leader, false);
    clan->enableVenture(S("venture_FeastNeighbors"));

    // Everything is read before the record is loaded, so the comparisons need nothing from the old
    // clan afterwards.
    const QHash<int, int> attempted = clan->ritualsAttempted();
    const QHash<int, int> completed = clan->ritualsCompleted();
    const QHash<int, int> sacrifices = clan->sacrifices();
    const int began = clan->ritualsBegan(), succeeded = clan->ritualsSucceeded();
    const int otherworld = clan->lastOtherworld(), lastSacrifice = clan->lastSacrifice();
    const QString ventureText = clan->ventureText();

    PlayerClan* loaded = loadRecord(recordBytes(kSaveVersion));
    EXPECT_EQ(loaded->ritualsAttempted(), attempted);
    EXPECT_EQ(loaded->ritualsCompleted(), completed);
    EXPECT_EQ(loaded->ritualsBegan(), began);
    EXPECT_EQ(loaded->ritualsSucceeded(), succeeded);
    EXPECT_EQ(loaded->lastOtherworld(), otherworld);
    EXPECT_TRUE(loaded->wasRitualPerformedThisYear());
    EXPECT_EQ(loaded->sacrifices(), sacrifices);
    EXPECT_TRUE(loaded->haveRecentlySacrificedTo(4));
    EXPECT_EQ(loaded->lastSacrifice(), lastSacrifice);
    // A sacrifice dates both times alike, so one expected value serves for the two.
    EXPECT_EQ(loaded->lastSacrificeDialog(), lastSacrifice);
    ASSERT_EQ(loaded->ventures().size(), 1u);
    EXPECT_EQ(loaded->ventures().front()->leader, leader);
    EXPECT_TRUE(loaded->ventureIsInEffect(S("venture_Worship")));
    EXPECT_TRUE(loaded->shouldShowVenture(*Venture::ventureWithID(S("venture_FeastNeighbors"))));
    EXPECT_EQ(loaded->ventureText(), ventureText);
    // A null id has to be answered with false, even while one venture is running and another is
    // enabled.
    EXPECT_FALSE(loaded->canNowPerformVentureWithID(QString()));
}
