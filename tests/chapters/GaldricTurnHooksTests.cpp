// The chapter's turn hooks: the glacier's drift, feuds out of slights, help and bad luck for a
// struggling clan, the warnings, the end of a clan that cannot go on, the Sacred Time rumour,
// the omen in the saga and the scenes dropped once their subject has died.
#include "chapters/GaldricGame.h"
#include "game/Concern.h"
#include "game/ConcernTypes.h"
#include "game/Saga.h"
#include "map/MapHex.h"
#include "map/MapServices.h"
#include "map/MapZone.h"
#include "map/WorldMap.h"
#include "model/Clan.h"
#include "model/Person.h"
#include "model/PersonTypes.h"
#include "playerclan/PlayerClan.h"
#include "script/OSLValue.h"
#include "script/QueueKinds.h"
#include "script/SceneMetadata.h"
#include "script/SceneQueue.h"
#include "script/SceneTriggers.h"
#include "script/ScriptManager.h"
#include "TestSupport.h"
#include "remarks/RemarksTestSupport.h"

#include <gtest/gtest.h>

namespace {

class GaldricTurnHooksTest : public ::testing::Test {
public:
    void SetUp() override
    {
        Game::setSeedForNextGame(99);
        game = dynamic_cast<GaldricGame*>(&Game::startUnitTest());
        ASSERT_NE(game, nullptr);
        us = PlayerClan::playerClan();
        ASSERT_NE(us, nullptr);
        game->queue().clear();
    }
    void TearDown() override
    {
        MapServices::setNeedsRebuildHandler({});
        Game::reset();
        Game::setSeedForNextGame(std::nullopt);
    }

    int queued(const QString& name) const
    {
        int n = 0;
        for (const QueueItemPtr& item : game->queue().items())
            if (item->name() == name) ++n;
        return n;
    }
    Clan* addClan(const QString& name)
    {
        Clan* clan = Clan::clanWithName<Clan>(name, QString(),
                                              QVariantMap{{QStringLiteral("templateName"), QStringLiteral("neighbour")},
                                                          {QStringLiteral("culture"), 4}});
        clan->setActive(true);
        clan->setKnowledge(1);
        return clan;
    }
    // The clan in trouble: no food, herds, horses or goods to speak of.
    void bringLow()
    {
        us->setFood(0);
        us->setHerds(10);
        us->setHorses(0);
        us->setGoods(0);
    }
    // The year's expected food made exactly `target` by the milk bonus (40 a point) and hunger
    // (11 a level), which nothing else here touches.
    void setExpectedFood(int target)
    {
        Game::setVariableToInteger(QStringLiteral("milkBonus"), 0);
        us->cancelConcernLevel(concern_FoodStress, 0);
        const int plain = us->expectedFood();
        for (int milk = 0; milk < 22; ++milk) {
            const int over = plain + 40 * milk - target;
            if (over < 0 || over % 11 != 0) continue;
            Game::setVariableToInteger(QStringLiteral("milkBonus"), milk);
            if (over > 0) us->addOngoingStress(concern_FoodStress, over / 11);
            break;
        }
        ASSERT_EQ(us->expectedFood(), target);
    }

