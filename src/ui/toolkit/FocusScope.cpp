// Focus kept inside a panel.
#include "ui/toolkit/FocusScope.h"

#include "ui/toolkit/BaseController.h"

#include <QApplication>
#include <QScrollArea>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

namespace {
bool reachable(const QWidget* scope, const QWidget* w) { return scope->isAncestorOf(w) && FocusScope::usable(w); }

// Where a control is drawn in its window.
QRect drawnAt(const QWidget* w) { return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()); }
}  // namespace

bool FocusScope::usable(const QWidget* control)
{
    if (!control || !(control->focusPolicy() & Qt::TabFocus) || !control->isVisible() || !control->isEnabled()) return false;
    for (const QWidget* up = control; up && up != control->window(); up = up->parentWidget())
        if (up->testAttribute(Qt::WA_TransparentForMouseEvents)) return false;
    return true;
}

QList<QWidget*> FocusScope::inReadingOrder(const QWidget* scope, const std::function<bool(const QWidget*)>& stop)
{
    struct Stop {
        QWidget* control;
        QRect at;
    };
    QList<Stop> stops;
    if (!scope) return {};
    // The window's chain, so that controls drawn at one place keep the order they were made in.
    for (QWidget* w = scope->nextInFocusChain(); w && w != scope; w = w->nextInFocusChain())
        if (scope->isAncestorOf(w) && (stop ? stop(w) : usable(w))) stops.append({w, drawnAt(w)});
    std::stable_sort(stops.begin(), stops.end(), [](const Stop& a, const Stop& b) {
        return a.at.top() != b.at.top() ? a.at.top() < b.at.top() : a.at.left() < b.at.left();
    });
    QList<QWidget*> read;
    for (qsizetype first = 0; first < stops.size();) {
        // A row: from the highest control left, the controls whose tops lie within half the
        // shorter height of its top, read left to right.
        const QRect row = stops[first].at;
        int shortest = row.height();
        qsizetype end = first + 1;
        for (; end < stops.size(); ++end) {
            const QRect at = stops[end].at;
            if (std::abs(at.top() - row.top()) * 2 >= std::min(shortest, at.height())) break;
            shortest = std::min(shortest, at.height());
        }
        std::stable_sort(stops.begin() + first, stops.begin() + end, [](const Stop& a, const Stop& b) { return a.at.left() < b.at.left(); });
        for (qsizetype i = first; i < end; ++i) read.append(stops[i].control);
        first = end;
    }
    return read;
}

QWidget* FocusScope::stepReading(const QWidget* from, const QWidget* block, bool next, const std::function<bool(const QWidget*)>& passBy)
{
    if (!from || !block) return nullptr;
    const QList<QWidget*> blockStops = inReadingOrder(block);
    if (block == from || (block->isAncestorOf(from) && !blockStops.contains(from))) {
        if (blockStops.isEmpty()) return nullptr;
        return next ? blockStops.first() : blockStops.last();
    }
    // The window's ring: its chain, the block's run of controls in place of the block's own.
    QWidget* window = from->window();
    QList<QWidget*> ring;
    QWidget* w = window;
    do {
        if (w == block) ring += blockStops;
        else if (!block->isAncestorOf(w) && w->window() == window && usable(w) && !(passBy && passBy(w))) ring.append(w);
        w = w->nextInFocusChain();
    } while (w && w != window);
    if (ring.isEmpty()) return nullptr;
    if (const qsizetype at = ring.indexOf(const_cast<QWidget*>(from)); at >= 0)
        return ring[(at + (next ? 1 : ring.size() - 1)) % ring.size()];
    // From a control that is no stop now: the first stop after it in the chain.
    for (QWidget* after = next ? from->nextInFocusChain() : from->previousInFocusChain(); after && after != from;
         after = next ? after->nextInFocusChain() : after->previousInFocusChain()) {
        if ((after == block || block->isAncestorOf(after)) && !blockStops.isEmpty()) return next ? blockStops.first() : blockStops.last();
        if (ring.contains(after)) return after;
    }
    return nullptr;
}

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
    for (QWidget* w = from->nextInFocusChain(); w && w != from; w = w->nextInFocusChain())
        if (w->window() == from->window() && usable(w)) return w;
    return nullptr;
}

void FocusScope::bringIntoSight(QWidget* control)
{
    if (!control) return;
    for (QWidget* up = control->parentWidget(); up && up != control->window(); up = up->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(up); area && area->widget() && area->widget()->isAncestorOf(control))
            area->ensureWidgetVisible(control, 0, 0);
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
