// Built-ins through which a scene changes another clan: wiping it out (alone or under a falling
// star that leaves a crater), a new chief, deaths, sickness and wounds, lost fortifications or a
// lost temple, a line of description, and a deed the player clan becomes known for.
#include "builtins/OSLClanLists.h"

#include "game/Game.h"
#include "map/MapServices.h"
#include "map/MapZone.h"
#include "map/WorldMap.h"
#include "model/Clan.h"
#include "playerclan/PlayerClan.h"
#include "utilities/Log.h"

#include <cmath>

namespace OSLFunctions {
namespace {

// Extends a clan's extra description, or replaces it if the text starts with an equals sign. Added
// texts are joined with a semicolon: "proud" followed by "rich" becomes "proud; rich".
void AddDescription(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    Clan* clan = singleClan(call.argument(0), "AddDescription");
    if (!clan) {
        Log::error(QStringLiteral("AddDescription of non-clan "));
        return;
    }
    const QString text = call.stringArgument(1);
    // The replacing text is stored with its equals sign still in front. The stereotype is
    // refreshed after the text is set, and on this path only.
    if (text.startsWith(QLatin1Char('='))) {
        clan->setExtraDesc(text);
        clan->updateStereotype();
        return;
    }
    // Repeats are found by a substring test, so adding "rich" to "very rich" changes nothing.
    const QString existing = clan->extraDesc();
    if (existing.isEmpty())
        clan->setExtraDesc(text);
    else if (!existing.contains(text))
        clan->setExtraDesc(existing + QStringLiteral("; %1").arg(text));
}

// Always acts on the player clan, so the deed is the only argument; anything but a string is
// logged and dropped.
void BecomeKnownFor(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    if (!call.argument(0).isString()) {
        Log::error(QStringLiteral("BecomeKnownFor not a string"));
        return;
    }
    playerClan().becomeKnownFor(call.stringArgument(0));
}

// Shared by ObliterateClan and CraterClan. The order matters: the fragment runs after the clan has
// been wiped out, and triggerClan must be set before it starts, so that the script can tell which
// clan is meant.
void obliterate(Clan& clan)
{
    clan.obliterate();
    Game::setVariableToClan(QStringLiteral("triggerClan"), &clan);
    game().runScript(QStringLiteral("fragment_ObliterateClan"));
}

void ObliterateClan(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    Clan* clan = singleClan(call.argument(0), "ObliterateClan");
    if (!clan) {
        Log::message(QStringLiteral("ObliterateClan with non-clan"));
        return;
    }
    obliterate(*clan);
}

// Drops the fraction towards zero: 38.5 becomes 38 and -2.5 becomes -2.
int truncated(double x) { return int(std::trunc(x)); }

// Moves the crater's map zone onto the clan, wipes the clan out and, outside the second chapter,
// cuts down the people and wealth of the other active clans.
void CraterClan(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    Clan* clan = singleClan(call.argument(0), "CraterClan");
    if (!clan) {
        Log::message(QStringLiteral("CraterClan with non-clan"));
        return;
    }
    // The chapter is read once at the top, so the zone, the showCrater variable and the losses all
    // follow the same answer even though a script runs in between.
    const bool secondChapter = game().chapterCode() == 2;
    const QString zoneName = secondChapter ? QStringLiteral("Starfall") : QStringLiteral("Crater");
    // The zone takes over the clan's centre before the clan is obliterated. A missing map or zone
    // is passed over, and the rest still happens.
    if (WorldMap* map = WorldMap::sharedMap())
        if (MapZone* zone = map->zoneWithName(zoneName)) zone->setCenter(clan->center());
    if (!secondChapter) Game::setVariableToInteger(QStringLiteral("showCrater"), 1);
    MapServices::setNeedsRebuild();
    obliterate(*clan);
    if (secondChapter) return;
    for (Clan* other : Clan::allClans()) {
        // The struck clan has already been dealt with by obliterate. Inactive clans and those
        // whose group isn't clanGroup_Clan are spared the losses.
        if (other == clan || !other->isActive() || other->clanGroup() != clanGroup_Clan) continue;
        // The people are cut first, with fractions dropped: 55 warriors become 38. The herd and
        // horse limits below read population and adults only after these three setters have run.
        other->setCommoners(truncated(other->commoners() * 0.82));
        other->setWarriors(truncated(other->warriors() * 0.7));
        other->setChildren(truncated(other->children() * 0.7));
        // Goods are capped at 41 before 10 are taken off, so no clan keeps more than 31: 60
        // becomes 31 and 20 becomes 10.
        other->setGoods(std::min(other->goods(), 41) - 10);
        // The smaller of two limits wins, one set by the people left to tend the herd and one by a
        // flat loss of 10. A population of 101 allows 85.9 and a herd of 120 leaves 110, so 85
        // remain.
        other->setHerds(truncated(std::min(other->population() * 0.9 - 5, double(other->herds()) - 10)));
        // The same scheme for horses: 60 adults allow 39.2 and 30 horses leave 25, so 25 remain.
        other->setHorses(truncated(std::min(other->adults() * 0.67 - 1, double(other->horses()) - 5)));
    }
}

// The value is erased up front, so each failure below leaves it erased. On success the answer is
// the new chief.
void NewChief(OSL& osl, ScriptCall& call)
{
    osl.value().erase();
    Clan* clan = singleClan(call.argument(0), "NewChief");
    if (!clan) {
        Log::message(QStringLiteral("NewChief with non-clan"));
        return;
    }
    const int32_t gender = call.integerArgument(1);
    // The gender is the character code of F or M, or 0 for either. A value that isn't a number is
    // turned down even if it would read as 0.
    if (!call.argument(1).isNumber() || (gender != 0 && gender != 'F' && gender != 'M')) {
        Log::error(QStringLiteral("NewChief not m/f/'any"));
        return;
    }
    clan->replaceChiefWithGender(gender);
    // Person 1 of a clan is its chief, so this has to come after the replacement.
    osl.returnPerson(1, clan);
}

// More people than any clan holds: a count beyond it is a script error, not a loop of billions.
constexpr int32_t kMostPeople = 100000;

// Both ends are allowed, and so are negative counts: -100000 passes, 100001 is logged as an error
// and refused.
bool countInRange(int32_t n, const char* name)
{
    if (n >= -kMostPeople && n <= kMostPeople) return true;
    Log::error(QStringLiteral("%1 count %2 out of range").arg(QLatin1String(name)).arg(n));
    return false;
}

// A clan and a number of people; false (after the note or error) when either is wrong.
bool clanAndNumber(const ScriptCall& call, const char* name, bool errors, Clan*& clan, int32_t& n)
{
    // The clan is stored even when the call fails, while n is written only once the argument is
    // known to be a number. Callers may use either only after a true result.
    clan = singleClan(call.argument(0), name);
    // The flag picks between an error and a plain message for a wrong clan or a wrong number. A
    // count out of range is an error in both cases.
    const auto report = [errors](const QString& text) { errors ? Log::error(text) : Log::message(text); };
    if (!clan) {
        report(QStringLiteral("%1 with non-clan").arg(QLatin1String(name)));
        return false;
    }
    if (!call.argument(1).isNumber()) {
        report(QStringLiteral("%1 with non-number").arg(QLatin1String(name)));
        return false;
    }
    n = call.integerArgument(1);
    return countInRange(n, name);
}

void KillPeople(OSL&, ScriptCall& call)
{
    Clan* clan = nullptr;
    int32_t n = 0;
    if (clanAndNumber(call, "KillPeople", false, clan, n)) clan->killIncludingWarriors(n, true);
}

// Concerns the player clan alone, so the count is argument 0 and clanAndNumber, which expects a
// clan there, can't be used.
void KillSick(OSL&, ScriptCall& call)
{
    if (!call.argument(0).isNumber()) {
        Log::message(QStringLiteral("KillSick with non-number"));
        return;
    }
    if (countInRange(call.integerArgument(0), "KillSick")) playerClan().killSick(call.integerArgument(0));
}

void SickenElite(OSL&, ScriptCall& call)
{
    Clan* clan = nullptr;
    int32_t n = 0;
    if (clanAndNumber(call, "SickenElite", false, clan, n)) clan->sickenElite(n);
}

// The one caller that asks for errors and not messages when its arguments are wrong.
void SickenRegular(OSL&, ScriptCall& call)
{
    Clan* clan = nullptr;
    int32_t n = 0;
    if (clanAndNumber(call, "SickenRegular", true, clan, n)) clan->sickenRegular(n);
}

void WoundElite(OSL&, ScriptCall& call)
{
    Clan* clan = nullptr;
    int32_t n = 0;
    if (clanAndNumber(call, "WoundElite", false, clan, n)) clan->woundElite(n);
}

void WoundPeople(OSL&, ScriptCall& call)
{
    Clan* clan = nullptr;
    int32_t n = 0;
    // The sum is formed in 64 bits and clamped back to the 32-bit range, so a large count already
    // on record can't wrap around. 5 wounded and a count of 3 give 8.
    if (clanAndNumber(call, "WoundPeople", false, clan, n))
        clan->setWounded(int(std::clamp<qint64>(qint64(clan->wounded()) + n, INT32_MIN, INT32_MAX)));
}

// One kind of defence: its single bit in the clan's fortifications, the name told to the player's
// scene, and whether only a count above zero may take it. The name "stone wall" appears under two
// bits, so a clan holding both can lose both.
struct Fortification {
    int bit;
    const char* name;
    bool onlyForPositive;
};

// In the order a clan loses them.
const Fortification kFortifications[] = {
    {64, "watch tower", false}, {8, "stake perimeter", false}, {16, "stockade", false}, {1, "ditch", false},
    {32, "stone wall", true},   {4, "rampart", true},          {128, "stone wall", true},
};

// Takes defences in table order until the count is used up and answers with their names as text
// plus how many were lost. A negative count works by its size but spares the stone walls and the
// rampart. With -3, a clan holding stockade, ditch and rampart (16 + 1 + 4 = 21) keeps 4 and the
// answer is "stockade and ditch" with 2.
void LoseFortifications(OSL& osl, ScriptCall& call)
{
    Clan* clan = singleClan(call.argument(0), "LoseFortifications");
    VH_ASSERT(clan != nullptr, QStringLiteral("aClan %1 not clan").arg(call.argument(0).description()));
    VH_ASSERT(call.argument(1).isNumber(),
              QStringLiteral("LoseFortifications of a count that is not a number: %1").arg(call.argument(1).description()));
    const int32_t n = call.integerArgument(1);
    // Widened before taking the absolute value, since the lowest 32-bit number has no positive
    // counterpart in 32 bits.
    qint64 left = std::abs(qint64(n));
    QStringList lost;
    for (const Fortification& f : kFortifications) {
        if (f.onlyForPositive && n <= 0) continue;
        if (!(clan->fortifications() & f.bit)) continue;
        clan->setFortifications(clan->fortifications() & ~f.bit);
        lost.append(QLatin1String(f.name));
        // The test follows the removal, so with 2 the first loss lowers left to 1 and the second
        // ends the loop. Defences the clan doesn't have were skipped above and use up nothing.
        if (left < 2) break;
        --left;
    }
    // Nothing to lose gives an erased value, not an empty text with a count of 0.
    if (lost.isEmpty()) {
        osl.value().erase();
        return;
    }
    // One name stands alone, two are joined by "and", and from three on commas are used with one
    // before the "and": "watch tower, stockade, and ditch".
    QString text;
    if (lost.size() == 1)
        text = lost.first();
    else if (lost.size() == 2)
        text = QStringLiteral("%1 and %2").arg(lost[0], lost[1]);
    else
        text = QStringList(lost.mid(0, lost.size() - 1)).join(QStringLiteral(", ")) + QStringLiteral(", and ") + lost.last();
    osl.value().assignStringAndCount(text, int32_t(lost.size()));
}

void LoseTemple(OSL& osl, ScriptCall& call)
{
    Clan* clan = singleClan(call.argument(0), "LoseTemple");
    VH_ASSERT(clan != nullptr, QStringLiteral("LoseTemple(%1) not clan").arg(call.argument(0).description()));
    const int deity = call.integerArgument(1);
    // validDeityArgument overwrites the answer when the deity is unknown. The old value is saved
    // and put back, so this function leaves the answer as it found it.
    const OSLValue kept = osl.value();
    if (!validDeityArgument(osl, deity, "LoseTemple")) {
        osl.value() = kept;
        return;
    }
    clan->setTempleSize(0, deity, false);
}

}  // namespace

// A selector ending in "arg2:" belongs to a handler that reads arguments 0 and 1; those with a
// single colon read argument 0 alone.
void registerClanChanges(ScriptFunctionRegistry& registry)
{
    registry.add(QStringLiteral("function_AddDescription:arg2:"), &AddDescription);
    registry.add(QStringLiteral("function_BecomeKnownFor:"), &BecomeKnownFor);
    registry.add(QStringLiteral("function_ObliterateClan:"), &ObliterateClan);
    registry.add(QStringLiteral("function_CraterClan:"), &CraterClan);
    registry.add(QStringLiteral("function_NewChief:arg2:"), &NewChief);
    registry.add(QStringLiteral("function_KillPeople:arg2:"), &KillPeople);
    registry.add(QStringLiteral("function_KillSick:"), &KillSick);
    registry.add(QStringLiteral("function_SickenElite:arg2:"), &SickenElite);
    registry.add(QStringLiteral("function_SickenRegular:arg2:"), &SickenRegular);
    registry.add(QStringLiteral("function_WoundElite:arg2:"), &WoundElite);
    registry.add(QStringLiteral("function_WoundPeople:arg2:"), &WoundPeople);
    registry.add(QStringLiteral("function_LoseFortifications:arg2:"), &LoseFortifications);
    registry.add(QStringLiteral("function_LoseTemple:arg2:"), &LoseTemple);
}

}  // namespace OSLFunctions
