// The application shell on the sample chapter: the settings registered at start, crash capture
// and the report at the next start, the restoration rule, the main menu's start requests
// through the saved-games chooser (new game, resume, a snapshot that does not load), the
// chooser's rows, buttons, balloon and delete, the settings overlay, and other chapters'
// programs. Real widgets offscreen, real games in save slots.
#include "AppShellFixture.h"
#include "DrawingChecks.h"
#include "SampleBundle.h"
#include "WaitUntil.h"
#include "utilities/SaveManager.h"
#include "platform/Bundle.h"
#include "ui/help/ManualDialogController.h"
#include "ui/toolkit/GameUI.h"
#include "utilities/AchievementsVh.h"

#include <QScrollArea>
#include <QScrollBar>

namespace {

class AppShellTest : public AppShellFixture {};

// --- Settings -----------------------------------------------------------------------------------

TEST_F(AppShellTest, TheTwelveSettingsAreRegisteredWithTheirDefaultsAndAPlayersValueWins)
{
    struct Case {
        const char* key;
        QVariant withoutReader;
        QVariant withReader;
    };
    const Case cases[] = {
        {"adventureMusic", true, false}, {"durationDivisor", 10.0, 10.0}, {"enableTutorial", true, true},
        {"largeFont", false, false},     {"masterVolume", 1.0, 1.0},      {"resetPersistentData", false, false},
        {"restoreAtLaunch", true, true}, {"seasonMusic", true, false},    {"sendRemoteLogs", true, true},
        {"showReportButton", false, false}, {"soundEffects", true, true}, {"useGameCenter", true, true},
    };
    const QVariantMap plain = AppDelegate::defaultSettings(false);
    const QVariantMap reader = AppDelegate::defaultSettings(true);
    EXPECT_EQ(plain.size(), 12);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(plain.value(QString::fromLatin1(c.key)), c.withoutReader);
        EXPECT_EQ(reader.value(QString::fromLatin1(c.key)), c.withReader);
    }
    // The start registers them: the tutorial finds its switch on, and a value the player set wins.
    UserDefaults& settings = UserDefaults::standardUserDefaults();
    settings.setBool(false, QStringLiteral("soundEffects"));
    launch();
    EXPECT_TRUE(settings.boolForKey(QStringLiteral("enableTutorial")));
    EXPECT_TRUE(settings.boolForKey(QStringLiteral("restoreAtLaunch")));
    EXPECT_FALSE(settings.boolForKey(QStringLiteral("soundEffects")));
    EXPECT_EQ(settings.stringForKey(QStringLiteral("buildVersion")), ShortVersionString());
    EXPECT_FALSE(settings.boolForKey(QStringLiteral("NSAllowsDefaultLineBreakStrategy")));
}

// The QA features need the program's QA switch; the setting "QA" alone does nothing, and the
// hidden gesture switches them for the run without storing the flag.
TEST_F(AppShellTest, QAFeaturesNeedTheSwitchAndTheGestureNeverStoresTheFlag)
{
    UserDefaults& settings = UserDefaults::standardUserDefaults();
    settings.setBool(true, QStringLiteral("QA"));
    launch(false);
    EXPECT_FALSE(QAEnabled()) << "the setting alone does not reach QA mode";
    // The gesture is Control+Alt+D on the desktop.
    const auto gesture = [this] { QTest::keyClick(window->mainMenu(), Qt::Key_D, Qt::ControlModifier | Qt::AltModifier); };
    gesture();
    gesture();
    EXPECT_FALSE(QAEnabled()) << "without the switch the gesture does nothing";
    window.reset();
    delegate.reset();

    settings.removeObjectForKey(QStringLiteral("QA"));
    launch(true);
    EXPECT_TRUE(QAEnabled()) << "the switch turns QA mode on";
    MainMenuController* menu = window->mainMenu();
    gesture();
    EXPECT_TRUE(QAEnabled()) << "one gesture is not enough";
    gesture();
    EXPECT_FALSE(QAEnabled());
    EXPECT_EQ(menu->versionLabel()->text(), QStringLiteral("QA Features Disabled"));
    EXPECT_FALSE(settings.objectForKey(QStringLiteral("QA")).isValid()) << "the gesture never stores the flag";
}

// --- Crashes ------------------------------------------------------------------------------------

// An uncaught exception: the record is written, the game is kept from saving, the blocking
// dialog says so and its QUIT ends the program; the next start offers the report about 0.4
// seconds in, removes the record at once, and the record keeps the last game from being picked
// up at that start (not at the one after).
TEST_F(AppShellTest, ACrashIsRecordedShownAndReportedAtTheNextStartWhereItBlocksRestoration)
{
    const QString folder = savedGame(7);
    // The program records the slot written last (the test runner's saves do not).
    UserDefaults::standardUserDefaults().setObject(folder, QStringLiteral("lastSave"));
    launch();
    SaveManager::sharedManager().setGameLoader(&loader);
    ASSERT_NE(SaveManager::sharedManager().loadSnapshotFromDirectory(folder, nullptr, true), nullptr);
    UserDefaults& settings = UserDefaults::standardUserDefaults();
    bool ended = false;
    CrashCapture::setTerminator([&] { ended = true; });
    CrashCapture::setDialogHost([this] { return window->root(); });
    QString shownTitle;
    QTimer::singleShot(20, [&] {
        VarnholDialog* dialog = VarnholDialog::current();
        ASSERT_NE(dialog, nullptr);
        shownTitle = dialog->findChild<QLabel*>(QStringLiteral("titleLabel")) ? dialog->findChild<QLabel*>(QStringLiteral("titleLabel"))->text() : QString();
        SaveScreenshot(window->root(), QStringLiteral("app-crash-dialog"));
        auto* quit = dialog->findChild<StandardButton*>(QStringLiteral("button1"));
        ASSERT_NE(quit, nullptr);
        EXPECT_EQ(quit->title(ControlButton::Normal), QStringLiteral("QUIT"));
        quit->click();
    });
    CrashCapture::handleUncaughtException(QStringLiteral("the clan has no hearth"), {});
    ended = true;
    EXPECT_TRUE(CrashCapture::crashStarted());
    EXPECT_TRUE(Game::sharedGame().doNotSave()) << "nothing saves once a crash started";
    const QVariantMap record = settings.objectForKey(QString::fromLatin1(kCrashSetting)).toMap();
    EXPECT_TRUE(record.value(QStringLiteral("message")).toString().startsWith(QStringLiteral("the clan has no hearth")));
    EXPECT_FALSE(record.value(QStringLiteral("stack")).toString().isEmpty());
    window.reset();
    delegate.reset();
    Game::reset();
    CrashCapture::clearCrashStartedForTesting();

    // The next start.
    SaveManager::sharedManager().setGameLoader(&loader);
    delegate = std::make_unique<AppDelegate>(SaveManager::sharedManager());
    delegate->willFinishLaunching();
    RestorationFacts facts = delegate->currentRestorationFacts();
    facts.runningUnitTests = false;  // as the program would see it
    facts.gameScreenAtQuit = true;
    EXPECT_TRUE(facts.crashRecorded);
    EXPECT_TRUE(facts.lastSaveExists);
    EXPECT_FALSE(delegate->restoreWhenAllowed(facts)) << "a recorded crash blocks restoration";
    EXPECT_FALSE(Game::sharedGameExists());
    window = std::make_unique<AppWindow>(SaveManager::sharedManager(), false);
    delegate->setDialogHost([this] { return window->root(); });
    window->showMainMenu();
    window->show();
    delegate->didFinishLaunching();
    EXPECT_FALSE(settings.objectForKey(QString::fromLatin1(kCrashSetting)).isValid()) << "the record goes at once";
    EXPECT_EQ(VarnholDialog::current(), nullptr) << "the report waits about 0.4 seconds";
    ASSERT_TRUE(WaitUntil([] { return VarnholDialog::current() != nullptr; }, 3000)) << "the crash report comes up";
    VarnholDialog* report = VarnholDialog::current();
    EXPECT_EQ(report->findChild<QLabel*>(QStringLiteral("titleLabel"))->text(), QStringLiteral("Crash Previous Launch"));
    EXPECT_TRUE(report->findChild<QLabel*>(QStringLiteral("bodyLabel"))->text().startsWith(QStringLiteral("the clan has no hearth")));
    EXPECT_EQ(report->findChild<StandardButton*>(QStringLiteral("button2"))->title(ControlButton::Normal), QStringLiteral("EMAIL REPORT"));
    SaveScreenshot(window->root(), QStringLiteral("app-crash-report"));
    // EMAIL REPORT writes the message with the last game's files.
    report->findChild<StandardButton*>(QStringLiteral("button2"))->click();
    settleShell();
    const QDir outbox(MailComposer::outboxFolder());
    const QStringList mails = outbox.entryList({QStringLiteral("*.eml")});
    ASSERT_EQ(mails.size(), 1);
    QFile mail(outbox.filePath(mails.first()));
    ASSERT_TRUE(mail.open(QIODevice::ReadOnly));
    EXPECT_TRUE(mail.readAll().contains("Varnhol crash"));
    mail.close();
    const QStringList packed = ShellArchiveEntries(ReportMailer::lastArchivePath());
    EXPECT_TRUE(packed.contains(QStringLiteral("Snapshot.vh"))) << packed.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(packed.contains(QStringLiteral("saveInfo.plist"))) << packed.join(QLatin1Char(' ')).toStdString();
    QDir(outbox).removeRecursively();
    Game::reset();

    // The start after that finds no record: restoration goes ahead.
    facts = delegate->currentRestorationFacts();
    facts.runningUnitTests = false;
    facts.gameScreenAtQuit = true;
    EXPECT_FALSE(facts.crashRecorded);
    EXPECT_TRUE(delegate->restoreWhenAllowed(facts));
    EXPECT_TRUE(Game::sharedGameExists());
    EXPECT_EQ(Game::sharedGame().playerClanName(), m_clan);
}

