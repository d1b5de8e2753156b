// The running game's hex grid: set-up, saved form, questions, geometry, exploring, accessibility
// and hex masks.
#include "map/MapHex.h"

#include "platform/Assert.h"
#include "map/MapLimits.h"
#include "map/MapServices.h"
#include "map/MapZone.h"
#include "utilities/SaveFile.h"
#include "map/WorldMap.h"

#include <QMutex>
#include <algorithm>
#include <cmath>

namespace {

// Code on the main thread reads the pointer without this lock, since no other thread replaces it.
// Readers elsewhere go through MapHex::grid().
QMutex gGridMutex;               // guards the pointer for readers on other threads
std::shared_ptr<HexGrid> gGrid;  // written on the main thread only

// The hex shape, 34 rows of 32 pixels, bit 0 the leftmost.
constexpr quint32 kHexMask[kHexMaskRows] = {
    0x0003C000, 0x000FF800, 0x001FFF80, 0x00FFFF80, 0x01FFFFC0, 0x03FFFFF8, 0x07FFFFF0, 0x1FFFFFF8, 0x7FFFFFFE,
    0x3FFFFFFF, 0x3FFFFFFF, 0x3FFFFFFF, 0x3FFFFFFF, 0x3FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFE, 0xFFFFFFFC, 0xFFFFFFFC,
    0xFFFFFFFC, 0xFFFFFFFC, 0xFFFFFFFC, 0x7FFFFFFE, 0x3FFFFFFF, 0x3FFFFFFF, 0x7FFFFFFE, 0x7FFFFFFE, 0x1FFFFFF8,
    0x07FFFFE0, 0x03FFFFC0, 0x03FFFF00, 0x01FFFE00, 0x003FF800, 0x001FF800, 0x0003C000,
};

// Places whose surroundings stay accessible in a later chapter's rules, with how much less than
// the radius of accessibility reaches around each.
struct AccessiblePlace {
    const char* zone;
    // Subtracted from the grid's radius in updateAccessibility: with a radius of 5, a value of 3
    // opens the hexes within 2 steps of the place.
    qint32 radiusLess;
};
constexpr AccessiblePlace kLaterChapterPlaces[] = {
    {"Grove1", 3}, {"Grove2", 2}, {"Calderun", 1}, {"Kolvites", 1}, {"Stones", 1}, {"Hobrenning", 2},
};

// Map points far outside any map are held here before they become hex numbers.
constexpr double kMaxPointCoordinate = 1e7;

void SetGrid(std::shared_ptr<HexGrid> grid)
{
    // Declared before the lock so that it is destroyed after it: the old grid is then released
    // with the mutex already free. A reader that still holds the old grid keeps it alive until it
    // lets go.
    std::shared_ptr<HexGrid> replaced;
    QMutexLocker lock(&gGridMutex);
    replaced = std::move(gGrid);
    gGrid = std::move(grid);
}

// The grid that a change needs.
HexGrid& ChangingGrid()
{
    VH_ASSERT(gGrid != nullptr, QStringLiteral("MapHex not initialized"));
    return *gGrid;
}

// A dead hex never turns into an explored one; exploring it only removes its inaccessibility (6 to
// 4). An explored hex keeps 1 even when the value is 3, so passing through land does not hide it
// again.
quint8 Explored(quint8 old, quint8 value)
{
    if (old == kHexExplored || old == kHexDead) return old;
    if (old == kHexDeadInaccessible) return kHexDead;
    return value;
}

// Leaves exploration and death as they are: just the two inaccessible values move, each to its
// accessible counterpart, so the dead count does not change.
quint8 AccessAllowed(quint8 old)
{
    if (old == kHexInaccessible) return kHexUnexplored;
    if (old == kHexDeadInaccessible) return kHexDead;
    return old;
}

// Keeps whether the hex was accessible, but not whether it was explored: 1 becomes 4, so the hex
// drops out of totalExplored() and no longer opens land around it in updateAccessibility.
quint8 Deadened(quint8 old)
{
    if (old == kHexInaccessible) return kHexDeadInaccessible;
    if (old == kHexDead || old == kHexDeadInaccessible) return old;
    return kHexDead;
}

// Applies `change` to every hex within the radius; asks for a rebuild once when any changed.
template <class Change>
void ChangeNeighborhood(qint32 row, qint32 column, qint32 radius, Change change)
{
    // A centre outside the grid changes nothing, even if part of its neighbourhood would lie
    // inside, because walkNeighborhood returns at once.
    HexGrid& grid = ChangingGrid();
    bool changed = false;
    grid.walkNeighborhood(row, column, radius,
                          [&](qint32 index) { changed |= grid.setState(index, change(grid.state(index))); });
    if (changed) MapServices::setNeedsRebuild();
}

template <class Change>
void ChangeHex(qint32 row, qint32 column, Change change)
{
    HexGrid& grid = ChangingGrid();
    // Callers pass neighbours and line positions that may lie off the map; they are dropped here,
    // before an index is made from them. Column -1 of row 1 would otherwise give the index of the
    // last hex of row 0.
    if (!grid.contains(row, column)) return;
    const qint32 index = grid.indexOf(row, column);
    if (grid.setState(index, change(grid.state(index)))) MapServices::setNeedsRebuild();
}

int Sign(qint32 value) { return (value > 0) - (value < 0); }

}  // namespace

