// What a widget lacks of a view's layer: an alpha, a transform about its centre and a mask by an
// image. A graphics effect that paints the widget (children included) that way; the widget's
// geometry, layout and hit area stay where they are.
//
// Painting is the costly part of every transition, so the layer takes the cheapest way each
// state allows: at rest (full alpha, no transform, no mask) the widget paints as if it had no
// layer; moved off the device it paints nothing; only translated, it renders straight through
// the translated painter; faded, masked, scaled or turned, it renders into a picture the layer
// keeps from frame to frame (a fresh one each frame costs more than the rendering) and draws
// that.
#pragma once

#include <QGraphicsEffect>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QTransform>

class QWidget;

class ViewLayer : public QGraphicsEffect {
    Q_OBJECT
public:
    // The layer of `view`, which it is set on (the view owns it).
    explicit ViewLayer(QWidget* view);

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
    // The view rendered (children included) into the kept picture, at the painter's pixel ratio.
    const QPixmap& renderedView(const QPainter& painter);

    QPointer<QWidget> m_view;
    QPixmap m_picture;
    double m_alpha = 1.0;
    QTransform m_transform;
    QImage m_mask;
    QPointF m_maskOrigin;
};
