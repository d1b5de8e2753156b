// The list filter: where the titles stand, which show and which are left out at the strip's
// ends, which title a tap or a resting strip picks, how often the owner is told, and the spoken
// value and steps.
#include "DrawingChecks.h"
#include "UiHarness.h"

#include "platform/Assert.h"
#include "ui/toolkit/ListFilter.h"
#include "ui/toolkit/ScreenReader.h"
#include "ui/toolkit/SmallViews.h"
#include "ui/toolkit/StandardLabel.h"
#include "ui/toolkit/UIView+Corvel.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <cmath>
#include <memory>

namespace {

TEST(ListFilterGeometryTest, FirstAndLastTitlesCanBeCentred)
{
    struct Case {
        QList<double> widths;
        double strip;
        QList<double> xs;
        double content;
    } cases[] = {
        {{60, 80, 70}, 320, {130, 190, 270}, 465},
        {{100}, 300, {100}, 300},
        {{40, 40, 40, 40}, 200, {80, 120, 160, 200}, 320},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < c.xs.size(); ++i)
            EXPECT_DOUBLE_EQ(ListFilterGeometry::segmentX(c.widths, c.strip, i), c.xs[i]) << "title " << i;
        EXPECT_DOUBLE_EQ(ListFilterGeometry::contentWidth(c.widths, c.strip), c.content);
    }
}

class ListFilterTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        window = std::make_unique<QWidget>();
        window->resize(420, 80);
        window->setStyleSheet(QStringLiteral("background: #F2E8D5;"));
        filter = new ListFilter(window.get());
        filter->setGeometry(50, 20, 320, 40);
        filter->setSegments({QStringLiteral("A-Z"), QStringLiteral("Bargaining"), QStringLiteral("Combat"),
                             QStringLiteral("Diplomacy"), QStringLiteral("Magic")});
        filter->addTarget(window.get(), [this] { ++actions; });
        window->show();
    }
    void TearDown() override
    {
        SetScreenReaderRunningForTesting(std::nullopt);
        window.reset();
        UiTest::TearDown();
    }
    int offset() const { return filter->scroller()->horizontalScrollBar()->value(); }
    // The offset that centres title `i` under the arrow.
    int centredOffset(int i) const
    {
        const QRectF r = filter->segments()->boundsOf(i);
        return int(std::lround(r.x() - (filter->width() - r.width()) / 2));
    }
    void tapTitle(int i)
    {
        QTest::mouseClick(filter->segments(), Qt::LeftButton, {}, filter->segments()->boundsOf(i).center().toPoint());
    }

    std::unique_ptr<QWidget> window;
    ListFilter* filter = nullptr;
    int actions = 0;
};

TEST_F(ListFilterTest, TitlesAreMeasuredAndLaidOutAcrossTheStrip)
{
    ListFilterSegments* s = filter->segments();
    ASSERT_EQ(s->count(), 5);
    QList<double> widths;
    for (int i = 0; i < s->count(); ++i) {
        EXPECT_GT(s->segmentWidth(i), 8) << i;
        widths.append(s->segmentWidth(i));
    }
    EXPECT_GT(s->segmentWidth(1), s->segmentWidth(2)) << "Bargaining is wider than Combat";
    EXPECT_EQ(s->width(), int(std::ceil(ListFilterGeometry::contentWidth(widths, 320))));
    EXPECT_EQ(s->height(), 39);
    // Titles touch: each starts where the one before ends.
    for (int i = 1; i < s->count(); ++i)
        EXPECT_DOUBLE_EQ(s->boundsOf(i).left(), s->boundsOf(i - 1).right()) << i;
    EXPECT_THROW(s->setSegments(QStringList(11, QStringLiteral("X"))), NSInternalInconsistencyException);
}

// The arrow under the middle of the strip is drawn, and the current title has a glow of the
// theme's glow colour around it that no other title has.
TEST_F(ListFilterTest, TheArrowMarksTheMiddleAndTheCurrentTitleGlows)
{
    filter->setValue(1);
    QLabel* arrow = filter->arrow();
    ASSERT_FALSE(arrow->pixmap().isNull()) << "the arrow's picture is in the bundle";
    EXPECT_TRUE(arrow->isVisible());
    EXPECT_NEAR(arrow->geometry().center().x() + 0.5, filter->width() / 2.0, 1.0);
    EXPECT_EQ(arrow->geometry().bottom() + 1, filter->height());

    const QImage shot = filter->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Ink of the arrow straight under the middle.
    int ink = 0;
    for (int y = arrow->y(); y < filter->height(); ++y)
        for (int x = filter->width() / 2 - 3; x <= filter->width() / 2 + 3; ++x)
            if (qRed(shot.pixel(x, y)) < 0xA0) ++ink;
    EXPECT_GT(ink, 5) << "the arrow shows";

    // Glow: lighter than ink yet yellower than the page, around the title and not elsewhere.
    const QColor page(0xF2, 0xE8, 0xD5);
    const int scroll = offset();
    const auto glowing = [&](int title) {
        const QRect r = filter->segments()->boundsOf(title).toRect().translated(-scroll, 0);
        int count = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = std::max(0, r.left()); x <= std::min(shot.width() - 1, r.right()); ++x) {
                const QRgb pixel = shot.pixel(x, y);
                if (qRed(pixel) >= 0xEE && qBlue(pixel) <= page.blue() - 20) ++count;
            }
        return count;
    };
    EXPECT_GT(glowing(1), 20) << "the current title glows";
    EXPECT_EQ(glowing(2), 0) << "the next one does not";
    SaveScreenshot(window.get(), QStringLiteral("list-filter-glow"));
}

