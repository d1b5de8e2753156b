// A clan's people: counts by estate and health, moving people between health states, deaths and
// births, muster, the leaders' ratings and the resource levels; and the clan's turn.
#include "ModelTestSupport.h"

#include "utilities/Log.h"
#include "script/ScriptTypes.h"

namespace {

// Puts exact numbers of people into one clan's estate slots and child cohorts, makes a call, and
// reads the totals back. SetUp makes the player's clan first, then the clan under test, and clears
// its population so that sums can be worked out by hand. Estates hold nameless people by health,
// while the chief is a separate person whom several totals add, so expected figures are often one
// above the slots. Tests also set the shared world (turn, variables, blessings) and the dice
// before the call that depends on them.
class ClanPeopleTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        useFixtureNursery();
        makePlayerClan();
        clan = Clan::clanWithName(QStringLiteral("Brannings"), QString(), ClanTemplate(QStringLiteral("brannings")));
        empty();
    }

    // No people at all, the chief healthy.
    void empty()
    {
        // Clears the estate slots, the unused one included, and then the child cohorts. Babies and
        // the chief's own state are not touched, so calling this does not make a sick chief
        // healthy again.
        for (int e = 0; e < 4; ++e)
            for (int slot = 0; slot < kHealthSlots; ++slot) clan->setEstateSlot(e, slot, 0);
        for (int year = 0; year < kCohortCount; ++year) clan->setCohort(year, 0);
    }

    Clan* clan = nullptr;
};

}  // namespace

TEST_F(ClanPeopleTest, CountsAddTheHealthyChief)
{
    clan->setEstateSlot(estate_Commoners, health_Healthy, 10);
    clan->setEstateSlot(estate_Nobles, health_Sick, 2);
    // 10 healthy commoners + 2 sick nobles + the chief = 13. nobles() counts the healthy alone and
    // gives 1, the chief, while health_Total takes 2 + 1 = 3.
    EXPECT_EQ(clan->adults(), 13);
    EXPECT_EQ(clan->nobles(), 1);
    EXPECT_EQ(clan->noblesWithHealth(health_Total), 3);
    EXPECT_EQ(clan->sick(), 2);
    clan->bigCheese()->setSick(3);
    EXPECT_EQ(clan->sick(), 3);
    EXPECT_EQ(clan->sickAmong(kAnonymousPopulation), 2);
    EXPECT_EQ(clan->nobles(), 0);
    clan->bigCheese()->setState(state_JustDied);
    EXPECT_EQ(clan->adults(), 12);
    EXPECT_TRUE(FailedAssertion([&] { clan->commonersWithHealth(4); }).startsWith(QStringLiteral("Invalid parameter")));
    // Slot 1 is counted only by the total.
    clan->setEstateSlot(estate_Thralls, health_Unused, 4);
    EXPECT_EQ(clan->thrallsWithHealth(health_Total), 4);
    EXPECT_EQ(clan->anonymousAdults(), 12);
}

TEST_F(ClanPeopleTest, SettersKeepCountsAtZeroOrMore)
{
    clan->setCommoners(-5);
    EXPECT_EQ(clan->commoners(), 0);
    clan->setNobles(10);  // less the healthy chief
    EXPECT_EQ(clan->estateSlot(estate_Nobles, health_Healthy), 9);
    clan->setAdults(30);
    EXPECT_EQ(clan->adults(), 30);
    EXPECT_EQ(clan->commoners(), 20);
    clan->setWarriors(5);
    // Commoners alone cannot absorb this cut: 10 nobles with the chief and 5 warriors already make
    // 15, so setAdults has to take people from other estates too.
    clan->setAdults(10);
    EXPECT_EQ(clan->adults(), 10);
    EXPECT_EQ(FailedAssertion([&] { clan->setBabies(-1); }), QStringLiteral("Invalid parameter not satisfying: aValue >= 0"));
    EXPECT_EQ(FailedAssertion([&] { clan->addBabies(-1); }), QStringLiteral("Invalid parameter not satisfying: aBirths >= 0"));
    clan->setBabies(4);
    clan->addBabies(3);
    EXPECT_EQ(clan->babies(), 7);
}

