// The trace and error channel: the debug log, the script log, first-error bookkeeping and the
// console mirror.
#include "utilities/Log.h"

#include "platform/Bundle.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "platform/Paths.h"
#include "utilities/RuntimeHelpers.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QLocale>
#include <QLoggingCategory>
#include <QSet>
#include <cerrno>
#include <mutex>

// Appends trace lines, script names and errors to two files in a game's folder, and passes errors
// on to observers and the console. The functions share one LogState, reached through state() and
// guarded by its lock. Log::logToFolder closes the open files and starts new ones. Before that, a
// trace line reaches no file and only raises a console warning, except under the test runner,
// where the first write opens a log. Log::error records, announces and then writes, releasing the
// lock while observers are told.
Q_LOGGING_CATEGORY(lcLog, "varnhol.log")

namespace {

// How many script names recentScripts keeps.
constexpr int kRecentScriptCount = 5;

// The lock is recursive because a function already holding it can lock again: Log::message calls
// debugLogForWriting, which may call Log::initializeForUnitTest.
struct LogState {
    // The log belongs to the main thread, but the background queue's work may log too:
    // one lock keeps the files and the bookkeeping whole.
    std::recursive_mutex lock;
    bool fileLogging = true;
    bool consoleErrors = true;
    bool toStdout = false;
    FILE* debugLog = nullptr;
    QString debugLogPath;
    FILE* scriptLog = nullptr;
    QString scriptLogPath;
    // Null means no error yet; an error with no text is kept as an empty, non-null string.
    QString firstError;
    QString consoleContext;
    QString recentScripts;
    // Counts every script since the last logToFolder and is not capped at kRecentScriptCount.
    int scriptsLogged = 0;
    QSet<QString> missingResources;  // "<kind> <name>" of each missing resource logged
    std::function<void(FILE*)> enableDump;
    std::function<void(bool)> setDumpFlags;
};

LogState& state()
{
    // Built on first use, so code that logs during static initialisation still finds a constructed
    // state.
    static LogState s;
    return s;
}

using Lock = std::lock_guard<std::recursive_mutex>;

// The bundle reports the files it could read only in part as errors of this log.
const bool g_bundleProblemsLogged = (Bundle::setProblemReporter([](const QString& problem) { Log::error(problem); }), true);

// One field of the state, read under the lock.
template <typename T>
T lockedCopy(T LogState::*field)
{
    LogState& s = state();
    Lock lock(s.lock);
    // The copy is made before the lock is released, so the caller's value is unaffected by later
    // changes to the field.
    return s.*field;
}

void writeText(FILE* file, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), file);
}

// Takes the pointer by reference and nulls it, so closing a second time does nothing.
void closeFile(FILE*& file)
{
    if (file) std::fclose(file);
    file = nullptr;
}

// Closes the debug log, telling the bytecode trace first so it never writes into a closed file.
void closeDebugLog(LogState& s)
{
    if (s.debugLog && s.enableDump) s.enableDump(nullptr);
    closeFile(s.debugLog);
    s.debugLogPath.clear();
}

void closeLogs(LogState& s)
{
    closeDebugLog(s);
    closeFile(s.scriptLog);
    s.scriptLogPath.clear();
}

// Does nothing until both the hook and an open log exist. It is called when either one arrives, so
// they may come in any order.
void handToTrace(LogState& s)
{
    if (s.enableDump && s.debugLog) s.enableDump(s.debugLog);
}

// The debug log to write to, or nullptr while file logging is off or no log is open. Under the
// test runner a log is opened when none is.
FILE* debugLogForWriting(LogState& s)
{
    if (!s.fileLogging) return nullptr;
    // Opening can fail, so the result may still be nullptr here and callers have to test it.
    if (!s.debugLog && RunningUnitTests()) Log::initializeForUnitTest();
    return s.debugLog;
}

void postErrorNotification(const QString& text)
{
    const QVariantMap userInfo{{QStringLiteral("text"), text}};
    const QString name = QString::fromLatin1(kLogErrorNotification);
    // Without an application object the notification is posted directly on the calling thread,
    // whichever that is.
    if (!QCoreApplication::instance() || IsMainThread()) {
        NotificationCenter::defaultCenter().post(name, Log::notificationObject(), userInfo);
    } else {
        // Observers live on the main thread: deliver there.
        DispatchMain([name, userInfo] {
            NotificationCenter::defaultCenter().post(name, Log::notificationObject(), userInfo);
        });
    }
}

