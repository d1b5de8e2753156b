// The tip card and the council's advice in the game's window, through the scaling view at a scale
// other than 1, on the phone and the tablet, each management screen opened by clicks as the
// player opens it with the tips on: where both show, neither touches the other.
#include "AppShellFixture.h"
#include "DrawingChecks.h"
#include "GameScreenFixture.h"
#include "TutorialTestSupport.h"
#include "WindowLook.h"
#include "WaitUntil.h"

#include "game/Game.h"
#include "game/GameTypes.h"
#include "game/TreasureList.h"
#include "model/Person.h"
#include "playerclan/PlayerClan.h"
#include "script/QueueKinds.h"
#include "ui/scene/SceneController.h"
#include "ui/screens/AdvisorsView.h"
#include "ui/screens/MagicScreenController.h"
#include "ui/screens/ManagementController.h"
#include "ui/screens/MapMaker.h"
#include "ui/shell/GuidanceController.h"
#include "ui/toolkit/ControlButton.h"
#include "ui/toolkit/DescriptionBox.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/PlacedCovers.h"
#include "ui/tutorial/Tutorial.h"
#include "ui/tutorial/TutorialView.h"

#include <QApplication>
#include <QListView>
#include <QMouseEvent>
#include <QRegularExpression>

namespace {

class TipCardWindowTest : public ProfileWindowFixture {
protected:
    void TearDown() override
    {
        ProfileWindowFixture::TearDown();
        MapMaker::resetForTesting();
    }

    QRectF inRoot(const QWidget* w) const { return QRectF(w->mapTo(window->root(), QPoint()), w->size()); }

    // The saved game in a window scaled by `scale` with the tips on and none seen yet, and the
    // scene `name` (the showcase scene unless named) played in it.
    void playTheShowcaseSceneWithTips(const QString& name = QStringLiteral("scene_ShowcaseWell"), double scale = 0.75)
    {
        savedGame(6);
        startOnProfile(scale);
        ASSERT_FALSE(HasFatalFailure());
        resumeSavedGame();
        ASSERT_FALSE(HasFatalFailure());
        GameUI::hideAllDescriptions();
        SettleEventsAndAnimations();
        ClearTutorialRecords();
        UserDefaults::standardUserDefaults().setBool(true, QStringLiteral("enableTutorial"));
        Tutorial::setSharedTutorial(Tutorial::create(Tutorial::urlFor(QStringLiteral("TutorialTips")), false));
        Game::sharedGame().setCurrentScene(name, kQueueScene);
        shell()->showScene(name, kQueueScene, false);
    }

    TutorialView* card() const
    {
        for (TutorialView* view : window->root()->findChildren<TutorialView*>())
            if (view->isVisible()) return view;
        return nullptr;
    }
    DescriptionBox* advice() const
    {
        for (DescriptionBox* box : window->root()->findChildren<DescriptionBox*>())
            if (box->style() == 'A' && box->isVisible()) return box;
        return nullptr;
    }

    // The card, open or folded to its " ? ", lies over none of the words the player reads (the
    // page's, the HUD's, the council's, the advice's) and none of the controls the player uses;
    // with `apart`, nor stands within that many points of them.
    void expectCoversNothing(TutorialView* tip, const QString& shot, int apart = 0)
    {
        const QStringList under = UnderCover(window.get(), tip, apart);
        if (!under.isEmpty()) SaveScreenshot(window.get(), shot);
        EXPECT_EQ(under.join(QLatin1Char('\n')).toStdString(), "") << (tip->isSmall() ? "the \" ? \"" : "the open card") << " covers them";
    }

    // The card, open or folded to its " ? ", lies over none of the council's advice that shows (its
    // outline and the way of the longer pointer it reaches back to its speaker with), nor touches
    // it: a gap of a few points stays between them, or the two read as one.
    void expectClearOfTheAdvice(TutorialView* tip, const QString& shot)
    {
        constexpr int kGap = 3;
        const QRect card = QRect(tip->mapTo(tip->window(), QPoint()), tip->size()).adjusted(-kGap, -kGap, kGap, kGap);
        QStringList met;
        for (DescriptionBox* balloon : window->root()->findChildren<DescriptionBox*>()) {
            if (balloon->style() != 'A' || !balloon->isVisible()) continue;
            const QList<QRect> covered = PlacedCovers::areaOf(balloon);
            for (qsizetype i = 0; i < covered.size(); ++i)
                if (covered[i].intersects(card)) {
                    met << QStringLiteral("%1 (%2,%3 %4x%5)")
                               .arg(i == 0 ? QStringLiteral("the advice's outline") : QStringLiteral("the advice's pointer"))
                               .arg(covered[i].x()).arg(covered[i].y()).arg(covered[i].width()).arg(covered[i].height());
                    if (i > 0) break;
                }
        }
        if (!met.isEmpty()) SaveScreenshot(window.get(), shot);
        EXPECT_EQ(met.join(QStringLiteral("; ")).toStdString(), "")
            << (tip->isSmall() ? "the \" ? \"" : "the open card") << " with its gap (" << card.x() << "," << card.y() << " " << card.width() << "x"
            << card.height() << ") lies over them";
    }

    // On the small layout the council comes up by the HUD's advice button, over the page; on the
    // big one it is always up.
    void bringTheCouncilUp(ManagementController* page)
    {
        if (!GameUI::smallLayout()) return;
        click(shell()->guidance()->adviceButton());
        ASSERT_TRUE(WaitUntil([page] { return page->adviceRow() && page->adviceRow()->isVisible(); }, 3000))
            << "the advice button brings the council up";
        SettleEventsAndAnimations();
    }

