// The list of topic files that add built-in functions to the registry: one line per topic.
#include "script/ScriptFunctionRegistry.h"
#include "builtins/OSLClanLists.h"
#include "builtins/OSLFunctions.h"
#include "builtins/OSLPersonLists.h"
#include "builtins/OSLPlayerClanFunctions.h"

namespace {

// Each topic with its title, as the scene guide lists the built-ins.
struct ScriptFunctionTopicEntry {
    const char* title;
    // A plain function pointer that gets the registry to add to, so the table below needs no
    // objects built at start-up.
    ScriptFunctionTopic add;
};
// The order here is the order in which the topics reach the registry. A new topic needs its own
// line, or the loop below never calls its function. Titles must stay within Latin-1, because they
// are decoded as such.
constexpr ScriptFunctionTopicEntry kTopics[] = {
    {"Choices put to the player and battle requests", &OSLFunctions::registerPrompts},
    {"Treasures and their pools", &OSLFunctions::registerTreasure},
    {"Scene tags, the queue, triggers and raids", &OSLFunctions::registerQueue},
    {"The scene screen, watches, tests and ventures", &OSLFunctions::registerPresentation},
    {"Missions away", &OSLFunctions::registerMissions},
    {"The end of a game and achievements", &OSLFunctions::registerEndOfGame},
    {"The year and the seasons", &OSLFunctions::registerCalendar},
    {"Texts, names, lists and random picks", &OSLFunctions::registerTextAndLists},
    {"Wealth given away, sacrifices and temples", &OSLFunctions::registerWealth},
    {"The fight under way and the chosen band", &OSLFunctions::registerBattle},
    {"Zones, directions, exploring and dead land", &OSLFunctions::registerMap},
    {"Other clans: lists, geography and picks", &OSLFunctions::registerClanLists},
    {"Other clans: attitudes", &OSLFunctions::registerClanAttitudes},
    {"Other clans: superlatives and rankings", &OSLFunctions::registerClanRankings},
    {"Other clans: raid history and military comparisons", &OSLFunctions::registerClanRaids},
    {"Changes to other clans", &OSLFunctions::registerClanChanges},
    {"Other clans: temples, blessings, myths, treasures and the schism", &OSLFunctions::registerClanTemples},
    {"The player clan: concerns and benefits", &OSLFunctions::registerConcerns},
    {"The player clan: resources and conditions", &OSLFunctions::registerResources},
    {"The council ring and leaders", &OSLFunctions::registerCouncil},
    {"Deities, blessings, temples and sacrifices", &OSLFunctions::registerDeities},
    {"Spirits, myths and rituals", &OSLFunctions::registerSpiritsAndMyths},
    {"Raid records", &OSLFunctions::registerRaidRecords},
    {"People: list filters and picks", &OSLFunctions::registerPersonPicks},
    {"People: tests and changes", &OSLFunctions::registerPersonChanges},
};

}  // namespace

// Walks the table once from top to bottom and hands the same registry to each topic, so the topics
// need not know of each other.
void RegisterScriptFunctionTopics(ScriptFunctionRegistry& registry)
{
    for (const ScriptFunctionTopicEntry& topic : kTopics) {
        // The title has to be announced before the topic adds its functions. With the two calls
        // swapped, the functions would arrive while the registry still stood at the previous
        // topic, and those of the first entry would arrive before any topic had begun.
        registry.beginTopic(QString::fromLatin1(topic.title));
        topic.add(registry);
    }
}
