// Missions that end in a named scene: the plain script mission, the foray to a point of the map
// (exploring, foraging, capturing horses, searching for spirits) and the story party.
#include "game/Mission.h"

#include "game/Concern.h"
#include "game/Game.h"
#include "model/Clan.h"
#include "playerclan/PlayerClan.h"
#include "game/Treasure.h"
#include "utilities/AchievementsVh.h"
#include "map/MapHex.h"
#include "map/MapZone.h"
#include "map/WorldMap.h"

namespace {


bool isOneOf(int goal, std::initializer_list<int> goals) { return std::find(goals.begin(), goals.end(), goal) != goals.end(); }

// Concern of a promise to explore somewhere.
constexpr int kPromisedToExplore = 315;
// A zone flag: the zone is reached only by a longer way round.
constexpr qint32 kZoneLongWay = 0x80;

// Clears the first held concern of that id whose reason contains the text.
void clearPromiseToExplore(PlayerClan& player, const QString& text)
{
    // Only the first match is cleared, so a second promise naming the same place stays held.
    // Returning at once also keeps the loop from going on over concerns that clearConcern may have
    // changed.
    for (const Concern* concern : player.concernsWithID(kPromisedToExplore)) {
        if (!concern->lastChangeText().contains(text)) continue;
        player.clearConcern(concern);
        return;
    }
}

}  // namespace

// --- ScriptMission ----------------------------------------------------------------------------------

const PropertyTable& ScriptMission::propertyTable()
{
    static const PropertyTable table{{
        kv::accessor("scriptName", &ScriptMission::scriptName, &ScriptMission::setScriptName),
    }, &Mission::propertyTable()};
    return table;
}

// A story mission with a tag also has its related exploration party set variables, after the
// mission's own. The party's setVariables comes back through this method and ends at the goal
// check, provided its goal is not goal_Story.
void ScriptMission::setVariables()
{
    Mission::setVariables();
    if (m_goal != goal_Story || m_tag == 0) return;
    if (std::shared_ptr<ExplorationMission> party = explorationRelatedTo(*this)) party->setVariables();
}

QPointF ScriptMission::center() const { return Clan::playerClan()->center(); }

QString ScriptMission::description() const
{
    const QString base = Mission::description();
    return m_scriptName.isEmpty() ? base : QStringLiteral("%1 %2").arg(base, m_scriptName);
}

// --- ExplorationMission -----------------------------------------------------------------------------

const PropertyTable& ExplorationMission::propertyTable()
{
    static const PropertyTable table{{
        kv::accessor("x", &ExplorationMission::x, &ExplorationMission::setX),
        kv::accessor("y", &ExplorationMission::y, &ExplorationMission::setY),
        kv::accessor("value", &ExplorationMission::value, &ExplorationMission::setValue),
    }, &ScriptMission::propertyTable()};
    return table;
}

MapZone* ExplorationMission::targetZone() const { return WorldMap::sharedMap()->zoneAtPoint(center()); }

int ExplorationMission::clan() const
{
    const Clan* clan = WorldMap::sharedMap()->clanAtPoint(center());
    return clan ? clan->index() : -1;
}

void ExplorationMission::departFromPlayerClan()
{
    Mission::departFromPlayerClan();
    PlayerClan& player = *PlayerClan::playerClan();
    if (m_goal == goal_Explore) {
        // Two separate calls, so one departure can settle two promises: one whose reason mentions
        // "the valley" and one that names the target zone.
        clearPromiseToExplore(player, QStringLiteral("the valley"));
        if (const MapZone* zone = targetZone()) clearPromiseToExplore(player, zone->name());
    }
    const int now = Game::sharedGame().time();
    switch (m_goal) {
    case goal_Explore:
        player.setExploringComplaint(now);
        player.setLastDistantExploration(now);
        player.setLastExploring(now);
        break;
    case goal_ExploreAtHome:
        player.setExploringComplaint(now);
        player.setLastExploring(now);
        break;
    case goal_Forage:
    case goal_ForageAtHome:
        player.stopComplainingAboutFood();
        break;
    case goal_SearchForSpirits:
    case goal_SearchForSpiritsAtHome:
        // Moves the stored value on by the length of the trip plus one: a trip of 3 turns adds 4,
        // while a search at home adds 1 because baseDelay is 0 there.
        player.setSpiritUseComplaint(player.spiritUseComplaint() + baseDelay() + 1);
        break;
    default:
        break;
    }
}

