// The clan's rules before any fighting: whether a raided clan sees the raid coming, the force a
// clan musters to defend or to raid, and the force sizes the dialogs propose.
#include "model/Clan.h"

#include "game/Game.h"
#include "game/Treasure.h"
#include "map/MapZone.h"
#include "platform/Assert.h"
#include "script/QueueKinds.h"
#include "script/ScriptTypes.h"
#include "utilities/Dice.h"
#include "utilities/Log.h"

namespace {


// The watchtower bit of the fortifications.
constexpr int kWatchtower = 64;
// The concern of a clan on its guard.
constexpr int kConcernOnGuard = 513;

}  // namespace

// The result is a bare threshold for the d100 roll in isRaidDetectedFromRaidersSpottedBy and is
// not clamped to 0 to 100. With no watchtower, nine raiders in season 1 and nothing else in play,
// it is 40 - 15 - 5 = 20.
int Clan::chanceOfDetectingRaid(int kind, int raider, int raiders) const
{
    int chance = (m_fortifications & kWatchtower) ? 50 : 40;
    if (Game::sharedGame().chapterCode() == 2 && mapZones().size() > (m_culture == 3 ? 1 : 2)) {
        Log::message(QStringLiteral("Lots of land makes detecting harder for %1").arg(debugName()));
        chance -= 15;
    }
    if (raiders <= 9) chance -= 15;
    else if (raiders <= 19) chance -= 10;
    else if (raiders <= 39) chance -= 5;
    const Clan* raiding = clanWithIndexIfAny(raider);
    if (raiding && raiding->blessingActive(QStringLiteral("Stealth"))) chance -= 5;
    const int onGuard = levelOfConcern(kConcernOnGuard);
    // A concern of level 1 helps only against herd raids; level 2 or more helps against the other
    // kinds too.
    if (onGuard >= 1 && (kind == type_CattleRaid || onGuard >= 2)) chance += 10;
    if (kind == type_CattleRaid && blessingActive(QStringLiteral("Cattle Ward"))) chance += 10;
    for (const TreasurePtr& treasure : combinedTreasures())
        chance += treasure->bonusForSkill(QStringLiteral("Patrol"), nullptr, false, QString(), false);
    const int season = Game::sharedGame().season();
    if (season == 1 || season == 3) chance -= 5;
    return chance;
}

bool Clan::isRaidDetectedFromRaidersSpottedBy(int kind, int raider, int raiders, Clan** spotter) const
{
    // A raid gets two separate rolls, first the neighbour's warning and then the clan's own watch;
    // other kinds get only the second. A warning returns before *spotter is cleared, so the caller
    // must start it at null, as raidByObjective does.
    if (kind == type_Raid && didNeighborWarnOfRaidBy(spotter, raider)) return true;
    if (spotter) *spotter = nullptr;
    return Dice::d100() <= chanceOfDetectingRaid(kind, raider, raiders);
}

bool Clan::didNeighborWarnOfRaidBy(Clan** warner, int raider) const
{
    VH_ASSERT(raider == 1, QStringLiteral("Invalid parameter not satisfying: %1").arg(QStringLiteral("aRaider == ourClan.index")));
    Q_UNUSED(warner);
    if (m_isClose) return false;
    int chance = m_tribe > 0 ? 50 : 25;
    const Clan* player = playerClanIfAny();
    if (player && player->blessingActive(QStringLiteral("Stealth"))) chance -= 10;
    return Dice::d100() <= chance;
}

