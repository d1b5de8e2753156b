// What a window shows, checked against its widgets, for tests that look at the game as a person
// sees it. Each check takes the top-level window (the application window, or any window a test
// builds) and looks at every widget in it, the widgets shown through a scaling view's proxy
// included, and returns one line per fault (empty when there is none):
//
// - MisdrawnWidgets: every visible control and text is drawn where its widget is. The window's
//   own pixels (the platform's grab of the window, once what waits to be painted is) are compared with each
//   widget's own rendering, made at the place and scale at which the window shows it, region by
//   region: square regions of kDrawnRegionSize window pixels, over the pixels the widget paints
//   opaque (alike when it is rendered on black and on white: not the edges of its letters, nor
//   a translucent ground) and no widget stacked above it paints (nor its edge: a pixel's margin); a region with
//   at least three such pixels differs when they differ on average by more than kDrawnTolerance
//   (of 255, in the colour channel that differs most). A text drawn in the colour of what lies
//   beneath its place cannot be told from its absence.
// - CutTexts: no visible label, button title or list item has more text than its rectangle
//   shows: wider or taller than the space its widget gives it (an elided title counts), or
//   reaching outside the part of the widget its parents leave visible (scrolling aside); and no
//   title of a filter strip shows ink inside the strip while part of it lies beyond the strip's end;
//   nor does a list's row or a text view's line show cut at the view's foot while it is unscrolled
//   (a view ends on a whole row, what lies below comes up as it scrolls); nor does a card's
//   details' line run past its view, or a detail's value part across lines ("Food: Very" above
//   "Good"; the value may wrap whole under its label).
// - CoveredControls: no visible, enabled control lies under another visible widget: a click at
//   its middle reaches it, and widgets stacked above it paint over at most a quarter of it. A
//   layer over the whole window that dims it (a modal backdrop) takes the controls beneath out
//   of play on purpose: they are not covered.
// - OverlappingTexts: no two texts that show (labels, button titles) draw their words over each
//   other, and no text's words lie partly under widgets stacked above it that paint over more
//   than a tenth of them (a balloon over a page's text). A text beneath a backdrop over the whole
//   window, or painted over nearly whole (a page beneath an opaque dialog), is not read. A view
//   that passes by itself (UIViewCorvel::kPassingProperty, taking no clicks: a scene's change
//   label on its way to the edge) may lie over the words of what does not pass, not over
//   another passing view's.
// - StockScrollBars: no visible scroll bar is drawn in the platform's own look (a grey groove
//   with arrows): each takes the game's, by a style sheet of its own or of a parent that styles
//   scroll bars (ScrollBarStyle).
// - RingsOverWords: the focus ring of the control that holds the keys (a button's, round its
//   rectangle; an item view's, round its current row) keeps clear of the words it frames: the
//   letters' ink lies at least kRingGap points inside the ring's inner edge, on every side the
//   ring reaches (a ring over the top of a "1", or touching the end of a name, is a fault); so
//   do a checkbox's box and a radio button's circle, beside their captions or alone.
// - UnderCover: no text's words (a label's, a button's title, a word a view draws itself such as
//   the map's names) and no enabled control (a list's rows) lies under `cover` (a tip card or its
//   " ? ", a balloon: its outline and the way of the pointer it reaches back with), where the
//   cover is stacked above it. Beneath a backdrop over the whole window is out of play, but for
//   the backdrop the cover itself stands on where it lets what lies beneath show through. With
//   `apart`, nor does any lie within that many points of the cover (a " ? " flush against a
//   name reads as part of it).
// - PaintedOver: what is stacked above `widget` (a council's seat, a face) and paints over any
//   of it that shows, beyond a trace of alpha: one line for each such widget, the outermost of
//   those inside one another, with how many of `widget`'s window pixels it hides; `ignore` leaves
//   out the widgets it answers true for, and what is inside them (a balloon pointing at it).
//
// Views faded out, faded part way, moved by a transform or masked (UIViewCorvel), that is every
// view a layer paints from its snapshot (ViewLayer::paintedBy), are drawn away from their place
// or from their own painting on purpose and are left out. The helper processes no events but the window's
// pending paints: settle the window first (SettleEventsAndAnimations). A widget is seen by
// the checks where it lies inside the window, so a window of its own (a top-level dialog)
// is checked on its own.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

inline constexpr int kDrawnRegionSize = 8;
inline constexpr int kDrawnTolerance = 24;
inline constexpr double kRingGap = 1.0;

QStringList MisdrawnWidgets(QWidget* window);
QStringList CutTexts(QWidget* window);
QStringList CoveredControls(QWidget* window);
QStringList OverlappingTexts(QWidget* window);
QStringList StockScrollBars(QWidget* window);
QStringList RingsOverWords(QWidget* window);
QStringList UnderCover(QWidget* window, QWidget* cover, int apart = 0);
QStringList PaintedOver(QWidget* window, QWidget* widget, const std::function<bool(const QWidget*)>& ignore = {});
// The words (a label's, a button's title, a word a view draws itself) that lie under `area` (in
// the tree's coordinates of `cover`'s window: the way a drawn line takes) where `cover` is stacked
// above them, as UnderCover tells them; controls count by their titles alone.
QStringList WordsUnder(QWidget* window, QWidget* cover, const QList<QRect>& area);
// The window's drawing as it is: misdrawn widgets, cut texts, covered controls, texts over texts
// or under what stands above them, stock scroll bars, focus rings over words.
QStringList DrawingFaults(QWidget* window);
// The window `widget` lies in, as a person reads and uses it: no text cut, no control covered,
// no text over another or under a balloon, no scroll bar in the platform's look, no focus ring
// over the words it frames.
QStringList LayoutFaults(QWidget* widget);
// A screenshot for people to look at (SaveScreenshot), and a failure for each fault LayoutFaults
// finds in the window it shows.
void SaveCheckedScreenshot(QWidget* widget, const QString& name);
