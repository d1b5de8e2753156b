// Zones changing hands, the clan of a zone, directions and squared distances, exploring towards
// a zone and revealing the named places, and dead land at the map's edges and inside zones with
// the hexes that never die.
#include "AchievementTestSupport.h"
#include "FunctionTestSupport.h"

#include "map/MapHex.h"
#include "map/MapServices.h"
#include "utilities/RandomSource.h"

#include <QSet>
#include <cmath>

namespace {

// Tests the map built-ins by setting script variables, running a small scene and reading the
// answer, the clans' zones or the hex grid afterwards. The map and the grid are shared, so tests
// start a new game, move named zones to known places and refresh the grid where traces of an
// earlier run would count. The fixture counts the map's requests to be rebuilt, which the tests of
// changed land check. Hexes travel as one number, row * 1000 + column. Scenes set wentOn after the
// call, so a test that runs several scenes in one game must clear it before it expects a stop.
const char kMapScenes[] = R"(
scene scene_Annex
trigger named
    answer = AnnexZones(rival, other)
    wentOn = 1
    R

scene scene_Cancel
trigger named
    answer = CancelAnnexation(rival, other)
    wentOn = 1
    R

scene scene_Distribute
trigger named
    answer = DistributeZones(rival)
    wentOn = 1
    R

scene scene_ClanInZone
trigger named
    answer = ClanInZone(zone)
    wentOn = 1
    R

scene scene_Direction
trigger named
    answer = DirectionOf(place)
    wentOn = 1
    R

scene scene_Distance
trigger named
    answer = Distance(clan, place)
    wentOn = 1
    R

scene scene_Explore
trigger named
    answer = ExploreToZone(zone, quick)
    wentOn = 1
    R

scene scene_Reveal
trigger named
    answer = RevealMap()
    wentOn = 1
    R

scene scene_Deaden
trigger named
    answer = DeadenHexes(where, count)
    wentOn = 1
    R
)";

// Every name of the topic, called as a scene writes it, and the registry entry it must reach.
using Call = BuiltinCall;

// In a selector each argument adds a colon, with "arg2:" for the second, so RevealMap without
// arguments has none. The arguments are pasted into the scene's text, which is why zone names
// carry their own quotes, while rival and other are variables that the game must hold before the
// run.
const Call kCalls[] = {
    {"AnnexZones", "rival, other", "function_AnnexZones:arg2:"},
    {"CancelAnnexation", "rival, other", "function_CancelAnnexation:arg2:"},
    {"DistributeZones", "rival", "function_DistributeZones:"},
    {"ClanInZone", "\"Skyfell\"", "function_ClanInZone:"},
    {"DirectionOf", "rival", "function_DirectionOf:"},
    {"Distance", "rival, \"Skyfell\"", "function_Distance:arg2:"},
    {"ExploreToZone", "\"Skyfell\", 1", "function_ExploreToZone:arg2:"},
    {"RevealMap", "", "function_RevealMap"},
    {"DeadenHexes", "\"north\", 1", "function_DeadenHexes:arg2:"},
    {"PossibleRegaliaSite", "2", "function_PossibleRegaliaSite:"},
};

QString allScenes()
{
    // The two sets of scenes share one text without a clash, as the generated names all begin with
    // scene_Call.
    QString text = QString::fromLatin1(kMapScenes);
    return text + builtinCallScenes(kCalls);
}

// A rectangle zone over the map that point lookups never find, so that it shadows no clan's land.
MapZone* addZone(const QString& name, const QRectF& bounds)
{
    auto zone = std::make_unique<MapZone>(name, bounds);
    zone->setFlags(kZoneRectangle | kZoneWithoutImage | kZoneNotClanZone);
    // The map takes the zone over; the pointer handed back is only a view of it and must not be
    // deleted.
    return WorldMap::sharedMap()->appendZone(std::move(zone));
}

// The zone of that name placed at `bounds`: the map's own when it has one, otherwise a new one.
MapZone* placeZone(const QString& name, const QRectF& bounds)
{
    // Looking the name up first keeps a single zone of that name, so a loop that places "Mark"
    // again moves the same zone instead of adding a second one for the lookup to choose between.
    if (MapZone* zone = WorldMap::sharedMap()->zoneWithName(name)) {
        zone->setBounds(bounds);
        return zone;
    }
    return addZone(name, bounds);
}

// The centre stays exactly on the given point: a half of 10 makes a square of 20 by 20 around it.
QRectF squareAround(const QPointF& centre, qreal half) { return QRectF(centre - QPointF(half, half), centre + QPointF(half, half)); }

// Every hex unexplored and alive again.
void freshGrid() { MapHex::initializeWithRows(MapHex::rows(), MapHex::columns(), MapHex::radiusOfAccessibility()); }

QSet<qint32> deadHexes()
{
    // Each dead hex is held as row * 1000 + column, so row 12, column 7 becomes 12007. The keys
    // stay distinct as long as the grid has fewer than 1000 columns.
    QSet<qint32> dead;
    for (qint32 row = 0; row < MapHex::rows(); ++row)
        for (qint32 column = 0; column < MapHex::columns(); ++column)
            if (MapHex::isDeadRow(row, column)) dead.insert(row * 1000 + column);
    return dead;
}

