// Ending a season in the program's window, on the phone and the tablet, through the scaling view
// at a scale other than 1. By mouse: the season's name on the HUD strip (and on the phone the
// menu screen's season picture and name) answer a click with the season's balloon; the season
// button brings out its confirmation clear of the counters, and the confirmation ends the
// season. By keys alone: from the main menu into the resumed game and the season ended, on the
// phone through the menu screen that Escape leads to; and a whole year: a decision taken in a
// management dialog, the scenes answered, the seasons ended and the turns that follow played until
// the year's Sacred Time is decided; every control pressed holding the drawn focus.
#include "AppShellFixture.h"
#include "DrawingChecks.h"
#include "GameScreenFixture.h"
#include "ScreenPlayer.h"
#include "WindowLook.h"

#include "game/GameTypes.h"
#include "playerclan/PlayerClan.h"
#include "ui/dialogs/ManagementDialogController.h"
#include "ui/dialogs/ResultsOverlay.h"
#include "ui/dialogs/WarriorsDialogController.h"
#include "ui/scene/InteractiveController.h"
#include "ui/screens/ManagementMenuController.h"
#include "ui/screens/SacredTimeScreenController.h"
#include "ui/shell/GuidanceController.h"
#include "ui/toolkit/Checkbox.h"
#include "ui/toolkit/DescriptionBox.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/RingSlider.h"

#include <QApplication>
#include <QGraphicsView>
#include <QListView>

namespace {

class SeasonWindowTest : public AppShellFixture, public ::testing::WithParamInterface<DeviceLayout> {
protected:
    void SetUp() override
    {
        AppShellFixture::SetUp();
        useLayout(GetParam());
    }

    static void settle() { SettleEventsAndAnimations(); }
    GameScreenController* shell() const { return window ? window->gameScreen() : nullptr; }
    static int current() { return GameController::sharedController().currentScreen(); }
    QString where() const { return QStringLiteral("%1, screen %2").arg(DeviceProfile::current().name).arg(current()); }

    // The program started on the profile with a saved game, its window half as large again as
    // the game.
    void startProgram(quint32 seed)
    {
        savedGame(seed);
        launch(false, {QStringLiteral("varnhol"), QStringLiteral("--layout"), DeviceProfile::profile(GetParam()).name});
        ASSERT_EQ(DeviceProfile::current().layout, GetParam());
        window->resize(window->root()->size() * 3 / 2);
        settle();
        ASSERT_NEAR(window->view()->scale(), 1.5, 0.02);
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        settle();
    }

    void click(const QWidget* widget) { windowlook::click(*window, widget); }
    QRectF inRoot(const QWidget* widget) const { return QRectF(widget->mapTo(window->root(), QPoint()), widget->size()); }

