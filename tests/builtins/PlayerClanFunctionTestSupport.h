// The built-ins on the player clan (concerns and benefits, resources and conditions, the council
// ring and leaders, deities and temples) for their tests: one table of every name with arguments
// that a new game takes without a fault, the fixture scenes that call each name with those
// arguments and with variables, and a game that calls one built-in with any values.
#pragma once

#include "FunctionTestSupport.h"

#include <functional>
#include <initializer_list>
#include <vector>

using PlayerClanCall = BuiltinCall;

inline void withMoraleStress(FunctionsGame&)
{
    PlayerClan::playerClan()->addConcern(Concern::concernWithID(concern_MoraleStress, QStringLiteral("bad news"), 1, 4));
}

inline const std::vector<PlayerClanCall>& playerClanCalls()
{
    static const std::vector<PlayerClanCall> table{
        // Concerns and benefits.
        {"AddConcern", "1, 102, 2, \"the feud drags on\"", "function_AddConcern:"},
        {"AddBenefit", "1009, 2, \"neighbours owe us\"", "function_AddBenefit:"},
        {"AddRewardForChoosing", "leader, 2", "function_AddRewardForChoosing:arg2:"},
        {"BanishConcerns", "0", "function_BanishConcerns:"},
        {"CancelConcern", "0, 102", "function_CancelConcern:arg2:", withMoraleStress},
        {"CancelGenericConcern", "102, \"bad\"", "function_CancelGenericConcern:arg2:", withMoraleStress},
        {"DistractingConflict", "2, \"a quarrel over cattle\", leader, 0", "function_DistractingConflict:"},
        {"ExtendConcern", "102, 2", "function_ExtendConcern:arg2:", withMoraleStress},
        {"HaveGenericConcern", "102, \"bad\"", "function_HaveGenericConcern:arg2:"},
        {"LevelOfConcern", "102", "function_LevelOfConcern:"},
        {"LevelOfFoodConcerns", "", "function_LevelOfFoodConcerns"},
        {"PreventComplaint", "124, 2", "function_PreventComplaint:arg2:"},
        {"RecapText", "1, \"A good year.\"", "function_RecapText:arg2:"},
        {"Stresses", "", "function_Stresses"},
        {"WeHaveMagicBounty", "", "function_WeHaveMagicBounty"},
        {"WeHaveMagicStress", "", "function_WeHaveMagicStress"},
        // Resources and conditions.
        {"FoodIsDire", "", "function_FoodIsDire"},
        {"FoodIsScant", "", "function_FoodIsScant"},
        {"FoodIsSurplus", "", "function_FoodIsSurplus"},
        {"FoodIsEnough", "", "function_FoodIsEnough"},
        {"GoodsAreScant", "", "function_GoodsAreScant"},
        {"GoodsAreEnough", "", "function_GoodsAreEnough"},
        {"GoodsAreSurplus", "", "function_GoodsAreSurplus"},
        {"HerdsAreScant", "", "function_HerdsAreScant"},
        {"HerdsAreSurplus", "", "function_HerdsAreSurplus"},
        {"HerdsAreEnough", "", "function_HerdsAreEnough"},
        {"HerdsInTrouble", "", "function_HerdsInTrouble"},
        {"HerdsInNoTrouble", "", "function_HerdsInNoTrouble"},
        {"HorsesAreScant", "", "function_HorsesAreScant"},
        {"HorsesAreSurplus", "", "function_HorsesAreSurplus"},
        {"HorsesAreEnough", "", "function_HorsesAreEnough"},
        {"WarriorsAreScant", "", "function_WarriorsAreScant"},
        {"WarriorsAreSurplus", "", "function_WarriorsAreSurplus"},
        {"WarriorsAreEnough", "", "function_WarriorsAreEnough"},
        {"WealthIsScant", "", "function_WealthIsScant"},
        {"WealthIsSurplus", "", "function_WealthIsSurplus"},
        {"WealthIsEnough", "", "function_WealthIsEnough"},
        {"PopulationIsHigh", "", "function_PopulationIsHigh"},
        {"FewChildren", "", "function_FewChildren"},
        {"ManyChildren", "", "function_ManyChildren"},
        {"PopulationIsScant", "", "function_PopulationIsScant"},
        {"SickAndWoundedAreHigh", "", "function_SickAndWoundedAreHigh"},
        {"SickAndWoundedAreLow", "", "function_SickAndWoundedAreLow"},
        {"TreasuresAreSurplus", "", "function_TreasuresAreSurplus"},
        {"MoodImpact", "", "function_MoodImpact"},
        {"SeasonsSinceLastExploration", "", "function_SeasonsSinceLastExploration"},
        {"FortificationsInclude", "1", "function_FortificationsInclude:"},
        {"CanPerformVenture", "\"venture_Feast\"", "function_CanPerformVenture:"},
        {"GainTributeFrom", "rival", "function_GainTributeFrom:"},
        // The council ring and leaders.
        {"AllFamiliesOnRing", "", "function_AllFamiliesOnRing"},
        {"AnyWorshipper", "1", "function_AnyWorshipper:"},
        {"AvailableTrait", "3", "function_AvailableTrait:"},
        {"AvailableTraitRep", "3", "function_AvailableTraitRep:"},
        {"AvailableWorshipper", "1", "function_AvailableWorshipper:"},
        {"ClanMemberWith", "0, 0", "function_ClanMemberWith:arg2:"},
        {"ClanMembers", "", "function_ClanMembers"},
        {"EntireClan", "", "function_EntireClan"},
        {"EntireRing", "", "function_EntireRing"},
        {"FillRingVacancy", "second", "function_FillRingVacancy:", [](FunctionsGame& g) { g.player->vacateRing(3); }},
        {"MakeNewRing", "0", "function_MakeNewRing:"},
        {"ReligionIsOnRing", "1", "function_ReligionIsOnRing:"},
        {"RingAvailableCount", "", "function_RingAvailableCount"},
        {"RingCount", "", "function_RingCount"},
        {"RingEntirely", "70", "function_RingEntirely:"},
        {"RingEntirelyVacant", "", "function_RingEntirelyVacant"},
        {"RingMemberWithReligion", "1", "function_RingMemberWithReligion:"},
        {"RingMemberWithTrait", "3", "function_RingMemberWithTrait:"},
        {"RingMembers", "", "function_RingMembers"},
        {"RoyalistOnRingBesidesKing", "", "function_RoyalistOnRingBesidesKing"},
        {"SingleFamilyRing", "", "function_SingleFamilyRing"},
        {"TraitOnRing", "3", "function_TraitOnRing:"},
        // Deities, blessings and temples.
        {"LearnDeity", "3", "function_LearnDeity:"},
        {"LivingGods", "", "function_LivingGods"},
        {"DeadGods", "", "function_DeadGods"},
        {"LearnBlessing", "\"RainCall\"", "function_LearnBlessing:"},
        {"CanAddBlessing", "2", "function_CanAddBlessing:"},
        {"NormalSacrifice", "2", "function_NormalSacrifice:"},
        {"AdjustTempleHP", "2, 1", "function_AdjustTempleHP:arg2:",
         [](FunctionsGame& g) { g.player->setTempleSize(1, 2, false); }},
        {"CanBuildTemple", "0", "function_CanBuildTemple:"},
        {"DamagedTemples", "Deity(2)", "function_DamagedTemples:"},
        {"MostDamaged", "Deity(2)", "function_MostDamaged:"},
        {"HaveShrine", "2", "function_HaveShrine:"},
        {"ShrineCount", "0", "function_ShrineCount:"},
        {"TempleCount", "70", "function_TempleCount:"},
        {"TempleHP", "2", "function_TempleHP:"},
        {"TempleHPAdequate", "Deity(2)", "function_TempleHPAdequate:"},
    };
    return table;
}

