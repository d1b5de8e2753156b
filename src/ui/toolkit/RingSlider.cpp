// The ring slider: building it, whole values, the repeating steppers, linked maxima and the
// slider's accessibility steps.
#include "ui/toolkit/RingSlider.h"

#include "game/Game.h"
#include "ui/toolkit/BundleImages.h"
#include "ui/toolkit/FocusRing.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/LabelAccessibility.h"
#include "ui/toolkit/ScreenReader.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/StandardLabel.h"
#include "ui/toolkit/UIClock.h"
#include "ui/toolkit/UIImage+Corvel.h"
#include "utilities/VarnholSound.h"

#include <QGridLayout>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {
// Runs a slider that counts in hundredths beneath a control that deals in whole numbers. Drags,
// keys and screen reader steps rise through userChanged() to sliderChanged(), letting go leads to
// sliderDone(), and the steppers go through step(). These paths refresh the value label, the
// linked partner's maximum and the steppers, then write the script variable and call the target.
// Values set by code go in with the announcement off, so that they do not return as a user's
// change. A held stepper runs a chain of clock callbacks, whose generation number tells live ticks
// from stale ones.
constexpr double kRepeatInterval = 0.1;
// The room at either end of a slider (points).
constexpr int kEndRoom = 6;
// What the thumb keeps from the slider's ends, and so from the stepper beside either end, and
// the maximum from the plus stepper above it (points).
constexpr double kThumbRoom = 2;
constexpr int kMaximumRoom = 2;

// Cuts toward zero: 7.9 gives 7 and -0.5 gives 0. roundedValue() below goes to the nearest
// instead, so 7.5 gives 8.
int wholeValue(double v) { return int(std::trunc(v)); }

// A sign's shape in the text colour at the disabled alpha.
QImage fadedInk(const QImage& sign)
{
    // SourceIn keeps the alpha already in the image and takes the fill's colour, so the copy must
    // be in a format that has an alpha channel and that QPainter can draw on.
    QImage ink = sign.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&ink);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(ink.rect(), GameUI::textColor());
    p.end();
    return UIImageCorvel::imageWithAlpha(ink, ControlButton::kDisabledAlpha);
}
int roundedValue(double v) { return int(std::trunc(v + 0.5)); }
}  // namespace

// --- The slider underneath -------------------------------------------------------------------

RSVhAccessibleSlider::RSVhAccessibleSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent)
{
    // The range is counted in hundredths, so a step of kScale moves the value by one whole unit.
    setSingleStep(kScale);
    setPageStep(kScale);
    connect(this, &QSlider::valueChanged, this, [this] {
        // The flag is true at rest, so a change from keys or mouse goes out as userChanged(),
        // while setFloatValue() can silence its own.
        if (m_announce) Q_EMIT userChanged();
    });
}

void RSVhAccessibleSlider::setFloatValue(double v, bool announce)
{
    // The old flag is put back afterwards rather than set to true, so a silent set made inside an
    // announced one leaves the outer call's choice in force.
    const bool was = m_announce;
    m_announce = announce;
    // Clamped in whole units first, then scaled. Rounding matters: 0.29 * 100 falls just under 29
    // in floating point, and a plain cast would store 28.
    setValue(int(std::lround(std::clamp(v, floatMinimum(), floatMaximum()) * kScale)));
    m_announce = was;
}

QString RSVhAccessibleSlider::accessibilityValue() const { return QString::number(wholeValue(floatValue())); }

QSizeF RSVhAccessibleSlider::thumbSize() const
{
    // The UP image gives the size whatever the state, so the thumb's frame and the pointer
    // arithmetic do not shift when it is pressed or disabled.
    const QImage thumb = BundleImages::imageNamed(QStringLiteral("BtnSliderThumb_01_UP_"));
    return thumb.isNull() ? QSizeF(24, 24) : QSizeF(thumb.size());
}

QSize RSVhAccessibleSlider::sizeHint() const
{
    const QSizeF thumb = thumbSize();
    return QSize(int(thumb.width()) * kGrooveThumbs, int(std::ceil(thumb.height())));
}

