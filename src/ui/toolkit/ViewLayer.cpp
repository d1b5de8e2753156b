// Painting a view at an alpha, through a transform and under a mask, from its snapshot.
#include "ui/toolkit/ViewLayer.h"
#include "ui/toolkit/ReusedImageMemory.h"
#include "ui/toolkit/UIClock.h"

#include <QEvent>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHash>
#include <QMoveEvent>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstring>

namespace {
// The dynamic property that marks a widget kept from the screen by a layer. It holds what the
// widget painted behind its content, which the layer turned off (a background Qt would paint
// before the widget's paint event, and which would make Qt skip what lies behind the widget).
constexpr char kLookProperty[] = "vhLayerLook";
// The dynamic property of a view that paints its own alpha.
constexpr char kOwnAlphaProperty[] = "vhPaintsOwnAlpha";
// The dynamic property of a view that gives itself a new mask after each resize.
constexpr char kMaskFollowsSizeProperty[] = "vhMaskFollowsSize";
enum Look : int { Watched = 1, AutoFill = 2, Styled = 4, OpaquePaint = 8 };

QHash<const QWidget*, ViewLayer*>& layers()
{
    static QHash<const QWidget*, ViewLayer*> table;
    return table;
}

// How long a layer stays still before the parts of its view that repainted along with its
// picture are rendered again (a change made during an animation shows at its end).
constexpr std::chrono::milliseconds kStillness{100};

// The layer whose view is being rendered as it paints itself (its snapshot, or a plain grab).
ViewLayer* s_exempt = nullptr;

// The renders into snapshots so far, of every layer.
ViewLayer::Renders s_renders;

// Device pixels per point that a snapshot of `view` is rendered at: those of the window that
// shows it (the scaling view's scale and the screen's pixel ratio when the window sits in a
// graphics view, the window's pixel ratio else), and never fewer than one (Qt renders a view's
// children at one pixel per point into a device of a smaller ratio, too large for it).
double renderScale(const QWidget* view)
{
    const QWidget* top = view->window();
    double scale = top->devicePixelRatioF();
    if (const QGraphicsProxyWidget* proxy = top->graphicsProxyWidget()) {
        if (const QGraphicsScene* scene = proxy->scene()) {
            const QList<QGraphicsView*> views = scene->views();
            if (!views.isEmpty()) {
                const QTransform t = proxy->sceneTransform() * views.first()->viewportTransform();
                scale = std::max(std::hypot(t.m11(), t.m12()), std::hypot(t.m21(), t.m22())) *
                        views.first()->devicePixelRatioF();
            }
        }
    }
    return std::clamp(scale, 1.0, 8.0);
}

// The device pixels of the snapshot that `area` (view points) covers.
QRect devicePixels(const QRect& area, double scale)
{
    return QRectF(QPointF(area.topLeft()) * scale, QSizeF(area.size()) * scale).toAlignedRect();
}

// The image that parts of a view are rendered into before they are compared with the snapshot,
// kept from one render to the next and only ever grown; its top-left `size` pixels are cleared.
QImage& partImage(const QSize& size, double scale)
{
    static QImage part;
    if (part.width() < size.width() || part.height() < size.height())
        part = QImage(part.size().expandedTo(size), QImage::Format_ARGB32_Premultiplied);
    part.setDevicePixelRatio(scale);
    const size_t rowBytes = size_t(size.width()) * 4;
    for (int y = 0; y < size.height(); ++y) std::memset(part.scanLine(y), 0, rowBytes);
    return part;
}
}  // namespace

