// The Map screen's motion and frame on a started game of the sample chapter: the foray panel
// sliding in and out as the map makes room for it, the cursor gliding to a chosen place and
// pulsing where a party cannot go, the phone's safe-area covers, the chapter's tutorial notes
// for the map, and the HUD's show-clans box and its caption; with screenshots on two profiles.
// The animations run on the real clock at their normal length; a running one is stepped by
// hand where a test looks half-way, and the tests settle until none runs.
#include "MapScreenFixture.h"
#include "TestSupport.h"
#include "TutorialTestSupport.h"
#include "UiHarness.h"

#include "game/Game.h"
#include "game/GameTypes.h"
#include "map/MapHex.h"
#include "map/MapZone.h"
#include "map/WorldMap.h"
#include "playerclan/MissionDecisions.h"
#include "playerclan/PlayerClan.h"
#include "script/MissionTypes.h"
#include "platform/UserDefaults.h"
#include "ui/dialogs/MapScreenController.h"
#include "ui/screens/MapMaker.h"
#include "ui/screens/MapScroller.h"
#include "ui/screens/MapView.h"
#include "ui/shell/GameScreenController.h"
#include "ui/shell/GuidanceController.h"
#include "ui/toolkit/Checkbox.h"
#include "ui/toolkit/ControlButton.h"
#include "ui/toolkit/DescriptionBox.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/ScrollBarStyle.h"
#include "ui/toolkit/UIView+Corvel.h"
#include "ui/tutorial/Tutorial.h"

#include <QLayout>
#include <QScrollBar>
#include <QAbstractAnimation>
#include <QCoreApplication>
#include <QListView>
#include <QPointer>
#include <QTest>
#include <cmath>
#include <functional>
#include <optional>

namespace mapforaymotiontests {

class MapForayMotionTest : public MapScreenFixture {
protected:
    void openForay(MapScreenController* map)
    {
        QTest::mouseClick(screen->guidance()->exploreButton(), Qt::LeftButton);
        settle();
        ASSERT_TRUE(map->isForayShowing());
    }

    // Brings a map point into view at the largest zoom and clicks it; the events are not let
    // through afterwards, so that what the click started can be seen running.
    static void clickMap(MapScreenController* map, const QPointF& mapPoint)
    {
        MapScroller* scroller = map->mapScroller();
        scroller->setZoomScale(scroller->maximumZoomScale());
        const double zoom = scroller->zoomScale();
        const QPointF middle = mapPoint + QPointF(0.5, 0.5);
        scroller->setContentOffset(middle * zoom - QPointF(scroller->width() / 2.0, scroller->height() / 2.0));
        const QPoint at = scroller->viewPointFor(middle).toPoint();
        ASSERT_TRUE(scroller->rect().contains(at)) << "the point shows on the map";
        QTest::mouseClick(scroller, Qt::LeftButton, {}, at);
    }

    // The middle of the first hex that passes the test, in whole map points.
    static std::optional<QPointF> findHex(const std::function<bool(int, int, const QPointF&)>& test)
    {
        for (int row = 0; row < MapHex::rows(); ++row)
            for (int column = 0; column < MapHex::columns(); ++column) {
                const QPointF at = MapHex::squareForRow(row, column).center();
                const QPointF whole(std::trunc(at.x()), std::trunc(at.y()));
                if (test(row, column, whole)) return whole;
            }
        return std::nullopt;
    }
    static std::optional<QPointF> unreachableHex()
    {
        return findHex([](int row, int column, const QPointF&) { return !MapHex::isAccessibleRow(row, column) && !MapHex::isDeadRow(row, column); });
    }

    // The normal length of the animations (a standard duration of 0.2 s).
    void useNormalDurations() { setDurationDivisor(10); }

    // Runs a running animation to `fraction` of its whole length (its delay included).
    static void stepTo(QWidget* view, const char* key, double fraction)
    {
        QAbstractAnimation* animation = UIViewCorvel::runningAnimation(view, QString::fromLatin1(key));
        ASSERT_NE(animation, nullptr) << key << " runs";
        animation->setCurrentTime(int(std::lround(fraction * animation->totalDuration())));
    }

