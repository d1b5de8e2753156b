// A clan's standing towards the player clan, on a started game of the sample chapter: derived
// attitudes, feud and alliance side effects, visits, raid bookkeeping, chaos, the explanation and
// stereotypes.
#include "AffairsTestSupport.h"
#include "script/Chapter.h"
#include "script/OSL.h"

namespace {

// The sample's relation scenes count what they are run for.
const QStringList kRelationCounters = {QStringLiteral("feudsStarted"), QStringLiteral("alliancesMade"),
                                       QStringLiteral("alliancesEnded"), QStringLiteral("feudsEnded")};

}  // namespace

// Each test changes fields of one clan and checks what follows from them: derived attitudes,
// changes to other fields, queued news and scenes run. Scenes are observed indirectly, through
// counters they raise in the script variables. SetUp takes a first snapshot of those counters, and
// scenesRun() returns the differences since the last snapshot and then replaces it, so a bare call
// throws away the effects of a test's preparations. Some scenes also leave the clan they ran for
// in "argument", which tests reset beforehand so that an old value can't pass for a new one.
class ClanRelationsTest : public AffairsTest {
protected:
    // The base class goes first because making a clan and reading counters need the started game.
    // The snapshot comes last, so nothing counted while the clan is made is charged to the test.
    void SetUp() override
    {
        AffairsTest::SetUp();
        other = makeClan(QStringLiteral("Brannings"));
        counted = counters();
    }
    // The counts of the relation scenes that ran since the last look.
    QMap<QString, int> scenesRun()
    {
        const QMap<QString, int> now = counters();
        QMap<QString, int> run;
        // Unchanged counters are left out, so a test can compare the whole map: an unexpected
        // scene shows up as an extra key, and no scene at all gives an empty map.
        for (const QString& name : kRelationCounters)
            if (now.value(name) != counted.value(name)) run.insert(name, now.value(name) - counted.value(name));
        // Moving the baseline makes each call consume its counts; a second call straight after
        // returns an empty map.
        counted = now;
        return run;
    }
    static QMap<QString, int> counters()
    {
        QMap<QString, int> values;
        for (const QString& name : kRelationCounters) values.insert(name, Game::integerVariable(name));
        return values;
    }
    // The clan the scenes' "argument" holds, or 0.
    static int argumentClan()
    {
        const OSLValue argument = *Game::variable(QStringLiteral("argument"));
        return argument.isClan() ? argument.clanIndex() : 0;
    }

    // Makes the clan the only clan of the Rams the player clan knows.
    static void knowOnlyOfTheRams(Clan& clan)
    {
        for (Clan* known : Clan::allClans())
            if (!known->isPlayerClan() && known->culture() == 3) known->setKnowledge(0);
        // This must follow the loop, which also clears the given clan's knowledge if it already
        // has culture 3.
        clan.setCulture(3);
        clan.setKnowledge(1);
    }

    Clan* other = nullptr;
    QMap<QString, int> counted;
};

TEST_F(ClanRelationsTest, DerivedAttitudes)
{
    // The first six fields are set on the clan, the last three are the expected answers. The rows
    // give color 0 for a feud, 1 to 3 from worst to best standing, and 4 for an alliance.
    struct Case {
        int likes, fears, favors, slights;
        bool feud, alliance;
        bool likesUs, hatesUs;
        int color;
    };
    // In the rows with s, a slight weighs -5 and a favor +1: three slights give -15, and six
    // favors lift that to -9, which moves the color from 1 to 2. Likes of 10 and 11 mark the edge
    // between 2 and 3. At 11 the color is already 3 while doesLikeUs() is still false, so the two
    // use different thresholds.
    const Case cases[] = {
        {50, 0, 0, 0, true, false, false, true, 0},    // a feud outweighs liking
        {0, 0, 0, 0, false, true, true, false, 4},     // allies like us
        {50, 0, 0, 0, false, false, true, false, 3},
        {-50, 0, 0, 0, false, false, false, true, 1},
        {0, 0, 0, 3, false, false, false, false, 1},   // s = -15
        {0, 0, 6, 3, false, false, false, false, 2},   // s = -9
        {11, 0, 0, 0, false, false, false, false, 3},
        {10, 0, 0, 0, false, false, false, false, 2},
    };
    for (const Case& c : cases) {
        // The clan is reused for all rows, so both flags are cleared first; otherwise a feud or
        // alliance from the row before would decide the result.
        other->setHaveFeud(false);
        other->setHaveAlliance(false);
        other->setLikesUs(c.likes);
        other->setFearsUs(c.fears);
        other->setFavorsOwedUs(c.favors);
        other->setSlights(c.slights);
        other->setHaveAlliance(c.alliance);
        other->setHaveFeud(c.feud);
        EXPECT_EQ(other->doesLikeUs(), c.likesUs) << c.likes << " " << c.feud;
        EXPECT_EQ(other->doesHateUs(), c.hatesUs) << c.likes << " " << c.feud;
        EXPECT_EQ(other->attitudeColor(), c.color) << c.likes << " " << c.slights << " " << c.favors;
    }
    other->setFearsUs(50);
    EXPECT_TRUE(other->doesFearUs());
    other->setFearsUs(-50);
    EXPECT_TRUE(other->doesMockUs());
    // The sum takes fear with its sign: the last row left likes at 10, so 10 and -50 give -40.
    EXPECT_EQ(other->likePlusFear(), other->likesUs() - 50);
}

