// The combat file: its checks, each reported with the file and the record; the tactic options'
// table, lookups and texts; the helpers on weighted lists; the morale threshold; the casualty
// tables; and the sample chapter's own combat file.
#include "combat/CombatOption.h"
#include "combat/CombatTables.h"
#include "combat/CombatTypes.h"
#include "combat/Combatant.h"
#include "TestSupport.h"

#include <QRegularExpression>
#include <QSet>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The option table, the outcome tables and the morale threshold are reached through static calls
// and outlive a test, so each test starts and ends with a reset. GoogleTest runs TearDown even
// after a failed ASSERT, so a test that stops half way does not hand its tables to the next one.
class CombatDataTest : public ::testing::Test {
protected:
    void SetUp() override { CombatTables::reset(); }
    void TearDown() override { CombatTables::reset(); }

    static QString fixture(const char* name) { return FixturePath(QStringLiteral("lua/%1").arg(QLatin1String(name))); }
};

}  // namespace

// A fault in a single record does not fail the load: loadFromFile still returns true, and the
// damage shows only in the log and in the options that are absent afterwards.
TEST_F(CombatDataTest, EachFaultOfTheFileIsLoggedWithTheFileAndTheRecord)
{
    // The capture has to exist before the load, since the messages are written while the file is
    // read.
    LogCapture log;
    ASSERT_TRUE(CombatTables::loadFromFile(fixture("combat_errors.lua")));
    const QString path = fixture("combat_errors.lua");
    const struct {
        const char* text;
    } expected[] = {
        {"option 2: \"press\" value out of whack (2)"},
        {"option 3: themWin: themWin 5 invalid"},
        {"option 4: unknown field \"speed\""},
        {"the option \"parley\" is missing"},
        {"hold vs hold missing always or win/lose or willParley/wontParley"},
        {"hold vs withdraw result missing text"},
        {"hold vs ritual result has newState 3, not a combat state"},
        {"withdraw vs hold test names \"clan\", which a side cannot be tested on"},
        {"withdraw vs withdraw result has unknown key \"glory\""},
    };
    // Each error names the file it came from.
    for (const auto& e : expected) {
        // The fault's text and the path must stand in the same line; two separate lines that hold
        // one each do not count.
        bool named = false;
        for (const QString& line : log.lines())
            if (line.contains(QString::fromUtf8(e.text)) && line.contains(path)) named = true;
        EXPECT_TRUE(named) << e.text;
    }
    // The refused records are left out; the unknown field only costs the field.
    EXPECT_EQ(CombatOption::optionWithKeyIfAny(QStringLiteral("press")), nullptr);
    EXPECT_EQ(CombatOption::optionWithKeyIfAny(QStringLiteral("skirmish")), nullptr);
    ASSERT_NE(CombatOption::optionWithKeyIfAny(QStringLiteral("flee")), nullptr);
    // The risk of -1 shows that the fields of a loaded record keep their values, negative ones
    // included, while faults elsewhere in the file are reported.
    EXPECT_EQ(CombatOption::optionWithKey(QStringLiteral("flee")).risk(), -1);
    EXPECT_EQ(CombatOption::allOptions().size(), 5u);
}

// The cases fit value = ferocity + 2 * victory + bonus - risk, with 1 as the highest value that
// loads. For example ferocity 2 with risk 1 gives 1 and loads, while victory 1 without risk gives
// 2 and is refused.
TEST_F(CombatDataTest, OptionValuesAtTheLimitLoadAndOnePastIsRefused)
{
    const struct {
        int ferocity, victory, bonus, risk;
        bool loads;
    } cases[] = {
        {1, 0, 0, 0, true},   // value 1
        {2, 0, 0, 0, false},  // value 2
        {2, 0, 0, 1, true},   // value 1
        {0, 1, 0, 1, true},   // victory counts twice
        {0, 1, 0, 0, false},
        {0, 0, 2, 1, true},
    };
    for (const auto& c : cases) {
        // The first option table stays until a reset, so without this line each later case would
        // be judged by the table of the case before it.
        CombatTables::reset();
        LogCapture log;
        const QVariantList records{QVariantMap{{QStringLiteral("key"), QStringLiteral("x")},
                                               {QStringLiteral("ferocity"), c.ferocity},
                                               {QStringLiteral("victory"), c.victory},
                                               {QStringLiteral("bonus"), c.bonus},
                                               {QStringLiteral("risk"), c.risk}}};
        CombatOption::initializeFromLuaArray(records, QStringLiteral("test"));
        EXPECT_EQ(CombatOption::optionWithKeyIfAny(QStringLiteral("x")) != nullptr, c.loads)
            << c.ferocity << c.victory << c.bonus << c.risk;
        // The capture is made anew in each pass, so a refusal logged for an earlier case cannot
        // satisfy this check.
        EXPECT_EQ(log.contains(QStringLiteral("value out of whack")), !c.loads);
    }
}