// The plain widget in the view's place that paints the view's snapshot.
class LayerPicture : public QWidget {
public:
    LayerPicture(ViewLayer* layer, QWidget* parent) : QWidget(parent), m_layer(layer)
    {
        setObjectName(QStringLiteral("vhLayerPicture"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }
    ViewLayer* layer() const { return m_layer; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!m_layer) return;
        QPainter painter(this);
        m_layer->paintPicture(painter);
    }

private:
    QPointer<ViewLayer> m_layer;
};

// Watches every widget inside a layered view: keeps their painting from the screen (telling the
// layer where the view changed), follows widgets added later, and moves the picture with the view.
class LayerWatcher : public QObject {
public:
    static LayerWatcher& shared()
    {
        static auto* watcher = new LayerWatcher;
        return *watcher;
    }

    void watch(QWidget* widget)
    {
        if (!widget->property(kLookProperty).isValid()) {
            widget->setProperty(kLookProperty, int(Watched));
            widget->installEventFilter(this);
            turnOffBackground(widget);
        }
        for (QObject* child : widget->children())
            if (child->isWidgetType() && !static_cast<QWidget*>(child)->isWindow()) watch(static_cast<QWidget*>(child));
    }

    // Gives the widget (and those inside it) back its own painting unless a layer still covers it.
    void release(QWidget* widget)
    {
        if (ViewLayer::paintedBy(widget)) return;
        const QVariant look = widget->property(kLookProperty);
        if (look.isValid()) {
            widget->removeEventFilter(this);
            widget->setProperty(kLookProperty, QVariant());
            const int bits = look.toInt();
            if (bits & OpaquePaint) widget->setAttribute(Qt::WA_OpaquePaintEvent, true);
            if (bits & Styled) widget->setAttribute(Qt::WA_StyledBackground, true);
            if (bits & AutoFill) widget->setAutoFillBackground(true);
        }
        for (QObject* child : widget->children())
            if (child->isWidgetType()) release(static_cast<QWidget*>(child));
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (!object->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(object);
        switch (event->type()) {
        case QEvent::Paint: {
            ViewLayer* layer = ViewLayer::paintedBy(widget);
            if (!layer) {
                release(widget);
                return false;
            }
            if (layer == s_exempt) {
                layer->m_preparing = false;
                paintBackground(widget, static_cast<QPaintEvent*>(event)->region());
                return false;
            }
            turnOffBackground(widget);  // set again since the layer was made
            // Each layer around the widget shows it in its snapshot (through the pictures of
            // the layers inside it).
            if (!s_exempt)
                for (ViewLayer* around = layer; around; around = ViewLayer::paintedBy(around->m_view->parentWidget()))
                    around->noteRepaint(widget, static_cast<QPaintEvent*>(event)->region(), false);
            return true;
        }
        case QEvent::PaletteChange:
        case QEvent::FontChange:
        case QEvent::StyleChange:
        case QEvent::EnabledChange:
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
        case QEvent::Move:
        case QEvent::Resize:
            // A change the widget's next repaint shows, whatever else repaints with it: where the
            // widget is and was, in its parent (what lies inside it is drawn within it), or the
            // whole view when the view itself looks different.
            if (ViewLayer::of(widget)) {
                if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange ||
                    event->type() == QEvent::StyleChange || event->type() == QEvent::EnabledChange)
                    noteChange(widget, QRegion(widget->rect()));
            } else if (QWidget* parent = widget->parentWidget()) {
                noteChange(parent, changedArea(widget, event));
            } else {
                noteChange(widget, QRegion(widget->rect()));
            }
            if (ViewLayer* layer = ViewLayer::of(widget)) viewEvent(layer, event->type());
            break;
        case QEvent::ChildAdded: {
            QObject* child = static_cast<QChildEvent*>(event)->child();
            if (child->isWidgetType() && !static_cast<QWidget*>(child)->isWindow() && ViewLayer::paintedBy(widget))
                watch(static_cast<QWidget*>(child));
            break;
        }
        case QEvent::Show:
            if (ViewLayer* layer = ViewLayer::of(widget); layer && layer->m_pendingAll) layer->scheduleRender();
            break;
        case QEvent::UpdateLater:
            // A widget inside a view of which nothing shows (waiting beyond the edge, or faded to
            // nothing) asks for its place in the window to paint again, as Qt has it when the
            // widget shows: nothing of it shows there, and the window paints nothing for it. The
            // view is rendered whole once it shows again.
            if (ViewLayer* layer = ViewLayer::paintedBy(widget); layer && layer != s_exempt && !layer->pictureShows()) {
                layer->m_pendingAll = true;
                layer->m_pending = QRegion();
                return true;
            }
            break;
        case QEvent::ZOrderChange:
        case QEvent::ParentChange:
            if (ViewLayer* layer = ViewLayer::of(widget)) viewEvent(layer, event->type());
            break;
        default:
            break;
        }
        return false;
    }

private:
    // Where in its parent a change of `widget` shows: its place now, and where it was before a
    // move or a resize.
    static QRegion changedArea(const QWidget* widget, const QEvent* event)
    {
        QRegion area(widget->geometry());
        if (event->type() == QEvent::Move)
            area += QRect(static_cast<const QMoveEvent*>(event)->oldPos(), widget->size());
        else if (event->type() == QEvent::Resize)
            area += QRect(widget->pos(), static_cast<const QResizeEvent*>(event)->oldSize());
        return area;
    }

