// Draws the sample chapter's map pictures. The land is 900 x 624 points (the zone frames of
// GD-Zones.lua): forested hills in the north-west, the Skyfell ridge in the north, the Black
// Tarn, open grassland and the river Greywater running south to the marshes of the south-west,
// the Stormcliff coast in the south-east. "GD-ExploredMap" is the land in its colours,
// "GD-UnexploredMap" the same land as an old chart in faded ink; each also at "@2x". The rest
// are small marks laid over the map. Everything is drawn from fixed seeds, so a run gives the
// same bytes.
//
//     varnhol-mapart <content folder>
#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// Renders two full maps and a set of small overlay marks into image files under a content folder.
// The main function stores the folder, then hands each picture's size and paint function to
// writeBoth, which renders it at one and two pixels a point through draw and passes the results to
// save. Paint functions work in points and know nothing of the scale. Both maps come from one land
// painter that differs only by palette. The folder must be set before the first save.
constexpr int kMapWidth = 900;
constexpr int kMapHeight = 624;

// Target paths are resolved against this folder, which main sets once before any picture is
// written.
QString g_root;
// Counts files, not pictures: the twelve writeBoth calls in main bring it to 24.
int g_written = 0;

// Stops the whole run with status 1 at the first file that cannot be written, so the count printed
// at the end covers a complete set.
void save(const QImage& image, const QString& relative, int quality = -1)
{
    const QString path = QDir(g_root).filePath(relative);
    // Names such as "Images/Hall" lie in a subfolder, and QImage::save does not create folders.
    QDir().mkpath(QFileInfo(path).path());
    // With a null format, QImage picks the encoder from the file suffix; a quality of -1 means its
    // default.
    if (!image.save(path, nullptr, quality)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
    ++g_written;
}

// A picture of `size` points at `scale` pixels a point, transparent or on `background`.
QImage draw(const QSize& size, int scale, const QColor& background, const std::function<void(QPainter&)>& paint)
{
    QImage image(size * scale, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so even a transparent picture has to be filled
    // first.
    image.fill(background);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // From here on the paint function's coordinates and pen widths are in points: at scale 2 a 1.2
    // point pen is 2.4 pixels wide.
    p.scale(scale, scale);
    paint(p);
    // Painting is finished before the image leaves the function, while the painter object still
    // exists.
    p.end();
    return image;
}

// --- The land ----------------------------------------------------------------------------------

// The river Greywater: from the Skyfell's foot down through Greyford to the south-western marsh.
QPainterPath riverPath()
{
    // Each curve starts where the last one ended. To keep a bend smooth, the control points on
    // both sides of a joint should lie on one line through it: (480, 280), (450, 340) and (420,
    // 400) do.
    QPainterPath river(QPointF(455, 150));
    river.cubicTo(QPointF(430, 220), QPointF(480, 280), QPointF(450, 340));
    river.cubicTo(QPointF(420, 400), QPointF(360, 430), QPointF(300, 470));
    river.cubicTo(QPointF(250, 505), QPointF(200, 520), QPointF(150, 560));
    river.cubicTo(QPointF(110, 590), QPointF(60, 600), QPointF(0, 610));
    return river;
}

// A brook from the east into the Greywater.
QPainterPath brookPath()
{
    QPainterPath brook(QPointF(900, 250));
    brook.cubicTo(QPointF(800, 270), QPointF(700, 330), QPointF(600, 350));
    // The brook ends within a few points of the river's joint at (450, 340), so moving one means
    // moving the other.
    brook.cubicTo(QPointF(530, 362), QPointF(480, 350), QPointF(452, 335));
    return brook;
}

// colours() fills these fields by position, so a new or moved colour has to change there in the
// same order.
struct Palette {
    QColor grass, grassDark, forest, forestDark, hill, rock, snow, water, waterEdge, marsh, sand, ink;
    bool chart = false;  // the faded chart: outlines and hatching rather than colour
};

// The values follow the field order of Palette, and chart keeps its default of false.
Palette colours()
{
    return {QColor(0x9C, 0xB4, 0x62), QColor(0x7E, 0x99, 0x4C), QColor(0x4F, 0x74, 0x3A), QColor(0x35, 0x55, 0x2A),
            QColor(0xB5, 0xA2, 0x6E), QColor(0x8A, 0x80, 0x74), QColor(0xF2, 0xF2, 0xEE), QColor(0x4C, 0x7F, 0xA8),
            QColor(0x2E, 0x55, 0x78), QColor(0x7C, 0x8E, 0x5A), QColor(0xD8, 0xC7, 0x8E), QColor(0x3B, 0x2A, 0x14)};
}

// Setting chart matters as much as the colours: it switches paintLand to outlined trees and adds
// the vignette and hatching.
Palette chartColours()
{
    Palette c;
    c.grass = QColor(0xD7, 0xCB, 0xAE);
    c.grassDark = QColor(0xCC, 0xBF, 0xA0);
    c.forest = QColor(0xB9, 0xAE, 0x92);
    c.forestDark = QColor(0x8E, 0x82, 0x6A);
    c.hill = QColor(0xC4, 0xB6, 0x96);
    c.rock = QColor(0x8E, 0x82, 0x6A);
    c.snow = QColor(0xE6, 0xDD, 0xC8);
    c.water = QColor(0xB8, 0xB8, 0xA6);
    c.waterEdge = QColor(0x80, 0x78, 0x66);
    c.marsh = QColor(0xC2, 0xB9, 0x9C);
    c.sand = QColor(0xDD, 0xD0, 0xAE);
    c.ink = QColor(0x6E, 0x5E, 0x48);
    c.chart = true;
    return c;
}

void paintLand(QPainter& p, const Palette& c)
{
    // The generator is local and its seed fixed, so each call draws the same land, whatever the
    // palette or scale. Both maps match only while no branch on c.chart takes a number from it. An
    // extra draw anywhere shifts everything random that comes after.
    QRandomGenerator dice(1911);
    // Gives a value from lo up to, but not including, hi, and uses up one number of the sequence.
    const auto uniform = [&dice](double lo, double hi) { return lo + (hi - lo) * dice.generateDouble(); };

    // Ground: grass with soft patches of darker grass.
    p.fillRect(QRectF(0, 0, kMapWidth, kMapHeight), c.grass);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 160; ++i) {
        QColor patch = c.grassDark;
        // Cutting to int gives an alpha from 40 to 109, so overlapping patches build up softly.
        patch.setAlpha(int(uniform(40, 110)));
        p.setBrush(patch);
        const QPointF at(uniform(0, kMapWidth), uniform(0, kMapHeight));
        p.drawEllipse(at, uniform(12, 40), uniform(8, 26));
    }

    // The coast of the south-east: sand, then the sea.
    QPainterPath sea(QPointF(900, 430));
    sea.cubicTo(QPointF(860, 470), QPointF(880, 520), QPointF(820, 560));
    sea.cubicTo(QPointF(790, 585), QPointF(770, 610), QPointF(760, 624));
    // The corner and the closing line run along the picture's bottom and right edges, so the sea
    // fills everything beyond the coast curve.
    sea.lineTo(900, 624);
    sea.closeSubpath();
    p.setBrush(c.sand);
    // The beach is the sea's own shape moved 10 points left. It must be drawn first, so that the
    // sea covers all but a strip along the shore.
    p.drawPath(sea.translated(-10, 0));
    p.setBrush(c.water);
    p.drawPath(sea);
    p.setPen(QPen(c.waterEdge, 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(sea);

    // Marshes of the south-west: reed strokes over a wet green.
    p.setPen(Qt::NoPen);
    QColor wet = c.marsh;
    wet.setAlpha(200);
    p.setBrush(wet);
    p.drawEllipse(QPointF(180, 560), 170, 60);
    p.setPen(QPen(c.forestDark, 1));
    for (int i = 0; i < 120; ++i) {
        const QPointF at(uniform(30, 330), uniform(515, 610));
        // y grows downwards, so the negative offset makes each reed rise 3 to 6 points from its
        // foot.
        p.drawLine(at, at + QPointF(uniform(-1.5, 1.5), -uniform(3, 6)));
    }

    // Forests of the north-west and the south-east woods: clumps of round crowns.
    const auto woods = [&](QRectF area, int trees) {
        for (int i = 0; i < trees; ++i) {
            const QPointF at(uniform(area.left(), area.right()), uniform(area.top(), area.bottom()));
            const double r = uniform(4, 7);
            // The chart outlines each crown and fills it once. In colour there is no outline: a
            // dark disc, set off to the lower right, shows as shade behind a smaller light one.
            p.setPen(c.chart ? QPen(c.forestDark, 0.8) : Qt::NoPen);
            p.setBrush(c.chart ? QBrush(c.forest) : QBrush(c.forestDark));
            p.drawEllipse(at + QPointF(1, 1.5), r, r);
            if (!c.chart) {
                p.setBrush(c.forest);
                p.drawEllipse(at, r * 0.85, r * 0.85);
            }
        }
    };
    // The order of these calls is part of the picture, since they draw on the same random
    // sequence.
    woods(QRectF(10, 170, 170, 260), 240);
    woods(QRectF(560, 470, 150, 130), 110);
    woods(QRectF(620, 40, 120, 90), 70);

    // The Skyfell: a ridge of peaks with snow on the high ones.
    for (int i = 0; i < 16; ++i) {
        // Peaks stand about 10.5 points apart but are 28 wide, so each overlaps the one before.
        // The last has its middle near 370 + 15 * 10.5 = 527.5.
        const double x = 370 + i * 10.5 + uniform(-3, 3);
        const double base = uniform(120, 150);
        const double top = uniform(20, 70);
        QPainterPath peak(QPointF(x - 14, base));
        peak.lineTo(x, top);
        peak.lineTo(x + 14, base);
        peak.closeSubpath();
        p.setPen(QPen(c.ink, 0.8));
        p.setBrush(c.rock);
        p.drawPath(peak);
        // The shaded triangle covers most of the right half of the peak, as if light came from the
        // left.
        QPainterPath shade(QPointF(x, top));
        shade.lineTo(x + 14, base);
        shade.lineTo(x + 3, base);
        shade.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(c.chart ? c.forestDark : c.rock.darker(130));
        p.drawPath(shade);
        // Tops lie between 20 and 70, and a smaller y is higher, so about half of the peaks get
        // snow.
        if (top < 45) {
            QPainterPath cap(QPointF(x, top));
            cap.lineTo(x + 5, top + 12);
            cap.lineTo(x - 5, top + 12);
            cap.closeSubpath();
            p.setBrush(c.snow);
            p.drawPath(cap);
        }
    }

    // Rolling hills across the middle: arcs.
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 60; ++i) {
        const QPointF at(uniform(560, 890), uniform(170, 420));
        p.setPen(QPen(c.chart ? c.forestDark : c.hill.darker(140), 1.2));
        // Angles are in sixteenths of a degree: 180 * 16 from 0 draws the upper half of the
        // ellipse, a hump 18 points wide.
        p.drawArc(QRectF(at, QSizeF(18, 10)), 0, 180 * 16);
    }

    // The Black Tarn.
    p.setPen(QPen(c.waterEdge, 1.5));
    p.setBrush(c.water);
    p.drawEllipse(QRectF(225, 255, 100, 90));

    // The rivers.
    p.setBrush(Qt::NoBrush);
    // Each stream is a wide dark stroke under a narrower light one. For the river that leaves (6 -
    // 4) / 2 = 1 point of bank on either side, for the brook 0.75. Swapping the strokes would hide
    // the water.
    p.setPen(QPen(c.waterEdge, 6, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(riverPath());
    p.setPen(QPen(c.water, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(riverPath());
    p.setPen(QPen(c.waterEdge, 3.5, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(brookPath());
    p.setPen(QPen(c.water, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(brookPath());

    // Faint boundaries of the lands, as a surveyor would mark them.
    QColor border = c.ink;
    border.setAlpha(c.chart ? 70 : 45);
    p.setPen(QPen(border, 0.8, Qt::DotLine));
    // The lines divide 900 x 624 into 10 columns and 4 rows. Starting one step in leaves the
    // picture's own edges unmarked.
    for (int x = 90; x < kMapWidth; x += 90) p.drawLine(QPointF(x, 0), QPointF(x, kMapHeight));
    for (int y = 156; y < kMapHeight; y += 156) p.drawLine(QPointF(0, y), QPointF(kMapWidth, y));

    if (c.chart) {
        // The chart's paper: a vignette and a fine hatching.
        QRadialGradient age(QPointF(kMapWidth / 2.0, kMapHeight / 2.0), kMapWidth * 0.7);
        // The radius is 630 points, so the paper stays clear out to 378 from the centre. A corner
        // is about 548 away, or 0.87 of the radius, where the tint reaches an alpha of about 60 of
        // its 90.
        age.setColorAt(0.6, QColor(0, 0, 0, 0));
        age.setColorAt(1, QColor(0x5A, 0x48, 0x30, 90));
        p.fillRect(QRectF(0, 0, kMapWidth, kMapHeight), age);
        QColor hatch = c.ink;
        hatch.setAlpha(22);
        p.setPen(QPen(hatch, 0.6));
        // Each line rises at 45 degrees from the bottom edge to the top. Starting at -624 is
        // needed to cover the upper left, because that line just meets the corner (0, 0).
        for (int d = -kMapHeight; d < kMapWidth; d += 7) p.drawLine(QPointF(d, kMapHeight), QPointF(d + kMapHeight, 0));
    }
}

// --- Overlays and marks --------------------------------------------------------------------------

void paintGlacier(QPainter& p, const QSizeF& size)
{
    QPainterPath ice;
    // The inset of 2 points leaves room for the outline. At 60 x 40 the ice is 56 x 36 with
    // corners of radius 16.
    ice.addRoundedRect(QRectF(QPointF(2, 2), size - QSizeF(4, 4)), size.height() / 2.5, size.height() / 2.5);
    QLinearGradient fill(0, 0, 0, size.height());
    fill.setColorAt(0, QColor(0xF4, 0xFA, 0xFF, 235));
    fill.setColorAt(1, QColor(0xB6, 0xD4, 0xE8, 235));
    p.setPen(QPen(QColor(0x6A, 0x8C, 0xA8), 1.2));
    p.setBrush(fill);
    p.drawPath(ice);
    p.setPen(QPen(QColor(0x8A, 0xAE, 0xC8), 1));
    // Three slanted cracks at the quarters of the width: at 60 points they are centred on 15, 30
    // and 45, each leaning 8 points.
    for (int i = 1; i < 4; ++i)
        p.drawLine(QPointF(size.width() * i / 4.0 - 4, 8), QPointF(size.width() * i / 4.0 + 4, size.height() - 8));
}

void paintCrater(QPainter& p, const QSizeF& size, const QColor& rim)
{
    const QRectF r(QPointF(2, 2), size - QSizeF(4, 4));
    // The radius comes from the width alone, so the rim colour meets the edge all round only if
    // the size is square.
    QRadialGradient pit(r.center(), r.width() / 2);
    pit.setColorAt(0, QColor(0x3A, 0x2E, 0x26, 240));
    pit.setColorAt(0.7, QColor(0x6A, 0x5A, 0x4A, 230));
    pit.setColorAt(1, rim);
    p.setPen(QPen(QColor(0x3B, 0x2A, 0x14), 1));
    p.setBrush(pit);
    p.drawEllipse(r);
}

void paintBead(QPainter& p, const QSizeF& size, bool glow)
{
    const QRectF r(QPointF(0, 0), size);
    if (glow) {
        QRadialGradient halo(r.center(), r.width() / 2);
        // Inside the first stop the colour stays constant. At 24 points the halo fades from radius
        // 6 to 12 while the bead covers the inner 7.2, so a fading ring shows around it.
        halo.setColorAt(0.5, QColor(0xFF, 0xD0, 0x60, 220));
        halo.setColorAt(1, QColor(0xFF, 0xD0, 0x60, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(halo);
        p.drawEllipse(r);
    }
    const QRectF bead = r.adjusted(size.width() * 0.2, size.height() * 0.2, -size.width() * 0.2, -size.height() * 0.2);
    // The gradient's centre is moved up and left of the bead's, which puts the highlight there and
    // the darkest tone at the lower right.
    QRadialGradient body(bead.center() - QPointF(bead.width() * 0.2, bead.height() * 0.2), bead.width() * 0.7);
    body.setColorAt(0, QColor(0xFF, 0xD8, 0x9A));
    body.setColorAt(0.5, QColor(0xF0, 0x86, 0x20));
    body.setColorAt(1, QColor(0x9A, 0x42, 0x08));
    p.setPen(QPen(QColor(0x5A, 0x28, 0x06), 1));
    p.setBrush(body);
    p.drawEllipse(bead);
}

void paintMapIcon(QPainter& p, const QSizeF& size, bool close)
{
    const QRectF r = QRectF(QPointF(0, 0), size).adjusted(4, 6, -4, -6);
    // The top and bottom edges shift by 4 points at each third, so the sheet looks folded. The two
    // creases drawn later must end on these same corners.
    QPainterPath folds(r.topLeft());
    folds.lineTo(r.left() + r.width() / 3, r.top() + 4);
    folds.lineTo(r.left() + 2 * r.width() / 3, r.top());
    folds.lineTo(r.right(), r.top() + 4);
    folds.lineTo(r.right(), r.bottom());
    folds.lineTo(r.left() + 2 * r.width() / 3, r.bottom() - 4);
    folds.lineTo(r.left() + r.width() / 3, r.bottom());
    folds.lineTo(r.left(), r.bottom() - 4);
    folds.closeSubpath();
    p.setPen(QPen(QColor(0x3B, 0x2A, 0x14), 1.6));
    p.setBrush(QColor(0xE8, 0xD8, 0xAE));
    p.drawPath(folds);
    p.drawLine(QPointF(r.left() + r.width() / 3, r.top() + 4), QPointF(r.left() + r.width() / 3, r.bottom()));
    p.drawLine(QPointF(r.left() + 2 * r.width() / 3, r.top()), QPointF(r.left() + 2 * r.width() / 3, r.bottom() - 4));
    // The close icon is the same map with a red cross over it, its ends 6 points in from the
    // corners.
    if (close) {
        p.setPen(QPen(QColor(0xA0, 0x20, 0x18), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(r.topLeft() + QPointF(6, 6), r.bottomRight() - QPointF(6, 6));
        p.drawLine(r.topRight() + QPointF(-6, 6), r.bottomLeft() + QPointF(6, -6));
    }
}

void paintCursor(QPainter& p, const QSizeF& size)
{
    const QRectF r = QRectF(QPointF(0, 0), size).adjusted(3, 3, -3, -3);
    // A pale ring 5 points wide goes under the red one of 2.5, leaving 1.25 of pale on either side
    // so that the cursor stands out on dark and light ground.
    p.setPen(QPen(QColor(0xFF, 0xF4, 0xD0), 5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(r);
    p.setPen(QPen(QColor(0xB0, 0x20, 0x18), 2.5));
    p.drawEllipse(r);
    const QPointF c = r.center();
    // The four hairs stop 4 points short of the centre, leaving the spot aimed at open, and reach
    // 2 points past the ring.
    p.drawLine(c - QPointF(r.width() / 2 + 2, 0), c - QPointF(4, 0));
    p.drawLine(c + QPointF(4, 0), c + QPointF(r.width() / 2 + 2, 0));
    p.drawLine(c - QPointF(0, r.height() / 2 + 2), c - QPointF(0, 4));
    p.drawLine(c + QPointF(0, 4), c + QPointF(0, r.height() / 2 + 2));
}

void paintHall(QPainter& p, const QSizeF& size)
{
    const QRectF r = QRectF(QPointF(0, 0), size).adjusted(2, 2, -2, -2);
    QPainterPath roof(QPointF(r.left(), r.top() + r.height() * 0.45));
    roof.lineTo(r.center().x(), r.top());
    roof.lineTo(r.right(), r.top() + r.height() * 0.45);
    roof.closeSubpath();
    p.setPen(QPen(QColor(0x3B, 0x2A, 0x14), 1.2));
    p.setBrush(QColor(0x8A, 0x3A, 0x20));
    p.drawPath(roof);
    p.setBrush(QColor(0xC8, 0xA0, 0x60));
    // The walls start at the eaves, 0.45 of the height down, and take the remaining 0.55. They are
    // 3 points narrower on each side, so the roof overhangs.
    p.drawRect(QRectF(r.left() + 3, r.top() + r.height() * 0.45, r.width() - 6, r.height() * 0.55));
}

void paintStone(QPainter& p, const QSizeF& size)
{
    // The wider side inset makes the stone upright: a 20 x 20 picture gives a block 10 wide and 16
    // high.
    const QRectF r = QRectF(QPointF(0, 0), size).adjusted(5, 2, -5, -2);
    p.setPen(QPen(QColor(0x3B, 0x2A, 0x14), 1.2));
    p.setBrush(QColor(0x9A, 0x94, 0x8A));
    p.drawRoundedRect(r, r.width() / 2.5, r.width() / 3);
}

void writeBoth(const QString& name, const QSize& size, const QString& format, const std::function<void(QPainter&)>& paint,
               const QColor& background = Qt::transparent, int quality = -1)
{
    // The paint function runs once for each scale, so it must draw the same thing every time and
    // keep nothing between calls.
    save(draw(size, 1, background, paint), QStringLiteral("%1.%2").arg(name, format), quality);
    save(draw(size, 2, background, paint), QStringLiteral("%1@2x.%2").arg(name, format), quality);
}

}  // namespace

int main(int argc, char** argv)
{
    // The tool draws into images only: it needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform variable has to be set before this line, because the constructor loads the
    // platform plugin.
    QGuiApplication app(argc, argv);
    // Checked after the application exists, since Qt takes the options it knows out of argc and
    // argv. Wrong usage returns 2, a failed write 1.
    if (argc != 2) {
        std::fprintf(stderr, "usage: varnhol-mapart <content folder>\n");
        return 2;
    }
    g_root = QString::fromLocal8Bit(argv[1]);
    const QSize map(kMapWidth, kMapHeight);
    // JPEG has no transparency, so this map starts from white, and 88 is its encoder quality.
    writeBoth(QStringLiteral("GD-UnexploredMap"), map, QStringLiteral("jpg"), [](QPainter& p) { paintLand(p, chartColours()); },
              Qt::white, 88);
    writeBoth(QStringLiteral("GD-ExploredMap"), map, QStringLiteral("png"), [](QPainter& p) { paintLand(p, colours()); });
    // The size stands twice, once for the image and once for the paint function. The two must
    // agree, or the mark is cut off or leaves a gap.
    writeBoth(QStringLiteral("Images/GlacierOverlay"), QSize(60, 40), QStringLiteral("png"),
              [](QPainter& p) { paintGlacier(p, QSizeF(60, 40)); });
    writeBoth(QStringLiteral("Images/CraterOverlay"), QSize(34, 34), QStringLiteral("png"),
              [](QPainter& p) { paintCrater(p, QSizeF(34, 34), QColor(0xB0, 0x90, 0x60, 220)); });
    writeBoth(QStringLiteral("Images/CraterOverlay2"), QSize(40, 40), QStringLiteral("png"),
              [](QPainter& p) { paintCrater(p, QSizeF(40, 40), QColor(0xD0, 0x70, 0x40, 220)); });
    writeBoth(QStringLiteral("Images/GlassBeadOrange"), QSize(24, 24), QStringLiteral("png"),
              [](QPainter& p) { paintBead(p, QSizeF(24, 24), false); });
    writeBoth(QStringLiteral("Images/GlassBeadOrangeGlow"), QSize(24, 24), QStringLiteral("png"),
              [](QPainter& p) { paintBead(p, QSizeF(24, 24), true); });
    writeBoth(QStringLiteral("Images/IconDialogMap"), QSize(40, 40), QStringLiteral("png"),
              [](QPainter& p) { paintMapIcon(p, QSizeF(40, 40), false); });
    writeBoth(QStringLiteral("Images/IconDialogMapClose_"), QSize(40, 40), QStringLiteral("png"),
              [](QPainter& p) { paintMapIcon(p, QSizeF(40, 40), true); });
    writeBoth(QStringLiteral("Images/ExplorationCursor"), QSize(36, 36), QStringLiteral("png"),
              [](QPainter& p) { paintCursor(p, QSizeF(36, 36)); });
    writeBoth(QStringLiteral("Images/Hall"), QSize(22, 20), QStringLiteral("png"), [](QPainter& p) { paintHall(p, QSizeF(22, 20)); });
    writeBoth(QStringLiteral("Images/Stone"), QSize(20, 20), QStringLiteral("png"), [](QPainter& p) { paintStone(p, QSizeF(20, 20)); });
    // Reached only when all files were written, because save ends the program on a failure.
    std::printf("%d pictures written under %s\n", g_written, qPrintable(g_root));
    return 0;
}
