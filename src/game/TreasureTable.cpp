// The treasure table and its pools: loading, lookups, draws, merging and the saved rows.
#include "game/TreasureTable.h"

#include "utilities/CVLua.h"
#include "utilities/KeptBuild.h"
#include "utilities/Log.h"
#include "utilities/RandomPicks.h"
#include "game/Game.h"
#include "model/Clan.h"
#include "utilities/SaveFile.h"

#include <QFileInfo>

namespace {

// The pools a definition's bits fill, in the order they are filled.
constexpr TreasureTable::Pool kFillOrder[] = {TreasureTable::kExplorationPool, TreasureTable::kPlunderPool,
                                              TreasureTable::kTradePool, TreasureTable::kRegaliaPool,
                                              TreasureTable::kRelicPool};

// The saved order of the pools, and the version from which a file holds each.
struct SavedPool {
    TreasureTable::Pool pool;
    // The lowest loadVersion whose files hold this pool: with 13, a version 12 file is skipped and
    // a version 13 file is read.
    qint32 since;
};
// The order of these rows is part of the file format, and it differs from the order of the enum's
// bits. The arrays are written without a pool name, so swapping two rows would load old files into
// the wrong pools.
constexpr SavedPool kSavedPools[] = {
    {TreasureTable::kExplorationPool, 0}, {TreasureTable::kPlunderPool, 0}, {TreasureTable::kTradePool, 0},
    {TreasureTable::kRegaliaPool, 13},    {TreasureTable::kRelicPool, 13},
};

// The definitions last built from a file's "treasures" list: each game's table is made of them
// again while the list is the one the Lua loader keeps. Definitions never change once built.
KeptBuild<QList<TreasureDefinitionPtr>>& keptTreasureDefinitions()
{
    // One build serves every TreasureTable in the program. Only the definitions are shared; each
    // table fills and empties pools of its own.
    static KeptBuild<QList<TreasureDefinitionPtr>> kept;
    return kept;
}

}  // namespace

QList<qint32>& TreasureTable::pool(Pool which)
{
    // Casting the const away is well defined because this overload runs only on a non-const table.
    // It keeps the switch in one place.
    return const_cast<QList<qint32>&>(static_cast<const TreasureTable*>(this)->pool(which));
}

const QList<qint32>& TreasureTable::pool(Pool which) const
{
    switch (which) {
    case kExplorationPool: return m_explorationPool;
    case kTradePool: return m_tradePool;
    case kPlunderPool: return m_plunderPool;
    case kRegaliaPool: return m_regaliaPool;
    case kRelicPool: return m_relicPool;
    }
    // Reached for a value that is no single pool, such as 3. The call must not return, since the
    // function has no value to give after it.
    VhAssertionFailed(__FILE__, __LINE__, QStringLiteral("unknown pool %1").arg(int(which)));
}

// --- The table ------------------------------------------------------------------------------------------

bool TreasureTable::initializeTreasuresAndPool(const QString& path)
{
    const QString fileName = QFileInfo(path).fileName();
    QVariant loaded;
    try {
        loaded = CVLua::loadFromURL(path);
    } catch (const LuaLoadException& exception) {
        Log::error(QStringLiteral("Error loading %1").arg(fileName));
        // Nothing has been changed yet, so the table and pools stay as they were.
        return false;
    }
    const QVariant entries = loaded.toMap().value(QStringLiteral("treasures"));
    // Reusing the kept definitions skips parsing and the duplicate checks, but setDefinitions
    // still refills the pools, so earlier draws are undone on this path too.
    if (const QList<TreasureDefinitionPtr>* kept = keptTreasureDefinitions().find(entries)) {
        setDefinitions(*kept);
        return true;
    }
    // The old build is dropped before loading and the new one kept only afterwards, so a load that
    // fails in between leaves no kept build behind.
    keptTreasureDefinitions().forget();
    loadDefinitions(entries.toList(), fileName);
    keptTreasureDefinitions().keep(entries, m_treasures);
    return true;
}