// How far a point lies outside a rectangle (0 inside).
qreal distanceOutside(const QRectF& rect, const QPointF& point)
{
    // Inside the rectangle's span both differences are negative or 0, so the 0.0 wins; outside,
    // one of them is the gap. A point 3 to the left and 4 above gives hypot(3, 4) = 5.
    const qreal dx = std::max({rect.left() - point.x(), 0.0, point.x() - rect.right()});
    const qreal dy = std::max({rect.top() - point.y(), 0.0, point.y() - rect.bottom()});
    return std::hypot(dx, dy);
}

// An active clan with lands, other than the player's and the one given.
Clan* otherClanWithLand(const Clan* besides)
{
    for (Clan* clan : Clan::allClans())
        if (!clan->isPlayerClan() && clan != besides && clan->isActive() && !clan->isGroup() && !clan->mapZones().isEmpty())
            return clan;
    // No clan qualifies; tests that go on to read the clan's lands assert against this first.
    return nullptr;
}

class MapFunctionsTest : public SharedBundleTest<MapFunctionsTest> {
public:
    static QString scenes() { return allScenes(); }

protected:
    void SetUp() override
    {
        // The handler holds this fixture's address, so TearDown has to replace it before the
        // fixture goes, or a later rebuild would write into a dead object.
        MapServices::setNeedsRebuildHandler([this] { ++rebuilds; });
    }
    void TearDown() override { MapServices::setNeedsRebuildHandler({}); }

    // It only ever grows by itself; a test that wants the rebuilds of one step sets it back to 0
    // just before that step.
    int rebuilds = 0;
};

TEST_F(MapFunctionsTest, EveryNameReachesItsOwnBuiltIn)
{
    // One recording serves all the calls, since expectCallReachesItsBuiltIn clears it before each
    // run.
    RecordingRegistry recording;
    for (const Call& call : kCalls) {
        // A new game for each call keeps zones annexed or hexes killed by one call from reaching
        // the next.
        FunctionsGame g;
        Clan* other = otherClanWithLand(g.rival);
        ASSERT_NE(other, nullptr);
        // Only the two annexation calls read this variable, but it is set for every call so that
        // the loop needs no special case.
        Game::setVariableToClan(QStringLiteral("other"), other);
        expectCallReachesItsBuiltIn(call, g, recording);
    }
}

TEST_F(MapFunctionsTest, AnnexedZonesGoBackWhenTheAnnexationIsCancelled)
{
    FunctionsGame g;
    Clan* other = otherClanWithLand(g.rival);
    ASSERT_NE(other, nullptr);
    ASSERT_FALSE(g.rival->mapZones().isEmpty());
    Game::setVariableToClan(QStringLiteral("other"), other);
    // Both lists are copied before the scene runs, as they are the only record of who held what
    // once the zones have moved.
    const QList<MapZone*> ownZones = other->mapZones();
    const QList<MapZone*> rivalZones = g.rival->mapZones();

    g.run(QStringLiteral("scene_Annex"));
    EXPECT_EQ(FunctionsGame::integer("wentOn"), 1);
    for (MapZone* zone : rivalZones) EXPECT_TRUE(other->mapZones().contains(zone)) << zone->name().toStdString();
    // With every rival zone found above, the exact size shows that the clan kept its own zones and
    // took none twice.
    EXPECT_EQ(other->mapZones().size(), ownZones.size() + rivalZones.size());
    // Annexing also leaves the clan that lost its land in the script variable annexedFrom.
    EXPECT_TRUE(FunctionsGame::value("annexedFrom").isEqualToClan(g.rival));
    EXPECT_GT(rebuilds, 0);

    // Cleared so that the last check counts only the rebuilds that the cancelling asks for.
    rebuilds = 0;
    FunctionsGame::set("wentOn", 0);
    g.run(QStringLiteral("scene_Cancel"));
    EXPECT_EQ(FunctionsGame::integer("wentOn"), 1);
    // Lists are compared, so the zones must come back in their old order as well as to their old
    // clans.
    EXPECT_EQ(other->mapZones(), ownZones);
    EXPECT_EQ(g.rival->mapZones(), rivalZones);
    EXPECT_GT(rebuilds, 0);
}