    // `area` of `widget` looks different: each layer around it renders it again.
    static void noteChange(QWidget* widget, const QRegion& area)
    {
        for (ViewLayer* around = ViewLayer::paintedBy(widget); around;
             around = ViewLayer::paintedBy(around->m_view->parentWidget()))
            around->noteRepaint(widget, area, true);
    }

    static void turnOffBackground(QWidget* widget)
    {
        int bits = widget->property(kLookProperty).toInt();
        const int before = bits;
        if (widget->autoFillBackground()) {
            bits |= AutoFill;
            widget->setAutoFillBackground(false);
        }
        if (widget->testAttribute(Qt::WA_StyledBackground)) {
            bits |= Styled;
            widget->setAttribute(Qt::WA_StyledBackground, false);
        }
        if (widget->testAttribute(Qt::WA_OpaquePaintEvent)) {
            bits |= OpaquePaint;
            widget->setAttribute(Qt::WA_OpaquePaintEvent, false);
        }
        if (bits != before) widget->setProperty(kLookProperty, bits);
    }

    // The background the layer turned off, painted where Qt would have painted it.
    static void paintBackground(QWidget* widget, const QRegion& region)
    {
        const int bits = widget->property(kLookProperty).toInt();
        if (!(bits & (AutoFill | Styled))) return;
        QPainter painter(widget);
        painter.setClipRegion(region);
        if (bits & AutoFill) painter.fillRect(widget->rect(), widget->palette().brush(widget->backgroundRole()));
        if (bits & Styled) {
            QStyleOption option;
            option.initFrom(widget);
            widget->style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, widget);
        }
    }

    static void viewEvent(ViewLayer* layer, QEvent::Type type)
    {
        switch (type) {
        case QEvent::ShowToParent:
            layer->m_pendingAll = true;
            layer->scheduleRender();
            layer->showPicture();
            break;
        case QEvent::HideToParent:
            layer->showPicture();
            break;
        case QEvent::Resize:
            layer->placePicture();
            // The view's own handler of the resize, after this, sets the mask that renders it.
            if (!layer->m_mask.isNull() && layer->m_view->property(kMaskFollowsSizeProperty).toBool())
                layer->m_pendingAll = true;
            else
                layer->renderAll();
            break;
        case QEvent::Move:
            layer->placePicture();
            break;
        case QEvent::ZOrderChange:
            layer->stackPicture();
            break;
        case QEvent::ParentChange:
            if (layer->m_picture && layer->m_view) {
                if (QWidget* parent = layer->m_view->parentWidget()) {
                    layer->m_picture->setParent(parent);
                    layer->placePicture();
                    layer->stackPicture();
                    layer->showPicture();
                } else {
                    layer->m_picture->hide();
                }
            }
            break;
        default:
            break;
        }
    }
};

