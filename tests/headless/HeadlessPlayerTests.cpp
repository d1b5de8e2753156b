// The project's programs as processes: the headless player's summary and exit code, a game
// continued with --load (its chooser kept with the slot) that ends as one played straight through, clear failures with their
// exit codes (never a crash), slots never overwritten unasked, the help and version of both
// programs, and the installed programs finding the installed chapter.
#include "GameTestSupport.h"
#include "ProgramRun.h"
#include "platform/AtomicFileSet.h"
#include "SampleBundle.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <utility>

namespace {

// The scene assembler as the build makes it.
const QString kSceneCompiler = QStringLiteral(VARNHOL_BINARY_DIR "/tools/scenec/varnhol-scenec");

class HeadlessPlayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("varnhol-play"));
        ASSERT_TRUE(QFileInfo(m_program).isExecutable()) << "varnhol-play is built with the tests: " << m_program.toStdString();
    }
    QProcessEnvironment environment(const QString& bundle = QStringLiteral(VARNHOL_BUILD_CONTENT_DIR)) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("VARNHOL_HOME"), m_home.path());
        environment.insert(QStringLiteral("VARNHOL_BUNDLE"), bundle);
        return environment;
    }
    ProgramRun run(const QStringList& arguments) const { return RunProgram(m_program, arguments, environment()); }
    QString file(const char* name) const { return m_home.filePath(QString::fromLatin1(name)); }
    QString chapterFolder() const { return m_home.filePath(QStringLiteral("Documents/Galdric")); }
    QString slot(int n) const { return QDir(chapterFolder()).filePath(QStringLiteral("Slot%1").arg(n)); }
    QStringList slotsMade() const { return QDir(chapterFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot); }

    QString m_program;
    QTemporaryDir m_home;
};

QStringList Args(std::initializer_list<const char*> words)
{
    QStringList list;
    for (const char* word : words) list << QString::fromUtf8(word);
    return list;
}

}  // namespace

TEST_F(HeadlessPlayer, PlaysTwoYearsAndSaysWhatHappened)
{
    const ProgramRun result = run(Args({"--years", "2", "--seed", "3"}));
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    // A new game starts in the last turn of Storm Season of year 0: two turns to year 1, then
    // eleven to year 2.
    EXPECT_TRUE(result.out.contains(QStringLiteral("Years played: 2, in 13 turns (from Late Storm Season of year 0 to "
                                                   "Early Sea Season of year 2")))
        << result.out.toStdString();
    EXPECT_TRUE(result.out.contains(QStringLiteral("Chapter Galdric, slot Slot1 (%1)\n").arg(QDir::toNativeSeparators(slot(1)))))
        << result.out.toStdString();
    EXPECT_TRUE(result.out.contains(QStringLiteral("Scenes run: "))) << result.out.toStdString();
    EXPECT_TRUE(result.out.contains(QStringLiteral("Saga:\n"))) << result.out.toStdString();
    EXPECT_TRUE(QFileInfo::exists(slot(1) + QStringLiteral("/Snapshot.vh")));
    EXPECT_TRUE(QFileInfo::exists(slot(1) + QStringLiteral("/Save-1.vh")));
    // The slot's logs: the script log names each interaction, the debug log holds messages but
    // no word-by-word trace unless --trace asks for it.
    const QString scriptLog = QString::fromUtf8(ReadFileBytes(slot(1) + QStringLiteral("/scriptLog.txt")));
    EXPECT_TRUE(scriptLog.contains(QStringLiteral("\tintro_Founding\n"))) << scriptLog.toStdString();
    const QString debugLog = QString::fromUtf8(ReadFileBytes(slot(1) + QStringLiteral("/debugLog.txt")));
    EXPECT_TRUE(debugLog.contains(QStringLiteral("aboutToAdvanceTurn"))) << debugLog.left(2000).toStdString();
    EXPECT_FALSE(debugLog.contains(QStringLiteral("<OSL code_Initial>"))) << "no trace without --trace";
    // The loop keeps the management screen it returns to, as on the screens: it never loses its
    // place.
    EXPECT_FALSE(debugLog.contains(QStringLiteral("Error in checkForScenesAndAdvance")))
        << debugLog.mid(debugLog.indexOf(QStringLiteral("Error in checkForScenesAndAdvance")) - 400, 600).toStdString();
    // The save's name counts the years as the clan does, and says so beside the years played.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("\nSaved as: \"(\\w+), Early Sea Season\" \\(the name the saved games list shows, "
                                                  "where year 2 of the game is called \\1\\)\n"))
                    .match(result.out)
                    .hasMatch())
        << result.out.toStdString();
}

TEST_F(HeadlessPlayer, ThirtyYearsBringNeighboursRaidsThatAreFoughtAndCounted)
{
    const ProgramRun result = run(Args({"--years", "30", "--seed", "5"}));
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QRegularExpression line(QStringLiteral("Raids on the clan: (\\d+) \\((\\d+) plain, (\\d+) herd raids; (\\d+) by clans, "
                                                 "(\\d+) by groups\\)\n"));
    const QRegularExpressionMatch match = line.match(result.out);
    ASSERT_TRUE(match.hasMatch()) << result.out.toStdString();
    const int raids = match.captured(1).toInt();
    EXPECT_GT(raids, 0) << "the neighbours raid in thirty years";
    EXPECT_EQ(match.captured(2).toInt() + match.captured(3).toInt(), raids);
    EXPECT_EQ(match.captured(4).toInt() + match.captured(5).toInt(), raids);

    const QRegularExpression battles(QStringLiteral("Battles: (\\d+) fought \\((\\d+) won, (\\d+) lost, (\\d+) undecided; (\\d+) rounds\\): "
                                                    "(\\d+) against raids on the clan, (\\d+) in its own raids\n"));
    const QRegularExpressionMatch fought = battles.match(result.out);
    ASSERT_TRUE(fought.hasMatch()) << result.out.toStdString();
    const int battlesFought = fought.captured(1).toInt();
    const int defending = fought.captured(6).toInt();
    const int raiding = fought.captured(7).toInt();
    EXPECT_GT(defending, 0) << "thirty years of raids bring battles";
    EXPECT_LE(defending, raids);
    EXPECT_EQ(defending + raiding, battlesFought) << "every battle is counted, the clan's own raids too";
    EXPECT_EQ(fought.captured(2).toInt() + fought.captured(3).toInt() + fought.captured(4).toInt(), battlesFought);
    EXPECT_GE(fought.captured(5).toInt(), battlesFought) << "every battle lasts at least a round";
    // Each battle was fought with its log line, and its rounds were played by the rules.
    const QString debugLog = QString::fromUtf8(ReadFileBytes(slot(1) + QStringLiteral("/debugLog.txt")));
    EXPECT_EQ(int(debugLog.count(QStringLiteral("headless turn: fighting"))), defending);
    EXPECT_EQ(int(debugLog.count(QStringLiteral("headless turn: raiding"))), raiding);
    EXPECT_GE(int(debugLog.count(QStringLiteral("doPlayerOption: "))), fought.captured(5).toInt());
    EXPECT_GE(int(debugLog.count(QRegularExpression(QStringLiteral("\\n raid\\. ")))), 1);
}

