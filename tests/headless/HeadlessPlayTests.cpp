// A game played headless turn by turn: the opening scene, the clan's end, every kind of
// decision taken through the rules, one seed playing the same game, and the careful player.
#include "GameTestSupport.h"
#include "SampleBundle.h"
#include "chapters/remarks/RemarkRows.h"
#include "headless/HeadlessSession.h"
#include "headless/HeadlessTurnDriver.h"
#include "model/Clan.h"
#include "game/GameTypes.h"
#include "game/Mission.h"
#include "game/Saga.h"
#include "playerclan/PlayerClan.h"
#include "playerclan/RingDecisions.h"
#include "playerclan/WarDecisions.h"
#include "model/Person.h"
#include "map/MapHex.h"
#include "map/WorldMap.h"
#include "script/Chapter.h"
#include "script/MissionTypes.h"
#include "script/QueueItem.h"
#include "script/SceneQueue.h"
#include "script/OSL.h"
#include "utilities/RandomSource.h"
#include "script/ScriptVariableNames.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

class HeadlessPlayTest : public SampleGameTest {};

TEST_F(HeadlessPlayTest, TheFirstTurnPlaysTheOpeningScene)
{
    Game& game = start(7);
    HeadlessTurnDriver driver(game, 3);
    driver.playTurn();
    const QString opening = game.chapter().firstScript();
    ASSERT_FALSE(driver.played().isEmpty());
    EXPECT_EQ(driver.played().first(), opening);
    EXPECT_GE(Game::integerVariable(QStringLiteral("foundingValue")), 1);  // one of its responses ran
    // The opening asked the questionnaire, and the chapter set the game up from the answers.
    const int famous = Game::integerVariable(QStringLiteral("qaFamousEvent"));
    EXPECT_TRUE(famous >= 1 && famous <= 8) << famous;
    EXPECT_EQ(Game::integerVariable(QStringLiteral("setupDone")), 1);
    EXPECT_EQ(Game::integerVariable(QStringLiteral("sagaStarted")), 1);
    for (const char* named : {"kethra", "tovik", "murovak", "imbrela"})
        EXPECT_EQ(Game::variable(QLatin1String(named))->type(), OSLValue::kPerson) << named;
    EXPECT_EQ(game.time(), 10) << "the questionnaire's end began the first turn of play: Sacred Time";
    EXPECT_TRUE(game.isInSavableState());
    ASSERT_FALSE(driver.answers().isEmpty());
    EXPECT_TRUE(driver.answers().first().startsWith(opening + QStringLiteral(": ")));
}

// Before each scene the turn asks whether the clan can go on: a clan left without herds in the
// middle of a turn is shown its end at once, and the game is lost.
TEST_F(HeadlessPlayTest, AClanThatCannotGoOnIsShownItsEndBeforeAnyOtherScene)
{
    Game& game = start(7);
    HeadlessTurnDriver driver(game, 3);
    driver.playTurn();  // the opening and the questionnaire
    ASSERT_EQ(game.winLose(), 0);
    const qsizetype before = driver.played().size();
    EXPECT_EQ(driver.dispatchRunnableItems(), 0) << "nothing else is due";
    PlayerClan::playerClan()->setHerds(0);
    EXPECT_GE(driver.dispatchRunnableItems(), 1);
    ASSERT_GT(driver.played().size(), before);
    EXPECT_EQ(driver.played().at(before), QStringLiteral("scene_341ItsOver"));
    EXPECT_TRUE(game.didLose());
}

TEST_F(HeadlessPlayTest, TwoYearsPlayTurnByTurn)
{
    Game& game = start(11);
    HeadlessTurnDriver driver(game, 5);
    LogCapture log;
    driver.playTurns(2 * 11);
    EXPECT_EQ(game.time(), 9 + 22);
    // Six openings in year 1 (times 11 ... 21) and five in year 2 (22 ... 30).
    EXPECT_EQ(Game::integerVariable(QStringLiteral("seasonsSeen")), 11);
    EXPECT_GE(driver.scenesShown(), 5);
    EXPECT_TRUE(game.isInSavableState());
    EXPECT_FALSE(log.contains(QStringLiteral("did not end")));
    EXPECT_FALSE(log.contains(QStringLiteral("still runnable")));
    // Random scenes came on odd turns and each of them was run.
    int random = 0;
    for (const QString& name : driver.played())
        if (name != game.chapter().firstScript() && name != QLatin1String("news_FirstShoots")) ++random;
    EXPECT_GE(random, 3);
}

// Over a few whole games the chooser takes every kind of decision, each through the rules of
// the dialog it stands for, and the rules show it: the clan's raids, ventures, sacrifices and
// rituals are on its record, and no decision is taken in Sacred Time or after the end.
TEST_F(HeadlessPlayTest, TheChooserTakesEveryKindOfDecisionThroughTheRules)
{
    const QStringList kinds{QStringLiteral("pass"),        QStringLiteral("raid"),      QStringLiteral("herd raid"),
                            QStringLiteral("emissary"),    QStringLiteral("caravan"),   QStringLiteral("exploration"),
                            QStringLiteral("warriors"),    QStringLiteral("venture"),   QStringLiteral("sacrifice"),
                            QStringLiteral("magic"),       QStringLiteral("holy place"), QStringLiteral("ritual")};
    // The sample's one ritual needs its myth known beyond its name, which random games seldom
    // reach: the test games know it from their first season.
    constexpr int kLongWalk = 3;
    QSet<QString> seen;
    const auto kindOf = [&kinds](const QString& decision) {
        QString kind;
        for (const QString& k : kinds)
            if ((decision == k || decision.startsWith(k + QLatin1Char(' '))) && k.size() > kind.size()) kind = k;
        return kind;
    };
    for (quint32 seed = 1; seed <= 12 && seen.size() < kinds.size(); ++seed) {
        SCOPED_TRACE(seed);
        Game& game = start(seed);
        PlayerClan* clan = nullptr;
        int raidsSetOut = 0;
        LogCapture log;
        for (int turn = 0; turn < 11 * 60 && game.winLose() == 0; ++turn) {
            const int season = game.season();
            HeadlessTurnDriver driver(game, seed * 7 + quint32(turn));
            if (turn == 1) PlayerClan::playerClan()->setMythKnown(kLongWalk, 2);
            const int time = game.time();
            driver.playTurn();
            // A ritual begun takes the clan to the other world, and its scene is played in its turn.
            if (driver.decisions().contains(QStringLiteral("ritual %1").arg(kLongWalk))) {
                EXPECT_EQ(PlayerClan::playerClan()->lastOtherworld(), time);
                EXPECT_TRUE(driver.played().contains(QStringLiteral("quest_LongWalk"))) << driver.played().join(QLatin1Char(' ')).toStdString();
            }
            for (const QString& decision : driver.decisions()) {
                const QString kind = kindOf(decision);
                ASSERT_FALSE(kind.isEmpty()) << decision.toStdString();
                seen.insert(kind);
                EXPECT_EQ(kind == QLatin1String("magic"), season == kSacredTime) << decision.toStdString();
                // A raid fought ends in its outcome and rounds ("won 3").
                if ((kind == QLatin1String("raid") || kind == QLatin1String("herd raid")) &&
                    QRegularExpression(QStringLiteral(" (won|lost|undecided) \\d+$")).match(decision).hasMatch())
                    ++raidsSetOut;
                clan = PlayerClan::playerClan();
                ASSERT_NE(clan, nullptr);
                // A venture runs for a year, a sacrifice marks its deity for one.
                if (kind == QLatin1String("venture")) { EXPECT_TRUE(clan->ventureIsInEffect(decision.section(QLatin1Char(' '), 1, 1))); }
                if (kind == QLatin1String("sacrifice")) { EXPECT_TRUE(clan->haveRecentlySacrificedTo(decision.section(QLatin1Char(' '), 1, 1).toInt())); }
            }
        }
        ASSERT_NE(clan, nullptr);
        EXPECT_GE(clan->totalRaidsByUs(), raidsSetOut) << "every raid fought is in the clan's raid history";
        // A raid that reached its target prepared its turn; the turn was not prepared again.
        EXPECT_FALSE(log.contains(QStringLiteral("aboutToAdvanceTurn called again"))) << raidsSetOut << " raids set out";
        // After the end the chooser decides nothing more.
        if (game.winLose() != 0) {
            HeadlessTurnDriver after(game, 1);
            after.playTurn();
            EXPECT_TRUE(after.decisions().isEmpty());
        }
        Game::reset();
    }
    EXPECT_EQ(seen, QSet<QString>(kinds.cbegin(), kinds.cend()));
}

