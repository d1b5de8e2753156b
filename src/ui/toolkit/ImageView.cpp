// Image views.
#include "ui/toolkit/ImageView.h"

#include <QPainter>

// Paints its image stretched over the whole widget, whatever the image's proportions, and lets
// mouse events through.
ImageView::ImageView(const QImage& image, QWidget* parent) : QWidget(parent), m_image(image)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ImageView::setImage(const QImage& image)
{
    m_image = image;
    // The size hint depends on the image, so the layout must ask again.
    updateGeometry();
    update();
}

void ImageView::paintEvent(QPaintEvent*)
{
    if (m_image.isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(rect()), m_image);
}
