// What the rules of treasures, skill tests and council advice read of a person: identity,
// worship, traits and skills. A clan's person answers these; tests use small fakes.
#pragma once

#include <QString>

class PersonFacts {
public:
    virtual ~PersonFacts() = default;

    // The person's number among its clan's people (1 and up).
    virtual int index() const = 0;
    virtual QString name() const = 0;
    // The deity worshipped; 0 for none.
    virtual int deity() const = 0;
    // The character code 'M' (77) or 'F' (70).
    virtual int gender() const = 0;
    // 0, 32 or 38.
    virtual int faction() const = 0;
    virtual bool hasTrait(int trait) const = 0;
    // A base skill (1 ... 7, capped) or a derived skill by number.
    virtual double skill(int number) const = 0;
    // The number of the highest base skill, the lowest number among equal maxima.
    virtual int whatHighestSkill() const = 0;
    // The lineage key of the person's family; 0 without one.
    virtual int familyKey() const = 0;
    virtual bool isTrickster() const = 0;
    virtual bool isAvailableOrOnScreen() const = 0;
    // The person is the king of its clan.
    virtual bool isKing() const = 0;
    virtual QString traitStringWithFeatured(bool featured) const = 0;
    // The person's bonus against a key; a one-time part is used up by the call.
    virtual int bonusVs(const QString& key) = 0;
    // A property read by its name as an integer (the tested skills are read this way).
    virtual int integerProperty(const QString& name) const = 0;
};