TEST_F(HeadlessPlayTest, OneSeedPlaysTheSameGame)
{
    QStringList reports;
    QList<quint32> draws;
    QStringList played;
    for (int run = 0; run < 2; ++run) {
        Game& game = start(2024);
        HeadlessTurnDriver driver(game, 99);
        driver.playTurns(2 * 11);
        QTemporaryDir dir;
        reports.append(QString::fromUtf8(ReadFileBytes(game.variablesForReport(dir.path()))));
        draws.append(RandomDrawCount());
        played.append(driver.played().join(QLatin1Char(',')) + QLatin1Char('|') + driver.answers().join(QLatin1Char(',')));
        Game::reset();
    }
    EXPECT_FALSE(reports.first().isEmpty());
    EXPECT_EQ(reports.at(0), reports.at(1));
    EXPECT_EQ(draws.at(0), draws.at(1));
    EXPECT_GT(draws.at(0), 0u);
    EXPECT_EQ(played.at(0), played.at(1));
}

}  // namespace

// The careful player takes the decision that the clan's want asks for, and says why: short of
// horses, a caravan goes to buy some from a clan that keeps them; short of warriors, warriors
// are raised; a season passes only when nothing at all can be done.
TEST_F(HeadlessPlayTest, TheCarefulPlayerAnswersWhatTheClanLacks)
{
    Game& game = start(4);
    // Past the opening, into the first management turns.
    for (int turn = 0; turn < 3; ++turn) HeadlessTurnDriver(game, 1).playTurn();
    PlayerClan& us = *PlayerClan::playerClan();
    const int horsesNeeded = Game::integerVariable(QStringLiteral("minimumViableHorses"));
    const int warriorsWanted = Game::integerVariable(QStringLiteral("medianWarriorsPerClan"));
    ASSERT_GT(horsesNeeded, 0);
    ASSERT_NE(game.season(), kSacredTime);

    us.setHorses(horsesNeeded / 2);
    HeadlessTurnDriver buyer(game, 2);
    buyer.setAnswerMode(kAnswersCareful);
    ASSERT_TRUE(buyer.takeDecision());
    ASSERT_EQ(buyer.decisionRecords().size(), 1);
    const HeadlessDecision& caravan = buyer.decisionRecords().first();
    EXPECT_EQ(caravan.kind, HeadlessDecision::Kind::Caravan);
    const Clan* seller = Clan::clanWithIndexIfAny(caravan.subject.toInt());
    ASSERT_NE(seller, nullptr);
    EXPECT_TRUE(seller->hasHorses());
    EXPECT_TRUE(caravan.story.contains(QStringLiteral("buy horses"))) << caravan.story.toStdString();
    EXPECT_TRUE(caravan.story.endsWith(QStringLiteral("Why: our horses are down to %1; the clan needs %2.").arg(horsesNeeded / 2).arg(horsesNeeded)))
        << caravan.story.toStdString();

    // Horses enough, warriors too few: warriors are raised as far as the goods pay.
    us.setHorses(10 * horsesNeeded);
    us.setGoods(500);
    us.changeWarriorsTo(warriorsWanted / 4, true, false, false, false);
    HeadlessTurnDriver muster(game, 3);
    muster.setAnswerMode(kAnswersCareful);
    ASSERT_TRUE(muster.takeDecision());
    ASSERT_EQ(muster.decisionRecords().size(), 1);
    EXPECT_EQ(muster.decisionRecords().first().kind, HeadlessDecision::Kind::Warriors);
    EXPECT_GT(us.warriors(), warriorsWanted / 4);
    EXPECT_TRUE(muster.decisionRecords().first().story.contains(QStringLiteral("Why: we have %1 warriors").arg(warriorsWanted / 4)));
}

