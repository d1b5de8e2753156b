// Clan attitude built-ins: scenes narrow a clan list to the clans that like, fear, hate, owe,
// feud with or trade with the player clan, test one clan or a list, and average an attitude over
// a list. The thresholds are the ones the scenes are written against: 50 and above is liking or
// fearing, -50 and below hating or mocking.
#include "builtins/OSLClanLists.h"

#include "game/Game.h"
#include "model/Clan.h"
#include "utilities/Log.h"

#include <QHash>

namespace OSLFunctions {
namespace {

using ClanTest = bool (*)(const Clan&);

// One row of the filter table. The name is the bare script name, without the "function_" prefix
// and the closing colon, which are added wherever a selector is built. The test is a plain
// function pointer, so its lambda can't capture anything; a filter that needs a second argument
// has to be a function of its own, as SlightsDontExceed is. The tests overlap: a clan with likesUs
// 47 and neither feud nor alliance passes PositiveLike, DontHateUs, CloseToLikingUs and
// OnTheCuspOfLikingUs alike.
struct Filter {
    const char* name;
    ClanTest keeps;
};

// Every filter of one list argument under the zero guard, by script name.
const Filter kFilters[] = {
    {"LikeUs", [](const Clan& c) { return c.likesUs() >= 50; }},
    {"FearUs", [](const Clan& c) { return c.fearsUs() >= 50; }},
    {"HateUs", [](const Clan& c) { return c.likesUs() <= -50; }},
    {"MockUs", [](const Clan& c) { return c.fearsUs() <= -50; }},
    {"DontHateUs", [](const Clan& c) { return c.likesUs() >= -49 && !c.haveFeud(); }},
    {"HatesOrFeuding", [](const Clan& c) { return c.doesHateUs(); }},
    {"LikesOrAllied", [](const Clan& c) { return c.doesLikeUs(); }},
    {"ListenToUs", [](const Clan& c) { return qint64(c.likesUs()) + c.fearsUs() >= 50; }},
    {"PositiveLike", [](const Clan& c) { return c.likesUs() >= 1; }},
    {"PositiveLikePlusFear", [](const Clan& c) { return qint64(c.likesUs()) + c.fearsUs() >= 1; }},
    {"NegativeFear", [](const Clan& c) { return c.fearsUs() < 0; }},
    {"CloseToLikingUs", [](const Clan& c) { return c.likesUs() >= 30 && c.likesUs() <= 49; }},
    {"CloseToFearingUs", [](const Clan& c) { return c.fearsUs() >= 30 && c.fearsUs() <= 49; }},
    {"OnTheCuspOfLikingUs",
     [](const Clan& c) { return !c.haveFeud() && !c.haveAlliance() && c.likesUs() >= 45 && c.likesUs() <= 49; }},
    {"OnTheCuspOfFearingUs", [](const Clan& c) { return c.fearsUs() >= 45 && c.fearsUs() <= 49; }},
    {"FeudingClans", [](const Clan& c) { return c.haveFeud(); }},
    {"NotFeudingClans", [](const Clan& c) { return !c.haveFeud(); }},
    {"TradeClans", [](const Clan& c) { return c.haveTrade(); }},
    {"HaveGrudge", [](const Clan& c) { return c.haveFeud() || c.likesUs() < 0 || c.slights() >= 1; }},
    {"ClansWeOwe", [](const Clan& c) { return c.favorsOwedUs() < 0; }},
    {"ObligatedClans", [](const Clan& c) { return c.favorsOwedUs() >= 1; }},
    {"ClansWithSlights", [](const Clan& c) { return c.slights() >= 1; }},
    {"TheyDontPayUsTribute", [](const Clan& c) { return !c.doesPayUsTribute(); }},
    {"WeDontPayThemTribute", [](const Clan& c) { return !c.doesGetTributeFromUs(); }},
};

// Maps each full selector to its test. The table is built on the first call and kept for the rest
// of the run, so later calls only do a lookup.
const QHash<QString, ClanTest>& filtersBySelector()
{
    static const QHash<QString, ClanTest> table = [] {
        QHash<QString, ClanTest> t;
        // The key has to be put together just as registerClanAttitudes does it, for example
        // "function_LikeUs:". If the two differed, the lookup in AttitudeFilter would find a null
        // test.
        for (const Filter& f : kFilters) t.insert(QStringLiteral("function_%1:").arg(QLatin1String(f.name)), f.keeps);
        return t;
    }();
    return table;
}

// Cuts the selector down to the name used in log messages: "function_LikeUs:" loses its first 9
// characters and then everything from the colon on, leaving "LikeUs".
QString scriptName(const ScriptCall& call)
{
    QString name = call.selector.mid(int(qstrlen("function_")));
    return name.left(name.indexOf(QLatin1Char(':')));
}

// The one handler behind every row of kFilters. The registry calls the same function for all of
// them, so the selector of the call is what tells which test to run.
void AttitudeFilter(OSL& osl, ScriptCall& call)
{
    const ClanTest keeps = filtersBySelector().value(call.selector);
    VH_ASSERT(keeps != nullptr, QStringLiteral("%1 is no attitude filter").arg(call.selector));
    const QString name = scriptName(call);
    // The zero case is handled here and not by zeroGuard, because HatesOrFeuding has a message
    // with its own wording; the others log their name followed by "(0)".
    if (call.argument(0).isZero()) {
        Log::message(name == QLatin1String("HatesOrFeuding") ? QStringLiteral("HatesOrFeuding of no clans")
                                                             : name + QStringLiteral("(0)"));
        osl.value() = OSLValue();
        return;
    }
    returnFiltered(osl, call.argument(0), keeps);
}

// A guard that returns true has already settled the answer, so the handler must leave at once.
// Zero is tested first, then whether the value holds clans.
void AlliedClans(OSL& osl, ScriptCall& call)
{
    if (zeroGuard(osl, call.argument(0), QStringLiteral("AlliedClans"))) return;
    if (clanGuard(osl, call.argument(0), QStringLiteral("AlliedClans"))) return;
    returnFiltered(osl, call.argument(0), [](const Clan& c) { return c.haveAlliance(); });
}

// The limit is inclusive: with 2, clans with 0, 1 or 2 slights are kept.
void SlightsDontExceed(OSL& osl, ScriptCall& call)
{
    if (zeroGuard(osl, call.argument(0), QStringLiteral("SlightsDontExceed"))) return;
    const int32_t most = call.integerArgument(1);
    returnFiltered(osl, call.argument(0), [most](const Clan& c) { return c.slights() <= most; });
}

// Keeps the clans that stand exactly at the last slight count before a feud, judged from the
// script variables feudThreshold and slowToFeudClans. Clans already feuding are left out whatever
// their slights.
void OnTheCuspOfFeuding(OSL& osl, ScriptCall& call)
{
    if (zeroGuard(osl, call.argument(0), QStringLiteral("OnTheCuspOfFeuding"))) return;
    const OSLValuePtr slow = Game::variable(QStringLiteral("slowToFeudClans"));
    // An unset variable, or one that doesn't hold clans, counts as an empty list, so no clan gets
    // the extra slight.
    const QList<Clan*> slowClans = slow && slow->baseType() == OSLValue::kClan ? clanMembers(*slow) : QList<Clan*>();
    const qint64 threshold = Game::integerVariable(QStringLiteral("feudThreshold"));
    returnFiltered(osl, call.argument(0), [&](const Clan& c) {
        if (c.haveFeud()) return false;
        // With a threshold of 5 an ordinary clan qualifies at 4 slights and a slow one at 5. The
        // match is exact, so a clan beyond its number isn't kept. The const_cast only gives the
        // pointer the list's element type; the clan isn't changed.
        const qint64 due = threshold - 1 + (slowClans.contains(const_cast<Clan*>(&c)) ? 1 : 0);
        return c.slights() == due;
    });
}

// --- Tests of a list or one clan ---------------------------------------------------------------

void HaveAlliance(OSL& osl, ScriptCall& call)
{
    const OSLValue& list = call.argument(0);
    // Zero gets an empty value without any message, and has to be caught before clanGuard sees it.
    if (list.isZero()) {
        osl.value() = OSLValue();
        return;
    }
    if (clanGuard(osl, list, QStringLiteral("HaveAlliance"))) return;
    bool any = false;
    for (Clan* clan : clanMembers(list))
        if (clan->haveAlliance()) {
            any = true;
            break;
        }
    osl.returnBoolean(any);
}

// True as soon as one clan of the list has a feud. Unlike HaveAlliance it has no zero test of its
// own, so zero goes to clanGuard as well.
void HaveFeud(OSL& osl, ScriptCall& call)
{
    if (clanGuard(osl, call.argument(0), QStringLiteral("HaveFeud"))) return;
    bool any = false;
    for (Clan* clan : clanMembers(call.argument(0)))
        if (clan->haveFeud()) {
            any = true;
            break;
        }
    osl.returnBoolean(any);
}

// The clan of an IsSetAnd test: null (and the answer 0) for zero, or after the error for a
// value that is not a clan.
Clan* setClan(OSL& osl, const OSLValue& value, const char* name)
{
    if (value.isZero()) {
        osl.returnBoolean(false);
        return nullptr;
    }
    if (value.baseType() != OSLValue::kClan || value.isNumber()) {
        Log::error(QStringLiteral("%1 with non-clan").arg(QLatin1String(name)));
        osl.returnBoolean(false);
        return nullptr;
    }
    Clan* clan = singleClan(value, name);
    // Even here the answer is set before null is returned. Callers rely on that: null means they
    // have nothing left to do.
    if (!clan) osl.returnBoolean(false);
    return clan;
}

// No else branch is needed, since setClan has already answered false when it returns null.
void IsSetAndActive(OSL& osl, ScriptCall& call)
{
    if (Clan* clan = setClan(osl, call.argument(0), "IsSetAndActive")) osl.returnBoolean(clan->isActive());
}

// An inactive clan answers false, although it may well have no alliance: being active is part of
// the question in each IsSetAnd test.
void IsSetAndNotAllied(OSL& osl, ScriptCall& call)
{
    if (Clan* clan = setClan(osl, call.argument(0), "IsSetAndNotAllied"))
        osl.returnBoolean(clan->isActive() && !clan->haveAlliance());
}

void IsSetAndNotFeuding(OSL& osl, ScriptCall& call)
{
    if (Clan* clan = setClan(osl, call.argument(0), "IsSetAndNotFeuding"))
        osl.returnBoolean(clan->isActive() && !clan->haveFeud());
}

// The comparison is strict: with 50 as second argument, a clan whose fear is 50 answers false and
// one at 51 answers true.
void IsSetAndFear(OSL& osl, ScriptCall& call)
{
    const int32_t above = call.integerArgument(1);
    if (Clan* clan = setClan(osl, call.argument(0), "IsSetAndFear"))
        osl.returnBoolean(clan->isActive() && clan->fearsUs() > above);
}

// The second argument asks for a culture; when it is 0, the third names a culture to exclude. So
// (clan, 3, 0) is true for culture 3 alone, and (clan, 0, 4) for every culture but 4. The third
// argument has no effect when the second isn't 0.
void IsSetAndCulture(OSL& osl, ScriptCall& call)
{
    const int32_t culture = call.integerArgument(1);
    const int32_t other = call.integerArgument(2);
    Clan* clan = setClan(osl, call.argument(0), "IsSetAndCulture");
    if (!clan) return;
    if (!clan->isActive())
        osl.returnBoolean(false);
    else if (culture != 0)
        osl.returnBoolean(clan->culture() == culture);
    else
        osl.returnBoolean(clan->culture() != other);
}

// --- Averages ----------------------------------------------------------------------------------

void average(OSL& osl, const ScriptCall& call, const char* name, qint64 (*score)(const Clan&))
{
    if (zeroGuard(osl, call.argument(0), QLatin1String(name))) return;
    const QList<Clan*> clans = clanMembers(call.argument(0));
    // The sum is kept in 64 bits, so adding up many scores can't overflow it.
    qint64 sum = 0;
    for (Clan* clan : clans) sum += score(*clan);
    // The value is erased first, and a list without members leaves it so; that also avoids a
    // division by zero. The division is done in doubles and keeps fractions: scores of 10 and 15
    // average 12.5.
    osl.value().erase();
    if (!clans.isEmpty()) osl.value() = OSLValue::valueWithDouble(double(sum) / double(clans.size()));
}

void AverageLikesUs(OSL& osl, ScriptCall& call)
{
    average(osl, call, "AverageLikesUs", [](const Clan& c) { return qint64(c.likesUs()); });
}
void AverageFearsUs(OSL& osl, ScriptCall& call)
{
    average(osl, call, "AverageFearsUs", [](const Clan& c) { return qint64(c.fearsUs()); });
}
// Each clan contributes the sum of both attitudes: liking 30 with fear -10 counts as 20. The first
// operand is widened before the addition, so the sum is formed in 64 bits.
void AverageLikePlusFear(OSL& osl, ScriptCall& call)
{
    average(osl, call, "AverageLikePlusFear", [](const Clan& c) { return qint64(c.likesUs()) + c.fearsUs(); });
}

}  // namespace

// The filter rows are registered straight from kFilters, so a new row there needs no line here.
// Functions with a signature or logic of their own are added one by one.
void registerClanAttitudes(ScriptFunctionRegistry& registry)
{
    for (const Filter& filter : kFilters)
        registry.add(QStringLiteral("function_%1:").arg(QLatin1String(filter.name)), &AttitudeFilter);
    registry.add(QStringLiteral("function_AlliedClans:"), &AlliedClans);
    registry.add(QStringLiteral("function_SlightsDontExceed:arg2:"), &SlightsDontExceed);
    registry.add(QStringLiteral("function_OnTheCuspOfFeuding:"), &OnTheCuspOfFeuding);
    registry.add(QStringLiteral("function_HaveAlliance:"), &HaveAlliance);
    registry.add(QStringLiteral("function_HaveFeud:"), &HaveFeud);
    registry.add(QStringLiteral("function_IsSetAndActive:"), &IsSetAndActive);
    registry.add(QStringLiteral("function_IsSetAndNotAllied:"), &IsSetAndNotAllied);
    registry.add(QStringLiteral("function_IsSetAndNotFeuding:"), &IsSetAndNotFeuding);
    registry.add(QStringLiteral("function_IsSetAndFear:arg2:"), &IsSetAndFear);
    // The selector shows one argument slot, but the handler reads arguments 0 to 2, so the arity
    // of exactly three is given explicitly.
    registry.add(QStringLiteral("function_IsSetAndCulture:"), &IsSetAndCulture, ScriptArity{3, 3});
    registry.add(QStringLiteral("function_AverageLikesUs:"), &AverageLikesUs);
    registry.add(QStringLiteral("function_AverageFearsUs:"), &AverageFearsUs);
    registry.add(QStringLiteral("function_AverageLikePlusFear:"), &AverageLikePlusFear);
}

}  // namespace OSLFunctions