// --- The state of a view -----------------------------------------------------------------------

ViewLayer* ViewLayer::of(const QWidget* view) { return view ? layers().value(view) : nullptr; }

ViewLayer* ViewLayer::paintedBy(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        ViewLayer* layer = of(w);
        if (layer && layer->m_paints && !layer->m_removing) return layer;
        if (w->isWindow()) break;
    }
    return nullptr;
}

double ViewLayer::alpha(const QWidget* view)
{
    const ViewLayer* layer = of(view);
    return layer ? layer->m_alpha : 1.0;
}

QTransform ViewLayer::transform(const QWidget* view)
{
    const ViewLayer* layer = of(view);
    return layer ? layer->m_transform : QTransform();
}

void ViewLayer::setAlpha(QWidget* view, double alpha)
{
    alpha = std::clamp(alpha, 0.0, 1.0);
    ViewLayer* layer = of(view);
    const bool made = !layer;
    if (!layer) {
        if (alpha >= 1.0) return;
        layer = ensure(view, alpha);
    }
    if (alpha == layer->m_alpha && !made) return;
    const bool wasShown = layer->m_alpha > 0 && !made;
    layer->m_alpha = alpha;
    if (!layer->m_paints && view->property(kOwnAlphaProperty).toBool()) {
        // A view that paints its own alpha shows nothing at 0: put there while it is hidden, it
        // takes no updates, so that showing it (a fade from 0 over the whole screen) does not
        // paint what lies beneath it again; the first alpha that shows lets them in, which
        // paints it.
        if (alpha <= 0 && !view->isVisible()) view->setUpdatesEnabled(false);
        else if (alpha > 0 && !view->updatesEnabled()) {
            view->setUpdatesEnabled(true);
            if (layer->isPlain()) removeIfPlain(view);
            return;
        }
    }
    if (layer->isPlain()) {
        removeIfPlain(view);
        return;
    }
    if (!layer->m_paints) {
        if (view->property(kOwnAlphaProperty).toBool()) view->update();
        return;
    }
    // What changed while nothing of the view showed is rendered before it shows again (a new
    // layer that shows nothing yet is rendered when it first shows).
    if (!wasShown && alpha > 0) layer->renderAll();
    layer->showPicture();
    layer->repaintPicture();
}

void ViewLayer::setTransform(QWidget* view, const QTransform& transform)
{
    ViewLayer* layer = of(view);
    if (!layer) {
        if (transform.isIdentity()) return;
        layer = ensure(view);
    }
    if (transform == layer->m_transform) return;
    layer->m_transform = transform;
    if (layer->isPlain()) {
        removeIfPlain(view);
        return;
    }
    layer->repaintPicture();  // where the picture was
    layer->placePicture();
    // A view moved where nothing of it shows (a screen or a dialog that is to slide in from
    // beyond the edge, shown just now) is rendered as it comes into sight, and not at all when it
    // is plain again by then (a slide with no time to it): its snapshot would show nothing.
    if (layer->m_pendingAll && layer->pictureShows()) layer->renderAll();
    layer->repaintPicture();
}

void ViewLayer::setMask(QWidget* view, const QImage& mask, const QPointF& origin)
{
    ViewLayer* layer = of(view);
    if (!layer) {
        if (mask.isNull()) return;
        layer = ensure(view);
    }
    layer->m_mask = mask.isNull() ? QImage() : mask.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    layer->m_maskOrigin = mask.isNull() ? QPointF() : origin;
    layer->m_composedStale = true;
    if (mask.isNull()) layer->m_composed = QImage();
    if (layer->isPlain()) {
        removeIfPlain(view);
        return;
    }
    // A view whose mask follows its size gets a new one after each of its resizes, often more
    // than one in a turn of the event loop (a dialog's list laid out as the dialog opens, again
    // as its scroll bar comes or goes): it is rendered once they are over, at the end of the turn.
    if (view->property(kMaskFollowsSizeProperty).toBool() && view->isVisible()) {
        layer->m_pendingAll = true;
        layer->m_pending = QRegion();
        layer->scheduleRender();
        return;
    }
    // A new mask comes with new content as often as not (a list scrolled to its end).
    layer->renderAll();
}