TEST_F(ClanPeopleTest, ChildrenComeAndGoInRandomCohorts)
{
    clan->setChildren(40);
    EXPECT_EQ(clan->children(), 40);
    clan->setChildren(5);
    EXPECT_EQ(clan->children(), 5);
    clan->setChildren(-3);
    EXPECT_EQ(clan->children(), 0);
}

TEST_F(ClanPeopleTest, NewAdultsAreMostlyCommoners)
{
    clan->addAdults(1000);
    // Read from the slot, not through nobles(), which would add the chief and break the sum of
    // 1000. The split is random, so the limits are wide: 11 to 59 nobles pass.
    const int nobles = clan->estateSlot(estate_Nobles, health_Healthy);
    EXPECT_EQ(clan->commoners() + nobles, 1000);
    EXPECT_GT(nobles, 10);
    EXPECT_LT(nobles, 60);
}

TEST_F(ClanPeopleTest, ChangingHealthIsCappedByThePool)
{
    clan->setEstateSlot(estate_Commoners, health_Healthy, 20);
    clan->setEstateSlot(estate_Warriors, health_Sick, 3);
    clan->setEstateSlot(estate_Thralls, health_Sick, 1);
    // Ten are asked for, but the sick are 3 warriors and 1 thrall, so four recover. They stay in
    // their own estates, which is why warriors read 3 and thralls 1.
    clan->changeHealth(10, health_Sick, health_Healthy);
    EXPECT_EQ(clan->sick(), 0);
    EXPECT_EQ(clan->warriors(), 3);
    EXPECT_EQ(clan->thralls(), 1);
    LogCapture log;
    // A target of -1 takes people out of the clan instead of into another health state. Nobody is
    // wounded, so this call only logs; the next removes 5 of the 24 (20 commoners, 3 warriors, 1
    // thrall).
    clan->changeHealth(3, health_Wounded, -1);
    EXPECT_TRUE(log.contains(QStringLiteral("changeHealth: nobody in pool for Brannings")));
    clan->changeHealth(5, health_Healthy, -1);
    EXPECT_EQ(clan->anonymousAdults(), 24 - 5);
}

TEST_F(ClanPeopleTest, SickAndWoundedFollowTheirTargets)
{
    clan->setEstateSlot(estate_Commoners, health_Healthy, 50);
    clan->setEstateSlot(estate_Nobles, health_Sick, 2);
    clan->bigCheese()->setSick(2);
    clan->setSick(5);  // the chief counts towards the five
    // Two nobles and the chief were sick already, so two more fell ill: 4 anonymous + the chief =
    // 5.
    EXPECT_EQ(clan->sickAmong(kAnonymousPopulation), 4);
    EXPECT_EQ(clan->sick(), 5);
    clan->setSick(1);
    EXPECT_EQ(clan->sick(), 1);
    clan->setEstateSlot(estate_Warriors, health_Wounded, 5);
    clan->healWounded(3);
    EXPECT_EQ(clan->estateSlot(estate_Warriors, health_Wounded), 2);
    EXPECT_EQ(clan->warriors(), 3);
    clan->setEstateSlot(estate_Commoners, health_Wounded, 4);
    // Six are wounded now, 2 warriors and 4 commoners. Healing four leaves no wounded warrior, so
    // warriors recover first and the two still wounded are commoners.
    clan->healWounded(4);
    EXPECT_EQ(clan->wounded(), 2);
    EXPECT_EQ(clan->estateSlot(estate_Warriors, health_Wounded), 0);
    clan->setWounded(6);
    EXPECT_EQ(clan->wounded(), 6);
    EXPECT_EQ(FailedAssertion([&] { clan->healWounded(0); }),
              QStringLiteral("Invalid parameter not satisfying: aPeopleHealed > 0"));
}

