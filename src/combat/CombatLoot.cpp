// What the winner of a combat takes: loot from the side that holds land (goods or food, herds,
// horses, a treasure), steads burned, a fortification of a beaten player clan destroyed, the
// fortifications' and herd pens' protection, captives, and the player clan's own people freed.
#include "combat/Combat.h"

#include "game/Concern.h"
#include "game/Game.h"
#include "game/Treasure.h"
#include "model/Clan.h"
#include "platform/Assert.h"
#include "playerclan/PlayerClan.h"
#include "script/Chapter.h"
#include "script/OSLValue.h"
#include "utilities/Dice.h"
#include "utilities/Log.h"
#include "utilities/RandomPicks.h"
#include "utilities/RuntimeHelpers.h"

namespace {

// Shared by all combats. While it is on, the one in ten roll for losing a fortification is
// skipped, but the other conditions for that loss still apply.
bool g_debugLoseFortifications = false;

// The player clan's warning and concern of a ruined fortification, and its stress on the pens.
constexpr int kFortificationsRuined = 523;
constexpr int kFortStress = 516;
// Plunder masks: treasures taken in a decisive win, in any win, and a lost fortification's.
constexpr int kPlunderDecisive = 5;
constexpr int kPlunderAny = 4;
constexpr int kPlunderWithFort = 8;
// The plunder pool of treasures that a beaten computer clan may yield.
constexpr int kPlunderPool = 4;


bool IsPlayerClan(const Clan* clan) { return clan && clan->isPlayerClan(); }

}  // namespace

void Combat::setDebugLoseFortifications(bool on) { g_debugLoseFortifications = on; }

// Clears what scripts read about loot and captives, so that a combat without any does not report
// the takings of an earlier one.
void Combat::noLoot()
{
    for (const char* name : {"chosenFood", "chosenGoods", "chosenHerds", "chosenHorses", "chosenTreasure",
                             "fortificationDestroyed", "auxiliariesCaptured", "commonersCaptured", "thrallsFreed"})
        SetCombatInteger(name, 0);
}

// Lets our raiders drive off herds without having been seen. It works only on a cattle raid
// against the side that holds land, and returns the number taken, or 0. The report variables are
// cleared first, so they are right on the early return too.
int Combat::takeUnseenHerds()
{
    noLoot();
    if (m_type != type_CattleRaid || m_wasSpotted || !m_them->isDefender()) return 0;
    Clan& lc = *m_them->clan();
    Clan& wc = *m_us->clan();
    const int cv = m_us->combatValue();
    // Success and strength both add dice: a degree of 2 with a combat value of 150 gives 4 dice of
    // 7 sides, plus 2, so 6 to 30 herds. The cap of three quarters means 20 herds can lose no more
    // than 15.
    const int herdDice = m_degreeOfSuccess + (cv < 100 ? 1 : cv <= 200 ? 2 : 3);
    const int herds = int(qMin(0.75 * lc.herds(), double(Dice::roll(herdDice, 7) + 2)));
    Log::message(QStringLiteral("takeUnseenHerds: %1 \U0001F402:%2 taken %3").arg(lc.name()).arg(lc.herds()).arg(herds));
    lc.setHerds(lc.herds() - herds);
    wc.setHerds(wc.herds() + herds);
    SetCombatInteger("chosenHerds", herds);
    return herds;
}

// The value depends on the attacker, who counts as kind 2 with horses or chariots and otherwise as
// 1. An attacker may have no clan, but the defender must have one.
int Combat::defenderFortificationValue() const
{
    const Combatant& d = defendingCombatant();
    const Combatant& a = opponentOf(d);
    const int kind = a.clan() && (a.clan()->hasHorses() || a.clan()->hasChariots()) ? 2 : 1;
    return Game::sharedGame().fortificationValueForAgainstFoe(*d.clan(), kind, a.clan());
}

