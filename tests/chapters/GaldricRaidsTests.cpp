// The neighbours' raids on the player clan: one clan's exclusions, its base chance by kind of
// neighbour and season and the modifiers of its standing with the player clan (read from the
// chance the decision logs), the kind of raid, and the turn's pass with its counters, the clan
// named to raid next and the Wheel's peace.
#include "chapters/GaldricGame.h"
#include "combat/Combat.h"
#include "combat/Combatant.h"
#include "model/Clan.h"
#include "playerclan/PlayerClan.h"
#include "script/OSLValue.h"
#include "script/QueueKinds.h"
#include "script/SceneQueue.h"
#include "TestSupport.h"

#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Year 10, so every clan is past its first quiet years at any difficulty.
constexpr int kYear = 10;

// Sets up a small, fixed world in which one raid decision or one pass of the turn can be checked
// by its log, its queue and its counters. Each test adds neighbours through addClan, bends one
// condition with the setters, then either calls decide for a single clan or checkForRaids for the
// whole turn. The game, its script variables and the clock are shared state, so tests that loop
// over cases must put back whatever an earlier case changed.
class GaldricRaidsTest : public ::testing::Test {
public:
    void SetUp() override
    {
        // The seed has to be set before the game starts, since it applies to the next game
        // created. With it the rolls under a chance of 100 repeat from run to run.
        Game::setSeedForNextGame(2024);
        game = dynamic_cast<GaldricGame*>(&Game::startUnitTest());
        ASSERT_NE(game, nullptr);
        us = PlayerClan::playerClan();
        ASSERT_NE(us, nullptr);
        // Whatever the new game queued at its start goes, so that the items a test finds are the
        // ones its own calls put there.
        game->queue().clear();
        setDifficulty(0);
        setSeason(2);
        // The player clan: no works, enough warriors, wealth 1200 (one point on every chance).
        us->setFortifications(0);
        us->setWarriors(40);
        us->setGoods(0);
        us->setHerds(1100);
        us->setHorses(100);
        us->setOmenOfConcern(0);
    }
    void TearDown() override
    {
        // The game goes first, then the fixed seed is withdrawn so that it does not carry over
        // into games started by other tests.
        Game::reset();
        Game::setSeedForNextGame(std::nullopt);
    }

    static void setDifficulty(int level) { Game::setVariableToInteger(QStringLiteral("difficultyLevel"), level); }
    // A year has 11 turns and a season starts every second one, so this lands on a season's first
    // turn: season 2 of year 10 is 10 * 11 + 2 = 112, the third turn of the year. That matters to
    // checkForRaids, which resets the season's counter on such turns.
    void setSeason(int season, int year = kYear) { game->setTime(year * 11 + 2 * (season - 1)); }
    static void set(const char* name, int value) { Game::setVariableToInteger(QString::fromLatin1(name), value); }
    // Replaces the whole list held by the variable; nothing is appended. An empty list therefore
    // takes every clan out of it, which the war cases use to end an earlier war.
    static void setClans(const char* name, const QList<Clan*>& clans)
    {
        OSLValue list;
        for (Clan* c : clans) list.addClan(c);
        Game::setVariableToValue(QString::fromLatin1(name), list);
    }

    // A neighbour of that kind ("" for a plain neighbour), close to the player clan, of a neutral standing.
    Clan* addClan(const QString& name, const QString& kind, bool group, int culture = 4)
    {
        // The group flag and the kind are separate: clanGroup is 2 for a group and 1 for a single
        // clan, while the kind only picks the template. A test of a group has to pass both.
        QVariantMap blueprint{{QStringLiteral("clanGroup"), group ? 2 : 1},
                              {QStringLiteral("culture"), culture},
                              {QStringLiteral("commoners"), 500},
                              {QStringLiteral("warriors"), 30}};
        blueprint.insert(QStringLiteral("templateName"), kind.isEmpty() ? QStringLiteral("neighbour") : kind);
        Clan* clan = Clan::clanWithName<Clan>(name, QString(), blueprint);
        clan->setActive(true);
        clan->setIsClose(true);
        clan->setKnowledge(1);
        // Standing, slights and unanswered raids each move the chance, so all start at zero and a
        // case sees only the modifier it sets itself.
        clan->setLikesUs(0);
        clan->setFearsUs(0);
        clan->setSlights(0);
        clan->setRaidsUnanswered(0);
        return clan;
    }

