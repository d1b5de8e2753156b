// The player clan's raid history: entering the raids it made and the raids made on it (with
// the punching-bag rule that marks a clan the player keeps beating), the queries that scenes,
// the council, the war screen and the neighbours' raids read from the two lists, and the clans
// the player may raid or herd-raid.
#include "playerclan/PlayerClan.h"

#include "combat/Combat.h"
#include "combat/CombatTypes.h"
#include "game/Game.h"
#include "game/Treasure.h"
#include "map/MapZone.h"
#include "map/WorldMap.h"
#include "utilities/Dice.h"
#include "utilities/Log.h"
#include "utilities/RandomPicks.h"
#include "script/OSLValue.h"
#include "script/SceneQueue.h"
#include "platform/Assert.h"
#include "script/QueueKinds.h"
#include "utilities/ModelSorting.h"

#include <QSet>

#include <algorithm>

namespace {

// A war fought out as a battle; entered among the raids by us.
constexpr int type_War = -7;
// The punching-bag streak: three straight wins in plain raids within seven years.
constexpr int kStreakWins = 3;
// Seven years are 77 turns, so a year has eleven. A raid exactly 77 turns old still counts,
// because the streak test skips only older ones.
constexpr int kStreakTurns = 77;
// The raids the lists show, and how far back "recently" reaches for raids on us.
constexpr int kRaidListLength = 7;
// Two years at eleven turns each. A raid on us made exactly 22 turns ago is still recent.
constexpr int kRecentRaidTurns = 22;
// The treasure that lets the player raid any clan it knows.
constexpr int kRaidAnyoneTreasure = 1323;

// The omens a raid answers: the one that asked to be left unanswered, and the one that asked
// for a raid.
constexpr int kIgnoreRaidOmen = 557;
constexpr int kRaidWantedOmen = 552;
// The chapter's script for the raid that omen asked for.
constexpr int kScriptForWantedRaid = 4;

// Concerns that make a raid in the Dark Season likelier to fail, or less likely.
constexpr int kDarkSeasonDread = 751;
constexpr int kDarkSeasonCourage = 752;
// Map-zone flags of the river crossings a raid must pass, and the scene that tells each.
struct Crossing {
    // The bit looked for in the flags of the target's first map zone.
    int flag;
    // The boolean variable that, once true, lets the raid cross without the scene.
    const char* tamed;
    const char* scene;
    // When true, the crossing is passed over while the chapter code is 1.
    bool outsideFirstChapterOnly;
};
// The rows are tried from the top, and the first crossing that applies settles the matter, so
// their order counts when a zone carries several of these bits.
constexpr Crossing kCrossings[] = {
    {8, "tamedDunmar", "battle_DunmaraCrossing", false},
    {4, "tamedBlackEel", "battle_BlackEelCrossing", false},
    {64, "tamedBelloric", "battle_BelloricCrossing", true},
};
// Scenes put before everything else on the queue.
constexpr int kAtOnce = -100;

const QString kPunchingBagClans = QStringLiteral("punchingBagClans");

int now() { return Game::sharedGame().time(); }

// Takes entries from the front, so it gives the newest only while the lists are filled at the
// front. The pointers still belong to the list: a later insertion leaves them valid, but replacing
// the list, as loading does, ends them.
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

// Lists each clan once, however many raids it has since that turn, with the turn itself included.
// The result is ordered by clan name and not by time, and an index that no longer yields a clan is
// dropped.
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

bool punchingBagHolds(const Clan& clan) { return Game::variableHoldsClan(kPunchingBagClans, clan); }

// Subtracts only when the clan is held, so callers may use it after any lost raid without asking
// first.
void dropPunchingBag(const Clan& clan)
{
    if (punchingBagHolds(clan)) Game::variable(kPunchingBagClans)->subtractValue(OSLValue::valueWithClan(&clan));
}


}  // namespace

// --- Recording ---------------------------------------------------------------------------------------

