// The zooming, scrolling frame of the world map: it paints the map picture at the zoom scale,
// scrolls by dragging and zooms with the wheel, and turns a click into a tap at a map point and a
// double click into a double tap. What lies over the map (the annotation layer, mission beads)
// are its children, placed in map points through placeAt().
#pragma once

#include <QImage>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QWidget>
#include <functional>

class MapScroller : public QWidget {
    Q_OBJECT
public:
    explicit MapScroller(QWidget* parent = nullptr);

    // The picture shown (its size in points is the content size unless one is set).
    void setImage(const QImage& image);
    const QImage& image() const { return m_image; }
    QSizeF contentSize() const { return m_contentSize; }
    void setContentSize(const QSizeF& size);

    double zoomScale() const { return m_zoom; }
    void setZoomScale(double zoom);
    double minimumZoomScale() const { return m_minimumZoom; }
    void setMinimumZoomScale(double zoom) { m_minimumZoom = zoom; }
    double maximumZoomScale() const { return m_maximumZoom; }
    void setMaximumZoomScale(double zoom) { m_maximumZoom = zoom; }

    // The offset of the view's top-left corner in the zoomed content (content points × zoom).
    QPointF contentOffset() const { return m_offset; }
    void setContentOffset(const QPointF& offset);
    // The largest offsets the content allows at this zoom.
    QPointF maximumOffset() const;
    // Zooms so that the rectangle (map points) fills the view, centred on it.
    void zoomToRect(const QRectF& rect);
    // Scrolls the least that brings the rectangle (zoomed content points) into view.
    void scrollRectToVisible(const QRectF& rect);

    // Between the view's points and map points.
    QPointF mapPointAt(const QPointF& viewPoint) const;
    QPointF viewPointFor(const QPointF& mapPoint) const;

    // Keeps a child centred on a map point as the map zooms and scrolls.
    void placeAt(QWidget* child, const QPointF& mapPoint);
    void forget(QWidget* child);

    // A widget laid over the whole view (the annotation layer); it is told of every change.
    void setOverlay(QWidget* overlay);

Q_SIGNALS:
    void tapped(QPointF mapPoint);
    void doubleTapped(QPointF mapPoint);
    void zoomed(double zoom);
    void scrolled();
    void resized();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void relayout();

    QImage m_image;
    QSizeF m_contentSize;
    double m_zoom = 1;
    double m_minimumZoom = 1;
    double m_maximumZoom = 2;
    QPointF m_offset;
    QPointer<QWidget> m_overlay;
    struct Placed {
        QPointer<QWidget> child;
        QPointF at;
    };
    QList<Placed> m_placed;
    // The drag under way.
    bool m_pressed = false;
    bool m_dragged = false;
    QPointF m_pressAt;
    QPointF m_offsetAtPress;
};
