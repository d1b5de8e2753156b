// The debug and script logs, first-error bookkeeping, the error notification and the console mirror.
#include "utilities/BlockScheduling.h"
#include "utilities/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/Paths.h"
#include "utilities/RuntimeHelpers.h"
#include "script/ScriptDump.h"
#include "ScopedTestBundle.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cerrno>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Collects what the log sends to its console category while it lives.
class ConsoleCapture {
public:
    // The handler is a plain function without an object, so the lines go to a static list. It
    // outlives each capture and has to be emptied here, or a test would see the lines of an
    // earlier one.
    ConsoleCapture() { s_lines.clear(); m_previous = qInstallMessageHandler(&ConsoleCapture::handler); }
    ~ConsoleCapture() { qInstallMessageHandler(m_previous); }
    static QStringList lines() { return s_lines; }

private:
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        // Messages of other categories are dropped while the capture lives; they are not passed on
        // to the previous handler.
        if (qstrcmp(context.category, "varnhol.log") == 0)
            s_lines.append(QStringLiteral("%1|%2").arg(type == QtCriticalMsg ? "critical" : "other", text));
    }
    static inline QStringList s_lines;
    QtMessageHandler m_previous;
};

class LogTest : public ::testing::Test {
protected:
    // The log is static state shared by the whole program, so every test begins with no file open,
    // no first error, file and console output on and an empty context.
    void SetUp() override
    {
        Log::close();
        Log::resetError();
        Log::logToFile(true);
        Log::logToConsoleError(true, false);
        Log::setContext(QString());
    }
    void TearDown() override
    {
        // The fixture's members are destroyed after TearDown, so the log lets go of its files
        // before the temporary folder is removed.
        Log::close();
        Log::resetError();
        Log::logToFile(true);
        Log::setContext(QString());
        // The trace follows the log again, as the interpreter set it up for the whole program.
        Log::setScriptDumpHooks(EnableScriptDump, SetScriptDumpFlags);
    }

    QString debugLogText() const
    {
        // Plain messages may still sit in the stream's buffer, and without the flush the file
        // could lack its last lines.
        Log::flush();
        return QString::fromUtf8(ReadFileBytes(m_folder.filePath("debugLog.txt")));
    }
    QString scriptLogText() const
    {
        Log::flush();
        return QString::fromUtf8(ReadFileBytes(m_folder.filePath("scriptLog.txt")));
    }

    ScopedTestBundle m_bundle;
    QTemporaryDir m_folder;
};

// Matches the end of a header such as " 14Mar25 09:26". The date changes with each run, so only
// its shape can be checked.
const QRegularExpression kHeaderDate(QStringLiteral(" \\d\\d[A-Z][a-z][a-z]\\d\\d \\d\\d:\\d\\d$"));

QString expectedHeaderStart()
{
    return QStringLiteral("▶ Varnhol 1.2 (345) %1 %2").arg(DeviceModel(), SystemVersionString());
}

}  // namespace

TEST_F(LogTest, OpeningAFreshFolderStartsBothLogsWithTheHeader)
{
    Log::logToFolder(m_folder.path());
    EXPECT_EQ(Log::logFilePath(), m_folder.filePath("debugLog.txt"));
    EXPECT_EQ(Log::scriptLogFilePath(), m_folder.filePath("scriptLog.txt"));
    ASSERT_NE(Log::logFile(), nullptr);
    EXPECT_TRUE(QFileInfo::exists(m_folder.filePath("scriptLog.txt")));

    Log::message("first trace");
    const QStringList lines = debugLogText().split('\n');
    // The lines are indexed below, so a log that is too short must end the test here.
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(expectedHeaderStart())) << lines[0].toStdString();
    EXPECT_TRUE(kHeaderDate.match(lines[0]).hasMatch()) << lines[0].toStdString();
    EXPECT_EQ(lines[1], "first trace");
    EXPECT_EQ(Log::recentScripts(), QStringLiteral(""));
    // The comparison above would also accept a null string; after opening a folder the list is
    // empty but not null.
    EXPECT_FALSE(Log::recentScripts().isNull());
}

