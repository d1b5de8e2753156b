// Where the clans of the Galdric lands live when a new game starts: the Riders (culture 4) in the
// north around the newcomers, the Wheels (culture 5) in their own lands, the Rams (culture 3)
// beyond; which of each people take part, their first holy places and what they think of the
// player clan; and the two zones of the map that move at set-up.
#include "chapters/GaldricGame.h"
#include "chapters/GaldricIds.h"

#include "map/MapHex.h"
#include "map/MapZone.h"
#include "map/WorldMap.h"
#include "model/Clan.h"
#include "platform/Assert.h"
#include "playerclan/PlayerClan.h"
#include "script/Chapter.h"
#include "utilities/DataRecord.h"
#include "utilities/Dice.h"
#include "utilities/Log.h"
#include "utilities/RandomPicks.h"

#include <algorithm>

namespace {

// The Riders are placed again until the player clan has its two neighbours; after this many
// rounds the chapter's zones cannot seat them so, which is a fault of its data: play goes on.
constexpr int kRiderPlacementRounds = 200;
// "Glass" is moved off "SmallCrater" at most this many times; a range that cannot clear the
// crater is a fault of the map's data.
constexpr int kGlassMoves = 1000;
// The glacier's place at set-up, from the centre the map gives it.
const QPointF kGlacierShift(-63, -153);

// The player clan's relations need two neighbours, and at least as many clans near it.
constexpr int kNeighborsWanted = 2;

// Fortification bits of the first works.
constexpr int kRiderWorks = 0x5D;
constexpr int kWheelWorks = 0x5D;
constexpr int kRamWorks = 0x55;
constexpr int kRamFirstExtra = 128;
constexpr int kRamSecondExtra = 2;
constexpr int kRamLaterExtra = 32;


const QStringList& playerZones()
{
    static const QStringList names = {QStringLiteral("NBE16"), QStringLiteral("NBE19"), QStringLiteral("NBE22")};
    return names;
}

// The lands the Wheels settle first, in this order.
const QStringList& wheelZones()
{
    static const QStringList names = {
        QStringLiteral("NBE1"),  QStringLiteral("NBE2"),  QStringLiteral("NBE4"),  QStringLiteral("NBE5"),
        QStringLiteral("NBE6"),  QStringLiteral("NBE7"),  QStringLiteral("NBE14"), QStringLiteral("NBE17"),
        QStringLiteral("NBE18"), QStringLiteral("NBE21"), QStringLiteral("NBE25"), QStringLiteral("NBE31"),
        QStringLiteral("NBE32"), QStringLiteral("NBE35"), QStringLiteral("SBE10"), QStringLiteral("SBE11"),
        QStringLiteral("SBE12"),
    };
    return names;
}

// The deities of a people's first shrines and temples; a number given twice is likelier.
struct HolyPlaces {
    QList<int> shrines;
    QList<int> temples;
};
const HolyPlaces kRiderHolyPlaces{{2, 3, 4, 5, 6, 10, 102, 103, 103, 104, 105, 106, 107, 108, 109}, {3, 4, 5, 103}};
const HolyPlaces kWheelHolyPlaces{{2, 3, 4, 4, 5, 6, 10, 106, 107, 108, 109}, {3, 4, 5}};
const HolyPlaces kRamHolyPlaces{{2, 3, 5, 6, 10, 202, 209}, {3, 204, 5, 202}};

// The temple a clan's way of life asks for, tested in this order.
struct WayOfLifeTemple {
    const char* stereotype;
    int deity;
};
const WayOfLifeTemple kWayOfLifeTemples[] = {
    {"herd", 2}, {"herdWheel", 2}, {"cowRam", 2}, {"trade", 10}, {"richRam", 10}, {"nobleWheel", 4}, {"thunderRam", 204},
};

// The clan zones of the map whose names contain the text, or (with `containing` false) contain
// none of the texts.
QStringList clanZoneNames(const QStringList& texts, bool containing)
{
    QStringList names;
    for (const MapZone* zone : WorldMap::sharedMap()->allZones()) {
        if (!zone->isClanZone()) continue;
        const bool found = std::any_of(texts.cbegin(), texts.cend(), [&](const QString& text) { return zone->name().contains(text); });
        if (found == containing) names.append(zone->name());
    }
    return names;
}

// The chapter's clans of a people (clan group 1).
QList<Clan*> clansOfCulture(int culture)
{
    QList<Clan*> clans;
    for (Clan* clan : Clan::allClans())
        if (clan->culture() == culture && clan->clanGroup() == clanGroup_Clan) clans.append(clan);
    return clans;
}

int clanCount(const Chapter& chapter, const char* key)
{
    return int32FromProto(chapter.clanInfo(), QString::fromLatin1(key));
}

// Whether the player clan has what its relations need: two neighbouring clans, and at least as
// many clans near it as next to it.
bool hasNeighborsEnough(const Clan& player)
{
    const qsizetype neighbors = player.neighboringClans().size();
    return neighbors >= kNeighborsWanted && player.nearbyClans().size() >= neighbors;
}

// The first clan picked gets one slight, each further one two.
void giveSlights(const QList<Clan*>& clans, int count)
{
    bool first = true;
    for (Clan* clan : randomElements(clans, count)) {
        clan->setSlights(first ? 1 : 2);
        first = false;
    }
}

// `owing` clans picked at random owe us a favour of -1 and leave the list; of the rest,
// `owed` picked at random are owed one.
void giveFavors(QList<Clan*> clans, int owing, int owed)
{
    for (Clan* clan : randomElements(clans, owing)) {
        clan->setFavorsOwedUs(-1);
        clans.removeAll(clan);
    }
    for (Clan* clan : randomElements(clans, owed)) clan->setFavorsOwedUs(1);
}

}  // namespace