// --- Set-up and persistence ----------------------------------------------------------------

void MapHex::initializeWithRows(qint32 rows, qint32 columns, qint32 radiusOfAccessibility)
{
    SetGrid(std::make_shared<HexGrid>(rows, columns, radiusOfAccessibility));
}

void MapHex::saveTo(SaveFile& file)
{
    const HexGrid& grid = ChangingGrid();
    // The order must match the reads in initializeFrom. The number of state bytes is not written,
    // since the reader works it out as rows × columns.
    file.outputInt32(grid.rows());
    file.outputInt32(grid.columns());
    file.outputInt32(grid.radiusOfAccessibility());
    const QByteArray states = grid.stateBytes();
    file.outputBytes(states.size(), states.constData());
}

void MapHex::initializeFrom(SaveFile& file)
{
    // Each read is a statement of its own because the values must leave the file in the order
    // saveTo wrote them.
    const qint32 rows = file.readInt32();
    const qint32 columns = file.readInt32();
    const qint32 radius = file.readInt32();
    // The sizes are checked before they decide how much memory to reserve and how many bytes to
    // read.
    VH_ASSERT(rows >= 0 && rows <= kMaxMapRows && columns >= 0 && columns <= kMaxMapColumns,
              QStringLiteral("hex grid size implausible: %1 rows, %2 columns").arg(rows).arg(columns));
    QByteArray states(qsizetype(rows) * columns, Qt::Uninitialized);
    file.readBytesInto(states.size(), states.data());
    // The new grid is built in full, its dead hexes counted, before it replaces the current one,
    // so other threads see either the old grid or the finished new one.
    SetGrid(std::make_shared<HexGrid>(rows, columns, radius, states));
    MapServices::setNeedsRebuild();
}

std::shared_ptr<const HexGrid> MapHex::grid()
{
    // The copy of the pointer is made while the lock is held, and it keeps the grid alive if the
    // game replaces it later. It is the live grid and not a snapshot: its state bytes can still
    // change while the reader uses it.
    QMutexLocker lock(&gGridMutex);
    return gGrid;
}

void MapHex::resetForTesting() { SetGrid(nullptr); }

// These answer 0 before the first set-up, whereas the changing methods assert. They read the
// pointer without the lock and so belong to the main thread.
qint32 MapHex::rows() { return gGrid ? gGrid->rows() : 0; }
qint32 MapHex::columns() { return gGrid ? gGrid->columns() : 0; }
qint32 MapHex::totalHexes() { return gGrid ? gGrid->totalHexes() : 0; }
qint32 MapHex::deadHexes() { return gGrid ? gGrid->deadHexes() : 0; }
qint32 MapHex::totalExplored() { return gGrid ? gGrid->totalExplored() : 0; }
qint32 MapHex::radiusOfAccessibility() { return gGrid ? gGrid->radiusOfAccessibility() : 0; }

// --- Questions -------------------------------------------------------------------------------

bool MapHex::isExploredRow(qint32 row, qint32 column) { return gGrid && gGrid->isExploredRow(row, column); }
bool MapHex::isAccessibleRow(qint32 row, qint32 column) { return gGrid && gGrid->isAccessibleRow(row, column); }
bool MapHex::isDeadRow(qint32 row, qint32 column) { return gGrid && gGrid->isDeadRow(row, column); }
int MapHex::exploredRow(qint32 row, qint32 column) { return gGrid ? gGrid->exploredRow(row, column) : -1; }

