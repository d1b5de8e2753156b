// The hex grid: geometry, state bytes, exploring, accessibility, masks and the saved form.
#include "map/MapLimits.h"
#include "MapTestSupport.h"

#include <QSet>
#include <set>
#include <vector>

namespace {

// Checks the static hex grid behind MapHex by comparing its answers with hand-worked tables and
// with a slow recursive walk that serves as the oracle for anything spreading over neighbours.
// Hexes are collected as linear indices, column + row * columns, so sets from the walk and sets
// read back from the grid compare directly. The grid is shared state: a test calls
// initializeWithRows before changing hexes, and calls it again wherever a clean start matters.
// Some tests write state bytes straight into the grid through setState, to reach states that the
// public calls would not leave there. Accessibility tests also depend on the zones of the shared
// map and on the fixture's services.
class MapHexTest : public MapTest {};

// The walk as the rules describe it: treat the hex, then, while the radius lasts, each of its
// six neighbours with the radius less one; nothing beyond the grid's edge.
void ReferenceWalk(qint32 rows, qint32 columns, qint32 row, qint32 column, qint32 radius, std::set<qint32>& reached)
{
    // The edge test comes before the insert and the recursion, so a path that leaves the grid ends
    // there and cannot re-enter from outside. It also keeps the index unique: without it, column
    // -1 of row 1 would alias the last hex of row 0.
    if (row < 0 || row >= rows || column < 0 || column >= columns) return;
    reached.insert(column + row * columns);
    // The hex is already inserted at this point, so a radius of zero or less still yields the
    // start hex alone. The neighbourhood test relies on that for its radius of -2.
    if (radius <= 0) return;
    HexPosition around[6];
    HexGrid::neighborsOf(row, column, around);
    // Hexes are revisited freely and the set absorbs the duplicates. The cost grows about sixfold
    // with each step of radius, which is acceptable for the radii of at most 5 used here but not
    // for large ones.
    for (const HexPosition& hex : around) ReferenceWalk(rows, columns, hex.row, hex.column, radius - 1, reached);
}

// Reads the whole current grid through the public query and uses the same indexing as
// ReferenceWalk, so both results can be compared with ==. States 2, 4 and 6 are left out, which
// means dead hexes never appear in the result.
std::set<qint32> AccessibleHexes()
{
    std::set<qint32> hexes;
    for (qint32 row = 0; row < MapHex::rows(); ++row)
        for (qint32 column = 0; column < MapHex::columns(); ++column)
            if (MapHex::isAccessibleRow(row, column)) hexes.insert(column + row * MapHex::columns());
    return hexes;
}

}  // namespace

// --- Geometry --------------------------------------------------------------------------------

TEST_F(MapHexTest, PointsFallInTheHexWhoseSquareHoldsThem)
{
    // The points straddle the edges of squares 30 wide and 26 high, with odd rows shifted 15 to
    // the left. For (16, 27) the row is 27 / 26 = 1 and the column (16 + 15) / 30 = 1, while (14,
    // 27) gives 29 / 30 = 0. A left or top edge belongs to the hex it starts: x = 315 in row 11 is
    // 330 / 30 = 11, but 314.9 is still column 10.
    const struct {
        QPointF point;
        HexPosition hex;
    } cases[] = {
        {{14, 25}, {0, 0}}, {{16, 25}, {0, 0}},  {{16, 27}, {1, 1}},  {{14, 27}, {1, 0}},
        {{29.9, 0}, {0, 0}}, {{30, 0}, {0, 1}},  {{0, 26}, {1, 0}},   {{15, 26}, {1, 1}},
        {{45, 52}, {2, 1}}, {{300, 260}, {10, 10}}, {{314.9, 286}, {11, 10}}, {{315, 286}, {11, 11}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("(%1, %2)").arg(c.point.x()).arg(c.point.y()).toStdString());
        EXPECT_EQ(MapHex::hexAtPoint(c.point), c.hex);
        // Every such point lies in the hex's square.
        EXPECT_TRUE(MapRectContainsPoint(MapHex::squareForRow(c.hex.row, c.hex.column), c.point));
    }
}

