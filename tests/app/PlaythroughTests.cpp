// One game of the sample chapter played as a person plays it, only by clicks and keys on real
// widgets, in the program's window at a size that scales the game and resized twice on the way
// (on the tablet and the phone profiles), looking after every step that each visible control and
// text is drawn where its widget is: the main menu's NEW GAME, the intro's questionnaire and the
// clan's name, two years of seasons with a decision taken through its dialog on every management
// turn (every kind of decision the screens offer, each checked in the engine's state once it is
// taken; the emissary by keys alone), every scene answered by a click on a response, battles
// fought round by round, Sacred Time allotted, the news read; then back to the main menu, RESUME
// from the chooser (the resumed game is the saved one) and one more season. Nothing may log an
// error on the way. The first sight of each kind of screen (with the council up on the phone)
// shows no text cut, none over another or under a balloon and no control covered.
#include "AppShellFixture.h"
#include "DrawingChecks.h"
#include "GameScreenFixture.h"
#include "SceneTestSupport.h"
#include "ScreenPlayer.h"
#include "TutorialTestSupport.h"
#include "SaveTestSupport.h"

#include "utilities/SaveManager.h"
#include "game/Mission.h"
#include "game/Saga.h"
#include "model/Clan.h"
#include "playerclan/PlayerClan.h"
#include "script/MissionTypes.h"
#include "script/SceneQueue.h"
#include "model/Person.h"
#include "playerclan/RingDecisions.h"
#include "ui/dialogs/BuildDialogController.h"
#include "ui/dialogs/CaravanDialogController.h"
#include "ui/dialogs/EmissaryDialogController.h"
#include "ui/dialogs/MapScreenController.h"
#include "ui/dialogs/RaidDialogController.h"
#include "ui/dialogs/ReorganizeDialogController.h"
#include "ui/dialogs/ResultsOverlay.h"
#include "ui/dialogs/RitualDialogController.h"
#include "ui/dialogs/SacrificeDialogController.h"
#include "ui/dialogs/VentureDialogController.h"
#include "ui/dialogs/WarriorsDialogController.h"
#include "ui/screens/MapMaker.h"
#include "ui/scene/BattleController.h"
#include "ui/scene/IntroController.h"
#include "combat/Combat.h"
#include "ui/screens/ClanScreenController.h"
#include "ui/screens/ControlsScreenController.h"
#include "ui/screens/AdvisorsView.h"
#include "ui/screens/MagicScreenController.h"
#include "ui/screens/ManagementController.h"
#include "ui/screens/PageButton.h"
#include "ui/screens/PersonList.h"
#include "ui/screens/ManagementMenuController.h"
#include "ui/screens/RelationsScreenController.h"
#include "ui/screens/SacredTimeScreenController.h"
#include "ui/screens/VellumController.h"
#include "ui/screens/WarScreenController.h"
#include "ui/screens/WealthScreenController.h"
#include "ui/shell/GuidanceController.h"
#include "ui/shell/ScreenTable.h"
#include "ui/toolkit/Checkbox.h"
#include "ui/toolkit/DeityDataSource.h"
#include "ui/toolkit/ListFilter.h"
#include "ui/toolkit/RingSlider.h"

#include <QAbstractScrollArea>
#include <QtEndian>
#include <cmath>
#include <QDir>
#include <QSet>
#include <QListView>
#include <QPointer>
#include <QScreen>
#include <QWheelEvent>

namespace {

// A press as a person makes it: the mouse on the button's middle.
void pressWithMouse(QAbstractButton* button)
{
    ASSERT_TRUE(button->isVisible()) << button->objectName().toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
}

void clickRow(QListView* list, int row)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 0)).center());
}

// A slider stepped up by its plus button, as a player taps it.
void stepUp(RingSlider* slider, int times)
{
    for (int i = 0; i < times && slider->value() < slider->maximumValue() && slider->plusButton()->isEnabled(); ++i)
        QTest::mouseClick(slider->plusButton(), Qt::LeftButton);
}

// The slot loader of the program that also keeps the bytes a loaded game would save at once,
// before any screen shows it (a screen's council composes remarks, which draw on the game's
// random numbers).
class RecordingSlotLoader : public GameSlotLoader {
public:
    SlotGame* loadFromSlot(const QString& folder, const QString& fileName, QString* error, bool rebuildMap) override
    {
        SlotGame* loaded = GameSlotLoader::loadFromSlot(folder, fileName, error, rebuildMap);
        if (loaded && Game::sharedGameExists() && &Game::sharedGame().slotGame() == loaded) {
            savedTime = Game::sharedGame().lastSave();
            bytesAtLoad = Game::sharedGame().saveStreamBytes();
            recordedTime = Game::sharedGame().lastSave();
        }
        return loaded;
    }
    QByteArray bytesAtLoad;
    QDateTime savedTime;     // the time the loaded game was saved
    QDateTime recordedTime;  // the time of the bytes kept here
};

// Where a save stream's body holds `time` as a time of saving: seconds since 1 January 2001 UTC
// as a little-endian double, to the millisecond the saved file keeps.
QList<qsizetype> savedTimesIn(const QByteArray& body, const QDateTime& time)
{
    const double seconds = double(time.toMSecsSinceEpoch()) / 1000.0 - 978307200.0;
    QList<qsizetype> found;
    for (qsizetype at = 0; at + 8 <= body.size(); ++at)
        if (std::fabs(qFromLittleEndian<double>(body.constData() + at) - seconds) < 0.002) found << at;
    return found;
}