// A file that lacks a required table fails as a whole: the options are not left loaded on their
// own, and the threshold reads 3 as it does before any file sets it.
TEST_F(CombatDataTest, AFileWithoutDisengagedOutcomesLeavesTheTablesUnloaded)
{
    LogCapture log;
    EXPECT_FALSE(CombatTables::loadFromFile(fixture("combat_no_disengaged.lua")));
    EXPECT_FALSE(CombatTables::isLoaded());
    EXPECT_FALSE(CombatOption::isLoaded());
    EXPECT_EQ(CombatTables::moraleThreshold(), 3);
    EXPECT_TRUE(log.contains(QStringLiteral("has no disengaged table")));
    // A path that cannot be opened is reported by the return value, not by an exception.
    EXPECT_FALSE(CombatTables::loadFromFile(fixture("does_not_exist.lua")));
}

// The three loads follow each other without a reset on purpose, because the rule under test is
// what one load leaves for the next: 3, then 5 from the second file, then still 5.
TEST_F(CombatDataTest, TheMoraleThresholdStaysUntilAFileSetsIt)
{
    ASSERT_TRUE(CombatTables::loadFromFile(fixture("combat_minimal.lua")));
    EXPECT_EQ(CombatTables::moraleThreshold(), 3);
    ASSERT_TRUE(CombatTables::loadFromFile(fixture("combat_threshold.lua")));
    EXPECT_EQ(CombatTables::moraleThreshold(), 5);
    // A later file without the key keeps the value, and the first options stay.
    ASSERT_TRUE(CombatTables::loadFromFile(fixture("combat_minimal.lua")));
    EXPECT_EQ(CombatTables::moraleThreshold(), 5);
    // Still eight after three loads, so a later load does not append its options to the first
    // table.
    EXPECT_EQ(CombatOption::allOptions().size(), 8u);
}

TEST_F(CombatDataTest, TheFirstOptionTableOfTheRunStays)
{
    ASSERT_TRUE(CombatTables::loadFromFile(fixture("combat_minimal.lua")));
    // The address is kept, not a copy, so the test also fails if the table is rebuilt with an
    // equal record. Combatants hold such pointers, which is why the table must not move under
    // them.
    const CombatOption* hold = &CombatOption::optionWithKey(QStringLiteral("hold"));
    CombatOption::initializeFromLuaArray({QVariantMap{{QStringLiteral("key"), QStringLiteral("other")}}});
    EXPECT_EQ(&CombatOption::optionWithKey(QStringLiteral("hold")), hold);
    EXPECT_EQ(CombatOption::optionWithKeyIfAny(QStringLiteral("other")), nullptr);
    // section() keeps the first three words of the message, so the rest of its wording may change
    // without breaking the test.
    EXPECT_EQ(AssertionText([] { CombatOption::optionWithKey(QStringLiteral("other")); }).section(QLatin1Char(' '), 0, 2),
              QStringLiteral("optionWithKey: other not"));
}

