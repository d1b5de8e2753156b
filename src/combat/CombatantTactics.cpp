// A side's choice of tactic and objective: which options are valid now, the weighted bag a
// computer side (or any side in close fighting) draws from, the computer's draw, and the
// objective each side settles on when a combat begins.
#include "combat/Combatant.h"

#include "combat/Combat.h"
#include "game/Game.h"
#include "game/Raid.h"
#include "model/Clan.h"
#include "model/Person.h"
#include "platform/NotificationCenter.h"
#include "playerclan/PlayerClan.h"
#include "script/OSLValue.h"
#include "script/Script.h"
#include "utilities/DataRecord.h"
#include "utilities/Dice.h"
#include "utilities/Key.h"
#include "utilities/RandomPicks.h"
#include "utilities/RuntimeHelpers.h"

namespace {

// Narrows the tactics a side may use and picks one. Each option passes through
// optionIsValidForCombat; availableOptionsForCombat then returns the valid list while the sides
// are disengaged, or a bag of random picks in close fighting. An option may stand in a list
// several times, and those repeats are its weight in the draw. The draw strikes some keys, then
// stores the result in m_option and m_previousOption, which later validity checks read. The
// objective must be settled before the options are asked for, because charge and evade depend on
// it.
constexpr int kBattleTreasureJar = 1389;

bool DirectToBattle() { return Game::booleanVariable(QStringLiteral("directToBattle")); }

// The debugging switches of the combat tests: honoured only in QA mode.
QString DebugSwitch(const char* name) { return QAEnabled() ? Game::stringVariable(QLatin1String(name)) : QString(); }
// Outside QA mode the switch reads as an empty string, so no option key matches it and the normal
// rules apply.
QString ForcedOption() { return DebugSwitch("forceOption"); }
QString DebugCombatChance() { return DebugSwitch("debugCombatChance"); }

QStringList KeysFromTemplate(const Clan& clan, const char* entry)
{
    QStringList keys;
    for (const QVariant& key : arrayFromProto(clan.blueprint(), QLatin1String(entry))) keys.append(key.toString());
    return keys;
}

// Whether the clan's template lists `key` under "forbiddenOptions", read where the template
// keeps it: a validity check runs for every option of every round.
bool TacticForbiddenByTemplate(const Clan& clan, const QString& key)
{
    static const QString entry = QStringLiteral("forbiddenOptions");
    for (const QVariant& forbidden : valueFromProto(clan.blueprint(), entry).toList())
        if (forbidden.toString() == key) return true;
    return false;
}

// Other combat types rule out jar, reserve and ritual, and allow parley only under
// Game::isMorvain.
bool IsPlainRaid(const Combat& combat) { return combat.type() == type_Raid; }

bool RainOrWind(const QString& ritual) { return ritual == QLatin1String("Rain") || ritual == QLatin1String("Wind"); }

// Whether the player clan's latest raid by the clan, or its latest raid against it, cost the
// player clan any dead.
bool RecentRaidCostUsDead(const Clan& clan)
{
    const PlayerClan* player = PlayerClan::playerClan();
    if (!player) return false;
    const Raid* byThem = player->mostRecentRaidBy(clan);
    const Raid* byUs = player->mostRecentRaidVs(clan);
    // A raid that does not exist counts as costing nothing, and one costly raid in either
    // direction is enough.
    return (byThem && byThem->usKilled > 0) || (byUs && byUs->usKilled > 0);
}

}  // namespace

