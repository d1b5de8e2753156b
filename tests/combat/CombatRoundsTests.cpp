// Rounds and results of a combat on a game of the sample chapter: each shape of outcome at a
// distance (from a combat file made for it), the round in contact, retreats, parleys, casualty
// orders, victory points, loot, captives and a lost fortification, battle magic and rituals, the
// finishing step, and a whole battle played again from the same seed.
#include "combat/Combat.h"
#include "combat/CombatTables.h"
#include "game/Game.h"
#include "game/Mission.h"
#include "game/SkillTests.h"
#include "model/Clan.h"
#include "model/Person.h"
#include "playerclan/PlayerClan.h"
#include "utilities/Dice.h"
#include "utilities/RuntimeHelpers.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Each test runs on a freshly started game with a fixed seed. Two kinds of raid are built from it,
// by us and on us, between the player clan and one other clan. Most tests then choose the options,
// force the skill test's result, play one step and read the outcome from the combat, the clans and
// the game's variables. Those variables belong to the game, so a loop over cases has to clear what
// its next pass would misread.
class CombatRoundsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CombatTables::reset();
        SkillTests::resetDebuggingForTesting();
        // The seed is taken up by the next game that starts, so it must be set before
        // startUnitTest().
        Game::setSeedForNextGame(4242);
        game = &Game::startUnitTest();
        player = PlayerClan::playerClan();
        ASSERT_NE(player, nullptr);
        // Takes the first clan that is neither the player's nor a group; the check on other, null
        // at the start of each test, keeps later clans from replacing it.
        for (Clan* clan : Clan::allClans())
            if (!clan->isPlayerClan() && !clan->isGroup() && !other) other = clan;
        ASSERT_NE(other, nullptr);
        other->setActive(true);
        // With no works on the other clan, the numbers in the tests do not depend on what the
        // chapter gave it.
        other->setFortifications(0);
        game->setTime(24);
    }
    void TearDown() override
    {
        // These switches are static and survive the game, so they are put back here even when a
        // test has stopped before its own clean-up. The seed goes back to nullopt so that a later
        // game is not bound to 4242.
        SkillTests::resetDebuggingForTesting();
        Combat::setDebugLoseFortifications(false);
        Dice::setDicePreference(0);
        SetQAEnabled(false);
        Game::reset();
        Game::setSeedForNextGame(std::nullopt);
        CombatTables::reset();
    }

    // Loads the combat file made for these tests in place of the chapter's.
    static void useRoundsFile()
    {
        // Without the reset the options already loaded would stay, since the first option table of
        // a run wins. The ASSERT below leaves only this helper, not the test that called it.
        CombatTables::reset();
        ASSERT_TRUE(CombatTables::loadFromFile(FixturePath(QStringLiteral("lua/combat_rounds.lua"))));
    }
    // The player clan raids the other clan with sides of the given sizes.
    std::unique_ptr<Combat> raidByUs(int regular, int elite, int theirRegular, int theirElite, int kind = type_Raid)
    {
        // Our side gets its size as it is built, theirs is overwritten afterwards. We are the
        // attacker here, so "us" is the raider in what the tests expect of winners and broken
        // sides.
        auto combat = Combat::raidAgainstBy(kind, *other, Combatant::initWithClan(1, false, regular, elite));
        combat->them().setRegularWarriors(theirRegular);
        combat->them().setEliteWarriors(theirElite);
        return combat;
    }
    // The other clan raids the player clan with sides of the given sizes.
    std::unique_ptr<Combat> raidOnUs(int regular, int elite, int theirRegular, int theirElite)
    {
        // Both sides' numbers are set after the combat is built and replace the ones it chose
        // itself. Here "them" is the attacker and the player clan defends.
        auto combat = Combat::raidByObjective(type_Raid, *other, 0);
        combat->us().setRegularWarriors(regular);
        combat->us().setEliteWarriors(elite);
        combat->them().setRegularWarriors(theirRegular);
        combat->them().setEliteWarriors(theirElite);
        return combat;
    }
    static void choose(Combat& combat, const char* ours, const char* theirs)
    {
        // The sides keep pointers into the option table, so the table must be loaded before this
        // call, and a combat must not be used after a later reset of the tables. That is why the
        // loops build a new combat after each useRoundsFile().
        combat.us().setOption(&CombatOption::optionWithKey(QLatin1String(ours)));
        combat.them().setOption(&CombatOption::optionWithKey(QLatin1String(theirs)));
    }
    // Whether the other clan will talk: its template says so, and no fight to the end is asked.
    void setTheyParley(bool willing)
    {
        // The blueprint is copied, changed and set back, because inserting into the copy alone
        // would leave the clan as it was.
        QVariantMap blueprint = other->blueprint();
        blueprint.insert(QStringLiteral("willParley"), willing ? 1 : 0);
        other->setBlueprint(blueprint);
    }
    static void forceTest(int result, int degree)
    {
        // A result of 1 lets our side win the test and -1 theirs; the degree says by how much.
        // Tests clear the forcing after the round, so that it does not decide rolls they did not
        // mean to fix.
        SkillTests::forceTestResult(result);
        SkillTests::forceTestDegree(degree);
    }

    Game* game = nullptr;
    PlayerClan* player = nullptr;
    Clan* other = nullptr;
};

}  // namespace

// --- The round at a distance ----------------------------------------------------------------------

