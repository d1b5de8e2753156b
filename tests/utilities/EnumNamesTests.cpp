// The enum-name mechanism: parsing declaration texts, the value -> name tables, the describing
// functions, and the named enums of the engine, whose parsed texts must agree with the compiler.
#include "game/ConcernTypes.h"
#include "utilities/EnumNames.h"
#include "game/GameTypes.h"
#include "script/MissionTypes.h"
#include "script/ScriptTypes.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QStringList>
#include <array>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace {

// A constant as the compiler sees it: its spelling and its value.
#define VH_CONSTANT(name) EnumConstant{QStringLiteral(#name), qint32(name)}

// Compares names and numbers parsed from enum declaration texts with what the compiler made of the
// same constants. A text becomes an ordered list of spellings and values, then a table keyed by
// value, and the describing functions look a number up there or report it as unknown. The tests
// follow that path and end with the table itself, which is kept after its first use and shared
// between threads. NamedEnum pairs a text with its compiled constants. FirstUsedOnThreads must
// stay unused before the threaded test, or there is no race at the first use.
struct NamedEnum {
    // Labels a failure through SCOPED_TRACE and takes no part in the comparison.
    QString name;
    // The text the parser reads, as the enum's own Declaration function returns it.
    QString declaration;
    // In declaration order, with the values the compiler assigned.
    QList<EnumConstant> compiled;
};

