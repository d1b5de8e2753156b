// Faded, slid and masked views inside the game's window, where its scaling view shows the game
// at a scale other than 1: the window shows each view's pixels where the view is (not at twice
// its offset), before and after a resize; the view's snapshot is as sharp as the window shows
// it; clicks still reach the view; the snapshot is rendered again when the view changes, not on
// every new alpha; and the layer goes when the view is plain again.
#include "AppShellFixture.h"
#include "WaitUntil.h"

#include "ui/shell/GameScreenController.h"
#include "ui/toolkit/FeatheredView.h"
#include "ui/toolkit/UIView+Corvel.h"
#include "ui/toolkit/ViewLayer.h"

#include <QGraphicsView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>
#include <functional>

namespace {
using namespace UIViewCorvel;

QWidget* solid(QWidget* parent, const QRect& frame, const QColor& colour)
{
    auto* widget = new QWidget(parent);
    widget->setGeometry(frame);
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->show();
    return widget;
}

void recolour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
}

// Counts the presses a widget receives.
class PressCounter : public QObject {
public:
    int presses = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress) ++presses;
        return false;
    }
};

class WindowLayerTest : public AppShellFixture {
protected:
    void SetUp() override
    {
        AppShellFixture::SetUp();
        launch();
        // A blue ground over the menu, a red card where the About card sits, a green patch
        // inside the card away from its corner (a view drawn at twice its offset shows there).
        ground = solid(window->root(), window->root()->rect(), Qt::blue);
        card = solid(window->root(), QRect(232, 204, 200, 120), Qt::red);
        patch = solid(card, QRect(100, 40, 60, 40), Qt::green);
        resizeWindow(QSize(1536, 1152));
    }

    void resizeWindow(const QSize& size)
    {
        window->resize(size);
        settleShell();
        ASSERT_EQ(window->size(), size);
        ASSERT_GT(std::abs(window->view()->scale() - 1.0), 0.1) << "the scaling view scales";
    }

    // The window's pixel where the game's point `p` (root points) is shown.
    QColor shownAt(const QPointF& p)
    {
        settleShell(3);
        const QImage image = window->grab().toImage();
        const QPoint inView = window->view()->mapFromScene(p);
        return image.pixelColor(window->view()->viewport()->mapTo(window.get(), inView));
    }
    QPoint viewportPoint(const QPointF& p) const { return window->view()->mapFromScene(p); }

    // Where the card's and the patch's middles are, in root points.
    static QPointF cardLeft() { return {232 + 40, 204 + 60}; }
    static QPointF patchMiddle() { return {232 + 130, 204 + 60}; }

    static bool near(const QColor& a, const QColor& b)
    {
        return std::abs(a.red() - b.red()) <= 8 && std::abs(a.green() - b.green()) <= 8 && std::abs(a.blue() - b.blue()) <= 8;
    }
    static std::string text(const QColor& c) { return c.name().toStdString(); }

    // Checks the three looks at the window's present size.
    void checkLooks()
    {
        SCOPED_TRACE(testing::Message() << "window " << window->width() << "x" << window->height() << ", scale "
                                        << window->view()->scale());
        EXPECT_TRUE(near(shownAt(cardLeft()), Qt::red)) << text(shownAt(cardLeft()));
        EXPECT_TRUE(near(shownAt(patchMiddle()), Qt::green));

        // Faded to half over the blue ground: each of its pixels half its own colour.
        setAlpha(card, 0.5);
        EXPECT_TRUE(near(shownAt(cardLeft()), QColor(128, 0, 127))) << text(shownAt(cardLeft()));
        EXPECT_TRUE(near(shownAt(patchMiddle()), QColor(0, 128, 127))) << text(shownAt(patchMiddle()));
        // Nothing of it at twice its offset.
        EXPECT_TRUE(near(shownAt(cardLeft() * 2), Qt::blue)) << text(shownAt(cardLeft() * 2));
        EXPECT_TRUE(near(shownAt(patchMiddle() * 2), Qt::blue)) << text(shownAt(patchMiddle() * 2));
        ASSERT_NE(layerOf(card), nullptr);
        EXPECT_NEAR(layerOf(card)->snapshot().devicePixelRatio(), std::max(1.0, window->view()->scale()), 1e-3)
            << "rendered at the scale the window shows";

        // Slid 150 points to the right, whole.
        setAlpha(card, 1);
        setTransform(card, QTransform::fromTranslate(150, 0));
        EXPECT_TRUE(near(shownAt(cardLeft()), Qt::blue)) << text(shownAt(cardLeft()));
        EXPECT_TRUE(near(shownAt(cardLeft() + QPointF(150, 0)), Qt::red));
        EXPECT_TRUE(near(shownAt(patchMiddle() + QPointF(150, 0)), Qt::green));
        EXPECT_EQ(card->geometry(), QRect(232, 204, 200, 120)) << "the view itself stays";

        // Masked to its left half: the patch, in the right half, is gone.
        setTransform(card, QTransform());
        QImage leftHalf(200, 120, QImage::Format_ARGB32_Premultiplied);
        leftHalf.fill(Qt::transparent);
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 100; ++x) leftHalf.setPixelColor(x, y, Qt::black);
        setMaskAsImage(card, leftHalf);
        EXPECT_TRUE(near(shownAt(cardLeft()), Qt::red));
        EXPECT_TRUE(near(shownAt(patchMiddle()), Qt::blue)) << text(shownAt(patchMiddle()));