// --- The map --------------------------------------------------------------------------------------

void GaldricGame::initializeMapImportedFrom(Game* previous)
{
    Game::initializeMapImportedFrom(previous);
    WorldMap* map = WorldMap::sharedMap();
    MapZone* glass = map->zoneWithName(QStringLiteral("Glass"));
    const MapZone* crater = map->zoneWithName(QStringLiteral("SmallCrater"));
    if (glass && crater) {
        for (int moves = 0; crater->bounds().intersects(glass->bounds()); ++moves) {
            if (moves == kGlassMoves) {
                Log::error(QStringLiteral("Glass still lies on SmallCrater after %1 moves: its range cannot clear the crater").arg(moves));
                break;
            }
            glass->randomizeWithinRange();
        }
    }
    if (MapZone* glacier = map->zoneWithName(QStringLiteral("Glacier"))) glacier->setCenter(glacier->center() + kGlacierShift);
}

// --- The player clan -----------------------------------------------------------------------------

KeyValueCoding* GaldricGame::initializePlayerClanWithTemplate(const QVariantMap& blueprint)
{
    KeyValueCoding* made = Game::initializePlayerClanWithTemplate(blueprint);
    auto* player = dynamic_cast<PlayerClan*>(made);
    if (!player) return made;
    player->addZonesFrom(2, playerZones());
    MapHex::exploreZones(player->mapZones(), true);
    player->setDeityKnown(Galdric::kGoldenCitySunDeity, false);
    player->setDeityKnown(Galdric::kForgottenDeity, false);
    player->becomeKnownFor(QStringLiteral("arrival"));
    return made;
}

void GaldricGame::initializeClansAndGroupsWith(const QHash<QString, int>& importedItems)
{
    Game::initializeClansAndGroupsWith(importedItems);
    PlayerClan* player = PlayerClan::playerClan();
    if (!player) return;
    if (hasNeighborsEnough(*player)) {
        player->calculateNeighbors();
    } else {
        // Logged when the Riders were placed; the clan starts without neighbours.
        Log::error(QStringLiteral("%1 starts with %2 neighbouring clans: no neighbours are set")
                       .arg(player->name())
                       .arg(player->neighboringClans().size()));
    }
    for (Clan* clan : Clan::allClans()) {
        if (clan == player || !clan->isActive()) continue;
        if (clan->culture() == Galdric::kRamsCulture) {
            if (clan->isNeighbor()) clan->setKnowledge(1);
        } else if (clan->isNeighbor() || (clan->culture() == Galdric::kRidersCulture && clan->isClose())) {
            clan->setKnowledge(2);
        }
    }
}

// --- Holy places ------------------------------------------------------------------------------------