// The constants stand in the order of their declarations, because ordered lists are compared. A
// constant added to one of these engine enums has to be added here at the same place, or the lists
// differ.
QList<NamedEnum> EngineEnums()
{
    // VH_CONSTANT makes the string from the spelling and takes the value from the compiler, so a
    // misspelt name does not compile and no number is typed by hand.
    return {
    {QStringLiteral("Season"), SeasonDeclaration(), {
        VH_CONSTANT(kSeaSeason), VH_CONSTANT(kFireSeason), VH_CONSTANT(kEarthSeason),
        VH_CONSTANT(kDarkSeason), VH_CONSTANT(kStormSeason), VH_CONSTANT(kSacredTime),
        VH_CONSTANT(kNoMoreSeasons),
    }},
    {QStringLiteral("Screen"), ScreenDeclaration(), {
        VH_CONSTANT(screen_Clan), VH_CONSTANT(screen_Magic), VH_CONSTANT(screen_Map),
        VH_CONSTANT(screen_Relations), VH_CONSTANT(screen_War), VH_CONSTANT(screen_Wealth),
        VH_CONSTANT(screen_Lore), VH_CONSTANT(screen_Saga), VH_CONSTANT(screen_Controls),
        VH_CONSTANT(screen_SacredTime), VH_CONSTANT(screen_Reorganize), VH_CONSTANT(screen_Venture),
        VH_CONSTANT(screen_Emissary), VH_CONSTANT(screen_Foray), VH_CONSTANT(screen_Ritual),
        VH_CONSTANT(screen_Sacrifice), VH_CONSTANT(screen_Spirit), VH_CONSTANT(screen_Temple),
        VH_CONSTANT(screen_CattleRaid), VH_CONSTANT(screen_HonorRaid), VH_CONSTANT(screen_Fortify),
        VH_CONSTANT(screen_Raid), VH_CONSTANT(screen_Warriors), VH_CONSTANT(screen_Caravan),
        VH_CONSTANT(screen_MainMenu), VH_CONSTANT(screen_ChooseGame), VH_CONSTANT(screen_Marketing),
        VH_CONSTANT(screen_Thanks), VH_CONSTANT(screen_Menu), VH_CONSTANT(screen_Intro),
        VH_CONSTANT(screen_IntroRecap), VH_CONSTANT(screen_Scene), VH_CONSTANT(screen_Spiritquest),
        VH_CONSTANT(screen_Myth), VH_CONSTANT(screen_Lost), VH_CONSTANT(screen_Victory),
        VH_CONSTANT(screen_Won), VH_CONSTANT(screen_BattleResults), VH_CONSTANT(screen_Manual),
        VH_CONSTANT(screen_ChooseLeader), VH_CONSTANT(screen_SacrificeDetails),
        VH_CONSTANT(screen_HeroicCombat), VH_CONSTANT(screen_Prolog), VH_CONSTANT(screen_EndQuest),
        VH_CONSTANT(screen_EndScene), VH_CONSTANT(screen_FinalSceneProlog),
        VH_CONSTANT(screen_FinalScene), VH_CONSTANT(screen_PrologIntro),
        VH_CONSTANT(screen_SceneNoProlog), VH_CONSTANT(screen_FirstOfYear), VH_CONSTANT(screen_All),
    }},
    {QStringLiteral("ConcernID"), ConcernIDDeclaration(), {
        VH_CONSTANT(concern_HealthStress), VH_CONSTANT(concern_MoraleStress),
        VH_CONSTANT(concern_PopulationStress), VH_CONSTANT(concern_SizeStress),
        VH_CONSTANT(concern_TricksterChiefClan), VH_CONSTANT(concern_HarmonyMagicStress),
        VH_CONSTANT(concern_HealthMagicStress), VH_CONSTANT(concern_UnfinishedHouses),
        VH_CONSTANT(concern_ClanGeneric), VH_CONSTANT(concern_DistractingConflict),
        VH_CONSTANT(concern_Starvation), VH_CONSTANT(concern_DreadSecret),
        VH_CONSTANT(concern_LeadersUnderFire), VH_CONSTANT(concern_SicknessWarning),
        VH_CONSTANT(concern_WoundsWarning), VH_CONSTANT(concern_FewChildrenWarning),
        VH_CONSTANT(concern_NoChiefWarning), VH_CONSTANT(concern_BrokenRingWarning),
        VH_CONSTANT(concern_IdleHandsWarning), VH_CONSTANT(concern_WastedHandsWarning),
        VH_CONSTANT(concern_ChildrenBadOmen), VH_CONSTANT(concern_ChildrenGoodOmen),
        VH_CONSTANT(concern_DiseaseSpiritOmen), VH_CONSTANT(concern_GoodHealthOmen),
        VH_CONSTANT(concern_ClanSquabblesOmen), VH_CONSTANT(concern_ClanHarmonyOmen),
        VH_CONSTANT(concern_ReplaceRingOmen), VH_CONSTANT(concern_DivineDisfavor),
        VH_CONSTANT(concern_DivineIndifference), VH_CONSTANT(concern_Haunting),
        VH_CONSTANT(concern_BadLuck), VH_CONSTANT(concern_RitualMagicStress),
        VH_CONSTANT(concern_SpiritIndifference), VH_CONSTANT(concern_OffendedAncestors),
        VH_CONSTANT(concern_GodsWarRages), VH_CONSTANT(concern_MagicGeneric),
        VH_CONSTANT(concern_RitualPreparation), VH_CONSTANT(concern_ExtraWorshippers),
        VH_CONSTANT(concern_Ritual1Auspicious), VH_CONSTANT(concern_QuestingBadOmen),
        VH_CONSTANT(concern_QuestingGoodOmen), VH_CONSTANT(concern_VisitOtherworldOmen),
        VH_CONSTANT(concern_LearnSomethingOmen), VH_CONSTANT(concern_MoreSpiritsOmen),
        VH_CONSTANT(concern_BanditryThreat), VH_CONSTANT(concern_ChaosThreat),
        VH_CONSTANT(concern_UndeadThreat), VH_CONSTANT(concern_ExploringMagicStress),
        VH_CONSTANT(concern_MapGeneric), VH_CONSTANT(concern_BlankMaps),
        VH_CONSTANT(concern_ExploringBadOmen), VH_CONSTANT(concern_ExploringGoodOmen),
        VH_CONSTANT(concern_ChaosBadOmen), VH_CONSTANT(concern_ChaosGoodOmen),
        VH_CONSTANT(concern_PromisedToExplore), VH_CONSTANT(concern_CaptureHorsesBadOmen),
        VH_CONSTANT(concern_CaptureHorsesGoodOmen), VH_CONSTANT(concern_ExploreAnywhereOmen),
        VH_CONSTANT(concern_ExploreSkelmOmen), VH_CONSTANT(concern_ShouldSearchSpirits),
        VH_CONSTANT(concern_ExploreAnywhere2Omen), VH_CONSTANT(concern_WorldEndOmen),
        VH_CONSTANT(concern_TricksterChiefRelations), VH_CONSTANT(concern_DiplomacyMagicStress),
        VH_CONSTANT(concern_RelationsGeneric), VH_CONSTANT(concern_CleanSlate),
        VH_CONSTANT(concern_Fearsomeness), VH_CONSTANT(concern_Popularity),
        VH_CONSTANT(concern_RelationsBadOmen), VH_CONSTANT(concern_RelationsGoodOmen),
        VH_CONSTANT(concern_BattleLuck), VH_CONSTANT(concern_WarMagicStress),
        VH_CONSTANT(concern_WarGeneric), VH_CONSTANT(concern_VulnerableFoe),
        VH_CONSTANT(concern_WatchfulFoe), VH_CONSTANT(concern_OnAlert),
        VH_CONSTANT(concern_TrainedWarriors), VH_CONSTANT(concern_Arrows),
        VH_CONSTANT(concern_FortStress), VH_CONSTANT(concern_InsufficientWarriorsWarning),
        VH_CONSTANT(concern_NoRaidOathWarning), VH_CONSTANT(concern_FortificationsRuinedWarning),
        VH_CONSTANT(concern_RaidOathWarning), VH_CONSTANT(concern_RaidLuckOmen),
        VH_CONSTANT(concern_NoRaidOmen), VH_CONSTANT(concern_Ravens1Omen),
        VH_CONSTANT(concern_Ravens2Omen), VH_CONSTANT(concern_Ravens3Omen),
        VH_CONSTANT(concern_CattleRaidLuckOmen), VH_CONSTANT(concern_ShouldRaid1Omen),
        VH_CONSTANT(concern_ShouldRaid2Omen), VH_CONSTANT(concern_FreeRaidOmen),
        VH_CONSTANT(concern_GrazingStress), VH_CONSTANT(concern_HerdStress),
        VH_CONSTANT(concern_HuntingStress), VH_CONSTANT(concern_PastureStress),
        VH_CONSTANT(concern_TradeStress), VH_CONSTANT(concern_WealthStress),
        VH_CONSTANT(concern_CraftStress), VH_CONSTANT(concern_SmallPastures),
        VH_CONSTANT(concern_CropStress), VH_CONSTANT(concern_FoodStress),
        VH_CONSTANT(concern_HerdDisease), VH_CONSTANT(concern_HorseDisease),
        VH_CONSTANT(concern_FoodBounty), VH_CONSTANT(concern_FieldsMagicStress),
        VH_CONSTANT(concern_PasturesMagicStress), VH_CONSTANT(concern_WildsMagicStress),
        VH_CONSTANT(concern_CraftsMagicStress), VH_CONSTANT(concern_HorseStress),
        VH_CONSTANT(concern_HerderStress), VH_CONSTANT(concern_FarmerShortageWarning),
        VH_CONSTANT(concern_HerderShortage), VH_CONSTANT(concern_HorseShortage),
        VH_CONSTANT(concern_FoodLowWarning), VH_CONSTANT(concern_ClimateChange),
        VH_CONSTANT(concern_SmallFields), VH_CONSTANT(concern_FoodGoneWarning),
        VH_CONSTANT(concern_HerdSizeWarning), VH_CONSTANT(concern_FoodProductionWarning),
        VH_CONSTANT(concern_WePayTribute), VH_CONSTANT(concern_ForagingStress),
        VH_CONSTANT(concern_FieldsStress), VH_CONSTANT(concern_PunishingWind),
        VH_CONSTANT(concern_Sky), VH_CONSTANT(concern_DriedFish), VH_CONSTANT(concern_DriedGoat),
        VH_CONSTANT(concern_WealthGeneric), VH_CONSTANT(concern_Thessam),
        VH_CONSTANT(concern_ChaosDung), VH_CONSTANT(concern_CropFailure),
        VH_CONSTANT(concern_CraftingBadOmen), VH_CONSTANT(concern_CraftingGoodOmen),
        VH_CONSTANT(concern_ForagingBadOmen), VH_CONSTANT(concern_ForagingGoodOmen),
        VH_CONSTANT(concern_HuntingBadOmen), VH_CONSTANT(concern_HuntingGoodOmen),
        VH_CONSTANT(concern_TradingBad1Omen), VH_CONSTANT(concern_TradingGood1Omen),
        VH_CONSTANT(concern_TradingBad2Omen), VH_CONSTANT(concern_TradingGood2Omen),
        VH_CONSTANT(concern_CalvesBadOmen), VH_CONSTANT(concern_CalvesGoodOmen),
        VH_CONSTANT(concern_ColtsBadOmen), VH_CONSTANT(concern_ColtsGoodOmen),
        VH_CONSTANT(concern_MilkBadOmen), VH_CONSTANT(concern_MilkGoodOmen),
        VH_CONSTANT(concern_VerminBadOmen), VH_CONSTANT(concern_IncreaseHerdOmen),
        VH_CONSTANT(concern_IncreaseTreasuresOmen), VH_CONSTANT(concern_ColdWinterOmen),
        VH_CONSTANT(concern_MildWinterOmen), VH_CONSTANT(concern_FewMosquitosOmen),
        VH_CONSTANT(concern_Vague1Omen), VH_CONSTANT(concern_Vague2Omen),
        VH_CONSTANT(concern_Vague3Omen), VH_CONSTANT(concern_Vague4Omen),
        VH_CONSTANT(concern_Vague5Omen), VH_CONSTANT(concern_ContradictoryOmen),
        VH_CONSTANT(concern_ClanMagicBadOmen), VH_CONSTANT(concern_ClanMagicGoodOmen),
        VH_CONSTANT(concern_NoDiplomacyMagicOmen), VH_CONSTANT(concern_NoFoodMagicOmen),
        VH_CONSTANT(concern_NoHealthMagicOmen), VH_CONSTANT(concern_NoHerdMagicOmen),
        VH_CONSTANT(concern_NoRitualMagicOmen), VH_CONSTANT(concern_NoTradeMagicOmen),
        VH_CONSTANT(concern_NoWarMagicOmen), VH_CONSTANT(concern_NoWildsMagicOmen),
        VH_CONSTANT(concern_MoreExploringMagicOmen), VH_CONSTANT(concern_NoOmen),
        VH_CONSTANT(concern_INVALID),
    }},
    {QStringLiteral("ConcernType"), ConcernTypeDeclaration(), {
        VH_CONSTANT(kOngoingConcern), VH_CONSTANT(kTransientConcern), VH_CONSTANT(kWarningConcern),
        VH_CONSTANT(kOmenConcern), VH_CONSTANT(kPermanentConcern),
    }},
    {QStringLiteral("OmenBalance"), OmenBalanceDeclaration(), {
        VH_CONSTANT(kOmenGood), VH_CONSTANT(kOmenNeutral), VH_CONSTANT(kOmenBad),
        VH_CONSTANT(kOmenTerrible),
    }},
    {QStringLiteral("Goal"), GoalDeclaration(), {
        VH_CONSTANT(goal_Story), VH_CONSTANT(goal_Favor), VH_CONSTANT(goal_Tribute),
        VH_CONSTANT(goal_GiveGifts), VH_CONSTANT(goal_ProposeAlliance),
        VH_CONSTANT(goal_ResolveFeud), VH_CONSTANT(goal_EstablishRoute),
        VH_CONSTANT(goal_BuyCattle), VH_CONSTANT(goal_SellCattle), VH_CONSTANT(goal_BuyFood),
        VH_CONSTANT(goal_SellFood), VH_CONSTANT(goal_BuyGoods), VH_CONSTANT(goal_SellGoods),
        VH_CONSTANT(goal_BuyHorses), VH_CONSTANT(goal_SellHorses), VH_CONSTANT(goal_BuyTreasure),
        VH_CONSTANT(goal_SellTreasure), VH_CONSTANT(goal_Explore), VH_CONSTANT(goal_Forage),
        VH_CONSTANT(goal_CaptureHorses), VH_CONSTANT(goal_SearchForSpirits),
        VH_CONSTANT(goal_SearchForWeddingTreasure), VH_CONSTANT(goal_SearchForRegalia),
        VH_CONSTANT(goal_ForayAtHome), VH_CONSTANT(goal_ExploreAtHome),
        VH_CONSTANT(goal_ForageAtHome), VH_CONSTANT(goal_CaptureHorsesAtHome),
        VH_CONSTANT(goal_SearchForSpiritsAtHome),
    }},
    {QStringLiteral("MissionOutcome"), MissionOutcomeDeclaration(), {
        VH_CONSTANT(outcome_Success), VH_CONSTANT(outcome_Midpoint), VH_CONSTANT(outcome_Report),
        VH_CONSTANT(outcome_Return), VH_CONSTANT(outcome_ReturnWithReport),
        VH_CONSTANT(outcome_ReturnWithScript), VH_CONSTANT(outcome_Lost),
        VH_CONSTANT(outcome_Interruption), VH_CONSTANT(outcome_WinterSetback),
        VH_CONSTANT(outcome_DoomedBySpiritquest), VH_CONSTANT(outcome_SavedBySpiritquest),
        VH_CONSTANT(outcome_Aborted),
    }},
    {QStringLiteral("ScriptResult"), ScriptResultDeclaration(), {
        VH_CONSTANT(kSceneDone), VH_CONSTANT(kSceneFinal), VH_CONSTANT(kTriggerScript),
        VH_CONSTANT(kSceneContinues), VH_CONSTANT(kNewChoice), VH_CONSTANT(kDoOffensiveBattle),
        VH_CONSTANT(kDoDefensiveBattle), VH_CONSTANT(kDoSpiritquest),
        VH_CONSTANT(kDoOffensiveHonorRaid), VH_CONSTANT(kDoDefensiveHonorRaid),
        VH_CONSTANT(kShowTextOnly), VH_CONSTANT(kChangeClanName), VH_CONSTANT(kNewMusic),
        VH_CONSTANT(kNewPicture), VH_CONSTANT(kResetDeltas), VH_CONSTANT(kShowDeltas),
        VH_CONSTANT(kDoCattleRaid), VH_CONSTANT(kDoDefensiveCattleRaid),
        VH_CONSTANT(kShowSmallFaces), VH_CONSTANT(kDisableResponse),
    }},
    {QStringLiteral("ScriptChoice"), ScriptChoiceDeclaration(), {
        VH_CONSTANT(kChooseClan), VH_CONSTANT(kChooseClans), VH_CONSTANT(kChooseTribe),
        VH_CONSTANT(kChooseDeity), VH_CONSTANT(kChooseDeityIncludingChaos),
        VH_CONSTANT(kChooseDeityList), VH_CONSTANT(kChooseSpirit), VH_CONSTANT(kChooseLeader),
        VH_CONSTANT(kChooseTreasure), VH_CONSTANT(kChooseTreasures), VH_CONSTANT(kChooseHerds),
        VH_CONSTANT(kChooseGoods), VH_CONSTANT(kChooseSacrifice), VH_CONSTANT(kChooseFood),
        VH_CONSTANT(kChooseHorses), VH_CONSTANT(kChooseWealth), VH_CONSTANT(kChooseWealthAndFood),
        VH_CONSTANT(kChooseWealthAndHorses), VH_CONSTANT(kChooseNumber),
        VH_CONSTANT(kChooseWarriors), VH_CONSTANT(kChooseMilitary), VH_CONSTANT(kChooseYesNo),
        VH_CONSTANT(kChooseOptions), VH_CONSTANT(kChooseName), VH_CONSTANT(kChooseTribute),
        VH_CONSTANT(kChooseShortcall), VH_CONSTANT(kChooseEscort), VH_CONSTANT(kChooseEND),
        VH_CONSTANT(kNestedScriptDone),
    }},
    {QStringLiteral("FinalState"), FinalStateDeclaration(), {
        VH_CONSTANT(kContinuing), VH_CONSTANT(kGameWon), VH_CONSTANT(kGameLost),
        VH_CONSTANT(kGameLostDisbanded), VH_CONSTANT(kGameLostRival),
        VH_CONSTANT(kGameLostDisaster), VH_CONSTANT(kGameLostDeadLineage),
        VH_CONSTANT(kGameLostNothingness), VH_CONSTANT(kGameLostCannibalism),
        VH_CONSTANT(kGameLostOoze),
    }},
    {QStringLiteral("OppositionLevel"), OppositionLevelDeclaration(), {
        VH_CONSTANT(vs_Easy), VH_CONSTANT(vs_Standard), VH_CONSTANT(vs_Combat),
        VH_CONSTANT(vs_Hard), VH_CONSTANT(vs_Heroic), VH_CONSTANT(vs_SIZE),
    }},
    };
}

