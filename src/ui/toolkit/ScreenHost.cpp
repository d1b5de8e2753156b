// The game screen's services to the toolkit, and their defaults.
#include "ui/toolkit/ScreenHost.h"

#include <QApplication>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QWidget>

namespace {
const ScreenHost* g_host = nullptr;

// The view a window shows its game in: a window that shows the game's root view through a
// scaling view (a graphics view with the root in its one proxy) answers that root, so that what
// is added to it is scaled and placed with the game; any other window answers itself.
QWidget* shownRoot(QWidget* window)
{
    if (!window) return nullptr;
    for (QGraphicsView* view : window->findChildren<QGraphicsView*>()) {
        if (!view->isVisible() || !view->scene()) continue;
        for (QGraphicsItem* item : view->scene()->items()) {
            if (item->type() != QGraphicsProxyWidget::Type) continue;
            QWidget* root = static_cast<QGraphicsProxyWidget*>(item)->widget();
            if (root && root->isVisible()) return root;
        }
    }
    return window;
}
}  // namespace

QWidget* ScreenHost::rootView(QWidget* asking) const { return asking ? asking->window() : nullptr; }

QRect ScreenHost::tipCardArea(const QWidget* parent) const { return parent ? parent->contentsRect() : QRect(); }

void ScreenHost::addAdviceView(QWidget* balloon, QWidget* asking) const
{
    QWidget* root = rootView(asking);
    if (!root || !balloon) return;
    balloon->setParent(root);
    balloon->raise();
    balloon->show();
}

QWidget* ScreenHost::addTutorialView(QWidget* card) const
{
    if (!card) return nullptr;
    QWidget* root = keyWindow();
    if (!root) return nullptr;
    card->setParent(root);
    card->raise();
    card->show();
    return root;
}

QWidget* ScreenHost::keyWindow()
{
    if (QWidget* active = QApplication::activeWindow()) return shownRoot(active);
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if ((*it)->isVisible() && (*it)->windowType() != Qt::Popup && (*it)->windowType() != Qt::ToolTip) return shownRoot(*it);
    return nullptr;
}

const ScreenHost& ScreenHost::current()
{
    static const ScreenHost fallback;
    return g_host ? *g_host : fallback;
}

void ScreenHost::setCurrent(const ScreenHost* host) { g_host = host; }
