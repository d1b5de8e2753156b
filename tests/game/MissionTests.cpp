// Missions, on a started game of the sample chapter: the party leaving and coming home, caravan
// loads, travel, the variables and texts the scenes see, the current mission and the saved
// records.
#include "AffairsTestSupport.h"
#include "game/Concern.h"
#include "game/Mission.h"
#include "game/Treasure.h"
#include "game/TreasureTable.h"
#include "platform/NotificationCenter.h"

// The fixture builds a one-row map with the player's clan at its west end and three other clans
// east of it, and gives the player round stocks of people, animals and goods. The tests send
// missions out from that clan and compare its stocks, the leader's location and the complaint
// times before and after. Further tests pin travel arithmetic, the script variables a mission
// sets, the process-wide current mission and the saved record. Distances rest on zones 60 map
// units wide and 6 map units to the mile, with home centred at (30, 30). A party's effects on the
// clan appear at departure and are undone or settled on return, so those tests call the two in
// that order.
class MissionTest : public AffairsTest {
protected:
    // The base set-up must run first, because everything below works on the game and player it
    // provides. The time of 40 set here is the stamp that the complaint checks later expect.
    void SetUp() override
    {
        AffairsTest::SetUp();
        game->setTime(40);
        makeGrid(1, 10);
        // Beyond the grid's east end: the zone where the sample's guide staff helps.
        auto stonewold = std::make_unique<MapZone>(QStringLiteral("Stonewold"), QRectF(600, 0, 60, 60));
        stonewold->setFlags(kZoneRectangle);
        // The map takes ownership, so the local pointer is empty after this call. The zone starts
        // at x 600, just past the ten grid zones of 60 units each.
        WorldMap::sharedMap()->appendZone(std::move(stonewold));
        player->setWarriors(40);
        player->setCommoners(300);
        player->setHorses(30);
        player->setGoods(100);
        player->setHerds(200);
        give(*player, {QStringLiteral("Z00")});
        auto leader = Person::initWithClan(1, QStringLiteral("Tovar"), 'M', QStringLiteral("war1"), 0, 4, player->newPersonIndex());
        leader->setAge(30);
        // The index is read before the leader is moved into the clan on the next line; after the
        // move the local pointer is null.
        leaderIndex = leader->index();
        player->addLeader(std::move(leader));
        neighbour = makeClan(QStringLiteral("Brannings"));
        give(*neighbour, {QStringLiteral("Z01")});
        far = makeClan(QStringLiteral("Corlings"));
        give(*far, {QStringLiteral("Z07")});  // 420 map units, 70 miles away
        middle = makeClan(QStringLiteral("Hollins"));
        give(*middle, {QStringLiteral("Z03")});  // 180 map units, 30 miles away
    }

    // Looks the leader up by index on each call instead of keeping a pointer, and it still finds
    // him once a test has marked him dead.
    Person* tovar() const { return player->findPerson(leaderIndex); }
    // A treasure of the sample's table, `count` copies of it.
    TreasurePtr treasure(int key, int count = 1) const
    {
        TreasurePtr made = game->treasureTable().treasureForKey(key);
        // A key missing from the sample table stops here with its number, before the null pointer
        // could be used on the next line.
        VH_ASSERT(made != nullptr, QStringLiteral("the sample has no treasure %1").arg(key));
        made->setCount(count);
        return made;
    }
    int heldCopies(int key) const
    {
        // No entry under the key counts as zero copies, so tests can assert that a treasure is
        // absent before they hand it over.
        const TreasurePtr held = player->treasures().treasureForKey(key);
        return held ? held->count() : 0;
    }
    // The player clan's complaints and timings that changed since the last look, as
    // "<name> <time>" ("food" for the end of the food complaints).
    QStringList complaintsChanged()
    {
        // Compares the present values with the previous snapshot, position by position. The first
        // call has no snapshot and reports every entry, which is why tests call it once and ignore
        // the result just before the departure they examine.
        const QList<QPair<QString, int>> now = complaints();
        QStringList changed;
        for (int i = 0; i < now.size(); ++i) {
            // Only the times are compared, since complaints() lists the names in a fixed order.
            // The size check lets the empty first snapshot through without reading past its end.
            if (i < seenComplaints.size() && seenComplaints.at(i).second == now.at(i).second) continue;
            // Food is reported by name alone, so expectations need not know the value it changed
            // to.
            changed.append(now.at(i).first == QLatin1String("food") ? now.at(i).first
                                                                    : QStringLiteral("%1 %2").arg(now.at(i).first).arg(now.at(i).second));
        }
        // The new snapshot becomes the baseline, so a second call with nothing altered in between
        // returns an empty list.
        seenComplaints = now;
        return changed;
    }
    QList<QPair<QString, int>> complaints() const
    {
        // The order here is the order in which changes are reported, and the expected strings in
        // the tests depend on it. Moving an entry breaks those comparisons.
        return {{QStringLiteral("emissary"), player->emissaryComplaint()},
                {QStringLiteral("lastEmissary"), player->lastEmissary()},
                {QStringLiteral("trade"), player->tradeComplaint()},
                {QStringLiteral("lastCaravan"), player->lastCaravan()},
                {QStringLiteral("exploring"), player->exploringComplaint()},
                {QStringLiteral("lastDistant"), player->lastDistantExploration()},
                {QStringLiteral("lastExploring"), player->lastExploring()},
                {QStringLiteral("food"), player->foodHelpComplaint()}};
    }
    // The reasons of the held concerns of that id.
    QStringList concernReasons(int concernID) const
    {
        QStringList reasons;
        for (const Concern* concern : player->concernsWithID(concernID)) reasons.append(concern->lastChangeText());
        return reasons;
    }
    // The failure of reading back what `write` wrote as a mission, or an empty string.
    QString failureReading(const std::function<void(SaveFile&)>& write)
    {
        const QString path = dir.filePath(QStringLiteral("mission.vh"));
        // Writes a real file and opens it again, so the reader meets the same file framing as an
        // ordinary load.
        WriteSaveFile(path, write);
        SaveFile file;
        file.openForLoadFrom(path);
        // Only a MissionRecordException is asked for here. The mission that would be read is
        // discarded, because callers want just the refusal text.
        const QString failure = FailureOf<MissionRecordException>([&] { Mission::missionFrom(file); }, QString());
        // A refused record leaves the file partly read, so the load is cancelled instead of being
        // finished.
        file.cancel();
        return failure;
    }
    // Writes the mission's record and reads it back.
    MissionPtr roundTripOf(const Mission& mission)
    {
        MissionPtr read;
        // The result is carried out of the reading callback through the captured pointer, which
        // stays null if nothing was read.
        roundTrip([&](SaveFile& file) { mission.saveTo(file); }, [&](SaveFile& file) { read = Mission::missionFrom(file); });
        return read;
    }

