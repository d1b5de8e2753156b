// The Map screen and its foray panel on a started game of the sample chapter: opening the panel
// from the HUD's explore button, the goal list and its explanations, the destination's
// refusals and ranges, cancelling, sending a party through the rule call (once, and the turn
// ends), and screenshots on two profiles.
#include "MapScreenFixture.h"
#include "DrawingChecks.h"
#include "ScreenPlayer.h"
#include "TestSupport.h"
#include "TutorialTestSupport.h"
#include "UiHarness.h"

#include "game/Game.h"
#include "game/GameTypes.h"
#include "game/Mission.h"
#include "map/MapHex.h"
#include "map/MapZone.h"
#include "map/WorldMap.h"
#include "model/Clan.h"
#include "model/Person.h"
#include "playerclan/MissionDecisions.h"
#include "playerclan/PlayerClan.h"
#include "script/MissionTypes.h"
#include "script/SceneQueue.h"
#include "platform/NotificationCenter.h"
#include "script/OSL.h"
#include "ui/toolkit/ListFilter.h"
#include "ui/dialogs/EmissaryDialogController.h"
#include "ui/dialogs/MapScreenController.h"
#include "ui/screens/ManagementController.h"
#include "ui/screens/RelationsScreenController.h"
#include "ui/screens/SacredTimeScreenController.h"
#include "ui/screens/VellumController.h"
#include "ui/toolkit/ListFilter.h"
#include "ui/toolkit/BundleImages.h"
#include "ui/toolkit/ClanDataSource.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/ListFilter.h"
#include "utilities/RuntimeHelpers.h"
#include "ui/screens/MapMaker.h"
#include "ui/screens/MapScroller.h"
#include "ui/screens/MapView.h"
#include "ui/shell/GameController.h"
#include "ui/shell/GameScreenController.h"
#include "ui/shell/GuidanceController.h"
#include "ui/toolkit/ControlButton.h"
#include "ui/toolkit/BeadButton.h"
#include "ui/toolkit/DescriptionBox.h"
#include "ui/toolkit/StandardLabel.h"
#include "ui/toolkit/LeaderButton.h"
#include "ui/toolkit/RingSlider.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/VarnholDialog.h"

#include <QAccessible>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QListView>
#include <QTest>
#include <functional>
#include <optional>

namespace mapforaytests {

class MapForayTest : public MapScreenFixture {
protected:
    // The HUD's explore button opens the panel.
    void openForay(MapScreenController* map)
    {
        ControlButton* explore = screen->guidance()->exploreButton();
        ASSERT_NE(explore, nullptr);
        QTest::mouseClick(explore, Qt::LeftButton);
        settle();
        ASSERT_TRUE(map->isForayShowing()) << "the explore button opens the foray panel";
    }

    // A tap on the map at a whole map point: the map zooms in and scrolls to it, and the middle
    // of that point is clicked.
    static void tapMap(MapScreenController* map, const QPointF& mapPoint)
    {
        MapScroller* scroller = map->mapScroller();
        scroller->setZoomScale(scroller->maximumZoomScale());
        const double zoom = scroller->zoomScale();
        const QPointF middle = mapPoint + QPointF(0.5, 0.5);
        scroller->setContentOffset(middle * zoom - QPointF(scroller->width() / 2.0, scroller->height() / 2.0));
        const QPoint at = scroller->viewPointFor(middle).toPoint();
        ASSERT_TRUE(scroller->rect().contains(at)) << "the point shows on the map";
        QTest::mouseClick(scroller, Qt::LeftButton, {}, at);
        settle();
    }