    // What one call of checkClan returned and logged. A kind of -1 means no raid; any other value
    // is the type of the raid that was queued.
    struct Decision {
        int kind = 0;
        std::optional<int> chance;  // the chance logged, none when excluded before it
        QStringList lines;
    };
    // Asks one clan directly, without the turn's pass around it. The call is not a pure query: a
    // clan that decides to raid also queues the raid and raises the counters, so callers that go
    // on to another case clear the queue.
    Decision decide(Clan& clan)
    {
        LogCapture log;
        Decision d;
        d.kind = game->checkClan(clan, game->season());
        d.lines = log.lines();
        // The chance is logged after the clan's plain name, while exclusions use its debug name.
        // The sign is optional because modifiers can push the chance below zero, as in 8 - 10 =
        // -2, and the anchors keep a longer line from passing for a chance.
        const QRegularExpression chance(QStringLiteral("^ raid\\? %1 (-?\\d+)%$").arg(QRegularExpression::escape(clan.name())));
        for (const QString& line : d.lines) {
            const QRegularExpressionMatch m = chance.match(line);
            if (m.hasMatch()) d.chance = m.captured(1).toInt();
        }
        return d;
    }
    // Counts raids alone, so a test may keep other items in the queue, as the cataclysm one does.
    int raidsQueued() const
    {
        int n = 0;
        for (const QueueItemPtr& item : game->queue().items())
            if (item->isRaid()) ++n;
        return n;
    }

    GaldricGame* game = nullptr;
    PlayerClan* us = nullptr;
};

TEST_F(GaldricRaidsTest, ExclusionsQueueNothingAndSayWhy)
{
    struct Case {
        const char* what;
        std::function<void(GaldricRaidsTest&, Clan&)> setUp;
        const char* logged;  // the fragment after the clan's debug name; "" for no line
    };
    // The order of checks shows in the second case: a clan both at war and under a peace bond is
    // still excluded, and the log names both lists.
    const Case cases[] = {
        {"peace bond", [](GaldricRaidsTest&, Clan& c) { setClans("peaceBond", {&c}); }, " in peaceBond"},
        {"war and peace bond",
         [](GaldricRaidsTest&, Clan& c) {
             setClans("peaceBond", {&c});
             setClans("warThreat", {&c});
         },
         " in warThreat, but also peaceBond"},
        {"federated under the Wheel",
         [](GaldricRaidsTest&, Clan& c) {
             set("tribeStance", 112);
             setClans("federatedClans", {&c});
         },
         " in federatedClans"},
        {"a Wheel clan under the Wheel",
         [](GaldricRaidsTest&, Clan& c) {
             set("tribeStance", 112);
             c.setCulture(5);
         },
         " in wheelKingdom"},
        {"war to come", [](GaldricRaidsTest&, Clan& c) { setClans("futureWarThreat", {&c}); }, " in futureWarThreat"},
        {"too few warriors", [](GaldricRaidsTest&, Clan& c) { c.setWarriors(4); }, " too small"},
        {"too few to muster", [](GaldricRaidsTest&, Clan& c) { c.setEstateSlot(estate_Commoners, health_Healthy, 60); }, " too small"},
        {"a ram before their debut", [](GaldricRaidsTest&, Clan& c) { c.setCulture(3); }, ""},
        {"immunity", [](GaldricRaidsTest&, Clan&) { set("raidImmunity", 1); }, ""},
        {"the first years", [](GaldricRaidsTest& t, Clan&) { t.setSeason(2, 4); }, ""},
        {"a cataclysm", [](GaldricRaidsTest&, Clan&) { set("cataclysmIsRecent", 1); }, ""},
    };
    // Clans of earlier cases stay in the game, so the number gives each a name of its own and
    // keeps the log lines apart.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An exclusion left over from the case before would make the next one pass for the wrong
        // reason. An immunity still at 1, for example, would hide whether the first years exclude
        // a clan by themselves. Writing 0 over a clan list also empties it.
        for (const char* name : {"peaceBond", "warThreat", "federatedClans", "futureWarThreat"}) set(name, 0);
        for (const char* name : {"tribeStance", "raidImmunity", "cataclysmIsRecent"}) set(name, 0);
        setSeason(2);
        Clan* clan = addClan(QStringLiteral("Excluded%1").arg(++n), QString(), false);
        clan->setRaidsUnanswered(20);  // a chance far above 100 were it asked
        c.setUp(*this, *clan);
        const Decision d = decide(*clan);
        EXPECT_EQ(d.kind, -1);
        // No logged chance shows that the clan was turned away before any roll, not that it rolled
        // badly.
        EXPECT_FALSE(d.chance.has_value());
        EXPECT_EQ(raidsQueued(), 0);
        // The comparison is with a whole log line, so the fragment must be all that follows the
        // debug name. Cases with an empty fragment demand complete silence in the log.
        if (*c.logged) {
            EXPECT_TRUE(d.lines.contains(QStringLiteral(" raid? %1%2").arg(clan->debugName(), QString::fromLatin1(c.logged))))
                << d.lines.join('\n').toStdString();
        } else {
            EXPECT_TRUE(d.lines.isEmpty()) << d.lines.join('\n').toStdString();
        }
    }
}

