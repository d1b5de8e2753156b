// Blur, blend modes and masks on QImage.
#include "ui/toolkit/UIImage+Corvel.h"

#include <QLoggingCategory>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

// Computes image effects pixel by pixel on premultiplied 32-bit ARGB, where each colour channel
// stays at or below the alpha. The pixel loops first bring their images into that format, so that
// scan lines can be read as QRgb. The blur passes through two float buffers, while the masks scale
// all four channels by one factor. washedOutImage chains the other pieces: it fills a transparent
// image, draws the luminosity blend into it, tints it again with a painter and cuts it to the
// shape of the source.
Q_LOGGING_CATEGORY(lcImageEffects, "varnhol.ui.images", QtWarningMsg)

namespace UIImageCorvel {

namespace {
constexpr QImage::Format kWorkFormat = QImage::Format_ARGB32_Premultiplied;

// An image already in the format is returned as a shared QImage; its pixels are copied only when
// one side writes to them.
QImage working(const QImage& image)
{
    return image.format() == kWorkFormat ? image : image.convertToFormat(kWorkFormat);
}

// One pass of a separable kernel along rows (horizontal) or columns, clamping at the edges.
void convolve(const std::vector<float>& in, std::vector<float>& out, int width, int height,
              const std::vector<float>& kernel, bool horizontal)
{
    // The kernel needs an odd length: the middle weight belongs to the pixel itself, and 13
    // weights reach 6 pixels each way.
    const int reach = int(kernel.size() / 2);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float sum[4] = {0, 0, 0, 0};
            for (int k = -reach; k <= reach; ++k) {
                // At x = 1 and k = -3 column 0 is read again. Without the clamp the index would
                // leave the row.
                const int sx = horizontal ? std::clamp(x + k, 0, width - 1) : x;
                const int sy = horizontal ? y : std::clamp(y + k, 0, height - 1);
                const float w = kernel[size_t(k + reach)];
                const float* p = &in[(size_t(sy) * width + sx) * 4];
                for (int c = 0; c < 4; ++c) sum[c] += w * p[c];
            }
            float* o = &out[(size_t(y) * width + x) * 4];
            for (int c = 0; c < 4; ++c) o[c] = sum[c];
        }
    }
}

// The weights add up to 1, so adding the same d to all three channels raises the luminosity by
// exactly d.
double lum(double r, double g, double b) { return 0.3 * r + 0.59 * g + 0.11 * b; }

// The W3C compositing's SetLum: the colour moved to luminosity `l`, clipped into range.
void setLum(double& r, double& g, double& b, double l)
{
    const double d = l - lum(r, g, b);
    r += d;
    g += d;
    b += d;
    const double L = lum(r, g, b);
    const double n = std::min({r, g, b});
    const double x = std::max({r, g, b});
    // Both clips pull the channels towards L, which keeps the luminosity. Red (1, 0, 0) moved to
    // 0.8 first becomes (1.5, 0.5, 0.5); with x = 1.5 the second clip makes it about (1, 0.71,
    // 0.71), whose luminosity is 0.8 again.
    if (n < 0) {
        r = L + (r - L) * L / (L - n);
        g = L + (g - L) * L / (L - n);
        b = L + (b - L) * L / (L - n);
    }
    if (x > 1) {
        r = L + (r - L) * (1 - L) / (x - L);
        g = L + (g - L) * (1 - L) / (x - L);
        b = L + (b - L) * (1 - L) / (x - L);
    }
}

