// Where a view onto a taller page ends so that no row of the page shows cut at its foot: the
// rows are the page's boxes, buttons and sliders, each whole, and each line of its texts on its
// own, and the rows a list shows (what a view that scrolls holds is otherwise not looked into).
#pragma once

#include <QList>
#include <utility>

class QWidget;

namespace WholeRows {

// The rows of what shows of `page` (its visible descendants), each as its top and its foot in
// `page`'s coordinates.
QList<std::pair<int, int>> rowsOf(const QWidget* page);

// The lowest end at or above `room` at which none of `rows` is cut (a row ends at it, or
// starts below it); `room` itself where none is cut there, 0 where every end above it cuts one.
int wholeEnd(const QList<std::pair<int, int>>& rows, int room);

}  // namespace WholeRows