TEST_F(CombatRoundsTest, EachShapeOfOutcomeAtADistance)
{
    // Half of degree 2 and half of degree 1 rounded up both give a bonus of 1, while the whole of
    // degree 2 gives 2. So the two "skirmish" cases tell the codes apart, which a degree of 1
    // could not do.
    const struct Case {
        const char* ours;
        const char* theirs;
        bool theyParley;
        int test;  // 0: no test may run; 1 or -1 the forced result
        int degree;
        const char* text;
        int ourBonus, theirBonus, state;
    } cases[] = {
        // A fixed outcome gives its bonus to the other side, and the loser's -100 (0 without a
        // test) then replaces it.
        {"hold", "hold", true, 0, 0, "Quiet.", 0, 0, state_Disengaged},
        // A parley outcome is taken when they will talk; otherwise the test decides.
        {"hold", "parley", true, 0, 0, "Talk.", 0, 0, state_ParleyProposed},
        {"hold", "parley", false, 1, 1, "Won.", 1, 0, state_Disengaged},
        {"hold", "parley", false, -1, 1, "Lost.", 1, 0, state_Disengaged},
        {"parley", "hold", true, 0, 0, "Agreed.", 0, 0, state_Parleying},
        {"parley", "hold", false, 0, 0, "Refused.", 0, 1, state_InContact},
        // -100 gives half the degree rounded up, -200 the whole degree.
        {"hold", "skirmish", true, 1, 2, "Won.", 1, 0, state_InContact},
        {"hold", "skirmish", true, -1, 2, "Lost.", 0, 2, state_InContact},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 vs %2, parley %3, test %4").arg(c.ours, c.theirs).arg(c.theyParley).arg(c.test).toStdString());
        // Loaded anew for each case, before the combat is built, so that no case sees options or
        // outcomes from the one before.
        useRoundsFile();
        setTheyParley(c.theyParley);
        auto combat = raidByUs(60, 20, 60, 20);
        choose(*combat, c.ours, c.theirs);
        if (c.test != 0) forceTest(c.test, c.degree);
        combat->performDisengagedRound();
        // Clears the forced result at once; otherwise the parley cases with test 0, which follow a
        // forced loss, would run with that loss still in place.
        SkillTests::resetDebuggingForTesting();
        EXPECT_EQ(combat->resultText(), QLatin1String(c.text));
        EXPECT_EQ(combat->us().bonus(), c.ourBonus);
        EXPECT_EQ(combat->them().bonus(), c.theirBonus);
        EXPECT_EQ(combat->state(), c.state);
        // Only our option is recorded here, not theirs.
        EXPECT_EQ(combat->optionsUsed(), QStringList{QLatin1String(c.ours)});
    }
}

TEST_F(CombatRoundsTest, TheJarTakesAFifthOfTheirFightersAndTheirEvadeColumnDecides)
{
    useRoundsFile();
    // They have 15 + 4 = 19 fighters; a fifth is 3.8, cut to 3, which leaves 16.
    auto combat = raidByUs(60, 20, 15, 4);
    choose(*combat, "jar", "hold");
    combat->performDisengagedRound();
    EXPECT_EQ(combat->them().totalFighters(), 16) << combat->description().toStdString();
    EXPECT_EQ(Game::variable(QStringLiteral("j"))->integerValue(), 3);
    EXPECT_EQ(combat->resultText(), QStringLiteral("Jarred."));
    EXPECT_EQ(combat->them().option()->key(), QStringLiteral("hold")) << "their option itself is unchanged";
}

TEST_F(CombatRoundsTest, RetreatsAtADistanceEndTheFight)
{
    const struct Case {
        const char* ours;
        const char* theirs;
        int winner;
        int battleWinner;
    } cases[] = {
        {"withdraw", "hold", kThem, -1},
        {"hold", "withdraw", kUs, 1},
        {"withdraw", "withdraw", 0, 0},
    };
    // The whole of performRound() is played here, not just the round at a distance, because the
    // checks on the finished fight and the round counter need its closing steps too.
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 vs %2").arg(c.ours, c.theirs).toStdString());
        useRoundsFile();
        auto combat = raidByUs(60, 20, 60, 20);
        choose(*combat, c.ours, c.theirs);
        // Fatigue is compared with its value before the round, so the check does not rely on a
        // side starting rested.
        const int theirFatigue = combat->them().fatigue();
        combat->performRound();
        EXPECT_EQ(combat->state(), state_Final);
        EXPECT_EQ(combat->winner(), c.winner);
        EXPECT_TRUE(combat->combatFinished());
        // The variable tells the outcome from our view: 1 when we hold the field, -1 when they do,
        // 0 for nobody.
        EXPECT_EQ(Game::integerVariable(QStringLiteral("battleWinner")), c.battleWinner);
        if (c.winner == 0) {
            // A double retreat at a distance gives -100, unlike the codes 1 to 4 that tell the
            // pairs of retreats apart in contact.
            EXPECT_EQ(Game::integerVariable(QStringLiteral("battleResults")), -100);
        }
        // Their retreat's outcome tires them.
        EXPECT_EQ(combat->them().fatigue() - theirFatigue, c.winner == kUs ? 1 : 0);
        // The counter moves on even though this round ended the fight.
        EXPECT_EQ(combat->round(), 2);
    }
}

TEST_F(CombatRoundsTest, ResultTokens)
{
    // Morale counts upwards as it gets worse: a fright adds 2 and a little one adds 1, so our side
    // goes from 2 to 3 while theirs stays at 2. A string may carry several tokens for both sides.
    auto combat = raidByUs(60, 20, 60, 20);
    combat->processResult(QStringLiteral("usSCARED themSCARED"));
    EXPECT_EQ(combat->us().morale(), 2);
    EXPECT_EQ(combat->them().morale(), 2);
    combat->processResult(QStringLiteral("usLITTLE SCARED"));
    EXPECT_EQ(combat->us().morale(), 3) << "a little fright is not a fright as well";
    EXPECT_EQ(combat->them().morale(), 2);
    combat->processResult(QStringLiteral("usTIRED themTIRED usRESERVES"));
    EXPECT_EQ(combat->us().fatigue(), 1);
    EXPECT_EQ(combat->them().fatigue(), 1);
    EXPECT_TRUE(combat->us().haveReserves());
    // An unknown token is refused loudly, so a misspelt outcome cannot pass as one without effect.
    EXPECT_THROW(combat->processResult(QStringLiteral("no such token")), NSInternalInconsistencyException);

    useRoundsFile();
    auto fromTable = raidByUs(60, 20, 60, 20);
    // The same refusal has to come through when the outcome is read from the combat file during a
    // round.
    choose(*fromTable, "hold", "ritual");
    EXPECT_THROW(fromTable->performDisengagedRound(), NSInternalInconsistencyException);
}

