// The rounds of a combat: the player's option and the other side's answer, the round fought at a
// distance (by the combat file's table of outcomes), the round fought in contact or in close
// fighting (by the war leaders' skill test), the heroic-combat check, the parley answers and the
// bookkeeping at the end of every round.
#include "combat/Combat.h"

#include "combat/CombatTables.h"
#include "game/Game.h"
#include "game/Treasure.h"
#include "game/TreasureTable.h"
#include "model/Clan.h"
#include "model/Person.h"
#include "platform/Assert.h"
#include "playerclan/PlayerClan.h"
#include "script/Script.h"
#include "script/ScriptTypes.h"
#include "utilities/Dice.h"
#include "utilities/Log.h"

namespace {

// The player clan's concern of ill luck in battle.
constexpr int kBattleLuckConcern = 501;
// The jar treasure that is spent by the "jar" option; the treasure that costs its bearer a
// warrior every round and the enemy one in contact.
constexpr int kJarTreasure = 1389;
// The value is matched against battleTreasure(), so it acts when the treasure was chosen for this
// battle, not when it is merely owned.
constexpr int kCursedTreasure = 1240;
// The special values of a disengaged outcome's bonus and loser's bonus.
constexpr int kHalfDegree = -100;
constexpr int kWholeDegree = -200;


// A side without an option gives an empty key, so the comparisons with option names fail quietly
// instead of reading through null.
QString Key(const CombatOption* option) { return option ? option->key() : QString(); }

bool IsRetreat(const CombatOption* option) { return option && option->isRetreat(); }

// The bonus named by a disengaged outcome's field for a test of that degree.
int OutcomeBonus(const QVariantMap& outcome, const char* field, int degree, bool* special)
{
    // A missing field reads as 0 and means no bonus. For a test of degree 3, -100 gives (3 + 1) /
    // 2 = 2 and -200 gives 3; other negative values fail the assertion.
    const int value = outcome.value(QLatin1String(field)).toInt();
    *special = value == kHalfDegree || value == kWholeDegree;
    if (value == kHalfDegree) return (degree + 1) / 2;
    if (value == kWholeDegree) return degree;
    VH_ASSERT(value >= 0, QStringLiteral("positive %1").arg(QLatin1String(field)));
    return value;
}

// Adds in double precision and rounds back to single, as the multipliers are kept.
float AddToMultiplier(float multiplier, double extra) { return float(double(multiplier) + extra); }

// One of the texts a round picks from by a d2.
QString PickByD2(const QString& first, const QString& second) { return Dice::rollSides(2) == 1 ? first : second; }

}  // namespace

// --- The player's option ------------------------------------------------------------------------

bool Combat::doPlayerOption(const CombatOption& option)
{
    // Our choice is recorded before the other side decides, so it is already in the combat object
    // handed to aiDecideOptionFor.
    m_us->playerChose(option);
    // Set before the duel check: a duel fought in the round's place answers the order it replaces.
    Game::setVariableToString(QStringLiteral("ourOption"), option.key());
    m_them->aiDecideOptionFor(*this);
    Log::message(QStringLiteral("doPlayerOption: %1 vs %2 (round %3, VP %4 vs %5)")
                     .arg(option.key(), Key(m_them->option()))
                     .arg(m_round)
                     .arg(m_us->victoryPoints())
                     .arg(m_them->victoryPoints()));
    // When a duel takes the round's place, performRound is not called: no losses are dealt and
    // m_round does not advance. The warriors counted here are those present before the duel.
    if (checkForHeroicCombat()) {
        m_heroicCombatHappened = true;
        m_isHeroicCombat = true;
        SetCombatInteger("chosenElite", m_us->eliteWarriors());
        SetCombatInteger("chosenRegular", m_us->regularWarriors());
        return true;
    }
    m_isHeroicCombat = false;
    performRound();
    Log::message(QStringLiteral("doPlayerOption: %1 (round %2, VP %3 vs %4)")
                     .arg(CombatStateDescription(m_state))
                     .arg(m_round)
                     .arg(m_us->victoryPoints())
                     .arg(m_them->victoryPoints()));
    // True tells the caller that play does not simply go on to another choice of tactics: a parley
    // is open, the combat is over or, from the branch above, a duel comes first.
    return m_state == state_Parleying || m_state == state_ParleyProposed || m_state == state_Final;
}

bool Combat::isHeroicCombatPossible() const
{
    // One duel per combat, and in raids alone. doPlayerOption sets the flag as soon as a duel is
    // found.
    if (m_heroicCombatHappened || m_type != type_Raid) return false;
    if (m_state != state_InContact && m_state != state_Melee) return false;
    if (m_them->clan() && m_them->clan()->deal() < 0) return false;
    // Inside a nested UI a duel is ruled out unless the script variable "forceHeroic" is set to
    // something other than 0.
    if (Script::nestedUI() && Game::integerVariable(QStringLiteral("forceHeroic")) == 0) return false;
    return true;
}

