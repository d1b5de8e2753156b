// The application shell as main() starts it, on the shared save folders: the settings the shell
// touches put back after each test, the save folders of the sample chapters cleared, the start
// (delegate, window, main menu), the saved-games chooser, and real games of the sample chapter
// saved in slots. For the shell's tests and the whole-game play-through.
#pragma once

#include "GameScreenFixture.h"
#include "KeyPlayer.h"
#include "ScreenPlayer.h"
#include "TestSupport.h"
#include "UiHarness.h"
#include "WaitUntil.h"
#include "WindowLook.h"

#include "app/ActionSheet.h"
#include "app/AppDelegate.h"
#include "app/AppWindow.h"
#include "app/ChooseGameController.h"
#include "app/ControlsOverlay.h"
#include "app/CrashCapture.h"
#include "app/MainMenuController.h"
#include "app/SiblingChapters.h"
#include "game/Game.h"
#include "game/GameSlot.h"
#include "game/GameTypes.h"
#include "headless/HeadlessTurnDriver.h"
#include "platform/NotificationCenter.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"
#include "platform/RunningUnitTests.h"
#include "platform/UserDefaults.h"
#include "ui/shell/GameController.h"
#include "ui/screens/ManagementMenuController.h"
#include "ui/shell/GameScreenController.h"
#include "ui/shell/ScaledGameView.h"
#include "ui/toolkit/Checkbox.h"
#include "ui/toolkit/DescriptionBox.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/SmallViews.h"
#include "ui/toolkit/MailComposer.h"
#include "ui/toolkit/ReportMailer.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/VarnholDialog.h"
#include "ui/tutorial/Tutorial.h"
#include "utilities/AnnouncementChecker.h"
#include "utilities/ChapterManager.h"
#include "utilities/RuntimeHelpers.h"
#include "utilities/SaveManager.h"
#include "utilities/SavedGame.h"

#include <QDir>
#include <QFile>
#include <QGraphicsView>
#include <QLabel>
#include <QScrollArea>
#include <QTextBrowser>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <zip.h>
#include <sys/wait.h>
#include <unistd.h>

// The settings the shell registers or writes, put back after each test.
inline const char* const kShellSettings[] = {"adventureMusic", "durationDivisor", "enableTutorial", "largeFont", "masterVolume",
                                      "resetPersistentData", "restoreAtLaunch", "seasonMusic", "sendRemoteLogs",
                                      "showReportButton", "soundEffects", "useGameCenter", "crash", "QA", "buildVersion",
                                      "NSAllowsDefaultLineBreakStrategy", "gameScreenAtQuit", "lastSave"};

// The names of the entries of a ZIP archive.
inline QStringList ShellArchiveEntries(const QString& path)
{
    QStringList names;
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!archive) return names;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) names << QString::fromUtf8(zip_get_name(archive, zip_uint64_t(i), 0));
    zip_close(archive);
    return names;
}

// While alive, the program runs as itself and not as under the test runner: for the few steps
// the runner's switch holds back (the quit's record of the game screen, for one).
class ProgramRunsAsItself {
public:
    ProgramRunsAsItself() { SetRunningUnitTests(false); }
    ~ProgramRunsAsItself() { SetRunningUnitTests(true); }
    ProgramRunsAsItself(const ProgramRunsAsItself&) = delete;
    ProgramRunsAsItself& operator=(const ProgramRunsAsItself&) = delete;
};

inline void settleShell(int turns = 8)
{
    for (int i = 0; i < turns; ++i) QTest::qWait(5);
}

