// The player clan's statistics file: its header and shortened column names, a row per turn
// with the game's and the clan's numbers, one header however often the slot is reopened, the
// restore marker after a saved year is restored, the file written with each save and only with
// it, and a slot whose file cannot be read.
#include "game/Game.h"
#include "game/GameSlot.h"
#include "headless/HeadlessSession.h"
#include "platform/AtomicFileSet.h"
#include "script/ScriptVariableNames.h"
#include "platform/RunningUnitTests.h"
#include "playerclan/PlayerClan.h"
#include "playerclan/PlayerClanTracker.h"
#include "script/OSL.h"
#include "utilities/SaveManager.h"
#include "GameTestSupport.h"
#include "TestSupport.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The game makes its tracker only outside the test runner: the runner's flag is off while a
// slot is given.
void SetSlotAsAPlayersGameDoes(Game& game, const QString& folder)
{
    SetRunningUnitTests(false);
    try {
        game.setSaveSlot(folder);
    } catch (...) {
        SetRunningUnitTests(true);
        throw;
    }
    SetRunningUnitTests(true);
}

QStringList LinesOf(const QByteArray& bytes)
{
    QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

QStringList Lines(const QString& path) { return LinesOf(ReadFileBytes(path)); }

class PlayerClanTrackerTest : public SampleGameTest {
protected:
    QString dataFile() const { return m_slot.filePath(QStringLiteral("PlayerClanData.txt")); }

    QTemporaryDir m_slot;
};

}  // namespace