// A fatal signal writes only a fixed line (async-signal-safe) that the next start turns into the
// crash record.
TEST_F(AppShellTest, AFatalSignalLeavesARecordForTheNextStart)
{
    QTemporaryDir folder;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        CrashCapture::install(folder.path());
        std::raise(SIGSEGV);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the signal's default action still ends the program";
    const QVariantMap record = CrashCapture::takeSignalRecord(folder.path());
    EXPECT_EQ(record.value(QStringLiteral("message")).toString(), QStringLiteral("Fatal signal SIGSEGV"));
    EXPECT_TRUE(CrashCapture::takeSignalRecord(folder.path()).isEmpty()) << "taken once";
}

TEST(AppRestorationRule, TheLastGameIsPickedUpOnlyWhenEveryConditionHolds)
{
    struct Case {
        const char* name;
        RestorationFacts facts;
        bool restores;
    };
    const RestorationFacts all{false, true, false, true, true};
    const auto with = [&](auto change) {
        RestorationFacts f = all;
        change(f);
        return f;
    };
    const Case cases[] = {
        {"everything holds", all, true},
        {"under the test runner", with([](RestorationFacts& f) { f.runningUnitTests = true; }), false},
        {"restoreAtLaunch off", with([](RestorationFacts& f) { f.restoreAtLaunch = false; }), false},
        {"a crash recorded", with([](RestorationFacts& f) { f.crashRecorded = true; }), false},
        {"no last save", with([](RestorationFacts& f) { f.lastSaveExists = false; }), false},
        {"quit from the main menu", with([](RestorationFacts& f) { f.gameScreenAtQuit = false; }), false},
    };
    for (const Case& c : cases) EXPECT_EQ(AppDelegate::restorationAllowed(c.facts), c.restores) << c.name;
}

// --- The chooser and the start requests -----------------------------------------------------------

// Sections in the catalogue's order; in each the games this program opens, newest first, then
// the start row; each button by the chapter and the game's state.
TEST_F(AppShellTest, TheChooserListsEachChaptersGamesNewestFirstThenItsStartRow)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    describedSlot(QStringLiteral("Galdric"), QStringLiteral("Older Clan"), 0, now.addDays(-20));
    describedSlot(QStringLiteral("Galdric"), QStringLiteral("Newest Clan"), 0, now);
    describedSlot(QStringLiteral("Galdric"), QStringLiteral("Won Clan"), 1, now.addDays(-1));
    describedSlot(QStringLiteral("GaldricTrainer"), QStringLiteral("Pupils"), 0, now.addDays(-2));
    describedSlot(QStringLiteral("Hearthfall"), QStringLiteral("Not Ours"), 1, now.addDays(-3));
    launch();
    ChooseGameController* chooser = openChooser();
    ASSERT_NE(chooser, nullptr);
    SavedGameDataSource* rows = chooser->dataSource();
    ASSERT_EQ(rows->numberOfSections(), 3);
    EXPECT_EQ(rows->chapter(0).chapterID(), QStringLiteral("GaldricTrainer"));
    EXPECT_EQ(rows->chapter(1).chapterID(), QStringLiteral("Galdric"));
    EXPECT_EQ(rows->chapter(2).chapterID(), QStringLiteral("Hearthfall"));
    const auto texts = [&](int section) {
        QStringList out;
        for (int i = 0; i < rows->numberOfRows(section); ++i) {
            const SavedGameCell* cell = chooser->cellFor(section, i);
            out << (cell->save() ? cell->mainText->text() : QStringLiteral("start")) + QStringLiteral(":") +
                       cell->button->title(ControlButton::Normal);
        }
        return out;
    };
    EXPECT_EQ(texts(0), (QStringList{QStringLiteral("Pupils:RESUME"), QStringLiteral("start:TUTORIAL")}));
    EXPECT_EQ(texts(1), (QStringList{QStringLiteral("Newest Clan:RESUME"), QStringLiteral("Won Clan:OPEN"),
                                     QStringLiteral("Older Clan:RESUME"), QStringLiteral("start:NEW GAME")}));
    // Hearthfall's won game is not one this chapter continues; its program is not installed.
    EXPECT_EQ(texts(2), (QStringList{QStringLiteral("start:MORE INFO")}));
    EXPECT_TRUE(chooser->cellFor(1, 0)->value->text().contains(QStringLiteral("Last played: Today")));
    EXPECT_TRUE(chooser->cellFor(1, 1)->value->text().contains(QStringLiteral("Won: Yesterday")));
    EXPECT_TRUE(chooser->editButton()->isVisible()) << "editing is offered when there is a saved game";
    EXPECT_EQ(chooser->sectionHeaders().size(), 3);
    SaveScreenshot(window->root(), QStringLiteral("app-chooser"));

    // Closing it tells the menu, which takes Play's highlight away.
    bool closed = false;
    NotificationCenter::defaultCenter().addObserver(QString::fromLatin1(kCloseToMainMenuNotification), [&](const Notification&) { closed = true; },
                                                    nullptr, this);
    QTest::mouseClick(chooser->closeButton(), Qt::LeftButton);
    settleShell();
    NotificationCenter::defaultCenter().removeObserversOf(this);
    EXPECT_TRUE(closed);
    EXPECT_EQ(window->mainMenu()->chooser(), nullptr);
    EXPECT_FALSE(window->mainMenu()->playButton()->isDown());
}