    void chooseGoal(MapScreenController* map, int goal)
    {
        const qsizetype row = map->goals().indexOf(QVariant(goal));
        ASSERT_GE(row, 0) << "the chapter offers goal " << goal;
        QListView* list = map->goalList();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(int(row), 0)).center());
        settle();
    }

    // The middle of the first hex that passes the test, if any.
    static std::optional<QPointF> findHex(const std::function<bool(int, int, const QPointF&)>& test)
    {
        for (int row = 0; row < MapHex::rows(); ++row)
            for (int column = 0; column < MapHex::columns(); ++column) {
                const QPointF at = MapHex::squareForRow(row, column).center();
                if (test(row, column, at)) return QPointF(std::trunc(at.x()), std::trunc(at.y()));
            }
        return std::nullopt;
    }


    // The balloons up in the game screen.
    QList<DescriptionBox*> balloons() const
    {
        QList<DescriptionBox*> found;
        for (DescriptionBox* box : screen->findChildren<DescriptionBox*>())
            if (box->isVisible()) found.append(box);
        return found;
    }

    static qsizetype explorations() { return Game::sharedGame().queue().missionsOfType(type_ExplorationMission).size(); }
    static std::shared_ptr<ExplorationMission> lastExploration()
    {
        const auto missions = Game::sharedGame().queue().missionsOfType(type_ExplorationMission);
        return missions.isEmpty() ? nullptr : std::dynamic_pointer_cast<ExplorationMission>(missions.last());
    }
};

// The Map screen replaces the placeholder; the explore button opens the panel with the goals
// of the chapter, Explore chosen, the best explorer as leader and the recommended escort; sent
// at once, the party explores at home from the clan's centre, one mission is queued however
// often the button is pressed, and the turn ends.
TEST_F(MapForayTest, SendingAPartyFromTheMapScreen)
{
    MapScreenController* map = openMap(401);
    ASSERT_NE(map, nullptr) << "the Map screen is installed";
    EXPECT_FALSE(map->mapScroller()->image().isNull()) << "the map shows its picture";
    EXPECT_FALSE(map->isForayShowing());
    const QString explored = map->visualDescription()->accessibleName();
    EXPECT_EQ(explored, QStringLiteral("%1% of the map has been explored").arg(MapHex::totalExplored() * 100 / MapHex::totalHexes()));

    openForay(map);
    Game& game = Game::sharedGame();
    const QVariantList goals = game.forayGoals();
    EXPECT_EQ(map->goals(), goals);
    EXPECT_EQ(map->goalList()->model()->rowCount(), goals.size());
    EXPECT_EQ(map->goal(), goal_Explore);
    EXPECT_EQ(map->mapAnnotations()->goal(), goal_Explore);
    EXPECT_TRUE(map->mapAnnotations()->forayHighlighting());
    PlayerClan& us = *PlayerClan::playerClan();
    EXPECT_EQ(map->mapAnnotations()->selectedClan(), &us);
    us.bestSkill(MissionDecisions::preselectionSkillForGoal(goal_Explore), 12);
    EXPECT_EQ(map->leaderIndex(), us.bestPerson()) << "the best explorer leads";
    const MissionDecisions::ExplorationLimits limits = MissionDecisions::explorationLimits(us);
    EXPECT_EQ(map->eliteSlider()->maximumValue(), limits.eliteMax);
    EXPECT_EQ(map->regularSlider()->maximumValue(), limits.regularMax);
    EXPECT_EQ(map->cursorPoint(), QPointF(std::trunc(us.center().x()), std::trunc(us.center().y())));
    ASSERT_TRUE(map->actionButton()->isEnabled()) << "a party can explore from home";

    const int time = game.time();
    const int leader = map->leaderIndex();
    const int elite = map->eliteSlider()->value();
    const int regular = map->regularSlider()->value();
    // A party at home reports as the turn passes, so the one rule call's log line tells what
    // was sent; a party that stays out is read from the queue below.
    LogCapture log;
    QTest::mouseClick(map->actionButton(), Qt::LeftButton);
    EXPECT_FALSE(map->isForayShowing()) << "sending closes the panel";
    QTest::mouseClick(map->actionButton(), Qt::LeftButton);  // a second tap sends nothing more
    settle();
    const QString foray = QStringLiteral("Foray %1,%2 ").arg(int(us.center().x())).arg(int(us.center().y()));
    int sent = 0;
    for (const QString& line : log.lines())
        if (line.contains(QStringLiteral("Foray "))) {
            ++sent;
            EXPECT_TRUE(line.contains(foray)) << line.toStdString();
            EXPECT_TRUE(line.contains(foray + GoalDescription(goal_ExploreAtHome).remove(QStringLiteral("goal_")) + QLatin1Char(' ')))
                << "an unmoved cursor explores at home: " << line.toStdString();
            EXPECT_TRUE(line.contains(QStringLiteral(" P%1+%2+%3").arg(leader).arg(elite).arg(regular))) << line.toStdString();
        }
    EXPECT_EQ(sent, 1) << "one party";
    // What the turn brings (the party's report among it) is read, and the turn has passed.
    screenplayer::finishWhatShows([] { settle(); });
    EXPECT_GT(game.time(), time) << "the turn ended";
}

