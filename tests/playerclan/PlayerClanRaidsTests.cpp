// The player clan's raid history: entering raids both ways with the punching-bag streak, the
// counts and their windows, the recent raiders and raided, and the clans within reach of a raid.
#include "PlayerClanTestSupport.h"

#include "ModelTestSupport.h"
#include "script/QueueKinds.h"
#include "script/SceneQueue.h"
#include "utilities/ModelSorting.h"
#include "utilities/SaveLimits.h"
#include "TestSupport.h"

#include <functional>
#include <iterator>
#include <tuple>

namespace {

// A war fought out, entered among our raids.
constexpr int kWar = -7;

// Fixture for the raid tests. It adds neighbours that start out of reach, and enters raids on a
// clock that each helper moves on first, so a test states the gap between raids rather than
// absolute turns. The game and our clan come from PlayerClanTest.
class PlayerClanRaidsTest : public PlayerClanTest {
protected:
    // Makes a clan that is active, known at level 1 and not close, which by itself is neither
    // raidable nor herd-raidable; a test changes just the trait it is about. Culture 4 is an
    // ordinary neighbour here, while 3 stands for the rams, who are barred until their debut.
    Clan* addClan(const QString& name, bool group = false, int culture = 4)
    {
        Clan* other = Clan::clanWithName<Clan>(name, QString(),
                                               QVariantMap{{QStringLiteral("templateName"), QStringLiteral("neighbour")},
                                                           {QStringLiteral("clanGroup"), group ? 2 : 1},
                                                           {QStringLiteral("culture"), culture}});
        other->setActive(true);
        other->setIsClose(false);
        other->setKnowledge(1);
        return other;
    }
    // Moves the clock on and enters a raid at the new time.
    void weRaid(const Clan& other, int turnsLater, int winner, int kind = type_Raid)
    {
        // The clock has to move before the raid is entered, because the raid takes its turn from
        // the game's time. A gap of 0 puts it in the same turn as the one before.
        game->setTime(game->time() + turnsLater);
        // The winner is 1 for us, 0 for a draw and -1 for them. The last argument is the number of
        // our own killed, which these tests leave at 0.
        clan->raided(other.index(), kind, winner, 0);
    }
    // The mirror of weRaid for a raid on us. The winner is still told from our side: 1 means we
    // beat them off, -1 that they beat our defence.
    void theyRaid(const Clan& other, int turnsLater, int winner, int kind = type_Raid)
    {
        game->setTime(game->time() + turnsLater);
        clan->raidedBy(other.index(), kind, winner, 0);
    }
    // Asks the game variable that holds the list, since that is where a streak or a defeat shows
    // its effect.
    static bool isPunchingBag(const Clan& other)
    {
        return Game::variable(QStringLiteral("punchingBagClans"))->containsValue(OSLValue::valueWithClan(&other));
    }
    // Counts the queued news about this one clan instead of just looking for it, so that a second
    // telling shows up as 2 and news about another clan is left out.
    int newPunchingBagNews(const Clan& other) const
    {
        int n = 0;
        for (const QueueItemPtr& item : game->queue().items())
            if (item->name() == QLatin1String("fragment_NewPunchingBagClan") && item->clan() == other.index()) ++n;
        return n;
    }
};

TEST_F(PlayerClanRaidsTest, ThreeStraightWinsMakeAPunchingBagOnce)
{
    game->queue().clear();
    game->setTime(100);
    Clan* victim = addClan(QStringLiteral("Victims"));
    // The wins fall at t 100, 111 and 122. After the second the clan is still off the list; the
    // third puts it on and queues the news.
    weRaid(*victim, 0, 1);
    weRaid(*victim, 11, 1);
    EXPECT_FALSE(isPunchingBag(*victim));
    weRaid(*victim, 11, 1);
    EXPECT_TRUE(isPunchingBag(*victim));
    EXPECT_EQ(newPunchingBagNews(*victim), 1);
    const QueueItemPtr news = game->queue().earliestOccurrenceOf(QStringLiteral("fragment_NewPunchingBagClan"));
    EXPECT_EQ(news->turnsLeft(), 0);
    // The news carries a value that is present and zero, which is not the same as carrying none,
    // so presence is asserted before the value is read.
    ASSERT_TRUE(news->value().has_value());
    EXPECT_TRUE(news->value()->isZero());
    // This win at t 133 also completes three in a row, but the clan is on the list already and no
    // second item is queued.
    weRaid(*victim, 11, 1);
    EXPECT_EQ(newPunchingBagNews(*victim), 1) << "a fourth win tells nothing new";
}

TEST_F(PlayerClanRaidsTest, TheStreakCountsOnlyRecentPlainRaidsAndStopsAtTheFirstNotWon)
{
    // Inside this test the name hides the game's own Raid; this one is just a row of a script to
    // be played.
    struct Raid {
        // Counted from the raid before it in the list, whoever made that one; the first is counted
        // from t 200.
        int turnsLater;
        int winner;
        int kind;
        bool byThem;
    };
    struct Case {
        const char* what;
        QList<Raid> raids;  // in the order they happen; the last is a win by us
        bool punchingBag;
    };
    // The streak is read back from the newest raid. A draw ends it, so win, win, draw, win leaves
    // a streak of one. Herd raids are passed over whoever wins them, but a plain raid of theirs
    // that beats our defence ends it. The window is seven years of 11 turns, 77 in all, with its
    // edge included: wins at t 200, 276 and 277 span 77 turns and count, while with 200, 277 and
    // 278 the first is 78 turns old and drops out.
    const Case cases[] = {
        {"three wins", {{0, 1, type_Raid, false}, {5, 1, type_Raid, false}, {5, 1, type_Raid, false}}, true},
        {"two wins, a draw, a win",
         {{0, 1, type_Raid, false}, {5, 1, type_Raid, false}, {5, 0, type_Raid, false}, {5, 1, type_Raid, false}},
         false},
        {"a herd raid between the wins does not count",
         {{0, 1, type_Raid, false}, {5, 0, type_CattleRaid, false}, {5, 1, type_Raid, false}, {5, 1, type_Raid, false}},
         true},
        {"the first win is older than seven years",
         {{0, 1, type_Raid, false}, {77, 1, type_Raid, false}, {1, 1, type_Raid, false}},
         false},
        {"the three wins within seven years to the turn",
         {{0, 1, type_Raid, false}, {76, 1, type_Raid, false}, {1, 1, type_Raid, false}},
         true},
        {"they beat our defence after the streak began",
         {{0, 1, type_Raid, false}, {3, -1, type_Raid, true}, {3, 1, type_Raid, false}, {3, 1, type_Raid, false}},
         false},
        {"they beat our defence before the streak began",
         {{0, -1, type_Raid, true}, {3, 1, type_Raid, false}, {3, 1, type_Raid, false}, {3, 1, type_Raid, false}},
         true},
        {"a herd raid of theirs that they won does not break it",
         {{0, 1, type_Raid, false}, {3, -1, type_CattleRaid, true}, {3, 1, type_Raid, false}, {3, 1, type_Raid, false}},
         true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game->queue().clear();
        game->setTime(200);
        // Our clan keeps the raids of the earlier cases, and the clock has just been set back. A
        // new opponent for each case keeps its streak apart from theirs.
        Clan* other = addClan(QStringLiteral("Streak%1").arg(++n));
        for (const Raid& r : c.raids) {
            if (r.byThem) theyRaid(*other, r.turnsLater, r.winner, r.kind);
            else weRaid(*other, r.turnsLater, r.winner, r.kind);
        }
        EXPECT_EQ(isPunchingBag(*other), c.punchingBag);
        // News and list must agree: one item when the clan was put on the list, none when it was
        // not.
        EXPECT_EQ(newPunchingBagNews(*other), c.punchingBag ? 1 : 0);
    }
}

TEST_F(PlayerClanRaidsTest, AnyRaidTheOtherClanWinsTakesItOffThePunchingBagList)
{
    for (bool byThem : {false, true}) {
        SCOPED_TRACE(byThem ? "their raid" : "our raid");
        game->setTime(300);
        Clan* other = addClan(byThem ? QStringLiteral("Raiders") : QStringLiteral("Defenders"));
        Clan* bystander = addClan(byThem ? QStringLiteral("RaidersKin") : QStringLiteral("DefendersKin"));
        // The list is written by hand, so leaving it is tested without first winning a streak. The
        // bystander is there to show that just the clan that won is taken off and the list is not
        // emptied.
        OSLValue list;
        list.addClan(other);
        list.addClan(bystander);
        Game::setVariableToValue(QStringLiteral("punchingBagClans"), list);
        // A draw or our win changes nothing; their win does.
        if (byThem) theyRaid(*other, 1, 1);
        else weRaid(*other, 1, 0);
        EXPECT_TRUE(isPunchingBag(*other));
        // The raids they win are of kinds other than type_Raid on purpose. A herd raid of theirs
        // does not break a streak while it is building, yet it does take a clan off the list it is
        // already on.
        if (byThem) theyRaid(*other, 1, -1, type_CattleRaid);
        else weRaid(*other, 1, -1, type_HonorRaid);
        EXPECT_FALSE(isPunchingBag(*other));
        EXPECT_TRUE(isPunchingBag(*bystander));
    }
}

TEST_F(PlayerClanRaidsTest, TotalsWindowsAndTheNewestRaids)
{
    Clan* a = addClan(QStringLiteral("Ashfolk"));
    Clan* b = addClan(QStringLiteral("Beechfolk"));
    game->setTime(50);
    EXPECT_EQ(clan->lastRaid(), nullptr);
    EXPECT_EQ(clan->lastRaided(), nullptr);
    // With no raid of the kind entered, the answer is reckoned as if the last one had been at t
    // 11, so at t 50 it is 39.
    EXPECT_EQ(clan->turnsSinceOurLastRaid(type_Raid), 50 - 11) << "no raid yet";

    weRaid(*a, 0, 1);                      // t 50
    weRaid(*a, 10, -1, type_CattleRaid);   // t 60
    theyRaid(*b, 0, 1);                    // t 60: we beat them off
    theyRaid(*a, 5, -1, type_HonorRaid);   // t 65
    weRaid(*b, 0, 0);                      // t 65
    // Entered last in t 65, after the draw on b, so among raids of the same turn this is the
    // newest one.
    weRaid(*a, 0, 1, kWar);            // t 65

    // The four are the plain raids on a and b, the herd raid and the war; draws and defeats count
    // towards the total as well.
    EXPECT_EQ(clan->totalRaidsByUs(), 4);
    EXPECT_EQ(clan->totalRaidsOnUs(), 2);
    EXPECT_EQ(clan->totalRaidsWon(), 3) << "two raids won and one defence";
    EXPECT_EQ(clan->lastRaid()->type, kWar);
    EXPECT_EQ(clan->lastRaided()->otherClan, a->index());
    EXPECT_EQ(Game::integerVariable(QStringLiteral("lastRaidType")), kWar);
    // Asked by kind and not by opponent: the plain raid on b at t 65 answers it, although the last
    // plain one on a was at t 50.
    EXPECT_EQ(clan->turnsSinceOurLastRaid(type_Raid), 65 - 65) << "the draw on b";
    EXPECT_EQ(clan->turnsSinceOurLastRaid(type_CattleRaid), 65 - 60);
    // Any kind counts here, so the war at t 65 is found and not the plain raid of t 50.
    EXPECT_EQ(clan->mostRecentRaidVs(*a)->when, 65);
    EXPECT_EQ(clan->mostRecentRaidBy(*a)->when, 65);
    EXPECT_EQ(clan->mostRecentRaidBy(*b)->when, 60);
    EXPECT_EQ(clan->mostRecentRaidVs(*addClan(QStringLiteral("Nobody"))), nullptr);

    struct Window {
        const char* what;
        std::function<int(const Clan&, int)> count;
        const Clan* other;
        // Zero does not mean the same to all the methods below. For timesTheyRaided and
        // timesWeRaided it is the current turn alone; for timesWeRaidedAndBeat and
        // timesWeRaidedAndLostTo it lifts the limit and takes in the whole history.
        int turns;
        int expected;
    };
    // A local copy for the lambdas to capture, as the fixture's member cannot be captured by name.
    // Being a pointer to const, it also holds the counting methods to being const.
    const PlayerClan* us = clan;
    // The clock stands at t 65, and a window includes its far edge: 15 turns reach back to t 50
    // and find all three raids on a, 5 turns reach t 60. The herd raid lost at t 60 is outside a
    // window of 4, which starts at t 61. A draw counts as not beating them, so the raid on b is
    // found by timesWeRaidedAndLostTo.
    const Window windows[] = {
        {"they raided, this turn", [us](const Clan& c, int n) { return us->timesTheyRaided(c, n); }, a, 0, 1},
        {"they raided, b this turn", [us](const Clan& c, int n) { return us->timesTheyRaided(c, n); }, b, 0, 0},
        {"they raided, b in 5", [us](const Clan& c, int n) { return us->timesTheyRaided(c, n); }, b, 5, 1},
        {"we raided, this turn", [us](const Clan& c, int n) { return us->timesWeRaided(c, n); }, a, 0, 1},
        {"we raided, in 15", [us](const Clan& c, int n) { return us->timesWeRaided(c, n); }, a, 15, 3},
        {"we beat, all time", [us](const Clan& c, int n) { return us->timesWeRaidedAndBeat(c, n); }, a, 0, 2},
        {"we beat, in 5", [us](const Clan& c, int n) { return us->timesWeRaidedAndBeat(c, n); }, a, 5, 1},
        {"we lost, all time", [us](const Clan& c, int n) { return us->timesWeRaidedAndLostTo(c, n); }, a, 0, 1},
        {"we lost or drew, b", [us](const Clan& c, int n) { return us->timesWeRaidedAndLostTo(c, n); }, b, 0, 1},
        {"we lost, in 4", [us](const Clan& c, int n) { return us->timesWeRaidedAndLostTo(c, n); }, a, 4, 0},
    };
    for (const Window& w : windows) EXPECT_EQ(w.count(*w.other, w.turns), w.expected) << w.what;

    // The lists hold the newest seven.
    for (int i = 0; i < 8; ++i) {
        // Eight raids each way at t 66 to 73, one more than a list holds. Seven entries from t 73
        // reach back to t 67, which is the newest turn less 6.
        weRaid(*b, 1, 1);
        theyRaid(*b, 0, -1);
    }
    const QList<const Raid*> ours = clan->weRaidedList();
    ASSERT_EQ(ours.size(), 7);
    EXPECT_EQ(ours.first(), clan->lastRaid());
    EXPECT_EQ(ours.first()->when, game->time());
    EXPECT_EQ(ours.last()->when, game->time() - 6);
    EXPECT_EQ(clan->raidedUsList().size(), 7);
}

// The herd raids that ended before a fight are listed with the raids fought on the War page,
// newest first (a fought one first within a turn), the newest seven; what the rules read of the
// raid history counts the raids fought alone.
TEST_F(PlayerClanRaidsTest, HerdRaidsEndedBeforeAFightAreListedWithTheRaidsFoughtAndCountedByNoRule)
{
    Clan* a = addClan(QStringLiteral("Ashfolk"));
    Clan* b = addClan(QStringLiteral("Beechfolk"));
    game->setTime(50);
    weRaid(*a, 0, 1, type_CattleRaid);             // t 50, fought
    // No fight took place, yet a winner is stored: 1 when we went unseen, -1 when we were seen.
    // These would distort the counts below if the two records were mixed.
    clan->herdRaidEndedUnfought(b->index(), false);  // t 50, unseen
    game->setTime(53);
    clan->herdRaidEndedUnfought(a->index(), true);   // t 53, seen
    weRaid(*b, 2, -1);                             // t 55, fought

    EXPECT_EQ(clan->totalRaidsByUs(), 2);
    EXPECT_EQ(clan->weRaidedList().size(), 2);
    EXPECT_EQ(clan->lastRaid()->otherClan, b->index());
    // The unfought attempt on a at t 53 would have made this 2.
    EXPECT_EQ(clan->turnsSinceOurLastRaid(type_CattleRaid), 55 - 50) << "the herd raid fought";
    EXPECT_EQ(clan->timesWeRaided(*b, 10), 1);
    // The unseen attempt on b is stored with winner 1 and the seen one on a with -1, so both of
    // these would be 1 if unfought raids were counted.
    EXPECT_EQ(clan->timesWeRaidedAndBeat(*b, 0), 0);
    EXPECT_EQ(clan->timesWeRaidedAndLostTo(*a, 0), 0);
    // The window runs from t 52, so the attempt on a at t 53 lies inside it and still does not
    // bring a into the list.
    EXPECT_EQ(clan->clansWeRaidedRecently(3), QList<Clan*>{b});
    EXPECT_EQ(clan->totalRaidsWon(), 1);

    struct Shown {
        const Clan* clan;
        int when;
        int winner;
        bool unfought;
    };
    // At t 50 the fought raid on a stands before the unfought one on b, although it was entered
    // first; within a turn, having been fought decides the place.
    const Shown expected[] = {{b, 55, -1, false}, {a, 53, -1, true}, {a, 50, 1, false}, {b, 50, 1, true}};
    const QList<const Raid*> shown = clan->raidsWeMadeList();
    // Must stop the test on a mismatch, because the loop below indexes expected by the size of
    // shown.
    ASSERT_EQ(shown.size(), qsizetype(std::size(expected)));
    for (qsizetype i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shown[i]->otherClan, expected[i].clan->index());
        EXPECT_EQ(shown[i]->when, expected[i].when);
        EXPECT_EQ(shown[i]->winner, expected[i].winner);
        // The rows come from two records, and their contents cannot tell them apart: the two of t
        // 50 are both herd raids with winner 1. The clan has to be asked about the entry itself.
        EXPECT_EQ(clan->endedUnfought(shown[i]), expected[i].unfought);
    }

    // Attempts at t 56 to 63, unseen and seen by turns. They push all the fought raids out of the
    // seven shown, and with the two from before make ten in the record, which has no such cap.
    for (int i = 0; i < 8; ++i) {
        game->setTime(game->time() + 1);
        clan->herdRaidEndedUnfought(a->index(), i % 2 == 1);
    }
    const QList<const Raid*> newest = clan->raidsWeMadeList();
    ASSERT_EQ(newest.size(), 7);
    EXPECT_EQ(newest.first()->when, game->time());
    EXPECT_EQ(newest.last()->when, game->time() - 6);
    EXPECT_EQ(clan->unfoughtHerdRaids().size(), size_t(10)) << "the record keeps them all";
    EXPECT_EQ(clan->totalRaidsByUs(), 2);
}

TEST_F(PlayerClanRaidsTest, APlainRaidTakesTheNewsOfNoRaidingOffTheQueue)
{
    Clan* other = addClan(QStringLiteral("Quiet"));
    // The herd raid is the control: it moves the clock by the same one turn and leaves the news
    // queued, so what removes it in the other round is the plain raid and not the passing of time.
    for (int kind : {type_CattleRaid, type_Raid}) {
        SCOPED_TRACE(kind);
        game->queue().clear();
        // If the script had not been queued, finding it gone later would prove nothing.
        ASSERT_TRUE(game->queueScript(QStringLiteral("news_NoRaid"), 3));
        weRaid(*other, 1, 1, kind);
        EXPECT_EQ(game->queue().isInQueue(QStringLiteral("news_NoRaid")), kind != type_Raid);
    }
}

TEST_F(PlayerClanRaidsTest, BadKindsFailTheirAssertions)
{
    Clan* other = addClan(QStringLiteral("Anyone"));
    EXPECT_EQ(FailedAssertion([&] { clan->raided(other->index(), kQueueNews, 1, 0); }),
              QStringLiteral("Invalid parameter not satisfying: aType == type_Raid || aType == type_HonorRaid || "
                             "aType == type_CattleRaid || aType == type_War"));
    // The same -7 is taken by raided as kWar, but the kinds allowed to raidedBy do not include
    // type_War.
    EXPECT_EQ(FailedAssertion([&] { clan->raidedBy(other->index(), -7, 1, 0); }),
              QStringLiteral("Invalid parameter not satisfying: aType == type_Raid || aType == type_HonorRaid || "
                             "aType == type_CattleRaid"));
    // An honour raid may be entered, but the turns since one cannot be asked for.
    EXPECT_EQ(FailedAssertion([&] { clan->turnsSinceOurLastRaid(type_HonorRaid); }),
              QStringLiteral("Invalid parameter not satisfying: aType == type_Raid || aType == type_CattleRaid"));
    // The kind is checked before anything is entered, so a refused raid leaves both records empty.
    EXPECT_EQ(clan->totalRaidsByUs(), 0);
    EXPECT_EQ(clan->totalRaidsOnUs(), 0);
}

TEST_F(PlayerClanRaidsTest, RecentRaidersAndRaidedAreListedOnceByName)
{
    // Added out of alphabetical order, so that a list in the order of making would not pass for
    // one sorted by name.
    Clan* c = addClan(QStringLiteral("Cedarfolk"));
    Clan* a = addClan(QStringLiteral("Alderfolk"));
    Clan* b = addClan(QStringLiteral("Birchfolk"));
    game->setTime(100);
    theyRaid(*b, 0, 1);   // t 100: too long ago by t 123
    weRaid(*b, 0, 1);
    theyRaid(*c, 1, -1);  // t 101
    theyRaid(*a, 10, 1);  // t 111
    theyRaid(*c, 0, 1);
    weRaid(*c, 0, 1);
    weRaid(*a, 12, 1);    // t 123
    // They raided us at t 101 and again at t 111 as Cedarfolk, who are still listed once.
    // Birchfolk's raid is 23 turns old and no longer recent, although we beat it off like the
    // later ones.
    EXPECT_EQ(clan->clansThatRaidedUsRecently(), (QList<Clan*>{a, c}));
    // Here 0 means the current turn, t 123. A window of 12 reaches t 111 and adds c; 23 reaches t
    // 100 exactly and adds b.
    EXPECT_EQ(clan->clansWeRaidedRecently(0), QList<Clan*>{a});
    EXPECT_EQ(clan->clansWeRaidedRecently(12), (QList<Clan*>{a, c}));
    EXPECT_EQ(clan->clansWeRaidedRecently(23), (QList<Clan*>{a, b, c}));
}

TEST_F(PlayerClanRaidsTest, TheClansWithinReachOfARaidAndOfAHerdRaid)
{
    struct Case {
        const char* what;
        // Changes the clan from what addClan gives: active, known and distant.
        std::function<void(Clan&)> setUp;
        bool group;
        int culture;
        bool raidable;
        bool herdRaidable;
    };
    // The reach of a herd raid is narrower than that of a raid. A feud, a raid to answer or
    // captives of ours open a distant clan to a raid but not to a herd raid. For a group the
    // raidable mark decides: it holds even at knowledge 0, and being close does not make up for
    // its lack.
    const Case cases[] = {
        {"a close clan", [](Clan& c) { c.setIsClose(true); }, false, 4, true, true},
        {"a distant clan", [](Clan&) {}, false, 4, false, false},
        {"an unknown close clan", [](Clan& c) { c.setIsClose(true); c.setKnowledge(0); }, false, 4, false, false},
        {"a close ram before their debut", [](Clan& c) { c.setIsClose(true); }, false, 3, false, false},
        {"a distant clan at feud", [](Clan& c) { c.setHaveFeud(true); }, false, 4, true, false},
        {"a distant clan owed an answer", [](Clan& c) { c.setRaidsWeNeedToAnswer(1); }, false, 4, true, false},
        {"a distant clan holding our people", [](Clan& c) { c.setOurClanCaptives(2); }, false, 4, true, false},
        {"an inactive close clan", [](Clan& c) { c.setIsClose(true); c.setActive(false); }, false, 4, false, false},
        {"a raidable group", [](Clan& c) { c.setRaidable(true); c.setKnowledge(0); }, true, 4, true, false},
        {"a group that may not be raided", [](Clan& c) { c.setRaidable(false); c.setIsClose(true); }, true, 4, false, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The clans of earlier cases stay in the game and may be in reach too, so each case looks
        // for its own clan and not for a whole list.
        Clan* other = addClan(QStringLiteral("Reach%1").arg(++n), c.group, c.culture);
        c.setUp(*other);
        EXPECT_EQ(clan->clansWeCanRaid().contains(other), c.raidable);
        EXPECT_EQ(clan->clansWeCanHerdRaid().contains(other), c.herdRaidable);
    }

    // The rams after their debut; and any known clan for the holder of treasure 1323.
    Clan* ram = addClan(QStringLiteral("Rams"), false, 3);
    ram->setIsClose(true);
    Clan* far = addClan(QStringLiteral("Farfolk"));
    // The variable alone opens the rams to both kinds of raid; nothing about the clan itself has
    // changed since it was made close.
    Game::setVariableToInteger(QStringLiteral("ramDebut"), 1);
    EXPECT_TRUE(clan->clansWeCanRaid().contains(ram));
    EXPECT_TRUE(clan->clansWeCanHerdRaid().contains(ram));
    EXPECT_FALSE(clan->clansWeCanRaid().contains(far));

    // Sorted by name.
    QList<Clan*> raidable = clan->clansWeCanRaid();
    // Rams was added after the Reach clans but comes before them by name, so the order of making
    // would fail here.
    QList<Clan*> sorted = raidable;
    sortByClanName(sorted);
    EXPECT_EQ(raidable, sorted);
}

TEST_F(PlayerClanRaidsTest, BothListsComeBackWithTheClansRecord)
{
    const int other = addClan(QStringLiteral("Roundtrip"))->index();
    game->setTime(40);
    // The two raids differ in kind, turn, winner and losses, so a value read into the wrong field
    // or the wrong list shows.
    clan->raided(other, type_CattleRaid, -1, 3);
    game->setTime(45);
    clan->raidedBy(other, type_HonorRaid, 1, 2);
    PlayerClan* loaded = loadRecord(recordBytes(kSaveVersion));
    ASSERT_EQ(loaded->totalRaidsByUs(), 1);
    ASSERT_EQ(loaded->totalRaidsOnUs(), 1);
    const Raid* ours = loaded->lastRaid();
    EXPECT_EQ(ours->otherClan, other);
    EXPECT_EQ(ours->type, type_CattleRaid);
    EXPECT_EQ(ours->when, 40);
    EXPECT_EQ(ours->winner, -1);
    EXPECT_EQ(ours->usKilled, 3);
    const Raid* theirs = loaded->lastRaided();
    EXPECT_EQ(theirs->type, type_HonorRaid);
    EXPECT_EQ(theirs->when, 45);
    EXPECT_EQ(theirs->winner, 1);
    EXPECT_EQ(theirs->usKilled, 2);
}

// The herd raids that ended before a fight come back with the clan's record; a record of a save
// older than their list loads with none, its raids as they were.
TEST_F(PlayerClanRaidsTest, HerdRaidsEndedBeforeAFightComeBackAndOlderRecordsHaveNone)
{
    const int other = addClan(QStringLiteral("Roundtrip"))->index();
    game->setTime(40);
    clan->herdRaidEndedUnfought(other, true);
    game->setTime(44);
    clan->herdRaidEndedUnfought(other, false);
    clan->raided(other, type_Raid, 1, 0);
    // Both records are written before either is read, because reading one replaces the game's
    // clan, and the older one would then be written from the copy.
    const QByteArray current = recordBytes(kSaveVersion);
    // The last version without the list, where the reader must go straight on to what follows it.
    const QByteArray older = recordBytes(PlayerClan::kUnfoughtHerdRaidsSinceVersion - 1);

    PlayerClan* loaded = loadRecord(current);
    ASSERT_EQ(loaded->unfoughtHerdRaids().size(), size_t(2));
    // The newest entry is kept at the front, so t 44 comes before t 40.
    const Raid& newer = *loaded->unfoughtHerdRaids().front();
    const Raid& first = *loaded->unfoughtHerdRaids().back();
    // The kind was not passed in: herdRaidEndedUnfought enters type_CattleRaid itself and turns
    // its flag into the winner, 1 for unseen and -1 for seen.
    EXPECT_EQ(std::tuple(newer.otherClan, newer.type, newer.when, newer.winner), std::tuple(other, type_CattleRaid, 44, 1));
    EXPECT_EQ(std::tuple(first.otherClan, first.type, first.when, first.winner), std::tuple(other, type_CattleRaid, 40, -1));
    EXPECT_EQ(loaded->totalRaidsByUs(), 1);

    loaded = loadRecord(older);
    EXPECT_TRUE(loaded->unfoughtHerdRaids().empty());
    // The raid fought at t 44 must survive in the older record, since just the unfought ones are
    // left out of it.
    ASSERT_EQ(loaded->totalRaidsByUs(), 1);
    EXPECT_EQ(loaded->lastRaid()->when, 44);
}

}  // namespace