    static QRect inScreen(QWidget* w, QWidget* root) { return QRect(w->mapTo(root, QPoint(0, 0)), w->size()); }
};

// The explore button sets the panel beyond the screen's right edge, where it waits a moment and
// then slides in as the map gives up the room for it; the send button takes no touches until
// the panel is in place. Closing slides it out again and the map takes its room back.
TEST_F(MapForayMotionTest, ThePanelSlidesInAndOut)
{
    MapScreenController* map = openMap(421);
    ASSERT_NE(map, nullptr);
    QWidget* panel = map->forayGroup();
    const int fullRight = inScreen(map->mapHolder(), map).right();
    useNormalDurations();
    const double duration = GameUI::standardDuration();

    QTest::mouseClick(screen->guidance()->exploreButton(), Qt::LeftButton);
    EXPECT_TRUE(map->isForayShowing());
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(map->panelProgress(), 0);
    EXPECT_EQ(map->mapRight(), 0);
    EXPECT_GE(panel->x(), map->width()) << "the panel waits beyond the right edge";
    EXPECT_TRUE(map->actionButton()->testAttribute(Qt::WA_TransparentForMouseEvents)) << "no sending while it slides";
    QAbstractAnimation* slide = UIViewCorvel::runningAnimation(panel, QStringLiteral("slide"));
    ASSERT_NE(slide, nullptr);
    EXPECT_EQ(slide->totalDuration(), int(std::lround(2 * duration * 1000))) << "a moment's wait, then the slide";

    // Half-way along the slide: half the panel shows and the map has given up half its room.
    stepTo(panel, "slide", 0.75);
    EXPECT_NEAR(map->panelProgress(), 0.5, 0.01);
    EXPECT_GT(map->mapRight(), 0);
    EXPECT_LT(panel->x(), map->width());
    EXPECT_GT(panel->geometry().right(), map->width());
    const int halfRoom = map->mapRight();

    // In place, the goal list flashes its bar when there are more goals than it shows (here it
    // is made to show one and a half).
    QListView* goals = map->goalList();
    ASSERT_GE(goals->model()->rowCount(), 2);
    goals->setFixedHeight(goals->sizeHintForRow(0) * 3 / 2);
    panel->layout()->activate();
    QScrollBar* goalsBar = goals->verticalScrollBar();
    ASSERT_GT(goalsBar->maximum(), goalsBar->minimum()) << "more goals than the list shows";
    EXPECT_EQ(UIViewCorvel::runningAnimation(goalsBar, QString::fromLatin1(ScrollBarStyle::kFlashAnimationKey)), nullptr);
    stepTo(panel, "slide", 1.0);
    EXPECT_NE(UIViewCorvel::runningAnimation(goalsBar, QString::fromLatin1(ScrollBarStyle::kFlashAnimationKey)), nullptr)
        << "the goals' bar flashes as the panel arrives";

    settle();
    EXPECT_EQ(map->panelProgress(), 1);
    EXPECT_NEAR(map->mapRight(), 2 * halfRoom, 1);
    EXPECT_LE(panel->geometry().right(), map->width()) << "in place";
    EXPECT_LT(inScreen(map->mapHolder(), map).right(), panel->x()) << "the map stands clear of the panel";
    EXPECT_FALSE(map->actionButton()->testAttribute(Qt::WA_TransparentForMouseEvents)) << "the send button takes touches";
    // The cursor stands on the clan's lands, and the map, now narrower, shows it.
    QWidget* cursor = map->explorationCursor();
    EXPECT_TRUE(cursor->isVisible());
    EXPECT_DOUBLE_EQ(map->cursorOpacity(), 1);
    EXPECT_TRUE(map->mapScroller()->rect().adjusted(20, 20, -20, -20).contains(cursor->geometry().center()))
        << "at " << cursor->geometry().center().x() << "," << cursor->geometry().center().y() << " in a map of " << map->mapScroller()->width();
    {
        const QImage drawn = map->mapScroller()->grab().toImage();
        const QImage bare = [&] {
            cursor->hide();
            const QImage image = map->mapScroller()->grab().toImage();
            cursor->show();
            return image;
        }();
        EXPECT_NE(drawn, bare) << "the cursor is drawn";
    }
    SaveScreenshot(screen.get(), QStringLiteral("Map-Foray-SlidIn-tablet"));

    QTest::mouseClick(map->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(map->isForayShowing()) << "the foray mode ends at once";
    EXPECT_TRUE(panel->isVisible()) << "while the panel slides out";
    ASSERT_NE(UIViewCorvel::runningAnimation(panel, QStringLiteral("slide")), nullptr);
    stepTo(panel, "slide", 0.5);
    EXPECT_NEAR(map->panelProgress(), 0.5, 0.01);
    settle();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(map->mapRight(), 0);
    EXPECT_EQ(inScreen(map->mapHolder(), map).right(), fullRight) << "the map has its room back";

    // Opened again while it slides out, the panel comes back in and stays.
    QTest::mouseClick(screen->guidance()->exploreButton(), Qt::LeftButton);
    settle();
    QTest::mouseClick(map->closeButton(), Qt::LeftButton);
    map->showForayDialog();
    settle();
    EXPECT_TRUE(map->isForayShowing());
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(map->panelProgress(), 1);
}

// An accepted place: the cursor glides there while the party's destination is already the new
// place. A refused place: the cursor pulses there, then glides back, and the destination is the
// last good place again, and the next tap takes the refusal's balloon away. A good place tapped
// before the cursor is back keeps the cursor there and brings no refusal's balloon.
TEST_F(MapForayMotionTest, TheCursorGlidesAndPulses)
{
    MapScreenController* map = openMap(422);
    ASSERT_NE(map, nullptr);
    openForay(map);
    const QPointF home = map->cursorPoint();
    const PlayerClan* us = PlayerClan::playerClan();
    const auto good = findHex([map, us, home](int, int, const QPointF& at) {
        return map->canForayTo(at) && (at - home).manhattanLength() > 60 && WorldMap::sharedMap()->clanAtPoint(at) != us;
    });
    ASSERT_TRUE(good.has_value());
    const auto far = unreachableHex();
    ASSERT_TRUE(far.has_value());
    useNormalDurations();
    QWidget* cursor = map->explorationCursor();

    clickMap(map, *good);
    EXPECT_EQ(map->cursorPoint(), *good) << "the destination is the new place at once";
    EXPECT_EQ(map->cursorShownPoint(), home) << "the cursor sets off from where it was";
    stepTo(cursor, "glide", 0.5);
    EXPECT_NEAR(map->cursorShownPoint().x(), (home.x() + good->x()) / 2, 1);
    EXPECT_NEAR(map->cursorShownPoint().y(), (home.y() + good->y()) / 2, 1);
    settle();
    EXPECT_EQ(map->cursorShownPoint(), *good);
    const QPoint middle = map->mapScroller()->viewPointFor(*good).toPoint();
    EXPECT_LE((cursor->geometry().center() - middle).manhattanLength(), 2) << "the cursor stands on the place";

    clickMap(map, *far);
    EXPECT_EQ(map->cursorShownPoint(), *far) << "the cursor shows where the tap was";
    stepTo(cursor, "shade", 0.5);
    EXPECT_LT(map->cursorOpacity(), 0.5) << "it pulses";
    QAbstractAnimation* back = UIViewCorvel::runningAnimation(cursor, QStringLiteral("glide"));
    ASSERT_NE(back, nullptr) << "it will glide back";
    EXPECT_EQ(back->totalDuration(), int(std::lround(1.5 * GameUI::standardDuration() * 1000)));
    settle();
    EXPECT_EQ(map->cursorPoint(), *good) << "back at the last good place";
    EXPECT_EQ(map->cursorShownPoint(), *good);
    EXPECT_DOUBLE_EQ(map->cursorOpacity(), 1);
    EXPECT_TRUE(map->actionButton()->isEnabled());
    ASSERT_NE(map->explanation(), nullptr) << "the refusal was given";
    const QPointer<DescriptionBox> balloon = map->explanation();

    // The next tap takes the refusal's balloon away.
    clickMap(map, *good);
    settle();
    EXPECT_EQ(map->explanation(), nullptr);
    EXPECT_TRUE(balloon.isNull() || !balloon->isVisible()) << "no stale refusal stays up";

    // A refused tap, and a good one before the cursor went back: the good one stands.
    clickMap(map, *far);
    clickMap(map, home);
    settle();
    EXPECT_EQ(map->cursorPoint(), home);
    EXPECT_EQ(map->cursorShownPoint(), home);
    EXPECT_EQ(map->explanation(), nullptr) << "no balloon for a refusal already past";
    EXPECT_TRUE(map->actionButton()->isEnabled());
}

// A newly chosen goal: on the next pass of the main loop the panel's old look lies over it and
// fades while the goal's best leader shows through. The same goal again changes nothing.
TEST_F(MapForayMotionTest, ChangingTheGoalCrossDissolvesThePanel)
{
    MapScreenController* map = openMap(426);
    ASSERT_NE(map, nullptr);
    openForay(map);
    useNormalDurations();
    QWidget* panel = map->forayGroup();
    QListView* list = map->goalList();
    const auto clickGoal = [map, list](int goal) {
        const qsizetype row = map->goals().indexOf(QVariant(goal));
        ASSERT_GE(row, 0);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(int(row), 0)).center());
    };
    const auto dissolve = [panel] { return panel->findChild<QWidget*>(QStringLiteral("goalDissolve")); };

