// The helpers the built-ins on the player clan share.
#include "builtins/OSLPlayerClanFunctions.h"

#include "model/Person.h"
#include "playerclan/PlayerClan.h"

namespace OSLFunctions {

void returnPlayerPerson(OSL& osl, int index) { osl.returnPerson(index, &playerClan()); }

// A null person is passed on as index 0, which names nobody, so both overloads reach the answer 0
// by the same path.
void returnPlayerPerson(OSL& osl, const Person* person) { returnPlayerPerson(osl, person ? person->index() : 0); }

void returnTrueOrZero(OSL& osl, bool holds)
{
    // Erasing comes first, so a condition that fails leaves no earlier answer in the register.
    osl.value().erase();
    if (holds) osl.value() = OSLValue::valueWithInteger(1);
}

QList<int> personIndices(const OSLValue& value)
{
    if (value.baseType() != OSLValue::kPerson) return {};
    if (value.isList()) return value.list();
    return {value.integer()};
}

}  // namespace OSLFunctions
