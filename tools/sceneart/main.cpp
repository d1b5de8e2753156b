// Draws the sample chapter's pictures in one painterly style: the scenes' pictures, the raids'
// pictures by the raiders' people, the battle outcomes seen from each side, the won game's
// sunrise, the myth of the hearth and the chooser's chapter icons. Each is composed flat from the land, people and beasts of
// Land.h and Figures.h, then painted over with the brush (Brush.h) and kept as a JPEG in
// "GD-Scenes", where the game looks for a chapter's pictures. The scenes and raids are drawn at
// the tablet's screen size (the screens scale them to fit), the outcomes at twice the size the
// battle results show them, with the masks that fade them there. Everything is drawn from fixed seeds, so a run gives the same bytes.
//
// A picture's interest stands away from the side its text panel takes: a raid's position 1
// puts the panel on the left, so the raiders come on the right.
//
//     varnhol-sceneart <content folder> [picture...]
//
// Named pictures (say "Ford") are drawn alone, the others left as they are: each picture is drawn
// from its own seed, so one drawn alone comes out as it does among all the others.
#include "Brush.h"
#include "Figures.h"
#include "Land.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <cstdio>
#include <functional>

using namespace sceneart;

namespace {

// Scene coordinates below are plain pixels for this size, and several write 1024 out, so changing
// these two constants alone would move only part of each composition.
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
// The battle results show an outcome at most 110 points wide and about 70 high.
constexpr int kOutcomeWidth = 220;
// The outcome masks are built at this same size, so each lies pixel for pixel over a picture.
constexpr int kOutcomeHeight = 140;

// Set once in main before any drawing; each output path is built from it.
QString g_root;
// The pictures to draw; all of them when empty.
QStringList g_only;
// Files written in this run, counted after each successful save and reported by main at the end.
int g_written = 0;
// The files' sizes on disk, added up as they are written.
qint64 g_bytes = 0;

// A picture's seed, from its name alone (FNV-1a): not qHash, whose result also follows the
// process's own hash seed (a picture came out different at every run).
quint32 seedOf(const char* name)
{
    // The starting value feeds every picture's seed, so changing it redraws them all differently.
    quint32 h = 2166136261u ^ 1207u;
    // The cast to quint8 keeps a byte above 127 from being sign-extended into the upper bits,
    // whatever the platform's char is. The multiplication wraps at 32 bits, which the hash relies
    // on.
    for (const char* c = name; *c; ++c) h = (h ^ quint8(*c)) * 16777619u;
    return h;
}

// Names must match exactly, case included. A name that fits no picture is not reported; it simply
// draws nothing.
bool wanted(const char* name) { return g_only.isEmpty() || g_only.contains(QLatin1String(name)); }

// Draws the flat composition on its own canvas, runs the brush over it and writes the result under
// the picture's name. The name decides the file, the seed and whether it is drawn at all, so
// renaming a picture also changes how it looks. `draw` is called before this returns, so it may
// capture the caller's locals by reference.
void save(const char* name, const QSize& size, const BrushStyle& style, const std::function<void(QPainter&, QRandomGenerator&)>& draw)
{
    // Tested before anything is allocated or drawn. Skipping is harmless to the others because no
    // generator is shared between pictures.
    if (!wanted(name)) return;
    QImage flat(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; filling it keeps any spot the drawing misses the same
    // on every run.
    flat.fill(Qt::black);
    QRandomGenerator random(seedOf(name));
    {
        // The block ends the painter before the image is read below; an active painter may still
        // hold unfinished work on it.
        QPainter p(&flat);
        p.setRenderHint(QPainter::Antialiasing);
        draw(p, random);
    }
    // The brush gets a seed one off the drawing's, so its randomness depends on the name as well
    // without starting from the drawing's own seed.
    const QImage picture = paint(flat, seedOf(name) + 1, style);
    const QString path = QDir(g_root).filePath(QStringLiteral("GD-Scenes/%1.jpg").arg(QLatin1String(name)));
    QDir().mkpath(QFileInfo(path).path());
    if (!picture.save(path, "JPEG", 78)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        // A failed write ends the whole run with status 1; pictures saved before it stay on disk.
        std::exit(1);
    }
    ++g_written;
    g_bytes += QFileInfo(path).size();
}

// The full-size form of save, with the brush's default style. Scenes, raids and the ending go
// through here; the outcomes call save directly with their own size and style.
void picture(const char* name, const std::function<void(QPainter&, QRandomGenerator&)>& draw)
{
    save(name, QSize(kWidth, kHeight), BrushStyle{}, draw);
}

// --- Peoples ------------------------------------------------------------------------------------

const QColor kSkin(0xD8, 0xAE, 0x88);
const QColor kHair(0x5A, 0x3E, 0x26);
const QColor kLegs(0x4A, 0x3E, 0x30);

// Each people needs a case in lookOf. In `raiders`, a people without a case of its own marches in
// the default way, on foot with shields.
enum class Folk { Ours, Riders, Rams, Wheels, Uz, Verdani, Kragmar, Merrovi, Korimand };

// The braces fill Look in the order of its fields: tunic, cloak, legs, skin, hair, shield, then
// horns, helmet and bulk. Reordering Look's fields would silently change these, since most share
// one type.
Look lookOf(Folk folk)
{
    switch (folk) {
    case Folk::Ours: return {{0x2F, 0x5D, 0x7A}, {0x5E, 0x7A, 0x3A}, kLegs, kSkin, kHair, {0x2F, 0x5D, 0x7A}};
    case Folk::Riders: return {{0x8E, 0x2A, 0x1E}, {0x5A, 0x3A, 0x2A}, kLegs, kSkin, {0x2A, 0x1E, 0x16}, {0x8E, 0x2A, 0x1E}, false, true};
    case Folk::Rams: return {{0x7A, 0x5A, 0x1E}, {0x4E, 0x3A, 0x22}, kLegs, kSkin, {0xB5, 0x6A, 0x2A}, {0x7A, 0x5A, 0x1E}, true};
    case Folk::Wheels:
        return {{0x6A, 0x2E, 0x5E}, {0x8A, 0x6A, 0x2A}, kLegs, QColor(0xC8, 0x96, 0x6E), {0x1E, 0x1A, 0x18}, {0x6A, 0x2E, 0x5E}, false, true};
    case Folk::Uz:
        // The two false values, for horns and helmet, are spelled out because bulk comes after
        // them and can be reached only by position.
        return {{0x33, 0x2A, 0x22}, {0x4A, 0x40, 0x36}, {0x2A, 0x24, 0x1E}, {0x6E, 0x74, 0x5E}, {0x1E, 0x1A, 0x16}, {0x4A, 0x40, 0x36},
                false, false, 1.6};
    case Folk::Verdani:
        return {{0x3E, 0x6E, 0x2E}, {0x2E, 0x4A, 0x22}, {0x3A, 0x34, 0x26}, {0xC8, 0xB8, 0x8E}, {0x8A, 0x7A, 0x3A}, {0x3E, 0x6E, 0x2E}};
    case Folk::Kragmar:
        return {{0x55, 0x55, 0x5A}, {0x3A, 0x3A, 0x40}, {0x3A, 0x34, 0x30}, kSkin, {0x8A, 0x4A, 0x22}, {0x6E, 0x6E, 0x74}, false, true, 1.35};
    case Folk::Merrovi:
        return {{0x2E, 0x5E, 0x6A}, {0x3E, 0x4E, 0x4A}, kLegs, {0xB8, 0xC0, 0xB0}, {0x2A, 0x3A, 0x3A}, {0x2E, 0x5E, 0x6A}};
    case Folk::Korimand:
        return {{0x6E, 0x2A, 0x1E}, {0x3A, 0x2A, 0x1E}, kLegs, kSkin, {0x2A, 0x1E, 0x16}, {0x7A, 0x5A, 0x1E}, true};
    }
    // Reached only for a value outside the enum. The switch has no default, so a compiler can warn
    // when a new people lacks a case.
    return {};
}

// --- Times of day -------------------------------------------------------------------------------

enum class Time { Dawn, Day, Grey, Dusk, Night };

// The colours of one time of day, filled by position in lightOf. landscape blends neighbours among
// them, the far land towards the low sky and the near land towards the far, which gives the haze
// of distance.
struct Light {
    QColor skyTop, skyLow, far, near, ground;
};

// The one table of daylight: landscape reads it for the whole ground, and the raids and the ending
// read it again so that their grass matches the ground under it.
Light lightOf(Time time)
{
    switch (time) {
    case Time::Dawn: return {{0x6A, 0x72, 0x8E}, {0xF0, 0xC8, 0x98}, {0x8A, 0x86, 0x92}, {0x6E, 0x72, 0x54}, {0x5E, 0x62, 0x3C}};
    case Time::Day: return {{0x7C, 0x9A, 0xAE}, {0xEA, 0xDE, 0xBE}, {0x8C, 0x9C, 0x9C}, {0x74, 0x84, 0x4C}, {0x66, 0x74, 0x3E}};
    case Time::Grey: return {{0x86, 0x8C, 0x8C}, {0xD4, 0xCC, 0xB4}, {0x8E, 0x92, 0x8E}, {0x78, 0x7E, 0x58}, {0x6C, 0x70, 0x48}};
    case Time::Dusk: return {{0x3C, 0x44, 0x66}, {0xDE, 0x92, 0x5E}, {0x5E, 0x54, 0x66}, {0x62, 0x5E, 0x44}, {0x52, 0x4C, 0x36}};
    case Time::Night: return {{0x16, 0x1C, 0x2E}, {0x42, 0x4C, 0x66}, {0x2E, 0x34, 0x44}, {0x34, 0x3C, 0x3A}, {0x2A, 0x30, 0x2C}};
    }
    return {};
}

// The sky, a far range, the rolling middle ground and the near ground of a picture `w` x `h`,
// the horizon at `horizon`; returns the near ground's top line.
double landscape(QPainter& p, QRandomGenerator& random, double w, double h, Time time, double horizon, quint32 seed,
                 bool mountains = true)
{
    // Everything is painted from back to front, each layer hiding the foot of the one behind.
    // Ridges take their shape from `seed`, while stars, clouds and meadow draw from `random`, so
    // turning the mountains off leaves the random sequence as it was.
    const Light light = lightOf(time);
    sky(p, QRectF(0, 0, w, h), light.skyTop, light.skyLow, horizon);
    // Night has stars in place of clouds. They keep to the upper four fifths of the sky.
    if (time == Time::Night) {
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 90; ++i) {
            p.setBrush(QColor(0xF0, 0xEC, 0xD8, 80 + int(random.bounded(140))));
            // Only the varying part scales with the picture's width: stars reach 1.8 in a picture
            // 1024 wide and about 0.86 in one 220 wide, and none is smaller than 0.6.
            const double r = 0.6 + random.generateDouble() * 1.2 * w / 1024;
            p.drawEllipse(QPointF(random.generateDouble() * w, random.generateDouble() * horizon * 0.8), r, r);
        }
    } else {
        // Dawn and day clouds are the low sky colour taken halfway to white; grey weather has its
        // own tone here, and dusk replaces the result on the next line.
        QColor cloud = time == Time::Grey ? QColor(0xB8, 0xB8, 0xB0, 200) : mix(light.skyLow, QColor(Qt::white), 0.5);
        if (time == Time::Dusk) cloud = QColor(0xC8, 0x7A, 0x64, 170);
        clouds(p, random, QRectF(0, h * 0.05, w, horizon * 0.45), time == Time::Grey ? 9 : 5, cloud);
    }
    if (mountains) {
        // At 1024 by 768 with the horizon at 330 the range has its foot near 315 and a rise of
        // about 154, rough enough for peaks. Its foot is hidden later by the hills.
        const QPainterPath range = ridge(w, h, horizon - h * 0.02, h * 0.2, 3, 0.65, seed);
        fillRidge(p, range, mix(light.far, light.skyLow, 0.35), light.far, horizon - h * 0.22, horizon);
        // Snow is tinted towards the low sky, 0.7 at night against 0.3 otherwise, so that it does
        // not shine white in the dark. Its line lies 0.13 of the height above the horizon.
        snowcaps(p, range, horizon - h * 0.13, w, mix(QColor(0xE8, 0xEC, 0xEC), light.skyLow, time == Time::Night ? 0.7 : 0.3),
                 seed + 1);
    }
    // The seed's offset gives the hills another outline than the range behind them; the low
    // roughness keeps them rounded.
    const QPainterPath hills = ridge(w, h, horizon + h * 0.04, h * 0.1, 2, 0.15, seed + 2);
    fillRidge(p, hills, mix(light.near, light.far, 0.45), mix(light.near, light.far, 0.2), horizon - h * 0.06, horizon + h * 0.1);
    // A tenth of the height below the horizon: 330 in a picture 768 high gives 406.8. Callers
    // place their figures by offsets from this value.
    const double groundTop = horizon + h * 0.1;
    // The near ground's base lies 0.03 of the height below the returned line and rolls up by about
    // 0.04, so its edge wanders around that line. Things set exactly on it may stand slightly
    // above or below the drawn edge.
    const QPainterPath near = ridge(w, h, groundTop + h * 0.03, h * 0.04, 1.5, 0.1, seed + 3);
    fillRidge(p, near, light.near, light.ground.darker(115), groundTop, h);
    // One patch for each 2500 square pixels keeps the texture even across sizes: 314 in a full
    // picture, 12 in an outcome, 6 in a chapter icon.
    meadow(p, random, near, mix(light.near, light.ground, 0.5), int(w * h / 2500));
    return groundTop;
}

// A steading: a hall and its byres inside a palisade, smoke from the roof.
void steading(QPainter& p, QRandomGenerator& random, QPointF centre, double scale, bool lit, bool burning, bool walled)
{
    const QColor thatch(0xA8, 0x8A, 0x52);
    // All sizes are shares of `scale`, so one number sizes the whole steading. The two byres come
    // first and stand slightly higher in the picture, so the hall, drawn after them, overlaps
    // their near ends.
    longhouse(p, centre + QPointF(-scale * 0.9, -scale * 0.08), scale * 0.8, scale * 0.34, false, thatch.darker(110));
    longhouse(p, centre + QPointF(scale * 0.75, -scale * 0.05), scale * 0.7, scale * 0.3, false, thatch.darker(105));
    longhouse(p, centre, scale * 1.3, scale * 0.5, lit, thatch);
    // The flames sit on the hall's roof and the right-hand byre, with tall dark smoke drawn over
    // them; otherwise a thin pale plume rises from the hall. The branches take different numbers
    // of random draws, so what follows in the picture also shifts.
    if (burning) {
        fire(p, centre + QPointF(scale * 0.3, -scale * 0.42), scale * 0.3, random);
        fire(p, centre + QPointF(scale * 0.75, -scale * 0.3), scale * 0.22, random);
        smoke(p, centre + QPointF(scale * 0.35, -scale * 0.6), scale * 1.6, 0.5, QColor(0x3A, 0x34, 0x30, 170), random);
    } else {
        smoke(p, centre + QPointF(-scale * 0.1, -scale * 0.5), scale * 0.9, 0.3, QColor(0xC8, 0xC4, 0xBC, 90), random);
    }
    // Drawn last, so the palisade stands in front of the buildings. At scale 200 it runs from 290
    // left of the centre to 250 right of it and is 44 high.
    if (walled) palisade(p, centre.x() - scale * 1.45, centre.x() + scale * 1.25, centre.y() + scale * 0.1, scale * 0.22);
}

// --- The scenes' pictures -----------------------------------------------------------------------

void scenePictures()
{
    // The ford of the Varn: travellers with a pack horse wading across below the steading.
    picture("Ford", [](QPainter& p, QRandomGenerator& random) {
        // With the horizon at 330 this is 406.8. The rest of the scene hangs from it, so moving
        // the horizon carries the land and the party together.
        const double ground = landscape(p, random, kWidth, kHeight, Time::Day, 330, 11);
        steading(p, random, QPointF(760, ground + 8), 120, false, false, true);
        wood(p, random, 0, 300, ground - 10, 90, QColor(0x3E, 0x56, 0x2E), true, 22);
        // The points run from the far end to the near one, and the last lies 40 below the picture,
        // so the river's square-cut end is never seen. The same is done in the other full pictures
        // with rivers and roads.
        river(p, {{520, ground + 4}, {490, ground + 50}, {530, ground + 110}, {560, ground + 170}, {520, ground + 240}, {450, ground + 330},
                  {400, kHeight + 40}}, 14, 300,
              QColor(0x6F, 0x8C, 0x98), random, kHeight - 36);
        grass(p, random, QRectF(0, ground + 40, kWidth, kHeight - ground), QColor(0x66, 0x74, 0x3E), 700);
        // The ford's stones, and the crossing party.
        for (int i = 0; i < 9; ++i)
            standingStone(p, QPointF(380 + i * 36 + random.bounded(8), ground + 222 + (i % 2) * 6), 16, QColor(0x8A, 0x86, 0x7C));
        horse(p, QPointF(560, ground + 246), 92, QColor(0x7A, 0x5A, 0x3A), false, true);
        // The pack is a plain ellipse 54 above the hooves, over the horse's back. It must follow
        // the horse, and it sets its own pen and brush because the horse has been drawn with the
        // same painter.
        p.setBrush(QColor(0xA8, 0x8A, 0x5A));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(560, ground + 192), 26, 18);
        person(p, QPointF(620, ground + 250), 120, lookOf(Folk::Ours), Pose::Walk, true);
        person(p, QPointF(470, ground + 240), 110, lookOf(Folk::Merrovi), Pose::Spear, true);
    });

