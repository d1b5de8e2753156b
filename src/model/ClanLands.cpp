// A clan's lands and defences: the zones it holds on the world map (given at the set-up, passed
// on by annexation and distribution, released when the clan leaves play), the clans around it,
// and the building and destruction of its fortification works.
#include "model/Clan.h"

#include "model/ModelWorld.h"
#include "script/Chapter.h"
#include "utilities/DataRecord.h"
#include "utilities/Log.h"
#include "map/MapZone.h"
#include "utilities/RandomPicks.h"
#include "map/WorldMap.h"

namespace {

// add:zonesFrom: gives up after this many picks of a held zone or of one without room around.
constexpr int kZonePlacementTries = 100;

// Keeps land ownership in two records: a clan's optional list of zone names, and the clan index
// stored on the map zone. Methods that move land mostly update both, but a temporary annexation
// leaves the zones in two lists, and cancelling it trims only the annexer's list. The neighbour
// searches start from the list and then read holders from the map, so a stale record on either
// side changes who counts as near. Fortifications are separate, kept as bits in one integer.
void appendOnce(QList<Clan*>& clans, Clan* clan)
{
    if (!clans.contains(clan)) clans.append(clan);
}

// The active clan holding the zone, or null.
Clan* activeHolder(const MapZone* zone)
{
    // Index 0 marks an unheld zone, and a zone still naming an inactive clan is treated as unheld
    // too.
    Clan* clan = zone->clan() > 0 ? Clan::clanWithIndexIfAny(zone->clan()) : nullptr;
    return clan && clan->isActive() ? clan : nullptr;
}

// Clans store names rather than zone pointers, and mapZones looks them up again on each call.
QStringList namesOf(const QList<MapZone*>& zones)
{
    QStringList names;
    for (const MapZone* zone : zones) names.append(zone->name());
    return names;
}

}  // namespace

// --- The list --------------------------------------------------------------------------------------

QList<MapZone*> Clan::mapZones() const
{
    // Returns a fresh list, so callers may change the clan's names while walking it. A clan
    // without a list gets an empty one, and names the map does not know are left out.
    QList<MapZone*> zones;
    if (!m_zoneNames) return zones;
    const WorldMap* map = WorldMap::sharedMap();
    for (const QString& name : *m_zoneNames)
        if (MapZone* zone = map->zoneWithName(name)) zones.append(zone);
    return zones;
}

// Writes only the map's side of the ownership, from a name list that must already be set.
void Clan::claimListedZones()
{
    for (MapZone* zone : mapZones()) zone->setClan(m_index);
}

bool Clan::addZonesFrom(qint64 count, const QStringList& names)
{
    const WorldMap* map = WorldMap::sharedMap();
    for (int attempt = 0; attempt < kZonePlacementTries; ++attempt) {
        // Picks are independent, so the same name can come up again and use up another try.
        const QString name = randomElement(names);
        MapZone* zone = map->zoneWithName(name);
        VH_ASSERT(zone != nullptr, QStringLiteral("starting zone %1 exists").arg(name));
        if (zone->clan() > 0) continue;

        QList<MapZone*> chosen;
        // A single zone needs no room around it. The size check further down means count must be
        // at least 1.
        if (count < 2) {
            chosen = {zone};
        } else {
            // The group is one picked zone plus free zones next to it: a count of 3 needs two
            // unheld growable neighbours, or the pick is given up.
            QList<MapZone*> free;
            for (MapZone* neighbor : zone->growableNeighbors())
                if (neighbor->clan() < 1) free.append(neighbor);
            if (free.size() < count - 1) continue;
            chosen = randomElements(free, count - 1);
            chosen.append(zone);
        }
        VH_ASSERT(chosen.size() == count, QStringLiteral("got all the zones"));
        // The new names replace the earlier list, and nothing is written before a whole group is
        // found, so a false return leaves clan and map as they were.
        m_zoneNames = namesOf(chosen);
        for (MapZone* given : chosen) given->setClan(m_index);
        return true;
    }
    return false;
}

void Clan::annexZonesFromPermanently(Clan& other, bool permanently)
{
    // The zones are fetched before the reset, which would otherwise clear the list they come from.
    const QList<MapZone*> taken = other.mapZones();
    // Without this the other clan keeps its names although the map now shows this clan, which is
    // what cancelAnnexationFrom needs to know what to drop.
    if (permanently) other.resetZones();
    if (!m_zoneNames) m_zoneNames.emplace();
    for (MapZone* zone : taken) {
        zone->setClan(m_index);
        m_zoneNames->append(zone->name());
    }
}

void Clan::cancelAnnexationFrom(const Clan& other)
{
    VH_ASSERT(other.m_zoneNames && !other.m_zoneNames->isEmpty(), QStringLiteral("no zones to cancel"));
    // The zones keep naming this clan as holder until another operation gives them away.
    if (!m_zoneNames) return;
    for (const QString& name : *other.m_zoneNames) m_zoneNames->removeAll(name);
}

void Clan::resetZones()
{
    // The zones must be released while the list still names them; the list goes afterwards.
    for (MapZone* zone : mapZones()) zone->setClan(0);
    m_zoneNames.reset();
    m_isNeighbor = false;
    m_isClose = false;
}