// A chooser with more games than its panel shows scrolls them by the game's own thin bar, not the
// platform's grey one, and is drawn clean.
TEST_F(AppShellTest, AChooserLongerThanItsPanelScrollsByTheGamesOwnBar)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < 9; ++i)
        describedSlot(QStringLiteral("Galdric"), QStringLiteral("Clan %1").arg(i + 1), 0, now.addDays(-i));
    launch();
    ChooseGameController* chooser = openChooser();
    ASSERT_NE(chooser, nullptr);
    auto* list = window->root()->findChild<QScrollArea*>(QStringLiteral("gameList"));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->verticalScrollBar()->isVisible()) << "nine games and three start rows fill more than the panel";
    SaveScreenshot(window->root(), QStringLiteral("app-chooser-long"));
    const QStringList faults = DrawingFaults(window.get());
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

TEST_F(AppShellTest, WithoutSavedGamesEachSectionHoldsOnlyItsStartRowAndEditingIsNotOffered)
{
    launch();
    ChooseGameController* chooser = openChooser();
    ASSERT_NE(chooser, nullptr);
    for (int section = 0; section < chooser->dataSource()->numberOfSections(); ++section) {
        EXPECT_EQ(chooser->dataSource()->numberOfRows(section), 1);
        EXPECT_EQ(chooser->cellFor(section, 0)->save(), nullptr);
    }
    EXPECT_FALSE(chooser->editButton()->isVisible());
}

TEST(AppSavedGameDates, TodayAndYesterdayAreNamedOtherDaysDated)
{
    const QDate today(2026, 3, 14);
    EXPECT_EQ(SavedGameDataSource::formattedDate(QDateTime(today, QTime(9, 0)), today), QStringLiteral("Today"));
    EXPECT_EQ(SavedGameDataSource::formattedDate(QDateTime(today.addDays(-1), QTime(23, 0)), today), QStringLiteral("Yesterday"));
    EXPECT_TRUE(SavedGameDataSource::formattedDate(QDateTime(today.addDays(-9), QTime(12, 0)), today).contains(QStringLiteral("2026")));
    EXPECT_TRUE(SavedGameDataSource::formattedDate(QDateTime(), today).isEmpty());
}

// NEW GAME starts a game of this chapter in a new slot and opens the game screen on it.
TEST_F(AppShellTest, NewGameStartsAGameInANewSlotOnTheGameScreen)
{
    launch();
    SaveScreenshot(window->root(), QStringLiteral("app-main-menu"));
    pressNewGame(11);
    ASSERT_FALSE(HasFatalFailure());
    settleShell();
    ASSERT_TRUE(Game::sharedGameExists());
    EXPECT_EQ(Game::sharedGame().chapterID(), QStringLiteral("Galdric"));
    EXPECT_TRUE(QFileInfo(Game::sharedGame().saveSlot()).isDir());
    ASSERT_NE(window->gameScreen(), nullptr);
    EXPECT_TRUE(window->gameScreen()->isVisible());
    EXPECT_FALSE(window->mainMenu()->isVisible());
    EXPECT_EQ(window->mainMenu()->chooser(), nullptr) << "the chooser goes after a start";
    SaveScreenshot(window->root(), QStringLiteral("app-new-game"));

    // Back to the main menu: the game screen goes and the menu is up again.
    window->gameScreen()->unwindToMainMenu();
    settleShell();
    EXPECT_EQ(window->gameScreen(), nullptr);
    EXPECT_TRUE(window->mainMenu()->isVisible());
    EXPECT_FALSE(Game::sharedGameExists());
}