// --- The round in contact -----------------------------------------------------------------------

TEST_F(CombatRoundsTest, AnInContactRoundAwardsVictoryPointsAndLossesByTheDegree)
{
    const struct Case {
        int result;
        int degree;
    } cases[] = {{1, 1}, {1, 2}, {-1, 1}, {-1, 2}};
    // All four cases use the same sizes and options, so the differences between them come from the
    // forced result and degree.
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("result %1 degree %2").arg(c.result).arg(c.degree).toStdString());
        useRoundsFile();
        // Set before the round, as a side that broke would end the fight and blur the numbers. It
        // is set back at the end of each pass because the game goes on to the next case.
        Game::setVariableToInteger(QStringLiteral("directToBattle"), 1);  // nobody breaks
        auto combat = raidByUs(100, 20, 100, 20);
        combat->setState(state_InContact);
        choose(*combat, "hold", "press");
        Combatant& us = combat->us();
        Combatant& them = combat->them();
        // Both values are read before the round, since losses lower them and the expected numbers
        // are worked out from the strength at its start.
        const int ourValue = us.combatValueForCausingCasualties();
        const int theirValue = them.combatValueForCausingCasualties();
        forceTest(c.result, c.degree);
        combat->performInContactRound();
        SkillTests::resetDebuggingForTesting();
        const int d = c.degree;
        // The round's winner strikes at 0.02 + 0.04 d, its ferocity and the loser's risk; the
        // loser strikes back at (9 - d) %, the winner's risk and its own ferocity.
        double ourMult, theirMult;
        // Without ferocity or risk, degree 1 gives the winner 0.06 and the loser 0.08 of their
        // values, and degree 2 gives 0.10 and 0.07. So a narrow win may cost the winner's side
        // more than it deals out.
        if (c.result == 1) {
            // The winner gets the degree plus its option's own victory points; "hold" has none,
            // hence d + 0, while "press" has one and gives d + 1 below.
            EXPECT_EQ(us.victoryPoints(), d + 0);
            EXPECT_EQ(them.victoryPoints(), 0);
            ourMult = 0.02 + 0.04 * d + 0.1 * us.netFerocity() + 0.05 * them.netRisk();
            theirMult = (9 - d) / 100.0 + 0.05 * us.netRisk() + 0.05 * them.netFerocity();
            EXPECT_EQ(combat->resultText().left(7), QStringLiteral("stopped"));
        } else {
            EXPECT_EQ(them.victoryPoints(), d + 1) << "press adds its victory point";
            theirMult = 0.02 + 0.04 * d + 0.1 * them.netFerocity() + 0.05 * us.netRisk();
            ourMult = (9 - d) / 100.0 + 0.05 * them.netRisk() + 0.05 * us.netFerocity();
            EXPECT_EQ(combat->resultText().left(7), QStringLiteral("pressed"));
        }
        // Losses are cut down to a whole number, not rounded, so a product of 7.9 costs 7
        // fighters.
        const int ourLosses = int(theirMult * theirValue);
        EXPECT_EQ(us.totalCasualties(), ourLosses);
        // This comes down to our value after our own losses. Whoever won, their blow lands first
        // at full strength and ours is struck by those who are left, so swapping the two steps in
        // the round would change their losses.
        const int ourValueAfter = ourValue - (ourValue - us.combatValueForCausingCasualties());
        EXPECT_EQ(them.totalCasualties(), int(ourMult * ourValueAfter));
        EXPECT_EQ(combat->roundsEngaged(), 1);
        EXPECT_TRUE(combat->reportedRelativeAbility());
        Game::setVariableToInteger(QStringLiteral("directToBattle"), 0);
    }
}

// The war leader's word on the sides' skill needs a war leader: with every leader away nobody
// speaks (no unknown person, no error), and the word comes in a later round once one is home.
TEST_F(CombatRoundsTest, WithNoWarLeaderAtHandNobodyJudgesTheSidesSkill)
{
    useRoundsFile();
    Game::setVariableToInteger(QStringLiteral("directToBattle"), 1);  // nobody breaks
    // Only leaders who are at home are sent away and remembered, so those who were elsewhere
    // already are not brought home by the second half of the test.
    QList<Person*> away;
    for (Person* leader : player->leaders()) {
        if (!leader->isHome()) continue;
        leader->setLocation(kMissionLocationAway);
        away.append(leader);
    }
    ASSERT_FALSE(away.isEmpty());
    // A value below 1 means there is no war leader; this makes sure the setup worked before the
    // round relies on it.
    ASSERT_LT(player->warLeader(), 1);
    auto combat = raidByUs(100, 20, 100, 20);
    combat->setState(state_InContact);
    {
        // The capture covers the first round only, as it is dropped at the end of this block.
        const LogCapture log;
        choose(*combat, "hold", "press");
        forceTest(1, 1);
        combat->performInContactRound();
        EXPECT_FALSE(combat->reportedRelativeAbility());
        EXPECT_FALSE(combat->resultText().contains(QStringLiteral("-NEUTER-"))) << combat->resultText().toStdString();
        EXPECT_FALSE(log.contains(QStringLiteral("ERROR"))) << log.lines().join(QLatin1Char('\n')).toStdString();
    }
    for (Person* leader : away) leader->setLocation(kMissionLocationHome);
    ASSERT_GE(player->warLeader(), 1);
    choose(*combat, "hold", "press");
    forceTest(1, 1);
    combat->performInContactRound();
    SkillTests::resetDebuggingForTesting();
    // The flag stayed false in the round without a leader, so the word was put off and not lost;
    // had that round set it, nothing would be said now.
    EXPECT_TRUE(combat->reportedRelativeAbility());
    EXPECT_TRUE(combat->resultText().contains(QStringLiteral(" said that "))) << combat->resultText().toStdString();
    Game::setVariableToInteger(QStringLiteral("directToBattle"), 0);
}

