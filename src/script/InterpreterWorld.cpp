// The game that the interpreter consults, installed by the game state.
#include "script/InterpreterWorld.h"

namespace {
InterpreterWorld* g_interpreterWorld = nullptr;
}

InterpreterWorld* InterpreterWorld::current() { return g_interpreterWorld; }

void InterpreterWorld::setCurrent(InterpreterWorld* world) { g_interpreterWorld = world; }