void ViewLayer::setPaintsOwnAlpha(QWidget* view) { view->setProperty(kOwnAlphaProperty, true); }

void ViewLayer::setMaskFollowsSize(QWidget* view) { view->setProperty(kMaskFollowsSizeProperty, true); }

bool ViewLayer::isPlain() const { return m_alpha >= 1.0 && m_transform.isIdentity() && m_mask.isNull(); }

// --- Making and removing ---------------------------------------------------------------------------

ViewLayer::ViewLayer(QWidget* view)
    : m_view(view), m_paints(view->parentWidget() && !view->isWindow() && !view->property(kOwnAlphaProperty).toBool())
{
    setObjectName(QStringLiteral("vhViewLayer"));
    layers().insert(view, this);
    // Gone with its view (not a child of it: the view's children are gone before the view is).
    connect(view, &QObject::destroyed, this, [this, view] {
        layers().remove(view);
        m_view = nullptr;
        delete this;
    });
    // A window of its own has nothing around it to paint it: its state is only kept.
    if (!m_paints) return;
    LayerWatcher::shared().watch(view);
    m_picture = new LayerPicture(this, view->parentWidget());
    // Stacked while it has no area: a widget restacked has its place repainted, hidden or not.
    m_picture->setGeometry(QRect(view->pos(), QSize()));
    stackPicture();
    placePicture();
}

ViewLayer* ViewLayer::ensure(QWidget* view, double alpha)
{
    ViewLayer* layer = of(view);
    if (layer) return layer;
    // Rendered by the caller once the layer's first state is set: a view that fades in from
    // nothing is rendered when it first shows. Made at its first alpha, so that a layer made at
    // nothing never shows its picture whole first.
    layer = new ViewLayer(view);
    layer->m_alpha = alpha;
    layer->m_pendingAll = true;
    layer->showPicture();
    return layer;
}

void ViewLayer::removeIfPlain(QWidget* view)
{
    ViewLayer* layer = of(view);
    if (layer && layer->isPlain()) delete layer;
}

ViewLayer::~ViewLayer()
{
    m_removing = true;
    if (s_exempt == this) s_exempt = nullptr;
    delete m_picture.data();
    m_composed = QImage();
    m_snapshot = QImage();
    if (m_view) {
        layers().remove(m_view);
        if (m_paints) {
            LayerWatcher::shared().release(m_view);
            m_view->update();
        } else if (m_view->property(kOwnAlphaProperty).toBool()) {
            m_view->update();
        }
    }
}

// --- The picture -------------------------------------------------------------------------------------

QTransform ViewLayer::aboutCentre() const
{
    const QPointF c = QRectF(QPointF(), QSizeF(m_view->size())).center();
    return QTransform::fromTranslate(-c.x(), -c.y()) * m_transform * QTransform::fromTranslate(c.x(), c.y());
}

void ViewLayer::placePicture()
{
    if (!m_picture || !m_view) return;
    const QRectF bounds(QPointF(), QSizeF(m_view->size()));
    const QRect shown = aboutCentre().mapRect(bounds).toAlignedRect().adjusted(-1, -1, 1, 1);
    m_picture->setGeometry(shown.translated(m_view->pos()));
}

void ViewLayer::stackPicture()
{
    if (!m_picture || !m_view || m_picture->parentWidget() != m_view->parentWidget()) return;
    const QObjectList& siblings = m_view->parentWidget()->children();
    for (qsizetype i = siblings.indexOf(m_view) + 1; i < siblings.size(); ++i) {
        QObject* above = siblings.at(i);
        if (above->isWidgetType() && above != m_picture) {
            m_picture->stackUnder(static_cast<QWidget*>(above));
            return;
        }
    }
    m_picture->raise();
}