    // Barley sheaves stand in a thin field under a grey sky; the reapers at work.
    picture("Harvest", [](QPainter& p, QRandomGenerator& random) {
        const double ground = landscape(p, random, kWidth, kHeight, Time::Grey, 340, 21, false);
        steading(p, random, QPointF(190, ground + 4), 80, false, false, true);
        wood(p, random, 560, 1024, ground - 6, 60, QColor(0x4E, 0x5E, 0x34), false, 14);
        // The outline reaches past the picture's sides and foot, so only its upper edge shows. The
        // furrows meet above that edge, at 40 over the ground line, which makes the rows seem to
        // run on into the distance.
        field(p, QPolygonF({QPointF(-20, ground + 40), QPointF(1044, ground + 20), QPointF(1044, kHeight + 10), QPointF(-20, kHeight + 10)}),
              QColor(0xC0, 0xA0, 0x58), QPointF(640, ground - 40), 40);
        const QColor straw(0xD8, 0xB8, 0x68);
        for (int row = 0; row < 4; ++row)
            for (int i = 0; i < 7; ++i) {
                // Depth sets the sheaf's size, so the rows grow towards the viewer: 36, 63 and 90
                // high for the first three. Rows run from far to near, each drawn over the one
                // behind.
                const double depth = 0.4 + row * 0.3;
                sheaf(p, QPointF(80 + i * 140 + row * 40 + random.bounded(20), ground + 70 + row * row * 40 + row * 30), 90 * depth, straw);
            }
        person(p, QPointF(640, ground + 180), 130, lookOf(Folk::Ours), Pose::Reap);
        // The empty braces leave the shield's colour unset, which is fine here because the shield
        // argument keeps its default of false.
        person(p, QPointF(790, ground + 160), 110, {{0x8A, 0x6A, 0x2A}, {0x6A, 0x4E, 0x2A}, kLegs, kSkin, {0xD8, 0xB0, 0x5A}, {}}, Pose::Reap);
        person(p, QPointF(900, ground + 230), 150, {{0x7A, 0x2E, 0x22}, {0x5E, 0x7A, 0x3A}, kLegs, kSkin, kHair, {}}, Pose::Carry, true);
    });

