// Dice over the seeded source: ranges, the draws each roll makes, the preference and the warning.
#include "utilities/AdditiveRandom.h"
#include "utilities/Dice.h"
#include "utilities/RandomSource.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QStringList>

namespace {

// Checks the dice against a second generator, AdditiveRandom, which starts from the same seed and
// is stepped by hand once for each draw the dice should make. The seeded source, its draw count
// and the preference are global, so the fixture seeds before a test and puts things back after it.
class DiceTest : public ::testing::Test {
protected:
    void SetUp() override { SeedRandom(kSeed, 0); }
    void TearDown() override
    {
        Dice::setDicePreference(0);
        UnseedRandomForTesting();
    }
    static constexpr quint32 kSeed = 9001;
};


TEST_F(DiceTest, RollSidesIsOnePlusADrawBelowTheSides)
{
    AdditiveRandom reference(kSeed);
    QSet<int> faces;
    for (int i = 0; i < 300; ++i) {
        const int roll = Dice::rollSides(6);
        // Both generators must advance together; an extra draw inside rollSides would throw off
        // the rolls that follow.
        EXPECT_EQ(roll, 1 + int(reference.next() % 6));
        faces.insert(roll);
    }
    EXPECT_EQ(faces, QSet<int>({1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(RandomDrawCount(), 300u);

    const int percent = Dice::d100();
    EXPECT_EQ(percent, 1 + int(reference.next() % 100));
    EXPECT_EQ(RandomDrawCount(), 301u);
}

TEST_F(DiceTest, DegenerateDiceAndThePreferenceMakeNoDraw)
{
    // With preference 0, a die of one side or fewer gives 1. Preference 1 gives the highest face
    // and -1 the lowest, so 20 sides give 20 or 1.
    const struct {
        int preference;
        int sides;
        int expected;
    } cases[] = {
        {0, 1, 1}, {0, 0, 1}, {0, -4, 1},
        {-1, 20, 1}, {1, 20, 20}, {1, 100, 100}, {1, 1, 1}, {-1, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "preference " << c.preference << ", sides " << c.sides);
        Dice::setDicePreference(c.preference);
        EXPECT_EQ(Dice::dicePreference(), c.preference);
        EXPECT_EQ(Dice::rollSides(c.sides), c.expected);
    }
    Dice::setDicePreference(1);
    EXPECT_EQ(Dice::roll(3, 6), 18);
    EXPECT_EQ(Dice::d100(), 100);
    EXPECT_EQ(RandomDrawCount(), 0u);
}

TEST_F(DiceTest, RollSumsCountDiceWithOneDrawEach)
{
    AdditiveRandom reference(kSeed);
    for (int trial = 0; trial < 50; ++trial) {
        int expected = 0;
        for (int i = 0; i < 4; ++i) expected += 1 + int(reference.next() % 8);
        const int roll = Dice::roll(4, 8);
        EXPECT_EQ(roll, expected);
        EXPECT_GE(roll, 4);
        EXPECT_LE(roll, 32);
    }
    // 50 rolls of 4 dice make 200 draws.
    EXPECT_EQ(RandomDrawCount(), 200u);
}

TEST_F(DiceTest, NoDiceGiveZeroAndAWarning)
{
    // Capturing starts before the rolls; the warnings show the count as given, even -2.
    LogCapture log;
    EXPECT_EQ(Dice::roll(0, 6), 0);
    EXPECT_EQ(Dice::roll(-2, 10), 0);
    EXPECT_EQ(log.lines(), QStringList({QStringLiteral("WARNING: 0d6"), QStringLiteral("WARNING: -2d10")}));
    EXPECT_EQ(RandomDrawCount(), 0u);
}

} // namespace
