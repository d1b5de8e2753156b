// The player clan's raid history: entering the raids it made and the raids made on it (with
// the punching-bag rule that marks a clan the player keeps beating), the queries that scenes,
// the council, the war screen and the neighbours' raids read from the two lists, and the clans
// the player may raid or herd-raid.
#include "playerclan/PlayerClan.h"

#include "combat/Combat.h"
#include "game/Game.h"
#include "script/OSLValue.h"
#include "script/SceneQueue.h"
#include "platform/Assert.h"
#include "script/QueueKinds.h"
#include "utilities/ModelSorting.h"

#include <QSet>

namespace {

// A war fought out as a battle; entered among the raids by us.
constexpr int type_War = -7;
// Winner codes of a raid.
constexpr int kWeWon = 1;
constexpr int kTheyWon = -1;
// The punching-bag streak: three straight wins in plain raids within seven years.
constexpr int kStreakWins = 3;
constexpr int kStreakTurns = 77;
// The raids the lists show, and how far back "recently" reaches for raids on us.
constexpr int kRaidListLength = 7;
constexpr int kRecentRaidTurns = 22;
// The treasure that lets the player raid any clan it knows.
constexpr int kRaidAnyoneTreasure = 1323;

// The omens a raid answers: the one that asked to be left unanswered, and the one that asked
// for a raid.
constexpr int kIgnoreRaidOmen = 557;
constexpr int kRaidWantedOmen = 552;
// The chapter's script for the raid that omen asked for.
constexpr int kScriptForWantedRaid = 4;

const QString kPunchingBagClans = QStringLiteral("punchingBagClans");

int now() { return Game::sharedGame().time(); }

QList<const Raid*> newest(const std::vector<std::unique_ptr<Raid>>& raids, int count)
{
    QList<const Raid*> list;
    for (const auto& raid : raids) {
        if (list.size() >= count) break;
        list.append(raid.get());
    }
    return list;
}

// The raid on that clan entered last; on a tie the first found (the newest in the list).
const Raid* mostRecentWith(const std::vector<std::unique_ptr<Raid>>& raids, int clanIndex)
{
    const Raid* found = nullptr;
    for (const auto& raid : raids)
        if (raid->otherClan == clanIndex && (!found || raid->when > found->when)) found = raid.get();
    return found;
}

int countWith(const std::vector<std::unique_ptr<Raid>>& raids, const std::function<bool(const Raid&)>& test)
{
    int count = 0;
    for (const auto& raid : raids)
        if (test(*raid)) ++count;
    return count;
}

QList<Clan*> distinctClansOf(const std::vector<std::unique_ptr<Raid>>& raids, int since)
{
    QList<Clan*> clans;
    QSet<int> seen;
    for (const auto& raid : raids) {
        if (raid->when < since || seen.contains(raid->otherClan)) continue;
        seen.insert(raid->otherClan);
        if (Clan* clan = Clan::clanWithIndexIfAny(raid->otherClan)) clans.append(clan);
    }
    return sortByClanName(clans);
}

bool punchingBagHolds(const Clan& clan)
{
    const OSLValue list = *Game::variable(kPunchingBagClans);
    return list.isClan() && list.containsValue(OSLValue::valueWithClan(&clan));
}

void dropPunchingBag(const Clan& clan)
{
    if (punchingBagHolds(clan)) Game::variable(kPunchingBagClans)->subtractValue(OSLValue::valueWithClan(&clan));
}

bool variableNamesClan(const QString& name, const Clan& clan)
{
    const OSLValue value = *Game::variable(name);
    return value.isClan() && value.containsValue(OSLValue::valueWithClan(&clan));
}

}  // namespace

// --- Recording ---------------------------------------------------------------------------------------

void PlayerClan::raided(int clanIndex, int aType, int winner, int usKilled)
{
    VH_PARAMETER_ASSERT(aType == type_Raid || aType == type_HonorRaid || aType == type_CattleRaid || aType == type_War);
    Game& game = Game::sharedGame();
    const int time = game.time();
    m_raidees.insert(m_raidees.begin(), Raid::raidWithClan(clanIndex, aType, time, winner, usKilled));
    Clan* clan = Clan::clanWithIndexIfAny(clanIndex);
    if (clan) clan->trackRaidByPlayerWithWinner(winner);
    Game::setVariableToInteger(QStringLiteral("lastRaidType"), aType);

    if (clan && winner == kTheyWon) {
        dropPunchingBag(*clan);
    } else if (clan) {
        // The straight wins in plain raids on the clan, newest first, within seven years.
        int wins = 0;
        int thirdWin = 0;
        for (const auto& raid : m_raidees) {
            if (raid->type != type_Raid || raid->otherClan != clanIndex || raid->when < time - kStreakTurns) continue;
            if (raid->winner != kWeWon) break;
            thirdWin = raid->when;
            if (++wins == kStreakWins) break;
        }
        if (wins == kStreakWins) {
            bool avenged = false;
            for (const auto& raid : m_raiders)
                if (raid->type == type_Raid && raid->otherClan == clanIndex && raid->when >= thirdWin && raid->winner == kTheyWon)
                    avenged = true;
            if (!avenged && !punchingBagHolds(*clan)) {
                Game::variable(kPunchingBagClans)->addClan(clan);
                game.queue().queueScript(QStringLiteral("fragment_NewPunchingBagClan"), 0, clanIndex, OSLValue::valueWithInteger(0));
            }
        }
    }
    if (aType == type_Raid) game.queue().dequeueScript(QStringLiteral("news_NoRaid"));
}