    // Wolves circle a cattle fold at dusk.
    picture("Wolves", [](QPainter& p, QRandomGenerator& random) {
        const double ground = landscape(p, random, kWidth, kHeight, Time::Dusk, 360, 31);
        sun(p, QPointF(820, 150), 26, QColor(0xF4, 0xE8, 0xC8), 0.5);
        wood(p, random, 0, 1024, ground - 20, 110, QColor(0x26, 0x32, 0x22), true, 40);
        grass(p, random, QRectF(0, ground + 30, kWidth, kHeight - ground), QColor(0x4A, 0x46, 0x30), 600);
        const QPointF centre(640, ground + 190);
        // The far half of the hurdles, then the cattle, then the near half: in this order the
        // beasts stand inside the ring. Both calls need the same centre and size for the halves to
        // meet.
        fold(p, centre, 420, 150, false);
        const QColor coats[] = {{0x5A, 0x3A, 0x26}, {0x2A, 0x22, 0x1E}, {0x8A, 0x6A, 0x4A}, {0x4A, 0x30, 0x22}};
        for (int i = 0; i < 5; ++i)
            cow(p, QPointF(520 + i * 60, centre.y() + 10 + (i % 2) * 24), 70, coats[i % 4], i % 2);
        fold(p, centre, 420, 150, true);
        const QColor grey(0x3E, 0x3A, 0x36);
        wolf(p, QPointF(150, ground + 300), 150, grey);
        wolf(p, QPointF(300, ground + 230), 110, grey.darker(110));
        wolf(p, QPointF(960, ground + 330), 140, grey.darker(105), true);
        // The one wolf that howls is the smallest, set furthest up the slope.
        wolf(p, QPointF(360, ground + 110), 80, grey.darker(120), false, true);
    });

    // The clan's steading on its hill above the river, on the morning a new game begins.
    picture("intro09", [](QPainter& p, QRandomGenerator& random) {
        const double ground = landscape(p, random, kWidth, kHeight, Time::Dawn, 360, 41);
        sun(p, QPointF(230, 300), 40, QColor(0xF8, 0xDC, 0x9A), 0.8);
        // The river takes the default for its glints' end, so they may lie all the way down to the
        // picture's foot.
        river(p, {{300, ground + 10}, {250, ground + 60}, {200, ground + 130}, {240, ground + 220}, {200, ground + 320}, {120, kHeight + 40}}, 12, 220,
              QColor(0x8E, 0x98, 0xA8), random);
        steading(p, random, QPointF(680, ground + 90), 190, false, false, true);
        wood(p, random, 840, 1024, ground + 10, 120, QColor(0x3E, 0x50, 0x30), true, 12);
        grass(p, random, QRectF(0, ground + 120, kWidth, kHeight - ground), QColor(0x5E, 0x62, 0x3C), 600);
        for (int i = 0; i < 6; ++i) cow(p, QPointF(420 + i * 55 + random.bounded(20), ground + 250 + (i % 3) * 20), 50, QColor(0x6A, 0x4A, 0x30));
    });

    // The tutorial's clan: a small steading in high summer, folk at their work.
    picture("intro01", [](QPainter& p, QRandomGenerator& random) {
        const double ground = landscape(p, random, kWidth, kHeight, Time::Day, 330, 51);
        steading(p, random, QPointF(300, ground + 60), 150, false, false, false);
        // The field's far point lies beyond the right edge of the picture, so the furrows slant
        // towards it instead of fanning from the middle.
        field(p, QPolygonF({QPointF(560, ground + 30), QPointF(1044, ground + 10), QPointF(1044, ground + 200), QPointF(620, ground + 160)}),
              QColor(0xC0, 0xA8, 0x58), QPointF(1200, ground - 60), 26);
        grass(p, random, QRectF(0, ground + 120, kWidth, kHeight - ground), QColor(0x66, 0x74, 0x3E), 700);
        for (int i = 0; i < 7; ++i) sheep(p, QPointF(150 + i * 48 + random.bounded(20), ground + 300 + (i % 3) * 26), 44, i % 2);
        person(p, QPointF(560, ground + 340), 140, lookOf(Folk::Ours), Pose::Walk, true);
        person(p, QPointF(640, ground + 330), 96, {{0x7A, 0x2E, 0x22}, {0x6A, 0x4E, 0x7A}, kLegs, kSkin, {0xB5, 0x6A, 0x2A}, {}}, Pose::Stand, true);
    });

