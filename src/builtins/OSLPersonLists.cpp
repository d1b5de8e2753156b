// The helpers the person built-ins share: the members of a person argument and the answers
// built from them.
#include "builtins/OSLPersonLists.h"

#include "model/Person.h"
#include "playerclan/PlayerClan.h"
#include "utilities/Log.h"

namespace OSLFunctions {

QList<Person*> personMembers(const OSLValue& value)
{
    QList<Person*> people;
    if (!isPersonValue(value)) return people;
    // A single person becomes a list of one index, so one loop serves both forms.
    const QList<int32_t> indexes = value.isList() ? value.list() : QList<int32_t>{value.integer()};
    for (int32_t index : indexes)
        if (Person* person = playerClan().findPerson(index)) people.append(person);
    return people;
}

bool nonPerson(const OSLValue& value, const QString& name)
{
    if (isPersonValue(value)) return false;
    Log::error(QStringLiteral("%1 of non-person").arg(name));
    return true;
}

OSLValue personValue(const Person& person) { return OSLValue::valueWithPerson(&person, person.index()); }

OSLValue personsValue(const QList<Person*>& people)
{
    OSLValue result;
    // The result starts empty and addValue builds it up, so no case for none, one or several
    // people is needed here.
    for (const Person* person : people) result.addValue(personValue(*person));
    return result;
}

Person& onePerson(const OSLValue& value, const QString& function)
{
    // The cast gives null both when the value has no person and when that person is of another
    // type, so the one assertion covers both. It must come before the reference is formed.
    Person* person = dynamic_cast<Person*>(value.playerClanPerson());
    VH_ASSERT(person != nullptr, QStringLiteral("%1: %2 names nobody of the clan").arg(function, value.description()));
    return *person;
}

}  // namespace OSLFunctions