TEST_F(MapFunctionsTest, ZonesChangeHandsOnlyBetweenTwoClans)
{
    struct Case {
        const char* scene;
        bool sameClan;         // the second clan is the first one again
        bool fromIsNumber;     // the first argument is a number
        const char* expected;  // the assertion, with %1 for the first argument's text
    };
    for (const Case& c : {Case{"scene_Annex", true, false, "AnnexZones %1 for both"},
                          Case{"scene_Annex", false, true, "AnnexZones(from) %1 not clan"},
                          Case{"scene_Cancel", true, false, "CancelAnnexation %1 for both"},
                          Case{"scene_Cancel", false, true, "CancelAnnexation(from) not clan"},
                          Case{"scene_Distribute", false, true, "DistributeZones(from) %1 not clan"}}) {
        SCOPED_TRACE(c.expected);
        FunctionsGame g;
        // Read through g.rival, which still points to the clan when the script variable rival is
        // overwritten with a number below.
        const QList<MapZone*> rivalZones = g.rival->mapZones();
        Game::setVariableToClan(QStringLiteral("other"), c.sameClan ? g.rival : otherClanWithLand(g.rival));
        if (c.fromIsNumber) FunctionsGame::set("rival", 5);
        LogCapture log;
        g.run(QString::fromLatin1(c.scene));
        EXPECT_EQ(FunctionsGame::integer("wentOn"), 0);
        QString expected = QString::fromLatin1(c.expected);
        // The assertion names its first argument in four of the five rows. QString::arg warns when
        // the text has no place marker, so the row without one is left as it is. For the rows with
        // a number the description is that of 5, read after the run from the same variable the
        // scene used.
        if (expected.contains(QLatin1String("%1"))) expected = expected.arg(FunctionsGame::value("rival").description());
        EXPECT_TRUE(log.contains(expected)) << expected.toStdString();
        // The refusal must come before any zone has moved.
        EXPECT_EQ(g.rival->mapZones(), rivalZones);
    }
}

TEST_F(MapFunctionsTest, DistributedZonesGoToTheNeighboursListed)
{
    FunctionsGame g;
    // The first clan that has both land and neighbours, since without either there would be
    // nothing to hand over or nobody to take it.
    Clan* gone = nullptr;
    for (Clan* clan : Clan::allClans())
        if (!gone && !clan->isPlayerClan() && !clan->isGroup() && !clan->mapZones().isEmpty() && !clan->neighboringClans().isEmpty())
            gone = clan;
    ASSERT_NE(gone, nullptr);
    // The scene distributes the zones of whatever clan the variable rival holds, so the chosen
    // clan takes that name here.
    Game::setVariableToClan(QStringLiteral("rival"), gone);
    const QList<MapZone*> zones = gone->mapZones();
    // Taken while the clan still has its land, because the check below needs the neighbours as
    // they were before the handover.
    const QList<Clan*> neighbours = gone->neighboringClans();
    g.run(QStringLiteral("scene_Distribute"));
    EXPECT_EQ(FunctionsGame::integer("wentOn"), 1);
    EXPECT_TRUE(gone->mapZones().isEmpty());
    const OSLValue answer = FunctionsGame::value("answer");
    EXPECT_EQ(answer.baseType(), OSLValue::kClan);
    int held = 0;
    for (MapZone* zone : zones) {
        Clan* holder = WorldMap::sharedMap()->clanWithZone(zone);
        // A zone may end up with no holder, and such a zone is passed over; the count afterwards
        // makes sure that at least one did change hands.
        if (!holder) continue;
        ++held;
        EXPECT_TRUE(neighbours.contains(holder)) << zone->name().toStdString();
        // The answer holds the receiving clans together, so each holder must be found in it.
        EXPECT_TRUE(answer.containsValue(OSLValue::valueWithClan(holder))) << zone->name().toStdString();
    }
    EXPECT_GT(held, 0);
    EXPECT_GT(rebuilds, 0);
}

TEST_F(MapFunctionsTest, TheClanOfAZone)
{
    FunctionsGame g;
    // The rival must hold at least one zone here, because value(0) of an empty list is null.
    const QString rivalZone = g.rival->mapZones().value(0)->name();
    struct Case {
        QString zone;
        const Clan* holder;  // null: the answer 0
    };
    // Skyfell is a zone of the map that no clan holds, which gives the answer 0. That differs from
    // a name the map does not know, which stops the scene further down.
    for (const Case& c : {Case{rivalZone, g.rival}, Case{g.player->mapZones().value(0)->name(), g.player},
                          Case{QStringLiteral("Skyfell"), nullptr}}) {
        SCOPED_TRACE(c.zone.toStdString());
        Game::setVariableToString(QStringLiteral("zone"), c.zone);
        g.run(QStringLiteral("scene_ClanInZone"));
        if (c.holder) EXPECT_TRUE(FunctionsGame::value("answer").isEqualToClan(c.holder));
        else EXPECT_TRUE(FunctionsGame::value("answer").isZero());
    }
    Game::setVariableToString(QStringLiteral("zone"), QStringLiteral("Nowhere"));
    // The three runs above left this at 1, which would hide a scene that stopped.
    FunctionsGame::set("wentOn", 0);
    LogCapture log;
    g.run(QStringLiteral("scene_ClanInZone"));
    EXPECT_TRUE(log.contains(QStringLiteral("ClanInZone(Nowhere)")));
    EXPECT_EQ(FunctionsGame::integer("wentOn"), 0);
}