// A text is looked up in four steps: the key with the culture's ending, the key alone, "default"
// with the ending, then "default". For culture 3 and "hold" the first two find nothing and
// "defaultRam" gives "b"; culture 4 goes one step further and gets "c".
TEST_F(CombatDataTest, TheEnemysTextsAreFoundByKeyAndCulture)
{
    ASSERT_TRUE(CombatTables::loadFromFile(fixture("combat_minimal.lua")));
    const CombatOption& hold = CombatOption::optionWithKey(QStringLiteral("hold"));
    const CombatOption& press = CombatOption::optionWithKey(QStringLiteral("press"));
    const struct {
        const CombatOption* option;
        bool win;
        int culture;
        const char* key;
        const char* text;
    } cases[] = {
        {&hold, false, 3, "charge", "a"},   // no "chargeRam": the key itself
        {&hold, false, 3, "hold", "b"},     // "defaultRam"
        {&hold, false, 4, "hold", "c"},     // no "defaultRider": "default"
        {&hold, false, 0, "charge", "a"},
        {&hold, true, 3, "hold", nullptr},  // no texts at all
        {&press, true, 5, "flee", "pressed"},  // a single string answers everything
        {&press, true, 0, "hold", "pressed"},
    };
    for (const auto& c : cases) {
        const QString key = QLatin1String(c.key);
        const QString text = c.win ? c.option->themWinVersus(c.culture, key) : c.option->themLoseVersus(c.culture, key);
        if (c.text) {
            EXPECT_EQ(text, QLatin1String(c.text)) << c.key << c.culture;
        } else {
            // isNull() is asked because a null QString compares equal to an empty one; a
            // comparison could not tell a missing text from an empty one.
            EXPECT_TRUE(text.isNull()) << c.key << c.culture;
        }
    }
}

TEST_F(CombatDataTest, OptionsByStateAndTheWeightedListHelpers)
{
    ASSERT_TRUE(CombatTables::loadFromFile(fixture("combat_minimal.lua")));
    QStringList inContact;
    // The list is compared in order below, so the options must come out in a fixed order as well
    // as with the right masks.
    for (const CombatOption* option : CombatOption::optionsForState(state_InContact)) inContact << option->key();
    // Masks 14, 12 and 6 include 4; masks of 2 alone do not.
    EXPECT_EQ(inContact, (QStringList{"hold", "press", "skirmish", "flee", "withdraw", "commitReserves"}));

    const CombatOption& flee = CombatOption::optionWithKey(QStringLiteral("flee"));
    const CombatOption& hold = CombatOption::optionWithKey(QStringLiteral("hold"));
    const QStringList favoured{QStringLiteral("flee")};
    // Weight is kept as repeated pointers to the same option. One call for the favoured "flee"
    // adds three entries, while the two calls for "hold", one with a list that lacks it and one
    // with no list, add two in all.
    CombatOptionList list;
    addOptionWeightedTowards(list, flee, &favoured);
    addOptionWeightedTowards(list, hold, &favoured);
    addOptionWeightedTowards(list, hold, nullptr);
    EXPECT_EQ(list.count(&flee), 3);
    EXPECT_EQ(list.count(&hold), 2);
    EXPECT_TRUE(includesCombatOptionWithKey(list, QStringLiteral("flee")));
    // All three entries of "flee" must go at once; removing the first match would leave it in the
    // list with a smaller weight.
    excludeCombatOptionWithKey(list, QStringLiteral("flee"));
    EXPECT_FALSE(includesCombatOptionWithKey(list, QStringLiteral("flee")));
    EXPECT_EQ(list, (CombatOptionList{&hold, &hold}));
    EXPECT_TRUE(flee.isRetreat());
    EXPECT_FALSE(hold.isRetreat());
}

TEST_F(CombatDataTest, CasualtyTablesByTypeAndLevel)
{
    // Addresses are compared: reinforcements use the very row of the normal table, not a copy with
    // the same numbers.
    EXPECT_EQ(&CombatTables::casualtyRow(casualty_Normal, 3), &CombatTables::casualtyRow(casualty_Reinforcements, 3));
    EXPECT_EQ(CombatTables::casualtyRow(casualty_Normal, 4).regularWoundedPercent, 10);
    EXPECT_EQ(CombatTables::casualtyRow(casualty_RegularOnly, 5).eliteKilledPercent, 0);
    EXPECT_EQ(CombatTables::casualtyRow(casualty_Light, 2).regularKilledMinimum, 1);
    // Levels count from 1 and each type has its own last level: 2 is accepted for the light table
    // and 3 refused, 5 is accepted for regulars only and 6 refused. Type 13 has no table at all.
    const struct {
        int type, level;
        const char* failure;
    } refused[] = {
        {casualty_Light, 3, "valid casualty class 3"},
        {casualty_Normal, 0, "valid casualty class 0"},
        {casualty_RegularOnly, 6, "valid casualty class 6"},
        {13, 1, "CasualtyType 13 not handled"},
    };
    for (const auto& c : refused)
        EXPECT_TRUE(AssertionText([&] { CombatTables::casualtyRow(c.type, c.level); }).startsWith(QLatin1String(c.failure)))
            << c.failure;
}

