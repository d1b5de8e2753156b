// The menus' drawn art.
#include "app/MenuArt.h"

#include "ui/toolkit/ControlButton.h"
#include "ui/toolkit/FontBook.h"
#include "ui/toolkit/GameUI.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

// Paints back to front, each layer covering the last: sky, glow, hills, then the two lines of
// text. Positions and font sizes are fractions of the area, so the picture scales with it, and
// save and restore give the caller back its own pen, font and render hints.
void MenuArt::paintTitlePicture(QPainter& painter, const QRect& area, const QString& title, const QString& subtitle)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(area.topLeft(), area.bottomLeft());
    sky.setColorAt(0, QColor(0x1C, 0x23, 0x3A));
    sky.setColorAt(0.55, QColor(0x8A, 0x5A, 0x3C));
    sky.setColorAt(1, QColor(0xD9, 0x9A, 0x5B));
    painter.fillRect(area, sky);
    // The low sun.
    const QPointF sun(area.left() + area.width() * 0.68, area.top() + area.height() * 0.62);
    // The centre lies just above the dip in the rearmost skyline two thirds of the way across, so
    // the hills drawn later cover only the lower part of the glow.
    QRadialGradient glow(sun, area.height() * 0.35);
    glow.setColorAt(0, QColor(255, 226, 160, 220));
    // Past its radius the gradient keeps this fully transparent last colour, so filling the whole
    // area leaves the rest of the sky as it was.
    glow.setColorAt(1, QColor(255, 200, 120, 0));
    painter.fillRect(area, glow);
    // Three ranges of hills, darker towards the front.
    const QColor hills[] = {QColor(0x5A, 0x3E, 0x35), QColor(0x3A, 0x2A, 0x26), QColor(0x22, 0x1A, 0x17)};
    for (int range = 0; range < 3; ++range) painter.fillPath(hillRange(area, range), hills[range]);
    // The names.
    QFont titleFont = FontBook::fontWithName(GameUI::titleFontName(), area.height() * 0.11);
    painter.setFont(titleFont);
    const QRectF titleBox(area.left(), area.top() + area.height() * 0.1, area.width(), area.height() * 0.16);
    painter.setPen(QColor(0, 0, 0, 140));
    // The shadow goes down first, 2 right and 3 down, so that the light lettering lies over it.
    painter.drawText(titleBox.translated(2, 3), Qt::AlignCenter, title);
    painter.setPen(QColor(0xF4, 0xE4, 0xC1));
    painter.drawText(titleBox, Qt::AlignCenter, title);
    QFont subFont = FontBook::fontWithName(GameUI::bodyFontName(), area.height() * 0.035);
    subFont.setItalic(true);
    painter.setFont(subFont);
    painter.setPen(QColor(0xF4, 0xE4, 0xC1, 230));
    painter.drawText(QRectF(area.left(), titleBox.bottom(), area.width(), area.height() * 0.06), Qt::AlignCenter, subtitle);
    painter.restore();
}

QPainterPath MenuArt::hillRange(const QRectF& area, int range)
{
    // The skyline runs from valley to crest to valley; every turn is level, so the curve has
    // no corner anywhere.
    QPainterPath path;
    // Each nearer range starts a tenth of the height lower: 0.66, 0.76 and 0.86 of the way down.
    const double base = area.top() + area.height() * (0.66 + 0.1 * range);
    const int steps = 6;
    const double step = area.width() / steps;
    QPointF at(area.left(), base);
    path.moveTo(area.left(), area.bottom() + 1);
    path.lineTo(at);
    const auto levelTo = [&path, &at](QPointF to) {
        // Both control points sit midway across, each at the height of its own end, which makes
        // the curve level at both ends. From (0, 66) to (10, 53) they are (5, 66) and (5, 53).
        const double half = (to.x() - at.x()) / 2;
        path.cubicTo(QPointF(at.x() + half, at.y()), QPointF(to.x() - half, to.y()), to);
        at = to;
    };
    for (int i = 1; i <= steps; ++i) {
        const double x = area.left() + step * i;
        // The remainder varies the crests without random numbers, so a repaint gives the same
        // hills. Range 0 rises by 0.13, 0.09, 0.05 of the height and repeats; range 1 always gets
        // remainder 0, so its crests are all 0.05.
        const double crest = base - area.height() * (0.05 + 0.04 * ((i * (range + 2)) % 3));
        levelTo(QPointF(x - step / 2, crest));
        levelTo(QPointF(x, base - area.height() * 0.01 * ((i + range) % 2)));
    }
    // Running one unit past the right and bottom edges keeps antialiasing from leaving a faint
    // seam there.
    path.lineTo(area.right() + 1, area.bottom() + 1);
    path.closeSubpath();
    return path;
}

// Kind 1 has its own pair of colours and any other value shares the second pair. Disabled
// overrides both the kind and the pressed look.
QImage MenuArt::buttonBackground(QSize size, int kind, bool down, bool disabled)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The outline is 2 wide and centred on the box edge, so it reaches 1 outwards; the 1.5 inset
    // keeps it from being cut off at the image border.
    const QRectF box = QRectF(image.rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    QColor top = kind == 1 ? QColor(0xF2, 0xE3, 0xC2) : QColor(0xE9, 0xDC, 0xBF);
    QColor bottom = kind == 1 ? QColor(0xD8, 0xC0, 0x92) : QColor(0xD2, 0xBE, 0x98);
    // Swapping puts the darker colour on top, so the pressed button looks sunken. It must come
    // before the colours are handed to the gradient, which copies them.
    if (down) std::swap(top, bottom);
    if (disabled) {
        top = QColor(0xD9, 0xD4, 0xCA);
        bottom = QColor(0xC4, 0xBE, 0xB2);
    }
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    // Low buttons get fully round ends: a height of 16 leaves a box of 13 and a radius of 6.5,
    // while 40 leaves 37 and is capped at 10.
    const double radius = std::min(box.height() / 2, 10.0);
    p.setPen(QPen(disabled ? QColor(0x9A, 0x94, 0x88) : QColor(0x6B, 0x4A, 0x2B), 2));
    p.setBrush(fill);
    p.drawRoundedRect(box, radius, radius);
    return image;
}

void MenuArt::styleButton(ControlButton* button, int kind, double fontSize)
{
    // The images are made for the size the button has now, so it needs its final size before this
    // call.
    const QSize size = button->size();
    button->setBackgroundImage(buttonBackground(size, kind, false, false), ControlButton::Normal);
    button->setBackgroundImage(buttonBackground(size, kind, true, false), ControlButton::Highlighted);
    button->setBackgroundImage(buttonBackground(size, kind, false, true), ControlButton::Disabled);
    button->setTitleFont(FontBook::fontWithName(GameUI::boldFontName(), fontSize));
    button->setTitleColor(QColor(0x4A, 0x2C, 0x14), ControlButton::Normal);
    button->setTitleColor(QColor(0x2A, 0x18, 0x0A), ControlButton::Highlighted);
    button->setTitleColor(QColor(0x7A, 0x74, 0x6A), ControlButton::Disabled);
}
