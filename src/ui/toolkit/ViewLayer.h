// What a widget lacks of a view's layer: an alpha, a transform about its centre and a mask by an
// image. A graphics effect that paints the widget (children included) that way; the widget's
// geometry, layout and hit area stay where they are.
#pragma once

#include <QGraphicsEffect>
#include <QImage>
#include <QTransform>

class ViewLayer : public QGraphicsEffect {
    Q_OBJECT
public:
    explicit ViewLayer(QObject* parent = nullptr);

    double alpha() const { return m_alpha; }
    void setAlpha(double alpha);
    const QTransform& transform() const { return m_transform; }
    void setTransform(const QTransform& transform);
    // The mask's alpha decides what shows; its top-left corner at `origin` of the widget. A null
    // image removes the mask.
    void setMask(const QImage& mask, const QPointF& origin = {});
    const QImage& mask() const { return m_mask; }
    QPointF maskOrigin() const { return m_maskOrigin; }

    QRectF boundingRectFor(const QRectF& rect) const override;

protected:
    void draw(QPainter* painter) override;

private:
    QTransform aboutCentre(const QRectF& rect) const;

    double m_alpha = 1.0;
    QTransform m_transform;
    QImage m_mask;
    QPointF m_maskOrigin;
};