        // Plain again: the layer and its picture go, and the view paints itself.
        setMaskAsImage(card, QImage());
        EXPECT_EQ(layerOf(card), nullptr);
        EXPECT_EQ(window->root()->findChild<QWidget*>(QStringLiteral("vhLayerPicture")), nullptr);
        EXPECT_TRUE(near(shownAt(cardLeft()), Qt::red));
        EXPECT_TRUE(near(shownAt(patchMiddle()), Qt::green));
    }

    QWidget* ground = nullptr;
    QWidget* card = nullptr;
    QWidget* patch = nullptr;
};

TEST_F(WindowLayerTest, FadedSlidAndMaskedViewsShowWhereTheyAreAtAnyWindowSize)
{
    checkLooks();
    resizeWindow(QSize(1300, 900));  // wider than the game: bars at the sides
    checkLooks();
}

TEST_F(WindowLayerTest, ALayeredViewFollowsAResizeOfTheWindowSharp)
{
    setAlpha(card, 0.5);
    setTransform(card, QTransform::fromTranslate(0, 40));
    EXPECT_TRUE(near(shownAt(patchMiddle() + QPointF(0, 40)), QColor(0, 128, 127)));
    resizeWindow(QSize(800, 600));
    EXPECT_TRUE(near(shownAt(patchMiddle() + QPointF(0, 40)), QColor(0, 128, 127)));
    EXPECT_TRUE(near(shownAt(cardLeft() * 2), Qt::blue));
    EXPECT_NEAR(layerOf(card)->snapshot().devicePixelRatio(), 1.0, 1e-3) << "never fewer pixels than points";
    resizeWindow(QSize(2048, 1536));
    EXPECT_TRUE(near(shownAt(patchMiddle() + QPointF(0, 40)), QColor(0, 128, 127)));
    EXPECT_GT(window->view()->scale(), 1.9);
    EXPECT_NEAR(layerOf(card)->snapshot().devicePixelRatio(), window->view()->scale(), 1e-3);
}

TEST_F(WindowLayerTest, AFadedViewTakesClicksAndIsRenderedAgainOnlyWhenItChanges)
{
    setAlpha(card, 0.5);
    PressCounter counter;
    patch->installEventFilter(&counter);
    QTest::mouseClick(window->view()->viewport(), Qt::LeftButton, {}, viewportPoint(patchMiddle()));
    EXPECT_EQ(counter.presses, 1) << "the click reaches the view under its picture";

    // New alphas, as an animation sets them, paint the same snapshot again: ten frames a
    // sixtieth of a second apart render nothing, and the layer renders once when it has been
    // still for a moment (a change made while the picture repainted would show then). The
    // interface's clock is moved by hand, so however long the machine takes over a frame, the
    // frames come as close together as an animation's.
    settleShell();
    {
        FakeClock clock;
        const int renders = layerOf(card)->renderCount();
        for (int frame = 1; frame <= 10; ++frame) {
            setAlpha(card, 0.5 - 0.02 * frame);
            settleShell(2);
            clock.advance(1.0 / 60);
        }
        setAlpha(card, 0.5);
        settleShell(2);
        EXPECT_EQ(layerOf(card)->renderCount(), renders) << "rendered while its alpha changed";
        EXPECT_TRUE(layerOf(card)->rendersPending()) << "waiting to be still";
        clock.advance(1);
        ASSERT_TRUE(WaitUntil([&] { return !layerOf(card)->rendersPending(); }, 3000)) << "the still layer renders what it must";
        EXPECT_LE(layerOf(card)->renderCount(), renders + 1);
    }
    EXPECT_TRUE(near(shownAt(patchMiddle()), QColor(0, 128, 127)));

    // A change inside the view shows (faded), rendered again; so does one made along with a new
    // alpha.
    const int before = layerOf(card)->renderCount();
    recolour(patch, Qt::yellow);
    EXPECT_TRUE(near(shownAt(patchMiddle()), QColor(128, 128, 127))) << text(shownAt(patchMiddle()));
    EXPECT_GT(layerOf(card)->renderCount(), before);
    recolour(patch, Qt::white);
    setAlpha(card, 0.4);
    setAlpha(card, 0.5);
    EXPECT_TRUE(near(shownAt(patchMiddle()), QColor(128, 128, 255))) << text(shownAt(patchMiddle()));
    recolour(patch, Qt::yellow);
    // A child added later is kept from the screen too: it shows faded.
    QWidget* added = solid(card, QRect(10, 10, 40, 40), Qt::white);
    EXPECT_TRUE(near(shownAt(QPointF(232 + 30, 204 + 30)), QColor(128, 128, 255))) << text(shownAt(QPointF(262, 234)));
    delete added;
    EXPECT_TRUE(near(shownAt(QPointF(232 + 30, 204 + 30)), QColor(128, 0, 127)));
}

// Counts its paint events: inside a layered view, those are the renders of it into the snapshot.
class PaintCounter : public QWidget {
public:
    using QWidget::QWidget;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        ++paints;
        QPainter(this).fillRect(rect(), Qt::white);
    }
};

