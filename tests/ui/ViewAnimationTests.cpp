// The shared view animations, stepped through their running animations: fades that do nothing
// when the view is already as asked, a hide that ends hidden at full alpha, delays, slides that
// end with the transform put back, the spring entrance, the pulse, the fade through black with
// its pause, the off-screen translations, transforms and masks as painted, layers made for views
// that show nothing yet, the blackdrop's own fade, the two layout helpers, and the count of
// running animations that the tests wait on.
#include "UiHarness.h"

#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/SmallViews.h"
#include "ui/toolkit/UIView+Corvel.h"
#include "ui/toolkit/ViewLayer.h"
#include "WaitUntil.h"

#include "platform/Dispatch.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QThread>
#include <memory>
#include <set>
#include <vector>

namespace {
using namespace UIViewCorvel;

void showFromBottomWithDurationNoCompletion(QWidget* view, double duration, double delay)
{
    showFromBottomWithDuration(view, duration, delay);
}

class ViewAnimationTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        window.resize(300, 200);
        window.setAutoFillBackground(true);
        QPalette p = window.palette();
        p.setColor(QPalette::Window, Qt::white);
        window.setPalette(p);
        view = new QWidget(&window);
        view->setGeometry(100, 50, 40, 40);
        view->setAutoFillBackground(true);
        QPalette red = view->palette();
        red.setColor(QPalette::Window, Qt::red);
        view->setPalette(red);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Moves the view's animation of `key` to `ms` milliseconds in.
    void stepTo(const char* key, int ms)
    {
        QAbstractAnimation* a = runningAnimation(view, QString::fromLatin1(key));
        ASSERT_NE(a, nullptr) << key;
        a->setCurrentTime(ms);
    }
    QColor shown(int x, int y) { return window.grab().toImage().pixelColor(x, y); }

    QWidget window;
    QWidget* view = nullptr;
};

TEST_F(ViewAnimationTest, FadesDoNothingWhenTheViewIsAlreadyAsAsked)
{
    setHiddenWithFade(view, false);
    EXPECT_EQ(runningAnimation(view, QStringLiteral("alpha")), nullptr);
    view->hide();
    setHiddenWithFade(view, true);
    EXPECT_EQ(runningAnimation(view, QStringLiteral("alpha")), nullptr);
    EXPECT_TRUE(view->isHidden());

    // Without a duration: at once, the alpha left as it was.
    view->show();
    setAlpha(view, 0.7);
    setHiddenWithFade(view, true, 0);
    EXPECT_TRUE(view->isHidden());
    EXPECT_DOUBLE_EQ(alpha(view), 0.7);
}

TEST_F(ViewAnimationTest, AHideFadeEndsHiddenAtFullAlpha)
{
    setHiddenWithFade(view, true, 0.2);
    EXPECT_FALSE(view->isHidden());
    stepTo("alpha", 100);
    EXPECT_NEAR(alpha(view), 0.5, 0.01);
    const QColor half = shown(120, 70);
    EXPECT_GT(half.green(), 100);  // red over white, half faded
    EXPECT_LT(half.green(), 160);
    stepTo("alpha", 200);
    EXPECT_TRUE(view->isHidden());
    EXPECT_EQ(alpha(view), 1.0);
    // So a plain show shows it fully.
    view->show();
    EXPECT_EQ(shown(120, 70), QColor(Qt::red));

    // Showing fades in from nothing.
    view->hide();
    setHiddenWithFade(view, false, 0.2);
    EXPECT_FALSE(view->isHidden());
    EXPECT_EQ(alpha(view), 0.0);
    EXPECT_EQ(shown(120, 70), QColor(Qt::white));
    stepTo("alpha", 200);
    EXPECT_EQ(alpha(view), 1.0);
}

TEST_F(ViewAnimationTest, ANewFadeStopsTheRunningOne)
{
    setHiddenWithFade(view, true, 0.2);
    stepTo("alpha", 100);
    // Hidden at once: the interrupted fade still completes, so the alpha is whole again.
    setHiddenWithFade(view, true, 0);
    EXPECT_TRUE(view->isHidden());
    EXPECT_EQ(alpha(view), 1.0);
    EXPECT_EQ(runningAnimation(view, QStringLiteral("alpha")), nullptr);

    // A show during a hide fade wins: the hide's end does not hide the view again.
    view->show();
    setHiddenWithFade(view, true, 0.2);
    stepTo("alpha", 100);
    view->hide();  // hidden by someone else mid-fade
    setHiddenWithFade(view, false, 0.2);
    stepTo("alpha", 200);
    EXPECT_FALSE(view->isHidden());
    EXPECT_EQ(alpha(view), 1.0);
}

