// Missions coming home: the scene each kind of mission and outcome queues, the ones that have no
// report (logged, dropped, the party home), what an exploring party finds half-way, and the wait
// before a foraging or horse event may happen again.
#include "chapters/GaldricGame.h"
#include "game/ConcernTypes.h"
#include "game/Mission.h"
#include "map/MapZone.h"
#include "map/WorldMap.h"
#include "model/Clan.h"
#include "model/Person.h"
#include "playerclan/PlayerClan.h"
#include "script/OSL.h"
#include "script/SceneQueue.h"
#include "script/SceneTriggers.h"
#include "script/Script.h"
#include "script/ScriptManager.h"
#include "utilities/Dice.h"
#include "GameTestSupport.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// Every roll of the rules' dice at its lowest (1) or highest.
constexpr int kLowRolls = -1;
constexpr int kHighRolls = 1;

// Starts a seeded game for each test, picks a leader and a foreign clan, empties the queue and
// sets the dice to their lowest. The helpers then build missions of that leader and clan, and
// comeDue hands one to the game as though its time had come. Tests that want the highest rolls
// change the dice themselves.
class GaldricMissionsTest : public ::testing::Test {
public:
    void SetUp() override
    {
        // The seed applies to the next game started, so it has to be set before startUnitTest.
        Game::setSeedForNextGame(77);
        // Casting the pointer gives null when the game started is of another class, so the next
        // line ends the test with a message instead of an exception.
        game = dynamic_cast<GaldricGame*>(&Game::startUnitTest());
        ASSERT_NE(game, nullptr);
        us = PlayerClan::playerClan();
        ASSERT_NE(us, nullptr);
        // Whatever the start of the game queued would spoil the tests that count items or expect
        // an empty queue.
        game->queue().clear();
        // A leader who is no trickster, so that no caravan meets trickster trouble.
        for (Person* person : us->leaders())
            if (!person->isTrickster() && !person->isDead()) leader = person;
        ASSERT_NE(leader, nullptr);
        // The check on target keeps the first clan that fits, while the loop above for the leader
        // keeps the last person who fits.
        for (Clan* clan : Clan::allClans())
            if (!clan->isPlayerClan() && !clan->isGroup() && !target) target = clan;
        ASSERT_NE(target, nullptr);
        target->setKnowledge(3);
        // Set only now, after the game has started, so that the start itself is not played with
        // forced rolls.
        Dice::setDicePreference(kLowRolls);
    }
    void TearDown() override
    {
        // The dice preference and the seed outlive the fixture object. They are put back here,
        // which googletest does even when an ASSERT has ended the test early, so the next test
        // begins with ordinary dice.
        Dice::setDicePreference(0);
        Game::reset();
        Game::setSeedForNextGame(std::nullopt);
    }

    // Uses EXPECT and not ASSERT because a function that returns a value cannot use googletest's
    // fatal checks. With an unknown zone name the test is marked failed and goes on with the point
    // (0, 0).
    QPointF centerOf(const char* zoneName) const
    {
        const MapZone* zone = WorldMap::sharedMap()->zoneWithName(QString::fromLatin1(zoneName));
        EXPECT_NE(zone, nullptr) << zoneName;
        if (!zone) return {};
        // The zone must be the one a party standing there is in.
        const MapZone* found = WorldMap::sharedMap()->zoneAtPoint(zone->center());
        EXPECT_EQ(found, zone) << zoneName << " is covered by " << (found ? found->name().toStdString() : "nothing");
        return zone->center();
    }
    std::shared_ptr<DiplomaticMission> emissary(int goal) const
    {
        auto m = std::make_shared<DiplomaticMission>();
        m->setClan(target->index());
        m->setGoal(goal);
        m->setLeader(leader->index());
        return m;
    }
    // The five goods loaded here are the 5 that later tests look for in the trade report's text
    // and in the load brought home from the destroyed clan.
    std::shared_ptr<TradeMission> caravan(int goal) const
    {
        auto m = std::make_shared<TradeMission>();
        m->setClan(target->index());
        m->setGoal(goal);
        m->setLeader(leader->index());
        m->setGoods(5);
        return m;
    }
    // The escort of two and the two mounts are the numbers that later tests expect to see added to
    // the clan's warriors and horses when the party is home. Unless a test names another zone, the
    // party stands in the Stormcliff.
    std::shared_ptr<ExplorationMission> party(int goal, int outcome, const char* zone = "Stormcliff") const
    {
        auto m = std::make_shared<ExplorationMission>();
        m->setGoal(goal);
        m->setOutcome(outcome);
        m->setLeader(leader->index());
        m->setEliteEscort(2);
        m->setMounts(2);
        const QPointF point = centerOf(zone);
        m->setX(int(point.x()));
        m->setY(int(point.y()));
        return m;
    }
    // The mission comes due in the queue; the answer is what the queue runs next.
    QueueItemPtr comeDue(const std::shared_ptr<Mission>& mission)
    {
        QueueItemPtr item = game->queue().queueMission(mission->type(), mission, 0);
        item->setName(QStringLiteral("queue_PendingMission"));
        return game->missionReturns(item);
    }
    // Looks for this very item, not for another one with the same name.
    bool queued(const QueueItemPtr& item) const { return game->queue().items().contains(item); }

    // The fixture owns none of these four. They point into the game that SetUp started and must
    // not be used once TearDown has reset it.
    GaldricGame* game = nullptr;
    PlayerClan* us = nullptr;
    Person* leader = nullptr;
    Clan* target = nullptr;
};

}  // namespace

