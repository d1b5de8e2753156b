// A clan's zones (placement, annexation, distribution, release), the clans around it, leaving
// play, and fortification works, on a started game of the sample chapter.
#include "AffairsTestSupport.h"
#include "script/Chapter.h"
#include "utilities/DataRecord.h"

using ClanLandsTest = AffairsTest;

// A clan's land is recorded twice: as names in the clan's own list and as a holder index on the
// zone. The tests in this suite check both, because an operation may change one and leave the
// other.
TEST_F(ClanLandsTest, OneFreeZoneIsTakenAtOnce)
{
    makeGrid(1, 3);
    Clan* clan = makeClan(QStringLiteral("Ashfolk"));
    // The counter may already have moved during set-up, so the tests compare a difference rather
    // than an absolute count.
    const quint32 drawsBefore = RandomDrawCount();
    ASSERT_TRUE(clan->addZonesFrom(1, {QStringLiteral("Z01")}));
    EXPECT_EQ(RandomDrawCount() - drawsBefore, 1u) << "one pick, no retries";
    EXPECT_EQ(clan->zoneNames(), QStringList{QStringLiteral("Z01")});
    EXPECT_EQ(zone(0, 1)->clan(), clan->index());
}

TEST_F(ClanLandsTest, HeldZonesAreRefusedAfterAHundredTries)
{
    makeGrid(1, 3);
    Clan* holder = makeClan(QStringLiteral("Holders"));
    give(*holder, {QStringLiteral("Z00"), QStringLiteral("Z01")});
    Clan* clan = makeClan(QStringLiteral("Latecomers"));
    const quint32 drawsBefore = RandomDrawCount();
    // Both candidates have a holder, so whichever one a try picks is refused. That makes the count
    // of exactly 100 draws independent of the random seed.
    EXPECT_FALSE(clan->addZonesFrom(1, {QStringLiteral("Z00"), QStringLiteral("Z01")}));
    EXPECT_EQ(RandomDrawCount() - drawsBefore, 100u);
    // After a refusal the clan has no list at all, which is what hasZoneList reports, and the
    // holder's claim is untouched.
    EXPECT_FALSE(clan->hasZoneList());
    EXPECT_EQ(zone(0, 0)->clan(), holder->index());
}

TEST_F(ClanLandsTest, SeveralZonesGrowAroundThePickedOneWhichComesLast)
{
    // Only the middle zone has two free neighbours to grow into.
    makeGrid(1, 3);
    Clan* clan = makeClan(QStringLiteral("Ashfolk"));
    // All three names are candidates, so the draw may first land on an end zone. Z00 touches Z01
    // alone, one zone short of the two still needed, and such a pick has to be given up for
    // another.
    ASSERT_TRUE(clan->addZonesFrom(3, {QStringLiteral("Z00"), QStringLiteral("Z01"), QStringLiteral("Z02")}));
    const QStringList names = *clan->zoneNames();
    ASSERT_EQ(names.size(), 3);
    // The picked zone is the one position that is fixed. The order of the two grown zones is left
    // open, so code relying on it would have no support here.
    EXPECT_EQ(names.last(), QStringLiteral("Z01"));
    for (int c = 0; c < 3; ++c) EXPECT_EQ(zone(0, c)->clan(), clan->index());
}

TEST_F(ClanLandsTest, ZonesOfOtherWaterDoNotGrowTogether)
{
    makeGrid(1, 3);
    // The bit is added to the existing flags so that the zone differs from its neighbours in this
    // one respect.
    zone(0, 2)->setFlags(zone(0, 2)->flags() | 8);  // a river zone: not growable from the others
    Clan* clan = makeClan(QStringLiteral("Ashfolk"));
    // Z01 needs two more zones, but with Z02 ruled out just Z00 remains. Two zones of three count
    // as a failure, not as a partial success.
    EXPECT_FALSE(clan->addZonesFrom(3, {QStringLiteral("Z01")}));
    EXPECT_FALSE(clan->hasZoneList());
    // Holder 0 means that nobody has the zone. Even the starting zone must still be 0, so a failed
    // growth leaves no half-made claim on the map.
    EXPECT_EQ(zone(0, 1)->clan(), 0);
}