class PlaythroughTest : public AppShellFixture, public ::testing::WithParamInterface<DeviceLayout> {
protected:
    // The profile is the player's setting, which the program reads as it starts.
    void SetUp() override
    {
        AppShellFixture::SetUp();
        UserDefaults::standardUserDefaults().setObject(DeviceProfile::profile(GetParam()).name, QStringLiteral("layout"));
    }
    void TearDown() override
    {
        AppShellFixture::TearDown();
        UserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("layout"));
        MapMaker::resetForTesting();
    }
    RecordingSlotLoader recorder;

    // The program's window at three quarters of the profile's screen (the window fits the
    // screen's free area, which is small offscreen): the game is shown scaled.
    void launchScaled()
    {
        launch();
        const QSizeF screen = DeviceProfile::current().screenSize;
        window->resize((screen * 0.75).toSize());
        settle();
        ASSERT_LT(window->view()->scale(), 0.8);
        ASSERT_GT(window->view()->scale(), 0.7);
    }

    // The window resized as a player drags its edge, to `size` (a multiple of the profile's
    // screen): the game keeps its aspect at the scale the narrower side allows, with bars of the
    // background beside it or above and below it.
    void resizeWindow(QSizeF size)
    {
        const QSizeF screen = DeviceProfile::current().screenSize;
        window->resize(QSizeF(screen.width() * size.width(), screen.height() * size.height()).toSize());
        settle();
        EXPECT_NEAR(window->view()->scale(), std::min(size.width(), size.height()), 0.02) << "the game scales to the narrower side";
    }

    // After every step: what the window shows is drawn where its widgets are. The first few
    // steps that fail are told, each with a picture of the window (tests/screenshots/window-faults/).
    void settle()
    {
        SettleEventsAndAnimations();
        if (!window || misdrawnSteps >= kMisdrawnStepsTold) return;
        const QStringList misdrawn = MisdrawnWidgets(window.get());
        if (misdrawn.isEmpty()) return;
        ++misdrawnSteps;
        QDir().mkpath(ScreenshotFolder() + QStringLiteral("/window-faults"));
        const QString picture = QStringLiteral("window-faults/%1-%2").arg(DeviceProfile::current().name).arg(misdrawnSteps);
        // The window's pixels as the platform shows them: what the checks compared.
        if (QScreen* shown = window->screen()) shown->grabWindow(window->winId()).save(ScreenshotFolder() + QLatin1Char('/') + picture + QStringLiteral(".png"));
        BaseController* screen = shell() ? shell()->installedScreen() : nullptr;
        ADD_FAILURE() << "drawn away from its widget on "
                      << (screen ? screen->metaObject()->className() : window->mainMenu()->isVisible() ? "the main menu" : "the window")
                      << " (" << picture.toStdString() << ".png):\n"
                      << misdrawn.join(QLatin1Char('\n')).toStdString();
    }
    int misdrawnSteps = 0;
    static constexpr int kMisdrawnStepsTold = 5;

    // On the phone the game is played through the intro, the naming and its years of seasons,
    // with one dialog opened from the War screen and closed again, and no decisions: reaching
    // every screen through the phone's menu is not played here.
    bool onPhone() const { return GetParam() == DeviceLayout::Phone; }
    GameScreenController* shell() const { return window ? window->gameScreen() : nullptr; }
    static int currentScreen() { return GameController::sharedController().currentScreen(); }

    // The screen or dialog up now, looked for inside a vellum.
    template <typename T>
    T* installed() const
    {
        return InstalledScreen<T>(shell());
    }

    // A management screen opened by its tab in the side menu.
    template <typename T>
    T* openByTab(int screenNumber)
    {
        if (currentScreen() != screenNumber) {
            ManagementMenuController* menu = shell()->sideMenu();
            if (!menu) {
                // The phone: the HUD's menu button opens the menu as a screen of its own.
                pressWithMouse(shell()->guidance()->menuButton());
                settle();
                menu = installed<ManagementMenuController>();
            }
            EXPECT_NE(menu, nullptr);
            if (!menu) return nullptr;
            pressWithMouse(menu->buttonForScreen(screenNumber));
            settle();
        }
        T* screen = installed<T>();
        EXPECT_NE(screen, nullptr) << "the tab opens its screen";
        if (screen) sightOfTheScreen();
        return screen;
    }

    // The dialog a screen's button opens, when the button is there to press; none otherwise.
    template <typename Dialog>
    Dialog* openDialogWith(QAbstractButton* button)
    {
        if (!button->isVisible() || !button->isEnabled()) return nullptr;
        pressWithMouse(button);
        settle();
        auto* dialog = installed<Dialog>();
        EXPECT_NE(dialog, nullptr) << Dialog::staticMetaObject.className() << " is up";
        if (dialog) sightOfTheScreen();
        return dialog;
    }

    // The first time a kind of screen shows in the game, a picture of the window for the tour
    // of every screen (tests/screenshots/tour/), and the window read as a player reads it: no
    // text cut, none over another or under a balloon, no control covered (the HUD, the side
    // panel and the council's seats with the screen).
    void firstSight(const QString& kind)
    {
        if (seen.contains(kind)) return;
        seen.insert(kind);
        QDir().mkpath(ScreenshotFolder() + QStringLiteral("/tour"));
        SaveScreenshot(window->root(), QStringLiteral("tour/%1-%2").arg(DeviceProfile::current().name, kind));
        const QStringList silent = SilentControls(window->root());
        EXPECT_TRUE(silent.isEmpty()) << kind.toStdString() << ": " << silent.join(QStringLiteral(", ")).toStdString();
        const QStringList faults = LayoutFaults(window.get());
        EXPECT_TRUE(faults.isEmpty()) << kind.toStdString() << " (tour/" << DeviceProfile::current().name.toStdString() << "-"
                                      << kind.toStdString() << ".png):\n" << faults.join(QLatin1Char('\n')).toStdString();
    }
    QSet<QString> seen;

    // The management screen or dialog up now, seen for the first time as its kind (its class).
    void sightOfTheScreen()
    {
        BaseController* up = shell()->installedScreen();
        if (auto* vellum = qobject_cast<VellumController*>(up); vellum && vellum->interior()) up = vellum->interior();
        if (!up) return;
        const QString kind = QString::fromLatin1(up->metaObject()->className()).remove(QStringLiteral("Controller"));
        firstSight(kind + QStringLiteral("InPlay"));
        // On the phone the council comes up by the advice button, over the strip and the page's
        // foot: seen once with it up on each kind of screen that offers it.
        GuidanceController* hud = shell()->guidance();
        if (!onPhone() || !hud->adviceButton()->isVisible() || !hud->adviceButton()->isEnabled()) return;
        auto* screen = qobject_cast<ManagementController*>(up);
        if (!screen || seen.contains(kind + QStringLiteral("InPlayCouncil"))) return;
        pressWithMouse(hud->adviceButton());
        settle();
        EXPECT_TRUE(screen->adviceRow() && screen->adviceRow()->isVisible()) << kind.toStdString() << ": the advice button brings the council up";
        firstSight(kind + QStringLiteral("InPlayCouncil"));
        if (hud->hideAdviceButton()->isVisible()) pressWithMouse(hud->hideAdviceButton());
        settle();
    }

    // Answers whatever shows over the turn (scenes, news, battles, results) until a management
    // screen or Sacred Time is up; counts what was answered.
    void answerUntilTheTurnIsOurs()
    {
        for (int step = 0; step < 400; ++step) {
            const bool battle = installed<BattleController>() != nullptr;
            const bool news = shell()->newsScreen() != nullptr;
            if (battle) firstSight(QStringLiteral("Battle"));
            else if (shell()->resultsScreen()) firstSight(QStringLiteral("BattleResults"));
            else if (news) firstSight(QStringLiteral("News"));
            else if (currentScreen() == screen_Scene) firstSight(QStringLiteral("Scene"));
            const auto answerScene = [this](InteractiveController* scene) {
                ++scenesAnswered;
                return scenetest::answerOnce(scene);
            };
            // A decision's report waits over the screen for its close button.
            if (auto* overlay = qobject_cast<ResultsOverlay*>(shell()->modalView())) {
                firstSight(QStringLiteral("DecisionReport"));
                // What came of the decision, in words, from a member of the clan named beside it.
                EXPECT_FALSE(overlay->result()->text().trimmed().isEmpty()) << "the report says what came of the decision";
                if (const Person* speaker = PlayerClan::playerClan()->personWithIndex(overlay->speakerIndex())) {
                    EXPECT_TRUE(overlay->speakerName()->text().contains(speaker->name(), Qt::CaseInsensitive))
                        << overlay->speakerName()->text().toStdString();
                }
                pressWithMouse(overlay->closeButton());
                ++reportsRead;
                settle();
                continue;
            }
            if (!screenplayer::answerWhatShows(pressWithMouse, answerScene)) return;
            if (battle) ++battleSteps;
            if (news) ++newsRead;
            settle();
        }
        ADD_FAILURE() << "the turn never came back to the player";
    }

    // Sacred Time: one level of the first area the magic covers, then Proceed.
    void allotSacredTime()
    {
        auto* sacred = installed<SacredTimeScreenController>();
        ASSERT_NE(sacred, nullptr);
        firstSight(QStringLiteral("SacredTimeInPlay"));
        PlayerClan& us = *PlayerClan::playerClan();
        for (int area = 1; area <= 10 && us.magic() > 0; ++area) {
            Checkbox* box = sacred->checkbox(area, 1);
            if (!box || !box->isVisibleTo(sacred) || !box->isEnabled() || us.sacredTimeMagic(area) > 0) continue;
            const int magic = us.magic();
            QTest::mouseClick(box, Qt::LeftButton);
            EXPECT_EQ(us.sacredTimeMagic(area), 1) << "area " << area;
            EXPECT_EQ(us.magic(), magic - 1);
            ++sacredTimeAllotted;
            break;
        }
        const int year = Game::sharedGame().year();
        // The page's own Proceed, on every layout.
        ASSERT_FALSE(shell()->guidance()->proceedButton()->isVisible()) << "the HUD shows a Proceed beside the page's";
        pressWithMouse(sacred->proceedButton());
        settle();
        answerUntilTheTurnIsOurs();
        EXPECT_EQ(Game::sharedGame().year(), year + 1) << "Sacred Time leads into the new year";
    }

    // The season button and its confirmation: the rest of the season passes.
    void passTheSeason()
    {
        GuidanceController* hud = shell()->guidance();
        const int season = Game::sharedGame().season();
        // On the phone the season's buttons are on the menu screen, which the HUD's Menu opens.
        if (!shell()->sideMenu() && !hud->advanceSeasonButton()->isVisible()) {
            pressWithMouse(hud->menuButton());
            settle();
            EXPECT_EQ(currentScreen(), screen_Menu);
            sightOfTheScreen();
        }
        pressWithMouse(hud->advanceSeasonButton());
        settle();
        pressWithMouse(hud->advanceConfirmButton());
        settle();
        answerUntilTheTurnIsOurs();
        EXPECT_NE(Game::sharedGame().season(), season);
        ++seasonsPassed;
    }

    // Closes a dialog that offers nothing to do now: the decision is not taken. A dialog its
    // close button does not close, or closes onto no screen, strands the player: the test fails
    // there.
    bool giveUp(ManagementDialogController* dialog)
    {
        QPointer<ManagementDialogController> open(dialog);
        const char* name = dialog->metaObject()->className();
        const int time = Game::sharedGame().time();
        // The dialog's own close button; the phone's dialogs leave it to the HUD's.
        QAbstractButton* close = dialog->closeButton()->isVisible() ? dialog->closeButton() : shell()->guidance()->closeButton();
        pressWithMouse(close);
        settle();
        EXPECT_TRUE(!open || !open->isVisible()) << name << ": its close button does not close it";
        // Back on the management screen beneath, the turn still the player's.
        const ScreenInfo* row = ScreenTable::infoForScreen(currentScreen());
        EXPECT_TRUE(row && row->isManagementScreen) << name << ": closed onto screen " << currentScreen();
        BaseController* under = shell()->installedScreen();
        EXPECT_TRUE(under && under != open && under->isVisible()) << name << ": nothing shows beneath it";
        EXPECT_EQ(Game::sharedGame().time(), time) << name << ": closing it played the turn";
        ++dialogsGivenUp;
        return false;
    }

    // The player opens a decision's dialog, looks, and thinks better of it: the dialog's close
    // button takes it away and the screen it came from is back.
    void openAndThinkBetter()
    {
        auto* war = openByTab<WarScreenController>(screen_War);
        auto* dialog = war ? openDialogWith<WarriorsDialogController>(war->adjustWarriorsButton()) : nullptr;
        ASSERT_NE(dialog, nullptr) << "the Warriors dialog opens from the War screen";
        giveUp(dialog);
        EXPECT_EQ(currentScreen(), screen_War) << "the dialog closed onto the War screen";
    }

    // --- Decisions: each opens its dialog by clicks, takes it, and checks that the engine's
    // state changed once and the turn ended. False when the game offers no such decision now.
    // The control that has the keyboard focus inside the game's view, and a key given to it.
    QWidget* keyFocus() const { return window->root() ? window->root()->focusWidget() : nullptr; }
    void key(Qt::Key k)
    {
        QWidget* focused = keyFocus();
        ASSERT_NE(focused, nullptr) << "something has the focus";
        QTest::keyClick(focused, k);
        settle();
    }
    // Tab until `target` has the focus, and where the focus goes no further, Shift+Tab back;
    // false when it never gets there.
    bool tabTo(QWidget* target)
    {
        bool back = false;
        for (int i = 0; i < 120 && keyFocus() != target; ++i) {
            QWidget* before = keyFocus();
            QWidget* focused = before;
            if (!focused) return false;
            QTest::keyClick(focused, back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
            settle();
            if (keyFocus() == before) back = !back;
        }
        return keyFocus() == target;
    }

    // The emissary, by keys alone once the Relations screen is up: Tab to the screen's button
    // and Return, in the dialog Tab to the clans and the arrow keys from the clan the Relations
    // screen left chosen to the one the player means, Tab to the send button and Return. The
    // emissary goes to the clan the keys chose.
    bool sendEmissary()
    {
        auto* relations = openByTab<RelationsScreenController>(screen_Relations);
        if (!relations || relations->dataSource()->rowCount() == 0) return false;
        QListView* list = relations->list();
        const auto clickRow = [&](int row) {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(relations->dataSource()->index(row)).center());
            settle();
        };
        const auto emissaryOffered = [relations] { return relations->emissaryButton()->isVisible() && relations->emissaryButton()->isEnabled(); };
        clickRow(0);
        if (!emissaryOffered()) return false;
        // The clan the player means, and the one the Relations screen is left on, taken now: the
        // dialog takes the screen's place and the screen is gone once the dialog is up. Where
        // the screen offers the emissary for the next clan too, it is left on that one, so that
        // the keys have to move the dialog's choice away from it.
        Clan* target = relations->dataSource()->clanAtRow(0);
        Clan* leftChosen = target;
        if (relations->dataSource()->rowCount() > 1) {
            clickRow(1);
            if (emissaryOffered()) leftChosen = relations->dataSource()->clanAtRow(1);
            else clickRow(0);
        }
        EXPECT_TRUE(tabTo(relations->emissaryButton())) << "the emissary button is reached by Tab";
        key(Qt::Key_Return);
        auto* dialog = installed<EmissaryDialogController>();
        EXPECT_NE(dialog, nullptr) << "Return on the emissary button opens the dialog";
        if (!dialog) return false;
        if (!target) return giveUp(dialog);
        const auto chosenRow = [dialog] {
            const QModelIndexList chosen = dialog->clanList()->selectionModel()->selectedRows();
            return chosen.size() == 1 ? chosen.first().row() : -1;
        };
        // (A clan the emissary cannot visit is not on the dialog's list: none is chosen there.)
        EXPECT_EQ(chosenRow(), int(dialog->clanDataSource()->clans().indexOf(leftChosen))) << "the dialog opens on the Relations screen's clan";
        // The keys go to the list's end and back up to the clan the player means.
        const qsizetype row = dialog->clanDataSource()->clans().indexOf(target);
        if (row < 0) return giveUp(dialog);
        EXPECT_TRUE(tabTo(dialog->clanList())) << "the dialog's clans are reached by Tab";
        key(Qt::Key_End);
        for (int i = 0; i < 40 && dialog->clanList()->currentIndex().row() > row; ++i) key(Qt::Key_Up);
        EXPECT_EQ(chosenRow(), int(row)) << "the keys chose the clan";
        if (chosenRow() != int(row) || !dialog->actionButton()->isEnabled()) return giveUp(dialog);
        EXPECT_EQ(Game::clanVariable(QStringLiteral("otherClan")), target) << "what the scenes read follows the keys";
        Game& game = Game::sharedGame();
        const int sentBefore = game.missionsSent();
        EXPECT_TRUE(tabTo(dialog->actionButton())) << "the send button is reached by Tab";
        key(Qt::Key_Return);
        EXPECT_EQ(game.missionsSent(), sentBefore + 1) << "one emissary";
        ++decisionsByKeys;
        if (leftChosen != target) ++keysMovedOffTheScreensClan;
        // Unless it is back already, the emissary is on the way to the clan the keys chose.
        for (const auto& mission : game.queue().missionsOfType(type_DiplomaticMission)) {
            if (mission->tag() == game.missionsSent()) {
                EXPECT_EQ(std::dynamic_pointer_cast<DiplomaticMission>(mission)->clan(), target->index());
            }
        }
        return true;
    }

    bool sendExploringParty()
    {
        auto* map = openByTab<MapScreenController>(screen_Map);
        if (!map) return false;
        EXPECT_TRUE(WaitUntil([] { return !MapMaker::isPending(); })) << "the map is built";
        settle();
        pressWithMouse(shell()->guidance()->exploreButton());
        settle();
        EXPECT_TRUE(map->isForayShowing()) << "the explore button opens the foray panel";
        if (!map->isForayShowing()) return false;
        if (!map->actionButton()->isEnabled()) {
            // Nobody can go now: the panel's close button takes it away, as the player would.
            pressWithMouse(map->closeButton());
            settle();
            EXPECT_FALSE(map->isForayShowing()) << "the foray panel's close button does not close it";
            return false;
        }
        Game& game = Game::sharedGame();
        const int sentBefore = game.missionsSent();
        pressWithMouse(map->actionButton());
        settle();
        EXPECT_EQ(game.missionsSent(), sentBefore + 1) << "one exploring party";
        return true;
    }

    // A raid or a herd raid from the war screen on the first clan of its list, with the
    // warriors the dialog proposes.
    bool raid(int kind)
    {
        auto* war = openByTab<WarScreenController>(screen_War);
        if (!war) return false;
        auto* dialog = openDialogWith<RaidDialogController>(kind == type_Raid ? war->raidButton() : war->herdRaidButton());
        if (!dialog) return false;
        EXPECT_EQ(dialog->type(), kind);
        if (dialog->dataSource()->rowCount() == 0) return giveUp(dialog);
        clickRow(dialog->raidableClans(), 0);
        Clan* target = dialog->dataSource()->clanAtRow(0);
        if (!dialog->actionButton()->isEnabled()) return giveUp(dialog);
        Game& game = Game::sharedGame();
        pressWithMouse(dialog->actionButton());
        settle();
        // It arrives as the game's battle against the chosen clan, or a scene says what became
        // of it.
        if (Combat* battle = game.battle()) {
            EXPECT_EQ(battle->them().clan(), target);
        } else {
            EXPECT_TRUE(currentScreen() == screen_Scene || shell()->newsScreen() || !game.queue().items().isEmpty()) << "no word of the raid";
        }
        return true;
    }
    bool sendRaid() { return raid(type_Raid); }
    bool sendHerdRaid() { return raid(type_CattleRaid); }

    // Warriors recruited from the clan: the slider stepped up by two.
    bool recruitWarriors()
    {
        auto* war = openByTab<WarScreenController>(screen_War);
        auto* dialog = war ? openDialogWith<WarriorsDialogController>(war->adjustWarriorsButton()) : nullptr;
        if (!dialog) return false;
        PlayerClan& us = *PlayerClan::playerClan();
        const int warriors = us.warriors();
        EXPECT_EQ(dialog->presentWarriors(), warriors);
        stepUp(dialog->slider(), 2);
        if (dialog->slider()->value() <= warriors) return giveUp(dialog);
        // Recruits from the clan's own Bows only.
        if (dialog->recruitOutside()->isSelected()) QTest::mouseClick(dialog->recruitOutside(), Qt::LeftButton);
        if (!dialog->recruitFromClan()->isSelected()) QTest::mouseClick(dialog->recruitFromClan(), Qt::LeftButton);
        EXPECT_TRUE(dialog->recruitFromClan()->isSelected());
        EXPECT_FALSE(dialog->recruitOutside()->isSelected());
        if (!dialog->actionButton()->isEnabled()) return giveUp(dialog);
        const int wanted = dialog->slider()->value();
        pressWithMouse(dialog->actionButton());
        settle();
        EXPECT_LE(us.warriors(), wanted) << "no more than asked for";
        // The report the player reads says how many came of those asked for.
        const int came = us.warriors() - warriors;
        const int asked = wanted - warriors;
        auto* report = qobject_cast<ResultsOverlay*>(shell()->modalView());
        EXPECT_NE(report, nullptr) << "the recruitment is reported";
        if (!report) return true;
        QString expected = came == 0 ? QStringLiteral("We were not able to recruit any warriors.")
                           : came >= 2 && came < asked ? QStringLiteral("We were only able to raise %1 warriors.").arg(came)
                           : came >= 2 ? QStringLiteral("We were able to raise %1 warriors.").arg(came)
                           : QString();
        if (came == 1)
            expected = asked > 1 ? QStringLiteral("There was only one Bow who was ready to become a Sword.")
                                 : QStringLiteral("We promoted our most promising Bow.");
        EXPECT_EQ(report->result()->text(), expected);
        return true;
    }

    // A caravan to the first clan of the dialog's list, selling goods.
    bool sendCaravan()
    {
        auto* wealth = openByTab<WealthScreenController>(screen_Wealth);
        auto* dialog = wealth ? openDialogWith<CaravanDialogController>(wealth->caravanButton()) : nullptr;
        if (!dialog) return false;
        if (dialog->clanList()->model()->rowCount() == 0) return giveUp(dialog);
        clickRow(dialog->clanList(), 0);
        settle();
        for (Checkbox* goal : {dialog->sellGoods(), dialog->buyHerds()}) {
            if (dialog->actionButton()->isEnabled()) break;
            if (goal->isVisible() && goal->isEnabled() && !goal->isSelected()) QTest::mouseClick(goal, Qt::LeftButton);
        }
        if (!dialog->actionButton()->isEnabled()) return giveUp(dialog);
        Game& game = Game::sharedGame();
        const auto* chosen = dynamic_cast<Clan*>(Game::clanVariable(QStringLiteral("otherClan")));
        EXPECT_NE(chosen, nullptr) << "a clan to trade with";
        if (!chosen) return giveUp(dialog);
        const int target = chosen->index();
        const int sentBefore = game.missionsSent();
        pressWithMouse(dialog->actionButton());
        settle();
        EXPECT_EQ(game.missionsSent(), sentBefore + 1) << "one caravan";
        // Unless the winter turned it back at once, the caravan is on the way to the chosen clan.
        for (const auto& mission : game.queue().missionsOfType(type_TradeMission)) {
            if (mission->tag() == game.missionsSent()) {
                EXPECT_EQ(std::dynamic_pointer_cast<TradeMission>(mission)->clan(), target);
            }
        }
        return true;
    }

    // The magic screen on the gods, with the god of that row chosen in its list.
    MagicScreenController* magicOnGod(const std::function<bool(int)>& wanted, int* chosen)
    {
        auto* magic = openByTab<MagicScreenController>(screen_Magic);
        if (!magic) return nullptr;
        if (magic->filter()->value() != MagicScreenController::Gods) {
            ListFilterSegments* tabs = magic->filter()->segments();
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->boundsOf(MagicScreenController::Gods).center().toPoint());
            settle();
        }
        DeityDataSource* gods = magic->deityDataSource();
        for (const int deity : gods->deities()) {
            const int row = int(gods->rowForDeity(deity));
            if (row < 0 || !wanted(deity)) continue;
            clickRow(magic->deityList(), row);
            settle();
            EXPECT_EQ(Game::sharedGame().currentDeity(), deity);
            *chosen = deity;
            return magic;
        }
        return nullptr;
    }

    // A holy place built, or enlarged, for the first god the clan can build for.
    bool buildHolyPlace()
    {
        PlayerClan& us = *PlayerClan::playerClan();
        int deity = 0;
        MagicScreenController* magic = magicOnGod([&us](int d) { return us.canImproveTemple(d) == 1; }, &deity);
        auto* build = magic ? openDialogWith<BuildDialogController>(magic->buildButton()) : nullptr;
        if (!build) return false;
        const int size = us.templeSizeFor(deity);
        PageButton* larger = nullptr;
        for (PageButton* button : {build->buildShrine(), build->buildTemple(), build->buildGreatTemple()})
            if (button->isVisible() && button->isEnabled() && BuildDialogController::sizeOf(button) > size) larger = button;
        if (!larger) return giveUp(build);
        const int goods = us.goods();
        const int herds = us.herds();
        const int wanted = BuildDialogController::sizeOf(larger);
        pressWithMouse(larger);
        EXPECT_EQ(us.templeSizeFor(deity), wanted) << "built";
        // What the new size costs: a shrine 10 goods and 2 herds, a temple 50 and 5, a great
        // temple 100 and 11.
        const struct {
            int goods, herds;
        } cost[] = {{0, 0}, {10, 2}, {50, 5}, {100, 11}};
        EXPECT_TRUE(wanted >= 1 && wanted <= 3) << wanted;
        const auto& price = cost[std::clamp(wanted, 0, 3)];
        EXPECT_EQ(us.goods(), goods - price.goods) << "paid once";
        EXPECT_EQ(us.herds(), herds - price.herds) << "paid once";
        settle();
        return true;
    }

    // A sacrifice to the first god with a holy place: the default blessing, the offering
    // stepped up until the button takes it.
    bool sacrifice()
    {
        PlayerClan& us = *PlayerClan::playerClan();
        int deity = 0;
        MagicScreenController* magic = magicOnGod([&us](int d) { return us.templeSizeFor(d) > 0; }, &deity);
        auto* dialog = magic ? openDialogWith<SacrificeDialogController>(magic->bargainSacrificeButton()) : nullptr;
        if (!dialog) return false;
        EXPECT_EQ(dialog->deity(), deity);
        for (int i = 0; i < 20 && !dialog->actionButton()->isEnabled(); ++i) stepUp(dialog->goodsSlider(), 1);
        if (!dialog->actionButton()->isEnabled()) return giveUp(dialog);
        stepUp(dialog->goodsSlider(), 3);
        const int offered = dialog->goodsSlider()->value();
        const int goods = us.goods();
        pressWithMouse(dialog->actionButton());
        settle();
        EXPECT_EQ(us.goods(), goods - offered) << "the offering is paid once";
        return true;
    }

    // The ritual the dialog offers first, when the clan can perform it.
    bool performRitual()
    {
        auto* magic = openByTab<MagicScreenController>(screen_Magic);
        auto* dialog = magic ? openDialogWith<RitualDialogController>(magic->ritualButton()) : nullptr;
        if (!dialog) return false;
        // The stories the clan knows, tried in turn until one may begin now.
        for (int row = 0; row < dialog->ritualList()->model()->rowCount() && !dialog->startButton()->isEnabled(); ++row) {
            clickRow(dialog->ritualList(), row);
            settle();
        }
        if (!dialog->startButton()->isEnabled()) return giveUp(dialog);
        pressWithMouse(dialog->startButton());
        settle();
        EXPECT_EQ(installed<RitualDialogController>(), nullptr) << "the ritual's scene follows";
        EXPECT_TRUE(GameController::sharedController().mostRecentScene().startsWith(QLatin1String("myth")) ||
                    currentScreen() == screen_Scene)
            << GameController::sharedController().mostRecentScene().toStdString();
        return true;
    }

    // The first venture the clan can start, under the leader the dialog proposes.
    bool startVenture()
    {
        auto* clan = openByTab<ClanScreenController>(screen_Clan);
        auto* dialog = clan ? openDialogWith<VentureDialogController>(clan->ventureButton()) : nullptr;
        if (!dialog) return false;
        for (int row = 0; row < dialog->ventureList()->model()->rowCount() && !dialog->startButton()->isEnabled(); ++row) {
            clickRow(dialog->ventureList(), row);
            settle();
        }
        if (!dialog->startButton()->isEnabled()) return giveUp(dialog);
        const QString venture = dialog->selectedVenture()->ventureID();
        pressWithMouse(dialog->startButton());
        settle();
        EXPECT_TRUE(PlayerClan::playerClan()->ventureIsInEffect(venture)) << venture.toStdString();
        return true;
    }

    // Scrolls the strip of people, as a wheel does, until the card shows whole.
    void scrollToCard(PersonList* list, PersonCell* card)
    {
        QAbstractScrollArea* strip = list->scroller();
        for (int step = 0; step < 60; ++step) {
            const QRect at(card->mapTo(strip->viewport(), QPoint()), card->size());
            if (strip->viewport()->rect().contains(at)) break;
            const int delta = at.left() < 0 ? 120 : -120;
            const QPointF middle = strip->viewport()->rect().center();
            QWheelEvent wheel(middle, strip->viewport()->mapToGlobal(middle), QPoint(), QPoint(delta, 0), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(strip->viewport(), &wheel);
        }
        settle();
        if (!card->initialized()) card->repaint();
    }

    // The council: its last member steps down and the first person eligible off it sits.
    bool reorganizeTheCouncil()
    {
        auto* clan = openByTab<ClanScreenController>(screen_Clan);
        auto* dialog = clan ? openDialogWith<ReorganizeDialogController>(clan->reorganizeButton()) : nullptr;
        if (!dialog) return false;
        PlayerClan& us = *PlayerClan::playerClan();
        PersonList* list = dialog->list();
        // A seat left empty (its member gone) is the one filled; on a full council the last
        // member seated makes room.
        bool vacancy = false;
        for (int position = 1; position <= kMaxRing; ++position) vacancy = vacancy || us.ring(position) <= 0;
        int leaving = -1;
        for (int position = kMaxRing; !vacancy && position > 1 && leaving < 0; --position)
            if (us.ring(position) > 0) leaving = us.ring(position);
        Person* joining = nullptr;
        for (Person* p : list->leaders())
            if (p->ringPosition() == -1 && p->ineligible() == 0 && p->isInClan() && p->isAvailable()) {
                joining = p;
                break;
            }
        PersonCell* leavingCard = leaving > 0 ? list->cellForPersonIndex(leaving) : nullptr;
        PersonCell* joiningCard = joining ? list->cellForPersonIndex(joining->index()) : nullptr;
        if ((!vacancy && !leavingCard) || !joiningCard) return giveUp(dialog);
        if (leavingCard) {
            scrollToCard(list, leavingCard);
            QTest::mouseClick(leavingCard->ringCheckbox(), Qt::LeftButton);
            settle();
        }
        scrollToCard(list, joiningCard);
        if (!joiningCard->ringCheckbox()->isEnabled()) return giveUp(dialog);
        QTest::mouseClick(joiningCard->ringCheckbox(), Qt::LeftButton);
        settle();
        if (!dialog->actionButton()->isEnabled()) return giveUp(dialog);
        const RingDecisions::WorkingRing wanted = dialog->workingRing();
        pressWithMouse(dialog->actionButton());
        settle();
        // The new council sits, but for those the turn it ended took from the clan (the old die
        // as the year turns).
        const RingDecisions::WorkingRing sitting = RingDecisions::currentRing(us);
        for (int seat = 0; seat < kMaxRing; ++seat) {
            const Person* wantedThere = us.findPerson(wanted[size_t(seat)]);
            if (wantedThere && wantedThere->isInClan()) {
                EXPECT_EQ(sitting[size_t(seat)], wanted[size_t(seat)]) << "seat " << seat;
            } else {
                EXPECT_EQ(sitting[size_t(seat)], RingDecisions::kVacantSeat) << "seat " << seat;
            }
        }
        return true;
    }

    struct Decision {
        const char* name;
        bool (PlaythroughTest::*take)();
        int taken = 0;
    };
    std::vector<Decision> decisions{{"raid", &PlaythroughTest::sendRaid},
                                    {"emissary", &PlaythroughTest::sendEmissary},
                                    {"holy place", &PlaythroughTest::buildHolyPlace},
                                    {"caravan", &PlaythroughTest::sendCaravan},
                                    {"warriors", &PlaythroughTest::recruitWarriors},
                                    {"venture", &PlaythroughTest::startVenture},
                                    {"exploring party", &PlaythroughTest::sendExploringParty},
                                    {"sacrifice", &PlaythroughTest::sacrifice},
                                    {"herd raid", &PlaythroughTest::sendHerdRaid},
                                    {"ritual", &PlaythroughTest::performRitual},
                                    {"reorganize the council", &PlaythroughTest::reorganizeTheCouncil}};
    size_t nextDecision = 0;

    // One decision on this management turn: a kind not taken yet if the game offers one now,
    // else the next kind in turn that it offers.
    bool takeADecision()
    {
        if (dialogsGivenUp == 0) openAndThinkBetter();
        if (onPhone()) return false;
        std::vector<size_t> order;
        for (size_t i = 0; i < decisions.size(); ++i)
            if (decisions[i].taken == 0) order.push_back(i);
        for (size_t tried = 0; tried < decisions.size(); ++tried) order.push_back((nextDecision + tried) % decisions.size());
        for (const size_t at : order) {
            Decision& decision = decisions[at];
            SCOPED_TRACE(decision.name);
            const int time = Game::sharedGame().time();
            const bool tookIt = (this->*decision.take)();
            if (tookIt) {
                ++decision.taken;
                nextDecision = (at + 1) % decisions.size();
                answerUntilTheTurnIsOurs();
                EXPECT_GT(Game::sharedGame().time(), time) << "the decision ended the turn";
                return true;
            }
        }
        return false;
    }

    // Plays until the game reaches `year`'s first management turn: a decision on the first turn
    // of every season (and on every turn until each kind was taken once), the season button
    // otherwise, Sacred Time allotted.
    void playUntilYear(int year)
    {
        Game& game = Game::sharedGame();
        int lastSeason = -1;
        for (int turn = 0; turn < 60 && game.year() < year; ++turn) {
            answerUntilTheTurnIsOurs();
            if (::testing::Test::HasFatalFailure()) return;
            sightOfTheScreen();
            if (game.season() == kSacredTime) {
                allotSacredTime();
                continue;
            }
            const bool allTaken = std::all_of(decisions.begin(), decisions.end(), [](const Decision& d) { return d.taken > 0; });
            const bool seasonStart = game.season() != lastSeason;
            lastSeason = game.season();
            if ((seasonStart || !allTaken) && takeADecision()) continue;
            passTheSeason();
        }
        EXPECT_GE(game.year(), year) << "the game reached year " << year;
    }

    int scenesAnswered = 0;
    int reportsRead = 0;
    int battleSteps = 0;
    int newsRead = 0;
    int sacredTimeAllotted = 0;
    int seasonsPassed = 0;
    int decisionsByKeys = 0;
    int dialogsGivenUp = 0;
    // Emissaries whose clan the keys chose away from the one the Relations screen left chosen.
    int keysMovedOffTheScreensClan = 0;
};