// How many arguments the call takes: none, one (or one array of them), two.
inline int playerClanCallArity(const PlayerClanCall& call)
{
    const QString selector = QString::fromLatin1(call.selector);
    if (selector.endsWith(QLatin1String(":arg2:"))) return 2;
    if (selector.endsWith(QLatin1Char(':'))) return int(QString::fromLatin1(call.arguments).count(QLatin1Char(','))) + 1;
    return 0;
}


// Per name: a scene that calls it with the table's arguments, and one that calls it with the
// variables arg1 ... arg4, so that a test can pass any values. Each marks that it went on.
inline QString playerClanScenes()
{
    QString text = builtinCallScenes(playerClanCalls());
    for (const PlayerClanCall& call : playerClanCalls()) text += builtinWithSceneText(call.name, playerClanCallArity(call));
    return text;
}

// A game in which a test calls one built-in on the player clan with any values.
class PlayerClanGame : public FunctionsGame {
public:
    // Runs the built-in with the values as arg1 ... and answers what the scene assigned; a
    // fault that stops the scene leaves `wentOn` false.
    OSLValue call(const char* name, std::initializer_list<OSLValue> arguments = {})
    {
        int i = 0;
        for (const OSLValue& argument : arguments) Game::setVariableToValue(QStringLiteral("arg%1").arg(++i), argument);
        set("wentOn", 0);
        set("answer", -99);
        run(builtinWithScene(name));
        return value("answer");
    }
    int callInteger(const char* name, std::initializer_list<OSLValue> arguments = {})
    {
        return call(name, arguments).integerValue();
    }
    static bool wentOn() { return integer("wentOn") == 1; }

    static OSLValue n(int number) { return OSLValue::valueWithInteger(number); }
    static OSLValue text(const char* s) { return OSLValue::valueWithString(QString::fromUtf8(s)); }
    static OSLValue deity(int d) { return OSLValue::valueWithDeity(d); }
    OSLValue person(int index) const { return OSLValue::valueWithPerson(player->findPerson(index), index); }
};