// A change inside a faded view renders where it shows and nothing else of the view: a part
// moved or resized, where it was and where it is now; parts changed together, in one render.
TEST_F(WindowLayerTest, AChangeInsideAFadedViewRendersOnlyWhereItShows)
{
    auto* aside = new PaintCounter(card);
    aside->setGeometry(10, 10, 40, 40);
    aside->show();
    QWidget* corner = solid(card, QRect(160, 90, 30, 20), Qt::green);
    setAlpha(card, 0.5);
    settleShell();
    ViewLayer* layer = layerOf(card);
    ASSERT_NE(layer, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return !layer->rendersPending(); }, 3000));
    ASSERT_GT(aside->paints, 0) << "the whole view was rendered once";

    struct Case {
        const char* what;
        std::function<void()> change;
        QPointF now, was;  // inside the card: the patch's middle now, and a point it left
    };
    const Case cases[] = {
        {"moved", [&] { patch->move(100, 60); }, {130, 80}, {105, 45}},
        {"resized", [&] { patch->resize(40, 30); }, {120, 75}, {150, 95}},
        {"hidden", [&] { patch->hide(); }, {-1, -1}, {120, 75}},
        {"shown", [&] { patch->show(); }, {120, 75}, {-1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int paints = aside->paints;
        const int renders = layer->renderCount();
        c.change();
        settleShell(3);
        ASSERT_TRUE(WaitUntil([&] { return !layer->rendersPending(); }, 3000));
        EXPECT_EQ(aside->paints, paints) << "a part far from the change is not rendered again";
        // The change's render, and once at most when the layer is still (the part of the
        // picture that showed the change repainted).
        EXPECT_GT(layer->renderCount(), renders);
        EXPECT_LE(layer->renderCount(), renders + 2);
        const QPointF at(232, 204);
        if (c.now.x() >= 0) {
            EXPECT_TRUE(near(shownAt(at + c.now), QColor(0, 128, 127))) << text(shownAt(at + c.now));
        }
        if (c.was.x() >= 0) {
            EXPECT_TRUE(near(shownAt(at + c.was), QColor(128, 0, 127))) << text(shownAt(at + c.was));
        }
        // (A picture of the window repaints all of it: what that renders is done before the
        // next change is counted.)
        ASSERT_TRUE(WaitUntil([&] { return !layer->rendersPending(); }, 3000));
    }

    // Two parts at the view's opposite corners change together: one render takes both, and the
    // part between them is not rendered.
    settleShell(3);
    ASSERT_TRUE(WaitUntil([&] { return !layer->rendersPending(); }, 3000));
    const int paints = aside->paints;
    const int renders = layer->renderCount();
    recolour(patch, Qt::yellow);
    recolour(corner, Qt::yellow);
    settleShell(3);
    ASSERT_TRUE(WaitUntil([&] { return !layer->rendersPending(); }, 3000));
    EXPECT_GT(layer->renderCount(), renders);
    EXPECT_LE(layer->renderCount(), renders + 2) << "each render takes both parts";
    EXPECT_EQ(aside->paints, paints);
    EXPECT_TRUE(near(shownAt(QPointF(232 + 115, 204 + 75)), QColor(128, 128, 127))) << text(shownAt(QPointF(347, 279)));
    EXPECT_TRUE(near(shownAt(QPointF(232 + 175, 204 + 100)), QColor(128, 128, 127))) << text(shownAt(QPointF(407, 304)));
    EXPECT_TRUE(near(shownAt(QPointF(232 + 30, 204 + 30)), QColor(128, 128, 255))) << "the counting part, as rendered before";
}

// A widget that paints its own colour and asks to be repainted when it changes (no palette or
// other event says so).
class Swatch : public QWidget {
public:
    Swatch(QWidget* parent, const QColor& colour) : QWidget(parent), m_colour(colour) {}
    void setColour(const QColor& colour)
    {
        m_colour = colour;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), m_colour); }

private:
    QColor m_colour;
};

// Each way a view changes by itself shows in its faded snapshot: a part that asks to be
// repainted, a scroll area scrolled, a part raised over another, a part deleted, a part taken
// out of the view.
TEST_F(WindowLayerTest, AFadedViewShowsEachChangeOfItsOwn)
{
    auto* swatch = new Swatch(card, Qt::green);
    swatch->setGeometry(10, 10, 40, 40);
    swatch->show();
    auto* area = new QScrollArea(card);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setGeometry(60, 10, 60, 40);
    auto* content = new QWidget;
    content->setFixedSize(60, 120);
    solid(content, QRect(0, 0, 60, 40), Qt::white);
    solid(content, QRect(0, 40, 60, 80), Qt::yellow);
    area->setWidget(content);
    area->show();
    QWidget* low = solid(card, QRect(130, 10, 40, 40), Qt::white);
    solid(card, QRect(150, 10, 40, 40), Qt::black);
    QWidget* doomed = solid(card, QRect(10, 60, 40, 40), Qt::white);
    QWidget* leaving = solid(card, QRect(60, 60, 40, 40), Qt::white);
    setAlpha(card, 0.5);
    settleShell(3);
    ASSERT_NE(layerOf(card), nullptr);
    ASSERT_TRUE(WaitUntil([&] { return !layerOf(card)->rendersPending(); }, 3000));

    struct Case {
        const char* what;
        std::function<void()> change;
        QPointF at;  // in the card
        QColor shows;
    };
    const Case cases[] = {
        {"repainted at its own request", [&] { swatch->setColour(Qt::white); }, {30, 30}, Qt::white},
        {"scrolled", [&] { area->verticalScrollBar()->setValue(60); }, {90, 30}, Qt::yellow},
        {"raised", [&] { low->raise(); }, {160, 30}, Qt::white},
        {"deleted", [&] { delete doomed; }, {30, 80}, Qt::red},
        {"taken out", [&] { leaving->setParent(nullptr); }, {80, 80}, Qt::red},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        settleShell(3);
        ASSERT_TRUE(WaitUntil([&] { return !layerOf(card)->rendersPending(); }, 3000));
        const QColor half(c.shows.red() / 2, c.shows.green() / 2, c.shows.blue() / 2 + 128);
        const QPointF at = QPointF(232, 204) + c.at;
        EXPECT_TRUE(near(shownAt(at), half)) << text(shownAt(at)) << " for " << text(half);
    }
    delete leaving;
}

