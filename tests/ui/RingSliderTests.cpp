// The ring slider: steppers with their repeat on a clock the test moves, whole values, the
// script variable, linked maxima and the accessibility steps.
#include "GameUiTest.h"

#include "ui/toolkit/BundleImages.h"
#include "ui/toolkit/RingSlider.h"
#include "ui/toolkit/ScreenReader.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/StandardLabel.h"

#include <QTest>
#include <cmath>
#include <memory>

namespace {

class RingSliderTest : public GameUiTest {
protected:
    void SetUp() override
    {
        GameUiTest::SetUp();
        UIClock::setCurrent(&clock);
        window = std::make_unique<QWidget>();
        window->resize(360, 110);
        window->setStyleSheet(QStringLiteral("background: #F2E8D5;"));
        slider = new RingSlider(QStringLiteral("Warriors"), window.get());
        slider->setGeometry(10, 10, 340, 90);
        slider->addTarget(window.get(), [this] { ++actions; });
        window->show();
    }
    void TearDown() override
    {
        SetScreenReaderRunningForTesting(std::nullopt);
        window.reset();
        UIClock::setCurrent(nullptr);
        GameUiTest::TearDown();
    }
    // Holds the button for `seconds` and lets go over it.
    void hold(QAbstractButton* button, double seconds)
    {
        QTest::mousePress(button, Qt::LeftButton);
        for (double t = 0.05; t <= seconds + 1e-9; t += 0.05) clock.advance(0.05);
        QTest::mouseRelease(button, Qt::LeftButton);
    }

