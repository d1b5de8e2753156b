// Name pools: drawing, locking and unlocking names.
#include "model/NurseryNames.h"

#include "model/ModelLimits.h"
#include "utilities/RandomPicks.h"

// Keeps names in one map from name to unlock turn, and the map's sorted keys make seeded draws
// repeatable. The factories fill the map. A draw picks a random key, rejects it while its turn is
// still ahead, then writes the new lock back into the same map. A name is free once the time
// reaches its turn: turn 12 is locked at 11 and free at 12.
NamePool NamePool::withNames(const QStringList& names)
{
    NamePool pool;
    for (const QString& name : names) pool.m_unlockTurns.insert(name, 0);
    return pool;
}

NamePool NamePool::withEntries(const QMap<QString, qint32>& entries)
{
    NamePool pool;
    pool.m_unlockTurns = entries;
    return pool;
}

bool NamePool::allLockedAt(int time) const
{
    for (qint32 turn : m_unlockTurns)
        if (turn <= time) return false;
    return true;
}

bool NamePool::isNameLockedAt(const QString& name, int time) const { return time < m_unlockTurns.value(name); }

QString NamePool::randomName() const { return randomElement(m_unlockTurns.keys()); }

QString NamePool::randomNameLocked(bool hold, int time)
{
    // Without this exit the loop below would never end when no name is free. An empty pool also
    // counts as all locked.
    if (allLockedAt(time)) return randomName();
    QString name;
    do {
        name = randomName();
    } while (isNameLockedAt(name, time));
    m_unlockTurns.insert(name, hold ? kNameHeld : time + kNameRestTurns);
    return name;
}

void NamePool::lockName(const QString& name, qint32 unlockTurn)
{
    auto it = m_unlockTurns.find(name);
    if (it != m_unlockTurns.end()) it.value() = unlockTurn;
}

void NamePool::unlockName(const QString& name) { lockName(name, 0); }

void NamePool::unlockAll()
{
    for (qint32& turn : m_unlockTurns) turn = 0;
}