TEST_F(ClanRelationsTest, TributeCanFlowBothWays)
{
    EXPECT_FALSE(other->doesPayUsTribute());
    EXPECT_FALSE(other->doesGetTributeFromUs());
    // The sign gives the direction, positive towards us and negative away from us. Each kind is
    // judged by itself, so 5 goods and -2 horses don't cancel out and both questions are answered
    // yes.
    other->setTributeGoods(5);
    other->setTributeHorses(-2);
    EXPECT_TRUE(other->doesPayUsTribute());
    EXPECT_TRUE(other->doesGetTributeFromUs());
}

TEST_F(ClanRelationsTest, AFeudEndsTheAllianceWithoutItsScript)
{
    other->setHaveAlliance(true);
    other->setHaveTrade(true);
    // Besides checking the alliance scene, this call consumes its count, so the next look shows
    // just what the feud caused.
    EXPECT_EQ(scenesRun(), (QMap<QString, int>{{QStringLiteral("alliancesMade"), 1}}));
    Game::setVariableToInteger(QStringLiteral("argument"), 0);

    other->setHaveFeud(true);
    EXPECT_FALSE(other->haveAlliance());
    EXPECT_FALSE(other->haveTrade());
    // The exact map matters here: the alliance is gone, yet "alliancesEnded" is missing, because
    // the feud clears the flag without running that scene.
    EXPECT_EQ(scenesRun(), (QMap<QString, int>{{QStringLiteral("feudsStarted"), 1}}));
    EXPECT_EQ(argumentClan(), other->index());

    other->setHaveFeud(true);  // no change, nothing runs
    EXPECT_TRUE(scenesRun().isEmpty());
}

TEST_F(ClanRelationsTest, EndingAFeudFreesTheCaptivesWhenNoScriptDoes)
{
    // Ending a feud takes another path when the chapter has this scene, so the test would prove
    // nothing if the sample gained one.
    ASSERT_FALSE(game->scriptExists(QStringLiteral("function_FeudEnded"))) << "the sample has none";
    other->setHaveFeud(true);
    other->setOurClanCaptives(3);
    other->setRaidsWeNeedToAnswer(2);
    // Drops the count of the feud's start, so the last check covers its end alone.
    scenesRun();

    other->setHaveFeud(false);
    // Fatal on purpose, as first() below needs a non-empty list.
    ASSERT_EQ(queued(QStringLiteral("news_FeudFreesThralls")).size(), 1);
    const QueueItemPtr news = queued(QStringLiteral("news_FeudFreesThralls")).first();
    EXPECT_EQ(news->name(), QStringLiteral("news_FeudFreesThralls"));
    EXPECT_EQ(news->turnsLeft(), 0);
    EXPECT_EQ(news->clan(), other->index());
    ASSERT_TRUE(news->value().has_value());
    // The news carries the number of captives from before the setter brings the clan's own count
    // to 0.
    EXPECT_EQ(news->value()->integerValue(), 3);
    EXPECT_EQ(other->ourClanCaptives(), 0);
    EXPECT_EQ(other->raidsWeNeedToAnswer(), 0);
    EXPECT_TRUE(scenesRun().isEmpty());
}