TEST_F(GaldricMissionsTest, EachReturningMissionQueuesTheSceneThatReportsIt)
{
    // Each row holds a function and not a finished mission, so that the mission and the state it
    // depends on are made inside the loop, just before that row is checked.
    struct Case {
        const char* name;
        std::function<std::shared_ptr<Mission>()> make;
        const char* scene;
    };
    // The rows share one target. The first two set its count of emissary visits to 1 and then 0,
    // and that count alone decides between mission_Diplomacy and mission_DiplomacyFirstVisit, as
    // the missions are otherwise the same.
    const Case cases[] = {
        {"emissary with gifts",
         [&] {
             target->setVisitsByEmissary(1);
             return emissary(goal_GiveGifts);
         },
         "mission_Diplomacy"},
        {"the first emissary to a clan",
         [&] {
             target->setVisitsByEmissary(0);
             return emissary(goal_GiveGifts);
         },
         "mission_DiplomacyFirstVisit"},
        {"emissary to end a feud", [&] { return emissary(goal_ResolveFeud); }, "mission_DiplomacyFeud"},
        {"caravan", [&] { return caravan(goal_SellGoods | goal_BuyCattle); }, "news_Trade"},
        {"caravan for a treasure", [&] { return caravan(goal_BuyTreasure); }, "mission_TradeTreasure"},
        {"explorers back", [&] { return party(goal_Explore, outcome_Return); }, "news_ExplorationReturns"},
        {"spirit seekers back", [&] { return party(goal_SearchForSpirits, outcome_Return); }, "news_SpiritHuntReturns"},
        {"foragers back", [&] { return party(goal_Forage, outcome_Return); }, "news_ForagingReturns"},
        {"horse hunters back", [&] { return party(goal_CaptureHorses, outcome_Return); }, "news_CaptureHorsesReturns"},
        {"spirit search report", [&] { return party(goal_SearchForSpirits, outcome_ReturnWithReport); }, "news_SpiritHunt"},
        {"spirit search at home", [&] { return party(goal_SearchForSpiritsAtHome, outcome_ReturnWithReport); }, "news_SpiritHunt"},
        {"foraging report", [&] { return party(goal_Forage, outcome_ReturnWithReport); }, "news_Foraged"},
        {"foraging at home", [&] { return party(goal_ForageAtHome, outcome_ReturnWithReport); }, "news_Foraged"},
        {"horse report", [&] { return party(goal_CaptureHorses, outcome_ReturnWithReport); }, "news_CaptureHorses"},
        {"horses at home", [&] { return party(goal_CaptureHorsesAtHome, outcome_ReturnWithReport); }, "news_CaptureHorses"},
        // The lowest roll draws the first of the chapter's home explorations.
        {"exploring at home", [&] { return party(goal_ExploreAtHome, outcome_ReturnWithReport); }, "scene_ExploreFord"},
        // A zone with a scene of its own reports with it.
        {"exploring the Stormcliff", [&] { return party(goal_Explore, outcome_ReturnWithReport); }, "scene_StormcliffReturn"},
        {"a party with its own scene",
         [&] {
             auto m = party(goal_Explore, outcome_ReturnWithScript);
             m->setScriptName(QStringLiteral("news_ExploredCrystal"));
             // The check after the loop expects this value in triggerValue. Keep this row last,
             // since a later row's mission could write the variable again.
             m->setValue(41);
             return m;
         },
         "news_ExploredCrystal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each row, or the reports of earlier rows would be counted in the size
        // checked below.
        game->queue().clear();
        const std::shared_ptr<Mission> mission = c.make();
        const QueueItemPtr result = comeDue(mission);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->name(), QString::fromLatin1(c.scene));
        // comeDue put the mission itself in the queue, so a single item, together with the next
        // check that it is the report, also shows that the mission was taken out.
        EXPECT_EQ(game->queue().items().size(), 1) << "only the report is queued";
        EXPECT_TRUE(queued(result));
        EXPECT_LE(result->turnsLeft(), 0) << "the report runs now";
        EXPECT_EQ(leader->location(), kMissionLocationHome) << "the leader is home";
    }
    // The value carried by the last row's mission has reached the script variable that its scene
    // can read.
    EXPECT_EQ(Game::integerVariable(QStringLiteral("triggerValue")), 41);
}

// Unlike the tests that use comeDue, this one sends the mission with sendMission and lets the
// queue bring it back, so the way out, the half-way point and the return are run in one piece.
TEST_F(GaldricMissionsTest, ASentPartyComesBackThroughTheQueueWithItsReport)
{
    struct Case {
        const char* name;
        std::function<std::shared_ptr<Mission>()> make;
        // Names in the order in which they must run; a scene too many, one too few or two
        // exchanged fails the comparison.
        QStringList reports;
    };
    const Case cases[] = {
        {"an emissary", [&] { return emissary(goal_GiveGifts); }, {QStringLiteral("mission_DiplomacyFirstVisit")}},
        {"a caravan opening a route", [&] { return caravan(goal_EstablishRoute); }, {QStringLiteral("news_Trade")}},
        // Half-way the Stormcliff's special scene, then the place's own report.
        {"explorers", [&] { return party(goal_Explore, outcome_Success); },
         {QStringLiteral("scene_StormcliffWreck"), QStringLiteral("scene_StormcliffReturn")}},
    };
    // Out of winter, and certain to come back.
    game->setTime(3 * 11 + 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game->queue().clear();
        const std::shared_ptr<Mission> mission = c.make();
        // The count is taken before two warriors are added, enough for the explorers' escort of
        // two. At the end the total must again be this number plus two; an escort that never came
        // home would leave it two short.
        const int warriors = us->warriors();
        us->setWarriors(warriors + 2);
        // The highest rolls on the way out: no loss, no bandits.
        Dice::setDicePreference(kHighRolls);
        game->sendMission(mission);
        // The return is played with the lowest rolls because these find the Stormcliff's special
        // scene half-way. With the highest rolls the explorers would bring only the place's own
        // report.
        Dice::setDicePreference(kLowRolls);
        QStringList reports;
        // Stops as soon as the queue is empty. The limit of twelve turns keeps a mission that
        // never finishes from hanging the test; its missing report then shows in the comparison
        // below.
        for (int turn = 0; turn < 12 && !game->queue().items().isEmpty(); ++turn) {
            // A turn is imitated by lowering the counters alone, so nothing else that a real turn
            // would do can add scenes or change the clan's warriors.
            for (const QueueItemPtr& item : game->queue().items()) item->setTurnsLeft(item->turnsLeft() - 1);
            // One turn may have several items due, hence the inner loop. Each scene is dequeued
            // once noted, so that the loop moves on to the next.
            while (QueueItemPtr next = game->queue().runnableItemConvertedToSceneWithOSL(game->osl())) {
                // A mission that comes due must have been turned into the scene that tells of it
                // before the queue hands it out.
                EXPECT_FALSE(next->isMission());
                reports.append(next->name());
                game->queue().dequeueItem(next);
            }
        }
        EXPECT_EQ(reports, c.reports);
        EXPECT_EQ(us->warriors(), warriors + 2) << "the escort is home";
    }
}

