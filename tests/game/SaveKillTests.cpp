// The headless player killed at every system call of a save (strace injects the kill), on the
// save writer's thread and on the main thread alike: the slot then always loads whole, as the
// save before or as the save the kill interrupted, its saga, kept save and statistics with it,
// and keeps no temporary file once loaded.
#include "ProgramRun.h"
#include "SampleBundle.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace SaveKillTest {

// The system calls a save makes on its files, and those around it.
const QString kFileCalls =
    QStringLiteral("openat,write,pwrite64,pwritev,fdatasync,fsync,close,rename,renameat,renameat2,unlink,unlinkat,mkdir");

// Copies everything in `from` into `to`, emptied first.
void CopyFolder(const QString& from, const QString& to)
{
    QDir(to).removeRecursively();
    QDir().mkpath(to);
    for (const QFileInfo& entry : QDir(from).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QString target = QDir(to).filePath(entry.fileName());
        if (entry.isDir()) CopyFolder(entry.filePath(), target);
        else ASSERT_TRUE(QFile::copy(entry.filePath(), target)) << entry.filePath().toStdString();
    }
}

// A system call of the traced program: its thread, its name, and the files under `folder` that
// it names or whose descriptors it takes (the log is written with -y).
struct Call {
    QString thread;
    QString name;
    QStringList paths;
    QString line;
};

// Every thread's calls in an strace log written with -f and -y (each line begins with the thread's
// id), in the order they began.
QList<Call> CallsIn(const QString& log, const QString& folder)
{
    QList<Call> calls;
    static const QRegularExpression callLine(QStringLiteral("^(\\d+) +(\\w+)\\("));
    const QRegularExpression path(QStringLiteral("[\"<](%1/[^\"<>]*)[\">]").arg(QRegularExpression::escape(folder)));
    for (const QString& line : log.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = callLine.match(line);
        if (!match.hasMatch()) continue;
        // The arguments only: a descriptor the call returns is no file it takes.
        const qsizetype result = line.lastIndexOf(QStringLiteral(") = "));
        const QString arguments = result < 0 ? line : line.left(result);
        QStringList paths;
        for (auto it = path.globalMatch(arguments); it.hasNext();) {
            const QString found = it.next().captured(1);
            if (!paths.contains(found)) paths.append(found);
        }
        calls.append({match.captured(1), match.captured(2), paths, line});
    }
    return calls;
}

// How strace's injection reaches `calls[target]` when it traces only the calls that name the
// target's first file (-P; strace matches a rename by the file it renames): the ordinal to inject
// at, counting the calls of its name that name that file first in its own thread, as strace
// counts them, per thread. Zero when another thread makes its call of that ordinal first, so that
// the kill would fall there instead.
int InjectionOrdinal(const QList<Call>& calls, qsizetype target)
{
    const Call& aim = calls[target];
    if (aim.paths.isEmpty()) return 0;
    const auto counted = [&aim](const Call& call) {
        return call.name == aim.name && !call.paths.isEmpty() && call.paths.first() == aim.paths.first();
    };
    QHash<QString, int> seen;
    for (qsizetype i = 0; i <= target; ++i)
        if (counted(calls[i])) ++seen[calls[i].thread];
    const int ordinal = seen.value(aim.thread);
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        if (it.key() != aim.thread && it.value() >= ordinal) return 0;
    return ordinal;
}

