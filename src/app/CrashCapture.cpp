// Crash capture: the terminate handler, the fatal-signal handlers, the guard around event
// delivery and the crash dialog.
#include "app/CrashCapture.h"

#include "game/Game.h"
#include "platform/Assert.h"
#include "platform/CallStack.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "ui/shell/GameScreenController.h"
#include "ui/toolkit/VarnholDialog.h"
#include "utilities/ErrorContext.h"
#include "utilities/Log.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <fcntl.h>
#include <unistd.h>

namespace crashcapture {

// install and takeSignalRecord both build their path from this name, so they must be given the
// same folder for one run to find what the last one left.
constexpr char kSignalFileName[] = "crash-signal.txt";
// install and uninstall walk this list. A signal added here also needs a case in signalName, or
// its line will just say "signal".
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// Written by the signal handlers: plain values only.
int g_signalFile = -1;
// Set by the exception paths too, not just by the signal handler: it tells onFatalSignal that the
// crash is already on record, so the abort that ends onTerminate writes no second line.
volatile std::sig_atomic_t g_recorded = 0;
// Raised with exchange, so that of several failing threads or nested exceptions one does the
// recording.
std::atomic<bool> g_crashStarted{false};
std::terminate_handler g_previousTerminate = nullptr;
bool g_installed = false;

std::function<QWidget*()>& dialogHost()
{
    static std::function<QWidget*()> host;
    return host;
}

// The default ends the process without running destructors or exit handlers, which could stumble
// over the state the crash left.
std::function<void()>& terminator()
{
    static std::function<void()> end = [] { std::_Exit(1); };
    return end;
}

// A guarded pointer: it turns null by itself when the dialog is destroyed, so insideCrashDialog
// and notify can test it.
QPointer<VarnholDialog>& crashDialog()
{
    static QPointer<VarnholDialog> dialog;
    return dialog;
}

const char* signalName(int signal)
{
    switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    case SIGABRT: return "SIGABRT";
    default: return "signal";
    }
}

// Called from the signal handler, so it counts the length itself and allocates nothing. A short
// write goes on with the rest: if 5 of the 13 characters of "Fatal signal " went out, the next
// round writes the other 8. An error ends the attempt, as there is nobody to tell.
void writeAll(int fd, const char* text)
{
    size_t length = 0;
    while (text[length]) ++length;
    while (length > 0) {
        const ssize_t written = ::write(fd, text, length);
        if (written <= 0) return;
        text += written;
        length -= size_t(written);
    }
}

// Async-signal-safe: a fixed line to the open file, then the default action.
extern "C" void onFatalSignal(int signal)
{
    if (!g_recorded && g_signalFile >= 0) {
        // Set before writing, so that another fatal signal during the writing goes straight to the
        // default action.
        g_recorded = 1;
        writeAll(g_signalFile, "Fatal signal ");
        writeAll(g_signalFile, signalName(signal));
        writeAll(g_signalFile, "\n");
        ::fsync(g_signalFile);
    }
    // With the default action back, raising the same signal ends the process by that signal, so
    // the system sees the true cause and not a normal exit.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Throwing the exception again is the way to learn its type from the pointer. The stack is filled
// for a VhException alone; for the others it stays empty and onTerminate captures its own.
QString reasonOf(std::exception_ptr exception, QStringList* stack)
{
    try {
        if (exception) std::rethrow_exception(exception);
    } catch (const VhException& e) {
        *stack = e.callStackSymbols();
        return e.reason();
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("unknown exception");
    }
    return QStringLiteral("terminate without an exception");
}

// Records the crash (no dialog: terminate may run on any thread), then ends as terminate does.
[[noreturn]] void onTerminate()
{
    QStringList stack;
    const QString reason = reasonOf(std::current_exception(), &stack);
    if (!g_crashStarted.exchange(true)) {
        g_recorded = 1;
        if (stack.isEmpty()) stack = CallStackSymbols(CaptureCallStack());
        const QVariantMap record = CrashCapture::crashRecord(reason, stack);
        Log::error(QStringLiteral("EXCEPTION %1\n%2").arg(reason, record.value(QStringLiteral("stack")).toString()));
        Log::flush();
        UserDefaults& settings = UserDefaults::standardUserDefaults();
        settings.setObject(record, QString::fromLatin1(kCrashSetting));
        // Written out now, because abort runs no destructors that could do it later.
        settings.synchronize();
    }
    // Raises SIGABRT, which reaches onFatalSignal; g_recorded is set by then, so the process just
    // ends. A thread that comes second skips the recording and ends here as well.
    std::abort();
}

// Painting, timers and other events are not input and still pass, which the dialog needs to be
// drawn.
bool isUserInput(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::Shortcut:
        return true;
    default:
        return false;
    }
}

bool insideCrashDialog(QObject* receiver)
{
    VarnholDialog* dialog = crashDialog();
    if (!dialog) return false;
    // Climbs from the receiver through its parents, so a button deep inside the dialog counts as
    // part of it.
    for (QObject* o = receiver; o; o = o->parent())
        if (o == dialog) return true;
    return false;
}

}  // namespace crashcapture

QVariantMap CrashCapture::crashRecord(const QString& reason, const QStringList& callStackSymbols)
{
    QString stack = AbbreviatedCallStack(callStackSymbols);
    // A null abbreviation, not an empty one, leads here. The last line of the stack then stands
    // for the whole, with its runs of spaces drawn together.
    if (stack.isNull()) stack = callStackSymbols.isEmpty() ? QStringLiteral("(no call stack)") : callStackSymbols.last().simplified();
    return {{QStringLiteral("message"), ErrorContextDescription(reason)}, {QStringLiteral("stack"), stack}};
}