// The whole chapter from its set-up to its end, told as a story, with the statistics file's row
// for every turn; the same seed plays the very same game.
TEST_F(HeadlessPlayer, PlaysTheWholeChapterToItsEndAndTheSameSeedPlaysItAgain)
{
    const ProgramRun result = run(Args({"--to-end", "--seed", "11", "--slot", "1"}));
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const auto captured = [&result](const QString& pattern) {
        const QRegularExpressionMatch match = QRegularExpression(pattern).match(result.out);
        EXPECT_TRUE(match.hasMatch()) << pattern.toStdString() << "\n" << result.out.toStdString();
        return match.capturedTexts().mid(1);
    };
    const QStringList end = captured(QStringLiteral("The end: (Victory|Loss) in year (\\d+)( \\(\\w+\\))?\n"));
    const QStringList played = captured(QStringLiteral("Years played: (\\d+), in (\\d+) turns"));
    ASSERT_EQ(end.size(), 3);
    ASSERT_EQ(played.size(), 2);
    EXPECT_LT(played.at(0).toInt(), 1000) << "the chapter ended before the year limit";
    EXPECT_EQ(end.at(1).toInt(), played.at(0).toInt()) << "nothing was played after the end";
    EXPECT_EQ(end.at(2).isEmpty(), end.at(0) == QLatin1String("Victory")) << "a loss says which";
    // A loss says why: the minimums the clan fell below, and what came last.
    if (end.at(0) == QLatin1String("Loss"))
        captured(QStringLiteral("Why it ended: the clan fell below what it needs to go on \\((\\w[\\w ]*: \\d+, below the \\d+ it needs(; )?)+\\), "
                                "after this: [^\n]+ \\(Year \\d+, [A-Za-z ]+\\)\n"));

    // The story: the clan at both ends, its own raids and missions, the decisions of the seasons.
    for (const char* line : {"The clan at the start: \\d+ people: \\d+ leaders?, \\d+ nobles?, \\d+ warriors?",
                             "Ventures started: \\d+\\n",
                             "Other decisions: \\d+ sacrifices?, \\d+ rituals? begun, \\d+ holy places? built, \\d+ fortifications? built, "
                             "\\d+ musters? of warriors, \\d+ chiefs? seated in an empty chief's seat, "
                             "\\d+ seasons? let pass\\n"})
        captured(QString::fromLatin1(line));
    // The people's parts add up to the people; the sick and the wounded are among them.
    const QStringList people = captured(QStringLiteral("The clan at the end: (\\d+) (?:person|people): (\\d+) leaders?, (\\d+) nobles?, (\\d+) warriors?, "
                                                       "(\\d+) commoners?, (\\d+) thralls? and (\\d+) child(?:ren)? \\(of them (\\d+) sick and (\\d+) wounded\\); "
                                                       "cattle \\d+, horses \\d+, goods -?\\d+, food \\d+; magic \\d+, mood -?\\d+\\n"));
    ASSERT_EQ(people.size(), 9);
    int parts = 0;
    for (int i = 1; i <= 6; ++i) parts += people.at(i).toInt();
    EXPECT_EQ(parts, people.at(0).toInt());
    EXPECT_LE(people.at(7).toInt() + people.at(8).toInt(), people.at(0).toInt());
    const QStringList ours = captured(QStringLiteral("Raids by the clan: (\\d+) \\((\\d+) won, (\\d+) lost, (\\d+) undecided; "
                                                     "(\\d+) took the herds unseen, (\\d+) withdrew when seen, (\\d+) turned back\\)\n"));
    ASSERT_EQ(ours.size(), 7);
    int outcomes = 0;
    for (int i = 1; i <= 6; ++i) outcomes += ours.at(i).toInt();
    EXPECT_EQ(outcomes, ours.at(0).toInt());
    const int notFought = ours.at(4).toInt() + ours.at(5).toInt() + ours.at(6).toInt();
    const QStringList missions = captured(QStringLiteral("Missions sent: (\\d+) emissar(?:y|ies), (\\d+) caravans?, (\\d+) exploring part(?:y|ies)\n"));
    ASSERT_EQ(missions.size(), 3);
    EXPECT_GT(ours.at(0).toInt() + missions.at(0).toInt() + missions.at(1).toInt() + missions.at(2).toInt(), 0)
        << "a whole chapter brings decisions that send the clan's people out";
    const QString debugLog = QString::fromUtf8(ReadFileBytes(slot(1) + QStringLiteral("/debugLog.txt")));
    EXPECT_FALSE(debugLog.contains(QStringLiteral("ERROR: "))) << debugLog.mid(debugLog.indexOf(QStringLiteral("ERROR: ")), 400).toStdString();
    EXPECT_EQ(int(debugLog.count(QStringLiteral("headless turn: raiding"))), ours.at(0).toInt() - notFought)
        << "every raid that reached its target was fought";

    // The statistics file: the header, then a row for each turn played, in order.
    const QStringList rows = QString::fromUtf8(ReadFileBytes(slot(1) + QStringLiteral("/PlayerClanData.txt"))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(rows.size(), 1 + played.at(1).toInt());
    EXPECT_TRUE(rows.first().startsWith(QStringLiteral("Time\tYear\tpassFail\tTests\tWins\t%expl\tpop\t")));
    for (int i = 2; i < rows.size(); ++i)
        EXPECT_EQ(rows.at(i).section(QLatin1Char('\t'), 0, 0).toInt(), rows.at(i - 1).section(QLatin1Char('\t'), 0, 0).toInt() + 1);

    // The same seed for a player of the same history (a fresh home: the first game ever is a
    // gentler one): the same end after the same draws, the same rows.
    QTemporaryDir otherHome;
    QProcessEnvironment otherEnvironment = environment();
    otherEnvironment.insert(QStringLiteral("VARNHOL_HOME"), otherHome.path());
    const ProgramRun again = RunProgram(m_program, Args({"--to-end", "--seed", "11", "--slot", "1"}), otherEnvironment);
    ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
    const auto from = [](const QString& out, const char* label) {
        const int at = out.indexOf(QString::fromLatin1(label));
        return at < 0 ? QString() : out.mid(at, out.indexOf(QLatin1Char('\n'), at) - at);
    };
    for (const char* label : {"The end: ", "Random draws: ", "The clan at the end: ", "Raids by the clan: ", "Missions sent: ", "Scenes run: "}) {
        EXPECT_FALSE(from(result.out, label).isEmpty()) << label;
        EXPECT_EQ(from(again.out, label), from(result.out, label));
    }
    EXPECT_EQ(ReadFileBytes(otherHome.filePath(QStringLiteral("Documents/Galdric/Slot1/PlayerClanData.txt"))),
              ReadFileBytes(slot(1) + QStringLiteral("/PlayerClanData.txt")));
}

// The scene of a clan that cannot go on ends the game. Given with --run it plays once the clan
// is founded: the chapter's set-up after the opening's questions moves the game on to its first
// Sacred Time, the one turn the summary counts. Nothing is played after it (no prologue, no
// turn), however many years or turns were asked for.
TEST_F(HeadlessPlayer, TheClansEndEndsTheGame)
{
    for (const QStringList& length : {Args({"--years", "2"}), Args({"--turns", "4"})}) {
        SCOPED_TRACE(length.join(QLatin1Char(' ')).toStdString());
        const ProgramRun result = run(length + Args({"--seed", "3", "--run", "scene_341ItsOver", "--show"}));
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
        EXPECT_TRUE(result.out.contains(QStringLiteral("Years played: 0, in 1 turn (from Late Storm Season of year 0 to Sacred Time of year 0)")))
            << result.out.toStdString();
        EXPECT_TRUE(result.out.contains(QStringLiteral("Scenes run: 2\n"))) << result.out.toStdString();
        EXPECT_TRUE(result.out.contains(QStringLiteral("The end: Loss in year 0"))) << result.out.toStdString();
        EXPECT_TRUE(result.out.contains(QStringLiteral("its people scattered among strangers"))) << result.out.toStdString();
        // The clan's end is the last scene shown.
        const qsizetype end = result.out.indexOf(QStringLiteral("\n== scene_341ItsOver\n"));
        ASSERT_GE(end, 0) << result.out.toStdString();
        EXPECT_EQ(result.out.indexOf(QStringLiteral("\n== "), end + 1), -1) << result.out.toStdString();
    }
}

TEST_F(HeadlessPlayer, AContinuedGameEndsAsOnePlayedStraightThrough)
{
    const QStringList common{QStringLiteral("--seed"), QStringLiteral("8")};
    ASSERT_EQ(run(common + QStringList{QStringLiteral("--slot"), QStringLiteral("1"), QStringLiteral("--years"), QStringLiteral("3"),
                                      QStringLiteral("--dump-variables"), file("straight.txt")})
                  .exitCode,
              0);
    ASSERT_EQ(run(common + QStringList{QStringLiteral("--slot"), QStringLiteral("2"), QStringLiteral("--years"), QStringLiteral("1")})
                  .exitCode,
              0);
    // The slot keeps the chooser it began with: --load alone goes on with it.
    const ProgramRun continued = run({QStringLiteral("--load"), QStringLiteral("2"), QStringLiteral("--years"),
                                      QStringLiteral("2"), QStringLiteral("--dump-variables"), file("continued.txt")});
    ASSERT_EQ(continued.exitCode, 0) << continued.err.toStdString();
    const QByteArray straight = ReadFileBytes(file("straight.txt"));
    ASSERT_FALSE(straight.isEmpty());
    EXPECT_EQ(ReadFileBytes(file("continued.txt")), straight);
}

TEST_F(HeadlessPlayer, EveryFailureEndsCleanlyWithItsCodeAndLeavesNoEmptySlot)
{
    // Bundles with a part missing: the compiled scenes, and the scene every new game runs first.
    QTemporaryDir noScenes;
    CopyBuiltSampleBundle(noScenes.path());
    QFile::remove(noScenes.filePath(QStringLiteral("GD-Galdric.data")));
    QTemporaryDir noFirstScene;
    CopyBuiltSampleBundle(noFirstScene.path());
    QStringList sources = SampleSceneSources().filter(QRegularExpression(QStringLiteral("/(?!code\\.scene$)[^/]*$")));
    ASSERT_EQ(sources.size(), SampleSceneSources().size() - 1);
    ASSERT_EQ(RunProgram(kSceneCompiler, QStringList{QStringLiteral("-o"), noFirstScene.filePath(QStringLiteral("GD-Galdric"))} + sources,
                         QProcessEnvironment::systemEnvironment())
                  .exitCode,
              0);
    // A slot made by hand that holds no game, and one whose snapshot is not a save.
    QDir().mkpath(slot(3));
    QDir().mkpath(slot(4));
    WriteFileBytes(slot(4) + QStringLiteral("/Snapshot.vh"), "not a save");
    // Bundles whose chapter data file fails, or passes a bound of the data files; an intact slot
    // to load with them, and one whose snapshot is damaged after it was written.
    ASSERT_EQ(run(Args({"--slot", "5", "--turns", "2", "--seed", "3"})).exitCode, 0);
    QDir().mkpath(slot(6));
    for (const QString& name : QDir(slot(5)).entryList(QDir::Files))
        QFile::copy(QDir(slot(5)).filePath(name), QDir(slot(6)).filePath(name));
    QByteArray damaged = ReadFileBytes(slot(6) + QStringLiteral("/Snapshot.vh"));
    damaged[damaged.size() / 2] = char(damaged[damaged.size() / 2] ^ 0x04);
    WriteFileBytes(slot(6) + QStringLiteral("/Snapshot.vh"), damaged);
    QTemporaryDir failingData;
    CopyBuiltSampleBundle(failingData.path());
    const QString failingFile = failingData.filePath(QStringLiteral("GD.lua"));
    WriteFileBytes(failingFile, "local x = nil + 1\n" + ReadFileBytes(failingFile));
    QTemporaryDir boundData;
    CopyBuiltSampleBundle(boundData.path());
    const QString boundFile = boundData.filePath(QStringLiteral("GD.lua"));
    WriteFileBytes(boundFile, "local s = 'x' while true do s = s .. s end\n" + ReadFileBytes(boundFile));

    struct Case {
        QStringList arguments;
        QString bundle;
        int exitCode;
        QString message;
    } cases[] = {
        {Args({"--load", "9"}), {}, 64, QStringLiteral("there is no save slot 9")},
        {Args({"--load", "3"}), {}, 64, QStringLiteral("save slot 3 holds no saved game (%1 has no Snapshot.vh)").arg(slot(3))},
        {Args({"--load", "4"}), {}, 65, QStringLiteral("varnhol-play: cannot load slot 4: Unable to read save file")},
        {Args({"--load", "6"}), {}, 65,
         QStringLiteral("varnhol-play: cannot load slot 6: Unable to read save file: %1 does not match its checksum: the file is damaged.")
             .arg(slot(6) + QStringLiteral("/Snapshot.vh"))},
        // The chapter's data, not the save, is at fault: the file and its fault, nothing else.
        {Args({"--years", "1"}), failingData.path(), 65,
         QStringLiteral("varnhol-play: %1:1: attempt to perform arithmetic on a nil value\n").arg(failingFile)},
        {Args({"--years", "1"}), boundData.path(), 65,
         QStringLiteral("varnhol-play: %1: the data file takes too much memory (more than 128 MB)\n").arg(boundFile)},
        {Args({"--load", "5"}), failingData.path(), 65,
         QStringLiteral("varnhol-play: cannot load slot 5: %1:1: attempt to perform arithmetic on a nil value (the details are in ")
             .arg(failingFile)},
        {Args({"--load", "5"}), boundData.path(), 65,
         QStringLiteral("varnhol-play: cannot load slot 5: %1: the data file takes too much memory (more than 128 MB) (the details are in ")
             .arg(boundFile)},
        {Args({"--years", "many"}), {}, 64, QStringLiteral("--years needs a number")},
        {Args({"--answers", "best"}), {}, 64, QStringLiteral("--answers is random, first or careful, not \"best\"")},
        {Args({"--history", "soon"}), {}, 64, QStringLiteral("--history is first, later or a year of 0 or more, not \"soon\"")},
        {Args({"--bogus"}), {}, 64, QStringLiteral("Unknown option 'bogus'")},
        {Args({"--replace"}), {}, 64, QStringLiteral("--replace needs --slot N")},
        {Args({"--slot", "0"}), {}, 64, QStringLiteral("--slot needs a slot number of 1 or more")},
        {Args({"--run", "scene_Nowhere"}), {}, 64, QStringLiteral("the chapter has no scene \"scene_Nowhere\"\n")},
        {Args({"--run", "scene_thinharvest"}), {}, 64,
         QStringLiteral("the chapter has no scene \"scene_thinharvest\"; did you mean \"scene_ThinHarvest\"?")},
        {Args({"--dump-variables", "/nonexistent/folder/vars.txt"}), {}, 1,
         QStringLiteral("cannot write the variables to /nonexistent/folder/vars.txt")},
        {{}, QStringLiteral("/nonexistent"), 64, QStringLiteral("no such content folder: /nonexistent (from VARNHOL_BUNDLE)")},
        {{}, noScenes.path(), 65,
         QStringLiteral("%1: the chapter's scene file is missing").arg(noScenes.filePath(QStringLiteral("GD-Galdric.data")))},
        // Compiled scenes without one the game runs by name are not the chapter's.
        {{}, noFirstScene.path(), 65,
         QStringLiteral("%1: the chapter's scenes lack code_Initial, fragment_SeaSeason, ")
             .arg(noFirstScene.filePath(QStringLiteral("GD-Galdric.data")))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        const QStringList before = slotsMade();
        const ProgramRun result =
            RunProgram(m_program, c.arguments, environment(c.bundle.isEmpty() ? QStringLiteral(VARNHOL_BUILD_CONTENT_DIR) : c.bundle));
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err.toStdString();
        EXPECT_TRUE(result.err.contains(c.message)) << result.err.toStdString();
        EXPECT_FALSE(result.err.contains(QStringLiteral("No file name specified"))) << result.err.toStdString();
        EXPECT_FALSE(result.err.contains(QStringLiteral("file format may have changed")) && !c.message.contains(QStringLiteral("slot 4")))
            << result.err.toStdString();
        // A wrong command line or bad data gets one line that says what is wrong, nothing from
        // inside (that goes to the slot's debug log).
        if (c.exitCode == 64 || c.exitCode == 65) { EXPECT_EQ(result.err.count(QLatin1Char('\n')), 1) << result.err.toStdString(); }
        const QStringList after = slotsMade();
        if (c.exitCode == 64 || c.exitCode == 65) { EXPECT_EQ(after, before) << "a failed run leaves no slot behind"; }
    }
}

TEST_F(HeadlessPlayer, ASlotWithAGameIsReplacedOnlyWhenAsked)
{
    ASSERT_EQ(run(Args({"--slot", "2", "--years", "2", "--seed", "4"})).exitCode, 0);
    const QByteArray snapshot = ReadFileBytes(slot(2) + QStringLiteral("/Snapshot.vh"));
    const QByteArray scriptLog = ReadFileBytes(slot(2) + QStringLiteral("/scriptLog.txt"));
    ASSERT_TRUE(QFileInfo::exists(slot(2) + QStringLiteral("/Save-1.vh")));

    const ProgramRun refused = run(Args({"--slot", "2", "--years", "1", "--seed", "5"}));
    EXPECT_EQ(refused.exitCode, 64);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("save slot 2 holds a game (%1): continue it with --load 2, or start over in it "
                                                    "with --slot 2 --replace")
                                         .arg(slot(2))))
        << refused.err.toStdString();
    EXPECT_EQ(ReadFileBytes(slot(2) + QStringLiteral("/Snapshot.vh")), snapshot) << "the game in the slot is untouched";
    EXPECT_EQ(ReadFileBytes(slot(2) + QStringLiteral("/scriptLog.txt")), scriptLog);

    // Replacing clears the old game first: none of its saves or log lines stay.
    const ProgramRun replaced = run(Args({"--slot", "2", "--replace", "--years", "1", "--seed", "5"}));
    ASSERT_EQ(replaced.exitCode, 0) << replaced.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(slot(2) + QStringLiteral("/Save-1.vh"))) << "the old game's kept save is gone";
    EXPECT_TRUE(QFileInfo::exists(slot(2) + QStringLiteral("/Save-0.vh")));
    const QString newLog = QString::fromUtf8(ReadFileBytes(slot(2) + QStringLiteral("/scriptLog.txt")));
    EXPECT_EQ(newLog.count(QStringLiteral("\tintro_Founding\n")), 1) << newLog.toStdString();
    EXPECT_FALSE(QFileInfo::exists(slot(1))) << "no other slot was taken";
}

