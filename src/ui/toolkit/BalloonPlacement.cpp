// The advice balloon's place clear of the screen's controls and figures.
#include "ui/toolkit/BalloonPlacement.h"

#include "ui/toolkit/DescriptionBox.h"
#include "ui/toolkit/DrawnBorder.h"
#include "ui/toolkit/PointerGuard.h"
#include "ui/toolkit/DrawnWords.h"
#include "ui/toolkit/ListCell.h"
#include "ui/toolkit/PlacedCovers.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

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

// The words the rows of `list` that show draw (each row's text and value, as its cells lay them
// out), in `root`'s coordinates, clipped to `shown`: a pointer that ends on a row keeps off them.
void appendRowWords(QAbstractItemView* list, const QWidget* root, const QRect& shown, QList<QRect>* rects)
{
    const QAbstractItemModel* model = list->model();
    if (!model || !qobject_cast<ListCellDelegate*>(list->itemDelegate())) return;
    const QPoint origin = list->viewport()->mapTo(root, QPoint(0, 0));
    for (int row = 0; row < model->rowCount(list->rootIndex()); ++row) {
        const QModelIndex index = model->index(row, 0, list->rootIndex());
        const QRect at = list->visualRect(index);
        if (!at.translated(origin).intersects(shown)) continue;
        const QVariant cell = index.data(CellRole);
        if (!cell.canConvert<ListCell>()) continue;
        for (const QRectF& word : ListCellDelegate::wordRects(cell.value<ListCell>(), at)) {
            const QRect inRoot = word.toAlignedRect().translated(origin) & shown;
            if (!inRoot.isEmpty()) rects->append(inRoot);
        }
    }
}

// What a label's text is measured by: a screen's labels are measured again at every balloon
// placed on it, and their texts, fonts and boxes seldom change.
struct TextBox {
    QString text;
    QFont font;
    QRect contents;
    int flags = 0;
    bool operator==(const TextBox& o) const { return flags == o.flags && contents == o.contents && text == o.text && font == o.font; }
    friend size_t qHash(const TextBox& k, size_t seed = 0) { return qHashMulti(seed, k.text, k.font, k.contents.x(), k.contents.y(), k.contents.width(), k.contents.height(), k.flags); }
};

// Where `label` draws its text, in `root`'s coordinates: measured once per text, font, box and
// flags (main thread only).
QRect textRect(const QLabel* label, const QWidget* root)
{
    static QHash<TextBox, QRect> measured;
    TextBox key{label->text(), label->font(), label->contentsRect(), int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0)};
    auto found = measured.constFind(key);
    if (found == measured.constEnd()) {
        // The texts a game shows are a few hundred: many more means they changed.
        if (measured.size() >= 4096) measured.clear();
        const QRect text = QFontMetrics(key.font).boundingRect(key.contents, key.flags, key.text) & key.contents;
        found = measured.insert(key, text);
    }
    return found->translated(label->mapTo(root, QPoint(0, 0)));
}

// Obstacles filed by the cells of a coarse grid over an area, so that a small square is tested
// only against the obstacles filed in the cells it lies in. Whatever lies past the area is filed
// in the cells at its edge, and a square past it looked up there: nothing that meets a square is
// missed, wherever either lies.
class ObstacleIndex {
public:
    ObstacleIndex(const QRect& area, std::initializer_list<const QList<QRect>*> lists)
        : m_area(area), m_columns(std::max(1, (area.width() + kCell - 1) / kCell)), m_rows(std::max(1, (area.height() + kCell - 1) / kCell)),
          m_cells(size_t(m_columns) * size_t(m_rows))
    {
        for (const QList<QRect>* list : lists)
            for (const QRect& o : *list) {
                if (o.isNull()) continue;  // meets nothing
                // Filed a point wider than it reaches, whichever way round its corners lie.
                const QRect cells = cellsOf(std::min(o.left(), o.right()) - 1, std::min(o.top(), o.bottom()) - 1,
                                            std::max(o.left(), o.right()) + 1, std::max(o.top(), o.bottom()) + 1);
                for (int row = cells.top(); row <= cells.bottom(); ++row)
                    for (int column = cells.left(); column <= cells.right(); ++column) m_cells[size_t(row) * size_t(m_columns) + size_t(column)].append(o);
            }
    }

    // Whether any obstacle meets `square`.
    bool meets(const QRect& square) const
    {
        const QRect cells = cellsOf(square.left(), square.top(), square.right(), square.bottom());
        for (int row = cells.top(); row <= cells.bottom(); ++row)
            for (int column = cells.left(); column <= cells.right(); ++column)
                for (const QRect& o : m_cells[size_t(row) * size_t(m_columns) + size_t(column)])
                    if (o.intersects(square)) return true;
        return false;
    }

private:
    static constexpr int kCell = 32;

    // The cells (as columns and rows) from the point (left, top) to (right, bottom), each
    // coordinate held to the area's edge.
    QRect cellsOf(int left, int top, int right, int bottom) const
    {
        const auto column = [this](int x) { return std::clamp((x - m_area.left()) / kCell, 0, m_columns - 1); };
        const auto row = [this](int y) { return std::clamp((y - m_area.top()) / kCell, 0, m_rows - 1); };
        return QRect(QPoint(column(std::max(left, m_area.left())), row(std::max(top, m_area.top()))),
                     QPoint(column(std::max(right, m_area.left())), row(std::max(bottom, m_area.top()))));
    }