// Tapping refused places: the cursor glides back, the balloon and the screen reader say why,
// and the party cannot go there; a forage within 49 miles can go, one beyond cannot; a party
// sent to explored land away from the clan's own takes the goal itself.
TEST_F(MapForayTest, TheDestinationsRefusalsAndRanges)
{
    MapScreenController* map = openMap(402);
    ASSERT_NE(map, nullptr);
    openForay(map);
    PlayerClan& us = *PlayerClan::playerClan();
    const QPointF home = map->cursorPoint();

    // Explore: an inaccessible hex is refused.
    const auto far = findHex([](int row, int column, const QPointF&) {
        return !MapHex::isAccessibleRow(row, column) && !MapHex::isDeadRow(row, column);
    });
    ASSERT_TRUE(far.has_value()) << "the map has land beyond the explorers' reach";
    tapMap(map, *far);
    EXPECT_EQ(map->cursorPoint(), home) << "the cursor glides back";
    ASSERT_NE(map->explanation(), nullptr) << "the refusal's balloon";
    EXPECT_EQ(map->explanation()->descriptionLabel()->text(), QStringLiteral("Exploration can only be near known lands"));
    EXPECT_EQ(map->lastAnnouncement(), QStringLiteral("Exploration can only be near known lands"));
    EXPECT_FALSE(map->explorationMoved());
    EXPECT_TRUE(map->actionButton()->isEnabled()) << "the last good place still stands";

    // Forage: unexplored land is refused, explored land within 49 miles is accepted, beyond not.
    chooseGoal(map, goal_Forage);
    EXPECT_EQ(map->goal(), goal_Forage);
    const auto unexplored = findHex([](int row, int column, const QPointF&) {
        return MapHex::isAccessibleRow(row, column) && !MapHex::isExploredRow(row, column) && !MapHex::isDeadRow(row, column);
    });
    ASSERT_TRUE(unexplored.has_value());
    tapMap(map, *unexplored);
    ASSERT_NE(map->explanation(), nullptr);
    EXPECT_EQ(map->explanation()->descriptionLabel()->text(), QStringLiteral("Foraging can only take place in known lands"));

    const auto near = findHex([&us](int row, int column, const QPointF& at) {
        return MapHex::isExploredRow(row, column) && Mission::milesFromPlayerClan(at) <= 49 && Mission::milesFromPlayerClan(at) > 10 &&
               WorldMap::sharedMap()->clanAtPoint(at) != &us;
    });
    ASSERT_TRUE(near.has_value()) << "explored land near the clan";
    tapMap(map, *near);
    EXPECT_EQ(map->cursorPoint(), *near);
    EXPECT_TRUE(map->explorationMoved());
    EXPECT_EQ(map->lastAnnouncement(), QStringLiteral("Destination selected"));
    EXPECT_TRUE(map->actionButton()->isEnabled()) << "within 49 miles";
    const auto beyond = findHex([](int row, int column, const QPointF& at) {
        return MapHex::isExploredRow(row, column) && Mission::milesFromPlayerClan(at) > 49;
    });
    if (beyond) {
        tapMap(map, *beyond);
        EXPECT_EQ(map->cursorPoint(), *beyond) << "explored land is a place to go";
        EXPECT_FALSE(map->actionButton()->isEnabled()) << "too far to bring food back";
        tapMap(map, *near);
    }

    // Sent there, the party forages away from home.
    const qsizetype before = explorations();
    QTest::mouseClick(map->actionButton(), Qt::LeftButton);
    settle();
    ASSERT_EQ(explorations(), before + 1);
    const auto mission = lastExploration();
    ASSERT_NE(mission, nullptr);
    EXPECT_EQ(mission->goal(), goal_Forage);
    EXPECT_EQ(QPointF(mission->x(), mission->y()), *near);
}