// The zone WasHere marks where the stone was last seen. The return of a party whose scene is the
// stone's must move that zone to the party's own position, and a return with another scene must
// leave it alone.
TEST_F(GaldricMissionsTest, MeetingTheTravellingStoneMovesIt)
{
    WorldMap* map = WorldMap::sharedMap();
    MapZone* wasHere = map->zoneWithName(QStringLiteral("WasHere"));
    ASSERT_NE(wasHere, nullptr);
    auto met = party(goal_Explore, outcome_ReturnWithScript, "BlackTarn");
    met->setScriptName(QStringLiteral("scene_322TravelingStone"));
    // The two places must differ at first, or the check after the return would pass without
    // anything having moved.
    ASSERT_NE(wasHere->center(), met->center());
    const QueueItemPtr result = comeDue(met);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->name(), QStringLiteral("scene_322TravelingStone"));
    EXPECT_EQ(wasHere->center(), met->center()) << "the stone was last seen where the party met it";

    // Any other scene leaves it where it was.
    auto other = party(goal_Explore, outcome_ReturnWithScript, "Stormcliff");
    other->setScriptName(QStringLiteral("news_ExploredCrystal"));
    ASSERT_NE(comeDue(other), nullptr);
    // The second party stood in the Stormcliff, so a move made for the wrong scene would show
    // here.
    EXPECT_EQ(wasHere->center(), met->center());
}

TEST_F(GaldricMissionsTest, BanditsOnThePartysWayAreASceneOfTheirOwn)
{
    // Turn 35, the same time that the round trip test uses to be out of winter.
    game->setTime(3 * 11 + 2);
    Game::setVariableToInteger(QStringLiteral("forceBanditAttack"), 1);
    // The highest rolls mean no bandits in the round trip test above, so the attack here can only
    // come from the forcing variable.
    Dice::setDicePreference(kHighRolls);
    game->sendMission(party(goal_Explore, outcome_Success));
    // Asked for straight after sending, with no turn passed: the attack is due at once and does
    // not wait for the party's return.
    const QueueItemPtr attack = game->queue().runnableItemConvertedToSceneWithOSL(game->osl());
    ASSERT_NE(attack, nullptr);
    EXPECT_EQ(attack->name(), QStringLiteral("mission_ExplorationBanditAttack"));
    const QString text = game->textFromRunningScript(attack->name());
    EXPECT_TRUE(text.startsWith(QStringLiteral("Bandits fell on %1’s party").arg(leader->name()))) << text.toStdString();
}

TEST_F(GaldricMissionsTest, TheReportsTellTheClanVisited)
{
    // The reports count the visit, which the chapter's news of a people visited hears. An
    // emissary's gifts win a tenth of their worth in goodwill, and one more, at most nine; empty
    // hands win a hearing and nothing more.
    struct Gifts {
        int goods;
        int likesGained;
        const char* said;
    };
    // Worked through: 25 goods give 2 and one more, so 3; 35 give 3 and one more, so 4; 200 would
    // give 21 and is held at 9. No goods give 0, without the one more.
    const Gifts cases[] = {
        {0, 0, "came with empty hands"},
        {25, 3, "taken with courtesy"},
        {35, 4, "the whole hall came to look"},
        {200, 9, "the whole hall came to look"},
    };
    // Counts along with the clan's own count, which goes up by one per row. The row with empty
    // hands is therefore the first visit and is told by the first visit's scene, the other three
    // by the ordinary one.
    int visits = 0;
    for (const Gifts& c : cases) {
        SCOPED_TRACE(c.goods);
        game->queue().clear();
        // Set back to zero in each row, so that the value read below is the gain of this visit
        // alone.
        target->setLikesUs(0);
        auto mission = emissary(goal_GiveGifts);
        mission->setGoods(c.goods);
        const QueueItemPtr gifts = comeDue(mission);
        ASSERT_NE(gifts, nullptr);
        // Getting the text means running the script, and the script is what counts the visit and
        // adds the goodwill. The checks on the target have to come after this line.
        const QString text = game->textFromRunningScript(gifts->name());
        EXPECT_EQ(target->visitsByEmissary(), ++visits);
        EXPECT_EQ(target->likesUs(), c.likesGained);
        EXPECT_TRUE(text.contains(QString::fromLatin1(c.said))) << text.toStdString();
    }

    game->queue().clear();
    const QueueItemPtr trade = comeDue(caravan(goal_SellGoods | goal_BuyGoods));
    ASSERT_NE(trade, nullptr);
    const QString text = game->textFromRunningScript(trade->name());
    // The emissaries sent above have a count of their own, so this is the clan's first caravan.
    EXPECT_EQ(target->visitsByCaravan(), 1);
    EXPECT_TRUE(text.contains(QStringLiteral("We traded 5 cows’ worth of goods for "))) << text.toStdString();
}

