// The player clan's concerns and benefits from scenes: banishing (and asking what a banishing
// would drive off), concerns added with their durations and refused reasons, extensions up to
// their limit, distracting conflicts with the people in them, food concerns, benefits with the
// dashboard and the content checks made under the test runner, complaints put off, and the recap.
#include "PlayerClanFunctionTestSupport.h"

#include "platform/RunningUnitTests.h"

namespace {

// Runs scene functions by name against a game built for the purpose, then reads the outcome back
// from the player clan. Starting concerns and treasures are put on the clan directly, the function
// goes through call or callInteger, and wentOn tells whether the scene was allowed to continue.
// Refused arguments are checked by a stopped scene or by the line they leave in the log, often
// with a check that the clan is unchanged. Many tests walk a table of cases and build a new game
// for each, so what one case adds or cancels cannot reach the next.
class ConcernFunctionsTest : public SharedBundleTest<ConcernFunctionsTest> {
public:
    static QString scenes() { return playerClanScenes(); }
};

using G = PlayerClanGame;

// Goes straight to the clan and not through the scene function AddConcern, so a test can set up
// what it needs without the checks on reasons and durations. A negative level sets up a boon.
void addConcern(PlayerClan& clan, int id, int level, const char* why = "it happened")
{
    clan.addConcern(Concern::concernWithID(id, QString::fromLatin1(why), level, 10));
}

// Moves the game on until the turn of the year is the one asked for.
void goToTurnInYear(Game& game, int turn)
{
    // The turn is compared before each step, so a game already at the right turn does not move,
    // and at most eleven steps are taken. The ASSERT_EQ below ends only this helper on a miss; the
    // calling test records the failure and carries on.
    for (int i = 0; i < 11 && game.turnInYear() != turn; ++i) game.setTime(game.time() + 1);
    ASSERT_EQ(game.turnInYear(), turn);
}

TEST_F(ConcernFunctionsTest, BanishingCountsWhatItWouldDriveOffAndDrivesItOffOnlyWhenAsked)
{
    struct Case {
        const char* what;
        bool haunting, blankMaps, curse;
        // Zero only asks for the count; the 1 and 2 used here both banish.
        int argument;
        int ashen;
        // The count is the same whether the scene asks or banishes: a haunting and a curse give 2
        // either way.
        int expected;
        // 21061 goes to 0 on banishing, while 5 and 3 stay as they are. In this table 21061 comes
        // only together with a haunting and a curse.
        int ashenAfter;
        int exploringBonusAdded;
    };
    for (const Case& c : {
             Case{"haunting and a curse, only asked", true, false, true, 0, 21061, 2, 21061, 0},
             Case{"haunting and a curse, banished", true, false, true, 1, 21061, 2, 0, 0},
             Case{"blank maps banished", false, true, false, 1, 5, 1, 5, 1},
             Case{"blank maps only asked", false, true, false, 0, 5, 1, 5, 0},
             Case{"nothing to banish", false, false, false, 1, 3, 0, 3, 0},
             Case{"everything, banished", true, true, true, 2, 21061, 3, 0, 1},
         }) {
        SCOPED_TRACE(c.what);
        G g;
        if (c.haunting) addConcern(*g.player, concern_Haunting, 2);
        if (c.blankMaps) addConcern(*g.player, concern_BlankMaps, 1);
        if (c.curse) g.player->gainTreasure(g.treasure(1522));
        // These variables are set through static calls and not on g, so each pass writes its own
        // starting values before the call.
        G::set("tooManyGhosts", 4);
        G::set("ashen", c.ashen);
        G::set("bonusAllExploringTests", 2);
        EXPECT_EQ(g.callInteger("BanishConcerns", {G::n(c.argument)}), c.expected);
        const bool banished = c.argument != 0;
        EXPECT_EQ(g.player->levelOfConcern(concern_Haunting), c.haunting && !banished ? 2 : 0);
        EXPECT_EQ(g.player->levelOfConcern(concern_BlankMaps), c.blankMaps && !banished ? 1 : 0);
        // Treasure 1522 is the curse of this table: it counts as one thing to banish and is taken
        // from the clan with the concerns.
        EXPECT_EQ(g.player->hasTreasure(1522), c.curse && !banished);
        // The ghosts are cleared by banishing as such, even in the case that finds nothing to
        // banish and returns 0.
        EXPECT_EQ(G::integer("tooManyGhosts"), banished ? 0 : 4);
        EXPECT_EQ(G::integer("ashen"), c.ashenAfter);
        // Only banished blank maps raise the bonus, from 2 to 3; asking about them leaves it at 2.
        EXPECT_EQ(G::integer("bonusAllExploringTests"), 2 + c.exploringBonusAdded);
    }
}

TEST_F(ConcernFunctionsTest, BanishingLeavesConcernsItDoesNotNameAndWeakenedOnes)
{
    G g;
    addConcern(*g.player, concern_MoraleStress, 2);
    addConcern(*g.player, concern_CropStress, -1);  // a boon, not a stress
    addConcern(*g.player, concern_FoodStress, 3);   // not among the banished
    g.player->gainTreasure(g.treasure(1577));
    // Things are counted, not levels: the morale stress of level 2 is one and treasure 1577 is the
    // other. Adding up levels would give 3.
    EXPECT_EQ(g.callInteger("BanishConcerns", {G::n(1)}), 2);
    EXPECT_EQ(g.player->levelOfConcern(concern_MoraleStress), 0);
    EXPECT_EQ(g.player->levelOfConcern(concern_CropStress), -1);
    EXPECT_EQ(g.player->levelOfConcern(concern_FoodStress), 3);
    EXPECT_FALSE(g.player->hasTreasure(1577));
}

TEST_F(ConcernFunctionsTest, AConcernLastsItsSeasonsAndARefusedReasonStopsTheScene)
{
    G g;
    goToTurnInYear(*g.game, 3);
    const OSLValue half = OSLValue::valueWithDouble(0.5);
    struct Case {
        OSLValue seasons;
        // A season is two turns, so 2 seasons make 4 turns and half a season 1. Five seasons from
        // turn 3 run past the end of the year and take one more, 11 in place of 10. Values from
        // 20000 up give turns directly: 20003 is 3 turns.
        int turns;
    };
    for (const Case& c : {Case{G::n(2), 4}, Case{G::n(5), 11}, Case{G::n(20003), 3}, Case{half, 1}}) {
        SCOPED_TRACE(c.seasons.description().toStdString());
        LogCapture log;
        // The arguments are the level, the concern, the duration and the reason, in that order.
        g.call("AddConcern", {G::n(2), G::n(concern_MoraleStress), c.seasons, G::text("the feud drags on")});
        ASSERT_TRUE(G::wentOn());
        const QList<const Concern*> held = g.player->concernsWithID(concern_MoraleStress);
        ASSERT_EQ(held.size(), 1);
        EXPECT_EQ(held[0]->value(), 2);
        EXPECT_EQ(held[0]->ends(), g.game->time() + c.turns);
        EXPECT_EQ(held[0]->lastChangeText(), QStringLiteral("the feud drags on"));
        EXPECT_TRUE(log.contains(QStringLiteral("AddConcern of"))) << "the trace names the concern";
        EXPECT_TRUE(log.contains(QStringLiteral("Level now 2")));
        // The game is shared by all passes of this loop, so the concern has to go before the next
        // one; otherwise held would have two entries. It also leaves level 0 for the refusals
        // below, where any other level would mean that a refused concern was added after all.
        g.player->cancelConcernLevel(concern_MoraleStress, 0);
    }
    struct Refused {
        OSLValue seasons;
        const char* why;
        const char* assertion;
    };
    // Parentheses and curly quotes each make a reason invalid. The third case has an acceptable
    // reason, so only its duration can stop the scene.
    for (const Refused& r : {Refused{G::n(2), "the feud (again)", "invalid description"},
                             Refused{G::n(2), "the “feud” drags on", "invalid description"},
                             Refused{G::text("two"), "the feud drags on", "AddConcern duration not a number"}}) {
        SCOPED_TRACE(r.why);
        LogCapture log;
        g.call("AddConcern", {G::n(1), G::n(concern_MoraleStress), r.seasons, G::text(r.why)});
        EXPECT_FALSE(G::wentOn());
        EXPECT_TRUE(log.contains(QString::fromUtf8(r.assertion)));
        EXPECT_EQ(g.player->levelOfConcern(concern_MoraleStress), 0);
    }
}

TEST_F(ConcernFunctionsTest, AnExtensionMayBeLongButNotEndless)
{
    struct Case {
        OSLValue seasons;
        bool accepted;
        int addedTurns;
        const char* assertion;
    };
    // The two sides of the limit: 20999 adds 999 turns, while 21000 is refused.
    for (const Case& c : {Case{G::n(20999), true, 999, nullptr},
                          Case{G::n(21000), false, 0, "ExtendConcern duration probably invalid"},
                          Case{G::n(20001), true, 1, nullptr},
                          Case{G::text("long"), false, 0, "ExtendConcern duration not a number"}}) {
        SCOPED_TRACE(c.seasons.description().toStdString());
        G g;
        addConcern(*g.player, concern_MoraleStress, 1);
        const int ends = g.player->concernsWithID(concern_MoraleStress).at(0)->ends();
        LogCapture log;
        g.call("ExtendConcern", {G::n(concern_MoraleStress), c.seasons});
        EXPECT_EQ(G::wentOn(), c.accepted);
        // A refused extension has addedTurns 0, so this also checks that the end of the concern
        // did not move.
        EXPECT_EQ(g.player->concernsWithID(concern_MoraleStress).at(0)->ends(), ends + c.addedTurns);
        if (c.assertion) { EXPECT_TRUE(log.contains(QString::fromLatin1(c.assertion))); }
    }
}

TEST_F(ConcernFunctionsTest, ADistractingConflictNamesItsPeopleAndItsLength)
{
    struct Case {
        const char* what;
        int people;  // 0: the number 0; 1: the first leader; 2: both leaders as a list
        int kind;
        OSLValue seasons;
        int turnInYear;
        // From turn 3 two seasons are 4 turns, but from turn 8 they cross the end of the year and
        // take 5. Five seasons begun at the last turn take 12, two more than the plain 10.
        int turns;
    };
    for (const Case& c : {Case{"nobody, a half season", 0, 0, OSLValue::valueWithDouble(0.5), 3, 1},
                          Case{"one person, five seasons at the year's last turn", 1, 0, G::n(5), 11, 12},
                          Case{"two people, the chief's quarrel", 2, 5, G::n(2), 3, 4},
                          Case{"two seasons reaching the Sacred Time", 1, 1, G::n(2), 8, 5},
                          Case{"a negative length counts as none", 1, 0, G::n(-3), 3, 0}}) {
        SCOPED_TRACE(c.what);
        G g;
        goToTurnInYear(*g.game, c.turnInYear);
        OSLValue people = G::n(0);
        if (c.people >= 1) people = g.person(g.leaders[0]);
        // Adding a second value to the first person makes the list, and its order decides who
        // becomes person1 and who person2.
        if (c.people == 2) people.addValue(g.person(g.leaders[1]));
        g.call("DistractingConflict", {c.seasons, G::text("a quarrel over cattle"), people, G::n(c.kind)});
        ASSERT_TRUE(G::wentOn());
        const QList<const Concern*> held = g.player->concernsWithID(concern_DistractingConflict);
        ASSERT_EQ(held.size(), 1);
        EXPECT_EQ(held[0]->value(), 1);
        EXPECT_EQ(held[0]->ends(), g.game->time() + c.turns);
        // Kind 5 is the one in this table that sets the clan to 1; kinds 0 and 1 leave it at 0.
        EXPECT_EQ(held[0]->clan(), c.kind == 5 ? 1 : 0);
        // A place with nobody in it holds -1, not 0.
        EXPECT_EQ(held[0]->person1(), c.people >= 1 ? g.leaders[0] : -1);
        EXPECT_EQ(held[0]->person2(), c.people == 2 ? g.leaders[1] : -1);
    }
    G g;
    LogCapture log;
    // A clan value is neither a person nor the number 0, so the scene stops before any concern is
    // added.
    g.call("DistractingConflict", {G::n(2), G::text("a quarrel"), OSLValue::valueWithClan(g.rival), G::n(0)});
    EXPECT_FALSE(G::wentOn());
    EXPECT_TRUE(log.contains(QStringLiteral("DistractingConflict arg must be person")));
    EXPECT_TRUE(g.player->concernsWithID(concern_DistractingConflict).isEmpty());
}

TEST_F(ConcernFunctionsTest, LevelsOfConcernsAndOfTheFoodConcerns)
{
    G g;
    addConcern(*g.player, concern_FoodStress, 1);
    addConcern(*g.player, concern_HerdStress, 1);
    addConcern(*g.player, concern_FoodBounty, 4);
    EXPECT_EQ(g.callInteger("LevelOfFoodConcerns"), -2) << "a bounty can outweigh the stresses";
    addConcern(*g.player, concern_CropStress, 2);
    addConcern(*g.player, concern_PunishingWind, 1);
    addConcern(*g.player, concern_ForagingStress, 1);
    addConcern(*g.player, concern_HuntingStress, 1);
    // The sum is 3. The wind counts once here, although LevelOfConcern below also adds it to the
    // crops; using that figure for the crops would count it twice and give 4.
    EXPECT_EQ(g.callInteger("LevelOfFoodConcerns"), 1 + 1 + 2 + 1 + 1 + 1 - 4);
    EXPECT_EQ(g.callInteger("LevelOfConcern", {G::n(concern_CropStress)}), 3) << "the wind adds to the crops' stress";
    LogCapture log;
    G::set("answer", 5);
    EXPECT_EQ(g.callInteger("LevelOfConcern", {G::n(0)}), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("LevelOfConcern(0)")));
}

