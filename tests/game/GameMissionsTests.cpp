// The game's side of missions and raids, on a game of the sample chapter: sending, report
// delays (winter, rivers, losses, attacks), missions coming due, raid helpers, raids on the
// player clan, fortification values and allies.
#include "combat/Combat.h"
#include "game/Concern.h"
#include "model/Clan.h"
#include "utilities/Dice.h"
#include "game/Federation.h"
#include "GameTestSupport.h"
#include "utilities/RuntimeHelpers.h"
#include "map/MapZone.h"
#include "game/Mission.h"
#include "model/Person.h"
#include "playerclan/PlayerClan.h"
#include "utilities/RandomSource.h"
#include "utilities/SaveFile.h"
#include "SaveTestSupport.h"
#include "map/WorldMap.h"

namespace {

// Scenes the missions' rules name beyond the sample's, compiled with them (the river crossings,
// which set "crossed" to the river's flag and send a party over the Black Eel on to
// "mission_Ford", are the sample's own).
const char kMissionScenes[] = R"(
scene mission_Tale
trigger named
    Text "A tale of the road."
    R
)";

class GameMissionsTest : public ::testing::Test {
protected:
    GameMissionsTest() : bundle(QString::fromLatin1(kMissionScenes)) {}

    void SetUp() override
    {
        game = &Game::startWithChapterID(QStringLiteral("Galdric"), QString(), QString(), 100);
        us = PlayerClan::playerClan();
        player = us;
        // The clan starts with no omen, concern or magic that changes a party's risks.
        us->setOmenOfConcern(0);
        for (int concern : {301, 302, 311, 312}) clearConcerns(concern);
        us->setSacredTimeMagic(7, 0);
        for (Clan* clan : Clan::allClans()) clan->resetZones();  // in place of the sample's placement
        player->setZoneNames(QStringList{QStringLiteral("NBE19")});
        player->claimListedZones();
        player->setWarriors(40);
        player->setCommoners(300);
        player->setHorses(30);
        auto leader = Person::initWithClan(1, QStringLiteral("Tovar"), 'M', QStringLiteral("war1"), 0, 4, player->newPersonIndex());
        leader->setAge(30);
        leaderIndex = leader->index();
        player->addLeader(std::move(leader));
        for (Clan* clan : Clan::allClans())
            if (!clan->isPlayerClan() && !clan->isGroup() && !other) other = clan;
        ASSERT_NE(other, nullptr);
        other->setActive(true);
        other->setZoneNames(QStringList{QStringLiteral("NBE22")});
        other->claimListedZones();
        // The testers' switch that forces a party's fate works in QA mode.
        SetQAEnabled(true);
        Game::setVariableToInteger(QStringLiteral("forceMission"), 1);
        // Sea Season, year 2.
        game->setTime(22);
    }
    void TearDown() override
    {
        ClearRunFlagsForTesting();
        Dice::setDicePreference(0);
        Mission::noCurrentMission();
    }

    // An exploring party to the centre of the zone.
    std::shared_ptr<ExplorationMission> forayTo(const QString& zoneName, int goal = goal_Forage)
    {
        const MapZone* zone = WorldMap::sharedMap()->zoneWithName(zoneName);
        auto foray = std::make_shared<ExplorationMission>(goal, leaderIndex, 4, 6, 10);
        foray->setX(int(zone->center().x()));
        foray->setY(int(zone->center().y()));
        return foray;
    }
    QList<QueueItemPtr> missionItems() const
    {
        QList<QueueItemPtr> items;
        for (const QueueItemPtr& item : game->queue().items())
            if (item->isMission()) items.append(item);
        return items;
    }
    // The first seed whose first d100 shows `roll`.
    static quint32 seedRolling(int roll)
    {
        for (quint32 seed = 1;; ++seed) {
            SeedRandom(seed, 0);
            if (Dice::d100() == roll) return seed;
        }
    }

    void clearConcerns(int concernID)
    {
        for (const Concern* concern : us->concernsWithID(concernID)) us->clearConcern(concern);
        ASSERT_FALSE(us->haveConcern(concernID));
    }
    // An omen (311, 312) or an ongoing concern of that id.
    void addConcern(int concernID)
    {
        const bool omen = concernID == 311 || concernID == 312;
        us->addConcern(omen ? Concern::omenWithID(concernID) : Concern::concernWithID(concernID, QStringLiteral("a test"), 1, 10));
        ASSERT_TRUE(us->haveConcern(concernID)) << concernID;
    }
    void setBlessing(const QString& name, bool on)
    {
        const int index = game->indexOfBlessing(name);
        ASSERT_GE(index, 0) << name.toStdString();
        us->setBlessingLevel(index, on ? 1 : 0);
        ASSERT_EQ(us->blessingActive(name), on);
    }