// Destroys one fortification and returns the text that tells of it. The text is null if there was
// nothing to destroy or no record matches.
QString Combat::destroyFortFor(Clan& clan)
{
    const int before = clan.fortifications();
    if (before == 0) return QString();
    clan.destroyFortifications(1);
    // The clan picks which one falls, so it is found by comparing the bits: 0110 before and 0100
    // after leaves 0010, the key looked up in the chapter's records.
    const int removed = before & ~clan.fortifications();
    for (const QVariant& record : Game::sharedGame().chapter().fortData()) {
        const QVariantMap fort = record.toMap();
        if (fort.value(QStringLiteral("fort")).toInt() == removed) {
            Log::message(QStringLiteral("destroyedFortFor: wiped out %1").arg(removed));
            return fort.value(QStringLiteral("destroy")).toString();
        }
    }
    return QString();
}

// Works out the loot in stages and moves it only at the end. Rolls capped by the loser's holdings
// come first, then the winner's objective and stereotype, treasure, the fortifications and the
// loot modifier. The order matters, since each stage works on the amounts left by the one before.
// Both sides must have a clan.
void Combat::grabLootFrom(Combatant& loser, Combatant& winner)
{
    VH_ASSERT(loser.isDefender(), QStringLiteral("must grab loot from the one with land"));
    Game& game = Game::sharedGame();
    Clan& lc = *loser.clan();
    Clan& wc = *winner.clan();
    PlayerClan* player = PlayerClan::playerClan();
    Log::message(QStringLiteral("grabLootFrom: %1 \U0001F4B0:%2 \U0001F402:%3 \U0001F40E:%4")
                     .arg(lc.name())
                     .arg(lc.goods())
                     .arg(lc.herds())
                     .arg(lc.horses()));
    // Loot needs someone left standing to carry it, so a winner without warriors takes nothing.
    if (winner.eliteWarriors() == 0 && winner.regularWarriors() == 0) {
        Log::message(QStringLiteral(" but no looters"));
        SetCombatInteger("brokenCombatant", 5);
        return;
    }
    // The degree of success needed for the wider choice of treasures. Raiders out for plunder
    // reach it more easily, while burning steads or looking to survive makes it harder.
    int threshold = winner.objective() == objective_Plunder ? 4 : 5;
    int steads = 0;
    bool burned = false;
    if (winner.objective() == objective_BurnSteads) {
        // Each burned stead costs the loser 10 goods, so 45 goods allow 4 at most, whatever the
        // roll. The goods are gone before the loot is rolled, which lowers the cap on goods below.
        // Fewer than two steads are not burned at all.
        steads = qMin(lc.goods() / 10, Dice::roll(3, 4) - 1);
        if (steads >= 2) {
            SetCombatInteger("steadsBurned", steads);
            lc.setGoods(lc.goods() - 10 * steads);
            burned = true;
        } else {
            burned = Game::integerVariable(QStringLiteral("steadsBurnedBefore")) > 0;
        }
        ++threshold;
    }
    int q = m_degreeOfSuccess;
    // On the lowest difficulty a beaten player clan is treated as if the enemy had done one degree
    // worse. This copy is used for the rolls below, while the combat's own degree stays as it was.
    if (game.difficulty() == 0 && IsPlayerClan(&lc)) --q;

    const int cv = winner.combatValue();
    const int herdDice = q + (cv < 100 ? 1 : cv <= 200 ? 2 : 3);
    const int goodsDice = q + (cv < 50 ? 1 : cv <= 180 ? 2 : 3);
    int herds = int(qMin(0.75 * lc.herds(), double(Dice::roll(herdDice, 7) + 2)));
    // The roll less 2 can fall below zero, and a cattle raid takes off another 20, so goods are
    // brought back to zero further down.
    int goods = int(qMin(0.75 * lc.goods(), double(Dice::roll(goodsDice, 10) - 2)));
    if (m_type == type_CattleRaid) {
        goods -= 20;
        threshold = 999;
    }
    goods = qMax(goods, 0);
    const bool food = IsPlayerClan(&wc) && player && player->foodIsVeryDire();

    // Low results give no horses: with a degree of 2, a roll of 3 makes 5 and yields 0, while a
    // roll of 9 makes 11 and yields 6.
    const int base = qMax(Dice::rollSides(10) + q, 5) - 5;
    int extra = 0;
    // Fallen riders leave horses behind: two for each elite warrior killed in a chariot clan,
    // otherwise one for every two killed, rounded up, so 5 dead give 3. The three quarters cap
    // limits only the rolled part, not these.
    if (lc.hasChariots()) extra = 2 * loser.eliteWarriorsKilled();
    else if (lc.hasHorses()) extra = (loser.eliteWarriorsKilled() + loser.regularWarriorsKilled() + 1) / 2;
    int horses = lc.hasHorses() ? qMin(base + extra, int(0.75 * lc.horses() + extra)) : 0;

    // A winner fighting to survive carries off less, and because of the branch it never destroys a
    // fortification.
    if (winner.objective() == objective_Survival) {
        goods = int(0.8 * goods);
        herds = int(0.7 * herds);
        horses = int(0.8 * horses);
        ++threshold;
    } else if (IsPlayerClan(&lc) && m_type == type_Raid && (g_debugLoseFortifications || Dice::rollSides(10) == 1)) {
        Log::message(QStringLiteral("  aLoser.fortifications = %1").arg(lc.fortifications(), 0, 16));
        // The fortification falls before its value is asked for further down, so the protection is
        // worked out from what still stands.
        QString text = destroyFortFor(lc);
        if (!text.isNull()) {
            if (wc.isStereotype(QStringLiteral("uz"))) text.replace(QStringLiteral("burned"), QStringLiteral("smashed"));
            // This variable must be set before the next line, whose text refers to it.
            Game::setVariableToString(QStringLiteral("fortificationDestroyed"), Game::replacePlaceholdersIn(text));
            const QString why = Game::replacePlaceholdersIn(QStringLiteral("the <otherClan.plural> <fortificationDestroyed>"));
            if (player) {
                // An earlier warning of the same kind is removed first, so that the concern added
                // next takes its place.
                player->clearOmenOrWarning(kFortificationsRuined);
                player->addConcern(Concern::concernWithID(kFortificationsRuined, why, 1, 1));
            }
            const QList<TreasurePtr> withFort = lc.treasures().plunderableTreasuresWhen(kPlunderWithFort);
            if (!withFort.isEmpty()) {
                const TreasurePtr lost = randomElement(withFort);
                lc.loseTreasure(lost);
                Game::setVariableToValue(QStringLiteral("chosenTreasure"), OSLValue::valueWithTreasure(lost.get()));
            }
        }
    }

    if (wc.isStereotype(QStringLiteral("PureHorse"))) {
        goods = qMin(lc.goods(), goods + herds / 4);
        horses = qMin(lc.horses(), horses + herds / 3);
        if (goods == 0 && horses == 0) herds = Dice::roll(2, 6);
    } else if (wc.isStereotype(QStringLiteral("Uz"))) {
        // Goods are exchanged one for one into herds, up to all the loser has: 12 herds and 8
        // goods become 20 herds.
        herds = qMin(lc.herds(), herds + goods);
        goods = 0;
    } else if (wc.isStereotype(QStringLiteral("verdani"))) {
        // Ten herds count as one more piece of goods, and no animals are taken: 5 goods and 30
        // herds become 8 goods.
        goods = qMin(lc.goods(), goods + herds / 10);
        herds = 0;
        horses = 0;
    }
    // Burning costs time for driving herds: 3 steads mean 6 herds fewer.
    if (burned) herds = qMax(herds - 2 * steads, 0);

    if (m_type == type_Raid) {
        QList<TreasurePtr> candidates = lc.treasures().plunderableTreasuresWhen(q >= threshold ? kPlunderDecisive : kPlunderAny);
        // The treasure the loser carried into battle can be taken whichever mask applies.
        if (loser.battleTreasure() > 0)
            if (const TreasurePtr chosen = lc.treasures().treasureForKey(loser.battleTreasure())) candidates.append(chosen);
        const int plunderExtra = IsPlayerClan(&lc) ? 0 : 2;
        const int m = int(candidates.size());
        // Four blanks are added to the candidates. With 3 of them the die has 7 sides: 1 to 3 take
        // a treasure, 4 and 5 draw from the pool if the loser is not the player clan, and the rest
        // give nothing. With no candidates the first branch cannot be reached, so no pick is made
        // from an empty list.
        const int roll = Dice::rollSides(m + 4);
        TreasurePtr taken;
        if (roll <= m) {
            const TreasurePtr pick = randomElement(candidates);
            // A copy with a count of one is moved, so only a single piece leaves a pile of
            // several.
            taken = Treasure::treasureWithTreasure(*pick);
            taken->setCount(1);
            lc.loseTreasure(taken);
            Log::message(QStringLiteral("  plundering %1").arg(taken->name()));
        } else if (roll <= m + plunderExtra) {
            int chance = 100;
            // The richer the player clan and the later the year, the rarer the find: 10 treasures
            // in year 20 leave 100 - 70 = 30 percent. It never drops below 5.
            if (Game::isMorvain() && player) chance = qMax(100 - (5 * player->treasureTotal() + game.year()), 5);
            if (Dice::d100() <= chance) {
                taken = game.randomTreasureFromPool(kPlunderPool);
                if (taken) Log::message(QStringLiteral("  kPlunderPool %1").arg(taken->name()));
            } else {
                Log::message(QStringLiteral("  (not plundering)"));
            }
        }
        if (taken) {
            wc.gainTreasure(taken);
            Game::setVariableToValue(QStringLiteral("chosenTreasure"), OSLValue::valueWithTreasure(taken.get()));
        }
    }

    int f = defenderFortificationValue();
    Log::message(QStringLiteral(" fort %1").arg(f));
    // The guard keeps the die at one side or more. A value of 5 gains 1 or 2 and so holds back 6
    // or 7 goods.
    if (f > 1) f += Dice::rollSides(f / 2);
    SetCombatInteger("fortHelped", 0);
    const bool playerDefendsRaid = IsPlayerClan(&lc) && m_type == type_Raid && defendingCombatant().objective() != objective_Survival;
    // The units digit tells scripts how the goods fared: 1 if some got past the walls, 2 if none
    // did. Saved herds add 10, so 12 means that all goods and some herds were kept.
    if (goods >= 1 && f >= 1 && playerDefendsRaid) SetCombatInteger("fortHelped", goods > f ? 1 : 2);
    const int fortValue = Game::integerVariable(QStringLiteral("fortValue"));
    if (herds >= 1 && fortValue >= 1 && playerDefendsRaid) {
        // Stress on the pens eats into their value. Only a remainder of 3 or more helps, and it
        // saves that number less 2: a remainder of 5 keeps 3 herds.
        const int s = fortValue - lc.levelOfConcern(kFortStress);
        if (s >= 3) {
            herds = qMax(herds - s + 2, 0);
            SetCombatInteger("fortHelped", Game::integerVariable(QStringLiteral("fortHelped")) + 10);
        }
    }
    goods = qMax(goods - f, 0);

    float g = 1;
    const int lootModifier = Game::integerVariable(QStringLiteral("lootModifier"));
    if (lootModifier != 0) {
        // The modifier is a percentage on top: 25 gives a factor of 1.25 and -50 gives 0.5. It is
        // cleared once read, so it counts for one combat only.
        g = float(lootModifier) / 100.0f + 1.0f;
        Log::message(QStringLiteral("lootModifier = %1").arg(double(g), 0, 'f', 6));
        SetCombatInteger("lootModifier", 0);
        goods = int(goods * g);
        herds = int(herds * g);
        horses = int(horses * g);
    }

    if (food && player) {
        // A starving player clan takes food in place of goods, which are set to zero below. The
        // amount grows with its warriors: a roll of 50 and 100 warriors give 30. None of it is
        // deducted from the loser.
        const int s = int(g * ((Dice::roll(6, 16) + wc.warriors()) / 5));
        player->setFood(player->food() + s);
        // A season is counted as 40: 30 is less than one, 79 still reads as one, and 85 becomes 2
        // seasons.
        Game::setVariableToString(QStringLiteral("chosenFood"), s < 40   ? QStringLiteral("less than a season")
                                                                : s < 80 ? QStringLiteral("a season")
                                                                         : QStringLiteral("%1 seasons").arg(s / 40));
        Log::message(QStringLiteral(" q: %1. \U0001F402:%2 \U0001F40E:%3 \U0001F96A:%4 ").arg(q).arg(herds).arg(horses).arg(s));
        goods = 0;
    } else {
        Log::message(QStringLiteral(" q: %1. \U0001F4B0:%2 \U0001F402:%3 \U0001F40E:%4").arg(q).arg(goods).arg(herds).arg(horses));
    }

    lc.setGoods(lc.goods() - goods);
    wc.setGoods(wc.goods() + goods);
    SetCombatInteger("chosenGoods", goods);
    lc.setHerds(lc.herds() - herds);
    wc.setHerds(wc.herds() + herds);
    SetCombatInteger("chosenHerds", herds);
    lc.setHorses(lc.horses() - horses);
    // The loser's horses are gone either way, but a winner that keeps none gains nothing.
    if (wc.hasHorses()) wc.setHorses(wc.horses() + horses);
    SetCombatInteger("chosenHorses", horses);
    if (horses >= 1 && player) {
        if (IsPlayerClan(&wc)) player->setTotalHorsesWon(player->totalHorsesWon() + horses);
        else player->setTotalHorsesLost(player->totalHorsesLost() + horses);
    }
}

