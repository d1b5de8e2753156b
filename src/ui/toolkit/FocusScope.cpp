// Focus kept inside a panel.
#include "ui/toolkit/FocusScope.h"

#include "ui/toolkit/BaseController.h"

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

QWidget* FocusScope::keyHolder(const QWidget* widget)
{
    if (!widget) return QApplication::focusWidget();
    QWidget* held = widget->window()->focusWidget();
    return held ? held : QApplication::focusWidget();
}

void FocusScope::giveBack(QWidget* before, QWidget* owner)
{
    // The screen itself (or what holds it) had the keys only between two of its pages.
    const bool aScreen = before && owner && before->isAncestorOf(owner);
    if (before && !aScreen && before->isVisible() && before->isEnabled()) {
        before->setFocus(Qt::OtherFocusReason);
        return;
    }
    for (QWidget* w = owner; w; w = w->parentWidget()) {
        if (auto* screen = qobject_cast<BaseController*>(w)) {
            if (screen->isVisible()) screen->focusDefaultAction();
            return;
        }
    }
}
