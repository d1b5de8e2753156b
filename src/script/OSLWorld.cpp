// The world that script values consult, installed by the game state.
#include "script/OSLWorld.h"

#include "platform/Assert.h"

namespace {
OSLWorld* g_scriptWorld = nullptr;
}

OSLWorld* OSLWorld::current() { return g_scriptWorld; }

OSLWorld& OSLWorld::shared()
{
    VH_ASSERT(g_scriptWorld != nullptr, QStringLiteral("no game installed the script values' world (OSLWorld)"));
    return *g_scriptWorld;
}

void OSLWorld::setCurrent(OSLWorld* world) { g_scriptWorld = world; }
