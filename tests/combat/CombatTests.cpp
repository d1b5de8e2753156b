// Combat on a game of the sample chapter: a side made from a clan, its strength, reserves,
// casualties, healing and final losses; raid detection and force sizing; both ways a combat is
// made; a combat under way saved and loaded with the game; and the tactic choice of a side.
#include "combat/Combat.h"
#include "combat/CombatTables.h"
#include "game/Game.h"
#include "model/Clan.h"
#include "playerclan/PlayerClan.h"
#include "script/OSLValue.h"
#include "utilities/Dice.h"
#include "utilities/RuntimeHelpers.h"
#include "utilities/SaveFile.h"
#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each test gets a new fixture and with it a new game started from the same seed, so what the dice
// decide repeats from run to run. Combats made here come from the two raid helpers, which differ
// in who attacks. Tests change the clans, the script variables and the dice freely, because SetUp
// and TearDown rebuild or reset what tests share through static functions.
class CombatTest : public ::testing::Test {
protected:
    // The seed has to be set before startUnitTest, since it applies to the next game started. A
    // failed ASSERT here keeps the test body from running, so tests may use `player` and `other`
    // without checking them.
    void SetUp() override
    {
        // Starting without the combat tables lets a test prove that making a combat loads them.
        CombatTables::reset();
        Game::setSeedForNextGame(777);
        game = &Game::startUnitTest();
        player = PlayerClan::playerClan();
        ASSERT_NE(player, nullptr);
        // There is no break: the test of `other` against null keeps the first clan that is neither
        // ours nor a group, and later ones are passed over.
        for (Clan* clan : Clan::allClans())
            if (!clan->isPlayerClan() && !clan->isGroup() && !other) other = clan;
        ASSERT_NE(other, nullptr);
        // These four settings give a plain starting point: fortifications change the chance of
        // detection, and an alliance changes which tactics the other side has. A test that needs
        // either sets it itself before making its combat.
        other->setActive(true);
        other->setFortifications(0);
        other->setHaveAlliance(false);
        other->setHaveFeud(false);
        game->setTime(24);  // Fire Season, year 2
    }
    void TearDown() override
    {
        // The dice preference, QA mode, the seed and the combat tables are reached through static
        // functions and outlive the fixture. Left as they were, they would carry over into the
        // next test.
        Dice::setDicePreference(0);
        SetQAEnabled(false);
        Game::reset();
        Game::setSeedForNextGame(std::nullopt);
        CombatTables::reset();
    }

    // A raid by the other clan on the player clan.
    std::unique_ptr<Combat> raidOnUs(int kind = type_Raid, int hint = 0)
    {
        // A hint of 0 leaves the objective to the side's own choice; a hint of 10 comes back as
        // the attacker's objective.
        return Combat::raidByObjective(kind, *other, hint);
    }
    // A raid by the player clan on the other clan with a side of that size.
    std::unique_ptr<Combat> raidByUs(int regular, int elite, int kind = type_Raid)
    {
        // Clan index 1 is the player clan, and false makes its side the attacker. The numbers are
        // passed as regulars first, then elite.
        return Combat::raidAgainstBy(kind, *other, Combatant::initWithClan(1, false, regular, elite));
    }
    // Gives the bytes an object would write into a save, so two objects can be compared by all
    // that they save without naming the fields. The file is closed before its bytes are taken.
    static QByteArray recordOf(const Persistable& object)
    {
        SaveFile file;
        file.openForSaveToMemory(QStringLiteral("record"));
        object.saveTo(file);
        file.close();
        return file.savedBytes();
    }
    // Keeps both the order and the repeats of the list. A favoured option stands in it more than
    // once, and a test counts those copies.
    static QStringList keysOf(const CombatOptionList& list)
    {
        QStringList keys;
        for (const CombatOption* option : list) keys << option->key();
        return keys;
    }

    // These three are borrowed, not owned. They belong to the game begun in SetUp, so a test that
    // loads another game must go on with the pointers of the loaded one.
    Game* game = nullptr;
    PlayerClan* player = nullptr;
    Clan* other = nullptr;
};

}  // namespace

// --- The side -------------------------------------------------------------------------------------

TEST_F(CombatTest, ACombatantFromAClan)
{
    other->setWarriors(12);
    // The side takes the 30 and 8 it is given, although the clan has only 12 warriors: the numbers
    // sent are not checked against the clan or cut to fit it.
    auto side = Combatant::initWithClan(other->index(), false, 30, 8);
    EXPECT_EQ(side->clan(), other);
    EXPECT_EQ(side->eliteWarriors(), 8);
    EXPECT_EQ(side->regularWarriors(), 30);
    EXPECT_FALSE(side->isDefender());
    EXPECT_EQ(side->fatigue(), other->fatigue());
    EXPECT_EQ(side->leadership(), other->warLeadership());
    EXPECT_EQ(side->magic(), other->ritualMagicSkill());
    EXPECT_EQ(side->name(), other->shortName());
    EXPECT_EQ(side->plural(), other->plural());

    // A defending computer clan with nobody to send fields five elite; the player clan never.
    auto empty = Combatant::initWithClan(other->index(), true, 0, 0);
    EXPECT_EQ(empty->eliteWarriors(), 5);
    // 12 + 5: the five elite are added to the clan as well as to the side. It also shows that
    // making the first side took none of the clan's 12 away.
    EXPECT_EQ(other->warriors(), 17);
    const int ours = player->warriors();
    auto ourSide = Combatant::initWithClan(1, true, 0, 0);
    EXPECT_EQ(ourSide->eliteWarriors(), 0);
    EXPECT_EQ(player->warriors(), ours);
}

TEST_F(CombatTest, CombatValueCountsAnEliteWarriorAsFiveRegulars)
{
    // The value is the regulars plus five times the elite, and a bonus counts like that many more
    // heads of its kind: (10 + 2) + 5 × (3 + 1) = 32. Helpers weigh the same, 7 + 5 × 2 = 17.
    // Firehoof adds a tenth of the fighters or of the clan's horses, whichever are fewer: 140 + 60
    // / 10 = 146, but with 25 horses 140 + 2 = 142, the fraction dropped.
    const struct {
        int regular, elite, regularBonus, eliteBonus, helperRegular, helperElite;
        const char* ritual;
        int horses;
        int value;
    } cases[] = {
        {10, 0, 0, 0, 0, 0, "", 0, 10},
        {0, 3, 0, 0, 0, 0, "", 0, 15},
        {10, 3, 2, 1, 0, 0, "", 0, 32},
        {0, 0, 0, 0, 7, 2, "", 0, 17},
        {40, 20, 0, 0, 0, 0, "Firehoof", 1000, 146},  // + 60 / 10
        {40, 20, 0, 0, 0, 0, "Firehoof", 25, 142},    // + the horses / 10
    };
    for (const auto& c : cases) {
        // The horses belong to the clan and not to the side, so they are set there for each case.
        other->setHorses(c.horses);
        auto side = Combatant::initWithClan(other->index(), false, c.regular, c.elite);
        side->setRegularWarriorBonus(c.regularBonus);
        side->setEliteWarriorBonus(c.eliteBonus);
        side->setHelperRegularWarriors(c.helperRegular);
        side->setHelperEliteWarriors(c.helperElite);
        side->setActiveRitual(QLatin1String(c.ritual));
        EXPECT_EQ(side->combatValue(), c.value) << c.regular << " " << c.elite << " " << c.ritual;
        EXPECT_EQ(side->combatValueForCausingCasualties(), c.value);
    }
}