void PlayerClan::raidedBy(int clanIndex, int aType, int winner, int usKilled)
{
    VH_PARAMETER_ASSERT(aType == type_Raid || aType == type_HonorRaid || aType == type_CattleRaid);
    m_raiders.insert(m_raiders.begin(), Raid::raidWithClan(clanIndex, aType, now(), winner, usKilled));
    Clan* clan = Clan::clanWithIndexIfAny(clanIndex);
    if (clan) clan->trackRaidOnPlayerWithWinner(winner);
    if (clan && winner == kTheyWon) dropPunchingBag(*clan);
}

// --- Queries -----------------------------------------------------------------------------------------

const Raid* PlayerClan::lastRaid() const { return m_raidees.empty() ? nullptr : m_raidees.front().get(); }

const Raid* PlayerClan::lastRaided() const { return m_raiders.empty() ? nullptr : m_raiders.front().get(); }

QList<const Raid*> PlayerClan::weRaidedList() const { return newest(m_raidees, kRaidListLength); }

QList<const Raid*> PlayerClan::raidedUsList() const { return newest(m_raiders, kRaidListLength); }

const Raid* PlayerClan::mostRecentRaidBy(const Clan& clan) const { return mostRecentWith(m_raiders, clan.index()); }

const Raid* PlayerClan::mostRecentRaidVs(const Clan& clan) const { return mostRecentWith(m_raidees, clan.index()); }

int PlayerClan::timesTheyRaided(const Clan& clan, int turns) const
{
    const int since = now() - turns;
    return countWith(m_raiders, [&](const Raid& r) { return r.otherClan == clan.index() && r.when >= since; });
}

int PlayerClan::timesWeRaided(const Clan& clan, int turns) const
{
    const int since = now() - turns;
    return countWith(m_raidees, [&](const Raid& r) { return r.otherClan == clan.index() && r.when >= since; });
}

int PlayerClan::timesWeRaidedAndBeat(const Clan& clan, int turns) const
{
    const int since = now() - turns;
    return countWith(m_raidees, [&](const Raid& r) {
        return r.otherClan == clan.index() && r.winner == kWeWon && (turns == 0 || r.when >= since);
    });
}

int PlayerClan::timesWeRaidedAndLostTo(const Clan& clan, int turns) const
{
    const int since = now() - turns;
    return countWith(m_raidees, [&](const Raid& r) {
        return r.otherClan == clan.index() && r.winner != kWeWon && (turns == 0 || r.when >= since);
    });
}

int PlayerClan::totalRaidsWon() const
{
    const auto won = [](const Raid& r) { return r.winner == kWeWon; };
    return countWith(m_raidees, won) + countWith(m_raiders, won);
}

int PlayerClan::turnsSinceOurLastRaid(int aType) const
{
    VH_PARAMETER_ASSERT(aType == type_Raid || aType == type_CattleRaid);
    const int time = now();
    for (const auto& raid : m_raidees)
        if (raid->type == aType) return time - raid->when;
    return time - 11;
}

QList<Clan*> PlayerClan::clansThatRaidedUsRecently() const { return distinctClansOf(m_raiders, now() - kRecentRaidTurns); }

QList<Clan*> PlayerClan::clansWeRaidedRecently(int turns) const { return distinctClansOf(m_raidees, now() - turns); }

QList<Clan*> PlayerClan::clansWeCanRaid() const
{
    const bool ramDebut = Game::booleanVariable(QStringLiteral("ramDebut"));
    const bool later = Game::isMorvain();
    const bool raidAnyone = hasTreasure(kRaidAnyoneTreasure);
    return clansAndGroupsMeetingCriteria([&](const Clan& q) {
        if (!ramDebut && q.culture() == 3) return false;
        if (q.isGroup()) return q.isRaidableGroup();
        if (q.knowledge() == 0) return false;
        if (q.isClose() || q.haveFeud() || q.raidsWeNeedToAnswer() > 0 || q.ourClanCaptives() > 0) return true;
        if (later && (variableNamesClan(QStringLiteral("warPromise"), q) || variableNamesClan(QStringLiteral("martialFervor"), q)))
            return true;
        return raidAnyone;
    });
}

QList<Clan*> PlayerClan::clansWeCanHerdRaid() const
{
    const bool ramDebut = Game::booleanVariable(QStringLiteral("ramDebut"));
    return clansMeetingCriteria(
        [&](const Clan& q) { return (q.culture() != 3 || ramDebut) && q.knowledge() >= 1 && q.isClose(); });
}

void PlayerClan::combatOver(const Combat& combat)
{
    Clan* other = combat.them().clan();
    if (!other) return;
    const int dead = combat.us().eliteWarriorsKilled() + combat.us().regularWarriorsKilled();
    Game& game = Game::sharedGame();
    if (combat.attacker() == kThem) {
        if (m_omenOfConcern == kIgnoreRaidOmen) {
            clearOmenOrWarning(kIgnoreRaidOmen);
            game.queueScript(QStringLiteral("news_RaidOmen1Ignored"), 0, OSLValue::valueWithClan(other));
        }
        raidedBy(other->index(), combat.type(), combat.winner(), dead);
    } else {
        if (omenIsOfConcern(kRaidWantedOmen)) {
            clearOmenOrWarning(kRaidWantedOmen);
            const QString script = game.scriptFor(kScriptForWantedRaid);
            if (!script.isEmpty()) game.queueScript(script, 1);
        }
        raided(other->index(), combat.type(), combat.winner(), dead);
    }
}
