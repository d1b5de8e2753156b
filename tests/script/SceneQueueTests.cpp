// The scene queue against a small fake game: queueing and the refusal of unknown scenes, the
// tie rules of the next entry, delays, code-only scripts run on the way, the random placeholder,
// returning missions, raids and the queue's record in a saved game.
#include "game/GameCalendar.h"
#include "game/Mission.h"
#include "script/MissionTypes.h"
#include "script/OSL.h"
#include "utilities/SaveFile.h"
#include "SaveTestSupport.h"
#include "script/SceneQueue.h"
#include "TestSupport.h"

#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Plays the game's side of the queue. Scene lookups are answered from a map the test fills, and
// calls made by the queue are noted in lists, so a test can check which scripts ran, by which
// route and in what order. The queue pointer must be set before a mission returns, because
// missionReturns calls back into the queue.
class FakeQueueHost : public SceneQueueHost {
public:
    QMap<QString, SceneInfo> scenes;
    QStringList ran;          // code-only scripts run by the queue, in order
    QStringList ranAtOnce;    // scripts run through runScriptNow
    QStringList handedOver;   // entries handed to the variables
    // Each call uses up one answer; once the list is empty the host gives a null name, which
    // stands for no candidate.
    QStringList randomPicks;  // answers of chooseRandomScene, in turn
    // Left unset, a returning mission brings nothing back.
    std::function<QueueItemPtr(const QueueItemPtr&)> onMissionReturn;
    SceneQueue* queue = nullptr;
    // Turns counted from 0 at the start of year 0, so 9 is turn 10 of that year.
    int time = 9;

    void addScene(const QString& name, int type, const QString& tags = QString()) { scenes.insert(name, {type, tags}); }

    std::optional<SceneInfo> queueSceneInfo(const QString& name) override
    {
        // The placeholder is known without being in the map, so any test can queue it; other names
        // must be added first or the queue refuses them.
        if (name == QLatin1String("scene_RANDOM")) return SceneInfo{1, QString()};
        auto it = scenes.constFind(name);
        if (it == scenes.constEnd()) return std::nullopt;
        return *it;
    }
    bool queueSceneHasTag(const QString& name, const QString& tag) override
    {
        // Only the tag asked for is lowered, so tags given to addScene must be lower case to be
        // found. This is a substring search, and an unknown name has no tags to match.
        return scenes.value(name).staticTags.contains(tag.toLower());
    }
    void setVariablesForQueueItem(const QueueItem& item) override { handedOver.append(item.name()); }
    void runQueuedCode(const QString& name, OSL&) override { ran.append(name); }
    void runScriptNow(const QString& name) override { ranAtOnce.append(name); }
    QString chooseRandomScene() override { return randomPicks.isEmpty() ? QString() : randomPicks.takeFirst(); }
    QueueItemPtr missionReturns(const QueueItemPtr& item) override
    {
        // The entry leaves the queue before the callback runs, so whatever the callback queues, or
        // the queue answers next, is not mixed up with the mission that just came home.
        queue->dequeueItem(item);
        return onMissionReturn ? onMissionReturn(item) : nullptr;
    }
    int queueTime() const override { return time; }
    // The length of a season delay depends on the current turn of the year, so changing time in a
    // test changes the result.
    int turnsForSeasons(int seasons) const override { return TurnsForSeasons(seasons, CalendarTurnInYear(queueTime())); }
    int turnsForYears(int years) const override { return years * kTurnsPerYear; }
    QString timeText(int time, bool withSeason) const override
    {
        const QString yearAndTurn = QStringLiteral("%1.%2").arg(CalendarYear(time)).arg(CalendarTurnInYear(time));
        return withSeason ? yearAndTurn + QLatin1Char(' ') + ShortSeasonName(CalendarSeason(time)) : yearAndTurn;
    }
};