// The text has to match from the beginning of the reason, and the concern's number has to match
// too. So "feud" finds nothing although it occurs in the first reason, and "Orlan" finds nothing
// among the magic concerns.
TEST_F(ConcernFunctionsTest, GenericConcernsAreFoundAndCancelledByTheStartOfTheirReason)
{
    G g;
    addConcern(*g.player, concern_ClanGeneric, 1, "Orlan's feud|the feud goes on");
    addConcern(*g.player, concern_ClanGeneric, 1, "Harvest|the harvest was poor");
    EXPECT_EQ(g.callInteger("HaveGenericConcern", {G::n(concern_ClanGeneric), G::text("Orlan")}), 1);
    EXPECT_EQ(g.callInteger("HaveGenericConcern", {G::n(concern_MagicGeneric), G::text("Orlan")}), 0);
    EXPECT_EQ(g.callInteger("HaveGenericConcern", {G::n(concern_ClanGeneric), G::text("feud")}), 0);
    g.call("CancelGenericConcern", {G::n(concern_ClanGeneric), G::text("Orlan")});
    const QList<const Concern*> left = g.player->concernsWithID(concern_ClanGeneric);
    ASSERT_EQ(left.size(), 1);
    EXPECT_TRUE(left[0]->lastChangeText().startsWith(QStringLiteral("Harvest")));
    // A text that matches no reason cancels nothing.
    g.call("CancelGenericConcern", {G::n(concern_ClanGeneric), G::text("Nothing")});
    EXPECT_EQ(g.player->concernsWithID(concern_ClanGeneric).size(), 1);
}