// A goal's explanation shows on the first tap, not on the second, again on the third; another
// goal preselects the best leader in its skill.
TEST_F(MapForayTest, TheGoalsExplanationsAndLeaders)
{
    MapScreenController* map = openMap(403);
    ASSERT_NE(map, nullptr);
    openForay(map);
    chooseGoal(map, goal_SearchForSpirits);
    EXPECT_EQ(map->lastGoalExplained(), goal_SearchForSpirits);
    PlayerClan& us = *PlayerClan::playerClan();
    us.bestSkill(MissionDecisions::preselectionSkillForGoal(goal_SearchForSpirits), 12);
    EXPECT_EQ(map->leaderIndex(), us.bestPerson());
    EXPECT_EQ(map->leaderCaption(), QStringLiteral("Who leads the spirit finding mission?"));
    EXPECT_EQ(map->defaultSkill(), 150);
    chooseGoal(map, goal_SearchForSpirits);
    EXPECT_EQ(map->lastGoalExplained(), 0) << "the second tap shows nothing";
    chooseGoal(map, goal_SearchForSpirits);
    EXPECT_EQ(map->lastGoalExplained(), goal_SearchForSpirits) << "the third shows it again";
    EXPECT_EQ(map->explanationForGoal(goal_SearchForSpirits), QStringLiteral("It’s easier to find spirits outside any clan lands."));
}

// Cancelling (the panel's close button or the escape key) sends nothing and ends no turn; a
// clan with two horses cannot mount an escort; with no leader to be had the portrait is empty
// and the party cannot go.
TEST_F(MapForayTest, CancellingAndPartiesThatCannotGo)
{
    MapScreenController* map = openMap(404);
    ASSERT_NE(map, nullptr);
    Game& game = Game::sharedGame();
    const int time = game.time();
    const qsizetype before = explorations();
    for (int by : {0, 1}) {
        SCOPED_TRACE(by == 0 ? "close button" : "escape key");
        openForay(map);
        if (by == 0) QTest::mouseClick(map->closeButton(), Qt::LeftButton);
        else QTest::keyClick(map, Qt::Key_Escape);
        settle();
        EXPECT_FALSE(map->isForayShowing());
        EXPECT_FALSE(map->explorationCursor()->isVisible());
        EXPECT_EQ(map->mapAnnotations()->goal(), 0);
        EXPECT_EQ(map->mapAnnotations()->selectedClan(), nullptr);
        EXPECT_EQ(GameController::sharedController().currentScreen(), screen_Map) << "the Map screen stays";
    }
    EXPECT_EQ(game.time(), time) << "no turn";
    EXPECT_EQ(explorations(), before) << "no party";

    PlayerClan& us = *PlayerClan::playerClan();
    const int horses = us.horses();
    us.setHorses(2);
    openForay(map);
    EXPECT_LE(map->eliteSlider()->value() + map->regularSlider()->value(), 1) << "one horse is the leader's";
    map->regularSlider()->setValue(map->regularSlider()->maximumValue());
    EXPECT_FALSE(map->actionButton()->isEnabled());
    QTest::mouseClick(map->closeButton(), Qt::LeftButton);
    ASSERT_FALSE(map->isForayShowing()) << "the panel's close button takes it away";
    us.setHorses(horses);

    QList<std::pair<Person*, int>> away;
    for (Person* person : us.leaders()) {
        away.append({person, person->location()});
        person->setLocation(loc_Away);
    }
    openForay(map);
    EXPECT_LT(map->leaderIndex(), 1);
    EXPECT_TRUE(map->leaderButton()->image(0).isNull()) << "an empty portrait";
    EXPECT_FALSE(map->actionButton()->isEnabled());
    for (const auto& [person, location] : away) person->setLocation(location);
}

// A leader whose deity the chapter leaves undescribed shows without a rune, and no error stops
// the player.
TEST_F(MapForayTest, ALeaderOfAnUndescribedDeityStopsNobody)
{
    startGame(410, 2);
    for (Person* person : PlayerClan::playerClan()->leaders()) person->setDeity(9999);
    open();
    screen->showManagementScreen(screen_Map, false);
    settle();
    auto* map = installed<MapScreenController>();
    ASSERT_NE(map, nullptr);
    openForay(map);
    ASSERT_NE(map->leader(), nullptr);
    EXPECT_TRUE(map->leaderButton()->deityRune() == nullptr || map->leaderButton()->deityRune()->image().isNull());
    EXPECT_FALSE(VarnholDialog::dialogIsShowing()) << "no error dialog";
}