TEST_F(GaldricRaidsTest, TheClanABattleIsFoughtAgainstDoesNotRaidAsWell)
{
    Clan* foe = addClan(QStringLiteral("Corlings"), QString(), false);
    Clan* other = addClan(QStringLiteral("Hollins"), QString(), false);
    // Both clans are at war, which by itself makes a clan raid. The only difference between them
    // is the battle, so the first clan's refusal must come from it.
    setClans("warThreat", {foe, other});
    game->prepareForOffensiveRaid(Combat::raidAgainstBy(type_Raid, *foe, Combatant::initWithClan(1, false, 60, 10)));
    ASSERT_NE(game->battle(), nullptr);
    const Decision fighting = decide(*foe);
    EXPECT_EQ(fighting.kind, -1);
    EXPECT_TRUE(fighting.lines.isEmpty()) << fighting.lines.join(QLatin1Char('\n')).toStdString();
    // Asked while the battle is still under way, which shows that a battle holds back its own foe
    // and not the other enemies.
    EXPECT_EQ(decide(*other).kind, -4) << "a clan at war raids";
}

TEST_F(GaldricRaidsTest, AClansChanceIsItsSeasonsBaseWithEachModifierInTurn)
{
    // The baseline: a close clan of another people in season 2 at difficulty 0 has 7, and the
    // player clan's wealth of 1200 adds 1.
    struct Case {
        const char* what;
        std::function<void(GaldricRaidsTest&, Clan&)> setUp;
        int chance;
    };
    // Expected values are written as the baseline of 8 and the change. The wealth cases start from
    // 7 instead, because their points replace the baseline's single one: goods of 800 bring wealth
    // to 1100 + 100 + 800 = 2000, worth 3, so 7 + 3 = 10. Halving and doubling apply to the total,
    // and war puts 100 in place of the 7 while the wealth point stays.
    const Case cases[] = {
        {"baseline", [](GaldricRaidsTest&, Clan&) {}, 8},
        {"another season", [](GaldricRaidsTest& t, Clan&) { t.setSeason(3); }, 4},
        {"difficulty 3", [](GaldricRaidsTest&, Clan&) { setDifficulty(3); }, 9},
        {"one raid this season (easiness 3)", [](GaldricRaidsTest& t, Clan&) { t.game->setRaidsThisSeason(1); }, 8 - 10},
        {"two raids this season (easiness 3)", [](GaldricRaidsTest& t, Clan&) { t.game->setRaidsThisSeason(2); }, 8 - 28},
        {"a raid this turn at difficulty 2",
         [](GaldricRaidsTest& t, Clan&) {
             setDifficulty(2);
             t.game->setRaidsThisTurn(1);
         },
         8 - 6},
        {"a raid this turn at difficulty 3", [](GaldricRaidsTest& t, Clan&) {
             // At this difficulty a raid already made this turn costs nothing: the result is the
             // same 9 as in the plain difficulty 3 case, where difficulty 2 takes off 6.
             setDifficulty(3);
             t.game->setRaidsThisTurn(1);
         }, 9},
        // A fifth of the sample's works' values: 15 for the palisade, 35 for the hillfort.
        {"palisade and hillfort", [](GaldricRaidsTest& t, Clan&) { t.us->setFortifications(3); }, 8 - 10},
        {"they like us", [](GaldricRaidsTest&, Clan& c) { c.setLikesUs(100); }, 8 - 9},
        {"they dislike us", [](GaldricRaidsTest&, Clan& c) { c.setLikesUs(-35); }, 8 + 5},
        {"they hate us", [](GaldricRaidsTest&, Clan& c) { c.setLikesUs(-100); }, 8 + 10},
        {"they fear us", [](GaldricRaidsTest&, Clan& c) { c.setFearsUs(100); }, 8 - 11},
        {"they mock us", [](GaldricRaidsTest&, Clan& c) { c.setFearsUs(-100); }, 8 + 12},
        {"raids unanswered", [](GaldricRaidsTest&, Clan& c) { c.setRaidsUnanswered(2); }, 8 + 14},
        {"raids unanswered at difficulty 2",
         [](GaldricRaidsTest&, Clan& c) {
             // Two unanswered raids weigh more here than at difficulty 0: 8 + 14 + 2 = 24 against
             // 22.
             setDifficulty(2);
             c.setRaidsUnanswered(2);
         },
         8 + 14 + 2},
        {"an alliance", [](GaldricRaidsTest&, Clan& c) { c.setHaveAlliance(true); }, 8 - 18},
        {"trade", [](GaldricRaidsTest&, Clan& c) { c.setHaveTrade(true); }, 8 - 5},
        {"a feud", [](GaldricRaidsTest&, Clan& c) { c.setHaveFeud(true); }, 8 + 6},
        {"slights", [](GaldricRaidsTest&, Clan& c) { c.setSlights(4); }, 8 + 4},
        {"our warriors scant", [](GaldricRaidsTest& t, Clan&) { t.us->setWarriors(12); }, 8 + 2},
        {"our warriors nearly gone", [](GaldricRaidsTest& t, Clan&) { t.us->setWarriors(3); }, 8 + 5},
        {"their warriors scant", [](GaldricRaidsTest&, Clan& c) { c.setWarriors(15); }, 8 / 2},
        {"we are rich", [](GaldricRaidsTest& t, Clan&) { t.us->setGoods(800); }, 7 + 3},
        {"we are well off", [](GaldricRaidsTest& t, Clan&) { t.us->setGoods(400); }, 7 + 2},
        {"we are poor in herds",
         [](GaldricRaidsTest& t, Clan&) {
             t.us->setHerds(10);
             t.us->setHorses(0);
         },
         7 - 2},
        {"a believers' pact of this year",
         [](GaldricRaidsTest&, Clan& c) {
             set("believerPact", kYear);
             // The year of the pact is not enough without membership of this list; the case of a
             // pact without them keeps the plain 8.
             setClans("quelmirBelieverClans", {&c});
         },
         8 - 14},
        {"an old rejecters' pact",
         [](GaldricRaidsTest&, Clan& c) {
             set("rejecterPact", kYear - 8);
             // Age wears a pact out: one of this year takes off 14, this one of eight years ago
             // only 2.
             setClans("quelmirRejecterClans", {&c});
         },
         8 - 2},
        {"a pact without them", [](GaldricRaidsTest&, Clan&) { set("believerPact", kYear); }, 8},
        {"omen 553", [](GaldricRaidsTest& t, Clan&) { t.us->setOmenOfConcern(553); }, 8 + 15},
        {"a distant ram", [](GaldricRaidsTest&, Clan& c) {
             set("ramDebut", 1);
             // The debut flag must be set along with this culture, or the clan is excluded before
             // a chance is worked out.
             c.setCulture(3);
             c.setIsClose(false);
         }, 8 / 2},
        {"a ram in the Imbrela war",
         [](GaldricRaidsTest&, Clan& c) {
             set("ramDebut", 1);
             set("imbrelaWar", 1);
             c.setCulture(3);
         },
         8 * 2},
        {"at war", [](GaldricRaidsTest&, Clan& c) { setClans("warThreat", {&c}); }, 100 + 1},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case on a new game.
        TearDown();
        // The new game replaces both game and us. The cases reach them through the fixture when
        // they run, so they act on the new objects; a pointer saved before this line would belong
        // to the old game.
        SetUp();
        Clan* clan = addClan(QStringLiteral("Chance%1").arg(++n), QString(), false);
        c.setUp(*this, *clan);
        const Decision d = decide(*clan);
        ASSERT_TRUE(d.chance.has_value()) << d.lines.join('\n').toStdString();
        // The chance is compared exactly, but between 1 and 99 the outcome is up to the roll.
        // There the test only asks that the returned kind and the queue agree.
        EXPECT_EQ(*d.chance, c.chance);
        // The roll decides below 100; at or above it the raid always comes.
        if (c.chance < 1) { EXPECT_EQ(d.kind, -1); }
        if (c.chance >= 100) { EXPECT_NE(d.kind, -1); }
        EXPECT_EQ(raidsQueued(), d.kind == -1 ? 0 : 1);
    }
}