// A view with a mask of its own, one that lets clicks through its gaps (a holder of buttons over
// a page), faded: clicks still pass through its gaps to what lies beneath, its buttons still take
// theirs, and a change inside it shows, faded.
TEST_F(WindowLayerTest, AFadedViewWithAMaskOfItsOwnLetsClicksThroughItsGaps)
{
    auto* holder = new QWidget(window->root());
    holder->setGeometry(232, 204, 200, 120);
    QWidget* knob = solid(holder, QRect(0, 0, 60, 60), Qt::white);
    holder->setMask(QRegion(knob->geometry()));
    holder->show();
    setAlpha(holder, 0.5);
    settleShell(3);
    ASSERT_NE(layerOf(holder), nullptr);
    ASSERT_TRUE(WaitUntil([&] { return !layerOf(holder)->rendersPending(); }, 3000));

    PressCounter onPatch, onKnob;
    patch->installEventFilter(&onPatch);
    knob->installEventFilter(&onKnob);
    QTest::mouseClick(window->view()->viewport(), Qt::LeftButton, {}, viewportPoint(patchMiddle()));
    QTest::mouseClick(window->view()->viewport(), Qt::LeftButton, {}, viewportPoint(QPointF(232 + 30, 204 + 30)));
    EXPECT_EQ(onPatch.presses, 1) << "a click in the holder's gap reaches the page beneath";
    EXPECT_EQ(onKnob.presses, 1);

    // Half white over the red card, then half yellow.
    EXPECT_TRUE(near(shownAt(QPointF(232 + 30, 204 + 30)), QColor(255, 128, 128))) << text(shownAt(QPointF(262, 234)));
    recolour(knob, Qt::yellow);
    settleShell(3);
    ASSERT_TRUE(WaitUntil([&] { return !layerOf(holder)->rendersPending(); }, 3000));
    EXPECT_TRUE(near(shownAt(QPointF(232 + 30, 204 + 30)), QColor(255, 128, 0))) << text(shownAt(QPointF(262, 234)));
    EXPECT_TRUE(near(shownAt(patchMiddle()), Qt::green)) << "nothing of the holder over its gap";
}

// A page shown and slid in at once, as a screen comes in: its first render sends the moves and
// resizes still waiting inside it (its scroll area lays itself out then) and shows what they
// change, without a render more for them; a change after that, in a part or in the layout, shows.
TEST_F(WindowLayerTest, APageSlidInAsItShowsIsRenderedOnceWithItsPartsWhereTheyAre)
{
    auto* page = new QWidget(window->root());
    page->hide();
    page->setGeometry(QRect(500, 450, 200, 120));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    QWidget* content = solid(nullptr, QRect(0, 0, 200, 60), Qt::green);
    scroll->setWidget(content);
    layout->addWidget(scroll);
    QWidget* foot = solid(nullptr, QRect(0, 0, 200, 60), Qt::yellow);
    foot->setFixedHeight(60);
    layout->addWidget(foot);
    page->show();
    setTransform(page, QTransform::fromTranslate(150, 0));

    ASSERT_NE(layerOf(page), nullptr);
    settleShell(3);
    ASSERT_TRUE(WaitUntil([&] { return !layerOf(page)->rendersPending(); }, 3000));
    // Once as it shows, and once at most when it has been still (what repainted along with its
    // picture): the moves sent by the first render are in that render.
    EXPECT_LE(layerOf(page)->renderCount(), 2);
    const auto at = [](double x, double y) { return QPointF(500 + 150 + x, 450 + y); };
    EXPECT_TRUE(near(shownAt(at(100, 30)), Qt::green)) << text(shownAt(at(100, 30)));
    EXPECT_TRUE(near(shownAt(at(100, 90)), Qt::yellow)) << text(shownAt(at(100, 90)));
    EXPECT_TRUE(near(shownAt(QPointF(500 + 50, 450 + 30)), Qt::blue)) << "nothing left where the page is";

    recolour(content, Qt::white);
    EXPECT_TRUE(near(shownAt(at(100, 30)), Qt::white)) << text(shownAt(at(100, 30)));
    foot->setFixedHeight(30);  // the layout gives the scroll area more room
    EXPECT_TRUE(near(shownAt(at(100, 75)), Qt::white)) << text(shownAt(at(100, 75)));
    EXPECT_TRUE(near(shownAt(at(100, 105)), Qt::yellow)) << text(shownAt(at(100, 105)));
}