    // The Wealth page opened by clicks at a scale of 0.75 with no balloon up, and a tip card come
    // open on it.
    void openWealthWithItsCard()
    {
        savedGame(5);
        startOnProfile(0.75);
        ASSERT_FALSE(HasFatalFailure());
        resumeSavedGame();
        ASSERT_FALSE(HasFatalFailure());
        openScreenByClicks(screen_Wealth);
        ASSERT_FALSE(HasFatalFailure());
        SettleEventsAndAnimations();
        GameUI::hideAllDescriptions();
        SettleEventsAndAnimations();
        ClearTutorialRecords();
        UserDefaults::standardUserDefaults().setBool(true, QStringLiteral("enableTutorial"));
        Tutorial::setSharedTutorial(Tutorial::create(Tutorial::urlFor(QStringLiteral("TutorialTips")), false));
        ASSERT_TRUE(Tutorial::sharedTutorial()->showNote(QStringLiteral("HaveExotics"), 0));
        ASSERT_TRUE(WaitUntil([this] { return card() && card()->hasArrived(); }, 3000)) << "the card comes";
        SettleEventsAndAnimations();
    }
};

TEST_P(TipCardWindowTest, TheTipCardAndTheAdviceStandApart)
{
    savedGame(5);
    // Tips on, as a new player has them: the program makes them on first use, which the test
    // runner holds back, so they are made here as the program makes them.
    UserDefaults::standardUserDefaults().setBool(true, QStringLiteral("enableTutorial"));
    Tutorial::setSharedTutorial(Tutorial::create(Tutorial::urlFor(QStringLiteral("TutorialTips")), false));
    ASSERT_NE(Tutorial::sharedTutorial(), nullptr);
    startOnProfile(0.75);
    ASSERT_FALSE(HasFatalFailure());
    resumeSavedGame();
    ASSERT_FALSE(HasFatalFailure());
    int both = 0;
    for (int number : {int(screen_Wealth), int(screen_Clan), int(screen_Magic), int(screen_War), int(screen_Relations)}) {
        SCOPED_TRACE(ScreenDescription(number).toStdString());
        openScreenByClicks(number);
        ASSERT_FALSE(HasFatalFailure());
        SettleEventsAndAnimations();
        const QString name = QStringLiteral("%1-%2").arg(number).arg(DeviceProfile::current().name);
        if (GameUI::smallLayout() && shell()->guidance()->adviceButton()->isVisible()) click(shell()->guidance()->adviceButton());
        const bool adviceShows = WaitUntil([this] { return advice() != nullptr; }, 1500);
        SettleEventsAndAnimations();
        TutorialView* tip = card();
        DescriptionBox* balloon = advice();
        if (!adviceShows || !tip || !balloon) continue;
        ++both;
        expectCoversNothing(tip, QStringLiteral("window-tip-covers-with-advice-%1").arg(name));
        expectClearOfTheAdvice(tip, QStringLiteral("window-tip-on-advice-%1").arg(name));
        // Nor does the advice lie over the page's words: where the open card had taken the one
        // place clear of them, the card folded to its " ? " to give the advice its room.
        const QStringList underAdvice = UnderCover(window.get(), balloon);
        if (!underAdvice.isEmpty()) SaveScreenshot(window.get(), QStringLiteral("window-advice-covers-with-tip-%1").arg(name));
        EXPECT_EQ(underAdvice.join(QLatin1Char('\n')).toStdString(), "") << "the advice covers them";
        // The balloon as it is drawn: its outline, and the longer pointer it may reach back with.
        const QRectF drawn = balloon->makePath().boundingRect().translated(inRoot(balloon).topLeft());
        const QRectF card = inRoot(tip);
        EXPECT_FALSE(card.adjusted(-2, -2, 2, 2).intersects(drawn))
            << "the tip card (" << card.x() << "," << card.y() << " " << card.width() << "x" << card.height() << ") touches the advice ("
            << drawn.x() << "," << drawn.y() << " " << drawn.width() << "x" << drawn.height() << ")";
        if (QWidget* reach = balloon->reach(); reach && reach->isVisible()) {
            EXPECT_FALSE(card.intersects(inRoot(reach))) << "the advice's pointer runs under the tip card";
        }
        // Nor does the card lie over the council's seats: on the phone the row the advice button
        // brought up after the card came, on the tablet the row on the strip.
        const auto* page = InstalledScreen<ManagementController>(shell());
        const AdvisorsView* row = GameUI::smallLayout() ? (page ? page->adviceRow() : nullptr) : shell()->guidance()->advisorsRow();
        ASSERT_NE(row, nullptr) << "the council is up";
        for (int seat = 1; seat <= row->advisorCount(); ++seat) {
            const QWidget* face = row->buttonAtPosition(seat);
            if (face && face->isVisible()) {
                EXPECT_FALSE(card.intersects(inRoot(face->parentWidget()))) << "the tip card lies over seat " << seat;
            }
        }
        SaveScreenshot(window.get(), QStringLiteral("window-tip-and-advice-%1-%2").arg(number).arg(DeviceProfile::current().name));
        GameUI::hideAllDescriptions();
        SettleEventsAndAnimations();
    }
    EXPECT_GT(both, 0) << "a tip card and the advice showed together";
}

// On the tablet the screens' part of the window starts after the side panel: a page's tip card
// stands in that part, never over the panel.
TEST_P(TipCardWindowTest, ACardStandsBesideTheTabletsSidePanel)
{
    savedGame(5);
    UserDefaults::standardUserDefaults().setBool(true, QStringLiteral("enableTutorial"));
    Tutorial::setSharedTutorial(Tutorial::create(Tutorial::urlFor(QStringLiteral("TutorialTips")), false));
    ASSERT_NE(Tutorial::sharedTutorial(), nullptr);
    startOnProfile(0.75);
    ASSERT_FALSE(HasFatalFailure());
    resumeSavedGame();
    ASSERT_FALSE(HasFatalFailure());
    const QWidget* panel = shell()->sideMenu();
    const double panelEnd = GameUI::bigLayout() && panel ? inRoot(panel).right() : 0;
    int cards = 0;
    for (int number : {int(screen_Wealth), int(screen_Clan), int(screen_Magic), int(screen_War), int(screen_Relations)}) {
        SCOPED_TRACE(ScreenDescription(number).toStdString());
        openScreenByClicks(number);
        ASSERT_FALSE(HasFatalFailure());
        SettleEventsAndAnimations();
        TutorialView* tip = card();
        if (!tip || !tip->isVisible()) continue;
        ++cards;
        EXPECT_GE(inRoot(tip).left(), panelEnd) << "the card starts over the side panel";
    }
    EXPECT_GT(cards, 0) << "a page brought its tip card";
}

// A page's own card, as the page brings it and as it stands with the council up (on the phone
// the advice button brings the council up over the page; on the tablet it is up all along): open,
// it lies over no word and no control of the page, keeping a few points from the words, and stands
// wholly on the page or wholly beside it, never across the rim the page draws round itself (nor
// onto the HUD's strip beneath it); where no place is, it folds to its " ? ", which covers nothing.
// On the tablet it stands so as each seat of the council speaks in turn. (The phone's Clan card
// hid the mood's line; its Magic card stood across the page's right rim
// and the HUD's top; the tablet's Clan cards stood a hair from the words beside them.)
TEST_P(TipCardWindowTest, APagesCardLiesOverNoWordAndAcrossNoRimOrFolds)
{
    savedGame(5);
    startOnProfile(0.75);
    ASSERT_FALSE(HasFatalFailure());
    resumeSavedGame();
    ASSERT_FALSE(HasFatalFailure());
    constexpr int kFewPoints = 5;
    int cards = 0;
    for (int screen : {int(screen_Clan), int(screen_Magic), int(screen_Relations)}) {
        SCOPED_TRACE(ScreenDescription(screen).toStdString());
        ClearTutorialRecords();
        UserDefaults::standardUserDefaults().setBool(true, QStringLiteral("enableTutorial"));
        Tutorial::setSharedTutorial(Tutorial::create(Tutorial::urlFor(QStringLiteral("TutorialTips")), false));
        openScreenByClicks(screen);
        ASSERT_FALSE(HasFatalFailure());
        if (!WaitUntil([this] { return card() && card()->hasArrived(); }, 3000)) continue;
        SettleEventsAndAnimations();
        ++cards;
        auto* page = InstalledScreen<ManagementController>(shell());
        ASSERT_NE(page, nullptr);
        const auto expectStandsWell = [&](const char* when) {
            SCOPED_TRACE(when);
            TutorialView* tip = card();
            ASSERT_NE(tip, nullptr);
            const QString name = QStringLiteral("%1-%2-%3").arg(screen).arg(QString::fromLatin1(when), DeviceProfile::current().name);
            if (tip->isSmall()) {
                EXPECT_TRUE(tip->foldedForRoom()) << "the card folded itself for want of room";
                expectCoversNothing(tip, QStringLiteral("window-tip-folded-%1").arg(name));
                return;
            }
            expectCoversNothing(tip, QStringLiteral("window-tip-open-covers-%1").arg(name), kFewPoints);
            const QRectF rim = QRectF(page->drawnBorderRect()).translated(inRoot(page).topLeft());
            const QRectF at = inRoot(tip);
            if (at.intersects(rim) && !rim.contains(at)) SaveScreenshot(window.get(), QStringLiteral("window-tip-across-rim-%1").arg(name));
            EXPECT_TRUE(!at.intersects(rim) || rim.contains(at))
                << "the open card (" << at.x() << "," << at.y() << " " << at.width() << "x" << at.height() << ") lies across the page's rim ("
                << rim.x() << "," << rim.y() << " " << rim.width() << "x" << rim.height() << ")";
        };
        expectStandsWell("as the page brings it");
        if (GameUI::bigLayout()) {
            // The council up all along: each seat heard in turn, the card stands as well beside
            // each remark.
            const AdvisorsView* council = shell()->guidance()->advisorsRow();
            ASSERT_TRUE(council && council->isVisible()) << "the council is up";
            for (int seat = 1; seat <= council->advisorCount(); ++seat) {
                const Person* member = council->leaderAtPosition(seat);
                if (!member || !member->isAvailable() || !card()) continue;
                const auto speaks = [&] { return council->currentPosition() == seat && advice() != nullptr; };
                if (!speaks()) click(council->buttonAtPosition(seat));
                if (!WaitUntil(speaks, 1500)) click(council->buttonAtPosition(seat));
                ASSERT_TRUE(WaitUntil(speaks, 3000)) << "seat " << seat << " speaks";
                SettleEventsAndAnimations();
                const std::string when = "as seat " + std::to_string(seat) + " speaks";
                expectStandsWell(when.c_str());
            }
        }
        if (GameUI::smallLayout()) {
            bringTheCouncilUp(page);
            ASSERT_FALSE(HasFatalFailure());
            SettleEventsAndAnimations();
            expectStandsWell("with the council up");
            click(shell()->guidance()->hideAdviceButton());
            ASSERT_TRUE(WaitUntil([page] { return !page->adviceRow(); }, 3000)) << "the hide button takes the council down";
            SettleEventsAndAnimations();
        }
        Tutorial::sharedTutorial()->hide();
        SettleEventsAndAnimations();
        ClearTutorialRecords();
    }
    EXPECT_GT(cards, 0) << "a page brought its tip card";
}

// The Magic page with each of the clan's gods chosen, its card open as the screen brings it and
// each seat of the council heard: no remark lies over the page's words (the blessings' names and
// what they do) nor its controls. Where the open card has taken the one place clear of them, the
// card folds to its " ? " for the remark (the player asked the council), and the " ? " keeps
// clear of the remark and its pointer.
TEST_P(TipCardWindowTest, TheCouncilsRemarksCoverNoWordsOfTheMagicPageBesideTheCard)
{
    savedGame(5);
    UserDefaults::standardUserDefaults().setBool(true, QStringLiteral("enableTutorial"));
    Tutorial::setSharedTutorial(Tutorial::create(Tutorial::urlFor(QStringLiteral("TutorialTips")), false));
    startOnProfile(0.75);
    ASSERT_FALSE(HasFatalFailure());
    resumeSavedGame();
    ASSERT_FALSE(HasFatalFailure());
    // The clan keeps a shrine to the traders' god as well, as a new clan does: her blessings and
    // what they do ("Fair Weights", "No trader cheats the clan") fill the page's right column.
    PlayerClan* us = PlayerClan::playerClan();
    ASSERT_NE(us, nullptr);
    constexpr int kTradersGod = 4;
    us->setTempleSize(1, kTradersGod, false);
    ASSERT_TRUE(us->deityKnown(kTradersGod));
    openScreenByClicks(screen_Magic);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WaitUntil([this] { return card() && card()->hasArrived(); }, 3000)) << "the screen's card comes";
    SettleEventsAndAnimations();
    auto* magic = InstalledScreen<MagicScreenController>(shell());
    ASSERT_NE(magic, nullptr);
    QListView* gods = magic->deityList();
    ASSERT_TRUE(gods && gods->model() && gods->model()->rowCount() > 1) << "the clan has gods to choose";
    int heard = 0;
    for (int god = 0; god < gods->model()->rowCount(); ++god) {
        const QString named = gods->model()->index(god, 0).data().toString();
        SCOPED_TRACE(named.toStdString());
        // The god chosen by a click on its row, where the window shows it.
        gods->scrollTo(gods->model()->index(god, 0));
        SettleEventsAndAnimations();
        const QRect row = gods->visualRect(gods->model()->index(god, 0));
        QTest::mouseClick(window->view()->viewport(), Qt::LeftButton, {}, windowlook::onViewport(*window, gods->viewport(), row.center()));
        SettleEventsAndAnimations();
        ASSERT_EQ(gods->currentIndex().row(), god) << "the click chooses the god";
        // The council up (on the phone by the advice button), and each seat heard in turn.
        bringTheCouncilUp(magic);
        ASSERT_FALSE(HasFatalFailure());
        const AdvisorsView* council = GameUI::smallLayout() ? magic->adviceRow() : shell()->guidance()->advisorsRow();
        ASSERT_TRUE(council && council->isVisible()) << "the council is up";
        for (int seat = 1; seat <= council->advisorCount(); ++seat) {
            const Person* member = council->leaderAtPosition(seat);
            if (!member || !member->isAvailable()) continue;
            SCOPED_TRACE(testing::Message() << "seat " << seat);
            // A click on the face that speaks already would show its details: it is heard as it is.
            if (council->currentPosition() != seat || !advice()) click(council->buttonAtPosition(seat));
            ASSERT_TRUE(WaitUntil([&] { return council->currentPosition() == seat && advice() != nullptr; }, 3000)) << "the seat speaks";
            SettleEventsAndAnimations();
            ++heard;
            DescriptionBox* balloon = advice();
            const QString name = QStringLiteral("%1-seat%2-%3").arg(god).arg(seat).arg(DeviceProfile::current().name);
            const QStringList under = UnderCover(window.get(), balloon);
            if (!under.isEmpty()) SaveScreenshot(window.get(), QStringLiteral("window-magic-remark-covers-%1").arg(name));
            EXPECT_EQ(under.join(QLatin1Char('\n')).toStdString(), "") << "the remark covers them";
            if (TutorialView* tip = card()) {
                expectCoversNothing(tip, QStringLiteral("window-magic-tip-covers-%1").arg(name));
                expectClearOfTheAdvice(tip, QStringLiteral("window-magic-tip-on-remark-%1").arg(name));
            }
        }
        // The council down again on the phone, as the player takes it down to choose the next god.
        if (GameUI::smallLayout()) {
            click(shell()->guidance()->hideAdviceButton());
            ASSERT_TRUE(WaitUntil([magic] { return !magic->adviceRow(); }, 3000)) << "the hide button takes the council down";
            SettleEventsAndAnimations();
        } else {
            GameUI::hideAllDescriptions();
            SettleEventsAndAnimations();
        }
    }
    EXPECT_GT(heard, 1);
}