// The careful player spends a season on a muster only when it raises warriors worth the season
// (five, or the whole shortfall), and an empty chief's seat comes first: the council seats the
// likeliest chief, as the reorganize dialog would.
TEST_F(HeadlessPlayTest, TheCarefulPlayerMustersInEarnestAndFillsAnEmptyChiefsSeat)
{
    Game& game = start(4);
    for (int turn = 0; turn < 3; ++turn) HeadlessTurnDriver(game, 1).playTurn();
    PlayerClan& us = *PlayerClan::playerClan();
    ASSERT_NE(game.season(), kSacredTime);
    const int median = Game::integerVariable(QStringLiteral("medianWarriorsPerClan"));
    us.setHorses(10 * Game::integerVariable(QStringLiteral("minimumViableHorses")));
    us.setHerds(10 * Game::integerVariable(QStringLiteral("minimumViableHerds")));
    us.changeWarriorsTo(median / 4, true, false, false, false);
    const int present = us.warriors();
    ASSERT_GT(median - present, 5);
    // Goods that pay for two more warriors and no more: no muster.
    int goods = 0;
    for (us.setGoods(goods); WarDecisions::mostWarriors(us, false) - present < 2 && goods < 10000; us.setGoods(++goods)) {}
    ASSERT_EQ(WarDecisions::mostWarriors(us, false) - present, 2);
    quint32 seed = 20;
    {
        HeadlessTurnDriver careful(game, ++seed);
        careful.setAnswerMode(kAnswersCareful);
        careful.takeDecision();
        for (const HeadlessDecision& decision : careful.decisionRecords()) EXPECT_NE(decision.kind, HeadlessDecision::Kind::Warriors) << decision.story.toStdString();
    }
    // Goods for many: a muster of at least five.
    us.setGoods(goods + 1000);
    us.changeWarriorsTo(present, true, false, false, false);
    {
        HeadlessTurnDriver careful(game, ++seed);
        careful.setAnswerMode(kAnswersCareful);
        ASSERT_TRUE(careful.takeDecision());
        ASSERT_EQ(careful.decisionRecords().size(), 1);
        EXPECT_EQ(careful.decisionRecords().first().kind, HeadlessDecision::Kind::Warriors);
        EXPECT_GE(us.warriors(), present + 5);
    }
    // A muster of fewer than five is not worth the season, however few short the clan is: one
    // short of the median clan's warriors where the clan can keep only a few more, and two short
    // of the half as many again that the careful player keeps.
    const int kept = 3 * median / 2;
    for (const int before : {median - 1, kept - 2}) {
        SCOPED_TRACE(before);
        us.setGoods(goods + 1000);
        us.changeWarriorsTo(before, true, false, false, false);
        ASSERT_EQ(us.warriors(), before);
        ASSERT_LT(std::min(WarDecisions::mostWarriors(us, false), kept) - before, 5);
        HeadlessTurnDriver careful(game, ++seed);
        careful.setAnswerMode(kAnswersCareful);
        careful.takeDecision();
        for (const HeadlessDecision& decision : careful.decisionRecords()) EXPECT_NE(decision.kind, HeadlessDecision::Kind::Warriors) << decision.story.toStdString();
    }

    // The chief's seat empty: the council seats a chief before anything else is done.
    RingDecisions::WorkingRing ring = RingDecisions::currentRing(us);
    ring[0] = RingDecisions::kVacantSeat;
    us.setRing(ring, false);
    ASSERT_EQ(us.ring(1), RingDecisions::kVacantSeat);
    us.changeWarriorsTo(present, true, false, false, false);
    HeadlessTurnDriver council(game, ++seed);
    council.setAnswerMode(kAnswersCareful);
    ASSERT_TRUE(council.takeDecision());
    ASSERT_EQ(council.decisionRecords().size(), 1);
    const HeadlessDecision& seated = council.decisionRecords().first();
    EXPECT_EQ(seated.kind, HeadlessDecision::Kind::Council);
    const Person* chief = us.findPerson(us.ring(1));
    ASSERT_NE(chief, nullptr);
    EXPECT_TRUE(chief->isInClan());
    EXPECT_EQ(chief->ineligibleChief(), 0);
    EXPECT_EQ(seated.text(), QStringLiteral("council %1").arg(chief->index()));
    EXPECT_EQ(seated.story, QStringLiteral("The chief's seat stood empty: the council seated %1 as chief.").arg(chief->name()));
    // Held, the seat is left as it is.
    HeadlessTurnDriver after(game, ++seed);
    after.setAnswerMode(kAnswersCareful);
    after.takeDecision();
    for (const HeadlessDecision& decision : after.decisionRecords()) EXPECT_NE(decision.kind, HeadlessDecision::Kind::Council);
}

// With nothing pressing, the careful player sends a party beyond the clan's lands when it has
// sent none for two years: to land not yet explored, outside its own, the nearest there is.
TEST_F(HeadlessPlayTest, TheCarefulPlayerSendsAPartyBeyondItsLandsEveryTwoYears)
{
    Game& game = start(4);
    // Two years on, so that the clan may have sent a party two years ago.
    for (quint32 turn = 0; game.time() < 2 * 11 + 2 || game.season() == kSacredTime; ++turn) HeadlessTurnDriver(game, turn).playTurn();
    ASSERT_EQ(game.winLose(), 0);
    PlayerClan& us = *PlayerClan::playerClan();
    // Nothing presses: horses, herds and warriors enough, no goods for works, no omen, nobody sick.
    us.setHorses(10 * Game::integerVariable(QStringLiteral("minimumViableHorses")));
    us.setHerds(10 * Game::integerVariable(QStringLiteral("minimumViableHerds")));
    us.changeWarriorsTo(3 * Game::integerVariable(QStringLiteral("medianWarriorsPerClan")) / 2, true, false, false, false);
    us.setGoods(0);
    us.setCurrentOmen(0);
    us.setSick(0);
    // The parties away beyond the clan's lands, by their tags, with where they go (a party is
    // queued twice: half-way and back).
    const auto partiesAway = [&game] {
        QMap<int, QPointF> away;
        for (const QueueItemPtr& item : game.queue().items())
            if (const auto party = item ? std::dynamic_pointer_cast<ExplorationMission>(item->mission()) : nullptr; party && party->goal() == goal_Explore)
                away.insert(party->tag(), party->center());
        return away;
    };
    struct Case {
        int lastSent;  // turns before now, or -1 for never
        const char* why;
    };
    const Case cases[] = {
        {2 * 11 - 1, nullptr},
        {2 * 11, "Why: we have sent nobody beyond our lands for 2 years."},
        {-1, "Why: we have never sent anybody beyond our lands."},
    };
    quint32 seed = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastSent);
        us.setLastDistantExploration(c.lastSent < 0 ? 0 : game.time() - c.lastSent);
        const QList<int> before = partiesAway().keys();
        HeadlessTurnDriver careful(game, ++seed);
        careful.setAnswerMode(kAnswersCareful);
        careful.takeDecision();
        QMap<int, QPointF> left = partiesAway();
        for (const int tag : before) left.remove(tag);
        if (!c.why) {
            EXPECT_TRUE(left.isEmpty());
            continue;
        }
        ASSERT_EQ(careful.decisionRecords().size(), 1);
        const HeadlessDecision& sent = careful.decisionRecords().first();
        EXPECT_EQ(sent.kind, HeadlessDecision::Kind::Exploration);
        EXPECT_TRUE(sent.story.startsWith(QStringLiteral("We sent an exploring party beyond our lands, to the "))) << sent.story.toStdString();
        EXPECT_TRUE(sent.story.endsWith(QString::fromLatin1(c.why))) << sent.story.toStdString();
        ASSERT_EQ(left.size(), 1);
        const QPointF destination = left.first();
        const HexPosition hex = MapHex::hexAtPoint(destination);
        EXPECT_TRUE(MapHex::isAccessibleRow(hex.row, hex.column));
        EXPECT_FALSE(MapHex::isExploredRow(hex.row, hex.column));
        EXPECT_NE(WorldMap::sharedMap()->clanAtPoint(destination), &us);
        EXPECT_EQ(us.lastDistantExploration(), game.time()) << "the party has left";
    }
}

// The clan's own herd raids that end without a battle are told as they went: the herds driven
// off by raiders nobody saw, or raiders who were seen coming home; "turned back" only for a raid
// that never reached its target.
TEST_F(HeadlessPlayTest, HerdRaidsWithoutABattleAreToldAsTheyWent)
{
    int taken = 0;
    int withdrew = 0;
    for (quint32 seed = 1; seed <= 8 && (taken == 0 || withdrew == 0); ++seed) {
        SCOPED_TRACE(seed);
        Game& game = start(seed);
        for (int turn = 0; turn < 11 * 20 && game.winLose() == 0; ++turn) {
            HeadlessTurnDriver driver(game, seed * 13 + quint32(turn));
            driver.playTurn();
            for (const HeadlessDecision& decision : driver.decisionRecords()) {
                if (decision.kind != HeadlessDecision::Kind::HerdRaid) continue;
                const bool unseen = driver.played().contains(QStringLiteral("news_HerdRaidWin"));
                const bool seen = driver.played().contains(QStringLiteral("news_HerdRaidCancelled"));
                switch (decision.outcome.result) {
                case RaidOutcome::Result::HerdsTaken:
                    ++taken;
                    EXPECT_TRUE(unseen) << decision.story.toStdString();
                    EXPECT_TRUE(decision.story.endsWith(QStringLiteral("nobody saw us come, and we drove their herds home without a fight.")));
                    break;
                case RaidOutcome::Result::Withdrew:
                    ++withdrew;
                    EXPECT_TRUE(seen) << decision.story.toStdString();
                    break;
                case RaidOutcome::Result::TurnedBack:
                    EXPECT_FALSE(unseen || seen) << decision.story.toStdString();
                    break;
                default:
                    EXPECT_TRUE(decision.outcome.fought()) << decision.story.toStdString();
                }
            }
        }
        Game::reset();
    }
    EXPECT_GT(taken, 0);
    EXPECT_GT(withdrew, 0);
}

