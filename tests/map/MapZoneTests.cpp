// Map zones: the shape test of rectangle and image zones, reading a zone's settings, the random
// move of a movable zone, neighbours and the helpers over lists of zones.
#include "map/MapRecord.h"
#include "MapTestSupport.h"

#include <QFile>
#include <QSet>

namespace {

// Zones are built here on their own, with no world map around them, and asked about their shape,
// settings and lists. Settings pass through zonesWith, which wraps them as the record that
// initializeFrom reads. Images are drawn into the test's bundle folder, so one must be written
// before the first point test that needs it. The random generator and the dice preference are
// shared state: a test sets them before the initializeFrom call whose rolls it checks.
class MapZoneTest : public MapTest {
protected:
    // The map file's "zones" record holding one zone's settings.
    static MapRecord zonesWith(const QString& name, const QVariantMap& settings)
    {
        // The zone name is a key inside the record, so asking initializeFrom for another name
        // gives a zone that is missing from the file. The file name and path form the start of the
        // fault messages, as in "GD-Map.lua: zones.Lake".
        return MapRecord(QVariantMap{{name, settings}}, QStringLiteral("GD-Map.lua"), QStringLiteral("zones"));
    }
};

}  // namespace

TEST_F(MapZoneTest, RectangleZonesHoldTheirBoundsGrownByTheirMargin)
{
    const QRectF bounds(100, 100, 50, 40);
    const struct {
        qint32 flags;
        // How far the shape reaches beyond the bounds on each side. The wide flag raises it from 2
        // to 20, but only to 7 when the zone is movable too; the movable flag alone leaves it at
        // 2.
        qreal margin;
    } cases[] = {
        {kZoneRectangle, 2},
        {kZoneRectangle | kZoneRectangleWide | kZoneMovable, 7},
        {kZoneRectangle | kZoneRectangleWide, 20},
        {kZoneRectangle | kZoneMovable, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        MapZone zone(QStringLiteral("Field"), bounds);
        zone.setFlags(c.flags);
        const qreal m = c.margin;
        // The left and top edges are in, the right and bottom ones out.
        EXPECT_TRUE(zone.containsPoint({100 - m, 120}));
        // With a margin of 2 the left edge lies at 98: x = 98 is in and 97 is out.
        EXPECT_FALSE(zone.containsPoint({100 - m - 1, 120}));
        EXPECT_TRUE(zone.containsPoint({120, 100 - m}));
        EXPECT_FALSE(zone.containsPoint({120, 100 - m - 0.5}));
        // The bounds end at x = 150, so a margin of 2 puts 151.9 inside and 152 outside. The y of
        // 139 stays within the bounds, which leaves x alone to decide.
        EXPECT_TRUE(zone.containsPoint({150 + m - 0.1, 139}));
        EXPECT_FALSE(zone.containsPoint({150 + m, 120}));
        EXPECT_FALSE(zone.containsPoint({120, 140 + m}));
    }
}

TEST_F(MapZoneTest, ImageZonesHoldTheOpaquePixelsOfTheirImage)
{
    // A 40 × 30 image: opaque from (10, 5) to (20, 15); one pixel of alpha 1, one of alpha 2.
    writeImage(QStringLiteral("GD-Zones/Pond.png"), QSize(40, 30), [](QPainter& p) {
        // The fill covers pixels 10 to 19 across and 5 to 14 down; column 20 and row 15 stay
        // transparent.
        p.fillRect(QRect(10, 5, 10, 10), Qt::black);
        p.fillRect(QRect(30, 20, 1, 1), QColor(0, 0, 0, 1));
        // Alpha 2 counts as opaque and alpha 1 does not, so nearly clear pixels at the limit are
        // told apart.
        p.fillRect(QRect(31, 20, 1, 1), QColor(0, 0, 0, 2));
    });
    // The bounds have the size of the image, so one map unit is one pixel and the point (210, 105)
    // falls on pixel (10, 5).
    MapZone pond(QStringLiteral("Pond"), QRectF(200, 100, 40, 30));
    // The image name is made from the data set ID and the zone name, so the ID has to be set
    // before a point is tested.
    pond.setDataSetID(QStringLiteral("GD"));
    EXPECT_EQ(pond.imageName(), QStringLiteral("GD-Zones/Pond.png"));
    // Points inside a pixel take that pixel: (219.9, 114.9) is pixel (19, 14), the last opaque
    // one, while 209.5 falls on column 9. The points (215, 95) and (241, 110) lie outside the
    // bounds altogether.
    const struct {
        QPointF point;
        bool inside;
    } cases[] = {
        {{210, 105}, true},   {{219.9, 114.9}, true}, {{220, 110}, false}, {{209.5, 110}, false},
        {{205, 110}, false},  {{230.5, 120.5}, false}, {{231.5, 120.5}, true}, {{215, 95}, false},
        {{241, 110}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pond.containsPoint(c.point), c.inside) << c.point.x() << "," << c.point.y();

    // The shape is read once: later tests do not go back to the file.
    ASSERT_TRUE(QFile::remove(QDir(bundleDir.path()).filePath(QStringLiteral("GD-Zones/Pond.png"))));
    EXPECT_TRUE(pond.containsPoint({215, 110}));

    // A zone whose image is missing is a fault in the data.
    MapZone lost(QStringLiteral("Lost"), QRectF(0, 0, 10, 10));
    lost.setDataSetID(QStringLiteral("GD"));
    EXPECT_FAILURE_CONTAINS(lost.containsPoint({5, 5}), "zone Lost has image (GD-Zones/Lost.png)");
    // The bounds are checked before the image is looked for, so a far point gives a plain no where
    // (5, 5) gave a fault.
    EXPECT_FALSE(lost.containsPoint({50, 50})) << "points outside the bounds need no image";
    // A special zone's own image name, with or without an extension.
    writeImage(QStringLiteral("Overlay.png"), QSize(4, 4), [](QPainter& p) { p.fillRect(QRect(0, 0, 2, 2), Qt::black); });
    // The failed read above must not be remembered: after a new image name the same zone has a
    // shape.
    lost.setImageName(QStringLiteral("Overlay"));
    EXPECT_TRUE(lost.containsPoint({1, 1}));
    // The image is laid on at its own size, not stretched over the 10 × 10 bounds. Stretched, (3,
    // 3) would fall on pixel (1, 1), which is opaque.
    EXPECT_FALSE(lost.containsPoint({3, 3}));
}

TEST_F(MapZoneTest, TheGlacierOfTheGaldricDataSetUsesItsOverlay)
{
    // The left five columns are opaque, so (1, 1) is in and (6, 1) is out.
    writeImage(QStringLiteral("GlacierOverlay.png"), QSize(10, 10), [](QPainter& p) { p.fillRect(QRect(0, 0, 5, 10), Qt::black); });
    MapZone glacier(QStringLiteral("Glacier"), QRectF(0, 0, 10, 10));
    glacier.setDataSetID(QStringLiteral("Galdric"));
    EXPECT_TRUE(glacier.containsPoint({1, 1}));
    EXPECT_FALSE(glacier.containsPoint({6, 1}));
    // The same zone name in another data set gets the usual image path. No such image was written,
    // and the fault shows which path was tried.
    MapZone other(QStringLiteral("Glacier"), QRectF(0, 0, 10, 10));
    other.setDataSetID(QStringLiteral("GD"));
    EXPECT_FAILURE_CONTAINS(other.containsPoint({1, 1}), "GD-Zones/Glacier.png");
}

TEST_F(MapZoneTest, SettingsAreReadWithTheirPrototypes)
{
    // Priority and wild are set only here, so the zone can get them only by looking through
    // "_proto" when its own settings lack a key.
    const QVariantMap proto{{QStringLiteral("priority"), 1.0f}, {QStringLiteral("wild"), QStringLiteral("wildLands")}};
    const QVariantMap settings{
        {QStringLiteral("_proto"), proto},
        {QStringLiteral("flags"), float(0x4004)},
        {QStringLiteral("label"), QStringLiteral("Black Lake")},
        {QStringLiteral("offsetX"), 4.5f},
        {QStringLiteral("offsetY"), -3.0f},
        {QStringLiteral("labelVariable"), QStringLiteral("knowsLake")},
        {QStringLiteral("symbol"), QStringLiteral("Waves")},
        {QStringLiteral("symbolVariable"), QStringLiteral("sawWaves")},
        {QStringLiteral("alt"), QStringLiteral("Lake2")},
        {QStringLiteral("altVariable"), QStringLiteral("lakeDried")},
        {QStringLiteral("explorationSafety"), 3.9f},
        {QStringLiteral("special"), QStringLiteral("fish")},
        {QStringLiteral("specialChance"), 25.0f},
        {QStringLiteral("standard"), QStringLiteral("scene_LakeReturn")},
    };
    MapZone lake(QStringLiteral("Lake"), QRectF(100, 200, 60, 40));
    lake.initializeFrom(zonesWith(QStringLiteral("Lake"), settings), QStringLiteral("Lake"));
    // Numbers arrive as floats; 0x4004 is 16388, small enough for a float to hold exactly, so no
    // flag bit is lost.
    EXPECT_EQ(lake.flags(), 0x4004);
    EXPECT_FALSE(lake.isClanZone());
    EXPECT_EQ(lake.priority(), 1);
    EXPECT_EQ(lake.label(), QStringLiteral("Black Lake"));
    EXPECT_EQ(lake.labelOffset(), QPointF(4.5, -3));
    // The centre of the bounds is (130, 220); adding the offset (4.5, -3) gives (134.5, 217).
    EXPECT_EQ(lake.centerWithOffset(), QPointF(134.5, 217));
    EXPECT_EQ(lake.labelRequiresVariable(), QStringLiteral("knowsLake"));
    EXPECT_EQ(lake.symbol(), QStringLiteral("Waves"));
    EXPECT_EQ(lake.symbolRequiresVariable(), QStringLiteral("sawWaves"));
    EXPECT_EQ(lake.wild(), QStringLiteral("wildLands"));
    EXPECT_EQ(lake.alt(), QStringLiteral("Lake2"));
    EXPECT_EQ(lake.altVariable(), QStringLiteral("lakeDried"));
    // The fraction is cut off, not rounded: 3.9 becomes 3.
    EXPECT_EQ(lake.explorationSafety(), 3);
    EXPECT_EQ(lake.special(), QStringLiteral("fish"));
    EXPECT_EQ(lake.specialChance(), 25);
    EXPECT_EQ(lake.standard(), QStringLiteral("scene_LakeReturn"));
    EXPECT_EQ(lake.bounds(), QRectF(100, 200, 60, 40)) << "not movable: stays put";

    // Nothing set: zeros and null strings; a clan zone.
    MapZone plain(QStringLiteral("Plain"), QRectF(0, 0, 10, 10));
    plain.initializeFrom(zonesWith(QStringLiteral("Plain"), {}), QStringLiteral("Plain"));
    EXPECT_EQ(plain.flags(), 0);
    // A null string differs from an empty one in Qt, so this also shows that a missing label is
    // not turned into "".
    EXPECT_TRUE(plain.label().isNull());
    EXPECT_TRUE(plain.isClanZone());
}

TEST_F(MapZoneTest, BadSettingsNameTheFileAndTheZone)
{
    const struct {
        QVariantMap settings;
        // Part of the message the load must fail with. An empty text marks settings that must load
        // without a fault. The 1e12 case is a valid number, yet too large for the 32-bit flags.
        const char* failure;
    } cases[] = {
        {{{QStringLiteral("variable"), QStringLiteral("x")}}, "GD-Map.lua: zones.Lake: obsolete slot for Lake"},
        {{{QStringLiteral("flags"), QStringLiteral("many")}}, "GD-Map.lua: zones.Lake: \"flags\" is not a number"},
        {{{QStringLiteral("priority"), QVariantMap{{QStringLiteral("a"), 1}}}}, "zones.Lake: \"priority\" is not a number"},
        {{{QStringLiteral("label"), 7.0f}}, "GD-Map.lua: zones.Lake: \"label\" is not a string"},
        {{{QStringLiteral("flags"), 1e12}}, "zones.Lake: \"flags\" is out of range"},
        {{{QStringLiteral("flags"), float(kZoneMovable)}, {QStringLiteral("xRange"), -2.0f}}, "zones.Lake: \"xRange\" is negative"},
        {{{QStringLiteral("_proto"), QStringLiteral("Base")}, {QStringLiteral("label"), QStringLiteral("x")}}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failure);
        // A new zone for each case, so settings read before a fault cannot reach the next one.
        MapZone lake(QStringLiteral("Lake"), QRectF(0, 0, 10, 10));
        if (*c.failure == 0) {
            lake.initializeFrom(zonesWith(QStringLiteral("Lake"), c.settings), QStringLiteral("Lake"));  // "_proto" not a record: ignored
            continue;
        }
        EXPECT_FAILURE_CONTAINS(lake.initializeFrom(zonesWith(QStringLiteral("Lake"), c.settings), QStringLiteral("Lake")),
                                c.failure);
    }
    MapZone hill(QStringLiteral("Hill"), QRectF(0, 0, 10, 10));
    // The record holds only Lake, so Hill is missing from it; in the next check Hill is there, but
    // as a number.
    EXPECT_FAILURE_CONTAINS(hill.initializeFrom(zonesWith(QStringLiteral("Lake"), {}), QStringLiteral("Hill")),
                            "GD-Map.lua: zones: Hill in Zones.lua but not in Map.lua");
    EXPECT_FAILURE_CONTAINS(hill.initializeFrom(MapRecord({{QStringLiteral("Hill"), 3.0f}}, QStringLiteral("GD-Map.lua"),
                                                           QStringLiteral("zones")),
                                                 QStringLiteral("Hill")),
                            "GD-Map.lua: zones: \"Hill\" is not a table of named entries");
}

TEST_F(MapZoneTest, MovableZonesMoveRightAndDownWithinTheirRange)
{
    // A range of 3 is rolled with 2 × 3 + 1 = 7 sides, and a range of 0 with a single side.
    const QVariantMap settings{{QStringLiteral("flags"), float(kZoneMovable)},
                               {QStringLiteral("xRange"), 3.0f},
                               {QStringLiteral("yRange"), 0.0f}};
    QSet<qreal> moves;
    for (quint32 seed = 1; seed <= 60; ++seed) {
        // Seeding also starts the draw count again, which is why each turn of the loop expects
        // exactly one draw.
        SeedRandom(seed, 0);
        MapZone stone(QStringLiteral("Stone"), QRectF(90, 40, 20, 20));
        stone.initializeFrom(zonesWith(QStringLiteral("Stone"), settings), QStringLiteral("Stone"));
        EXPECT_EQ(stone.originalCenter(), QPointF(100, 50));
        EXPECT_EQ(stone.center().y(), 50);
        EXPECT_EQ(stone.bounds().size(), QSizeF(20, 20));
        EXPECT_EQ(RandomDrawCount(), 1u) << "a 7-sided roll; the 1-sided y roll draws nothing";
        moves.insert(stone.center().x() - 100);
    }
    // A face moves the zone by (face - 1) / 2 in whole numbers, so faces 1 to 7 give 0, 0, 1, 1,
    // 2, 2 and 3. It never moves left.
    EXPECT_EQ(moves, (QSet<qreal>{0, 1, 2, 3}));

    // The same seed moves it the same way; the rolls' faces map to the moves.
    const auto place = [&](quint32 seed) {
        SeedRandom(seed, 0);
        MapZone stone(QStringLiteral("Stone"), QRectF(90, 40, 20, 20));
        stone.initializeFrom(zonesWith(QStringLiteral("Stone"), settings), QStringLiteral("Stone"));
        return stone.center();
    };
    EXPECT_EQ(place(77), place(77));
    Dice::setDicePreference(1);  // every roll its maximum: 7 and 1 sides
    EXPECT_EQ(place(1), QPointF(103, 50));
    // Now each roll is its minimum: face 1 gives (1 - 1) / 2 = 0, and the zone stays put.
    Dice::setDicePreference(-1);
    EXPECT_EQ(place(1), QPointF(100, 50));

    // Both ranges: the x roll is drawn first.
    Dice::setDicePreference(0);
    SeedRandom(31, 0);
    // The two rolls are drawn by hand in the order the zone should use: 7 sides for the x range of
    // 3, then 5 for the y range of 2.
    const int xFace = 1 + int(RandomBelow(7));
    const int yFace = 1 + int(RandomBelow(5));
    // The same seed again, so the zone gets the draws just taken by hand.
    SeedRandom(31, 0);
    MapZone both(QStringLiteral("Both"), QRectF(90, 40, 20, 20));
    both.initializeFrom(zonesWith(QStringLiteral("Both"), {{QStringLiteral("flags"), float(kZoneMovable)},
                                                           {QStringLiteral("xRange"), 3.0f},
                                                           {QStringLiteral("yRange"), 2.0f}}),
                        QStringLiteral("Both"));
    // Both divisions drop the remainder: an x face of 6 moves the zone by 5 / 2 = 2.
    EXPECT_EQ(both.center(), QPointF(100 + (xFace - 1) / 2, 50 + (yFace - 1) / 2));

    // No range: it stays, and draws nothing.
    Dice::setDicePreference(0);
    SeedRandom(5, 0);
    MapZone fixed(QStringLiteral("Fixed"), QRectF(0, 0, 10, 10));
    fixed.initializeFrom(zonesWith(QStringLiteral("Fixed"), {{QStringLiteral("flags"), float(kZoneMovable)}}),
                         QStringLiteral("Fixed"));
    EXPECT_EQ(fixed.center(), QPointF(5, 5));
    EXPECT_EQ(RandomDrawCount(), 0u);
}

TEST_F(MapZoneTest, NeighboursCentresAndDescriptions)
{
    MapZone a(QStringLiteral("A"), QRectF(0, 0, 20, 20));
    MapZone b(QStringLiteral("B"), QRectF(20, 0, 20, 20));
    MapZone c(QStringLiteral("C"), QRectF(40, 0, 20, 20));
    MapZone d(QStringLiteral("D"), QRectF(0, 20, 20, 20));
    // The extra 0x100 must not keep A and B apart, while the 0x40 of D must keep it from A.
    a.setFlags(0x4 | 0x100);
    b.setFlags(0x4);
    c.setFlags(0x8);
    d.setFlags(0x4 | 0x40);
    // The lists hold plain pointers and are not mirrored: C is named by A and B but has no
    // neighbours of its own.
    a.setNeighbors({&b, &c, &d});
    b.setNeighbors({&a, &c});
    EXPECT_EQ(a.growableNeighbors(), (QList<MapZone*>{&b})) << "agreeing in bits 4, 8 and 64 only";
    EXPECT_TRUE(c.growableNeighbors().isEmpty());

    // The zones given are left out of the result, and C, a neighbour of both, comes once.
    EXPECT_EQ(MapZone::neighborsOfZones({&a, &b}), (QList<MapZone*>{&c, &d}));
    EXPECT_TRUE(MapZone::neighborsOfZones({}).isEmpty());

    b.setLabelOffset(QPointF(0, 10));
    // The label offset counts: the centres are (10, 10) and (30, 20), with the mean (20, 15).
    EXPECT_EQ(MapZone::centroidOfZones({&a, &b}), QPointF(20, 15));
    EXPECT_EQ(MapZone::centroidOfZones({}), QPointF(0, 0));
    // The centres are 40 apart, and 40 × 40 = 1600; no root is taken.
    EXPECT_EQ(MapZone::distanceSquaredBetweenZoneAndZone(a, c), 1600);
    EXPECT_EQ(MapZone::distanceSquaredBetweenPointAndZone(QPointF(10, 13), a), 9);

    EXPECT_EQ(MapZone::descriptionForZoneList({&a, &c, &d}), QStringLiteral("A, C, D"));
    EXPECT_TRUE(MapZone::descriptionForZoneList({}).isNull());

    a.setCenter(QPointF(100, 100));
    // Moving the centre keeps the size, so the corner goes to 100 - 10 = 90.
    EXPECT_EQ(a.bounds(), QRectF(90, 90, 20, 20));

    // The text holds an address that changes from run to run, so only its start and end are
    // compared.
    EXPECT_TRUE(a.description().startsWith(QStringLiteral("<MapZone: 0x")));
    EXPECT_TRUE(a.description().endsWith(QStringLiteral("> A")));
    services.addClan(3, QStringLiteral("Orlanth's Kin"), {&a});
    EXPECT_TRUE(a.description().endsWith(QStringLiteral("> A (Orlanth's Kin)"))) << a.description().toStdString();
}
