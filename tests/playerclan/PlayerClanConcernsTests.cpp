// The player clan's concerns: adding with cancellation, levels, the merged list per screen,
// the dashboard notice, the per-turn effects, and the complaints with their timers.
#include "PlayerClanTestSupport.h"

#include "game/Concern.h"
#include "game/Treasure.h"
#include "game/TreasureTable.h"
#include "platform/Assert.h"
#include "script/SceneQueue.h"
#include "utilities/Log.h"

namespace {

// Adds concerns to the clan by hand, by stress helpers or by held benefits, then reads them back
// through three views: the raw list of one ID, its summed level, and the list of a screen. The
// clan number of a push decides much of this: opposite pushes from clan 3 cancel on adding, while
// those from clan 1, the player's own, stay side by side and meet only when a screen's list is
// merged. The timer tests instead move the game's clock, run the complaint check and look for news
// scripts in the scene queue, so they depend on checks being run in turn order.
ConcernPtr Make(int id, int value, int duration, int clan = 0, const QString& why = QString())
{
    // The reason comes second here but last in the helper, so that tests can leave it out.
    return Concern::concernWithID(id, why, value, duration, clan);
}

}  // namespace

// The new game's first turn left the warnings of its turn (few children, small herds, scant
// food): the screen lists below count what each test adds.
static void ClearTheFirstTurnsWarnings(PlayerClan& clan)
{
    // Screen 9999 takes in every screen. Only concerns of the warning type are cleared, so
    // stresses already on the clan would remain.
    for (const auto& concern : clan.concernsPertainingTo(9999, false))
        if (concern->type() == kWarningConcern) clan.clearOmenOrWarning(concern->concernID());
}

TEST_F(PlayerClanTest, OppositeConcernsCancelAndEveryChangeIsAnnounced)
{
    // The counter goes up once per addition: the second, cancelling one is announced too, which
    // makes 2 although the list ends empty.
    DashboardCounter dashboard;
    clan->addConcern(Make(concern_MoraleStress, 2, 5, 3));
    clan->addConcern(Make(concern_MoraleStress, -2, 5, 3));
    EXPECT_TRUE(clan->concernsWithID(concern_MoraleStress).isEmpty()) << "the second cancels the first";
    EXPECT_EQ(dashboard.count, 2);

    // The player clan's own pushes never cancel.
    clan->addConcern(Make(concern_MoraleStress, 2, 5, 1));
    clan->addConcern(Make(concern_MoraleStress, -2, 5, 1));
    // Both entries, 2 and -2, are still in the list. The level is their sum, and haveConcern
    // follows the level, not the presence of entries.
    EXPECT_EQ(clan->concernsWithID(concern_MoraleStress).size(), 2);
    EXPECT_EQ(clan->levelOfConcern(concern_MoraleStress), 0);
    EXPECT_FALSE(clan->haveConcern(concern_MoraleStress)) << "values summing to 0";

    // A warning counts 1 whatever its value.
    clan->addConcern(Make(concern_NoChiefWarning, 5, 3));
    clan->addConcern(Make(concern_NoChiefWarning, 7, 3));
    // Two warnings give level 2, not 5 + 7 = 12.
    EXPECT_EQ(clan->levelOfConcern(concern_NoChiefWarning), 2);
    EXPECT_TRUE(clan->haveConcern(concern_NoChiefWarning));

    // Crop stress adds the punishing wind.
    clan->addTransientStress(concern_PunishingWind, 2, 4, 0);
    clan->addOngoingStress(concern_CropStress, 1);
    // 2 from the wind and 1 from the crop stress itself make 3.
    EXPECT_EQ(clan->levelOfConcern(concern_CropStress), 3);

    // Kinds are checked.
    EXPECT_THROW(clan->addOngoingStress(concern_PunishingWind, 1), NSInternalInconsistencyException);
    // Morale stress with a duration of 5 went in through addConcern above, so this check of kinds
    // belongs to the stress helpers and does not guard addConcern.
    EXPECT_THROW(clan->addTransientStress(concern_MoraleStress, 1, 1, 0), NSInternalInconsistencyException);
}

