// Crash capture: what happens when the program fails beyond repair. An exception that escapes
// an event handler (the guard around event delivery, VarnholApplication) or reaches
// std::terminate is logged, written as the crash record (the setting "crash": "message" and
// "stack") and, while a window is up, shown in a blocking dialog whose QUIT ends the program.
// A fatal signal (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT) only writes a fixed line to a file
// opened at start-up, with async-signal-safe calls; the next start turns that line into the
// crash record. From the moment a crash starts nothing saves the game.
#pragma once

#include <QApplication>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

// The user setting that holds the crash record.
inline constexpr char kCrashSetting[] = "crash";

namespace CrashCapture {

// The record of a crash: "message" (the reason with the activity of ErrorContextDescription)
// and "stack" (the abbreviated call stack; the reason's first frame line when the stack is too
// short to abbreviate).
QVariantMap crashRecord(const QString& reason, const QStringList& callStackSymbols);

// Installs the terminate handler and the fatal-signal handlers. The signal handlers write to
// "crash-signal.txt" in `folder` (the settings folder), which is opened and emptied here; call
// takeSignalRecord first to read what the previous run left in it.
void install(const QString& folder);
// Puts back the default handlers and closes the signal file (tests).
void uninstall();
// The crash record of a fatal signal of the previous run, read from `folder`'s signal file;
// empty when the previous run ended without one.
QVariantMap takeSignalRecord(const QString& folder);

// True from the moment a crash is being handled: saves must not run.
bool crashStarted();
// Tests: forget that a crash started.
void clearCrashStartedForTesting();

// The uncaught exception: logs it, stores the record, keeps the game from saving and, when a
// host widget can be found, shows the blocking dialog and waits for QUIT. Returns when the
// program may end (the caller ends it).
void handleUncaughtException(const QString& reason, const QStringList& callStackSymbols);

// Where the exception dialog goes (the window's content); the game screen is preferred while
// it is up.
void setDialogHost(std::function<QWidget*()> host);
// What ends the program after the dialog (tests replace it; default: std::_Exit(1)).
void setTerminator(std::function<void()> terminator);

}  // namespace CrashCapture

// The game's application object: every event is delivered inside a guard that turns an
// escaping exception into the crash path above.
class VarnholApplication : public QApplication {
    Q_OBJECT
public:
    VarnholApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
