// The maps' names in the game's window, through the scaling view at a scale other than 1, on the
// phone and the tablet, each map reached by clicks as the player reaches it. Dragged about, a map
// shows no name cut at its frame, nor running under a panel that lies over its edge (the phone's
// strip): every name it draws lies whole in the part that shows, and so does every zone's
// picture, or it is not drawn. Each two names keep ground between them as the window shows them,
// and a place's name stands beside the picture of the place. The Map screen tells its scale. The
// council's advice over a page or a dialog with a map lies over none of the map's names, nor does
// it once the map moves under it. A dialog's map behind its button takes the place of the
// controls it stands over. The Map screen's Explore stands on the map or off its frame, and its
// scale reads on any ground.
#include "AppShellFixture.h"
#include "DrawingChecks.h"
#include "GameScreenFixture.h"
#include "TutorialTestSupport.h"
#include "WindowLook.h"
#include "WaitUntil.h"
#include "ScreenPlayer.h"

#include "game/GameTypes.h"
#include "map/MapZone.h"
#include "model/Clan.h"
#include "map/WorldMap.h"
#include "playerclan/PlayerClan.h"
#include "ui/dialogs/ManagementDialogController.h"
#include "ui/dialogs/RaidDialogController.h"
#include "ui/dialogs/MapScreenController.h"
#include "game/Game.h"
#include "ui/toolkit/BundleImages.h"
#include "ui/toolkit/Checkbox.h"
#include "ui/toolkit/ClanDataSource.h"
#include "ui/toolkit/RingSlider.h"
#include "ui/toolkit/ViewLayer.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/UIView+Corvel.h"
#include "ui/tutorial/TutorialView.h"
#include "map/MapHex.h"
#include "ui/screens/ManagementController.h"
#include "ui/screens/MapController.h"
#include "ui/screens/MapMaker.h"
#include "ui/screens/MapScroller.h"
#include "ui/screens/MapView.h"
#include "ui/screens/RelationsScreenController.h"
#include "ui/screens/WarScreenController.h"
#include "ui/screens/WealthScreenController.h"
#include "ui/shell/GuidanceController.h"
#include "ui/help/HelpController.h"
#include "ui/toolkit/DescriptionBox.h"
#include "ui/toolkit/FocusRing.h"
#include "ui/toolkit/GameUI.h"

#include <QAbstractAnimation>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QHash>
#include <QLabel>
#include <QLineF>
#include <QListView>
#include <QMouseEvent>
#include <QWheelEvent>
#include <functional>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace {

class MapWindowTest : public ProfileWindowFixture {
protected:
    void TearDown() override
    {
        ProfileWindowFixture::TearDown();
        MapMaker::resetForTesting();
    }

    QRectF inRoot(const QWidget* w) const { return QRectF(w->mapTo(window->root(), QPoint()), w->size()); }

    // The game of `seed` resumed in the window scaled, the Map screen opened by clicks and its map
    // drawn: `screen` is the screen.
    void openTheMapScreenScaled(int seed, MapScreenController*& screen)
    {
        startAndResumeScaled(seed, GetParam());
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_NE(window->view()->scale(), 1.0) << "the window shows the game scaled";
        openScreenByClicks(screen_Map);
        ASSERT_FALSE(HasFatalFailure());
        screen = InstalledScreen<MapScreenController>(shell());
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(WaitUntil([] { return !MapMaker::isPending(); })) << "the map is drawn";
        SettleEventsAndAnimations();
    }

    // The map of the screen or dialog up now, shown (by its button where it starts hidden) and
    // drawn.
    MapController* shownMap()
    {
        auto* map = InstalledScreen<MapController>(shell());
        EXPECT_NE(map, nullptr) << "the screen shows a map";
        if (!map) return nullptr;
        if (map->mapToggle() && map->mapToggle()->isVisible() && !map->mapFrame()->isVisible()) click(map->mapToggle());
        EXPECT_TRUE(WaitUntil([] { return !MapMaker::isPending(); })) << "the map is drawn";
        SettleEventsAndAnimations();
        EXPECT_TRUE(map->mapFrame()->isVisible()) << "the map shows";
        return map;
    }

    // A page with a map, and a dialog of it that shows one (0: the page's own map).
    struct MapWay {
        int page;
        int dialog;
        int shown() const { return dialog ? dialog : page; }
    };

    // Opens the way's page by clicks in the side menu, and its dialog by the page's button.
    void openMapWay(const MapWay& way)
    {
        GameUI::hideAllDescriptions();
        SettleEventsAndAnimations();
        openScreenByClicks(way.page);
        ASSERT_FALSE(HasFatalFailure());
        if (!way.dialog) return;
        QAbstractButton* opens = nullptr;
        if (auto* relations = InstalledScreen<RelationsScreenController>(shell())) opens = relations->emissaryButton();
        if (auto* war = InstalledScreen<WarScreenController>(shell())) opens = war->raidButton();
        if (auto* wealth = InstalledScreen<WealthScreenController>(shell())) opens = wealth->caravanButton();
        ASSERT_TRUE(opens && opens->isVisible() && opens->isEnabled()) << "the page's button opens the dialog";
        GameUI::hideAllDescriptions();
        click(opens);
        ASSERT_TRUE(WaitUntil([&way] { return current() == way.dialog; }, 3000));
        SettleEventsAndAnimations();
    }

    // Closes the way's dialog by its own Close, or on the phone the HUD's: back to its page.
    void closeMapWay(const MapWay& way)
    {
        if (!way.dialog) return;
        GameUI::hideAllDescriptions();
        SettleEventsAndAnimations();
        auto* dialog = InstalledScreen<ManagementDialogController>(shell());
        ASSERT_NE(dialog, nullptr);
        QWidget* close = dialog->closeButton();
        if (!close || !close->isVisible()) close = shell()->guidance()->closeButton();
        ASSERT_TRUE(close && close->isVisible()) << "the dialog offers a Close";
        click(close);
        ASSERT_TRUE(WaitUntil([&way] { return current() == way.page; }, 3000)) << "Close goes back to the page";
    }

    // A drag of the map by the mouse in the window, by `by` of the window's pixels, from the
    // middle of the map's visible part.
    void drag(MapController& map, const QPoint& by)
    {
        QWidget* viewport = window->view()->viewport();
        MapScroller* scroller = map.mapScroller();
        const QPoint from = windowlook::onViewport(*window, scroller, scroller->rect().center());
        QTest::mousePress(viewport, Qt::LeftButton, {}, from);
        constexpr int kSteps = 8;
        for (int i = 1; i <= kSteps; ++i) {
            const QPointF at = QPointF(from) + QPointF(by) * i / kSteps;
            QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &move);
        }
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, from + by);
        SettleEventsAndAnimations();
    }

    // Drags `map` over the whole world by the mouse, about half its frame at a time, and calls
    // `atStand` at every stand once the map has settled there (the stand traced in its failures);
    // gives the stands made, and expects one in every direction the map can move.
    int overTheWholeMap(MapController& map, const std::function<void()>& atStand)
    {
        MapScroller* scroller = map.mapScroller();
        const double scale = window->view()->scale();
        const QPointF most = scroller->maximumOffset();
        const double stepX = scroller->width() * 0.45, stepY = scroller->height() * 0.45;
        int stands = 0;
        for (double y = 0; y <= most.y() + stepY - 1; y += stepY)
            for (double x = 0; x <= most.x() + stepX - 1; x += stepX) {
                const QPointF target(std::min(x, most.x()), std::min(y, most.y()));
                const QPointF by = (scroller->contentOffset() - target) * scale;
                if (std::abs(by.x()) >= 1 || std::abs(by.y()) >= 1) drag(map, by.toPoint());
                GameUI::hideAllDescriptions();
                SettleEventsAndAnimations();
                ++stands;
                const QPointF at = scroller->contentOffset();
                SCOPED_TRACE(testing::Message() << "the map at " << at.x() << "," << at.y() << " of " << most.x() << "," << most.y());
                atStand();
            }
        EXPECT_GE(stands, 1 + int(most.x() > 0) + int(most.y() > 0)) << "the map was dragged over the world";
        return stands;
    }

    // What shows of the map in the root's coordinates: the scroller as far as its frames leave it.
    QRectF mapShows(const MapController& map) const
    {
        QRectF shows = inRoot(map.mapScroller());
        for (const QWidget* p = map.mapScroller()->parentWidget(); p && p != window->root(); p = p->parentWidget()) shows &= inRoot(p);
        return shows;
    }

    // The letters of each name the map draws, in the root's coordinates.
    QList<std::pair<QString, QRectF>> drawnNames(const MapController& map) const
    {
        const MapView* view = map.mapAnnotations();
        const MapScroller* scroller = map.mapScroller();
        const double zoom = scroller->zoomScale();
        const QPointF origin = inRoot(view).topLeft() - scroller->contentOffset();
        QList<std::pair<QString, QRectF>> names;
        for (const MapView::PlacedLabel& label : view->drawnLabels()) {
            const QRectF letters = MapText::lettersRect(label.text, label.box.center(), label.underline);
            names.append({label.text, QRectF(letters.topLeft() * zoom + origin, letters.size() * zoom)});
        }
        return names;
    }

    // The names the map draws cut at its frame, or running under a panel over its edge: what a
    // click meets at a point of their letters is neither the map nor what lies on it.
    QStringList cutNames(const MapController& map) const
    {
        QStringList cut;
        const QRectF shows = mapShows(map);
        QWidget* root = window->root();
        for (const auto& [text, letters] : drawnNames(map)) {
            if (!letters.intersects(shows)) continue;  // out of sight
            if (!shows.contains(letters)) {
                cut << QStringLiteral("\"%1\" (%2,%3 %4x%5) is cut by the map's frame (%6,%7 %8x%9)")
                           .arg(text).arg(letters.x()).arg(letters.y()).arg(letters.width()).arg(letters.height())
                           .arg(shows.x()).arg(shows.y()).arg(shows.width()).arg(shows.height());
                continue;
            }
            for (const QPointF& corner : {letters.topLeft(), letters.topRight(), letters.bottomLeft(), letters.bottomRight()}) {
                const QPointF inside = corner + (letters.center() - corner) * 0.05;
                QWidget* hit = root->childAt(inside.toPoint());
                if (!hit || hit == map.mapScroller() || map.mapScroller()->isAncestorOf(hit)) continue;
                // A control or a text over the map stands there on purpose (the names keep clear
                // of them, as other tests check); anything else is a panel the map runs under.
                // (A label with no text or picture draws nothing.)
                const auto* label = qobject_cast<const QLabel*>(hit);
                if (qobject_cast<const QAbstractButton*>(hit) || hit->inherits("Checkbox") || (label && !label->text().trimmed().isEmpty()))
                    continue;
                if (label && label->pixmap().isNull() && !label->autoFillBackground() && label->styleSheet().isEmpty()) continue;
                const QWidget* named = hit;
                while (named->parentWidget() && named->objectName().isEmpty() && named->accessibleName().isEmpty()) named = named->parentWidget();
                cut << QStringLiteral("\"%1\" runs under %2 in %3 \"%4\" at %5,%6 %7x%8")
                           .arg(text, QString::fromLatin1(hit->metaObject()->className()), QString::fromLatin1(named->metaObject()->className()),
                                named->objectName().isEmpty() ? named->accessibleName() : named->objectName())
                           .arg(inRoot(hit).x()).arg(inRoot(hit).y()).arg(inRoot(hit).width()).arg(inRoot(hit).height());
                break;
            }
        }
        return cut;
    }

    // The zones' pictures (their symbols) the map draws cut at the frame: each drawn picture,
    // in the root's coordinates, that shows in part.
    QStringList cutPictures(const MapController& map) const
    {
        QStringList cut;
        const QRectF shows = mapShows(map);
        for (const MapView::PlacedSymbol& symbol : map.mapAnnotations()->drawnSymbols()) {
            const QRectF at = onRoot(map, symbol.rect);
            if (at.intersects(shows) && !shows.contains(at))
                cut << QStringLiteral("%1's picture (%2,%3 %4x%5) is cut by the map's frame (%6,%7 %8x%9)")
                           .arg(symbol.zone->name()).arg(at.x()).arg(at.y()).arg(at.width()).arg(at.height())
                           .arg(shows.x()).arg(shows.y()).arg(shows.width()).arg(shows.height());
        }
        return cut;
    }

    // A rectangle of map points where the map shows it, in the root's coordinates.
    QRectF onRoot(const MapController& map, const QRectF& inMap) const
    {
        const MapScroller* scroller = map.mapScroller();
        const double zoom = scroller->zoomScale();
        const QPointF origin = inRoot(map.mapAnnotations()).topLeft() - scroller->contentOffset();
        return QRectF(inMap.topLeft() * zoom + origin, inMap.size() * zoom);
    }

    // The advice balloon up now, if any.
    DescriptionBox* advice() const
    {
        for (DescriptionBox* box : window->root()->findChildren<DescriptionBox*>())
            if (box->style() == 'A' && box->isVisible()) return box;
        return nullptr;
    }

    // The council's advice brought up where the page offers it: on arrival on the tablet, by the
    // advice button on the phone.
    DescriptionBox* bringAdvice()
    {
        if (GameUI::smallLayout()) {
            QAbstractButton* button = shell()->guidance()->adviceButton();
            EXPECT_TRUE(button && button->isVisible()) << "the advice button shows";
            if (!button || !button->isVisible()) return nullptr;
            click(button);
        }
        EXPECT_TRUE(WaitUntil([this] { return advice() != nullptr; }, 3000)) << "the advice shows";
        SettleEventsAndAnimations();
        return advice();
    }

    // The names of the map that show under the balloon as it is drawn (its outline: the widget
    // is wider, by the room its pointer may take on any side), or under the longer pointer it
    // reaches back to its speaker with.
    QStringList namesUnder(const MapController& map, const DescriptionBox& balloon) const
    {
        QStringList under;
        const QRectF shows = mapShows(map);
        const QRectF over = balloon.makePath().boundingRect().translated(inRoot(&balloon).topLeft());
        QPainterPath wedge;
        const std::optional<QPointF> tip = balloon.pointsAt();
        if (balloon.reach() && balloon.reach()->isVisible() && tip) {
            if (const auto foot = balloon.reachFootAt(balloon.pos(), *tip)) {
                const QPointF origin = QPointF(balloon.parentWidget()->mapTo(window->root(), QPoint()));
                wedge.addPolygon(QPolygonF({foot->first + origin, *tip + origin, foot->second + origin}));
            }
        }
        for (const auto& [text, letters] : drawnNames(map)) {
            const QRectF seen = letters & shows;
            if (seen.intersects(over)) under << text;
            else if (!seen.isEmpty() && wedge.intersects(seen)) under << text + QStringLiteral(" (under its pointer)");
        }
        return under;
    }
};

// The Map screen and Relations' map, dragged to every side and back as the player drags them:
// each drag moves the map, and after each no name and no zone's picture shows cut.
TEST_P(MapWindowTest, ADraggedMapShowsNoNameCutAtItsFrame)
{
    startAndResumeScaled(431, GetParam());
    ASSERT_FALSE(HasFatalFailure());
    for (int number : {int(screen_Map), int(screen_Relations)}) {
        SCOPED_TRACE(ScreenDescription(number).toStdString());
        openScreenByClicks(number);
        ASSERT_FALSE(HasFatalFailure());
        if (Checkbox* names = shell()->guidance()->showClans(); names && names->isVisible() && !names->isSelected()) click(names);
        MapController* map = shownMap();
        ASSERT_NE(map, nullptr);
        const MapView* view = map->mapAnnotations();
        ASSERT_TRUE(view->showClanNames()) << "the clans' names show";
        // The advice that came with the page taken away by a click on it: the map moves under a
        // balloon, which says nothing of the names.
        if (DescriptionBox* balloon = advice()) click(balloon->descriptionLabel());
        ASSERT_EQ(advice(), nullptr);
        EXPECT_EQ(cutNames(*map).join(QLatin1Char('\n')).toStdString(), "") << "as the map opens";
        const QSize size = map->mapScroller()->size() * window->view()->scale();
        const QPoint drags[] = {{size.width() / 3, 0}, {-size.width() * 2 / 3, 0}, {0, size.height() / 3}, {0, -size.height() * 2 / 3},
                                {size.width() / 5, size.height() / 4}, {-size.width() / 7, size.height() / 9}};
        int step = 0;
        QPoint moved;
        for (const QPoint& by : drags) {
            SCOPED_TRACE(testing::Message() << "dragged by " << by.x() << "," << by.y());
            const QPointF before = map->mapScroller()->contentOffset();
            drag(*map, by);
            const QPointF after = map->mapScroller()->contentOffset();
            if (after == before) continue;  // at the map's edge already
            moved.setX(moved.x() || after.x() != before.x());
            moved.setY(moved.y() || after.y() != before.y());
            EXPECT_EQ(cutNames(*map).join(QLatin1Char('\n')).toStdString(), "");
            EXPECT_EQ(cutPictures(*map).join(QLatin1Char('\n')).toStdString(), "");
            EXPECT_FALSE(drawnNames(*map).isEmpty()) << "names show on the map";
            SaveScreenshot(window.get(), QStringLiteral("window-map-dragged-%1-%2-%3").arg(number).arg(++step).arg(DeviceProfile::current().name));
        }
        EXPECT_TRUE(moved.x() || moved.y()) << "the drags moved the map";
    }
}