// A mission reduced to the values the queue asks for. It counts how often it is sent home instead
// of doing anything, and its outcome can be changed by the queue, which the abort test relies on.
class FakeMission : public QueueMission {
public:
    FakeMission(int type, int tag, int outcome = outcome_Success, int elite = 0, int regular = 0)
        : m_type(type), m_tag(tag), m_outcome(outcome), m_elite(elite), m_regular(regular) {}
    int type() const override { return m_type; }
    int tag() const override { return m_tag; }
    int outcome() const override { return m_outcome; }
    void setOutcome(int outcome) override { m_outcome = outcome; }
    int eliteEscort() const override { return m_elite; }
    int regularEscort() const override { return m_regular; }
    void returnToPlayerClan() override { ++sentHome; }
    QString description() const override { return QStringLiteral("mission %1").arg(m_tag); }
    // Writes type, then tag, and nothing else; the reader installed in the last test must read the
    // same two numbers in the same order. Outcome and escort are not kept.
    void saveTo(SaveFile& file) const override
    {
        file.outputInt32(m_type);
        file.outputInt32(m_tag);
    }
    int sentHome = 0;

private:
    int m_type, m_tag, m_outcome, m_elite, m_regular;
};

class SceneQueueTest : public ::testing::Test {
protected:
    // Ties host and queue to each other and fills the catalogue before each test. The number is
    // the kind a queued entry takes, and the tags are what later changes its treatment, such as
    // winning ties or not counting as a scene.
    void SetUp() override
    {
        host.queue = &queue;
        queue.setHost(&host);
        host.addScene(QStringLiteral("scene_A"), 1);
        host.addScene(QStringLiteral("scene_B"), 1);
        host.addScene(QStringLiteral("scene_Urgent"), 1, QStringLiteral("@priority"));
        host.addScene(QStringLiteral("scene_Away"), 1, QStringLiteral("@mission"));
        host.addScene(QStringLiteral("news_N"), -2);
        host.addScene(QStringLiteral("news_Random"), -2, QStringLiteral("randomscene"));
        host.addScene(QStringLiteral("news_Chat"), -2, QStringLiteral("randomscene interactive"));
        host.addScene(QStringLiteral("code_One"), 0);
        host.addScene(QStringLiteral("code_Two"), 0, QStringLiteral("@log"));
        host.addScene(QStringLiteral("scene_Results"), 1, QStringLiteral("@battleresults"));
    }

    QStringList names() const
    {
        QStringList list;
        for (const QueueItemPtr& item : queue.items()) list.append(item->name());
        return list;
    }

    // Declared before the queue, so it is destroyed after it and the queue's host pointer stays
    // valid throughout.
    FakeQueueHost host;
    SceneQueue queue;
    OSL osl;  // handed through to the host, which does not run anything
};

TEST_F(SceneQueueTest, QueueingTakesTheKindFromTheCatalogue)
{
    EXPECT_EQ(queue.queueScript(QStringLiteral("scene_A"), 2)->type(), 1);
    EXPECT_EQ(queue.queueScript(QStringLiteral("news_N"), 0)->type(), -2);
    EXPECT_EQ(queue.queueScript(QStringLiteral("code_One"), 0)->type(), 0);
    // The catalogue says 1, but the @battleresults tag turns the entry into kind -7.
    EXPECT_EQ(queue.queueScript(QStringLiteral("scene_Results"), 0)->type(), -7);
    EXPECT_EQ(queue.items().size(), 4);
}

TEST_F(SceneQueueTest, AnUnknownSceneIsRefusedAtOnce)
{
    // Must exist before the call below, or the message would be missed.
    LogCapture log;
    EXPECT_EQ(queue.queueScript(QStringLiteral("scene_Missing"), 0), nullptr);
    EXPECT_TRUE(queue.items().isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("scene_Missing is not a scene")));
}

TEST_F(SceneQueueTest, FewestTurnsLeftGoesFirstAndTiesKeepQueueOrder)
{
    queue.queueScript(QStringLiteral("scene_A"), 3);
    queue.queueScript(QStringLiteral("scene_B"), 1);
    queue.queueScript(QStringLiteral("news_N"), 1);
    // scene_B and news_N both have 1 turn left, and scene_B was queued earlier. scene_A was queued
    // before either but has 3.
    EXPECT_EQ(queue.firstItem()->name(), QStringLiteral("scene_B"));
}

