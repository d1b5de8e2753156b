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
#include "TutorialTestSupport.h"
#include "WindowLook.h"

#include "game/GameTypes.h"
#include "playerclan/PlayerClan.h"
#include "ui/dialogs/ManagementDialogController.h"
#include "ui/dialogs/ResultsOverlay.h"
#include "ui/dialogs/WarriorsDialogController.h"
#include "ui/scene/InteractiveController.h"
#include "ui/scene/IntroController.h"
#include "ui/scene/NewsController.h"
#include "ui/screens/DashboardMenuItem.h"
#include "ui/screens/ManagementController.h"
#include "ui/screens/ManagementMenuController.h"
#include "ui/screens/SacredTimeScreenController.h"
#include "ui/shell/GuidanceController.h"
#include "ui/toolkit/Checkbox.h"
#include "ui/toolkit/DescriptionBox.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/PlacedCovers.h"
#include "ui/toolkit/RingSlider.h"
#include "ui/tutorial/Tutorial.h"
#include "ui/tutorial/TutorialCard.h"
#include "ui/tutorial/TutorialView.h"

#include <QApplication>
#include <QGraphicsView>
#include <QAbstractSlider>
#include <QLineEdit>
#include <QListView>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

namespace {

class SeasonWindowTest : public ProfileWindowFixture {
protected:
    static void settle() { SettleEventsAndAnimations(); }
    QString where() const { return QString::fromStdString(keyplayer::where()); }

    // The program started on the profile with a saved game, its window half as large again as
    // the game.
    void startProgram(quint32 seed)
    {
        savedGame(seed);
        startOnProfile(1.5);
    }

    QRectF inRoot(const QWidget* widget) const { return QRectF(widget->mapTo(window->root(), QPoint()), widget->size()); }

    // After what the turn brought, the keys wait on the screen the turn gave back (or on the
    // season button), with their ring: not on the HUD's Help or on nothing.
    void expectKeysOnTheTurnsScreen()
    {
        QWidget* on = focused();
        ASSERT_NE(on, nullptr) << "nothing holds the keys (" << where().toStdString() << ")";
        GuidanceController* hud = shell()->guidance();
        const bool onScreen = shell()->installedScreen() && shell()->installedScreen()->isAncestorOf(on);
        const bool onMenu = shell()->sideMenu() && shell()->sideMenu()->isAncestorOf(on);
        EXPECT_TRUE(onScreen || onMenu || on == hud->advanceSeasonButton())
            << "the keys are on " << keyplayer::named(on) << " after the turn (" << where().toStdString() << ")";
        EXPECT_TRUE(drawsFocus(on)) << keyplayer::named(on) << " shows no ring";
    }

    // Plays the seasons by keys until the year is over: each season ended through its
    // confirmation and what it brings answered, and Sacred Time's decision taken by keys (a point
    // of magic to the first area that takes one, and its Proceed).
    void playOutTheYear()
    {
        Game& game = Game::sharedGame();
        const int startYear = game.year();
        for (int pass = 0; pass < 8 && game.year() == startYear; ++pass) {
            if (game.season() == kSacredTime && current() == screen_SacredTime) {
                sacred = true;
                auto* page = shell()->findChild<SacredTimeScreenController*>();
                ASSERT_NE(page, nullptr);
                // A point of magic to the first area that takes one, its box reached by keys.
                PlayerClan& us = *PlayerClan::playerClan();
                for (int area = 1; area <= 10 && us.magic() > 0; ++area) {
                    Checkbox* box = page->checkbox(area, 1);
                    if (!box || !box->isVisibleTo(page) || !box->isEnabled() || us.sacredTimeMagic(area) > 0) continue;
                    const int magic = us.magic();
                    keys.press(box);
                    ASSERT_FALSE(HasFatalFailure());
                    EXPECT_EQ(us.sacredTimeMagic(area), 1) << "area " << area;
                    EXPECT_EQ(us.magic(), magic - 1);
                    allotted = true;
                    break;
                }
                // Sacred Time's Proceed: the page's own.
                QAbstractButton* proceed = page->proceedButton();
                ASSERT_TRUE(WaitUntil([&] { return proceed->isVisible() && proceed->isEnabled(); })) << "Sacred Time offers its Proceed";
                keys.press(proceed);
                keys.answerUntilTheTurnIsOurs();
                ASSERT_FALSE(HasFatalFailure());
            } else {
                const int season = game.season();
                keys.endSeason();
                ASSERT_FALSE(HasFatalFailure());
                keys.answerUntilTheTurnIsOurs();
                ASSERT_FALSE(HasFatalFailure());
                EXPECT_NE(game.season(), season) << where().toStdString();
            }
            if (game.year() == startYear) expectKeysOnTheTurnsScreen();
        }
        EXPECT_GT(game.year(), startYear) << "the year was played to its end";
    }
    bool sacred = false;
    bool allotted = false;


    // The intro screen while it shows.
    IntroController* intro() const { return shell() ? qobject_cast<IntroController*>(shell()->installedScreen()) : nullptr; }