    GameTestBundle bundle;
    Game* game = nullptr;
    PlayerClan* us = nullptr;
    Clan* player = nullptr;
    Clan* other = nullptr;
    int leaderIndex = 0;
};

TEST_F(GameMissionsTest, AForayDepartsReportsAtItsMidpointAndReturnsWithItsEscortAndLoot)
{
    auto foray = forayTo(QStringLiteral("Stormcliff"));
    ASSERT_GT(foray->baseDelay(), 1);
    game->sendMission(foray);
    EXPECT_EQ(game->missionsSent(), 1);
    EXPECT_EQ(foray->tag(), 1);
    EXPECT_EQ(foray->outcome(), outcome_ReturnWithReport);
    EXPECT_EQ(player->warriors(), 36);
    EXPECT_EQ(player->commoners(), 294);
    EXPECT_EQ(player->horses(), 20);

    const QList<QueueItemPtr> queued = missionItems();
    ASSERT_EQ(queued.size(), 2);
    const auto midpoint = std::dynamic_pointer_cast<ExplorationMission>(queued.at(0)->mission());
    ASSERT_NE(midpoint, nullptr);
    EXPECT_EQ(midpoint->outcome(), outcome_Midpoint);
    EXPECT_EQ(midpoint->tag(), 1);
    EXPECT_EQ(queued.at(0)->turnsLeft(), (foray->baseDelay() + 1) / 2);
    EXPECT_EQ(queued.at(1)->mission(), foray);
    EXPECT_EQ(queued.at(1)->turnsLeft(), foray->baseDelay());
    EXPECT_EQ(game->explorationRelatedTo(*midpoint), foray);

    // The turns go by; the midpoint comes due first, then the return, each turned by the
    // chapter into what reports it: foragers on a clan's lands meet nothing half-way, and
    // come home with the foraging news.
    QStringList reports;
    for (int turn = 0; turn <= foray->baseDelay() && !reports.contains(QStringLiteral("news_Foraged")); ++turn) {
        while (QueueItemPtr due = game->queue().runnableItemConvertedToSceneWithOSL(game->osl())) {
            EXPECT_FALSE(due->isMission()) << due->description().toStdString();
            game->queue().dequeueItem(due);
            if (due->name() != QLatin1String("news_Foraged")) continue;
            reports.append(due->name());
            // The report scene hands over what the party found.
            const MissionPtr mission = Mission::currentMission();
            ASSERT_EQ(mission, foray);
            mission->setFood(12);
            mission->returnLoot();
        }
        game->queue().advanceTurn();
    }
    EXPECT_EQ(reports, QStringList{QStringLiteral("news_Foraged")});
    EXPECT_TRUE(missionItems().isEmpty());
    EXPECT_EQ(player->warriors(), 40);
    EXPECT_EQ(player->commoners(), 300);
    EXPECT_EQ(player->horses(), 30);
    EXPECT_EQ(player->findPerson(leaderIndex)->location(), 0);
}

TEST_F(GameMissionsTest, WinterTurnsAPartyBackOnALowRoll)
{
    game->setTime(29);  // the Dark Season
    ASSERT_EQ(game->season(), kDarkSeason);
    struct Case {
        int roll;
        bool setBack;
    };
    for (const Case& c : {Case{20, true}, Case{21, false}}) {
        auto foray = forayTo(QStringLiteral("NBE19"), goal_ExploreAtHome);
        SeedRandom(seedRolling(c.roll), 0);
        const int delay = game->delayAfterReportingOnMission(*foray);
        EXPECT_EQ(foray->outcome() == outcome_WinterSetback, c.setBack) << c.roll;
        if (c.setBack) {
            EXPECT_EQ(delay, 0);
        }
    }
    // A hard winter's omen makes it likelier.
    us->setOmenOfConcern(751);
    auto foray = forayTo(QStringLiteral("NBE19"), goal_ExploreAtHome);
    SeedRandom(seedRolling(70), 0);
    game->delayAfterReportingOnMission(*foray);
    EXPECT_EQ(foray->outcome(), outcome_WinterSetback);
}

