// The named enums of concerns and omens: which concern, what kind it is, and how an omen leans.
#pragma once

#include "utilities/EnumNames.h"

// Concerns, warnings and omens by number; the hundreds tell the area a concern belongs to.
VH_NAMED_ENUM(ConcernID,
    /* Clan (1xx) */
    concern_HealthStress = 101, concern_MoraleStress, concern_PopulationStress, concern_SizeStress,
    concern_TricksterChiefClan, concern_HarmonyMagicStress, concern_HealthMagicStress,
    concern_UnfinishedHouses, concern_ClanGeneric, concern_DistractingConflict, concern_Starvation,
    concern_DreadSecret, concern_LeadersUnderFire, concern_SicknessWarning = 121,
    concern_WoundsWarning, concern_FewChildrenWarning, concern_NoChiefWarning,
    concern_BrokenRingWarning, concern_IdleHandsWarning, concern_WastedHandsWarning,
    concern_ChildrenBadOmen = 151, concern_ChildrenGoodOmen, concern_DiseaseSpiritOmen,
    concern_GoodHealthOmen, concern_ClanSquabblesOmen, concern_ClanHarmonyOmen,
    concern_ReplaceRingOmen,
    /* Magic (2xx) */
    concern_DivineDisfavor = 201, concern_DivineIndifference, concern_Haunting, concern_BadLuck,
    concern_RitualMagicStress, concern_SpiritIndifference, concern_OffendedAncestors,
    concern_GodsWarRages, concern_MagicGeneric, concern_RitualPreparation = 211,
    concern_ExtraWorshippers, concern_Ritual1Auspicious, concern_QuestingBadOmen = 251,
    concern_QuestingGoodOmen, concern_VisitOtherworldOmen, concern_LearnSomethingOmen = 255,
    concern_MoreSpiritsOmen,
    /* Map and exploration (3xx) */
    concern_BanditryThreat = 301, concern_ChaosThreat, concern_UndeadThreat,
    concern_ExploringMagicStress, concern_MapGeneric, concern_BlankMaps,
    concern_ExploringBadOmen = 311, concern_ExploringGoodOmen, concern_ChaosBadOmen,
    concern_ChaosGoodOmen, concern_PromisedToExplore, concern_CaptureHorsesBadOmen,
    concern_CaptureHorsesGoodOmen, concern_ExploreAnywhereOmen = 351,
    concern_ExploreSkelmOmen = 353, concern_ShouldSearchSpirits, concern_ExploreAnywhere2Omen,
    concern_WorldEndOmen,
    /* Relations (4xx) */
    concern_TricksterChiefRelations = 401, concern_DiplomacyMagicStress, concern_RelationsGeneric,
    concern_CleanSlate = 411, concern_Fearsomeness, concern_Popularity,
    concern_RelationsBadOmen = 451, concern_RelationsGoodOmen,
    /* War (5xx) */
    concern_BattleLuck = 501, concern_WarMagicStress, concern_WarGeneric,
    concern_VulnerableFoe = 511, concern_WatchfulFoe, concern_OnAlert, concern_TrainedWarriors,
    concern_Arrows, concern_FortStress, concern_InsufficientWarriorsWarning = 521,
    concern_NoRaidOathWarning, concern_FortificationsRuinedWarning, concern_RaidOathWarning,
    concern_RaidLuckOmen = 551, concern_NoRaidOmen, concern_Ravens1Omen, concern_Ravens2Omen,
    concern_Ravens3Omen, concern_CattleRaidLuckOmen, concern_ShouldRaid1Omen,
    concern_ShouldRaid2Omen, concern_FreeRaidOmen,
    /* Wealth, food, herds and trade (6xx) */
    concern_GrazingStress = 601, concern_HerdStress, concern_HuntingStress, concern_PastureStress,
    concern_TradeStress, concern_WealthStress, concern_CraftStress, concern_SmallPastures,
    concern_CropStress, concern_FoodStress = 611, concern_HerdDisease, concern_HorseDisease,
    concern_FoodBounty, concern_FieldsMagicStress, concern_PasturesMagicStress,
    concern_WildsMagicStress, concern_CraftsMagicStress, concern_HorseStress, concern_HerderStress,
    concern_FarmerShortageWarning, concern_HerderShortage, concern_HorseShortage,
    concern_FoodLowWarning, concern_ClimateChange, concern_SmallFields, concern_FoodGoneWarning,
    concern_HerdSizeWarning, concern_FoodProductionWarning, concern_WePayTribute,
    concern_ForagingStress = 640, concern_FieldsStress, concern_PunishingWind, concern_Sky,
    concern_DriedFish, concern_DriedGoat, concern_WealthGeneric, concern_Thessam, concern_ChaosDung,
    concern_CropFailure, concern_CraftingBadOmen = 651, concern_CraftingGoodOmen,
    concern_ForagingBadOmen, concern_ForagingGoodOmen, concern_HuntingBadOmen,
    concern_HuntingGoodOmen, concern_TradingBad1Omen, concern_TradingGood1Omen,
    concern_TradingBad2Omen, concern_TradingGood2Omen, concern_CalvesBadOmen,
    concern_CalvesGoodOmen, concern_ColtsBadOmen, concern_ColtsGoodOmen, concern_MilkBadOmen,
    concern_MilkGoodOmen, concern_VerminBadOmen, concern_IncreaseHerdOmen = 669,
    concern_IncreaseTreasuresOmen,
    /* General omens (7xx) */
    concern_ColdWinterOmen = 751, concern_MildWinterOmen, concern_FewMosquitosOmen,
    concern_Vague1Omen = 756, concern_Vague2Omen, concern_Vague3Omen, concern_Vague4Omen,
    concern_Vague5Omen, concern_ContradictoryOmen, concern_ClanMagicBadOmen,
    concern_ClanMagicGoodOmen, concern_NoDiplomacyMagicOmen, concern_NoFoodMagicOmen,
    concern_NoHealthMagicOmen, concern_NoHerdMagicOmen, concern_NoRitualMagicOmen,
    concern_NoTradeMagicOmen, concern_NoWarMagicOmen, concern_NoWildsMagicOmen,
    concern_MoreExploringMagicOmen,
    /* Markers */
    concern_NoOmen = 799, concern_INVALID = 0)

VH_NAMED_ENUM(ConcernType,
    kOngoingConcern = 1, kTransientConcern, kWarningConcern, kOmenConcern, kPermanentConcern)

VH_NAMED_ENUM(OmenBalance,
    kOmenGood = 11, kOmenNeutral = 10, kOmenBad = 9, kOmenTerrible = 8)
