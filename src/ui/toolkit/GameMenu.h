// The game's pop-up menus (the share sheet's, the achievements'): drawn in the game's colours and
// font rather than the desktop's, and opened by the control that asked for them, within its window.
#pragma once

class QMenu;
class QWidget;

namespace GameMenu {

// A menu in the game's look, owned by `parent`.
QMenu* make(QWidget* parent);

// Pops `menu` up below `source` (centred under it with `centred`): its left edge on the source's,
// or its right edge on the source's where the source stands in the right half of its window, so
// that it does not reach over the page's border beside it; above the source where there is no room
// below; always within the source's window.
void popUpFrom(QMenu* menu, QWidget* source, bool centred = false);

}  // namespace GameMenu