TEST_F(MapFunctionsTest, DirectionsFromThePlayerClan)
{
    FunctionsGame g;
    const QPointF home = g.player->center();
    struct Case {
        QPointF offset;
        const char* word;
    };
    // The map's y grows downwards, so an offset of -200 in y lies to the north and 200, -200 to
    // the northeast.
    for (const Case& c : {Case{{0, -200}, "north"}, Case{{200, 0}, "east"}, Case{{0, 200}, "south"},
                          Case{{-200, 0}, "west"}, Case{{200, -200}, "northeast"}, Case{{-200, 200}, "southwest"}}) {
        SCOPED_TRACE(c.word);
        placeZone(QStringLiteral("Mark"), squareAround(home + c.offset, 10));
        Game::setVariableToString(QStringLiteral("place"), QStringLiteral("Mark"));
        g.run(QStringLiteral("scene_Direction"));
        EXPECT_EQ(FunctionsGame::value("answer").stringValue(), QLatin1String(c.word));
    }
    // A clan is found by its centre.
    Game::setVariableToClan(QStringLiteral("place"), g.rival);
    g.run(QStringLiteral("scene_Direction"));
    // The expected word comes from the same WorldMap function, so this checks which two points are
    // used, not the choice of the word.
    EXPECT_EQ(FunctionsGame::value("answer").stringValue(), WorldMap::directionFrom(home, g.rival->center()));

    for (const char* x : {"number", "unknown zone"}) {
        SCOPED_TRACE(x);
        // The first letter tells the two cases apart: "number" puts a 4 in place, "unknown zone" a
        // name that is not on the map.
        if (x[0] == 'n') FunctionsGame::set("place", 4);
        else Game::setVariableToString(QStringLiteral("place"), QStringLiteral("Nowhere"));
        FunctionsGame::set("wentOn", 0);
        LogCapture log;
        g.run(QStringLiteral("scene_Direction"));
        EXPECT_EQ(FunctionsGame::integer("wentOn"), 0);
        EXPECT_TRUE(log.contains(x[0] == 'n' ? QStringLiteral("DirectionOf not zone or clan")
                                             : QStringLiteral("DirectionOf(Nowhere) names no zone")));
    }
}

TEST_F(MapFunctionsTest, TheRumourOfStrangersSaysWhereThePassesLie)
{
    FunctionsGame g;
    const MapZone* passes = WorldMap::sharedMap()->zoneWithName(QStringLiteral("Skyfell"));
    ASSERT_NE(passes, nullptr);
    // This scene is not among those above; it comes from the sample chapter that the fixture
    // scenes are compiled with.
    Script& scene = g.run(QStringLiteral("news_RaidersInTheHills"));
    const QString direction = WorldMap::directionFrom(g.player->center(), passes->center());
    // The comma after the direction matters: without it an expected "north" would also be found in
    // "northeast".
    EXPECT_TRUE(scene.text().contains(QStringLiteral("high passes to the %1,").arg(direction))) << scene.text().toStdString();
}

TEST_F(MapFunctionsTest, DistanceIsTheSquareOfTheGapBetweenCentres)
{
    FunctionsGame g;
    const QPointF centre = g.rival->center();
    struct Case {
        QPointF offset;
        double squared;
    };
    // The answer is squared and no root is taken: 3 * 3 + 4 * 4 = 25, and 120 * 120 + 50 * 50 =
    // 16900. The half step, 0.5 * 0.5 = 0.25, shows that fractions are not rounded away, and the
    // negative offsets that the sign does not matter.
    for (const Case& c : {Case{{3, 4}, 25}, Case{{-4, -3}, 25}, Case{{0, 0}, 0}, Case{{0.5, 0}, 0.25}, Case{{120, 50}, 16900}}) {
        SCOPED_TRACE(testing::Message() << c.offset.x() << ", " << c.offset.y());
        placeZone(QStringLiteral("Mark"), squareAround(centre + c.offset, 10));
        Game::setVariableToClan(QStringLiteral("clan"), g.rival);
        Game::setVariableToString(QStringLiteral("place"), QStringLiteral("Mark"));
        g.run(QStringLiteral("scene_Distance"));
        EXPECT_TRUE(FunctionsGame::value("answer").isApproximatelyEqualTo(c.squared)) << FunctionsGame::value("answer").description().toStdString();
    }
    // Between two clans, either way round.
    Game::setVariableToClan(QStringLiteral("clan"), g.player);
    Game::setVariableToClan(QStringLiteral("place"), g.rival);
    g.run(QStringLiteral("scene_Distance"));
    // Kept as a copy, since the next run overwrites answer.
    const OSLValue there = FunctionsGame::value("answer");
    // With the mark on the rival's own centre, the distance to the zone must equal the one to the
    // clan.
    placeZone(QStringLiteral("Mark"), squareAround(centre, 10));
    Game::setVariableToString(QStringLiteral("place"), QStringLiteral("Mark"));
    g.run(QStringLiteral("scene_Distance"));
    EXPECT_TRUE(FunctionsGame::value("answer").isEqualToValue(there));
    EXPECT_TRUE(there.isNonZero());

    struct Fault {
        bool clanIsNumber;
        bool xIsNumber;
        const char* error;
    };
    // Unlike the other built-ins tested here, a faulty Distance logs its error, answers 0 and lets
    // the scene go on.
    for (const Fault& f : {Fault{false, false, "Distance to non-zone Nowhere"},
                           Fault{false, true, "Distance should have name or clan as second argument"},
                           Fault{true, false, "Distance of non-clan 3"}}) {
        SCOPED_TRACE(f.error);
        if (f.clanIsNumber) FunctionsGame::set("clan", 3);
        else Game::setVariableToClan(QStringLiteral("clan"), g.player);
        if (f.xIsNumber) FunctionsGame::set("place", 7);
        else Game::setVariableToString(QStringLiteral("place"), QStringLiteral("Nowhere"));
        // A value that the call would not give, so that the 0 read afterwards must come from this
        // run.
        FunctionsGame::set("answer", 99);
        FunctionsGame::set("wentOn", 0);
        LogCapture log;
        g.run(QStringLiteral("scene_Distance"));
        EXPECT_TRUE(log.contains(QString::fromLatin1(f.error)));
        EXPECT_TRUE(FunctionsGame::value("answer").isZero());
        EXPECT_EQ(FunctionsGame::integer("wentOn"), 1);
    }
}

