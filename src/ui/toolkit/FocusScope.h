// Tab and Backtab kept inside a panel that lies over other controls (the settings, the saved
// games): the focus goes round the panel's own controls and never to those hidden beneath it.
#pragma once

class QWidget;

namespace FocusScope {
// Moves the focus to the next (or previous) control inside `scope` that Tab reaches, going
// round at the ends; answers true (the key is used) whether or not one was found.
bool moveWithin(QWidget* scope, bool next);
}  // namespace FocusScope