// A clan that counts us friends after an emissary's visit offers an alliance a season later, while
// the clan has room for one more ally; sworn, the alliance holds, and refused, it costs goodwill.
TEST_F(GaldricMissionsTest, AFriendOffersAnAllianceThatTheClanMaySwearOrRefuse)
{
    // Brings an emissary home, runs his report and looks for the offer which that report may have
    // queued. The queue is emptied first, so an offer found belongs to this visit; null means that
    // none was made.
    const auto visit = [&] {
        game->queue().clear();
        const QueueItemPtr report = comeDue(emissary(goal_GiveGifts));
        EXPECT_NE(report, nullptr);
        if (report) game->runScript(report->name());
        return game->queue().earliestOccurrenceOf(QStringLiteral("scene_AllianceOffered"));
    };
    target->setLikesUs(20);
    EXPECT_EQ(visit(), nullptr) << "no offer from a clan that is not yet a friend";

    struct Answer {
        int response;
        bool allied;
        int likesAfter;
    };
    // Both answers start from a goodwill of 59. Swearing leaves it there, and refusing costs ten:
    // 59 - 10 = 49.
    for (const Answer& answer : {Answer{1, true, 59}, Answer{2, false, 49}}) {
        SCOPED_TRACE(answer.response);
        // The first answer leaves the clans allied, and an ally makes no offer, so the alliance is
        // undone before the second.
        target->setHaveAlliance(false);
        target->setLikesUs(59);
        const QueueItemPtr offer = visit();
        ASSERT_NE(offer, nullptr);
        // The offer has to carry the clan that makes it, because the scene runs later, when the
        // emissary's mission is over.
        EXPECT_EQ(offer->clan(), target->index());
        EXPECT_GT(offer->turnsLeft(), 0) << "the offer comes later, not with the report";
        // The scene is run by hand here, so the item's variables, the offering clan among them,
        // must be set before the script starts.
        game->setVariablesForQueueItem(*offer);
        const std::unique_ptr<Script> scene = Script::scriptWithName(game->scripts(), offer->name());
        OSL runner(&game->osl());
        scene->runWithOSL(runner);
        ASSERT_EQ(scene->responseCount(), 2);
        // Responses are numbered from 1, so 1 swears the alliance and 2, the last of the two,
        // refuses it.
        scene->doResponse(answer.response);
        EXPECT_EQ(target->haveAlliance(), answer.allied);
        EXPECT_EQ(target->likesUs(), answer.likesAfter);
        scene->completed();
    }

    // An ally of long standing is feasted, and offers nothing more.
    target->setHaveAlliance(true);
    target->setLikesUs(59);
    EXPECT_EQ(visit(), nullptr);
    // The target must be no ally itself from here on, or the missing offer would be explained by
    // that and not by the lack of room.
    target->setHaveAlliance(false);
    // No room for another ally: no offer.
    QList<Clan*> others;
    for (Clan* clan : Clan::allClans())
        if (clan != target && !clan->isPlayerClan() && !clan->isGroup() && clan->isActive()) others.append(clan);
    // With fewer clans than the limit the allies could not be filled up, and the loop below would
    // read past the end of the list.
    ASSERT_GE(others.size(), game->maxAllies());
    for (int i = 0; i < game->maxAllies(); ++i) others.at(i)->setHaveAlliance(true);
    target->setLikesUs(59);
    // Goodwill is 59 and the target is no ally, just as when the offer was made above; only the
    // allies already held stand in the way.
    EXPECT_EQ(visit(), nullptr);
}

// A caravan sent to open a trading road opens one: the clan trades with the other from then on
// (the season's market counts it), which is glad of it; a caravan on a road already open brings
// home small goods.
TEST_F(GaldricMissionsTest, ACaravanOpensATradingRoadAndTravelsIt)
{
    // Goodwill and trade start from nothing, so that the 2 expected below is the gain from opening
    // the road, and the first caravan finds no road open.
    target->setLikesUs(0);
    target->setHaveTrade(false);
    const int partners = us->tradingPartners();
    // A road's caravan carries nothing to sell.
    const auto road = [&] {
        auto m = caravan(goal_EstablishRoute);
        m->setGoods(0);
        return m;
    };
    const QueueItemPtr opened = comeDue(road());
    ASSERT_NE(opened, nullptr);
    const QString first = game->textFromRunningScript(opened->name());
    EXPECT_TRUE(target->haveTrade());
    EXPECT_EQ(us->tradingPartners(), partners + 1);
    EXPECT_EQ(target->likesUs(), 2);
    EXPECT_TRUE(first.contains(QStringLiteral("agreed to a trading road"))) << first.toStdString();

    game->queue().clear();
    // Read after the first caravan is home, so that only the second one's gain is measured.
    const int goods = us->goods();
    // The same mission as before, goal and load alike. What makes it a journey on an open road is
    // that the first caravan has left haveTrade set.
    const QueueItemPtr travelled = comeDue(road());
    ASSERT_NE(travelled, nullptr);
    const QString second = game->textFromRunningScript(travelled->name());
    // The caravan carried no goods of its own, so the five are what the road yields and not a load
    // brought back.
    EXPECT_EQ(us->goods(), goods + 5);
    EXPECT_TRUE(second.contains(QStringLiteral("well worn"))) << second.toStdString();
}

