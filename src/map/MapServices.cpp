// The installed map services and the rebuild signal.
#include "map/MapServices.h"

#include "platform/Assert.h"

namespace {
MapServices* gServices = nullptr;
std::function<void()> gNeedsRebuild;
}

MapServices& MapServices::current()
{
    VH_ASSERT(gServices != nullptr, QStringLiteral("no game installed the map's services (MapServices)"));
    return *gServices;
}

void MapServices::install(MapServices* services) { gServices = services; }

void MapServices::setNeedsRebuildHandler(std::function<void()> handler) { gNeedsRebuild = std::move(handler); }

void MapServices::setNeedsRebuild()
{
    // Calling an empty std::function throws std::bad_function_call, so this test is what lets a
    // hex change before a handler is set, or after an empty one replaced it.
    if (gNeedsRebuild) gNeedsRebuild();
}
