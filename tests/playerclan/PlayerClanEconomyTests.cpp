// The player clan's economy: food and starvation, herds, crafts and the market, the moot and
// the mood, temples, omens and the forecast, and the season turn run over years.
#include "PlayerClanTestSupport.h"

#include "game/Concern.h"
#include "game/ConcernTypes.h"
#include "game/Treasure.h"
#include "game/TreasureDefinition.h"
#include "model/Lineage.h"
#include "script/QueueItem.h"
#include "script/SceneQueue.h"
#include "script/OSLValue.h"
#include "script/ScriptTypes.h"
#include "utilities/BlessingRecord.h"
#include "utilities/Key.h"
#include "utilities/RandomSource.h"
#include "utilities/RuntimeHelpers.h"
#include "TestSupport.h"

#include <QTemporaryDir>

namespace {

// A turn of the year in year 3 (time 33 is the first turn of year 3).
int TimeOfTurn(int turnInYear) { return 3 * 11 + turnInYear - 1; }

// A concern table of the test's own, written to a file and loaded in place of the chapter's; the
// next game loads the chapter's table again, whatever the test's outcome.
class ScopedConcernTable {
public:
    explicit ScopedConcernTable(const char* lua)
    {
        QFile::copy(FixturePath(Key("lua/Strict.lua")), m_dir.filePath(Key("Strict.lua")));
        const QString path = m_dir.filePath(Key("Concerns.lua"));
        WriteFileBytes(path, lua);
        Concern::resetCatalogueForTesting();
        Concern::loadConcernsFrom(path);
    }
    ~ScopedConcernTable() { Concern::resetCatalogueForTesting(); }
    ScopedConcernTable(const ScopedConcernTable&) = delete;
    ScopedConcernTable& operator=(const ScopedConcernTable&) = delete;

private:
    QTemporaryDir m_dir;
};

}  // namespace

class PlayerClanEconomyTest : public PlayerClanTest {
protected:
    void SetUp() override
    {
        PlayerClanTest::SetUp();
        // Start from a clean slate: no concern, no omen, no store.
        while (!clan->concerns().empty()) clan->clearConcern(clan->concerns().front().get());
        clan->setOmenOfConcern(-1);
        emptyStore();
    }
    void emptyStore()
    {
        for (int slot = 0; slot < kFoodSlots; ++slot) clan->setFoodStorage(slot, 0);
    }
};

