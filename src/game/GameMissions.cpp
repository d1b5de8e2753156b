// The game's side of missions and raids: sending missions into the queue, when their reports
// are due (winter, rivers, losses, attacks on the way), turning a mission that comes due into
// the scene that reports it, allies' help in the player's raids, raids on the player clan, and
// the worth of a clan's fortifications.
#include "game/Game.h"

#include "combat/Combat.h"
#include "script/Chapter.h"
#include "model/Clan.h"
#include "utilities/DataRecord.h"
#include "utilities/Dice.h"
#include "game/Federation.h"
#include "utilities/Log.h"
#include "utilities/RuntimeHelpers.h"
#include "game/Mission.h"
#include "platform/NotificationCenter.h"
#include "model/Person.h"
#include "playerclan/PlayerClan.h"

namespace {


// The winter's chance of turning a mission back, and what changes it.
constexpr int kWinterChance = 33;
constexpr int kWinterChanceExploring = 25;
constexpr int kWinterChanceExploringAtHome = 20;
// Both omens can be of concern at once, and their changes then add up: an ordinary trip goes from
// 33 to 33 + 50 - 10 = 73.
constexpr int kWinterOmenHard = 751;
constexpr int kWinterOmenMild = 752;
// Rivers a mission crosses (its target zone's flags).
constexpr int kRiverBlackEel = 4;
constexpr int kRiverDunmar = 8;
constexpr int kRiverBelloric = 64;
// South of this the Dunmara's far bank is shown once a mission crosses it.
constexpr double kSouthDunmaraY = 930.0;
// A lost exploring party is reported after this many turns.
constexpr int kLostMissionDelay = 11;
// Concerns and deities that change an exploring party's risk.
constexpr int kConcernLostInWilds = 311;
constexpr int kConcernKnowsTheWay = 312;
constexpr int kConcernBadWeather = 301;
constexpr int kConcernChaos = 302;
// A leader who follows one of these starts riskOfMissionLoss from 12 instead of 14.
bool isWayfinderDeity(int deity) { return deity == 6 || deity == 10 || deity == 104 || deity == 109 || deity == 209; }
// A cattle raid's raiders, for the detection roll.
constexpr int kCattleRaiders = 60;

// The phrase goes to news_ExplorationLost as the queued script's value. It carries its own
// preposition, so the script must not add one; a goal without a case here, exploring at home
// included, reads "explore".
QString lostGoalText(int goal)
{
    switch (goal) {
    case goal_Forage: return QStringLiteral("forage to");
    case goal_ForageAtHome: return QStringLiteral("forage in");
    case goal_CaptureHorses: return QStringLiteral("look for wild horses to");
    case goal_CaptureHorsesAtHome: return QStringLiteral("look for wild horses in");
    case goal_SearchForSpirits: return QStringLiteral("find spirits to");
    case goal_SearchForSpiritsAtHome: return QStringLiteral("find spirits in");
    default: return QStringLiteral("explore");
    }
}

}  // namespace

// --- Sending ----------------------------------------------------------------------------------------

void Game::sendMission(const std::shared_ptr<Mission>& mission)
{
    VH_PARAMETER_ASSERT(mission != nullptr);
    // The tag has to be set before the delay is worked out, because an exploring party's halfway
    // report copies it there.
    ++m_missionsSent;
    mission->setTag(m_missionsSent);
    // This call does more than compute a number: it rolls dice, sets the outcome that
    // missionReturns will read, and may queue crossing, attack and halfway reports ahead of the
    // mission itself. Call it once for each mission sent.
    const int delay = delayAfterReportingOnMission(*mission);
    mission->departFromPlayerClan();
    m_queue->queueMission(mission->type(), mission, delay);
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kUpdateUINotification), this);
}

// A story mission takes the caller's delay as it stands: it gets no tag and skips the winter,
// river and loss checks. When it comes due, missionReturns queues the script named here.
void Game::sendMission(const QString& name, int delay, int leaderIndex, int elite, int regular)
{
    const PlayerClan* player = PlayerClan::playerClan();
    // Without a player clan each rider counts one mount, the leader included: 5 elite and 10
    // regular need 16.
    const int mounts = player ? player->mountsNeededForLeaders(1, elite, regular) : 1 + elite + regular;
    auto mission = std::make_shared<StoryMission>(goal_Story, leaderIndex, elite, regular, mounts);
    mission->setScriptName(name);
    mission->departFromPlayerClan();
    m_queue->queueMission(type_StoryMission, mission, delay);
}

