// Test helpers for clan relations and lands, missions and federations: affairs services that
// keep their variables in the model world's store and record what the rules ask of the game and
// the player clan, a small map of rectangle zones with a hex grid, and a queue whose catalogue
// knows the scenes a test names.
#pragma once

#include "game/GameCalendar.h"
#include "game/AffairsServices.h"
#include "model/ClanMapServices.h"
#include "map/MapHex.h"
#include "map/MapZone.h"
#include "script/OSLWorld.h"
#include "game/Mission.h"
#include "ModelTestSupport.h"
#include "script/SceneQueue.h"
#include "game/Treasure.h"
#include "map/WorldMap.h"

#include <QSet>

// A scene catalogue of the scenes a test names, for the queue.
class CatalogueHost : public SceneQueueHost {
public:
    QMap<QString, SceneInfo> scenes;
    void addScene(const QString& name, int type = 1) { scenes.insert(name, {type, QString()}); }

    std::optional<SceneInfo> queueSceneInfo(const QString& name) override
    {
        auto it = scenes.constFind(name);
        if (it == scenes.constEnd()) return std::nullopt;
        return *it;
    }
    bool queueSceneHasTag(const QString&, const QString&) override { return false; }
    void setVariablesForQueueItem(const QueueItem&) override {}
    void runQueuedCode(const QString&, OSL&) override {}
    void runScriptNow(const QString&) override {}
    QString chooseRandomScene() override { return QString(); }
    QueueItemPtr missionReturns(const QueueItemPtr&) override { return nullptr; }
    int queueTime() const override { return 0; }
    int turnsForSeasons(int seasons) const override { return TurnsForSeasons(seasons, CalendarTurnInYear(queueTime())); }
    int turnsForYears(int years) const override { return years * kTurnsPerYear; }
    QString timeText(int time, bool withSeason) const override
    {
        const QString yearAndTurn = QStringLiteral("%1.%2").arg(CalendarYear(time)).arg(CalendarTurnInYear(time));
        return withSeason ? yearAndTurn + QLatin1Char(' ') + ShortSeasonName(CalendarSeason(time)) : yearAndTurn;
    }
};

// What script values ask of the world: the clan registry's clans, nothing else.
class ClanValueWorld : public OSLWorld {
public:
    QString nameOfDeity(int deity) const override { return QStringLiteral("Deity%1").arg(deity); }
    QString nameOfDeityInSentence(int deity) const override { return nameOfDeity(deity); }
    int genderOfDeity(int) const override { return 0; }
    KeyValueCoding* clanWithIndex(int index) const override { return Clan::clanWithIndexIfAny(index); }
    KeyValueCoding* playerClanPersonWithIndex(int index) const override
    {
        const Clan* player = Clan::playerClanIfAny();
        return player ? player->findPerson(index) : nullptr;
    }
    KeyValueCoding* treasureForKey(int) const override { return nullptr; }
    KeyValueCoding* lineageWithKey(int) const override { return nullptr; }
    KeyValueCoding* federationWithIndex(int) const override { return nullptr; }
    KeyValueCoding* personOfClan(const KeyValueCoding&, int) const override { return nullptr; }
    int musterFor(const KeyValueCoding&, int) const override { return 0; }
    void replaceChiefWithGender(KeyValueCoding&, int) override {}
    bool hasFeudWithPlayerClan(const KeyValueCoding&) const override { return false; }
    bool hasAllianceWithPlayerClan(const KeyValueCoding&) const override { return false; }
    KeyValueCoding* familyOfPerson(const KeyValueCoding&) const override { return nullptr; }
    QString advisorRelative(const KeyValueCoding&, bool, bool) const override { return QString(); }
    QString detailedTextOfPerson(const KeyValueCoding&) const override { return QString(); }
};

// The game and the player clan's own rules, as the test sets them; it remembers what it is asked.
class FakeAffairs : public AffairsServices {
public:
    explicit FakeAffairs(OSL& variables) : osl(variables) {}

    OSL& osl;
    int code = 1;
    int now = 40;
    SceneQueue* queue = nullptr;
    QVariantList forts;
    QStringList blessingNames;
    QSet<QString> activeBlessings;
    QSet<QString> scripts;
    QStringList scriptsRun;
    // "argument" when each script ran.
    QList<int> argumentsSeen;
    QList<QPair<int, int>> visits;  // clan, why
    QString caravanResults = QStringLiteral("sold well");
    QHash<int, std::function<TreasurePtr()>> treasureTable;

    int foodStock = 0;
    int foodSpare = 0;
    QList<TreasurePtr> gained;
    QList<TreasurePtr> lost;
    QSet<int> heldTreasures;
    int zoneBonus = 0;
    QStringList complaints;  // "<name> <time>"
    QStringList clearedConcerns;  // the texts asked for
    QSet<int> concerns;
    QSet<int> omens;
    QStringList ventures;
    int spiritComplaint = 0;
    int magicForExploring = 0;
    int feuds = 0;