TEST(EnumNames, ParsedDeclarationsAgreeWithTheCompiler)
{
    // The list that EngineEnums returns lives as long as the loop, so the reference stays valid in
    // its body.
    for (const NamedEnum& named : EngineEnums()) {
        SCOPED_TRACE(named.name.toStdString());
        // Comparing the lists covers spelling, value, order and count at once. A value read
        // wrongly also shows in the constants that count on from it.
        EXPECT_EQ(ParseEnumDeclaration(named.declaration), named.compiled);
        // No named enum of the engine has two constants with one value.
        QSet<qint32> values;
        for (const EnumConstant& constant : named.compiled) values.insert(constant.value);
        // A set drops repeats, so a smaller size would mean a shared value, and the table keyed by
        // value would then lose a name.
        EXPECT_EQ(values.size(), named.compiled.size());
    }
}

// The test above compares two readings of one declaration and would accept a renumbered enum,
// since both sides move together. Here the numbers are written out, so an insertion that shifts
// one of the listed constants is noticed.
TEST(EnumNames, EngineEnumsHaveTheirSizesAndKeyValues)
{
    // The number of constants, not the highest value: screen_All is 9999 although Screen has 51
    // constants.
    EXPECT_EQ(ParseEnumDeclaration(ScreenDeclaration()).size(), 51);
    EXPECT_EQ(ParseEnumDeclaration(ConcernIDDeclaration()).size(), 172);
    EXPECT_EQ(ParseEnumDeclaration(GoalDeclaration()).size(), 28);
    EXPECT_EQ(ParseEnumDeclaration(ScriptResultDeclaration()).size(), 20);
    EXPECT_EQ(ParseEnumDeclaration(ScriptChoiceDeclaration()).size(), 29);
    // The texts that end with a comma.
    EXPECT_TRUE(GoalDeclaration().trimmed().endsWith(u','));
    // The counts of 28 and 20 above show that the empty piece after a final comma is not taken for
    // a constant.
    EXPECT_TRUE(ScriptResultDeclaration().trimmed().endsWith(u','));

    // The enum constants convert to qint32 by themselves, so this table tests the compiler's
    // numbers and not the parser. It includes negative values, such as goal_SearchForSpiritsAtHome
    // at -113, and jumps, such as kSacredTime at 6 and kNoMoreSeasons at 999.
    const struct { qint32 compiled; qint32 expected; } values[] = {
        {kNoMoreSeasons, 999}, {kSacredTime, 6}, {screen_Caravan, 33}, {screen_Thanks, 53},
        {screen_SceneNoProlog, 407}, {screen_FirstOfYear, 1001}, {screen_All, 9999},
        {concern_LeadersUnderFire, 113}, {concern_WastedHandsWarning, 127}, {concern_MoreSpiritsOmen, 256},
        {concern_WorldEndOmen, 356}, {concern_FreeRaidOmen, 559}, {concern_WePayTribute, 630},
        {concern_CropFailure, 649}, {concern_IncreaseTreasuresOmen, 670},
        {concern_MoreExploringMagicOmen, 772}, {concern_NoOmen, 799}, {concern_INVALID, 0},
        {kPermanentConcern, 5}, {kOmenTerrible, 8}, {goal_Story, 2048}, {goal_ResolveFeud, 4},
        {goal_EstablishRoute, 16384}, {goal_SellCattle, 8192}, {goal_SellTreasure, 1024},
        {goal_SearchForSpiritsAtHome, -113}, {outcome_Aborted, 11}, {vs_SIZE, 6},
        {kGameLostOoze, -8}, {kChooseEND, 28}, {kNestedScriptDone, -1}, {kShowDeltas, 15},
        {kDisableResponse, 25},
    };
    for (const auto& value : values) EXPECT_EQ(value.compiled, value.expected);
}