// --- When the report is due ---------------------------------------------------------------------------

int Game::delayAfterReportingOnMission(Mission& mission)
{
    const PlayerClan& player = *PlayerClan::playerClan();
    const int kind = mission.type();

    // Winter turns parties back.
    if (season() == kDarkSeason
        && (kind == type_DiplomaticMission || kind == type_TradeMission || kind == type_ExplorationMission)) {
        // Foraging, horse catching and spirit seeking keep the general 33; the two plain exploring
        // goals have lower chances. Exploring at home with the mild omen and the blessing comes
        // down to 20 - 10 - 5 = 5, while exploring abroad under the hard omen rises to 25 + 50 =
        // 75.
        int chance = kWinterChance;
        if (kind == type_ExplorationMission) {
            if (mission.goal() == goal_Explore) chance = kWinterChanceExploring;
            if (mission.goal() == goal_ExploreAtHome) chance = kWinterChanceExploringAtHome;
        }
        if (player.omenIsOfConcern(kWinterOmenHard)) chance += 50;
        if (player.omenIsOfConcern(kWinterOmenMild)) chance -= 10;
        if (player.blessingActive(QStringLiteral("Evergreen"))) chance -= 5;
        if (Dice::d100() <= chance) {
            // The setback ends the matter here, with no river, loss or attack check. The mission
            // is due without delay, and missionReturns recognises the outcome and brings the party
            // home.
            mission.setOutcome(outcome_WinterSetback);
            return 0;
        }
    }

    // Rivers on the way.
    if (const int rivers = mission.riversCrossed()) {
        QString fragment;
        int limit = 0;
        // This is an equality test, so it needs exactly these two flags (4 + 8 = 12). With the
        // Belloric's flag as well (76) the Dunmar branch below is taken.
        if (rivers == (kRiverBlackEel | kRiverDunmar)) {
            fragment = QStringLiteral("fragment_DunmarBlackEelCrossing");
            limit = 1;
        } else if (rivers & kRiverDunmar) {
            fragment = QStringLiteral("fragment_DunmarCrossing");
            limit = 1;
            if (mission.center().y() > kSouthDunmaraY) queueScript(QStringLiteral("code_ShowSouthDunmara"), 2);
        } else if (rivers & kRiverBlackEel) {
            fragment = QStringLiteral("fragment_BlackEelCrossing");
        } else if (rivers & kRiverBelloric) {
            fragment = QStringLiteral("fragment_BelloricCrossing");
        }
        // The name stays null when none of the three known flags is set, and then no crossing is
        // played.
        if (!fragment.isNull()) {
            mission.setVariables();
            // The fragment runs at once, so the mission's variables must be set before it. It
            // answers through the variable "result": zero means nothing to report, anything else
            // is used as the name of the scene to queue.
            runScript(fragment);
            const OSLValue result = *variable(QStringLiteral("result"));
            if (result.isNonZero()) {
                auto related = mission.relatedMissionWithScript(result.stringValue());
                // The crossing is never due later than the mission it belongs to. The Dunmar's
                // limit of 1 drops to 0 when the base delay is 0; the other crossings have limit 0
                // anyway.
                m_queue->queueMission(related->type(), related, qMin(limit, mission.baseDelay()));
            }
        }
    }

    // Exploring parties may be lost, or attacked, and report half-way.
    if (kind == type_ExplorationMission) {
        auto& party = static_cast<ExplorationMission&>(mission);
        // Testers force a party's fate (1 it comes back, below 0 it is lost); in play the switch
        // does nothing.
        const int force = QAEnabled() ? integerVariable(QStringLiteral("forceMission")) : 0;
        // With force 0 the party is lost when the roll is at or below the risk, so 14 means 14 in
        // 100 and a risk of 0 or less never loses it. A force of 1 skips the roll altogether; a
        // negative one still rolls, then loses the party whatever came up.
        if (force < 1 && (riskOfMissionLoss(party) >= Dice::d100() || force < 0)) {
            party.setOutcome(outcome_Lost);
            return kLostMissionDelay;
        }
        // This comes after the loss check, so a lost party is neither attacked nor given a halfway
        // report. The result is ignored because an attack is queued as its own scene and the
        // journey goes on.
        checkForForayInterruption(party);
        // Built field by field: the party may ride fewer mounts than it has warriors.
        auto midpoint = std::make_shared<ExplorationMission>();
        midpoint->setGoal(party.goal());
        midpoint->setLeader(party.leader());
        midpoint->setEliteEscort(party.eliteEscort());
        midpoint->setRegularEscort(party.regularEscort());
        midpoint->setMounts(party.mounts());
        midpoint->setOutcome(outcome_Midpoint);
        midpoint->setTag(party.tag());
        midpoint->setX(int(party.center().x()));
        midpoint->setY(int(party.center().y()));
        // Half the delay, rounded up: 5 gives 3, 4 gives 2. A delay of 1 gives 1, the same as the
        // party's own return, but the halfway report is queued first because sendMission queues
        // the party after this method returns.
        m_queue->queueMission(type_ExplorationMission, midpoint, (party.baseDelay() + 1) / 2);
        party.setOutcome(outcome_ReturnWithReport);
    }
    return mission.baseDelay();
}

