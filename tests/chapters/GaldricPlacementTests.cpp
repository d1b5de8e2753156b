// Where a new game of the sample chapter puts its clans: which of the three peoples take part,
// their lands and first holy places, what they think of the player clan and what it knows of
// them; the two zones that move at set-up; and a map whose zones cannot give the clan two
// neighbours.
#include "chapters/GaldricGame.h"
#include "GameTestSupport.h"
#include "map/MapHex.h"
#include "map/MapZone.h"
#include "map/WorldMap.h"
#include "model/Clan.h"
#include "playerclan/PlayerClan.h"
#include "script/Chapter.h"
#include "utilities/DataRecord.h"
#include "utilities/Log.h"

#include <QRegularExpression>
#include <QSet>

namespace {

class GaldricPlacementTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        Game::reset();
        Game::setSeedForNextGame(std::nullopt);
    }
    static GaldricGame& start(quint32 seed)
    {
        Game::setSeedForNextGame(seed);
        Game& game = Game::startWithChapterID(QStringLiteral("Galdric"), QString(), QString(), 100);
        return dynamic_cast<GaldricGame&>(game);
    }
    static QList<Clan*> inPlay(int culture)
    {
        QList<Clan*> clans;
        for (Clan* clan : Clan::allClans())
            if (clan->culture() == culture && clan->clanGroup() == clanGroup_Clan && clan->isActive()) clans.append(clan);
        return clans;
    }
    static int count(const char* key) { return int32FromProto(Game::sharedGame().chapter().clanInfo(), QString::fromLatin1(key)); }
    // Each clan's zones, "name: zone zone".
    static QStringList placement()
    {
        QStringList lines;
        for (const Clan* clan : Clan::allClans())
            lines.append(QStringLiteral("%1: %2").arg(clan->name(), clan->zoneNames().value_or(QStringList()).join(' ')));
        return lines;
    }
    // A clan made for a test, of the stereotype, with goods and herds to spare.
    static Clan& fixtureClan(const QString& stereotype)
    {
        Clan* clan = Clan::clanWithName<Clan>(QStringLiteral("Fixture ") + stereotype, QString(),
                                              QVariantMap{{QStringLiteral("templateName"), stereotype}});
        clan->setGoods(500);
        clan->setHerds(900);
        return *clan;
    }
};

}  // namespace

