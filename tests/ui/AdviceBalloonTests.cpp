// Where the advice that opens on a management screen or dialog stands, on the tablet and the
// phone: clear of the screen's controls (nothing the player would press lies under it) and of its
// figures (no text or number of the page, the dialog or the HUD is hidden by it). (A click on it
// through the window takes it away: GameWindowTests.)
#include "DrawingChecks.h"
#include "GameScreenFixture.h"
#include "TutorialTestSupport.h"

#include "game/Game.h"
#include "game/GameTypes.h"
#include "playerclan/PlayerClan.h"
#include "ui/screens/MapMaker.h"
#include "ui/screens/MapScroller.h"
#include "ui/screens/MapView.h"
#include "ui/shell/GameController.h"
#include "ui/shell/GuidanceController.h"
#include "ui/toolkit/BalloonPlacement.h"
#include "ui/toolkit/DescriptionBox.h"
#include "ui/toolkit/DrawnBorder.h"
#include "ui/toolkit/DrawnWords.h"
#include "ui/toolkit/GameUI.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QFontMetrics>
#include <QLabel>
#include <QLineF>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <random>

namespace {

class AdviceBalloonTest : public GameScreenFixture {
protected:
    void TearDown() override
    {
        screen.reset();
        MapMaker::resetForTesting();
        GameScreenFixture::TearDown();
    }
    // The advice balloon showing on the game screen, if any.
    DescriptionBox* advice() const
    {
        for (DescriptionBox* box : screen->findChildren<DescriptionBox*>())
            if (box->style() == 'A' && box->isVisible()) return box;
        return nullptr;
    }
    // What lies in front on the game screen: the installed screen or dialog, and the HUD.
    QList<QWidget*> front() const { return {screen->installedScreen(), screen->guidance()}; }
    // The figures in front (the texts of the page's, the dialog's and the HUD's labels) that the
    // balloon hides, each described.
    QStringList hiddenFigures(const DescriptionBox* balloon) const
    {
        QStringList hidden;
        for (QWidget* layer : front()) {
            if (!layer) continue;
            for (QLabel* label : layer->findChildren<QLabel*>()) {
                if (!label->isVisibleTo(screen.get()) || label->text().trimmed().isEmpty()) continue;
                // Its text, where the label draws it.
                const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
                const QRect text = QFontMetrics(label->font()).boundingRect(label->contentsRect(), flags, label->text()) & label->contentsRect();
                // What shows of it: a label scrolled out of its list is not there to hide.
                QRect shown = text.translated(label->mapTo(screen.get(), QPoint()));
                for (QWidget* p = label->parentWidget(); p && p != screen.get(); p = p->parentWidget())
                    shown &= QRect(p->mapTo(screen.get(), QPoint()), p->size());
                if (shown.intersects(balloon->geometry())) hidden << QStringLiteral("\"%1\" at (%2,%3)").arg(label->text().simplified().left(30)).arg(shown.x()).arg(shown.y());
            }
        }
        return hidden;
    }
    // The names of a map that the balloon covers in part: a name cut by its edge reads as
    // another word. (Where no place is clear of every name, one it covers it covers whole.)
    QStringList cutNames(const DescriptionBox* balloon) const
    {
        QStringList cut;
        // What the balloon paints over: its outline (the room kept for a pointer it does not
        // draw shows what lies beneath).
        const QRectF outline = balloon->makePath().boundingRect().translated(QPointF(balloon->mapTo(screen.get(), QPoint())));
        for (MapView* map : screen->findChildren<MapView*>()) {
            const auto* scroller = qobject_cast<const MapScroller*>(map->parentWidget());
            if (!map->isVisibleTo(screen.get()) || !scroller) continue;
            const double zoom = scroller->zoomScale();
            const QPointF origin = QPointF(map->mapTo(screen.get(), QPoint())) - scroller->contentOffset();
            for (const MapView::PlacedLabel& name : map->drawnLabels()) {
                const QRectF letters = MapText::lettersRect(name.text, name.box.center(), name.underline);
                const QRectF shown(letters.topLeft() * zoom + origin, letters.size() * zoom);
                const QRectF under = shown & outline;
                if (!under.isEmpty() && under != shown) cut << name.text;
            }
        }
        return cut;
    }
    // The controls that the balloon covers, as the drawing checks see the window; a list is
    // used on its rows, so a list counts where its rows show (the empty parchment below them
    // holds nothing to press or read; a row below the foot of a parchment that scrolls shows
    // once the parchment scrolls, and the balloon is placed anew then).
    QStringList coveredControls(const DescriptionBox* balloon) const
    {
        QStringList covered;
        const QString name = QString::fromLatin1(balloon->metaObject()->className());
        for (const QString& fault : CoveredControls(screen.get()))
            if (fault.contains(name) && !fault.startsWith(QLatin1String("QListView"))) covered << fault;
        for (QWidget* layer : front()) {
            if (!layer) continue;
            for (QAbstractItemView* list : layer->findChildren<QAbstractItemView*>()) {
                if (!list->isVisibleTo(screen.get()) || !list->model()) continue;
                QRect viewport(list->viewport()->mapTo(screen.get(), QPoint()), list->viewport()->size());
                for (QWidget* p = list->parentWidget(); p && p != screen.get(); p = p->parentWidget())
                    viewport &= QRect(p->mapTo(screen.get(), QPoint()), p->size());
                for (int row = 0; row < list->model()->rowCount(); ++row) {
                    const QRect at = list->visualRect(list->model()->index(row, 0)).translated(viewport.topLeft()) & viewport;
                    if (at.intersects(balloon->geometry()))
                        covered << QStringLiteral("row %1 of %2 \"%3\"").arg(row).arg(list->accessibleName(), list->model()->index(row, 0).data().toString());
                }
            }
        }
        return covered;
    }
};

// Every screen and dialog's advice, on both profiles (the tablet's on arrival, the phone's from
// the advice button): shown, inside the screen, clear of the controls and the figures in front,
// and cutting no name of a map.
TEST_F(AdviceBalloonTest, TheArrivalAdviceStandsClearOfControlsAndFigures)
{
    struct Placement {
        const char* what;
        int screenNumber;
    };
    const Placement placements[] = {
        {"Clan", screen_Clan},         {"Magic", screen_Magic},         {"War", screen_War},
        {"Wealth", screen_Wealth},     {"Relations", screen_Relations}, {"Emissary", screen_Emissary},
        {"Caravan", screen_Caravan},   {"Fortify", screen_Fortify},     {"Raid", screen_Raid},
        {"Herd raid", screen_CattleRaid}, {"Warriors", screen_Warriors}, {"Venture", screen_Venture},
    };
    for (DeviceLayout layout : {DeviceLayout::Tablet, DeviceLayout::Phone}) {
        useLayout(layout);
        const QString profile = DeviceProfile::current().name;
        startGame(61, 2);
        PlayerClan& us = *PlayerClan::playerClan();
        us.setWarriors(40);
        us.setGoods(400);
        open();
        for (const Placement& p : placements) {
            SCOPED_TRACE(testing::Message() << p.what << " on the " << profile.toStdString());
            if (GameController::sharedController().currentScreen() != p.screenNumber) {
                GameUI::hideAllDescriptions();
                screen->showManagementScreen(p.screenNumber, false);
                settle();
            }
            // On the phone the council speaks once the advice button brings its row up.
            if (GameUI::smallLayout()) {
                QAbstractButton* button = screen->guidance()->adviceButton();
                ASSERT_TRUE(button && button->isVisible()) << "the advice button";
                QTest::mouseClick(button, Qt::LeftButton);
                settle();
            }
            ASSERT_TRUE(WaitUntil([this] { return advice() != nullptr; })) << "the advice shows";
            settle();
            DescriptionBox* balloon = advice();
            ASSERT_NE(balloon, nullptr);
            EXPECT_TRUE(screen->rect().contains(balloon->geometry())) << "inside the screen";
            const QStringList controls = coveredControls(balloon);
            EXPECT_TRUE(controls.isEmpty()) << controls.join(QLatin1Char('\n')).toStdString();
            const QStringList figures = hiddenFigures(balloon);
            EXPECT_TRUE(figures.isEmpty()) << "hides " << figures.join(QStringLiteral(", ")).toStdString();
            EXPECT_EQ(cutNames(balloon).join(QStringLiteral(", ")).toStdString(), "") << "the balloon's edge cuts the map's names";
            SaveScreenshot(screen.get(), QStringLiteral("Advice-%1-%2").arg(QString::fromLatin1(p.what).remove(QLatin1Char(' ')), profile));
            // Back to the clan screen before the next dialog, as the player would go.
            if (p.screenNumber >= screen_Reorganize) {
                closeDialog();
            }
        }
        screen.reset();
        Game::reset();
    }
}

// The nearest place clear of the controls and the figures: the balloon stays where it covers
// nothing, moves the least where it covers something, covers a figure rather than a control when
// it must cover one, and where every place covers something covers the least.
TEST(AdviceBalloonPlacement, TheNearestPlaceClearOfControlsAndFigures)
{
    const QRect bounds(0, 0, 400, 200);
    struct Case {
        const char* what;
        QRect balloon;
        QList<QRect> controls;
        QList<QRect> figures;
        QRect expected;
        BalloonPlacement::Cover cover = BalloonPlacement::Cover::Weighted;
        QList<QRect> words = {};  // drawn by a view, each covered whole or not at all
    };
    const Case cases[] = {
        {"clear already", QRect(10, 10, 100, 50), {QRect(200, 10, 50, 50)}, {QRect(10, 70, 50, 20)}, QRect(10, 10, 100, 50)},
        {"moves right past a control", QRect(0, 0, 100, 40), {QRect(0, 0, 60, 200)}, {}, QRect(60, 0, 100, 40)},
        {"moves up above a row of controls", QRect(100, 140, 100, 40), {QRect(0, 150, 400, 50)}, {}, QRect(100, 108, 100, 40)},
        {"moves down past a figure", QRect(100, 0, 100, 40), {}, {QRect(0, 0, 400, 30)}, QRect(100, 32, 100, 40)},
        {"covers a figure rather than a control", QRect(0, 0, 400, 100), {QRect(0, 0, 400, 60)}, {QRect(0, 140, 400, 60)},
         QRect(0, 60, 400, 100)},
        {"no place is clear: the least covered", QRect(0, 0, 400, 200), {QRect(0, 0, 10, 10)}, {}, QRect(0, 0, 400, 200)},
        {"a sideways move keeps its row off the grid", QRect(0, 61, 100, 40), {QRect(0, 0, 60, 200)}, {}, QRect(60, 61, 100, 40)},
        // Weighed by area, a small control costs less than a wide text; controls first, the text.
        {"weighed: a small control rather than much text", QRect(0, 0, 400, 100), {QRect(390, 0, 10, 10)}, {QRect(0, 100, 400, 100)},
         QRect(0, 0, 400, 100)},
        {"controls first: much text rather than a small control", QRect(0, 0, 400, 100), {QRect(390, 0, 10, 10)}, {QRect(0, 100, 400, 100)},
         QRect(0, 12, 400, 100), BalloonPlacement::Cover::ControlsFirst},
        {"moves down past a word", QRect(100, 0, 100, 40), {}, {}, QRect(100, 44, 100, 40), BalloonPlacement::Cover::ControlsFirst,
         {QRect(0, 30, 400, 12)}},
        // Every place covers the line at 90: a figure least, its top rows; a word whole.
        {"a figure that must be covered: the least of it", QRect(0, 0, 400, 100), {}, {QRect(0, 90, 400, 20)}, QRect(0, 0, 400, 100),
         BalloonPlacement::Cover::ControlsFirst},
        {"a word that must be covered: whole", QRect(0, 0, 400, 100), {}, {}, QRect(0, 12, 400, 100), BalloonPlacement::Cover::ControlsFirst,
         {QRect(0, 90, 400, 20)}},
        {"a control before any word", QRect(0, 0, 400, 100), {QRect(0, 100, 400, 100)}, {}, QRect(0, 0, 400, 100),
         BalloonPlacement::Cover::ControlsFirst, {QRect(0, 0, 400, 20)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QRect placed = BalloonPlacement::placeClearOf(c.balloon, c.controls, c.figures, bounds, c.cover, c.words);
        EXPECT_EQ(placed, c.expected);
        EXPECT_EQ(placed.size(), c.balloon.size());
        EXPECT_TRUE(bounds.contains(placed));
    }
}

// The search that sums what each place covers from the obstacles' edges finds what a scan
// testing every place of the grid against every obstacle finds: the same place for each way of
// weighing, and the same clear places in the same order, on scenes of many controls and figures
// (overlapping, reaching past the bounds, empty), balloons inside, across and larger than the
// bounds.
TEST(AdviceBalloonPlacement, TheSearchFindsWhatAScanOfEveryPlaceFinds)
{
    using Cover = BalloonPlacement::Cover;
    // The scan every place of the grid is tested by: each place against each obstacle.
    const auto scannedPlace = [](const QRect& balloon, const QList<QRect>& controls, const QList<QRect>& figures, const QRect& bounds,
                                 Cover cover) {
        const qint64 controlWeight = cover == Cover::Weighted ? 4 : qint64(1) << 40;
        const auto covered = [&](const QRect& r) {
            qint64 area = 0;
            for (const QRect& o : controls)
                if (const QRect both = r & o; !both.isEmpty()) area += controlWeight * both.width() * both.height();
            for (const QRect& o : figures) {
                const QRect both = r & o;
                if (both.isEmpty()) continue;
                const qint64 part = qint64(both.width()) * both.height();
                area += cover == Cover::ControlsFirstWholeFigures && both != o ? (qint64(1) << 20) * part : part;
            }
            return area;
        };
        QRect best = balloon;
        qint64 bestCovered = covered(balloon);
        if (bestCovered == 0) return balloon;
        double bestDistance = 0;
        QList<int> xs, ys;
        for (int x = bounds.left(); x <= bounds.right() - balloon.width() + 1; x += 4) xs << x;
        if (balloon.x() >= bounds.left() && balloon.x() <= bounds.right() - balloon.width() + 1) xs << balloon.x();
        for (int y = bounds.top(); y <= bounds.bottom() - balloon.height() + 1; y += 4) ys << y;
        if (balloon.y() >= bounds.top() && balloon.y() <= bounds.bottom() - balloon.height() + 1) ys << balloon.y();
        for (int y : ys)
            for (int x : xs) {
                const QRect r(QPoint(x, y), balloon.size());
                const QPoint d = r.center() - balloon.center();
                const double distance = std::hypot(double(d.x()), double(d.y()));
                const qint64 c = covered(r);
                if (c < bestCovered || (c == bestCovered && distance < bestDistance)) {
                    best = r;
                    bestCovered = c;
                    bestDistance = distance;
                }
            }
        return best;
    };
    const auto scannedClearPlaces = [](const QRect& balloon, const QList<QRect>& obstacles, const QRect& bounds) {
        QList<std::pair<qint64, QRect>> clear;
        for (int y = bounds.top(); y + balloon.height() - 1 <= bounds.bottom(); y += 4)
            for (int x = bounds.left(); x + balloon.width() - 1 <= bounds.right(); x += 4) {
                const QRect r(QPoint(x, y), balloon.size());
                if (std::any_of(obstacles.begin(), obstacles.end(), [&r](const QRect& o) { return o.intersects(r); })) continue;
                const QPoint d = r.center() - balloon.center();
                clear.append({qint64(d.x()) * d.x() + qint64(d.y()) * d.y(), r});
            }
        std::sort(clear.begin(), clear.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        QList<QRect> places;
        for (const auto& [distance, r] : clear) places << r;
        return places;
    };

    std::mt19937 random(70);
    const auto between = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const QRect bounds(2, 2, 316, 196);
    // Obstacles of every kind: small and wide, a column of list rows, reaching past the bounds,
    // empty and null.
    const auto obstacles = [&](int count) {
        QList<QRect> found;
        for (int i = 0; i < count; ++i) {
            switch (between(0, 5)) {
            case 0: found << QRect(between(-20, 320), between(-20, 200), between(1, 40), between(1, 30)); break;
            case 1: found << QRect(between(-20, 200), between(-20, 200), between(80, 200), between(10, 40)); break;
            case 2: {
                const QRect first(between(0, 250), between(0, 100), between(40, 100), between(12, 20));
                for (int row = 0; row < between(2, 6); ++row) found << first.translated(0, row * first.height());
                break;
            }
            case 3: found << QRect(between(0, 300), between(0, 180), 0, between(0, 20)); break;
            case 4: found << QRect(); break;
            default: found << QRect(between(0, 318), between(0, 198), 1, 1); break;
            }
        }
        return found;
    };
    int movedClear = 0, movedCovering = 0, stayed = 0;
    for (int scene = 0; scene < 160; ++scene) {
        SCOPED_TRACE(scene);
        const QList<QRect> controls = obstacles(between(0, 12));
        const QList<QRect> figures = obstacles(between(0, 12));
        const QSize size = scene % 16 == 15 ? QSize(330, 50) : QSize(between(30, 160), between(20, 100));
        const QRect balloon(QPoint(between(-10, 300), between(-10, 180)), size);
        for (const Cover cover : {Cover::Weighted, Cover::ControlsFirst, Cover::ControlsFirstWholeFigures}) {
            SCOPED_TRACE(int(cover));
            const QRect placed = BalloonPlacement::placeClearOf(balloon, controls, figures, bounds, cover);
            EXPECT_EQ(placed, scannedPlace(balloon, controls, figures, bounds, cover));
            if (cover == Cover::Weighted) {
                const bool clear = std::none_of(controls.begin(), controls.end(), [&](const QRect& o) { return o.intersects(placed); }) &&
                                   std::none_of(figures.begin(), figures.end(), [&](const QRect& o) { return o.intersects(placed); });
                (placed == balloon ? stayed : clear ? movedClear : movedCovering) += 1;
            }
        }
        EXPECT_EQ(BalloonPlacement::clearPlacesNearestFirst(balloon, controls, figures, bounds), scannedClearPlaces(balloon, controls + figures, bounds));
    }
    // Places as near as each other round a balloon over an obstacle of its size, in the middle:
    // the first of them row by row, as the scan finds it.
    const QRect centred(140, 80, 40, 40);
    for (const Cover cover : {Cover::Weighted, Cover::ControlsFirst, Cover::ControlsFirstWholeFigures}) {
        SCOPED_TRACE(int(cover));
        EXPECT_EQ(BalloonPlacement::placeClearOf(centred, {centred}, {}, bounds, cover), scannedPlace(centred, {centred}, {}, bounds, cover));
        EXPECT_EQ(BalloonPlacement::placeClearOf(centred, {}, {centred}, bounds, cover), scannedPlace(centred, {}, {centred}, bounds, cover));
    }
    // The scenes try each outcome: a balloon left where it stands, moved to a clear place, moved
    // where it covers the least.
    EXPECT_GT(stayed, 0);
    EXPECT_GT(movedClear, 0);
    EXPECT_GT(movedCovering, 0);
}

// The test of a longer pointer reaching back, made for each place a search tries, finds what a
// walk of its wedge testing every square against every obstacle finds: for balloons above, below
// and beside their points, over scenes of scattered obstacles (small, wide, lines, empty), every
// place of a grid over the page, whose feet many places share.
TEST(AdviceBalloonPlacement, APointerReachesBackWhereAWalkOverEveryObstacleFindsItClear)
{
    // The walk the pointer is tested by: from the middle of its foot to the tip in steps of three
    // points, a square narrowing with it, the last four points left out.
    const auto walkedClear = [](const DescriptionBox& box, const QRect& at, QPointF tip, const QList<QRect>& obstacles) {
        const auto foot = box.reachFootAt(at.topLeft(), tip);
        if (!foot) return true;
        const QPointF middle = (foot->first + foot->second) / 2;
        const QPointF across = (foot->second - foot->first) / 2;
        const double halfFoot = std::hypot(across.x(), across.y());
        const QPointF way = tip - middle;
        const double length = std::hypot(way.x(), way.y());
        for (double along = 0; along <= length - 4; along += 3) {
            const double t = length > 0 ? along / length : 1;
            const QPointF point = middle + way * t;
            const double half = std::max(1.0, halfFoot * (1 - t));
            const QRect square = QRectF(point.x() - half, point.y() - half, 2 * half, 2 * half).toAlignedRect();
            if (std::any_of(obstacles.begin(), obstacles.end(), [&square](const QRect& o) { return o.intersects(square); })) return false;
        }
        return true;
    };
    std::mt19937 random(91);
    const auto between = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    QWidget page;
    page.resize(600, 400);
    const QRect area = page.rect();
    int reaching = 0, crossing = 0;
    for (int scene = 0; scene < 24; ++scene) {
        SCOPED_TRACE(scene);
        QList<QRect> obstacles;
        for (int i = between(1, 14); i > 0; --i) {
            switch (between(0, 4)) {
            case 0: obstacles << QRect(between(-20, 600), between(-20, 400), between(1, 60), between(1, 40)); break;
            case 1: obstacles << QRect(between(-20, 400), between(-20, 400), between(100, 300), between(8, 30)); break;
            case 2: obstacles << QRect(between(0, 600), between(0, 400), 0, between(1, 40)); break;
            case 3: obstacles << QRect(); break;
            default: obstacles << QRect(between(0, 599), between(0, 399), 1, 1); break;
            }
        }
        const int side = std::array{DescriptionBox::AbovePoint, DescriptionBox::BelowPoint, DescriptionBox::LeftOfPoint,
                                    DescriptionBox::RightOfPoint}[size_t(scene % 4)];
        const QPointF tip(between(40, 560), between(40, 360));
        DescriptionBox box(QStringLiteral("A remark of a few words, long enough for two lines of text."), 'A', tip, side, &page);
        QList<QRect> places;
        for (int y = area.top(); y + box.height() <= area.bottom(); y += 4)
            for (int x = area.left(); x + box.width() <= area.right(); x += 4) places << QRect(QPoint(x, y), box.size());
        QList<QRect> expected;
        for (const QRect& at : places)
            if (walkedClear(box, at, tip, obstacles)) expected << at;
        EXPECT_EQ(BalloonPlacement::placesReachingBack(box, places, tip, obstacles, area), expected);
        reaching += int(expected.size());
        crossing += int(places.size() - expected.size());
    }
    // The scenes try both outcomes, many times.
    EXPECT_GT(reaching, 1000);
    EXPECT_GT(crossing, 1000);
}

// A label's words are where its text is drawn, measured anew whenever anything that moves them
// changed: after each change of its text, font, width, alignment or wrapping, the figure a
// balloon keeps clear of is where the label's font metrics put the text in its box now.
TEST(AdviceBalloonPlacement, ALabelsWordsAreMeasuredAsTheyStandAfterEachChange)
{
    QWidget page;
    page.resize(500, 300);
    auto* label = new QLabel(QStringLiteral("A few words of a page"), &page);
    label->setGeometry(20, 30, 300, 120);
    page.show();
    const auto expected = [label] {
        const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
        const QRect contents = label->contentsRect();
        return (QFontMetrics(label->font()).boundingRect(contents, flags, label->text()) & contents).translated(label->pos());
    };
    struct Change {
        const char* what;
        std::function<void()> make;
    };
    const Change changes[] = {
        {"as it stands", [] {}},
        {"a longer text", [label] { label->setText(QStringLiteral("A few more words of a page, and then a few more after them")); }},
        {"wrapped", [label] { label->setWordWrap(true); }},
        {"narrower", [label] { label->resize(140, 120); }},
        {"a larger font", [label] {
             QFont font = label->font();
             font.setPointSizeF(font.pointSizeF() * 1.5);
             label->setFont(font);
         }},
        {"aligned right", [label] { label->setAlignment(Qt::AlignRight | Qt::AlignBottom); }},
        {"moved", [label] { label->move(60, 90); }},
        {"the first text back", [label] { label->setText(QStringLiteral("A few words of a page")); }},
    };
    QList<QRect> seen;
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.make();
        const QList<QRect> figures = BalloonPlacement::obstaclesIn(&page, nullptr).figures;
        ASSERT_EQ(figures.size(), 1);
        EXPECT_EQ(figures.first(), expected());
        if (!seen.contains(figures.first())) seen << figures.first();
    }
    EXPECT_GE(seen.size(), 6) << "the changes moved the words";
}

// A balloon moved only along the edge its pointer stands on still points where it did, its
// pointer moved back by as much; moved off that line, or so far that the pointer would meet a
// rounded corner, it draws none.
TEST(AdviceBalloonPlacement, APointerStillPointsWhereTheBalloonOnlySlidSideways)
{
    // The point (150, 200) beside a tall button at the left: the balloon above it slides right.
    ButtonOnAPage at(QSize(600, 300), QStringLiteral("Press"), QRect(0, 0, 60, 300));
    QWidget& page = at.page;
    QPushButton* button = at.button;
    const auto balloonAt = [&page](QPointF point) {
        auto* box = new DescriptionBox(QStringLiteral("A remark of a few words."), 'A', point, DescriptionBox::AbovePoint, &page);
        box->show();
        return box;
    };
    DescriptionBox* box = balloonAt(QPointF(150, 200));
    const QRect was = box->geometry();
    ASSERT_TRUE(was.intersects(button->geometry())) << "the balloon starts over the button";
    ASSERT_TRUE(BalloonPlacement::placeClear(box));
    EXPECT_FALSE(box->geometry().intersects(button->geometry()));
    EXPECT_EQ(box->y(), was.y()) << "moved sideways only";
    EXPECT_FALSE(box->pointerHidden());
    EXPECT_EQ(box->offset().x(), double(was.x() - box->x())) << "the pointer stays at the point";
    delete box;
    // Kept clear of a panel at the left as well, it slides so far that the point falls at its
    // corner: its outline loses its own pointer, and a longer one reaches back to the point.
    box = balloonAt(QPointF(150, 200));
    const std::optional<QPointF> pointed = box->pointsAt();
    ASSERT_TRUE(pointed);
    ASSERT_TRUE(BalloonPlacement::placeClear(box, {QRect(0, 0, 160, 300)}));
    EXPECT_GE(box->x(), 160);
    EXPECT_TRUE(box->pointerHidden());
    ASSERT_TRUE(box->pointsAt());
    EXPECT_EQ(*box->pointsAt(), *pointed) << "it still points where it did";
    ASSERT_NE(box->reach(), nullptr);
    EXPECT_TRUE(box->reach()->isVisible());
}

// A balloon that must move off its line (up, past a row of controls between it and what it speaks
// of) keeps pointing at it: a longer pointer in its colours reaches from its nearest edge to the
// point through the row's gap, drawn just above the balloon, over no control. Where a text runs
// across the whole way, no pointer would reach back over no words: it draws none rather than lie
// over them. Cases: the point below, the balloon above it; the point at the right, the balloon
// left of it.
TEST(AdviceBalloonPlacement, ABalloonMovedOffItsLineReachesBackToItsPoint)
{
    struct Case {
        const char* what;
        QList<QRect> row;  // the controls the balloon must clear
        QRect text;        // a line of words across the page (none when empty)
        QRect speaker;     // what it speaks of (a control too: it stays clear of it)
        QPointF point;
        int side;
        bool reaches;
    };
    const Case cases[] = {
        {"the point below, through the row's gap", {QRect(0, 220, 280, 80), QRect(320, 220, 280, 80)}, QRect(), QRect(0, 300, 600, 100),
         QPointF(300, 300), DescriptionBox::AbovePoint, true},
        {"the point at the right, through the row's gap", {QRect(300, 0, 120, 170), QRect(300, 230, 120, 170)}, QRect(),
         QRect(420, 150, 80, 100), QPointF(420, 200), DescriptionBox::LeftOfPoint, true},
        {"the point below, words all across the way", {QRect(0, 250, 280, 50), QRect(320, 250, 280, 50)}, QRect(0, 210, 600, 40),
         QRect(0, 300, 600, 100), QPointF(300, 300), DescriptionBox::AbovePoint, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget page;
        page.resize(600, 400);
        for (const QRect& at : c.row) (new QPushButton(QStringLiteral("Row"), &page))->setGeometry(at);
        (new QPushButton(QStringLiteral("Face"), &page))->setGeometry(c.speaker);
        if (!c.text.isEmpty()) {
            auto* words = new QLabel(QStringLiteral("words ").repeated(60), &page);
            words->setWordWrap(true);
            words->setGeometry(c.text);
        }
        page.show();
        auto* box = new DescriptionBox(QStringLiteral("A remark of a few words, long enough for two lines of text."), 'A', c.point, c.side, &page);
        box->show();
        const std::optional<QPointF> pointed = box->pointsAt();
        ASSERT_TRUE(pointed);
        ASSERT_TRUE(std::any_of(c.row.begin(), c.row.end(), [box](const QRect& r) { return box->geometry().intersects(r); }) ||
                    box->geometry().intersects(c.text))
            << "the balloon starts over the row";
        ASSERT_TRUE(BalloonPlacement::placeClear(box));
        for (const QRect& r : c.row) EXPECT_FALSE(box->geometry().intersects(r));
        EXPECT_FALSE(box->geometry().intersects(c.speaker));
        EXPECT_TRUE(box->pointerHidden()) << "its outline has no pointer of its own";
        if (!c.reaches) {
            EXPECT_FALSE(box->pointsAt()) << "no pointer over the row";
            EXPECT_TRUE(!box->reach() || !box->reach()->isVisible());
            delete box;
            continue;
        }
        ASSERT_TRUE(box->pointsAt());
        EXPECT_EQ(*box->pointsAt(), *pointed) << "it still points where it did";
        EXPECT_TRUE(QRectF(c.speaker).adjusted(-1, -1, 1, 1).contains(*box->pointsAt())) << "on what it speaks of";
        QWidget* reach = box->reach();
        ASSERT_NE(reach, nullptr);
        ASSERT_TRUE(reach->isVisible());
        const QObjectList stacked = page.children();
        EXPECT_EQ(stacked.indexOf(reach), stacked.indexOf(box) + 1) << "drawn just above the balloon";
        // Drawn: halfway from its foot to the point, in the row's gap, the balloon's ground.
        const auto foot = box->reachFootAt(box->pos(), *pointed);
        ASSERT_TRUE(foot);
        const QPoint halfway = (((foot->first + foot->second) / 2 + *pointed) / 2).toPoint();
        EXPECT_EQ(QColor(page.grab().toImage().pixel(halfway)).name(), GameUI::adviceBackgroundColor().name());
        for (const QRect& r : c.row) EXPECT_FALSE(reach->geometry().intersects(r) && r.contains(halfway));
        // Moved again, the pointer follows; gone, it goes too.
        box->move(box->pos() + QPoint(-20, 0));
        EXPECT_EQ(*box->pointsAt(), *pointed);
        EXPECT_TRUE(reach->geometry().contains(pointed->toPoint()));
        QPointer<QWidget> kept(reach);
        delete box;
        EXPECT_TRUE(kept.isNull());
    }
}

// A longer pointer reads as one where it crosses a border or runs well clear of it, and is no
// longer than the limit; it reads poorly where it runs along a border (a page's rim, a line a point
// wide here at y = 300) for most of its way, close beside it or on it, or where it is longer than
// the limit (none when 0).
TEST(AdviceBalloonPlacement, APointerAlongABorderOrFarTooLongReadsPoorly)
{
    const QList<QRect> rim = {QRect(0, 300, 600, 1), QRect(0, 0, 1, 301), QRect(599, 0, 1, 301)};
    struct Case {
        const char* what;
        QPointF foot, tip;
        double longest;
        bool clear;
    };
    const Case cases[] = {
        {"straight down across the rim", QPointF(300, 200), QPointF(300, 320), 0, true},
        {"flat, on the rim", QPointF(500, 298), QPointF(100, 310), 0, false},
        {"flat, ten points above the rim", QPointF(500, 290), QPointF(100, 292), 0, false},
        {"flat, forty points above the rim", QPointF(500, 260), QPointF(100, 262), 0, true},
        {"slanting down to the rim, most of it well above", QPointF(400, 150), QPointF(200, 310), 0, true},
        {"slanting, a third of it near the rim", QPointF(400, 250), QPointF(100, 310), 0, true},
        {"slanting, most of it near the rim", QPointF(300, 290), QPointF(100, 310), 0, false},
        {"down the left side, beside it", QPointF(8, 20), QPointF(10, 290), 0, false},
        {"within the limit", QPointF(300, 100), QPointF(300, 250), 200, true},
        {"past the limit", QPointF(300, 20), QPointF(300, 250), 200, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(BalloonPlacement::pointerReadsClearly(c.foot, c.tip, rim, c.longest), c.clear);
        // Without borders only its length counts.
        EXPECT_EQ(BalloonPlacement::pointerReadsClearly(c.foot, c.tip, {}, c.longest), c.longest == 0 || QLineF(c.foot, c.tip).length() <= c.longest);
    }
}

// A page that draws a rim round itself (`rim`, in its own coordinates).
class RimmedPage : public QWidget, public DrawnBorder {
public:
    explicit RimmedPage(QWidget* parent) : QWidget(parent) {}
    QRectF rim;
    QRectF drawnBorderRect() const override { return rim; }
};

// The speaker in a row of seats below a page's rim, a row of the page's buttons over it: the only
// ways back to it pass under those buttons, along the rim (a page's buttons over the council's
// seats). There the balloon still reaches back to it, but says that its pointer reads poorly, so
// that the speaker is shown another way as well; the same scene with no rim drawn, or with the rim
// out of the way, reads clearly.
TEST(AdviceBalloonPlacement, WhereOnlyAWayAlongThePagesRimReachesBackThePointerReadsPoorly)
{
    const struct {
        const char* what;
        QRectF rim;
        bool clear;
    } cases[] = {{"the rim just above the speaker", QRectF(10, 10, 580, 290), false},
                 {"no rim", QRectF(), true},
                 {"the rim round the whole page", QRectF(2, 2, 596, 396), true}};
    const QRect buttons(20, 230, 220, 50);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The screen: the page with its buttons, and the seats beside it.
        QWidget screen;
        screen.resize(600, 400);
        auto* page = new RimmedPage(&screen);
        page->rim = c.rim;
        page->setGeometry(screen.rect());
        (new QPushButton(QStringLiteral("Row"), page))->setGeometry(buttons);
        QList<QRect> seats{QRect(44, 330, 72, 70)};
        for (int x = 124; x + 72 <= 600; x += 80) seats << QRect(x, 330, 72, 70);
        for (const QRect& seat : seats) (new QPushButton(QStringLiteral("Seat"), &screen))->setGeometry(seat);
        screen.show();
        auto* box = new DescriptionBox(QStringLiteral("A remark of a few words, long enough for two lines of text."), 'A', QPointF(80, 310),
                                       DescriptionBox::AbovePoint, &screen);
        box->show();
        const std::optional<QPointF> pointed = box->pointsAt();
        ASSERT_TRUE(pointed);
        ASSERT_TRUE(box->geometry().intersects(buttons)) << "it starts over the page's buttons";
        ASSERT_TRUE(BalloonPlacement::placeClear(box));
        EXPECT_FALSE(box->geometry().intersects(buttons));
        for (const QRect& seat : seats) EXPECT_FALSE(box->geometry().intersects(seat));
        ASSERT_TRUE(box->pointsAt()) << "it reaches back past the buttons";
        EXPECT_EQ(*box->pointsAt(), *pointed);
        ASSERT_NE(box->reach(), nullptr);
        EXPECT_TRUE(box->reach()->isVisible()) << "the longer pointer is drawn";
        EXPECT_EQ(box->pointsClearly(), c.clear);
        delete box;
    }
}

// A page's rows of controls fill all but a column at its right narrower than the balloon, and the
// speaker stands below them, so that every way back to it crosses them: the balloon wraps its
// words narrower to take the column, and stands there with no pointer (its speaker is marked
// instead) rather than over the rows. A rim the page draws, a line the balloon is kept off, it crosses
// only where no place off it is clear: down the column's middle it leaves no room off it; at the
// column's left edge the column right of it takes the balloon.
TEST(AdviceBalloonPlacement, WhereOnlyANarrowRoomIsClearTheBalloonTakesItWithoutAPointerRatherThanCoverThePage)
{
    const struct {
        const char* what;
        double rimAt;  // where across the free column the rim runs down (none when negative)
        bool across;
    } cases[] = {{"no rim", -1, false}, {"a rim down the column's middle", 0.5, true}, {"a rim at the column's left edge", 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget screen;
        screen.resize(600, 400);
        screen.show();
        auto* box = new DescriptionBox(QStringLiteral("A remark of a good many words, long enough for several lines of text in its balloon."), 'A',
                                       QPointF(100, 396), DescriptionBox::AbovePoint, &screen);
        box->show();
        ASSERT_TRUE(box->pointsAt());
        const int column = box->width() - 40;
        const QRect free(598 - column, 2, column, 396);
        // The page's rows of boxes, edge to edge.
        for (int y = 2; y < 384; y += 42) {
            auto* row = new QPushButton(QStringLiteral("Row"), &screen);
            row->setGeometry(QRect(QPoint(2, y), QPoint(free.left() - 1, std::min(y + 41, 384))));
            row->show();
        }
        box->raise();
        QList<QRect> rim;
        if (c.rimAt >= 0) rim << QRect(free.left() + int(c.rimAt * free.width()), 0, 1, 400);
        ASSERT_LT(box->geometry().left(), free.left()) << "it starts over the rows";
        BalloonPlacement::placeClear(box, {}, rim);
        const QStringList under = UnderCover(&screen, box);
        EXPECT_EQ(under.join(QLatin1Char('\n')).toStdString(), "") << "the balloon covers the rows";
        EXPECT_TRUE(free.contains(box->geometry())) << "it stands in the free column";
        EXPECT_FALSE(box->pointsAt()) << "no pointer back over the rows";
        EXPECT_TRUE(!box->reach() || !box->reach()->isVisible());
        if (!rim.isEmpty()) {
            EXPECT_EQ(box->geometry().intersects(rim.first()), c.across) << "across the rim";
        }
        delete box;
    }
}


// A map that draws its names all over itself but in its bottom right corner (a forest, say),
// which is too small for a balloon: a balloon finds no room on it.
class NamedMap : public QWidget, public DrawnWords {
public:
    explicit NamedMap(QWidget* parent) : QWidget(parent) {}
    QRect nameless() const { return QRect(QPoint(width() - 120, height() - 80), QPoint(width() - 1, height() - 1)); }
    QList<QRect> drawnWordRects() const override
    {
        QList<QRect> names;
        for (int y = 4; y + 14 <= height(); y += 24)
            for (int x = 4; x + 40 <= width(); x += 52)
                if (const QRect name(x, y, 40, 14); !name.intersects(nameless())) names << name;
        return names;
    }
};

// The speaker below a map that draws its names all over itself, the map's nameless bottom right
// corner between the speaker and the room beside the map: the balloon, which finds no room on the map,
// stands beside it low enough that its longer pointer reaches the speaker under the map's corner,
// not across it. Where a button fills that low room, no way back keeps off the map: the balloon
// stands clear beside the map and reaches back across its corner all the same, as a pointer out of
// the map to a face beside it does.
TEST(AdviceBalloonPlacement, ALongerPointerRunsAcrossNoMapWhereAPlaceReachesBackRoundIt)
{
    const struct {
        const char* what;
        bool lowRoomTaken;
    } cases[] = {{"the room beside the map free down to the seats", false}, {"a button in the low room beside the map", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget screen;
        screen.resize(600, 400);
        const QRect mapAt(20, 20, 300, 300);
        auto* map = new NamedMap(&screen);
        map->setGeometry(mapAt);
        const QRect seat(120, 340, 60, 58);
        (new QPushButton(QStringLiteral("Seat"), &screen))->setGeometry(seat);
        const QRect low(330, 280, 268, 118);
        if (c.lowRoomTaken) (new QPushButton(QStringLiteral("Low"), &screen))->setGeometry(low);
        screen.show();
        auto* box = new DescriptionBox(QStringLiteral("A remark of a few words, long enough for two lines of text."), 'A', QPointF(150, 340),
                                       DescriptionBox::AbovePoint, &screen);
        box->show();
        const std::optional<QPointF> pointed = box->pointsAt();
        ASSERT_TRUE(pointed);
        ASSERT_TRUE(box->geometry().intersects(mapAt)) << "it starts over the map";
        ASSERT_GT(box->width(), map->nameless().width()) << "the nameless corner takes no balloon";
        BalloonPlacement::placeClear(box);
        EXPECT_FALSE(box->geometry().intersects(mapAt.adjusted(-2, -2, 2, 2))) << "no room on the map";
        EXPECT_FALSE(box->geometry().intersects(seat));
        if (c.lowRoomTaken) EXPECT_FALSE(box->geometry().intersects(low));
        ASSERT_TRUE(box->pointsAt()) << "it reaches back";
        EXPECT_EQ(*box->pointsAt(), *pointed);
        ASSERT_NE(box->reach(), nullptr);
        ASSERT_TRUE(box->reach()->isVisible());
        // The pointer as drawn: no pixel of the balloon's ground on the map.
        const QImage drawn = screen.grab().toImage();
        const QString ground = GameUI::adviceBackgroundColor().name();
        int onMap = 0;
        for (int y = mapAt.top() + 1; y < mapAt.bottom(); ++y)
            for (int x = mapAt.left() + 1; x < mapAt.right(); ++x) onMap += QColor(drawn.pixel(x, y)).name() == ground;
        if (c.lowRoomTaken) EXPECT_GT(onMap, 0) << "no way back keeps off the map, yet the pointer does";
        else EXPECT_EQ(onMap, 0) << "the pointer runs across the map";
        delete box;
    }
}

}  // namespace