void ViewLayer::showPicture()
{
    if (!m_picture || !m_view) return;
    m_picture->setVisible(!m_view->isHidden() && m_alpha > 0);
}

bool ViewLayer::pictureShows() const
{
    if (!m_picture || !m_view || !m_picture->isVisible()) return false;
    // The picture's edge of a point around the view is no part of it: a view just beyond its
    // parent's edge shows nothing, though that edge does.
    const QRectF view = aboutCentre().mapRect(QRectF(QPointF(), QSizeF(m_view->size())));
    return m_picture->visibleRegion().intersects(view.translated(QPointF(m_view->pos() - m_picture->pos())).toAlignedRect());
}

void ViewLayer::waitForStillness()
{
    m_stillnessDue = true;
    const quint64 wait = ++m_stillnessWait;
    const QPointer<ViewLayer> self(this);
    UIClock::current().runAfter(std::chrono::duration<double>(kStillness).count(), [self, wait] {
        if (!self || !self->m_stillnessDue || self->m_stillnessWait != wait) return;
        self->m_stillnessDue = false;
        self->m_pending += std::exchange(self->m_unsure, QRegion());
        self->scheduleRender();
    });
}

void ViewLayer::repaintPicture(const QRegion& changed)
{
    m_pictureChanged = true;
    // A picture that shows nothing now (hidden, or moved wholly outside its parent) paints
    // nothing: the view's repaints until then are its own.
    if (!pictureShows()) return;
    m_ownRepaint = true;
    if (m_stillnessDue) waitForStillness();
    if (changed.isEmpty()) {
        m_picture->update();
        return;
    }
    // Only where the change shows, with a point to spare for the smoothing of its edges: the
    // window repaints no more of what lies beneath the picture than that.
    const QTransform toPicture = aboutCentre() * QTransform::fromTranslate(m_view->x() - m_picture->x(), m_view->y() - m_picture->y());
    QRegion area;
    for (const QRect& rect : changed) area += toPicture.mapRect(QRectF(rect)).toAlignedRect().adjusted(-2, -2, 2, 2);
    m_picture->update(area);
}

void ViewLayer::paintPicture(QPainter& painter)
{
    m_ownRepaint = false;
    m_pictureChanged = false;
    // A view still to be rendered whole is rendered now, before its picture shows an old
    // snapshot or none: one whose mask followed its size, or one that came into sight without a
    // transform bringing it there (moved, or its parent grown). Only the picture's edge of a
    // point in sight is no view in sight.
    if (m_view && m_pendingAll && m_alpha > 0 && m_view->isVisible() && pictureShows()) renderWhole();
    if (!m_view || m_alpha <= 0 || m_snapshot.isNull()) return;
    // The window shows the view at another scale now: render it again for that scale.
    if (std::abs(renderScale(m_view) - m_snapshot.devicePixelRatio()) > 1e-3) {
        m_pendingAll = true;
        scheduleRender();
    }
    painter.translate(QPointF(m_view->pos() - m_picture->pos()));
    painter.setTransform(aboutCentre(), true);
    painter.setOpacity(m_alpha);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QPointF(), composed());
}