TEST_F(GameMissionsTest, APartySetBackByWinterComesHomeWithItsNews)
{
    game->setTime(29);
    Dice::setDicePreference(-1);  // every roll 1
    auto foray = forayTo(QStringLiteral("Stormcliff"));
    game->sendMission(foray);
    EXPECT_EQ(foray->outcome(), outcome_WinterSetback);
    ASSERT_EQ(missionItems().size(), 1);
    EXPECT_EQ(player->warriors(), 36);
    const QueueItemPtr news = game->missionReturns(missionItems().first());
    ASSERT_NE(news, nullptr);
    EXPECT_EQ(news->name(), QStringLiteral("news_ForayInWinter"));
    EXPECT_EQ(news->turnsLeft(), -1);
    EXPECT_TRUE(missionItems().isEmpty());
    EXPECT_EQ(player->warriors(), 40);
}

TEST_F(GameMissionsTest, LossRolls)
{
    Dice::setDicePreference(-1);  // a roll of 1 loses any party at risk
    Game::setVariableToInteger(QStringLiteral("forceMission"), 0);
    auto lost = forayTo(QStringLiteral("Stormcliff"));
    EXPECT_EQ(game->delayAfterReportingOnMission(*lost), 11);
    EXPECT_EQ(lost->outcome(), outcome_Lost);

    Game::setVariableToInteger(QStringLiteral("forceMission"), 1);
    auto kept = forayTo(QStringLiteral("Stormcliff"));
    EXPECT_EQ(game->delayAfterReportingOnMission(*kept), kept->baseDelay());
    EXPECT_EQ(kept->outcome(), outcome_ReturnWithReport);

    Dice::setDicePreference(1);  // a roll of 100 loses no party ...
    Game::setVariableToInteger(QStringLiteral("forceMission"), -1);  // ... unless it is forced
    auto forced = forayTo(QStringLiteral("Stormcliff"));
    EXPECT_EQ(game->delayAfterReportingOnMission(*forced), 11);

    // A lost party's news names what it went for.
    game->queue().clear();
    game->queue().queueMission(type_ExplorationMission, forced, 0);
    const QueueItemPtr news = game->missionReturns(missionItems().first());
    ASSERT_NE(news, nullptr);
    EXPECT_EQ(news->name(), QStringLiteral("news_ExplorationLost"));
    EXPECT_EQ(news->value()->stringValue(), QStringLiteral("forage to"));
}

TEST_F(GameMissionsTest, OnlyTestersForceAPartysFate)
{
    // Outside QA mode the switch is read as unset: the dice alone decide.
    const struct {
        bool qa;
        int force;
        int dice;  // -1 every roll 1 (a party at risk is lost), 1 every roll its maximum
        bool lost;
    } cases[] = {
        {true, 1, -1, false}, {false, 1, -1, true}, {true, -1, 1, true}, {false, -1, 1, false}, {false, 0, -1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "QA " << c.qa << ", forceMission " << c.force << ", dice " << c.dice);
        SetQAEnabled(c.qa);
        Dice::setDicePreference(c.dice);
        Game::setVariableToInteger(QStringLiteral("forceMission"), c.force);
        auto party = forayTo(QStringLiteral("Stormcliff"));
        game->delayAfterReportingOnMission(*party);
        EXPECT_EQ(party->outcome() == outcome_Lost, c.lost);
        EXPECT_EQ(Game::integerVariable(QStringLiteral("forceMission")), c.force) << "the switch stays as set";
    }
}