TEST_F(GaldricPlacementTest, EachPeopleTakesPartInItsNumbersAndLands)
{
    for (quint32 seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        SCOPED_TRACE(seed);
        start(seed);
        PlayerClan* player = PlayerClan::playerClan();

        // The player clan settles from one of its three lands and knows them.
        ASSERT_EQ(player->mapZones().size(), 2);
        const QStringList home = player->zoneNames().value_or(QStringList());
        EXPECT_TRUE(home.contains(QStringLiteral("NBE16")) || home.contains(QStringLiteral("NBE19")) ||
                    home.contains(QStringLiteral("NBE22")))
            << home.join(' ').toStdString();
        for (const MapZone* zone : player->mapZones()) EXPECT_TRUE(MapHex::zoneIsExplored(*zone));

        // The Riders: the counted number, the pure-horse clan always among them and none twice;
        // the first clan of the Riders stays out.
        const QList<Clan*> riders = inPlay(4);
        EXPECT_EQ(riders.size(), count("saskaron"));
        EXPECT_TRUE(riders.contains(Clan::clanWithStereotype(QStringLiteral("pureHorse"))));
        EXPECT_FALSE(Clan::clanWithStereotype(QStringLiteral("original"))->isActive());
        EXPECT_EQ(inPlay(5).size(), count("chariot"));
        EXPECT_EQ(inPlay(3).size(), count("melkarinor"));

        for (const Clan* rider : riders) {
            SCOPED_TRACE(rider->name().toStdString());
            ASSERT_EQ(rider->mapZones().size(), 2);
            EXPECT_TRUE(rider->zoneNames()->first().contains(QStringLiteral("NBE")) ||
                        rider->zoneNames()->last().contains(QStringLiteral("NBE")));
            EXPECT_EQ(rider->fortifications(), 0x5D);
            EXPECT_GE(rider->likesUs(), -51);
            EXPECT_LE(rider->likesUs(), 49);
            EXPECT_GE(rider->fearsUs(), -51);
            EXPECT_LE(rider->fearsUs(), 49);
            EXPECT_GE(rider->templeDeities().size(), 1);
        }
        for (const Clan* wheel : inPlay(5)) {
            SCOPED_TRACE(wheel->name().toStdString());
            EXPECT_GE(wheel->mapZones().size(), 1);
            EXPECT_EQ(wheel->fortifications(), 0x5D);
            EXPECT_GE(wheel->knowledge(), 1);
        }
        // The Rams: one zone each outside the north, the thunder god's shrine, and the first of
        // them the great temple and the strongest works.
        int greatTemples = 0;
        QList<int> extraWorks;
        for (const Clan* ram : inPlay(3)) {
            SCOPED_TRACE(ram->name().toStdString());
            ASSERT_EQ(ram->mapZones().size(), 1);
            EXPECT_FALSE(ram->zoneNames()->first().contains(QStringLiteral("NBE")));
            EXPECT_GE(ram->templeSize(204), 1);
            greatTemples += ram->templeSize(204) == 3;
            EXPECT_EQ(ram->fortifications() & 0x55, 0x55);
            extraWorks.append(ram->fortifications() & ~0x55);
            EXPECT_EQ(ram->fearsUs(), -5) << "difficulty below 3";
            EXPECT_EQ(ram->likesUs(), -1);
        }
        EXPECT_EQ(greatTemples, 1);
        std::sort(extraWorks.begin(), extraWorks.end());
        EXPECT_EQ(extraWorks, (QList<int>{2, 32, 128}));

        // Every zone knows its holder, and every holder lists its zones.
        for (const Clan* clan : Clan::allClans())
            for (const MapZone* zone : clan->mapZones()) EXPECT_EQ(zone->clan(), clan->index()) << zone->name().toStdString();
        for (const MapZone* zone : WorldMap::sharedMap()->allZones()) {
            if (zone->clan() < 1) continue;
            const Clan* holder = Clan::clanWithIndex(zone->clan());
            EXPECT_TRUE(holder->zoneNames().value_or(QStringList()).contains(zone->name()))
                << zone->name().toStdString() << " held by " << holder->name().toStdString();
        }
        Game::reset();
    }
}

TEST_F(GaldricPlacementTest, ThePlayerClanHasItsNeighboursAndKnowsTheClansAroundIt)
{
    for (quint32 seed : {11u, 12u, 13u, 14u, 15u, 16u}) {
        SCOPED_TRACE(seed);
        start(seed);
        PlayerClan* player = PlayerClan::playerClan();
        const QList<Clan*> neighbours = player->neighboringClans();
        EXPECT_GE(neighbours.size(), 2);
        EXPECT_GE(player->nearbyClans().size(), neighbours.size());
        for (Clan* clan : Clan::allClans()) {
            if (clan == player) continue;
            SCOPED_TRACE(clan->name().toStdString());
            EXPECT_EQ(clan->isNeighbor(), neighbours.contains(clan));
            if (!clan->isActive() || clan->isGroup()) continue;
            // Rams are known only as neighbours; Riders near and neighbours of any people well.
            int expected = 1;
            if (clan->culture() == 3) expected = clan->isNeighbor() ? 1 : 0;
            else if (clan->isNeighbor() || (clan->culture() == 4 && clan->isClose())) expected = 2;
            EXPECT_EQ(clan->knowledge(), expected);
        }
        // Two deities entered as not known, and the clan is known for coming to the land.
        EXPECT_TRUE(player->deityKnowledge().contains(101));
        EXPECT_TRUE(player->deityKnowledge().contains(310));
        EXPECT_FALSE(player->deityKnown(101));
        EXPECT_FALSE(player->deityKnown(310));
        EXPECT_EQ(player->knownForEvent(), QStringLiteral("arrival"));
        Game::reset();
    }
}

