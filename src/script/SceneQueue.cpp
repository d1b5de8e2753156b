// The scene queue: queueing, the choice of the next entry, running code on the way, converting
// the random placeholder and returning missions, and the queue's record in the saved game.
#include "script/SceneQueue.h"

#include "platform/Assert.h"
#include "utilities/Log.h"
#include "script/MissionTypes.h"
#include "utilities/SaveFile.h"

#include <algorithm>

namespace {

// An entry with this many turns left or more never goes first by its count alone.
constexpr int kNeverByCount = 32767;

}  // namespace

// --- Queueing ------------------------------------------------------------------------------

QueueItemPtr SceneQueue::queueScript(const QString& name, int delay)
{
    return queueScript(name, delay, 0, std::nullopt);
}

QueueItemPtr SceneQueue::queueScript(const QString& name, int delay, int clan, std::optional<OSLValue> value)
{
    VH_ASSERT(m_host, QStringLiteral("scene queue has a host"));
    // An unknown name is logged and gives nullptr, so callers must be ready for no entry.
    const std::optional<SceneQueueHost::SceneInfo> info = m_host->queueSceneInfo(name);
    if (!info) {
        Log::error(QStringLiteral("queueScript: %1 is not a scene; not queued").arg(name));
        return nullptr;
    }
    // The tag outranks the type the host reports, so such a scene is queued as battle results in
    // any case.
    const int kind = info->staticTags.contains(QLatin1String("@battleresults")) ? int(kQueueBattleResults) : info->type;
    auto item = std::make_shared<QueueItem>(name, kind, delay, clan, std::move(value));
    m_items.append(item);
    return item;
}

QueueItemPtr SceneQueue::queueScriptDelayInSeasons(const QString& name, int seasons, int clan,
                                                   std::optional<OSLValue> value)
{
    VH_ASSERT(m_host, QStringLiteral("scene queue has a host"));
    const int turns = m_host->turnsForSeasons(seasons);
    return queueScript(name, turns, clan, std::move(value));
}

QueueItemPtr SceneQueue::queueRaid(int kind, int delay, int raider, int objective)
{
    // The raider is kept as the entry's clan, where isRaidInQueue and dequeueRaidsBy look for it,
    // and the objective as its value, which firstItem reads to settle ties.
    auto item = std::make_shared<QueueItem>(QString::fromLatin1(kQueueRaidName), kind, delay, raider,
                                            OSLValue::valueWithInteger(objective));
    m_items.append(item);
    return item;
}

QueueItemPtr SceneQueue::queueMission(int kind, std::shared_ptr<QueueMission> mission, int delay)
{
    auto item = std::make_shared<QueueItem>(QString::fromLatin1(kQueueMissionName), kind, delay, 0,
                                            std::nullopt, std::move(mission));
    m_items.append(item);
    return item;
}

// --- Finding -------------------------------------------------------------------------------

bool SceneQueue::hasTag(const QueueItem& item, const QString& tag) const
{
    return m_host && m_host->queueSceneHasTag(item.name(), tag);
}

QueueItemPtr SceneQueue::firstItem() const
{
    // One pass for the lowest count. On a tie the earlier entry stays, unless the later one is an
    // @priority script or a raid with objective 9 or 10; the last such entry wins. With counts 2,
    // 0, 0 and @priority on the third, the second is taken first and then replaced by the third.
    QueueItemPtr best;
    int bestTurns = kNeverByCount;
    for (const QueueItemPtr& item : m_items) {
        if (item->turnsLeft() < bestTurns) {
            best = item;
            bestTurns = item->turnsLeft();
        } else if (item->turnsLeft() == bestTurns) {
            const bool priorityScript = item->isScript() && hasTag(*item, QStringLiteral("@priority"));
            const int objective = item->value() ? item->value()->integerValue() : 0;
            const bool urgentRaid = item->isRaid() && (objective == 10 || objective == 9);
            if (priorityScript || urgentRaid) best = item;
        }
    }
    return best;
}

