// Test helpers for clan relations and lands and missions, on a started game of the sample
// chapter: the game's own variables, scripts, queue, chapter and player clan answer. The clans a
// test makes sit on a small map of rectangle zones with a hex grid, which takes the place of the
// sample's map (the sample's clans leave their lands), so that distances and borders are plain.
#pragma once

#include "GameTestSupport.h"
#include "ModelTestSupport.h"
#include "SaveTestSupport.h"
#include "game/Game.h"
#include "game/Mission.h"
#include "map/MapHex.h"
#include "map/MapZone.h"
#include "map/WorldMap.h"
#include "model/Clan.h"
#include "model/Person.h"
#include "playerclan/PlayerClan.h"
#include "utilities/Dice.h"
#include "utilities/RandomSource.h"

#include <QTemporaryDir>

class AffairsTest : public SampleGameTest {
protected:
    static constexpr int kZoneSize = 60;

    void SetUp() override
    {
        game = &start(41);
        player = PlayerClan::playerClan();
        ASSERT_NE(player, nullptr);
        for (Clan* clan : Clan::allClans()) clan->resetZones();
        WorldMap::setSharedMap(std::make_unique<WorldMap>());
        MapHex::resetForTesting();
        Mission::noCurrentMission();
        SeedRandom(20240917, 0);
    }
    void TearDown() override
    {
        Mission::noCurrentMission();
        Dice::setDicePreference(0);
        SampleGameTest::TearDown();
        WorldMap::setSharedMap(nullptr);
        MapHex::resetForTesting();
        UnseedRandomForTesting();
    }

    // A rows × columns grid of zones with `flags` each (the rectangle flag added).
    void makeGrid(int rows, int columns, qint32 flags = 0)
    {
        WorldMap* map = WorldMap::sharedMap();
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                auto zone = std::make_unique<MapZone>(zoneName(r, c),
                                                      QRectF(c * kZoneSize, r * kZoneSize, kZoneSize, kZoneSize));
                zone->setFlags(flags | kZoneRectangle);
                map->appendZone(std::move(zone));
            }
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                QList<MapZone*> around;
                if (r > 0) around.append(zone(r - 1, c));
                if (c > 0) around.append(zone(r, c - 1));
                if (c + 1 < columns) around.append(zone(r, c + 1));
                if (r + 1 < rows) around.append(zone(r + 1, c));
                zone(r, c)->setNeighbors(around);
            }
        MapHex::initializeWithRows(rows * kZoneSize / 26 + 2, columns * kZoneSize / 30 + 2, 5);
    }
    static QString zoneName(int r, int c) { return QStringLiteral("Z%1%2").arg(r).arg(c); }
    static MapZone* zone(int r, int c) { return WorldMap::sharedMap()->zoneWithName(zoneName(r, c)); }
    static MapZone* zone(const QString& name) { return WorldMap::sharedMap()->zoneWithName(name); }

    // An active computer clan of a template of its own.
    Clan* makeClan(const QString& name, const QVariantMap& values = {})
    {
        Clan* clan = Clan::clanWithName(name, name + QStringLiteral(" folk"), ClanTemplate(name + QStringLiteral("Clan"), values));
        clan->setActive(true);
        return clan;
    }
    // Gives the clan exactly these zones.
    static void give(Clan& clan, const QStringList& names)
    {
        clan.setZoneNames(names);
        clan.claimListedZones();
    }
    static QStringList namesOf(const QList<Clan*>& clans)
    {
        QStringList names;
        for (const Clan* clan : clans) names.append(clan->name());
        names.sort();
        return names;
    }

    // The queued items of that name.
    QList<QueueItemPtr> queued(const QString& name) const
    {
        QList<QueueItemPtr> items;
        for (const QueueItemPtr& item : game->queue().items())
            if (item->name() == name) items.append(item);
        return items;
    }
    // Turns the blessing of that name on (level 1) or off for the clan.
    void setBlessing(Clan& clan, const QString& name, bool on) const
    {
        const int index = game->indexOfBlessing(name);
        ASSERT_GE(index, 0) << name.toStdString();
        clan.setBlessingLevel(index, on ? 1 : 0);
    }

    // Writes with `save`, then reads the file back with `load`.
    template <class Save, class Load>
    void roundTrip(Save save, Load load, const QVariantMap& info = {})
    {
        RoundTripSaveFile(m_dir.filePath(QStringLiteral("affairs.vh")), save, load, info);
    }

    Game* game = nullptr;
    PlayerClan* player = nullptr;

private:
    QTemporaryDir m_dir;
};
