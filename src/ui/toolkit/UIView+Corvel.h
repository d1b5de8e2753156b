// The shared animations of screens, dialogs, balloons and overlays: fades, slides to and from
// an edge, a spring entrance from any transform, a pulse; the off-screen translations screens
// start and end their own animations from; masks by an image; and two layout helpers.
//
// A widget has no alpha, transform or layer mask of its own: a widget that is not plain has a
// ViewLayer, whose picture paints the widget (children included) at its alpha, through its
// transform about its centre, and under its mask, until the widget is plain again. Transforms are
// painted, never applied to the widget's geometry, so layouts and hit areas stay where they were.
#pragma once

#include "ui/toolkit/ViewLayer.h"

#include <QImage>
#include <QTransform>
#include <functional>

class QAbstractAnimation;
class QWidget;

namespace UIViewCorvel {

// A view that passes by itself: it takes no clicks, comes, lingers a few seconds and slides
// away (a scene's change labels), and may stand over a page's words the while. Set as a widget
// property, true.
inline constexpr char kPassingProperty[] = "passingNotice";

using Completion = std::function<void(bool finished)>;

// --- Layer properties ------------------------------------------------------------------------
ViewLayer* layerOf(const QWidget* view);  // null while the view is plain
double alpha(const QWidget* view);
void setAlpha(QWidget* view, double alpha);
QTransform transform(const QWidget* view);
void setTransform(QWidget* view, const QTransform& transform);

// --- Animating -------------------------------------------------------------------------------
// Runs `step` from 0 to 1 (eased in and out) over `duration` seconds after `delay`; a new
// animation of the same key on the view stops the old one, whose completion then hears
// "not finished". Without duration or delay the step and the completion run at once. Nothing
// runs for a view that is gone.
QAbstractAnimation* animate(QWidget* view, const QString& key, double duration, double delay,
                            std::function<void(double)> step, Completion completion = {});
// Stops the running animation of that key, telling its completion "not finished" when asked.
void stopAnimation(QWidget* view, const QString& key, bool runCompletion);
// The running animation of that key, or null (tests step them with setCurrentTime).
QAbstractAnimation* runningAnimation(QWidget* view, const QString& key);
// How many animations run on `root` and the views inside it (tests wait for none). The views
// that pass by themselves (kPassingProperty) and what is inside them are left out: they linger
// for seconds on their way out while play goes on, and nothing waits for them.
int runningAnimationCount(QWidget* root);

// --- Layout helpers --------------------------------------------------------------------------
// `child` sized to the theme's screen and kept centred on `parent`.
void addFullScreenSubview(QWidget* parent, QWidget* child);
// `child` kept covering `parent` exactly.
void addSameSizeSubview(QWidget* parent, QWidget* child);

// --- Off-screen translations (from the view's size; its transform is ignored) -----------------
QTransform offscreenAbove(const QWidget* view);
QTransform offscreenBelow(const QWidget* view);
QTransform offscreenLeft(const QWidget* view);
QTransform offscreenRight(const QWidget* view);
QTransform offscreenLeftWithMargin(const QWidget* view, double margin);
QTransform offscreenRightWithMargin(const QWidget* view, double margin);
// No shown window, or translated sideways by more than its width.
bool isOffscreen(const QWidget* view);

// --- Dialog panels -----------------------------------------------------------------------------
// A dialog's panel slides down from just above the screen while its backdrop darkens to half;
// `done` runs when it has arrived.
void slidePanelIn(QWidget* panel, QWidget* backdrop, const QString& key, std::function<void()> done);
// The panel slides back above the screen from wherever it is, the backdrop clearing with it;
// `done` runs when it has left.
void slidePanelOut(QWidget* panel, QWidget* backdrop, const QString& key, std::function<void()> done);

// --- Fades and pulse -------------------------------------------------------------------------
void setHiddenWithFade(QWidget* view, bool hidden);
void setHiddenWithFade(QWidget* view, bool hidden, double duration);
void setHiddenWithFade(QWidget* view, bool hidden, double duration, double delay);
void removeFromSuperviewWithFade(QWidget* view);
// Whether the view is on its way out: fading out to be hidden or removed. What is placed while
// it goes places itself by what stays.
bool isLeaving(const QWidget* view);
void pulseWithDuration(QWidget* view, double duration);

// --- Slides ----------------------------------------------------------------------------------
void hideToBottomWithDuration(QWidget* view, double duration, double delay);
void hideToLeftWithDuration(QWidget* view, double duration, double delay);
void hideToRightWithDuration(QWidget* view, double duration, double delay);
void hideToTopWithDuration(QWidget* view, double duration, double delay);
void showFromBottomWithDuration(QWidget* view, double duration, double delay, std::function<void()> completion = {});
void showFromTopWithDuration(QWidget* view, double duration, double delay, std::function<void()> completion = {});
void showFromLeftWithDuration(QWidget* view, double duration, double delay);
void showFromRightWithDuration(QWidget* view, double duration, double delay);
// Shows the view at `start` and springs it back to its transform; the completion runs on the
// main queue 1/60 s after the spring ends.
void showFrom(QWidget* view, const QTransform& start, double duration, double delay, double damping,
              double velocity, std::function<void()> completion = {});
// The spring's progress (0 to about 1, overshooting when underdamped) at `t` from 0 to 1.
double springProgress(double t, double damping, double velocity);

// --- Masks -----------------------------------------------------------------------------------
void setMaskAsImage(QWidget* view, const QImage& image);
// The image's grey levels as the mask: dark shows, light does not.
void setMaskAsOpaqueImage(QWidget* view, const QImage& image);
// As setMaskAsImage, a random vertical slice of a mask taller than the view.
void setSubsetOfMaskAsImage(QWidget* view, const QImage& image);

}  // namespace UIViewCorvel

// The fade through black between two screens: the old one fades out, a pause with neither shown,
// the new one fades in; 2.5 standard durations in all.
class FadeToBlackAnimator {
public:
    static double transitionDuration();
    // Adds `to` over `container` (covering it) at alpha 0 and runs the fade; `completion` hears
    // true when the new screen is fully shown.
    static void animateTransition(QWidget* container, QWidget* from, QWidget* to, std::function<void(bool)> completion);
};
