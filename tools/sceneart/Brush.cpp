// The brush: an underpainting, three passes of strokes from broad to fine, then the paper.
#include "Brush.h"

#include <QColor>
#include <QPainter>
#include <QRandomGenerator>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace sceneart {

namespace {

// Hashes a lattice corner to a repeatable value from 0 to 1, both ends reachable. The casts and
// products wrap modulo 2^32, so negative coordinates work too.
double lattice(int x, int y, quint32 seed)
{
    quint32 h = quint32(x) * 374761393u + quint32(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return double(h & 0xFFFFFF) / double(0xFFFFFF);
}

// An S-curve, level at t = 0 and t = 1, which hides creases where noise cells meet; t = 0.25 gives
// 0.0625 * 2.5 = 0.156.
double smooth(double t) { return t * t * (3 - 2 * t); }

// The picture's lightness, softened, and its slope: strokes run along the slope's contour, so
// that they follow an edge instead of smearing across it.
struct Slopes {
    int width = 0;
    int height = 0;
    std::vector<float> dx, dy, strength;

    // Members initialise in declared order, so width and height must stay ahead of dx, and dx
    // ahead of the two vectors sized from it. The image must hold 32-bit pixels, because its lines
    // are read as QRgb.
    explicit Slopes(const QImage& image)
        : width(image.width()), height(image.height()), dx(size_t(width) * height), dy(dx.size()), strength(dx.size())
    {
        std::vector<float> light(dx.size());
        for (int y = 0; y < height; ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < width; ++x)
                light[size_t(y) * width + x] = float(qRed(line[x]) * 0.30 + qGreen(line[x]) * 0.59 + qBlue(line[x]) * 0.11) / 255.f;
        }
        const auto at = [&](int x, int y) {
            x = std::clamp(x, 0, width - 1);
            y = std::clamp(y, 0, height - 1);
            return light[size_t(y) * width + x];
        };
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // A Sobel slope over two pixels' reach.
                const float gx = (at(x + 2, y - 2) + 2 * at(x + 2, y) + at(x + 2, y + 2)) -
                                 (at(x - 2, y - 2) + 2 * at(x - 2, y) + at(x - 2, y + 2));
                const float gy = (at(x - 2, y + 2) + 2 * at(x, y + 2) + at(x + 2, y + 2)) -
                                 (at(x - 2, y - 2) + 2 * at(x, y - 2) + at(x + 2, y - 2));
                const size_t i = size_t(y) * width + x;
                dx[i] = gx;
                dy[i] = gy;
                // The weights 1 + 2 + 1 make a sheer step from black to white give gx = 4, so
                // dividing by 4 scales it to 1.
                strength[i] = std::sqrt(gx * gx + gy * gy) / 4.f;
            }
    }
    // The clamp matters: jitter can carry a spot past the right or bottom edge by up to half a
    // spacing.
    size_t index(double x, double y) const
    {
        return size_t(std::clamp(int(y), 0, height - 1)) * width + size_t(std::clamp(int(x), 0, width - 1));
    }
};

struct Pass {
    double radius;
    double spacing;
    double leastEdge;  // strokes only where the form changes at least this much
    double mostEdge;   // and, for broad strokes, where it changes less than this
};

// Truncates and clamps just as Slopes::index does, so a stroke's colour and direction come from
// the same pixel.
QColor sample(const QImage& image, double x, double y)
{
    const int px = std::clamp(int(x), 0, image.width() - 1);
    const int py = std::clamp(int(y), 0, image.height() - 1);
    return QColor::fromRgb(image.pixel(px, py));
}

// The generator is shared by reference and runs on from pass to pass, so one extra or missing draw
// here changes the strokes that follow.
void strokes(QPainter& p, const QImage& source, const Slopes& slopes, const Pass& pass, QRandomGenerator& random, quint32 seed)
{
    struct Spot {
        double x, y;
    };
    std::vector<Spot> spots;
    for (double y = pass.spacing / 2; y < source.height(); y += pass.spacing)
        for (double x = pass.spacing / 2; x < source.width(); x += pass.spacing) {
            const double jx = x + (random.generateDouble() - 0.5) * pass.spacing;
            const double jy = y + (random.generateDouble() - 0.5) * pass.spacing;
            const float edge = slopes.strength[slopes.index(jx, jy)];
            if (edge < pass.leastEdge || edge > pass.mostEdge) continue;
            spots.push_back({jx, jy});
        }
    // Laid in a shuffled order, so that no stroke direction wins along a row.
    for (size_t i = spots.size(); i > 1; --i) std::swap(spots[i - 1], spots[random.bounded(quint32(i))]);
    p.setPen(Qt::NoPen);
    for (const Spot& spot : spots) {
        const size_t i = slopes.index(spot.x, spot.y);
        // On a clear edge atan2 points up the slope and the quarter turn lays the stroke along the
        // edge: an upright edge has dy = 0, so the stroke stands upright. On flat ground the noise
        // keeps the tilt within 0.55 radians of level.
        double angle;
        if (slopes.strength[i] > 0.04) {
            angle = std::atan2(slopes.dy[i], slopes.dx[i]) + std::numbers::pi / 2;
        } else {
            // Flat ground: strokes lie nearly level, turning slowly across the picture.
            angle = (noise(spot.x / 170.0, spot.y / 170.0, seed + 7) - 0.5) * 1.1;
        }
        QColor colour = sample(source, spot.x, spot.y);
        // A touch of the painter's unsteady mixing.
        const double shift = (random.generateDouble() - 0.5) * 0.07;
        // The common shift moves the three channels together and so changes lightness, while the
        // smaller separate draws tint the colour. An alpha of 0.78 to 0.98 lets a little of the
        // layers below through.
        colour = QColor::fromRgbF(std::clamp(colour.redF() + shift + (random.generateDouble() - 0.5) * 0.02, 0.0, 1.0),
                                  std::clamp(colour.greenF() + shift + (random.generateDouble() - 0.5) * 0.02, 0.0, 1.0),
                                  std::clamp(colour.blueF() + shift + (random.generateDouble() - 0.5) * 0.02, 0.0, 1.0),
                                  0.78 + random.generateDouble() * 0.2);
        const double length = pass.radius * (2.0 + random.generateDouble() * 1.4);
        const double breadth = pass.radius * (0.65 + random.generateDouble() * 0.35);
        // Replaces the former stroke's transform instead of adding to it. The ellipse is turned
        // about its own centre, then moved to the spot.
        p.setTransform(QTransform().translate(spot.x, spot.y).rotateRadians(angle));
        p.setBrush(colour);
        p.drawEllipse(QRectF(-length / 2, -breadth / 2, length, breadth));
    }
    p.resetTransform();
}

}  // namespace

