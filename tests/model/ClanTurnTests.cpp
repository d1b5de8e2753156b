// A computer clan's turn, step by step: curing and healing by their rates, new sickness by the
// omens, children's deaths by the blessings, deaths turned into sickness, the year's end at
// Sacred Time; and whole years of turns that depend on nothing but the seed.
#include "ModelTestSupport.h"
#include "script/Chapter.h"

namespace {

// A computer clan whose omen of concern a test chooses and whose values do not drift (the drift
// has tests of its own); it counts the turn's call of the drift.
class OmenClan : public Clan {
public:
    bool omenIsOfConcern(int omen) const override { return omen == omenOfConcern; }
    void adjustValues() override { ++drifts; }
    int omenOfConcern = 0;
    int drifts = 0;
};

constexpr int kDiseaseSpiritOmen = 153;
constexpr int kGoodHealthOmen = 154;

class ClanTurnTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        useFixtureNursery();
        world.blessings = {QStringLiteral("Curing"), QStringLiteral("Healing"), QStringLiteral("Bless Children"),
                           QStringLiteral("Bless Youths")};
        world.setTurnInYear(5);
        makePlayerClan();
        clan = Clan::clanWithName<OmenClan>(QStringLiteral("Brannings"), QString(), ClanTemplate(QStringLiteral("b")));
        for (int e = 0; e < 4; ++e)
            for (int slot = 0; slot < kHealthSlots; ++slot) clan->setEstateSlot(e, slot, 0);
        for (int year = 0; year < kCohortCount; ++year) clan->setCohort(year, 0);
    }
    void activate(const QString& blessing) { clan->setBlessingLevel(int(world.blessings.indexOf(blessing)), 5); }

    OmenClan* clan = nullptr;
};

// The clan's record as the save stream holds it.
QByteArray RecordBytes(const Clan& clan)
{
    SaveFile file;
    file.openForSaveToMemory(QStringLiteral("clan"));
    clan.saveTo(file);
    file.close();
    return file.savedBytes();
}

}  // namespace

TEST_F(ClanTurnTest, CuringAndHealingGoByTheirRates)
{
    // Every die shows its maximum: d2 - d2 is 0, no new sickness among so few, no deaths.
    const struct {
        const char* what;
        bool temple;
        bool blessed;  // "Curing" and "Healing" active
        int healthMagic;
        int sick;
        int wounded;
        int sickAfter;
        int woundedAfter;
    } cases[] = {
        {"2 + 2 for the healer", false, false, 0, 5, 3, 1, 0},
        {"a temple to deity 5 doubles the base", true, false, 0, 10, 10, 4, 4},
        {"the blessings add 3 each", false, true, 0, 10, 10, 3, 3},
        {"health magic adds to both", false, false, 2, 10, 10, 4, 4},
        {"more than 16 wounded heal one more", false, false, 0, 0, 20, 0, 15},
        {"more than 32 wounded heal two more", false, false, 0, 0, 40, 0, 34},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Dice::setDicePreference(1);
        clan->setEstateSlot(estate_Commoners, health_Healthy, 40);
        clan->setEstateSlot(estate_Commoners, health_Sick, c.sick);
        clan->setEstateSlot(estate_Warriors, health_Wounded, c.wounded);
        if (c.temple) clan->setTempleSizeFor(5, 1);
        if (c.blessed) {
            activate(QStringLiteral("Curing"));
            activate(QStringLiteral("Healing"));
        }
        clan->setSacredTimeMagic(6, c.healthMagic);
        ASSERT_EQ(clan->healthMagic(), c.healthMagic);
        clan->advanceTurn();
        EXPECT_EQ(clan->sick(), c.sickAfter);
        EXPECT_EQ(clan->wounded(), c.woundedAfter);
        EXPECT_EQ(clan->drifts, 1);
        TearDown();
    }
}

