// The world map: loading the Map and Zones data, refusing bad data, lookups by name, point and
// trail, clans, the hexes of a zone, the random hex, directions and the saved movable zones.
#include "utilities/CVLua.h"
#include "MapTestSupport.h"

#include <QFile>
#include <QSet>

namespace {

// Small helpers and a fixture build Map and Zones data in memory, load it into the shared world
// map and check what the map then answers. Tests change copies or members of that data through
// setAt before loading, while others skip the data and add rectangle zones one by one. The map,
// the hex grid, the random generator and the services are shared state, so a load replaces what
// earlier pointers referred to, and seeding comes right before the draws being counted.
QVariantMap Frame(qreal x, qreal y, qreal width, qreal height)
{
    return {{QStringLiteral("sourceX"), float(x)}, {QStringLiteral("sourceY"), float(y)},
            {QStringLiteral("width"), float(width)}, {QStringLiteral("height"), float(height)}};
}

QVariantList Names(const QStringList& names)
{
    // A list of variants, the form in which the loader takes lists of names; a plain string there
    // is refused as not a list.
    QVariantList list;
    for (const QString& name : names) list.append(name);
    return list;
}

// The data are members, made anew for each test, so a test may change them freely before it calls
// load. "Elsewhere" has neither a frame nor a place in the special zones, so it is never built,
// and its unknown neighbour causes no fault.
class WorldMapTest : public MapTest {
protected:
    // Four rectangle zones in a 2 × 2 block of 100 × 80 frames, and three special zones.
    QVariantMap mapData{
        {QStringLiteral("rows"), 20.0f},
        {QStringLiteral("columns"), 30.0f},
        {QStringLiteral("zones"),
         QVariantMap{
             {QStringLiteral("Hill"), QVariantMap{{QStringLiteral("flags"), float(kZoneRectangle)},
                                                  {QStringLiteral("neighbors"), Names({QStringLiteral("Lake"), QStringLiteral("Moor")})}}},
             {QStringLiteral("Lake"), QVariantMap{{QStringLiteral("flags"), float(kZoneRectangle | kZoneNotClanZone)},
                                                  {QStringLiteral("priority"), 1.0f},
                                                  {QStringLiteral("neighbors"), Names({QStringLiteral("Wood"), QStringLiteral("Hill")})}}},
             {QStringLiteral("Moor"), QVariantMap{{QStringLiteral("flags"), float(kZoneRectangle)},
                                                  {QStringLiteral("neighbors"), QVariantMap()}}},
             {QStringLiteral("Wood"), QVariantMap{{QStringLiteral("flags"), float(kZoneRectangle)}}},
             {QStringLiteral("Spring"), QVariantMap{{QStringLiteral("image"), QStringLiteral("Spring.png")}}},
             {QStringLiteral("Hidden"), QVariantMap{{QStringLiteral("flags"), float(kZoneWithoutImage)}}},
             {QStringLiteral("Maybe"), QVariantMap{{QStringLiteral("flags"), float(kZoneImageOptional)},
                                                   {QStringLiteral("image"), QStringLiteral("Nothing")}}},
             {QStringLiteral("Elsewhere"), QVariantMap{{QStringLiteral("neighbors"), Names({QStringLiteral("Nowhere")})}}},
         }},
        {QStringLiteral("specialZones"), Names({QStringLiteral("Spring"), QStringLiteral("Hidden"), QStringLiteral("Maybe")})},
    };
    // Frames are numbered from 1: Hill has the first at (0, 0), Lake the second at (100, 0), Moor
    // the third at (0, 80) and Wood the last at (100, 80). The order of the keys has no bearing on
    // this.
    QVariantMap zonesData{
        {QStringLiteral("sheet"),
         QVariantMap{
             {QStringLiteral("frames"), QVariantList{Frame(0, 0, 100, 80), Frame(100, 0, 100, 80), Frame(0, 80, 100, 80),
                                                     Frame(100, 80, 100, 80)}},
             {QStringLiteral("frameIndex"), QVariantMap{{QStringLiteral("Wood"), 4.0f},
                                                        {QStringLiteral("Hill"), 1.0f},
                                                        {QStringLiteral("Lake"), 2.0f},
                                                        {QStringLiteral("Moor"), 3.0f}}},
         }},
    };

    void SetUp() override
    {
        MapTest::SetUp();
        // Spring has no frame, so its bounds come from this image. It must exist before load,
        // since a special zone without its image is refused unless its flags allow that.
        writeImage(QStringLiteral("Spring.png"), QSize(40, 20), [](QPainter& p) { p.fillRect(QRect(0, 0, 40, 20), Qt::black); });
    }

    // Each call makes a new shared map. Zone pointers taken before it belong to the old one and
    // must be looked up again.
    void load() { WorldMap::loadZonesFrom(QStringLiteral("GD"), mapData, zonesData, QStringLiteral("GD-Map.lua"), QStringLiteral("GD-Zones.lua")); }

    static WorldMap& map() { return *WorldMap::sharedMap(); }
    static MapZone* zone(const char* name) { return map().zoneWithName(QString::fromLatin1(name)); }
    static QStringList names(const QList<MapZone*>& zones)
    {
        QStringList list;
        // A null entry is shown as "nil" so that a comparison reports it instead of crashing.
        for (const MapZone* z : zones) list.append(z ? z->name() : QStringLiteral("nil"));
        return list;
    }
    // Sets the value at a path of keys inside `data`.
    static void setAt(QVariantMap& data, const QStringList& path, const QVariant& value)
    {
        // The last key of the path is where the value goes. The path needs at least one key.
        if (path.size() == 1) {
            // An invalid variant, written {} in the tables below, removes the key; this is how a
            // missing entry is made.
            if (value.isValid()) data.insert(path.first(), value);
            else data.remove(path.first());
            return;
        }
        // toMap gives a copy, so the changed inner map has to be put back into its parent below.
        // Where a level is missing or is no map, an empty one takes its place.
        QVariantMap inner = data.value(path.first()).toMap();
        // One key is taken off at each level: zones, Moor, label goes on as Moor, label in the
        // zones map.
        setAt(inner, path.mid(1), value);
        data.insert(path.first(), inner);
    }
};

}  // namespace

