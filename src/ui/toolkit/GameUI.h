// The theme of the whole interface: colours, fonts, layout constants, layout predicates and
// animation durations, read once at start-up from the bundle's Lua data file "UI" (its tables
// "colors", "fonts" and "constants"). Font sizes, several gaps and the durations are fixed here.
// Class-level only; main thread only. Also: the dashboard selection of the management screens,
// the broadcast that hides every description balloon, and the helpers that turn text into
// attributed text in the theme's description fonts.
#pragma once

#include "ui/toolkit/AttributedString.h"

#include <QColor>
#include <QFont>
#include <QMarginsF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class StyledText;

// Posted (no object) when the dashboard's selected segment changes.
inline constexpr char kDashboardNotification[] = "Vh:Dashboard";
// Posted, in this order and without an object, to close every description balloon.
inline constexpr char kHideDescriptionNotification[] = "Vh:HideDescription";
inline constexpr char kAdviceHideDescriptionNotification[] = "AdviceView:HideDescription";

// The colours read from the theme file, in the order they are read: accessor, key, and when the
// key is read (Always; Optional: only when present; IntroAlt: only when "introAlt" is present;
// SeasonConfirm: "seasonConfirmMorvain" instead for the chapter "Morvain").
#define VH_THEME_COLORS(X)                                        \
    X(adviceBackgroundColor, "adviceBackground", Always)          \
    X(adviceBorderColor, "adviceBorder", Always)                  \
    X(adviceTextColor, "adviceText", Always)                      \
    X(blackdropColor, "blackdrop", Always)                        \
    X(buttonColor, "button", Always)                              \
    X(chaosColor, "chaos", Optional)                              \
    X(deltaMagicColor, "deltaMagic", Always)                      \
    X(deltaMinusColor, "deltaMinus", Always)                      \
    X(deltaPlusColor, "deltaPlus", Always)                        \
    X(focusColor, "focus", Optional)                              \
    X(helpTextColor, "helpText", Always)                          \
    X(infoBackgroundColor, "infoBackground", Always)              \
    X(infoBorderColor, "infoBorder", Always)                      \
    X(infoTextColor, "infoText", Always)                          \
    X(introButtonColor, "introButton", Always)                    \
    X(introAltPreviousColor, "introPreviousAlt", IntroAlt)        \
    X(introAltResponseColor, "introResponseAlt", IntroAlt)        \
    X(introAltTextColor, "introAlt", IntroAlt)                    \
    X(introResponseColor, "introResponse", Always)                \
    X(introTextColor, "intro", Always)                            \
    X(labelColor, "label", Always)                                \
    X(lightUIColor, "lightUI", Always)                            \
    X(magicGlowColor, "magicGlow", Always)                        \
    X(mapBackgroundColor, "mapBackground", Always)                \
    X(mapDeadColor, "mapDead", Always)                            \
    X(mapInaccessibleColor, "mapInaccessible", Always)            \
    X(mapSelectionColor, "mapSelection", Always)                  \
    X(mapSelectionDeadColor, "mapSelectionDead", Always)          \
    X(mapSelectionForayColor, "mapSelectionForay", Always)        \
    X(mapUnexploredColor, "mapUnexplored", Always)                \
    X(adviceNameColor, "personName", Always)                      \
    X(previousResponseColor, "previousResponse", Always)          \
    X(responseHilightColor, "responseHilight", Always)            \
    X(sagaBackgroundColor, "sagaBackground", Always)              \
    X(seasonButtonColor, "seasonButton", Always)                  \
    X(seasonConfirmButtonColor, "seasonConfirmButton", SeasonConfirm) \
    X(selectableColor, "selectable", Always)                      \
    X(suggestionColor, "suggestion", Always)                      \
    X(textColor, "text", Always)                                  \
    X(tutorialBackgroundColor, "tutorialBackground", Always)      \
    X(tutorialBorderColor, "tutorialBorder", Always)              \
    X(tutorialTextColor, "tutorialText", Always)                  \
    X(tutorialTextShadowColor, "tutorialTextShadow", Always)      \
    X(uninhabitedColor, "uninhabited", Optional)                  \
    X(valueColor, "value", Always)

// The keys of the attitude colours, for attitudes 0 (hostile) to 6 (the player's own clan).
#define VH_THEME_ATTITUDE_KEYS \
    "mapHostile", "mapUnfriendly", "mapNeutral", "mapFriendly", "mapAllied", "mapTribe", "mapOurClan"

class GameUI {
public:
    GameUI() = delete;