    clickGoal(goal_SearchForSpirits);
    EXPECT_EQ(map->goal(), goal_SearchForSpirits);
    EXPECT_EQ(dissolve(), nullptr) << "not before the next pass of the main loop";
    QCoreApplication::processEvents();
    QWidget* look = dissolve();
    ASSERT_NE(look, nullptr) << "the old look lies over the panel";
    EXPECT_EQ(look->geometry(), panel->rect());
    EXPECT_TRUE(look->testAttribute(Qt::WA_TransparentForMouseEvents)) << "the panel stays in use";
    ASSERT_NE(UIViewCorvel::runningAnimation(look, QStringLiteral("shade")), nullptr);
    PlayerClan* us = PlayerClan::playerClan();
    us->bestSkill(MissionDecisions::preselectionSkillForGoal(goal_SearchForSpirits), 12);
    EXPECT_EQ(map->leaderIndex(), us->bestPerson()) << "the new leader shows through";
    settle();
    EXPECT_EQ(dissolve(), nullptr) << "gone when it has faded";

    clickGoal(goal_SearchForSpirits);
    QCoreApplication::processEvents();
    EXPECT_EQ(dissolve(), nullptr) << "the same goal changes nothing";
    settle();
}

// On the phone, with its side safe-area insets, wooden covers frame the map's sides; the right
// one makes way while the foray panel is in. The tablet has no insets and no covers.
TEST_F(MapForayMotionTest, ThePhonesSafeAreaCovers)
{
    for (DeviceLayout layout : {DeviceLayout::Tablet, DeviceLayout::Phone}) {
        useLayout(layout);
        const QString profile = DeviceProfile::current().name;
        SCOPED_TRACE(profile.toStdString());
        MapScreenController* map = openMap(423);
        ASSERT_NE(map, nullptr);
        QWidget* left = map->leftCover();
        QWidget* right = map->rightSafeCover();
        const bool phone = layout == DeviceLayout::Phone;
        ASSERT_EQ(GameUI::safeAreaInsets().left() > 0, phone);
        EXPECT_EQ(left->isVisible(), phone);
        EXPECT_EQ(right->isVisible(), phone);
        if (phone) {
            EXPECT_EQ(left->x(), 0);
            EXPECT_EQ(right->geometry().right(), map->width() - 1);
            EXPECT_EQ(left->height(), map->height());
            const QRect mapArea = inScreen(map->mapHolder(), map);
            EXPECT_LE(left->geometry().right(), mapArea.left()) << "the cover frames the map, it hides none of it";
            EXPECT_GE(right->x(), mapArea.right());
            SaveScreenshot(screen.get(), QStringLiteral("Map-Covers-%1").arg(profile));
        }
        openForay(map);
        EXPECT_EQ(left->isVisible(), phone);
        EXPECT_FALSE(right->isVisible()) << "the panel stands at the right edge";
        QTest::mouseClick(map->closeButton(), Qt::LeftButton);
        settle();
        EXPECT_EQ(right->isVisible(), phone) << "back when the panel has gone";
        screen.reset();
        MapMaker::resetForTesting();
        Game::reset();
    }
}