// A zone's picture (the hall's) on the Map screen, on Relations' map and on the raid dialog's,
// zoomed in by the wheel and dragged by the mouse so that its place lies just inside each edge of what the frame shows:
// the picture is drawn whole, inside; dragged on so that its place lies just past the edge, it
// is not drawn at all. No picture shows cut after any drag.
TEST_P(MapWindowTest, AZonePictureAtTheFrameIsDrawnWholeOrNotAtAll)
{
    startAndResumeScaled(431, GetParam());
    ASSERT_FALSE(HasFatalFailure());
    PlayerClan::playerClan()->setWarriors(40);
    const MapZone* hall = nullptr;
    for (const MapZone* zone : WorldMap::sharedMap()->allZones())
        if (zone->symbol() == QLatin1String("Hall") && MapView::symbolVisible(*zone)) hall = zone;
    ASSERT_NE(hall, nullptr) << "a zone shows its picture";
    const double scale = window->view()->scale();
    int edges = 0;
    for (const MapWay& way : {MapWay{screen_Map, 0}, MapWay{screen_Relations, 0}, MapWay{screen_War, screen_Raid}}) {
        SCOPED_TRACE(ScreenDescription(way.shown()).toStdString());
        openMapWay(way);
        ASSERT_FALSE(HasFatalFailure());
        MapController* map = shownMap();
        ASSERT_NE(map, nullptr);
        // Balloons aside: the map alone, zoomed in by the wheel as far as it goes, so that the
        // map is larger than its frame.
        GameUI::hideAllDescriptions();
        SettleEventsAndAnimations();
        MapScroller* scroller = map->mapScroller();
        for (int notch = 0; notch < 16 && scroller->zoomScale() < scroller->maximumZoomScale(); ++notch) {
            QWidget* viewport = window->view()->viewport();
            const QPoint at = windowlook::onViewport(*window, scroller, scroller->rect().center());
            QWheelEvent wheel(QPointF(at), QPointF(viewport->mapToGlobal(at)), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &wheel);
            SettleEventsAndAnimations();
        }
        const auto drawn = [&]() -> std::optional<QRectF> {
            for (const MapView::PlacedSymbol& symbol : map->mapAnnotations()->drawnSymbols())
                if (symbol.zone == hall) return onRoot(*map, symbol.rect);
            return std::nullopt;
        };
        // Each edge: where the place should stand just inside it and just past it, as a point of
        // the root relative to what shows.
        struct Edge {
            const char* name;
            QPointF inside;  // the place's aim: the edge's point moved by this
            QPointF outside;
        };
        const Edge sides[] = {{"left", {3, 0}, {-3, 0}}, {"right", {-3, 0}, {3, 0}}, {"top", {0, 3}, {0, -3}}, {"bottom", {0, -3}, {0, 3}}};
        for (const Edge& edge : sides) {
            SCOPED_TRACE(edge.name);
            for (const bool inside : {true, false}) {
                const QRectF shows = mapShows(*map);
                const QPointF place = onRoot(*map, QRectF(hall->center(), QSizeF())).topLeft();
                QPointF aim = shows.center();
                if (edge.inside.x() > 0) aim.setX(shows.left());
                if (edge.inside.x() < 0) aim.setX(shows.right());
                if (edge.inside.y() > 0) aim.setY(shows.top());
                if (edge.inside.y() < 0) aim.setY(shows.bottom());
                aim += inside ? edge.inside : edge.outside;
                drag(*map, ((aim - place) * scale).toPoint());
                const QPointF now = onRoot(*map, QRectF(hall->center(), QSizeF())).topLeft();
                // The map ends before the place reaches that edge: nothing to see there.
                if (QLineF(now, aim).length() > 2.5) continue;
                ASSERT_EQ(shows, mapShows(*map));
                EXPECT_EQ(cutPictures(*map).join(QLatin1Char('\n')).toStdString(), "");
                const std::optional<QRectF> picture = drawn();
                if (inside) {
                    ++edges;
                    ASSERT_TRUE(picture) << "the hall's place shows, its picture does not";
                    EXPECT_TRUE(shows.contains(*picture));
                    SaveScreenshot(window.get(), QStringLiteral("window-map-picture-%1-%2-%3")
                                                     .arg(way.shown()).arg(QLatin1String(edge.name), DeviceProfile::current().name));
                } else {
                    EXPECT_FALSE(picture) << "the hall's place is out of view, its picture is drawn";
                }
            }
        }
        closeMapWay(way);
        ASSERT_FALSE(HasFatalFailure());
    }
    EXPECT_GE(edges, 3) << "the hall came to the frame's edges";
}

// The Map screen opened by clicks tells its scale beside the map, in kilometres and miles, as
// the zoom it opens at gives it, its words whole inside the map's frame (not on its border).
TEST_P(MapWindowTest, TheMapScreenShowsItsScale)
{
    startAndResumeScaled(431, GetParam());
    ASSERT_FALSE(HasFatalFailure());
    openScreenByClicks(screen_Map);
    ASSERT_FALSE(HasFatalFailure());
    MapController* map = shownMap();
    ASSERT_NE(map, nullptr);
    QWidget* info = shell()->guidance()->mapInfo();
    ASSERT_TRUE(info && info->isVisible()) << "the scale shows beside the map";
    QStringList texts;
    for (QLabel* label : info->findChildren<QLabel*>())
        if (label->isVisible() && !label->text().isEmpty()) texts << label->text();
    const double zoom = map->mapScroller()->zoomScale();
    EXPECT_TRUE(texts.contains(MapController::kilometresText(zoom))) << texts.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(texts.contains(MapController::milesText(zoom))) << texts.join(QStringLiteral(", ")).toStdString();
    const QRectF inside = inRoot(map->mapScroller());
    for (QLabel* label : info->findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty()) continue;
        const QRect line = label->fontMetrics().boundingRect(label->contentsRect(), int(label->alignment()), label->text());
        const QRectF words = QRectF(line).translated(inRoot(label).topLeft());
        EXPECT_TRUE(inside.contains(words)) << label->text().toStdString() << " (" << words.x() << "," << words.y() << " " << words.width()
                                            << "x" << words.height() << ") stands outside the map inside its frame (" << inside.x()
                                            << "," << inside.y() << " " << inside.width() << "x" << inside.height() << ")";
    }
    SaveScreenshot(window.get(), QStringLiteral("window-map-scale-%1").arg(DeviceProfile::current().name));
}

// The Map screen's Explore button, where the player finds it beside the map: it stands wholly on
// the map inside its frame, its focus ring too, or wholly off the frame, never across it (on the
// tablet it stood across the frame's right side).
TEST_P(MapWindowTest, TheExploreButtonStandsOnTheMapOrOffItsFrame)
{
    startAndResumeScaled(431, GetParam());
    ASSERT_FALSE(HasFatalFailure());
    openScreenByClicks(screen_Map);
    ASSERT_FALSE(HasFatalFailure());
    MapController* map = shownMap();
    ASSERT_NE(map, nullptr);
    QWidget* explore = shell()->guidance()->exploreButton();
    ASSERT_TRUE(explore && explore->isVisible()) << "the Map screen offers Explore";
    const double ring = std::ceil(FocusRing::kWidth) + 1;
    const QRectF button = inRoot(explore).adjusted(-ring, -ring, ring, ring);
    const QRectF shows = mapShows(*map);
    const QRectF frame = inRoot(map->mapFrame());
    SaveScreenshot(window.get(), QStringLiteral("window-map-explore-%1").arg(DeviceProfile::current().name));
    EXPECT_TRUE(shows.contains(button) || !frame.intersects(button))
        << "Explore with its ring (" << button.x() << "," << button.y() << " " << button.width() << "x" << button.height()
        << ") across the map's frame (" << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height()
        << "; the map shows in " << shows.x() << "," << shows.y() << " " << shows.width() << "x" << shows.height() << ")";
}

