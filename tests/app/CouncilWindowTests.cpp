// The council's remarks in the game's window, through the scaling view at a scale other than 1,
// on the phone and the tablet: whoever speaks is there to see, a face and a name in the council's
// row, on screen and under nothing (the remark's balloon, the HUD's buttons), drawn where the row
// is. On the tablet the HUD's row stands on the strip and the Clan screen's chief speaks when the
// screen comes in; on the phone the advice button brings the seven seats up beside it, the chief
// speaking first, a click on another face gives that seat's remark, and the hide button takes
// the row away again.
#include "AppShellFixture.h"
#include "DrawingChecks.h"
#include "GameScreenFixture.h"
#include "WindowLook.h"
#include "WaitUntil.h"

#include "game/GameTypes.h"
#include "model/Person.h"
#include "playerclan/PlayerClan.h"
#include "ui/screens/AdvisorsView.h"
#include "ui/screens/MapView.h"
#include "ui/screens/SacredTimeScreenController.h"
#include "ui/screens/SagaView.h"
#include "ui/dialogs/ManagementDialogController.h"
#include "ui/screens/ManagementController.h"
#include "ui/screens/ManagementMenuController.h"
#include "ui/screens/WarScreenController.h"
#include "ui/screens/WealthScreenController.h"
#include "ui/shell/GuidanceController.h"
#include "ui/toolkit/FocusRing.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/DrawnBorder.h"
#include "ui/toolkit/LeaderButton.h"

#include <QAbstractButton>
#include <algorithm>
#include <functional>
#include <cmath>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QLabel>
#include <QPainterPath>

namespace {

// The seats (other than `seat`) over whose tops the way of the remark's longer pointer passes
// on its way to its tip: within twelve points above the row's highest top, down to the seat's
// own top (the phone's shrunk seats stand lower than the grown speaker). A pointer that runs
// there lies along the row's tops and reads as pointing at each seat it passes. The way from
// the middle of its foot to its tip, the last four points before the tip left out.
QStringList seatsPassedOver(QWidget* root, const DescriptionBox& balloon, AdvisorsView* row, int seat)
{
    QStringList passed;
    const std::optional<QPointF> tip = balloon.pointsAt();
    if (!tip || !balloon.reach() || !balloon.reach()->isVisible()) return passed;
    const auto foot = balloon.reachFootAt(balloon.pos(), *tip);
    if (!foot) return passed;
    const QPointF origin(balloon.parentWidget()->mapTo(root, QPoint()));
    const QPointF from = (foot->first + foot->second) / 2 + origin, to = *tip + origin;
    QList<std::pair<int, QRect>> seats;
    int highest = root->height();
    for (int other = 1; other <= row->advisorCount(); ++other) {
        QWidget* container = row->buttonAtPosition(other) ? row->buttonAtPosition(other)->parentWidget() : nullptr;
        if (!container || !container->isVisible()) continue;
        seats.append({other, QRect(container->mapTo(root, QPoint()), container->size())});
        highest = std::min(highest, QRect(container->mapTo(root, QPoint()), container->size()).top());
    }
    const double length = std::hypot(to.x() - from.x(), to.y() - from.y());
    constexpr int kSteps = 100;
    for (const auto& [other, area] : std::as_const(seats)) {
        if (other == seat) continue;
        const QRectF above(area.left(), highest - 12, area.width(), area.top() - (highest - 12));
        for (int i = 0; i <= kSteps; ++i) {
            const double along = length * i / kSteps;
            if (along > length - 4) break;
            if (above.contains(from + (to - from) * (along / length))) {
                passed << QStringLiteral("seat %1").arg(other);
                break;
            }
        }
    }
    return passed;
}

class CouncilWindowTest : public ProfileWindowFixture {
protected:

    // A saved game resumed from the chooser, on its Clan screen, the window at three quarters of
    // the game's size.
    void resume(quint32 seed)
    {
        startAndResumeScaled(seed, GetParam());
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(GameController::sharedController().currentScreen(), int(screen_Clan));
    }

    // The program started anew, on a game of `seed` saved at its year's Sacred Time and resumed
    // there from the chooser, the window at three quarters of the game's size.
    void resumeAtSacredTime(quint32 seed)
    {
        window.reset();
        delegate.reset();
        Game::reset();
        clearSaves();
        savedGame(seed, true);
        startOnProfile(0.75);
        ASSERT_FALSE(HasFatalFailure());
        resumeSavedGame();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(WaitUntil([] { return current() == int(screen_SacredTime); }, 3000)) << "the game resumes at Sacred Time";
        SettleEventsAndAnimations();
    }

    QRect inRoot(const QWidget* w) const { return QRect(w->mapTo(window->root(), QPoint()), w->size()); }

    QList<DescriptionBox*> remarks() const
    {
        QList<DescriptionBox*> shown;
        for (DescriptionBox* box : window->root()->findChildren<DescriptionBox*>())
            if (box->isVisible() && box->style() == 'A') shown.append(box);
        return shown;
    }

    // The remark points at its speaker wherever it stands: its pointer's tip (its own, or the
    // longer one it reaches back with when it had to stand away from the row) lies on the seat,
    // and the window draws that pointer where it is and to its tip.
    void expectPointsAtSeat(DescriptionBox* balloon, AdvisorsView* row, int seat)
    {
        const std::optional<QPointF> tip = balloon->pointsAt();
        ASSERT_TRUE(tip) << "the remark draws a pointer";
        const QPoint at = balloon->parentWidget()->mapTo(window->root(), tip->toPoint());
        const QRect seatArea = inRoot(row->buttonAtPosition(seat)->parentWidget());
        EXPECT_TRUE(seatArea.adjusted(-2, -2, 2, 2).contains(at))
            << "the pointer ends at (" << at.x() << "," << at.y() << "), the seat is at (" << seatArea.x() << "," << seatArea.y() << " "
            << seatArea.width() << "x" << seatArea.height() << ")";
        QWidget* reach = balloon->reach();
        if (!reach || !reach->isVisible()) return;
        // Its own drawing comes to the tip: the border's colour within two points of it.
        const QImage drawn = reach->grab().toImage();
        const QPoint tipInReach = reach->mapFrom(window->root(), at);
        int border = 0;
        for (int y = tipInReach.y() - 2; y <= tipInReach.y() + 2; ++y)
            for (int x = tipInReach.x() - 2; x <= tipInReach.x() + 2; ++x) {
                if (!QRect(QPoint(), reach->size()).contains(QPoint(x, y))) continue;
                const QColor c = QColor::fromRgba(drawn.pixel(x * drawn.width() / reach->width(), y * drawn.height() / reach->height()));
                const QColor want = GameUI::adviceBorderColor();
                border += c.alpha() > 100 && std::abs(c.red() - want.red()) + std::abs(c.green() - want.green()) + std::abs(c.blue() - want.blue()) < 90;
            }
        EXPECT_GT(border, 0) << "the pointer reaches its tip";
        // And the window shows it where it is: where its own drawing is the balloon's ground all
        // round, so is the window's.
        const QColor ground = GameUI::adviceBackgroundColor();
        const auto isGround = [&ground](QRgb p) {
            return qAlpha(p) > 250 && std::abs(qRed(p) - ground.red()) + std::abs(qGreen(p) - ground.green()) + std::abs(qBlue(p) - ground.blue()) < 40;
        };
        const QImage shown = window->grab().toImage();
        QWidget* viewport = window->view()->viewport();
        const double sx = double(drawn.width()) / reach->width(), sy = double(drawn.height()) / reach->height();
        int inside = 0, alike = 0;
        for (int y = 1; y + 1 < reach->height(); ++y)
            for (int x = 1; x + 1 < reach->width(); ++x) {
                bool all = true;
                for (int dy = -1; dy <= 1 && all; ++dy)
                    for (int dx = -1; dx <= 1 && all; ++dx) all = isGround(drawn.pixel(int((x + dx) * sx), int((y + dy) * sy)));
                if (!all) continue;
                ++inside;
                const QPoint onWindow = viewport->mapTo(window.get(), windowlook::onViewport(*window, reach, QPoint(x, y)));
                alike += shown.rect().contains(onWindow) && isGround(shown.pixel(onWindow) | 0xff000000u) ? 1 : 0;
            }
        ASSERT_GT(inside, 0) << "the pointer has a ground";
        EXPECT_GE(alike * 10, inside * 9) << alike << " of " << inside << " of the pointer's ground show in the window";
    }