// With horses, warriors and herds enough, the careful player builds the chapter's works in their
// order while the goods pay for them and some goods stay: a palisade first, then the hillfort;
// short of goods it builds nothing and does something else.
TEST_F(HeadlessPlayTest, TheCarefulPlayerBuildsTheWorksItsGoodsPayFor)
{
    Game& game = start(4);
    for (int turn = 0; turn < 3; ++turn) HeadlessTurnDriver(game, 1).playTurn();
    PlayerClan& us = *PlayerClan::playerClan();
    ASSERT_NE(game.season(), kSacredTime);
    us.setHorses(10 * Game::integerVariable(QStringLiteral("minimumViableHorses")));
    us.setHerds(10 * Game::integerVariable(QStringLiteral("minimumViableHerds")));
    us.setWarriors(2 * Game::integerVariable(QStringLiteral("medianWarriorsPerClan")));
    us.setFortifications(0);
    const int palisade = us.fortificationCost(1);
    const int hillfort = us.fortificationCost(2);
    ASSERT_GT(palisade, 0);
    ASSERT_GT(hillfort, 0);

    struct Case {
        int goods;
        int builtBefore;
        bool builds;
        int builtAfter;
    };
    // Ten goods stay after a work's cost.
    const Case cases[] = {
        {palisade + 10, 0, true, 1},
        {palisade + 9, 0, false, 0},
        {hillfort + 10, 1, true, 1 | 2},
        {hillfort + 9, 1, false, 1},
        {1000, 1 | 2, false, 1 | 2},
    };
    quint32 seed = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "goods " << c.goods << ", works " << c.builtBefore);
        us.setGoods(c.goods);
        us.setFortifications(c.builtBefore);
        HeadlessTurnDriver builder(game, ++seed);
        builder.setAnswerMode(kAnswersCareful);
        builder.takeDecision();
        EXPECT_EQ(us.fortifications(), c.builtAfter);
        const bool built = !builder.decisionRecords().isEmpty() &&
                           builder.decisionRecords().first().kind == HeadlessDecision::Kind::Fortification;
        EXPECT_EQ(built, c.builds);
        if (built) {
            const int cost = c.builtAfter == 1 ? palisade : hillfort;
            EXPECT_EQ(us.goods(), c.goods - cost);
            const HeadlessDecision& decision = builder.decisionRecords().first();
            EXPECT_EQ(decision.text(), QStringLiteral("fortification %1").arg(c.builtAfter & ~c.builtBefore));
            EXPECT_EQ(decision.story, QStringLiteral("We built a %1 for %2 goods.")
                                          .arg(c.builtAfter == 1 ? QStringLiteral("palisade") : QStringLiteral("hillfort"))
                                          .arg(cost));
        }
    }
}

// When nothing presses, the careful player sends an emissary only to a clan near enough to raid
// it that is neither its ally nor yet its friend and that it has never visited (or that feuds
// with it or raided it lately), with a third of the clan's goods as gifts, and a caravan only to
// open a trading road that it lacks with such a clan, while its traders can keep one more; with
// the cold neighbour visited before and every neighbour trading with it, it sends neither.
TEST_F(HeadlessPlayTest, TheCarefulPlayerSendsEmissariesAndCaravansOnlyWhereTheyAreWanted)
{
    Game& game = start(4);
    for (int turn = 0; turn < 3; ++turn) HeadlessTurnDriver(game, 1).playTurn();
    ASSERT_NE(game.season(), kSacredTime);
    PlayerClan& us = *PlayerClan::playerClan();
    // Nothing presses: horses, herds and warriors to spare, every work built.
    const auto nothingPresses = [&us] {
        us.setHorses(10 * Game::integerVariable(QStringLiteral("minimumViableHorses")));
        us.setHerds(10 * Game::integerVariable(QStringLiteral("minimumViableHerds")));
        us.setWarriors(2 * Game::integerVariable(QStringLiteral("medianWarriorsPerClan")));
        us.setFortifications(1 | 2);
        us.setGoods(90);
    };
    QList<Clan*> near;
    for (Clan* clan : Clan::allClans())
        if (!clan->isPlayerClan() && !clan->isGroup() && clan->isActive() && (clan->isClose() || clan->isNeighbor())) near.append(clan);
    ASSERT_GE(near.size(), 2);
    Clan* cold = near.first();

    // Sends whatever the careful player decides, one decision a driver, and answers the emissaries
    // and caravans it sent.
    const auto decide = [&](quint32 firstSeed) {
        QList<HeadlessDecision> sent;
        for (quint32 seed = firstSeed; seed < firstSeed + 40; ++seed) {
            nothingPresses();
            HeadlessTurnDriver driver(game, seed);
            driver.setAnswerMode(kAnswersCareful);
            driver.takeDecision();
            for (const HeadlessDecision& d : driver.decisionRecords())
                if (d.kind == HeadlessDecision::Kind::Emissary || d.kind == HeadlessDecision::Kind::Caravan) sent.append(d);
            game.queue().clear();  // the parties never leave: their leaders stay free
            for (Person* leader : us.leaders()) leader->setLocation(kMissionLocationHome);
        }
        return sent;
    };

    // Two neighbours: one cold to us that we trade with, one friendly that we do not; the rest of
    // the valley far away.
    for (Clan* clan : Clan::allClans()) {
        if (clan->isPlayerClan() || near.indexOf(clan) == 0 || near.indexOf(clan) == 1) continue;
        clan->setIsClose(false);
        clan->setIsNeighbor(false);
        clan->setHaveTrade(false);
    }
    for (Clan* clan : {near.at(0), near.at(1)}) {
        clan->setHaveAlliance(false);
        clan->setHaveFeud(false);
    }
    cold->setLikesUs(-30);
    cold->setVisitsByEmissary(0);
    cold->setHaveTrade(true);
    near.at(1)->setLikesUs(60);
    near.at(1)->setHaveTrade(false);
    ASSERT_LT(us.tradingPartners(), us.maxTradingPartners());
    const QList<HeadlessDecision> wanted = decide(100);
    int emissaries = 0;
    int caravans = 0;
    for (const HeadlessDecision& d : wanted) {
        SCOPED_TRACE(d.story.toStdString());
        if (d.kind == HeadlessDecision::Kind::Emissary) {
            ++emissaries;
            EXPECT_EQ(d.subject.toInt(), cold->index());
            EXPECT_TRUE(d.story.contains(QStringLiteral("with 30 goods")));
        } else {
            ++caravans;
            EXPECT_EQ(d.subject.toInt(), near.at(1)->index());
            EXPECT_TRUE(d.story.contains(QStringLiteral("to establish route")));
        }
    }
    EXPECT_GE(emissaries, 1);
    EXPECT_GE(caravans, 1);

    cold->setVisitsByEmissary(1);
    near.at(1)->setHaveTrade(true);
    EXPECT_TRUE(decide(200).isEmpty()) << "nothing sent where nothing is wanted";
}

