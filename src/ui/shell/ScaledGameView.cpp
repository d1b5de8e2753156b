// The game screen scaled to its window.
#include "ui/shell/ScaledGameView.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QResizeEvent>

ScaledGameView::ScaledGameView(QWidget* content, QWidget* parent) : QGraphicsView(parent), m_content(content)
{
    auto* scene = new QGraphicsScene(this);
    setScene(scene);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setBackgroundBrush(QColor(0x14, 0x0E, 0x08));
    setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    setAlignment(Qt::AlignCenter);
    m_proxy = scene->addWidget(content);
    scene->setSceneRect(QRectF(QPointF(0, 0), QSizeF(content->size())));
    resize(content->size());
    fit();
}

ScaledGameView::~ScaledGameView() = default;

double ScaledGameView::scale() const { return transform().m11(); }

void ScaledGameView::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    fit();
}

void ScaledGameView::fit()
{
    if (!m_content) return;
    fitInView(scene()->sceneRect(), Qt::KeepAspectRatio);
}
