// The game's table of treasure kinds, read from the chapter's file "Treasure", and the five
// pools of treasure keys from which exploration, trade, plunder, regalia and relic finds are
// drawn, so that each treasure of a pool is found at most once.
#pragma once

#include "game/Treasure.h"
#include "game/TreasureDefinition.h"

#include <QList>
#include <QString>
#include <optional>

class SaveFile;

class TreasureTable {
public:
    // Pool bits of a definition's `pool`.
    enum Pool : int {
        kExplorationPool = 1,
        kTradePool = 2,
        kPlunderPool = 4,
        kRegaliaPool = 8,
        kRelicPool = 16,
    };

    // Reads the Lua file and rebuilds the table and every pool. A file that does not load logs
    // "Error loading <file>" and keeps the table and pools as they were (false). A faulty entry
    // fails an assertion that names the file and the entry.
    bool initializeTreasuresAndPool(const QString& path);
    // Rebuilds from the entries of a file's "treasures" list (`fileName` for the messages).
    void loadDefinitions(const QVariantList& entries, const QString& fileName);

    // --- The table --------------------------------------------------------------------------
    TreasureDefinitionPtr treasureDefinitionForKey(int key) const;
    const QList<TreasureDefinitionPtr>& allTreasureDefinitions() const { return m_treasures; }
    TreasureDefinitionPtr treasureForName(const QString& name) const;
    // A fresh treasure of that key; null when the table has no such key.
    TreasurePtr treasureForKey(int key) const;

    // --- The pools --------------------------------------------------------------------------
    // A treasure drawn from the pools named by the bits and taken out of them; null when none.
    TreasurePtr randomTreasureFromPool(int bits);
    // A treasure worth less than the limit from the trade pool, else the exploration pool.
    TreasurePtr randomTreasureWithValueUnder(int limit);
    // Unless the key is a quasi-treasure's, it leaves every pool.
    void removeTreasureFromPools(int key);
    // The pool of one bit (1, 2, 8 or 16); none for any other value, 4 included.
    std::optional<QList<qint32>> treasuresInPool(int bit) const;
    // Only the relic pool into the exploration pool ("mergePool: invalid pool").
    void mergePool(int from, int to);

    // The treasure has been used once: a treasure with uses loses one, and at none left it
    // breaks: its news is queued and the player clan loses it.
    void useTreasure(const TreasurePtr& treasure);

    // --- Saving (rows of the game's record) ---------------------------------------------------
    // The exploration, plunder, trade, regalia and relic pools, as int32 arrays.
    void savePoolsTo(SaveFile& file) const;
    // Files before version 13 hold no regalia and relic pools; those built from the file stay.
    void loadPoolsFrom(SaveFile& file);

private:
    // Takes the definitions and fills every pool from them.
    void setDefinitions(const QList<TreasureDefinitionPtr>& treasures);
    QList<qint32>& pool(Pool which);
    const QList<qint32>& pool(Pool which) const;
    // Takes a random key from the pool; null when it is empty.
    TreasurePtr drawFrom(Pool which, const char* logTag);

    QList<TreasureDefinitionPtr> m_treasures;
    QList<qint32> m_explorationPool;
    QList<qint32> m_tradePool;
    QList<qint32> m_plunderPool;
    QList<qint32> m_regaliaPool;
    QList<qint32> m_relicPool;
};
