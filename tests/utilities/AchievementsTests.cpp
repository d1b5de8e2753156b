// Achievements: sign-in, batched reports, the chapter's identifiers, reveal and reset, over the
// local achievements store.
#include "utilities/AchievementStore.h"
#include "utilities/AchievementsVh.h"
#include "platform/Assert.h"
#include "utilities/CVCloud.h"
#include "platform/Dispatch.h"
#include "utilities/MetricsVh.h"
#include "TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {
// Drives the achievements manager against a JSON store in a temporary folder, with a small chapter
// that supplies the identifiers. The usual path is to sign in, report, let the batch timer run on
// the main queue, then read the file back through a second store. Two rules meet here: within a
// batch the later report replaces the earlier one, while the store keeps the highest percentage it
// was sent. The switch that enables achievements under tests is static, so the fixture turns it on
// before each test and off after it. The last two tests do without the fixture and see the
// disabled state.
struct SampleChapter : AchievementsChapterSource {
    QString chapterID() const override { return QStringLiteral("Sample"); }
    // An identifier is the name, a dot and the chapter's ID, so "Quester" in chapter "Sample" is
    // reported as "Quester.Sample". Names outside this list raise an assertion.
    QStringList chapterAchievements() const override { return {"Quester", "Collector", "Explored", "Shared"}; }
    int percentExploredForAchievement() const override { return explored; }
    // Tests set this before updateExploredForChapter; at 0 that call opens no batch.
    int explored = 0;
};

class Achievements : public ::testing::Test {
protected:
    // The manager gets only the address of the chapter, so the chapter has to outlive it.
    void SetUp() override
    {
        AchievementsVh::setEnabledUnderTests(true);
        manager = std::make_unique<AchievementsVh>(std::make_unique<AchievementStore>(path()));
        manager->setChapterSource(&chapter);
    }
    // The switch outlives the fixture, and SharedAchievements expects it to be off.
    void TearDown() override { AchievementsVh::setEnabledUnderTests(false); }

    QString path() const { return dir.filePath("Achievements.json"); }
    // The assertion follows the call directly, so sign-in has to finish before
    // authenticateWithCompletion returns. A failed ASSERT leaves only this helper; the calling
    // test would run on.
    void signIn()
    {
        manager->authenticateWithCompletion({});
        ASSERT_TRUE(manager->isAuthenticated());
    }
    // Lets the batch timer fire.
    static void afterBatch() { DrainMainQueue(200); }
    // A fresh store on the same path reads what reached the disk, not what the manager or its own
    // store holds in memory.
    QMap<QString, int> stored() const { return AchievementStore(path()).progress(); }

    // Members are destroyed in reverse order: the manager first, then the chapter it points to,
    // and last the folder with its file.
    QTemporaryDir dir;
    SampleChapter chapter;
    std::unique_ptr<AchievementsVh> manager;
};
}  // namespace

TEST_F(Achievements, OffUnderTheTestRunnerUnlessATestTurnsThemOn)
{
    // Undoes what SetUp switched on; the manager already exists, so the switch has to be consulted
    // at each call and not only at construction.
    AchievementsVh::setEnabledUnderTests(false);
    EXPECT_FALSE(manager->achievementsAreEnabled());
    bool called = false;
    manager->authenticateWithCompletion([&] { called = true; });
    EXPECT_TRUE(called) << "the completion runs at once";
    EXPECT_FALSE(manager->triedToAuthenticate());
    EXPECT_FALSE(manager->isAuthenticated());
    manager->reportAchievement("Quester.Sample", 100);
    // The report is dropped at once, so no batch is opened that a later sign-in could send.
    EXPECT_FALSE(manager->toReport());
}