    GaldricGame* game = nullptr;
    PlayerClan* us = nullptr;
};

// --- The glacier ---------------------------------------------------------------------------------

TEST_F(GaldricTurnHooksTest, TheGlacierDriftsForTwentyFiveYearsOnTheDarkSeasonsFirstTurn)
{
    WorldMap* map = WorldMap::sharedMap();
    MapZone* glacier = map->zoneWithName(QStringLiteral("Glacier"));
    if (!glacier) glacier = map->appendZone(std::make_unique<MapZone>(QStringLiteral("Glacier"), QRectF(0, 0, 40, 40)));
    const QPointF origin(500, 400);
    glacier->setOriginalCenter(origin);
    glacier->setCenter(origin);
    struct Case {
        int year;
        QPointF offset;
    };
    // At year 0 where set-up put it; two fifths of the way at year 10; its last place at 25.
    const Case cases[] = {{0, {-63, -153}}, {10, {-63 + 25, -153 + 36}}, {25, {0, -63}}, {30, {0, -63}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.year);
        game->setTime(c.year * 11 + 5);  // the last turn of the Earth season
        game->advanceTurn();
        ASSERT_EQ(game->season(), 4);
        EXPECT_EQ(glacier->center(), origin + c.offset);
    }
    // Any other turn leaves it where it is.
    glacier->setCenter(origin);
    game->setTime(12 * 11 + 6);
    game->advanceTurn();
    EXPECT_EQ(glacier->center(), origin);
}

TEST_F(GaldricTurnHooksTest, AnExploredGlacierAsksForTheMapToBeRedrawn)
{
    WorldMap* map = WorldMap::sharedMap();
    MapZone* glacier = map->zoneWithName(QStringLiteral("Glacier"));
    MapZone* explored = nullptr;
    for (MapZone* zone : us->mapZones())
        if (MapHex::zoneIsExplored(*zone)) explored = zone;
    ASSERT_NE(explored, nullptr) << "the clan knows its own lands";
    if (!glacier) {
        // The clan's own explored land plays the glacier's part under that name.
        glacier = map->appendZone(std::make_unique<MapZone>(QStringLiteral("Glacier"), explored->bounds()));
        glacier->setNeighbors({});
    }
    MapHex::exploreZones({glacier}, true);
    ASSERT_TRUE(MapHex::zoneIsExplored(*glacier));
    int rebuilds = 0;
    MapServices::setNeedsRebuildHandler([&rebuilds] { ++rebuilds; });
    glacier->setOriginalCenter(glacier->center());
    LogCapture log;
    game->setTime(3 * 11 + 5);
    game->advanceTurn();
    EXPECT_TRUE(log.contains(QStringLiteral("Glacier moving while explored")));
    EXPECT_GE(rebuilds, 1);
}

TEST_F(GaldricTurnHooksTest, WithoutAGlacierTheDarkSeasonComesAsUsual)
{
    // A map without the zone: the turn passes and nothing is moved or asked for.
    if (MapZone* glacier = WorldMap::sharedMap()->zoneWithName(QStringLiteral("Glacier"))) {
        const QPointF before = glacier->center();
        glacier->setOriginalCenter(before + QPointF(63, 153));  // its drift at year 0 lands where it is
        game->setTime(5);
        game->advanceTurn();
        EXPECT_EQ(glacier->center(), before);
        return;
    }
    int rebuilds = 0;
    MapServices::setNeedsRebuildHandler([&rebuilds] { ++rebuilds; });
    LogCapture log;
    game->setTime(5);
    game->advanceTurn();
    EXPECT_EQ(game->season(), 4);
    EXPECT_FALSE(log.contains(QStringLiteral("Glacier")));
    EXPECT_EQ(rebuilds, 0);
}

// --- Feuds and help ------------------------------------------------------------------------------

TEST_F(GaldricTurnHooksTest, TheMostSlightedClanStartsAFeudAndTheLeastFriendlyOfEquals)
{
    const int threshold = Game::integerVariable(QStringLiteral("feudThreshold"));
    ASSERT_GT(threshold, 0) << "the sample chapter sets its threshold";
    for (Clan* clan : Clan::allClans()) clan->setSlights(0);
    struct Case {
        const char* what;
        int slightsA, likesA;
        bool slowA;
        int slightsB, likesB;
        const char* feud;  // "A", "B" or "" for none
    };
    const Case cases[] = {
        {"more slights", threshold + 2, -50, false, threshold + 1, -90, "A"},
        {"equal slights, B likes us less", threshold, 10, false, threshold, -10, "B"},
        {"equal slights, A likes us less", threshold + 3, -30, false, threshold + 3, 0, "A"},
        {"below the threshold", threshold - 1, -90, false, threshold - 1, -90, ""},
        {"slow to feud needs one more", threshold, -90, true, threshold - 1, 0, ""},
        {"slow to feud with one more", threshold + 1, -90, true, threshold, 0, "A"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game->queue().clear();
        ++n;
        Clan* a = addClan(QStringLiteral("Alder%1").arg(n));
        Clan* b = addClan(QStringLiteral("Birch%1").arg(n));
        a->setHaveAlliance(true);
        a->setSlights(c.slightsA);
        a->setLikesUs(c.likesA);
        b->setSlights(c.slightsB);
        b->setLikesUs(c.likesB);
        OSLValue slow;
        if (c.slowA) slow.addClan(a);
        Game::setVariableToValue(QStringLiteral("slowToFeudClans"), slow);
        game->checkForWhenTriggers();
        Clan* expected = *c.feud == 'A' ? a : *c.feud == 'B' ? b : nullptr;
        EXPECT_EQ(a->haveFeud(), expected == a);
        EXPECT_EQ(b->haveFeud(), expected == b);
        if (expected == a) { EXPECT_FALSE(a->haveAlliance()); }
        const QueueItemPtr news = game->queue().earliestOccurrenceOf(QStringLiteral("news_FeudStarted"));
        ASSERT_EQ(news != nullptr, expected != nullptr);
        if (news) {
            EXPECT_EQ(news->clan(), expected->index());
            EXPECT_EQ(news->turnsLeft(), 0);
        }
        // Out of the way of the next case: a clan at feud is never chosen again.
        a->setSlights(0);
        b->setSlights(0);
    }
}

TEST_F(GaldricTurnHooksTest, AQueuedTributeFromTheClanHoldsOffItsFeud)
{
    Clan* clan = addClan(QStringLiteral("Tributary"));
    clan->setSlights(Game::integerVariable(QStringLiteral("feudThreshold")) + 5);
    const QueueItemPtr tribute = game->queue().queueScript(QStringLiteral("scene_Feast"), 3, clan->index(), std::nullopt);
    tribute->setName(QStringLiteral("scene_291PunchingBagTribute"));
    LogCapture log;
    game->checkForWhenTriggers();
    EXPECT_FALSE(clan->haveFeud());
    EXPECT_TRUE(log.contains(QStringLiteral("%1 not starting feud because S291 is queued").arg(clan->name())));
    EXPECT_EQ(queued(QStringLiteral("news_FeudStarted")), 0);
}

TEST_F(GaldricTurnHooksTest, AStrugglingClanGetsHelpOrBadLuckExceptAtTheHardestDifficulty)
{
    bringLow();
    ASSERT_GE(us->troublesForBackstop(), 2);
    const QStringList backstops =
        ScriptsWithTag(game->scripts(), QStringLiteral("@backstop"), QString(), kQueueScene, kQueueInteractiveNews, false);
    ASSERT_TRUE(backstops.contains(QStringLiteral("scene_18NeighborOffersAid")));
    struct Case {
        int difficulty;
        bool helped;
    };
    for (const Case& c : {Case{0, true}, Case{2, true}, Case{3, false}}) {
        SCOPED_TRACE(c.difficulty);
        Game::setVariableToInteger(QStringLiteral("difficultyLevel"), c.difficulty);
        int queuedScenes = 0;
        for (int turn = 0; turn < 400; ++turn) {
            game->queue().clear();
            game->checkForWhenTriggers();
            for (const QueueItemPtr& item : game->queue().items()) {
                EXPECT_TRUE(backstops.contains(item->name())) << item->name().toStdString();
                EXPECT_EQ(item->turnsLeft(), 0);
                ++queuedScenes;
            }
        }
        EXPECT_EQ(queuedScenes > 0, c.helped);
    }
}

TEST_F(GaldricTurnHooksTest, NoHelpOrBadLuckAfterTheWeddingOrForAClanWithoutTroubles)
{
    Game::setVariableToInteger(QStringLiteral("difficultyLevel"), 0);
    ASSERT_LT(us->troublesForBackstop(), 2) << "the new clan is not in trouble";
    for (int turn = 0; turn < 400; ++turn) game->checkForWhenTriggers();
    EXPECT_TRUE(game->queue().items().isEmpty());
}

// --- Warnings ------------------------------------------------------------------------------------

TEST_F(GaldricTurnHooksTest, BanditsAndChaosWarnEarlierWhenTheCouncilKnowsItsMyths)
{
    struct Case {
        bool learned;  // the council's best Mythology is 6 or more
        int threat;
        bool warned;
    };
    const Case cases[] = {{true, 0, false}, {true, 1, true}, {false, 1, false}, {false, 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.learned ? "learned " : "unlearned ") << c.threat);
        for (Person* leader : us->leaders())
            for (int skill = 1; skill <= 7; ++skill) leader->setSkill(skill, c.learned ? 90.0 : 1.0);
        ASSERT_EQ(us->bestSkill(skill_Mythology, kRingMembers) >= 6, c.learned);
        us->cancelConcernLevel(concern_BanditryThreat, 0);
        us->cancelConcernLevel(concern_ChaosThreat, 0);
        Game::setVariableToInteger(QStringLiteral("banditThreat"), c.threat);
        Game::setVariableToInteger(QStringLiteral("chaosThreat"), c.threat);
        game->generateWarnings();
        EXPECT_EQ(!us->concernsWithID(concern_BanditryThreat).isEmpty(), c.warned);
        EXPECT_EQ(!us->concernsWithID(concern_ChaosThreat).isEmpty(), c.warned);
    }
}

// The bandits' and the Chaos warnings are warnings: each turn of the clan takes them away and
// makes them again while the threat lasts, so the clan holds one of each, never one more a turn;
// the rules that ask whether the clan has them hear yes; and they go with the threat.
TEST_F(GaldricTurnHooksTest, BanditsAndChaosWarningsAreMadeAnewEachTurnAndGoWithTheThreat)
{
    for (const int id : {int(concern_BanditryThreat), int(concern_ChaosThreat)}) {
        SCOPED_TRACE(id);
        ASSERT_EQ(Concern::concernWithID(id)->type(), kWarningConcern);
    }
    Game::setVariableToInteger(QStringLiteral("banditThreat"), 5);
    Game::setVariableToInteger(QStringLiteral("chaosThreat"), 5);
    for (int turn = 0; turn < 6; ++turn) {
        game->advanceTurn();
        Game::setVariableToInteger(QStringLiteral("banditThreat"), 5);
        Game::setVariableToInteger(QStringLiteral("chaosThreat"), 5);
        EXPECT_EQ(us->concernsWithID(concern_BanditryThreat).size(), 1) << turn;
        EXPECT_EQ(us->concernsWithID(concern_ChaosThreat).size(), 1) << turn;
    }
    EXPECT_TRUE(us->haveConcern(concern_BanditryThreat));
    EXPECT_TRUE(us->haveConcern(concern_ChaosThreat));

    Game::setVariableToInteger(QStringLiteral("banditThreat"), 0);
    Game::setVariableToInteger(QStringLiteral("chaosThreat"), 0);
    game->advanceTurn();
    EXPECT_TRUE(us->concernsWithID(concern_BanditryThreat).isEmpty());
    EXPECT_TRUE(us->concernsWithID(concern_ChaosThreat).isEmpty());
}

TEST_F(GaldricTurnHooksTest, ExpectedFoodOf219WarnsAnd220TellsOfAGoodYear)
{
    setExpectedFood(220);
    game->generateFoodWarnings();
    EXPECT_FALSE(us->haveConcern(629));
    EXPECT_EQ(queued(QStringLiteral("news_FoodProduction")), 1);
    EXPECT_EQ(game->queue().earliestOccurrenceOf(QStringLiteral("news_FoodProduction"))->turnsLeft(), -1);
    game->generateFoodWarnings();
    EXPECT_EQ(queued(QStringLiteral("news_FoodProduction")), 1) << "queued once";

    game->queue().clear();
    setExpectedFood(219);
    game->generateFoodWarnings();
    EXPECT_TRUE(us->haveConcern(629));
    EXPECT_EQ(queued(QStringLiteral("news_FoodProduction")), 0);
}

TEST_F(GaldricTurnHooksTest, HorsesShortOfTheFightersWarnAndTellOnce)
{
    us->setHorses(us->warriors() + us->musterFor(kDoOffensiveBattle));
    ASSERT_TRUE(game->horsesAreNotEnoughFor(kDoOffensiveBattle));
    us->clearOmenOrWarning(623);  // the start's turn warned already
    game->generateWarnings();
    EXPECT_TRUE(us->haveConcern(623));
    EXPECT_EQ(queued(QStringLiteral("news_HorseHarmful")), 1);

    us->setHorses(us->horses() + 1);
    EXPECT_FALSE(game->horsesAreNotEnoughFor(kDoOffensiveBattle));
}

TEST_F(GaldricTurnHooksTest, AClanShortOfTheMinimumsHearsTheEconomyBeforeTheEnd)
{
    const int m = Game::integerVariable(QStringLiteral("minimumViablePopulation"));
    ASSERT_GT(m, 0);
    // Below twice the minimums but above them: the economic indicators, not the end.
    us->setHerds(Game::integerVariable(QStringLiteral("minimumViableHerds")) + 1);
    ASSERT_GE(us->population(), m);
    ASSERT_FALSE(game->checkForUntenableGame());
    game->generateWarnings();
    EXPECT_EQ(queued(QStringLiteral("scene_340EconomicIndicators")), 1);
    EXPECT_EQ(queued(QStringLiteral("scene_341ItsOver")), 0);
    game->generateWarnings();
    EXPECT_EQ(queued(QStringLiteral("scene_340EconomicIndicators")), 1) << "queued once";

    // Once the indicators have run (waiting a year less than their nine to repeat), a clan
    // below the minimums hears the end.
    game->queue().clear();
    SceneMetadata* indicators = game->scripts().metadataForName(QStringLiteral("scene_340EconomicIndicators"));
    indicators->noRepeat = 8;
    us->setHerds(Game::integerVariable(QStringLiteral("minimumViableHerds")) - 1);
    game->generateWarnings();
    EXPECT_EQ(queued(QStringLiteral("scene_341ItsOver")), 1);
    EXPECT_EQ(queued(QStringLiteral("scene_340EconomicIndicators")), 0);
}

// --- The end ---------------------------------------------------------------------------------------

TEST_F(GaldricTurnHooksTest, AStarvedClanQueuesItsEndOnceHoweverOftenItIsAsked)
{
    EXPECT_FALSE(game->checkForUntenableGame()) << "a new clan can go on";
    EXPECT_EQ(queued(QStringLiteral("scene_341ItsOver")), 0);

    struct Case {
        const char* what;
        std::function<void(PlayerClan&)> starve;
    };
    const Case cases[] = {
        {"no herds", [](PlayerClan& c) { c.setHerds(0); }},
        {"too few people",
         [](PlayerClan& c) { c.setEstateSlot(estate_Commoners, health_Healthy, 0); }},
        {"no leader alive",
         [](PlayerClan& c) {
             for (Person* leader : c.leaders()) leader->setState(state_GoneForGood);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        c.starve(*us);
        for (int call = 0; call < 3; ++call) EXPECT_TRUE(game->checkForUntenableGame());
        game->generateWarnings();
        EXPECT_EQ(queued(QStringLiteral("scene_341ItsOver")), 1);
        EXPECT_EQ(game->queue().earliestOccurrenceOf(QStringLiteral("scene_341ItsOver"))->turnsLeft(), -4);
    }
}

// --- Rumours, the saga and validity ----------------------------------------------------------------

TEST_F(GaldricTurnHooksTest, TheGoalHintComesFirstThenTheRumoursOfTheYearsSinceTheSkyShook)
{
    game->setTime(7 * 11 + 10);  // year 7: any d6 is below it
    EXPECT_EQ(game->randomRumor(), QStringLiteral("news_GoalHint"));
    UseScene(game->scripts(), QStringLiteral("news_GoalHint"), game->time());

    Game::setVariableToInteger(QStringLiteral("rumorAmber"), 1);
    struct Case {
        int skyquake;  // 0: never
        const char* tag;
    };
    for (const Case& c : {Case{0, "rumorearly"}, Case{5, "rumorskyquake"}, Case{2, "rumor"}}) {
        SCOPED_TRACE(c.tag);
        Game::setVariableToInteger(QStringLiteral("skyquake"), c.skyquake);
        const QString rumor = game->randomRumor();
        ASSERT_FALSE(rumor.isEmpty());
        EXPECT_TRUE(game->scriptHasTag(rumor, QString::fromLatin1(c.tag))) << rumor.toStdString();
    }
    // With every rumour of the tag told, there is none.
    Game::setVariableToInteger(QStringLiteral("skyquake"), 5);
    for (const QString& name : ScriptsWithTag(game->scripts(), QStringLiteral("rumorskyquake"), QString(), -2, -1, true))
        game->scripts().metadataForName(name)->noRepeat = 91;
    EXPECT_TRUE(game->randomRumor().isNull());
}

TEST_F(GaldricTurnHooksTest, TheFirstYearsOmenAndTheSpecialOmenGoToTheSaga)
{
    game->setTime(10);
    game->outputOmenToSaga();
    game->finishSagaEntry();
    EXPECT_TRUE(game->saga().textOfYear(1).contains(QStringLiteral("white stag"))) << game->saga().textOfYear(1).toStdString();

    game->setTime(3 * 11 + 10);
    us->setCurrentOmen(208);
    Game::setVariableToString(QStringLiteral("gwSaga"), QStringLiteral("The grey wolf howled at the hall."));
    game->outputOmenToSaga();
    game->finishSagaEntry();
    EXPECT_TRUE(game->saga().textOfYear(4).contains(QStringLiteral("The grey wolf howled at the hall.")));
}

TEST_F(GaldricTurnHooksTest, ASceneAboutTovikIsDroppedOnceHeIsDead)
{
    ASSERT_FALSE(us->leaders().isEmpty());
    Person* tovik = us->leaders().first();
    Game::setVariableToPerson(QStringLiteral("tovik"), tovik, tovik->index());
    const QueueItemPtr about = game->queue().queueScript(QStringLiteral("news_TovikCounsel"), 0);
    const QueueItemPtr other = game->queue().queueScript(QStringLiteral("news_FoodProduction"), 0);
    ASSERT_TRUE(about && other);
    EXPECT_TRUE(game->scriptIsStillValid(*about));
    tovik->setState(state_Dead);
    EXPECT_FALSE(game->scriptIsStillValid(*about));
    EXPECT_TRUE(game->scriptIsStillValid(*other));
}

}  // namespace

// The Sacred Time recap counts horses against the clan's size, the horse warning against the
// Swords and the Bows a raid musters: with horses enough for the one and not for the other, the
// warning says whom the horses fall short for, so that the two agree.
TEST_F(GaldricTurnHooksTest, TheHorseWarningNamesTheFightersTheHorsesFallShortFor)
{
    us->setHorses(us->warriors() + us->musterFor(kDoOffensiveBattle));
    ASSERT_FALSE(us->horsesAreScant()) << "the recap says the clan has enough horses";
    us->clearOmenOrWarning(623);
    game->generateWarnings();
    const QList<const Concern*> warnings = us->concernsWithID(623);
    ASSERT_EQ(warnings.size(), 1);
    const QString name = warnings.first()->name();
    EXPECT_TRUE(name.contains(game->regularWarriorsCaption())) << name.toStdString();
}

// Over played games: at each Sacred Time the recap's horses agree with the warning the menus show
// beside it. The turn that brings Sacred Time makes the recap first and raises its warnings last,
// so a recap that looked for the warning would never see it.
TEST(GaldricPlayedWarnings, SacredTimesRecapAgreesWithTheBowsWarning)
{
    int warnedRecaps = 0;
    for (const quint32 seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        PlayedGame played(seed, 17);
        ASSERT_NO_FATAL_FAILURE(played.playYears(3, [&](PlayerClan& us) {
            if (played.game().season() != kSacredTime || played.game().year() < 1 || !us.horsesAreEnough()) return;
            const bool warned = !us.concernsWithID(concern_HorseShortage).isEmpty();
            const QString forecast = us.forecast();
            SCOPED_TRACE(forecast.toStdString());
            EXPECT_EQ(forecast.contains(QStringLiteral("have enough horses.")), !warned);
            EXPECT_EQ(forecast.contains(QStringLiteral("too few to mount all our Bows")), warned);
            if (warned) ++warnedRecaps;
        }));
    }
    EXPECT_GT(warnedRecaps, 0) << "no played Sacred Time had horses enough for the clan but not for its Bows";
}
