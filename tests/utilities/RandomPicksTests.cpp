// Random picks from lists and the shuffle: which elements they give and how many draws they make.
#include "utilities/AdditiveRandom.h"
#include "platform/Assert.h"
#include "utilities/RandomPicks.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <algorithm>

namespace {

// The reference generator starts from the same seed as the shared random source, so a test can
// predict a pick from n elements as next() % n. The reference must advance once for each draw the
// tested code makes; otherwise later predictions fall out of step.
class RandomPicksTest : public ::testing::Test {
protected:
    void SetUp() override { SeedRandom(kSeed, 0); }
    // The random source is shared by the whole program, so the seed must not stay behind for other
    // tests.
    void TearDown() override { UnseedRandomForTesting(); }
    static constexpr quint32 kSeed = 31337;
    AdditiveRandom reference{kSeed};
};

TEST_F(RandomPicksTest, RandomElementTakesTheDrawnIndex)
{
    const QStringList names = {"ash", "birch", "cedar", "elm", "fir"};
    for (int i = 0; i < 40; ++i) EXPECT_EQ(randomElement(names), names.at(reference.next() % 5));
    EXPECT_EQ(RandomDrawCount(), 40u);

    for (int i = 0; i < 40; ++i) {
        const QString picked = randomElementExcludingLast(names);
        // Five names leave four candidates, hence the remainder by 4.
        EXPECT_EQ(picked, names.at(reference.next() % 4));
        EXPECT_NE(picked, names.last());
    }
    EXPECT_EQ(randomElementExcludingLast(QList<int>{7, 8}), 7);
    // 40 + 40 draws, and one more for the two-element list: a draw is made even when only one
    // element can be picked.
    EXPECT_EQ(RandomDrawCount(), 81u);
}

TEST_F(RandomPicksTest, PicksFromTooShortListsFail)
{
    EXPECT_TRUE(AssertionText([] { randomElement(QVariantList()); })
                    .startsWith(QStringLiteral("randomElement must have at least one element")));
    EXPECT_TRUE(AssertionText([] { randomElementExcludingLast(QList<int>{1}); })
                    .startsWith(QStringLiteral("must have at least two elements")));
    EXPECT_TRUE(AssertionText([] { randomInt32(QVariantList()); })
                    .startsWith(QStringLiteral("randomElement must have at least one element")));
    // The length is checked before drawing, so a refused pick does not move the sequence on.
    EXPECT_EQ(RandomDrawCount(), 0u);
}

TEST_F(RandomPicksTest, RandomElementOrNilDrawsOnlyWhenThereIsSomething)
{
    // With nothing to pick, the result is the element type's empty value: an invalid QVariant or a
    // null pointer.
    EXPECT_FALSE(randomElementOrNil(QVariantList()).isValid());
    EXPECT_EQ(randomElementOrNil(QList<const char*>()), nullptr);
    EXPECT_EQ(RandomDrawCount(), 0u);
    EXPECT_EQ(randomElementOrNil(QVariantList{QStringLiteral("only")}), QVariant(QStringLiteral("only")));
    EXPECT_EQ(RandomDrawCount(), 1u);
}

TEST_F(RandomPicksTest, RandomElementsCollectsDistinctElementsInDrawOrder)
{
    // n at least the count gives the list itself, in its own order, without a draw.
    const QList<int> small = {3, 1, 2};
    EXPECT_EQ(randomElements(small, 3), small);
    EXPECT_EQ(randomElements(small, 5), small);
    EXPECT_EQ(RandomDrawCount(), 0u);

    // Fewer: repeated picks until n different ones, duplicates in the list counted once.
    const QList<int> list = {10, 20, 20, 30, 40, 40, 50};
    const QList<int> chosen = randomElements(list, 4);
    QList<int> expected;
    quint32 draws = 0;
    // Repeats the expected picking step by step. Drawing the second 20 after the first uses up a
    // draw but adds nothing, so the draws can outnumber the four elements.
    while (expected.size() < 4) {
        const int element = list.at(reference.next() % quint32(list.size()));
        ++draws;
        if (!expected.contains(element)) expected.append(element);
    }
    EXPECT_EQ(chosen, expected);
    EXPECT_EQ(RandomDrawCount(), draws);
    EXPECT_GE(draws, 4u);
}

TEST_F(RandomPicksTest, RandomElementsRefusesListsWithTooFewDifferentElements)
{
    // Four entries but only two different values: picking until three differ would go on forever,
    // so the list is refused before the first draw.
    EXPECT_TRUE(AssertionText([] { randomElements(QList<int>{1, 1, 2, 2}, 3); })
                    .startsWith(QStringLiteral("randomElements needs 3 different elements")));
    EXPECT_EQ(RandomDrawCount(), 0u);
}

TEST_F(RandomPicksTest, ShuffleMakesOneDrawPerElement)
{
    QList<int> empty;
    shuffle(empty);
    EXPECT_EQ(RandomDrawCount(), 0u);

    QList<int> one = {42};
    shuffle(one);
    EXPECT_EQ(one, QList<int>{42});
    EXPECT_EQ(RandomDrawCount(), 1u);
    // Keeps the reference level with the draw that shuffling a single element used up.
    reference.next();

    QList<int> deck;
    for (int i = 0; i < 52; ++i) deck.append(i);
    QList<int> expected = deck;
    // Position i is swapped with one from i to the end, so the range shrinks from 52 to 1. The
    // last position can only swap with itself but still costs a draw, which makes 52 here and 53
    // with the earlier one.
    for (qsizetype i = 0; i < expected.size(); ++i)
        std::swap(expected[i], expected[i + qsizetype(reference.next() % quint32(expected.size() - i))]);
    shuffle(deck);
    EXPECT_EQ(deck, expected);
    EXPECT_EQ(RandomDrawCount(), 53u);
    std::sort(deck.begin(), deck.end());
    for (int i = 0; i < 52; ++i) EXPECT_EQ(deck.at(i), i);
}

TEST_F(RandomPicksTest, RandomNumbersAreCutToIntegers)
{
    // Cutting goes towards zero, so -2.9 gives -2 and not -3.
    EXPECT_EQ(randomInt32(QVariantList{2.9}), 2);
    EXPECT_EQ(randomInt32(QVariantList{-2.9}), -2);
    // An int32 keeps the low 32 bits: 0x100000005 becomes 5, while randomInteger below returns it
    // whole.
    EXPECT_EQ(randomInt32(QVariantList{qint64(0x100000005)}), 5);
    EXPECT_EQ(randomInteger(QVariantList{qint64(0x100000005)}), qint64(0x100000005));
    EXPECT_EQ(randomInteger(QVariantList{-7.5}), -7);
    EXPECT_EQ(RandomDrawCount(), 5u);
    EXPECT_TRUE(AssertionText([] { randomInt32(QVariantList{QStringLiteral("3")}); })
                    .startsWith(QStringLiteral("not NSNumber")));
    // The element is drawn before its type is checked, so the failed call counts too.
    EXPECT_EQ(RandomDrawCount(), 6u);
}

} // namespace