// A glow is made once and drawn again after: whichever title was lit before, the strip with a
// title current looks exactly as a new strip with it current.
TEST_F(ListFilterTest, EachTitleGlowsAsOnANewStripWhateverGlowedBefore)
{
    // Without the keys' ring, which only the strip that has the keys draws.
    const auto shotOf = [](ListFilter* strip) {
        if (QWidget* keys = QApplication::focusWidget(); keys && (keys == strip || strip->isAncestorOf(keys))) keys->clearFocus();
        SettleEventsAndAnimations();
        return strip->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    const auto newStripShowing = [&](int title) {
        // Its glow made anew, not taken from those kept.
        ListFilter::forgetGlows();
        auto* fresh = new ListFilter(window.get());
        fresh->setGeometry(filter->geometry());
        fresh->setSegments({QStringLiteral("A-Z"), QStringLiteral("Bargaining"), QStringLiteral("Combat"), QStringLiteral("Diplomacy"),
                            QStringLiteral("Magic")});
        fresh->show();
        SettleEventsAndAnimations();
        fresh->setValue(title);
        SettleEventsAndAnimations();
        const QImage shot = shotOf(fresh);
        delete fresh;
        return shot;
    };
    for (int title : {1, 2, 4, 1}) {
        SCOPED_TRACE(title);
        filter->setValue(title);
        SettleEventsAndAnimations();
        const QImage kept = shotOf(filter);
        EXPECT_TRUE(kept == newStripShowing(title)) << "drawn as a new strip draws it";
    }
}

TEST_F(ListFilterTest, SetValueTellsTheOwnerTwiceForANewIndexAndOnceForTheFirstUnchanged)
{
    filter->setValue(0);
    EXPECT_EQ(actions, 1) << "the first setting always tells the owner";
    filter->setValue(0);
    EXPECT_EQ(actions, 1) << "later settings of the same index are silent";
    filter->setValue(3);
    EXPECT_EQ(actions, 3) << "a new index runs the action twice";
    EXPECT_EQ(filter->value(), 3);
    EXPECT_EQ(offset(), centredOffset(3));
    filter->setValue(3);
    EXPECT_EQ(actions, 3);
}

TEST_F(ListFilterTest, TapPicksATitleAndASecondTapOnItSendsNothing)
{
    tapTitle(1);
    EXPECT_EQ(filter->value(), 1);
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(offset(), centredOffset(1));
    tapTitle(1);
    EXPECT_EQ(actions, 1);
    // A touch outside every title changes nothing.
    QTest::mouseClick(filter->segments(), Qt::LeftButton, {}, QPoint(2, 10));
    EXPECT_EQ(filter->value(), 1);
    EXPECT_EQ(actions, 1);
    SaveScreenshot(window.get(), QStringLiteral("list-filter-bargaining"));
}

TEST_F(ListFilterTest, RestingStripPicksTheTitleUnderTheCentre)
{
    // Scrolled so that the middle of title 2 is under the arrow, a few points off.
    filter->scroller()->horizontalScrollBar()->setValue(centredOffset(2) + 5);
    filter->selectFromScroll();
    EXPECT_EQ(filter->value(), 2);
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(offset(), centredOffset(2));

    // Coming to rest over the current title centres it again, animated, and tells the owner again.
    filter->scroller()->horizontalScrollBar()->setValue(centredOffset(2) - 6);
    filter->selectFromScroll();
    EXPECT_EQ(actions, 2);
    QAbstractAnimation* a = UIViewCorvel::runningAnimation(filter->scroller(), QStringLiteral("filterOffset"));
    ASSERT_NE(a, nullptr);
    a->setCurrentTime(a->totalDuration());
    EXPECT_EQ(offset(), centredOffset(2));

    // Under a screen reader scrolling never changes the value.
    SetScreenReaderRunningForTesting(true);
    filter->scroller()->horizontalScrollBar()->setValue(centredOffset(4));
    filter->selectFromScroll();
    EXPECT_EQ(filter->value(), 2);
    EXPECT_EQ(actions, 2);
}

// More titles than the strip holds: with each title current in turn, every title shows whole
// or not at all (none drawn on past an end, as CutTexts reads the strip), the current one always
// shows, and an end beyond which titles lie shows a chevron there, an end with none beyond it none.
TEST_F(ListFilterTest, ATitleShowsWholeOrNotAtAllAndAChevronTellsOfTheRest)
{
    ListFilterSegments* s = filter->segments();
    // Ink (beyond a trace) in a rectangle of the filter's own coordinates, as the window shows it.
    const auto inkIn = [&](const QRectF& area) {
        const QImage shot = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect r = area.translated(filter->pos()).toAlignedRect() & shot.rect();
        int ink = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) ink += qRed(shot.pixel(x, y)) < 0xB0 ? 1 : 0;
        return ink;
    };
    // A title's words, and the strip's end rooms, in the filter's coordinates (the arrow's rows left out).
    const int wordsHeight = filter->arrow()->y();
    const auto inFilter = [&](QRectF r) {
        r.translate(QPointF(s->mapTo(filter, QPoint(0, 0))));
        return QRectF(r.left(), 0, r.width(), wordsHeight);
    };
    int leftOut = 0;
    for (int current = 0; current < s->count(); ++current) {
        SCOPED_TRACE(current);
        filter->setValue(current);
        SettleEventsAndAnimations();
        const QStringList cut = CutTexts(window.get());
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
        bool beyondLeft = false, beyondRight = false;
        for (int i = 0; i < s->count(); ++i) {
            const QRectF words = inFilter(s->titleRect(i));
            const QRectF strip = QRectF(filter->rect()).adjusted(ListFilterSegments::kChevronRoom, 0, -ListFilterSegments::kChevronRoom, 0);
            const bool whole = strip.contains(QRectF(words.left(), 1, words.width(), 1));
            EXPECT_EQ(s->titleShows(i), whole) << s->segmentName(i).toStdString();
            if (i == current) {
                EXPECT_TRUE(whole) << "the current title shows";
            }
            if (whole) {
                EXPECT_GT(inkIn(words), 20) << s->segmentName(i).toStdString() << " shows";
            } else {
                ++leftOut;
                (words.center().x() < filter->width() / 2.0 ? beyondLeft : beyondRight) = true;
                EXPECT_EQ(inkIn(words & strip), 0) << s->segmentName(i).toStdString() << " is left out, not drawn cut";
            }
        }
        const QRectF leftEnd(0, 0, ListFilterSegments::kChevronRoom, wordsHeight);
        const QRectF rightEnd(filter->width() - ListFilterSegments::kChevronRoom, 0, ListFilterSegments::kChevronRoom, wordsHeight);
        EXPECT_EQ(inkIn(leftEnd) > 0, beyondLeft) << "the left end's chevron";
        EXPECT_EQ(inkIn(rightEnd) > 0, beyondRight) << "the right end's chevron";
    }
    EXPECT_GT(leftOut, 0) << "the strip holds fewer titles than it has";
    SaveScreenshot(window.get(), QStringLiteral("list-filter-ends"));
}

