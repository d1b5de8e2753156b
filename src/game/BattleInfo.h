// A treasure's battle use: the conditions under which it may be chosen for a battle and under
// which it takes effect, and the effects that the battle applies. Filled once from the
// "battle" dictionary of the treasure's definition; read-only afterwards.
#pragma once

#include "platform/KeyValue.h"

#include <QString>
#include <QVariant>

class Combat;

class BattleInfo : public KeyValueCoding {
    VH_PROPERTIES(BattleInfo)
public:
    // Asserts "initWithDictionary: not dictionary %@"; a key that names no field stops the
    // load with an assertion naming it.
    static BattleInfo initWithDictionary(const QVariant& dictionary);

    // The treasure may be chosen for this battle.
    bool isPickableFor(const Combat& combat) const;
    // The treasure takes effect in this battle now.
    bool isRelevantFor(const Combat& combat) const;

    // The enemy clan's culture matches a culture condition: 0 any clan, 80 cultures 4 and 5,
    // 90 every culture but 4 and 5, 100 every culture but 1 and 2, else that culture only.
    static bool cultureMatches(int condition, int culture);

    // Conditions; a zero or empty one does not apply.
    bool attacker = false;
    bool defender = false;
    bool engaged = false;
    bool noGroup = false;
    bool opponentLikesUs = false;
    bool weAreLosing = false;
    bool loss = false;
    bool win = false;
    int objective = 0;
    int opponentCulture = 0;
    int opponentObjective = 0;
    int opponentThrallAttitude = 0;
    int type = 0;
    int vpGreaterThan = 0;
    QString bonusForOption;
    QString opponentStereotype;
    QString lastOption;
    QString usedOption;

    // Effects, applied by the battle.
    int bonus = 0;
    int penalty = 0;
    int ferocity = 0;
    int magic = 0;
    int q = 0;
    QString onWin;
    QString onLose;

private:
    bool stereotypeMatches(const Combat& combat) const;
};
