// The project's programs as processes: the headless player's summary and exit code, a game
// continued with --load (its chooser kept with the slot) that ends as one played straight through, clear failures with their
// exit codes (never a crash), slots never overwritten unasked, the help and version of both
// programs, and the installed programs finding the installed chapter.
#include "ProgramRun.h"
#include "SampleBundle.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The scene assembler as the build makes it.
const QString kSceneCompiler = QStringLiteral(VARNHOL_BINARY_DIR "/tools/scenec/varnhol-scenec");

// Runs varnhol-play as a separate process and judges it by its exit code, its two output streams
// and the files it leaves. Each test has its own temporary home, so slot numbers start afresh and
// no test sees another's saves.
class HeadlessPlayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The player is looked for beside the test program itself, so both have to be built into
        // the same folder.
        m_program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("varnhol-play"));
        // A skip in SetUp() keeps the test body from running, so a build without the player
        // reports skipped tests and not failed ones.
        if (!QFileInfo(m_program).isExecutable()) GTEST_SKIP() << "varnhol-play is not built";
    }
    QProcessEnvironment environment(const QString& bundle = QStringLiteral(VARNHOL_BUILD_CONTENT_DIR)) const
    {
        // The process inherits the whole system environment, which it may need to start at all,
        // and just these two variables are replaced. That also overrides any values the person
        // running the tests has set.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("VARNHOL_HOME"), m_home.path());
        environment.insert(QStringLiteral("VARNHOL_BUNDLE"), bundle);
        return environment;
    }
    ProgramRun run(const QStringList& arguments) const { return RunProgram(m_program, arguments, environment()); }
    QString file(const char* name) const { return m_home.filePath(QString::fromLatin1(name)); }
    QString chapterFolder() const { return m_home.filePath(QStringLiteral("Documents/Galdric")); }
    // Only builds the path; the folder need not exist. Tests use it both to look for slots the
    // player made and to make broken ones by hand.
    QString slot(int n) const { return QDir(chapterFolder()).filePath(QStringLiteral("Slot%1").arg(n)); }
    // Gives an empty list while the chapter folder does not exist yet, so it can be called before
    // the first game is played.
    QStringList slotsMade() const { return QDir(chapterFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot); }

    QString m_program;
    // The folder is deleted with the fixture, and every save and log in it goes too; paths from
    // file() and slot() are of no use after the test.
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
    // No --slot is given: in an empty home the game is expected to take Slot1, which the checks
    // below rely on.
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
    // This marker stands for the word-by-word trace. The check before it shows that the log was
    // written, so its absence here is not just that of an empty log.
    EXPECT_FALSE(debugLog.contains(QStringLiteral("<OSL code_Initial>"))) << "no trace without --trace";
}

