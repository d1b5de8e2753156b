#include "ui/screens/MapNamesAhead.h"

#include "game/Game.h"
#include "map/MapZone.h"
#include "map/WorldMap.h"
#include "model/Clan.h"
#include "playerclan/PlayerClan.h"
#include "ui/screens/MapView.h"

#include <QElapsedTimer>
#include <QTimer>

namespace {

// How long one pass of the loop shapes names: one name at least.
constexpr qint64 kPassBudgetNs = 2'000'000;

struct Queue {
    QList<MapNamesAhead::Name> names;
    bool gather = false;  // the game's names are to be looked through at the next pass
    QTimer* timer = nullptr;
};

Queue& queue()
{
    static Queue q;
    return q;
}

void shapeSome()
{
    Queue& q = queue();
    QElapsedTimer taken;
    taken.start();
    if (q.gather) {
        q.gather = false;
        for (const MapNamesAhead::Name& name : MapNamesAhead::namesOfGame())
            if (!MapText::isShaped(name.text, name.underline) && !q.names.contains(name)) q.names.append(name);
    }
    while (!q.names.isEmpty()) {
        const MapNamesAhead::Name name = q.names.takeFirst();
        MapText::shape(name.text, name.underline);
        if (taken.nsecsElapsed() >= kPassBudgetNs) break;
    }
    if (q.names.isEmpty()) q.timer->stop();
}

}  // namespace

namespace MapNamesAhead {

QList<Name> namesOfGame()
{
    QList<Name> names;
    const PlayerClan* us = Game::sharedGameExists() ? PlayerClan::playerClan() : nullptr;
    if (!us) return names;
    const auto add = [&names](const QString& text, bool mayUnderline) {
        if (text.isEmpty()) return;
        for (const Name& name : {Name{text, false}, Name{text, true}})
            if ((mayUnderline || !name.underline) && !names.contains(name)) names.append(name);
    };
    add(us->name(), true);
    for (const Clan* clan : us->clansKnown()) add(clan->name(), clan->inOurTribe());
    for (const MapView::SpecialArea& area : MapView::specialAreas()) add(area.label, false);
    if (const WorldMap* map = WorldMap::sharedMap())
        for (const MapZone* zone : map->allZones())
            if (!MapView::symbolVisible(*zone) && MapView::labelVisible(*zone)) add(zone->label(), false);
    return names;
}

void shapeInIdlePasses()
{
    Queue& q = queue();
    q.gather = true;
    if (!q.timer) {
        // A timer of no interval times out at each pass of the loop once the events waiting
        // have been handled.
        q.timer = new QTimer;
        q.timer->setInterval(0);
        QObject::connect(q.timer, &QTimer::timeout, [] { shapeSome(); });
    }
    if (!q.timer->isActive()) q.timer->start();
}

bool waiting() { return queue().gather || !queue().names.isEmpty(); }

}  // namespace MapNamesAhead