// Runs the two checks common to all options first, then the rule for the option's key. The method
// is const, but testing "hero" can write the script variable ourHero, so it is not free of side
// effects.
bool Combatant::optionIsValidForCombat(const CombatOption& option, const Combat& combat) const
{
    const QString& key = option.key();
    if (TacticForbiddenByTemplate(*m_clan, key)) return false;
    if (option.chanceFor() && combat.chanceOffered()) return false;
    const Combatant& other = combat.opponentOf(*this);
    // A morale of 1 or more marks a shaken side: it closes berserk, risk and charge, and opens
    // rally here and flee in the bag.
    if (key == QLatin1String("berserk") || key == QLatin1String("risk")) return m_morale < 1;
    if (key == QLatin1String("charge")) return m_objective != objective_Survival && m_morale < 1;
    if (key == QLatin1String("commitReserves")) return haveReserves() && combat.roundsEngaged() > 0;
    if (key == QLatin1String("evade")) return m_activeRitual != QLatin1String("Wheel of Fire") && m_objective == objective_Survival;
    if (key == QLatin1String("hero")) {
        // m_previousOption keeps a side from using the same tactic twice running; mercy, plunder,
        // rally and terrify follow the same rule.
        if (m_previousOption == QLatin1String("hero")) return false;
        PlayerClan* player = PlayerClan::playerClan();
        // With the debugging switch set to "hero" the player side gets the option without the
        // hasHeroFor test, and a leader stands in when no combat hero is found.
        if (isPlayerClanSide() && DebugCombatChance() == QLatin1String("hero")) {
            Person* hero = player ? player->heroFor(QStringLiteral("Combat")) : nullptr;
            if (!hero && player) hero = player->leaderWithReligionAndHighest(0, 0);
            if (hero) Game::setVariableToPerson(QStringLiteral("ourHero"), hero, hero->index());
            return true;
        }
        if (m_clan->hasHeroFor(QStringLiteral("Combat"))) {
            if (Person* hero = player ? player->heroFor(QStringLiteral("Combat")) : nullptr)
                Game::setVariableToPerson(QStringLiteral("ourHero"), hero, hero->index());
            return true;
        }
        return false;
    }
    if (key == QLatin1String("jar")) return m_clan->hasTreasure(kBattleTreasureJar) && IsPlainRaid(combat);
    if (key == QLatin1String("maneuver")) return m_activeRitual != QLatin1String("Wheel of Fire");
    if (key == QLatin1String("mercy")) {
        const int culture = other.clan()->culture();
        return m_previousOption != QLatin1String("mercy") && culture >= 3 && culture <= 5;
    }
    if (key == QLatin1String("parley"))
        return (IsPlainRaid(combat) || Game::isMorvain()) && combat.round() == 1 && willParley() && !Script::nestedUI();
    if (key == QLatin1String("plunder")) return m_previousOption != QLatin1String("plunder") && isAttacker();
    if (key == QLatin1String("rally")) return m_previousOption != QLatin1String("rally") && m_morale > 0;
    // Needs a force large enough to split: 49 fighters with 3 elite pass, 48 fighters or 2 elite
    // do not. Reserves already held rule it out.
    if (key == QLatin1String("reserve"))
        return !haveReserves() && IsPlainRaid(combat) && totalFighters() >= 49 && m_eliteWarriors > 2;
    if (key == QLatin1String("ritual")) {
        // One ritual at a time: a side whose m_activeRitual is set cannot start another.
        if (!IsPlainRaid(combat) || !m_activeRitual.isEmpty()) return false;
        // Only a computer side is held back by the opponent's Rain or Wind; the player side may
        // still answer with a ritual.
        if (!isPlayerClanSide() && RainOrWind(other.activeRitual())) return false;
        return m_clan->magic() > 0 || m_battleMagicUsed > 0;
    }
    if (key == QLatin1String("skirmish")) return !m_outOfAmmunition && !RainOrWind(other.activeRitual());
    if (key == QLatin1String("terrify"))
        return m_previousOption != QLatin1String("terrify") && m_morale <= 0 && combat.state() == state_Disengaged;
    if (key == QLatin1String("vengeance")) {
        // These two conditions come before the debugging switch, so the switch cannot open
        // vengeance to a computer side or against a group.
        if (!isPlayerClanSide() || other.clan()->isGroup()) return false;
        return RecentRaidCostUsDead(*other.clan()) || DebugCombatChance() == QLatin1String("vengeance");
    }
    // A key without a rule above is valid once it has passed the template and chance checks.
    return true;
}

// Keeps the order and the repeats of the list, so an option weighted in the input stays weighted
// in a random pick from the result.
CombatOptionList Combatant::optionsInMeetingCriteria(const CombatOptionList& options,
                                                     const std::function<bool(const CombatOption&)>& test) const
{
    CombatOptionList kept;
    for (const CombatOption* option : options)
        if (test(*option)) kept.append(option);
    return kept;
}