TEST_P(PlaythroughTest, ANewGamePlayedByClicksForTwoYearsThenResumedFromTheChooser)
{
    LogCapture log;
    launchScaled();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(DeviceProfile::current().layout, GetParam());
    pressNewGame(17);
    ASSERT_FALSE(HasFatalFailure());
    settle();
    ASSERT_NE(shell(), nullptr) << "NEW GAME opens the game screen";

    // The intro: every page answered by a click, then the clan's name typed and START.
    for (int page = 0; page < 40; ++page) {
        auto* intro = qobject_cast<IntroController*>(shell()->installedScreen());
        ASSERT_NE(intro, nullptr) << "the intro shows until the clan is named";
        firstSight(QStringLiteral("Intro"));
        if (intro->nameField()) break;
        ASSERT_TRUE(scenetest::answerOnce(intro)) << "page " << page;
        settle();
    }
    auto* naming = qobject_cast<IntroController*>(shell()->installedScreen());
    ASSERT_TRUE(naming && naming->nameField());
    firstSight(QStringLiteral("IntroNaming"));
    QTest::mouseClick(naming->nameField(), Qt::LeftButton);
    QTest::keyClicks(naming->nameField(), QStringLiteral("Harrowdale"));
    pressWithMouse(naming->playButton());
    settle();
    Game& game = Game::sharedGame();
    ASSERT_EQ(game.playerClanName(), QStringLiteral("Harrowdale"));

    // Two years of play (one on the phone).
    // A new game opens on the Sacred Time before its first year.
    answerUntilTheTurnIsOurs();
    const int firstYear = game.season() == kSacredTime ? game.year() + 1 : game.year();
    // The first year in a window taller than the game, the rest in one wider than the game and
    // larger than it: the game plays on after each resize, drawn where its widgets are.
    resizeWindow(QSizeF(0.8, 1.0));
    playUntilYear(firstYear + 1);
    ASSERT_FALSE(HasFatalFailure());
    resizeWindow(QSizeF(1.35, 1.15));
    playUntilYear(firstYear + (onPhone() ? 1 : 2));
    ASSERT_FALSE(HasFatalFailure());
    answerUntilTheTurnIsOurs();
    EXPECT_GT(scenesAnswered, 0);
    if (!onPhone()) {
        for (const Decision& decision : decisions) EXPECT_GT(decision.taken, 0) << decision.name << " was never taken";
        EXPECT_GT(battleSteps, 0) << "a battle was fought on the battle screen";
        EXPECT_GT(newsRead, 0);
        EXPECT_GT(decisionsByKeys, 0) << "a decision taken by keys alone";
        EXPECT_GT(keysMovedOffTheScreensClan, 0) << "an emissary sent to another clan than the Relations screen's, chosen by keys";
    }
    EXPECT_GT(sacredTimeAllotted, 0);
    EXPECT_GT(seasonsPassed, 0);
    EXPECT_GT(dialogsGivenUp, 0) << "a dialog opened and closed again";

    // Back to the main menu by the Controls screen's button; the game is saved on the way.
    auto* controls = openByTab<ControlsScreenController>(screen_Controls);
    ASSERT_NE(controls, nullptr);
    const QString slot = game.saveSlot();
    pressWithMouse(controls->mainMenuButton());
    settle();
    ASSERT_EQ(shell(), nullptr) << "the game screen went";
    ASSERT_TRUE(window->mainMenu()->isVisible());
    firstSight(QStringLiteral("MainMenu"));
    SaveManager::sharedManager().waitForWrites();  // the save is written on the writer's thread
    const QByteArray saved = ReadFileBytes(QDir(slot).filePath(QStringLiteral("Snapshot.vh")));
    ASSERT_FALSE(saved.isEmpty());

    // RESUME from the chooser: the same game, byte for byte but for the time it was saved.
    SaveManager::sharedManager().setGameLoader(&recorder);
    ChooseGameController* chooser = openChooser();
    ASSERT_NE(chooser, nullptr);
    SavedGameCell* row = cellWithButton(chooser, QStringLiteral("Galdric"), QStringLiteral("RESUME"));
    ASSERT_NE(row, nullptr);
    firstSight(QStringLiteral("ChooseGame"));
    EXPECT_EQ(row->mainText->text(), QStringLiteral("Harrowdale"));
    QTest::mouseClick(row->button, Qt::LeftButton);
    settle();
    ASSERT_NE(shell(), nullptr);
    Game& resumed = Game::sharedGame();
    const QByteArray again = recorder.bytesAtLoad;
    // The chapter, the summary and the size of the saga written beside the save head the file;
    // the loader reads the saga after the game, so it is compared once the game is up.
    const auto headed = [](const QByteArray& bytes, QStringList* header) {
        qsizetype at = 8;  // the magic and the version
        for (int i = 0; i < 3 && at + 4 <= bytes.size(); ++i) {
            qint32 length = 0;
            memcpy(&length, bytes.constData() + at, 4);
            if (header) *header << QString::fromUtf8(bytes.mid(at + 4, length));
            at += 4 + length;
        }
        return bytes.mid(at);
    };
    // (The checksums at the ends differ with the time of saving: they are left out.)
    QStringList savedHeader;
    const QByteArray savedBody = headed(Unsealed(saved), &savedHeader);
    const QByteArray loadedBody = headed(Unsealed(again), nullptr);
    ASSERT_EQ(savedHeader.size(), 3);
    EXPECT_EQ(savedHeader[2], QStringLiteral("saga %1").arg(resumed.saga().byteSize())) << "the saga came back whole";
    ASSERT_EQ(loadedBody.size(), savedBody.size());
    // The time of saving is the one field that may differ: the saved game's where the save
    // holds it, the time of the loader's own save at the same place.
    const QList<qsizetype> savedAt = savedTimesIn(savedBody, recorder.savedTime);
    ASSERT_EQ(savedAt.size(), 1) << "the save holds its time once";
    EXPECT_EQ(savedTimesIn(loadedBody, recorder.recordedTime), savedAt);
    QByteArray loadedWithSavedTime = loadedBody;
    loadedWithSavedTime.replace(savedAt.first(), 8, savedBody.mid(savedAt.first(), 8));
    qsizetype differs = -1;
    for (qsizetype i = 0; i < savedBody.size() && differs < 0; ++i)
        if (savedBody[i] != loadedWithSavedTime[i]) differs = i;
    EXPECT_EQ(differs, -1) << "the resumed game differs from the saved one at byte " << differs << " of its body";

    // One more season.
    const int season = resumed.season();
    answerUntilTheTurnIsOurs();
    if (resumed.season() == kSacredTime) allotSacredTime();
    else {
        EXPECT_TRUE(onPhone() || takeADecision());
        if (resumed.season() == season) passTheSeason();
    }
    EXPECT_NE(resumed.season(), season);

    const QStringList errors = log.errors();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(, PlaythroughTest, ::testing::Values(DeviceLayout::Tablet, DeviceLayout::Phone),
                         [](const ::testing::TestParamInfo<DeviceLayout>& info) {
                             return DeviceProfile::profile(info.param).name.toStdString();
                         });

}  // namespace
