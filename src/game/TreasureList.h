// A clan's treasures in the order they were gained. A key is held once (copies add to its
// count), except that a copy carrying a reward is an entry of its own.
#pragma once

#include "utilities/PersistentObject.h"
#include "game/Treasure.h"

#include <QList>
#include <QString>

class TreasureList : public Persistable {
public:
    // Merges the treasure into the held one of its key, or appends a copy of it. Asserts
    // "addTreasure: nil" and "addTreasure: 0". A merged count stops at kMaxTreasureCount.
    void addTreasure(const TreasurePtr& treasure);
    // Lowers the held count of the treasure's key by the treasure's count, or removes the held
    // treasure when that leaves none; nothing for nil or a key not held.
    void removeTreasure(const TreasurePtr& treasure);
    // Counts lifetimes down and removes the treasures that expire.
    void advanceTurn();

    TreasurePtr treasureForKey(int key) const;
    bool containsKey(int key) const { return treasureForKey(key) != nullptr; }
    bool containsTreasure(const Treasure& treasure) const;
    QList<TreasurePtr> allTreasures() const { return m_list; }
    // Sorted by name (plain string comparison).
    QList<TreasurePtr> allTreasuresSorted() const;
    // The treasures chosen for battle, sorted by name.
    QList<TreasurePtr> battleTreasures() const;
    QList<TreasurePtr> plunderableTreasuresWhen(int mask) const;
    QList<TreasurePtr> stealableTreasures() const;
    // A random one among the treasures of the highest value; null when no value is above 0.
    TreasurePtr mostValuableTreasure() const;
    TreasurePtr randomTreasure() const;
    // The sum of the counts; treasure 1049 counts 1 whatever its count.
    int totalTreasures() const;
    int uniqueTreasures() const { return int(m_list.size()); }
    void reset() { m_list.clear(); }
    QString description() const;

    // A count, then each treasure's record in order.
    void saveTo(SaveFile& file) const override;
    // Keeps the treasures whose key the chapter still knows, in order.
    void initFrom(SaveFile& file) override;

private:
    QList<TreasurePtr> m_list;
};