const QImage& ViewLayer::composed()
{
    if (m_mask.isNull()) return m_snapshot;
    if (m_composedStale || m_composed.isNull()) {
        const double scale = m_snapshot.devicePixelRatio();
        // Made again in the memory of the last one where nothing else holds it and its size is
        // the same, else in memory the process has touched before (ReusedImageMemory).
        if (m_composed.size() != m_snapshot.size() || m_composed.format() != m_snapshot.format() || !m_composed.isDetached()) {
            m_composed = QImage();
            m_composed = ReusedImageMemory::image(m_snapshot.size());
        }
        m_composed.setDevicePixelRatio(1);
        const qsizetype rowBytes = std::min(m_composed.bytesPerLine(), m_snapshot.bytesPerLine());
        for (int y = 0; y < m_snapshot.height(); ++y) std::memcpy(m_composed.scanLine(y), m_snapshot.constScanLine(y), size_t(rowBytes));
        const QSize maskSize = (QSizeF(m_mask.size()) * scale).toSize();
        const QImage mask = scale == 1 ? m_mask : m_mask.scaled(maskSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QPoint at = (m_maskOrigin * scale).toPoint();
        {
            QPainter painter(&m_composed);
            painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            painter.drawImage(at, mask);
            // Outside the mask's frame nothing shows.
            painter.setCompositionMode(QPainter::CompositionMode_Clear);
            painter.setClipRegion(QRegion(m_composed.rect()) - QRegion(QRect(at, mask.size())));
            painter.fillRect(m_composed.rect(), Qt::transparent);
        }
        m_composed.setDevicePixelRatio(scale);
        m_composedStale = false;
    }
    return m_composed;
}

// --- The snapshot -------------------------------------------------------------------------------------

void ViewLayer::noteRepaint(QWidget* widget, const QRegion& region, bool changed)
{
    if (!m_view || (widget != m_view && !m_view->isAncestorOf(widget))) return;
    QRegion area = region.translated(widget->mapTo(m_view, QPoint())) & m_view->rect();
    // A render sends the moves and resizes still waiting inside the view before it paints: what
    // they change inside the area it renders is in the snapshot it makes.
    if (s_exempt == this && m_preparing) area -= m_rendering;
    if (area.isEmpty()) return;
    if (auto* picture = dynamic_cast<LayerPicture*>(widget)) {
        // The picture of a layer inside this one: new when its layer changed.
        if (ViewLayer* inner = picture->layer(); inner && inner != this) {
            inner->m_ownRepaint = false;
            changed |= std::exchange(inner->m_pictureChanged, false);
        }
    }
    if (!changed && m_ownRepaint) {
        // Most likely the picture's own repaint, which changes nothing; but the view may have
        // changed at the same time. Rendered once the layer has been still for a moment.
        m_unsure += area;
        waitForStillness();
        return;
    }
    m_pending += area;
    scheduleRender();
}

void ViewLayer::scheduleRender()
{
    if (m_renderScheduled) return;
    m_renderScheduled = true;
    QMetaObject::invokeMethod(this, &ViewLayer::renderPending, Qt::QueuedConnection);
}

void ViewLayer::renderPending()
{
    m_renderScheduled = false;
    if (!m_view || m_removing) return;
    if (m_pendingAll || !m_view->isVisible() || m_alpha <= 0) {
        renderAll();
        return;
    }
    // Nothing of the picture shows (the view waits beyond the edge): what changed is rendered
    // with the rest as it comes into sight.
    if (!pictureShows()) {
        m_pendingAll = true;
        m_pending = QRegion();
        return;
    }
    const QRegion pending = m_pending & m_view->rect();
    m_pending = QRegion();
    if (renderArea(pending)) {
        m_composedStale = true;
        repaintPicture(pending);
    }
}

void ViewLayer::renderAll()
{
    if (!m_view || !m_paints) return;
    // Rendering a view that is not shown would lay its whole window out, perhaps in the middle
    // of building it: it is rendered once it shows.
    // Nor is one that shows nothing, faded out or beyond the edge: it is rendered when it shows
    // again, or comes into sight.
    if (!m_view->isVisible() || m_alpha <= 0 || !pictureShows()) {
        m_pendingAll = true;
        return;
    }
    renderWhole();
    repaintPicture();
}

void ViewLayer::renderWhole()
{
    m_pendingAll = false;
    m_pending = QRegion();
    const double scale = renderScale(m_view);
    const QSize size = devicePixels(m_view->rect(), scale).size().expandedTo(QSize(1, 1));
    // The whole view is rendered straight into the snapshot, into the same memory when the size
    // is the same: a new picture of the whole window is costly to allocate.
    if (m_snapshot.size() != size || !m_snapshot.isDetached()) {
        m_snapshot = QImage();
        m_snapshot = ReusedImageMemory::image(size);
    }
    m_snapshot.setDevicePixelRatio(scale);
    m_snapshot.fill(Qt::transparent);
    renderInto(m_snapshot, QPoint(), QRegion(m_view->rect()));
    m_composedStale = true;
}

bool ViewLayer::renderArea(const QRegion& area)
{
    const double scale = m_snapshot.devicePixelRatio();
    const QRect bounds(QPoint(), m_snapshot.size());
    const QRect pixels = devicePixels(area.boundingRect(), scale) & bounds;
    if (pixels.isEmpty()) return false;
    // One image serves every render of a part; a render begun while another one is under way
    // (a view inside this one, resized as it is drawn) takes one of its own.
    static bool partInUse = false;
    QImage own;
    if (partInUse) {
        own = QImage(pixels.size(), QImage::Format_ARGB32_Premultiplied);
        own.setDevicePixelRatio(scale);
        own.fill(Qt::transparent);
    }
    const bool shared = !partInUse;
    partInUse = true;
    QImage& part = shared ? partImage(pixels.size(), scale) : own;
    renderInto(part, pixels.topLeft(), area);
    if (shared) partInUse = false;
    // Only the pixels of the area's own parts are taken: around them the part holds nothing.
    bool changed = false;
    for (const QRect& rect : area) {
        const QRect taken = devicePixels(rect, scale) & pixels;
        const qsizetype rowBytes = qsizetype(taken.width()) * 4;
        for (int y = taken.top(); y <= taken.bottom(); ++y) {
            uchar* row = m_snapshot.scanLine(y) + qsizetype(taken.left()) * 4;
            const uchar* fresh = part.constScanLine(y - pixels.top()) + qsizetype(taken.left() - pixels.left()) * 4;
            if (std::memcmp(row, fresh, size_t(rowBytes)) != 0) {
                std::memcpy(row, fresh, size_t(rowBytes));
                changed = true;
            }
        }
    }
    return changed;
}

void ViewLayer::renderInto(QImage& image, const QPoint& topLeftPixel, const QRegion& area)
{
    const double scale = image.devicePixelRatio();
    // A little more than the area, so that its edges are drawn as in a whole rendering.
    const int margin = int(std::ceil(1.0 / scale)) + 1;
    QRegion drawn;
    for (const QRect& rect : area) drawn += rect.adjusted(-margin, -margin, margin, margin);
    drawn &= m_view->rect();
    if (drawn.isEmpty()) return;
    ViewLayer* previous = std::exchange(s_exempt, this);
    const QRegion wasRendering = std::exchange(m_rendering, drawn);
    const bool wasPreparing = std::exchange(m_preparing, true);
    QPainter painter(&image);
    painter.translate(-QPointF(topLeftPixel) / scale);
    m_view->render(&painter, drawn.boundingRect().topLeft(), drawn, QWidget::DrawChildren);
    painter.end();
    m_rendering = wasRendering;
    m_preparing = wasPreparing;
    s_exempt = previous;
    ++m_renderCount;
    ++s_renders.count;
    for (const QRect& rect : drawn) s_renders.points += double(rect.width()) * rect.height();
}

ViewLayer::Renders ViewLayer::rendersSoFar() { return s_renders; }

// --- Plain renderings ---------------------------------------------------------------------------------

ViewLayer::PlainRendering::PlainRendering(const QWidget* widget) : m_previous(s_exempt)
{
    if (ViewLayer* layer = paintedBy(widget)) s_exempt = layer;
}

ViewLayer::PlainRendering::~PlainRendering() { s_exempt = m_previous; }
