/*
 * Builds menus styled from the theme and places them next to the control that opens them. The
 * colours and the font are read when the menu is made, so a later theme change does not reach it.
 * Placement works in global coordinates: a side is chosen first, then the position is clamped to
 * the window.
 */
#include "ui/toolkit/GameMenu.h"

#include "ui/toolkit/GameUI.h"

#include <QMenu>
#include <QWidget>
#include <algorithm>

namespace GameMenu {

QMenu* make(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    const QString text = GameUI::textColor().name();
    const QString fill = GameUI::infoBackgroundColor().name();
    const QString border = GameUI::tutorialBorderColor().name();
    const QString hilight = GameUI::responseHilightColor().name();
    menu->setStyleSheet(QStringLiteral("QMenu { background: %1; color: %2; border: 1px solid %3; padding: 4px; }"
                                       "QMenu::item { padding: 6px 18px; }"
                                       "QMenu::item:selected { background: %4; color: %1; }")
                            .arg(fill, text, border, hilight));
    menu->setFont(GameUI::boldDescriptionFont());
    return menu;
}

void popUpFrom(QMenu* menu, QWidget* source, bool centred)
{
    const QSize size = menu->sizeHint();
    const QWidget* window = source->window();
    const QRect area(window->mapToGlobal(QPoint(0, 0)), window->size());
    const QRect from(source->mapToGlobal(QPoint(0, 0)), source->size());
    int x = from.left();
    if (centred) x = from.center().x() - size.width() / 2;
    else if (from.center().x() > area.center().x()) x = from.right() + 1 - size.width();
    int y = from.bottom() + 1;
    // Goes above only if it overflows below and fits above. In a window 600 high at the top of the
    // screen, a source from 500 to 540 and a menu 100 high give 540 + 100 > 600, so the menu
    // starts at 400.
    if (y + size.height() > area.bottom() + 1 && from.top() - size.height() >= area.top()) y = from.top() - size.height();
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires; a menu wider than the window starts at its left edge.
    x = std::clamp(x, area.left(), std::max(area.left(), area.right() + 1 - size.width()));
    y = std::clamp(y, area.top(), std::max(area.top(), area.bottom() + 1 - size.height()));
    menu->popup(QPoint(x, y));
}

}  // namespace GameMenu
