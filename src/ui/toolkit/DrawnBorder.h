// A view that draws a border of its own rather than through a widget (a page's rim): it tells
// where the border runs, so that a balloon's longer pointer keeps from lying along it, where the
// pointer would read as part of the border rather than as a pointer.
#pragma once

#include <QRectF>

class DrawnBorder {
public:
    virtual ~DrawnBorder() = default;
    // The rectangle whose edges the border is drawn on, in the view's own coordinates; empty when
    // it draws none now.
    virtual QRectF drawnBorderRect() const = 0;
};