TEST_F(CombatRoundsTest, ARoundWonWithARetreatLeavesTheFieldToTheOtherSide)
{
    useRoundsFile();
    auto combat = raidByUs(100, 20, 100, 20);
    combat->setState(state_InContact);
    choose(*combat, "withdraw", "hold");
    // We win the test by 2, but "withdraw" is a retreat, so the field and the victory still go to
    // them.
    forceTest(1, 2);
    combat->performInContactRound();
    EXPECT_EQ(combat->state(), state_Final);
    EXPECT_EQ(combat->winner(), kThem);
}

TEST_F(CombatRoundsTest, BothSidesRetreatingInContactEndTheFightWithoutAWinner)
{
    // The code depends on who did what, ours first: "flee" against "withdraw" is 2 and the reverse
    // is 3. No test is forced, as none should be needed when both sides leave.
    const struct Case {
        const char* ours;
        const char* theirs;
        int code;
    } cases[] = {{"flee", "flee", 1}, {"flee", "withdraw", 2}, {"withdraw", "flee", 3}, {"withdraw", "withdraw", 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 vs %2").arg(c.ours, c.theirs).toStdString());
        useRoundsFile();
        auto combat = raidByUs(100, 20, 100, 20);
        // The same method serves the melee too, so the state is set to that instead of to contact.
        combat->setState(state_Melee);
        choose(*combat, c.ours, c.theirs);
        combat->performInContactRound();
        EXPECT_EQ(combat->state(), state_Final);
        EXPECT_EQ(combat->winner(), 0);
        EXPECT_EQ(Game::integerVariable(QStringLiteral("battleResults")), c.code);
        // Casualty counts do not go below zero, so a sum of 0 means that neither side lost anyone.
        EXPECT_EQ(combat->us().totalCasualties() + combat->them().totalCasualties(), 0);
    }
}

TEST_F(CombatRoundsTest, EnoughVictoryPointsEndTheFightAndFatigueComesEverySecondRoundInContact)
{
    useRoundsFile();
    Game::setVariableToInteger(QStringLiteral("directToBattle"), 1);
    auto combat = raidByUs(200, 40, 200, 40);
    // The three rounds below are counted on this limit, so another value stops the test here
    // instead of giving puzzling numbers later.
    ASSERT_EQ(combat->vpNeeded(), 5);
    combat->setState(state_InContact);
    QList<int> fatigue;
    // Each round is won by 2 and "hold" adds nothing, so the points run 2, 4, 6. The third round
    // passes the 5 needed and ends the fight.
    for (int round = 0; round < 3; ++round) {
        choose(*combat, "hold", "hold");
        forceTest(1, 2);
        // performRound() is used because fatigue and the end of the fight belong to the closing
        // part of a round, which performInContactRound() alone would not show.
        combat->performRound();
        fatigue << combat->us().fatigue();
    }
    EXPECT_EQ(fatigue, (QList<int>{0, 1, 1})) << "rounds 1 and 2 played; the third ended the fight";
    EXPECT_EQ(combat->state(), state_Final);
    EXPECT_EQ(combat->winner(), kUs);
    EXPECT_EQ(combat->us().victoryPoints(), 6);
    EXPECT_TRUE(combat->combatFinished());
    EXPECT_EQ(Game::integerVariable(QStringLiteral("battleQ")), 4) << "a difference of 6 counts as 4";
    Game::setVariableToInteger(QStringLiteral("directToBattle"), 0);
}

TEST_F(CombatRoundsTest, ParleyAnswers)
{
    auto combat = raidByUs(60, 20, 60, 20);
    combat->setState(state_ParleyProposed);
    combat->acceptParley();
    EXPECT_EQ(combat->state(), state_Parleying);
    // A refusal leads back to the fight at a distance even after the parley was accepted.
    combat->rejectParley();
    EXPECT_EQ(combat->state(), state_Disengaged);
}

TEST_F(CombatRoundsTest, ASideTooSmallOrBrokenEndsTheFightAtTheEndOfTheRound)
{
    // Their side has 5 fighters against our 80, too few to go on, so finishRound() alone ends the
    // fight without a round being played.
    auto combat = raidByUs(60, 20, 3, 2);
    combat->finishRound();
    EXPECT_EQ(combat->state(), state_Final);
    EXPECT_EQ(combat->winner(), kUs) << "the defender could not go on";
    // The variable holds 6 when their side could not go on and 5 when ours could not.
    EXPECT_EQ(Game::integerVariable(QStringLiteral("brokenCombatant")), 6);

    auto broken = raidByUs(60, 20, 60, 20);
    // A higher number is worse morale, so a value well past the threshold breaks the side.
    broken->us().setMorale(CombatTables::moraleThreshold() + 5);
    Game::setVariableToInteger(QStringLiteral("directToBattle"), 1);
    // finishRound() is called twice on the same combat, first with the fight set to go to the end
    // and then without, so only the variable can make the difference.
    broken->finishRound();
    EXPECT_EQ(broken->state(), state_Disengaged) << "nobody breaks when the fight is to the end";
    Game::setVariableToInteger(QStringLiteral("directToBattle"), 0);
    broken->finishRound();
    EXPECT_EQ(broken->winner(), kThem);
    EXPECT_EQ(Game::integerVariable(QStringLiteral("brokenCombatant")), 5);
    // The sentence is added to the round's text with a leading space and does not replace it.
    EXPECT_TRUE(broken->resultText().endsWith(QStringLiteral(" The last bit of our morale crumbled.")));
}

// --- Casualties and victory points ----------------------------------------------------------------

TEST_F(CombatRoundsTest, CasualtyOrdersByCount)
{
    // For these types the first argument is a number of fighters, not a level: 13 mixes dead and
    // wounded, 14 kills all of them, 15 only wounds, and 18 kills regulars and leaves the elite
    // alone.
    const struct Case {
        int count;
        int type;
        int killedAtLeast;  // of the losses, at least this many are dead
        int lossesOrHealed;  // the change in casualties (negative: healed)
        bool regularsOnly;
    } cases[] = {
        {5, 13, 0, 5, false}, {6, 14, 6, 6, false}, {4, 15, 0, 4, false}, {7, 18, 7, 7, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("type %1").arg(c.type).toStdString());
        auto combat = raidByUs(60, 20, 60, 20);
        combat->applyCasualtiesTypeTo(c.count, c.type, kThem);
        const Combatant& them = combat->them();
        EXPECT_EQ(them.totalCasualties(), c.lossesOrHealed);
        EXPECT_GE(them.totalDeaths(), c.killedAtLeast);
        if (c.type == 15) {
            EXPECT_EQ(them.totalDeaths(), 0);
        }
        if (c.regularsOnly) {
            EXPECT_EQ(them.eliteWarriors(), 20);
        }
        // The four variables must add up to this order alone. They are not cleared between cases,
        // so if an order added to them the second case would report 5 + 6 = 11 instead of 6.
        const int reported = Game::integerVariable(QStringLiteral("eliteWeKilled")) + Game::integerVariable(QStringLiteral("eliteWeWounded"))
                             + Game::integerVariable(QStringLiteral("regularWeKilled"))
                             + Game::integerVariable(QStringLiteral("regularWeWounded"));
        EXPECT_EQ(reported, c.lossesOrHealed);
    }
}

TEST_F(CombatRoundsTest, HealingByPercent)
{
    // The share is cut down: 10 % of 15 is 1.5 and heals 1, 10 % of 25 heals 2. Two wounded at 0 %
    // still see one healed, but a single wounded fighter does not.
    const struct Case {
        int wounded;
        int percent;
        int healed;
    } cases[] = {{2, 0, 1}, {15, 10, 1}, {25, 10, 2}, {1, 0, 0}, {30, 50, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %% of %2").arg(c.percent).arg(c.wounded).toStdString());
        auto combat = raidByUs(100, 0, 60, 20);
        // The last argument is the regular wounded; the side has no elite, so what is healed has
        // to come out of the regulars.
        combat->us().doCasualtiesElite(0, 0, 0, c.wounded);
        combat->applyCasualtiesTypeTo(c.percent, 17, kUs);
        EXPECT_EQ(combat->us().regularWarriorsWounded(), c.wounded - c.healed);
        EXPECT_EQ(Game::integerVariable(QStringLiteral("auxiliariesHelped")), c.healed);
        // Healing is reported as a negative number of wounded, so code that reads this variable
        // must expect values below zero.
        EXPECT_EQ(Game::integerVariable(QStringLiteral("regularWounded")), -c.healed);
    }
}

TEST_F(CombatRoundsTest, HelpersLoseTheirShareAndOrdersOutOfBoundsAreRefused)
{
    // Level 1 of type 10 takes 1 of the 10 regulars and none of the 6 elite, level 2 takes 4 and
    // 2. Type 11 spares both even at level 3.
    const struct Case {
        int level;
        int type;
        int regularLeft, eliteLeft;
    } cases[] = {{1, 10, 9, 6}, {2, 10, 6, 4}, {3, 11, 10, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("level %1 type %2").arg(c.level).arg(c.type).toStdString());
        auto combat = raidByUs(60, 20, 60, 20);
        combat->us().setHelperRegularWarriors(10);
        combat->us().setHelperEliteWarriors(6);
        // The side -10 means our helpers, who are counted apart from our own warriors.
        combat->applyCasualtiesTypeTo(c.level, c.type, -10);
        EXPECT_EQ(combat->us().helperRegularWarriors(), c.regularLeft);
        EXPECT_EQ(combat->us().helperEliteWarriors(), c.eliteLeft);
    }
    auto combat = raidByUs(60, 20, 60, 20);
    // 120 is more than the 80 fighters they have. Type 13 takes such an order, while type 14,
    // which must kill the exact number, refuses it, as do an unknown type and an order by count
    // against the helpers.
    EXPECT_NO_THROW(combat->applyCasualtiesTypeTo(120, 13, kThem));
    EXPECT_THROW(combat->applyCasualtiesTypeTo(120, 14, kThem), NSInternalInconsistencyException);
    EXPECT_THROW(combat->applyCasualtiesTypeTo(1, 19, kUs), NSInternalInconsistencyException);
    EXPECT_THROW(combat->applyCasualtiesTypeTo(5, 14, -10), NSInternalInconsistencyException);
    // Counted only now, because the order of 120 above may already have cost them fighters.
    const int before = combat->us().totalCasualties() + combat->them().totalCasualties();
    // A side that does not exist is passed over quietly, unlike a wrong type, which throws.
    combat->applyCasualtiesTypeTo(5, 14, 7);
    EXPECT_EQ(combat->us().totalCasualties() + combat->them().totalCasualties(), before) << "no such side";
}

TEST_F(CombatRoundsTest, TableCasualtiesFollowTheOpponentsObjective)
{
    // An opponent out to kill raises the level by one, but not past 5; one that wants to survive
    // lowers 3 to 2 and leaves 1 as the lowest. Plunder changes nothing.
    const struct Case {
        int objective;
        int level;
        int asLevel;
    } cases[] = {{objective_Kill, 4, 5}, {objective_Kill, 5, 5}, {objective_Survival, 1, 1}, {objective_Survival, 3, 2}, {objective_Plunder, 3, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("objective %1 level %2").arg(c.objective).arg(c.level).toStdString());
        auto combat = raidByUs(100, 30, 100, 30);
        // A second combat of the same sizes takes the shifted level directly. The comparison holds
        // only as long as the total follows from level and size, whatever the dice do with the
        // split.
        auto reference = raidByUs(100, 30, 100, 30);
        // The objective is set on our side although they take the losses, since it is the
        // opponent's aim that shifts the level.
        combat->us().setObjective(c.objective);
        combat->applyCasualtiesTypeTo(c.level, casualty_Normal, kThem);
        const int expected = reference->them().applyCasualties(c.asLevel, casualty_Normal);
        EXPECT_EQ(combat->them().totalCasualties(), expected);
    }
}

TEST_F(CombatRoundsTest, VictoryPointsAwardedByScripts)
{
    auto combat = raidByUs(60, 20, 60, 20);
    // A loss of points stops at 0 and does not go below it.
    combat->applyVictoryPointsTo(-3, kUs);
    EXPECT_EQ(combat->us().victoryPoints(), 0);
    EXPECT_EQ(combat->state(), state_Disengaged);
    combat->applyVictoryPointsTo(4, kThem);
    // Side 3 does not exist, so these 2 points go to nobody; added to the 4 they would have ended
    // the fight already.
    combat->applyVictoryPointsTo(2, 3);
    EXPECT_EQ(combat->state(), state_Disengaged);
    // The fifth point ends and finishes the combat at once, without a round or a call to
    // finishRound().
    combat->applyVictoryPointsTo(1, kThem);
    EXPECT_EQ(combat->state(), state_Final);
    EXPECT_EQ(combat->winner(), kThem);
    EXPECT_TRUE(combat->combatFinished());
}

// --- Loot, captives, fortifications -----------------------------------------------------------------

TEST_F(CombatRoundsTest, CaptivesNeverExceedTheCommonersThereAreToCapture)
{
    const struct Case {
        int commoners;
    } cases[] = {{0}, {3}, {5000}};
    SetQAEnabled(true);  // the testers' switch makes the taking certain
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commoners);
        auto combat = raidByUs(100, 30, 400, 10);
        combat->them().setAuxiliaries(200);
        combat->us().setObjective(objective_Captives);
        // Set after the combat is built, so the number that caps the captives is the one the case
        // names.
        other->setCommoners(c.commoners);
        Game::setVariableToString(QStringLiteral("forceOption"), QStringLiteral("DEBUG_captives"));
        // The other clan goes through all three cases, so captives add up and only the difference
        // belongs to this one.
        const int heldBefore = other->captivesHeldByUs();
        combat->grabCaptivesFrom(combat->them(), combat->us());
        const int captured = Game::integerVariable(QStringLiteral("commonersCaptured"));
        EXPECT_LE(captured, c.commoners);
        // Captives leave the commoners one for one and are added to those we hold, so no people
        // appear or vanish.
        EXPECT_EQ(other->commoners(), c.commoners - captured);
        EXPECT_EQ(other->captivesHeldByUs() - heldBefore, captured);
        if (c.commoners >= 5000) {
            // The least that is expected from 400 regulars is 6 in 100, which is 24 captives.
            EXPECT_GE(captured, 400 * 6 / 100) << "with people enough the rolls stand";
        }
        Game::setVariableToInteger(QStringLiteral("forceOption"), 0);
        Game::setVariableToInteger(QStringLiteral("commonersCaptured"), 0);
    }
}