bool SceneQueue::prioritySceneIsFirst() const
{
    const QueueItemPtr first = firstItem();
    // Below 0, not at 0: an entry with 0 turns left is due but does not count as priority here.
    return first && first->turnsLeft() < 0;
}

QueueItemPtr SceneQueue::runnableItemAfterRunningAnyCodeWithOSL(OSL& osl)
{
    for (;;) {
        Log::message(QStringLiteral("\nQueue %1)").arg(description()));
        QueueItemPtr item = firstItem();
        // Entries with 0 turns or fewer are due. firstItem has the lowest count, so if it has 1 or
        // more, nothing else is due either.
        if (!item || item->turnsLeft() >= 1) return nullptr;
        if (item->type() != kQueueCode) {
            Log::message(QStringLiteral("runnable: %1").arg(item->description()));
            return item;
        }
        Log::message(QStringLiteral("SceneQueue running %1 right now").arg(item->name()));
        const std::optional<SceneQueueHost::SceneInfo> info = m_host->queueSceneInfo(item->name());
        if (info && info->staticTags.contains(QLatin1String("@log")))
            Log::script(item->name(), QString::number(m_host->queueTime()));
        // The order matters: the variables are set from the entry before its code runs, and the
        // entry leaves the queue before that too. Left in, it could be picked and run again on the
        // next pass.
        m_host->setVariablesForQueueItem(*item);
        dequeueItem(item);
        m_host->runQueuedCode(item->name(), osl);
    }
}

QueueItemPtr SceneQueue::runnableItemConvertedToSceneWithOSL(OSL& osl)
{
    for (;;) {
        QueueItemPtr item = runnableItemAfterRunningAnyCodeWithOSL(osl);
        if (!item) return nullptr;

        if (item->type() == kQueueScene && item->name() == QLatin1String(kRandomSceneName)) {
            const QString scene = m_host->chooseRandomScene();
            if (scene.isEmpty()) {
                // No scene may be offered now: the placeholder goes and the next entry is looked at.
                Log::message(QStringLiteral("no random scene available; dropping %1").arg(item->description()));
                // The placeholder must be removed before the next pass, or firstItem would give it
                // again.
                dequeueItem(item);
                continue;
            }
            // The entry is shared with the queue, so the new name shows there too and the entry
            // keeps its place and turns.
            item->setName(scene);
            const std::optional<SceneQueueHost::SceneInfo> info = m_host->queueSceneInfo(scene);
            if (info && info->staticTags.contains(QLatin1String("randomscene"))) {
                // A scene tagged randomscene is turned from a plain scene into news, interactive
                // if tagged so. Others keep the type kQueueScene.
                item->setType(info->staticTags.contains(QLatin1String("interactive")) ? int(kQueueInteractiveNews)
                                                                                       : int(kQueueNews));
                if (!item->value()) item->setValue(OSLValue::value());
            }
            return item;
        }

        if (item->isMission()) {
            // Taken before the rename, so that the log below shows the entry as it was.
            const QString before = item->description();
            item->setName(QString::fromLatin1(kQueuePendingMissionName));
            // On null the loop starts over without dequeuing the entry itself, so missionReturns
            // must have changed or removed it; otherwise the same mission could come up again.
            QueueItemPtr result = m_host->missionReturns(item);
            if (!result) {
                Log::message(QStringLiteral("converted %1 to nil, recursing").arg(before));
                continue;
            }
            if (result->type() == kQueueCode) {
                m_host->runScriptNow(result->name());
                dequeueItem(result);
                return firstItem();
            }
            return result;
        }
        return item;
    }
}

QueueItemPtr SceneQueue::earliestOccurrenceOf(const QString& name) const
{
    // The strict comparison keeps the entry queued first when counts are equal: of 3, 1, 1 the
    // second is returned. Null when the name is not queued.
    QueueItemPtr best;
    for (const QueueItemPtr& item : m_items)
        if (item->name() == name && (!best || item->turnsLeft() < best->turnsLeft())) best = item;
    return best;
}

int SceneQueue::indexOfItemNamed(const QString& name) const
{
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items.at(i)->name() == name) return i;
    return -1;
}