    // The intro's pages: the answer that holds the keys, with its ring, by Return (up to the
    // clan's name, and after it whatever page the intro still shows); counted in `introPages`.
    void answerIntroPages()
    {
        for (int page = 0; page < 40 && intro() && !intro()->nameField(); ++page, ++introPages) {
            keys.foldCard();
            ASSERT_FALSE(HasFatalFailure());
            QWidget* answer = focused();
            ASSERT_TRUE(answer && intro()->isAncestorOf(answer) && answer->isVisible())
                << "page " << introPages + 1 << ": the keys are on " << keyplayer::named(answer) << ", not on the intro's page";
            EXPECT_TRUE(drawsFocus(answer)) << keyplayer::named(answer) << " shows no ring";
            QPointer<QWidget> answered = answer;
            key(Qt::Key_Return);
            ASSERT_TRUE(WaitUntil([&] { return !answered || !answered->isVisible() || focused() != answered || !intro(); }))
                << "Return on " << keyplayer::named(answer) << " answers the page";
        }
    }

    // From the main menu of a data folder that holds no game, by keys alone: Play and the
    // chapter's NEW GAME (the game seeded with `seed`), the intro's pages answered, the clan's name
    // typed in its field (which shows its ring) and START pressed.
    void newGameByKeysToStart(quint32 seed)
    {
        // Play, and the chapter's NEW GAME: the folder holds no game to resume.
        ASSERT_EQ(focused(), window->mainMenu()->playButton());
        key(Qt::Key_Return);
        ASSERT_TRUE(WaitUntil([this] { return window->mainMenu()->chooser() != nullptr; })) << "Return on Play opens the chooser";
        ChooseGameController* chooser = window->mainMenu()->chooser();
        EXPECT_EQ(cellWithButton(chooser, QStringLiteral("Galdric"), QStringLiteral("RESUME")), nullptr) << "the folder holds no game";
        SavedGameCell* start = cellWithButton(chooser, QStringLiteral("Galdric"), QStringLiteral("NEW GAME"));
        ASSERT_NE(start, nullptr);
        // The game's seed, so that the year plays the same each run.
        Game::setSeedForNextGame(seed);
        keys.press(start->button);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(WaitUntil([this] { return shell() != nullptr; })) << "NEW GAME opens the game";
        settle();

        answerIntroPages();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_NE(intro(), nullptr) << "the intro leads to the clan's name";
        ASSERT_NE(intro()->nameField(), nullptr) << "the intro leads to the clan's name";
        EXPECT_GT(introPages, 1);

        // The clan's name: its field reached by keys, showing its ring, typed in, and Return on it
        // hands the keys to START.
        keys.foldCard();
        QLineEdit* field = intro()->nameField();
        ASSERT_TRUE(keys.reach(field)) << "the clan's name is not reached by Tab; the keys stay on " << keyplayer::named(focused());
        EXPECT_TRUE(drawsFocus(field)) << "the clan's name shows no ring round its field";
        SaveScreenshot(window.get(), QStringLiteral("new-game-clan-name-%1").arg(DeviceProfile::current().name));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Ravenholt"));
        settle();
        EXPECT_EQ(field->text(), QStringLiteral("Ravenholt"));
        key(Qt::Key_Return);
        QAbstractButton* play = intro()->playButton();
        ASSERT_EQ(focused(), play) << "Return on the name hands the keys to START; they are on " << keyplayer::named(focused());
        keys.press(play);
    }

    // After START: the first news, which comes over the naming page as it leaves, and whatever
    // else the start brings, answered by keys until the intro has ended and the game is the
    // player's.
    void answerTheStartByKeys()
    {
        keys.answerUntilTheTurnIsOurs();
        ASSERT_FALSE(HasFatalFailure());
        answerIntroPages();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(intro(), nullptr) << "the intro ends; screen " << current() << ", news " << (shell()->newsScreen() != nullptr);
        ASSERT_TRUE(Game::sharedGameExists());
    }
    int introPages = 0;