    // Zero only until SetUp stores the index of the leader it creates; tests pass it to every
    // party they build with a leader.
    int leaderIndex = 0;
    // These three are plain pointers to clans made by the base fixture's helper. Their zones lie
    // 60, 420 and 180 map units from home, which is 10, 70 and 30 miles.
    Clan* neighbour = nullptr;
    Clan* far = nullptr;
    Clan* middle = nullptr;
    // The snapshot that complaintsChanged() compares with and then replaces.
    QList<QPair<QString, int>> seenComplaints = {};
    // Holds the files written by the record tests; Qt removes the directory and its contents when
    // the fixture is destroyed.
    QTemporaryDir dir;
};

TEST_F(MissionTest, MountsAreCappedByTheHerdOfHorsesAndCoverTheWarriors)
{
    player->setHorses(3);
    // Five mounts are requested but the clan has three horses, so the party gets 3. That still
    // covers its two warriors.
    EXPECT_EQ(Mission(goal_Story, leaderIndex, 2, 0, 5).mounts(), 3);
    // Three warriors with two mounts requested breaks the constructor's precondition. The clan
    // does have three horses, so it is the request that fails and not the herd.
    EXPECT_EQ(FailedAssertion([this] { Mission(goal_Story, leaderIndex, 3, 0, 2); }),
              QStringLiteral("Invalid parameter not satisfying: aHorses >= anElite"));
}

TEST_F(MissionTest, AnEmissaryTakesItsPartyAndGiftsAndBringsBackWhatItDidNotGive)
{
    // The feud is settled before the mission is built, and without one the goal comes out as
    // giving gifts.
    neighbour->setHaveFeud(false);
    auto emissary = std::make_shared<DiplomaticMission>(*neighbour, leaderIndex, 4, 6, 5);
    EXPECT_EQ(emissary->goal(), goal_GiveGifts);
    emissary->setGoods(10);
    emissary->setHerds(20);
    emissary->setHorses(2);
    emissary->setFood(9);
    player->setFood(50);
    // Takes the baseline, so that the later call reports only what the departure stamped.
    complaintsChanged();
    emissary->departFromPlayerClan();
    EXPECT_EQ(player->warriors(), 36);
    EXPECT_EQ(player->commoners(), 294);
    // Riding mounts and gift horses both leave the herd: 30 - 5 - 2 = 23.
    EXPECT_EQ(player->horses(), 30 - 5 - 2);
    EXPECT_EQ(player->goods(), 90);
    EXPECT_EQ(player->herds(), 180);
    EXPECT_EQ(player->food(), 50) << "food is not taken at departure";
    EXPECT_EQ(tovar()->location(), kMissionLocationDiplomacy);
    // Both stamps carry the current game time of 40. No trade, exploring or food entry may move
    // for an emissary.
    EXPECT_EQ(complaintsChanged(), (QStringList{QStringLiteral("emissary 40"), QStringLiteral("lastEmissary 40")}));

    // Turned back before arriving: everything comes home.
    emissary->returnToPlayerClan();
    EXPECT_EQ(tovar()->location(), kMissionLocationHome);
    EXPECT_EQ(player->warriors(), 40);
    EXPECT_EQ(player->commoners(), 300);
    EXPECT_EQ(player->horses(), 30);
    EXPECT_EQ(player->goods(), 100);
    EXPECT_EQ(player->herds(), 200);
    // The return adds the 9 carried to the 50 that departure left untouched.
    EXPECT_EQ(player->food(), 59);
    // The cargo is emptied on return, so the mission no longer counts goods that the clan has
    // back.
    EXPECT_EQ(emissary->goods(), 0);
}

TEST_F(MissionTest, GiftsHandedOverStayWithTheOtherClan)
{
    auto emissary = std::make_shared<DiplomaticMission>(*neighbour, leaderIndex, 2, 2, 2);
    emissary->setGoods(10);
    emissary->departFromPlayerClan();
    // Arrival is what parts the gifts from the party. Without this call the return would bring the
    // 10 goods home, as in the previous test, and the clan would have 100 again.
    emissary->missionArrives();
    emissary->returnToPlayerClan();
    EXPECT_EQ(player->goods(), 90);
    EXPECT_EQ(player->warriors(), 40);
}

TEST_F(MissionTest, AnEmissaryToAFeudingClanResolvesTheFeudAndCarriesNothing)
{
    // With a feud in place the same constructor yields the other goal, and departure then leaves
    // the clan's goods at 100 although 10 were set on the mission.
    neighbour->setHaveFeud(true);
    auto emissary = std::make_shared<DiplomaticMission>(*neighbour, leaderIndex, 2, 2, 2);
    EXPECT_EQ(emissary->goal(), goal_ResolveFeud);
    emissary->setGoods(10);
    emissary->departFromPlayerClan();
    EXPECT_EQ(player->goods(), 100);
}