TEST_F(ClanPeopleTest, EveryCountedPersonIsEquallyLikelyToDie)
{
    int nobles = 0;
    // Each round kills one of two people who differ in estate and health. With equal chances the
    // noble dies about 200 times in 400, with a standard deviation of sqrt(400 * 0.5 * 0.5) = 10,
    // so the limits lie five deviations away and a fair draw hardly ever fails.
    for (int i = 0; i < 400; ++i) {
        clan->setEstateSlot(estate_Nobles, health_Healthy, 1);
        clan->setEstateSlot(estate_Commoners, health_Wounded, 1);
        clan->killIncludingWarriors(1, true);
        EXPECT_EQ(clan->anonymousAdults(), 1);
        nobles += clan->estateSlot(estate_Nobles, health_Healthy) == 0 ? 1 : 0;
        empty();
    }
    EXPECT_GT(nobles, 150);
    EXPECT_LT(nobles, 250);
    // Without warriors, none of them die.
    clan->setEstateSlot(estate_Warriors, health_Healthy, 5);
    clan->setEstateSlot(estate_Commoners, health_Healthy, 5);
    // Twenty are asked for, but the 5 commoners are all that may die; the shortfall does not spill
    // over to the warriors.
    clan->killIncludingWarriors(20, false);
    EXPECT_EQ(clan->warriors(), 5);
    EXPECT_EQ(clan->commoners(), 0);
}

TEST_F(ClanPeopleTest, TheSickDieCommonersFirstAndThrallsNever)
{
    clan->setEstateSlot(estate_Commoners, health_Sick, 2);
    clan->setEstateSlot(estate_Nobles, health_Sick, 2);
    clan->setEstateSlot(estate_Warriors, health_Sick, 2);
    clan->setEstateSlot(estate_Thralls, health_Sick, 2);
    clan->killSick(3);
    EXPECT_EQ(clan->estateSlot(estate_Commoners, health_Sick), 0);
    EXPECT_EQ(clan->estateSlot(estate_Nobles, health_Sick), 1);
    // Five are still sick: 1 noble, 2 warriors, 2 thralls. Three die, and the rest of the ten
    // asked for is dropped rather than taken from the thralls.
    clan->killSick(10);
    EXPECT_EQ(clan->sickAmong(kAnonymousPopulation), 2);
    EXPECT_EQ(clan->estateSlot(estate_Thralls, health_Sick), 2);
}

TEST_F(ClanPeopleTest, SickeningAndWoundingOneAtATime)
{
    clan->setEstateSlot(estate_Warriors, health_Healthy, 2);
    clan->sickenElite(3);  // the third takes a... nobody: no healthy or wounded warrior is left
    EXPECT_EQ(clan->estateSlot(estate_Warriors, health_Sick), 2);
    // A negative count cures instead: one of the two sick warriors is healthy again. That one is
    // wounded next, since the healthy are taken before the sick.
    clan->sickenElite(-1);
    EXPECT_EQ(clan->warriors(), 1);
    clan->woundElite(1);
    EXPECT_EQ(clan->estateSlot(estate_Warriors, health_Wounded), 1);
    clan->woundElite(1);  // only a sick one is left
    EXPECT_EQ(clan->estateSlot(estate_Warriors, health_Wounded), 2);
    LogCapture log;
    clan->woundElite(1);
    EXPECT_TRUE(log.contains(QStringLiteral("Unable to woundFromEstate:")));
    clan->setEstateSlot(estate_Commoners, health_Healthy, 10);
    clan->sickenRegular(4);
    clan->woundRegular(2);
    // Taking out the sick warriors leaves the 4 sickened commoners. They are still 4 after
    // woundRegular(2), so the wounded came from the 6 healthy ones.
    EXPECT_EQ(clan->sickAmong(kAnonymousPopulation) - clan->estateSlot(estate_Warriors, health_Sick), 4);
    clan->sickenRegular(-10);
    EXPECT_EQ(clan->estateSlot(estate_Commoners, health_Sick), 0);
}

