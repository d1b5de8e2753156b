// The sample chapter's map and zones in content/: they load, their shapes and neighbours agree,
// and a clan placed at home can reach its neighbours.
#include "utilities/CVLua.h"
#include "script/Chapter.h"
#include "utilities/RuntimeHelpers.h"
#include "MapTestSupport.h"

#include <QSet>

namespace {

// Runs the shipped content through the same path as a chapter start: the script state is reset,
// the bundle is pointed at the content folder, the chapter is read and its zones are loaded into
// the shared map. Each test starts from a new load and looks zones up by name. The seed is set
// before the load because movable zones roll their places during it.
class SampleMapTest : public MapTest {
protected:
    void SetUp() override
    {
        MapTest::SetUp();
        // Reset before the bundle path changes, so that no script state from an earlier test is
        // used with these files.
        CVLua::resetForTesting();
        Bundle::setMainBundlePath(QStringLiteral(VARNHOL_CONTENT_DIR));
        SeedRandom(11, 0);
        // The chapter's own file names its data set through its base chapter.
        const std::unique_ptr<Chapter> chapter = Chapter::initWithURL(LuaFileURL(QStringLiteral("Galdric")));
        ASSERT_TRUE(chapter);
        ASSERT_EQ(chapter->dataID(), QStringLiteral("GD"));
        WorldMap::loadZonesFor(*chapter);
    }
    void TearDown() override
    {
        // The script state is cleared while the base fixture is still set up.
        CVLua::resetForTesting();
        MapTest::TearDown();
    }
    static WorldMap& map() { return *WorldMap::sharedMap(); }
    // An unknown name gives null, and most tests use the result without a check, so a renamed zone
    // has to be renamed here too.
    static MapZone* zone(const char* name) { return map().zoneWithName(QString::fromLatin1(name)); }
};

}  // namespace

TEST_F(SampleMapTest, EveryLandHasNeighboursThatKnowItBack)
{
    EXPECT_EQ(map().allZones().size(), 41);
    EXPECT_EQ(MapHex::rows(), 24);
    EXPECT_EQ(MapHex::columns(), 30);
    int clanZones = 0;
    QSet<QString> labels;
    for (MapZone* z : map().allZones()) {
        SCOPED_TRACE(z->name().toStdString());
        // Lists are written by hand on both sides and are not mirrored on loading, so each one is
        // checked against the other.
        for (MapZone* neighbor : z->neighbors()) EXPECT_TRUE(neighbor->neighbors().contains(z)) << neighbor->name().toStdString();
        // The other 7 of the 41 zones need only pass the neighbour check above.
        if (!z->isClanZone()) continue;
        ++clanZones;
        EXPECT_GE(z->neighbors().size(), 2);
        EXPECT_FALSE(z->growableNeighbors().isEmpty());
        // The map shows each land under a name of its own (no two alike, none a key of the
        // chapter's plan), inside the grid.
        EXPECT_FALSE(z->label().isEmpty());
        EXPECT_FALSE(z->label().startsWith(QLatin1String("NBE")) || z->label().startsWith(QLatin1String("SBE"))) << z->label().toStdString();
        EXPECT_FALSE(labels.contains(z->label())) << z->label().toStdString();
        labels.insert(z->label());
        // Points off the grid can give a row or column out of range, so both ends are checked.
        const HexPosition hex = MapHex::hexAtPoint(z->center());
        EXPECT_TRUE(hex.row >= 0 && hex.row < MapHex::rows() && hex.column >= 0 && hex.column < MapHex::columns());
        EXPECT_FALSE(map().hexesInZone(*z).isEmpty());
    }
    EXPECT_EQ(clanZones, 34);
}

TEST_F(SampleMapTest, ShapesDecideWhatLiesWhere)
{
    EXPECT_EQ(map().zoneAtPoint(zone("NBE19")->center()), zone("NBE19"));
    EXPECT_EQ(map().zoneAtPoint(QPointF(275, 300)), zone("BlackTarn")) << "the lake lies over the woods";
    EXPECT_EQ(map().zoneAtPoint(QPointF(200, 300)), zone("NBE10"));
    EXPECT_EQ(map().zoneAtPoint(QPointF(450, 78)), zone("Skyfell")) << "under the ridge";
    EXPECT_EQ(map().zoneAtPoint(QPointF(450, 20)), nullptr) << "above the ridge: no one's";
    EXPECT_EQ(map().zoneAtPoint(zone("TravellingStone")->center()), zone("TravellingStone"));
    // The move made on loading, taken from the zone's place in the data. It goes only right and
    // down, here by at most 20 and 10.
    const QPointF stoneMoved = zone("TravellingStone")->center() - zone("TravellingStone")->originalCenter();
    EXPECT_TRUE(stoneMoved.x() >= 0 && stoneMoved.x() <= 20 && stoneMoved.y() >= 0 && stoneMoved.y() <= 10);
    EXPECT_EQ(map().zoneAtPoint(QPointF(1, 1)), zone("NBE1")) << "WasHere is never found by points";
    EXPECT_EQ(WorldMap::directionFrom(zone("NBE19")->center(), zone("Stormcliff")->center()), QStringLiteral("southeast"));
    // The trail runs from the start outwards, so its own end zones come first and last.
    const QList<MapZone*> trail = map().zonesOnTrailFrom(zone("NBE19")->center(), zone("Southdale")->center());
    EXPECT_EQ(trail.first(), zone("NBE19"));
    EXPECT_EQ(trail.last(), zone("Southdale"));
    EXPECT_TRUE(trail.contains(zone("Greyford")));
}

TEST_F(SampleMapTest, AClanExploringItsHomeCanReachItsNeighbours)
{
    services.addClan(1, QStringLiteral("Galdrings"), {zone("NBE19")});
    services.addClan(2, QStringLiteral("Greyfolk"), {zone("Greyford"), zone("Southdale")});
    // The player's centre is the point from which hexOfType below draws its hexes.
    services.playerCenter = MapZone::centroidOfZones({zone("NBE19")});
    MapHex::exploreZone(*zone("NBE19"), false);
    // Accessibility follows from the explored hexes, so it is worked out after exploring; the
    // neighbours come into reach only now.
    MapHex::updateAccessibility();
    // The code -10 asks whether the zone is accessible.
    for (MapZone* neighbor : zone("NBE19")->neighbors()) EXPECT_TRUE(map().isZone(*neighbor, -10)) << neighbor->name().toStdString();
    EXPECT_FALSE(map().isZone(*zone("Stormcliff"), -10));
    EXPECT_TRUE(MapHex::zoneIsExplored(*zone("NBE19")));
    EXPECT_EQ(map().clanAtPoint(zone("Southdale")->center()), services.clanWithIndex(2));
    // Kind 0 asks for an unexplored hex, one step direction down, and the last argument keeps it
    // off clan lands. The three checks below follow from these.
    const HexPosition hex = map().hexOfType(0, 1, 0, 5, std::nullopt, false);
    ASSERT_NE(hex, kNoHex);
    EXPECT_TRUE(MapHex::isAccessibleRow(hex.row, hex.column));
    EXPECT_FALSE(MapHex::isExploredRow(hex.row, hex.column));
    EXPECT_EQ(map().clanAtPoint(MapHex::centerOfHex(hex)), nullptr);
}
