// Spirit, myth and ritual built-ins: the player clan swears and loses spirits, learns and forgets
// myths and reports its rituals; scenes ask how many spirits are sworn, whether a spirit (or any
// food spirit) can help, which spirit or myth comes next, and how long ago a ritual was tried.
#include "builtins/OSLPersonLists.h"

#include "game/Game.h"
#include "game/GameCalendar.h"
#include "script/LoreRecords.h"
#include "playerclan/PlayerClan.h"
#include "script/Chapter.h"
#include "utilities/Log.h"

#include <algorithm>
#include <limits>

namespace OSLFunctions {
namespace {

// The knowledge of a sworn spirit, and the least at which a spirit can be asked for help.
constexpr int kSworn = 3;
constexpr int kCanHelp = 2;
// Fewer sworn spirits than this are scant.
constexpr int kScantSpirits = 7;
// A myth the clan knows at more than this.
constexpr int kMythKnown = 1;
constexpr int kMythLearned = 3;
// Two myths that are never wholly forgotten: the clan keeps the first level of each.
constexpr int kRememberedMyths[] = {221, 222};
constexpr int kRememberedLevel = 1;
// What a ritual never tried answers, so that scenes can compare it with the repeat interval.
constexpr int kNeverTried = 100;
// The spirits that may feed the clan, tried in this order by SpiritCanHelp("FOOD").
const char* const kFoodSpirits[] = {"Berry", "Cheese", "Earthworm", "Heron", "Sow"};

// The register takes the myth with its name (a spiritquest's record may have none), or 0.
void returnMyth(OSL& osl, int myth)
{
    const MythInfo* info = myth > 0 ? game().chapter().infoForMyth(myth) : nullptr;
    if (!info) {
        osl.value() = OSLValue();
        return;
    }
    osl.value() = OSLValue::valueWithMyth(myth, info->name.isNull() ? QStringLiteral("") : info->name);
}

// The register takes the spirit's name, or 0 for none.
void returnSpirit(OSL& osl, const QString& spirit)
{
    osl.value() = spirit.isEmpty() ? OSLValue() : OSLValue::valueWithString(spirit);
}

void GainSpirit(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    const OSLValue& spirit = call.argument(0);
    if (spirit.isZero()) {
        Log::message(QStringLiteral("GainSpirit(0)"));
        return;
    }
    if (!spirit.isString()) Log::message(QStringLiteral("GainSpirit(%1) not string").arg(spirit.description()));
    playerClan().setSpiritKnown(spirit.stringValue(), kSworn);
    Game::setVariableToValue(QStringLiteral("lastSpiritGained"), spirit);
}

void ForgetSpirit(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    const OSLValue& spirit = call.argument(0);
    PlayerClan& clan = playerClan();
    if (spirit.isZero()) {
        Log::message(QStringLiteral("ForgetSpirit(0)"));
        return;
    }
    if (!spirit.isNumber()) {
        clan.setSpiritKnown(spirit.stringValue(), 0);
        return;
    }
    const int times = qMin(spirit.integerValue(), int(clan.spiritsNowSworn().size()));
    for (int i = 0; i < times; ++i) {
        const QString sworn = clan.randomSwornSpiritExcept(QString());
        if (sworn.isEmpty()) break;
        clan.setSpiritKnown(sworn, 0);
    }
}

void RandomSwornSpirit(OSL& osl, ScriptCall& call)
{
    const OSLValue& except = call.argument(0);
    VH_ASSERT(except.isZero() || except.isString(),
              QStringLiteral("RandomSwornSpirit must be 0 or string, not %1").arg(except.description()));
    returnSpirit(osl, playerClan().randomSwornSpiritExcept(except.isZero() ? QString() : except.stringValue()));
}

void RandomWildSpirit(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(call);
    // While the spirits have left the clan, none is met.
    if (Game::booleanVariable(QStringLiteral("departedSpirits"))) {
        osl.value() = OSLValue();
        return;
    }
    returnSpirit(osl, playerClan().randomWildSpirit());
}

bool spiritCanHelp(OSL& osl, const QString& spirit, bool evenIfRecent)
{
    PlayerClan& clan = playerClan();
    if (spirit != QLatin1String("FOOD"))
        return clan.spiritKnowledge(spirit) >= kCanHelp && (evenIfRecent || !clan.haveRecentlyBargainedWith(spirit));
    for (const char* food : kFoodSpirits) {
        osl.value().erase();
        if (spiritCanHelp(osl, QLatin1String(food), evenIfRecent)) return true;
    }
    return false;
}

void SpiritCanHelp(OSL& osl, ScriptCall& call)
{
    const bool can = spiritCanHelp(osl, call.stringArgument(0), call.argument(1).booleanValue());
    osl.returnBoolean(can);
}

void SpiritCount(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(call);
    osl.returnInteger(int32_t(playerClan().spiritsNowSworn().size()));
}

void SpiritsAreScant(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(call);
    osl.returnBoolean(playerClan().spiritsNowSworn().size() < kScantSpirits);
}

void SpiritsAreSurplus(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(call);
    osl.returnBoolean(playerClan().spiritsNowSworn().size() > Game::integerVariable(QStringLiteral("spiritsSurplusThreshold")));
}

void LearnMyth(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    const int myth = call.integerArgument(0);
    if (myth >= 0) {
        playerClan().setMythKnown(myth, kMythLearned);
        return;
    }
    // The most negative number names no myth the negation could reach.
    const int forgotten = myth == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : -myth;
    const bool remembered = std::find(std::begin(kRememberedMyths), std::end(kRememberedMyths), forgotten) !=
                            std::end(kRememberedMyths);
    playerClan().setMythKnown(forgotten, remembered ? kRememberedLevel : 0);
}

void WeKnowMyth(OSL& osl, ScriptCall& call)
{
    osl.returnBoolean(playerClan().mythKnowledge(call.integerArgument(0)) > kMythKnown);
}

void RandomLearnableMyth(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(call);
    returnMyth(osl, playerClan().randomLearnableMyth());
}

void RandomUnknownMyth(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(call);
    returnMyth(osl, playerClan().randomUnknownMyth());
}

void RitualCompleted(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    playerClan().performedRitualForMyth(call.integerArgument(0), call.integerArgument(1));
}

void YearsBeforeRepeatingRitual(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(call);
    osl.returnInteger(game().chapter().yearsBeforeRepeatingRitual());
}

// Whole years since the turn, or the answer for a ritual never tried when the turn is below 1.
int yearsSince(int turn) { return turn >= 1 ? (game().time() - turn) / kTurnsPerYear : kNeverTried; }

void YearsSinceRitualAttempted(OSL& osl, ScriptCall& call)
{
    osl.returnInteger(yearsSince(playerClan().lastStartedRitualForMyth(call.integerArgument(0))));
}

void YearsSinceRitualCompleted(OSL& osl, ScriptCall& call)
{
    osl.returnInteger(yearsSince(playerClan().lastCompletedRitualForMyth(call.integerArgument(0))));
}

}  // namespace

void registerSpiritsAndMyths(ScriptFunctionRegistry& registry)
{
    registry.add(QStringLiteral("function_GainSpirit:"), &GainSpirit);
    registry.add(QStringLiteral("function_ForgetSpirit:"), &ForgetSpirit);
    registry.add(QStringLiteral("function_RandomSwornSpirit:"), &RandomSwornSpirit);
    registry.add(QStringLiteral("function_RandomWildSpirit"), &RandomWildSpirit);
    registry.add(QStringLiteral("function_SpiritCanHelp:arg2:"), &SpiritCanHelp);
    registry.add(QStringLiteral("function_SpiritCount"), &SpiritCount);
    registry.add(QStringLiteral("function_SpiritsAreScant"), &SpiritsAreScant);
    registry.add(QStringLiteral("function_SpiritsAreSurplus"), &SpiritsAreSurplus);
    registry.add(QStringLiteral("function_LearnMyth:"), &LearnMyth);
    registry.add(QStringLiteral("function_WeKnowMyth:"), &WeKnowMyth);
    registry.add(QStringLiteral("function_RandomLearnableMyth"), &RandomLearnableMyth);
    registry.add(QStringLiteral("function_RandomUnknownMyth"), &RandomUnknownMyth);
    registry.add(QStringLiteral("function_RitualCompleted:arg2:"), &RitualCompleted);
    registry.add(QStringLiteral("function_YearsBeforeRepeatingRitual"), &YearsBeforeRepeatingRitual);
    registry.add(QStringLiteral("function_YearsSinceRitualAttempted:"), &YearsSinceRitualAttempted);
    registry.add(QStringLiteral("function_YearsSinceRitualCompleted:"), &YearsSinceRitualCompleted);
}

}  // namespace OSLFunctions