TEST_F(Achievements, SignInOncePerRunAndLoadWhatWasEarned)
{
    // The manager was built in SetUp, before this file existed, so its store must read the file
    // afterwards. Of the two entries only the one at 100 counts as earned; the one at 40 does not.
    AchievementStore(path()).report({{"Quester.Sample", 100}, {"Collector.Sample", 40}}, nullptr);
    int calls = 0;
    manager->authenticateWithCompletion([&] { ++calls; });
    EXPECT_TRUE(manager->triedToAuthenticate());
    EXPECT_EQ(manager->authenticationState(), 1);
    EXPECT_EQ(manager->achievementsEarned(), QStringList{"Quester.Sample"});
    // A caller that signs in again still gets its completion, which brings the count to 2.
    manager->authenticateWithCompletion([&] { ++calls; });
    EXPECT_EQ(calls, 2);
}

TEST_F(Achievements, ReportsWhileSignedOutAreDropped)
{
    manager->reportAchievement("Quester.Sample", 50);
    EXPECT_FALSE(manager->toReport());
    // Waiting out the batch delay shows that no timer was started for the dropped report.
    afterBatch();
    EXPECT_EQ(manager->store().requestCount(), 0);
}

// The batch is a map by identifier: 30 and then 60 for "Quester.Sample" leave one entry of 60, and
// "Collector.Sample" joins it with 8. Both travel in a single request.
TEST_F(Achievements, ReportsWithinTheBatchDelayGoAsOneRequestWithTheLaterPercentage)
{
    signIn();
    manager->reportAchievement("Quester.Sample", 30);
    manager->reportAchievement("Quester.Sample", 60);
    manager->reportChapterAchievement("Collector", 8);
    // This must be an ASSERT, because the next line dereferences the result.
    ASSERT_TRUE(manager->toReport());
    EXPECT_EQ(*manager->toReport(), (QMap<QString, int>{{"Quester.Sample", 60}, {"Collector.Sample", 8}}));
    EXPECT_EQ(manager->store().requestCount(), 0) << "nothing is sent before the delay";
    afterBatch();
    EXPECT_FALSE(manager->toReport()) << "the batch is closed";
    EXPECT_EQ(manager->store().requestCount(), 1);
    EXPECT_EQ(stored(), (QMap<QString, int>{{"Quester.Sample", 60}, {"Collector.Sample", 8}}));

    manager->reportAchievement("Quester.Sample", 90);
    afterBatch();
    EXPECT_EQ(manager->store().requestCount(), 2) << "a later report opens a new batch";
    EXPECT_EQ(stored().value("Quester.Sample"), 90);
}

// Separates the two rules. In the first batch 20 overwrites 80, so the store never sees 80 and
// keeps 20. The second batch does send 10, and there the store's own maximum of 20 and 10 decides.
TEST_F(Achievements, ALaterReportInTheSameBatchReplacesAnEarlierOne)
{
    signIn();
    manager->reportAchievement("Quester.Sample", 80);
    manager->reportAchievement("Quester.Sample", 20);
    afterBatch();
    EXPECT_EQ(stored().value("Quester.Sample"), 20) << "only the later report was sent";
    manager->reportAchievement("Quester.Sample", 10);
    afterBatch();
    EXPECT_EQ(stored().value("Quester.Sample"), 20) << "the service keeps the highest percentage sent";
}

TEST_F(Achievements, ACompletedAchievementIsEarnedOnce)
{
    signIn();
    manager->reportChapterAchievement("Quester", 100);
    manager->reportChapterAchievement("Quester", 100);
    manager->reportChapterAchievement("Collector", 99);
    manager->reportChapterAchievement("Shared", 250);  // larger values pass unchanged
    // The repeated 100 adds no second entry, 99 is not complete, and 250 counts as complete. The
    // list is filled when the reports are made, before the batch goes out.
    EXPECT_EQ(manager->achievementsEarned(), (QStringList{"Quester.Sample", "Shared.Sample"}));
    afterBatch();
    EXPECT_EQ(AchievementStore(path()).completedIdentifiers(), (QStringList{"Quester.Sample", "Shared.Sample"}));
    EXPECT_EQ(stored().value("Shared.Sample"), 100) << "the service caps at 100";
}

