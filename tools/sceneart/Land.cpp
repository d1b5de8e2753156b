// Skies, ridges, water, fields, trees, snow, fire and smoke.
#include "Land.h"

#include "Brush.h"

#include <QLinearGradient>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

namespace sceneart {

// Blends each channel, alpha included, in a straight line: t 0 gives a, t 1 gives b, and 0.5 the
// halfway colour. t is not clamped here, so callers keep it within 0 to 1, as broadleaf does for
// its light.
QColor mix(const QColor& a, const QColor& b, double t)
{
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

// The gradient ends at horizonY, not at the rectangle's foot; past its last stop a Qt gradient
// repeats the end colour, so everything below the horizon takes the horizon colour until land is
// drawn over it.
void sky(QPainter& p, const QRectF& r, const QColor& top, const QColor& horizon, double horizonY)
{
    QLinearGradient g(0, r.top(), 0, horizonY);
    g.setColorAt(0, top);
    // A straight blend would stand at 0.65 here; 0.6 holds the top colour a little longer and
    // leaves more of the change for the last stretch above the horizon.
    g.setColorAt(0.65, mix(top, horizon, 0.6));
    g.setColorAt(1, horizon);
    p.fillRect(r, g);
}

void sun(QPainter& p, QPointF centre, double radius, const QColor& colour, double glow)
{
    // The glow reaches radius * (1 + glow * 4): a radius of 40 with glow 0.8 gives a halo 168
    // across from centre to rim. A glow of 0 shrinks the halo to the disc itself.
    QRadialGradient halo(centre, radius * (1 + glow * 4));
    QColor inner = colour;
    inner.setAlphaF(0.55);
    QColor outer = colour;
    outer.setAlphaF(0);
    halo.setColorAt(0, inner);
    halo.setColorAt(1, outer);
    p.setPen(Qt::NoPen);
    p.setBrush(halo);
    p.drawEllipse(centre, radius * (1 + glow * 4), radius * (1 + glow * 4));
    // The solid disc goes on after the halo, or the half-clear glow would tint its face.
    p.setBrush(colour);
    p.drawEllipse(centre, radius, radius);
}

void clouds(QPainter& p, QRandomGenerator& random, const QRectF& band, int count, const QColor& colour)
{
    p.setPen(Qt::NoPen);
    for (int c = 0; c < count; ++c) {
        const double cx = band.left() + random.generateDouble() * band.width();
        const double cy = band.top() + random.generateDouble() * band.height();
        // Size follows the band's height, not the picture's: a band 100 high gives heaps sized
        // from 35 to 85, each built of 5 to 9 puffs.
        const double size = band.height() * (0.35 + random.generateDouble() * 0.5);
        const int puffs = 5 + int(random.bounded(5));
        for (int i = 0; i < puffs; ++i) {
            const double px = cx + (random.generateDouble() - 0.5) * size * 3.2;
            const double py = cy + (random.generateDouble() - 0.3) * size * 0.5;
            const double pr = size * (0.35 + random.generateDouble() * 0.45);
            // The gradient's centre sits above the puff's own. The upper rim therefore cuts it at
            // about 0.42 of its radius, still dense, while the lower rim falls near 0.92, almost
            // clear: heaps get firm tops and soft undersides.
            QRadialGradient g(QPointF(px, py - pr * 0.3), pr * 1.2);
            QColor lit = colour;
            lit.setAlphaF(colour.alphaF() * 0.9);
            QColor clear = colour;
            clear.setAlphaF(0);
            g.setColorAt(0, lit);
            g.setColorAt(0.7, mix(lit, clear, 0.4));
            g.setColorAt(1, clear);
            p.setBrush(g);
            // The ellipse is wider than the gradient's radius (1.5 against 1.2), so the puff has
            // already faded to nothing before its left and right ends.
            p.drawEllipse(QPointF(px, py), pr * 1.5, pr * 0.8);
        }
    }
}

// Builds the outline from noise alone, with no random generator, so the same arguments give the
// same hills and a caller's later random draws are not shifted. The outline runs 10 pixels past
// both sides and the foot, which keeps its closing edges out of sight. Width must not be zero,
// since x is divided by it.
QPainterPath ridge(double width, double height, double baseY, double rise, double waves, double roughness, quint32 seed)
{
    QPainterPath path;
    path.moveTo(-10, height + 10);
    for (double x = -10; x <= width + 10; x += 4) {
        const double broad = fractal(x / width * waves, 0.5, seed, 2);
        // Ridged noise: sharp crests, rounded hollows.
        double crests = 0, amplitude = 1, weight = 0, frequency = waves * 1.6;
        // Four octaves, each half as strong and 2.1 times as fine as the last. Folding the noise
        // about its middle makes the crest: a value of 0.5 gives 1, while 0 and 1 both give 0.
        // Each octave has its own row and seed, so they do not line up.
        for (int o = 0; o < 4; ++o) {
            crests += (1 - std::fabs(2 * noise(x / width * frequency, 3.5 + o * 7.3, seed + 17 + o) - 1)) * amplitude;
            weight += amplitude;
            amplitude *= 0.5;
            frequency *= 2.1;
        }
        // The strengths add up to 1.875 (1 + 0.5 + 0.25 + 0.125); dividing by that keeps the
        // crests on the scale of a single octave.
        crests /= weight;
        // Roughness shares the rise between the broad swell and the crests: 0.65 weighs them 0.35
        // and 0.845, 0 leaves the swell alone. Squaring the crests flattens the low ones (0.5
        // becomes 0.25) and keeps the peaks. Subtracting raises the land, because y grows
        // downwards.
        const double y = baseY - rise * (broad * (1 - roughness) + crests * crests * roughness * 1.3);
        path.lineTo(x, y);
    }
    path.lineTo(width + 10, height + 10);
    path.closeSubpath();
    return path;
}

// topY and bottomY place the gradient only; they do not cut the shape. Land above topY or below
// bottomY takes the nearer end colour, so callers pass the ridge's expected top, usually its base
// less its rise.
void fillRidge(QPainter& p, const QPainterPath& shape, const QColor& top, const QColor& bottom, double topY, double bottomY)
{
    QLinearGradient g(0, topY, 0, bottomY);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(shape);
}

void snowcaps(QPainter& p, const QPainterPath& shape, double lineY, double width, const QColor& snow, quint32 seed)
{
    QPainterPath above;
    above.moveTo(-10, -10);
    for (double x = -10; x <= width + 10; x += 6) above.lineTo(x, lineY + (noise(x / 23.0, 1.5, seed) - 0.5) * 40);
    above.lineTo(width + 10, -10);
    above.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(snow);
    // Intersecting the region above the snow line with the ridge keeps the snow on the land;
    // without it the sky above would be painted as well.
    p.drawPath(shape.intersected(above));
}

namespace {
// The points with a Catmull-Rom curve's points between them, so that a band bends smoothly.
std::vector<QPointF> smoothed(const std::vector<QPointF>& points)
{
    // With fewer than three points there is no bend to round, so they pass through unchanged.
    if (points.size() < 3) return points;
    std::vector<QPointF> out;
    const size_t n = points.size();
    for (size_t i = 0; i + 1 < n; ++i) {
        // At either end the missing neighbour is replaced by the end point itself, which keeps the
        // indices in range.
        const QPointF p0 = points[i == 0 ? 0 : i - 1], p1 = points[i], p2 = points[i + 1], p3 = points[i + 2 < n ? i + 2 : n - 1];
        // Eight samples for each stretch, the first of them (t = 0) exactly the given point, so
        // the curve passes through every point it was given. Five points become 4 * 8 + 1 = 33.
        for (int s = 0; s < 8; ++s) {
            const double t = s / 8.0, t2 = t * t, t3 = t2 * t;
            out.push_back(0.5 * ((2 * p1) + (-p0 + p2) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t2 + (-p0 + 3 * p1 - 3 * p2 + p3) * t3));
        }
    }
    // The samples stop at t = 7/8, so the last given point has to be added by itself.
    out.push_back(points.back());
    return out;
}
}  // namespace

QPainterPath band(const std::vector<QPointF>& given, double backWidth, double frontWidth)
{
    QPainterPath path;
    const std::vector<QPointF> points = smoothed(given);
    // An empty path for fewer than two points; this also keeps n - 1 from being zero in the width
    // calculation below.
    if (points.size() < 2) return path;
    std::vector<QPointF> left, right;
    const size_t n = points.size();
    for (size_t i = 0; i < n; ++i) {
        const QPointF before = points[i == 0 ? 0 : i - 1];
        const QPointF after = points[i + 1 < n ? i + 1 : n - 1];
        QPointF along = after - before;
        const double length = std::hypot(along.x(), along.y());
        // Where the neighbours coincide the direction stays zero, so both edges meet at the point
        // instead of dividing by zero.
        if (length > 0) along /= length;
        // The direction turned by a quarter. For a band running down the picture, (0, 1) becomes
        // (-1, 0), so `left` is the left side as seen.
        const QPointF across(-along.y(), along.x());
        // The breadth grows by point number, not by distance travelled: 14 to 300 gives a half
        // width of 7 at the first point and 150 at the last.
        const double half = (backWidth + (frontWidth - backWidth) * double(i) / double(n - 1)) / 2;
        left.push_back(points[i] + across * half);
        right.push_back(points[i] - across * half);
    }
    path.moveTo(left[0]);
    // The edge points serve as curve controls and the curves end midway between them, so
    // neighbouring pieces share a direction where they meet and no corners show.
    for (size_t i = 1; i < n; ++i) {
        const QPointF mid = (left[i - 1] + left[i]) / 2;
        path.quadTo(left[i - 1], mid);
    }
    path.lineTo(left.back());
    path.lineTo(right.back());
    // The right edge is walked backwards, from front to back, so that the outline goes once around
    // the band instead of crossing itself.
    for (size_t i = n - 1; i > 0; --i) {
        const QPointF mid = (right[i] + right[i - 1]) / 2;
        path.quadTo(right[i], mid);
    }
    path.lineTo(right[0]);
    path.closeSubpath();
    return path;
}

void river(QPainter& p, const std::vector<QPointF>& points, double backWidth, double frontWidth, const QColor& water,
           QRandomGenerator& random, double glintsEnd)
{
    const QPainterPath shape = band(points, backWidth, frontWidth);
    const QRectF box = shape.boundingRect();
    // The banks: a darker margin of mud and reeds.
    p.setPen(QPen(QColor(0x5A, 0x4A, 0x32, 170), std::max(2.0, frontWidth * 0.015)));
    QLinearGradient g(0, box.top(), 0, box.bottom());
    g.setColorAt(0, water.lighter(118));
    g.setColorAt(1, water.darker(112));
    p.setBrush(g);
    p.drawPath(shape);
    // Glints on the water, level lines that shorten with distance.
    p.save();
    // The clip holds the glints to the water; it is set after the fill, and inside save and
    // restore, so the caller's own clip comes back afterwards.
    p.setClipPath(shape);
    for (int i = 0; i < 140; ++i) {
        const double t = random.generateDouble();
        // Squaring t crowds the glints towards the top, the far water: half of them fall in the
        // upper quarter. The same t also makes the near ones longer and thicker.
        const double y = box.top() + t * t * box.height();
        const double x = box.left() + random.generateDouble() * box.width();
        const double length = 6 + t * 40 * random.generateDouble();
        QColor glint = water.lighter(150 + int(random.bounded(40)));
        glint.setAlphaF(0.7);
        const double pen = 1.2 + t * 2.2;
        // Half the pen's width is counted, so the stroke's lower edge is what must stay above the
        // limit. The test comes after all of the glint's random draws; moving it earlier would
        // shift every later draw of the picture.
        if (y + pen / 2 > glintsEnd) continue;
        p.setPen(QPen(glint, pen, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(x, y), QPointF(x + length, y));
    }
    p.restore();
}

void field(QPainter& p, const QPolygonF& outline, const QColor& colour, QPointF far, int furrows)
{
    const QRectF box = outline.boundingRect();
    QLinearGradient g(0, box.top(), 0, box.bottom());
    g.setColorAt(0, colour.lighter(108));
    g.setColorAt(1, colour.darker(112));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPolygon(outline);
    p.save();
    QPainterPath clip;
    clip.addPolygon(outline);
    p.setClipPath(clip);
    p.setPen(QPen(colour.darker(135), 2.0));
    for (int i = 0; i <= furrows; ++i) {
        // The furrows end along a line three widths long, one width out on either side, so the fan
        // also covers the corners when the far point lies to one side. With a box from 0 to 100
        // they end between -100 and 200. `furrows` must be above zero.
        const double x = box.left() - box.width() + 3 * box.width() * i / furrows;
        p.drawLine(far, QPointF(x, box.bottom() + 10));
    }
    p.restore();
}

void grass(QPainter& p, QRandomGenerator& random, const QRectF& area, const QColor& colour, int count)
{
    for (int i = 0; i < count; ++i) {
        const double t = random.generateDouble();
        const double y = area.top() + t * area.height();
        const double x = area.left() + random.generateDouble() * area.width();
        // t is the depth in the area: a blade at the top is 3 high, one at the foot between 10 and
        // 24. Blades grow upwards from their point, so they may reach above the area.
        const double h = 3 + 14 * t * (0.5 + random.generateDouble());
        const QColor blade = random.bounded(2) ? colour.lighter(115 + int(random.bounded(25))) : colour.darker(120);
        p.setPen(QPen(blade, 1 + t * 1.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(x, y), QPointF(x + (random.generateDouble() - 0.5) * h * 0.6, y - h));
    }
}

void meadow(QPainter& p, QRandomGenerator& random, const QPainterPath& ground, const QColor& colour, int patches)
{
    const QRectF box = ground.boundingRect();
    p.save();
    p.setClipPath(ground);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < patches; ++i) {
        const double t = random.generateDouble();
        // Patches crowd towards the far edge, where they are also smaller and flatter; at the near
        // edge they may be up to 0.21 of the ground's width in radius.
        const double y = box.top() + t * t * box.height();
        const double x = box.left() + random.generateDouble() * box.width();
        const double rx = box.width() * (0.02 + 0.12 * t) * (0.5 + random.generateDouble());
        QColor tint = random.bounded(2) ? colour.lighter(108 + int(random.bounded(18))) : colour.darker(108 + int(random.bounded(22)));
        // About one patch in five is drawn halfway towards a dry straw tone.
        if (random.bounded(5) == 0) tint = mix(tint, QColor(0x9A, 0x86, 0x4E), 0.5);
        tint.setAlphaF(0.45);
        p.setBrush(tint);
        p.drawEllipse(QPointF(x, y), rx, rx * (0.12 + 0.1 * t));
    }
    p.restore();
}

void snowfall(QPainter& p, QRandomGenerator& random, const QRectF& area, int flakes)
{
    p.setPen(Qt::NoPen);
    for (int i = 0; i < flakes; ++i) {
        const double x = area.left() + random.generateDouble() * area.width();
        const double y = area.top() + random.generateDouble() * area.height();
        const double r = 1.2 + random.generateDouble() * 2.4;
        p.setBrush(QColor(0xF4, 0xF2, 0xEC, 150 + int(random.bounded(90))));
        p.drawEllipse(QPointF(x, y), r, r);
    }
}

void conifer(QPainter& p, QPointF foot, double height, const QColor& colour)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x4A, 0x36, 0x24));
    p.drawRect(QRectF(foot.x() - height * 0.03, foot.y() - height * 0.18, height * 0.06, height * 0.18));
    // Each tier starts 0.2 of the height above the last but is 0.36 tall, so it overlaps the one
    // below and leaves no gap. At height 100 the tiers run 12 to 48, 32 to 68, 52 to 88 and 72 to
    // 108: the tip stands slightly over the stated height.
    for (int tier = 0; tier < 4; ++tier) {
        const double bottom = foot.y() - height * (0.12 + tier * 0.2);
        const double half = height * (0.26 - tier * 0.05);
        const double top = bottom - height * 0.36;
        p.setBrush(tier % 2 ? colour : colour.darker(112));
        p.drawPolygon(QPolygonF({QPointF(foot.x() - half, bottom), QPointF(foot.x(), top), QPointF(foot.x() + half, bottom)}));
    }
}

