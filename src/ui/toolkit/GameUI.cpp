// The theme: its state, the loader, colours, fonts, constants, predicates and durations.
#include "ui/toolkit/GameUI.h"

#include "game/Game.h"
#include "platform/Assert.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "ui/toolkit/DeviceProfile.h"
#include "ui/toolkit/FontBook.h"
#include "ui/toolkit/UIColor+Corvel.h"
#include "utilities/CVLua.h"
#include "utilities/RuntimeHelpers.h"
#include "utilities/StyledText.h"

#include <QAccessible>
#include <QApplication>
#include <QFontMetricsF>
#include <QWidget>
#include <array>
#include <cmath>

namespace {

// One slot for each colour of VH_THEME_COLORS, in the list's order. kColorEntries expands the same
// list, so a slot is the index both of a colour's key there and of its value in
// ThemeState::colors. The count stays last so that it equals the number of colours.
enum ColorSlot {
#define VH_THEME_SLOT(accessor, key, kind) slot_##accessor,
    VH_THEME_COLORS(VH_THEME_SLOT)
#undef VH_THEME_SLOT
    kColorSlotCount
};

// How loadColors treats a colour's key: Always reads it, Optional reads it only if the table has
// it, IntroAlt only if the table has "introAlt", and SeasonConfirm may read another key in its
// place.
enum ColorKind { Always, Optional, IntroAlt, SeasonConfirm };

struct ColorEntry {
    const char* key;
    ColorKind kind;
};

constexpr ColorEntry kColorEntries[] = {
#define VH_THEME_ENTRY(accessor, key, kind) {key, kind},
    VH_THEME_COLORS(VH_THEME_ENTRY)
#undef VH_THEME_ENTRY
};
static_assert(std::size(kColorEntries) == kColorSlotCount);
// Adding or removing a colour in VH_THEME_COLORS means changing this number too, or the build
// stops here.
static_assert(kColorSlotCount == 45, "the theme has 45 named colours");

constexpr const char* kAttitudeKeys[] = {VH_THEME_ATTITUDE_KEYS};
constexpr int kAttitudeCount = int(std::size(kAttitudeKeys));

// Everything the theme remembers, in one object that resetForTesting replaces whole. A colour that
// was never loaded stays an invalid QColor, which callers can test for, as FocusRing::paint does
// before it falls back on its own colour.
struct ThemeState {
    std::array<QColor, kColorSlotCount> colors;
    std::array<QColor, kAttitudeCount> attitudes;
    QVariantMap fonts;
    QVariantMap constants;
    int dashboardView = 1;
    bool dashboardGuard = false;
};

ThemeState& theme()
{
    static ThemeState s;
    return s;
}

const DeviceProfile& profile() { return DeviceProfile::current(); }

// Read anew at each call, so a change of the setting shows in the next font or width asked for; a
// font already handed out keeps its size.
bool largeFontSetting() { return UserDefaults::standardUserDefaults().boolForKey(QStringLiteral("largeFont")); }

// A size that depends on the layout, plus its increment.
QFont themeFont(const QString& name, double big, double other, double increment)
{
    // The increment is added to either size: with the large font on, descriptionFont is 18 + 2 =
    // 20 points in the big layout and 14.5 + 2 = 16.5 in the others.
    return FontBook::fontWithName(name, (GameUI::bigLayout() ? big : other) + increment);
}

// Rounds to the nearest whole number, ties to even, in single precision.
double roundSingle(double value) { return std::nearbyint(float(value)); }
}  // namespace

// --- Loading --------------------------------------------------------------------------------

void GameUI::loadFromLua() { loadFromURL(LuaFileURL(QStringLiteral("UI"))); }

void GameUI::loadFromURL(const QString& path)
{
    VH_PARAMETER_ASSERT(!path.isEmpty());
    // The file is read in full before the theme is touched, so an exception from the loader
    // reaches the caller with the old theme still in place.
    const QVariantMap table = CVLua::loadFromURL(path).toMap();
    loadColors(table.value(QStringLiteral("colors")).toMap(), table.value(QStringLiteral("fonts")).toMap());
    setConstants(table.value(QStringLiteral("constants")).toMap());
}