// At least a groove of two thumbs between the thumb's ends: shorter, a slider reads as a stub
// with its thumb on it.
QSize RSVhAccessibleSlider::minimumSizeHint() const
{
    const QSizeF thumb = thumbSize();
    return QSize(int(thumb.width()) * m_leastThumbs, int(std::ceil(thumb.height())));
}

void RSVhAccessibleSlider::setLeastThumbs(int thumbs)
{
    m_leastThumbs = std::max(2, thumbs);
    // The layout keeps the minimum it last asked for until it is told to ask again.
    updateGeometry();
}

QRectF RSVhAccessibleSlider::thumbRect() const
{
    const QSizeF thumb = thumbSize();
    // The distance the thumb's left edge can travel. With a width of 100 and a thumb of 24 it is
    // 100 - 24 - 4 = 72, so a value halfway along puts the left edge at 2 + 36 = 38 and the centre
    // at 50. An empty range counts as fraction 0, which avoids dividing by zero.
    const double span = std::max(0.0, width() - thumb.width() - 2 * kThumbRoom);
    const double range = maximum() - minimum();
    const double fraction = range > 0 ? double(value() - minimum()) / range : 0;
    return QRectF(QPointF(kThumbRoom + span * fraction, (height() - thumb.height()) / 2), thumb);
}

QRectF RSVhAccessibleSlider::grooveRect() const
{
    const QImage track = BundleImages::imageNamed(QStringLiteral("SliderTrack"));
    const double thumb = thumbSize().width();
    const double h = track.isNull() ? 6 : track.height();
    // Reaches 4 points past the thumb's centre at either end, the room the rounded caps take in
    // paintEvent(). For a width of 100 and a thumb of 24 the centres run from 14 to 86 and the
    // groove from 10 to 90. The floor of 8 leaves space for both caps.
    return QRectF(kThumbRoom + thumb / 2 - 4, (height() - h) / 2.0, std::max(8.0, width() - thumb - 2 * kThumbRoom + 8), h);
}

int RSVhAccessibleSlider::valueAtX(double x) const
{
    // The inverse of thumbRect(), and the two must change together. With a width of 100, a thumb
    // of 24 and a range of 0 to 1900, x = 50 gives (50 - 2 - 12) / 72 = 0.5, so 950, which is 9.5
    // in whole units. Positions beyond the ends are clamped, and a slider with no travel answers
    // its minimum.
    const double w = thumbSize().width();
    const double span = width() - w - 2 * kThumbRoom;
    if (span <= 0) return minimum();
    const double fraction = std::clamp((x - kThumbRoom - w / 2) / span, 0.0, 1.0);
    return minimum() + int(std::lround(fraction * (maximum() - minimum())));
}

void RSVhAccessibleSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF thumb = thumbRect();
    // The groove runs between the thumb's centres at either end; its rounded ends keep their size.
    const QImage track = BundleImages::imageNamed(QStringLiteral("SliderTrack"));
    const QRectF groove = grooveRect();
    if (track.isNull()) {
        painter.fillRect(groove, GameUI::lightUIColor());
    } else {
        // Drawn in three slices: the two caps keep their width and the middle stretches. Half the
        // track's width is the limit, so that the caps of a very narrow image do not overlap.
        const int cap = std::min(4, track.width() / 2);
        const double h = groove.height();
        painter.drawImage(QRectF(groove.left(), groove.top(), cap, h), track, QRectF(0, 0, cap, track.height()));
        painter.drawImage(QRectF(groove.left() + cap, groove.top(), groove.width() - 2 * cap, h), track,
                          QRectF(cap, 0, track.width() - 2 * cap, track.height()));
        painter.drawImage(QRectF(groove.right() - cap, groove.top(), cap, h), track,
                          QRectF(track.width() - cap, 0, cap, track.height()));
    }
    const QString state = !isEnabled() ? QStringLiteral("DIS") : isSliderDown() ? QStringLiteral("DOWN") : QStringLiteral("UP");
    const QImage image = BundleImages::imageNamed(QStringLiteral("BtnSliderThumb_01_%1_").arg(state));
    if (image.isNull()) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(isEnabled() ? GameUI::valueColor() : GameUI::lightUIColor());
        painter.drawEllipse(thumb.adjusted(2, 2, -2, -2));
    } else {
        painter.drawImage(thumb, image);
    }
    if (FocusRing::shows(this)) FocusRing::paint(painter, thumb, thumb.height() / 2);
}