// scene_A is queued first with no delay, then one more entry with the same delay. The later one
// may overtake it only if it is a @priority script or a raid with objective 9 or 10; otherwise
// queue order stands.
TEST_F(SceneQueueTest, TiesGoToPriorityScriptsAndUrgentRaids)
{
    struct Case {
        const char* label;
        std::function<void(SceneQueue&)> addLater;
        const char* first;
    };
    const Case cases[] = {
        {"priority script", [](SceneQueue& q) { q.queueScript(QStringLiteral("scene_Urgent"), 0); }, "scene_Urgent"},
        {"raid objective 9", [](SceneQueue& q) { q.queueRaid(type_Raid, 0, 3, 9); }, "queue_Raid"},
        {"raid objective 10", [](SceneQueue& q) { q.queueRaid(type_CattleRaid, 0, 3, 10); }, "queue_Raid"},
        {"plain raid", [](SceneQueue& q) { q.queueRaid(type_Raid, 0, 3, 1); }, "scene_A"},
        {"plain scene", [](SceneQueue& q) { q.queueScript(QStringLiteral("scene_B"), 0); }, "scene_A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The fixture is shared by all cases of the loop, so the entries of the previous case have
        // to go first.
        queue.clear();
        queue.queueScript(QStringLiteral("scene_A"), 0);
        c.addLater(queue);
        EXPECT_EQ(queue.firstItem()->name(), QString::fromLatin1(c.first));
    }
}

TEST_F(SceneQueueTest, AnEntryWithTheLargestDelayNeverGoesFirstByCount)
{
    queue.queueScript(QStringLiteral("scene_A"), 32767);
    // A queue that holds entries can still have no first item, so callers must check for null even
    // when items() is not empty. One turn less, 32766, is enough to be picked.
    EXPECT_EQ(queue.firstItem(), nullptr);
    queue.queueScript(QStringLiteral("scene_B"), 32766);
    EXPECT_EQ(queue.firstItem()->name(), QStringLiteral("scene_B"));
}

TEST_F(SceneQueueTest, DelaysCountDownAndStayDue)
{
    queue.queueScript(QStringLiteral("scene_A"), 1);
    // One turn left is not due; 0 or less is.
    EXPECT_EQ(queue.runnableItemAfterRunningAnyCodeWithOSL(osl), nullptr);
    queue.advanceTurn();
    EXPECT_EQ(queue.runnableItemAfterRunningAnyCodeWithOSL(osl)->name(), QStringLiteral("scene_A"));
    queue.advanceTurn();
    // Being answered did not remove the entry, and its count goes on below zero: 1, 0, -1. Whoever
    // runs the entry has to dequeue it.
    EXPECT_EQ(queue.items().first()->turnsLeft(), -1);
    // scene_A has no @priority tag, yet it counts as a priority scene here with -1 turns left.
    EXPECT_TRUE(queue.prioritySceneIsFirst());
    queue.unwindTurn();
    EXPECT_EQ(queue.items().first()->turnsLeft(), 0);
}

TEST_F(SceneQueueTest, DueCodeRunsOnTheWayToTheNextEntry)
{
    queue.queueScript(QStringLiteral("code_One"), -2);
    queue.queueScript(QStringLiteral("scene_A"), 0);
    queue.queueScript(QStringLiteral("code_Two"), -1);
    queue.queueScript(QStringLiteral("code_One"), 2);  // not due
    // By turns left the order is code_One at -2, code_Two at -1, scene_A at 0. The two scripts run
    // and leave the queue, and the search stops at scene_A because it is not code-only.
    const QueueItemPtr item = queue.runnableItemAfterRunningAnyCodeWithOSL(osl);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->name(), QStringLiteral("scene_A"));
    EXPECT_EQ(host.ran, (QStringList{QStringLiteral("code_One"), QStringLiteral("code_Two")}));
    // Variables are set for the scripts that ran and for nothing else: the answered scene is left
    // to the caller.
    EXPECT_EQ(host.handedOver, host.ran);
    // The second code_One, with 2 turns left, stays although an entry of the same name has just
    // run.
    EXPECT_EQ(names(), (QStringList{QStringLiteral("scene_A"), QStringLiteral("code_One")}));
}