// A note's card that comes while the council is up on a page stands as it would had the council
// come up after it: clear of the seats and the page's controls, or, where no place is clear,
// folded to its " ? " until the council goes (on the phone, where the advice button brings the
// council up and takes it down again). Each note is one the sample chapter's tips hold, one low on
// the screen, where the seats are, and one high.
struct ArrivingNote {
    int screen;
    const char* note;
};

const ArrivingNote kArrivingNotes[] = {{screen_Magic, "TradeTreasure"}, {screen_Magic, "ExploreNear"},  {screen_War, "TradeTreasure"},
                                       {screen_Clan, "TradeTreasure"},  {screen_Wealth, "ExploreNear"}, {screen_Relations, "TradeTreasure"}};

TEST_P(TipCardWindowTest, ACardThatComesWithTheCouncilUpStandsAsIfTheCouncilCameAfterIt)
{
    savedGame(5);
    startOnProfile(0.75);
    ASSERT_FALSE(HasFatalFailure());
    resumeSavedGame();
    ASSERT_FALSE(HasFatalFailure());
    int reopened = 0;
    for (const ArrivingNote& arriving : kArrivingNotes) {
        SCOPED_TRACE(testing::Message() << ScreenDescription(arriving.screen).toStdString() << ", note " << arriving.note);
        openScreenByClicks(arriving.screen);
        ASSERT_FALSE(HasFatalFailure());
        SettleEventsAndAnimations();
        auto* page = InstalledScreen<ManagementController>(shell());
        ASSERT_NE(page, nullptr);
        GuidanceController* hud = shell()->guidance();
        bringTheCouncilUp(page);
        ASSERT_FALSE(HasFatalFailure());
        const AdvisorsView* row = GameUI::smallLayout() ? page->adviceRow() : hud->advisorsRow();
        ASSERT_TRUE(row && row->isVisible()) << "the council is up";
        // Tips on now, with the council up, and none seen yet: the note's card is the first to come.
        ClearTutorialRecords();
        UserDefaults::standardUserDefaults().setBool(true, QStringLiteral("enableTutorial"));
        Tutorial::setSharedTutorial(Tutorial::create(Tutorial::urlFor(QStringLiteral("TutorialTips")), false));
        ASSERT_TRUE(Tutorial::sharedTutorial()->showNote(QString::fromLatin1(arriving.note), 0));
        ASSERT_TRUE(WaitUntil([this] { return card() && card()->hasArrived(); }, 3000)) << "the card comes";
        SettleEventsAndAnimations();
        TutorialView* tip = card();
        ASSERT_NE(tip, nullptr);
        SaveScreenshot(window.get(), QStringLiteral("window-tip-with-council-%1-%2-%3")
                                         .arg(arriving.screen)
                                         .arg(QString::fromLatin1(arriving.note), DeviceProfile::current().name));
        // Open, it lies over no seat; folded, it was folded for the room.
        if (!tip->isSmall()) {
            for (int seat = 1; seat <= row->advisorCount(); ++seat) {
                const QWidget* face = row->buttonAtPosition(seat);
                if (face && face->isVisible()) {
                    EXPECT_FALSE(inRoot(tip).intersects(inRoot(face->parentWidget()))) << "the open card lies over seat " << seat;
                }
            }
        } else {
            EXPECT_TRUE(tip->foldedForRoom()) << "the card folded itself for the council";
        }
        const QString name = QStringLiteral("%1-%2-%3").arg(arriving.screen).arg(QString::fromLatin1(arriving.note), DeviceProfile::current().name);
        expectCoversNothing(tip, QStringLiteral("window-tip-covers-%1").arg(name));
        expectClearOfTheAdvice(tip, QStringLiteral("window-tip-on-advice-%1").arg(name));
        // Where the council coming up would stand it: the card stands there already.
        const QRect stood = tip->geometry();
        const bool folded = tip->isSmall();
        tip->standClear();
        SettleEventsAndAnimations();
        EXPECT_EQ(tip->isSmall(), folded) << "the card folds, or stays open, as it would for the council coming up";
        EXPECT_EQ(tip->geometry(), stood) << "the card stands where the council coming up would stand it";
        if (GameUI::smallLayout()) {
            // The council going gives the room back: a card folded for it opens again.
            click(hud->hideAdviceButton());
            ASSERT_TRUE(WaitUntil([page] { return !page->adviceRow(); }, 3000)) << "the hide button takes the council down";
            SettleEventsAndAnimations();
            // Open again where a place is clear of every word and control, else folded still.
            EXPECT_EQ(tip->isSmall(), tip->foldedForRoom()) << "the card opens again once the council has gone, where it has room";
            if (!tip->isSmall()) ++reopened;
            expectCoversNothing(tip, QStringLiteral("window-tip-covers-after-council-%1").arg(name));
        }
        Tutorial::sharedTutorial()->hide();
        SettleEventsAndAnimations();
        ClearTutorialRecords();
    }
    if (GameUI::smallLayout()) {
        EXPECT_GT(reopened, 0) << "no card opened again as the council went";
    }
}

