// The theme: constants falling through the height tables, the layout predicates of the four
// device profiles, fonts with their large-font increments, description widths, durations, the
// colours read from the sample theme (and what a second load keeps), the dashboard selection,
// the balloon broadcast and the attributed-text helpers over the engine's styled text.
#include "UiHarness.h"

#include "platform/Bundle.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "ui/toolkit/FontBook.h"
#include "ui/toolkit/GameUI.h"
#include "utilities/CVLua.h"
#include "utilities/StyledText.h"
#include "TestSupport.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QTemporaryDir>
#include <cmath>

namespace {

// The fixture checks GameUI's static accessors against the sample theme. What they return depends
// on shared state: the loaded constant, colour and font tables, the current DeviceProfile and the
// user's settings. A test therefore sets the layout or font setting first and reads the accessor
// afterwards. Tests that call setConstants or loadColors overwrite tables the next test would see,
// so the theme is read again after each test.
class GameUITest : public UiTest {
protected:
    // GoogleTest runs this after a failed test too, so a failed assertion doesn't leave replaced
    // tables behind for the next test.
    void TearDown() override
    {
        // Tests that replace the theme's tables read the sample's back.
        GameUI::loadFromLua();
        UiTest::TearDown();
    }
};

// --- Constants ----------------------------------------------------------------------------------

TEST_F(GameUITest, ConstantsFallThroughTheHeightTables)
{
    // The sample theme: advisorsHeight base 110, 1024: 140, 414: 84, 375: 76 (768 has none);
    // leftMargin base 24, 1024: 40, 768: 32, 375: 14; textHolderMax base 640, 1024: 820,
    // 414: 420, 375: 380.
    struct Case {
        const char* key;
        double height;
        double expected;
    };
    // A height starts at the largest table not above it and moves down until one names the key,
    // with the base value last. advisorsHeight at 1023 misses the 1024 table, finds nothing under
    // 768 and takes 84 from 414; at 374 no table applies, so the base 110 is used. The pairs
    // 1024/1023, 414/413 and 375/374 pin both sides of each limit. adviceGap gives its base 8 even
    // at 1024.
    const Case cases[] = {
        {"advisorsHeight", 1366, 140}, {"advisorsHeight", 1024, 140}, {"advisorsHeight", 1023, 84},
        {"advisorsHeight", 768, 84},   {"advisorsHeight", 414, 84},   {"advisorsHeight", 413, 76},
        {"advisorsHeight", 375, 76},   {"advisorsHeight", 374, 110},  {"advisorsHeight", 320, 110},
        {"leftMargin", 1024, 40},      {"leftMargin", 834, 32},       {"leftMargin", 414, 14},
        {"leftMargin", 390, 14},       {"leftMargin", 320, 24},       {"textHolderMax", 414, 420},
        {"textHolderMax", 768, 420},   {"textHolderMax", 390, 380},   {"adviceGap", 1024, 8},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(GameUI::constantForHeight(QString::fromLatin1(c.key), c.height), c.expected)
            << c.key << " at " << c.height;
}

TEST_F(GameUITest, ConstantOfTheCurrentScreenCountsAPadBelow768As768)
{
    struct Case {
        DeviceLayout layout;
        double leftMargin;
        double advisorsHeight;
    };
    // The Wide profile is 834 points high, so it gets the 768 leftMargin of 32. advisorsHeight has
    // no 768 entry and falls on to 84 from the 414 table.
    for (const Case& c : {Case{DeviceLayout::Phone, 14, 76}, Case{DeviceLayout::Tablet, 32, 84},
                          Case{DeviceLayout::LargeTablet, 40, 140}, Case{DeviceLayout::Wide, 32, 84}}) {
        useLayout(c.layout);
        EXPECT_DOUBLE_EQ(GameUI::constant(QStringLiteral("leftMargin")), c.leftMargin)
            << DeviceProfile::current().name.toStdString();
        EXPECT_DOUBLE_EQ(GameUI::constant(QStringLiteral("advisorsHeight")), c.advisorsHeight)
            << DeviceProfile::current().name.toStdString();
    }
    // A pad of 1133 x 744 looks up as a 768-point pad; a phone of that height would not.
    DeviceProfile pad = DeviceProfile::profile(DeviceLayout::Tablet);
    // The profile is a copy, so changing its size affects nothing until it is made current. The
    // height of 744 lies below 768 on purpose: without the pad rule the lookup would pass the 768
    // table and return 14 instead of 32.
    pad.screenSize = QSizeF(1133, 744);
    DeviceProfile::setCurrentProfile(pad);
    EXPECT_DOUBLE_EQ(GameUI::constant(QStringLiteral("leftMargin")), 32);
    DeviceProfile phone = DeviceProfile::profile(DeviceLayout::Phone);
    phone.screenSize = QSizeF(1133, 744);
    DeviceProfile::setCurrentProfile(phone);
    // The same 744 points on a phone are taken as they are: the 768 table is out of reach, the 414
    // table has no leftMargin, and the 375 table gives 14.
    EXPECT_DOUBLE_EQ(GameUI::constant(QStringLiteral("leftMargin")), 14);

    // The phone of 744 points is still current here, which is why leftMargin is 14 in the map. The
    // values are compared as doubles, under the same keys that were asked for.
    const QVariantMap metrics = GameUI::dictionaryOfConstants({QStringLiteral("adviceGap"), QStringLiteral("leftMargin")});
    EXPECT_EQ(metrics, (QVariantMap{{QStringLiteral("adviceGap"), 8.0}, {QStringLiteral("leftMargin"), 14.0}}));
}

TEST_F(GameUITest, TheSampleThemeHoldsEveryConstantTheScreensAskFor)
{
    const char* keys[] = {
        "adviceGap", "advisorsHeight", "battleFlashHang", "battleFlashIn", "battleFlashOut", "battleHolderWidth",
        "bottomAdviceOverlap", "bottomIllustration", "bottomMargin", "caravanColumnWidth", "chapterHeaderLeft",
        "chapterHeaderTop", "checkboxTopGap", "choiceGap", "chooseGameMargin", "chooseGameSectionHeight",
        "chooseGameThumbnail", "chooseLeaderCellWidth", "chooseLeaderLeftInset", "deltaFontSize", "effectsAdjustment",
        "emissaryBottomAdjust", "emissaryColumnWidth", "emissaryTopAdjust", "finalButtonGap", "finalGap",
        "firstResponseGap", "guidanceHeight", "helpBottomExtra", "helpBottomRight", "helpTop", "helpTopLow",
        "layoutMargin", "leftGap", "leftHelpCover", "leftMargin", "leftOutset", "listSpace", "magicFilterWidthDelta",
        "magicOtherDelta", "magicSacredTimeDelta", "moreInfoMargin", "prologFadeIn", "prologFadeOut", "prologHang",
        "raidMapWidth", "ritualColumnWidth", "safeAreaBottom", "sagaGap", "sagaSeasonAndYearWidth",
        "sagaSectionHeight", "sliderMargin", "smallButtonSize", "statisticsLeadingAdjustment", "textBottomGap",
        "textHolderMax", "textHolderWidth", "timePassFadeIn", "timePassFadeOut", "timePassHang", "tutorialBorderWidth",
        "tutorialCardWidth", "tutorialDuration", "tutorialGap", "tutorialMargin", "tutorialRadius",
        "vellumCenterOffset", "verticalEstateGap", "victoryFadeDuration", "warriorColumnWidth",
    };
    // Every layout is tried because a key may resolve at one height and not at another. One named
    // only in the 768 table would pass on the pads and fail on the phone, whose height is 375. An
    // empty AssertionText means the lookup raised nothing.
    for (DeviceLayout layout : DeviceProfile::allLayouts()) {
        useLayout(layout);
        for (const char* key : keys)
            EXPECT_TRUE(AssertionText([&] { GameUI::constant(QString::fromLatin1(key)); }).isEmpty()) << key;
    }
    // And every colour: none of the named slots is left without one.
#define VH_EXPECT_THEME_COLOR(accessor, key, kind) EXPECT_TRUE(GameUI::accessor().isValid()) << key;
    // The list macro applies the macro above to each colour entry, giving one check per slot. A
    // colour added to that list is therefore covered without touching this test, unlike a
    // constant, which must be added to the keys by hand.
    VH_THEME_COLORS(VH_EXPECT_THEME_COLOR)
#undef VH_EXPECT_THEME_COLOR
    for (int attitude = 0; attitude <= 6; ++attitude) EXPECT_TRUE(GameUI::colorForAttitude(attitude).isValid());
}

TEST_F(GameUITest, AMissingConstantIsAContentError)
{
    // Only the part before the first " (" is compared, so whatever the assertion text adds after
    // it doesn't matter to the test.
    EXPECT_EQ(AssertionText([] { GameUI::constant(QStringLiteral("noSuchGap")); }).section(QLatin1String(" ("), 0, 0),
              QStringLiteral("constant: noSuchGap must exist"));
    // A key only in an override table fails as well, whatever the height.
    GameUI::setConstants({{QStringLiteral("height1024"), QVariantMap{{QStringLiteral("onlyBig"), 5}}}});
    // At 1024 points the override table holding onlyBig does apply, so this is the height most
    // likely to find it. The lookup must still fail, which makes a base value compulsory for every
    // key.
    useLayout(DeviceLayout::LargeTablet);
    EXPECT_TRUE(AssertionText([] { GameUI::constant(QStringLiteral("onlyBig")); }).contains(QLatin1String("must exist")));
}

TEST_F(GameUITest, ConstantsAreReadInSinglePrecision)
{
    GameUI::setConstants({{QStringLiteral("gap"), 0.1}});
    // The comparison is exact on purpose. 0.1 has no exact binary form, and 0.1f widened to double
    // is about 0.1000000015, so a value kept in double precision throughout would fail here.
    EXPECT_EQ(GameUI::constantForHeight(QStringLiteral("gap"), 768), double(0.1f));
}

// --- Layout predicates ------------------------------------------------------------------------------

TEST_F(GameUITest, EachDeviceProfileAnswersThePredicates)
{
    struct Case {
        DeviceLayout layout;
        bool big, small, largeTablet, wideTablet;
        double height, width, safeWidth, safeBottom;
    };
    // Wide counts as a large tablet as well as a wide one, although its height of 834 stays below
    // the 1024 constants table. Code that branches on largeTabletLayout can't assume it also gets
    // the 1024 constants. The phone is the one profile here whose safe width, 724, is less than
    // its screen width, 812.
    const Case cases[] = {
        {DeviceLayout::Phone, false, true, false, false, 375, 812, 724, 12},
        {DeviceLayout::Tablet, true, false, false, false, 768, 1024, 1024, 0},
        {DeviceLayout::LargeTablet, true, false, true, false, 1024, 1366, 1366, 0},
        {DeviceLayout::Wide, true, false, true, true, 834, 1194, 1194, 12},
    };
    for (const Case& c : cases) {
        useLayout(c.layout);
        const std::string name = DeviceProfile::current().name.toStdString();
        EXPECT_EQ(GameUI::bigLayout(), c.big) << name;
        EXPECT_EQ(GameUI::smallLayout(), c.small) << name;
        EXPECT_FALSE(GameUI::computerLayout()) << name;
        EXPECT_EQ(GameUI::largeTabletLayout(), c.largeTablet) << name;
        EXPECT_EQ(GameUI::wideTabletLayout(), c.wideTablet) << name;
        EXPECT_EQ(GameUI::screenHeight(), c.height) << name;
        EXPECT_EQ(GameUI::screenWidth(), c.width) << name;
        EXPECT_EQ(GameUI::safeScreenWidth(), c.safeWidth) << name;
        EXPECT_EQ(GameUI::safeAreaBottom(), c.safeBottom) << name;
    }
}

TEST_F(GameUITest, TheLayoutComesFromTheOptionThenTheSetting)
{
    QString error;
    // With neither option nor setting the result is Tablet. The cases below rely on this default,
    // so no layout setting may be stored when the test starts.
    EXPECT_EQ(DeviceProfile::chooseLayout({QStringLiteral("varnhol")}), DeviceLayout::Tablet);
    EXPECT_EQ(DeviceProfile::chooseLayout({QStringLiteral("varnhol"), QStringLiteral("--layout"), QStringLiteral("phone")}),
              DeviceLayout::Phone);
    // The option is accepted with an equals sign as well as in two arguments, and its value is
    // matched without regard to case.
    EXPECT_EQ(DeviceProfile::chooseLayout({QStringLiteral("--layout=Wide")}), DeviceLayout::Wide);
    UserDefaults::standardUserDefaults().setObject(QStringLiteral("large"), QStringLiteral("layout"));
    EXPECT_EQ(DeviceProfile::chooseLayout({}), DeviceLayout::LargeTablet);
    // The setting still says large, so getting Phone shows that the option wins over it.
    EXPECT_EQ(DeviceProfile::chooseLayout({QStringLiteral("--layout=phone")}), DeviceLayout::Phone);
    // The setting is removed so that the next result can only be the default. With it still
    // stored, Tablet would not tell whether an unknown name falls back to the default or to the
    // setting.
    UserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("layout"));
    EXPECT_EQ(DeviceProfile::chooseLayout({QStringLiteral("--layout=watch")}, &error), DeviceLayout::Tablet);
    EXPECT_TRUE(error.contains(QLatin1String("watch"))) << error.toStdString();
}

// --- Fonts ------------------------------------------------------------------------------------------

TEST_F(GameUITest, FontSizesFollowTheLayoutAndTheLargeFontSetting)
{
    struct Case {
        const char* name;
        // The accessor is kept as a pointer, not as a finished font, because its size depends on
        // the layout and font setting at the moment of the call.
        QFont (*font)();
        double big, other;
        double increment;  // with "largeFont" on
    };
    // The increment is the same on both layouts and is added to the layout's own size: adviceName
    // goes from 24 to 25.5 on the tablet and from 18 to 19.5 on the phone. A zero marks a font
    // that ignores the large-font setting, such as button, which stays at 20.
    const Case cases[] = {
        {"adviceName", &GameUI::adviceNameFont, 24, 18, 1.5},
        {"boldDescription", &GameUI::boldDescriptionFont, 17, 13.5, 2},
        {"boldName", &GameUI::boldNameFont, 18, 14.5, 2},
        {"boldText", &GameUI::boldTextFont, 21, 17, 2},
        {"button", &GameUI::buttonFont, 20, 20, 0},
        {"delta", &GameUI::deltaFont, 18, 15, 2},  // the constant "deltaFontSize" (height768: 18, height375: 15)
        {"description", &GameUI::descriptionFont, 18, 14.5, 2},
        {"filter", &GameUI::filterFont, 15, 15, 0},
        {"filterCurrent", &GameUI::filterCurrentFont, 15, 15, 0},
        {"italicText", &GameUI::italicTextFont, 21, 17, 2},
        {"list", &GameUI::listFont, 21, 17, 2},
        {"listName", &GameUI::listNameFont, 18, 14.5, 2},
        {"map", &GameUI::mapFont, 14, 14, 0},
        {"nameEntry", &GameUI::nameEntryFont, 21, 17, 2},
        {"proceed", &GameUI::proceedFont, 22, 17, 2},
        {"response", &GameUI::responseFont, 20, 16, 2},
        {"smallButton", &GameUI::smallButtonFont, 16, 14, 0},
        {"text", &GameUI::textFont, 21, 17, 2},
    };
    for (bool large : {false, true}) {
        setLargeFont(large);
        for (const Case& c : cases) {
            // The layout is set again before each reading, since the phone half of the previous
            // case leaves the phone current.
            useLayout(DeviceLayout::Tablet);
            EXPECT_NEAR(FontBook::pointsOf(c.font()), c.big + (large ? c.increment : 0), 1e-6) << c.name << " big";
            useLayout(DeviceLayout::Phone);
            EXPECT_NEAR(FontBook::pointsOf(c.font()), c.other + (large ? c.increment : 0), 1e-6) << c.name << " phone";
        }
    }
}

TEST_F(GameUITest, ThemeFontNamesResolveToInstalledFaces)
{
    EXPECT_EQ(GameUI::bodyFontName(), QStringLiteral("DutchMediaeval"));
    EXPECT_EQ(GameUI::boldFontName(), QStringLiteral("DutchMediaevalBook-Bold"));
    EXPECT_EQ(GameUI::statisticFontName(), QStringLiteral("DutchMediaevalBook-Bold"));
    EXPECT_EQ(GameUI::titleFontName(), QStringLiteral("DutchMediaevalSC-Bold"));
    // The fonts the theme names are drawn in the family the bundle maps them to, not a fallback.
    for (const QFont& font : {GameUI::textFont(), GameUI::boldTextFont(), GameUI::italicTextFont(),
                              FontBook::fontWithName(GameUI::titleFontName(), 20)}) {
        // Bold, italic and small capitals are expected as styles of one family, so all four fonts
        // must report the body font's family. QFontInfo describes the font really used for
        // drawing, where QFont would just repeat the request.
        EXPECT_EQ(QFontInfo(font).family(), FontBook::familyForName(GameUI::bodyFontName()));
    }
    EXPECT_TRUE(QFontInfo(GameUI::boldTextFont()).bold());
    EXPECT_TRUE(QFontInfo(GameUI::italicTextFont()).italic());
    EXPECT_EQ(FontBook::fontWithName(GameUI::titleFontName(), 20).capitalization(), QFont::SmallCaps);

    // A face nobody maps or installed: the default font at the size asked, said once in the log.
    // The log remembers a face for the whole run, so each run of this test asks for a new one.
    static int run = 0;
    const QString face = QStringLiteral("NoSuchFace%1").arg(++run);
    LogCapture log;
    // The face is asked for twice so that the single log line counted below proves the message
    // isn't repeated. Both requests must still return a usable 12-point font.
    for (int i = 0; i < 2; ++i) EXPECT_NEAR(FontBook::pointsOf(FontBook::fontWithName(face, 12)), 12, 1e-6);
    EXPECT_EQ(log.lines().filter(QStringLiteral("font %1 is not installed").arg(face)).size(), 1);
}

TEST_F(GameUITest, ListRowsAreALineOfTheListFontAndTwelvePoints)
{
    for (DeviceLayout layout : {DeviceLayout::Tablet, DeviceLayout::Phone}) {
        useLayout(layout);
        const double line = QFontMetricsF(GameUI::listFont()).lineSpacing();
        // The sum is narrowed to float before rounding up, and this has to match. A sum a tiny
        // fraction above 33 becomes exactly 33 as a float and stays 33, while rounding the double
        // up would give 34.
        EXPECT_EQ(GameUI::listRowHeight(), std::ceil(float(line + 12)));
        EXPECT_GE(GameUI::listRowHeight(), line + 12);
    }
}

TEST_F(GameUITest, DescriptionWidthsByStyleLayoutAndFontSetting)
{
    struct Case {
        char style;
        DeviceLayout layout;
        bool large;
        double width;
    };
    // Style S keeps 170 on the phone and on the tablet with large fonts. Style A widens in steps:
    // 183 on the phone, 229 on the tablet and 252 there with large fonts. The large setting alone
    // doesn't widen a phone description: P is 170 on the phone with it on.
    const Case cases[] = {
        {'S', DeviceLayout::Phone, false, 170}, {'S', DeviceLayout::Tablet, true, 170},
        {'A', DeviceLayout::Phone, false, 183}, {'A', DeviceLayout::Tablet, false, 229},
        {'A', DeviceLayout::Tablet, true, 252}, {'G', DeviceLayout::Phone, false, 180},
        {'G', DeviceLayout::Tablet, false, 225}, {'G', DeviceLayout::Tablet, true, 248},
        {'P', DeviceLayout::Phone, true, 170},   {'P', DeviceLayout::Tablet, false, 194},
        {'Q', DeviceLayout::Phone, false, 155},
    };
    for (const Case& c : cases) {
        useLayout(c.layout);
        // The setting is written for every case, also when false, because a large font turned on
        // by one case would otherwise carry over into the next.
        setLargeFont(c.large);
        EXPECT_EQ(GameUI::textWidthForDescription(QLatin1Char(c.style)), c.width)
            << c.style << " on " << DeviceProfile::current().name.toStdString() << (c.large ? " large" : "");
    }
}

TEST_F(GameUITest, DurationsAreDividedByTheSetting)
{
    struct Case {
        std::optional<double> divisor;
        double standard;
    };
    // The standard duration is 0.2 seconds at a divisor of 10 and changes inversely: 20 gives 0.1
    // and 5 gives 0.4. Zero and negative divisors count as 10, which avoids a division by zero and
    // negative durations. The unset case must come first, since the loop has no step that clears a
    // divisor once stored.
    for (const Case& c : {Case{std::nullopt, 0.2}, Case{10, 0.2}, Case{0, 0.2}, Case{-3, 0.2}, Case{20, 0.1}, Case{5, 0.4}}) {
        if (c.divisor) setDurationDivisor(*c.divisor);
        EXPECT_NEAR(GameUI::standardDuration(), c.standard, 1e-12);
        // Both other durations scale with the standard one. At a divisor of 5 they are 0.4 x 1.5 =
        // 0.6 and 0.4 x 4.5 = 1.8.
        EXPECT_NEAR(GameUI::toggleTextDuration(), c.standard * 1.5, 1e-12);
        EXPECT_NEAR(GameUI::transitionDuration(), c.standard * 4.5, 1e-12);
    }
}

// --- Colours ------------------------------------------------------------------------------------

TEST_F(GameUITest, SampleThemeColoursInEveryForm)
{
    EXPECT_EQ(GameUI::textColor(), QColor(0x2B, 0x1D, 0x0E));
    EXPECT_EQ(GameUI::lightUIColor(), QColor(184, 170, 144));          // 0-255 components
    EXPECT_EQ(GameUI::disabledColor(), GameUI::lightUIColor());
    // QColor stores its components as 16-bit integers, so a fraction such as 0.7 comes back
    // slightly changed and needs a tolerance. The colours given in whole bytes can be compared
    // exactly.
    EXPECT_NEAR(GameUI::blackdropColor().alphaF(), 0.7, 1e-4);          // a white level
    EXPECT_EQ(GameUI::blackdropColor().rgb(), qRgb(0, 0, 0));
    EXPECT_NEAR(GameUI::magicGlowColor().greenF(), 0.91, 1e-4);          // fractions
    EXPECT_EQ(GameUI::tutorialTextShadowColor(), QColor(255, 255, 255, 0x80));  // 8 digits
    EXPECT_EQ(GameUI::uninhabitedColor(), QColor(0x5E, 0x54, 0x40));    // a "hex" table
    EXPECT_EQ(GameUI::seasonConfirmButtonColor(), QColor(0xFF, 0xE0, 0x8A));
    EXPECT_EQ(GameUI::adviceNameColor(), QColor(0x7B, 0x2E, 0x12));
    EXPECT_EQ(GameUI::wildBackgroundColor(), QColor(0xBC, 0xF2, 0xF1));
    EXPECT_EQ(GameUI::disabledButtonColor(), GameUI::buttonColor());
    EXPECT_EQ(GameUI::colorForAttitude(0), QColor(0xB0, 0x30, 0x2A));
    EXPECT_EQ(GameUI::colorForAttitude(6), QColor(0xF0, 0xC0, 0x40));
    // Attitudes run from 0 to 6. The values just outside at both ends must raise the assertion and
    // not index past the table.
    EXPECT_TRUE(AssertionText([] { GameUI::colorForAttitude(7); }).contains(QLatin1String("color in range")));
    EXPECT_TRUE(AssertionText([] { GameUI::colorForAttitude(-1); }).contains(QLatin1String("color in range")));
}

TEST_F(GameUITest, ASecondLoadKeepsOptionalColoursItDoesNotName)
{
    const QColor chaos = GameUI::chaosColor();
    const QColor introAlt = GameUI::introAltTextColor();
    // Two invalid colours compare equal, so without these checks the later comparisons could pass
    // even if nothing had been kept.
    ASSERT_TRUE(chaos.isValid());
    ASSERT_TRUE(introAlt.isValid());
    LogCapture log;
    // Only "text" and "mapHostile": every other required colour is cleared and reported.
    GameUI::loadColors({{QStringLiteral("text"), QStringLiteral("102030")},
                        {QStringLiteral("mapHostile"), QStringLiteral("FF0000")},
                        {QStringLiteral("introPreviousAlt"), QStringLiteral("FFFFFF")}},
                       {});
    EXPECT_EQ(GameUI::textColor(), QColor(0x10, 0x20, 0x30));
    // A required colour the new table leaves out becomes invalid, while the optional chaos colour
    // below keeps its value from the first load.
    EXPECT_FALSE(GameUI::valueColor().isValid());
    EXPECT_EQ(GameUI::chaosColor(), chaos);
    // Without "introAlt" none of its three colours is read, though one of them is present.
    EXPECT_EQ(GameUI::introAltTextColor(), introAlt);
    EXPECT_NE(GameUI::introAltPreviousColor(), QColor(Qt::white));
    // Attitude 0 takes its colour from mapHostile, one of the keys supplied above.
    EXPECT_EQ(GameUI::colorForAttitude(0), QColor(Qt::red));
    // Attitude 1 is within range but lost its colour in this load, so it fails with a different
    // message from an index out of range.
    EXPECT_TRUE(AssertionText([] { GameUI::colorForAttitude(1); }).contains(QLatin1String("color not initialized")));
    EXPECT_TRUE(log.contains(QStringLiteral("unable to handle Lua color")));
    // The second argument was an empty font table, and the names loaded earlier don't survive it:
    // an unnamed font gives an empty string.
    EXPECT_EQ(GameUI::fontName(QStringLiteral("body")), QString());
}

TEST_F(GameUITest, ABrokenThemeFileIsReportedAndChangesNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("UI.lua"));
    // The Lua text stops in the middle of a table, so it can't be parsed and the load fails before
    // any value exists.
    WriteFileBytes(path, "return { colors = { text = ");
    const QColor text = GameUI::textColor();
    const QString reason = FailureOf<LuaLoadException>([&] { GameUI::loadFromURL(path); });
    EXPECT_TRUE(reason.contains(QLatin1String("UI.lua"))) << reason.toStdString();
    EXPECT_EQ(GameUI::textColor(), text);
    // 32 is the leftMargin of the 768 table, so the check needs the test to start on a pad layout.
    // It shows that the constants, like the text colour, outlive the failed load.
    EXPECT_DOUBLE_EQ(GameUI::constant(QStringLiteral("leftMargin")), 32);
}

