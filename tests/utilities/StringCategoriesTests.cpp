// String tests, trims and reshapings, and the integer views of numbers.
#include "utilities/NumberCategories.h"
#include "utilities/StringCategories.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Exercises the string helpers and the integer views of numbers, mostly through tables of literal
// rows. Each row is turned into Qt values, passed to one helper and compared with a fixed result.
// SCOPED_TRACE names the row in a failure, since EXPECT checks let the loop carry on. The tests
// share no state and can run in any order.
TEST(StringCategories, Comparisons)
{
    EXPECT_TRUE(caseInsensitiveEquals(QStringLiteral("Sacred Time"), QStringLiteral("sACRED tIME")));
    EXPECT_FALSE(caseInsensitiveEquals(QStringLiteral("Sacred"), QStringLiteral("Sacred Time")));

    const QStringList tags = {QStringLiteral("@raid"), QStringLiteral("feud")};
    // The tags are sought as substrings: "feud" lies inside "feuds". equalsAny below needs the
    // whole string to match.
    EXPECT_TRUE(containsAny(QStringLiteral("old feuds"), tags));
    EXPECT_FALSE(containsAny(QStringLiteral("old Feuds"), tags)); // case-sensitive
    // A null tag must match nothing, although QString::contains finds an empty string in every
    // string.
    EXPECT_FALSE(containsAny(QStringLiteral("anything"), {QString()}));
    EXPECT_FALSE(containsAny(QStringLiteral("anything"), {}));

    EXPECT_TRUE(equalsAny(QStringLiteral("feud"), tags));
    EXPECT_FALSE(equalsAny(QStringLiteral("feuds"), tags));
}

TEST(StringCategories, EndsWithTestsOnlyTheFirstOccurrence)
{
    // In "clan by clan" the first "clan" ends at index 4 of 12, so the answer is false. An empty
    // suffix is false as well, unlike with QString::endsWith.
    const struct {
        const char* string;
        const char* suffix;
        bool expected;
    } cases[] = {
        {"the clan", "clan", true},
        {"clan by clan", "clan", false}, // the first "clan" does not end the string
        {"clan", "clan", true},
        {"clan", "clans", false},
        {"clan", "", false},
        {"", "", false},
        {"", "x", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.string << "\" / \"" << c.suffix << '"');
        EXPECT_EQ(endsWith(QString::fromUtf8(c.string), QString::fromUtf8(c.suffix)), c.expected);
    }
}

TEST(StringCategories, Trims)
{
    // The no-break space U+00A0 and the em space U+2003 count as whitespace, and the two leading
    // spaces stay.
    EXPECT_EQ(stringByTrimmingTrailingWhitespaceAndNewlineCharacters(QStringLiteral("  text \t\r\n\u00a0\u2003")),
              QStringLiteral("  text"));
    // QString compares null and empty as equal, so this accepts either as the result.
    EXPECT_EQ(stringByTrimmingTrailingWhitespaceAndNewlineCharacters(QStringLiteral(" \n ")), QString());
    EXPECT_EQ(stringByTrimmingWhitespaceAndNewlineCharacters(QStringLiteral("\n\t a b \u2028")), QStringLiteral("a b"));

    // A character set is a callable that answers for one QChar, so a lambda serves.
    const CharacterSet digitsAndDots = [](QChar c) { return c.isDigit() || c == u'.'; };
    // Trimming works back from the end over "3", "..", and "12", then stops at the space, which is
    // not in the set.
    EXPECT_EQ(stringByTrimmingTrailingCharactersInSet(QStringLiteral("year 12..3"), digitsAndDots), QStringLiteral("year "));
    EXPECT_EQ(stringByTrimmingTrailingCharactersInSet(QStringLiteral("123"), digitsAndDots), QString());
    EXPECT_EQ(stringByTrimmingTrailingCharactersInSet(QString(), digitsAndDots), QString());
}

TEST(StringCategories, TruncationCountsUtf16Units)
{
    const QString ellipsis(QChar(0x2026));
    // The limit counts the units kept and the ellipsis comes on top, so a limit of 3 gives four
    // units here.
    EXPECT_EQ(stringByTruncatingAfter(QStringLiteral("herder"), 3), QStringLiteral("her") + ellipsis);
    // A string exactly as long as the limit is not cut and gets no ellipsis.
    EXPECT_EQ(stringByTruncatingAfter(QStringLiteral("her"), 3), QStringLiteral("her"));
    EXPECT_EQ(stringByTruncatingAfter(QStringLiteral("her"), 0), ellipsis);
    EXPECT_EQ(stringByTruncatingAfter(QString(), 0), QString());
    // A character outside the basic plane is two units.
    const QString horse = QString::fromUtf8("\xF0\x9F\x90\x8E"); // U+1F40E
    EXPECT_EQ(stringByTruncatingAfter(horse, 2), horse);
    EXPECT_EQ(stringByTruncatingAfter(horse + horse, 2), horse + ellipsis);
}

