// The drawn art of the menus: the title picture behind the main menu and the backgrounds of
// the menu buttons (no image files: painted at the size asked for).
#pragma once

#include <QImage>
#include <QPainterPath>
#include <QSize>

class ControlButton;
class QPainter;
class QRect;

namespace MenuArt {

// The title picture: dusk over the hills, the game's name and the chapter's.
void paintTitlePicture(QPainter& painter, const QRect& area, const QString& title, const QString& subtitle);
// One of its three ranges of hills (0 the farthest): rounded crests and rounded valleys, so
// that no notch between two hills looks like the pointer of a balloon.
QPainterPath hillRange(const QRectF& area, int range);
// A wide button's background in its up, down and disabled forms (`kind` 1: the start and
// menu buttons, 2: a saved game's button).
QImage buttonBackground(QSize size, int kind, bool down, bool disabled);
// Gives `button` those backgrounds at its size and the menu's title colours.
void styleButton(ControlButton* button, int kind, double fontSize);

}  // namespace MenuArt
