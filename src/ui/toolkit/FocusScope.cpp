// Focus kept inside a panel.
#include "ui/toolkit/FocusScope.h"

#include <QApplication>
#include <QWidget>

namespace {
bool reachable(const QWidget* scope, const QWidget* w)
{
    return scope->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled() &&
           !w->testAttribute(Qt::WA_TransparentForMouseEvents);
}
}  // namespace

bool FocusScope::moveWithin(QWidget* scope, bool next)
{
    // Inside the game's scaling view the application's focus is the view itself; the control
    // that has the keys is the focus of the panel's own window, the one the view shows.
    QWidget* from = scope->window()->focusWidget();
    if (!from || !scope->isAncestorOf(from)) from = QApplication::focusWidget();
    if (!from || !scope->isAncestorOf(from)) from = scope;
    QWidget* w = from;
    // The chain is a ring through every widget of the window.
    for (int guard = 0; guard < 10000; ++guard) {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == from) break;
        if (reachable(scope, w)) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return true;
}
