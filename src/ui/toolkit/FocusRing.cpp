// The focus ring.
#include "ui/toolkit/FocusRing.h"

#include "ui/toolkit/GameUI.h"

#include <QPainter>
#include <QPainterPath>
#include <QWidget>

// A widget that hands its keys to another (a slider's stepper) counts as holding them while that
// one does: the one that holds them draws the ring, and only it.
bool FocusRing::shows(const QWidget* widget) { return widget && widget->hasFocus() && !widget->focusProxy() && widget->isEnabled(); }

void FocusRing::paint(QPainter& painter, const QRectF& rect, double radius)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(1);
    painter.setBrush(Qt::NoBrush);
    const QColor colour = GameUI::focusColor().isValid() ? GameUI::focusColor() : QColor(0xFF, 0xC8, 0x3D);
    // The dark edge first, then the bright ring over its inner part.
    const QRectF edge = rect.adjusted(kWidth / 2, kWidth / 2, -kWidth / 2, -kWidth / 2);
    painter.setPen(QPen(QColor(0x1E, 0x12, 0x06, 220), kWidth));
    painter.drawRoundedRect(edge, radius, radius);
    const QRectF ring = rect.adjusted(kWidth / 2 + 0.5, kWidth / 2 + 0.5, -kWidth / 2 - 0.5, -kWidth / 2 - 0.5);
    painter.setPen(QPen(colour, kWidth - 1));
    painter.drawRoundedRect(ring, radius, radius);
    painter.restore();
}