TEST_F(PlayerClanTest, CancellingByLevelNameAndPush)
{
    clan->addOngoingStress(concern_GrazingStress, 1);
    clan->addOngoingStress(concern_GrazingStress, 2);
    clan->addOngoingStress(concern_GrazingStress, 2);
    // A total other than 0, so that its reset by the cancellation below can be seen.
    clan->setTotalGrazing(40);
    // Created after the three additions, so it counts only the cancellations.
    DashboardCounter dashboard;
    clan->cancelConcernLevel(concern_GrazingStress, 2);
    // 1 + 2 + 2 = 5, less a single entry of 2, leaves 3. Level 0, used next, removes every entry
    // of the ID instead.
    EXPECT_EQ(clan->levelOfConcern(concern_GrazingStress), 3) << "one of level 2 goes";
    EXPECT_EQ(clan->totalGrazing(), 0);
    clan->cancelConcernLevel(concern_GrazingStress, 0);
    EXPECT_TRUE(clan->concernsWithID(concern_GrazingStress).isEmpty());
    clan->cancelConcernLevel(concern_MoraleStress, 1);
    EXPECT_EQ(dashboard.count, 3) << "also when nothing was removed";
    EXPECT_THROW(clan->cancelConcernLevel(concern_MoraleStress, 5), NSInternalInconsistencyException);

    clan->addConcern(Make(concern_HealthStress, 1, 3, 0, QStringLiteral("fever in the east")));
    clan->addConcern(Make(concern_HealthStress, 1, 3, 0, QStringLiteral("coughing")));
    dashboard.count = 0;
    // The name need only be part of the text: "cough" finds "coughing" and leaves the fever.
    // Unlike cancelConcernLevel, a call that finds nothing announces nothing.
    clan->cancelConcernName(concern_HealthStress, QStringLiteral("cough"));
    ASSERT_EQ(clan->concernsWithID(concern_HealthStress).size(), 1);
    EXPECT_EQ(clan->concernsWithID(concern_HealthStress).first()->lastChangeText(), QStringLiteral("fever in the east"));
    clan->cancelConcernName(concern_HealthStress, QStringLiteral("nothing"));
    EXPECT_EQ(dashboard.count, 1) << "only a removal is announced";

    clan->addTransientStress(concern_TradeStress, 1, 5, 2);
    clan->addTransientStress(concern_TradeStress, 1, 5, 1);
    // The caravan goes to clan 2, yet the push it removes is the one made by clan 1. The push of
    // clan 2 itself stays.
    clan->sentCaravan(*Clan::clanWithIndex(2));
    ASSERT_EQ(clan->concernsWithID(concern_TradeStress).size(), 1);
    EXPECT_EQ(clan->concernsWithID(concern_TradeStress).first()->clan(), 2) << "the clan's own push goes";

    clan->extendConcern(concern_TradeStress, 3);
    // It was added to last 5 turns, and 3 more make 8 from now. The extension moves the end
    // already set and does not count afresh from the present turn.
    EXPECT_EQ(clan->concernsWithID(concern_TradeStress).first()->ends(), game->time() + 8);
    EXPECT_THROW(clan->extendConcern(concern_TradeStress, 0), NSInternalInconsistencyException);
    EXPECT_THROW(clan->extendConcern(concern_WealthStress, 1), NSInternalInconsistencyException);
}