// A page shown and at once slid to beyond the game's bottom edge, as a screen or a dialog that
// is to slide in: nothing of it shows, and nothing of it is rendered while it waits there (the
// window's repaint where it stands included); it is rendered once as it comes into sight, and
// that render serves as it moves on. Put back where it stands before it came into sight (a
// slide with no time to it), it is never rendered: it paints itself.
TEST_F(WindowLayerTest, APageSlidBeyondTheEdgeIsRenderedOnlyAsItComesIntoSight)
{
    // Far beyond the edge, and just beyond it (the page's top on the game's bottom edge, where
    // the point of the picture's edge around the page still lies inside the game).
    const int below = window->root()->height() - 450;
    for (const int by : {int(window->root()->height()), below}) {
        SCOPED_TRACE(testing::Message() << "slid by " << by);
        QWidget* page = solid(window->root(), QRect(500, 450, 200, 120), Qt::green);
        setTransform(page, QTransform::fromTranslate(0, by));
        ViewLayer* layer = layerOf(page);
        ASSERT_NE(layer, nullptr);
        settleShell(3);
        ASSERT_TRUE(WaitUntil([&] { return !layer->rendersPending(); }, 3000));
        EXPECT_EQ(layer->renderCount(), 0);
        // Back where it stands at once: the layer goes unrendered and the page shows itself.
        setTransform(page, QTransform());
        EXPECT_EQ(layerOf(page), nullptr);
        EXPECT_TRUE(near(shownAt(QPointF(550, 450 + 10)), Qt::green)) << text(shownAt(QPointF(550, 460)));
        delete page;
        settleShell(3);
    }

    QWidget* page = solid(window->root(), QRect(500, 450, 200, 120), Qt::green);
    solid(page, QRect(100, 60, 100, 60), Qt::yellow);
    setTransform(page, QTransform::fromTranslate(0, window->root()->height()));
    ViewLayer* layer = layerOf(page);
    ASSERT_NE(layer, nullptr);
    settleShell(3);
    ASSERT_TRUE(WaitUntil([&] { return !layer->rendersPending(); }, 3000));
    EXPECT_EQ(layer->renderCount(), 0) << "nothing rendered while out of sight";

    // Its top coming into sight at the bottom edge, then whole in sight beside where it stands
    // (each clear of the page's own place): rendered once as it comes, its child in it, and that
    // render serves. (The counts come before the window's pictures are taken: a grab repaints
    // the whole window.)
    setTransform(page, QTransform::fromTranslate(0, 300));
    settleShell(3);
    ASSERT_TRUE(WaitUntil([&] { return !layer->rendersPending(); }, 3000));
    EXPECT_EQ(layer->renderCount(), 1);
    EXPECT_TRUE(near(shownAt(QPointF(550, 450 + 300 + 10)), Qt::green)) << text(shownAt(QPointF(550, 760)));
    EXPECT_TRUE(near(shownAt(QPointF(550, 450 + 10)), Qt::blue)) << "nothing left where the page is";
    setTransform(page, QTransform::fromTranslate(-300, 0));
    EXPECT_TRUE(near(shownAt(QPointF(200 + 50, 450 + 30)), Qt::green));
    EXPECT_TRUE(near(shownAt(QPointF(200 + 150, 450 + 90)), Qt::yellow)) << text(shownAt(QPointF(350, 540)));

    // Slid out of sight again and changed there: the change is rendered as it comes back.
    setTransform(page, QTransform::fromTranslate(0, window->root()->height()));
    settleShell(3);
    recolour(page, Qt::white);
    settleShell(3);
    ASSERT_TRUE(WaitUntil([&] { return !layer->rendersPending(); }, 3000));
    const int renders = layer->renderCount();
    setTransform(page, QTransform::fromTranslate(-300, 0));
    EXPECT_EQ(layer->renderCount(), renders + 1);
    EXPECT_TRUE(near(shownAt(QPointF(200 + 50, 450 + 30)), Qt::white)) << text(shownAt(QPointF(250, 480)));
    EXPECT_TRUE(near(shownAt(QPointF(200 + 150, 450 + 90)), Qt::yellow));
}

