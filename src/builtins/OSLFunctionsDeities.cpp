// Built-ins on the player clan's deities, blessings and holy places: deities learned or dead to
// the clan, blessings learned or lost, temples and shrines repaired or damaged, which of them need
// repair, how many there are, and a sacrifice's blessing granted without its cost.
#include "builtins/OSLPlayerClanFunctions.h"

#include "game/Game.h"
#include "model/PersonTypes.h"
#include "playerclan/PlayerClan.h"
#include "utilities/BlessingRecord.h"
#include "utilities/Log.h"
#include "utilities/RandomPicks.h"

#include <functional>

namespace OSLFunctions {
namespace {

// The clan's knowledge of deities, as `deities` lists it.
constexpr int kKnownDeities = 1;
constexpr int kLivingDeities = 3;
constexpr int kDeadDeities = 4;
// Blessing levels: unknown to the clan, known but not in force, in force for good.
constexpr int kBlessingUnknown = -10;
constexpr int kBlessingKnown = 0;
// LearnBlessing compares a blessing's level with this value to notice that a permanent one is
// being lost.
constexpr int kBlessingForGood = 200;
// What a blessing in force for good leaves behind when it is lost.
const char kFamousEvent[] = "Famous Event";
// Holy places by size.
constexpr int kShrine = 1;
// Also the upper bound of every size test below: 1 is a shrine, and 2 and 3 count as temples.
constexpr int kGreatTemple = 3;
// The deity whose temple stands firm at half its hit points.
constexpr int kSturdyTempleDeity = 208;

// The deity a temple built-in names: a deity, or a number that is not 0.
int templeDeity(const OSLValue& value, const char* function)
{
    // Lists are refused even when they hold deities, because the callers work on a single holy
    // place. Both messages name the calling built-in.
    const QString name = QLatin1String(function);
    VH_ASSERT(!value.isList() && (value.type() == OSLValue::kDeity || (value.isNumber() && !value.isZero())),
              QStringLiteral("%1 %2 not deity or constant").arg(name, value.description()));
    // Not a repeat of the check above, which lets any value of deity type through; this one stops
    // a deity whose number is 0.
    VH_ASSERT(value.integerValue() != 0, QStringLiteral("%1 deity %2 not valid").arg(name, value.description()));
    return value.integerValue();
}

// The hit points missing from full: with a maximum of 40 and 25 left, the damage is 15. Its
// callers first drop deities without a holy place, for whom zero hit points would look like full
// damage.
int damage(const PlayerClan& clan, int deity) { return clan.maxTempleHP(deity) - clan.templeHitPointsOrZero(deity); }

// Erases the old value before appending, so an empty list of deities gives an empty result and not
// a leftover one.
void returnDeities(OSL& osl, const QList<int>& deities)
{
    osl.value().erase();
    for (int deity : deities) osl.value().addValue(OSLValue::valueWithDeity(deity));
}

// The sign selects the act: 7 makes deity 7 known to the clan, and -7 marks deity 7 as dead.
void LearnDeity(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    const int deity = call.integerArgument(0);
    if (deity < 0) playerClan().setDeityDead(-deity);
    else playerClan().setDeityKnown(deity, true);
}

// Differs from DeadGods only in the code handed to the clan's deities().
void LivingGods(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(call);
    returnDeities(osl, playerClan().deities(kLivingDeities));
}

void DeadGods(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(call);
    returnDeities(osl, playerClan().deities(kDeadDeities));
}

// Returns a reference to the game's own record, not a copy. A name the game does not know trips
// the assertion before the pointer is followed.
const QVariantMap& blessingNamed(const QString& name)
{
    const QVariantMap* blessing = game().blessing(name);
    VH_ASSERT(blessing != nullptr, QStringLiteral("Unknown blessing %1").arg(name));
    return *blessing;
}

// One built-in for learning and for losing: a plain name sets the blessing to known, and a leading
// "~" takes it away. The mark is cut off before the lookup, so "~Name" finds the record of "Name".
void LearnBlessing(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    const QString text = call.stringArgument(0);
    PlayerClan& clan = playerClan();
    if (!text.startsWith(QLatin1Char('~'))) {
        clan.setBlessing(blessingNamed(text), kBlessingKnown);
        return;
    }
    const QVariantMap& blessing = blessingNamed(text.mid(1));
    // The level has to be read before the blessing is set to unknown below, which would wipe out
    // the sign that it was permanent.
    if (clan.levelOfMagic(blessingID(blessing)) == kBlessingForGood) {
        // The event takes over at the same permanent level, in place of the blessing being lost.
        clan.setMagic(QLatin1String(kFamousEvent), kBlessingForGood);
        Log::message(QStringLiteral("lost permanent blessing, switching"));
    }
    clan.setBlessing(blessing, kBlessingUnknown);
}

// True when the deity is not dead to the clan and there is a next blessing to be had from it. The
// argument may be a plain number as well as a deity, but not a list.
void CanAddBlessing(OSL& osl, ScriptCall& call)
{
    const OSLValue& which = call.argument(0);
    VH_ASSERT(!which.isList() && (which.isNumber() || which.type() == OSLValue::kDeity),
              QStringLiteral("CanAddBlessing(%1) invalid").arg(which.description()));
    const int deity = which.integerValue();
    const PlayerClan& clan = playerClan();
    osl.value().erase();
    osl.returnBoolean(!clan.deityDead(deity) && !clan.nextBlessingFor(deity, false).isNull());
}

void NormalSacrifice(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    playerClan().normalSacrificeTo(call.integerArgument(0));
}

// The scene gives a change while the clan stores a total, so the present points are added first:
// 30 with a change of -10 is set as 20. A deity without points starts from 0.
void AdjustTempleHP(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    const int deity = templeDeity(call.argument(0), "AdjustTempleHP");
    const OSLValue& delta = call.argument(1);
    VH_ASSERT(delta.isNumber(), QStringLiteral("AdjustTempleHP delta %1 not a number").arg(delta.description()));
    PlayerClan& clan = playerClan();
    clan.setTempleHitPoints(clan.templeHitPointsOrZero(deity) + delta.integerValue(), deity);
}

// For a given deity this asks about that one alone. With 0 it asks whether any deity known to the
// clan could have its holy place improved.
void CanBuildTemple(OSL& osl, ScriptCall& call)
{
    const int deity = call.integerArgument(0);
    const PlayerClan& clan = playerClan();
    bool can = false;
    if (deity != 0) {
        // The clan's answer is compared with 1 instead of being taken as true or false, so any
        // other non-zero result counts as no.
        can = clan.canImproveTemple(deity) == 1;
    } else {
        for (int known : clan.deities(kKnownDeities)) can = can || clan.canImproveTemple(known) == 1;
    }
    returnTrueOrZero(osl, can);
}

// The deities of the argument that have a holy place, or false (after the error) when the
// argument is neither 0 nor deities.
bool templesAmong(const OSLValue& value, const char* function, QList<int>* deities)
{
    // Zero is a normal way to say "no deities": it returns false too, but without an error.
    // Callers then leave with the value they have already erased.
    if (value.isZero()) return false;
    if (value.baseType() != OSLValue::kDeity) {
        Log::error(QStringLiteral("%1 with invalid argument").arg(QLatin1String(function)));
        return false;
    }
    const PlayerClan& clan = playerClan();
    for (int deity : value.deityArray())
        if (clan.templeSizeFor(deity) > 0) deities->append(deity);
    // True means that the argument was usable, not that anything was found; the list may still be
    // empty.
    return true;
}

// Filters the given deities in two steps, first to those with a holy place and then to those with
// points missing. Erasing before the early return makes a refused argument give an empty result.
void DamagedTemples(OSL& osl, ScriptCall& call)
{
    osl.value().erase();
    QList<int> temples;
    if (!templesAmong(call.argument(0), "DamagedTemples", &temples)) return;
    const PlayerClan& clan = playerClan();
    for (int deity : temples)
        if (damage(clan, deity) > 0) osl.value().addValue(OSLValue::valueWithDeity(deity));
}

// Returns one deity, picked at random among those whose holy places share the greatest damage.
// When nothing is damaged the value stays erased.
void MostDamaged(OSL& osl, ScriptCall& call)
{
    osl.value().erase();
    QList<int> temples;
    if (!templesAmong(call.argument(0), "MostDamaged", &temples)) return;
    const PlayerClan& clan = playerClan();
    QList<int> worst;
    int most = 0;
    for (int deity : temples) {
        const int d = damage(clan, deity);
        // Undamaged places and those below the present worst are skipped. An equal one joins the
        // list and a greater one restarts it: damages of 10, 30 and 30 leave the two at 30.
        if (d <= 0 || d < most) continue;
        if (d > most) worst.clear();
        most = d;
        worst.append(deity);
    }
    if (!worst.isEmpty()) osl.value() = OSLValue::valueWithDeity(randomElement(worst));
}

// True for a holy place of any size from 1 to 3, so a deity with a temple passes as well as one
// with a shrine.
void HaveShrine(OSL& osl, ScriptCall& call)
{
    const int size = playerClan().templeSizeFor(call.integerArgument(0));
    osl.returnBoolean(size >= kShrine && size <= kGreatTemple);
}

// The holy places within the sizes whose deity the code picks: 0 all, a negative code the dead
// deities, any other the deities of that gender code.
int countHolyPlaces(int code, const std::function<bool(int size)>& ofSize)
{
    const PlayerClan& clan = playerClan();
    int count = 0;
    for (int deity : clan.templeDeities()) {
        if (!ofSize(clan.templeSizeFor(deity))) continue;
        // The gender is looked up only for positive codes. Every negative code means the dead
        // deities, so -2 would count the same ones as -1.
        if (code == 0 || (code < 0 ? clan.deityDead(deity) : game().genderOfDeity(deity) == code)) ++count;
    }
    return count;
}

// A code outside the known four is logged, but the count is still made and returned.
void ShrineCount(OSL& osl, ScriptCall& call)
{
    const int code = call.integerArgument(0);
    if (code != 0 && code != -1 && code != kFemale && code != kMale)
        Log::error(QStringLiteral("ShrineCount(%1) unknown").arg(code));
    osl.value() = OSLValue::valueWithInteger(countHolyPlaces(code, [](int size) { return size == kShrine; }));
}

// Counts sizes 2 and 3, so that together with ShrineCount each holy place is counted once.
void TempleCount(OSL& osl, ScriptCall& call)
{
    const int code = call.integerArgument(0);
    osl.value() = OSLValue::valueWithInteger(
        countHolyPlaces(code, [](int size) { return size > kShrine && size <= kGreatTemple; }));
}

// The size is tested first, so a deity without a holy place reports 0 whatever points are
// recorded.
void TempleHP(OSL& osl, ScriptCall& call)
{
    const int deity = templeDeity(call.argument(0), "TempleHP");
    const PlayerClan& clan = playerClan();
    osl.returnInteger(clan.templeSizeFor(deity) < kShrine ? 0 : clan.templeHitPointsOrZero(deity));
}

// Tells whether a holy place is in good enough repair. Without at least a shrine the answer is no.
void TempleHPAdequate(OSL& osl, ScriptCall& call)
{
    const int deity = templeDeity(call.argument(0), "TempleHPAdequate");
    const PlayerClan& clan = playerClan();
    if (clan.templeSizeFor(deity) < kShrine) {
        osl.returnBoolean(false);
        return;
    }
    const int most = clan.maxTempleHP(deity);
    const int threshold = deity == kSturdyTempleDeity ? most / 2 : most;
    // The points are doubled instead of halving the maximum, which avoids rounding: of 41, 20
    // points fail and 21 pass. With a maximum of 40, an ordinary deity needs 20 points and
    // kSturdyTempleDeity needs 10, since its threshold was halved already.
    osl.returnBoolean(2 * clan.templeHitPointsOrZero(deity) >= threshold);
}

}  // namespace

// AdjustTempleHP is the one function here that reads two arguments, and its name carries "arg2:"
// accordingly. A function added above cannot be called by scenes until it is listed here.
void registerDeities(ScriptFunctionRegistry& registry)
{
    registry.add(QStringLiteral("function_LearnDeity:"), &LearnDeity);
    registry.add(QStringLiteral("function_LivingGods"), &LivingGods);
    registry.add(QStringLiteral("function_DeadGods"), &DeadGods);
    registry.add(QStringLiteral("function_LearnBlessing:"), &LearnBlessing);
    registry.add(QStringLiteral("function_CanAddBlessing:"), &CanAddBlessing);
    registry.add(QStringLiteral("function_NormalSacrifice:"), &NormalSacrifice);
    registry.add(QStringLiteral("function_AdjustTempleHP:arg2:"), &AdjustTempleHP);
    registry.add(QStringLiteral("function_CanBuildTemple:"), &CanBuildTemple);
    registry.add(QStringLiteral("function_DamagedTemples:"), &DamagedTemples);
    registry.add(QStringLiteral("function_MostDamaged:"), &MostDamaged);
    registry.add(QStringLiteral("function_HaveShrine:"), &HaveShrine);
    registry.add(QStringLiteral("function_ShrineCount:"), &ShrineCount);
    registry.add(QStringLiteral("function_TempleCount:"), &TempleCount);
    registry.add(QStringLiteral("function_TempleHP:"), &TempleHP);
    registry.add(QStringLiteral("function_TempleHPAdequate:"), &TempleHPAdequate);
}

}  // namespace OSLFunctions
