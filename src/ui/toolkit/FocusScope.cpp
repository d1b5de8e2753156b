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

namespace {
// A run of controls read together at one place of the window: a control alone, or a scrolling
// area's controls where its view is drawn.
struct Run {
    QList<QWidget*> controls;
    QRect at;
};

// The runs in the order they are read: top to bottom, and left to right within a row. Two share a
// row when their tops lie within half the shorter one's height of each other.
QList<QWidget*> readRuns(QList<Run> runs)
{
    std::stable_sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) {
        return a.at.top() != b.at.top() ? a.at.top() < b.at.top() : a.at.left() < b.at.left();
    });
    QList<QWidget*> read;
    for (qsizetype first = 0; first < runs.size();) {
        // A row: from the highest run left, the runs whose tops lie within half the shorter
        // height of its top, read left to right.
        const QRect row = runs[first].at;
        int shortest = row.height();
        qsizetype end = first + 1;
        for (; end < runs.size(); ++end) {
            const QRect at = runs[end].at;
            if (std::abs(at.top() - row.top()) * 2 >= std::min(shortest, at.height())) break;
            shortest = std::min(shortest, at.height());
        }
        std::stable_sort(runs.begin() + first, runs.begin() + end, [](const Run& a, const Run& b) { return a.at.left() < b.at.left(); });
        for (qsizetype i = first; i < end; ++i) read += runs[i].controls;
        first = end;
    }
    return read;
}

// The stops inside `scope` in the window's chain, so that controls drawn at one place keep the
// order they were made in.
QList<QWidget*> stopsOf(const QWidget* scope, const std::function<bool(const QWidget*)>& stop)
{
    QList<QWidget*> stops;
    if (!scope) return stops;
    for (QWidget* w = scope->nextInFocusChain(); w && w != scope; w = w->nextInFocusChain())
        if (scope->isAncestorOf(w) && (stop ? stop(w) : FocusScope::usable(w))) stops.append(w);
    return stops;
}

// The outermost scrolling area inside `scope` whose page holds `control`, else none.
const QScrollArea* scrolledIn(const QWidget* scope, const QWidget* control)
{
    const QScrollArea* outer = nullptr;
    for (const QWidget* up = control->parentWidget(); up && up != scope; up = up->parentWidget())
        if (auto* area = qobject_cast<const QScrollArea*>(up); area && area->widget() && area->widget()->isAncestorOf(control)) outer = area;
    return outer;
}
}  // namespace

QList<QWidget*> FocusScope::inReadingOrder(const QWidget* scope, const std::function<bool(const QWidget*)>& stop)
{
    QList<Run> runs;
    for (QWidget* w : stopsOf(scope, stop)) runs.append({{w}, drawnAt(w)});
    return readRuns(runs);
}

QList<QWidget*> FocusScope::inReadingOrderByAreas(const QWidget* scope, const std::function<bool(const QWidget*)>& stop)
{
    QList<Run> runs;
    QList<const QScrollArea*> areas;
    QList<QList<Run>> inAreas;
    for (QWidget* w : stopsOf(scope, stop)) {
        const QScrollArea* area = scrolledIn(scope, w);
        if (!area) {
            runs.append({{w}, drawnAt(w)});
            continue;
        }
        qsizetype at = areas.indexOf(area);
        if (at < 0) {
            areas.append(area);
            inAreas.append(QList<Run>());
            at = areas.size() - 1;
        }
        inAreas[at].append({{w}, drawnAt(w)});
    }
    for (qsizetype i = 0; i < areas.size(); ++i) runs.append({readRuns(inAreas[i]), drawnAt(areas[i]->viewport())});
    return readRuns(runs);
}

QWidget* FocusScope::stepReading(const QWidget* from, const QWidget* block, bool next, const std::function<bool(const QWidget*)>& passBy)
{
    if (!from || !block) return nullptr;
    // A page of the block that scrolls is read as one at its view: scrolled, its first rows would
    // come before the controls beside its view, and each step that brings a stop into sight would
    // read the block anew in another order.
    const QList<QWidget*> blockStops = inReadingOrderByAreas(block);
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