TEST_F(MissionTest, ACaravanLoadsWhatItsSizeAndTheClanAllow)
{
    struct Case {
        int size;
        int goal;
        int clanHas;
        int mounts;
        int expected;
    };
    // The load is the smaller of the cap for that size and what the clan has left. A size 1 goods
    // caravan takes 12 of 12 but only 20 of 100. With 10 horses and 7 ridden by the party, 3
    // remain to be loaded, which is under the cap.
    const Case cases[] = {
        {1, goal_SellGoods, 12, 0, 12},   {1, goal_SellGoods, 100, 0, 20}, {3, goal_SellGoods, 100, 0, 80},
        {1, goal_SellHorses, 10, 7, 3},   {2, goal_SellHorses, 30, 0, 8},  {3, goal_SellCattle, 500, 0, 100},
        {2, goal_SellFood, 10, 0, 10},    {2, goal_SellFood, 40, 0, 12},
    };
    for (const Case& c : cases) {
        player->setGoods(c.goal == goal_SellGoods ? c.clanHas : 0);
        // Stocks are set before the caravan is built because the constructor caps mounts by the
        // horses held. Other cases keep 30 horses so that mounts are never the limit.
        player->setHorses(c.goal == goal_SellHorses ? c.clanHas : 30);
        player->setHerds(c.goal == goal_SellCattle ? c.clanHas : 0);
        player->setFood(c.goal == goal_SellFood ? c.clanHas : 0);
        auto caravan = std::make_shared<TradeMission>(c.goal, leaderIndex, 0, 0, c.mounts);
        caravan->setClan(neighbour->index());
        caravan->setCaravanSize(c.size);
        caravan->departFromPlayerClan();
        const int loaded = c.goal == goal_SellGoods    ? caravan->goods()
                           : c.goal == goal_SellHorses ? caravan->horses()
                           : c.goal == goal_SellCattle ? caravan->herds()
                                                       : caravan->food();
        EXPECT_EQ(loaded, c.expected) << "size " << c.size << " goal " << c.goal << " has " << c.clanHas;
        // Brings Tovar home before the next pass sends him out again. The stock under test is set
        // afresh at the top of the loop, so returned loads don't add up.
        caravan->returnToPlayerClan();
    }
    EXPECT_EQ(tovar()->location(), kMissionLocationHome);
    EXPECT_EQ(TradeMission::loadCap(goal_SellCattle, 2), 50);
    // Caps are defined up to size 3 in the cases above; size 4 trips an assertion instead of
    // yielding a number.
    EXPECT_FALSE(FailedAssertion([] { TradeMission::loadCap(goal_SellGoods, 4); }).isEmpty());
}

TEST_F(MissionTest, ASuccessfulCaravanReportsItsResultsAndAFailedOneBringsItsLoadHome)
{
    player->setGoods(100);
    auto caravan = std::make_shared<TradeMission>(goal_SellGoods, leaderIndex, 0, 0, 0);
    caravan->setClan(neighbour->index());
    caravan->departFromPlayerClan();
    EXPECT_EQ(tovar()->location(), kMissionLocationTrading);
    // No size was set, and the caravan loads 20 of the 100 goods, the same as a size 1 caravan in
    // the previous test.
    EXPECT_EQ(player->goods(), 80);
    caravan->setOutcome(outcome_Success);
    caravan->setGoods(0);  // sold
    // Cleared to a number first, so that any text found afterwards must have been written during
    // the return.
    Game::setVariableToInteger(QStringLiteral("caravanResults"), 0);
    caravan->returnToPlayerClan();
    // The chapter's account of the trade.
    EXPECT_FALSE(Game::stringVariable(QStringLiteral("caravanResults")).isEmpty());

    auto failed = std::make_shared<TradeMission>(goal_SellGoods, leaderIndex, 0, 0, 0);
    failed->setClan(neighbour->index());
    failed->departFromPlayerClan();
    failed->setOutcome(outcome_Aborted);
    failed->returnToPlayerClan();
    // The first caravan sold its 20 and left the clan with 80. The second takes 20 of those, fails
    // and brings them back, so the total is 80 again.
    EXPECT_EQ(player->goods(), 80);
}

TEST_F(MissionTest, ACarriedTreasureIsOneOfItsCopies)
{
    auto emissary = std::make_shared<DiplomaticMission>(*neighbour, leaderIndex, 0, 0, 0);
    ASSERT_EQ(heldCopies(1001), 0);
    player->gainTreasure(treasure(1001, 3));
    // The mission is given the clan's own entry of three copies. Departure must split it: one copy
    // travels and two stay, so the two counts can't share one object afterwards.
    emissary->setTreasure(player->treasures().treasureForKey(1001));
    emissary->departFromPlayerClan();
    EXPECT_EQ(emissary->treasure()->count(), 1) << "the party takes one copy";
    EXPECT_EQ(heldCopies(1001), 2) << "the clan keeps the other two";
    emissary->returnToPlayerClan();
    EXPECT_EQ(heldCopies(1001), 3);
    // The return also leaves the treasure in the scenes' variable, as a treasure value and not a
    // number.
    EXPECT_EQ(Game::variable(QStringLiteral("chosenTreasure"))->type(), OSLValue::kTreasure);
}

