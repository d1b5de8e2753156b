// Test helpers for the script engine: a small world of clans, persons, deities, treasures and
// lineages that script values can name, a capture of the debug log, and assertion texts.
#pragma once

#include "platform/Assert.h"
#include "platform/KeyValue.h"
#include "utilities/Log.h"
#include "script/OSLWorld.h"
#include "TestSupport.h"

#include <QMap>
#include <functional>
#include <map>
#include <ostream>
#include <memory>

class FakePerson : public KeyValueCoding {
    VH_PROPERTIES(FakePerson)
public:
    QString name;
    int gender = 'M';
    int deity = 0;
    QString title;
    QString nickname;
    double combat = 0;
    int age = 0;
    // Looked up in FakeWorld::lineages by familyOfPerson. It has no entry in the property table,
    // so scripts cannot read it by name, and the default 0 gives no family unless a lineage is
    // stored under 0.
    int familyKey = 0;
};

// The table is a local static, built at the first call and shared by all persons. The function is
// inline because the header may be included by more than one source file.
inline const PropertyTable& FakePerson::propertyTable()
{
    static const PropertyTable table{{
        kv::field("name", &FakePerson::name),
        kv::field("gender", &FakePerson::gender),
        kv::field("deity", &FakePerson::deity),
        kv::field("title", &FakePerson::title),
        kv::field("nickname", &FakePerson::nickname),
        kv::field("combat", &FakePerson::combat),
        kv::field("age", &FakePerson::age),
    }};
    return table;
}

class FakeClan : public KeyValueCoding {
    VH_PROPERTIES(FakeClan)
public:
    int index = 0;
    QString name;
    QString plural;
    QString bonusExplanation;
    QString penaltyExplanation;
    int chief = 0;
    int warLeader = 0;
    int federation = 0;
    int likesUs = 0;
    int fearsUs = 0;
    int scapegoat = 0;
    // Six property names read this one field: goods, herds, horses, warriors, favorsOwedUs and
    // slights. After goods = 7, a script that asks for herds also gets 7, so a test cannot give
    // them different amounts.
    int goods = 0;
    double mood = 0;
    // The clan owns its persons, keyed by the index given to addPerson. Replacing or destroying
    // the clan destroys them too.
    std::map<int, std::unique_ptr<FakePerson>> persons;
};

inline const PropertyTable& FakeClan::propertyTable()
{
    static const PropertyTable table{{
        kv::field("index", &FakeClan::index),
        kv::field("name", &FakeClan::name),
        kv::field("plural", &FakeClan::plural),
        kv::field("bonusExplanation", &FakeClan::bonusExplanation),
        kv::field("penaltyExplanation", &FakeClan::penaltyExplanation),
        kv::field("chief", &FakeClan::chief),
        kv::field("warLeader", &FakeClan::warLeader),
        kv::field("federation", &FakeClan::federation),
        kv::field("likesUs", &FakeClan::likesUs),
        kv::field("fearsUs", &FakeClan::fearsUs),
        kv::field("favorsOwedUs", &FakeClan::goods),
        kv::field("slights", &FakeClan::goods),
        kv::field("scapegoat", &FakeClan::scapegoat),
        kv::field("goods", &FakeClan::goods),
        kv::field("herds", &FakeClan::goods),
        kv::field("horses", &FakeClan::goods),
        kv::field("warriors", &FakeClan::goods),
        kv::field("mood", &FakeClan::mood),
    }};
    return table;
}

// Objects with a key and a name: treasures, lineages, federations.
class FakeKeyed : public KeyValueCoding {
    VH_PROPERTIES(FakeKeyed)
public:
    int key = 0;
    // addKeyed sets this to the same number as the key; a test that needs them to differ has to
    // change it afterwards.
    int index = 0;
    QString name;
    QString plural;
    QString an;
};

inline const PropertyTable& FakeKeyed::propertyTable()
{
    static const PropertyTable table{{
        kv::field("key", &FakeKeyed::key),
        kv::field("index", &FakeKeyed::index),
        kv::field("name", &FakeKeyed::name),
        kv::field("plural", &FakeKeyed::plural),
        kv::field("an", &FakeKeyed::an),
    }};
    return table;
}

// A world with the player clan (index 1) and whatever a test adds; installed while it lives.
class FakeWorld : public OSLWorld {
public:
    // Remembers the world that was current and takes its place. Clan 1 is added here because
    // playerClanPersonWithIndex reads clans.at(1), which throws when there is no such clan.
    FakeWorld()
    {
        m_previous = OSLWorld::current();
        OSLWorld::setCurrent(this);
        addClan(1, QStringLiteral("Ourfolk"), QStringLiteral("Ourfolks"));
        addDeity(1, QStringLiteral("Varn"), QStringLiteral("great Varn"), 'M');
        addDeity(2, QStringLiteral("Esla"), QStringLiteral("bright Esla"), 'F');
        addDeity(3, QStringLiteral("Orm"), QStringLiteral("old Orm"), 'M');
    }
    // Puts back the world that was current at construction, so nested worlds have to be destroyed
    // in the reverse order of their creation.
    ~FakeWorld() override { OSLWorld::setCurrent(m_previous); }