TEST_F(GaldricRaidsTest, ARecentRaidByTheClanCoolsItUnlessAtWar)
{
    struct Case {
        int turnsAgo;
        bool atWar;
        int chance;
        bool withinASeason;
    };
    // Seven turns after its raid a clan is back to its usual 8. At six and at three turns the
    // chance is 0, and at two or fewer it is -100 with a line in the log. War overrides all of
    // this: one turn after a raid the enemy still has 100 + 1 and no such line is logged.
    const Case cases[] = {{7, false, 8, false}, {6, false, 0, false}, {3, false, 0, false},
                          {2, false, 0 - 100, true}, {0, false, -100, true}, {1, true, 101, false}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.turnsAgo);
        Clan* clan = addClan(QStringLiteral("Recent%1").arg(++n), QString(), false);
        setClans("warThreat", c.atWar ? QList<Clan*>{clan} : QList<Clan*>{});
        const int now = game->time();
        // The clock goes back only while the raid is recorded, since the record takes its time
        // from the clock. It must be restored before the decision, or the raid would seem to have
        // just happened.
        game->setTime(now - c.turnsAgo);
        us->raidedBy(clan->index(), type_Raid, -1, 0);
        game->setTime(now);
        // Recording the past raid must leave nothing behind that could be taken for the result of
        // the decision.
        game->queue().clear();
        const Decision d = decide(*clan);
        ASSERT_TRUE(d.chance.has_value());
        EXPECT_EQ(*d.chance, c.chance);
        EXPECT_EQ(d.lines.contains(QStringLiteral(" raid? %1 within a season").arg(clan->debugName())), c.withinASeason);
        game->queue().clear();
    }
}

