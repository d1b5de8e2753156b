// The small views: "None" in an empty list, stack gaps, clicks through transparent containers,
// the repaints beneath them, the indented text field, the backdrop, the sheen and the menu under
// a dialog.
#include "UiHarness.h"

#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/ScreenHost.h"
#include "ui/toolkit/SmallViews.h"
#include "ui/toolkit/StandardLabel.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStringListModel>
#include <QStyleOptionFrame>
#include <QTest>
#include <QVBoxLayout>
#include <cstdlib>
#include <functional>

namespace {

// Small toolkit widgets are put through real Qt layout, painting and mouse events, and what comes
// out is read back as geometry, pixels, painted regions or signal counts. A test builds its own
// widgets on the stack, usually a parent window with the view under test inside it, then shows it
// or forces a layout before looking. Models, event filters and extra child widgets are declared
// after the window they serve, so they are destroyed before it and the parent does not delete a
// stack child. The global current screen host is the one piece of shared state set here, and it
// has to be cleared again before its test ends.
class SmallViewsTest : public UiTest {};

TEST_F(SmallViewsTest, AnEmptyListSaysNoneOnce)
{
    QWidget window;
    window.resize(300, 300);
    auto* table = new NonBlankTableView(&window);
    table->setGeometry(10, 10, 200, 200);
    QStringListModel empty;
    table->setModel(&empty);
    window.show();
    // Several layouts and widths (200 up to 203) run over the same empty model. A label built anew
    // on each pass would pile up as extra children, which the count of one below would show.
    for (int pass = 0; pass < 4; ++pass) {
        table->doItemsLayout();
        table->resize(200 + pass, 200);
    }
    ASSERT_NE(table->none(), nullptr);
    EXPECT_EQ(table->none()->text(), QStringLiteral("None"));
    EXPECT_EQ(table->none()->pos(), QPoint(0, 8));
    EXPECT_EQ(table->none()->textColor(), GameUI::lightUIColor());
    EXPECT_EQ(table->findChildren<StandardLabel*>().size(), 1) << "made once";
    SaveScreenshot(&window, QStringLiteral("empty-list-none"));

    // A list with rows says nothing.
    NonBlankTableView full(&window);
    QStringListModel rows({QStringLiteral("Varn")});
    full.setModel(&rows);
    // This view is not shown, so the layout is run by hand; otherwise the missing label could
    // merely mean that no layout had happened yet.
    full.doItemsLayout();
    EXPECT_EQ(full.none(), nullptr);
}

// A dark list whose text colour is black: the label it holds must still draw in its own colour.
TEST_F(SmallViewsTest, TheNoneOfADarkListIsDrawnInItsOwnColour)
{
    QWidget window;
    window.resize(240, 120);
    auto* table = new NonBlankTableView(&window);
    table->setGeometry(0, 0, 240, 120);
    table->setFrameShape(QFrame::NoFrame);
    QPalette dark = table->palette();
    dark.setColor(QPalette::Base, QColor(0x2A, 0x1C, 0x10));
    dark.setColor(QPalette::Text, Qt::black);
    table->setPalette(dark);
    QStringListModel empty;
    table->setModel(&empty);
    window.show();
    table->doItemsLayout();
    ASSERT_NE(table->none(), nullptr);
    SaveScreenshot(&window, QStringLiteral("empty-dark-list-none"));

    // The drawn pixels, not the palette: some in the light colour, none near the list's black.
    StandardLabel* none = table->none();
    // The window is grabbed rather than the label alone, so the list's own background lies under
    // the word as it does on screen. The label's rectangle has to be mapped into window
    // coordinates for that.
    const QImage drawn =
        window.grab(QRect(none->mapTo(&window, QPoint(0, 0)), none->size())).toImage().convertToFormat(QImage::Format_RGB32);
    const QColor light = GameUI::lightUIColor();
    // The channels are compared one by one, and all three must be within the limit. At 24 the
    // list's background (42, 28, 16) does not count as black, because its red and green are too
    // far from 0; black pixels can therefore come from the text but not from the backdrop behind
    // it.
    const auto near = [](QRgb a, const QColor& b, int within) {
        return std::abs(qRed(a) - b.red()) <= within && std::abs(qGreen(a) - b.green()) <= within
            && std::abs(qBlue(a) - b.blue()) <= within;
    };
    // The loops run over the image's own width and height, which are in device pixels and may
    // exceed the label's size on a high-density display.
    int lightPixels = 0, blackPixels = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            const QRgb pixel = drawn.pixel(x, y);
            if (near(pixel, light, 24)) ++lightPixels;
            if (near(pixel, Qt::black, 24)) ++blackPixels;
        }
    EXPECT_GT(lightPixels, 10) << "the word is drawn in the light UI colour";
    EXPECT_EQ(blackPixels, 0) << "and never in the list's text colour";
}

