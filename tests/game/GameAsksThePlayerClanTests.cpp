// What the game state reads of the player clan itself, in a started game of the sample chapter:
// the fortune that weighs the random scene, and the omen whose saga text ends the year.
#include "GameTestSupport.h"
#include "game/Game.h"
#include "game/Saga.h"
#include "playerclan/PlayerClan.h"

#include <gtest/gtest.h>

namespace {

class GameAsksThePlayerClanTest : public SampleGameTest {
protected:
    void SetUp() override
    {
        game = &start(17);
        us = PlayerClan::playerClan();
        ASSERT_NE(us, nullptr);
        // Past the easy years, when the clan's fortune counts.
        game->setTime(11 * (game->easiness() + 1) + 2);
    }

    Game* game = nullptr;
    PlayerClan* us = nullptr;
};

TEST_F(GameAsksThePlayerClanTest, TheRandomSceneWeighsTheClansFortune)
{
    // Riding high: goods, herds for everyone, horses for every warrior, warriors above the median.
    Game::setVariableToInteger(QStringLiteral("medianWarriorsPerClan"), 1);
    us->setWarriors(40);
    us->setGoods(100);
    us->setHerds(10 * us->population());
    us->setHorses(10 * us->population());
    ASSERT_TRUE(us->weAreRidingHigh());
    EXPECT_EQ(game->disasterAdjustment(), -1);

    // In dire straits: no goods, herds, horses or warriors.
    us->setGoods(0);
    us->setHerds(0);
    us->setHorses(0);
    us->setWarriors(0);
    ASSERT_FALSE(us->weAreRidingHigh());
    ASSERT_GE(us->direness(), 4);
    EXPECT_EQ(game->disasterAdjustment(), 2);
}

TEST_F(GameAsksThePlayerClanTest, TheYearEndsWithTheSagaTextOfTheClansOmen)
{
    // The sample's omen 152: "Twin swallows nested above the door of the longhouse."
    us->setCurrentOmen(152);
    game->outputOmenToSaga();
    game->finishSagaEntry();
    EXPECT_TRUE(game->saga().textOfYear(game->year() + 1).contains(
        QStringLiteral("Swallows nested over the door, and the midwives smiled.")))
        << game->saga().textOfYear(game->year() + 1).toStdString();

    // No omen, no line.
    const QString before = game->saga().textOfYear(game->year() + 1);
    us->setCurrentOmen(0);
    game->outputOmenToSaga();
    game->finishSagaEntry();
    EXPECT_EQ(game->saga().textOfYear(game->year() + 1), before);
}

}  // namespace
