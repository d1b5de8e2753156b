// The kinds of the scene queue's entries. The same int32 codes are the types of the scene
// catalogue's records and tell the turn loop how to show an entry; missions' codes double as the
// type codes of their save form, so the numbers are part of the saved game.
#pragma once

#include "utilities/EnumNames.h"

VH_NAMED_ENUM(QueueKind,
    kQueueScene = 1, kQueueCode = 0, kQueueUnknownTrigger = -1, kQueueNews = -2,
    kQueueQuest = -3, type_Raid = -4, type_DiplomaticMission = -5, type_TradeMission = -6,
    kQueueBattleResults = -7, type_ExplorationMission = -8, type_CattleRaid = -9,
    kQueueOwnTrigger = -10, kQueueInteractiveNews = -12, type_HonorRaid = -13,
    kQueueIntroduction = -14, type_ScriptMission = -15, type_StoryMission = -16)

// The kind groups.
inline bool IsRaidKind(int kind)
{
    return kind == type_Raid || kind == type_CattleRaid || kind == type_HonorRaid;
}
inline bool IsMissionKind(int kind)
{
    return kind == type_DiplomaticMission || kind == type_TradeMission || kind == type_ExplorationMission
        || kind == type_ScriptMission || kind == type_StoryMission;
}
inline bool IsSceneOrQuestOrIntroKind(int kind)
{
    return kind == kQueueScene || kind == kQueueQuest || kind == kQueueIntroduction;
}
// Kinds whose entries name a script to run (news included).
inline bool IsScriptKind(int kind)
{
    return IsSceneOrQuestOrIntroKind(kind) || kind == kQueueCode || kind == kQueueOwnTrigger
        || kind == kQueueInteractiveNews || kind == kQueueNews;
}

// The names of the entries that are not scenes, and of the random-scene placeholder.
inline constexpr char kQueueRaidName[] = "queue_Raid";
inline constexpr char kQueueMissionName[] = "queue_Mission";
inline constexpr char kQueuePendingMissionName[] = "queue_PendingMission";
inline constexpr char kRandomSceneName[] = "scene_RANDOM";