TEST_F(HeadlessPlayer, ThirtyYearsBringNeighboursRaidsThatAreFoughtAndCounted)
{
    const ProgramRun result = run(Args({"--years", "30", "--seed", "5"}));
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    // The line splits one total in two ways, by kind of raid and by who raids. Each pair must add
    // up to the first number, so 7 raids could be 4 plain and 3 herd raids, and also 5 by clans
    // and 2 by groups.
    const QRegularExpression line(QStringLiteral("Raids on the clan: (\\d+) \\((\\d+) plain, (\\d+) herd raids; (\\d+) by clans, "
                                                 "(\\d+) by groups\\)\n"));
    const QRegularExpressionMatch match = line.match(result.out);
    ASSERT_TRUE(match.hasMatch()) << result.out.toStdString();
    const int raids = match.captured(1).toInt();
    EXPECT_GT(raids, 0) << "the neighbours raid in thirty years";
    EXPECT_EQ(match.captured(2).toInt() + match.captured(3).toInt(), raids);
    EXPECT_EQ(match.captured(4).toInt() + match.captured(5).toInt(), raids);

    const QRegularExpression battles(
        QStringLiteral("Battles: (\\d+) fought \\((\\d+) won, (\\d+) lost, (\\d+) undecided; (\\d+) rounds\\)\n"));
    const QRegularExpressionMatch fought = battles.match(result.out);
    ASSERT_TRUE(fought.hasMatch()) << result.out.toStdString();
    const int battlesFought = fought.captured(1).toInt();
    EXPECT_GT(battlesFought, 0) << "thirty years of raids bring battles";
    // Not every raid has to come to a battle, so the raids are just an upper limit.
    EXPECT_LE(battlesFought, raids);
    EXPECT_EQ(fought.captured(2).toInt() + fought.captured(3).toInt() + fought.captured(4).toInt(), battlesFought);
    EXPECT_GE(fought.captured(5).toInt(), battlesFought) << "every battle lasts at least a round";
    // Each battle was fought with its log line, and its rounds were played by the rules.
    const QString debugLog = QString::fromUtf8(ReadFileBytes(slot(1) + QStringLiteral("/debugLog.txt")));
    // The summary is checked against the log, where each battle fought leaves exactly one such
    // line.
    EXPECT_EQ(int(debugLog.count(QStringLiteral("headless turn: fighting"))), battlesFought);
    // A round may take more than one player option, so the count of these lines can pass the
    // number of rounds but not fall short of it.
    EXPECT_GE(int(debugLog.count(QStringLiteral("doPlayerOption: "))), fought.captured(5).toInt());
    EXPECT_GE(int(debugLog.count(QRegularExpression(QStringLiteral("\\n raid\\. ")))), 1);
}

