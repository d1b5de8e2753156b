// Tab and Backtab kept inside a panel that lies over other controls (the settings, the saved
// games): the focus goes round the panel's own controls and never to those hidden beneath it.
#pragma once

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
// A control the player cannot use now is no stop of Tab, where Return would do nothing: off, it
// keeps its focus policy aside (and hands the keys on when it holds them); on, it takes it back.
void setTabStop(QWidget* control, bool stop);
}  // namespace FocusScope
