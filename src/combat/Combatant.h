// One side of a combat: the warriors one clan puts into a raid or battle, the tallies of what
// happened to them, the tactic chosen for the round, morale, fatigue, victory points and the
// effects of magic. Elite warriors (the chapter's "Swords") and regular warriors ("Bows") are
// counted apart throughout. Combatant.cpp holds the record, creation, values, casualties,
// healing, reinforcements, magic, morale and final losses; CombatantTactics.cpp the side's
// choice of tactic and objective.
//
// Invariants: every loss moves warriors from a line count to exactly one tally (killed, wounded
// or incapacitated); healing moves wounded back into the line; table casualties never drive a
// count below 0.
#pragma once

#include "combat/CombatOption.h"
#include "utilities/PersistentObject.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class Clan;
class Combat;

class Combatant : public PersistentObject {
    VH_PROPERTIES(Combatant)
public:
    Combatant() = default;

    // A side for the clan of that index. A defending computer clan with no warriors at all
    // fields 5 elite warriors, and its clan's warriors grow by 5.
    static std::unique_ptr<Combatant> initWithClan(int clanIndex, bool defending, int regular, int elite);

    // --- Values the rounds read -----------------------------------------------------------------
    int combatValue() const { return combatValueFor(0); }
    int combatValueForCausingCasualties() const { return combatValueFor(1); }
    // Kind 0 the general strength, 1 the strength for causing casualties. An elite warrior
    // counts five times a regular one.
    int combatValueFor(int kind) const;
    // The chosen option's bonus, ferocity and risk adjusted by the objective (0 without an option).
    int netBonus() const;
    int netFerocity() const;
    int netRisk() const;
    // 0 to 2: a steadfast defender, and fire arrows while skirmishing. The state is not used.
    int bonusForState(int state) const;
    int totalFighters() const { return m_eliteWarriors + m_regularWarriors; }
    int totalCasualties() const
    {
        return m_regularWarriorsKilled + m_regularWarriorsWounded + m_eliteWarriorsKilled + m_eliteWarriorsWounded;
    }
    int totalDeaths() const { return m_regularWarriorsKilled + m_eliteWarriorsKilled; }
    bool haveReserves() const { return m_eliteWarriorReserve >= 1 || m_regularWarriorReserve > 0; }
    bool isAttacker() const { return !m_isDefender; }
    bool isFederation() const { return false; }

    // The names of the values the combat file may name for a round's test ("test", "vs"), and
    // the reading of one; reading a name not in that table fails an assertion.
    static bool isTestableProperty(const QString& name);
    static QStringList testablePropertyNames();
    int testableProperty(const QString& name) const;

    // --- Reserves -------------------------------------------------------------------------------
    // Holds back (elite + 5) / 7 elite and a seventh of the regulars.
    void allocateReserves();
    // Brings both reserves back into the line.
    void commitReserves();

    // --- Casualties, healing, reinforcements ---------------------------------------------------
    // Casualties by a table row (CasualtyType 10, 11, 12), or reinforcements (19); answers the
    // total moved or added.
    int applyCasualties(int level, int type);
    // `count` losses one at a time: result 0 killed, 1 killed on a d3 of 1 else wounded,
    // 2 wounded, 3 incapacitated; mask bit 1 elite may be hit, bit 2 regulars may be.
    void distributeLossesResultingInAffects(int count, int result, int mask);
    // Exact casualties, each capped at the count in the line; answers the total moved.
    int doCasualtiesElite(int eliteKilled, int eliteWounded, int regularKilled, int regularWounded);
    // Wounded back into the line; 99999 restores every loss, the killed too. Answers the count.
    int distributeHealing(int count);
    // The auxiliaries save some of the fallen (once, when the combat ends).
    void applyAuxiliaries();
    // Helpers arrive by the row of that level of the ordinary table (levels above the table take
    // its last row); answers the count added.
    int addHelpersAsReinforcements(int level);
    // The clan spends magic for the battle.
    void decideOnBattleMagicFor(const Combat& combat);

