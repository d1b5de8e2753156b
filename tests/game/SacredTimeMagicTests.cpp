// The Sacred Time allotment rule that the Sacred Time screen and the headless player share: a
// level costs its number, the clan's unallotted magic is what it had less the levels, and a
// change the rule refuses leaves the clan as it was.
#include "GameTestSupport.h"

#include "game/Game.h"
#include "game/SacredTimeMagic.h"
#include "playerclan/PlayerClan.h"

#include <gtest/gtest.h>

namespace {

class SacredTimeMagicTest : public SampleGameTest {
protected:
    void SetUp() override
    {
        game = &start(17);
        us = PlayerClan::playerClan();
        ASSERT_NE(us, nullptr);
        for (int area = SacredTimeMagic::kFirstArea; area <= SacredTimeMagic::kLastArea; ++area) us->setSacredTimeMagic(area, 0);
        us->setMagic(4);
        // An area the chapter lets hold two levels or more.
        for (int a = SacredTimeMagic::kFirstArea; a <= SacredTimeMagic::kLastArea && !area; ++a)
            if (SacredTimeMagic::capOf(*game, a) >= 2) area = a;
        ASSERT_GT(area, 0);
    }
    Game* game = nullptr;
    PlayerClan* us = nullptr;
    int area = 0;
};

TEST_F(SacredTimeMagicTest, LevelsCostTheirNumberAndTheRestStaysUnallotted)
{
    const int budget = SacredTimeMagic::allottable(*us);
    ASSERT_EQ(budget, 4);
    ASSERT_TRUE(SacredTimeMagic::setLevel(*game, *us, area, 2, budget));
    EXPECT_EQ(us->sacredTimeMagic(area), 2);
    EXPECT_EQ(us->magic(), 2);
    EXPECT_EQ(SacredTimeMagic::allottable(*us), budget) << "allotting moves magic, it makes none";
    ASSERT_TRUE(SacredTimeMagic::setLevel(*game, *us, area, 0, budget));
    EXPECT_EQ(us->magic(), 4);
    EXPECT_TRUE(SacredTimeMagic::canRaiseTo(*us, area, 2));
    us->setMagic(1);
    EXPECT_FALSE(SacredTimeMagic::canRaiseTo(*us, area, 2));
}

TEST_F(SacredTimeMagicTest, TheRuleRefusesWhatItCannotAllowAndChangesNothing)
{
    us->setMagic(1);
    const int budget = SacredTimeMagic::allottable(*us);
    const struct {
        const char* name;
        int area;
        int level;
    } refused[] = {{"area 0", 0, 1},
                   {"area 11", SacredTimeMagic::kLastArea + 1, 1},
                   {"a negative level", area, -1},
                   {"above the cap", area, SacredTimeMagic::capOf(*game, area) + 1},
                   {"more than the magic covers", area, 2}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(SacredTimeMagic::setLevel(*game, *us, c.area, c.level, budget));
        EXPECT_EQ(us->magic(), 1);
        EXPECT_EQ(us->sacredTimeMagic(area), 0);
    }
    EXPECT_EQ(SacredTimeMagic::capOf(*game, 0), 0);
}

}  // namespace