// The line of a summary that begins with `label`, without the label; empty when there is none.
QString SummaryLine(const QString& out, const QString& label)
{
    for (const QString& line : out.split(QLatin1Char('\n')))
        if (line.startsWith(label)) return line.mid(label.size());
    return QString();
}

// Earlier games in the same data folder shape a new one (a player's first games get help): the
// summary says so, and the same seed with the same history plays the same game in any folder.
TEST_F(HeadlessPlayer, ASeedAndAHistoryPlayTheSameGameInAnyDataFolder)
{
    // A first game that lasts sixteen years makes the next games in this folder later ones.
    const ProgramRun first = run(Args({"--years", "16", "--seed", "1", "--slot", "1"}));
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_EQ(SummaryLine(first.out, QStringLiteral("History: ")), QStringLiteral("no earlier game: one of the player's first games, with the help they get"));
    // The command names the program as it was started, and the game's length.
    EXPECT_EQ(SummaryLine(first.out, QStringLiteral("The same game again: ")),
              m_program + QStringLiteral(" --seed 1 --history first --answers random --years 16"));

    // The sample's help for a first game is an earlier hint of the chapter's goal (its roll is
    // of four sides, not six): seed 2's later game hears it in its fourth year where its first
    // game hears other news, so the two differ.
    const ProgramRun later = run(Args({"--years", "4", "--seed", "2", "--slot", "2"}));
    ASSERT_EQ(later.exitCode, 0) << later.err.toStdString();
    const QRegularExpressionMatch history = QRegularExpression(QStringLiteral("^earlier games reached year (\\d+): not one of the player's first games"))
                                                .match(SummaryLine(later.out, QStringLiteral("History: ")));
    ASSERT_TRUE(history.hasMatch()) << later.out.toStdString();
    EXPECT_GE(history.captured(1).toInt(), 15) << "the first game's sixteen years are on record";
    const QString again = SummaryLine(later.out, QStringLiteral("The same game again: "));
    ASSERT_EQ(again, m_program + QStringLiteral(" --seed 2 --history %1 --answers random --years 4").arg(history.captured(1)));

    // The options the summary names replay each game in a fresh folder, and the first game's
    // history replays it in this one.
    const auto replay = [this](const QStringList& arguments) {
        QTemporaryDir otherHome;
        QProcessEnvironment otherEnvironment = environment();
        otherEnvironment.insert(QStringLiteral("VARNHOL_HOME"), otherHome.path());
        return RunProgram(m_program, arguments, otherEnvironment);
    };
    const ProgramRun laterAgain = replay(again.split(QLatin1Char(' ')).mid(1));
    const ProgramRun firstAgainHere = run(Args({"--years", "4", "--seed", "2", "--history", "first", "--slot", "3"}));
    const ProgramRun firstAgain = replay(Args({"--years", "4", "--seed", "2"}));
    for (const ProgramRun* r : {&laterAgain, &firstAgainHere, &firstAgain}) ASSERT_EQ(r->exitCode, 0) << r->err.toStdString();
    for (const QString& label : {QStringLiteral("Random draws: "), QStringLiteral("The clan at the end: "), QStringLiteral("Scenes run: ")}) {
        EXPECT_EQ(SummaryLine(laterAgain.out, label), SummaryLine(later.out, label)) << label.toStdString();
        EXPECT_EQ(SummaryLine(firstAgainHere.out, label), SummaryLine(firstAgain.out, label)) << label.toStdString();
    }
    EXPECT_NE(SummaryLine(firstAgain.out, QStringLiteral("Random draws: ")), SummaryLine(later.out, QStringLiteral("Random draws: ")))
        << "a first game and a later one of the same seed differ";
    // A continued game keeps the history it began with.
    const ProgramRun refused = run(Args({"--load", "2", "--history", "first"}));
    EXPECT_EQ(refused.exitCode, 64);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("--load continues a game as it began; it takes no --history"))) << refused.err.toStdString();
}