void Combat::grabCaptivesFrom(Combatant& loser, Combatant& winner)
{
    const int objective = winner.objective();
    if (objective != objective_Captives && objective != objective_GreatRaid && objective != objective_GreatRaid2
        && objective != objective_JointRaid)
        return;
    // The two bonuses pull against each other, so equal forces leave the basic 20 percent, while a
    // stronger loser can bring the chance to zero or less.
    int chance = 20 + forceSizeBonusForAttackerDefender(winner.combatValue(), loser.combatValue())
                 - forceSizeBonusForAttackerDefender(loser.combatValue(), winner.combatValue());
    // Testers force the taking of captives; in play the switch does nothing.
    if (QAEnabled() && Game::stringVariable(QStringLiteral("forceOption")) == QLatin1String("DEBUG_captives")) chance = 100;
    if (Dice::d100() > chance) return;

    Clan& lc = *loser.clan();
    Clan& wc = *winner.clan();
    // Each group loses a rolled percentage, rounded down: 50 auxiliaries at 28 percent give 14,
    // and 40 regulars at 15 percent give 6. Auxiliaries are included in the total, so 20 are
    // captured, 14 of them auxiliaries.
    int aux = loser.auxiliaries() * Dice::roll(8, 6) / 100;
    int captured = loser.regularWarriors() * Dice::roll(6, 4) / 100 + aux;
    if (captured < 1) return;
    // The rolls know nothing of the loser's people (a clan may field more warriors than it has
    // commoners): nobody is taken who is not there to take.
    if (captured > lc.commoners()) {
        captured = lc.commoners();
        aux = qMin(aux, captured);
        if (captured < 1) return;
    }
    SetCombatInteger("auxiliariesCaptured", aux);
    SetCombatInteger("commonersCaptured", captured);
    lc.setCommoners(lc.commoners() - captured);
    // Captives are booked on the other clan in both cases: people taken from the player clan on
    // the winner, people taken from another clan on that clan itself. The counts are in place
    // before the script runs and can be read by it.
    if (IsPlayerClan(&lc)) {
        setCaptivesFrom(1);
        wc.setOurClanCaptives(wc.ourClanCaptives() + captured);
        Game::sharedGame().runScript(QStringLiteral("fragment_HandleCaptives"));
    } else {
        setCaptivesFrom(-1);
        lc.setCaptivesHeldByUs(lc.captivesHeldByUs() + captured);
    }
}

// Brings home all the player clan's people held by the other clan. A group is left out, as is a
// side without a clan.
void Combat::freePlayerClanThralls()
{
    Clan* other = m_them->clan();
    if (!other || other->ourClanCaptives() <= 0 || other->isGroup()) return;
    // The number is kept before the other clan's count is cleared, since both the report and the
    // returning commoners need it.
    const int freed = other->ourClanCaptives();
    SetCombatInteger("thrallsFreed", freed);
    Clan& player = *Clan::playerClan();
    player.setCommoners(player.commoners() + freed);
    other->setOurClanCaptives(0);
    other->setThralls(0);
}