TEST_F(MapFunctionsTest, ExploringTowardsAZoneMarksTheWay)
{
    RecordedAchievements achievements;
    struct Case {
        int quick;
        int state;  // of the hexes along the way
    };
    // The quick flag decides how the way is marked: 1 leaves its hexes explored, 0 only passed.
    for (const Case& c : {Case{1, kHexExplored}, Case{0, kHexPassed}}) {
        SCOPED_TRACE(c.quick);
        FunctionsGame g;
        const QPointF home = g.player->center();
        // Far across the map from the player clan.
        const QPointF far(home.x() < 450 ? 800 : 100, home.y() < 312 ? 540 : 80);
        placeZone(QStringLiteral("Mark"), squareAround(far, 10));
        // Start from a grid with nothing explored, so that the states read below come from this
        // run.
        freshGrid();
        Game::setVariableToString(QStringLiteral("zone"), QStringLiteral("Mark"));
        FunctionsGame::set("quick", c.quick);
        g.run(QStringLiteral("scene_Explore"));
        EXPECT_EQ(FunctionsGame::integer("wentOn"), 1);
        // Both ends and the middle are checked, so a way marked only at its ends would fail.
        for (const QPointF& point : {home, far, (home + far) / 2}) {
            const HexPosition hex = MapHex::hexAtPoint(point);
            EXPECT_EQ(MapHex::exploredRow(hex.row, hex.column), c.state) << point.x() << ", " << point.y();
        }
        // Accessibility was recomputed: on the fresh grid every hex was within reach; now land
        // far from the way is not.
        int outOfReach = 0;
        for (int row = 0; row < MapHex::rows(); ++row)
            for (int column = 0; column < MapHex::columns(); ++column) outOfReach += MapHex::isAccessibleRow(row, column) ? 0 : 1;
        EXPECT_GT(outOfReach, 0);
    }
    // A new game, because wentOn is still 1 in the last one and the check for 0 below would fail.
    FunctionsGame g;
    Game::setVariableToString(QStringLiteral("zone"), QStringLiteral("Nowhere"));
    LogCapture log;
    g.run(QStringLiteral("scene_Explore"));
    EXPECT_TRUE(log.contains(QStringLiteral("ExploreToZone(Nowhere)")));
    EXPECT_EQ(FunctionsGame::integer("wentOn"), 0);
}

TEST_F(MapFunctionsTest, RevealingTheMapShowsTheStoneAndSevenPlaces)
{
    // Thirteen places, from which each reveal shows seven; the stone is kept apart because it is
    // shown every time.
    static const char* const kPlaces[] = {"Autumn", "DogHills", "Glass",  "Grove1", "Grove2", "Grove3",     "Grove4",
                                          "HillOfGold", "Calderun", "Skelm", "Telvo", "Sand", "SmallCrater"};
    FunctionsGame g;
    // Each place alone on its own stretch of the map, far enough apart that revealing one shows
    // nothing of another.
    int spot = 0;
    auto nextSpot = [&spot] {
        // Six spots to a row, 150 apart: spot 7 lies at 75 + 150 * 1 both ways, so at 225, 225.
        // The thirteen places and the stone take spots 0 to 13, which fill two rows and part of a
        // third.
        const QPointF point(75 + 150 * (spot % 6), 75 + 150 * (spot / 6));
        ++spot;
        return squareAround(point, 10);
    };
    QList<MapZone*> places;
    for (const char* name : kPlaces) places.append(placeZone(QLatin1String(name), nextSpot()));
    MapZone* stone = placeZone(QStringLiteral("TravellingStone"), nextSpot());

    // A fixed seed makes the draws the same in each test run, so the check that more than seven
    // places turn up cannot fail by bad luck.
    SeedRandom(20261214, 0);
    QSet<QString> everRevealed;
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        freshGrid();
        // If a place were already explored on the fresh grid, the count of seven would mean
        // nothing, so the test gives up here.
        for (const MapZone* zone : places) ASSERT_FALSE(MapHex::zoneIsExplored(*zone)) << zone->name().toStdString();
        g.run(QStringLiteral("scene_Reveal"));
        EXPECT_EQ(FunctionsGame::integer("wentOn"), 1);
        EXPECT_TRUE(MapHex::zoneIsExplored(*stone));
        int revealed = 0;
        for (const MapZone* zone : places) {
            if (!MapHex::zoneIsExplored(*zone)) continue;
            ++revealed;
            everRevealed.insert(zone->name());
            // The whole place, not only a corner of it.
            const HexPosition middle = MapHex::hexAtPoint(zone->center());
            EXPECT_TRUE(MapHex::isExploredRow(middle.row, middle.column)) << zone->name().toStdString();
        }
        // Exactly seven: a place drawn twice or one shown by its neighbour would change the count.
        EXPECT_EQ(revealed, 7);
    }
    // The places are drawn afresh each time.
    EXPECT_GT(everRevealed.size(), 7);

    // Revealing counts towards the explorer's achievement.
    g.player->setValueForKey(0, QStringLiteral("baselineExploration"));
    freshGrid();
    // Made only now, so that the six rounds above leave nothing in it and the single entry below
    // comes from this last reveal.
    RecordedAchievements achievements;
    ASSERT_TRUE(achievements.recorded().isEmpty());
    g.run(QStringLiteral("scene_Reveal"));
    const QMap<QString, int> recorded = achievements.recorded();
    ASSERT_EQ(recorded.size(), 1);
    EXPECT_TRUE(recorded.firstKey().startsWith(QLatin1String("Explored."))) << recorded.firstKey().toStdString();
    // Only some progress is asked for, as the exact share depends on how much of the grid the
    // places cover.
    EXPECT_GT(recorded.first(), 0);
}

