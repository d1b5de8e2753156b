// What a widget lacks of a view's layer: an alpha, a transform about its centre and a mask by an
// image, painted without touching the widget's geometry, layout, hit area or focus.
//
// A view has a layer only while it is not plain (faded, transformed or masked): the layer is
// made by the first such state and removed when the view is plain again. While it exists, the
// view and everything inside it still take clicks and keys where they are but paint nothing of
// their own: the layer's picture, a plain widget stacked just above the view, paints a snapshot
// of the view at the layer's alpha, through its transform and under its mask. No graphics
// effect takes part, so the view is painted where it is inside any parent, the game's scaling
// view included (an effect there is drawn at twice the view's offset).
//
// The snapshot is rendered at the scale the window shows the view, so that it stays sharp at
// any window size, when the layer is made, when the view is resized, shown, unhidden by its
// alpha or given a new mask, and when the window's scale changes; otherwise only where the view
// changes: the view's own repaints, which the layer keeps from the screen, say where. Repaints
// that the layer's own picture caused (a new alpha or transform on each frame of an animation)
// render nothing; a part rendered the same as before repaints nothing. While nothing of the
// picture shows (a view waiting beyond the edge to slide in), nothing is rendered, and the view
// and its parts shown there ask the window to paint nothing for their place: the view is
// rendered as it comes into sight, and not at all when it is plain again before that.
#pragma once

#include <QImage>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRegion>
#include <QTimer>
#include <QTransform>
#include <QWidget>

class QPainter;

class ViewLayer : public QObject {
    Q_OBJECT
public:
    // The layer of `view`, or null while the view is plain.
    static ViewLayer* of(const QWidget* view);
    // The layer that paints `widget` (of the widget itself or of the nearest view around it
    // that has one), or null when the widget paints itself.
    static ViewLayer* paintedBy(const QWidget* widget);

    // A view's state. Setting one makes the view's layer when the view stops being plain and
    // removes it when the view is plain again.
    static double alpha(const QWidget* view);
    static void setAlpha(QWidget* view, double alpha);
    static QTransform transform(const QWidget* view);
    static void setTransform(QWidget* view, const QTransform& transform);
    // The mask's alpha decides what shows; its top-left corner at `origin` of the view. A null
    // image removes the mask.
    static void setMask(QWidget* view, const QImage& mask, const QPointF& origin = {});
    // Marks `view` as one that paints itself at its own alpha (a plain fill without children,
    // never transformed or masked): its layer only keeps its state, and a new alpha repaints
    // the view, which no snapshot then stands for.
    static void setPaintsOwnAlpha(QWidget* view);
    // Marks `view` as one that gives itself a new mask after each of its resizes: while it has a
    // mask, a resize renders its snapshot when the new mask comes, not once before it as well.
    static void setMaskFollowsSize(QWidget* view);

    ~ViewLayer() override;

    QWidget* view() const { return m_view; }
    double alpha() const { return m_alpha; }
    const QTransform& transform() const { return m_transform; }
    const QImage& mask() const { return m_mask; }
    QPointF maskOrigin() const { return m_maskOrigin; }
    // The plain widget that paints the view while the layer exists.
    QWidget* picture() const { return m_picture; }
    // The view's snapshot (device pixels: its pixel ratio is the scale it was rendered at).
    const QImage& snapshot() const { return m_snapshot; }
    // How many times all or part of the view was rendered into the snapshot.
    int renderCount() const { return m_renderCount; }
    // Over every layer since the program started: how many renders into a snapshot, and how
    // many of the views' points they rendered.
    struct Renders {
        quint64 count = 0;
        double points = 0;
    };
    static Renders rendersSoFar();
    // Whether the layer still has something to render: a queued render, or what repainted along
    // with its picture, waiting for the layer to be still.
    bool rendersPending() const { return m_renderScheduled || m_stillnessDue; }

    // While one lives, grabs and renders of `widget` (or of anything inside it) show it as it
    // paints itself, though its layer keeps it from the screen: for a picture of the view itself.
    class PlainRendering {
    public:
        explicit PlainRendering(const QWidget* widget);
        ~PlainRendering();
        PlainRendering(const PlainRendering&) = delete;
        PlainRendering& operator=(const PlainRendering&) = delete;

    private:
        ViewLayer* m_previous;
    };

private:
    friend class LayerWatcher;
    friend class LayerPicture;

    explicit ViewLayer(QWidget* view);
    static ViewLayer* ensure(QWidget* view, double alpha = 1.0);
    // Removes the layer of `view` when the view is plain.
    static void removeIfPlain(QWidget* view);

    bool isPlain() const;
    QTransform aboutCentre() const;
    // The picture's place, stacking and visibility follow the view.
    void placePicture();
    void stackPicture();
    void showPicture();
    // Whether any of the picture shows in the window now.
    bool pictureShows() const;
    // The picture is to paint again: a new state or a changed snapshot (all of it), or where
    // `changed` (view points) of the snapshot shows.
    void repaintPicture(const QRegion& changed = QRegion());
    // Renders what repainted along with the picture once the layer has been still for a moment.
    void waitForStillness();
    void paintPicture(QPainter& painter);

    // A repaint of `widget` (inside the view) that the layer kept from the screen; `changed`
    // when the widget is known to look different.
    void noteRepaint(QWidget* widget, const QRegion& region, bool changed);
    void renderAll();
    // Renders the whole view into the snapshot now (renderAll: and repaints the picture).
    void renderWhole();
    void scheduleRender();
    void renderPending();
    // Renders `area` (view points) into the snapshot, in one pass over the view however many
    // parts it has; true when it changed.
    bool renderArea(const QRegion& area);
    // Renders the view's `area` into `image`, whose top-left pixel is `topLeftPixel` of the
    // snapshot, at the image's pixel ratio.
    void renderInto(QImage& image, const QPoint& topLeftPixel, const QRegion& area);
    const QImage& composed();

    QPointer<QWidget> m_view;
    // False for a window of its own, which nothing around it can paint: its state is only kept.
    bool m_paints = true;
    QPointer<QWidget> m_picture;
    double m_alpha = 1.0;
    QTransform m_transform;
    QImage m_mask;
    QPointF m_maskOrigin;

    QImage m_snapshot;
    QImage m_composed;  // the snapshot under the mask, kept to be made again in the same memory
    bool m_composedStale = true;  // the snapshot or the mask changed since it was made
    QRegion m_pending;  // view points to render again
    QRegion m_unsure;   // view points that repainted along with the picture
    // Waiting for the layer to be still: each repaint of its picture starts the wait again (on
    // the interface's clock, so that a test moves it by hand); only the last wait's end renders.
    bool m_stillnessDue = false;
    quint64 m_stillnessWait = 0;
    bool m_pendingAll = false;
    bool m_renderScheduled = false;
    // The picture asked to repaint; the view's repaints until it does are its own doing.
    bool m_ownRepaint = false;
    // The picture shows something new since it last painted (for a layer around this one).
    bool m_pictureChanged = false;
    bool m_removing = false;
    // While a render of the view is under way: the view points it paints, and whether it is still
    // sending the view's waiting moves and resizes (before the first paint).
    QRegion m_rendering;
    bool m_preparing = false;
    int m_renderCount = 0;
};