TEST_F(ViewAnimationTest, DelayedFadesWaitForTheirDelay)
{
    setHiddenWithFade(view, true, 0.2, 0);
    EXPECT_NE(runningAnimation(view, QStringLiteral("alpha")), nullptr);
    stepTo("alpha", 200);
    ASSERT_TRUE(view->isHidden());

    setHiddenWithFade(view, false, 0.05, 0.1);
    EXPECT_TRUE(view->isHidden());
    EXPECT_EQ(runningAnimation(view, QStringLiteral("alpha")), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view->isHidden(); }, 2000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return alpha(view) == 1.0; }, 2000));
}

// What the tests and benchmarks wait for: every running animation under the root, but none of
// a view that passes by itself (a scene's change label lingers for seconds on its way out) or of
// a view inside one; a finished or stopped animation is not running.
TEST_F(ViewAnimationTest, TheRunningCountLeavesOutViewsThatPassByThemselves)
{
    struct Case {
        const char* name;
        bool viewPasses;
        bool holderPasses;
        bool plainSiblingMoves;
        int expected;
    };
    const Case cases[] = {
        {"a plain view", false, false, false, 1},
        {"a passing view", true, false, false, 0},
        {"a view inside a passing one", false, true, false, 0},
        {"a passing view beside a plain one that moves", true, false, true, 1},
        {"two plain views", false, false, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* holder = new QWidget(&window);
        auto* moving = new QWidget(holder);
        auto* sibling = new QWidget(&window);
        if (c.holderPasses) holder->setProperty(kPassingProperty, true);
        if (c.viewPasses) moving->setProperty(kPassingProperty, true);
        // Ten seconds: nothing ends while the count is taken.
        animate(moving, QStringLiteral("slide"), 10, 0, [](double) {});
        if (c.plainSiblingMoves) animate(sibling, QStringLiteral("slide"), 10, 0, [](double) {});
        EXPECT_EQ(runningAnimationCount(&window), c.expected);
        stopAnimation(moving, QStringLiteral("slide"), false);
        stopAnimation(sibling, QStringLiteral("slide"), false);
        EXPECT_EQ(runningAnimationCount(&window), 0) << "stopped";
        delete holder;
        delete sibling;
    }
}

TEST_F(ViewAnimationTest, APulseFadesOutAndBackIn)
{
    // Counts the view's hiding and showing as they happen.
    struct Watch : QObject {
        int hides = 0, shows = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Hide) ++hides;
            if (e->type() == QEvent::Show) ++shows;
            return false;
        }
    } watch;
    view->installEventFilter(&watch);
    pulseWithDuration(view, 0.2);
    // The fade out runs to its end before the delayed fade in starts (stepped here, so a busy
    // machine cannot let the showing half overtake it: that case has its own test below).
    stepTo("alpha", 90);
    EXPECT_TRUE(view->isHidden());
    EXPECT_EQ(watch.hides, 1);
    EXPECT_EQ(watch.shows, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return watch.shows == 1; }, 2000));
    // The fade in runs to its end (a busy machine may have ended it already).
    if (QAbstractAnimation* fadeIn = runningAnimation(view, QStringLiteral("alpha"))) {
        fadeIn->setCurrentTime(90);
    }
    EXPECT_EQ(alpha(view), 1.0);
    EXPECT_EQ(runningAnimation(view, QStringLiteral("alpha")), nullptr);
    EXPECT_FALSE(view->isHidden());
    EXPECT_EQ(watch.hides, 1);
    view->removeEventFilter(&watch);
}

