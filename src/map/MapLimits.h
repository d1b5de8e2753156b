// Limits of the hex grid and the zone map, each with the reason it has the value it has.
#pragma once

#include <QtGlobal>

// A hex of a zone travels as the number row × 1000 + column (hexesInZone, the scripts that
// read it), so a grid may have at most 1000 columns; rows share the bound so that a grid,
// which is rows × columns bytes, stays below a megabyte. A map image of 1000 hexes is 30000
// points wide: far beyond any chapter's map.
constexpr qint32 kMaxMapRows = 1000;
constexpr qint32 kMaxMapColumns = 1000;

// A hex's square, in map points; odd rows are shifted left by half a hex.
constexpr int kHexWidth = 30;
constexpr int kHexHeight = 26;

// The hex shape cut out of the map image's masks: rows of 32 pixels.
constexpr int kHexMaskRows = 34;
constexpr int kHexMaskWidth = 32;

// The radius of accessibility when the map file gives none. A radius wider than the widest grid
// reaches no hex more, while each ring of it costs the walk time: the map file may give at most
// that.
constexpr qint32 kDefaultRadiusOfAccessibility = 5;
constexpr qint32 kMaxRadiusOfAccessibility = kMaxMapRows;

// A zone's image alpha (of 255) above this counts as part of the zone's shape.
constexpr int kZoneAlphaThreshold = 1;

// The saved list of movable zones can name no more zones than a map has; a map with more
// zones than a saved container can hold could not be saved.
constexpr qint32 kMaxMapZones = 32766;
