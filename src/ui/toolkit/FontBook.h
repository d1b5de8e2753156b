// Fonts by the names the theme uses. A name is looked up in the bundle's table "FontFaces"
// (name -> family, weight, italic), which maps the theme's names onto fonts that are installed
// or shipped in the bundle's "Fonts" folder; a name missing there is taken as a family name.
// Sizes are in points, and one point is one pixel of the game window, whatever the screen's DPI.
#pragma once

#include <QFont>
#include <QString>

class FontBook {
public:
    FontBook() = delete;

    // Registers the font files of the bundle's "Fonts" folder and reads "FontFaces.lua".
    // Runs once; later calls do nothing until resetForTesting.
    static void loadFromBundle();

    // A new font of the named face at `points`.
    static QFont fontWithName(const QString& name, double points);
    // The size in points of a font made here (or any font).
    static double pointsOf(const QFont& font);
    // The family that `name` resolves to.
    static QString familyForName(const QString& name);

    static void resetForTesting();
};