// The parser knows a plain number, a hexadecimal one and a shift; a constant without a value gets
// the previous value plus 1, and the first gets 0. Values are 32 bits wide and wrap. So "shift = 1
// << 4, afterShift" gives 16 and 17, and "big = 0xFFFFFFFF, wraps" gives -1 and then 0.
TEST(EnumNames, ParsesTheThreeValueFormsAndRunningValues)
{
    // The shift count is taken modulo 32, so 1 << 33 becomes 1 << 1, which is 2. Text after a
    // number is dropped, 12abc reading as 12, and a word in place of a number reads as 0. A second
    // "=" is ignored with what follows it: "a = 1 = 2, b" gives 1 and 2. After 2147483647 the
    // running value goes on at the lowest int.
    const struct {
        // Spaces, tabs and line breaks around names, "=" and commas do not count: the text that
        // starts with "first" is spread over several lines and still gives 3, 4 and -2.
        const char* text;
        // Empty for a text with nothing in it or with just a comma, as a piece without a name
        // makes no constant.
        QList<EnumConstant> expected;
    } cases[] = {
        {"kSeaSeason = 1, kFireSeason", {{"kSeaSeason", 1}, {"kFireSeason", 2}}},
        {"a, b, c", {{"a", 0}, {"b", 1}, {"c", 2}}},
        {"concern_HerdDisease= 612, next", {{"concern_HerdDisease", 612}, {"next", 613}}},
        {"  first =\n\t 3 ,\r\n second\n,\nthird = -2,", {{"first", 3}, {"second", 4}, {"third", -2}}},
        {"hex = 0x10, afterHex", {{"hex", 16}, {"afterHex", 17}}},
        {"shift = 1 << 4, afterShift", {{"shift", 16}, {"afterShift", 17}}},
        {"big = 0xFFFFFFFF, wraps", {{"big", -1}, {"wraps", 0}}},
        {"top = 1 << 31, bit = 1 << 33", {{"top", qint32(0x80000000u)}, {"bit", 2}}},
        {"x = 7 << 2", {{"x", 4}}},                      // only the count after "<<" matters
        {"n = -100, m, o = +5, p = 12abc, q = abc", {{"n", -100}, {"m", -99}, {"o", 5}, {"p", 12}, {"q", 0}}},
        {"a = 1 = 2, b", {{"a", 1}, {"b", 2}}},
        {"max = 2147483647, after", {{"max", 2147483647}, {"after", qint32(0x80000000u)}}},
        {"", {}},
        {" , ", {}},
    };
    for (const auto& c : cases) {
        // The text itself labels a failure, since the cases carry no names.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseEnumDeclaration(QString::fromUtf8(c.text)), c.expected);
    }
}

