// A view a balloon's longer pointer keeps from passing close over on its way to another place:
// the council's row of seats, where a pointer that runs along the tops of the seats reads as
// pointing at each seat it passes rather than at the one it ends on.
#pragma once

#include <QList>
#include <QRect>

class PointerGuard {
public:
    virtual ~PointerGuard() = default;
    // The bands, in the view's own coordinates, that a pointer keeps out of unless it ends in
    // one; none while the view guards none.
    virtual QList<QRect> guardedBands() const = 0;
};