void PlayerClan::raided(int clanIndex, int aType, int winner, int usKilled)
{
    // A war is accepted here but not in raidedBy.
    VH_PARAMETER_ASSERT(aType == type_Raid || aType == type_HonorRaid || aType == type_CattleRaid || aType == type_War);
    Game& game = Game::sharedGame();
    const int time = game.time();
    // Goes in at the front: lastRaid, the shown lists and turnsSinceOurLastRaid all take the first
    // entry as the newest. It must also come before the streak count below, which includes this
    // raid.
    m_raidees.insert(m_raidees.begin(), Raid::raidWithClan(clanIndex, aType, time, winner, usKilled));
    Clan* clan = Clan::clanWithIndexIfAny(clanIndex);
    // The index may yield no clan. The raid is then still on record, but the tracking and the
    // punching-bag rule are left out.
    if (clan) clan->trackRaidByPlayerWithWinner(winner);
    Game::setVariableToInteger(QStringLiteral("lastRaidType"), aType);

    // A defeat in any kind of raid, war included, takes the mark away. Only other results lead to
    // the streak count.
    if (clan && winner == kThem) {
        dropPunchingBag(*clan);
    } else if (clan) {
        // The straight wins in plain raids on the clan, newest first, within seven years.
        int wins = 0;
        // Ends up as the turn of the oldest of the three wins, from which their revenge is
        // reckoned.
        int thirdWin = 0;
        for (const auto& raid : m_raidees) {
            // Other clans, other kinds of raid and raids too old are skipped without breaking the
            // streak. With wins on turns 100, 120 and 150, and now 150, the limit is turn 73, so
            // all three count and thirdWin becomes 100.
            if (raid->type != type_Raid || raid->otherClan != clanIndex || raid->when < time - kStreakTurns) continue;
            // Any plain raid on this clan that we did not win ends the count, since older wins are
            // no longer in a row.
            if (raid->winner != kUs) break;
            thirdWin = raid->when;
            if (++wins == kStreakWins) break;
        }
        if (wins == kStreakWins) {
            // A plain raid they won against us on or after the oldest of the three wins keeps the
            // mark off. In the example above, their win on turn 100 counts and one on turn 99 does
            // not.
            bool avenged = false;
            for (const auto& raid : m_raiders)
                if (raid->type == type_Raid && raid->otherClan == clanIndex && raid->when >= thirdWin && raid->winner == kThem)
                    avenged = true;
            // A clan already marked is not entered again, so a fourth straight win does not queue
            // the fragment a second time.
            if (!avenged && !punchingBagHolds(*clan)) {
                Game::variable(kPunchingBagClans)->addClan(clan);
                game.queue().queueScript(QStringLiteral("fragment_NewPunchingBagClan"), 0, clanIndex, OSLValue::valueWithInteger(0));
            }
        }
    }
    // Any plain raid, won or lost, makes the news of no raid untrue, so it leaves the queue.
    if (aType == type_Raid) game.queue().dequeueScript(QStringLiteral("news_NoRaid"));
}

void PlayerClan::raidedBy(int clanIndex, int aType, int winner, int usKilled)
{
    VH_PARAMETER_ASSERT(aType == type_Raid || aType == type_HonorRaid || aType == type_CattleRaid);
    m_raiders.insert(m_raiders.begin(), Raid::raidWithClan(clanIndex, aType, now(), winner, usKilled));
    Clan* clan = Clan::clanWithIndexIfAny(clanIndex);
    if (clan) clan->trackRaidOnPlayerWithWinner(winner);
    // Their victory in any kind of raid takes the mark away. A raid we beat off changes nothing
    // here and adds nothing to the streak, which is counted from our own raids alone.
    if (clan && winner == kThem) dropPunchingBag(*clan);
}

void PlayerClan::herdRaidEndedUnfought(int clanIndex, bool seen)
{
    // There was no fight, so the winner field carries whether the raiders were seen: kThem if
    // seen, kUs if not. The separate list keeps these raids out of the streak, the win totals and
    // the counts of raids made.
    m_unfoughtHerdRaids.insert(m_unfoughtHerdRaids.begin(), Raid::raidWithClan(clanIndex, type_CattleRaid, now(), seen ? kThem : kUs, 0));
}

// --- Queries -----------------------------------------------------------------------------------------

const Raid* PlayerClan::lastRaid() const { return m_raidees.empty() ? nullptr : m_raidees.front().get(); }

const Raid* PlayerClan::lastRaided() const { return m_raiders.empty() ? nullptr : m_raiders.front().get(); }

QList<const Raid*> PlayerClan::weRaidedList() const { return newest(m_raidees, kRaidListLength); }

QList<const Raid*> PlayerClan::raidedUsList() const { return newest(m_raiders, kRaidListLength); }