    // Whoever speaks is shown wherever the remark had to stand: it points at its seat, or, where
    // no pointer can reach the face, or none but one that reads poorly (along a page's rim), the
    // seat is ringed in the remark's colours and its name set on the remark's ground as the window
    // shows it; no other seat is marked, and a remark that points clearly marks none.
    void expectSpeakerMarked(DescriptionBox* balloon, AdvisorsView* row, int seat)
    {
        for (int other = 1; other <= row->advisorCount(); ++other) {
            if (other == seat) continue;
            ASSERT_NE(row->speakerMark(other), nullptr);
            EXPECT_FALSE(row->speakerMark(other)->isVisible()) << "seat " << other << " is marked, not the speaker's";
        }
        QWidget* mark = row->speakerMark(seat);
        ASSERT_NE(mark, nullptr);
        if (balloon->pointsAt()) expectPointsAtSeat(balloon, row, seat);
        if (balloon->pointsAt() && balloon->pointsClearly()) {
            EXPECT_FALSE(mark->isVisible()) << "a remark that points clearly at its face needs no mark";
            return;
        }
        ++m_unpointed;
        ASSERT_TRUE(mark->isVisible()) << "the remark draws no pointer, or one that reads poorly, and its speaker's seat is not marked";
        EXPECT_EQ(inRoot(mark), inRoot(row->buttonAtPosition(seat)->parentWidget())) << "the ring lies round the whole seat";
        // The ring in the remark's border colour down both sides of the seat, three points in,
        // past the bone's own edge.
        const auto near = [](QRgb p, const QColor& want, int within) {
            return qAlpha(p) > 200 && std::abs(qRed(p) - want.red()) + std::abs(qGreen(p) - want.green()) + std::abs(qBlue(p) - want.blue()) < within;
        };
        const QImage ring = mark->grab().toImage();
        const double sx = double(ring.width()) / mark->width(), sy = double(ring.height()) / mark->height();
        int edge = 0, points = 0;
        for (int y = mark->height() * 3 / 10; y < mark->height() * 6 / 10; ++y)
            for (int x : {3, mark->width() - 4}) {
                edge += near(ring.pixel(int(x * sx), int(y * sy)), GameUI::adviceBorderColor(), 30);
                ++points;
            }
        EXPECT_EQ(edge, points) << "points down the seat's sides in the ring's colour";
        // As the window shows it: the speaker's name on the remark's ground.
        QLabel* name = row->nameAtPosition(seat);
        ASSERT_TRUE(name && name->isVisible()) << "the speaker's name shows";
        const QImage plate = windowlook::shownAt(*window, name);
        int ground = 0;
        for (int y = 0; y < plate.height(); ++y)
            for (int x = 0; x < plate.width(); ++x) ground += near(plate.pixel(x, y), GameUI::adviceBackgroundColor(), 40);
        EXPECT_GE(ground * 2, plate.width() * plate.height()) << "the speaker's name stands on the remark's ground: " << ground << " of "
                                                             << plate.width() * plate.height() << " pixels";
    }
    int m_unpointed = 0;

    // The share of the way of the remark's longer pointer, from the middle of its foot to its tip,
    // that lies within twelve points of the rim `rim` (in the root's coordinates) draws round its
    // page: where it is most of the way, the pointer reads as part of the rim. 0 for a remark that
    // points with its own short pointer or not at all.
    double shareAlongRim(const DescriptionBox& balloon, const QRectF& rim) const
    {
        const std::optional<QPointF> tip = balloon.pointsAt();
        if (!tip || !balloon.reach() || !balloon.reach()->isVisible()) return 0;
        const auto foot = balloon.reachFootAt(balloon.pos(), *tip);
        if (!foot) return 0;
        const QPointF origin(balloon.parentWidget()->mapTo(window->root(), QPoint()));
        const QPointF from = (foot->first + foot->second) / 2 + origin, to = *tip + origin;
        const auto toRim = [&rim](QPointF p) {
            if (rim.contains(p)) return std::min({p.x() - rim.left(), rim.right() - p.x(), p.y() - rim.top(), rim.bottom() - p.y()});
            const double dx = std::max({rim.left() - p.x(), 0.0, p.x() - rim.right()});
            const double dy = std::max({rim.top() - p.y(), 0.0, p.y() - rim.bottom()});
            return std::hypot(dx, dy);
        };
        constexpr int kSteps = 100;
        int near = 0;
        for (int i = 0; i <= kSteps; ++i) near += toRim(from + (to - from) * (double(i) / kSteps)) <= 12 ? 1 : 0;
        return double(near) / (kSteps + 1);
    }

    // Where the remark's outline lies across the frame of a map that shows (part over the map,
    // part beside it), one line for each such map: it stands wholly inside or wholly outside.
    QStringList acrossMapFrames(const DescriptionBox& balloon) const
    {
        QStringList across;
        const QRectF outline = balloon.makePath().boundingRect().translated(QPointF(inRoot(&balloon).topLeft()));
        for (MapView* map : window->root()->findChildren<MapView*>()) {
            if (!map->isVisible()) continue;
            QRect shown = inRoot(map);
            for (QWidget* up = map->parentWidget(); up && up != window->root(); up = up->parentWidget()) shown &= inRoot(up);
            const QRectF frame(shown);
            if (frame.isEmpty() || frame.contains(outline) || !frame.intersects(outline)) continue;
            across << QStringLiteral("the remark (%1,%2 %3x%4) lies across the frame of the map (%5,%6 %7x%8)")
                          .arg(outline.x()).arg(outline.y()).arg(outline.width()).arg(outline.height())
                          .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
        }
        return across;
    }

    // The remark of `seat` shows beside its speaker: the seat's face (the person's portrait) and
    // name in the row, inside the screen, clear of the balloon and of the HUD's buttons, not
    // painted over, drawn where they are and the name whole.
    void expectSpeakerShown(AdvisorsView* row, int seat)
    {
        SCOPED_TRACE(QStringLiteral("seat %1").arg(seat).toStdString());
        ASSERT_NE(row, nullptr);
        ASSERT_TRUE(row->isVisible()) << "the council's row is up";
        const Person* person = row->leaderAtPosition(seat);
        ASSERT_NE(person, nullptr) << "the seat is taken";
        EXPECT_EQ(row->currentPosition(), seat);
        const QString remark = PlayerClan::playerClan()->adviceForAdvisor(seat);
        ASSERT_FALSE(remark.isEmpty());
        const QList<DescriptionBox*> balloons = remarks();
        ASSERT_EQ(balloons.size(), 1) << "one remark shows";
        EXPECT_TRUE(balloons.first()->descriptionLabel()->text().contains(remark.left(20)));

        LeaderButton* face = row->buttonAtPosition(seat);
        QLabel* name = row->nameAtPosition(seat);
        ASSERT_TRUE(face && name);
        EXPECT_TRUE(face->isVisible());
        EXPECT_FALSE(face->image(ControlButton::Normal).isNull()) << "the seat shows its person's face";
        EXPECT_TRUE(name->isVisible()) << "the speaker's name shows";
        EXPECT_EQ(name->accessibleName(), person->name());
        EXPECT_EQ(name->text(), person->name()) << "the name is whole";
        const QRect screen = window->root()->rect();
        const QRect faceArea = inRoot(face), nameArea = inRoot(name);
        EXPECT_TRUE(screen.contains(faceArea)) << "the face lies inside the screen";
        EXPECT_TRUE(screen.contains(nameArea)) << "the name lies inside the screen";
        EXPECT_GE(faceArea.height(), 40) << "a face one can see";
        for (DescriptionBox* box : balloons) {
            // On the phone the row stands right under the page's foot: where every way to the face
            // would run along the other seats' tops, the remark marks its seat instead.
            if (GameUI::bigLayout()) expectPointsAtSeat(box, row, seat);
            else expectSpeakerMarked(box, row, seat);
            EXPECT_EQ(seatsPassedOver(window->root(), *box, row, seat).join(QStringLiteral(", ")).toStdString(), "")
                << "the pointer runs along the tops of the council's other seats";
            EXPECT_FALSE(inRoot(box).intersects(faceArea)) << "the remark covers its speaker's face";
            EXPECT_FALSE(inRoot(box).intersects(nameArea)) << "the remark covers its speaker's name";
        }
        for (ControlButton* button : shell()->guidance()->findChildren<ControlButton*>()) {
            if (!button->isVisible() || row->isAncestorOf(button)) continue;
            EXPECT_FALSE(inRoot(button).intersects(faceArea)) << button->accessibleName().toStdString() << " lies over the face";
            EXPECT_FALSE(inRoot(button).intersects(nameArea)) << button->accessibleName().toStdString() << " lies over the name";
        }
        // Nothing of the page's or the HUD's lies under the row's seats: no control to press, no
        // text to read (the season's name, the counters, the page's figures and buttons).
        QList<QRect> seats;
        for (int i = 1; i <= 7; ++i) {
            for (QWidget* part : {static_cast<QWidget*>(row->buttonAtPosition(i)), static_cast<QWidget*>(row->nameAtPosition(i))})
                if (part && part->isVisible()) seats << inRoot(part);
        }
        QStringList under;
        for (QWidget* layer : {static_cast<QWidget*>(shell()->installedScreen()), static_cast<QWidget*>(shell()->guidance())}) {
            for (QWidget* w : layer->findChildren<QWidget*>()) {
                if (!w->isVisible() || row->isAncestorOf(w) || w == row) continue;
                auto* label = qobject_cast<QLabel*>(w);
                const bool reads = label && !label->text().trimmed().isEmpty();
                if (!reads && !(qobject_cast<QAbstractButton*>(w) && w->isEnabled())) continue;
                bool inBalloon = false;
                for (QWidget* p = w; p && !inBalloon; p = p->parentWidget()) inBalloon = qobject_cast<DescriptionBox*>(p) != nullptr;
                if (inBalloon) continue;
                for (const QRect& seat : seats)
                    if (inRoot(w).intersects(seat)) {
                        under << QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()),
                                                                 label ? label->text() : w->accessibleName());
                        break;
                    }
            }
        }
        EXPECT_EQ(under.join(QStringLiteral(", ")).toStdString(), "") << "lies under the council's seats";
        // As the window draws them: the row's faces where they are, not painted over, names whole.
        const auto rowFaults = [](const QStringList& faults) {
            QStringList mine;
            for (const QString& fault : faults)
                if (fault.contains(QStringLiteral("LeaderButton advisor")) || fault.contains(QStringLiteral("QLabel name"))) mine << fault;
            return mine.join(QLatin1Char('\n')).toStdString();
        };
        EXPECT_EQ(rowFaults(MisdrawnWidgets(window.get())), "");
        EXPECT_EQ(rowFaults(CoveredControls(window.get())), "");
        EXPECT_EQ(rowFaults(CutTexts(window.get())), "");
    }
    // The council row of `page`, brought up where the page shows it: on the phone by a click on
    // the advice button. Null when it does not come up.
    AdvisorsView* councilOf(GameScreenController* screen, ManagementController* page)
    {
        if (!GameUI::smallLayout()) return screen->guidance()->advisorsRow();
        windowlook::click(*window, screen->guidance()->adviceButton());
        EXPECT_TRUE(WaitUntil([page] { return page->adviceRow() && page->adviceRow()->isVisible(); }, 3000)) << "the advice button brings the council up";
        return page->adviceRow();
    }
};