TEST_F(ViewAnimationTest, ShowingAViewStillFadingOutKeepsItShown)
{
    // The pulse's showing half may come while its hiding half is still under way (a busy
    // event loop): the view must end up shown.
    setHiddenWithFade(view, true, 0.2);
    ASSERT_FALSE(view->isHidden());
    const QPointer<QAbstractAnimation> hiding = runningAnimation(view, QStringLiteral("alpha"));
    ASSERT_FALSE(hiding.isNull());
    setHiddenWithFade(view, false, 0.05);
    // The hiding fade is over for good: nothing is left to hide the view when its time is up.
    EXPECT_TRUE(hiding.isNull() || hiding->state() == QAbstractAnimation::Stopped);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !runningAnimation(view, QStringLiteral("alpha")); }, 2000));
    EXPECT_FALSE(view->isHidden());
    EXPECT_EQ(alpha(view), 1.0);
}

TEST_F(ViewAnimationTest, SlidesEndWithTheTransformPutBack)
{
    const QTransform resting = QTransform::fromTranslate(5, 0);
    setTransform(view, resting);

    view->hide();
    hideToLeftWithDuration(view, 0.2, 0);
    EXPECT_EQ(runningAnimation(view, QStringLiteral("transform")), nullptr);
    view->show();

    hideToLeftWithDuration(view, 0.2, 0);
    stepTo("transform", 100);
    EXPECT_NEAR(transform(view).dx(), 5 - 20, 0.5);
    stepTo("transform", 200);
    EXPECT_TRUE(view->isHidden());
    EXPECT_EQ(transform(view), resting);

    // A show from the bottom starts at once, from a view's height below.
    showFromBottomWithDuration(view, 0.2, 0);
    EXPECT_FALSE(view->isHidden());
    EXPECT_EQ(transform(view), QTransform(resting).translate(0, 40));
    stepTo("transform", 200);
    EXPECT_EQ(transform(view), resting);
    bool done = false;
    showFromTopWithDuration(view, 0.2, 0, [&] { done = true; });
    EXPECT_EQ(transform(view), QTransform(resting).translate(0, -40));
    stepTo("transform", 100);
    EXPECT_NEAR(transform(view).dy(), -20, 0.5);
    stepTo("transform", 200);
    EXPECT_TRUE(done);
    EXPECT_EQ(transform(view), resting);

    // Each direction goes the view's own width or height.
    struct Case {
        void (*slide)(QWidget*, double, double);
        double dx, dy;
    };
    for (const Case& c : {Case{&hideToBottomWithDuration, 0, 40}, Case{&hideToTopWithDuration, 0, -40},
                          Case{&hideToRightWithDuration, 40, 0}}) {
        view->show();
        c.slide(view, 0.2, 0);
        stepTo("transform", 100);
        EXPECT_NEAR(transform(view).dx(), 5 + c.dx / 2, 0.5);
        EXPECT_NEAR(transform(view).dy(), c.dy / 2, 0.5);
        stepTo("transform", 200);
        EXPECT_TRUE(view->isHidden());
    }
    for (auto show : {&showFromLeftWithDuration, &showFromRightWithDuration}) {
        show(view, 0.2, 0);
        EXPECT_NEAR(std::abs(transform(view).dx() - 5), 40, 1e-9);
        stepTo("transform", 200);
        EXPECT_EQ(transform(view), resting);
    }
}

