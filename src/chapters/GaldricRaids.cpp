// The neighbours' raids on the player clan: once a turn, before it advances, the pass decides
// which clans and groups raid now and queues each raid; one clan's decision runs through its
// exclusions, its base chance by kind of neighbour and season, and the modifiers of the
// player clan's standing with it.
#include "chapters/GaldricGame.h"
#include "chapters/GaldricIds.h"
#include "combat/Combat.h"
#include "combat/Combatant.h"
#include "combat/CombatTypes.h"

#include "model/Clan.h"
#include "playerclan/PlayerClan.h"
#include "script/OSLValue.h"
#include "script/QueueKinds.h"
#include "script/ScriptTypes.h"
#include "utilities/Dice.h"
#include "utilities/Log.h"
#include "utilities/RandomPicks.h"

namespace {

// The Wheel kingdom's rule over the tribe.
constexpr int kWheelKingdomStance = 112;
// The omen that draws raiders, and the warnings that go with it.
constexpr int kRaidOmen = 553;
constexpr int kRaidWarnings[] = {553, 554, 555};
// A clan needs this many warriors and more than kSmallestMuster fighters to raid.
constexpr int kFewestRaidingWarriors = 5;
constexpr int kSmallestMuster = 31;

QString RaidName(const char* text) { return QString::fromLatin1(text); }

bool raidListHolds(const char* variable, const Clan& clan) { return Game::variableHoldsClan(RaidName(variable), clan); }

// A variable that holds no clan value gives an empty list, and members that are not a Clan are
// left out, so callers need no null checks.
QList<Clan*> clanList(const char* variable)
{
    QList<Clan*> clans;
    const OSLValue list = *Game::variable(RaidName(variable));
    if (!list.isClan()) return clans;
    for (KeyValueCoding* member : list.clanArray())
        if (auto* clan = dynamic_cast<Clan*>(member)) clans.append(clan);
    return clans;
}

// Null when the variable names no clan; callers then go on as if no clan were named.
Clan* clanIn(const char* variable) { return dynamic_cast<Clan*>(Game::clanVariable(RaidName(variable))); }

// The season in which a clan named to raid next may come: -1 for any.
int raidingSeasonOf(const Clan& clan)
{
    if (clan.isStereotype(RaidName("verdani")) || clan.isStereotype(RaidName("northernWheel"))) return 2;
    if (clan.isStereotype(RaidName("merrovi")) || clan.isStereotype(RaidName("kragmar"))) return 3;
    if (clan.isStereotype(RaidName("korimand"))) return 5;
    if (clan.isStereotype(RaidName("uz"))) return 4;
    return -1;
}

void clearRaidWarnings(PlayerClan& us)
{
    for (int concern : kRaidWarnings) us.clearOmenOrWarning(concern);
}

}  // namespace