TEST_F(MissionTest, TravelTimes)
{
    auto toClan = [&](Clan* clan) {
        auto mission = std::make_shared<DiplomaticMission>(*clan, leaderIndex, 0, 0, 0);
        return mission->baseDelay();
    };
    // The neighbour flag alone is set here, and the expected delay is none at all.
    neighbour->setIsNeighbor(true);
    EXPECT_EQ(toClan(neighbour), 0);
    // The delay is the number of turns needed, rounded up, less one. At 30 miles a turn, 70 miles
    // takes 3 turns and gives 2, while 30 miles takes 1 turn and gives 0.
    player->gainTreasure(treasure(1501));  // 30 miles a turn
    EXPECT_EQ(toClan(far), 2) << "70 miles: three turns' travel";
    EXPECT_EQ(toClan(middle), 0) << "30 miles: one turn's travel";
    // The treasure goes before the blessing comes, so the 30 miles checked next can only be due to
    // the blessing.
    player->loseTreasure(treasure(1501));
    setBlessing(*player, QStringLiteral("Fleethoof"), true);
    EXPECT_EQ(Mission().milesPerTurn(), 30);

    // A foray 400 miles away (2400 map units) at 25 miles a turn.
    setBlessing(*player, QStringLiteral("Fleethoof"), false);
    auto foray = std::make_shared<ExplorationMission>(goal_Explore, leaderIndex, 0, 0, 0);
    foray->setX(30 + 2400);
    foray->setY(30);
    EXPECT_EQ(foray->milesPerTurn(), 25);
    // At 25 miles a turn, 400 miles would take 16 turns, yet the delay is 5: long journeys are
    // held to a ceiling.
    EXPECT_EQ(foray->baseDelay(), 5);
    auto distant = std::make_unique<MapZone>(QStringLiteral("Farfells"), QRectF(2400, 0, 60, 60));
    // The new zone covers the foray's target at x 2430, and with this extra flag bit the ceiling
    // rises from 5 to 7.
    distant->setFlags(kZoneRectangle | 0x80);
    WorldMap::sharedMap()->appendZone(std::move(distant));
    EXPECT_EQ(foray->baseDelay(), 7);
    foray->setGoal(goal_Forage);
    EXPECT_EQ(foray->milesPerTurn(), 20);
    // An at-home goal needs no travel, even though the target still lies 400 miles off.
    foray->setGoal(goal_ExploreAtHome);
    EXPECT_EQ(foray->baseDelay(), 0);
    foray->setGoal(goal_Explore);
    // With the distant goal restored, the position decides: a target inside the clan's own zone
    // counts as home and gives no delay.
    foray->setX(30);  // the clan's own zone: at home
    EXPECT_TRUE(foray->isExploringAtHome());
    EXPECT_EQ(foray->baseDelay(), 0);
}

TEST_F(MissionTest, MilesRoundHalvesToEven)
{
    const QPointF home = player->center();
    // At 6 units to the mile, 9 units is 1.5 and rounds to 2, 15 is 2.5 and also rounds to 2, and
    // 21 is 3.5 and rounds to 4. Rounding halves upwards would turn the second result into 3.
    EXPECT_EQ(Mission::milesFromPlayerClan(home + QPointF(9, 0)), 2);
    EXPECT_EQ(Mission::milesFromPlayerClan(home + QPointF(15, 0)), 2);
    EXPECT_EQ(Mission::milesFromPlayerClan(home + QPointF(21, 0)), 4);
    EXPECT_EQ(Mission::milesFromPlayerClan(home + QPointF(0, 12)), 2);
}

TEST_F(MissionTest, ACaravanToNoClanIsAProgrammingError)
{
    // No clan is set, so the target stays at -1, and asking for the centre of the target must
    // assert instead of looking up a clan with that index.
    TradeMission caravan(goal_SellGoods, leaderIndex, 0, 0, 0);
    EXPECT_EQ(FailedAssertion([&] { caravan.center(); }), QStringLiteral("ClanMission clan invalid -1"));
}

TEST_F(MissionTest, RiversOfTheTargetZone)
{
    // Three bits are added to the target zone but only two are reported: 8 + 64 = 72, with bit 2
    // left out. A story mission has no target zone and reports 0.
    zone(0, 7)->setFlags(zone(0, 7)->flags() | 8 | 2 | 64);
    DiplomaticMission emissary(*far, leaderIndex, 0, 0, 0);
    EXPECT_EQ(emissary.riversCrossed(), 72);
    StoryMission story(goal_Story, leaderIndex, 0, 0, 0);
    EXPECT_EQ(story.riversCrossed(), 0);
}

TEST_F(MissionTest, AnEmissaryShowsItsGiftsToTheScenes)
{
    // The worth of a horse is itself a script variable, and it must be set before setVariables()
    // adds up the gifts.
    Game::setVariableToValue(QStringLiteral("horseTradeValue"), OSLValue::valueWithDouble(2.5));
    DiplomaticMission emissary(*neighbour, leaderIndex, 3, 4, 5);
    emissary.setGoods(10);
    emissary.setHerds(6);
    emissary.setHorses(2);
    emissary.setVariables();
    EXPECT_EQ(Game::integerVariable(QStringLiteral("goal")), goal_GiveGifts);
    EXPECT_EQ(Game::variable(QStringLiteral("expeditionLeader"))->personIndex(), leaderIndex);
    EXPECT_EQ(Game::integerVariable(QStringLiteral("chosenElite")), 3);
    EXPECT_EQ(Game::integerVariable(QStringLiteral("chosenRegular")), 4);
    EXPECT_EQ(Game::integerVariable(QStringLiteral("mounts")), 5);
    EXPECT_EQ(Game::variable(QStringLiteral("otherClan"))->clanIndex(), neighbour->index());
    EXPECT_EQ(Game::integerVariable(QStringLiteral("chosenHorses")), 2);
    // Gifts are valued together: 10 goods + 6 herds + 2 horses at 2.5 each = 21.
    EXPECT_EQ(Game::integerVariable(QStringLiteral("gifts")), 21);
    // With no treasure chosen the variable is still written, as zero, so a scene can't see one
    // left by an earlier mission.
    EXPECT_TRUE(Game::variable(QStringLiteral("chosenTreasure"))->isZero());
}

