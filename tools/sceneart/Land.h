// The land of the chapter's pictures: skies, hills and mountains, the river, fields, trees,
// snow, fire and smoke, drawn flat for the brush to paint over.
#pragma once

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <limits>
#include <vector>

namespace sceneart {

// A sky from its top colour to the colour at the horizon line `horizon`, and below.
void sky(QPainter& p, const QRectF& r, const QColor& top, const QColor& horizon, double horizonY);
// A sun or moon with a soft glow around it.
void sun(QPainter& p, QPointF centre, double radius, const QColor& colour, double glow);
// Soft heaps of cloud between two heights.
void clouds(QPainter& p, QRandomGenerator& random, const QRectF& band, int count, const QColor& colour);

// A line of hills or mountains across the picture, its top at `baseY` less up to `rise`; rough
// gives jagged peaks. Returns the filled shape (closed along the picture's bottom).
QPainterPath ridge(double width, double height, double baseY, double rise, double waves, double roughness, quint32 seed);
void fillRidge(QPainter& p, const QPainterPath& shape, const QColor& top, const QColor& bottom, double topY, double bottomY);
// Snow on a ridge's heights above `lineY`, its edge ragged.
void snowcaps(QPainter& p, const QPainterPath& shape, double lineY, double width, const QColor& snow, quint32 seed);

// A band along the points from back to front, its breadth growing from the first width to the
// last: a river or a track.
QPainterPath band(const std::vector<QPointF>& points, double backWidth, double frontWidth);
// The river's glints, level strokes of light, lie above `glintsEnd` (a stroke across the picture's
// foot, cut by its edge, reads as a line of writing); the same draws are made either way.
void river(QPainter& p, const std::vector<QPointF>& points, double backWidth, double frontWidth, const QColor& water,
           QRandomGenerator& random, double glintsEnd = std::numeric_limits<double>::infinity());

// A field: its outline filled and furrowed towards a far point.
void field(QPainter& p, const QPolygonF& outline, const QColor& colour, QPointF far, int furrows);
// Short blades and tufts over the ground below `fromY`.
void grass(QPainter& p, QRandomGenerator& random, const QRectF& area, const QColor& colour, int count);
// Patches of lighter and darker growth over a stretch of ground.
void meadow(QPainter& p, QRandomGenerator& random, const QPainterPath& ground, const QColor& colour, int patches);
// Falling snow and the snow lying on the ground.
void snowfall(QPainter& p, QRandomGenerator& random, const QRectF& area, int flakes);

void conifer(QPainter& p, QPointF foot, double height, const QColor& colour);
void broadleaf(QPainter& p, QPointF foot, double height, const QColor& colour, QRandomGenerator& random);
// A wood: trees along a line, the far ones first.
void wood(QPainter& p, QRandomGenerator& random, double x0, double x1, double y, double height, const QColor& colour,
          bool conifers, int count);

// Flames with their glow, and a rising smoke plume.
void fire(QPainter& p, QPointF base, double height, QRandomGenerator& random);
void smoke(QPainter& p, QPointF base, double height, double lean, const QColor& colour, QRandomGenerator& random);

QColor mix(const QColor& a, const QColor& b, double t);

}  // namespace sceneart