TEST_F(PlayerClanEconomyTest, StarvationFollowsTheShortfallAgainstTheTurnsNeed)
{
    // Turn 1 produces nothing without a bounty: what is stored is all there is.
    struct Case {
        int stored;
        int expectedSeverity;  // 0: no starvation
    };
    const Case cases[] = {{20, 0}, {25, 0}, {19, 2}, {10, 2}, {9, 3}, {1, 3}, {0, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        game->setTime(TimeOfTurn(1));
        emptyStore();
        clan->setStarvationSeasons(false, false);
        clan->setFoodStorage(1, c.stored);  // next turn's slot: eaten after the current one
        Game::setVariableToInteger(Key("starvationSick"), -1);
        clan->doFood();
        if (c.expectedSeverity == 0) {
            EXPECT_FALSE(clan->starvationThisSeason());
            EXPECT_EQ(clan->foodStockpile(), c.stored - 20);
        } else {
            EXPECT_TRUE(clan->starvationThisSeason());
            EXPECT_EQ(Game::integerVariable(Key("starvationSick")), 5 * c.expectedSeverity);
            EXPECT_EQ(clan->foodStockpile(), 0);
        }
    }
}

TEST_F(PlayerClanEconomyTest, LastYearsFoodOfTheTurnIsEatenFirstAndTheRestSpoils)
{
    game->setTime(TimeOfTurn(1));
    clan->setFoodStorage(0, 30);  // this turn's slot, last year's food
    clan->setFoodStorage(5, 40);
    clan->doFood();
    EXPECT_EQ(clan->foodStorage(0), 0) << "20 eaten, 10 spoiled";
    EXPECT_EQ(clan->foodStorage(5), 40) << "later slots untouched";
    EXPECT_FALSE(clan->starvationThisSeason());
}

TEST_F(PlayerClanEconomyTest, StarvationWithNobodySick)
{
    struct Case {
        const char* label;
        bool lastSeason;
        int mood;
        int expectedMood;
    };
    const Case cases[] = {
        {"first hungry season, low mood", false, 10, 9},
        {"first hungry season, high mood", false, 60, 57},
        {"hungry again", true, 10, 8},
        {"hungry at a mood below one", true, 0, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        clan->setSick(0);
        clan->setStarvationSeasons(c.lastSeason, false);
        clan->setMood(c.mood);
        const int children = clan->children();
        const int dead = clan->starvationCount();
        clan->doLackOfFood(2);
        EXPECT_EQ(clan->mood(), c.expectedMood);
        EXPECT_EQ(clan->starvationCount(), dead) << "nobody sick, nobody dies";
        EXPECT_EQ(Game::integerVariable(Key("starvationDead")), 0);
        const int lost = Game::integerVariable(Key("starvationChildren"));
        EXPECT_GE(lost, 4);
        EXPECT_LE(lost, 16);
        EXPECT_EQ(clan->children(), qMax(0, children - lost));
        EXPECT_EQ(clan->sick(), 10) << "five people sicken for each step of severity";
        const QList<const Concern*> hunger = clan->concernsWithID(concern_Starvation);
        ASSERT_FALSE(hunger.isEmpty());
        EXPECT_TRUE(hunger.back()->lastChangeText().contains(Key("so weak from lack of food")));
    }
}

TEST_F(PlayerClanEconomyTest, StarvationKillsTheSickFirst)
{
    clan->setSick(1);
    clan->setMood(30);
    clan->setStarvationSeasons(false, false);
    const int dead = clan->starvationCount();
    clan->doLackOfFood(3);
    EXPECT_EQ(clan->starvationCount(), dead + 1) << "no more die than are sick";
    EXPECT_EQ(clan->mood(), 30 - 3 - 1) << "deaths cost max(2, mood/10), then max(1, mood/20)";
    EXPECT_TRUE(clan->concernsWithID(concern_Starvation).back()->lastChangeText().contains(Key("died of hunger")));
}

TEST_F(PlayerClanEconomyTest, HerdsWildsAndCropsOfTheTurn)
{
    const int herdAdjustment = clan->herdsAreScant() ? 1 : clan->herdsAreSurplus() ? -1 : 0;
    const int shortage = clan->workerShortage();
    clan->foodFromHerdsInTurn(3);
    EXPECT_EQ(clan->foodStorage(2), qMax(0, 10 - 2 * shortage - herdAdjustment));
    clan->addOngoingStress(concern_Sky, 2);
    clan->setFoodStorage(2, 0);
    clan->foodFromHerdsInTurn(3);
    EXPECT_EQ(clan->foodStorage(2), 0) << "a penalty of ten or more gives nothing";

    // Half the harvest: 5 crops count as 3 (50 * 6 / 100).
    clan->clearConcern(clan->concernsWithID(concern_Sky).front());
    clan->foodFromCropsInTurn(5, 6);
    const int full = clan->foodStorage(5);
    Game::setVariableToInteger(Key("harvestPercent"), 50);
    clan->setFoodStorage(5, 0);
    clan->foodFromCropsInTurn(5, 6);
    const int half = clan->foodStorage(5);
    ASSERT_GT(full, 0);
    EXPECT_EQ(full - half, 2 * (10 - 2 * shortage));
}

TEST_F(PlayerClanEconomyTest, FoodLevelsAndText)
{
    struct Case {
        int food;
        const char* text;
        bool scant;
        bool enough;
        bool surplus;
    };
    const Case cases[] = {
        {0, "Empty", true, false, false},          {39, "Less than a season", true, false, false},
        {40, "One season", true, false, false},    {79, "One season", true, false, false},
        {80, "2 seasons", false, true, false},     {110, "Half a year", false, true, false},
        {111, "2 seasons", false, true, false},    {159, "3 seasons", false, true, false},
        {160, "4 seasons", false, false, true},    {219, "5 seasons", false, false, true},
        {220, "At least a year", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.food);
        emptyStore();
        clan->setFoodStorage(0, c.food);
        EXPECT_EQ(clan->foodText(), Key(c.text));
        EXPECT_EQ(clan->foodIsScant(), c.scant);
        EXPECT_EQ(clan->foodIsEnough(), c.enough);
        EXPECT_EQ(clan->foodIsSurplus(), c.surplus);
        EXPECT_EQ(clan->isOKToSellFood(), !c.scant);
        EXPECT_EQ(clan->isOKToBuyFood(), !c.surplus);
    }
}

TEST_F(PlayerClanEconomyTest, YearlyEstimatesFallWithStress)
{
    const int food = clan->expectedFood();
    const int harvest = clan->expectedHarvest();
    clan->addOngoingStress(concern_FoodStress, 1);
    EXPECT_EQ(clan->expectedFood(), food - 11);
    EXPECT_EQ(clan->expectedHarvest(), qMax(0, harvest - 2));
    clan->addConcern(Concern::concernWithID(concern_CropFailure, QString(), 1, 11));
    EXPECT_LT(clan->expectedHarvest(), harvest - 2);
    EXPECT_GE(clan->expectedHarvest(), 0);
}

TEST_F(PlayerClanEconomyTest, GrazingStressTakesByTheLevelOfTheHerds)
{
    game->setTime(TimeOfTurn(3));
    const int herds = clan->herds();
    const int horses = clan->horses();
    clan->doLivestock();
    const int grownHerds = clan->herds();
    const int grownHorses = clan->horses();
    const int herdLoss = clan->herdsAreScant() ? 3 : clan->herdsAreSurplus() ? 9 : 6;
    const int horseLoss = clan->horsesAreScant() ? 1 : clan->horsesAreSurplus() ? 3 : 2;
    clan->setHerds(herds);
    clan->setHorses(horses);
    clan->addOngoingStress(concern_GrazingStress, 1);
    clan->doLivestock();
    EXPECT_EQ(clan->herds(), grownHerds - herdLoss);
    EXPECT_EQ(clan->horses(), grownHorses - horseLoss);
}

TEST_F(PlayerClanEconomyTest, TheYearsFirstTurnBreedsTheHerds)
{
    game->setTime(TimeOfTurn(1));
    clan->setTempleSizeFor(2, 1);  // a holy place of a herd deity adds a head
    const int herds = clan->herds();
    const int horses = clan->horses();
    const int pastures = clan->pasturesMagic();
    clan->doLivestock();
    EXPECT_EQ(clan->herds() - herds, 5 + 1 + (pastures >= 1 ? 4 : 0));
    EXPECT_EQ(clan->horses() - horses, 5 + (pastures >= 1 ? 1 : 0));
}

TEST_F(PlayerClanEconomyTest, CraftOutputScalesWithTheCommoners)
{
    ASSERT_FALSE(clan->blessingActive(Key("Crafting")));
    const double base = clan->craftProduction();
    EXPECT_GT(base, 0);
    Game::setVariableToValue(Key("goodsPerCommoner"), OSLValue::valueWithDouble(0.25));
    EXPECT_NEAR(clan->craftProduction(), 2 * base, 1e-9) << "0 means 0.125 a commoner";
    clan->addOngoingStress(concern_CraftStress, 1);
    EXPECT_NEAR(clan->craftProduction(), 2 * base * 0.8, 1e-9);
    clan->addOngoingStress(concern_CraftStress, 9);
    EXPECT_EQ(clan->craftProduction(), 0.0) << "never below nothing";
}

TEST_F(PlayerClanEconomyTest, TheMarketDependsOnThePartners)
{
    QList<Clan*> others;
    for (Clan* other : Clan::allClans())
        if (other && !other->isPlayerClan() && !other->isGroup() && other->isActive()) {
            other->setHaveTrade(false);
            others << other;
        }
    ASSERT_GE(others.size(), 1);
    EXPECT_EQ(clan->marketSize(), 0);
    EXPECT_EQ(clan->marketFrequencyText(), Key("None"));
    EXPECT_EQ(clan->estimatedMarketProfit(), 0);
    const int partners = int(qMin<qsizetype>(3, others.size()));
    // Trade counts with the clans the player clan knows.
    for (int k = 0; k < partners; ++k) {
        others[k]->setKnowledge(1);
        others[k]->setHaveTrade(true);
    }
    EXPECT_EQ(clan->marketSize(), 1);
    EXPECT_EQ(clan->marketFrequencyText(), Key("Annual"));
    ASSERT_FALSE(clan->blessingActive(Key("Market")));
    const bool literate = clan->blessingActive(Key("Recording")) || clan->blessingActive(Key("Literacy"));
    const int extra = literate ? partners : 0;
    EXPECT_EQ(clan->marketProfitIn(kFireSeason, true), 20 + extra - 2 + 3 * partners);
    for (int season : {kSeaSeason, kEarthSeason, kDarkSeason, kStormSeason, kSacredTime})
        EXPECT_EQ(clan->marketProfitIn(season, false), 0) << season;
    for (int roll = 0; roll < 50; ++roll) {
        const int profit = clan->marketProfitIn(kFireSeason, false);
        EXPECT_GE(profit, 4 + extra - 2 + 3 * partners);
        EXPECT_LE(profit, 36 + extra - 2 + 3 * partners);
    }
    clan->addConcern(Concern::concernWithID(concern_TradeStress, QString(), 5, 11));
    EXPECT_EQ(clan->marketProfitIn(kFireSeason, true), 0) << "trade stress of 5 takes it all";
}

TEST_F(PlayerClanEconomyTest, GoodsFromTradeStopAtNothingButCountInFull)
{
    clan->setGoods(10);
    const int traded = clan->goodsTraded();
    clan->addGoodsFromTrade(-25);
    EXPECT_EQ(clan->goods(), 0);
    EXPECT_EQ(clan->goodsTraded(), traded - 25);
}

TEST_F(PlayerClanEconomyTest, TheMootPunishesNeglect)
{
    game->setTime(TimeOfTurn(3) + 11 * 10);  // year 13
    clan->setLastCaravan(game->time());
    clan->setLastEmissary(game->time());
    QList<Clan*> others;
    for (Clan* other : Clan::allClans())
        if (other && !other->isPlayerClan() && !other->isGroup() && other->isActive()) others << other;
    ASSERT_FALSE(others.isEmpty());
    // No raid for 12 years (none on record): 12 - 3 = 9 years over, fear falls by 5 at least
    // on top of the drift of at most one.
    for (Clan* other : others) other->setFearsUs(0);
    clan->handleMoot();
    for (Clan* other : others) {
        EXPECT_LE(other->fearsUs(), -5 + 1) << other->name().toStdString();
        EXPECT_GE(other->fearsUs(), -5 - 1 - 5) << other->name().toStdString();
    }
    EXPECT_FALSE(clan->haveConcern(concern_TradeStress)) << "a caravan went this year";

    clan->raided(others.front()->index(), -4, 1, 0);
    clan->setLastCaravan(0);
    clan->setLastEmissary(0);
    for (Clan* other : others) other->setLikesUs(0);
    clan->handleMoot();
    EXPECT_TRUE(clan->haveConcern(concern_TradeStress));
    for (Clan* other : others) EXPECT_LE(other->likesUs(), 0) << "the emissaries' neglect costs a point";
}

TEST_F(PlayerClanEconomyTest, TheMoodFallsWhenItIsTooHighForTheTroubles)
{
    struct Case {
        int mood;
        int allowance;
    };
    const Case cases[] = {{70, 1}, {60, 2}, {40, 4}, {20, 5}, {0, 0}, {-5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mood);
        clan->setMood(c.mood);
        clan->checkForIncongruousMood();
        int troubles = clan->direness() + (clan->totalStressPertainingTo(9999) > 3 ? 1 : 0) +
                       (clan->populationIsTroubling() ? 1 : 0);
        const int expected = c.mood >= 1 && c.allowance < troubles ? c.mood + c.allowance - troubles : c.mood;
        EXPECT_EQ(clan->mood(), expected);
    }
}

TEST_F(PlayerClanEconomyTest, TempleUpkeepAndLosses)
{
    for (int deity : clan->templeDeities()) clan->setTempleSizeFor(deity, 0);
    const QList<int> deities = game->allDeities().keys();
    ASSERT_GE(deities.size(), 2);
    const int shrine = deities[0] == 10 ? deities[1] : deities[0];
    clan->setTempleSizeFor(shrine, 1);
    clan->setGoods(100);
    clan->setHerds(100);
    clan->maintainTemples();
    const int goodsNeeded = Game::integerVariable(Key("goodsNeeded"));
    const int herdsNeeded = Game::integerVariable(Key("herdsNeeded"));
    EXPECT_GE(goodsNeeded, 0) << "a discount never turns upkeep into income";
    EXPECT_LE(goodsNeeded, 4);
    EXPECT_EQ(herdsNeeded, 2);
    EXPECT_EQ(clan->goods(), 100 - goodsNeeded);
    EXPECT_EQ(clan->herds(), 98);
    EXPECT_EQ(clan->templeSizeFor(shrine), 1) << "paid in full, nothing is lost";

    // Arrears: the shrine is lost and nothing goes below zero.
    clan->setHerds(1);
    clan->maintainTemples();
    EXPECT_EQ(clan->templeSizeFor(shrine), 0);
    EXPECT_EQ(clan->herds(), 0);

    // A great temple is reduced, not removed.
    clan->setTempleSizeFor(shrine, 3);
    clan->setHerds(0);
    clan->maintainTemples();
    EXPECT_EQ(clan->templeSizeFor(shrine), 2);
    EXPECT_EQ(clan->currentTempleFor(shrine), Key("temple"));
    EXPECT_EQ(clan->largerTempleFor(shrine), Key("great temple"));
    clan->setTempleSizeFor(shrine, 0);
    EXPECT_EQ(clan->currentTempleFor(shrine), Key("ERROR"));
    EXPECT_EQ(clan->largerTempleFor(shrine), Key("shrine"));
}

TEST_F(PlayerClanEconomyTest, OnlyTestersForceTheYearsOmen)
{
    // In QA mode the switch names the next omen and is used up; outside it the switch is left
    // alone and the omen is drawn as usual.
    game->setTime(TimeOfTurn(11) - 11);  // Sacred Time of year 2
    for (bool qa : {true, false}) {
        SCOPED_TRACE(qa);
        SetQAEnabled(qa);
        int drawnForced = 0;
        for (int year = 0; year < 12; ++year) {
            // Not last year's omen: the rules would draw again.
            const int forced = clan->currentOmen() == concern_GoodHealthOmen ? int(concern_ChildrenGoodOmen) : int(concern_GoodHealthOmen);
            Game::setVariableToInteger(Key("forceOmen"), forced);
            clan->generateNewOmen();
            drawnForced += clan->currentOmen() == forced;
            EXPECT_EQ(Game::integerVariable(Key("forceOmen")), qa ? 0 : forced);
        }
        if (qa) {
            EXPECT_EQ(drawnForced, 12);
        } else {
            EXPECT_LT(drawnForced, 12);
        }
    }
    ClearRunFlagsForTesting();
}

TEST_F(PlayerClanEconomyTest, OmensFollowTheRulesOfTheYear)
{
    // Before year 5 no bad omen is ever drawn.
    game->setTime(TimeOfTurn(11) - 11);  // Sacred Time of year 2
    for (int draw = 0; draw < 40; ++draw) {
        const Concern* omen = clan->generateNewOmen();
        ASSERT_NE(omen, nullptr);
        EXPECT_GE(omen->value(), kOmenNeutral) << omen->concernID();
        EXPECT_NE(clan->currentOmen(), clan->lastOmen()) << "two years never share an omen";
    }
    // The end of the world: its omen, then the neutral one that replaces a repeat.
    Game::setVariableToInteger(Key("finalDoom"), 1);
    clan->generateNewOmen();
    EXPECT_EQ(clan->currentOmen(), concern_WorldEndOmen);
    clan->generateNewOmen();
    EXPECT_EQ(clan->currentOmen(), concern_Vague1Omen);
    Game::setVariableToInteger(Key("finalDoom"), 0);
    // The year of the gods' war.
    Game::setVariableToInteger(Key("godsWarRages"), game->year());
    clan->generateNewOmen();
    EXPECT_EQ(clan->currentOmen(), concern_GodsWarRages);
    EXPECT_TRUE(clan->omenIsOfConcern(concern_GodsWarRages));
    EXPECT_EQ(clan->levelOfConcern(concern_GodsWarRages), 3);
}

TEST_F(PlayerClanEconomyTest, NoBadOmenFollowsABadOne)
{
    // From year 5 bad omens may come, but never in the year right after one.
    game->setTime(11 * 6 + 10);  // Sacred Time of year 6
    int bad = 0;
    for (int draw = 0; draw < 200; ++draw) {
        const int ending = clan->currentOmen();
        const ConcernPtr endingOmen = ending != 0 ? Concern::omenWithID(ending) : nullptr;
        const bool endingWasBad = endingOmen && endingOmen->value() <= kOmenBad;
        const Concern* omen = clan->generateNewOmen();
        ASSERT_NE(omen, nullptr);
        if (omen->value() > kOmenBad) continue;
        ++bad;
        EXPECT_FALSE(endingWasBad) << "bad omen " << omen->concernID() << " right after bad omen " << ending;
    }
    EXPECT_GT(bad, 10) << "bad omens are drawn at all";

    // The year of the gods' war was a bad one too.
    clan->setCurrentOmen(concern_GodsWarRages);
    for (int draw = 0; draw < 20; ++draw) {
        clan->setCurrentOmen(concern_GodsWarRages);
        EXPECT_GT(clan->generateNewOmen()->value(), kOmenBad);
    }
}

// The omen of learning asks whether any deity the clan knows has something left to teach.
TEST_F(PlayerClanEconomyTest, TheOmenOfLearningNeedsAMysteryLeft)
{
    const ScopedConcernTable table(
        "return {\n"
        "  { concernID = 255, type = 4, screen = 2, value = 10, name = \"Learn\", omenText = \"Learn.\" },\n"
        "  { concernID = 152, type = 4, screen = 1, value = 11, name = \"Children\", omenText = \"Swallows.\" },\n"
        "  { concernID = 756, type = 4, screen = 1, value = 10, name = \"Vague\", omenText = \"Vague.\" },\n"
        "}\n");
    game->setTime(11 + 10);  // Sacred Time of year 1
    // Only Varn (1) is known, with his blessings learned; his myth (deepest level 3) is known to
    // level 2 or 3.
    for (const int deity : clan->deities(1)) clan->setDeityKnown(deity, false);
    clan->setDeityKnown(1, true);
    for (const int deity : {1, 501})
        for (const QVariantMap& blessing : game->magicForDeity(deity, 25)) clan->setMagic(blessingID(blessing), 0);
    for (const int level : {3, 2}) {
        SCOPED_TRACE(level);
        clan->setMythKnown(1, level);
        int learning = 0;
        for (int draw = 0; draw < 30; ++draw) {
            clan->setCurrentOmen(concern_ChildrenGoodOmen);
            clan->setLastOmen(0);
            learning += clan->generateNewOmen()->concernID() == concern_LearnSomethingOmen;
        }
        if (level == 3) {
            EXPECT_EQ(learning, 0) << "nothing is left to learn";
        } else {
            EXPECT_GT(learning, 0);
        }
    }
}

TEST_F(PlayerClanEconomyTest, TheForecastTellsTheYearAndTheOmen)
{
    game->setTime(TimeOfTurn(11));
    const Concern* omen = clan->addOmen(concern_Vague1Omen);
    ASSERT_NE(omen, nullptr);
    clan->setCurrentOmen(concern_Vague1Omen);
    const QString omenText = omen->omenText();
    clan->appendToRecap(Key("The river rose."), 0);
    clan->generateForecast();
    const QString forecast = clan->forecast();
    EXPECT_TRUE(forecast.startsWith(Key("Last year, "))) << forecast.toStdString();
    EXPECT_TRUE(forecast.contains(Key(" The river rose."))) << forecast.toStdString();
    EXPECT_TRUE(forecast.contains(Key("Our crafters produced goods worth ")));
    EXPECT_TRUE(forecast.contains(Key("\n\n") + omenText));
    EXPECT_TRUE(forecast.contains(Key("\n\nWe are known ")));
    EXPECT_TRUE(clan->recap(0).isEmpty()) << "the forecast consumes the recap";
}

// The recap's horses are counted against the clan's size; while the Bows lack horses (the rule of
// the warning the turn raises after the recap is made), a clan with horses enough for its size is
// told which "enough" it has, and never told plainly that it has enough horses. No warning is in
// the concerns when the recap is made, as in a played turn.
TEST_F(PlayerClanEconomyTest, TheForecastsHorsesAgreeWithTheBowsWarning)
{
    // The clan as it starts, with the fewest horses enough for its size, lacks horses for its
    // Bows; a horse people (culture 4) with the most horses short of a surplus has them for both.
    const int culture = clan->culture();
    const struct {
        int culture;
        bool most;
        bool lacking;
    } cases[] = {{culture, false, true}, {4, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.culture);
        clan->setCulture(c.culture);
        int horses = clan->warriors();
        for (clan->setHorses(horses); clan->horsesAreScant(); clan->setHorses(++horses)) {}
        if (c.most)
            for (clan->setHorses(horses + 1); !clan->horsesAreSurplus(); clan->setHorses(++horses + 1)) {}
        clan->setHorses(horses);
        ASSERT_TRUE(clan->horsesAreEnough());
        ASSERT_EQ(game->horsesAreNotEnoughFor(kDoOffensiveBattle), c.lacking);
        game->setTime(TimeOfTurn(11));
        ASSERT_NE(clan->addOmen(concern_Vague1Omen), nullptr);
        clan->setCurrentOmen(concern_Vague1Omen);
        ASSERT_TRUE(clan->concernsWithID(concern_HorseShortage).isEmpty());
        clan->generateForecast();
        const QString forecast = clan->forecast();
        EXPECT_EQ(forecast.contains(Key("have enough horses.")), !c.lacking) << forecast.toStdString();
        EXPECT_EQ(forecast.contains(Key("too few to mount all our Bows")), c.lacking) << forecast.toStdString();
    }
}

TEST_F(PlayerClanEconomyTest, BargainsLastByTheirOffer)
{
    struct Case {
        const char* spirit;
        int offer;
        int expectedTurns;
        int expectedKnowledge;
    };
    const Case cases[] = {
        {"Old Stag", 0, 11, 3},
        {"Old Stag", 3, 11, 1},
        {"Old Stag", 4, 77, 1},
        {"Healing", 4, 11, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 offer %2").arg(Key(c.spirit)).arg(c.offer).toStdString());
        clan->setSpiritKnown(Key(c.spirit), 3);
        clan->bargainWithSpirit(Key(c.spirit), Key("RainCall"), c.offer);
        EXPECT_EQ(clan->spiritBargains().value(Key(c.spirit)), c.expectedTurns);
        EXPECT_EQ(clan->spiritKnowledge(Key(c.spirit)), c.expectedKnowledge);
        EXPECT_EQ(clan->lastBargain(), game->time());
        EXPECT_TRUE(clan->haveRecentlyBargainedWith(Key(c.spirit)));
    }
    clan->setSpiritKnown(Key("Old Stag"), 0);
    EXPECT_FALSE(clan->haveRecentlyBargainedWith(Key("Old Stag"))) << "forgetting ends the bargain";
}

TEST_F(PlayerClanEconomyTest, ASeededRunOfOneHundredAndTenTurnsRepeatsExactly)
{
    auto run = [this] {
        Game::reset();
        Game::setSeedForNextGame(77);
        game = &Game::startUnitTest();
        clan = PlayerClan::playerClan();
        for (int turn = 0; turn < 110; ++turn) game->advanceTurn();
        return std::tuple(RandomDrawCount(), clan->foodStockpile(), clan->goods(), clan->herds(), clan->mood(),
                          clan->currentOmen());
    };
    const auto first = run();
    const auto second = run();
    EXPECT_EQ(first, second);
    EXPECT_GE(game->year(), 10);
}

TEST_F(PlayerClanEconomyTest, TheTurnCrowdsTheClanByItsThresholds)
{
    const int population = clan->population();
    struct Case {
        int sizeBelowPopulation;
        int highBelowSize;
        int expectedLevel;
    };
    // The births and deaths of the turn move the population by a few people at most.
    const Case cases[] = {{-500, 100, 0}, {100, 200, 1}, {2500, 1000, 3}, {100, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sizeBelowPopulation);
        const int size = population - c.sizeBelowPopulation;
        Game::setVariableToInteger(Key("sizeStressThreshold"), size);
        Game::setVariableToInteger(Key("highPopulationThreshold"), size - c.highBelowSize);
        game->advanceTurn();
        EXPECT_EQ(clan->levelOfConcern(concern_SizeStress), c.expectedLevel);
    }
}

TEST_F(PlayerClanEconomyTest, TheTurnEndsWarningsAndConcernsDueNextTurn)
{
    game->setTime(TimeOfTurn(2));
    // A warning the turn's own warnings do not raise again (no war promise stands).
    Game::setVariableToInteger(Key("warPromise"), 0);
    clan->addWarning(concern_RaidOathWarning, 2);
    // A transient concern whose end is the turn after the coming one goes during that turn.
    clan->addConcern(Concern::concernWithID(concern_TradeStress, Key("|ends soon"), 1, 2));
    const int fields = clan->totalFields();
    DashboardCounter dashboard;
    game->advanceTurn();
    EXPECT_FALSE(clan->haveConcern(concern_RaidOathWarning)) << "warnings are made anew every turn";
    EXPECT_FALSE(clan->haveConcern(concern_TradeStress));
    EXPECT_GE(dashboard.count, 1);
    EXPECT_EQ(clan->totalFields(), fields + 1);
}

// The council's share of the year's magic at Sacred Time: 7, one more for all seven families
// on the ring, one less for a vacancy and one less for a ring of one gender (counted up to the
// first vacant seat).
TEST_F(PlayerClanEconomyTest, TheYearsMagicFollowsTheRing)
{
    for (Person* leader : clan->leaders()) {
        leader->setRingPosition(-1);
        leader->setLocation(loc_Child);
    }
    const QList<Lineage*> families = Lineage::allLineages();
    ASSERT_GE(families.size(), kMaxRing);
    ASSERT_TRUE(game->chapter().families());
    std::array<int, kMaxRing> mixed{};
    std::array<int, kMaxRing> men{};
    for (int s = 0; s < kMaxRing; ++s) {
        Person& woman = addLeader(s % 2 == 0 ? kMale : kFemale, 10 + s);
        woman.assignFamily(families.at(s));
        mixed[size_t(s)] = woman.index();
        Person& man = addLeader(kMale, 10 + s);
        man.assignFamily(families.at(s));
        men[size_t(s)] = man.index();
    }
    const struct {
        const char* label;
        std::array<int, kMaxRing> seats;
        int magic;
    } cases[] = {
        {"seven families of both genders", mixed, 8},
        {"seat 7 vacant", {mixed[0], mixed[1], mixed[2], mixed[3], mixed[4], mixed[5], -1}, 6},
        {"seat 7 vacant, seats 1 to 6 all men", {men[0], men[1], men[2], men[3], men[4], men[5], -1}, 5},
        {"two of one family", {mixed[0], mixed[1], mixed[2], mixed[3], mixed[4], mixed[5], men[5]}, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        seat(c.seats);
        while (!clan->concerns().empty()) clan->clearConcern(clan->concerns().front().get());
        clan->setOmenOfConcern(-1);
        game->setTime(9);  // the turn to come is the Sacred Time of year 0: no omen is drawn
        const int before = clan->magic();
        LogCapture log;
        game->advanceTurn();
        ASSERT_EQ(game->season(), kSacredTime);
        EXPECT_TRUE(log.contains(QStringLiteral(".magic = %1 + %2 (ringStatus=").arg(before).arg(c.magic)))
            << log.lines().filter(QStringLiteral(".magic")).join(QLatin1Char('\n')).toStdString();
    }
}

// At each Sacred Time from year 1 the leaders grow a year older: the old die and are told of in
// one piece of news, a leader newly great at something becomes a known hero.
TEST_F(PlayerClanEconomyTest, LeadersAgeIntoHeroesAndDieOfOldAge)
{
    // The council as it stands neither dies nor becomes famous this year.
    for (Person* leader : clan->leaders()) {
        leader->setAge(qMin(leader->age(), 40));
        leader->setKnownHero(true);
    }
    Person& hero = addLeader(kFemale, 1, {{skill_Combat, 6.5}}, QStringLiteral("Hero"));
    Person& cursed = addLeader(kMale, 1, {{skill_Magic, 7.0}}, QStringLiteral("Cursed"));
    Person& elder = addLeader(kMale, 1, {}, QStringLiteral("Elder"));
    Person& spared = addLeader(kFemale, 1, {}, QStringLiteral("Spared"));
    for (Person* old : {&elder, &spared}) old->setAge(97);  // 98 is past any old age
    Game::setVariableToPerson(QStringLiteral("uncurableCharacters"), &cursed, cursed.index());
    Game::setVariableToPerson(QStringLiteral("immuneFromOldAge"), &spared, spared.index());
    game->queue().clear();

    game->setTime(11 * 3 + 9);  // the turn to come is the Sacred Time of year 3
    game->advanceTurn();
    ASSERT_EQ(game->season(), kSacredTime);

    EXPECT_EQ(hero.age(), 31);
    EXPECT_TRUE(hero.knownHero());
    EXPECT_FALSE(cursed.knownHero()) << "no hero among the uncurable";
    EXPECT_TRUE(elder.isDead());
    EXPECT_FALSE(spared.isDead());
    QList<const QueueItem*> heroes;
    QList<const QueueItem*> oldAge;
    for (const QueueItemPtr& item : game->queue().items()) {
        if (item->name() == QLatin1String("news_NewHero")) heroes.append(item.get());
        if (item->name() == QLatin1String("news_OldAge")) oldAge.append(item.get());
    }
    ASSERT_EQ(heroes.size(), 1);
    ASSERT_TRUE(heroes[0]->value().has_value());
    EXPECT_EQ(heroes[0]->value()->integer(), hero.index());
    EXPECT_EQ(heroes[0]->turnsLeft(), 0);
    ASSERT_EQ(oldAge.size(), 1);
    EXPECT_EQ(oldAge[0]->turnsLeft(), -5);
    ASSERT_TRUE(oldAge[0]->value().has_value());
    EXPECT_EQ(oldAge[0]->value()->count(), 1);
    EXPECT_EQ(oldAge[0]->value()->integer(), elder.index());

    // Without a death the news stays away; with Draveth gone the old do not quite die.
    game->queue().clear();
    Game::setVariableToInteger(QStringLiteral("dravethDead"), 1);
    Person& undying = addLeader(kMale, 1, {}, QStringLiteral("Undying"));
    undying.setAge(97);
    game->setTime(11 * 4 + 9);
    game->advanceTurn();
    QStringList news;
    for (const QueueItemPtr& item : game->queue().items()) news.append(item->name());
    EXPECT_TRUE(news.contains(QStringLiteral("news_OldAgeNotDead"))) << news.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(news.contains(QStringLiteral("news_OldAge")));
}

TEST_F(PlayerClanEconomyTest, ANewYearResetsTheYearsCounters)
{
    clan->becomeKnownFor(Key("shamans"));
    const int fame = clan->knownForFame(Key("shamans"));
    game->setTime(TimeOfTurn(11));  // the turn to come is the first of year 4
    game->advanceTurn();
    ASSERT_EQ(game->turnInYear(), 1);
    EXPECT_EQ(clan->knownForFame(Key("shamans")), fame - 1);
    EXPECT_EQ(clan->goodsTraded(), 0) << "the Sea market has not met yet";
}

TEST_F(PlayerClanEconomyTest, AnOmenDrawThatNothingPassesSettlesForANeutralOmen)
{
    // A chapter whose only omens are the end of the world (never drawn) and the council omen
    // (refused before year 2): no candidate can pass in year 1.
    const ScopedConcernTable table(
        "return {\n"
        "  { concernID = 356, type = 4, screen = 2, value = 8, name = \"End\", omenText = \"End.\" },\n"
        "  { concernID = 157, type = 4, screen = 1, value = 10, name = \"Council\", omenText = \"Council.\" },\n"
        "}\n");
    game->setTime(11 + 10);  // Sacred Time of year 1
    clan->setCurrentOmen(0);
    clan->setLastOmen(0);
    const Concern* omen = clan->generateNewOmen();
    ASSERT_NE(omen, nullptr);
    EXPECT_EQ(omen->concernID(), concern_ReplaceRingOmen) << "the neutral omen of the table";
    EXPECT_EQ(clan->currentOmen(), concern_ReplaceRingOmen);
}

TEST_F(PlayerClanEconomyTest, TheClanComplainsAboutFood)
{
    game->setTime(TimeOfTurn(2) + 22);
    clan->setFoodStorage(3, 10);  // dire, and no harvest in sight
    clan->checkForComplaints();
    EXPECT_TRUE(game->queue().isInQueue(Key("news_FoodIsDire")));
    EXPECT_FALSE(game->queue().isInQueue(Key("news_FoodHelp")));
    EXPECT_EQ(clan->foodHelpComplaint(), game->time());

    // Enough for now, but a poor year ahead: help is asked for, not at once after the last time.
    game->queue().dequeueScript(Key("news_FoodIsDire"));
    emptyStore();
    clan->setFoodStorage(3, 60);
    clan->addOngoingStress(concern_FoodStress, 10);
    ASSERT_LT(clan->expectedFood(), 220);
    clan->checkForComplaints();
    EXPECT_FALSE(game->queue().isInQueue(Key("news_FoodHelp"))) << "asked too recently";
    game->setTime(game->time() + 14);
    clan->checkForComplaints();
    EXPECT_TRUE(game->queue().isInQueue(Key("news_FoodHelp")));
    EXPECT_EQ(clan->foodHelpComplaint(), game->time());
}

TEST_F(PlayerClanEconomyTest, DiscountsNeverTurnUpkeepIntoIncome)
{
    for (int deity : clan->templeDeities()) clan->setTempleSizeFor(deity, 0);
    // The fifth deity's relic takes 4 goods and 2 herds off that deity's holy place, and being
    // of the deity's own faith 2 goods more: more than a shrine costs.
    QVariantMap relic{{QStringLiteral("key"), 1587}, {QStringLiteral("name"), QStringLiteral("Test Relic")},
                      {QStringLiteral("religion"), 5}, {QStringLiteral("value"), 10},
                      {QStringLiteral("summary"), QStringLiteral("a relic for the test")}};
    clan->gainTreasure(Treasure::initWithDefinition(TreasureDefinition::initWithDictionary(relic)));
    ASSERT_TRUE(clan->hasTreasure(1587));
    clan->setTempleSizeFor(5, 1);
    clan->setGoods(50);
    clan->setHerds(50);
    clan->maintainTemples();
    EXPECT_EQ(Game::integerVariable(Key("goodsNeeded")), 0);
    EXPECT_EQ(Game::integerVariable(Key("herdsNeeded")), 0);
    EXPECT_EQ(clan->goods(), 50) << "no upkeep that adds goods";
    EXPECT_EQ(clan->herds(), 50);
    EXPECT_EQ(clan->templeSizeFor(5), 1);
}

TEST_F(PlayerClanEconomyTest, TheFirstForecastIsTheYearZeroRecapAlone)
{
    game->setTime(10);  // the Sacred Time of year 0
    ASSERT_EQ(game->year(), 0);
    clan->generateForecast();
    const QString recap = game->textFromRunningScript(Key("fragment_Year0Recap"));
    ASSERT_FALSE(recap.isEmpty());
    EXPECT_TRUE(clan->forecast().startsWith(recap)) << clan->forecast().toStdString();
    EXPECT_FALSE(clan->forecast().contains(Key("Last year, ")));
}