TEST_P(CouncilWindowTest, EveryRemarkShowsItsSpeakersFaceAndName)
{
    resume(5);
    GameScreenController* screen = shell();
    ASSERT_NE(screen, nullptr);
    auto* clan = qobject_cast<ManagementController*>(screen->installedScreen());
    ASSERT_NE(clan, nullptr);
    const QString profile = DeviceProfile::current().name;

    if (GameUI::bigLayout()) {
        // The HUD's row stands on the strip; the chief (or the fallback seat) speaks on arrival.
        AdvisorsView* row = screen->guidance()->advisorsRow();
        ASSERT_NE(row, nullptr);
        ASSERT_TRUE(row->isVisible()) << "the council sits on the tablet's strip";
        const int seat = clan->arrivalAdvisor();
        ASSERT_GT(seat, 0);
        ASSERT_TRUE(WaitUntil([this] { return remarks().size() == 1; }, 3000)) << "one remark on arrival, not " << remarks().size();
        SettleEventsAndAnimations();
        expectSpeakerShown(row, seat);
        EXPECT_GE(inRoot(clan).bottom() - int(clan->hudOverlap()), inRoot(clan).top());
        EXPECT_LE(inRoot(clan).bottom() + 1 - int(clan->hudOverlap()), inRoot(row).top()) << "the page ends above the row";
        SaveScreenshot(window.get(), QStringLiteral("window-council-%1-arrival").arg(profile));
    } else {
        // The phone opens no remark by itself: the advice button brings the council up.
        EXPECT_TRUE(remarks().isEmpty());
        EXPECT_EQ(clan->adviceRow(), nullptr);
        windowlook::click(*window, screen->guidance()->adviceButton());
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(WaitUntil([this] { return !remarks().isEmpty(); }, 3000)) << "the advice button opens a remark";
        SettleEventsAndAnimations();
        AdvisorsView* row = clan->adviceRow();
        ASSERT_NE(row, nullptr) << "the advice button brings up the council's row";
        EXPECT_EQ(row->advisorCount(), 7);
        expectSpeakerShown(row, 1);
        SaveScreenshot(window.get(), QStringLiteral("window-council-%1-chief").arg(profile));
    }

    // A click on another face: that seat's remark, beside its own face and name.
    AdvisorsView* row = GameUI::bigLayout() ? screen->guidance()->advisorsRow() : clan->adviceRow();
    int other = 0;
    for (int seat = 7; seat >= 2 && !other; --seat)
        if (seat != row->currentPosition() && row->leaderAtPosition(seat) && row->leaderAtPosition(seat)->isAvailable()) other = seat;
    ASSERT_GT(other, 0) << "the council has another member at home";
    windowlook::click(*window, row->buttonAtPosition(other));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WaitUntil([&] { return row->currentPosition() == other; }, 3000)) << "the clicked seat speaks, not " << row->currentPosition();
    ASSERT_TRUE(WaitUntil([this] { return !remarks().isEmpty(); }, 3000)) << "its remark shows";
    SettleEventsAndAnimations();
    expectSpeakerShown(row, other);
    SaveScreenshot(window.get(), QStringLiteral("window-council-%1-seat%2").arg(profile).arg(other));
    if (!GameUI::smallLayout()) return;
    // On the phone the speaker grows and the chief, silent now, shrinks and loses his name.
    EXPECT_FALSE(row->nameAtPosition(1)->isVisible());
    EXPECT_LT(row->seatSize(1).height(), row->seatSize(other).height());

    // The hide button takes the row and its remark away; the advice button is back.
    QPointer<AdvisorsView> shown(row);
    ControlButton* hide = nullptr;
    for (ControlButton* button : screen->guidance()->findChildren<ControlButton*>())
        if (button->isVisible() && button->accessibleName() == QLatin1String("Hide Advisors")) hide = button;
    ASSERT_NE(hide, nullptr);
    windowlook::click(*window, hide);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WaitUntil([&] { return shown.isNull(); }, 3000)) << "the row goes";
    EXPECT_TRUE(remarks().isEmpty());
    EXPECT_FALSE(clan->showingAdvice());
    EXPECT_TRUE(WaitUntil([screen] { return screen->guidance()->adviceButton()->isVisible(); }, 3000)) << "the advice button is back";
}

// What the player presses in the window, each described with its place in the root (what shows
// of it): each visible button, slider or list row that a click at its middle reaches (or would reach but for
// a balloon lying over it), a disabled one too (it is read, and pressed once the page allows it),
// and on the tablet the whole side panel, whose entries stand beside the council's row.
QList<std::pair<QString, QRect>> pressedAreas(const GameScreenController* shell, QWidget* root)
{
    const auto inBalloon = [](const QWidget* w) {
        for (; w; w = w->parentWidget())
            if (qobject_cast<const DescriptionBox*>(w)) return true;
        return false;
    };
    // The page the installed screen draws (a dialog's parchment): what lies beneath it and is
    // not of the screen (the tablet's side panel under a dialog) takes no click there.
    QRect page;
    QWidget* installed = shell->installedScreen();
    if (const auto* drawn = dynamic_cast<const DrawnBorder*>(installed); drawn && installed->isVisible())
        page = drawn->drawnBorderRect().toAlignedRect().translated(installed->mapTo(root, QPoint()));
    const auto underThePage = [&](const QWidget* w, const QPoint& at) { return page.contains(at) && !installed->isAncestorOf(w); };
    // What a click at `at` reaches: the control itself, or a balloon over it; anything else
    // stacked above the control keeps it out of play.
    const auto reachable = [&](const QWidget* control, const QPoint& at) {
        if (underThePage(control, at)) return false;
        QWidget* hit = root->childAt(at);
        return !hit || hit == control || control->isAncestorOf(hit) || inBalloon(hit);
    };
    QList<std::pair<QString, QRect>> areas;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(root) || inBalloon(w)) continue;
        // What shows of it: its frames cut it (a list's bar runs on under the page's edge).
        QRect at(w->mapTo(root, QPoint()), w->size());
        for (const QWidget* p = w->parentWidget(); p && p != root; p = p->parentWidget()) at &= QRect(p->mapTo(root, QPoint()), p->size());
        if (at.isEmpty()) continue;
        if (auto* list = qobject_cast<QAbstractItemView*>(w); list && list->model()) {
            const QRect viewport(list->viewport()->mapTo(root, QPoint()), list->viewport()->size());
            for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row) {
                const QRect r = list->visualRect(list->model()->index(row, 0, list->rootIndex())).translated(viewport.topLeft()) & viewport;
                if (!r.isEmpty() && reachable(list->viewport(), r.center())) areas.append({QStringLiteral("row %1 of %2").arg(row).arg(list->accessibleName()), r});
            }
            continue;
        }
        if (!qobject_cast<QAbstractButton*>(w) && !qobject_cast<QAbstractSlider*>(w) && !w->inherits("RingSlider")) continue;
        if (reachable(w, at.center()))
            areas.append({QStringLiteral("%1 \"%2\" at (%3,%4 %5x%6)")
                              .arg(QString::fromLatin1(w->metaObject()->className()), w->accessibleName())
                              .arg(at.x()).arg(at.y()).arg(at.width()).arg(at.height()),
                          at});
    }
    if (shell->sideMenu() && shell->sideMenu()->isVisible()) {
        const QRect panel(shell->sideMenu()->mapTo(root, QPoint()), shell->sideMenu()->size());
        if (!underThePage(shell->sideMenu(), panel.center()))
            areas.append({QStringLiteral("the side panel at (%1,%2 %3x%4)").arg(panel.x()).arg(panel.y()).arg(panel.width()).arg(panel.height()), panel});
    }
    return areas;
}

