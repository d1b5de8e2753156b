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
#include <algorithm>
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

// Whether the longer pointer of `box` standing at `at` would lie over any of `controls` or
// `figures` on its way to `tip`: its wedge, from its foot on the balloon's edge narrowing to the
// tip, walked in small squares until the first it lies over.
bool reachCrosses(const DescriptionBox& box, const QRect& at, QPointF tip, const QList<QRect>& controls, const QList<QRect>& figures)
{
    const auto foot = box.reachFootAt(at.topLeft(), tip);
    if (!foot) return false;
    const QPointF middle = (foot->first + foot->second) / 2;
    const QPointF across = (foot->second - foot->first) / 2;
    const double halfFoot = std::hypot(across.x(), across.y());
    const QPointF way = tip - middle;
    const double length = std::hypot(way.x(), way.y());
    // The last points before the tip are left out: the tip touches what it points at.
    constexpr double kStep = 3;
    constexpr double kTouching = 4;
    for (double along = 0; along <= length - kTouching; along += kStep) {
        const double t = length > 0 ? along / length : 1;
        const QPointF point = middle + way * t;
        const double half = std::max(1.0, halfFoot * (1 - t));
        const QRect square = QRectF(point.x() - half, point.y() - half, 2 * half, 2 * half).toAlignedRect();
        for (const QList<QRect>* list : {&controls, &figures})
            for (const QRect& o : *list)
                if (o.intersects(square)) return true;
    }
    return false;
}

// Where the visible buttons under `root` draw their titles, in `root`'s coordinates: in the middle
// of a push button, anywhere on a checkable one (its title stands beside its box).
QList<QRect> titlesIn(QWidget* root, const QWidget* except)
{
    QList<QRect> titles;
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(root) || button->text().trimmed().isEmpty() || (except && except->isAncestorOf(button))) continue;
        const QRect shown = shownRect(button, root);
        if (shown.isEmpty()) continue;
        if (button->isCheckable()) {
            titles.append(shown);
            continue;
        }
        QRect title = QFontMetrics(button->font()).boundingRect(button->text());
        title.moveCenter(QRect(button->mapTo(root, QPoint(0, 0)), button->size()).center());
        if (const QRect both = title & shown; !both.isEmpty()) titles.append(both);
    }
    return titles;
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
    constexpr qint64 kBeforeAnyFigures = qint64(1) << 40;
    constexpr qint64 kPartBeforeWhole = qint64(1) << 20;
    const qint64 controlWeight = cover == Cover::Weighted ? kControlWeight : kBeforeAnyFigures;
    const auto covered = [&](const QRect& r) {
        qint64 area = 0;
        for (const QRect& o : controls) {
            const QRect both = r & o;
            if (!both.isEmpty()) area += controlWeight * both.width() * both.height();
        }
        // By area; or, for a card that stays up while the player reads the screen, the figures
        // covered in part before any covered whole: half a number reads wrong, a line without
        // its ends says something else, while a figure covered whole is simply out of sight
        // until the card folds. So where the card must cover figures, it covers them whole.
        for (const QRect& o : figures) {
            const QRect both = r & o;
            if (both.isEmpty()) continue;
            const qint64 part = qint64(both.width()) * both.height();
            area += cover == Cover::ControlsFirstWholeFigures && both != o ? kPartBeforeWhole * part : part;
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
    const QRect bounds = root->rect().adjusted(2, 2, -2, -2);
    QRect placed = placeClearOf(was, obstacles.controls, obstacles.figures, bounds, Cover::ControlsFirst);
    if (placed == was) return false;
    // The pointer reaching back may cross a control's leather, never a text: no label's words, no
    // button's title.
    const QList<QRect> words = pointed ? obstacles.figures + balloonplacement::titlesIn(root, balloon) : QList<QRect>();
    const auto crosses = [&](const QRect& at, const QList<QRect>& controls) {
        return balloonplacement::reachCrosses(*box, at, *pointed, controls, words);
    };
    const QList<QRect> noControls;
    bool reaches = pointed && !crosses(placed, noControls);
    if (pointed && crosses(placed, obstacles.controls)) {
        // From there it would lie over a control or a text: the nearest place clear of them from
        // which it reaches back over nothing, or else over no text.
        const auto clearOf = [&](const QRect& r) {
            for (const QList<QRect>* list : {&obstacles.controls, &obstacles.figures})
                for (const QRect& o : *list)
                    if (o.intersects(r)) return false;
            return true;
        };
        QList<std::pair<qint64, QRect>> clear;
        const QPoint from = was.center();
        for (int y = bounds.top(); y + was.height() - 1 <= bounds.bottom(); y += 4)
            for (int x = bounds.left(); x + was.width() - 1 <= bounds.right(); x += 4) {
                const QRect r(QPoint(x, y), was.size());
                if (!clearOf(r)) continue;
                const QPoint d = r.center() - from;
                clear.append({qint64(d.x()) * d.x() + qint64(d.y()) * d.y(), r});
            }
        std::sort(clear.begin(), clear.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::optional<QRect> overNoText;
        for (const auto& [distance, r] : clear) {
            if (!crosses(r, obstacles.controls)) {
                overNoText = r;
                break;
            }
            if (!overNoText && !reaches && !crosses(r, noControls)) overNoText = r;
        }
        if (overNoText) {
            placed = *overNoText;
            reaches = true;
        }
    }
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
    else if (pointed && reaches) box->reachTo(*pointed);
    // Where every way back would lie over a control or a text, it draws no pointer.
    else box->setPointerHidden(true);
    return true;
}

}  // namespace BalloonPlacement
