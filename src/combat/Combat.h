// One raid or battle between the player clan's side (`us`) and one other clan's side (`them`):
// its record, the two ways it is made (a clan raids the player clan; the player clan raids a
// clan), the script variables set up for it, the arrival of a raid and the herd-raid check, the
// chance that neighbours raid the player clan's herds while its warriors are away, the force
// bonus the rounds use, the small queries other rules ask, and its saved record. The game holds
// the combat under way and saves it with itself.
#pragma once

#include "combat/CombatTypes.h"
#include "combat/Combatant.h"
#include "utilities/PersistentObject.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class Clan;

// Sets one of the battle's integer script variables, named in ASCII.
void SetCombatInteger(const char* name, int value);

class Combat : public PersistentObject {
    VH_PROPERTIES(Combat)
public:
    Combat() = default;
    ~Combat() override;

    // A clan raids the player clan with a raid of that kind; `objectiveHint` 0 lets the raider
    // choose its objective.
    static std::unique_ptr<Combat> raidByObjective(int kind, Clan& raider, int objectiveHint);
    // The player clan raids `target` with the side `ours` that the caller built from the chosen
    // warriors, auxiliaries and helpers.
    static std::unique_ptr<Combat> raidAgainstBy(int kind, Clan& target, std::unique_ptr<Combatant> ours);
    // The designated initialiser: the kind must be a raid kind ("Invalid parameter not
    // satisfying: ..."); loads the combat tables when they are not loaded; both sides settle
    // their objectives.
    void initWithType(int kind, std::unique_ptr<Combatant> us, std::unique_ptr<Combatant> them, int theirObjective);

    // Resets the script variables of a combat; raiders bent on burning steads may burn some first.
    void prepareCombat();
    // The raid reaches its target.
    void arriveAtDestination();
    // False when a herd raid ends without a battle; `resultScript` then names the news to show,
    // and our herd raid that ends so is entered with the player clan (herdRaidEndedUnfought).
    bool shouldProceedToBattle();
    // While the player clan raids, a neighbour may raid its herds.
    void neighborsMayRaidWhilePlayerIsRaiding();
    // "forceBonus" = our force bonus against them minus theirs against us; "arrows" = 1.
    void setForceBonus();
    // 0 to 7 by how far the attacker's value exceeds the defender's.
    static int forceSizeBonusForAttackerDefender(int attacker, int defender);

    // --- Rounds (CombatRounds.cpp) ---------------------------------------------------------------
    // Plays one round with the player's option; true when the caller must do something other
    // than offer new options (a heroic combat, a parley proposed or under way, the end).
    bool doPlayerOption(const CombatOption& option);
    void performRound();
    void performDisengagedRound();
    void performInContactRound();
    void finishRound();
    bool attackerCannotContinue() const;
    bool defenderCannotContinue() const;
    bool isHeroicCombatPossible() const;
    bool checkForHeroicCombat();
    void acceptParley() { m_state = state_Parleying; }
    void rejectParley() { m_state = state_Disengaged; }

    // --- Casualties and victory points (CombatCasualties.cpp) ------------------------------------
    // A casualty order: side 1 us, -1 them, -10 the helpers beside us; the type is a CasualtyType
    // or one of the count and healing orders 13 to 18 and 99999.
    void applyCasualtiesTypeTo(int levelOrCount, int type, int side);
    // A round's losses on both sides, in proportion to each side's strength.
    void giveCasualtiesFromOurMultiplier(double ourMultiplier, double theirMultiplier);
    // Adds victory points (never below 0); reaching `vpNeeded` ends and finishes the combat.
    void applyVictoryPointsTo(int points, int side);

    // --- Loot, captives, fortifications (CombatLoot.cpp) --------------------------------------------
    void grabLootFrom(Combatant& loser, Combatant& winner);
    void grabCaptivesFrom(Combatant& loser, Combatant& winner);
    void freePlayerClanThralls();
    // Destroys the clan's outermost work and answers the chapter's text for it (null for none).
    QString destroyFortFor(Clan& clan);
    void noLoot();
    // A herd raid that nobody saw drives the defender's cattle home without a fight, as many head
    // as the loot of a won raid would take ("chosenHerds"); answers how many.
    int takeUnseenHerds();
    int defenderFortificationValue() const;
    static void setDebugLoseFortifications(bool on);