TEST_F(GaldricPlacementTest, RidersStandingAndFavoursFollowTheDifficulty)
{
    // The first two Riders of the shuffled order like and fear the newcomers at once, unless the
    // game is at its hardest; three owe favours, some are owed, and some were slighted.
    for (int difficulty : {0, 2, 3}) {
        SCOPED_TRACE(difficulty);
        // The sample chapter with the difficulty set before the clans are placed.
        GameTestBundle bundle;
        QByteArray chapter = ReadFileBytes(bundle.path() + QStringLiteral("/Galdric.lua"));
        const qsizetype end = chapter.lastIndexOf('}');
        ASSERT_GT(end, 0);
        chapter.insert(end, QStringLiteral("  initialValues = { foodNeededPerTurn = 20, foodProducedPerTurn = 10, difficultyLevel = %1 },\n")
                                .arg(difficulty)
                                .toUtf8());
        bundle.writeFile(QStringLiteral("Galdric.lua"), chapter);
        Game& game = start(21);
        ASSERT_EQ(game.difficulty(), difficulty);

        const QList<Clan*> riders = inPlay(4);
        ASSERT_EQ(riders.size(), 5);
        int liking = 0;
        int fearing = 0;
        int despising = 0;
        int mocking = 0;
        int owing = 0;
        int owed = 0;
        int slighted = 0;
        for (const Clan* rider : riders) {
            liking += rider->likesUs() == 49;
            fearing += rider->fearsUs() == 49;
            despising += rider->likesUs() == -51;
            mocking += rider->fearsUs() == -51;
            owing += rider->favorsOwedUs() == -1;
            owed += rider->favorsOwedUs() == 1;
            slighted += rider->slights() > 0;
        }
        if (difficulty <= 2) {
            EXPECT_GE(liking, 1);
            EXPECT_GE(fearing, 1);
        }
        // Five Riders: the fifth is set against the newcomers; there is no sixth to mock them.
        EXPECT_EQ(despising, 1);
        EXPECT_EQ(mocking, 0);
        EXPECT_EQ(owing, 3);
        EXPECT_EQ(owed, std::min<int>(int(riders.size()) - 3, game.easiness() + 1));
        EXPECT_EQ(slighted, std::min<int>(int(riders.size()), difficulty + 1));
        for (const Clan* ram : inPlay(3)) {
            EXPECT_EQ(ram->fearsUs(), difficulty == 3 ? -10 : -5);
            EXPECT_EQ(ram->likesUs(), difficulty == 3 ? -5 : -1);
        }
        Game::reset();
    }
}

TEST_F(GaldricPlacementTest, OneSeedPlacesTheClansAlike)
{
    start(17);
    const QStringList first = placement();
    Game::reset();
    start(17);
    EXPECT_EQ(placement(), first);
}

TEST_F(GaldricPlacementTest, GlassLeavesTheCraterAndTheGlacierIsShifted)
{
    for (quint32 seed : {1u, 2u, 3u, 4u}) {
        start(seed);
        const WorldMap& map = *WorldMap::sharedMap();
        const MapZone* glass = map.zoneWithName(QStringLiteral("Glass"));
        const MapZone* crater = map.zoneWithName(QStringLiteral("SmallCrater"));
        const MapZone* glacier = map.zoneWithName(QStringLiteral("Glacier"));
        ASSERT_TRUE(glass && crater && glacier);
        EXPECT_FALSE(glass->bounds().intersects(crater->bounds())) << seed;
        EXPECT_EQ(glacier->center(), glacier->originalCenter() + QPointF(-63, -153)) << seed;
        Game::reset();
    }
}

