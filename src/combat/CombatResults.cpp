// How a combat's outcome reaches the rest of the game: the result tokens of a round's outcome, a
// battle script's verdict, and the finishing step (how decisive the result was, the result
// variables the scenes read, the final losses, loot, captives and treasures, and the player
// clan's raid history).
#include "combat/Combat.h"

#include "game/Game.h"
#include "model/Clan.h"
#include "platform/Assert.h"
#include "platform/NotificationCenter.h"
#include "playerclan/PlayerClan.h"
#include "script/OSLValue.h"
#include "utilities/Log.h"

namespace {


// Other verdicts of a battle script.
constexpr int kFinishWithResults = 104;
// These four verdicts change one side's morale and leave the combat running. Morale counts upwards
// as it gets worse: "restored" sets it to 0 and "shaken" adds 1.
constexpr int kOurMoraleRestored = -104;
constexpr int kTheirMoraleRestored = -103;
constexpr int kOurMoraleShaken = -102;
constexpr int kTheirMoraleShaken = -101;
// "battleResults" when nobody won.
constexpr int kNoWinner = -100;

}  // namespace

// The result string is searched for tokens, not split, so several can act in one call, in the
// order of the tests below rather than their order in the string.
void Combat::processResult(const QString& result)
{
    bool processed = false;
    // Testing a token also marks the string as understood. A new token must go through this
    // helper, or set `processed` itself as the fright test does, to get past the assertion at the
    // end.
    const auto has = [&](const char* token) {
        const bool found = result.contains(QLatin1String(token));
        processed = processed || found;
        return found;
    };
    NotificationCenter& center = NotificationCenter::defaultCenter();
    if (has("usTIRED")) m_us->setFatigue(m_us->fatigue() + 1);
    if (has("themTIRED")) m_them->setFatigue(m_them->fatigue() + 1);
    if (has("usRESERVES")) {
        m_us->allocateReserves();
        center.post(QStringLiteral("tutorialNote"), this, {{QStringLiteral("name"), QStringLiteral("UsReserves")}});
    }
    if (has("themRESERVES")) {
        m_them->allocateReserves();
        center.post(QStringLiteral("tutorialNote"), this, {{QStringLiteral("name"), QStringLiteral("ThemReserves")}});
    }
    if (has("usRITUAL")) {
        // The ritual's name is read from the script variable "result", which must be set before
        // this call. It is stored on the side first, because textForRitualBy is then given the
        // side's active ritual.
        m_us->setActiveRitual(Game::stringVariable(QStringLiteral("result")));
        processRitualFor(*m_us);
        Game::setVariableToString(QStringLiteral("r"), textForRitualBy(m_us->activeRitual(), kUs));
    }
    if (has("themRITUAL")) {
        // The other side's ritual comes from the game instead of a script variable, and its text
        // goes to "t" where ours goes to "r".
        m_them->setActiveRitual(Game::sharedGame().theirCombatRitual());
        processRitualFor(*m_them);
        Game::setVariableToString(QStringLiteral("t"), textForRitualBy(m_them->activeRitual(), kThem));
    }
    // "SCARED" also occurs in "LITTLE SCARED": a little fright is told apart by its prefix.
    const auto scared = [&](const QString& side) {
        const QString little = side + QStringLiteral("LITTLE SCARED");
        const bool isLittle = result.contains(little);
        QString rest = result;
        rest.remove(little);
        const bool isScared = rest.contains(side + QStringLiteral("SCARED"));
        processed = processed || isLittle || isScared;
        // A little fright is worth 1, a full one 2 and both together 3. A string without either
        // gives 0, and the morale is set to its old value.
        return (isLittle ? 1 : 0) + (isScared ? 2 : 0);
    };
    const int ours = scared(QStringLiteral("us"));
    const int theirs = scared(QStringLiteral("them"));
    m_us->setMorale(m_us->morale() + ours);
    m_them->setMorale(m_them->morale() + theirs);
    // A string in which no token was found, the empty one included, fails here.
    VH_ASSERT(processed, QStringLiteral("%1 not processed").arg(result));
}

void Combat::applyBattleResults(int code)
{
    switch (code) {
    case kScriptWon:
    case kScriptLost:
        m_state = state_Final;
        // The script's code is itself stored as the winner. This branch does not finish the
        // combat; it only marks it final.
        m_winner = code;
        break;
    case kFinishWithResults:
        m_state = state_Final;
        // The state must be final before this call, which asserts it. The variable is set after it
        // because prepareResults writes its own "battleResults" when there is no winner and would
        // replace the 104.
        finishCombatDueToTribute(false);
        SetCombatInteger("battleResults", kFinishWithResults);
        break;
    case kOurMoraleRestored: m_us->setMorale(0); break;
    case kTheirMoraleRestored: m_them->setMorale(0); break;
    case kOurMoraleShaken: m_us->setMorale(m_us->morale() + 1); break;
    case kTheirMoraleShaken: m_them->setMorale(m_them->morale() + 1); break;
    // Codes not listed above change nothing.
    default: break;
    }
}