void broadleaf(QPainter& p, QPointF foot, double height, const QColor& colour, QRandomGenerator& random)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x4E, 0x3A, 0x28));
    QPainterPath trunk;
    trunk.moveTo(foot.x() - height * 0.05, foot.y());
    trunk.lineTo(foot.x() - height * 0.02, foot.y() - height * 0.55);
    trunk.lineTo(foot.x() + height * 0.02, foot.y() - height * 0.55);
    trunk.lineTo(foot.x() + height * 0.05, foot.y());
    trunk.closeSubpath();
    p.drawPath(trunk);
    const QPointF crown(foot.x(), foot.y() - height * 0.62);
    for (int i = 0; i < 9; ++i) {
        const double a = random.generateDouble() * 6.283;
        const double d = random.generateDouble() * height * 0.2;
        const QPointF c = crown + QPointF(std::cos(a) * d * 1.3, std::sin(a) * d * 0.8);
        const double r = height * (0.14 + random.generateDouble() * 0.1);
        // Lit from the upper left.
        const double light = 0.5 - (c.x() - crown.x() + c.y() - crown.y()) / (height * 0.6);
        p.setBrush(mix(colour.darker(125), colour.lighter(125), std::clamp(light, 0.0, 1.0)));
        p.drawEllipse(c, r, r * 0.9);
    }
}

