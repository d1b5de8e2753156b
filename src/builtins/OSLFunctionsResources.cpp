// Built-ins on which scenes branch by the player clan's state: whether its food, goods, herds,
// horses, wealth, warriors, people, treasures, sick and wounded are scant, enough or in surplus,
// how its mood weighs on events, how long ago it explored far away, which fortifications it has
// and whether it may start a venture; and the tribute it takes from another clan. The thresholds
// of the levels belong to the clan; this file only asks.
#include "builtins/OSLPlayerClanFunctions.h"

#include "game/Game.h"
#include "model/Clan.h"
#include "playerclan/PlayerClan.h"
#include "utilities/Log.h"

#include <functional>

namespace OSLFunctions {
namespace {

// Sick or wounded people: above these the clan is hard hit, below those it is hardly touched.
constexpr int kManySickOrWounded = 14;
constexpr int kManySickAndWounded = 20;
constexpr int kFewSickOrWounded = 8;
// Mood points per step of its weight on events.
constexpr int kMoodPerStep = 20;

bool herdsInTrouble(const PlayerClan& clan) { return clan.herdsAreScant() || clan.herdsHaveConcern(); }
bool herdsInNoTrouble(const PlayerClan& clan) { return clan.herdsAreSurplus() && !clan.herdsHaveConcern(); }

// A level of the clan as a boolean answer: a member of the clan or a function of it.
template <auto Level>
void AnswerLevel(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(call);
    osl.returnBoolean(std::invoke(Level, playerClan()));
}

struct LevelFunction {
    const char* name;
    ScriptFunction function;
};

// The levels in the order scenes ask them, each from the clan's own rule.
constexpr LevelFunction kLevels[] = {
    {"FoodIsDire", &AnswerLevel<&PlayerClan::foodIsDire>},
    {"FoodIsScant", &AnswerLevel<&PlayerClan::foodIsScant>},
    {"FoodIsSurplus", &AnswerLevel<&PlayerClan::foodIsSurplus>},
    {"FoodIsEnough", &AnswerLevel<&PlayerClan::foodIsEnough>},
    {"GoodsAreScant", &AnswerLevel<&Clan::goodsAreScant>},
    {"GoodsAreEnough", &AnswerLevel<&Clan::goodsAreEnough>},
    {"GoodsAreSurplus", &AnswerLevel<&Clan::goodsAreSurplus>},
    {"HerdsAreScant", &AnswerLevel<&Clan::herdsAreScant>},
    {"HerdsAreSurplus", &AnswerLevel<&Clan::herdsAreSurplus>},
    {"HerdsAreEnough", &AnswerLevel<&Clan::herdsAreEnough>},
    {"HerdsInTrouble", &AnswerLevel<&herdsInTrouble>},
    {"HerdsInNoTrouble", &AnswerLevel<&herdsInNoTrouble>},
    {"HorsesAreScant", &AnswerLevel<&Clan::horsesAreScant>},
    {"HorsesAreSurplus", &AnswerLevel<&Clan::horsesAreSurplus>},
    {"HorsesAreEnough", &AnswerLevel<&Clan::horsesAreEnough>},
    {"WarriorsAreScant", &AnswerLevel<&Clan::warriorsAreScant>},
    {"WarriorsAreSurplus", &AnswerLevel<&Clan::warriorsAreSurplus>},
    {"WarriorsAreEnough", &AnswerLevel<&Clan::warriorsAreEnough>},
    {"WealthIsScant", &AnswerLevel<&Clan::wealthIsScant>},
    {"WealthIsSurplus", &AnswerLevel<&Clan::wealthIsSurplus>},
    {"WealthIsEnough", &AnswerLevel<&Clan::wealthIsEnough>},
    {"PopulationIsHigh", &AnswerLevel<&Clan::populationIsHigh>},
    {"FewChildren", &AnswerLevel<&Clan::fewChildren>},
    {"ManyChildren", &AnswerLevel<&Clan::manyChildren>},
};

void PopulationIsScant(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(call);
    const PlayerClan& clan = playerClan();
    const int minimum = Game::integerVariable(QStringLiteral("minimumViablePopulation"));
    osl.returnBoolean(clan.population() < 2 * minimum || clan.adults() < minimum);
}

void SickAndWoundedAreHigh(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(call);
    const PlayerClan& clan = playerClan();
    const int sick = clan.sick();
    const int wounded = clan.wounded();
    returnTrueOrZero(osl, sick > kManySickOrWounded || wounded > kManySickOrWounded || sick + wounded > kManySickAndWounded);
}

void SickAndWoundedAreLow(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(call);
    const PlayerClan& clan = playerClan();
    returnTrueOrZero(osl, clan.sick() < kFewSickOrWounded && clan.wounded() < kFewSickOrWounded);
}

void TreasuresAreSurplus(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(call);
    osl.returnBoolean(playerClan().treasureCount() > Game::integerVariable(QStringLiteral("treasureSurplusThreshold")));
}

void MoodImpact(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(call);
    osl.value() = OSLValue::valueWithInteger(playerClan().mood() / kMoodPerStep);
}

void SeasonsSinceLastExploration(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(call);
    const int last = playerClan().lastDistantExploration();
    osl.value() = OSLValue::valueWithInteger(last != 0 ? (game().time() - last) / 2 : 0);
}

void FortificationsInclude(OSL& osl, ScriptCall& call)
{
    const OSLValue& bit = call.argument(0);
    if (!bit.isNumber())
        Log::message(QStringLiteral("FortificationsInclude(%1) not a number").arg(bit.description()));
    else if (bit.integerValue() < 1)
        Log::message(QStringLiteral("FortificationsInclude(%1) invalid").arg(bit.description()));
    osl.returnBoolean((playerClan().fortifications() & bit.integerValue()) != 0);
}

void CanPerformVenture(OSL& osl, ScriptCall& call)
{
    const OSLValue& venture = call.argument(0);
    osl.returnBoolean(playerClan().canNowPerformVentureWithID(venture.isZero() ? QString() : venture.stringValue()));
}

void GainTributeFrom(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    const OSLValue& from = call.argument(0);
    Clan* clan = from.isList() ? nullptr : clanOf(from);
    VH_ASSERT(clan != nullptr, QStringLiteral("GainTributeFrom of non-clan %1").arg(from.description()));
    PlayerClan& player = playerClan();
    const int herds = Game::integerVariable(QStringLiteral("chosenHerds"));
    const int goods = Game::integerVariable(QStringLiteral("chosenGoods"));
    const int horses = Game::integerVariable(QStringLiteral("chosenHorses"));
    player.setHerds(player.herds() + herds);
    clan->setHerds(clan->herds() - herds);
    player.setGoods(player.goods() + goods);
    clan->setGoods(clan->goods() - goods);
    player.setHorses(player.horses() + horses);
    clan->setHorses(clan->horses() - horses);
}

}  // namespace

void registerResources(ScriptFunctionRegistry& registry)
{
    for (const LevelFunction& level : kLevels)
        registry.add(QStringLiteral("function_%1").arg(QLatin1String(level.name)), level.function);
    registry.add(QStringLiteral("function_PopulationIsScant"), &PopulationIsScant);
    registry.add(QStringLiteral("function_SickAndWoundedAreHigh"), &SickAndWoundedAreHigh);
    registry.add(QStringLiteral("function_SickAndWoundedAreLow"), &SickAndWoundedAreLow);
    registry.add(QStringLiteral("function_TreasuresAreSurplus"), &TreasuresAreSurplus);
    registry.add(QStringLiteral("function_MoodImpact"), &MoodImpact);
    registry.add(QStringLiteral("function_SeasonsSinceLastExploration"), &SeasonsSinceLastExploration);
    registry.add(QStringLiteral("function_FortificationsInclude:"), &FortificationsInclude);
    registry.add(QStringLiteral("function_CanPerformVenture:"), &CanPerformVenture);
    registry.add(QStringLiteral("function_GainTributeFrom:"), &GainTributeFrom);
}

}  // namespace OSLFunctions