    // --- Magic, rituals, treasures (CombatMagic.cpp) -----------------------------------------------
    // The fight begins, once our side has its battle magic and treasure: the chapter adjusts the
    // battle (Game::proceedingToCombat), the scenes learn our objective ("objective") and the foe
    // ("otherClan"), the other side decides its battle magic and the bonus of magic is settled.
    // The battle screen and the headless player both begin the fight here.
    void proceedToCombat();
    void doBattleMagic();
    void processRitualFor(Combatant& performer);
    void processRitualAfterRoundFor(Combatant& winner);
    static QString textForRitualBy(const QString& ritual, int side);
    int bonusFromTreasures();
    int ferocityFromTreasures();
    void useTreasure(const std::shared_ptr<class Treasure>& treasure);
    void finishTreasures();

    // --- Results (CombatResults.cpp) ------------------------------------------------------------------
    void processResult(const QString& result);
    void applyBattleResults(int code);
    void finishCombatDueToTribute(bool skipResults);
    void determineDegreeOfSuccess();
    void prepareResults();

    // --- Playing without a screen (CombatAutoPlay.cpp) -------------------------------------------
    // What stands in for the player: the option for a round (an index below the count of
    // options offered), the answer to a proposed parley, and a battle scene played to its end
    // (its verdict left in "battleResults"). Each may be empty.
    struct AutoPlayer {
        std::function<int(int count)> chooseOption;
        std::function<bool()> acceptParley;
        std::function<void(const QString& scene)> playScene;
    };
    // Plays the combat to its end as the battle screen would, without one. Each round our side's
    // options are listed once, as the screen lists them: a chance option among them is offered
    // (chanceOffered), so no other is offered in this combat. Our side's option is the player's
    // pick among them, or the computer's own choice among them without one; a parley is
    // refused without an answer, and one that has no scene to hold it goes back to manoeuvring.
    // A heroic combat is played by the scene player and its verdict applied (without one the
    // round is fought as usual). A combat still undecided after `kMaxRounds` rounds ends with
    // both sides leaving the field. Answers the rounds played.
    static constexpr int kMaxRounds = 60;
    int playToEnd(const AutoPlayer& player = {});

    // --- Queries ------------------------------------------------------------------------------
    int defender() const { return m_attacker == kUs ? kThem : kUs; }
    Combatant& defendingCombatant() const { return defender() == kUs ? *m_us : *m_them; }
    // The other side; a side of neither fails an assertion.
    Combatant& opponentOf(const Combatant& side) const;
    // "@Combat_Ram", "@Combat_Dwarves" or null, by the other side's clan.
    QString tagsForCombat() const;
    int totalDeaths() const { return m_us->totalDeaths() + m_them->totalDeaths(); }
    bool playerUsedOption(const QString& key) const { return m_optionsUsed.contains(key); }
    bool playerLastOption(const QString& key) const { return !m_optionsUsed.isEmpty() && m_optionsUsed.last() == key; }
    // "<us> vs <them>, <state>.<round>".
    QString description() const;

    // --- The record ---------------------------------------------------------------------------
    QStringList booleanProperties() const override;
    QStringList int32PropertiesForVersion(qint32 version) const override;
    QStringList stringPropertiesForVersion(qint32 version) const override;
    // The base record, both sides' records (us first), then the options used.
    void saveTo(SaveFile& file) const override;
    // The same. A side naming a clan that does not exist, or a kind that is not a raid kind,
    // raises SavedRecordException. (The game loads the combat tables after reading a battle.)
    void initFrom(SaveFile& file) override;

