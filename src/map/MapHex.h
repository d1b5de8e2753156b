// The running game's hex grid: what the player's clan knows of the land, hex by hex. Class-level
// state (one grid per running game) with the questions about hexes, the conversion between map
// points and hexes, exploring (one hex, neighbourhoods, lines, rings, whole zones), the
// recomputing of accessibility, the hex masks cut out of the map image, and the grid's saved
// form. Changes happen on the main thread; another thread takes grid() once and reads that.
#pragma once

#include "map/HexGrid.h"
#include "map/MapGeometry.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <memory>

class MapZone;
class SaveFile;

class MapHex {
public:
    MapHex() = delete;

    // --- Set-up and persistence ------------------------------------------------------------
    // Replaces the grid with one of that size, every hex 0, no dead hex.
    static void initializeWithRows(qint32 rows, qint32 columns, qint32 radiusOfAccessibility);
    // int32 rows, int32 columns, int32 radius of accessibility, then the state bytes, row-major.
    static void saveTo(SaveFile& file);
    // Reads that form and replaces the grid; the grid stays as it was when the form is refused.
    static void initializeFrom(SaveFile& file);
    // The grid, for readers on other threads; nullptr before the first set-up.
    static std::shared_ptr<const HexGrid> grid();
    // Drops the grid (tests).
    static void resetForTesting();

    static qint32 rows();
    static qint32 columns();
    static qint32 totalHexes();
    static qint32 deadHexes();
    static qint32 totalExplored();
    static qint32 radiusOfAccessibility();

    // --- Questions (a hex outside the grid is never explored, accessible or dead) ----------
    static bool isExploredRow(qint32 row, qint32 column);
    static bool isAccessibleRow(qint32 row, qint32 column);
    static bool isDeadRow(qint32 row, qint32 column);
    // The state byte as a signed number; -1 outside the grid.
    static int exploredRow(qint32 row, qint32 column);
    // Whether any hex of the block from the hex at the zone's top-left corner to the hex at its
    // bottom-right corner is explored.
    static bool zoneIsExplored(const MapZone& zone);

    // --- Geometry --------------------------------------------------------------------------
    static HexPosition hexAtPoint(const QPointF& point);
    // Asserts "centerOfHex: %d %d is within (%d %d)" when the centre maps to another hex.
    static QPointF centerOfHex(const HexPosition& hex);
    static QRectF squareForRow(qint32 row, qint32 column);
    // The square grown by 2 left and right and by 8 at the top and bottom: where a hex is drawn.
    static QRectF rectForRow(qint32 row, qint32 column);

    // --- Changing states (assert "MapHex not initialized" without a grid) ------------------
    // Value 1 reveals, 3 marks as passed; 1 and 4 stay, 6 becomes 4, anything else the value.
    static void exploreRow(qint32 row, qint32 column, quint8 value);
    // The hex and everything within the radius of it.
    static void exploreNeighborsOfRow(qint32 row, qint32 column, qint32 radius, quint8 value);
    static void allowAccessToNeighborsOfRow(qint32 row, qint32 column, qint32 radius);
    // 2 becomes 0 and 6 becomes 4; other values stay.
    static void allowAccessToRow(qint32 row, qint32 column);
    // 2 becomes 6; 4 and 6 stay; anything else becomes 4.
    static void deadenRow(qint32 row, qint32 column);
    // Exploration along the line of hexes from `from` to `to`, a radius-1 neighbourhood at
    // every hex of the line.
    static void exploreBetween(const HexPosition& from, const HexPosition& to, quint8 value);
    // The same between the hexes at two points.
    static void exploreBetweenAndPointAs(const QPointF& from, const QPointF& to, quint8 value);
    // Explores the hex with 1, and each neighbour whose square intersects `within` with 1.
    static void exploreHexRingAtRow(qint32 row, qint32 column, const QRectF& within);
    // Explores the hex with `value` when its square intersects `within`.
    static void exploreRowColumnWithinAs(qint32 row, qint32 column, const QRectF& within, quint8 value);
    // Reveals the hexes under a zone: the precise shape test unless `quick` (and the zone has no
    // flag 4), otherwise the zone's bounds.
    static void exploreZone(const MapZone& zone, bool quick);
    static void exploreZones(const QList<MapZone*>& zones, bool quick);
    // Every hex not explored, passed or dead becomes inaccessible; then the land within the
    // radius of accessibility of every explored hex, and around the migration and chapter
    // places, becomes accessible again.
    static void updateAccessibility();

    // --- Masks -----------------------------------------------------------------------------
    // Clears (sets to 0) the hex's shape in an 8-bit mask of width × height bytes, row-major,
    // at the hex's drawing rectangle.
    static void drawMaskForRow(qint32 row, qint32 column, quint8* buffer, int width, int height);
    // The 34 rows of the hex shape, bit 0 the leftmost pixel.
    static const quint32* hexMask();
};