TEST_F(ClanPeopleTest, BirthsPerTurnAndTheirRounding)
{
    QSet<int> rates;
    // One call gives 0 or 2 at random, so a hundred are collected; comparing the whole set also
    // shows that 1 is not among them.
    for (int i = 0; i < 100; ++i) rates.insert(clan->ratePerTurn(11));
    EXPECT_EQ(rates, (QSet<int>{0, 2}));
    EXPECT_EQ(clan->ratePerTurn(0), 0);
    // The chief is the one adult here, yet the expectation is 11, not 1 * 0.075. At 1000 adults
    // the plain rate applies and gives 75.
    EXPECT_DOUBLE_EQ(clan->babiesExpected(), 11);
    clan->setCommoners(999);
    EXPECT_DOUBLE_EQ(clan->babiesExpected(), 1000 * 0.075);
}

TEST_F(ClanPeopleTest, MusterAndFighters)
{
    clan->setEstateSlot(estate_Commoners, health_Healthy, 100);
    clan->setEstateSlot(estate_Nobles, health_Healthy, 19);  // 20 with the chief
    clan->setWarriors(9);
    // A quarter of the 20 nobles and half the 100 commoners, times 0.8: (5 + 50) * 0.8 = 44. In
    // defence half the nobles come: (10 + 50) * 0.8 = 48.
    EXPECT_EQ(clan->musterFor(kDoOffensiveBattle), int((20 / 4 + 50) * 0.8));
    EXPECT_EQ(clan->musterFor(kDoDefensiveBattle), int((20 / 2 + 50) * 0.8));
    EXPECT_EQ(clan->musterFor(kDoCattleRaid), 25);
    EXPECT_EQ(clan->musterFor(kDoOffensiveHonorRaid), 25);
    EXPECT_EQ(clan->musterFor(kDoDefensiveHonorRaid), 44 / 2);
    EXPECT_EQ(clan->military(), 45 + 48);
    EXPECT_EQ(clan->escortRegular(), 11);
    EXPECT_EQ(clan->shortcallElite(), 5);
    const int call = clan->shortcallRegular();
    EXPECT_GE(call, 6);
    EXPECT_LE(call, 8);
    world.blessings = {QStringLiteral("Fyrdwomen"), QStringLiteral("Woad"), QStringLiteral("Vigilance")};
    clan->setBlessingLevel(0, 100);
    clan->setBlessingLevel(1, 3);
    // 129 adults (100 commoners, 20 nobles with the chief, 9 warriors) give 645 / 100 = 6 in whole
    // numbers, and those 6 join the muster of 44.
    EXPECT_EQ(clan->fyrdwomen(), clan->adults() * 5 / 100);
    EXPECT_EQ(clan->musterFor(kDoOffensiveBattle), 44 + 6);
    // The dice now show their highest face, which turns the random shortcall into a fixed sum: 6 +
    // 3 + 5 = 14, then 21 + 3 + 5 = 29 once Vigilance raises the first factor from 2 to 7.
    Dice::setDicePreference(1);
    EXPECT_EQ(clan->shortcallRegular(), 2 * 3 + 3 + 5);
    clan->setBlessingLevel(2, 200);
    EXPECT_EQ(clan->shortcallRegular(), 7 * 3 + 3 + 5);
}

