// Draws the sample chapter's interface images: checkboxes, radio buttons, the chief and council
// marks, bead button backgrounds and icons, the list filter's arrow line, the ring slider's
// thumb, track and steppers, deity runes and their background, leader portraits and the stand-in
// scene picture (tools/sceneart paints the chapter's pictures). Simple flat shapes in the theme's
// parchment and ink colours.
//
//     varnhol-uiart <content folder>
#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iterator>
#include <vector>

namespace {
// The palette that the drawing functions share. Many shapes take their rims and shades from these
// colours with lighter() and darker(), so a change here carries through to images in most groups;
// colours used for a single mark are written where it is drawn.
const QColor kInk(0x3B, 0x2A, 0x14);
const QColor kParchment(0xF4, 0xE9, 0xD0);
const QColor kPressed(0xC9, 0xB3, 0x8A);
const QColor kGold(0xE0, 0xB0, 0x40);
const QColor kBead(0x6B, 0x3F, 0x1E);

// The content folder, set once in main before the first image is drawn. Every path given to write
// is taken relative to it.
QString g_root;
// Counts the images saved so far. A failed save ends the program, so the number printed at the end
// is that of a complete run.
int g_written = 0;

// Makes one image file: it prepares a clear canvas of `size`, lets `draw` paint on it and saves
// the result under g_root. `draw` gets the painter and the whole canvas as a rectangle from (0,
// 0). It is called before write returns and is not kept, which is why the callers' lambdas may
// hold their local colours, pens and helpers by reference.
void write(const QString& relative, const QSize& size, const std::function<void(QPainter&, QRectF)>& draw)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be cleared before anything is painted; what
    // the drawing leaves alone stays transparent.
    image.fill(Qt::transparent);
    {
        // The painter lives in a block of its own so that it has finished with the image before
        // the image is saved. It also means each image starts with a fresh painter: no pen, brush
        // or transform is carried over from one file to the next.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        draw(p, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    const QString path = QDir(g_root).filePath(relative);
    // The folders on the way, such as Images or Faces, are made if they are not there. The result
    // is not looked at here, because a folder that could not be made shows up as a failed save
    // just below.
    QDir().mkpath(QFileInfo(path).path());
    // The file format follows from the extension in the path, and a file of the same name is
    // replaced. The first failure ends the whole run with exit code 1, and the images saved before
    // it stay on disk.
    if (!image.save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
    ++g_written;
}

// The base of the checkbox images. The inset of 2 leaves room for the outline, which lies half
// inside and half outside the rectangle: on a 26-point canvas the box runs from 2 to 24 and its
// ink from 1 to 25, so the edge is not cut.
void box(QPainter& p, QRectF r, const QColor& fill)
{
    p.setPen(QPen(kInk, 2));
    p.setBrush(fill);
    p.drawRoundedRect(r.adjusted(2, 2, -2, -2), 4, 4);
}

// Draws over whatever is there already, so it comes after the box. The corners are fractions of
// the rectangle: at 26 points the stroke goes from about (6.5, 13.5) down to (11.2, 18.7) and up
// to (20.3, 7.3).
void tick(QPainter& p, QRectF r)
{
    p.setPen(QPen(QColor(0x2F, 0x5D, 0x22), 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath path;
    path.moveTo(r.left() + r.width() * 0.25, r.top() + r.height() * 0.52);
    path.lineTo(r.left() + r.width() * 0.43, r.top() + r.height() * 0.72);
    path.lineTo(r.left() + r.width() * 0.78, r.top() + r.height() * 0.28);
    // The box drawn before leaves its fill as the brush, and drawPath would fill even an open path
    // with it, closing the tick into a triangle.
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

// Draws the states of one checkbox on the same 26-point box, so that they can replace each other
// without a shift. The marks of the last two are placed by fixed points around the centre (13, 13)
// and must be redrawn if `s` changes; the box and the tick follow the size.
void checkboxes()
{
    const QSize s(26, 26);
    write("Images/Checkbox_Off.png", s, [](QPainter& p, QRectF r) { box(p, r, kParchment); });
    write("Images/Checkbox_Down.png", s, [](QPainter& p, QRectF r) { box(p, r, kPressed); });
    write("Images/Checkbox_On.png", s, [](QPainter& p, QRectF r) {
        box(p, r, kParchment);
        tick(p, r);
    });
    write("Images/Checkbox_Sacrificed.png", s, [](QPainter& p, QRectF r) {
        box(p, r, kParchment);
        // A drop of blood: an offering made lately.
        QPainterPath drop;
        // Two mirrored curves make the drop: one down the right side from the tip at (13, 6) to
        // the bottom at (13, 19), the other back up the left side.
        drop.moveTo(13, 6);
        drop.cubicTo(18, 13, 18, 19, 13, 19);
        drop.cubicTo(8, 19, 8, 13, 13, 6);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xA8, 0x22, 0x1C));
        p.drawPath(drop);
    });
    write("Images/Checkbox_Bargained.png", s, [](QPainter& p, QRectF r) {
        box(p, r, kParchment);
        // A knot: a bargain struck lately.
        p.setPen(QPen(QColor(0x2E, 0x4E, 0x8A), 2.2));
        p.setBrush(Qt::NoBrush);
        // The centres lie 5 apart with a radius of 4 each, so the circles overlap by 3 and read as
        // interlaced loops.
        p.drawEllipse(QPointF(10.5, 13), 4, 4);
        p.drawEllipse(QPointF(15.5, 13), 4, 4);
    });
}

// A round mark of a chooser (the council's seats, the radio buttons): a disc of `fill` inside
// an inked rim.
void inkedDisc(QPainter& p, const QRectF& r, const QColor& fill)
{
    // The outline reaches 1 beyond `r` on each side, so callers pass a rectangle smaller than the
    // canvas. The pen and brush stay set afterwards; a caller that draws a mark on the disc sets
    // its own.
    p.setPen(QPen(kInk, 2));
    p.setBrush(fill);
    p.drawEllipse(r);
}

// Every image here starts from the same disc, 22 across in a 28-point canvas, so the states line
// up when one takes the place of another. Only the fill and the mark on top differ.
void marks()
{
    const QSize s(28, 28);
    const auto ring = [](QPainter& p, const QColor& fill) { inkedDisc(p, QRectF(3, 3, 22, 22), fill); };
    write("Images/ChiefOff.png", s, [&](QPainter& p, QRectF) { ring(p, kParchment); });
    write("Images/ChiefDown.png", s, [&](QPainter& p, QRectF) { ring(p, kPressed); });
    write("Images/ChiefOn.png", s, [&](QPainter& p, QRectF) {
        ring(p, kParchment);
        // A torc for the chief.
        p.setPen(QPen(kGold.darker(120), 3, Qt::SolidLine, Qt::RoundCap));
        // Qt takes arc angles in sixteenths of a degree, counter-clockwise from three o'clock,
        // hence the factor 16 here and in the other arcs. A span of 320 degrees leaves 40 open,
        // which makes it a torc and not a closed ring.
        p.drawArc(QRectF(8, 8, 12, 12), 200 * 16, 320 * 16);
        p.setBrush(kGold);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(10.5, 19), 2, 2);
        p.drawEllipse(QPointF(17.5, 19), 2, 2);
    });
    write("Images/CouncilOn.png", s, [&](QPainter& p, QRectF) {
        ring(p, kParchment);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x7A, 0x86, 0x90));
        p.drawEllipse(QPointF(14, 14), 5.5, 5.5);
    });
}

// Works as the chief and council marks do, with a disc of 19 in a 24-point canvas: its rim runs
// from 1.5 to 22.5. The chosen state adds an ink dot of radius 5 at the centre and needs no pen,
// since a rim would make the dot larger.
void radios()
{
    const QSize s(24, 24);
    const auto disc = [](QPainter& p, const QColor& fill) { inkedDisc(p, QRectF(2.5, 2.5, 19, 19), fill); };
    write("Images/RadioOff.png", s, [&](QPainter& p, QRectF) { disc(p, kParchment); });
    write("Images/RadioDown.png", s, [&](QPainter& p, QRectF) { disc(p, kPressed); });
    write("Images/RadioOn.png", s, [&](QPainter& p, QRectF) {
        disc(p, kParchment);
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        p.drawEllipse(QPointF(12, 12), 5, 5);
    });
}

// Draws the wooden bead that the button backgrounds share, sized by the height of `r`. A height of
// 46 leaves a body of 40 with ends rounded by 20, a full half circle. Gold spots sit 20 in from
// each end with a radius of 6.4; with `knotOnLeft` there is a single spot on the left, 1.4 times
// as large, and the right end stays plain.
void bead(QPainter& p, QRectF r, bool knotOnLeft)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, kBead.lighter(135));
    g.setColorAt(1, kBead.darker(115));
    p.setPen(QPen(kBead.darker(170), 2));
    p.setBrush(g);
    const QRectF body = r.adjusted(2, 3, -2, -3);
    // A corner radius of half the height turns the ends into half circles at any size, so the
    // small bead keeps the shape of the large one.
    p.drawRoundedRect(body, body.height() / 2, body.height() / 2);
    p.setPen(Qt::NoPen);
    p.setBrush(kGold);
    const double y = body.center().y();
    const double radius = body.height() * 0.16;
    if (knotOnLeft) {
        p.drawEllipse(QPointF(body.left() + body.height() * 0.5, y), radius * 1.4, radius * 1.4);
    } else {
        p.drawEllipse(QPointF(body.left() + body.height() * 0.5, y), radius, radius);
        p.drawEllipse(QPointF(body.right() - body.height() * 0.5, y), radius, radius);
    }
}

