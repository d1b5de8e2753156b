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
    // The game is the scene's one item and always holds the keys: when a control with the focus
    // goes (hidden or deleted as a page changes), the scene would give the focus to no item,
    // and the game would hear no key and draw no focus until the next click. The game's own
    // focus (the screen, or the next page's default action) takes them back at once.
    connect(scene, &QGraphicsScene::focusItemChanged, this, [this](QGraphicsItem* now, QGraphicsItem*, Qt::FocusReason) {
        if (now || !m_proxy || !m_proxy->isVisible() || !m_content) return;
        QMetaObject::invokeMethod(this, [this] {
            if (m_proxy && m_proxy->scene() && !m_proxy->scene()->focusItem() && m_proxy->isVisible()) m_proxy->setFocus(Qt::OtherFocusReason);
        }, Qt::QueuedConnection);
    });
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