// The sample chapter's notes for the map: a place beyond the explorers' reach shows
// "ExploreNear", a place across water "RiverCrossing", each from the chapter's own tips.
TEST_F(MapForayMotionTest, TheMapsTutorialNotes)
{
    ClearTutorialRecords();
    UserDefaults::standardUserDefaults().setBool(true, QString::fromLatin1(kEnableTutorialSetting));
    const QString deck = Tutorial::urlFor(QStringLiteral("TutorialTips"));
    ASSERT_FALSE(deck.isEmpty());
    Tutorial::setSharedTutorial(Tutorial::create(deck, false));
    ASSERT_NE(Tutorial::sharedTutorial(), nullptr);
    struct Cleanup {
        ~Cleanup() { ClearTutorialRecords(); }
    } cleanup;

    MapScreenController* map = openMap(424);
    ASSERT_NE(map, nullptr);
    openForay(map);
    Tutorial* tutorial = Tutorial::sharedTutorial();
    tutorial->hide();
    settle();

    const auto far = unreachableHex();
    ASSERT_TRUE(far.has_value());
    clickMap(map, *far);
    settle();
    EXPECT_EQ(tutorial->lastNote(), QStringLiteral("ExploreNear"));
    EXPECT_TRUE(tutorial->isShowing()) << "the chapter has a card for it";
    EXPECT_EQ(tutorial->currentID(), QStringLiteral("exploreNear"));
    ASSERT_NE(tutorial->currentView(), nullptr);
    SaveScreenshot(screen.get(), QStringLiteral("Map-Foray-ExploreNear-tablet"));
    tutorial->hide();
    settle();

    const auto acrossWater = findHex([map](int, int, const QPointF& at) {
        const MapZone* zone = WorldMap::sharedMap()->zoneAtPoint(at);
        return zone && (zone->flags() & 0x4c) && map->canForayTo(at);
    });
    ASSERT_TRUE(acrossWater.has_value()) << "the explorers can reach a place across water";
    clickMap(map, *acrossWater);
    settle();
    EXPECT_EQ(map->cursorPoint(), *acrossWater);
    EXPECT_EQ(tutorial->lastNote(), QStringLiteral("RiverCrossing"));
    EXPECT_TRUE(tutorial->isShowing());
    EXPECT_EQ(tutorial->currentID(), QStringLiteral("riverCrossing"));
    SaveScreenshot(screen.get(), QStringLiteral("Map-Foray-RiverCrossing-tablet"));
    tutorial->hide();
    settle();
}