// Calls `pixel(destination, source)` for every destination pixel that the source covers.
template <class F>
void forCovered(QImage& destination, const QImage& source, QPointF at, F pixel)
{
    // The offset is rounded to whole pixels and the loops run over the overlap alone, so the
    // source may lie partly or wholly outside. With ox = -5 the destination's column 0 meets the
    // source's column 5. Both images must have 32-bit pixels.
    const int ox = int(std::lround(at.x()));
    const int oy = int(std::lround(at.y()));
    for (int y = std::max(0, oy); y < std::min(destination.height(), oy + source.height()); ++y) {
        auto* d = reinterpret_cast<QRgb*>(destination.scanLine(y));
        const auto* s = reinterpret_cast<const QRgb*>(source.constScanLine(y - oy));
        for (int x = std::max(0, ox); x < std::min(destination.width(), ox + source.width()); ++x)
            pixel(d[x], s[x - ox]);
    }
}
}  // namespace

QImage transparentImage(const QSize& size)
{
    QImage image(size, kWorkFormat);
    image.fill(Qt::transparent);
    return image;
}

QImage imageByGaussianBlurWithRadius(const QImage& image, double radius)
{
    // A radius of 0 would also divide by zero in the exponent below.
    if (radius <= 0 || image.isNull()) return image;
    qCDebug(lcImageEffects) << "starting";
    const QImage source = working(image);
    const int width = source.width();
    const int height = source.height();

    // Three standard deviations hold nearly all of the curve: a radius of 2 gives a reach of 6 and
    // 13 weights. Tiny radii still take in one neighbour.
    const int reach = std::max(1, int(std::ceil(3 * radius)));
    std::vector<float> kernel(size_t(2 * reach + 1));
    float total = 0;
    for (int i = -reach; i <= reach; ++i) {
        kernel[size_t(i + reach)] = float(std::exp(-(double(i) * i) / (2 * radius * radius)));
        total += kernel[size_t(i + reach)];
    }
    // The weights are scaled to a sum of 1, so that an even area keeps its level although the
    // curve is cut off at the reach.
    for (float& w : kernel) w /= total;

    std::vector<float> a(size_t(width) * height * 4), b(a.size());
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            float* p = &a[(size_t(y) * width + x) * 4];
            // The channels go in premultiplied, so clear pixels add no colour to their neighbours.
            p[0] = qRed(line[x]);
            p[1] = qGreen(line[x]);
            p[2] = qBlue(line[x]);
            p[3] = qAlpha(line[x]);
        }
    }
    // Two passes along the axes equal the two-dimensional Gaussian, with 2 x 13 samples per pixel
    // instead of 13 x 13 for a radius of 2. The second pass writes back into `a`.
    convolve(a, b, width, height, kernel, true);
    convolve(b, a, width, height, kernel, false);

    QImage result(width, height, kWorkFormat);
    result.setDevicePixelRatio(image.devicePixelRatio());
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const float* p = &a[(size_t(y) * width + x) * 4];
            const auto c = [](float v) { return std::clamp(int(std::lround(v)), 0, 255); };
            const int alpha = c(p[3]);
            // The channels are rounded separately, so one could end above the alpha, which the
            // premultiplied format forbids.
            line[x] = qRgba(std::min(c(p[0]), alpha), std::min(c(p[1]), alpha), std::min(c(p[2]), alpha), alpha);
        }
    }
    qCDebug(lcImageEffects) << "ending";
    return result;
}

