// Painting a widget at an alpha, through a transform and under a mask.
#include "ui/toolkit/ViewLayer.h"

#include "ui/toolkit/UIImage+Corvel.h"

#include <QPaintDevice>
#include <QPainter>
#include <QWidget>
#include <algorithm>

ViewLayer::ViewLayer(QWidget* view) : m_view(view) { view->setGraphicsEffect(this); }

void ViewLayer::setAlpha(double alpha)
{
    alpha = std::clamp(alpha, 0.0, 1.0);
    if (alpha == m_alpha) return;
    m_alpha = alpha;
    update();
}

void ViewLayer::setTransform(const QTransform& transform)
{
    if (transform == m_transform) return;
    m_transform = transform;
    updateBoundingRect();
    update();
}

void ViewLayer::setMask(const QImage& mask, const QPointF& origin)
{
    m_mask = mask.isNull() ? QImage() : mask.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    m_maskOrigin = origin;
    update();
}

QTransform ViewLayer::aboutCentre(const QRectF& rect) const
{
    const QPointF c = rect.center();
    return QTransform::fromTranslate(-c.x(), -c.y()) * m_transform * QTransform::fromTranslate(c.x(), c.y());
}

QRectF ViewLayer::boundingRectFor(const QRectF& rect) const
{
    if (m_transform.isIdentity()) return rect;
    return aboutCentre(rect).mapRect(rect);
}

const QPixmap& ViewLayer::renderedView(const QPainter& painter)
{
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
    const QSize size = (QSizeF(m_view->size()) * ratio).toSize().expandedTo(QSize(1, 1));
    if (m_picture.size() != size || m_picture.devicePixelRatio() != ratio) {
        m_picture = QPixmap(size);
        m_picture.setDevicePixelRatio(ratio);
    }
    m_picture.fill(Qt::transparent);
    m_view->render(&m_picture, QPoint(), QRegion(), QWidget::DrawChildren);
    return m_picture;
}

void ViewLayer::draw(QPainter* painter)
{
    if (m_alpha <= 0) return;
    if (m_alpha >= 1 && m_transform.isIdentity() && m_mask.isNull()) {
        drawSource(painter);
        return;
    }
    if (!m_view) return;
    const QRectF bounds(QPointF(), QSizeF(m_view->size()));
    const QTransform placed = aboutCentre(bounds);
    if (const QPaintDevice* device = painter->device()) {
        // In device pixels; a device that counts its size in pixels already is only overrated.
        const qreal ratio = device->devicePixelRatio();
        const QRectF onDevice = (placed * painter->deviceTransform()).mapRect(bounds);
        const QRectF deviceArea(0, 0, device->width() * ratio, device->height() * ratio);
        if (!onDevice.intersects(deviceArea)) return;  // moved wholly off the screen
    }
    painter->save();
    painter->setWorldTransform(placed * painter->worldTransform());
    if (m_alpha >= 1 && m_mask.isNull() && m_transform.type() <= QTransform::TxTranslate) {
        // Only moved: the view renders through the moved painter, at its own resolution.
        m_view->render(painter, QPoint(), QRegion(), QWidget::DrawChildren);
        painter->restore();
        return;
    }
    const QPixmap& picture = renderedView(*painter);
    painter->setOpacity(painter->opacity() * m_alpha);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_mask.isNull()) {
        painter->drawPixmap(QPointF(), picture);
    } else {
        // Outside the mask's frame nothing shows, as with a layer mask.
        QImage masked = picture.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const qreal ratio = masked.devicePixelRatio();
        QImage mask = m_mask;
        if (ratio != 1) mask = m_mask.scaled(m_mask.size() * ratio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        UIImageCorvel::drawDestinationIn(masked, mask, m_maskOrigin * ratio);
        painter->drawImage(QPointF(), masked);
    }
    painter->restore();
}