void GaldricGame::checkForRaids()
{
    // The season's count starts again on odd turns only, so it covers two turns, while the turn's
    // count restarts at each pass. Both come before the early returns, so a pass that queues
    // nothing still resets them.
    if (turnInYear() % 2 == 1) m_raidsThisSeason = 0;
    m_raidsThisTurn = 0;
    const QueueItemPtr cataclysm = queue().earliestOccurrenceOf(RaidName("scene_109Cataclysm"));
    if (cataclysm && cataclysm->turnsLeft() < 1) {
        Log::message(RaidName("No raids, Cataclysm imminent"));
        return;
    }
    PlayerClan* us = PlayerClan::playerClan();
    if (!us) return;

    Clan* next = clanIn("nextRandomRaid");
    QList<Clan*> candidates = Clan::allClans();
    const int s = season();
    const QList<Clan*> atWar = clanList("warThreat");
    // In the raiding seasons the clans at war are asked first, and only once.
    if ((s == 2 || s == 5) && !atWar.isEmpty()) {
        for (Clan* clan : atWar) {
            // A named clan that raids here has used up its naming. If its check fails, the name
            // stays and the branch below can still bring it.
            if (checkClan(*clan, s) != -1 && clan == next) {
                setVariableToInteger(RaidName("nextRandomRaid"), 0);
                next = nullptr;
            }
        }
        // Clans already asked are taken out, or the loop below would give them a second roll in
        // the same turn.
        for (Clan* clan : atWar) candidates.removeAll(clan);
    }

    if (next) {
        const int suits = raidingSeasonOf(*next);
        // The named clan's raid is queued directly, without checkClan, so the raid counters do not
        // rise. It comes five times in six once the year and season suit; otherwise the name stays
        // for a later turn. Either way the pass ends here, so a waiting name holds the other
        // candidates back.
        if (year() > easiness() && (suits == -1 || suits == s) && Dice::rollSides(6) != 1) {
            queue().queueRaid(type_Raid, 0, next->index(), objective_Plunder);
            setVariableToInteger(RaidName("nextRandomRaid"), 0);
            clearRaidWarnings(*us);
        }
        return;
    }

    // Order matters: each raid queued lowers the chance of the clans not at war asked after it,
    // and a Wheels raid can shut out the Wheels clans that follow.
    shuffle(candidates);
    const bool imbrelaWar = booleanVariable(RaidName("imbrelaWar"));
    const bool wheelKingdom = booleanVariable(RaidName("wheelKingdom"));
    bool wheelPeace = booleanVariable(RaidName("wheelPeace"));
    for (Clan* clan : candidates) {
        if (!clan->isActive() || clan->isPlayerClan()) continue;
        if (imbrelaWar && clan->culture() != Galdric::kRamsCulture) continue;
        if (clan->isGroup()) {
            if (year() > easiness()) checkClan(*clan, s);
            continue;
        }
        // Groups were handled above in any season; single clans outside the war list are asked
        // only in seasons 2 and 5.
        if (s != 2 && s != 5) continue;
        if (clan->culture() == Galdric::kWheelsCulture && wheelPeace) continue;
        // Under the kingdom, the first full raid by a Wheels clan spares us the others for the
        // rest of this pass. Only the local flag changes, not the script variable, and a cattle
        // raid does not count.
        if (checkClan(*clan, s) == type_Raid && clan->culture() == Galdric::kWheelsCulture && wheelKingdom) {
            setVariableToInteger(RaidName("wheelPayoff"), 0);
            wheelPeace = true;
        }
    }
}