// A continued game goes on with the chooser it began with: another seed or other answers are
// refused, and a slot that lost its chooser says what it goes on with.
TEST_F(HeadlessPlayer, ALoadedGameKeepsItsChooserOrSaysWhatItGoesOnWith)
{
    ASSERT_EQ(run(Args({"--years", "1", "--seed", "6", "--slot", "1"})).exitCode, 0);
    const QByteArray snapshot = ReadFileBytes(slot(1) + QStringLiteral("/Snapshot.vh"));
    const QByteArray chooser = ReadFileBytes(slot(1) + QStringLiteral("/Chooser.plist"));
    const struct {
        QStringList arguments;
        int exitCode;
        QString message;
    } refusals[] = {
        {Args({"--load", "1", "--seed", "7"}), 64,
         QStringLiteral("slot 1's game is played with --seed 6; --load goes on with it and takes no other seed")},
        {Args({"--load", "1", "--answers", "first"}), 64,
         QStringLiteral("slot 1's game is played with --answers random; --load goes on with them and takes no other answers")},
    };
    for (const auto& c : refusals) {
        const ProgramRun result = run(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_TRUE(result.err.contains(c.message)) << result.err.toStdString();
        EXPECT_EQ(ReadFileBytes(slot(1) + QStringLiteral("/Snapshot.vh")), snapshot) << "the game was not played on";
        EXPECT_EQ(ReadFileBytes(slot(1) + QStringLiteral("/Chooser.plist")), chooser) << "the chooser was not rewritten";
    }
    // The same seed as the slot's is no other game.
    const ProgramRun same = run(Args({"--load", "1", "--seed", "6", "--turns", "1"}));
    EXPECT_EQ(same.exitCode, 0) << same.err.toStdString();
    EXPECT_FALSE(same.err.contains(QStringLiteral("chooser"))) << same.err.toStdString();

    for (const auto& [what, damage] : {std::pair{"missing", QByteArray()}, std::pair{"broken", QByteArray("not a list")}}) {
        SCOPED_TRACE(what);
        if (damage.isNull()) QFile::remove(slot(1) + QStringLiteral("/Chooser.plist"));
        else WriteFileBytes(slot(1) + QStringLiteral("/Chooser.plist"), damage);
        const ProgramRun result = run(Args({"--load", "1", "--turns", "1", "--seed", "9"}));
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        EXPECT_TRUE(result.err.startsWith(QStringLiteral("varnhol-play: slot 1 keeps no chooser (Chooser.plist %1")
                                              .arg(damage.isNull() ? QStringLiteral("is missing") : QStringLiteral("cannot be read"))))
            << result.err.toStdString();
        EXPECT_TRUE(result.err.contains(QStringLiteral("it goes on with --seed 9 --answers random"))) << result.err.toStdString();
    }
}

// A run whose variables cannot be written at the end is refused before any game is played.
TEST_F(HeadlessPlayer, AnUnwritableVariablesFileIsRefusedBeforeTheGame)
{
    for (const QString& path : {QStringLiteral("/nonexistent/folder/vars.txt"), m_home.path()}) {
        const ProgramRun result = run(QStringList{QStringLiteral("--years"), QStringLiteral("30"), QStringLiteral("--dump-variables"), path});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(result.err.startsWith(QStringLiteral("varnhol-play: cannot write the variables to %1").arg(path))) << result.err.toStdString();
        EXPECT_TRUE(result.out.isEmpty()) << "no game was played: " << result.out.left(300).toStdString();
        EXPECT_TRUE(slotsMade().isEmpty());
    }
    // A file that is there is written over at the end, and left as it was when checked.
    WriteFileBytes(file("vars.txt"), "old");
    ASSERT_EQ(run(QStringList{QStringLiteral("--turns"), QStringLiteral("1"), QStringLiteral("--dump-variables"), file("vars.txt")}).exitCode, 0);
    EXPECT_NE(ReadFileBytes(file("vars.txt")), QByteArray("old"));
}

// A saga cut short beside its save is set aside, said in one line, and the game goes on.
TEST_F(HeadlessPlayer, ASagaCutShortIsSetAsideAndSaid)
{
    ASSERT_EQ(run(Args({"--years", "2", "--seed", "4", "--slot", "1"})).exitCode, 0);
    const QString saga = slot(1) + QStringLiteral("/Snapshot.txt");
    const QByteArray whole = ReadFileBytes(saga);
    ASSERT_GT(whole.size(), 100);
    WriteFileBytes(saga, whole.left(100));
    const ProgramRun result = run(Args({"--load", "1", "--turns", "1"}));
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.err, QStringLiteral("varnhol-play: Unable to read the saga %1: it is cut short (100 of the %2 bytes saved with the game); "
                                         "it is kept as Snapshot-unreadable.txt, and the game goes on with a new saga\n")
                              .arg(saga)
                              .arg(whole.size()));
    EXPECT_EQ(ReadFileBytes(slot(1) + QStringLiteral("/Snapshot-unreadable.txt")), whole.left(100));
    // The new saga the game went on with reads back, whether or not anything was written to it.
    const ProgramRun again = run(Args({"--load", "1", "--turns", "1"}));
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_FALSE(again.err.contains(QStringLiteral("saga"))) << again.err.toStdString();
}