// A feathered list resized, as its dialog's layout does: its layer stays and renders once, for
// the new size and mask together (however often it was resized in that turn of the event loop), and the window shows the list at its new size, faded at its
// new bottom edge and whole at the old one.
TEST_F(WindowLayerTest, AFeatheredListResizedRendersOnceForItsNewSizeAndMask)
{
    auto* area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QWidget* content = solid(nullptr, QRect(0, 0, 200, 600), Qt::green);
    content->setFixedSize(200, 600);
    area->setWidget(content);
    auto* list = new FeatheredScroll(area, window->root());
    list->setGeometry(QRect(500, 300, 200, 150));
    list->show();
    settleShell(3);
    ViewLayer* layer = layerOf(list);
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(list->maskStyle(), FeatheredView::Bottom);
    ASSERT_TRUE(WaitUntil([&] { return !layer->rendersPending(); }, 3000));
    EXPECT_TRUE(near(shownAt(QPointF(600, 300 + 75)), Qt::green)) << text(shownAt(QPointF(600, 375)));
    const QColor oldEdge = shownAt(QPointF(600, 300 + 149.5));
    EXPECT_GT(oldEdge.blue(), oldEdge.green()) << "faded into the ground: " << text(oldEdge);

    // Resized twice in one turn of the event loop, as a dialog's layout and then its list's
    // scroll bar do: rendered once, for the last size.
    const int renders = layer->renderCount();
    list->resize(200, 220);
    list->resize(200, 250);
    EXPECT_EQ(layerOf(list), layer) << "the layer stays";
    ASSERT_TRUE(WaitUntil([&] { return !layer->rendersPending(); }, 3000));
    EXPECT_EQ(layer->renderCount(), renders + 1);
    EXPECT_EQ(list->mask().size(), QSize(200, 250));
    EXPECT_TRUE(near(shownAt(QPointF(600, 300 + 149.5)), Qt::green)) << text(shownAt(QPointF(600, 449.5)));
    EXPECT_TRUE(near(shownAt(QPointF(600, 300 + 200)), Qt::green)) << text(shownAt(QPointF(600, 500)));
    const QColor newEdge = shownAt(QPointF(600, 300 + 249.5));
    EXPECT_GT(newEdge.blue(), newEdge.green()) << "faded into the ground: " << text(newEdge);
}

// A masked view shows each change of its own, and each new mask, under the mask in force: the
// masked picture is made again for each (in the memory of the last one), never left as it was.
TEST_F(WindowLayerTest, AMaskedViewShowsEachChangeAndEachNewMask)
{
    const auto half = [](bool left) {
        QImage mask(200, 120, QImage::Format_ARGB32_Premultiplied);
        mask.fill(Qt::transparent);
        for (int y = 0; y < 120; ++y)
            for (int x = left ? 0 : 100; x < (left ? 100 : 200); ++x) mask.setPixelColor(x, y, Qt::black);
        return mask;
    };
    setMaskAsImage(card, half(true));
    settleShell(3);
    ASSERT_NE(layerOf(card), nullptr);
    ASSERT_TRUE(WaitUntil([&] { return !layerOf(card)->rendersPending(); }, 3000));
    ASSERT_TRUE(near(shownAt(cardLeft()), Qt::red)) << text(shownAt(cardLeft()));
    ASSERT_TRUE(near(shownAt(patchMiddle()), Qt::blue)) << text(shownAt(patchMiddle()));

    struct Case {
        const char* what;
        std::function<void()> change;
        QColor left, right;  // what shows at the card's left and at the patch
    };
    const Case cases[] = {
        {"the card turns yellow", [&] { recolour(card, Qt::yellow); }, Qt::yellow, Qt::blue},
        {"masked to its right half", [&] { setMaskAsImage(card, half(false)); }, Qt::blue, Qt::green},
        {"the patch turns white", [&] { recolour(patch, Qt::white); }, Qt::blue, Qt::white},
        {"masked to its left half again", [&] { setMaskAsImage(card, half(true)); }, Qt::yellow, Qt::blue},
        {"the card turns red", [&] { recolour(card, Qt::red); }, Qt::red, Qt::blue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        settleShell(3);
        ASSERT_NE(layerOf(card), nullptr);
        ASSERT_TRUE(WaitUntil([&] { return !layerOf(card)->rendersPending(); }, 3000));
        EXPECT_TRUE(near(shownAt(cardLeft()), c.left)) << text(shownAt(cardLeft())) << " for " << text(c.left);
        EXPECT_TRUE(near(shownAt(patchMiddle()), c.right)) << text(shownAt(patchMiddle())) << " for " << text(c.right);
    }
}

TEST_F(WindowLayerTest, ALayerInsideAFadedViewShowsThroughIt)
{
    setAlpha(card, 0.5);
    setAlpha(patch, 0);
    EXPECT_TRUE(near(shownAt(patchMiddle()), QColor(128, 0, 127))) << text(shownAt(patchMiddle()));
    setAlpha(patch, 1);
    EXPECT_EQ(layerOf(patch), nullptr);
    EXPECT_TRUE(near(shownAt(patchMiddle()), QColor(0, 128, 127))) << text(shownAt(patchMiddle()));
    setTransform(patch, QTransform::fromTranslate(-100, 0));
    EXPECT_TRUE(near(shownAt(patchMiddle() - QPointF(100, 0)), QColor(0, 128, 127)));
    EXPECT_TRUE(near(shownAt(patchMiddle()), QColor(128, 0, 127)));
    setAlpha(card, 1);
    EXPECT_TRUE(near(shownAt(patchMiddle() - QPointF(100, 0)), Qt::green));
    EXPECT_TRUE(near(shownAt(patchMiddle()), Qt::red));
}

// The game's flash (a turn's time passing, the prologue) fades over the whole game while the
// screen beneath it changes and repaints: it paints its own black at its alpha, over whatever the
// window shows, and no snapshot of it is rendered (one of the whole screen was rendered again at
// every repaint beneath it).
class FlashWindowTest : public AppShellFixture {};

TEST_F(FlashWindowTest, TheFlashPaintsItsOwnBlackAtItsAlphaWithoutASnapshot)
{
    startAndResumeScaled(431, DeviceLayout::Tablet);
    if (HasFatalFailure()) return;
    GameScreenController* game = window->gameScreen();
    ASSERT_NE(game, nullptr);
    const QPointF points[] = {{200, 300}, {512, 384}, {900, 700}};
    const auto shown = [&](const QPointF& p) {
        const QImage image = window->grab().toImage();
        return image.pixelColor(window->view()->viewport()->mapTo(window.get(), window->view()->mapFromScene(p)));
    };
    settleShell(3);
    std::vector<QColor> before;
    for (const QPointF& p : points) before.push_back(shown(p));

    // Held half way through its fade in.
    game->flashIn(1000, 0, {}, 0, {});
    auto* flash = game->findChild<QWidget*>(QStringLiteral("flash"));
    ASSERT_NE(flash, nullptr);
    UIViewCorvel::stopAnimation(flash, QStringLiteral("alpha"), false);
    UIViewCorvel::setAlpha(flash, 0.5);
    settleShell(3);
    for (size_t i = 0; i < std::size(points); ++i) {
        SCOPED_TRACE(testing::Message() << "at " << points[i].x() << "," << points[i].y());
        const QColor half = shown(points[i]);
        EXPECT_NEAR(half.red(), before[i].red() / 2.0, 3) << half.name().toStdString();
        EXPECT_NEAR(half.green(), before[i].green() / 2.0, 3) << half.name().toStdString();
        EXPECT_NEAR(half.blue(), before[i].blue() / 2.0, 3) << half.name().toStdString();
    }
    // The screen beneath repaints: still nothing of the flash is rendered.
    game->update();
    settleShell(3);
    ViewLayer* layer = ViewLayer::of(flash);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->picture(), nullptr) << "no picture stands in for the flash";
    EXPECT_EQ(layer->renderCount(), 0);
    EXPECT_EQ(ViewLayer::paintedBy(flash), nullptr);

    UIViewCorvel::setAlpha(flash, 1);
    for (const QPointF& p : points) {
        settleShell(2);
        EXPECT_EQ(shown(p), QColor(Qt::black)) << "at " << p.x() << "," << p.y();
    }
    delete flash;
}

}  // namespace