// A season is not a fixed number of turns: one season is 3 turns from turn 9 but 2 from turn 2.
// Five seasons from turn 1 make a full year of 11 turns. Time counts from 0 and turns from 1, so
// time 12 is 11 + 1, turn 2 of year 1.
TEST_F(SceneQueueTest, DelayInSeasonsFollowsTheCalendar)
{
    host.time = 8;  // turn 9 of year 0
    EXPECT_EQ(queue.queueScriptDelayInSeasons(QStringLiteral("scene_A"), 1, 0, std::nullopt)->turnsLeft(), 3);
    host.time = 12;  // turn 2
    EXPECT_EQ(queue.queueScriptDelayInSeasons(QStringLiteral("scene_A"), 1, 0, std::nullopt)->turnsLeft(), 2);
    host.time = 11;  // turn 1
    EXPECT_EQ(queue.queueScriptDelayInSeasons(QStringLiteral("scene_A"), 5, 0, std::nullopt)->turnsLeft(), 11);
}

TEST_F(SceneQueueTest, TheRandomPlaceholderBecomesTheChosenScene)
{
    struct Case {
        const char* pick;
        int kind;
        bool hasValue;
    };
    // The entry takes the kind of the scene that was picked, not the placeholder's 1. Picks tagged
    // randomscene also get a value of zero, where the plain scene_B gets none, and the interactive
    // one moves from -2 to -12.
    const Case cases[] = {
        {"scene_B", 1, false},
        {"news_Random", -2, true},
        {"news_Chat", -12, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pick);
        queue.clear();
        host.randomPicks = {QString::fromLatin1(c.pick)};
        queue.queueScript(QStringLiteral("scene_RANDOM"), 0);
        const QueueItemPtr item = queue.runnableItemConvertedToSceneWithOSL(osl);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->name(), QString::fromLatin1(c.pick));
        EXPECT_EQ(item->type(), c.kind);
        EXPECT_EQ(item->value().has_value(), c.hasValue);
        if (c.hasValue) {
            EXPECT_TRUE(item->value()->isZero());
        }
    }
}

// No picks are set, so the host answers with a null name. The placeholder is then dropped rather
// than left due, as it would otherwise come up again on each call; with nothing behind it the
// answer is null and the queue ends up empty.
TEST_F(SceneQueueTest, APlaceholderWithoutACandidateGivesWayToTheNextEntry)
{
    queue.queueScript(QStringLiteral("scene_RANDOM"), 0);
    queue.queueScript(QStringLiteral("news_N"), 0);
    const QueueItemPtr item = queue.runnableItemConvertedToSceneWithOSL(osl);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->name(), QStringLiteral("news_N"));
    EXPECT_FALSE(queue.isInQueue(QStringLiteral("scene_RANDOM")));
    queue.clear();
    queue.queueScript(QStringLiteral("scene_RANDOM"), 0);
    EXPECT_EQ(queue.runnableItemConvertedToSceneWithOSL(osl), nullptr);
    EXPECT_TRUE(queue.items().isEmpty());
}

TEST_F(SceneQueueTest, ReturningMissionsBecomeWhatTheyBring)
{
    auto mission = std::make_shared<FakeMission>(type_TradeMission, 4);
    // Nothing back: the next due entry is answered.
    queue.queueMission(type_TradeMission, mission, 0);
    queue.queueScript(QStringLiteral("scene_B"), 1);
    host.onMissionReturn = [](const QueueItemPtr& item) {
        EXPECT_EQ(item->name(), QStringLiteral("queue_PendingMission"));
        return QueueItemPtr();
    };
    // The mission is gone and scene_B still has a turn to wait, so nothing is due.
    EXPECT_EQ(queue.runnableItemConvertedToSceneWithOSL(osl), nullptr);
    EXPECT_EQ(names(), QStringList{QStringLiteral("scene_B")});

    // A code-only report runs at once and the first entry is answered.
    queue.clear();
    queue.queueMission(type_TradeMission, mission, 0);
    queue.queueScript(QStringLiteral("scene_B"), 2);
    // Queued at -1, the report comes ahead of scene_B, and the queue recognises it as code by its
    // kind 0.
    host.onMissionReturn = [this](const QueueItemPtr&) { return queue.queueScript(QStringLiteral("code_One"), -1); };
    const QueueItemPtr first = queue.runnableItemConvertedToSceneWithOSL(osl);
    // Such a report goes through runScriptNow, not through runQueuedCode as due code in the queue
    // does.
    EXPECT_EQ(host.ranAtOnce, QStringList{QStringLiteral("code_One")});
    ASSERT_NE(first, nullptr);
    // Answered with 2 turns still left, unlike the first case, where an entry with 1 turn left was
    // held back.
    EXPECT_EQ(first->name(), QStringLiteral("scene_B"));

    // A scene report is answered as it is.
    queue.clear();
    queue.queueMission(type_TradeMission, mission, 0);
    host.onMissionReturn = [this](const QueueItemPtr&) { return queue.queueScript(QStringLiteral("news_N"), -1); };
    EXPECT_EQ(queue.runnableItemConvertedToSceneWithOSL(osl)->name(), QStringLiteral("news_N"));
}