// NEW GAME with a chapter data file that fails: the alert says which file and why, in the words
// the headless player uses; no game starts and no slot is left.
TEST_F(AppShellTest, ANewGameWhoseChapterFileFailsSaysTheFileAndItsFault)
{
    QTemporaryDir bundle;
    CopyBuiltSampleBundle(bundle.path());
    const QString chapterData = bundle.filePath(QStringLiteral("GD.lua"));
    WriteFileBytes(chapterData, "local x = nil + 1\n" + ReadFileBytes(chapterData));
    Bundle::setMainBundlePath(bundle.path());
    struct MainBundleBack {
        ~MainBundleBack() { Bundle::setMainBundlePath(QString()); }
    } back;
    launch();
    const QStringList slotsBefore = QDir(SaveManager::sharedManager().chapterDirectory(QStringLiteral("Galdric"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    pressNewGame(11);
    ASSERT_FALSE(HasFatalFailure());
    settleShell();
    EXPECT_FALSE(Game::sharedGameExists());
    EXPECT_EQ(window->gameScreen(), nullptr);
    const QString fault = QStringLiteral("%1:1: attempt to perform arithmetic on a nil value").arg(chapterData);
    EXPECT_EQ(window->mainMenu()->lastStartError(), fault);
    VarnholDialog* alert = VarnholDialog::current();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->findChild<QLabel*>(QStringLiteral("titleLabel"))->text(), QStringLiteral("Could not start a new game"));
    EXPECT_EQ(alert->findChild<QLabel*>(QStringLiteral("bodyLabel"))->text(), fault);
    SaveScreenshot(window->root(), QStringLiteral("app-chapter-file-error"));
    EXPECT_EQ(QDir(SaveManager::sharedManager().chapterDirectory(QStringLiteral("Galdric"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              slotsBefore)
        << "the slot made for the game goes";
    QTest::mouseClick(alert->findChild<StandardButton*>(QStringLiteral("button1")), Qt::LeftButton);
    settleShell();
}

// RESUME loads the slot's snapshot and picks the game up on its management screen.
TEST_F(AppShellTest, ResumeLoadsTheSnapshotAndPicksTheGameUp)
{
    const QString folder = savedGame(5);
    launch();
    ChooseGameController* chooser = openChooser();
    ASSERT_NE(chooser, nullptr);
    SavedGameCell* row = cellWithButton(chooser, QStringLiteral("Galdric"), QStringLiteral("RESUME"));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->mainText->text(), m_clan);
    QTest::mouseClick(row->button, Qt::LeftButton);
    settleShell();
    ASSERT_TRUE(Game::sharedGameExists());
    EXPECT_EQ(Game::sharedGame().playerClanName(), m_clan);
    EXPECT_EQ(QDir(Game::sharedGame().saveSlot()).canonicalPath(), QDir(folder).canonicalPath());
    ASSERT_NE(window->gameScreen(), nullptr);
    EXPECT_EQ(GameController::sharedController().currentScreen(), screen_Clan);
    SaveScreenshot(window->root(), QStringLiteral("app-resumed-game"));
    // Quitting from the game screen remembers it for restoration. The test runner's switch
    // keeps a test's quit from writing that, so the quit runs as the program's own.
    {
        const ProgramRunsAsItself asItself;
        delegate->applicationWillTerminate();
    }
    EXPECT_TRUE(UserDefaults::standardUserDefaults().boolForKey(QString::fromLatin1(kGameScreenAtQuitSetting)));
}

// Going inactive saves the game in play; once a crash has started nothing saves.
TEST_F(AppShellTest, GoingInactiveSavesTheGameButNeverOnceACrashStarted)
{
    const QString folder = savedGame(9);
    launch();
    ChooseGameController* chooser = openChooser();
    ASSERT_NE(chooser, nullptr);
    SavedGameCell* row = cellWithButton(chooser, QStringLiteral("Galdric"), QStringLiteral("RESUME"));
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row->button, Qt::LeftButton);
    settleShell();
    ASSERT_NE(window->gameScreen(), nullptr);
    const QString snapshot = QDir(folder).filePath(QStringLiteral("Snapshot.vh"));
    SaveManager::sharedManager().waitForWrites();  // the save is written on the writer's thread
    ASSERT_TRUE(QFile::remove(snapshot));
    delegate->applicationWillResignActive();
    EXPECT_TRUE(QFile::exists(snapshot)) << "the snapshot is written when the window goes inactive";

    ASSERT_TRUE(QFile::remove(snapshot));
    CrashCapture::setTerminator([] {});
    CrashCapture::setDialogHost([] { return static_cast<QWidget*>(nullptr); });
    GameScreenController* shown = window->gameScreen();
    shown->hide();  // no dialog host: the record alone
    CrashCapture::handleUncaughtException(QStringLiteral("a broken rule"), {});
    delegate->applicationWillResignActive();
    delegate->applicationWillTerminate();
    EXPECT_FALSE(QFile::exists(snapshot)) << "nothing saves after a crash started";
}

// The saved games' pictures: a won game's save writes "Thumbnail.png" at the theme's size, and
// the chooser shows it; a game under way shows its last scene's picture, not an emblem.
TEST_F(AppShellTest, SavedGamesShowTheirPicturesAndAWonGameWritesItsThumbnail)
{
    launch();
    // A game under test starts in the quick-start slot: the first moves to a slot of its own
    // before the second starts.
    const QString first = savedGame(31);
    const QString playing = SaveManager::sharedManager().makeDirectoryForNewGameWithChapterID(QStringLiteral("Galdric"));
    ASSERT_NE(playing, first);
    ASSERT_TRUE(QDir(playing).removeRecursively());
    ASSERT_TRUE(QDir().rename(first, playing));
    const QString won = savedGame(32);
    ASSERT_NE(won, playing);
    {
        QString error;
        ASSERT_NE(SaveManager::sharedManager().loadSnapshotFromDirectory(won, &error, false), nullptr) << error.toStdString();
        Game& game = Game::sharedGame();
        ASSERT_FALSE(game.lastPicture().isEmpty()) << "the game showed a picture";
        game.setWinLose(kGameWon);
        GameController::saveGame(false);
        // The save is written in the background: its files are there once the writer is done.
        SaveManager::sharedManager().waitForWrites();
        Game::reset();
    }
    const QImage thumbnail(QDir(won).filePath(SavedGame::thumbnailFileName()));
    ASSERT_FALSE(thumbnail.isNull()) << "the won game's thumbnail";
    const int side = int(GameUI::constant(QStringLiteral("chooseGameThumbnail")));
    EXPECT_EQ(thumbnail.size(), QSize(side, side));
    EXPECT_FALSE(QFileInfo::exists(QDir(playing).filePath(SavedGame::thumbnailFileName()))) << "only a won game writes one";

    ChooseGameController* chooser = openChooser();
    ASSERT_NE(chooser, nullptr);
    int pictures = 0;
    for (SavedGameCell* cell : chooser->cells()) {
        if (!cell->save()) continue;
        SCOPED_TRACE(cell->mainText->text().toStdString());
        const QImage shown = cell->icon->pixmap().toImage();
        EXPECT_FALSE(shown.isNull());
        const QImage own = cell->save()->thumbnailOfSize(shown.size());
        ASSERT_FALSE(own.isNull()) << "the save has a picture of its own";
        // The row shows it at the row's size.
        const QImage fitted = own.scaled(shown.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        EXPECT_EQ(shown.convertToFormat(QImage::Format_ARGB32), fitted.convertToFormat(QImage::Format_ARGB32)) << "the row shows it";
        ++pictures;
    }
    EXPECT_EQ(pictures, 2);
    SaveScreenshot(window->root(), QStringLiteral("app-chooser-pictures"));
}

// A snapshot that does not load: the alert names the error, the chooser stays, no game starts.
TEST_F(AppShellTest, ASnapshotThatDoesNotLoadKeepsTheChooserOpenWithTheError)
{
    const QString folder = describedSlot(QStringLiteral("Galdric"), QStringLiteral("Broken Clan"), 0, QDateTime::currentDateTimeUtc());
    QFile snapshot(QDir(folder).filePath(QStringLiteral("Snapshot.vh")));
    ASSERT_TRUE(snapshot.open(QIODevice::WriteOnly));
    snapshot.write("not a saved game at all");
    snapshot.close();
    launch();
    ChooseGameController* chooser = openChooser();
    ASSERT_NE(chooser, nullptr);
    SavedGameCell* row = cellWithButton(chooser, QStringLiteral("Galdric"), QStringLiteral("RESUME"));
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row->button, Qt::LeftButton);
    settleShell();
    EXPECT_EQ(window->gameScreen(), nullptr);
    EXPECT_EQ(window->mainMenu()->chooser(), chooser) << "the chooser stays open";
    EXPECT_FALSE(window->mainMenu()->lastStartError().isEmpty());
    VarnholDialog* alert = VarnholDialog::current();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->findChild<QLabel*>(QStringLiteral("titleLabel"))->text(), QStringLiteral("Could not load saved game"));
    EXPECT_EQ(alert->findChild<QLabel*>(QStringLiteral("bodyLabel"))->text(), window->mainMenu()->lastStartError());
    SaveScreenshot(window->root(), QStringLiteral("app-load-error"));
    QTest::mouseClick(alert->findChild<StandardButton*>(QStringLiteral("button1")), Qt::LeftButton);
    settleShell();
    EXPECT_FALSE(row->button->isDown()) << "OK takes the highlight off the row's button";
    EXPECT_TRUE(QFile::exists(snapshot.fileName())) << "the broken save is left as it was";
}

// A click beside a saved game's button opens its synopsis; a second click closes it; a click
// on another game moves it there.
TEST_F(AppShellTest, TheSynopsisBalloonOpensClosesAndMoves)
{
    savedGame(3);
    describedSlot(QStringLiteral("Galdric"), QStringLiteral("Broken Clan"), 0, QDateTime::currentDateTimeUtc().addDays(-5));
    launch();
    ChooseGameController* chooser = openChooser();
    ASSERT_NE(chooser, nullptr);
    SavedGameCell* real = chooser->cellFor(1, 0);
    SavedGameCell* broken = chooser->cellFor(1, 1);
    ASSERT_TRUE(real && broken && real->save() && broken->save());
    QTest::mouseClick(real, Qt::LeftButton, {}, QPoint(40, 20));
    settleShell();
    ASSERT_NE(chooser->balloon(), nullptr);
    EXPECT_EQ(chooser->showingGame(), real->save());
    EXPECT_FALSE(real->save()->reminder().isEmpty());
    EXPECT_FALSE(Game::sharedGameExists()) << "the game read for its synopsis is closed again";
    SaveScreenshot(window->root(), QStringLiteral("app-chooser-synopsis"));
    QTest::mouseClick(broken, Qt::LeftButton, {}, QPoint(40, 20));
    settleShell();
    EXPECT_EQ(chooser->showingGame(), broken->save());
    EXPECT_FALSE(broken->save()->reminder().isEmpty()) << "a game that does not load shows why";
    QTest::mouseClick(broken, Qt::LeftButton, {}, QPoint(40, 20));
    settleShell();
    EXPECT_EQ(chooser->showingGame(), nullptr);
    EXPECT_EQ(chooser->balloon(), nullptr);
}

// Editing: Delete removes the slot; duplicate and rename are QA actions only, and report is
// offered after the testers' gesture.
TEST_F(AppShellTest, DeleteRemovesTheSlotAndTheTestersActionsNeedQAMode)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QString keep = describedSlot(QStringLiteral("Galdric"), QStringLiteral("Keep Clan"), 0, now.addDays(-1));
    const QString gone = describedSlot(QStringLiteral("Galdric"), QStringLiteral("Gone Clan"), 0, now);
    launch(false);
    ChooseGameController* chooser = openChooser();
    ASSERT_NE(chooser, nullptr);
    QTest::mouseClick(chooser->editButton(), Qt::LeftButton);
    settleShell();
    SavedGameCell* first = chooser->cellFor(1, 0);
    ASSERT_EQ(first->mainText->text(), QStringLiteral("Gone Clan"));
    EXPECT_TRUE(first->deleteButton->isVisible());
    EXPECT_FALSE(first->duplicateButton->isVisible());
    EXPECT_FALSE(first->renameButton->isVisible());
    EXPECT_FALSE(first->reportButton->isVisible());
    EXPECT_FALSE(chooser->cellFor(1, 2)->deleteButton->isVisible()) << "a start row cannot be deleted";
    SaveScreenshot(window->root(), QStringLiteral("app-chooser-editing"));
    chooser->duplicateRow(1, 0);
    EXPECT_FALSE(chooser->renameRow(1, 0, QStringLiteral("Elsewhere")));
    EXPECT_EQ(chooser->dataSource()->numberOfRows(1), 3) << "no tester's action without QA mode";
    QTest::mouseClick(first->deleteButton, Qt::LeftButton);
    settleShell();
    EXPECT_FALSE(QFileInfo::exists(gone));
    EXPECT_TRUE(QFileInfo::exists(keep));
    ASSERT_EQ(chooser->dataSource()->numberOfRows(1), 2);
    EXPECT_EQ(chooser->cellFor(1, 0)->mainText->text(), QStringLiteral("Keep Clan"));
    // The testers' gesture offers Report from now on, QA mode or not; the QA actions stay hidden.
    ASSERT_FALSE(QAEnabled());
    SavedGameCell* kept = chooser->cellFor(1, 0);
    EXPECT_FALSE(kept->reportButton->isVisible());
    QTest::keyClick(chooser, Qt::Key_R, Qt::ControlModifier | Qt::AltModifier);
    settleShell();
    kept = chooser->cellFor(1, 0);
    EXPECT_TRUE(kept->reportButton->isVisible());
    EXPECT_FALSE(kept->duplicateButton->isVisible());
    EXPECT_FALSE(kept->renameButton->isVisible());
    // The action reports the row's game (this slot holds no snapshot, which the player is told).
    QTest::mouseClick(kept->reportButton, Qt::LeftButton);
    settleShell();
    ASSERT_NE(VarnholDialog::current(), nullptr);
    EXPECT_EQ(VarnholDialog::current()->findChild<QLabel*>(QStringLiteral("titleLabel"))->text(), QStringLiteral("Could not load saved game"));
}

TEST_F(AppShellTest, InQAModeASaveCanBeDuplicatedRenamedSafelyAndReported)
{
    const QString folder = describedSlot(QStringLiteral("Galdric"), QStringLiteral("Test Clan"), 0, QDateTime::currentDateTimeUtc());
    launch(true);
    ASSERT_TRUE(QAEnabled());
    ChooseGameController* chooser = openChooser();
    ASSERT_NE(chooser, nullptr);
    chooser->toggleEditing();
    SavedGameCell* row = chooser->cellFor(1, 0);
    EXPECT_TRUE(row->duplicateButton->isVisible());
    EXPECT_TRUE(row->renameButton->isVisible());
    EXPECT_TRUE(row->reportButton->isVisible());
    QTest::mouseClick(row->duplicateButton, Qt::LeftButton);
    settleShell();
    EXPECT_EQ(chooser->dataSource()->numberOfRows(1), 3);
    // The rename refuses a name that would leave the chapter's folder, and takes a plain one.
    EXPECT_FALSE(chooser->renameRow(1, 0, QStringLiteral("../Escaped")));
    if (VarnholDialog* refusal = VarnholDialog::current()) delete refusal;
    EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("../../Escaped"))));
    // Through the row: Rename opens the name field, Return renames.
    settleShell();
    QTest::mouseClick(chooser->cellFor(1, 0)->renameButton, Qt::LeftButton);
    IndentedTextField* field = chooser->cellFor(1, 0)->renameField;
    ASSERT_TRUE(field->isVisible());
    field->setText(QStringLiteral("Renamed"));
    QTest::keyClick(field, Qt::Key_Return);
    settleShell();
    EXPECT_TRUE(QFileInfo(QDir(SaveManager::sharedManager().chapterDirectory(QStringLiteral("Galdric"))).filePath(QStringLiteral("Renamed"))).isDir());
    // The testers' gesture offers the report for the rest of the run.
    QTest::keyClick(chooser, Qt::Key_R, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(ShowReportButton());
    // A save whose snapshot does not load says so instead of sending a report.
    chooser->reportRow(1, 0);
    const QDir outbox(MailComposer::outboxFolder());
    EXPECT_TRUE(outbox.entryList({QStringLiteral("*.eml")}).isEmpty());
    ASSERT_NE(VarnholDialog::current(), nullptr);
    EXPECT_EQ(VarnholDialog::current()->findChild<QLabel*>(QStringLiteral("titleLabel"))->text(), QStringLiteral("Could not load saved game"));
    EXPECT_FALSE(Game::sharedGameExists());
}