TEST_F(SmallViewsTest, StackGapsAreEightPointsUnlessChanged)
{
    QWidget stack;
    auto* layout = new QVBoxLayout(&stack);
    layout->setContentsMargins(0, 0, 0, 0);
    // With margins and spacing at zero, the heights measured below come from the spacers alone.
    layout->setSpacing(0);
    auto* plain = new SpacerForStackView;
    auto* wide = new SpacerForStackView;
    layout->addWidget(plain);
    layout->addWidget(wide);
    // The stretch takes up the rest of the 200 points (200 - 8 - 20 = 172), so the layout has no
    // spare height to hand to the spacers.
    layout->addStretch();
    plain->awakeFromNib();
    wide->awakeFromNib();
    // The gap is changed after awakeFromNib, so 20 has to replace the default of 8 and reach the
    // layout.
    wide->setVerticalGap(20);
    stack.resize(100, 200);
    stack.show();
    // Activating the layout applies the geometry now instead of waiting for a posted layout
    // request.
    layout->activate();
    EXPECT_EQ(plain->height(), 8);
    EXPECT_EQ(plain->width(), 8);
    EXPECT_EQ(wide->height(), 20);
    EXPECT_TRUE(plain->isVisible());

    SpacerForIB spacer(&stack);
    // Shown first, so that being hidden afterwards can only come from awakeFromNib.
    spacer.show();
    spacer.awakeFromNib();
    EXPECT_TRUE(spacer.isHidden());
}

TEST_F(SmallViewsTest, ClicksPassThroughTransparentViewsToWhatLiesBeneath)
{
    QWidget window;
    window.resize(400, 300);
    auto* beneath = new QPushButton(QStringLiteral("Beneath"), &window);
    beneath->setGeometry(0, 0, 400, 300);
    auto* overlay = new HitTransparentView(&window);
    overlay->setGeometry(0, 0, 400, 300);
    auto* own = new QPushButton(QStringLiteral("Own"), overlay);
    own->setGeometry(300, 200, 80, 40);
    // Later siblings stack above earlier ones, so this container lies over the overlay, which lies
    // over the button beneath.
    auto* container = new HitTransparentContainerForIB(&window);
    container->setGeometry(0, 0, 200, 100);
    window.show();
    QSignalSpy beneathClicks(beneath, &QPushButton::clicked);
    QSignalSpy ownClicks(own, &QPushButton::clicked);

    struct Case {
        QPoint at;
        int beneath, own;
    };
    // The expected counts are running totals. (50, 50) lies under both transparent views and
    // reaches the lower button: 1, 0. (320, 220) is inside the 80 by 40 button at (300, 200): 1,
    // 1. (150, 250) is bare overlay, so the lower button gets its second click: 2, 1.
    for (const Case& c : {Case{{50, 50}, 1, 0}, Case{{320, 220}, 1, 1}, Case{{150, 250}, 2, 1}}) {
        QWidget* hit = window.childAt(c.at);
        ASSERT_NE(hit, nullptr);
        // QTest delivers the click to the widget it is given without any hit testing, so childAt
        // must find the target first and the point be mapped into it.
        QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(&window, c.at));
        EXPECT_EQ(beneathClicks.size(), c.beneath) << c.at.x() << "," << c.at.y();
        EXPECT_EQ(ownClicks.size(), c.own) << c.at.x() << "," << c.at.y();
    }
    // A child that moves takes its clickable area along.
    own->move(10, 10);
    EXPECT_EQ(window.childAt(QPoint(320, 220)), beneath);
    // The moved button now lies below the container as well, so this point has to pass through the
    // container and still stop at the button.
    EXPECT_EQ(window.childAt(QPoint(20, 20)), own);
    own->hide();
    EXPECT_EQ(window.childAt(QPoint(20, 20)), beneath);
}

