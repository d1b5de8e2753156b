// What treasures and skill tests read of the battle being fought: the two sides, the state
// and the options the player chose. The running battle answers these; tests use small fakes.
#pragma once

#include <QString>

class CombatFacts {
public:
    virtual ~CombatFacts() = default;

    // The combat's kind.
    virtual int type() const = 0;
    // The combat state; 4 in contact, 8 melee.
    virtual int state() const = 0;
    // 1 the player's side won, -1 the other side, 0 undecided.
    virtual int winner() const = 0;
    virtual bool playerLastOption(const QString& key) const = 0;
    virtual bool playerUsedOption(const QString& key) const = 0;
    // The scene tags of a combat test; null when none.
    virtual QString tagsForCombat() const = 0;

    // Our side.
    virtual bool weAreDefender() const = 0;
    virtual QString ourOptionKey() const = 0;
    virtual int ourObjective() const = 0;
    virtual int ourVictoryPoints() const = 0;
    // The key of the treasure our side chose for the battle; 0 for none.
    virtual int ourBattleTreasure() const = 0;

    // The other side and its clan.
    virtual int theirObjective() const = 0;
    virtual int theirVictoryPoints() const = 0;
    virtual int enemyCulture() const = 0;
    virtual bool enemyIsGroup() const = 0;
    virtual bool enemyLikesUs() const = 0;
    virtual bool enemyIsStereotype(const QString& stereotype) const = 0;
    virtual int enemyThrallAttitude() const = 0;

    // What the battle's outcome picture is chosen by. Until the battle itself answers them, a
    // battle has no deaths on either side and takes no captives.
    virtual int ourDeaths() const { return 0; }
    virtual int theirDeaths() const { return 0; }
    // 1 when people of the player clan were taken captive.
    virtual int captivesFrom() const { return 0; }
};