double noise(double x, double y, quint32 seed)
{
    // Using floor, not a plain cast, keeps the fraction between 0 and 1 left of zero: -0.3 gives
    // cell -1 and fraction 0.7.
    const int ix = int(std::floor(x));
    const int iy = int(std::floor(y));
    const double fx = smooth(x - ix);
    const double fy = smooth(y - iy);
    const double top = lattice(ix, iy, seed) * (1 - fx) + lattice(ix + 1, iy, seed) * fx;
    const double bottom = lattice(ix, iy + 1, seed) * (1 - fx) + lattice(ix + 1, iy + 1, seed) * fx;
    return top * (1 - fy) + bottom * fy;
}

// Dividing by the summed weights, 1.75 for three octaves, keeps the result in range. At least one
// octave is required, or the division is 0 / 0.
double fractal(double x, double y, quint32 seed, int octaves)
{
    double sum = 0;
    double weight = 0;
    double amplitude = 1;
    for (int o = 0; o < octaves; ++o) {
        sum += noise(x, y, seed + quint32(o) * 101) * amplitude;
        weight += amplitude;
        amplitude *= 0.5;
        x *= 2.03;
        y *= 2.03;
    }
    return sum / weight;
}

QImage paint(const QImage& composition, quint32 seed, const BrushStyle& style)
{
    const QImage source = composition.convertToFormat(QImage::Format_RGB32);
    const int w = source.width();
    const int h = source.height();
    const Slopes slopes(source);
    QRandomGenerator random(seed);

    // The underpainting: the composition in broad, soft patches.
    QImage out = source.scaled(std::max(1, w / 10), std::max(1, h / 10), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                     .scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                     .convertToFormat(QImage::Format_RGB32);
    {
        // The enclosing block ends this painter before the paper loop writes straight to the same
        // image's lines.
        QPainter p(&out);
        p.setRenderHint(QPainter::Antialiasing);
        const double s = style.scale;
        // The edge ranges overlap: a strength of 0.2 is painted by the first three rows, 0.4 by
        // the last three. The limit of 10 lies beyond what strength can reach, so it shuts nothing
        // out.
        const Pass passes[] = {
            {9 * s, 6.5 * s, 0.0, 0.22},
            {4.5 * s, 3.6 * s, 0.03, 10},
            {2.2 * s, 1.9 * s, 0.14, 10},
            {1.2 * s, 1.2 * s, 0.35, 10},
        };
        for (const Pass& pass : passes) strokes(p, source, slopes, pass, random, seed);
    }

    // The paper: a faint mottle and grain, the sepia lean and the darkened edge.
    const QColor ink(0x3B, 0x2A, 0x14);
    for (int y = 0; y < h; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            double r = qRed(line[x]) / 255.0, g = qGreen(line[x]) / 255.0, b = qBlue(line[x]) / 255.0;
            // Taken before the channels change, so that the three lean on the same lightness. At
            // 0.5 the sepia target is 0.54, 0.48, 0.38, and grading sets how much of the way there
            // is covered.
            const double light = r * 0.30 + g * 0.59 + b * 0.11;
            r += (light * 1.08 - r) * style.grading;
            g += (light * 0.96 - g) * style.grading;
            b += (light * 0.76 - b) * style.grading;
            const double mottle = 1 - 0.07 * fractal(x / 90.0, y / 90.0, seed + 3, 3) - 0.035 * noise(x / 2.5, y / 2.5, seed + 5);
            const double nx = (x - w / 2.0) / (w / 2.0);
            const double ny = (y - h / 2.0) / (h / 2.0);
            // With the default vignette a corner gives (2 - 0.35) * 0.32 = 0.53 and the middle of
            // a side 0.21. Within about 0.59 of the centre nothing darkens.
            const double edge = std::clamp((nx * nx + ny * ny - 0.35) * style.vignette, 0.0, 0.6);
            r = (r * mottle) * (1 - edge) + ink.redF() * edge;
            g = (g * mottle) * (1 - edge) + ink.greenF() * edge;
            b = (b * mottle) * (1 - edge) + ink.blueF() * edge;
            line[x] = qRgb(int(std::clamp(r, 0.0, 1.0) * 255 + 0.5), int(std::clamp(g, 0.0, 1.0) * 255 + 0.5),
                           int(std::clamp(b, 0.0, 1.0) * 255 + 0.5));
        }
    }
    return out;
}

}  // namespace sceneart