// What putting a slot in order does before its game loads (a leftover removed, an interrupted
// save completed) is written to the slot's debug log, and nothing is said about a missing log.
TEST_F(HeadlessPlayer, PuttingASlotInOrderIsLoggedInItsLog)
{
    ASSERT_EQ(run(Args({"--years", "1", "--seed", "4", "--slot", "1"})).exitCode, 0);
    const QDir folder(slot(1));
    WriteFileBytes(folder.filePath(QStringLiteral("saveInfo.plist.new")), "left by a stop");
    // A save stopped once its journal was in place, before the snapshot was renamed.
    AtomicFileSet set(slot(1));
    set.add(QStringLiteral("Snapshot.vh"), ReadFileBytes(folder.filePath(QStringLiteral("Snapshot.vh"))));
    AtomicFileSet::setStopAtStepForTesting(1);
    EXPECT_FALSE(set.commit());
    AtomicFileSet::setStopAtStepForTesting(-1);
    ASSERT_TRUE(QFile::remove(folder.filePath(QStringLiteral("Snapshot.vh"))));

    const ProgramRun result = run(Args({"--load", "1", "--turns", "1"}));
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_FALSE(result.err.contains(QStringLiteral("no log file"))) << result.err.toStdString();
    const QString debugLog = QString::fromUtf8(ReadFileBytes(folder.filePath(QStringLiteral("debugLog.txt"))));
    EXPECT_TRUE(debugLog.contains(QStringLiteral("Removed %1, a temporary file of the slot's saves").arg(folder.filePath(QStringLiteral("saveInfo.plist.new")))))
        << debugLog.right(2000).toStdString();
    EXPECT_TRUE(debugLog.contains(QStringLiteral("Completed the interrupted save in %1").arg(slot(1)))) << debugLog.right(2000).toStdString();
}