TEST_F(GameMissionsTest, TheRiskOfLosingAParty)
{
    auto foray = forayTo(QStringLiteral("Stormcliff"), goal_Explore);
    EXPECT_EQ(game->riskOfMissionLoss(*foray), 14);
    player->findPerson(leaderIndex)->setDeity(6);
    EXPECT_EQ(game->riskOfMissionLoss(*foray), 12);
    player->findPerson(leaderIndex)->setRingPosition(2);
    EXPECT_EQ(game->riskOfMissionLoss(*foray), 11);
    setBlessing(QStringLiteral("Pathfinder"), true);
    us->setSacredTimeMagic(7, 1);
    ASSERT_EQ(us->exploringMagic(), 1);
    EXPECT_EQ(game->riskOfMissionLoss(*foray), 11 - 7 - 5);
    // The bad omen outweighs the good one.
    addConcern(311);
    addConcern(312);
    EXPECT_EQ(game->riskOfMissionLoss(*foray), -1 + 14);
    clearConcerns(311);
    for (int concern : {301, 302}) addConcern(concern);
    Game::setVariableToInteger(QStringLiteral("chaosThreat"), 9);
    EXPECT_EQ(game->riskOfMissionLoss(*foray), -1 - 25 + 2 + 7 + 3);
    auto home = forayTo(QStringLiteral("NBE19"), goal_ExploreAtHome);
    for (int concern : {312, 301, 302}) clearConcerns(concern);
    EXPECT_EQ(game->riskOfMissionLoss(*home), 11 - 12 - 7 - 5);
}

TEST_F(GameMissionsTest, TheGameReadsThePlayerClansExploringMagic)
{
    auto foray = forayTo(QStringLiteral("Stormcliff"), goal_Explore);
    const int without = game->riskOfMissionLoss(*foray);
    player->setSacredTimeMagic(7, 2);
    ASSERT_EQ(player->exploringMagic(), 2);
    EXPECT_EQ(game->riskOfMissionLoss(*foray), without - 5 * 2);

    // The same magic lowers the bandits' chance: with a threat of 1 and no feuds a roll of 10
    // is an attack only without it.
    Game::setVariableToInteger(QStringLiteral("banditThreat"), 1);
    for (const auto& [magic, attacked] : {std::pair{0, true}, std::pair{2, false}}) {
        SCOPED_TRACE(magic);
        player->setSacredTimeMagic(7, magic);
        SeedRandom(seedRolling(10), 0);
        EXPECT_EQ(game->checkForForayInterruption(*foray), attacked);
    }
}

TEST_F(GameMissionsTest, RiversOnTheWay)
{
    MapZone* ford = WorldMap::sharedMap()->zoneWithName(QStringLiteral("Stormcliff"));
    ford->setFlags(ford->flags() | 4);
    auto foray = forayTo(QStringLiteral("Stormcliff"));
    game->delayAfterReportingOnMission(*foray);
    EXPECT_EQ(Game::integerVariable(QStringLiteral("crossed")), 1);
    QStringList scripts;
    for (const QueueItemPtr& item : missionItems()) {
        auto mission = std::dynamic_pointer_cast<ScriptMission>(item->mission());
        if (mission && mission->type() == type_ScriptMission) {
            scripts << mission->scriptName();
            EXPECT_EQ(item->turnsLeft(), 0) << "the Black Eel is crossed at once";
        }
    }
    EXPECT_EQ(scripts, QStringList{QStringLiteral("mission_Ford")});

    // Both rivers: their own fragment, and no view of the far south.
    game->queue().clear();
    ford->setFlags(ford->flags() | 8);
    game->delayAfterReportingOnMission(*forayTo(QStringLiteral("Stormcliff")));
    EXPECT_EQ(Game::integerVariable(QStringLiteral("crossed")), 12);
    EXPECT_FALSE(game->queue().isInQueue(QStringLiteral("code_ShowSouthDunmara")));

    // The Dunmar alone, south of it.
    ford->setFlags((ford->flags() & ~4) | 8);
    ford->setCenter(QPointF(ford->center().x(), 1000));
    game->delayAfterReportingOnMission(*forayTo(QStringLiteral("Stormcliff")));
    EXPECT_EQ(Game::integerVariable(QStringLiteral("crossed")), 8);
    EXPECT_TRUE(game->queue().isInQueue(QStringLiteral("code_ShowSouthDunmara")));
}

TEST_F(GameMissionsTest, BanditsAttackWhenTheyMust)
{
    Game::setVariableToInteger(QStringLiteral("forceBanditAttack"), 1);
    auto foray = forayTo(QStringLiteral("Stormcliff"));
    foray->setTag(7);
    EXPECT_TRUE(game->checkForForayInterruption(*foray));
    ASSERT_EQ(missionItems().size(), 1);
    auto attack = std::dynamic_pointer_cast<ScriptMission>(missionItems().first()->mission());
    EXPECT_EQ(attack->scriptName(), QStringLiteral("mission_ExplorationBanditAttack"));
    EXPECT_EQ(attack->tag(), 7);
    EXPECT_EQ(missionItems().first()->turnsLeft(), 0);

    Game::setVariableToInteger(QStringLiteral("forceBanditAttack"), 0);
    Dice::setDicePreference(1);
    EXPECT_FALSE(game->checkForForayInterruption(*foray));
}

