// Clan superlative and ranking built-ins: the clan of a list that likes the player clan most,
// the weakest, the chief scapegoat, or the first n of a list sorted by an attitude or by
// strength. A superlative keeps the first of equal members; it replaces the best so far only on a
// strictly better key, and a member that does not beat the start value is never chosen.
#include "builtins/OSLClanLists.h"

#include "model/Clan.h"
#include "playerclan/PlayerClan.h"
#include "utilities/Log.h"

#include <QHash>
#include <algorithm>

namespace OSLFunctions {
namespace {

using ClanKey = qint64 (*)(const Clan&);

qint64 likes(const Clan& c) { return c.likesUs(); }
qint64 fears(const Clan& c) { return c.fearsUs(); }
// Widened before the addition, so two large attitudes cannot overflow an int.
qint64 likePlusFear(const Clan& c) { return qint64(c.likesUs()) + c.fearsUs(); }
qint64 military(const Clan& c) { return c.military(); }

// One row describes a whole built-in: SuperlativeOf finds the row by name and hands its key,
// direction and start value to best().
struct Superlative {
    // Must equal the part of the selector between the prefix and the colon, since both
    // registration and lookup are built from it.
    const char* name;
    ClanKey key;
    bool highest;   // the highest key wins, else the lowest
    qint64 start;   // the key the first member has to beat
};

// The start value also limits what can win. Poorest starts at 99999, so a clan with wealth 15000
// can still be chosen, which a start of 9999 would prevent. A new key with a wider range needs a
// start value outside that range. Names must stay unique, because lookup goes by name.
const Superlative kSuperlatives[] = {
    {"HighestLike", &likes, true, -9999},
    {"HighestFear", &fears, true, -9999},
    {"HighestLikePlusFear", &likePlusFear, true, -9999},
    {"LowestLike", &likes, false, 10000},
    {"LowestFear", &fears, false, 10000},
    {"LowestLikePlusFear", &likePlusFear, false, 10000},
    {"MostFavors", [](const Clan& c) { return qint64(c.favorsOwedUs()); }, true, -9999},
    {"LeastFavors", [](const Clan& c) { return qint64(c.favorsOwedUs()); }, false, 9999},
    {"MostSlights", [](const Clan& c) { return qint64(c.slights()); }, true, -9999},
    {"LeastSlights", [](const Clan& c) { return qint64(c.slights()); }, false, 9999},
    {"MostDaringChief", [](const Clan& c) { return qint64(c.chiefDaring()); }, true, -9999},
    {"MostGenerousChief", [](const Clan& c) { return qint64(c.chiefGenerosity()); }, true, -9999},
    {"MostPiousChief", [](const Clan& c) { return qint64(c.chiefPiety()); }, true, -9999},
    {"LeastGuilefulChief", [](const Clan& c) { return qint64(c.chiefGuile()); }, false, 9999},
    {"BlandestChief",
     [](const Clan& c) { return qint64(c.chiefPiety()) + c.chiefDaring() + c.chiefGenerosity(); }, false, 9999},
    {"MostHerds", [](const Clan& c) { return qint64(c.herds()); }, true, -9999},
    {"MostPopulous", [](const Clan& c) { return qint64(c.population()); }, true, -9999},
    {"Richest", [](const Clan& c) { return qint64(c.wealth()); }, true, -9999},
    {"Poorest", [](const Clan& c) { return qint64(c.wealth()); }, false, 99999},
    {"StrongestMilitary", &military, true, -9999},
    {"WeakestMilitary", &military, false, 9999},
};

// Cuts the nine characters of the prefix without checking them, then everything from the first
// colon on. function_Richest: becomes Richest, and function_HighestFearClans:arg2: becomes
// HighestFearClans, so further argument labels do no harm.
QString nameOf(const QString& selector)
{
    QString name = selector.mid(int(qstrlen("function_")));
    return name.left(name.indexOf(QLatin1Char(':')));
}

// The first member whose key strictly beats the best so far; null when none beats the start.
Clan* best(const QList<Clan*>& clans, ClanKey key, bool highest, qint64 start)
{
    Clan* chosen = nullptr;
    qint64 bestKey = start;
    for (Clan* clan : clans) {
        const qint64 k = key(*clan);
        // For the lowest key with a start of 9999, keys 12, 7, 7 set bestKey to 12, then 7, and
        // the third clan changes nothing, so the second is chosen.
        if (highest ? k > bestKey : k < bestKey) {
            bestKey = k;
            chosen = clan;
        }
    }
    return chosen;
}

// Turns the null that best() gives for an empty list or for no winner into an empty value, so an
// earlier result does not remain in osl.
void returnClanOrZero(OSL& osl, Clan* clan)
{
    if (clan)
        osl.value() = OSLValue::valueWithClan(clan);
    else
        osl.value() = OSLValue();
}

// One handler serves the whole table. It learns which built-in was called from the selector, so it
// works only for selectors registered from kSuperlatives.
void SuperlativeOf(OSL& osl, ScriptCall& call)
{
    const QString name = nameOf(call.selector);
    const Superlative* row = nullptr;
    for (const Superlative& candidate : kSuperlatives)
        if (name == QLatin1String(candidate.name)) row = &candidate;
    // Reached with null when a selector was registered for this handler without a matching row;
    // row is dereferenced further down.
    VH_ASSERT(row != nullptr, QStringLiteral("%1 is no superlative").arg(call.selector));
    const OSLValue& list = call.argument(0);
    if (zeroGuard(osl, list, name)) return;
    // This row alone insists on a clan list, and the check comes after zeroGuard so that a zero it
    // has handled does not reach the assertion.
    if (name == QLatin1String("StrongestMilitary"))
        VH_ASSERT(list.baseType() == OSLValue::kClan, QStringLiteral("StrongestMilitary(%1) not clan").arg(list.description()));
    returnClanOrZero(osl, best(clanMembers(list), row->key, row->highest, row->start));
}

// Ranks by fear, but with a floor the table cannot express without another start value: the winner
// must be feared above 0. Testing the winner is enough, because if the highest fear is 0 or less,
// no other member can exceed 0.
void HighestChaos(OSL& osl, ScriptCall& call)
{
    const OSLValue& list = call.argument(0);
    if (clanGuard(osl, list, QStringLiteral("HighestChaos"))) return;
    Clan* chosen = best(clanMembers(list), &fears, true, -9999);
    returnClanOrZero(osl, chosen && chosen->fearsUs() > 0 ? chosen : nullptr);
}

// Chooses by four keys in turn: higher scapegoat value, then more slights, then lower like, then
// lower fear. A clan equal in all four does not replace the earlier one.
void Scapegoated(OSL& osl, ScriptCall& call)
{
    if (zeroGuard(osl, call.argument(0), QStringLiteral("Scapegoated"))) return;
    const QList<Clan*> clans = clanMembers(call.argument(0));
    osl.value().erase();
    Clan* chosen = nullptr;
    qint64 scapegoat = -9999, slights = -9999, likesUs = 9999, fearsUs = 9999;
    for (Clan* clan : clans) {
        // Clans with a scapegoat value below 1 take no part; if that leaves none, the result stays
        // erased.
        if (clan->scapegoat() < 1) continue;
        bool better = clan->scapegoat() > scapegoat;
        // A later key is consulted only when the ones before it are equal. With scapegoat 2,
        // slights 3 and like 10 on both sides, fear 4 beats fear 5; a clan with scapegoat 2 and
        // slights 4 beats both, whatever its like and fear.
        if (clan->scapegoat() == scapegoat) {
            better = clan->slights() > slights;
            if (clan->slights() == slights) {
                better = clan->likesUs() < likesUs;
                if (clan->likesUs() == likesUs) better = clan->fearsUs() < fearsUs;
            }
        }
        if (!better) continue;
        chosen = clan;
        // The four keys are replaced together, since they must describe the same clan. Updating
        // just the deciding one would compare the next clan with a mixture.
        scapegoat = clan->scapegoat();
        slights = clan->slights();
        likesUs = clan->likesUs();
        fearsUs = clan->fearsUs();
    }
    if (chosen) osl.value() = OSLValue::valueWithClan(chosen);
}

// The clans of a list in name order, as a ranking starts from.
QList<Clan*> inNameOrder(const OSLValue& list)
{
    // No sorting happens here: the order is the one clanArray() delivers, and the loop keeps it
    // while dropping objects that are not clans.
    QList<Clan*> clans;
    for (KeyValueCoding* object : list.clanArray())
        if (Clan* clan = dynamic_cast<Clan*>(object)) clans.append(clan);
    return clans;
}

void WorstRelations(OSL& osl, ScriptCall& call)
{
    if (zeroGuard(osl, call.argument(0), QStringLiteral("WorstRelations"))) return;
    // The choice itself is made by PlayerClan; a null answer becomes an empty value.
    returnClanOrZero(osl, playerClan().worstRelationsAmong(inNameOrder(call.argument(0))));
}

// Like Superlative, a row found by name, but for built-ins that return several clans.
struct Ranking {
    const char* name;
    ClanKey key;
    bool highestFirst;
    // Turns on the assertion that compares the two ends of the sorted list.
    bool checksOrder;
};

const Ranking kRankings[] = {
    {"HighestLikeClans", &likes, true, true},
    {"HighestFearClans", &fears, true, true},
    {"HighestLikePlusFearClans", &likePlusFear, true, false},
    {"LowestLikePlusFearClans", &likePlusFear, false, false},
    {"WeakestMilitaryClans", &military, false, true},
};

void RankingOf(OSL& osl, ScriptCall& call)
{
    const QString name = nameOf(call.selector);
    const Ranking* row = nullptr;
    for (const Ranking& candidate : kRankings)
        if (name == QLatin1String(candidate.name)) row = &candidate;
    VH_ASSERT(row != nullptr, QStringLiteral("%1 is no ranking").arg(call.selector));
    if (zeroGuard(osl, call.argument(0), name)) return;
    // A local copy, because the sort rearranges it in place.
    QList<Clan*> clans = inNameOrder(call.argument(0));
    const int32_t n = call.integerArgument(1);
    // Equal keys keep name order.
    std::stable_sort(clans.begin(), clans.end(), [row](const Clan* a, const Clan* b) {
        // Both comparisons must stay strict. With >= or <=, equal clans would each come before the
        // other, which std::stable_sort does not allow.
        return row->highestFirst ? row->key(*a) > row->key(*b) : row->key(*a) < row->key(*b);
    });
    // With fewer than two clans there is no order to check, and first() and last() must not be
    // called on an empty list.
    if (row->checksOrder && clans.size() > 1) {
        const qint64 first = row->key(*clans.first()), last = row->key(*clans.last());
        VH_ASSERT(row->highestFirst ? first >= last : first <= last, QStringLiteral("sorted the way I expected"));
    }
    // Holds the count within the list: of 5 clans, n = 3 returns 3, n = 8 returns 5, and zero or a
    // negative n returns an empty list. The test for n <= 0 matters because mid() takes a negative
    // length as the whole rest of the list.
    const qsizetype taken = n <= 0 ? 0 : std::min<qsizetype>(clans.size(), n);
    returnClans(osl, clans.mid(0, taken));
}

}  // namespace

void registerClanRankings(ScriptFunctionRegistry& registry)
{
    // Registers straight from the table, so a new row needs no further line here. The pattern must
    // keep the prefix and colon that nameOf() strips again.
    for (const Superlative& row : kSuperlatives)
        registry.add(QStringLiteral("function_%1:").arg(QLatin1String(row.name)), &SuperlativeOf);
    registry.add(QStringLiteral("function_HighestChaos:"), &HighestChaos);
    registry.add(QStringLiteral("function_Scapegoated:"), &Scapegoated);
    registry.add(QStringLiteral("function_WorstRelations:"), &WorstRelations);
    for (const Ranking& row : kRankings)
        registry.add(QStringLiteral("function_%1:arg2:").arg(QLatin1String(row.name)), &RankingOf);
}

}  // namespace OSLFunctions