// The testers' switch that forces the taking of captives counts only in QA mode: in play the
// dice decide, and a roll of 100 takes nobody.
TEST_F(CombatRoundsTest, OnlyTestersForceTheTakingOfCaptives)
{
    // With 5000 commoners the cap on captives cannot be the reason why nobody is taken.
    other->setCommoners(5000);
    Game::setVariableToString(QStringLiteral("forceOption"), QStringLiteral("DEBUG_captives"));
    Dice::setDicePreference(1);  // every roll its highest
    // Both passes use the same switch, dice and sizes, so the QA mode is the one thing that can
    // change the result.
    for (const bool qa : {false, true}) {
        SCOPED_TRACE(qa);
        SetQAEnabled(qa);
        Game::setVariableToInteger(QStringLiteral("commonersCaptured"), 0);
        auto combat = raidByUs(100, 30, 400, 10);
        combat->us().setObjective(objective_Captives);
        combat->grabCaptivesFrom(combat->them(), combat->us());
        const int captured = Game::integerVariable(QStringLiteral("commonersCaptured"));
        if (qa) {
            EXPECT_GT(captured, 0);
        } else {
            EXPECT_EQ(captured, 0);
        }
    }
}

TEST_F(CombatRoundsTest, LootRules)
{
    other->setGoods(500);
    other->setHerds(300);
    other->setHorses(0);
    // A winner with nobody left takes nothing.
    auto empty = raidByUs(60, 20, 60, 20);
    // Emptied after the combat is built; the winner's side then counts as broken, which is why the
    // variable reads 5 for ours.
    empty->us().setRegularWarriors(0);
    empty->us().setEliteWarriors(0);
    empty->grabLootFrom(empty->them(), empty->us());
    EXPECT_EQ(Game::integerVariable(QStringLiteral("brokenCombatant")), 5);
    EXPECT_EQ(other->goods(), 500);

    // Loot is taken from the side that holds land only.
    EXPECT_THROW(empty->grabLootFrom(empty->us(), empty->them()), NSInternalInconsistencyException);

    // A loser without horses gives none; a loot modifier of 50 multiplies once and is spent.
    const int goodsBefore = player->goods();
    auto raid = raidByUs(100, 30, 20, 5);
    raid->setDegreeOfSuccess(4);
    Game::setVariableToInteger(QStringLiteral("lootModifier"), 50);
    raid->grabLootFrom(raid->them(), raid->us());
    EXPECT_EQ(Game::integerVariable(QStringLiteral("chosenHorses")), 0);
    EXPECT_EQ(Game::integerVariable(QStringLiteral("lootModifier")), 0);
    const int goods = Game::integerVariable(QStringLiteral("chosenGoods"));
    // What the raid reports as taken is exactly what the other clan loses.
    EXPECT_EQ(other->goods(), 500 - goods);
    // The full amount is expected to arrive only while our food is not very dire.
    if (!player->foodIsVeryDire()) {
        EXPECT_EQ(player->goods(), goodsBefore + goods);
    }
    // The bound is three quarters of 300, so 225, raised by half for the modifier of 50 and cut to
    // 337.
    EXPECT_LE(Game::integerVariable(QStringLiteral("chosenHerds")), 300 * 3 / 4 * 3 / 2);

    // A herd raid takes 20 goods less and never plunders a treasure.
    other->setGoods(10);
    // The clan has 10 goods and the herd raid takes 20 off the loot, so the result must stop at 0
    // and not turn negative.
    auto herd = raidByUs(10, 3, 5, 1, type_CattleRaid);
    herd->noLoot();
    herd->grabLootFrom(herd->them(), herd->us());
    EXPECT_EQ(Game::integerVariable(QStringLiteral("chosenGoods")), 0);
    EXPECT_EQ(Game::integerVariable(QStringLiteral("chosenTreasure")), 0);
}