// --- Loading -----------------------------------------------------------------------------------

TEST_F(WorldMapTest, LoadingBuildsTheZonesTheGridAndTheNeighbours)
{
    load();
    EXPECT_EQ(names(map().allZones()), QStringList({"Hill", "Lake", "Moor", "Wood", "Spring", "Hidden", "Maybe"}))
        << "framed zones by name, then the special zones in their order";
    EXPECT_EQ(map().dataSetID(), QStringLiteral("GD"));
    // The fourth frame, as its frame index says.
    EXPECT_EQ(zone("Wood")->bounds(), QRectF(100, 80, 100, 80));
    EXPECT_EQ(zone("Lake")->priority(), 1);
    EXPECT_EQ(zone("Hill")->imageName(), QStringLiteral("GD-Zones/Hill.png"));
    EXPECT_EQ(zone("Spring")->bounds(), QRectF(0, 0, 40, 20)) << "the size of its image";
    EXPECT_EQ(zone("Spring")->imageName(), QStringLiteral("Spring.png"));
    EXPECT_EQ(zone("Hidden")->bounds(), QRectF());
    EXPECT_EQ(zone("Maybe")->bounds(), QRectF()) << "an optional image that is missing";
    EXPECT_EQ(names(zone("Hill")->neighbors()), QStringList({"Lake", "Moor"}));
    // Neighbours keep the order of the data, unlike the framed zones, which are sorted by name.
    EXPECT_EQ(names(zone("Lake")->neighbors()), QStringList({"Wood", "Hill"})) << "in the order listed";
    EXPECT_TRUE(zone("Moor")->neighbors().isEmpty());
    // The index is the place in allZones: Hill 0, Lake 1, Moor 2.
    EXPECT_EQ(map().indexOfZoneWithName(QStringLiteral("Moor")), 2);
    EXPECT_EQ(map().indexOfZoneWithName(QStringLiteral("Atlantis")), -1);
    EXPECT_EQ(map().zoneWithName(QStringLiteral("hill")), nullptr) << "names are exact";

    EXPECT_EQ(MapHex::rows(), 20);
    EXPECT_EQ(MapHex::columns(), 30);
    EXPECT_EQ(MapHex::radiusOfAccessibility(), 5) << "the default radius";
    // The data had no radius until now, so the first load showed the default and this one shows
    // that the value is read.
    setAt(mapData, {QStringLiteral("radius")}, 3.0f);
    load();
    EXPECT_EQ(MapHex::radiusOfAccessibility(), 3);
}

TEST_F(WorldMapTest, BadDataIsRefusedNamingTheFileAndTheRecordAndNothingIsLost)
{
    using Path = QStringList;
    // Each case puts one wrong value into otherwise good data. The bad frame lists still have four
    // entries, so the frame numbers 1 to 4 stay in range and the bad frame itself is what fails.
    // Entries and frames are counted from 1 in the messages.
    const struct {
        // Chooses which of the two files gets the change.
        bool zonesFile;
        Path path;
        QVariant value;
        const char* failure;
    } cases[] = {
        {false, {"rows"}, {}, "GD-Map.lua: \"rows\" is missing"},
        {false, {"rows"}, QStringLiteral("many"), "GD-Map.lua: \"rows\" is not a number"},
        {false, {"rows"}, QStringLiteral("24"), "GD-Map.lua: \"rows\" is not a number"},
        {false, {"radius"}, 1e9f, "GD-Map.lua: \"radius\" is 1000000000, not 0 to 1000"},
        {false, {"radius"}, -1.0f, "GD-Map.lua: \"radius\" is -1, not 0 to 1000"},
        {false, {"columns"}, 5000.0f, "GD-Map.lua: \"columns\" is 5000, not 1 to 1000"},
        {false, {"rows"}, 0.0f, "GD-Map.lua: \"rows\" is 0, not 1 to 1000"},
        {false, {"zones"}, Names({"Hill"}), "GD-Map.lua: \"zones\" is not a table of named entries"},
        {false, {"zones", "Moor"}, {}, "GD-Map.lua: zones: Moor in Zones.lua but not in Map.lua"},
        {false, {"zones", "Moor", "variable"}, QStringLiteral("x"), "GD-Map.lua: zones.Moor: obsolete slot for Moor"},
        {false, {"zones", "Moor", "label"}, 3.0f, "GD-Map.lua: zones.Moor: \"label\" is not a string"},
        {false, {"zones", "Hill", "neighbors"}, Names({"Lake", "Atlantis"}), "GD-Map.lua: zones.Hill.neighbors: neighbor Atlantis exists"},
        {false, {"zones", "Hill", "neighbors"}, Names({"Hill"}), "GD-Map.lua: zones.Hill.neighbors: Hill not neighbor to itself"},
        {false, {"zones", "Hill", "neighbors"}, Names({"Lake", "Moor", "Lake"}), "GD-Map.lua: zones.Hill.neighbors: duplicate Lake"},
        {false, {"zones", "Hill", "neighbors"}, QStringLiteral("Lake"), "GD-Map.lua: zones.Hill: \"neighbors\" is not a list"},
        {false, {"zones", "Hill", "neighbors"}, QVariantList{3.0f}, "zones.Hill.neighbors: \"neighbors\" entry 1 is not a zone name"},
        {false, {"zones", "Spring", "image"}, QStringLiteral("Dry.png"), "GD-Map.lua: zones.Spring: zone image Dry.png exists"},
        {false, {"specialZones"}, Names({"Spring", "Spring"}), "GD-Map.lua: zones.Spring: duplicate zone Spring"},
        {false, {"specialZones"}, QVariantList{1.0f}, "GD-Map.lua: \"specialZones\" entry 1 is not a zone name"},
        {true, {"sheet", "frameIndex", "Lake"}, 9.0f, "GD-Zones.lua: sheet.frameIndex: Lake names frame 9 of 4"},
        {true, {"sheet", "frameIndex", "Lake"}, 0.0f, "GD-Zones.lua: sheet.frameIndex: Lake names frame 0 of 4"},
        {true, {"sheet", "frameIndex", "Lake"}, QStringLiteral("two"), "GD-Zones.lua: sheet.frameIndex: \"Lake\" is not a number"},
        {true, {"sheet", "frames"}, QVariantList{QStringLiteral("x"), 1, 2, 3}, "GD-Zones.lua: sheet.frames[1]: not a frame"},
        {true, {"sheet", "frames"}, QVariantList{Frame(0, 0, -5, 10), 1, 2, 3}, "GD-Zones.lua: sheet.frames[1]: negative width or height"},
        {true, {"sheet", "frames"}, QVariantList{QVariantMap{{QStringLiteral("sourceX"), QStringLiteral("left")}}, 1, 2, 3},
         "GD-Zones.lua: sheet.frames[1]: \"sourceX\" is not a number"},
        {true, {"sheet"}, QStringLiteral("none"), "GD-Zones.lua: \"sheet\" is not a table of named entries"},
    };
    load();
    // A mark on the grid: a load that set the grid up anew before finding its fault would wipe it.
    MapHex::exploreRow(2, 2, 1);
    const WorldMap* before = WorldMap::sharedMap();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failure);
        // Copies, so that a fault does not stay in the data for the next case.
        QVariantMap badMap = mapData;
        QVariantMap badZones = zonesData;
        setAt(c.zonesFile ? badZones : badMap, c.path, c.value);
        EXPECT_FAILURE_CONTAINS(WorldMap::loadZonesFrom(QStringLiteral("GD"), badMap, badZones, QStringLiteral("GD-Map.lua"),
                                                        QStringLiteral("GD-Zones.lua")),
                                c.failure);
        // A refused load must leave both the old map and the old grid, so all the data has to be
        // checked before either is replaced.
        EXPECT_EQ(WorldMap::sharedMap(), before);
        EXPECT_TRUE(MapHex::isExploredRow(2, 2));
    }
}