TEST_F(MissionTest, AForayShowsWhereItWent)
{
    // The sample's guide staff helps in the Stonewold.
    ASSERT_EQ(heldCopies(1012), 0);
    player->gainTreasure(treasure(1012));
    // The zone is named here and the staff is held before setVariables() runs, since both feed the
    // bonus checked below.
    Game::setVariableToString(QStringLiteral("extraSpirits"), QStringLiteral("Stonewold"));
    // Starts at zero so that the 3 found afterwards is wholly what setVariables() added.
    Game::setVariableToInteger(QStringLiteral("sceneBonus"), 0);
    ExplorationMission foray(goal_Explore, leaderIndex, 0, 0, 0);
    foray.setX(630);  // in the Stonewold, nobody's, 100 miles away
    foray.setY(30);
    foray.setVariables();
    EXPECT_EQ(Game::stringVariable(QStringLiteral("areaWeWereJustExploring")), QStringLiteral("Stonewold"));
    EXPECT_EQ(Game::variable(QStringLiteral("directionWeWereJustExploring"))->stringValue(), QStringLiteral("east"));
    EXPECT_TRUE(Game::variable(QStringLiteral("clanWeWereJustExploring"))->isZero());
    // From x 30 to x 630 is 600 units, or 100 miles. At 25 miles a turn that is 4 turns, and the
    // turnaround is half of it.
    EXPECT_EQ(Game::integerVariable(QStringLiteral("travelTime")), 4);
    EXPECT_EQ(Game::integerVariable(QStringLiteral("turnaround")), 2);
    EXPECT_EQ(Game::integerVariable(QStringLiteral("sceneBonus")), 3);

    // Moving the same foray and setting the variables again must replace the earlier zero with the
    // owner of the zone that spans x 420 to 480.
    foray.setX(450);  // the Corlings' zone
    foray.setVariables();
    EXPECT_EQ(Game::variable(QStringLiteral("clanWeWereJustExploring"))->clanIndex(), far->index());
    EXPECT_EQ(foray.clan(), far->index());

    Game::setVariableToString(QStringLiteral("tulaName"), QStringLiteral("the home vale"));
    // The target is still in the Corlings' zone, but an at-home goal overrides it: the area comes
    // from the home name variable, the clan is the player's and the travel time is 0.
    foray.setGoal(goal_ForageAtHome);
    foray.setVariables();
    EXPECT_EQ(Game::variable(QStringLiteral("areaWeWereJustExploring"))->stringValue(), QStringLiteral("the home vale"));
    EXPECT_EQ(Game::variable(QStringLiteral("clanWeWereJustExploring"))->clanIndex(), player->index());
    EXPECT_EQ(Game::integerVariable(QStringLiteral("travelTime")), 0);
}

TEST_F(MissionTest, AForayPaysHeedToItsGoal)
{
    struct Case {
        int goal;
        int location;
        QString complaints;
    };
    // Each row pairs a goal with the leader's location and the exact entries that change.
    // Exploring at home leaves the distant stamp alone, foraging touches only food, and the last
    // three goals change nothing.
    const Case cases[] = {
        {goal_Explore, kMissionLocationExploring, QStringLiteral("exploring 40,lastDistant 40,lastExploring 40")},
        {goal_ExploreAtHome, kMissionLocationExploring, QStringLiteral("exploring 40,lastExploring 40")},
        {goal_Forage, kMissionLocationForaging, QStringLiteral("food")},
        {goal_CaptureHorsesAtHome, kMissionLocationHorseSearch, QString()},
        {goal_SearchForSpiritsAtHome, kMissionLocationSpiritSearch, QString()},
        {goal_SearchForRegalia, kMissionLocationAway, QString()},
    };
    for (const Case& c : cases) {
        // Nothing stamped yet.
        player->setEmissaryComplaint(0);
        player->setLastEmissary(0);
        player->setTradeComplaint(0);
        player->setLastCaravan(0);
        player->setExploringComplaint(0);
        player->setLastDistantExploration(0);
        player->setLastExploring(0);
        player->setValueForKey(0, QStringLiteral("foodHelpComplaint"));
        // The value was set through its key, so this confirms that the key reached the field that
        // the getter reads.
        ASSERT_EQ(player->foodHelpComplaint(), 0);
        complaintsChanged();
        auto foray = std::make_shared<ExplorationMission>(c.goal, leaderIndex, 0, 0, 0);
        // The target is zone Z05, 300 units or 50 miles from home, so goals that are not at-home
        // ones really travel.
        foray->setX(330);
        foray->setY(30);
        foray->departFromPlayerClan();
        EXPECT_EQ(tovar()->location(), c.location) << c.goal;
        EXPECT_EQ(complaintsChanged().join(QLatin1Char(',')), c.complaints) << c.goal;
        foray->returnToPlayerClan();
    }
    // Promises to explore the valley and the zone the party goes to, and one elsewhere.
    for (const char* where : {"the valley", "Z05", "the far hills"})
        player->addConcern(Concern::concernWithID(315, QStringLiteral("We promised to explore %1").arg(QLatin1String(where)), 1, 10));
    // Kept for comparison, because the first foray below must leave all three promises standing.
    const QStringList promises = concernReasons(315);
    ASSERT_EQ(promises.size(), 3);
    player->setSpiritUseComplaint(2);
    ExplorationMission spirits(goal_SearchForSpirits, leaderIndex, 0, 0, 0);
    spirits.setX(330);
    spirits.setY(30);
    spirits.departFromPlayerClan();
    // The spirits complaint is pushed on by the length of the journey plus one turn, added to the
    // 2 already there.
    EXPECT_EQ(player->spiritUseComplaint(), 2 + spirits.baseDelay() + 1);
    EXPECT_EQ(concernReasons(315), promises);
    ExplorationMission promised(goal_Explore, leaderIndex, 0, 0, 0);
    promised.setX(330);
    promised.setY(30);
    promised.departFromPlayerClan();
    // Exploring Z05 settles the promise that names that zone and the general one about the valley.
    // The promise about another place stays.
    EXPECT_EQ(concernReasons(315), QStringList{QStringLiteral("We promised to explore the far hills")});
}