QImage imageByMaskingWithOpaqueImage(const QImage& image, const QImage& mask)
{
    QImage result = working(image).copy();
    if (mask.isNull()) return result;
    const QImage grey = mask.scaled(result.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                            .convertToFormat(QImage::Format_Grayscale8);
    for (int y = 0; y < result.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        const uchar* m = grey.constScanLine(y);
        for (int x = 0; x < result.width(); ++x) {
            // White keeps nothing and black everything; a grey of 51 keeps 204/255, so a channel
            // of 200 becomes 160.
            const int keep = 255 - m[x];
            const QRgb p = line[x];
            line[x] = qRgba(qRed(p) * keep / 255, qGreen(p) * keep / 255, qBlue(p) * keep / 255, qAlpha(p) * keep / 255);
        }
    }
    return result;
}

QImage imageWithAlpha(const QImage& image, double alpha)
{
    QImage result = transparentImage(image.size());
    result.setDevicePixelRatio(image.devicePixelRatio());
    QPainter painter(&result);
    // Source mode with an opacity mixes the image with what lies beneath; over the transparent
    // fill this leaves the image scaled by `alpha`.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setOpacity(alpha);
    painter.drawImage(0, 0, image);
    return result;
}

void drawWithLuminosity(QImage& destination, const QImage& sourceImage, QPointF at, double alpha)
{
    // The caller's image itself changes its format here if it had another one.
    if (destination.format() != kWorkFormat) destination = destination.convertToFormat(kWorkFormat);
    const QImage source = working(sourceImage);
    forCovered(destination, source, at, [alpha](QRgb& d, QRgb s) {
        const double as = qAlpha(s) / 255.0 * alpha;
        if (as <= 0) return;
        const double ab = qAlpha(d) / 255.0;
        // Unpremultiplied colours of both.
        const auto un = [](QRgb p, int c) {
            const int a = qAlpha(p);
            // A clear pixel has no colour to recover; 0 avoids the division by zero.
            return a == 0 ? 0.0 : double(c) / a;
        };
        const double sr = un(s, qRed(s)), sg = un(s, qGreen(s)), sb = un(s, qBlue(s));
        const double dr = un(d, qRed(d)), dg = un(d, qGreen(d)), db = un(d, qBlue(d));
        double br = dr, bg = dg, bb = db;
        setLum(br, bg, bb, lum(sr, sg, sb));
        // Premultiplied result: source where the destination is clear, the blend where both are.
        const auto mix = [&](double cs, double cb, double blend) {
            return as * (1 - ab) * cs + ab * (1 - as) * cb + as * ab * blend;
        };
        const double ao = as + ab * (1 - as);
        const auto byte = [](double v) { return std::clamp(int(std::lround(v * 255)), 0, 255); };
        const int a = byte(ao);
        d = qRgba(std::min(byte(mix(sr, dr, br)), a), std::min(byte(mix(sg, dg, bg)), a),
                  std::min(byte(mix(sb, db, bb)), a), a);
    });
}

void drawDestinationIn(QImage& destination, const QImage& sourceImage, QPointF at, double alpha)
{
    if (destination.format() != kWorkFormat) destination = destination.convertToFormat(kWorkFormat);
    const QImage source = working(sourceImage);
    // Outside the source nothing of the destination stays.
    const QRect covered = QRect(QPoint(int(std::lround(at.x())), int(std::lround(at.y()))), source.size());
    for (int y = 0; y < destination.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(destination.scanLine(y));
        for (int x = 0; x < destination.width(); ++x) {
            double keep = 0;
            if (covered.contains(x, y))
                keep = qAlpha(reinterpret_cast<const QRgb*>(source.constScanLine(y - covered.top()))[x - covered.left()]) /
                       255.0 * alpha;
            const QRgb p = line[x];
            const auto scale = [keep](int c) { return int(std::lround(c * keep)); };
            line[x] = qRgba(scale(qRed(p)), scale(qGreen(p)), scale(qBlue(p)), scale(qAlpha(p)));
        }
    }
}

QImage washedOutImage(const QImage& image, const QColor& colour)
{
    QImage result = transparentImage(image.size());
    result.setDevicePixelRatio(image.devicePixelRatio());
    {
        // The block ends this painter before drawWithLuminosity writes to the same image through
        // its scan lines.
        QPainter painter(&result);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(result.rect(), colour);
    }
    // The fill supplies hue and saturation, the image light and shade. Where the image is clear
    // the plain colour remains until drawDestinationIn removes it.
    drawWithLuminosity(result, image);
    {
        QPainter painter(&result);
        painter.setOpacity(0.66);
        painter.setCompositionMode(QPainter::CompositionMode_Lighten);
        painter.fillRect(result.rect(), colour);
    }
    drawDestinationIn(result, image, {}, 0.66);
    return result;
}

}  // namespace UIImageCorvel