bool Combat::checkForHeroicCombat()
{
    if (!isHeroicCombatPossible()) return false;
    // An empty scene name means there is no duel. m_resultScript is overwritten in that case too.
    m_resultScript = Game::sharedGame().heroicCombatScene();
    return !m_resultScript.isEmpty();
}

void Combat::performRound()
{
    // Both variables are cleared so that an earlier round's outcome does not linger into this one.
    SetCombatInteger("defeat", 0);
    SetCombatInteger("victory", 0);
    // The state is saved first because the round below may change it.
    m_stateAtStartOfRound = m_state;
    if (m_state == state_Disengaged) performDisengagedRound();
    else if (m_state == state_InContact || m_state == state_Melee) performInContactRound();
    finishRound();
}

// --- The modifier shared by both kinds of round -------------------------------------------------

int Combat::forceBonusDifference() const
{
    const int ours = m_us->combatValue();
    const int theirs = m_them->combatValue();
    // The bonus is taken from both points of view and subtracted, so equal forces give 0 and
    // swapping the sides changes just the sign.
    return forceSizeBonusForAttackerDefender(ours, theirs) - forceSizeBonusForAttackerDefender(theirs, ours);
}

// Our war leader makes the test in both kinds of round, so our clan must exist. The enemy's skill
// is not an argument: it comes in through `modifier`, where SharedModifier subtracts it. The
// degree starts at 0 so that the caller has a defined value.
bool Combat::warLeaderTest(const QString& skill, int rating, const QString& opposition, int modifier, int* degree) const
{
    *degree = 0;
    return Game::sharedGame().test(skill, rating, opposition, vs_Combat, m_us->clan()->warLeader(), 2, modifier,
                                   QStringLiteral("COMBAT"), degree, true);
}

namespace {

// What both kinds of round add to the war leader's test beyond the sides' own values: the
// other clan's edge, omens, luck, battle magic and treasures.
int SharedModifier(Combat& combat, int theirWarLeader, int forceBonus)
{
    const Clan* other = combat.them().clan();
    const PlayerClan* player = PlayerClan::playerClan();
    int m = 0;
    if (other) {
        // The enemy's skill is taken off here, with or without a clan behind it. An edge of 1
        // against a skill of 5 gives -4, which the usual 4 added below brings back to 0.
        m += other->combatBonus() - theirWarLeader;
        if (other->bonusNextRaid() > 0) m += 1;
        if (other->penaltyNextRaid() > 0) m -= 1;
        if (other->blessingActive(QStringLiteral("Battle Luck"))) m -= 2;
    } else {
        m -= theirWarLeader;
    }
    // The && binds before the ?, so the whole condition picks the number: 7 when there is a player
    // clan and the omen concerns it, 4 in the other cases.
    m += player && player->omenIsOfConcern(kRaidLuckOmen) ? 7 : 4;
    m += forceBonus;
    m += Game::integerVariable(QStringLiteral("battleBonus"));
    m += combat.bonusFromMagic();
    if (player) {
        // The level of concern is subtracted as it is, so a deeper worry costs more.
        m -= player->levelOfConcern(kBattleLuckConcern);
        if (player->blessingActive(QStringLiteral("Battle Luck"))) m += 2;
    }
    m += combat.bonusFromTreasures();
    m += Game::sharedGame().bonusForCombat(combat);
    return m;
}

}  // namespace

// --- The round at a distance ----------------------------------------------------------------------