// While the council's remark rows are counted, the driver hears every screen's remarks before
// each decision: the rows that applied are counted, each named by the line of its table it is
// written on; while they are not counted, nothing is composed or counted.
TEST_F(HeadlessPlayTest, CountedRemarkRowsNameTheirLinesInTheRemarksTables)
{
    Game& game = start(5);
    struct StopCounting {
        ~StopCounting() { remarkrows::setCounting(false); }
    } stop;
    remarkrows::setCounting(true);
    HeadlessSession session(game, 5, nullptr);
    ASSERT_TRUE(session.playYears(3));
    const QMap<QString, int> held = remarkrows::heldRows();
    ASSERT_GE(held.size(), 20) << "three years of play give occasion to many rows";
    QSet<QString> files;
    for (auto it = held.cbegin(); it != held.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_GE(it.value(), 1);
        const QStringList parts = it.key().split(QLatin1Char(':'));
        ASSERT_EQ(parts.size(), 2);
        files.insert(parts.first());
        QFile table(QStringLiteral(VARNHOL_CONTENT_DIR "/../src/chapters/remarks/") + parts.first());
        ASSERT_TRUE(table.open(QIODevice::ReadOnly | QIODevice::Text));
        const QStringList lines = QString::fromUtf8(table.readAll()).split(QLatin1Char('\n'));
        const int line = parts.last().toInt();
        ASSERT_TRUE(line >= 1 && line <= lines.size());
        EXPECT_TRUE(lines.at(line - 1).contains(QStringLiteral("say("))) << lines.at(line - 1).toStdString();
    }
    // The season's screens and the Sacred Time screen all spoke.
    for (const char* file : {"ClanRemarks.cpp", "WealthRemarks.cpp", "RelationsRemarks.cpp", "WarRemarks.cpp", "SacredTimeRemarks.cpp"})
        EXPECT_TRUE(files.contains(QLatin1String(file))) << file;

    remarkrows::setCounting(false);
    HeadlessTurnDriver(game, 6).playTurns(11);
    EXPECT_TRUE(remarkrows::heldRows() == held) << "nothing is counted while the rows are not";
}

// A spirit search that comes home with a spirit's name teaches the clan that spirit: it is sworn
// to the clan, and the Spirit dialog's council speaks of it.
TEST_F(HeadlessPlayTest, ASpiritSearchTeachesTheClanTheSpiritItNames)
{
    Game& game = start(9);
    struct StopCounting {
        ~StopCounting() { remarkrows::setCounting(false); }
    } stop;
    remarkrows::setCounting(true);
    HeadlessSession session(game, 9, nullptr);
    PlayerClan& us = *PlayerClan::playerClan();
    ASSERT_TRUE(us.spiritsKnown().isEmpty()) << "a new clan knows no spirit";
    for (int year = 0; year < 20 && us.spiritsKnown().isEmpty(); ++year) ASSERT_TRUE(session.playYears(1));
    const QStringList known = us.spiritsKnown();
    ASSERT_FALSE(known.isEmpty()) << "in twenty years a party came home with a spirit's name";
    for (const QString& spirit : known) {
        SCOPED_TRACE(spirit.toStdString());
        EXPECT_TRUE(game.allSpirits().contains(spirit));
        EXPECT_GE(game.allSpirits().value(spirit).frequency, 0) << "only the spirits that may be met are named";
    }
    EXPECT_TRUE(known.contains(Game::stringVariable(QStringLiteral("lastSpiritGained"))));
    ASSERT_TRUE(session.playYears(1));
    const QMap<QString, int> held = remarkrows::heldRows();
    EXPECT_TRUE(std::any_of(held.keyBegin(), held.keyEnd(), [](const QString& row) { return row.startsWith(QStringLiteral("SpiritRemarks.cpp:")); }))
        << "the Spirit dialog's council speaks of the spirit the clan knows";
}

// The transcript tells each scene under the turn it runs in, also the scenes that follow a turn's
// advance: every scene whose condition asks for a season stands under a heading of that season.
TEST_F(HeadlessPlayTest, TheTranscriptTellsEachSceneUnderTheSeasonItRunsIn)
{
    // The seasons each scene's condition asks for, read from the sources.
    static const QRegularExpression sceneLine(QStringLiteral("^scene (\\w+)"));
    static const QRegularExpression seasonTest(QStringLiteral("Is(Sea|Fire|Earth|Dark|Storm)Season\\(\\)"));
    QMap<QString, QSet<QString>> seasonsOf;
    for (const QString& path : SampleSceneSources()) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << path.toStdString();
        QString scene;
        for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            const QRegularExpressionMatch named = sceneLine.match(line);
            if (named.hasMatch()) scene = named.captured(1);
            if (scene.isEmpty() || !line.startsWith(QStringLiteral("condition ")) || line.contains(QStringLiteral("Not Is"))) continue;
            for (QRegularExpressionMatchIterator it = seasonTest.globalMatch(line); it.hasNext();) seasonsOf[scene].insert(it.next().captured(1));
        }
    }
    ASSERT_GE(seasonsOf.size(), 10);

    int checked = 0;
    for (quint32 seed : {1u, 11u}) {
        Game& game = start(seed);
        HeadlessSession session(game, seed, nullptr);
        session.setAnswerMode(kAnswersCareful);
        session.keepTranscript(true);
        ASSERT_TRUE(session.playYears(20));
        QString heading;
        for (const QString& line : session.transcript()) {
            if (line.startsWith(QStringLiteral("--- "))) heading = line;
            if (!line.startsWith(QStringLiteral("== "))) continue;
            const QSet<QString> seasons = seasonsOf.value(line.mid(3));
            if (seasons.isEmpty()) continue;
            ++checked;
            EXPECT_TRUE(std::any_of(seasons.cbegin(), seasons.cend(), [&](const QString& s) { return heading.contains(s + QStringLiteral(" Season")); }))
                << "seed " << seed << ": " << line.toStdString() << " under " << heading.toStdString();
        }
        Game::reset();
    }
    EXPECT_GE(checked, 40) << "the seasons' scenes ran in forty years";
}

