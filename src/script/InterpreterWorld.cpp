// The game that the interpreter consults, installed by the game state.
#include "script/InterpreterWorld.h"

#include "platform/Assert.h"

namespace {
InterpreterWorld* g_interpreterWorld = nullptr;
}

InterpreterWorld* InterpreterWorld::current() { return g_interpreterWorld; }

InterpreterWorld& InterpreterWorld::shared()
{
    VH_ASSERT(g_interpreterWorld != nullptr, QStringLiteral("no game installed the interpreter's world (InterpreterWorld)"));
    return *g_interpreterWorld;
}

void InterpreterWorld::setCurrent(InterpreterWorld* world) { g_interpreterWorld = world; }
