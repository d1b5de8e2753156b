// The advice balloon's place clear of the screen's controls and figures.
#include "ui/toolkit/BalloonPlacement.h"

#include "ui/toolkit/DescriptionBox.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>
#include <cmath>

namespace balloonplacement {

bool isControl(const QWidget* w)
{
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
           qobject_cast<const QLineEdit*>(w) || w->inherits("RingSlider") || w->inherits("ListFilter");
}

bool insideControl(const QWidget* w, const QWidget* root)
{
    for (const QWidget* p = w->parentWidget(); p && p != root; p = p->parentWidget())
        if (isControl(p)) return true;
    return false;
}

// A label's text, or a picture the page marks as one of its figures (property "figure").
bool isFigure(const QWidget* w)
{
    const auto* label = qobject_cast<const QLabel*>(w);
    return (label && !label->text().trimmed().isEmpty()) || w->property("figure").toBool();
}

// What shows of `w` in `root`'s coordinates: clipped by every parent up to the root.
QRect shownRect(const QWidget* w, const QWidget* root)
{
    QRect shown(w->mapTo(root, QPoint(0, 0)), w->size());
    for (const QWidget* p = w->parentWidget(); p && p != root; p = p->parentWidget()) shown &= QRect(p->mapTo(root, QPoint(0, 0)), p->size());
    return shown & root->rect();
}

// Whether the player sees `w` at the middle of what shows of it: what a click there reaches is
// `w`, inside it, or what holds it (a label lets clicks through to its page), not a view stacked
// above it.
bool inPlay(const QWidget* w, QWidget* root, const QRect& shown)
{
    QWidget* hit = root->childAt(shown.center());
    return !hit || hit == w || w->isAncestorOf(hit) || hit->isAncestorOf(w);
}

// The rows of `list` that show, in `root`'s coordinates, clipped to `shown`.
void appendRows(QAbstractItemView* list, const QWidget* root, const QRect& shown, QList<QRect>* rects)
{
    const QAbstractItemModel* model = list->model();
    if (!model) return;
    const QPoint origin = list->viewport()->mapTo(root, QPoint(0, 0));
    for (int row = 0; row < model->rowCount(list->rootIndex()); ++row) {
        const QRect inRoot = list->visualRect(model->index(row, 0, list->rootIndex())).translated(origin) & shown;
        if (!inRoot.isEmpty()) rects->append(inRoot);
    }
}

// Where `label` draws its text, in `root`'s coordinates.
QRect textRect(const QLabel* label, const QWidget* root)
{
    const QRect contents = label->contentsRect();
    const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
    const QRect text = QFontMetrics(label->font()).boundingRect(contents, flags, label->text()) & contents;
    return text.translated(label->mapTo(root, QPoint(0, 0)));
}

}  // namespace balloonplacement

namespace BalloonPlacement {

Obstacles obstaclesIn(QWidget* root, const QWidget* except)
{
    using namespace balloonplacement;
    Obstacles found;
    if (!root) return found;
    // The balloon takes no part in the hit tests: what lies under it is what counts.
    QWidget* balloon = const_cast<QWidget*>(except);
    const bool wasTransparent = balloon && balloon->testAttribute(Qt::WA_TransparentForMouseEvents);
    if (balloon) balloon->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(root) || (except && (w == except || except->isAncestorOf(w)))) continue;
        if (qobject_cast<DescriptionBox*>(w) || (w->parentWidget() && qobject_cast<DescriptionBox*>(w->parentWidget()))) continue;
        const bool control = isControl(w);
        if (!control && !isFigure(w)) continue;
        if (insideControl(w, root)) continue;
        const QRect shown = shownRect(w, root);
        if (shown.isEmpty() || !inPlay(w, root, shown)) continue;
        if (auto* list = qobject_cast<QAbstractItemView*>(w)) {
            // A list is used on its rows: the rows that show, not the empty space below them.
            appendRows(list, root, shown, &found.controls);
            continue;
        }
        if (control) {
            found.controls.append(shown);
            continue;
        }
        // A figure is the text its label draws, not the column the label stands in.
        const auto* label = qobject_cast<const QLabel*>(w);
        const QRect text = (label ? textRect(label, root) : shown) & shown;
        if (!text.isEmpty()) found.figures.append(text);
    }
    if (balloon) balloon->setAttribute(Qt::WA_TransparentForMouseEvents, wasTransparent);
    return found;
}

