// Resolving the theme's font names, and sizes in points of the game window.
#include "ui/toolkit/FontBook.h"

#include "utilities/CVLua.h"
#include "utilities/Log.h"
#include "utilities/RuntimeHelpers.h"

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QScreen>
#include <QSet>

namespace {
struct Face {
    QString family;
    int weight = QFont::Normal;
    bool italic = false;
    bool smallCaps = false;
};

// loadFromBundle fills this state, and the lookups below read it. Before loading, or when the
// table could not be read, faces is empty and a name is then taken as a family name.
struct FontState {
    bool loaded = false;
    QHash<QString, Face> faces;
    QSet<QString> reportedMissing;
};

FontState& state()
{
    static FontState s;
    return s;
}

// Pixels of the platform's point: fonts are sized so that a point of the theme is one pixel.
double pixelsPerPlatformPoint()
{
    // At 96 dpi the factor is 96 / 72 = 1.333, so fontWithName asks for 12 theme points as 9
    // platform points, which Qt draws 12 pixels high. Without a screen, or with a dpi of zero or
    // less, 96 dpi is assumed, which keeps the divisor in fontWithName above zero.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    return dpi > 0 ? dpi / 72.0 : 96.0 / 72.0;
}

// Case does not matter. An empty or unknown weight name gives Normal without a log entry, so a
// table entry may leave its weight out.
int weightNamed(const QString& name)
{
    const QString w = name.toLower();
    if (w == QLatin1String("bold")) return QFont::Bold;
    if (w == QLatin1String("semibold")) return QFont::DemiBold;
    if (w == QLatin1String("medium")) return QFont::Medium;
    if (w == QLatin1String("light")) return QFont::Light;
    return QFont::Normal;
}
}  // namespace

void FontBook::loadFromBundle()
{
    FontState& s = state();
    if (s.loaded) return;
    // Set before the work starts, so a load that fails part of the way is not tried again by a
    // later call.
    s.loaded = true;

    const QDir fonts(MainBundle().bundlePath() + QStringLiteral("/Fonts"));
    for (const QString& file : fonts.entryList({QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files)) {
        if (QFontDatabase::addApplicationFont(fonts.filePath(file)) < 0)
            Log::error(QStringLiteral("unable to load font file %1").arg(file));
    }

    const QString path = LuaFileURL(QStringLiteral("FontFaces"));
    if (path.isEmpty()) return;
    try {
        const QVariantMap table = CVLua::loadFromURL(path).toMap();
        for (auto it = table.begin(); it != table.end(); ++it) {
            const QVariantMap entry = it.value().toMap();
            Face face;
            face.family = entry.value(QStringLiteral("family")).toString();
            face.weight = weightNamed(entry.value(QStringLiteral("weight")).toString());
            face.italic = entry.value(QStringLiteral("italic")).toBool();
            face.smallCaps = entry.value(QStringLiteral("smallCaps")).toBool();
            // An entry without a family is left out of the table, so its name is afterwards looked
            // up as a family name like one the table never had.
            if (face.family.isEmpty()) {
                Log::error(QStringLiteral("FontFaces: %1 names no family").arg(it.key()));
                continue;
            }
            s.faces.insert(it.key(), face);
        }
    } catch (const VhException& e) {
        Log::error(QStringLiteral("FontFaces: %1").arg(e.reason()));
    }
}

QString FontBook::familyForName(const QString& name)
{
    const auto it = state().faces.constFind(name);
    return it != state().faces.constEnd() ? it->family : name;
}

QFont FontBook::fontWithName(const QString& name, double points)
{
    FontState& s = state();
    QFont font;
    const auto it = s.faces.constFind(name);
    if (it != s.faces.constEnd()) {
        font.setFamilies({it->family});
        font.setWeight(QFont::Weight(it->weight));
        font.setItalic(it->italic);
        if (it->smallCaps) font.setCapitalization(QFont::SmallCaps);
    } else {
        // Each missing name is logged once, since fonts are asked for again and again; the name is
        // still handed to Qt, which substitutes a font.
        if (!name.isEmpty() && !QFontDatabase::hasFamily(name) && !s.reportedMissing.contains(name)) {
            s.reportedMissing.insert(name);
            Log::message(QStringLiteral("font %1 is not installed; using the default font").arg(name));
        }
        font.setFamilies({name});
    }
    font.setPointSizeF(points / pixelsPerPlatformPoint());
    return font;
}

double FontBook::pointsOf(const QFont& font)
{
    // Qt answers -1 for the pixel size of a font that was sized in points. Such a font goes
    // through the reverse of the division in fontWithName: at 96 dpi, 9 platform points give 12
    // again.
    if (font.pixelSize() > 0) return font.pixelSize();
    return font.pointSizeF() * pixelsPerPlatformPoint();
}

void FontBook::resetForTesting() { state() = FontState(); }