// The font names are replaced as a whole, but the colours slot by slot: a slot that is skipped
// keeps what an earlier load put there, or stays invalid if there was none.
void GameUI::loadColors(const QVariantMap& colors, const QVariantMap& fonts)
{
    ThemeState& s = theme();
    s.fonts = fonts;
    const bool hasIntroAlt = colors.contains(QStringLiteral("introAlt"));
    for (int slot = 0; slot < kColorSlotCount; ++slot) {
        const ColorEntry& entry = kColorEntries[slot];
        QString key = QString::fromLatin1(entry.key);
        switch (entry.kind) {
        case Always:
            break;
        case Optional:
            // This continue belongs to the for loop, not to the switch: it passes over the
            // assignment below and leaves the slot alone.
            if (!colors.contains(key)) continue;
            break;
        case IntroAlt:
            // The one key "introAlt" decides for every colour of this kind, so a theme that has it
            // should name them all.
            if (!hasIntroAlt) continue;
            break;
        case SeasonConfirm:
            // Only the key changes; the colour still lands in the same slot, so callers need not
            // know the chapter. The chapter is asked for while loading, so a change of chapter
            // shows after the next load.
            if (AppChapterID() == QLatin1String("Morvain")) key = QStringLiteral("seasonConfirmMorvain");
            break;
        }
        s.colors[slot] = UIColorCorvel::colorFromLua(colors.value(key));
    }
    for (int attitude = 0; attitude < kAttitudeCount; ++attitude)
        s.attitudes[attitude] = UIColorCorvel::colorFromLua(colors.value(QString::fromLatin1(kAttitudeKeys[attitude])));
}

// Takes the base values together with the tables of overrides by height, which constantForHeight
// looks up in the same map.
void GameUI::setConstants(const QVariantMap& constants) { theme().constants = constants; }

void GameUI::registerDefaults()
{
    // A divisor of 10 makes durationMultiple 1, the normal speed.
    UserDefaults::standardUserDefaults().registerDefaults(
        {{QStringLiteral("durationDivisor"), 10.0}, {QStringLiteral("largeFont"), false}});
}

void GameUI::resetForTesting() { theme() = ThemeState(); }

// --- Colours --------------------------------------------------------------------------------