void ExplorationMission::setVariables()
{
    ScriptMission::setVariables();
    // Reset first because the branches below set it only when they have a clan to give; otherwise
    // the clan of an earlier mission would remain.
    Game::setVariableToInteger(QStringLiteral("clanWeWereJustExploring"), 0);
    QString area;
    if (isExploringAtHome()) {
        area = Game::variable(QStringLiteral("tulaName"))->stringValue();
        Game::setVariableToString(QStringLiteral("areaWeWereJustExploring"), area);
        Game::setVariableToString(QStringLiteral("directionWeWereJustExploring"), area);
        Game::setVariableToClan(QStringLiteral("clanWeWereJustExploring"), Clan::playerClan());
    } else {
        const QString direction = WorldMap::directionFrom(Clan::playerClan()->center(), center());
        const MapZone* zone = targetZone();
        // The direction stands in where there is no zone or the zone has kZoneImageOptional. The
        // chosen text is also what extraSpirits and the treasures' zone bonuses are matched
        // against below.
        area = zone && !zone->hasFlag(kZoneImageOptional) ? zone->name() : direction;
        Game::setVariableToString(QStringLiteral("areaWeWereJustExploring"), area);
        Game::setVariableToString(QStringLiteral("directionWeWereJustExploring"), direction);
        if (zone && zone->clan() > 0)
            if (const Clan* holder = Clan::clanWithIndexIfAny(zone->clan()))
                Game::setVariableToClan(QStringLiteral("clanWeWereJustExploring"), holder);
    }
    const int delay = baseDelay();
    Game::setVariableToInteger(QStringLiteral("travelTime"), delay);
    // Integer division: a delay of 5 gives 2, and a delay of 1 gives 0.
    Game::setVariableToInteger(QStringLiteral("turnaround"), delay / 2);
    const OSLValue extraSpirits = *Game::variable(QStringLiteral("extraSpirits"));
    // This sets the bonus outright, so it has to come before the treasures' sum, which is added to
    // it: a match and treasures worth 3 give 5. In the other order the treasures' share would be
    // overwritten.
    if (extraSpirits.isString() && extraSpirits.string() == area) Game::setVariableToInteger(QStringLiteral("sceneBonus"), 2);
    // The zone bonuses of the player clan's treasures and quasi-treasures.
    int bonus = 0;
    for (const TreasurePtr& treasure : Clan::playerClan()->combinedTreasures())
        if (treasure) bonus += treasure->bonusInZone(area);
    if (bonus)
        Game::setVariableToInteger(QStringLiteral("sceneBonus"), Game::integerVariable(QStringLiteral("sceneBonus")) + bonus);
}

void ExplorationMission::revealExploration()
{
    // An m_exploration of -1 reveals nothing and 1 adds the neighboring hexes to what
    // revealToCenter does; other values stop at revealToCenter.
    if (m_exploration == -1 || !isOneOf(m_goal, {goal_Explore, goal_ExploreAtHome})) return;
    revealToCenter();
    if (m_exploration == 1) {
        const HexPosition hex = MapHex::hexAtPoint(center());
        MapHex::exploreNeighborsOfRow(hex.row, hex.column, 5, kHexExplored);
    }
    AchievementsVh::sharedManager().updateExploredForChapter();
    // The home check looks at the target as well as the goal, so even goal_Explore earns no ticket
    // or venture when its center belongs to clan 1.
    if (isExploringAtHome()) return;
    Game::setVariableToInteger(QStringLiteral("explorationTickets"), Game::integerVariable(QStringLiteral("explorationTickets")) + 1);
    PlayerClan::playerClan()->enableVenture(QStringLiteral("venture_ShareExploration"));
}

