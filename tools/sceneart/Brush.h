// The painterly pass that turns a flat composition into one of the chapter's pictures: brush
// strokes that follow the forms, the parchment showing through, the theme's warm grading and a
// darkened edge. Everything is drawn from fixed seeds, so a run gives the same bytes.
#pragma once

#include <QImage>

namespace sceneart {

struct BrushStyle {
    double scale = 1.0;     // the brush's size against a 1024-pixel-wide picture
    double grading = 0.16;  // how far colours lean towards the parchment's sepia
    double vignette = 0.32; // how dark the corners go
};

// The composition painted over with strokes.
QImage paint(const QImage& composition, quint32 seed, const BrushStyle& style = {});

// Smooth value noise in [0, 1] on a unit lattice, and its sum over octaves (also in [0, 1]).
double noise(double x, double y, quint32 seed);
double fractal(double x, double y, quint32 seed, int octaves);

}  // namespace sceneart