// The whole chapter from its set-up to its end, told as a story, with the statistics file's row
// for every turn; the same seed plays the very same game.
TEST_F(HeadlessPlayer, PlaysTheWholeChapterToItsEndAndTheSameSeedPlaysItAgain)
{
    const ProgramRun result = run(Args({"--to-end", "--seed", "11", "--slot", "1"}));
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    // Returns the groups of the first match without the whole match, so at(0) is the first group.
    // It uses EXPECT because ASSERT cannot be used in a function that returns a value. With no
    // match the list is empty, which is why the callers assert its size before they index it.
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
    // The calendar starts in year 0, so the number of years played and the year of the end are the
    // same number.
    EXPECT_EQ(end.at(1).toInt(), played.at(0).toInt()) << "nothing was played after the end";
    EXPECT_EQ(end.at(2).isEmpty(), end.at(0) == QLatin1String("Victory")) << "a loss says which";

    // The story: the clan at both ends, its own raids and missions, the decisions of the seasons.
    for (const char* line : {"The clan at the start: \\d+ people \\(\\d+ leaders, \\d+ warriors",
                             "The clan at the end: \\d+ people \\(\\d+ leaders, \\d+ warriors, \\d+ commoners, \\d+ children, "
                             "\\d+ sick, \\d+ wounded\\); \\d+ cattle, \\d+ horses, -?\\d+ goods, \\d+ food; magic \\d+, mood -?\\d+\\n",
                             "Ventures started: \\d+\\n",
                             "Other decisions: \\d+ sacrifices, \\d+ rituals begun, \\d+ holy places built, \\d+ musters of warriors, "
                             "\\d+ seasons let pass\\n"})
        captured(QString::fromLatin1(line));
    // Four outcomes share out the raids: won, lost, undecided and turned back. Their sum must be
    // the total, so a raid that is counted twice or not at all shows up here.
    const QStringList ours = captured(QStringLiteral("Raids by the clan: (\\d+) \\((\\d+) won, (\\d+) lost, (\\d+) undecided; "
                                                     "(\\d+) turned back\\)\n"));
    ASSERT_EQ(ours.size(), 5);
    EXPECT_EQ(ours.at(1).toInt() + ours.at(2).toInt() + ours.at(3).toInt() + ours.at(4).toInt(), ours.at(0).toInt());
    const QStringList missions = captured(QStringLiteral("Missions sent: (\\d+) emissaries, (\\d+) caravans, (\\d+) exploring parties\n"));
    ASSERT_EQ(missions.size(), 3);
    // No single kind of undertaking is certain for a given seed, so only the sum of raids and
    // missions has to be above zero.
    EXPECT_GT(ours.at(0).toInt() + missions.at(0).toInt() + missions.at(1).toInt() + missions.at(2).toInt(), 0)
        << "a whole chapter brings decisions that send the clan's people out";
    const QString debugLog = QString::fromUtf8(ReadFileBytes(slot(1) + QStringLiteral("/debugLog.txt")));
    // On failure the message shows 400 characters of the log from the first error on, since the
    // log of a whole chapter is too long to print.
    EXPECT_FALSE(debugLog.contains(QStringLiteral("ERROR: "))) << debugLog.mid(debugLog.indexOf(QStringLiteral("ERROR: ")), 400).toStdString();
    // A raid that turned back never reached a fight, so it is taken off the total before the
    // comparison with the log: 10 raids with 2 turned back need 8 such lines.
    EXPECT_EQ(int(debugLog.count(QStringLiteral("headless turn: raiding"))), ours.at(0).toInt() - ours.at(4).toInt())
        << "every raid that set out was fought";

    // The statistics file: the header, then a row for each turn played, in order.
    const QStringList rows = QString::fromUtf8(ReadFileBytes(slot(1) + QStringLiteral("/PlayerClanData.txt"))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // One more row than turns, for the header. Asserted, because the checks below take the first
    // row and index the others.
    ASSERT_EQ(rows.size(), 1 + played.at(1).toInt());
    EXPECT_TRUE(rows.first().startsWith(QStringLiteral("Time\tYear\tpassFail\tTests\tWins\t%expl\tpop\t")));
    // Starts at 2: row 0 is the header and row 1 has no earlier turn to compare with. From there
    // each Time must be exactly one more than the row before, so a gap or a repeated turn fails.
    for (int i = 2; i < rows.size(); ++i)
        EXPECT_EQ(rows.at(i).section(QLatin1Char('\t'), 0, 0).toInt(), rows.at(i - 1).section(QLatin1Char('\t'), 0, 0).toInt() + 1);

    // The same seed for a player of the same history (a fresh home: the first game ever is a
    // gentler one): the same end after the same draws, the same rows.
    QTemporaryDir otherHome;
    // Starts from the same environment, bundle included, and changes the home alone, so that any
    // difference between the two games cannot come from the content.
    QProcessEnvironment otherEnvironment = environment();
    otherEnvironment.insert(QStringLiteral("VARNHOL_HOME"), otherHome.path());
    const ProgramRun again = RunProgram(m_program, Args({"--to-end", "--seed", "11", "--slot", "1"}), otherEnvironment);
    ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
    // Cuts out one summary line, from its label to the end of the line, or gives an empty string
    // when the label is not there. Lines that name paths differ between the two homes, so the
    // outputs cannot be compared whole.
    const auto from = [](const QString& out, const char* label) {
        const int at = out.indexOf(QString::fromLatin1(label));
        return at < 0 ? QString() : out.mid(at, out.indexOf(QLatin1Char('\n'), at) - at);
    };
    for (const char* label : {"The end: ", "Random draws: ", "The clan at the end: ", "Raids by the clan: ", "Missions sent: ", "Scenes run: "}) {
        // Without this check a label missing from both outputs would pass, as two empty strings
        // are equal.
        EXPECT_FALSE(from(result.out, label).isEmpty()) << label;
        EXPECT_EQ(from(again.out, label), from(result.out, label));
    }
    // The files are compared byte for byte, so the two games have to agree in every turn and not
    // just in their closing totals.
    EXPECT_EQ(ReadFileBytes(otherHome.filePath(QStringLiteral("Documents/Galdric/Slot1/PlayerClanData.txt"))),
              ReadFileBytes(slot(1) + QStringLiteral("/PlayerClanData.txt")));
}

// The scene of a clan that cannot go on ends the game: nothing is played after it, not even the
// opening that was due beside it, and no time passes.
TEST_F(HeadlessPlayer, TheClansEndEndsTheGame)
{
    // Two years are asked for so that the zero years below can only come from the scene ending the
    // game.
    const ProgramRun result = run(Args({"--years", "2", "--seed", "3", "--run", "scene_341ItsOver"}));
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_TRUE(result.out.contains(QStringLiteral("Years played: 0, in 0 turns"))) << result.out.toStdString();
    // The newline is part of the text: without it "Scenes run: 1" would also match 10 or 12
    // scenes.
    EXPECT_TRUE(result.out.contains(QStringLiteral("Scenes run: 1\n"))) << result.out.toStdString();
    EXPECT_TRUE(result.out.contains(QStringLiteral("its people scattered among strangers"))) << result.out.toStdString();
}

TEST_F(HeadlessPlayer, AContinuedGameEndsAsOnePlayedStraightThrough)
{
    // Both new games get the same seed. The continued run is left without it on purpose, to show
    // that it comes from the slot.
    const QStringList common{QStringLiteral("--seed"), QStringLiteral("8")};
    // Three years in one go in slot 1 are set against one year and then two more in slot 2, with
    // the variables of both games dumped at the same point.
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
    // An empty dump would make the comparison below prove nothing.
    ASSERT_FALSE(straight.isEmpty());
    EXPECT_EQ(ReadFileBytes(file("continued.txt")), straight);
}

TEST_F(HeadlessPlayer, EveryFailureEndsCleanlyWithItsCodeAndLeavesNoEmptySlot)
{
    // Bundles with a part missing: the compiled scenes, and the scene every new game runs first.
    QTemporaryDir noScenes;
    // Each broken bundle is a copy of its own, so the built content that other tests use stays
    // whole.
    CopyBuiltSampleBundle(noScenes.path());
    QFile::remove(noScenes.filePath(QStringLiteral("GD-Galdric.data")));
    QTemporaryDir noFirstScene;
    CopyBuiltSampleBundle(noFirstScene.path());
    // The lookahead drops the path whose last part is exactly code.scene: "/a/code.scene" goes,
    // "/a/mycode.scene" stays. The size check that follows makes sure that one source, and no
    // more, was dropped.
    QStringList sources = SampleSceneSources().filter(QRegularExpression(QStringLiteral("/(?!code\\.scene$)[^/]*$")));
    ASSERT_EQ(sources.size(), SampleSceneSources().size() - 1);
    // Compiles the remaining sources to the chapter's own base name inside the copy, so the player
    // finds a chapter that is complete but for that one scene.
    ASSERT_EQ(RunProgram(kSceneCompiler, QStringList{QStringLiteral("-o"), noFirstScene.filePath(QStringLiteral("GD-Galdric"))} + sources,
                         QProcessEnvironment::systemEnvironment())
                  .exitCode,
              0);
    // A slot made by hand that holds no game, and one whose snapshot is not a save.
    QDir().mkpath(slot(3));
    QDir().mkpath(slot(4));
    WriteFileBytes(slot(4) + QStringLiteral("/Snapshot.vh"), "not a save");

    // One command line with the bundle it runs on, the exit code and a text that must be in the
    // error output. The text is wanted even where the code is 0, since a missing scene is reported
    // without stopping the game.
    struct Case {
        QStringList arguments;
        // Empty means the built sample bundle, which the loop fills in.
        QString bundle;
        int exitCode;
        QString message;
    } cases[] = {
        {Args({"--load", "9"}), {}, 64, QStringLiteral("there is no save slot 9")},
        {Args({"--load", "3"}), {}, 64, QStringLiteral("save slot 3 holds no saved game (%1 has no Snapshot.vh)").arg(slot(3))},
        {Args({"--load", "4"}), {}, 65, QStringLiteral("cannot load slot 4: Unable to read save file")},
        {Args({"--years", "many"}), {}, 64, QStringLiteral("--years needs a number")},
        {Args({"--answers", "best"}), {}, 64, QStringLiteral("--answers is first or random")},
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
        // A scene the game runs by name that is missing is logged and play goes on.
        {{}, noFirstScene.path(), 0, QStringLiteral("code_Initial not run")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        // Taken anew for each case: a case that ends with 0 or 1 may leave a slot behind, and the
        // next must not be blamed for it.
        const QStringList before = slotsMade();
        const ProgramRun result =
            RunProgram(m_program, c.arguments, environment(c.bundle.isEmpty() ? QStringLiteral(VARNHOL_BUILD_CONTENT_DIR) : c.bundle));
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err.toStdString();
        EXPECT_TRUE(result.err.contains(c.message)) << result.err.toStdString();
        // Qt prints this when a file is opened with an empty name. It must not turn up in any
        // case, whatever the exit code.
        EXPECT_FALSE(result.err.contains(QStringLiteral("No file name specified"))) << result.err.toStdString();
        // A wrong command line gets one line that says what is wrong, nothing from inside.
        if (c.exitCode == 64) { EXPECT_EQ(result.err.count(QLatin1Char('\n')), 1) << result.err.toStdString(); }
        const QStringList after = slotsMade();
        // Covers just the codes for a wrong command line and for bad input. The run that fails to
        // write its dump ends with 1 and the one without its first scene with 0, and neither is
        // held to this.
        if (c.exitCode == 64 || c.exitCode == 65) { EXPECT_EQ(after, before) << "a failed run leaves no slot behind"; }
    }
}

TEST_F(HeadlessPlayer, ASlotWithAGameIsReplacedOnlyWhenAsked)
{
    ASSERT_EQ(run(Args({"--slot", "2", "--years", "2", "--seed", "4"})).exitCode, 0);
    // Kept in memory before the second run, because the files themselves are what that run might
    // change.
    const QByteArray snapshot = ReadFileBytes(slot(2) + QStringLiteral("/Snapshot.vh"));
    const QByteArray scriptLog = ReadFileBytes(slot(2) + QStringLiteral("/scriptLog.txt"));
    // The check after the replacement means something only if the first game really left this
    // save, so it is asserted here.
    ASSERT_TRUE(QFileInfo::exists(slot(2) + QStringLiteral("/Save-1.vh")));

    // The other seed and length matter: had the run played on in the slot, its snapshot and log
    // would not match the bytes kept above.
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
    // The new game plays one year and the old one played two. One year makes Save-0 but no Save-1,
    // so a Save-1 found here could only be left from the old game.
    EXPECT_FALSE(QFileInfo::exists(slot(2) + QStringLiteral("/Save-1.vh"))) << "the old game's kept save is gone";
    EXPECT_TRUE(QFileInfo::exists(slot(2) + QStringLiteral("/Save-0.vh")));
    const QString newLog = QString::fromUtf8(ReadFileBytes(slot(2) + QStringLiteral("/scriptLog.txt")));
    // Every new game writes this line once. A log that was appended to instead of begun again
    // would hold it twice.
    EXPECT_EQ(newLog.count(QStringLiteral("\tintro_Founding\n")), 1) << newLog.toStdString();
    // Slot 1 is where a new game goes in an empty home when no slot is named, so this shows that
    // --slot was followed in all three runs.
    EXPECT_FALSE(QFileInfo::exists(slot(1))) << "no other slot was taken";
}

// A slot without a saved game, as a new game stopped before its first save leaves it (its logs
// and nothing else), is empty for --load and free for --slot.
TEST_F(HeadlessPlayer, ASlotWithoutASaveIsEmptyAndFree)
{
    QDir().mkpath(slot(5));
    WriteFileBytes(slot(5) + QStringLiteral("/debugLog.txt"), "a game that never saved\n");
    const ProgramRun load = run(Args({"--load", "5"}));
    // The folder exists but holds no Snapshot.vh, and it is the snapshot that makes a slot a game.
    // The code is therefore the one for a wrong command line, as for a slot that does not exist,
    // and not the one for bad data.
    EXPECT_EQ(load.exitCode, 64);
    EXPECT_TRUE(load.err.contains(QStringLiteral("save slot 5 holds no saved game"))) << load.err.toStdString();

    // No --replace is given: a slot that holds only a log has to be taken without it.
    const ProgramRun started = run(Args({"--slot", "5", "--turns", "1", "--seed", "2"}));
    ASSERT_EQ(started.exitCode, 0) << started.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(slot(5) + QStringLiteral("/Snapshot.vh")));
    EXPECT_FALSE(ReadFileBytes(slot(5) + QStringLiteral("/debugLog.txt")).contains("a game that never saved"));
    // The same command that was refused at the start now works, since the new game has saved.
    EXPECT_EQ(run(Args({"--load", "5", "--turns", "1"})).exitCode, 0);
}

// A new game that plays no turn leaves a slot that holds it: --load continues it as a game
// played straight through.
TEST_F(HeadlessPlayer, ANewGameThatPlaysNoTurnLeavesASlotToContinue)
{
    // The file path is appended with << because Args() takes plain character literals and the path
    // is known only at run time.
    ASSERT_EQ(run(Args({"--slot", "1", "--turns", "4", "--seed", "6"}) << QStringLiteral("--dump-variables") << file("straight.txt"))
                  .exitCode,
              0);
    const QByteArray straight = ReadFileBytes(file("straight.txt"));
    ASSERT_FALSE(straight.isEmpty());
    // Slot 1 holds the game played straight through, so --turns 0 uses slot 2 and --years 0 uses
    // slot 3. Both are new, and neither run needs --replace.
    int slotNumber = 2;
    for (const char* none : {"--turns", "--years"}) {
        SCOPED_TRACE(none);
        const QString number = QString::number(slotNumber);
        const ProgramRun started = run({QStringLiteral("--slot"), number, QString::fromLatin1(none), QStringLiteral("0"),
                                        QStringLiteral("--seed"), QStringLiteral("6")});
        ASSERT_EQ(started.exitCode, 0) << started.err.toStdString();
        EXPECT_TRUE(QFileInfo::exists(slot(slotNumber) + QStringLiteral("/Snapshot.vh")));
        const QString dump = file("continued.txt");
        // Both rounds write to the same file. Removing it first keeps the second round from
        // passing on the dump of the first.
        QFile::remove(dump);
        // The four turns are all played after loading, and without a seed, so the match shows that
        // the slot keeps the random state as well as the set-up of the game.
        const ProgramRun continued = run({QStringLiteral("--load"), number, QStringLiteral("--turns"), QStringLiteral("4"),
                                          QStringLiteral("--dump-variables"), dump});
        ASSERT_EQ(continued.exitCode, 0) << continued.err.toStdString();
        EXPECT_EQ(ReadFileBytes(dump), straight);
        ++slotNumber;
    }
}

TEST_F(HeadlessPlayer, HelpAndVersionGoToStandardOutput)
{
    const ProgramRun help = run(Args({"--help"}));
    EXPECT_EQ(help.exitCode, 0);
    // Help is a successful result and not a complaint, so the error output must stay empty; a
    // script can then pipe the help text.
    EXPECT_TRUE(help.err.isEmpty()) << help.err.toStdString();
    // One of the texts contains a line break, so wrapping the help differently makes this fail
    // even when its words stay the same.
    for (const char* text : {"A year has eleven turns", "its first year\nis two turns long", "Seed of the game and the chooser (default 1)",
                             "Years to play (default 1", "--replace", "VARNHOL_HOME", "VARNHOL_BUNDLE",
                             "Exit codes: 0 done, 64 wrong command line, 65 bad input data"})
        EXPECT_TRUE(help.out.contains(QString::fromUtf8(text))) << text << "\n" << help.out.toStdString();
    const ProgramRun version = run(Args({"--version"}));
    EXPECT_EQ(version.exitCode, 0);
    // Compared whole and not with contains(), so any extra line in the output fails. The version
    // is joined to the name by the preprocessor's literals.
    EXPECT_EQ(version.out, QStringLiteral("varnhol-play " VARNHOL_VERSION "\n"));
}

// The scene assembler as the build runs it.
TEST(SceneCompilerProgram, ExitCodesHelpAndVersion)
{
    const QString& scenec = kSceneCompiler;
    if (!QFileInfo(scenec).isExecutable()) GTEST_SKIP() << "varnhol-scenec is not built";
    QTemporaryDir dir;
    WriteFileBytes(dir.filePath(QStringLiteral("good.scene")), "scene scene_A\ntrigger named\nText \"a\"\nSceneDon\n");
    WriteFileBytes(dir.filePath(QStringLiteral("bad.scene")), "scene scene_B\ntrigger named\nTrigger scene_C 1\n");
    const QString good = dir.filePath(QStringLiteral("good.scene"));
    const QString bad = dir.filePath(QStringLiteral("bad.scene"));
    // The base name that the compiling cases write to and the later --list cases read from.
    const QString out = dir.filePath(QStringLiteral("Out"));
    // Some cases lean on the files made above: "good.scene/Out" cannot be written because
    // good.scene is a file and not a folder. When --list is given an unknown scene and a known
    // one, it has to print the known one and still end with 64.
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
    };
    // The order of the cases counts. The good source writes Out, then the bad one is compiled to
    // the same base name and fails, and the --list cases after it still expect scene_A there. A
    // failed compilation must therefore leave the earlier output in place.
    for (const Case& c : cases) {
        const ProgramRun result = RunProgram(scenec, c.arguments, QProcessEnvironment::systemEnvironment());
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err.toStdString();
        // Going through QLatin1String compares the characters; a plain == on the two pointers
        // would compare addresses.
        const QString& stream = QLatin1String(c.stream) == QLatin1String("out") ? result.out : result.err;
        // Both streams are printed on failure, so a message that went to the wrong one is easy to
        // spot.
        EXPECT_TRUE(stream.contains(c.text)) << "out: " << result.out.toStdString() << "\nerr: " << result.err.toStdString();
    }
}