TEST_F(ClanTurnTest, NewSicknessFollowsTheOmenAndDeathsBecomeSicknessAfterDravethDies)
{
    // 1000 healthy adults and the chief: 6 fall sick, 2 more for the disease omen or 2 fewer
    // for good health; with "dravethDead" the turn's 2 deaths fall sick instead.
    const struct {
        int omen;
        int sickAfter;
    } cases[] = {{0, 6 + 2}, {kDiseaseSpiritOmen, 8 + 2}, {kGoodHealthOmen, 4 + 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.omen);
        SetUp();
        Dice::setDicePreference(1);
        world.setInteger(QStringLiteral("dravethDead"), 1);
        clan->setEstateSlot(estate_Commoners, health_Healthy, 1000);
        clan->omenOfConcern = c.omen;
        const int population = clan->population();
        clan->advanceTurn();
        EXPECT_EQ(clan->sick(), c.sickAfter);
        EXPECT_EQ(clan->population() - clan->children(), population) << "nobody died";
        EXPECT_EQ(world.integerVariable(QStringLiteral("notCurable")), 0) << "only the player clan keeps the incurable";
        TearDown();
    }
}

TEST_F(ClanTurnTest, ChildrensDeathsAreFewerUnderTheChildrensBlessings)
{
    // 1000 children of the oldest year: 6 die, one fewer under "Bless Children", two fewer under
    // "Bless Youths"; a group loses none. Every die shows its maximum, so deaths take the oldest.
    const struct {
        const char* what;
        QStringList blessings;
        bool group;
        int oldestAfter;
    } cases[] = {
        {"no blessing", {}, false, 994},
        {"Bless Children", {"Bless Children"}, false, 995},
        {"both", {"Bless Children", "Bless Youths"}, false, 997},
        {"a group", {}, true, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Dice::setDicePreference(1);
        clan->setClanGroup(c.group ? clanGroup_Group : clanGroup_Clan);
        clan->setEstateSlot(estate_Commoners, health_Healthy, 20);
        clan->setCohort(kCohortCount - 1, 1000);
        for (const QString& blessing : c.blessings) activate(blessing);
        clan->advanceTurn();
        EXPECT_EQ(clan->cohort(kCohortCount - 1), c.oldestAfter);
        TearDown();
    }
}

TEST_F(ClanTurnTest, AtSacredTimeEveryDieShowingOneMakesNoblesAndClearsTheRecentDeeds)
{
    Dice::setDicePreference(-1);
    world.setTurnInYear(11);
    world.setInteger(QStringLiteral("dravethDead"), 1);  // deaths fall sick: the count stays
    clan->setCohort(kCohortCount - 1, 20);
    clan->setCohort(0, 9);
    clan->setRecentCombat(3);
    clan->setRecentLeadership(2);
    clan->setRecentMagic(5);
    clan->setSacredTimeMagic(0, 4);
    clan->setSacredTimeMagic(10, 4);
    const int nobles = clan->noblesWithHealth(health_Total);
    clan->advanceTurn();
    EXPECT_EQ(clan->noblesWithHealth(health_Total) - nobles, 20) << "a d100 of 1 makes every new adult a noble";
    EXPECT_EQ(clan->commoners(), 0);
    EXPECT_EQ(clan->cohort(1), 9);
    EXPECT_EQ(clan->cohort(kCohortCount - 1), 0);
    EXPECT_EQ(clan->cohort(0), clan->children() - 9) << "cohort 0 holds only this turn's births";
    EXPECT_EQ(clan->recentCombat(), 0);
    EXPECT_EQ(clan->recentLeadership(), 0);
    EXPECT_EQ(clan->recentMagic(), 0);
    EXPECT_EQ(clan->sacredTimeMagic(0), 4) << "slot 0 is not an area";
    EXPECT_EQ(clan->sacredTimeMagic(10), 0);
}

TEST_F(ClanTurnTest, UnderASeedAboutThreeInAHundredNewAdultsAreNobles)
{
    world.setTurnInYear(11);
    world.setInteger(QStringLiteral("dravethDead"), 1);  // deaths fall sick: the count stays
    clan->setCohort(kCohortCount - 1, 10000);
    const int nobles = clan->noblesWithHealth(health_Total);
    const int adults = clan->adults();
    clan->advanceTurn();
    const int comeOfAge = 10000 - 60;  // 6 in 1000 children die first
    EXPECT_EQ(clan->adults() - adults, comeOfAge);
    const int newNobles = clan->noblesWithHealth(health_Total) - nobles;
    EXPECT_GT(newNobles, comeOfAge * 3 / 100 - 70);
    EXPECT_LT(newNobles, comeOfAge * 3 / 100 + 70);
}

TEST_F(ClanTurnTest, AtSacredTimeExplorersFarmersAndMerroviExplainThemselvesInTheLog)
{
    const struct {
        const char* osl;
        int turnInYear;
        bool logged;
    } cases[] = {
        {"exploreClan", 11, true}, {"furrowClan", 11, true}, {"merroviClan", 11, true},
        {"exploreClan", 10, false}, {"hillClan", 11, false},
    };
    // The explanation names the clan's blessings by the chapter's names: a chapter without any.
    const Chapter chapter;
    world.chapterDefinition = &chapter;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.osl << " in turn " << c.turnInYear);
        Clan* other = Clan::clanWithName(QStringLiteral("Wetherby"), QString(), ClanTemplate(QString::fromLatin1(c.osl)));
        world.setTurnInYear(c.turnInYear);
        const QString explanation = other->explanationWithDetail(4);
        ASSERT_FALSE(explanation.isEmpty());
        LogCapture log;
        other->advanceTurn();
        // Its first line, the stereotype, stands alone in the log (the debug names of other log
        // lines carry the stereotype too, in brackets).
        EXPECT_EQ(log.lines().contains(explanation.section(QLatin1Char('\n'), 0, 0)), c.logged) << explanation.toStdString();
        other->setActive(false);
    }
}