TEST_F(LogTest, ReopeningAFolderAppendsAfterABlankLine)
{
    Log::logToFolder(m_folder.path());
    Log::message("run one");
    Log::script("scene_One", 3);
    // Opening the same folder again finds text in the debug log, so a blank line, index 2 below,
    // comes before the second header.
    Log::logToFolder(m_folder.path());
    Log::message("run two");
    Log::script("scene_Two", 4);

    const QStringList lines = debugLogText().split('\n');
    ASSERT_GE(lines.size(), 5);
    EXPECT_TRUE(lines[0].startsWith(expectedHeaderStart()));
    EXPECT_EQ(lines[1], "run one");
    EXPECT_EQ(lines[2], "");
    EXPECT_TRUE(lines[3].startsWith(expectedHeaderStart()));
    EXPECT_EQ(lines[4], "run two");
    // The script log gets neither header nor blank line: both runs follow each other as rows of
    // time, tab and name.
    EXPECT_EQ(scriptLogText(), "3\tscene_One\n4\tscene_Two\n");
    // The recent scripts start again with each folder.
    EXPECT_EQ(Log::recentScripts(), "scene_Two");
}

TEST_F(LogTest, AnUnopenableDebugLogFallsBackToTheOtherSpelling)
{
    // A directory of that name can't be opened as a file. The test needs a file system that tells
    // upper and lower case apart, or the second spelling would hit the same directory.
    ASSERT_TRUE(QDir(m_folder.path()).mkdir("debugLog.txt"));
    Log::logToFolder(m_folder.path());
    EXPECT_EQ(Log::logFilePath(), m_folder.filePath("DebugLog.txt"));
    Log::message("after fallback");
    Log::flush();
    const QStringList lines = QString::fromUtf8(ReadFileBytes(m_folder.filePath("DebugLog.txt"))).split('\n');
    ASSERT_GE(lines.size(), 6);
    // The fallback's note takes up the first three lines: a blank one, the text and another blank
    // one.
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], "case mismatch");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], "");  // the file was not empty any more: a run separator
    EXPECT_TRUE(lines[4].startsWith(expectedHeaderStart()));
    EXPECT_EQ(lines[5], "after fallback");
}

TEST_F(LogTest, LogsThatCannotBeOpenedLoseTheirTextButNeverStopTheGame)
{
    // Directories block both spellings of the debug log and the script log, so no file can be
    // opened.
    for (const char* name : {"debugLog.txt", "DebugLog.txt", "scriptLog.txt"})
        ASSERT_TRUE(QDir(m_folder.path()).mkdir(name));
    // Outside the test runner, so that no temporary log stands in for the lost one.
    SetRunningUnitTests(false);
    ConsoleCapture console;
    Log::logToFolder(m_folder.path());
    EXPECT_EQ(Log::logFile(), nullptr);
    EXPECT_TRUE(Log::logFilePath().isEmpty());
    EXPECT_TRUE(Log::scriptLogFilePath().isEmpty());
    // Both lines come from logToFolder alone. EISDIR is the error number for opening a directory
    // to write.
    EXPECT_EQ(console.lines(),
              QStringList({"other|message: called but no log file!",
                           QStringLiteral("other|couldn’t logScriptsTo: %1, %2")
                               .arg(m_folder.filePath("scriptLog.txt"))
                               .arg(EISDIR)}));

    Log::message("lost");
    Log::error("also lost");
    Log::script("scene_Lost", 1);
    Log::restoreScripts();
    Log::flush();
    // Later tests rely on this flag. The checks since it was cleared are EXPECTs, which don't
    // leave the test early, so this line is reached even if one of them fails.
    SetRunningUnitTests(true);
    EXPECT_EQ(Log::logFile(), nullptr);
    // The first error and the recent scripts are kept in memory and don't depend on a file.
    EXPECT_EQ(Log::firstErrorMessage(), "also lost");
    EXPECT_EQ(Log::recentScripts(), "scene_Lost");
    for (const char* name : {"debugLog.txt", "DebugLog.txt", "scriptLog.txt"})
        EXPECT_TRUE(QFileInfo(m_folder.filePath(name)).isDir());
}