// The Map screen and its foray panel with a refused place on the tablet and the phone, for
// people to look at.
TEST_F(MapForayTest, ScreenshotsOfTheMapScreenAndTheForay)
{
    for (DeviceLayout layout : {DeviceLayout::Tablet, DeviceLayout::Phone}) {
        useLayout(layout);
        const QString profile = DeviceProfile::current().name;
        MapScreenController* map = openMap(411);
        ASSERT_NE(map, nullptr);
        SaveCheckedScreenshot(screen.get(), QStringLiteral("Map-Screen-%1").arg(profile));
        openForay(map);
        // The panel's title is whole and stands clear of its close button.
        QWidget* title = map->forayTitle();
        if (title->isVisible()) {
            EXPECT_LE(title->sizeHint().width(), title->width()) << profile.toStdString();
            const QRect titleBox(title->mapTo(map, QPoint(0, 0)), title->size());
            const QRect closeBox(map->closeButton()->mapTo(map, QPoint(0, 0)), map->closeButton()->size());
            EXPECT_FALSE(titleBox.adjusted(0, 0, 4, 0).intersects(closeBox)) << profile.toStdString();
        }
        SaveCheckedScreenshot(screen.get(), QStringLiteral("Map-Foray-%1").arg(profile));
        const auto far = findHex([](int row, int column, const QPointF&) {
            return !MapHex::isAccessibleRow(row, column) && !MapHex::isDeadRow(row, column);
        });
        ASSERT_TRUE(far.has_value());
        map->mapAnnotations()->handlePoint(*far);
        settle();
        EXPECT_NE(map->explanation(), nullptr);
        SaveCheckedScreenshot(screen.get(), QStringLiteral("Map-Foray-Refused-%1").arg(profile));
        screen.reset();
        MapMaker::resetForTesting();
        Game::reset();
    }
}