    // An open tip card stands clear of the controls in play beneath it (the council's seats on
    // the strip among them; under a news panel only the panel's and the strip's are in play), and
    // of a news panel where the screen leaves room for the card beside it.
    void expectCardClear(TutorialView* card)
    {
        QWidget* host = card->parentWidget();
        ASSERT_NE(host, nullptr);
        settle();
        const QRect at = card->geometry();
        const QString name = card->card()->name().isEmpty() ? card->card()->id() : card->card()->name();
        QWidget* news = shell()->newsScreen() && shell()->newsScreen()->isVisible() ? shell()->newsScreen() : nullptr;
        QStringList under;
        for (QWidget* w : host->findChildren<QWidget*>()) {
            if (w == card || card->isAncestorOf(w) || !w->isVisible() || !w->isEnabled() || w->testAttribute(Qt::WA_TransparentForMouseEvents)) continue;
            const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QAbstractSlider*>(w) || qobject_cast<QAbstractItemView*>(w)
                                 || qobject_cast<QLineEdit*>(w);
            if (!control) continue;
            if (news && !news->isAncestorOf(w) && !shell()->guidance()->isAncestorOf(w)) continue;
            const QRegion shown = w->visibleRegion();
            if (shown.isEmpty()) continue;
            const QRect r = shown.boundingRect().translated(w->mapTo(host, QPoint()));
            if (r.intersects(at)) under << QString::fromStdString(keyplayer::named(w));
        }
        EXPECT_TRUE(under.isEmpty()) << "the tip card " << name.toStdString() << " lies over " << under.join(QStringLiteral(", ")).toStdString()
                                     << " (" << where().toStdString() << ")";
        QWidget* panel = news ? news->findChild<QWidget*>(QStringLiteral("newsPanel")) : nullptr;
        if (panel && panel->isVisible()) {
            const QRect p(panel->mapTo(host, QPoint()), panel->size());
            const QRect room = host->rect();
            const bool besideRoom = p.left() - room.left() >= at.width() || room.right() - p.right() >= at.width()
                                    || p.top() - room.top() >= at.height() || room.bottom() - p.bottom() >= at.height();
            EXPECT_FALSE(besideRoom && p.intersects(at)) << "the tip card " << name.toStdString() << " lies over the news panel with room beside it ("
                                                         << where().toStdString() << ")";
        }
        SaveScreenshot(window.get(), QStringLiteral("new-game-card-%1-%2").arg(DeviceProfile::current().name, name));
    }
    // The season's balloon of the HUD or of the phone's menu screen, when one shows.
    DescriptionBox* seasonBalloon() const
    {
        if (DescriptionBox* box = shell()->guidance()->explanation(); box && box->isVisible()) return box;
        auto* menu = qobject_cast<ManagementMenuController*>(shell()->installedScreen());
        if (menu && menu->seasonBalloon() && menu->seasonBalloon()->isVisible()) return menu->seasonBalloon();
        return nullptr;
    }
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

// The season's balloon, as the player brings it on the War page (by the season button on the
// tablet, by the season's name on the phone's strip): it stands wholly on the page or wholly
// beside it, never across the rim the page draws round itself (the tablet's stood across the
// page's left rim), and over no word of the page.
TEST_P(SeasonWindowTest, TheSeasonsBalloonCoversNoWordAndCrossesNoRim)
{
    startProgram(5);
    ChooseGameController* chooser = openChooser();
    ASSERT_NE(chooser, nullptr);
    SavedGameCell* row = cellWithButton(chooser, QStringLiteral("Galdric"), QStringLiteral("RESUME"));
    ASSERT_NE(row, nullptr);
    click(row->button);
    ASSERT_TRUE(WaitUntil([this] { return shell() != nullptr; })) << "RESUME opens the game";
    settle();
    GameUI::hideAllDescriptions();
    settle();
    GuidanceController* hud = shell()->guidance();
    const auto expectStandsWell = [this](const char* where) {
        SCOPED_TRACE(where);
        DescriptionBox* balloon = seasonBalloon();
        ASSERT_NE(balloon, nullptr) << "the season's balloon shows";
        const QString shot = QStringLiteral("window-season-balloon-%1-%2").arg(QString::fromLatin1(where), DeviceProfile::current().name);
        const QList<QRect> area = PlacedCovers::areaOf(balloon);
        ASSERT_FALSE(area.isEmpty());
        // (The phone's War page, its words filling it, has no place clear for the balloon at its
        // full size: there its picture is scaled down and its words wrapped to fit one.)
        const QStringList words = WordsUnder(window.get(), balloon, {area.first()});
        if (!words.isEmpty()) SaveScreenshot(window.get(), shot);
        EXPECT_EQ(words.join(QLatin1Char('\n')).toStdString(), "") << "the balloon covers them";
        const auto* page = qobject_cast<ManagementController*>(shell()->installedScreen());
        ASSERT_NE(page, nullptr);
        const QRectF rim = QRectF(page->drawnBorderRect()).translated(inRoot(page).topLeft());
        const QRectF outline = balloon->makePath().boundingRect().translated(inRoot(balloon).topLeft());
        const bool across = outline.intersects(rim) && !rim.contains(outline);
        if (across) SaveScreenshot(window.get(), shot + QStringLiteral("-rim"));
        EXPECT_FALSE(across) << "the balloon (" << outline.x() << "," << outline.y() << " " << outline.width() << "x" << outline.height()
                             << ") lies across the page's rim (" << rim.x() << "," << rim.y() << " " << rim.width() << "x" << rim.height() << ")";
    };
    if (GameUI::smallLayout()) {
        openScreenByClicks(screen_War);
        ASSERT_FALSE(HasFatalFailure());
        settle();
        click(hud->seasonLabel());
        expectStandsWell("strip");
    } else {
        openScreenByClicks(screen_War);
        ASSERT_FALSE(HasFatalFailure());
        settle();
        click(hud->advanceSeasonButton());
        ASSERT_TRUE(WaitUntil([this] { return seasonBalloon() != nullptr; }, 3000)) << "the balloon comes by the confirmation";
        settle();
        expectStandsWell("advance");
    }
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
    keys.endSeason();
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
    resumeByKeys();
    ASSERT_FALSE(HasFatalFailure());
    game = &Game::sharedGame();

    // A decision in a management dialog: the War screen's warriors, by keys (on the phone
    // through the menu screen that Escape leads to), a few warriors dismissed on the dialog's
    // slider by the arrow keys' page steps, and the dialog's action by Return.
    openScreenByKeys(screen_War);
    ASSERT_FALSE(HasFatalFailure());
    QAbstractButton* warriors = shownButtonNamed(QStringLiteral("Recruit or dismiss warriors"));
    ASSERT_NE(warriors, nullptr) << "the War screen's Warriors";
    keys.press(warriors);
    auto* dialog = InstalledScreen<WarriorsDialogController>(shell());
    ASSERT_NE(dialog, nullptr) << "Warriors opens its dialog (" << where().toStdString() << ")";
    ASSERT_TRUE(keys.reach(dialog->slider()->slider())) << "the warriors' slider is not reached by Tab";
    for (int step = 0; step < 10 && !dialog->actionButton()->isEnabled(); ++step) key(Qt::Key_PageDown);
    ASSERT_TRUE(dialog->actionButton()->isEnabled()) << "the slider moved by keys offers the dismissal";
    const int before = game->time();
    keys.press(dialog->actionButton());
    keys.answerUntilTheTurnIsOurs();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_GT(game->time(), before) << "the dialog's decision took the turn";

    // Seasons by keys until the year's Sacred Time, whose decision is taken by keys too.
    playOutTheYear();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(sacred) << "Sacred Time came";
    EXPECT_TRUE(allotted) << "Sacred Time's magic was allotted";
    EXPECT_GT(keys.responses, 0) << "a scene was answered by keys";
    QWidget* last = focused();
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(shell()->isAncestorOf(last)) << where().toStdString();
    const QStringList errors = log.errors();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// A newcomer's first year by keys alone, with the tips on as a new player has them: from the
// main menu of a data folder that holds no game, Play and NEW GAME, the intro's pages answered,
// the clan's name typed in its field (which shows its ring) and START; then every season of the
// first year ended through its confirmation, with every scene, news panel and decision it brings
// answered, to Sacred Time's decision. Each tip card that comes holds the keys with its ring,
// stands clear of the controls in play and of a news panel, and is folded by Return; after each
// season the keys wait on the screen it gave back.
TEST_P(SeasonWindowTest, ANewGameThroughItsFirstYearByKeysAlone)
{
    LogCapture log;
    // Tips on, as a new player has them: the program makes them on first use, which the test
    // runner holds back, so they are made here as the program makes them.
    UserDefaults::standardUserDefaults().setBool(true, QStringLiteral("enableTutorial"));
    Tutorial::setSharedTutorial(Tutorial::create(Tutorial::urlFor(QStringLiteral("TutorialTips")), false));
    ASSERT_NE(Tutorial::sharedTutorial(), nullptr);
    startOnProfile(1.5);
    ASSERT_FALSE(HasFatalFailure());
    keys.cardCheck = [this](TutorialView* card) { expectCardClear(card); };

    newGameByKeysToStart(27);
    ASSERT_FALSE(HasFatalFailure());
    answerTheStartByKeys();
    ASSERT_FALSE(HasFatalFailure());
    Game& game = Game::sharedGame();
    EXPECT_TRUE(game.playerClanName().contains(QStringLiteral("Ravenholt"))) << game.playerClanName().toStdString();

    // What the start brings; the game opens on the Sacred Time before its first year, then the
    // seasons of the first year to its Sacred Time's decision.
    keys.answerUntilTheTurnIsOurs();
    ASSERT_FALSE(HasFatalFailure());
    expectKeysOnTheTurnsScreen();
    const int firstYear = game.year() + (game.season() == kSacredTime ? 1 : 0);
    for (int year = 0; year < 2 && game.year() <= firstYear; ++year) {
        playOutTheYear();
        ASSERT_FALSE(HasFatalFailure());
    }
    EXPECT_GT(game.year(), firstYear) << "the first year was played to its end";
    EXPECT_TRUE(sacred) << "Sacred Time came";
    EXPECT_GT(keys.responses, 0) << "a scene was answered by keys";
    EXPECT_GT(keys.cards, 0) << "a tip card came and was folded by keys";
    const QStringList errors = log.errors();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// A newcomer's first news, with the tips on: it comes over the naming page as the intro leaves,
// offering only its Close, and no tip of the scene screen shows over it; the tip on answering a
// scene ("Read it, then pick a response") waits for the first scene page that offers responses
// (or a question's Yes and No) and shows there, and on no page before it. (The news counted as a visit of the scene screen
// and spent the tip on itself.)
TEST_P(SeasonWindowTest, TheSceneTipWaitsForTheFirstSceneThatOffersResponses)
{
    ClearTutorialRecords();
    UserDefaults::standardUserDefaults().setBool(true, QStringLiteral("enableTutorial"));
    Tutorial::setSharedTutorial(Tutorial::create(Tutorial::urlFor(QStringLiteral("TutorialTips")), false));
    Tutorial* tips = Tutorial::sharedTutorial();
    ASSERT_NE(tips, nullptr);
    ASSERT_TRUE(tips->cardIsAvailable(QStringLiteral("scene1")));
    startOnProfile(1.5);
    ASSERT_FALSE(HasFatalFailure());
    // Each card as it comes: where it showed, and on a scene page how many answers (responses, or
    // a question's Yes and No) that offered.
    struct Shown {
        QString id;
        bool overNews = false;
        int answers = -1;
    };
    const auto answers = [](const InteractiveController* scene) { return scene->responseCount() + 2 * scene->yesNoCount(); };
    QList<Shown> shown;
    const auto newsUp = [this] {
        auto* news = qobject_cast<NewsController*>(shell()->newsScreen());
        return news && news->isVisible() && !news->isClosing() ? news : nullptr;
    };
    const auto scenePage = [this]() -> InteractiveController* {
        return current() == screen_Scene ? qobject_cast<InteractiveController*>(shell()->installedScreen()) : nullptr;
    };
    // A card is seen as the player sees it once it has sprung in and stood where it stays: open,
    // or, where the page leaves it no place clear of its words (the phone's scene page), folded
    // to its " ? " (its standing comes on the interface's clock just after its spring, which the
    // keys may reach it before or after).
    const auto record = [&](TutorialView* card) {
        InteractiveController* scene = newsUp() ? nullptr : scenePage();
        shown.append({card->card()->id(), newsUp() != nullptr, scene ? answers(scene) : -1});
        if (card->card()->id() == QLatin1String("scene1"))
            SaveScreenshot(window.get(), QStringLiteral("new-game-scene-tip-%1").arg(DeviceProfile::current().name));
    };
    keys.cardCheck = [&](TutorialView* card) {
        QPointer<TutorialView> springing = card;
        EXPECT_TRUE(WaitUntil([&] { return !springing || springing->hasArrived(); }))
            << "the tip card " << card->card()->id().toStdString() << " never stands where it stays";
        if (springing) record(springing);
    };
    // Each scene page as it is answered: a card that stood folded on arriving, before the keys
    // reached it, is seen there. The first page that offers answers: the tip has shown by then.
    bool answeredOne = false;
    keys.sceneCheck = [&](InteractiveController* scene) {
        TutorialView* standing = tips->currentView();
        if (standing && standing->hasArrived() && standing->isVisible() && !standing->isHiding()
            && std::none_of(shown.cbegin(), shown.cend(), [&](const Shown& s) { return s.id == standing->card()->id(); }))
            record(standing);
        if (answeredOne || scene != scenePage() || answers(scene) == 0) return;
        answeredOne = true;
        const bool tipShown = std::any_of(shown.cbegin(), shown.cend(), [](const Shown& s) { return s.id == QLatin1String("scene1"); });
        EXPECT_TRUE(tipShown) << "the first scene page with answers, " << scene->scriptName().toStdString()
                              << ", came without the tip on answering a scene";
    };

    newGameByKeysToStart(27);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WaitUntil([&] { return newsUp() != nullptr; }, 3000)) << "the first news comes as the intro leaves";
    settle();
    NewsController* news = newsUp();
    ASSERT_NE(news, nullptr);
    EXPECT_EQ(news->responseCount(), 0) << "the first news offers no response";
    EXPECT_NE(news->cancelButton(), nullptr) << "only its Close";
    EXPECT_NE(tips->currentID(), QStringLiteral("scene1")) << "the scene's tip shows over the news";
    EXPECT_TRUE(tips->cardIsAvailable(QStringLiteral("scene1"))) << "the news spent the scene's tip";
    SaveScreenshot(window.get(), QStringLiteral("new-game-first-news-%1").arg(DeviceProfile::current().name));

    answerTheStartByKeys();
    ASSERT_FALSE(HasFatalFailure());
    keys.answerUntilTheTurnIsOurs();
    ASSERT_FALSE(HasFatalFailure());
    Game& game = Game::sharedGame();
    const int firstYear = game.year() + (game.season() == kSacredTime ? 1 : 0);
    for (int year = 0; year < 2 && game.year() <= firstYear && !answeredOne; ++year) {
        playOutTheYear();
        ASSERT_FALSE(HasFatalFailure());
    }
    ASSERT_TRUE(answeredOne) << "no scene page offered answers in the first year";
    const auto first = std::find_if(shown.cbegin(), shown.cend(), [](const Shown& s) { return s.id == QLatin1String("scene1"); });
    ASSERT_NE(first, shown.cend());
    EXPECT_FALSE(first->overNews) << "the scene's tip showed over news";
    EXPECT_GT(first->answers, 0) << "the scene's tip showed on a page that offers no answer";
    ClearTutorialRecords();
}

// Sacred Time's page as a game saved there resumes, in the window at three quarters of the
// game's size: each area's row (its name and its boxes) shows whole in the page's view, clear of
// the page's buttons below, or waits wholly below the view for the page to scroll (its scroll
// bar showing): none is cut at the view's foot; the forecast under the rows shows whole or not
// at all until the page scrolls (no line cut at the view's foot); and the window draws them
// where they are. (On the tablet the forecast reads on under the rows from a whole first line.)
TEST_P(SeasonWindowTest, SacredTimesAreasShowWholeAboveThePagesButtons)
{
    savedGame(7, true);
    startOnProfile(0.75);
    ASSERT_FALSE(HasFatalFailure());
    resumeSavedGame();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WaitUntil([] { return current() == int(screen_SacredTime); }, 3000)) << "the game resumes at Sacred Time";
    settle();
    auto* page = shell()->findChild<SacredTimeScreenController*>();
    ASSERT_NE(page, nullptr);
    QWidget* viewport = page->scroller()->viewport();
    ASSERT_TRUE(viewport->isVisible());
    const QRectF view = inRoot(viewport);
    const auto text = [](const QRectF& r) {
        return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
    };
    QList<const QWidget*> buttons;
    for (const QWidget* button : {static_cast<QWidget*>(page->sagaButton()), static_cast<QWidget*>(page->proceedButton())})
        if (button->isVisible()) buttons << button;
    ASSERT_FALSE(buttons.isEmpty());
    bool below = false;
    for (int area = 1; area <= SacredTimeScreenController::kAreas; ++area) {
        const QString name = SacredTimeScreenController::areaName(area);
        SCOPED_TRACE(name.toStdString());
        QList<const QWidget*> parts{page->areaLabel(area)};
        for (int level = 1; level <= SacredTimeScreenController::kLevels; ++level)
            if (page->checkbox(area, level)->isVisible()) parts << page->checkbox(area, level);
        for (const QWidget* part : parts) {
            const QRectF at = inRoot(part);
            const auto* label = qobject_cast<const QLabel*>(part);
            const std::string named = (label ? label->text() : part->accessibleName()).toStdString();
            // Below the view, a row waits for the page to scroll; showing, it shows whole.
            if (at.top() >= view.bottom()) {
                below = true;
                continue;
            }
            EXPECT_TRUE(view.contains(at)) << named << " " << text(at) << " is cut by the page's view " << text(view);
            for (const QWidget* button : buttons)
                EXPECT_FALSE(at.intersects(inRoot(button))) << named << " lies under " << button->accessibleName().toStdString();
        }
    }
    QLabel* forecast = page->forecastText();
    ASSERT_FALSE(forecast->text().isEmpty()) << "the year has its forecast";
    const QRectF told = inRoot(forecast);
    if (GameUI::smallLayout()) {
        EXPECT_TRUE(view.contains(told) || told.top() >= view.bottom()) << "the forecast " << text(told) << " is cut by the page's view " << text(view);
    } else {
        // The tablet's view has room for the forecast to read on under the rows, and scrolls.
        EXPECT_LE(told.top() + QFontMetricsF(forecast->font()).lineSpacing(), view.bottom())
            << "the forecast " << text(told) << " starts with a line cut by the page's view " << text(view);
    }
    const QScrollBar* bar = page->scroller()->verticalScrollBar();
    if (below || bar->maximum() > 0) {
        EXPECT_TRUE(bar->isVisible() && bar->maximum() > 0) << "what does not show is reached by no scroll bar";
    }
    const QStringList faults = MisdrawnWidgets(window.get()) + CutTexts(window.get());
    EXPECT_EQ(faults.join(QLatin1Char('\n')).toStdString(), "");
    SaveScreenshot(window.get(), QStringLiteral("window-sacred-areas-%1").arg(DeviceProfile::current().name));
}

// The tablet's Sacred Time page in the window at a quarter as large again: the forecast stands
// below the rows of areas, a gap apart, and the page's view scrolls by whole lines. Scrolled
// midway, by a turn of the wheel, to its end and back to its top, every line the view shows
// whole is drawn, and a line that its top or foot would cut is not drawn at all: no ink shows in
// the window beyond the lines that show whole (the forecast read on cut at the view's foot).
class SacredTimeTabletWindowTest : public AppShellFixture {
protected:
    void SetUp() override
    {
        AppShellFixture::SetUp();
        useLayout(DeviceLayout::Tablet);
    }
};

TEST_F(SacredTimeTabletWindowTest, TheForecastStandsBelowTheRowsAndTheViewScrollsWholeLines)
{
    savedGame(7, true);
    startOnProfile(DeviceLayout::Tablet, 1.25);
    ASSERT_FALSE(HasFatalFailure());
    resumeSavedGameAtAnyScale();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WaitUntil([] { return GameController::sharedController().currentScreen() == int(screen_SacredTime); }, 3000));
    SettleEventsAndAnimations();
    auto* page = window->gameScreen()->findChild<SacredTimeScreenController*>();
    ASSERT_NE(page, nullptr);
    QScrollArea* view = page->scroller();
    QScrollBar* bar = view->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the page is longer than its view";