TEST_F(MapHexTest, CentresMapBackToTheirHexesAndSquaresShiftOddRowsLeft)
{
    // Row 1 is odd, so column 1 starts at 30 - 15 = 15 and its centre is at 15 + 15 = 30;
    // vertically it is 26 + 13 = 39.
    EXPECT_EQ(MapHex::centerOfHex({1, 1}), QPointF(30, 39));
    EXPECT_EQ(MapHex::centerOfHex({0, 0}), QPointF(15, 13));
    for (qint32 row = 0; row < 12; ++row)
        for (qint32 column = 0; column < 12; ++column) {
            const QPointF center = MapHex::centerOfHex({row, column});
            EXPECT_EQ(MapHex::hexAtPoint(center), (HexPosition{row, column}));
            EXPECT_EQ(MapHex::squareForRow(row, column).center(), center);
        }
    // Row 3 shifts column 2 from 60 to 45, and its top is 3 * 26 = 78. The drawing rectangle is
    // larger than the square: it starts 2 further left and 8 higher, at (43, 70), and measures 34
    // × 42, so rectangles of adjacent hexes overlap.
    EXPECT_EQ(MapHex::squareForRow(0, 2), QRectF(60, 0, 30, 26));
    EXPECT_EQ(MapHex::squareForRow(3, 2), QRectF(45, 78, 30, 26));
    EXPECT_EQ(MapHex::rectForRow(3, 2), QRectF(43, 70, 34, 42));
    // A centre that lands in another hex is a programming error.
    EXPECT_FAILURE_CONTAINS(MapHex::centerOfHex({1, -1}), "centerOfHex: 1 -1 is within (1 0)");
}

TEST_F(MapHexTest, NeighboursSitAroundTheHexOnBothKindsOfRow)
{
    HexPosition around[6];
    HexGrid::neighborsOf(2, 5, around);  // even row
    // The order is checked as well as the contents: two above, left and right, two below, each
    // pair from left to right. On an even row the hexes above and below have columns c and c + 1,
    // on an odd row c - 1 and c.
    EXPECT_EQ(std::vector<HexPosition>(around, around + 6),
              (std::vector<HexPosition>{{1, 5}, {1, 6}, {2, 4}, {2, 6}, {3, 5}, {3, 6}}));
    HexGrid::neighborsOf(3, 5, around);  // odd row, half a hex to the left
    EXPECT_EQ(std::vector<HexPosition>(around, around + 6),
              (std::vector<HexPosition>{{2, 4}, {2, 5}, {3, 4}, {3, 6}, {4, 4}, {4, 5}}));
    // Every neighbour's centre is one hex away: 30 points, give or take the rounding of a hex.
    for (qint32 row : {2, 3}) {
        HexGrid::neighborsOf(row, 5, around);
        for (const HexPosition& hex : around) {
            // Within a row the centres are 30 apart, giving 900. Between rows they differ by 15
            // and 26, giving 225 + 676 = 901. These values are whole numbers, so exact comparison
            // of the floating-point results works.
            const qreal d2 = MapDistanceSquared(MapHex::centerOfHex({row, 5}), MapHex::centerOfHex(hex));
            EXPECT_TRUE(d2 == 900 || d2 == 15 * 15 + 26 * 26) << hex.row << "," << hex.column;
        }
    }
}

// --- State bytes -----------------------------------------------------------------------------

TEST_F(MapHexTest, StateBytesAnswerTheQuestions)
{
    MapHex::initializeWithRows(1, 9, 5);
    // Only 1 counts as explored, only 4 and 6 as dead, and 2, 4 and 6 as closed. The values above
    // 6, and 5, show that an unknown byte is treated as open and neither explored nor dead.
    const struct {
        quint8 state;
        bool explored, accessible, dead;
    } cases[] = {
        {0, false, true, false}, {1, true, true, false},  {2, false, false, false},
        {3, false, true, false}, {4, false, false, true}, {5, false, true, false},
        {6, false, false, true}, {7, false, true, false}, {8, false, true, false},
    };
    // MapHex hands out a pointer to a const grid; the cast lets the test place raw bytes without
    // passing through the transitions of exploreRow or deadenRow.
    auto grid = std::const_pointer_cast<HexGrid>(MapHex::grid());
    for (int i = 0; i < 9; ++i) grid->setState(i, cases[i].state);
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(int(cases[i].state));
        EXPECT_EQ(MapHex::isExploredRow(0, i), cases[i].explored);
        EXPECT_EQ(MapHex::isAccessibleRow(0, i), cases[i].accessible);
        EXPECT_EQ(MapHex::isDeadRow(0, i), cases[i].dead);
        // exploredRow returns the raw state byte, not a yes or no. The value -1 is therefore free
        // to mean a hex outside the grid, as checked below.
        EXPECT_EQ(MapHex::exploredRow(0, i), cases[i].state);
    }
    // The two dead hexes are those with bytes 4 and 6, so deadHexes is right even when the bytes
    // were written by setState.
    EXPECT_EQ(MapHex::deadHexes(), 2);
    EXPECT_EQ(MapHex::totalExplored(), 1);
    // Outside the grid: nothing, and -1.
    for (HexPosition outside : {HexPosition{-1, 0}, HexPosition{1, 0}, HexPosition{0, -1}, HexPosition{0, 9}}) {
        EXPECT_FALSE(MapHex::isExploredRow(outside.row, outside.column));
        EXPECT_FALSE(MapHex::isAccessibleRow(outside.row, outside.column));
        EXPECT_FALSE(MapHex::isDeadRow(outside.row, outside.column));
        EXPECT_EQ(MapHex::exploredRow(outside.row, outside.column), -1);
    }
}