TEST_F(GameUITest, TheLaterChapterHasItsOwnSeasonConfirmColour)
{
    // The same map is loaded twice below, so the bundle's chapter is the only thing that can
    // change the result.
    const QVariantMap colors{{QStringLiteral("seasonConfirmButton"), QStringLiteral("FFE08A")},
                             {QStringLiteral("seasonConfirmMorvain"), QStringLiteral("E0F0FF")}};
    QTemporaryDir dir;
    WriteFileBytes(dir.filePath(QStringLiteral("Info.plist")),
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                   "<key>AppChapter</key><string>Morvain</string></dict></plist>\n");
    // The path must be switched before loadColors, because the chapter decides which key is used
    // during the load and not when the colour is read.
    Bundle::setMainBundlePath(dir.path());
    GameUI::loadColors(colors, {});
    EXPECT_EQ(GameUI::seasonConfirmButtonColor(), QColor(0xE0, 0xF0, 0xFF));
    // The temporary directory is deleted when the test ends, so the main bundle must not go on
    // pointing there. The check before this line is an EXPECT, which continues after a failure, so
    // the path is still put back.
    Bundle::setMainBundlePath(QStringLiteral(VARNHOL_BUILD_CONTENT_DIR));
    GameUI::loadColors(colors, {});
    EXPECT_EQ(GameUI::seasonConfirmButtonColor(), QColor(0xFF, 0xE0, 0x8A));
}

