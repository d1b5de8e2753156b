// The warnings the game puts on the player clan at the end of its turn: what ails the clan now,
// as opposed to the concerns that scenes and omens bring.
#include "game/Game.h"

#include "game/ConcernTypes.h"
#include "model/Clan.h"

namespace {

// The muster whose fighters must outnumber the wounded fourfold.
constexpr int kWoundsMusterKind = 6;
// People per sick person (and per wounded fighter) below which the clan is warned, and the
// count that warns whatever the clan's size.
constexpr int kPeoplePerSick = 25;
constexpr int kFightersPerWounded = 4;
constexpr int kTooManyAiling = 33;

}  // namespace

void Game::generateWarnings()
{
    if (checkForUntenableGame()) return;
    Clan* clan = Clan::playerClanIfAny();
    if (!clan) return;

    if (clan->population() < kPeoplePerSick * clan->sick() || clan->sick() > kTooManyAiling)
        clan->addWarning(concern_SicknessWarning, 0);
    if (clan->musterFor(kWoundsMusterKind) < kFightersPerWounded * clan->wounded() || clan->wounded() > kTooManyAiling)
        clan->addWarning(concern_WoundsWarning, 0);
    const int ring = clan->ringStatus();
    if (ring & ring_NoChief)
        clan->addWarning(concern_NoChiefWarning, 0);
    else if (ring & ring_Vacancy)
        clan->addWarning(concern_BrokenRingWarning, 0);
    if (clan->fewChildren()) clan->addWarning(concern_FewChildrenWarning, -2);

    const int underWay = clan->ventureCount();
    const int possible = clan->maxPossibleVentures();
    const int turn = turnInYear();
    if (9 - possible < turn && turn <= 10 && underWay == 0) clan->addWarning(concern_IdleHandsWarning, -2);
    if (possible > 1 && underWay > 0 && underWay < possible && turn > 7)
        clan->addWarning(concern_WastedHandsWarning, -2);

    clan->removeFoodWarnings();
    generateFoodWarnings();

    if (clan->workerShortage() > 0) clan->addWarning(concern_FarmerShortageWarning, 1);
    if (clan->warriorsAreScant()) clan->addWarning(concern_InsufficientWarriorsWarning, 0);
    if (clan->herds() < 2 * integerVariable(QStringLiteral("minimumViableHerds")))
        clan->addWarning(concern_HerdSizeWarning, 0);
    if (integerVariable(QStringLiteral("warPromise")) != 0) clan->addWarning(concern_RaidOathWarning, 0);
    if (integerVariable(QStringLiteral("weDontRaid")) != 0) clan->addWarning(concern_NoRaidOathWarning, -2);
}

void Game::generateFoodWarnings()
{
    Clan* clan = Clan::playerClanIfAny();
    if (!clan || !clan->foodIsScant()) return;
    const int turn = turnInYear();
    const int priority = turn == 4 || turn == 5 ? 0 : 1;
    clan->addWarning(clan->food() > 0 ? concern_FoodLowWarning : concern_FoodGoneWarning, priority);
}