    // --- Morale and staying power ----------------------------------------------------------------
    bool moraleShattered() const;
    bool notEnoughFightersFor(int combatType) const;
    bool willParley() const;

    // --- Choices ----------------------------------------------------------------------------------
    // Sets the option and remembers its key as the previous option.
    void playerChose(const CombatOption& option);
    void playerChoseObjective(int objective) { m_objective = objective; }
    int combatOfWarLeaderWithTags(const QString& tags) const;
    int strategyOfWarLeaderWithTags(const QString& tags) const;

    // --- Tactic choice (CombatantTactics.cpp) ---------------------------------------------------
    bool optionIsValidForCombat(const CombatOption& option, const Combat& combat) const;
    CombatOptionList optionsInMeetingCriteria(const CombatOptionList& options,
                                              const std::function<bool(const CombatOption&)>& test) const;
    // The options this side may take now; for a computer side or in close fighting a weighted
    // bag in which an option may stand several times.
    CombatOptionList availableOptionsForCombat(const Combat& combat) const;
    // The computer side's choice for the round.
    void aiDecideOptionFor(const Combat& combat);
    // The same choice among options already listed for this round (availableOptionsForCombat).
    void aiDecideOptionAmong(CombatOptionList options, const Combat& combat);
    // The side's objective at the start of a combat; a hint of 0 means none.
    void aiDecideObjectiveForHint(const Combat& combat, int hint);

    // --- The end ----------------------------------------------------------------------------------
    // Hands the tallies back to the clan, each divided among the clans of a joint raid.
    void applyFinalLossesToClans();

    // --- Texts ------------------------------------------------------------------------------------
    QString name() const;
    QString plural() const;
    QString description() const;

    // --- The record ---------------------------------------------------------------------------------
    QStringList booleanProperties() const override;
    QStringList int32Properties() const override;
    QStringList stringProperties() const override;
    // The base record, then the clan's index.
    void saveTo(SaveFile& file) const override;
    void initFrom(SaveFile& file) override;

