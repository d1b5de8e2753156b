// Magic in a combat: the battle magic both sides spent before the first round, the battle
// rituals (their effect when performed and after a round their side won), and the player clan's
// treasures with a battle use (bonuses, ferocity, their use and breaking, and what they do when
// the combat ends).
#include "combat/Combat.h"

#include "combat/CombatTables.h"
#include "game/BattleInfo.h"
#include "game/Game.h"
#include "game/Treasure.h"
#include "model/Clan.h"
#include "playerclan/PlayerClan.h"
#include "script/OSLValue.h"
#include "script/SceneQueue.h"
#include "utilities/Dice.h"
#include "utilities/Log.h"
#include "utilities/RandomPicks.h"

namespace {

// A treasure's battle use when it applies to this combat; null otherwise.
const BattleInfo* RelevantBattleUse(const Treasure& treasure, const Combat& combat)
{
    // Whether a treasure applies can depend on its being the one our side chose for this battle,
    // so that is worked out first. Callers must be ready for null.
    if (!treasure.definition()) return nullptr;
    const bool chosen = combat.us().battleTreasure() == treasure.key();
    return treasure.isRelevantFor(combat, chosen) ? treasure.definition()->battle() : nullptr;
}

// Tells the player that a treasure broke or was spent.
void QueueTreasureGone(const Treasure& treasure)
{
    // The text comes from the definition, so callers check that there is one and that its text is
    // not empty.
    Game::sharedGame().queue().queueScript(QStringLiteral("news_TreasureGone"), 0, -1,
                                           OSLValue::valueWithString(Game::replacePlaceholdersIn(treasure.definition()->broken())));
}

}  // namespace

// Opens the fighting once our own choices are made. The script variables are set first; then the
// enemy decides on its magic, and only then are the two amounts compared. Comparing earlier would
// miss what the enemy spends.
void Combat::proceedToCombat()
{
    Game::sharedGame().proceedingToCombat();
    Game::setVariableToInteger(QStringLiteral("objective"), m_us->objective());
    Game::setVariableToClan(QStringLiteral("otherClan"), m_them->clan());
    m_them->decideOnBattleMagicFor(*this);
    doBattleMagic();
}

// The result is negative when the enemy spent more: 1 against 3 gives -2. It replaces the old
// bonus, so calling this again does not add up.
void Combat::doBattleMagic() { m_bonusFromMagic = m_us->battleMagicUsed() - m_them->battleMagicUsed(); }

void Combat::processRitualFor(Combatant& performer)
{
    Combatant& opponent = opponentOf(performer);
    const QString& ritual = performer.activeRitual();
    if (ritual == QLatin1String("Frenzy") || ritual == QLatin1String("Battle Lust")) {
        // Mind the signs: a ritual that rouses the performer lowers its own number, while one that
        // frightens raises the opponent's.
        performer.setMorale(performer.morale() - 1);
    } else if (ritual == QLatin1String("Fear") || ritual == QLatin1String("Gloom")) {
        opponent.setMorale(opponent.morale() + 1);
        Game::setVariableToString(QStringLiteral("ritualBonus"), ritual);
    } else if (ritual == QLatin1String("Spores")) {
        // Two fifths of the opponent's warriors are affected, rounded down: 25 give 10, and 2 give
        // none.
        opponent.distributeLossesResultingInAffects(2 * (opponent.eliteWarriors() + opponent.regularWarriors()) / 5, 3, 3);
    } else if (ritual == QLatin1String("Death")) {
        opponent.distributeLossesResultingInAffects(3, 0, 3);
        // The permanent deaths are counted separately from the losses handed out above and always
        // rise by 3.
        opponent.setPermanentDeaths(opponent.permanentDeaths() + 3);
    }
}

// Gives the winner of a round the lasting gain of its ritual. Points are added directly and not
// through applyVictoryPointsTo, so reaching the number needed does not end the combat here.
void Combat::processRitualAfterRoundFor(Combatant& winner)
{
    const QString& ritual = winner.activeRitual();
    // Without an option the key is empty and matches none of the rituals tied to a way of
    // fighting.
    const QString key = winner.option() ? winner.option()->key() : QString();
    if (ritual == QLatin1String("Battle Glow")) {
        const bool wasClose = m_stateAtStartOfRound == state_InContact || m_stateAtStartOfRound == state_Melee;
        // The round must have begun at close quarters and the fight must still be going on; then
        // there is one chance in ten.
        if (wasClose && m_state != state_Disengaged && m_state != state_Final && Dice::rollSides(10) == 1) {
            Log::message(QStringLiteral("Battle Glow successful"));
            // This lifts a side from 0 to one point short of victory. A side that already has a
            // point reaches the full number.
            winner.setVictoryPoints(winner.victoryPoints() + m_vpNeeded - 1);
            Game::setVariableToString(QStringLiteral("ritualBonus"), QStringLiteral("Battle Glow"));
        }
    } else if (ritual == QLatin1String("Formation")) {
        winner.setBonus(winner.bonus() + 2);
    } else if (ritual == QLatin1String("Battle Grid")) {
        winner.setBonus(winner.bonus() + 1);
    } else if (ritual == QLatin1String("Strongbow")) {
        if (key == QLatin1String("skirmish")) {
            Log::message(QStringLiteral("Strongbow gave VP"));
            winner.setVictoryPoints(winner.victoryPoints() + 2);
        }
    } else if (ritual == QLatin1String("Wheel of Fire")) {
        if (key == QLatin1String("charge")) winner.setVictoryPoints(winner.victoryPoints() + 1);
    }
}