TEST_F(GaldricRaidsTest, EachKindOfNeighbourStartsFromItsOwnChance)
{
    struct Case {
        const char* kind;
        int season;
        int difficulty;
        bool ancestral;
        std::function<void()> flags;
        std::optional<int> chance;  // none: excluded before the chance
    };
    const auto none = [] {};
    // Each chance is the group's own base plus the 1 for the player clan's wealth. The uz in
    // season 4 have 5 + 1 = 6, or 7 + 1 = 8 as the ancestral enemy. Some groups are excluded in a
    // season unless they are that enemy or the difficulty is 3, as with the verdani in season 2:
    // none, 2 + 1 or 1 + 1.
    const Case cases[] = {
        {"verdani", 2, 0, true, none, 2 + 1},
        {"verdani", 2, 0, false, none, std::nullopt},
        {"verdani", 2, 3, false, none, 1 + 1},
        {"verdani", 4, 0, true, none, std::nullopt},
        {"kragmar", 3, 0, true, none, 2 + 1},
        {"kragmar", 3, 0, false, none, std::nullopt},
        {"kragmar", 3, 3, false, none, 1 + 1},
        {"uz", 4, 0, false, none, 5 + 1},
        {"uz", 4, 0, true, none, 7 + 1},
        {"uz", 4, 3, false, none, 6 + 1},
        {"uz", 5, 0, true, none, 3 + 1},
        {"uz", 5, 0, false, none, 1 + 1},
        {"uz", 2, 0, true, none, std::nullopt},
        {"uz", 2, 0, false, [] { set("trollWin", 1); }, -1 + 1},
        {"uz", 4, 0, true, [] { set("trollWin", 1); }, -1 + 1},
        {"northernWheel", 2, 0, false, none, 4 + 1},
        {"northernWheel", 2, 3, false, none, 5 + 1},
        {"northernWheel", 3, 0, false, none, std::nullopt},
        {"korimand", 2, 0, false, none, std::nullopt},
        {"korimand", 2, 0, false, [] { set("ramDebut", 1); }, 3 + 1},
        {"korimand", 5, 0, false, [] { set("ramDebut", 1); }, 1 + 1},
        {"korimand", 3, 0, false, [] { set("ramDebut", 1); }, std::nullopt},
        {"korimand", 3, 3, false, [] { set("ramDebut", 1); }, 1 + 1},
        {"bandits", 2, 0, false, none, std::nullopt},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " season " << c.season << " difficulty " << c.difficulty
                                        << (c.ancestral ? " ancestral" : ""));
        for (const char* name : {"trollWin", "ramDebut", "qaAncestralEnemy"}) set(name, 0);
        // A case whose roll succeeds raises both counters, and one raid in the season already
        // lowers a chance, so the next case would miss its number without these resets.
        game->setRaidsThisSeason(0);
        game->setRaidsThisTurn(0);
        setDifficulty(c.difficulty);
        setSeason(c.season);
        Clan* group = addClan(QStringLiteral("Group%1").arg(++n), QString::fromLatin1(c.kind), true);
        if (c.ancestral) Game::setVariableToClan(QStringLiteral("qaAncestralEnemy"), group);
        // Flags go in after the reset above, which would otherwise wipe them out.
        c.flags();
        const Decision d = decide(*group);
        // Both sides are optional, so an excluded group matches only when no chance was logged at
        // all; a logged chance of 0 is a different result, as the trollWin cases show.
        EXPECT_EQ(d.chance, c.chance) << d.lines.join('\n').toStdString();
        if (!c.chance) { EXPECT_EQ(d.kind, -1); }
        game->queue().clear();
    }
}