TEST_F(CombatTest, ReservesAreHeldBackAndCommitted)
{
    // Small sides hold nobody back: 6 regulars or a single elite give a reserve of 0, while 7 and
    // 2 give one each. From 30 and 10 the reserve is 4 and 2, which leaves 26 and 8 in the line.
    const struct {
        int regular, elite, regularReserve, eliteReserve;
    } cases[] = {{30, 10, 4, 2}, {6, 1, 0, 0}, {7, 2, 1, 1}, {0, 0, 0, 0}};
    for (const auto& c : cases) {
        auto side = Combatant::initWithClan(other->index(), false, c.regular, c.elite);
        side->allocateReserves();
        EXPECT_EQ(side->regularWarriorReserve(), c.regularReserve);
        EXPECT_EQ(side->eliteWarriorReserve(), c.eliteReserve);
        EXPECT_EQ(side->regularWarriors(), c.regular - c.regularReserve);
        EXPECT_EQ(side->eliteWarriors(), c.elite - c.eliteReserve);
        EXPECT_EQ(side->haveReserves(), c.regularReserve > 0 || c.eliteReserve > 0);
        // Committing is the exact reverse of allocating: both reserves go back into the line and
        // are emptied, so none of the fighters is lost or counted twice. With an empty reserve it
        // changes nothing.
        side->commitReserves();
        EXPECT_EQ(side->regularWarriors(), c.regular);
        EXPECT_EQ(side->eliteWarriors(), c.elite);
        EXPECT_FALSE(side->haveReserves());
    }
}