TEST_F(WorldMapTest, TheDataSetsLuaFilesAreFoundInTheBundle)
{
    CVLua::resetForTesting();
    const QDir dir(bundleDir.path());
    // An ASSERT inside a lambda ends only the lambda, so after a failed open the test still goes
    // on. The file is closed when the lambda returns, which puts the text on disk before the load
    // reads it.
    const auto write = [&](const QString& name, const QByteArray& text) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    write(QStringLiteral("Strict.lua"), "");
    write(QStringLiteral("GD-Map.lua"),
          "return { rows = 12, columns = 14, radius = 4,\n"
          "  zones = { Ford = { flags = 0x400, neighbors = { 'Marsh' } }, Marsh = { flags = 0x400, label = 'The Marsh' } } }\n");
    write(QStringLiteral("GD-Zones.lua"),
          "return { sheet = { frames = { { sourceX = 0, sourceY = 0, width = 60, height = 52 },\n"
          "                              { sourceX = 60, sourceY = 0, width = 60, height = 52 } },\n"
          "                   frameIndex = { Ford = 1, Marsh = 2 } } }\n");
    // Only the data set's ID is given; the names GD-Map.lua and GD-Zones.lua are made from it.
    WorldMap::loadZonesFor(QStringLiteral("GD"));
    EXPECT_EQ(names(map().allZones()), QStringList({"Ford", "Marsh"}));
    EXPECT_EQ(zone("Marsh")->label(), QStringLiteral("The Marsh"));
    EXPECT_EQ(names(zone("Ford")->neighbors()), QStringList({"Marsh"}));
    EXPECT_EQ(MapHex::rows(), 12);
    EXPECT_EQ(MapHex::radiusOfAccessibility(), 4);

    // A missing file, a broken one and one that returns no table of entries are refused by name.
    EXPECT_FAILURE_CONTAINS(WorldMap::loadZonesFor(QStringLiteral("XX")), "XX-Map.lua: no such data file in the bundle");
    // The table is cut off in the middle, which Lua cannot parse. Only the file name is checked,
    // since the rest of the message is the parser's.
    write(QStringLiteral("GD-Zones.lua"), "return { sheet = ");
    EXPECT_FAILURE_CONTAINS(WorldMap::loadZonesFor(QStringLiteral("GD")), "GD-Zones.lua");
    // Good Lua, but the entries have no names.
    write(QStringLiteral("GD-Zones.lua"), "return { 1, 2 }");
    EXPECT_FAILURE_CONTAINS(WorldMap::loadZonesFor(QStringLiteral("GD")), "GD-Zones.lua: not a table of named entries");
    // Three refused loads later, the map of the last good one still stands.
    EXPECT_EQ(names(map().allZones()), QStringList({"Ford", "Marsh"}));
    // Leaves no script state from these temporary files to the next test.
    CVLua::resetForTesting();
}

namespace {

// Everything a zone holds, as one line.
QString DescribeZone(const MapZone& z)
{
    // Names and not pointers, because the maps being compared have zone objects of their own.
    QStringList neighbors;
    for (const MapZone* n : z.neighbors()) neighbors.append(n->name());
    const auto rect = [](const QRectF& r) { return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()); };
    const auto point = [](const QPointF& p) { return QStringLiteral("%1,%2").arg(p.x()).arg(p.y()); };
    // The comparison of kept and new maps sees only what is listed here. A field added to the zone
    // must be added here too, or a kept map could lose it unnoticed.
    return QStringList{z.name(), rect(z.bounds()), z.imageName(), z.dataSetID(), QString::number(z.flags()),
                       QString::number(z.priority()), z.label(), point(z.labelOffset()), z.labelRequiresVariable(),
                       z.symbol(), z.symbolRequiresVariable(), z.wild(), z.special(), QString::number(z.specialChance()),
                       z.standard(), z.alt(), z.altVariable(), QString::number(z.explorationSafety()),
                       point(z.originalCenter()), QString::number(z.xRange()), QString::number(z.yRange()),
                       QString::number(z.clan()), neighbors.join(QLatin1Char('+'))}
        .join(QLatin1Char('|'));
}

}  // namespace

