// The application delegate: the start-up in its order, the user settings registered at every
// start, the report of a previous crash, the reset of the cloud data, whether the last game is
// picked up again at start (state restoration) and the saves when the application goes
// inactive or quits. Other chapters' programs open this one with "<scheme>://from/<chapter>";
// such a URL is logged and ignored. Main thread only; one exists at a time.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

class SaveManager;
class QWidget;

// The settings written at a quit: whether the game screen was up (the desktop form of the
// window's saved state, which state restoration needs).
inline constexpr char kGameScreenAtQuitSetting[] = "gameScreenAtQuit";

// What decides whether the last game is picked up at start.
struct RestorationFacts {
    bool runningUnitTests = false;
    bool restoreAtLaunch = true;    // the setting "restoreAtLaunch"
    bool crashRecorded = false;     // the setting "crash" holds a record
    bool lastSaveExists = false;    // the slot written last still holds a saved game
    bool gameScreenAtQuit = true;   // the game screen was up when the program last went
};

class AppDelegate : public QObject {
    Q_OBJECT
public:
    // `saves` is the save folders the program plays from (not owned).
    explicit AppDelegate(SaveManager& saves, QObject* parent = nullptr);
    ~AppDelegate() override;

    static AppDelegate* sharedDelegate();

    // The twelve settings registered at every start, their defaults as the player's screen
    // reader decides them.
    static QVariantMap defaultSettings(bool voiceOverRunning);

    // The program was started with the explicit QA switch (--qa): only then are the QA
    // features reachable (the setting "QA", the hidden gestures and the tester's actions).
    void setQASwitch(bool on) { m_qaSwitch = on; }
    bool qaSwitch() const { return m_qaSwitch; }
    // The program's arguments (for "--layout").
    void setArguments(const QStringList& arguments) { m_arguments = arguments; }

    // Where the delegate's dialogs go (the window's content).
    void setDialogHost(std::function<QWidget*()> host) { m_dialogHost = std::move(host); }
    QWidget* dialogHost() const { return m_dialogHost ? m_dialogHost() : nullptr; }

    // --- The start -----------------------------------------------------------------------------
    // First half: the logger, the QA flag, crash capture (not under the test runner), the
    // settings, the device profile, the sound engine and the theme.
    bool willFinishLaunching();
    // Second half: the build recorded, the cloud store synchronised, the launch reported, the
    // previous crash offered (else a requested reset done) and the announcement check started.
    bool didFinishLaunching();
    // An unknown "--layout" name met in the first half (the tablet is used instead).
    const QString& layoutError() const { return m_layoutError; }

    // Another program's URL handed to this one: logged, ignored; always false.
    bool openURL(const QString& url);

    // --- State restoration ------------------------------------------------------------------------
    static bool restorationAllowed(const RestorationFacts& facts);
    RestorationFacts currentRestorationFacts() const;
    // When the facts allow it, loads the last save's snapshot as the shared game; whether a game
    // was loaded (a failed load is logged and answers false).
    bool restoreWhenAllowed(const RestorationFacts& facts);
    bool shouldRestoreApplicationState() { return restoreWhenAllowed(currentRestorationFacts()); }
    // False under the test runner.
    bool shouldSaveApplicationState() const;

    // --- The life cycle ----------------------------------------------------------------------------
    // Sound pauses, the log is flushed, and a game in play is flushed and saved (never once a
    // crash has started).
    void applicationWillResignActive();
    void applicationDidBecomeActive();
    void applicationDidEnterBackground();
    // The program quits: saved as for going inactive, and whether the game screen was up.
    void applicationWillTerminate();

    // --- Crash report and reset ----------------------------------------------------------------------
    // "Crash Previous Launch" with the record's message and stack, OK and EMAIL REPORT; the
    // report carries the last game's files when its snapshot loads.
    void reportPreviousCrash(const QVariantMap& record);
    void resetPersistentData();

private:
    SaveManager& m_saves;
    bool m_qaSwitch = false;
    QStringList m_arguments;
    QString m_layoutError;
    std::function<QWidget*()> m_dialogHost;
};