// Each year's tale in the saga ends with the herds the clan brings into the next year, in words
// that follow the count: no two years read alike, and a year that lost cattle never reads as one
// that gained them.
TEST_F(HeadlessPlayTest, EachYearOfTheSagaTellsItsOwnYearAndItsHerds)
{
    Game& game = start(1);
    HeadlessSession session(game, 1, nullptr);
    session.setAnswerMode(kAnswersCareful);
    ASSERT_TRUE(session.playYears(20));
    const Saga& saga = game.saga();
    ASSERT_GE(saga.lastYear(), 15);

    static const QRegularExpression first(QStringLiteral("counted (\\d+) head of cattle"));
    static const QRegularExpression herds(QStringLiteral("(had grown to|had fallen to|held at) (\\d+) head\\."));
    const QRegularExpressionMatch founding = first.match(saga.textOfYear(1));
    ASSERT_TRUE(founding.hasMatch()) << saga.textOfYear(1).toStdString();
    int before = founding.captured(1).toInt();
    QSet<QString> told;
    // The last year is still being told: its tale ends at its Sacred Time.
    for (int year = 2; year < saga.lastYear(); ++year) {
        const QString text = saga.textOfYear(year).trimmed();
        SCOPED_TRACE(QStringLiteral("year %1: %2").arg(year).arg(text).toStdString());
        // The omen that opens each year is drawn from a short list; the tale is what follows it.
        const QString tale = text.section(QLatin1Char('.'), 1).trimmed();
        EXPECT_FALSE(told.contains(tale)) << "told in the words of an earlier year";
        told.insert(tale);
        QRegularExpressionMatchIterator it = herds.globalMatch(text);
        ASSERT_TRUE(it.hasNext()) << "the year's tale ends with the herds";
        const QRegularExpressionMatch m = it.next();
        EXPECT_FALSE(it.hasNext()) << "the herds are told once a year";
        const int now = m.captured(2).toInt();
        if (m.captured(1) == QStringLiteral("had grown to")) EXPECT_GT(now * 20, before * 21) << before << " -> " << now;
        else if (m.captured(1) == QStringLiteral("had fallen to")) EXPECT_LT(now * 20, before * 19) << before << " -> " << now;
        else EXPECT_TRUE(now * 20 <= before * 21 && now * 20 >= before * 19) << before << " -> " << now;
        before = now;
    }
    EXPECT_GE(told.size(), 14) << "nearly every year of twenty is told";
}

// The year's tale is sung at Sacred Time from what the clan brings to the rites: its herds (and in
// the first year its souls) are the counts the Sacred Time screen shows, not those of the turn
// before, whose herds still grew or shrank. Every year's tale, the first's too, tells the raids
// by the clan and on it and the emissaries that came home that year.
TEST_F(HeadlessPlayTest, TheYearsTaleCountsWhatTheClanBringsToSacredTimeAndTellsTheYearsDeeds)
{
    static const QRegularExpression founding(QStringLiteral("counted (\\d+) head of cattle and (\\d+) souls"));
    static const QRegularExpression herdsLine(QStringLiteral("(?:had grown to|had fallen to|held at) (\\d+) head\\."));
    static const QRegularExpression yearHeading(QStringLiteral("^--- Year (\\d+), "));
    static const QStringList emissaryScenes{QStringLiteral("== mission_Diplomacy"), QStringLiteral("== mission_DiplomacyFirstVisit"),
                                            QStringLiteral("== mission_DiplomacyFeud"), QStringLiteral("== mission_Favor")};
    constexpr int kYears = 6;
    int yearsTold = 0;
    int firstYearDeeds = 0;
    int emissaryYears = 0;
    int yearsOfRaids = 0, yearsOfARaid = 0, herdRaidYears = 0, caravanYears = 0;
    static const QStringList herdRaidScenes{QStringLiteral("== news_HerdRaidWin"), QStringLiteral("== news_HerdRaidCancelled")};
    // Careful and random players: emissaries and raids come in the first year of some of them.
    const struct {
        quint32 seed;
        AnswerMode mode;
    } games[] = {{1, kAnswersCareful}, {3, kAnswersRandom}, {4, kAnswersRandom}, {8, kAnswersRandom}};
    for (const auto& g : games) {
        SCOPED_TRACE(QStringLiteral("seed %1").arg(g.seed).toStdString());
        Game::setHistoryForNextGame(0);
        Game& game = start(g.seed);
        HeadlessSession session(game, g.seed, nullptr);
        session.setAnswerMode(g.mode);
        session.keepTranscript(true);
        const PlayerClan& us = *PlayerClan::playerClan();
        struct Rites {
            int herds = 0, souls = 0, raidsByUs = 0, raidsOnUs = 0;
        };
        QMap<int, Rites> rites;
        while (game.year() <= kYears && game.winLose() == 0) {
            ASSERT_TRUE(session.playTurn());
            if (game.season() == kSacredTime && game.year() >= 1)
                rites[game.year()] = {us.herds(), us.population(), us.totalRaidsByUs(), us.totalRaidsOnUs()};
        }
        // The emissaries home each year, from the scenes that told their return: one home at Sacred
        // Time, after the tale was sung, is told in the next year's.
        // The herd raids that ended before a fight and the caravans home are counted in the same way.
        QMap<int, int> emissaries, herdRaids, caravans;
        int year = 0;
        for (const QString& line : session.transcript()) {
            const QRegularExpressionMatch heading = yearHeading.match(line);
            if (heading.hasMatch()) year = heading.captured(1).toInt() + (line.contains(QStringLiteral("Sacred Time")) ? 1 : 0);
            if (emissaryScenes.contains(line)) ++emissaries[year];
            if (herdRaidScenes.contains(line)) ++herdRaids[year];
            if (line == QStringLiteral("== news_Trade")) ++caravans[year];
        }
        const Saga& saga = game.saga();
        Rites before;
        for (auto it = rites.cbegin(); it != rites.cend(); ++it) {
            const int y = it.key();
            const Rites& now = it.value();
            const QString text = saga.textOfYear(y);
            SCOPED_TRACE(QStringLiteral("year %1: %2").arg(y).arg(text).toStdString());
            ++yearsTold;
            if (y == 1) {
                const QRegularExpressionMatch m = founding.match(text);
                ASSERT_TRUE(m.hasMatch());
                EXPECT_EQ(m.captured(1).toInt(), now.herds) << "the herds the first Sacred Time shows";
                EXPECT_EQ(m.captured(2).toInt(), now.souls) << "the souls the first Sacred Time shows";
            } else {
                const QRegularExpressionMatch m = herdsLine.match(text);
                ASSERT_TRUE(m.hasMatch());
                EXPECT_EQ(m.captured(1).toInt(), now.herds) << "the herds this Sacred Time shows";
            }
            const int raidsByUs = now.raidsByUs - before.raidsByUs + herdRaids.value(y);
            const int raidsOnUs = now.raidsOnUs - before.raidsOnUs;
            EXPECT_EQ(text.count(QStringLiteral("young warriors rode against")), raidsByUs > 0 ? 1 : 0) << raidsByUs << " raids by the clan";
            if (raidsByUs == 1) {
                EXPECT_FALSE(text.contains(QStringLiteral("rode against a neighbour"))) << "the one clan raided is named";
                EXPECT_TRUE(text.contains(QStringLiteral(", and came home ")))  << "the raid's outcome is told";
            }
            if (raidsByUs == 2) EXPECT_TRUE(text.contains(QStringLiteral(" twice, and came home "))) << "both raids are counted";
            if (raidsByUs > 0) ++(raidsByUs > 1 ? yearsOfRaids : yearsOfARaid);
            if (herdRaids.value(y) > 0) ++herdRaidYears;
            const int traded = caravans.value(y);
            EXPECT_EQ(text.contains(QStringLiteral("The clan's caravan traded at the fire of the ")), traded == 1) << traded << " caravans";
            EXPECT_EQ(text.contains(QStringLiteral("The clan's caravans went out to trade")), traded > 1) << traded << " caravans";
            if (traded > 0) ++caravanYears;
            // The year's dead are sung together, once.
            EXPECT_LE(text.count(QStringLiteral("sang the long song for the dead")), 1) << "the year's dead are told in one line";
            EXPECT_EQ(text.contains(QStringLiteral("Raiders came against the clan")), raidsOnUs > 0) << raidsOnUs << " raids on the clan";
            const int envoys = emissaries.value(y);
            EXPECT_EQ(text.contains(QStringLiteral("The clan's emissary sat at the fire of the ")), envoys == 1) << envoys << " emissaries";
            EXPECT_EQ(text.contains(QStringLiteral("The clan's emissaries sat at other clans' fires")), envoys > 1) << envoys << " emissaries";
            if (envoys > 0) ++emissaryYears;
            if (y == 1 && raidsByUs + raidsOnUs + envoys > 0) ++firstYearDeeds;
            before = now;
        }
        Game::reset();
    }
    EXPECT_GE(yearsTold, 20);
    EXPECT_GE(firstYearDeeds, 1) << "a first year with a raid or an emissary was told";
    EXPECT_GE(emissaryYears, 2) << "years with emissaries home were told";
    EXPECT_GE(caravanYears, 1) << "a year with a caravan home was told";
    EXPECT_GE(herdRaidYears, 1) << "a year with a herd raid that ended before a fight was told";
    EXPECT_GE(yearsOfRaids, 1) << "a year with more than one raid by the clan was told";
    EXPECT_GE(yearsOfARaid, 1) << "a year with one raid by the clan was told";
}