TEST_F(CombatRoundsTest, APlayerClanBeatenInARaidMayLoseAFortification)
{
    // The switch takes the chance out of losing a work, which the dice would otherwise decide.
    Combat::setDebugLoseFortifications(true);
    player->setFortifications(1 | 2);
    auto combat = raidOnUs(30, 5, 100, 30);
    combat->them().setObjective(objective_Plunder);
    // The loser comes first and the winner second, so here we are the ones plundered.
    combat->grabLootFrom(combat->us(), combat->them());
    const QString text = Game::stringVariable(QStringLiteral("fortificationDestroyed"));
    EXPECT_FALSE(text.isEmpty());
    // Each work is one bit, so 1 | 2 are two works. The test counts the bits left and does not say
    // which one has to fall.
    EXPECT_EQ(__builtin_popcount(unsigned(player->fortifications())), 1) << "one work is gone";
    EXPECT_EQ(player->levelOfConcern(523), 1);

    // Without works nothing can be destroyed.
    player->setFortifications(0);
    // The text of the first raid is still in the variable and has to be cleared, or the check
    // below would find it.
    Game::setVariableToInteger(QStringLiteral("fortificationDestroyed"), 0);
    auto again = raidOnUs(30, 5, 100, 30);
    again->them().setObjective(objective_Plunder);
    again->grabLootFrom(again->us(), again->them());
    EXPECT_EQ(Game::integerVariable(QStringLiteral("fortificationDestroyed")), 0);
}