    QRect m_area;
    int m_columns, m_rows;
    std::vector<QList<QRect>> m_cells;
};

// Whether the longer pointer of `box` standing at `at` would lie over any of the `obstacles` on
// its way to `tip`: its wedge, from its foot on the balloon's edge narrowing to the tip, walked in
// small squares until the first it lies over. The wedge is all that counts, and it depends only on
// where its foot stands: the places a search tries share a few feet among many (every place
// above the tip whose foot stands on its bottom edge at the tip's column, say), so each foot's
// answer is kept for the places after.
class ReachTest {
public:
    ReachTest(const DescriptionBox& box, QPointF tip, const ObstacleIndex& obstacles, const QList<QRect>& borders = {}, double longest = 0)
        : m_box(box), m_tip(tip), m_obstacles(obstacles), m_borders(borders), m_longest(longest)
    {
    }

    bool crosses(const QRect& at)
    {
        const auto foot = m_box.reachFootAt(at.topLeft(), m_tip);
        if (!foot) return false;
        const Foot key{foot->first.x(), foot->first.y(), foot->second.x(), foot->second.y()};
        if (const auto known = m_walked.constFind(key); known != m_walked.constEnd()) return *known;
        const bool crossing = walk(foot->first, foot->second);
        m_walked.insert(key, crossing);
        return crossing;
    }

    // Whether the longer pointer from `at` reads as a pointer (pointerReadsClearly), kept per foot as
    // crosses keeps its walks.
    bool readsClearly(const QRect& at)
    {
        const auto foot = m_box.reachFootAt(at.topLeft(), m_tip);
        if (!foot) return true;
        const Foot key{foot->first.x(), foot->first.y(), foot->second.x(), foot->second.y()};
        if (const auto known = m_read.constFind(key); known != m_read.constEnd()) return *known;
        const bool clear = BalloonPlacement::pointerReadsClearly((foot->first + foot->second) / 2, m_tip, m_borders, m_longest);
        m_read.insert(key, clear);
        return clear;
    }

private:
    struct Foot {
        double x1, y1, x2, y2;
        bool operator==(const Foot& o) const { return x1 == o.x1 && y1 == o.y1 && x2 == o.x2 && y2 == o.y2; }
        friend size_t qHash(const Foot& f, size_t seed = 0) { return qHashMulti(seed, f.x1, f.y1, f.x2, f.y2); }
    };

    bool walk(QPointF first, QPointF second) const
    {
        const QPointF middle = (first + second) / 2;
        const QPointF across = (second - first) / 2;
        const double halfFoot = std::hypot(across.x(), across.y());
        const QPointF way = m_tip - middle;
        const double length = std::hypot(way.x(), way.y());
        // The last points before the tip are left out: the tip touches what it points at.
        constexpr double kStep = 3;
        constexpr double kTouching = 4;
        // Walked from the tip's end back to the foot: the way is blocked or not whichever end it
        // starts from, and what blocks it most often stands by what it points at.
        int steps = 0;
        while (double(steps + 1) * kStep <= length - kTouching) ++steps;
        for (int step = length - kTouching >= 0 ? steps : -1; step >= 0; --step) {
            const double along = double(step) * kStep;
            const double t = length > 0 ? along / length : 1;
            const QPointF point = middle + way * t;
            const double half = std::max(1.0, halfFoot * (1 - t));
            const QRect square = QRectF(point.x() - half, point.y() - half, 2 * half, 2 * half).toAlignedRect();
            if (m_obstacles.meets(square)) return true;
        }
        return false;
    }

    const DescriptionBox& m_box;
    QPointF m_tip;
    const ObstacleIndex& m_obstacles;
    QList<QRect> m_borders;
    double m_longest;
    QHash<Foot, bool> m_walked;
    QHash<Foot, bool> m_read;
};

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
        // Measured once per title and font (main thread only), as a label's text is.
        static QHash<TextBox, QRect> measured;
        const TextBox key{button->text(), button->font(), QRect(), 0};
        auto found = measured.constFind(key);
        if (found == measured.constEnd()) {
            if (measured.size() >= 4096) measured.clear();
            found = measured.insert(key, QFontMetrics(key.font).boundingRect(key.text));
        }
        QRect title = *found;
        title.moveCenter(QRect(button->mapTo(root, QPoint(0, 0)), button->size()).center());
        if (const QRect both = title & shown; !both.isEmpty()) titles.append(both);
    }
    return titles;
}

// The places a search tries for a balloon of `size` within `bounds`: left and top edges in steps
// of four points from the bounds' corner (with the balloon's own column and row where given, so
// that a balloon that need only move sideways, or only up or down, keeps its line), each with what
// it covers. What a place covers is summed obstacle by obstacle over just the places that obstacle
// meets, found from its edges: a place is never tested against an obstacle it lies clear of.
class PlaceGrid {
public:
    static constexpr int kStep = 4;

    PlaceGrid(const QSize& size, const QRect& bounds, std::optional<QPoint> own = std::nullopt)
        : m_size(size), m_bounds(bounds), m_covered(takeSums())
    {
        m_xs = steps(bounds.left(), bounds.right() - size.width() + 1, own ? std::optional<int>(own->x()) : std::nullopt);
        m_ys = steps(bounds.top(), bounds.bottom() - size.height() + 1, own ? std::optional<int>(own->y()) : std::nullopt);
        m_covered.assign(size_t(m_xs.size()) * size_t(m_ys.size()), 0);
    }
    ~PlaceGrid() { spareSums().push_back(std::move(m_covered)); }
    PlaceGrid(const PlaceGrid&) = delete;
    PlaceGrid& operator=(const PlaceGrid&) = delete;