// Tests the block of hexes under the zone's bounds and not the zone's shape, so an explored hex in
// an empty corner of the bounds is enough.
bool MapHex::zoneIsExplored(const MapZone& zone)
{
    if (!gGrid) return false;
    const QRectF bounds = zone.bounds().normalized();
    const HexPosition first = hexAtPoint(bounds.topLeft());
    const HexPosition last = hexAtPoint(bounds.bottomRight());
    // Clamping keeps a zone that reaches beyond the map from costing time there. A zone wholly
    // outside leaves an empty range: with 10 rows, a zone starting at row 12 gives 12 to 9, and
    // the loop does not run.
    const qint32 firstRow = std::max(first.row, 0), lastRow = std::min(last.row, gGrid->rows() - 1);
    const qint32 firstColumn = std::max(first.column, 0), lastColumn = std::min(last.column, gGrid->columns() - 1);
    for (qint32 row = firstRow; row <= lastRow; ++row)
        for (qint32 column = firstColumn; column <= lastColumn; ++column)
            if (gGrid->isExploredRow(row, column)) return true;
    return false;
}

// --- Geometry --------------------------------------------------------------------------------

HexPosition MapHex::hexAtPoint(const QPointF& point)
{
    // NaN would pass through clamp unchanged, so it becomes 0 first. The clamp then keeps the
    // quotients below within 32 bits, where the conversion to qint32 is defined: 1e7 / 26 is about
    // 384,615.
    const double x = std::clamp(std::isnan(point.x()) ? 0.0 : point.x(), -kMaxPointCoordinate, kMaxPointCoordinate);
    const double y = std::clamp(std::isnan(point.y()) ? 0.0 : point.y(), -kMaxPointCoordinate, kMaxPointCoordinate);
    // Truncation goes towards zero, so a point less than one hex height above the map still gives
    // row 0.
    const qint32 row = qint32(std::trunc(y / kHexHeight));
    // Odd rows start half a hex further left, so adding 15 lines them up with the even ones. The
    // point (100, 30) is in row 1, and (100 + 15) / 30 truncates to column 3, whose square spans x
    // from 75 to 105.
    const qint32 column = qint32(std::trunc(((row & 1) ? x + kHexWidth / 2 : x) / kHexWidth));
    return {row, column};
}

QPointF MapHex::centerOfHex(const HexPosition& hex)
{
    // The half hex to the middle and the half-hex shift cancel out in odd rows: hex (1, 3) has its
    // centre at x = 90, hex (2, 3) at x = 105.
    const qreal x = (hex.row & 1) ? qreal(kHexWidth) * hex.column : kHexWidth * (hex.column + 0.5);
    const QPointF center(x, kHexHeight * (hex.row + 0.5));
    // Converting back proves that this formula and hexAtPoint agree. A hex with a negative row or
    // column fails: the centre of row -1 is at y = -13, which truncates to row 0.
    const HexPosition back = hexAtPoint(center);
    VH_ASSERT(back == hex, QStringLiteral("centerOfHex: %1 %2 is within (%3 %4)")
                               .arg(hex.row).arg(hex.column).arg(back.row).arg(back.column));
    return center;
}

QRectF MapHex::squareForRow(qint32 row, qint32 column)
{
    // This shift must stay the same as the one in hexAtPoint and in HexGrid::neighborsOf, or
    // points, squares and neighbours would disagree about odd rows.
    const qreal x = qreal(kHexWidth) * column - ((row & 1) ? kHexWidth / 2 : 0);
    return QRectF(x, qreal(kHexHeight) * row, kHexWidth, kHexHeight);
}

QRectF MapHex::rectForRow(qint32 row, qint32 column)
{
    return squareForRow(row, column).adjusted(-2, -8, 2, 8);
}

// --- Changing states -------------------------------------------------------------------------

void MapHex::exploreRow(qint32 row, qint32 column, quint8 value)
{
    ChangeHex(row, column, [value](quint8 old) { return Explored(old, value); });
}

void MapHex::exploreNeighborsOfRow(qint32 row, qint32 column, qint32 radius, quint8 value)
{
    ChangeNeighborhood(row, column, radius, [value](quint8 old) { return Explored(old, value); });
}

void MapHex::allowAccessToNeighborsOfRow(qint32 row, qint32 column, qint32 radius)
{
    ChangeNeighborhood(row, column, radius, AccessAllowed);
}

void MapHex::allowAccessToRow(qint32 row, qint32 column) { ChangeHex(row, column, AccessAllowed); }

void MapHex::deadenRow(qint32 row, qint32 column) { ChangeHex(row, column, Deadened); }