void wood(QPainter& p, QRandomGenerator& random, double x0, double x1, double y, double height, const QColor& colour,
          bool conifers, int count)
{
    std::vector<QPointF> feet;
    for (int i = 0; i < count; ++i)
        feet.push_back(QPointF(x0 + random.generateDouble() * (x1 - x0), y + random.generateDouble() * height * 0.25));
    // Feet lower in the picture are nearer, so sorting by y lets the near trees cover the far
    // ones. It must come before the drawing loop, which takes its random draws in this order.
    std::sort(feet.begin(), feet.end(), [](QPointF a, QPointF b) { return a.y() < b.y(); });
    for (const QPointF& foot : feet) {
        const double h = height * (0.75 + random.generateDouble() * 0.5);
        // The factor runs from 95 to 119; Qt treats a darker() factor below 100 as lightening, so
        // a few trees come out a shade paler than the given colour.
        const QColor shade = colour.darker(95 + int(random.bounded(25)));
        if (conifers) conifer(p, foot, h, shade);
        else broadleaf(p, foot, h, shade, random);
    }
}

void fire(QPainter& p, QPointF base, double height, QRandomGenerator& random)
{
    // The glow reaches well beyond the flames, 1.8 heights to each side, and is drawn first so
    // that it lights whatever is already there without veiling the tongues.
    QRadialGradient glow(base - QPointF(0, height * 0.3), height * 1.8);
    glow.setColorAt(0, QColor(0xFF, 0xB0, 0x50, 170));
    glow.setColorAt(0.5, QColor(0xE0, 0x70, 0x30, 60));
    glow.setColorAt(1, QColor(0xE0, 0x70, 0x30, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(base - QPointF(0, height * 0.3), height * 1.8, height * 1.5);
    const QColor tongues[] = {QColor(0xC8, 0x3C, 0x1A), QColor(0xE8, 0x78, 0x28), QColor(0xF8, 0xC0, 0x50), QColor(0xFF, 0xEC, 0xA0)};
    // From the dark outer flames to the pale core, each layer drawn over the last and smaller:
    // scales 1, 0.78, 0.56 and 0.34. At height 100 the outer tongues stand 60 to 110 high, the
    // innermost about 20 to 37.
    for (int layer = 0; layer < 4; ++layer) {
        const double scale = 1 - layer * 0.22;
        for (int i = 0; i < 4; ++i) {
            const double x = base.x() + (random.generateDouble() - 0.5) * height * 0.6 * scale;
            const double h = height * scale * (0.6 + random.generateDouble() * 0.5);
            const double half = height * 0.16 * scale;
            QPainterPath tongue;
            tongue.moveTo(x - half, base.y());
            tongue.cubicTo(x - half, base.y() - h * 0.5, x + half * 0.2, base.y() - h * 0.6, x + half * 0.3, base.y() - h);
            tongue.cubicTo(x + half * 0.8, base.y() - h * 0.5, x + half, base.y() - h * 0.3, x + half, base.y());
            tongue.closeSubpath();
            p.setBrush(tongues[layer]);
            p.drawPath(tongue);
        }
    }
}

void smoke(QPainter& p, QPointF base, double height, double lean, const QColor& colour, QRandomGenerator& random)
{
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 22; ++i) {
        // Dividing by 21, not 22, lets the last puff reach t = 1, the full height.
        const double t = i / 21.0;
        // The drift grows with the square of the height, so the plume leaves the roof upright and
        // bends as it climbs: height 100 and lean 0.5 give 12.5 sideways at half height and 50 at
        // the top.
        const QPointF c = base + QPointF(lean * height * t * t + (random.generateDouble() - 0.5) * height * 0.14, -height * t);
        const double r = height * (0.06 + t * 0.24);
        QColor puff = colour;
        // Puffs widen from 0.06 to 0.3 of the height as they rise and thin from 0.7 to 0.14 of the
        // colour's own alpha.
        puff.setAlphaF(colour.alphaF() * (1 - t * 0.8) * 0.7);
        p.setBrush(puff);
        p.drawEllipse(c, r * 1.2, r);
    }
}

}  // namespace sceneart