QString Combat::textForRitualBy(const QString& ritual, int side)
{
    const QString text = CombatTables::textForRitualBy(ritual, side);
    // Only a null text counts as missing; an empty one is passed on as it is.
    if (text.isNull()) return QStringLiteral("TEXT NOT FOUND (%1)").arg(ritual);
    return Game::replacePlaceholdersIn(text);
}

// Adds up what treasures give or cost our side. This is not a mere query: each of our treasures
// that gives a bonus is used, and may be spent or break, so a second call would use them again.
int Combat::bonusFromTreasures()
{
    int sum = 0;
    if (PlayerClan* player = PlayerClan::playerClan()) {
        for (const TreasurePtr& treasure : player->combinedTreasures()) {
            const BattleInfo* use = RelevantBattleUse(*treasure, *this);
            if (use && use->bonus != 0) {
                sum += use->bonus;
                useTreasure(treasure);
            }
        }
    }
    if (const Clan* other = m_them->clan()) {
        // The other clan's treasures are treated as chosen, contribute their penalty and are not
        // used up.
        for (const TreasurePtr& treasure : other->treasures().allTreasures())
            if (treasure->definition() && treasure->isRelevantFor(*this, true)) sum += treasure->definition()->battle()->penalty;
    }
    return sum;
}

// Works like bonusFromTreasures, with the same side effect. A treasure with both a bonus and
// ferocity is used once by each of the two methods.
int Combat::ferocityFromTreasures()
{
    int sum = 0;
    if (PlayerClan* player = PlayerClan::playerClan()) {
        for (const TreasurePtr& treasure : player->combinedTreasures()) {
            const BattleInfo* use = RelevantBattleUse(*treasure, *this);
            if (use && use->ferocity != 0) {
                sum += use->ferocity;
                useTreasure(treasure);
            }
        }
    }
    return sum;
}

// Wears a treasure down by one use. Those with limited uses go down by count until none is left;
// the others break one time in six, but only if they have a text for it.
void Combat::useTreasure(const TreasurePtr& treasure)
{
    PlayerClan* player = PlayerClan::playerClan();
    if (!player || !treasure->definition()) return;
    Log::message(QStringLiteral("Combat used treasure %1 %2").arg(treasure->key()).arg(treasure->name()));
    const TreasureDefinition& definition = *treasure->definition();
    const bool chosen = m_us->battleTreasure() == treasure->key();
    if (definition.uses() != 0) {
        treasure->setCount(treasure->count() - 1);
        if (treasure->count() > 0) return;
        if (!definition.broken().isEmpty()) QueueTreasureGone(*treasure);
        player->loseTreasure(treasure);
        // The choice is cleared so that our side no longer points to a treasure it has lost. While
        // pieces remain, the early return above keeps it.
        if (chosen) m_us->setBattleTreasure(0);
    } else if (!definition.broken().isEmpty() && Dice::rollSides(6) == 1) {
        QueueTreasureGone(*treasure);
        // A copy with a count of one is handed over, so that breaking costs one piece and not the
        // whole pile.
        TreasurePtr one = Treasure::treasureWithTreasure(*treasure);
        one->setCount(1);
        player->loseTreasure(one);
        if (chosen) m_us->setBattleTreasure(0);
    }
}

// Settles what treasures do once the combat is over. The winner and the degree of success must be
// final by then, as they choose the script and are passed to it.
void Combat::finishTreasures()
{
    PlayerClan* player = PlayerClan::playerClan();
    if (!player) return;
    bool given = false;
    QList<TreasurePtr> granted;
    for (const TreasurePtr& treasure : player->combinedTreasures()) {
        const BattleInfo* use = RelevantBattleUse(*treasure, *this);
        if (!use) continue;
        if (use->magic != 0) {
            // Magic is granted once: only the first such treasure adds its amount, though the
            // later ones are used as well.
            if (!given) player->setMagic(player->magic() + use->magic);
            useTreasure(treasure);
            granted.append(treasure);
            given = true;
        }
        // Anything but a win for us counts as a loss here, including a combat that ended with no
        // winner.
        const QString script = m_winner == kUs ? use->onWin : use->onLose;
        if (!script.isEmpty()) {
            // The script reads these two variables, so they are set again before each run.
            Game::setVariableToClan(QStringLiteral("triggerClan"), m_them->clan());
            Game::setVariableToInteger(QStringLiteral("triggerValue"), m_degreeOfSuccess);
            Game::sharedGame().runScript(script);
            useTreasure(treasure);
        } else if (treasure->definition()->uses() != 0) {
            useTreasure(treasure);
        }
    }
    // This return also makes sure that the random pick below has something to choose from.
    if (granted.isEmpty()) return;
    const TreasurePtr pick = randomElement(granted);
    const QString name = pick->definition()->thePrefix() ? QStringLiteral("The %1").arg(pick->name()) : pick->name();
    const QString sentence = QStringLiteral("%1 granted us magic.").arg(name);
    // The variable may hold a number or a text, so it counts as free only when both readings are
    // empty. Otherwise the sentence is added after what is already there.
    if (Game::integerVariable(QStringLiteral("battleTreasure3")) == 0 && Game::stringVariable(QStringLiteral("battleTreasure3")).isEmpty())
        Game::setVariableToString(QStringLiteral("battleTreasure3"), sentence);
    else
        Game::setVariableToString(QStringLiteral("battleTreasure3"),
                                  QStringLiteral("%1 %2").arg(Game::stringVariable(QStringLiteral("battleTreasure3")), sentence));
}