int ExplorationMission::milesPerTurn() const
{
    // baseDelay divides by this result, so Mission's figure must stay above 5 for goals other than
    // goal_Explore. With a base of 20, exploring covers 20 miles a turn and foraging 15.
    return Mission::milesPerTurn() - (m_goal == goal_Explore ? 0 : 5);
}

int ExplorationMission::baseDelay() const
{
    if (isExploringAtHome()) return 0;
    const int perTurn = milesPerTurn();
    // Rounds up, so a begun turn counts as a whole one: 40 miles at 15 a turn is 54 / 15 = 3
    // turns. The cap of 5 is applied before the extra turns for the long way, so such a zone can
    // take 7.
    int turns = qMin(5, (milesFromPlayerClan() + perTurn - 1) / perTurn);
    if (const MapZone* zone = targetZone(); zone && zone->hasFlag(kZoneLongWay)) turns += 2;
    return turns;
}

int ExplorationMission::awayLocation() const
{
    switch (m_goal) {
    case goal_Explore:
    case goal_ExploreAtHome: return kMissionLocationExploring;
    case goal_SearchForSpirits:
    case goal_SearchForSpiritsAtHome: return kMissionLocationSpiritSearch;
    case goal_Forage:
    case goal_ForageAtHome: return kMissionLocationForaging;
    case goal_CaptureHorses:
    case goal_CaptureHorsesAtHome: return kMissionLocationHorseSearch;
    default: return kMissionLocationAway;
    }
}

bool ExplorationMission::isExploringAtHome() const
{
    // Relies on the enum keeping the home goals side by side from goal_SearchForSpiritsAtHome to
    // goal_ExploreAtHome; a goal inserted between them would count as home too. For other goals
    // the target's clan decides.
    if (m_goal <= goal_ExploreAtHome && m_goal >= goal_SearchForSpiritsAtHome) return true;
    return clan() == 1;
}

QString ExplorationMission::explanationVerb() const
{
    // The outcome outranks the goal, so a party on its way back is not described by its errand.
    if (m_outcome == outcome_Return || m_outcome == outcome_ReturnWithScript) return QStringLiteral("returning");
    switch (m_goal) {
    case goal_CaptureHorses:
    case goal_CaptureHorsesAtHome:
        return horseSearchVerb(Game::sharedGame().chapterCode());
    case goal_Forage:
    case goal_ForageAtHome: return QStringLiteral("foraging for food");
    case goal_SearchForSpirits:
    case goal_SearchForSpiritsAtHome: return QStringLiteral("searching for spirits");
    case goal_SearchForWeddingTreasure: return QStringLiteral("seeking treasure for a Gods War journey");
    default: return QStringLiteral("exploring");
    }
}

QString ExplorationMission::horseSearchVerb(int chapterCode)
{
    return chapterCode == 1 ? QStringLiteral("looking for wild horses") : QStringLiteral("looking for Imbrela’s golden mares");
}

QString ExplorationMission::description() const
{
    QString outcome = MissionOutcomeDescription(m_outcome);
    // The 8 is the length of "outcome_", so the two have to change together.
    if (outcome.startsWith(QLatin1String("outcome_"))) outcome.remove(0, 8);
    const MapZone* zone = targetZone();
    const QString where = zone ? zone->name() : QStringLiteral("{%1, %2}").arg(m_x).arg(m_y);
    return QStringLiteral("%1 %2 (%3)").arg(ScriptMission::description(), outcome, where);
}

QStringList ExplorationMission::int32PropertiesForVersion(qint32 version) const
{
    // The added names are keys of this class's property table. The version goes only to the base,
    // so these three are listed whatever the version.
    return Mission::int32PropertiesForVersion(version) << QStringLiteral("x") << QStringLiteral("y") << QStringLiteral("value");
}

// --- StoryMission -----------------------------------------------------------------------------------

void StoryMission::prepareToRun()
{
    // shared_from_this needs the mission to be held by a shared_ptr already. The current mission
    // is set first so that code run by the return finds this one.
    setCurrentMission(shared_from_this());
    returnToPlayerClan();
}