TEST_F(CombatTest, CasualtiesByTable)
{
    // Except for reinforcements, the total is the sum of the four tallies and also what the line
    // has lost. In the second case 2 + 2 regulars and 1 + 1 elite make 6, leaving 20 - 4 = 16 and
    // 10 - 2 = 8. With casualty_RegularOnly the elite stay whole: 40 - 6 - 5 = 29 regulars, and
    // still 10 elite.
    const struct {
        int level, type, regular, elite;
        int total, regularLeft, eliteLeft, regularKilled, regularWounded, eliteKilled, eliteWounded;
    } cases[] = {
        // The minimum beats 5 % of 10; 5 % of 3 elite truncates to 0.
        {1, casualty_Normal, 10, 3, 1, 9, 3, 0, 1, 0, 0},
        // The wounded are taken from what is left after the killed.
        {2, casualty_Normal, 20, 10, 6, 16, 8, 2, 2, 1, 1},
        // Never more than the line holds.
        {5, casualty_Normal, 3, 0, 3, 0, 0, 2, 1, 0, 0},
        {3, casualty_RegularOnly, 40, 10, 11, 29, 10, 6, 5, 0, 0},
        {2, casualty_Light, 10, 20, 4, 8, 18, 1, 1, 1, 1},
        // Reinforcements add the numbers, even to an empty side, and tally nothing.
        {1, casualty_Reinforcements, 0, 0, 1, 1, 0, 0, 0, 0, 0},
        {2, casualty_Reinforcements, 20, 10, 7, 25, 12, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // A new side for each case, because the tallies add up over the life of a side.
        auto side = Combatant::initWithClan(other->index(), false, c.regular, c.elite);
        EXPECT_EQ(side->applyCasualties(c.level, c.type), c.total) << c.level << "/" << c.type;
        EXPECT_EQ(side->regularWarriors(), c.regularLeft) << c.level << "/" << c.type;
        EXPECT_EQ(side->eliteWarriors(), c.eliteLeft) << c.level << "/" << c.type;
        EXPECT_EQ(side->regularWarriorsKilled(), c.regularKilled) << c.level << "/" << c.type;
        EXPECT_EQ(side->regularWarriorsWounded(), c.regularWounded) << c.level << "/" << c.type;
        EXPECT_EQ(side->eliteWarriorsKilled(), c.eliteKilled) << c.level << "/" << c.type;
        EXPECT_EQ(side->eliteWarriorsWounded(), c.eliteWounded) << c.level << "/" << c.type;
    }
    // How high the level may go depends on the type: level 5 is good for casualty_Normal, but
    // casualty_Light already refuses 3. The call then asserts with the level in its text instead
    // of falling back on another row.
    auto side = Combatant::initWithClan(other->index(), false, 10, 10);
    EXPECT_TRUE(AssertionText([&] { side->applyCasualties(3, casualty_Light); }).startsWith(QStringLiteral("valid casualty class 3")));
}

TEST_F(CombatTest, LossesOneByOneStayWithinTheMaskAndEveryLossLandsInOneTally)
{
    auto regularsOnly = Combatant::initWithClan(other->index(), false, 20, 0);
    // The arguments are the number of losses, what becomes of the fallen, and a mask of who can be
    // hit: 1 for the elite alone, 3 for both kinds. Losses that find nobody under the mask are
    // dropped and not moved to the other kind.
    regularsOnly->distributeLossesResultingInAffects(10, 0, 1);  // elite only, and there are none
    EXPECT_EQ(regularsOnly->regularWarriors(), 20);
    EXPECT_EQ(regularsOnly->totalCasualties(), 0);

    for (int result = 0; result <= 3; ++result) {
        auto side = Combatant::initWithClan(other->index(), false, 20, 10);
        side->distributeLossesResultingInAffects(12, result, 3);
        // The incapacitated are kept apart from totalCasualties, so they have to be added for the
        // sum below to come out.
        const int incapacitated = side->regularWarriorsIncapacitated() + side->eliteWarriorsIncapacitated();
        // Nobody vanishes and nobody is counted twice: of the 20 + 10 who set out, each is still
        // fighting, a casualty or incapacitated.
        EXPECT_EQ(side->totalFighters() + side->totalCasualties() + incapacitated, 30) << result;
        // Result 0 only kills, 2 only wounds and 3 only incapacitates. For result 1 nothing but
        // the sum above is checked.
        if (result == 0) {
            EXPECT_EQ(side->regularWarriorsWounded() + side->eliteWarriorsWounded(), 0);
        }
        if (result == 2) {
            EXPECT_EQ(side->totalDeaths(), 0);
        }
        if (result == 3) {
            EXPECT_EQ(incapacitated, 12);
        }
    }
}

TEST_F(CombatTest, HealingAllBringsBackTheKilledAndAnyOtherCountOnlyTheWounded)
{
    auto side = Combatant::initWithClan(other->index(), false, 20, 10);
    // The first and third numbers are the killed, 2 + 4 = 6, and the second and fourth the
    // wounded, 3 + 5 = 8.
    side->doCasualtiesElite(2, 3, 4, 5);
    side->setPermanentDeaths(1);
    // An ordinary amount heals the wounded alone: 8 - 4 leaves 4, and the 6 killed stay dead. The
    // return value is the number healed, which can be less than what was asked for.
    EXPECT_EQ(side->distributeHealing(4), 4);
    EXPECT_EQ(side->eliteWarriorsKilled() + side->regularWarriorsKilled(), 6);
    EXPECT_EQ(side->eliteWarriorsWounded() + side->regularWarriorsWounded(), 4);
    EXPECT_EQ(side->distributeHealing(10), 4);  // only the wounded that are left
    // 99999 is the amount that stands for everybody, and only it reaches the killed. The permanent
    // death lowers the number returned to 5, while the line is back at its full 10 and 20 and the
    // tallies are empty.
    EXPECT_EQ(side->distributeHealing(99999), 6 - 1);
    EXPECT_EQ(side->eliteWarriors(), 10);
    EXPECT_EQ(side->regularWarriors(), 20);
    EXPECT_EQ(side->totalCasualties(), 0);
}

TEST_F(CombatTest, FinalLossesAreSharedAmongTheClansOfAJointRaid)
{
    other->setWarriors(30);
    auto side = Combatant::initWithClan(other->index(), false, 40, 20);
    // Only the 7 elite killed matter here. The losses come off the clan's own warriors, not off
    // the side, so the side's 20 elite play no part in the result.
    side->doCasualtiesElite(7, 0, 0, 0);
    // The number of clans that share the losses. The division drops the remainder, so this clan
    // pays 2 of the 7.
    side->setJointRaid(3);
    side->applyFinalLossesToClans();
    EXPECT_EQ(other->warriors(), 28);  // 7 / 3
    // A side that is no part of a joint raid charges its clan with all 7. It starts from the 28
    // left above: 28 - 7 = 21.
    auto alone = Combatant::initWithClan(other->index(), false, 40, 20);
    alone->doCasualtiesElite(7, 0, 0, 0);
    alone->applyFinalLossesToClans();
    EXPECT_EQ(other->warriors(), 21);
}

TEST_F(CombatTest, HelpersArriveByTheRowOfTheirLevelAndStrongerCallsTakeTheLastRow)
{
    const struct {
        int level, elite;
    } cases[] = {
        {1, 1 + 1},  // 5 % + 5 % of 20 truncate to 1 each, the minimums give 0: 2, + 1
        {2, 5 + 1},  // 10 % and 15 % of 20: 2 + 3
        {5, 8 + 1},  // 25 % and 15 % of 20: 5 + 3
        {9, 8 + 1},  // beyond the table: its last row
        {99, 8 + 1},
        {0, 2},      // no row: two elite
    };
    for (const auto& c : cases) {
        auto side = Combatant::initWithClan(other->index(), false, 40, 20);
        // Returns how many came, elite and regulars together. They are kept in the helper counts
        // and not mixed into the line, which is why the side's own elite are still 20 afterwards.
        const int added = side->addHelpersAsReinforcements(c.level);
        EXPECT_EQ(side->helperEliteWarriors(), c.elite) << c.level;
        // Regulars: the row's share of 40 (or 2) and the clan's short call, at least 6.
        EXPECT_GE(side->helperRegularWarriors(), 6) << c.level;
        EXPECT_EQ(added, side->helperEliteWarriors() + side->helperRegularWarriors());
        EXPECT_EQ(side->eliteWarriors(), 20);
    }
}

TEST_F(CombatTest, AuxiliariesSaveSomeOfTheFallenWithoutReturningThemToTheLine)
{
    auto none = Combatant::initWithClan(other->index(), false, 20, 10);
    none->doCasualtiesElite(1, 1, 1, 1);
    {
        // The capture lives only in this block, so it holds what was logged around this one call.
        // With no auxiliaries the call logs that and leaves the four casualties as they were.
        LogCapture log;
        none->applyAuxiliaries();
        EXPECT_TRUE(log.contains(QStringLiteral("No auxilaries for %1").arg(none->name())));
    }
    EXPECT_EQ(none->totalCasualties(), 4);

    auto side = Combatant::initWithClan(other->index(), false, 20, 10);
    side->setAuxiliaries(30);
    side->doCasualtiesElite(2, 3, 4, 5);
    // As many permanent deaths as there are killed, 2 + 4 = 6, so nothing is left among the dead
    // for the auxiliaries to save.
    side->setPermanentDeaths(6);
    Dice::setDicePreference(1);  // 2d30 of 60: 20 saved, more than the 8 wounded
    side->applyAuxiliaries();
    // Nobody killed can be saved: the permanent deaths cover them all.
    EXPECT_EQ(side->killsPrevented(), 0);
    EXPECT_EQ(side->totalDeaths(), 6);
    // The 20 saves are more than can be used: all 3 + 5 = 8 wounded are saved, and the rest are
    // lost.
    EXPECT_EQ(side->woundsPrevented(), 8);
    EXPECT_EQ(side->eliteWarriorsWounded() + side->regularWarriorsWounded(), 0);
    // All 14 who fell stay out of the line. The saved are taken off the wounded and counted in
    // woundsPrevented, but they do not fight again in this combat.
    EXPECT_EQ(side->eliteWarriors() + side->regularWarriors(), 30 - 14);
}

TEST_F(CombatTest, MoraleAndStayingPower)
{
    auto side = Combatant::initWithClan(other->index(), false, 6, 4);
    // Morale is a number that breaks the side from above: at 3 this side holds, at 4 it is
    // shattered.
    side->setMorale(3);
    EXPECT_FALSE(side->moraleShattered());
    side->setMorale(4);
    EXPECT_TRUE(side->moraleShattered());
    EXPECT_FALSE(side->notEnoughFightersFor(type_Raid));  // 10 fighters
    EXPECT_FALSE(side->notEnoughFightersFor(type_CattleRaid));
    // 5 + 4 = 9 fighters, one below the ten that a raid needs. Regulars and elite count alike
    // here, unlike in the combat value.
    side->setRegularWarriors(5);
    EXPECT_TRUE(side->notEnoughFightersFor(type_Raid));
    side->setRegularWarriors(0);
    EXPECT_FALSE(side->notEnoughFightersFor(type_HonorRaid));  // 4 fighters
    // An honour raid needs far fewer: 4 fighters are enough and 3 are not.
    side->setEliteWarriors(3);
    EXPECT_TRUE(side->notEnoughFightersFor(type_HonorRaid));
    // The player clan's side always talks; "directToBattle" silences any other.
    EXPECT_TRUE(Combatant::initWithClan(1, true, 1, 1)->willParley());
    Game::setVariableToInteger(QStringLiteral("directToBattle"), 1);
    EXPECT_FALSE(side->willParley());
    EXPECT_TRUE(Combatant::initWithClan(1, true, 1, 1)->willParley());
}

// --- Detection and force sizing --------------------------------------------------------------------

TEST_F(CombatTest, DetectionChance)
{
    // The chance starts at 40. Fewer than 10 raiders take off 15, 10 to 19 take off 10, 20 to 39
    // take off 5, and 40 or more nothing. Seasons 1 and 3 each take off another 5, and a
    // watchtower adds 10: 40 + 10 = 50. The lowest fortification bit and the kind of raid make no
    // difference in these cases.
    const struct {
        int time;  // season 1 at 22, 2 at 24
        int fortifications, raiders, kind, chance;
    } cases[] = {
        {22, 0, 9, type_Raid, 20},     // 40 - 15 - 5
        {24, 0, 9, type_Raid, 25},
        {24, 0, 10, type_Raid, 30},
        {24, 0, 19, type_Raid, 30},
        {24, 0, 20, type_Raid, 35},
        {24, 0, 39, type_Raid, 35},
        {24, 64, 40, type_Raid, 50},  // a watchtower; a large party costs nothing
        {24, 64 | 1, 40, type_CattleRaid, 50},
        {26, 0, 40, type_Raid, 35},   // season 3
    };
    for (const auto& c : cases) {
        // The season comes from the game's clock and the fortifications from the raided clan.
        // Neither is an argument, so both are set before the chance is asked for.
        game->setTime(c.time);
        other->setFortifications(c.fortifications);
        EXPECT_EQ(other->chanceOfDetectingRaid(c.kind, 1, c.raiders), c.chance) << c.time << " " << c.raiders;
    }
}

TEST_F(CombatTest, ANeighboursWarningDetectsAPlainRaidWithoutTheChance)
{
    other->setFortifications(0);
    other->setIsClose(false);
    other->setTribe(1);
    // Every roll a 1: the warning comes (1 <= 50); a herd raid is never warned of but the same
    // roll beats its chance.
    Dice::setDicePreference(-1);
    EXPECT_TRUE(other->isRaidDetectedFromRaidersSpottedBy(type_Raid, 1, 9, nullptr));
    // Every roll 100: neither a warning nor the chance.
    Dice::setDicePreference(1);
    EXPECT_FALSE(other->isRaidDetectedFromRaidersSpottedBy(type_Raid, 1, 9, nullptr));
    // Sixty raiders cost the chance nothing, so this case shows that the highest roll fails even
    // against a large party.
    EXPECT_FALSE(other->isRaidDetectedFromRaidersSpottedBy(type_CattleRaid, 1, 60, nullptr));
    // The neighbours' warning serves raids by the player clan only.
    EXPECT_TRUE(AssertionText([&] { other->didNeighborWarnOfRaidBy(nullptr, other->index()); }).contains(QStringLiteral("aRaider == ourClan.index")));
}

TEST_F(CombatTest, ForceSizing)
{
    other->setWarriors(20);
    int elite = 0, regular = 0, auxiliaries = 0, magic = -1;
    // Not spotted: half the warriors, rounded up, and four tenths of the muster.
    other->determineDefenseAgainst(type_Raid, false, &elite, &regular, &auxiliaries, &magic);
    EXPECT_EQ(elite, 10);
    // The muster and the fyrdwomen, who count double, are added before the four tenths are taken,
    // and the fraction is dropped once at the end. Rounding the parts one by one could give
    // another number.
    EXPECT_EQ(regular, int(0.4 * (other->musterFor(6) + 2 * other->fyrdwomen())));
    EXPECT_EQ(auxiliaries, int(0.4 * other->recommendedAuxiliariesFor(type_Raid)));
    other->determineDefenseAgainst(type_Raid, true, &elite, &regular, &auxiliaries, &magic);
    // A defender who sees the raid coming fields all 20 warriors, twice as many as one taken by
    // surprise.
    EXPECT_EQ(elite, 20);

    // A raiding clan with one warrior is raised to three first; 20 warriors give 18 or 17 elite.
    other->setWarriors(1);
    // Set again because the defence calls above were handed the same variable. Only then does a -1
    // afterwards prove that determineOffenseFor leaves it alone.
    magic = -1;
    other->determineOffenseFor(type_Raid, &elite, &regular, &auxiliaries, &magic);
    // Asking for an offence can change the clan itself: its one warrior has become three before
    // the force is worked out.
    EXPECT_EQ(other->warriors(), 3);
    EXPECT_EQ(elite, 2);
    EXPECT_EQ(magic, -1);  // left as it was
    other->setWarriors(20);
    other->determineOffenseFor(type_Raid, &elite, &regular, &auxiliaries, &magic);
    EXPECT_TRUE(elite == 17 || elite == 18) << elite;

    // The dialogs' proposals: a herd raid never more than 15 in all; honour raids and war none.
    for (int warriors : {4, 20, 80}) {
        other->setWarriors(warriors);
        EXPECT_LE(other->recommendedEliteFor(type_CattleRaid) + other->recommendedRegularFor(type_CattleRaid), 15);
        EXPECT_EQ(other->recommendedEliteFor(type_Raid), 3 * warriors / 4);
        EXPECT_EQ(other->recommendedEliteFor(type_DiplomaticMission), qMin(warriors, 2));
        for (int kind : {int(type_HonorRaid), -7}) {
            EXPECT_EQ(other->recommendedEliteFor(kind), 0);
            EXPECT_EQ(other->recommendedRegularFor(kind), 0);
            EXPECT_EQ(other->recommendedAuxiliariesFor(kind), 0);
        }
    }
}

// --- Making a combat -------------------------------------------------------------------------------

TEST_F(CombatTest, AClanRaidsThePlayerClan)
{
    // No hint is given, so both sides choose an objective for themselves. Below, neither may be
    // left at 0.
    auto combat = raidOnUs(type_Raid);
    EXPECT_TRUE(CombatTables::isLoaded());
    EXPECT_EQ(combat->type(), type_Raid);
    EXPECT_EQ(combat->vpNeeded(), 5);
    EXPECT_EQ(combat->state(), state_Disengaged);
    EXPECT_EQ(combat->round(), 1);
    EXPECT_EQ(combat->degreeOfSuccess(), 1);
    EXPECT_EQ(combat->attacker(), kThem);
    // The addresses are compared: the function has to give back the combat's own side and not a
    // copy, or changes made through it would be lost.
    EXPECT_EQ(&combat->defendingCombatant(), &combat->us());
    EXPECT_EQ(combat->us().clan(), player);
    EXPECT_TRUE(combat->us().isDefender());
    EXPECT_EQ(combat->them().clan(), other);
    EXPECT_FALSE(combat->them().isDefender());
    EXPECT_NE(combat->us().objective(), 0);
    EXPECT_NE(combat->them().objective(), 0);
    // Scripts read the fight through these variables, so making a combat has to fill them with the
    // numbers the two sides really have. isRaid is 0 because we are the ones being raided.
    EXPECT_EQ(Game::integerVariable(QStringLiteral("chosenElite")), combat->us().eliteWarriors());
    EXPECT_EQ(Game::integerVariable(QStringLiteral("chosenRegular")), combat->us().regularWarriors());
    EXPECT_EQ(Game::integerVariable(QStringLiteral("enemyElite")), combat->them().eliteWarriors());
    EXPECT_EQ(Game::integerVariable(QStringLiteral("theirObjective")), combat->them().objective());
    EXPECT_EQ(Game::integerVariable(QStringLiteral("battleQ")), 1);
    EXPECT_EQ(Game::integerVariable(QStringLiteral("isRaid")), 0);
    EXPECT_EQ(Game::integerVariable(QStringLiteral("raidDetected")), combat->wasSpotted() ? 1 : 0);
    EXPECT_EQ(&combat->opponentOf(combat->us()), &combat->them());
    // This side has the same clan as the enemy in the combat but is another object. opponentOf
    // goes by the object, so it asserts instead of taking it for the enemy side.
    auto stranger = Combatant::initWithClan(other->index(), false, 1, 1);
    EXPECT_FALSE(AssertionText([&] { combat->opponentOf(*stranger); }).isEmpty());

    // A herd raid is always spotted; an attack with objective 10 never.
    for (int seed = 0; seed < 2; ++seed) {
        Dice::setDicePreference(seed == 0 ? 1 : -1);
        auto herd = raidOnUs(type_CattleRaid);
        EXPECT_TRUE(herd->wasSpotted());
        EXPECT_EQ(herd->vpNeeded(), 1);
        // A herd raid sets raidDetected to -9 and not to 1 or 0, even though it was spotted. A
        // script that only tests for 1 would miss it.
        EXPECT_EQ(Game::integerVariable(QStringLiteral("raidDetected")), -9);
        auto great = raidOnUs(type_Raid, 10);
        EXPECT_FALSE(great->wasSpotted());
        EXPECT_EQ(great->them().objective(), 10);
        EXPECT_EQ(Game::integerVariable(QStringLiteral("raidDetected")), 0);
    }
    EXPECT_TRUE(AssertionText([&] { raidOnUs(-7); }).contains(QStringLiteral("Invalid parameter not satisfying")));
}

TEST_F(CombatTest, ThePlayerClanRaidsAClan)
{
    // Small numbers, so that the defence would fall short of the 20 and 70 checked below and has
    // to be raised to them.
    other->setWarriors(10);
    other->setCommoners(20);
    other->setRaidsUnanswered(0);
    Game::setVariableToInteger(QStringLiteral("directToBattle"), 1);
    auto combat = raidByUs(30, 10);
    EXPECT_EQ(combat->attacker(), kUs);
    EXPECT_EQ(&combat->defendingCombatant(), &combat->them());
    EXPECT_TRUE(combat->them().isDefender());
    // Under "directToBattle" a small defence is raised to at least 20 and 70.
    EXPECT_EQ(combat->them().eliteWarriors(), 20);
    EXPECT_EQ(combat->them().regularWarriors(), 70);
    EXPECT_EQ(Game::integerVariable(QStringLiteral("enemyElite")), 20);
    EXPECT_EQ(Game::integerVariable(QStringLiteral("enemyRegular")), 70);
    EXPECT_EQ(Game::integerVariable(QStringLiteral("isRaid")), 1);
    // Making the combat counts one unanswered raid at once, before the raiders have arrived. The
    // arrival then adds the second.
    EXPECT_EQ(other->raidsUnanswered(), 1);
    combat->arriveAtDestination();
    EXPECT_EQ(other->raidsUnanswered(), 2);  // an arriving raid counts two

    // A spotted defender of 15 warriors fights with 22.
    other->setWarriors(15);
    Dice::setDicePreference(-1);
    // "directToBattle" is still on, but its minimum of 20 lies below 22, so it does not hide the
    // larger number that comes from being spotted.
    EXPECT_EQ(raidByUs(30, 10)->them().eliteWarriors(), 22);
    Dice::setDicePreference(0);

    // With the raid-luck omen of concern nothing is counted.
    Game::setVariableToInteger(QStringLiteral("directToBattle"), 0);
    // Cleared because the raids made above have already been counted, the last of them without
    // arriving.
    other->setRaidsUnanswered(0);
    player->setOmenOfConcern(551);
    auto lucky = raidByUs(30, 10);
    lucky->arriveAtDestination();
    EXPECT_EQ(other->raidsUnanswered(), 0);

    // The raid becomes the game's battle, against the raided clan.
    Game::setVariableToInteger(QStringLiteral("otherClan"), 0);
    // The game takes over the combat, and `lucky` is empty from here on. The battle is reached
    // through the game instead.
    game->prepareForOffensiveRaid(std::move(lucky));
    ASSERT_NE(game->battle(), nullptr);
    EXPECT_EQ(Game::clanVariable(QStringLiteral("otherClan")), other);
    EXPECT_EQ(game->battle()->them().clan(), other);
}

// While every warrior is away raiding, a clan close by that the player clan could herd-raid in
// turn may fall on its herds; one that is far away, or the clan being raided, never does.
TEST_F(CombatTest, ACloseNeighbourMayRaidTheHerdsWhileThePlayerClanIsAway)
{
    Clan* neighbour = nullptr;
    // The neighbour must be another clan than the one raided, since the raided clan never comes
    // for the herds.
    for (Clan* clan : Clan::allClans())
        if (!clan->isPlayerClan() && !clan->isGroup() && clan != other && !neighbour) neighbour = clan;
    ASSERT_NE(neighbour, nullptr);
    game->setTime(11 * 2 + 2);  // Fire Season, year 2
    Dice::setDicePreference(1);
    player->setWarriors(10);
    // Together with the 10 warriors this is the whole muster, so the raid below leaves nobody at
    // home. With some left behind, the case would not be the one described above.
    const int regular = player->musterFor(kDoDefensiveBattle);
    // Every other clan is first put far away and made not to fear us, so that only those changed
    // below can come.
    for (Clan* clan : Clan::allClans()) {
        if (clan->isPlayerClan()) continue;
        clan->setIsClose(false);
        clan->setFearsUs(0);
    }
    // The raided clan gets the same closeness, knowledge and culture as the neighbour. In the pass
    // without a close neighbour it is the only one that fits, and it still must not come.
    other->setIsClose(true);
    other->setKnowledge(1);
    other->setCulture(4);
    neighbour->setActive(true);
    neighbour->setCulture(4);
    neighbour->setKnowledge(1);

    for (const bool close : {false, true}) {
        SCOPED_TRACE(close ? "a close neighbour" : "no neighbour close by");
        neighbour->setIsClose(close);
        // The queue outlasts a pass, so it is emptied to keep old news from being taken for the
        // result of this raid.
        game->queue().clear();
        // The combat itself is thrown away. Making it is what queues the news.
        raidByUs(regular, 10);
        const QueueItemPtr item = game->queue().earliestOccurrenceOf(QStringLiteral("news_HerdRaidedWhileRaiding"));
        if (!close) {
            EXPECT_EQ(item, nullptr);
            continue;
        }
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->clan(), neighbour->index());
    }
}