TEST_F(Achievements, ChapterIdentifiersComeFromTheChaptersList)
{
    EXPECT_EQ(manager->identifierForChapterAchievement("Quester"), "Quester.Sample");
    try {
        manager->identifierForChapterAchievement("Nonesuch");
        // Reached only if the call above returns, which it must not for a name missing from the
        // chapter's list.
        FAIL() << "expected the assertion";
    } catch (const NSInternalInconsistencyException& e) {
        EXPECT_TRUE(e.reason().contains("Nonesuch not a chapter achievement")) << e.what();
        EXPECT_TRUE(e.reason().contains("AchievementsVh")) << "names the source file: " << e.what();
    }
    // This manager never gets a chapter source, so even a listed name cannot be turned into an
    // identifier.
    AchievementsVh noGame(std::make_unique<AchievementStore>(path()));
    EXPECT_THROW(noGame.identifierForChapterAchievement("Quester"), NSInternalInconsistencyException);
}

TEST_F(Achievements, RevealShowsAnAchievementWithoutLoweringIt)
{
    signIn();
    manager->revealChapterAchievement("Collector");
    // The default of -1 tells a missing entry from one stored with 0 percent.
    EXPECT_EQ(stored().value("Collector.Sample", -1), 0) << "revealed at once, not batched";
    manager->reportChapterAchievement("Collector", 40);
    afterBatch();
    // Revealing again must leave the 40 alone, although a first reveal stores 0.
    manager->revealChapterAchievement("Collector");
    EXPECT_EQ(stored().value("Collector.Sample"), 40);
}

TEST_F(Achievements, ExploredAndAllAtOnce)
{
    signIn();
    manager->updateExploredForChapter();
    EXPECT_FALSE(manager->toReport()) << "nothing explored, nothing reported";
    chapter.explored = 35;
    manager->updateExploredForChapter();
    afterBatch();
    // Comparing the whole map shows that only the "Explored" entry was written, with the chapter's
    // 35.
    EXPECT_EQ(stored(), (QMap<QString, int>{{"Explored.Sample", 35}}));

    // Covers the chapter's whole list, so the 35 rises to 100 and the other three names appear for
    // the first time.
    manager->setAllAchievementsToPercent(100);
    afterBatch();
    EXPECT_EQ(AchievementStore(path()).completedIdentifiers().size(), chapter.chapterAchievements().size());
}

TEST_F(Achievements, ResetClearsTheServiceAndTheChaptersAchievementVictories)
{
    CVCloud& cloud = CVCloud::sharedCloudManager();
    // The cloud manager is shared by the whole process, so the current chapter is remembered here
    // and put back at the end.
    const QString before = cloud.currentChapter();
    cloud.setCurrentChapter("Sample");
    // Two counters with different values show that the reset is selective: 3 becomes 0 and 5 stays
    // 5.
    cloud.setIntegerForChapterKey(3, kCloudKeyAchievementVictories);
    cloud.setIntegerForChapterKey(5, kCloudKeyVictories);

    signIn();
    manager->reportChapterAchievement("Quester", 100);
    afterBatch();
    manager->resetAllAchievements();
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_TRUE(manager->achievementsEarned().isEmpty());
    EXPECT_EQ(cloud.integerForChapterKey(kCloudKeyAchievementVictories), 0);
    EXPECT_EQ(cloud.integerForChapterKey(kCloudKeyVictories), 5) << "other counters stay";

    // Removes the counters while "Sample" is still set up, before the earlier chapter becomes
    // current again.
    cloud.removeChapter("Sample");
    cloud.setCurrentChapter(before);
}

TEST_F(Achievements, AnUnreadableStoreIsSetAsideAndAFailedWriteIsReported)
{
    // The broken file has to be there before sign-in, which loads it. The load moves its bytes to
    // a file with the suffix ".unreadable" and carries on with nothing earned.
    WriteFileBytes(path(), "{ not json");
    signIn();
    EXPECT_TRUE(manager->achievementsEarned().isEmpty());
    EXPECT_EQ(ReadFileBytes(path() + ".unreadable"), QByteArray("{ not json"));

    // No folder can be made under /proc, so the write fails whatever rights the test runs with.
    AchievementStore unwritable(QStringLiteral("/proc/varnhol-no-such-folder/Achievements.json"));
    QString error;
    EXPECT_FALSE(unwritable.report({{"Quester.Sample", 10}}, &error));
    EXPECT_FALSE(error.isEmpty());
}

