// Small capitals and paragraph breaks.
#include "ui/toolkit/NSAttributedString+Corvel.h"

#include "ui/toolkit/FontBook.h"

namespace NSAttributedStringCorvel {

namespace {
// First pairs of letters that the title face sets too far apart, and how much of the small size
// the first letter is pulled towards the second.
struct KerningPair {
    const char* start;
    // A larger divisor means a weaker pull: at a small size of 24, "Va" (6) gives a kern of -4 and
    // "Ve" (12) gives -2.
    double divisor;
};
constexpr KerningPair kRazorKeenKerning[] = {
    {"Pa", 12}, {"Ta", 8}, {"Tu", 11}, {"Va", 6}, {"Ve", 12}, {"Ya", 6},
};
}  // namespace

double smallCapsFirstLetterKerning(const QString& text, const QString& name, double smallSize)
{
    if (name != QLatin1String("RazorKeen")) return 0;
    // The comparison is case-sensitive, so "PAGE" gets no kerning; the second letter has to be
    // lower case in the text.
    for (const auto& pair : kRazorKeenKerning)
        if (text.startsWith(QLatin1String(pair.start))) return -smallSize / pair.divisor;
    return 0;
}

AttributedString smallCapsAttributedStringWithTextNameSmallSize(const QString& text, const QString& name,
                                                                double smallSize, const TextAttributes& attributes)
{
    TextAttributes large;
    // The float factor widened to double is slightly above 4/3, so a small size of 18 gives about
    // 24.0000007, not exactly 24.
    large.font = FontBook::fontWithName(name, smallSize * double(kSmallCapsFactor));
    TextAttributes small;
    small.font = FontBook::fontWithName(name, smallSize);

    AttributedString result;
    int i = 0;
    while (i < text.size()) {
        // Each pass takes a run of lower-case letters, then a run of anything else; either may be
        // empty, but not both, so the loop always advances. "Old Town" becomes "O" large, "LD"
        // small, " T" large, "OWN" small.
        int j = i;
        while (j < text.size() && text[j].isLower()) ++j;
        if (j > i) result.append(text.mid(i, j - i).toUpper(), small);
        int k = j;
        while (k < text.size() && !text[k].isLower()) ++k;
        if (k > j) result.append(text.mid(j, k - j), large);
        i = k;
    }
    // The length comes from the result because toUpper can lengthen a run ("ß" becomes "SS").
    if (!attributes.isEmpty()) result.addAttributes(attributes, 0, result.length());
    // Looked up in the original text, since the result already holds "PA" where the table has
    // "Pa".
    const double kern = smallCapsFirstLetterKerning(text, name, smallSize);
    if (kern != 0 && result.length() > 0) {
        TextAttributes kerning;
        kerning.kern = kern;
        result.addAttributes(kerning, 0, 1);
    }
    return result;
}

AttributedString smallCapsAttributedStringWithTextNameSize(const QString& text, const QString& name, double size,
                                                           const TextAttributes& attributes)
{
    return smallCapsAttributedStringWithTextNameSmallSize(text, name, size * 0.75, attributes);
}

AttributedString paragraphBreakAttributedStringWithText(const QString& text, double height)
{
    AttributedString result(text);
    TextAttributes style;
    style.maximumLineHeight = height;
    // Stepping by two keeps pairs from overlapping: "\n\n\n\n" is styled at 1 and 3, "\n\n\n" only
    // at 1.
    for (qsizetype at = text.indexOf(QLatin1String("\n\n")); at >= 0; at = text.indexOf(QLatin1String("\n\n"), at + 2))
        result.setAttributes(style, int(at + 1), 1);
    return result;
}

}  // namespace NSAttributedStringCorvel