TEST(EnumNames, LaterConstantWinsASharedValue)
{
    // The table holds one name for a value, so b replaces a. The running value goes on from the
    // constant before, which makes c 1 + 1 = 2.
    const QMap<qint32, QString> names = EnumNamesByValue(QStringLiteral("a = 1, b = 1, c"));
    EXPECT_EQ(names.size(), 2);
    EXPECT_EQ(names.value(1), QStringLiteral("b"));
    EXPECT_EQ(names.value(2), QStringLiteral("c"));
}

// A lookup needs an exact match with a constant. Numbers just past the end are unknown, such as 12
// after outcome_Aborted at 11 or -9 after kGameLostOoze at -8. So are numbers in a gap, such as 16
// between kShowDeltas at 15 and kDisableResponse at 25.
TEST(EnumNames, DescribingFunctionsNameValuesOrSayUnknown)
{
    const struct {
        // A common std::function type lets the describing functions of different enums stand in
        // one table. They take plain integers, as an unknown value has no constant to pass.
        std::function<QString(qint32)> describe;
        // Zero gets no special treatment: it is concern_INVALID in ConcernID but unknown in
        // Season, OppositionLevel and ScriptChoice. The lowest int in the last case is written as
        // a difference, because 2147483648 by itself does not fit an int.
        qint32 value;
        // An unknown value shows the name of its enum and the number in signed decimal, down to
        // -2147483648.
        const char* expected;
    } cases[] = {
        {ScreenDescription, screen_Clan, "screen_Clan"},
        {ScreenDescription, 11, "<unknown Screen: 11>"},
        {SeasonDescription, kFireSeason, "kFireSeason"},
        {SeasonDescription, 0, "<unknown Season: 0>"},
        {ConcernIDDescription, 0, "concern_INVALID"},
        {ConcernIDDescription, 612, "concern_HerdDisease"},
        {ConcernIDDescription, 254, "<unknown ConcernID: 254>"},
        {ConcernTypeDescription, 3, "kWarningConcern"},
        {ConcernTypeDescription, 6, "<unknown ConcernType: 6>"},
        {OmenBalanceDescription, 9, "kOmenBad"},
        {OmenBalanceDescription, 12, "<unknown OmenBalance: 12>"},
        {GoalDescription, -110, "goal_ExploreAtHome"},
        {GoalDescription, 4096, "goal_BuyCattle"},
        {GoalDescription, -1, "<unknown Goal: -1>"},
        {MissionOutcomeDescription, 5, "outcome_ReturnWithScript"},
        {MissionOutcomeDescription, 12, "<unknown MissionOutcome: 12>"},
        {OppositionLevelDescription, vs_Heroic, "vs_Heroic"},
        {OppositionLevelDescription, 0, "<unknown OppositionLevel: 0>"},
        {FinalStateDescription, kGameLostRival, "kGameLostRival"},
        {FinalStateDescription, -9, "<unknown FinalState: -9>"},
        {ScriptChoiceDescription, -1, "kNestedScriptDone"},
        {ScriptChoiceDescription, 0, "<unknown ScriptChoice: 0>"},
        {ScriptResultDescription, kDisableResponse, "kDisableResponse"},
        {ScriptResultDescription, 16, "<unknown ScriptResult: 16>"},
        {ScriptResultDescription, -2147483647 - 1, "<unknown ScriptResult: -2147483648>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(c.describe(c.value), QString::fromUtf8(c.expected));
    }
}

// Declared here so that its first use is the threaded test's, whichever tests ran before.
VH_NAMED_ENUM(FirstUsedOnThreads, threads_None = 0, threads_One, threads_Many = 0x40, threads_All = 1 << 10)

TEST(EnumNames, TheTableIsParsedOnceAndACallerCannotChangeIt)
{
    // QMap shares its data between copies until one of them is written to, so handing out the
    // table by value costs little and still keeps the original out of the caller's reach.
    QMap<qint32, QString> first = SeasonNamesByValue();
    // The seven season constants, kNoMoreSeasons included. The test stops here on any other size,
    // since the later checks build on it.
    ASSERT_EQ(first.size(), 7);
    // Kept, not parsed again: two calls hand out the same table.
    EXPECT_TRUE(first.isSharedWith(SeasonNamesByValue()));
    // Writing through the non-const operator first detaches the map from the shared data, so this
    // must come after the isSharedWith check. From here on, first holds a map of its own.
    first[kSeaSeason] = QStringLiteral("changed");
    first.remove(kFireSeason);
    // Asked for again after the edits. Had they reached the kept table, it would have 6 entries
    // here and "changed" for kSeaSeason.
    const QMap<qint32, QString> second = SeasonNamesByValue();
    EXPECT_EQ(second.size(), 7);
    EXPECT_EQ(second.value(kSeaSeason), QStringLiteral("kSeaSeason"));
    // The describing function must still find the name that was removed from first.
    EXPECT_EQ(SeasonDescription(kFireSeason), QStringLiteral("kFireSeason"));
}

// The table is built at its first use, so threads arriving together must not see it half filled.
// Eight threads wait at a gate, then read names and edit copies of the table for 200 rounds.
TEST(EnumNames, ThreadsThatMeetAtTheFirstUseAllReadTheWholeTable)
{
    constexpr int kThreads = 8;
    // Counts the threads that have not reached the gate. A thread takes one off and waits for 0,
    // so none goes on before the eighth has arrived; yield leaves the processor to those still
    // starting.
    std::atomic<int> waiting{kThreads};
    // A thread writes only the slot with its own number, so no lock is needed, and an array does
    // not move its elements while the threads run.
    std::array<QStringList, kThreads> seen;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The loop goes on changing t, so it is captured by value. The counter and the result
        // slots are captured by reference and outlive the threads, which are joined below.
        threads.emplace_back([&, t] {
            // Start together, so that the first uses race.
            --waiting;
            while (waiting.load() > 0) std::this_thread::yield();
            // Round 0 is the race for the first use; the later rounds mix lookups with copies
            // being changed on other threads.
            for (int round = 0; round < 200; ++round) {
                // threads_Many is 0x40, or 64, and threads_All is 1 << 10, or 1024. The number 2
                // has no name, because threads_One is 1 and the next constant jumps to 64.
                seen[t] = {FirstUsedOnThreadsDescription(threads_Many), FirstUsedOnThreadsDescription(threads_All),
                           FirstUsedOnThreadsDescription(2)};
                QMap<qint32, QString> mine = FirstUsedOnThreadsNamesByValue();
                // The insertion detaches this copy from the shared data. If it reached the shared
                // table instead, round 2 would give the number 2 a name, and later lookups would
                // return "mine" in place of the unknown text.
                mine.insert(round, QStringLiteral("mine")); // a thread's own copy
            }
        });
    }
    // Joining comes before seen is read, because it makes the threads' writes visible here.
    // Destroying a std::thread that is still joinable would also end the program.
    for (std::thread& thread : threads) thread.join();
    for (const QStringList& names : seen)
        EXPECT_EQ(names, QStringList({QStringLiteral("threads_Many"), QStringLiteral("threads_All"),
                                      QStringLiteral("<unknown FirstUsedOnThreads: 2>")}));
    // Still the four declared constants; insertions that leaked out of the copies would have
    // raised the count.
    EXPECT_EQ(FirstUsedOnThreadsNamesByValue().size(), 4);
}

// Strings are put together from the spellings of constants, so renaming a constant changes them as
// well. mid(1) drops the leading "k", which turns "kSacredTime" into "SacredTime".
TEST(EnumNames, NamesServeAsData)
{
    // The season openers and the lost-game achievement are formed from the names.
    EXPECT_EQ(QStringLiteral("fragment_") + SeasonDescription(kSacredTime).mid(1), QStringLiteral("fragment_SacredTime"));
    // remove edits the temporary QString that the call returned, not the kept table.
    // "kGameLostRival" without "kGame" leaves "LostRival".
    EXPECT_EQ(FinalStateDescription(kGameLostRival).remove(QStringLiteral("kGame")), QStringLiteral("LostRival"));
}

} // namespace

#undef VH_CONSTANT