// A map built from a data set's files is kept: the next load of the same files makes a map of
// its own with the same zones, the same moves of the movable zones and the same draws as a map
// built from the files read afresh; what a game does to one map is not in the next; a changed
// file builds the map anew.
TEST_F(WorldMapTest, AMapKeptFromItsFilesIsTheMapBuiltAfresh)
{
    // Begins without files kept by other tests, so that the first build truly reads its own.
    CVLua::resetForTesting();
    const QDir dir(bundleDir.path());
    const auto write = [&](const QString& name, const QByteArray& text) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    // Four ranges lead to four draws on loading: x and y for Ford, x for Spring and y for Hidden.
    // Marsh has no range and draws nothing. Label, symbol and the other settings are there so that
    // a kept map has something to lose.
    const QByteArray mapFile =
        "return { rows = 12, columns = 14, radius = 4, specialZones = { 'Spring', 'Hidden' },\n"
        "  zones = { Ford = { flags = 0x410, xRange = 6, yRange = 4, label = 'The Ford', offsetX = 3,\n"
        "                     symbol = 'ford', wild = 'marsh', specialChance = 20, neighbors = { 'Marsh' } },\n"
        "            Marsh = { flags = 0x400, priority = 1, labelVariable = 'seen', alt = 'Fen', neighbors = { 'Ford' } },\n"
        "            Spring = { flags = 0x10, xRange = 3, image = 'Spring.png', explorationSafety = 2 },\n"
        "            Hidden = { flags = 0x2010, yRange = 2 } } }\n";
    write(QStringLiteral("Strict.lua"), "");
    write(QStringLiteral("GD-Map.lua"), mapFile);
    write(QStringLiteral("GD-Zones.lua"),
          "return { sheet = { frames = { { sourceX = 0, sourceY = 0, width = 60, height = 52 },\n"
          "                              { sourceX = 60, sourceY = 0, width = 60, height = 52 } },\n"
          "                   frameIndex = { Ford = 1, Marsh = 2 } } }\n");
    struct Built {
        QStringList zones;
        quint32 draws = 0;
        qint32 rows = 0;
        // The default comparison takes zones, draws and rows together, so two builds are equal
        // only if all three agree.
        bool operator==(const Built&) const = default;
    };
    const auto build = [&](quint32 seed, bool afresh) {
        // Without this the load may use the map kept from files it has already read.
        if (afresh) CVLua::forgetLoadedFiles();
        // Seeded right before the load, so the draw count taken below holds only the load's own
        // draws.
        SeedRandom(seed, 0);
        WorldMap::loadZonesFor(QStringLiteral("GD"));
        Built built;
        // The map is asked for after the load, as the load has replaced it.
        for (const MapZone* z : map().allZones()) built.zones.append(DescribeZone(*z));
        built.draws = RandomDrawCount();
        built.rows = MapHex::rows();
        return built;
    };
    // Two seeds, so that a kept map which always repeated the first moves would be found out.
    for (const quint32 seed : {7u, 8u}) {
        SCOPED_TRACE(seed);
        const Built afresh = build(seed, true);
        ASSERT_EQ(afresh.zones.size(), 4);
        EXPECT_EQ(afresh.draws, 4u) << "a draw for each range of a zone that moves";
        // Taken before the next load, to show that the kept map is not handed out itself.
        const WorldMap* first = &map();
        // What a game does to its map stays in that map.
        zone("Ford")->setClan(3);
        zone("Ford")->setCenter(QPointF(500, 500));
        // The grid is changed as well: a kept load has to set up all 12 rows again, not only the
        // zones.
        MapHex::initializeWithRows(2, 2, 1);
        const Built kept = build(seed, false);
        EXPECT_NE(&map(), first) << "a map of its own";
        // The zone lines include bounds and clan, so the clan 3 and the centre (500, 500) set
        // above would show here. Equal places also mean that the moves are rolled again from the
        // seed.
        EXPECT_EQ(kept.zones, afresh.zones);
        EXPECT_EQ(kept.draws, afresh.draws);
        EXPECT_EQ(kept.rows, 12);
        // A second kept load, in case the first one had used up or changed what was kept.
        EXPECT_EQ(build(seed, false), afresh) << "kept again";
    }
    EXPECT_NE(build(7, false).zones, build(8, false).zones) << "the movable zones move anew with each seed";

    // A changed file is read again, and the map built anew from it.
    write(QStringLiteral("GD-Map.lua"), QByteArray(mapFile).replace("The Ford", "New Ford").replace("rows = 12", "rows = 13"));
    // No files are forgotten here: the load has to see by itself that the file changed.
    const Built changed = build(7, false);
    EXPECT_EQ(zone("Ford")->label(), QStringLiteral("New Ford"));
    EXPECT_EQ(changed.rows, 13);
    // The map built after the change is the same as one read with nothing kept.
    EXPECT_EQ(changed, build(7, true));

    // A file broken after a good load fails each time, and leaves the last map standing.
    write(QStringLiteral("GD-Zones.lua"), "return { sheet = { frameIndex = { Ford = 1 } } }");
    EXPECT_FAILURE_CONTAINS(WorldMap::loadZonesFor(QStringLiteral("GD")), "GD-Zones.lua");
    // The second try must fail as well; a broken file may not fall back on the map kept from
    // before.
    EXPECT_FAILURE_CONTAINS(WorldMap::loadZonesFor(QStringLiteral("GD")), "GD-Zones.lua");
    EXPECT_EQ(zone("Ford")->label(), QStringLiteral("New Ford"));
    CVLua::resetForTesting();
}

// --- Lookups by point --------------------------------------------------------------------------