class AppShellFixture : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        setDurationDivisor(1e7);
        UserDefaults& settings = UserDefaults::standardUserDefaults();
        for (const char* key : kShellSettings) {
            const QString name = QString::fromLatin1(key);
            m_saved.insert(name, settings.objectForKey(name));
            if (name != QLatin1String("durationDivisor")) settings.removeObjectForKey(name);
        }
        clearSaves();
        CrashCapture::clearCrashStartedForTesting();
        ClearRunFlagsForTesting();
    }
    void TearDown() override
    {
        window.reset();
        delegate.reset();
        Tutorial::setSharedTutorial(nullptr);
        if (VarnholDialog* dialog = VarnholDialog::current()) delete dialog;
        Game::reset();
        Game::setSeedForNextGame(std::nullopt);
        SaveManager::sharedManager().setGameLoader(nullptr);
        clearSaves();
        UserDefaults& settings = UserDefaults::standardUserDefaults();
        QVariantMap registered;
        for (auto it = m_saved.begin(); it != m_saved.end(); ++it) {
            settings.removeObjectForKey(it.key());
            registered.insert(it.key(), it.value());
        }
        // The defaults registered by a test's start go back to what they were.
        settings.registerDefaults(registered);
        CrashCapture::clearCrashStartedForTesting();
        CrashCapture::setTerminator(nullptr);
        CrashCapture::setDialogHost(nullptr);
        SiblingChapters::setPageOpener(nullptr);
        ClearRunFlagsForTesting();
        UiTest::TearDown();
    }
    static void clearSaves()
    {
        SaveManager& saves = SaveManager::sharedManager();
        // A save still on the writer's thread would fail with its folder removed under it.
        saves.waitForWrites();
        for (const QString& chapter : {QStringLiteral("Galdric"), QStringLiteral("GaldricTrainer"), QStringLiteral("Hearthfall")})
            QDir(saves.chapterDirectory(chapter)).removeRecursively();
    }

    // The program's start as main() does it, on the shared save folders (with the program's
    // arguments when given: "--layout phone").
    void launch(bool qaSwitch = false, const QStringList& arguments = {})
    {
        SaveManager::sharedManager().setGameLoader(&loader);
        delegate = std::make_unique<AppDelegate>(SaveManager::sharedManager());
        if (!arguments.isEmpty()) delegate->setArguments(arguments);
        delegate->setQASwitch(qaSwitch);
        delegate->willFinishLaunching();
        window = std::make_unique<AppWindow>(SaveManager::sharedManager(), qaSwitch);
        delegate->setDialogHost([this] { return window->root(); });
        window->showMainMenu();
        window->show();
        delegate->didFinishLaunching();
        settleShell();
    }

    // A slot of the shared save folders with a hand-written description (no game in it).
    QString describedSlot(const QString& chapter, const QString& clan, int state, const QDateTime& saved)
    {
        const QString folder = SaveManager::sharedManager().makeDirectoryForNewGameWithChapterID(chapter);
        EXPECT_FALSE(folder.isEmpty());
        const QVariantMap info{{QStringLiteral("chapter"), chapter}, {QStringLiteral("clan"), clan},
                               {QStringLiteral("years"), 3},         {QStringLiteral("state"), state},
                               {QStringLiteral("time"), QStringLiteral("Sea Season, Year 3")},
                               {QStringLiteral("lastSave"), saved}};
        QString error;
        EXPECT_TRUE(PropertyList::writeFile(QDir(folder).filePath(SavedGame::saveInfoFileName()), info, &error)) << error.toStdString();
        return folder;
    }

    // A real game of the sample chapter played to a season's turn of year `years` (or on to that
    // year's Sacred Time) and saved as its snapshot, the kept saves of the years before beside it.
    QString savedGame(quint32 seed, bool atSacredTime = false, int years = 1)
    {
        SaveManager& saves = SaveManager::sharedManager();
        saves.setGameLoader(&loader);
        const QString folder = saves.makeDirectoryForNewGameWithChapterID(QStringLiteral("Galdric"));
        Game::setSeedForNextGame(seed);
        Game& game = Game::startWithChapterID(QStringLiteral("Galdric"), folder, QString(), 100);
        HeadlessTurnDriver player(game, seed);
        player.setTakesDecisions(false);
        const auto playing = [&] {
            if (atSacredTime) return game.season() != kSacredTime || game.year() < years;
            return game.season() == kSacredTime || game.year() < years || game.turnInYear() % 2 == 0;
        };
        for (int i = 0; i < 40 * years && playing(); ++i) player.playTurn();
        m_clan = game.playerClanName();
        // A game started for tests keeps its own slot.
        const QString slot = game.saveSlot();
        if (slot != folder) QDir(folder).removeRecursively();
        GameController::saveGame(false);
        Game::reset();
        Game::setSeedForNextGame(std::nullopt);
        return slot;
    }

    ChooseGameController* openChooser()
    {
        QTest::mouseClick(window->mainMenu()->playButton(), Qt::LeftButton);
        settleShell();
        ChooseGameController* chooser = window->mainMenu()->chooser();
        EXPECT_NE(chooser, nullptr) << "Play opens the chooser";
        return chooser;
    }

    // The row of `chapterID`'s section whose button reads `title`.
    static SavedGameCell* cellWithButton(ChooseGameController* chooser, const QString& chapterID, const QString& title)
    {
        for (SavedGameCell* cell : chooser->cells())
            if (chooser->dataSource()->chapter(cell->section()).chapterID() == chapterID && cell->button->title(ControlButton::Normal) == title)
                return cell;
        return nullptr;
    }

    // From the main menu: Play, then the sample chapter's NEW GAME pressed with the next game's
    // seed set.
    void pressNewGame(quint32 seed)
    {
        ChooseGameController* chooser = openChooser();
        ASSERT_NE(chooser, nullptr);
        SavedGameCell* start = cellWithButton(chooser, QStringLiteral("Galdric"), QStringLiteral("NEW GAME"));
        ASSERT_NE(start, nullptr);
        Game::setSeedForNextGame(seed);
        QTest::mouseClick(start->button, Qt::LeftButton);
    }

    // The control that holds the keys inside the game's view, a key as the keyboard gives it,
    // and whether a control draws the theme's ring round itself.
    static QWidget* focused() { return keyplayer::holder(); }
    static void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { keyplayer::key(k, modifiers); }
    static bool drawsFocus(QWidget* w) { return keyplayer::showsRing(w); }

    // The program as main() starts it on `layout` ("--layout"), its window `scale` times the
    // game's size so that the game is shown scaled, active so that the keys reach it and the
    // focus shows.
    void startOnProfile(DeviceLayout layout, double scale)
    {
        launch(false, {QStringLiteral("varnhol"), QStringLiteral("--layout"), DeviceProfile::profile(layout).name});
        ASSERT_EQ(DeviceProfile::current().layout, layout);
        window->resize((QSizeF(window->root()->size()) * scale).toSize());
        SettleEventsAndAnimations();
        ASSERT_NEAR(window->view()->scale(), scale, 0.02);
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        SettleEventsAndAnimations();
    }
    // The program started on `layout` with a saved game of the sample chapter in its slots, its
    // window at three quarters of the game's size: the game is shown scaled.
    void startScaledWithSavedGame(quint32 seed, DeviceLayout layout)
    {
        savedGame(seed);
        startOnProfile(layout, 0.75);
    }
    // Both: the program started scaled on `layout` with a saved game, and that game resumed.
    void startAndResumeScaled(quint32 seed, DeviceLayout layout)
    {
        startScaledWithSavedGame(seed, layout);
        if (HasFatalFailure()) return;
        resumeSavedGame();
    }
    // The saved game resumed from the chooser by a click on its RESUME where the window shows it,
    // the window smaller than the game.
    void resumeSavedGame()
    {
        resumeSavedGameAtAnyScale();
        ASSERT_LT(window->view()->scale(), 0.9);
    }
    void resumeSavedGameAtAnyScale()
    {
        ChooseGameController* chooser = openChooser();
        ASSERT_NE(chooser, nullptr);
        SavedGameCell* row = cellWithButton(chooser, QStringLiteral("Galdric"), QStringLiteral("RESUME"));
        ASSERT_NE(row, nullptr);
        windowlook::click(*window, row->button);
        ASSERT_TRUE(WaitUntil([this] { return window->gameScreen() != nullptr; })) << "RESUME opens the game screen";
        SettleEventsAndAnimations();
    }

    GameSlotLoader loader;
    std::unique_ptr<AppDelegate> delegate;
    std::unique_ptr<AppWindow> window;
    QString m_clan;
    QVariantMap m_saved;
};

