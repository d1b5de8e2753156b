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

QWidget* FocusScope::nextUsable(const QWidget* from)
{
    if (!from) return nullptr;
    for (QWidget* w = from->nextInFocusChain(); w && w != from; w = w->nextInFocusChain()) {
        if (w->window() != from->window() || !(w->focusPolicy() & Qt::TabFocus) || !w->isVisible() || !w->isEnabled()) continue;
        // Inside a control that takes no touches (a greyed strip or list) is as greyed.
        bool touchable = true;
        for (const QWidget* up = w; up && up != w->window() && touchable; up = up->parentWidget())
            touchable = !up->testAttribute(Qt::WA_TransparentForMouseEvents);
        if (touchable) return w;
    }
    return nullptr;
}

void FocusScope::setTabStop(QWidget* control, bool stop)
{
    static const char* const kPolicyWhenStop = "focusPolicyWhenAvailable";
    if (!control) return;
    if (!stop && control->focusPolicy() != Qt::NoFocus) {
        control->setProperty(kPolicyWhenStop, int(control->focusPolicy()));
        control->setFocusPolicy(Qt::NoFocus);
        if (control->hasFocus())
            if (QWidget* next = nextUsable(control)) next->setFocus(Qt::TabFocusReason);
    } else if (stop && control->property(kPolicyWhenStop).isValid()) {
        control->setFocusPolicy(Qt::FocusPolicy(control->property(kPolicyWhenStop).toInt()));
        control->setProperty(kPolicyWhenStop, QVariant());
    }
}
