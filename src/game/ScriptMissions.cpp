// Missions that end in a named scene: the plain script mission, the foray to a point of the map
// (exploring, foraging, capturing horses, searching for spirits) and the story party.
#include "game/Mission.h"

#include "game/AffairsServices.h"
#include "model/Clan.h"
#include "map/MapHex.h"
#include "map/MapZone.h"
#include "map/WorldMap.h"

namespace {


bool isOneOf(int goal, std::initializer_list<int> goals) { return std::find(goals.begin(), goals.end(), goal) != goals.end(); }

// Concern of a promise to explore somewhere.
constexpr int kPromisedToExplore = 315;
// A zone flag: the zone is reached only by a longer way round.
constexpr qint32 kZoneLongWay = 0x80;

}  // namespace

// --- ScriptMission ----------------------------------------------------------------------------------

const PropertyTable& ScriptMission::propertyTable()
{
    static const PropertyTable table{{
        kv::accessor("scriptName", &ScriptMission::scriptName, &ScriptMission::setScriptName),
    }, &Mission::propertyTable()};
    return table;
}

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
    AffairsServices& game = AffairsServices::current();
    if (m_goal == goal_Explore) {
        game.clearConcernWithReasonContaining(kPromisedToExplore, QStringLiteral("the valley"));
        if (const MapZone* zone = targetZone()) game.clearConcernWithReasonContaining(kPromisedToExplore, zone->name());
    }
    const int now = game.time();
    switch (m_goal) {
    case goal_Explore:
        game.setExploringComplaint(now);
        game.setLastDistantExploration(now);
        game.setLastExploring(now);
        break;
    case goal_ExploreAtHome:
        game.setExploringComplaint(now);
        game.setLastExploring(now);
        break;
    case goal_Forage:
    case goal_ForageAtHome:
        game.stopComplainingAboutFood();
        break;
    case goal_SearchForSpirits:
    case goal_SearchForSpiritsAtHome:
        game.setSpiritUseComplaint(game.spiritUseComplaint() + baseDelay() + 1);
        break;
    default:
        break;
    }
}

void ExplorationMission::setVariables()
{
    ScriptMission::setVariables();
    AffairsServices& game = AffairsServices::current();
    game.setIntegerVariable(QStringLiteral("clanWeWereJustExploring"), 0);
    QString area;
    if (isExploringAtHome()) {
        area = game.variable(QStringLiteral("tulaName")).stringValue();
        game.setVariable(QStringLiteral("areaWeWereJustExploring"), OSLValue::valueWithString(area));
        game.setVariable(QStringLiteral("directionWeWereJustExploring"), OSLValue::valueWithString(area));
        game.setClanVariable(QStringLiteral("clanWeWereJustExploring"), Clan::playerClan());
    } else {
        const QString direction = WorldMap::directionFrom(Clan::playerClan()->center(), center());
        const MapZone* zone = targetZone();
        area = zone && !zone->hasFlag(kZoneImageOptional) ? zone->name() : direction;
        game.setVariable(QStringLiteral("areaWeWereJustExploring"), OSLValue::valueWithString(area));
        game.setVariable(QStringLiteral("directionWeWereJustExploring"), OSLValue::valueWithString(direction));
        if (zone && zone->clan() > 0)
            if (const Clan* holder = Clan::clanWithIndexIfAny(zone->clan()))
                game.setClanVariable(QStringLiteral("clanWeWereJustExploring"), holder);
    }
    const int delay = baseDelay();
    game.setIntegerVariable(QStringLiteral("travelTime"), delay);
    game.setIntegerVariable(QStringLiteral("turnaround"), delay / 2);
    const OSLValue extraSpirits = game.variable(QStringLiteral("extraSpirits"));
    if (extraSpirits.isString() && extraSpirits.string() == area) game.setIntegerVariable(QStringLiteral("sceneBonus"), 2);
    if (const int bonus = game.treasureBonusInZone(area))
        game.setIntegerVariable(QStringLiteral("sceneBonus"), game.integerVariable(QStringLiteral("sceneBonus")) + bonus);
}

void ExplorationMission::revealExploration()
{
    if (m_exploration == -1 || !isOneOf(m_goal, {goal_Explore, goal_ExploreAtHome})) return;
    revealToCenter();
    if (m_exploration == 1) {
        const HexPosition hex = MapHex::hexAtPoint(center());
        MapHex::exploreNeighborsOfRow(hex.row, hex.column, 5, kHexExplored);
    }
    AffairsServices::current().updateExploredAchievement();
    if (isExploringAtHome()) return;
    AffairsServices& game = AffairsServices::current();
    game.setIntegerVariable(QStringLiteral("explorationTickets"), game.integerVariable(QStringLiteral("explorationTickets")) + 1);
    game.enableVentureWithID(QStringLiteral("venture_ShareExploration"));
}

int ExplorationMission::milesPerTurn() const
{
    return Mission::milesPerTurn() - (m_goal == goal_Explore ? 0 : 5);
}

int ExplorationMission::baseDelay() const
{
    if (isExploringAtHome()) return 0;
    const int perTurn = milesPerTurn();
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
    if (m_goal <= goal_ExploreAtHome && m_goal >= goal_SearchForSpiritsAtHome) return true;
    return clan() == 1;
}

QString ExplorationMission::explanationVerb() const
{
    if (m_outcome == outcome_Return || m_outcome == outcome_ReturnWithScript) return QStringLiteral("returning");
    switch (m_goal) {
    case goal_CaptureHorses:
    case goal_CaptureHorsesAtHome:
        return AffairsServices::current().chapterCode() == 1 ? QStringLiteral("looking for wild horses")
                                             : QStringLiteral("looking for Imbrela’s golden mares");
    case goal_Forage:
    case goal_ForageAtHome: return QStringLiteral("foraging for food");
    case goal_SearchForSpirits:
    case goal_SearchForSpiritsAtHome: return QStringLiteral("searching for spirits");
    case goal_SearchForWeddingTreasure: return QStringLiteral("seeking treasure for a Gods War journey");
    default: return QStringLiteral("exploring");
    }
}

QString ExplorationMission::description() const
{
    QString outcome = MissionOutcomeDescription(m_outcome);
    if (outcome.startsWith(QLatin1String("outcome_"))) outcome.remove(0, 8);
    const MapZone* zone = targetZone();
    const QString where = zone ? zone->name() : QStringLiteral("{%1, %2}").arg(m_x).arg(m_y);
    return QStringLiteral("%1 %2 (%3)").arg(ScriptMission::description(), outcome, where);
}

QStringList ExplorationMission::int32PropertiesForVersion(qint32 version) const
{
    return Mission::int32PropertiesForVersion(version) << QStringLiteral("x") << QStringLiteral("y") << QStringLiteral("value");
}

// --- StoryMission -----------------------------------------------------------------------------------

void StoryMission::prepareToRun()
{
    setCurrentMission(shared_from_this());
    returnToPlayerClan();
}