TEST_F(CombatRoundsTest, FreeingThePlayerClansPeople)
{
    other->setOurClanCaptives(12);
    const int commoners = player->commoners();
    auto combat = raidByUs(60, 20, 60, 20);
    // The whole number moves: 12 leave the other clan's captives, join our commoners and are
    // reported as freed.
    combat->freePlayerClanThralls();
    EXPECT_EQ(Game::integerVariable(QStringLiteral("thrallsFreed")), 12);
    EXPECT_EQ(player->commoners(), commoners + 12);
    EXPECT_EQ(other->ourClanCaptives(), 0);
}

// --- Magic ----------------------------------------------------------------------------------------------

TEST_F(CombatRoundsTest, BattleMagicAndRituals)
{
    auto combat = raidByUs(60, 20, 60, 20);
    combat->us().setBattleMagicUsed(7);
    combat->them().setBattleMagicUsed(3);
    // The bonus is the difference between the two sides' magic, seen from ours: 7 - 3 = 4.
    combat->doBattleMagic();
    EXPECT_EQ(combat->bonusFromMagic(), 4);

    combat->us().setActiveRitual(QStringLiteral("Spores"));
    // A ritual is processed for the side that called it but strikes the other one: two fifths of
    // their 80 fighters, 32, are put out of action.
    combat->processRitualFor(combat->us());
    EXPECT_EQ(combat->them().eliteWarriorsIncapacitated() + combat->them().regularWarriorsIncapacitated(), 2 * 80 / 5);

    combat->them().setActiveRitual(QStringLiteral("Death"));
    combat->processRitualFor(combat->them());
    EXPECT_EQ(combat->us().totalDeaths(), 3);
    // These deaths count as permanent as well as among the total.
    EXPECT_EQ(combat->us().permanentDeaths(), 3);

    combat->them().setActiveRitual(QStringLiteral("Fear"));
    combat->processRitualFor(combat->them());
    EXPECT_EQ(combat->us().morale(), 1);
    EXPECT_EQ(Game::stringVariable(QStringLiteral("ritualBonus")), QStringLiteral("Fear"));

    combat->us().setActiveRitual(QStringLiteral("Formation"));
    combat->processRitualAfterRoundFor(combat->us());
    EXPECT_EQ(combat->us().bonus(), 2);

    // Battle Glow never acts at a distance.
    Dice::setDicePreference(-1);
    combat->us().setActiveRitual(QStringLiteral("Battle Glow"));
    // No round is played here, so the state at its start has to be set by hand; the ritual is
    // judged by it.
    combat->setStateAtStartOfRound(state_Disengaged);
    combat->processRitualAfterRoundFor(combat->us());
    EXPECT_EQ(combat->us().victoryPoints(), 0);
    combat->setStateAtStartOfRound(state_InContact);
    combat->setState(state_InContact);
    combat->processRitualAfterRoundFor(combat->us());
    // The points rise to one below the number needed, so the ritual brings the side to the edge of
    // victory but does not win the fight by itself.
    EXPECT_EQ(combat->us().victoryPoints(), combat->vpNeeded() - 1);
    Dice::setDicePreference(0);

    EXPECT_EQ(Combat::textForRitualBy(QStringLiteral("Nonesuch"), kUs), QStringLiteral("TEXT NOT FOUND (Nonesuch)"));
    EXPECT_FALSE(Combat::textForRitualBy(QStringLiteral("Strongbow"), kUs).startsWith(QStringLiteral("TEXT NOT FOUND")));
}

