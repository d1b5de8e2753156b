// One remark of council advice that a scene offers: its text, the rule for who may say it (the
// chief, the king, a worshipper, a member with a trait, the best in a skill, a named hero, the
// expedition leader, anybody), a condition on the member and the responses it recommends.
#pragma once

#include "script/RunningScene.h"

#include <QString>
#include <QtGlobal>

class Advice {
public:
    // The rule characters of `type`.
    enum Rule : qint32 {
        kStorytelling = '*',
        kChief = 'C',
        kDefault = 'D',
        kTrekker = 'E',
        kKing = 'K',
        kReligion = 'R',
        kSkill = 'S',
        kTrait = 'T',
        kVariable = 'V',
    };

    Advice() = default;
    // A remark as the scene's advice command gives it.
    explicit Advice(const AdviceWords& words);

    bool isPriority() const { return priority; }
    bool isStorytelling() const { return type == kStorytelling; }
    bool isChief() const { return type == kChief; }
    bool isDefault() const { return type == kDefault; }
    bool isTrekker() const { return type == kTrekker; }
    bool isKing() const { return type == kKing; }
    bool isReligion() const { return type == kReligion; }
    bool isSkill() const { return type == kSkill; }
    bool isTrait() const { return type == kTrait; }
    bool isVariable() const { return type == kVariable; }
    // "1" ... "9" give 1 ... 9, "a" ... "j" give 10 ... 19; any other rule 0.
    qint32 specialPerson() const;
    bool isHero() const { return specialPerson() != 0; }
    // "<rule character> <what> <text> <suggestions>"
    QString description() const;

    bool priority = false;
    bool given = false;
    qint16 value = 0;
    qint32 type = 0;
    qint32 what = 0;
    qint32 suggestions = 0;
    qint32 condition = 0;
    QString text;
};