TEST(PlayerClanTrackerColumns, HeadersAreTheShortenedNamesInTheirOrder)
{
    const struct {
        const char* name;
        const char* header;
    } cases[] = {
        {"ritualsSucceeded", "rSuc"},  {"totalRaidsByUs", "rByUs"},   {"totalRaidsWon", "rWon"},
        {"percentExploredForAchievement", "%expl"}, {"troublesForBackstop", "troubles"},
        {"worshipPointsUsed", "wpUsed"}, {"totalHorsesLost", "hLost"}, {"noEmissaryCount", "noEm"},
        {"noCaravanCount", "noCar"},   {"starvationCount", "starv"}, {"antlerAttitude", "antlerAtt"},
        {"ramDebut", "ram"},           {"Expansiveness", "Exp"},     {"banditThreat", "bandit"},
        {"charioteerGestalt", "charioteer"}, {"population", "pop"},   {"wounded", "wound"},
        {"treasureCount", "treasure"}, {"totalGrazing", "Grazing"},  {"warriors", "warriors"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlayerClanTracker::shortenedByRemovingCommonWords(QString::fromLatin1(c.name)), QString::fromLatin1(c.header))
            << c.name;

    // The whole header line by chapter: the game's four numbers, the player clan's 34, then the
    // later chapter's three threats as decimals and eight variables, any other chapter's eleven
    // variables.
    const QString clanColumns = QStringLiteral(
        "pop\twarriors\tsick\twound\tchildren\tgoods\therds\thorses\tmagic\tmood\tally\tfeud\tfear\thate\tlike\tmock\t"
        "food\ttreasure\tExotics\tGrazing\twp\twpUsed\tdireness\ttroubles\trByUs\trOnUs\trWon\thLost\thWon\trBegan\t"
        "rSuc\tnoCar\tnoEm\tstarv");
    const QString firstChapterColumns =
        QStringLiteral("bandit\tchaos\tram\tExp\tcharioteer\tsorvan\tsaskaron\tmelkarinor\tbeliever\trejecter\tantlerAtt");
    const QString laterChapterColumns =
        QStringLiteral("bandit\tchaos\tundead\tcharioteer\tsaskaron\tmelkarinor\troyalistBloc\tinsight\tdetachment\topen\thope");
    const struct {
        int chapterCode;
        const QString& columns;
    } chapters[] = {{1, firstChapterColumns}, {2, laterChapterColumns}, {0, firstChapterColumns}};
    for (const auto& c : chapters) {
        SCOPED_TRACE(c.chapterCode);
        QTemporaryDir slot;
        PlayerClanTracker tracker(slot.path());
        ASSERT_TRUE(tracker.isOpen());
        tracker.writeHeader(c.chapterCode);
        const QStringList lines = LinesOf(tracker.contents());
        ASSERT_EQ(lines.size(), 1);
        EXPECT_EQ(lines.first(), QStringLiteral("Time\tYear\tpassFail\tTests\tWins\t%expl\t") + clanColumns + QLatin1Char('\t') +
                                     c.columns + QStringLiteral("\tLast\tKnownFor"));
    }
    // The later chapter's threats are the decimal columns.
    EXPECT_EQ(PlayerClanTracker::oslFloats(2), (QStringList{QStringLiteral("banditThreat"), QStringLiteral("chaosThreat"),
                                                           QStringLiteral("undeadThreat")}));
    EXPECT_TRUE(PlayerClanTracker::oslFloats(1).isEmpty());
}

TEST_F(PlayerClanTrackerTest, ANewSlotStartsWithTheHeaderThenARowPerTurn)
{
    Game& game = start(41);
    PlayerClan& clan = *PlayerClan::playerClan();
    {
        PlayerClanTracker tracker(m_slot.path());
        EXPECT_EQ(tracker.url(), dataFile());
        game.advanceTurn();
        clan.setKnownForEvent(QStringLiteral("shrines"));
        Game::setVariableToString(var_currentScene, QStringLiteral("scene_Feast"));
        tracker.trackStatistics(game);
        game.advanceTurn();
        tracker.trackStatistics(game);
        EXPECT_FALSE(QFileInfo::exists(dataFile())) << "the file is written with the game's save";
        WriteFileBytes(dataFile(), tracker.contents());  // as the save writes it
    }
    // The slot reopened (a later run of the same game): rows go on under the one header.
    PlayerClanTracker again(m_slot.path());
    again.trackStatistics(game);

    const QStringList lines = LinesOf(again.contents());
    ASSERT_EQ(lines.size(), 4) << lines.join(QLatin1Char('\n')).toStdString();
    const QStringList header = lines.first().split(QLatin1Char('\t'));
    EXPECT_EQ(header.mid(0, 10), (QStringList{QStringLiteral("Time"), QStringLiteral("Year"), QStringLiteral("passFail"),
                                              QStringLiteral("Tests"), QStringLiteral("Wins"), QStringLiteral("%expl"),
                                              QStringLiteral("pop"), QStringLiteral("warriors"), QStringLiteral("sick"),
                                              QStringLiteral("wound")}));
    EXPECT_EQ(header.mid(header.size() - 2), (QStringList{QStringLiteral("Last"), QStringLiteral("KnownFor")}));
    EXPECT_EQ(header.size(), 2 + 4 + 34 + 11 + 2);
    EXPECT_EQ(lines.mid(1).filter(QStringLiteral("Time\t")).size(), 0) << "one header only";

    // Each value sits under its own header.
    const QStringList row = lines.at(2).split(QLatin1Char('\t'));
    ASSERT_EQ(row.size(), header.size());
    const auto column = [&](const char* name) { return row.at(header.indexOf(QString::fromLatin1(name))); };
    EXPECT_EQ(column("Time"), QString::number(game.time()));
    EXPECT_EQ(column("Year"), game.yearName());
    EXPECT_EQ(column("pop"), QString::number(clan.population()));
    EXPECT_EQ(column("goods"), QString::number(clan.goods()));
    EXPECT_EQ(column("herds"), QString::number(clan.herds()));
    EXPECT_EQ(column("food"), QString::number(clan.food()));
    EXPECT_EQ(column("mood"), QString::number(clan.valueForKey(QStringLiteral("mood")).toInt()));
    EXPECT_EQ(column("Tests"), QString::number(game.totalTests()));
    EXPECT_EQ(column("Last"), QStringLiteral("scene_Feast"));
    EXPECT_EQ(column("KnownFor"), QStringLiteral("shrines"));
    EXPECT_EQ(lines.at(1).split(QLatin1Char('\t')).first(), QString::number(game.time() - 1));
    EXPECT_EQ(lines.at(3).split(QLatin1Char('\t')).first(), QString::number(game.time()));
    // Reading the columns added no variable to the game.
    EXPECT_FALSE(game.osl().variableExists(QStringLiteral("ramDebut")));
}

// The game writes a row at the end of each turn; a year restored from its kept save is marked,
// and the rows after the marker go on from the restored turn.
TEST_F(PlayerClanTrackerTest, TheGameWritesEachTurnAndMarksARestore)
{
    GameSlotLoader loader;
    SaveManager manager(m_slot.path(), QStringLiteral("Galdric"), QStringLiteral("GaldricTrainer"));
    manager.setGameLoader(&loader);
    Game& game = start(43);
    const QString slot = QDir(m_slot.path()).filePath(QStringLiteral("Slot1"));
    QDir().mkpath(slot);
    SetSlotAsAPlayersGameDoes(game, slot);
    ASSERT_NE(game.pcTracker(), nullptr);
    const QString data = game.pcTracker()->url();
    const int firstTime = game.time();
    {
        HeadlessSession session(game, 5, &manager);
        ASSERT_TRUE(session.playYears(2)) << session.error().toStdString();
    }
    const int keptYear = game.year() - 1;
    const int turnsPlayed = game.time() - firstTime;
    QStringList lines = Lines(data);
    ASSERT_EQ(lines.size(), 1 + turnsPlayed);
    for (int i = 1; i < lines.size(); ++i) EXPECT_EQ(lines.at(i).section(QLatin1Char('\t'), 0, 0).toInt(), firstTime + i);

    // The player restores the kept save of the year before, as the saga view does.
    GameLoadError error;
    Game* restored = Game::loadFromSlot(slot, QStringLiteral("Save-%1.vh").arg(keptYear), &error, false);
    ASSERT_NE(restored, nullptr) << error.description.toStdString();
    SetSlotAsAPlayersGameDoes(*restored, slot);
    const int restoredTime = restored->time();
    ASSERT_LT(restoredTime, firstTime + turnsPlayed);
    restored->restoredWon(false, false);
    EXPECT_EQ(restored->restores(), 1);
    {
        HeadlessSession session(*restored, 5, &manager);
        ASSERT_TRUE(session.playTurn());
    }
    lines = Lines(data);
    ASSERT_EQ(lines.size(), 1 + turnsPlayed + 3 + 1) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(lines.mid(1 + turnsPlayed, 3), (QStringList{QString(), QStringLiteral("RESTORE"), QString()}));
    EXPECT_EQ(lines.last().section(QLatin1Char('\t'), 0, 0).toInt(), restoredTime + 1) << "time goes back";
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^Time\t"))).size(), 1);
}

// The rows are written with the game's saves and only with them: a save that fails writes none
// of its rows and the next one writes them once; a stop once a save's files are written keeps
// its rows with it. The file holds the rows of the turns the slot's save has played.
TEST_F(PlayerClanTrackerTest, TheRowsAreWrittenWithEachSaveAndOnlyWithIt)
{
    GameSlotLoader loader;
    SaveManager manager(m_slot.path(), QStringLiteral("Galdric"), QStringLiteral("GaldricTrainer"));
    manager.setGameLoader(&loader);
    Game& game = start(43);
    const QString slot = QDir(m_slot.path()).filePath(QStringLiteral("Slot1"));
    QDir().mkpath(slot);
    SetSlotAsAPlayersGameDoes(game, slot);
    const QString data = game.pcTracker()->url();
    const int firstTime = game.time();
    // The turn of each row after the header.
    const auto turnsIn = [](const QStringList& lines) {
        QList<int> turns;
        for (const QString& line : lines.mid(1)) turns.append(line.section(QLatin1Char('\t'), 0, 0).toInt());
        return turns;
    };
    const auto turnsFrom = [&](int count) {
        QList<int> turns;
        for (int i = 1; i <= count; ++i) turns.append(firstTime + i);
        return turns;
    };
    {
        HeadlessSession session(game, 5, &manager);
        ASSERT_TRUE(session.playTurns(2)) << session.error().toStdString();
        EXPECT_EQ(turnsIn(Lines(data)), turnsFrom(2));

        // The next save fails before its files are written: the file is as the last save left it.
        AtomicFileSet::setStopAtStepForTesting(0);
        EXPECT_FALSE(session.playTurn());
        AtomicFileSet::setStopAtStepForTesting(-1);
        game.flush();
        EXPECT_EQ(turnsIn(Lines(data)), turnsFrom(2)) << "no row of a save that failed";

        // The game goes on and saves: the turn whose save failed has its one row.
        ASSERT_TRUE(session.playTurn()) << session.error().toStdString();
        EXPECT_EQ(turnsIn(Lines(data)), turnsFrom(4));

        // A stop once the save's files are written, before any is put in place: the slot's next
        // load completes the save, its rows with it.
        AtomicFileSet::setStopAtStepForTesting(1);
        EXPECT_FALSE(session.playTurn());
        AtomicFileSet::setStopAtStepForTesting(-1);
        EXPECT_EQ(turnsIn(Lines(data)), turnsFrom(4));
    }
    QString error;
    ASSERT_NE(manager.loadSnapshotFromDirectory(slot, &error, false), nullptr) << error.toStdString();
    EXPECT_EQ(turnsIn(Lines(data)), turnsFrom(5));
    EXPECT_EQ(Lines(data).filter(QRegularExpression(QStringLiteral("^Time\t"))).size(), 1);
}

TEST_F(PlayerClanTrackerTest, WithoutATrackerUnderTheTestRunnerAndWithAFileThatCannotBeRead)
{
    Game& game = start(47);
    game.setSaveSlot(m_slot.path());
    EXPECT_EQ(game.pcTracker(), nullptr) << "the test runner's games keep no statistics";

    // A folder where the file would be: no statistics are kept, and the game goes on.
    ASSERT_TRUE(QDir().mkpath(dataFile()));
    PlayerClanTracker tracker(m_slot.path());
    EXPECT_FALSE(tracker.isOpen());
    game.advanceTurn();
    tracker.trackStatistics(game);
    tracker.restored();
    EXPECT_TRUE(tracker.contents().isEmpty());
    EXPECT_TRUE(QFileInfo(dataFile()).isDir());
}