// A card the player folds to its " ? " while the council is up stands clear of what the council
// gives back as it goes (on the phone the HUD's season and year, hidden while the row is up): the
// " ? " lies over no words and no controls, with the council up or gone, and stands apart from
// them: flush against the season's name it reads as part of it. Each screen's own card comes as
// the player opens the screen with the tips on (the Magic screen's low at its left, where the
// phone's season stands: the " ? " is folded there from the council's side of the page and
// sought again from there once the season is back).
TEST_P(TipCardWindowTest, AFoldedCardStandsClearOfWhatTheCouncilGivesBack)
{
    // Apart by this much: a visible gap between the " ? "'s frame and the words beside it.
    constexpr int kApart = 2;
    savedGame(5);
    startOnProfile(0.75);
    ASSERT_FALSE(HasFatalFailure());
    resumeSavedGame();
    ASSERT_FALSE(HasFatalFailure());
    for (int screen : {int(screen_Magic), int(screen_Clan)}) {
        SCOPED_TRACE(ScreenDescription(screen).toStdString());
        ClearTutorialRecords();
        UserDefaults::standardUserDefaults().setBool(true, QStringLiteral("enableTutorial"));
        Tutorial::setSharedTutorial(Tutorial::create(Tutorial::urlFor(QStringLiteral("TutorialTips")), false));
        openScreenByClicks(screen);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(WaitUntil([this] { return card() && card()->hasArrived(); }, 3000)) << "the screen's card comes";
        SettleEventsAndAnimations();
        auto* page = InstalledScreen<ManagementController>(shell());
        ASSERT_NE(page, nullptr);
        GuidanceController* hud = shell()->guidance();
        bringTheCouncilUp(page);
        ASSERT_FALSE(HasFatalFailure());
        TutorialView* tip = card();
        ASSERT_NE(tip, nullptr);
        // Folded by the player, by a click; a card folded for the room is opened by a click first
        // (folded for the council, it opens again as the council goes).
        if (tip->isSmall()) {
            click(tip);
            SettleEventsAndAnimations();
            ASSERT_FALSE(tip->isSmall()) << "a click opens the card";
        }
        click(tip);
        SettleEventsAndAnimations();
        ASSERT_TRUE(tip->isSmall()) << "a click folds the card";
        ASSERT_FALSE(tip->foldedForRoom()) << "the player folded the card";
        const QString name = QStringLiteral("%1-%2").arg(screen).arg(DeviceProfile::current().name);
        expectCoversNothing(tip, QStringLiteral("window-tip-folded-covers-%1").arg(name), kApart);
        expectClearOfTheAdvice(tip, QStringLiteral("window-tip-folded-on-advice-%1").arg(name));
        if (GameUI::smallLayout()) {
            click(hud->hideAdviceButton());
            ASSERT_TRUE(WaitUntil([page] { return !page->adviceRow(); }, 3000)) << "the hide button takes the council down";
            SettleEventsAndAnimations();
            expectCoversNothing(tip, QStringLiteral("window-tip-folded-covers-after-council-%1").arg(name), kApart);
        }
        SaveScreenshot(window.get(), QStringLiteral("window-tip-folded-%1").arg(name));
        Tutorial::sharedTutorial()->hide();
        SettleEventsAndAnimations();
        ClearTutorialRecords();
    }
}

