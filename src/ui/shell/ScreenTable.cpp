// The screen table's rows.
#include "ui/shell/ScreenTable.h"

#include "game/GameTypes.h"
#include "ui/toolkit/GameUI.h"

namespace screentable {

constexpr bool Y = true;
constexpr bool N = false;
constexpr int kT = transition_Management;
constexpr int kD = transition_Dialog;
constexpr int kS = transition_Scene;
constexpr int kP = transition_Prolog;

// screen, class, big, small, full width, bottom kind, small without bottom margin, management
// screen, transition, blackdrop. On the big layout the screens with advice keep the HUD's council
// row (0x1000) up, on the strip: its faces are where their remarks are read. Sacred Time shows the
// side panel (0x2) like every management screen, so on the big layout its page stands beside the
// panel rather than over it. On the phone the Map screen shows the HUD's menu button (0x8) as the
// other management screens do: without it a player with a mouse had no way back from the map.
// The Map screen shows its help's "?" on both layouts, as every screen with help does. Sacred Time
// carries its own Proceed on both layouts, beside its Saga: the HUD shows none with it.
constexpr ScreenInfo kRows[] = {
    {screen_Clan, "ClanScreenController", 0x1053, 0x79, N, 0, N, Y, kT, N},
    {screen_Magic, "MagicScreenController", 0x1053, 0x79, N, 0, N, Y, kT, N},
    {screen_Map, "MapScreenController", 0x492, 0x499, N, 1, N, Y, kT, N},
    {screen_Relations, "RelationsScreenController", 0x1053, 0x79, N, 0, N, Y, kT, N},
    {screen_War, "WarScreenController", 0x1053, 0x79, N, 0, N, Y, kT, N},
    {screen_Wealth, "WealthScreenController", 0x1053, 0x79, N, 0, N, Y, kT, N},
    {screen_Lore, "LoreScreenController", 0x12, 0x18, N, 1, Y, Y, kT, N},
    {screen_Saga, "SagaScreenController", 0x8012, 0x18, N, 1, Y, Y, kT, N},
    {screen_Controls, "ControlsScreenController", 0x8012, 0x18, N, 1, Y, Y, kT, N},
    {screen_SacredTime, "SacredTimeScreenController", 0x1053, 0x71, N, 0, N, Y, kD, Y},
    {screen_Reorganize, "ReorganizeDialogController", 0x2, 0x0, Y, 1, Y, N, kD, Y},
    {screen_Temple, "BuildDialogController", 0x1053, 0x271, Y, 0, N, N, kD, Y},
    {screen_Caravan, "CaravanDialogController", 0x1053, 0x271, Y, 0, N, N, kD, Y},
    {screen_Emissary, "EmissaryDialogController", 0x1053, 0x271, Y, 0, N, N, kD, Y},
    // The foray is a mode of the Map screen: only its element sets are read.
    {screen_Foray, nullptr, 0x82, 0x0, N, 0, N, N, transition_None, N},
    {screen_Fortify, "FortifyDialogController", 0x1053, 0x271, Y, 0, N, N, kD, Y},
    {screen_CattleRaid, "HerdRaidDialogController", 0x1053, 0x271, Y, 0, N, N, kD, Y},
    {screen_HonorRaid, "HonorRaidDialogController", 0x1053, 0x271, Y, 0, N, N, kD, Y},
    {screen_Raid, "RaidDialogController", 0x1053, 0x271, Y, 0, N, N, kD, Y},
    {screen_Ritual, "RitualDialogController", 0x1053, 0x271, Y, 0, N, N, kD, Y},
    {screen_Sacrifice, "SacrificeDialogController", 0x1053, 0x271, Y, 0, N, N, kD, Y},
    {screen_Spirit, "SpiritDialogController", 0x1053, 0x271, Y, 0, N, N, kD, Y},
    {screen_Venture, "VentureDialogController", 0x1053, 0x271, Y, 0, N, N, kD, Y},
    {screen_Warriors, "WarriorsDialogController", 0x1053, 0x271, Y, 0, N, N, kD, Y},
    {screen_Manual, "ManualDialogController", 0x2, 0x0, Y, 1, Y, N, kD, Y},
    {screen_Myth, "MythDialogController", 0x2, 0x0, Y, 1, Y, N, kD, Y},
    {screen_Menu, "ManagementMenuController", 0x0, 0x45, N, 0, N, N, transition_SlideUp, N},
    {screen_Intro, "IntroController", 0x0, 0x0, Y, 1, Y, N, transition_Intro, N},
    {screen_PrologIntro, "IntroController", 0x0, 0x0, Y, 1, Y, N, kP, N},
    {screen_Spiritquest, "QuestController", 0x0, 0x0, Y, 1, Y, N, kS, N},
    {screen_EndQuest, "QuestController", 0x0, 0x0, Y, 1, Y, N, kP, N},
    {screen_Scene, "SceneController", 0x4841, 0x820, Y, 2, Y, N, kS, N},
    {screen_Prolog, "SceneController", 0x10841, 0x820, Y, 2, Y, N, kP, N},
    {screen_EndScene, "SceneController", 0x801, 0x820, Y, 2, Y, N, kP, N},
    {screen_FinalSceneProlog, "SceneController", 0x800, 0x800, Y, 2, Y, N, kP, N},
    {screen_FinalScene, "SceneController", 0x800, 0x800, Y, 2, Y, N, kS, N},
    {screen_SceneNoProlog, "SceneController", 0x800, 0x800, Y, 2, Y, N, kS, N},
    {screen_Lost, "GameOverController", 0x0, 0x0, Y, 1, Y, N, transition_None, N},
    {screen_Victory, "VictoryController", 0x0, 0x0, Y, 1, Y, N, transition_None, N},
    {screen_Won, "GameOverController", 0x0, 0x0, Y, 1, Y, N, transition_None, N},
};

}  // namespace screentable

int ScreenInfo::elements() const { return GameUI::bigLayout() ? bigElements : smallElements; }

std::span<const ScreenInfo> ScreenTable::rows() { return screentable::kRows; }

const ScreenInfo* ScreenTable::infoForScreen(int screen)
{
    for (const ScreenInfo& row : screentable::kRows)
        if (row.screenNumber == screen) return &row;
    return nullptr;
}