// While the strip holds the keys, Right, Left, Home and End step the titles as taps on them do:
// each new title is the selection model's current row, centred under the arrow, and tells the
// owner once; a step past an end changes nothing. A tap then moves the same current row.
TEST_F(ListFilterTest, KeysStepTheTitlesAsTapsDo)
{
    ASSERT_TRUE(filter->focusPolicy() & Qt::TabFocus) << "the strip is a stop of Tab";
    filter->setFocus(Qt::TabFocusReason);
    struct Step {
        Qt::Key key;
        int title;
        int actions;
    };
    const Step steps[] = {{Qt::Key_Right, 1, 1}, {Qt::Key_Right, 2, 2}, {Qt::Key_End, 4, 3}, {Qt::Key_Right, 4, 3},
                          {Qt::Key_Left, 3, 4},  {Qt::Key_Home, 0, 5},  {Qt::Key_Left, 0, 5}};
    for (const Step& step : steps) {
        QTest::keyClick(filter, step.key);
        EXPECT_EQ(filter->value(), step.title) << "key " << step.key;
        EXPECT_EQ(filter->segments()->selectionModel()->currentIndex().row(), step.title) << "key " << step.key;
        EXPECT_EQ(offset(), centredOffset(step.title)) << "key " << step.key;
        EXPECT_EQ(actions, step.actions) << "key " << step.key;
    }
    tapTitle(2);
    EXPECT_EQ(filter->segments()->selectionModel()->currentIndex().row(), 2);
    EXPECT_EQ(actions, 6);
    // Keys the strip has no use for go on to its parent.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(filter, &down);
    EXPECT_FALSE(down.isAccepted());
    EXPECT_EQ(filter->value(), 2);
}

TEST_F(ListFilterTest, SpokenValueAndStepsStopAtTheEnds)
{
    ListFilterSegments* s = filter->segments();
    EXPECT_EQ(s->accessibilityValue(), QStringLiteral("Alphabetical"));
    s->accessibilityDecrement();
    EXPECT_EQ(s->value(), 0);
    for (int i = 0; i < 7; ++i) s->accessibilityIncrement();
    EXPECT_EQ(s->value(), 4);
    EXPECT_EQ(s->accessibilityValue(), QStringLiteral("Magic"));
    EXPECT_EQ(actions, 4) << "each step that moves tells the owner";
}

}  // namespace
