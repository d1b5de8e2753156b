// Painting a widget at an alpha, through a transform and under a mask.
#include "ui/toolkit/ViewLayer.h"

#include "ui/toolkit/UIImage+Corvel.h"

#include <QPainter>
#include <algorithm>

ViewLayer::ViewLayer(QObject* parent) : QGraphicsEffect(parent) {}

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

void ViewLayer::draw(QPainter* painter)
{
    if (m_alpha <= 0) return;
    if (m_alpha >= 1 && m_transform.isIdentity() && m_mask.isNull()) {
        drawSource(painter);
        return;
    }
    QPoint offset;
    const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    if (pixmap.isNull()) return;
    QImage picture = pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (!m_mask.isNull()) {
        // Outside the mask's frame nothing shows, as with a layer mask.
        const qreal ratio = picture.devicePixelRatio();
        QImage mask = m_mask;
        if (ratio != 1) mask = m_mask.scaled(m_mask.size() * ratio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        UIImageCorvel::drawDestinationIn(picture, mask, (m_maskOrigin - QPointF(offset)) * ratio);
    }
    painter->save();
    painter->setOpacity(painter->opacity() * m_alpha);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setWorldTransform(aboutCentre(sourceBoundingRect()) * painter->worldTransform());
    painter->drawImage(offset, picture);
    painter->restore();
}