TEST_F(MapHexTest, ChangesFollowTheirTablesAndCountTheDead)
{
    // From each state: exploring with 1, exploring with 3, allowing access, deadening.
    const struct {
        // Rules held by the table: explored (1) is never lowered to passed (3); a dead hex is
        // never revived, though exploring or opening it turns 6 into 4; opening changes only the
        // closed states, 2 to 0 and 6 to 4. Deadening remembers whether the hex was closed, so 2
        // becomes 6 while 0, 1 and 3 become 4.
        quint8 from, explored, passed, allowed, deadened;
    } cases[] = {
        {0, 1, 3, 0, 4}, {1, 1, 1, 1, 4}, {2, 1, 3, 0, 6}, {3, 1, 3, 3, 4}, {4, 4, 4, 4, 4}, {6, 4, 4, 4, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.from));
        // Each operation must begin from the same byte, so the grid is rebuilt before every one.
        // The rebuild also clears the dead count left by the previous step.
        const auto start = [&] {
            MapHex::initializeWithRows(1, 1, 5);
            std::const_pointer_cast<HexGrid>(MapHex::grid())->setState(0, c.from);
        };
        start();
        MapHex::exploreRow(0, 0, 1);
        EXPECT_EQ(MapHex::exploredRow(0, 0), c.explored);
        start();
        MapHex::exploreRow(0, 0, 3);
        EXPECT_EQ(MapHex::exploredRow(0, 0), c.passed);
        start();
        MapHex::allowAccessToRow(0, 0);
        EXPECT_EQ(MapHex::exploredRow(0, 0), c.allowed);
        start();
        // Taken before deadening because states 4 and 6 are dead from the start: for them the
        // count is 1 before and must stay 1, for the others it goes from 0 to 1.
        const qint32 deadBefore = MapHex::deadHexes();
        MapHex::deadenRow(0, 0);
        MapHex::deadenRow(0, 0);
        EXPECT_EQ(MapHex::exploredRow(0, 0), c.deadened);
        EXPECT_EQ(MapHex::deadHexes(), 1) << "deadening twice counts once";
        EXPECT_EQ(deadBefore, HexGrid::isDeadState(c.from) ? 1 : 0);
    }
}

TEST_F(MapHexTest, ChangesNeedAGridAndIgnoreHexesOutsideIt)
{
    // These calls must stay ahead of initializeWithRows, since they depend on no grid existing.
    // Changes fail loudly without a grid, whereas the queries after them quietly answer -1 and
    // false.
    EXPECT_FAILURE_CONTAINS(MapHex::exploreRow(0, 0, 1), "MapHex not initialized");
    EXPECT_FAILURE_CONTAINS(MapHex::deadenRow(0, 0), "MapHex not initialized");
    EXPECT_FAILURE_CONTAINS(MapHex::allowAccessToRow(0, 0), "MapHex not initialized");
    EXPECT_FAILURE_CONTAINS(MapHex::updateAccessibility(), "MapHex not initialized");
    EXPECT_EQ(MapHex::exploredRow(0, 0), -1);
    EXPECT_FALSE(MapHex::isAccessibleRow(0, 0));

    MapHex::initializeWithRows(3, 3, 5);
    // With a 3 × 3 grid the valid indices are 0 to 2, so row 3 and column 3 are the first ones
    // past the end. Unlike a missing grid, a bad position is not an error: it changes no byte, no
    // count, and asks for no rebuild.
    MapHex::exploreRow(-1, 0, 1);
    MapHex::exploreRow(0, 3, 1);
    MapHex::deadenRow(3, 0);
    MapHex::exploreNeighborsOfRow(5, 5, 2, 1);  // outside: stops at once
    EXPECT_EQ(MapHex::totalExplored(), 0);
    EXPECT_EQ(MapHex::deadHexes(), 0);
    EXPECT_EQ(rebuilds, 0);
}

TEST_F(MapHexTest, EveryChangeOfAByteAsksForARebuild)
{
    MapHex::initializeWithRows(5, 5, 5);
    MapHex::exploreRow(1, 1, 1);
    EXPECT_EQ(rebuilds, 1);
    MapHex::exploreRow(1, 1, 1);  // no change
    // Exploring an explored hex as passed leaves it at 1, so no byte changes and the counter stays
    // at 1.
    MapHex::exploreRow(1, 1, 3);
    EXPECT_EQ(rebuilds, 1);
    MapHex::deadenRow(2, 2);
    MapHex::allowAccessToRow(3, 3);  // 0 stays 0
    EXPECT_EQ(rebuilds, 2);
    // The centre (2, 2) is dead and keeps its byte, while its six neighbours go from 0 to 1. Six
    // changes must still raise the counter by one only, from 2 to 3.
    MapHex::exploreNeighborsOfRow(2, 2, 1, 1);
    EXPECT_EQ(rebuilds, 3) << "one request for a whole neighbourhood";
}