    // The myth of the ice: Varn on a crag, his spear raised, the storm's bolt splitting the
    // glacier that held the land.
    picture("PicIce", [](QPainter& p, QRandomGenerator& random) {
        // This scene builds its own sky and land instead of calling landscape, so its heights are
        // fixed pixels.
        sky(p, QRectF(0, 0, kWidth, kHeight), QColor(0x26, 0x2C, 0x3C), QColor(0x7A, 0x86, 0x96), 420);
        clouds(p, random, QRectF(0, 20, kWidth, 200), 8, QColor(0x4A, 0x50, 0x5E, 220));
        const QPainterPath ice = ridge(kWidth, kHeight, 470, 260, 2.5, 0.7, 111);
        // The gradient begins at 210, the ridge's base of 470 less its rise of 260, so the palest
        // ice is at the highest peaks.
        fillRidge(p, ice, QColor(0xE8, 0xF0, 0xF4), QColor(0x9A, 0xB4, 0xC4), 210, 520);
        // The crack the bolt opens, down through the ice.
        p.setPen(QPen(QColor(0x2A, 0x3A, 0x4E), 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        // The crack starts at (640, 260), exactly where the bolt below ends; the two points must
        // move together or the bolt misses the ice it splits.
        p.drawPolyline(QPolygonF({QPointF(640, 260), QPointF(610, 330), QPointF(650, 390), QPointF(600, 470), QPointF(630, 560)}));
        // The bolt, with its glow.
        const QPolygonF bolt({QPointF(700, 0), QPointF(660, 110), QPointF(700, 120), QPointF(640, 260)});
        // The same line is drawn twice: first broad and faint for the glow, then narrow and nearly
        // opaque. The other way round, the glow would veil the core.
        p.setPen(QPen(QColor(0xF8, 0xF0, 0xC0, 90), 30, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(bolt);
        p.setPen(QPen(QColor(0xFF, 0xFA, 0xE0), 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(bolt);
        const QPainterPath ground = ridge(kWidth, kHeight, 600, 60, 1.5, 0.3, 113);
        fillRidge(p, ground, QColor(0x5E, 0x62, 0x66), QColor(0x34, 0x38, 0x3C), 540, kHeight);
        // The crag and the god on it.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x3A, 0x3A, 0x3E));
        p.drawPolygon(QPolygonF({QPointF(120, kHeight), QPointF(180, 600), QPointF(260, 560), QPointF(360, 590), QPointF(420, kHeight)}));
        // The feet at (270, 566) lie just inside the crag, whose top edge is at 563 there, so the
        // figure stands on the rock with no gap below it.
        person(p, QPointF(270, 566), 300, {{0x2E, 0x4E, 0x7A}, {0x8A, 0x2E, 0x22}, {0x3A, 0x34, 0x30}, kSkin, {0xD8, 0xB0, 0x5A}, {0x2E, 0x4E, 0x7A}},
               Pose::Raise, false, true);
        // Last, so that flakes also fall in front of the figure and the crag.
        snowfall(p, random, QRectF(0, 0, kWidth, kHeight), 300);
    });

    // The myth of the long walk: the goddess's road running out over the last hills towards the
    // edge of everything, the godtalkers small upon it.
    picture("PicLongWalk", [](QPainter& p, QRandomGenerator& random) {
        const double ground = landscape(p, random, kWidth, kHeight, Time::Dusk, 300, 121, false);
        // Drawn after the land, so the disc and its wide halo, 348 in radius, lie over the far
        // hills and light them.
        sun(p, QPointF(520, 300), 60, QColor(0xF8, 0xD0, 0x88), 1.2);
        // The road begins 4 wide at x 520, straight below the sun, and reaches 260 at the foot;
        // that strong growth carries the sense of distance.
        const QPainterPath road = band({{520, ground - 4}, {500, ground + 60}, {560, ground + 160}, {470, ground + 300}, {560, kHeight + 40}}, 4, 260);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xB0, 0x96, 0x6E));
        p.drawPath(road);
        grass(p, random, QRectF(0, ground + 60, kWidth, kHeight - ground), QColor(0x52, 0x4C, 0x36), 500);
        // Three walkers 40, 46 and 52 high, each a little lower and further right, so they read as
        // a file coming nearer along the narrow part of the road.
        for (int i = 0; i < 3; ++i)
            person(p, QPointF(508 + i * 14, ground + 60 + i * 10), 40 + i * 6, {{0x6A, 0x4E, 0x7A}, {0x3A, 0x2A, 0x1E}, kLegs, kSkin, kHair, {}}, Pose::Walk);
        person(p, QPointF(600, ground + 330), 160, lookOf(Folk::Ours), Pose::Walk, false);
    });

    // The clan's hall at nightfall, its door lit, folk gathering for a feast or a council.
    picture("Hall", [](QPainter& p, QRandomGenerator& random) {
        const double ground = landscape(p, random, kWidth, kHeight, Time::Dusk, 330, 61);
        // The hall's height of 330 puts its top 160 above the ground line; the smoke on the next
        // line starts 10 below that, so it seems to come out of the roof.
        longhouse(p, QPointF(560, ground + 170), 760, 330, true, QColor(0x9A, 0x7E, 0x4A));
        smoke(p, QPointF(420, ground - 150), 180, 0.4, QColor(0xB8, 0xB0, 0xA8, 110), random);
        fire(p, QPointF(130, ground + 300), 60, random);
        fire(p, QPointF(960, ground + 300), 60, random);
        grass(p, random, QRectF(0, ground + 190, kWidth, kHeight - ground), QColor(0x52, 0x4C, 0x36), 400);
        person(p, QPointF(250, ground + 400), 170, lookOf(Folk::Ours), Pose::Walk);
        person(p, QPointF(340, ground + 380), 150, {{0x7A, 0x2E, 0x22}, {0x6A, 0x4E, 0x7A}, kLegs, kSkin, {0xD8, 0xB0, 0x5A}, {}}, Pose::Carry);
        person(p, QPointF(800, ground + 410), 180, {{0x8A, 0x6A, 0x2A}, {0x3E, 0x6A, 0x6A}, kLegs, kSkin, kHair, {}}, Pose::Stand, true);
    });

    // A track over the hills: an emissary's or a caravan's road, with pack horses and escort.
    picture("Road", [](QPainter& p, QRandomGenerator& random) {
        const double ground = landscape(p, random, kWidth, kHeight, Time::Day, 320, 71);
        wood(p, random, 640, 1024, ground - 14, 80, QColor(0x3E, 0x56, 0x2E), true, 16);
        // The track is only a filled band, without the banks and glints that `river` adds.
        const QPainterPath track = band({{380, ground + 4}, {430, ground + 60}, {360, ground + 150}, {480, ground + 280}, {600, kHeight + 40}}, 8, 220);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x9A, 0x82, 0x5E));
        p.drawPath(track);
        grass(p, random, QRectF(0, ground + 40, kWidth, kHeight - ground), QColor(0x66, 0x74, 0x3E), 600);
        horse(p, QPointF(420, ground + 200), 80, QColor(0x7A, 0x5A, 0x3A), false, true);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xA8, 0x8A, 0x5A));
        // Each pack is placed by hand from its horse's hooves, 48 above them for this one and 66
        // for the larger horse. Moving a horse means moving its load as well.
        p.drawEllipse(QPointF(420, ground + 152), 22, 14);
        horse(p, QPointF(520, ground + 330), 110, QColor(0x4A, 0x32, 0x22), false, true);
        p.setBrush(QColor(0x8A, 0x4A, 0x2A));
        p.drawEllipse(QPointF(520, ground + 264), 30, 19);
        person(p, QPointF(360, ground + 170), 90, lookOf(Folk::Ours), Pose::Spear, true);
        person(p, QPointF(620, ground + 360), 150, lookOf(Folk::Ours), Pose::Walk, true, true);
        person(p, QPointF(440, ground + 400), 160, {{0x7A, 0x2E, 0x22}, {0x5E, 0x7A, 0x3A}, kLegs, kSkin, {0xB5, 0x6A, 0x2A}, {}}, Pose::Walk, true);
    });