void Combat::performDisengagedRound()
{
    Combatant& us = *m_us;
    Combatant& them = *m_them;
    const Clan* other = them.clan();
    PlayerClan* player = PlayerClan::playerClan();
    const QString ourKey = Key(us.option());
    QString theirKey = Key(them.option());
    // The option is recorded before a "jar" is handled, so the list of used options holds the real
    // choice.
    m_optionsUsed.append(ourKey);

    if (ourKey == QLatin1String("jar")) {
        // A fifth of their fighters, rounded down: 23 give 4, and fewer than 5 give 0.
        const int j = them.totalFighters() / 5;
        SetCombatInteger("j", j);
        them.distributeLossesResultingInAffects(j, 1, 3);
        if (player && player->hasTreasure(kJarTreasure))
            if (const TreasurePtr jar = Game::sharedGame().treasureTable().treasureForKey(kJarTreasure))
                player->loseTreasure(jar);
        // The jar's outcome is looked up as if they had evaded. Just this local key changes: the
        // retreat check at the end still asks them.option(), their real choice.
        theirKey = QStringLiteral("evade");
    }

    // The table is nested, our key first and theirs inside it. A missing pair gives an invalid
    // value, which the assertion catches before it could pass for an empty entry.
    const QVariant entryValue = CombatTables::disengaged().value(ourKey).toMap().value(theirKey);
    VH_ASSERT(entryValue.isValid(), QStringLiteral("%1 vs %2 missing").arg(ourKey, theirKey));
    VH_ASSERT(entryValue.typeId() == QMetaType::QVariantMap, QStringLiteral("%1 vs %2 is empty").arg(ourKey, theirKey));
    const QVariantMap entry = entryValue.toMap();
    // "win" without "lose", or the reverse, does not count as a contested entry, because the test
    // below may need either one.
    const bool contested = entry.contains(QStringLiteral("win")) && entry.contains(QStringLiteral("lose"));
    VH_ASSERT(entry.contains(QStringLiteral("always")) || contested || entry.contains(QStringLiteral("willParley"))
                  || entry.contains(QStringLiteral("wontParley")),
              QStringLiteral("%1 vs %2 missing always or win/lose or willParley/wontParley").arg(ourKey, theirKey));

    QVariantMap outcome;
    // `e` says who had the better of the round: 1 for us, -1 for them, 0 when nothing was tested.
    // It steers the bonuses, the texts and the ritual step further down.
    int e = 0;
    int degree = 0;
    // The order of these branches is the priority: "always" beats the parley answers, and they
    // beat the contest. An entry that also has "win" and "lose" falls through to the test when the
    // parley answer given does not apply.
    if (entry.contains(QStringLiteral("always"))) {
        outcome = entry.value(QStringLiteral("always")).toMap();
        if (ourKey == QLatin1String("terrify") && other && other->doesFearUs())
            Game::setVariableToString(QStringLiteral("benefit"), QStringLiteral(" Our reputation unsettled them."));
    } else if (entry.contains(QStringLiteral("willParley")) && them.willParley()) {
        outcome = entry.value(QStringLiteral("willParley")).toMap();
    } else if (entry.contains(QStringLiteral("wontParley")) && !them.willParley()) {
        outcome = entry.value(QStringLiteral("wontParley")).toMap();
        // A refused parley counts as a round lost by us, but with degree 0, as no test was made.
        e = -1;
    } else {
        VH_ASSERT(contested, QStringLiteral("%1 vs %2 missing always or win/lose or willParley/wontParley").arg(ourKey, theirKey));
        const QString tags = tagsForCombat();
        int ours = us.strategyOfWarLeaderWithTags(tags);
        int theirs = them.strategyOfWarLeaderWithTags(tags);
        VH_ASSERT(ours > 0, QStringLiteral("us.strategy"));
        VH_ASSERT(theirs > 0, QStringLiteral("them.strategy"));
        // "test" and "vs" replace the war leaders' strategy with another property of each side.
        // The strategies were asserted above, so both must be positive even when they are
        // replaced.
        if (entry.contains(QStringLiteral("test"))) ours = us.testableProperty(entry.value(QStringLiteral("test")).toString());
        if (entry.contains(QStringLiteral("vs"))) theirs = them.testableProperty(entry.value(QStringLiteral("vs")).toString());

        int m = us.bonusForState(m_state) - them.bonusForState(m_state);
        // The ritual changes the test for a side that is itself skirmishing. If both skirmish
        // under it, the two steps cancel out.
        if (theirKey == QLatin1String("skirmish") && them.activeRitual() == QLatin1String("Strongbow")) m -= 1;
        if (ourKey == QLatin1String("skirmish") && us.activeRitual() == QLatin1String("Strongbow")) m += 1;
        // The enemy's view of us counts when they try to frighten us: mockery costs 2, fear of us
        // gives 2, and mockery is asked first. Our own blessing adds 2 separately.
        if (theirKey == QLatin1String("terrify")) {
            if (player && player->blessingActive(QStringLiteral("Morale"))) m += 2;
            if (other && other->doesMockUs()) m -= 2;
            else if (other && other->doesFearUs()) m += 2;
        }
        if (ourKey == QLatin1String("terrify")) {
            if (other && other->blessingActive(QStringLiteral("Morale"))) m -= 2;
            if (other && other->doesMockUs()) m -= 2;
            else if (other && other->doesFearUs()) m += 2;
            Game::setVariableToString(QStringLiteral("benefit"), QStringLiteral(" Our reputation unsettled them."));
        }
        m += entry.value(QStringLiteral("ourBonus")).toInt() - entry.value(QStringLiteral("theirBonus")).toInt();
        // `theirs` goes in after "vs" has had its say, so the property named there is what
        // SharedModifier subtracts.
        m += SharedModifier(*this, theirs, forceBonusDifference());

        const bool passed = warLeaderTest(QStringLiteral("Strategy"), ours, QStringLiteral("Combat"), m, &degree);
        outcome = entry.value(passed ? QStringLiteral("win") : QStringLiteral("lose")).toMap();
        e = passed ? 1 : -1;
    }

    // The bonuses for the next round.
    us.setBonus(0);
    them.setBonus(0);
    bool special = false;
    // A winning side takes "bonus": us at e = 1, them at -1. At 0 it goes to them as well. With
    // degree 3, a bonus of -200 gives the winner 3.
    const int b = OutcomeBonus(outcome, "bonus", degree, &special);
    (e == 1 ? us : them).setBonus(b);
    // This call sets `special` anew, so the choice below depends on the loser's bonus alone. After
    // a test both branches pick the loser; they differ at e = 0, where a special value goes to
    // them and an ordinary one to us.
    const int l = OutcomeBonus(outcome, "loserBonus", degree, &special);
    if (special) (e == -1 ? us : them).setBonus(l);
    else (e == 1 ? them : us).setBonus(l);

    // A missing multiplier reads as 0, so that side deals no losses by the table; blessings may
    // still add to it.
    float ourMult = outcome.value(QStringLiteral("weInflict")).toFloat();
    float theirMult = outcome.value(QStringLiteral("theyInflict")).toFloat();
    // The presence of the field is what counts, not its value. Without it the remarks about arrows
    // and slingstones are left out.
    const bool missiles = outcome.contains(QStringLiteral("missileColor"));
    QString text2;

    if (ourKey == QLatin1String("skirmish")) {
        // `free` means that the remark on our shooting has not been taken. The first source to
        // claim it keeps it, while the blessings add their strength either way: all three together
        // give 0.03 + 0.03 + 0.02 = 0.08.
        bool free = false;
        if (missiles) {
            // The target is compared by address, so it must be the very clan object we are
            // fighting.
            const KeyValueCoding* target = Game::clanVariable(QStringLiteral("arrowBlessingTarget"));
            if (other && target == other) {
                text2 = QStringLiteral("The Pashkerring arrows flew true.");
            } else if (us.activeRitual() == QLatin1String("Strongbow")) {
                text2 = QStringLiteral("Backed by the Strongbow ritual, our <arrows/skirmishing> clearly "
                                       "<shook/hurt/rattled> their confidence.");
            } else {
                free = true;
            }
        }
        if (player && player->blessingActive(QStringLiteral("Firearrow"))) {
            ourMult = AddToMultiplier(ourMult, 0.03);
            // The die is rolled just when the remark is free. Swapping the two conditions would
            // use up rolls and change later results. If the roll fails, the Sureshot blessing
            // below gets its own chance.
            if (free && Dice::rollSides(2) == 1) {
                text2 = PickByD2(QStringLiteral("Our <{blazing\\fiery\\flaming} arrows flew true/arrows {traced blazing\\drew "
                                                "fiery\\burned} arcs across the battlefield>."),
                                 QStringLiteral("<Venlith/Our Firearrow blessing> helped our arrows <find their targets/fly true>."));
                free = false;
            }
        }
        if (player && player->blessingActive(QStringLiteral("Thunderstone"))) ourMult = AddToMultiplier(ourMult, 0.03);
        if (player && player->blessingActive(QStringLiteral("Sureshot"))) {
            ourMult = AddToMultiplier(ourMult, 0.02);
            if (free && Dice::rollSides(2) == 1)
                text2 = PickByD2(QStringLiteral("Our <bowstrings sang/arrows sang in flight>, thanks to Harrek."),
                                 QStringLiteral("<Harrek/Our Sureshot blessing> helped our arrows <find their targets/fly true>."));
        }
    }

    if (theirKey == QLatin1String("skirmish")) {
        bool sling = false;
        // Their remark may replace ours when they won the exchange; otherwise it needs an empty
        // place. `sling` records that the place may be used and that no Strongbow ritual has
        // filled it.
        if ((e == -1 || text2.isEmpty()) && missiles) {
            if (them.activeRitual() == QLatin1String("Strongbow")) {
                text2 = e == -1 ? QStringLiteral("Their arrows <shimmered with magic/punched through our armor/seemed faster "
                                                 "and more deadly than usual>, and <disrupted our formation/forced us to pull "
                                                 "back slightly/our ranks became disordered>.")
                                : QStringLiteral("Their arrows <shimmered with magic/punched through our armor/seemed faster "
                                                 "and more deadly than usual>.");
            } else {
                sling = true;
            }
        }
        // A federation gets the Firearrow strength without being asked for the blessing. The test
        // on `other` is needed because a side may have no clan.
        if (them.isFederation() || (other && other->blessingActive(QStringLiteral("Firearrow"))))
            theirMult = AddToMultiplier(theirMult, 0.03);
        if (other && other->blessingActive(QStringLiteral("Thunderstone"))) {
            theirMult = AddToMultiplier(theirMult, 0.03);
            if (sling)
                text2 = QStringLiteral("Their slingstones burst <among us/when they hit> <into a rain of stinging "
                                       "fragments/with a deafening boom>.");
        }
        if (other && other->blessingActive(QStringLiteral("Sureshot"))) theirMult = AddToMultiplier(theirMult, 0.02);
    }

    giveCasualtiesFromOurMultiplier(ourMult, theirMult);
    if (us.battleTreasure() == kCursedTreasure) us.distributeLossesResultingInAffects(1, 0, 3);

    // This comes before the text is expanded because processResult sets variables such as "r" and
    // "t" that the placeholders may use.
    if (outcome.contains(QStringLiteral("result"))) processResult(outcome.value(QStringLiteral("result")).toString());

    VH_ASSERT(outcome.contains(QStringLiteral("text")), QStringLiteral("%1 vs %2 result missing text").arg(ourKey, theirKey));
    QString text = outcome.value(QStringLiteral("text")).toString();
    if (!text2.isEmpty()) text = QStringLiteral("%1 %2").arg(text, text2);
    m_resultText = Game::replacePlaceholdersIn(text);
    if (outcome.contains(QStringLiteral("saga"))) {
        Game& game = Game::sharedGame();
        game.appendSaga(Game::replacePlaceholdersIn(outcome.value(QStringLiteral("saga")).toString()), game.year());
    }
    // An outcome without "newState" leaves the state as it is. From here on m_state is the state
    // after the round, which the parley, ammunition and ending checks rely on.
    if (outcome.contains(QStringLiteral("newState"))) m_state = outcome.value(QStringLiteral("newState")).toInt();

    // With nothing tested, `e` is 0 and the other side counts as the winner, so it is their ritual
    // that is handled.
    Combatant& roundWinner = e == 1 ? us : them;
    if (!roundWinner.activeRitual().isEmpty()) processRitualAfterRoundFor(roundWinner);

    // A round that ends in a parley does not use up a skirmish for either side.
    const bool parley = m_state == state_Parleying || m_state == state_ParleyProposed;
    if (ourKey == QLatin1String("skirmish") && !parley) {
        // The old value is kept so that the message appears in the round when the arrows run out,
        // not again in later ones. It is also left out when the fight is no longer at a distance
        // or when Rain or Wind is at work.
        const bool wasOut = us.outOfAmmunition();
        us.setSkirmishes(us.skirmishes() + 1);
        if (m_state == state_Disengaged && !wasOut && us.outOfAmmunition() && them.activeRitual() != QLatin1String("Rain")
            && them.activeRitual() != QLatin1String("Wind"))
            m_resultText += QStringLiteral(" We are now out of arrows.");
    }
    if (theirKey == QLatin1String("skirmish") && !parley) them.setSkirmishes(them.skirmishes() + 1);

    // If both sides retreat, the winner is left untouched. If one does, the other wins; an ending
    // with no retreat is an error in the table.
    if (m_state == state_Final) {
        const bool ourRetreat = IsRetreat(us.option());
        const bool theirRetreat = IsRetreat(them.option());
        if (!(ourRetreat && theirRetreat)) {
            VH_ASSERT(ourRetreat || theirRetreat, QStringLiteral("combat ended early but no one retreated"));
            m_winner = theirRetreat ? kUs : kThem;
        }
    }
}