void TreasureTable::loadDefinitions(const QVariantList& entries, const QString& fileName)
{
    // Built aside and handed over after the last entry, so a faulty entry does not leave a
    // half-filled table.
    QList<TreasureDefinitionPtr> treasures;
    int position = 0;
    for (const QVariant& entry : entries) {
        // Counted before the entry is built, so messages number the entries from 1.
        ++position;
        TreasureDefinitionPtr definition;
        try {
            definition = TreasureDefinition::initWithDictionary(entry);
        } catch (const VhException& exception) {
            // The key comes from the raw entry because no definition exists when its construction
            // fails.
            const QString key = entry.toMap().value(QStringLiteral("key")).toString();
            VhAssertionFailed(__FILE__, __LINE__,
                              QStringLiteral("%1: treasure %2 (key %3): %4")
                                  .arg(fileName)
                                  .arg(position)
                                  .arg(key.isEmpty() ? QStringLiteral("none") : key, exception.reason()));
        }
        // Each entry is compared with all earlier ones. Keys must be unique without exception. A
        // repeated name is accepted only if the later entry is a quasi-treasure.
        for (const TreasureDefinitionPtr& held : treasures) {
            VH_ASSERT(held->key() != definition->key(), QStringLiteral("duplicate treasure key %1").arg(definition->key()));
            VH_ASSERT(held->name() != definition->name() || definition->quasiTreasure(),
                      QStringLiteral("duplicate treasure name %1").arg(definition->name()));
        }
        treasures.append(definition);
    }
    setDefinitions(treasures);
}

void TreasureTable::setDefinitions(const QList<TreasureDefinitionPtr>& treasures)
{
    m_treasures = treasures;
    // Without clearing first, a second call would list each key twice.
    for (Pool which : kFillOrder) pool(which).clear();
    for (const TreasureDefinitionPtr& definition : m_treasures)
        for (Pool which : kFillOrder)
            if (definition->pool() & which) pool(which).append(definition->key());
}

TreasureDefinitionPtr TreasureTable::treasureDefinitionForKey(int key) const
{
    for (const TreasureDefinitionPtr& definition : m_treasures)
        if (definition->key() == key) return definition;
    return nullptr;
}

// Quasi-treasures may repeat a name, in which case the first in the file's order is returned.
TreasureDefinitionPtr TreasureTable::treasureForName(const QString& name) const
{
    for (const TreasureDefinitionPtr& definition : m_treasures)
        if (definition->name() == name) return definition;
    return nullptr;
}

TreasurePtr TreasureTable::treasureForKey(int key) const
{
    TreasureDefinitionPtr definition = treasureDefinitionForKey(key);
    return definition ? Treasure::initWithDefinition(definition) : nullptr;
}

// --- The pools ----------------------------------------------------------------------------------------------

TreasurePtr TreasureTable::drawFrom(Pool which, const char* logTag)
{
    QList<qint32>& keys = pool(which);
    if (keys.isEmpty()) return nullptr;
    // The key is copied out before the removal below changes the list. removeAll then takes every
    // occurrence, which matters because mergePool appends without looking for duplicates.
    const qint32 key = randomElement(keys);
    if (logTag) Log::message(QStringLiteral(" (%1 key %2)").arg(QLatin1String(logTag)).arg(key));
    keys.removeAll(key);
    TreasurePtr treasure = treasureForKey(key);
    // Loaded pools are not checked against the table, so a saved key without a definition is
    // caught here, when it is drawn.
    VH_ASSERT(treasure != nullptr, QStringLiteral("treasureForKey: %1").arg(key));
    return treasure;
}

TreasurePtr TreasureTable::randomTreasureFromPool(int bits)
{
    // The trade pool goes first when several bits are set: bits 3 draw from it while it has keys
    // and from the exploration pool after that. The drawn key also leaves the plunder pool, so it
    // cannot be found again there.
    if ((bits & kTradePool) && !m_tradePool.isEmpty()) {
        TreasurePtr treasure = drawFrom(kTradePool, "kTradePool");
        m_plunderPool.removeAll(treasure->key());
        return treasure;
    }
    if ((bits & kExplorationPool) && !m_explorationPool.isEmpty()) {
        TreasurePtr treasure = drawFrom(kExplorationPool, "kExplorationPool");
        m_plunderPool.removeAll(treasure->key());
        return treasure;
    }
    // These three pools are drawn from only when their bit stands alone. Bits 12 give null, and so
    // do bits 5 once the exploration pool is empty, even if the plunder pool still has keys.
    if (bits == kRelicPool || bits == kRegaliaPool || bits == kPlunderPool) {
        TreasurePtr treasure = drawFrom(Pool(bits), nullptr);
        if (!treasure) return nullptr;
        m_explorationPool.removeAll(treasure->key());
        m_tradePool.removeAll(treasure->key());
        return treasure;
    }
    return nullptr;
}