// A slide that starts before the last one has ended goes to and from the view's resting place:
// a view sent away while it comes in, or called back while it leaves, rests where it rested
// before once the slides are over, and shows when the last slide shows it.
TEST_F(ViewAnimationTest, ASlideCutShortLeavesTheViewAtItsRestingPlace)
{
    const QTransform resting = QTransform::fromTranslate(5, 0);
    struct Step {
        void (*slide)(QWidget*, double, double);
        int cutAtMs;  // how far the slide runs before the next one starts; -1 runs it to its end
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        bool shownAtEnd;
    };
    const std::vector<Case> cases = {
        {"in, cut by out, in again", {{&showFromRightWithDuration, 0}, {&hideToRightWithDuration, -1}, {&showFromRightWithDuration, -1}}, true},
        {"in halfway, cut by out, in again", {{&showFromRightWithDuration, 100}, {&hideToRightWithDuration, -1}, {&showFromRightWithDuration, -1}}, true},
        {"out halfway, cut by in", {{&hideToRightWithDuration, 100}, {&showFromRightWithDuration, -1}}, true},
        {"out at its start, cut by in", {{&hideToBottomWithDuration, 0}, {&showFromBottomWithDurationNoCompletion, -1}}, true},
        {"in from the left cut by out to the left twice", {{&showFromLeftWithDuration, 50}, {&hideToLeftWithDuration, 100}, {&showFromLeftWithDuration, 100}, {&hideToLeftWithDuration, -1}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stopAnimation(view, QStringLiteral("transform"), false);
        setTransform(view, resting);
        view->show();
        for (const Step& step : c.steps) {
            step.slide(view, 0.2, 0);
            if (QAbstractAnimation* running = runningAnimation(view, QStringLiteral("transform")))
                running->setCurrentTime(step.cutAtMs < 0 ? 200 : step.cutAtMs);
        }
        EXPECT_EQ(runningAnimation(view, QStringLiteral("transform")), nullptr);
        EXPECT_EQ(transform(view), resting) << "rests at " << transform(view).dx() << "," << transform(view).dy();
        EXPECT_EQ(view->isVisible(), c.shownAtEnd);
    }
}

TEST_F(ViewAnimationTest, TransformsArePainted)
{
    setTransform(view, QTransform::fromTranslate(100, 0));
    EXPECT_EQ(view->geometry(), QRect(100, 50, 40, 40));  // the widget itself stays
    EXPECT_EQ(shown(120, 70), QColor(Qt::white));
    EXPECT_EQ(shown(220, 70), QColor(Qt::red));
    // Scaled about its centre: twice as large.
    setTransform(view, QTransform::fromScale(2, 2));
    EXPECT_EQ(shown(85, 35), QColor(Qt::red));
    EXPECT_EQ(shown(75, 25), QColor(Qt::white));
    // Moved and scaled: twice as large about a centre 60 points to the right.
    setTransform(view, QTransform::fromTranslate(60, 0).scale(2, 2));
    EXPECT_EQ(shown(180 - 38, 70), QColor(Qt::red));
    EXPECT_EQ(shown(180 + 38, 70), QColor(Qt::red));
    EXPECT_EQ(shown(180 + 44, 70), QColor(Qt::white));
    EXPECT_EQ(shown(180 - 44, 70), QColor(Qt::white));
    // Mirrored: a view red on its left half shows red on its right.
    auto* half = new QWidget(view);
    half->setGeometry(0, 0, 20, 40);
    half->setAutoFillBackground(true);
    QPalette blue = half->palette();
    blue.setColor(QPalette::Window, Qt::blue);
    half->setPalette(blue);
    half->show();
    setTransform(view, QTransform());
    EXPECT_EQ(shown(105, 70), QColor(Qt::blue));
    setTransform(view, QTransform::fromScale(-1, 1));
    EXPECT_EQ(shown(105, 70), QColor(Qt::red));
    EXPECT_EQ(shown(135, 70), QColor(Qt::blue));
    setTransform(view, QTransform());
    EXPECT_EQ(shown(85, 35), QColor(Qt::white));
}

// A moved view shown again is drawn as it is now: what it showed before it was hidden is gone,
// though its picture is rendered again at the same size.
TEST_F(ViewAnimationTest, AViewShownAgainShowsNothingOfWhatItShowedBefore)
{
    view->setAutoFillBackground(false);
    auto* inside = new QWidget(view);
    inside->setGeometry(0, 0, 40, 40);
    inside->setAutoFillBackground(true);
    QPalette red = inside->palette();
    red.setColor(QPalette::Window, Qt::red);
    inside->setPalette(red);
    inside->show();
    setTransform(view, QTransform::fromTranslate(100, 0));
    EXPECT_EQ(shown(220, 70), QColor(Qt::red));
    view->hide();
    inside->hide();
    view->show();
    ASSERT_NE(ViewLayer::of(view), nullptr);
    ASSERT_TRUE(WaitUntil([this] { return !ViewLayer::of(view)->rendersPending(); }));
    EXPECT_EQ(shown(220, 70), QColor(Qt::white));
    setTransform(view, QTransform());
}

// A layer made for a view that shows nothing renders nothing until the view first shows, and
// then shows the view as it is by then; a layer that follows one gone at the same size shows
// nothing of the picture the gone one left.
TEST_F(ViewAnimationTest, LayersShowTheirViewAsItIsWhenItFirstShows)
{
    const auto near = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 && std::abs(a.blue() - b.blue()) <= 2;
    };
    setAlpha(view, 0);
    ASSERT_NE(layerOf(view), nullptr);
    EXPECT_EQ(layerOf(view)->renderCount(), 0) << "a view that shows nothing is not rendered";
    EXPECT_EQ(shown(120, 70), QColor(Qt::white));
    QPalette blue = view->palette();
    blue.setColor(QPalette::Window, Qt::blue);
    view->setPalette(blue);
    setAlpha(view, 0.5);
    EXPECT_TRUE(near(shown(120, 70), QColor(127, 127, 255))) << shown(120, 70).name().toStdString();
    setAlpha(view, 1);
    EXPECT_EQ(layerOf(view), nullptr);

    // A view of the same size that paints only its left half, slid: its right half shows the
    // ground, not the blue of the picture before it.
    auto* next = new QWidget(&window);
    next->setGeometry(100, 120, 40, 40);
    auto* half = new QWidget(next);
    half->setGeometry(0, 0, 20, 40);
    half->setAutoFillBackground(true);
    QPalette green = half->palette();
    green.setColor(QPalette::Window, Qt::green);
    half->setPalette(green);
    next->show();
    setTransform(next, QTransform::fromTranslate(50, 0));
    EXPECT_EQ(shown(155, 140), QColor(Qt::green));
    EXPECT_EQ(shown(185, 140), QColor(Qt::white));
    EXPECT_EQ(shown(110, 140), QColor(Qt::white));
    setTransform(next, QTransform());
}

// A blackdrop fades by painting its own colour at its alpha: no picture of it is made, and what
// shows is the same blend a picture would give.
TEST_F(ViewAnimationTest, ABlackdropFadesWithoutAPicture)
{
    auto* drop = new Blackdrop(&window);
    drop->setGeometry(0, 0, 300, 100);
    drop->show();
    const QColor colour = drop->palette().color(QPalette::Window);
    const auto over = [&](double alpha) {
        const double a = colour.alphaF() * alpha;
        return QColor::fromRgbF(float(colour.redF() * a + (1 - a)), float(colour.greenF() * a + (1 - a)), float(colour.blueF() * a + (1 - a)));
    };
    const auto near = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 && std::abs(a.blue() - b.blue()) <= 2;
    };
    EXPECT_TRUE(near(shown(20, 20), over(1))) << shown(20, 20).name().toStdString();
    for (const double alpha : {0.5, 0.0, 0.25}) {
        setAlpha(drop, alpha);
        SCOPED_TRACE(alpha);
        ASSERT_NE(layerOf(drop), nullptr);
        EXPECT_EQ(layerOf(drop)->picture(), nullptr);
        EXPECT_EQ(layerOf(drop)->renderCount(), 0);
        EXPECT_TRUE(near(shown(20, 20), over(alpha))) << shown(20, 20).name().toStdString();
        EXPECT_EQ(shown(20, 150), QColor(Qt::white)) << "nothing below it";
    }
    setAlpha(drop, 1);
    EXPECT_EQ(layerOf(drop), nullptr);
    EXPECT_TRUE(near(shown(20, 20), over(1)));
}