// Close fighting makes random picks while the bag is built, so two calls in the same round can
// return different bags. The result is a weighted list, not a set.
CombatOptionList Combatant::availableOptionsForCombat(const Combat& combat) const
{
    const bool computer = !isPlayerClanSide();
    const bool disengaged = combat.state() == state_Disengaged;
    const Combatant& other = combat.opponentOf(*this);
    const QStringList favouredKeys = KeysFromTemplate(*m_clan, "favoredOptions");
    // The pointer refers to the local list above, which must live as long as the lambdas that use
    // it; null means the template favours nothing.
    const QStringList* favoured = arrayFromProto(m_clan->blueprint(), QStringLiteral("favoredOptions")).isEmpty()
                                      ? nullptr
                                      : &favouredKeys;
    const auto add = [&](CombatOptionList& list, const CombatOption& option) { addOptionWeightedTowards(list, option, favoured); };
    // Every repeat goes through add, so the template's favour is applied again for each one.
    const auto addIfValid = [&](CombatOptionList& list, const char* key, int times = 1) {
        const CombatOption& option = CombatOption::optionWithKey(Key(key));
        if (!optionIsValidForCombat(option, combat)) return;
        for (int i = 0; i < times; ++i) add(list, option);
    };

    // An ally we fall upon only talks in the first round.
    if (m_clan->haveAlliance() && m_isDefender && combat.round() == 1 && !Script::nestedUI())
        return {&CombatOption::optionWithKey(Key("parley"))};

    CombatOptionList valid;
    for (const CombatOption* option : CombatOption::optionsForState(combat.state())) {
        // Options marked chanceFor are kept for the player side in a plain raid; the other sides
        // and combat types skip them here.
        if (option->chanceFor() && !(isPlayerClanSide() && IsPlainRaid(combat))) continue;
        if (optionIsValidForCombat(*option, combat)) add(valid, *option);
    }
    if (disengaged && computer) {
        if (optionIsValidForCombat(CombatOption::optionWithKey(Key("ritual")), combat)) {
            addIfValid(valid, "ritual");
            // These two extra entries are appended directly, so the template's favour does not
            // multiply them.
            if (m_clan->chiefPiety() == 3) {
                valid.append(&CombatOption::optionWithKey(Key("ritual")));
                valid.append(&CombatOption::optionWithKey(Key("ritual")));
            }
        }
        if (m_clan->isStereotype(QStringLiteral("verdani"))) addIfValid(valid, "skirmish");
        // Five more passes for skirmish while Strongbow is active, though none if the opponent's
        // Rain or Wind or a lack of ammunition makes it invalid.
        if (m_activeRitual == Key("Strongbow")) addIfValid(valid, "skirmish", 5);
    }
    // This and the next line serve both sides, and both can apply, adding weight twice. Parley
    // must still be valid, which limits it to the first round.
    if (m_clan->chiefGuile() == 3 && disengaged) addIfValid(valid, "parley");
    if (m_clan->willParley() == 2 && disengaged) addIfValid(valid, "parley");
    // Stands after the additions above, so that none of them can bring a struck key back.
    if (DirectToBattle())
        for (const char* key : {"evade", "flee", "parley", "withdraw"}) excludeCombatOptionWithKey(valid, Key(key));
    if (!Game::booleanVariable(QStringLiteral("ramDebut")) && (m_clan->culture() == 3 || other.clan()->culture() == 3))
        excludeCombatOptionWithKey(valid, Key("parley"));
    if (disengaged) return valid;

    // Close fighting: a weighted bag.
    CombatOptionList bag;
    const bool fear = computer && m_clan->doesFearUs();
    const bool mock = computer && m_clan->doesMockUs();
    const int daring = m_clan->chiefDaring();
    // Fatigue lowers the ferocity a side can manage: at fatigue 0 the limit is 2, at 1 it is 1,
    // and at 2 only options of ferocity 0 or less pass.
    const auto fierceEnough = [&](const CombatOption& o) { return o.ferocity() <= 2 - m_fatigue; };

    const CombatOptionList cautious = optionsInMeetingCriteria(valid, [](const CombatOption& o) { return o.risk() < 0; });
    if (!cautious.isEmpty()) {
        // A chief of daring 3 gets no cautious pick here and one of daring 1 gets two. Fear adds
        // two more, so daring 1 with fear makes four picks, which may fall on the same option.
        if (daring != 3) add(bag, *randomElement(cautious));
        if (daring == 1) bag.append(randomElement(cautious));
        if (fear)
            for (int i = 0; i < 2; ++i) bag.append(randomElement(cautious));
    }
    // Flee is left out because it has its own block below. Options of ferocity below 1 pass
    // however tired the side is: at fatigue 3 the limit is -1, which would otherwise bar ferocity
    // 0.
    const CombatOptionList bold = optionsInMeetingCriteria(valid, [&](const CombatOption& o) {
        return o.risk() >= 1 && o.key() != Key("flee") && (o.ferocity() < 1 || fierceEnough(o));
    });
    if (!bold.isEmpty()) {
        // The mirror of the cautious picks: daring 3 makes two, daring 1 none, and mockery adds
        // two.
        if (daring != 1) add(bag, *randomElement(bold));
        if (daring == 3) bag.append(randomElement(bold));
        if (mock)
            for (int i = 0; i < 2; ++i) bag.append(randomElement(bold));
    }
    const QString chanceKey = DebugCombatChance();
    // With the debugging switch set, the filter looks for that key alone and ignores chanceFor.
    const CombatOptionList chances = optionsInMeetingCriteria(valid, [&](const CombatOption& o) {
        return chanceKey.isEmpty() ? o.chanceFor() : o.key() == chanceKey;
    });
    if (!chances.isEmpty()) {
        const CombatOption* chance = randomElement(chances);
        if (!bag.contains(chance)) bag.append(chance);
        // Posted on each build of a bag that has a chance to offer, so asking for the options
        // again repeats the note.
        NotificationCenter::defaultCenter().post(
            QStringLiteral("tutorialNote"), this,
            {{QStringLiteral("name"), chance->key() == Key("rally") ? QStringLiteral("Rally") : QStringLiteral("ChanceFor")}});
    }
    const CombatOptionList winning = optionsInMeetingCriteria(valid, [](const CombatOption& o) { return o.victory() > 0; });
    if (!winning.isEmpty()) {
        const CombatOption* win = randomElement(winning);
        if (!bag.contains(win)) bag.append(win);
    }
    // Berserk may already have come in through the picks above; the fierce pick then leaves it out
    // so as not to weight it further.
    const bool berserkInBag = includesCombatOptionWithKey(bag, Key("berserk"));
    const CombatOptionList fierce = optionsInMeetingCriteria(valid, [&](const CombatOption& o) {
        return o.ferocity() >= 1 && fierceEnough(o) && !(berserkInBag && o.key() == Key("berserk"));
    });
    // Added without a validity check, so the side has its basic order even when every filter above
    // came up empty.
    add(bag, CombatOption::optionWithKey(m_isDefender ? Key("hold") : Key("press")));
    if (!fierce.isEmpty()) add(bag, *randomElement(fierce));

    if (combat.roundsEngaged() >= 1 && haveReserves()) {
        const CombatOption& commit = CombatOption::optionWithKey(Key("commitReserves"));
        add(bag, commit);
        if (computer) {
            const bool noElite = m_eliteWarriors == 0;
            // Either side's nearness to victory presses the computer to commit. With elites left,
            // the opponent at 4 points and itself at 3, this block makes 1 + 9 + 3 = 13 additions,
            // and one more after the fourth engaged round.
            for (int points : {other.victoryPoints(), m_victoryPoints}) {
                if (points >= 3 || noElite) {
                    for (int i = 0; i < 3; ++i) add(bag, commit);
                    if (points >= 4)
                        for (int i = 0; i < 6; ++i) add(bag, commit);
                }
            }
            if (combat.roundsEngaged() > 4 || noElite) add(bag, commit);
        }
    }
    // The second test means casualties above a third of the fighters, without division: of 30
    // fighters, 10 lost is not enough and 11 is. Flee and withdraw are alternatives in this block.
    if (m_morale > 0 || 3 * totalCasualties() > totalFighters()) {
        const CombatOption& flee = CombatOption::optionWithKey(Key("flee"));
        add(bag, flee);
        if (computer) {
            add(bag, flee);
            add(bag, flee);
        }
    } else {
        add(bag, CombatOption::optionWithKey(Key("withdraw")));
    }
    // The block above adds these two without consulting the valid list, so the earlier strike does
    // not cover them.
    if (DirectToBattle())
        for (const char* key : {"flee", "withdraw"}) excludeCombatOptionWithKey(bag, Key(key));
    return bag;
}