    int time() const override { return now; }
    int chapterCode() const override { return code; }
    SceneQueue* sceneQueue() const override { return queue; }
    QVariantList fortData() const override { return forts; }
    QStringList allBlessingNames() const override { return blessingNames; }
    OSLValue variable(const QString& name) const override
    {
        return OSLValue::valueWithValue(*osl.objectForKeyedSubscript(name));
    }
    void setVariable(const QString& name, const OSLValue& value) override { osl.setObject(OSLValue::shared(value), name); }
    void removeVariable(const QString& name) override { osl.removeVariable(name); }
    bool scriptExists(const QString& name) const override { return scripts.contains(name); }
    void runScript(const QString& name) override
    {
        scriptsRun.append(name);
        const OSLValue argument = variable(QStringLiteral("argument"));
        argumentsSeen.append(argument.isClan() ? argument.clanIndex() : 0);
    }
    void visit(Clan& clan, int why) override { visits.append({clan.index(), why}); }
    QString resultsFromCaravan(TradeMission&) const override { return caravanResults; }
    TreasurePtr treasureForKey(int key) const override
    {
        return treasureTable.contains(key) ? treasureTable.value(key)() : nullptr;
    }

    int food() const override { return foodStock; }
    void setFood(int food) override { foodStock = food; }
    int foodStockpile() const override { return foodSpare; }
    void gainTreasure(const TreasurePtr& treasure) override { gained.append(treasure); }
    void loseTreasure(const TreasurePtr& treasure) override { lost.append(treasure); }
    bool hasTreasure(int key) const override { return heldTreasures.contains(key); }
    bool blessingActive(const QString& blessing) const override { return activeBlessings.contains(blessing); }
    int treasureBonusInZone(const QString&) const override { return zoneBonus; }
    void setEmissaryComplaint(int t) override { complaints.append(QStringLiteral("emissary %1").arg(t)); }
    void setLastEmissary(int t) override { complaints.append(QStringLiteral("lastEmissary %1").arg(t)); }
    void setTradeComplaint(int t) override { complaints.append(QStringLiteral("trade %1").arg(t)); }
    void setLastCaravan(int t) override { complaints.append(QStringLiteral("lastCaravan %1").arg(t)); }
    void setExploringComplaint(int t) override { complaints.append(QStringLiteral("exploring %1").arg(t)); }
    void setLastDistantExploration(int t) override { complaints.append(QStringLiteral("lastDistant %1").arg(t)); }
    void setLastExploring(int t) override { complaints.append(QStringLiteral("lastExploring %1").arg(t)); }
    void stopComplainingAboutFood() override { complaints.append(QStringLiteral("food")); }
    int spiritUseComplaint() const override { return spiritComplaint; }
    void setSpiritUseComplaint(int n) override { spiritComplaint = n; }
    bool clearConcernWithReasonContaining(int id, const QString& text) override
    {
        clearedConcerns.append(QStringLiteral("%1 %2").arg(id).arg(text));
        return true;
    }
    bool haveConcern(int id) const override { return concerns.contains(id); }
    bool omenIsOfConcern(int omen) const override { return omens.contains(omen); }
    void enableVentureWithID(const QString& venture) override { ventures.append(venture); }
    int exploringMagic() const override { return magicForExploring; }
    int feudCount() const override { return feuds; }
};

// The clan registry seen from the map, in a chapter of this program's rules.
class AffairsMapServices : public ClanMapServices {
public:
    int chapterCode() const override { return 1; }
};

// Clans on a small map: a grid of square rectangle zones named "Z<row><column>", each bordering
// the zones beside, above and below it, with a hex grid under them.
class AffairsTest : public ModelTest {
protected:
    static constexpr int kZoneSize = 60;

    void SetUp() override
    {
        ModelTest::SetUp();
        useFixtureNursery();
        MapHex::resetForTesting();
        WorldMap::setSharedMap(nullptr);
        MapServices::install(&clanMap);
        previousValueWorld = OSLWorld::current();
        OSLWorld::setCurrent(&valueWorld);
        auto fake = std::make_unique<FakeAffairs>(world.osl);
        affairs = fake.get();
        AffairsServices::install(std::move(fake));
        queue.setHost(&catalogue);
        affairs->queue = &queue;
        Mission::noCurrentMission();
    }
    void TearDown() override
    {
        Mission::noCurrentMission();
        AffairsServices::install(nullptr);
        OSLWorld::setCurrent(previousValueWorld);
        MapServices::install(nullptr);
        WorldMap::setSharedMap(nullptr);
        MapHex::resetForTesting();
        ModelTest::TearDown();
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

    // An active computer clan.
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

    FakeAffairs* affairs = nullptr;
    AffairsMapServices clanMap;
    ClanValueWorld valueWorld;
    OSLWorld* previousValueWorld = nullptr;
    CatalogueHost catalogue;
    SceneQueue queue;
};