TEST_F(ClanLandsTest, AnUnknownStartingZoneIsAContentError)
{
    makeGrid(1, 2);
    Clan* clan = makeClan(QStringLiteral("Ashfolk"));
    // An unknown name stops with an assertion, unlike held zones, which make the call return
    // false. The text is compared exactly, zone name included.
    EXPECT_EQ(FailedAssertion([&] { clan->addZonesFrom(1, {QStringLiteral("Nowhere")}); }),
              QStringLiteral("starting zone Nowhere exists"));
}

TEST_F(ClanLandsTest, TemporaryAnnexationSharesTheZonesUntilCancelled)
{
    makeGrid(1, 3);
    Clan* first = makeClan(QStringLiteral("First"));
    Clan* second = makeClan(QStringLiteral("Second"));
    give(*first, {QStringLiteral("Z00"), QStringLiteral("Z01")});
    give(*second, {QStringLiteral("Z02")});

    // With false the other clan keeps its list. The annexed names are appended after the clan's
    // own, here Z02 and then Z00 and Z01, while the holder index on those zones moves to the
    // annexing clan.
    second->annexZonesFromPermanently(*first, false);
    EXPECT_EQ(*second->zoneNames(), (QStringList{QStringLiteral("Z02"), QStringLiteral("Z00"), QStringLiteral("Z01")}));
    EXPECT_EQ(*first->zoneNames(), (QStringList{QStringLiteral("Z00"), QStringLiteral("Z01")}));
    EXPECT_EQ(zone(0, 0)->clan(), second->index());
    // The map searches the lists in registry order: the lower index still answers.
    EXPECT_EQ(WorldMap::sharedMap()->clanWithZone(zone(0, 0)), first);

    // Cancelling takes the first clan's names out of the list again, which works because that
    // clan's list still says which ones they were.
    second->cancelAnnexationFrom(*first);
    EXPECT_EQ(*second->zoneNames(), QStringList{QStringLiteral("Z02")});
    EXPECT_EQ(zone(0, 0)->clan(), second->index()) << "the holder is not changed back";
    // So a bordering zone may still name the clan itself.
    EXPECT_TRUE(second->neighboringClans().contains(second));
    // Z02 borders Z01, which still carries the second clan's index, so the clan turns up as its
    // own neighbour. The wider search leaves the clan itself out.
    EXPECT_FALSE(second->nearbyClans().contains(second));
}

TEST_F(ClanLandsTest, PermanentAnnexationTakesTheZonesAway)
{
    makeGrid(1, 3);
    Clan* first = makeClan(QStringLiteral("First"));
    Clan* second = makeClan(QStringLiteral("Second"));
    give(*first, {QStringLiteral("Z00")});
    first->setIsNeighbor(true);
    // With true the zones move for good: the giving clan loses its list and, now landless, its
    // neighbour mark as well.
    second->annexZonesFromPermanently(*first, true);
    EXPECT_FALSE(first->hasZoneList());
    EXPECT_FALSE(first->isNeighbor());
    EXPECT_EQ(*second->zoneNames(), QStringList{QStringLiteral("Z00")});
    EXPECT_EQ(zone(0, 0)->clan(), second->index());
    // The first clan has no list left to say which zones to hand back, so cancelling a permanent
    // annexation trips an assertion.
    EXPECT_EQ(FailedAssertion([&] { second->cancelAnnexationFrom(*first); }), QStringLiteral("no zones to cancel"));
}