QList<QRect> controlRects(QWidget* root, const QWidget* except) { return obstaclesIn(root, except).controls; }

QRect placeClearOf(const QRect& balloon, const QList<QRect>& controls, const QList<QRect>& figures, const QRect& bounds, Cover cover)
{
    // A control under a balloon cannot be used until the balloon goes; a figure can still be
    // guessed at. So a control weighs more: four times a figure, or more than any figures.
    constexpr qint64 kControlWeight = 4;
    constexpr qint64 kBeforeAnyFigures = qint64(1) << 32;
    const qint64 controlWeight = cover == Cover::ControlsFirst ? kBeforeAnyFigures : kControlWeight;
    const auto covered = [&](const QRect& r) {
        qint64 area = 0;
        for (const QRect& o : controls) {
            const QRect both = r & o;
            if (!both.isEmpty()) area += controlWeight * both.width() * both.height();
        }
        for (const QRect& o : figures) {
            const QRect both = r & o;
            if (!both.isEmpty()) area += qint64(both.width()) * both.height();
        }
        return area;
    };
    if (covered(balloon) == 0) return balloon;
    constexpr int kStep = 4;
    QRect best = balloon;
    qint64 bestCovered = covered(balloon);
    double bestDistance = 0;
    const QPoint from = balloon.center();
    // The places tried: a grid over the bounds, and the balloon's own row and column, so that
    // a balloon that need only move sideways (or only up or down) keeps its line.
    const auto steps = [](int first, int last, int own) {
        QList<int> at;
        for (int v = first; v <= last; v += kStep) at.append(v);
        if (own >= first && own <= last) at.append(own);
        return at;
    };
    const QList<int> xs = steps(bounds.left(), bounds.right() - balloon.width() + 1, balloon.x());
    const QList<int> ys = steps(bounds.top(), bounds.bottom() - balloon.height() + 1, balloon.y());
    for (int y : ys) {
        for (int x : xs) {
            const QRect r(QPoint(x, y), balloon.size());
            const QPoint d = r.center() - from;
            const double distance = std::hypot(double(d.x()), double(d.y()));
            // A place no nearer than the best clear one cannot do better.
            if (bestCovered == 0 && distance >= bestDistance) continue;
            const qint64 c = covered(r);
            if (c < bestCovered || (c == bestCovered && distance < bestDistance)) {
                best = r;
                bestCovered = c;
                bestDistance = distance;
            }
        }
    }
    return best;
}

bool placeClear(QWidget* balloon, const QList<QRect>& keepClear)
{
    QWidget* root = balloon ? balloon->parentWidget() : nullptr;
    if (!root) return false;
    Obstacles obstacles = obstaclesIn(root, balloon);
    obstacles.controls += keepClear;
    const QRect was = balloon->geometry();
    auto* box = qobject_cast<DescriptionBox*>(balloon);
    const std::optional<QPointF> pointed = box ? box->pointsAt() : std::nullopt;
    const QRect placed = placeClearOf(was, obstacles.controls, obstacles.figures, root->rect().adjusted(2, 2, -2, -2), Cover::ControlsFirst);
    if (placed == was) return false;
    balloon->setGeometry(placed);
    if (!box) return true;
    // Moved along the edge its pointer stands on, with its point still beside the straight part
    // of that edge (clear of the rounded corners), the pointer moves the other way and still
    // points at what it speaks of; moved otherwise, a longer pointer reaches back to it from the
    // balloon's nearest edge, so that the player still sees who or what speaks.
    constexpr double kPointerReach = 21;
    const QPoint moved = placed.topLeft() - was.topLeft();
    const int side = box->side();
    const bool onTopOrBottom = side == DescriptionBox::AbovePoint || side == DescriptionBox::BelowPoint;
    const bool onLeftOrRight = side == DescriptionBox::RightOfPoint || side == DescriptionBox::LeftOfPoint;
    const QPointF offset = box->offset() - QPointF(moved);
    if (onTopOrBottom && moved.y() == 0 && std::abs(offset.x()) <= placed.width() / 2.0 - kPointerReach) box->setOffset(offset);
    else if (onLeftOrRight && moved.x() == 0 && std::abs(offset.y()) <= placed.height() / 2.0 - kPointerReach) box->setOffset(offset);
    else if (pointed) box->reachTo(*pointed);
    else box->setPointerHidden(true);
    return true;
}

}  // namespace BalloonPlacement