TEST_F(CombatTest, AHerdRaidUnderTheHerdRaidOmenGoesUnseenWithTwelveFighters)
{
    const struct {
        int fighters;
        bool unseen;
    } cases[] = {{12, true}, {13, false}};
    for (const auto& c : cases) {
        // Set again for each case, because making the combat uses the omen up.
        player->setOmenOfConcern(556);
        Dice::setDicePreference(-1);  // any roll would see it
        // Two elite and the rest regulars: 10 + 2 = 12 fighters go unseen, and 11 + 2 = 13 are
        // seen. The limit is on the whole party.
        auto combat = raidByUs(c.fighters - 2, 2, type_CattleRaid);
        EXPECT_EQ(combat->wasSpotted(), !c.unseen) << c.fighters;
        EXPECT_EQ(Game::integerVariable(QStringLiteral("raidDetected")), -9);
        EXPECT_NE(player->omenOfConcern(), 556) << "the omen is used up";
        // An unseen herd raid ends without a battle.
        EXPECT_EQ(combat->shouldProceedToBattle(), false);
        EXPECT_EQ(combat->resultScript(), c.unseen ? QStringLiteral("news_HerdRaidWin") : QStringLiteral("news_HerdRaidCancelled"));
    }
}

// Our herd raid that ends before any fighting is entered with the player clan apart from the
// raids fought: unseen, the herds driven off (winner 1); seen and called off, the raiders home
// (winner -1). What the rules count of the raid history is as it was; a herd raid on us that ends
// before a fight enters nothing.
TEST_F(CombatTest, OurHerdRaidThatEndsBeforeAFightIsEnteredApartFromTheRaidsFought)
{
    const struct {
        int fighters;
        bool seen;
    } cases[] = {{12, false}, {13, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fighters);
        // The clock moves on for each case, so the two raids are entered under different times.
        game->setTime(game->time() + 1);
        player->setOmenOfConcern(556);
        Dice::setDicePreference(-1);  // seen, it is called off
        auto combat = raidByUs(c.fighters - 2, 2, type_CattleRaid);
        // Counted after the combat is made and before shouldProceedToBattle, so that any
        // difference afterwards comes from that one call.
        const size_t entered = player->unfoughtHerdRaids().size();
        const int fought = player->totalRaidsByUs();
        const int sinceHerdRaid = player->turnsSinceOurLastRaid(type_CattleRaid);
        const Raid* lastFought = player->lastRaid();
        // This question also acts: when the raid ends here, the call enters it with the player
        // clan. Asking it a second time is not the same as reading a value.
        ASSERT_FALSE(combat->shouldProceedToBattle());
        ASSERT_EQ(player->unfoughtHerdRaids().size(), entered + 1);
        // The newest entry stands at the front of the list.
        const Raid& raid = *player->unfoughtHerdRaids().front();
        EXPECT_EQ(raid.otherClan, other->index());
        EXPECT_EQ(raid.type, type_CattleRaid);
        EXPECT_EQ(raid.when, game->time());
        EXPECT_EQ(raid.winner, c.seen ? kThem : kUs);
        EXPECT_TRUE(player->endedUnfought(&raid));
        EXPECT_EQ(player->raidsWeMadeList().value(0), &raid) << "the War page lists it first";
        // The raids fought keep counts of their own. The entry shows in the list of raids we made,
        // but the total, the turns since our last herd raid and the last raid all stay as they
        // were.
        EXPECT_EQ(player->totalRaidsByUs(), fought) << "no raid fought is entered";
        EXPECT_EQ(player->turnsSinceOurLastRaid(type_CattleRaid), sinceHerdRaid);
        EXPECT_EQ(player->lastRaid(), lastFought);
    }
    const size_t ours = player->unfoughtHerdRaids().size();
    Dice::setDicePreference(-1);
    auto theirs = raidOnUs(type_CattleRaid);
    ASSERT_FALSE(theirs->shouldProceedToBattle()) << "the herders saw them, and they went";
    EXPECT_EQ(player->unfoughtHerdRaids().size(), ours) << "their herd raid is none of ours";
}

