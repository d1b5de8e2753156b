// Every built-in of the text and list, battle, wealth, end-of-game and achievement, and calendar topics, called by a compiled scene
// with the call words the scene compiler writes, reaches its own entry of the registry under its
// exact selector, and runs without a fault.
#include "AchievementTestSupport.h"
#include "FunctionTestSupport.h"

#include "script/ScriptFunctionRegistry.h"

namespace {

using Call = BuiltinCall;

// Serves both as the source of the scene text and as the list of expected selectors. A built-in of
// these topics is exercised here once it has a row, and its argument text must be valid script,
// since it is compiled with the scene.
const std::vector<Call>& calendarCalls()
{
    // Commas inside a quoted text don't separate arguments: RandomStringNot has two, the list
    // "oak,ash,elm" and "ash", so its selector ends in "arg2:". CountsWithin and Casualties have
    // three and end in a single colon. The rows for lists pass the single clan in rival where a
    // list could stand, so one value has to work as a list of one. TrackSacrifice takes the result
    // of Deity(3), a nested call, so running that row involves two built-ins.
    static const std::vector<Call> table{
        // Texts, names, lists and random picks.
        {"AnForString", "\"Eagle\"", "function_AnForString:"},
        {"CapitalizeString", "\"eagle\"", "function_CapitalizeString:"},
        {"MoodDescription", "", "function_MoodDescription"},
        {"Deity", "3", "function_Deity:"},
        {"RandomMyth", "", "function_RandomMyth"},
        {"SpiritExplanation", "\"Old Stag\"", "function_SpiritExplanation:"},
        {"FemaleName", "", "function_FemaleName"},
        {"MaleName", "", "function_MaleName"},
        {"FemaleNameLock", "", "function_FemaleNameLock"},
        {"MaleNameLock", "", "function_MaleNameLock"},
        {"OutsiderFemaleName", "", "function_OutsiderFemaleName"},
        {"OutsiderMaleName", "", "function_OutsiderMaleName"},
        {"LockName", "\"Tovar\"", "function_LockName:"},
        {"UnlockName", "\"Tovar\"", "function_UnlockName:"},
        {"Contains", "rival, rival", "function_Contains:arg2:"},
        {"Intersection", "rival, rival", "function_Intersection:arg2:"},
        {"CountsWithin", "rival, rival, 1", "function_CountsWithin:"},
        {"RandomElement", "rival", "function_RandomElement:"},
        {"RandomElements", "rival, 1", "function_RandomElements:arg2:"},
        {"RandomStringNot", "\"oak,ash,elm\", \"ash\"", "function_RandomStringNot:arg2:"},
        {"RandomVariableEqualTo", "\"hope,open\", 0", "function_RandomVariableEqualTo:arg2:"},
        {"RandomValueNotEqualTo", "\"hope,open\", 0", "function_RandomValueNotEqualTo:arg2:"},
        {"VariablesLessThan", "\"hope,open\", 5", "function_VariablesLessThan:arg2:"},
        {"HighValueCount", "", "function_HighValueCount"},
        {"ValuesNotMaxed", "", "function_ValuesNotMaxed"},
        {"LowestPositiveValue", "", "function_LowestPositiveValue"},
        {"TopValue", "8", "function_TopValue:"},
        // The fight under way and the chosen band.
        {"Casualties", "1, 10, 2", "function_Casualties:"},
        {"HealCasualties", "1, 5", "function_HealCasualties:arg2:"},
        {"Reinforcements", "-10, 5", "function_Reinforcements:arg2:"},
        {"VictoryPoints", "1, 2", "function_VictoryPoints:arg2:"},
        {"KillChosen", "1", "function_KillChosen:"},
        {"WoundChosen", "1", "function_WoundChosen:"},
        {"SickenChosen", "1", "function_SickenChosen:"},
        {"KillPercentChosen", "10", "function_KillPercentChosen:"},
        {"WoundPercentChosen", "10", "function_WoundPercentChosen:"},
        {"SickenPercentChosen", "10", "function_SickenPercentChosen:"},
        {"WarriorValue", "2", "function_WarriorValue:"},
        {"DeployShortcall", "", "function_DeployShortcall"},
        {"MaximumAllies", "", "function_MaximumAllies"},
        {"VictoryTotal", "1", "function_VictoryTotal:"},
        {"WeJustWon", "", "function_WeJustWon"},
        {"WeJustLost", "", "function_WeJustLost"},
        // Wealth, sacrifices and temples.
        {"BuildShrine", "3", "function_BuildShrine:"},
        {"BuildTemple", "3", "function_BuildTemple:"},
        {"MarketProfit", "5", "function_MarketProfit:"},
        {"TrackSacrifice", "Deity(3)", "function_TrackSacrifice:"},
        {"SacrificeLocation", "5", "function_SacrificeLocation:"},
        {"TransferGoods", "rival, 5", "function_TransferGoods:arg2:"},
        {"TransferHerds", "rival, 5", "function_TransferHerds:arg2:"},
        {"TransferHorses", "rival, 1", "function_TransferHorses:arg2:"},
        {"TransferWealth", "rival", "function_TransferWealth:"},
        {"WealthBonus", "10", "function_WealthBonus:"},
        {"WealthImpact", "10", "function_WealthImpact:"},
        // The end of a game and achievements.
        {"AchievementEarned", "\"Collector\"", "function_AchievementEarned:"},
        {"AchievementProgress", "\"Collector\", 40", "function_AchievementProgress:arg2:"},
        {"AchievementRevealed", "\"Collector\"", "function_AchievementRevealed:"},
        {"EndGame", "1", "function_EndGame:"},
        // The calendar.
        {"GameYear", "", "function_GameYear"},
        {"IsSeaSeason", "", "function_IsSeaSeason"},
        {"IsFireSeason", "", "function_IsFireSeason"},
        {"IsEarthSeason", "", "function_IsEarthSeason"},
        {"IsDarkSeason", "", "function_IsDarkSeason"},
        {"IsStormSeason", "", "function_IsStormSeason"},
        {"IsSacredTime", "", "function_IsSacredTime"},
        {"IsCropSeason", "", "function_IsCropSeason"},
        {"IsRaidingSeason", "", "function_IsRaidingSeason"},
        {"NextSeaSeason", "", "function_NextSeaSeason"},
        {"NextFireSeason", "", "function_NextFireSeason"},
        {"NextEarthSeason", "", "function_NextEarthSeason"},
        {"NextDarkSeason", "", "function_NextDarkSeason"},
        {"NextStormSeason", "", "function_NextStormSeason"},
        {"NextSacredTime", "", "function_NextSacredTime"},
        {"NextRaidingSeason", "", "function_NextRaidingSeason"},
        {"OrdinalChiefYear", "", "function_OrdinalChiefYear"},
    };
    // The static table outlives the call, so the reference stays good for scenes() and for the
    // loop of the test.
    return table;
}

// Derives from the shared base with its own type as the argument, which gives this class a scene
// bundle of its own, apart from that of the other call tests.
class TextEndAndCalendarCallTest : public SharedBundleTest<TextEndAndCalendarCallTest> {
public:
    // Built from the same rows that the test walks, so that a call can't be expected without a
    // scene that makes it.
    static QString scenes() { return builtinCallScenes(calendarCalls()); }

protected:
    // Part of the fixture and not of the loop: one recorder serves the whole table while the games
    // come and go, and it is in place before the first of them is built.
    RecordingRegistry recording;
};

// Runs the rows in table order, each through the shared check. None of them names a function to
// prepare the game, so the calls have to work on a game just as FunctionsGame leaves it.
TEST_F(TextEndAndCalendarCallTest, EveryNameReachesItsOwnBuiltIn)
{
    // Declared ahead of the loop, so it is there before the first game and outlives the last one.
    // The achievement rows in the middle of the table therefore run while it is in place.
    RecordedAchievements achievements;
    // Taken by reference, so the rows aren't copied on each round.
    for (const Call& call : calendarCalls()) {
        // A new game for each row matters most for calls such as EndGame, KillChosen or
        // TransferWealth: what they end or take away must not decide how the calendar rows after
        // them turn out.
        FunctionsGame g;
        // The recorder goes along with the row and the game, so that what ran can be held against
        // the selector of the row.
        expectCallReachesItsBuiltIn(call, g, recording);
    }
}

}  // namespace