TEST_F(MissionTest, ExplanationsAndTraces)
{
    DiplomaticMission emissary(*neighbour, leaderIndex, 2, 3, 4);
    emissary.setTag(3);
    EXPECT_EQ(emissary.explanation(), QStringLiteral("Tovar is on a diplomatic mission."));
    // The trace reads goal, tag, leader index, warriors + commoners, then the target clan. Mounts
    // are left out, so the 4 given above does not appear.
    EXPECT_EQ(emissary.description(), QStringLiteral("GiveGifts 3 P%1+2+3 →Brannings").arg(leaderIndex));
    TradeMission caravan(goal_SellGoods | goal_BuyHorses, leaderIndex, 0, 0, 0);
    caravan.setClan(neighbour->index());
    caravan.setTreasure(treasure(1002));
    // A treasure on board takes precedence over the goods and horses in the goal when the verb is
    // chosen.
    EXPECT_EQ(caravan.explanationVerb(), QStringLiteral("trading a treasure"));
    // Two goals combined have no single name, so the trace falls back to their bits in
    // hexadecimal.
    EXPECT_EQ(caravan.description(), QStringLiteral("goal_c0 0 P%1+0+0 Hunters' Horn →Brannings").arg(leaderIndex));
    ExplorationMission foray(goal_CaptureHorses, leaderIndex, 0, 0, 0);
    foray.setX(330);
    foray.setY(30);
    EXPECT_EQ(foray.explanationVerb(), QStringLiteral("looking for wild horses"));
    // No game class of the sample plays the later chapter's rules (chapter code 2): its words
    // are asked of the chapter code itself.
    EXPECT_EQ(ExplorationMission::horseSearchVerb(2), QStringLiteral("looking for Imbrela’s golden mares"));
    EXPECT_EQ(ExplorationMission::horseSearchVerb(1), foray.explanationVerb());
    foray.setOutcome(outcome_Return);
    // Once the party is on its way back, the outcome replaces the goal in the verb, while the
    // trace still shows both.
    EXPECT_EQ(foray.explanationVerb(), QStringLiteral("returning"));
    EXPECT_EQ(foray.description(), QStringLiteral("CaptureHorses 0 P%1+0+0 Return (Z05)").arg(leaderIndex));
    // No zone contains x 5000, so the trace prints the raw coordinates in place of a zone name.
    foray.setX(5000);
    EXPECT_EQ(foray.description(), QStringLiteral("CaptureHorses 0 P%1+0+0 Return ({5000, 30})").arg(leaderIndex));
    // A dead leader can't be the subject of the sentence, so it speaks of his mission instead.
    tovar()->setLocation(kMissionLocationDead);
    EXPECT_EQ(emissary.explanation(), QStringLiteral("Tovar’s mission is on a diplomatic mission."));
    EXPECT_EQ(emissary.winterFailure(), QStringLiteral("news_EmissaryInWinter"));
    EXPECT_EQ(caravan.winterFailure(), QStringLiteral("news_CaravanInWinter"));
    EXPECT_EQ(foray.winterFailure(), QStringLiteral("news_ForayInWinter"));
}

TEST_F(MissionTest, AScenesChoiceOfEscortAndMounts)
{
    auto foray = std::make_shared<ExplorationMission>(goal_Explore, leaderIndex, 3, 3, 6);
    foray->setX(330);
    foray->setY(30);
    // These variables stand for the choice made in a scene: 2 warriors, 1 commoner and 4 mounts
    // instead of the 3, 3 and 6 the foray was built with.
    Game::setVariableToInteger(QStringLiteral("chosenElite"), 2);
    Game::setVariableToInteger(QStringLiteral("chosenRegular"), 1);
    Game::setVariableToInteger(QStringLiteral("mounts"), 4);
    QVariantMap told;
    // Listens only to notes sent by this foray, and must be registered before the call that posts
    // them.
    const auto observer = NotificationCenter::defaultCenter().addObserver(
        QStringLiteral("∆text"), [&](const Notification& note) { told = note.userInfo; }, foray.get());
    foray->continueAfterInteractive();
    // The callback writes to a local variable by reference, so it is removed before that variable
    // goes out of scope.
    NotificationCenter::defaultCenter().removeObserver(observer);
    // The note carries the change and not the new total: 4 - 6 = -2.
    EXPECT_EQ(told.value(QStringLiteral("mounts")).toInt(), -2);
    EXPECT_EQ(foray->eliteEscort(), 2);
    EXPECT_EQ(foray->regularEscort(), 1);
    EXPECT_EQ(foray->mounts(), 4);
    EXPECT_EQ(tovar()->location(), kMissionLocationExploring);
}