// One roll decides both whether an attack comes and who makes it. With a bandit threat of 2, one
// feud and exploring magic 1, a party abroad has a chance of 20 - 1 + 5 = 24: rolls 1 to 5 are the
// feuding clan, 6 to 24 bandits, higher ones nothing. Blessing and magic lower the whole chance
// but leave the feud's share alone. At home feuds do not count, and each elite escort takes off
// one.
bool Game::checkForForayInterruption(ExplorationMission& mission)
{
    const PlayerClan& player = *PlayerClan::playerClan();
    const int feuds = player.feudCount();
    int chance = 10 * integerVariable(QStringLiteral("banditThreat"));
    if (player.blessingActive(QStringLiteral("Safe Travel"))) chance -= 7;
    chance -= player.exploringMagic();
    const bool atHome = mission.isExploringAtHome();
    chance += atHome ? -mission.eliteEscort() - 1 : 5 * feuds;
    if (booleanVariable(QStringLiteral("forceBanditAttack"))) chance = 100;
    const int roll = Dice::d100();
    if (roll > chance) return false;
    const QString scene = !atHome && roll <= 5 * feuds ? QStringLiteral("mission_ExplorationFeudAttack")
                                                       : QStringLiteral("mission_ExplorationBanditAttack");
    auto attack = mission.relatedMissionWithScript(scene);
    m_queue->queueMission(attack->type(), attack, 0);
    return true;
}

// The result is compared with a d100 roll and is not clamped: it can fall below 0 (no loss
// possible) or grow with the chaos threat. A party without a leader starts at 14; exploring at
// home brings that down to 2.
int Game::riskOfMissionLoss(const Mission& mission)
{
    const PlayerClan& player = *PlayerClan::playerClan();
    const Person* leader = mission.leaderPerson();
    int risk = leader && isWayfinderDeity(leader->deity()) ? 12 : 14;
    if (leader && leader->isOnRing()) risk -= 1;
    if (mission.isExploringAtHome()) risk -= 12;
    if (player.blessingActive(QStringLiteral("Pathfinder"))) risk -= 7;
    if (player.haveConcern(kConcernLostInWilds))
        risk += 14;
    else if (player.haveConcern(kConcernKnowsTheWay))
        risk -= 25;
    // Magic weighs five times as much here as in checkForForayInterruption.
    risk -= 5 * player.exploringMagic();
    if (player.haveConcern(kConcernBadWeather)) risk += 2;
    if (player.haveConcern(kConcernChaos)) {
        risk += 7;
        const int chaos = integerVariable(QStringLiteral("chaosThreat"));
        // Whole-number division on top of the 7 above: a threat of 3 adds nothing more, 4 adds 1,
        // 7 adds 2.
        if (chaos > 3) risk += chaos / 3;
    }
    return risk;
}

