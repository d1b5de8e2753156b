// The application delegate.
#include "app/AppDelegate.h"

#include "app/CrashCapture.h"
#include "game/Game.h"
#include "game/GameSlot.h"
#include "platform/Assert.h"
#include "platform/Paths.h"
#include "platform/UserDefaults.h"
#include "ui/shell/GameController.h"
#include "ui/shell/GameScreenController.h"
#include "ui/sound/QtSoundBackend.h"
#include "ui/toolkit/DeviceProfile.h"
#include "ui/toolkit/FontBook.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/ReportMailer.h"
#include "ui/toolkit/UIImage+Varnhol.h"
#include "ui/toolkit/VarnholDialog.h"
#include "utilities/AnnouncementChecker.h"
#include "platform/MemoryWarning.h"
#include "utilities/BlockScheduling.h"
#include "utilities/CVCloud.h"
#include "utilities/Log.h"
#include "utilities/MetricsVh.h"
#include "utilities/RuntimeHelpers.h"
#include "utilities/SaveManager.h"
#include "utilities/SavedGame.h"
#include "utilities/VarnholSound.h"
#include "utilities/WwiseHelper.h"

#include <QAccessible>
#include <QDir>
#include <QPointer>
#include <QSysInfo>

namespace appdelegate {

// Runs the program's life cycle from start to quit around one shared delegate and the SaveManager
// it is given. The start comes in two halves: willFinishLaunching prepares settings, layout, sound
// and theme, and didFinishLaunching relies on them to report the launch and to deal with a
// recorded crash or a requested reset. Restoration is decided from a RestorationFacts value, so
// the rule itself reads no settings. The quit path reuses the going-inactive path and then writes
// the game screen setting that the next start's facts read.
AppDelegate* g_shared = nullptr;

bool screenReaderRunning() { return QAccessible::isActive(); }

}  // namespace appdelegate

AppDelegate::AppDelegate(SaveManager& saves, QObject* parent) : QObject(parent), m_saves(saves)
{
    // The check comes before the pointer is overwritten, so a second delegate is caught while the
    // first is still registered.
    VH_ASSERT(!appdelegate::g_shared, QStringLiteral("only one AppDelegate"));
    appdelegate::g_shared = this;
}

AppDelegate::~AppDelegate()
{
    // Only the registered delegate clears the pointer; sharedDelegate() answers null from then on.
    if (appdelegate::g_shared == this) appdelegate::g_shared = nullptr;
}

AppDelegate* AppDelegate::sharedDelegate() { return appdelegate::g_shared; }

QVariantMap AppDelegate::defaultSettings(bool voiceOverRunning)
{
    // Both music settings default to the opposite of the screen reader's state: with a reader
    // running, adventureMusic and seasonMusic default to false while soundEffects stays true.
    return {
        {QStringLiteral("adventureMusic"), !voiceOverRunning},
        {QStringLiteral("durationDivisor"), 10.0},
        {QStringLiteral("enableTutorial"), true},
        {QStringLiteral("largeFont"), false},
        {QStringLiteral("masterVolume"), 1.0},
        {QStringLiteral("resetPersistentData"), false},
        {QStringLiteral("restoreAtLaunch"), true},
        {QStringLiteral("seasonMusic"), !voiceOverRunning},
        {QStringLiteral("sendRemoteLogs"), true},
        {QStringLiteral("showReportButton"), false},
        {QStringLiteral("soundEffects"), true},
        {QStringLiteral("useGameCenter"), true},
    };
}

bool AppDelegate::willFinishLaunching()
{
    // 1. Errors reach the console as well as the game's log.
    Log::logToConsoleError(true, false);
    UserDefaults& settings = UserDefaults::standardUserDefaults();
    // 2. QA features only with the explicit switch; the setting "QA" may then turn them off.
    const QVariant qaSetting = settings.objectForKey(QStringLiteral("QA"));
    // Without the switch the result is off whatever the setting holds. With the switch, a missing
    // setting gives on, and a stored false gives off.
    SetQAEnabled(m_qaSwitch && (!qaSetting.isValid() || settings.boolForKey(QStringLiteral("QA"))));
    // 3. Crash capture.
    if (!RunningUnitTests()) CrashCapture::install(ConfigFolder());
    // 4. The settings.
    SetVoiceOverProbe(&appdelegate::screenReaderRunning);
    // The probe has to be installed before this question is asked. The one answer then serves both
    // the music defaults and the choice of how the sound engine starts.
    const bool voiceOver = VoiceOverRunning();
    settings.registerDefaults(defaultSettings(voiceOver));
    settings.setBool(false, QStringLiteral("NSAllowsDefaultLineBreakStrategy"));
    // The device profile, from "--layout" or the setting "layout".
    m_layoutError.clear();
    // The layout comes from m_arguments, so setArguments() must be called before this half of the
    // start. A problem is left in m_layoutError, which was cleared above so that an earlier
    // message cannot linger, and the start goes on regardless.
    DeviceProfile::setCurrent(DeviceProfile::chooseLayout(m_arguments, &m_layoutError));
    if (!m_layoutError.isEmpty()) Log::error(m_layoutError);
    // 5, 6. The sound engine: on the background queue unless a screen reader waits for it.
    if (!RunningUnitTests()) {
        // The backend is set before either branch, so that InitSoundEngine finds it even when it
        // runs on the background queue.
        WwiseHelper::sharedHelper().setBackend(std::make_unique<QtSoundBackend>());
        if (voiceOver) InitSoundEngine();
        else RunBlockInBackground([] { InitSoundEngine(); });
    }
    // 7. The theme.
    FontBook::loadFromBundle();
    GameUI::loadFromLua();
    // 8. The pictures of saved games: the scene pictures of the chooser's rows, and the
    // thumbnail a won game's save writes at the theme's size.
    BaseSavedGame::setSceneThumbnailProvider(&UIImageVarnhol::thumbnailFor);
    // This reads a theme constant, so it has to stay after GameUI::loadFromLua(). The cast drops
    // any fraction of the side.
    m_saves.setThumbnailSide(int(GameUI::constant(QStringLiteral("chooseGameThumbnail"))));
    return true;
}

