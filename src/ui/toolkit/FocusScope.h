// Tab and Backtab kept inside a panel that lies over other controls (the settings, the saved
// games): the focus goes round the panel's own controls and never to those hidden beneath it.
#pragma once

#include <QList>

#include <functional>

class QWidget;

namespace FocusScope {
// Moves the focus to the next (or previous) control inside `scope` that Tab reaches, going
// round at the ends; answers true (the key is used) whether or not one was found.
bool moveWithin(QWidget* scope, bool next);

// The control that holds the keys of `widget`'s window: inside the game's scaling view the
// application's focus is the view itself, so the window's own focus says which control it is.
QWidget* keyHolder(const QWidget* widget);
// When a panel that took the keys goes: they go back to `before` while it shows and can be used
// (a control, not the screen itself), else to the default action of the screen `owner` is or lies in (its page may be a new one).
// (Qt gives the keys of a hidden panel to whatever comes next in the window: not the player's.)
void giveBack(QWidget* before, QWidget* owner);
// The next control after `from` in its window's Tab order that the player can use now (shown,
// enabled, taking touches); none when there is none.
QWidget* nextUsable(const QWidget* from);
// Whether the player can use `control` now: it takes Tab, shows, is on, and neither it nor what
// holds it in its window lets touches through (a greyed strip or list, a button sliding away).
// The one test of a stop of the keys: Tab, a click that gives the keys and a screen's first
// control all ask it.
bool usable(const QWidget* control);
// The controls inside `scope` that the player can use now, in the order they are read where they
// are drawn in the window: top to bottom, and left to right within a row. Two controls share a
// row when their tops lie within half the shorter one's height of each other (a list beside the
// buttons at its top shares their row; the next button below it does not). `stop`, when given,
// says which controls count in place of `usable` (a screen still coming in, whose holder takes no
// touches yet, asks its controls' own state).
QList<QWidget*> inReadingOrder(const QWidget* scope, const std::function<bool(const QWidget*)>& stop = {});
// As inReadingOrder, but the controls on the page of a scrolling area are read together, in their
// own reading order, at the place where the area's view is drawn: a page that scrolls is read
// through before what stands beside or below its view (a control beside its last row waits for
// it), however far it is scrolled.
QList<QWidget*> inReadingOrderByAreas(const QWidget* scope, const std::function<bool(const QWidget*)>& stop = {});
// The control Tab (or Backtab, `next` false) goes to from `from` in its window, where the controls
// of `block` are read in their reading order (a scrolling page's as one, inReadingOrderByAreas),
// as one run at the block's place in the window's
// chain, and the window's other usable controls keep the chain's order, less those `passBy`
// answers true for; round at the ends. From `block` itself or a control of it that is no stop,
// its first (last) control. None when there is no stop.
QWidget* stepReading(const QWidget* from, const QWidget* block, bool next, const std::function<bool(const QWidget*)>& passBy = {});
// Scrolls every scrolling area that holds `control` so that it shows: a stop that Tab reaches
// inside a list of cards or rows is where the player sees its ring.
void bringIntoSight(QWidget* control);
// A control the player cannot use now is no stop of Tab, where Return would do nothing: off, it
// keeps its focus policy aside (and hands the keys on when it holds them); on, it takes it back.
void setTabStop(QWidget* control, bool stop);
}  // namespace FocusScope