TEST_F(GaldricMissionsTest, MissionsToTheDestroyedClanBringTheirLoadHome)
{
    Game::setVariableToClan(QStringLiteral("destroyedClan"), target);
    // Read once, before the loop, so the expected totals add up through the test: 7 and 7 from the
    // two emissaries, then 5 from the caravan.
    const int goods = us->goods();
    for (int goal : {int(goal_GiveGifts), int(goal_ResolveFeud)}) {
        game->queue().clear();
        auto gifts = emissary(goal);
        gifts->setGoods(7);
        const QueueItemPtr result = comeDue(gifts);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->name(), QStringLiteral("mission_EmissaryCrater"));
    }
    EXPECT_EQ(us->goods(), goods + 14) << "both emissaries' gifts came back";

    game->queue().clear();
    auto cargo = caravan(goal_SellGoods | goal_BuyCattle);
    cargo->setHerds(4);
    const int herds = us->herds();
    // The caravan was sent to buy cattle. That the other clan's herds stay the same shows that no
    // purchase took place, while our own four herds come back unsold.
    const int theirHerds = target->herds();
    const QueueItemPtr result = comeDue(cargo);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->name(), QStringLiteral("mission_CaravanCrater"));
    EXPECT_EQ(us->goods(), goods + 14 + 5);
    EXPECT_EQ(us->herds(), herds + 4);
    EXPECT_EQ(target->herds(), theirHerds) << "nothing is bought where nobody is left";
}

TEST_F(GaldricMissionsTest, AMissionNothingReportsIsLoggedAndDroppedWithItsPartyHome)
{
    struct Case {
        const char* name;
        std::function<std::shared_ptr<Mission>()> make;
        const char* logged;
    };
    const Case cases[] = {
        {"a party that succeeded", [&] { return party(goal_Explore, outcome_Success); }, "unexpected outcome_Success"},
        {"a party interrupted", [&] { return party(goal_Forage, outcome_Interruption); }, "unexpected outcome_Interruption"},
        {"a party aborted", [&] { return party(goal_Explore, outcome_Aborted); }, "unexpected outcome_Aborted"},
        {"a mission of no kind",
         [&] {
             // A plain Mission, not one of the derived kinds, has the type -1 that the log is
             // expected to name. It still has a leader, an escort and mounts, which must come home
             // like those of the other rows.
             auto m = std::make_shared<Mission>();
             m->setLeader(leader->index());
             m->setEliteEscort(2);
             m->setMounts(2);
             return m;
         },
         "unexpected mission type -1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game->queue().clear();
        // Puts the leader away from home first, so that finding him at home below shows that the
        // return moved him.
        leader->setLocation(kMissionLocationExploring);
        // The party was never really sent, so its two warriors and two mounts were not taken from
        // the clan. Bringing them home therefore raises both counts by two above these.
        const int warriors = us->warriors();
        const int horses = us->horses();
        // Must exist before the mission comes due, as the message is written during the return.
        LogCapture log;
        EXPECT_EQ(comeDue(c.make()), nullptr);
        EXPECT_TRUE(game->queue().items().isEmpty()) << "nothing is queued, not even an item without a scene";
        EXPECT_TRUE(log.contains(QString::fromLatin1(c.logged))) << log.lines().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(us->warriors(), warriors + 2) << "the escort is back";
        EXPECT_EQ(us->horses(), horses + 2);
        EXPECT_EQ(leader->location(), kMissionLocationHome);
    }
}

TEST_F(GaldricMissionsTest, AMidpointWithNothingToTellLeavesTheQueue)
{
    // The Glacier offers nothing before the clan has seen it from outside.
    auto midpoint = party(goal_Explore, outcome_Midpoint, "Glacier");
    // An unrelated scene, due in three turns. It must be the one item left afterwards, which shows
    // that the mission was removed and nothing else was touched.
    const QueueItemPtr other = game->queueScript(QStringLiteral("news_ExploredMisc"), 3);
    EXPECT_EQ(comeDue(midpoint), nullptr);
    EXPECT_EQ(game->queue().items(), QList<QueueItemPtr>{other});
    EXPECT_NE(leader->location(), kMissionLocationAboutToRun) << "no scene is about to run";
}

TEST_F(GaldricMissionsTest, TheGlacierShowsItsSecretOnlyAfterItHasBeenSeen)
{
    struct Case {
        int seen;  // runs of the Glacier's own report
        int rolls;
        bool offered;
    };
    // Not seen from outside, the secret stays hidden even with the lowest rolls. Seen once, it
    // depends on the dice: the lowest find it and the highest miss it. Seen twice or more, it is
    // offered even with the highest rolls.
    const Case cases[] = {
        {0, kLowRolls, false}, {1, kLowRolls, true}, {1, kHighRolls, false}, {2, kHighRolls, true}, {3, kHighRolls, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "seen " << c.seen << " rolls " << c.rolls);
        // Writes the number of runs straight into the script's record, as if the report had been
        // told that often, without running it.
        if (SceneMetadata* report = game->scripts().metadataForName(QStringLiteral("news_ExploredGlacier"))) report->used = c.seen;
        Dice::setDicePreference(c.rolls);
        auto midpoint = party(goal_Explore, outcome_Midpoint, "Glacier");
        EXPECT_EQ(game->explorationForMidpointOfMission(*midpoint),
                  c.offered ? QStringLiteral("scene_307GlacierThere") : QString());
    }
    // Once it has been shown it is never offered again.
    UseScene(game->scripts(), QStringLiteral("scene_307GlacierThere"), game->time());
    // The last row has left the report seen three times, which brings the offer whatever the dice.
    // So the empty answer can only come from the scene having been used.
    auto midpoint = party(goal_Explore, outcome_Midpoint, "Glacier");
    EXPECT_TRUE(game->explorationForMidpointOfMission(*midpoint).isEmpty());
}

TEST_F(GaldricMissionsTest, AForcedMidpointGivesTheForcedSceneOrTheZonesSpecial)
{
    // The highest rolls miss the Stormcliff's chance of its special scene.
    Dice::setDicePreference(kHighRolls);
    // A party in the Stormcliff. The high rolls stay in force for the next three answers, so the
    // two scenes found come from the forcing variables and not from luck.
    auto midpoint = party(goal_Explore, outcome_Midpoint);
    EXPECT_TRUE(game->explorationForMidpointOfMission(*midpoint).isEmpty());
    Game::setVariableToInteger(QStringLiteral("forceMission"), 1);
    EXPECT_EQ(game->explorationForMidpointOfMission(*midpoint), QStringLiteral("scene_StormcliffWreck"));
    // Set while forceMission is still 1: the scene that is named wins over the zone's special
    // scene.
    Game::setVariableToString(QStringLiteral("forceMissionScript"), QStringLiteral("news_ExploredCrystal"));
    EXPECT_EQ(game->explorationForMidpointOfMission(*midpoint), QStringLiteral("news_ExploredCrystal"));

    // Unforced, the lowest rolls find the special scene, which the midpoint then queues.
    Game::setVariableToInteger(QStringLiteral("forceMission"), 0);
    // Writing the integer 0 clears the name stored here as a string. Left in place, it would still
    // decide the answer.
    Game::setVariableToInteger(QStringLiteral("forceMissionScript"), 0);
    Dice::setDicePreference(kLowRolls);
    const QueueItemPtr result = comeDue(party(goal_Explore, outcome_Midpoint));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->name(), QStringLiteral("scene_StormcliffWreck"));
    // A scene half-way does not bring the party home, unlike the reports of a return.
    EXPECT_EQ(leader->location(), kMissionLocationAboutToRun) << "the party is still away, its scene about to run";
}