// What the window paints again beneath a transparent view as its children come, go and move:
// where the child was and where it is now (nothing of it is left behind), and nothing else.
TEST_F(SmallViewsTest, AChildOfATransparentViewRepaintsOnlyWhereItWasAndIs)
{
    struct PaintedRegion : QObject {
        QRegion painted;
        bool eventFilter(QObject*, QEvent* event) override
        {
            // Regions arrive in the coordinates of the watched widget. That widget fills the
            // window from (0, 0), so they compare directly with the buttons' positions in the
            // overlay.
            if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
            return false;
        }
    };
    QWidget window;
    window.resize(400, 300);
    // Beneath the view, as a screen lies beneath the HUD: painted with what is behind it.
    auto* beneath = new QWidget(&window);
    beneath->setGeometry(window.rect());
    auto* overlay = new HitTransparentView(&window);
    overlay->setGeometry(window.rect());
    auto* own = new QPushButton(QStringLiteral("Own"), overlay);
    own->setGeometry(300, 200, 80, 40);
    auto* other = new QPushButton(QStringLiteral("Other"), overlay);
    other->setGeometry(10, 10, 80, 40);
    // The keys moving from a hidden button to the other would repaint that one too.
    for (QPushButton* button : {own, other}) button->setFocusPolicy(Qt::NoFocus);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    PaintedRegion recorder;
    beneath->installEventFilter(&recorder);

    struct Case {
        const char* step;
        std::function<void()> take;
        QRegion changed;  // where the button was and where it is
    };
    // The steps build on one another: the move leaves the button at (200, 120), where it is then
    // hidden, shown and widened from 80 to 120. Reordering them would make the expected regions
    // wrong.
    const Case cases[] = {
        {"moved", [own] { own->move(200, 120); }, QRegion(300, 200, 80, 40) + QRegion(200, 120, 80, 40)},
        {"hidden", [own] { own->hide(); }, QRegion(200, 120, 80, 40)},
        {"shown", [own] { own->show(); }, QRegion(200, 120, 80, 40)},
        {"resized", [own] { own->resize(120, 40); }, QRegion(200, 120, 120, 40)},
    };
    for (const Case& c : cases) {
        // Paints still pending from the previous step are flushed before the record is cleared, so
        // they are not charged to this one.
        SettleEventsAndAnimations();
        recorder.painted = QRegion();
        c.take();
        SettleEventsAndAnimations();
        EXPECT_EQ(recorder.painted & c.changed, c.changed) << c.step << ": all of the button's places are painted again";
        EXPECT_TRUE((recorder.painted - c.changed).isEmpty())
            << c.step << ": nothing else is painted again, here " << QDebug::toString(recorder.painted - c.changed).toStdString();
    }
}