    // Standing stones on a hilltop at dusk, an offering burning among them.
    picture("Shrine", [](QPainter& p, QRandomGenerator& random) {
        const double ground = landscape(p, random, kWidth, kHeight, Time::Dusk, 380, 81);
        sun(p, QPointF(300, 330), 34, QColor(0xF4, 0xC8, 0x88), 0.9);
        // The base less the rise is 80 above the ground line, the same height at which the fill's
        // gradient starts. The hill covers most of the land that landscape drew.
        const QPainterPath hill = ridge(kWidth, kHeight, ground + 90, 170, 1.2, 0.05, 83);
        fillRidge(p, hill, QColor(0x5E, 0x5A, 0x42), QColor(0x3E, 0x3A, 0x2C), ground - 80, kHeight);
        const QColor stone(0x8A, 0x84, 0x78);
        const double xs[] = {330, 420, 520, 640, 730};
        // Every other stone stands 16 lower and the heights cycle through 120, 150 and 180, so
        // five stones read as a rough ring and not a row.
        for (int i = 0; i < 5; ++i) standingStone(p, QPointF(xs[i], ground - 20 + (i % 2) * 16), 120 + (i % 3) * 30, stone);
        fire(p, QPointF(560, ground + 70), 70, random);
        person(p, QPointF(450, ground + 170), 150, lookOf(Folk::Ours), Pose::Raise);
        person(p, QPointF(690, ground + 180), 150, {{0x6A, 0x4E, 0x7A}, {0x3A, 0x2A, 0x1E}, kLegs, kSkin, kHair, {}}, Pose::Kneel, true);
    });

    // The steading in deep winter, snow falling on the roofs and the fold.
    picture("Snow", [](QPainter& p, QRandomGenerator& random) {
        const double ground = landscape(p, random, kWidth, kHeight, Time::Grey, 340, 91);
        // The drifts are an opaque ridge over the whole near ground, hiding the green that
        // landscape painted. They must come before the steading and the trees, which stand on
        // them.
        const QPainterPath drifts = ridge(kWidth, kHeight, ground + 20, 40, 1.5, 0.1, 93);
        fillRidge(p, drifts, QColor(0xE8, 0xE6, 0xDE), QColor(0xC4, 0xC6, 0xC4), ground, kHeight);
        steading(p, random, QPointF(560, ground + 120), 200, true, false, true);
        wood(p, random, 0, 300, ground - 10, 120, QColor(0x2E, 0x3E, 0x30), true, 14);
        person(p, QPointF(250, ground + 330), 150, {{0x5A, 0x3A, 0x2A}, {0x6A, 0x5A, 0x4A}, kLegs, kSkin, kHair, {}}, Pose::Walk);
        snowfall(p, random, QRectF(0, 0, kWidth, kHeight), 900);
    });

    // The myth of the hearth: the fire at the heart of the hall, the clan gathered round.
    picture("PicHearth", [](QPainter& p, QRandomGenerator& random) {
        hallInside(p, QRectF(0, 0, kWidth, kHeight));
        const QPointF hearth(512, 470);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x5A, 0x52, 0x4A));
        // Nine stones from x 352 to 672. Each is 44 wide and they stand 40 apart, so they overlap
        // into an unbroken kerb, and the fire drawn next rises from behind none of them.
        for (int i = 0; i < 9; ++i) p.drawEllipse(QPointF(hearth.x() - 160 + i * 40, hearth.y() + 8), 22, 14);
        fire(p, hearth, 180, random);
        person(p, QPointF(250, 640), 240, lookOf(Folk::Ours), Pose::Kneel);
        person(p, QPointF(790, 650), 250, {{0x7A, 0x2E, 0x22}, {0x5E, 0x3A, 0x2A}, kLegs, kSkin, {0xD8, 0xB0, 0x5A}, {}}, Pose::Kneel, true);
        person(p, QPointF(140, 720), 300, {{0x6A, 0x4E, 0x7A}, {0x3A, 0x2A, 0x1E}, kLegs, kSkin, kHair, {}}, Pose::Stand);
    });
}

// --- The raids' pictures ------------------------------------------------------------------------

enum class Setting { Plain, Steading, Ford, Forest, Mountains };

// One row for each raid picture; raidPictures reads everything it draws from here. The name is at
// once the file's name, the picture's seed and the seed of its hills, so two raids with the same
// setting still get different land.
struct Raid {
    const char* name;
    Folk raiders;
    int position;  // 1: the text on the left, the raiders on the right; 3: the other way
    Time time;
    // Chooses what is drawn behind the raiders. The Ford and Mountains settings also switch on the
    // far range.
    Setting setting;
    bool herd;     // the raiders drive off the clan's cattle
    // Read only where a steading is drawn, in the Steading and Plain settings; elsewhere it has no
    // effect.
    bool burning;
};

// Every raid picture the chapter names, by the raiders' people.
const Raid kRaids[] = {
    {"raid001", Folk::Riders, 1, Time::Day, Setting::Plain, false, false},
    {"raid002", Folk::Wheels, 1, Time::Day, Setting::Plain, false, false},
    {"raid003", Folk::Uz, 3, Time::Night, Setting::Steading, false, true},
    {"raid004", Folk::Kragmar, 1, Time::Grey, Setting::Mountains, false, false},
    {"raid005", Folk::Rams, 1, Time::Dawn, Setting::Steading, false, false},
    {"raid006", Folk::Ours, 1, Time::Dawn, Setting::Steading, false, false},
    {"raid007", Folk::Verdani, 3, Time::Day, Setting::Forest, false, false},
    {"raid008", Folk::Merrovi, 1, Time::Grey, Setting::Ford, false, false},
    {"raid009", Folk::Wheels, 1, Time::Dusk, Setting::Steading, false, true},
    {"raid010", Folk::Ours, 3, Time::Day, Setting::Plain, false, false},
    {"raid011", Folk::Riders, 3, Time::Dusk, Setting::Steading, false, true},
    {"raid012", Folk::Riders, 3, Time::Dawn, Setting::Ford, false, false},
    {"raid013", Folk::Rams, 1, Time::Grey, Setting::Plain, false, false},
    {"raid014", Folk::Rams, 3, Time::Dusk, Setting::Steading, false, true},
    {"raid015", Folk::Korimand, 1, Time::Night, Setting::Steading, false, true},
    {"raid016", Folk::Riders, 3, Time::Day, Setting::Plain, true, false},
    {"raid017", Folk::Rams, 1, Time::Grey, Setting::Plain, true, false},
    {"raid018", Folk::Wheels, 3, Time::Dawn, Setting::Plain, true, false},
};

// Takes one random draw per call, so adding a call shifts what is drawn after it. The bound
// follows the array's size, so coats can be added freely, though that changes the choices already
// made.
QColor coatOf(QRandomGenerator& random)
{
    const QColor coats[] = {{0x7A, 0x5A, 0x3A}, {0x4A, 0x32, 0x22}, {0x9A, 0x7A, 0x5A}, {0x2E, 0x26, 0x20}, {0x8A, 0x4A, 0x2A}};
    return coats[random.bounded(int(std::size(coats)))];
}

// The raiders coming on in ranks, far ones first, across the band from x0 to x1 (their front at
// x1 when they face right).
void raiders(QPainter& p, QRandomGenerator& random, Folk folk, double x0, double x1, double ground, bool facingLeft, int count)
{
    const Look look = lookOf(folk);
    for (int rank = 0; rank < 3; ++rank) {
        // The ranks stand at 0.45, 0.75 and 1.05 of full size, giving people 67.5, 112.5 and 157.5
        // high.
        const double depth = 0.45 + rank * 0.3;
        // The gaps widen towards the viewer: the ranks stand 40, 140 and 360 below the given
        // ground line. With the ground at 406.8 the nearest feet come to 766.8, just inside the
        // picture.
        const double y = ground + 40 + rank * rank * 60 + rank * 40;
        // Nearer ranks hold fewer figures because these are larger: a count of 4 gives 4, 3 and 2.
        // The count should be at least 3, or the nearest rank is empty.
        const int inRank = count - rank;
        for (int i = 0; i < inRank; ++i) {
            // Each figure gets its own slot and wanders only in the slot's middle part, so the
            // spacing looks loose but no two change places. In a rank of four the first falls
            // between 0.075 and 0.175 of the way across.
            const double t = (i + 0.3 + random.generateDouble() * 0.4) / inRank;
            const double x = x0 + (x1 - x0) * t;
            const double h = 150 * depth;
            switch (folk) {
            case Folk::Riders: rider(p, QPointF(x, y), h * 0.95, coatOf(random), look, true, facingLeft); break;
            case Folk::Wheels:
                // Chariots alternate with runners on foot. A coat is drawn at random only for the
                // chariots.
                if (i % 2 == 0) chariot(p, QPointF(x, y), h * 0.9, coatOf(random), look, facingLeft);
                else person(p, QPointF(x, y), h, look, Pose::Run, facingLeft, true);
                break;
            case Folk::Verdani: person(p, QPointF(x, y), h, look, i % 2 ? Pose::Bow : Pose::Walk, facingLeft, false); break;
            case Folk::Ours: person(p, QPointF(x, y), h, look, i % 3 == 0 ? Pose::Raise : Pose::Walk, facingLeft, true); break;
            case Folk::Uz: person(p, QPointF(x, y), h * 1.3, look, Pose::Walk, facingLeft, false); break;
            // Rams, Kragmar, Merrovi and Korimand come here, spears and runners by turns.
            default: person(p, QPointF(x, y), h, look, i % 2 ? Pose::Run : Pose::Spear, facingLeft, true); break;
            }
        }
    }
}