TEST_F(ConcernFunctionsTest, CancellingByLevelTakesOneConcernOfThatLevelOrEveryOne)
{
    struct Case {
        int level;
        int left;
    };
    // The three concerns add up to 6. Level 0 cancels them all, 2 leaves 4 and 3 leaves 3. Level 4
    // is accepted although no concern has it, and leaves 6; level 5, tried after the loop, stops
    // the scene.
    for (const Case& c : {Case{0, 0}, Case{2, 1 + 3}, Case{3, 1 + 2}, Case{4, 1 + 2 + 3}}) {
        SCOPED_TRACE(c.level);
        G g;
        for (int level : {1, 2, 3}) addConcern(*g.player, concern_MoraleStress, level);
        LogCapture log;
        g.call("CancelConcern", {G::n(c.level), G::n(concern_MoraleStress)});
        EXPECT_EQ(g.player->levelOfConcern(concern_MoraleStress), c.left);
        EXPECT_TRUE(log.contains(QStringLiteral("CancelConcern of %1. Level now %2").arg(int(concern_MoraleStress)).arg(c.left)));
    }
    G g;
    LogCapture log;
    g.call("CancelConcern", {G::n(5), G::n(concern_MoraleStress)});
    EXPECT_FALSE(G::wentOn());
    EXPECT_TRUE(log.contains(QStringLiteral("CancelConcern(5)")));
}