// Which hexes an edge leaves dead, with every chance roll won (dice -1) or lost (dice 1): along
// the rows for north and south, along the columns for east and west, from `first` to `last`.
struct EdgeCase {
    const char* where;
    // The count given to the scene: how many whole rows or columns must die whatever the dice say.
    int n;
    int dice;
    bool rows;
    int first, last;  // last < first: none
};

TEST_F(MapFunctionsTest, EdgesDieWholeRowsAndColumnsWithRaggedBorders)
{
    // Serves to read the grid's size, from which the south and east cases count back.
    FunctionsGame probe;
    const int rows = MapHex::rows();
    const int columns = MapHex::columns();
    // The count gives the rows that surely die, and up to two more follow when the rolls are won:
    // north with 2 kills rows 0 and 1 on lost rolls and rows 0 to 3 on won ones. A negative count
    // acts as 0, which still leaves the two ragged rows. Counts larger than the grid stop at its
    // far edge.
    const EdgeCase cases[] = {
        {"north", 2, 1, true, 0, 1},
        {"north", 2, -1, true, 0, 3},
        {"north", 0, 1, true, 0, -1},
        {"north", 0, -1, true, 0, 1},
        {"north", -3, -1, true, 0, 1},
        {"south", 3, 1, true, rows - 3, rows - 1},
        {"south", 3, -1, true, rows - 5, rows - 1},
        {"west", 1, 1, false, 0, 0},
        {"west", 1, -1, false, 0, 2},
        {"east", 2, 1, false, columns - 2, columns - 1},
        {"east", 2, -1, false, columns - 4, columns - 1},
        {"south", rows + 5, -1, true, 0, rows - 1},
        {"east", columns, 1, false, 0, columns - 1},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.where << " " << c.n << " dice " << c.dice);
        FunctionsGame g;
        // A new game must start without dead hexes, or the comparison below would include land
        // that this scene did not kill.
        ASSERT_EQ(MapHex::deadHexes(), 0);
        Game::setVariableToString(QStringLiteral("where"), QLatin1String(c.where));
        FunctionsGame::set("count", c.n);
        Dice::setDicePreference(c.dice);
        // Set back after the game has started, so that only the scene's own rebuilds are counted.
        rebuilds = 0;
        g.run(QStringLiteral("scene_Deaden"));
        // Given back at once, so that the forced roll touches nothing but the scene's run.
        Dice::setDicePreference(0);
        EXPECT_EQ(FunctionsGame::integer("wentOn"), 1);
        QSet<qint32> expected;
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < columns; ++column) {
                // One coordinate decides the hex's fate: the row for north and south, the column
                // for east and west. A last of -1 lets no hex through.
                const int along = c.rows ? row : column;
                if (along >= c.first && along <= c.last) expected.insert(row * 1000 + column);
            }
        EXPECT_EQ(deadHexes(), expected);
        // The grid's own count must agree with the hexes found dead one by one.
        EXPECT_EQ(MapHex::deadHexes(), expected.size());
        EXPECT_GT(rebuilds, 0);
    }
}

