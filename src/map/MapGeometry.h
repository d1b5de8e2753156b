// Map points, rectangles and hex positions. Map points have y growing downwards. A rectangle
// contains the points on its left and top edges but not those on its right and bottom edges,
// and two rectangles that only touch do not intersect.
#pragma once

#include <QPointF>
#include <QRectF>
#include <QtGlobal>

// A hex of the grid: row 0 is the top row, column 0 the leftmost.
struct HexPosition {
    qint32 row = 0;
    qint32 column = 0;

    friend bool operator==(const HexPosition&, const HexPosition&) = default;
};

// The answer of the random hex when none fits.
inline constexpr HexPosition kNoHex{-1, -1};

inline bool MapRectContainsPoint(const QRectF& rect, const QPointF& point)
{
    const QRectF r = rect.normalized();
    return point.x() >= r.left() && point.x() < r.right() && point.y() >= r.top() && point.y() < r.bottom();
}

inline bool MapRectsIntersect(const QRectF& a, const QRectF& b)
{
    const QRectF r = a.normalized();
    const QRectF s = b.normalized();
    return r.left() < s.right() && s.left() < r.right() && r.top() < s.bottom() && s.top() < r.bottom();
}

// The rectangle grown by `by` on every side (shrunk when `by` is negative).
inline QRectF MapRectGrown(const QRectF& rect, qreal by)
{
    return rect.normalized().adjusted(-by, -by, by, by);
}

inline qreal MapDistanceSquared(const QPointF& a, const QPointF& b)
{
    const qreal dx = a.x() - b.x();
    const qreal dy = a.y() - b.y();
    return dx * dx + dy * dy;
}
