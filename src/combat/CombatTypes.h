// The combat rules' shared vocabulary: the combat states (bit values, so a tactic option's mask
// can name several), the two sides, the objectives a side fights for and the casualty types.
#pragma once

#include "script/QueueKinds.h"
#include "utilities/EnumNames.h"

// A combat's state; the tactic options name the states they are offered in as a mask of these.
VH_NAMED_ENUM(CombatState,
    state_Disengaged = 2, state_InContact = 4, state_Melee = 8, state_Final = 16,
    state_ParleyProposed = 32, state_Parleying = 64)

// The sides of a combat: the player clan's and the other one.
inline constexpr int kUs = 1;
inline constexpr int kThem = -1;

// The player clan's omen that favours its raids: a raid of its costs it no unanswered raid, and
// its war leader presses harder.
inline constexpr int kRaidLuckOmen = 551;

// A battle script's verdicts that the battle is won or lost outright.
inline constexpr int kScriptWon = 20;
inline constexpr int kScriptLost = -20;

// What a side fights for.
VH_NAMED_ENUM(CombatObjective,
    objective_Plunder = 1, objective_Kill = 2, objective_Captives = 3, objective_BurnSteads = 5,
    objective_Survival = 6, objective_DriveOff = 7, objective_Honor = 8, objective_GreatRaid = 9,
    objective_GreatRaid2 = 10, objective_JointRaid = 11)

// How casualties are applied by table: ordinary, regulars only, light, and reinforcements (which
// share the ordinary table but add warriors instead).
VH_NAMED_ENUM(CasualtyType,
    casualty_Normal = 10, casualty_RegularOnly = 11, casualty_Light = 12, casualty_Reinforcements = 19)