// The HUD's show-clans box carries its caption and spoken name on both profiles, and the caption
// fits beside the box; ticking it names the clans on the map.
TEST_F(MapForayMotionTest, TheShowClansBoxIsCaptioned)
{
    for (DeviceLayout layout : {DeviceLayout::Tablet, DeviceLayout::Phone}) {
        useLayout(layout);
        const QString profile = DeviceProfile::current().name;
        SCOPED_TRACE(profile.toStdString());
        MapScreenController* map = openMap(425);
        ASSERT_NE(map, nullptr);
        Checkbox* box = screen->guidance()->showClans();
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->isVisible());
        EXPECT_EQ(box->currentTitle(), QStringLiteral("Show clans"));
        EXPECT_EQ(box->accessibleName(), QStringLiteral("Show clans"));
        EXPECT_LE(box->sizeHint().width(), box->width()) << "the caption fits";
        const bool before = box->isSelected();
        QTest::mouseClick(box, Qt::LeftButton);
        settle();
        EXPECT_NE(box->isSelected(), before);
        EXPECT_EQ(map->mapAnnotations()->showClanNames(), box->isSelected());
        if (!box->isSelected()) {
            QTest::mouseClick(box, Qt::LeftButton);
            settle();
        }
        SaveScreenshot(screen.get(), QStringLiteral("Map-ShowClans-%1").arg(profile));
        screen.reset();
        MapMaker::resetForTesting();
        Game::reset();
    }
}