void RSVhAccessibleSlider::mousePressEvent(QMouseEvent* event)
{
    // With an empty range there is nothing to drag, so the press is left for the parent, as other
    // buttons are.
    if (event->button() != Qt::LeftButton || minimum() >= maximum()) {
        event->ignore();
        return;
    }
    event->accept();
    const QRectF thumb = thumbRect();
    const double x = event->position().x();
    // Held by its middle when the press missed it: the thumb comes to the pointer.
    m_grabOffset = thumb.contains(event->position()) ? x - thumb.center().x() : 0;
    setSliderDown(true);
    // The slider is marked down first, so that this counts as a drag; with tracking on, as it is
    // by default, the new position becomes the value at once. A thumb centred at 50 and pressed at
    // 55 has an offset of 5, so it stays where it is instead of jumping to the pointer.
    setSliderPosition(valueAtX(x - m_grabOffset));
    update();
}

void RSVhAccessibleSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (!isSliderDown()) {
        event->ignore();
        return;
    }
    event->accept();
    setSliderPosition(valueAtX(event->position().x() - m_grabOffset));
}

void RSVhAccessibleSlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (!isSliderDown() || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    // Sends sliderReleased(), which brings RingSlider::sliderDone() to settle the value on a whole
    // number before the thumb is repainted as no longer held.
    setSliderDown(false);
    update();
}

int RSVhAccessibleSlider::accessibilityStep() const
{
    // A range of 19 gives 0, raised to 1; a range of 60 gives 3; a range of 200 gives 10, cut to
    // 5.
    return std::clamp(wholeValue((floatMaximum() - floatMinimum()) / 20), 1, 5);
}

void RSVhAccessibleSlider::accessibilityIncrement()
{
    // Announced, so that the owner hears of it as it does of a drag. A step past the end is
    // clamped to it: from 58 with a maximum of 60, a step of 3 lands on 60. At the end itself
    // nothing is sent.
    if (floatValue() < floatMaximum()) setFloatValue(floatValue() + accessibilityStep(), true);
}

void RSVhAccessibleSlider::accessibilityDecrement()
{
    if (floatValue() > floatMinimum()) setFloatValue(floatValue() - accessibilityStep(), true);
}

// --- Building --------------------------------------------------------------------------------

RingSlider::RingSlider(const QString& caption, QWidget* parent) : QWidget(parent), m_caption(caption)
{
    resize(100, 20);
    createSubviews();
}

RingSlider::RingSlider(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    createSubviews();
}

RingSlider::~RingSlider() { stopTimer(); }

