// The chapter's world records built from flat lists and dictionaries.
#include "script/LoreRecords.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Feeds loose script values to the record builders and checks the typed fields that come out.
// Values makes the flat list, with numbers given as doubles, and each fromList reads its fields by
// position from a start index, answering an optional that is empty when a value has the wrong
// type. KnownForInfo is built by key instead and reports bad input through an assertion.
QVariantList Values(std::initializer_list<QVariant> values) { return QVariantList(values); }

}  // namespace

TEST(LoreRecords, DeityNamesAndBuildRunes)
{
    QString error;
    // The bar splits the second value into name and alternate name. The last value is a character
    // code, 77 for 'M'.
    const auto varn = DeityInfo::fromList(
        Values({1.0, "Varn|Varn the Thunderer", 2.0, 3.0, "Storms.", "RuneDeityStorm", 77.0}), 0, &error);
    ASSERT_TRUE(varn.has_value());
    EXPECT_EQ(varn->number, 1);
    EXPECT_EQ(varn->name, QStringLiteral("Varn"));
    EXPECT_EQ(varn->alternateName, QStringLiteral("Varn the Thunderer"));
    EXPECT_EQ(varn->presentation, 2);
    EXPECT_EQ(varn->gender, 77);
    // A rune starting with RuneDeity has that prefix replaced by Build, so RuneDeityStorm gives
    // BuildStorm; RuneHearth below lacks the prefix and stays as it is.
    EXPECT_EQ(varn->buildRune(), QStringLiteral("BuildStorm"));

    const auto esla = DeityInfo::fromList(Values({2.0, "Esla", 1.0, 3.0, "Hearth.", "RuneHearth", 70.0}), 0, &error);
    ASSERT_TRUE(esla.has_value());
    EXPECT_TRUE(esla->alternateName.isNull());
    EXPECT_EQ(esla->buildRune(), QStringLiteral("RuneHearth"));

    // The error names the position counted from 1, so the bad value at index 0 is reported as
    // value 1.
    EXPECT_FALSE(DeityInfo::fromList(Values({"two", "Esla", 1.0, 3.0, "x", "y", 70.0}), 0, &error).has_value());
    EXPECT_EQ(error, QStringLiteral("value 1 should be a number, not two"));
}

TEST(LoreRecords, SpiritFrequencies)
{
    struct Case {
        QVariant runeText;
        int frequency;
        QString rune;
    };
    // The text is a count, a star and a rune. Without a star the count is 1, a negative count is
    // kept, and what follows a second star is dropped.
    const Case cases[] = {
        {QStringLiteral("3*RuneBramble"), 3, QStringLiteral("RuneBramble")},
        {QStringLiteral("RuneStag"), 1, QStringLiteral("RuneStag")},
        {QStringLiteral("-1*RuneHollow"), -1, QStringLiteral("RuneHollow")},
        {QStringLiteral("2*RuneA*dropped"), 2, QStringLiteral("RuneA")},
    };
    for (const Case& c : cases) {
        const auto spirit = SpiritInfo::fromList(Values({"Spirit", c.runeText, 4.0}), 0, nullptr);
        ASSERT_TRUE(spirit.has_value());
        EXPECT_EQ(spirit->frequency, c.frequency) << c.runeText.toString().toStdString();
        EXPECT_EQ(spirit->rune, c.rune);
        EXPECT_EQ(spirit->info, 4);
    }
}

TEST(LoreRecords, MythsLoreAndSacredTime)
{
    const QVariantList myths = Values({7.0, "", 0.0, 2.0, "MythWalk", 4.0, 3.0, "PicWalk", 3.0, "The Long Walk",
                                       "quest_LongWalk", "Walk far.", 70.0, 14.0, "who can walk far"});
    const auto myth = MythInfo::fromList(myths, 0, nullptr);
    ASSERT_TRUE(myth.has_value());
    EXPECT_EQ(myth->sortName(), QStringLiteral("The Long Walk"));
    EXPECT_EQ(myth->description(), QStringLiteral("7 (The Long Walk)"));
    EXPECT_EQ(myth->questGender, 'F');
    EXPECT_EQ(myth->questSkill, 14);

    // Start index 1 skips "x", so the name is read from "Herbs". The depth 3.9 is cut to 3, not
    // rounded to 4.
    const auto lore = LoreInfo::fromList(Values({"x", "Herbs", "LoreHerbs", 3.9}), 1, nullptr);
    ASSERT_TRUE(lore.has_value());
    EXPECT_EQ(lore->description(), QStringLiteral("Herbs"));
    EXPECT_EQ(lore->deepestKnowledge, 3);

    const auto area = SacredTimeMagicInfo::fromList(Values({"War", 2.0, "Raids."}), 0, nullptr);
    ASSERT_TRUE(area.has_value());
    EXPECT_EQ(area->magic, 2);
}

TEST(LoreRecords, KnownForFromADictionary)
{
    // With no "value" key the value falls back to 1.
    const KnownForInfo plain = KnownForInfo::initWithDictionary(
        QVariantMap{{QStringLiteral("key"), QStringLiteral("generous")}, {QStringLiteral("text"), QStringLiteral("gifts")}});
    EXPECT_EQ(plain.value, 1);
    EXPECT_EQ(plain.description(), QStringLiteral("KnownForInfo generous: gifts (1)"));
    const KnownForInfo valued = KnownForInfo::initWithDictionary(QVariantMap{
        {QStringLiteral("key"), QStringLiteral("wise")}, {QStringLiteral("text"), QStringLiteral("judgement")},
        {QStringLiteral("value"), 3.0}});
    EXPECT_EQ(valued.value, 3);

    auto failure = [](const QVariant& v) { return AssertionText([&] { KnownForInfo::initWithDictionary(v); }); };
    EXPECT_TRUE(failure(QVariant(5)).startsWith(QStringLiteral("initWithDictionary: not dictionary 5")));
    EXPECT_TRUE(failure(QVariantMap{{QStringLiteral("text"), QStringLiteral("t")}}).startsWith(QStringLiteral("has key")));
    EXPECT_TRUE(failure(QVariantMap{{QStringLiteral("key"), QStringLiteral("k")}}).startsWith(QStringLiteral("has text")));
}