// The special areas the story marks (a clan in "chaosNest", one in "duneLand") are labelled on
// the map by their clans' centres (clear of the clans' own names), the nest in the chaos colour
// with a halo, the dunes without;
// asking for them makes no variable. A screen reader finds each as an element named by its
// label, whose activation taps the map there; while a goal is set, the destinations come first
// (the player clan, then the spots around it), and another goal makes them afresh.
TEST_F(MapForayTest, SpecialAreasAndTheMapsScreenReaderElements)
{
    MapScreenController* map = openMap(405);
    ASSERT_NE(map, nullptr);
    MapView* view = map->mapAnnotations();
    EXPECT_TRUE(MapView::specialAreas().isEmpty());
    EXPECT_FALSE(Game::sharedGame().osl().variableExists(QStringLiteral("chaosNest"))) << "asking made no variable";

    PlayerClan& us = *PlayerClan::playerClan();
    const QList<Clan*> known = us.clansKnown();
    ASSERT_GE(known.size(), 2);
    Clan* nest = known.at(0);
    Clan* dunes = known.at(1);

    // The nest's surroundings drawn before and after the story marks it, scrolled into view (the
    // map draws the names of the part that shows).
    view->setShowClanNames(true);
    MapScroller* scroller = map->mapScroller();
    scroller->setContentOffset(nest->center() * scroller->zoomScale() - QPointF(scroller->width(), scroller->height()) / 2);
    ASSERT_TRUE(view->shownArea().contains(nest->center())) << "the nest's place shows";
    // Around the nest's centre, as far as a label is moved to stand clear of another.
    QRectF label = MapView::labelRect(QStringLiteral("Chaos Nest"), nest->center());
    label.adjust(-label.width(), -3 * label.height(), label.width(), 3 * label.height());
    const auto render = [&] {
        QImage image(label.size().toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.translate(-label.topLeft());
        view->drawAnnotations(p);
        return image;
    };
    const QColor chaos = GameUI::chaosColor();
    ASSERT_TRUE(chaos.isValid()) << "the sample theme names the chaos colour";
    // The pixels of the letters' colour: the chaos colour, or a darker shade of it that reads on
    // the label's halo.
    QColor letters = chaos;
    const auto chaosPixels = [&letters](const QImage& image) {
        const QColor& chaos = letters;
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.alpha() > 200 && std::abs(c.red() - chaos.red()) + std::abs(c.green() - chaos.green()) + std::abs(c.blue() - chaos.blue()) < 40) ++n;
            }
        return n;
    };
    const QImage beforeImage = render();

    Game::setVariableToClan(QStringLiteral("chaosNest"), nest);
    Game::setVariableToClan(QStringLiteral("duneLand"), dunes);
    const QList<MapView::SpecialArea> areas = MapView::specialAreas();
    ASSERT_EQ(areas.size(), 2);
    EXPECT_EQ(areas.at(0).label, QStringLiteral("Chaos Nest"));
    EXPECT_EQ(areas.at(0).clan, nest);
    EXPECT_EQ(areas.at(0).color, chaos);
    EXPECT_TRUE(areas.at(0).halo.isValid());
    EXPECT_EQ(areas.at(1).label, QStringLiteral("Dunes"));
    EXPECT_EQ(areas.at(1).clan, dunes);
    EXPECT_FALSE(areas.at(1).halo.isValid()) << "the dunes have no halo";
    for (const MapView::PlacedLabel& placed : view->labelLayout(view->keepClearAreas()))
        if (placed.text == QLatin1String("Chaos Nest")) letters = placed.color;
    EXPECT_LE(std::abs(letters.toHsl().hslHue() - chaos.toHsl().hslHue()), 3) << "the nest's letters are of the chaos colour's hue";
    EXPECT_LE(letters.lightness(), chaos.lightness()) << "the nest's letters are no lighter than the chaos colour";
    EXPECT_GT(chaosPixels(render()), chaosPixels(beforeImage) + 20) << "the nest's label is drawn in the chaos colour";
    QRectF nestLabel, nestName;
    for (const MapView::PlacedLabel& placed : view->labelLayout(view->keepClearAreas())) {
        if (placed.text == QLatin1String("Chaos Nest")) nestLabel = placed.box;
        if (placed.text == nest->name()) nestName = placed.box;
    }
    ASSERT_FALSE(nestLabel.isEmpty());
    EXPECT_FALSE(nestLabel.intersects(nestName)) << "the area's label stands clear of the clan's name";

    // Without a goal a screen reader finds the two areas.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(view);
    ASSERT_NE(iface, nullptr);
    ASSERT_EQ(iface->childCount(), 2);
    QAccessibleInterface* first = iface->child(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text(QAccessible::Name), QStringLiteral("Chaos Nest"));
    EXPECT_EQ(iface->child(1)->text(QAccessible::Name), QStringLiteral("Dunes"));
    EXPECT_EQ(first->role(), QAccessible::Button);
    EXPECT_EQ(iface->indexOfChild(first), 0);
    EXPECT_EQ(first->parent(), iface);
    QVariantMap tapped;
    const auto token = NotificationCenter::defaultCenter().addObserver(QString::fromLatin1(kTappedMapNotification),
                                                                       [&tapped](const Notification& n) { tapped = n.userInfo; });
    ASSERT_NE(first->actionInterface(), nullptr);
    first->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(tapped.value(QStringLiteral("where")).toPointF(), nest->center()) << "activating taps the map there";
    NotificationCenter::defaultCenter().removeObserver(token);
    view->setShowClanNames(false);
    EXPECT_EQ(iface->childCount(), 0) << "hidden names, no areas";
    view->setShowClanNames(true);

    // A goal: the player clan, the spots around it, the places open to it, then the areas.
    openForay(map);
    const int count = iface->childCount();
    ASSERT_GT(count, 3);
    EXPECT_EQ(iface->child(0)->text(QAccessible::Name), us.name());
    const QString spot = iface->child(1)->text(QAccessible::Name);
    EXPECT_TRUE(spot.startsWith(QStringLiteral("Spot to ")) || spot.startsWith(QStringLiteral("Unexplored spot to "))) << spot.toStdString();
    EXPECT_EQ(iface->child(count - 2)->text(QAccessible::Name), QStringLiteral("Chaos Nest"));
    const QList<MapView::Element> explore = view->destinationElements();
    EXPECT_EQ(view->destinationElements().size(), explore.size()) << "kept while the goal stands";
    // Activating a spot places the cursor there.
    const MapView::Element hex = explore.at(1);
    ASSERT_TRUE(hex.hex);
    iface->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    settle();
    EXPECT_EQ(map->cursorPoint(), QPointF(std::trunc(hex.center.x()), std::trunc(hex.center.y())));
    EXPECT_EQ(map->lastAnnouncement(), QStringLiteral("Destination selected"));

    chooseGoal(map, goal_Forage);
    for (const MapView::Element& element : view->destinationElements())
        EXPECT_FALSE(element.name.startsWith(QStringLiteral("Unexplored"))) << "foragers go to known land only";
    QTest::mouseClick(map->closeButton(), Qt::LeftButton);
    ASSERT_FALSE(map->isForayShowing()) << "the panel's close button takes it away";
    EXPECT_EQ(iface->childCount(), 2) << "no goal, only the areas";
}

