// The numbers a clan's people are counted by: the estates, the health states and who is
// counted. Saves and scripts use these numbers, so none may change.
#pragma once

#include "utilities/EnumNames.h"

// A clan's four estates, each counted by health state.
VH_NAMED_ENUM(Estate, estate_Commoners = 0, estate_Nobles, estate_Thralls, estate_Warriors)

// Health slots of an estate; slot 1 is kept and saved but no rule fills it; health_Total asks
// for the sum of the four slots.
VH_NAMED_ENUM(HealthState, health_Healthy = 0, health_Unused = 1, health_Sick = 2, health_Wounded = 3,
              health_Total = 5)

// Who a count includes: the leaders too, or only the people of the estates.
VH_NAMED_ENUM(PopulationScope, kAnyone = 1, kAnonymousPopulation = 2)

// A clan's template marks it as a clan (1), a group of clans (2) or the player's clan (0).
VH_NAMED_ENUM(ClanGroup, clanGroup_Player = 0, clanGroup_Clan = 1, clanGroup_Group = 2)