TEST_F(CombatDataTest, TheSampleChaptersFileIsCleanAndItsDisengagedTableComplete)
{
    LogCapture log;
    const QString path = QStringLiteral(VARNHOL_CONTENT_DIR "/GD-Combat.lua");
    ASSERT_TRUE(CombatTables::loadFromFile(path));
    // Lines that do not name the chapter's file are let through, so only faults found in that file
    // fail the test.
    for (const QString& line : log.lines()) EXPECT_FALSE(line.contains(path)) << line.toStdString();
    for (const QString& key : CombatOption::mandatoryKeys())
        EXPECT_NE(CombatOption::optionWithKeyIfAny(key), nullptr) << key.toStdString();
    // Each option that can be chosen at a distance must have an entry against each of them, itself
    // included and in both orders, so five options already need 25 entries. A new option therefore
    // needs a full row and a full column.
    QSet<QString> atDistance;
    for (const CombatOption* option : CombatOption::optionsForState(state_Disengaged)) atDistance.insert(option->key());
    EXPECT_GE(atDistance.size(), 5);
    for (const QString& ours : atDistance)
        for (const QString& theirs : atDistance)
            EXPECT_FALSE(CombatTables::disengagedEntry(ours, theirs).isEmpty()) << ours.toStdString() << " vs " << theirs.toStdString();
    // A round's texts are told with no variable of their own set: a name in angle brackets without
    // a slash (a choice of words) would show whatever an earlier text left in it ("Their 0 flew wide.").
    const QRegularExpression variable(QStringLiteral("<[^</>]+>"));
    // The walk calls itself for nested maps, which needs a std::function, as an auto lambda cannot
    // name itself in its own initializer. The second argument grows into a path such as
    // "hold.themWin.default" for the failure message. Values that are neither maps nor strings are
    // passed over.
    const std::function<void(const QVariant&, const QString&)> checkTexts = [&](const QVariant& value, const QString& where) {
        if (value.typeId() == QMetaType::QVariantMap) {
            const QVariantMap map = value.toMap();
            for (auto it = map.begin(); it != map.end(); ++it) checkTexts(it.value(), where + QLatin1Char('.') + it.key());
        } else if (value.typeId() == QMetaType::QString) {
            EXPECT_FALSE(variable.match(value.toString()).hasMatch()) << where.toStdString() << ": " << value.toString().toStdString();
        }
    };
    for (const CombatState state : {state_Disengaged, state_InContact, state_Melee})
        for (const CombatOption* option : CombatOption::optionsForState(state)) {
            checkTexts(option->themWin(), option->key() + QStringLiteral(".themWin"));
            checkTexts(option->themLose(), option->key() + QStringLiteral(".themLose"));
        }
    for (const QString& ours : atDistance)
        for (const QString& theirs : atDistance) checkTexts(CombatTables::disengagedEntry(ours, theirs), ours + QStringLiteral(" vs ") + theirs);
    // Told from the side that called on the gods.
    EXPECT_EQ(CombatTables::disengagedEntry(QStringLiteral("charge"), QStringLiteral("ritual")).value(QStringLiteral("win")).toMap().value(QStringLiteral("text")),
              QStringLiteral("Their gods did not answer them."));
    // The two orders of a pair are separate entries with texts of their own, and "win" is always
    // read from the first side's view, so a change to one entry has to be mirrored in the other.
    EXPECT_EQ(CombatTables::disengagedEntry(QStringLiteral("ritual"), QStringLiteral("charge")).value(QStringLiteral("win")).toMap().value(QStringLiteral("text")),
              QStringLiteral("The gods heard our call."));
    EXPECT_EQ(CombatTables::textForRitualBy(QStringLiteral("Rain"), kUs), QStringLiteral("Rain soaked their bowstrings."));
    EXPECT_EQ(CombatTables::textForRitualBy(QStringLiteral("Rain"), kThem), QStringLiteral("Rain soaked our bowstrings."));
    // The table answers an unknown ritual with a null string; Combat::textForRitualBy turns the
    // same case into a visible "TEXT NOT FOUND" text.
    EXPECT_TRUE(CombatTables::textForRitualBy(QStringLiteral("Hail"), kUs).isNull());
}