    qsizetype columns() const { return m_xs.size(); }
    qsizetype rows() const { return m_ys.size(); }
    QRect place(qsizetype column, qsizetype row) const { return QRect(QPoint(m_xs.at(column), m_ys.at(row)), m_size); }
    qint64 covered(qsizetype column, qsizetype row) const { return m_covered[size_t(row) * size_t(m_xs.size()) + size_t(column)]; }

    // Adds to each place what it covers of `obstacle`: `weight` per point of it, or `partWeight`
    // per point where the place covers only part of it. The same sums as intersecting each place
    // with the obstacle, in the same integers.
    void add(const QRect& obstacle, qint64 weight, qint64 partWeight)
    {
        // Every place lies within the bounds: what it covers of the obstacle is what it covers
        // of the obstacle's part within them (a null or empty obstacle covers nothing).
        const QRect within = obstacle & m_bounds;
        if (within.isEmpty()) return;
        const bool whole = within == obstacle;
        const auto overlaps = [](const QList<int>& edges, int extent, int first, int last) {
            QList<std::pair<qsizetype, int>> met;
            for (qsizetype i = 0; i < edges.size(); ++i) {
                const int length = std::min(edges.at(i) + extent - 1, last) - std::max(edges.at(i), first) + 1;
                if (length > 0) met.append({i, length});
            }
            return met;
        };
        const auto across = overlaps(m_xs, m_size.width(), within.left(), within.right());
        if (across.isEmpty()) return;
        const auto down = overlaps(m_ys, m_size.height(), within.top(), within.bottom());
        for (const auto& [row, height] : down) {
            qint64* line = m_covered.data() + size_t(row) * size_t(m_xs.size());
            for (const auto& [column, width] : across) {
                const qint64 part = qint64(width) * height;
                line[column] += whole && width == within.width() && height == within.height() ? weight * part : partWeight * part;
            }
        }
    }

private:
    // The sums of the grids that went, kept for the next (main thread only): a whole screen's
    // places take a few hundred kilobytes, and memory the process has not touched yet costs
    // many times more to write than memory it has.
    static std::vector<std::vector<qint64>>& spareSums()
    {
        static std::vector<std::vector<qint64>> spares;
        return spares;
    }
    static std::vector<qint64> takeSums()
    {
        std::vector<std::vector<qint64>>& spares = spareSums();
        if (spares.empty()) return {};
        std::vector<qint64> sums = std::move(spares.back());
        spares.pop_back();
        return sums;
    }

    static QList<int> steps(int first, int last, std::optional<int> own)
    {
        QList<int> at;
        for (int v = first; v <= last; v += kStep) at.append(v);
        if (own && *own >= first && *own <= last) at.append(*own);
        return at;
    }

    QSize m_size;
    QRect m_bounds;
    QList<int> m_xs, m_ys;
    std::vector<qint64> m_covered;
};


// A control under a balloon cannot be used until the balloon goes; a figure can still be guessed
// at. So a control weighs more: four times a figure, or more than any figures.
constexpr qint64 kControlWeight = 4;
constexpr qint64 kBeforeAnyFigures = qint64(1) << 40;
constexpr qint64 kPartBeforeWhole = qint64(1) << 20;
qint64 controlWeight(BalloonPlacement::Cover cover) { return cover == BalloonPlacement::Cover::Weighted ? kControlWeight : kBeforeAnyFigures; }

// What a balloon standing at `r` covers, as placeClearOf weighs it.
qint64 coverOf(const QRect& r, const QList<QRect>& controls, const QList<QRect>& figures, BalloonPlacement::Cover cover, const QList<QRect>& words)
{
    using BalloonPlacement::Cover;
    const qint64 weight = controlWeight(cover);
    qint64 area = 0;
    for (const QRect& o : controls) {
        const QRect both = r & o;
        if (!both.isEmpty()) area += weight * both.width() * both.height();
    }
    // By area; or, for a card that stays up while the player reads the screen, the figures
    // covered in part before any covered whole: half a number reads wrong, a line without its
    // ends says something else, while a figure covered whole is simply out of sight until the
    // card folds. So where the card must cover figures, it covers them whole.
    for (const QRect& o : figures) {
        const QRect both = r & o;
        if (both.isEmpty()) continue;
        const qint64 part = qint64(both.width()) * both.height();
        area += cover == Cover::ControlsFirstWholeFigures && both != o ? kPartBeforeWhole * part : part;
    }
    for (const QRect& o : words) {
        const QRect both = r & o;
        if (both.isEmpty()) continue;
        const qint64 part = qint64(both.width()) * both.height();
        area += both != o ? kPartBeforeWhole * part : part;
    }
    return area;
}

}  // namespace balloonplacement