// The year's tale sings the year's dead in one line that counts them, however many died that year.
TEST_F(HeadlessPlayTest, TheYearsDeadAreSungTogetherInTheYearsTale)
{
    Game& game = start(1);
    HeadlessSession session(game, 1, nullptr);
    session.setAnswerMode(kAnswersCareful);
    static const QRegularExpression buried(QStringLiteral("The clan buried (\\w+) of its own"));
    const QMap<QString, int> counted{{QStringLiteral("one"), 1}, {QStringLiteral("two"), 2}, {QStringLiteral("three"), 3}, {QStringLiteral("four"), 4}, {QStringLiteral("five"), 5}};
    // In the last season of years 2 to 4, one, two and three of the clan die (with any who die
    // of their own that year).
    for (int dead = 1; dead <= 3; ++dead) {
        const int year = dead + 1;
        while (!(game.year() == year && game.season() == kStormSeason)) ASSERT_TRUE(session.playTurn());
        for (int n = 0; n < dead; ++n) {
            Game::setVariableToInteger(QStringLiteral("triggerValue"), 0);
            game.runScript(QStringLiteral("fragment_PersonDied"));
        }
    }
    while (game.year() < 5) ASSERT_TRUE(session.playTurn());
    for (int dead = 1; dead <= 3; ++dead) {
        const int year = dead + 1;
        const QString text = game.saga().textOfYear(year);
        SCOPED_TRACE(QStringLiteral("year %1: %2").arg(year).arg(text).toStdString());
        EXPECT_EQ(text.count(QStringLiteral("sang the long song for the dead")), 1) << "the year's dead in one line";
        const QRegularExpressionMatch m = buried.match(text);
        ASSERT_TRUE(m.hasMatch());
        const int told = counted.value(m.captured(1), m.captured(1).toInt());
        EXPECT_GE(told, dead) << "every one of the year's dead is counted";
    }
}

// The year's tale counts the warriors who fell in the year's battles, as each battle's aftermath
// counted them, with those who died at home, and tells the fallen apart.
TEST_F(HeadlessPlayTest, TheYearsTaleCountsTheWarriorsFallenInBattleWithTheDead)
{
    const struct Case {
        int diedAtHome;
        QList<QPair<int, int>> battles;  // each battle's elite and regulars killed on our side
        const char* told;
    } cases[] = {
        {1, {}, "The clan buried one of its own and sang the long song for the dead."},
        {1, {{4, 31}}, "The clan buried 36 of its own, 35 of them fallen in battle, and sang the long song for the dead."},
        {2, {{0, 3}, {1, 2}}, "The clan buried eight of its own, six of them fallen in battle, and sang the long song for the dead."},
        {0, {{4, 31}}, "The clan buried 35 of its own, all fallen in battle, and sang the long song for the dead."},
        {0, {{0, 1}}, "The clan buried one of its own, fallen in battle, and sang the long song for the dead."},
        {0, {{0, 0}}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.told ? c.told : "nobody died");
        Game& game = start(3);
        const int year = game.year();
        for (const QPair<int, int>& battle : c.battles) {
            for (const char* name : {"eliteWounded", "regularWounded", "auxiliariesSaved", "auxiliariesHelped", "battleWinner"})
                Game::setVariableToInteger(QLatin1String(name), 0);
            Game::setVariableToInteger(QStringLiteral("eliteKilled"), battle.first);
            Game::setVariableToInteger(QStringLiteral("regularKilled"), battle.second);
            game.textFromRunningScript(QStringLiteral("battle_Results"));
        }
        for (int n = 0; n < c.diedAtHome; ++n) {
            Game::setVariableToInteger(QStringLiteral("triggerValue"), 0);
            game.runScript(QStringLiteral("fragment_PersonDied"));
        }
        game.runScript(QStringLiteral("fragment_YearsSaga"));
        game.saga().finishEntry();
        const QString text = game.saga().textOfYear(year);
        SCOPED_TRACE(text.toStdString());
        if (c.told) EXPECT_TRUE(text.contains(QLatin1String(c.told)));
        EXPECT_EQ(text.count(QStringLiteral("sang the long song for the dead")), c.told ? 1 : 0);
        // The count starts again with the next year.
        game.runScript(QStringLiteral("fragment_YearsSaga"));
        game.saga().finishEntry();
        EXPECT_EQ(game.saga().textOfYear(year).count(QStringLiteral("sang the long song for the dead")), c.told ? 1 : 0);
        Game::reset();
    }
}

// The year's tale is sung at the year's end, after the lines the year's scenes wrote: it opens as
// a look back, and tells the defences raised and the sacrifices brought that year, once.
TEST_F(HeadlessPlayTest, TheYearsTaleLooksBackOnTheDefencesAndSacrificesOfTheYear)
{
    static const QString kOpening = QStringLiteral("When the year turned, the elders sang it over.");
    static const QString kWorks = QStringLiteral("The clan raised new defences about its steading.");
    static const QString kSacrifices = QStringLiteral("The clan brought sacrifices to its gods and asked for their blessings.");
    const struct Case {
        bool fortify, sacrifice;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("fortified %1, sacrificed %2").arg(c.fortify).arg(c.sacrifice).toStdString());
        Game& game = start(3);
        PlayerClan& us = *PlayerClan::playerClan();
        // The year opens with a scene's own line, as the alliance's or the feast's.
        game.addSagaBreak();
        game.saga().append(QStringLiteral("The clan swore alliance at the ford."), game.year());
        game.setTime(game.time() + 1);
        if (c.fortify) {
            ASSERT_EQ(us.fortifications() & 1, 0);
            us.setGoods(us.goods() + 100);
            us.buildFortification(1);
        }
        if (c.sacrifice) us.sacrificeTo(2, QStringLiteral("RainCall"), 5, 0, true, true);
        const int year = game.year();
        game.runScript(QStringLiteral("fragment_YearsSaga"));
        game.saga().finishEntry();
        const QString text = game.saga().textOfYear(year);
        SCOPED_TRACE(text.toStdString());
        EXPECT_GT(text.indexOf(kOpening), text.indexOf(QStringLiteral("alliance at the ford"))) << "the look back follows the year's lines";
        EXPECT_EQ(text.count(kWorks), c.fortify ? 1 : 0);
        EXPECT_EQ(text.count(kSacrifices), c.sacrifice ? 1 : 0);
        if (c.fortify) EXPECT_GT(text.indexOf(kWorks), text.indexOf(kOpening));
        // The next year's tale tells them no more.
        game.setTime(game.time() + 11);
        game.runScript(QStringLiteral("fragment_YearsSaga"));
        game.saga().finishEntry();
        const QString next = game.saga().textOfYear(game.year());
        EXPECT_FALSE(next.contains(kWorks)) << next.toStdString();
        EXPECT_FALSE(next.contains(kSacrifices)) << next.toStdString();
        Game::reset();
    }
}