void Combat::finishCombatDueToTribute(bool skipResults)
{
    VH_ASSERT(m_state == state_Final, QStringLiteral("finishCombat but not final"));
    // The guard keeps losses, loot and the raid counters from being applied twice when the finish
    // is reached by two paths, such as a script's verdict and the end of a round.
    if (m_combatFinished) {
        Log::message(QStringLiteral("finishCombat called twice"));
        return;
    }
    if (!skipResults) {
        determineDegreeOfSuccess();
        // Our auxiliaries are applied before prepareResults publishes the counts and theirs after
        // it, so what theirs change is not in the published numbers. Keep this order around the
        // call.
        if (m_type == type_Raid) m_us->applyAuxiliaries();
        prepareResults();
        if (m_type == type_Raid) m_them->applyAuxiliaries();
        m_us->applyFinalLossesToClans();
        m_them->applyFinalLossesToClans();
        noLoot();
        // Loot goes to a winner whose enemy was defending; captives go to the winner whichever
        // side attacked. Without a winner neither is taken.
        if (m_winner == kUs) {
            if (m_them->isDefender()) {
                grabLootFrom(*m_them, *m_us);
                freePlayerClanThralls();
            }
            grabCaptivesFrom(*m_them, *m_us);
        } else if (m_winner == kThem) {
            if (m_us->isDefender()) grabLootFrom(*m_us, *m_them);
            grabCaptivesFrom(*m_us, *m_them);
        }
        finishTreasures();
        // The raid bonus and penalty each lose one step per finished combat and stop at 0.
        // SharedModifier reads them during the rounds, so they must not drop before the fighting
        // is over.
        if (Clan* other = m_them->clan()) {
            if (other->bonusNextRaid() > 0) other->setBonusNextRaid(other->bonusNextRaid() - 1);
            if (other->penaltyNextRaid() > 0) other->setPenaltyNextRaid(other->penaltyNextRaid() - 1);
        }
    }
    // The player clan is told even when the results are skipped.
    if (PlayerClan* player = PlayerClan::playerClan()) player->combatOver(*this);
    m_combatFinished = true;
}

void Combat::determineDegreeOfSuccess()
{
    int q = 1;
    // The lead in victory points is held between 1 and 4: 7 against 2 gives 4, and a win with
    // level points gives 1. Without a winner the degree stays 1.
    if (m_winner != 0) q = qBound(1, qAbs(m_us->victoryPoints() - m_them->victoryPoints()), 4);
    if (PlayerClan* player = PlayerClan::playerClan()) {
        for (const TreasurePtr& treasure : player->combinedTreasures()) {
            if (!treasure->definition()) continue;
            const bool chosen = m_us->battleTreasure() == treasure->key();
            if (!treasure->isRelevantFor(*this, chosen)) continue;
            const int extra = treasure->definition()->battle()->q;
            if (extra == 0) continue;
            // The upper bound is not applied again, so a treasure worth 2 can lift 4 to 6. The
            // floor of 1 holds after each treasure, which makes their order count: from 1, -2 then
            // +1 ends at 2, while +1 then -2 ends at 1.
            q = qMax(q + extra, 1);
            useTreasure(treasure);
        }
    }
    m_degreeOfSuccess = q;
    SetCombatInteger("battleQ", q);
}

void Combat::prepareResults()
{
    if (m_winner != 0) {
        SetCombatInteger("battleWinner", m_winner == kUs ? 1 : -1);
    } else {
        SetCombatInteger("battleWinner", 0);
        SetCombatInteger("battleResults", kNoWinner);
    }
    // A duel takes the place of a round and does not pass through performInContactRound, so it is
    // added to the engaged rounds here.
    if (m_heroicCombatHappened) ++m_roundsEngaged;
    SetCombatInteger("battleRounds", m_roundsEngaged);
    SetCombatInteger("ourBattleMagic", m_us->battleMagicUsed());
    SetCombatInteger("theirBattleMagic", m_them->battleMagicUsed());
    // The variable has two kinds of value: the number 0 for no ritual, otherwise the ritual's
    // name.
    if (m_them->activeRitual().isEmpty()) SetCombatInteger("theirCombatRitual", 0);
    else Game::setVariableToString(QStringLiteral("theirCombatRitual"), m_them->activeRitual());
    // The names are written from our point of view: the "We" rows are the enemy's own casualties,
    // read from their side.
    const struct {
        const char* name;
        int value;
    } results[] = {
        {"eliteKilled", m_us->eliteWarriorsKilled()},       {"eliteWounded", m_us->eliteWarriorsWounded()},
        {"regularKilled", m_us->regularWarriorsKilled()},   {"regularWounded", m_us->regularWarriorsWounded()},
        {"auxiliariesSaved", m_us->killsPrevented()},       {"auxiliariesHelped", m_us->woundsPrevented()},
        {"eliteSaved", m_us->eliteKillsPrevented()},        {"eliteHelped", m_us->eliteWoundsPrevented()},
        {"eliteWeKilled", m_them->eliteWarriorsKilled()},   {"eliteWeWounded", m_them->eliteWarriorsWounded()},
        {"regularWeKilled", m_them->regularWarriorsKilled()}, {"regularWeWounded", m_them->regularWarriorsWounded()},
    };
    for (const auto& result : results) SetCombatInteger(result.name, result.value);
    if (m_attacker == kThem) {
        // When they were the attackers, their count of unanswered raids drops by 2 if they won and
        // by 1 otherwise. The finish guard keeps this to once per combat.
        if (Clan* raider = m_them->clan()) raider->setRaidsUnanswered(raider->raidsUnanswered() - (m_winner == kThem ? 2 : 1));
    }
    SetCombatInteger("isRaid", m_them->isDefender() ? 1 : 0);
}