// --- Neighbourhoods, lines, rings ------------------------------------------------------------

TEST_F(MapHexTest, NeighbourhoodsReachTheSameHexesAsTheNeighbourByNeighbourWalk)
{
    const qint32 rows = 9, columns = 11;
    for (qint32 radius : {-2, 0, 1, 2, 3, 4}) {
        // The starts cover an interior hex on each kind of row, two opposite corners, and odd rows
        // at the left and right edges, where the half-hex shift changes which neighbours exist.
        for (HexPosition start : {HexPosition{4, 5}, HexPosition{3, 5}, HexPosition{0, 0}, HexPosition{8, 10},
                                  HexPosition{1, 0}, HexPosition{7, 10}}) {
            SCOPED_TRACE(QStringLiteral("radius %1 at %2,%3").arg(radius).arg(start.row).arg(start.column).toStdString());
            std::set<qint32> expected;
            ReferenceWalk(rows, columns, start.row, start.column, radius, expected);
            MapHex::initializeWithRows(rows, columns, 5);
            MapHex::exploreNeighborsOfRow(start.row, start.column, radius, 1);
            std::set<qint32> explored;
            // The index is split back into row and column by dividing by the width, the inverse of
            // the indexing in ReferenceWalk.
            for (qint32 i = 0; i < rows * columns; ++i)
                if (MapHex::isExploredRow(i / columns, i % columns)) explored.insert(i);
            EXPECT_EQ(explored, expected);
        }
    }
    // A radius of 1 is the hex and its six neighbours; 2 adds the next ring of 12.
    MapHex::initializeWithRows(9, 9, 5);
    MapHex::exploreNeighborsOfRow(4, 4, 1, 1);
    EXPECT_EQ(MapHex::totalExplored(), 7);
    MapHex::exploreNeighborsOfRow(4, 4, 2, 3);
    // The wider pass uses 3, so the inner seven keep their 1 and only the outer twelve become
    // passed; passed hexes do not count as explored, hence still 7.
    EXPECT_EQ(MapHex::totalExplored(), 7);
    EXPECT_EQ(MapHex::exploredRow(2, 4), 3) << "passed, two steps out";
}

TEST_F(MapHexTest, AllowingAccessAroundAHexOpensOnlyClosedHexes)
{
    MapHex::initializeWithRows(5, 5, 5);
    auto grid = std::const_pointer_cast<HexGrid>(MapHex::grid());
    // Everything starts closed, so any hex the call opens stands out. The two exceptions set next
    // are both neighbours of (2, 2), where the call will reach them.
    for (qint32 i = 0; i < 25; ++i) grid->setState(i, kHexInaccessible);
    grid->setState(grid->indexOf(2, 3), kHexDeadInaccessible);
    grid->setState(grid->indexOf(1, 2), kHexPassed);
    MapHex::allowAccessToNeighborsOfRow(2, 2, 1);
    EXPECT_EQ(MapHex::exploredRow(2, 2), 0);
    // The dead neighbour goes from 6 to 4: it is no longer marked closed but remains dead, and the
    // dead count below must not change because of it.
    EXPECT_EQ(MapHex::exploredRow(2, 3), 4);
    EXPECT_EQ(MapHex::exploredRow(1, 2), 3);
    EXPECT_EQ(MapHex::exploredRow(2, 4), 2) << "two steps out";
    EXPECT_EQ(MapHex::deadHexes(), 1);
}

