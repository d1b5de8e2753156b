// The game's scroll bars: thin bars in the theme's label colour on a clear groove, without the
// desktop's arrow buttons, shown only while there is something to scroll, and flashed when a
// list opens with more than it shows. Lists, pages and scrolling panels take them instead of the
// platform's own.
#pragma once

#include <Qt>
#include <QString>

class QAbstractScrollArea;

namespace ScrollBarStyle {

// The bars' thickness in points.
int thickness();
// The style sheet of one bar; `handleAlpha` is the handle's opacity (0.55 at rest).
QString styleSheet(Qt::Orientation orientation, double handleAlpha = 0.55);
// Gives `area`'s bars the game's look, leaving alone when they show.
void styleBars(QAbstractScrollArea* area);
// Themes `area`'s bars. It scrolls the `scrolls` ways (each bar shows only while it is needed);
// a way it does not scroll never shows a bar.
void apply(QAbstractScrollArea* area, Qt::Orientations scrolls = Qt::Vertical);
// Flashes `area`'s bars that have something to scroll: the handle shows at full strength and
// fades back to rest, telling the player there is more to see. Answers whether a bar flashed.
bool flashIndicators(QAbstractScrollArea* area);
// The animation key of a flashing bar (UIViewCorvel::runningAnimation on the bar).
inline constexpr char kFlashAnimationKey[] = "scrollFlash";

}  // namespace ScrollBarStyle