TEST_F(GameMissionsTest, AStoryPartyBecomesItsScene)
{
    game->sendMission(QStringLiteral("mission_Tale"), 2, leaderIndex, 3, 4);
    EXPECT_EQ(game->missionsSent(), 0) << "story parties are not counted";
    ASSERT_EQ(missionItems().size(), 1);
    EXPECT_EQ(missionItems().first()->type(), type_StoryMission);
    EXPECT_EQ(missionItems().first()->turnsLeft(), 2);
    EXPECT_EQ(player->warriors(), 37);
    const QueueItemPtr scene = game->missionReturns(missionItems().first());
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->name(), QStringLiteral("mission_Tale"));
    EXPECT_EQ(scene->turnsLeft(), -1);
    EXPECT_NE(Mission::currentMission(), nullptr);
    EXPECT_EQ(player->warriors(), 40);
    EXPECT_TRUE(missionItems().isEmpty());
    EXPECT_THROW(game->missionReturns(std::make_shared<QueueItem>(QStringLiteral("x"), -8, 0)),
                 NSInternalInconsistencyException);
}

TEST_F(GameMissionsTest, AQueueOfMissionsIsSavedAndRead)
{
    game->sendMission(forayTo(QStringLiteral("Stormcliff")));
    auto caravan = std::make_shared<TradeMission>(goal_SellGoods, leaderIndex, 0, 0, 0);
    caravan->setClan(other->index());
    caravan->setCaravanSize(2);
    game->sendMission(caravan);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("queue.vh"));
    WriteSaveFile(path, [&](SaveFile& file) { game->queue().saveTo(file); });
    SceneQueue read;
    SaveFile file;
    file.openForLoadFrom(path);
    read.loadFrom(file);
    file.close();
    ASSERT_EQ(read.items().size(), game->queue().items().size());
    for (int i = 0; i < read.items().size(); ++i)
        EXPECT_EQ(read.items().at(i)->description(), game->queue().items().at(i)->description());
    EXPECT_EQ(read.missionsWithTag(2).size(), 1);
}

TEST_F(GameMissionsTest, AlliesAnswerACallToRaid)
{
    Game::setVariableToValue(QStringLiteral("helperClan"), OSLValue::valueWithClan(other));
    other->setWarriors(12);
    // Sea Season: the planting keeps them home.
    EXPECT_FALSE(game->determineRaidHelpersFromAlwaysAgree(*other, false));
    EXPECT_EQ(Game::integerVariable(QStringLiteral("helperElite")), -1);
    const QString refusal = Game::stringVariable(QStringLiteral("helperRegular"));
    EXPECT_TRUE(refusal.startsWith(QStringLiteral("The "))) << refusal.toStdString();
    EXPECT_FALSE(refusal.contains(QLatin1Char('<'))) << refusal.toStdString();

    // Told to agree, they come: warriors less a d3, and their short call.
    Dice::setDicePreference(-1);
    const int favors = other->favorsOwedUs();
    EXPECT_TRUE(game->determineRaidHelpersFromAlwaysAgree(*other, true));
    EXPECT_EQ(Game::integerVariable(QStringLiteral("helperElite")), 11);
    EXPECT_EQ(Game::integerVariable(QStringLiteral("helperRegular")), other->shortcallRegular());
    EXPECT_EQ(other->favorsOwedUs(), favors - 1);
    EXPECT_TRUE(game->queue().isInQueue(QStringLiteral("code_FavorRepayment")));

    // A fervent ally comes whatever the season, with more.
    Game::setVariableToValue(QStringLiteral("ferventAlly"), OSLValue::valueWithClan(other));
    EXPECT_TRUE(game->determineRaidHelpersFromAlwaysAgree(*other, false));
    EXPECT_EQ(Game::integerVariable(QStringLiteral("helperElite")), 12);
    EXPECT_EQ(Game::integerVariable(QStringLiteral("helperRegular")), other->shortcallRegular() + 10);

    // A feud ends all help.
    other->setHaveFeud(true);
    EXPECT_FALSE(game->determineRaidHelpersFromAlwaysAgree(*other, false));
    EXPECT_TRUE(Game::stringVariable(QStringLiteral("helperRegular")).contains(QStringLiteral("feud")));
}