#define VH_DEFINE_THEME_COLOR(accessor, key, kind) \
    QColor GameUI::accessor() { return theme().colors[slot_##accessor]; }
// Defines one accessor for each colour of the list, each reading its own slot; before loadColors
// has run they answer invalid colours.
VH_THEME_COLORS(VH_DEFINE_THEME_COLOR)
#undef VH_DEFINE_THEME_COLOR

QColor GameUI::colorForAttitude(int attitude)
{
    VH_ASSERT(attitude >= 0 && attitude < kAttitudeCount, QStringLiteral("color in range"));
    const QColor& color = theme().attitudes[attitude];
    // Catches a call made before loadColors, when the slot still holds an invalid colour.
    VH_ASSERT(color.isValid(), QStringLiteral("color not initialized"));
    return color;
}

QColor GameUI::disabledColor() { return lightUIColor(); }

QColor GameUI::disabledButtonColor()
{
    // The existence of a game is tested first, so that isMorvain is asked only while there is one.
    return Game::sharedGameExists() && Game::isMorvain() ? QColor(Qt::lightGray) : buttonColor();
}

QColor GameUI::wildBackgroundColor() { return UIColorCorvel::colorWithHex(0xBCF2F1); }

// --- Fonts ----------------------------------------------------------------------------------

QString GameUI::fontName(const QString& key) { return theme().fonts.value(key).toString(); }
QString GameUI::bodyFontName() { return fontName(QStringLiteral("body")); }
QString GameUI::boldFontName() { return fontName(QStringLiteral("boldLabel")); }
QString GameUI::statisticFontName() { return fontName(QStringLiteral("statistic")); }
// Fixed here and not taken from the theme's fonts table, so loading another theme does not change
// it; FontBook may still map the name to another family.
QString GameUI::titleFontName() { return QStringLiteral("DutchMediaevalSC-Bold"); }

double GameUI::fontIncrement() { return largeFontSetting() ? 2.0 : 0.0; }
double GameUI::fontIncrementSmall() { return largeFontSetting() ? 1.5 : 0.0; }

QFont GameUI::adviceNameFont() { return themeFont(fontName(QStringLiteral("personName")), 24, 18, fontIncrementSmall()); }
QFont GameUI::boldDescriptionFont()
{
    return themeFont(fontName(QStringLiteral("descriptionBold")), 17, 13.5, fontIncrement());
}
QFont GameUI::boldNameFont() { return themeFont(fontName(QStringLiteral("descriptionBold")), 18, 14.5, fontIncrement()); }
QFont GameUI::boldTextFont() { return themeFont(fontName(QStringLiteral("interactiveBold")), 21, 17, fontIncrement()); }
QFont GameUI::buttonFont() { return themeFont(fontName(QStringLiteral("button")), 20, 20, 0); }
QFont GameUI::deltaFont()
{
    // The constant already depends on the screen's height, so the same size is passed for both
    // layouts.
    const double size = constant(QStringLiteral("deltaFontSize"));
    return themeFont(fontName(QStringLiteral("delta")), size, size, fontIncrement());
}
QFont GameUI::descriptionFont() { return themeFont(fontName(QStringLiteral("description")), 18, 14.5, fontIncrement()); }
// The two filter fonts go straight to FontBook: 15 points in every layout, with neither the
// theme's font names nor the large font setting playing a part.
QFont GameUI::filterFont() { return FontBook::fontWithName(QStringLiteral("DutchMediaeval"), 15); }
QFont GameUI::filterCurrentFont() { return FontBook::fontWithName(QStringLiteral("DutchMediaevalBook-Bold"), 15); }
QFont GameUI::italicTextFont() { return themeFont(fontName(QStringLiteral("interactiveItalic")), 21, 17, fontIncrement()); }
QFont GameUI::listFont() { return textFont(); }
QFont GameUI::listNameFont() { return boldNameFont(); }
QFont GameUI::mapFont() { return themeFont(fontName(QStringLiteral("map")), 14, 14, 0); }
QFont GameUI::nameEntryFont() { return themeFont(fontName(QStringLiteral("description")), 21, 17, fontIncrement()); }
QFont GameUI::proceedFont() { return themeFont(fontName(QStringLiteral("interactiveBold")), 22, 17, fontIncrement()); }
QFont GameUI::responseFont() { return themeFont(fontName(QStringLiteral("interactiveBold")), 20, 16, fontIncrement()); }
QFont GameUI::smallButtonFont()
{
    // Sized by a constant as deltaFont is, but without the increment, so the large font setting
    // does not make it grow.
    const double size = constant(QStringLiteral("smallButtonSize"));
    return themeFont(fontName(QStringLiteral("button")), size, size, 0);
}
QFont GameUI::textFont() { return themeFont(fontName(QStringLiteral("interactive")), 21, 17, fontIncrement()); }

// --- Constants ------------------------------------------------------------------------------

double GameUI::constantForHeight(const QString& key, double height)
{
    const QVariantMap& constants = theme().constants;
    const auto base = constants.constFind(key);
    // The base value must exist even where an override would supply the answer, so that every
    // height has something to fall back on.
    VH_ASSERT(base != constants.constEnd(), QStringLiteral("constant: %1 must exist").arg(key));
    struct Override {
        double height;
        const char* table;
    };
    // Must run from the tallest to the lowest, since the first table that has the key wins. A
    // height of 800 skips height1024 and tries height768, then height414, height375 and last the
    // base value; a table without the key simply passes the search on.
    static constexpr Override kOverrides[] = {
        {1024, "height1024"}, {768, "height768"}, {414, "height414"}, {375, "height375"}};
    for (const auto& o : kOverrides) {
        if (height < o.height) continue;
        const QVariantMap table = constants.value(QString::fromLatin1(o.table)).toMap();
        const auto it = table.constFind(key);
        // Narrowed to single precision on the way out, as the base value is, so 0.1 comes back as
        // about 0.1000000015; compare results with a tolerance rather than with a double literal.
        if (it != table.constEnd()) return double(float(it->toDouble()));
    }
    return double(float(base->toDouble()));
}

double GameUI::constant(const QString& key)
{
    double height = screenHeight();
    // The big layout never drops below the height768 overrides: a screen 744 high is looked up as
    // 768.
    if (bigLayout() && height < 768) height = 768;
    return constantForHeight(key, height);
}

QVariantMap GameUI::dictionaryOfConstants(const QStringList& keys)
{
    QVariantMap result;
    for (const QString& key : keys) result.insert(key, constant(key));
    return result;
}

double GameUI::bottomMargin() { return constant(QStringLiteral("bottomMargin")); }
double GameUI::choiceGap() { return constant(QStringLiteral("choiceGap")); }
double GameUI::finalButtonGap() { return constant(QStringLiteral("finalButtonGap")); }
double GameUI::firstResponseGap() { return constant(QStringLiteral("firstResponseGap")); }
double GameUI::leftMargin() { return constant(QStringLiteral("leftMargin")); }

double GameUI::sideMenuWidth() { return constant(QStringLiteral("sideMenuWidth")); }
double GameUI::leftOutset() { return constant(QStringLiteral("leftOutset")); }
double GameUI::sagaSectionHeight() { return constant(QStringLiteral("sagaSectionHeight")); }

double GameUI::safeAreaBottom()
{
    // The inset only decides whether there is a margin at all; its size comes from the theme's
    // constant, not from the device.
    return safeAreaInsets().bottom() == 0 ? 0.0 : constant(QStringLiteral("safeAreaBottom"));
}

double GameUI::checkboxGap() { return bigLayout() ? 12 : 17; }
double GameUI::paragraphGap() { return bigLayout() ? 14 : 12; }
double GameUI::lastResponseGap() { return bigLayout() ? 5 : 3; }

double GameUI::listRowHeight()
{
    // Leaves 12 points beyond the line and rounds up, so that the row is a whole number: a line
    // spacing of 24.3 gives 36.3 and so 37.
    return std::ceil(float(QFontMetricsF(listFont()).lineSpacing() + 12));
}

double GameUI::textWidthForDescription(QChar style)
{
    // This style returns before the scaling below, so its width is the same in every layout and
    // font setting.
    if (style == QLatin1Char('S')) return 170;
    double width = style == QLatin1Char('G') ? 180 : style == QLatin1Char('A') ? 183 : 155;
    // Each step rounds before the next, so the order matters for the result. The default 155
    // becomes 193.75, so 194, in the big layout, and with the large font 213.4, so 213. Outside
    // the big layout the large font gives 170.5, a tie that goes to the even 170.
    if (bigLayout()) width = roundSingle(width * 1.25);
    if (largeFontSetting()) width = roundSingle(width * 1.1);
    return width;
}

// --- Layout predicates ----------------------------------------------------------------------

bool GameUI::bigLayout() { return profile().idiom == DeviceIdiom::Pad; }
bool GameUI::smallLayout() { return profile().idiom == DeviceIdiom::Phone; }
bool GameUI::computerLayout() { return false; }
bool GameUI::largeTabletLayout() { return bigLayout() && screenHeight() > 768; }
// A screen of 1024 by 768 has a ratio of 1.33 and does not count as wide; one of 1200 by 800 has
// 1.5 and does.
bool GameUI::wideTabletLayout() { return bigLayout() && screenWidth() / screenHeight() > 1.4; }
// The shorter side is the height and the longer the width whichever way the profile's size is
// given, so every size taken from these two is that of a screen lying on its side.
double GameUI::screenHeight() { return std::min(profile().screenSize.width(), profile().screenSize.height()); }
double GameUI::screenWidth() { return std::max(profile().screenSize.width(), profile().screenSize.height()); }
QMarginsF GameUI::safeAreaInsets() { return profile().safeAreaInsets; }

QSizeF GameUI::screenSizeIgnoringSafeArea()
{
    const QMarginsF insets = safeAreaInsets();
    const QSizeF size = profile().screenSize;
    // The insets are taken off, so this is the area that lies within them. Width and height stay
    // as the profile gives them and are not ordered as in screenWidth and screenHeight.
    return QSizeF(size.width() - insets.left() - insets.right(), size.height() - insets.top() - insets.bottom());
}

double GameUI::safeScreenWidth()
{
    // The longer side is picked after the insets are removed, since they can shorten the two sides
    // by different amounts.
    const QSizeF size = screenSizeIgnoringSafeArea();
    return std::max(size.width(), size.height());
}

// --- Durations ------------------------------------------------------------------------------

double GameUI::durationMultiple()
{
    const double divisor = UserDefaults::standardUserDefaults().doubleForKey(QStringLiteral("durationDivisor"));
    // A larger divisor makes animations shorter: 20 halves each duration and 5 doubles it. A value
    // of zero or less gives the normal speed and avoids a division by zero.
    return divisor > 0 ? 10.0 / divisor : 1.0;
}

double GameUI::standardDuration() { return 0.2 * durationMultiple(); }
double GameUI::toggleTextDuration() { return 0.3 * durationMultiple(); }
double GameUI::transitionDuration() { return 0.9 * durationMultiple(); }

// --- Dashboard and balloons -----------------------------------------------------------------

int GameUI::dashboardView() { return theme().dashboardView; }

void GameUI::setDashboardView(int view, bool notify)
{
    ThemeState& s = theme();
    // The guard ignores a call made while the notification below is being posted, so an observer
    // that sets the view in answer cannot start another round. To set the view already shown does
    // nothing and posts nothing.
    if (view == s.dashboardView || s.dashboardGuard) return;
    s.dashboardGuard = true;
    // Stored before the notification goes out, so an observer that asks dashboardView gets the new
    // view.
    s.dashboardView = view;
    if (notify) NotificationCenter::defaultCenter().post(QString::fromLatin1(kDashboardNotification));
    s.dashboardGuard = false;
}

// Hides nothing itself: it posts two notifications and leaves the hiding to their observers.
void GameUI::hideAllDescriptions()
{
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kHideDescriptionNotification));
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kAdviceHideDescriptionNotification));
    // A screen reader hears that the layout changed; the event needs an object, the active window.
    if (QAccessible::isActive()) {
        // Without an active window of this application there is no object to report on, and no
        // event is sent.
        if (QWidget* window = QApplication::activeWindow()) {
            QAccessibleEvent event(window, QAccessible::LocationChanged);
            QAccessible::updateAccessibility(&event);
        }
    }
}