// --- Results ----------------------------------------------------------------------------------------------

TEST_F(CombatRoundsTest, FinishingIsDoneOnceAndAScriptVerdictSkipsTheResults)
{
    auto combat = raidOnUs(60, 20, 60, 20);
    const int raidsOnUs = player->totalRaidsOnUs();
    // Finishing demands a final state, so a caller has to settle the fight before it asks for the
    // results.
    EXPECT_THROW(combat->finishCombatDueToTribute(false), NSInternalInconsistencyException) << "not final yet";
    // This verdict sets the final state and stands as the winner itself, but leaves the finishing
    // to the caller; 104 below does the finishing within the same call.
    combat->applyBattleResults(-20);
    EXPECT_EQ(combat->state(), state_Final);
    EXPECT_EQ(combat->winner(), -20);
    const int goods = player->goods();
    const int warriors = player->warriors();
    combat->finishCombatDueToTribute(true);
    EXPECT_TRUE(combat->combatFinished());
    EXPECT_EQ(player->totalRaidsOnUs(), raidsOnUs + 1);
    // The capture starts after the first finish, so the message must come from one of the repeated
    // calls.
    LogCapture log;
    combat->finishCombatDueToTribute(true);
    combat->finishCombatDueToTribute(false);
    EXPECT_TRUE(log.contains(QStringLiteral("finishCombat called twice")));
    // One raid is counted for three calls, and goods and warriors stay as they were, so a repeated
    // finish costs nothing but the log line.
    EXPECT_EQ(player->totalRaidsOnUs(), raidsOnUs + 1);
    EXPECT_EQ(player->goods(), goods);
    EXPECT_EQ(player->warriors(), warriors);

    auto full = raidOnUs(60, 20, 60, 20);
    full->applyBattleResults(104);
    EXPECT_TRUE(full->combatFinished());
    EXPECT_EQ(Game::integerVariable(QStringLiteral("battleResults")), 104);
}

TEST_F(CombatRoundsTest, ARaidOnUsThatTheRaiderWinsLeavesItOneRaidLessToAnswer)
{
    const struct Case {
        int winner;
        int change;
    } cases[] = {{kThem, -1}, {kUs, 0}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.winner);
        // Set back to 3 for each case, as the same clan goes through all of them and the first one
        // lowers the number to 2.
        other->setRaidsUnanswered(3);
        auto combat = raidOnUs(60, 20, 60, 20);
        combat->arriveAtDestination();
        // State and winner are set by hand after the arrival, so finishing can be tested for each
        // winner without playing a round.
        combat->setState(state_Final);
        combat->setWinner(c.winner);
        combat->finishCombatDueToTribute(false);
        EXPECT_EQ(other->raidsUnanswered(), 3 + c.change);
        EXPECT_EQ(player->lastRaided()->winner, c.winner);
    }
}

TEST_F(CombatRoundsTest, AWholeBattleIsPlayedAgainFromTheSameSeed)
{
    // The whole world is built again for each run, with the seed set before the start, because
    // clans and stocks changed by one battle would alter the next. The fixture's game and player
    // are pointed at the new game; other still belongs to the old one and must not be used after
    // this.
    const auto play = [this](quint32 seed) {
        Game::reset();
        CombatTables::reset();
        Game::setSeedForNextGame(seed);
        game = &Game::startUnitTest();
        player = PlayerClan::playerClan();
        Clan* raider = nullptr;
        for (Clan* clan : Clan::allClans())
            if (!clan->isPlayerClan() && !clan->isGroup() && !raider) raider = clan;
        raider->setActive(true);
        game->setTime(24);
        auto combat = Combat::raidByObjective(type_Raid, *raider, 0);
        combat->us().setRegularWarriors(150);
        combat->us().setEliteWarriors(50);
        combat->them().setRegularWarriors(150);
        combat->them().setEliteWarriors(50);
        const int rounds = combat->playToEnd();
        // The texts, the options used and the clan's stocks are compared along with the winner, so
        // a stray roll that leaves the winner alone can still be noticed.
        return QStringList{QString::number(rounds), QString::number(combat->winner()), combat->description(),
                           combat->resultText(), combat->optionsUsed().join(QLatin1Char(',')),
                           QString::number(player->goods()), QString::number(player->herds()), QString::number(player->warriors())};
    };
    const QStringList first = play(11);
    const QStringList again = play(11);
    EXPECT_EQ(first, again);
    EXPECT_GE(first.value(0).toInt(), 1);
    QSet<QString> outcomes;
    // Eight seeds must give at least two different outcomes; if the seed were ignored, the
    // comparison above would pass without proving anything.
    for (quint32 seed = 1; seed <= 8; ++seed) outcomes.insert(play(seed).join(QLatin1Char('|')));
    EXPECT_GT(outcomes.size(), 1) << "the seed decides the battle";
}
