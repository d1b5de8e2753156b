// What the clan built-ins share: walking a clan list argument in its own order, the zero and
// clan guards that turn a wrong list into a logged note or error and a zero answer, and building
// a list answer (none gives zero, one a single clan, more a list in the order met).
#pragma once

#include "builtins/OSLFunctions.h"

#include <QList>
#include <QString>
#include <functional>

class Clan;

namespace OSLFunctions {

// The clans of a list argument in list order: zero gives none, a single clan itself. A number
// other than zero or a string cannot be walked (an assertion), nor a list of another kind.
QList<Clan*> clanMembers(const OSLValue& value);
// Zero guard: when the list is zero, notes "<name>(0)" and answers a fresh zero.
bool zeroGuard(OSL& osl, const OSLValue& list, const QString& name);
// Clan guard: when the value is not a clan value (zero included), logs the error (by default
// "<name> of non-clan listable") and answers a fresh zero.
bool clanGuard(OSL& osl, const OSLValue& list, const QString& name, const QString& error = QString());
// The one clan a clan argument names. Anything else (not a clan value, a clan list, a clan that is
// no longer there) is the assertion whose text `failure` builds; a clan list is `listFailure`'s
// instead when given. The texts are built only when the value fails.
using FailureText = std::function<QString()>;
Clan& oneClan(const OSLValue& value, const FailureText& failure, const FailureText& listFailure = {});
// The single clan a value names; null for a value that is not a clan and for a clan no longer
// there. A clan list where one clan is needed is the assertion "<name> of a clan list".
Clan* singleClan(const OSLValue& value, const char* name);
// The answer built from clans in order.
void returnClans(OSL& osl, const QList<Clan*>& clans);
// The members that pass the test, as the answer.
void returnFiltered(OSL& osl, const OSLValue& list, const std::function<bool(const Clan&)>& keep);

// The active, known clans of culture 4 other than the player clan, in registry order.
QList<Clan*> saskaronClans();
// A deity number from a script: a deity the game does not know logs an error naming the
// function and answers zero.
bool validDeityArgument(OSL& osl, int deity, const char* name);

void registerClanLists(ScriptFunctionRegistry& registry);
void registerClanAttitudes(ScriptFunctionRegistry& registry);
void registerClanRankings(ScriptFunctionRegistry& registry);
void registerClanRaids(ScriptFunctionRegistry& registry);
void registerClanChanges(ScriptFunctionRegistry& registry);
void registerClanTemples(ScriptFunctionRegistry& registry);

}  // namespace OSLFunctions