    // Moves the focus by Backtab (Tab calls the next advisor on a scene) until `target` has it.
    bool reach(QWidget* target)
    {
        for (int i = 0; i < 90 && focused() != target; ++i) key(Qt::Key_Backtab, Qt::ShiftModifier);
        return focused() == target;
    }
    // Presses `target` by keys: Return once it has the focus, which it must show; a scene's
    // response that does not hold the keys by its number.
    void press(QAbstractButton* target)
    {
        ASSERT_NE(target, nullptr);
        const int number = target->property("response").toBool() ? target->property("tag").toInt() : 0;
        if (number >= 1) ++responses;
        if (focused() != target && number >= 1 && number <= 9) {
            key(Qt::Key(Qt::Key_0 + number));
            return;
        }
        ASSERT_TRUE(reach(target)) << target->accessibleName().toStdString() << " is not reached by Tab (" << where().toStdString()
                                   << "; the focus stays on "
                                   << (focused() ? focused()->metaObject()->className() + std::string(" ") + focused()->accessibleName().toStdString()
                                                 : std::string("nothing"))
                                   << ")";
        EXPECT_TRUE(drawsFocus(target)) << target->accessibleName().toStdString() << " shows no focus";
        key(Qt::Key_Return);
    }
    // A scene page answered by keys: its first response, else its choice and its proceed button.
    bool answerScene(InteractiveController* scene)
    {
        for (QWidget* view : scene->columnViews()) {
            auto* button = qobject_cast<StandardButton*>(view);
            if (button && button->isEnabled() && button->isVisible() && button->property("tag").isValid()
                && button->objectName() != QLatin1String("parleyYes")) {
                press(button);
                return true;
            }
        }
        if (QListView* list = scene->chooseList(); list && list->model() && list->model()->rowCount() > 0 && !list->selectionModel()->hasSelection()) {
            EXPECT_TRUE(reach(list)) << "the scene's list is not reached by Tab";
            key(Qt::Key_Home);
            key(Qt::Key_Space);
        }
        for (const QPointer<RingSlider>& slider : scene->sliders()) {
            if (!slider || !scene->proceedButton() || scene->proceedButton()->isEnabled()) continue;
            EXPECT_TRUE(reach(slider->slider())) << "the scene's slider is not reached by Tab";
            key(Qt::Key_End);
        }
        if (StandardButton* proceed = scene->proceedButton(); proceed && proceed->isEnabled()) {
            press(proceed);
            return true;
        }
        return false;
    }
    // Answers whatever shows over the turn by keys until a management screen or Sacred Time is up.
    void answerUntilTheTurnIsOurs()
    {
        for (int step = 0; step < 400; ++step) {
            if (HasFatalFailure()) return;
            if (auto* overlay = qobject_cast<ResultsOverlay*>(shell()->modalView())) {
                press(overlay->closeButton());
                continue;
            }
            const auto pressByKeys = [this](QAbstractButton* b) { press(b); };
            if (!screenplayer::answerWhatShows(pressByKeys, [this](InteractiveController* scene) { return answerScene(scene); }))
                return;
        }
        ADD_FAILURE() << "the turn never came back to the player";
    }
    // Ends the season by keys: the season button (on the phone on the menu screen that Escape
    // leads to), then its confirmation, which takes the focus.
    void endSeasonByKeys()
    {
        GuidanceController* hud = shell()->guidance();
        if (GameUI::smallLayout() && current() != screen_Menu) {
            key(Qt::Key_Escape);
            ASSERT_EQ(current(), screen_Menu) << "Escape leads from a management screen to the menu screen";
        }
        press(hud->advanceSeasonButton());
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(hud->advanceConfirmButton()->isVisible());
        ASSERT_EQ(focused(), hud->advanceConfirmButton()) << "the confirmation takes the focus";
        press(hud->advanceConfirmButton());
    }
    // The season's balloon of the HUD or of the phone's menu screen, when one shows.
    DescriptionBox* seasonBalloon() const
    {
        if (DescriptionBox* box = shell()->guidance()->explanation(); box && box->isVisible()) return box;
        auto* menu = qobject_cast<ManagementMenuController*>(shell()->installedScreen());
        if (menu && menu->seasonBalloon() && menu->seasonBalloon()->isVisible()) return menu->seasonBalloon();
        return nullptr;
    }