// --- Dashboard and balloons -----------------------------------------------------------------------

TEST_F(GameUITest, DashboardChangesAreAnnouncedOnceAndNotReentered)
{
    NotificationCenter& centre = NotificationCenter::defaultCenter();
    int posts = 0;
    const auto token = centre.addObserver(QString::fromLatin1(kDashboardNotification), [&](const Notification&) {
        ++posts;
        GameUI::setDashboardView(3, true);  // an observer setting it again is ignored
    });
    // Selecting view 1 first must post nothing even though announcing is asked for, so the count
    // below starts from a known view.
    GameUI::setDashboardView(1, true);
    EXPECT_EQ(posts, 0);
    // The observer's nested request for view 3 arrives while this change is being announced. If it
    // were accepted, the view would end as 3 and the count would go past 1.
    GameUI::setDashboardView(2, true);
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(GameUI::dashboardView(), 2);
    // With false as second argument the view still changes, but no notification is sent, so the
    // count stays at 1.
    GameUI::setDashboardView(1, false);
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(GameUI::dashboardView(), 1);
    // The observer holds references to this test's local variables. It has to be removed before
    // they go out of scope, or a later post would write to dead memory.
    centre.removeObserver(token);
}

TEST_F(GameUITest, HidingAllDescriptionsPostsBothNamesInOrder)
{
    NotificationCenter& centre = NotificationCenter::defaultCenter();
    QStringList seen;
    // An observer registered with an empty name receives notifications of different names, which
    // lets one list record the order in which they arrive.
    const auto token = centre.addObserver(QString(), [&](const Notification& n) { seen << n.name; });
    GameUI::hideAllDescriptions();
    centre.removeObserver(token);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Vh:HideDescription"), QStringLiteral("AdviceView:HideDescription")}));
}