    // Below the rows: the forecast's top a good half line under the lowest of the rows' parts.
    int rowsFoot = 0;
    for (int area = 1; area <= SacredTimeScreenController::kAreas; ++area) {
        rowsFoot = std::max(rowsFoot, page->areaLabel(area)->geometry().bottom() + 1);
        for (int level = 1; level <= SacredTimeScreenController::kLevels; ++level)
            if (page->checkbox(area, level)->isVisibleTo(page)) rowsFoot = std::max(rowsFoot, page->checkbox(area, level)->geometry().bottom() + 1);
    }
    QLabel* forecast = page->forecastText();
    ASSERT_FALSE(forecast->text().isEmpty());
    EXPECT_GE(forecast->y() - rowsFoot, QFontMetrics(forecast->font()).lineSpacing() / 2) << "the forecast runs on under the rows";

    const double scale = window->view()->scale();
    const auto look = [&](const char* where) {
        SCOPED_TRACE(where);
        SettleEventsAndAnimations();
        const int value = bar->value();
        const int room = view->viewport()->height();
        // The window's rows of pixels over the view, each with its ink (dark pixels of words and
        // boxes), in the content's coordinates.
        const QImage shown = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QWidget* viewport = window->view()->viewport();
        const QPoint topLeft = viewport->mapTo(window.get(), windowlook::onViewport(*window, view->viewport(), QPoint(2, 0)));
        const QPoint footRight =
            viewport->mapTo(window.get(), windowlook::onViewport(*window, view->viewport(), QPoint(view->viewport()->width() - 4, room)));
        const QList<QPair<int, int>> lines = page->lines();
        int whole = 0;
        for (const auto& [top, foot] : lines) whole += top >= value && foot <= value + room ? 1 : 0;
        EXPECT_GT(whole, 2) << "lines show";
        QStringList stray;
        for (int y = topLeft.y(); y < footRight.y(); ++y) {
            int ink = 0;
            for (int x = topLeft.x(); x < footRight.x(); ++x) ink += qGray(shown.pixel(x, y)) < 100 ? 1 : 0;
            if (ink == 0) continue;
            const double at = value + (y - topLeft.y() + 0.5) / scale;
            const bool inWhole = std::any_of(lines.begin(), lines.end(), [&](const QPair<int, int>& line) {
                return line.first >= value && line.second <= value + room && at >= line.first - 1 && at <= line.second + 1;
            });
            if (!inWhole) stray << QString::number(at, 'f', 1);
        }
        EXPECT_TRUE(stray.isEmpty()) << "ink of a cut line at " << stray.join(u',').toStdString() << " of the page, its view from " << value
                                     << " to " << value + room;
        // Each line that shows whole is drawn: every one above the forecast, and most of the
        // forecast's (between its paragraphs stand empty lines).
        int forecastLines = 0, forecastInked = 0;
        for (const auto& [top, foot] : lines) {
            if (top < value || foot > value + room) continue;
            const int y0 = topLeft.y() + int(std::ceil((top - value) * scale)), y1 = topLeft.y() + int((foot - value) * scale);
            int ink = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = topLeft.x(); x < footRight.x(); ++x) ink += qGray(shown.pixel(x, y)) < 100 ? 1 : 0;
            if (top >= forecast->y()) {
                ++forecastLines;
                forecastInked += ink > 0 ? 1 : 0;
            } else {
                EXPECT_GT(ink, 0) << "the line from " << top << " to " << foot << " is not drawn";
            }
        }
        EXPECT_GE(2 * forecastInked, forecastLines) << forecastInked << " of the forecast's " << forecastLines << " lines in sight are drawn";
    };
    const auto atALineTop = [&] {
        if (bar->value() == bar->maximum()) return true;
        const QList<QPair<int, int>> lines = page->lines();
        return std::any_of(lines.begin(), lines.end(), [&](const QPair<int, int>& line) { return line.first == bar->value(); });
    };