TEST_F(MissionTest, ARelatedMissionKeepsThePartyEvenWhenItRidesFewerMountsThanWarriors)
{
    player->setHorses(2);
    // The constructor checks the 5 requested against the 4 warriors and only then caps the mounts
    // at the 2 horses held, so this party validly has fewer mounts than warriors.
    ExplorationMission foray(goal_Explore, leaderIndex, 4, 1, 5);  // only 2 mounts to be had
    foray.setTag(9);
    player->setHorses(1);
    // Passing the capped mounts straight to a constructor would break its rule that mounts cover
    // warriors, so the related mission must be made without tripping it. Its mounts are capped
    // anew by the one horse now held, giving 1.
    auto related = foray.relatedMissionWithScript(QStringLiteral("mission_ExplorationBanditAttack"));
    EXPECT_EQ(related->goal(), goal_Story);
    EXPECT_EQ(related->tag(), 9);
    EXPECT_EQ(related->eliteEscort(), 4);
    EXPECT_EQ(related->mounts(), 1);
    EXPECT_EQ(related->scriptName(), QStringLiteral("mission_ExplorationBanditAttack"));
}

TEST_F(MissionTest, AStoryPartyReturnsAsItsSceneBegins)
{
    auto story = std::make_shared<StoryMission>(goal_Story, leaderIndex, 5, 5, 10);
    story->departFromPlayerClan();
    EXPECT_EQ(player->warriors(), 35);
    // Running a story mission makes it current and also brings its party home, with no separate
    // return call.
    story->prepareToRun();
    EXPECT_EQ(Mission::currentMission(), story);
    EXPECT_EQ(player->warriors(), 40);
    EXPECT_EQ(tovar()->location(), kMissionLocationHome);

    auto script = std::make_shared<ScriptMission>(goal_Story, leaderIndex, 0, 0, 0);
    // A script mission has no party to bring back; it marks the leader as about to run instead.
    script->prepareToRun();
    EXPECT_EQ(Mission::currentMission(), script);
    EXPECT_EQ(tovar()->location(), kMissionLocationAboutToRun);
    tovar()->setLocation(kMissionLocationDead);
    script->prepareToRun();
    EXPECT_EQ(tovar()->location(), kMissionLocationDead) << "the dead stay where they are";
    // The current mission is shared by the whole process, so it is cleared here and the clearing
    // is checked.
    Mission::noCurrentMission();
    EXPECT_EQ(Mission::currentMission(), nullptr);
}

TEST_F(MissionTest, AForayRevealsItsWay)
{
    auto foray = std::make_shared<ExplorationMission>(goal_Explore, leaderIndex, 0, 0, 0);
    foray->setX(330);
    foray->setY(30);
    foray->setExploration(1);
    // Both counters are read beforehand because the test checks growth, not absolute values that
    // depend on the map.
    const int tickets = Game::integerVariable(QStringLiteral("explorationTickets"));
    const int before = MapHex::totalExplored();
    foray->revealExploration();
    EXPECT_GT(MapHex::totalExplored(), before);
    const HexPosition target = MapHex::hexAtPoint(QPointF(330, 30));
    EXPECT_TRUE(MapHex::isExploredRow(target.row, target.column));
    EXPECT_EQ(Game::integerVariable(QStringLiteral("explorationTickets")), tickets + 1);
    // The set of enabled ventures is optional, so its presence is asserted before it is read.
    ASSERT_TRUE(player->enabledVentures().has_value());
    EXPECT_TRUE(player->enabledVentures()->contains(QStringLiteral("venture_ShareExploration")));

    auto hidden = std::make_shared<ExplorationMission>(goal_Forage, leaderIndex, 0, 0, 0);
    hidden->setX(500);
    hidden->setY(30);
    // A fresh baseline is needed, since the first foray has already raised the total.
    const int after = MapHex::totalExplored();
    hidden->revealExploration();
    EXPECT_EQ(MapHex::totalExplored(), after) << "a foraging party reveals nothing";
}

TEST_F(MissionTest, SavedPropertiesByVersion)
{
    DiplomaticMission emissary;
    TradeMission caravan;
    ExplorationMission foray;
    StoryMission story;
    // The common fields from version 10 on: the older eight followed by the four kinds of cargo.
    // Names are listed in record order, so a changed order would misread existing files.
    const QString twelve = QStringLiteral("tag goal leader eliteEscort regularEscort mounts exploration outcome food goods herds horses");
    const QString eight = QStringLiteral("tag goal leader eliteEscort regularEscort mounts exploration outcome");
    EXPECT_EQ(story.int32PropertiesForVersion(17).join(' '), twelve);
    EXPECT_EQ(story.int32PropertiesForVersion(9).join(' '), eight);
    EXPECT_EQ(emissary.int32PropertiesForVersion(10).join(' '), twelve + QStringLiteral(" clan"));
    // In version 9 cargo was not among the common fields. Emissaries and caravans list it after
    // the clan, while forays and stories have none at all.
    EXPECT_EQ(emissary.int32PropertiesForVersion(9).join(' '), eight + QStringLiteral(" clan food goods herds horses"));
    EXPECT_EQ(caravan.int32PropertiesForVersion(9).join(' '), eight + QStringLiteral(" clan food goods herds horses caravanSize"));
    EXPECT_EQ(foray.int32PropertiesForVersion(17).join(' '), twelve + QStringLiteral(" x y value"));
    EXPECT_EQ(foray.int32PropertiesForVersion(9).join(' '), eight + QStringLiteral(" x y value"));
    EXPECT_EQ(foray.stringProperties(), QStringList{QStringLiteral("scriptName")});
    EXPECT_TRUE(emissary.stringProperties().isEmpty());
}