TEST_F(GameMissionsTest, RaidsOnThePlayerClan)
{
    auto raid = std::make_shared<QueueItem>(QStringLiteral("queue_Raid"), type_CattleRaid, 0, other->index(),
                                            OSLValue::valueWithInteger(3));
    // Every roll its highest: the detection roll of 100 misses any chance the clan has.
    Dice::setDicePreference(1);
    const QueueItemPtr news = game->processCattleRaid(raid);
    EXPECT_EQ(news->name(), QStringLiteral("news_HerdRaided"));
    EXPECT_EQ(news->clan(), other->index());
    EXPECT_EQ(Game::integerVariable(QStringLiteral("raidDetected")), -9);
    // Every roll a 1: the raid is seen coming.
    Dice::setDicePreference(-1);
    EXPECT_EQ(game->processCattleRaid(raid), raid);
    EXPECT_EQ(Game::integerVariable(QStringLiteral("raidDetected")), -9);
    Dice::setDicePreference(0);

    game->prepareForRaid(*raid);
    EXPECT_EQ(Game::clanVariable(QStringLiteral("otherClan")), other);
    ASSERT_NE(game->battle(), nullptr);
    EXPECT_EQ(game->battle()->type(), type_CattleRaid);
    EXPECT_EQ(game->battle()->them().clan(), other);
    EXPECT_EQ(game->battle()->them().objective(), 3);
    EXPECT_EQ(game->battle()->us().clan(), player);
    game->cancelRaid();
    EXPECT_EQ(game->battle(), nullptr);
}

TEST_F(GameMissionsTest, FortificationsAndAllies)
{
    // The sample's works: 1 (value 15, on foot 10, mounted 5) and 2 (35, 25, 20). Against no
    // kind of foe a fifth of the values counts; against one on foot or mounted, the values and
    // the defence values.
    other->setFortifications(1 | 2);
    EXPECT_EQ(game->fortificationValueForAgainstFoe(*other, 0, player), 10);
    EXPECT_EQ(game->fortificationValueForAgainstFoe(*other, 1, player), 85);
    EXPECT_EQ(game->fortificationValueForAgainstFoe(*other, 2, player), 75);
    other->setFortifications(4);
    EXPECT_EQ(game->fortificationValueForAgainstFoe(*other, 1, player), 0);

    // Three, one more under an oath, and one for each people whose clans the emissaries visited.
    const int visited = game->culturesVisitedBy(type_DiplomaticMission);
    EXPECT_EQ(game->maxAllies(), 3 + visited);
    setBlessing(QStringLiteral("Oath"), true);
    EXPECT_EQ(game->maxAllies(), 4 + visited);
    Game::setVariableToInteger(QStringLiteral("maxAlliesBase"), 5);
    EXPECT_EQ(game->maxAllies(), 6 + visited);
}

TEST_F(GameMissionsTest, TheGameKeepsTheCurrentMissionAndNoFederations)
{
    auto story = std::make_shared<ScriptMission>(goal_Story, leaderIndex, 0, 0, 0);
    story->prepareToRun();
    EXPECT_EQ(game->currentMission(), story);
    EXPECT_EQ(Mission::currentMission(), story);
    Mission::noCurrentMission();
    EXPECT_EQ(game->currentMission(), nullptr);

    Federation* tribe = Federation::initWithName(QStringLiteral("Wheelfolk"));
    EXPECT_EQ(game->federationWithIndex(1), tribe);
    EXPECT_EQ(game->federationWithIndex(2), nullptr);
    Game::reset();
    EXPECT_TRUE(Federation::allFederations().isEmpty());
}

TEST_F(GameMissionsTest, ATricksterMayBringTrouble)
{
    auto foray = forayTo(QStringLiteral("Stormcliff"));
    Dice::setDicePreference(-1);
    EXPECT_FALSE(game->tricksterTroubleForMission(*foray));
    player->findPerson(leaderIndex)->setDeity(11);
    EXPECT_TRUE(game->tricksterTroubleForMission(*foray));
    Dice::setDicePreference(1);
    EXPECT_FALSE(game->tricksterTroubleForMission(*foray));
}

}  // namespace