void RingSlider::createSubviews()
{
    m_captionLabel = new StandardLabel(this);
    m_captionLabel->setAlignment(Qt::AlignHCenter);
    if (!m_caption.isEmpty()) m_captionLabel->setText(m_caption);
    ClanAccessibility::fixVoiceOverPronunciation(m_captionLabel);

    m_maxLabel = new SmallLabel(this);
    m_maxLabel->setTextColor(GameUI::lightUIColor());
    m_maxLabel->setAlignment(Qt::AlignHCenter);
    m_maxLabel->setContentsMargins(0, kMaximumRoom, 0, 0);

    m_slider = new RSVhAccessibleSlider(this);
    m_slider->setAccessibleName(m_caption);
    connect(m_slider, &RSVhAccessibleSlider::userChanged, this, &RingSlider::sliderChanged);
    connect(m_slider, &QSlider::sliderReleased, this, &RingSlider::sliderDone);

    const auto makeStepper = [this](const QString& icon) {
        auto* b = new StandardButton(this);
        b->setBackgroundImage(BundleImages::imageNamed(QStringLiteral("BtnSliderEnd_01_UP_")), ControlButton::Normal);
        b->setBackgroundImage(BundleImages::imageNamed(QStringLiteral("BtnSliderEnd_01_DOWN_")),
                              ControlButton::Highlighted);
        b->setBackgroundImage(BundleImages::imageNamed(QStringLiteral("BtnSliderEnd_01_DIS_")), ControlButton::Disabled);
        const QImage sign = BundleImages::imageNamed(icon);
        b->setImage(sign, ControlButton::Normal);
        // Disabled, the stepper's disc is pale: its sign is drawn in the ink, faded as a disabled
        // button's title is (the light sign, dimmed, vanished into the disc).
        if (!sign.isNull()) b->setImage(fadedInk(sign), ControlButton::Disabled);
        // Without the icon a plain character stands in, so the stepper still shows which way it
        // goes.
        if (b->image(ControlButton::Normal).isNull())
            b->setTitle(icon == QLatin1String("IconDecrease_") ? QStringLiteral("-") : QStringLiteral("+"),
                        ControlButton::Normal);
        // Without the stepper art the sign is drawn in the text colour, so that it shows on the page.
        const bool art = !b->backgroundImage(ControlButton::Normal).isNull();
        b->setTitleColor(art ? GameUI::buttonColor() : GameUI::textColor(), ControlButton::Normal);
        b->setTitleColor(GameUI::lightUIColor(), ControlButton::Disabled);
        b->setTitleFont(GameUI::buttonFont());
        // No stop of Tab: a click hands the keys to the slider it steps (below), whose thumb
        // shows the ring, as when Tab reached it; Tab goes on from there.
        b->setFocusPolicy(Qt::ClickFocus);
        b->setFocusProxy(m_slider);
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        return b;
    };
    m_minus = makeStepper(QStringLiteral("IconDecrease_"));
    m_plus = makeStepper(QStringLiteral("IconIncrease_"));
    nameSteppers();
    // Touch down starts the repeat; touch up inside steps (unless the repeat did); any release
    // stops the repeat.
    connect(m_minus, &QAbstractButton::pressed, this, &RingSlider::startDecrementTimer);
    connect(m_plus, &QAbstractButton::pressed, this, &RingSlider::startIncrementTimer);
    connect(m_minus, &QAbstractButton::released, this, &RingSlider::stopTimer);
    connect(m_plus, &QAbstractButton::released, this, &RingSlider::stopTimer);
    connect(m_minus, &QAbstractButton::clicked, this, &RingSlider::decrement);
    connect(m_plus, &QAbstractButton::clicked, this, &RingSlider::increment);

    m_valueLabel = new StandardValue(this);
    m_valueLabel->setAlignment(Qt::AlignHCenter);

    auto* grid = new QGridLayout(this);
    // A little room at either end, so that two sliders side by side keep their steppers, values
    // and captions apart whatever the spacing of the layout they stand in.
    grid->setContentsMargins(kEndRoom, 0, kEndRoom, 0);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(0);
    grid->addWidget(m_valueLabel, 0, 0, Qt::AlignHCenter | Qt::AlignBottom);
    grid->addWidget(m_captionLabel, 0, 1, Qt::AlignHCenter | Qt::AlignBottom);
    grid->addWidget(m_minus, 1, 0, Qt::AlignVCenter);
    grid->addWidget(m_slider, 1, 1, Qt::AlignVCenter);
    grid->addWidget(m_plus, 1, 2, Qt::AlignVCenter);
    grid->addWidget(m_maxLabel, 2, 2, Qt::AlignHCenter | Qt::AlignTop);
    // The middle column takes the spare width, so the slider grows while the steppers keep their
    // size.
    grid->setColumnStretch(1, 1);

    m_slider->setFloatMinimum(0);
    // Comes after the labels and steppers exist, because it writes to them. No partner is linked
    // yet, so 19 also becomes the base maximum.
    setMaximumValue(19);
    showValue(value());
    updateSteppers();
}

void RingSlider::addTarget(QObject* target, std::function<void()> action)
{
    // One target at a time: a second call replaces the first. The target is held weakly, and once
    // it is destroyed, or if it is null, the action is no longer called.
    m_target = target;
    m_action = std::move(action);
}

void RingSlider::setCaption(const QString& caption)
{
    m_caption = caption;
    m_captionLabel->setText(caption);
    m_slider->setAccessibleName(caption);
    ClanAccessibility::fixVoiceOverPronunciation(m_captionLabel);
    nameSteppers();
}