// --- The main menu's other ways in ---------------------------------------------------------------

// Holding Play for two seconds arms the quick start; letting go begins it: a game with a named
// clan in a new slot, saved as the year's kept save and as the snapshot, on the game screen.
TEST_F(AppShellTest, HoldingPlayArmsTheQuickStartWhichTheReleaseBegins)
{
    launch();
    MainMenuController* menu = window->mainMenu();
    QTest::mousePress(menu->playButton(), Qt::LeftButton);
    EXPECT_FALSE(menu->easterEggArmed()) << "not at once";
    ASSERT_TRUE(menu->eggTimer()->isActive()) << "the hold is timed";
    EXPECT_EQ(menu->eggTimer()->interval(), 2000) << "for two seconds";
    ASSERT_TRUE(WaitUntil([menu] { return menu->easterEggArmed(); }, 4000)) << "armed after two seconds held";
    Game::setSeedForNextGame(21);
    QTest::mouseRelease(menu->playButton(), Qt::LeftButton);
    settleShell();
    EXPECT_FALSE(menu->easterEggArmed());
    EXPECT_EQ(menu->chooser(), nullptr) << "the quick start does not open the chooser";
    ASSERT_TRUE(Game::sharedGameExists());
    const QString slot = Game::sharedGame().saveSlot();
    EXPECT_FALSE(Game::sharedGame().playerClanName().isEmpty());
    EXPECT_TRUE(QFile::exists(QDir(slot).filePath(QStringLiteral("Snapshot.vh"))));
    EXPECT_FALSE(QDir(slot).entryList({QStringLiteral("Save-*.vh")}).isEmpty()) << "the year's kept save";
    EXPECT_NE(window->gameScreen(), nullptr);
}

