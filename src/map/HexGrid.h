// One hex grid's storage: its size, its radius of accessibility, one state byte per hex and
// the count of dead hexes, with the meaning of the state bytes and the bounded walk over a
// hex's neighbourhood. MapHex keeps the running game's grid and changes it on the main
// thread; the map-image builder reads a grid from its own queue while play goes on, which is
// why the state bytes and the dead count are atomic (relaxed: a byte read mid-change is
// either value, and the change asks for another rebuild anyway).
#pragma once

#include "map/MapGeometry.h"

#include <QByteArray>
#include <QtGlobal>
#include <atomic>
#include <memory>
#include <vector>

// State byte values.
enum HexState : quint8 {
    kHexUnexplored = 0,            // unexplored, accessible
    kHexExplored = 1,              // explored
    kHexInaccessible = 2,          // unexplored, inaccessible
    kHexPassed = 3,                // reached along a route but not revealed; accessible
    kHexDead = 4,                  // dead
    kHexDeadInaccessible = 6,      // dead and inaccessible
};

class HexGrid {
public:
    // A grid of that size with every hex 0 and no dead hex. Sizes within MapLimits.h.
    HexGrid(qint32 rows, qint32 columns, qint32 radiusOfAccessibility);
    // A grid with the given state bytes (rows × columns of them, row-major); counts the dead.
    HexGrid(qint32 rows, qint32 columns, qint32 radiusOfAccessibility, const QByteArray& states);
    HexGrid(const HexGrid&) = delete;
    HexGrid& operator=(const HexGrid&) = delete;

    qint32 rows() const { return m_rows; }
    qint32 columns() const { return m_columns; }
    qint32 radiusOfAccessibility() const { return m_radius; }
    qint32 totalHexes() const { return m_rows * m_columns; }
    qint32 deadHexes() const { return m_dead.load(std::memory_order_relaxed); }
    qint32 totalExplored() const;

    bool contains(qint32 row, qint32 column) const
    {
        return row >= 0 && row < m_rows && column >= 0 && column < m_columns;
    }
    qint32 indexOf(qint32 row, qint32 column) const { return column + row * m_columns; }

    // The state byte of a hex inside the grid.
    quint8 state(qint32 index) const { return m_states[size_t(index)].load(std::memory_order_relaxed); }
    // The state byte as a signed number; -1 outside the grid.
    int exploredRow(qint32 row, qint32 column) const
    {
        return contains(row, column) ? int(qint8(state(indexOf(row, column)))) : -1;
    }
    // The tests of the state byte; a hex outside the grid is none of these.
    bool isExploredRow(qint32 row, qint32 column) const;
    bool isAccessibleRow(qint32 row, qint32 column) const;
    bool isDeadRow(qint32 row, qint32 column) const;

    static bool isExploredState(quint8 state) { return state == kHexExplored; }
    static bool isDeadState(quint8 state) { return state == kHexDead || state == kHexDeadInaccessible; }
    // An odd value, 0, or any value above 6: only 2, 4 and 6 are inaccessible.
    static bool isAccessibleState(quint8 state) { return state == 0 || (state & 1) != 0 || state > 6; }

    // Sets a byte (main thread); true when it changed. Keeps the dead count in step.
    bool setState(qint32 index, quint8 value);

    // Every state byte, row-major.
    QByteArray stateBytes() const;

    // Calls visit(index) once for every hex within `radius` steps of any of the starting hexes
    // inside the grid, walking only through hexes inside the grid: the same hexes as treating a
    // hex and, while the radius is above 0, its six neighbours with the radius less one. A
    // radius of 0 or less visits the starting hexes alone. Main thread: uses scratch space.
    template <class Visit>
    void walkNeighborhoods(const std::vector<qint32>& startIndexes, qint32 radius, Visit visit);
    template <class Visit>
    void walkNeighborhood(qint32 row, qint32 column, qint32 radius, Visit visit)
    {
        if (!contains(row, column)) return;
        m_starts.assign(1, indexOf(row, column));
        walkNeighborhoods(m_starts, radius, visit);
    }

    // The six neighbours of (row, column), inside the grid or not: the two above (left one
    // first), left, right, the two below (left one first).
    static void neighborsOf(qint32 row, qint32 column, HexPosition out[6]);

private:
    void beginWalk();

    qint32 m_rows;
    qint32 m_columns;
    qint32 m_radius;
    std::unique_ptr<std::atomic<quint8>[]> m_states;
    std::atomic<qint32> m_dead{0};

    // Scratch space of the walks.
    std::vector<quint32> m_marks;
    quint32 m_generation = 0;
    std::vector<qint32> m_queue;
    std::vector<qint32> m_starts;
};

template <class Visit>
void HexGrid::walkNeighborhoods(const std::vector<qint32>& startIndexes, qint32 radius, Visit visit)
{
    beginWalk();
    m_queue.clear();
    for (qint32 index : startIndexes) {
        if (index < 0 || index >= totalHexes() || m_marks[size_t(index)] == m_generation) continue;
        m_marks[size_t(index)] = m_generation;
        m_queue.push_back(index);
    }
    size_t levelStart = 0;
    for (qint32 depth = 0;; ++depth) {
        const size_t levelEnd = m_queue.size();
        for (size_t i = levelStart; i < levelEnd; ++i) visit(m_queue[i]);
        if (depth >= radius || levelStart == levelEnd) break;
        for (size_t i = levelStart; i < levelEnd; ++i) {
            const qint32 index = m_queue[i];
            HexPosition around[6];
            neighborsOf(index / m_columns, index % m_columns, around);
            for (const HexPosition& hex : around) {
                if (!contains(hex.row, hex.column)) continue;
                const qint32 next = indexOf(hex.row, hex.column);
                if (m_marks[size_t(next)] == m_generation) continue;
                m_marks[size_t(next)] = m_generation;
                m_queue.push_back(next);
            }
        }
        levelStart = levelEnd;
    }
}
