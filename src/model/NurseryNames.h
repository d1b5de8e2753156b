// A culture's pool of names of one gender: each name with the game turn at which it becomes
// free again (0 free; kNameHeld while its bearer lives). Names are kept in alphabetical order,
// so a draw under one seed always gives the same name.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

class NamePool {
public:
    NamePool() = default;
    // Every name free.
    static NamePool withNames(const QStringList& names);
    static NamePool withEntries(const QMap<QString, qint32>& entries);

    bool isEmpty() const { return m_unlockTurns.isEmpty(); }
    int count() const { return int(m_unlockTurns.size()); }
    bool contains(const QString& name) const { return m_unlockTurns.contains(name); }
    const QMap<QString, qint32>& entries() const { return m_unlockTurns; }
    qint32 unlockTurn(const QString& name) const { return m_unlockTurns.value(name); }

    // Every name's unlock turn is later than the time.
    bool allLockedAt(int time) const;
    bool isNameLockedAt(const QString& name, int time) const;
    // A uniformly random name (one draw); the pool must not be empty.
    QString randomName() const;
    // A name free at the time, locked from now on: until unlocked with `hold`, else for
    // kNameRestTurns turns. When every name is locked, any name, and nothing changes.
    QString randomNameLocked(bool hold, int time);
    // Change an existing entry; an unknown name is ignored.
    void lockName(const QString& name, qint32 unlockTurn);
    void unlockName(const QString& name);
    void unlockAll();

private:
    QMap<QString, qint32> m_unlockTurns;
};
