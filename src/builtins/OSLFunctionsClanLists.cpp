// Clan list built-ins: the lists of clans a scene starts from (all, known, neighbours, by
// culture, raidable), narrowing a list by the map (bordering, nearby, on the river, in a
// direction) or by a clan attribute, and drawing clans at random.
#include "builtins/OSLClanLists.h"

#include "game/Game.h"
#include "map/MapZone.h"
#include "map/WorldMap.h"
#include "model/Clan.h"
#include "model/Person.h"
#include "playerclan/PlayerClan.h"
#include "utilities/Dice.h"
#include "utilities/Log.h"

#include <limits>

namespace OSLFunctions {
namespace {

// Map zone flags that tell on which side of the river a zone lies.
constexpr qint32 kRiverSideFlags = 4 | 8 | 64;

// The base test of most source lists: active and in the ordinary clan group. That leaves out the
// player's group and the special groups, which AllClansAndGroups tells apart by the same field.
bool isOtherClan(const Clan& c) { return c.isActive() && c.clanGroup() == clanGroup_Clan; }

// Walks all clans in registry order and answers with those the test accepts. The walk itself skips
// nothing, not even inactive clans, so each test passed in has to check that, directly or through
// isOtherClan.
void returnRegistry(OSL& osl, const std::function<bool(const Clan&)>& keep)
{
    QList<Clan*> clans;
    for (Clan* clan : Clan::allClans())
        if (keep(*clan)) clans.append(clan);
    returnClans(osl, clans);
}

// --- Sources -------------------------------------------------------------------------------------

void AllClans(OSL& osl, ScriptCall&) { returnRegistry(osl, &isOtherClan); }
// Wider than AllClans: every active clan that isn't in the player's group, whatever other group it
// belongs to.
void AllClansAndGroups(OSL& osl, ScriptCall&)
{
    returnRegistry(osl, [](const Clan& c) { return c.isActive() && c.clanGroup() != clanGroup_Player; });
}
// A knowledge of 0 marks a clan that doesn't count as known; any other value is enough.
void KnownClans(OSL& osl, ScriptCall&)
{
    returnRegistry(osl, [](const Clan& c) { return isOtherClan(c) && c.knowledge() != 0; });
}
void NeighboringClans(OSL& osl, ScriptCall&)
{
    returnRegistry(osl, [](const Clan& c) { return isOtherClan(c) && c.isNeighbor(); });
}
// Differs from NeighboringClans only in asking isClose where that one asks isNeighbor.
void NeighborsOnceRemoved(OSL& osl, ScriptCall&)
{
    returnRegistry(osl, [](const Clan& c) { return isOtherClan(c) && c.isClose(); });
}
// Goes by culture code 5 alone, so clans with a knowledge of 0 are included, unlike in
// SaskaronClans.
void ChariotClans(OSL& osl, ScriptCall&)
{
    returnRegistry(osl, [](const Clan& c) { return isOtherClan(c) && c.culture() == 5; });
}
// Uses the shared list function further down, which also demands that the clan is known.
void SaskaronClans(OSL& osl, ScriptCall&) { returnClans(osl, saskaronClans()); }
void MelkarinorClans(OSL& osl, ScriptCall&)
{
    returnRegistry(osl, [](const Clan& c) { return isOtherClan(c) && c.culture() == 3; });
}
void DebutedClans(OSL& osl, ScriptCall&) { returnClans(osl, playerClan().clansDebuted()); }
// The same source as RaidableClansAndGroups with the groups taken out.
void RaidableClans(OSL& osl, ScriptCall&)
{
    QList<Clan*> clans;
    for (Clan* clan : playerClan().clansWeCanRaid())
        if (!clan->isGroup()) clans.append(clan);
    returnClans(osl, clans);
}
void RaidableClansAndGroups(OSL& osl, ScriptCall&) { returnClans(osl, playerClan().clansWeCanRaid()); }

// --- Geography -----------------------------------------------------------------------------------

// The reference clan of a geography filter, asserted to be one clan.
Clan& referenceClan(const OSLValue& value, const char* name)
{
    // The two texts are passed as lambdas, so neither message is built unless oneClan calls for
    // it. The first describes a value that is no clan, the second a list given where one clan is
    // needed.
    return oneClan(
        value, [&] { return QStringLiteral("%1(…, %2)").arg(QLatin1String(name), value.description()); },
        [&] { return QStringLiteral("%1 with list instead of clan").arg(QLatin1String(name)); });
}

// The adjacency filters never hand back nothing for a list that has members.
void adjacency(OSL& osl, ScriptCall& call, const char* name, bool near, bool onceRemoved)
{
    // Shared by the three adjacency filters. near tells whether members around the reference clan
    // are kept or dropped, and onceRemoved widens the circle from neighboringClans to nearbyClans.
    const OSLValue& list = call.argument(0);
    if (clanGuard(osl, list, QLatin1String(name))) return;
    // Only AdjacentClans gets this way out: while a condition is being checked, a zero reference
    // clan gives an empty answer. It must stand before referenceClan, which asserts that there is
    // a clan.
    if (near && !onceRemoved && osl.checkingCondition() && call.argument(1).isZero()) {
        osl.value() = OSLValue();
        return;
    }
    Clan& reference = referenceClan(call.argument(1), name);
    const QList<Clan*> around = onceRemoved ? reference.nearbyClans() : reference.neighboringClans();
    const QList<Clan*> members = clanMembers(list);
    // A member stays when its being in the circle equals near. If the list is A, B, C and only B
    // borders the reference, AdjacentClans keeps B and NonAdjacentClans keeps A and C.
    QList<Clan*> kept;
    for (Clan* clan : members)
        if (around.contains(clan) == near) kept.append(clan);
    if (!kept.isEmpty()) {
        returnClans(osl, kept);
        return;
    }
    Log::message(QStringLiteral("%1 would have returned 0").arg(QLatin1String(name)));
    // With no match the whole list is handed back. For the near filters the reference clan is
    // taken out first, as a clan shouldn't be offered as adjacent to itself; if it was the only
    // member, the list does end up empty.
    QList<Clan*> fallback = members;
    if (near) fallback.removeAll(&reference);
    returnClans(osl, fallback);
}

void AdjacentClans(OSL& osl, ScriptCall& call) { adjacency(osl, call, "AdjacentClans", true, false); }
void AdjacentOnceRemovedClans(OSL& osl, ScriptCall& call) { adjacency(osl, call, "AdjacentOnceRemovedClans", true, true); }
void NonAdjacentClans(OSL& osl, ScriptCall& call) { adjacency(osl, call, "NonAdjacentClans", false, false); }

// Answers 1 for two bordering clans and leaves the value erased otherwise. A bad first argument is
// logged as an error, a bad second one is asserted, and a list is accepted for neither.
void NeighborEachOther(OSL& osl, ScriptCall& call)
{
    osl.value().erase();
    const OSLValue& first = call.argument(0);
    Clan* one = first.isList() ? nullptr : clanOf(first);
    if (!one) {
        Log::error(QStringLiteral("NeighborEachOther(%1, …) of non-clan").arg(first.description()));
        return;
    }
    const OSLValue& second = call.argument(1);
    Clan* other = second.isList() ? nullptr : clanOf(second);
    VH_ASSERT(other != nullptr, QStringLiteral("NeighborEachOther(…, %1)").arg(second.description()));
    // Looks in one direction only: whether the second clan is among the neighbours of the first.
    if (one->neighboringClans().contains(other)) osl.returnInteger(1);
}

// Common frame for the map tests that need nothing but the clan itself. The test is a plain
// function pointer, so the lambdas passed in can't capture.
void zoneFilter(OSL& osl, ScriptCall& call, const char* name, bool (*keep)(const Clan&))
{
    if (zeroGuard(osl, call.argument(0), QLatin1String(name))) return;
    returnFiltered(osl, call.argument(0), keep);
}

void Nearby(OSL& osl, ScriptCall& call) { zoneFilter(osl, call, "Nearby", [](const Clan& c) { return c.isClose(); }); }
// The exact complement of Nearby: each member of a list is kept by one of the two and not by the
// other.
void DistantClans(OSL& osl, ScriptCall& call)
{
    zoneFilter(osl, call, "DistantClans", [](const Clan& c) { return !c.isClose(); });
}
void OnRiver(OSL& osl, ScriptCall& call) { zoneFilter(osl, call, "OnRiver", [](const Clan& c) { return c.isOnRiver(); }); }

// Reduces a clan to the river bits of its first map zone; further zones are ignored. The mask is 4
// + 8 + 64 = 76, so flags of 73 (64 + 8 + 1) give 72. A clan without a zone gives 0.
qint32 riverSide(const Clan& clan)
{
    const QList<MapZone*> zones = clan.mapZones();
    return zones.isEmpty() || !zones.first() ? 0 : zones.first()->flags() & kRiverSideFlags;
}

// The river bits have to be identical, not just overlapping. It follows that a reference clan
// without a zone, at 0, matches the others whose bits are 0.
void SameSideOfRiver(OSL& osl, ScriptCall& call)
{
    if (clanGuard(osl, call.argument(0), QStringLiteral("SameSideOfRiver"))) return;
    const qint32 side = riverSide(referenceClan(call.argument(1), "SameSideOfRiver"));
    returnFiltered(osl, call.argument(0), [side](const Clan& c) { return riverSide(c) == side; });
}

// The root is left out because only the order of distances matters: offsets of 3 and 4 give 25.
qreal squaredDistance(const QPointF& a, const QPointF& b)
{
    const QPointF d = a - b;
    return d.x() * d.x() + d.y() * d.y();
}

// Answers one clan, in three steps: a random one of the members that are neighbours, failing that
// a random one of those that are close, and only then the member with the smallest distance to the
// player clan.
void Nearest(OSL& osl, ScriptCall& call)
{
    const OSLValue& list = call.argument(0);
    if (zeroGuard(osl, list, QStringLiteral("Nearest"))) return;
    if (clanGuard(osl, list, QStringLiteral("Nearest"))) return;
    const QList<Clan*> members = clanMembers(list);
    QList<Clan*> close;
    for (Clan* clan : members)
        if (clan->isNeighbor()) close.append(clan);
    // Runs only when no member is a neighbour, so close clans never dilute a draw among
    // neighbours.
    if (close.isEmpty())
        for (Clan* clan : members)
            if (clan->isClose()) close.append(clan);
    if (!close.isEmpty()) {
        // A roll runs from 1 to the size, and the minus 1 makes it an index. A single candidate is
        // taken without rolling.
        Clan* drawn = close.size() == 1 ? close.first() : close.at(Dice::rollSides(int(close.size())) - 1);
        osl.value() = OSLValue::valueWithClan(drawn);
        return;
    }
    // Reached only when no member is a neighbour or close. The comparison below is strict, so of
    // two members equally far away the earlier in the list wins.
    const QPointF home = playerClan().center();
    Clan* nearest = nullptr;
    qreal best = std::numeric_limits<qreal>::max();
    for (Clan* clan : members) {
        const qreal d = squaredDistance(home, clan->center());
        if (d < best) {
            best = d;
            nearest = clan;
        }
    }
    osl.value() = nearest ? OSLValue::valueWithClan(nearest) : OSLValue();
}

// Keeps the members lying in a given direction from the player clan's centre, and falls back to
// the whole list when none does, so a list with members never comes back empty.
void InDirection(OSL& osl, ScriptCall& call)
{
    const OSLValue& list = call.argument(0);
    osl.value().erase();
    if (list.isZero()) {
        Log::message(QStringLiteral("InDirection(0)"));
        return;
    }
    if (list.baseType() != OSLValue::kClan) {
        Log::error(QStringLiteral("InDirection of non-clan listable"));
        return;
    }
    const QString direction = call.stringArgument(1);
    const QPointF home = playerClan().center();
    const QList<Clan*> members = clanMembers(list);
    QList<Clan*> kept;
    for (Clan* clan : members) {
        // West is wider than the other directions: any clan whose x is no greater than the
        // player's counts, however far north or south it lies. The rest must match the name from
        // directionFrom exactly.
        const bool qualifies = direction == QLatin1String("W") ? clan->center().x() <= home.x()
                                                                : WorldMap::directionFrom(home, clan->center()) == direction;
        if (qualifies) kept.append(clan);
    }
    if (kept.isEmpty()) {
        Log::message(QStringLiteral("InDirection(%1) had no results").arg(direction));
        kept = members;
    }
    returnClans(osl, kept);
}

// A smaller y lies further north. The search starts at 9999, so only centres below that can be
// chosen; on a tie the earlier member stays, and a list without members gives an empty value.
void Northernmost(OSL& osl, ScriptCall& call)
{
    if (zeroGuard(osl, call.argument(0), QStringLiteral("Northernmost"))) return;
    Clan* chosen = nullptr;
    qreal smallest = 9999;
    for (Clan* clan : clanMembers(call.argument(0)))
        if (clan->center().y() < smallest) {
            smallest = clan->center().y();
            chosen = clan;
        }
    osl.value() = chosen ? OSLValue::valueWithClan(chosen) : OSLValue();
}

void InTribe(OSL& osl, ScriptCall& call)
{
    const int tribe = playerClan().tribe();
    // A player clan with tribe 0 shares a tribe with no one. The answer is false before the
    // argument is even looked at, so the assert below can't be reached in that case.
    if (tribe == 0) {
        osl.returnBoolean(false);
        return;
    }
    const OSLValue& value = call.argument(0);
    Clan* clan = value.isList() ? nullptr : clanOf(value);
    VH_ASSERT(clan != nullptr, QStringLiteral("InTribe(%1) not clan").arg(value.description()));
    osl.returnBoolean(clan->tribe() == tribe);
}

// --- Attribute filters ---------------------------------------------------------------------------

void byNumber(OSL& osl, ScriptCall& call, const char* name, int (Clan::*read)() const)
{
    // Shared by filters that compare one integer attribute with the script's number. The getter
    // comes in as a member pointer and is called on each clan in turn; the match is exact, not a
    // minimum.
    if (clanGuard(osl, call.argument(0), QLatin1String(name))) return;
    if (!call.argument(1).isNumber()) {
        Log::error(QStringLiteral("%1 non-number").arg(QLatin1String(name)));
        osl.value() = OSLValue();
        return;
    }
    const int32_t n = call.integerArgument(1);
    returnFiltered(osl, call.argument(0), [read, n](const Clan& c) { return (c.*read)() == n; });
}

void ChaosClans(OSL& osl, ScriptCall& call) { byNumber(osl, call, "ChaosClans", &Clan::chaos); }
void ChiefDaringClans(OSL& osl, ScriptCall& call) { byNumber(osl, call, "ChiefDaringClans", &Clan::chiefDaring); }
void ChiefGenerosityClans(OSL& osl, ScriptCall& call)
{
    byNumber(osl, call, "ChiefGenerosityClans", &Clan::chiefGenerosity);
}

// Person 1 is the chief. Without one the result is 0, which is neither F nor M, so such a clan is
// kept by neither of the two filters below.
int chiefGender(const Clan& clan)
{
    const Person* chief = clan.personWithIndex(1);
    return chief ? chief->gender() : 0;
}

void FemaleChiefClans(OSL& osl, ScriptCall& call)
{
    if (clanGuard(osl, call.argument(0), QStringLiteral("FemaleChiefClans"))) return;
    returnFiltered(osl, call.argument(0), [](const Clan& c) { return chiefGender(c) == 'F'; });
}

void MaleChiefClans(OSL& osl, ScriptCall& call)
{
    if (clanGuard(osl, call.argument(0), QStringLiteral("MaleChiefClans"))) return;
    returnFiltered(osl, call.argument(0), [](const Clan& c) { return chiefGender(c) == 'M'; });
}

// The second argument is a bit mask, and sharing one bit is enough: mask 6 keeps attitudes 2, 4
// and also 3, since 3 & 6 is 2.
void ThrallAttitudeClans(OSL& osl, ScriptCall& call)
{
    if (zeroGuard(osl, call.argument(0), QStringLiteral("ThrallAttitudeClans"))) return;
    const int32_t mask = call.integerArgument(1);
    // A mask of 0 could match no clan at all, so it is logged as invalid instead of being run as a
    // filter.
    if (mask == 0) {
        Log::message(QStringLiteral("ThrallAttitudeClans(list, %1) invalid").arg(mask));
        osl.value() = OSLValue();
        return;
    }
    returnFiltered(osl, call.argument(0), [mask](const Clan& c) { return (c.thrallAttitude() & mask) != 0; });
}

// The limit is inclusive. The support is read from the clan by key and turned into an integer for
// each member.
void RitualSupportAtLeast(OSL& osl, ScriptCall& call)
{
    if (zeroGuard(osl, call.argument(0), QStringLiteral("RitualSupportAtLeast"))) return;
    const int32_t least = call.integerArgument(1);
    returnFiltered(osl, call.argument(0), [least](const Clan& c) {
        return c.valueForKey(QStringLiteral("ritualSupport")).toInt() >= least;
    });
}

void NoTempleToClans(OSL& osl, ScriptCall& call)
{
    if (clanGuard(osl, call.argument(0), QStringLiteral("NoTempleToClans"), QStringLiteral("NoTempleToClans of non-clan listable")))
        return;
    const int deity = call.integerArgument(1);
    // The check has already logged the error and set an empty answer, so returning is all that is
    // left.
    if (!validDeityArgument(osl, deity, "NoTempleToClans")) return;
    // A temple size of 1 still counts as having no temple; clans drop out from size 2 on.
    returnFiltered(osl, call.argument(0), [deity](const Clan& c) { return c.templeSize(deity) <= 1; });
}

// --- Random picks --------------------------------------------------------------------------------

// The guards of the random picks; true when the answer is already given.
bool randomGuard(OSL& osl, const OSLValue& list, const char* name)
{
    // The tests go from the general to the particular: zero, then a value that can't be a list at
    // all, then a list of something other than clans. Each has its own report, so the order
    // decides which one is logged.
    if (zeroGuard(osl, list, QLatin1String(name))) return true;
    if (!list.isObjectOrList()) {
        Log::error(QStringLiteral("%1 of non-listable").arg(QLatin1String(name)));
        osl.value() = OSLValue();
        return true;
    }
    return clanGuard(osl, list, QLatin1String(name));
}

// Gives null for an empty list, which the caller has to handle. With 3 clans a roll of 3 picks
// index 2; a single clan is returned without using the dice.
Clan* drawOne(const QList<Clan*>& clans)
{
    if (clans.isEmpty()) return nullptr;
    if (clans.size() == 1) return clans.first();
    return clans.at(Dice::rollSides(int(clans.size())) - 1);
}

void RandomClan(OSL& osl, ScriptCall& call)
{
    const OSLValue& list = call.argument(0);
    if (randomGuard(osl, list, "RandomClan")) return;
    const QList<Clan*> members = clanMembers(list);
    const OSLValuePtr forced = Game::variable(QStringLiteral("forceRandom"));
    // The script variable forceRandom can fix the outcome, but only if it holds a clan that is in
    // the list. Otherwise it is ignored and the draw goes ahead as usual.
    if (forced && forced->type() == OSLValue::kClan) {
        Clan* clan = clanOf(*forced);
        if (clan && members.contains(clan)) {
            osl.value() = OSLValue::valueWithClan(clan);
            return;
        }
    }
    Clan* drawn = drawOne(members);
    osl.value() = drawn ? OSLValue::valueWithClan(drawn) : OSLValue();
}

// Draws a number of members at random without putting them back. The result is in the order drawn,
// not in list order.
void RandomClans(OSL& osl, ScriptCall& call)
{
    const OSLValue& list = call.argument(0);
    if (randomGuard(osl, list, "RandomClans")) return;
    QList<Clan*> members = clanMembers(list);
    // The cast makes a negative count huge: -1 becomes 4294967295, so the test below hands back
    // the whole list.
    const uint32_t n = uint32_t(call.integerArgument(1));
    // Asking for as many clans as there are, or more, returns the list itself in its own order,
    // with no dice rolled. It also ensures that the loop below can't run out of members.
    if (n >= uint32_t(members.size())) {
        osl.value() = list;
        return;
    }
    QList<Clan*> drawn;
    while (uint32_t(drawn.size()) < n) {
        const int pick = members.size() == 1 ? 0 : Dice::rollSides(int(members.size())) - 1;
        // takeAt removes the clan from the remaining members, so the same entry can't be drawn
        // twice and the next roll covers one fewer.
        drawn.append(members.takeAt(pick));
    }
    returnClans(osl, drawn);
}

}  // namespace

// Active ordinary clans of culture 4 that the player knows, in registry order. It sits outside the
// unnamed namespace so that other source files can call it too.
QList<Clan*> saskaronClans()
{
    QList<Clan*> clans;
    for (Clan* clan : Clan::allClans())
        if (isOtherClan(*clan) && clan->culture() == 4 && clan->knowledge() != 0) clans.append(clan);
    return clans;
}

// True leaves the answer alone; false means the error is logged and the answer emptied, so the
// caller should just return. A caller that must keep its earlier answer has to save it first, as
// LoseTemple does.
bool validDeityArgument(OSL& osl, int deity, const char* name)
{
    if (game().validDeity(deity)) return true;
    Log::error(QStringLiteral("%1 of unknown deity %2").arg(QLatin1String(name)).arg(deity));
    osl.value() = OSLValue();
    return false;
}

// The form of the selector follows the arguments read: the source lists have no colon, filters of
// one list have one, and those with a second argument, such as a reference clan, a number or a
// direction, add "arg2:".
void registerClanLists(ScriptFunctionRegistry& registry)
{
    registry.add(QStringLiteral("function_AllClans"), &AllClans);
    registry.add(QStringLiteral("function_AllClansAndGroups"), &AllClansAndGroups);
    registry.add(QStringLiteral("function_KnownClans"), &KnownClans);
    registry.add(QStringLiteral("function_NeighboringClans"), &NeighboringClans);
    registry.add(QStringLiteral("function_NeighborsOnceRemoved"), &NeighborsOnceRemoved);
    registry.add(QStringLiteral("function_ChariotClans"), &ChariotClans);
    registry.add(QStringLiteral("function_SaskaronClans"), &SaskaronClans);
    registry.add(QStringLiteral("function_MelkarinorClans"), &MelkarinorClans);
    registry.add(QStringLiteral("function_DebutedClans"), &DebutedClans);
    registry.add(QStringLiteral("function_RaidableClans"), &RaidableClans);
    registry.add(QStringLiteral("function_RaidableClansAndGroups"), &RaidableClansAndGroups);
    registry.add(QStringLiteral("function_AdjacentClans:arg2:"), &AdjacentClans);
    registry.add(QStringLiteral("function_AdjacentOnceRemovedClans:arg2:"), &AdjacentOnceRemovedClans);
    registry.add(QStringLiteral("function_NonAdjacentClans:arg2:"), &NonAdjacentClans);
    registry.add(QStringLiteral("function_NeighborEachOther:arg2:"), &NeighborEachOther);
    registry.add(QStringLiteral("function_Nearby:"), &Nearby);
    registry.add(QStringLiteral("function_DistantClans:"), &DistantClans);
    registry.add(QStringLiteral("function_OnRiver:"), &OnRiver);
    registry.add(QStringLiteral("function_SameSideOfRiver:arg2:"), &SameSideOfRiver);
    registry.add(QStringLiteral("function_Nearest:"), &Nearest);
    registry.add(QStringLiteral("function_InDirection:arg2:"), &InDirection);
    registry.add(QStringLiteral("function_Northernmost:"), &Northernmost);
    registry.add(QStringLiteral("function_InTribe:"), &InTribe);
    registry.add(QStringLiteral("function_ChaosClans:arg2:"), &ChaosClans);
    registry.add(QStringLiteral("function_ChiefDaringClans:arg2:"), &ChiefDaringClans);
    registry.add(QStringLiteral("function_ChiefGenerosityClans:arg2:"), &ChiefGenerosityClans);
    registry.add(QStringLiteral("function_FemaleChiefClans:"), &FemaleChiefClans);
    registry.add(QStringLiteral("function_MaleChiefClans:"), &MaleChiefClans);
    registry.add(QStringLiteral("function_ThrallAttitudeClans:arg2:"), &ThrallAttitudeClans);
    registry.add(QStringLiteral("function_RitualSupportAtLeast:arg2:"), &RitualSupportAtLeast);
    registry.add(QStringLiteral("function_NoTempleToClans:arg2:"), &NoTempleToClans);
    registry.add(QStringLiteral("function_RandomClan:"), &RandomClan);
    registry.add(QStringLiteral("function_RandomClans:arg2:"), &RandomClans);
}

}  // namespace OSLFunctions
