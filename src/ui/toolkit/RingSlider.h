// The game's whole-number slider: a caption above a slider between a minus and a plus stepper,
// the value above the minus and the maximum below the plus. It picks amounts of warriors, goods,
// herds or food. The slider underneath is continuous; this one works in whole numbers. A held
// stepper repeats every 0.1 s after a short pause; the value can be mirrored into a script
// variable on every change; two sliders can be linked so that together they never exceed a
// joint maximum.
#pragma once

#include <QPointer>
#include <QSlider>
#include <QWidget>
#include <functional>
#include <memory>

class SmallLabel;
class StandardButton;
class StandardLabel;
class StandardValue;

// The slider underneath: a continuous value (hundredths), a spoken whole value, and
// accessibility steps that grow with the range. It draws the theme's groove ("SliderTrack",
// stretched between its rounded ends) and thumb ("BtnSliderThumb_01_UP_", "_DOWN_" while held,
// "_DIS_" when disabled); a press on the groove brings the thumb there, and the thumb follows
// the pointer until it lets go.
class RSVhAccessibleSlider : public QSlider {
    Q_OBJECT
public:
    static constexpr int kScale = 100;
    // The slider's width in thumbs: as it asks for it, and the least it takes.
    static constexpr int kGrooveThumbs = 4;
    static constexpr int kLeastGrooveThumbs = 3;

    explicit RSVhAccessibleSlider(QWidget* parent = nullptr);

    double floatValue() const { return double(value()) / kScale; }
    double floatMinimum() const { return double(minimum()) / kScale; }
    double floatMaximum() const { return double(maximum()) / kScale; }
    // Clamped to the range; announced (valueChanged) only when `announce`.
    void setFloatValue(double value, bool announce = false);
    void setFloatMinimum(double value) { setMinimum(int(std::lround(value * kScale))); }
    void setFloatMaximum(double value) { setMaximum(int(std::lround(value * kScale))); }

    QString accessibilityValue() const;
    // The thumb's frame for the current value, in the slider's coordinates.
    QRectF thumbRect() const;
    // The groove's frame, in the slider's coordinates: it runs between the thumb's centres at
    // either end, so its ends stand a little inside the slider's.
    QRectF grooveRect() const;
    // The value (hundredths) whose thumb is centred at `x`.
    int valueAtX(double x) const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The least width it takes, in thumbs (kLeastGrooveThumbs unless a narrow row asks for less).
    void setLeastThumbs(int thumbs);
    // (maximum - minimum) / 20, at least 1 and at most 5.
    int accessibilityStep() const;
    void accessibilityIncrement();
    void accessibilityDecrement();

Q_SIGNALS:
    // The value moved by the player or a screen reader (not by the owner).
    void userChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QSizeF thumbSize() const;

    bool m_announce = true;
    int m_leastThumbs = kLeastGrooveThumbs;
    // Where in the thumb the pointer took hold of it.
    double m_grabOffset = 0;
};

class RingSlider : public QWidget {
    Q_OBJECT
public:
    explicit RingSlider(const QString& caption, QWidget* parent = nullptr);
    explicit RingSlider(QWidget* parent = nullptr);
    ~RingSlider() override;

    void addTarget(QObject* target, std::function<void()> action);
    void setCaption(const QString& caption);
    QString caption() const { return m_caption; }
    // The room kept at either end (points): enough by default to keep sliders that stand side by
    // side apart; a slider with nothing beside it may keep less where its row is narrow.
    void setEndRoom(int points);
    // A slider in a row too narrow for the groove it keeps by default: the least width of its
    // slider, in thumbs (2 is all thumb at either end and a thumb's groove between).
    void setLeastGrooveThumbs(int thumbs) { m_slider->setLeastThumbs(thumbs); }

    // The slider's value truncated, never below 0.
    int value() const;
    int minimumValue() const;
    int maximumValue() const;
    void setValue(int value) { setValueAnimated(value, false); }
    void setValueAnimated(int value, bool animated);
    void setMinimumValue(int value);
    void setMaximumValue(int value);
    void setEnabled(bool enabled);
    // Mirrors the value into the running game's variable (written at once when given).
    void setVariable(const QString& name);
    QString variable() const { return m_variable; }
    // Links this slider and `partner` (null unlinks) under a joint maximum.
    void linkTo(RingSlider* partner, int jointMaximum);
    RingSlider* linkedSlider() const { return m_linked; }
    int jointMaximum() const { return m_jointMaximum; }
    int baseMaximum() const { return m_baseMaximum; }

    // Steppers.
    void increment();
    void decrement();
    void startIncrementTimer() { startTimer(+1); }
    void startDecrementTimer() { startTimer(-1); }
    void stopTimer();
    bool timerRunning() const { return m_timerGeneration % 2 == 1; }

    // The slider's own events.
    void sliderChanged();
    void sliderDone();

    RSVhAccessibleSlider* slider() const { return m_slider; }
    // The room between a stepper and the groove's end beside it (points): a slider standing
    // beside another keeps at least as much between its steppers and the other's.
    double stepperRoom() const;
    StandardButton* minusButton() const { return m_minus; }
    StandardButton* plusButton() const { return m_plus; }
    StandardLabel* captionLabel() const { return m_captionLabel; }
    StandardValue* valueLabel() const { return m_valueLabel; }
    SmallLabel* maxLabel() const { return m_maxLabel; }

private:
    void nameSteppers();
    void createSubviews();
    void startTimer(int direction);
    void timerTick(int direction, quint64 generation);
    void step(int direction);
    void updateLinkedSlider();
    void updateSliderEnabled();
    void updateSteppers();
    void notifyAndUpdateOSL();
    void showValue(int value);

    QString m_caption;
    StandardLabel* m_captionLabel = nullptr;
    RSVhAccessibleSlider* m_slider = nullptr;
    StandardButton* m_minus = nullptr;
    StandardButton* m_plus = nullptr;
    StandardValue* m_valueLabel = nullptr;
    SmallLabel* m_maxLabel = nullptr;
    QPointer<QObject> m_target;
    std::function<void()> m_action;
    QString m_variable;
    QPointer<RingSlider> m_linked;
    int m_jointMaximum = 0;
    int m_baseMaximum = 19;
    double m_lastValue = 0;
    // Odd while a stepper is held: each start and stop moves it on, so a late tick of an old
    // timer sees a different number and does nothing.
    quint64 m_timerGeneration = 0;
    bool m_timerFired = false;
    bool m_timerSkipped = false;
    int m_heldDirection = 0;
};