QList<const Raid*> PlayerClan::raidsWeMadeList() const
{
    // Seven from each list are enough, because the seven newest of both together must be among
    // them. Fought raids on turns 90 and 80 with unfought ones on 90 and 85 come out as fought 90,
    // unfought 90, 85, 80.
    QList<const Raid*> list = newest(m_raidees, kRaidListLength) + newest(m_unfoughtHerdRaids, kRaidListLength);
    // Each list is newest first: a stable sort by time keeps each one's order, the fought first.
    std::stable_sort(list.begin(), list.end(), [](const Raid* a, const Raid* b) { return a->when > b->when; });
    return list.mid(0, kRaidListLength);
}

bool PlayerClan::endedUnfought(const Raid* raid) const
{
    // Compares addresses and not contents, so it must be asked with a pointer from our own lists,
    // such as raidsWeMadeList gives. A copy of the raid would answer false.
    return std::any_of(m_unfoughtHerdRaids.cbegin(), m_unfoughtHerdRaids.cend(), [raid](const auto& r) { return r.get() == raid; });
}

const Raid* PlayerClan::mostRecentRaidBy(const Clan& clan) const { return mostRecentWith(m_raiders, clan.index()); }

const Raid* PlayerClan::mostRecentRaidVs(const Clan& clan) const { return mostRecentWith(m_raidees, clan.index()); }

int PlayerClan::timesTheyRaided(const Clan& clan, int turns) const
{
    // The first turn of the span counts too: on turn 50 with turns 10, a raid on turn 40 is
    // included. Zero leaves only raids from the present turn on, unlike in the two win and loss
    // counts below.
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
        // Here zero turns means the whole history and not just this turn.
        return r.otherClan == clan.index() && r.winner == kUs && (turns == 0 || r.when >= since);
    });
}

int PlayerClan::timesWeRaidedAndLostTo(const Clan& clan, int turns) const
{
    const int since = now() - turns;
    return countWith(m_raidees, [&](const Raid& r) {
        // Everything we did not win counts as lost, and zero turns again means the whole history.
        return r.otherClan == clan.index() && r.winner != kUs && (turns == 0 || r.when >= since);
    });
}

int PlayerClan::totalRaidsWon() const
{
    const auto won = [](const Raid& r) { return r.winner == kUs; };
    // Adds raids we won as attackers to those we beat off, of every kind. Herd raids that ended
    // unfought are in neither list.
    return countWith(m_raidees, won) + countWith(m_raiders, won);
}

int PlayerClan::turnsSinceOurLastRaid(int aType) const
{
    VH_PARAMETER_ASSERT(aType == type_Raid || aType == type_CattleRaid);
    const int time = now();
    // The list is newest first, so the first raid of the kind is the latest.
    for (const auto& raid : m_raidees)
        if (raid->type == aType) return time - raid->when;
    // Without a raid of this kind the answer is as if one had been made on turn 11: on turn 40 it
    // is 29.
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
        // Stands before the group test, so until ramDebut is set it bars groups of culture 3 as
        // well as clans.
        if (!ramDebut && q.culture() == 3) return false;
        // For a group this answer is final; neither feuds nor the treasure are looked at.
        if (q.isGroup()) return q.isRaidableGroup();
        // A clan we know nothing of stays out even with the treasure, so this must come before the
        // grounds below.
        if (q.knowledge() == 0) return false;
        // Any one of these grounds is enough, in either chapter.
        if (q.isClose() || q.haveFeud() || q.raidsWeNeedToAnswer() > 0 || q.ourClanCaptives() > 0) return true;
        // These two variables count only under the later rules.
        if (later && (Game::variableHoldsClan(QStringLiteral("warPromise"), q) || Game::variableHoldsClan(QStringLiteral("martialFervor"), q)))
            return true;
        return raidAnyone;
    });
}

QList<Clan*> PlayerClan::clansWeCanHerdRaid() const
{
    const bool ramDebut = Game::booleanVariable(QStringLiteral("ramDebut"));
    // Closeness is required here. A feud, a raid to answer, captives or the treasure, which open a
    // clan to a plain raid, do not open it to a herd raid.
    return clansMeetingCriteria(
        [&](const Clan& q) { return (q.culture() != 3 || ramDebut) && q.knowledge() >= 1 && q.isClose(); });
}

