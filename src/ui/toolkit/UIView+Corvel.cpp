// View layers (alpha, transform, mask by painting) and the shared view animations.
#include "ui/toolkit/UIView+Corvel.h"

#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/UIClock.h"
#include "ui/toolkit/UIImage+Corvel.h"

#include <QEvent>
#include <QHash>
#include <QPainter>
#include <QPauseAnimation>
#include <QPointer>
#include <QRandomGenerator>
#include <QSequentialAnimationGroup>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>
#include <cmath>

namespace UIViewCorvel {

// --- Layer properties ---------------------------------------------------------------------------

ViewLayer* layerOf(const QWidget* view) { return ViewLayer::of(view); }
double alpha(const QWidget* view) { return ViewLayer::alpha(view); }
void setAlpha(QWidget* view, double alpha) { ViewLayer::setAlpha(view, alpha); }
QTransform transform(const QWidget* view) { return ViewLayer::transform(view); }
void setTransform(QWidget* view, const QTransform& transform) { ViewLayer::setTransform(view, transform); }

// --- Animating ----------------------------------------------------------------------------------

namespace {
// The table is found by its name: it has no meta-object of its own to be told apart by.
constexpr char kAnimationTableName[] = "vhAnimations";

// The running animations of a view by key, kept as a child of the view.
class AnimationTable : public QObject {
public:
    using QObject::QObject;
    // Guarded pointers: an animation deleted elsewhere reads as null here.
    QHash<QString, QPointer<QAbstractAnimation>> running;
    // Filed by animation and not by key, so an ending animation cannot take the completion of its
    // successor under the same key.
    QHash<QAbstractAnimation*, Completion> completions;
};

// Looks at direct children only, because the table of a nested view has the same name. The cast
// relies on no other child bearing that name.
AnimationTable* findTable(QWidget* view)
{
    return static_cast<AnimationTable*>(
        view->findChild<QObject*>(QString::fromLatin1(kAnimationTableName), Qt::FindDirectChildrenOnly));
}

// Made on first use. As a child of the view the table dies with it, and so do the animations it
// owns.
AnimationTable* tableOf(QWidget* view)
{
    AnimationTable* table = findTable(view);
    if (!table) {
        table = new AnimationTable(view);
        table->setObjectName(QString::fromLatin1(kAnimationTableName));
    }
    return table;
}

// Mixes the matrices element by element, which moves translations and scales evenly: from dy = 0
// to dy = -200, t = 0.25 gives -50. t may exceed 1, as it does when springProgress overshoots.
QTransform interpolate(const QTransform& a, const QTransform& b, double t)
{
    const auto mix = [t](double x, double y) { return x + (y - x) * t; };
    return QTransform(mix(a.m11(), b.m11()), mix(a.m12(), b.m12()), mix(a.m13(), b.m13()), mix(a.m21(), b.m21()),
                      mix(a.m22(), b.m22()), mix(a.m23(), b.m23()), mix(a.m31(), b.m31()), mix(a.m32(), b.m32()),
                      mix(a.m33(), b.m33()));
}

// The shift is made in the transform's own coordinates: under a scale of 2, a dx of 10 moves the
// view by 20.
QTransform translated(QTransform t, double dx, double dy) { return t.translate(dx, dy); }
}  // namespace

QAbstractAnimation* runningAnimation(QWidget* view, const QString& key)
{
    AnimationTable* table = findTable(view);
    return table ? table->running.value(key).data() : nullptr;
}

int runningAnimationCount(QWidget* root)
{
    if (!root) return 0;
    int count = 0;
    // Each table is a child of its view, so the search below the root finds the root's too.
    const QList<QObject*> tables = root->findChildren<QObject*>(QString::fromLatin1(kAnimationTableName));
    // Walks from the view up to and including the root; a mark on one of them leaves the view out
    // of the count.
    const auto passing = [root](const QObject* view) {
        for (; view && view != root->parentWidget(); view = view->parent())
            if (view->property(kPassingProperty).toBool()) return true;
        return false;
    };
    for (QObject* object : tables) {
        if (passing(object->parent())) continue;
        // An animation still waiting out its delay counts too, because its group is already
        // running during the pause.
        for (const QPointer<QAbstractAnimation>& animation : static_cast<AnimationTable*>(object)->running)
            if (animation && animation->state() == QAbstractAnimation::Running) ++count;
    }
    return count;
}

// Leaves the view where the last step put it, since no final step is made. The completion is told
// false, or is dropped when `runCompletion` is false.
void stopAnimation(QWidget* view, const QString& key, bool runCompletion)
{
    AnimationTable* table = findTable(view);
    if (!table) return;
    QAbstractAnimation* old = table->running.value(key);
    if (!old) return;
    // Both entries are gone before the callback runs, so a completion may start a new animation
    // under the same key without having it removed here.
    const Completion previous = table->completions.take(old);
    table->running.remove(key);
    old->stop();
    // Deletion is deferred because the stop may come from a step that this very animation is
    // calling.
    old->deleteLater();
    if (previous && runCompletion) previous(false);
}

// Calls `step` with an eased value from 0 to 1 over `duration` seconds, after `delay` seconds. A
// view has one animation per key: the one under way is stopped first and its completion gets
// false, while a natural end gives true. Deleting the view ends the animation without calling the
// completion.
QAbstractAnimation* animate(QWidget* view, const QString& key, double duration, double delay,
                            std::function<void(double)> step, Completion completion)
{
    stopAnimation(view, key, true);
    AnimationTable* table = tableOf(view);
    // With nothing to wait for, the end state and the completion come before the return, and null
    // says that there is no animation to adjust.
    if (duration <= 0 && delay <= 0) {
        step(1.0);
        if (completion) completion(true);
        return nullptr;
    }

    auto* group = new QSequentialAnimationGroup(table);
    // The group plays its children in the order they were added, so the pause has to go in before
    // the motion.
    if (delay > 0) group->addPause(int(std::lround(delay * 1000)));
    auto* motion = new QVariantAnimation(group);
    motion->setStartValue(0.0);
    motion->setEndValue(1.0);
    // At least 1 ms, so that a duration of 0 with a delay of 0.5 still waits 500 ms and then
    // finishes like the others.
    motion->setDuration(std::max(1, int(std::lround(duration * 1000))));
    motion->setEasingCurve(QEasingCurve::InOutQuad);
    QObject::connect(motion, &QVariantAnimation::valueChanged, table,
                     [step](const QVariant& value) { step(value.toDouble()); });
    group->addAnimation(motion);
    table->running.insert(key, group);
    table->completions.insert(group, std::move(completion));
    QObject::connect(group, &QAbstractAnimation::finished, table, [table, group, key, step] {
        step(1.0);
        // Only this group's own entry may go: the step above could have put another animation
        // under the key.
        if (table->running.value(key) == group) table->running.remove(key);
        const Completion done = table->completions.take(group);
        group->deleteLater();
        // Comes last, when the table no longer knows this group, so the completion can start the
        // next animation under the same key.
        if (done) done(true);
    });
    group->start();
    return group;
}

// --- Layout helpers -----------------------------------------------------------------------------

namespace {
// Keeps a child's geometry following its parent's size.
class FollowParent : public QObject {
public:
    // Owned by the child and gone with it. The child must already have its parent, which both the
    // event filter and place() use.
    FollowParent(QWidget* child, bool fullScreen) : QObject(child), m_child(child), m_fullScreen(fullScreen)
    {
        child->parentWidget()->installEventFilter(this);
        place();
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Resizes of a former parent are ignored once the child has moved. Returning false lets
        // the parent handle the event as well.
        if (event->type() == QEvent::Resize && watched == m_child->parentWidget()) place();
        return false;
    }

private:
    void place()
    {
        const QRect area = m_child->parentWidget()->rect();
        if (!m_fullScreen) {
            m_child->setGeometry(area);
            return;
        }
        // The frame has the screen's size and shares the parent's centre, so it can begin at
        // negative coordinates: in a parent 800 wide on a screen of 1000 it starts about 100 to
        // the left.
        const QSize size(int(GameUI::screenWidth()), int(GameUI::screenHeight()));
        QRect frame(QPoint(), size);
        frame.moveCenter(area.center());
        m_child->setGeometry(frame);
    }
    QWidget* m_child;
    bool m_fullScreen;
};
}  // namespace

void addFullScreenSubview(QWidget* parent, QWidget* child)
{
    // The parent must be set before FollowParent is made. Changing the parent also hides a widget,
    // hence the show() at the end.
    child->setParent(parent);
    new FollowParent(child, true);
    child->show();
}

void addSameSizeSubview(QWidget* parent, QWidget* child)
{
    child->setParent(parent);
    new FollowParent(child, false);
    child->show();
}

// --- Off-screen translations --------------------------------------------------------------------

QTransform offscreenAbove(const QWidget* view) { return QTransform::fromTranslate(0, -view->height()); }
QTransform offscreenBelow(const QWidget* view) { return QTransform::fromTranslate(0, view->height()); }
QTransform offscreenLeft(const QWidget* view) { return QTransform::fromTranslate(-view->width(), 0); }
QTransform offscreenRight(const QWidget* view) { return QTransform::fromTranslate(view->width(), 0); }

namespace {
// Just above the screen: the panel's bottom edge one point above the top.
double aboveTheScreen(const QWidget* panel) { return -(panel->geometry().bottom() + 1); }
}  // namespace

// `done` also runs when another animation under the key cuts this one short, because its argument
// is ignored. slidePanelOut is the exception: it drops the completion.
void slidePanelIn(QWidget* panel, QWidget* backdrop, const QString& key, std::function<void()> done)
{
    // A panel at y = 100 with a height of 300 has its bottom() at 399, so it is moved by -400 and
    // its top starts at -300.
    const double above = aboveTheScreen(panel);
    setAlpha(backdrop, 0);
    setTransform(panel, QTransform::fromTranslate(0, above));
    QPointer<QWidget> weakPanel(panel), weakBackdrop(backdrop);
    animate(panel, key, GameUI::standardDuration(), 0,
            [weakPanel, weakBackdrop, above](double t) {
                if (!weakPanel || !weakBackdrop) return;
                setAlpha(weakBackdrop, 0.5 * t);
                setTransform(weakPanel, QTransform::fromTranslate(0, above * (1 - t)));
            },
            [done = std::move(done)](bool) {
                if (done) done();
            });
}

void slidePanelOut(QWidget* panel, QWidget* backdrop, const QString& key, std::function<void()> done)
{
    const double above = aboveTheScreen(panel);
    // Stopped without its completion, so the `done` of an interrupted slidePanelIn is not called.
    stopAnimation(panel, key, false);
    // The way out begins at what is on screen. Halfway through a slide in with `above` at -400,
    // the alpha is 0.25 and dy is -200; from there they run to 0 and -400 without a jump.
    const double startAlpha = alpha(backdrop);
    const double startY = transform(panel).dy();
    QPointer<QWidget> weakPanel(panel), weakBackdrop(backdrop);
    animate(panel, key, GameUI::standardDuration(), 0,
            [weakPanel, weakBackdrop, above, startAlpha, startY](double t) {
                if (!weakPanel || !weakBackdrop) return;
                setAlpha(weakBackdrop, startAlpha * (1 - t));
                setTransform(weakPanel, QTransform::fromTranslate(0, startY + (above - startY) * t));
            },
            [done = std::move(done)](bool) {
                if (done) done();
            });
}

QTransform offscreenLeftWithMargin(const QWidget* view, double margin)
{
    // The safe area is added so that the view also clears the inset: a width of 100, an inset of
    // 44 and a margin of 10 give -154.
    return QTransform::fromTranslate(-(GameUI::safeAreaInsets().left() + view->width() + margin), 0);
}

QTransform offscreenRightWithMargin(const QWidget* view, double margin)
{
    return QTransform::fromTranslate(GameUI::safeAreaInsets().right() + view->width() + margin, 0);
}

bool isOffscreen(const QWidget* view)
{
    if (!view->window()->isVisible()) return true;
    // Only the horizontal shift is judged here, and a window that is not visible has already
    // answered true.
    const double dx = transform(view).dx();
    return dx > view->width() || dx < -view->width();
}

// --- Fades and pulse ----------------------------------------------------------------------------

namespace {
// A view fading out to be hidden, and one fading out to be removed.
const char* const kFadingOutProperty = "vh_fadingOut";
const char* const kLeavingProperty = "vh_leaving";
}  // namespace

void setHiddenWithFade(QWidget* view, bool hidden) { setHiddenWithFade(view, hidden, GameUI::standardDuration()); }

void setHiddenWithFade(QWidget* view, bool hidden, double duration)
{
    // A view still fading out is not hidden yet, but showing it must stop that fade: otherwise
    // the fade's end hides the view after it was asked to show.
    const bool fadingOut = view->property(kFadingOutProperty).toBool() && runningAnimation(view, QStringLiteral("alpha"));
    if (view->isHidden() == hidden && !(fadingOut && !hidden)) return;
    if (duration <= 0) {
        // A fade under way ends first (a hide puts the alpha back), then the change is made.
        stopAnimation(view, QStringLiteral("alpha"), true);
        view->setHidden(hidden);
        return;
    }
    QPointer<QWidget> weak(view);
    if (!hidden) {
        // A hide fade still under way would hide the view when it ends: the show supersedes it.
        stopAnimation(view, QStringLiteral("alpha"), false);
    }
    // Read by isLeaving and by a later show. A show writes false over the mark of the hide it has
    // just stopped.
    view->setProperty(kFadingOutProperty, hidden);
    if (hidden) {
        // Starts at the present alpha, so a view that is half faded in does not flash up before it
        // goes.
        const double from = alpha(view);
        animate(view, QStringLiteral("alpha"), duration, 0, [weak, from](double t) {
            if (weak) setAlpha(weak, from * (1 - t));
        }, [weak](bool) {
            if (!weak) return;
            weak->setProperty(kFadingOutProperty, false);
            weak->hide();
            // Put back once the view is hidden, so that a later plain show() does not bring up a
            // clear view.
            setAlpha(weak, 1);
        });
    } else {
        // Cleared before show(), or the view could be painted in full before the fade begins.
        setAlpha(view, 0);
        view->show();
        animate(view, QStringLiteral("alpha"), duration, 0, [weak](double t) {
            if (weak) setAlpha(weak, t);
        });
    }
}

void setHiddenWithFade(QWidget* view, bool hidden, double duration, double delay)
{
    if (delay <= 0) {
        setHiddenWithFade(view, hidden, duration);
        return;
    }
    QPointer<QWidget> weak(view);
    // The view is the timer's context, so the call lapses when the view is destroyed. Whether
    // there is anything to do is decided when the timer fires. The wait is not in the animation
    // table, so stopAnimation cannot cancel it.
    QTimer::singleShot(int(std::lround(delay * 1000)), view, [weak, hidden, duration] {
        if (weak) setHiddenWithFade(weak, hidden, duration);
    });
}

void removeFromSuperviewWithFade(QWidget* view)
{
    QPointer<QWidget> weak(view);
    // Marked at once, so isLeaving is true from the first moment. The completion ignores its
    // argument: another animation started under "alpha" therefore removes the view immediately.
    view->setProperty(kLeavingProperty, true);
    const double from = alpha(view);
    animate(view, QStringLiteral("alpha"), GameUI::standardDuration(), 0, [weak, from](double t) {
        if (weak) setAlpha(weak, from * (1 - t));
    }, [weak](bool) {
        if (!weak) return;
        weak->hide();
        weak->setParent(nullptr);
        // Deferred, because this runs inside an animation that the view itself owns.
        weak->deleteLater();
    });
}

bool isLeaving(const QWidget* view)
{
    if (!view) return false;
    if (view->property(kLeavingProperty).toBool()) return true;
    // The mark counts only together with a running fade, since a fade stopped without its
    // completion leaves it set. The const_cast serves a lookup that changes nothing.
    return view->property(kFadingOutProperty).toBool() && runningAnimation(const_cast<QWidget*>(view), QStringLiteral("alpha"));
}

void pulseWithDuration(QWidget* view, double duration)
{
    // For a duration of 1 the view fades out until 0.45, stays hidden until 0.55 and is back at
    // 1.0. A view that was hidden already skips the first half and is simply faded in.
    setHiddenWithFade(view, true, 0.45 * duration);
    setHiddenWithFade(view, false, 0.45 * duration, 0.55 * duration);
}

// --- Slides -------------------------------------------------------------------------------------

namespace {
// While a slide runs, the transform the view rests at when it is in place: a slide that starts
// before the last one ended goes from where the view is, but to and from that resting place, not
// from wherever the last one had got to.
const char* const kSlideHomeProperty = "vh_slideHome";
// Set while the running slide is one that hides the view at its end.
const char* const kSlidingOutProperty = "vh_slidingOut";

QTransform slideHome(QWidget* view)
{
    const QVariant home = view->property(kSlideHomeProperty);
    // The stored place is used only while a slide is running; otherwise the view is at rest and
    // its own transform is the answer.
    if (home.isValid() && runningAnimation(view, QStringLiteral("transform"))) return home.value<QTransform>();
    return transform(view);
}

void beginSlide(QWidget* view, const QTransform& home, bool out)
{
    view->setProperty(kSlideHomeProperty, QVariant::fromValue(home));
    view->setProperty(kSlidingOutProperty, out);
}

void endSlide(QWidget* view)
{
    // Setting an invalid QVariant removes a dynamic property.
    view->setProperty(kSlideHomeProperty, QVariant());
    view->setProperty(kSlidingOutProperty, QVariant());
}

void hideBy(QWidget* view, double duration, double delay, double dx, double dy)
{
    if (view->isHidden()) return;
    // Home and present place are read before animate(), because the completion of the slide it
    // replaces can move the view.
    const QTransform home = slideHome(view);
    const QTransform from = transform(view);
    const QTransform target = translated(home, dx, dy);
    QPointer<QWidget> weak(view);
    animate(view, QStringLiteral("transform"), duration, delay, [weak, from, target](double t) {
        if (weak) setTransform(weak, interpolate(from, target, t));
    }, [weak, home](bool) {
        if (!weak) return;
        endSlide(weak);
        // Hidden first and moved home afterwards, so the jump back is not seen and the next show
        // finds the right resting place.
        weak->hide();
        setTransform(weak, home);
    });
    // Marked only after animate(), which may run the previous slide's completion and with it
    // endSlide. A slide that was over at once gets no marks, as nothing would clear them.
    if (runningAnimation(view, QStringLiteral("transform"))) beginSlide(view, home, true);
}

void showBy(QWidget* view, double duration, double delay, double dx, double dy, std::function<void()> completion)
{
    // Has to come before the stop below: slideHome uses the stored place only as long as the slide
    // is running.
    const QTransform home = slideHome(view);
    // A slide out still under way gives way: its end would hide the view now shown.
    if (view->property(kSlidingOutProperty).toBool()) stopAnimation(view, QStringLiteral("transform"), false);
    endSlide(view);
    const QTransform start = translated(home, dx, dy);
    // Set here and not left to the first step, so that the view waits at its starting point during
    // the delay.
    setTransform(view, start);
    view->show();
    QPointer<QWidget> weak(view);
    animate(view, QStringLiteral("transform"), duration, delay, [weak, start, home](double t) {
        if (weak) setTransform(weak, interpolate(start, home, t));
    }, [weak, completion](bool) {
        if (weak) endSlide(weak);
        if (completion) completion();
    });
    if (runningAnimation(view, QStringLiteral("transform"))) beginSlide(view, home, false);
}
}  // namespace

// These four move the view by its own size and not to the screen's edge: a view 50 high goes down
// by 50.
void hideToBottomWithDuration(QWidget* v, double d, double delay) { hideBy(v, d, delay, 0, v->height()); }
void hideToLeftWithDuration(QWidget* v, double d, double delay) { hideBy(v, d, delay, -v->width(), 0); }
void hideToRightWithDuration(QWidget* v, double d, double delay) { hideBy(v, d, delay, v->width(), 0); }
void hideToTopWithDuration(QWidget* v, double d, double delay) { hideBy(v, d, delay, 0, -v->height()); }

void showFromBottomWithDuration(QWidget* v, double d, double delay, std::function<void()> completion)
{
    showBy(v, d, delay, 0, v->height(), std::move(completion));
}
void showFromTopWithDuration(QWidget* v, double d, double delay, std::function<void()> completion)
{
    showBy(v, d, delay, 0, -v->height(), std::move(completion));
}
void showFromLeftWithDuration(QWidget* v, double d, double delay) { showBy(v, d, delay, -v->width(), 0, {}); }
void showFromRightWithDuration(QWidget* v, double d, double delay) { showBy(v, d, delay, v->width(), 0, {}); }

// `t` is linear time from 0 to 1 and the result is the share of the way covered, which passes 1
// while the spring swings over. `velocity` counts whole ways per duration.
double springProgress(double t, double damping, double velocity)
{
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    // A unit mass pulled to 1, starting at 0 with the initial velocity; the stiffness is chosen so
    // that the motion has settled (to 0.1 %) by the end of the duration.
    const double zeta = std::max(0.05, damping);
    // For a damping below 1 the swing shrinks with exp(-zeta * omega * t), and zeta * omega is 6.9
    // whatever the damping; e^-6.9 is about 0.001. The floor of 0.05 on zeta keeps a damping of 0
    // from dividing by zero.
    const double omega = 6.9 / std::min(1.0, zeta);
    const double x0 = -1.0;  // displacement from the target
    if (zeta < 1) {
        // The underdamped case, which overshoots: with a damping of 0.5 and no initial velocity,
        // wd is about 11.95 and the peak of about 1.16 comes near t = 0.26. `b` is chosen so that
        // the motion starts at the given velocity.
        const double wd = omega * std::sqrt(1 - zeta * zeta);
        const double b = (velocity + zeta * omega * x0) / wd;
        return 1 + std::exp(-zeta * omega * t) * (x0 * std::cos(wd * t) + b * std::sin(wd * t));
    }
    // A damping of 1 or more takes the critically damped curve, so 1 and 3 give the same motion.
    // Without initial velocity it has covered about 0.86 of the way at t = 0.5.
    return 1 + std::exp(-omega * t) * (x0 + (velocity + omega * x0) * t);
}

void showFrom(QWidget* view, const QTransform& start, double duration, double delay, double damping, double velocity,
              std::function<void()> completion)
{
    // The resting place is read before the view is moved to `start`; the spring and the completion
    // both lead back to it.
    const QTransform original = transform(view);
    setTransform(view, start);
    view->show();
    QPointer<QWidget> weak(view);
    // The step is empty because the spring connected below moves the view instead. The completion
    // sets the resting transform, also when another animation under the key cuts the spring short.
    QAbstractAnimation* running = animate(view, QStringLiteral("transform"), duration, delay,
                                          [](double) {}, [weak, original, completion](bool) {
        if (weak) setTransform(weak, original);
        // A sixtieth of a second later, on the interface's clock.
        if (completion) UIClock::current().runAfter(1.0 / 60, completion);
    });
    // The spring replaces the ease: progress follows the spring's motion over linear time.
    if (auto* group = qobject_cast<QSequentialAnimationGroup*>(running)) {
        // The motion is the group's last child; with a delay, a pause comes before it.
        auto* motion = qobject_cast<QVariantAnimation*>(group->animationAt(group->animationCount() - 1));
        motion->setEasingCurve(QEasingCurve::Linear);
        QObject::connect(motion, &QVariantAnimation::valueChanged, motion,
                         [weak, start, original, damping, velocity](const QVariant& value) {
                             if (weak)
                                 setTransform(weak, interpolate(start, original,
                                                                springProgress(value.toDouble(), damping, velocity)));
                         });
    }
}

// --- Masks --------------------------------------------------------------------------------------

void setMaskAsImage(QWidget* view, const QImage& image) { ViewLayer::setMask(view, image); }

void setMaskAsOpaqueImage(QWidget* view, const QImage& image)
{
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    QImage mask(grey.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* in = grey.constScanLine(y);
        auto* out = reinterpret_cast<QRgb*>(mask.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            // Dark turns opaque and light turns clear: 0 gives 255 and 200 gives 55. Black with an
            // alpha is valid in the premultiplied format as it stands.
            const int a = 255 - in[x];
            out[x] = qRgba(0, 0, 0, a);
        }
    }
    setMaskAsImage(view, mask);
}

void setSubsetOfMaskAsImage(QWidget* view, const QImage& image)
{
    if (image.isNull()) {
        ViewLayer::setMask(view, QImage());
        return;
    }
    int r = 0;
    if (view->height() < image.height()) {
        // An image taller than the view is shifted up by a random r. For a view of 100 and an
        // image of 130, n is 30 and r runs from 0 to 29, because bounded() excludes its limit; the
        // view then shows rows r to r + 99, which all exist. An image that is not taller stays at
        // the top.
        const int n = int(image.height()) - int(view->height());
        // The platform's own randomness: the game's seeded source is for the rules only.
        r = n > 1 ? int(QRandomGenerator::global()->bounded(n)) : 0;
    }
    ViewLayer::setMask(view, image, QPointF(0, -r));
}

}  // namespace UIViewCorvel