// --- Attributed text --------------------------------------------------------------------------------

TEST_F(GameUITest, StyledTextIsDrawnInTheDescriptionFonts)
{
    StyledText text;
    text.appendBoldName(QStringLiteral("Ulfa"));
    text.appendPlainDescription(QStringLiteral(" keeps the hearth. "));
    text.appendBoldDescription(QStringLiteral("Blessed."));
    const AttributedString shown = attributedStringFromStyledText(text);
    EXPECT_EQ(shown.string(), text.plainText());
    const auto runs = shown.runs();
    // A fatal check is used because the lines below index the runs directly. Three are expected,
    // one for each stretch of text in its own font.
    ASSERT_EQ(runs.size(), 3);
    EXPECT_EQ(runs[0].text, QStringLiteral("Ulfa"));
    EXPECT_EQ(runs[0].attributes.font, GameUI::boldNameFont());
    EXPECT_EQ(runs[1].attributes.font, GameUI::descriptionFont());
    EXPECT_EQ(runs[2].attributes.font, GameUI::boldDescriptionFont());

    // Each helper adds one letter, so a letter's position tells which helper set its font: A is 0,
    // b is 1, c is 2 and d is 3. Appending must leave the fonts of the earlier letters alone,
    // which is why b is checked after c and d were added.
    AttributedString built = boldNameString(QStringLiteral("A"));
    appendPlainDescription(built, QStringLiteral("b"));
    appendBoldDescription(built, QStringLiteral("c"));
    appendBoldName(built, QStringLiteral("d"));
    EXPECT_EQ(built.string(), QStringLiteral("Abcd"));
    EXPECT_EQ(built.attributesAt(3).font, GameUI::boldNameFont());
    EXPECT_EQ(built.attributesAt(1).font, GameUI::descriptionFont());
}

}  // namespace
