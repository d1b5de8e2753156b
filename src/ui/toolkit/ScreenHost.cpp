// The game screen's services to the toolkit, and their defaults.
#include "ui/toolkit/ScreenHost.h"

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

const ScreenHost& ScreenHost::current()
{
    static const ScreenHost fallback;
    return g_host ? *g_host : fallback;
}

void ScreenHost::setCurrent(const ScreenHost* host) { g_host = host; }