TEST(StringCategories, SentenceCapitalizationTouchesOnlyTheFirstCharacter)
{
    EXPECT_EQ(stringWithSentenceCapitalization(QStringLiteral("the Black Oak speaks")),
              QStringLiteral("The Black Oak speaks"));
    // The rest of the string keeps its case: "RIK" is not lowered.
    EXPECT_EQ(stringWithSentenceCapitalization(QStringLiteral("éRIK")), QStringLiteral("ÉRIK"));
    EXPECT_EQ(stringWithSentenceCapitalization(QStringLiteral("1 cow")), QStringLiteral("1 cow"));
    EXPECT_EQ(stringWithSentenceCapitalization(QString()), QString());
    // Title case, not upper case, for a digraph; a surrogate pair is one character.
    EXPECT_EQ(stringWithSentenceCapitalization(QString(QChar(0x01C6)) + u'x'), QString(QChar(0x01C5)) + u'x');
    const QString deseret = QString::fromUtf8("\xF0\x90\x90\xA8"); // U+10428, lower case of U+10400
    EXPECT_EQ(stringWithSentenceCapitalization(deseret + u'a'), QString::fromUtf8("\xF0\x90\x90\x80") + u'a');
}

TEST(StringCategories, FormatsTakeTheirObjectsInOrder)
{
    // "%@" takes the next object, or nothing once they run out, and "%%" gives one "%". Surplus
    // objects are dropped, and "%d" or a lone "%" stays as it is.
    const struct {
        const char* format;
        QStringList objects;
        const char* text;
    } cases[] = {
        {"The %@ Saga", {"Galdring"}, "The Galdring Saga"},
        {"%@ and %@", {"Varn", "Esla"}, "Varn and Esla"},
        {"%@ and %@", {"Varn"}, "Varn and "},
        {"100%% of %@", {"herds"}, "100% of herds"},
        {"no objects", {"unused"}, "no objects"},
        {"a lone %", {}, "a lone %"},
        {"%d stays", {"x"}, "%d stays"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(stringWithFormat(QString::fromUtf8(c.format), c.objects), QString::fromUtf8(c.text));
    }
}

TEST(NumberCategories, IntegerViews)
{
    // Fractions are cut towards zero, and the 32-bit views equal the low half of the 64-bit one:
    // 0x100000005 gives 5. Doubles out of range stop at the 64-bit limits, so 1e300 ends in
    // 0xFFFFFFFF, or -1 when signed, while -1e300 ends in 32 zero bits. NaN gives 0.
    const struct {
        QVariant number;
        qint64 integer;
        qint32 int32;
        quint32 uint32;
    } cases[] = {
        {2.9, 2, 2, 2},
        {-2.9, -2, -2, 0xFFFFFFFEu},
        {QVariant(float(7.99f)), 7, 7, 7},
        {-1, -1, -1, 0xFFFFFFFFu},
        {qint64(0x100000005), 0x100000005, 5, 5},
        {4294967295.0, 4294967295, -1, 0xFFFFFFFFu},
        {2147483648.0, 2147483648, std::numeric_limits<qint32>::min(), 0x80000000u},
        {QVariant(quint64(0xFFFFFFFFFFFFFFFF)), -1, -1, 0xFFFFFFFFu},
        {QVariant(quint32(0x80000000u)), 0x80000000, std::numeric_limits<qint32>::min(), 0x80000000u},
        {true, 1, 1, 1},
        {1e300, std::numeric_limits<qint64>::max(), -1, 0xFFFFFFFFu},
        {-1e300, std::numeric_limits<qint64>::min(), 0, 0},
        {std::numeric_limits<double>::quiet_NaN(), 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number.toString().toStdString());
        EXPECT_TRUE(isNumber(c.number));
        EXPECT_EQ(integerValue(c.number), c.integer);
        EXPECT_EQ(int32Value(c.number), c.int32);
        EXPECT_EQ(uint32Value(c.number), c.uint32);
    }
    // Text made of digits is still text, even though QVariant could convert it.
    EXPECT_FALSE(isNumber(QStringLiteral("12")));
    EXPECT_FALSE(isNumber(QVariant()));
}

} // namespace