TEST_F(GaldricPlacementTest, HolyPlacesFollowTheClansWayOfLife)
{
    GaldricGame& game = start(5);
    struct Case {
        const char* stereotype;
        int size;
        int deity;
        int builtDeity;  // 0: nothing is built
    };
    const Case cases[] = {
        {"poor", 1, 10, 0},          {"poor", 2, 10, 0},          {"poor", 1, 3, 3},
        {"pureHorse", 1, 2, 102},    {"pureHorse", 2, 108, 102},  {"pureHorse", 1, 4, 4},
        {"herd", 1, 2, 2},           {"herd", 1, 108, 108},       {"trade", 2, 10, 10},
        {"plain", 3, 204, 204},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stereotype << " " << c.size << " for " << c.deity);
        Clan& clan = fixtureClan(QString::fromLatin1(c.stereotype));
        game.build(c.size, c.deity, clan);
        if (c.builtDeity == 0) {
            EXPECT_TRUE(clan.templeDeities().isEmpty());
            continue;
        }
        EXPECT_EQ(clan.templeDeities(), QList<int>{c.builtDeity});
        EXPECT_EQ(clan.templeSize(c.builtDeity), c.size);
        // Each size stood on the one below: every size granted its blessing.
        int granted = 0;
        for (const QVariantMap& blessing : game.magicForDeity(c.builtDeity, 2)) granted += clan.levelOfBlessing(blessing) > 0;
        EXPECT_EQ(granted, c.size);
        EXPECT_EQ(clan.goods(), 500) << "no cost";
    }
    // A place as large or larger is left as it is.
    Clan& temple = fixtureClan(QStringLiteral("plain"));
    game.build(2, 3, temple);
    game.build(1, 3, temple);
    EXPECT_EQ(temple.templeSize(3), 2);
}

