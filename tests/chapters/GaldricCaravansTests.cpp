// Caravans coming home: the buying power from the cargo and the bargaining, what each goal buys
// from the other clan's tradable stocks, what goes back home unspent, the year without a summer,
// the sentence the news shows, and the news once every clan of a people has been visited.
#include "chapters/GaldricGame.h"
#include "game/Mission.h"
#include "model/Clan.h"
#include "model/Person.h"
#include "playerclan/PlayerClan.h"
#include "script/OSL.h"
#include "script/SceneQueue.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

class GaldricCaravansTest : public ::testing::Test {
public:
    void SetUp() override
    {
        Game::setSeedForNextGame(91);
        game = dynamic_cast<GaldricGame*>(&Game::startUnitTest());
        ASSERT_NE(game, nullptr);
        us = PlayerClan::playerClan();
        ASSERT_NE(us, nullptr);
        game->queue().clear();
        for (Person* person : us->leaders())
            if (!person->isDead()) leader = person;
        ASSERT_NE(leader, nullptr);
        for (Clan* clan : Clan::allClans())
            if (!clan->isPlayerClan() && !clan->isGroup() && clan->culture() == 4 && !them) them = clan;
        ASSERT_NE(them, nullptr);
        ASSERT_FALSE(them->isStereotype(QStringLiteral("trade")));
        // A clan with stores to spare, a player clan with food enough but none to spare.
        them->setGoods(1000);
        them->setHerds(1000);
        them->setHorses(900);
        us->setGoods(50);
        us->setHerds(300);
        us->setHorses(40);
        us->setFood(100);
        ASSERT_FALSE(us->foodIsSurplus());
        // The chapter's worth of a unit of food and of a horse, which the cases count with.
        ASSERT_EQ(Game::integerVariable(QStringLiteral("foodTradeValue")), 1);
        ASSERT_EQ(Game::integerVariable(QStringLiteral("horseTradeValue")), 8);
        Game::setVariableToInteger(QStringLiteral("tradeBonus"), 0);
        Game::setVariableToInteger(QStringLiteral("noSummer"), 0);
        game->setTime(5 * 11 + 2);
    }
    void TearDown() override
    {
        SkillTests::resetDebuggingForTesting();
        Game::reset();
        Game::setSeedForNextGame(std::nullopt);
    }

    // A caravan that carried `goods` to the clan and won (degree > 0) or lost (degree < 0) its
    // bargaining by that degree.
    QString trade(TradeMission& caravan, int degree)
    {
        SkillTests::forceTestResult(degree > 0 ? 1 : -1);
        SkillTests::forceTestDegree(std::abs(degree));
        return game->resultsFromCaravan(caravan);
    }
    TradeMission caravanCarrying(int goal, int goods, int food = 0)
    {
        TradeMission caravan;
        caravan.setClan(them->index());
        caravan.setLeader(leader->index());
        caravan.setGoal(goal);
        caravan.setGoods(goods);
        caravan.setFood(food);
        return caravan;
    }

    // A one-letter variable of the game's store, as the news texts read it.
    int local(const char* name) const { return game->osl().objectForKeyedSubscript(QString::fromLatin1(name))->integerValue(); }

    GaldricGame* game = nullptr;
    PlayerClan* us = nullptr;
    Person* leader = nullptr;
    Clan* them = nullptr;
};

}  // namespace