// What of `areas` a balloon at `over` lies on, described; empty when there is a place of its
// size in `root` clear of all of them and it does not stand there, the whole list otherwise
// (a screen full of controls leaves it no room: then it lies on some).
QStringList pressedThroughBalloon(const QList<std::pair<QString, QRect>>& areas, const QRect& over, const QRect& root)
{
    QStringList under;
    for (const auto& [what, at] : areas)
        if (at.intersects(over)) under << what;
    if (under.isEmpty()) return under;
    const QRect inside = root.adjusted(2, 2, -2, -2);
    for (int y = inside.top(); y + over.height() - 1 <= inside.bottom(); y += 4) {
        for (int x = inside.left(); x + over.width() - 1 <= inside.right(); x += 4) {
            const QRect place(QPoint(x, y), over.size());
            if (std::none_of(areas.begin(), areas.end(), [&](const auto& area) { return area.second.intersects(place); })) {
                under << QStringLiteral("(where (%1,%2) was clear)").arg(x).arg(y);
                return under;
            }
        }
    }
    return {};
}

// What of `areas` the longer pointer of `balloon` (when it reaches back with one) lies over on
// its way to its tip, described: all but what its tip touches (the face that speaks, within four
// points of the tip).
QStringList pressedUnderPointer(const QList<std::pair<QString, QRect>>& areas, const DescriptionBox& balloon, QWidget* root)
{
    QStringList under;
    const std::optional<QPointF> tip = balloon.pointsAt();
    if (!tip || !balloon.reach() || !balloon.reach()->isVisible()) return under;
    const auto foot = balloon.reachFootAt(balloon.pos(), *tip);
    if (!foot) return under;
    const QPointF origin(balloon.parentWidget()->mapTo(root, QPoint()));
    const QPointF end = *tip + origin;
    QPainterPath wedge;
    wedge.addPolygon(QPolygonF({foot->first + origin, end, foot->second + origin, foot->first + origin}));
    QPainterPath touching;
    touching.addEllipse(end, 4, 4);
    wedge = wedge.subtracted(touching);
    for (const auto& [what, at] : areas) {
        if (QRectF(at).adjusted(-2, -2, 2, 2).contains(end)) continue;
        if (wedge.intersects(QRectF(at))) under << what;
    }
    return under;
}

// Every remark of the council, on each management screen with advice and on two of its dialogs,
// stands clear of what the player presses until it is closed: the tablet's side panel (its lowest
// entries stand beside the row; beneath a dialog's parchment it takes no click and the remark may
// stand over it), the page's and the HUD's buttons and the rows of the page's
// lists; and wherever that leaves it, it points at the face that speaks. Each face is clicked where the window shows it, on each screen and dialog opened as the
// player opens it.
TEST_P(CouncilWindowTest, EveryRemarkStandsClearOfTheSidePanelAndThePagesControls)
{
    resume(5);
    GameScreenController* screen = shell();
    ASSERT_NE(screen, nullptr);
    const QString profile = DeviceProfile::current().name;
    const auto current = [] { return GameController::sharedController().currentScreen(); };
    int heard = 0;
    // The council brought up where the page shows it (on the phone by the advice button), and
    // each seat heard in turn; the phone's hide button takes the row away again.
    const auto hearEverySeat = [&](int number) {
        SCOPED_TRACE(testing::Message() << "screen " << number);
        auto* page = InstalledScreen<ManagementController>(screen);
        ASSERT_NE(page, nullptr);
        AdvisorsView* row = councilOf(screen, page);
        ASSERT_TRUE(row && row->isVisible());
        for (int seat = 1; seat <= 7; ++seat) {
            const Person* member = row->leaderAtPosition(seat);
            if (!member || !member->isAvailable()) continue;
            SCOPED_TRACE(testing::Message() << "seat " << seat);
            // A click on the face that speaks already would show its details: it is heard as it is.
            if (row->currentPosition() != seat) windowlook::click(*window, row->buttonAtPosition(seat));
            ASSERT_TRUE(WaitUntil([&] { return row->currentPosition() == seat && !remarks().isEmpty(); }, 3000)) << "the seat's remark shows";
            SettleEventsAndAnimations();
            for (DescriptionBox* balloon : remarks()) {
                const QRect over(balloon->mapTo(window->root(), QPoint()), balloon->size());
                const QStringList under = pressedThroughBalloon(pressedAreas(screen, window->root()), over, window->root()->rect());
                if (!under.isEmpty()) SaveScreenshot(window.get(), QStringLiteral("window-remark-%1-%2-seat%3").arg(profile).arg(number).arg(seat));
                EXPECT_EQ(under.join(QStringLiteral("; ")).toStdString(), "") << "the remark lies over what the player presses where the screen has room";
                EXPECT_TRUE(window->root()->rect().contains(over));
                // Its longer pointer, where it reaches back with one, crosses nothing pressed.
                const QStringList crossed = pressedUnderPointer(pressedAreas(screen, window->root()), *balloon, window->root());
                if (!crossed.isEmpty())
                    SaveScreenshot(window.get(), QStringLiteral("window-remark-pointer-%1-%2-seat%3").arg(profile).arg(number).arg(seat));
                EXPECT_EQ(crossed.join(QStringLiteral("; ")).toStdString(), "") << "the remark's pointer lies over what the player presses";
                // A map is a window onto the land: the remark stands in it or beside it, not across its frame.
                const QStringList across = acrossMapFrames(*balloon);
                if (!across.isEmpty())
                    SaveScreenshot(window.get(), QStringLiteral("window-remark-across-map-%1-%2-seat%3").arg(profile).arg(number).arg(seat));
                EXPECT_EQ(across.join(QStringLiteral("; ")).toStdString(), "");
                // However far it had to move, it shows who speaks: it points at the seat, or,
                // where no pointer reaches it over no words (the map's names on Relations), the
                // seat is marked.
                expectSpeakerMarked(balloon, row, seat);
            }
            ++heard;
        }
        if (GameUI::smallLayout()) {
            windowlook::click(*window, screen->guidance()->hideAdviceButton());
            ASSERT_TRUE(WaitUntil([page] { return !page->adviceRow(); }, 3000)) << "the hide button takes the council away";
            SettleEventsAndAnimations();
        }
    };
    for (int number : {screen_Clan, screen_Magic, screen_Relations, screen_War, screen_Wealth}) {
        // The screen as the player opens it: the side panel's entry, or the phone's Menu and its entry.
        if (current() != number) {
            if (screen->sideMenu()) {
                windowlook::click(*window, screen->sideMenu()->buttonForScreen(number));
            } else {
                windowlook::click(*window, screen->guidance()->menuButton());
                ASSERT_TRUE(WaitUntil([&] { return current() == screen_Menu; }, 3000));
                SettleEventsAndAnimations();
                auto* menu = InstalledScreen<ManagementMenuController>(screen);
                ASSERT_NE(menu, nullptr);
                windowlook::click(*window, menu->buttonForScreen(number));
            }
            ASSERT_TRUE(WaitUntil([&] { return current() == number; }, 3000)) << "screen " << number << " opens";
            SettleEventsAndAnimations();
        }
        hearEverySeat(number);
        ASSERT_FALSE(HasFatalFailure());
        // The raid and the caravan dialogs, opened from their screens' buttons and closed again.
        QAbstractButton* opener = nullptr;
        if (auto* war = InstalledScreen<WarScreenController>(screen)) opener = war->raidButton();
        if (auto* wealth = InstalledScreen<WealthScreenController>(screen)) opener = wealth->caravanButton();
        if (!opener) continue;
        ASSERT_TRUE(opener->isVisible() && opener->isEnabled()) << opener->accessibleName().toStdString();
        windowlook::click(*window, opener);
        ASSERT_TRUE(WaitUntil([&] { return InstalledScreen<ManagementDialogController>(screen) != nullptr; }, 3000)) << "the dialog opens";
        SettleEventsAndAnimations();
        hearEverySeat(current());
        ASSERT_FALSE(HasFatalFailure());
        // Its own close button, or the HUD's where the dialog shows none (the phone).
        QWidget* close = InstalledScreen<ManagementDialogController>(screen)->closeButton();
        if (!close || !close->isVisible()) close = screen->guidance()->closeButton();
        windowlook::click(*window, close);
        ASSERT_TRUE(WaitUntil([&] { return current() == number; }, 3000)) << "the dialog's close button goes back to its screen";
        SettleEventsAndAnimations();
    }
    EXPECT_GE(heard, 20) << "the council spoke on every screen and dialog";
}