TEST_F(CombatTest, ForceSizeBonus)
{
    // The bonus grows with the attacker's share of the defender: nothing up to 11 against 10, then
    // 1 at 13, 2 at 15 and 3 at twice the number. After that each further multiple adds one, up to
    // 7 at six to one. A weaker attacker gets 0 and not a negative number, and a defender of 0
    // gives 7 and no division by zero.
    const struct {
        int a, d, bonus;
    } cases[] = {{10, 10, 0}, {11, 10, 0}, {13, 10, 1}, {15, 10, 2}, {20, 10, 3},
                 {30, 10, 4}, {40, 10, 5}, {50, 10, 6}, {60, 10, 7}, {1, 0, 7}, {5, 10, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(Combat::forceSizeBonusForAttackerDefender(c.a, c.d), c.bonus) << c.a << " vs " << c.d;

    auto combat = raidOnUs();
    combat->us().setRegularWarriors(60);
    combat->us().setEliteWarriors(0);
    combat->them().setRegularWarriors(10);
    combat->them().setEliteWarriors(0);
    // 60 against 10 is six to one, hence 7, although we are the ones being raided. The larger side
    // takes the attacker's place in the table here, since the other way round the bonus would be
    // 0.
    combat->setForceBonus();
    EXPECT_EQ(Game::integerVariable(QStringLiteral("forceBonus")), 7);
    EXPECT_EQ(Game::integerVariable(QStringLiteral("arrows")), 1);
}

TEST_F(CombatTest, StateNamesAndOptionsUsed)
{
    EXPECT_EQ(CombatStateDescription(state_Melee), QStringLiteral("state_Melee"));
    // A number that is no state gives a readable text and not an assertion, so it can go into a
    // message.
    EXPECT_EQ(CombatStateDescription(3), QStringLiteral("<unknown CombatState: 3>"));
    auto combat = raidOnUs();
    // With no option used yet the answer is simply no.
    EXPECT_FALSE(combat->playerLastOption(QStringLiteral("hold")));
    combat->appendOptionUsed(QStringLiteral("hold"));
    combat->appendOptionUsed(QStringLiteral("charge"));
    EXPECT_TRUE(combat->playerUsedOption(QStringLiteral("hold")));
    // "hold" was used but is no longer the last: one question looks through the whole list, the
    // other only at its end.
    EXPECT_FALSE(combat->playerLastOption(QStringLiteral("hold")));
    EXPECT_TRUE(combat->playerLastOption(QStringLiteral("charge")));
    // The description ends with the state and the round, here the first.
    EXPECT_TRUE(combat->description().endsWith(QStringLiteral(", state_Disengaged.1")));
}

// --- A combat under way, saved with the game -------------------------------------------------------

TEST_F(CombatTest, ARaidOnThePlayerClanIsSavedAndLoadedWithTheGame)
{
    game->queue().queueRaid(type_Raid, 0, other->index(), 1);
    // The item is built by hand to match the raid queued above and is given to the game directly,
    // so no turn has to pass. Its value 1 is the hint that becomes the raiders' objective.
    QueueItem raid(QStringLiteral("queue_Raid"), type_Raid, 0, other->index(), OSLValue::valueWithInteger(1));
    game->prepareForRaid(raid);
    ASSERT_NE(game->battle(), nullptr);
    Combat& battle = *game->battle();
    EXPECT_EQ(battle.them().objective(), 1);
    EXPECT_EQ(Game::clanVariable(QStringLiteral("otherClan")), other);
    // A battle part fought: a round, losses, an option taken, magic.
    battle.setRound(3);
    battle.setState(state_InContact);
    battle.setRoundsEngaged(2);
    battle.setPicture(QStringLiteral("RaidPicture"));
    battle.setPosition(3);
    battle.setChanceOffered(true);
    battle.appendOptionUsed(QStringLiteral("hold"));
    battle.appendOptionUsed(QStringLiteral("skirmish"));
    // The choice also becomes the previous option. That key is saved while the option itself is
    // not, as the checks after loading show.
    battle.us().playerChose(CombatOption::optionWithKey(QStringLiteral("skirmish")));
    battle.us().applyCasualties(2, casualty_Normal);
    battle.them().setActiveRitual(QStringLiteral("Rain"));
    battle.them().setVictoryPoints(2);
    battle.them().setSkirmishes(1);
    // Taken after the last change to the battle, since it is compared with the loaded one.
    const QByteArray before = recordOf(battle);
    // The game loaded below has clans of its own: remember the raider by index and name.
    const int otherIndex = other->index();
    const QString otherName = other->name();

    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("Snapshot.vh"));
    QString error;
    ASSERT_TRUE(game->saveToURL(path, &error)) << error.toStdString();
    CombatTables::reset();  // a fresh run: the loaded battle reads the combat file again
    GameLoadError loadError;
    // From here the test works with `loaded`; `game`, `player` and `other` still point to what
    // SetUp found.
    Game* loaded = Game::loadFromSlot(dir.path(), QStringLiteral("Snapshot.vh"), &loadError, false);
    ASSERT_NE(loaded, nullptr) << loadError.description.toStdString() << loadError.reason.toStdString();
    ASSERT_NE(loaded->battle(), nullptr);
    const Combat& read = *loaded->battle();
    // Equal bytes cover whatever the battle saves. The checks that follow look at what the bytes
    // cannot show, such as the sides pointing to clans of the loaded game, and make a failure
    // easier to read.
    EXPECT_EQ(recordOf(read), before);
    EXPECT_EQ(read.us().clan(), Clan::playerClan());
    EXPECT_EQ(read.them().clan(), Clan::clanWithIndex(otherIndex));
    EXPECT_EQ(read.them().clan()->name(), otherName);
    EXPECT_EQ(read.round(), 3);
    EXPECT_EQ(read.optionsUsed(), (QStringList{"hold", "skirmish"}));
    EXPECT_EQ(read.picture(), QStringLiteral("RaidPicture"));
    EXPECT_EQ(read.us().option(), nullptr) << "no current option until the next round sets one";
    EXPECT_EQ(read.us().previousOption(), QStringLiteral("skirmish"));
    EXPECT_TRUE(CombatTables::isLoaded());

    // The battle is dropped when the turn advances, and a game without one saves none.
    loaded->advanceTurn();
    EXPECT_EQ(loaded->battle(), nullptr);
    // Written over the same file, so a battle found after the next load could only have come from
    // this save.
    ASSERT_TRUE(loaded->saveToURL(path, &error));
    Game* again = Game::loadFromSlot(dir.path(), QStringLiteral("Snapshot.vh"), &loadError, false);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->battle(), nullptr);
}