void GaldricGame::build(int size, int deity, Clan& clan)
{
    if ((deity == Galdric::kHerdsDeity || deity == Galdric::kCattleDeity) && clan.isStereotype(QStringLiteral("pureHorse")))
        deity = Galdric::kHorseMotherDeity;
    if (deity == Galdric::kTradeDeity && clan.isStereotype(QStringLiteral("poor"))) return;
    if (clan.templeSize(deity) >= size) return;
    if (size == 3) build(2, deity, clan);
    else if (size == 2) build(1, deity, clan);
    clan.setTempleSize(size, deity, false);
}

void GaldricGame::buildShrines(const QList<int>& shrines, const QList<int>& temples, Clan& clan)
{
    const int goods = clan.goods();
    const int herds = clan.herds();
    for (int n = 0; n < 3; ++n) build(1, randomElement(shrines), clan);
    for (int n = 0; n < 2; ++n) build(2, randomElement(temples), clan);
    for (const WayOfLifeTemple& temple : kWayOfLifeTemples) {
        if (!clan.isStereotype(QString::fromLatin1(temple.stereotype))) continue;
        clan.setTempleSize(2, temple.deity, false);
        break;
    }
    clan.setGoods(goods);
    clan.setHerds(herds);
}

// --- Placing clans -------------------------------------------------------------------------------------

void GaldricGame::positionPossibleNeighbors(const QList<Clan*>& clans, const QStringList& zones)
{
    for (Clan* clan : clans) {
        clan->setActive(true);
        VH_ASSERT(clan->addZonesFrom(2, zones), QStringLiteral("Unable to add 2 zones for %1").arg(clan->debugDescription()));
        MapHex::exploreZones(clan->mapZones(), true);
    }
}

void GaldricGame::initializeClans()
{
    // Without clans (world services that make none) there is nothing to place.
    if (!Clan::playerClanIfAny() || Clan::clanCount() < 2) return;
    const QStringList northern = clanZoneNames({QStringLiteral("NBE")}, true);
    const QStringList others = clanZoneNames({QStringLiteral("NBE"), QStringLiteral("Spill")}, false);

    const QList<Clan*> riders = ridersInPlay();
    placeRiders(riders, northern);
    for (Clan* rider : riders) MapHex::exploreZones(rider->mapZones(), true);
    seedRiders(riders);

    placeWheels(northern);
    if (Clan* northernWheel = Clan::clanWithStereotype(QStringLiteral("northernWheel"))) {
        // Holmbeck becomes its one land; the lands it had are let go, so that no land names a
        // holder that does not list it (a save would free it, and the map would change).
        const QList<MapZone*> before = northernWheel->mapZones();
        if (northernWheel->addZonesFrom(1, {QStringLiteral("Holmbeck")}))
            for (MapZone* zone : before)
                if (zone->clan() == northernWheel->index()) zone->setClan(0);
    }

    placeRams(others);
}

QList<Clan*> GaldricGame::ridersInPlay()
{
    Clan* original = nullptr;
    Clan* pureHorse = nullptr;
    QList<Clan*> others;
    for (Clan* clan : clansOfCulture(Galdric::kRidersCulture)) {
        if (!original && clan->isStereotype(QStringLiteral("original"))) {
            original = clan;
            continue;
        }
        clan->setActive(false);
        // The pure-horse clan always takes part: it is added after the draw, never drawn.
        if (!pureHorse && clan->isStereotype(QStringLiteral("pureHorse"))) pureHorse = clan;
        else others.append(clan);
    }
    VH_ASSERT(original != nullptr, QStringLiteral("originalClan in Lua"));
    VH_ASSERT(pureHorse != nullptr, QStringLiteral("pureHorseClan in Lua"));
    const int count = clanCount(chapter(), "saskaron");
    VH_ASSERT(count >= 1, QStringLiteral("saskaron in Lua"));
    QList<Clan*> riders = randomElements(others, count - 1);
    riders.append(pureHorse);
    return riders;
}

void GaldricGame::placeRiders(const QList<Clan*>& riders, const QStringList& northernZones)
{
    const Clan& player = *Clan::playerClan();
    positionPossibleNeighbors(riders, northernZones);
    for (int attempt = 1; !hasNeighborsEnough(player); ++attempt) {
        if (attempt > kRiderPlacementRounds) {
            Log::error(QStringLiteral("No placing of the Saskaron clans in %1 rounds gives %2 two neighbours: the chapter's zones "
                                      "cannot seat them so")
                           .arg(kRiderPlacementRounds)
                           .arg(player.name()));
            return;
        }
        Log::message(QStringLiteral("redoing Saskaron clan locations (%1)").arg(attempt));
        for (Clan* rider : riders) rider->resetZones();
        positionPossibleNeighbors(riders, northernZones);
    }
}

