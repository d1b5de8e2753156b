// What every built-in function shares: how it reads its arguments (a clan, a treasure, a person of
// the player clan, a name), how it reaches the running scene and the game, and the words of the
// faults it reports. A built-in receives copies of its arguments (ScriptCall), answers through the
// interpreter's register (`osl.value()`, returnInteger, returnBoolean, returnClan) or leaves the
// register holding its last argument, and suspends the scene only through `OSL::choose` or
// `setExplodePos`. Content errors that must never reach a player are assertions; tolerated
// mistakes of a scene are logged and answer 0.
#pragma once

#include "game/Treasure.h"
#include "script/OSL.h"
#include "script/OSLValue.h"
#include "script/ScriptFunctionRegistry.h"

#include <QString>
#include <QStringList>

class Clan;
class Game;
class Person;
class PlayerClan;
class Script;

namespace OSLFunctions {

// --- The world a built-in works on ------------------------------------------------------------
Game& game();
// The player clan; an assertion when the game has none.
PlayerClan& playerClan();
// The scene the interpreter runs, when it is a scene of the game's catalogue (a code-only run or a
// condition has none).
Script* scene(OSL& osl);

// --- Arguments --------------------------------------------------------------------------------
// The clan a single clan value names; null for anything else (a number, a list, a clan gone).
Clan* clanOf(const OSLValue& value);
// A fresh treasure for a treasure value or a number taken as a treasure key; null when the key
// names no treasure.
TreasurePtr treasureOf(const OSLValue& value);
// A fresh treasure for a single treasure value (an assertion naming `function` for any other).
TreasurePtr treasureValueOf(const OSLValue& value, const QString& function);
// The player clan's person that a single person value names; null for anything else.
Person* personOf(const OSLValue& value);
// The value of a treasure for the register.
OSLValue treasureValue(const Treasure& treasure);
// A comma-separated list of names, as scenes write them (no blanks removed).
QStringList namesOf(const OSLValue& value);

// --- Answers ----------------------------------------------------------------------------------
// Builds the register from treasures: none gives 0, one a single value, more a list.
void returnTreasures(OSL& osl, const QList<TreasurePtr>& treasures);
// Up to `count` distinct members drawn at random (all of them when there are no more), in the
// order drawn.
QList<TreasurePtr> drawDistinct(QList<TreasurePtr> candidates, int count);

// --- The topics -------------------------------------------------------------------------------
void registerPrompts(ScriptFunctionRegistry& registry);
void registerTreasure(ScriptFunctionRegistry& registry);
void registerQueue(ScriptFunctionRegistry& registry);
void registerPresentation(ScriptFunctionRegistry& registry);
void registerMissions(ScriptFunctionRegistry& registry);
void registerEndOfGame(ScriptFunctionRegistry& registry);
void registerCalendar(ScriptFunctionRegistry& registry);
void registerTextAndLists(ScriptFunctionRegistry& registry);
void registerWealth(ScriptFunctionRegistry& registry);
void registerBattle(ScriptFunctionRegistry& registry);
void registerMap(ScriptFunctionRegistry& registry);

// The ordinal of a ruler's year from the years already in office: "first" ... "twelfth", then
// "13th", "21st", "22nd" and so on.
QString ordinalOfReignYear(int yearsInOffice);

}  // namespace OSLFunctions
