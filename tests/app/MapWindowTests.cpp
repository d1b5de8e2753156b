// The maps' names in the game's window, through the scaling view at a scale other than 1, on the
// phone and the tablet, each map reached by clicks as the player reaches it. Dragged about, a map
// shows no name cut at its frame, nor running under a panel that lies over its edge (the phone's
// strip): every name it draws lies whole in the part that shows. The Map screen tells its scale.
// The council's advice over a page or a dialog with a map lies over none of the map's names.
#include "AppShellFixture.h"
#include "GameScreenFixture.h"
#include "WindowLook.h"
#include "WaitUntil.h"

#include "game/GameTypes.h"
#include "playerclan/PlayerClan.h"
#include "ui/dialogs/ManagementDialogController.h"
#include "ui/screens/ManagementController.h"
#include "ui/screens/MapController.h"
#include "ui/screens/MapMaker.h"
#include "ui/screens/MapScroller.h"
#include "ui/screens/MapView.h"
#include "ui/screens/RelationsScreenController.h"
#include "ui/screens/WarScreenController.h"
#include "ui/screens/WealthScreenController.h"
#include "ui/shell/GuidanceController.h"
#include "ui/toolkit/DescriptionBox.h"
#include "ui/toolkit/GameUI.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMouseEvent>
#include <QPainterPath>

namespace {

class MapWindowTest : public ProfileWindowFixture {
protected:
    void TearDown() override
    {
        ProfileWindowFixture::TearDown();
        MapMaker::resetForTesting();
    }

    QRectF inRoot(const QWidget* w) const { return QRectF(w->mapTo(window->root(), QPoint()), w->size()); }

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

    // The names of the map that show under the balloon, or under the longer pointer it reaches
    // back to its speaker with.
    QStringList namesUnder(const MapController& map, const DescriptionBox& balloon) const
    {
        QStringList under;
        const QRectF shows = mapShows(map);
        const QRectF over = inRoot(&balloon);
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
// each drag moves the map, and after each no name shows cut.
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
            EXPECT_FALSE(drawnNames(*map).isEmpty()) << "names show on the map";
            SaveScreenshot(window.get(), QStringLiteral("window-map-dragged-%1-%2-%3").arg(number).arg(++step).arg(DeviceProfile::current().name));
        }
        EXPECT_TRUE(moved.x() || moved.y()) << "the drags moved the map";
    }
}

// The Map screen opened by clicks tells its scale beside the map, in kilometres and miles, as
// the zoom it opens at gives it.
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
    struct Way {
        int page;
        int dialog;  // 0: the page's own map
    };
    const Way ways[] = {{screen_Relations, 0}, {screen_Relations, screen_Emissary}, {screen_War, screen_Raid}, {screen_Wealth, screen_Caravan}};
    for (const Way& way : ways) {
        SCOPED_TRACE(ScreenDescription(way.dialog ? way.dialog : way.page).toStdString());
        GameUI::hideAllDescriptions();
        SettleEventsAndAnimations();
        openScreenByClicks(way.page);
        ASSERT_FALSE(HasFatalFailure());
        if (way.dialog) {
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
        MapController* map = shownMap();
        ASSERT_NE(map, nullptr);
        DescriptionBox* balloon = bringAdvice();
        ASSERT_NE(balloon, nullptr);
        ASSERT_FALSE(drawnNames(*map).isEmpty()) << "names show on the map";
        EXPECT_EQ(namesUnder(*map, *balloon).join(QStringLiteral(", ")).toStdString(), "") << "lie under the advice";
        SaveScreenshot(window.get(), QStringLiteral("window-map-advice-%1-%2").arg(way.dialog ? way.dialog : way.page).arg(DeviceProfile::current().name));
        if (way.dialog) {
            GameUI::hideAllDescriptions();
            SettleEventsAndAnimations();
            // Its own Close, or on the phone the HUD's.
            auto* dialog = InstalledScreen<ManagementDialogController>(shell());
            ASSERT_NE(dialog, nullptr);
            QWidget* close = dialog->closeButton();
            if (!close || !close->isVisible()) close = shell()->guidance()->closeButton();
            ASSERT_TRUE(close && close->isVisible()) << "the dialog offers a Close";
            click(close);
            ASSERT_TRUE(WaitUntil([&way] { return current() == way.page; }, 3000)) << "Close goes back to the page";
        }
        // On the phone, back to the menu screen's way in: the council's row goes with its page.
        if (GameUI::smallLayout() && advice()) {
            GameUI::hideAllDescriptions();
            SettleEventsAndAnimations();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Profiles, MapWindowTest, ::testing::Values(DeviceLayout::Phone, DeviceLayout::Tablet),
                         [](const testing::TestParamInfo<DeviceLayout>& info) { return DeviceProfile::profile(info.param).name.toStdString(); });

}  // namespace
