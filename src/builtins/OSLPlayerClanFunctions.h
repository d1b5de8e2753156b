// What the built-ins on the player clan share: its people as answers, the answer forms of a
// condition, and the deity a temple built-in names. Their topics: concerns and benefits, the
// clan's resources and conditions, the council ring and leaders, and deities, blessings and
// temples.
#pragma once

#include "builtins/OSLFunctions.h"

#include <QList>

namespace OSLFunctions {

// The register takes the player clan's person of that index; an index that is not above 0, or
// names nobody, gives 0.
void returnPlayerPerson(OSL& osl, int index);
void returnPlayerPerson(OSL& osl, const Person* person);
// "True or 0": the register is erased and becomes a new 1 when the condition holds.
void returnTrueOrZero(OSL& osl, bool holds);
// The person indices of a person value in list order (one for a single person, none for
// anything else).
QList<int> personIndices(const OSLValue& value);

void registerConcerns(ScriptFunctionRegistry& registry);
void registerResources(ScriptFunctionRegistry& registry);
void registerCouncil(ScriptFunctionRegistry& registry);
void registerDeities(ScriptFunctionRegistry& registry);

}  // namespace OSLFunctions