// --- Attributed text ------------------------------------------------------------------------

namespace {
// Sets only the font; the other attributes keep their defaults. The font is fixed in the string,
// so text made before a change of the large font setting must be made again to follow it.
AttributedString inFont(const QString& text, const QFont& font)
{
    TextAttributes attributes;
    attributes.font = font;
    return AttributedString(text, attributes);
}
}  // namespace

AttributedString boldDescriptionString(const QString& text) { return inFont(text, GameUI::boldDescriptionFont()); }
AttributedString boldNameString(const QString& text) { return inFont(text, GameUI::boldNameFont()); }
AttributedString plainDescriptionString(const QString& text) { return inFont(text, GameUI::descriptionFont()); }
void appendBoldDescription(AttributedString& target, const QString& text) { target.append(boldDescriptionString(text)); }
void appendBoldName(AttributedString& target, const QString& text) { target.append(boldNameString(text)); }
void appendPlainDescription(AttributedString& target, const QString& text) { target.append(plainDescriptionString(text)); }

AttributedString attributedStringFromStyledText(const StyledText& text)
{
    AttributedString result;
    for (const StyledRun& run : text.runs()) {
        // The runs are appended in their order, each in the font its style has at the time of the
        // call; a text without runs gives an empty string.
        switch (run.style) {
        case TextStyle::BoldName:
            appendBoldName(result, run.text);
            break;
        case TextStyle::BoldDescription:
            appendBoldDescription(result, run.text);
            break;
        case TextStyle::PlainDescription:
            appendPlainDescription(result, run.text);
            break;
        }
    }
    return result;
}