// The Wealth page's card open, dragged by the player to where a balloon comes next, and the
// balloon coming after it: each seat's advice (above its speaker, or, where the card stands there,
// away from it with a longer pointer back) and, on the tablet, the season's balloon by the
// confirmation the season button brings out. The card keeps clear of every balloon on the screen,
// whichever came first: of each one's outline and of the pointer it reaches back with.
TEST_P(TipCardWindowTest, AnOpenCardKeepsClearOfEveryBalloonThatComesAfterIt)
{
    openWealthWithItsCard();
    ASSERT_FALSE(HasFatalFailure());
    auto* page = InstalledScreen<ManagementController>(shell());
    ASSERT_NE(page, nullptr);
    GuidanceController* hud = shell()->guidance();
    const QString profile = DeviceProfile::current().name;
    // The card dragged by the mouse in the window from the middle of its words until its middle
    // stands at `to` (in the root's coordinates), as far as the screen's margins let it go.
    const auto dragCardTo = [&](const QPointF& to) {
        TutorialView* tip = card();
        QWidget* viewport = window->view()->viewport();
        const QPoint from = windowlook::onViewport(*window, tip->label(), tip->label()->rect().center());
        const QPointF by = (to - inRoot(tip).center()) * window->view()->scale();
        QTest::mousePress(viewport, Qt::LeftButton, {}, from);
        // By way of a point well away, so that even a short way is a drag and not a tap.
        const QPointF away = QPointF(from) + QPointF(0, 40);
        constexpr int kSteps = 8;
        for (int i = 1; i <= 2 * kSteps; ++i) {
            const QPointF at = i <= kSteps ? QPointF(from) + (away - QPointF(from)) * i / kSteps
                                           : away + (QPointF(from) + by - away) * (i - kSteps) / kSteps;
            QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &move);
        }
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, from + by.toPoint());
        SettleEventsAndAnimations();
    };
    // Every balloon that shows: its outline, and the way of the longer pointer it reaches back with.
    const auto expectClearOfEveryBalloon = [&](const QString& shot) {
        TutorialView* tip = card();
        ASSERT_NE(tip, nullptr);
        const QRect at(tip->mapTo(tip->window(), QPoint()), tip->size());
        QStringList met;
        for (DescriptionBox* balloon : window->root()->findChildren<DescriptionBox*>()) {
            if (!balloon->isVisible()) continue;
            const QList<QRect> covered = PlacedCovers::areaOf(balloon);
            for (qsizetype i = 0; i < covered.size(); ++i)
                if (covered[i].intersects(at)) {
                    met << QStringLiteral("the %1 balloon's %2 (%3,%4 %5x%6)")
                               .arg(QChar(balloon->style()))
                               .arg(i == 0 ? QStringLiteral("outline") : QStringLiteral("pointer"))
                               .arg(covered[i].x()).arg(covered[i].y()).arg(covered[i].width()).arg(covered[i].height());
                    break;
                }
        }
        if (!met.isEmpty()) SaveScreenshot(window.get(), shot);
        EXPECT_EQ(met.join(QStringLiteral("; ")).toStdString(), "")
            << (tip->isSmall() ? "the \" ? \"" : "the open card") << " (" << at.x() << "," << at.y() << " " << at.width() << "x" << at.height()
            << ") lies over them";
    };
    bringTheCouncilUp(page);
    ASSERT_FALSE(HasFatalFailure());
    const AdvisorsView* council = GameUI::smallLayout() ? page->adviceRow() : hud->advisorsRow();
    ASSERT_TRUE(council && council->isVisible()) << "the council is up";
    int heard = 0;
    for (int seat = 1; seat <= council->advisorCount(); ++seat) {
        const Person* member = council->leaderAtPosition(seat);
        if (!member || !member->isAvailable()) continue;
        SCOPED_TRACE(testing::Message() << "seat " << seat);
        GameUI::hideAllDescriptions();
        SettleEventsAndAnimations();
        // The card just above the seat, where its advice would stand.
        const QRectF face = inRoot(council->buttonAtPosition(seat));
        dragCardTo(QPointF(face.center().x(), face.top() - card()->height() / 2.0 - 8));
        ASSERT_FALSE(HasFatalFailure());
        click(council->buttonAtPosition(seat));
        ASSERT_TRUE(WaitUntil([&] { return council->currentPosition() == seat && advice() != nullptr; }, 3000)) << "the seat speaks";
        SettleEventsAndAnimations();
        ++heard;
        expectClearOfEveryBalloon(QStringLiteral("window-tip-after-advice-seat%1-%2").arg(seat).arg(profile));
        // The advice still points at its speaker, by its own pointer or a longer one: the card made
        // way for it rather than it for the card.
        EXPECT_TRUE(advice()->pointsAt().has_value()) << "the advice points at no one";
        SaveScreenshot(window.get(), QStringLiteral("window-tip-with-advice-seat%1-%2").arg(seat).arg(profile));
    }
    EXPECT_GT(heard, 1);
    if (GameUI::smallLayout()) {
        click(hud->hideAdviceButton());
        ASSERT_TRUE(WaitUntil([page] { return !page->adviceRow(); }, 3000)) << "the hide button takes the council down";
    } else {
        GameUI::hideAllDescriptions();
    }
    SettleEventsAndAnimations();
    // The season button beside the page (on the phone it stands on the menu screen, which the
    // page's card goes with), and its confirmation with the season's balloon by it, where the
    // player has dragged the card.
    if (GameUI::smallLayout()) {
        Tutorial::sharedTutorial()->hide();
        SettleEventsAndAnimations();
        ClearTutorialRecords();
        return;
    }
    ControlButton* season = hud->advanceSeasonButton();
    ASSERT_TRUE(season && season->isVisible()) << "the season button shows on the Wealth page";
    const QRectF button = inRoot(season);
    dragCardTo(QPointF(button.right() + card()->width() / 2.0 + button.width(), button.top() - card()->height() / 2.0));
    ASSERT_FALSE(HasFatalFailure());
    click(season);
    const auto seasonBalloon = [this]() -> DescriptionBox* {
        for (DescriptionBox* box : window->root()->findChildren<DescriptionBox*>())
            if (box->style() == 'S' && box->isVisible()) return box;
        return nullptr;
    };
    ASSERT_TRUE(WaitUntil([&] { return seasonBalloon() != nullptr; }, 3000)) << "the season's balloon comes";
    SettleEventsAndAnimations();
    ASSERT_NE(card(), nullptr) << "a card is up with the season's balloon";
    expectClearOfEveryBalloon(QStringLiteral("window-tip-after-season-%1").arg(profile));
    // The season's balloon still points at the button it explains: the card made way for it.
    EXPECT_TRUE(seasonBalloon()->pointsAt().has_value()) << "the season's balloon points at nothing";
    SaveScreenshot(window.get(), QStringLiteral("window-tip-with-season-balloon-%1").arg(profile));
    click(season);
    SettleEventsAndAnimations();
    Tutorial::sharedTutorial()->hide();
    SettleEventsAndAnimations();
    ClearTutorialRecords();
}

