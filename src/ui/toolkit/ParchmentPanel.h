// The parchment behind a screen's text: a rounded, nearly opaque panel edged in brown. The scene,
// battle and quest screens lay their text on it.
#pragma once

#include "ui/toolkit/DrawnBorder.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

class ParchmentPanel : public QWidget, public DrawnBorder {
public:
    explicit ParchmentPanel(const QString& name, QWidget* parent, QColor fill = QColor(0xF4, 0xEA, 0xD2, 242),
                            QColor edge = QColor(0x6B, 0x4A, 0x2B))
        : QWidget(parent), m_fill(fill), m_edge(edge)
    {
        setObjectName(name);
    }

    // Its rim, drawn round its rounded rectangle: a card or balloon stands wholly on the panel or
    // wholly beside it, never across the rim (a card across it hides where the panel ends and
    // sits among its last words).
    QRectF drawnBorderRect() const override { return QRectF(rect()).adjusted(1, 1, -1, -1); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
        p.fillPath(path, m_fill);
        p.setPen(QPen(m_edge, 2));
        p.drawPath(path);
    }

private:
    QColor m_fill;
    QColor m_edge;
};