// QA: a balloon's debug gesture (a click with Alt held) on the Relations screen shows the chosen
// clan's information with its debugging detail, the first listed clan when none is chosen;
// outside QA mode, and for a balloon about a person, nothing shows.
TEST_F(MapForayTest, TheRelationsScreensDebugBalloon)
{
    startGame(406, 2);
    open();
    screen->showManagementScreen(screen_Relations, false);
    settle();
    auto* relations = installed<RelationsScreenController>();
    ASSERT_NE(relations, nullptr);
    ASSERT_GT(relations->dataSource()->count(), 1);
    const auto shows = [this](const QString& text) {
        for (DescriptionBox* box : balloons())
            if (box->descriptionLabel()->text() == text) return true;
        return false;
    };
    Clan* first = relations->dataSource()->clanAtRow(0);
    const QString firstDebug = first->explanationWithDetail(4);
    ASSERT_NE(firstDebug, first->explanationWithDetail(2)) << "the debugging detail says more";

    GameUI::hideAllDescriptions();
    settle();
    SetQAEnabled(false);
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kDebugClanNotification));
    settle();
    EXPECT_FALSE(shows(firstDebug)) << "not outside QA mode";

    SetQAEnabled(true);
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kDebugClanNotification));
    settle();
    EXPECT_TRUE(shows(firstDebug)) << "the first listed clan";

    // A clan chosen in the list; the gesture on a map balloon.
    QListView* list = relations->list();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(relations->dataSource()->index(1)).center());
    settle();
    Clan* second = relations->dataSource()->clanAtRow(1);
    auto* balloon = new DescriptionBox(QStringLiteral("A mission"), 'G', QPointF(200, 200), DescriptionBox::RightOfPoint, relations);
    balloon->show();
    QTest::mouseClick(balloon, Qt::LeftButton, Qt::AltModifier, balloon->rect().center());
    settle();
    EXPECT_TRUE(shows(second->explanationWithDetail(4))) << "the chosen clan";

    // A person's balloon has its own detail.
    GameUI::hideAllDescriptions();
    settle();
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kDebugClanNotification), static_cast<QObject*>(
                                                 new DescriptionBox(QStringLiteral("A person"), 'P', QPointF(200, 200), 0, relations)));
    settle();
    EXPECT_FALSE(shows(second->explanationWithDetail(4)));
    SetQAEnabled(false);
}