// With the clans named, no two of the map's labels (the clans' names, the special areas', the
// zones') share a place, none stands under the scale or the show-clans box over the map, each
// clan the player knows keeps its name on the map, and each halo stands apart from its letters.
TEST_F(MapForayMotionTest, TheMapsLabelsStandApart)
{
    const auto light = [](const QColor& c) { return 0.299 * c.redF() + 0.587 * c.greenF() + 0.114 * c.blueF(); };
    for (DeviceLayout layout : {DeviceLayout::Tablet, DeviceLayout::Phone}) {
        useLayout(layout);
        const QString profile = DeviceProfile::current().name;
        SCOPED_TRACE(profile.toStdString());
        MapScreenController* map = openMap(425);
        ASSERT_NE(map, nullptr);
        Checkbox* box = screen->guidance()->showClans();
        ASSERT_NE(box, nullptr);
        if (!box->isSelected()) QTest::mouseClick(box, Qt::LeftButton);
        settle();
        MapView* view = map->mapAnnotations();
        ASSERT_TRUE(view->showClanNames());
        const QList<QRectF> clear = view->keepClearAreas();
        // The scale's two texts and the box stand over the map in their panel, which takes the
        // clicks between them: the names keep clear of all of it, and of the HUD's buttons there.
        const QWidget* info = screen->guidance()->mapInfo();
        ASSERT_TRUE(info && info->isVisible());
        const MapScroller* scroller = map->mapScroller();
        const QPointF panelAt = (QPointF(view->mapFrom(view->window(), info->mapTo(view->window(), QPoint()))) + scroller->contentOffset()) / scroller->zoomScale();
        const QRectF panel(panelAt, QSizeF(info->size()) / scroller->zoomScale());
        EXPECT_TRUE(std::any_of(clear.cbegin(), clear.cend(), [&panel](const QRectF& r) { return r.contains(panel.adjusted(0.5, 0.5, -0.5, -0.5)); }))
            << "the scale and the box with their panel stand over the map";
        EXPECT_GE(clear.size(), 2) << "the HUD's buttons stand over the map with the scale's panel";
        const QList<MapView::PlacedLabel> labels = view->labelLayout(clear);
        QStringList texts;
        for (const MapView::PlacedLabel& label : labels) texts.append(label.text);
        const PlayerClan* us = PlayerClan::playerClan();
        EXPECT_TRUE(texts.contains(us->name())) << texts.join(QLatin1String(", ")).toStdString();
        for (const Clan* clan : us->clansKnown()) EXPECT_TRUE(texts.contains(clan->name())) << clan->name().toStdString();
        for (const char* zone : {"Greyford", "Black Tarn", "The Skyfell"}) EXPECT_TRUE(texts.contains(QLatin1String(zone))) << zone;
        for (qsizetype i = 0; i < labels.size(); ++i) {
            for (qsizetype j = i + 1; j < labels.size(); ++j)
                EXPECT_FALSE(labels[i].box.intersects(labels[j].box))
                    << labels[i].text.toStdString() << " over " << labels[j].text.toStdString();
            for (const QRectF& area : clear) EXPECT_FALSE(labels[i].box.intersects(area)) << labels[i].text.toStdString();
            if (labels[i].halo.isValid()) {
                EXPECT_GE(std::abs(light(labels[i].color) - light(labels[i].halo)), 0.35) << labels[i].text.toStdString();
            }
        }
        SaveScreenshot(screen.get(), QStringLiteral("Map-Labels-%1").arg(profile));
        screen.reset();
        MapMaker::resetForTesting();
        Game::reset();
    }
}

}  // namespace mapforaymotiontests