TEST_F(MapFunctionsTest, RaggedRowsDieByChance)
{
    FunctionsGame g;
    // The dice are not forced here, so the ragged rows really depend on chance; the seed keeps the
    // totals the same from run to run.
    SeedRandom(20261214, 0);
    Game::setVariableToString(QStringLiteral("where"), QStringLiteral("north"));
    FunctionsGame::set("count", 2);
    const int columns = MapHex::columns();
    constexpr int kRuns = 20;
    // Dead hexes for each of the first five rows, added up over all the runs: two whole rows, two
    // ragged ones and the first row that must stay alive.
    int dead[5] = {};
    for (int run = 0; run < kRuns; ++run) {
        // Dead hexes stay dead, so without a fresh grid the ragged rows would fill up from run to
        // run and the shares would come out too high.
        freshGrid();
        g.run(QStringLiteral("scene_Deaden"));
        for (int row = 0; row < 5; ++row)
            for (int column = 0; column < columns; ++column) dead[row] += MapHex::isDeadRow(row, column) ? 1 : 0;
        for (int row = 5; row < MapHex::rows(); ++row)
            for (int column = 0; column < columns; ++column) ASSERT_FALSE(MapHex::isDeadRow(row, column)) << row;
    }
    const int hexes = kRuns * columns;
    EXPECT_EQ(dead[0], hexes);
    EXPECT_EQ(dead[1], hexes);
    // About a half and a quarter: 600 tries each, well over five standard deviations apart.
    EXPECT_GT(dead[2], hexes * 4 / 10);
    // With 600 tries the bounds are 240 to 360 around an expected 300 here, and 90 to 210 around
    // 150 for the next row. The multiplication comes first because 4 / 10 alone would be 0 in
    // whole numbers.
    EXPECT_LT(dead[2], hexes * 6 / 10);
    EXPECT_GT(dead[3], hexes * 15 / 100);
    EXPECT_LT(dead[3], hexes * 35 / 100);
    EXPECT_EQ(dead[4], 0);
}

// A stretch of land far from the player clan, with the rivers through its middle and the
// protected centre in one corner.
struct Wasteland {
    explicit Wasteland(const FunctionsGame& g)
    {
        const QPointF home = g.player->center();
        // The waste goes to the side of the map away from home, left or right here and top or
        // bottom on the next line, to keep the player clan's land out of it.
        const qreal left = home.x() < 450 ? 570 : 60;
        const qreal top = home.y() < 312 ? 400 : 30;
        waste = addZone(QStringLiteral("Waste"), QRectF(left, top, 270, 190));
        // The strip starts 20 above the waste and, being 230 high against 190, ends 20 below it,
        // so it cuts right through. It begins 120 from the left edge, well clear of the protected
        // hex, which lies at most 70 in.
        rivers = addZone(QStringLiteral("Rivers"), QRectF(left + 120, top - 20, 20, 230));
        const QList<qint32> hexes = WorldMap::sharedMap()->hexesInZone(*waste);
        // A hex near the corner of the waste, its centre well inside.
        for (qint32 hex : hexes) {
            // Takes the key apart again: 12007 / 1000 is row 12 and 12007 % 1000 is column 7.
            const QPointF centre = MapHex::centerOfHex({hex / 1000, hex % 1000});
            if (centre.x() > left + 40 && centre.x() < left + 70 && centre.y() > top + 50 && centre.y() < top + 80) {
                protectedHex = {hex / 1000, hex % 1000};
                break;
            }
        }
        EXPECT_GE(protectedHex.row, 0) << "no hex for the protected centre";
        // The zone's name is what makes DeadenHexes spare this spot; its small square is centred
        // exactly on the chosen hex.
        addZone(QStringLiteral("Calderun"), squareAround(MapHex::centerOfHex(protectedHex), 5));
    }
    bool nearProtected(qint32 hex) const
    {
        // True for the protected hex and the ring around it, a block of three rows by three
        // columns.
        return std::abs(hex / 1000 - protectedHex.row) <= 1 && std::abs(hex % 1000 - protectedHex.column) <= 1;
    }
    // How far the hex's centre lies from the rivers and from the player clan's land.
    qreal clearance(qint32 hex, const FunctionsGame& g) const
    {
        const QPointF centre = MapHex::centerOfHex({hex / 1000, hex % 1000});
        // The zones are grown by 2 before measuring, and the smallest distance to any of them
        // counts; a hex under one of them gets 0.
        qreal nearest = distanceOutside(MapRectGrown(rivers->bounds(), 2), centre);
        for (const MapZone* zone : g.player->mapZones())
            nearest = std::min(nearest, distanceOutside(MapRectGrown(zone->bounds(), 2), centre));
        return nearest;
    }

    MapZone* waste = nullptr;
    MapZone* rivers = nullptr;
    // Stays at kNoHex when the search finds nothing, which the constructor's check on the row
    // reports.
    HexPosition protectedHex = kNoHex;
};