void CrashCapture::install(const QString& folder)
{
    using namespace crashcapture;
    // A repeated install would otherwise leak the earlier descriptor.
    if (g_signalFile >= 0) ::close(g_signalFile);
    const QByteArray path = QFile::encodeName(QDir(folder).filePath(QString::fromLatin1(kSignalFileName)));
    // Opened ahead of time, because a signal handler may not build a path or allocate. The
    // truncation leaves an empty file after a run without a fatal signal, and takeSignalRecord
    // reads that as no crash.
    g_signalFile = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (g_signalFile < 0) Log::error(QStringLiteral("Cannot open the crash file %1").arg(QString::fromLocal8Bit(path)));
    g_recorded = 0;
    // Saved on the first install alone; a second one would get onTerminate itself back as the
    // previous handler, and uninstall could no longer restore the real one.
    if (!g_installed) g_previousTerminate = std::set_terminate(onTerminate);
    for (int signal : kFatalSignals) std::signal(signal, onFatalSignal);
    g_installed = true;
}

void CrashCapture::uninstall()
{
    using namespace crashcapture;
    if (!g_installed) return;
    std::set_terminate(g_previousTerminate);
    // The handlers go before the file is closed, so that none of them writes to a closed
    // descriptor.
    for (int signal : kFatalSignals) std::signal(signal, SIG_DFL);
    if (g_signalFile >= 0) ::close(g_signalFile);
    g_signalFile = -1;
    g_installed = false;
}

QVariantMap CrashCapture::takeSignalRecord(const QString& folder)
{
    QFile file(QDir(folder).filePath(QString::fromLatin1(crashcapture::kSignalFileName)));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QString line = QString::fromUtf8(file.read(256)).trimmed();
    file.close();
    // Removed once read, so that a crash is reported at one start and not at each later one.
    file.remove();
    if (line.isEmpty()) return {};
    return {{QStringLiteral("message"), line}, {QStringLiteral("stack"), QStringLiteral("(a fatal signal: no call stack)")}};
}

bool CrashCapture::crashStarted() { return crashcapture::g_crashStarted; }

void CrashCapture::clearCrashStartedForTesting()
{
    crashcapture::g_crashStarted = false;
    crashcapture::g_recorded = 0;
}

void CrashCapture::setDialogHost(std::function<QWidget*()> host) { crashcapture::dialogHost() = std::move(host); }

void CrashCapture::setTerminator(std::function<void()> terminator)
{
    // An empty function brings the default back, so the stored one can be called without a test.
    crashcapture::terminator() = terminator ? std::move(terminator) : [] { std::_Exit(1); };
}

void CrashCapture::handleUncaughtException(const QString& reason, const QStringList& callStackSymbols)
{
    using namespace crashcapture;
    // An exception thrown while the dialog waits comes back here through notify; it must not open
    // a second dialog or replace the first record.
    if (g_crashStarted.exchange(true)) return;
    g_recorded = 1;
    // From here nothing saves: the game is marked, and the game screen hears no more notifications.
    if (Game::sharedGameExists()) Game::sharedGame().setDoNotSave(true);
    GameScreenController* gameScreen = GameScreenController::sharedScreenController();
    if (gameScreen) NotificationCenter::defaultCenter().removeObserversOf(gameScreen);
    const QVariantMap record = crashRecord(reason, callStackSymbols);
    Log::error(QStringLiteral("EXCEPTION %1\n%2").arg(reason, record.value(QStringLiteral("stack")).toString()));
    Log::flush();
    UserDefaults& settings = UserDefaults::standardUserDefaults();
    // Stored before any dialog is tried, so the record survives even if showing the dialog fails.
    settings.setObject(record, QString::fromLatin1(kCrashSetting));
    settings.synchronize();

    QWidget* host = nullptr;
    if (gameScreen && gameScreen->isVisible()) host = gameScreen;
    else if (dialogHost()) host = dialogHost()();
    // Without a window to show it in there is no dialog, and the caller ends the program right
    // away.
    if (!host) return;
    QEventLoop wait;
    bool ended = false;
    crashDialog() = VarnholDialog::showInTitleMessageButtonButtonExceptionCallback(
        host, record.value(QStringLiteral("message")).toString(), QStringLiteral("Issue saved. Please restart the game and report it."),
        QStringLiteral("QUIT"), QString(), [&](int) {
            ended = true;
            wait.quit();
        });
    // The flag covers a button callback that ran before the loop started: quitting a loop that is
    // not running has no effect, and the wait would not end.
    if (!ended) wait.exec();
    crashDialog() = nullptr;
}

VarnholApplication::VarnholApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool VarnholApplication::notify(QObject* receiver, QEvent* event)
{
    // While the crash dialog is up, only it takes input.
    if (CrashCapture::crashStarted() && crashcapture::isUserInput(event) && !crashcapture::insideCrashDialog(receiver)) return true;
    QString reason;
    QStringList stack;
    try {
        return QApplication::notify(receiver, event);
    } catch (const VhException& e) {
        reason = e.reason();
        stack = e.callStackSymbols();
    } catch (const std::exception& e) {
        reason = QString::fromLocal8Bit(e.what());
        stack = CallStackSymbols(CaptureCallStack());
    } catch (...) {
        reason = QStringLiteral("unknown exception");
        stack = CallStackSymbols(CaptureCallStack());
    }
    // Asked before handleUncaughtException, which raises the flag itself.
    const bool first = !CrashCapture::crashStarted();
    CrashCapture::handleUncaughtException(reason, stack);
    // The first failure ends the program once the dialog is answered. A later one, thrown inside
    // the dialog's own loop, leaves the program running while the dialog is up, so that the user
    // can still read it; with no dialog it ends the program.
    if (first || !crashcapture::crashDialog()) crashcapture::terminator()();
    return true;
}
