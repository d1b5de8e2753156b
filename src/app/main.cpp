// varnhol: the game. Starts the application delegate, opens the game window on the main menu
// (or on the last game, when state restoration allows), and saves when the application goes
// inactive or quits. SIGTERM and SIGINT quit as the window's close does.
#include "app/AppDelegate.h"
#include "app/AppWindow.h"
#include "app/CrashCapture.h"
#include "app/ExitCodes.h"
#include "app/SiblingChapters.h"
#include "game/Game.h"
#include "game/GameSlot.h"
#include "platform/Bundle.h"
#include "ui/screens/MapMaker.h"
#include "utilities/RuntimeHelpers.h"
#include "utilities/SaveManager.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace varnholmain {

// The quit signals reach the event loop through a socket pair: the handler only writes a byte.
int g_quitSockets[2] = {-1, -1};

// A signal can arrive in the middle of any code, where Qt calls and memory allocation are not
// allowed; write() is among the few calls that are. The byte goes in at socket 0 and wakes the
// notifier on socket 1.
extern "C" void onQuitSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_quitSockets[0], &byte, 1);
}

void installQuitSignals(QCoreApplication& app)
{
    // Without the sockets no handler is installed, and both signals keep their default action of
    // ending the process. SOCK_CLOEXEC keeps the sockets out of the programs started from this
    // one.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_quitSockets) != 0) return;
    auto* notifier = new QSocketNotifier(g_quitSockets[1], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [notifier] {
        char byte = 0;
        [[maybe_unused]] const ssize_t got = ::read(g_quitSockets[1], &byte, 1);
        // One signal is enough: with the notifier off, the bytes of later signals stay unread and
        // the closing below is not begun twice.
        notifier->setEnabled(false);
        // The windows get their close events first, while the event loop still runs; only then is
        // the loop asked to end.
        for (QWidget* window : QApplication::topLevelWidgets()) window->close();
        QCoreApplication::quit();
    });
    // The handlers come after the socket pair and its notifier, so onQuitSignal() never writes to
    // the initial -1. SA_RESTART lets most system calls that a signal interrupts carry on instead
    // of failing with EINTR.
    struct sigaction action = {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

struct Usage {
    QString message;
    int code;
};

const char kEnvironmentHelp[] =
    "\nEnvironment:\n"
    "  VARNHOL_HOME    the folder for every file the program writes (saves, settings); default:\n"
    "                  varnhol in the desktop's data and config folders.\n"
    "  VARNHOL_BUNDLE  the chapter's content folder when --bundle is not given.\n\n"
    "Keys: F11 switches full screen; Escape closes a dialog or panel.\n";

}  // namespace varnholmain

int main(int argc, char** argv)
{
    // Started before anything else, so the time printed when the menu is shown includes reading
    // the command line and setting up the application.
    QElapsedTimer sinceStart;
    sinceStart.start();
    QCoreApplication::setApplicationName(QStringLiteral("varnhol"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VARNHOL_VERSION));
    // The command line is read before the application starts, which needs a display: --help,
    // --version and a wrong option answer without one.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Varnhol: lead a clan through the sample chapter's years."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help and exit."));
    parser.addOption(help);
    parser.addVersionOption();
    parser.addOptions({
        {QStringLiteral("bundle"), QStringLiteral("The chapter's content folder (default: VARNHOL_BUNDLE, else the installed one)."),
         QStringLiteral("DIR")},
        {QStringLiteral("layout"), QStringLiteral("The device profile: phone, tablet, large or wide (default: the setting \"layout\", "
                                                  "else tablet)."),
         QStringLiteral("NAME")},
        {QStringLiteral("qa"), QStringLiteral("Make the testers' features reachable (QA mode, its hidden gestures and the saved "
                                              "games' duplicate, rename and report).")},
        {QStringLiteral("quit-at-menu"), QStringLiteral("Quit as soon as the main menu is shown, printing the time it took "
                                                        "(start-up timing).")},
    });
    parser.addPositionalArgument(QStringLiteral("url"), QStringLiteral("A URL another chapter's program opens this one with "
                                                                       "(\"<scheme>://from/<chapter>\"): noted and ignored."),
                                 QStringLiteral("[url]"));
    // Gives the code back so that a caller can print and leave main() in one statement; errors go
    // to stderr, apart from what the program prints on stdout.
    const auto fail = [](const QString& message, int code) {
        std::fprintf(stderr, "varnhol: %s\n", qPrintable(message));
        return code;
    };
    // Qt's own options (-platform, -style …) are known only to the application, which takes them
    // out of the arguments: what is wrong is said once it has.
    const bool understood = parser.parse(arguments);
    // Help and version are looked at before `understood`, so they answer even beside an option the
    // parser does not know.
    if (parser.isSet(help)) {
        // Without an application the parser does not know the program's name.
        QString text = parser.helpText();
        text.replace(QStringLiteral("<executable_name>"), QStringLiteral("varnhol"));
        std::printf("%s%s%s", qPrintable(text), varnholmain::kEnvironmentHelp, kExitCodesHelp);
        return kExitDone;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        std::printf("varnhol %s\n", VARNHOL_VERSION);
        return kExitDone;
    }

    VarnholApplication app(argc, argv);
    // With "-platform offscreen --qa" the first parse fails; the application then takes out the
    // first two arguments, and the second parse sees only --qa. When the first parse succeeded,
    // its result stands and no second one is made.
    if (!understood && !parser.parse(app.arguments())) return fail(parser.errorText() + QStringLiteral(" (see --help)"), kExitUsage);
    const QStringList urls = parser.positionalArguments();
    static const QRegularExpression siblingURL(QStringLiteral("^[A-Za-z0-9-]+://from/[A-Za-z0-9_-]*$"));
    for (const QString& url : urls)
        if (!siblingURL.match(url).hasMatch()) return fail(QStringLiteral("unexpected argument \"%1\" (see --help)").arg(url), kExitUsage);

    const QString bundle = parser.isSet(QStringLiteral("bundle")) ? parser.value(QStringLiteral("bundle")) : Bundle::defaultBundlePath();
    // The checks go from the folder to its Info.plist to the chapter named there, each with its
    // own message. A folder that is not there is a usage error; one with the wrong content is bad
    // data.
    if (!QFileInfo(bundle).isDir()) return fail(QStringLiteral("no such content folder: %1").arg(bundle), kExitUsage);
    Bundle::setMainBundlePath(bundle);
    if (!QFileInfo::exists(QDir(bundle).filePath(QStringLiteral("Info.plist"))))
        return fail(QStringLiteral("%1 is not a chapter's content folder: it has no Info.plist").arg(bundle), kExitBadData);
    if (AppChapterID().isEmpty()) return fail(QStringLiteral("%1/Info.plist names no chapter (its key \"AppChapter\")").arg(bundle), kExitBadData);

    SaveManager& saves = SaveManager::sharedManager();
    GameSlotLoader loader;
    // The manager is given a pointer to a local of main(), which is why it is set back to null
    // before main() returns.
    saves.setGameLoader(&loader);
    SiblingChapters::installAppProbe();

    int result = kExitDone;
    {
        // The inner block ends the window and then the delegate, in reverse order of their making,
        // before the game is reset and the loader taken away.
        AppDelegate delegate(saves);
        delegate.setQASwitch(parser.isSet(QStringLiteral("qa")));
        delegate.setArguments(app.arguments());
        delegate.willFinishLaunching();
        // A wrong layout is only reported; the start goes on.
        if (!delegate.layoutError().isEmpty()) std::fprintf(stderr, "varnhol: %s\n", qPrintable(delegate.layoutError()));
        for (const QString& url : urls) delegate.openURL(url);

        AppWindow window(saves, delegate.qaSwitch());
        delegate.setDialogHost([&window] { return window.root(); });
        CrashCapture::setDialogHost([&window] { return window.root(); });
        const bool quitAtMenu = parser.isSet(QStringLiteral("quit-at-menu"));
        // Connected before the menu is first shown below, so that its first signal is not missed.
        QObject::connect(&window, &AppWindow::mainMenuShown, &app, [&sinceStart, quitAtMenu] {
            std::printf("varnhol: main menu shown after %lld ms\n", static_cast<long long>(sinceStart.elapsed()));
            std::fflush(stdout);
            // The menu can be shown before exec() runs, when a direct quit() would have no loop to
            // end; the timer delays it until the loop is turning.
            if (quitAtMenu) QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
        });
        // The quit of --quit-at-menu hangs on mainMenuShown, so with that option the last game is
        // not restored and the menu comes up at once.
        if (!quitAtMenu && delegate.shouldRestoreApplicationState()) window.openGameScreen();
        else window.showMainMenu();
        window.show();
        // The keys come to the game from the start, even where no window manager gives the
        // new window the focus.
        window.activateWindow();
        delegate.didFinishLaunching();

        // Hidden and suspended both count as the background. The delegate is the connection's
        // context, so no state change reaches it once it is gone, though the application lives
        // longer.
        QObject::connect(&app, &QGuiApplication::applicationStateChanged, &delegate, [&delegate](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive) delegate.applicationDidBecomeActive();
            else if (state == Qt::ApplicationInactive) delegate.applicationWillResignActive();
            else delegate.applicationDidEnterBackground();
        });
        bool terminated = false;
        // Called from aboutToQuit and again after exec(); the flag is captured by reference, so
        // the connected copy and this one share it and applicationWillTerminate() runs once.
        const auto terminate = [&delegate, &terminated] {
            if (terminated) return;
            terminated = true;
            delegate.applicationWillTerminate();
        };
        QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, terminate);
        // Installed last: a byte written before exec() begins waits in the socket until the loop
        // reads it.
        varnholmain::installQuitSignals(app);
        result = app.exec();
        // Does nothing when aboutToQuit has already run it; otherwise the delegate is still told
        // before it is destroyed.
        terminate();
        MapMaker::shutDown();
    }
    // The game goes while the save manager still has its loader, and after the window and the
    // delegate are gone.
    Game::reset();
    std::printf("varnhol: quit\n");
    saves.setGameLoader(nullptr);
    CrashCapture::setDialogHost(nullptr);
    return result;
}
