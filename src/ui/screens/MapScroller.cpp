// The map's zooming frame.
#include "ui/screens/MapScroller.h"

#include "ui/toolkit/GameUI.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>

namespace mapscroller {
// A press that moves less than this is a tap, not a drag.
constexpr double kTapSlop = 5;
}  // namespace mapscroller

MapScroller::MapScroller(QWidget* parent) : QWidget(parent)
{
    // paintEvent fills the whole rectangle first, so Qt need not erase behind it; pixels left
    // unpainted there would be undefined.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    setAccessibleName(QStringLiteral("Map"));
}

void MapScroller::setImage(const QImage& image)
{
    m_image = image;
    // Only the first picture sets the size: 2000 pixels at ratio 2 make 1000 points. A null
    // picture leaves size, zoom and offset alone.
    if (!image.isNull() && m_contentSize.isEmpty()) setContentSize(QSizeF(image.size()) / image.devicePixelRatio());
    update();
}

void MapScroller::setContentSize(const QSizeF& size)
{
    m_contentSize = size;
    setContentOffset(m_offset);
}

void MapScroller::setZoomScale(double zoom)
{
    // The inner min keeps the lower bound from passing the upper, which std::clamp requires:
    // limits 3 and 2 give 2.
    zoom = std::clamp(zoom, std::min(m_minimumZoom, m_maximumZoom), m_maximumZoom);
    if (zoom == m_zoom) return;
    // Zoom about the view's middle.
    const QPointF middle = mapPointAt(QPointF(width() / 2.0, height() / 2.0));
    // Changed only after `middle` is taken, since mapPointAt divides by the current zoom. In a
    // view 400 wide at offset 100, zoom 1 to 2 keeps point 300 central: 600 - 200 = 400.
    m_zoom = zoom;
    m_offset = middle * zoom - QPointF(width() / 2.0, height() / 2.0);
    setContentOffset(m_offset);
    Q_EMIT zoomed(m_zoom);
}

QPointF MapScroller::maximumOffset() const
{
    // Zero where the zoomed content is narrower or lower than the view, which pins it to the top
    // left.
    return QPointF(std::max(0.0, m_contentSize.width() * m_zoom - width()), std::max(0.0, m_contentSize.height() * m_zoom - height()));
}

// Scrolls, zooms and resizes all end here, with m_zoom already set because the limits depend on
// it. `scrolled` goes out even when the offset stays the same, so a directly connected slot must
// not call back unconditionally.
void MapScroller::setContentOffset(const QPointF& offset)
{
    const QPointF most = maximumOffset();
    m_offset = QPointF(std::clamp(offset.x(), 0.0, most.x()), std::clamp(offset.y(), 0.0, most.y()));
    relayout();
    update();
    Q_EMIT scrolled();
}

void MapScroller::zoomToRect(const QRectF& rect)
{
    if (rect.isEmpty()) return;
    // The smaller ratio fits the whole rectangle: 200 by 300 in a view of 800 by 600 gives min(4,
    // 2) = 2.
    const double zoom = std::clamp(std::min(width() / rect.width(), height() / rect.height()), m_minimumZoom, m_maximumZoom);
    const bool changed = zoom != m_zoom;
    m_zoom = zoom;
    setContentOffset(rect.center() * zoom - QPointF(width() / 2.0, height() / 2.0));
    if (changed) Q_EMIT zoomed(m_zoom);
}

void MapScroller::scrollRectToVisible(const QRectF& rect)
{
    QPointF offset = m_offset;
    if (rect.right() > offset.x() + width()) offset.setX(rect.right() - width());
    // Tested after the right edge, so the left edge wins when the rectangle is wider than the
    // view.
    if (rect.left() < offset.x()) offset.setX(rect.left());
    if (rect.bottom() > offset.y() + height()) offset.setY(rect.bottom() - height());
    if (rect.top() < offset.y()) offset.setY(rect.top());
    setContentOffset(offset);
}

QPointF MapScroller::mapPointAt(const QPointF& viewPoint) const { return (viewPoint + m_offset) / m_zoom; }

QPointF MapScroller::viewPointFor(const QPointF& mapPoint) const { return mapPoint * m_zoom - m_offset; }

void MapScroller::placeAt(QWidget* child, const QPointF& mapPoint)
{
    // Leaves one entry per child, and drops those of deleted widgets too.
    forget(child);
    m_placed.append({child, mapPoint});
    relayout();
}

void MapScroller::forget(QWidget* child)
{
    m_placed.removeIf([child](const Placed& placed) { return placed.child.isNull() || placed.child == child; });
}

void MapScroller::setOverlay(QWidget* overlay)
{
    m_overlay = overlay;
    relayout();
}

void MapScroller::relayout()
{
    if (m_overlay) {
        m_overlay->setGeometry(rect());
        // An unchanged geometry causes no repaint, yet the map beneath may have moved.
        m_overlay->update();
    }
    for (const Placed& placed : m_placed) {
        if (!placed.child) continue;
        const QPointF at = viewPointFor(placed.at);
        const QSize size = placed.child->size();
        placed.child->move(int(std::lround(at.x() - size.width() / 2.0)), int(std::lround(at.y() - size.height() / 2.0)));
        placed.child->raise();
    }
}

void MapScroller::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), GameUI::mapUnexploredColor());
    if (m_image.isNull()) return;
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(-m_offset, m_contentSize * m_zoom), m_image);
}

void MapScroller::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    setContentOffset(m_offset);
    Q_EMIT resized();
}

void MapScroller::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    m_pressed = true;
    m_dragged = false;
    m_pressAt = event->position();
    // Moves are measured from the press, so clamping at an edge adds up no error during the drag.
    m_offsetAtPress = m_offset;
}

void MapScroller::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed) return;
    const QPointF moved = event->position() - m_pressAt;
    // Once dragging, the slop no longer counts, so returning to the start does not become a tap.
    if (!m_dragged && std::hypot(moved.x(), moved.y()) < mapscroller::kTapSlop) return;
    m_dragged = true;
    setContentOffset(m_offsetAtPress - moved);
}

void MapScroller::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressed || event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    m_pressed = false;
    if (!m_dragged) Q_EMIT tapped(mapPointAt(event->position()));
}

void MapScroller::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return QWidget::mouseDoubleClickEvent(event);
    // The release that follows a double click then finds no press and sends no second tap.
    m_pressed = false;
    Q_EMIT doubleTapped(mapPointAt(event->position()));
}

void MapScroller::wheelEvent(QWheelEvent* event)
{
    const double steps = event->angleDelta().y() / 120.0;
    if (steps == 0) return;
    const QPointF under = mapPointAt(event->position());
    // A power makes partial steps add up: two half notches zoom as much as one whole.
    const double zoom = std::clamp(m_zoom * std::pow(1.15, steps), m_minimumZoom, m_maximumZoom);
    if (zoom == m_zoom) return;
    m_zoom = zoom;
    // Keeps the map point under the pointer, unless clamped: pointer 100, offset 0, zoom 1 to 1.15
    // gives 115 - 100 = 15.
    setContentOffset(under * zoom - event->position());
    Q_EMIT zoomed(m_zoom);
}