TEST_F(SmallViewsTest, TheIndentedFieldAndThePaintedViews)
{
    // A plain line edit gives the baseline, so the indent is measured as a difference and not as
    // an absolute margin.
    QLineEdit platform;
    IndentedTextField field;
    for (QLineEdit* e : {&platform, static_cast<QLineEdit*>(&field)}) {
        e->resize(200, 30);
        e->setText(QStringLiteral("Name"));
    }
    const QMargins m = field.textMargins();
    EXPECT_EQ(m.left() - platform.textMargins().left(), 7);
    EXPECT_EQ(m.right(), platform.textMargins().right());

    Blackdrop drop;
    EXPECT_EQ(drop.palette().color(QPalette::Window), GameUI::blackdropColor());
    // It fills the whole of itself with that colour, once (as it is drawn inside its parent:
    // without a window's background under it).
    drop.resize(30, 20);
    QImage dropped(drop.size(), QImage::Format_ARGB32);
    dropped.fill(Qt::transparent);
    drop.render(&dropped, QPoint(), QRegion(), QWidget::DrawChildren);
    for (const QPoint& at : {QPoint(0, 0), QPoint(15, 10), QPoint(29, 19)}) {
        const QColor shown = dropped.pixelColor(at);
        const QColor wanted = GameUI::blackdropColor();
        // The differences of the four channels are summed, leaving room for rounding of 2 in
        // total. A translucent colour filled twice would fail on alpha: 128 laid over 128 gives
        // about 192.
        EXPECT_LE(std::abs(shown.alpha() - wanted.alpha()) + std::abs(shown.red() - wanted.red()) +
                      std::abs(shown.green() - wanted.green()) + std::abs(shown.blue() - wanted.blue()),
                  2)
            << at.x() << "," << at.y() << ": " << shown.name(QColor::HexArgb).toStdString();
    }

    GradientView sheen;
    sheen.resize(100, 50);
    QImage image(sheen.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    sheen.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_GE(qAlpha(image.pixel(0, 0)), 250);
    // The sheen fades from opaque at the top left to about a quarter at the bottom right (64 of
    // 255, accepted from 60 to 68), with the top right corner above that.
    EXPECT_NEAR(qAlpha(image.pixel(99, 49)), 64, 4);
    EXPECT_GT(qAlpha(image.pixel(99, 0)), qAlpha(image.pixel(99, 49)));
    EXPECT_EQ(qRed(image.pixel(50, 25)), 255);
}

TEST_F(SmallViewsTest, TheMenuHidesFromScreenReadersUnderADialog)
{
    struct DialogHost : ScreenHost {
        bool isShowingBlackdrop() const override { return true; }
    } dialogShowing;
    QWidget window;
    auto* menu = new MenuView(&window);
    new QPushButton(QStringLiteral("Save"), menu);
    new QPushButton(QStringLiteral("Quit"), menu);
    window.show();
    EXPECT_EQ(menu->accessibilityElementCount(), 2);
    ScreenHost::setCurrent(&dialogShowing);
    EXPECT_EQ(menu->accessibilityElementCount(), 0);
    // The host is a local object held by pointer, so it is cleared before it goes out of scope.
    // The checks above do not return on failure, so this line is still reached.
    ScreenHost::setCurrent(nullptr);
}

TEST_F(SmallViewsTest, ADragThatStartsOnAButtonScrollsTheLenientScroller)
{
    QWidget window;
    window.resize(300, 300);
    auto* scroller = new LenientScroller(&window);
    scroller->setGeometry(0, 0, 300, 300);
    auto* content = new QWidget;
    // Content 1200 high in a 300 high scroller leaves ample range for a 140 point drag, so the
    // result is not cut off at the end of the bar.
    content->resize(280, 1200);
    auto* button = new QPushButton(QStringLiteral("Raid"), content);
    button->setGeometry(20, 100, 200, 120);
    scroller->setWidget(content);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QSignalSpy clicks(button, &QPushButton::clicked);

    // The press lands on the button; the drag goes up from there.
    const QPoint start(80, 100);
    QTest::mousePress(button, Qt::LeftButton, {}, start);
    // The pointer moves on the screen; the button moves with the content under it.
    const QPointF startOnScreen = button->mapToGlobal(QPointF(start));
    // Fourteen steps of 10 make 140. The local position is worked out afresh at each step from the
    // screen position, because scrolling shifts the button and a fixed local offset would count
    // that shift as pointer movement.
    for (int dy = 10; dy <= 140; dy += 10) {
        const QPointF onScreen = startOnScreen - QPointF(0, dy);
        QMouseEvent move(QEvent::MouseMove, button->mapFromGlobal(onScreen), onScreen, Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(button, &move);
    }
    QTest::mouseRelease(button, Qt::LeftButton, {}, start - QPoint(0, 140));
    EXPECT_EQ(scroller->verticalScrollBar()->value(), 140) << "the content follows the pointer";
    EXPECT_EQ(clicks.size(), 0) << "the press on the button was cancelled by the drag";
    EXPECT_FALSE(button->isDown());

    // A tap that stays within the drag distance is the button's click.
    scroller->verticalScrollBar()->setValue(0);
    QTest::mousePress(button, Qt::LeftButton, {}, start);
    QMouseEvent nudge(QEvent::MouseMove, QPointF(start + QPoint(1, 1)), button->mapToGlobal(QPointF(start + QPoint(1, 1))),
                      Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(button, &nudge);
    QTest::mouseRelease(button, Qt::LeftButton, {}, start + QPoint(1, 1));
    EXPECT_EQ(clicks.size(), 1);
    EXPECT_EQ(scroller->verticalScrollBar()->value(), 0);
}

}  // namespace
