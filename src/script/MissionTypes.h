// The named enums of missions: what a mission sets out to do and how it ends.
#pragma once

#include "utilities/EnumNames.h"

// A mission's goal. Trade goals are bits; goals away from home are negative, those at home
// below -99. A mission's description names its goal without "goal_".
VH_NAMED_ENUM(Goal,
    goal_Story = 2048,
    goal_Favor = 0, goal_Tribute, goal_GiveGifts, goal_ProposeAlliance, goal_ResolveFeud,
    goal_EstablishRoute = 1 << 14,
    goal_BuyCattle = 1 << 12, goal_SellCattle = 1 << 13,
    goal_BuyFood = 1 << 3, goal_SellFood = 1 << 4,
    goal_BuyGoods = 1 << 5, goal_SellGoods = 1 << 6,
    goal_BuyHorses = 1 << 7, goal_SellHorses = 1 << 8,
    goal_BuyTreasure = 1 << 9, goal_SellTreasure = 1 << 10,
    goal_Explore = -10, goal_Forage = -11, goal_CaptureHorses = -12, goal_SearchForSpirits = -13,
    goal_SearchForWeddingTreasure = -14, goal_SearchForRegalia = -15,
    goal_ForayAtHome = -100, goal_ExploreAtHome = -110, goal_ForageAtHome = -111,
    goal_CaptureHorsesAtHome = -112, goal_SearchForSpiritsAtHome = -113,)

// How a mission ends; an exploration's description names it without "outcome_".
VH_NAMED_ENUM(MissionOutcome,
    outcome_Success = 0, outcome_Midpoint, outcome_Report, outcome_Return,
    outcome_ReturnWithReport, outcome_ReturnWithScript, outcome_Lost, outcome_Interruption,
    outcome_WinterSetback, outcome_DoomedBySpiritquest, outcome_SavedBySpiritquest,
    outcome_Aborted)