    // The map takes ownership and the caller gets a reference for setting further fields. Adding a
    // second clan under the same index destroys the first, and references to it are then dangling.
    FakeClan& addClan(int index, const QString& name, const QString& plural)
    {
        auto clan = std::make_unique<FakeClan>();
        clan->index = index;
        clan->name = name;
        clan->plural = plural;
        // Taken before the move, because the unique_ptr is empty afterwards. The object itself
        // stays at its address.
        FakeClan& ref = *clan;
        clans[index] = std::move(clan);
        return ref;
    }
    // The clan has to exist already: at() throws std::out_of_range for an index that was never
    // added. A person already stored under this index is replaced.
    FakePerson& addPerson(int clanIndex, int index, const QString& name, int gender)
    {
        auto person = std::make_unique<FakePerson>();
        person->name = name;
        person->gender = gender;
        FakePerson& ref = *person;
        clans.at(clanIndex)->persons[index] = std::move(person);
        return ref;
    }
    // The caller picks the map, so the same helper fills treasures, lineages or federations. The
    // key is stored in the object as well as in the map, and the two have to agree.
    FakeKeyed& addKeyed(std::map<int, std::unique_ptr<FakeKeyed>>& into, int key, const QString& name)
    {
        auto object = std::make_unique<FakeKeyed>();
        object->key = key;
        object->index = key;
        object->name = name;
        FakeKeyed& ref = *object;
        into[key] = std::move(object);
        return ref;
    }
    void addDeity(int number, const QString& name, const QString& inSentence, int gender)
    {
        deities[number] = {name, inSentence, gender};
    }

    // An unknown number gives a null string, and genderOfDeity gives 0, which is neither 'M' nor
    // 'F'.
    QString nameOfDeity(int deity) const override
    {
        auto it = deities.find(deity);
        return it == deities.end() ? QString() : it->second.name;
    }
    QString nameOfDeityInSentence(int deity) const override
    {
        auto it = deities.find(deity);
        return it == deities.end() ? QString() : it->second.inSentence;
    }
    int genderOfDeity(int deity) const override
    {
        auto it = deities.find(deity);
        return it == deities.end() ? 0 : it->second.gender;
    }
    KeyValueCoding* clanWithIndex(int index) const override { return find(clans, index); }
    KeyValueCoding* playerClanPersonWithIndex(int index) const override
    {
        return find(clans.at(1)->persons, index);
    }
    KeyValueCoding* treasureForKey(int key) const override { return find(treasures, key); }
    KeyValueCoding* lineageWithKey(int key) const override { return find(lineages, key); }
    KeyValueCoding* federationWithIndex(int index) const override { return find(federations, index); }
    // The cast is unchecked, here and in the methods below, so the clan or person passed in has to
    // be a FakeClan or FakePerson.
    KeyValueCoding* personOfClan(const KeyValueCoding& clan, int index) const override
    {
        return find(static_cast<const FakeClan&>(clan).persons, index);
    }
    // Makes a number that shows which arguments arrived: clan 5 with battle kind 2 gives 502. This
    // is unambiguous as long as the kinds stay from 0 to 99.
    int musterFor(const KeyValueCoding& clan, int battleKind) const override
    {
        return static_cast<const FakeClan&>(clan).index * 100 + battleKind;
    }
    // Only notes the clan's index for the test to check; the chief stays as it was and the gender
    // is not recorded.
    void replaceChiefWithGender(KeyValueCoding& clan, int gender) override
    {
        chiefsReplaced.append(static_cast<FakeClan&>(clan).index);
    }
    bool hasFeudWithPlayerClan(const KeyValueCoding& clan) const override
    {
        return feuds.contains(static_cast<const FakeClan&>(clan).index);
    }
    bool hasAllianceWithPlayerClan(const KeyValueCoding& clan) const override { return false; }
    KeyValueCoding* familyOfPerson(const KeyValueCoding& person) const override
    {
        return find(lineages, static_cast<const FakePerson&>(person).familyKey);
    }
    // Spells the arguments out in the result, with the flags as 1 or 0: a person named Asha,
    // direct and not capitalized, gives "Asha/1/0".
    QString advisorRelative(const KeyValueCoding& person, bool direct, bool capitalized) const override
    {
        return QStringLiteral("%1/%2/%3").arg(static_cast<const FakePerson&>(person).name).arg(direct).arg(capitalized);
    }
    QString detailedTextOfPerson(const KeyValueCoding& person) const override
    {
        return QStringLiteral("card of ") + static_cast<const FakePerson&>(person).name;
    }

    struct Deity {
        QString name;
        QString inSentence;
        int gender;
    };
    std::map<int, Deity> deities;
    std::map<int, std::unique_ptr<FakeClan>> clans;
    std::map<int, std::unique_ptr<FakeKeyed>> treasures;
    std::map<int, std::unique_ptr<FakeKeyed>> lineages;
    std::map<int, std::unique_ptr<FakeKeyed>> federations;
    // Indexes of the clans that have a feud with the player clan; a test fills this list directly.
    QList<int> feuds;
    QList<int> chiefsReplaced;

private:
    // One lookup for all the maps of owned objects, with null for a missing key. The map stays the
    // owner of what is returned. A const map still gives a mutable object, since constness does
    // not pass through unique_ptr, and the const overrides above rely on that.
    template <class Map>
    static KeyValueCoding* find(const Map& map, int key)
    {
        auto it = map.find(key);
        return it == map.end() ? nullptr : it->second.get();
    }
    OSLWorld* m_previous = nullptr;
};