TEST_F(SceneQueueTest, MissionsByKindTagAndEscort)
{
    auto away = std::make_shared<FakeMission>(type_ExplorationMission, 1, outcome_Success, 3, 5);
    auto midpoint = std::make_shared<FakeMission>(type_ExplorationMission, 2, outcome_Midpoint, 7, 11);
    auto trade = std::make_shared<FakeMission>(type_TradeMission, 3, outcome_Success, 2, 1);
    queue.queueMission(type_ExplorationMission, away, 3);
    queue.queueMission(type_ExplorationMission, midpoint, 3);
    queue.queueMission(type_TradeMission, trade, 3);
    // Two explorations are queued, but the one whose outcome is outcome_Midpoint is left out. The
    // lookup by tag below does find it.
    EXPECT_EQ(queue.missionsOfType(type_ExplorationMission).size(), 1);
    EXPECT_EQ(queue.missionsOfType(type_TradeMission).size(), 1);
    EXPECT_TRUE(queue.missionsOfType(0).isEmpty());
    EXPECT_TRUE(queue.missionsOfType(-1).isEmpty());
    EXPECT_EQ(queue.missionsWithTag(2).size(), 1);
    EXPECT_TRUE(queue.missionsWithTag(0).isEmpty());
    // Elite escorts of away and trade, 3 + 2; the midpoint mission's 7 would make it 12. The
    // regulars below are 5 + 1 in the same way.
    EXPECT_EQ(queue.warriorsAwayOnMissions(), 5);
    EXPECT_EQ(queue.regularAwayOnMissions(), 6);
    EXPECT_EQ(queue.earliestOccurrenceOfMissionWithTag(3)->mission(), trade);
}

// Two different missions share tag 6. Both entries are removed, but only the mission of the later
// one is marked aborted and sent home, so one tag leads to one return. The second call finds
// nothing left and says so with false.
TEST_F(SceneQueueTest, OnlyTheLastEntryOfAMissionIsSentHome)
{
    auto first = std::make_shared<FakeMission>(type_DiplomaticMission, 6);
    auto second = std::make_shared<FakeMission>(type_DiplomaticMission, 6);
    queue.queueMission(type_DiplomaticMission, first, 2);
    queue.queueScript(QStringLiteral("scene_A"), 1);
    queue.queueMission(type_DiplomaticMission, second, 4);
    EXPECT_TRUE(queue.dequeueMissionsWithTag(6, true));
    EXPECT_EQ(second->sentHome, 1);
    EXPECT_EQ(second->outcome(), outcome_Aborted);
    EXPECT_EQ(first->sentHome, 0);
    EXPECT_EQ(names(), QStringList{QStringLiteral("scene_A")});
    EXPECT_FALSE(queue.dequeueMissionsWithTag(6, true));
}