// On the phone a screen's arrival opens no remark over the page's controls (the Sacred Time
// screen's checkboxes, the emissary dialog's clan list and sliders): the advice button brings the
// council's row up beside it, and the chief's remark shows above his face.
TEST_F(MapForayTest, ThePhonesArrivalLeavesThePageClearUntilTheAdviceButton)
{
    useLayout(DeviceLayout::Phone);
    const auto checkAdvice = [this](const char* what, ManagementController* page) {
        SCOPED_TRACE(what);
        const auto remark = [this]() -> DescriptionBox* {
            for (DescriptionBox* box : balloons())
                if (box->style() == 'A') return box;
            return nullptr;
        };
        EXPECT_EQ(remark(), nullptr) << "the arrival opens no remark";
        ASSERT_NE(page, nullptr);
        QTest::mouseClick(screen->guidance()->adviceButton(), Qt::LeftButton);
        settle();
        ASSERT_NE(page->adviceRow(), nullptr) << "the advice button brings up the council";
        ASSERT_NE(remark(), nullptr) << "the chief speaks";
        EXPECT_EQ(page->adviceRow()->currentPosition(), 1);
        EXPECT_FALSE(remark()->geometry().intersects(QRect(page->adviceRow()->buttonAtPosition(1)->mapTo(remark()->parentWidget(), QPoint()),
                                                         page->adviceRow()->buttonAtPosition(1)->size())));
    };

    // The Sacred Time screen.
    Game& game = startGame(407);
    HeadlessTurnDriver player(game, 407);
    player.setTakesDecisions(false);
    for (int i = 0; i < 15 && game.season() != kSacredTime; ++i) player.playTurn();
    ASSERT_EQ(game.season(), kSacredTime);
    open();
    settle();
    ASSERT_NE(installed<SacredTimeScreenController>(), nullptr);
    checkAdvice("Sacred Time", installed<SacredTimeScreenController>());
    SaveScreenshot(screen.get(), QStringLiteral("Management-SacredTime-advice-phone"));
    screen.reset();
    Game::reset();

    // The emissary dialog.
    startGame(408, 2);
    open();
    screen->showManagementScreen(screen_Relations, false);
    settle();
    screen->showManagementScreen(screen_Emissary, false);
    settle();
    ASSERT_NE(installed<EmissaryDialogController>(), nullptr);
    checkAdvice("emissary dialog", installed<EmissaryDialogController>());
    SaveScreenshot(screen.get(), QStringLiteral("Map-Emissary-advice-phone"));
}

// The leader chooser's bead is drawn without the pendant that hangs under it in its picture, on
// either profile: its picture ends with the bead's lower edge, a wide row.
TEST_F(MapForayTest, TheLeaderBeadHangsNoPendant)
{
    const QImage full = BundleImages::imageNamed(QStringLiteral("BeadChooseLeader"));
    ASSERT_FALSE(full.isNull());
    for (DeviceLayout layout : {DeviceLayout::Tablet, DeviceLayout::Phone}) {
        useLayout(layout);
        SCOPED_TRACE(DeviceProfile::current().name.toStdString());
        EmissaryDialogController dialog;
        const QImage bead = dialog.chooseLeaderButton()->backgroundImage(ControlButton::Normal).convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(bead.isNull());
        int opaque = 0;
        for (int x = 0; x < bead.width(); ++x)
            if (qAlpha(bead.pixel(x, bead.height() - 1)) > 64) ++opaque;
        EXPECT_LT(bead.height(), full.height());
        EXPECT_GE(opaque, bead.width() / 4) << "the last row is the bead's edge, not the pendant";
    }
}

// The Relations screen: the HUD's buttons over the page (the help button on the tablet, the
// menu button on the phone) stand clear of the clan list and its filter.
TEST_F(MapForayTest, TheRelationsListKeepsClearOfTheHudsButtons)
{
    for (DeviceLayout layout : {DeviceLayout::Tablet, DeviceLayout::Phone}) {
        useLayout(layout);
        SCOPED_TRACE(DeviceProfile::current().name.toStdString());
        startGame(409, 2);
        open();
        screen->showManagementScreen(screen_Relations, false);
        settle();
        auto* relations = installed<RelationsScreenController>();
        ASSERT_NE(relations, nullptr);
        QWidget* button = layout == DeviceLayout::Tablet ? static_cast<QWidget*>(screen->guidance()->helpButton())
                                                         : static_cast<QWidget*>(screen->guidance()->menuButton());
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible());
        const QRect buttonRect(button->mapTo(screen.get(), QPoint(0, 0)), button->size());
        for (QWidget* w : {static_cast<QWidget*>(relations->list()), static_cast<QWidget*>(relations->filter())})
            EXPECT_FALSE(QRect(w->mapTo(screen.get(), QPoint(0, 0)), w->size()).intersects(buttonRect)) << w->accessibleName().toStdString();
        screen.reset();
        MapMaker::resetForTesting();
        Game::reset();
    }
}

}  // namespace mapforaytests