QueueItemPtr SceneQueue::earliestOccurrenceOfSceneWithTag(const QString& tag) const
{
    QueueItemPtr best;
    for (const QueueItemPtr& item : m_items)
        if (item->type() == kQueueScene && hasTag(*item, tag) && (!best || item->turnsLeft() < best->turnsLeft()))
            best = item;
    return best;
}

QueueItemPtr SceneQueue::earliestOccurrenceOfMissionWithTag(int tag) const
{
    QueueItemPtr best;
    for (const QueueItemPtr& item : m_items)
        if (item->mission() && item->mission()->tag() == tag && (!best || item->turnsLeft() < best->turnsLeft()))
            best = item;
    return best;
}

QList<std::shared_ptr<QueueMission>> SceneQueue::missionsOfType(int kind) const
{
    QList<std::shared_ptr<QueueMission>> missions;
    if (kind == kQueueUnknownTrigger || kind == kQueueCode) return missions;
    for (const QueueItemPtr& item : m_items) {
        if (item->type() != kind || !item->mission()) continue;
        // An exploration at its midpoint is left out, though the other kinds are listed with that
        // outcome.
        if (kind == type_ExplorationMission && item->mission()->outcome() == outcome_Midpoint) continue;
        missions.append(item->mission());
    }
    return missions;
}

QList<std::shared_ptr<QueueMission>> SceneQueue::missionsWithTag(int tag) const
{
    QList<std::shared_ptr<QueueMission>> missions;
    // Tag 0 stands for none; without this test it would gather all the untagged missions.
    if (tag == 0) return missions;
    for (const QueueItemPtr& item : m_items)
        if (item->mission() && item->mission()->tag() == tag) missions.append(item->mission());
    return missions;
}

bool SceneQueue::isRaidInQueue(int clan) const
{
    return std::any_of(m_items.begin(), m_items.end(),
                       [clan](const QueueItemPtr& item) { return item->type() == type_Raid && item->clan() == clan; });
}

int SceneQueue::warriorsAwayOnMissions() const
{
    int sum = 0;
    // Entries at outcome_Midpoint add nothing: escorts of 5 and 8, the second at its midpoint, sum
    // to 5. regularAwayOnMissions applies the same test.
    for (const QueueItemPtr& item : m_items)
        if (item->isMission() && item->mission() && item->mission()->outcome() != outcome_Midpoint)
            sum += item->mission()->eliteEscort();
    return sum;
}

int SceneQueue::regularAwayOnMissions() const
{
    int sum = 0;
    for (const QueueItemPtr& item : m_items)
        if (item->isMission() && item->mission() && item->mission()->outcome() != outcome_Midpoint)
            sum += item->mission()->regularEscort();
    return sum;
}

bool SceneQueue::isSceneOrRaid(const QueueItem& item) const
{
    return item.isRaid() || (item.type() == kQueueScene && !hasTag(item, QStringLiteral("@mission")));
}

QList<QueueItemPtr> SceneQueue::sortedItems() const
{
    QList<QueueItemPtr> sorted = m_items;
    // Works on a copy, so the queue keeps its order. Equal counts stay in queue order, which may
    // differ from firstItem's choice, since that favours urgent entries.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const QueueItemPtr& a, const QueueItemPtr& b) { return a->turnsLeft() < b->turnsLeft(); });
    return sorted;
}

QString SceneQueue::description() const
{
    VH_ASSERT(m_host, QStringLiteral("scene queue has a host"));
    const int time = m_host->queueTime();
    QString text = QStringLiteral("%1 (%2)").arg(time).arg(m_host->timeText(time, true));
    for (const QueueItemPtr& item : sortedItems()) {
        // A negative count gets no date. Otherwise the due time is now plus the turns left: at
        // time 12 with 3 left, 15.
        if (item->turnsLeft() < 0) {
            text += QLatin1Char('\n') + item->description();
        } else {
            const int due = time + item->turnsLeft();
            text += QStringLiteral("\n%1 (%2)").arg(item->description(), m_host->timeText(due, false));
        }
    }
    return text;
}