TEST_F(CombatTest, ACombatRecordOfAnOlderVersionHasNoPicture)
{
    auto combat = raidOnUs();
    combat->setPicture(QStringLiteral("RaidPicture"));
    combat->setPosition(3);
    combat->setRound(2);
    SaveFile out;
    // The 6 is the format version to write. That version has no place for the picture or the
    // position, so the two set above must be missing after reading.
    out.openForSaveToMemory(QStringLiteral("record"), 6);
    combat->saveTo(out);
    out.close();
    SaveFile in;
    in.openForLoadFromBytes(out.savedBytes(), QStringLiteral("record"));
    Combat read;
    read.initFrom(in);
    // The reader must use up the record exactly. If it expected the missing fields it would run
    // over into others, and bytes left over would mean it skipped some.
    EXPECT_EQ(in.bytesLeft(), 0);
    // Null and not just empty: the reader never touched the picture.
    EXPECT_TRUE(read.picture().isNull());
    EXPECT_EQ(read.position(), 0);
    EXPECT_EQ(read.round(), 2);
    // Both are written again in the current format, which shows that the sides lost nothing by
    // going through the old one.
    EXPECT_EQ(recordOf(read.us()), recordOf(combat->us()));
    EXPECT_EQ(recordOf(read.them()), recordOf(combat->them()));
}

TEST_F(CombatTest, ASavedSideNamingNoClanIsRefused)
{
    auto combat = raidOnUs();
    // The record has to be made while the clans are still there, before the next step takes them
    // away.
    const QByteArray bytes = recordOf(*combat);
    // Read into a world whose clans are gone.
    const std::vector<std::unique_ptr<Clan>> gone = Clan::releaseAll();
    SaveFile in;
    in.openForLoadFromBytes(bytes, QStringLiteral("record"));
    Combat read;
    // Reading fails with a message that names the index and leaves no side without a clan. Our own
    // side, clan 1, is the one reported.
    EXPECT_EQ(FailureOf([&] { read.initFrom(in); }), QStringLiteral("a side of the battle names clan 1, which does not exist"));
}

// --- Tactic choice ---------------------------------------------------------------------------------

