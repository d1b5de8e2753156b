// What the person built-ins share: walking a person argument (one person or a list of the player
// clan's people) in its own order, building a list answer from the members kept (none gives
// zero, one a single person, more a list in the order of the argument), the one person a value
// must name where a built-in needs exactly one, and the guard that words a wrong argument. Also
// the registration of the player clan's topics built here: spirits, myths and rituals, raid
// records, and its people.
#pragma once

#include "builtins/OSLFunctions.h"

#include <QList>
#include <functional>

class Person;

namespace OSLFunctions {

// The people of a person value, in list order; none for any other value. A member that names
// no person of the player clan is left out.
QList<Person*> personMembers(const OSLValue& value);
// The value of one person of the player clan.
OSLValue personValue(const Person& person);
// The members kept, as a new value: zero, one person or a list.
OSLValue personsValue(const QList<Person*>& people);
// The one person a single person value names. A person list stops in the value type's
// conversion to one person; a person value that names nobody is an assertion naming `function`.
Person& onePerson(const OSLValue& value, const QString& function);
// Whether a value is a person value (one person or a list).
inline bool isPersonValue(const OSLValue& value) { return value.baseType() == OSLValue::kPerson; }
// Non-person guard: for anything but a person value (zero included), logs the error
// "<name> of non-person" and answers true.
bool nonPerson(const OSLValue& value, const QString& name);

// Spirits, myths and rituals; the player clan's raid records.
void registerSpiritsAndMyths(ScriptFunctionRegistry& registry);
void registerRaidRecords(ScriptFunctionRegistry& registry);
// Filters and picks over people; tests and changes of one person.
void registerPersonPicks(ScriptFunctionRegistry& registry);
void registerPersonChanges(ScriptFunctionRegistry& registry);

}  // namespace OSLFunctions