TEST_F(ConcernFunctionsTest, ABenefitIsHeldForItsTurnsWithItsExplanation)
{
    struct Case {
        int key;
        bool dashboard;
    };
    for (const Case& c : {Case{1009, true}, Case{1014, false}}) {
        SCOPED_TRACE(c.key);
        G g;
        goToTurnInYear(*g.game, 3);
        int posted = 0;
        // Watching begins after the turn has been set, so anything posted while the game moves on
        // is not counted as the benefit's doing.
        NotificationCenter::defaultCenter().addObserver(QStringLiteral("Vh:Dashboard"),
                                                        [&posted](const Notification&) { ++posted; }, nullptr, &g);
        g.call("AddBenefit", {G::n(c.key), G::n(2), G::text("neighbours owe us")});
        ASSERT_TRUE(G::wentOn());
        const TreasurePtr held = g.player->quasiTreasures().treasureForKey(c.key);
        ASSERT_TRUE(held);
        EXPECT_EQ(held->turnsRemaining(), 4);
        EXPECT_EQ(held->reward(), QStringLiteral("neighbours owe us"));
        // Only whether something was posted matters, not how often.
        EXPECT_EQ(posted > 0, c.dashboard);
    }
    struct Refused {
        OSLValue benefit;
        OSLValue seasons;
        OSLValue explanation;
        const char* assertion;
    };
    // Each case spoils one argument and keeps the others acceptable, so the logged line belongs to
    // that argument. 1001 is a number that AddBenefit refuses because its treasure is not a
    // quasi-treasure.
    for (const Refused& r : {Refused{G::text("Goodwill"), G::n(2), G::text("x"), "AddBenefit no treasure"},
                             Refused{G::n(1001), G::n(2), G::text("x"), "not quasi-treasure"},
                             Refused{G::n(1009), G::text("two"), G::text("x"), "AddBenefit duration not a number"},
                             Refused{G::n(1009), G::n(2), G::n(3), "AddBenefit explanation not a string"}}) {
        SCOPED_TRACE(r.assertion);
        G g;
        LogCapture log;
        g.call("AddBenefit", {r.benefit, r.seasons, r.explanation});
        EXPECT_FALSE(G::wentOn());
        EXPECT_TRUE(log.contains(QString::fromLatin1(r.assertion)));
        EXPECT_TRUE(g.player->quasiTreasures().allTreasures().isEmpty());
    }
}