bool Game::tricksterTroubleForMission(const Mission& mission)
{
    const Person* leader = mission.leaderPerson();
    // The die is thrown only for a trickster leader, so other missions use up no random draw.
    return leader && leader->isTrickster() && Dice::rollSides(3) == 1;
}

std::shared_ptr<ExplorationMission> Game::explorationRelatedTo(const Mission& mission) const
{
    return Mission::explorationRelatedTo(mission);
}

// --- A mission comes due ----------------------------------------------------------------------------------

QueueItemPtr Game::missionReturns(const QueueItemPtr& item)
{
    // A null item, or one that carries no mission, ends in the assertion below.
    auto mission = std::dynamic_pointer_cast<Mission>(item ? item->mission() : nullptr);
    VH_ASSERT(mission != nullptr, QStringLiteral("Actually a mission in the queue"));
    const int kind = mission->type();
    if (kind == type_ScriptMission || kind == type_StoryMission) {
        Log::message(QStringLiteral("converting %1 to QueueItem").arg(item->description()));
        mission->setVariables();
        mission->prepareToRun();
        m_queue->dequeueItem(item);
        // The mission's item is replaced by a plain script item, which the caller gets back to
        // play. The cast requires both kinds tested above to derive from ScriptMission.
        return m_queue->queueScript(std::static_pointer_cast<ScriptMission>(mission)->scriptName(), -1);
    }
    if (mission->outcome() == outcome_Lost) {
        // A lost party is not returned to the clan, unlike the winter setback below.
        mission->setVariables();
        m_queue->dequeueItem(item);
        return m_queue->queueScript(QStringLiteral("news_ExplorationLost"), -1, 0,
                                    OSLValue::valueWithString(lostGoalText(mission->goal())));
    }
    if (mission->outcome() == outcome_WinterSetback) {
        mission->setVariables();
        mission->returnToPlayerClan();
        m_queue->dequeueItem(item);
        return m_queue->queueScript(mission->winterFailure(), -1);
    }
    m_queue->dequeueItem(item);
    return returnedMission(item);
}

// --- Raids ----------------------------------------------------------------------------------------------------

bool Game::determineRaidHelpersFromAlwaysAgree(Clan& clan, bool alwaysAgree)
{
    // The refusal text doubles as the verdict: while it stays null, the clan helps. A feud rules
    // out fervor, so only alwaysAgree overcomes it.
    bool agree = alwaysAgree;
    int fervor = 0;
    QString refusal;
    if (clan.haveFeud()) {
        if (!agree) refusal = QStringLiteral("The <helperClan.plural> pointed out our feud and refused to help.");
    } else {
        const auto clanIn = [](const char* name) { return clanVariable(QString::fromLatin1(name)); };
        if (clanIn("ferventAlly") == &clan && clanIn("otherClan") == clanIn("ferventTarget"))
            fervor = 1;
        // Fervor overrides the season and any owed favor, and adds 1 elite and 10 regular helpers
        // below.
        if (fervor) agree = true;
        const int now = season();
        if (now == kSeaSeason) {
            if (!agree)
                refusal = QStringLiteral("The <helperClan.plural> <said they had to sow their crops/had to attend to planting>.");
        } else if (now == kEarthSeason) {
            if (!agree)
                refusal = QStringLiteral(
                    "The <helperClan.plural> <said they were too busy with the harvest/were too busy with the harvest to help>.");
        } else if (clan.haveAlliance() && clan.favorsOwedUs() < 0 && !agree
                   && Dice::rollSides(5) < -clan.favorsOwedUs()) {
            // Reached outside the sowing and harvest seasons, for an ally to whom we owe favors.
            // Owing 3, we are refused when the five-sided die shows 1 or 2; owing 1 never leads to
            // refusal, owing 6 or more always does.
            refusal = QStringLiteral(
                "The <helperClan.plural> said that we should pay back a favor we owed before asking them to risk their lives.");
        }
    }
    if (!refusal.isNull()) {
        // An elite count of -1 marks the refusal, and helperRegular then holds text instead of a
        // number. Scripts must test helperElite first.
        setVariableToInteger(QStringLiteral("helperElite"), -1);
        setVariableToString(QStringLiteral("helperRegular"), replacePlaceholdersIn(refusal));
        return false;
    }
    // Up to three warriors stay at home, but the count never drops below 0 before fervor is added:
    // 10 warriors and a roll of 2 send 8, or 9 with fervor.
    setVariableToInteger(QStringLiteral("helperElite"), qMax(0, clan.warriors() - Dice::rollSides(3)) + fervor);
    setVariableToInteger(QStringLiteral("helperRegular"), clan.shortcallRegular() + 10 * fervor);
    // Each agreement costs a favor even when none was owed to us; the balance then goes negative,
    // which is what the refusal roll above looks at next time.
    clan.setFavorsOwedUs(clan.favorsOwedUs() - 1);
    queueScript(QStringLiteral("code_FavorRepayment"), 5);
    return true;
}

