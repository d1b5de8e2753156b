// Fakes for the rules' tests: game services whose answers a test sets, and persons.
#pragma once

#include "model/Person.h"
#include "game/RuleServices.h"
#include "game/Treasure.h"
#include "game/TreasureTable.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>

// Kept in a namespace of their own: other tests have fakes of the same names.
namespace ruletest {

// A grown person of the player clan, at home, with the given number, name, gender and deity.
inline std::unique_ptr<Person> MakePerson(int index, const QString& name, int gender = 'F', int deity = 0)
{
    std::unique_ptr<Person> person = Person::initWithClan(1, name, gender, QStringLiteral("FaceA01"), 1, deity, index);
    person->setAge(30);
    return person;
}

// Services whose answers are plain members; the test keeps a pointer after installing it.
class FakeRuleServices : public RuleServices {
public:
    int m_time = 0;
    int m_year = 0;
    QString m_season = QStringLiteral("Sea Season");
    QSet<QString> m_usedScenes;
    QHash<QString, QString> m_sceneTags;
    QHash<QString, double> m_numbers;
    QHash<QString, QString> m_strings;
    QHash<QString, int> m_persons;
    QHash<QString, int> m_constants;
    struct Queued {
        QString name;
        int delay;
        int clan;
        QVariant value;
    };
    QList<Queued> m_queued;
    QStringList m_traces;
    std::unique_ptr<TreasureTable> m_table = std::make_unique<TreasureTable>();
    const Combat* m_combat = nullptr;
    std::optional<int> m_trainerForce;
    QString m_garbled;
    int m_firstYear = 1120;
    int m_seasonYearStyle = 0;
    QVariantList m_treasuresToDrop;
    bool m_families = false;
    std::map<int, Person*> m_people;
    Person* m_ring[8] = {};
    int m_realChief = 0;
    int m_king = -1;
    bool m_royal = false;
    QList<TreasurePtr> m_treasures;
    QList<TreasurePtr> m_lost;
    QHash<int, int> m_concerns;
    QSet<QString> m_blessings;

    int time() const override { return m_time; }
    int year() const override { return m_year; }
    QString seasonName() const override { return m_season; }
    bool sceneUsed(const QString& scene) const override { return m_usedScenes.contains(scene); }
    QString tagsForScene(const QString& scene) const override { return m_sceneTags.value(scene); }
    QString replacePlaceholdersIn(const QString& text) const override
    {
        QString out = text;
        return out.replace(QStringLiteral("<clan>"), QStringLiteral("Galdrings"));
    }
    void queueScript(const QString& name, int delay, int clan, const QVariant& value) override
    {
        m_queued.append({name, delay, clan, value});
    }
    TreasureTable* treasureTable() const override { return m_table.get(); }
    const Combat* currentCombat() const override { return m_combat; }
    std::optional<int> trainerForce() const override { return m_trainerForce; }
    void postTestTrace(const QString& text) override { m_traces.append(text); }
    QString garbledAdviceFor(int) const override { return m_garbled; }
    QString nameOfDeity(int deity) const override { return QStringLiteral("Deity%1").arg(deity); }
    int firstYear() const override { return m_firstYear; }
    int seasonYearStyle() const override { return m_seasonYearStyle; }
    int constant(const QString& name) const override { return m_constants.value(name); }
    QVariantList treasuresToDrop() const override { return m_treasuresToDrop; }
    bool families() const override { return m_families; }
    bool variableExists(const QString& name) const override
    {
        return m_numbers.contains(name.toLower()) || m_strings.contains(name.toLower()) ||
               m_persons.contains(name.toLower());
    }
    double numberVariable(const QString& name) const override { return m_numbers.value(name.toLower()); }
    QString stringVariable(const QString& name) const override { return m_strings.value(name.toLower()); }
    int personIndexInVariable(const QString& name) const override { return m_persons.value(name.toLower()); }
    void setVariableToInteger(const QString& name, int value) override
    {
        m_numbers.insert(name.toLower(), value);
    }
    void removeVariable(const QString& name) override
    {
        m_numbers.remove(name.toLower());
        m_strings.remove(name.toLower());
        m_persons.remove(name.toLower());
    }
    void setVariableToPlayerPerson(const QString& name, int index) override { m_persons.insert(name.toLower(), index); }
    void copyVariable(const QString& from, const QString& to) override
    {
        m_persons.insert(to.toLower(), m_persons.value(from.toLower()));
    }
    Person* playerClanPerson(int index) const override
    {
        auto it = m_people.find(index);
        return it == m_people.end() ? nullptr : it->second;
    }
    Person* ringMember(int seat) const override { return seat >= 1 && seat <= 7 ? m_ring[seat] : nullptr; }
    int realChief() const override { return m_realChief; }
    int king() const override { return m_king; }
    bool isRoyal() const override { return m_royal; }
    QList<TreasurePtr> combinedTreasures() const override { return m_treasures; }
    bool hasTreasure(int key) const override
    {
        for (const TreasurePtr& t : m_treasures)
            if (t->key() == key) return true;
        return false;
    }
    void loseTreasure(const TreasurePtr& treasure) override
    {
        m_lost.append(treasure);
        m_treasures.removeOne(treasure);
    }
    int levelOfConcern(int id) const override { return m_concerns.value(id); }
    bool blessingActive(const QString& blessing) const override { return m_blessings.contains(blessing); }
};

// Installs a FakeRuleServices for the test's life and hands it out.
class RuleServicesFixture {
public:
    RuleServicesFixture()
    {
        auto fake = std::make_unique<FakeRuleServices>();
        m_fake = fake.get();
        m_scope = std::make_unique<ScopedRuleServices>(std::move(fake));
    }
    FakeRuleServices& fake() { return *m_fake; }

private:
    FakeRuleServices* m_fake = nullptr;
    std::unique_ptr<ScopedRuleServices> m_scope;
};

// The sample chapter's data file of that name ("GD-<name>.lua").
inline QString SampleDataFile(const QString& name)
{
    return QStringLiteral(VARNHOL_CONTENT_DIR "/GD-%1.lua").arg(name);
}

}  // namespace ruletest

using ruletest::MakePerson;
using ruletest::FakeRuleServices;
using ruletest::RuleServicesFixture;
using ruletest::SampleDataFile;