TEST_F(GaldricMissionsTest, AnEventHalfWayComesAgainOnlyMoreThanThirtyThreeTurnsAfterItsLastRun)
{
    struct Kind {
        int goal;
        const char* event;  // what the lowest rolls draw
    };
    const Kind kinds[] = {{goal_Forage, "news_ForagingVerdani"}, {goal_CaptureHorses, "news_HorsesVsGriffins"}};
    // Chosen high enough for round sums: 33 turns later, at turn 153, the event must still wait,
    // and at turn 154 it may come.
    const int lastRun = 120;
    struct Case {
        int turnsSince;
        bool happens;
    };
    const Case cases[] = {{32, false}, {33, false}, {34, true}, {200, true}};
    for (const Kind& kind : kinds) {
        const QString event = QString::fromLatin1(kind.event);
        // The BlackTarn lies away from the clan's lands, on which foragers and horse hunters meet
        // nothing half-way.
        auto midpoint = party(kind.goal, outcome_Midpoint, "BlackTarn");
        auto answer = [&] {
            return kind.goal == goal_Forage ? game->foragingForMidpointOfMission(*midpoint) : game->horsesForMidpointOfMission(*midpoint);
        };
        // Never run: it happens whatever the time.
        game->setTime(lastRun + 1);
        // The time is turn 121. Had the event last run at turn 120 it would be refused now, so
        // this shows that an event that never ran has no wait to keep.
        EXPECT_EQ(answer(), event) << kind.event;
        UseScene(game->scripts(), event, lastRun);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << kind.event << " " << c.turnsSince << " turns since");
            game->setTime(lastRun + c.turnsSince);
            EXPECT_EQ(answer(), c.happens ? event : QString());
            // Asks the rule itself as well, so that a failure shows whether the wait or the draw
            // of the event is at fault.
            EXPECT_EQ(game->midpointEventMayRepeat(event), c.happens);
        }
        // The highest roll misses the chapter's chance of an event at all.
        Dice::setDicePreference(kHighRolls);
        // The last row has set the time to 200 turns after the last run, so the wait is long over
        // and only the dice can make the answer empty.
        EXPECT_TRUE(answer().isEmpty());
        // The next kind needs the lowest rolls again to draw its event.
        Dice::setDicePreference(kLowRolls);
    }
}

TEST_F(GaldricMissionsTest, OnTheClansLandsForagersAndHorseHuntersFindNothingOnTheWay)
{
    // The dice are at their lowest, which draws an event for foragers and horse hunters at the
    // BlackTarn. Here the place alone makes the difference.
    for (int goal : {int(goal_Forage), int(goal_CaptureHorses), int(goal_SearchForSpirits)}) {
        auto midpoint = party(goal, outcome_Midpoint, "Stormcliff");
        EXPECT_TRUE(game->explorationForMidpointOfMission(*midpoint).isEmpty()) << goal;
    }
    // The forcing variables of testers win everywhere.
    Game::setVariableToString(QStringLiteral("forceForagingScript"), QStringLiteral("news_ForagingBear"));
    // Still the Stormcliff, the default place, so the forced script overrides the very rule
    // checked in the loop.
    EXPECT_EQ(game->explorationForMidpointOfMission(*party(goal_Forage, outcome_Midpoint)), QStringLiteral("news_ForagingBear"));
}

TEST_F(GaldricMissionsTest, OnlyAShamanMeetsSpiritsAwayFromTheClansLands)
{
    // The same mission serves all three checks. First only the leader's deity changes and then
    // only the dice, so each answer has one cause.
    auto midpoint = party(goal_SearchForSpirits, outcome_Midpoint, "BlackTarn");
    leader->setDeity(3);
    EXPECT_TRUE(game->spiritHuntForMidpointOfMission(*midpoint).isEmpty());
    leader->setDeity(502);
    EXPECT_EQ(game->spiritHuntForMidpointOfMission(*midpoint), QStringLiteral("news_HostileSpirit"));
    Dice::setDicePreference(kHighRolls);
    EXPECT_TRUE(game->spiritHuntForMidpointOfMission(*midpoint).isEmpty()) << "the chance of a spirit missed";
}