TEST_F(GaldricRaidsTest, TheKindOfRaidFollowsWarGroupsAlliesAndDistance)
{
    struct Case {
        const char* what;
        bool group;
        bool close;
        int culture;
        bool ally;
        bool atWar;
        int kind;  // -1: no raid although the chance is far above 100
    };
    // War outranks alliance: the allied clan comes for cattle in peace but makes a plain raid once
    // at war. Distance stops a clan of another people even after its chance has reached 100,
    // unless it is at war, while the ram comes from afar without a war.
    const Case cases[] = {
        {"a close ally", false, true, 4, true, false, type_CattleRaid},
        {"a group", true, true, 4, false, false, type_Raid},
        {"at war, even allied", false, true, 4, true, true, type_Raid},
        {"a distant clan of another people", false, false, 4, false, false, -1},
        {"a distant clan at war", false, false, 4, false, true, type_Raid},
        {"a distant ram", false, false, 3, false, false, type_Raid},
    };
    set("ramDebut", 1);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Clan* clan = addClan(QStringLiteral("Kind%1").arg(++n), c.group ? QStringLiteral("northernWheel") : QString(), c.group,
                             c.culture);
        clan->setIsClose(c.close);
        clan->setHaveAlliance(c.ally);
        // Enough to keep the chance at 100 or more in spite of an alliance, distance and the raids
        // counted by earlier cases. The assertion below guards this, because under 100 a -1 might
        // be just a failed roll.
        clan->setRaidsUnanswered(40);
        setClans("warThreat", c.atWar ? QList<Clan*>{clan} : QList<Clan*>{});
        // Read before the decision, as only a raid in war adds to what the player clan has to
        // answer; a group's plain raid in peace does not.
        const int answerBefore = clan->raidsWeNeedToAnswer();
        const Decision d = decide(*clan);
        ASSERT_TRUE(d.chance.has_value());
        ASSERT_GE(*d.chance, 100);
        EXPECT_EQ(d.kind, c.kind);
        if (c.kind == -1) {
            EXPECT_EQ(raidsQueued(), 0);
            continue;
        }
        ASSERT_EQ(raidsQueued(), 1);
        const QueueItemPtr raid = game->queue().items().first();
        // The returned kind and the queued item must tell the same story, and zero turns left
        // means the raid comes in the present turn.
        EXPECT_EQ(raid->type(), c.kind);
        EXPECT_EQ(raid->clan(), clan->index());
        EXPECT_EQ(raid->turnsLeft(), 0);
        // The number in the log is the season's count before this raid was added, hence the - 1:
        // the first raid is logged with 0 while the counter already reads 1.
        EXPECT_TRUE(d.lines.contains(QStringLiteral(" raid. %1 %2 (%3 this Season)")
                                         .arg(clan->debugName(), c.kind == type_Raid ? "r" : "c")
                                         .arg(game->raidsThisSeason() - 1)))
            << d.lines.join('\n').toStdString();
        EXPECT_EQ(clan->raidsWeNeedToAnswer(), answerBefore + (c.atWar ? 1 : 0));
        game->queue().clear();
    }
    // Every raid queued counted in the season and the turn.
    EXPECT_EQ(game->raidsThisSeason(), 5);
    // Six cases less the distant clan that stayed at home. The counters add up over the loop
    // because decide never goes through checkForRaids, where they are reset.
    EXPECT_EQ(game->raidsThisTurn(), 5);
}

TEST_F(GaldricRaidsTest, APlainRaidFulfilsTheRaidOmenButAHerdRaidDoesNot)
{
    for (bool ally : {true, false}) {
        SCOPED_TRACE(ally ? "herd raid" : "plain raid");
        // Set again on each pass, so the order of the two raids does not matter: the plain one
        // uses the omen up and leaves -1.
        us->setOmenOfConcern(553);
        Clan* clan = addClan(ally ? QStringLiteral("Allied") : QStringLiteral("Warring"), QString(), false);
        clan->setHaveAlliance(ally);
        clan->setRaidsUnanswered(40);
        setClans("warThreat", ally ? QList<Clan*>{} : QList<Clan*>{clan});
        const Decision d = decide(*clan);
        ASSERT_EQ(d.kind, ally ? type_CattleRaid : type_Raid);
        EXPECT_EQ(us->omenOfConcern(), ally ? 553 : -1);
        game->queue().clear();
    }
}