TEST_F(GaldricPlacementTest, FirstHolyPlacesAddTheTempleOfTheWayOfLifeAndKeepTheWealth)
{
    GaldricGame& game = start(6);
    struct Case {
        const char* stereotype;
        int templeDeity;  // 0: none beyond the drawn ones
    };
    const Case cases[] = {
        {"herd", 2}, {"herdWheel", 2}, {"cowRam", 2}, {"trade", 10}, {"richRam", 10},
        {"nobleWheel", 4}, {"thunderRam", 204}, {"poor", 0}, {"swiftRider", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stereotype);
        Clan& clan = fixtureClan(QString::fromLatin1(c.stereotype));
        // Lists of one deity each, so that what the way of life adds stands out.
        game.buildShrines({5}, {6}, clan);
        EXPECT_EQ(clan.goods(), 500);
        EXPECT_EQ(clan.herds(), 900);
        EXPECT_EQ(clan.templeSize(5), 1);
        EXPECT_EQ(clan.templeSize(6), 2);
        QList<int> expected{5, 6};
        if (c.templeDeity != 0) {
            EXPECT_EQ(clan.templeSize(c.templeDeity), 2);
            expected.append(c.templeDeity);
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(clan.templeDeities(), expected);
    }
}

TEST_F(GaldricPlacementTest, ZonesThatCannotSeatTwoNeighboursEndTheRetriesAndPlayGoesOn)
{
    // The sample map with the newcomers' three lands bordering only one another: whoever holds
    // the third is the only neighbour the player clan can have.
    GameTestBundle bundle;
    QString map = QString::fromUtf8(ReadFileBytes(bundle.path() + QStringLiteral("/GD-Map.lua")));
    for (const auto& [zone, others] : {std::pair{"NBE16", "\"NBE19\", \"NBE22\""}, std::pair{"NBE19", "\"NBE16\", \"NBE22\""},
                                       std::pair{"NBE22", "\"NBE16\", \"NBE19\""}}) {
        const QRegularExpression entry(QStringLiteral("(%1 = \\{[^}]*neighbors = )\\{[^}]*\\}").arg(QLatin1String(zone)));
        ASSERT_TRUE(entry.match(map).hasMatch()) << zone;
        map.replace(entry, QStringLiteral("\\1{ %1 }").arg(QLatin1String(others)));
    }
    bundle.writeFile(QStringLiteral("GD-Map.lua"), map.toUtf8());

    LogCapture log;
    start(3);
    PlayerClan* player = PlayerClan::playerClan();
    EXPECT_LT(player->neighboringClans().size(), 2);
    EXPECT_TRUE(log.contains(QStringLiteral("redoing Saskaron clan locations (200)")));
    EXPECT_FALSE(log.contains(QStringLiteral("redoing Saskaron clan locations (201)")));
    EXPECT_TRUE(log.contains(QStringLiteral("ERROR: No placing of the Saskaron clans in 200 rounds")));
    EXPECT_TRUE(log.contains(QStringLiteral("neighbouring clans: no neighbours are set")));
    // The game is set up all the same: the other peoples, the people, the first turn.
    EXPECT_EQ(inPlay(4).size(), count("saskaron"));
    EXPECT_EQ(inPlay(3).size(), count("melkarinor"));
    EXPECT_GT(player->leaders().size(), 4u);
    EXPECT_EQ(Game::sharedGame().time(), 10);
}

TEST_F(GaldricPlacementTest, TheRidersFirstAndPureHorseClansMustBeInTheData)
{
    const struct {
        const char* template_;
        const char* failure;
    } cases[] = {
        {"osl = \"originalClan\"", "originalClan in Lua"},
        {"osl = \"pureHorseClan\"", "pureHorseClan in Lua"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failure);
        GameTestBundle bundle;
        QByteArray data = ReadFileBytes(bundle.path() + QStringLiteral("/GD.lua"));
        ASSERT_TRUE(data.contains(c.template_));
        data.replace(c.template_, "templateName = \"renamed\"");
        bundle.writeFile(QStringLiteral("GD.lua"), data);
        EXPECT_TRUE(AssertionText([] { start(4); }).startsWith(QLatin1String(c.failure)));
        Game::reset();
    }
}

TEST_F(GaldricPlacementTest, AWheelWithoutRoomForTwoLandsTakesOne)
{
    // The sample map with every land the Wheels favour standing alone, and the newcomers' three
    // lands and NBE10 bordering only one another; one Rider in play. The newcomers and the
    // Rider fill those four, so no Wheel finds two lands together anywhere in the north.
    GameTestBundle bundle;
    QString map = QString::fromUtf8(ReadFileBytes(bundle.path() + QStringLiteral("/GD-Map.lua")));
    const QStringList wheelLands = {"NBE1",  "NBE2",  "NBE4",  "NBE5",  "NBE6",  "NBE7",  "NBE14", "NBE17", "NBE18",
                                    "NBE21", "NBE25", "NBE31", "NBE32", "NBE35", "SBE10", "SBE11", "SBE12"};
    const QStringList together = {"NBE10", "NBE16", "NBE19", "NBE22"};
    const auto setNeighbours = [&](const QString& zone, const QStringList& neighbours) {
        const QRegularExpression entry(QStringLiteral("(\\n    %1 = \\{[^}]*neighbors = )\\{[^}]*\\}").arg(zone));
        ASSERT_TRUE(entry.match(map).hasMatch()) << zone.toStdString();
        QStringList quoted;
        for (const QString& name : neighbours) quoted.append(QLatin1Char('"') + name + QLatin1Char('"'));
        map.replace(entry, QStringLiteral("\\1{ %1 }").arg(quoted.join(QStringLiteral(", "))));
    };
    for (const QString& zone : wheelLands) setNeighbours(zone, {});
    for (const QString& zone : together) {
        QStringList others = together;
        others.removeAll(zone);
        setNeighbours(zone, others);
    }
    bundle.writeFile(QStringLiteral("GD-Map.lua"), map.toUtf8());
    QByteArray data = ReadFileBytes(bundle.path() + QStringLiteral("/GD.lua"));
    ASSERT_TRUE(data.contains("saskaron = 5,"));
    data.replace("saskaron = 5,", "saskaron = 1,");
    bundle.writeFile(QStringLiteral("GD.lua"), data);

    LogCapture log;
    start(9);
    const QList<Clan*> wheels = inPlay(5);
    ASSERT_EQ(wheels.size(), count("chariot"));
    for (const Clan* wheel : wheels) {
        SCOPED_TRACE(wheel->name().toStdString());
        ASSERT_EQ(wheel->mapZones().size(), 1) << "it takes part with one land";
        // The northern Wheel moves on to Holmbeck when it is free.
        const QString land = wheel->zoneNames()->first();
        EXPECT_TRUE(wheelLands.contains(land) || (wheel->isStereotype(QStringLiteral("northernWheel")) && land == QLatin1String("Holmbeck")))
            << land.toStdString();
        EXPECT_EQ(wheel->fortifications(), 0x5D);
    }
    for (const QString& land : wheelLands) {
        const MapZone* zone = WorldMap::sharedMap()->zoneWithName(land);
        if (zone->clan() > 0) { EXPECT_TRUE(Clan::clanWithIndex(zone->clan())->zoneNames()->contains(land)) << land.toStdString(); }
    }
    EXPECT_EQ(log.lines().filter(QStringLiteral("Falling back to a single zone")).size(), wheels.size());
}