// The card dragged by the mouse in the window, this way and that: the point of its words it was
// taken by stays under the mouse at every step, the window's pixels being the game's points
// scaled.
TEST_P(TipCardWindowTest, ADraggedCardFollowsTheMouse)
{
    openWealthWithItsCard();
    ASSERT_FALSE(HasFatalFailure());
    TutorialView* tip = card();
    ASSERT_NE(tip, nullptr);
    QWidget* viewport = window->view()->viewport();
    ASSERT_NE(window->view()->scale(), 1.0);
    const QPoint grabbed = tip->label()->mapTo(tip, tip->label()->rect().center());
    QPoint mouse = windowlook::onViewport(*window, tip, grabbed);
    QTest::mousePress(viewport, Qt::LeftButton, {}, mouse);
    // Each way in the window's pixels, one after another from where the last left the mouse,
    // all within the page's margins.
    const QPoint ways[] = {{0, 60}, {90, 0}, {-150, -40}, {30, -50}, {7, 3}};
    for (const QPoint& way : ways) {
        mouse += way;
        QMouseEvent move(QEvent::MouseMove, QPointF(mouse), viewport->mapToGlobal(QPointF(mouse)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        const QPoint under = windowlook::onViewport(*window, tip, grabbed);
        EXPECT_LE((under - mouse).manhattanLength(), 2)
            << "after " << way.x() << "," << way.y() << " the card's point stands at " << under.x() << "," << under.y()
            << ", the mouse at " << mouse.x() << "," << mouse.y();
    }
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, mouse);
    SettleEventsAndAnimations();
    EXPECT_FALSE(tip->isSmall()) << "a drag is no tap";
    const QPoint left = windowlook::onViewport(*window, tip, grabbed);
    EXPECT_LE((left - mouse).manhattanLength(), 2) << "the card stays where it was let go";
    Tutorial::sharedTutorial()->hide();
    SettleEventsAndAnimations();
    ClearTutorialRecords();
}

// On the phone, where the advice button brings the council up with its chief speaking and the
// hide button takes it down: a card open on a page (the screen's own, or a note's) and folded to
// its " ? " for the council (its row, or its advice), opens again once the council and its advice
// have gone, where it stood before they came, and holding the keys as it held them: the player
// folded nothing. (On the tablet the council stays up.) A screen's own card that finds no clear
// place as it comes is folded already (the Clan page's, the Magic page's).
// The scene's first tip speaks of the council's advice while the council is down: its words name
// the HUD's controls that bring the council up, in the order the player clicks them and before
// the member to tap, and those clicks, made as the card stands, bring it up. A control is named
// by what it shows: its title, or the face the advice button wears. (The tablet's tip said to tap
// a council member, and none showed until More was pressed.)
TEST_P(TipCardWindowTest, TheScenesTipTellsHowToRaiseTheCouncilItSpeaksOf)
{
    playTheShowcaseSceneWithTips();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WaitUntil([this] { return qobject_cast<SceneController*>(shell()->installedScreen()) != nullptr; })) << "the scene plays";
    ASSERT_TRUE(WaitUntil([this] { return card() && card()->hasArrived(); }, 3000)) << "the scene's tip comes";
    SettleEventsAndAnimations();
    TutorialView* tip = card();
    ASSERT_EQ(tip->card()->id(), QStringLiteral("scene1"));
    SaveScreenshot(window.get(), QStringLiteral("scene-tip-%1").arg(DeviceProfile::current().name));
    GuidanceController* hud = shell()->guidance();
    ASSERT_FALSE(hud->advisorsRow()->isVisible()) << "the council is down as the tip shows";
    const QString words = tip->card()->texts().join(QLatin1Char(' ')).remove(QLatin1Char('*'));
    const qsizetype member = words.indexOf(QStringLiteral("member"), 0, Qt::CaseInsensitive);
    ASSERT_GE(member, 0) << "the tip sends the player to a council member: " << words.toStdString();

    // The way up as the player finds it: More first where the advice button is not out.
    QList<std::pair<QWidget*, QString>> way;
    AdviceButton* advice = hud->adviceButton();
    if (!advice->isVisible()) {
        ControlButton* more = nullptr;
        for (ControlButton* button : hud->findChildren<ControlButton*>())
            if (button->isVisible() && button->isEnabled() && button->accessibleName() == QStringLiteral("More Info")) more = button;
        ASSERT_NE(more, nullptr) << "the scene offers More where the advice button is not out";
        way.append({more, more->title(ControlButton::Normal)});
        click(more);
        SettleEventsAndAnimations();
    }
    ASSERT_TRUE(advice->isVisible() && advice->isEnabled()) << "the advice button is out";
    ASSERT_TRUE(advice->title(ControlButton::Normal).isEmpty()) << "the advice button shows a face, no title";
    way.append({advice, QStringLiteral("face")});
    click(advice);
    ASSERT_TRUE(WaitUntil([hud] { return hud->advisorsRow()->isVisible(); }, 3000)) << "the clicks bring the council up";
    SaveScreenshot(window.get(), QStringLiteral("scene-tip-council-%1").arg(DeviceProfile::current().name));

    qsizetype from = 0;
    for (const auto& [control, shown] : way) {
        ASSERT_FALSE(shown.isEmpty());
        const QRegularExpression named(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(shown)), QRegularExpression::CaseInsensitiveOption);
        const qsizetype at = words.indexOf(named, from);
        EXPECT_TRUE(at >= 0 && at < member) << "the tip names \"" << shown.toStdString() << "\" ("
                                             << control->accessibleName().toStdString() << ") in its turn before the member: "
                                             << words.toStdString();
        if (at >= 0) from = at + shown.size();
    }
}