QList<Clan*> Clan::distributeZonesToNeighbors()
{
    // Holds a receiver once per unbroken run of zones, so a clan that receives again after another
    // clan appears twice.
    QList<Clan*> receivers;
    Clan* previous = nullptr;
    for (MapZone* zone : mapZones()) {
        // Asked anew for each zone, because the lands still listed shrink and earlier receivers
        // now hold some of the ground around them.
        QList<Clan*> candidates = neighboringClans();
        candidates.removeAll(this);  // a zone that still names this clan is no one else's
        // The last receiver sits out while someone else can take the zone, which spreads the land;
        // as the sole candidate it may take several in a row.
        if (previous && candidates.size() >= 2) candidates.removeAll(previous);
        // Removed only after the candidates are found, so that the zone's own borders count in the
        // search.
        m_zoneNames->removeAll(zone->name());
        if (candidates.isEmpty()) {
            // No bordering clan is left to take it: the zone is nobody's.
            zone->setClan(0);
            continue;
        }
        Clan* receiver = randomElement(candidates);
        if (!receiver->m_zoneNames) receiver->m_zoneNames.emplace();
        receiver->m_zoneNames->append(zone->name());
        zone->setClan(receiver->m_index);
        if (receiver != previous) receivers.append(receiver);
        previous = receiver;
    }
    m_zoneNames.reset();
    m_isNeighbor = false;
    m_isClose = false;
    return receivers;
}

// --- Around the clan -----------------------------------------------------------------------------

QList<Clan*> Clan::neighboringClans() const
{
    // This clan itself is not filtered out here, unlike in nearbyClans, so a caller that minds
    // must remove it.
    QList<Clan*> clans;
    for (const MapZone* zone : MapZone::neighborsOfZones(mapZones()))
        if (Clan* holder = activeHolder(zone)) appendOnce(clans, holder);
    return clans;
}

QList<Clan*> Clan::nearbyClans() const
{
    QList<Clan*> clans;
    // The reach starts with the bordering zones, held or not, so a clan beyond one empty zone
    // still counts as nearby.
    const QList<MapZone*> bordering = MapZone::neighborsOfZones(mapZones());
    QList<MapZone*> reach = bordering;
    for (const MapZone* zone : bordering) {
        Clan* holder = activeHolder(zone);
        if (!holder || holder == this) continue;
        // A holder's whole lands join the reach the first time it is met, which brings in clans
        // bordering its far side.
        if (!clans.contains(holder)) {
            clans.append(holder);
            for (MapZone* theirs : holder->mapZones())
                if (!reach.contains(theirs)) reach.append(theirs);
        }
    }
    for (const MapZone* zone : MapZone::neighborsOfZones(reach)) {
        Clan* holder = activeHolder(zone);
        if (holder && holder != this) appendOnce(clans, holder);
    }
    return clans;
}

QPointF Clan::center() const { return MapZone::centroidOfZones(mapZones()); }

bool Clan::isOnRiver() const
{
    for (const MapZone* zone : mapZones())
        if (zone->hasFlag(2)) return true;
    return false;
}

QString Clan::descriptionWithZones() const
{
    QString text = debugDescription();
    for (const MapZone* zone : mapZones()) text += QStringLiteral(" %1").arg(zone->name());
    return text;
}

// --- Leaving play ------------------------------------------------------------------------------------

void Clan::obliterate()
{
    m_active = false;
    // In other chapters the name list and both nearness flags survive the clan's end.
    if (ModelWorld::currentChapterCode() == 1) {
        // The zones keep naming the clan; being inactive, it counts as no one's neighbour.
        m_zoneNames.reset();
        m_isClose = false;
        m_isNeighbor = false;
    }
    m_captivesHeldByUs = m_favorsOwedUs = m_fearsUs = m_likesUs = m_ourClanCaptives = m_slights = 0;
    m_tributeFood = m_tributeGoods = m_tributeHerds = m_tributeHorses = 0;
    m_goods = m_herds = m_horses = 0;
    m_knowledge = 0;
    // Stored directly: no feud or alliance script runs for a clan that is gone.
    m_haveAlliance = m_haveFeud = m_haveTrade = false;
    m_treasures.reset();
}

// --- Fortifications ------------------------------------------------------------------------------------

int Clan::fortificationCost(int bit) const
{
    // Looks the work up by its bit in the chapter's data and yields -1 when it is not there, which
    // buildFortification takes as a refusal.
    for (const QVariant& entry : ModelWorld::currentChapter("the cost of a fortification").fortData()) {
        const QVariantMap work = entry.toMap();
        if (int32FromProto(work, QStringLiteral("fort")) != bit) continue;
        const int cost = int32FromProto(work, QStringLiteral("cost"));
        // The blessing takes off an eighth, rounded down: a cost of 20 becomes 18, while 7 stays
        // 7.
        return blessingActive(QStringLiteral("Builder")) ? cost - cost / 8 : cost;
    }
    return -1;
}

void Clan::buildFortification(int bit)
{
    const int cost = fortificationCost(bit);
    if (cost < 0) {
        Log::error(QStringLiteral("cannot build fort %1").arg(bit));
        return;
    }
    m_fortifications |= bit;
    setGoods(m_goods - cost);
}

void Clan::destroyFortifications(int count)
{
    // One argument carries three meanings by size: a plain number of works, a percentage from
    // kFortificationPercentFrom up, and everything from kFortificationRazeAll up.
    if (count >= kFortificationRazeAll) {
        m_fortifications = 0;
        return;
    }
    int built = 0;
    for (int work : kFortificationDestructionOrder)
        if (m_fortifications & work) ++built;
    if (built == 0) return;
    // With 5 works standing, a percentage of 50 destroys 5 * 50 / 100 = 2; with 1 standing the
    // result 0 is raised to 1.
    int toDestroy = count < kFortificationPercentFrom ? qMin(built, count) : qMax(1, built * count / 100);
    // Works fall in the table's order, skipping those not built, so its first entries are lost
    // first.
    for (int work : kFortificationDestructionOrder) {
        if (toDestroy == 0) break;
        if (!(m_fortifications & work)) continue;
        m_fortifications &= ~work;
        --toDestroy;
    }
}