// At Sacred Time every seat of the council is heard where the player hears it (on the phone the
// advice button brings the row up beside the page), and each remark shows its speaker: it points
// at the face or, where the page's words leave it no way back to it, the face is ringed in the
// remark's colours with its name on the remark's ground. The phone's remarks have to stand away
// from the row here.
TEST_P(CouncilWindowTest, EveryRemarkAtSacredTimeShowsWhoSpeaks)
{
    savedGame(7, true);
    startOnProfile(0.75);
    ASSERT_FALSE(HasFatalFailure());
    resumeSavedGame();
    ASSERT_FALSE(HasFatalFailure());
    GameScreenController* screen = shell();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(current(), int(screen_SacredTime));
    auto* page = InstalledScreen<ManagementController>(screen);
    ASSERT_NE(page, nullptr);
    AdvisorsView* row = councilOf(screen, page);
    ASSERT_TRUE(row && row->isVisible());
    int heard = 0;
    for (int seat = 1; seat <= 7; ++seat) {
        const Person* member = row->leaderAtPosition(seat);
        if (!member || !member->isAvailable()) continue;
        SCOPED_TRACE(testing::Message() << "seat " << seat);
        if (row->currentPosition() != seat) windowlook::click(*window, row->buttonAtPosition(seat));
        ASSERT_TRUE(WaitUntil([&] { return row->currentPosition() == seat && remarks().size() == 1; }, 3000)) << "the seat's remark shows";
        SettleEventsAndAnimations();
        expectSpeakerMarked(remarks().first(), row, seat);
        if (!remarks().first()->pointsAt())
            SaveScreenshot(window.get(), QStringLiteral("window-sacred-%1-seat%2").arg(DeviceProfile::current().name).arg(seat));
        ++heard;
    }
    EXPECT_GE(heard, 4) << "the council spoke";
    if (GameUI::smallLayout()) {
        EXPECT_GT(m_unpointed, 0) << "no remark stood away from its face: the phone's case is not met";
    }
    // Gone, the remark takes its marks with it: a click on the speaker shows their details in
    // its place.
    windowlook::click(*window, row->buttonAtPosition(int(row->currentPosition())));
    ASSERT_TRUE(WaitUntil([this] { return remarks().isEmpty(); }, 3000)) << "a click on the speaker puts the details in the remark's place";
    for (int seat = 1; seat <= row->advisorCount(); ++seat) EXPECT_FALSE(row->speakerMark(seat)->isVisible()) << "seat " << seat;
}

// The advice a page opens with, on the pages whose buttons stood over the council's first seats
// (War's raids; Magic's build, ritual and sacrifice, with the tip card open beside them), on
// Relations' emissary and on Sacred Time's parchment, whose rolls run down its sides right above the chief's seat: on the
// tablet it opens as the page comes in, on the phone from the advice button. It covers no control
// and no word of the page, and shows who speaks: by a pointer that ends on the speaker's seat and
// reads as one, not lying along the page's rim for most of its way (where a pointer reads as part
// of the rim) nor along the tops of the other seats (where it reads as pointing at them); or,
// where no such pointer reaches the seat past the page's buttons, by the seat's mark, whatever
// pointer it draws besides. On the tablet, where the row stands right below the
// page's foot, the page leaves the room for a clear pointer: whichever seat the advice speaks
// from (its own, or the chief's while that member is away), it points at it clearly with no mark,
// and its balloon stands wholly inside the page's rim or wholly beside it. Each page is opened by
// a click on its entry where the window shows it; Sacred Time is where a game saved at the
// year's end resumes.
TEST_P(CouncilWindowTest, ThePagesAdviceShowsItsSpeakerByAPointerThatReadsOrByAMark)
{
    resume(5);
    GameScreenController* screen = shell();
    ASSERT_NE(screen, nullptr);
    const struct {
        const char* name;
        int screen;
        bool atSacredTime;
        int ownSeat;  // the seat the page's advice opens from
    } pages[] = {{"War", screen_War, false, 2},
                 {"Magic", screen_Magic, false, 2},
                 {"Relations", screen_Relations, false, 4},
                 {"SacredTime", screen_SacredTime, true, 1}};

    // The advice the page shows now, from the seat `expected` (on the tablet; 0: the page's own).
    const auto hear = [&](const char* name, const QString& pass, int expected) {
        auto* shown = InstalledScreen<ManagementController>(screen);
        ASSERT_NE(shown, nullptr);
        AdvisorsView* row = councilOf(screen, shown);
        ASSERT_TRUE(row && row->isVisible());
        ASSERT_TRUE(WaitUntil([this] { return remarks().size() == 1; }, 3000)) << "the page's advice shows";
        SettleEventsAndAnimations();
        DescriptionBox* balloon = remarks().first();
        const int seat = int(row->currentPosition());
        if (GameUI::bigLayout()) {
            EXPECT_EQ(seat, shown->arrivalAdvisor()) << "the page's own speaker";
            if (expected > 0) {
                EXPECT_EQ(seat, expected) << "its own seat, or the chief's while that one is away";
            }
        }
        SaveScreenshot(window.get(), QStringLiteral("window-page-advice-%1-%2%3").arg(DeviceProfile::current().name, QString::fromLatin1(name), pass));
        EXPECT_EQ(UnderCover(window.get(), balloon).join(QLatin1Char('\n')).toStdString(), "") << "the advice covers them";
        expectSpeakerMarked(balloon, row, seat);
        ASSERT_FALSE(HasFatalFailure());
        // The rim as the screen draws it: the page's own, or the parchment's it stands on.
        QWidget* installed = screen->installedScreen();
        const auto* drawer = dynamic_cast<const DrawnBorder*>(installed);
        const QRectF rim = drawer ? drawer->drawnBorderRect().translated(QPointF(inRoot(installed).topLeft())) : QRectF();
        EXPECT_FALSE(rim.isEmpty()) << "the screen tells where it draws its page's rim";
        if (!row->speakerMark(seat)->isVisible()) {
            EXPECT_LE(shareAlongRim(*balloon, rim), 0.5) << "the pointer lies along the page's rim and the seat is not marked";
        }
        EXPECT_EQ(seatsPassedOver(window->root(), *balloon, row, seat).join(QStringLiteral(", ")).toStdString(), "")
            << "the pointer to seat " << seat << " runs along the tops of the council's other seats";
        if (GameUI::bigLayout()) {
            EXPECT_TRUE(balloon->pointsAt() && balloon->pointsClearly() && !row->speakerMark(seat)->isVisible())
                << "the page leaves no room for a clear pointer to seat " << seat;
            const QRect body = QRect(balloon->parentWidget()->mapTo(window->root(), balloon->pos()), balloon->size())
                                   .marginsRemoved(balloon->pointerRoom());
            const QRect page = rim.toAlignedRect();
            EXPECT_TRUE(page.contains(body) || !page.intersects(body))
                << "the balloon (" << body.x() << "," << body.y() << " " << body.width() << "x" << body.height()
                << ") stands across the page's rim (" << page.x() << "," << page.y() << " " << page.width() << "x" << page.height() << ")";
        }
        if (GameUI::smallLayout()) {
            windowlook::click(*window, screen->guidance()->hideAdviceButton());
            ASSERT_TRUE(WaitUntil([shown] { return !shown->adviceRow(); }, 3000)) << "the hide button takes the council away";
            SettleEventsAndAnimations();
        }
    };

    // The pages opened from the menu. On the tablet each one's advice is heard again with its own
    // seat's member away, so that its fallback seat speaks.
    PlayerClan* us = PlayerClan::playerClan();
    ASSERT_NE(us, nullptr);
    const int passes = GameUI::bigLayout() ? 2 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        for (const auto& page : pages) {
            if (page.atSacredTime) continue;
            const int ownSeat = page.ownSeat;
            Person* away = us->ringMember(ownSeat);
            ASSERT_TRUE(away && away->isAvailable());
            const int home = away->location();
            if (pass == 1) away->setLocation(loc_Exploring);
            SCOPED_TRACE(QStringLiteral("%1, seat %2 %3").arg(QString::fromLatin1(page.name)).arg(ownSeat).arg(pass == 1 ? "away" : "home").toStdString());
            if (screen->sideMenu()) {
                windowlook::click(*window, screen->sideMenu()->buttonForScreen(page.screen));
            } else {
                windowlook::click(*window, screen->guidance()->menuButton());
                ASSERT_TRUE(WaitUntil([] { return current() == screen_Menu; }, 3000));
                SettleEventsAndAnimations();
                windowlook::click(*window, InstalledScreen<ManagementMenuController>(screen)->buttonForScreen(page.screen));
            }
            ASSERT_TRUE(WaitUntil([&] { return current() == page.screen; }, 3000)) << "the page opens";
            SettleEventsAndAnimations();
            hear(page.name, pass == 1 ? QStringLiteral("-fallback") : QString(), pass == 0 ? ownSeat : 1);
            away->setLocation(home);
            ASSERT_FALSE(HasFatalFailure());
        }
    }

    // The pages of the year's end: the program started anew on a game saved there.
    for (const auto& page : pages) {
        if (!page.atSacredTime) continue;
        SCOPED_TRACE(page.name);
        resumeAtSacredTime(7);
        ASSERT_FALSE(HasFatalFailure());
        screen = shell();
        ASSERT_NE(screen, nullptr);
        ASSERT_EQ(current(), page.screen);
        hear(page.name, QString(), 0);
        ASSERT_FALSE(HasFatalFailure());
    }
}