// The explanations of benefits are checked only under the test runner; a game takes them as
// they are.
TEST_F(ConcernFunctionsTest, ABenefitsExplanationIsCheckedOnlyUnderTheTestRunner)
{
    struct Case {
        int key;
        const char* explanation;
        const char* assertion;  // null: accepted
    };
    // With a bar in the explanation, the part after it is checked: "Goodwill|Neighbours trust us"
    // is refused and the message quotes only "Neighbours trust us". A capital alone does not
    // refuse, since the explanation beginning with Kasmar and the one ending in Draveth pass.
    const Case cases[] = {
        {1530, "the neighbours trust us", nullptr},
        {1530, "Neighbours trust us", "AddBenefit for kJustWhy has capitalized explanation “Neighbours trust us”"},
        {1530, "Goodwill|Neighbours trust us", "capitalized explanation “Neighbours trust us”"},
        {1530, "Goodwill|the neighbours trust us", nullptr},
        {1530, "Kasmar speaks for us", nullptr},
        {1530, "Peace|Word from the hills|Draveth", nullptr},
        {1009, "Neighbours owe us", nullptr},  // its explanation stands alone
        {1014, "", "AddBenefit with no explanation “”"},
    };
    // Each explanation is tried both ways. Three of the eight are refused under the test runner,
    // and with the flag off all eight are accepted and give the benefit.
    for (bool underTests : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.key << " " << c.explanation << (underTests ? " (tests)" : " (play)"));
            G g;
            SetRunningUnitTests(underTests);
            LogCapture log;
            g.call("AddBenefit", {G::n(c.key), G::n(2), G::text(c.explanation)});
            // The flag is not part of g, so it is put back right after the call, before the
            // results are checked and the next game is built.
            SetRunningUnitTests(true);
            const bool refused = underTests && c.assertion;
            EXPECT_EQ(G::wentOn(), !refused);
            EXPECT_EQ(g.player->hasTreasure(c.key), !refused);
            // The expected messages contain curly quotes, so they are read as UTF-8; Latin-1 would
            // garble them and the search would fail.
            if (refused) { EXPECT_TRUE(log.contains(QString::fromUtf8(c.assertion))); }
        }
    }
}