    // The scene responses pressed by keys.
    int responses = 0;
};

TEST_P(SeasonWindowTest, TheSeasonAnswersClicksAndItsConfirmationStandsClearOfTheCounters)
{
    startProgram(5);
    ChooseGameController* chooser = openChooser();
    ASSERT_NE(chooser, nullptr);
    SavedGameCell* row = cellWithButton(chooser, QStringLiteral("Galdric"), QStringLiteral("RESUME"));
    ASSERT_NE(row, nullptr);
    click(row->button);
    ASSERT_TRUE(WaitUntil([this] { return shell() != nullptr; })) << "RESUME opens the game";
    settle();
    GuidanceController* hud = shell()->guidance();

    if (GameUI::smallLayout()) {
        // The season's name on the strip (the big layout's stands in the side panel): a click
        // brings its balloon, a second takes it away.
        ASSERT_TRUE(hud->seasonLabel()->isVisible());
        click(hud->seasonLabel());
        ASSERT_NE(seasonBalloon(), nullptr) << "a click on the season's name";
        click(hud->seasonLabel());
        EXPECT_EQ(seasonBalloon(), nullptr);

        click(hud->menuButton());
        ASSERT_EQ(current(), screen_Menu);
        auto* menu = qobject_cast<ManagementMenuController*>(shell()->installedScreen());
        ASSERT_NE(menu, nullptr);
        for (QWidget* part : {menu->seasonPicture(), static_cast<QWidget*>(menu->season())}) {
            click(part);
            ASSERT_NE(seasonBalloon(), nullptr) << "a click on the menu screen's " << part->metaObject()->className();
            click(part);
            EXPECT_EQ(seasonBalloon(), nullptr);
        }
    }

    ControlButton* advance = hud->advanceSeasonButton();
    ControlButton* confirm = hud->advanceConfirmButton();
    ASSERT_TRUE(advance->isVisible());
    const QString season = Game::sharedGame().seasonName();
    click(advance);
    ASSERT_TRUE(confirm->isVisible());
    // Clear of the counters and their captions, of the season's name and of the year.
    QStringList under;
    for (QWidget* part : hud->statistics()->findChildren<QLabel*>())
        if (part->isVisible() && inRoot(part).intersects(inRoot(confirm))) under << part->accessibleName() + part->property("text").toString();
    for (QLabel* label : {hud->seasonLabel(), hud->yearLabel()})
        for (ControlButton* button : {advance, confirm})
            if (label->isVisible() && inRoot(label).intersects(inRoot(button))) under << label->text();
    EXPECT_EQ(under, QStringList());
    const QStringList covered = CoveredControls(window.get());
    EXPECT_TRUE(covered.isEmpty()) << covered.join(QLatin1Char('\n')).toStdString();
    SaveScreenshot(window.get(), QStringLiteral("window-season-confirm-%1").arg(DeviceProfile::current().name));
    int clicks = 0;
    const QMetaObject::Connection counting = QObject::connect(confirm, &QAbstractButton::clicked, [&clicks] { ++clicks; });
    click(confirm);
    QObject::disconnect(counting);
    EXPECT_EQ(clicks, 1) << "the click reaches the confirmation";
    // What the season brings (news, scenes, a raid) is answered by clicks too.
    const auto pressByMouse = [this](QAbstractButton* b) { click(b); };
    for (int step = 0; step < 400 && screenplayer::answerWhatShows(pressByMouse); ++step) {
        if (auto* overlay = qobject_cast<ResultsOverlay*>(shell()->modalView())) click(overlay->closeButton());
    }
    EXPECT_NE(Game::sharedGame().seasonName(), season);
}

TEST_P(SeasonWindowTest, TheSeasonEndsByKeysAlone)
{
    startProgram(5);
    // Play has the focus; Return opens the chooser, where RESUME has it, and Return resumes.
    ASSERT_EQ(focused(), window->mainMenu()->playButton());
    key(Qt::Key_Return);
    ASSERT_NE(window->mainMenu()->chooser(), nullptr);
    key(Qt::Key_Return);
    ASSERT_NE(shell(), nullptr) << "RESUME opens the game";
    const QString season = Game::sharedGame().seasonName();
    // The season button reached by Tab and pressed by Return, its confirmation taking the focus
    // and pressed by Return.
    endSeasonByKeys();
    ASSERT_FALSE(HasFatalFailure());
    // What the season brings (news, scenes, a raid) is answered by clicks.
    const auto pressByMouse = [this](QAbstractButton* b) { click(b); };
    for (int step = 0; step < 400 && screenplayer::answerWhatShows(pressByMouse); ++step) {
        if (auto* overlay = qobject_cast<ResultsOverlay*>(shell()->modalView())) click(overlay->closeButton());
    }
    EXPECT_NE(Game::sharedGame().seasonName(), season);
}

TEST_P(SeasonWindowTest, AYearsDecisionsByKeysAlone)
{
    LogCapture log;
    startProgram(21);
    Game* game = nullptr;

    // Play has the focus; Return opens the chooser, where RESUME has it, and Return resumes.
    ASSERT_EQ(focused(), window->mainMenu()->playButton());
    key(Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([this] { return window->mainMenu()->chooser() != nullptr; })) << "Return on Play opens the chooser";
    key(Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([this] { return shell() != nullptr; })) << "Return on RESUME opens the game";
    settle();
    game = &Game::sharedGame();
    const int startYear = game->year();

    // A decision in a management dialog: the War screen's warriors, by keys (on the phone
    // through the menu screen that Escape leads to), a few warriors dismissed on the dialog's
    // slider by the arrow keys' page steps, and the dialog's action by Return.
    if (GameUI::smallLayout()) {
        key(Qt::Key_Escape);
        ASSERT_EQ(current(), screen_Menu);
        auto* menu = InstalledScreen<ManagementMenuController>(shell());
        ASSERT_NE(menu, nullptr);
        press(menu->buttonForScreen(screen_War));
    } else {
        press(shell()->sideMenu()->buttonForScreen(screen_War));
    }
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(current(), screen_War);
    QAbstractButton* warriors = nullptr;
    for (auto* button : shell()->installedScreen()->findChildren<QAbstractButton*>())
        if (button->accessibleName() == QLatin1String("Recruit or dismiss warriors") && button->isVisible() && button->isEnabled())
            warriors = button;
    ASSERT_NE(warriors, nullptr) << "the War screen's Warriors";
    press(warriors);
    auto* dialog = InstalledScreen<WarriorsDialogController>(shell());
    ASSERT_NE(dialog, nullptr) << "Warriors opens its dialog (" << where().toStdString() << ")";
    ASSERT_TRUE(reach(dialog->slider()->slider())) << "the warriors' slider is not reached by Tab";
    for (int step = 0; step < 10 && !dialog->actionButton()->isEnabled(); ++step) key(Qt::Key_PageDown);
    ASSERT_TRUE(dialog->actionButton()->isEnabled()) << "the slider moved by keys offers the dismissal";
    const int before = game->time();
    press(dialog->actionButton());
    answerUntilTheTurnIsOurs();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_GT(game->time(), before) << "the dialog's decision took the turn";

    // Seasons by keys until the year's Sacred Time, whose decision is taken by keys too.
    bool sacred = false;
    bool allotted = false;
    for (int pass = 0; pass < 8 && game->year() == startYear; ++pass) {
        if (game->season() == kSacredTime && current() == screen_SacredTime) {
            sacred = true;
            // Sacred Time's Proceed: the page's own where it shows, else the HUD's.
            auto* page = shell()->findChild<SacredTimeScreenController*>();
            ASSERT_NE(page, nullptr);
            // A point of magic to the first area that takes one, its box reached by keys.
            PlayerClan& us = *PlayerClan::playerClan();
            for (int area = 1; area <= 10 && us.magic() > 0; ++area) {
                Checkbox* box = page->checkbox(area, 1);
                if (!box || !box->isVisibleTo(page) || !box->isEnabled() || us.sacredTimeMagic(area) > 0) continue;
                const int magic = us.magic();
                press(box);
                ASSERT_FALSE(HasFatalFailure());
                EXPECT_EQ(us.sacredTimeMagic(area), 1) << "area " << area;
                EXPECT_EQ(us.magic(), magic - 1);
                allotted = true;
                break;
            }
            QAbstractButton* proceed = nullptr;
            const auto offered = [&] {
                proceed = page->proceedButton()->isVisible() ? static_cast<QAbstractButton*>(page->proceedButton())
                                                             : shell()->guidance()->proceedButton();
                return proceed->isVisible() && proceed->isEnabled();
            };
            ASSERT_TRUE(WaitUntil(offered)) << "Sacred Time offers its Proceed";
            press(proceed);
        } else {
            const int season = game->season();
            endSeasonByKeys();
            ASSERT_FALSE(HasFatalFailure());
            answerUntilTheTurnIsOurs();
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_NE(game->season(), season) << where().toStdString();
            continue;
        }
        answerUntilTheTurnIsOurs();
        ASSERT_FALSE(HasFatalFailure());
    }
    EXPECT_TRUE(sacred) << "Sacred Time came";
    EXPECT_TRUE(allotted) << "Sacred Time's magic was allotted";
    EXPECT_GT(game->year(), startYear) << "the year was played to its end";
    EXPECT_GT(responses, 0) << "a scene was answered by keys";
    QWidget* last = focused();
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(shell()->isAncestorOf(last)) << where().toStdString();
    const QStringList errors = log.errors();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Profiles, SeasonWindowTest, ::testing::Values(DeviceLayout::Phone, DeviceLayout::Tablet),
                         [](const auto& info) { return DeviceProfile::profile(info.param).name.toStdString(); });

}  // namespace