// Every seat's remark on the Clan page, each face clicked in turn with the council up: the page's
// buttons stand beside the seats on the tablet and above some of them (not over them) on the
// phone. On the tablet each remark points clearly at its speaker's face (its own pointer, or a
// longer one that reads as a pointer), with no seat's mark needed; on the phone, where the row
// stands right under the page's foot, it does so or, where every way to the face would run along
// the other seats' tops, marks the seat. Either way it covers no control and no word of the page.
TEST_P(CouncilWindowTest, EveryClanPageRemarkPointsClearlyAtItsSeat)
{
    resume(5);
    GameScreenController* screen = shell();
    ASSERT_NE(screen, nullptr);
    auto* clan = InstalledScreen<ManagementController>(screen);
    ASSERT_NE(clan, nullptr);
    AdvisorsView* row = councilOf(screen, clan);
    ASSERT_TRUE(row && row->isVisible());
    ASSERT_TRUE(WaitUntil([this] { return remarks().size() == 1; }, 3000)) << "the council's first remark shows";
    SettleEventsAndAnimations();
    const QRectF rim = clan->drawnBorderRect().translated(QPointF(inRoot(clan).topLeft()));
    int heard = 0;
    for (int seat = 1; seat <= row->advisorCount(); ++seat) {
        SCOPED_TRACE(QStringLiteral("seat %1").arg(seat).toStdString());
        const Person* member = row->leaderAtPosition(seat);
        if (!member || !member->isAvailable()) continue;
        if (row->currentPosition() != seat) {
            windowlook::click(*window, row->buttonAtPosition(seat));
            ASSERT_TRUE(WaitUntil([&] { return row->currentPosition() == seat; }, 3000)) << "the clicked seat speaks";
            ASSERT_TRUE(WaitUntil([this] { return remarks().size() == 1; }, 3000)) << "its remark shows";
            SettleEventsAndAnimations();
        }
        ++heard;
        DescriptionBox* balloon = remarks().first();
        SaveScreenshot(window.get(), QStringLiteral("window-clan-remark-%1-seat%2").arg(DeviceProfile::current().name).arg(seat));
        EXPECT_EQ(UnderCover(window.get(), balloon).join(QLatin1Char('\n')).toStdString(), "") << "the remark covers them";
        expectSpeakerMarked(balloon, row, seat);
        ASSERT_FALSE(HasFatalFailure());
        if (GameUI::bigLayout()) {
            EXPECT_TRUE(balloon->pointsAt() && balloon->pointsClearly() && !row->speakerMark(seat)->isVisible())
                << "no clear pointer reaches the seat";
        }
        EXPECT_LE(shareAlongRim(*balloon, rim), 0.5) << "the pointer lies along the page's rim";
        EXPECT_EQ(seatsPassedOver(window->root(), *balloon, row, seat).join(QStringLiteral(", ")).toStdString(), "")
            << "the pointer runs along the tops of the council's other seats";
    }
    EXPECT_GE(heard, 5) << "most of the council is at home";
}

// A remark that comes due only after the saga has opened over Sacred Time (on the tablet the
// chief's greeting as the page comes in, on the phone a face clicked with the council up, each
// held back by the interface's clock until the saga is up) stays beneath the saga, as its
// speaker's row does: the saga shows whole, no balloon of the council over it.
TEST_P(CouncilWindowTest, ARemarkDueAsTheSagaOpensStaysBeneathIt)
{
    savedGame(7, true);
    startOnProfile(0.75);
    ASSERT_FALSE(HasFatalFailure());
    ChooseGameController* chooser = openChooser();
    ASSERT_NE(chooser, nullptr);
    SavedGameCell* saved = cellWithButton(chooser, QStringLiteral("Galdric"), QStringLiteral("RESUME"));
    ASSERT_NE(saved, nullptr);
    // From here the interface's clock moves only when the test moves it: a remark due waits.
    FakeClock clock;
    windowlook::click(*window, saved->button);
    ASSERT_TRUE(WaitUntil([this] { return shell() != nullptr; })) << "RESUME opens the game screen";
    SettleEventsAndAnimations();
    GameScreenController* screen = shell();
    ASSERT_EQ(current(), int(screen_SacredTime));
    auto* sacred = InstalledScreen<SacredTimeScreenController>(screen);
    ASSERT_NE(sacred, nullptr);
    if (GameUI::smallLayout()) {
        // The council up, its row risen and the chief's remark come or due; then another face,
        // whose remark follows its seat's growing.
        AdvisorsView* row = councilOf(screen, sacred);
        ASSERT_FALSE(HasFatalFailure());
        // (The screen's own arrival remark is due a frame after its arrival at the soonest.)
        clock.advance(std::max(GameUI::standardDuration(), 1.0 / 60));
        SettleEventsAndAnimations();
        ASSERT_TRUE(row && row->isVisible()) << "the council is up";
        int other = 0;
        for (int seat = 1; seat <= row->advisorCount() && !other; ++seat) {
            const Person* member = row->leaderAtPosition(seat);
            if (seat != row->currentPosition() && member && member->isAvailable()) other = seat;
        }
        ASSERT_GT(other, 0) << "another seat speaks";
        windowlook::click(*window, row->buttonAtPosition(other));
        SettleEventsAndAnimations();
    }
    ASSERT_TRUE(remarks().isEmpty()) << "the remark is still due";
    ASSERT_GT(clock.pendingBlocks(), 0) << "a remark is due";
    windowlook::click(*window, sacred->sagaButton());
    SettleEventsAndAnimations();
    SagaView* saga = screen->sagaOverlay();
    ASSERT_TRUE(saga && saga->isVisible()) << "the Saga button opens the saga";
    // The remark comes now, the saga up.
    clock.advance(1);
    SettleEventsAndAnimations();
    const QList<DescriptionBox*> late = remarks();
    ASSERT_EQ(late.size(), 1) << "the remark came with the saga up";
    QStringList over;
    const QObjectList& stacked = screen->children();
    for (DescriptionBox* balloon : late) {
        // Where the window shows the balloon's middle it shows the saga; and the pointer it may
        // reach back with (which takes no clicks) is stacked beneath the saga too.
        const QPoint middle = balloon->mapTo(screen, balloon->makePath().boundingRect().center().toPoint());
        QWidget* shows = screen->childAt(middle);
        if (!shows || !(shows == saga || saga->isAncestorOf(shows)))
            over << QStringLiteral("at the remark's middle (%1,%2) the window shows %3, not the saga")
                        .arg(middle.x()).arg(middle.y())
                        .arg(shows ? QString::fromLatin1(shows->metaObject()->className()) : QStringLiteral("nothing"));
        if (QWidget* reach = balloon->reach(); reach && reach->isVisible() && stacked.indexOf(reach) > stacked.indexOf(saga))
            over << QStringLiteral("the remark's pointer stands above the saga");
    }
    if (!over.isEmpty()) SaveScreenshot(window.get(), QStringLiteral("window-remark-over-saga-%1").arg(DeviceProfile::current().name));
    EXPECT_EQ(over.join(QLatin1Char('\n')).toStdString(), "") << "the council's remark shows over the saga";
    SaveScreenshot(window.get(), QStringLiteral("window-saga-with-remark-due-%1").arg(DeviceProfile::current().name));
}

// A face clicked before the council's own word has come keeps its remark: on the tablet the War
// screen's speaker is due a moment after the screen has come in, on the phone the chief as the
// council's row has risen; the click in between is heard, and the word due after it does not
// take its place (the clicked seat's remark went, and the screen's own speaker stood there).
TEST_P(CouncilWindowTest, AFaceClickedBeforeTheCouncilsOwnWordKeepsItsRemark)
{
    resume(5);
    GameScreenController* screen = shell();
    ASSERT_NE(screen, nullptr);
    if (GameUI::bigLayout()) ASSERT_TRUE(WaitUntil([this] { return remarks().size() == 1; }, 3000)) << "the Clan screen's remark on arrival";
    SettleEventsAndAnimations();
    // From here the interface's clock moves only when the test moves it: a remark due waits.
    FakeClock clock;
    openScreenByClicks(screen_War);
    ASSERT_FALSE(HasFatalFailure());
    SettleEventsAndAnimations();
    auto* page = InstalledScreen<ManagementController>(screen);
    ASSERT_NE(page, nullptr);
    // The screen come in: a frame of the interface's clock at a time, up to the frame it arrives in.
    const auto arrived = [page] { return page->isVisible() && !page->testAttribute(Qt::WA_TransparentForMouseEvents); };
    for (int frame = 0; frame < 120 && !arrived(); ++frame) {
        clock.advance(1.0 / 60);
        SettleEventsAndAnimations();
    }
    ASSERT_TRUE(arrived()) << "the War screen comes in";
    AdvisorsView* row = councilOf(screen, page);
    ASSERT_TRUE(row && row->isVisible()) << "the council is up";
    SettleEventsAndAnimations();
    ASSERT_EQ(page->adviceSeat(), 0) << "nobody has spoken on War yet";
    ASSERT_GT(clock.pendingBlocks(), 0) << "the council's own word is due";
    int seat = 0;
    for (int other = 1; other <= row->advisorCount() && !seat; ++other) {
        const Person* member = row->leaderAtPosition(other);
        if (other != row->currentPosition() && other != page->arrivalAdvisor() && member && member->isAvailable()) seat = other;
    }
    ASSERT_GT(seat, 0) << "a seat other than the speaker's is held";
    SCOPED_TRACE(testing::Message() << "seat " << seat << " clicked, seat " << page->arrivalAdvisor() << " War's own speaker");
    windowlook::click(*window, row->buttonAtPosition(seat));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(page->adviceSeat(), seat) << "the click is heard";
    const QString heard = page->adviceText();
    ASSERT_FALSE(heard.isEmpty());
    // The word that was due comes due, and whatever follows from it.
    for (int turn = 0; turn < 2; ++turn) {
        clock.advance(1);
        SettleEventsAndAnimations();
    }
    EXPECT_EQ(page->adviceSeat(), seat) << "the clicked seat still has the word";
    EXPECT_EQ(row->currentPosition(), seat);
    EXPECT_EQ(page->adviceText(), heard);
    const QList<DescriptionBox*> shown = remarks();
    ASSERT_EQ(shown.size(), 1) << "one remark shows";
    EXPECT_TRUE(shown.first()->descriptionLabel()->text().contains(heard.left(20)))
        << "the balloon reads " << shown.first()->descriptionLabel()->text().toStdString() << ", not " << heard.toStdString();
}

