// The covers placed over the screens, and what each covers.
#include "ui/toolkit/PlacedCovers.h"

#include "ui/toolkit/DescriptionBox.h"

#include <QEvent>
#include <QWidget>
#include <algorithm>
#include <cmath>

// Keeps a program-wide list of the widgets laid over the screens and answers which rectangles of a
// window they cover. A Placing takes its cover off the list while it lives and puts it back when
// it ends. From then on an event filter and signal connections report each move, resize, show,
// hide or change of pointer through changed(), after which listeners can ask areasIn again. The
// list holds guarded pointers and does not own the covers.
PlacedCovers& PlacedCovers::shared()
{
    static PlacedCovers covers;
    return covers;
}

PlacedCovers::Placing::Placing(QWidget* cover) : m_cover(cover)
{
    if (cover) shared().placing(cover);
}

PlacedCovers::Placing::~Placing()
{
    // Running in the destructor puts the cover back however the scope is left, early returns
    // included.
    if (m_cover) shared().placed(m_cover);
}

void PlacedCovers::placing(QWidget* cover)
{
    const auto before = m_covers.size();
    // Dead entries are dropped along with the cover. A cover that was not listed, as on its first
    // placing, causes no signal unless a dead entry went.
    m_covers.removeIf([cover](const QPointer<QWidget>& c) { return !c || c == cover; });
    if (m_covers.size() != before) Q_EMIT changed();
}

void PlacedCovers::placed(QWidget* cover)
{
    if (!m_covers.contains(cover)) m_covers.append(cover);
    // Placing the same cover again is harmless: Qt keeps a filter object only once per widget, and
    // the unique connections below are not doubled.
    cover->installEventFilter(this);
    connect(cover, &QObject::destroyed, this, &PlacedCovers::forgetGone, Qt::UniqueConnection);
    if (auto* box = qobject_cast<DescriptionBox*>(cover)) connect(box, &DescriptionBox::pointingChanged, this, &PlacedCovers::changed, Qt::UniqueConnection);
    Q_EMIT changed();
}

void PlacedCovers::forgetGone()
{
    // Qt clears guarded pointers before it emits destroyed, so the dying cover already reads as
    // null here.
    m_covers.removeIf([](const QPointer<QWidget>& c) { return !c; });
    Q_EMIT changed();
}

bool PlacedCovers::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ParentChange:
        // The filter stays installed while a cover is being placed, but the cover is off the list
        // then, so its moves cause no signal until placed() sends one.
        if (std::any_of(m_covers.cbegin(), m_covers.cend(), [watched](const QPointer<QWidget>& c) { return c == watched; })) Q_EMIT changed();
        break;
    default: break;
    }
    return false;
}

QList<QRect> PlacedCovers::areaOf(const QWidget* cover)
{
    QList<QRect> area;
    const QWidget* parent = cover ? cover->parentWidget() : nullptr;
    if (!parent) return area;
    // geometry() and pos() are relative to the parent, so adding the parent's origin gives window
    // coordinates.
    const QPoint origin = parent->mapTo(cover->window(), QPoint(0, 0));
    const auto* box = qobject_cast<const DescriptionBox*>(cover);
    if (!box) {
        area.append(cover->geometry().translated(origin));
        return area;
    }
    area.append(box->makePath().boundingRect().toAlignedRect().translated(box->pos() + origin));
    // The longer pointer: its wedge from its foot on the outline to its tip, in squares as wide
    // as the wedge where they stand.
    const std::optional<QPointF> tip = box->pointsAt();
    if (!tip || !box->reach() || !box->reach()->isVisible()) return area;
    const auto foot = box->reachFootAt(box->pos(), *tip);
    if (!foot) return area;
    // A foot from (10, 0) to (22, 0) has its middle at (16, 0) and a half width of 6.
    const QPointF middle = (foot->first + foot->second) / 2;
    const QPointF across = (foot->second - foot->first) / 2;
    const double halfFoot = std::hypot(across.x(), across.y());
    const QPointF way = *tip - middle;
    const double length = std::hypot(way.x(), way.y());
    constexpr double kStep = 3;
    for (double along = 0;; along += kStep) {
        // The last step is cut to the tip: a length of 10 gives t = 0, 0.3, 0.6, 0.9, 1. A length
        // of zero gives 1 at once, which avoids the division and ends the loop.
        const double t = length > 0 ? std::min(1.0, along / length) : 1;
        const QPointF point = middle + way * t + QPointF(origin);
        // A half foot of 6 has narrowed to 3 midway. The floor of 1.5 keeps each square at least
        // one step wide, so no gaps open near the tip.
        const double half = std::max(1.5, halfFoot * (1 - t));
        area.append(QRectF(point.x() - half, point.y() - half, 2 * half, 2 * half).toAlignedRect());
        if (t >= 1) break;
    }
    return area;
}

QList<QRect> PlacedCovers::areasIn(const QWidget* window) const
{
    QList<QRect> areas;
    for (const QPointer<QWidget>& cover : m_covers)
        if (cover && cover->isVisible() && cover->window() == window) areas += areaOf(cover);
    return areas;
}