// The steppers say what they step, for a screen reader reaching them by pointer.
void RingSlider::nameSteppers()
{
    m_minus->setAccessibleName(m_caption.isEmpty() ? QStringLiteral("Less") : QStringLiteral("Less %1").arg(m_caption));
    m_plus->setAccessibleName(m_caption.isEmpty() ? QStringLiteral("More") : QStringLiteral("More %1").arg(m_caption));
}

// --- Values ----------------------------------------------------------------------------------

int RingSlider::value() const { return std::max(0, wholeValue(m_slider->floatValue())); }
int RingSlider::minimumValue() const { return wholeValue(m_slider->floatMinimum()); }
int RingSlider::maximumValue() const { return wholeValue(m_slider->floatMaximum()); }

void RingSlider::showValue(int v) { m_valueLabel->setText(QString::number(v)); }

// Values set by code also reach the variable and the target. An action that sets the value again
// therefore re-enters this method, and needs its own condition to stop.
void RingSlider::setValueAnimated(int v, bool)
{
    m_slider->setFloatValue(v);
    m_lastValue = m_slider->floatValue();
    showValue(wholeValue(m_slider->floatValue()));
    updateLinkedSlider();
    updateSteppers();
    notifyAndUpdateOSL();
}

void RingSlider::setMinimumValue(int v)
{
    m_slider->setFloatMinimum(v);
    showValue(wholeValue(m_slider->floatValue()));
    updateSliderEnabled();
    updateSteppers();
}

void RingSlider::setMaximumValue(int m)
{
    // The value comes down before the range does. If the range shrank first, QSlider would pull
    // the value in itself and announce it as a user's change.
    if (m < value()) setValue(m);
    ClanAccessibility::setToInt32WithAccessibilityPrefix(m_maxLabel, m, QStringLiteral("maximum"));
    m_slider->setFloatMaximum(m);
    // While linked, the maximum is whatever the partner leaves over, so it must not replace the
    // base that updateLinkedSlider() measures against.
    if (!m_linked) m_baseMaximum = m;
    updateSliderEnabled();
    updateSteppers();
}

// Works on the slider and steppers rather than on the whole widget. Enabling goes through
// updateSteppers(), so a stepper with its value at that end stays disabled.
void RingSlider::setEnabled(bool enabled)
{
    m_slider->setEnabled(enabled);
    if (enabled) {
        updateSteppers();
    } else {
        m_minus->setEnabled(false);
        m_plus->setEnabled(false);
    }
}

void RingSlider::setVariable(const QString& name)
{
    m_variable = name;
    if (!name.isEmpty()) Game::setVariableToInteger(name, value());
}

void RingSlider::sliderChanged()
{
    int v = roundedValue(m_slider->floatValue());
    if (ScreenReaderRunning()) {
        if (v == m_lastValue) {
            // Under a screen reader a small move must still change the whole number. From 5, a
            // move to 5.3 rounds back to 5 and is pushed on to 6, and a move to 4.8 is pushed down
            // to 4. The corrected value is set silently, so this method is not entered again.
            v += m_lastValue > m_slider->floatValue() ? -1 : 1;
            m_slider->setFloatValue(v);
        }
        m_lastValue = v;
    }
    showValue(v);
    updateLinkedSlider();
    updateSteppers();
    notifyAndUpdateOSL();
}

// Settles the continuous value after a drag: let go at 7.6, it becomes 8.
void RingSlider::sliderDone() { setValueAnimated(roundedValue(m_slider->floatValue()), true); }

void RingSlider::notifyAndUpdateOSL()
{
    // The variable is written before the action runs, so an action that reads it finds the new
    // value.
    if (!m_variable.isEmpty()) Game::setVariableToInteger(m_variable, value());
    if (m_target && m_action) m_action();
}

void RingSlider::updateSteppers()
{
    const double lo = m_slider->floatMinimum();
    const double hi = m_slider->floatMaximum();
    if (lo < hi) {
        // Compares the rounded value, as the label shows it during a drag: at 18.6 of 19 the plus
        // stepper is already disabled.
        const int v = roundedValue(m_slider->floatValue());
        m_minus->setEnabled(v != lo);
        m_plus->setEnabled(v != hi);
    } else {
        m_minus->setEnabled(false);
        m_plus->setEnabled(false);
    }
}