// --- The round in contact or close fighting ---------------------------------------------------------

void Combat::performInContactRound()
{
    Combatant& us = *m_us;
    Combatant& them = *m_them;
    const Clan* other = them.clan();
    const QString ourKey = Key(us.option());
    const QString theirKey = Key(them.option());
    // Counted before the double retreat below, so that round is included too. The count feeds
    // "battleRounds" and the fatigue in finishRound.
    ++m_roundsEngaged;
    SetCombatInteger("battleResults", 0);
    m_optionsUsed.append(ourKey);

    // Nobody fights when both leave: no test, no losses, no winner.
    if (IsRetreat(us.option()) && IsRetreat(them.option())) {
        const bool weFlee = ourKey == QLatin1String("flee");
        const bool theyFlee = theirKey == QLatin1String("flee");
        m_state = state_Final;
        m_winner = 0;
        // 1 means both flee, 2 just we, 3 just they, and 4 neither, as when both withdraw. The
        // script on the next line must run while this value stands, because finishing a combat
        // without a winner writes another one.
        SetCombatInteger("battleResults", weFlee && theyFlee ? 1 : weFlee ? 2 : theyFlee ? 3 : 4);
        m_resultText = Game::sharedGame().textFromRunningScript(QStringLiteral("battle_ResultText"));
        return;
    }

    const QString tags = tagsForCombat();
    const int cwUs = us.combatOfWarLeaderWithTags(tags);
    const int cwThem = them.combatOfWarLeaderWithTags(tags);

    int m = us.bonusForState(m_state) - them.bonusForState(m_state);
    // The bonuses earned in the last round are spent here and cleared at once, so they count for
    // one test. Clearing them first would lose them.
    m += us.bonus() - them.bonus();
    us.setBonus(0);
    them.setBonus(0);
    // Reserves are committed before the net bonuses and the force comparison are read, so whatever
    // they change in those values counts in this same round.
    if (ourKey == QLatin1String("commitReserves")) {
        m += 1;
        us.commitReserves();
    }
    if (theirKey == QLatin1String("commitReserves")) {
        m -= 1;
        them.commitReserves();
    }
    m += us.netBonus() - them.netBonus();
    m += SharedModifier(*this, cwThem, forceBonusDifference());

    // The points before the round are kept so that the text can later tell who led then from who
    // leads now.
    const int uB = us.victoryPoints();
    const int tB = them.victoryPoints();
    const int treasureFerocity = ferocityFromTreasures();
    // Without a clan the culture is 0, which has no suffix, so the general texts are used. Culture
    // 5 with no elite warriors left is treated the same way.
    int culture = other ? other->culture() : 0;
    if (culture == 5 && them.eliteWarriors() == 0) culture = 0;

    int d = 0;
    const bool won = warLeaderTest(QStringLiteral("Combat"), cwUs, QStringLiteral("Battle"), m, &d);
    const int e = won ? 1 : -1;
    QString text;
    double ourMult = 0;
    double theirMult = 0;
    if (won) {
        // A degree of 2 with an option whose victory is 1 adds 3 points. Just the winner of the
        // round gains any.
        us.setVictoryPoints(us.victoryPoints() + d + (us.option() ? us.option()->victory() : 0));
        // The words come from the enemy's option, by our key: its losing texts when we win and its
        // winning texts when we lose.
        text = them.option() ? them.option()->themLoseVersus(culture, ourKey) : QString();
        // With degree 2, net ferocity 1, no treasure ferocity and their net risk 1, our multiplier
        // is 0.02 + 0.08 + 0.1 + 0.05 = 0.25. If our risk is 0 and their ferocity 1, theirs is
        // 0.07 + 0 + 0.05 = 0.12. A better degree raises the winner's share and lowers the
        // loser's.
        ourMult = 0.02 + 0.04 * d + 0.1 * (us.netFerocity() + treasureFerocity) + 0.05 * them.netRisk();
        theirMult = (9 - d) / 100.0 + 0.05 * us.netRisk() + 0.05 * them.netFerocity();
    } else {
        them.setVictoryPoints(them.victoryPoints() + d + (them.option() ? them.option()->victory() : 0));
        text = them.option() ? them.option()->themWinVersus(culture, ourKey) : QString();
        // The same formula with the sides exchanged. The ferocity from treasures is added for the
        // winner of the round, whichever side that is.
        theirMult = 0.02 + 0.04 * d + 0.1 * (them.netFerocity() + treasureFerocity) + 0.05 * us.netRisk();
        ourMult = (9 - d) / 100.0 + 0.05 * them.netRisk() + 0.05 * us.netFerocity();
    }

    giveCasualtiesFromOurMultiplier(ourMult, theirMult);
    if (us.battleTreasure() == kCursedTreasure) them.distributeLossesResultingInAffects(1, 0, 3);

    Combatant& winnerSide = won ? us : them;
    Combatant& loserSide = won ? them : us;
    if (!winnerSide.activeRitual().isEmpty()) processRitualAfterRoundFor(winnerSide);

    // Asked before the victory points: a side that wins the round while retreating has got away
    // and loses the combat, even if its points have reached the goal.
    if (IsRetreat(winnerSide.option())) {
        // The side that had the better of the round used it to leave the field.
        m_winner = won ? kThem : kUs;
        m_state = state_Final;
    } else if (winnerSide.victoryPoints() >= m_vpNeeded) {
        m_state = state_Final;
        m_winner = e;
        if (winnerSide.option() && winnerSide.option()->victory() >= 1) {
            text = won ? QStringLiteral("%1 Our choice of tactics helped <put an end to the fight/end things>.").arg(text)
                       : QStringLiteral("%1 Their choice of tactics helped <put an end to the fight/end things>.").arg(text);
        } else {
            text = QStringLiteral("%1 It was soon over.").arg(text);
            // The remark is for a defeat by a clearly weaker enemy. 31 against 20 qualifies, while
            // 30 against 20 does not, since 30 is not above 1.5 × 20.
            if (!won && us.combatValue() > 1.5 * them.combatValue()) {
                QString reason;
                if (m_attacker == kUs)
                    reason = defenderCannotContinue()
                                 ? QStringLiteral("<No one wanted to face a foe who refused to give up/Their fanatical defense "
                                                  "was more than anyone wanted to face/They clearly had the favor of the gods>")
                                 : QStringLiteral("<{.warLeader} said that a larger force could not always prevail/Their fierce "
                                                  "defense was more than anyone wanted to face/The gods clearly favored the "
                                                  "{otherClan.plural} today>");
                else
                    reason = attackerCannotContinue()
                                 ? QStringLiteral("<No one wanted to face a foe who refused to stop attacking/Their fanatical "
                                                  "attack was more than anyone wanted to face/It was clear that they had the "
                                                  "favor of the gods>")
                                 : QStringLiteral("<{.warLeader} said that a smaller force still sometimes fought better/Their "
                                                  "ferocious attack was more than anyone wanted to face/The gods clearly favored "
                                                  "the {otherClan.plural} today>");
                text = QStringLiteral("%1 %2.").arg(text, reason);
            }
        }
    } else {
        const bool attackerOut = attackerCannotContinue();
        // The defender is asked just when the attacker holds, the same order as in finishRound, so
        // text and result name the same side. This branch writes the words; finishRound sets the
        // state and the winner.
        const bool defenderOut = !attackerOut && defenderCannotContinue();
        if (attackerOut || defenderOut) {
            // The loser of the round loses heart before moraleShattered is asked, so this step may
            // be what breaks it. finishRound sees the new value as well.
            loserSide.setMorale(loserSide.morale() + 1);
            const int breaking = attackerOut ? m_attacker : defender();
            // The side that breaks may have won the round. Its sentence then starts with "But";
            // otherwise the first letter is made a capital.
            const bool breakingWon = (breaking == kUs) == won;
            const bool ours = breaking == kUs;
            QString sentence;
            if (loserSide.moraleShattered())
                sentence = ours ? QStringLiteral("our morale was <shattered/broken>.") : QStringLiteral("their morale was <shattered/broken>.");
            else
                sentence = ours ? QStringLiteral("we could not continue to fight with so few warriors.")
                                : QStringLiteral("they could not continue to fight with so few warriors.");
            if (breakingWon) sentence = QStringLiteral("But ") + sentence;
            else sentence[0] = sentence[0].toUpper();
            text = QStringLiteral("%1 %2").arg(text, QStringLiteral("\n\n") + sentence);
        } else {
            const int uN = us.victoryPoints();
            const int tN = them.victoryPoints();
            const int n = m_vpNeeded;
            QString standing;
            // The remark compares the lead before and after the round. From 2 against 3 to 4
            // against 3, we gained the upper hand. With a goal of 5, going from 3 to 4 while they
            // stay at 2 says that victory seemed close. If the leader stays the same and is not
            // near the goal, nothing is said.
            if (uN > tN) {
                if (tB >= uB) standing = QStringLiteral("<We gained the upper hand/The battle began to swing our way>.");
                else if (won && uN == n - 1) standing = QStringLiteral("Victory now seemed close.");
            } else if (tN > uN) {
                if (tB <= uB)
                    standing = tN == n - 1 ? QStringLiteral("<Suddenly it seemed they might win/Victory now appeared in their grasp>.")
                                           : QStringLiteral("<They gained the upper hand/The battle began to swing their way>.");
            } else if (uN == n - 1) {
                if (tB > uB) standing = QStringLiteral("We now had as much <chance for/hope of> victory as them.");
                else if (tB < uB) standing = QStringLiteral("The battle could now turn either way.");
            } else {
                if (tB > uB) standing = QStringLiteral("They no longer appeared to have <an edge over us/the upper hand/the advantage>.");
                else if (tB < uB) standing = QStringLiteral("We no longer had <an edge over them/the upper hand/the advantage>.");
            }
            if (!standing.isEmpty()) text = QStringLiteral("%1 %2").arg(text, standing);

            // The war leader's word on the two sides' skill; with no war leader at hand (every
            // leader away or fallen) nobody gives it, and it waits for a later round. A war leader
            // carried wounded from the field (a duel lost) gives no word on how the sides match.
            const PlayerClan* player = PlayerClan::playerClan();
            // -1 stands for no player clan, and ids below 1 for no war leader, so `player` is
            // known to exist where findPerson is called.
            const int warLeader = player ? player->warLeader() : -1;
            const Person* leader = warLeader >= 1 ? player->findPerson(warLeader) : nullptr;
            // A leader id for which no person is found still lets the remark through; a person who
            // is found must be healthy.
            if (!m_reportedRelativeAbility && warLeader >= 1 && (!leader || leader->isHealthy())) {
                QString remark;
                // The raw skills are compared, not the outcome of the round; `won` changes just
                // the wording. A better leader who lost therefore speaks of the enemy's luck.
                if (cwUs > cwThem)
                    remark = won ? QStringLiteral("<.warLeader> said that <nothing was certain/only the gods could say for sure> "
                                                  "but our <fighting skill/combat ability> <appeared/was probably/seemed> better "
                                                  "than theirs.")
                                 : QStringLiteral("<.warLeader> said that <perhaps they had gotten lucky/{he\\she} still thought "
                                                  "our combat skill was higher than theirs>.");
                else if (cwUs == cwThem)
                    remark = QStringLiteral("<.warLeader> said that <it was hard to tell if their war leader was {more\\as} "
                                            "capable/{he\\she} thought {he\\she} and the enemy war leader were well matched>.");
                else
                    remark = won ? QStringLiteral("<.warLeader> said that <we might have been lucky, and it would be a tough "
                                                  "battle/their war leader was a clever opponent>.")
                                 : QStringLiteral("<.warLeader> said that <this would be a tough battle/{he\\she} would have a "
                                                  "hard time matching the enemy war leader>.");
                text = QStringLiteral("%1 %2").arg(text, remark);
                // Set once the remark has been made, so later rounds do not repeat it.
                m_reportedRelativeAbility = true;
            }
        }
    }
    // Expanded once, after the last piece has been joined. What finishRound adds later does not
    // pass through here, so those sentences must be plain text without placeholders.
    m_resultText = Game::replacePlaceholdersIn(text);
}