TEST_F(ConcernFunctionsTest, TheChiefsComplaintIsPutOffForSeasonsOrLifted)
{
    G g;
    goToTurnInYear(*g.game, 3);
    g.call("PreventComplaint", {G::n(concern_NoChiefWarning), G::n(2)});
    // The delay is four turns for each season given, 8 here, unlike the two turns a season that
    // AddConcern uses. The complaint about the broken ring is put off together with the chief's.
    EXPECT_EQ(g.player->chiefComplaint(), g.game->time() + 2 * 4);
    EXPECT_EQ(g.player->brokenRingComplaint(), g.player->chiefComplaint());
    g.call("PreventComplaint", {G::n(concern_NoChiefWarning), G::n(0)});
    // Zero seasons lifts the delay by storing 0, not the current time.
    EXPECT_EQ(g.player->chiefComplaint(), 0);
    EXPECT_EQ(g.player->brokenRingComplaint(), 0);
    LogCapture log;
    g.call("PreventComplaint", {G::n(concern_SicknessWarning), G::n(2)});
    // A warning that cannot be put off is only logged: the scene goes on and the chief's complaint
    // keeps its 0.
    EXPECT_TRUE(G::wentOn());
    EXPECT_TRUE(log.contains(QStringLiteral("preventComplaint: concern_SicknessWarning unknown")));
    EXPECT_EQ(g.player->chiefComplaint(), 0);
}

TEST_F(ConcernFunctionsTest, RewardsForChoosingAPersonAddUp)
{
    G g;
    g.call("AddRewardForChoosing", {g.person(g.leaders[1]), G::n(2)});
    g.call("AddRewardForChoosing", {g.person(g.leaders[1]), G::n(3)});
    EXPECT_EQ(g.player->chooseLeaderReward(g.leaders[1]), 5);
    EXPECT_EQ(g.player->chooseLeaderReward(g.leaders[0]), 0);
    LogCapture log;
    // The number 0 in place of a person is logged and does not stop the scene.
    g.call("AddRewardForChoosing", {G::n(0), G::n(2)});
    EXPECT_TRUE(G::wentOn());
    EXPECT_TRUE(log.contains(QStringLiteral("AddRewardForChoosing(0)")));
}

TEST_F(ConcernFunctionsTest, TheRecapGrowsLineByLine)
{
    G g;
    g.call("RecapText", {G::n(2), G::text("The herds grew.")});
    g.call("RecapText", {G::n(2), G::text("The rains came.")});
    // The second text is appended to the same position after a space, and position 1 stays empty.
    EXPECT_EQ(g.player->recap(2), QStringLiteral("The herds grew. The rains came."));
    EXPECT_TRUE(g.player->recap(1).isEmpty());
    // Text in place of a number and the position 4 both stop the scene.
    for (const OSLValue& position : {G::text("two"), G::n(4)}) {
        LogCapture log;
        g.call("RecapText", {position, G::text("Lost.")});
        EXPECT_FALSE(G::wentOn());
    }
    LogCapture log;
    g.call("RecapText", {G::text("two"), G::text("Lost.")});
    EXPECT_TRUE(log.contains(QStringLiteral("RecapText needs number, not two")));
}

TEST_F(ConcernFunctionsTest, StressesWeighNegativeAgainstPositiveConcerns)
{
    G g;
    QList<int> held;
    // The numbers are copied first because cancelling changes the clan's concerns, which must not
    // happen while they are being walked through. Starting from none makes the counts below depend
    // only on what this test adds.
    for (const ConcernPtr& concern : g.player->concerns()) held.append(concern->concernID());
    for (int id : held) g.player->cancelConcernLevel(id, 0);
    EXPECT_EQ(g.call("Stresses").integerValue(), 0);
    EXPECT_EQ(g.callInteger("WeHaveMagicStress"), 0);
    EXPECT_EQ(g.callInteger("WeHaveMagicBounty"), 0);
    addConcern(*g.player, concern_RitualMagicStress, 2);  // magic
    addConcern(*g.player, concern_MoraleStress, 1);       // clan
    // Concerns are counted, not their levels: levels 2 and 1 make two stresses, not 3.
    EXPECT_EQ(g.callInteger("Stresses"), 2);
    EXPECT_EQ(g.callInteger("WeHaveMagicStress"), 1);
    EXPECT_EQ(g.callInteger("WeHaveMagicBounty"), 0);
    addConcern(*g.player, concern_DivineDisfavor, -1);  // the gods smile on us
    addConcern(*g.player, concern_BadLuck, -2);         // good luck
    // Two stresses against two boons come to 0. Among the magic concerns one stress stands against
    // two boons, so the balance tips from stress to bounty.
    EXPECT_EQ(g.callInteger("Stresses"), 0);
    EXPECT_EQ(g.callInteger("WeHaveMagicStress"), 0);
    EXPECT_EQ(g.callInteger("WeHaveMagicBounty"), 1);
}

}  // namespace