TEST_F(ClanPeopleTest, LeadersRatingsAreDrawnOnce)
{
    // The warCombat list has one entry, so the pick must be 6, yet it still uses up a random draw.
    // That lets the draw count show whether a later call rolls again.
    Clan* drawn = Clan::clanWithName(QStringLiteral("Corlings"), QString(),
                                     ClanTemplate(QStringLiteral("corlings"), {{QStringLiteral("warCombat"), QVariantList{6}}}));
    const quint32 before = RandomDrawCount();
    EXPECT_EQ(drawn->combatOfWarLeaderWithTags(QString()), 6);
    EXPECT_EQ(RandomDrawCount(), before + 2);  // the d3 and the pick
    EXPECT_EQ(drawn->combatOfWarLeaderWithTags(QString()), 6);
    EXPECT_EQ(RandomDrawCount(), before + 2);
    const int leadership = drawn->warLeadership();
    EXPECT_GE(leadership, 3);
    EXPECT_LE(leadership, 5);
    // The mean of combat and leadership, cut to a whole number: a leadership of 3 gives 4, while 4
    // and 5 both give 5.
    EXPECT_EQ(drawn->strategyOfWarLeaderWithTags(QString()), int((6 + leadership) * 0.5));
    EXPECT_EQ(drawn->chief(), 1);
    EXPECT_EQ(drawn->personWithIndex(1), drawn->bigCheese());
    EXPECT_EQ(FailedAssertion([&] { drawn->personWithIndex(2); }), QStringLiteral("Invalid parameter not satisfying: anIndex == 1"));
    EXPECT_EQ(FailedAssertion([&] { drawn->lawspeaker(); }), QStringLiteral("npc.lawspeaker not implemented in Varnhol"));
    EXPECT_EQ(FailedAssertion([&] { drawn->warLeader(); }), QStringLiteral("npc.warLeader not implemented in Varnhol"));
    EXPECT_TRUE(drawn->healerIsOnRing());
}

TEST_F(ClanPeopleTest, APersonVariableMustHoldOnePerson)
{
    world.setVariableToPerson(QStringLiteral("chiefVar"), *clan->bigCheese());
    EXPECT_EQ(clan->personWithVariable(QStringLiteral("chiefVar")), clan->bigCheese());
    world.setInteger(QStringLiteral("number"), 4);
    LogCapture log;
    EXPECT_EQ(FailedAssertion([&] { clan->personWithVariable(QStringLiteral("number")); }),
              QStringLiteral("must be single person (number=4)"));
    EXPECT_TRUE(log.contains(QStringLiteral("must be single person (number=4)")));
}

TEST_F(ClanPeopleTest, ResourceLevels)
{
    struct Case {
        int goods;
        bool scant, enough, surplus;
    };
    // The amounts sit on both sides of each limit: 31 is the last scant one, 32 to 100 are enough
    // and 101 is the first surplus.
    for (const Case& c : {Case{31, true, false, false}, Case{32, false, true, false}, Case{100, false, true, false},
                          Case{101, false, false, true}}) {
        clan->setGoods(c.goods);
        EXPECT_EQ(clan->goodsAreScant(), c.scant) << c.goods;
        EXPECT_EQ(clan->goodsAreEnough(), c.enough) << c.goods;
        EXPECT_EQ(clan->goodsAreSurplus(), c.surplus) << c.goods;
    }
    world.setInteger(QStringLiteral("medianWarriorsPerClan"), 30);
    clan->setWarriors(15);
    EXPECT_TRUE(clan->warriorsAreScant());
    clan->setWarriors(16);
    EXPECT_TRUE(clan->warriorsAreEnough());
    clan->setWarriors(45);
    EXPECT_TRUE(clan->warriorsAreSurplus());

    clan->setWarriors(0);
    clan->setCommoners(99);  // 100 adults with the chief
    for (const auto& [herds, level] : {std::pair{89, "scant"}, std::pair{90, "enough"}, std::pair{150, "surplus"}}) {
        clan->setHerds(herds);
        EXPECT_EQ(clan->herdsLevel(), QString::fromLatin1(level)) << herds;
    }
    // Leaves the horses at the number tried, which the check after setCulture relies on: the same
    // 34 that were a surplus are scant under culture 4.
    const auto horsesLevelAt = [&](int horses) {
        clan->setHorses(horses);
        return clan->horsesLevel();
    };
    EXPECT_EQ(horsesLevelAt(19), QStringLiteral("scant"));
    EXPECT_EQ(horsesLevelAt(34), QStringLiteral("surplus"));
    clan->setCulture(4);
    EXPECT_EQ(clan->horsesLevel(), QStringLiteral("scant"));
    EXPECT_EQ(horsesLevelAt(111), QStringLiteral("surplus"));
    // The herds are still 150 from the loop above. Goods of 60 are merely enough by themselves, so
    // herds help decide wealth, and cutting them to 10 makes it scant.
    clan->setGoods(60);
    EXPECT_TRUE(clan->wealthIsSurplus());
    clan->setHerds(10);
    EXPECT_TRUE(clan->wealthIsScant());

    clan->setChildren(34);
    EXPECT_TRUE(clan->fewChildren());
    clan->setChildren(100);
    EXPECT_TRUE(clan->manyChildren());
    world.setInteger(QStringLiteral("highPopulationThreshold"), 150);
    EXPECT_TRUE(clan->populationIsHigh());

    clan->setCommoners(70);
    clan->setEstateSlot(estate_Commoners, health_Sick, 10);
    EXPECT_EQ(clan->workerShortage(), 0);
    clan->setEstateSlot(estate_Commoners, health_Wounded, 10);
    EXPECT_EQ(clan->workerShortage(), 1);
    clan->setCommoners(10);
    EXPECT_EQ(clan->workerShortage(), 2);
}