class HeadlessPlayerKilled : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("varnhol-play"));
        ASSERT_TRUE(QFileInfo(m_program).isExecutable()) << "varnhol-play is built with the tests";
        m_strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
        ASSERT_FALSE(m_strace.isEmpty()) << "scripts/setup installs strace";
    }
    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("VARNHOL_HOME"), m_home.path());
        environment.insert(QStringLiteral("VARNHOL_BUNDLE"), QStringLiteral(VARNHOL_BUILD_CONTENT_DIR));
        return environment;
    }
    ProgramRun play(const QStringList& arguments) const { return RunProgram(m_program, arguments, environment()); }
    ProgramRun traced(const QStringList& straceOptions, const QStringList& arguments) const
    {
        return RunProgram(m_strace, straceOptions + QStringList{QStringLiteral("--"), m_program} + arguments, environment());
    }
    QString slot() const { return m_home.filePath(QStringLiteral("Documents/Galdric/Slot1")); }
    QByteArray statistics() const { return ReadFileBytes(QDir(slot()).filePath(QStringLiteral("PlayerClanData.txt"))); }
    // What the slot's game is, as a load of it without play tells: its date, its draws and the
    // end of its saga.
    QString loadedGame() const
    {
        const ProgramRun loaded = play({QStringLiteral("--load"), QStringLiteral("1"), QStringLiteral("--turns"), QStringLiteral("0")});
        EXPECT_EQ(loaded.exitCode, 0) << loaded.err.toStdString();
        const int saved = loaded.out.indexOf(QStringLiteral("Saved as: "));
        const int draws = loaded.out.indexOf(QStringLiteral("Random draws: "));
        EXPECT_GE(saved, 0) << loaded.out.toStdString();
        EXPECT_GE(draws, 0) << loaded.out.toStdString();
        return loaded.out.mid(saved, loaded.out.indexOf(QLatin1Char('\n'), saved) - saved) + QLatin1Char('\n') + loaded.out.mid(draws);
    }

    // Plays `before` turns into the slot, then kills a run that loads it and plays `turns` turns at
    // each system call of those turns' saves in turn (the second a turn's journal written in place
    // over the first's). `keeps` says whether the last save keeps the year. The slot loads as it
    // was before the run or after one of its turns.
    void killEverySaveCall(int before, bool keeps, int turns = 1)
    {
        ASSERT_EQ(play({QStringLiteral("--slot"), QStringLiteral("1"), QStringLiteral("--turns"), QString::number(before),
                        QStringLiteral("--seed"), QStringLiteral("3")})
                      .exitCode,
                  0);
        // The whole home as the kill finds it (the slot, the settings, the player's counters),
        // put back before each run so that every run makes the same calls.
        QTemporaryDir pristine;
        CopyFolder(m_home.path(), pristine.path());
        const QString previous = loadedGame();
        const QByteArray previousStatistics = statistics();
        const QStringList oneTurn{QStringLiteral("--load"), QStringLiteral("1"), QStringLiteral("--turns"), QString::number(turns)};
        // The games after the run's turns before its last, each with its statistics.
        QHash<QString, QByteArray> between;
        for (int turn = 1; turn < turns; ++turn) {
            CopyFolder(pristine.path(), m_home.path());
            ASSERT_EQ(play({QStringLiteral("--load"), QStringLiteral("1"), QStringLiteral("--turns"), QString::number(turn)}).exitCode, 0);
            between.insert(loadedGame(), statistics());
        }

        // The whole run, traced: where its save begins and ends, and the game it leaves.
        CopyFolder(pristine.path(), m_home.path());
        const QString log = m_log.filePath(QStringLiteral("strace.log"));
        const ProgramRun whole = traced({QStringLiteral("-f"), QStringLiteral("-y"), QStringLiteral("-qq"), QStringLiteral("-s"), QStringLiteral("4096"),
                                  QStringLiteral("-o"), log, QStringLiteral("-e"), QStringLiteral("trace=") + kFileCalls},
                                 oneTurn);
        ASSERT_EQ(whole.exitCode, 0) << whole.err.toStdString();
        ASSERT_TRUE(whole.out.contains(QStringLiteral("Saves: %1 snapshots, %2 kept").arg(turns).arg(keeps ? 1 : 0))) << whole.out.toStdString();
        const QString next = loadedGame();
        ASSERT_NE(next, previous);
        const QByteArray nextStatistics = statistics();
        ASSERT_GT(nextStatistics.size(), previousStatistics.size()) << "the turn has its row";
        const QList<Call> calls = CallsIn(QString::fromUtf8(ReadFileBytes(log)), slot());
        // The save begins where its journal is made (the load before it only looks for one) and
        // ends with the journal's removal.
        qsizetype first = -1;
        qsizetype last = -1;
        for (qsizetype i = 0; i < calls.size(); ++i) {
            const QString& line = calls[i].line;
            if (first < 0 && calls[i].name == QLatin1String("openat") && line.contains(QStringLiteral(".SaveSet.new")) &&
                line.contains(QStringLiteral("O_CREAT")))
                first = i;
            if (first >= 0 && line.contains(QStringLiteral(".SaveSet"))) last = i;
        }
        ASSERT_GE(first, 1) << "the save writes its journal";
        // From the call before the journal's (the removal of an old temporary file) to the first
        // call after the journal is gone.
        first -= 1;
        last = qMin(last + 1, calls.size() - 1);

        int asBefore = 0;
        int asAfter = 0;
        int killedWritingInPlace = 0;  // at the write of a turn's journal into the file it keeps open
        QSet<QString> threadsKilled;
        QSet<QString> threadsSaving;
        for (qsizetype i = first; i <= last; ++i) {
            const Call& call = calls[i];
            SCOPED_TRACE(call.line.toStdString());
            if (!call.paths.isEmpty()) threadsSaving.insert(call.thread);
            // A call that names no file of the slot, or that another thread's would come before,
            // cannot be singled out: the kills at the others stand for it.
            const int ordinal = InjectionOrdinal(calls, i);
            if (ordinal == 0) continue;
            threadsKilled.insert(call.thread);
            killedWritingInPlace += call.name == QLatin1String("pwritev") && call.paths.first().endsWith(QStringLiteral(".SaveSet.deferred"));
            QStringList options{QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"), QStringLiteral("/dev/null")};
            options << QStringLiteral("-P") << call.paths.first();
            options << QStringLiteral("-e") << QStringLiteral("trace=") + kFileCalls << QStringLiteral("-e")
                    << QStringLiteral("inject=%1:signal=KILL:when=%2").arg(call.name).arg(ordinal);
            CopyFolder(pristine.path(), m_home.path());
            const ProgramRun killed = traced(options, oneTurn);
            EXPECT_EQ(killed.exitCode, -1) << "killed at its call: " << killed.out.toStdString();
            const QString found = loadedGame();
            EXPECT_TRUE(found == previous || found == next || between.contains(found)) << found.toStdString();
            asBefore += found == previous;
            asAfter += found == next;
            EXPECT_EQ(statistics(), found == previous ? previousStatistics : found == next ? nextStatistics : between.value(found))
                << "the statistics are the loaded save's";
            for (const QString& name : QDir(slot()).entryList(QDir::Files | QDir::Hidden)) {
                EXPECT_FALSE(name.endsWith(QStringLiteral(".new")) || name.startsWith(QStringLiteral(".SaveSet")))
                    << name.toStdString() << " is left after the load";
            }
            if (keeps && found == next) {
                const QStringList kept = QDir(slot()).entryList({QStringLiteral("Save-*.vh")});
                for (const QString& vh : kept) {
                    const QString txt = vh.chopped(3) + QStringLiteral(".txt");
                    EXPECT_TRUE(QFileInfo::exists(QDir(slot()).filePath(txt))) << vh.toStdString() << " has its saga";
                }
            }
        }
        EXPECT_GT(asBefore, 0) << "some kills come before the save is written";
        EXPECT_GT(asAfter, 0) << "some kills come after it";
        if (turns > 1) EXPECT_GT(killedWritingInPlace, 0) << "a turn's journal is written in place, and killed there";
        EXPECT_EQ(threadsKilled, threadsSaving) << "every thread that writes the save is killed at its calls";
        EXPECT_GE(threadsSaving.size(), 2) << "the writer's thread writes the save";
    }

    QString m_program;
    QString m_strace;
    QTemporaryDir m_home;
    QTemporaryDir m_log;
};

TEST_F(HeadlessPlayerKilled, AtEverySystemCallOfASnapshotTheSlotLoadsWhole) { killEverySaveCall(3, false); }

TEST_F(HeadlessPlayerKilled, AtEverySystemCallOfASaveThatKeepsTheYearTheSlotLoadsWhole) { killEverySaveCall(11, true); }

TEST_F(HeadlessPlayerKilled, AtEverySystemCallOfTwoTurnsSavesTheSlotLoadsWhole) { killEverySaveCall(3, false, 2); }

}  // namespace SaveKillTest
