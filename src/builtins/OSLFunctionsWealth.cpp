// Wealth, sacrifice and temple built-ins: gifts and tribute move goods, herds and horses to other
// clans, the wealth chosen in a prompt is valued, market profit is booked, shrines and temples
// are built, and the place of a sacrifice is worded. Transfers take the amounts as given: a
// negative amount moves wealth the other way.
#include "builtins/OSLFunctions.h"

#include "game/Game.h"
#include "model/Clan.h"
#include "playerclan/PlayerClan.h"
#include "utilities/Log.h"

namespace OSLFunctions {
namespace {

// The deity whose sacrifices without a shrine or temple take place in the women's tent.
constexpr int kHearthDeity = 5;
// Shrines and temples by size; this size is no place of sacrifice.
constexpr int kShrineSize = 1;
constexpr int kTempleSize = 2;
constexpr int kUnwordedTempleSize = 4;

// Gates the grant offsets raised by moveHerds and moveHorses. Only chapter code 2 counts, not
// every code above some limit.
bool laterChapter() { return game().chapterCode() == 2; }

void raiseVariable(const char* name, int by)
{
    const QString key = QLatin1String(name);
    Game::setVariableToInteger(key, Game::integerVariable(key) + by);
}

// The wealth chosen in a prompt: goods, herds and horses at their trade value.
int chosenWealth()
{
    // Goods and herds count one for one and only horses are converted: 10 goods, 5 herds and 2
    // horses at a trade value of 3 give 10 + 5 + 6 = 21.
    return Game::integerVariable(QStringLiteral("chosenGoods")) + Game::integerVariable(QStringLiteral("chosenHerds")) +
           Game::integerVariable(QStringLiteral("chosenHorses")) * Game::integerVariable(QStringLiteral("horseTradeValue"));
}

// Returns a reference, so callers need no null test of their own. The player clan is refused
// because the move functions take from the player: the amount would be taken away and added back
// to the same clan.
Clan& otherClan(const ScriptCall& call, const char* function)
{
    Clan* clan = clanOf(call.argument(0));
    VH_ASSERT(clan != nullptr, QStringLiteral("%1(%2) not to clan").arg(QLatin1String(function), call.argument(0).description()));
    VH_ASSERT(!clan->isPlayerClan(), QStringLiteral("cannot %1 to ourClan").arg(QLatin1String(function)));
    return *clan;
}

void moveGoods(Clan& to, int n)
{
    PlayerClan& player = playerClan();
    // Both sides change by the same amount in opposite directions. With n = -5 the player gains 5
    // goods and the other clan loses 5. The amount is not compared with either clan's stock here.
    player.setGoods(player.goods() - n);
    to.setGoods(to.goods() + n);
}

void moveHerds(Clan& to, int n)
{
    PlayerClan& player = playerClan();
    player.setHerds(player.herds() - n);
    to.setHerds(to.herds() + n);
    // Only herds given away raise the offset: giving 10 in the later chapter adds 10, while
    // receiving 10 (n = -10) leaves it unchanged.
    if (n > 0 && laterChapter()) raiseVariable("herdGrantOffset", n);
}

void moveHorses(Clan& to, int n)
{
    PlayerClan& player = playerClan();
    player.setHorses(player.horses() - n);
    to.setHorses(to.horses() + n);
    // The same rule as for herds, kept in a variable of its own.
    if (n > 0 && laterChapter()) raiseVariable("horsesGrantOffset", n);
}

void build(const ScriptCall& call, int size)
{
    playerClan().setTempleSize(size, call.integerArgument(0), false);
    // The update comes after the new size is set, so that it can take the new building into
    // account.
    game().updateMysteriesAchievement();
}

void BuildShrine(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    build(call, kShrineSize);
}

void BuildTemple(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    build(call, kTempleSize);
}

void MarketProfit(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    playerClan().addGoodsFromTrade(call.integerArgument(0));
}

void TrackSacrifice(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    playerClan().trackSacrificeTo(call.argument(0).deity());
}

void SacrificeLocation(OSL& osl, ScriptCall& call)
{
    const OSLValue& x = call.argument(0);
    // Works on a copy, so the variable keeps its value. This default is the answer whenever
    // nothing below replaces it: for an invalid argument, or for a deity with no worded building
    // who is not the hearth deity.
    OSLValue place = *Game::variable(QStringLiteral("defaultSacrificeLocation"));
    if (!x.isDeity() && !x.isNumber()) {
        Log::message(QStringLiteral("SacrificeLocation with invalid argument"));
    } else {
        const int deity = x.isDeity() ? x.deity() : x.integerValue();
        const int size = playerClan().templeSizeFor(deity);
        // Size 1 is a shrine, and any other size except 0 and 4 is worded as a temple. Sizes 0 and
        // 4 both fall through to the last test, so the hearth deity gets the tent even with a
        // building of size 4.
        if (size == kShrineSize)
            place = OSLValue::valueWithString(QStringLiteral("our shrine to %1").arg(game().nameOfDeityInSentence(deity)));
        else if (size != 0 && size != kUnwordedTempleSize)
            place = OSLValue::valueWithString(QStringLiteral("our temple to %1").arg(game().nameOfDeityInSentence(deity)));
        else if (deity == kHearthDeity)
            place = OSLValue::valueWithString(QStringLiteral("the women’s tent"));
    }
    osl.value().assignValue(place);
}

void TransferGoods(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    moveGoods(otherClan(call, "TransferGoods"), call.integerArgument(1));
}

void TransferHerds(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    Clan& clan = otherClan(call, "TransferHerds");
    // Only a direct call refuses zero herds. TransferWealth calls moveHerds itself, so a prompt in
    // which no herds were chosen passes.
    VH_ASSERT(call.integerArgument(1) != 0, QStringLiteral("cannot TransferHerds 0"));
    moveHerds(clan, call.integerArgument(1));
}

void TransferHorses(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    moveHorses(otherClan(call, "TransferHorses"), call.integerArgument(1));
}

void TransferWealth(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    Clan& clan = otherClan(call, "TransferWealth");
    // The amounts come from the same variables that chosenWealth() adds up. They are not reset
    // here, so WealthBonus and WealthImpact can still value the gift afterwards.
    moveGoods(clan, Game::integerVariable(QStringLiteral("chosenGoods")));
    moveHerds(clan, Game::integerVariable(QStringLiteral("chosenHerds")));
    moveHorses(clan, Game::integerVariable(QStringLiteral("chosenHorses")));
}

// The chosen wealth divided by the argument; the number 0 is a scene's mistake.
bool divisorOf(const ScriptCall& call, const char* function, int* divisor)
{
    // Zero is logged and refused before the output is written, so the caller's divisor keeps its
    // starting 0.
    if (call.argument(0).isZero()) {
        Log::error(QStringLiteral("%1(0)").arg(QLatin1String(function)));
        return false;
    }
    *divisor = call.integerArgument(0);
    return true;
}

void WealthBonus(OSL& osl, ScriptCall& call)
{
    int divisor = 0;
    // The second test catches an argument that passed isZero() but still reads as the integer 0.
    // It gives 0 without an error line and prevents a division by zero.
    if (!divisorOf(call, "WealthBonus", &divisor) || divisor == 0) {
        osl.returnInteger(0);
        return;
    }
    // Integer division drops the remainder: a wealth of 21 with divisor 10 gives 2.
    osl.returnInteger(chosenWealth() / divisor);
}

int impactBand(int e)
{
    // The highest limit is tested first because the first hit wins. The bands are 1 to 3, 4 to 7,
    // 8 to 14, 15 to 21, and 22 or more; zero and negative numbers give 0.
    if (e >= 22) return 5;
    if (e >= 15) return 4;
    if (e >= 8) return 3;
    if (e >= 4) return 2;
    if (e >= 1) return 1;
    return 0;
}

void WealthImpact(OSL& osl, ScriptCall& call)
{
    int divisor = 0;
    if (!divisorOf(call, "WealthImpact", &divisor) || divisor == 0) {
        osl.returnInteger(0);
        return;
    }
    // The remainder is dropped before the band is chosen, so with divisor 5 a wealth of 40 gives 8
    // and band 3, while 39 gives 7 and band 2.
    osl.returnInteger(impactBand(chosenWealth() / divisor));
}

}  // namespace

void registerWealth(ScriptFunctionRegistry& registry)
{
    registry.add(QStringLiteral("function_BuildShrine:"), &BuildShrine);
    registry.add(QStringLiteral("function_BuildTemple:"), &BuildTemple);
    registry.add(QStringLiteral("function_MarketProfit:"), &MarketProfit);
    registry.add(QStringLiteral("function_TrackSacrifice:"), &TrackSacrifice);
    registry.add(QStringLiteral("function_SacrificeLocation:"), &SacrificeLocation);
    registry.add(QStringLiteral("function_TransferGoods:arg2:"), &TransferGoods);
    registry.add(QStringLiteral("function_TransferHerds:arg2:"), &TransferHerds);
    registry.add(QStringLiteral("function_TransferHorses:arg2:"), &TransferHorses);
    // Takes the clan alone, as the amounts come from the prompt's variables; the three single
    // transfers need a second argument.
    registry.add(QStringLiteral("function_TransferWealth:"), &TransferWealth);
    registry.add(QStringLiteral("function_WealthBonus:"), &WealthBonus);
    registry.add(QStringLiteral("function_WealthImpact:"), &WealthImpact);
}

}  // namespace OSLFunctions