// The seats' names share one font, made smaller until every name fits its seat: each name the
// row can fit shows whole, none ends in an ellipsis a fraction of a point short of its room.
TEST_P(CouncilWindowTest, EveryNameTheRowCanFitShowsWhole)
{
    resume(5);
    GameScreenController* screen = shell();
    ASSERT_NE(screen, nullptr);
    auto* clan = qobject_cast<ManagementController*>(screen->installedScreen());
    ASSERT_NE(clan, nullptr);
    AdvisorsView* row = councilOf(screen, clan);
    ASSERT_NE(row, nullptr);
    SettleEventsAndAnimations();
    // Names of the clan's own naming, "Raedwald" a fraction of a point wider than its seat's room
    // at the size the others first fit.
    const QStringList names = {QStringLiteral("Raedwald"), QStringLiteral("Osgar"), QStringLiteral("Gytha"),
                               QStringLiteral("Beornath"), QStringLiteral("Wynflaed"), QStringLiteral("Eadgyth"),
                               QStringLiteral("Merewyn")};
    for (int seat = 1; seat <= 7; ++seat)
        if (Person* person = const_cast<Person*>(row->leaderAtPosition(seat))) person->setName(names[seat - 1]);
    row->updateFaces();
    SettleEventsAndAnimations();
    int shown = 0;
    for (int seat = 1; seat <= 7; ++seat) {
        const Person* person = row->leaderAtPosition(seat);
        QLabel* name = row->nameAtPosition(seat);
        if (!person || !name || !name->isVisible()) continue;
        ++shown;
        EXPECT_EQ(name->text(), person->name()) << "seat " << seat << ", " << name->width() << " points wide";
    }
    EXPECT_GE(shown, 1) << "the row shows names";
}

// The window shows a screen come in before its council speaks, however short the animations
// are set: placing the remark's balloon walks the page's words and controls, and done in the
// turn of the loop that repainted the arrival it held the window still for longer than a frame.
// The viewport's repaints are watched as the side menu's entry brings another screen in: one
// shows the screen arrived with no remark yet, and the remark comes after.
TEST_P(CouncilWindowTest, AScreenShowsArrivedBeforeItsCouncilSpeaks)
{
    resume(5);
    if (!GameUI::bigLayout()) GTEST_SKIP() << "on the phone the council speaks only when asked";
    GameScreenController* screen = shell();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(WaitUntil([this] { return remarks().size() == 1; }, 3000)) << "the Clan screen's remark on arrival";
    SettleEventsAndAnimations();
    ASSERT_NE(screen->sideMenu(), nullptr);
    QWidget* entry = screen->sideMenu()->buttonForScreen(screen_Magic);
    ASSERT_TRUE(entry && entry->isVisible());

    struct Paints : QObject {
        std::function<bool()> arrived, speaks;
        QStringList seen;  // each repaint: whether the screen had arrived, whether a remark showed
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                seen << QStringLiteral("%1/%2").arg(arrived() ? "arrived" : "coming", speaks() ? "remark" : "silent");
            return false;
        }
    } paints;
    paints.arrived = [screen] {
        const BaseController* now = screen->installedScreen();
        return now && now->screenIndex() == screen_Magic && !now->testAttribute(Qt::WA_TransparentForMouseEvents);
    };
    paints.speaks = [this] { return !remarks().isEmpty(); };
    window->view()->viewport()->installEventFilter(&paints);
    windowlook::click(*window, entry);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WaitUntil([&] { return paints.arrived() && paints.speaks(); }, 3000)) << "the Magic screen comes in and its council speaks";
    SettleEventsAndAnimations();
    window->view()->viewport()->removeEventFilter(&paints);
    auto* magic = qobject_cast<ManagementController*>(screen->installedScreen());
    ASSERT_NE(magic, nullptr);
    ASSERT_GT(magic->arrivalAdvisor(), 0) << "someone speaks on the Magic screen's arrival";
    EXPECT_TRUE(paints.seen.contains(QStringLiteral("arrived/silent"))) << "the window's repaints: " << paints.seen.join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(remarks().size(), 1) << "one remark, the Magic screen's";
}

// A remark that comes up at a click on a face is placed once, where placing it again leaves it:
// the placement the screen makes as it takes the balloon in is the one it keeps. Once the page
// has moved, the next face clicked has its remark placed among what stands now, once again.
TEST_P(CouncilWindowTest, AClickedSeatsRemarkIsPlacedOnceWhereItStays)
{
    resume(5);
    GameScreenController* screen = shell();
    ASSERT_NE(screen, nullptr);
    auto* clan = qobject_cast<ManagementController*>(screen->installedScreen());
    ASSERT_NE(clan, nullptr);
    AdvisorsView* row = councilOf(screen, clan);
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(WaitUntil([this] { return remarks().size() == 1; }, 3000)) << "a remark shows";
    SettleEventsAndAnimations();
    // The face of `seat` clicked: its remark comes up placed once, and placing it again leaves it.
    const auto hearOnce = [&](int seat) {
        SCOPED_TRACE(testing::Message() << "seat " << seat);
        const qint64 before = screen->advicePlacements();
        windowlook::click(*window, row->buttonAtPosition(seat));
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(WaitUntil([&] { return row->currentPosition() == seat && remarks().size() == 1; }, 3000)) << "the seat speaks";
        SettleEventsAndAnimations();
        DescriptionBox* remark = remarks().value(0);
        ASSERT_NE(remark, nullptr);
        EXPECT_EQ(screen->advicePlacements() - before, 1) << "placements of the remark";
        const DescriptionBox::Standing placed = remark->standing();
        screen->placeAdvice(remark);
        const DescriptionBox::Standing again = remark->standing();
        EXPECT_EQ(again.geometry, placed.geometry) << "the remark placed again";
        EXPECT_EQ(again.reachTip, placed.reachTip);
        EXPECT_EQ(again.pointerHidden, placed.pointerHidden);
    };
    const auto canSpeak = [row](int seat) { return seat != row->currentPosition() && row->leaderAtPosition(seat) && row->leaderAtPosition(seat)->isAvailable(); };
    int heard = 0;
    for (int seat = 1; seat <= row->advisorCount(); ++seat) {
        if (!canSpeak(seat)) continue;
        hearOnce(seat);
        ASSERT_FALSE(HasFatalFailure());
        ++heard;
    }
    EXPECT_GT(heard, 0) << "some other seat has someone at home";
    const QPoint at = clan->pos();
    clan->move(at + QPoint(0, 3));
    int other = 1;
    while (other <= row->advisorCount() && !canSpeak(other)) ++other;
    ASSERT_LE(other, row->advisorCount()) << "another seat to hear";
    hearOnce(other);
    ASSERT_FALSE(HasFatalFailure());
    clan->move(at);
}

INSTANTIATE_TEST_SUITE_P(Profiles, CouncilWindowTest, ::testing::Values(DeviceLayout::Phone, DeviceLayout::Tablet),
                         [](const auto& info) { return DeviceProfile::profile(info.param).name.toStdString(); });

// A page the council speaks on, as the player reaches it: a management screen opened from the
// menu, a dialog opened by that screen's button, or Sacred Time, on which a saved game resumes.
struct CouncilPage {
    const char* name;
    int screen;
    const char* opener;
    bool atSacredTime;
    quint32 seed;
};

