// The world that script values consult, installed by the game state.
#include "script/OSLWorld.h"

#include "platform/Assert.h"

namespace {
OSLWorld* g_world = nullptr;
}

OSLWorld* OSLWorld::current() { return g_world; }

OSLWorld& OSLWorld::shared()
{
    VH_ASSERT(g_world != nullptr, QStringLiteral("no game installed the script values' world (OSLWorld)"));
    return *g_world;
}

void OSLWorld::setCurrent(OSLWorld* world) { g_world = world; }
