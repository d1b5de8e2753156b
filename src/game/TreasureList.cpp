// Treasure lists: merging, removal, expiry, the queries and the saved form.
#include "game/TreasureList.h"

#include "utilities/Log.h"
#include "utilities/RandomPicks.h"
#include "utilities/SaveFile.h"
#include "game/WorldModelLimits.h"

#include <algorithm>

namespace {

// A treasure that counts once in the clan's total however many copies it holds.
constexpr int kCountsOnceTreasure = 1049;

// The list is taken by value, so sorting reorders a copy while the entries themselves stay shared
// with the caller. The sort is stable: entries of one name, such as a plain one and a copy with a
// reward, keep the order in which they were gained.
QList<TreasurePtr> sortedByName(QList<TreasurePtr> list)
{
    std::stable_sort(list.begin(), list.end(),
                     [](const TreasurePtr& a, const TreasurePtr& b) { return a->name() < b->name(); });
    return list;
}

}  // namespace

void TreasureList::addTreasure(const TreasurePtr& treasure)
{
    VH_ASSERT(treasure != nullptr, QStringLiteral("addTreasure: nil"));
    VH_ASSERT(treasure->key() != 0, QStringLiteral("addTreasure: 0"));
    const TreasurePtr held = treasureForKey(treasure->key());
    // Only the incoming treasure's reward decides. With a reward it skips the merge and becomes an
    // entry of its own, even when its key is already held.
    if (held && treasure->reward().isEmpty()) {
        // The sum is formed in 64 bits, so two large counts cannot overflow int before the cap
        // applies. Held 3 plus 2 gives 5.
        held->setCount(int(qMin<qint64>(qint64(held->count()) + treasure->count(), kMaxTreasureCount)));
        return;
    }
    TreasurePtr copy = Treasure::treasureWithTreasure(*treasure);
    copy->setReward(treasure->reward());
    copy->setTurnsRemaining(treasure->turnsRemaining());
    m_list.append(copy);
}

void TreasureList::removeTreasure(const TreasurePtr& treasure)
{
    if (!treasure) return;
    const TreasurePtr held = treasureForKey(treasure->key());
    if (!held) return;
    // Held 5 less 2 leaves 3, while taking 5 or more drops the entry. removeOne compares pointers,
    // so another entry of the same key stays.
    if (treasure->count() < held->count()) held->setCount(held->count() - treasure->count());
    else m_list.removeOne(held);
}

void TreasureList::advanceTurn()
{
    // Expired entries are gathered first, because removing from m_list inside the range loop would
    // invalidate its iterators.
    QList<TreasurePtr> expired;
    for (const TreasurePtr& treasure : m_list) {
        // 0 means no lifetime, so it must be skipped before the countdown. A treasure at 1 drops
        // to 0 below and expires in this call.
        if (treasure->turnsRemaining() == 0) continue;
        treasure->setTurnsRemaining(treasure->turnsRemaining() - 1);
        if (treasure->turnsRemaining() != 0) continue;
        if (treasure->reward().isNull()) Log::message(QStringLiteral("expiring %1").arg(treasure->description()));
        else Log::message(QStringLiteral("expiring %1 (%2)").arg(treasure->description(), treasure->reward()));
        expired.append(treasure);
    }
    for (const TreasurePtr& treasure : expired) m_list.removeOne(treasure);
}

// A linear search that returns the earliest gained entry when a key is held more than once. The
// pointer is shared, so changes made through it alter the list's own entry.
TreasurePtr TreasureList::treasureForKey(int key) const
{
    for (const TreasurePtr& treasure : m_list)
        if (treasure->key() == key) return treasure;
    return nullptr;
}

bool TreasureList::containsTreasure(const Treasure& treasure) const
{
    for (const TreasurePtr& held : m_list)
        if (treasure.isEqual(*held)) return true;
    return false;
}

QList<TreasurePtr> TreasureList::allTreasuresSorted() const { return sortedByName(m_list); }

QList<TreasurePtr> TreasureList::battleTreasures() const
{
    QList<TreasurePtr> chosen;
    for (const TreasurePtr& treasure : m_list)
        if (treasure->definition() && treasure->definition()->chooseForBattle()) chosen.append(treasure);
    return sortedByName(chosen);
}

// One shared bit is enough: a plunderable value of 6 matches mask 2 but not mask 1, and mask 0
// finds nothing.
QList<TreasurePtr> TreasureList::plunderableTreasuresWhen(int mask) const
{
    QList<TreasurePtr> found;
    for (const TreasurePtr& treasure : m_list)
        if (treasure->definition() && (treasure->definition()->plunderable() & mask) != 0) found.append(treasure);
    return found;
}

QList<TreasurePtr> TreasureList::stealableTreasures() const
{
    QList<TreasurePtr> found;
    for (const TreasurePtr& treasure : m_list)
        if (treasure->definition() && treasure->definition()->stealable()) found.append(treasure);
    return found;
}

TreasurePtr TreasureList::mostValuableTreasure() const
{
    int best = 0;
    QList<TreasurePtr> candidates;
    for (const TreasurePtr& treasure : m_list) {
        const int value = treasure->definition() ? treasure->definition()->value() : 0;
        // A higher value restarts the candidates and an equal one joins them. Values 3, 5, 5 end
        // with the two fives, and the draw is between those.
        if (value > best) {
            best = value;
            candidates = {treasure};
        } else if (value == best) {
            candidates.append(treasure);
        }
    }
    // Entries worth 0 tie with the starting best and are gathered too, so they are turned away
    // here. This also covers the empty list, so the draw below has at least one candidate.
    if (best <= 0) return nullptr;
    return randomElement(candidates);
}

TreasurePtr TreasureList::randomTreasure() const { return randomElementOrNil(m_list); }

int TreasureList::totalTreasures() const
{
    int total = 0;
    for (const TreasurePtr& treasure : m_list) total += treasure->key() == kCountsOnceTreasure ? 1 : treasure->count();
    return total;
}

QString TreasureList::description() const
{
    QStringList names;
    for (const TreasurePtr& treasure : m_list) names.append(treasure->description());
    // The names are filled in last, so a percent sign in one of them is not taken for a
    // placeholder.
    return QStringLiteral("<TreasureList: %1> (%2)")
        .arg(quintptr(this), 0, 16)
        .arg(names.join(QStringLiteral(", ")));
}

void TreasureList::saveTo(SaveFile& file) const
{
    // The same limit is checked in initFrom, so the two have to change together.
    VH_ASSERT(m_list.size() <= kMaxSavedTreasures, QStringLiteral("too many treasures to save"));
    file.outputCount(quint64(m_list.size()));
    for (const TreasurePtr& treasure : m_list) treasure->saveTo(file);
}

void TreasureList::initFrom(SaveFile& file)
{
    const qint32 count = file.readInt32();
    VH_ASSERT(count >= 0 && count <= kMaxSavedTreasures, QStringLiteral("treasure count implausible: %1").arg(count));
    QList<TreasurePtr> loaded;
    for (qint32 i = 0; i < count; ++i) {
        auto treasure = std::make_shared<Treasure>();
        treasure->initFrom(file);
        // The record is read in full before it is dropped, because the next one starts where it
        // ends.
        if (treasure->key() != -1) loaded.append(treasure);
    }
    // The list is replaced only after the last record, so an exception during reading leaves the
    // old one in place.
    m_list = loaded;
}