// A short press and release of Play opens the chooser and arms nothing.
TEST_F(AppShellTest, AShortClickOnPlayOpensTheChooser)
{
    launch();
    QTest::mouseClick(window->mainMenu()->playButton(), Qt::LeftButton);
    settleShell();
    EXPECT_FALSE(window->mainMenu()->easterEggArmed());
    EXPECT_NE(window->mainMenu()->chooser(), nullptr);
}

// The info card's Tutorial starts the tutorial chapter afresh, its Manual opens the manual.
TEST_F(AppShellTest, TheInfoCardStartsTheTutorialAfreshOrOpensTheManual)
{
    const QString oldTutorial = describedSlot(QStringLiteral("GaldricTrainer"), QStringLiteral("Pupils"), 0, QDateTime::currentDateTimeUtc());
    launch();
    MainMenuController* menu = window->mainMenu();
    QTest::mouseClick(menu->introButton(), Qt::LeftButton);
    settleShell();
    ASSERT_NE(menu->infoCard(), nullptr);
    SaveScreenshot(window->root(), QStringLiteral("app-info-card"));
    QTest::mouseClick(menu->infoCard()->manualButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([menu] { return menu->manual() != nullptr; }, 3000)) << "Manual opens the manual";
    QTest::mouseClick(menu->manual()->closeButton(), Qt::LeftButton);
    settleShell();
    ASSERT_TRUE(WaitUntil([menu] { return menu->manual() == nullptr; }, 3000)) << "its close button closes the manual";
    ASSERT_TRUE(WaitUntil([menu] { return menu->infoCard() == nullptr; }, 3000)) << "the card goes with the manual";

    QTest::mouseClick(menu->introButton(), Qt::LeftButton);
    settleShell();
    ASSERT_NE(menu->infoCard(), nullptr);
    QTest::mouseClick(menu->infoCard()->tutorialButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([] { return Game::sharedGameExists(); }, 3000)) << "Tutorial starts a game";
    EXPECT_EQ(Game::sharedGame().chapterID(), QStringLiteral("GaldricTrainer"));
    EXPECT_FALSE(QFileInfo::exists(QDir(oldTutorial).filePath(SavedGame::saveInfoFileName()))) << "the old tutorial game goes";
    ASSERT_NE(window->gameScreen(), nullptr);
    ASSERT_NE(Tutorial::sharedTutorial(), nullptr);
    EXPECT_TRUE(Tutorial::sharedTutorial()->isTrainer()) << "the tutorial game plays the guided engine";
    // Back at the menu the guided engine stays behind with its game.
    window->gameScreen()->unwindToMainMenu();
    settleShell();
    EXPECT_TRUE(Tutorial::sharedTutorial() == nullptr || !Tutorial::sharedTutorial()->isTrainer());
}

// A long press on the picture clears the buttons away until it is let go.
TEST_F(AppShellTest, ALongPressOnThePictureClearsTheButtonsUntilReleased)
{
    launch();
    MainMenuController* menu = window->mainMenu();
    QTest::mousePress(menu, Qt::LeftButton, {}, QPoint(60, 60));
    ASSERT_TRUE(WaitUntil([menu] { return menu->pictureUnobstructed(); }, 2000)) << "the long press clears the buttons";
    EXPECT_FALSE(menu->playButton()->isVisible());
    QTest::mouseRelease(menu, Qt::LeftButton, {}, QPoint(60, 60));
    ASSERT_TRUE(WaitUntil([menu] { return !menu->pictureUnobstructed(); }, 2000)) << "letting go brings them back";
    EXPECT_TRUE(menu->playButton()->isVisible());
}

// An announcement shows on the placard; a numbered one is remembered unless it is persistent,
// and a page's resources are never loaded.
TEST_F(AppShellTest, ThePlacardShowsAnAnnouncementAndRemembersItsNumberUnlessPersistent)
{
    launch();
    MainMenuController* menu = window->mainMenu();
    EXPECT_FALSE(menu->placard()->isVisible());
    UserDefaults& settings = UserDefaults::standardUserDefaults();
    settings.removeObjectForKey(QStringLiteral("lastAnnouncementID"));
    const auto post = [](int id, bool persistent) {
        NotificationCenter::defaultCenter().post(kPlacardAvailableNotification, nullptr,
                                                 {{QStringLiteral("data"), QByteArray("<p>The spring <b>fair</b> is open.</p><img src=\"file:///etc/hostname\">")},
                                                  {QStringLiteral("type"), QStringLiteral("text/html")},
                                                  {QStringLiteral("id"), id},
                                                  {QStringLiteral("persistent"), persistent}});
    };
    post(7, true);
    EXPECT_TRUE(menu->placard()->isVisible());
    EXPECT_FALSE(settings.objectForKey(QStringLiteral("lastAnnouncementID")).isValid()) << "a persistent one is not remembered";
    post(9, false);
    EXPECT_EQ(settings.integerForKey(QStringLiteral("lastAnnouncementID")), 9);
    auto* page = menu->placard()->findChild<QTextBrowser*>(QStringLiteral("marketing"));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->toPlainText().contains(QStringLiteral("The spring fair is open.")));
    EXPECT_FALSE(page->loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("file:///etc/hostname"))).isValid());
    SaveScreenshot(window->root(), QStringLiteral("app-main-menu-placard"));
    settings.removeObjectForKey(QStringLiteral("lastAnnouncementID"));
}

// In QA mode a real game's report packs its save into the archive mailed through the outbox.
TEST_F(AppShellTest, AReportOfASavedGamePacksItsSave)
{
    savedGame(13);
    launch(true);
    ChooseGameController* chooser = openChooser();
    ASSERT_NE(chooser, nullptr);
    chooser->toggleEditing();
    chooser->reportRow(1, 0);
    const QDir outbox(MailComposer::outboxFolder());
    EXPECT_EQ(outbox.entryList({QStringLiteral("*.eml")}).size(), 1);
    EXPECT_TRUE(ShellArchiveEntries(ReportMailer::lastArchivePath()).contains(QStringLiteral("Snapshot.vh")));
    QDir(outbox).removeRecursively();
    EXPECT_FALSE(Game::sharedGameExists()) << "the reported game is closed again";
    EXPECT_FALSE(chooser->isEditing());
}

