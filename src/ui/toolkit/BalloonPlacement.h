// Where an advice balloon stands on a management screen or dialog: beside what it speaks of when
// that covers nothing the player uses or reads, else at the nearest place clear of the screen's
// controls (buttons, sliders, the rows of lists, filters) and its figures (the texts and numbers
// of its labels, the words a view draws itself such as the map's names, and the pictures a page
// marks as figures), from where a longer pointer reaches
// back to what it speaks of. Only what
// the player can see counts: a control or a label under a dialog, a backdrop or a card stacked
// above it is out of play.
#pragma once

#include <QList>
#include <QPointF>
#include <QRect>

class DescriptionBox;
class QWidget;

namespace BalloonPlacement {

// What a balloon must keep clear of, in `root`'s coordinates, each clipped to what shows of it:
// the controls, the figures, and the words that views draw themselves (the map's names, the texts
// and values of a list's rows), each word on its own; and the frames of those views, each edge a line a point wide on the view's
// outermost points (a view that draws its own words is a window onto a larger picture: a balloon
// stands wholly inside it or wholly outside it, never across its frame). And the borders that
// views draw round themselves (DrawnBorder: a page's rim), each edge a line a point wide, which a
// balloon's longer pointer keeps from lying along.
struct Obstacles {
    QList<QRect> controls;
    QList<QRect> figures;
    QList<QRect> words;
    QList<QRect> frames;
    QList<QRect> borders;
    // The bands a longer pointer keeps out of unless it ends in one (PointerGuard: the strip
    // above each of the council's seats).
    QList<QRect> guarded;
    // The cards a page deals (the leader sheet's candidates, property "card"): a picture and
    // words together, which a tip's line runs round rather than across.
    QList<QRect> cards;
    // The scroll bars of the lists (each shown at a list's side): a balloon stands clear of them,
    // while a longer pointer may cross one on its way to a row of that list.
    QList<QRect> scrollBars;
    // The views that draw their own words (the map), whole: a longer pointer runs across one
    // only from a balloon standing in it, or to a tip inside it.
    QList<QRect> views;
};

// The visible controls, figures and drawn words under `root` that the player sees at their
// middle, leaving out `except` (the balloon) and what it holds. A label inside a control is the
// control's.
Obstacles obstaclesIn(QWidget* root, const QWidget* except);

// The visible controls under `root` (as in obstaclesIn, the figures left aside).
QList<QRect> controlRects(QWidget* root, const QWidget* except);

// How a place that must cover something is chosen: by the area it covers, a control's counting
// four times a figure's; or covering the least of the controls first and then of the figures;
// or controls first, then the figures covered in part, then those covered whole, for a tip card
// that stays up while the player reads what it leaves (a text it must cover it covers whole).
enum class Cover { Weighted, ControlsFirst, ControlsFirstWholeFigures };

// Where a balloon of `balloon`'s size covers none of `controls`, `figures` and `words` within
// `bounds`, the nearest such place to `balloon`; when every place covers some, the one that
// covers the least as `cover` weighs it, where a word is covered whole rather than in part (a
// word cut by the balloon's edge reads as another).
QRect placeClearOf(const QRect& balloon, const QList<QRect>& controls, const QList<QRect>& figures, const QRect& bounds,
                   Cover cover = Cover::Weighted, const QList<QRect>& words = {});

// The places a search for a balloon of `balloon`'s size tries within `bounds` (left and top
// edges in steps of four points from its corner) that cover none of `controls` and `figures`,
// the nearest to `balloon` first.
QList<QRect> clearPlacesNearestFirst(const QRect& balloon, const QList<QRect>& controls, const QList<QRect>& figures, const QRect& bounds);

// Those of `places`, in their order, from which the longer pointer of `box` standing there would
// reach `tip` over none of `obstacles` (found by their cells within `area`): its wedge from its
// foot on the balloon's edge narrowing to the tip, less the last points before the tip, which
// touches what it points at. The test placeClear makes of each place it tries.
QList<QRect> placesReachingBack(const DescriptionBox& box, const QList<QRect>& places, QPointF tip, const QList<QRect>& obstacles,
                                const QRect& area);

// Whether a longer pointer from the middle of its foot `foot` to `tip` reads as a pointer: no
// longer than `longest` (any length when 0), and not lying along one of `borders` (lines a point
// wide: a page's rim, a map's frame) for most of its way, where it reads as part of the border.
bool pointerReadsClearly(QPointF foot, QPointF tip, const QList<QRect>& borders, double longest);

// Moves `balloon` (a DescriptionBox, shown in its parent) clear of its parent's controls and
// figures (where it must cover some, the fewest controls first), off the frames of the views that
// draw their own words (wholly inside the map or wholly outside it), and clear of `keepClear`
// (areas of the parent, in its coordinates, that weigh as controls: a panel of them). Moved only
// along its pointer's edge, and not so far that the pointer would meet a corner, its pointer
// still points where it did; moved otherwise, to the nearest place from which a longer pointer
// reaches from its nearest edge to where its own pointed over no control (but what its tip
// touches) and no text (DescriptionBox::reachTo), it draws that one; where no place clear of the
// controls and texts has such a way back, it stands at the nearest clear place and draws none
// (what covers nothing is read; a speaker is marked instead of pointed at); only where no place
// is clear does it cover the least. `keepOff` (lines a point wide in the parent: the rim a page
// draws round itself) weighs less than any control or text: the balloon and its pointer cross
// them only where every place off them covers something. Placed, it counts as a cover
// (PlacedCovers): the map's names keep clear of it. True when it moved.
// `keepOffBy` tells whether the pointer reaching back keeps off the lines too, or crosses them
// freely (the season's balloon on the page, pointing across its rim at the button beside it).
enum class KeepOff { OutlineAndPointer, OutlineOnly };
bool placeClear(QWidget* balloon, const QList<QRect>& keepClear = {}, const QList<QRect>& keepOff = {},
                KeepOff keepOffBy = KeepOff::OutlineAndPointer);

}  // namespace BalloonPlacement