// The plain beads differ only in size and in which spots they carry. The leader chooser's bead is
// the one with parts outside its body, so its canvas is 67 high while the bead itself keeps the
// height of 46 of the others.
void beads()
{
    write("Images/Bead.png", QSize(180, 46), [](QPainter& p, QRectF r) { bead(p, r, false); });
    // The leader chooser's bead: the right bead over a cord and tassel, which hang in the room its
    // title leaves below itself.
    write("Images/BeadChooseLeader.png", QSize(180, 67), [](QPainter& p, QRectF r) {
        const QRectF body(r.left(), r.top(), r.width(), 46);
        // This must give the centre of the gold spot that bead draws on the left. There the body
        // is inset by 2 at the side and 3 above and below, so both come to (46 - 6) / 2 + 2 = 22.
        // If the insets in bead change, this line has to follow.
        const double knot = body.left() + (body.height() - 6) * 0.5 + 2;
        p.setPen(QPen(kBead.darker(150), 2, Qt::SolidLine, Qt::RoundCap));
        // The cord starts at 42, which is inside the bead, and ends at 58, just inside the tassel
        // that begins at 56, so that no gap shows at either joint.
        p.drawLine(QPointF(knot, body.bottom() - 4), QPointF(knot, r.bottom() - 9));
        p.setPen(QPen(kBead.darker(170), 1.5));
        p.setBrush(kGold);
        QPainterPath tassel;
        tassel.moveTo(knot, r.bottom() - 11);
        tassel.lineTo(knot + 4.5, r.bottom() - 1.5);
        tassel.lineTo(knot - 4.5, r.bottom() - 1.5);
        tassel.closeSubpath();
        p.drawPath(tassel);
        // The bead goes on last and covers the upper end of the cord, which then seems to come out
        // from under it.
        bead(p, body, true);
    });
    write("Images/BeadSmall.png", QSize(120, 34), [](QPainter& p, QRectF r) { bead(p, r, false); });
    write("Images/BeadRight.png", QSize(180, 46), [](QPainter& p, QRectF r) { bead(p, r, true); });
    write("Images/IconSeason.png", QSize(22, 22), [](QPainter& p, QRectF) {
        p.setPen(QPen(kGold, 2, Qt::SolidLine, Qt::RoundCap));
        for (int i = 0; i < 8; ++i) {
            // Each ray is the same short line below the origin, turned by a further 45 degrees
            // about the centre (11, 11). The save and restore undo the turn; without them the
            // shifts and angles would add up from one ray to the next.
            p.save();
            p.translate(11, 11);
            p.rotate(i * 45);
            p.drawLine(QPointF(0, 6.5), QPointF(0, 9.5));
            p.restore();
        }
        p.setBrush(kGold);
        // The gold pen of the rays is still set, so the disc reaches 5.5 from the centre, and the
        // rays, which start at 6.5 with round caps, touch it.
        p.drawEllipse(QPointF(11, 11), 4.5, 4.5);
    });
}

// The list filter's mark: a hairline under the titles that fades towards its ends, with a small
// arrow in the middle pointing up at the current title.
void filterArrow()
{
    write("Images/FilterArrowLine_.png", QSize(240, 9), [](QPainter& p, QRectF r) {
        QLinearGradient fade(r.topLeft(), r.topRight());
        // The fade runs to ink with no opacity and not to Qt::transparent, which is a clear black;
        // the two ends thus keep the hue of the line.
        QColor clear = kInk;
        clear.setAlphaF(0);
        QColor ink = kInk;
        ink.setAlphaF(0.55);
        fade.setColorAt(0, clear);
        fade.setColorAt(0.3, ink);
        fade.setColorAt(0.7, ink);
        fade.setColorAt(1, clear);
        // The hairline lies at 7.5 to 8.5 of the 9-point height. The arrow's base at 8 rests on it
        // and its tip reaches up to 1, at the middle where the fade is at full strength.
        p.fillRect(QRectF(r.left(), r.bottom() - 1.5, r.width(), 1), fade);
        const double mid = r.center().x();
        p.setPen(Qt::NoPen);
        p.setBrush(kBead);
        p.drawPolygon(QPolygonF({{mid - 6, r.bottom() - 1}, {mid, r.bottom() - 8}, {mid + 6, r.bottom() - 1}}));
    });
}

// A round bead of the ring slider: its thumb and the ends that hold the steppers.
void sliderBead(QPainter& p, QRectF r, const QColor& base, bool ring)
{
    // The light falls from the upper left: the gradient's centre is moved there from the middle of
    // the bead. For a 28-point thumb it lies at about (9, 8.4) with a radius of 19.6, so the far
    // edge is already in the darkest shade.
    QRadialGradient g(r.center() - QPointF(r.width() * 0.18, r.height() * 0.2), r.width() * 0.7);
    g.setColorAt(0, base.lighter(150));
    g.setColorAt(1, base.darker(110));
    p.setPen(QPen(base.darker(180), 1.5));
    p.setBrush(g);
    p.drawEllipse(r.adjusted(1.5, 1.5, -1.5, -1.5));
    if (ring) {
        p.setPen(QPen(kGold, 1.5));
        p.setBrush(Qt::NoBrush);
        // The gold ring is inset by 6 on each side, which leaves a circle 16 across on the
        // 28-point thumb.
        p.drawEllipse(r.adjusted(6, 6, -6, -6));
    }
}

// Makes the thumb and the stepper ends in three states each from sliderBead: the pressed state is
// the same bead in a darker base colour and the disabled one uses a dull colour. The gold ring
// marks the thumb alone and is left off when it is disabled. The signs for the steppers are
// separate images, drawn on a clear ground.
void ringSlider()
{
    const QColor disabled(0xB8, 0xAA, 0x90);
    const QSize thumb(28, 28);
    write("Images/BtnSliderThumb_01_UP_.png", thumb, [](QPainter& p, QRectF r) { sliderBead(p, r, kBead, true); });
    write("Images/BtnSliderThumb_01_DOWN_.png", thumb,
          [](QPainter& p, QRectF r) { sliderBead(p, r, kBead.darker(130), true); });
    write("Images/BtnSliderThumb_01_DIS_.png", thumb,
          [&](QPainter& p, QRectF r) { sliderBead(p, r, disabled, false); });
    // The groove, drawn stretched sideways between its rounded 4-point ends.
    write("Images/SliderTrack.png", QSize(24, 8), [](QPainter& p, QRectF r) {
        // Dark above and light below makes the groove look sunk in. The bar is 5 high with a
        // corner radius of 2.5, so its ends are half circles.
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, kInk.lighter(120));
        g.setColorAt(1, kPressed);
        p.setPen(QPen(kInk, 1));
        p.setBrush(g);
        p.drawRoundedRect(r.adjusted(0.5, 1.5, -0.5, -1.5), 2.5, 2.5);
    });
    const QSize end(34, 34);
    write("Images/BtnSliderEnd_01_UP_.png", end, [](QPainter& p, QRectF r) { sliderBead(p, r, kBead, false); });
    write("Images/BtnSliderEnd_01_DOWN_.png", end,
          [](QPainter& p, QRectF r) { sliderBead(p, r, kBead.darker(135), false); });
    write("Images/BtnSliderEnd_01_DIS_.png", end, [&](QPainter& p, QRectF r) { sliderBead(p, r, disabled, false); });
    // A parchment stroke shared by the minus and the plus, light enough to show on the brown beads
    // that hold them.
    const QPen sign(kParchment, 2.6, Qt::SolidLine, Qt::RoundCap);
    write("Images/IconDecrease_.png", QSize(14, 14), [&](QPainter& p, QRectF) {
        p.setPen(sign);
        p.drawLine(QPointF(2.5, 7), QPointF(11.5, 7));
    });
    write("Images/IconIncrease_.png", QSize(14, 14), [&](QPainter& p, QRectF) {
        p.setPen(sign);
        // The same stroke as the minus, crossed by an upright one of equal length, so that the two
        // signs match in size and height.
        p.drawLine(QPointF(2.5, 7), QPointF(11.5, 7));
        p.drawLine(QPointF(7, 2.5), QPointF(7, 11.5));
    });
    // The holy place made smaller: a stone course taken down, an arrow pointing below it.
    write("Images/IconReduce_.png", QSize(18, 18), [&](QPainter& p, QRectF) {
        p.setPen(QPen(kParchment, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(3, 15.5), QPointF(15, 15.5));
        p.drawLine(QPointF(9, 2.5), QPointF(9, 11.5));
        p.drawPolyline(QPolygonF{QPointF(5, 8), QPointF(9, 12), QPointF(13, 8)});
    });
}