TreasurePtr TreasureTable::randomTreasureWithValueUnder(int limit)
{
    for (Pool which : {kTradePool, kExplorationPool}) {
        QList<qint32> candidates;
        for (qint32 key : pool(which)) {
            const TreasureDefinitionPtr definition = treasureDefinitionForKey(key);
            VH_ASSERT(definition != nullptr, QStringLiteral("treasureForKey: %1").arg(key));
            // The limit itself is excluded: with limit 10, a value of 9 qualifies and 10 does not.
            // Keys are only gathered here and one is removed after the loop, so the pool does not
            // change while it is being walked.
            if (definition->value() < limit) candidates.append(key);
        }
        // The exploration pool is tried only when the trade pool has nothing cheap enough, not
        // merely when it is empty.
        if (candidates.isEmpty()) continue;
        const qint32 key = randomElement(candidates);
        pool(which).removeAll(key);
        m_plunderPool.removeAll(key);
        return treasureForKey(key);
    }
    return nullptr;
}

void TreasureTable::removeTreasureFromPools(int key)
{
    const TreasureDefinitionPtr definition = treasureDefinitionForKey(key);
    // A key without a definition passes this test and is still removed from the pools.
    if (definition && definition->quasiTreasure()) return;
    for (Pool which : kFillOrder) pool(which).removeAll(key);
}

std::optional<QList<qint32>> TreasureTable::treasuresInPool(int bit) const
{
    switch (bit) {
    case kExplorationPool:
    case kTradePool:
    case kRegaliaPool:
    case kRelicPool:
        // Returns a copy, so the caller cannot alter the pool. A known pool that has run out gives
        // an empty list rather than nullopt.
        return pool(Pool(bit));
    default:
        return std::nullopt;
    }
}

void TreasureTable::mergePool(int from, int to)
{
    VH_ASSERT(from == kRelicPool && to == kExplorationPool, QStringLiteral("mergePool: invalid pool"));
    m_explorationPool.append(m_relicPool);
    m_relicPool.clear();
}

void TreasureTable::useTreasure(const TreasurePtr& treasure)
{
    VH_PARAMETER_ASSERT(treasure != nullptr);
    // A uses value of 0 marks a treasure that does not wear out. Any other value only enables the
    // step below; it is the count that falls.
    if (!treasure->definition() || treasure->definition()->uses() == 0) return;
    treasure->setCount(treasure->count() - 1);
    // A count of 2 falls to 1 and ends here, while a count of 1 falls to 0 and goes on to the news
    // and the loss.
    if (treasure->count() > 0) return;
    const OSLValue text = OSLValue::valueWithString(Game::replacePlaceholdersIn(treasure->definition()->broken()));
    Game::installed().queueScript(QStringLiteral("news_TreasureGone"), 0, -1, &text);
    // The news is queued even when there is no player clan.
    if (Clan* us = Clan::playerClanIfAny()) us->loseTreasure(treasure);
}

// --- Saving -------------------------------------------------------------------------------------------------

void TreasureTable::savePoolsTo(SaveFile& file) const
{
    for (const SavedPool& saved : kSavedPools) file.outputArray(pool(saved.pool), kInt32Value);
}

void TreasureTable::loadPoolsFrom(SaveFile& file)
{
    for (const SavedPool& saved : kSavedPools) {
        // Skipping without reading keeps the file position right, as an older file has other data
        // here. The pool keeps what setDefinitions gave it, so the table must be built before the
        // pools are loaded; building it later would also overwrite the loaded ones.
        if (file.loadVersion() < saved.since) continue;
        // An array that yields no value empties the pool instead of leaving its earlier keys.
        pool(saved.pool) = file.readArrayWithValues<qint32>(kInt32Value).value_or(QList<qint32>());
    }
}
