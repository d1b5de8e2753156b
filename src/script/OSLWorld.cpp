// The world that script values consult, installed by the game state.
#include "script/OSLWorld.h"

namespace {
OSLWorld* g_world = nullptr;
}

OSLWorld* OSLWorld::current() { return g_world; }

void OSLWorld::setCurrent(OSLWorld* world) { g_world = world; }