// Draws the runes in a 20-point square and their dark background disc as a separate 26-point
// image. The same points appear again in buildRunes, enlarged five times; a rune changed here must
// be changed there too for the two to stay alike.
void runes()
{
    write("Images/AdvisorRuneBackground.png", QSize(26, 26), [](QPainter& p, QRectF) {
        p.setPen(QPen(kGold.darker(140), 1.5));
        p.setBrush(QColor(0x2A, 0x1C, 0x10));
        p.drawEllipse(QRectF(1, 1, 24, 24));
    });
    const QSize s(20, 20);
    const QPen pen(kGold, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    write("Images/RuneDeityStorm.png", s, [&](QPainter& p, QRectF) {
        p.setPen(pen);
        // One open stroke from the top to the bottom with a step back at the middle, which reads
        // as lightning. The rounded joins and ends are in the shared pen.
        p.drawPolyline(QPolygonF({{12, 2}, {6, 10}, {13, 10}, {8, 18}}));
    });
    write("Images/RuneDeityHearth.png", s, [&](QPainter& p, QRectF) {
        p.setPen(pen);
        p.drawPolygon(QPolygonF({{10, 3}, {17, 16}, {3, 16}}));
        p.drawLine(QPointF(10, 9), QPointF(10, 16));
    });
    write("Images/RuneDeityHill.png", s, [&](QPainter& p, QRectF) {
        p.setPen(pen);
        // The first half turn from three o'clock is the upper half of the ellipse: it rises from
        // (17, 15) to 6 at the top and comes down at (3, 15). The ground line at 16 runs just
        // under both ends and a little beyond them.
        p.drawArc(QRectF(3, 6, 14, 18), 0, 180 * 16);
        p.drawLine(QPointF(2, 16), QPointF(18, 16));
    });
    write("Images/RuneDeityRoad.png", s, [&](QPainter& p, QRectF) {
        p.setPen(pen);
        p.drawLine(QPointF(4, 3), QPointF(16, 17));
        p.drawLine(QPointF(16, 3), QPointF(4, 17));
        p.drawLine(QPointF(10, 3), QPointF(10, 17));
    });
}

// The small marks of the game's lists: nearness, alliance, visits, ways of life, holy places, rituals,
// raid outcomes and fortifications. Each is a simple figure drawn in ink (or in the colour of
// its outcome) on a clear 24-point square.
enum class Figure { Dot, Tick, Horns, Shoe, Wheel, Star, Triangle, House, GreatHouse, Sprout, Flame, Cross, Eye,
                    Lines, Disc, Ring, ArrowUp, ArrowDown, Bars, Tower, Links };

// Draws one mark in a 24-point square with fixed coordinates, so the canvas in listMarks has to
// keep that size. The pen and an empty brush are set once at the start: figures are outlines
// unless their case sets the brush to `colour`. `fill` matters to the tower alone.
void figure(QPainter& p, Figure f, const QColor& colour, double fill)
{
    const QPen pen(colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (f) {
    case Figure::Dot:
        p.drawEllipse(QRectF(3, 3, 18, 18));
        // The brush is set between the two circles on purpose: the outer one stays open and only
        // the inner dot is filled. The eye below works in the same order.
        p.setBrush(colour);
        p.drawEllipse(QPointF(12, 12), 3, 3);
        break;
    case Figure::Tick: p.drawPolyline(QPolygonF({{5, 13}, {10, 18}, {19, 6}})); break;
    case Figure::Horns:
        // Starting at 90 degrees, half a turn draws the left half of the first ellipse; starting
        // at -90, the right half of the second. The bar joins them at the top, from 7 to 17.
        p.drawArc(QRectF(3, 5, 9, 12), 90 * 16, 180 * 16);
        p.drawArc(QRectF(12, 5, 9, 12), -90 * 16, 180 * 16);
        p.drawLine(QPointF(7, 5), QPointF(17, 5));
        break;
    // The arc is the upper half of its ellipse and ends at height 13 on both sides, exactly where
    // the two straight legs begin.
    case Figure::Shoe: p.drawArc(QRectF(5, 4, 14, 18), 0, 180 * 16); p.drawLine(QPointF(5, 13), QPointF(5, 20));
        p.drawLine(QPointF(19, 13), QPointF(19, 20)); break;
    case Figure::Wheel:
        p.drawEllipse(QRectF(3, 3, 18, 18));
        p.drawLine(QPointF(12, 3), QPointF(12, 21));
        p.drawLine(QPointF(3, 12), QPointF(21, 12));
        break;
    // Outer and inner corners take turns around the star, ten points for five tips.
    case Figure::Star: p.drawPolygon(QPolygonF({{12, 3}, {14.5, 9.5}, {21, 10}, {16, 14}, {18, 21}, {12, 17}, {6, 21},
                                                {8, 14}, {3, 10}, {9.5, 9.5}})); break;
    case Figure::Triangle: p.drawPolygon(QPolygonF({{12, 5}, {19, 19}, {5, 19}})); break;
    case Figure::House: p.drawPolyline(QPolygonF({{4, 11}, {12, 4}, {20, 11}})); p.drawRect(QRectF(6, 11, 12, 9)); break;
    case Figure::GreatHouse:
        p.drawPolyline(QPolygonF({{3, 10}, {12, 3}, {21, 10}}));
        p.drawPolyline(QPolygonF({{6, 12}, {12, 8}, {18, 12}}));
        p.drawRect(QRectF(5, 12, 14, 9));
        break;
    case Figure::Sprout:
        p.drawPolyline(QPolygonF({{4, 12}, {12, 5}, {20, 12}}));
        p.drawLine(QPointF(12, 21), QPointF(12, 11));
        p.drawArc(QRectF(12, 9, 7, 6), 90 * 16, 180 * 16);
        break;
    case Figure::Flame: p.drawPolygon(QPolygonF({{12, 3}, {18, 14}, {12, 21}, {6, 14}})); break;
    case Figure::Cross: p.drawLine(QPointF(5, 5), QPointF(19, 19)); p.drawLine(QPointF(19, 5), QPointF(5, 19)); break;
    case Figure::Eye:
        p.drawEllipse(QRectF(3, 7, 18, 10));
        p.setBrush(colour);
        p.drawEllipse(QPointF(12, 12), 2.5, 2.5);
        break;
    case Figure::Lines:
        for (int y : {6, 12, 18}) p.drawLine(QPointF(4, y), QPointF(20, y));
        break;
    case Figure::Disc: p.setBrush(colour); p.drawEllipse(QRectF(5, 5, 14, 14)); break;
    case Figure::Ring: p.drawEllipse(QRectF(5, 5, 14, 14)); break;
    case Figure::ArrowUp: p.drawPolyline(QPolygonF({{5, 12}, {12, 4}, {19, 12}})); p.drawLine(QPointF(12, 4), QPointF(12, 20)); break;
    case Figure::ArrowDown: p.drawPolyline(QPolygonF({{5, 12}, {12, 20}, {19, 12}})); p.drawLine(QPointF(12, 4), QPointF(12, 20)); break;
    case Figure::Bars:
        for (int x : {6, 10, 14, 18}) p.drawLine(QPointF(x, 6), QPointF(x, 20));
        p.drawLine(QPointF(4, 10), QPointF(20, 10));
        break;
    case Figure::Tower:
        p.drawRect(QRectF(6, 6, 12, 15));
        p.drawPolyline(QPolygonF({{6, 6}, {6, 3}, {9, 3}, {9, 6}}));
        p.drawPolyline(QPolygonF({{15, 6}, {15, 3}, {18, 3}, {18, 6}}));
        // The level rises from the floor of the tower at 21, up to 14 high: a `fill` of 1 covers 7
        // to 21 and one of 0.25 covers 17.5 to 21. At 0 the tower stays an empty outline.
        if (fill > 0) p.fillRect(QRectF(7, 21 - 14 * fill, 10, 14 * fill), colour);
        break;
    case Figure::Links:
        // Two rings linked through each other: a bond between two clans.
        p.drawEllipse(QRectF(3, 6, 12, 12));
        // The second circle is set 6 to the right of the first, half its width, so that each
        // passes through the centre of the other.
        p.drawEllipse(QRectF(9, 6, 12, 12));
        break;
    }
}

// Draws the list marks from one table: a row gives the file name, the figure, its colour and the
// tower's level. A new mark with an existing figure needs only a row here; a new figure needs a
// value in Figure and a case in figure as well.
void listMarks()
{
    // Green and red separate the good and the bad outcome wherever two rows share a figure, as the
    // star and the horns do, so the colour alone tells those pairs apart.
    const QColor won(0x2F, 0x5D, 0x22);
    const QColor lost(0x9A, 0x2A, 0x1A);
    const QColor grey(0x8A, 0x7F, 0x70);
    // A row of the table. `name` is put into the file name as it stands, so a trailing underscore
    // belongs to it, and the extension is added when the image is written.
    struct Mark {
        const char* name;
        Figure figure;
        QColor colour;
        double fill;
    };
    const Mark marks[] = {
        {"Rune_Near_", Figure::Dot, kInk, 0},           {"VisitedTick", Figure::Tick, won, 0},
        {"Rune_Ally_", Figure::Links, kInk, 0},
        {"Rune_TypeRam_", Figure::Horns, kInk, 0},       {"Rune_TypeHorset_", Figure::Shoe, kInk, 0},
        {"Rune_TypeChariot_", Figure::Wheel, kInk, 0},   {"RuneDeity_Kulmaren_", Figure::Star, kBead, 0},
        {"RuneDeity_Ambrena_", Figure::Flame, kBead, 0}, {"RuneDeity_OstramKel_", Figure::Lines, kBead, 0},
        {"RuneDeity_Man_", Figure::Eye, kBead, 0},       {"RuneDeity_Fennavel_", Figure::Horns, kBead, 0},
        {"Rune_Shrine_", Figure::Triangle, kInk, 0},     {"Rune_Temple_", Figure::House, kInk, 0},
        {"Rune_GreatTemple_", Figure::GreatHouse, kInk, 0}, {"Rune_Temple_Sprouted", Figure::Sprout, won, 0},
        {"Rune_Shrine_Sprouted", Figure::Sprout, won, 0}, {"Rune_Sacrifice_", Figure::Flame, lost, 0},
        {"Rune_Bargained", Figure::Cross, kBead, 0},     {"Rune_Secret_", Figure::Eye, kInk, 0},
        {"Rune_Details_", Figure::Lines, kInk, 0},       {"RitualPerformedRecently", Figure::Disc, kGold, 0},
        {"RitualPerformed", Figure::Ring, kGold, 0},     {"RitualFailed", Figure::Cross, lost, 0},
        {"RuneRaid_Victory_", Figure::ArrowUp, won, 0},  {"RuneRaid_Loss_", Figure::ArrowDown, lost, 0},
        {"RuneTributeRaid_Victory_", Figure::Disc, won, 0}, {"RuneTributeRaid_Loss_", Figure::Disc, lost, 0},
        {"RuneRaidHerd_Victory_", Figure::Horns, won, 0}, {"RuneRaidHerd_Loss_", Figure::Horns, lost, 0},
        {"RuneRaidHonor_Victory_", Figure::Star, won, 0}, {"RuneRaidHonor_Loss_", Figure::Star, lost, 0},
        {"War_Victory", Figure::ArrowUp, kGold, 0},      {"War_Loss", Figure::ArrowDown, kBead, 0},
        {"InconclusiveBattle_", Figure::Ring, grey, 0},  {"Rune_Palisade_", Figure::Bars, kInk, 0},
        {"Rune_Hillfort_", Figure::Tower, kInk, 1.0},    {"Rune_Hillfort1_", Figure::Tower, kInk, 0.75},
        {"Rune_Hillfort2_", Figure::Tower, kInk, 0.5},   {"Rune_Hillfort3_", Figure::Tower, kInk, 0.25},
        {"Rune_Hillfort4_", Figure::Tower, lost, 0},
        // The sample's spirits.
        {"RuneSpiritBramble", Figure::Sprout, kBead, 0}, {"RuneSpiritStag", Figure::Horns, kBead, 0},
        {"RuneSpiritHollow", Figure::Ring, kBead, 0},
    };
    // The rows are drawn independently, each to a file of its own, so their order does not matter,
    // but a name used twice would make the later row overwrite the earlier one.
    for (const Mark& m : marks)
        write(QStringLiteral("Images/%1.png").arg(QLatin1String(m.name)), QSize(24, 24),
              [&](QPainter& p, QRectF) { figure(p, m.figure, m.colour, m.fill); });
}

// The colours of one portrait before ageing. `name` points to a string literal and is not owned.
// `longHair` does two things: it adds the hair behind the head and keeps the beard off.
struct FaceLook {
    const char* name;
    QColor skin;
    QColor hair;
    QColor cloak;
    bool longHair;
};

// Gathers the looks first, three written out by hand and 51 derived from the nursery table, and
// then draws each at three ages. That gives 54 looks and 162 files, named by the look and the
// letter of the age, as in Faces/herd1y.png.
void faces()
{
    std::vector<FaceLook> looks = {
        {"FaceA01", QColor(0xE8, 0xC3, 0x9E), QColor(0xB5, 0x6A, 0x2A), QColor(0x5E, 0x7A, 0x3A), true},
        {"FaceA02", QColor(0xD9, 0xAE, 0x88), QColor(0x3A, 0x2A, 0x1E), QColor(0x7A, 0x2E, 0x22), false},
        {"FaceA03", QColor(0xC8, 0x96, 0x6E), QColor(0x8A, 0x6A, 0x3A), QColor(0x2E, 0x4E, 0x7A), false},
    };
    // The portraits the nursery gives its leaders, by calling: the women with long hair, the men
    // bearded from middle age. Skin, hair and cloak go round small palettes so that neighbours
    // in the list differ.
    const struct {
        // The first part of the file name; the age letter comes after it.
        const char* name;
        bool woman;
    } nursery[] = {
        {"herd1", false},  {"herd2", false},  {"herd3", true},    {"herd4", true},    {"herd5", false},
        {"herd6", true},   {"heal1", true},   {"heal11", true},   {"heal2", true},    {"heal3", true},
        {"hunt1", false},  {"hunt2", false},  {"hunt3", true},    {"hunt4", true},    {"lore1", false},
        {"lore2", false},  {"lore3", false},  {"magic1", false},  {"magic2", false},  {"magic3", true},
        {"magic4", true},  {"magic5", false}, {"magic6", true},   {"noble1", false},  {"noble2", false},
        {"noble3", true},  {"noble4", true},  {"noble5", true},   {"noble6", false},  {"shaman1", false},
        {"shaman2", true}, {"shaman3", true}, {"shaman4", true},  {"trader1", false}, {"trader2", false},
        {"trader3", true}, {"trader4", true}, {"trader5", true},  {"trader6", false}, {"trick1", false},
        {"trick2", false}, {"trick3", true},  {"trick4", true},   {"war1", false},    {"war2", false},
        {"war3", true},    {"war4", true},    {"war5", true},     {"war6", false},    {"war7", true},
        {"war8", false},
    };
    // The palettes hold five, six and seven colours. These lengths have no common factor, and the
    // steps through the hair and cloak colours, 5 and 3, have none with their own length either,
    // so a combination comes back only after 210 entries.
    const QColor skins[] = {QColor(0xEA, 0xC8, 0xA4), QColor(0xD2, 0xA6, 0x7E), QColor(0xB8, 0x86, 0x5E),
                            QColor(0xE0, 0xB6, 0x92), QColor(0x9C, 0x6E, 0x4A)};
    const QColor hairs[] = {QColor(0x3A, 0x2A, 0x1E), QColor(0xB5, 0x6A, 0x2A), QColor(0xD8, 0xB0, 0x5A),
                            QColor(0x6A, 0x4A, 0x2E), QColor(0x1E, 0x1A, 0x18), QColor(0x8A, 0x3A, 0x1E)};
    const QColor cloaks[] = {QColor(0x5E, 0x7A, 0x3A), QColor(0x7A, 0x2E, 0x22), QColor(0x2E, 0x4E, 0x7A),
                             QColor(0x6A, 0x4E, 0x7A), QColor(0x8A, 0x6A, 0x2A), QColor(0x3E, 0x6A, 0x6A),
                             QColor(0x5A, 0x3A, 0x2A)};
    // The place in the list decides the colours: entry 0 gets skin 0, hair 1 and cloak 2, and
    // entry 1 gets skin 1, hair 0 and cloak 5. Inserting a name in the middle of the table, or
    // adding a colour to a palette, therefore changes the faces of other leaders. New names at the
    // end leave the rest as they are.
    for (size_t i = 0; i < std::size(nursery); ++i)
        looks.push_back({nursery[i].name, skins[i % std::size(skins)], hairs[(i * 5 + 1) % std::size(hairs)],
                         cloaks[(i * 3 + 2) % std::size(cloaks)], nursery[i].woman});
    // y young, m middle-aged, o old: the hair greys with age.
    const struct {
        // The suffix completes the file name, `grey` is the share of grey in the hair from 0 to 1,
        // and `beard` takes effect only for looks without long hair.
        const char* suffix;
        double grey;
        bool beard;
    } ages[] = {{"y", 0.0, false}, {"m", 0.3, true}, {"o", 0.85, true}};
    for (const auto& look : looks) {
        for (const auto& age : ages) {
            const QColor grey(0xD8, 0xD4, 0xCC);
            // Blends each channel in a straight line towards the grey. For the dark hair with red
            // 58 at an age share of 0.85, the grey's red of 216 gives 58 * 0.15 + 216 * 0.85,
            // about 192. A share of 0 returns the colour unchanged.
            const auto mix = [&](const QColor& a) {
                return QColor::fromRgbF(a.redF() * (1 - age.grey) + grey.redF() * age.grey,
                                        a.greenF() * (1 - age.grey) + grey.greenF() * age.grey,
                                        a.blueF() * (1 - age.grey) + grey.blueF() * age.grey);
            };
            const QColor hair = mix(look.hair);
            write(QStringLiteral("Faces/%1%2.png").arg(QLatin1String(look.name), QLatin1String(age.suffix)),
                  QSize(78, 102), [&](QPainter& p, QRectF r) {
                      // The portrait is painted from back to front, and each layer hides part of
                      // the one before: ground, cloak, long hair, head, hair on top, beard, then
                      // eyes and mouth. Changing the order would, for one, put the long hair over
                      // the face. No outline is used until the mouth.
                      QRadialGradient sky(QPointF(39, 40), 70);
                      sky.setColorAt(0, QColor(0xEF, 0xE2, 0xC2));
                      sky.setColorAt(1, QColor(0xB8, 0xA0, 0x78));
                      p.setPen(Qt::NoPen);
                      p.setBrush(sky);
                      p.drawRoundedRect(r, 6, 6);
                      // Cloak and shoulders.
                      p.setBrush(look.cloak);
                      // The ellipse is centred on the lower edge of the canvas, at 102, so its
                      // lower half falls outside and is cut off. What remains are the shoulders,
                      // which start at 72, just under the chin.
                      p.drawEllipse(QRectF(6, 72, 66, 60));
                      p.setBrush(look.cloak.darker(130));
                      p.drawEllipse(QPointF(39, 80), 4, 4);
                      // Hair behind the head.
                      p.setBrush(hair);
                      // The block is 40 wide and the head painted over it 32, so 4 points of hair
                      // show on each side, and it falls to 76, past the chin at 66.
                      if (look.longHair) p.drawRoundedRect(QRectF(19, 20, 40, 56), 16, 16);
                      // Head.
                      p.setBrush(look.skin);
                      p.drawEllipse(QRectF(23, 24, 32, 42));
                      // Hair on top.
                      p.setBrush(hair);
                      // A chord over half a turn is filled down to a straight edge, here at 33,
                      // which gives the forehead its hairline. It is wider than the head and
                      // starts 6 above it, so it covers the top completely.
                      p.drawChord(QRectF(21, 18, 36, 30), 0, 180 * 16);
                      // The lower half of its ellipse, from 57 down to 70, so that it covers the
                      // chin and hangs 4 below it. The mouth is drawn afterwards at 57 and stays
                      // visible along the upper edge of the beard.
                      if (age.beard && !look.longHair) p.drawChord(QRectF(24, 44, 30, 26), 180 * 16, 180 * 16);
                      // Eyes.
                      p.setBrush(QColor(0x2A, 0x1C, 0x10));
                      p.drawEllipse(QPointF(33, 43), 2, 2);
                      p.drawEllipse(QPointF(45, 43), 2, 2);
                      // The mouth is a darker shade of the skin and so suits every skin colour of
                      // the palette.
                      p.setPen(QPen(look.skin.darker(140), 1.5));
                      p.drawLine(QPointF(36, 57), QPointF(42, 57));
                  });
        }
    }
}

// Paints a mosaic of 12 by 9 blocks, each 10 points wide, which fills the canvas of 120 by 90
// exactly. The tone comes from arithmetic on the block's position and not from chance, so every
// run writes the same picture.
void scenePlaceholder()
{
    write("Images/scenePixellated.png", QSize(120, 90), [](QPainter& p, QRectF) {
        // The index moves on by 2 of the 5 tones from one column to the next and by 3 from row to
        // row, or by 1 at the break between rows 4 and 5. It is never 0, so no two blocks that
        // share an edge have the same tone.
        const QColor tones[] = {QColor(0x8A, 0x9A, 0x6A), QColor(0x6E, 0x80, 0x58), QColor(0xA8, 0xB0, 0x80),
                                QColor(0x9A, 0x8A, 0x6A), QColor(0x7A, 0x8E, 0xA0)};
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 12; ++x)
                p.fillRect(QRectF(x * 10, y * 10, 10, 10), tones[(x * 7 + y * 3 + (y > 4 ? 1 : 3)) % 5]);
    });
}
// A side's shield on the battle track, with a mark of its people.
void shield(QPainter& p, QRectF r, const QColor& fill, const std::function<void(QPainter&, QRectF)>& mark)
{
    // The sides run straight down for 55 percent of the height and then curve in to a point at the
    // bottom centre. `mark` is drawn last, over the fill, and is given the inset rectangle `s`: on
    // a 24 by 30 canvas that is 20 by 26, starting at (2, 2).
    QPainterPath path;
    const QRectF s = r.adjusted(2, 2, -2, -2);
    path.moveTo(s.left(), s.top());
    path.lineTo(s.right(), s.top());
    path.lineTo(s.right(), s.top() + s.height() * 0.55);
    path.quadTo(s.right(), s.bottom() - 2, s.center().x(), s.bottom());
    path.quadTo(s.left(), s.bottom() - 2, s.left(), s.top() + s.height() * 0.55);
    path.closeSubpath();
    p.setPen(QPen(kInk, 1.6));
    p.setBrush(fill);
    p.drawPath(path);
    // Sets up a parchment outline for the mark, so most marks need only draw their lines. One that
    // wants a filled shape sets its own brush.
    p.setPen(QPen(kParchment, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    mark(p, s);
}

// Builds the shields from a few marks that are reused in different colours, so it is the pair of
// colour and mark that identifies a side. The wall and the herds are drawn without a shield but on
// the same canvas, which lets all of them stand side by side on the track.
void battleIcons()
{
    const QSize s(24, 30);
    // The marks measure from the edges of the rectangle that shield hands them, with more room
    // left at the bottom, where the shield narrows. The stripe, for example, runs from 6 to 23 on
    // the 30-point canvas.
    const auto stripe = [](QPainter& p, QRectF r) { p.drawLine(QPointF(r.center().x(), r.top() + 4), QPointF(r.center().x(), r.bottom() - 5)); };
    const auto cross = [](QPainter& p, QRectF r) {
        p.drawLine(QPointF(r.left() + 5, r.top() + 5), QPointF(r.right() - 5, r.bottom() - 9));
        p.drawLine(QPointF(r.right() - 5, r.top() + 5), QPointF(r.left() + 5, r.bottom() - 9));
    };
    const auto ring = [](QPainter& p, QRectF r) { p.drawEllipse(QPointF(r.center().x(), r.top() + r.height() * 0.42), 5, 5); };
    const auto horns = [](QPainter& p, QRectF r) {
        QPainterPath path;
        path.moveTo(r.left() + 4, r.top() + 5);
        // The control point lies 18 below the top, but the curve goes only halfway to it: from its
        // ends at 5 it dips to 11.5 in the middle.
        path.quadTo(r.center().x(), r.top() + 18, r.right() - 4, r.top() + 5);
        p.drawPath(path);
    };
    const auto chevron = [](QPainter& p, QRectF r) {
        p.drawPolyline(QPolygonF({QPointF(r.left() + 4, r.top() + 14), QPointF(r.center().x(), r.top() + 6), QPointF(r.right() - 4, r.top() + 14)}));
    };
    const auto dot = [](QPainter& p, QRectF r) {
        p.setBrush(kParchment);
        p.drawEllipse(QPointF(r.center().x(), r.top() + r.height() * 0.42), 3, 3);
    };
    write("Images/BattleIcon_Us.png", s, [&](QPainter& p, QRectF r) { shield(p, r, QColor(0x2F, 0x5D, 0x7A), stripe); });
    write("Images/BattleIcon_Them.png", s, [&](QPainter& p, QRectF r) { shield(p, r, QColor(0x8E, 0x2A, 0x1E), cross); });
    write("Images/BattleIconMelkarinor.png", s, [&](QPainter& p, QRectF r) { shield(p, r, QColor(0x7A, 0x5A, 0x1E), horns); });
    write("Images/BattleIconSaskaron.png", s, [&](QPainter& p, QRectF r) { shield(p, r, QColor(0x8E, 0x2A, 0x1E), chevron); });
    write("Images/BattleIconCharioteer.png", s, [&](QPainter& p, QRectF r) { shield(p, r, QColor(0x6A, 0x2E, 0x5E), ring); });
    write("Images/BattleIcon_Elves.png", s, [&](QPainter& p, QRectF r) { shield(p, r, QColor(0x3E, 0x6E, 0x2E), stripe); });
    write("Images/BattleIcon_Merrovi.png", s, [&](QPainter& p, QRectF r) { shield(p, r, QColor(0x2E, 0x5E, 0x6A), ring); });
    write("Images/BattleIcon_Dwarves.png", s, [&](QPainter& p, QRectF r) { shield(p, r, QColor(0x55, 0x55, 0x5A), chevron); });
    write("Images/BattleIcon_Troll.png", s, [&](QPainter& p, QRectF r) { shield(p, r, QColor(0x33, 0x2A, 0x22), dot); });
    write("Images/BattleIcon_Wall_.png", s, [](QPainter& p, QRectF r) {
        p.setPen(QPen(kInk, 1.4));
        p.setBrush(QColor(0x9A, 0x92, 0x84));
        QPainterPath wall;
        const double top = r.top() + 6;
        wall.moveTo(r.left() + 2, r.bottom() - 2);
        wall.lineTo(r.left() + 2, top);
        // Each turn adds one raised and one lowered stretch, 3.5 wide each, and ends back at the
        // top edge where the next turn starts, with x at 2, 9 and 16. The path has to go on
        // without a break, since the whole wall is filled as one outline.
        for (int i = 0; i < 3; ++i) {
            const double x = r.left() + 2 + i * 7;
            wall.lineTo(x + 3.5, top);
            wall.lineTo(x + 3.5, top + 4);
            wall.lineTo(x + 7, top + 4);
            wall.lineTo(x + 7, top);
        }
        wall.lineTo(r.right() - 2, r.bottom() - 2);
        wall.closeSubpath();
        p.drawPath(wall);
        p.setPen(QPen(kInk, 0.8));
        // The courses of stone start below the notches, which are 4 deep, and stop short of the
        // lower outline: on this canvas they lie at 15, 20 and 25.
        for (double y = top + 9; y < r.bottom() - 3; y += 5) p.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 3, y));
    });
    // Draws the animal's body and then a horn on each side, over the outline of the body so that
    // they look joined to it. Attack and defence differ in the colour of the hide alone.
    const auto herd = [](QPainter& p, QRectF r, const QColor& fill) {
        p.setPen(QPen(kInk, 1.4));
        p.setBrush(fill);
        p.drawEllipse(QRectF(r.left() + 5, r.top() + 9, r.width() - 10, r.height() - 14));
        p.setPen(QPen(kInk, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(r.left() + 7, r.top() + 11), QPointF(r.left() + 2, r.top() + 5));
        p.drawLine(QPointF(r.right() - 7, r.top() + 11), QPointF(r.right() - 2, r.top() + 5));
    };
    write("Images/BattleIcon_HerdAttack.png", s, [&](QPainter& p, QRectF r) { herd(p, r, QColor(0xA0, 0x6A, 0x3A)); });
    write("Images/BattleIcon_HerdDefend.png", s, [&](QPainter& p, QRectF r) { herd(p, r, QColor(0xD8, 0xC0, 0x90)); });
    write("Images/BattleVP.png", QSize(24, 6), [](QPainter& p, QRectF r) {
        QLinearGradient fade(r.left(), 0, r.right(), 0);
        fade.setColorAt(0, kGold);
        fade.setColorAt(1, kGold.darker(140));
        // The inset leaves one clear column at the right and a clear row above and below, so the
        // band does not touch those edges of its canvas.
        p.fillRect(r.adjusted(0, 1, -1, -1), fade);
    });
    // Made in the way of the scene mosaic, with 16 by 12 blocks and six tones. The factors again
    // differ from a multiple of the number of tones, so neighbouring blocks never match; a seventh
    // tone would call for new factors.
    write("Images/combatPixellated.png", QSize(160, 120), [](QPainter& p, QRectF) {
        const QColor tones[] = {QColor(0x6A, 0x4E, 0x3A), QColor(0x8A, 0x5A, 0x3E), QColor(0x5A, 0x60, 0x4A),
                                QColor(0x9A, 0x78, 0x5A), QColor(0x4E, 0x46, 0x40), QColor(0x7A, 0x3A, 0x2E)};
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 16; ++x)
                p.fillRect(QRectF(x * 10, y * 10, 10, 10), tones[(x * 5 + y * 7 + (y > 6 ? 2 : 0)) % 6]);
    });
}

}  // namespace

