// The game state's named enums: the seasons of the year and the numbers of the screens.
#pragma once

#include "utilities/EnumNames.h"

// The seasons of a year; the script opening each season is "fragment_" plus the name less its
// first character ("fragment_SeaSeason").
VH_NAMED_ENUM(Season,
    kSeaSeason = 1, kFireSeason, kEarthSeason, kDarkSeason, kStormSeason, kSacredTime,
    kNoMoreSeasons = 999)

// Screen numbers; a screen's name is also its tutorial key ("screen_Clan").
VH_NAMED_ENUM(Screen,
    screen_Clan = 1, screen_Magic, screen_Map, screen_Relations, screen_War, screen_Wealth,
    screen_Lore, screen_Saga, screen_Controls, screen_SacredTime, screen_Reorganize = 20,
    screen_Venture, screen_Emissary, screen_Foray, screen_Ritual, screen_Sacrifice, screen_Spirit,
    screen_Temple, screen_CattleRaid, screen_HonorRaid, screen_Fortify, screen_Raid,
    screen_Warriors, screen_Caravan, screen_MainMenu = 50, screen_ChooseGame, screen_Marketing,
    screen_Thanks, screen_Menu = 100, screen_Intro, screen_IntroRecap, screen_Scene,
    screen_Spiritquest, screen_Myth, screen_Lost, screen_Victory, screen_Won,
    screen_BattleResults = 199, screen_Manual = 222, screen_ChooseLeader = 300,
    screen_SacrificeDetails, screen_HeroicCombat = 400, screen_Prolog, screen_EndQuest,
    screen_EndScene, screen_FinalSceneProlog, screen_FinalScene, screen_PrologIntro,
    screen_SceneNoProlog, screen_FirstOfYear = 1001, screen_All = 9999)
