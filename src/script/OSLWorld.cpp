// The world that script values consult, installed by the game state.
#include "script/OSLWorld.h"

namespace {
OSLWorld* g_scriptWorld = nullptr;
}

OSLWorld* OSLWorld::current() { return g_scriptWorld; }

void OSLWorld::setCurrent(OSLWorld* world) { g_scriptWorld = world; }