// --- The clan's turn ---------------------------------------------------------------------------------

TEST_F(ClanPeopleTest, AnInactiveClansTurnChangesNothing)
{
    // In an active clan's turn the blessing would drop and sick people would be cured, as the next
    // test shows, so both serve as signs that the turn was skipped.
    clan->setActive(false);
    clan->setBlessingLevel(3, 5);
    clan->setEstateSlot(estate_Commoners, health_Sick, 5);
    clan->advanceTurn();
    EXPECT_EQ(clan->blessingLevel(3), 5);
    EXPECT_EQ(clan->sick(), 5);
}

TEST_F(ClanPeopleTest, AComputerClanCuresFourAndCountsDownItsBlessings)
{
    clan->setEstateSlot(estate_Commoners, health_Healthy, 10);
    clan->setEstateSlot(estate_Commoners, health_Sick, 5);
    clan->setBlessingLevel(3, 1);
    clan->setBlessingLevel(4, 100);
    world.setTurnInYear(5);
    Dice::setDicePreference(1);  // no new sickness (d4 - d4 = 0), no births or deaths
    clan->advanceTurn();
    EXPECT_EQ(clan->sick(), 1);
    EXPECT_EQ(clan->blessingLevel(3), 0);
    // A level of 100 is not counted down, unlike the 1 that reached 0.
    EXPECT_EQ(clan->blessingLevel(4), 100);
}

TEST_F(ClanPeopleTest, AtSacredTimeTheOldestChildrenComeOfAge)
{
    // The last cohort holds the oldest children: its 20 become adults, while the 7 in year 3 move
    // up to year 4 and are the only children left.
    clan->setCohort(kCohortCount - 1, 20);
    clan->setCohort(3, 7);
    clan->setSacredTimeMagic(6, 2);
    clan->setRecentCombat(4);
    world.setTurnInYear(11);
    Dice::setDicePreference(1);
    clan->advanceTurn();
    EXPECT_EQ(clan->commoners(), 20);  // the d100 showed 100: no new noble
    EXPECT_EQ(clan->cohort(4), 7);
    EXPECT_EQ(clan->cohort(0), 0);
    EXPECT_EQ(clan->children(), 7);
    EXPECT_EQ(clan->sacredTimeMagic(6), 0);
    EXPECT_EQ(clan->recentCombat(), 4);  // the d4 showed 4
}