void GaldricGame::seedRiders(QList<Clan*> riders)
{
    shuffle(riders);
    const bool gentle = difficulty() <= 2;
    for (qsizetype i = 0; i < riders.size(); ++i) {
        Clan& rider = *riders[i];
        rider.setFortifications(kRiderWorks);
        buildShrines(kRiderHolyPlaces.shrines, kRiderHolyPlaces.temples, rider);
        rider.setFearsUs(50 - Dice::d100());
        rider.setLikesUs(50 - Dice::d100());
        rider.setKnowledge(1);
        switch (i) {
        case 0:
            if (gentle) rider.setLikesUs(49);
            break;
        case 1:
            if (gentle) rider.setFearsUs(49);
            break;
        case 4:
            rider.setLikesUs(-51);
            break;
        case 5:
            rider.setFearsUs(-51);
            break;
        default:
            break;
        }
    }
    giveSlights(riders, difficulty() + 1);
    giveFavors(riders, 3, easiness() + 1);
}

void GaldricGame::placeWheels(const QStringList& northernZones)
{
    QList<Clan*> wheels = clansOfCulture(Galdric::kWheelsCulture);
    for (Clan* wheel : wheels) wheel->setActive(false);
    shuffle(wheels);
    const QList<Clan*> inPlay = wheels.mid(0, clanCount(chapter(), "chariot"));
    for (qsizetype i = 0; i < inPlay.size(); ++i) {
        Clan& wheel = *inPlay[i];
        wheel.setActive(true);
        wheel.setFortifications(kWheelWorks);
        if (!wheel.addZonesFrom(2, wheelZones()) && !wheel.addZonesFrom(2, northernZones)) {
            Log::message(QStringLiteral("Falling back to a single zone"));
            VH_ASSERT(wheel.addZonesFrom(1, wheelZones()),
                      QStringLiteral("Unable to add any zones for Wheel %1").arg(wheel.debugDescription()));
        }
        buildShrines(kWheelHolyPlaces.shrines, kWheelHolyPlaces.temples, wheel);
        wheel.setFearsUs(49 - Dice::rollSides(99));
        wheel.setLikesUs(49 - Dice::rollSides(99));
        if (i == 0) wheel.setLikesUs(qMin(wheel.likesUs(), -47));
        if (i == 1) wheel.setFearsUs(qMin(wheel.fearsUs(), -47));
        wheel.setKnowledge(1);
        MapHex::exploreZones(wheel.mapZones(), true);
    }
    giveSlights(inPlay, difficulty() + 2);
    giveFavors(inPlay, 2, 1);
}

void GaldricGame::placeRams(const QStringList& otherZones)
{
    QList<Clan*> rams = clansOfCulture(Galdric::kRamsCulture);
    for (Clan* ram : rams) ram->setActive(false);
    shuffle(rams);
    const QList<Clan*> inPlay = rams.mid(0, clanCount(chapter(), "melkarinor"));
    const bool hardest = difficulty() == 3;
    for (qsizetype i = 0; i < inPlay.size(); ++i) {
        Clan& ram = *inPlay[i];
        ram.setActive(true);
        ram.setFortifications(kRamWorks);
        build(1, Galdric::kRamThunderDeity, ram);
        buildShrines(kRamHolyPlaces.shrines, kRamHolyPlaces.temples, ram);
        if (i == 0) {
            build(3, Galdric::kRamThunderDeity, ram);
            ram.setFortifications(ram.fortifications() | kRamFirstExtra);
        } else {
            ram.setFortifications(ram.fortifications() | (i == 1 ? kRamSecondExtra : kRamLaterExtra));
        }
        VH_ASSERT(ram.addZonesFrom(1, otherZones), QStringLiteral("Unable to add zone for %1").arg(ram.debugDescription()));
        ram.setFearsUs(hardest ? -10 : -5);
        ram.setLikesUs(hardest ? -5 : -1);
    }
}
