// The screen table: for each screen number of a game in progress, which controller shows it,
// which parts of the HUD show with it on each layout, how it is laid out in the screen
// container, whether it is a management screen, which transition brings it in and whether it
// sits on the dialog blackdrop. Read-only data, in the order the rows are looked up.
#pragma once

#include "utilities/EnumNames.h"

#include <QString>
#include <span>

// The parts of the HUD (GuidanceController), as bits of an element set.
VH_NAMED_ENUM(GuidanceElement,
    element_Strip = 0x1, element_Menu = 0x2, element_SeasonButtons = 0x4, element_MenuButton = 0x8,
    element_Help = 0x10, element_Advice = 0x20, element_Statistics = 0x40, element_MapInfo = 0x80,
    element_Proceed = 0x100, element_Close = 0x200, element_Explore = 0x400,
    element_AdviceLayout = 0x800, element_Advisors = 0x1000, element_SceneButtonA = 0x2000,
    element_SceneButtonB = 0x4000, element_HelpHigh = 0x8000, element_CountersHidden = 0x10000)

// How an installed screen comes in.
VH_NAMED_ENUM(ScreenTransition,
    transition_None = 0, transition_SlideUp = 1, transition_Management = 2, transition_Dialog = 3,
    transition_Scene = 4, transition_ToMap = 6, transition_FromMap = 7, transition_Intro = 8,
    transition_Battle = 9, transition_Prolog = 10)

// One row of the table.
struct ScreenInfo {
    int screenNumber = 0;
    const char* className = nullptr;  // null: the row has no controller of its own (the foray)
    int bigElements = 0;              // HUD element set on the big (tablet) layout
    int smallElements = 0;            // HUD element set on the small (phone) layout
    bool fullWidth = false;           // big layout: no side-menu margin on the left
    int bottomKind = 0;               // big layout bottom margin: 0 theme, 1 none, 2 "bottomIllustration"
    bool smallNoBottomMargin = false; // small layout: no bottom margin
    bool isManagementScreen = false;
    int transition = transition_None;
    bool blackdrop = false;

    // The element set of the layout in force.
    int elements() const;
};

namespace ScreenTable {

// Every row, in lookup order.
std::span<const ScreenInfo> rows();
// The first row with that number, or null when there is none.
const ScreenInfo* infoForScreen(int screen);

}  // namespace ScreenTable
