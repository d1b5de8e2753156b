// Map and zone built-ins: zones change hands between clans (annexed for a while, given back, or
// handed out to the neighbours of a clan that is gone), the clan of a zone, compass directions
// and squared distances from clan and zone centres, exploring towards a zone or revealing a
// handful of named places, and killing hexes at the map's edges or inside zones. Every change of
// zones or dead hexes asks for a new map image.
#include "builtins/OSLClanLists.h"

#include "game/Game.h"
#include "map/MapHex.h"
#include "map/MapServices.h"
#include "map/MapZone.h"
#include "map/WorldMap.h"
#include "model/Clan.h"
#include "playerclan/PlayerClan.h"
#include "utilities/AchievementsVh.h"
#include "utilities/Dice.h"
#include "utilities/Log.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace OSLFunctions {
namespace {

// --- Places the rules name ----------------------------------------------------------------------

// Dead land never reaches the hexes around this zone's centre ...
const QString kProtectedCentreZone = QStringLiteral("Calderun");
// ... nor hexes that touch the rivers.
const QString kRiversZone = QStringLiteral("Rivers");
// The places that a revealed map may show; RevealMap draws this many of them ...
constexpr int kRevealedPlaces = 7;
const char* const kRevealCandidates[] = {"Autumn", "DogHills", "Glass", "Grove1", "Grove2", "Grove3", "Grove4",
                                         "HillOfGold", "Calderun", "Skelm", "Telvo", "Sand", "SmallCrater"};
// ... and always shows this one.
const QString kAlwaysRevealed = QStringLiteral("TravellingStone");

// A clan's land dies zone by zone, this many hexes of each at most.
constexpr int kClanHexesPerZone = 99;
// The hexes around a sample point that a hex's fate is judged by, in map points.
constexpr double kSampleOffsets[] = {-3.0, 0.0, 3.0};
// Exploration states written by ExploreToZone.
constexpr quint8 kQuickExploration = 1;
constexpr quint8 kPassedExploration = 3;

WorldMap& map() { return *WorldMap::sharedMap(); }

// The centre of a clan value or of the zone a text names; false for anything else.
bool centreOf(const OSLValue& value, QPointF* centre)
{
    if (value.isString()) {
        const MapZone* named = map().zoneWithName(value.stringValue());
        if (!named) return false;
        *centre = named->center();
        return true;
    }
    if (Clan* clan = clanOf(value)) {
        *centre = clan->center();
        return true;
    }
    return false;
}

// --- Zones changing hands -----------------------------------------------------------------------

void AnnexZones(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    Clan& from = oneClan(call.argument(0), [&] {
        return QStringLiteral("AnnexZones(from) %1 not clan").arg(call.argument(0).description());
    });
    Clan& annexer = oneClan(call.argument(1), [] { return QStringLiteral("AnnexZones(annexer) not clan"); });
    VH_ASSERT(&from != &annexer, QStringLiteral("AnnexZones %1 for both").arg(call.argument(0).description()));
    annexer.annexZonesFromPermanently(from, false);
    Game::setVariableToClan(QStringLiteral("annexedFrom"), &from);
    MapServices::setNeedsRebuild();
}

void CancelAnnexation(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    Clan& from = oneClan(call.argument(0), [] { return QStringLiteral("CancelAnnexation(from) not clan"); });
    Clan& annexer = oneClan(call.argument(1), [] { return QStringLiteral("CancelAnnexation(annexer) not clan"); });
    VH_ASSERT(&from != &annexer, QStringLiteral("CancelAnnexation %1 for both").arg(call.argument(0).description()));
    annexer.cancelAnnexationFrom(from);
    MapServices::setNeedsRebuild();
}

void DistributeZones(OSL& osl, ScriptCall& call)
{
    Clan& clan = oneClan(call.argument(0), [&] {
        return QStringLiteral("DistributeZones(from) %1 not clan").arg(call.argument(0).description());
    });
    const QList<Clan*> receivers = clan.distributeZonesToNeighbors();
    MapServices::setNeedsRebuild();
    returnClans(osl, receivers);
}

void ClanInZone(OSL& osl, ScriptCall& call)
{
    const QString name = call.stringArgument(0);
    const MapZone* zone = map().zoneWithName(name);
    VH_ASSERT(zone != nullptr, QStringLiteral("ClanInZone(%1)").arg(name));
    if (Clan* holder = map().clanWithZone(zone)) osl.returnClan(holder);
    else osl.value().erase();
}

// --- Where things lie ---------------------------------------------------------------------------

void DirectionOf(OSL& osl, ScriptCall& call)
{
    const OSLValue& x = call.argument(0);
    VH_ASSERT(x.isString() || clanOf(x) != nullptr, QStringLiteral("DirectionOf not zone or clan"));
    QPointF target;
    const bool found = centreOf(x, &target);
    // A name that no zone has would point at the map's corner: the scene names a place that
    // this map does not have.
    VH_ASSERT(found, QStringLiteral("DirectionOf(%1) names no zone").arg(x.stringValue()));
    osl.value().assignString(WorldMap::directionFrom(playerClan().center(), target));
}

void Distance(OSL& osl, ScriptCall& call)
{
    const OSLValue& x = call.argument(1);
    Clan* clan = clanOf(call.argument(0));
    QPointF target;
    if (!clan) {
        // Without a clan there is no centre to measure from.
        Log::error(QStringLiteral("Distance of non-clan %1").arg(call.argument(0).description()));
    } else if (centreOf(x, &target)) {
        osl.value().assignDouble(MapDistanceSquared(clan->center(), target));
        return;
    } else if (x.isString()) {
        Log::error(QStringLiteral("Distance to non-zone %1").arg(x.stringValue()));
    } else {
        Log::error(QStringLiteral("Distance should have name or clan as second argument"));
    }
    osl.value().erase();
}

// --- Exploring ----------------------------------------------------------------------------------

// What exploring changes beyond the hexes themselves.
void afterExploring()
{
    MapHex::updateAccessibility();
    AchievementsVh::sharedManager().updateExploredForChapter();
}

void ExploreToZone(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    const QString name = call.stringArgument(0);
    const MapZone* zone = map().zoneWithName(name);
    VH_ASSERT(zone != nullptr, QStringLiteral("ExploreToZone(%1)").arg(name));
    const quint8 state = call.argument(1).isNonZero() ? kQuickExploration : kPassedExploration;
    MapHex::exploreBetweenAndPointAs(playerClan().center(), zone->center(), state);
    afterExploring();
}

void RevealMap(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    Q_UNUSED(call);
    // A map without some of the places reveals those it has.
    QList<const MapZone*> candidates;
    for (const char* name : kRevealCandidates)
        if (const MapZone* zone = map().zoneWithName(QLatin1String(name))) candidates.append(zone);
    for (int drawn = 0; drawn < kRevealedPlaces && !candidates.isEmpty(); ++drawn)
        MapHex::exploreZone(*candidates.takeAt(Dice::rollSides(int(candidates.size())) - 1), true);
    if (const MapZone* stone = map().zoneWithName(kAlwaysRevealed)) MapHex::exploreZone(*stone, true);
    afterExploring();
}

// --- Dead land ----------------------------------------------------------------------------------

bool chance(int sides) { return Dice::rollSides(sides) == 1; }

// Lines `first` to `last` (rows, or columns when `columns`; clipped to the grid) die: every hex,
// or with `sides` each hex by a chance of one in `sides`, drawn hex by hex along the line.
void deadenLines(bool columns, qint32 first, qint32 last, int sides = 0)
{
    const qint32 lines = columns ? MapHex::columns() : MapHex::rows();
    const qint32 length = columns ? MapHex::rows() : MapHex::columns();
    for (qint32 line = std::max(first, 0); line <= std::min(last, lines - 1); ++line)
        for (qint32 along = 0; along < length; ++along)
            if (sides == 0 || chance(sides)) {
                if (columns) MapHex::deadenRow(along, line);
                else MapHex::deadenRow(line, along);
            }
}

// The band of dead land along one edge of the grid: `depth` lines die, the next line in by a
// chance of one in two and the one after it by one in four.
void deadenEdge(bool columns, bool farEdge, qint32 depth)
{
    const qint32 lines = columns ? MapHex::columns() : MapHex::rows();
    // The line `in` lines in from the edge.
    const auto inFromEdge = [&](qint32 in) { return farEdge ? lines - 1 - in : in; };
    if (farEdge) deadenLines(columns, lines - depth, lines - 1);
    else deadenLines(columns, 0, depth - 1);
    deadenLines(columns, inFromEdge(depth), inFromEdge(depth), 2);
    deadenLines(columns, inFromEdge(depth + 1), inFromEdge(depth + 1), 4);
}

// Kills up to `count` hexes of the zone, drawn at random, sparing those that touch the rivers or
// the player clan's land and those around the protected centre; stops when every hex was tried.
void deadenHexesInZone(int count, const MapZone& zone)
{
    const MapZone* protectedZone = map().zoneWithName(kProtectedCentreZone);
    const bool hasProtectedHex = protectedZone != nullptr;
    const HexPosition protectedHex = hasProtectedHex ? MapHex::hexAtPoint(protectedZone->center()) : kNoHex;
    const MapZone* rivers = map().zoneWithName(kRiversZone);
    const Clan* player = &playerClan();
    // Each hex is tried once, drawn from those not tried yet: the same choice as drawing from all
    // of them until an untried one comes up, but it ends even when the dice are fixed.
    QList<qint32> untried = map().hexesInZone(zone);
    while (count > 0 && !untried.isEmpty()) {
        const qint32 hex = untried.takeAt(Dice::rollSides(int(untried.size())) - 1);

        const HexPosition position{hex / 1000, hex % 1000};
        if (hasProtectedHex && std::abs(position.row - protectedHex.row) <= 1 &&
            std::abs(position.column - protectedHex.column) <= 1)
            continue;
        const QPointF centre = MapHex::centerOfHex(position);
        bool spared = false;
        for (double dx : kSampleOffsets) {
            for (double dy : kSampleOffsets) {
                const QPointF sample(centre.x() + dx, centre.y() + dy);
                if ((rivers && rivers->containsPoint(sample)) || map().clanAtPoint(sample) == player) spared = true;
            }
        }
        if (spared) continue;
        MapHex::deadenRow(position.row, position.column);
        --count;
    }
}

void DeadenHexes(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    const OSLValue& where = call.argument(0);
    const qint32 n = std::max(call.integerArgument(1), 0);
    const QString word = where.isString() ? where.stringValue() : QString();
    // The edges by name: along the rows or the columns, the near edge or the far one.
    struct Edge {
        const char* name;
        bool columns;
        bool farEdge;
    };
    static constexpr Edge kEdges[] = {
        {"north", false, false}, {"south", false, true}, {"west", true, false}, {"east", true, true}};
    const Edge* edge = std::find_if(std::begin(kEdges), std::end(kEdges),
                                    [&word](const Edge& e) { return word == QLatin1String(e.name); });
    if (edge != std::end(kEdges)) {
        deadenEdge(edge->columns, edge->farEdge, n);
    } else if (Clan* clan = clanOf(where)) {
        for (const MapZone* zone : clan->mapZones()) deadenHexesInZone(kClanHexesPerZone, *zone);
    } else {
        const MapZone* zone = map().zoneWithName(where.stringValue());
        VH_ASSERT(zone != nullptr, QStringLiteral("DeadenHexes(%1)").arg(where.stringValue()));
        deadenHexesInZone(call.integerArgument(1), *zone);
    }
    MapServices::setNeedsRebuild();
}

void PossibleRegaliaSite(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    game().possibleRegaliaSite(call.integerArgument(0));
}

}  // namespace

void registerMap(ScriptFunctionRegistry& registry)
{
    registry.add(QStringLiteral("function_AnnexZones:arg2:"), &AnnexZones);
    registry.add(QStringLiteral("function_CancelAnnexation:arg2:"), &CancelAnnexation);
    registry.add(QStringLiteral("function_DistributeZones:"), &DistributeZones);
    registry.add(QStringLiteral("function_ClanInZone:"), &ClanInZone);
    registry.add(QStringLiteral("function_DirectionOf:"), &DirectionOf);
    registry.add(QStringLiteral("function_Distance:arg2:"), &Distance);
    registry.add(QStringLiteral("function_ExploreToZone:arg2:"), &ExploreToZone);
    registry.add(QStringLiteral("function_RevealMap"), &RevealMap);
    registry.add(QStringLiteral("function_DeadenHexes:arg2:"), &DeadenHexes);
    registry.add(QStringLiteral("function_PossibleRegaliaSite:"), &PossibleRegaliaSite);
}

}  // namespace OSLFunctions