QString headerLine()
{
    // The C locale keeps the month name English whatever the player's language, as in "05Mar24
    // 14:07".
    const QString date = QLocale::c().toString(QDateTime::currentDateTime(), QStringLiteral("ddMMMyy HH:mm"));
    return QStringLiteral("▶ %1 %2 %3 %4 %5")
        .arg(MainBundle().objectForInfoDictionaryKey(QStringLiteral("CFBundleName")).toString(),
             ShortVersionString(), DeviceModel(), SystemVersionString(), date);
}

}  // namespace

const void* Log::notificationObject()
{
    // Only the address matters: it identifies the sender, and the value is never read.
    static const char tag = 0;
    return &tag;
}

void Log::logToFolder(const QString& folder)
{
    LogState& s = state();
    {
        Lock lock(s.lock);
        closeLogs(s);

        const QDir dir(folder);
        QString path = dir.filePath(QStringLiteral("debugLog.txt"));
        s.debugLog = OpenFileAtURL(path, "a");
        // The capitalised name is tried only when the first cannot be opened, and the log then
        // notes the mismatch.
        if (!s.debugLog) {
            path = dir.filePath(QStringLiteral("DebugLog.txt"));
            s.debugLog = OpenFileAtURL(path, "a");
            if (s.debugLog) writeText(s.debugLog, QStringLiteral("\ncase mismatch\n\n"));
        }
        if (s.debugLog) {
            s.debugLogPath = path;
            handToTrace(s);
            // The starting position of a file opened for appending is up to the C library, so the
            // seek makes ftell give the real size. A log with earlier content gets a blank line
            // before the header; a new one starts with the header itself.
            std::fseek(s.debugLog, 0, SEEK_END);
            if (std::ftell(s.debugLog) != 0) writeText(s.debugLog, QStringLiteral("\n"));
        }
    }

    message(headerLine());
    if (VoiceOverRunning()) message(QStringLiteral("(VoiceOver on)"));

    Lock lock(s.lock);
    const QString scriptPath = QDir(folder).filePath(QStringLiteral("scriptLog.txt"));
    int error = 0;
    // On failure scriptLog stays null and its path stays empty, but script names are still
    // collected in recentScripts.
    s.scriptLog = OpenFileAtURLWithError(scriptPath, "a", &error);
    if (s.scriptLog)
        s.scriptLogPath = scriptPath;
    else
        qCWarning(lcLog).noquote() << QStringLiteral("couldn’t logScriptsTo: %1, %2").arg(scriptPath).arg(error);
    s.recentScripts = QStringLiteral("");
    s.scriptsLogged = 0;
}

void Log::initializeForUnitTest()
{
    LogState& s = state();
    Lock lock(s.lock);
    // Only the debug log is replaced; an open script log is left alone.
    closeDebugLog(s);
    const QString folder = PrivateTemporaryFolder();
    if (folder.isEmpty()) return;
    const QString path = QDir(folder).filePath(QStringLiteral("debugLog.txt"));
    s.debugLog = OpenFileAtURL(path, "w");
    if (!s.debugLog) return;
    s.debugLogPath = path;
    handToTrace(s);
}

void Log::close()
{
    LogState& s = state();
    Lock lock(s.lock);
    closeLogs(s);
}

void Log::flush()
{
    LogState& s = state();
    Lock lock(s.lock);
    if (s.debugLog) std::fflush(s.debugLog);
    if (s.scriptLog) std::fflush(s.scriptLog);
}

void Log::message(const QString& text)
{
    LogState& s = state();
    Lock lock(s.lock);
    if (FILE* file = debugLogForWriting(s)) {
        writeText(file, text);
        std::fputc('\n', file);
    } else if (s.fileLogging) {
        qCWarning(lcLog, "message: called but no log file!");
    }
    if (s.toStdout) {
        writeText(stdout, text);
        std::fputc('\n', stdout);
    }
}

void Log::missingResource(const QString& kind, const QString& name)
{
    LogState& s = state();
    const QString what = kind + QLatin1Char(' ') + name;
    {
        Lock lock(s.lock);
        // Test and insert share one lock, so two threads reporting the same resource cannot both
        // write it. The set is not cleared when logToFolder changes folder.
        if (s.missingResources.contains(what)) return;
        s.missingResources.insert(what);
    }
    message(QStringLiteral("missing ") + what);
}

void Log::messagePartial(const QString& text)
{
    LogState& s = state();
    Lock lock(s.lock);
    if (FILE* file = debugLogForWriting(s)) writeText(file, text);
    if (s.toStdout) writeText(stdout, text);
}

