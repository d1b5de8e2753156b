// Typed readers of data records along their "_proto" chains, blessing records and the styled
// text they build.
#include "utilities/BlessingRecord.h"
#include "utilities/CVLua.h"
#include "utilities/DataRecord.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Checks how typed values are read out of QVariantMap records: a reader looks in the record, then
// in the map under "_proto" and so on, converts the nearest value it finds and otherwise returns a
// fallback. The blessing functions take the same kind of record and turn it into hints and styled
// text. They also need a text source for deity names and placeholders, which is global, so the
// fixture installs it before a test and clears it afterwards. The record helper builds the maps;
// when a key is repeated, the later entry stays.
QVariantMap record(std::initializer_list<std::pair<QString, QVariant>> entries)
{
    QVariantMap m;
    for (const auto& [k, v] : entries) m.insert(k, v);
    return m;
}

}  // namespace

TEST(DataRecord, ReadersFollowTheProtoChainLoadedFromLua)
{
    CVLua::resetForTesting();
    const QVariantMap all = CVLua::loadFromURL(FixturePath(QStringLiteral("lua/proto.lua"))).toMap();
    // The records are used after this second reset, so they have to be plain Qt values that need
    // nothing more from Lua.
    CVLua::resetForTesting();
    const QVariantMap horse = all.value("horse").toMap();
    const QVariantMap stone = all.value("stone").toMap();

    EXPECT_EQ(stringFromProto(horse, "name"), QStringLiteral("horse")) << "the record's own value first";
    EXPECT_EQ(int32FromProto(horse, "legs"), 4) << "from its proto";
    EXPECT_EQ(int32FromProto(horse, "size"), 4) << "from its proto's proto";
    EXPECT_FALSE(boolFromProto(horse, "wild")) << "the nearest record wins";
    EXPECT_FLOAT_EQ(floatFromProto(horse, "weight"), 2.5f);
    EXPECT_EQ(int32FromProto(horse, "speed"), 12) << "a string reads by its leading number";

    // No record in this chain has a size, so the reader gives 0 here and the caller's fallback in
    // the three calls that follow.
    EXPECT_EQ(int32FromProto(stone, "size"), 0);
    EXPECT_EQ(int32FromProto(stone, "size", 7), 7);
    EXPECT_EQ(integerFromProto(stone, "size", -3), -3);
    EXPECT_FLOAT_EQ(floatFromProto(stone, "size", 1.5f), 1.5f);
    EXPECT_FALSE(boolFromProto(stone, "wild"));
    EXPECT_TRUE(stringFromProto(stone, "missing").isNull());
    EXPECT_TRUE(arrayFromProto(stone, "missing").isEmpty());
}

TEST(DataRecord, ValuesConvertAsNumbersDo)
{
    struct Case {
        QVariant value;
        qint32 int32;
        qint64 integer;
        float real;
        // Not derived from the integer result: 0.25 is cut to 0 and "YES" reads as 0, yet both are
        // true.
        bool flag;
    };
    // Fractions are cut toward zero, and 1e12 stops at the int32 limit while the 64-bit reader
    // keeps it whole. Text is read up to the first character that does not fit: for "-3.9e1x" the
    // integer readers stop at the point and give -3, while the float reader takes -3.9 times 10,
    // or -39.
    const Case cases[] = {
        {3.7f, 3, 3, 3.7f, true},
        {-3.7, -3, -3, -3.7f, true},
        {0.25, 0, 0, 0.25f, true},
        {true, 1, 1, 1.0f, true},
        {false, 0, 0, 0.0f, false},
        {1e12, 2147483647, 1000000000000LL, 1e12f, true},
        {-1e12, -2147483647 - 1, -1000000000000LL, -1e12f, true},
        {QStringLiteral("  42 goats"), 42, 42, 42.0f, true},
        {QStringLiteral("-3.9e1x"), -3, -3, -39.0f, true},
        {QStringLiteral("YES"), 0, 0, 0.0f, true},
        {QStringLiteral("true"), 0, 0, 0.0f, true},
        {QStringLiteral("007"), 7, 7, 7.0f, true},
        {QStringLiteral("no"), 0, 0, 0.0f, false},
        {QStringLiteral(""), 0, 0, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        const QVariantMap r = record({{"k", c.value}});
        // The fallback 99 must not show up for these values, since the key is present: "no" reads
        // as 0, not 99.
        EXPECT_EQ(int32FromProto(r, "k", 99), c.int32);
        EXPECT_EQ(integerFromProto(r, "k", 99), c.integer);
        EXPECT_FLOAT_EQ(floatFromProto(r, "k", 99), c.real);
        EXPECT_EQ(boolFromProto(r, "k"), c.flag);
    }
    // Text without digits reads as 0, but a nested map is not converted at all, so the fallback 5
    // comes back.
    const QVariantMap table = record({{"k", QVariantMap{{"a", 1}}}});
    EXPECT_EQ(int32FromProto(table, "k", 5), 5) << "a table is no number";
}

TEST(DataRecord, AProtoThatIsNotARecordEndsTheChain)
{
    // The proto is a string, so there is no map to go on to, and the search ends with an invalid
    // QVariant.
    const QVariantMap r = record({{"_proto", QStringLiteral("base")}});
    EXPECT_FALSE(valueFromProto(r, "size").isValid());
    // This record has an empty map as its own proto, but items is found in the record itself, one
    // step up from the outer one.
    const QVariantMap list = record({{"_proto", QVariantMap()}, {"items", QVariantList{1, 2}}});
    EXPECT_EQ(arrayFromProto(record({{"_proto", list}}), "items").size(), 2);
}

// --- Blessings ---------------------------------------------------------------------------------

class BlessingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The first function names a deity by its number, the second fills in placeholders. Their
        // replies are fixed, so the expected texts do not depend on game data.
        SetBlessingTextSource({[](qint32 deity) { return deity == 1 ? QStringLiteral("Orlanth") : QStringLiteral("Ernalda"); },
                               [](const QString& text) { return QString(text).replace("<clan>", "Varnings"); }});
    }
    void TearDown() override { SetBlessingTextSource({}); }

    // Deity and screen are floats here and must still read as the integers 1 and 3.
    const QVariantMap deityBlessing = record({{"key", "Thunder"},
                                              {"name", "Call Thunder"},
                                              {"explanation", "Frightens the <clan>'s foes"},
                                              {"deity", 1.0f},
                                              {"screen", 3.0f}});
    // Has no key, deity or screen, so the defaults come into play.
    const QVariantMap spiritBlessing = record({{"name", "Swift Hooves"}, {"explanation", "Horses run"}, {"spirit", "Wind"}});
};