TEST_F(GaldricRaidsTest, TheSeasonCounterStartsAgainOnTheSeasonsFirstTurnOnly)
{
    set("raidImmunity", 1);  // nobody raids: the counters only reset
    for (int turnInYear : {3, 4, 5}) {
        SCOPED_TRACE(turnInYear);
        // Turn in year counts from 1, so turns 3, 4 and 5 are times 112, 113 and 114. The odd ones
        // open a season and clear its counter; on turn 4 the 3 must survive. The turn's counter is
        // cleared on all of them.
        game->setTime(kYear * 11 + turnInYear - 1);
        game->setRaidsThisSeason(3);
        game->setRaidsThisTurn(2);
        game->checkForRaids();
        EXPECT_EQ(game->raidsThisSeason(), turnInYear % 2 == 1 ? 0 : 3);
        EXPECT_EQ(game->raidsThisTurn(), 0);
    }
    EXPECT_EQ(raidsQueued(), 0);
}

TEST_F(GaldricRaidsTest, AnImminentCataclysmStopsEveryRaid)
{
    Clan* clan = addClan(QStringLiteral("Warlike"), QString(), false);
    setClans("warThreat", {clan});
    game->queue().queueScript(QStringLiteral("scene_Feast"), 0);  // a queue that is not empty
    // The pointer refers to the item in the queue itself, so the new name and the later change of
    // its turns reach what checkForRaids looks at.
    const QueueItemPtr cataclysm = game->queue().items().first();
    cataclysm->setName(QStringLiteral("scene_109Cataclysm"));
    {
        LogCapture log;
        game->checkForRaids();
        EXPECT_TRUE(log.contains(QStringLiteral("No raids, Cataclysm imminent")));
        EXPECT_EQ(raidsQueued(), 0);
    }
    // A turn before it, the raids still come.
    cataclysm->setTurnsLeft(1);
    game->checkForRaids();
    // The war makes the raid certain once the cataclysm is a turn away, and the cataclysm still in
    // the queue is not counted as a raid.
    EXPECT_EQ(raidsQueued(), 1);
}

TEST_F(GaldricRaidsTest, TheClanNamedToRaidNextWaitsForItsSeason)
{
    Clan* trolls = addClan(QStringLiteral("Trolls"), QStringLiteral("uz"), true);
    Game::setVariableToClan(QStringLiteral("nextRandomRaid"), trolls);
    Clan* warlike = addClan(QStringLiteral("Warlike"), QString(), false);
    // With this many unanswered raids the clan would be all but sure to come if asked, which gives
    // the empty queue below its meaning.
    warlike->setRaidsUnanswered(40);

    // Season 2 is not the trolls' season: no raid at all, and the trolls are still named.
    setSeason(2);
    LogCapture log;
    game->checkForRaids();
    EXPECT_EQ(raidsQueued(), 0);
    EXPECT_EQ(Game::clanVariable(QStringLiteral("nextRandomRaid")), trolls);
    EXPECT_FALSE(log.contains(QStringLiteral(" raid? Warlike"))) << "no other clan is asked";

    // In the Dark season they come (a d6 of 1 puts them off a turn), outside the counters.
    setSeason(4);
    // The clock stands still, so each round replays the same turn of season 4. A single call could
    // meet the d6 of 1, whose chance is one in six; twenty in a row are practically impossible.
    for (int turn = 0; turn < 20 && raidsQueued() == 0; ++turn) game->checkForRaids();
    ASSERT_EQ(raidsQueued(), 1);
    const QueueItemPtr raid = game->queue().items().first();
    EXPECT_EQ(raid->type(), type_Raid);
    EXPECT_EQ(raid->clan(), trolls->index());
    // Reading the clan variable as an integer shows that it was cleared; while it names a clan the
    // next pass would take that clan up again.
    EXPECT_EQ(Game::integerVariable(QStringLiteral("nextRandomRaid")), 0);
    EXPECT_EQ(game->raidsThisSeason(), 0);
    EXPECT_EQ(game->raidsThisTurn(), 0);
}

TEST_F(GaldricRaidsTest, AClanAtWarThatRaidsIsNoLongerNamedToRaidNext)
{
    Clan* enemy = addClan(QStringLiteral("Enemy"), QString(), false);
    setClans("warThreat", {enemy});
    Game::setVariableToClan(QStringLiteral("nextRandomRaid"), enemy);
    game->checkForRaids();
    // The clan qualifies twice, as an enemy and as the one named, yet just one raid may come of
    // it. Clearing the name keeps it from coming again on a later turn.
    ASSERT_EQ(raidsQueued(), 1) << "at war the chance is above 100";
    EXPECT_EQ(game->queue().items().first()->clan(), enemy->index());
    EXPECT_EQ(Game::integerVariable(QStringLiteral("nextRandomRaid")), 0);
}