// The store's file is written only when a report raises an entry: one that repeats or lowers
// what the file holds leaves the file as it is (here written by hand, compact, where the store
// writes its files indented).
TEST_F(Achievements, AReportThatChangesNothingLeavesTheFileAsItIs)
{
    const QByteArray byHand = R"({"Quester.Sample":{"percent":50,"date":"2026-01-01T00:00:00Z"}})";
    const struct {
        const char* what;
        QList<AchievementReport> reports;
        bool rewritten;
    } cases[] = {
        {"the same percent", {{"Quester.Sample", 50}}, false},
        {"a lower percent", {{"Quester.Sample", 20}}, false},
        {"nothing", {}, false},
        {"a higher percent", {{"Quester.Sample", 60}}, true},
        {"a new entry beside a lower one", {{"Quester.Sample", 20}, {"Collector.Sample", 5}}, true},
    };
    // Each case starts again from the same bytes, so any difference afterwards comes from that one
    // report. In the last case the 20 is ignored and the new entry alone causes the rewrite.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFileBytes(path(), byHand);
        QString error;
        EXPECT_TRUE(AchievementStore(path()).report(c.reports, &error)) << qPrintable(error);
        EXPECT_EQ(ReadFileBytes(path()) != byHand, c.rewritten);
        // Whether or not the file was rewritten, the stored 50 never goes down; only the case with
        // 60 raises it.
        EXPECT_GE(stored().value(QStringLiteral("Quester.Sample")), 50);
    }
}

TEST_F(Achievements, ABatchSentByHandLeavesNoSendWaiting)
{
    // A player without an event loop (the headless one) sends each turn's batch itself: the
    // sends it never runs must not pile up, one per batch.
    signIn();
    // The turns report 10, 20 and 30, each in a batch of its own, which gives three requests and a
    // stored 30.
    for (int turn = 1; turn <= 3; ++turn) {
        manager->reportAchievement("Quester.Sample", 10 * turn);
        EXPECT_TRUE(manager->batchSendIsPending());
        // Sending by hand must also cancel the timer that the report started; otherwise one would
        // be left over for every turn.
        manager->deferredReportAchievements();
        EXPECT_FALSE(manager->batchSendIsPending()) << "turn " << turn;
    }
    EXPECT_EQ(manager->store().requestCount(), 3);
    EXPECT_EQ(stored().value("Quester.Sample"), 30);
}

TEST_F(Achievements, AManagerThatGoesAwayTakesItsPendingBatchWithIt)
{
    signIn();
    manager->reportAchievement("Quester.Sample", 10);
    // Destroys the manager while its batch is still waiting. The report is lost, not sent on
    // destruction, so the store stays empty.
    manager.reset();
    afterBatch();  // the timer must not call into the destroyed manager
    EXPECT_TRUE(stored().isEmpty());
}

TEST(SharedAchievements, KeepTheirFileInTheDataFolder)
{
    EXPECT_TRUE(AchievementStore::defaultPath().startsWith(qEnvironmentVariable("VARNHOL_HOME")));
    EXPECT_FALSE(AchievementsVh::sharedManager().achievementsAreEnabled());
}

TEST(MetricsVh, TracksNothingUnderTheTestRunner)
{
    // The tracking state is static, so it is cleared first to keep earlier calls in the process
    // out of the result.
    MetricsVh::resetForTesting();
    MetricsVh::startTracking();
    EXPECT_FALSE(MetricsVh::isTracking());
    MetricsVh::logAuthenticatedPlayer(GamePlayer{"local", false});
    EXPECT_TRUE(MetricsVh::lastAuthenticatedPlayerID().isEmpty()) << "a player is remembered only while tracking";
}