TEST_F(PlayerClanTest, TheListOfAScreenMergesConcernsOfOneID)
{
    // The count over all screens at the end would otherwise include those warnings.
    ClearTheFirstTurnsWarnings(*clan);
    const struct {
        const char* label;
        QList<std::pair<int, int>> valueAndDuration;
        QList<int> expectedValues;
    } cases[] = {
        {"the larger of two values stays", {{1, 5}, {3, 5}}, {3}},
        {"the larger stays whatever the order", {{3, 5}, {1, 5}}, {3}},
        {"opposite values leave neither", {{2, 5}, {-2, 5}}, {}},
        {"of equal values the later end stays", {{2, 5}, {2, 9}}, {2}},
        {"the deeper of two negatives stays", {{-1, 5}, {-3, 5}}, {-3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Level 0 empties the ID, so that no case inherits the entries of the one before.
        clan->cancelConcernLevel(concern_HealthStress, 0);
        // Pushed as clan 1, because opposite values from another clan would cancel on adding and
        // the merge would have nothing to do.
        for (const auto& [value, duration] : c.valueAndDuration) clan->addConcern(Make(concern_HealthStress, value, duration, 1));
        QList<int> values;
        int ends = 0;
        for (const auto& concern : clan->concernsPertainingTo(1, true))
            if (concern->concernID() == concern_HealthStress) {
                values.append(concern->value());
                ends = concern->ends();
            }
        EXPECT_EQ(values, c.expectedValues);
        // Only this case has equal values, where the end alone shows which entry survived: 9 turns
        // from now, not 5.
        if (QLatin1String(c.label).contains(QLatin1String("later end"))) { EXPECT_EQ(ends, game->time() + 9); }
    }
    // A text beginning with "|" is never merged unless asked.
    clan->cancelConcernLevel(concern_HealthStress, 0);
    clan->addConcern(Make(concern_HealthStress, 1, 5, 1, QStringLiteral("|special")));
    clan->addConcern(Make(concern_HealthStress, 3, 5, 1));
    // With false the entry marked "|" stands apart from the other, giving 2. With true both merge
    // into 1.
    EXPECT_EQ(clan->concernsPertainingTo(1, false).size(), 2);
    EXPECT_EQ(clan->concernsPertainingTo(1, true).size(), 1);
    // Another screen's concerns stay out; 9999 takes them all.
    clan->addOngoingStress(concern_WealthStress, 1);
    EXPECT_EQ(clan->concernsPertainingTo(2, false).size(), 0);
    // The two health entries, still unmerged because of the "|", and the wealth stress.
    EXPECT_EQ(clan->concernsPertainingTo(9999, false).size(), 3);
}

TEST_F(PlayerClanTest, ConcernsActEachTurn)
{
    game->setTime(3 * 11 + 2);  // turn 3: odd
    clan->setMood(10);
    // The mood expected below allows for a high population but not for scant horses, so the herd
    // is made large enough to rule that out.
    clan->setHorses(100000);
    clan->addOngoingStress(concern_MoraleStress, 2);
    clan->addOngoingStress(concern_SizeStress, 1);
    clan->addOngoingStress(concern_WealthStress, 4);
    const int goods = clan->goods();
    ASSERT_FALSE(clan->horsesAreScant());
    const int mood = 10 - (clan->populationIsHigh() ? 1 : 0);
    clan->processConcerns();
    // Morale 2; size 1 twice while the mood was still positive.
    EXPECT_EQ(clan->mood(), mood - 2 - 1 - 1);
    EXPECT_EQ(clan->goods(), goods - 4);

    // At Sacred Time a positive crop stress ends and the harvest is forgotten.
    game->setTime(3 * 11 + 10);
    ASSERT_EQ(game->season(), 6);
    clan->addOngoingStress(concern_CropStress, 1);
    // Pushed as clan 1 so that it does not cancel against the positive stress just added. Both
    // must be present when the turn is processed, to show that only the positive one is dropped.
    clan->addConcern(Make(concern_CropStress, -1, 0, 1));
    Game::setVariableToInteger(QStringLiteral("harvestPercent"), 80);
    clan->processConcerns();
    ASSERT_EQ(clan->concernsWithID(concern_CropStress).size(), 1);
    EXPECT_EQ(clan->concernsWithID(concern_CropStress).first()->value(), -1);
    EXPECT_EQ(Game::integerVariable(QStringLiteral("harvestPercent")), 0);
}

TEST_F(PlayerClanTest, AnEmptyChiefsSeatAndAnIncompleteRingComplainOnTheirTimers)
{
    seat({1, 2, 3, 4, 5, 6, 7});
    const int start = game->time();
    // A quiet clan otherwise: no other complaint is due.
    clan->setEmissaryComplaint(start + 100);
    clan->setExploringComplaint(start + 100);
    clan->setSpiritUseComplaint(start + 100);
    clan->setValueForKey(start + 100, QStringLiteral("spiritCountComplaint"));
    SceneQueue& queue = game->queue();
    // Runs one check for each turn, both ends included. A wait starts at the check that first
    // notices the trouble, so turns must be played in order and not jumped over.
    auto play = [&](int from, int to) {
        for (int turn = from; turn <= to; ++turn) {
            game->setTime(start + turn);
            clan->checkForComplaints();
        }
    };

    // A vacant seat on the ring: the elders speak six turns after the first notice.
    clan->vacateRing(4);
    // The check on turn 0 notices the vacancy and starts the wait. Turn 5 is the last silent one,
    // and turn 6 brings the news and sets the timer back to 0.
    play(0, 5);
    EXPECT_FALSE(queue.isInQueue(QStringLiteral("news_RingIncomplete")));
    EXPECT_FALSE(queue.isInQueue(QStringLiteral("news_NoChief")));
    play(6, 6);
    EXPECT_TRUE(queue.isInQueue(QStringLiteral("news_RingIncomplete")));
    EXPECT_EQ(clan->brokenRingComplaint(), 0);
    queue.dequeueScript(QStringLiteral("news_RingIncomplete"));

    // No chief: the clan asks on the fourth turn after the notice, which also restarts the
    // ring's own wait.
    clan->vacateRing(1);
    // Noticed on turn 7, so the news is due on 7 + 4 = 11.
    play(7, 10);
    EXPECT_FALSE(queue.isInQueue(QStringLiteral("news_NoChief")));
    play(11, 11);
    EXPECT_TRUE(queue.isInQueue(QStringLiteral("news_NoChief")));
    EXPECT_EQ(clan->chiefComplaint(), 0);
    EXPECT_EQ(clan->brokenRingComplaint(), start + 11);
    // Taken out so that the later checks can only find a newly queued complaint.
    queue.dequeueScript(QStringLiteral("news_NoChief"));

    // Put off by three seasons: six turns beyond the usual wait.
    clan->preventComplaint(concern_NoChiefWarning, 3);
    // Each season put off counts two turns: 11 + 3 × 2 = 17. The usual wait of four turns then
    // follows, so turn 20 is still silent and turn 21 complains.
    EXPECT_EQ(clan->chiefComplaint(), start + 11 + 6);
    play(12, 20);
    EXPECT_FALSE(queue.isInQueue(QStringLiteral("news_NoChief")));
    play(21, 21);
    EXPECT_TRUE(queue.isInQueue(QStringLiteral("news_NoChief")));

    // Clears any earlier error, so the first message must come from the next call. A concern
    // without a complaint to put off is reported in the log by name.
    Log::resetError();
    clan->preventComplaint(concern_MoraleStress, 1);
    EXPECT_TRUE(Log::firstErrorMessage().contains(QStringLiteral("concern_MoraleStress")));
}

TEST_F(PlayerClanTest, NeglectedEmissariesExplorersAndSpiritsComplain)
{
    const int now = 40;
    game->setTime(now);
    clan->setEmissaryComplaint(now - 26);
    clan->setExploringComplaint(now - 25);
    // Exploring happened 3 turns ago but distant exploring 30 turns ago, so the complaint is the
    // one about distance.
    clan->setLastExploring(now - 3);
    clan->setLastDistantExploration(now - 30);
    clan->checkForComplaints();
    SceneQueue& queue = game->queue();
    EXPECT_TRUE(queue.isInQueue(QStringLiteral("news_NoEmissary")));
    EXPECT_TRUE(queue.isInQueue(QStringLiteral("news_NoDistantExploring")));
    EXPECT_FALSE(queue.isInQueue(QStringLiteral("news_NoExploring")));
    EXPECT_EQ(clan->emissaryComplaint(), now);
    EXPECT_EQ(clan->exploringComplaint(), now);
    // The clan knows no spirit: it complains that it knows too few, and starts the use timer now.
    EXPECT_TRUE(queue.isInQueue(QStringLiteral("news_SpiritsLow")));
    EXPECT_EQ(clan->spiritUseComplaint(), now);

    // Departed spirits stop the spirit complaints and push the use timer on.
    Game::setVariableToInteger(QStringLiteral("departedSpirits"), 1);
    // The clock has not moved since the first check, so the step of the use timer from 40 to 41 is
    // made by this check itself.
    clan->checkForComplaints();
    EXPECT_EQ(clan->spiritCountComplaint(), 1);
    EXPECT_EQ(clan->spiritUseComplaint(), now + 1);
}

TEST_F(PlayerClanTest, BenefitsHeldLikeTreasuresShowOnTheirScreen)
{
    ClearTheFirstTurnsWarnings(*clan);
    TreasurePtr favours = game->treasureTable().treasureForKey(1009);  // a benefit of the relations screen
    ASSERT_NE(favours, nullptr);
    clan->gainTreasure(favours);
    const auto listed = clan->concernsPertainingTo(4, false);
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed.front()->concernID(), concern_RelationsGeneric);
    EXPECT_EQ(listed.front()->lastChangeText(), QStringLiteral("Tally of Favours|"));
    EXPECT_EQ(listed.front()->justWhy(), 1);
    EXPECT_TRUE(clan->concernsPertainingTo(1, false).empty()) << "only on its own screen";
    // The reward is changed on the benefit the clan holds, and the screen's list follows at once:
    // "~hidden" takes the entry off, and a plain reward replaces the whole text built from the
    // name.
    TreasurePtr held = clan->quasiTreasures().treasureForKey(1009);
    ASSERT_NE(held, nullptr);
    held->setReward(QStringLiteral("~hidden"));
    EXPECT_TRUE(clan->concernsPertainingTo(4, false).empty());
    held->setReward(QStringLiteral("Owed|three favours"));
    EXPECT_EQ(clan->concernsPertainingTo(4, false).front()->lastChangeText(), QStringLiteral("Owed|three favours"));
}

TEST_F(PlayerClanTest, TheGamesFoodWarningsLandOnTheClanAndAreClearedTogether)
{
    // Plenty of food first, to show that asking for the warnings outright adds none when none is
    // due.
    clan->setFood(500);
    game->generateFoodWarnings();
    EXPECT_FALSE(clan->haveConcern(concern_FoodLowWarning));
    EXPECT_FALSE(clan->haveConcern(concern_FoodGoneWarning));
    // Setting the store asks the game for its food warnings at once.
    clan->setFood(30);
    ASSERT_TRUE(clan->foodIsScant());
    ASSERT_TRUE(clan->haveConcern(concern_FoodLowWarning));
    clan->removeFoodWarnings();
    EXPECT_FALSE(clan->haveConcern(concern_FoodLowWarning));
    // An empty store gives the warning of food gone in place of the low one, not both.
    clan->setFood(0);
    EXPECT_TRUE(clan->haveConcern(concern_FoodGoneWarning));
    EXPECT_FALSE(clan->haveConcern(concern_FoodLowWarning));
}