TEST_F(LogTest, TheFirstErrorStaysUntilReset)
{
    Log::logToFolder(m_folder.path());
    EXPECT_TRUE(Log::firstErrorMessage().isNull());
    Log::error("bad opcode in scene_A");
    Log::error("missing treasure");
    Log::error("third");
    EXPECT_EQ(Log::firstErrorMessage(), "bad opcode in scene_A");
    Log::resetError();
    EXPECT_TRUE(Log::firstErrorMessage().isNull());
    // After the reset a text that was logged before counts as the first error again.
    Log::error("missing treasure");
    EXPECT_EQ(Log::firstErrorMessage(), "missing treasure");
}

TEST_F(LogTest, ErrorsAreWrittenFlushedAnnouncedAndMirrored)
{
    Log::logToFolder(m_folder.path());
    QStringList posted;
    const auto token = NotificationCenter::defaultCenter().addObserver(
        kLogErrorNotification,
        [&](const Notification& n) {
            EXPECT_EQ(n.object, Log::notificationObject());
            posted.append(n.userInfo.value("text").toString());
        });
    ConsoleCapture console;

    Log::message("before");
    Log::error("no such clan 12");
    // The context shows up only in the console line, as "ERROR scene_Feast:". The file and the
    // notification carry the bare text.
    Log::setContext("scene_Feast");
    Log::error("bad argument");

    // Errors are flushed at once: read the file without flushing the log.
    const QString text = QString::fromUtf8(ReadFileBytes(m_folder.filePath("debugLog.txt")));
    // Each error is written with a line break on both sides, hence the blank line before each one.
    // The header comes earlier, so only the end is compared.
    EXPECT_TRUE(text.endsWith("before\n\nERROR: no such clan 12\n\nERROR: bad argument\n")) << text.toStdString();
    EXPECT_EQ(posted, QStringList({"no such clan 12", "bad argument"}));
    EXPECT_EQ(console.lines(),
              QStringList({"critical|ERROR: no such clan 12", "critical|ERROR scene_Feast: bad argument"}));
    // The observer writes to a local list by reference and must be gone before that list is.
    NotificationCenter::defaultCenter().removeObserver(token);
}

TEST_F(LogTest, SilencedFileLoggingStillRemembersAnnouncesAndMirrorsErrors)
{
    Log::logToFolder(m_folder.path());
    const QString before = debugLogText();
    int posts = 0;
    const auto token = NotificationCenter::defaultCenter().addObserver(
        kLogErrorNotification, [&](const Notification&) { ++posts; });
    ConsoleCapture console;

    // logToFile returns the setting it replaces: true here, false when it is switched on again
    // below.
    EXPECT_TRUE(Log::logToFile(false));
    Log::message("hidden trace");
    Log::messagePartial("hidden part");
    Log::error("quiet error");
    EXPECT_FALSE(Log::logToFile(true));

    // Neither the messages nor the error reached the file, and switching it on again doesn't write
    // them afterwards.
    EXPECT_EQ(debugLogText(), before);
    EXPECT_EQ(Log::firstErrorMessage(), "quiet error");
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(console.lines(), QStringList({"critical|ERROR: quiet error"}));

    // With the console mirror off, errors reach only the file.
    Log::logToConsoleError(false, false);
    Log::error("file only");
    // Still the one line from "quiet error": the second error was not mirrored.
    EXPECT_EQ(console.lines().size(), 1);
    EXPECT_TRUE(debugLogText().endsWith("\nERROR: file only\n"));
    Log::logToConsoleError(true, false);
    NotificationCenter::defaultCenter().removeObserver(token);
}

TEST_F(LogTest, RecentScriptsKeepTheLastFiveOldestFirst)
{
    Log::logToFolder(m_folder.path());
    const struct {
        const char* name;
        const char* recent;
    } steps[] = {
        {"s1", "s1"},
        {"s2", "s1\ns2"},
        {"s3", "s1\ns2\ns3"},
        {"s4", "s1\ns2\ns3\ns4"},
        {"s5", "s1\ns2\ns3\ns4\ns5"},
        {"s6", "s2\ns3\ns4\ns5\ns6"},
        {"WeRaid7 Orlmarth", "s3\ns4\ns5\ns6\nWeRaid7 Orlmarth"},
    };
    int when = 40;
    QString expectedLog;
    // The sixth name pushes out "s1" and the seventh "s2", so five remain, separated by line
    // breaks with none at the end. The times run from 40 to 46, and the script log keeps all seven
    // rows.
    for (const auto& step : steps) {
        Log::script(step.name, when);
        expectedLog += QStringLiteral("%1\t%2\n").arg(when).arg(step.name);
        EXPECT_EQ(Log::recentScripts(), QString::fromUtf8(step.recent)) << step.name;
        ++when;
    }
    Log::restoreScripts();
    // The time may be given as text as well as a number; either way it fills the first column.
    Log::script("after", "9");
    EXPECT_EQ(scriptLogText(), expectedLog + "\n\nRESTORE\n\n9\tafter\n");
}