TEST_F(GaldricRaidsTest, ClansAtWarAreAskedOnceInTheRaidingSeasonsAndGroupsAtWarInAnySeason)
{
    Clan* enemy = addClan(QStringLiteral("Enemy"), QString(), false);
    Clan* horde = addClan(QStringLiteral("Horde"), QStringLiteral("bandits"), true);
    setClans("warThreat", {enemy, horde});
    struct Case {
        int season;
        bool enemyAsked;
    };
    // A single clan at war comes only in seasons 2 and 5 of those tried. The bandits come in all
    // four, though without a war they are excluded even in season 2.
    for (const Case& c : {Case{2, true}, Case{3, false}, Case{4, false}, Case{5, true}}) {
        SCOPED_TRACE(c.season);
        setSeason(c.season);
        game->queue().clear();
        LogCapture log;
        game->checkForRaids();
        // Counted rather than merely looked for, so that a clan asked both as an enemy and again
        // among the ordinary neighbours would be noticed.
        int asked = 0;
        for (const QString& line : log.lines())
            if (line == QStringLiteral(" raid? %1 in warThreat").arg(enemy->debugName())) ++asked;
        EXPECT_EQ(asked, c.enemyAsked ? 1 : 0);
        // At war every chance is above 100: whoever is asked raids.
        bool enemyRaids = false;
        bool hordeRaids = false;
        for (const QueueItemPtr& item : game->queue().items()) {
            enemyRaids = enemyRaids || item->clan() == enemy->index();
            hordeRaids = hordeRaids || item->clan() == horde->index();
        }
        EXPECT_EQ(enemyRaids, c.enemyAsked);
        EXPECT_TRUE(hordeRaids);
    }
}

TEST_F(GaldricRaidsTest, TheImbrelaWarLeavesOnlyTheRamsToRaid)
{
    set("ramDebut", 1);
    set("imbrelaWar", 1);
    Clan* ram = addClan(QStringLiteral("Ramfolk"), QString(), false, 3);
    Clan* golden = addClan(QStringLiteral("Goldhall"), QString(), false, 4);
    LogCapture log;
    game->checkForRaids();
    EXPECT_TRUE(log.contains(QStringLiteral(" raid? %1 ").arg(ram->name())));
    // Without a space after the name this catches more than the chance line: any question logged
    // for that clan would fail the test.
    EXPECT_FALSE(log.contains(QStringLiteral(" raid? %1").arg(golden->name())));
}

TEST_F(GaldricRaidsTest, AWheelRaidUnderTheKingdomBuysPeaceFromTheOtherWheelClans)
{
    set("wheelKingdom", 1);
    QList<Clan*> wheel;
    for (int i = 0; i < 6; ++i) {
        Clan* clan = addClan(QStringLiteral("Wheel%1").arg(i), QString(), false, 5);
        clan->setRaidsUnanswered(40);
        wheel.append(clan);
    }
    // Every Wheel clan's chance is far above 100: each raids when asked, for cattle or plain.
    // After the first plain raid no Wheel clan is asked again.
    int peaceful = 0;
    // Whether a raid is plain or for cattle varies, so one pass may end without a peace. Several
    // passes with a refilled payoff give both outcomes a chance to be seen.
    for (int attempt = 0; attempt < 5; ++attempt) {
        game->queue().clear();
        set("wheelPayoff", 5);
        LogCapture log;
        game->checkForRaids();
        bool peace = false;
        int asked = 0;
        // The order of the lines carries the proof: once a plain raid has been logged, a later
        // question to a Wheel clan in the same pass is an error. A cattle raid, logged with c
        // instead of r, does not bring peace.
        for (const QString& line : log.lines()) {
            if (!line.contains(QStringLiteral(" Wheel"))) continue;
            if (line.startsWith(QStringLiteral(" raid? "))) {
                EXPECT_FALSE(peace) << line.toStdString();
                ++asked;
            }
            if (line.startsWith(QStringLiteral(" raid. ")) && line.contains(QStringLiteral(") r ("))) peace = true;
        }
        EXPECT_GE(asked, 1);
        // The payoff is used up by the peace and by nothing else; a pass with cattle raids alone
        // leaves it at 5.
        EXPECT_EQ(Game::integerVariable(QStringLiteral("wheelPayoff")), peace ? 0 : 5);
        peaceful += peace ? 1 : 0;
    }
    // Guards against an empty success, since without a single plain raid the checks on the peace
    // would never have been put to use.
    EXPECT_GE(peaceful, 1);

    // Already at peace, none of them is asked.
    game->queue().clear();
    set("wheelPeace", 1);
    LogCapture log;
    game->checkForRaids();
    for (Clan* clan : wheel) EXPECT_FALSE(log.contains(QStringLiteral(" raid? %1").arg(clan->name())));
}

}  // namespace
