// Small capitals (lower-case letters drawn as smaller capitals) and paragraph breaks whose blank
// lines are limited in height.
#pragma once

#include "ui/toolkit/AttributedString.h"

namespace NSAttributedStringCorvel {

// The factor between the capitals and the small capitals, as the single-precision value the
// sizes have always been computed with.
inline constexpr float kSmallCapsFactor = 4.0f / 3.0f;

// Runs of lower-case letters become upper case in the font `name` at `smallSize`; every other
// run stays as it is in the same font at smallSize x 4/3. `attributes` are added over the whole.
// In the font "RazorKeen" some first pairs of letters are kerned closer.
AttributedString smallCapsAttributedStringWithTextNameSmallSize(const QString& text, const QString& name,
                                                                double smallSize,
                                                                const TextAttributes& attributes = {});
// The same with the capitals at `size` (small capitals at 0.75 of it).
AttributedString smallCapsAttributedStringWithTextNameSize(const QString& text, const QString& name, double size,
                                                           const TextAttributes& attributes = {});
// The kerning of the first character for a text in the font `name` at `smallSize`; 0 for none.
double smallCapsFirstLetterKerning(const QString& text, const QString& name, double smallSize);

// The text with the second newline of every "\n\n" given a paragraph style limiting its line
// to `height`; the search goes on after each pair.
AttributedString paragraphBreakAttributedStringWithText(const QString& text, double height);

}  // namespace NSAttributedStringCorvel