void raidPictures()
{
    for (const Raid& raid : kRaids) {
        // Capturing by reference is sound because the rows are static and `picture` runs the
        // function before it returns.
        picture(raid.name, [&raid](QPainter& p, QRandomGenerator& random) {
            const bool right = raid.position == 1;  // the raiders' side of the picture
            const Time time = raid.time;
            // The land's seed comes from the raid's name; the fixed horizon of 330 puts the ground
            // line at 406.8 in every raid, which the offsets below count on.
            const double ground = landscape(p, random, kWidth, kHeight, time, 330, seedOf(raid.name),
                                            raid.setting == Setting::Mountains || raid.setting == Setting::Ford);
            // Moon and low sun both stand on the clan's side of the picture, away from the
            // raiders.
            if (time == Time::Night) sun(p, QPointF(right ? 200 : 820, 110), 22, QColor(0xE8, 0xE4, 0xD0), 0.6);
            if (time == Time::Dawn) sun(p, QPointF(right ? 300 : 720, 320), 34, QColor(0xF8, 0xD8, 0x98), 0.8);
            const double far = right ? 240 : 780;  // where the clan stands, away from the raiders
            switch (raid.setting) {
            // The door is lit only at night and dusk. The clan's hall stands larger here than the
            // distant one in the Plain setting, 150 against 70.
            case Setting::Steading: steading(p, random, QPointF(far, ground + 40), 150, time == Time::Night || time == Time::Dusk, raid.burning, true); break;
            case Setting::Forest: wood(p, random, 0, kWidth, ground - 30, 200, QColor(0x34, 0x4A, 0x2A), false, 26); break;
            case Setting::Mountains:
                wood(p, random, right ? 0 : 600, right ? 420 : 1024, ground - 10, 100, QColor(0x36, 0x48, 0x30), true, 16);
                break;
            case Setting::Ford:
                // The two courses mirror each other about x 510, so 440 pairs with 580 and 600
                // with 420. The values are written as doubles because braces do not allow a
                // run-time int to be narrowed into a QPointF.
                river(p, {{right ? 440.0 : 580.0, ground + 4}, {right ? 470.0 : 550.0, ground + 80}, {520, ground + 180},
                          {right ? 570.0 : 450.0, ground + 300}, {right ? 600.0 : 420.0, kHeight + 40}}, 18, 320,
                      QColor(0x6F, 0x86, 0x90), random);
                break;
            case Setting::Plain: steading(p, random, QPointF(far, ground + 10), 70, false, raid.burning, true); break;
            }
            const Light light = lightOf(time);
            grass(p, random, QRectF(0, ground + 60, kWidth, kHeight - ground), light.ground, 500);
            // A few tall trees near the viewer on the clan's side. They come after the grass but
            // before the raiders, so the warband passes in front of them.
            if (raid.setting == Setting::Forest)
                wood(p, random, right ? 0 : 720, right ? 300 : 1024, ground + 150, 320, QColor(0x2E, 0x40, 0x24), false, 5);
            // The raiders' half of the picture, 520 to 960 on the right or 60 to 500 on the left.
            const double x0 = right ? 520 : 60;
            const double x1 = right ? 960 : 500;
            if (raid.herd) {
                // The cattle run ahead of the raiders, away from the clan.
                for (int i = 0; i < 7; ++i) {
                    // The herd is strung out towards the picture's edge, from 620 to 932 on the
                    // right or from 400 down to 88 on the left, each with up to 19 added.
                    const double x = right ? 620 + i * 52 : 400 - i * 52;
                    cow(p, QPointF(x + random.bounded(20), ground + 140 + (i % 3) * 34), 60 + (i % 3) * 10, coatOf(random), !right);
                }
                // Here the raiders face the way the cattle run, the opposite of the attack below,
                // and they start nearer the clan so that they come behind the herd. They are also
                // one fewer in each rank.
                raiders(p, random, raid.raiders, right ? 360 : 560, right ? 620 : 860, ground + 40, !right, 3);
            } else {
                // The raiders come on towards the clan; our own warband marches out from its hall.
                raiders(p, random, raid.raiders, x0, x1, ground, right, 4);
            }
            // Boats belong to the Merrovi alone; the Riders' raid at a ford has the river without
            // them.
            if (raid.setting == Setting::Ford && raid.raiders == Folk::Merrovi)
                for (int i = 0; i < 2; ++i) boat(p, QPointF(right ? 640 + i * 140 : 380 - i * 140, ground + 200 + i * 60), 200, QColor(0x5A, 0x44, 0x2E), right);
        });
    }
}

// --- The battle outcomes --------------------------------------------------------------------------

enum class Outcome { Triumph, Flee, Fallen, Standoff, Mourn, Herd, Flock, Loot, HerdLost, Captives };

// One row for each outcome picture. The number makes the file's name and the seed of the land, and
// odd numbers get the far mountains, so renumbering a picture changes its background too.
struct OutcomePicture {
    int number;
    Folk folk;  // whose picture: ours, or the foe's
    // Picks the arrangement of figures in outcomePictures. The same outcome may be staged
    // differently for our side and for a foe.
    Outcome outcome;
    Time time;
};

// Every outcome picture the chapter can name: 1 to 12 our side's, then each foe's, when we won,
// won with their heavy losses, and otherwise.
const OutcomePicture kOutcomes[] = {
    {1, Folk::Ours, Outcome::Herd, Time::Day},        {2, Folk::Ours, Outcome::Loot, Time::Day},
    {3, Folk::Ours, Outcome::Flock, Time::Grey},      {4, Folk::Ours, Outcome::Flee, Time::Day},
    {5, Folk::Ours, Outcome::Triumph, Time::Dawn},    {6, Folk::Ours, Outcome::Triumph, Time::Dusk},
    {7, Folk::Ours, Outcome::Standoff, Time::Grey},   {9, Folk::Ours, Outcome::Mourn, Time::Grey},
    {10, Folk::Ours, Outcome::Fallen, Time::Dusk},    {11, Folk::Ours, Outcome::HerdLost, Time::Day},
    {12, Folk::Ours, Outcome::Captives, Time::Dusk},
    {13, Folk::Riders, Outcome::Triumph, Time::Day},  {14, Folk::Riders, Outcome::Flee, Time::Day},
    {15, Folk::Riders, Outcome::Fallen, Time::Dusk},  {16, Folk::Riders, Outcome::Loot, Time::Dusk},
    {17, Folk::Wheels, Outcome::Triumph, Time::Day},  {18, Folk::Wheels, Outcome::Flee, Time::Grey},
    {19, Folk::Wheels, Outcome::Fallen, Time::Dusk},  {20, Folk::Wheels, Outcome::Loot, Time::Dusk},
    {21, Folk::Rams, Outcome::Triumph, Time::Grey},   {22, Folk::Rams, Outcome::Flee, Time::Day},
    {23, Folk::Rams, Outcome::Fallen, Time::Dusk},    {24, Folk::Rams, Outcome::Loot, Time::Dusk},
    {25, Folk::Uz, Outcome::Triumph, Time::Night},    {26, Folk::Uz, Outcome::Flee, Time::Dawn},
    {27, Folk::Uz, Outcome::Fallen, Time::Dusk},      {29, Folk::Verdani, Outcome::Triumph, Time::Day},
    {30, Folk::Verdani, Outcome::Flee, Time::Grey},   {31, Folk::Verdani, Outcome::Fallen, Time::Dusk},
    {33, Folk::Kragmar, Outcome::Triumph, Time::Grey}, {34, Folk::Kragmar, Outcome::Flee, Time::Day},
    {35, Folk::Kragmar, Outcome::Fallen, Time::Dusk}, {36, Folk::Merrovi, Outcome::Triumph, Time::Grey},
    {37, Folk::Merrovi, Outcome::Flee, Time::Day},    {38, Folk::Merrovi, Outcome::Fallen, Time::Dusk},
    {39, Folk::Korimand, Outcome::Triumph, Time::Night}, {40, Folk::Korimand, Outcome::Flee, Time::Dawn},
    {41, Folk::Korimand, Outcome::Fallen, Time::Dusk},
};