void MapHex::exploreBetween(const HexPosition& from, const HexPosition& to, quint8 value)
{
    // Bresenham's line on (row, column), a radius-1 neighbourhood at every step.
    exploreNeighborsOfRow(from.row, from.column, 1, value);
    // The longer span decides which axis moves at every step, so the loop ends exactly at the
    // target. Equal spans take the second branch, and when both ends are the same hex neither loop
    // runs and just the first neighbourhood is explored.
    const qint32 rowSpan = std::abs(to.row - from.row);
    const qint32 columnSpan = std::abs(to.column - from.column);
    const int rowStep = Sign(to.row - from.row);
    const int columnStep = Sign(to.column - from.column);
    qint32 row = from.row;
    qint32 column = from.column;
    if (rowSpan > columnSpan) {
        // The sign of the error tells when the shorter axis has to move too. From (0, 0) to (4, 2)
        // it starts at 0, then alternates between -4 and 0, giving (1, 1), (2, 1), (3, 2) and (4,
        // 2). It is 64 bits wide so that doubling a span cannot overflow.
        qint64 error = 2 * qint64(columnSpan) - rowSpan;
        while (row != to.row) {
            const bool across = error >= 0;
            if (across) column += columnStep;
            row += rowStep;
            error += 2 * qint64(columnSpan);
            if (across) error -= 2 * qint64(rowSpan);
            // A diagonal step need not lead to a neighbour: (1, 1) and (2, 2) do not touch, as odd
            // rows sit further left. Their radius-1 neighbourhoods share (2, 1), so the explored
            // strip has no gap.
            exploreNeighborsOfRow(row, column, 1, value);
        }
    } else {
        // The same walk with rows and columns exchanged.
        qint64 error = 2 * qint64(rowSpan) - columnSpan;
        while (column != to.column) {
            const bool across = error >= 0;
            if (across) row += rowStep;
            column += columnStep;
            error += 2 * qint64(rowSpan);
            if (across) error -= 2 * qint64(columnSpan);
            exploreNeighborsOfRow(row, column, 1, value);
        }
    }
}

void MapHex::exploreBetweenAndPointAs(const QPointF& from, const QPointF& to, quint8 value)
{
    exploreBetween(hexAtPoint(from), hexAtPoint(to), value);
}

void MapHex::exploreRowColumnWithinAs(qint32 row, qint32 column, const QRectF& within, quint8 value)
{
    // Squares that merely touch the edge of the rectangle do not intersect it, so they stay as
    // they are.
    if (MapRectsIntersect(squareForRow(row, column), within)) exploreRow(row, column, value);
}

void MapHex::exploreHexRingAtRow(qint32 row, qint32 column, const QRectF& within)
{
    // The middle hex is explored without a test against the rectangle; only its neighbours are
    // held to it. A middle hex off the map is ignored, but its neighbours inside the grid are
    // still explored.
    exploreRow(row, column, kHexExplored);
    HexPosition around[6];
    HexGrid::neighborsOf(row, column, around);
    for (const HexPosition& hex : around) exploreRowColumnWithinAs(hex.row, hex.column, within, kHexExplored);
}

void MapHex::exploreZone(const MapZone& zone, bool quick)
{
    const QRectF bounds = zone.bounds().normalized();
    const HexPosition first = hexAtPoint(bounds.topLeft());
    const HexPosition last = hexAtPoint(bounds.bottomRight());
    const bool precise = !quick || zone.hasFlag(kZonePreciseExploration);
    // Hexes further out than one beyond the grid's edge have no ring inside it.
    const HexGrid& grid = ChangingGrid();
    // With 10 rows the range is at most -1 to 10: a hex just off the map can have its middle
    // inside the zone and so reveal hexes along the edge.
    const qint32 firstRow = std::max(first.row, -1), lastRow = std::min(last.row, grid.rows());
    const qint32 firstColumn = std::max(first.column, -1), lastColumn = std::min(last.column, grid.columns());
    for (qint32 row = firstRow; row <= lastRow; ++row) {
        for (qint32 column = firstColumn; column <= lastColumn; ++column) {
            const QPointF middle = squareForRow(row, column).center();
            // The middle of the hex's square stands for the whole hex. The rings around the
            // accepted hexes then fill in the border, cut off at the zone's bounds.
            const bool inside = precise ? zone.containsPoint(middle) : MapRectContainsPoint(bounds, middle);
            if (inside) exploreHexRingAtRow(row, column, bounds);
        }
    }
    // A zone smaller than a hex, or a thin one, may contain no hex's middle. Exploring around its
    // centre as well makes sure that it still reveals something when that centre is on the map.
    const HexPosition center = hexAtPoint(zone.center());
    exploreHexRingAtRow(center.row, center.column, bounds);
}