    // --- Fields -------------------------------------------------------------------------------
    Combatant& us() const { return *m_us; }
    Combatant& them() const { return *m_them; }
    bool chanceOffered() const { return m_chanceOffered; }
    void setChanceOffered(bool on) { m_chanceOffered = on; }
    bool isHeroicCombat() const { return m_isHeroicCombat; }
    void setIsHeroicCombat(bool on) { m_isHeroicCombat = on; }
    bool heroicCombatHappened() const { return m_heroicCombatHappened; }
    void setHeroicCombatHappened(bool on) { m_heroicCombatHappened = on; }
    bool wasSpotted() const { return m_wasSpotted; }
    void setWasSpotted(bool on) { m_wasSpotted = on; }
    bool combatFinished() const { return m_combatFinished; }
    void setCombatFinished(bool on) { m_combatFinished = on; }
    bool reportedRelativeAbility() const { return m_reportedRelativeAbility; }
    void setReportedRelativeAbility(bool on) { m_reportedRelativeAbility = on; }
    int attacker() const { return m_attacker; }
    void setAttacker(int side) { m_attacker = side; }
    int type() const { return m_type; }
    int vpNeeded() const { return m_vpNeeded; }
    void setVpNeeded(int v) { m_vpNeeded = v; }
    int position() const { return m_position; }
    void setPosition(int v) { m_position = v; }
    int round() const { return m_round; }
    void setRound(int v) { m_round = v; }
    int roundsEngaged() const { return m_roundsEngaged; }
    void setRoundsEngaged(int v) { m_roundsEngaged = v; }
    int roundsOfFighting() const { return m_roundsOfFighting; }
    void setRoundsOfFighting(int v) { m_roundsOfFighting = v; }
    int state() const { return m_state; }
    void setState(int state) { m_state = state; }
    int captivesFrom() const { return m_captivesFrom; }
    int degreeOfSuccess() const { return m_degreeOfSuccess; }
    void setDegreeOfSuccess(int v) { m_degreeOfSuccess = v; }
    int winner() const { return m_winner; }
    void setWinner(int v) { m_winner = v; }
    int bonusFromMagic() const { return m_bonusFromMagic; }
    void setBonusFromMagic(int v) { m_bonusFromMagic = v; }
    int stateAtStartOfRound() const { return m_stateAtStartOfRound; }
    void setStateAtStartOfRound(int v) { m_stateAtStartOfRound = v; }
    const QString& picture() const { return m_picture; }
    void setPicture(const QString& picture) { m_picture = picture; }
    const QString& resultScript() const { return m_resultScript; }
    void setResultScript(const QString& script) { m_resultScript = script; }
    const QString& resultText() const { return m_resultText; }
    void setResultText(const QString& text) { m_resultText = text; }
    const QStringList& optionsUsed() const { return m_optionsUsed; }
    void setCaptivesFrom(int v) { m_captivesFrom = v; }
    void appendOptionUsed(const QString& key) { m_optionsUsed.append(key); }

private:
    // Both sides' force-size bonuses against each other: ours minus theirs.
    int forceBonusDifference() const;
    // The outcome and its degree of the war leader's test in a round.
    bool warLeaderTest(const QString& skill, int rating, const QString& opposition, int modifier, int* degree) const;

    bool m_chanceOffered = false;
    bool m_isHeroicCombat = false;
    bool m_heroicCombatHappened = false;
    bool m_wasSpotted = false;
    bool m_combatFinished = false;
    bool m_reportedRelativeAbility = false;
    int m_attacker = 0;
    int m_type = 0;
    int m_vpNeeded = 0;
    int m_position = 0;
    int m_round = 0;
    int m_roundsEngaged = 0;
    int m_roundsOfFighting = 0;
    int m_state = 0;
    int m_captivesFrom = 0;
    int m_degreeOfSuccess = 0;
    int m_winner = 0;
    int m_bonusFromMagic = 0;
    int m_stateAtStartOfRound = 0;
    std::unique_ptr<Combatant> m_them;
    std::unique_ptr<Combatant> m_us;
    QString m_picture;
    QString m_resultScript;
    QString m_resultText;
    QStringList m_optionsUsed;
};