bool AppDelegate::didFinishLaunching()
{
    UserDefaults& settings = UserDefaults::standardUserDefaults();
    settings.setObject(ShortVersionString(), QStringLiteral("buildVersion"));
    Log::message(ShortVersionString());
    CVCloud::sharedCloudManager().synchronize();
    MetricsVh::startTracking();
    // The version is reported at two levels of detail: "22.04" gives "22" as OSVersion1 and
    // "22.04" as OSVersion2. Further parts are dropped, so "10.15.7" is reported as "10" and
    // "10.15".
    const QStringList os = QSysInfo::productVersion().split(QLatin1Char('.'));
    MetricsVh::logEvent(QStringLiteral("Launch"),
                        {{QStringLiteral("Build"), BundleVersion()},
                         {QStringLiteral("OSVersion1"), os.value(0)},
                         {QStringLiteral("OSVersion2"), QStringLiteral("%1.%2").arg(os.value(0), os.value(1))},
                         {QStringLiteral("ScreenHeight"), GameUI::screenHeight()},
                         {QStringLiteral("ScreenWidth"), GameUI::screenWidth()},
                         {QStringLiteral("Tips"), settings.boolForKey(QStringLiteral("enableTutorial"))},
                         {QStringLiteral("VoiceOver"), VoiceOverRunning() ? QStringLiteral("YES") : QStringLiteral("NO")}});
    // A missing record converts to an empty map, which counts as no crash. A crash takes
    // precedence over a requested reset: the reset setting is left untouched in that case and is
    // looked at again on the next start.
    const QVariantMap crash = settings.objectForKey(QString::fromLatin1(kCrashSetting)).toMap();
    if (!crash.isEmpty()) {
        // The report waits 0.4 seconds, and the delegate may be gone by then, hence the guarded
        // pointer. The record is captured by value because the stored one is removed right below.
        QPointer<AppDelegate> self(this);
        RunBlockAfterDelay([self, crash] {
            if (self) self->reportPreviousCrash(crash);
        }, 0.4);
        // Once the record is removed, currentRestorationFacts() answers crashRecorded = false.
        // Facts that should let the crash block restoration have to be gathered before this half
        // of the start.
        settings.removeObjectForKey(QString::fromLatin1(kCrashSetting));
        settings.synchronize();
    } else if (settings.boolForKey(QStringLiteral("resetPersistentData"))) {
        resetPersistentData();
    }
    if (AnnouncementChecker* checker = AnnouncementChecker::sharedChecker()) checker->checkForAnnouncement();
    // The desktop sends no memory warnings: the program watches the available memory itself.
    MemoryWarning::startWatching();
    return true;
}

bool AppDelegate::openURL(const QString& url)
{
    Log::message(QStringLiteral("Ignoring the URL %1 handed to the program").arg(url));
    return false;
}

// --- State restoration ---------------------------------------------------------------------------

bool AppDelegate::restorationAllowed(const RestorationFacts& facts)
{
    // All five conditions must hold; a recorded crash, for example, refuses restoration even when
    // a last save exists and the game screen was up at the quit.
    return !facts.runningUnitTests && facts.restoreAtLaunch && !facts.crashRecorded && facts.lastSaveExists && facts.gameScreenAtQuit;
}

RestorationFacts AppDelegate::currentRestorationFacts() const
{
    const UserDefaults& settings = UserDefaults::standardUserDefaults();
    RestorationFacts facts;
    facts.runningUnitTests = RunningUnitTests();
    facts.restoreAtLaunch = settings.boolForKey(QStringLiteral("restoreAtLaunch"));
    facts.crashRecorded = settings.objectForKey(QString::fromLatin1(kCrashSetting)).isValid();
    facts.lastSaveExists = m_saves.lastSavedGame() != nullptr;
    facts.gameScreenAtQuit = settings.boolForKey(QString::fromLatin1(kGameScreenAtQuitSetting));
    return facts;
}

