// The face of the game's leather buttons: a rounded panel in the leather's colour for the
// button's state, edged with a rim.
#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QPainter>
#include <QPainterPath>

struct LeatherFace {
    qreal inset = 1;    // from the widget's edge to the rim's middle
    qreal radius = 7;   // of the corners
    QColor disabled;    // the fill of a disabled button
    QColor rim;
    qreal rimWidth = 1.2;
};

inline void PaintLeatherFace(QAbstractButton& button, const LeatherFace& face)
{
    QPainter p(&button);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(button.rect()).adjusted(face.inset, face.inset, -face.inset, -face.inset), face.radius, face.radius);
    const QColor fill = !button.isEnabled() ? face.disabled : button.isDown() ? QColor(0x3E, 0x24, 0x12) : QColor(0x6E, 0x46, 0x28);
    p.fillPath(path, fill);
    p.setPen(QPen(face.rim, face.rimWidth));
    p.drawPath(path);
}