// --- FadeToBlackAnimator ------------------------------------------------------------------------

double FadeToBlackAnimator::transitionDuration() { return 2.5 * GameUI::standardDuration(); }

// Runs in sequence: `from` fades out over s, a pause of s / 2 follows and `to` fades in over s,
// together the 2.5 s of transitionDuration(). The second fade is started by the first one's
// completion, even if the first was cut short.
void FadeToBlackAnimator::animateTransition(QWidget* container, QWidget* from, QWidget* to,
                                            std::function<void(bool)> completion)
{
    using namespace UIViewCorvel;
    const double s = GameUI::standardDuration();
    addSameSizeSubview(container, to);
    // addSameSizeSubview has just shown the view, so it must be made clear before the next
    // painting.
    setAlpha(to, 0);
    QPointer<QWidget> weakFrom(from);
    QPointer<QWidget> weakTo(to);
    animate(from, QStringLiteral("alpha"), s, 0, [weakFrom](double t) {
        if (weakFrom) setAlpha(weakFrom, 1 - t);
    }, [weakFrom, weakTo, s, completion](bool) {
        // With `to` destroyed during the first fade there is nothing left to show, and the caller
        // is told false.
        if (!weakTo) {
            if (completion) completion(false);
            return;
        }
        animate(weakTo, QStringLiteral("alpha"), s, s / 2, [weakTo](double t) {
            if (weakTo) setAlpha(weakTo, t);
        }, [weakFrom, completion](bool finished) {
            // Full alpha is restored before the caller is told, so that `from` is visible when it
            // is used again.
            if (weakFrom) setAlpha(weakFrom, 1);
            if (completion) completion(finished);
        });
    });
}