// The dialogs' backdrop over the whole game fades in from nothing: shown at alpha 0 it asks
// nothing beneath it to paint again, and whichever way it then comes to show (a fade's next
// step, or straight to whole), the window's own pixels show it dimming the screen, as a fresh
// rendering of the window does; hidden again, the screen shows as it was.
class BackdropWindowTest : public AppShellFixture {
protected:
    // The window's pixels as the platform holds them, not a fresh rendering.
    QImage platformPixels() const
    {
        QScreen* screen = window->screen();
        return screen ? screen->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32) : QImage();
    }
    QPoint windowPoint(const QPointF& p) const
    {
        return window->view()->viewport()->mapTo(window.get(), window->view()->mapFromScene(p));
    }
};

// Counts the paint events of every widget but one.
class PaintsButOne : public QObject {
public:
    explicit PaintsButOne(QWidget* except) : m_except(except) {}
    int paints = 0;
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && object->isWidgetType() && object != m_except) ++paints;
        return false;
    }

private:
    QWidget* m_except;
};

TEST_F(BackdropWindowTest, ShownAtNothingItPaintsNothingBeneathAndShowsOnceItDims)
{
    struct Case {
        const char* name;
        std::function<void(QWidget*)> comeToShow;
    };
    const Case cases[] = {
        {"a fade's next step", [](QWidget* drop) { UIViewCorvel::setAlpha(drop, 0.5); }},
        {"shown whole", [](QWidget* drop) { UIViewCorvel::setAlpha(drop, 1); }},
    };
    startAndResumeScaled(431, DeviceLayout::Tablet);
    if (HasFatalFailure()) return;
    GameScreenController* game = window->gameScreen();
    ASSERT_NE(game, nullptr);
    QWidget* drop = game->dialogBlackdrop();
    ASSERT_NE(drop, nullptr);
    ASSERT_TRUE(drop->isHidden());
    const QPointF points[] = {{100, 150}, {200, 300}, {120, 450}, {150, 650}};
    SettleEventsAndAnimations();
    ASSERT_EQ(platformPixels().size(), window->size());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage before = platformPixels();
        PaintsButOne counter(drop);
        qApp->installEventFilter(&counter);
        // A long fade, held at its start.
        UIViewCorvel::setHiddenWithFade(drop, false, 1000);
        UIViewCorvel::stopAnimation(drop, QStringLiteral("alpha"), false);
        ASSERT_FALSE(drop->isHidden());
        ASSERT_EQ(UIViewCorvel::alpha(drop), 0);
        SettleEventsAndAnimations();
        qApp->removeEventFilter(&counter);
        EXPECT_EQ(counter.paints, 0) << "nothing beneath a backdrop that shows nothing paints again";
        EXPECT_EQ(platformPixels(), before) << "nothing shows yet";

        // The window's pixels against a fresh rendering of it, at points over the game.
        const auto checkShown = [&](const char* what) {
            const QImage shown = platformPixels();
            const QImage fresh = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
            int lightness = 0;
            for (const QPointF& p : points) {
                const QPoint at = windowPoint(p);
                EXPECT_EQ(shown.pixelColor(at), fresh.pixelColor(at))
                    << what << " at " << p.x() << "," << p.y() << ": " << shown.pixelColor(at).name().toStdString()
                    << " shown, a fresh rendering has " << fresh.pixelColor(at).name().toStdString();
                lightness += shown.pixelColor(at).lightness() - before.pixelColor(at).lightness();
            }
            return lightness;
        };
        c.comeToShow(drop);
        SettleEventsAndAnimations();
        EXPECT_LT(checkShown("dimmed"), -10) << "the backdrop dims the game";
        game->showBlackdrop(false, 0, false);
        SettleEventsAndAnimations();
        EXPECT_EQ(checkShown("hidden again"), 0) << "the game as it was";
    }
}