void Combatant::aiDecideOptionFor(const Combat& combat) { aiDecideOptionAmong(availableOptionsForCombat(combat), combat); }

// Works on its own copy of the list, so the strikes below leave the caller's list alone.
void Combatant::aiDecideOptionAmong(CombatOptionList options, const Combat& combat)
{
    const Combatant& other = combat.opponentOf(*this);
    const QString forced = ForcedOption();
    // Validity already ties evade to the Survival objective, so this matters for lists passed in
    // directly.
    if (IsPlainRaid(combat) && isAttacker() && m_objective != objective_Survival && forced != Key("evade"))
        excludeCombatOptionWithKey(options, Key("evade"));
    const int nearlyWon = combat.vpNeeded() - 1;
    // At 100 for the opponent, 151 counts as far stronger and 150 does not.
    const bool farStronger = other.combatValue() * 1.5 < combatValue();
    const bool winningToo = m_victoryPoints == nearlyWon && combatValue() > other.combatValue();
    // Leaving stays possible only when the opponent is one point short of winning and this side is
    // neither far stronger nor one point short itself with the higher combat value. With 5 points
    // needed, an opponent at 4 opens it; at 3 it stays shut.
    if (!(other.victoryPoints() == nearlyWon && !farStronger && !winningToo)) {
        excludeCombatOptionWithKey(options, Key("flee"));
        if (forced != Key("withdraw")) excludeCombatOptionWithKey(options, Key("withdraw"));
    }
    if (DirectToBattle())
        for (const char* key : {"flee", "withdraw"}) excludeCombatOptionWithKey(options, Key(key));
    if (Script::nestedUI()) excludeCombatOptionWithKey(options, Key("parley"));
    // The draw needs an entry, so a list passed in must keep at least one after the strikes.
    VH_ASSERT(!options.isEmpty(), QStringLiteral("options exist"));
    m_option = randomElement(options);
    // A forced key is looked up among the options that remain; if it was struck or never offered,
    // the random pick stands.
    if (!forced.isEmpty() && !isPlayerClanSide()) {
        for (const CombatOption* option : options) {
            if (option->key() == forced) {
                m_option = option;
                break;
            }
        }
    }
    m_previousOption = m_option->key();
}