TEST_F(SceneQueueTest, RaidsByClanAndTheirCancellation)
{
    queue.queueRaid(type_Raid, 2, 3, 1);
    queue.queueRaid(type_Raid, 2, 4, 1);
    queue.queueRaid(type_CattleRaid, 2, 3, 1);
    queue.queueRaid(type_HonorRaid, 2, 3, 1);
    EXPECT_TRUE(queue.isRaidInQueue(3));
    EXPECT_FALSE(queue.isRaidInQueue(5));
    queue.dequeueRaidsBy(3);
    // Clan 3 still has a cattle raid and an honor raid queued, so both the test and the removal
    // look at type_Raid alone.
    EXPECT_FALSE(queue.isRaidInQueue(3));
    EXPECT_TRUE(queue.isRaidInQueue(4));
    // Clan 0 stands for every clan here: the raid by clan 4 goes too, while the other two kinds of
    // raid remain.
    queue.dequeueRaidsBy(0);
    EXPECT_FALSE(queue.isRaidInQueue(4));
    ASSERT_EQ(queue.items().size(), 2);
    EXPECT_EQ(queue.items().at(0)->type(), type_CattleRaid);
    EXPECT_EQ(queue.items().at(1)->type(), type_HonorRaid);
}

TEST_F(SceneQueueTest, KindTestsAndSceneOrRaid)
{
    const QueueItemPtr scene = queue.queueScript(QStringLiteral("scene_A"), 0);
    const QueueItemPtr away = queue.queueScript(QStringLiteral("scene_Away"), 0);
    const QueueItemPtr news = queue.queueScript(QStringLiteral("news_N"), 0);
    const QueueItemPtr raid = queue.queueRaid(type_CattleRaid, 0, 2, 1);
    EXPECT_TRUE(queue.isSceneOrRaid(*scene));
    // The @mission tag takes the scene out, although its kind is 1 like that of scene_A.
    EXPECT_FALSE(queue.isSceneOrRaid(*away));
    EXPECT_FALSE(queue.isSceneOrRaid(*news));
    EXPECT_TRUE(queue.isSceneOrRaid(*raid));
    EXPECT_TRUE(news->isScript());
    EXPECT_FALSE(raid->isScript());
    EXPECT_TRUE(raid->isRaid());
}

TEST_F(SceneQueueTest, ByNameAndByTag)
{
    queue.queueScript(QStringLiteral("scene_A"), 5);
    queue.queueScript(QStringLiteral("scene_A"), 2);
    queue.queueScript(QStringLiteral("scene_Urgent"), 4);
    // Earliest means fewest turns left, not first in the queue: the second scene_A wins with 2
    // against 5. indexOfItemNamed below gives a position in queue order instead.
    EXPECT_EQ(queue.earliestOccurrenceOf(QStringLiteral("scene_A"))->turnsLeft(), 2);
    EXPECT_EQ(queue.indexOfItemNamed(QStringLiteral("scene_Urgent")), 2);
    EXPECT_EQ(queue.indexOfItemNamed(QStringLiteral("scene_B")), -1);
    EXPECT_EQ(queue.earliestOccurrenceOfSceneWithTag(QStringLiteral("@PRIORITY"))->name(), QStringLiteral("scene_Urgent"));
    queue.accelerateScriptsWithTag(QStringLiteral("@priority"), 1);
    // The second argument counts years, and a year is 11 turns, so 4 becomes -7 and the script is
    // overdue at once.
    EXPECT_EQ(queue.earliestOccurrenceOf(QStringLiteral("scene_Urgent"))->turnsLeft(), 4 - 11);
    // Sets the count of each entry with that name, whereas dequeueScript below removes only one of
    // them: three entries become two.
    queue.reprioritizeScriptWithName(QStringLiteral("scene_A"), -3);
    EXPECT_EQ(queue.items().at(0)->turnsLeft(), -3);
    EXPECT_EQ(queue.items().at(1)->turnsLeft(), -3);
    queue.dequeueScript(QStringLiteral("scene_A"));
    EXPECT_EQ(queue.items().size(), 2);
    queue.clearAllBut(QStringLiteral("scene_Urgent"));
    EXPECT_EQ(names(), QStringList{QStringLiteral("scene_Urgent")});
}

