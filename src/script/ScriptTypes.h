// The scene engine's named enums: how a scene step ends, which choice it asks for, how the game
// ends, and the opposition levels of skill tests.
#pragma once

#include "utilities/EnumNames.h"

// What a running scene tells the scene screen on the scene channel ("message").
VH_NAMED_ENUM(ScriptResult,
    kSceneDone = 0, kSceneFinal, kTriggerScript, kSceneContinues, kNewChoice,
    kDoOffensiveBattle, kDoDefensiveBattle, kDoSpiritquest, kDoOffensiveHonorRaid,
    kDoDefensiveHonorRaid, kShowTextOnly, kChangeClanName, kNewMusic, kNewPicture,
    kResetDeltas, kShowDeltas,
    kDoCattleRaid = 22, kDoDefensiveCattleRaid, kShowSmallFaces, kDisableResponse,)

// The kind of answer a scene waits for; kChooseEND marks the end of the choices.
VH_NAMED_ENUM(ScriptChoice,
    kChooseClan = 1, kChooseClans, kChooseTribe, kChooseDeity, kChooseDeityIncludingChaos,
    kChooseDeityList, kChooseSpirit, kChooseLeader, kChooseTreasure, kChooseTreasures,
    kChooseHerds, kChooseGoods, kChooseSacrifice, kChooseFood, kChooseHorses, kChooseWealth,
    kChooseWealthAndFood, kChooseWealthAndHorses, kChooseNumber, kChooseWarriors,
    kChooseMilitary, kChooseYesNo, kChooseOptions, kChooseName, kChooseTribute,
    kChooseShortcall, kChooseEscort, kChooseEND,
    kNestedScriptDone = -1)

// Whether the game goes on, was won, or how it was lost. A lost game's achievement is the name
// with "kGame" removed ("LostRival").
VH_NAMED_ENUM(FinalState,
    kContinuing = 0, kGameWon = 1, kGameLost = -1, kGameLostDisbanded = -2, kGameLostRival = -3,
    kGameLostDisaster = -4, kGameLostDeadLineage = -5, kGameLostNothingness = -6,
    kGameLostCannibalism = -7, kGameLostOoze = -8)

// How hard a skill test is; the valid levels are vs_Easy to vs_Heroic, vs_SIZE counts them.
VH_NAMED_ENUM(OppositionLevel,
    vs_Easy = 1, vs_Standard, vs_Combat, vs_Hard, vs_Heroic, vs_SIZE)