TEST_F(ClanLandsTest, ResetReleasesEveryZone)
{
    makeGrid(1, 2);
    Clan* clan = makeClan(QStringLiteral("Ashfolk"));
    give(*clan, {QStringLiteral("Z00"), QStringLiteral("Z01")});
    clan->setIsNeighbor(true);
    clan->setIsClose(true);
    // Releasing the land also clears both nearness marks, which were set beforehand so that the
    // change can be seen.
    clan->resetZones();
    EXPECT_FALSE(clan->hasZoneList());
    EXPECT_FALSE(clan->isNeighbor());
    EXPECT_FALSE(clan->isClose());
    EXPECT_EQ(zone(0, 0)->clan(), 0);
    EXPECT_EQ(zone(0, 1)->clan(), 0);
}

TEST_F(ClanLandsTest, DistributionHandsEveryZoneToABorderingClan)
{
    // West | Middle Middle Middle | East, on a row.
    makeGrid(1, 5);
    Clan* west = makeClan(QStringLiteral("West"));
    Clan* middle = makeClan(QStringLiteral("Middle"));
    Clan* east = makeClan(QStringLiteral("East"));
    give(*west, {QStringLiteral("Z00")});
    give(*middle, {QStringLiteral("Z01"), QStringLiteral("Z02"), QStringLiteral("Z03")});
    give(*east, {QStringLiteral("Z04")});
    // Which neighbour gets a zone depends on random draws, so the rules below are checked under
    // several seeds.
    for (quint32 seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SeedRandom(seed, 0);
        // The previous pass left the middle zones with West or East and Middle without a list, so
        // the starting layout is restored before each distribution.
        give(*west, {QStringLiteral("Z00")});
        give(*middle, {QStringLiteral("Z01"), QStringLiteral("Z02"), QStringLiteral("Z03")});
        give(*east, {QStringLiteral("Z04")});
        const QList<Clan*> receivers = middle->distributeZonesToNeighbors();
        EXPECT_FALSE(middle->hasZoneList());
        ASSERT_FALSE(receivers.isEmpty());
        // A clan may appear in the result more than once, but not twice in a row: West, East, West
        // would pass, while West, West would not.
        for (int i = 1; i < receivers.size(); ++i) EXPECT_NE(receivers[i], receivers[i - 1]);
        // Z02 borders neither West nor East at the start, so it can pass to one of them only after
        // Z01 or Z03 has changed hands. The zone's holder, that clan's list and the returned
        // receivers must all agree.
        for (int c = 1; c <= 3; ++c) {
            Clan* holder = Clan::clanWithIndex(zone(0, c)->clan());
            EXPECT_TRUE(holder == west || holder == east) << c;
            EXPECT_TRUE(holder->zoneNames()->contains(zoneName(0, c)));
            EXPECT_TRUE(receivers.contains(holder));
        }
    }
}

TEST_F(ClanLandsTest, DistributionWithoutNeighboursReleasesTheZones)
{
    makeGrid(1, 3);
    Clan* alone = makeClan(QStringLiteral("Alone"));
    give(*alone, {QStringLiteral("Z01")});
    // The zones on both sides are free, so there is no clan to receive Z01. It goes back to holder
    // 0 instead of staying with the clan.
    EXPECT_TRUE(alone->distributeZonesToNeighbors().isEmpty());
    EXPECT_EQ(zone(0, 1)->clan(), 0);
    EXPECT_FALSE(alone->hasZoneList());
}