TEST_F(WorldMapTest, PointLookupsTryTheHighPrioritiesFirst)
{
    // Plain and Edge are added before Town, so taking the first zone that holds the point would
    // give Plain at (60, 60). Town has priority 2 and must win.
    addRectangleZone(QStringLiteral("Plain"), QRectF(0, 0, 200, 200), 0, 0);
    addRectangleZone(QStringLiteral("Edge"), QRectF(0, 0, 400, 400), 0, -1);
    addRectangleZone(QStringLiteral("Town"), QRectF(50, 50, 20, 20), 0, 2);
    addRectangleZone(QStringLiteral("Ghost"), QRectF(50, 50, 20, 20), kZoneWithoutImage, 2);
    addRectangleZone(QStringLiteral("Ford"), QRectF(100, 100, 20, 20), 0, 1);
    // Same bounds and priority as Plain: between equals, the zone added first is found.
    addRectangleZone(QStringLiteral("Plain2"), QRectF(0, 0, 200, 200), 0, 0);
    // The last two points test the margin of 2 around a rectangle: Town starts at x = 50, so 48 is
    // still Town and 47.9 is Plain. At (300, 300) only Edge is left, with priority -1.
    const struct {
        QPointF point;
        const char* zone;
    } cases[] = {
        {{60, 60}, "Town"}, {{110, 110}, "Ford"}, {{10, 10}, "Plain"}, {{300, 300}, "Edge"}, {{500, 500}, "nil"},
        {{48, 60}, "Town"}, {{47.9, 60}, "Plain"},
    };
    for (const auto& c : cases) {
        const MapZone* found = map().zoneAtPoint(c.point);
        EXPECT_EQ(found ? found->name() : QStringLiteral("nil"), QString::fromLatin1(c.zone)) << c.point.x() << "," << c.point.y();
    }
    // Only zones of exactly this priority are tried, so Town is passed over at its own centre.
    EXPECT_EQ(map().zoneAtPointPriority(QPointF(60, 60), 0)->name(), QStringLiteral("Plain"));
    // Ford is the one zone of priority 1, and it lies elsewhere.
    EXPECT_EQ(map().zoneAtPointPriority(QPointF(60, 60), 1), nullptr);

    // Near a point: the first zone whose bounds, grown by the distance, hold it.
    EXPECT_EQ(map().zoneNearPoint(QPointF(450, 450), 60)->name(), QStringLiteral("Edge"));
    // Grown by 50, Edge ends at 450, and the right and bottom edges are out; with 60 it ends at
    // 460.
    EXPECT_EQ(map().zoneNearPoint(QPointF(450, 450), 50), nullptr);
    // The left edge moves to -5 and is in. Plain and Edge both reach the point, and Plain was
    // added first.
    EXPECT_EQ(map().zoneNearPoint(QPointF(-5, 0), 5)->name(), QStringLiteral("Plain"));
}

TEST_F(WorldMapTest, ALaterChaptersPointsBeyondTheMapLieAcrossTheDunmara)
{
    addRectangleZone(QStringLiteral("Nasquell"), QRectF(0, 0, 100, 100));
    // Both zones lie far off in a corner, so no point below can find them by shape.
    addRectangleZone(QStringLiteral("AcrossDunmara"), QRectF(-1000, -1000, 1, 1));
    addRectangleZone(QStringLiteral("AcrossDunmaraBlackEel"), QRectF(-1000, -1000, 1, 1));
    EXPECT_EQ(map().zoneAtPoint(QPointF(500, 50)), nullptr) << "this chapter: nothing";
    // The rule applies from the chapter code on, not from the map, so the same zones now answer
    // differently.
    services.code = 2;
    // A point beyond the right side of the map goes to one zone, and a point below its bottom to
    // the other.
    EXPECT_EQ(map().zoneAtPoint(QPointF(500, 50))->name(), QStringLiteral("AcrossDunmaraBlackEel"));
    EXPECT_EQ(map().zoneAtPoint(QPointF(50, 500))->name(), QStringLiteral("AcrossDunmara"));
    // A point that lies in a zone still gets that zone, whatever the chapter.
    EXPECT_EQ(map().zoneAtPoint(QPointF(50, 50))->name(), QStringLiteral("Nasquell"));
}

// --- Clans -------------------------------------------------------------------------------------

TEST_F(WorldMapTest, ClansAreFoundByTheirLands)
{
    load();
    Clan* first = services.addClan(1, QStringLiteral("Ourselves"), {zone("Hill")});
    Clan* second = services.addClan(2, QStringLiteral("Neighbours"), {zone("Wood"), zone("Moor")});
    EXPECT_EQ(map().clanWithZone(zone("Moor")), second);
    EXPECT_EQ(map().clanWithZone(zone("Lake")), nullptr);
    EXPECT_EQ(map().clanWithZone(nullptr), nullptr);
    // Annexed but still listed by its old holder: the first clan in registry order.
    services.lands[first].append(zone("Wood"));
    EXPECT_EQ(map().clanWithZone(zone("Wood")), first);

    EXPECT_EQ(map().clanAtPoint(QPointF(50, 40)), first);
    EXPECT_EQ(map().clanAtPoint(QPointF(150, 40)), nullptr) << "the lake is no one's";
    // No zone is found there, and so no clan either.
    EXPECT_EQ(map().clanAtPoint(QPointF(900, 900)), nullptr);
    // Near: up to 2 away in each direction (the rectangle zones reach 2 beyond their bounds).
    EXPECT_EQ(map().clanNearPoint(QPointF(50, 163)), second);
    // From 164, 2 up gives 162, just outside.
    EXPECT_EQ(map().clanNearPoint(QPointF(50, 164)), nullptr);
}

// --- Trails ------------------------------------------------------------------------------------