bool AppDelegate::restoreWhenAllowed(const RestorationFacts& facts)
{
    if (!restorationAllowed(facts)) return false;
    QString error;
    // The last argument is true here, where the loaded game is to be played, and false in
    // reportPreviousCrash, which only reads details from the game it gets back.
    if (!m_saves.loadSnapshotFromDirectory(m_saves.directoryOfLastSave(), &error, true)) {
        Log::error(QStringLiteral("Cannot pick up the last game: %1").arg(error));
        return false;
    }
    return true;
}

bool AppDelegate::shouldSaveApplicationState() const { return !RunningUnitTests(); }

// --- The life cycle ---------------------------------------------------------------------------------

void AppDelegate::applicationWillResignActive()
{
    SoundWillResignActive();
    Log::flush();
    // Sound and log are dealt with before this test, so they are handled even when no game exists.
    // After a crash has started nothing is saved, which keeps a damaged state from replacing a
    // good save.
    if (CrashCapture::crashStarted() || !Game::sharedGameExists()) return;
    // The game is flushed before the controller saves it; keep the two in this order.
    Game::sharedGame().flush();
    GameController::sharedController().saveBeforeDeactivating();
}

void AppDelegate::applicationDidBecomeActive() { SoundDidBecomeActive(); }

void AppDelegate::applicationDidEnterBackground() { MetricsVh::didEnterBackground(); }

void AppDelegate::applicationWillTerminate()
{
    // After a crash has started the quit writes nothing, so gameScreenAtQuit keeps the value it
    // had before.
    if (CrashCapture::crashStarted()) return;
    applicationWillResignActive();
    UserDefaults& settings = UserDefaults::standardUserDefaults();
    // The setting is true only when a screen controller and a shared game both exist at the quit.
    // Under the test runner it is left as it was.
    if (shouldSaveApplicationState())
        settings.setBool(GameScreenController::sharedScreenController() != nullptr && Game::sharedGameExists(),
                         QString::fromLatin1(kGameScreenAtQuitSetting));
    settings.synchronize();
}

// --- Crash report and reset -----------------------------------------------------------------------

void AppDelegate::reportPreviousCrash(const QVariantMap& record)
{
    // These sources stay empty, lastGame stays "nil" and the chapter stays the program's own when
    // there is no last save or its snapshot does not load. The dialog is shown in either case.
    ReportMailer::Sources sources;
    QString lastGame = QStringLiteral("nil");
    QString chapter = AppChapterID();
    if (m_saves.lastSavedGame()) {
        QString error;
        if (SlotGame* loaded = m_saves.loadSnapshotFromDirectory(m_saves.directoryOfLastSave(), &error, false)) {
            lastGame = loaded->playerClanName();
            chapter = loaded->chapterID();
            sources.save = m_saves.snapshotSaveURLForGame(*loaded);
            sources.saga = m_saves.snapshotSagaURLForGame(*loaded);
            sources.recentSave = m_saves.recentSaveURLForGame(*loaded);
            sources.recentSaga = m_saves.recentSagaURLForGame(*loaded);
            sources.saveInfo = m_saves.snapshotSaveInfoURLForGame(*loaded);
            sources.saveInfoName = SaveManager::saveInfoFileName();
            sources.statistics = QDir(loaded->saveSlot()).filePath(QStringLiteral("PlayerClanData.txt"));
        }
    }
    Log::message(QStringLiteral("Crash with lastSavedGame %1").arg(lastGame));
    const QString message = QStringLiteral("%1\n%2").arg(record.value(QStringLiteral("message")).toString(),
                                                         record.value(QStringLiteral("stack")).toString());
    // The callback holds copies of the message, sources and chapter, so it needs nothing from this
    // call once it has returned. Tag 2 alone sends the mail, and the host is asked for again at
    // that moment, since the window's content may have changed.
    QPointer<AppDelegate> self(this);
    VarnholDialog::showIn(dialogHost(), QStringLiteral("Crash Previous Launch"), message, QStringLiteral("OK"),
                          QStringLiteral("EMAIL REPORT"), [self, message, sources, chapter](int tag) {
                              if (tag == 2 && self)
                                  ReportMailer::mailReportWithSubject(QStringLiteral("Varnhol crash"), message, sources, chapter,
                                                                      self->dialogHost());
                          });
}

void AppDelegate::resetPersistentData()
{
    Log::message(QStringLiteral("resetPersistentData"));
    // Removing the request makes the reset happen once instead of at every start.
    UserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("resetPersistentData"));
    CVCloud::sharedCloudManager().removeAllKeys();
    VarnholDialog::showIn(dialogHost(), QStringLiteral("Persistent Data Reset"),
                          QStringLiteral("Information stored in the cloud has been removed. This doesn’t affect other settings or saved games."),
                          QStringLiteral("OK"), QString(), nullptr);
}