TEST_F(MapHexTest, LinesExploreARadiusOneNeighbourhoodAtEveryStep)
{
    const auto exploredSet = [] {
        std::set<qint32> hexes;
        for (qint32 i = 0; i < MapHex::totalHexes(); ++i)
            if (MapHex::isExploredRow(i / MapHex::columns(), i % MapHex::columns())) hexes.insert(i);
        return hexes;
    };
    // Builds the expected set as the union of radius 1 walks around the listed hexes. Its 20 × 20
    // size must match the grid created in the loop, or the indices would no longer mean the same
    // hexes.
    const auto neighbourhoods = [](const std::vector<HexPosition>& line) {
        std::set<qint32> hexes;
        for (const HexPosition& hex : line) ReferenceWalk(20, 20, hex.row, hex.column, 1, hexes);
        return hexes;
    };
    // The lines run both ways along a row, straight down, diagonally and at slopes where several
    // steps share a row. The last one starts and ends in the same hex and must still explore that
    // neighbourhood.
    const struct {
        HexPosition from, to;
        std::vector<HexPosition> line;
    } cases[] = {
        {{5, 5}, {5, 9}, {{5, 5}, {5, 6}, {5, 7}, {5, 8}, {5, 9}}},
        {{5, 9}, {5, 5}, {{5, 9}, {5, 8}, {5, 7}, {5, 6}, {5, 5}}},
        {{2, 3}, {6, 3}, {{2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}}},
        {{0, 0}, {3, 3}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {{0, 0}, {2, 6}, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 5}, {2, 6}}},
        {{8, 1}, {2, 3}, {{8, 1}, {7, 1}, {6, 2}, {5, 2}, {4, 2}, {3, 3}, {2, 3}}},
        {{4, 4}, {4, 4}, {{4, 4}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1,%2 to %3,%4").arg(c.from.row).arg(c.from.column).arg(c.to.row).arg(c.to.column).toStdString());
        MapHex::initializeWithRows(20, 20, 5);
        MapHex::exploreBetween(c.from, c.to, 1);
        EXPECT_EQ(exploredSet(), neighbourhoods(c.line));
    }
    // Between points: the hexes at the points.
    MapHex::initializeWithRows(20, 20, 5);
    MapHex::exploreBetweenAndPointAs(MapHex::centerOfHex({5, 5}), MapHex::centerOfHex({5, 9}), 3);
    // Hex (5, 7) is on the line, (4, 9) is a neighbour of its end, and (3, 7) is two rows away, so
    // it must keep its 0.
    EXPECT_EQ(MapHex::exploredRow(5, 7), 3);
    EXPECT_EQ(MapHex::exploredRow(4, 9), 3);
    EXPECT_EQ(MapHex::exploredRow(3, 7), 0);
    // A line from far off the map is cut to what lies on it.
    MapHex::exploreBetweenAndPointAs(QPointF(-1e12, 40), QPointF(50, 40), 1);
    EXPECT_TRUE(MapHex::isExploredRow(1, 0));
}

TEST_F(MapHexTest, RingsExploreTheNeighboursThatReachIntoTheRectangle)
{
    MapHex::initializeWithRows(10, 10, 5);
    // The square of (4, 4) is (120, 104) 30 × 26; a rectangle over its right half and the hex to
    // the right touches only those two and the rows above and below on that side.
    MapHex::exploreHexRingAtRow(4, 4, QRectF(140, 110, 20, 10));
    std::set<std::pair<int, int>> explored;
    for (qint32 row = 0; row < 10; ++row)
        for (qint32 column = 0; column < 10; ++column)
            if (MapHex::isExploredRow(row, column)) explored.insert({row, column});
    EXPECT_EQ(explored, (std::set<std::pair<int, int>>{{4, 4}, {4, 5}}));
    // A rectangle that only touches a neighbour's square does not reach it.
    MapHex::initializeWithRows(10, 10, 5);
    // The rectangle's right edge is 100 + 50 = 150, exactly where the square of (4, 5) begins.
    // Sharing an edge is no overlap; the half point added below moves the edge to 150.5 and makes
    // it one.
    MapHex::exploreRowColumnWithinAs(4, 5, QRectF(100, 104, 50, 26), 1);
    EXPECT_FALSE(MapHex::isExploredRow(4, 5));
    MapHex::exploreRowColumnWithinAs(4, 5, QRectF(100, 104, 50.5, 26), 1);
    EXPECT_TRUE(MapHex::isExploredRow(4, 5));
    // The centre hex is explored whatever the rectangle.
    MapHex::exploreHexRingAtRow(8, 8, QRectF(0, 0, 1, 1));
    EXPECT_TRUE(MapHex::isExploredRow(8, 8));
    EXPECT_FALSE(MapHex::isExploredRow(8, 9));
}

TEST_F(MapHexTest, WholeZonesRevealTheHexesUnderThem)
{
    MapHex::initializeWithRows(20, 20, 5);
    // An image zone: an opaque disc in the top-left of a 150 × 130 image placed at (60, 52).
    writeImage(QStringLiteral("GD-Zones/Disc.png"), QSize(150, 130), [](QPainter& p) {
        p.setBrush(Qt::black);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(0, 0, 60, 52));
    });
    MapZone disc(QStringLiteral("Disc"), QRectF(60, 52, 150, 130));
    // The data set ID matches the GD prefix of the folder the image was written to.
    disc.setDataSetID(QStringLiteral("GD"));
    MapHex::exploreZone(disc, false);
    // Kept as the yardstick for the precise test: the quick run must exceed it, and the flagged
    // run must equal it.
    const qint32 precise = MapHex::totalExplored();
    EXPECT_TRUE(MapHex::isExploredRow(3, 3));
    EXPECT_FALSE(MapHex::isExploredRow(6, 6)) << "outside the disc";
    // The zone's centre is (60 + 75, 52 + 65) = (135, 117), the centre of hex (4, 4). The disc
    // ends at x = 120 and y = 104, where that square begins, so the hex is revealed by the ring
    // and not by opaque pixels.
    EXPECT_TRUE(MapHex::isExploredRow(4, 4)) << "the ring of the centre hex";
    EXPECT_TRUE(MapHex::zoneIsExplored(disc));

    // Quick: the bounds alone, so much more.
    MapHex::initializeWithRows(20, 20, 5);
    EXPECT_FALSE(MapHex::zoneIsExplored(disc));
    MapHex::exploreZone(disc, true);
    // The square of (6, 6) spans x 180 to 210 and y 156 to 182, the bottom-right corner of the
    // bounds. It lies far from the disc, so only a test that ignores the image reveals it.
    EXPECT_TRUE(MapHex::isExploredRow(6, 6));
    EXPECT_GT(MapHex::totalExplored(), precise);
    // ... unless the zone asks for the precise test.
    MapHex::initializeWithRows(20, 20, 5);
    disc.setFlags(kZonePreciseExploration);
    // Quick exploring is still requested here; the zone's flag has to win over the argument.
    MapHex::exploreZones({&disc}, true);
    EXPECT_EQ(MapHex::totalExplored(), precise);

    // Nothing is revealed outside the zone's bounds, except the hexes whose rings reach in.
    for (qint32 row = 0; row < 20; ++row)
        for (qint32 column = 0; column < 20; ++column)
            if (MapHex::isExploredRow(row, column)) {
                EXPECT_TRUE(MapRectsIntersect(MapHex::squareForRow(row, column), disc.bounds())) << row << "," << column;
            }
}

