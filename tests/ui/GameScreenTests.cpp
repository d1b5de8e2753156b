// The game screen on a started game of the sample chapter kept in a save slot: screens shown by
// number with their notifications, the Map and Relations transitions, dialogs on the blackdrop,
// the HUD's element sets by profile, the season button, and the turn loop run on the screen.
// Scenes, news, battles and their results play on their screens, answered as a player would.
#include "TestSupport.h"
#include "DrawingChecks.h"
#include "SceneTestSupport.h"
#include "GameScreenFixture.h"
#include "UiHarness.h"
#include "ScreenPlayer.h"

#include "utilities/SaveManager.h"
#include "game/Game.h"
#include "game/GameTypes.h"
#include "headless/HeadlessTurnDriver.h"
#include "model/Clan.h"
#include "model/Person.h"
#include "platform/NotificationCenter.h"
#include "playerclan/PlayerClan.h"
#include "script/QueueKinds.h"
#include "script/SceneQueue.h"
#include "ui/screens/MagicScreenController.h"
#include "ui/screens/ManagementMenuController.h"
#include "ui/screens/SacredTimeScreenController.h"
#include "ui/screens/VellumController.h"
#include "ui/shell/GameController.h"
#include "ui/shell/GameScreenController.h"
#include "ui/shell/GuidanceController.h"
#include "ui/shell/ScaledGameView.h"
#include "ui/shell/ScreenControllers.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/BundleImages.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/QuantityLabel.h"
#include "ui/toolkit/SmallViews.h"
#include "ui/toolkit/UIView+Corvel.h"
#include "ui/tutorial/TrainerTopic.h"
#include "ui/tutorial/Tutorial.h"
#include "platform/UserDefaults.h"
#include "game/GameCalendar.h"

#include <QFontMetricsF>
#include <QLabel>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListView>
#include <QTemporaryDir>
#include <QAbstractAnimation>
#include <QTest>
#include <memory>

namespace {

class GameScreenTest : public GameScreenFixture {
protected:
    // Plays what the loop put on screen to its end on the scene, news, battle and results
    // screens, answered as a player would; the number of answers given.
    int finishWhatShows(quint32) { return screenplayer::finishWhatShows([] { settle(); }); }
    PlaceholderScreen* placeholder() const
    {
        BaseController* installed = screen->installedScreen();
        if (auto* vellum = qobject_cast<VellumController*>(installed)) installed = vellum->interior();
        return qobject_cast<PlaceholderScreen*>(installed);
    }

};

// A screen shown by number is installed in the container with its row's margins, becomes the
// current (and for management screens the last management and the game's) screen, and the
// update and screen notifications follow in that order.
TEST_F(GameScreenTest, AScreenShownByNumberIsInstalledAndItsNotificationsFollow)
{
    Game& game = startGame(3);
    open();
    GameController& loop = GameController::sharedController();
    ASSERT_EQ(loop.currentScreen(), screen_Clan) << "a game picked up on a season's turn starts on the Clan screen";
    QStringList heard;
    NotificationCenter& center = NotificationCenter::defaultCenter();
    const auto a = center.addObserver(QString::fromLatin1(kUpdateUINotification), [&](const Notification& n) {
        if (!n.object) heard << QStringLiteral("update");
    });
    const auto b = center.addObserver(QStringLiteral("Vh:Screen"), [&](const Notification& n) {
        heard << QStringLiteral("screen %1").arg(n.userInfo.value(QStringLiteral("screen")).toInt());
        EXPECT_EQ(n.object, screen.get());
    });
    screen->showManagementScreen(screen_Wealth, false);
    settle();
    EXPECT_EQ(heard, (QStringList{QStringLiteral("update"), QStringLiteral("screen 6")}));
    ASSERT_NE(screen->installedScreen(), nullptr);
    EXPECT_EQ(screen->installedScreen()->screenIndex(), screen_Wealth);
    EXPECT_EQ(placeholder(), nullptr) << "the Wealth screen is written";
    // A screen not written yet shows a placeholder that names it.
    EXPECT_EQ(PlaceholderScreen(QStringLiteral("WealthScreenController"), screen_Wealth).caption(), QStringLiteral("screen_Wealth (6)"));
    EXPECT_EQ(loop.currentScreen(), screen_Wealth);
    EXPECT_EQ(loop.lastManagementScreen(), screen_Wealth);
    EXPECT_EQ(game.currentScreen(), screen_Wealth);
    EXPECT_EQ(screen->installedScreen()->parentWidget(), screen->screenContainer());
    EXPECT_EQ(screen->installedScreen()->geometry().left(), int(GameUI::sideMenuWidth())) << "beside the side menu";
    EXPECT_FALSE(screen->installedScreen()->testAttribute(Qt::WA_TransparentForMouseEvents));

    // The screen already up: nothing is made, the notifications still come.
    heard.clear();
    BaseController* before = screen->installedScreen();
    screen->showManagementScreen(screen_Wealth, false);
    EXPECT_EQ(screen->installedScreen(), before);
    EXPECT_EQ(heard, (QStringList{QStringLiteral("update"), QStringLiteral("screen 6")}));

    // A number without a row is refused with a logged error, and nothing is posted.
    heard.clear();
    LogCapture log;
    screen->showManagementScreen(screen_Marketing, false);
    EXPECT_EQ(screen->installedScreen(), before);
    EXPECT_TRUE(heard.isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("Unable to create screen 52")));