// Runs without the fixture, with a script bundle and a map zone of its own, because the place and
// its report are made for this test.
TEST(GaldricMissionsPlaces, TheSinkholeWhileItBeckonsIsNoRiskAndIsWhatThePartyReports)
{
    // Comes before the start of the game, which is to run with this script.
    GameTestBundle bundle(QStringLiteral("scene news_ExploredSinkhole\ntrigger news\n    Text \"The ground has opened.\"\n    R\n"));
    Game::setSeedForNextGame(5);
    auto& game = dynamic_cast<GaldricGame&>(Game::startUnitTest());
    auto zone = std::make_unique<MapZone>(QStringLiteral("Nasquell"), QRectF(40, 40, 30, 30));
    zone->setFlags(kZoneRectangle | kZoneNotClanZone);
    zone->setPriority(2);
    // The map takes over the zone; the pointer it gives back is used for the positions below.
    const MapZone* sinkhole = WorldMap::sharedMap()->appendZone(std::move(zone));
    ExplorationMission party;
    party.setGoal(goal_Explore);
    party.setOutcome(outcome_ReturnWithReport);
    party.setX(int(sinkhole->center().x()));
    party.setY(int(sinkhole->center().y()));
    // Everything below depends on the party standing in the new zone and not in another that
    // covers the same point.
    ASSERT_EQ(WorldMap::sharedMap()->zoneAtPoint(party.center()), sinkhole);

    // The qualified call goes past the chapter's own version and gives the general game's risk,
    // the measure for the checks that follow. It must be above zero, or a risk of 0 at the
    // sinkhole would prove nothing.
    const int risk = game.Game::riskOfMissionLoss(party);
    ASSERT_GT(risk, 0);
    EXPECT_EQ(game.riskOfMissionLoss(party), risk) << "an ordinary place";
    EXPECT_NE(game.explorationReportForMission(party), QStringLiteral("news_ExploredSinkhole"));
    // This variable alone turns the ordinary place into the one that beckons: the party has not
    // moved, yet its risk falls to 0 and its report changes.
    Game::setVariableToInteger(QStringLiteral("sinkholeOpportunity"), 1);
    EXPECT_EQ(game.riskOfMissionLoss(party), 0);
    EXPECT_EQ(game.explorationReportForMission(party), QStringLiteral("news_ExploredSinkhole"));
    // Beside it the risk is the game's.
    party.setX(int(sinkhole->bounds().right()) + 40);
    // The zone's right edge is at 40 + 30 = 70, so the party now stands at x = 110, outside it.
    // The variable is still set, which shows that the risk is lifted only at the sinkhole itself.
    EXPECT_EQ(game.riskOfMissionLoss(party), game.Game::riskOfMissionLoss(party));
}

TEST(GaldricMissionsPlaces, TheNamedPlacesOfferTheirScenesHalfWay)
{
    GameTestBundle bundle(QStringLiteral(
        "scene scene_302TuvelThere\ntrigger named\n    R\n"
        "scene scene_312LittleTuvelThere\ntrigger named\n    R\n"
        "scene news_312SpringGate\ntrigger news\n    R\n"
        "scene scene_301CaveThere\ntrigger named\n    R\n"
        "scene scene_308GroveThere\ntrigger named\n    R\n"
        "scene news_314TradePostCheck\ntrigger news\n    R\n"
        "scene news_320PitCheck\ntrigger news\n    R\n"));
    Game::setSeedForNextGame(6);
    auto& game = dynamic_cast<GaldricGame&>(Game::startUnitTest());
    // The functions in setUp run after the shared variables have been cleared, so a row states
    // only what differs from zero.
    struct Case {
        const char* name;
        const char* zone;
        std::function<void()> setUp;
        int rolls;  // -1 every roll its lowest, 1 its highest
        const char* scene;
    };
    const auto set = [](const char* name, int value) { Game::setVariableToInteger(QString::fromLatin1(name), value); };
    // Several rows differ in one thing only. With a chance of 50, the lowest roll finds the cave's
    // scene and the highest finds none. Grove2 has its scene at difficulty 2 and none at 0, while
    // Grove1 has another even at 0. An empty string means that no scene is offered.
    const Case cases[] = {
        {"Tuvel before the spring, low roll", "Tuvel1", [] {}, -1, "scene_312LittleTuvelThere"},
        {"Tuvel before the spring, high roll", "Tuvel1", [] {}, 1, "scene_302TuvelThere"},
        {"the spring's own Tuvel, marked", "Tuvel2",
         [&] { Game::setVariableToString(QStringLiteral("springArea"), QStringLiteral("Tuvel2")); set("springMarked", 1); }, 1,
         "news_312SpringGate"},
        {"the spring's own Tuvel, unmarked", "Tuvel3",
         [&] { Game::setVariableToString(QStringLiteral("springArea"), QStringLiteral("Tuvel3")); }, 1, ""},
        {"another Tuvel than the spring's", "Tuvel4",
         [&] { Game::setVariableToString(QStringLiteral("springArea"), QStringLiteral("Tuvel1")); }, 1, "scene_302TuvelThere"},
        {"a cave within Ombrisa's chance", "BearCave", [&] { set("ombrisaChance", 50); }, -1, "scene_301CaveThere"},
        {"a cave beyond it", "WolfCave", [&] { set("ombrisaChance", 50); }, 1, ""},
        {"a grove at a hard difficulty", "Grove2", [&] { set("difficultyLevel", 2); }, -1, "scene_308GroveThere"},
        {"a grove at an easy one", "Grove2", [&] { set("difficultyLevel", 0); }, -1, ""},
        {"a grove of the Ruskavi", "Grove1", [&] { set("difficultyLevel", 0); }, -1, "scene_243RuskaviThere"},
        {"Gelvast visited", "Gelvast", [&] { set("gelvastVisited", 1); }, 1, "news_314TradePostCheck"},
        {"Gelvast unvisited", "Gelvast", [] {}, 1, ""},
        {"the dog hills, low roll", "DogHills", [] {}, -1, "scene_243RuskaviThere"},
        {"the dog hills, high roll", "DogHills", [] {}, 1, ""},
        {"the stones after Wennic", "Stones", [&] { set("wennicRedux", 1); }, 1, "news_320PitCheck"},
        {"a place with nothing of its own", "Meadow", [] {}, -1, ""},
    };
    // Sets each new zone in a free square of a grid, 50 apart and 30 wide, so 20 lie between
    // neighbours. The third, with placed at 2, begins at x = 120. Sixteen fit in a row, and a
    // seventeenth would begin the next at y = 70. The zones of earlier rows stay on the map, some
    // under the same name.
    int placed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what an earlier row may have left, springArea included, which some rows set to a
        // string. The variables for the caves found are not in this list, as they are read after
        // the loop.
        for (const char* name : {"springArea", "springMarked", "ombrisaChance", "gelvastVisited", "wennicRedux", "difficultyLevel"})
            set(name, 0);
        c.setUp();
        // Each case's place of its own, apart from the others and above the lands.
        auto zone = std::make_unique<MapZone>(QString::fromLatin1(c.zone), QRectF(20 + 50 * (placed % 16), 20 + 50 * (placed / 16), 30, 30));
        ++placed;
        zone->setFlags(kZoneRectangle | kZoneNotClanZone);
        zone->setPriority(2);
        const MapZone* place = WorldMap::sharedMap()->appendZone(std::move(zone));
        ExplorationMission party;
        party.setGoal(goal_Explore);
        party.setOutcome(outcome_Midpoint);
        party.setX(int(place->center().x()));
        party.setY(int(place->center().y()));
        // A row is only worth checking if its own zone is the one found under the party.
        ASSERT_EQ(WorldMap::sharedMap()->zoneAtPoint(party.center()), place);
        // The dice are forced for this one question and freed straight after, since there is no
        // fixture here to put them back.
        Dice::setDicePreference(c.rolls);
        EXPECT_EQ(game.explorationForMidpointOfMission(party), QString::fromLatin1(c.scene));
        Dice::setDicePreference(0);
    }
    EXPECT_EQ(Game::integerVariable(QStringLiteral("foundBearCave")), 1) << "the cave found is remembered";
    // The party at WolfCave missed its chance, so that cave must not be noted as found.
    EXPECT_EQ(Game::integerVariable(QStringLiteral("foundWolfCave")), 0);
}