// --- Accessibility ---------------------------------------------------------------------------

TEST_F(MapHexTest, WithNothingExploredEveryHexIsClosed)
{
    MapHex::initializeWithRows(40, 50, 5);
    // A new grid holds zeros, so all 40 * 50 = 2000 hexes are open until updateAccessibility runs.
    // With no explored hex and no zones in play, the call then turns each 0 into 2.
    EXPECT_EQ(AccessibleHexes().size(), 2000u);
    MapHex::updateAccessibility();
    EXPECT_TRUE(AccessibleHexes().empty());
    for (qint32 i = 0; i < 2000; ++i) ASSERT_EQ(MapHex::exploredRow(i / 50, i % 50), 2);
}

TEST_F(MapHexTest, ExploredHexesOpenTheirSurroundings)
{
    const qint32 rows = 30, columns = 30, radius = 3;
    MapHex::initializeWithRows(rows, columns, radius);
    // The first two hexes have overlapping surroundings; the other two lie at or near the grid's
    // edge, where the radius is clipped.
    const std::vector<HexPosition> explored = {{5, 5}, {6, 7}, {20, 2}, {0, 29}};
    for (const HexPosition& hex : explored) MapHex::exploreRow(hex.row, hex.column, 1);
    MapHex::exploreRow(25, 25, 3);  // passed: stays open, opens nothing
    MapHex::deadenRow(5, 6);        // dead: stays 4
    MapHex::deadenRow(28, 28);
    auto grid = std::const_pointer_cast<HexGrid>(MapHex::grid());
    // Hex (10, 10) is four rows from (6, 7), the nearest explored hex, and so beyond the radius of
    // 3. That makes it a fair check that a stray byte is normalised to 2.
    grid->setState(grid->indexOf(10, 10), 9);  // an unknown value is closed like any other
    MapHex::updateAccessibility();

    std::set<qint32> expected;
    for (const HexPosition& hex : explored) ReferenceWalk(rows, columns, hex.row, hex.column, radius, expected);
    // The passed hex is added alone, without a walk around it, because only explored hexes open
    // their surroundings. The dead hex is removed although it lies next to (5, 5), since being in
    // reach does not make it accessible.
    expected.insert(grid->indexOf(25, 25));
    expected.erase(grid->indexOf(5, 6));
    EXPECT_EQ(AccessibleHexes(), expected);
    EXPECT_EQ(MapHex::exploredRow(5, 6), 4);
    EXPECT_EQ(MapHex::exploredRow(28, 28), 4);
    EXPECT_EQ(MapHex::exploredRow(10, 10), 2);
    EXPECT_EQ(MapHex::deadHexes(), 2);
}