// The achievements: without a signed-in player the menu says why; the sheet shows what was
// earned and asks before resetting.
TEST_F(AppShellTest, TheAchievementsSayWhyTheyCannotShowOrOfferTheirSheet)
{
    launch();
    MainMenuController* menu = window->mainMenu();
    QTest::mouseClick(menu->achievementsButton(), Qt::LeftButton);
    settleShell();
    ASSERT_NE(VarnholDialog::current(), nullptr);
    EXPECT_EQ(VarnholDialog::current()->findChild<QLabel*>(QStringLiteral("titleLabel"))->text(), QStringLiteral("Not Logged In"));
    delete VarnholDialog::current();
    UserDefaults::standardUserDefaults().setBool(false, QStringLiteral("useGameCenter"));
    QTest::mouseClick(menu->achievementsButton(), Qt::LeftButton);
    settleShell();
    ASSERT_NE(VarnholDialog::current(), nullptr);
    EXPECT_EQ(VarnholDialog::current()->findChild<QLabel*>(QStringLiteral("titleLabel"))->text(), QStringLiteral("Game Center Disabled"));
    delete VarnholDialog::current();

    // Signed in (the test runner keeps the service away until a test lets it in), the button
    // offers the sheet.
    AchievementsVh::setEnabledUnderTests(true);
    struct Off {
        ~Off() { AchievementsVh::setEnabledUnderTests(false); }
    } off;
    QTest::mouseClick(menu->achievementsButton(), Qt::LeftButton);
    settleShell();
    auto* sheet = menu->findChild<ActionSheet*>();
    ASSERT_NE(sheet, nullptr);
    SaveScreenshot(window->root(), QStringLiteral("app-achievements-sheet"));
    QTest::mouseClick(sheet->buttonTitled(QStringLiteral("Show Achievements")), Qt::LeftButton);
    settleShell();
    ASSERT_NE(VarnholDialog::current(), nullptr);
    EXPECT_EQ(VarnholDialog::current()->findChild<QLabel*>(QStringLiteral("titleLabel"))->text(), QStringLiteral("Achievements"));
    delete VarnholDialog::current();
    QTest::mouseClick(menu->achievementsButton(), Qt::LeftButton);
    settleShell();
    sheet = menu->findChild<ActionSheet*>();
    ASSERT_NE(sheet, nullptr);
    QTest::mouseClick(sheet->buttonTitled(QStringLiteral("Reset All Achievements")), Qt::LeftButton);
    settleShell();
    ASSERT_NE(VarnholDialog::current(), nullptr);
    EXPECT_EQ(VarnholDialog::current()->findChild<QLabel*>(QStringLiteral("titleLabel"))->text(), QStringLiteral("Really Reset?"));
    QTest::mouseClick(VarnholDialog::current()->findChild<StandardButton*>(QStringLiteral("button1")), Qt::LeftButton);
    settleShell();
}

// The links sheet offers the pages the configuration names and opens the one chosen.
TEST_F(AppShellTest, TheLinksSheetOpensTheGamesPage)
{
    QStringList pages;
    SiblingChapters::setPageOpener([&](const QString& url) { pages << url; });
    launch();
    QTest::mouseClick(window->mainMenu()->linksButton(), Qt::LeftButton);
    settleShell();
    auto* sheet = window->mainMenu()->findChild<ActionSheet*>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->buttonTitled(QStringLiteral("The makers' earlier game")), nullptr) << "a page the configuration lacks";
    QTest::mouseClick(sheet->buttonTitled(QStringLiteral("The game's web page")), Qt::LeftButton);
    settleShell();
    EXPECT_EQ(pages, QStringList{QStringLiteral("https://varnhol.example.org/")});
    EXPECT_EQ(window->mainMenu()->findChild<ActionSheet*>(), nullptr) << "the sheet goes";
}

// --- The settings overlay -----------------------------------------------------------------------