// --show tells the game as a person reads it: the years and seasons, the decisions, battles and
// raids in words, the skill tests with their results; the summary says why the game ended and
// gives the whole saga.
TEST_F(HeadlessPlayer, TheTranscriptAndTheSummaryTellTheStory)
{
    const ProgramRun result = run(Args({"--years", "12", "--seed", "5", "--show"}));
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QString& out = result.out;
    for (const char* text : {"--- Year 0, Late Storm Season ---\n", "--- Year 1, Early Sea Season ---\n", "--- Year 3, Sacred Time ---\n",
                             "\nDecision: At Sacred Time the clan gave its magic to the year: ", "\nDecision: We ", "\nTest: ",
                             "\nBattle: "})
        EXPECT_TRUE(out.contains(QString::fromUtf8(text))) << text;
    // No codes in place of words.
    for (const char* code : {"== decision:", "== battle ", "magic 1=", "holy place 1 ", "> kChoose"})
        EXPECT_FALSE(out.contains(QString::fromUtf8(code))) << code;
    // One of a thing is not counted as many.
    const QRegularExpressionMatch plural = QRegularExpression(QStringLiteral("(^|[^0-9])1 (turns|goods|warriors|leaders|sacrifices|chiefs)\\b")).match(out);
    EXPECT_FALSE(plural.hasMatch()) << plural.captured(0).toStdString();
    // A yes-or-no prompt is answered in words.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("\n> (Yes|No)\n")).match(out).hasMatch());
    const QRegularExpression test(QStringLiteral("\nTest: \\w+( of [^\n]+)? against [^\n]+ \\((easy|standard|combat|hard|heroic)\\): (won|lost), degree \\d+\n"));
    EXPECT_TRUE(test.match(out).hasMatch());
    // The whole saga, year by year.
    const QString saga = out.mid(out.indexOf(QStringLiteral("\nSaga:\n")));
    EXPECT_TRUE(saga.contains(QStringLiteral("\nYear 0: The clan was founded"))) << saga.toStdString();
    EXPECT_TRUE(saga.contains(QStringLiteral("\nYear 11: "))) << saga.toStdString();
}

