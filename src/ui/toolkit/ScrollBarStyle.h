// The game's scroll bars: thin bars in the theme's label colour on a clear groove, without the
// desktop's arrow buttons, shown only while there is something to scroll. Lists, pages and
// scrolling panels take them instead of the platform's own.
#pragma once

#include <Qt>
#include <QString>

class QAbstractScrollArea;

namespace ScrollBarStyle {

// The bars' thickness in points.
int thickness();
// The style sheet of one bar.
QString styleSheet(Qt::Orientation orientation);
// Gives `area`'s bars the game's look, leaving alone when they show.
void styleBars(QAbstractScrollArea* area);
// Themes `area`'s bars. It scrolls the `scrolls` ways (each bar shows only while it is needed);
// a way it does not scroll never shows a bar.
void apply(QAbstractScrollArea* area, Qt::Orientations scrolls = Qt::Vertical);

}  // namespace ScrollBarStyle