TEST_F(LogTest, TraceFragmentsAndUserActions)
{
    Log::logToFolder(m_folder.path());
    // A partial message gets no line break, so "rolls: ", "4 " and "17" end up in one line, which
    // the full message closes.
    Log::messagePartial("rolls: ");
    Log::messagePartial("4 ");
    Log::message("17");
    Log::userAction("tapped Sacrifice", 6);
    EXPECT_TRUE(debugLogText().endsWith("rolls: 4 17\n⌘ tapped Sacrifice\n")) << debugLogText().toStdString();
}

TEST_F(LogTest, UnderUnitTestsTheLogOpensItselfInThePrivateTemporaryFolder)
{
    // SetUp closed the log, so the message below has to open one by itself.
    ASSERT_EQ(Log::logFile(), nullptr);
    Log::message("written without a folder");
    const QString path = Log::logFilePath();
    EXPECT_EQ(path, QDir(PrivateTemporaryFolder()).filePath("debugLog.txt"));
    Log::flush();
    // A log opened this way starts without the header that logToFolder writes.
    EXPECT_EQ(ReadFileBytes(path), "written without a folder\n");

    // Each opening starts the file afresh.
    Log::close();
    Log::error("an error without a folder");
    EXPECT_EQ(Log::logFilePath(), path);
    // The earlier message is gone because the second opening emptied the file. No flush is needed
    // before reading, since an error flushes at once.
    EXPECT_EQ(ReadFileBytes(path), "\nERROR: an error without a folder\n");
}

TEST_F(LogTest, TheBytecodeTraceFollowsTheDebugLogAndTheFileSwitch)
{
    std::vector<FILE*> files;
    std::vector<bool> flags;
    // These hooks only record their arguments: the file handed to the trace and the state of the
    // file switch.
    Log::setScriptDumpHooks([&](FILE* f) { files.push_back(f); }, [&](bool on) { flags.push_back(on); });
    EXPECT_TRUE(files.empty());  // no log open yet

    Log::logToFolder(m_folder.path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0], Log::logFile());
    Log::logToFile(false);
    Log::logToFile(true);
    // Just the two calls of logToFile arrive here; opening the folder passed on a file but no
    // flag.
    EXPECT_EQ(flags, std::vector<bool>({false, true}));

    Log::close();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[1], nullptr);  // never left holding a closed file

    Log::initializeForUnitTest();
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[2], Log::logFile());
    // TearDown closes the log before it installs the usual hooks, and that close would call these
    // lambdas when their lists no longer exist.
    Log::setScriptDumpHooks({}, {});  // before the lists it writes to go
}

TEST_F(LogTest, ErrorsFromTheBackgroundQueueAreAnnouncedOnTheMainThread)
{
    Log::logToFolder(m_folder.path());
    std::vector<bool> onMain;
    const auto token = NotificationCenter::defaultCenter().addObserver(
        kLogErrorNotification, [&](const Notification& n) {
            onMain.push_back(QThread::currentThread() == QCoreApplication::instance()->thread());
            EXPECT_EQ(n.userInfo.value("text").toString(), "sound bank missing");
        });
    // The error is remembered on the background thread at once, but its notification waits in the
    // main queue.
    RunBlockInBackground([] { Log::error("sound bank missing"); });
    WaitForBackgroundQueue();
    EXPECT_EQ(Log::firstErrorMessage(), "sound bank missing");
    // Waiting for the background queue doesn't run the main one, so nothing has been announced
    // yet. The announcement comes with DrainMainQueue, once and on the main thread.
    EXPECT_TRUE(onMain.empty());
    DrainMainQueue();
    EXPECT_EQ(onMain, std::vector<bool>({true}));
    NotificationCenter::defaultCenter().removeObserver(token);
}