// The scale's words on the Map screen read on whatever ground of the map lies beneath them (a
// road, a river, the grass's strokes ran through "14 km"): round every letter, as round the map's
// own names, the window shows a ground of its own that stands apart from the letters' colour,
// whatever the map shows there. Measured on the window's pixels at the label's place, at two
// places of the map dragged under it: those two pixels outside the letters' ink (the label
// rendered alone, scaled as the window shows it) differ in lightness from the letters' colour by
// at least a quarter of the scale, all but a few, and change little as the map moves beneath.
TEST_P(MapWindowTest, TheScaleReadsOnAnyGroundOfTheMap)
{
    savedGame(431);
    startOnProfile(1.25);
    ASSERT_FALSE(HasFatalFailure());
    resumeSavedGameAtAnyScale();
    ASSERT_FALSE(HasFatalFailure());
    openScreenByClicks(screen_Map);
    ASSERT_FALSE(HasFatalFailure());
    MapController* map = shownMap();
    ASSERT_NE(map, nullptr);
    GameUI::hideAllDescriptions();
    SettleEventsAndAnimations();
    QWidget* info = shell()->guidance()->mapInfo();
    ASSERT_TRUE(info && info->isVisible());
    QList<QLabel*> labels;
    for (QLabel* label : info->findChildren<QLabel*>())
        if (label->isVisible() && !label->text().isEmpty()) labels << label;
    ASSERT_EQ(labels.size(), 2) << "the scale in kilometres and in miles";
    const auto lightness = [](QRgb c) { return 0.299 * qRed(c) + 0.587 * qGreen(c) + 0.114 * qBlue(c); };
    const double scale = window->view()->scale();

    // Each label's pixels two pixels outside its ink, found on the label rendered alone.
    QList<QList<QPoint>> rings;
    for (QLabel* label : labels) {
        const QSize shownSize = windowlook::shownAt(*window, label).size();
        QImage own((QSizeF(label->size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
        own.setDevicePixelRatio(scale);
        own.fill(Qt::transparent);
        label->render(&own, QPoint(), QRegion(), QWidget::DrawChildren);
        own.setDevicePixelRatio(1);
        own = own.scaled(shownSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QRgb ink = label->palette().color(QPalette::WindowText).rgb();
        // The letters' ink, their blurred edges and thin strokes included: what the label paints,
        // nearer the letters' colour than white (a light ground round them is not ink).
        const auto inked = [&](int x, int y) {
            const QRgb p = own.pixel(x, y);
            return qAlpha(p) > 24 && lightness(qUnpremultiply(p)) < (lightness(ink) + 255) / 2;
        };
        const auto inkWithin = [&](int x, int y, int d) {
            for (int dy = -d; dy <= d; ++dy)
                for (int dx = -d; dx <= d; ++dx)
                    if (inked(x + dx, y + dy)) return true;
            return false;
        };
        // Two pixels from the ink: beyond the blur of the letters' edges, which the window's
        // scaling mixes with what lies round them.
        QList<QPoint> ring;
        for (int y = 2; y + 2 < own.height(); ++y)
            for (int x = 2; x + 2 < own.width(); ++x)
                if (!inkWithin(x, y, 1) && inkWithin(x, y, 2)) ring << QPoint(x, y);
        ASSERT_GT(ring.size(), 20) << label->text().toStdString() << ": letters drawn";
        rings << ring;
    }

    // The window's pixels there, with the map as it opened and dragged a good way.
    const auto grounds = [&] {
        QList<QImage> shown;
        for (QLabel* label : labels) shown << windowlook::shownAt(*window, label).convertToFormat(QImage::Format_RGB32);
        return shown;
    };
    const QList<QImage> before = grounds();
    SaveScreenshot(window.get(), QStringLiteral("window-map-scale-ground-%1").arg(DeviceProfile::current().name));
    const QPointF offset = map->mapScroller()->contentOffset();
    // Up and to the left, by most of what shows: another part of the land beneath the scale.
    const QSizeF shows = mapShows(*map).size();
    drag(*map, (QPointF(-shows.width(), -shows.height()) * 0.6 * scale).toPoint());
    ASSERT_NE(map->mapScroller()->contentOffset(), offset) << "the map moved";
    const QList<QImage> after = grounds();
    SaveScreenshot(window.get(), QStringLiteral("window-map-scale-ground-dragged-%1").arg(DeviceProfile::current().name));

    for (qsizetype i = 0; i < labels.size(); ++i) {
        const QString text = labels[i]->text();
        const double ink = lightness(labels[i]->palette().color(QPalette::WindowText).rgb());
        for (const QImage& shown : {before[i], after[i]}) {
            qsizetype faint = 0;
            for (const QPoint& at : rings[i])
                if (std::abs(lightness(shown.pixel(at)) - ink) < 64) ++faint;
            EXPECT_LE(faint * 50, rings[i].size()) << text.toStdString() << ": " << faint << " of the " << rings[i].size()
                                                   << " pixels round its letters are near their colour";
        }
        double change = 0;
        for (const QPoint& at : rings[i]) change += std::abs(lightness(before[i].pixel(at)) - lightness(after[i].pixel(at)));
        change /= double(rings[i].size());
        EXPECT_LT(change, 12) << text.toStdString() << ": round its letters the window changes by " << change
                              << " in lightness on average as the map moves beneath";
    }
}

// How far the window's pixels where `widget` is differ from the widget's own painting there (the
// mean, over the pixels it paints opaque or nearly (a text's letters, blurred by the window's
// scale: rendered on black and on white they differ by at most kNearlyOpaque), of the channel that differs most; 255 when it paints
// nothing so at the window's scale, whose place then tells nothing): the widget rendered by itself, as it paints itself whatever layer stands for it, at the
// place and scale the window shows it. A control whose picture the window draws away from its
// place differs by far more than the blur of scaling.
constexpr int kNearlyOpaque = 24;
std::optional<double> drawnAwayFromItsWidget(AppWindow& window, QWidget* widget)
{
    const QImage shown = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QWidget* viewport = window.view()->viewport();
    const QRect area(viewport->mapTo(&window, windowlook::onViewport(window, widget, QPoint())),
                     viewport->mapTo(&window, windowlook::onViewport(window, widget, widget->rect().bottomRight())));
    if (area.width() < 4 || area.height() < 4) return std::nullopt;
    const double scale = std::max(1.0, window.view()->scale());
    const auto renderedOn = [&](QColor ground) {
        QImage own((QSizeF(widget->size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
        own.setDevicePixelRatio(scale);
        own.fill(ground);
        {
            const ViewLayer::PlainRendering plain(widget);
            widget->render(&own, QPoint(), QRegion(), QWidget::DrawChildren);
        }
        own.setDevicePixelRatio(1);
        return own.scaled(area.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
    };
    const QImage onBlack = renderedOn(Qt::black);
    const QImage onWhite = renderedOn(Qt::white);
    double total = 0;
    int counted = 0;
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x) {
            const QRgb b = onBlack.pixel(x, y), w = onWhite.pixel(x, y);
            if (std::max({std::abs(qRed(b) - qRed(w)), std::abs(qGreen(b) - qGreen(w)), std::abs(qBlue(b) - qBlue(w))}) > kNearlyOpaque) continue;
            const QPoint at = area.topLeft() + QPoint(x, y);
            if (!shown.rect().contains(at)) {
                total += 255;
                ++counted;
                continue;
            }
            const QRgb s = shown.pixel(at);
            total += std::max({std::abs(qRed(b) - qRed(s)), std::abs(qGreen(b) - qGreen(s)), std::abs(qBlue(b) - qBlue(s))});
            ++counted;
        }
    if (counted == 0) return std::nullopt;
    return total / counted;
}

// The HUD's controls and texts that show on the Map screen: the buttons, the scale and, on the
// phone's strip, the season's name.
QList<QWidget*> shownHudParts(GuidanceController* hud)
{
    QList<QWidget*> parts;
    for (QWidget* w : std::initializer_list<QWidget*>{hud->menuButton(), hud->exploreButton(), hud->helpButton(), hud->strip(), hud->seasonLabel(),
                                                      hud->yearLabel()})
        if (w && w->isVisible()) parts << w;
    if (QWidget* info = hud->mapInfo())
        for (QLabel* label : info->findChildren<QLabel*>())
            if (label->isVisible() && !label->text().isEmpty()) parts << label;
    return parts;
}

// The foray played by clicks in the window: Explore, Send, then whatever the turn shows answered
// by clicks, back to the Map screen. There the HUD is drawn where its widgets are, as it was
// before the foray: its buttons, the map's scale and the season's name, each widget's own
// painting found at its place in the window's pixels (not elsewhere, nor missing).
TEST_P(MapWindowTest, TheHudIsDrawnWhereItIsAfterAForaysTurn)
{
    startAndResumeScaled(431, GetParam());
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(window->view()->scale(), 1.0);
    openScreenByClicks(screen_Map);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(shownMap(), nullptr);
    GuidanceController* hud = shell()->guidance();

    const auto expectDrawnInPlace = [&](const char* when) {
        GameUI::hideAllDescriptions();
        SettleEventsAndAnimations();
        const QList<QWidget*> parts = shownHudParts(hud);
        EXPECT_TRUE(parts.contains(hud->exploreButton())) << when << ": the Map screen offers Explore";
        int measured = 0;
        for (QWidget* part : parts) {
            const std::optional<double> drawn = drawnAwayFromItsWidget(*window, part);
            // A text too thin to leave an opaque pixel at this scale is told by the buttons and
            // the strip around it.
            if (!drawn) continue;
            ++measured;
            const double away = *drawn;
            const QRectF at = inRoot(part);
            EXPECT_LT(away, kDrawnTolerance) << when << ": " << part->metaObject()->className() << " \""
                                             << part->accessibleName().toStdString() << "\" at " << at.x() << "," << at.y() << " "
                                             << at.width() << "x" << at.height() << " is drawn elsewhere (" << away << ")";
        }
        EXPECT_TRUE(drawnAwayFromItsWidget(*window, hud->exploreButton()).has_value()) << when << ": Explore paints where it is measured";
        EXPECT_GE(measured, 2) << when;
    };
    expectDrawnInPlace("before the foray");

    auto* screen = InstalledScreen<MapScreenController>(shell());
    ASSERT_NE(screen, nullptr);
    click(hud->exploreButton());
    ASSERT_TRUE(screen->isForayShowing()) << "Explore opens the foray panel";
    ASSERT_TRUE(screen->actionButton()->isEnabled()) << "the party can go";
    const int sent = Game::sharedGame().missionsSent();
    click(screen->actionButton());
    EXPECT_EQ(Game::sharedGame().missionsSent(), sent + 1) << "Send sends the party";
    const auto clickInWindow = [this](QAbstractButton* button) { click(button); };
    for (int step = 0; step < 100 && screenplayer::answerWhatShows(clickInWindow); ++step) ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(current(), screen_Map) << "the turn comes back to the Map screen";
    SaveScreenshot(window.get(), QStringLiteral("window-map-after-foray-%1").arg(DeviceProfile::current().name));
    expectDrawnInPlace("after the foray's turn");
}

// The exploration panel, opened by Explore in the window, shows its title "Exploration" whole on
// both profiles, apart from Close and from every other word of the panel. (The phone's panel had
// no title; the tablet's ran into Close.)
TEST_P(MapWindowTest, TheExplorationPanelShowsItsTitle)
{
    startAndResumeScaled(431, GetParam());
    ASSERT_FALSE(HasFatalFailure());
    openScreenByClicks(screen_Map);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(shownMap(), nullptr);
    auto* screen = InstalledScreen<MapScreenController>(shell());
    ASSERT_NE(screen, nullptr);
    click(shell()->guidance()->exploreButton());
    ASSERT_TRUE(screen->isForayShowing()) << "Explore opens the exploration panel";
    GameUI::hideAllDescriptions();
    SettleEventsAndAnimations();
    StandardLabel* title = screen->forayTitle();
    ASSERT_TRUE(title->isVisible()) << "the panel shows no title";
    EXPECT_EQ(title->text(), QStringLiteral("Exploration"));
    const QRect inPanel(title->mapTo(screen->forayGroup(), QPoint()), title->size());
    EXPECT_TRUE(screen->forayGroup()->rect().contains(inPanel)) << "the title lies outside its panel";
    EXPECT_GE(windowlook::firstInkFromLeft(*window, title, title->rect()), 0) << "the window draws no title";
    // The title's words as the window shows them: whole, and over no other words or control.
    QStringList faults;
    for (const QString& fault : CutTexts(window.get()) + OverlappingTexts(window.get()) + CoveredControls(window.get()))
        if (fault.contains(QStringLiteral("Exploration"))) faults << fault;
    // The panel's parts stand apart: none laid over another for want of room.
    QWidget* panel = screen->forayGroup();
    const QList<QWidget*> parts{title, screen->closeButton(), screen->actionButton(),
                                panel->findChild<QListView*>(), screen->eliteSlider(), screen->regularSlider()};
    for (qsizetype i = 0; i < parts.size(); ++i)
        for (qsizetype j = i + 1; j < parts.size(); ++j) {
            ASSERT_TRUE(parts[i] && parts[j]);
            const QRect a(parts[i]->mapTo(panel, QPoint()), parts[i]->size()), b(parts[j]->mapTo(panel, QPoint()), parts[j]->size());
            EXPECT_FALSE(a.intersects(b)) << parts[i]->metaObject()->className() << " \"" << parts[i]->accessibleName().toStdString() << "\" lies over "
                                          << parts[j]->metaObject()->className() << " \"" << parts[j]->accessibleName().toStdString() << "\"";
        }
    SaveScreenshot(window.get(), QStringLiteral("window-map-exploration-title-%1").arg(DeviceProfile::current().name));
    EXPECT_EQ(faults, QStringList());
}

// The Map screen's HUD buttons (its "?", which its help's words call for, and on the phone the
// menu's) stand beside the map, not on it: each shows, drawn where it is, and lies clear of the
// map's frame and of what the map shows. Explore, which stands on the map, lies wholly inside it.
TEST_P(MapWindowTest, TheMapScreensHudButtonsStandBesideTheMap)
{
    MapScreenController* screen = nullptr;
    openTheMapScreenScaled(431, screen);
    ASSERT_FALSE(HasFatalFailure());
    MapController* map = shownMap();
    ASSERT_NE(map, nullptr);
    ASSERT_FALSE(HelpController::entryForScreen(screen_Map).isEmpty()) << "the Map screen has its help";
    GuidanceController* hud = shell()->guidance();
    QList<QWidget*> buttons{hud->helpButton()};
    if (GameUI::smallLayout()) buttons << hud->menuButton();
    const QRectF frame = inRoot(map->mapFrame());
    const QRectF shows = mapShows(*map);
    SaveScreenshot(window.get(), QStringLiteral("window-map-hud-buttons-%1").arg(DeviceProfile::current().name));
    for (QWidget* button : buttons) {
        SCOPED_TRACE(button->accessibleName().toStdString());
        ASSERT_TRUE(button->isVisible()) << "the button shows";
        const QRectF at = inRoot(button);
        EXPECT_FALSE(at.intersects(frame)) << "the button (" << at.x() << "," << at.y() << " " << at.width() << "x" << at.height()
                                           << ") stands on the map's frame (" << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                           << frame.height() << ")";
        EXPECT_LT(windowlook::differenceFromWindow(*window, button), windowlook::kSameLook) << "the button is drawn where it is";
    }
    QWidget* explore = hud->exploreButton();
    ASSERT_TRUE(explore->isVisible());
    const QRectF exploreAt = inRoot(explore);
    EXPECT_TRUE(shows.contains(exploreAt)) << "Explore (" << exploreAt.x() << "," << exploreAt.y() << " " << exploreAt.width() << "x"
                                           << exploreAt.height() << ") stands across the map's edge (" << shows.x() << "," << shows.y()
                                           << " " << shows.width() << "x" << shows.height() << ")";
}

// Relations and the dialogs with a map, each reached by its button: the advice that comes up
// (on the phone with the map shown, as the player shows it first) lies over none of its names.
TEST_P(MapWindowTest, TheAdviceLiesOverNoNameOfTheMap)
{
    startAndResumeScaled(431, GetParam());
    ASSERT_FALSE(HasFatalFailure());
    PlayerClan& us = *PlayerClan::playerClan();
    us.setWarriors(40);
    us.setGoods(400);
    const MapWay ways[] = {{screen_Relations, 0}, {screen_Relations, screen_Emissary}, {screen_War, screen_Raid}, {screen_Wealth, screen_Caravan}};
    for (const MapWay& way : ways) {
        SCOPED_TRACE(ScreenDescription(way.shown()).toStdString());
        openMapWay(way);
        ASSERT_FALSE(HasFatalFailure());
        MapController* map = shownMap();
        ASSERT_NE(map, nullptr);
        DescriptionBox* balloon = bringAdvice();
        ASSERT_NE(balloon, nullptr);
        ASSERT_FALSE(drawnNames(*map).isEmpty()) << "names show on the map";
        EXPECT_EQ(namesUnder(*map, *balloon).join(QStringLiteral(", ")).toStdString(), "") << "lie under the advice";
        SaveScreenshot(window.get(), QStringLiteral("window-map-advice-%1-%2").arg(way.shown()).arg(DeviceProfile::current().name));
        closeMapWay(way);
        ASSERT_FALSE(HasFatalFailure());
        // On the phone, back to the menu screen's way in: the council's row goes with its page.
        if (GameUI::smallLayout() && advice()) {
            GameUI::hideAllDescriptions();
            SettleEventsAndAnimations();
        }
    }
}

// Relations with the council's advice up, its clans chosen one after another as the player
// chooses them: down the list by keys, each choice bringing the map round to the clan under the
// balloon that stays where it is, and after each no name the map draws lies under the balloon or
// its pointer; once it goes, the names keep clear of it no longer and none of them goes. Back up the list by clicks
// on its rows, each click shows the clan's details in a balloon by its row (the advice makes way
// for them), and no name lies under that one either.
TEST_P(MapWindowTest, TheNamesKeepClearOfTheBalloonsAsTheMapMovesUnderThem)
{
    startAndResumeScaled(431, GetParam());
    ASSERT_FALSE(HasFatalFailure());
    openScreenByClicks(screen_Relations);
    ASSERT_FALSE(HasFatalFailure());
    if (Checkbox* names = shell()->guidance()->showClans(); names && names->isVisible() && !names->isSelected()) click(names);
    MapController* map = shownMap();
    ASSERT_NE(map, nullptr);
    auto* relations = InstalledScreen<RelationsScreenController>(shell());
    ASSERT_NE(relations, nullptr);
    DescriptionBox* balloon = bringAdvice();
    ASSERT_NE(balloon, nullptr);
    QListView* list = relations->list();
    const int rows = list->model()->rowCount(list->rootIndex());
    ASSERT_GE(rows, 3) << "clans to choose among";
    const QString profile = DeviceProfile::current().name;
    const QRect stands = balloon->geometry();
    QList<QPointF> offsets{map->mapScroller()->contentOffset()};
    int step = 0;
    const auto clearOf = [&](const DescriptionBox& over, const QString& how) {
        SCOPED_TRACE(how.toStdString());
        if (!offsets.contains(map->mapScroller()->contentOffset())) offsets.append(map->mapScroller()->contentOffset());
        EXPECT_EQ(namesUnder(*map, over).join(QStringLiteral(", ")).toStdString(), "") << "lie under the balloon";
        EXPECT_FALSE(drawnNames(*map).isEmpty()) << "names show on the map";
        SaveScreenshot(window.get(), QStringLiteral("window-map-choosing-%1-%2").arg(profile).arg(++step));
    };
    // The keys on the list by Tab, then Down to its end.
    ASSERT_TRUE(keys.reach(list)) << "Tab reaches the clans' list";
    ASSERT_EQ(advice(), balloon) << "the advice stays up";
    for (int row = std::max(0, list->currentIndex().row()) + 1; row < rows; ++row) {
        key(Qt::Key_Down);
        ASSERT_EQ(list->currentIndex().row(), row) << "Down chooses the next clan";
        ASSERT_EQ(advice(), balloon) << "the advice stays up";
        EXPECT_EQ(balloon->geometry(), stands) << "the advice stays where it is";
        clearOf(*balloon, QStringLiteral("Down to row %1").arg(row));
    }
    EXPECT_GE(offsets.size(), 3) << "the choices moved the map";
    // The advice gone, the names kept from under it show again, and none of the others goes.
    QStringList before, after;
    for (const auto& [text, letters] : drawnNames(*map)) before << text;
    const qsizetype keptClearWith = map->mapAnnotations()->keepClearAreas().size();
    click(balloon->descriptionLabel());
    ASSERT_TRUE(WaitUntil([this] { return advice() == nullptr; }, 3000)) << "a click on the advice takes it away";
    SettleEventsAndAnimations();
    for (const auto& [text, letters] : drawnNames(*map)) after << text;
    QStringList lost;
    for (const QString& name : before)
        if (!after.contains(name)) lost << name;
    EXPECT_EQ(lost.join(QStringLiteral(", ")).toStdString(), "") << "names went with the advice";
    // (Where the advice stood off the map, the names kept clear of none of it.)
    if (keptClearWith > 0) EXPECT_LT(map->mapAnnotations()->keepClearAreas().size(), keptClearWith) << "the names still keep clear of the advice gone";
    // Back up by clicks: each shows the clan's details by its row.
    for (int row = rows - 2; row >= 0; --row) {
        const QModelIndex index = list->model()->index(row, 0, list->rootIndex());
        list->scrollTo(index);
        QTest::mouseClick(window->view()->viewport(), Qt::LeftButton, {},
                          windowlook::onViewport(*window, list->viewport(), list->visualRect(index).center()));
        SettleEventsAndAnimations();
        ASSERT_EQ(list->currentIndex().row(), row) << "a click chooses the row";
        const DescriptionBox* details = nullptr;
        for (const DescriptionBox* box : window->root()->findChildren<DescriptionBox*>())
            if (box->isVisible()) details = box;
        ASSERT_NE(details, nullptr) << "a click on a row shows the clan's details";
        clearOf(*details, QStringLiteral("row %1 clicked").arg(row));
    }
}

// A dialog risen over a page with a map (the Map screen, Relations) leaves the page beneath as it
// stood: the HUD adapts to the dialog, and the covered page followed it, laid out again under the
// dialog, its map's frame shorter and its zoom with it, so that every name on it was filled anew
// at the new scale while the dialog rose. The dialog here has no map of its own: every name
// filled meanwhile would be the covered map's. Closed again, the page stands as it did.
TEST_P(MapWindowTest, ADialogOverAPageWithAMapLeavesThePageAsItStood)
{
    startAndResumeScaled(431, GetParam());
    ASSERT_FALSE(HasFatalFailure());
    for (const int page : {screen_Map, screen_Relations}) {
        SCOPED_TRACE(testing::Message() << "page " << page);
        openScreenByClicks(page);
        ASSERT_FALSE(HasFatalFailure());
        MapController* map = shownMap();
        ASSERT_NE(map, nullptr);
        const QPointer<MapScroller> scroller = map->mapScroller();
        const QSize frame = scroller->size();
        const double zoom = scroller->zoomScale();
        const QRectF stands = inRoot(scroller);
        const qint64 filled = MapView::labelPicturesFilled();
        ASSERT_FALSE(map->mapAnnotations()->drawnLabels().isEmpty()) << "the map shows names";
        shell()->showManagementScreen(screen_Warriors, true);
        ASSERT_TRUE(WaitUntil([] { return current() == screen_Warriors; }, 3000));
        SettleEventsAndAnimations();
        ASSERT_FALSE(scroller.isNull()) << "the page is kept while the dialog is up";
        EXPECT_EQ(scroller->size(), frame) << "the map's frame beneath the dialog was laid out again";
        EXPECT_EQ(scroller->zoomScale(), zoom) << "the map beneath the dialog took another zoom";
        EXPECT_EQ(MapView::labelPicturesFilled() - filled, 0) << "names of the map beneath the dialog were filled anew";
        GameUI::hideAllDescriptions();
        SettleEventsAndAnimations();
        QWidget* close = shell()->guidance()->closeButton();
        if (auto* dialog = InstalledScreen<ManagementDialogController>(shell()); dialog && dialog->closeButton() && dialog->closeButton()->isVisible())
            close = dialog->closeButton();
        ASSERT_TRUE(close && close->isVisible()) << "the dialog offers a Close";
        click(close);
        ASSERT_TRUE(WaitUntil([page] { return current() == page; }, 3000)) << "Close goes back to the page";
        SettleEventsAndAnimations();
        ASSERT_FALSE(scroller.isNull());
        EXPECT_EQ(inRoot(scroller), stands) << "the map stands where it stood before the dialog";
        EXPECT_EQ(scroller->zoomScale(), zoom);
    }
}

// The emissary's, raid's and caravan's dialogs, each opened by its page's button, their map shown
// by its button, once by a click and once by the keys (Tab to the button, Return). On the phone,
// where the map waits behind that button, the shown map takes the place of the controls it
// stands over: no enabled control and no words lie under it (the window's own checks, and each
// control's place against the map's), it is at least 200 points wide so that the clans' and
// zones' names fit, and Tab, which never rests on a control under the map or hidden by it, still
// reaches the button and the action. Shown off again the same way, every control is back where
// it stood. On the tablet the map stands in the layout, as wide and under nothing.
TEST_P(MapWindowTest, ADialogsMapTakesThePlaceOfTheControlsItStandsOver)
{
    startAndResumeScaled(431, GetParam());
    ASSERT_FALSE(HasFatalFailure());
    PlayerClan& us = *PlayerClan::playerClan();
    us.setWarriors(40);
    us.setGoods(400);
    enum class By { Click, Keys };
    struct Case {
        MapWay way;
        By by;
    };
    const Case cases[] = {{{screen_Relations, screen_Emissary}, By::Click}, {{screen_Relations, screen_Emissary}, By::Keys},
                          {{screen_War, screen_Raid}, By::Click},           {{screen_War, screen_Raid}, By::Keys},
                          {{screen_Wealth, screen_Caravan}, By::Click},     {{screen_Wealth, screen_Caravan}, By::Keys}};
    for (const Case& c : cases) {
        const QString how = c.by == By::Click ? QStringLiteral("click") : QStringLiteral("keys");
        SCOPED_TRACE(QStringLiteral("%1 by %2").arg(ScreenDescription(c.way.shown()), how).toStdString());
        // The tablet's map stands in the layout, with no button to press.
        if (!GameUI::smallLayout() && c.by == By::Keys) continue;
        openMapWay(c.way);
        ASSERT_FALSE(HasFatalFailure());
        auto* dialog = InstalledScreen<ManagementDialogController>(shell());
        ASSERT_NE(dialog, nullptr);
        QWidget* frame = dialog->mapFrame();
        ASSERT_NE(frame, nullptr);
        ControlButton* toggle = dialog->mapToggle();
        const bool behindButton = toggle && toggle->isVisible();
        EXPECT_EQ(behindButton, GameUI::smallLayout()) << "the map waits behind its button on the phone alone";
        // A clan chosen, so that the action can be taken: the first row of the dialog's clan list.
        QAbstractButton* action = dialog->actionButton();
        if (!action->isEnabled()) {
            for (QAbstractItemView* list : dialog->findChildren<QAbstractItemView*>()) {
                if (!list->isVisible() || !list->model() || list->model()->rowCount(list->rootIndex()) == 0) continue;
                const QModelIndex first = list->model()->index(0, 0, list->rootIndex());
                list->scrollTo(first);
                QTest::mouseClick(window->view()->viewport(), Qt::LeftButton, {},
                                  windowlook::onViewport(*window, list->viewport(), list->visualRect(first).center()));
                SettleEventsAndAnimations();
                break;
            }
        }
        // And for a caravan, a trade: goods sold for food.
        for (const char* name : {"Sell Goods", "Buy Food"}) {
            if (action->isEnabled()) break;
            for (QAbstractButton* box : dialog->findChildren<QAbstractButton*>())
                if (box->accessibleName() == QLatin1String(name) && box->isVisible() && box->isEnabled()) click(box);
            SettleEventsAndAnimations();
        }
        ASSERT_TRUE(action->isVisible() && action->isEnabled()) << "the dialog's action can be taken";
        GameUI::hideAllDescriptions();
        SettleEventsAndAnimations();
        // Where each control and text stands with the map away.
        const auto shownParts = [&] {
            QHash<QWidget*, QRectF> parts;
            for (QWidget* w : dialog->findChildren<QWidget*>())
                if (w->isVisible() && w != frame && !frame->isAncestorOf(w)) parts.insert(w, inRoot(w));
            return parts;
        };
        const QHash<QWidget*, QRectF> before = shownParts();
        const auto pressToggle = [&] {
            if (c.by == By::Click) {
                click(toggle);
                return;
            }
            ASSERT_TRUE(keys.reach(toggle, true)) << "Tab reaches the map's button; the keys stay on " << keyplayer::named(focused());
            EXPECT_TRUE(drawsFocus(toggle)) << "the map's button shows it holds the keys";
            key(Qt::Key_Return);
        };
        if (behindButton) {
            ASSERT_FALSE(frame->isVisible()) << "the map starts hidden";
            pressToggle();
            ASSERT_FALSE(HasFatalFailure());
        }
        ASSERT_TRUE(WaitUntil([] { return !MapMaker::isPending(); })) << "the map is drawn";
        GameUI::hideAllDescriptions();
        SettleEventsAndAnimations();
        ASSERT_TRUE(frame->isVisible()) << "the map shows";
        EXPECT_GE(dialog->mapScroller()->width(), 200) << "the map is wide enough for the clans' and zones' names";
        const QRectF map = inRoot(frame);
        // What stands under the map: an enabled control, or a text with words.
        QStringList under;
        for (QWidget* w : dialog->findChildren<QWidget*>()) {
            if (!w->isVisible() || w == frame || frame->isAncestorOf(w)) continue;
            const bool control = w->isEnabled() && (qobject_cast<QAbstractButton*>(w) || qobject_cast<QAbstractSlider*>(w) ||
                                                    qobject_cast<QAbstractItemView*>(w));
            if (control && inRoot(w).intersects(map))
                under << QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()), w->accessibleName());
            // A text by its words, which may take less of the line than its label.
            const auto* label = qobject_cast<const QLabel*>(w);
            if (!label || label->text().trimmed().isEmpty()) continue;
            const QRect words = label->fontMetrics().boundingRect(label->contentsRect(), int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0),
                                                                  label->text());
            if (QRectF(words.translated(inRoot(label).topLeft().toPoint())).intersects(map))
                under << QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()), label->text());
        }
        EXPECT_EQ(under.join(QStringLiteral(", ")).toStdString(), "") << "lie under the map";
        const QStringList faults = CoveredControls(window.get()) + OverlappingTexts(window.get());
        EXPECT_EQ(faults.join(QLatin1Char('\n')).toStdString(), "");
        SaveScreenshot(window.get(), QStringLiteral("window-map-dialog-%1-%2-%3").arg(c.way.shown()).arg(how, DeviceProfile::current().name));
        // What still shows beside the map stands where it stood.
        const auto movedSince = [&](const QHash<QWidget*, QRectF>& stood, bool all) {
            QStringList moved;
            const QHash<QWidget*, QRectF> now = shownParts();
            for (auto it = stood.cbegin(); it != stood.cend(); ++it) {
                const QString name = QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(it.key()->metaObject()->className()), it.key()->accessibleName());
                if (!now.contains(it.key())) {
                    if (all) moved << name + QStringLiteral(" is gone");
                } else if (now.value(it.key()) != it.value()) {
                    const QRectF r = now.value(it.key());
                    moved << name + QStringLiteral(" moved to %1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
                }
            }
            return moved.join(QStringLiteral(", ")).toStdString();
        };
        EXPECT_EQ(movedSince(before, false), "") << "beside the map";
        if (!behindButton) {
            closeMapWay(c.way);
            ASSERT_FALSE(HasFatalFailure());
            continue;
        }

        // Once round the dialog by Tab from the map's button: never on what the map hides or
        // stands over, by the action and back to the button.
        ASSERT_TRUE(keys.reach(toggle, true));
        bool actionReached = false;
        for (int step = 0; step < 40; ++step) {
            key(Qt::Key_Tab);
            QWidget* on = focused();
            ASSERT_NE(on, nullptr) << "Tab leaves the keys nowhere";
            if (on == toggle) break;
            if (on == action) actionReached = true;
            EXPECT_TRUE(on->isVisible()) << "the keys rest on the hidden " << keyplayer::named(on);
            if (dialog->isAncestorOf(on) && !frame->isAncestorOf(on)) {
                EXPECT_FALSE(inRoot(on).intersects(map)) << "the keys rest on " << keyplayer::named(on) << ", under the map";
            }
        }
        EXPECT_EQ(focused(), toggle) << "Tab comes back to the map's button";
        EXPECT_TRUE(actionReached) << "Tab reaches " << keyplayer::named(action);

        // The map away again: every control and text back where it stood.
        pressToggle();
        ASSERT_FALSE(HasFatalFailure());
        GameUI::hideAllDescriptions();
        SettleEventsAndAnimations();
        EXPECT_FALSE(frame->isVisible()) << "the button takes the map away";
        EXPECT_EQ(movedSince(before, true), "") << "with the map away again";
        closeMapWay(c.way);
        ASSERT_FALSE(HasFatalFailure());
    }
}

// Every map the player opens, on a page or in a dialog (shown by its button on the phone), opens
// on the player's hall: the hall stands at the middle of what the map shows, or as near it as the
// map's edges let it; and no name shows cut at the frame as it opens. The same when the map's
// picture comes while a dialog's map still waits behind its button. In a dialog the player may
// first choose a clan on its list, the map still hidden on the phone, or the dialog opens with a
// clan of its own chosen: the map then opens on the hall all the same, moved no further than
// brings the chosen clan into sight.
TEST_P(MapWindowTest, EachMapOpensOnThePlayersHall)
{
    startAndResumeScaled(431, GetParam());
    ASSERT_FALSE(HasFatalFailure());
    PlayerClan& us = *PlayerClan::playerClan();
    us.setWarriors(40);
    us.setGoods(400);
    const MapWay ways[] = {{screen_Map, 0},
                           {screen_Relations, 0},
                           {screen_Relations, screen_Emissary},
                           {screen_War, screen_Raid},
                           {screen_Wealth, screen_Caravan}};
    enum class First { Nothing, PictureComes, ClanChosen, ClanChosenByKeys };
    // (Each dialog's first opening in the game first: its map, never shown, has no size yet.)
    for (const First first : {First::ClanChosen, First::ClanChosenByKeys, First::PictureComes, First::Nothing}) {
        const bool choose = first == First::ClanChosen || first == First::ClanChosenByKeys;
        for (const MapWay& way : ways) {
            if (first != First::Nothing && !way.dialog) continue;
            SCOPED_TRACE(ScreenDescription(way.shown()).toStdString() + (choose ? " with a clan chosen first" : "")
                         + (first == First::ClanChosenByKeys ? " by the keys" : "")
                         + (first == First::PictureComes ? " with the picture coming as it opens" : ""));
            if (first == First::PictureComes) {
                MapMaker::holdBuilds(true);
                MapMaker::discardMapImage();
            }
            openMapWay(way);
            ASSERT_FALSE(HasFatalFailure());
            if (first == First::PictureComes) {
                MapMaker::holdBuilds(false);
                ASSERT_TRUE(WaitUntil([] { return !MapMaker::isPending(); })) << "the map is drawn";
                SettleEventsAndAnimations();
            }
            const Clan* chosen = nullptr;
            if (choose) {
                auto* dialog = InstalledScreen<MapController>(shell());
                ASSERT_NE(dialog, nullptr);
                for (QAbstractItemView* list : dialog->findChildren<QAbstractItemView*>()) {
                    if (!list->isVisible() || !list->model() || list->model()->rowCount(list->rootIndex()) < 2) continue;
                    if (first == First::ClanChosenByKeys) {
                        // The next row by the arrow key: a choice of the player's own.
                        list->setFocus(Qt::TabFocusReason);
                        SettleEventsAndAnimations();
                        key(Qt::Key_Down);
                        SettleEventsAndAnimations();
                        break;
                    }
                    // The second row: a choice of the player's own, not the list's first.
                    const QModelIndex row = list->model()->index(1, 0, list->rootIndex());
                    list->scrollTo(row);
                    QTest::mouseClick(window->view()->viewport(), Qt::LeftButton, {},
                                      windowlook::onViewport(*window, list->viewport(), list->visualRect(row).center()));
                    SettleEventsAndAnimations();
                    break;
                }
                chosen = dialog->mapAnnotations()->selectedClan();
                ASSERT_NE(chosen, nullptr) << "a click or a key on the list chooses a clan";
            } else if (way.dialog) {
                // The dialog's own first choice, if it makes one.
                auto* dialog = InstalledScreen<MapController>(shell());
                ASSERT_NE(dialog, nullptr);
                chosen = dialog->mapAnnotations()->selectedClan();
            }
            MapController* map = shownMap();
            ASSERT_NE(map, nullptr);
            if (DescriptionBox* balloon = advice()) click(balloon->descriptionLabel());
            const MapScroller* scroller = map->mapScroller();
            const QPointF hall = MapZone::centroidOfZones(us.mapZones()) * scroller->zoomScale();
            const QPointF most = scroller->maximumOffset();
            const QPointF centred(std::clamp(hall.x() - scroller->width() / 2.0, 0.0, most.x()),
                                  std::clamp(hall.y() - scroller->height() / 2.0, 0.0, most.y()));
            const QPointF offset = scroller->contentOffset();
            const QSizeF size(scroller->size());
            ASSERT_GE(size.width(), 200) << "the map has its size";
            // The chosen clan, where the map stands on the hall: the map moves from the hall no
            // more than brings the clan a quarter of the map's size in from its edges.
            const QRectF onHall(centred, size);
            const QPointF clan = chosen ? MapZone::centroidOfZones(chosen->mapZones()) * scroller->zoomScale() : hall;
            const bool clanShowsOnHall = onHall.marginsRemoved(QMarginsF(size.width() / 4, size.height() / 4, size.width() / 4, size.height() / 4))
                                             .adjusted(-1, -1, 1, 1).contains(clan);
            if (clanShowsOnHall) {
                // The lands' middle shows, and their pictures (the hall's) stand a sixth of the
                // map in from each edge, but where the map ends there.
                EXPECT_TRUE(QRectF(offset, size).contains(hall)) << "the middle of the lands shows";
                const QRectF inside = QRectF(offset, size).marginsRemoved(
                    QMarginsF(size.width() / 6 - 1, size.height() / 6 - 1, size.width() / 6 - 1, size.height() / 6 - 1));
                int pictures = 0;
                for (const MapZone* zone : us.mapZones()) {
                    if (!zone || !MapView::symbolVisible(*zone) || MapView::symbolRect(*zone).isEmpty()) continue;
                    ++pictures;
                    const QRectF r = MapView::symbolRect(*zone);
                    const QRectF at(r.topLeft() * scroller->zoomScale(), r.size() * scroller->zoomScale());
                    const QString where = QStringLiteral("%1's picture stands at %2,%3 %4x%5 of the map's %6x%7")
                                              .arg(zone->name()).arg(at.x() - offset.x()).arg(at.y() - offset.y()).arg(at.width()).arg(at.height())
                                              .arg(size.width()).arg(size.height());
                    EXPECT_TRUE(at.left() >= inside.left() || offset.x() <= 0) << where.toStdString() << ": on the left frame";
                    EXPECT_TRUE(at.top() >= inside.top() || offset.y() <= 0) << where.toStdString() << ": on the top frame";
                    EXPECT_TRUE(at.right() <= inside.right() || offset.x() >= most.x()) << where.toStdString() << ": on the right frame";
                    EXPECT_TRUE(at.bottom() <= inside.bottom() || offset.y() >= most.y()) << where.toStdString() << ": on the bottom frame";
                }
                // Lands with no picture: their middle in the middle of the map.
                if (pictures == 0) {
                    EXPECT_LE(std::abs(offset.x() - centred.x()), 1.0) << "the lands' middle stands " << hall.x() - offset.x()
                                                                       << " px from the map's left of " << size.width() << ", not " << hall.x() - centred.x();
                    EXPECT_LE(std::abs(offset.y() - centred.y()), 1.0) << "the lands' middle stands " << hall.y() - offset.y()
                                                                       << " px from the map's top of " << size.height() << ", not " << hall.y() - centred.y();
                }
            } else {
                // From the lands' middle the least move that brings the chosen clan a quarter of
                // the map in from the edge it lay beyond.
                const QRectF wanted(clan.x() - size.width() / 4, clan.y() - size.height() / 4, size.width() / 2, size.height() / 2);
                QPointF least = centred;
                if (wanted.right() > least.x() + size.width()) least.setX(wanted.right() - size.width());
                if (wanted.left() < least.x()) least.setX(wanted.left());
                if (wanted.bottom() > least.y() + size.height()) least.setY(wanted.bottom() - size.height());
                if (wanted.top() < least.y()) least.setY(wanted.top());
                least = QPointF(std::clamp(least.x(), 0.0, most.x()), std::clamp(least.y(), 0.0, most.y()));
                EXPECT_TRUE(QRectF(offset, size).contains(clan)) << chosen->name().toStdString() << " shows on the map";
                EXPECT_LE(QLineF(offset, least).length(), 1.5)
                    << "the map stands at " << offset.x() << "," << offset.y() << ", not " << least.x() << "," << least.y() << " where the least move from the lands' middle ("
                    << centred.x() << "," << centred.y() << ") brings " << chosen->name().toStdString() << " into sight";
            }
            EXPECT_EQ(cutNames(*map).join(QLatin1Char('\n')).toStdString(), "") << "as the map opens";
            SaveScreenshot(window.get(),
                           QStringLiteral("window-map-opens-%1-%2-%3").arg(way.shown()).arg(int(first)).arg(DeviceProfile::current().name));
            closeMapWay(way);
            ASSERT_FALSE(HasFatalFailure());
        }
    }
}

// The Raid and Herd Raid dialogs, opened from the War page by its buttons, with a clan far from
// the player's lands first on their list (made a neighbour, so that both raids may go against
// it): the dialog opens with that row chosen, and its map (shown by its button on the phone)
// shows the clan, the middle of its lands and its name, moved from the player's lands no further
// than brings it into sight. A clan chosen next, by a click on its row or by the keys, is brought
// into sight as well.
TEST_P(MapWindowTest, ARaidsMapShowsTheClanChosenOnItsList)
{
    startAndResumeScaled(431, GetParam());
    ASSERT_FALSE(HasFatalFailure());
    PlayerClan& us = *PlayerClan::playerClan();
    us.setWarriors(40);
    // The known clan farthest from our lands that comes first on both lists once it is close.
    Clan* far = nullptr;
    {
        QList<Clan*> known = us.clansKnown();
        std::sort(known.begin(), known.end(), [&us](const Clan* a, const Clan* b) {
            return QLineF(a->center(), us.center()).length() > QLineF(b->center(), us.center()).length();
        });
        for (Clan* clan : known) {
            const bool wasClose = clan->isClose();
            clan->setIsClose(true);
            const QList<Clan*> raids = us.clansWeCanRaid(), herdRaids = us.clansWeCanHerdRaid();
            if (!raids.isEmpty() && raids.first() == clan && !herdRaids.isEmpty() && herdRaids.first() == clan) {
                far = clan;
                break;
            }
            clan->setIsClose(wasClose);
        }
    }
    ASSERT_NE(far, nullptr) << "a known clan comes first on both lists";

    // The clan's faults as the map shows it: the middle of its lands out of sight, or its name
    // not drawn whole inside the part of the map that shows.
    const auto notInSight = [this](const MapController& map, const Clan& clan) {
        QStringList faults;
        const QRectF shows = mapShows(map);
        const QPointF middle = onRoot(map, QRectF(clan.center(), QSizeF())).topLeft();
        if (!shows.contains(middle))
            faults << QStringLiteral("the middle of %1's lands (%2,%3) lies out of the map (%4,%5 %6x%7)")
                          .arg(clan.name()).arg(middle.x()).arg(middle.y()).arg(shows.x()).arg(shows.y()).arg(shows.width()).arg(shows.height());
        bool named = false;
        for (const MapView::PlacedLabel& label : map.mapAnnotations()->drawnLabels()) {
            if (label.text != clan.name() || label.at != clan.center()) continue;
            named = true;
            if (!shows.contains(onRoot(map, MapText::lettersRect(label.text, label.box.center(), label.underline))))
                faults << QStringLiteral("%1's name is drawn cut").arg(clan.name());
        }
        if (!named) faults << QStringLiteral("%1's name is not drawn").arg(clan.name());
        return faults.join(QLatin1Char('\n')).toStdString();
    };

    struct Way {
        int screen;
        StandardButton* (WarScreenController::*button)() const;
    };
    const Way ways[] = {{screen_Raid, &WarScreenController::raidButton}, {screen_CattleRaid, &WarScreenController::herdRaidButton}};
    for (const Way& way : ways) {
        SCOPED_TRACE(ScreenDescription(way.screen).toStdString() + ", " + far->name().toStdString() + " first");
        GameUI::hideAllDescriptions();
        openScreenByClicks(screen_War);
        ASSERT_FALSE(HasFatalFailure());
        auto* war = InstalledScreen<WarScreenController>(shell());
        ASSERT_NE(war, nullptr);
        StandardButton* opens = (war->*way.button)();
        ASSERT_TRUE(opens && opens->isVisible() && opens->isEnabled()) << "the War page's button opens the dialog";
        GameUI::hideAllDescriptions();
        click(opens);
        ASSERT_TRUE(WaitUntil([&way] { return current() == way.screen; }, 3000));
        SettleEventsAndAnimations();
        auto* raid = InstalledScreen<RaidDialogController>(shell());
        ASSERT_NE(raid, nullptr);
        QListView* list = raid->raidableClans();
        ASSERT_EQ(raid->dataSource()->clanAtRow(0), far);
        ASSERT_GE(raid->dataSource()->count(), 2) << "another clan to choose";
        EXPECT_EQ(raid->mapAnnotations()->selectedClan(), far) << "the dialog opens with the first row chosen";

        MapController* map = shownMap();
        ASSERT_NE(map, nullptr);
        GameUI::hideAllDescriptions();
        SettleEventsAndAnimations();
        const MapScroller* scroller = map->mapScroller();
        const QSizeF size(scroller->size());
        const double zoom = scroller->zoomScale();
        const QPointF most = scroller->maximumOffset();
        // Where the map stands on our lands, and the least move from there that brings the clan a
        // quarter of the map in from the edge it lay beyond.
        const QPointF hall = us.center() * zoom;
        const QPointF onHall(std::clamp(hall.x() - size.width() / 2, 0.0, most.x()), std::clamp(hall.y() - size.height() / 2, 0.0, most.y()));
        const QPointF clan = far->center() * zoom;
        ASSERT_FALSE(QRectF(onHall, size).contains(clan)) << far->name().toStdString() << " lies out of sight of a map on our lands";
        const QRectF wanted(clan.x() - size.width() / 4, clan.y() - size.height() / 4, size.width() / 2, size.height() / 2);
        QPointF least = onHall;
        if (wanted.right() > least.x() + size.width()) least.setX(wanted.right() - size.width());
        if (wanted.left() < least.x()) least.setX(wanted.left());
        if (wanted.bottom() > least.y() + size.height()) least.setY(wanted.bottom() - size.height());
        if (wanted.top() < least.y()) least.setY(wanted.top());
        least = QPointF(std::clamp(least.x(), 0.0, most.x()), std::clamp(least.y(), 0.0, most.y()));
        EXPECT_EQ(notInSight(*map, *far), "") << "as the dialog opens";
        EXPECT_LE(QLineF(scroller->contentOffset(), least).length(), 1.5)
            << "the map stands at " << scroller->contentOffset().x() << "," << scroller->contentOffset().y() << ", not " << least.x() << ","
            << least.y() << ", the least move from our lands (" << onHall.x() << "," << onHall.y() << ") that shows " << far->name().toStdString();
        SaveScreenshot(window.get(), QStringLiteral("window-raid-map-chosen-%1-%2").arg(way.screen).arg(DeviceProfile::current().name));

        // The list again where the map takes its place (the phone): the map's button.
        const auto toTheList = [&] {
            if (map->mapToggle() && map->mapToggle()->isVisible() && !list->isVisible()) click(map->mapToggle());
            SettleEventsAndAnimations();
            ASSERT_TRUE(list->isVisible()) << "the list shows";
        };
        // Another clan chosen, by a click on its row or by the keys: the one of the list that
        // stands farthest from where the map shows now.
        enum class By { Click, Keys };
        for (const By by : {By::Click, By::Keys}) {
            SCOPED_TRACE(by == By::Click ? "chosen by a click" : "chosen by the keys");
            const QPointF now = (scroller->contentOffset() + QPointF(size.width() / 2, size.height() / 2)) / zoom;
            int row = -1;
            for (int r = 0; r < raid->dataSource()->count(); ++r) {
                const Clan* other = raid->dataSource()->clanAtRow(r);
                if (other == raid->mapAnnotations()->selectedClan()) continue;
                if (row < 0 || QLineF(other->center(), now).length() > QLineF(raid->dataSource()->clanAtRow(row)->center(), now).length()) row = r;
            }
            ASSERT_GE(row, 0);
            Clan* next = raid->dataSource()->clanAtRow(row);
            toTheList();
            ASSERT_FALSE(HasFatalFailure());
            const QModelIndex index = raid->dataSource()->index(row, 0);
            if (by == By::Click) {
                list->scrollTo(index);
                QTest::mouseClick(window->view()->viewport(), Qt::LeftButton, {},
                                  windowlook::onViewport(*window, list->viewport(), list->visualRect(index).center()));
            } else {
                list->setFocus(Qt::TabFocusReason);
                SettleEventsAndAnimations();
                const int from = list->currentIndex().row();
                for (int step = 0; step < std::abs(row - from); ++step) key(row > from ? Qt::Key_Down : Qt::Key_Up);
            }
            SettleEventsAndAnimations();
            ASSERT_EQ(raid->mapAnnotations()->selectedClan(), next) << next->name().toStdString() << " is chosen";
            map = shownMap();
            ASSERT_NE(map, nullptr);
            GameUI::hideAllDescriptions();
            SettleEventsAndAnimations();
            EXPECT_EQ(notInSight(*map, *next), "") << "once " << next->name().toStdString() << " is chosen";
        }
        closeMapWay({screen_War, way.screen});
        ASSERT_FALSE(HasFatalFailure());
    }
}

// The Raid and Herd Raid dialogs, opened from the War page by its buttons, with a sworn ally first
// on both their lists: neither opens on the ally (one Return would raid it). The dialog opens on
// the first target that is no ally, ringed for the keys where the window shows its row, and the
// map shows that clan; the ally is the Raid's helper to ask. With only allies to raid, nothing is
// chosen, neither by the dialog nor by the keys' ring as the list takes them, and the button
// waits; a target the player picks with the keys is the player's own.
TEST_P(MapWindowTest, ARaidNeverOpensOnAnAlly)
{
    startAndResumeScaled(432, GetParam());
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(window->view()->scale(), 1.0) << "the window shows the game scaled";
    PlayerClan& us = *PlayerClan::playerClan();
    us.setWarriors(40);
    us.setHorses(40);
    // A known clan made close comes first on both lists, and is sworn to us.
    Clan* ally = nullptr;
    for (Clan* clan : us.clansKnown()) {
        const bool wasClose = clan->isClose();
        clan->setIsClose(true);
        const QList<Clan*> raids = us.clansWeCanRaid(), herdRaids = us.clansWeCanHerdRaid();
        if (raids.size() >= 2 && raids.first() == clan && herdRaids.size() >= 2 && herdRaids.first() == clan) {
            ally = clan;
            break;
        }
        clan->setIsClose(wasClose);
    }
    ASSERT_NE(ally, nullptr) << "a known clan comes first on both lists";
    ally->setHaveAlliance(true);
    ASSERT_TRUE(us.clansAlliedWithUs().contains(ally));

    struct Way {
        int screen;
        StandardButton* (WarScreenController::*button)() const;
    };
    const Way ways[] = {{screen_Raid, &WarScreenController::raidButton}, {screen_CattleRaid, &WarScreenController::herdRaidButton}};
    const auto openByClicks = [this](const Way& way) -> RaidDialogController* {
        GameUI::hideAllDescriptions();
        openScreenByClicks(screen_War);
        if (HasFatalFailure()) return nullptr;
        auto* war = InstalledScreen<WarScreenController>(shell());
        EXPECT_NE(war, nullptr);
        if (!war) return nullptr;
        StandardButton* opens = (war->*way.button)();
        EXPECT_TRUE(opens && opens->isVisible() && opens->isEnabled()) << "the War page's button opens the dialog";
        if (!opens || !opens->isEnabled()) return nullptr;
        GameUI::hideAllDescriptions();
        click(opens);
        EXPECT_TRUE(WaitUntil([&way] { return current() == way.screen; }, 3000));
        SettleEventsAndAnimations();
        return InstalledScreen<RaidDialogController>(shell());
    };
    const auto chosenRows = [](const RaidDialogController& raid) { return raid.raidableClans()->selectionModel()->selectedRows(); };

    for (const bool onlyAllies : {false, true}) {
        if (onlyAllies) {
            for (Clan* clan : us.clansWeCanRaid()) clan->setHaveAlliance(true);
            for (Clan* clan : us.clansWeCanHerdRaid()) clan->setHaveAlliance(true);
        }
        for (const Way& way : ways) {
            SCOPED_TRACE(ScreenDescription(way.screen).toStdString() + (onlyAllies ? ", only allies to raid" : ", " + ally->name().toStdString() + " our ally first"));
            RaidDialogController* raid = openByClicks(way);
            ASSERT_FALSE(HasFatalFailure());
            ASSERT_NE(raid, nullptr);
            QListView* list = raid->raidableClans();
            ASSERT_EQ(raid->dataSource()->clanAtRow(0), ally);
            SaveScreenshot(window.get(), QStringLiteral("window-raid-ally-%1-%2-%3").arg(way.screen).arg(onlyAllies).arg(DeviceProfile::current().name));
            if (!onlyAllies) {
                Clan* first = nullptr;
                for (Clan* clan : raid->dataSource()->clans())
                    if (!clan->haveAlliance()) {
                        first = clan;
                        break;
                    }
                ASSERT_NE(first, nullptr);
                ASSERT_EQ(chosenRows(*raid).size(), 1) << "the dialog opens with a target chosen";
                EXPECT_EQ(raid->dataSource()->clanAtRow(chosenRows(*raid).first().row()), first)
                    << "the first target that is no ally, not " << ally->name().toStdString();
                EXPECT_EQ(Game::clanVariable(QStringLiteral("otherClan")), first);
                EXPECT_EQ(raid->mapAnnotations()->selectedClan(), first) << "the map shows the chosen target";
                EXPECT_EQ(list->currentIndex(), chosenRows(*raid).first()) << "the keys' ring stands on the chosen row";
                // The chosen row is where the window shows the list.
                const QRect row = list->visualRect(chosenRows(*raid).first());
                EXPECT_TRUE(list->isVisible() && list->viewport()->rect().contains(row)) << "the chosen row shows in its list";
                EXPECT_TRUE(raid->actionButton()->isEnabled());
                if (way.screen == screen_Raid) EXPECT_TRUE(raid->helperDataSource()->clans().contains(ally)) << "the ally is asked for help";
            } else {
                EXPECT_TRUE(chosenRows(*raid).isEmpty()) << "no ally is chosen as the target";
                EXPECT_EQ(Game::integerVariable(QStringLiteral("otherClan")), 0);
                EXPECT_FALSE(raid->actionButton()->isEnabled()) << "the button waits for a target";
                // The list takes the keys: it rings no ally of its own accord.
                list->setFocus(Qt::TabFocusReason);
                SettleEventsAndAnimations();
                EXPECT_TRUE(chosenRows(*raid).isEmpty()) << "taking the keys chooses no ally";
                EXPECT_FALSE(raid->actionButton()->isEnabled());
                key(Qt::Key_Return);
                SettleEventsAndAnimations();
                EXPECT_EQ(current(), way.screen) << "Return raids nobody";
                // Down: the player's own choice of the first row.
                list->setFocus(Qt::TabFocusReason);
                key(Qt::Key_Down);
                SettleEventsAndAnimations();
                ASSERT_EQ(chosenRows(*raid).size(), 1) << "the keys choose a target";
                EXPECT_EQ(raid->mapAnnotations()->selectedClan(), raid->dataSource()->clanAtRow(chosenRows(*raid).first().row()));
            }
            closeMapWay({screen_War, way.screen});
            ASSERT_FALSE(HasFatalFailure());
        }
    }
}

// Our lands the three round Black Tarn, so that their middle lies on its water: the Relations page,
// opened by clicks, names our clan on our own land, apart from the tarn's name, and a click on
// our name where the window draws it takes our clan, as a click on a name does.
TEST_P(MapWindowTest, OurNameStandsOnOurLandNotOnTheTarn)
{
    startAndResumeScaled(431, GetParam());
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(window->view()->scale(), 1.0) << "the window shows the game scaled";
    const WorldMap* world = WorldMap::sharedMap();
    PlayerClan& us = *PlayerClan::playerClan();
    const QStringList round{QStringLiteral("NBE10"), QStringLiteral("NBE16"), QStringLiteral("Wolfden")};
    for (Clan* clan : Clan::allClans()) {
        QStringList names;
        for (const MapZone* zone : clan->mapZones())
            if (!round.contains(zone->name())) names << zone->name();
        clan->setZoneNames(names);
    }
    us.setZoneNames(round);
    const MapZone* tarn = world->zoneWithName(QStringLiteral("BlackTarn"));
    ASSERT_NE(tarn, nullptr);
    ASSERT_EQ(world->zoneAtPoint(us.center()), tarn) << "the middle of our lands lies on the tarn";

    openScreenByClicks(screen_Relations);
    ASSERT_FALSE(HasFatalFailure());
    MapController* map = shownMap();
    ASSERT_NE(map, nullptr);
    GameUI::hideAllDescriptions();
    SettleEventsAndAnimations();
    const MapView* view = map->mapAnnotations();
    const MapScroller* scroller = map->mapScroller();
    const double zoom = scroller->zoomScale();
    const QPointF origin = inRoot(view).topLeft() - scroller->contentOffset();
    std::optional<QRectF> ours, tarnName;
    for (const auto& [text, letters] : drawnNames(*map)) {
        if (text == us.name()) ours = letters;
        if (text == tarn->label()) tarnName = letters;
    }
    ASSERT_TRUE(ours.has_value()) << "our name is drawn";
    SaveScreenshot(window.get(), QStringLiteral("window-map-our-name-off-the-tarn-%1").arg(DeviceProfile::current().name));
    const QPointF stands = (ours->center() - origin) / zoom;
    EXPECT_TRUE(us.mapZones().contains(world->zoneAtPoint(stands)))
        << "\"" << us.name().toStdString() << "\" is drawn at " << stands.x() << "," << stands.y() << " of the map, off our land";
    if (tarnName) EXPECT_FALSE(tarnName->intersects(*ours)) << "the tarn's name and ours stand apart";

    // A click on our name as drawn: our lands are chosen.
    ASSERT_NE(view->selectedClan(), &us) << "our lands are not yet chosen";
    const QPoint inView = (ours->center() - inRoot(view).topLeft()).toPoint();
    QTest::mouseClick(window->view()->viewport(), Qt::LeftButton, {}, windowlook::onViewport(*window, view, inView));
    SettleEventsAndAnimations();
    EXPECT_EQ(view->selectedClan(), &us) << "a click on our name chooses our lands";
}

// The house the map draws on a clan's land is our steading: of all the names the map draws, ours
// stands nearest it, on our land, whoever holds the house's own land (we, a neighbour, no one),
// on the Relations page, which opens on our lands.
TEST_P(MapWindowTest, OurNameIsTheNearestToOurHouse)
{
    // Games whose house stands on our land (1), on a neighbour's (425, 9), on no one's (431).
    for (const quint32 seed : {1u, 425u, 9u, 431u}) {
        SCOPED_TRACE(QStringLiteral("seed %1").arg(seed).toStdString());
        startAndResumeScaled(seed, GetParam());
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_NE(window->view()->scale(), 1.0) << "the window shows the game scaled";
        PlayerClan& us = *PlayerClan::playerClan();
        const WorldMap* world = WorldMap::sharedMap();
        for (const MapWay& way : {MapWay{screen_Relations, 0}}) {
            SCOPED_TRACE(ScreenDescription(way.shown()).toStdString());
            openMapWay(way);
            ASSERT_FALSE(HasFatalFailure());
            MapController* map = shownMap();
            ASSERT_NE(map, nullptr);
            GameUI::hideAllDescriptions();
            SettleEventsAndAnimations();
            const MapView* view = map->mapAnnotations();
            const MapScroller* scroller = map->mapScroller();
            const double zoom = scroller->zoomScale();
            const QPointF origin = inRoot(view).topLeft() - scroller->contentOffset();
            std::optional<QRectF> house;
            QString holder = QStringLiteral("no one");
            for (const MapView::PlacedSymbol& symbol : view->drawnSymbols()) {
                if (!symbol.zone->isClanZone()) continue;
                house = QRectF(symbol.rect.topLeft() * zoom + origin, symbol.rect.size() * zoom);
                if (symbol.zone->clan() > 0) holder = Clan::clanWithIndex(symbol.zone->clan())->name();
            }
            ASSERT_TRUE(house.has_value()) << "the map shows our house";
            SCOPED_TRACE(QStringLiteral("the house on the land of %1").arg(holder).toStdString());
            const QPointF at = house->center();
            const auto distance = [&at](const QRectF& r) {
                return std::hypot(std::max({r.left() - at.x(), 0.0, at.x() - r.right()}), std::max({r.top() - at.y(), 0.0, at.y() - r.bottom()}));
            };
            QString nearest;
            double nearestAway = -1;
            std::optional<QRectF> ours;
            for (const auto& [text, letters] : drawnNames(*map)) {
                if (text == us.name()) ours = letters;
                if (nearestAway < 0 || distance(letters) < nearestAway) {
                    nearest = text;
                    nearestAway = distance(letters);
                }
            }
            ASSERT_TRUE(ours.has_value()) << "our name is drawn";
            SaveScreenshot(window.get(), QStringLiteral("window-map-our-house-%1-%2-%3").arg(seed).arg(way.shown()).arg(DeviceProfile::current().name));
            EXPECT_EQ(nearest, us.name()) << "\"" << nearest.toStdString() << "\" stands " << nearestAway << " from the house, \""
                                          << us.name().toStdString() << "\" " << distance(*ours);
            // Still on our land, and no further from the house than a land's width.
            const QPointF stands = (ours->center() - origin) / zoom;
            EXPECT_TRUE(us.mapZones().contains(world->zoneAtPoint(stands)))
                << "\"" << us.name().toStdString() << "\" is drawn at " << stands.x() << "," << stands.y() << " of the map, off our land";
            EXPECT_LT(distance(*ours) / zoom, 90) << "our name stands by the house";
            closeMapWay(way);
            ASSERT_FALSE(HasFatalFailure());
        }
        window.reset();
        delegate.reset();
        if (VarnholDialog* dialog = VarnholDialog::current()) delete dialog;
        MapMaker::resetForTesting();
        Game::reset();
        clearSaves();
    }
}

// The Relations page opened by a click while the map's picture is still being drawn on another
// thread: the page's layout alone places the map. Before the picture comes, the frame, the map's
// size, zoom and place (on the player's clan) and the names it draws stand as they stand once it
// has come; the picture then fills the frame.
TEST_P(MapWindowTest, TheRelationsMapStandsWhereItWillBeforeItsPictureComes)
{
    startAndResumeScaled(431, GetParam());
    ASSERT_FALSE(HasFatalFailure());
    MapMaker::holdBuilds(true);
    MapMaker::discardMapImage();
    openScreenByClicks(screen_Relations);
    ASSERT_FALSE(HasFatalFailure());
    SettleEventsAndAnimations();
    auto* map = InstalledScreen<RelationsScreenController>(shell());
    ASSERT_NE(map, nullptr);
    MapScroller* scroller = map->mapScroller();
    ASSERT_TRUE(scroller->image().isNull()) << "the picture comes after the page";
    struct Stand {
        QRectF frame;
        QRectF scroller;
        QSizeF content;
        double zoom;
        QPointF offset;
        QPointF clanAt;
    };
    PlayerClan* us = PlayerClan::playerClan();
    ASSERT_NE(us, nullptr);
    const auto stand = [&] {
        return Stand{inRoot(map->mapFrame()), inRoot(scroller), scroller->contentSize(), scroller->zoomScale(),
                     scroller->contentOffset(), scroller->viewPointFor(us->center())};
    };
    const Stand before = stand();
    SaveScreenshot(window.get(), QStringLiteral("window-relations-before-picture-%1").arg(DeviceProfile::current().name));
    EXPECT_FALSE(before.content.isEmpty()) << "the map has its size before its picture";
    MapMaker::holdBuilds(false);
    ASSERT_TRUE(WaitUntil([] { return !MapMaker::isPending(); })) << "the map is drawn";
    SettleEventsAndAnimations();
    ASSERT_FALSE(scroller->image().isNull());
    const Stand after = stand();
    SaveScreenshot(window.get(), QStringLiteral("window-relations-after-picture-%1").arg(DeviceProfile::current().name));
    EXPECT_EQ(before.frame, after.frame) << "the frame moved as the picture came";
    EXPECT_EQ(before.scroller, after.scroller) << "the map's view moved as the picture came";
    EXPECT_EQ(before.content, after.content) << "the map took its size from the picture";
    EXPECT_EQ(before.zoom, after.zoom) << "the map zoomed as the picture came";
    EXPECT_EQ(before.offset, after.offset) << "the map moved as the picture came";
    EXPECT_EQ(before.clanAt, after.clanAt) << "the clan's place on the map moved as the picture came";
    // The picture fills the frame's view at the zoom it stands at.
    EXPECT_GE(after.content.width() * after.zoom, after.scroller.width() - 0.5);
    EXPECT_GE(after.content.height() * after.zoom, after.scroller.height() - 0.5);
}

// Explore clicked on the Map screen slides the exploration panel in; the first click on its Send
// button once it is in place sends the party, whether or not the player first clicked the panel
// while it was still on its way (a click there takes nothing, and leaves nothing behind that
// takes the next one).
TEST_P(MapWindowTest, TheFirstClickOnSendSendsTheParty)
{
    struct Case {
        const char* name;
        bool clickedWhileSliding;
    };
    for (const Case c : {Case{"straight to Send", false}, Case{"the panel clicked on its way in", true}}) {
        SCOPED_TRACE(c.name);
        MapScreenController* screen = nullptr;
        openTheMapScreenScaled(433, screen);
        ASSERT_FALSE(HasFatalFailure());
        QWidget* explore = shell()->guidance()->exploreButton();
        ASSERT_TRUE(explore && explore->isVisible());
        // The panel's slide at its own pace, so that a click can come on its way.
        setDurationDivisor(1);
        QTest::mouseClick(window->view()->viewport(), Qt::LeftButton, {}, windowlook::onViewport(*window, explore, explore->rect().center()));
        ASSERT_TRUE(screen->isForayShowing()) << "Explore opens the exploration panel";
        StandardButton* send = screen->actionButton();
        if (c.clickedWhileSliding) {
            // On its way in the panel stands where it will stop, less the rest of its way: a
            // click at Send's place there lands on the panel.
            QAbstractAnimation* slide = UIViewCorvel::runningAnimation(screen->forayGroup(), QStringLiteral("slide"));
            ASSERT_NE(slide, nullptr) << "the panel slides in";
            slide->pause();
            slide->setCurrentTime(slide->totalDuration() - 1);
            ASSERT_GT(screen->panelProgress(), 0.5) << "the panel has come most of its way";
            ASSERT_LT(screen->panelProgress(), 1.0) << "the panel is still on its way";
            QTest::mouseClick(window->view()->viewport(), Qt::LeftButton, {}, windowlook::onViewport(*window, send, send->rect().center()));
            EXPECT_FALSE(screen->actionTaken()) << "a click on the panel on its way sends nothing";
            slide->resume();
        }
        ASSERT_TRUE(WaitUntil([screen] { return !UIViewCorvel::runningAnimation(screen->forayGroup(), QStringLiteral("slide")); }, 5000))
            << "the panel's slide ends";
        SettleEventsAndAnimations();
        setDurationDivisor(1e7);
        ASSERT_EQ(screen->panelProgress(), 1.0) << "the panel is in place";
        ASSERT_TRUE(send->isVisible() && send->isEnabled()) << "the party can go to the clan's lands";
        QTest::mouseClick(window->view()->viewport(), Qt::LeftButton, {}, windowlook::onViewport(*window, send, send->rect().center()));
        EXPECT_TRUE(screen->actionTaken()) << "the first click on Send sends the party";
        EXPECT_FALSE(screen->isForayShowing()) << "the party sent, the panel goes";
        SettleEventsAndAnimations();
        // The next case starts the program afresh.
        window.reset();
        delegate.reset();
        Tutorial::setSharedTutorial(nullptr);
        Game::reset();
    }
}

// Explore opened on the Map screen: a click on a place of the map puts the party's destination
// there and selects the clan whose lands it is, and the keys do the same. Tab reaches the map,
// whose ring shows in the window on the clan's own place; an arrow key moves the ring to another
// destination, and Return puts the destination there; a click at that place after a click back
// home comes to the same destination, the same selected clan and the same Send.
TEST_P(MapWindowTest, TheKeysPlaceTheForaysDestinationAsAClickDoes)
{
    MapScreenController* screen = nullptr;
    openTheMapScreenScaled(433, screen);
    ASSERT_FALSE(HasFatalFailure());
    QWidget* explore = shell()->guidance()->exploreButton();
    ASSERT_TRUE(explore && explore->isVisible());
    click(explore);
    ASSERT_TRUE(screen->isForayShowing()) << "Explore opens the exploration panel";
    ASSERT_TRUE(WaitUntil([screen] { return screen->panelProgress() == 1.0; }, 5000)) << "the panel comes in";
    SettleEventsAndAnimations();
    GameUI::hideAllDescriptions();
    SettleEventsAndAnimations();

    MapView* view = screen->mapAnnotations();
    MapScroller* scroller = screen->mapScroller();
    const auto holder = [this] { return windowlook::holdingTheKeys(*window); };
    const auto press = [this](Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { windowlook::pressKey(*window, k, modifiers); };
    for (int i = 0; i < 24 && holder() != scroller; ++i) press(Qt::Key_Tab);
    ASSERT_EQ(holder(), scroller) << "Tab reaches the map";
    const QList<MapView::Element> places = view->destinationElements();
    ASSERT_GE(places.size(), 2) << "the map offers destinations";
    EXPECT_EQ(view->keyedElement(), 0) << "the ring starts on the clan's own place";
    EXPECT_TRUE(windowlook::ringShowsInTheWindow(*window, scroller)) << "the map's ring shows in the window";

    // The first arrow key that has a destination its way moves the ring there.
    for (Qt::Key arrow : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Left, Qt::Key_Up}) {
        if (view->keyedElement() != 0) break;
        press(arrow);
    }
    const int keyed = view->keyedElement();
    ASSERT_GT(keyed, 0) << "an arrow key moved the ring to another destination";
    const MapView::Element target = places.at(keyed);
    ASSERT_TRUE(QRectF(scroller->rect()).contains(view->elementRect(target).center())) << "the ringed place is in sight";
    EXPECT_TRUE(windowlook::ringShowsInTheWindow(*window, scroller)) << "the ring shows on " << target.name.toStdString();
    const QPointF home = screen->cursorPoint();
    press(Qt::Key_Return);
    SettleEventsAndAnimations();
    const QPointF byKeys = screen->cursorPoint();
    const Clan* selectedByKeys = view->selectedClan();
    const bool sendByKeys = screen->actionButton()->isEnabled();
    EXPECT_GT(QLineF(home, byKeys).length(), 2) << "Return moved the destination to " << target.name.toStdString();
    EXPECT_LT(QLineF(byKeys, target.center).length(), 2) << "to the ringed place";
    EXPECT_EQ(holder(), scroller) << "the map keeps the keys";

    // The same by clicks: back home, then on the place.
    const auto clickAt = [&](const QPointF& mapPoint) {
        const QPointF at = scroller->viewPointFor(mapPoint);
        ASSERT_TRUE(QRectF(scroller->rect()).contains(at)) << "the place is in sight";
        QTest::mouseClick(window->view()->viewport(), Qt::LeftButton, {}, windowlook::onViewport(*window, scroller, at.toPoint()));
        SettleEventsAndAnimations();
    };
    clickAt(places.at(0).center);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_LT(QLineF(screen->cursorPoint(), places.at(0).center).length(), 3) << "a click took the destination home";
    clickAt(target.center);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_LT(QLineF(screen->cursorPoint(), byKeys).length(), 3) << "a click at the place comes to the destination the keys chose";
    EXPECT_EQ(view->selectedClan(), selectedByKeys) << "and selects the same clan";
    EXPECT_EQ(screen->actionButton()->isEnabled(), sendByKeys) << "and leaves Send as the keys left it";
}

// Explore pressed by keys: once the exploration panel is in, a control of the Map screen holds
// the keys with its ring shown in the window (Explore, which held them, has gone with the HUD's
// change); Escape takes the panel away and the keys back to Explore, its ring shown.
TEST_P(MapWindowTest, TheForayTakesTheKeysAsItComesAndGivesThemBackToExploreAsItGoes)
{
    MapScreenController* screen = nullptr;
    openTheMapScreenScaled(433, screen);
    ASSERT_FALSE(HasFatalFailure());
    GameUI::hideAllDescriptions();
    SettleEventsAndAnimations();
    const auto holder = [this] { return windowlook::holdingTheKeys(*window); };
    const auto press = [this](Qt::Key k) { windowlook::pressKey(*window, k); };
    QWidget* explore = shell()->guidance()->exploreButton();
    ASSERT_TRUE(explore && explore->isVisible());
    for (int i = 0; i < 30 && holder() != explore; ++i) press(Qt::Key_Tab);
    ASSERT_EQ(holder(), explore) << "Tab reaches Explore";
    press(Qt::Key_Return);
    ASSERT_TRUE(screen->isForayShowing()) << "Return on Explore opens the exploration panel";
    ASSERT_TRUE(WaitUntil([screen] { return screen->panelProgress() == 1.0; }, 5000)) << "the panel comes in";
    SettleEventsAndAnimations();
    QWidget* on = holder();
    ASSERT_NE(on, nullptr) << "a control holds the keys";
    EXPECT_TRUE(on->isVisible() && screen->isAncestorOf(on)) << "a control of the Map screen holds the keys; they are on "
                                                            << keyplayer::named(on);
    EXPECT_TRUE(windowlook::ringShowsInTheWindow(*window, on)) << "its ring shows in the window: " << keyplayer::named(on);
    SaveScreenshot(window.get(), QStringLiteral("map-foray-keys-%1").arg(DeviceProfile::current().name));

    press(Qt::Key_Escape);
    ASSERT_FALSE(screen->isForayShowing()) << "Escape takes the panel away";
    SettleEventsAndAnimations();
    ASSERT_TRUE(explore->isVisible()) << "Explore is back";
    EXPECT_EQ(holder(), explore) << "the keys are back on Explore; they are on " << keyplayer::named(holder());
    if (holder() == explore) EXPECT_TRUE(windowlook::ringShowsInTheWindow(*window, explore)) << "Explore's ring shows in the window";
}

// The Map screen opened by clicks for the first time with the tips on: the card it brings stands
// wholly on the map or wholly off its frame (a card across the frame hides the frame's line and
// reads as part of neither), and the line it draws to what it speaks of runs neither across the
// frame's line nor along it.
TEST_P(MapWindowTest, TheMapsFirstTipCardStandsOnTheMapOrOffItsFrame)
{
    // The phone's Map screen brings no card as it opens.
    if (!GameUI::bigLayout()) return;
    savedGame(431);
    ClearTutorialRecords();
    UserDefaults::standardUserDefaults().setBool(true, QString::fromLatin1(kEnableTutorialSetting));
    Tutorial::setSharedTutorial(Tutorial::create(Tutorial::urlFor(QStringLiteral("TutorialTips")), false));
    struct Cleanup {
        ~Cleanup() { ClearTutorialRecords(); }
    } cleanup;
    startOnProfile(0.75);
    ASSERT_FALSE(HasFatalFailure());
    resumeSavedGame();
    ASSERT_FALSE(HasFatalFailure());
    openScreenByClicks(screen_Map);
    ASSERT_FALSE(HasFatalFailure());
    MapController* map = shownMap();
    ASSERT_NE(map, nullptr);
    const auto shownCard = [this]() -> TutorialView* {
        for (TutorialView* view : window->root()->findChildren<TutorialView*>())
            if (view->isVisible() && !view->isHiding()) return view;
        return nullptr;
    };
    ASSERT_TRUE(WaitUntil([&] { return shownCard() && shownCard()->hasArrived(); }, 3000)) << "the Map screen brings its card";
    SettleEventsAndAnimations();
    TutorialView* tip = shownCard();
    SaveScreenshot(window.get(), QStringLiteral("window-map-first-card-%1").arg(DeviceProfile::current().name));
    const QRectF frame = inRoot(map->mapFrame());
    const QRectF card = inRoot(tip);
    const auto text = [](const QRectF& r) { return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString(); };
    EXPECT_TRUE(frame.contains(card) || !frame.intersects(card)) << "the card (" << text(card) << ") stands across the map's frame (" << text(frame) << ")";
    // The frame's line: a band a few points either side of the frame's edge.
    if (TutorialCallout* line = tip->currentCallout(); line && line->isVisible()) {
        const QPointF from = QPointF(line->mapTo(window->root(), QPoint())) + line->origin();
        const QPointF to = QPointF(line->mapTo(window->root(), QPoint())) + line->tip();
        const QRectF outer = frame.adjusted(-4, -4, 4, 4), inner = frame.adjusted(4, 4, -4, -4);
        int onTheLine = 0;
        const int steps = std::max(1, int(QLineF(from, to).length()));
        for (int step = 0; step <= steps; ++step) {
            const QPointF at = from + (to - from) * (double(step) / steps);
            if (card.contains(at)) continue;
            if (outer.contains(at) && !inner.contains(at)) ++onTheLine;
        }
        EXPECT_EQ(onTheLine, 0) << "the card's line (" << from.x() << "," << from.y() << " to " << to.x() << "," << to.y()
                                << ") runs over the map's frame (" << text(frame) << ") for " << onTheLine << " points";
    }
}

// The Map screen's "Show clans" stands on the map: round its caption's letters the window shows a
// ground of its own that stands apart from the letters, as round the map's names and its scale,
// whatever the map shows beneath. Measured on the window's pixels at a scale of 0.75, with the map
// as it opened and dragged a good way: the pixels two pixels outside the caption's ink (the box
// rendered alone as the window shows it) differ in lightness from the letters' colour by at least
// a quarter of the scale, all but a few, and change little as the map moves beneath.
TEST_P(MapWindowTest, TheShowClansCaptionReadsOnAnyGroundOfTheMap)
{
    startAndResumeScaled(431, GetParam());
    ASSERT_FALSE(HasFatalFailure());
    openScreenByClicks(screen_Map);
    ASSERT_FALSE(HasFatalFailure());
    MapController* map = shownMap();
    ASSERT_NE(map, nullptr);
    GameUI::hideAllDescriptions();
    SettleEventsAndAnimations();
    Checkbox* box = shell()->guidance()->showClans();
    ASSERT_TRUE(box && box->isVisible()) << "Show clans stands over the map";
    ASSERT_TRUE(inRoot(box).intersects(mapShows(*map))) << "on the map";
    const double scale = window->view()->scale();
    ASSERT_NE(scale, 1.0);
    const auto lightness = [](QRgb c) { return 0.299 * qRed(c) + 0.587 * qGreen(c) + 0.114 * qBlue(c); };
    const double ink = lightness(box->currentTitleColor().rgb());
    // The caption's ink, found on the box rendered alone at the window's scale: what is near the
    // letters' colour in the caption's frame (not on its left, where the box's mark stands).
    const QSize shownSize = windowlook::shownAt(*window, box).size();
    QImage own(shownSize, QImage::Format_ARGB32_Premultiplied);
    own.fill(Qt::transparent);
    {
        QPainter painter(&own);
        painter.scale(scale, scale);
        box->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    const QRectF caption = box->titleRect();
    const QRect area = QRectF(caption.topLeft() * scale, caption.size() * scale).toAlignedRect().adjusted(1, -4, 4, 4) & own.rect();
    const auto inked = [&](int x, int y) {
        if (!area.contains(x, y)) return false;
        const QRgb p = own.pixel(x, y);
        return qAlpha(p) > 24 && lightness(qUnpremultiply(p)) < (ink + 255) / 2;
    };
    const auto inkWithin = [&](int x, int y, int d) {
        for (int dy = -d; dy <= d; ++dy)
            for (int dx = -d; dx <= d; ++dx)
                if (inked(x + dx, y + dy)) return true;
        return false;
    };
    QList<QPoint> ring;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (!inkWithin(x, y, 1) && inkWithin(x, y, 2)) ring << QPoint(x, y);
    ASSERT_GT(ring.size(), 40) << "the caption's letters are drawn";

    const auto ground = [&] { return windowlook::shownAt(*window, box).convertToFormat(QImage::Format_RGB32); };
    const QImage before = ground();
    // The window shows the box from a fraction of a pixel on: the rendering laid on the window's
    // pixels where its ink meets the window's darkest.
    QPoint shift;
    double darkest = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            double sum = 0;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    if (inked(x, y) && before.rect().contains(x + dx, y + dy)) sum += 255 - lightness(before.pixel(x + dx, y + dy));
            if (sum > darkest) darkest = sum, shift = QPoint(dx, dy);
        }
    for (QPoint& at : ring) at += shift;
    ring.removeIf([&before](const QPoint& at) { return !before.rect().contains(at); });
    SaveScreenshot(window.get(), QStringLiteral("window-map-show-clans-%1").arg(DeviceProfile::current().name));
    const QPointF offset = map->mapScroller()->contentOffset();
    const QSizeF shows = mapShows(*map).size();
    drag(*map, (QPointF(-shows.width(), -shows.height()) * 0.6 * scale).toPoint());
    ASSERT_NE(map->mapScroller()->contentOffset(), offset) << "the map moved";
    const QImage after = ground();
    SaveScreenshot(window.get(), QStringLiteral("window-map-show-clans-dragged-%1").arg(DeviceProfile::current().name));
    for (const QImage& shown : {before, after}) {
        qsizetype faint = 0;
        for (const QPoint& at : ring)
            if (std::abs(lightness(shown.pixel(at)) - ink) < 64) ++faint;
        EXPECT_LE(faint * 50, ring.size()) << faint << " of the " << ring.size() << " pixels round the caption's letters are near their colour";
    }
    double change = 0;
    for (const QPoint& at : ring) change += std::abs(lightness(before.pixel(at)) - lightness(after.pixel(at)));
    change /= double(ring.size());
    EXPECT_LT(change, 12) << "round the caption's letters the window changes by " << change << " in lightness on average as the map moves beneath";
}

// The raids' dialogs (a raid, a herd raid, an honour raid), each opened by clicks from the War
// page in the window at 0.75, their map shown: the sliders' numbers (the warriors chosen and the
// most that can go) stand clear of the map's frame, their words as drawn as well as their labels,
// with the clan's own warriors and with four-figure numbers.
TEST_P(MapWindowTest, TheRaidSlidersNumbersStandClearOfTheMap)
{
    startAndResumeScaled(431, GetParam());
    ASSERT_FALSE(HasFatalFailure());
    PlayerClan& us = *PlayerClan::playerClan();
    struct Way {
        int screen;
        StandardButton* (WarScreenController::*button)() const;
    };
    const Way ways[] = {{screen_Raid, &WarScreenController::raidButton},
                        {screen_CattleRaid, &WarScreenController::herdRaidButton},
                        {screen_HonorRaid, &WarScreenController::honorRaidButton}};
    for (int warriors : {us.warriors(), 4000}) {
        for (const Way& way : ways) {
            SCOPED_TRACE(testing::Message() << ScreenDescription(way.screen).toStdString() << ", " << warriors << " warriors");
            us.setWarriors(warriors);
            GameUI::hideAllDescriptions();
            openScreenByClicks(screen_War);
            ASSERT_FALSE(HasFatalFailure());
            auto* war = InstalledScreen<WarScreenController>(shell());
            ASSERT_NE(war, nullptr);
            StandardButton* opens = (war->*way.button)();
            if (!opens || !opens->isVisible() || !opens->isEnabled()) continue;
            GameUI::hideAllDescriptions();
            click(opens);
            ASSERT_TRUE(WaitUntil([&way] { return current() == way.screen; }, 3000));
            SettleEventsAndAnimations();
            auto* raid = InstalledScreen<RaidDialogController>(shell());
            ASSERT_NE(raid, nullptr);
            MapController* map = shownMap();
            ASSERT_NE(map, nullptr);
            GameUI::hideAllDescriptions();
            SettleEventsAndAnimations();
            const QRectF frame = inRoot(map->mapFrame());
            QStringList met;
            for (RingSlider* slider : {raid->eliteSlider(), raid->regularSlider()}) {
                if (!slider || !slider->isVisible()) continue;
                for (QLabel* number : {static_cast<QLabel*>(slider->valueLabel()), static_cast<QLabel*>(slider->maxLabel())}) {
                    if (!number->isVisible() || number->text().isEmpty()) continue;
                    const QRect words = number->fontMetrics().boundingRect(number->contentsRect(), int(number->alignment()), number->text());
                    for (const QRectF& drawn : {inRoot(number), QRectF(words).translated(inRoot(number).topLeft())})
                        if (drawn.intersects(frame))
                            met << QStringLiteral("%1's \"%2\" (%3,%4 %5x%6)").arg(slider->caption(), number->text()).arg(drawn.x()).arg(drawn.y())
                                       .arg(drawn.width()).arg(drawn.height());
                }
            }
            SaveScreenshot(window.get(), QStringLiteral("window-raid-numbers-%1-%2-%3").arg(way.screen).arg(warriors).arg(DeviceProfile::current().name));
            EXPECT_EQ(met.join(QStringLiteral(", ")).toStdString(), "")
                << "meet the map's frame (" << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height() << ")";
            GameUI::hideAllDescriptions();
            SettleEventsAndAnimations();
            QWidget* close = raid->closeButton();
            if (!close || !close->isVisible()) close = shell()->guidance()->closeButton();
            ASSERT_TRUE(close && close->isVisible());
            click(close);
            ASSERT_TRUE(WaitUntil([] { return current() == screen_War; }, 3000)) << "Close goes back to the War page";
        }
    }
}

// The sample's map on the Map screen, opened by clicks in the window at 0.75, in the game's first
// season and again with the whole world explored and the clans' names shown, moved over the whole
// map a part at a time: no two names drawn touch, their words with their halos keep a strip of the
// map's ground between them, so that each reads as a name of its own, not one laid over or run
// into the other. The game is one where the chapter sets "The Glass" just below "The Glacier"
// (the glass is moved at set-up, the glacier with the years).
TEST_P(MapWindowTest, NoTwoNamesTouchAnywhereOnTheMap)
{
    {
        const quint32 seed = 42;
        savedGame(seed);
        startOnProfile(0.75);
        ASSERT_FALSE(HasFatalFailure());
        resumeSavedGame();
        ASSERT_FALSE(HasFatalFailure());
        openScreenByClicks(screen_Map);
        ASSERT_FALSE(HasFatalFailure());
        MapController* map = shownMap();
        ASSERT_NE(map, nullptr);
        GameUI::hideAllDescriptions();
        SettleEventsAndAnimations();
        MapScroller* scroller = map->mapScroller();
        const MapView* view = map->mapAnnotations();
        // Each pair of names drawn touching (less than three points of ground between their halos),
        // the map moved so that each part of it shows in turn.
        const auto overlaps = [&] {
            QStringList met;
            const QSizeF content = scroller->contentSize() * scroller->zoomScale();
            const QSizeF step = QSizeF(scroller->size()) * 0.8;
            for (double y = 0; y < content.height(); y += step.height()) {
                for (double x = 0; x < content.width(); x += step.width()) {
                    scroller->setContentOffset(QPointF(x, y));
                    SettleEventsAndAnimations();
                    const QList<MapView::PlacedLabel> labels = view->drawnLabels();
                    for (const MapView::PlacedLabel& a : labels)
                        for (const MapView::PlacedLabel& b : labels) {
                            if (&a == &b) continue;
                            if (a.text > b.text) continue;
                            const QRectF one = MapText::paintedRect(a.text, a.box.center(), a.underline);
                            const QRectF other = MapText::paintedRect(b.text, b.box.center(), b.underline);
                            const QString fault = QStringLiteral("\"%1\" (%2,%3 %4x%5) touches \"%6\" (%7,%8 %9x%10)")
                                                      .arg(a.text).arg(one.x()).arg(one.y()).arg(one.width()).arg(one.height())
                                                      .arg(b.text).arg(other.x()).arg(other.y()).arg(other.width()).arg(other.height());
                            if (one.adjusted(-3, -3, 3, 3).intersects(other) && !met.contains(fault)) met << fault;
                        }
                }
            }
            return met.join(QStringLiteral(", ")).toStdString();
        };
        EXPECT_EQ(overlaps(), "") << "in the first season";
        SaveScreenshot(window.get(), QStringLiteral("window-map-names-%1-%2").arg(seed).arg(DeviceProfile::current().name));
        for (qint32 row = 0; row < MapHex::rows(); ++row)
            for (qint32 column = 0; column < MapHex::columns(); ++column) MapHex::exploreRow(row, column, 1);
        MapMaker::setNeedsRebuild();
        if (Checkbox* names = shell()->guidance()->showClans(); names && names->isVisible() && !names->isSelected()) click(names);
        ASSERT_TRUE(WaitUntil([] { return !MapMaker::isPending(); })) << "the map is drawn again";
        SettleEventsAndAnimations();
        ASSERT_TRUE(map->mapAnnotations()->showClanNames()) << "the clans' names show";
        EXPECT_EQ(overlaps(), "") << "with the whole world explored";
        SaveScreenshot(window.get(), QStringLiteral("window-map-names-explored-%1-%2").arg(seed).arg(DeviceProfile::current().name));
    }
}

// Where the map's points show in the window's pixels: through the map's zoom and offset to the
// root, and through the scaling view to the window.
QTransform mapToWindow(AppWindow& window, const MapController& map)
{
    const MapScroller* scroller = map.mapScroller();
    const QPointF origin = QPointF(map.mapAnnotations()->mapTo(window.root(), QPoint())) - scroller->contentOffset();
    QTransform toRoot;
    toRoot.translate(origin.x(), origin.y());
    toRoot.scale(scroller->zoomScale(), scroller->zoomScale());
    const QPoint viewport = window.view()->viewport()->mapTo(&window, QPoint());
    return toRoot * window.view()->viewportTransform() * QTransform::fromTranslate(viewport.x(), viewport.y());
}

using windowlook::contrast;
using windowlook::medianLuminance;

// A name's letters as the window shows them, told from the ground round them (windowlook's
// InkOnGround), found on the name's letters filled alone at the place and scale the window shows
// them.
struct NameOnItsGround {
    QString text;
    QList<QRgb> letters;
    QList<QRgb> round;
};
NameOnItsGround nameAsShown(const QImage& shown, const QTransform& toWindow, const MapView::PlacedLabel& label)
{
    const QRect area = toWindow.mapRect(MapText::paintedRect(label.text, label.box.center(), label.underline)).toAlignedRect().adjusted(-1, -1, 1, 1);
    QImage ink(area.size(), QImage::Format_ARGB32_Premultiplied);
    ink.fill(Qt::transparent);
    {
        QPainter p(&ink);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(-area.topLeft());
        p.setTransform(toWindow, true);
        // Not drawn from a picture: another colour than the label's, so that no picture is shared.
        p.setOpacity(0.999);
        MapText::drawString(p, label.text, label.box.center(), Qt::black, QColor(), label.underline);
    }
    const windowlook::InkOnGround found = windowlook::inkOnGround(shown, ink, area.topLeft());
    return {label.text, found.letters, found.round};
}

// Every name on the Map screen and on Relations' map, the clans' names shown, as the map opens and
// dragged to another part of the land, reads on its ground: between its letters as the window
// draws them (blended with what lies round their thin strokes) and the pixels right round them,
// a contrast of at least 4.5 to 1 (the least for reading text), the medians of each compared.
// (The friendly clans' light green letters took on their dark halo and read at less than 2.)
TEST_P(MapWindowTest, EveryNameReadsOnItsGround)
{
    startAndResumeScaled(431, GetParam());
    ASSERT_FALSE(HasFatalFailure());
    for (int number : {int(screen_Map), int(screen_Relations)}) {
        SCOPED_TRACE(ScreenDescription(number).toStdString());
        openScreenByClicks(number);
        ASSERT_FALSE(HasFatalFailure());
        if (Checkbox* names = shell()->guidance()->showClans(); names && names->isVisible() && !names->isSelected()) click(names);
        MapController* map = shownMap();
        ASSERT_NE(map, nullptr);
        ASSERT_TRUE(map->mapAnnotations()->showClanNames()) << "the clans' names show";
        const QSize size = map->mapScroller()->size() * window->view()->scale();
        for (const QPoint& by : {QPoint(), QPoint(-size.width() / 2, -size.height() / 3)}) {
            if (!by.isNull()) drag(*map, by);
            GameUI::hideAllDescriptions();
            SettleEventsAndAnimations();
            const QImage shown = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
            SaveScreenshot(window.get(), QStringLiteral("window-map-names-ground-%1-%2-%3").arg(number).arg(by.isNull()).arg(DeviceProfile::current().name));
            const QTransform toWindow = mapToWindow(*window, *map);
            QStringList poor;
            int measured = 0;
            bool clans = false;
            for (const MapView::PlacedLabel& label : map->mapAnnotations()->drawnLabels()) {
                const NameOnItsGround name = nameAsShown(shown, toWindow, label);
                if (name.letters.size() < 8 || name.round.size() < 8) continue;
                ++measured;
                clans = clans || label.color != GameUI::labelColor();
                const double ratio = contrast(medianLuminance(name.letters), medianLuminance(name.round));
                if (ratio < 4.5)
                    poor << QStringLiteral("\"%1\" (%2 on %3): %4 to 1").arg(label.text, label.color.name(), label.halo.name()).arg(ratio, 0, 'f', 2);
            }
            EXPECT_GE(measured, 5) << "names measured";
            EXPECT_TRUE(clans) << "a clan's name is among them";
            EXPECT_EQ(poor.join(QStringLiteral("; ")).toStdString(), "") << (by.isNull() ? "as the map opens" : "dragged");
        }
    }
}

// Every map the player opens (the Map screen, the exploration map beside its panel, Relations'
// map and the emissary's, raid's and caravan's), the clans' names shown, dragged over the whole
// world a part at a time, row by row: at every stand each name the map draws lies whole inside
// what shows of it (by its place, and in the window's pixels: where its letters are drawn alone,
// the window shows them in their colour, not the frame or a panel over them), and each name
// whose place shows is drawn, but for the few that find no room.
TEST_P(MapWindowTest, NoNameIsCutAtAFrameOverTheWholeMap)
{
    startAndResumeScaled(431, GetParam());
    ASSERT_FALSE(HasFatalFailure());
    PlayerClan& us = *PlayerClan::playerClan();
    us.setWarriors(40);
    us.setGoods(400);
    const MapWay ways[] = {{screen_Map, 0},  {screen_Map, -1}, {screen_Relations, 0}, {screen_Relations, screen_Emissary},
                           {screen_War, screen_Raid}, {screen_Wealth, screen_Caravan}};
    for (const MapWay& way : ways) {
        const bool exploring = way.dialog < 0;
        SCOPED_TRACE(ScreenDescription(way.page).toStdString() + (exploring ? " exploring" : way.dialog ? " " + ScreenDescription(way.dialog).toStdString() : ""));
        openMapWay({way.page, exploring ? 0 : way.dialog});
        ASSERT_FALSE(HasFatalFailure());
        if (Checkbox* names = shell()->guidance()->showClans(); names && names->isVisible() && !names->isSelected()) click(names);
        MapController* map = shownMap();
        ASSERT_NE(map, nullptr);
        if (exploring) {
            auto* screen = InstalledScreen<MapScreenController>(shell());
            ASSERT_NE(screen, nullptr);
            click(shell()->guidance()->exploreButton());
            ASSERT_TRUE(screen->isForayShowing()) << "Explore opens the exploration panel";
            ASSERT_TRUE(WaitUntil([screen] { return screen->panelProgress() == 1.0; }, 5000)) << "the panel comes in";
            // The cursor over the map is no panel: out of the way.
            screen->explorationCursor()->hide();
        }
        GameUI::hideAllDescriptions();
        SettleEventsAndAnimations();
        int names = 0;
        const int stands = overTheWholeMap(*map, [&] {
            EXPECT_EQ(cutNames(*map).join(QLatin1Char('\n')).toStdString(), "");
            // In the window's pixels: the letters drawn in their colour where they are.
            const QImage shown = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
            const QTransform toWindow = mapToWindow(*window, *map);
            const MapView* view = map->mapAnnotations();
            const QList<MapView::PlacedLabel> drawn = view->drawnLabels();
            QStringList hidden;
            for (const MapView::PlacedLabel& label : drawn) {
                const NameOnItsGround name = nameAsShown(shown, toWindow, label);
                if (name.letters.size() < 8) continue;
                ++names;
                int far = 0;
                for (QRgb c : name.letters)
                    if (std::abs(qRed(c) - label.color.red()) + std::abs(qGreen(c) - label.color.green()) + std::abs(qBlue(c) - label.color.blue()) > 150) ++far;
                if (far * 4 > name.letters.size()) hidden << QStringLiteral("\"%1\": %2 of its %3 letter pixels").arg(label.text).arg(far).arg(name.letters.size());
            }
            EXPECT_EQ(hidden.join(QStringLiteral("; ")).toStdString(), "") << "names not drawn where they are";
            // Each name whose place shows, well inside, is drawn.
            const QRectF shows = view->shownArea();
            const QRectF inside = shows.adjusted(shows.width() / 8, shows.height() / 8, -shows.width() / 8, -shows.height() / 8);
            QStringList drawnTexts;
            for (const MapView::PlacedLabel& label : drawn) drawnTexts << label.text;
            QStringList missing;
            for (const MapView::PlacedLabel& label : view->labelLayout(view->keepClearAreas()))
                if (inside.contains(label.at) && !drawnTexts.contains(label.text)) missing << label.text;
            EXPECT_LE(missing.size(), 1) << "names whose place shows are not drawn: " << missing.join(QStringLiteral(", ")).toStdString();
        });
        EXPECT_GT(names, stands * 3) << "names were measured";
        SaveScreenshot(window.get(), QStringLiteral("window-map-swept-%1-%2-%3").arg(way.page).arg(way.dialog).arg(DeviceProfile::current().name));
        if (exploring) {
            auto* screen = InstalledScreen<MapScreenController>(shell());
            ASSERT_NE(screen, nullptr);
            click(screen->closeButton());
            ASSERT_FALSE(screen->isForayShowing()) << "Close ends the foray";
        }
        closeMapWay({way.page, exploring ? 0 : way.dialog});
        ASSERT_FALSE(HasFatalFailure());
    }
}

// The Map screen, Relations' map and the emissary's and raid's maps, the clans' names shown,
// dragged over the whole world a part at a time: at every stand each two names the map draws
// keep a strip of ground between them as the window shows them (letters and halos), at least 8
// points side by side or 4 one above the other ("Crowfield" and "The Glass" stood 4 apart on a
// line and read as one name), each lies whole with its halo inside what shows of the map, and
// "The Glacier" stands beside the glacier's picture, not over it, where that picture shows with
// room round it. On the whole map's layout no zone's name lies over the glacier (a name there
// reads as the glacier's).
TEST_P(MapWindowTest, EveryNameStandsApartAndInsideTheMapOnEachMap)
{
    startAndResumeScaled(431, GetParam());
    ASSERT_FALSE(HasFatalFailure());
    PlayerClan& us = *PlayerClan::playerClan();
    us.setWarriors(40);
    us.setGoods(400);
    const MapZone* glacier = WorldMap::sharedMap()->zoneWithName(QStringLiteral("Glacier"));
    ASSERT_NE(glacier, nullptr) << "the sample's map has its glacier";
    const QImage ice = BundleImages::imageNamed(QStringLiteral("GlacierOverlay"));
    ASSERT_FALSE(ice.isNull()) << "the glacier's picture";
    const QSizeF iceSize = QSizeF(ice.size()) / ice.devicePixelRatio();
    const QRectF iceAt(glacier->center() - QPointF(iceSize.width() / 2, iceSize.height() / 2), iceSize);
    QStringList zoneLabels;
    for (const MapZone* zone : WorldMap::sharedMap()->allZones())
        if (!zone->label().isEmpty()) zoneLabels << zone->label();
    int glacierSeen = 0;
    const MapWay ways[] = {{screen_Map, 0}, {screen_Relations, 0}, {screen_Relations, screen_Emissary}, {screen_War, screen_Raid}};
    for (const MapWay& way : ways) {
        SCOPED_TRACE(ScreenDescription(way.page).toStdString() + (way.dialog ? " " + ScreenDescription(way.dialog).toStdString() : ""));
        openMapWay(way);
        ASSERT_FALSE(HasFatalFailure());
        if (Checkbox* names = shell()->guidance()->showClans(); names && names->isVisible() && !names->isSelected()) click(names);
        MapController* map = shownMap();
        ASSERT_NE(map, nullptr);
        ASSERT_TRUE(map->mapAnnotations()->showClanNames()) << "the clans' names show";
        GameUI::hideAllDescriptions();
        SettleEventsAndAnimations();
        const MapView* view = map->mapAnnotations();
        int zoneNames = 0;
        for (const MapView::PlacedLabel& label : view->labelLayout(view->keepClearAreas())) {
            if (!zoneLabels.contains(label.text)) continue;
            ++zoneNames;
            EXPECT_FALSE(MapText::paintedRect(label.text, label.box.center(), label.underline).intersects(iceAt))
                << "\"" << label.text.toStdString() << "\" lies over the glacier's picture on the whole map";
        }
        EXPECT_GT(zoneNames, 10) << "the zones' names are laid out";
        int pairs = 0;
        const int stands = overTheWholeMap(*map, [&] {
            const QRectF shows = mapShows(*map);
            // Each name as drawn, letters and halo, where the window shows it (root points).
            QList<std::pair<QString, QRectF>> drawn;
            QStringList outside;
            for (const MapView::PlacedLabel& label : map->mapAnnotations()->drawnLabels()) {
                const QRectF painted = onRoot(*map, MapText::paintedRect(label.text, label.box.center(), label.underline));
                drawn.append({label.text, painted});
                if (!shows.contains(painted))
                    outside << QStringLiteral("\"%1\" (%2,%3 %4x%5) reaches out of what shows (%6,%7 %8x%9)")
                                   .arg(label.text).arg(painted.x()).arg(painted.y()).arg(painted.width()).arg(painted.height())
                                   .arg(shows.x()).arg(shows.y()).arg(shows.width()).arg(shows.height());
                if (label.text == glacier->label()) {
                    const QRectF ice = onRoot(*map, iceAt);
                    const double line = painted.height();
                    if (!shows.contains(ice.adjusted(-2 * line, -2 * line, 2 * line, 2 * line))) continue;
                    ++glacierSeen;
                    EXPECT_FALSE(painted.intersects(ice)) << "\"The Glacier\" lies over the glacier's picture";
                }
            }
            EXPECT_EQ(outside.join(QLatin1Char('\n')).toStdString(), "");
            QStringList close;
            for (qsizetype i = 0; i < drawn.size(); ++i)
                for (qsizetype j = i + 1; j < drawn.size(); ++j) {
                    const QRectF& a = drawn.at(i).second;
                    const QRectF& b = drawn.at(j).second;
                    const double across = std::max(a.left() - b.right(), b.left() - a.right());
                    const double above = std::max(a.top() - b.bottom(), b.top() - a.bottom());
                    ++pairs;
                    if (across < 8 - 1e-6 && above < 4 - 1e-6)
                        close << QStringLiteral("\"%1\" and \"%2\": %3 points apart side by side, %4 one above the other")
                                     .arg(drawn.at(i).first, drawn.at(j).first).arg(across, 0, 'f', 1).arg(above, 0, 'f', 1);
                }
            EXPECT_EQ(close.join(QLatin1Char('\n')).toStdString(), "");
        });
        EXPECT_GT(pairs, stands * 3) << "pairs of names were measured";
        SaveScreenshot(window.get(), QStringLiteral("window-map-apart-%1-%2-%3").arg(way.page).arg(way.dialog).arg(DeviceProfile::current().name));
        closeMapWay(way);
        ASSERT_FALSE(HasFatalFailure());
    }
    EXPECT_GT(glacierSeen, 0) << "the glacier showed with room round it";
}

// The exploration panel opened by Explore: the destination's cursor, which starts on the player's
// hall, stands over the player's name with the clans' names shown; the window draws the name's
// letters, their halo round them, as it draws them with the cursor gone: the cursor shows round
// the name, not over its letters.
TEST_P(MapWindowTest, TheCursorShowsRoundTheNames)
{
    MapScreenController* screen = nullptr;
    openTheMapScreenScaled(431, screen);
    ASSERT_FALSE(HasFatalFailure());
    if (Checkbox* names = shell()->guidance()->showClans(); names && names->isVisible() && !names->isSelected()) click(names);
    MapController* map = shownMap();
    ASSERT_NE(map, nullptr);
    click(shell()->guidance()->exploreButton());
    ASSERT_TRUE(screen->isForayShowing()) << "Explore opens the exploration panel";
    GameUI::hideAllDescriptions();
    SettleEventsAndAnimations();
    QWidget* cursor = screen->explorationCursor();
    ASSERT_TRUE(cursor->isVisible()) << "the cursor shows";
    ASSERT_TRUE(map->mapAnnotations()->showClanNames()) << "the clans' names show";

    // The names the marks stand over, their letters grown by their halo, in the window's pixels
    // (a pixel in from the edge, which the window's scaling blurs).
    const auto namesUnder = [&](const QRectF& markInRoot) {
        QList<std::pair<QString, QRect>> under;
        const QTransform toWindow = mapToWindow(*window, *map);
        const QTransform rootToWindow = window->view()->viewportTransform() *
                                        QTransform::fromTranslate(window->view()->viewport()->mapTo(window.get(), QPoint()).x(),
                                                                  window->view()->viewport()->mapTo(window.get(), QPoint()).y());
        const QRectF mark = rootToWindow.mapRect(markInRoot);
        for (const MapView::PlacedLabel& label : map->mapAnnotations()->drawnLabels()) {
            const QRectF letters = toWindow.mapRect(MapText::lettersRect(label.text, label.box.center(), label.underline));
            if (letters.intersects(mark)) under.append({label.text, letters.toAlignedRect().adjusted(1, 1, -1, -1)});
        }
        return under;
    };
    const auto differing = [](const QImage& a, const QImage& b, const QRect& area) {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                if (std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))}) > 24) ++n;
            }
        return n;
    };

    const QList<std::pair<QString, QRect>> underCursor = namesUnder(inRoot(cursor));
    ASSERT_FALSE(underCursor.isEmpty()) << "the cursor stands over a name";
    const QImage withCursor = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    SaveScreenshot(window.get(), QStringLiteral("window-map-cursor-round-names-%1").arg(DeviceProfile::current().name));
    cursor->hide();
    SettleEventsAndAnimations();
    const QImage withoutCursor = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    cursor->show();
    SettleEventsAndAnimations();
    for (const auto& [text, letters] : underCursor)
        EXPECT_EQ(differing(withCursor, withoutCursor, letters), 0) << "the cursor is drawn over the letters of \"" << text.toStdString() << "\"";
}

