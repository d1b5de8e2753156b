// The keyboard focus as the theme draws it: a ring in the theme's focus colour inside a dark
// edge, so that it shows on the leather strip, the vellum and the pictures alike. Every control
// that takes the keyboard focus draws it around itself (or its current row) while it has it.
#pragma once

#include <QRectF>

class QPainter;
class QWidget;

namespace FocusRing {
// The width of the ring with its edge, in points.
inline constexpr double kWidth = 3.0;
// Whether `widget` shows its focus now: it holds the keyboard focus of an active window itself,
// not through another it hands its keys to.
bool shows(const QWidget* widget);
// Draws the ring just inside `rect`, its corners rounded by `radius`.
void paint(QPainter& painter, const QRectF& rect, double radius = 5);
}  // namespace FocusRing