TEST_F(AppShellTest, TheSettingsOverlayTogglesEachSettingAndClosesToTheMenu)
{
    launch();
    QTest::mouseClick(window->mainMenu()->settingsButton(), Qt::LeftButton);
    settleShell();
    ControlsOverlay* overlay = window->mainMenu()->controls();
    ASSERT_NE(overlay, nullptr);
    UserDefaults& settings = UserDefaults::standardUserDefaults();
    struct Case {
        Checkbox* box;
        const char* setting;
    };
    const Case cases[] = {{overlay->adventureMusic(), "adventureMusic"}, {overlay->backgroundMusic(), "seasonMusic"},
                          {overlay->soundEffects(), "soundEffects"},     {overlay->largeFont(), "largeFont"},
                          {overlay->showTutorial(), "enableTutorial"}};
    SaveScreenshot(window->root(), QStringLiteral("app-settings"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        const bool before = settings.boolForKey(QString::fromLatin1(c.setting));
        EXPECT_EQ(c.box->isSelected(), before) << "the checkbox shows its setting";
        QTest::mouseClick(c.box, Qt::LeftButton);
        EXPECT_EQ(settings.boolForKey(QString::fromLatin1(c.setting)), !before);
        EXPECT_EQ(c.box->isSelected(), !before);
    }
    // Reset turns the tips on again, also when it replaces the engine in place.
    Tutorial::setSharedTutorial(Tutorial::create(Tutorial::urlFor(QStringLiteral("TutorialTips")), false));
    ASSERT_NE(Tutorial::sharedTutorial(), nullptr);
    Tutorial::sharedTutorial()->setEnabled(false);
    QTest::mouseClick(overlay->resetButton(), Qt::LeftButton);
    EXPECT_TRUE(settings.boolForKey(QStringLiteral("enableTutorial")));
    EXPECT_TRUE(overlay->showTutorial()->isSelected());
    EXPECT_EQ(overlay->version()->text(), ShortVersionString());
    bool closed = false;
    NotificationCenter::defaultCenter().addObserver(QString::fromLatin1(kCloseToMainMenuNotification), [&](const Notification&) { closed = true; },
                                                    nullptr, this);
    QTest::keyClick(overlay, Qt::Key_Escape);
    settleShell();
    NotificationCenter::defaultCenter().removeObserversOf(this);
    EXPECT_TRUE(closed);
    EXPECT_EQ(window->mainMenu()->controls(), nullptr);
}

// On every profile the settings overlay shows all its settings, buttons, version and notice
// whole and apart (the phone's panel is 335 points high), and the notice's year reads whole.
TEST_F(AppShellTest, TheSettingsOverlayFitsOnEveryProfile)
{
    for (const char* name : {"tablet", "phone"}) {
        const QString profile = QLatin1String(name);
        SCOPED_TRACE(name);
        launch(false, {QStringLiteral("varnhol"), QStringLiteral("--layout"), profile});
        ASSERT_EQ(DeviceProfile::current().name, profile);
        QTest::mouseClick(window->mainMenu()->settingsButton(), Qt::LeftButton);
        settleShell();
        ControlsOverlay* overlay = window->mainMenu()->controls();
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(CutTexts(window->root()), QStringList());
        EXPECT_EQ(CoveredControls(window->root()), QStringList());
        QList<QWidget*> parts = {overlay->adventureMusic(), overlay->backgroundMusic(), overlay->soundEffects(), overlay->largeFont(),
                                 overlay->showTutorial(),   overlay->resetButton(),     overlay->version(),      overlay->copyrightLabel()};
        parts.append(overlay->findChild<QWidget*>(QStringLiteral("closeButton")));
        ASSERT_FALSE(parts.contains(nullptr));
        for (qsizetype i = 0; i < parts.size(); ++i) {
            const QRect a(parts[i]->mapTo(window->root(), QPoint(0, 0)), parts[i]->size());
            EXPECT_TRUE(QRect(QPoint(0, 0), overlay->size()).contains(QRect(parts[i]->mapTo(overlay, QPoint(0, 0)), parts[i]->size())))
                << parts[i]->objectName().toStdString() << " inside the overlay";
            for (qsizetype j = i + 1; j < parts.size(); ++j) {
                const QRect b(parts[j]->mapTo(window->root(), QPoint(0, 0)), parts[j]->size());
                EXPECT_FALSE(a.intersects(b)) << parts[i]->objectName().toStdString() << " on " << parts[j]->objectName().toStdString();
            }
        }
        EXPECT_EQ(overlay->copyrightLabel()->textFormat(), Qt::PlainText);
        EXPECT_TRUE(overlay->copyrightLabel()->text().endsWith(QStringLiteral("2026")));
        SaveScreenshot(window->root(), QStringLiteral("app-settings-%1").arg(profile));
        QTest::keyClick(overlay, Qt::Key_Escape);
        settleShell();
        window.reset();
        delegate.reset();
    }
}

// --- The window ---------------------------------------------------------------------------------

// The window opens at the profile's size (or smaller, to fit the screen) and the view scales the
// root to any size, keeping its aspect; "--layout" picks the profile.
TEST_F(AppShellTest, TheWindowOpensAtTheProfilesSizeAndScalesToAnySize)
{
    launch();
    EXPECT_TRUE(window->screen()->availableGeometry().contains(window->frameGeometry()));
    EXPECT_NEAR(double(window->width()) / window->height(), 1024.0 / 768, 0.01);
    EXPECT_EQ(window->root()->size(), QSize(1024, 768));
    window->resize(512, 600);
    settleShell();
    EXPECT_NEAR(window->view()->scale(), 0.5, 0.01);
    EXPECT_EQ(window->root()->size(), QSize(1024, 768)) << "the root keeps the profile's size";
    window.reset();
    delegate.reset();

    delegate = std::make_unique<AppDelegate>(SaveManager::sharedManager());
    delegate->setArguments({QStringLiteral("varnhol"), QStringLiteral("--layout"), QStringLiteral("phone")});
    delegate->willFinishLaunching();
    EXPECT_EQ(DeviceProfile::current().layout, DeviceLayout::Phone);
    window = std::make_unique<AppWindow>(SaveManager::sharedManager(), false);
    EXPECT_EQ(window->root()->size(), DeviceProfile::current().screenSize.toSize());
    window->showMainMenu();
    window->show();
    settleShell();
    SaveScreenshot(window->root(), QStringLiteral("app-main-menu-phone"));
    MainMenuController* menu = window->mainMenu();
    for (QWidget* button : {static_cast<QWidget*>(menu->playButton()), static_cast<QWidget*>(menu->introButton()),
                            static_cast<QWidget*>(menu->settingsButton()), static_cast<QWidget*>(menu->achievementsButton()),
                            static_cast<QWidget*>(menu->manualButton()), static_cast<QWidget*>(menu->quitButton())})
        EXPECT_TRUE(menu->rect().contains(button->geometry())) << button->objectName().toStdString() << " lies inside the phone's screen";
    window.reset();
    delegate->setArguments({QStringLiteral("varnhol"), QStringLiteral("--layout"), QStringLiteral("watch")});
    delegate->willFinishLaunching();
    EXPECT_FALSE(delegate->layoutError().isEmpty());
    EXPECT_EQ(DeviceProfile::current().layout, DeviceLayout::Tablet);
}

// Each profile's first window fits the screen's free area, frame included, at the profile's
// aspect: at the profile's own size where that fits.
TEST_F(AppShellTest, TheFirstWindowFitsTheScreen)
{
    EXPECT_EQ(AppWindow::initialSize(QSize(1024, 768), QSize(1920, 1080)), QSize(1024, 768));
    EXPECT_EQ(AppWindow::initialSize(QSize(1366, 1024), QSize(1920, 1000)), QSize(1333, 1000));
    EXPECT_EQ(AppWindow::initialSize(QSize(812, 375), QSize(800, 800)), QSize(800, 369));
    for (const char* layout : {"phone", "tablet", "large", "wide"}) {
        SCOPED_TRACE(layout);
        delegate = std::make_unique<AppDelegate>(SaveManager::sharedManager());
        delegate->setArguments({QStringLiteral("varnhol"), QStringLiteral("--layout"), QString::fromLatin1(layout)});
        delegate->willFinishLaunching();
        const QSize game = DeviceProfile::current().screenSize.toSize();
        window = std::make_unique<AppWindow>(SaveManager::sharedManager(), false);
        window->showMainMenu();
        window->show();
        settleShell();
        const QRect free = window->screen()->availableGeometry();
        EXPECT_TRUE(free.contains(window->frameGeometry())) << "frame " << window->frameGeometry().width() << "x"
                                                             << window->frameGeometry().height() << " on " << free.width()
                                                             << "x" << free.height();
        EXPECT_NEAR(double(window->width()) / window->height(), double(game.width()) / game.height(), 0.01);
        if (game.width() <= free.width() && game.height() <= free.height()) {
            EXPECT_EQ(window->size(), game);
        }
        window.reset();
        delegate.reset();
    }
}

// --- Other chapters -------------------------------------------------------------------------------

TEST_F(AppShellTest, AnotherChapterStartsItsProgramWithTheFromURLOrOpensItsPage)
{
    QTemporaryDir programs;
    const QString argsFile = QDir(programs.path()).filePath(QStringLiteral("args.txt"));
    const QString program = QDir(programs.path()).filePath(QStringLiteral("varnhol-hearthfall"));
    QFile script(program);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\n").arg(argsFile).toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QStringList pages;
    SiblingChapters::setPageOpener([&](const QString& url) { pages << url; });

    EXPECT_EQ(SiblingChapters::urlForChapter(QStringLiteral("Hearthfall")), QStringLiteral("varnhol-hearthfall://from/Galdric"));
    EXPECT_TRUE(SiblingChapters::urlForChapter(QStringLiteral("GaldricTrainer")).isEmpty()) << "a chapter without a scheme";
    EXPECT_TRUE(SiblingChapters::programForURL(QStringLiteral("../bin/sh://from/Galdric"), programs.path()).isEmpty());
    EXPECT_EQ(SiblingChapters::launchChapter(QStringLiteral("Hearthfall"), programs.path()), QStringLiteral("program"));
    ASSERT_TRUE(WaitUntil([&] { return QFileInfo(argsFile).size() > 0; })) << "the chapter's program ran with its argument";
    QFile args(argsFile);
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(args.readAll()), QStringLiteral("varnhol-hearthfall://from/Galdric"));
    EXPECT_TRUE(pages.isEmpty());

    QTemporaryDir empty;
    EXPECT_EQ(SiblingChapters::launchChapter(QStringLiteral("Hearthfall"), empty.path()), QStringLiteral("page"));
    EXPECT_EQ(pages, QStringList{QStringLiteral("https://varnhol.example.org/hearthfall/")});

    // A URL handed to this program is noted and ignored.
    launch();
    EXPECT_FALSE(delegate->openURL(QStringLiteral("varnhol-hearthfall://from/Hearthfall")));
    EXPECT_FALSE(Game::sharedGameExists());
}

}  // namespace