TEST_F(GaldricCaravansTest, TheCargoBuysWhatTheGoalsAskAndTheRestComesHome)
{
    struct Case {
        const char* name;
        int goal;
        int degree;      // of the bargaining: above 0 won, below 0 lost
        int theirGoods;  // the other clan's goods (nine in ten are tradable)
        int theirHorses; // (one in nine is tradable)
        int goodsBought;
        int horsesBought;
        int goodsBack;   // of the ten carried
    };
    const Case cases[] = {
        // Ten goods are worth 10; a win of degree 2 makes it 12.
        {"goods for goods", goal_SellGoods | goal_BuyGoods, 2, 1000, 900, 12, 0, 0},
        // A loss of degree 1 keeps the worth.
        {"goods for goods, lost", goal_SellGoods | goal_BuyGoods, -1, 1000, 900, 10, 0, 0},
        // Three goods to be had of 10: cargo worth 7 comes back.
        {"little to buy", goal_SellGoods | goal_BuyGoods, -1, 4, 900, 3, 0, 7},
        // A horse for 8 of 12; the 4 left buy goods, and nothing comes back.
        {"a horse and goods", goal_SellGoods | goal_BuyHorses, 2, 1000, 18, 4, 1, 0},
        // Only one horse to be had: the 4 left come back, 10/12 of them as goods.
        {"one horse to be had", goal_SellGoods | goal_BuyHorses, 2, 1000, 9, 0, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        them->setGoods(c.theirGoods);
        them->setHorses(c.theirHorses);
        const int ourGoods = us->goods();
        const int ourHorses = us->horses();
        TradeMission caravan = caravanCarrying(c.goal, 10);
        const QString text = trade(caravan, c.degree);
        EXPECT_EQ(us->goods(), ourGoods + c.goodsBought + c.goodsBack);
        EXPECT_EQ(them->goods(), c.theirGoods - c.goodsBought);
        EXPECT_EQ(us->horses(), ourHorses + c.horsesBought);
        EXPECT_EQ(them->horses(), c.theirHorses - c.horsesBought);
        EXPECT_EQ(caravan.goods(), 10 - c.goodsBack) << "what stays in the cargo was sold";
        EXPECT_EQ(local("g"), c.goodsBought);
        EXPECT_EQ(local("h"), c.horsesBought);
        EXPECT_TRUE(text.startsWith(QStringLiteral("We traded %1 cows’ worth of goods for ").arg(10 - c.goodsBack))) << text.toStdString();
    }
}

TEST_F(GaldricCaravansTest, TheSentenceNamesWhatWasSoldAndBought)
{
    // 18 goods and 3 cattle are worth 21: two horses of the Wheels for 16, and the 5 left come
    // back, cattle before goods.
    them->setCulture(5);
    them->setHorses(18);
    TradeMission caravan = caravanCarrying(goal_SellGoods | goal_BuyHorses, 18);
    caravan.setHerds(3);
    EXPECT_EQ(trade(caravan, -1), QStringLiteral("We traded 16 cows’ worth of goods for 2 pulling horses."));
    EXPECT_EQ(caravan.herds(), 0);
    EXPECT_EQ(Game::integerVariable(QStringLiteral("chosenHerds")), 0);
    EXPECT_EQ(Game::integerVariable(QStringLiteral("chosenGoods")), 16);

    // The Rams' shaggy cattle: a cow and a horse a pass while a horse is affordable, then cattle.
    them->setCulture(3);
    them->setHorses(900);
    TradeMission rams = caravanCarrying(goal_SellGoods | goal_BuyHorses | goal_BuyCattle, 18);
    rams.setHerds(3);
    EXPECT_EQ(trade(rams, -1), QStringLiteral("We traded 3 cattle and 18 cows’ worth of goods for 5 shaggy cattle and 2 horses."));
    EXPECT_EQ(local("c"), 5);
    EXPECT_EQ(local("h"), 2);
}

TEST_F(GaldricCaravansTest, FoodIsBoughtTwoUnitsAtATimeAndDearerInTheYearWithoutSummer)
{
    struct Case {
        const char* name;
        int noSummer;   // the year without a summer, relative to this one (0: none)
        int foodBought;
        int goodsBack;
    };
    const Case cases[] = {
        // A unit of food is worth 1: the 10 buy 10 units.
        {"an ordinary year", 0, 10, 0},
        // Worth 2 and a tenth of the 42 offered: 4 units for 8, and 2 come back.
        {"the year without summer", 1, 4, 2},
        // Half of the 42 offered, at the ordinary worth.
        {"the year after", -1, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game::setVariableToInteger(QStringLiteral("noSummer"), c.noSummer ? game->year() + (c.noSummer > 0 ? 0 : -1) : 0);
        const int food = us->food();
        const int goods = us->goods();
        TradeMission caravan = caravanCarrying(goal_SellGoods | goal_BuyFood, 10);
        trade(caravan, -1);
        EXPECT_EQ(us->food(), food + c.foodBought);
        EXPECT_EQ(us->goods(), goods + c.goodsBack);
    }
}

TEST_F(GaldricCaravansTest, RefundsGiveFoodBackFirst)
{
    // 8 food and 10 goods are worth 18; with 3 goods to be had, 15 come back: the 8 food first.
    them->setGoods(4);
    const int food = us->food();
    const int goods = us->goods();
    TradeMission caravan = caravanCarrying(goal_SellGoods | goal_SellFood | goal_BuyGoods, 10, 8);
    trade(caravan, -1);
    EXPECT_EQ(us->food(), food + 8);
    EXPECT_EQ(us->goods(), goods + 3 + 7);
    EXPECT_EQ(caravan.food(), 0);
    EXPECT_EQ(caravan.goods(), 3);
}

TEST_F(GaldricCaravansTest, WhenNothingCanBeBoughtTheWholeCargoComesHomeAndTheNewsSaysWhy)
{
    them->setGoods(0);
    const int goods = us->goods();
    const int herds = us->herds();
    TradeMission caravan = caravanCarrying(goal_SellGoods | goal_BuyGoods, 10);
    caravan.setHerds(6);
    const QString text = trade(caravan, 2);
    EXPECT_EQ(us->goods(), goods + 10);
    EXPECT_EQ(us->herds(), herds + 6);
    EXPECT_EQ(caravan.goods(), 0);
    EXPECT_TRUE(text.startsWith(QStringLiteral("We weren’t able to trade at all. They didn’t "))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral(" They had no surplus trade goods."))) << text.toStdString();
    EXPECT_EQ(Game::integerVariable(QStringLiteral("chosenGoods")), 0);

    // After the skyfall the news says it was no surprise.
    Game::setVariableToInteger(QStringLiteral("cataclysmIsRecent"), 1);
    TradeMission again = caravanCarrying(goal_BuyGoods, 10);
    EXPECT_EQ(trade(again, 2), QStringLiteral("We weren’t able to trade at all. They had no surplus trade goods. "
                                              "Considering the skyfall, this was not a surprise."));
}

TEST_F(GaldricCaravansTest, VisitingTheLastKnownClanOfAPeopleQueuesItsNewsOnce)
{
    QList<Clan*> riders;
    for (Clan* clan : Clan::allClans()) {
        if (clan->isPlayerClan() || clan->isGroup() || !clan->isActive() || clan->culture() != 4) continue;
        clan->setKnowledge(2);
        riders.append(clan);
    }
    ASSERT_GE(riders.size(), 2);
    const QString news = QStringLiteral("news_CaravanVisitedAllRiders");
    for (Clan* rider : riders) {
        EXPECT_FALSE(game->isInQueue(news)) << "not every Rider clan has been visited";
        rider->setVisitsByCaravan(1);
    }
    EXPECT_TRUE(game->isInQueue(news));
    game->visit(riders.first(), -6);
    int queued = 0;
    for (const QueueItemPtr& item : game->queue().items()) queued += item->name() == news;
    EXPECT_EQ(queued, 1);
    EXPECT_FALSE(game->isInQueue(QStringLiteral("news_EmissaryVisitedAllRiders"))) << "emissaries are counted apart";

    // A clan of no people of the three has no such news.
    Clan* other = riders.first();
    other->setCulture(7);
    game->queue().clear();
    game->visit(other, -6);
    EXPECT_TRUE(game->queue().items().isEmpty());
}