// --- Changing ------------------------------------------------------------------------------

void SceneQueue::advanceTurn()
{
    for (const QueueItemPtr& item : m_items) item->advanceTurn();
}

void SceneQueue::unwindTurn()
{
    for (const QueueItemPtr& item : m_items) item->setTurnsLeft(item->turnsLeft() + 1);
}

void SceneQueue::dequeueScript(const QString& name)
{
    if (const QueueItemPtr item = earliestOccurrenceOf(name)) dequeueItem(item);
}

void SceneQueue::dequeueItem(const QueueItemPtr& item)
{
    // Removes the first equal pointer; an entry that is not queued changes nothing.
    m_items.removeOne(item);
}

void SceneQueue::dequeueRaidsBy(int clan)
{
    // From the back, so that a removal does not shift the places still to be visited. Clan 0
    // cancels the raids of every clan.
    for (int i = m_items.size() - 1; i >= 0; --i) {
        const QueueItemPtr item = m_items.at(i);
        if (item->type() == type_Raid && (clan == 0 || item->clan() == clan)) {
            Log::message(QStringLiteral("canceling %1").arg(item->description()));
            m_items.removeAt(i);
        }
    }
}

bool SceneQueue::dequeueMissionsWithTag(int tag, bool returnHome)
{
    bool sentHome = false;
    for (int i = m_items.size() - 1; i >= 0; --i) {
        const QueueItemPtr item = m_items.at(i);
        if (!item->mission() || item->mission()->tag() != tag) continue;
        if (returnHome) {
            // The outcome is changed before the return, so returnToPlayerClan finds the mission
            // Aborted, not Success.
            if (item->mission()->outcome() == outcome_Success) item->mission()->setOutcome(outcome_Aborted);
            item->mission()->returnToPlayerClan();
            sentHome = true;
        }
        m_items.removeAt(i);
        // Entries of one mission share its tag, so the party is brought home for the first match
        // from the back only; the rest are just removed.
        returnHome = false;
    }
    return sentHome;
}

void SceneQueue::accelerateScriptsWithTag(const QString& tag, int years)
{
    // The count may go below 0: 4 left minus 10 gives -6, which firstItem prefers to entries at 0.
    // Without a host hasTag is false, so m_host is not used.
    for (const QueueItemPtr& item : m_items)
        if (item->isScript() && hasTag(*item, tag)) item->setTurnsLeft(item->turnsLeft() - m_host->turnsForYears(years));
}

void SceneQueue::reprioritizeScriptsWithTag(const QString& tag, int turns)
{
    for (const QueueItemPtr& item : m_items)
        if (item->isScript() && hasTag(*item, tag)) item->setTurnsLeft(turns);
}

void SceneQueue::reprioritizeScriptWithName(const QString& name, int turns)
{
    // Sets each script entry of that name, not just the earliest.
    for (const QueueItemPtr& item : m_items)
        if (item->isScript() && item->name() == name) item->setTurnsLeft(turns);
}

void SceneQueue::clearAllBut(const QString& name)
{
    // Looked up before the clear; the shared pointer keeps the entry alive through it. Further
    // entries of the same name are dropped.
    const QueueItemPtr keep = earliestOccurrenceOf(name);
    m_items.clear();
    if (keep) m_items.append(keep);
}

// --- Saving --------------------------------------------------------------------------------

void SceneQueue::saveTo(SaveFile& file) const
{
    file.outputCount(quint64(m_items.size()));
    // Written in queue order, because firstItem breaks ties by it.
    for (const QueueItemPtr& item : m_items) item->saveTo(file);
}

void SceneQueue::loadFrom(SaveFile& file)
{
    const qint32 count = file.readInt32();
    // Read into a list apart, so that if initFrom throws, the queue keeps its former entries. A
    // count of 0 gives an empty queue.
    QList<QueueItemPtr> items;
    for (qint32 i = 0; i < count; ++i) {
        auto item = std::make_shared<QueueItem>();
        item->initFrom(file);
        items.append(item);
    }
    m_items = items;
}