TEST_F(MapFunctionsTest, DeadLandSparesTheRiversAndTheProtectedCentre)
{
    FunctionsGame g;
    Wasteland land(g);
    const QList<qint32> hexes = WorldMap::sharedMap()->hexesInZone(*land.waste);
    Game::setVariableToString(QStringLiteral("where"), QStringLiteral("Waste"));
    // Far more than the other tests ask for, so that everything in the zone that can die is
    // expected to.
    FunctionsGame::set("count", 999);
    g.run(QStringLiteral("scene_Deaden"));
    EXPECT_EQ(FunctionsGame::integer("wentOn"), 1);
    int mustDie = 0;
    for (qint32 hex : hexes) {
        SCOPED_TRACE(hex);
        const bool dead = MapHex::isDeadRow(hex / 1000, hex % 1000);
        const QPointF centre = MapHex::centerOfHex({hex / 1000, hex % 1000});
        // Three groups come out of this: hexes that must live, hexes clearly away from the borders
        // that must die, and those within 5 of a border, which are left unjudged because either
        // result could be right.
        if (land.nearProtected(hex) || land.rivers->containsPoint(centre)) {
            EXPECT_FALSE(dead);
        } else if (land.clearance(hex, g) > 5) {
            EXPECT_TRUE(dead);
            ++mustDie;
        }
    }
    // Without this the test would pass even if every hex had fallen into the groups that need not
    // die.
    EXPECT_GT(mustDie, 10);
    // Taking the zone's hexes away must leave nothing, so no hex outside the waste has died.
    EXPECT_TRUE(deadHexes().subtract(QSet<qint32>(hexes.cbegin(), hexes.cend())).isEmpty());
}

TEST_F(MapFunctionsTest, DeadLandInAZoneStopsAtTheCountAsked)
{
    for (int n : {0, 1, 3, 8}) {
        SCOPED_TRACE(n);
        FunctionsGame g;
        Wasteland land(g);
        Game::setVariableToString(QStringLiteral("where"), QStringLiteral("Waste"));
        FunctionsGame::set("count", n);
        g.run(QStringLiteral("scene_Deaden"));
        // The count must be met exactly, including 0, which kills nothing; inside a zone there is
        // no ragged border as at the map's edges.
        EXPECT_EQ(MapHex::deadHexes(), n);
        for (qint32 hex : deadHexes()) EXPECT_FALSE(land.nearProtected(hex)) << hex;
    }
}

TEST_F(MapFunctionsTest, TheClansOwnLandNeverDies)
{
    FunctionsGame g;
    // Places over the land would hide whose land it is: they go off the map.
    for (MapZone* zone : WorldMap::sharedMap()->allZones())
        if (!zone->isClanZone() && !zone->hasFlag(kZoneWithoutImage)) zone->setCenter(QPointF(-5000, -5000));
    const MapZone* home = g.player->mapZones().value(0);
    // Every hex under it has its centre well inside the clan's land.
    addZone(QStringLiteral("Homestead"), MapRectGrown(home->bounds(), -20));
    Game::setVariableToString(QStringLiteral("where"), QStringLiteral("Homestead"));
    // More than 0, so that no dead hexes means the land was spared and not that none were asked
    // for.
    FunctionsGame::set("count", 5);
    g.run(QStringLiteral("scene_Deaden"));
    // Finding nothing to kill is no fault, and the scene goes on.
    EXPECT_EQ(FunctionsGame::integer("wentOn"), 1);
    EXPECT_EQ(MapHex::deadHexes(), 0);
}

TEST_F(MapFunctionsTest, AClansLandDiesZoneByZone)
{
    FunctionsGame g;
    // The same variable that holds a name elsewhere holds a clan here, and the built-in then works
    // through all of its zones.
    Game::setVariableToClan(QStringLiteral("where"), g.rival);
    FunctionsGame::set("count", 1);
    g.run(QStringLiteral("scene_Deaden"));
    EXPECT_EQ(FunctionsGame::integer("wentOn"), 1);
    int mustDie = 0;
    for (const MapZone* zone : g.rival->mapZones()) {
        for (qint32 hex : WorldMap::sharedMap()->hexesInZone(*zone)) {
            const QPointF centre = MapHex::centerOfHex({hex / 1000, hex % 1000});
            // A start larger than any distance on the map, so that the first zone always replaces
            // it. Hexes within 5 of the player clan's land are then left out, because they may be
            // spared.
            qreal nearest = 1e9;
            for (const MapZone* own : g.player->mapZones())
                nearest = std::min(nearest, distanceOutside(MapRectGrown(own->bounds(), 2), centre));
            // Hexes past the grid's edge are not there to die.
            if (nearest <= 5 || hex % 1000 >= MapHex::columns() || hex / 1000 >= MapHex::rows()) continue;
            // Each zone dies whole, not one hex of it as the count would say.
            EXPECT_TRUE(MapHex::isDeadRow(hex / 1000, hex % 1000)) << zone->name().toStdString() << " " << hex;
            ++mustDie;
        }
    }
    // More than the one hex the count names, so a call that kept to the count could not pass.
    EXPECT_GT(mustDie, 1);
}

TEST_F(MapFunctionsTest, DeadLandInAZoneThatDoesNotExistStopsTheScene)
{
    FunctionsGame g;
    Game::setVariableToString(QStringLiteral("where"), QStringLiteral("Nowhere"));
    FunctionsGame::set("count", 5);
    LogCapture log;
    g.run(QStringLiteral("scene_Deaden"));
    EXPECT_TRUE(log.contains(QStringLiteral("DeadenHexes(Nowhere)")));
    EXPECT_EQ(FunctionsGame::integer("wentOn"), 0);
    // The unknown name stops the scene before any hex is touched.
    EXPECT_EQ(MapHex::deadHexes(), 0);
}

}  // namespace