// The program on each profile (the test's parameter), played by keys as a player without a
// mouse plays it.
class ProfileWindowFixture : public AppShellFixture, public ::testing::WithParamInterface<DeviceLayout> {
protected:
    void SetUp() override
    {
        AppShellFixture::SetUp();
        useLayout(GetParam());
    }
    GameScreenController* shell() const { return window ? window->gameScreen() : nullptr; }
    static int current() { return GameController::sharedController().currentScreen(); }
    void startOnProfile(double scale) { AppShellFixture::startOnProfile(GetParam(), scale); }
    void click(const QWidget* widget) { windowlook::click(*window, widget); }
    // The turn's end played out by clicks on whatever shows (scenes, news, battles, results),
    // then the balloons put away.
    void playTheTurnOutByClicks()
    {
        const auto clickInWindow = [this](QAbstractButton* button) { click(button); };
        for (int step = 0; step < 100 && screenplayer::answerWhatShows(clickInWindow); ++step) {
            ASSERT_FALSE(HasFatalFailure());
            SettleEventsAndAnimations();
        }
        GameUI::hideAllDescriptions();
        SettleEventsAndAnimations();
    }

    // Play, then RESUME, each by Return, from the main menu that starts with the keys on Play.
    void resumeByKeys()
    {
        ASSERT_EQ(focused(), window->mainMenu()->playButton());
        key(Qt::Key_Return);
        ASSERT_TRUE(WaitUntil([this] { return window->mainMenu()->chooser() != nullptr; })) << "Return on Play opens the chooser";
        key(Qt::Key_Return);
        ASSERT_TRUE(WaitUntil([this] { return shell() != nullptr; })) << "Return on RESUME opens the game";
        SettleEventsAndAnimations();
    }
    // A management screen by keys: its entry on the side menu, or on the phone on the menu
    // screen that Escape leads to.
    void openScreenByKeys(int screen)
    {
        if (GameUI::smallLayout()) {
            key(Qt::Key_Escape);
            ASSERT_EQ(current(), screen_Menu);
            auto* menu = InstalledScreen<ManagementMenuController>(shell());
            ASSERT_NE(menu, nullptr);
            keys.press(menu->buttonForScreen(screen));
        } else {
            keys.press(shell()->sideMenu()->buttonForScreen(screen));
        }
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(current(), screen);
    }
    // A management screen opened as the player opens it by the mouse: the side menu's entry on
    // the tablet, the HUD's Menu and then the menu screen's entry on the phone (nothing when it is
    // up already).
    void openScreenByClicks(int screen)
    {
        if (current() == screen) return;
        if (GameUI::smallLayout()) {
            click(shell()->guidance()->menuButton());
            ASSERT_EQ(current(), screen_Menu);
            auto* menu = InstalledScreen<ManagementMenuController>(shell());
            ASSERT_NE(menu, nullptr);
            click(menu->buttonForScreen(screen));
        } else {
            click(shell()->sideMenu()->buttonForScreen(screen));
        }
        ASSERT_EQ(current(), screen);
    }
    // The shown screen's visible, enabled button of that accessible name; none when it has none.
    QAbstractButton* shownButtonNamed(const QString& name) const
    {
        QAbstractButton* found = nullptr;
        for (auto* button : shell()->installedScreen()->findChildren<QAbstractButton*>())
            if (button->accessibleName() == name && button->isVisible() && button->isEnabled()) found = button;
        return found;
    }

    KeyPlayer keys;
};

// The program on each profile with the tips off, so that nothing covers what a test looks at.
class TipsOffWindowFixture : public ProfileWindowFixture {
protected:
    void SetUp() override
    {
        ProfileWindowFixture::SetUp();
        // Tips off, so that no card covers the screen.
        UserDefaults::standardUserDefaults().setBool(false, QStringLiteral("enableTutorial"));
    }
    void TearDown() override
    {
        ProfileWindowFixture::TearDown();
        UserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("enableTutorial"));
    }
};