TEST_F(MapHexTest, TheMigrationRouteAndALaterChaptersPlacesStayOpen)
{
    const qint32 radius = 6;
    MapHex::initializeWithRows(40, 40, radius);
    // Makes a 20 × 20 zone whose centre is the hex's centre, so the walks below can start from
    // exactly that hex.
    const auto centreOf = [](HexPosition hex) { return QRectF(MapHex::centerOfHex(hex) - QPointF(10, 10), QSizeF(20, 20)); };
    addRectangleZone(QStringLiteral("Migrate1"), centreOf({10, 10}));
    addRectangleZone(QStringLiteral("Migrate2"), centreOf({10, 30}));
    addRectangleZone(QStringLiteral("Grove1"), centreOf({30, 10}));
    addRectangleZone(QStringLiteral("Stones"), centreOf({30, 30}));

    std::set<qint32> migration;
    // Nothing is explored, so all open hexes come from the zones. With a radius of 6, the first
    // migration zone keeps 4 steps open, the second 2, and the point halfway between them 4. That
    // midpoint is (615, 273), which falls in hex (10, 20).
    ReferenceWalk(40, 40, 10, 10, radius - 2, migration);
    ReferenceWalk(40, 40, 10, 30, radius - 4, migration);
    ReferenceWalk(40, 40, MapHex::hexAtPoint((MapHex::centerOfHex({10, 10}) + MapHex::centerOfHex({10, 30})) / 2).row,
                  MapHex::hexAtPoint((MapHex::centerOfHex({10, 10}) + MapHex::centerOfHex({10, 30})) / 2).column,
                  radius - 2, migration);
    MapHex::updateAccessibility();
    EXPECT_EQ(AccessibleHexes(), migration);

    // In a later chapter's rules the groves and stones stay open too.
    services.code = 2;
    std::set<qint32> later = migration;
    ReferenceWalk(40, 40, 30, 10, radius - 3, later);
    ReferenceWalk(40, 40, 30, 30, radius - 1, later);
    MapHex::updateAccessibility();
    EXPECT_EQ(AccessibleHexes(), later);

    // Without the second migration zone only the first is kept open.
    WorldMap::setSharedMap(nullptr);
    services.code = 1;
    addRectangleZone(QStringLiteral("Migrate1"), centreOf({10, 10}));
    std::set<qint32> first;
    ReferenceWalk(40, 40, 10, 10, radius - 2, first);
    MapHex::updateAccessibility();
    EXPECT_EQ(AccessibleHexes(), first);
}

// --- Masks -----------------------------------------------------------------------------------

TEST_F(MapHexTest, MasksCutTheHexShapeAtItsDrawingRectangle)
{
    const int width = 120, height = 100;
    // Starts with a buffer full of 0xFF, so each byte that drawing clears to 0 can be counted.
    // Comparing counts also catches stray writes elsewhere in the buffer.
    const auto cut = [&](qint32 row, qint32 column) {
        std::vector<quint8> buffer(size_t(width * height), 0xFF);
        MapHex::drawMaskForRow(row, column, buffer.data(), width, height);
        return buffer;
    };
    // Fully inside: exactly the mask's set bits, placed at (x − 2, y − 8).
    const std::vector<quint8> inside = cut(2, 1);  // square (30, 52), rectangle from (28, 44)
    int expectedCleared = 0;
    for (int i = 0; i < kHexMaskRows; ++i)
        for (int j = 0; j < kHexMaskWidth; ++j) {
            // Bit j of a mask row, counted from the lowest, is the pixel j places from the left of
            // the drawing rectangle.
            const bool set = (MapHex::hexMask()[i] >> j) & 1u;
            expectedCleared += set;
            EXPECT_EQ(inside[size_t((44 + i) * width + 28 + j)], set ? 0 : 0xFF) << i << "," << j;
        }
    EXPECT_EQ(int(std::count(inside.begin(), inside.end(), 0)), expectedCleared);

    // Column 0 of an odd row starts at x0 = -17: its first 17 columns are skipped.
    const std::vector<quint8> left = cut(1, 0);  // rectangle from (-17, 18)
    int leftCleared = 0;
    for (int i = 0; i < kHexMaskRows; ++i)
        for (int j = 17; j < kHexMaskWidth; ++j) leftCleared += (MapHex::hexMask()[i] >> j) & 1u;
    EXPECT_EQ(int(std::count(left.begin(), left.end(), 0)), leftCleared);
    // Bit 17 is the first one inside the buffer, at x = -17 + 17 = 0, and mask row 0 lands on
    // buffer row 26 - 8 = 18. This pins the position, which the count alone would not.
    EXPECT_EQ(left[size_t(18 * width + 0)], (MapHex::hexMask()[0] >> 17) & 1u ? 0 : 0xFF);

    // The top row starts at y0 = -8; the bottom and right edges cut the rest.
    const std::vector<quint8> corner = cut(3, 3);  // rectangle from (73, 70): cut at 100 and 120
    int cornerCleared = 0;
    // From y = 70 only 100 - 70 = 30 mask rows fit. To the right 120 - 73 = 47 columns are
    // available, and the second condition keeps j within the mask's own width.
    for (int i = 0; i < 30; ++i)
        for (int j = 0; j < 47 && j < kHexMaskWidth; ++j) cornerCleared += (MapHex::hexMask()[i] >> j) & 1u;
    EXPECT_EQ(int(std::count(corner.begin(), corner.end(), 0)), cornerCleared);
    const std::vector<quint8> top = cut(0, 0);
    int topCleared = 0;
    // The rectangle of (0, 0) starts at (-2, -8), so the first 8 mask rows and first 2 columns
    // fall outside.
    for (int i = 8; i < kHexMaskRows; ++i)
        for (int j = 2; j < kHexMaskWidth; ++j) topCleared += (MapHex::hexMask()[i] >> j) & 1u;
    EXPECT_EQ(int(std::count(top.begin(), top.end(), 0)), topCleared);
    // A hex beyond the buffer touches nothing.
    const std::vector<quint8> beyond = cut(20, 20);
    EXPECT_EQ(std::count(beyond.begin(), beyond.end(), 0), 0);
}