// The clan's mood on the Clan screen: a bronze medallion with a face, bright and smiling at the
// best moods, grey and scowling at the worst. Drawn at twice the 96 points shown.
void moodFaces()
{
    // One row for each mood. `cheer` steers nearly everything in the face: the field's colours,
    // the cheeks, the eyes and the mouth. `anger` only bends the brows, which is how Ugly looks
    // angrier than Grim although its cheer is higher. `word` goes into the file name.
    const struct {
        const char* word;
        double cheer;  // 1 the best mood, -1 the worst
        double anger;  // drawn brows
    } moods[] = {
        {"Jubilant", 1.0, 0},      {"Splendid", 0.8, 0},   {"Happy", 0.6, 0},      {"Contented", 0.4, 0},
        {"Optimistic", 0.25, 0},   {"Reserved", 0.0, 0},   {"Worried", -0.25, 0},  {"Dissatisfied", -0.45, 0.4},
        {"Gloomy", -0.6, 0},       {"Ugly", -0.8, 1.0},    {"Grim", -1.0, 0.6},
    };
    for (const auto& mood : moods) {
        write(QStringLiteral("Images/Mood%1_.png").arg(QLatin1String(mood.word)), QSize(192, 192), [&](QPainter& p, QRectF r) {
            const QPointF c = r.center();
            // Moves the range from -1..1 to 0..1 for blending, so Reserved, with a cheer of 0,
            // lies exactly halfway between the cold and the warm colours.
            const double t = (mood.cheer + 1) / 2;  // 0 worst, 1 best
            const auto mixed = [t](const QColor& bad, const QColor& good) {
                return QColor::fromRgbF(bad.redF() + (good.redF() - bad.redF()) * t, bad.greenF() + (good.greenF() - bad.greenF()) * t,
                                        bad.blueF() + (good.blueF() - bad.blueF()) * t);
            };
            // The bronze rim with its studs.
            QRadialGradient rim(c - QPointF(20, 24), 110);
            rim.setColorAt(0, QColor(0xD8, 0xA8, 0x58));
            rim.setColorAt(1, QColor(0x6A, 0x44, 0x1C));
            p.setPen(QPen(QColor(0x3E, 0x26, 0x10), 3));
            p.setBrush(rim);
            p.drawEllipse(c, 92, 92);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0xF0, 0xD0, 0x88));
            for (int i = 0; i < 12; ++i) {
                // Twelve studs at steps of 30 degrees. Their distance of 83 from the centre is
                // midway between the edge of the field at 74 and that of the rim at 92.
                const double a = i * 3.14159 / 6;
                p.drawEllipse(c + QPointF(std::cos(a) * 83, std::sin(a) * 83), 3.2, 3.2);
            }
            // The face's field: warm gold when the clan is glad, cold slate when it is sullen.
            QRadialGradient field(c - QPointF(16, 20), 90);
            field.setColorAt(0, mixed(QColor(0xA8, 0xA8, 0xA0), QColor(0xFA, 0xE0, 0x98)));
            field.setColorAt(1, mixed(QColor(0x5A, 0x62, 0x6A), QColor(0xC8, 0x8A, 0x30)));
            p.setPen(QPen(QColor(0x3E, 0x26, 0x10), 2));
            p.setBrush(field);
            p.drawEllipse(c, 74, 74);
            const QColor ink(0x3A, 0x22, 0x10);
            // Cheeks flush at the best moods.
            if (mood.cheer > 0.3) {
                p.setPen(Qt::NoPen);
                // The flush is laid on by opacity: 90 of 255 for Jubilant but only 36 for
                // Contented, and moods up to 0.3 have none.
                p.setBrush(QColor(0xE0, 0x70, 0x50, int(90 * mood.cheer)));
                p.drawEllipse(c + QPointF(-42, 16), 14, 10);
                p.drawEllipse(c + QPointF(42, 16), 14, 10);
            }
            // Eyes: wide and bright, narrowing as the mood sours.
            p.setPen(Qt::NoPen);
            p.setBrush(ink);
            // The eye's half height goes from 6 at the worst mood to 9 at the best; its width
            // follows at nine tenths of that.
            const double eye = 6 + 3 * t;
            // Draws the left and the right half with the same code: `side` mirrors the horizontal
            // offsets, and the heights are equal for both.
            for (const int side : {-1, 1}) {
                if (mood.cheer >= 0.9) {
                    // Only Jubilant gets here: its eyes are upward arcs, as if squeezed shut by
                    // laughter. The pen and brush are put back afterwards, because the other eye
                    // and the shapes that follow expect a filled shape without an outline.
                    p.setPen(QPen(ink, 6, Qt::SolidLine, Qt::RoundCap));
                    p.setBrush(Qt::NoBrush);
                    p.drawArc(QRectF(c.x() + side * 28 - 12, c.y() - 26, 24, 20), 20 * 16, 140 * 16);
                    p.setPen(Qt::NoPen);
                    p.setBrush(ink);
                } else {
                    p.drawEllipse(c + QPointF(side * 28, -14), eye * 0.9, eye);
                }
                // Brows: level when calm, slanting down to the nose in anger, up in worry.
                const double slant = mood.anger > 0 ? -mood.anger * 12 : (mood.cheer < 0 ? -mood.cheer * 9 : 0);
                p.setPen(QPen(ink, 5, Qt::SolidLine, Qt::RoundCap));
                const double inner = mood.anger > 0 ? slant : -slant;
                // The first point is the end at the nose, the second the outer end, and heights
                // count downwards. For Ugly, with an anger of 1, the nose end comes to 18 above
                // the centre and the outer end to about 40, a steep frown. At a cheer of 0 the
                // ends are only 2 apart.
                p.drawLine(c + QPointF(side * 14, -34 - inner * 0.5 + (mood.anger > 0 ? 10 : 0)), c + QPointF(side * 42, -36 + inner * 0.3));
                p.setPen(Qt::NoPen);
            }
            // The mouth: a wide smile, a straight line, a downturned scowl.
            QPainterPath mouth;
            const double y = c.y() + 30;
            const double half = 30 + 8 * std::fabs(mood.cheer);
            // The corners move against the middle: as cheer rises they go up and the curve's
            // control point goes down. At 1 the corners lie 6 above `y` and the middle of the
            // curve 14 below it; at 0 everything is on one line; at -1 the picture is turned over
            // into a scowl.
            mouth.moveTo(c.x() - half, y - mood.cheer * 6);
            mouth.quadTo(QPointF(c.x(), y + mood.cheer * 34), QPointF(c.x() + half, y - mood.cheer * 6));
            if (mood.cheer >= 0.75) {
                // The happiest moods, Jubilant and Splendid, get a second, flatter curve back to
                // the first corner, which closes an open mouth to be filled. At a cheer of 1 it
                // passes 4 below `y` and the lower lip 14, so the opening is 10 deep. The other
                // moods keep a single thick line.
                mouth.quadTo(QPointF(c.x(), y + mood.cheer * 14), QPointF(c.x() - half, y - mood.cheer * 6));
                p.setPen(QPen(ink, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                p.setBrush(QColor(0x7A, 0x2A, 0x1A));
            } else {
                p.setPen(QPen(ink, 6, Qt::SolidLine, Qt::RoundCap));
                p.setBrush(Qt::NoBrush);
            }
            p.drawPath(mouth);
        });
    }
}