TEST_F(WorldMapTest, TrailsFindTheZonesNearThemNearestToTheStartFirst)
{
    // A row of zones along y = 500 and a column along x = 500, each 40 × 40, centred every 100.
    for (int i = 0; i < 9; ++i) {
        // Zone number i has its centre at (100 × i + 100, 500), and the column zones at (500, 100
        // × i + 100).
        addRectangleZone(QStringLiteral("Row%1").arg(i), QRectF(100 * i + 80, 480, 40, 40));
        // Row4 and Col4 would both have their centre at (500, 500), so only Row4 is added.
        if (i != 4) addRectangleZone(QStringLiteral("Col%1").arg(i), QRectF(480, 100 * i + 80, 40, 40));
    }
    addRectangleZone(QStringLiteral("Aside"), QRectF(330, 439, 40, 40));  // centre (350, 459): 41 off the row
    addRectangleZone(QStringLiteral("Far"), QRectF(330, 429, 40, 40));    // centre (350, 449): outside its search box
    addRectangleZone(QStringLiteral("Near"), QRectF(550, 410, 40, 40));   // centre (570, 430): 99 off the diagonal
    addRectangleZone(QStringLiteral("Off"), QRectF(552, 408, 40, 40));    // centre (572, 428): 101.8 off it

    // The names are in the order expected, by distance from the start. On the long diagonal, Row3
    // at (400, 500) and Col3 at (500, 400) are equally far, and Row3 was added first. Both lie 100
    // / √2 = 70.7 off the trail, while Row2 at (300, 500) lies 141 off and is left out. Reversing
    // a trail reverses the order.
    const struct {
        QPointF from, to;
        QStringList zones;
    } cases[] = {
        // Horizontal, both ways: the search box reaches 50 above and below.
        {{100, 500}, {500, 500}, {"Row0", "Row1", "Row2", "Aside", "Row3", "Row4"}},
        {{500, 500}, {100, 500}, {"Row4", "Row3", "Aside", "Row2", "Row1", "Row0"}},
        // Vertical, both ways.
        {{500, 100}, {500, 500}, {"Col0", "Col1", "Col2", "Col3", "Row4"}},
        {{500, 700}, {500, 300}, {"Col6", "Col5", "Row4", "Col3", "Col2"}},
        // Diagonal: closer than 100 to the trail; equally far from the start in map order.
        {{0, 0}, {1000, 1000}, {"Far", "Aside", "Row3", "Col3", "Row4", "Near", "Row5", "Col5"}},
        {{200, 500}, {500, 800}, {"Row1", "Row2", "Col6", "Col7"}},
        {{100, 100}, {300, 300}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("(%1, %2) to (%3, %4)").arg(c.from.x()).arg(c.from.y()).arg(c.to.x()).arg(c.to.y()).toStdString());
        EXPECT_EQ(names(map().zonesOnTrailFrom(c.from, c.to)), c.zones);
    }
}

TEST_F(WorldMapTest, ShortTrailsSearchABoxAHundredWideAndHigh)
{
    // Points 10 apart: the box is x 455 ... 555 and y 450 ... 550, edges included.
    addRectangleZone(QStringLiteral("Inside"), QRectF(495, 540, 20, 20));   // centre (505, 550)
    addRectangleZone(QStringLiteral("Below"), QRectF(495, 541, 20, 20));    // centre (505, 551)
    addRectangleZone(QStringLiteral("Left"), QRectF(445, 490, 20, 20));     // centre (455, 500)
    addRectangleZone(QStringLiteral("FarLeft"), QRectF(444, 490, 20, 20));  // centre (454, 500)
    // The fraction of the start must not shift the box. Taken as it is, 500.7 would put the middle
    // at 505.35 and the left side at 455.35, past the centre of Left. Left is 45 from the start
    // and Inside about 50, so Left comes first.
    EXPECT_EQ(names(map().zonesOnTrailFrom(QPointF(500.7, 500.2), QPointF(510, 500))), QStringList({"Left", "Inside"}));
    // The same trail, the other way round.
    EXPECT_EQ(names(map().zonesOnTrailFrom(QPointF(510, 500), QPointF(500, 500))), QStringList({"Inside", "Left"}));
}

TEST_F(WorldMapTest, TheClansOnATrailComeOnceLeavingOutTheTwoGiven)
{
    // The centres lie on the trail itself, at x = 100 to 500, so all five zones are found on it.
    for (int i = 0; i < 5; ++i) addRectangleZone(QStringLiteral("Z%1").arg(i), QRectF(100 * i + 80, 80, 40, 40));
    Clan* a = services.addClan(1, QStringLiteral("A"), {zone("Z0")});
    // This clan has two zones on the trail and must still come once.
    Clan* b = services.addClan(2, QStringLiteral("B"), {zone("Z1"), zone("Z3")});
    Clan* c = services.addClan(3, QStringLiteral("C"), {zone("Z2")});
    // The zone is on the trail, but its clan cannot be found and must not add a null to the list.
    zone("Z4")->setClan(9);  // an index no clan has
    const QList<Clan*> all = map().clansOnTrailFrom(QPointF(100, 100), QPointF(500, 100), nullptr, nullptr);
    // Compared as sets, so the order does not matter. A set would hide a repeated clan, which is
    // why the size is checked as well.
    EXPECT_EQ(QSet<Clan*>(all.begin(), all.end()), (QSet<Clan*>{a, b, c}));
    EXPECT_EQ(all.size(), 3);
    EXPECT_EQ(map().clansOnTrailFrom(QPointF(100, 100), QPointF(500, 100), a, c), QList<Clan*>({b}));
}

// --- Hexes of a zone, the random hex -----------------------------------------------------------

TEST_F(WorldMapTest, TheHexesOfAZoneComeFromSamplePoints)
{
    MapHex::initializeWithRows(20, 20, 5);
    // 25 wide: x at 0, 10 and 20; 60 high: y at 1, 9 ... 57 (rows 0, 1 and 2).
    MapZone* narrow = addRectangleZone(QStringLiteral("Narrow"), QRectF(0, 0, 25, 60));
    const QList<qint32> hexes = map().hexesInZone(*narrow);
    // A hex is packed as row × 1000 + column: 1001 is row 1, column 1. The odd rows are shifted by
    // half a hex, so x = 20 is already in column 1 there but still in column 0 of the even rows.
    EXPECT_EQ(QSet<qint32>(hexes.begin(), hexes.end()), (QSet<qint32>{0, 1000, 1001, 2000}));
    EXPECT_EQ(hexes.size(), 4) << "each once";
    // 31 wide adds x = 30, the next hex of the even rows.
    MapZone* wider = addRectangleZone(QStringLiteral("Wider"), QRectF(0, 0, 31, 60));
    const QList<qint32> more = map().hexesInZone(*wider);
    EXPECT_EQ(QSet<qint32>(more.begin(), more.end()), (QSet<qint32>{0, 1, 1000, 1001, 2000, 2001}));

    // An image zone gives only the hexes under its opaque part.
    writeImage(QStringLiteral("GD-Zones/Corner.png"), QSize(120, 104), [](QPainter& p) { p.fillRect(QRect(0, 0, 30, 26), Qt::black); });
    // The zone is not added to the map: hexesInZone works from the zone it is given.
    auto corner = std::make_unique<MapZone>(QStringLiteral("Corner"), QRectF(60, 52, 120, 104));
    corner->setDataSetID(QStringLiteral("GD"));
    const QList<qint32> cornerHexes = map().hexesInZone(*corner);
    // The zone's corner (60, 52) is column 60 / 30 = 2 and row 52 / 26 = 2. The samples further
    // right or down fall on clear pixels.
    EXPECT_EQ(QSet<qint32>(cornerHexes.begin(), cornerHexes.end()), (QSet<qint32>{2002}));
}