namespace BalloonPlacement {

// The longest a longer pointer reads clearly, as a share of the screen's longer side: on the
// tablet the pointers back to the council run 30 to 330 points, the few longer ones (across the
// whole page) lose the eye before their end; on the phone, whose council stands beside the page,
// they run up to some 340.
constexpr double kLongestPointer = 0.5;

// The gap a balloon's drawn outline keeps from every control, in points: touching, the outline
// reads as part of the control's frame.
constexpr int kClearOfControls = 2;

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
        if (const auto* words = dynamic_cast<const DrawnWords*>(w)) {
            // Words a view draws itself (the map's names) are figures where they show and are
            // in play, each on its own.
            const QRect shown = shownRect(w, root);
            if (shown.isEmpty()) continue;
            // Its frame where the view is in play (not beneath a dialog that stands over it).
            if (inPlay(w, root, shown)) {
                found.frames << QRect(shown.left(), shown.top(), shown.width(), 1) << QRect(shown.left(), shown.bottom(), shown.width(), 1)
                             << QRect(shown.left(), shown.top(), 1, shown.height()) << QRect(shown.right(), shown.top(), 1, shown.height());
                found.views << shown;
            }
            const QPoint origin = w->mapTo(root, QPoint(0, 0));
            for (const QRect& word : words->drawnWordRects()) {
                const QRect at = word.translated(origin) & shown;
                if (!at.isEmpty() && inPlay(w, root, at)) found.words.append(at);
            }
            continue;
        }
        if (const auto* guard = dynamic_cast<const PointerGuard*>(w)) {
            const QRect shown = shownRect(w, root);
            if (!shown.isEmpty() && inPlay(w, root, shown)) {
                const QPoint origin = w->mapTo(root, QPoint(0, 0));
                for (const QRect& band : guard->guardedBands()) found.guarded << band.translated(origin);
            }
        }
        if (const auto* rim = dynamic_cast<const DrawnBorder*>(w)) {
            // The border a page draws round itself, where the page is in play.
            const QRect shown = shownRect(w, root);
            const QRect drawn = rim->drawnBorderRect().toRect().translated(w->mapTo(root, QPoint(0, 0)));
            if (!drawn.isEmpty() && !shown.isEmpty() && inPlay(w, root, shown))
                found.borders << QRect(drawn.left(), drawn.top(), drawn.width(), 1) << QRect(drawn.left(), drawn.bottom(), drawn.width(), 1)
                              << QRect(drawn.left(), drawn.top(), 1, drawn.height()) << QRect(drawn.right(), drawn.top(), 1, drawn.height());
        }
        if (w->property("card").toBool()) {
            const QRect shown = shownRect(w, root);
            if (!shown.isEmpty() && inPlay(w, root, shown)) found.cards.append(shown);
        }
        const bool control = isControl(w);
        if (!control && !isFigure(w)) continue;
        if (insideControl(w, root)) continue;
        const QRect shown = shownRect(w, root);
        if (shown.isEmpty() || !inPlay(w, root, shown)) continue;
        if (auto* list = qobject_cast<QAbstractItemView*>(w)) {
            // A list is used on its rows: the rows that show, not the empty space below them;
            // and on its scroll bar, where it shows one.
            appendRows(list, root, shown, &found.controls);
            appendRowWords(list, root, shown, &found.words);
            for (const QScrollBar* bar : {list->verticalScrollBar(), list->horizontalScrollBar()})
                if (bar && bar->isVisibleTo(root) && bar->maximum() > bar->minimum())
                    if (const QRect at = shownRect(bar, root); !at.isEmpty()) found.scrollBars.append(at);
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

bool pointerReadsClearly(QPointF foot, QPointF tip, const QList<QRect>& borders, double longest)
{
    const QPointF way = tip - foot;
    const double length = std::hypot(way.x(), way.y());
    if (longest > 0 && length > longest) return false;
    if (borders.isEmpty() || length <= 0) return true;
    // Its middle line in steps of two points, each step near a border or not: a point within
    // kNearBorder of a border's line lies along it (the wedge is twice that wide at its foot).
    constexpr double kStep = 2;
    constexpr double kNearBorder = 12;
    const auto nearBorder = [&borders](QPointF p) {
        return std::any_of(borders.begin(), borders.end(), [p](const QRect& b) {
            const double dx = std::max({double(b.left()) - p.x(), 0.0, p.x() - double(b.right() + 1)});
            const double dy = std::max({double(b.top()) - p.y(), 0.0, p.y() - double(b.bottom() + 1)});
            return dx * dx + dy * dy <= kNearBorder * kNearBorder;
        });
    };
    int steps = 0, near = 0;
    for (double along = 0; along <= length; along += kStep) {
        ++steps;
        near += nearBorder(foot + way * (along / length)) ? 1 : 0;
    }
    return 2 * near <= steps;
}

QRect placeClearOf(const QRect& balloon, const QList<QRect>& controls, const QList<QRect>& figures, const QRect& bounds, Cover cover,
                   const QList<QRect>& words)
{
    using balloonplacement::kPartBeforeWhole;
    const qint64 controlWeight = balloonplacement::controlWeight(cover);
    const auto covered = [&](const QRect& r) { return balloonplacement::coverOf(r, controls, figures, cover, words); };
    if (covered(balloon) == 0) return balloon;
    balloonplacement::PlaceGrid grid(balloon.size(), bounds, balloon.topLeft());
    for (const QRect& o : controls) grid.add(o, controlWeight, controlWeight);
    for (const QRect& o : figures) grid.add(o, 1, cover == Cover::ControlsFirstWholeFigures ? kPartBeforeWhole : 1);
    for (const QRect& o : words) grid.add(o, 1, kPartBeforeWhole);
    QRect best = balloon;
    qint64 bestCovered = covered(balloon);
    // Nearest by the distance of the centres: compared as whole squares, which order the places
    // as their lengths do; where two squares tie, their lengths as computed decide, as they
    // would alone.
    qint64 bestSquare = 0;
    const QPoint from = balloon.center();
    const auto length = [](const QPoint& d) { return std::hypot(double(d.x()), double(d.y())); };
    QPoint bestWay(0, 0);
    for (qsizetype row = 0; row < grid.rows(); ++row) {
        for (qsizetype column = 0; column < grid.columns(); ++column) {
            const qint64 c = grid.covered(column, row);
            if (c > bestCovered) continue;
            const QRect r = grid.place(column, row);
            const QPoint d = r.center() - from;
            const qint64 square = qint64(d.x()) * d.x() + qint64(d.y()) * d.y();
            const bool nearer = square < bestSquare || (square == bestSquare && length(d) < length(bestWay));
            if (c < bestCovered || nearer) {
                best = r;
                bestCovered = c;
                bestSquare = square;
                bestWay = d;
            }
        }
    }
    return best;
}

QList<QRect> clearPlacesNearestFirst(const QRect& balloon, const QList<QRect>& controls, const QList<QRect>& figures, const QRect& bounds)
{
    balloonplacement::PlaceGrid grid(balloon.size(), bounds);
    // An obstacle of no width or height covers no point of a place, yet a place across its line
    // still meets it: such lines are tested place by place.
    QList<QRect> lines;
    for (const QList<QRect>* list : {&controls, &figures})
        for (const QRect& o : *list) {
            if (o.isNull()) continue;
            if (o.width() > 0 && o.height() > 0) grid.add(o, 1, 1);
            else lines.append(o);
        }
    QList<std::pair<qint64, QRect>> clear;
    const QPoint from = balloon.center();
    for (qsizetype row = 0; row < grid.rows(); ++row)
        for (qsizetype column = 0; column < grid.columns(); ++column) {
            if (grid.covered(column, row) != 0) continue;
            const QRect r = grid.place(column, row);
            if (std::any_of(lines.begin(), lines.end(), [&r](const QRect& o) { return o.intersects(r); })) continue;
            const QPoint d = r.center() - from;
            clear.append({qint64(d.x()) * d.x() + qint64(d.y()) * d.y(), r});
        }
    std::sort(clear.begin(), clear.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<QRect> places;
    places.reserve(clear.size());
    for (const auto& [distance, r] : clear) places.append(r);
    return places;
}

QList<QRect> placesReachingBack(const DescriptionBox& box, const QList<QRect>& places, QPointF tip, const QList<QRect>& obstacles,
                                const QRect& area)
{
    const balloonplacement::ObstacleIndex index(area, {&obstacles});
    balloonplacement::ReachTest reach(box, tip, index);
    QList<QRect> reaching;
    for (const QRect& at : places)
        if (!reach.crosses(at)) reaching.append(at);
    return reaching;
}

namespace {

// The bands of the views that guard them (PointerGuard), less those by `tip`.
QList<QRect> guardedBandsAway(const QList<QRect>& bands, QPointF tip)
{
    QList<QRect> away;
    for (const QRect& band : bands)
        if (!band.adjusted(-4, -4, 4, 4).contains(tip.toPoint())) away.append(band);
    return away;
}

// Where a balloon stands after a search, and how much of what the player uses or reads it covers
// there (as placeClearOf weighs it, the lines kept off aside).
struct Placed {
    bool moved = false;
    qint64 covers = 0;
};

// placeClear's search, kept clear of the parent's controls and figures, of `keepClear` and of
// `keepOff`, which weigh as controls here; with `roundViews`, its longer pointer runs across no
// view that draws its own words but the one it stands in or points into.
Placed placeAvoidingOnce(QWidget* balloon, Obstacles obstacles, const QList<QRect>& keepClear, const QList<QRect>& keepOff, KeepOff keepOffBy,
                         bool roundViews)
{
    QWidget* root = balloon->parentWidget();
    obstacles.controls += keepClear;
    const QRect was = balloon->geometry();
    auto* box = qobject_cast<DescriptionBox*>(balloon);
    const std::optional<QPointF> pointed = box ? box->pointsAt() : std::nullopt;
    const QRect bounds = root->rect().adjusted(2, 2, -2, -2);
    // A word the balloon covers it covers whole with its outline, not only with the room kept for
    // its pointer (empty once it moves): each word counts as reaching that room's depth further
    // toward the pointer's side.
    // Where it stands its outline keeps the same clear gap from words and frames as from
    // controls (touching, the outline reads as the frame's, or the word's underline).
    const auto apart = [](QList<QRect> rects) {
        for (QRect& r : rects) r.adjust(-kClearOfControls, -kClearOfControls, kClearOfControls, kClearOfControls);
        return rects;
    };
    const QList<QRect> figures = apart(obstacles.figures);
    const QList<QRect> wordsApart = apart(obstacles.words);
    QList<QRect> drawnWords = wordsApart;
    if (box) {
        const QMargins room = box->pointerRoom();
        for (QRect& word : drawnWords) word.adjust(-room.left(), -room.top(), room.right(), room.bottom());
    }
    // Where it stands it crosses no frame of a view that draws its own words: the frames weigh as
    // controls do where it stands, not on the way its pointer reaches back (which may well run out
    // of the map to the face that speaks beside it).
    // The balloon's outline is drawn up to the edge of its rectangle: a place whose rectangle
    // merely does not meet a control leaves its ink against the control's edge. Where it stands,
    // each control reaches a clear gap further.
    QList<QRect> covering;
    for (const QRect& control : obstacles.controls + obstacles.scrollBars)
        covering << control.adjusted(-kClearOfControls, -kClearOfControls, kClearOfControls, kClearOfControls);
    covering += apart(obstacles.frames);
    const QList<QRect> standClear = covering + keepOff;
    const auto coversAt = [&](const QRect& at) {
        return balloonplacement::coverOf(at, covering, figures, Cover::ControlsFirst, drawnWords);
    };
    QRect placed = placeClearOf(was, standClear, figures, bounds, Cover::ControlsFirst, drawnWords);
    // Where it stands it may stay, unless the longer pointer it reaches back with now lies over
    // what has come under it since it was placed (a page scrolled beneath it brings its action
    // up across the pointer's way): that is tested below, with the ways back.
    const bool reachesAlready = box && box->standing().reachTip.has_value();
    if (placed == was && !reachesAlready) return {false, coversAt(was)};
    // The pointer reaching back crosses nothing the player uses or reads: no control's leather
    // but that of what its tip touches (the face that speaks), no label's words, no button's
    // title, no word a view draws (a map's names); nor the lines it is kept off.
    const QList<QRect> words = pointed ? obstacles.figures + obstacles.words + balloonplacement::titlesIn(root, balloon) : QList<QRect>();
    QList<QRect> leather;
    if (pointed)
        for (const QRect& control : obstacles.controls + (keepOffBy == KeepOff::OutlineAndPointer ? keepOff : QList<QRect>()))
            if (!control.adjusted(-4, -4, 4, 4).contains(pointed->toPoint())) leather.append(control);
    // Nor does it run close over the council's other seats on its way to the one it ends on.
    const QList<QRect> guarded = pointed ? guardedBandsAway(obstacles.guarded, *pointed) : QList<QRect>();
    const balloonplacement::ObstacleIndex overAny(root->rect(), {&leather, &words, &guarded});
    // And it reads as a pointer: it lies along no border drawn on the screen (a page's rim, a
    // map's frame), where it would read as part of the border, and is not far longer than a
    // pointer back to a face needs to be.
    const QList<QRect> borders = obstacles.borders + obstacles.frames;
    const double longest = kLongestPointer * std::max(root->width(), root->height());
    std::optional<balloonplacement::ReachTest> reach;
    if (pointed) reach.emplace(*box, *pointed, overAny, borders, longest);
    // Nor across a view that draws its own words (the map), unless it stands in that view or
    // points into it: a pointer slashing across the map's corner to a face beside it reads as
    // part of the map, and hides what the map shows there.
    std::vector<std::unique_ptr<QList<QRect>>> viewAreas;
    std::vector<std::unique_ptr<balloonplacement::ObstacleIndex>> viewIndexes;
    std::vector<std::pair<QRect, std::unique_ptr<balloonplacement::ReachTest>>> viewReaches;
    if (pointed && roundViews)
        for (const QRect& view : obstacles.views) {
            if (view.adjusted(-4, -4, 4, 4).contains(pointed->toPoint())) continue;
            viewAreas.push_back(std::make_unique<QList<QRect>>(QList<QRect>{view}));
            viewIndexes.push_back(std::make_unique<balloonplacement::ObstacleIndex>(root->rect(), std::initializer_list<const QList<QRect>*>{viewAreas.back().get()}));
            viewReaches.emplace_back(view, std::make_unique<balloonplacement::ReachTest>(*box, *pointed, *viewIndexes.back()));
        }
    const auto crosses = [&](const QRect& at) {
        if (reach->crosses(at)) return true;
        return std::any_of(viewReaches.begin(), viewReaches.end(),
                           [&at](const auto& view) { return !view.first.contains(at) && view.second->crosses(at); });
    };
    if (placed == was && !crosses(was)) return {false, coversAt(was)};
    // Moved only along the edge its pointer stands on, with its point still beside the straight
    // part of that edge (clear of the rounded corners), it keeps its own pointer, moved the other
    // way so that it still points at what it speaks of.
    constexpr double kPointerReach = 21;
    // (One that reaches back already draws no pointer of its own to keep: moved at all, its
    // longer pointer is tested and drawn again from where it stands.)
    const auto keepsOwnPointer = [&](const QRect& at) {
        if (!box || reachesAlready) return false;
        const QPoint moved = at.topLeft() - was.topLeft();
        const QPointF offset = box->offset() - QPointF(moved);
        const int side = box->side();
        if ((side == DescriptionBox::AbovePoint || side == DescriptionBox::BelowPoint) && moved.y() == 0)
            return std::abs(offset.x()) <= at.width() / 2.0 - kPointerReach;
        if ((side == DescriptionBox::RightOfPoint || side == DescriptionBox::LeftOfPoint) && moved.x() == 0)
            return std::abs(offset.y()) <= at.height() / 2.0 - kPointerReach;
        return false;
    };
    const auto readsClearly = [&](const QRect& at) { return keepsOwnPointer(at) || reach->readsClearly(at); };
    // Whether the pointer it reaches back with reads clearly; where none that does reaches back,
    // one that reaches back over nothing is drawn all the same, and its speaker is marked as well.
    bool clearly = true;
    // Where no place clear of every control and text has a way back over nothing, the balloon
    // stands at the nearest clear place all the same and draws no pointer (its speaker is marked):
    // words under it are lost to the player, while a speaker marked is still seen.
    std::optional<std::pair<int, QRect>> bare;
    // Where every place of its size covers something (the phone's Sacred Time, its boxes and
    // their names filling the parchment), its words are wrapped wider and shorter (or else
    // narrower and taller), a step at a time, until a place clear of every control and text
    // takes it, from which it reaches back over nothing (clearly, at the first width that has
    // such a place; else at the first width from which it reaches back at all); where none does,
    // it stands clear without a pointer, and where no width has a clear place, it keeps its shape
    // and covers the least.
    const auto meets = [&placed](const QList<QRect>& rects) { return std::any_of(rects.begin(), rects.end(), [&placed](const QRect& r) { return r.intersects(placed); }); };
    const bool placedCovers = meets(standClear) || meets(figures) || meets(drawnWords);
    bool reshaped = false;
    const int narrow = box ? box->textWidth() : 0;
    // The places clear of every control and text it finds wrapped at other widths: wider a step
    // at a time up to half the screen; then, where only a narrow room is left (beside a page's
    // column of boxes, or the column of sliders above the council), narrower and taller, down to
    // a few words a line. At the first width that has a place from which it reaches back over
    // nothing and reads clearly, the nearest such place (`clear`); the first place from which it
    // reaches back at all (`faint`); and the first clear place of any width (`bare`). Its words
    // are wrapped at their own width again.
    struct Wrapped {
        std::optional<std::pair<int, QRect>> clear, faint, bare;
    };
    const auto wrappedClear = [&] {
        constexpr int kWiderStep = 48;
        constexpr int kNarrowerStep = 24;
        constexpr int kNarrowest = 96;
        QList<int> widths;
        for (int wider = narrow + kWiderStep; wider <= bounds.width() / 2; wider += kWiderStep) widths.append(wider);
        for (int narrower = narrow - kNarrowerStep; narrower >= kNarrowest; narrower -= kNarrowerStep) widths.append(narrower);
        Wrapped found;
        for (const int width : widths) {
            box->setTextWidth(width);
            for (const QRect& r : clearPlacesNearestFirst(QRect(was.topLeft(), box->size()), standClear, figures + drawnWords, bounds)) {
                if (!found.bare) found.bare = std::pair{width, r};
                if (pointed && crosses(r)) continue;
                if (pointed && !reach->readsClearly(r)) {
                    if (!found.faint) found.faint = std::pair{width, r};
                    continue;
                }
                found.clear = std::pair{width, r};
                break;
            }
            if (found.clear) break;
        }
        box->setTextWidth(narrow);
        return found;
    };
    if (box && !box->illustration() && placedCovers) {
        const Wrapped wrapped = wrappedClear();
        bare = wrapped.bare;
        if (const auto& at = wrapped.clear ? wrapped.clear : wrapped.faint) {
            box->setTextWidth(at->first);
            placed = at->second;
            reshaped = true;
            clearly = bool(wrapped.clear);
        }
    }
    bool pointerless = false;
    bool reaches = pointed && !crosses(placed);
    if (pointed && !reshaped && !(reaches && readsClearly(placed))) {
        // From there it would lie over a control or a text, or its pointer would read poorly: the
        // nearest place clear of them from which it reaches back over nothing and reads clearly;
        // failing one, where it stands if it reaches back from there and covers nothing, else the
        // nearest clear place from which it does; failing that, the nearest clear place without
        // a pointer; and only where there is none, where it stands if it reaches back from there.
        std::optional<QRect> faint = reaches && !placedCovers ? std::optional(placed) : std::nullopt;
        std::optional<QRect> bareHere;
        bool found = false;
        for (const QRect& r : clearPlacesNearestFirst(was, standClear, figures + wordsApart, bounds)) {
            if (!bareHere) bareHere = r;
            if (crosses(r)) continue;
            if (!readsClearly(r)) {
                if (!faint) faint = r;
                continue;
            }
            placed = r;
            reaches = found = true;
            break;
        }
        // A remark of the council (its tip at the top of one of the seats the row guards) that no
        // place of its own shape clear of them gives a clear way back to its speaker (a dialog's
        // lists and sliders leave only places far beside the seat, or none wide enough above it):
        // wrapped wider or narrower, the nearest clear place from which it reaches back clearly;
        // failing one, where its own shape reaches back at all, else where another shape does.
        // So too a balloon that no place of its own shape gives any way back at all (a row's,
        // beside a list whose neighbours' words stand across every way from the places of its
        // shape, while a shorter one fits lower down): it draws a pointer rather than none.
        const bool speaksForASeat = std::any_of(obstacles.guarded.begin(), obstacles.guarded.end(),
                                                [&pointed](const QRect& band) { return band.adjusted(-4, -4, 4, 4).contains(pointed->toPoint()); });
        if (!found && !placedCovers && box && !box->illustration() && (speaksForASeat || !faint)) {
            const Wrapped wrapped = wrappedClear();
            if (const auto& at = wrapped.clear ? wrapped.clear : faint ? std::nullopt : wrapped.faint) {
                box->setTextWidth(at->first);
                placed = at->second;
                reaches = found = reshaped = true;
                clearly = bool(wrapped.clear);
            }
        }
        if (!found && faint) {
            placed = *faint;
            reaches = true;
            clearly = false;
        } else if (!found && placedCovers && (bareHere || bare)) {
            if (bareHere) {
                placed = *bareHere;
            } else {
                box->setTextWidth(bare->first);
                placed = bare->second;
            }
            pointerless = true;
        } else if (!found && reaches) {
            clearly = false;
        }
    }
    balloon->setGeometry(placed);
    if (!box) return {true, coversAt(placed)};
    // Drawing no pointer, it draws none at all: not the longer one it reached back with from
    // where it stood before (a remark placed again as the page scrolls beneath it).
    const auto drawNoPointer = [box] {
        DescriptionBox::Standing none = box->standing();
        none.reachTip.reset();
        none.pointerHidden = true;
        box->standAs(none);
    };
    // Moved otherwise than along its pointer's edge, a longer pointer reaches back to what it
    // speaks of from the balloon's nearest edge, so that the player still sees who or what speaks.
    if (pointerless) drawNoPointer();
    else if (reshaped) {
        if (pointed) box->reachTo(*pointed, clearly);
    } else if (keepsOwnPointer(placed)) box->setOffset(box->offset() - QPointF(placed.topLeft() - was.topLeft()));
    else if (pointed && reaches) box->reachTo(*pointed, clearly);
    // Where every way back would lie over a control or a text, it draws no pointer (its speaker
    // is marked instead).
    else drawNoPointer();
    return {true, coversAt(balloon->geometry())};
}

// placeClear's search: where a place reaches back clearly round the views that draw their own
// words (a pointer slashing across the map's corner to a face beside it hides what the map shows
// there and reads as part of it), there; else as though the views were not in its way.
Placed placeAvoiding(QWidget* balloon, const Obstacles& obstacles, const QList<QRect>& keepClear, const QList<QRect>& keepOff, KeepOff keepOffBy)
{
    auto* box = qobject_cast<DescriptionBox*>(balloon);
    if (!box || !box->pointsAt() || obstacles.views.isEmpty()) return placeAvoidingOnce(balloon, obstacles, keepClear, keepOff, keepOffBy, false);
    const DescriptionBox::Standing before = box->standing();
    const Placed round = placeAvoidingOnce(balloon, obstacles, keepClear, keepOff, keepOffBy, true);
    if (box->pointsAt() && box->pointsClearly()) return round;
    box->standAs(before);
    return placeAvoidingOnce(balloon, obstacles, keepClear, keepOff, keepOffBy, false);
}

}  // namespace

bool placeClear(QWidget* balloon, const QList<QRect>& keepClear, const QList<QRect>& keepOff, KeepOff keepOffBy)
{
    QWidget* root = balloon ? balloon->parentWidget() : nullptr;
    if (!root) return false;
    // The words a view draws (the map's names) keep clear of the balloon once it is placed, not
    // while its place is sought: it meets them where they stand without it.
    const PlacedCovers::Placing placing(balloon);
    const Obstacles obstacles = obstaclesIn(root, balloon);
    auto* box = qobject_cast<DescriptionBox*>(balloon);
    const std::optional<DescriptionBox::Standing> asCome = box && !keepOff.isEmpty() ? std::optional(box->standing()) : std::nullopt;
    const std::optional<QPointF> pointed = box ? box->pointsAt() : std::nullopt;
    const std::optional<DescriptionBox::Standing> before = box ? std::optional(box->standing()) : std::nullopt;
    // Kept off the lines, it weighs them as controls; yet words it stands over are lost to the
    // player, while an outline across a page's rim only mars it. So where it covers something
    // there, it is placed again across the lines, and stands there if that covers less.
    const auto placeWeighingTheLines = [&](const Obstacles& around) {
        Placed offTheLines = placeAvoiding(balloon, around, keepClear, keepOff, keepOffBy);
        if (!asCome || offTheLines.covers == 0) return offTheLines;
        const DescriptionBox::Standing standing = box->standing();
        box->standAs(*asCome);
        const Placed across = placeAvoiding(balloon, around, keepClear, {}, keepOffBy);
        if (across.covers < offTheLines.covers) return across;
        box->standAs(standing);
        return offTheLines;
    };
    Placed placed = placeWeighingTheLines(obstacles);
    // No way back keeps off the council's other seats: it stands where it would without them,
    // and draws no pointer that runs along the row (its seat is marked instead).
    if (box && pointed && !box->pointsAt() && !obstacles.guarded.isEmpty() && before) {
        box->standAs(*before);
        Obstacles unguarded = obstacles;
        unguarded.guarded.clear();
        placed = placeWeighingTheLines(unguarded);
        if (box->pointsAt() && box->reach()) {
            const QList<QRect> bands = guardedBandsAway(obstacles.guarded, *pointed);
            const balloonplacement::ObstacleIndex index(root->rect(), {&bands});
            balloonplacement::ReachTest along(*box, *pointed, index);
            if (along.crosses(balloon->geometry())) {
                DescriptionBox::Standing none = box->standing();
                none.reachTip.reset();
                none.pointerHidden = true;
                box->standAs(none);
            }
        }
    }
    return placed.moved;
}

}  // namespace BalloonPlacement