void outcomePictures()
{
    const BrushStyle small{0.32, 0.16, 0.4};
    for (const OutcomePicture& o : kOutcomes) {
        // The number is padded with zeros to three digits, so 7 becomes outcome007. The byte array
        // is kept in a local because save receives only a pointer into it.
        const QByteArray name = QStringLiteral("outcome%1").arg(o.number, 3, 10, QLatin1Char('0')).toLatin1();
        save(name.constData(), QSize(kOutcomeWidth, kOutcomeHeight), small, [&o](QPainter& p, QRandomGenerator& random) {
            const double w = kOutcomeWidth;
            const double h = kOutcomeHeight;
            // At 220 by 140 the horizon lies at 70 and the ground line at 84.
            const double ground = landscape(p, random, w, h, o.time, h * 0.5, quint32(o.number) * 31, o.number % 2);
            const Look look = lookOf(o.folk);
            // Our own pictures always show the Riders as the enemy, whoever was fought; a foe's
            // pictures show us.
            const Look foe = lookOf(o.folk == Folk::Ours ? Folk::Riders : Folk::Ours);
            const double fh = h * 0.5;
            // Lines people up from x in the direction they face, about 22 pixels apart. Every
            // second one stands lower and is a tenth shorter, which breaks the line: the feet are
            // at about 123 and 132 of the 140 rows. With `left` set the rest of the group is
            // therefore placed to the left of x.
            const auto group = [&](const Look& who, Pose pose, double x, bool left, bool shields, int n) {
                for (int i = 0; i < n; ++i)
                    person(p, QPointF(x + i * fh * 0.32 * (left ? -1 : 1), ground + h * 0.28 + (i % 2) * h * 0.06), fh * (1 - (i % 2) * 0.1), who, pose,
                           left, shields);
            };
            switch (o.outcome) {
            case Outcome::Triumph:
                // The Riders alone celebrate with a mounted figure; the other peoples show three
                // on foot.
                if (o.folk == Folk::Riders) {
                    rider(p, QPointF(w * 0.3, ground + h * 0.3), fh * 0.9, coatOf(random), look, false);
                    group(look, Pose::Raise, w * 0.65, false, true, 2);
                } else {
                    group(look, Pose::Raise, w * 0.3, false, true, 3);
                }
                break;
            case Outcome::Flee:
                // On our side's picture it is the foe who runs, with two of ours following behind;
                // on a foe's picture that people itself is fleeing and nobody else is shown.
                group(o.folk == Folk::Ours ? foe : look, Pose::Run, w * 0.25, true, false, 3);
                if (o.folk == Folk::Ours) group(look, Pose::Spear, w * 0.7, true, true, 2);
                break;
            case Outcome::Fallen:
                // Three lie at 0.2, 0.42 and 0.64 of the width, the middle one 6 lower and turned
                // the other way.
                for (int i = 0; i < 3; ++i) person(p, QPointF(w * (0.2 + i * 0.22), ground + h * 0.26 + i % 2 * 6), fh, look, Pose::Fallen, i % 2);
                group(look, Pose::Kneel, w * 0.75, true, false, 1);
                break;
            case Outcome::Standoff:
                // The two lines start near opposite edges and grow inwards, to about 55 and 165,
                // which leaves open ground between them.
                group(look, Pose::Spear, w * 0.15, false, true, 2);
                group(foe, Pose::Spear, w * 0.85, true, true, 2);
                break;
            case Outcome::Mourn:
                cairn(p, QPointF(w * 0.5, ground + h * 0.3), fh * 0.8, random);
                group(look, Pose::Kneel, w * 0.2, false, false, 1);
                group(look, Pose::Stand, w * 0.78, true, false, 2);
                break;
            // The two share one drawing and differ in direction: cattle won walk right with one of
            // ours behind them, cattle lost go left with an armed foe behind them. In both the
            // driver stands at the herd's tail.
            case Outcome::Herd:
            case Outcome::HerdLost:
                for (int i = 0; i < 3; ++i)
                    cow(p, QPointF(w * (0.3 + i * 0.2), ground + h * 0.24 + (i % 2) * 8), fh * 0.55, coatOf(random), o.outcome == Outcome::HerdLost);
                if (o.outcome == Outcome::Herd) group(look, Pose::Walk, w * 0.12, false, false, 1);
                else group(foe, Pose::Run, w * 0.92, true, true, 1);
                break;
            case Outcome::Flock:
                for (int i = 0; i < 5; ++i) sheep(p, QPointF(w * (0.3 + i * 0.12), ground + h * 0.24 + (i % 2) * 8), fh * 0.36);
                group(look, Pose::Spear, w * 0.14, false, false, 1);
                break;
            case Outcome::Loot: group(look, Pose::Carry, w * 0.2, false, false, 3); break;
            case Outcome::Captives:
                // Ours are the captives here, walking left without shields while a single spearman
                // of the foe follows from the right.
                group(look, Pose::Walk, w * 0.35, true, false, 2);
                group(foe, Pose::Spear, w * 0.78, true, true, 1);
                break;
            }
        });
    }
}

// The masks the battle results lay over each outcome picture and its reflection below it
// (white hides): the picture fades towards the table beside it and its top, the reflection
// fades away downwards.
void outcomeMasks()
{
    const QSize size(kOutcomeWidth, kOutcomeHeight);
    // Four masks, a left and a right one for the picture and for its reflection. They are plain
    // gradients, so neither a seed nor the brush takes part.
    for (const bool left : {true, false}) {
        for (const bool mirror : {false, true}) {
            const QByteArray name = QStringLiteral("Battle%1Mask%2")
                                        .arg(QLatin1String(left ? "Left" : "Right"), QLatin1String(mirror ? "Mirror" : "Normal"))
                                        .toLatin1();
            // This function does not go through save, so it needs its own check of the wanted
            // names.
            if (!wanted(name.constData())) continue;
            QImage mask(size, QImage::Format_RGB32);
            mask.fill(Qt::white);
            {
                QPainter p(&mask);
                QLinearGradient across(0, 0, size.width(), 0);
                // For the left picture the table lies to its right, at position 1 of the gradient;
                // for the right picture it is at 0.
                const double inner = left ? 1.0 : 0.0;  // the table's side
                across.setColorAt(1 - inner, QColor(0, 0, 0));
                // Keeps the outer 40 percent fully shown. For the left mask black holds from 0 to
                // 0.4 and then runs to white at 1; for the right mask black holds from 1 back to
                // 0.6 and white is at 0.
                across.setColorAt(0.6 * (1 - inner) + 0.4 * inner, QColor(0, 0, 0));
                across.setColorAt(inner, QColor(255, 255, 255));
                p.fillRect(QRect(QPoint(0, 0), size), across);
                // Laid over the first gradient as white of varying alpha, so it can only hide
                // more, never uncover what the sideways fade has hidden.
                QLinearGradient down(0, 0, 0, size.height());
                if (mirror) {
                    // The reflection is already partly veiled at its top edge and quite gone from
                    // 0.7 down, which is row 98 of 140.
                    down.setColorAt(0, QColor(255, 255, 255, 110));
                    down.setColorAt(0.7, QColor(255, 255, 255, 255));
                } else {
                    // The upright picture fades only in its top quarter, the first 35 rows; below
                    // that this layer is clear.
                    down.setColorAt(0, QColor(255, 255, 255, 200));
                    down.setColorAt(0.25, QColor(255, 255, 255, 0));
                }
                p.fillRect(QRect(QPoint(0, 0), size), down);
            }
            // The masks go into the Images folder, not the one that holds the pictures.
            const QString path = QDir(g_root).filePath(QStringLiteral("Images/%1.jpg").arg(QLatin1String(name)));
            QDir().mkpath(QFileInfo(path).path());
            if (!mask.save(path, "JPEG", 90)) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
                std::exit(1);
            }
            ++g_written;
            g_bytes += QFileInfo(path).size();
        }
    }
}

