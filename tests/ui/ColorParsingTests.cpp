// Colour values of the theme file: strings of 6 or 8 hexadecimal digits and the three table
// forms, with 0-255 components told from fractions, the alpha through the "_proto" chain, and
// the faults (a wrong length, unreadable digits, a table of no form, a value of another type).
#include "ui/toolkit/UIColor+Corvel.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {
using namespace UIColorCorvel;

// Checks the theme's colour readers by feeding them literal inputs and comparing the QColor that
// comes back. The helper builds a QVariantMap standing for a Lua table, which the value and fault
// tests hand to colorFromLua. Accepted values run through one table of cases, while colorWithHex
// is called directly. Faults are told apart by how they show: some fail an assertion, whose text
// is captured, others return an invalid colour and leave a line in the log.
QVariantMap table(std::initializer_list<std::pair<QString, QVariant>> entries)
{
    QVariantMap map;
    // The map is ordered by key and a repeated key keeps its last value, so the order of entries
    // in a case cannot decide which form wins.
    for (const auto& [key, value] : entries) map.insert(key, value);
    return map;
}

TEST(ColorParsing, ValuesOfEveryForm)
{
    struct Case {
        const char* what;
        QVariant value;
        QColor expected;
    };
    const QVariantMap proto = table({{"alpha", 0.5}});
    // The largest component picks the scale: red 255 or 51 is read out of 255, while red 1 counts
    // as a fraction and so gives full red.
    const Case cases[] = {
        {"6 digits", QStringLiteral("FF0000"), QColor(255, 0, 0)},
        {"lower-case digits", QStringLiteral("00ff80"), QColor(0, 255, 128)},
        {"8 digits", QStringLiteral("FF000080"), QColor(255, 0, 0, 128)},
        {"hex table", table({{"hex", QStringLiteral("102030")}}), QColor(0x10, 0x20, 0x30)},
        {"0-255", table({{"red", 255}, {"green", 0}, {"blue", 0}}), QColor(255, 0, 0)},
        {"fractions", table({{"red", 1}, {"green", 0}, {"blue", 0}}), QColor(255, 0, 0)},
        {"0-255 with alpha", table({{"red", 255}, {"green", 0}, {"blue", 0}, {"alpha", 128}}), QColor(255, 0, 0, 128)},
        // No component above 1: the alpha 128 stays undivided and acts as opaque.
        {"fractions, alpha above 1", table({{"red", 0.5}, {"green", 0.5}, {"blue", 0.5}, {"alpha", 128}}),
         QColor::fromRgbF(0.5f, 0.5f, 0.5f, 1.0f)},
        {"missing green and blue", table({{"red", 51}}), QColor(51, 0, 0)},
        {"alpha from the prototype", table({{"red", 1}, {"green", 1}, {"blue", 1}, {"_proto", proto}}),
         QColor::fromRgbF(1, 1, 1, 0.5f)},
        {"white", table({{"white", 0.25}}), QColor::fromRgbF(0.25f, 0.25f, 0.25f)},
        {"white with alpha", table({{"white", 1}, {"alpha", 0.5}}), QColor::fromRgbF(1, 1, 1, 0.5f)},
        {"hex wins over red", table({{"hex", QStringLiteral("0000FF")}, {"red", 1}}), QColor(0, 0, 255)},
        {"red wins over white", table({{"white", 1}, {"red", 0}}), QColor(0, 0, 0)},
    };
    for (const Case& c : cases) {
        const QColor colour = colorFromLua(c.value);
        // Validity needs its own check: an invalid QColor also reports opaque black from rgba(),
        // so the black case below would pass without it.
        EXPECT_TRUE(colour.isValid()) << c.what;
        // Compared as 8-bit channels, since colours built from fractions are stored more finely
        // than those built from 0-255 integers.
        EXPECT_EQ(colour.rgba(), c.expected.rgba()) << c.what << ": " << colour.name(QColor::HexArgb).toStdString();
    }
}

TEST(ColorParsing, HexNumbers)
{
    EXPECT_EQ(colorWithHex(0x336699), QColor(0x33, 0x66, 0x99));
    EXPECT_EQ(colorWithHex(0xFFFFFF, 0.5).rgba(), QColor::fromRgbF(1, 1, 1, 0.5f).rgba());
    // One above the largest accepted value; only the text before the first " (" is compared.
    EXPECT_EQ(AssertionText([] { colorWithHex(0x1000000); }).section(QLatin1String(" ("), 0, 0),
              QStringLiteral("Invalid parameter not satisfying: aValue <= 0xFFFFFF"));
}

TEST(ColorParsing, FaultsGiveNoColourOrFailTheAssertion)
{
    // Seven digits, between the two accepted lengths.
    EXPECT_EQ(AssertionText([] { colorWithHexString(QStringLiteral("FF0000F")); }).section(QLatin1String(" ("), 0, 0),
              QStringLiteral("Invalid parameter not satisfying: aString.length == 6 || aString.length == 8"));
    EXPECT_FALSE(AssertionText([] { colorFromLua(table({{"blue", 1}})); }).isEmpty());
    EXPECT_TRUE(AssertionText([] { colorFromLua(table({{"blue", 1}})); }).contains(QLatin1String("must have red or white")));

    // One capture serves the three faults below; each looks for a different text, so an earlier
    // message cannot satisfy a later check.
    LogCapture log;
    // Six characters pass the length check, so it is the digits that fail, with a log line and no
    // assertion.
    EXPECT_FALSE(colorFromLua(QStringLiteral("ZZ0000")).isValid());
    EXPECT_TRUE(log.contains(QStringLiteral("No hex value in string")));
    EXPECT_FALSE(colorFromLua(QVariant(12)).isValid());
    EXPECT_TRUE(log.contains(QStringLiteral("unable to handle Lua color 12")));
    EXPECT_FALSE(colorFromLua(QVariant()).isValid());
    EXPECT_TRUE(log.contains(QStringLiteral("unable to handle Lua color (null)")));
}

}  // namespace