TEST_F(MissionTest, EveryKindOfMissionReadsBackAsItWasSaved)
{
    auto emissary = std::make_shared<DiplomaticMission>(*neighbour, leaderIndex, 2, 3, 4);
    emissary->setGoods(7);
    auto caravan = std::make_shared<TradeMission>(goal_SellGoods | goal_BuyFood, leaderIndex, 1, 1, 1);
    caravan->setClan(far->index());
    caravan->setCaravanSize(3);
    caravan->setTreasure(treasure(1001, 2));
    auto foray = std::make_shared<ExplorationMission>(goal_Forage, leaderIndex, 0, 2, 2);
    foray->setX(330);
    foray->setY(31);
    // A negative value and a y of 31 that differs from the zone's centre show that numbers come
    // back exactly.
    foray->setValue(-4);
    foray->setOutcome(outcome_Midpoint);
    foray->setScriptName(QStringLiteral("scene_Ford"));
    auto story = std::make_shared<StoryMission>(goal_Story, leaderIndex, 0, 0, 0);
    story->setScriptName(QStringLiteral("scene_Tale"));
    auto script = std::make_shared<ScriptMission>(goal_Story, leaderIndex, 0, 0, 0);
    int tag = 10;
    for (const MissionPtr& mission : QList<MissionPtr>{emissary, caravan, foray, story, script}) {
        // Each mission gets its own tag, 11 to 15, so a record read back can't pass for another
        // one.
        mission->setTag(++tag);
        const MissionPtr read = roundTripOf(*mission);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->type(), mission->type());
        EXPECT_EQ(read->description(), mission->description());
        // Uses the mission's own list of saved names as keys, so a property added to that list is
        // compared here without changing the test.
        for (const QString& name : mission->int32PropertiesForVersion(17))
            EXPECT_EQ(read->valueForKey(name), mission->valueForKey(name)) << name.toStdString();
    }
    // The treasure and the script name are not in the integer list and need checks of their own.
    // The cast itself verifies nothing; it relies on the kind compared in the loop.
    const auto readCaravan = std::static_pointer_cast<TradeMission>(roundTripOf(*caravan));
    ASSERT_NE(readCaravan->treasure(), nullptr);
    EXPECT_EQ(readCaravan->treasure()->key(), 1001);
    EXPECT_EQ(readCaravan->treasure()->count(), 2);
    EXPECT_EQ(std::static_pointer_cast<ExplorationMission>(roundTripOf(*foray))->scriptName(), QStringLiteral("scene_Ford"));
}

TEST_F(MissionTest, TheCurrentMissionIsSavedWithTheGame)
{
    roundTrip([](SaveFile& file) { Mission::saveCurrentMissionTo(file); },
              [](SaveFile& file) {
                  // With no current mission, the record is the single number -1. It is put back
                  // after this look so that the loader reads it from the start.
                  EXPECT_EQ(file.readInt32(), -1);
                  file.unreadInt32();
                  Mission::loadCurrentMissionFrom(file);
              });
    EXPECT_EQ(Mission::currentMission(), nullptr);

    auto story = std::make_shared<StoryMission>(goal_Story, leaderIndex, 0, 0, 0);
    story->setTag(4);
    Mission::setCurrentMission(story);
    roundTrip([](SaveFile& file) { Mission::saveCurrentMissionTo(file); },
              [](SaveFile& file) {
                  // Cleared between saving and loading; otherwise the checks below would pass on
                  // the mission still in memory.
                  Mission::noCurrentMission();
                  Mission::loadCurrentMissionFrom(file);
              });
    ASSERT_NE(Mission::currentMission(), nullptr);
    EXPECT_EQ(Mission::currentMission()->type(), type_StoryMission);
    EXPECT_EQ(Mission::currentMission()->tag(), 4);
}

TEST_F(MissionTest, ACorruptSavedMissionIsRefusedNamingTheRecord)
{
    struct Case {
        const char* what;
        std::function<void(SaveFile&)> write;
        const char* message;
    };
    // Makes writers for caravans with one bad field. Size and escort are captured by value because
    // the writer runs later, after this call has returned.
    const auto caravanWith = [this](int size, int elite) {
        return [this, size, elite](SaveFile& file) {
            TradeMission caravan(goal_SellGoods, leaderIndex, 0, 0, 0);
            caravan.setClan(neighbour->index());
            caravan.setTag(5);
            caravan.setCaravanSize(size);
            // Set after construction, because the constructor checks the escort it is given, and
            // the record needs a count that no built party would have.
            caravan.setEliteEscort(elite);
            caravan.saveTo(file);
        };
    };
    const Case cases[] = {
        {"no kind", [](SaveFile& file) { file.outputInt32(7); }, "Saved mission at byte 8: 7 is not the kind of a mission"},
        {"caravan size", caravanWith(9, 0), "Saved mission at byte 8 (type_TradeMission 5): caravan size 9"},
        {"escort", caravanWith(2, -3), "Saved mission at byte 8 (type_TradeMission 5): escort -3+0 with 0 mounts"},
        {"no clan",
         [](SaveFile& file) {
             // A default emissary has no target, so its clan is saved as -1 and must be refused on
             // reading.
             DiplomaticMission emissary;
             emissary.saveTo(file);
         },
         "(type_DiplomaticMission 0): target clan -1"},
    };
    for (const Case& c : cases) {
        const QString failure = failureReading(c.write);
        // Matches part of the text, which lets the last case leave out the byte position. The
        // position in the others is where the mission's record starts, not where the bad field
        // lies.
        EXPECT_TRUE(failure.contains(QString::fromUtf8(c.message))) << c.what << ": " << failure.toStdString();
    }
}

TEST_F(MissionTest, ATruncatedMissionRecordIsRefused)
{
    const QString path = dir.filePath(QStringLiteral("truncated.vh"));
    WriteSaveFile(path, [&](SaveFile& file) {
        // The kind is valid and one number follows, so reading gets past the check of the kind and
        // runs out of data among the common fields.
        file.outputInt32(type_StoryMission);
        file.outputInt32(3);
    });
    SaveFile file;
    file.openForLoadFrom(path);
    // Running out of data raises its own exception type and not the MissionRecordException used
    // for bad values.
    EXPECT_THROW(Mission::missionFrom(file), EndOfFileException);
    file.cancel();
}
