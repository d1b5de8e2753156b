// One hex grid's storage, state-byte tests and neighbourhood walks.
#include "map/HexGrid.h"

#include "platform/Assert.h"
#include "map/MapLimits.h"

HexGrid::HexGrid(qint32 rows, qint32 columns, qint32 radiusOfAccessibility)
    : m_rows(rows), m_columns(columns), m_radius(radiusOfAccessibility)
{
    // Both limits are 1000, so totalHexes() stays at or below 1,000,000 and the product cannot
    // overflow 32 bits.
    VH_PARAMETER_ASSERT(rows >= 0 && rows <= kMaxMapRows);
    VH_PARAMETER_ASSERT(columns >= 0 && columns <= kMaxMapColumns);
    m_states.reset(new std::atomic<quint8>[size_t(totalHexes())]());
    for (qint32 i = 0; i < totalHexes(); ++i) m_states[size_t(i)].store(0, std::memory_order_relaxed);
}

HexGrid::HexGrid(qint32 rows, qint32 columns, qint32 radiusOfAccessibility, const QByteArray& states)
    : HexGrid(rows, columns, radiusOfAccessibility)
{
    // The loop below reads one byte per hex, so a shorter array would be read past its end.
    VH_PARAMETER_ASSERT(states.size() == totalHexes());
    qint32 dead = 0;
    for (qint32 i = 0; i < totalHexes(); ++i) {
        const quint8 value = quint8(states[i]);
        m_states[size_t(i)].store(value, std::memory_order_relaxed);
        if (isDeadState(value)) ++dead;
    }
    m_dead.store(dead, std::memory_order_relaxed);
}

qint32 HexGrid::totalExplored() const
{
    qint32 explored = 0;
    for (qint32 i = 0; i < totalHexes(); ++i)
        if (isExploredState(state(i))) ++explored;
    return explored;
}

bool HexGrid::isExploredRow(qint32 row, qint32 column) const
{
    // contains() has to come first: state() indexes the array without a bounds check.
    return contains(row, column) && isExploredState(state(indexOf(row, column)));
}

bool HexGrid::isAccessibleRow(qint32 row, qint32 column) const
{
    return contains(row, column) && isAccessibleState(state(indexOf(row, column)));
}

bool HexGrid::isDeadRow(qint32 row, qint32 column) const
{
    return contains(row, column) && isDeadState(state(indexOf(row, column)));
}

// The index must already be inside the grid. The false result for an equal value lets callers skip
// a map rebuild when nothing changed.
bool HexGrid::setState(qint32 index, quint8 value)
{
    const quint8 old = state(index);
    if (old == value) return false;
    m_states[size_t(index)].store(value, std::memory_order_relaxed);
    // The difference of the two tests is the step for the dead count: 0 to 4 gives +1, 4 to 0
    // gives -1, and 6 to 4 gives 0 because both are dead.
    const int deadChange = int(isDeadState(value)) - int(isDeadState(old));
    if (deadChange != 0) m_dead.fetch_add(deadChange, std::memory_order_relaxed);
    return true;
}

QByteArray HexGrid::stateBytes() const
{
    QByteArray bytes(totalHexes(), Qt::Uninitialized);
    for (qint32 i = 0; i < totalHexes(); ++i) bytes[i] = char(state(i));
    return bytes;
}

void HexGrid::neighborsOf(qint32 row, qint32 column, HexPosition out[6])
{
    // Odd rows sit half a hex to the left of even rows.
    const qint32 shift = (row & 1) ? -1 : 0;
    out[0] = {row - 1, column + shift};
    out[1] = {row - 1, column + shift + 1};
    out[2] = {row, column - 1};
    out[3] = {row, column + 1};
    out[4] = {row + 1, column + shift};
    out[5] = {row + 1, column + shift + 1};
}

// A hex counts as visited when its mark equals the current generation, so raising the number
// forgets the last walk without clearing the marks. When the counter wraps to 0, old marks could
// match again, so they are wiped and counting restarts at 1.
void HexGrid::beginWalk()
{
    if (m_marks.size() != size_t(totalHexes())) {
        m_marks.assign(size_t(totalHexes()), 0);
        m_generation = 0;
    }
    if (++m_generation == 0) {
        std::fill(m_marks.begin(), m_marks.end(), 0);
        m_generation = 1;
    }
}