// Returns the kind of raid queued, or -1 for none. The exclusions and the roll change nothing; the
// queue, the counters and the clan's record are touched only once a raid is certain.
int GaldricGame::checkClan(Clan& c, int s)
{
    PlayerClan* us = PlayerClan::playerClan();
    if (!us) return -1;
    const QString who = c.debugName();
    if (const Combat* fight = battle(); fight && fight->them().clan() == &c) return -1;

    const bool w = raidListHolds("warThreat", c);
    if (raidListHolds("peaceBond", c)) {
        Log::message(w ? QStringLiteral(" raid? %1 in warThreat, but also peaceBond").arg(who)
                       : QStringLiteral(" raid? %1 in peaceBond").arg(who));
        return -1;
    }
    if (integerVariable(RaidName("tribeStance")) == kWheelKingdomStance) {
        if (raidListHolds("federatedClans", c)) {
            Log::message(QStringLiteral(" raid? %1 in federatedClans").arg(who));
            return -1;
        }
        if (!c.isGroup() && c.culture() == Galdric::kWheelsCulture) {
            Log::message(QStringLiteral(" raid? %1 in wheelKingdom").arg(who));
            return -1;
        }
    }
    // A war still to come holds the clan back, unless it is already in warThreat as well.
    if (raidListHolds("futureWarThreat", c) && !w) {
        Log::message(QStringLiteral(" raid? %1 in futureWarThreat").arg(who));
        return -1;
    }
    const bool ramDebut = booleanVariable(RaidName("ramDebut"));
    if (c.culture() == Galdric::kRamsCulture && !ramDebut) return -1;
    if (c.warriors() < kFewestRaidingWarriors || c.musterFor(kDoOffensiveBattle) <= kSmallestMuster) {
        Log::message(QStringLiteral(" raid? %1 too small").arg(who));
        return -1;
    }
    if (booleanVariable(RaidName("raidImmunity"))) return -1;

    // The base chance by the kind of neighbour.
    const bool a = clanIn("qaAncestralEnemy") == &c;
    const bool hardest = difficulty() == 3;
    int b = 0;
    if (!c.isGroup()) {
        b = s == 2 ? (hardest ? 8 : 7) : 3;
    } else if (c.isStereotype(RaidName("verdani"))) {
        if (s == 4) return -1;
        b = w ? 40 : a ? 2 : 0;
        // The bases are even, so this adds one: 40 becomes 41, 2 becomes 3, and 0 becomes 1, which
        // keeps a group without any grievance from being dropped by the next test.
        if (hardest) b |= 1;
        if (b == 0) return -1;
    } else if (c.isStereotype(RaidName("kragmar"))) {
        b = (a ? 2 : 0) + (hardest ? 1 : 0) + (w ? 33 : 0);
        if (b == 0) return -1;
    } else if (c.isStereotype(RaidName("uz"))) {
        if (booleanVariable(RaidName("trollWin"))) {
            // Below zero but not zero, so it passes the test that follows; only war or the
            // modifiers can lift it to a real chance.
            b = -1;
        } else {
            b = s == 5 ? (a ? 3 : 1) : s == 4 ? (a ? 7 : 5) + (hardest ? 1 : 0) : 0;
            if (w) b *= 10;
        }
        if (b == 0) return -1;
    } else if (c.isStereotype(RaidName("northernWheel"))) {
        if (s != 2) return -1;
        b = w ? 90 : 4;
        if (hardest) b |= 1;
    } else if (c.isStereotype(RaidName("korimand"))) {
        if (!ramDebut) return -1;
        b = (s == 2 ? 3 : s == 5 ? 1 : 0) + (hardest ? 1 : 0) + (w ? 20 : 0);
        if (b == 0) return -1;
    } else {
        if (!w) return -1;
        b = 100;
    }

    const bool atWar = w;
    if (atWar) {
        Log::message(QStringLiteral(" raid? %1 in warThreat").arg(who));
        // War replaces the base worked out above, whose only effect here was to get past the zero
        // tests: uz at war outside seasons 4 and 5 still have 0 and never reach this line. The
        // modifiers below can still bring the 100 down.
        b = 100;
    } else {
        if (year() <= easiness() + 1 || booleanVariable(RaidName("cataclysmIsRecent"))) return -1;
        b -= m_raidsThisSeason * (3 * easiness() + 1);
        if (m_raidsThisSeason > 1) b -= m_raidsThisSeason * (easiness() + 1);
        // A raid already queued this turn costs 8 at difficulty 1 and 6 at difficulty 2; at 3 it
        // costs nothing.
        if (m_raidsThisTurn >= 1 && difficulty() <= 2) b += 2 * difficulty() - 10;
    }

    // What the player clan's standing with the clan makes of it.
    b -= fortificationValueForAgainstFoe(*us, 0, &c);
    const int likes = c.likesUs();
    // Each 7 points of liking move the chance by one, capped at 9 down and 10 up: 35 takes 5 off,
    // -35 adds 5, and anything from -6 to 6 does nothing.
    b += likes >= 0 ? -qMin(likes / 7, 9) : qMin(-likes / 7, 10);
    const int fears = c.fearsUs();
    b += fears >= 0 ? -qMin(fears / 7, 11) : qMin(-fears / 7, 12);
    b += 7 * c.raidsUnanswered();
    if (c.raidsUnanswered() >= 1 && difficulty() >= 2) b += difficulty();
    if (c.haveAlliance()) b -= 18;
    else if (c.haveTrade()) b -= 5;
    // A feud's flat 6 stands in place of the slights; the two are not added together.
    if (c.haveFeud()) b += 6;
    else b += c.slights();
    if (us->warriorsAreScant()) b += us->warriors() < kFewestRaidingWarriors ? 5 : 2;
    // Halves only what has built up so far; the wealth and pact steps after it count in full.
    if (c.warriorsAreScant()) b /= 2;
    const int wealth = us->wealth();
    if (wealth <= 1000) {
        if (us->herdsAreScant()) b -= 2;
    } else if (wealth <= 1500) {
        b += 1;
    } else if (wealth <= 1900) {
        b += 2;
    } else {
        b += 3;
    }
    b -= 2 * strengthOfPactWithClan(c);
    if (!atWar) {
        if (const Raid* last = us->mostRecentRaidBy(c)) {
            const int since = time() - last->when;
            // A raid within 6 turns cuts 25 to 2; within 2 turns it then falls to -98, which the
            // omen's 15 cannot make up.
            if (since <= 6) b /= 10;
            if (since <= 2) {
                Log::message(QStringLiteral(" raid? %1 within a season").arg(who));
                b -= 100;
            }
        }
    }
    const bool raidOmen = us->omenOfConcern() == kRaidOmen;
    if (raidOmen) b += 15;
    // The omen's bonus is already in, so it is halved or doubled too. For a distant Rams clan in
    // the Imbrela war both steps apply, and whole division makes 15 into 7, then 14.
    if (!c.isGroup() && c.culture() == Galdric::kRamsCulture && !c.isClose()) b /= 2;
    if (booleanVariable(RaidName("imbrelaWar")) && c.culture() == Galdric::kRamsCulture) b *= 2;

    Log::message(QStringLiteral(" raid? %1 %2%").arg(c.name()).arg(b));
    // A chance of 30 raids on a roll of 30 or less; below 1 no die is rolled.
    if (b < 1 || Dice::d100() > b) return -1;

    // The kind: a distant clan of another people does not come, whatever the roll.
    int kind = type_Raid;
    if (!c.isGroup() && !c.isClose() && c.culture() != Galdric::kRamsCulture && !atWar) return -1;
    if (atWar || c.isGroup()) {
        kind = type_Raid;
    } else if (c.haveAlliance()) {
        kind = type_CattleRaid;
    } else if (!c.isClose()) {
        kind = type_Raid;
    } else {
        const int roll = Dice::rollSides(3);
        // A close clan comes for cattle one time in three, or two in three if it trades with us.
        // Distant clans that get past the test above without war, group or alliance are Rams, and
        // they come in force.
        kind = roll == 1 || (roll == 2 && c.haveTrade()) ? type_CattleRaid : type_Raid;
    }

    queue().queueRaid(kind, 0, c.index(), objective_Plunder);
    // Logged before the count goes up, so the season's first raid shows 0.
    Log::message(QStringLiteral(" raid. %1 %2 (%3 this Season)")
                     .arg(who, kind == type_Raid ? RaidName("r") : RaidName("c"))
                     .arg(m_raidsThisSeason));
    if (raidOmen && kind == type_Raid) clearRaidWarnings(*us);
    if (atWar) c.setRaidsWeNeedToAnswer(c.raidsWeNeedToAnswer() + 1);
    // War raids count as well, so they lower the chances of the clans asked later in the pass.
    m_raidsThisSeason += 1;
    m_raidsThisTurn += 1;
    return kind;
}

// The rejecters' pact is looked at only when there is no believers' pact; clans outside the pact
// in force get 0.
int GaldricGame::strengthOfPactWithClan(const Clan& clan) const
{
    int pactYear = integerVariable(RaidName("believerPact"));
    const char* members = "quelmirBelieverClans";
    if (pactYear == 0) {
        pactYear = integerVariable(RaidName("rejecterPact"));
        members = "quelmirRejecterClans";
    }
    if (pactYear == 0 || !raidListHolds(members, clan)) return 0;
    // For a pact of year 10 this gives 7 in year 10, 2 in year 15 and 1 from year 16 on, so
    // membership never fades out entirely. checkClan takes twice this off the chance.
    return qMax(pactYear - year() + 7, 1);
}
