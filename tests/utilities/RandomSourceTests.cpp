// The seeded random source: the generator's known outputs, replay by seed and draw count, and
// the unseeded start.
#include "utilities/AdditiveRandom.h"
#include "platform/Assert.h"
#include "utilities/RandomSource.h"

#include <gtest/gtest.h>

#include <QList>

namespace {

TEST(AdditiveRandom, GivesTheCLibraryNumbersForItsSeeds)
{
    // First five outputs and the thousandth after srandom(seed), as the C library's random gives them.
    const struct {
        // Seeds 0 and 1 are expected to give the same numbers.
        quint32 seed;
        quint32 first[5];
        quint32 thousandth;
    } cases[] = {
        {1u, {1804289383, 846930886, 1681692777, 1714636915, 1957747793}, 1143565421},
        {0u, {1804289383, 846930886, 1681692777, 1714636915, 1957747793}, 1143565421},
        {42u, {71876166, 708592740, 1483128881, 907283241, 442951012}, 896784309},
        {123456789u, {1965102536, 1639725855, 706684578, 1926601937, 71238646}, 643607403},
        {2147483647u, {1065668062, 2142264300, 1066566375, 1064012770, 2141034222}, 1698607095},
        {2147483648u, {1336741213, 1210407648, 1447044896, 337392383, 82502902}, 193932953},
        {4294967295u, {254925627, 1205188300, 366127624, 1401405153, 76053476}, 1892540048},
        {3735928559u, {352217057, 918588210, 499345174, 513054021, 248820349}, 993976480},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seed);
        AdditiveRandom generator(c.seed);
        for (quint32 expected : c.first) EXPECT_EQ(generator.next(), expected);
        // Five numbers are already drawn and this loop draws 994 more, so the next one is the
        // thousandth.
        for (int i = 5; i < 999; ++i) generator.next();
        EXPECT_EQ(generator.next(), c.thousandth);
    }
    // Unseeded, the generator starts where seed 1 leaves it; re-seeding starts over.
    AdditiveRandom fresh;
    EXPECT_EQ(fresh.next(), 1804289383u);
    fresh.seed(42);
    EXPECT_EQ(fresh.next(), 71876166u);
}

TEST(AdditiveRandom, SkippingAheadLeavesItWhereThatManyDrawsDo)
{
    // Counts on both sides of where skipping stops stepping, around the table's length, and up
    // to a long game's; from a fresh seed and from a generator already part-way.
    const quint64 counts[] = {0, 1, 2, 3, 30, 31, 32, 62, 310, 2047, 2048, 2049, 4096 + 17, 100'003, 1'234'567};
    for (quint32 seed : {1u, 42u, 4294967295u}) {
        // Starting part-way puts the generator's positions in its table at different places,
        // including close to the end, so skipping must cope with wrapping round from there.
        for (quint32 already : {0u, 5u, 29u}) {
            for (quint64 count : counts) {
                SCOPED_TRACE(testing::Message() << "seed " << seed << ", " << already << " drawn, skip " << count);
                AdditiveRandom stepped(seed);
                AdditiveRandom skipped(seed);
                for (quint32 i = 0; i < already; ++i) {
                    stepped.next();
                    skipped.next();
                }
                // One generator takes the draws singly and the other skips them at once. A count
                // of 0 must leave both untouched.
                for (quint64 i = 0; i < count; ++i) stepped.next();
                skipped.discard(count);
                QList<quint32> fromStepped;
                QList<quint32> fromSkipped;
                // Longer than the table, so every entry and both positions are compared.
                for (int i = 0; i < 70; ++i) {
                    fromStepped.append(stepped.next());
                    fromSkipped.append(skipped.next());
                }
                // An ASSERT ends the test at the first mismatch, and the trace names the seed, the
                // starting point and the count that caused it.
                ASSERT_EQ(fromSkipped, fromStepped);
            }
        }
    }
}

// The source and its draw count are shared by the whole program, so the seed is removed before
// each test as well as after it.
class RandomSourceTest : public ::testing::Test {
protected:
    void SetUp() override { UnseedRandomForTesting(); }
    void TearDown() override { UnseedRandomForTesting(); }
};

// The results are collected in draw order, so two stretches of the sequence can be compared as
// lists.
QList<quint32> Draws(int count, quint32 bound)
{
    QList<quint32> draws;
    for (int i = 0; i < count; ++i) draws.append(RandomBelow(bound));
    return draws;
}

TEST_F(RandomSourceTest, SeededDrawsTakeOneGeneratorValueEachAndCount)
{
    SeedRandom(42, 0);
    EXPECT_EQ(RandomDrawCount(), 0u);
    AdditiveRandom reference(42);
    // A bound of 1 can only give 0 but still takes a generator value. The bounds of 2^31 and above
    // leave the value as it is, since the generator's numbers stay below 2^31.
    const quint32 bounds[] = {1, 2, 6, 100, 7, 0x80000000u, 0xFFFFFFFFu, 3};
    quint32 made = 0;
    for (quint32 bound : bounds) {
        EXPECT_EQ(RandomBelow(bound), reference.next() % bound) << "bound " << bound;
        EXPECT_EQ(RandomDrawCount(), ++made);
    }
}

TEST_F(RandomSourceTest, SeedAndCountReplayTheSequence)
{
    SeedRandom(20240611, 0);
    // The bounds vary because a replay knows only the seed and the number of draws. That is enough
    // as long as each draw takes exactly one generator value, whatever its bound.
    const quint32 bounds[] = {100, 1, 6, 2, 1000, 52, 1, 8, 20, 3, 7};
    for (quint32 bound : bounds) RandomBelow(bound);
    const quint32 count = RandomDrawCount();
    EXPECT_EQ(count, quint32(std::size(bounds)));
    const QList<quint32> onward = Draws(20, 1000);

    // Skips the 11 draws made so far, so the next 20 must match the ones that followed them the
    // first time. The count goes on from 11 to 31.
    SeedRandom(20240611, count);
    EXPECT_EQ(RandomDrawCount(), count);
    EXPECT_EQ(Draws(20, 1000), onward);
    EXPECT_EQ(RandomDrawCount(), count + 20);
}

TEST_F(RandomSourceTest, SeedingWithACountLeavesThatCount)
{
    SeedRandom(7, 5);
    EXPECT_EQ(RandomDrawCount(), 5u);
    AdditiveRandom reference(7);
    for (int i = 0; i < 5; ++i) reference.next();
    // With a bound of 2^31 the remainder changes nothing, so the sixth generator value shows
    // through directly.
    EXPECT_EQ(RandomBelow(1u << 31), reference.next());
    // Seeding again starts the count over.
    SeedRandom(7, 0);
    EXPECT_EQ(RandomDrawCount(), 0u);
}

TEST_F(RandomSourceTest, UnseededDrawsAreUncountedAndInRange)
{
    // Without a seed the numbers cannot be predicted, so only their range is checked.
    for (int i = 0; i < 200; ++i) EXPECT_LT(RandomBelow(6), 6u);
    EXPECT_EQ(RandomBelow(1), 0u);
    EXPECT_EQ(RandomDrawCount(), 0u);
}

TEST_F(RandomSourceTest, ABoundOfZeroIsAProgrammingError)
{
    // A remainder by zero has no defined result, so the bound is refused both without and with a
    // seed, and the refused call is not counted.
    EXPECT_THROW(RandomBelow(0), NSInternalInconsistencyException);
    SeedRandom(1, 0);
    EXPECT_THROW(RandomBelow(0), NSInternalInconsistencyException);
    EXPECT_EQ(RandomDrawCount(), 0u);
}

} // namespace