void RingSlider::updateSliderEnabled() { m_slider->setEnabled(m_slider->floatMinimum() < m_slider->floatMaximum()); }

// --- Steppers --------------------------------------------------------------------------------

void RingSlider::step(int direction) { setValueAnimated(wholeValue(m_slider->floatValue()) + direction, true); }

void RingSlider::increment()
{
    // A click arrives after the button's release. If the repeat has stepped during the hold, the
    // click must not add another step, so the flag decides here and is then cleared for the next
    // click.
    stopTimer();
    if (!m_timerFired) {
        PlayClickSound();
        step(+1);
    }
    m_timerFired = false;
}

void RingSlider::decrement()
{
    stopTimer();
    if (!m_timerFired) {
        PlayClickSound();
        step(-1);
    }
    m_timerFired = false;
}

void RingSlider::startTimer(int direction)
{
    m_timerFired = false;
    m_timerSkipped = false;
    // Stopping first keeps the parity right. A start while running goes from 5 to 6 to 7; without
    // the stop it would land on 6, which counts as stopped.
    stopTimer();
    ++m_timerGeneration;  // odd: running
    const quint64 generation = m_timerGeneration;
    QPointer<RingSlider> self(this);
    UIClock::current().runAfter(kRepeatInterval, [self, direction, generation] {
        if (self) self->timerTick(direction, generation);
    });
}

void RingSlider::stopTimer()
{
    // Moves on from odd numbers alone, so a second stop does not turn the timer back on.
    if (timerRunning()) ++m_timerGeneration;
}

void RingSlider::timerTick(int direction, quint64 generation)
{
    if (generation != m_timerGeneration) return;
    // The first tick is let pass, so the first repeat comes at about 0.2 s and later ones 0.1 s
    // apart. A shorter press leaves the step to the click.
    if (!m_timerSkipped) {
        m_timerSkipped = true;
    } else {
        const bool moves = direction < 0 ? value() > minimumValue() : value() < maximumValue();
        if (moves) PlayClickSound();
        step(direction);
        m_timerFired = true;
    }
    if (generation != m_timerGeneration) return;  // the step may have stopped it
    QPointer<RingSlider> self(this);
    UIClock::current().runAfter(kRepeatInterval, [self, direction, generation] {
        if (self) self->timerTick(direction, generation);
    });
}

// --- Linking ---------------------------------------------------------------------------------

void RingSlider::linkTo(RingSlider* partner, int jointMaximum)
{
    if (!partner) {
        // The partner's end is cleared first, while this pointer still leads to it.
        if (m_linked) m_linked->m_linked = nullptr;
        m_linked = nullptr;
        return;
    }
    m_linked = partner;
    partner->m_linked = this;
    m_jointMaximum = partner->m_jointMaximum = std::max(jointMaximum, 0);
    updateLinkedSlider();
}

void RingSlider::updateLinkedSlider()
{
    RingSlider* partner = m_linked;
    if (!partner) return;
    // Example with a joint maximum of 20 and bases of 19: at 12 and 10 the sum is 22, so the
    // partner's maximum becomes 8 and its value drops to 8. At 5 and 8 there is room, and the
    // partner may go up to min(19, 15) = 15.
    const int j = m_jointMaximum;
    const int a = value();
    const int b = partner->value();
    if (a + b > j)
        partner->setMaximumValue(std::max(j - a, 0));
    else
        partner->setMaximumValue(std::min(partner->m_baseMaximum, j - a));
    // Reads the partner's value afresh, since the call above may have lowered it. In the first
    // example this gives min(19, 20 - 8) = 12. Lowering a value re-enters this method from the
    // other side, which ends once both values fit.
    setMaximumValue(std::min(m_baseMaximum, j - partner->value()));
}

// The grid has no horizontal spacing, so the slider begins where the stepper's column ends and the
// groove's inset is the whole gap.
double RingSlider::stepperRoom() const { return m_slider->grooveRect().left(); }

void RingSlider::setEndRoom(int points)
{
    if (QLayout* grid = layout()) grid->setContentsMargins(points, 0, points, 0);
}
