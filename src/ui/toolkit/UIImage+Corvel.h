// Image effects for QImage that Qt's painter lacks: a Gaussian blur that does not darken the
// borders, the luminosity blend, destination-in at a global alpha, masking by an opaque image,
// and the washed-out tint of portraits and difficulty buttons. Each makes a new image (or draws
// into the destination it is given); none changes its source. Safe off the main thread.
#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>

namespace UIImageCorvel {

// The image itself for a radius of 0 or less; otherwise a copy blurred with a Gaussian of
// standard deviation `radius`, its edge pixels extended outwards, cropped to the image.
QImage imageByGaussianBlurWithRadius(const QImage& image, double radius);
// The image where the mask is dark; none of it where the mask is light (the mask's grey level
// scaled to the image's size gives the transparency).
QImage imageByMaskingWithOpaqueImage(const QImage& image, const QImage& mask);
// A copy at `alpha`.
QImage imageWithAlpha(const QImage& image, double alpha);

// Draws `source` at `at` onto `destination` in the luminosity blend mode: the destination's
// hue and saturation with the source's luminosity, where the source is opaque.
void drawWithLuminosity(QImage& destination, const QImage& source, QPointF at = {}, double alpha = 1.0);
// Keeps the destination only where the source is opaque: each destination pixel is scaled by
// the source's alpha times `alpha`.
void drawDestinationIn(QImage& destination, const QImage& source, QPointF at = {}, double alpha = 1.0);

// The washed-out form of an image in `colour`: a fill of the colour, the image's luminosity
// over it, the colour again at 0.66 in the lighten mode, and the image's outline at 0.66.
QImage washedOutImage(const QImage& image, const QColor& colour);

// An empty transparent image of `size` to draw into.
QImage transparentImage(const QSize& size);

}  // namespace UIImageCorvel