    look("at its top");
    bar->setValue(bar->maximum() / 2);
    EXPECT_TRUE(atALineTop()) << bar->value();
    look("midway");
    SaveScreenshot(window.get(), QStringLiteral("window-sacred-time-midway-tablet"));
    QWheelEvent wheel(QPointF(10, 10), view->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    const int before = bar->value();
    QApplication::sendEvent(view->viewport(), &wheel);
    EXPECT_GT(bar->value(), before) << "the wheel scrolls the page";
    EXPECT_TRUE(atALineTop()) << bar->value();
    look("after a turn of the wheel");
    bar->setValue(bar->maximum());
    look("at its end");
    SaveScreenshot(window.get(), QStringLiteral("window-sacred-time-end-tablet"));
    const QList<QPair<int, int>> lines = page->lines();
    EXPECT_LE(lines.last().second, bar->value() + view->viewport()->height()) << "the forecast's last line shows at the end";
    bar->setValue(0);
    look("back at its top");
}

// The menu screen, which only the phone has.
class PhoneMenuSeasonWindowTest : public SeasonWindowTest {};

// The phone's menu screen, its season's picture and its name each clicked as the player clicks
// them: the season's balloon lies over no word and no control of the screen (the concern bars'
// words, the screens' buttons), its outline nor the pointer it may reach back with, and it still
// shows its picture; where no place of its full size is clear, its picture is scaled down and its
// words wrapped to fit one.
TEST_P(PhoneMenuSeasonWindowTest, TheMenuScreensSeasonBalloonStandsClearOfItsWordsAndControls)
{
    startProgram(5);
    ChooseGameController* chooser = openChooser();
    ASSERT_NE(chooser, nullptr);
    SavedGameCell* row = cellWithButton(chooser, QStringLiteral("Galdric"), QStringLiteral("RESUME"));
    ASSERT_NE(row, nullptr);
    click(row->button);
    ASSERT_TRUE(WaitUntil([this] { return shell() != nullptr; })) << "RESUME opens the game";
    settle();
    ASSERT_NE(window->view()->scale(), 1.0) << "the window shows the game scaled";
    click(shell()->guidance()->menuButton());
    ASSERT_EQ(current(), screen_Menu);
    auto* menu = qobject_cast<ManagementMenuController*>(shell()->installedScreen());
    ASSERT_NE(menu, nullptr);
    GameUI::hideAllDescriptions();
    settle();
    for (QWidget* part : {menu->seasonPicture(), static_cast<QWidget*>(menu->season())}) {
        SCOPED_TRACE(part->metaObject()->className());
        click(part);
        settle();
        DescriptionBox* balloon = seasonBalloon();
        ASSERT_NE(balloon, nullptr) << "a click brings the season's balloon";
        ASSERT_NE(balloon->illustration(), nullptr);
        EXPECT_TRUE(balloon->illustration()->isVisible() && balloon->illustrationHeight() >= 30) << "the balloon shows its picture";
        const QStringList under = UnderCover(window.get(), balloon);
        if (!under.isEmpty()) SaveScreenshot(window.get(), QStringLiteral("window-season-balloon-menu-phone-faults"));
        EXPECT_EQ(under.join(QLatin1Char('\n')).toStdString(), "");
        SaveScreenshot(window.get(), QStringLiteral("window-season-balloon-menu-phone"));
        click(part);
        settle();
        ASSERT_EQ(seasonBalloon(), nullptr) << "a second click takes it away";
    }
}

// The phone's menu screen with the HUD's strip at its foot: the season's balloon its SEASON button
// brings with the Advance points at the Advance (or at SEASON), by its own pointer or a longer
// one, and neither the balloon nor its pointer lies over the words of a concern strip, any other
// words, or another control; nor does the balloon the season's name brings, which points at the
// name. (It stood in the middle of the menu over the concern strips, pointing at nothing.)
TEST_P(PhoneMenuSeasonWindowTest, TheStripsSeasonBalloonOverTheMenuPointsAtItsControlAndCoversNoConcern)
{
    startProgram(5);
    ChooseGameController* chooser = openChooser();
    ASSERT_NE(chooser, nullptr);
    SavedGameCell* row = cellWithButton(chooser, QStringLiteral("Galdric"), QStringLiteral("RESUME"));
    ASSERT_NE(row, nullptr);
    click(row->button);
    ASSERT_TRUE(WaitUntil([this] { return shell() != nullptr; })) << "RESUME opens the game";
    settle();
    ASSERT_NE(window->view()->scale(), 1.0) << "the window shows the game scaled";
    GuidanceController* hud = shell()->guidance();
    click(hud->menuButton());
    ASSERT_EQ(current(), screen_Menu);
    auto* menu = qobject_cast<ManagementMenuController*>(shell()->installedScreen());
    ASSERT_NE(menu, nullptr);
    GameUI::hideAllDescriptions();
    settle();
    QStringList concerns;
    for (DashboardMenuItem* item : menu->dashboardItems())
        if (QLabel* words = item->concernsLabel(); words && words->isVisible() && !words->text().trimmed().isEmpty()) concerns << words->text();
    ASSERT_FALSE(concerns.isEmpty()) << "the menu shows concerns";

    // The balloon up: its outline and pointer cover no words and no control but the one its tip
    // lies on, one of `targets` where they are given.
    const auto expectPointsAtAndCoversNothing = [&](const char* way, const QList<QWidget*>& targets) {
        SCOPED_TRACE(way);
        DescriptionBox* balloon = seasonBalloon();
        ASSERT_NE(balloon, nullptr) << "the season's balloon shows";
        const QString shot = QStringLiteral("window-season-balloon-menu-strip-%1-phone").arg(QString::fromLatin1(way));
        SaveScreenshot(window.get(), shot);
        QWidget* pointedAt = nullptr;
        if (!targets.isEmpty()) {
            const std::optional<QPointF> tip = balloon->pointsAt();
            ASSERT_TRUE(tip.has_value()) << "the balloon points at nothing";
            const QPointF at = QPointF(balloon->parentWidget()->mapTo(window->root(), QPoint())) + *tip;
            for (QWidget* target : targets)
                if (target->isVisible() && inRoot(target).adjusted(-3, -3, 3, 3).contains(at)) pointedAt = target;
            QStringList names;
            for (QWidget* target : targets)
                names << QStringLiteral("%1 (%2,%3 %4x%5)").arg(QString::fromStdString(keyplayer::named(target))).arg(inRoot(target).x()).arg(inRoot(target).y())
                             .arg(inRoot(target).width()).arg(inRoot(target).height());
            EXPECT_NE(pointedAt, nullptr) << "the pointer ends at (" << at.x() << "," << at.y() << "), not on " << names.join(QStringLiteral(" or ")).toStdString();
        }
        const QList<QRect> area = PlacedCovers::areaOf(balloon);
        ASSERT_FALSE(area.isEmpty());
        // (The concern strips' words among them.)
        EXPECT_EQ(WordsUnder(window.get(), balloon, area).join(QLatin1Char('\n')).toStdString(), "") << "the balloon or its pointer covers them";
        // No control is covered but the one its tip touches.
        for (QAbstractButton* control : window->root()->findChildren<QAbstractButton*>()) {
            if (control == pointedAt || balloon->isAncestorOf(control) || !control->isVisible() || !control->isEnabled()) continue;
            if (control->visibleRegion().isEmpty()) continue;
            const QRectF r = inRoot(control);
            for (const QRect& part : area)
                EXPECT_FALSE(r.intersects(QRectF(part))) << "over " << keyplayer::named(control);
        }
    };

    // SEASON, and the Advance that comes out beside it with the balloon.
    click(hud->advanceSeasonButton());
    ASSERT_TRUE(WaitUntil([this] { return seasonBalloon() != nullptr; }, 3000)) << "the balloon comes by the confirmation";
    settle();
    ASSERT_TRUE(hud->advanceConfirmButton()->isVisible());
    expectPointsAtAndCoversNothing("advance", {hud->advanceConfirmButton(), hud->advanceSeasonButton()});
    ASSERT_FALSE(HasFatalFailure());
    click(hud->advanceSeasonButton());
    settle();
    EXPECT_EQ(seasonBalloon(), nullptr) << "SEASON again takes the confirmation and the balloon away";

    // The season's name on the strip at the menu's foot: the column of the screens' buttons
    // stands over it, the concern strips' words beside them, and the room above the name beside
    // the column is narrow. Its balloon points at the name all the same, clear of them all. (It
    // stood clear of them in the middle of the menu with no pointer: no way back from there
    // passed between the column and the strip.)
    click(hud->seasonLabel());
    settle();
    expectPointsAtAndCoversNothing("name", {hud->seasonLabel()});
    ASSERT_FALSE(HasFatalFailure());
    click(hud->seasonLabel());
    settle();
    ASSERT_EQ(seasonBalloon(), nullptr) << "a second click takes it away";
}

INSTANTIATE_TEST_SUITE_P(Phone, PhoneMenuSeasonWindowTest, ::testing::Values(DeviceLayout::Phone),
                         [](const auto& info) { return DeviceProfile::profile(info.param).name.toStdString(); });

INSTANTIATE_TEST_SUITE_P(Profiles, SeasonWindowTest, ::testing::Values(DeviceLayout::Phone, DeviceLayout::Tablet),
                         [](const auto& info) { return DeviceProfile::profile(info.param).name.toStdString(); });

}  // namespace
