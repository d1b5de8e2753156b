// A combat played to its end without a screen: the headless player and the benchmarks fight
// their raids through it, round by round, by the same rules the battle screen calls.
#include "combat/Combat.h"

#include "combat/CombatOption.h"
#include "game/Game.h"
#include "utilities/Log.h"

int Combat::playToEnd(const AutoPlayer& player)
{
    int rounds = 0;
    int parleys = 0;
    while (m_state != state_Final && !m_combatFinished) {
        if (rounds >= kMaxRounds || parleys >= kMaxRounds) {
            Log::message(QStringLiteral("combat undecided after %1 rounds: both sides leave the field").arg(rounds));
            m_state = state_Final;
            m_winner = 0;
            finishCombatDueToTribute(false);
            break;
        }
        if (m_state == state_ParleyProposed || m_state == state_Parleying) ++parleys;
        if (m_state == state_ParleyProposed) {
            if (player.acceptParley && player.acceptParley()) acceptParley();
            else rejectParley();
            continue;
        }
        if (m_state == state_Parleying) {
            // No parley scene is played here: the talk ends without a verdict.
            rejectParley();
            continue;
        }
        const CombatOptionList offered = m_us->availableOptionsForCombat(*this);
        for (const CombatOption* listed : offered)
            if (listed->chanceFor()) m_chanceOffered = true;
        const CombatOption* option = nullptr;
        if (player.chooseOption && !offered.isEmpty()) option = offered.at(player.chooseOption(int(offered.size())));
        if (!option) {
            m_us->aiDecideOptionAmong(offered, *this);
            option = m_us->option();
        }
        ++rounds;
        if (!doPlayerOption(*option) || !m_isHeroicCombat) continue;
        if (!player.playScene) {
            // Nobody can play the champions' duel: the round is fought as usual.
            m_isHeroicCombat = false;
            performRound();
            continue;
        }
        // The heroic scene takes the place of the round; its verdict decides what follows.
        Game::setVariableToInteger(QStringLiteral("battleResults"), 0);
        player.playScene(m_resultScript);
        m_isHeroicCombat = false;
        const int verdict = Game::integerVariable(QStringLiteral("battleResults"));
        applyBattleResults(verdict);
        if (m_combatFinished) continue;
        if (m_state == state_Final && (m_winner == kScriptWon || m_winner == kScriptLost)) finishCombatDueToTribute(true);
        else finishRound();
    }
    if (m_state == state_Final && !m_combatFinished) finishCombatDueToTribute(false);
    return rounds;
}