TEST_F(ClanTurnTest, AComputerClanAtItsCeilingBringsNoChildren)
{
    // Every die shows its maximum, so the births are one turn's share of the year's expectation.
    const struct {
        const char* what;
        bool group;
        int adults;
        bool births;
    } cases[] = {
        {"a clan below the ceiling", false, kMaxComputerClanPopulation - 1000, true},
        {"a group below the ceiling", true, kMaxComputerClanPopulation - 1000, true},
        {"a clan at the ceiling", false, kMaxComputerClanPopulation, false},
        {"a group above the ceiling", true, kMaxComputerClanPopulation + 5000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Dice::setDicePreference(1);
        clan->setClanGroup(c.group ? clanGroup_Group : clanGroup_Clan);
        clan->setEstateSlot(estate_Commoners, health_Healthy, c.adults);
        clan->advanceTurn();
        if (c.births)
            EXPECT_EQ(clan->cohort(0), clan->ratePerTurn(c.adults * 0.075));
        else
            EXPECT_EQ(clan->cohort(0), 0);
        TearDown();
    }
}

TEST_F(ClanTurnTest, AnInactiveClanDoesNotDrift)
{
    clan->setActive(false);
    clan->advanceTurn();
    EXPECT_EQ(clan->drifts, 0);
}

TEST_F(ClanTurnTest, YearsOfTurnsDependOnlyOnTheSeed)
{
    // A clan whose values drift, as every computer clan's do.
    auto play = [&](quint32 seed) {
        TearDown();
        SetUp();
        Clan::reset();
        makePlayerClan();
        Clan* clan = Clan::clanWithName(QStringLiteral("Corlings"), QString(), ClanTemplate(QStringLiteral("c")));
        SeedRandom(seed, 0);
        clan->setEstateSlot(estate_Commoners, health_Healthy, 300);
        clan->setEstateSlot(estate_Nobles, health_Healthy, 40);
        clan->setEstateSlot(estate_Warriors, health_Wounded, 12);
        clan->setEstateSlot(estate_Thralls, health_Sick, 6);
        for (int year = 0; year < kCohortCount; ++year) clan->setCohort(year, 10 + year);
        world.setTurnInYear(1);
        for (int turn = 0; turn < 22; ++turn) {
            ++world.gameTime;
            clan->advanceTurn();
            EXPECT_GT(clan->population(), 0);
            for (int year = 0; year < kCohortCount; ++year) EXPECT_GE(clan->cohort(year), 0);
        }
        return std::make_pair(RecordBytes(*clan), RandomDrawCount());
    };
    for (const quint32 seed : {1u, 7u, 20240917u}) {
        SCOPED_TRACE(seed);
        const auto first = play(seed);
        const auto again = play(seed);
        EXPECT_EQ(first.first, again.first);
        EXPECT_EQ(first.second, again.second);
        EXPECT_GT(first.second, 0u) << "the turn draws from the seeded source";
        EXPECT_NE(play(seed + 1).first, first.first) << "another seed plays other years";
    }
}