void Log::error(const QString& text)
{
    LogState& s = state();
    QString context;
    bool consoleErrors;
    {
        Lock lock(s.lock);
        // Recorded before the notification goes out, so an observer can already read it through
        // firstErrorMessage. Null text becomes "", because null would mean that no error happened.
        if (s.firstError.isNull()) s.firstError = text.isNull() ? QStringLiteral("") : text;
    }
    // Posted without this function's lock, so an observer that waits for another thread which logs
    // does not deadlock.
    postErrorNotification(text);
    {
        Lock lock(s.lock);
        if (FILE* file = debugLogForWriting(s)) {
            writeText(file, QStringLiteral("\nERROR: ") + text + QLatin1Char('\n'));
            // Flushed at once so the error is on file even if the program dies soon after.
            std::fflush(file);
        }
        context = s.consoleContext;
        consoleErrors = s.consoleErrors;
    }
    if (!consoleErrors) return;
    // Both strings are filled in one pass, so a "%2" inside the context is not taken for a
    // placeholder.
    if (!context.isNull())
        qCCritical(lcLog).noquote() << QStringLiteral("ERROR %1: %2").arg(context, text);
    else
        qCCritical(lcLog).noquote() << QStringLiteral("ERROR: %1").arg(text);
}

void Log::script(const QString& name, const QString& when)
{
    LogState& s = state();
    Lock lock(s.lock);
    if (s.scriptLog) writeText(s.scriptLog, when + QLatin1Char('\t') + name + QLatin1Char('\n'));
    if (s.scriptsLogged == 0) {
        s.recentScripts = name;
    } else {
        // With five names a to e stored, a sixth, f, first drops "a" together with its line end
        // and is then appended, leaving b to f.
        if (s.scriptsLogged >= kRecentScriptCount) {
            const qsizetype end = s.recentScripts.indexOf(QLatin1Char('\n'));
            s.recentScripts.remove(0, end < 0 ? s.recentScripts.size() : end + 1);
        }
        s.recentScripts += QLatin1Char('\n') + name;
    }
    ++s.scriptsLogged;
}

void Log::script(const QString& name, int when) { script(name, QString::number(when)); }

void Log::restoreScripts()
{
    LogState& s = state();
    Lock lock(s.lock);
    if (s.scriptLog) writeText(s.scriptLog, QStringLiteral("\n\nRESTORE\n\n"));
}

void Log::userAction(const QString& action, int)
{
    message(QStringLiteral("⌘ %1").arg(action));
}

QString Log::recentScripts() { return lockedCopy(&LogState::recentScripts); }

QString Log::firstErrorMessage() { return lockedCopy(&LogState::firstError); }

void Log::resetError()
{
    Lock lock(state().lock);
    // Back to null, not "", so that the next error is recorded as the first.
    state().firstError = QString();
}

// The log keeps ownership: the pointer is null when no log is open and must not be used after the
// log is closed or replaced.
FILE* Log::logFile() { return lockedCopy(&LogState::debugLog); }

QString Log::logFilePath() { return lockedCopy(&LogState::debugLogPath); }

QString Log::scriptLogFilePath() { return lockedCopy(&LogState::scriptLogPath); }

bool Log::logToFile(bool on)
{
    LogState& s = state();
    Lock lock(s.lock);
    const bool previous = s.fileLogging;
    // The file stays open while the switch is off, so turning it on again continues the same log.
    s.fileLogging = on;
    if (s.setDumpFlags) s.setDumpFlags(on);
    return previous;
}

void Log::logToConsoleError(bool consoleErrors, bool messagesToStdout)
{
    Lock lock(state().lock);
    state().consoleErrors = consoleErrors;
    state().toStdout = messagesToStdout;
}

void Log::setContext(const QString& context)
{
    Lock lock(state().lock);
    state().consoleContext = context;
}

void Log::setScriptDumpHooks(std::function<void(FILE*)> enableDump, std::function<void(bool)> setDumpFlags)
{
    LogState& s = state();
    Lock lock(s.lock);
    s.enableDump = std::move(enableDump);
    s.setDumpFlags = std::move(setDumpFlags);
    // A log opened before the hooks were registered is handed over now. The flags hook is called
    // here only if file logging is already off; otherwise it first runs at the next logToFile.
    handToTrace(s);
    if (!s.fileLogging && s.setDumpFlags) s.setDumpFlags(false);
}