void MapHex::exploreZones(const QList<MapZone*>& zones, bool quick)
{
    for (const MapZone* zone : zones) exploreZone(*zone, quick);
}

void MapHex::updateAccessibility()
{
    HexGrid& grid = ChangingGrid();
    bool changed = false;

    // 1. Everything not explored, passed or dead is closed ...
    std::vector<qint32> explored;
    // Closing has to finish before any opening, or it would undo it. The same pass collects the
    // explored hexes, which steps 2 to 4 leave unchanged. Dead hexes are not closed here, but an
    // inaccessible one (6) can become 4 later.
    for (qint32 index = 0; index < grid.totalHexes(); ++index) {
        const quint8 state = grid.state(index);
        if (state == kHexExplored) explored.push_back(index);
        else if (state != kHexPassed && state != kHexDead && state != kHexDeadInaccessible)
            changed |= grid.setState(index, kHexInaccessible);
    }
    // 2. ... and opened again within the radius of every explored hex (one walk from all of
    // them reaches the same hexes as a walk from each).
    const auto allow = [&](qint32 index) { changed |= grid.setState(index, AccessAllowed(grid.state(index))); };
    grid.walkNeighborhoods(explored, grid.radiusOfAccessibility(), allow);

    // A reduced radius may fall to 0 or below, and the place's own hex is opened even then: a grid
    // radius of 3 less 4 gives -1, which visits the starting hex alone. A point off the map opens
    // nothing.
    const auto allowAround = [&](const QPointF& point, qint32 radius) {
        const HexPosition hex = hexAtPoint(point);
        grid.walkNeighborhood(hex.row, hex.column, radius, allow);
    };
    const qint32 radius = grid.radiusOfAccessibility();
    const WorldMap* map = WorldMap::sharedMap();

    // 3. The way of the migration stays open.
    if (const MapZone* first = map->zoneWithName(QStringLiteral("Migrate1"))) {
        allowAround(first->center(), radius - 2);
        if (const MapZone* second = map->zoneWithName(QStringLiteral("Migrate2"))) {
            allowAround(second->center(), radius - 4);
            allowAround((first->center() + second->center()) / 2, radius - 2);
        }
    }

    // 4. A later chapter's places.
    if (MapServices::current().chapterCode() == 2) {
        // A place whose zone the map does not have is skipped.
        for (const AccessiblePlace& place : kLaterChapterPlaces)
            if (const MapZone* zone = map->zoneWithName(QString::fromLatin1(place.zone)))
                allowAround(zone->center(), radius - place.radiusLess);
    }

    // A hex that was closed and opened again counts as changed, so a rebuild may be asked for even
    // when every state ends as it began. One request covers all the steps.
    if (changed) MapServices::setNeedsRebuild();
}

// --- Masks -----------------------------------------------------------------------------------

void MapHex::drawMaskForRow(qint32 row, qint32 column, quint8* buffer, int width, int height)
{
    // A null buffer is accepted only when the mask has no pixels, because then nothing is written.
    VH_PARAMETER_ASSERT(buffer != nullptr || width <= 0 || height <= 0);
    const QRectF rect = rectForRow(row, column);
    // The mask starts at the drawing rectangle's corner and not at the square's: for hex (1, 3)
    // that is (75 - 2, 26 - 8) = (73, 18).
    const qint64 x0 = qint64(rect.x());
    const qint64 y0 = qint64(rect.y());
    for (int i = 0; i < kHexMaskRows && y0 + i < height; ++i) {
        const qint64 y = y0 + i;
        // Rows above the buffer are skipped one by one, since later rows of the same hex may still
        // fall inside it; rows below its end stop the loop.
        if (y < 0) continue;
        const quint32 bits = kHexMask[i];
        // The width test comes first because shifting a 32-bit value by 32 is undefined. The
        // second test ends the row once no set bits remain.
        for (int j = 0; j < kHexMaskWidth && (bits >> j) != 0; ++j) {
            const qint64 x = x0 + j;
            if (x >= width) break;
            // Pixels outside the shape are left alone, so hexes drawn one after another into the
            // same buffer add up, even where their rectangles overlap. The offset is computed in
            // 64 bits because y and x are.
            if ((bits >> j) & 1u && x >= 0) buffer[y * width + x] = 0;
        }
    }
}

// The pointer is to constant data that lasts as long as the program; the caller must not free it.
const quint32* MapHex::hexMask() { return kHexMask; }