TEST_F(BlessingTest, KeysAndTheirDefaults)
{
    EXPECT_EQ(blessingID(deityBlessing), QStringLiteral("Thunder"));
    EXPECT_EQ(blessingID(spiritBlessing), QStringLiteral("Swift Hooves")) << "the name when there is no key";
    EXPECT_EQ(blessingDeity(deityBlessing), 1);
    EXPECT_EQ(blessingDeity(spiritBlessing), kSpiritBlessingDeity);
    EXPECT_EQ(blessingScreen(deityBlessing), 3);
    EXPECT_EQ(blessingScreen(spiritBlessing), 25);
    EXPECT_EQ(blessingSpirit(spiritBlessing), QStringLiteral("Wind"));
}

TEST_F(BlessingTest, Hints)
{
    // A hint keeps "<clan>" as it stands even for deity 1, unlike the explanation built from the
    // same record.
    EXPECT_EQ(blessingHint(deityBlessing), QStringLiteral("Frightens the <clan>'s foes. (Orlanth)"));
    // The spirit hint is formed from the blessing's name, not from its explanation.
    EXPECT_EQ(spiritHint(spiritBlessing), QStringLiteral("Swift Hooves. (Wind Spirit)"));
    try {
        spiritHint(deityBlessing);
        FAIL() << "no assertion";
    } catch (const NSInternalInconsistencyException& e) {
        EXPECT_TRUE(e.reason().startsWith(QStringLiteral("is spirit")));
    }
}

TEST_F(BlessingTest, ExplanationsAreStyledText)
{
    StyledText deity = blessingExplanation(deityBlessing);
    // The line breaks belong to the plain run in the middle, so the bold runs hold nothing but
    // their words.
    const QList<StyledRun> expectedDeity{
        {QStringLiteral("Call Thunder"), TextStyle::BoldName},
        {QStringLiteral("\nFrightens the Varnings's foes\n"), TextStyle::PlainDescription},
        {QStringLiteral("(Orlanth)"), TextStyle::BoldDescription},
    };
    EXPECT_EQ(deity.runs(), expectedDeity) << "placeholders expanded for deity 1";

    const StyledText spirit = blessingExplanation(spiritBlessing);
    EXPECT_EQ(spirit.plainText(), QStringLiteral("Swift Hooves\nHorses run\n(Wind Spirit)"));
    EXPECT_EQ(spirit.runs().last().style, TextStyle::BoldDescription);

    // The copy differs in its deity alone, so that must be what leaves the placeholder in the
    // text.
    QVariantMap other = deityBlessing;
    other.insert("deity", 2);
    EXPECT_EQ(blessingExplanation(other).plainText(), QStringLiteral("Call Thunder\nFrightens the <clan>'s foes\n(Ernalda)"))
        << "only deity 1 expands placeholders";
}

TEST(StyledText, RunsOfOneStyleJoinAndEmptyTextAddsNothing)
{
    StyledText t;
    EXPECT_TRUE(t.isEmpty());
    t.appendPlainDescription("a");
    t.appendPlainDescription("");
    t.appendPlainDescription("b");
    t.appendBoldName("C");
    t.appendBoldDescription("d");
    // Five appends give three runs: "a" and "b" join across the empty text, and the two bold
    // styles stay apart. An ASSERT, because runs()[0] below needs an element.
    ASSERT_EQ(t.runs().size(), 3);
    EXPECT_EQ(t.runs()[0], (StyledRun{"ab", TextStyle::PlainDescription}));
    EXPECT_EQ(t.plainText(), QStringLiteral("abCd"));
}