// A scene given with --run plays in a founded game, after the opening's questions. One that
// stops on a script error shows where and why in the transcript; the game plays on, the summary
// lists it, and the exit code says so unless --allow-script-errors keeps it 0.
TEST_F(HeadlessPlayer, ASceneThatStopsOnAScriptErrorIsShownAndSetsTheExitCode)
{
    const GameTestBundle bundle(QStringLiteral("scene scene_Broken\ntrigger named\n"
                                               "    Text \"The elders argue.\"\n"
                                               "    testedSkill = 3\n"
                                               "    test BestSkill vs \"the crowd\" 2\n"
                                               "    Text \"Never shown.\"\n"
                                               "    SceneDone\n"
                                               "    R\n"));
    const QStringList arguments = Args({"--turns", "3", "--seed", "2", "--show", "--run", "scene_Broken"});
    const ProgramRun stopped = RunProgram(m_program, arguments, environment(bundle.path()));
    EXPECT_EQ(stopped.exitCode, 65) << stopped.err.toStdString();
    const QString& out = stopped.out;
    const qsizetype opening = out.indexOf(QStringLiteral("\n== intro_Founding\n"));
    const qsizetype broken = out.indexOf(QStringLiteral("\n== scene_Broken\nThe elders argue.\nStopped: scene_Broken stopped here on a script "
                                                        "error (testedSkill is set to a string"));
    ASSERT_GE(opening, 0) << out.toStdString();
    EXPECT_GT(broken, opening) << out.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("Never shown."))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral(", in 3 turns (from Late Storm Season of year 0"))) << "the game played on";
    EXPECT_TRUE(QRegularExpression(QStringLiteral("\nScript errors: 1 scene stopped on a script error: scene_Broken \\(Year \\d+, [A-Za-z ]+\\): "
                                                  "testedSkill is set to a string"))
                    .match(out)
                    .hasMatch())
        << out.toStdString();
    EXPECT_TRUE(stopped.err.contains(QStringLiteral("varnhol-play: 1 scene stopped on a script error (the summary's \"Script errors\"; "
                                                    "--allow-script-errors keeps the exit code 0)")))
        << stopped.err.toStdString();

    const ProgramRun allowed = RunProgram(m_program, arguments + Args({"--slot", "2", "--allow-script-errors"}), environment(bundle.path()));
    EXPECT_EQ(allowed.exitCode, 0) << allowed.err.toStdString();
    EXPECT_TRUE(allowed.out.contains(QStringLiteral("\nScript errors: 1 scene stopped"))) << allowed.out.toStdString();
}

// A slot without a saved game, as a new game stopped before its first save leaves it (its logs
// and nothing else), is empty for --load and free for --slot.
TEST_F(HeadlessPlayer, ASlotWithoutASaveIsEmptyAndFree)
{
    QDir().mkpath(slot(5));
    WriteFileBytes(slot(5) + QStringLiteral("/debugLog.txt"), "a game that never saved\n");
    const ProgramRun load = run(Args({"--load", "5"}));
    EXPECT_EQ(load.exitCode, 64);
    EXPECT_TRUE(load.err.contains(QStringLiteral("save slot 5 holds no saved game"))) << load.err.toStdString();

    const ProgramRun started = run(Args({"--slot", "5", "--turns", "1", "--seed", "2"}));
    ASSERT_EQ(started.exitCode, 0) << started.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(slot(5) + QStringLiteral("/Snapshot.vh")));
    EXPECT_FALSE(ReadFileBytes(slot(5) + QStringLiteral("/debugLog.txt")).contains("a game that never saved"));
    EXPECT_EQ(run(Args({"--load", "5", "--turns", "1"})).exitCode, 0);
}

// A new game that plays no turn leaves a slot that holds it: --load continues it as a game
// played straight through.
TEST_F(HeadlessPlayer, ANewGameThatPlaysNoTurnLeavesASlotToContinue)
{
    ASSERT_EQ(run(Args({"--slot", "1", "--turns", "4", "--seed", "6"}) << QStringLiteral("--dump-variables") << file("straight.txt"))
                  .exitCode,
              0);
    const QByteArray straight = ReadFileBytes(file("straight.txt"));
    ASSERT_FALSE(straight.isEmpty());
    int slotNumber = 2;
    for (const char* none : {"--turns", "--years"}) {
        SCOPED_TRACE(none);
        const QString number = QString::number(slotNumber);
        const ProgramRun started = run({QStringLiteral("--slot"), number, QString::fromLatin1(none), QStringLiteral("0"),
                                        QStringLiteral("--seed"), QStringLiteral("6")});
        ASSERT_EQ(started.exitCode, 0) << started.err.toStdString();
        EXPECT_TRUE(QFileInfo::exists(slot(slotNumber) + QStringLiteral("/Snapshot.vh")));
        const QString dump = file("continued.txt");
        QFile::remove(dump);
        const ProgramRun continued = run({QStringLiteral("--load"), number, QStringLiteral("--turns"), QStringLiteral("4"),
                                          QStringLiteral("--dump-variables"), dump});
        ASSERT_EQ(continued.exitCode, 0) << continued.err.toStdString();
        EXPECT_EQ(ReadFileBytes(dump), straight);
        ++slotNumber;
    }
}

// A save whose files cannot be written (here its journal's temporary name is taken by a folder)
// ends the run with code 1 and its message before any summary, whether the next turn's save or
// the run's end finds it out; the slot keeps the save before, which a load finds as it was.
TEST_F(HeadlessPlayer, ASaveThatCannotBeWrittenEndsTheRunAndKeepsTheSaveBefore)
{
    ASSERT_EQ(run(Args({"--slot", "1", "--turns", "3", "--seed", "3"})).exitCode, 0);
    // The game the slot holds: its name and its draws, as a load without play tells them.
    const auto held = [this] {
        const ProgramRun loaded = run(Args({"--load", "1", "--turns", "0"}));
        EXPECT_EQ(loaded.exitCode, 0) << loaded.err.toStdString();
        const QStringList lines = loaded.out.split(QLatin1Char('\n'));
        QStringList kept;
        for (const QString& line : lines)
            if (line.startsWith(QStringLiteral("Saved as: ")) || line.startsWith(QStringLiteral("Random draws: "))) kept.append(line);
        EXPECT_EQ(kept.size(), 2) << loaded.out.toStdString();
        return kept;
    };
    const QStringList before = held();
    const QString blocker = QDir(slot(1)).filePath(AtomicFileSet::journalTemporaryFileName());
    for (const char* turns : {"1", "2"}) {
        SCOPED_TRACE(turns);
        QFile::remove(blocker);
        ASSERT_TRUE(QDir().mkpath(blocker));
        const ProgramRun failed = run({QStringLiteral("--load"), QStringLiteral("1"), QStringLiteral("--turns"), QString::fromLatin1(turns)});
        EXPECT_EQ(failed.exitCode, 1);
        EXPECT_TRUE(failed.err.contains(QStringLiteral("varnhol-play: Unable to save the snapshot: cannot write %1").arg(blocker)))
            << failed.err.toStdString();
        EXPECT_FALSE(failed.out.contains(QStringLiteral("Saves: "))) << "no summary: " << failed.out.toStdString();
        ASSERT_TRUE(QDir(blocker).removeRecursively());
        EXPECT_EQ(held(), before);
    }
}