    // --- Fields -------------------------------------------------------------------------------------
    Clan* clan() const { return m_clan; }
    bool isDefender() const { return m_isDefender; }
    void setIsDefender(bool on) { m_isDefender = on; }
    bool outOfAmmunition() const { return m_outOfAmmunition; }
    int battleMagicUsed() const { return m_battleMagicUsed; }
    void setBattleMagicUsed(int v) { m_battleMagicUsed = v; }
    int battleTreasure() const { return m_battleTreasure; }
    void setBattleTreasure(int v) { m_battleTreasure = v; }
    int eliteWarriorBonus() const { return m_eliteWarriorBonus; }
    void setEliteWarriorBonus(int v) { m_eliteWarriorBonus = v; }
    int eliteWarriorReserve() const { return m_eliteWarriorReserve; }
    int eliteWarriors() const { return m_eliteWarriors; }
    void setEliteWarriors(int v) { m_eliteWarriors = v; }
    int eliteWarriorsIncapacitated() const { return m_eliteWarriorsIncapacitated; }
    int eliteWarriorsKilled() const { return m_eliteWarriorsKilled; }
    int eliteWarriorsWounded() const { return m_eliteWarriorsWounded; }
    int helperEliteWarriors() const { return m_helperEliteWarriors; }
    void setHelperEliteWarriors(int v) { m_helperEliteWarriors = v; }
    int helperRegularWarriors() const { return m_helperRegularWarriors; }
    void setHelperRegularWarriors(int v) { m_helperRegularWarriors = v; }
    int horsesLost() const { return m_horsesLost; }
    int permanentDeaths() const { return m_permanentDeaths; }
    void setPermanentDeaths(int v) { m_permanentDeaths = v; }
    int regularWarriorBonus() const { return m_regularWarriorBonus; }
    void setRegularWarriorBonus(int v) { m_regularWarriorBonus = v; }
    int regularWarriorReserve() const { return m_regularWarriorReserve; }
    int regularWarriors() const { return m_regularWarriors; }
    void setRegularWarriors(int v) { m_regularWarriors = v; }
    int regularWarriorsIncapacitated() const { return m_regularWarriorsIncapacitated; }
    int regularWarriorsKilled() const { return m_regularWarriorsKilled; }
    int regularWarriorsWounded() const { return m_regularWarriorsWounded; }
    int auxiliaries() const { return m_auxiliaries; }
    void setAuxiliaries(int v) { m_auxiliaries = v; }
    int auxiliariesLost() const { return m_auxiliariesLost; }
    int killsPrevented() const { return m_killsPrevented; }
    // Of the kills and wounds that the auxiliaries prevented, those of elite warriors.
    int eliteKillsPrevented() const { return m_eliteKillsPrevented; }
    int eliteWoundsPrevented() const { return m_eliteWoundsPrevented; }
    int woundsPrevented() const { return m_woundsPrevented; }
    int objective() const { return m_objective; }
    void setObjective(int v) { m_objective = v; }
    int bonus() const { return m_bonus; }
    void setBonus(int v) { m_bonus = v; }
    int fatigue() const { return m_fatigue; }
    void setFatigue(int v) { m_fatigue = v; }
    int morale() const { return m_morale; }
    void setMorale(int v) { m_morale = v; }
    int skirmishes() const { return m_skirmishes; }
    // Stores the count; the side may run out of ammunition.
    void setSkirmishes(int n);
    int victoryPoints() const { return m_victoryPoints; }
    void setVictoryPoints(int v) { m_victoryPoints = v; }
    int jointRaid() const { return m_jointRaid; }
    void setJointRaid(int v) { m_jointRaid = v; }
    int leadership() const { return m_leadership; }
    int magic() const { return m_magic; }
    const CombatOption* option() const { return m_option; }
    void setOption(const CombatOption* option) { m_option = option; }
    const QString& activeRitual() const { return m_activeRitual; }
    void setActiveRitual(const QString& ritual) { m_activeRitual = ritual; }
    const QString& previousOption() const { return m_previousOption; }
    void setPreviousOption(const QString& key) { m_previousOption = key; }

private:
    // Whether the side is the player clan's.
    bool isPlayerClanSide() const;

    bool m_isDefender = false;
    bool m_outOfAmmunition = false;
    int m_auxiliaries = 0;
    int m_battleMagicUsed = 0;
    int m_battleTreasure = 0;
    int m_eliteWarriorBonus = 0;
    int m_eliteWarriorReserve = 0;
    int m_eliteWarriors = 0;
    int m_eliteWarriorsIncapacitated = 0;
    int m_eliteWarriorsKilled = 0;
    int m_eliteWarriorsWounded = 0;
    int m_helperEliteWarriors = 0;
    int m_helperRegularWarriors = 0;
    int m_horsesLost = 0;
    int m_permanentDeaths = 0;
    int m_regularWarriorBonus = 0;
    int m_regularWarriorReserve = 0;
    int m_regularWarriors = 0;
    int m_regularWarriorsIncapacitated = 0;
    int m_regularWarriorsKilled = 0;
    int m_regularWarriorsWounded = 0;
    int m_objective = 0;
    int m_auxiliariesLost = 0;
    int m_killsPrevented = 0;
    int m_eliteKillsPrevented = 0;
    int m_eliteWoundsPrevented = 0;
    int m_woundsPrevented = 0;
    int m_bonus = 0;
    int m_fatigue = 0;
    int m_morale = 0;
    int m_skirmishes = 0;
    int m_victoryPoints = 0;
    int m_jointRaid = 0;
    int m_leadership = 0;
    int m_magic = 0;
    Clan* m_clan = nullptr;  // the registry owns it
    const CombatOption* m_option = nullptr;  // the option table owns it
    QString m_activeRitual;
    QString m_previousOption;
};