TEST_F(CombatTest, ValidityOfOptionsInTheFirstRound)
{
    auto combat = raidByUs(30, 10);
    Combatant& us = combat->us();
    Combatant& them = combat->them();
    // The combat is taken by reference, so each call sees the state, round and rounds engaged as
    // they have been set by then.
    const auto valid = [&](const Combatant& side, const char* key) {
        return side.optionIsValidForCombat(CombatOption::optionWithKey(QLatin1String(key)), *combat);
    };
    EXPECT_TRUE(valid(us, "parley"));
    EXPECT_TRUE(valid(us, "skirmish"));
    // Frightening them: only at a distance, with no morale to spare, and never twice running.
    ASSERT_EQ(combat->state(), state_Disengaged);
    ASSERT_EQ(us.morale(), 0);
    EXPECT_TRUE(valid(us, "terrify"));
    us.setMorale(1);
    EXPECT_FALSE(valid(us, "terrify"));
    us.setMorale(-2);
    EXPECT_TRUE(valid(us, "terrify"));
    us.setPreviousOption(QStringLiteral("terrify"));
    EXPECT_FALSE(valid(us, "terrify"));
    us.setPreviousOption(QString());
    combat->setState(state_InContact);
    EXPECT_FALSE(valid(us, "terrify"));
    combat->setState(state_Disengaged);
    us.setMorale(0);
    // Rain called up by the enemy stops our skirmish: the rule looks at the opponent's ritual and
    // not only at the side's own.
    them.setActiveRitual(QStringLiteral("Rain"));
    EXPECT_FALSE(valid(us, "skirmish"));
    them.setActiveRitual(QString());
    // A morale of 1 is enough to rule out the charge and the berserk attack, while it leaves
    // rallying open.
    us.setMorale(1);
    EXPECT_FALSE(valid(us, "charge"));
    EXPECT_FALSE(valid(us, "berserk"));
    EXPECT_TRUE(valid(us, "rally"));
    us.setPreviousOption(QStringLiteral("rally"));
    EXPECT_FALSE(valid(us, "rally"));
    EXPECT_TRUE(valid(us, "plunder"));
    EXPECT_FALSE(valid(them, "plunder"));  // the defender has nothing to plunder
    EXPECT_FALSE(valid(us, "commitReserves"));
    // Needed first: without a reserve the option is not valid, as the line above shows. From 30
    // and 10 this holds back 4 and 2.
    us.allocateReserves();
    combat->setRoundsEngaged(1);
    EXPECT_TRUE(valid(us, "commitReserves"));
    // Raiders out for plunder may not evade; those who only want to survive may.
    us.setObjective(objective_Plunder);
    EXPECT_FALSE(valid(us, "evade"));
    us.setObjective(objective_Survival);
    EXPECT_TRUE(valid(us, "evade"));
    // Talking is for the first round only.
    combat->setRound(2);
    EXPECT_FALSE(valid(us, "parley"));
    // A key the clan's template forbids.
    QVariantMap blueprint = player->blueprint();
    blueprint.insert(QStringLiteral("forbiddenOptions"), QVariantList{QStringLiteral("skirmish")});
    player->setBlueprint(blueprint);
    EXPECT_FALSE(valid(us, "skirmish"));
}

TEST_F(CombatTest, TheDebuggingChanceOptionCountsOnlyInQAMode)
{
    auto combat = raidByUs(30, 10);
    Game::setVariableToString(QStringLiteral("debugCombatChance"), QStringLiteral("hero"));
    const CombatOption& hero = CombatOption::optionWithKey(QStringLiteral("hero"));
    // Without QA mode the switch is ignored, and the player clan needs a hero of its own.
    const bool ownHero = player->hasHeroFor(QStringLiteral("Combat"));
    EXPECT_EQ(combat->us().optionIsValidForCombat(hero, *combat), ownHero);
    SetQAEnabled(true);
    EXPECT_TRUE(combat->us().optionIsValidForCombat(hero, *combat));
    // Never twice running.
    combat->us().setPreviousOption(QStringLiteral("hero"));
    EXPECT_FALSE(combat->us().optionIsValidForCombat(hero, *combat));
}

// Vengeance is the player's chance against a clan whose latest raid on us, or ours on it, cost
// us dead; a group and the computer's side never have it.
TEST_F(CombatTest, VengeanceAnswersTheDeadOfTheLatestRaidEitherWay)
{
    // One clan for each of the six cases, because the raids entered for a case stay in the player
    // clan's history and would change the answer for the next.
    QList<Clan*> clans;
    for (Clan* clan : Clan::allClans())
        if (!clan->isPlayerClan() && !clan->isGroup()) clans.append(clan);
    ASSERT_GE(clans.size(), 6);
    ASSERT_TRUE(CombatTables::initializeFromLua());  // a combat reads them when it begins; this test asks first
    const CombatOption& vengeance = CombatOption::optionWithKey(QStringLiteral("vengeance"));
    ASSERT_TRUE(vengeance.chanceFor());
    const struct {
        const char* label;
        std::function<void(int clan)> history;
        bool valid;
    } cases[] = {
        {"no raid either way", [](int) {}, false},
        {"their raid killed ours", [&](int clan) { player->raidedBy(clan, type_Raid, kThem, 3); }, true},
        {"their raid killed nobody", [&](int clan) { player->raidedBy(clan, type_Raid, kThem, 0); }, false},
        {"our raid on them cost us dead", [&](int clan) { player->raided(clan, type_Raid, kThem, 2); }, true},
        {"our bloodless raid", [&](int clan) { player->raided(clan, type_CattleRaid, kUs, 0); }, false},
        {"only an older raid of theirs cost dead",
         [&](int clan) {
             // The raid with 4 dead comes first, and eleven turns later a bloodless one. The later
             // raid alone decides, so the dead of the older one no longer count.
             player->raidedBy(clan, type_Raid, kThem, 4);
             game->setTime(game->time() + 11);
             player->raidedBy(clan, type_CattleRaid, kUs, 0);
         },
         false},
    };
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.label);
        Clan& foe = *clans.at(i);
        foe.setActive(true);
        // The history is entered before the combat is made and the option is asked for.
        c.history(foe.index());
        auto combat = Combat::raidAgainstBy(type_Raid, foe, Combatant::initWithClan(1, false, 30, 10));
        EXPECT_EQ(combat->us().optionIsValidForCombat(vengeance, *combat), c.valid);
        EXPECT_FALSE(combat->them().optionIsValidForCombat(vengeance, *combat)) << "only the player's side";
    }
    // A group is never a target of vengeance, whatever it did.
    for (Clan* clan : Clan::allClans()) {
        if (!clan->isGroup()) continue;
        // Five dead would give the right to vengeance against an ordinary clan, so only its being
        // a group can rule it out.
        player->raidedBy(clan->index(), type_Raid, kThem, 5);
        clan->setActive(true);
        auto combat = Combat::raidAgainstBy(type_Raid, *clan, Combatant::initWithClan(1, false, 30, 10));
        EXPECT_FALSE(combat->us().optionIsValidForCombat(vengeance, *combat)) << clan->name().toStdString();
        // One group is enough. In a game without groups this part checks nothing.
        break;
    }
}

// The fight begins the same way for the battle screen and the headless player: the chapter's
// bonus against the ancestral enemy, the scenes' variables, the foe's magic and the bonus.
TEST_F(CombatTest, TheFightBeginsWithTheChaptersAdjustments)
{
    QVariantMap blueprint = other->blueprint();
    blueprint.insert(QStringLiteral("osl"), QStringLiteral("verdaniClan"));
    // The template is what makes the clan count as Verdani, which the next line makes sure of
    // before the test builds on it.
    other->setBlueprint(blueprint);
    ASSERT_TRUE(other->isStereotype(QStringLiteral("verdani")));
    for (const bool ancestral : {false, true}) {
        SCOPED_TRACE(ancestral);
        // Set only in the second pass, so the two passes differ in nothing but the ancestral
        // enemy.
        if (ancestral) Game::setVariableToClan(QStringLiteral("qaAncestralEnemy"), other);
        game->setBattle(raidByUs(30, 10));
        Combat& combat = *game->battle();
        // A known start: the ancestral enemy raises it by two, from 1 to 3, and any other foe
        // leaves it at 1.
        combat.us().setBattleMagicUsed(1);
        // Cleared so that the right value afterwards can only come from proceedToCombat.
        Game::setVariableToInteger(QStringLiteral("objective"), 0);
        combat.proceedToCombat();
        EXPECT_EQ(combat.us().battleMagicUsed(), ancestral ? 3 : 1);
        // The bonus is the difference between the two sides' magic and already includes the two
        // points. It therefore has to be worked out after they are added.
        EXPECT_EQ(combat.bonusFromMagic(), combat.us().battleMagicUsed() - combat.them().battleMagicUsed());
        EXPECT_EQ(Game::integerVariable(QStringLiteral("objective")), combat.us().objective());
        EXPECT_EQ(Game::clanVariable(QStringLiteral("otherClan")), other);
        // Ends this raid before the next pass gives the game another battle.
        game->cancelRaid();
    }
}