    // The first screen of a year is the Clan screen, and the notification says 1.
    heard.clear();
    screen->showManagementScreen(screen_FirstOfYear, false);
    EXPECT_EQ(heard, (QStringList{QStringLiteral("update"), QStringLiteral("screen 1")}));
    EXPECT_EQ(loop.currentScreen(), screen_Clan);
    center.removeObserver(a);
    center.removeObserver(b);
}

// From the Map to the Relations screen the Relations screen animates its own entrance: the new
// screen takes clicks at once. Back to the Map, the Relations screen animates its exit and the
// Map takes clicks when that is over. Both are recorded as management transitions.
TEST_F(GameScreenTest, TheMapAndRelationsScreensRunTheirOwnTransitions)
{
    startGame(4);
    FakeClock clock;
    open();
    screen->showManagementScreen(screen_Map, false);
    ASSERT_EQ(screen->installedScreen()->screenIndex(), screen_Map);

    screen->showManagementScreen(screen_Relations, true);
    EXPECT_EQ(screen->installedScreen()->screenIndex(), screen_Relations);
    EXPECT_FALSE(screen->installedScreen()->testAttribute(Qt::WA_TransparentForMouseEvents)) << "no slide to wait for";
    EXPECT_EQ(screen->lastTransition(), transition_Management);

    screen->showManagementScreen(screen_Map, true);
    BaseController* map = screen->installedScreen();
    EXPECT_EQ(map->screenIndex(), screen_Map);
    EXPECT_TRUE(map->testAttribute(Qt::WA_TransparentForMouseEvents)) << "the Relations screen is still leaving";
    clock.advance(GameUI::standardDuration() + 0.001);
    EXPECT_FALSE(map->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(screen->lastTransition(), transition_Management);

    // Between two other management screens the new one slides, and takes clicks after it.
    screen->showManagementScreen(screen_War, true);
    EXPECT_TRUE(screen->installedScreen()->testAttribute(Qt::WA_TransparentForMouseEvents));
    settle();
    EXPECT_FALSE(screen->installedScreen()->testAttribute(Qt::WA_TransparentForMouseEvents));
}

// A screen replaced before its slide in has ended takes the screen it slid over with it: a dialog
// opened and closed at once over a screen still sliding in must not leave the screen before it
// behind, half off the screen and painted on every frame from then on.
TEST_F(GameScreenTest, AScreenCutShortInItsSlideTakesTheScreenItReplacedWithIt)
{
    startGame(5);
    open();
    QPointer<BaseController> clan = screen->installedScreen();
    ASSERT_EQ(clan->screenIndex(), screen_Clan);
    setDurationDivisor(0.01);  // slides of minutes: only the test ends what it needs ended

    screen->showManagementScreen(screen_Magic, true);
    QPointer<BaseController> magic = screen->installedScreen();
    ASSERT_EQ(magic->screenIndex(), screen_Magic);
    ASSERT_NE(UIViewCorvel::runningAnimation(magic, QStringLiteral("transform")), nullptr);
    screen->showManagementScreen(screen_Emissary, true);
    screen->showManagementScreen(screen_Clan, false);
    // Closing the dialog fades the Magic screen out; at the fade's end, its slide unfinished, it
    // goes from the screen (kept, it waits hidden for its return).
    QAbstractAnimation* fade = UIViewCorvel::runningAnimation(magic, QStringLiteral("alpha"));
    ASSERT_NE(fade, nullptr);
    fade->setCurrentTime(fade->totalDuration());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(magic.isNull());
    EXPECT_FALSE(magic->isVisible());
    EXPECT_EQ(screen->keptScreen(screen_Magic), magic.data());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // what went with it

    EXPECT_TRUE(clan.isNull()) << "the screen the Magic screen slid over is still there";
    int clanScreens = 0;
    for (BaseController* view : screen->findChildren<BaseController*>())
        if (view->screenIndex() == screen_Clan) ++clanScreens;
    EXPECT_EQ(clanScreens, 1);
    EXPECT_EQ(screen->installedScreen()->screenIndex(), screen_Clan);
}

// A dialog is framed in vellum on the dialog blackdrop; closing it (the HUD's close button on the
// phone, Escape on the tablet, whose dialogs carry their own) returns to the last management
// screen and the blackdrop goes.
TEST_F(GameScreenTest, DialogsSitOnTheBlackdropAndCloseToTheLastManagementScreen)
{
    for (DeviceLayout layout : {DeviceLayout::Phone, DeviceLayout::Tablet}) {
        useLayout(layout);
        startGame(5);
        open();
        screen->showManagementScreen(screen_Magic, false);
        screen->showManagementScreen(screen_Emissary, false);
        settle();
        ASSERT_NE(qobject_cast<VellumController*>(screen->installedScreen()), nullptr);
        EXPECT_EQ(qobject_cast<VellumController*>(screen->installedScreen())->interior()->screenIndex(), screen_Emissary);
        EXPECT_TRUE(screen->isShowingBlackdrop());
        EXPECT_FALSE(screen->dialogBlackdrop()->isHidden());
        EXPECT_EQ(GameController::sharedController().lastManagementScreen(), screen_Magic) << "a dialog is not a management screen";
        if (layout == DeviceLayout::Phone) {
            ASSERT_TRUE(screen->guidance()->closeButton()->isVisible());
            QTest::mouseClick(screen->guidance()->closeButton(), Qt::LeftButton);
        } else {
            QTest::keyClick(screen.get(), Qt::Key_Escape);
        }
        settle();
        EXPECT_EQ(screen->installedScreen()->screenIndex(), screen_Magic) << DeviceProfile::current().name.toStdString();
        EXPECT_FALSE(screen->isShowingBlackdrop());
        screen.reset();
        Game::reset();
    }
}

// Each screen's row gives the HUD its element set by layout: exactly the parts of the set show,
// once the screen has come in as it comes in for the player (animated; the side menu's tabs
// where the tablet shows them).
TEST_F(GameScreenTest, TheHudShowsTheElementSetOfEachScreenByProfile)
{
    const struct {
        int screen;
        int tablet, phone;  // the element sets
    } rows[] = {{screen_Clan, 0x1053, 0x79},       {screen_Map, 0x492, 0x499},     {screen_Lore, 0x12, 0x18},
                {screen_Saga, 0x8012, 0x18},       {screen_SacredTime, 0x1053, 0x71},  {screen_Emissary, 0x1053, 0x271},
                {screen_Manual, 0x2, 0x0}};
    // The tablet's screens with advice keep the council's row up; the phone's comes on demand.
    const int parts[] = {element_Strip, element_MenuButton, element_Help, element_Advice, element_Statistics, element_MapInfo,
                         element_Proceed, element_Close, element_Explore, element_Advisors};
    for (DeviceLayout layout : {DeviceLayout::Tablet, DeviceLayout::Phone}) {
        useLayout(layout);
        startGame(7);
        open();
        for (const auto& row : rows) {
            ManagementMenuController* menu = screen->sideMenu();
            QWidget* tab = menu && menu->isVisible() ? menu->buttonForScreen(row.screen) : nullptr;
            if (tab && tab->isVisible()) QTest::mouseClick(tab, Qt::LeftButton);
            else screen->showManagementScreen(row.screen, true);
            settle();
            const int set = layout == DeviceLayout::Tablet ? row.tablet : row.phone;
            GuidanceController* hud = screen->guidance();
            EXPECT_EQ(hud->elements(), set) << row.screen;
            for (int part : parts) {
                QWidget* view = hud->viewForElement(part);
                ASSERT_NE(view, nullptr) << GuidanceElementDescription(part).toStdString();
                EXPECT_EQ(view->isVisible(), (set & part) != 0)
                    << DeviceProfile::current().name.toStdString() << " screen " << row.screen << " "
                    << GuidanceElementDescription(part).toStdString();
            }
            if (layout == DeviceLayout::Tablet) {
                EXPECT_EQ(screen->sideMenu()->isVisible(), (set & element_Menu) != 0) << row.screen;
            }
        }
        EXPECT_EQ(Game::integerVariable(QStringLiteral("screenSize")), layout == DeviceLayout::Tablet ? 2 : 1);
        screen.reset();
        Game::reset();
    }
}

// Every season's name shows whole on the HUD's strip, on a management screen and on the screen
// that brings the season buttons out (the phone's menu screen, the tablet's side menu): set a
// little smaller where its room beside the buttons is short, never cut.
TEST_F(GameScreenTest, EverySeasonsNameShowsWholeOnTheStrip)
{
    for (DeviceLayout layout : {DeviceLayout::Tablet, DeviceLayout::Phone}) {
        useLayout(layout);
        Game& game = startGame(7);
        open();
        const int start = game.time();
        for (int turn = 0; turn < kTurnsPerYear; ++turn) {
            game.setTime(start + turn);
            for (int number : {screen_Clan, screen_Menu}) {
                screen->showManagementScreen(number, false);
                settle();
                NotificationCenter::defaultCenter().post(QString::fromLatin1(kUpdateUINotification));
                settle();
                QLabel* season = screen->guidance()->seasonLabel();
                if (!season->isVisible()) continue;
                SCOPED_TRACE(testing::Message() << DeviceProfile::current().name.toStdString() << " screen " << number << ": "
                                                << season->text().toStdString());
                ASSERT_EQ(season->text(), game.seasonName());
                const double words = QFontMetricsF(season->font()).horizontalAdvance(season->text());
                EXPECT_LE(words, season->contentsRect().width() + 1) << "the name is cut";
                EXPECT_GE(season->font().pointSizeF(), GameUI::boldTextFont().pointSizeF() * 0.7) << "set too small to read";
                for (const QString& fault : CutTexts(screen.get()))
                    EXPECT_FALSE(fault.contains(QStringLiteral("\"%1\"").arg(season->text()))) << fault.toStdString();
            }
        }
        screen.reset();
        Game::reset();
    }
}

// Going from a management screen's set to the Map's on the tablet: the strip slides out to the
// bottom, the help to the right, the statistics fade; the map information fades in, and the
// explore group slides in from the right only after the help has gone. To a dialog's set
// (the same as the management screen's) nothing moves.
TEST_F(GameScreenTest, TheHudMovesEachElementTowardsItsOwnEdge)
{
    startGame(14);
    open();
    setDurationDivisor(10);  // the theme's own durations
    GuidanceController* hud = screen->guidance();
    using UIViewCorvel::runningAnimation;
    hud->adaptToElements(0x53, 3, true);
    EXPECT_EQ(runningAnimation(hud->strip(), QStringLiteral("transform")), nullptr) << "nothing moves between equal sets";
    EXPECT_EQ(runningAnimation(hud->statistics(), QStringLiteral("alpha")), nullptr);

    hud->adaptToElements(0x482, 3, true);
    const QAbstractAnimation* strip = runningAnimation(hud->strip(), QStringLiteral("transform"));
    const QAbstractAnimation* help = runningAnimation(hud->helpButton(), QStringLiteral("transform"));
    const QAbstractAnimation* explore = runningAnimation(hud->explore(), QStringLiteral("transform"));
    ASSERT_NE(strip, nullptr);
    ASSERT_NE(help, nullptr);
    ASSERT_NE(explore, nullptr);
    EXPECT_NE(runningAnimation(hud->statistics(), QStringLiteral("alpha")), nullptr);
    EXPECT_TRUE(hud->mapInfo()->isHidden()) << "the map information fades in after the statistics' fade delay";
    EXPECT_GT(explore->totalDuration(), help->totalDuration()) << "the explore group waits for the help's slide";
    // Until the chain's last step has come (the map information's fade, after the statistics'
    // delay) and no view of the HUD animates: however late a loaded machine runs the clock.
    EXPECT_TRUE(QTest::qWaitFor([&] { return hud->mapInfo()->isVisible() && UIViewCorvel::runningAnimationCount(hud) == 0; }, 10000));
    EXPECT_FALSE(hud->strip()->isVisible());
    EXPECT_FALSE(hud->helpButton()->isVisible());
    EXPECT_FALSE(hud->statistics()->isVisible());
    EXPECT_TRUE(hud->mapInfo()->isVisible());
    EXPECT_TRUE(hud->explore()->isVisible());
    EXPECT_EQ(hud->elements(), 0x482);
}

// The advice button shows the face of the first council member, or of the expedition's leader
// while an expedition advises; a face that stays is not drawn again.
TEST_F(GameScreenTest, TheAdviceButtonShowsTheSpeakersFace)
{
    startGame(15);
    open();
    PlayerClan* clan = PlayerClan::playerClan();
    AdviceButton* button = screen->guidance()->adviceButton();
    const int chief = clan->ring(1);
    ASSERT_GT(chief, 0);
    const QString chiefFace = QStringLiteral("Faces/%1.png").arg(clan->personWithIndex(chief)->face());
    EXPECT_EQ(button->currentFace(), chiefFace);
    const bool faceDrawn = !BundleImages::imageNamed(chiefFace).isNull()
                           || !BundleImages::imageNamed(clan->personWithIndex(chief)->face()).isNull();
    EXPECT_EQ(!button->image(ControlButton::Normal).isNull(), faceDrawn) << chiefFace.toStdString();

    int leader = 0;
    for (int index = 1; index <= int(clan->leaders().size()) && !leader; ++index)
        if (clan->personWithIndex(index)->face() != clan->personWithIndex(chief)->face()) leader = index;
    ASSERT_GT(leader, 0);
    Game::setVariableToInteger(QStringLiteral("expeditionLeader"), leader);
    Game::setVariableToInteger(QStringLiteral("expeditionAdvice"), 1);
    button->updateButtonFace();
    EXPECT_EQ(button->currentFace(), QStringLiteral("Faces/%1.png").arg(clan->personWithIndex(leader)->face()));
    Game::setVariableToInteger(QStringLiteral("expeditionAdvice"), 0);
    button->updateButtonFace();
    EXPECT_EQ(button->currentFace(), chiefFace);
}

// The season button opens its confirmation; the confirmation spends the whole season (two turns
// from a season's first turn) and the management screen returns; the HUD shows the new season.
TEST_F(GameScreenTest, TheSeasonButtonAndItsConfirmationAdvanceTheSeasonOnce)
{
    for (DeviceLayout layout : {DeviceLayout::Tablet, DeviceLayout::Phone}) {
        useLayout(layout);
        Game& game = startGame(8);
        open();
        GuidanceController* hud = screen->guidance();
        if (layout == DeviceLayout::Phone) {
            QTest::mouseClick(hud->menuButton(), Qt::LeftButton);
            settle();
            ASSERT_EQ(GameController::sharedController().currentScreen(), screen_Menu);
            EXPECT_TRUE(hud->seasonButtons()->isVisible());
        }
        const int time = game.time();
        const int season = game.season();
        ControlButton* advance = hud->advanceSeasonButton();
        ControlButton* confirm = hud->advanceConfirmButton();
        ASSERT_TRUE(advance->isVisible());
        EXPECT_FALSE(confirm->isVisible());
        QTest::mouseClick(advance, Qt::LeftButton);
        settle();
        ASSERT_TRUE(confirm->isVisible());
        EXPECT_EQ(game.time(), time) << "the first click only asks";
        // The confirmation comes out whole inside its group, clear of the counters.
        const QRect confirmShown(confirm->mapTo(hud, QPoint()), confirm->size());
        EXPECT_TRUE(QRect(confirm->parentWidget()->mapTo(hud, QPoint()), confirm->parentWidget()->size()).contains(confirmShown));
        EXPECT_FALSE(confirmShown.intersects(QRect(hud->statistics()->mapTo(hud, QPoint()), hud->statistics()->size())))
            << "the confirmation covers the counters on the " << DeviceProfile::current().name.toStdString();
        QTest::mouseClick(confirm, Qt::LeftButton);
        settle();
        finishWhatShows(8);
        EXPECT_EQ(game.time(), time + 2) << DeviceProfile::current().name.toStdString();
        EXPECT_NE(game.season(), season);
        EXPECT_FALSE(GameController::sharedController().advancingEntireSeason());
        EXPECT_EQ(GameController::sharedController().currentScreen(), screen_Clan);
        EXPECT_EQ(hud->seasonLabel()->text(), game.seasonName());
        EXPECT_EQ(hud->counter(0)->currentValue(), PlayerClan::playerClan()->goods()) << "the goods counter follows the clan";
        SaveManager::sharedManager().waitForWrites();  // the save is written on the writer's thread
        EXPECT_TRUE(QFileInfo::exists(QDir(Game::sharedGame().saveSlot()).filePath(QStringLiteral("Snapshot.vh"))));
        screen.reset();
        Game::reset();
    }
}

// The loop run on the game screen: raids called off are dropped, the due news shows and, once
// over, time moves on and the management screen returns with the snapshot saved.
TEST_F(GameScreenTest, TheScreenLoopDropsCalledOffRaidsAndShowsWhatIsDue)
{
    Game& game = startGame(9);
    open();
    QList<Clan*> raiders;
    for (Clan* clan : Clan::allClans())
        if (!clan->isPlayerClan() && !clan->isGroup() && clan->isActive() && raiders.size() < 2) raiders << clan;
    ASSERT_EQ(raiders.size(), 2);
    Game::setVariableToClan(QStringLiteral("peaceBond"), raiders[0]);
    Game::setVariableToClan(QStringLiteral("cancelRaids"), raiders[1]);
    const QueueItemPtr bonded = game.queue().queueRaid(type_Raid, 0, raiders[0]->index(), 1);
    const QueueItemPtr cancelled = game.queue().queueRaid(type_Raid, 0, raiders[1]->index(), 1);
    game.queue().queueScript(QStringLiteral("news_NoRaid"), 0);
    const int time = game.time();
    SaveManager::sharedManager().waitForWrites();  // the save is written on the writer's thread
    QFile::remove(QDir(game.saveSlot()).filePath(QStringLiteral("Snapshot.vh")));
    GameController::sharedController().advanceTurn();
    settle();
    EXPECT_FALSE(game.queue().items().contains(bonded));
    EXPECT_FALSE(game.queue().items().contains(cancelled));
    EXPECT_GE(finishWhatShows(9), 1) << "the news showed";
    EXPECT_EQ(game.time(), time + 1);
    EXPECT_EQ(GameController::sharedController().currentScreen(), screen_Clan);
    EXPECT_TRUE(game.isInSavableState());
    SaveManager::sharedManager().waitForWrites();  // the save is written on the writer's thread
    EXPECT_TRUE(QFileInfo::exists(QDir(Game::sharedGame().saveSlot()).filePath(QStringLiteral("Snapshot.vh"))));
}

// A turn that ends in Sacred Time writes the snapshot and the year's kept save, and the Sacred
// Time screen comes up on the dialog blackdrop.
TEST_F(GameScreenTest, SacredTimeWritesTheSnapshotAndTheKeptSave)
{
    Game& game = startGame(10, 1, false);
    {
        HeadlessTurnDriver player(game, 10);
        player.setTakesDecisions(false);
        for (int i = 0; i < 12 && game.turnInYear() != 10; ++i) player.playTurn();
        ASSERT_EQ(game.turnInYear(), 10);
        ASSERT_EQ(player.dispatchRunnableItems(), 0);
    }
    open();
    // Under the test runner a game keeps its saves in its quick-start slot.
    const QDir folder(game.saveSlot());
    const QString kept = QStringLiteral("Save-%1.vh").arg(game.year());
    SaveManager::sharedManager().waitForWrites();  // the save is written on the writer's thread
    QFile::remove(folder.filePath(kept));
    GameController::sharedController().advanceTurn();
    settle();
    finishWhatShows(10);
    ASSERT_EQ(game.season(), kSacredTime);
    EXPECT_EQ(GameController::sharedController().currentScreen(), screen_SacredTime);
    auto* vellum = qobject_cast<VellumController*>(screen->installedScreen());
    ASSERT_NE(vellum, nullptr);
    EXPECT_NE(qobject_cast<SacredTimeScreenController*>(vellum->interior()), nullptr);
    EXPECT_TRUE(screen->isShowingBlackdrop());
    SaveManager::sharedManager().waitForWrites();  // the save is written on the writer's thread
    EXPECT_TRUE(QFileInfo::exists(folder.filePath(QStringLiteral("Snapshot.vh"))));
    EXPECT_TRUE(QFileInfo::exists(folder.filePath(kept))) << folder.entryList().join(QLatin1Char(' ')).toStdString();
}

// While the trainer runs, reaching the screen its topic waits for ends the topic and brings the
// next one's card; the note "advanceTrainer" on the final topic ends the trainer, closes the game
// and goes back to the main menu.
TEST_F(GameScreenTest, TheTrainerAdvancesOnItsScreenAndEndsOnItsNote)
{
    startGame(13);
    struct Cleanup {
        ~Cleanup()
        {
            Tutorial::setSharedTutorial(nullptr);
            GameScreenController::setMainMenuHandler({});
            UserDefaults::standardUserDefaults().removeObjectForKey(QString::fromLatin1(kTrainerCompletedSetting));
            UserDefaults::standardUserDefaults().removeObjectForKey(QString::fromLatin1(kTrainerIndexSetting));
        }
    } cleanup;
    Tutorial::setSharedTutorial(Tutorial::create(Tutorial::urlFor(QStringLiteral("TrainerTips")), true, 1,
                                                 Tutorial::urlFor(QStringLiteral("TrainerTopics"))));
    ASSERT_NE(Tutorial::sharedTutorial(), nullptr);
    ASSERT_EQ(Tutorial::sharedTutorial()->trainerTopic()->allow(), screen_Magic) << "the topic that waits for the Magic screen";
    open();
    EXPECT_EQ(Tutorial::sharedTutorial()->trainerIndex(), 1) << "the Clan screen is not the one the topic waits for";
    QTest::mouseClick(screen->sideMenu()->buttonForScreen(screen_Magic), Qt::LeftButton);
    settle();
    EXPECT_EQ(GameController::sharedController().currentScreen(), screen_Magic);
    ASSERT_EQ(Tutorial::sharedTutorial()->trainerIndex(), 2);
    // The next topic waits for a god of the list.
    ASSERT_EQ(Tutorial::sharedTutorial()->trainerTopic()->availableUI(), QStringLiteral("List"));
    auto* magic = installed<MagicScreenController>();
    ASSERT_NE(magic, nullptr);
    QListView* gods = magic->deityList();
    ASSERT_GT(gods->model()->rowCount(), 0);
    QTest::mouseClick(gods->viewport(), Qt::LeftButton, {}, gods->visualRect(gods->model()->index(0, 0)).center());
    settle();
    ASSERT_EQ(Tutorial::sharedTutorial()->trainerIndex(), 3);
    EXPECT_TRUE(Tutorial::sharedTutorial()->trainerTopic()->isFinal());
    ASSERT_NE(screen->tutorialController(), nullptr) << "the final topic's card";

    bool unwound = false;
    GameScreenController::setMainMenuHandler([&unwound] { unwound = true; });
    EXPECT_TRUE(Tutorial::sharedTutorial()->showNote(QString::fromLatin1(kAdvanceTrainerNote), 0));
    EXPECT_TRUE(unwound);
    EXPECT_EQ(GameScreenController::sharedScreenController(), nullptr);
    EXPECT_FALSE(Game::sharedGameExists());
    EXPECT_TRUE(UserDefaults::standardUserDefaults().boolForKey(QString::fromLatin1(kTrainerCompletedSetting)));
}

// The game screen with its HUD on the tablet and the phone, for people to look at.
TEST_F(GameScreenTest, ScreenshotsOfTheGameScreenWithItsHud)
{
    for (DeviceLayout layout : {DeviceLayout::Tablet, DeviceLayout::Phone}) {
        useLayout(layout);
        startGame(11);
        open();
        settle();
        EXPECT_EQ(screen->size(), QSize(int(GameUI::screenWidth()), int(GameUI::screenHeight())));
        SaveCheckedScreenshot(screen.get(), QStringLiteral("GameScreen-Clan-%1").arg(DeviceProfile::current().name));
        screen->showManagementScreen(screen_Emissary, false);
        settle();
        SaveCheckedScreenshot(screen.get(), QStringLiteral("GameScreen-Dialog-%1").arg(DeviceProfile::current().name));
        if (layout == DeviceLayout::Phone) {
            screen->showManagementScreen(screen_Clan, false);
            QTest::mouseClick(screen->guidance()->menuButton(), Qt::LeftButton);
            settle();
            SaveCheckedScreenshot(screen.get(), QStringLiteral("GameScreen-Menu-%1").arg(DeviceProfile::current().name));
        }
        screen.reset();
        Game::reset();
    }
}

// The view scales the game screen to any window and keeps its aspect: the game fills the window
// along the side that binds, to the pixel (a window of the game's own size draws it at 1, not
// resampled), centred along the other.
TEST_F(GameScreenTest, TheGameViewScalesToTheWindowAndKeepsItsAspect)
{
    startGame(12);
    auto* content = new GameScreenController();
    ScaledGameView view(content);
    struct Case {
        QSize window;
        double scale;
    };
    for (const Case& c : {Case{QSize(2048, 1536), 2.0}, Case{QSize(1024, 768), 1.0}, Case{QSize(2048, 768), 1.0}, Case{QSize(512, 900), 0.5}}) {
        view.resize(c.window);
        view.show();
        settle();
        EXPECT_DOUBLE_EQ(view.scale(), c.scale) << c.window.width() << "x" << c.window.height();
        EXPECT_EQ(content->size(), QSize(1024, 768)) << "the screen keeps its size in points";
        const QPoint topLeft = view.mapFromScene(QPointF(0, 0));
        const QPoint bottomRight = view.mapFromScene(QPointF(content->width(), content->height()));
        const QSize shown = (QSizeF(content->size()) * c.scale).toSize();
        EXPECT_EQ(QSize(bottomRight.x() - topLeft.x(), bottomRight.y() - topLeft.y()), shown) << "drawn from " << topLeft.x() << "," << topLeft.y();
        EXPECT_EQ(topLeft, QPoint((c.window.width() - shown.width()) / 2, (c.window.height() - shown.height()) / 2)) << "centred";
    }
}

}  // namespace