TEST_F(ViewAnimationTest, TheSpringEntranceSettlesOnTheRestingTransform)
{
    EXPECT_EQ(springProgress(0, 0.5, 0), 0);
    EXPECT_EQ(springProgress(1, 0.5, 0), 1);
    double highestLoose = 0, highestStiff = 0;
    for (int i = 1; i < 100; ++i) {
        highestLoose = std::max(highestLoose, springProgress(i / 100.0, 0.3, 0));
        highestStiff = std::max(highestStiff, springProgress(i / 100.0, 1.0, 0));
    }
    EXPECT_GT(highestLoose, 1.05);   // underdamped: overshoots
    EXPECT_LE(highestStiff, 1.0);    // critically damped: never does
    EXPECT_NEAR(springProgress(0.99, 0.3, 0), 1, 0.01);

    bool done = false;
    view->hide();
    showFrom(view, QTransform::fromScale(0.1, 0.1), 0.2, 0, 0.6, 0, [&] { done = true; });
    EXPECT_FALSE(view->isHidden());
    EXPECT_EQ(transform(view), QTransform::fromScale(0.1, 0.1));
    stepTo("transform", 200);
    EXPECT_EQ(transform(view), QTransform());
    EXPECT_FALSE(done);  // a sixtieth of a second later
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 1000));
}

