// Calendar built-ins: the game year, which season it is, how long until a season begins (as a
// turn delay the scene queue takes as it stands: 20000 plus the turns) and the ordinal of the
// ruler's year. None takes an argument or changes anything; each answers a new value.
#include "builtins/OSLFunctions.h"

#include "game/Game.h"
#include "game/GameTypes.h"
#include "utilities/Log.h"

#include <algorithm>

namespace OSLFunctions {
namespace {

// A delay above this counts turns rather than seasons.
constexpr int kTurnDelay = 20000;

// The current season is compared with each season in the pack and the comparisons are joined with
// "or", so one template serves both the single seasons and the groups. isSeason<kSeaSeason,
// kEarthSeason> answers 1 in either of the two and 0 in the rest of the year.
template <int... Seasons>
void isSeason(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(call);
    const int season = game().season();
    osl.returnInteger(((season == Seasons) || ...) ? 1 : 0);
}

// The season is a template argument, not a script argument, so each season gets a handler of its
// own with the plain signature the registry takes. A season 3 turns away is answered as 20003.
template <int Season>
void nextSeason(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(call);
    osl.returnInteger(kTurnDelay + game().turnsUntilNext(Season));
}

void GameYear(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(call);
    osl.returnInteger(game().year());
}

void NextRaidingSeason(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(call);
    const int fire = game().turnsUntilNext(kFireSeason);
    const int storm = game().turnsUntilNext(kStormSeason);
    // Both waits have to be at least 1. A wait of 0 would win the minimum below and turn the
    // answer into a bare 20000.
    VH_ASSERT(fire > 0 && storm > 0, QStringLiteral("NextRaidingSeason is in the future"));
    // The sooner of the two seasons wins: fire in 4 turns and storm in 2 gives 20002.
    osl.returnInteger(kTurnDelay + std::min(fire, storm));
}

}  // namespace

// The count starts at 0 for the year in which office was gained, so 0 gives "first", 11 gives
// "twelfth", and 12 is the first value written in digits, as "13th".
QString ordinalOfReignYear(int yearsInOffice)
{
    static const char* const kWords[] = {"first", "second", "third", "fourth", "fifth", "sixth",
                                         "seventh", "eighth", "ninth", "tenth", "eleventh", "twelfth"};
    // This has to come before the table lookup, because a negative count would index in front of
    // kWords.
    if (yearsInOffice < 0) return QStringLiteral("%1th").arg(yearsInOffice + 1);
    if (yearsInOffice < 12) return QLatin1String(kWords[yearsInOffice]);
    const int n = yearsInOffice + 1;
    const char* ending = "th";
    // Numbers ending in 11, 12 or 13 keep "th" whatever their last digit: 111 leaves 11 and stays
    // "111th", while 121 leaves 21 and becomes "121st".
    if (n % 100 < 11 || n % 100 > 13) {
        if (n % 10 == 1) ending = "st";
        else if (n % 10 == 2) ending = "nd";
        else if (n % 10 == 3) ending = "rd";
    }
    return QString::number(n) + QLatin1String(ending);
}

namespace {

void OrdinalChiefYear(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(call);
    const Game& g = game();
    int officeYear = 0;
    // Without a ruler officeYear stays 0, so the game year itself is counted: year 5 is answered
    // as "sixth".
    if (g.rulers().rulerCount() > 0) officeYear = g.rulers().yearRulerGainedOffice(1);
    else Log::message(QStringLiteral("OrdinalChiefYear: no ruler is recorded; counting from year 0"));
    osl.value().assignString(ordinalOfReignYear(g.year() - officeYear));
}

}  // namespace

// The selectors carry no colon because these functions take no arguments. A new group of seasons
// needs only another isSeason line here, listing its seasons.
void registerCalendar(ScriptFunctionRegistry& registry)
{
    registry.add(QStringLiteral("function_GameYear"), &GameYear);
    registry.add(QStringLiteral("function_IsSeaSeason"), &isSeason<kSeaSeason>);
    registry.add(QStringLiteral("function_IsFireSeason"), &isSeason<kFireSeason>);
    registry.add(QStringLiteral("function_IsEarthSeason"), &isSeason<kEarthSeason>);
    registry.add(QStringLiteral("function_IsDarkSeason"), &isSeason<kDarkSeason>);
    registry.add(QStringLiteral("function_IsStormSeason"), &isSeason<kStormSeason>);
    registry.add(QStringLiteral("function_IsSacredTime"), &isSeason<kSacredTime>);
    registry.add(QStringLiteral("function_IsCropSeason"), &isSeason<kSeaSeason, kEarthSeason>);
    registry.add(QStringLiteral("function_IsRaidingSeason"), &isSeason<kFireSeason, kStormSeason>);
    registry.add(QStringLiteral("function_NextSeaSeason"), &nextSeason<kSeaSeason>);
    registry.add(QStringLiteral("function_NextFireSeason"), &nextSeason<kFireSeason>);
    registry.add(QStringLiteral("function_NextEarthSeason"), &nextSeason<kEarthSeason>);
    registry.add(QStringLiteral("function_NextDarkSeason"), &nextSeason<kDarkSeason>);
    registry.add(QStringLiteral("function_NextStormSeason"), &nextSeason<kStormSeason>);
    registry.add(QStringLiteral("function_NextSacredTime"), &nextSeason<kSacredTime>);
    registry.add(QStringLiteral("function_NextRaidingSeason"), &NextRaidingSeason);
    registry.add(QStringLiteral("function_OrdinalChiefYear"), &OrdinalChiefYear);
}

}  // namespace OSLFunctions
