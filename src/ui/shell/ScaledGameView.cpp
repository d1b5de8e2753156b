// The game screen scaled to its window.
#include "ui/shell/ScaledGameView.h"

#include "ui/toolkit/BaseController.h"
#include "ui/toolkit/FocusScope.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace scaledgameview {

// The game's proxy in the scene: Tab and Backtab go round the game's controls. The scene holds
// no other item to take the focus on, so at the end of the game's chain (or its start, going
// back) the focus comes round to the other end instead of staying where it is.
class GameProxy : public QGraphicsProxyWidget {
public:
    using QGraphicsProxyWidget::QGraphicsProxyWidget;

protected:
    bool focusNextPrevChild(bool next) override
    {
        if (QGraphicsProxyWidget::focusNextPrevChild(next)) return true;
        QWidget* content = widget();
        if (!content) return false;
        QWidget* current = content->focusWidget();
        QList<QWidget*> chain;
        for (QWidget* w = content->nextInFocusChain(); w && w != content; w = w->nextInFocusChain())
            if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && w->window() == content) chain << w;
        if (chain.isEmpty()) return false;
        QWidget* target = next ? chain.first() : chain.last();
        if (target == current) return false;
        target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }

    // A press on a control that Tab stops at (FocusScope::usable) gives it the keys, with its
    // ring, as Tab would. A press beside every control (on words, a picture, the map, a control
    // that is off) chooses no control: the keys stay on the one that holds them. (The screens and
    // pages that hold the keys when nothing else does took them on any click, and the ring went
    // until the next Tab.)
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override
    {
        QWidget* content = widget();
        const QPointer<QWidget> before = content ? content->focusWidget() : nullptr;
        const QPointer<QWidget> pressed = content ? controlAt(content, content->childAt(event->pos().toPoint())) : nullptr;
        QGraphicsProxyWidget::mousePressEvent(event);
        QWidget* keys = pressed ? pressed.data() : before.data();
        if (!keys || keys == content->focusWidget()) return;
        if (FocusScope::usable(keys) && keys->window() == content)
            keys->setFocus(pressed ? Qt::MouseFocusReason : Qt::OtherFocusReason);
    }

private:
    // The control a press on `hit` gives the keys to: the first that Tab stops at from `hit`
    // outwards, or the one a part hands its keys to (a slider's stepper, its slider).
    static QWidget* controlAt(const QWidget* content, QWidget* hit)
    {
        for (QWidget* w = hit; w && w != content; w = w->parentWidget()) {
            if (QWidget* proxy = w->focusProxy(); proxy && w->isEnabled() && FocusScope::usable(proxy)) return proxy;
            if (FocusScope::usable(w)) return w;
        }
        return nullptr;
    }
};

}  // namespace scaledgameview

ScaledGameView::ScaledGameView(QWidget* content, QWidget* parent) : QGraphicsView(parent), m_content(content)
{
    auto* scene = new QGraphicsScene(this);
    setScene(scene);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setBackgroundBrush(QColor(0x14, 0x0E, 0x08));
    // The game's widgets paint with this painter's hints, as well as their own: pictures are
    // scaled smoothly, and each widget that wants its shapes smoothed asks for it itself (as it
    // does when it paints into its snapshot or in a window of its own). Smoothing every shape
    // here sent lines and fills that need none down the slow smoothed path on every repaint.
    setRenderHints(QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    setAlignment(Qt::AlignCenter);
    m_proxy = new scaledgameview::GameProxy;
    m_proxy->setWidget(content);
    scene->addItem(m_proxy);
    // The application's focus stays on this view while the keys go from control to control inside
    // the game: the game's own window (it has one, drawn here) tells of each move, and every screen
    // that holds the control that took the keys hears of it.
    if (QWindow* game = content->windowHandle())
        connect(game, &QWindow::focusObjectChanged, this, [](QObject* now) {
            auto* control = qobject_cast<QWidget*>(now);
            if (!control || !control->isVisible()) return;
            for (QWidget* up = control->parentWidget(); up; up = up->parentWidget())
                if (auto* screen = qobject_cast<BaseController*>(up)) screen->keysTakenBy(control);
        });
    scene->setSceneRect(QRectF(QPointF(0, 0), QSizeF(content->size())));
    resize(content->size());
    fit();
}

ScaledGameView::~ScaledGameView() = default;

double ScaledGameView::scale() const { return transform().m11(); }

// The bars beside the game, in the background colour. Beneath the game nothing is filled: the
// game's root paints its own background there at every repaint, and filling under it as well
// doubled the cost of a repaint's background. The pixels the game covers only in part, at its
// edges when the scale leaves it between pixels, are filled as the bars are, as before.
void ScaledGameView::drawBackground(QPainter* painter, const QRectF& rect)
{
    if (!m_content || !m_content->isVisible() || !paintsOwnBackground(m_content)) {
        QGraphicsView::drawBackground(painter, rect);
        return;
    }
    const QRectF game = viewportTransform().mapRect(scene()->sceneRect());
    const QRect covered(QPoint(int(std::ceil(game.left())), int(std::ceil(game.top()))),
                        QPoint(int(std::floor(game.right())) - 1, int(std::floor(game.bottom())) - 1));
    const QRegion bars = QRegion(viewportTransform().mapRect(rect).toAlignedRect()) - covered;
    if (bars.isEmpty()) return;
    painter->save();
    painter->resetTransform();
    for (const QRect& bar : bars) painter->fillRect(bar, backgroundBrush());
    painter->restore();
}

bool ScaledGameView::paintsOwnBackground(const QWidget* content)
{
    if (content->testAttribute(Qt::WA_OpaquePaintEvent)) return true;
    return !content->testAttribute(Qt::WA_NoSystemBackground) && !content->testAttribute(Qt::WA_TranslucentBackground) &&
           content->palette().brush(content->backgroundRole()).isOpaque();
}

void ScaledGameView::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    fit();
}

// The largest scale at which the whole game fits the viewport. (The graphics view's own fitting
// keeps a margin of two pixels, which drew the game at 0.995 in a window of its own size: every
// text and picture resampled, and blurred, at every paint.)
void ScaledGameView::fit()
{
    if (!m_content) return;
    const QRectF game = scene()->sceneRect();
    const QRect port = viewport()->rect();
    if (game.isEmpty() || port.isEmpty()) return;
    const double s = std::min(port.width() / game.width(), port.height() / game.height());
    setTransform(QTransform::fromScale(s, s));
    centerOn(game.center());
}