    // --- Loading ----------------------------------------------------------------------------
    // Reads the bundle's "UI.lua" (raises LuaLoadException for a file that is not a table).
    static void loadFromLua();
    static void loadFromURL(const QString& path);
    // Keeps the fonts and parses every colour into its slot (the slot loses its colour when the
    // value cannot be parsed).
    static void loadColors(const QVariantMap& colors, const QVariantMap& fonts);
    static void setConstants(const QVariantMap& constants);
    // The settings the theme reads: "durationDivisor" 10 and "largeFont" off.
    static void registerDefaults();
    static void resetForTesting();

    // --- Colours ----------------------------------------------------------------------------
#define VH_DECLARE_THEME_COLOR(accessor, key, kind) static QColor accessor();
    VH_THEME_COLORS(VH_DECLARE_THEME_COLOR)
#undef VH_DECLARE_THEME_COLOR
    // Attitudes 0 to 6 (asserts "color in range" and "color not initialized").
    static QColor colorForAttitude(int attitude);
    static QColor disabledColor();        // the light UI colour
    static QColor disabledButtonColor();  // light grey in the later chapter's rules, else the button colour
    static QColor wildBackgroundColor();  // 0xBCF2F1

    // --- Fonts ------------------------------------------------------------------------------
    static QString bodyFontName();
    static QString boldFontName();
    static QString statisticFontName();
    static QString titleFontName();
    static QString fontName(const QString& key);

    static double fontIncrement();       // 2 under "largeFont", else 0
    static double fontIncrementSmall();  // 1.5 under "largeFont", else 0

    static QFont adviceNameFont();
    static QFont boldDescriptionFont();
    static QFont boldNameFont();
    static QFont boldTextFont();
    static QFont buttonFont();
    static QFont deltaFont();
    static QFont descriptionFont();
    static QFont filterFont();
    static QFont filterCurrentFont();
    static QFont italicTextFont();
    static QFont listFont();
    static QFont listNameFont();
    static QFont mapFont();
    static QFont nameEntryFont();
    static QFont proceedFont();
    static QFont responseFont();
    static QFont smallButtonFont();
    static QFont textFont();

    // --- Constants --------------------------------------------------------------------------
    // The constant for the current screen; a key missing from the base table fails the
    // assertion "constant: <key> must exist".
    static double constant(const QString& key);
    // The constant for a screen of `height`: the first of "height1024", "height768",
    // "height414", "height375" that the height reaches and that holds the key, else the base.
    static double constantForHeight(const QString& key, double height);
    static QVariantMap dictionaryOfConstants(const QStringList& keys);
    static double bottomMargin();
    static double choiceGap();
    static double finalButtonGap();
    static double firstResponseGap();
    static double leftMargin();
    // The big layout's side menu: the screens beside it start this far from the left edge.
    static double sideMenuWidth();
    static double leftOutset();
    static double sagaSectionHeight();
    static double safeAreaBottom();
    static double checkboxGap();
    static double paragraphGap();
    static double lastResponseGap();
    static double listRowHeight();
    // The text width of a description balloon of style 'A', 'G', 'P' or 'S'.
    static double textWidthForDescription(QChar style);

    // --- Layout predicates and screen metrics -----------------------------------------------
    static bool bigLayout();
    static bool smallLayout();
    static bool computerLayout();
    static bool largeTabletLayout();
    static bool wideTabletLayout();
    static double screenHeight();  // the shorter side
    static double screenWidth();   // the longer side
    static QMarginsF safeAreaInsets();
    static QSizeF screenSizeIgnoringSafeArea();
    static double safeScreenWidth();

    // --- Durations (seconds) ----------------------------------------------------------------
    static double durationMultiple();
    static double standardDuration();
    static double toggleTextDuration();
    static double transitionDuration();

    // --- Dashboard and balloons -------------------------------------------------------------
    static int dashboardView();
    static void setDashboardView(int view, bool notify);
    static void hideAllDescriptions();
};

// Attributed text in the description fonts.
AttributedString boldDescriptionString(const QString& text);
AttributedString boldNameString(const QString& text);
AttributedString plainDescriptionString(const QString& text);
void appendBoldDescription(AttributedString& target, const QString& text);
void appendBoldName(AttributedString& target, const QString& text);
void appendPlainDescription(AttributedString& target, const QString& text);
// The engine's styled text (a blessing's explanation, a person's card) in the theme's fonts.
AttributedString attributedStringFromStyledText(const StyledText& text);
