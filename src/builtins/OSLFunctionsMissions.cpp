// Mission built-ins: scenes send emissaries and exploring parties, and the scene of the current
// mission decides what happens next: it continues, returns with a scene of its own, loses its
// leader, is called off, records how far it explored, or carries a treasure. A mission's entries
// in the scene queue share its tag; "the next entry" is the earliest of them.
#include "builtins/OSLFunctions.h"

#include "game/ConcernTypes.h"
#include "game/Game.h"
#include "game/Mission.h"
#include "script/MissionTypes.h"
#include "map/MapZone.h"
#include "map/WorldMap.h"
#include "model/Clan.h"
#include "model/Person.h"
#include "playerclan/PlayerClan.h"
#include "script/QueueKinds.h"
#include "script/ScriptTypes.h"
#include "utilities/Log.h"

namespace OSLFunctions {
namespace {

// Callers use the result without a null check of their own, so the assertion here has to come
// before any of them touches the mission. The function name only serves the message, which tells
// which built-in was called outside a mission.
MissionPtr requireCurrentMission(const char* function)
{
    MissionPtr mission = Mission::currentMission();
    VH_ASSERT(mission != nullptr, QStringLiteral("%1 but no current mission").arg(QLatin1String(function)));
    return mission;
}

// The mission of the earliest queued entry with the mission's tag; null when none is left.
MissionPtr nextEntryOf(const Mission& mission)
{
    // The result is null in two cases: no entry with this tag is queued, or the entry holds
    // something that is not a Mission. Callers test for null before they write to it.
    const QueueItemPtr entry = game().queue().earliestOccurrenceOfMissionWithTag(mission.tag());
    return entry ? std::dynamic_pointer_cast<Mission>(entry->mission()) : nullptr;
}

// The 1 is the single leader of the party; elite and regular are the escort that goes along.
int mountsFor(int elite, int regular) { return playerClan().mountsNeededForLeaders(1, elite, regular); }

// A person value carries its index directly, while any other value is converted to a number, so a
// script may name the leader either way.
int personIndexOf(const OSLValue& value) { return value.type() == OSLValue::kPerson ? value.integer() : value.integerValue(); }

// Unlike the built-ins that go through requireCurrentMission, this one quietly does nothing when
// no mission is current. An argument of zero takes the treasure off the mission and is never
// looked up as a treasure.
void AddTreasureToMission(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    const MissionPtr mission = Mission::currentMission();
    if (!mission) return;
    mission->setTreasure(call.argument(0).isZero() ? nullptr : treasureOf(call.argument(0)));
}

void MissionAborted(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(call);
    const MissionPtr mission = requireCurrentMission("MissionAborted");
    // The mission is brought home directly only when the dequeue reports false; otherwise the
    // queue has dealt with the party, and a second return must not follow.
    if (!game().queue().dequeueMissionsWithTag(mission->tag(), true)) mission->returnToPlayerClan();
    // The people and goods coming back are no change this scene made.
    if (RunningScene* running = osl.script()) running->sendToCurrentScene(kResetDeltas);
}

// The current mission moves on first, and only then is its next entry looked up, so that the
// search sees the queue as continueAfterInteractive leaves it. What the party has gathered so far
// is then copied to that entry.
void MissionContinues(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    Q_UNUSED(call);
    const MissionPtr mission = requireCurrentMission("MissionContinues");
    mission->continueAfterInteractive();
    const MissionPtr next = nextEntryOf(*mission);
    if (!next) return;
    next->setExploration(mission->exploration());
    next->setMounts(mission->mounts());
    // An entry keeps the treasure it already has when the current mission carries none.
    // MissionReturnsAs differs: it copies even an absent treasure.
    if (mission->treasure()) next->setTreasure(mission->treasure());
    // Only a return with a report is turned into a plain return; every other outcome stays as
    // queued.
    if (next->outcome() == outcome_ReturnWithReport) next->setOutcome(outcome_Return);
}

void MissionExploration(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    requireCurrentMission("MissionExploration")->setExploration(call.integerArgument(0));
}

// Works like MissionContinues, but makes the next entry run the scene named by the first argument.
// The casts decide which fields are filled: an entry that is no ScriptMission gets no scene name,
// and one that is no ExplorationMission gets no value.
void MissionReturnsAs(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    const MissionPtr mission = requireCurrentMission("MissionReturnsAs");
    mission->continueAfterInteractive();
    const MissionPtr next = nextEntryOf(*mission);
    if (!next) return;
    next->setTreasure(mission->treasure());
    next->setOutcome(outcome_ReturnWithScript);
    if (auto* scripted = dynamic_cast<ScriptMission*>(next.get())) scripted->setScriptName(call.stringArgument(0));
    // A second argument that is not a clan leaves the entry's clan unchanged.
    if (Clan* clan = clanOf(call.argument(1))) next->setClan(clan->index());
    if (auto* exploring = dynamic_cast<ExplorationMission*>(next.get())) exploring->setValue(call.integerArgument(2));
}

void MissionTerminated(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    Q_UNUSED(call);
    const MissionPtr mission = requireCurrentMission("MissionTerminated");
    PlayerClan& player = playerClan();
    // When the leader is not found, the mission is still taken off the queue, but nobody dies and
    // otherworldLoss keeps its earlier value.
    if (Person* leader = player.findPerson(mission->leader())) {
        leader->dieResurrectably(false);
        player.killedLeaderRunPersonDied(leader->index(), true);
        Game::setVariableToPerson(QStringLiteral("otherworldLoss"), leader, leader->index());
    }
    // MissionAborted passes true here and brings the party home if that yields nothing; this call
    // passes false and ignores the result.
    game().queue().dequeueMissionsWithTag(mission->tag(), false);
}

void MissionsWithGoal(OSL& osl, ScriptCall& call)
{
    const int goal = call.integerArgument(0);
    int count = 0;
    // missionsOfType already leaves out parties at their midpoint.
    for (const auto& queued : game().queue().missionsOfType(type_ExplorationMission)) {
        const auto* mission = dynamic_cast<const Mission*>(queued.get());
        // A mission also counts when its goal is 100 below the one asked for: asking for 105
        // counts missions with goal 105 and with goal 5.
        if (mission && (mission->goal() == goal || mission->goal() == goal - 100)) ++count;
    }
    osl.returnInteger(count);
}

void RevealExploration(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    Q_UNUSED(call);
    requireCurrentMission("RevealExploration")->revealExploration();
}

// Both variables are set before the script runs, so that it can read them. Its text decides the
// result: empty text means false and leaves the scene as it was, any other text is appended as a
// new paragraph and gives true.
void RiskyReturn(OSL& osl, ScriptCall& call)
{
    const OSLValue& person = call.argument(0);
    VH_ASSERT(!person.isZero(), QStringLiteral("RiskyReturn of 0"));
    VH_ASSERT(person.type() == OSLValue::kPerson, QStringLiteral("RiskyReturn of non-person"));
    Game::setVariableToValue(QStringLiteral("expeditionLeader"), person);
    Game::setVariableToValue(QStringLiteral("argument"), call.argument(1));
    const QString text = game().textFromRunningScript(QStringLiteral("function_RiskyReturn"));
    if (text.isEmpty()) {
        osl.returnBoolean(false);
        return;
    }
    if (RunningScene* running = osl.script()) running->appendText(QStringLiteral("\n\n") + text);
    osl.returnBoolean(true);
}

// The arguments are clan, leader, elite and regular. The gifts are not among them: they come from
// the chosen… variables, which the scene must have set before this call.
void SendEmissary(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    Clan* clan = clanOf(call.argument(0));
    VH_ASSERT(clan != nullptr, QStringLiteral("SendEmissary(%1, …) not to clan").arg(call.argument(0).description()));
    const int elite = call.integerArgument(2);
    const int regular = call.integerArgument(3);
    auto mission = std::make_shared<DiplomaticMission>(*clan, personIndexOf(call.argument(1)), elite, regular,
                                                       mountsFor(elite, regular));
    mission->setGoods(Game::integerVariable(QStringLiteral("chosenGoods")));
    mission->setHerds(Game::integerVariable(QStringLiteral("chosenHerds")));
    // Horses are sent only to a clan that has horses itself; otherwise chosenHorses is ignored.
    if (clan->hasHorses()) mission->setHorses(Game::integerVariable(QStringLiteral("chosenHorses")));
    game().sendMission(mission);
}

void SendExploration(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    playerClan().clearOmenOrWarning(concern_ExploreAnywhereOmen);
    const QString zoneName = call.stringArgument(0);
    // With no map loaded the zone is null too, so the assertion below reports it in the same way
    // as an unknown name.
    const MapZone* zone = WorldMap::sharedMap() ? WorldMap::sharedMap()->zoneWithName(zoneName) : nullptr;
    VH_ASSERT(zone != nullptr, QStringLiteral("SendExploration to no zone %1").arg(zoneName));
    const int elite = call.integerArgument(2);
    const int regular = call.integerArgument(3);
    auto mission = std::make_shared<ExplorationMission>(goal_Explore, personIndexOf(call.argument(1)), elite, regular,
                                                        mountsFor(elite, regular));
    // The target is the zone's centre cut to whole map points, so 412.7 becomes 412.
    mission->setX(int(zone->center().x()));
    mission->setY(int(zone->center().y()));
    mission->setScriptName(call.stringArgument(4));
    game().sendMission(mission);
}

}  // namespace

void registerMissions(ScriptFunctionRegistry& registry)
{
    registry.add(QStringLiteral("function_AddTreasureToMission:"), &AddTreasureToMission);
    registry.add(QStringLiteral("function_MissionAborted"), &MissionAborted);
    registry.add(QStringLiteral("function_MissionContinues"), &MissionContinues);
    registry.add(QStringLiteral("function_MissionExploration:"), &MissionExploration);
    registry.add(QStringLiteral("function_MissionReturnsAs:clan:value:"), &MissionReturnsAs);
    registry.add(QStringLiteral("function_MissionTerminated"), &MissionTerminated);
    registry.add(QStringLiteral("function_MissionsWithGoal:"), &MissionsWithGoal);
    registry.add(QStringLiteral("function_RevealExploration"), &RevealExploration);
    registry.add(QStringLiteral("function_RiskyReturn:arg2:"), &RiskyReturn);
    // The name shows a single argument, so the true count is given explicitly: exactly four here
    // and exactly five for SendExploration.
    registry.add(QStringLiteral("function_SendEmissary:"), &SendEmissary, ScriptArity{4, 4});
    registry.add(QStringLiteral("function_SendExploration:"), &SendExploration, ScriptArity{5, 5});
}

}  // namespace OSLFunctions