const CouncilPage kCouncilPages[] = {{"Magic", screen_Magic, nullptr, false, 5},
                                     {"War", screen_War, nullptr, false, 5},
                                     {"Sacrifice", screen_Magic, "Sacrifice", false, 5},
                                     {"Caravan", screen_Wealth, "Send Caravan", false, 5},
                                     {"Relations", screen_Relations, nullptr, false, 5},
                                     {"SacredTime", screen_SacredTime, nullptr, true, 7},
                                     // Remarks that found no place of their size clear of the
                                     // phone's boxes and names: the chief's of one year (a long
                                     // one), another seat's of another.
                                     {"SacredTime9", screen_SacredTime, nullptr, true, 9},
                                     {"SacredTime13", screen_SacredTime, nullptr, true, 13}};

// Where the first line of a label's text puts its ink's top, in `root`'s coordinates: the text
// block placed in the label's contents as its alignment places it (it may stand above the label
// itself when the label is lower than its text), and the letters' tight top inside that line.
double inkTop(const QLabel* label, const QWidget* root)
{
    const QFontMetricsF metrics(label->font());
    const QRectF contents = label->contentsRect();
    const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
    const QRectF block = metrics.boundingRect(contents, flags, label->text());
    const QString firstLine = label->text().section(QLatin1Char('\n'), 0, 0);
    return block.top() + metrics.ascent() + metrics.tightBoundingRect(firstLine).top() + label->mapTo(root, QPoint()).y();
}

// Each page the council speaks on, on each profile, in the window at three quarters of the
// game's size, with the council up where the player brings it up (the phone's advice button),
// each seat heard in turn: the page's texts show whole (the Magic screen's blessings, the
// sacrifice's choices), a management page's words keep clear of its top border, and each remark
// lies clear of the HUD's own buttons ("?" at Sacred Time) and points at its seat without running
// along the tops of the others.
class CouncilPageWindowTest : public AppShellFixture, public ::testing::WithParamInterface<std::tuple<DeviceLayout, CouncilPage>> {
protected:
    void SetUp() override
    {
        AppShellFixture::SetUp();
        useLayout(std::get<0>(GetParam()));
    }
    GameScreenController* shell() const { return window ? window->gameScreen() : nullptr; }
    static int current() { return GameController::sharedController().currentScreen(); }
    void click(const QWidget* widget) { windowlook::click(*window, widget); }
    QRectF inRoot(const QWidget* w) const { return QRectF(w->mapTo(window->root(), QPoint()), w->size()); }

    DescriptionBox* remark() const
    {
        for (DescriptionBox* box : window->root()->findChildren<DescriptionBox*>())
            if (box->isVisible() && box->style() == 'A') return box;
        return nullptr;
    }

    // The page reached as the player reaches it.
    void open(const CouncilPage& page)
    {
        savedGame(page.seed, page.atSacredTime);
        startOnProfile(std::get<0>(GetParam()), 0.75);
        ASSERT_FALSE(HasFatalFailure());
        resumeSavedGame();
        ASSERT_FALSE(HasFatalFailure());
        if (current() != page.screen) {
            if (GameUI::smallLayout()) {
                click(shell()->guidance()->menuButton());
                ASSERT_TRUE(WaitUntil([] { return current() == screen_Menu; }, 3000));
                SettleEventsAndAnimations();
                click(InstalledScreen<ManagementMenuController>(shell())->buttonForScreen(page.screen));
            } else {
                click(shell()->sideMenu()->buttonForScreen(page.screen));
            }
            ASSERT_TRUE(WaitUntil([&] { return current() == page.screen; }, 3000)) << "the page opens";
            SettleEventsAndAnimations();
        }
        if (!page.opener) return;
        QAbstractButton* opener = nullptr;
        for (auto* button : shell()->installedScreen()->findChildren<QAbstractButton*>())
            if (button->isVisible() && button->isEnabled() && button->accessibleName() == QLatin1String(page.opener)) opener = button;
        ASSERT_NE(opener, nullptr) << page.opener;
        click(opener);
        ASSERT_TRUE(WaitUntil([this] { return InstalledScreen<ManagementDialogController>(shell()) != nullptr; }, 3000)) << "the dialog opens";
        SettleEventsAndAnimations();
    }

    // The words of a management page start a little below its top border's inner edge.
    void expectWordsBelowTheTopBorder(ManagementController* page)
    {
        constexpr double kPenHalf = 1.25;
        constexpr double kBorderGap = 6;
        const double border = page->pageRect().top() + inRoot(page).top() + kPenHalf;
        for (auto* label : page->findChildren<QLabel*>()) {
            if (!label->isVisible() || label->text().trimmed().isEmpty()) continue;
            EXPECT_GE(inkTop(label, window->root()) - border, kBorderGap)
                << "\"" << label->text().toStdString() << "\" stands against the page's top border";
        }
    }
};

TEST_P(CouncilPageWindowTest, ThePageShowsWholeWithTheCouncilUpAndItsRemarksClearOfTheHud)
{
    const CouncilPage& page = std::get<1>(GetParam());
    open(page);
    ASSERT_FALSE(HasFatalFailure());
    // The page speaking: a management page, or one on a parchment (a dialog, Sacred Time).
    auto* speaking = InstalledScreen<ManagementController>(shell());
    ASSERT_NE(speaking, nullptr);
    auto* sheetless = qobject_cast<ManagementController*>(shell()->installedScreen());
    GuidanceController* hud = shell()->guidance();
    AdvisorsView* row = nullptr;
    if (GameUI::smallLayout()) {
        click(hud->adviceButton());
        ASSERT_TRUE(WaitUntil([speaking] { return speaking->adviceRow() && speaking->adviceRow()->isVisible(); }, 3000))
            << "the advice button brings the council up";
        row = speaking->adviceRow();
    } else {
        row = hud->advisorsRow();
    }
    ASSERT_TRUE(row && row->isVisible());
    int heard = 0;
    for (int seat = 1; seat <= row->advisorCount(); ++seat) {
        const Person* member = row->leaderAtPosition(seat);
        if (!member || !member->isAvailable()) continue;
        SCOPED_TRACE(testing::Message() << "seat " << seat);
        if (row->currentPosition() != seat || !remark()) click(row->buttonAtPosition(seat));
        ASSERT_TRUE(WaitUntil([&] { return row->currentPosition() == seat && remark(); }, 3000)) << "the seat's remark shows";
        SettleEventsAndAnimations();
        ++heard;
        DescriptionBox* balloon = remark();
        const QRectF drawn = balloon->makePath().boundingRect().translated(inRoot(balloon).topLeft());
        // Clear of them by the room their focus ring takes.
        for (ControlButton* button : hud->findChildren<ControlButton*>()) {
            if (!button->isVisible() || row->isAncestorOf(button)) continue;
            const QRectF ringed = inRoot(button).adjusted(-FocusRing::kWidth, -FocusRing::kWidth, FocusRing::kWidth, FocusRing::kWidth);
            EXPECT_FALSE(drawn.intersects(ringed)) << "the remark lies over the HUD's " << button->accessibleName().toStdString() << " or its ring";
        }
        // Nor over the page's words, nor over a control of the page, as far as they show (the
        // phone's parchment scrolled).
        for (QWidget* w : speaking->findChildren<QWidget*>()) {
            if (!w->isVisible() || balloon->isAncestorOf(w)) continue;
            const QRectF shows = QRectF(w->visibleRegion().boundingRect()).translated(inRoot(w).topLeft());
            if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().trimmed().isEmpty()) {
                const QRectF ink = QRectF(QFontMetricsF(label->font()).boundingRect(label->contentsRect(),
                                                                                    int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0),
                                                                                    label->text()))
                                       .translated(inRoot(label).topLeft()) & shows;
                EXPECT_FALSE(drawn.intersects(ink)) << "the remark lies over the page's words \"" << label->text().left(40).toStdString() << "\"";
            } else if (qobject_cast<QAbstractButton*>(w) && w->isEnabled()) {
                EXPECT_FALSE(drawn.intersects(shows)) << "the remark lies over the page's " << w->accessibleName().toStdString();
            }
        }
        // Its pointer comes to its own face, not along the tops of the other seats.
        EXPECT_EQ(seatsPassedOver(window->root(), *balloon, row, seat).join(QStringLiteral(", ")).toStdString(), "")
            << "the pointer runs along the tops of the council's other seats";
        // Nor over any word the player reads, the map's names among them, nor a control.
        const QStringList under = UnderCover(window.get(), balloon);
        EXPECT_EQ(under.join(QLatin1Char('\n')).toStdString(), "") << "the remark covers them";
        SaveScreenshot(window.get(), QStringLiteral("window-council-page-%1-%2-seat%3")
                                         .arg(QString::fromLatin1(page.name), DeviceProfile::current().name).arg(seat));
    }
    EXPECT_GE(heard, 3) << "the council spoke";
    // The page as it stands beside the council, the remark up or not.
    const QStringList cut = CutTexts(window.get());
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
    if (sheetless) expectWordsBelowTheTopBorder(sheetless);
}

INSTANTIATE_TEST_SUITE_P(Profiles, CouncilPageWindowTest, ::testing::Combine(::testing::Values(DeviceLayout::Phone, DeviceLayout::Tablet),
                                                                             ::testing::ValuesIn(kCouncilPages)),
                         [](const auto& info) {
                             return DeviceProfile::profile(std::get<0>(info.param)).name.toStdString() + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
