// The sample chapter's clans take their places on the map with the player clan among neighbours.
#include "model/Clan.h"
#include "GameTestSupport.h"
#include "map/MapHex.h"
#include "map/MapZone.h"
#include "map/WorldMap.h"

namespace {

// Starts the sample chapter from a chosen seed and reads the resulting map back, both as objects
// and as lines of text. The running game is shared state reached through static calls, so a test
// starts a game, inspects it, and resets it before starting another. TearDown also clears the
// chosen seed, which keeps it from carrying over into a later test.
class GaldricClansTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        Game::reset();
        Game::setSeedForNextGame(std::nullopt);
    }
    static Game& start(quint32 seed)
    {
        // The seed applies to the next game made, so it has to be set before the start.
        Game::setSeedForNextGame(seed);
        return Game::startWithChapterID(QStringLiteral("Galdric"), QString(), QString(), 100);
    }
    // Each clan's zones, "name: zone zone".
    static QStringList placement()
    {
        QStringList lines;
        for (const Clan* clan : Clan::allClans())
            lines.append(QStringLiteral("%1: %2").arg(clan->name(), clan->zoneNames().value_or(QStringList()).join(' ')));
        return lines;
    }
};

TEST_F(GaldricClansTest, EveryClanIsPlacedAndThePlayerClanHasNeighbours)
{
    for (quint32 seed : {1u, 2u, 3u, 4u, 5u}) {
        start(seed);
        Clan* player = Clan::playerClan();
        const QList<MapZone*> home = player->mapZones();
        // A fatal check, because last() below needs a list that is not empty.
        ASSERT_EQ(home.size(), 2) << seed;
        EXPECT_TRUE(home.last()->name() == QLatin1String("Elkwood") || home.last()->name() == QLatin1String("Greyford"));
        for (const Clan* clan : Clan::allClans()) {
            const QList<MapZone*> zones = clan->mapZones();
            // A group holds one zone and any other clan two, and each zone must name that clan as
            // its holder.
            EXPECT_EQ(zones.size(), clan->isGroup() ? 1 : 2) << clan->name().toStdString();
            for (const MapZone* zone : zones) EXPECT_EQ(zone->clan(), clan->index()) << zone->name().toStdString();
        }
        const QList<Clan*> neighbours = player->neighboringClans();
        EXPECT_GE(neighbours.size(), 2) << seed;
        for (const Clan* clan : Clan::allClans()) {
            if (clan->isPlayerClan()) continue;
            // The flag on the clan and the player clan's list must agree in both directions.
            EXPECT_EQ(clan->isNeighbor(), neighbours.contains(clan)) << clan->name().toStdString();
            if (clan->isNeighbor()) {
                EXPECT_GE(clan->knowledge(), 1);
            }
        }
        EXPECT_GT(MapHex::totalExplored(), 0) << "the clan knows its own lands";
        Game::reset();
    }
}

TEST_F(GaldricClansTest, OneSeedPlacesTheClansAlike)
{
    start(17);
    // Kept as text, so the lines outlive the reset of the game they describe.
    const QStringList first = placement();
    Game::reset();
    start(17);
    EXPECT_EQ(placement(), first);
}

}  // namespace