// The year's raids against several neighbours are counted in one sentence, its outcome joined
// to the count as the other counts' are.
TEST_F(HeadlessPlayTest, TheYearsTaleCountsManyRaidsInOneSentence)
{
    Game& game = start(3);
    const PlayerClan& us = *PlayerClan::playerClan();
    Game::setVariableToInteger(QStringLiteral("raidsByUsBefore"), us.totalRaidsByUs() - 3);
    const int year = game.year();
    game.runScript(QStringLiteral("fragment_YearsSaga"));
    game.saga().finishEntry();
    const QString text = game.saga().textOfYear(year);
    EXPECT_TRUE(text.contains(QStringLiteral("The clan's young warriors rode against its neighbours three times, and came home "
                                             "with nothing.")))
        << text.toStdString();
    Game::reset();
}

// A hero's duel is fought in place of a round, and the battle goes on after it: a won duel shakes
// their line but may still be followed by a lost battle. After every battle fought to its end the
// war leader reads out its aftermath, as the results screen does; when our hero killed their
// champion in that battle, the aftermath names the hero and tells the duel in the battle's own
// outcome: after a lost battle, that the duel did not carry the day, and after a won one never so.
TEST_F(HeadlessPlayTest, AWonDuelIsToldAfterItsBattleInTheWordsOfTheBattlesOutcome)
{
    // Careful games in which a won duel comes before a lost battle and before a won one.
    constexpr quint32 kDuelSeeds[] = {2, 5};
    constexpr int kDuelYears = 40;
    static const QRegularExpression battleLine(QStringLiteral("^Battle: .*: (won|lost|undecided) (?:in|after) \\d+ rounds?\\.$"));
    static const QRegularExpression heroOfDuel(QStringLiteral("^(.+) strode out alone between the battle lines"), QRegularExpression::MultilineOption);
    static const QRegularExpression conceded(QStringLiteral("did not carry the day"));
    int fought = 0;
    int lostAfterDuel = 0;
    int wonAfterDuel = 0;
    for (quint32 seed : kDuelSeeds) {
        Game::setHistoryForNextGame(0);  // as `varnhol-play --seed` plays in a fresh data folder
        Game& game = start(seed);
        HeadlessSession session(game, seed, nullptr);
        session.setAnswerMode(kAnswersCareful);
        session.keepTranscript(true);
        ASSERT_TRUE(session.playYears(kDuelYears));
        const QStringList& lines = session.transcript();
        QString hero;  // the hero of a won duel in the battle under way
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString& line = lines.at(i);
            if (line == QStringLiteral("== battle_Alone")) {
                QString text;
                for (qsizetype j = i + 1; j < lines.size() && !lines.at(j).startsWith(QStringLiteral("== ")) && !lines.at(j).startsWith(QStringLiteral("Battle: "));
                     ++j)
                    text += lines.at(j) + QLatin1Char('\n');
                const QRegularExpressionMatch named = heroOfDuel.match(text);
                ASSERT_TRUE(named.hasMatch()) << text.toStdString();
                hero = text.contains(QStringLiteral("their champion fell")) ? named.captured(1) : QString();
                continue;
            }
            const QRegularExpressionMatch battle = battleLine.match(line);
            if (!battle.hasMatch()) continue;
            ++fought;
            SCOPED_TRACE(QStringLiteral("seed %1, %2").arg(seed).arg(line).toStdString());
            const QString outcome = battle.captured(1);
            ASSERT_LT(i + 1, lines.size());
            ASSERT_EQ(lines.at(i + 1), QStringLiteral("== battle_Results")) << "the aftermath is read after the battle";
            QString aftermath;
            for (qsizetype j = i + 2; j < lines.size() && !lines.at(j).startsWith(QStringLiteral("== ")) && !lines.at(j).startsWith(QStringLiteral("--- "));
                 ++j)
                aftermath += lines.at(j) + QLatin1Char('\n');
            if (hero.isEmpty()) {
                EXPECT_FALSE(aftermath.contains(QStringLiteral("their champion"))) << "no duel was won in this battle: " << aftermath.toStdString();
            } else {
                EXPECT_TRUE(aftermath.contains(hero + QStringLiteral(" had killed their champion"))) << aftermath.toStdString();
                if (outcome == QStringLiteral("lost")) {
                    ++lostAfterDuel;
                    EXPECT_TRUE(conceded.match(aftermath).hasMatch()) << "a lost battle after a won duel: " << aftermath.toStdString();
                } else {
                    if (outcome == QStringLiteral("won")) ++wonAfterDuel;
                    EXPECT_FALSE(conceded.match(aftermath).hasMatch()) << aftermath.toStdString();
                }
            }
            hero.clear();
        }
        Game::reset();
    }
    EXPECT_GE(fought, 8) << "battles fought in the games";
    EXPECT_GE(lostAfterDuel, 1) << "a won duel was followed by a lost battle";
    EXPECT_GE(wonAfterDuel, 1) << "a won duel was followed by a won battle";
}

// Over whole games of the sample chapter the careful player's clan mostly lasts to its victory,
// the random chooser's mostly does not: a game a person can learn and win.
TEST_F(HeadlessPlayTest, TheCarefulPlayerMostlyWinsWhereTheRandomChooserMostlyLoses)
{
    constexpr int kSeeds = 8;
    constexpr int kYearLimit = 60;
    int wins[2] = {0, 0};
    const AnswerMode modes[2] = {kAnswersRandom, kAnswersCareful};
    for (int m = 0; m < 2; ++m) {
        for (quint32 seed = 1; seed <= kSeeds; ++seed) {
            Game::setHistoryForNextGame(0);
            Game& game = start(seed);
            HeadlessSession session(game, seed, nullptr);
            session.setAnswerMode(modes[m]);
            ASSERT_TRUE(session.playYears(kYearLimit));
            EXPECT_NE(game.winLose(), 0) << "the game ends within " << kYearLimit << " years";
            if (game.didWin()) ++wins[m];
            Game::reset();
        }
    }
    EXPECT_LT(wins[0], kSeeds / 2) << "the random chooser wins " << wins[0] << " of " << kSeeds;
    EXPECT_GT(wins[1], kSeeds / 2) << "the careful player wins " << wins[1] << " of " << kSeeds;
}
