// The game screen's services to the toolkit, and their defaults.
#include "ui/toolkit/ScreenHost.h"

#include <QApplication>
#include <QWidget>

namespace {
const ScreenHost* g_host = nullptr;
}

QWidget* ScreenHost::rootView(QWidget* asking) const { return asking ? asking->window() : nullptr; }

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
    if (QWidget* active = QApplication::activeWindow()) return active;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if ((*it)->isVisible() && (*it)->windowType() != Qt::Popup && (*it)->windowType() != Qt::ToolTip) return *it;
    return nullptr;
}

const ScreenHost& ScreenHost::current()
{
    static const ScreenHost fallback;
    return g_host ? *g_host : fallback;
}

void ScreenHost::setCurrent(const ScreenHost* host) { g_host = host; }