TEST_F(ClanLandsTest, NeighboursAndNearbyClans)
{
    // Row 0: A B C D   (each one zone); E sits below A and is inactive.
    makeGrid(2, 4);
    Clan* a = makeClan(QStringLiteral("A"));
    Clan* b = makeClan(QStringLiteral("B"));
    Clan* c = makeClan(QStringLiteral("C"));
    Clan* d = makeClan(QStringLiteral("D"));
    Clan* e = makeClan(QStringLiteral("E"));
    give(*a, {QStringLiteral("Z00")});
    give(*b, {QStringLiteral("Z01")});
    give(*c, {QStringLiteral("Z02")});
    give(*d, {QStringLiteral("Z03")});
    give(*e, {QStringLiteral("Z10")});
    e->setActive(false);

    EXPECT_EQ(namesOf(a->neighboringClans()), QStringList{QStringLiteral("B")});
    // Nearby reaches one step further than neighbouring: from A it takes in B and then B's
    // neighbour C, but not D, which is three steps away.
    EXPECT_EQ(namesOf(a->nearbyClans()), (QStringList{QStringLiteral("B"), QStringLiteral("C")}));
    EXPECT_EQ(namesOf(b->neighboringClans()), (QStringList{QStringLiteral("A"), QStringLiteral("C")}));
    EXPECT_EQ(namesOf(b->nearbyClans()), (QStringList{QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("D")}));
    // E's zone has bordered A's all along. Making the clan active is enough to bring it into the
    // result, so activity is tested at the time of the query.
    e->setActive(true);
    EXPECT_EQ(namesOf(a->neighboringClans()), (QStringList{QStringLiteral("B"), QStringLiteral("E")}));
}

TEST_F(ClanLandsTest, CentreRiverAndDescription)
{
    makeGrid(1, 3);
    Clan* clan = makeClan(QStringLiteral("Ashfolk"));
    give(*clan, {QStringLiteral("Z00"), QStringLiteral("Z01")});
    // With zones 60 wide and 60 high, the centres (30, 30) and (90, 30) average to (60, 30), the
    // middle of the edge they share.
    EXPECT_EQ(clan->center(), QPointF(60, 30));
    EXPECT_FALSE(clan->isOnRiver());
    // Bit 2 on one of the two zones is enough for the whole clan to count as being on the river.
    zone(0, 1)->setFlags(zone(0, 1)->flags() | 2);
    EXPECT_TRUE(clan->isOnRiver());
    EXPECT_TRUE(clan->descriptionWithZones().endsWith(QStringLiteral("[%1] Z00 Z01").arg(clan->index()))) << clan->descriptionWithZones().toStdString();
}

TEST_F(ClanLandsTest, ObliteratingTakesAClanOutOfPlay)
{
    makeGrid(1, 3);
    Clan* gone = makeClan(QStringLiteral("Gone"));
    Clan* beside = makeClan(QStringLiteral("Beside"));
    give(*gone, {QStringLiteral("Z00")});
    give(*beside, {QStringLiteral("Z01")});
    gone->setHaveFeud(true);
    // Both counters are read after the feud was set, so anything that step added is already
    // included and the later comparison covers obliterate alone.
    const int feudScenes = Game::integerVariable(QStringLiteral("feudsStarted"));
    const int allianceScenes = Game::integerVariable(QStringLiteral("alliancesEnded"));
    // Values other than zero, so that the zeros expected below can come only from obliterate.
    gone->setLikesUs(30);
    gone->setGoods(50);
    gone->setKnowledge(2);
    gone->setIsNeighbor(true);
    gone->setTributeHerds(3);

    gone->obliterate();
    EXPECT_FALSE(gone->isActive());
    EXPECT_FALSE(gone->hasZoneList());
    EXPECT_FALSE(gone->isNeighbor());
    EXPECT_EQ(zone(0, 0)->clan(), gone->index()) << "the zone keeps naming the destroyed clan";
    // Z00 still names the destroyed clan, so it is the clan's inactive state that keeps it out of
    // the neighbours.
    EXPECT_TRUE(beside->neighboringClans().isEmpty());
    EXPECT_FALSE(gone->haveFeud());
    EXPECT_EQ(Game::integerVariable(QStringLiteral("feudsStarted")), feudScenes) << "no feud script for a clan that is gone";
    EXPECT_EQ(Game::integerVariable(QStringLiteral("alliancesEnded")), allianceScenes);
    EXPECT_EQ(gone->likesUs(), 0);
    EXPECT_EQ(gone->goods(), 0);
    EXPECT_EQ(gone->knowledge(), 0);
    EXPECT_EQ(gone->tributeHerds(), 0);
    EXPECT_TRUE(gone->treasures().allTreasures().isEmpty());
}