// A chance option is offered at most once in a combat: once our side's list has held one, no
// chance option is valid again.
TEST_F(CombatTest, AChanceIsOfferedOnceACombat)
{
    // With QA mode and the switch on, the hero option no longer depends on the clan having a hero.
    // What still limits it is that it is offered once.
    SetQAEnabled(true);
    Game::setVariableToString(QStringLiteral("debugCombatChance"), QStringLiteral("hero"));
    int offered = 0;
    for (int fight = 0; fight < 12; ++fight) {
        SCOPED_TRACE(fight);
        // Both sides get 150 regulars and 50 elite, so neither starts with the larger force.
        auto combat = raidByUs(150, 50);
        combat->them().setRegularWarriors(150);
        combat->them().setEliteWarriors(50);
        // Set only after the raid is made, and it takes the ways out of a fight away from both
        // sides. It is put back at the end of the pass, so the next raid is made without it.
        Game::setVariableToInteger(QStringLiteral("directToBattle"), 1);
        EXPECT_FALSE(combat->chanceOffered());
        combat->playToEnd();
        const QStringList used = combat->optionsUsed();
        EXPECT_LE(used.count(QStringLiteral("hero")), 1) << used.join(QLatin1Char(',')).toStdString();
        // This holds in one direction only: a chance that was used must have been offered, but one
        // that was offered may have been passed over.
        if (used.contains(QStringLiteral("hero"))) {
            EXPECT_TRUE(combat->chanceOffered());
        }
        offered += combat->chanceOffered();
        if (combat->chanceOffered()) {
            EXPECT_FALSE(combat->us().optionIsValidForCombat(CombatOption::optionWithKey(QStringLiteral("hero")), *combat));
        }
        Game::setVariableToInteger(QStringLiteral("directToBattle"), 0);
    }
    // Without this the test would also pass if no chance had come up in any of the twelve fights.
    EXPECT_GT(offered, 0) << "some fight came to close quarters";
}

TEST_F(CombatTest, AnAllyWeFallUponOnlyTalksInTheFirstRound)
{
    // Set before the raid is made, since the fixture starts without an alliance.
    other->setHaveAlliance(true);
    auto combat = raidByUs(30, 10);
    EXPECT_EQ(keysOf(combat->them().availableOptionsForCombat(*combat)), QStringList{QStringLiteral("parley")});
    combat->setRound(2);
    EXPECT_GT(combat->them().availableOptionsForCombat(*combat).size(), 1);
}

TEST_F(CombatTest, FavouredOptionsStandThreeTimesAndDirectToBattleLeavesNoWayOut)
{
    QVariantMap blueprint = other->blueprint();
    blueprint.insert(QStringLiteral("favoredOptions"), QVariantList{QStringLiteral("maneuver")});
    other->setBlueprint(blueprint);
    auto combat = raidOnUs();
    combat->them().setMorale(0);
    CombatOptionList options = combat->them().availableOptionsForCombat(*combat);
    EXPECT_EQ(keysOf(options).count(QStringLiteral("maneuver")), 3);
    // Takes out all three copies and not just the first, as the next line shows.
    excludeCombatOptionWithKey(options, QStringLiteral("maneuver"));
    EXPECT_FALSE(includesCombatOptionWithKey(options, QStringLiteral("maneuver")));

    Game::setVariableToInteger(QStringLiteral("directToBattle"), 1);
    // Each state is tried for both sides, because the options open to a side depend on the state
    // of the fight.
    for (int state : {state_Disengaged, state_InContact, state_Melee}) {
        combat->setState(state);
        for (Combatant* side : {&combat->us(), &combat->them()}) {
            const QStringList keys = keysOf(side->availableOptionsForCombat(*combat));
            for (const char* gone : {"evade", "flee", "parley", "withdraw"}) EXPECT_FALSE(keys.contains(QLatin1String(gone))) << gone << state;
        }
    }
}

TEST_F(CombatTest, TheCloseFightingBagAlwaysHoldsHoldOrPress)
{
    auto combat = raidOnUs();
    combat->setState(state_Melee);
    combat->setRound(2);
    // The list is partly drawn by lot, so one look would prove little. Twenty draws for each side
    // must all hold its own tactic: "hold" for us as defenders, "press" for the attackers.
    for (int i = 0; i < 20; ++i) {
        EXPECT_TRUE(keysOf(combat->us().availableOptionsForCombat(*combat)).contains(QStringLiteral("hold")));
        EXPECT_TRUE(keysOf(combat->them().availableOptionsForCombat(*combat)).contains(QStringLiteral("press")));
    }
    // Fatigued sides have no fierce options to draw: only the tactic's own press or hold is fierce.
    combat->them().setFatigue(2);
    const CombatOptionList bag = combat->them().availableOptionsForCombat(*combat);
    for (const CombatOption* option : bag)
        EXPECT_TRUE(option->ferocity() < 1 || option->key() == QLatin1String("press")) << option->key().toStdString();
}

TEST_F(CombatTest, AForcedOptionRulesTheComputerOnlyInQAMode)
{
    auto combat = raidOnUs();
    combat->setState(state_Melee);
    combat->setRound(2);
    Game::setVariableToString(QStringLiteral("forceOption"), QStringLiteral("hold"));
    combat->them().setIsDefender(true);  // so that "hold" is in its bag
    int forced = 0;
    // "hold" may come up by chance, so a single draw would not tell whether the switch works.
    // Thirty in a row would.
    for (int i = 0; i < 30; ++i) {
        combat->them().aiDecideOptionFor(*combat);
        // Deciding sets the option and the previous option together, so the next decision already
        // finds this one as the last used.
        EXPECT_EQ(combat->them().previousOption(), combat->them().option()->key());
        if (combat->them().option()->key() == QLatin1String("hold")) ++forced;
    }
    EXPECT_LT(forced, 30) << "without QA mode the switch is ignored";
    SetQAEnabled(true);
    for (int i = 0; i < 10; ++i) {
        combat->them().aiDecideOptionFor(*combat);
        EXPECT_EQ(combat->them().option()->key(), QStringLiteral("hold"));
    }
    // The objective switch likewise.
    Game::setVariableToString(QStringLiteral("forceOption"), QStringLiteral("DEBUG_captives"));
    combat->them().aiDecideObjectiveForHint(*combat, 0);
    EXPECT_EQ(combat->them().objective(), objective_Captives);
}

TEST_F(CombatTest, ObjectivesFromHintsAndStrength)
{
    auto combat = raidOnUs();
    Combatant& them = combat->them();
    them.setEliteWarriors(10);
    them.setRegularWarriors(10);
    them.aiDecideObjectiveForHint(*combat, objective_GreatRaid);
    EXPECT_EQ(them.objective(), objective_GreatRaid);
    // The hint for the great raid raises the side from 10 and 10 to 25 and 28, besides setting the
    // objective.
    EXPECT_EQ(them.eliteWarriors(), 25);
    EXPECT_EQ(them.regularWarriors(), 28);
    // The joint raid takes its partner from this variable, so it is set before the decision. The
    // elite, already raised above, stay at 25.
    Game::setVariableToValue(QStringLiteral("jointRaid"), OSLValue::valueWithClan(other));
    them.aiDecideObjectiveForHint(*combat, objective_JointRaid);
    EXPECT_EQ(them.jointRaid(), 1);
    EXPECT_EQ(them.eliteWarriors(), 25);

    // A defender whose strength × 1.2 equals the attacker's drives them off.
    Combatant& us = combat->us();
    us.setEliteWarriors(0);
    us.setRegularWarriors(100);
    // With no elite on either side the strengths are just the regulars: 100 × 1.2 = 120 against
    // 120. An equal result already counts as strong enough.
    them.setEliteWarriors(0);
    them.setRegularWarriors(120);
    player->setThrallAttitude(0);
    us.aiDecideObjectiveForHint(*combat, 0);
    EXPECT_EQ(us.objective(), objective_DriveOff);
    // An attacker weaker than the defender looks to survive.
    other->setHaveFeud(false);
    // 10 against our 100 makes the attacker clearly the weaker. The elite are still 0 from above,
    // so they add nothing.
    them.setRegularWarriors(10);
    them.aiDecideObjectiveForHint(*combat, 0);
    EXPECT_EQ(them.objective(), objective_Survival);
}