// A season's roundel, drawn in an 80 by 80 square: the season's sign on its colours. "Sacred"
// is Sacred Time's.
void seasonDisc(QPainter& p, const QString& key)
{
    // The shared ground of the seasons: a disc lit from the upper left, between the two colours
    // given. Its outline of 4 is centred on an edge inset by 3, so it runs from 1 to 79 and stays
    // on the square. It sets its own pen and brush, so each sign has to set them again.
    const auto roundel = [](QPainter& p, QRectF r, const QColor& dark, const QColor& light) {
        QRadialGradient g(r.center() - QPointF(r.width() * 0.15, r.height() * 0.18), r.width() * 0.6);
        g.setColorAt(0, light);
        g.setColorAt(1, dark);
        p.setPen(QPen(QColor(0xD9, 0xB8, 0x7A), 4));
        p.setBrush(g);
        p.drawEllipse(r.adjusted(3, 3, -3, -3));
    };
    const QRectF r(0, 0, 80, 80);
    const QPen sign(kParchment, 4.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    // The sign is chosen by comparing the key with the names that seasonDiscs uses. A key that
    // matches none of them ends in the last branch and gets the roundel of Sacred Time, without an
    // error.
    if (key == QLatin1String("Sea")) {
        roundel(p, r, QColor(0x1E, 0x46, 0x70), QColor(0x8C, 0xBC, 0xE0));
        p.setPen(sign);
        p.setBrush(Qt::NoBrush);
        // Rain over rolling waves: the season of the spring rains.
        for (int row = 0; row < 2; ++row) {
            QPainterPath wave;
            const double y = 44 + row * 12;
            wave.moveTo(16, y);
            // The wave is made of short straight pieces, 2 points apart. One full swing takes 32
            // points, so one and a half fit between 16 and 64, and the line moves 4 up and down
            // around y.
            for (double x = 18; x <= 64; x += 2) wave.lineTo(x, y + std::sin((x - 16) / 16 * 3.14159) * 4);
            p.drawPath(wave);
        }
        // Each drop is 12 long and leans 3 to the left. Every second one starts 4 lower, which
        // breaks up the row.
        for (int i = 0; i < 4; ++i) p.drawLine(QPointF(24 + i * 11, 18 + (i % 2) * 4), QPointF(21 + i * 11, 30 + (i % 2) * 4));
    } else if (key == QLatin1String("Fire")) {
        roundel(p, r, QColor(0x8A, 0x26, 0x0E), QColor(0xF4, 0xB4, 0x4A));
        p.setPen(sign);
        p.setBrush(QColor(0xF8, 0xD8, 0x70));
        p.drawEllipse(QPointF(40, 40), 11, 11);
        for (int i = 0; i < 8; ++i) {
            const double a = i * 3.14159 / 4;
            // The rays start at 17 from the centre. The disc's outline ends at 13.25 and the round
            // cap takes 2.25 off the gap, so a thin space stays between them.
            p.drawLine(QPointF(40 + std::cos(a) * 17, 40 + std::sin(a) * 17), QPointF(40 + std::cos(a) * 25, 40 + std::sin(a) * 25));
        }
    } else if (key == QLatin1String("Earth")) {
        roundel(p, r, QColor(0x4A, 0x4E, 0x1A), QColor(0xD8, 0xC0, 0x6A));
        p.setPen(sign);
        p.setBrush(Qt::NoBrush);
        // Green shoots out of the ploughed ground: the growing season.
        p.drawArc(QRectF(14, 52, 52, 24), 20 * 16, 140 * 16);
        p.drawLine(QPointF(40, 53), QPointF(40, 26));
        p.setPen(Qt::NoPen);
        p.setBrush(kParchment);
        for (const int side : {-1, 1}) {
            p.save();
            // The origin is moved to the stem, at 44 for the left leaf and 36 for the right. Each
            // leaf stands on that origin, so turning it by 50 degrees swings it about its base and
            // it stays attached to the stem. The right leaf sits higher, which makes them
            // alternate.
            p.translate(40, 44 - (side > 0 ? 8 : 0));
            p.rotate(side * 50);
            p.drawEllipse(QRectF(-4, -16, 8, 16));
            p.restore();
        }
    } else if (key == QLatin1String("Dark")) {
        roundel(p, r, QColor(0x16, 0x12, 0x26), QColor(0x5A, 0x4E, 0x80));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xF0, 0xE6, 0xC0));
        QPainterPath moon;
        moon.addEllipse(QPointF(38, 40), 17, 17);
        QPainterPath bite;
        bite.addEllipse(QPointF(46, 34), 15, 15);
        // The crescent is cut as a path and not painted over with a dark circle, because the
        // ground behind it is a gradient and a covering disc would show.
        p.drawPath(moon.subtracted(bite));
        for (const QPointF& star : {QPointF(54, 50), QPointF(58, 30), QPointF(26, 22)}) p.drawEllipse(star, 2.4, 2.4);
    } else if (key == QLatin1String("Storm")) {
        roundel(p, r, QColor(0x2A, 0x30, 0x3A), QColor(0xA8, 0xB4, 0xC0));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xE8, 0xEC, 0xEE));
        // Three shapes without outlines run together into one cloud. The bolt is drawn after them
        // and starts at 42, the lower edge of the cloud.
        p.drawEllipse(QPointF(32, 32), 11, 9);
        p.drawEllipse(QPointF(46, 30), 13, 11);
        p.drawRoundedRect(QRectF(20, 32, 40, 10), 5, 5);
        p.setBrush(QColor(0xF4, 0xD0, 0x50));
        p.drawPolygon(QPolygonF({QPointF(42, 42), QPointF(32, 56), QPointF(39, 56), QPointF(34, 68), QPointF(48, 52), QPointF(41, 52), QPointF(46, 42)}));
    } else {
        // Sacred Time: the gods' star over the year's ring, in gold on deep violet.
        roundel(p, r, QColor(0x2E, 0x14, 0x40), QColor(0x9A, 0x6C, 0xC0));
        p.setPen(QPen(kGold, 3));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(40, 40), 24, 24);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xF8, 0xDC, 0x78));
        QPolygonF star;
        for (int i = 0; i < 16; ++i) {
            // The angle steps by 22.5 degrees, and the quarter turn taken off puts the first point
            // straight up, since heights grow downwards. With the radius going between 17 and 7,
            // sixteen points give eight tips.
            const double a = i * 3.14159 / 8 - 3.14159 / 2;
            const double radius = i % 2 ? 7 : 17;
            star << QPointF(40 + std::cos(a) * radius, 40 + std::sin(a) * radius);
        }
        p.drawPolygon(star);
    }
}