// No game class of the sample plays the later chapter's rules (chapter code 2), so the model's
// test world stands in for such a game here; the map is the test's own as in the others.
class ClanLandsOfTheLaterChapterTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        useFixtureNursery();
        MapHex::resetForTesting();
        WorldMap::setSharedMap(std::make_unique<WorldMap>());
    }
    void TearDown() override
    {
        // The shared map is installed last in SetUp and removed first here, so no test after this
        // one finds its zones.
        WorldMap::setSharedMap(nullptr);
        ModelTest::TearDown();
    }
};

TEST_F(ClanLandsOfTheLaterChapterTest, ALaterChapterKeepsTheLandsOfADestroyedClan)
{
    WorldMap::sharedMap()->appendZone(std::make_unique<MapZone>(QStringLiteral("Z00"), QRectF(0, 0, 60, 60)));
    // This has to be set before obliterate, which under these rules leaves the zone list and the
    // neighbour mark in place and still makes the clan inactive.
    world.code = 2;
    Clan* gone = Clan::clanWithName(QStringLiteral("Gone"), QStringLiteral("Gone folk"), ClanTemplate(QStringLiteral("GoneClan")));
    gone->setActive(true);
    gone->setZoneNames(QStringList{QStringLiteral("Z00")});
    gone->claimListedZones();
    gone->setIsNeighbor(true);
    gone->obliterate();
    EXPECT_TRUE(gone->hasZoneList());
    EXPECT_TRUE(gone->isNeighbor());
    EXPECT_FALSE(gone->isActive());
}

TEST_F(ClanLandsTest, FortificationsFallInTheirOrder)
{
    struct Case {
        int works;
        int count;
        int left;
    };
    // Small counts are numbers of works and large ones percentages. The 5 must be a number, since
    // 5 percent of three works would take just one. Fifty percent of four works is two, and 64 and
    // 8 fall before 1 and 16. Twenty percent of two is less than one, so one falls: 1, with the
    // hillfort (2) outlasting it.
    const Case cases[] = {
        {1 | 8 | 64, 1, 1 | 8},             // the outer works first
        {1 | 8 | 64, 5, 0},                 // at most what is built
        {1 | 8 | 16 | 64, 50, 1 | 16},      // half of four
        {1 | 2, 20, 2},                     // a percentage takes at least one
        {0xFF, 120, 0},                     // razed, the hillfort included
        {0, 3, 0},                          // nothing to destroy
        {2 | 128, 1, 2},                    // 128 goes before the hillfort
    };
    Clan* clan = makeClan(QStringLiteral("Ashfolk"));
    for (const Case& c : cases) {
        // Setting the works afresh makes each case independent, so one clan serves for the whole
        // table.
        clan->setFortifications(c.works);
        clan->destroyFortifications(c.count);
        EXPECT_EQ(clan->fortifications(), c.left) << c.works << " less " << c.count;
    }
}

TEST_F(ClanLandsTest, OnlyOrdinaryWorksCanBeBuilt)
{
    Clan* clan = makeClan(QStringLiteral("Ashfolk"));
    // 125 is all eight bits, 255, less 2 and 128. Those two are not offered whether they are built
    // or not.
    EXPECT_EQ(clan->buildableFortifications(), 125);
    clan->setFortifications(2 | 128);
    EXPECT_EQ(clan->buildableFortifications(), 125);
    clan->setFortifications(1 | 64);
    // 125 less the built 1 and 64 leaves 60, which is 4, 8, 16 and 32.
    EXPECT_EQ(clan->buildableFortifications(), 4 | 8 | 16 | 32);
}

