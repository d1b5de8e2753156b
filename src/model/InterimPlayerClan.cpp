// The player clan's stand-in: its people and its name.
#include "model/InterimPlayerClan.h"

#include "model/ModelWorld.h"
#include "model/Person.h"

// Keeps the clan's people in one vector that owns them, where a person's place, counted from 1,
// serves as the index. People are only appended, so an index keeps its meaning, and the dead stay
// in the list that callers get as plain pointers. Counting by health filters that same list, while
// naming the clan also refreshes the script variable that refers to it.
QList<Person*> InterimPlayerClan::leaders() const
{
    QList<Person*> all;
    for (const auto& leader : m_leaders) all.append(leader.get());
    return all;
}

void InterimPlayerClan::addLeader(std::unique_ptr<Person> person)
{
    VH_PARAMETER_ASSERT(person != nullptr);
    m_leaders.push_back(std::move(person));
}

Person* InterimPlayerClan::personWithIndex(int index) const
{
    VH_ASSERT(index > 0, QStringLiteral("Invalid parameter not satisfying: aPersonIndex > 0"));
    return findPerson(index);
}

// Index 1 is element 0; 0, negative numbers and places past the end give null.
Person* InterimPlayerClan::findPerson(int index) const
{
    return index >= 1 && index <= int(m_leaders.size()) ? m_leaders[size_t(index - 1)].get() : nullptr;
}

int InterimPlayerClan::leadersWithHealth(int health) const
{
    int count = 0;
    for (const auto& leader : m_leaders) {
        if (!leader->isAlive() || leader->location() == loc_Child || !leader->isHome()) continue;
        switch (health) {
        case health_Healthy: count += leader->isHealthy() ? 1 : 0; break;
        case health_Sick: count += leader->isSick() ? 1 : 0; break;
        case health_Wounded: count += leader->isWounded() ? 1 : 0; break;
        case health_Total: ++count; break;
        default: break;
        }
    }
    return count;
}

void InterimPlayerClan::setNameAndPlural(const QString& name)
{
    setName(name);
    // The test looks at the last letter in lower case only: "Vex" becomes "Vexes" and "Dorn"
    // becomes "Dorns".
    if (name.endsWith(QLatin1Char('i')) || name.endsWith(QLatin1Char('s'))) setPlural(name);
    else if (name.endsWith(QLatin1Char('x'))) setPlural(name + QStringLiteral("es"));
    else setPlural(name + QStringLiteral("s"));
    if (ModelWorld* world = ModelWorld::current()) {
        const OSLValuePtr ourClan = world->variable(QStringLiteral("ourClan"));
        if (ourClan->type() == OSLValue::kClan) ourClan->updateImmutableClan(this);
    }
}