// The season on the phone's menu screen, drawn at twice the 40 points shown; and the HUD's
// season buttons: the current season's roundel on the advance button, the next season's with
// an arrow on the confirmation, drawn at twice the 22 points the buttons show them.
void seasonDiscs()
{
    // These keys serve twice, as part of the file names and as the choice of sign in seasonDisc,
    // so a change of spelling must be made in both places.
    const QStringList keys{QStringLiteral("Sea"), QStringLiteral("Fire"), QStringLiteral("Earth"), QStringLiteral("Dark"),
                           QStringLiteral("Storm"), QStringLiteral("Sacred")};
    for (const QString& key : keys) {
        if (key != QLatin1String("Sacred"))
            write(QStringLiteral("Images/Season_%1_.png").arg(key), QSize(80, 80), [&](QPainter& p, QRectF) { seasonDisc(p, key); });
        write(QStringLiteral("Images/IconSeason%1_.png").arg(key), QSize(44, 44), [&](QPainter& p, QRectF r) {
            // seasonDisc draws in its fixed square of 80, and this fits it to the 44-point canvas
            // by a factor of 0.55. Lines shrink along with the shapes, so a stroke of 4.5 comes
            // out at about 2.5.
            p.scale(r.width() / 80, r.height() / 80);
            seasonDisc(p, key);
        });
        write(QStringLiteral("Images/IconConfirm%1_.png").arg(key), QSize(44, 44), [&](QPainter& p, QRectF r) {
            // The scale is kept to the roundel alone: after the restore the badge is placed in the
            // canvas's own points. Without it the badge would be drawn at about half its size and
            // away from the corner.
            p.save();
            p.scale(r.width() / 80, r.height() / 80);
            seasonDisc(p, key);
            p.restore();
            // The arrow onwards, on a gilt badge at the lower right.
            const QRectF badge(r.width() - 22, r.height() - 22, 21, 21);
            // The badge spans 22 to 43 and its outline ends at 43.75, just inside the canvas of
            // 44. It is drawn over the roundel, and its ink rim sets the two apart.
            p.setPen(QPen(kInk, 1.5));
            p.setBrush(kGold);
            p.drawEllipse(badge);
            p.setPen(QPen(kInk, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            const QPointF c = badge.center();
            p.drawLine(c - QPointF(5, 0), c + QPointF(4, 0));
            p.drawPolyline(QPolygonF({c + QPointF(0, -4.5), c + QPointF(4.5, 0), c + QPointF(0, 4.5)}));
        });
    }
}

// The advisors row: the carved bone frame behind each seat's face (four carvings, shared by the
// seven seats) and the chief's crown over the first. Drawn at twice the size the scene shows them.
void advisorBones()
{
    const QSize s(104, 162);  // the seats' proportion, 99 by 154
    for (int carving = 1; carving <= 4; ++carving) {
        // The lambda holds `carving` by value, and the number goes into the file name as well, so
        // the four files differ in their notches and are otherwise the same bone.
        write(QStringLiteral("Images/ClnRngBone_0%1_.png").arg(carving), s, [carving](QPainter& p, QRectF r) {
            const QRectF frame = r.adjusted(2, 2, -2, -2);
            QLinearGradient bone(frame.topLeft(), frame.bottomRight());
            bone.setColorAt(0, QColor(0xF6, 0xEC, 0xD4));
            bone.setColorAt(0.6, QColor(0xE2, 0xD0, 0xA8));
            bone.setColorAt(1, QColor(0xBE, 0xA6, 0x78));
            p.setPen(QPen(QColor(0x5A, 0x42, 0x28), 3));
            p.setBrush(bone);
            p.drawRoundedRect(frame, 16, 16);
            // The recess the face sits in.
            const QRectF recess = frame.adjusted(8, 8, -8, -34);
            // The recess leaves a strip of 8 at the top and the sides and 34 below, where the name
            // goes. Its top is at 10 and its lower edge at 126, in a frame that ends at 160.
            p.setPen(QPen(QColor(0x9A, 0x82, 0x5A), 2));
            p.setBrush(QColor(0x5A, 0x44, 0x2C));
            p.drawRoundedRect(recess, 8, 8);
            // Carved notches along the sides, a different pattern on each bone.
            p.setPen(QPen(QColor(0xA8, 0x8E, 0x62), 2, Qt::SolidLine, Qt::RoundCap));
            for (int i = 0; i < 6; ++i) {
                // Six notches share the height of the recess evenly, with 8 kept free at each end:
                // they lie at 18, 38, 58 and so on to 118.
                const double y = recess.top() + 8 + i * (recess.height() - 16) / 5;
                // Each pattern is mirrored on the two sides and keeps to the narrow strip between
                // the edge of the frame and the recess. The fourth carving falls to the default,
                // as would a number above it.
                switch (carving) {
                case 1: p.drawLine(QPointF(frame.left() + 2, y), QPointF(frame.left() + 6, y + 3)); p.drawLine(QPointF(frame.right() - 2, y), QPointF(frame.right() - 6, y + 3)); break;
                case 2: p.drawPoint(QPointF(frame.left() + 4, y)); p.drawPoint(QPointF(frame.right() - 4, y)); break;
                case 3: p.drawLine(QPointF(frame.left() + 2, y), QPointF(frame.left() + 6, y)); p.drawLine(QPointF(frame.right() - 6, y), QPointF(frame.right() - 2, y)); break;
                default: p.drawLine(QPointF(frame.left() + 2, y + 3), QPointF(frame.left() + 6, y)); p.drawLine(QPointF(frame.right() - 2, y + 3), QPointF(frame.right() - 6, y)); break;
                }
            }
            // The name plate below: plain bone, so that the name reads on it.
            p.setPen(QPen(QColor(0xB0, 0x96, 0x6A), 1.5));
            p.drawLine(QPointF(frame.left() + 10, frame.bottom() - 28), QPointF(frame.right() - 10, frame.bottom() - 28));
        });
    }
    write("Images/ClnRngCrown_.png", QSize(60, 36), [](QPainter& p, QRectF r) {
        QPainterPath crown;
        // The outline is given in fractions of the canvas, beginning at the lower left and going
        // around by the three points. The middle point is the highest; its 6 percent from the top
        // leave room for the outline, and the round joins keep it from growing a spike there.
        const double w = r.width(), h = r.height();
        crown.moveTo(w * 0.16, h * 0.92);
        crown.lineTo(w * 0.1, h * 0.22);
        crown.lineTo(w * 0.32, h * 0.52);
        crown.lineTo(w * 0.5, h * 0.06);
        crown.lineTo(w * 0.68, h * 0.52);
        crown.lineTo(w * 0.9, h * 0.22);
        crown.lineTo(w * 0.84, h * 0.92);
        crown.closeSubpath();
        QLinearGradient gold(0, 0, 0, h);
        gold.setColorAt(0, QColor(0xF8, 0xD8, 0x78));
        gold.setColorAt(1, QColor(0xB0, 0x78, 0x20));
        p.setPen(QPen(QColor(0x5A, 0x3A, 0x10), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(gold);
        p.drawPath(crown);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xB8, 0x2A, 0x1E));
        // The stones lie on the band below the points, a larger red one in the middle and a
        // smaller blue one to each side, without an outline.
        p.drawEllipse(QPointF(w * 0.5, h * 0.7), 4, 4);
        p.setBrush(QColor(0x2E, 0x5E, 0x8A));
        p.drawEllipse(QPointF(w * 0.3, h * 0.74), 3, 3);
        p.drawEllipse(QPointF(w * 0.7, h * 0.74), 3, 3);
    });
}

// The Build dialog's large rune of the temple's god: the deity's rune cut in a gilt roundel,
// drawn at twice the 96 points the big layout shows.
void buildRunes()
{
    const QSize s(192, 192);
    // Draws the medallion and leaves the painter moved and enlarged for the rune that comes next,
    // so it must be called first and the rune's points are given in the 20-point square of the
    // small runes. The transform is not undone, as the painter ends with the image.
    const auto roundel = [](QPainter& p, QRectF r) {
        QRadialGradient g(r.center() - QPointF(22, 26), 120);
        g.setColorAt(0, QColor(0x4A, 0x34, 0x20));
        g.setColorAt(1, QColor(0x1E, 0x14, 0x0A));
        p.setPen(QPen(kGold.darker(130), 6));
        p.setBrush(g);
        p.drawEllipse(r.adjusted(6, 6, -6, -6));
        p.setPen(QPen(kGold, 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(r.adjusted(16, 16, -16, -16));
        // The rune's square becomes 100 wide at a scale of 5. Starting it 50 above and to the left
        // of the centre puts it at 46 to 146, in the middle of the canvas of 192.
        p.translate(r.center() - QPointF(50, 50));
        p.scale(5, 5);
    };
    // This pen is scaled with the rune: 1.7 comes out 8.5 wide. The gold rings of the roundel are
    // drawn before the scale and keep the widths given.
    const QPen pen(kGold, 1.7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    write("Images/BuildStorm.png", s, [&](QPainter& p, QRectF r) {
        roundel(p, r);
        p.setPen(pen);
        p.drawPolyline(QPolygonF({{12, 2}, {6, 10}, {13, 10}, {8, 18}}));
    });
    write("Images/BuildHearth.png", s, [&](QPainter& p, QRectF r) {
        roundel(p, r);
        p.setPen(pen);
        p.drawPolygon(QPolygonF({{10, 3}, {17, 16}, {3, 16}}));
        p.drawLine(QPointF(10, 9), QPointF(10, 16));
    });
    write("Images/BuildHill.png", s, [&](QPainter& p, QRectF r) {
        roundel(p, r);
        p.setPen(pen);
        p.drawArc(QRectF(3, 6, 14, 18), 0, 180 * 16);
        p.drawLine(QPointF(2, 16), QPointF(18, 16));
    });
    write("Images/BuildRoad.png", s, [&](QPainter& p, QRectF r) {
        roundel(p, r);
        p.setPen(pen);
        p.drawLine(QPointF(4, 3), QPointF(16, 17));
        p.drawLine(QPointF(16, 3), QPointF(4, 17));
        p.drawLine(QPointF(10, 3), QPointF(10, 17));
    });
}

// The Build dialog's three sections: a shrine, a temple and a great temple, in ink and gilt on
// a clear square, drawn at twice the 120 points the big layout shows them (the phone shows them
// smaller).
void holyPlaces()
{
    // The three buildings share a canvas of 240 and a ground line at 204, so they stand level with
    // each other when shown in a row. Each is built from fixed rectangles that meet edge to edge,
    // from the ground up, with the roofs painted later to cover the upper ends below them.
    const QSize s(240, 240);
    const QPen ink(kInk, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    const QColor stone(0xE6, 0xD2, 0xA4);
    const QColor roof(0xB8, 0x7A, 0x3A);
    const auto ground = [&](QPainter& p) {
        p.setPen(ink);
        p.drawLine(QPointF(24, 204), QPointF(216, 204));
    };
    write("Images/HolyPlaceShrine_.png", s, [&](QPainter& p, QRectF) {
        // A standing stone under a small gabled roof on two posts, the god's flame before it.
        ground(p);
        p.setPen(ink);
        p.setBrush(stone);
        // The stone and the two posts reach up past the eaves at 114; the roof is painted
        // afterwards and hides their tops. The flame comes last, in front of the stone.
        p.drawRoundedRect(QRectF(98, 104, 44, 100), 14, 14);
        p.drawLine(QPointF(70, 110), QPointF(70, 204));
        p.drawLine(QPointF(170, 110), QPointF(170, 204));
        p.setBrush(roof);
        p.drawPolygon(QPolygonF({{54, 114}, {120, 60}, {186, 114}}));
        p.setBrush(kGold);
        p.drawEllipse(QPointF(120, 150), 9, 12);
    });
    write("Images/HolyPlaceTemple_.png", s, [&](QPainter& p, QRectF) {
        // A hall of four pillars on a step under a broad roof.
        ground(p);
        p.setPen(ink);
        p.setBrush(stone);
        // The parts stack without gaps: the step takes 188 to 204, the pillars 108 to 188, the
        // beam 96 to 108, and the roof begins at 96. Changing one height means moving the parts
        // above it.
        p.drawRect(QRectF(40, 188, 160, 16));
        for (int i = 0; i < 4; ++i) p.drawRect(QRectF(56 + i * 38, 108, 14, 80));
        p.drawRect(QRectF(46, 96, 148, 12));
        p.setBrush(roof);
        p.drawPolygon(QPolygonF({{32, 96}, {120, 40}, {208, 96}}));
        p.setBrush(kGold);
        p.drawEllipse(QPointF(120, 74), 10, 10);
    });
    write("Images/HolyPlaceGreatTemple_.png", s, [&](QPainter& p, QRectF) {
        // A hall of five pillars on two steps, a second roof above the first and a tower each side.
        ground(p);
        p.setPen(ink);
        p.setBrush(stone);
        p.drawRect(QRectF(22, 190, 196, 14));
        p.drawRect(QRectF(34, 178, 172, 12));
        // The towers are drawn after the steps and before the roofs. They are 34 wide and stand
        // outside the row of pillars, which runs from 60 to 178.
        for (const double x : {14.0, 192.0}) p.drawRect(QRectF(x, 92, 34, 86));
        for (int i = 0; i < 5; ++i) p.drawRect(QRectF(60 + i * 26, 116, 14, 62));
        p.drawRect(QRectF(50, 106, 140, 10));
        p.setBrush(roof);
        // Each tower's roof juts out by 4 on both sides, and its tip at x + 17 is over the middle
        // of the tower.
        for (const double x : {14.0, 192.0}) p.drawPolygon(QPolygonF({{x - 4, 92}, {x + 17, 62}, {x + 38, 92}}));
        p.drawPolygon(QPolygonF({{42, 106}, {120, 64}, {198, 106}}));
        // The upper roof is painted over the lower one. Its base at 66 lies just under the lower
        // roof's tip at 64, so the tip is covered and the two look joined.
        p.drawPolygon(QPolygonF({{72, 66}, {120, 26}, {168, 66}}));
        p.setBrush(kGold);
        p.drawEllipse(QPointF(120, 50), 9, 9);
    });
}

// The person strip's marks: the selected card's frame, the divider between cards, the chief's
// and a council member's office badges; and the venture list's running man.
void personStripArt()
{
    write("Images/ClanMemberSelect_.png", QSize(86, 200), [](QPainter& p, QRectF r) {
        p.setPen(QPen(kGold.darker(115), 3));
        // The gold of the palette with an opacity of 40 in 255, so the frame tints what is behind
        // it and does not hide it.
        p.setBrush(QColor(0xE0, 0xB0, 0x40, 40));
        p.drawRoundedRect(r.adjusted(1.5, 1.5, -1.5, -1.5), 6, 6);
    });
    write("Images/VerticalLine_.png", QSize(3, 100), [](QPainter& p, QRectF r) {
        QLinearGradient fade(r.topLeft(), r.bottomLeft());
        // The line is strongest in the middle and fades to nothing at both ends. It fills the
        // centre column of the three, and the clear column on each side keeps it a hairline with a
        // little space.
        fade.setColorAt(0, QColor(0x3B, 0x2A, 0x14, 0));
        fade.setColorAt(0.5, QColor(0x3B, 0x2A, 0x14, 150));
        fade.setColorAt(1, QColor(0x3B, 0x2A, 0x14, 0));
        p.fillRect(QRectF(1, 0, 1, r.height()), fade);
    });
    // The common disc of the office badges, 19 across with its rim inside the 22-point canvas. It
    // leaves its pen and brush set, so each badge sets its own before adding a mark.
    const auto badge = [](QPainter& p, const QColor& fill) {
        p.setPen(QPen(kInk, 1.5));
        p.setBrush(fill);
        p.drawEllipse(QRectF(1.5, 1.5, 19, 19));
    };
    write("Images/ChiefOffice.png", QSize(22, 22), [&](QPainter& p, QRectF) {
        badge(p, kGold);
        // A torc for the chief.
        p.setPen(QPen(kInk, 2, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(6, 6, 10, 10), 200 * 16, 320 * 16);
    });
    write("Images/RingOffice.png", QSize(22, 22), [&](QPainter& p, QRectF) {
        badge(p, kParchment);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x7A, 0x86, 0x90));
        p.drawEllipse(QPointF(11, 11), 4.5, 4.5);
    });
    write("Images/VentureRunningMan_.png", QSize(24, 24), [](QPainter& p, QRectF) {
        p.setPen(QPen(kInk, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(kInk);
        p.drawEllipse(QPointF(14, 4.5), 2.5, 2.5);
        p.setBrush(Qt::NoBrush);
        // Body, a reaching arm and a trailing one, a striding leg and a kicking one.
        p.drawLine(QPointF(13, 8), QPointF(10, 15));
        // One line makes both arms, bent at the shoulder. The two legs below both start at (10,
        // 15), where the body ends, so the limbs stay joined if that point is kept the same in all
        // three.
        p.drawPolyline(QList<QPointF>{{6, 10}, {12, 9}, {18, 12}});
        p.drawPolyline(QList<QPointF>{{10, 15}, {15, 18}, {14, 23}});
        p.drawPolyline(QList<QPointF>{{10, 15}, {7, 19}, {3, 19}});
    });
}

// The bars above and below a quest's picture: a band of dark hide with a row of rune marks, the
// raid's with spear heads in place of runes. The bottom bar is the top one turned over.
void letterboxes()
{
    // The canvas width is a multiple of the spacing of the marks, 64, which lets the row come out
    // even at both ends.
    const QSize size(1024, 40);
    const auto bar = [](QPainter& p, QRectF r, bool top, bool raid) {
        QLinearGradient hide(r.topLeft(), r.bottomLeft());
        const QColor dark(0x24, 0x18, 0x0C), light(raid ? QColor(0x5A, 0x24, 0x16) : QColor(0x4A, 0x34, 0x1C));
        // The shade is darkest at the outer edge and lightest at the picture, so the two colours
        // change places between the top bar and the bottom one.
        hide.setColorAt(0, top ? dark : light);
        hide.setColorAt(1, top ? light : dark);
        p.fillRect(r, hide);
        // The rim where the bar meets the picture.
        p.setPen(QPen(kGold.darker(120), 2));
        // The line is 2 thick and its centre is 1 in from the edge, so it fills the last two rows
        // next to the picture.
        const double rim = top ? r.bottom() - 1 : r.top() + 1;
        p.drawLine(QPointF(r.left(), rim), QPointF(r.right(), rim));
        p.setPen(QPen(kGold, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        // The marks move 2 away from the rim, up in the top bar and down in the bottom one, so
        // they look centred in the hide that is left. Their own shape stays upright in both.
        const double mid = r.center().y() + (top ? -2 : 2);
        // Starting half a step in gives 16 marks, from 32 to 992, with the same margin of 32 at
        // the left and the right.
        for (double x = 32; x < r.width(); x += 64) {
            if (raid) {
                // A spear head.
                QPainterPath head;
                head.moveTo(x - 6, mid + 6);
                head.lineTo(x, mid - 8);
                head.lineTo(x + 6, mid + 6);
                head.closeSubpath();
                p.drawPath(head);
            } else {
                // A rune: a stave with two branches.
                p.drawLine(QPointF(x, mid - 9), QPointF(x, mid + 9));
                p.drawLine(QPointF(x, mid - 3), QPointF(x + 7, mid - 9));
                p.drawLine(QPointF(x, mid + 3), QPointF(x - 7, mid - 3));
            }
        }
    };
    // Four files come from the one helper. The word chosen here is the start of the file name, and
    // the flag itself picks the hide's colour and the mark.
    for (const bool raid : {false, true}) {
        const char* kind = raid ? "Raid" : "Rune";
        write(QStringLiteral("Images/%1LetterboxTop_.png").arg(QLatin1String(kind)), size, [&](QPainter& p, QRectF r) { bar(p, r, true, raid); });
        write(QStringLiteral("Images/%1LetterboxBottom_.png").arg(QLatin1String(kind)), size, [&](QPainter& p, QRectF r) { bar(p, r, false, raid); });
    }
}

// Checks that exactly one folder is given, sets up Qt and then calls the drawing functions one by
// one. They share only g_root and the counter and write files with different names, so their order
// does not matter, but g_root must be set before the first. A wrong call returns 2, and a file
// that cannot be saved ends the run from write with 1.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: varnhol-uiart <content folder>\n");
        return 2;
    }
    // Qt reads this while the application object is made, so it has to come first. With the
    // offscreen platform the tool needs no display and can run as a build step; it replaces any
    // value the caller had set.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The argument comes in the encoding of the system, so a folder name with letters outside
    // ASCII has to be decoded as such.
    g_root = QString::fromLocal8Bit(argv[1]);
    checkboxes();
    marks();
    radios();
    beads();
    filterArrow();
    ringSlider();
    runes();
    listMarks();
    faces();
    scenePlaceholder();
    battleIcons();
    personStripArt();
    moodFaces();
    seasonDiscs();
    advisorBones();
    buildRunes();
    holyPlaces();
    letterboxes();
    std::printf("%d images written under %s\n", g_written, qPrintable(g_root));
    return 0;
}