TEST_F(HeadlessPlayer, HelpAndVersionGoToStandardOutput)
{
    const ProgramRun help = run(Args({"--help"}));
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.err.isEmpty()) << help.err.toStdString();
    for (const char* text : {"A year has eleven turns", "its first year\nis two turns long", "Seed of the game and the chooser (default 1)",
                             "Years to play (default 1", "--replace", "VARNHOL_HOME", "VARNHOL_BUNDLE",
                             "Exit codes: 0 done, 64 wrong command line, 65 bad input data"})
        EXPECT_TRUE(help.out.contains(QString::fromUtf8(text))) << text << "\n" << help.out.toStdString();
    const ProgramRun version = run(Args({"--version"}));
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, QStringLiteral("varnhol-play " VARNHOL_VERSION "\n"));
}

// The scene assembler as the build runs it.
TEST(SceneCompilerProgram, ExitCodesHelpAndVersion)
{
    const QString& scenec = kSceneCompiler;
    ASSERT_TRUE(QFileInfo(scenec).isExecutable()) << "varnhol-scenec is built with the tests: " << scenec.toStdString();
    QTemporaryDir dir;
    WriteFileBytes(dir.filePath(QStringLiteral("good.scene")), "scene scene_A\ntrigger named\nText \"a\"\nSceneDon\n");
    WriteFileBytes(dir.filePath(QStringLiteral("bad.scene")), "scene scene_B\ntrigger named\nTrigger scene_C 1\n");
    const QString good = dir.filePath(QStringLiteral("good.scene"));
    const QString bad = dir.filePath(QStringLiteral("bad.scene"));
    const QString out = dir.filePath(QStringLiteral("Out"));
    const QString empty = dir.filePath(QStringLiteral("empty.scene"));
    WriteFileBytes(empty, "");
    struct Case {
        QStringList arguments;
        int exitCode;
        const char* stream;  // "out" or "err"
        QString text;
    } cases[] = {
        {Args({"--help"}), 0, "out", QStringLiteral("usage: varnhol-scenec")},
        {Args({"--version"}), 0, "out", QStringLiteral("varnhol-scenec " VARNHOL_VERSION "\n")},
        {{}, 64, "err", QStringLiteral("-o OUTPUT_BASE is missing")},
        {Args({"--stamp", "soon", "-o", "x", "y"}), 64, "err", QStringLiteral("--stamp needs a number")},
        {{QStringLiteral("-o"), out, good}, 0, "err", good + QStringLiteral(":4: warning: \"SceneDon\" alone reads a variable")},
        {{QStringLiteral("-o"), out, bad}, 65, "err",
         bad + QStringLiteral(":3: Trigger names scene \"scene_C\", which no source compiled with this one defines")},
        {{QStringLiteral("-o"), dir.filePath(QStringLiteral("good.scene/Out")), good}, 1, "err", QStringLiteral("cannot write")},
        {{QStringLiteral("--list"), dir.filePath(QStringLiteral("Missing"))}, 65, "err", QStringLiteral("Missing.data")},
        {{QStringLiteral("--list"), out}, 0, "out", QStringLiteral("scene scene_A")},
        {{QStringLiteral("--list"), out, QStringLiteral("scene_Nowhere")}, 64, "err", QStringLiteral("has no scene \"scene_Nowhere\"")},
        {{QStringLiteral("--list"), out, QStringLiteral("scene_Nowhere"), QStringLiteral("scene_A")}, 64, "out", QStringLiteral("scene scene_A")},
        // A source that is not there is a wrong command line; an empty one is named.
        {{QStringLiteral("-o"), out, good, dir.filePath(QStringLiteral("gone.scene"))}, 64, "err",
         QStringLiteral("no such scene source: ") + dir.filePath(QStringLiteral("gone.scene"))},
        {{QStringLiteral("-o"), out, good, empty}, 0, "err", empty + QStringLiteral(":1: warning: the file holds no scene")},
    };
    for (const Case& c : cases) {
        const ProgramRun result = RunProgram(scenec, c.arguments, QProcessEnvironment::systemEnvironment());
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err.toStdString();
        const QString& stream = QLatin1String(c.stream) == QLatin1String("out") ? result.out : result.err;
        EXPECT_TRUE(stream.contains(c.text)) << "out: " << result.out.toStdString() << "\nerr: " << result.err.toStdString();
    }
}

// `cmake --install` puts the programs and the chapter where the programs find it, with no
// environment variable to point at it.
TEST(InstalledPrograms, PlayTheInstalledChapter)
{
    QTemporaryDir prefix;
    const ProgramRun install = RunProgram(QStringLiteral(VARNHOL_CMAKE_COMMAND),
                                          Args({"--install", VARNHOL_BINARY_DIR, "--prefix"}) << prefix.path(),
                                          QProcessEnvironment::systemEnvironment());
    ASSERT_EQ(install.exitCode, 0) << install.err.toStdString();
    const QString play = prefix.filePath(QStringLiteral("bin/varnhol-play"));
    ASSERT_TRUE(QFileInfo(play).isExecutable());
    ASSERT_TRUE(QFileInfo(prefix.filePath(QStringLiteral("bin/varnhol-scenec"))).isExecutable());
    ASSERT_TRUE(QFileInfo::exists(prefix.filePath(QStringLiteral("share/varnhol/content/GD-Galdric.data"))));

    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("VARNHOL_BUNDLE"));
    environment.insert(QStringLiteral("VARNHOL_HOME"), home.path());
    const ProgramRun result = RunProgram(play, Args({"--years", "1"}), environment);
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_TRUE(result.out.contains(QStringLiteral("Content: %1\n").arg(prefix.filePath(QStringLiteral("share/varnhol/content")))))
        << result.out.toStdString();
}