// --- The end of a round -------------------------------------------------------------------------------

bool Combat::attackerCannotContinue() const
{
    // The script variable "directToBattle" keeps both sides from breaking for lack of fighters or
    // morale; the fight then ends by points or by retreat.
    if (Game::booleanVariable(QStringLiteral("directToBattle"))) return false;
    const Combatant& side = m_attacker == kUs ? *m_us : *m_them;
    return side.notEnoughFightersFor(m_type) || side.moraleShattered();
}

bool Combat::defenderCannotContinue() const
{
    if (Game::booleanVariable(QStringLiteral("directToBattle"))) return false;
    // The same two grounds as for the attacker, asked of the defending side. Keep both functions
    // alike, or the two sides would break by different rules.
    const Combatant& side = defendingCombatant();
    return side.notEnoughFightersFor(m_type) || side.moraleShattered();
}

void Combat::finishRound()
{
    const QString& theirRitual = m_them->activeRitual();
    // The || parts are joined before the ?, so "arrows" is 0 when we are out of ammunition or when
    // their ritual is Rain or Wind, and 1 otherwise.
    SetCombatInteger("arrows", m_us->outOfAmmunition() || theirRitual == QLatin1String("Rain") || theirRitual == QLatin1String("Wind") ? 0 : 1);
    const bool parley = m_state == state_ParleyProposed || m_state == state_Parleying;
    // A combat that is already final keeps the winner it has, and a side does not break while a
    // parley is open.
    if (m_state != state_Final && !parley) {
        // The attacker is asked first, so when both sides are broken the defender wins.
        // "brokenCombatant" is 5 for the attacker and 6 for the defender.
        if (attackerCannotContinue()) {
            Log::message(QStringLiteral("attacker crumbling"));
            m_winner = defender();
            m_state = state_Final;
            SetCombatInteger("brokenCombatant", 5);
            if (m_attacker == kUs && m_us->moraleShattered()) m_resultText += QStringLiteral(" The last bit of our morale crumbled.");
            else if (m_them->moraleShattered()) m_resultText += QStringLiteral(" The last bit of their morale crumbled.");
        } else if (defenderCannotContinue()) {
            Log::message(QStringLiteral("defender crumbling"));
            m_winner = m_attacker;
            m_state = state_Final;
            SetCombatInteger("brokenCombatant", 6);
            if (m_attacker == kThem && m_us->moraleShattered()) m_resultText += QStringLiteral(" The last shred of our morale crumbled.");
            else if (m_them->moraleShattered()) m_resultText += QStringLiteral(" The last shred of their morale crumbled.");
        }
    }
    // This must follow the checks above, which may have just made the combat final and named the
    // winner that the results are built on.
    if (m_state == state_Final) finishCombatDueToTribute(false);
    // Parley rounds are left out of this count, while m_round at the end counts them too.
    if (m_state != state_ParleyProposed && m_state != state_Parleying) ++m_roundsOfFighting;
    // Both sides tire when the number of engaged rounds is even. The test for more than 0 is
    // needed because 0 % 2 is also 0, and rounds at a distance before the first contact would
    // otherwise tire them.
    if (m_roundsEngaged > 0 && m_roundsEngaged % 2 == 0) {
        m_us->setFatigue(m_us->fatigue() + 1);
        m_them->setFatigue(m_them->fatigue() + 1);
    }
    ++m_round;
}