void PlayerClan::combatOver(const Combat& combat)
{
    Clan* other = combat.them().clan();
    // Without a clan on the other side nothing is entered, and the omens stay as they are.
    if (!other) return;
    const int dead = combat.us().eliteWarriorsKilled() + combat.us().regularWarriorsKilled();
    Game& game = Game::sharedGame();
    if (combat.attacker() == kThem) {
        // Being attacked while this omen is of concern settles it: it is cleared and its news
        // queued before the raid is entered.
        if (m_omenOfConcern == kIgnoreRaidOmen) {
            clearOmenOrWarning(kIgnoreRaidOmen);
            game.queueScript(QStringLiteral("news_RaidOmen1Ignored"), 0, OSLValue::valueWithClan(other));
        }
        raidedBy(other->index(), combat.type(), combat.winner(), dead);
    } else {
        if (omenIsOfConcern(kRaidWantedOmen)) {
            clearOmenOrWarning(kRaidWantedOmen);
            const QString script = game.scriptFor(kScriptForWantedRaid);
            // The omen is cleared either way; a chapter with no script for it just queues nothing.
            if (!script.isEmpty()) game.queueScript(script, 1);
        }
        raided(other->index(), combat.type(), combat.winner(), dead);
    }
}

bool PlayerClan::didNeighborWarnOfRaidBy(Clan** warner, int raider) const
{
    // Cleared first, so every false answer leaves the caller with null. The caller may also pass
    // null when only the yes or no matters.
    if (warner) *warner = nullptr;
    if (raider < 0) return false;
    const Clan* raiding = Clan::clanWithIndexIfAny(raider);
    const WorldMap* map = WorldMap::sharedMap();
    // A raider that is close gets no warning.
    if (!raiding || raiding->isClose() || !map) return false;
    QPointF start;
    if (raiding->isGroup()) {
        // A group's raid sets out from the centre of the zone its blueprint names. With no name,
        // or no such zone, there is no trail to follow and so no warning.
        const QString source = raiding->blueprint().value(QStringLiteral("raidSource")).toString();
        const MapZone* zone = source.isEmpty() ? nullptr : map->zoneWithName(source);
        if (!zone) return false;
        start = zone->center();
    } else {
        start = raiding->center();
    }
    QList<Clan*> candidates;
    for (Clan* clan : map->clansOnTrailFrom(start, center(), raiding, this)) {
        if (!clan->isActive() || clan == raiding || clan == this || !clan->isNeighbor() || clan->doesHateUs()) continue;
        // A clan the player keeps beating does not warn, not even as an ally or trading partner.
        if (punchingBagHolds(*clan)) continue;
        // An ally always joins the candidates, while a clan that only trades with us needs a 1 on
        // a three-sided roll. Each such clan rolls for itself, so more partners on the trail make
        // a warning likelier.
        if (clan->haveAlliance() || (clan->haveTrade() && Dice::rollSides(3) == 1)) candidates.append(clan);
    }
    if (candidates.isEmpty()) return false;
    Clan* chosen = randomElement(candidates);
    if (warner) *warner = chosen;
    return true;
}