// A chapter whose scenes end feuds themselves.
class ClanRelationsWithFeudEndTest : public ClanRelationsTest {
protected:
    // As a member, the bundle is constructed with the fixture, before the test framework calls
    // SetUp(), so it is in place when the game starts. The scene does nothing but count, which
    // lets the test tell the script's work from the setter's.
    GameTestBundle bundle{QStringLiteral(R"(
scene function_FeudEnded
trigger code
    feudsEnded += 1
    R
)")};
};

TEST_F(ClanRelationsWithFeudEndTest, EndingAFeudRunsTheChaptersScriptWhenThereIsOne)
{
    ASSERT_TRUE(game->scriptExists(QStringLiteral("function_FeudEnded")));
    other->setHaveFeud(true);
    other->setOurClanCaptives(3);
    scenesRun();
    Game::setVariableToInteger(QStringLiteral("argument"), 0);
    other->setHaveFeud(false);
    EXPECT_EQ(scenesRun(), (QMap<QString, int>{{QStringLiteral("feudsEnded"), 1}}));
    EXPECT_EQ(argumentClan(), other->index());
    EXPECT_TRUE(queued(QStringLiteral("news_FeudFreesThralls")).isEmpty());
    // With a chapter scene present, the setter leaves the captives to it. This scene doesn't touch
    // them, so all 3 remain and no news is queued.
    EXPECT_EQ(other->ourClanCaptives(), 3);
}

TEST_F(ClanRelationsTest, ReadingASavedClanRunsNothing)
{
    // The only known clan of the Rams: a visit would tell the chapter that all were visited.
    knowOnlyOfTheRams(*other);
    // The started game may already have items queued, so the test compares sizes and doesn't
    // expect an empty queue.
    const qsizetype queuedAtStart = game->queue().items().size();
    // While this flag is set, the setters still store values and adjust related fields, but they
    // run no scenes and queue no news. Here the feud still ends the alliance, and ending the feud
    // still takes the 4 raids to 0.
    other->setInitializing(true);
    other->setHaveAlliance(true);
    other->setHaveFeud(true);
    other->setRaidsWeNeedToAnswer(4);
    other->setHaveFeud(false);
    other->setVisitsByCaravan(3);
    other->setInitializing(false);
    EXPECT_TRUE(scenesRun().isEmpty());
    EXPECT_EQ(game->queue().items().size(), queuedAtStart);
    EXPECT_FALSE(other->haveAlliance()) << "the feud's direct effect stays";
    EXPECT_EQ(other->raidsWeNeedToAnswer(), 0);
    EXPECT_EQ(other->visitsByCaravan(), 3);
}

TEST_F(ClanRelationsTest, AllianceScriptsRunOnChangesOnly)
{
    other->setHaveAlliance(true);
    // Repeats the present state, so the three calls yield one scene of each kind.
    other->setHaveAlliance(true);
    other->setHaveAlliance(false);
    EXPECT_EQ(scenesRun(), (QMap<QString, int>{{QStringLiteral("alliancesMade"), 1}, {QStringLiteral("alliancesEnded"), 1}}));
}

TEST_F(ClanRelationsTest, MoreVisitsTellTheGame)
{
    // The only known clan of the Rams: each first visit tells the chapter that all were visited.
    knowOnlyOfTheRams(*other);
    const QString caravanNews = QStringLiteral("news_CaravanVisitedAllRams");
    const QString emissaryNews = QStringLiteral("news_EmissaryVisitedAllRams");
    other->setVisitsByCaravan(1);
    EXPECT_EQ(queued(caravanNews).size(), 1);
    // Removes the first news, so that the next check can't mistake it for a new one.
    game->queue().dequeueScript(caravanNews);
    other->setVisitsByCaravan(1);
    EXPECT_TRUE(queued(caravanNews).isEmpty()) << "no more visits, nothing told";
    // Going from 0 to 2 in one step queues the news once, not once per visit.
    other->setVisitsByEmissary(2);
    EXPECT_EQ(queued(emissaryNews).size(), 1);
    game->queue().dequeueScript(emissaryNews);
    // A lower count is stored but tells nothing, since only a rise counts as a visit.
    other->setVisitsByEmissary(0);
    EXPECT_TRUE(queued(emissaryNews).isEmpty());
    EXPECT_TRUE(queued(caravanNews).isEmpty());
    EXPECT_EQ(other->visitsByEmissary(), 0);
}

TEST_F(ClanRelationsTest, RaidBookkeeping)
{
    // A winner of 1 is the player clan, -1 the other clan and 0 nobody, whoever raided. The
    // history is a signed run of wins, negative for the player clan and positive for the other. A
    // change of winner restarts it: from -2, a win of theirs gives 1, not -1. The won and lost
    // fields count successful raids, so a raid beaten off moves the history but neither of them.
    struct Step {
        bool byPlayer;
        int winner;
        int history, won, lost, owed;
    };
    // Starting from history 0 and two raids owed.
    const Step steps[] = {
        {true, 1, -1, 0, 1, 1},    // the player clan won its raid
        {true, 1, -2, 0, 2, 0},
        {true, -1, 1, 0, 2, 0},    // they beat it off
        {true, -1, 2, 0, 2, 0},
        {false, -1, 3, 1, 2, 0},   // their raid succeeded
        {false, 0, 3, 1, 2, 0},    // a draw of theirs changes nothing
        {false, 1, -1, 1, 2, 0},   // beaten off by the player clan
        {false, 1, -2, 1, 2, 0},
        {false, -1, 1, 2, 2, 0},
        {true, 0, 0, 2, 2, 0},     // nobody won the player's raid
    };
    other->setRaidsWeNeedToAnswer(2);
    // The steps build on each other, so each expectation depends on all rows before it. Two raids
    // won by the player clan take the owed count from 2 to 0, where it stays.
    for (const Step& s : steps) {
        if (s.byPlayer)
            other->trackRaidByPlayerWithWinner(s.winner);
        else
            other->trackRaidOnPlayerWithWinner(s.winner);
        EXPECT_EQ(other->raidHistory(), s.history) << s.byPlayer << " " << s.winner;
        EXPECT_EQ(other->raidsWon(), s.won);
        EXPECT_EQ(other->raidsLost(), s.lost);
        EXPECT_EQ(other->raidsWeNeedToAnswer(), s.owed);
    }
}

TEST_F(ClanRelationsTest, ChaosIsBoundedForComputerClans)
{
    // Other clans are held to the range 0 to 3, so 7 becomes 3 and -2 becomes 0, while the player
    // clan keeps its 7.
    other->setChaos(7);
    EXPECT_EQ(other->chaos(), 3);
    EXPECT_EQ(other->kingship(), 3);
    player->setChaos(7);
    EXPECT_EQ(player->chaos(), 7);
    other->setChaos(-2);
    EXPECT_EQ(other->chaos(), 0);
    other->setValueForKey(9, QStringLiteral("chaos"));
    EXPECT_EQ(other->kingship(), 3) << "scripts reach the same rule";
}

TEST_F(ClanRelationsTest, AnUnknownClanHasNoExplanation)
{
    // Gives the clan something worth telling, so the empty text comes from its being unknown and
    // not from a lack of facts.
    other->setHaveAlliance(true);
    EXPECT_EQ(other->explanationWithDetail(2), QString());
}

TEST_F(ClanRelationsTest, TheExplanationForThePlayer)
{
    other->setKnowledge(1);
    other->setFortifications(kHillfort);
    other->setTributeGoods(2);
    other->setLikesUs(60);
    other->setFearsUs(55);
    // A negative number means that we are the debtors, so -2 is worded as two favors owed to them.
    other->setFavorsOwedUs(-2);
    other->setExtraDesc(QStringLiteral("They breed fine horses"));
    EXPECT_EQ(other->explanationWithDetail(2),
              QStringLiteral("They breed fine horses. They control a hillfort. They pay us tribute. They like us and respect "
                             "us. We owe them two favors. "));
    // Detail 0 drops the extra description and the favors but keeps fortifications, tribute and
    // attitude.
    EXPECT_EQ(other->explanationWithDetail(0),
              QStringLiteral("They control a hillfort. They pay us tribute. They like us and respect us. "));

    other->setHaveFeud(true);
    // The leading "=" is a marker and doesn't appear in the text, which starts with "Hated of all.
    // ".
    other->setExtraDesc(QStringLiteral("=Hated of all"));
    other->setKnowledge(2);
    other->setThrallAttitude(4);
    Game::setVariableToClan(QStringLiteral("federationClans"), other);
    const QString text = other->explanationWithDetail(2);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Hated of all. "))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("We’re feuding with them, but they fear us. ")));
    EXPECT_TRUE(text.contains(QStringLiteral("They don’t sell slaves. ")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("Member of federation."))) << text.toStdString();
}

TEST_F(ClanRelationsTest, TheDebuggingExplanation)
{
    const QStringList blessings = game->chapter().allBlessingNames();
    // The test reads the names at indexes 0 and 2, so it needs at least three blessings.
    ASSERT_GE(blessings.size(), 3);
    other->setBlessingLevel(0, 2);
    other->setBlessingLevel(2, 100);
    other->setGoods(12);
    other->setRaidsLost(1);
    const QString text = other->explanationWithDetail(4);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Brannings\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\n💰:12 ")));
    EXPECT_TRUE(text.contains(QStringLiteral("\n⚔ H:0 L:1 U:0 W:0")));
    // The last line names the blessings at indexes 0 and 2, which were given levels above, in
    // index order and without the one between them.
    EXPECT_TRUE(text.endsWith(QStringLiteral("\n%1, %2").arg(blessings.at(0), blessings.at(2)))) << text.toStdString();
}

TEST_F(ClanRelationsTest, Stereotypes)
{
    EXPECT_EQ(other->stereotype(), QStringLiteral("Brannings"));
    EXPECT_TRUE(other->isStereotype(QStringLiteral("brannings")));
    EXPECT_EQ(Clan::clanWithStereotype(QStringLiteral("BRANNINGS")), other);
    EXPECT_EQ(Clan::clanWithStereotype(QStringLiteral("nobody")), nullptr);

    // Special words.
    EXPECT_FALSE(other->isStereotype(QStringLiteral("baneClan")));
    // A special word is answered from the script variable of that name, so the same question
    // changes from no to yes once the variable holds this clan.
    Game::setVariableToClan(QStringLiteral("baneClan"), other);
    LogCapture log;
    EXPECT_TRUE(other->isStereotype(QStringLiteral("baneClan")));
    EXPECT_TRUE(log.contains(QStringLiteral("special stereotype baneClan")));
    EXPECT_FALSE(other->isStereotype(QStringLiteral("south"))) << "no zones";
    makeGrid(1, 1);
    // Having no zones set and having an empty list are separate cases; both must answer no.
    other->setZoneNames(QStringList());
    EXPECT_FALSE(other->isStereotype(QStringLiteral("south"))) << "an empty list";
    other->setZoneNames(QStringList{QStringLiteral("SBE4")});
    EXPECT_TRUE(other->isStereotype(QStringLiteral("south")));
}

TEST_F(ClanRelationsTest, UpdatingTheStereotypeDropsItsVariable)
{
    // The variable's name is the clan's stereotype followed by "Clan"; updateStereotype() removes
    // it from the script variables.
    Game::setVariableToClan(QStringLiteral("BranningsClan"), other);
    ASSERT_TRUE(game->osl().variableExists(QStringLiteral("BranningsClan")));
    other->updateStereotype();
    EXPECT_FALSE(game->osl().variableExists(QStringLiteral("BranningsClan")));
    // An empty blueprint makes the update fail its assertion, so a clan needs one before this
    // call.
    other->setBlueprint(QVariantMap());
    EXPECT_TRUE(FailedAssertion([&] { other->updateStereotype(); }).startsWith(QStringLiteral("blueprint for ")));
}

TEST_F(ClanRelationsTest, TribesOfScripts)
{
    // Culture 3 alone doesn't put the clan in our tribe, so the later yes can come only from the
    // variable.
    other->setCulture(3);
    EXPECT_FALSE(other->inOurTribe());
    Game::setVariableToInteger(QStringLiteral("tovikTribeClans"), 5);
    EXPECT_FALSE(other->inOurTribe()) << "a number holds no clan";
    Game::setVariableToClan(QStringLiteral("tovikTribeClans"), other);
    EXPECT_TRUE(other->inOurTribe());
    // The clan must be inactive here, so that the answer depends on whether "deadClans" is
    // consulted.
    other->setActive(false);
    Game::setVariableToClan(QStringLiteral("deadClans"), other);
    EXPECT_FALSE(other->wasActive()) << "only the later chapter remembers dead clans";
}

// No game class of the sample plays the later chapter's rules (chapter code 2), so the model's
// test world stands in for such a game here.
class ClanRelationsOfTheLaterChapterTest : public ModelTest {
protected:
    void SetUp() override
    {
        // The base class comes first, then the nursery, which must be there before the test makes
        // an ordinary clan with a chief.
        ModelTest::SetUp();
        useFixtureNursery();
    }
};

TEST_F(ClanRelationsOfTheLaterChapterTest, TheLaterChapterRemembersDeadClans)
{
    world.code = 2;
    Clan* other = Clan::clanWithName(QStringLiteral("Brannings"), QStringLiteral("Branning folk"),
                                     ClanTemplate(QStringLiteral("BranningsClan")));
    other->setActive(false);
    EXPECT_FALSE(other->wasActive()) << "not in the list";
    world.osl.setObject(OSLValue::shared(OSLValue::valueWithClan(other)), QStringLiteral("deadClans"));
    EXPECT_TRUE(other->wasActive());
    // The chapter code is looked at on every call: the clan and the list stay the same, yet the
    // answer turns back to no.
    world.code = 1;
    EXPECT_FALSE(other->wasActive());
}