// --- Saved form --------------------------------------------------------------------------------

TEST_F(MapHexTest, TheSavedGridComesBackWithItsDeadCounted)
{
    MapHex::initializeWithRows(2, 3, 4);
    MapHex::exploreRow(0, 1, 1);
    MapHex::deadenRow(1, 2);
    MapHex::exploreRow(1, 0, 3);
    // Taken before saving, because the save step below replaces the grid.
    const QByteArray states = MapHex::grid()->stateBytes();
    qint64 written = 0;
    roundTrip(
        [&](SaveFile& file) {
            const qint64 before = file.position();
            MapHex::saveTo(file);
            written = file.position() - before;
            // A grid of another size and radius goes in between, so a load that failed to restore
            // something could not pass on leftover values.
            MapHex::initializeWithRows(7, 7, 1);  // what the load replaces
        },
        [&](SaveFile& file) { MapHex::initializeFrom(file); });
    // Three 32-bit numbers (rows, columns, radius) make 12 bytes, then comes one byte for each of
    // the 2 * 3 hexes. No dead count is stored, so the load has to derive it from the states.
    EXPECT_EQ(written, 12 + 6);
    EXPECT_EQ(MapHex::rows(), 2);
    EXPECT_EQ(MapHex::columns(), 3);
    EXPECT_EQ(MapHex::radiusOfAccessibility(), 4);
    EXPECT_EQ(MapHex::grid()->stateBytes(), states);
    EXPECT_EQ(MapHex::deadHexes(), 1);
    EXPECT_EQ(MapHex::totalExplored(), 1);
}

TEST_F(MapHexTest, ADamagedSavedGridIsRefusedAndTheGridKept)
{
    const struct {
        qint32 rows, columns;
        int bytes;
        const char* failure;
    } cases[] = {
        {-1, 3, 0, "hex grid size implausible"},
        {3, kMaxMapColumns + 1, 0, "hex grid size implausible"},
        {kMaxMapRows + 1, 1, 0, "hex grid size implausible"},
        {4, 4, 10, "EndOfFileException"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failure);
        MapHex::initializeWithRows(2, 2, 5);
        MapHex::exploreRow(1, 1, 1);
        // Turns the outcome into text at once: the exception's message, or a marker that matches
        // none of the expected failures, so a load that wrongly succeeds fails the test.
        const QString failure = [&] {
            try {
                roundTrip(
                    [&](SaveFile& file) {
                        file.outputInt32(c.rows);
                        file.outputInt32(c.columns);
                        file.outputInt32(5);
                        const QByteArray some(c.bytes, 1);
                        file.outputBytes(some.size(), some.constData());
                    },
                    [](SaveFile& file) { MapHex::initializeFrom(file); });
            } catch (const VhException& e) {
                return QString::fromUtf8(e.what());
            }
            return QStringLiteral("<no exception>");
        }();
        EXPECT_TRUE(failure.contains(QLatin1String(c.failure))) << failure.toStdString();
        // The 2 × 2 grid and its explored hex must survive each failure, so a load may replace the
        // current grid only after all the bytes have been read.
        EXPECT_EQ(MapHex::rows(), 2);
        EXPECT_TRUE(MapHex::isExploredRow(1, 1));
    }
    // Saving needs a grid.
    MapHex::resetForTesting();
    EXPECT_FAILURE_CONTAINS(roundTrip([](SaveFile& file) { MapHex::saveTo(file); }, [](SaveFile&) {}), "MapHex not initialized");
}