// The checks run in order and the first that applies decides. The result is 1 when the raid
// arrives, 0 when a scene on the way takes over, -1 for failure in the Dark Season, -2 when the
// raiders do not set out, and -3 when a herd raid ends without battle. A battle with a clan on the
// other side must already be set up.
int PlayerClan::doesRaidArrive_noStress(int kind)
{
    Game& game = Game::sharedGame();
    Combat* combat = game.battle();
    VH_PARAMETER_ASSERT(combat != nullptr);
    Clan& target = *combat->them().clan();
    SceneQueue& queue = game.queue();
    const auto refuse = [&](const char* scene, int result) {
        queue.queueScript(QLatin1String(scene), kAtOnce);
        return result;
    };
    const bool snowRunning = blessingActive(QStringLiteral("Snow Running"));
    const int season = game.season();
    if (season == 4) {
        // The raid fails on a roll of d or less out of three: two in three as a rule, always with
        // the dread concern, one in three with the courage one. Dread is asked first and wins if
        // both are present. Snow Running takes one off, so courage with the blessing gives 0 and
        // cannot fail.
        int d = levelOfConcern(kDarkSeasonDread) > 0 ? 3 : levelOfConcern(kDarkSeasonCourage) > 0 ? 1 : 2;
        if (snowRunning) --d;
        if (Dice::rollSides(3) <= d) return refuse("news_DarkSeasonFailure", -1);
    } else if (season == 5) {
        // One chance in eight, or one in ten with Snow Running.
        if (Dice::rollSides(snowRunning ? 10 : 8) == 1) return refuse("news_DarkSeasonFailure", -1);
    }
    const int elite = Game::integerVariable(QStringLiteral("chosenElite"));
    const int regular = Game::integerVariable(QStringLiteral("chosenRegular"));
    // Only regulars can refuse here; a raid of elite warriors alone skips the roll.
    if ((season == 1 || season == 3) && regular >= 1) {
        int s = 0;
        for (const TreasurePtr& treasure : combinedTreasures())
            s += treasure->bonusForSkill(QStringLiteral("CropSeason"), nullptr, false, QString(), false);
        if (kind == type_CattleRaid) s += 1;
        s += Dice::rollSides(5);
        if (m_mood < 0) s -= 1;
        // Without treasures a plain raid is refused on a roll of 1 or 2 out of five. A herd raid
        // is refused only on 1, and a plain raid in a mood below zero on 1 to 3.
        if (s <= 2) return refuse(season == 1 ? "news_SeaSeasonRefusal" : "news_EarthSeasonRefusal", -2);
    }
    bool tooFew = false;
    // An elite warrior weighs as much as five regulars. For a herd raid 2 elite and 4 regulars
    // just do (14, six raiders), but 3 elite alone reach 15 and are too few heads. A plain raid
    // needs at least one regular: 8 elite and 10 regulars make the 50, while 10 elite alone do
    // not.
    if (kind == type_CattleRaid) tooFew = regular + 5 * elite < 14 || regular + elite < 5;
    else if (kind == type_HonorRaid) tooFew = elite < 7;
    else tooFew = regular == 0 || regular + 5 * elite < 50;
    // A clan that has warriors must send at least one, however many regulars go.
    if ((elite == 0 && warriors() > 0) || tooFew) return refuse("news_TooFewRaiders", -2);
    if (Game::clanVariable(QStringLiteral("nextDeadClan")) == &target) return refuse("news_DeadClanRaid", -2);

    const QList<MapZone*> zones = target.mapZones();
    if (!zones.isEmpty()) {
        // Only the target's first zone is asked for crossings.
        const int flags = zones.first()->flags();
        for (const Crossing& crossing : kCrossings) {
            if (!(flags & crossing.flag)) continue;
            if (crossing.outsideFirstChapterOnly && game.chapterCode() == 1) continue;
            if (Game::booleanVariable(QLatin1String(crossing.tamed))) break;
            // The scene is handed the kind of raid, and the raid does not go on from here.
            game.queueScript(QLatin1String(crossing.scene), kAtOnce, OSLValue::valueWithInteger(kind));
            return 0;
        }
    }
    // A herd raid is settled in this block, so the clans between us and the target, asked about
    // below, never stop it.
    if (kind == type_CattleRaid) {
        if (combat->shouldProceedToBattle()) return 1;
        // Unseen, the raiders drive the cattle home; the news tells how many head ("triggerValue").
        if (!combat->wasSpotted()) {
            const int taken = combat->takeUnseenHerds();
            queue.queueScript(combat->resultScript(), kAtOnce, target.index(), OSLValue::valueWithInteger(taken));
            return -3;
        }
        queue.queueScript(combat->resultScript(), kAtOnce);
        return -3;
    }
    // Nobody is looked for on the way to a close clan or a group.
    if (target.isClose() || target.isGroup()) return 1;
    const WorldMap* map = WorldMap::sharedMap();
    const QList<Clan*> between = map ? map->clansOnTrailFrom(center(), target.center(), this, &target) : QList<Clan*>();
    if (between.isEmpty()) {
        Log::message(QStringLiteral("Probable error, no clans between us and %1").arg(target.name()));
        return 1;
    }
    // One clan on the trail is drawn and only that one is asked. If it is inactive, an ally or the
    // helper clan, the raid passes, whoever else lives on the way.
    Clan* stopper = randomElement(between);
    if (stopper->isActive() && !stopper->haveAlliance() && Game::clanVariable(QStringLiteral("helperClan")) != stopper) {
        queue.queueScript(QStringLiteral("news_DistantRaid"), kAtOnce, stopper->index(), OSLValue::valueWithInteger(0));
        return 0;
    }
    return 1;
}

int PlayerClan::doesRaidArrive(int kind)
{
    const int result = doesRaidArrive_noStress(kind);
    // With -2 the raiders never left, so no concerns arise and the news of herds lost while they
    // were away is withdrawn. All other results, the Dark Season failure among them, add the
    // concerns.
    if (result == -2) {
        Game::sharedGame().queue().dequeueScript(QStringLiteral("news_HerdRaidedWhileRaiding"));
    } else if (const Combat* combat = Game::sharedGame().battle()) {
        addConcernsForRaid(kind, combat->us().regularWarriors(), combat->them().clan());
    }
    return result;
}
