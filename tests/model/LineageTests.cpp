// Families: keys by order of addition, the article, the saved registry and a corrupt one.
#include "ModelTestSupport.h"

using LineageTest = ModelTest;

TEST_F(LineageTest, KeysFollowTheOrderOfAdditionAndStartAgainAfterAReset)
{
    const QStringList names{QStringLiteral("Ashgrove"), QStringLiteral("Emberhold"), QStringLiteral("Fernwick")};
    for (const QString& name : names) Lineage::addLineageWithName(name, name + QStringLiteral("s"));
    // An ASSERT, since the loop below dereferences each lookup and a missing family would be null.
    ASSERT_EQ(Lineage::lineageCount(), 3);
    for (int key = 1; key <= 3; ++key) {
        EXPECT_EQ(Lineage::lineageWithKey(key)->key(), key);
        // Keys start at 1 and the list at 0, hence key - 1.
        EXPECT_EQ(Lineage::lineageWithKey(key)->name(), names[key - 1]);
    }
    // The keys just outside both ends give null, not a failed assertion, so callers must check the
    // result.
    EXPECT_EQ(Lineage::lineageWithKey(0), nullptr);
    EXPECT_EQ(Lineage::lineageWithKey(4), nullptr);
    Lineage::reset();
    EXPECT_EQ(Lineage::addLineageWithName(QStringLiteral("Greystag"), QStringLiteral("Greystags"))->key(), 1);
}

TEST_F(LineageTest, TheArticleFollowsACapitalVowel)
{
    EXPECT_EQ(Lineage::addLineageWithName(QStringLiteral("Emberhold"), QString())->an(), QStringLiteral("an"));
    // The test is on the letter as written: a small "e" does not count as a vowel here.
    EXPECT_EQ(Lineage::addLineageWithName(QStringLiteral("emberhold"), QString())->an(), QStringLiteral("a"));
    EXPECT_EQ(Lineage::addLineageWithName(QStringLiteral("Greystag"), QString())->an(), QStringLiteral("a"));
}

TEST_F(LineageTest, ARandomFamilyComesFromTheRegistry)
{
    for (int i = 0; i < 7; ++i) Lineage::addLineageWithName(QStringLiteral("F%1").arg(i), QString());
    QSet<int> seen;
    // With even odds, 100 draws miss one of the seven families about once in 700,000 runs.
    for (int i = 0; i < 100; ++i) seen.insert(Lineage::randomLineage()->key());
    EXPECT_EQ(seen.size(), 7);
    Lineage::reset();
    // An empty registry has nothing to draw from, so this is an assertion and not a null result.
    EXPECT_FALSE(FailedAssertion([] { Lineage::randomLineage(); }).isEmpty());
}

TEST_F(LineageTest, TheSavedRegistryReadsBackAtTheSameKeys)
{
    // Name and plural differ in their stem, so a reader that swapped the two fields would be
    // caught.
    for (int i = 1; i <= 7; ++i) Lineage::addLineageWithName(QStringLiteral("Family%1").arg(i), QStringLiteral("Kin%1").arg(i));
    roundTrip([](SaveFile& f) { Lineage::saveRegistryTo(f); },
              [](SaveFile& f) {
                  // Emptying the registry first proves that the families checked below came from
                  // the save.
                  Lineage::reset();
                  Lineage::initializeFrom(f);
              });
    ASSERT_EQ(Lineage::lineageCount(), 7);
    for (int key = 1; key <= 7; ++key) {
        EXPECT_EQ(Lineage::lineageWithKey(key)->name(), QStringLiteral("Family%1").arg(key));
        EXPECT_EQ(Lineage::lineageWithKey(key)->plural(), QStringLiteral("Kin%1").arg(key));
    }
}

TEST_F(LineageTest, ARecordOutOfPlaceIsRefusedAndTheRegistryKept)
{
    Lineage::addLineageWithName(QStringLiteral("Ashgrove"), QStringLiteral("Ashgroves"));
    Lineage::addLineageWithName(QStringLiteral("Coldwater"), QStringLiteral("Coldwaters"));
    // The second family now claims key 5, so its saved record disagrees with its place.
    Lineage::lineageWithKey(2)->setKey(5);
    QString reason;
    // This reader does not reset first, so the two families counted at the end are the ones that
    // were there before the failed load.
    roundTrip([](SaveFile& f) { Lineage::saveRegistryTo(f); },
              [&](SaveFile& f) { reason = FailureOf<SavedRecordException>([&] { Lineage::initializeFrom(f); }, QString()); });
    // The message names the record by its place, 2, and not by the wrong key 5.
    EXPECT_TRUE(reason.contains(QStringLiteral("Saved family 2 (Coldwater)"))) << reason.toStdString();
    EXPECT_EQ(Lineage::lineageCount(), 2);
}
