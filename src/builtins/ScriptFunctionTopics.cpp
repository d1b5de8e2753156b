// The list of topic files that add built-in functions to the registry: one line per topic. The
// script engine's registry runs it the first time it is used.
#include "builtins/OSLClanLists.h"
#include "builtins/OSLFunctions.h"
#include "builtins/OSLPersonLists.h"
#include "builtins/OSLPlayerClanFunctions.h"
#include "script/ScriptFunctionRegistry.h"

namespace {

constexpr ScriptFunctionTopic kScriptFunctionTopics[] = {
    &OSLFunctions::registerPrompts,       // choices and battle requests
    &OSLFunctions::registerTreasure,      // treasures and their pools
    &OSLFunctions::registerQueue,         // scene tags, the queue, triggers and raids
    &OSLFunctions::registerPresentation,  // the scene screen, watches, tests and ventures
    &OSLFunctions::registerMissions,      // missions away
    &OSLFunctions::registerEndOfGame,     // the end of a game and achievements
    &OSLFunctions::registerCalendar,      // the year and the seasons
    &OSLFunctions::registerTextAndLists,  // texts, names, lists and random picks
    &OSLFunctions::registerWealth,        // wealth given away, sacrifices and temples
    &OSLFunctions::registerBattle,        // the fight under way and the chosen band's losses
    &OSLFunctions::registerMap,           // zones changing hands, directions, exploring and dead land
    // Other clans: lists, attitudes, rankings, raids, changes, temples and the schism.
    &OSLFunctions::registerClanLists,
    &OSLFunctions::registerClanAttitudes,
    &OSLFunctions::registerClanRankings,
    &OSLFunctions::registerClanRaids,
    &OSLFunctions::registerClanChanges,
    &OSLFunctions::registerClanTemples,
    // The player clan: its concerns, resources, council ring, deities and temples.
    &OSLFunctions::registerConcerns,
    &OSLFunctions::registerResources,
    &OSLFunctions::registerCouncil,
    &OSLFunctions::registerDeities,
    // The player clan's spirits, myths, rituals and raid records; its people.
    &OSLFunctions::registerSpiritsAndMyths,
    &OSLFunctions::registerRaidRecords,
    &OSLFunctions::registerPersonPicks,
    &OSLFunctions::registerPersonChanges,
};

}  // namespace

void RegisterScriptFunctionTopics(ScriptFunctionRegistry& registry)
{
    for (ScriptFunctionTopic topic : kScriptFunctionTopics) topic(registry);
}
