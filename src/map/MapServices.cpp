// The installed map services and the rebuild signal.
#include "map/MapServices.h"

namespace {
MapServices gDefaultServices;
MapServices* gServices = nullptr;
std::function<void()> gNeedsRebuild;
}

MapServices& MapServices::current() { return gServices ? *gServices : gDefaultServices; }

void MapServices::install(MapServices* services) { gServices = services; }

void MapServices::setNeedsRebuildHandler(std::function<void()> handler) { gNeedsRebuild = std::move(handler); }

void MapServices::setNeedsRebuild()
{
    if (gNeedsRebuild) gNeedsRebuild();
}
