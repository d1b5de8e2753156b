// A view that draws words of its own rather than through labels (the map's names): it tells
// where they stand, so that a balloon or a card placed over it keeps clear of them as it does of
// a page's labels.
#pragma once

#include <QList>
#include <QRect>

class DrawnWords {
public:
    virtual ~DrawnWords() = default;
    // Where the words it draws now stand, each the rectangle of its letters, in the view's own
    // coordinates; only the words that show.
    virtual QList<QRect> drawnWordRects() const = 0;
};
