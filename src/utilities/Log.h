// The program's one trace and error channel: "debugLog.txt" (trace lines and errors) and
// "scriptLog.txt" (one line per script that starts) in the folder of the game being played,
// the first error for the problem report, "kLogErrorNotification" for the screens, and a
// mirror of every error on the console logger (the "varnhol.log" logging category).
//
// Class-level state that lives for the run; nothing here is saved with a game. Callers format
// their text with QString::arg before handing it over.
#pragma once

#include <QString>
#include <cstdio>
#include <functional>

// Posted (object Log::notificationObject(), user info {"text": message}) for every error.
inline constexpr char kLogErrorNotification[] = "kLogErrorNotification";

class Log {
public:
    Log() = delete;

    // Closes any open logs and opens both logs in `folder`, appending, with a header line.
    static void logToFolder(const QString& folder);
    // Opens a fresh "debugLog.txt" in this run's private temporary folder (unit tests).
    static void initializeForUnitTest();
    static void close();
    static void flush();

    // One trace line.
    static void message(const QString& text);
    // A fragment of a trace line, without a line end.
    static void messagePartial(const QString& text);
    // An error that play survives: remembered, announced, written and mirrored to the console.
    static void error(const QString& text);
    // A resource the game plays on without (a picture, a sound) is missing: one trace line
    // "missing <kind> <name>" the first time in the run, and nothing more. Never an error: the
    // player is not stopped for it.
    static void missingResource(const QString& kind, const QString& name);

    // One line "<when>\t<name>" in the script log; the name joins the recent scripts.
    static void script(const QString& name, const QString& when);
    static void script(const QString& name, int when);
    // Marks a restore to an earlier year in the script log.
    static void restoreScripts();
    // The trace line "⌘ <action>"; the screen number is not written.
    static void userAction(const QString& action, int screen);

    // The names of the last five scripts logged, oldest first, one per line.
    static QString recentScripts();
    // The first error since the last resetError (a null string when none).
    static QString firstErrorMessage();
    static void resetError();

    static FILE* logFile();
    static QString logFilePath();
    static QString scriptLogFilePath();

    // Sets the file-logging switch and returns its previous value; the bytecode trace follows it.
    static bool logToFile(bool on);
    // Sets the console-error switch and the stdout switch.
    static void logToConsoleError(bool consoleErrors, bool messagesToStdout);
    // A text put before errors on the console.
    static void setContext(const QString& context);

    // The object that "kLogErrorNotification" carries (the log has no instances).
    static const void* notificationObject();

    // The bytecode trace writes into the debug log. It registers here once: `enableDump` is
    // called with each debug log that opens (and with nullptr when it closes), `setDumpFlags`
    // with every change of the file-logging switch.
    static void setScriptDumpHooks(std::function<void(FILE*)> enableDump,
                                   std::function<void(bool)> setDumpFlags);
};