TEST_F(WorldMapTest, RandomHexesLieAlongTheirDirectionFromThePlayersClan)
{
    MapHex::initializeWithRows(40, 40, 5);
    // Draws are placed around this point, so the limits below are counted from row 10 and column
    // 10.
    services.playerCenter = MapHex::centerOfHex({10, 10});
    SeedRandom(2024, 0);
    QList<HexPosition> drawn;
    for (int i = 0; i < 200; ++i) {
        // Reach 6: 4 to 6 steps down from 4 above and left, plus 1 to 7 each way.
        const HexPosition hex = map().hexOfType(0, 1, 0, 6, std::nullopt, true);
        ASSERT_NE(hex, kNoHex);
        // The least row is 10 - 4 + 4 + 1 = 11 and the greatest 10 - 4 + 6 + 7 = 19. Without a
        // direction across, the columns run from 7 to 13, evenly around 10.
        EXPECT_GE(hex.row, 10 - 4 + 4 + 1);
        EXPECT_LE(hex.row, 10 - 4 + 6 + 7);
        EXPECT_GE(hex.column, 10 - 4 + 1);
        EXPECT_LE(hex.column, 10 - 4 + 7);
        drawn.append(hex);
    }
    // Three for each of the 200 hexes also means that the first try was always taken: nothing is
    // explored and no clan holds land.
    EXPECT_EQ(RandomDrawCount(), 600u) << "three rolls a try";
    // The same seed draws the same hexes.
    SeedRandom(2024, 0);
    for (int i = 0; i < 200; ++i) ASSERT_EQ(map().hexOfType(0, 1, 0, 6, std::nullopt, true), drawn[i]);
    // Clamped to the grid.
    for (int i = 0; i < 50; ++i) {
        // The direction leads far up and left, so each draw ends beyond the corner and is brought
        // back to row 0, column 0.
        const HexPosition hex = map().hexOfType(2, -9, -9, 6, std::nullopt, true);
        EXPECT_EQ(hex, (HexPosition{0, 0}));
    }
}

TEST_F(WorldMapTest, RandomHexesMeetTheirConditionsOrThereIsNone)
{
    MapHex::initializeWithRows(40, 40, 5);
    services.playerCenter = MapHex::centerOfHex({10, 10});
    SeedRandom(7, 0);
    // Nothing explored: no explored hex can be found, after 500 tries.
    EXPECT_EQ(map().hexOfType(1, 0, 1, 5, std::nullopt, true), kNoHex);
    // 500 tries of three rolls each. The search has to end with kNoHex and not go on for ever.
    EXPECT_EQ(RandomDrawCount(), 1500u);
    // Explore the block the draws can reach, except one column.
    for (qint32 row = 0; row < 40; ++row)
        for (qint32 column = 0; column < 40; ++column)
            if (column != 12) MapHex::exploreRow(row, column, 1);
    for (int i = 0; i < 30; ++i) {
        // With no direction and the centre at column 10, the draws reach columns 7 to 13. Column
        // 12 is among them, and 500 tries are plenty to hit it.
        EXPECT_EQ(map().hexOfType(0, 0, 0, 4, std::nullopt, true).column, 12) << "kind 0: unexplored";
        EXPECT_NE(map().hexOfType(1, 0, 0, 4, std::nullopt, true).column, 12) << "kind 1: explored";
    }
    // Inaccessible hexes are never taken.
    for (qint32 row = 0; row < 40; ++row) MapHex::deadenRow(row, 12);
    EXPECT_EQ(map().hexOfType(0, 0, 0, 4, std::nullopt, true), kNoHex);

    // A clan's land is left alone unless occupied hexes are allowed; so are excluded zones.
    MapZone* held = addRectangleZone(QStringLiteral("Held"), QRectF(0, 0, 400, 1040));
    services.addClan(2, QStringLiteral("Them"), {held});
    for (int i = 0; i < 20; ++i) {
        const HexPosition hex = map().hexOfType(1, 0, 0, 4, std::nullopt, false);
        ASSERT_NE(hex, kNoHex);
        EXPECT_FALSE(held->containsPoint(MapHex::centerOfHex(hex)));
        // The direction leads far to the left, so the hex is surely in Held; it is given because
        // occupied hexes are allowed here.
        EXPECT_TRUE(held->containsPoint(MapHex::centerOfHex(map().hexOfType(1, 0, -9, 4, std::nullopt, true))));
    }
    // Wild begins where Held ends, and Rim covers the whole grid below both, with the priority
    // that does not count.
    MapZone* wild = addRectangleZone(QStringLiteral("Wild"), QRectF(400, 0, 800, 1040), 0, 0);
    MapZone* rim = addRectangleZone(QStringLiteral("Rim"), QRectF(0, 0, 1200, 1040), 0, -1);
    for (int i = 0; i < 20; ++i) {
        // Occupied hexes are allowed in this call, so the hexes in Held may be taken, and only the
        // list of excluded zones keeps the draw out of Wild.
        const HexPosition hex = map().hexOfType(1, 0, 0, 4, QList<MapZone*>{wild}, true);
        ASSERT_NE(hex, kNoHex);
        EXPECT_FALSE(wild->containsPoint(MapHex::centerOfHex(hex)));
    }
    // A zone of priority -1 does not count as being in it.
    services.clans.clear();
    // Held and Wild now join Rim at -1. The three excluded zones cover the whole grid, yet a hex
    // is still found.
    held->setPriority(-1);
    wild->setPriority(-1);
    EXPECT_NE(map().hexOfType(1, 0, 0, 4, QList<MapZone*>{held, wild, rim}, true), kNoHex);
}