TEST_F(ViewAnimationTest, OffscreenTranslations)
{
    EXPECT_EQ(offscreenAbove(view), QTransform::fromTranslate(0, -40));
    EXPECT_EQ(offscreenBelow(view), QTransform::fromTranslate(0, 40));
    EXPECT_EQ(offscreenLeft(view), QTransform::fromTranslate(-40, 0));
    EXPECT_EQ(offscreenRight(view), QTransform::fromTranslate(40, 0));

    view->resize(100, 40);
    useLayout(DeviceLayout::Phone);  // 44 points of safe area on each side
    EXPECT_EQ(offscreenLeftWithMargin(view, 10), QTransform::fromTranslate(-154, 0));
    EXPECT_EQ(offscreenRightWithMargin(view, 10), QTransform::fromTranslate(154, 0));
    useLayout(DeviceLayout::Tablet);
    EXPECT_EQ(offscreenLeftWithMargin(view, 10), QTransform::fromTranslate(-110, 0));

    struct Case {
        double dx;
        bool offscreen;
    };
    for (const Case& c : {Case{150, true}, Case{100, false}, Case{-100, false}, Case{-101, true}, Case{0, false}}) {
        setTransform(view, QTransform::fromTranslate(c.dx, 0));
        EXPECT_EQ(isOffscreen(view), c.offscreen) << c.dx;
    }
    setTransform(view, QTransform());
    QWidget detached;
    EXPECT_TRUE(isOffscreen(&detached));  // no window shown
}

TEST_F(ViewAnimationTest, RemovingWithAFadeTakesTheViewAway)
{
    QPointer<QWidget> gone(view);
    removeFromSuperviewWithFade(view);
    stepTo("alpha", 100);
    EXPECT_EQ(view->parentWidget(), &window);
    stepTo("alpha", 200);
    EXPECT_EQ(view->parentWidget(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return gone.isNull(); }, 1000));

    // A view deleted during its fade is left alone.
    auto* other = new QWidget(&window);
    other->show();
    removeFromSuperviewWithFade(other);
    const QPointer<QAbstractAnimation> fade = runningAnimation(other, QStringLiteral("alpha"));
    ASSERT_FALSE(fade.isNull());
    delete other;
    EXPECT_TRUE(fade.isNull()) << "the fade goes with its view: nothing runs on for it";
}

TEST_F(ViewAnimationTest, FadeThroughBlackPausesBetweenTheScreens)
{
    EXPECT_NEAR(FadeToBlackAnimator::transitionDuration(), 0.5, 1e-12);
    auto* next = new QWidget;
    next->setAutoFillBackground(true);
    QPalette blue = next->palette();
    blue.setColor(QPalette::Window, Qt::blue);
    next->setPalette(blue);
    std::optional<bool> completed;
    FadeToBlackAnimator::animateTransition(&window, view, next, [&](bool finished) { completed = finished; });
    EXPECT_EQ(next->parentWidget(), &window);
    EXPECT_EQ(next->geometry(), window.rect());
    EXPECT_EQ(alpha(next), 0.0);

    stepTo("alpha", 200);  // the old screen is out
    EXPECT_EQ(alpha(view), 0.0);
    QAbstractAnimation* in = runningAnimation(next, QStringLiteral("alpha"));
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in->totalDuration(), 300);  // 0.1 s of pause, then 0.2 s in
    in->setCurrentTime(100);
    EXPECT_EQ(alpha(next), 0.0);
    in->setCurrentTime(200);
    EXPECT_NEAR(alpha(next), 0.5, 0.01);
    EXPECT_FALSE(completed.has_value());
    in->setCurrentTime(300);
    ASSERT_TRUE(completed.has_value());
    EXPECT_TRUE(*completed);
    EXPECT_EQ(alpha(next), 1.0);
    EXPECT_EQ(alpha(view), 1.0);  // the old screen's alpha is put back for its next showing
    EXPECT_EQ(shown(10, 10), QColor(Qt::blue));
}

