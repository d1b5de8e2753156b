// The scene queue: everything due in a later turn or at the next opportunity (scenes and news
// named by scripts and rules, the turn's random scene, raids on the player clan, missions away,
// battle results). Each entry counts down its turns; the turn loop asks for the entry that may
// run now, and the queue runs due code-only scripts on the way, turns the random-scene
// placeholder into a real scene and a returning mission into what it brings.
#pragma once

#include "utilities/PersistentObject.h"
#include "script/QueueItem.h"

#include <QList>
#include <QString>
#include <optional>

class OSL;

// What the queue asks of the game that owns it.
class SceneQueueHost {
public:
    virtual ~SceneQueueHost() = default;

    struct SceneInfo {
        int type = 0;           // the catalogue's type (a QueueKind)
        QString staticTags;     // the record's own tags, without those added at run time
    };
    // The catalogue's record of a scene ("scene_RANDOM" is a scene); none, after the
    // catalogue has logged the miss, for a name it does not have.
    virtual std::optional<SceneInfo> queueSceneInfo(const QString& name) = 0;
    // Whether the scene's tags (static and added) contain the tag in lower case.
    virtual bool queueSceneHasTag(const QString& name, const QString& tag) = 0;
    // Hands the entry's clan, value and mission to the script variables.
    virtual void setVariablesForQueueItem(const QueueItem& item) = 0;
    // Runs a due code-only script with the interpreter the queue was given.
    virtual void runQueuedCode(const QString& name, OSL& osl) = 0;
    // Runs a script at once on the game's own interpreter.
    virtual void runScriptNow(const QString& name) = 0;
    // Chooses the scene for the random placeholder; a null string when none can be had.
    virtual QString chooseRandomScene() = 0;
    // Resolves a mission entry that is due: removes it and answers what it brings (nullptr
    // for nothing).
    virtual QueueItemPtr missionReturns(const QueueItemPtr& item) = 0;
    // The game's time, for the queue's description.
    virtual int queueTime() const = 0;
    // The calendar, which the game keeps: a wait of `seasons` seasons from now in turns, the
    // turns of `years` whole years, and a time as "year.turn" (with the short season's name after
    // it when asked).
    virtual int turnsForSeasons(int seasons) const = 0;
    virtual int turnsForYears(int years) const = 0;
    virtual QString timeText(int time, bool withSeason) const = 0;
};

class SceneQueue : public Persistable {
public:
    SceneQueue() = default;

    void setHost(SceneQueueHost* host) { m_host = host; }
    SceneQueueHost* host() const { return m_host; }

    // In the order of queueing.
    const QList<QueueItemPtr>& items() const { return m_items; }

    // --- Queueing ---------------------------------------------------------------------------
    // Each appends one entry and answers it. A scene name the catalogue does not have is
    // refused at once with a logged error (nullptr).
    QueueItemPtr queueScript(const QString& name, int delay);
    // The kind is the scene's type, or battle results when its tags hold "@battleresults".
    QueueItemPtr queueScript(const QString& name, int delay, int clan, std::optional<OSLValue> value);
    // The delay counted in seasons from the current turn of the year.
    QueueItemPtr queueScriptDelayInSeasons(const QString& name, int seasons, int clan,
                                           std::optional<OSLValue> value);
    // A raid named "queue_Raid" whose value is the objective.
    QueueItemPtr queueRaid(int kind, int delay, int raider, int objective);
    // A mission away named "queue_Mission".
    QueueItemPtr queueMission(int kind, std::shared_ptr<QueueMission> mission, int delay);

    // --- Finding ----------------------------------------------------------------------------
    // The entry that goes next: the fewest turns left; of equals the earlier, unless a later
    // one is a script tagged "@priority" or a raid with the objective 9 or 10.
    QueueItemPtr firstItem() const;
    bool prioritySceneIsFirst() const;
    // The due entry after running every due code-only script; nullptr when nothing is due.
    QueueItemPtr runnableItemAfterRunningAnyCodeWithOSL(OSL& osl);
    // The due entry as the turn loop shows it: the random placeholder resolved, a returning
    // mission replaced by what it brings.
    QueueItemPtr runnableItemConvertedToSceneWithOSL(OSL& osl);
    QueueItemPtr earliestOccurrenceOf(const QString& name) const;
    int indexOfItemNamed(const QString& name) const;  // -1 when not found
    bool isInQueue(const QString& name) const { return indexOfItemNamed(name) >= 0; }
    QueueItemPtr earliestOccurrenceOfSceneWithTag(const QString& tag) const;
    QueueItemPtr earliestOccurrenceOfMissionWithTag(int tag) const;
    // Empty for none; kinds -1 and 0 give none; explorations at their midpoint are left out.
    QList<std::shared_ptr<QueueMission>> missionsOfType(int kind) const;
    QList<std::shared_ptr<QueueMission>> missionsWithTag(int tag) const;
    bool isRaidInQueue(int clan) const;
    int warriorsAwayOnMissions() const;
    int regularAwayOnMissions() const;
    // A raid, or a scene not tagged "@mission".
    bool isSceneOrRaid(const QueueItem& item) const;
    // By turns left, fewest first; equal ones in queue order.
    QList<QueueItemPtr> sortedItems() const;
    QString description() const;

    // --- Changing ---------------------------------------------------------------------------
    void advanceTurn();
    void unwindTurn();
    void dequeueScript(const QString& name);
    void dequeueItem(const QueueItemPtr& item);
    // Every plain raid (-4) by that clan, or every plain raid for 0.
    void dequeueRaidsBy(int clan);
    // Removes the entries of the mission with that tag; the last one in queue order is sent
    // home first when asked. Answers whether one was sent home.
    bool dequeueMissionsWithTag(int tag, bool returnHome);
    void accelerateScriptsWithTag(const QString& tag, int years);
    void reprioritizeScriptsWithTag(const QString& tag, int turns);
    void reprioritizeScriptWithName(const QString& name, int turns);
    void clear() { m_items.clear(); }
    void clearAllBut(const QString& name);

    // A count and the entries in queue order; reading replaces the entries.
    void saveTo(SaveFile& file) const override;
    void loadFrom(SaveFile& file) override;

private:
    bool hasTag(const QueueItem& item, const QString& tag) const;

    QList<QueueItemPtr> m_items;
    SceneQueueHost* m_host = nullptr;
};