TEST_F(WorldMapTest, ZonesAreAvailableToMissionsByTheirLabelsHex)
{
    // The radius of 2 lets an explored hex open up the hexes two columns away.
    MapHex::initializeWithRows(20, 20, 2);
    MapZone* camp = addRectangleZone(QStringLiteral("Camp"), QRectF(100, 100, 40, 40));
    // The offset takes the label well outside the bounds, so a test by the zone's own centre at
    // (120, 120) would look at another hex.
    camp->setLabelOffset(QPointF(100, 0));  // label centre (220, 120): hex (4, 7)
    ASSERT_EQ(MapHex::hexAtPoint(camp->centerWithOffset()), (HexPosition{4, 7}));
    // Two columns left of the label's hex: near enough to make that hex accessible while it stays
    // unexplored.
    MapHex::exploreRow(4, 5, 1);
    // Exploring alone is not enough for the next check; accessibility is worked out here.
    MapHex::updateAccessibility();
    EXPECT_TRUE(map().isZone(*camp, -10)) << "accessible";
    EXPECT_FALSE(map().isZone(*camp, -8)) << "but not explored";
    MapHex::exploreRow(4, 7, 1);
    EXPECT_TRUE(map().isZone(*camp, -8));
    // The hex stays explored, but a deadened hex is no longer accessible.
    MapHex::deadenRow(4, 7);
    EXPECT_FALSE(map().isZone(*camp, -10));
}

// --- Directions --------------------------------------------------------------------------------

TEST_F(WorldMapTest, DirectionsFollowTheLargerDifference)
{
    // Points are seen from (100, 100), with y growing downwards, so (100, 50) is north.
    // Differences of 50 and 60 still give a diagonal, while 20 and 60 give plain north. A point on
    // the start itself counts as west, and so does (100.9, 100.9), since fractions are dropped.
    const struct {
        QPointF to;
        const char* direction;
    } cases[] = {
        {{100, 50}, "north"},     {{150, 100}, "east"},      {{150, 50}, "northeast"}, {{50, 160}, "southwest"},
        {{200, 90}, "east"},      {{100, 100}, "west"},      {{100, 150}, "south"},    {{40, 100}, "west"},
        {{50, 50}, "northwest"},  {{150, 150}, "southeast"}, {{120, 40}, "north"},     {{100.9, 100.9}, "west"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WorldMap::directionFrom(QPointF(100, 100), c.to), QString::fromLatin1(c.direction))
            << c.to.x() << "," << c.to.y();
}

// --- Saved form --------------------------------------------------------------------------------

TEST_F(WorldMapTest, MovedZonesAreSavedAndComeBack)
{
    // Only movable zones are saved, so Moor is made one. It gets no range and therefore loads at
    // the centre of its frame, (50, 120).
    setAt(mapData, {"zones", "Moor", "flags"}, float(kZoneRectangle | kZoneMovable));
    load();
    // Both numbers can be held exactly by a float, so they can be compared for equality after
    // saving.
    zone("Moor")->setCenter(QPointF(61.5, 130.25));
    const QPointF hillCenter = zone("Hill")->center();
    qint64 written = 0;
    roundTrip(
        [&](SaveFile& file) {
            // The size is taken as a difference, so whatever the file already holds does not
            // count.
            const qint64 start = file.position();
            map().saveTo(file);
            written = file.position() - start;
            // Replaces the map between saving and loading; otherwise the moved place would still
            // be there and the load would prove nothing.
            load();  // a freshly loaded map of the same chapter
            EXPECT_EQ(zone("Moor")->center(), QPointF(50, 120));
        },
        [&](SaveFile& file) { map().loadFrom(file); });
    // The name takes 4 bytes for its length and 4 for its letters.
    EXPECT_EQ(written, 4 + 4 + 4 + 4 + 4) << "a count of 1, the name \"Moor\" and two floats";
    EXPECT_EQ(zone("Moor")->center(), QPointF(61.5, 130.25));
    // Hill is not movable, so nothing about it is in the file.
    EXPECT_EQ(zone("Hill")->center(), hillCenter);

    // An earlier chapter's save changes nothing; its entries can be read into a dictionary.
    roundTrip([&](SaveFile& file) { map().saveTo(file); load(); },
              [&](SaveFile& file) { map().loadFrom(file); }, true);
    EXPECT_EQ(zone("Moor")->center(), QPointF(50, 120));
    zone("Moor")->setCenter(QPointF(7, 8));
    QHash<QString, QPointF> movable;
    // The entries are read without a map to put them in, so the zones of the current one are not
    // moved.
    roundTrip([&](SaveFile& file) { map().saveTo(file); },
              [&](SaveFile& file) { movable = WorldMap::loadMovableZonesFrom(file); });
    EXPECT_EQ(movable, (QHash<QString, QPointF>{{QStringLiteral("Moor"), QPointF(7, 8)}}));

    // A zone that no longer exists is skipped; an implausible count is refused.
    roundTrip(
        [&](SaveFile& file) {
            // Written by hand in the saved form: a count, then a name and two floats for each
            // zone.
            file.outputInt32(2);
            // The unknown zone comes first. Its two floats have to be read even though they are
            // not used, or Moor's entry would be read from the wrong place.
            for (const char* name : {"Atlantis", "Moor"}) {
                file.outputString(QString::fromLatin1(name));
                file.outputFloat(1);
                file.outputFloat(2);
            }
        },
        [&](SaveFile& file) { map().loadFrom(file); });
    EXPECT_EQ(zone("Moor")->center(), QPointF(1, 2));
    // The count is checked before any entry is read; nothing follows it in this file.
    EXPECT_FAILURE_CONTAINS(roundTrip([](SaveFile& file) { file.outputInt32(-3); },
                                      [&](SaveFile& file) { map().loadFrom(file); }),
                            "movable zone count implausible: -3");
}