// `cmake --install` puts the programs and the chapter where the programs find it, with no
// environment variable to point at it.
TEST(InstalledPrograms, PlayTheInstalledChapter)
{
    QTemporaryDir prefix;
    // Installs from the build folder into a temporary prefix, so nothing on the machine is
    // touched. The whole project has to be built first, as the install step copies what is there.
    const ProgramRun install = RunProgram(QStringLiteral(VARNHOL_CMAKE_COMMAND),
                                          Args({"--install", VARNHOL_BINARY_DIR, "--prefix"}) << prefix.path(),
                                          QProcessEnvironment::systemEnvironment());
    ASSERT_EQ(install.exitCode, 0) << install.err.toStdString();
    const QString play = prefix.filePath(QStringLiteral("bin/varnhol-play"));
    // These are asserted before anything is run, so that a gap in the install rules shows as such
    // and not as a program that fails to start.
    ASSERT_TRUE(QFileInfo(play).isExecutable());
    ASSERT_TRUE(QFileInfo(prefix.filePath(QStringLiteral("bin/varnhol-scenec"))).isExecutable());
    ASSERT_TRUE(QFileInfo::exists(prefix.filePath(QStringLiteral("share/varnhol/content/GD-Galdric.data"))));

    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The variable may be set where the tests run, and would then lead the player to other
    // content. Without it the player has to find the chapter from its own place in the prefix.
    environment.remove(QStringLiteral("VARNHOL_BUNDLE"));
    // The home is still set, so that the game is saved in a temporary folder and not among the
    // user's own games.
    environment.insert(QStringLiteral("VARNHOL_HOME"), home.path());
    const ProgramRun result = RunProgram(play, Args({"--years", "1"}), environment);
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    // A successful run alone would not show which content was used. The printed folder has to be
    // the one under the prefix and not the one in the build folder.
    EXPECT_TRUE(result.out.contains(QStringLiteral("Content: %1\n").arg(prefix.filePath(QStringLiteral("share/varnhol/content")))))
        << result.out.toStdString();
}