// The scene's tip on its first page or turned to its second, in the showcase scene or the
// clan's first spring (whose text stands lower), the window scaled down more or less, then More clicked
// where the window shows it: the info panel slides in beside the scene's text, and the card, open
// or folded to its " ? ", lies over none of the panel's words (it stayed where it stood, over the
// known clans and the treasures' "None") and stands wholly on the panel or beside it (it stood
// across the panel's rim, its edge against "None"). The phone's scene raises its council without
// More.
struct MoreInfoCase {
    const char* scene;
    int page;
    double scale;
};

class TipCardMoreInfoTest : public TipCardWindowTest {
protected:
    void moreWithTheTipUp(const MoreInfoCase& shown)
    {
        SCOPED_TRACE(testing::Message() << shown.scene << ", page " << shown.page << ", scale " << shown.scale);
        playTheShowcaseSceneWithTips(QString::fromLatin1(shown.scene), shown.scale);
        ASSERT_FALSE(HasFatalFailure());
        SceneController* scene = nullptr;
        ASSERT_TRUE(WaitUntil([&] { return (scene = qobject_cast<SceneController*>(shell()->installedScreen())) != nullptr; }))
            << "the scene plays";
        ASSERT_TRUE(WaitUntil([this] { return card() && card()->hasArrived(); }, 3000)) << "the scene's tip comes";
        SettleEventsAndAnimations();
        TutorialView* tip = card();
        ASSERT_GE(tip->card()->texts().size(), shown.page) << "the scene's tip has that page";
        for (int page = 1; page < shown.page; ++page) {
            ASSERT_TRUE(tip->nextButton()->isVisible());
            click(tip->nextButton());
            SettleEventsAndAnimations();
        }
        ASSERT_EQ(card(), tip);
        ASSERT_FALSE(tip->isSmall()) << "the card is open on its page";

        GuidanceController* hud = shell()->guidance();
        ControlButton* more = nullptr;
        for (ControlButton* button : hud->findChildren<ControlButton*>())
            if (button->isVisible() && button->isEnabled() && button->accessibleName() == QStringLiteral("More Info")) more = button;
        ASSERT_NE(more, nullptr) << "the scene offers More";
        click(more);
        ASSERT_TRUE(WaitUntil([scene] { return scene->showingInfo() && scene->infoSlide() >= 1; }, 3000)) << "More brings the info panel in";
        SettleEventsAndAnimations();
        ASSERT_EQ(card(), tip) << "the tip stays up";
        ASSERT_TRUE(scene->infoClans()->isVisible());
        const QString name =
            QStringLiteral("%1-%2-%3-%4").arg(QString::fromLatin1(shown.scene)).arg(shown.page).arg(int(shown.scale * 100)).arg(DeviceProfile::current().name);
        SaveScreenshot(window.get(), QStringLiteral("scene-tip-more-") + name);
        expectCoversNothing(tip, QStringLiteral("scene-tip-more-covers-") + name);
        // Open or folded, it stands wholly on the panel or wholly beside it, never across the
        // panel's rim among its last words (the treasures' "None" beside the card's edge).
        const QRectF at = inRoot(tip);
        const QRectF panel = inRoot(scene->infoView());
        EXPECT_TRUE(!at.intersects(panel) || panel.contains(at))
            << (tip->isSmall() ? "the \" ? \" (" : "the open card (") << at.x() << "," << at.y() << " " << at.width() << "x" << at.height()
            << ") lies across the panel's rim (" << panel.x() << "," << panel.y() << " " << panel.width() << "x" << panel.height() << ")";
    }
};

