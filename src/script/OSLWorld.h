// What the script engine asks of the world model: deity names, the live objects that script
// values name by key, and the few object behaviours that attributes and debug texts reach.
// The game state implements it and installs itself with setCurrent; tests install a fake.
#pragma once

#include <QString>

class KeyValueCoding;

class OSLWorld {
public:
    virtual ~OSLWorld() = default;

    // The world that values and attributes consult; none until a game installs itself.
    static OSLWorld* current();
    // The world installed now; without one, the assertion names this interface.
    static OSLWorld& shared();
    static void setCurrent(OSLWorld* world);

    // Deities by number. nameOfDeityInSentence gives a null string when there is no such deity.
    virtual QString nameOfDeity(int deity) const = 0;
    virtual QString nameOfDeityInSentence(int deity) const = 0;
    virtual int genderOfDeity(int deity) const = 0;

    // Live objects by the key a value holds, seen through their property tables ("name",
    // "index", "gender", "key", "plural" ...); null when the object no longer exists.
    virtual KeyValueCoding* clanWithIndex(int index) const = 0;
    virtual KeyValueCoding* playerClanPersonWithIndex(int index) const = 0;
    virtual KeyValueCoding* treasureForKey(int key) const = 0;
    virtual KeyValueCoding* lineageWithKey(int key) const = 0;
    virtual KeyValueCoding* federationWithIndex(int index) const = 0;

    // Clan behaviour used by attributes and texts.
    // The clan's person with that index, or null.
    virtual KeyValueCoding* personOfClan(const KeyValueCoding& clan, int index) const = 0;
    virtual int musterFor(const KeyValueCoding& clan, int battleKind) const = 0;
    virtual void replaceChiefWithGender(KeyValueCoding& clan, int gender) = 0;
    virtual bool hasFeudWithPlayerClan(const KeyValueCoding& clan) const = 0;
    virtual bool hasAllianceWithPlayerClan(const KeyValueCoding& clan) const = 0;

    // Person behaviour used by attributes and texts.
    // The person's lineage, or null when the person has none.
    virtual KeyValueCoding* familyOfPerson(const KeyValueCoding& person) const = 0;
    virtual QString advisorRelative(const KeyValueCoding& person, bool direct, bool capitalized) const = 0;
    // The plain text of the person's long description (the debug console's person card).
    virtual QString detailedTextOfPerson(const KeyValueCoding& person) const = 0;
};