// Counts the shows of the layers' pictures.
class PictureShows : public QObject {
public:
    int shows = 0;
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Show && object->objectName() == QLatin1String("vhLayerPicture")) ++shows;
        return false;
    }
};

// A view faded to nothing (the start of a fade in) has its layer made at that alpha: its picture
// never shows whole on the way, and a view still hidden asks nothing beneath it to paint again;
// faded in from there, it shows at its alpha where it is.
TEST_F(WindowLayerTest, AViewFadedToNothingShowsNothingOfItsPictureAndShowsAtItsAlphaOnceItFadesIn)
{
    const struct {
        const char* name;
        bool hidden;
    } cases[] = {{"shown", false}, {"hidden", true}};
    // A widget over the card, clear of it: the card's picture is stacked beneath it.
    solid(window->root(), QRect(0, 0, 20, 20), Qt::blue);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        card->setVisible(!c.hidden);
        SettleEventsAndAnimations();
        PictureShows pictures;
        PaintsButOne beneath(nullptr);
        qApp->installEventFilter(&pictures);
        qApp->installEventFilter(&beneath);
        setAlpha(card, 0);
        SettleEventsAndAnimations();
        qApp->removeEventFilter(&beneath);
        qApp->removeEventFilter(&pictures);
        ASSERT_NE(layerOf(card), nullptr);
        EXPECT_EQ(pictures.shows, 0) << "the picture of a view at nothing shows";
        if (c.hidden) EXPECT_EQ(beneath.paints, 0) << "the window repainted beneath a hidden view made faded";
        EXPECT_TRUE(near(shownAt(cardLeft()), Qt::blue)) << text(shownAt(cardLeft()));
        EXPECT_TRUE(near(shownAt(patchMiddle()), Qt::blue)) << text(shownAt(patchMiddle()));

        card->show();
        setAlpha(card, 0.5);
        EXPECT_TRUE(near(shownAt(cardLeft()), QColor(128, 0, 127))) << text(shownAt(cardLeft()));
        EXPECT_TRUE(near(shownAt(patchMiddle()), QColor(0, 128, 127))) << text(shownAt(patchMiddle()));
        setAlpha(card, 1);
        EXPECT_EQ(layerOf(card), nullptr);
    }
}

namespace {
// Counts a widget's paint events that paint any of `area` (the widget's points).
class PaintsOver : public QObject {
public:
    explicit PaintsOver(const QRect& area) : m_area(area) {}
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && static_cast<QPaintEvent*>(event)->region().intersects(m_area)) ++paints;
        return false;
    }

private:
    QRect m_area;
};
}  // namespace

// A page put beyond the game's bottom edge before it shows, as a dialog waits there to rise:
// shown there, neither the page nor its parts ask the window to paint their place again
// (nothing of it shows there), and nothing of it is rendered; slid into sight, it shows whole
// where it is, and nothing of it where it stands.
TEST_F(WindowLayerTest, APageShownBeyondTheEdgeHasNothingOfItsPlacePaintedForIt)
{
    auto* page = new QWidget(window->root());
    page->hide();
    page->setGeometry(QRect(500, 450, 200, 120));
    page->setAutoFillBackground(true);
    recolour(page, Qt::green);
    solid(page, QRect(100, 60, 100, 60), Qt::yellow);
    setTransform(page, QTransform::fromTranslate(0, window->root()->height()));
    ViewLayer* layer = layerOf(page);
    ASSERT_NE(layer, nullptr);
    settleShell(3);

    // The ground lies under the whole game: only its paints where the page stands count.
    PaintsOver beneath(page->geometry());
    ground->installEventFilter(&beneath);
    page->show();
    settleShell(3);
    ASSERT_TRUE(WaitUntil([&] { return !layer->rendersPending(); }, 3000));
    ground->removeEventFilter(&beneath);
    EXPECT_EQ(beneath.paints, 0) << "the ground painted again where the page stands";
    EXPECT_EQ(layer->renderCount(), 0) << "nothing rendered while out of sight";

    setTransform(page, QTransform::fromTranslate(-300, 0));
    EXPECT_EQ(layer->renderCount(), 1);
    EXPECT_TRUE(near(shownAt(QPointF(200 + 50, 450 + 30)), Qt::green)) << text(shownAt(QPointF(250, 480)));
    EXPECT_TRUE(near(shownAt(QPointF(200 + 150, 450 + 90)), Qt::yellow)) << text(shownAt(QPointF(350, 540)));
    EXPECT_TRUE(near(shownAt(QPointF(500 + 50, 450 + 30)), Qt::blue)) << "nothing left where the page stands";
}