TEST_P(TipCardMoreInfoTest, TheScenesTipStandsClearOfTheInfoPanelMoreBringsIn)
{
    moreWithTheTipUp({"scene_ShowcaseWell", 2, 0.75});
}

TEST_P(TipCardMoreInfoTest, TheScenesFirstTipStandsClearOfTheInfoPanel)
{
    moreWithTheTipUp({"scene_ShowcaseWell", 1, 0.75});
}

TEST_P(TipCardMoreInfoTest, TheFirstSpringsTipStandsClearOfTheInfoPanel)
{
    moreWithTheTipUp({"scene_FirstSpring", 1, 0.75});
}

TEST_P(TipCardMoreInfoTest, TheFirstSpringsSecondTipStandsClearOfTheInfoPanel)
{
    moreWithTheTipUp({"scene_FirstSpring", 2, 0.85});
}

class TipCardCouncilGoesTest : public TipCardWindowTest {};

TEST_P(TipCardCouncilGoesTest, ACardFoldedForTheCouncilOpensAgainWhereItStoodOnceTheCouncilHasGone)
{
    savedGame(5);
    startOnProfile(0.75);
    ASSERT_FALSE(HasFatalFailure());
    resumeSavedGame();
    ASSERT_FALSE(HasFatalFailure());
    int foldings = 0;
    // The screens whose own card the sample's tips hold, and notes the sample's tips hold shown on
    // them.
    struct Case {
        int screen;
        const char* note;
    };
    for (const Case& shown : {Case{screen_Magic, nullptr}, Case{screen_Clan, nullptr}, Case{screen_Magic, "TradeTreasure"},
                              Case{screen_Clan, "TradeTreasure"}, Case{screen_Wealth, "ExploreNear"}}) {
        const int screen = shown.screen;
        SCOPED_TRACE(testing::Message() << ScreenDescription(screen).toStdString() << ", note " << (shown.note ? shown.note : "none"));
        const auto tipsOn = [] {
            ClearTutorialRecords();
            UserDefaults::standardUserDefaults().setBool(true, QStringLiteral("enableTutorial"));
            Tutorial::setSharedTutorial(Tutorial::create(Tutorial::urlFor(QStringLiteral("TutorialTips")), false));
        };
        if (!shown.note) tipsOn();
        openScreenByClicks(screen);
        ASSERT_FALSE(HasFatalFailure());
        if (shown.note) {
            SettleEventsAndAnimations();
            tipsOn();
            ASSERT_TRUE(Tutorial::sharedTutorial()->showNote(QString::fromLatin1(shown.note), 0));
        }
        ASSERT_TRUE(WaitUntil([this] { return card() && card()->hasArrived(); }, 3000)) << "the card comes";
        SettleEventsAndAnimations();
        auto* page = InstalledScreen<ManagementController>(shell());
        ASSERT_NE(page, nullptr);
        TutorialView* tip = card();
        ASSERT_NE(tip, nullptr);
        const QString name =
            QStringLiteral("%1-%2-%3").arg(screen).arg(QString::fromLatin1(shown.note ? shown.note : "own"), DeviceProfile::current().name);
        const QRect stood = tip->geometry();
        const bool wasOpen = !tip->isSmall();
        const bool heldTheKeys = focused() == tip || tip->isAncestorOf(focused());
        SaveScreenshot(window.get(), QStringLiteral("window-tip-before-advice-%1").arg(name));
        bringTheCouncilUp(page);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(WaitUntil([this] { return advice() != nullptr; }, 3000)) << "the chief speaks";
        SettleEventsAndAnimations();
        const bool folded = wasOpen && tip->isSmall();
        if (folded) {
            ++foldings;
            SaveScreenshot(window.get(), QStringLiteral("window-tip-folded-for-council-%1").arg(name));
        }
        GuidanceController* hud = shell()->guidance();
        click(hud->hideAdviceButton());
        ASSERT_TRUE(WaitUntil([page] { return !page->adviceRow(); }, 3000)) << "the hide button takes the council down";
        ASSERT_TRUE(WaitUntil([this] { return advice() == nullptr; }, 3000)) << "the advice goes with the council";
        SettleEventsAndAnimations();
        if (folded) {
            SaveScreenshot(window.get(), QStringLiteral("window-tip-after-council-%1").arg(name));
            EXPECT_FALSE(tip->isSmall()) << "the card the council folded stays folded once the council has gone";
            EXPECT_EQ(tip->geometry(), stood) << "the card opens again elsewhere than it stood";
            EXPECT_EQ(focused() == tip || tip->isAncestorOf(focused()), heldTheKeys)
                << "the card holds the keys again as it held them before the advice (" << keyplayer::where() << ")";
        }
        Tutorial::sharedTutorial()->hide();
        SettleEventsAndAnimations();
        ClearTutorialRecords();
    }
    EXPECT_GT(foldings, 0) << "no card folded for the council";
}

INSTANTIATE_TEST_SUITE_P(Tablet, TipCardMoreInfoTest, ::testing::Values(DeviceLayout::Tablet),
                         [](const auto& info) { return DeviceProfile::profile(info.param).name.toStdString(); });
INSTANTIATE_TEST_SUITE_P(Phone, TipCardCouncilGoesTest, ::testing::Values(DeviceLayout::Phone),
                         [](const auto& info) { return DeviceProfile::profile(info.param).name.toStdString(); });

INSTANTIATE_TEST_SUITE_P(Profiles, TipCardWindowTest, ::testing::Values(DeviceLayout::Phone, DeviceLayout::Tablet),
                         [](const auto& info) { return DeviceProfile::profile(info.param).name.toStdString(); });

}  // namespace