// A nonzero hint settles the objective outright. The great and joint raid hints also scale the
// warrior counts in place, so a second call with the same hint would scale them again.
void Combatant::aiDecideObjectiveForHint(const Combat& combat, int hint)
{
    if (hint != 0) {
        m_objective = hint;
        if (hint == objective_GreatRaid || hint == objective_GreatRaid2) {
            // The casts drop the fraction: 5 elite become 12 and 7 regular become 19.
            m_eliteWarriors = int(m_eliteWarriors * 2.5);
            m_regularWarriors = int(m_regularWarriors * 2.8);
        } else if (hint == objective_JointRaid) {
            m_jointRaid = Game::variable(QStringLiteral("jointRaid"))->count();
            // Each clan counted adds half the original force: a count of 1 leaves the numbers as
            // they are, and 3 doubles them.
            const float scale = 0.5f * float(m_jointRaid) + 0.5f;
            m_eliteWarriors = int(float(m_eliteWarriors) * scale);
            m_regularWarriors = int(float(m_regularWarriors) * scale);
        }
        return;
    }
    // A side overrates itself by a fifth: with 100 against 115 it compares 120 to 115 and does not
    // settle for survival.
    const float ours = float(combatValue()) * 1.2f;
    const float theirs = float(combat.opponentOf(*this).combatValue());
    if (m_isDefender) m_objective = ours >= theirs ? objective_DriveOff : (Dice::rollSides(4) >= 2 ? objective_Survival : objective_DriveOff);
    else m_objective = ours < theirs ? objective_Survival : objective_Plunder;
    if (m_objective != objective_Survival) {
        // When a feuding clan rolls a 1 it falls through to the captives tests, so a feud does not
        // always end in Kill.
        if (m_clan->haveFeud() && Dice::rollSides(3) != 1) {
            m_objective = objective_Kill;
        } else if (m_clan->thrallAttitude() == 1) {
            if (Dice::rollSides(4) >= 2) m_objective = objective_Captives;
        } else if (m_clan->thrallAttitude() == 2) {
            if (Dice::rollSides(5) == 1) m_objective = objective_Captives;
        }
    }
    // Comes last to override the rolls, but a hinted objective has already returned and is not
    // affected.
    if (ForcedOption() == Key("DEBUG_captives")) m_objective = objective_Captives;
}