// The exploration panel opened by Explore fills the room the screen gives it, and the map beside
// it as much: on the phone, whose HUD strip goes with the foray, both reach down to the screen's
// foot, but for the page's least margin (they stopped where the strip had been, over an empty
// band of the page); on the tablet, down to the strip that stays.
TEST_P(MapWindowTest, TheExplorationPanelAndItsMapFillTheirRoom)
{
    MapScreenController* screen = nullptr;
    openTheMapScreenScaled(431, screen);
    ASSERT_FALSE(HasFatalFailure());
    click(shell()->guidance()->exploreButton());
    ASSERT_TRUE(screen->isForayShowing()) << "Explore opens the exploration panel";
    ASSERT_TRUE(WaitUntil([screen] { return screen->panelProgress() == 1.0; }, 5000)) << "the panel comes in";
    SettleEventsAndAnimations();
    SaveScreenshot(window.get(), QStringLiteral("window-map-exploration-room-%1").arg(DeviceProfile::current().name));
    // The room's foot: the screen's, or the strip's top where it still stands over the screen.
    double foot = inRoot(screen).bottom();
    const QWidget* strip = shell()->guidance()->strip();
    if (strip->isVisible()) foot = std::min(foot, inRoot(strip).top());
    const QRectF panel = inRoot(screen->forayGroup());
    const QRectF mapFrame = inRoot(screen->mapHolder());
    // The page's own margin, less than half the strip's height: a band where the strip had been is
    // not left.
    const double most = strip->height() / 2.0;
    EXPECT_LE(foot - panel.bottom(), most) << "the panel ends at " << panel.bottom() << ", above the room's foot at " << foot;
    EXPECT_LE(foot - mapFrame.bottom(), most) << "the map ends at " << mapFrame.bottom() << ", above the room's foot at " << foot;
    EXPECT_GE(foot - panel.bottom(), 0) << "the panel runs past the room's foot";
}

INSTANTIATE_TEST_SUITE_P(Profiles, MapWindowTest, ::testing::Values(DeviceLayout::Phone, DeviceLayout::Tablet),
                         [](const testing::TestParamInfo<DeviceLayout>& info) { return DeviceProfile::profile(info.param).name.toStdString(); });

}  // namespace