// --- The chooser's chapter icons -------------------------------------------------------------------

// A chapter's start row in the saved-games chooser: a painted miniature in a gilt ring, drawn at
// twice the 64 points shown.
void chapterIcons()
{
    // Follows the same steps as save, name check and seeds included, but ends in a round cut-out
    // with transparent corners. That is why it writes PNG: JPEG has no alpha.
    const auto icon = [](const char* name, const std::function<void(QPainter&, QRandomGenerator&)>& draw) {
        if (!wanted(name)) return;
        const QSize size(128, 128);
        QImage flat(size, QImage::Format_ARGB32_Premultiplied);
        flat.fill(Qt::black);
        QRandomGenerator random(seedOf(name));
        {
            QPainter p(&flat);
            p.setRenderHint(QPainter::Antialiasing);
            draw(p, random);
        }
        const QImage painted = paint(flat, seedOf(name) + 1, BrushStyle{0.22, 0.16, 0.0});
        // A second image is needed because the painted one is opaque to its corners; only the part
        // inside the disc is copied over.
        QImage out(size, QImage::Format_ARGB32_Premultiplied);
        out.fill(Qt::transparent);
        {
            QPainter p(&out);
            p.setRenderHint(QPainter::Antialiasing);
            QPainterPath disc;
            disc.addEllipse(QRectF(5, 5, 118, 118));
            // The disc leaves a margin of 5 pixels on each side for the ring's outer half.
            p.setClipPath(disc);
            p.drawImage(0, 0, painted);
            // Clipping must be off before the ring is drawn, or the half of its stroke that lies
            // outside the disc would be cut away.
            p.setClipping(false);
            // A pen 7 wide centred on the disc's edge reaches 3.5 beyond it, inside the margin of
            // 5. The gilt line of 3.5 then goes over its middle and leaves a dark rim of 1.75 on
            // either side.
            p.setPen(QPen(QColor(0x5A, 0x3A, 0x10), 7));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QRectF(5, 5, 118, 118));
            p.setPen(QPen(QColor(0xE0, 0xB0, 0x40), 3.5));
            p.drawEllipse(QRectF(5, 5, 118, 118));
        }
        const QString path = QDir(g_root).filePath(QStringLiteral("%1.png").arg(QLatin1String(name)));
        // Qt picks the format from the file's suffix. No folder is made here, so the content
        // folder itself must exist by this point.
        if (!out.save(path)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            std::exit(1);
        }
        ++g_written;
        g_bytes += QFileInfo(path).size();
    };
    // The chapter: the steading above the ford.
    icon("chapterGaldric", [](QPainter& p, QRandomGenerator& random) {
        // The same landscape as the large scenes at icon size: the horizon at 60 gives a ground
        // line of 72.8.
        const double ground = landscape(p, random, 128, 128, Time::Dawn, 60, 101);
        sun(p, QPointF(38, 56), 8, QColor(0xF8, 0xDC, 0x9A), 0.6);
        river(p, {{50, ground}, {40, ground + 20}, {56, ground + 44}, {44, 140}}, 3, 34, QColor(0x8E, 0x98, 0xA8), random);
        longhouse(p, QPointF(90, ground + 30), 56, 26, true, QColor(0xA8, 0x8A, 0x52));
        palisade(p, 58, 124, ground + 34, 8);
    });
    // The tutorial: the hall's hearth, where the elders teach.
    icon("chapterTrainer", [](QPainter& p, QRandomGenerator& random) {
        // Without a landscape the hall's inside has to fill the whole square, and the figures are
        // placed in plain pixels.
        hallInside(p, QRectF(0, 0, 128, 128));
        fire(p, QPointF(64, 92), 34, random);
        person(p, QPointF(28, 122), 48, lookOf(Folk::Ours), Pose::Kneel);
        person(p, QPointF(102, 122), 56, {{0x6A, 0x4E, 0x7A}, {0x3A, 0x2A, 0x1E}, kLegs, kSkin, {0xD8, 0xD4, 0xCC}, {}}, Pose::Spear, true);
    });
}

// --- The end of a won game ------------------------------------------------------------------------

// A sunrise over the clan's steading, growing brighter picture by picture.
void endPictures()
{
    // Four pictures of one place, from end01 to end04. n drives the light, the sun's height, the
    // lit door and the number of people, so the steps stay in order.
    for (int n = 1; n <= 4; ++n) {
        const QByteArray name = QStringLiteral("end%1").arg(n, 2, 10, QLatin1Char('0')).toLatin1();
        // n is captured by value, and so the function does not depend on the loop variable.
        picture(name.constData(), [n](QPainter& p, QRandomGenerator& random) {
            const Time time = n == 1 ? Time::Night : n == 2 ? Time::Dawn : Time::Day;
            // All four share one land seed and one horizon, so the hills stay still while the
            // light changes over them. The clouds still differ, as each picture's generator is
            // seeded from its own name.
            const double ground = landscape(p, random, kWidth, kHeight, time, 360, 71);
            // The sun climbs 90 at each step, from 360 to 270 to 180, while its glow shrinks from
            // 0.7 to 0.55 to 0.4.
            if (n > 1) sun(p, QPointF(660, 360 - (n - 2) * 90), 40, QColor(0xF8, 0xD8, 0x90), 1.0 - n * 0.15);
            if (n == 1) {
                // Before sunrise there is only a glow, centred on the spot where the second
                // picture puts the sun. It fills down to the ground line and so also warms the
                // hills.
                QRadialGradient dawn(QPointF(660, 360), 380);
                dawn.setColorAt(0, QColor(0xE8, 0xA0, 0x70, 150));
                dawn.setColorAt(1, QColor(0xE8, 0xA0, 0x70, 0));
                p.fillRect(QRectF(0, 0, kWidth, ground), dawn);
            }
            river(p, {{700, ground + 4}, {660, ground + 60}, {640, ground + 130}, {700, ground + 220}, {760, ground + 300}, {720, kHeight + 40}}, 12, 240,
                  QColor(0x8E, 0x9C, 0xA8), random);
            // The door is lit in the first two pictures, by night and at dawn, and dark once it is
            // day.
            steading(p, random, QPointF(300, ground + 110), 200, n <= 2, false, true);
            grass(p, random, QRectF(0, ground + 140, kWidth, kHeight - ground), lightOf(time).ground, 500);
            // One more person joins in each picture, one to four; the first raises their arms and
            // the others walk up.
            for (int i = 0; i < n; ++i)
                person(p, QPointF(480 + i * 70, ground + 330 + (i % 2) * 20), 130, lookOf(Folk::Ours), i == 0 ? Pose::Raise : Pose::Walk);
        });
    }
}

}  // namespace

// Reads the content folder and the names to draw, then runs each group of pictures in turn. The
// groups' order does not affect the results, since no picture takes its seed from another. It
// returns 0 on success, 2 when the folder is missing from the command line, and a failed write
// ends the process with 1.
int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: varnhol-sceneart <content folder> [picture...]\n");
        return 2;
    }
    // Must be set before the application object is built, because Qt chooses its platform plugin
    // then. With the offscreen plugin the tool runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    g_root = QString::fromLocal8Bit(argv[1]);
    // Any further arguments name the pictures to draw; with none the list stays empty, which
    // `wanted` takes to mean all of them.
    for (int i = 2; i < argc; ++i) g_only << QString::fromLocal8Bit(argv[i]);
    scenePictures();
    raidPictures();
    outcomePictures();
    outcomeMasks();
    endPictures();
    chapterIcons();
    // The size is a whole-number division, so the kilobytes are rounded down.
    std::printf("%d pictures written under %s, %lld KB\n", g_written, qPrintable(g_root), g_bytes / 1024);
    return 0;
}