TEST_F(SceneQueueTest, DescriptionsForTheLog)
{
    host.time = 9;
    queue.queueScript(QStringLiteral("scene_A"), 2, 3, OSLValue::valueWithInteger(7));
    queue.queueScript(QStringLiteral("news_N"), -1);
    // Entries are listed by turns left, not in queue order, with the count three characters wide.
    // C3 is the clan and 7 the value. The date in brackets is when the entry falls due: 9 + 2 =
    // 11, turn 1 of year 1. The overdue entry has no date.
    EXPECT_EQ(queue.description(), QStringLiteral("9 (0.10 Storm)\n -1 news_N\n  2 scene_A C3 7 (1.1)"));
    EXPECT_EQ(QueueItem(QStringLiteral("x"), -10, 4).description(), QStringLiteral("  4 type -10 x"));
}

TEST_F(SceneQueueTest, SavedAndReadBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("queue.vh"));
    queue.queueScript(QStringLiteral("scene_A"), 2, 3, OSLValue::valueWithString(QStringLiteral("hello")));
    queue.queueScript(QStringLiteral("news_N"), -1);
    queue.queueRaid(type_Raid, 4, 5, 9);
    WriteSaveFile(path, [&](SaveFile& file) { queue.saveTo(file); });
    // Has no host; reading entries back does not need one.
    SceneQueue read;
    SaveFile file;
    file.openForLoadFrom(path);
    read.loadFrom(file);
    file.close();
    ASSERT_EQ(read.items().size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read.items().at(i)->description(), queue.items().at(i)->description());
        // Compared separately because the description leaves out the kind of ordinary scenes and
        // news, so a wrong kind could go unnoticed.
        EXPECT_EQ(read.items().at(i)->type(), queue.items().at(i)->type());
        EXPECT_EQ(read.items().at(i)->mission(), nullptr);
    }
    // A missing value must come back as missing, not as zero.
    EXPECT_FALSE(read.items().at(1)->value().has_value());
}

// Fixes the record's field order: name, kind, turns left, clan, then the two markers. Reading the
// fields one by one catches a swap that saveTo and loadFrom could share without the round trip
// above noticing.
TEST_F(SceneQueueTest, AnEntryWithoutMissionOrValueEndsInTwoMinusOnes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("item.vh"));
    WriteSaveFile(path, [&](SaveFile& file) { QueueItem(QStringLiteral("ab"), 1, 2, 3).saveTo(file); });
    SaveFile file;
    file.openForLoadFrom(path);
    EXPECT_EQ(file.readString(), QStringLiteral("ab"));
    EXPECT_EQ(file.readInt32(), 1);
    EXPECT_EQ(file.readInt32(), 2);
    EXPECT_EQ(file.readInt32(), 3);
    EXPECT_EQ(file.readInt32(), -1);
    EXPECT_EQ(file.readInt32(), -1);
    file.close();
}

TEST_F(SceneQueueTest, AQueuedMissionNeedsTheMissionReader)
{
    // The missions' own reader is put back for the tests that follow in this program.
    struct RestoreReader {
        ~RestoreReader() { Mission::installQueueReader(); }
    } restore;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mission.vh"));
    QueueMission::setReader({});  // the missions' classes install theirs when linked in
    queue.queueMission(type_TradeMission, std::make_shared<FakeMission>(type_TradeMission, 2), 3);
    WriteSaveFile(path, [&](SaveFile& file) { queue.saveTo(file); });
    SceneQueue read;
    SaveFile file;
    file.openForLoadFrom(path);
    // Saving worked without a reader; only loading needs one, and it throws instead of dropping
    // the mission.
    EXPECT_THROW(read.loadFrom(file), MissionRecordException);
    // The load stopped partway through the record, so the file is abandoned and a new SaveFile
    // starts again from the beginning.
    file.cancel();

    QueueMission::setReader([](SaveFile& f) {
        const int type = f.readInt32();
        const int tag = f.readInt32();
        return std::make_shared<FakeMission>(type, tag);
    });
    SaveFile again;
    again.openForLoadFrom(path);
    // Loads into the same queue that failed before; the single entry expected below shows that the
    // failed attempt left nothing behind.
    read.loadFrom(again);
    again.close();
    QueueMission::setReader(nullptr);
    ASSERT_EQ(read.items().size(), 1);
    ASSERT_NE(read.items().first()->mission(), nullptr);
    EXPECT_EQ(read.items().first()->mission()->tag(), 2);
}

}  // namespace
