// Test helpers for clans, persons and nurseries: a model world with a calendar, a variable
// store and whatever nurseries and blessings a test gives it, a stand-in for the player clan's
// council, the seeded random source, and a round trip through a save file.
#pragma once

#include "platform/Assert.h"
#include "model/Clan.h"
#include "utilities/Dice.h"
#include "model/Lineage.h"
#include "model/ModelWorld.h"
#include "model/Nursery.h"
#include "script/OSL.h"
#include "model/Person.h"
#include "utilities/RandomSource.h"
#include "utilities/SaveFile.h"
#include "SaveTestSupport.h"
#include "TestSupport.h"

#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

// The text of the assertion that `f` fails, without the source file and line, or an empty
// string when it fails none.
template <class F>
QString FailedAssertion(F&& f)
{
    QString reason = AssertionText(std::forward<F>(f));
    return reason.remove(QRegularExpression(QStringLiteral(" \\([^()]*:\\d+\\)$")));
}

class FakeModelWorld : public ModelWorld {
public:
    FakeModelWorld()
    {
        m_previous = ModelWorld::current();
        ModelWorld::setCurrent(this);
    }
    ~FakeModelWorld() override { ModelWorld::setCurrent(m_previous); }

    int time() const override { return gameTime; }
    int season() const override { return (gameTime % 11) / 2 + 1; }
    int turnInYear() const override { return gameTime % 11 + 1; }
    int chapterCode() const override { return code; }
    OSLValuePtr variable(const QString& name) override { return osl.objectForKeyedSubscript(name); }
    int integerVariable(const QString& name) const override { return osl.integerVariable(name); }
    bool booleanVariable(const QString& name) const override { return osl.booleanVariable(name); }
    void setVariableToPerson(const QString& name, const Person& person) override
    {
        osl.setObject(OSLValue::shared(OSLValue::valueWithPerson(&person, person.index())), name);
    }
    void setVariableToInteger(const QString& name, int value) override { osl.setInteger(value, name); }
    void setVariableToClan(const QString& name, const Clan& clan) override
    {
        osl.setObject(OSLValue::shared(OSLValue::valueWithClan(&clan)), name);
    }
    void removeVariable(const QString& name) override { osl.removeVariable(name); }
    // Persons and nurseries run no scripts and queue nothing; the clans' relations, which do, are
    // tested on a started game, so a test of this world that reaches them fails.
    bool scriptExists(const QString& name) const override { return refuse<bool>("scriptExists", name); }
    void runScript(const QString& name) override { refuse<bool>("runScript", name); }
    SceneQueue& sceneQueue() override { return *refuse<SceneQueue*>("sceneQueue", QString()); }
    // A test that reads the chapter's deities or blessings sets one.
    const Chapter* chapter() const override { return chapterDefinition; }
    QString nameOfDeity(int deity) const override { return deities.value(deity); }
    QString blessingNameAtIndex(int index) const override
    {
        return index >= 0 && index < blessings.size() ? blessings.at(index) : QString();
    }
    int indexOfBlessing(const QString& name) const override { return int(blessings.indexOf(name)); }
    Nursery* nurseryForClan(const Clan& clan) override
    {
        if (nurseries.count(clan.index())) return nurseries.at(clan.index());
        return defaultNursery;
    }
    double peopleGrowthRate() const override { return 0.075; }
    QString textFromRunningScript(const QString& name) override
    {
        scriptsRun.append(name);
        return scriptText;
    }
    QString garbledAdviceFor(int) override { return garbledText; }
    void visit(Clan& clan, int) override { refuse<bool>("visit", clan.name()); }
    void treasureLeftThePools(int key) override { treasuresTaken.append(key); }

    // Sets the time to the given turn of year 3 (turn 11 is Sacred Time).
    void setTurnInYear(int turn) { gameTime = 3 * 11 + turn - 1; }
    void setInteger(const QString& name, int value) { osl.setInteger(value, name); }

    int gameTime = 40;
    QList<int> treasuresTaken;
    const Chapter* chapterDefinition = nullptr;
    int code = 1;
    OSL osl;
    QMap<int, QString> deities{{2, QStringLiteral("Orlanth Herdmother")}, {4, QStringLiteral("Varn")},
                               {502, QStringLiteral("the Drum Spirit")}};
    QStringList blessings;
    std::map<int, Nursery*> nurseries;
    Nursery* defaultNursery = nullptr;
    QStringList scriptsRun;
    QString scriptText;
    QString garbledText;
private:
    template <class T>
    static T refuse(const char* what, const QString& name)
    {
        VH_ASSERT(false, QStringLiteral("the model's test world has no %1 (%2): test it on a started game")
                             .arg(QLatin1String(what), name));
        return T();
    }

    ModelWorld* m_previous = nullptr;
};

// The player clan's council as far as persons and nurseries need it.
class CouncilClan : public Clan {
public:
    bool isPlayerClan() const override { return true; }
    QList<Person*> leaders() const override
    {
        QList<Person*> all;
        for (const auto& p : people) all.append(p.get());
        return all;
    }
    int newPersonIndex() const override { return int(people.size()) + 1; }
    void addLeader(std::unique_ptr<Person> person) override { people.push_back(std::move(person)); }
    Person* personWithIndex(int index) const override { return findPerson(index); }
    Person* findPerson(int index) const override
    {
        return index >= 1 && index <= int(people.size()) ? people[size_t(index - 1)].get() : nullptr;
    }
    int leadersWithHealth(int) const override { return 0; }
    void relocatedLeader(Person& person) override { relocated.append(person.index()); }
    void vacateRing(int seat) override { vacated.append(seat); }
    void killedLeaderRunPersonDied(int index, bool run) override
    {
        killed.append(index);
        Q_UNUSED(run);
    }

    std::vector<std::unique_ptr<Person>> people;
    QList<int> relocated;
    QList<int> vacated;
    QList<int> killed;
};

// A clan template with a name of its own and the values a test gives.
inline QVariantMap ClanTemplate(const QString& osl, const QVariantMap& values = {})
{
    QVariantMap blueprint = values;
    blueprint.insert(QStringLiteral("osl"), osl);
    return blueprint;
}

// Seeds the random source for a test and puts it and the clan and family registries back after.
class ModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SeedRandom(20240917, 0);
        Clan::reset();
        Lineage::reset();
    }
    void TearDown() override
    {
        Clan::reset();
        Lineage::reset();
        Dice::setDicePreference(0);
        UnseedRandomForTesting();
    }

    // The player clan (index 1) from a template, with the council stand-in.
    CouncilClan* makePlayerClan(const QVariantMap& values = {})
    {
        return Clan::clanWithName<CouncilClan>(QStringLiteral("Calbrin"), QStringLiteral("Calbrins"),
                                               ClanTemplate(QStringLiteral("ourClan"), values));
    }

    // Writes with `save`, then reads the file back with `load`.
    template <class Save, class Load>
    void roundTrip(Save save, Load load, const QVariantMap& info = {})
    {
        RoundTripSaveFile(m_dir.filePath(QStringLiteral("model.vh")), save, load, info);
    }

    // The first culture's nursery of the test fixture, as the world's nursery for every clan.
    void useFixtureNursery()
    {
        nursery = Nursery::initWithDataFile(FixturePath(QStringLiteral("lua/culture_Melkarinor.lua")),
                                            QStringLiteral("Melkarinor"), 1);
        ASSERT_NE(nursery, nullptr);
        world.defaultNursery = nursery.get();
    }

    FakeModelWorld world;
    std::unique_ptr<Nursery> nursery;

private:
    QTemporaryDir m_dir;
};