TEST_F(ViewAnimationTest, MasksDecideWhatShows)
{
    QImage leftHalf(40, 40, QImage::Format_ARGB32_Premultiplied);
    leftHalf.fill(Qt::transparent);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 20; ++x) leftHalf.setPixelColor(x, y, Qt::black);
    setMaskAsImage(view, leftHalf);
    EXPECT_EQ(shown(105, 70), QColor(Qt::red));
    EXPECT_EQ(shown(135, 70), QColor(Qt::white));
    setMaskAsImage(view, QImage());
    EXPECT_EQ(shown(135, 70), QColor(Qt::red));

    // An opaque image: dark shows, light does not.
    QImage opaque(40, 40, QImage::Format_RGB32);
    opaque.fill(Qt::white);
    for (int y = 0; y < 40; ++y)
        for (int x = 20; x < 40; ++x) opaque.setPixelColor(x, y, Qt::black);
    setMaskAsOpaqueImage(view, opaque);
    EXPECT_EQ(shown(105, 70), QColor(Qt::white));
    EXPECT_EQ(shown(135, 70), QColor(Qt::red));

    // A mask taller than the view shows a slice of it, anchored at a random height.
    QImage tall(40, 100, QImage::Format_ARGB32_Premultiplied);
    tall.fill(Qt::black);
    std::set<double> origins;
    for (int i = 0; i < 30; ++i) {
        setSubsetOfMaskAsImage(view, tall);
        const double y = layerOf(view)->maskOrigin().y();
        EXPECT_LE(y, 0);
        EXPECT_GT(y, -60);
        origins.insert(y);
    }
    EXPECT_GT(origins.size(), 1u);
    view->resize(40, 120);
    setSubsetOfMaskAsImage(view, tall);
    EXPECT_EQ(layerOf(view)->maskOrigin(), QPointF(0, 0));
}

TEST_F(ViewAnimationTest, LayoutHelpersFollowTheParent)
{
    QWidget parent;
    parent.resize(1200, 900);
    parent.show();
    auto* full = new QWidget;
    addFullScreenSubview(&parent, full);
    EXPECT_EQ(full->geometry(), QRect(88, 66, 1024, 768));
    parent.resize(1100, 800);
    QApplication::processEvents();
    EXPECT_EQ(full->geometry(), QRect(38, 16, 1024, 768));

    auto* same = new QWidget;
    addSameSizeSubview(&parent, same);
    EXPECT_EQ(same->geometry(), parent.rect());
    parent.resize(640, 480);
    EXPECT_EQ(same->geometry(), QRect(0, 0, 640, 480));
}

// The tests' settling lets through what an animation's end sets going: a block the end posts to
// the main queue (a scene's Done ends the scene so, once its text has slid away) runs before the
// settling returns, however long the end's own work takes (on a loaded machine longer than a step
// of the wait), and an animation that block starts is waited for in turn.
TEST_F(ViewAnimationTest, SettlingRunsWhatAnAnimationsEndPosts)
{
    struct Case {
        const char* name;
        int endMs;    // how long the end's own work takes
        bool again;   // the posted block starts a second animation, which posts the last block
    };
    for (const Case& c : {Case{"a quick end", 0, false}, Case{"a slow end", 8, false}, Case{"a slow end, then another animation", 8, true}}) {
        SCOPED_TRACE(c.name);
        // Shared with the blocks: one left behind by a settling that returned early must not
        // reach into a finished case.
        auto done = std::make_shared<bool>(false);
        QPointer<QWidget> weak(view);
        const auto slide = [weak, done, endMs = c.endMs](const QString& key, std::function<void()> then) {
            animate(weak, key, 1e-6, 0, [](double) {}, [done, endMs, then](bool) {
                QThread::msleep(endMs);
                DispatchMain(then ? then : std::function<void()>([done] { *done = true; }));
            });
        };
        if (c.again) slide(QStringLiteral("first"), [slide] { slide(QStringLiteral("second"), {}); });
        else slide(QStringLiteral("first"), {});
        SettleEventsAndAnimations();
        EXPECT_TRUE(*done) << "what the animation's end posted has run";
        EXPECT_EQ(runningAnimationCount(&window), 0);
    }
}

}  // namespace