    FakeClock clock;
    std::unique_ptr<QWidget> window;
    RingSlider* slider = nullptr;
    int actions = 0;
};

TEST_F(RingSliderTest, StartsAtZeroOfNineteenWithMinusDisabled)
{
    EXPECT_EQ(slider->value(), 0);
    EXPECT_EQ(slider->minimumValue(), 0);
    EXPECT_EQ(slider->maximumValue(), 19);
    EXPECT_FALSE(slider->minusButton()->isEnabled());
    EXPECT_TRUE(slider->plusButton()->isEnabled());
    EXPECT_EQ(slider->maxLabel()->text(), QStringLiteral("19"));
    EXPECT_EQ(slider->maxLabel()->accessibleName(), QStringLiteral("maximum: 19"));
    slider->setValue(19);
    EXPECT_TRUE(slider->minusButton()->isEnabled());
    EXPECT_FALSE(slider->plusButton()->isEnabled());
    EXPECT_EQ(slider->valueLabel()->text(), QStringLiteral("19"));
    slider->setValue(5);
    SaveScreenshot(window.get(), QStringLiteral("ring-slider"));
    // The steppers say what they step, and follow a new caption.
    slider->setCaption(QStringLiteral("Goods"));
    EXPECT_EQ(slider->minusButton()->accessibleName(), QStringLiteral("Less Goods"));
    EXPECT_EQ(slider->plusButton()->accessibleName(), QStringLiteral("More Goods"));
}

// The slider is drawn with the theme's art (thumb, groove, steppers) and its thumb follows the
// pointer: a press on the groove brings it there, a drag moves it, and letting go settles it on
// a whole number.
TEST_F(RingSliderTest, TheThumbIsTheThemesAndFollowsThePointer)
{
    for (StandardButton* stepper : {slider->minusButton(), slider->plusButton()}) {
        EXPECT_FALSE(stepper->backgroundImage(ControlButton::Normal).isNull());
        EXPECT_FALSE(stepper->image(ControlButton::Normal).isNull()) << "a drawn sign, not a typed one";
        EXPECT_TRUE(stepper->title(ControlButton::Normal).isEmpty());
    }
    RSVhAccessibleSlider* s = slider->slider();
    slider->setValue(5);
    QCoreApplication::processEvents();
    const QImage thumbArt = BundleImages::imageNamed(QStringLiteral("BtnSliderThumb_01_UP_"));
    ASSERT_FALSE(thumbArt.isNull());
    EXPECT_EQ(s->thumbRect().size(), QSizeF(thumbArt.size()));
    const QImage shot = s->grab().toImage();
    const QColor drawn = shot.pixelColor(s->thumbRect().center().toPoint());
    const QColor art = thumbArt.pixelColor(thumbArt.width() / 2, thumbArt.height() / 2);
    EXPECT_NEAR(drawn.red(), art.red(), 12);
    EXPECT_NEAR(drawn.green(), art.green(), 12);
    EXPECT_NEAR(drawn.blue(), art.blue(), 12);

    // Three quarters along the groove: 14.25, settled on 14.
    const double w = s->thumbRect().width();
    const int y = s->height() / 2;
    const auto xFor = [&](double fraction) { return int(std::lround(w / 2 + fraction * (s->width() - w))); };
    QTest::mousePress(s, Qt::LeftButton, {}, QPoint(xFor(0.75), y));
    QTest::mouseRelease(s, Qt::LeftButton, {}, QPoint(xFor(0.75), y));
    EXPECT_EQ(slider->value(), 14);
    EXPECT_EQ(slider->valueLabel()->text(), QStringLiteral("14"));

    // Taken by the thumb and dragged two steps to the right.
    const QPoint grip = s->thumbRect().center().toPoint() + QPoint(3, 0);
    const int step = int(std::lround((s->width() - w) / 19.0));
    QTest::mousePress(s, Qt::LeftButton, {}, grip);
    QTest::mouseMove(s, grip + QPoint(2 * step, 0));
    EXPECT_TRUE(s->isSliderDown());
    QTest::mouseRelease(s, Qt::LeftButton, {}, grip + QPoint(2 * step, 0));
    EXPECT_EQ(slider->value(), 16);
    SaveScreenshot(window.get(), QStringLiteral("ring-slider-dragged"));
}

TEST_F(RingSliderTest, TapStepsOnceAndHoldingRepeatsAfterAPause)
{
    QTest::mouseClick(slider->plusButton(), Qt::LeftButton);
    EXPECT_EQ(slider->value(), 1);
    EXPECT_EQ(actions, 1);
    EXPECT_FALSE(slider->timerRunning());

    // Ticks at 0.1 (the pause), 0.2 and 0.3 s: two steps, and the release adds nothing more.
    hold(slider->plusButton(), 0.35);
    EXPECT_EQ(slider->value(), 3);
    EXPECT_FALSE(slider->timerRunning());
    clock.advance(1.0);
    EXPECT_EQ(slider->value(), 3) << "no tick after the release";

    hold(slider->minusButton(), 0.15);
    EXPECT_EQ(slider->value(), 2) << "released during the pause: a tap";
}

TEST_F(RingSliderTest, RepeatingAtTheMinimumKeepsTellingTheOwnerAndTheVariable)
{
    slider->setVariable(QStringLiteral("warriors"));
    EXPECT_EQ(Game::integerVariable(QStringLiteral("warriors")), 0);
    slider->setValue(1);
    // Held from 1: the second tick reaches the minimum, which disables the button and ends the hold.
    hold(slider->minusButton(), 0.45);
    EXPECT_EQ(slider->value(), 0);
    EXPECT_FALSE(slider->minusButton()->isEnabled());
    EXPECT_FALSE(slider->timerRunning());

    // The repeat itself goes on at the minimum: no change, but every tick is told.
    Game::setVariableToInteger(QStringLiteral("warriors"), 99);
    actions = 0;
    slider->startDecrementTimer();
    clock.advance(0.1);
    EXPECT_EQ(actions, 0) << "the first tick only pauses";
    clock.advance(0.1);
    clock.advance(0.1);
    EXPECT_EQ(actions, 2);
    EXPECT_EQ(slider->value(), 0);
    EXPECT_EQ(Game::integerVariable(QStringLiteral("warriors")), 0);
    slider->decrement();  // touch up inside after the repeat stepped: nothing more
    EXPECT_EQ(actions, 2);
    EXPECT_FALSE(slider->timerRunning());

    // A quick tap at the minimum changes nothing but still tells the owner.
    slider->decrement();
    EXPECT_EQ(slider->value(), 0);
    EXPECT_EQ(actions, 3);

    slider->setValue(12);
    EXPECT_EQ(Game::integerVariable(QStringLiteral("warriors")), 12);
}

TEST_F(RingSliderTest, LoweringTheMaximumBelowTheValueLowersTheValue)
{
    slider->setValue(10);
    actions = 0;
    slider->setMaximumValue(4);
    EXPECT_EQ(slider->value(), 4);
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(slider->valueLabel()->text(), QStringLiteral("4"));
    slider->setMaximumValue(0);
    EXPECT_FALSE(slider->slider()->isEnabled());
    EXPECT_FALSE(slider->plusButton()->isEnabled());
    EXPECT_FALSE(slider->minusButton()->isEnabled());
}

TEST_F(RingSliderTest, LinkedSlidersKeepUnderTheirJointMaximum)
{
    struct Case {
        int secondBefore;  // the second slider's value before the first moves
        int firstTo;
        int firstValue;
        int firstMax, secondMax, secondValue;
    } cases[] = {
        {0, 0, 0, 8, 6, 0},
        {0, 7, 7, 8, 3, 0},
        // The second at 5 first lowers the first's maximum to 5, where the move then stops.
        {5, 7, 5, 5, 5, 5},
        {2, 8, 8, 8, 2, 2},
    };
    for (const Case& c : cases) {
        RingSlider first(QStringLiteral("Elite")), second(QStringLiteral("Regular"));
        first.setMaximumValue(8);
        second.setMaximumValue(6);
        first.linkTo(&second, 10);
        EXPECT_EQ(first.maximumValue(), 8);
        EXPECT_EQ(second.maximumValue(), 6);
        second.setValue(c.secondBefore);
        first.setValue(c.firstTo);
        EXPECT_EQ(first.value(), c.firstValue);
        EXPECT_EQ(first.maximumValue(), c.firstMax) << c.secondBefore << " then " << c.firstTo;
        EXPECT_EQ(second.maximumValue(), c.secondMax) << c.secondBefore << " then " << c.firstTo;
        EXPECT_EQ(second.value(), c.secondValue) << c.secondBefore << " then " << c.firstTo;
        EXPECT_LE(first.value() + second.value(), 10);
        EXPECT_EQ(second.baseMaximum(), 6) << "a linked maximum is not the slider's own";
        first.linkTo(nullptr, 0);
        EXPECT_EQ(second.linkedSlider(), nullptr);
    }
    RingSlider a, b;
    a.linkTo(&b, -5);
    EXPECT_EQ(a.jointMaximum(), 0);
    EXPECT_EQ(b.maximumValue(), 0);
}

TEST_F(RingSliderTest, AccessibilityStepsScaleWithTheRange)
{
    struct Case {
        int maximum, step;
    } cases[] = {{19, 1}, {100, 5}, {60, 3}, {3, 1}, {500, 5}};
    for (const Case& c : cases) {
        slider->setValue(0);
        slider->setMaximumValue(c.maximum);
        EXPECT_EQ(slider->slider()->accessibilityStep(), c.step) << c.maximum;
        slider->slider()->accessibilityIncrement();
        EXPECT_EQ(slider->value(), std::min(c.step, c.maximum)) << c.maximum;
        EXPECT_EQ(slider->slider()->accessibilityValue(), QString::number(slider->value()));
    }
    slider->setMaximumValue(19);
    slider->setValue(19);
    const int before = actions;
    slider->slider()->accessibilityIncrement();
    EXPECT_EQ(actions, before) << "no step past the maximum";
}

TEST_F(RingSliderTest, UnderAScreenReaderAStepThatRoundsBackStillMovesByOne)
{
    SetScreenReaderRunningForTesting(true);
    slider->setValue(3);
    slider->slider()->setFloatValue(3.3, true);
    EXPECT_EQ(slider->value(), 4);
    slider->slider()->setFloatValue(3.8, true);
    EXPECT_EQ(slider->value(), 3);
    SetScreenReaderRunningForTesting(false);
    slider->slider()->setFloatValue(6.6, true);
    EXPECT_EQ(slider->valueLabel()->text(), QStringLiteral("7")) << "shown rounded while dragging";
    slider->sliderDone();
    EXPECT_EQ(slider->value(), 7) << "the thumb snaps to the whole number";
}

}  // namespace