// Products are cut toward zero. With a muster of 40 and 10 fyrdwomen, a spotted raid meets
// int(0.75 * 60) = 45 regulars and an unspotted one int(0.4 * 60) = 24.
void Clan::determineDefenseAgainst(int kind, bool spotted, int* elite, int* regular, int* auxiliaries, int* magic)
{
    // Already doubled here, so fyrd / 3 in the herd-raid case is two thirds of the fyrdwomen.
    const int fyrd = 2 * fyrdwomen();
    const int muster = musterFor(kDoDefensiveBattle);
    const int w = warriors();
    const int onGuard = levelOfConcern(kConcernOnGuard);
    if (spotted && kind != type_CattleRaid) {
        *elite = w;
        *regular = int(0.75 * (muster + fyrd));
        *auxiliaries = int(0.75 * recommendedAuxiliariesFor(kind));
    } else if (spotted) {
        *elite = onGuard == 1 ? 2 * w / 3 : w / 2;
        *regular = qMin(int(0.75 * (muster + fyrd)), fyrd / 3 + shortcallRegular() + (onGuard == 1 ? 5 : 0));
        *auxiliaries = qMax(0, int(0.75 * recommendedAuxiliariesFor(type_CattleRaid)) - Dice::rollSides(6));
    } else {
        *elite = (w + 1) / 2;
        *regular = int(0.4 * (muster + fyrd));
        *auxiliaries = int(0.4 * recommendedAuxiliariesFor(kind));
    }
    if (m_magic < 1) {
        *magic = 0;
    } else {
        // Against a herd raid, rolls of 1 and 2 give 0, 3 gives 1 and 4 gives 2; the qMin below
        // then holds a clan with 1 point to 1. Against other kinds a quarter is used but at least
        // 1, so 3 points give 1 and 10 give 2.
        const int m = kind == type_CattleRaid ? qMax(Dice::rollSides(4), 2) - 2 : qMax(1, m_magic / 4);
        *magic = qMin(m_magic, m);
    }
}

// The unnamed last parameter is not written, so the caller has to give its magic count a value
// first.
void Clan::determineOffenseFor(int kind, int* elite, int* regular, int* auxiliaries, int*)
{
    // This changes the clan's own record, not just the raid, so that even a nearly spent clan
    // sends int(0.9 * 3) = 2 warriors.
    if (warriors() <= 2) setWarriors(3);
    int e = int(0.9 * warriors());
    if (e >= 17) e = e - Dice::rollSides(2) + 1;
    int r = int(0.8 * musterFor(kDoOffensiveBattle));
    int a = recommendedAuxiliariesFor(type_Raid);
    // The multipliers apply after the shares are taken, so the force may exceed the clan's own
    // warriors: 10 warriors give 9, then 18.
    if (kind == type_Raid && !isGroup() && m_culture == 5 && Game::booleanVariable(QStringLiteral("wheelKingdom"))) {
        a += 2;
        e *= 2;
        r *= 3;
    } else if (kind == type_CattleRaid) {
        a = 0;
        // The share is taken from the nine tenths above: 10 warriors give 9, then int(0.7 * 9) =
        // 6.
        e = int(0.7 * e);
        r = shortcallRegular() - Dice::rollSides(2) + 1;
    }
    *elite = e;
    *regular = r;
    *auxiliaries = a;
}

int Clan::recommendedEliteFor(int kind) const
{
    const int w = warriors();
    switch (kind) {
    case type_Raid: return 3 * w / 4;
    case type_CattleRaid: return qMin(3 * w / 4, 9);
    case type_DiplomaticMission:
    case type_TradeMission:
    case type_ExplorationMission: return qMin(w, 2);
    default: return 0;
    }
}

int Clan::recommendedRegularFor(int kind) const
{
    switch (kind) {
    case type_Raid: return musterFor(kDoOffensiveBattle) / 2;
    // Elite and regulars together stay within 15: 12 warriors give 9 elite and leave room for 6
    // regulars.
    case type_CattleRaid: return qMin(musterFor(kDoOffensiveBattle) / 2, 15 - recommendedEliteFor(type_CattleRaid));
    case type_DiplomaticMission: return qMin(commoners() / 2, 5);
    case type_TradeMission: return qMin(commoners() / 2, 7);
    case type_ExplorationMission: return qMin(commoners() / 2, 9);
    default: return 0;
    }
}

int Clan::recommendedAuxiliariesFor(int kind) const
{
    // With 200 commoners, 40 nobles, 20 fyrdwomen and a fraction of 0.5, x is 0.5 * (120 - 20) =
    // 50, which gives 12 for a raid and 3 for a herd raid.
    const int x = int(auxiliaryFraction() * float((commoners() + nobles()) / 2 - fyrdwomen()));
    switch (kind) {
    case type_Raid: return x / 4;
    case type_CattleRaid: return x / 13;
    default: return 0;
    }
}