void Game::setBattle(std::unique_ptr<Combat> combat) { m_battle = std::move(combat); }

void Game::prepareForOffensiveRaid(std::unique_ptr<Combat> combat)
{
    VH_PARAMETER_ASSERT(combat != nullptr);
    // The foe's clan must be read before the move on the next line empties the pointer.
    setVariableToClan(QStringLiteral("otherClan"), combat->them().clan());
    m_battle = std::move(combat);
}

void Game::prepareForRaid(const QueueItem& item)
{
    // The item must name an existing clan, since the raider is dereferenced below. An item without
    // a value gives objective 0.
    Clan* raider = Clan::clanWithIndex(item.clan());
    setVariableToClan(QStringLiteral("otherClan"), raider);
    const int objective = item.value() ? item.value()->integerValue() : 0;
    m_battle = Combat::raidByObjective(item.type(), *raider, objective);
}

QueueItemPtr Game::processCattleRaid(const QueueItemPtr& item)
{
    QueueItemPtr result = item;
    // A raid that is spotted keeps its own item. One that is not becomes a news item for the same
    // clan, which is handed back to the caller and not queued here.
    if (!Clan::playerClan()->isRaidDetectedFromRaidersSpottedBy(type_CattleRaid, item->clan(), kCattleRaiders, nullptr)) {
        const QString news = QStringLiteral("news_HerdRaided");
        result = std::make_shared<QueueItem>(news, sceneType(news).value_or(kQueueScene), -1, item->clan());
    }
    setVariablesForQueueItem(*result);
    setVariableToInteger(QStringLiteral("raidDetected"), type_CattleRaid);
    return result;
}

// Drops the battle alone; the queue and the script variables set for the raid stay as they are.
void Game::cancelRaid() { m_battle.reset(); }

int Game::fortificationValueForAgainstFoe(const Clan& clan, int kind, const Clan*) const
{
    int value = 0;
    for (const QVariant& entry : m_chapter->fortData()) {
        const QVariantMap work = entry.toMap();
        // Each work in the chapter's table has its own bits, and those the clan has not built are
        // passed over.
        if (!(clan.fortifications() & int32FromProto(work, QStringLiteral("fort")))) continue;
        value += int32FromProto(work, QStringLiteral("value"));
        if (kind == 1) value += int32FromProto(work, QStringLiteral("defenseValue"));
        if (kind == 2) value += int32FromProto(work, QStringLiteral("mountedDefenseValue"));
    }
    // Kind 0 takes a fifth of the sum, rounded down once at the end: two works worth 4 each give 8
    // / 5 = 1, where dividing each would give 0.
    return kind == 0 ? value / 5 : value;
}

KeyValueCoding* Game::federationWithIndex(int index) const { return Federation::federationIfAny(index); }

int Game::maxAllies()
{
    int allies = integerVariable(QStringLiteral("maxAlliesBase"));
    // An unset or zero base counts as 3. With the blessing and two cultures visited by diplomatic
    // missions the limit is 3 + 1 + 2 = 6.
    if (allies == 0) allies = 3;
    if (Clan::playerClan()->blessingActive(QStringLiteral("Oath"))) allies += 1;
    return allies + culturesVisitedBy(type_DiplomaticMission);
}
