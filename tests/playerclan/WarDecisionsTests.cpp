// The warriors and fortify decisions on a started game of the sample chapter: the most warriors
// the dialog offers, who reports a change, and what a work costs and whether it can be built.
#include "GameTestSupport.h"

#include "game/Game.h"
#include "model/Person.h"
#include "model/PersonTypes.h"
#include "playerclan/PlayerClan.h"
#include "playerclan/WarDecisions.h"

namespace {

class WarDecisionsTest : public SampleGameTest {};

// Room for what the clan can keep, at most what its goods pay for at 3 goods a recruit (4 with
// gifts), truncated; no room beyond the present number when the goods pay for none.
TEST_F(WarDecisionsTest, TheMostWarriors)
{
    start(4701);
    PlayerClan& us = *PlayerClan::playerClan();
    // Scant beside a median of 60: room for 21 more.
    Game::setVariableToInteger(QStringLiteral("medianWarriorsPerClan"), 60);
    us.setWarriors(10);
    ASSERT_EQ(us.maxPossibleWarriors(), 31);
    struct Case {
        int goods;
        bool gifts;
        int most;
    };
    for (const Case& c : {Case{30, false, 20}, Case{30, true, 17}, Case{100, false, 31}, Case{100, true, 31}, Case{2, false, 10},
                          Case{0, true, 10}, Case{11, false, 13}, Case{11, true, 12}}) {
        SCOPED_TRACE(testing::Message() << c.goods << (c.gifts ? " with gifts" : ""));
        us.setGoods(c.goods);
        EXPECT_EQ(WarDecisions::mostWarriors(us, c.gifts), c.most);
    }
}

// The war leader reports; with nobody to lead the warriors, the chief (before, the report asked
// the clan for a person of index -1, which is an error).
TEST_F(WarDecisionsTest, WhoReportsAChangeOfTheWarriors)
{
    start(4702);
    PlayerClan& us = *PlayerClan::playerClan();
    const Person* speaker = WarDecisions::warriorsSpeaker(us);
    ASSERT_NE(speaker, nullptr);
    EXPECT_EQ(speaker->index(), us.warLeader());
    for (Person* person : us.leaders()) person->setLocation(loc_Away);
    ASSERT_LT(us.warLeader(), 1);
    speaker = WarDecisions::warriorsSpeaker(us);
    ASSERT_NE(speaker, nullptr);
    EXPECT_EQ(speaker->index(), us.chief());
}

// A work can be built when the chapter lists it, it is not built, and the goods reach its cost,
// an eighth less with the Builder blessing; the hillfort is never built this way.
TEST_F(WarDecisionsTest, WhatAWorkCostsAndWhenItCanBeBuilt)
{
    Game& game = start(4703);
    PlayerClan& us = *PlayerClan::playerClan();
    us.setFortifications(0);
    const int builder = game.indexOfBlessing(QStringLiteral("Builder"));
    ASSERT_GE(builder, 0);
    struct Case {
        bool blessed;
        int goods;
        int cost;
        bool can;
    };
    for (const Case& c : {Case{false, 20, 20, true}, Case{false, 19, 20, false}, Case{true, 18, 18, true}, Case{true, 17, 18, false}}) {
        SCOPED_TRACE(testing::Message() << c.goods << (c.blessed ? " blessed" : ""));
        us.setBlessingLevel(builder, c.blessed ? 1 : 0);
        us.setGoods(c.goods);
        EXPECT_EQ(WarDecisions::fortificationCost(us, 1), c.cost);
        EXPECT_EQ(WarDecisions::canFortify(us, 1), c.can);
    }
    us.setGoods(500);
    EXPECT_FALSE(WarDecisions::canFortify(us, 2)) << "the hillfort";
    EXPECT_FALSE(WarDecisions::canFortify(us, 4)) << "a work the chapter does not list";
    EXPECT_EQ(WarDecisions::fortificationCost(us, 4), -1);
    EXPECT_FALSE(WarDecisions::canFortify(us, 0));
    us.setBlessingLevel(builder, 0);
    WarDecisions::fortify(us, 1);
    EXPECT_EQ(us.fortifications(), 1);
    EXPECT_EQ(us.goods(), 480);
    EXPECT_FALSE(WarDecisions::canFortify(us, 1)) << "built already";
}

}  // namespace
