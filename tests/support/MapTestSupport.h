// Shared pieces of the map tests: a clean grid, map, random source and services for every test,
// a stand-in for the game and the clan registry, a bundle with zone images, and save round trips.
#pragma once

#include "platform/Bundle.h"
#include "SaveTestSupport.h"
#include "TestSupport.h"
#include "utilities/Dice.h"
#include "map/MapHex.h"
#include "map/MapServices.h"
#include "map/MapZone.h"
#include "utilities/RandomSource.h"
#include "utilities/SaveFile.h"
#include "map/WorldMap.h"

#include <QDir>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <functional>
#include <ostream>
#include <gtest/gtest.h>

// Test failures show strings as text.
// Clans as the map sees them: handles it compares and hands back, never looks into.
inline Clan* ClanHandle(int n)
{
    alignas(16) static char storage[32][16];
    return reinterpret_cast<Clan*>(&storage[n][0]);
}

// The game and the clan registry, as far as the map asks them.
class FakeMapServices : public MapServices {
public:
    int code = 1;
    QList<Clan*> clans;
    QHash<const Clan*, QList<MapZone*>> lands;
    QHash<const Clan*, QString> names;
    QPointF playerCenter;

    // Adds clan `index` (from 1) with its name and lands; the zones learn their holder.
    Clan* addClan(int index, const QString& name, const QList<MapZone*>& zones)
    {
        Clan* clan = ClanHandle(index);
        clans.append(clan);
        names.insert(clan, name);
        lands.insert(clan, zones);
        for (MapZone* zone : zones) zone->setClan(index);
        return clan;
    }

    int chapterCode() const override { return code; }
    QList<Clan*> allClans() const override { return clans; }
    QList<MapZone*> mapZonesOfClan(const Clan* clan) const override { return lands.value(clan); }
    Clan* clanWithIndex(int index) const override
    {
        Clan* clan = index >= 1 && index < 32 ? ClanHandle(index) : nullptr;
        return clans.contains(clan) ? clan : nullptr;
    }
    QString nameOfClan(const Clan* clan) const override { return names.value(clan); }
    QPointF playerClanCenter() const override { return playerCenter; }
};

class MapTest : public ::testing::Test {
protected:
    FakeMapServices services;
    int rebuilds = 0;
    QTemporaryDir bundleDir;

    void SetUp() override
    {
        reset();
        MapServices::install(&services);
        MapServices::setNeedsRebuildHandler([this] { ++rebuilds; });
        Bundle::setMainBundlePath(bundleDir.path());
    }
    void TearDown() override
    {
        reset();
        Bundle::setMainBundlePath(QString());
    }
    static void reset()
    {
        MapHex::resetForTesting();
        WorldMap::setSharedMap(nullptr);
        MapServices::install(nullptr);
        MapServices::setNeedsRebuildHandler({});
        UnseedRandomForTesting();
        Dice::setDicePreference(0);
    }

    // A zone image in the test bundle: transparent, with `paint` drawing its opaque part.
    void writeImage(const QString& relativePath, QSize size, const std::function<void(QPainter&)>& paint)
    {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            paint(painter);
        }
        const QString path = QDir(bundleDir.path()).filePath(relativePath);
        QDir().mkpath(QFileInfo(path).path());
        ASSERT_TRUE(image.save(path, "PNG")) << path.toStdString();
    }

    // Writes with `write`, reads back with `read`, and checks that every byte was read.
    void roundTrip(const std::function<void(SaveFile&)>& write, const std::function<void(SaveFile&)>& read,
                   bool previousChapter = false)
    {
        RoundTripSaveFile(QDir(bundleDir.path()).filePath(QStringLiteral("Snapshot.vh")), write, read, QVariantMap(),
                          previousChapter);
    }

    // A rectangle zone (flag 0x400 added to `flags`) on the shared map.
    MapZone* addRectangleZone(const QString& name, const QRectF& bounds, qint32 flags = 0, qint32 priority = 0)
    {
        auto zone = std::make_unique<MapZone>(name, bounds);
        zone->setFlags(flags | kZoneRectangle);
        zone->setPriority(priority);
        return WorldMap::sharedMap()->appendZone(std::move(zone));
    }
};