TEST_F(ClanLandsTest, BuildingAWorkPaysItsCost)
{
    // The sample's works: the cost of each by its bit (1 the palisade, 2 the hillfort).
    QMap<int, int> costs;
    for (const QVariant& entry : game->chapter().fortData())
        costs.insert(int32FromProto(entry.toMap(), QStringLiteral("fort")), int32FromProto(entry.toMap(), QStringLiteral("cost")));
    ASSERT_TRUE(costs.contains(1) && costs.contains(2)) << "the sample builds works 1 and 2";
    ASSERT_FALSE(costs.contains(16)) << "and no work 16";
    // The discount is a whole-number division, so a cost below 8 would give 0 and the blessing
    // would make no visible difference.
    ASSERT_NE(costs.value(1) / 8, 0) << "the blessing's eighth shows";
    Clan* clan = makeClan(QStringLiteral("Ashfolk"));
    clan->setGoods(100);
    // Work 2 is absent from buildableFortifications, yet it is built here, so buildFortification
    // does not enforce that mask. A caller offering choices has to consult it.
    clan->buildFortification(2);
    EXPECT_EQ(clan->fortifications(), 2);
    EXPECT_EQ(clan->goods(), 100 - costs.value(2));

    setBlessing(*clan, QStringLiteral("Builder"), true);
    const int before = clan->goods();
    clan->buildFortification(1);
    EXPECT_EQ(clan->fortifications(), 3);
    // The eighth is rounded down before it is taken off: a cost of 20 would give 20 / 8 = 2 and a
    // price of 18.
    EXPECT_EQ(clan->goods(), before - (costs.value(1) - costs.value(1) / 8)) << "an eighth off with the blessing";

    // The capture has to exist before the call whose message it is to catch.
    LogCapture log;
    const int left = clan->goods();
    // A work without an entry in the chapter's data is logged and skipped, with neither works nor
    // goods changed.
    clan->buildFortification(16);
    EXPECT_TRUE(log.contains(QStringLiteral("cannot build fort 16")));
    EXPECT_EQ(clan->fortifications(), 3);
    EXPECT_EQ(clan->goods(), left);
}

TEST_F(ClanLandsTest, ASavedClanClaimsItsZonesAgain)
{
    makeGrid(1, 3);
    Clan* clan = makeClan(QStringLiteral("Ashfolk"));
    give(*clan, {QStringLiteral("Z01"), QStringLiteral("Z02")});
    const QVariantList templates{ClanTemplate(QStringLiteral("AshfolkClan"))};
    // Copied out now because the clan object is destroyed while the file is being read back.
    const int index = clan->index();
    roundTrip([&](SaveFile& file) { clan->saveTo(file); },
              [&](SaveFile& file) {
                  // The zones are freed first. Otherwise the old claims would still be on the map
                  // and the checks below would pass even if reading claimed nothing.
                  clan->resetZones();
                  ASSERT_EQ(zone(0, 1)->clan(), 0);
                  // Read as the game reads its clans: a new clan in the saved one's place, the
                  // last of the registry.
                  std::vector<std::unique_ptr<Clan>> clans = Clan::releaseAll();
                  ASSERT_EQ(clans.back().get(), clan);
                  // The vector owns the clans, so this destroys the saved one, and the outer
                  // pointer must not be used from here on. The others are adopted again in their
                  // former order.
                  clans.pop_back();
                  for (std::unique_ptr<Clan>& kept : clans) Clan::adopt(std::move(kept));
                  Clan* read = Clan::adopt(std::make_unique<Clan>());
                  // The index is set before initFrom, because reading claims the listed zones and
                  // they must carry this index afterwards.
                  read->setIndex(index);
                  read->initFrom(file);
                  EXPECT_EQ(*read->zoneNames(), (QStringList{QStringLiteral("Z01"), QStringLiteral("Z02")}));
                  EXPECT_EQ(zone(0, 1)->clan(), index);
                  EXPECT_EQ(zone(0, 2)->clan(), index);
              },
              {{QStringLiteral("clans"), templates}});
}