// The emissary's report of a first visit reads with any name the player gives the clan: the
// clan's name is a proper name, never "the Redbank", and the report names it where it should.
TEST_F(GaldricMissionsTest, TheFirstVisitsReportReadsWithAnyClanName)
{
    Clan* other = nullptr;
    for (Clan* clan : Clan::allClans())
        if (clan != us && !clan->isGroup()) other = clan;
    ASSERT_NE(other, nullptr);
    const QString original = us->name();
    for (const char* name : {"Redbank", "Varnmark", "Galdrings", "Ashgrove"}) {
        // One report with empty hands and one with rich gifts, because the two are told in
        // different words and only the second must name the clan.
        for (const int gifts : {0, 40}) {
            SCOPED_TRACE(std::string(name) + " gifts " + std::to_string(gifts));
            us->setName(QString::fromLatin1(name));
            // The report is run without a mission coming home, so the leader, the clan visited and
            // the worth of the gifts are set by hand.
            Game::setVariableToPerson(QStringLiteral("expeditionLeader"), leader, leader->index());
            Game::setVariableToClan(QStringLiteral("otherClan"), other);
            Game::setVariableToInteger(QStringLiteral("gifts"), gifts);
            const QString text = game->textFromRunningScript(QStringLiteral("mission_DiplomacyFirstVisit"));
            ASSERT_FALSE(text.isEmpty());
            // Ignoring case also catches a sentence that begins with "The" before the name.
            EXPECT_FALSE(text.contains(QStringLiteral("the %1").arg(QLatin1String(name)), Qt::CaseInsensitive)) << text.toStdString();
            if (gifts >= 30) {
                EXPECT_TRUE(text.contains(QLatin1String(name))) << text.toStdString();
            }
        }
    }
    us->setName(original);
}

// The first harvest's news agrees with the Wealth screen's concerns: while the crops are poor
// (the clan raided in the planting or the harvest) it is not told as a heavy harvest.
TEST_F(GaldricMissionsTest, TheFirstHarvestsNewsAgreesWithPoorCrops)
{
    Game::setVariableToInteger(QStringLiteral("fieldsPlanted"), 1);
    // The good harvest has to come first: the raid's effect on the crops stays with the clan, and
    // the other branch asserts that there is none.
    for (const bool poor : {false, true}) {
        SCOPED_TRACE(poor);
        if (poor) {
            game->setTime(3 * 11 + 1);  // the planting season
            // The raid hurts the crops because it falls in the planting, so the season is made
            // sure of before the raid is added.
            ASSERT_EQ(game->season(), 1);
            us->addConcernsForRaid(-4, 200, nullptr);  // a raid with many warriors
            ASSERT_GE(us->levelOfConcern(concern_CropStress), 1);
        } else {
            ASSERT_EQ(us->levelOfConcern(concern_CropStress), 0);
        }
        // Read again in each pass, because running the news is what adds the 15 food.
        const int food = us->food();
        const QString text = game->textFromRunningScript(QStringLiteral("news_FirstHarvest"));
        EXPECT_EQ(us->food(), food + 15) << "the harvest comes in either way";
        // Checks both ways: "heavy" must be there when the crops are good and must not be there
        // when they are poor.
        EXPECT_EQ(text.contains(QStringLiteral("heavy")), !poor) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("grain pits"))) << text.toStdString();
    }
}
