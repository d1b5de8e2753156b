// The spirit, myth and ritual built-ins and the raid record built-ins, called from compiled
// scenes: which spirits can help, how many are sworn and forgotten, what a myth's knowledge
// becomes, how the years since a ritual count, how a raid settled by story enters the history and
// answers the raid omens, and how the newest raids are read.
#include "AchievementTestSupport.h"
#include "FunctionTestSupport.h"

#include "game/Concern.h"
#include "game/ConcernTypes.h"
#include "game/Raid.h"
#include "script/Chapter.h"
#include "utilities/RandomSource.h"

namespace {

struct SpiritCallable {
    const char* name;
    int arity;
};

// Each built-in here is called by a scene "scene_With<Name>" with the variables arg1 ... argN.
const SpiritCallable kSpiritCallables[] = {
    {"GainSpirit", 1},          {"ForgetSpirit", 1},        {"RandomSwornSpirit", 1},
    {"RandomWildSpirit", 0},    {"SpiritCanHelp", 2},       {"SpiritCount", 0},
    {"SpiritsAreScant", 0},     {"SpiritsAreSurplus", 0},   {"LearnMyth", 1},
    {"WeKnowMyth", 1},          {"RandomLearnableMyth", 0}, {"RandomUnknownMyth", 0},
    {"RitualCompleted", 2},     {"YearsBeforeRepeatingRitual", 0}, {"YearsSinceRitualAttempted", 1},
    {"YearsSinceRitualCompleted", 1}, {"TrackRaid", 5},     {"WeLostOurLastRaids", 1},
    {"WeWonOurLastRaids", 1},
};

// A nested scene that the second chapter would run after a tracked battle; this chapter never does.
const char kSpiritSupportScenes[] = R"(
scene fragment_BattleTracking
trigger code
    battlesTracked += 1
    R
)";

QString spiritWithScenes()
{
    QString spiritText = QString::fromLatin1(kSpiritSupportScenes);
    for (const SpiritCallable& c : kSpiritCallables) spiritText += builtinWithSceneText(c.name, c.arity);
    return spiritText;
}

class SpiritAndRaidFunctionsTest : public SharedBundleTest<SpiritAndRaidFunctionsTest> {
public:
    static QString scenes() { return spiritWithScenes(); }
};

OSLValue spiritNumber(double n) { return OSLValue::valueWithDouble(n); }
OSLValue spiritText(const char* s) { return OSLValue::valueWithString(QString::fromLatin1(s)); }

class SpiritGame : public FunctionsGame {
public:
    // The answer of one call with these arguments; the scene must go on past the call.
    OSLValue call(const char* name, std::initializer_list<OSLValue> arguments)
    {
        FunctionsGame::set("wentOn", 0);
        int i = 1;
        for (const OSLValue& argument : arguments) Game::setVariableToValue(QStringLiteral("arg%1").arg(i++), argument);
        run(builtinWithScene(name));
        EXPECT_EQ(integer("wentOn"), 1) << name;
        return value("answer");
    }
    // The call stops the scene with the assertion.
    void expectAssertion(const char* name, std::initializer_list<OSLValue> arguments, const char* assertion)
    {
        SCOPED_TRACE(assertion);
        FunctionsGame::set("wentOn", 0);
        LogCapture log;
        int i = 1;
        for (const OSLValue& argument : arguments) Game::setVariableToValue(QStringLiteral("arg%1").arg(i++), argument);
        run(builtinWithScene(name));
        EXPECT_EQ(integer("wentOn"), 0);
        EXPECT_TRUE(log.contains(QString::fromLatin1(assertion)));
    }
    void swear(std::initializer_list<const char*> spirits, int level = 3)
    {
        for (const char* spirit : spirits) player->setSpiritKnowledge(QString::fromLatin1(spirit), level);
    }
    int knowledge(const char* spirit) const { return player->spiritKnowledge(QString::fromLatin1(spirit)); }
    // An omen of the war screen, as the year's draw would leave it.
    void addOmen(int id)
    {
        auto omen = std::make_unique<Concern>();
        omen->setConcernID(id);
        omen->setType(kOmenConcern);
        omen->setEnds(game->time() + Concern::kOmenTurns);
        player->addConcern(std::move(omen));
    }
};

// --- Spirits -------------------------------------------------------------------------------------

TEST_F(SpiritAndRaidFunctionsTest, WhetherASpiritCanHelp)
{
    struct Case {
        const char* spirit;
        int heronLevel;
        int berryLevel;
        bool bargainedWithHeron;
        int evenIfRecent;
        bool helps;
    };
    const std::vector<Case> cases{
        {"FOOD", 3, 1, false, 0, true},     // a sworn food spirit feeds the clan
        {"FOOD", 1, 1, false, 0, false},    // none of them known well enough
        {"FOOD", 0, 2, false, 0, true},     // the first of the five, known at 2
        {"FOOD", 3, 0, true, 0, false},     // the only able one was asked lately
        {"FOOD", 3, 0, true, 1, true},      // unless the scene does not mind
        {"Heron", 3, 0, true, 0, false},    {"Heron", 3, 0, true, 1, true},
        {"Heron", 2, 0, false, 0, true},    {"Heron", 1, 0, false, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.spirit << " heron " << c.heronLevel << " berry " << c.berryLevel
                                          << (c.bargainedWithHeron ? " bargained" : "") << " flag " << c.evenIfRecent);
        SpiritGame g;
        g.swear({"Heron"}, c.heronLevel);
        g.swear({"Berry"}, c.berryLevel);
        if (c.bargainedWithHeron) g.player->bargainWithSpirit(QStringLiteral("Heron"), QStringLiteral("FoxCunning"), 0);
        ASSERT_EQ(g.player->haveRecentlyBargainedWith(QStringLiteral("Heron")), c.bargainedWithHeron);
        EXPECT_EQ(g.call("SpiritCanHelp", {spiritText(c.spirit), spiritNumber(c.evenIfRecent)}).integer(), c.helps ? 1 : 0);
    }
}

TEST_F(SpiritAndRaidFunctionsTest, SwornSpiritsCountWithoutTheRaven)
{
    SpiritGame g;
    g.swear({"Raven", "Spirit of Spirits", "Heron", "Berry", "Sow", "Cheese", "Earthworm", "Old Stag"});
    g.swear({"Bramblewife"}, 1);
    EXPECT_EQ(g.call("SpiritCount", {}).integer(), 6);
    EXPECT_EQ(g.call("SpiritsAreScant", {}).integer(), 1);
    g.swear({"Bramblewife"});
    EXPECT_EQ(g.call("SpiritsAreScant", {}).integer(), 0);
    FunctionsGame::set("spiritsSurplusThreshold", 7);
    EXPECT_EQ(g.call("SpiritsAreSurplus", {}).integer(), 0);
    FunctionsGame::set("spiritsSurplusThreshold", 6);
    EXPECT_EQ(g.call("SpiritsAreSurplus", {}).integer(), 1);
}

TEST_F(SpiritAndRaidFunctionsTest, GainingAndForgettingSpirits)
{
    SpiritGame g;
    {
        LogCapture log;
        g.call("GainSpirit", {spiritNumber(0)});
        EXPECT_TRUE(log.contains(QStringLiteral("GainSpirit(0)")));
        EXPECT_TRUE(g.player->spiritsNowSworn().isEmpty());
    }
    g.call("GainSpirit", {spiritText("Old Stag")});
    EXPECT_EQ(g.knowledge("Old Stag"), 3);
    EXPECT_EQ(FunctionsGame::value("lastSpiritGained").stringValue(), QStringLiteral("Old Stag"));
    g.call("ForgetSpirit", {spiritText("Old Stag")});
    EXPECT_EQ(g.knowledge("Old Stag"), 0);
    {
        // A spirit named by something else than a text is noted and taken by its text.
        LogCapture log;
        g.call("GainSpirit", {OSLValue::valueWithClan(g.rival)});
        EXPECT_TRUE(log.contains(QStringLiteral("not string")));
        EXPECT_EQ(g.player->spiritKnowledge(g.rival->name()), 3);
        g.call("ForgetSpirit", {spiritNumber(0)});
        EXPECT_TRUE(log.contains(QStringLiteral("ForgetSpirit(0)")));
        EXPECT_EQ(g.player->spiritKnowledge(g.rival->name()), 3);
        g.call("ForgetSpirit", {OSLValue::valueWithClan(g.rival)});
        EXPECT_EQ(g.player->spiritKnowledge(g.rival->name()), 0);
    }

    // Asked to forget three of two, the clan forgets both and stops.
    g.swear({"Old Stag", "Bramblewife"});
    g.call("ForgetSpirit", {spiritNumber(3)});
    EXPECT_EQ(g.knowledge("Old Stag"), 0);
    EXPECT_EQ(g.knowledge("Bramblewife"), 0);
    // One of two: one is left.
    g.swear({"Old Stag", "Bramblewife"});
    g.call("ForgetSpirit", {spiritNumber(1)});
    EXPECT_EQ(g.player->spiritsNowSworn().size(), 1);
}

TEST_F(SpiritAndRaidFunctionsTest, RandomSpirits)
{
    SpiritGame g;
    g.swear({"Old Stag", "Bramblewife"});
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(g.call("RandomSwornSpirit", {spiritText("Old Stag")}).stringValue(), QStringLiteral("Bramblewife"));
    g.swear({"Bramblewife"}, 0);
    EXPECT_TRUE(g.call("RandomSwornSpirit", {spiritText("Old Stag")}).isZero());
    g.expectAssertion("RandomSwornSpirit", {spiritNumber(2)}, "RandomSwornSpirit must be 0 or string");

    // The only spirit left to meet is the one not yet known and not hidden.
    g.swear({"Old Stag"}, 0);
    g.swear({"Bramblewife"}, 1);
    EXPECT_EQ(g.call("RandomWildSpirit", {}).stringValue(), QStringLiteral("Old Stag"));
    // While the spirits have left the clan, none is met, and nothing is drawn.
    FunctionsGame::set("departedSpirits", 1);
    const quint32 draws = RandomDrawCount();
    EXPECT_TRUE(g.call("RandomWildSpirit", {}).isZero());
    EXPECT_EQ(RandomDrawCount(), draws);
}

// --- Myths and rituals ------------------------------------------------------------------------------

TEST_F(SpiritAndRaidFunctionsTest, LearningAndForgettingMyths)
{
    struct Case {
        int myth;        // as the scene gives it
        int known;       // the myth the level is read for
        int before;
        int after;
    };
    // The sample's myth 1 goes to 3, myth 3 only to 2; 221 keeps its first level when forgotten.
    const std::vector<Case> cases{
        {1, 1, 0, 3}, {3, 3, 0, 2}, {-1, 1, 3, 0}, {-221, 221, 3, 1}, {-222, 222, 0, 1}, {-5, 5, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.myth);
        SpiritGame g;
        g.player->setMythKnown(c.known, c.before);
        g.call("LearnMyth", {spiritNumber(c.myth)});
        EXPECT_EQ(g.player->mythKnowledge(c.known), c.after);
        EXPECT_EQ(g.call("WeKnowMyth", {spiritNumber(c.known)}).integer(), c.after > 1 ? 1 : 0);
    }
}

TEST_F(SpiritAndRaidFunctionsTest, RandomMythsAreMythValuesWithTheirNames)
{
    SpiritGame g;
    const auto& myths = g.game->chapter().allMyths();
    // Every myth known to the full but one: that one is the only unknown and learnable myth.
    for (auto it = myths.cbegin(); it != myths.cend(); ++it) g.player->setMythKnown(int(it.key()), it->deepestKnowledge);
    g.player->setMythKnown(1, 0);
    for (const char* name : {"RandomUnknownMyth", "RandomLearnableMyth"}) {
        SCOPED_TRACE(name);
        const OSLValue myth = g.call(name, {});
        EXPECT_TRUE(myth.isMyth());
        EXPECT_EQ(myth.integer(), 1);
        EXPECT_EQ(myth.stringValue(), g.game->chapter().infoForMyth(1)->name);
    }
    g.player->setMythKnown(1, 3);
    EXPECT_TRUE(g.call("RandomUnknownMyth", {}).isZero());
    EXPECT_TRUE(g.call("RandomLearnableMyth", {}).isZero());
}

TEST_F(SpiritAndRaidFunctionsTest, YearsSinceARitual)
{
    SpiritGame g;
    const int repeat = g.game->chapter().yearsBeforeRepeatingRitual();
    ASSERT_GE(repeat, 1);
    EXPECT_EQ(g.call("YearsBeforeRepeatingRitual", {}).integer(), repeat);
    // Never tried: 100, for one myth and for any.
    EXPECT_EQ(g.call("YearsSinceRitualAttempted", {spiritNumber(0)}).integer(), 100);
    EXPECT_EQ(g.call("YearsSinceRitualCompleted", {spiritNumber(3)}).integer(), 100);

    g.game->setTime(98);
    g.call("RitualCompleted", {spiritNumber(3), spiritNumber(0)});
    EXPECT_EQ(g.player->lastOtherworld(), 98);
    EXPECT_EQ(g.player->ritualsBegan(), 1);
    EXPECT_EQ(g.call("YearsSinceRitualAttempted", {spiritNumber(3)}).integer(), 0);
    EXPECT_EQ(g.call("YearsSinceRitualCompleted", {spiritNumber(3)}).integer(), 100);
    RecordedAchievements achievements;
    g.call("RitualCompleted", {spiritNumber(3), spiritNumber(1)});
    EXPECT_EQ(g.player->ritualsSucceeded(), 1);
    // The sample's one quest is done: the whole of the questing achievement.
    EXPECT_EQ(achievements.recorded().value(QStringLiteral("Quester.Galdric")), 100);
    EXPECT_GT(g.player->knownForFame(QStringLiteral("questing")), 0);
    g.game->setTime(120);
    EXPECT_EQ(g.call("YearsSinceRitualCompleted", {spiritNumber(3)}).integer(), 2);
    EXPECT_EQ(g.call("YearsSinceRitualCompleted", {spiritNumber(0)}).integer(), 2);
    EXPECT_EQ(g.call("YearsSinceRitualCompleted", {spiritNumber(1)}).integer(), 100);

    // A reset makes the ritual repeatable at once: its years since are the repeat interval.
    g.call("RitualCompleted", {spiritNumber(1), spiritNumber(-1)});
    EXPECT_EQ(g.call("YearsSinceRitualCompleted", {spiritNumber(1)}).integer(), repeat);
    // Early in a game the reset lands before the first turn, which counts as never.
    g.game->setTime(11 * repeat);
    g.call("RitualCompleted", {spiritNumber(2), spiritNumber(-1)});
    EXPECT_EQ(g.call("YearsSinceRitualCompleted", {spiritNumber(2)}).integer(), 100);
    // Any other result records nothing.
    g.call("RitualCompleted", {spiritNumber(2), spiritNumber(5)});
    EXPECT_EQ(g.player->lastStartedRitualForMyth(2), -1);
    EXPECT_EQ(g.player->lastCompletedRitualForMyth(2), 0);
}

// The sample's Long Walk reports its ritual begun, and completed when the walkers arrive.
TEST_F(SpiritAndRaidFunctionsTest, TheLongWalkReportsItsRitual)
{
    int arrivals = 0;
    for (int dice : {-1, 1}) {
        SCOPED_TRACE(dice);
        SpiritGame g;
        g.game->setTime(50);
        Dice::setDicePreference(dice);
        const Script& scene = g.run(QStringLiteral("quest_LongWalk"));
        const bool arrived = scene.text().contains(QStringLiteral("looked over it"));
        arrivals += arrived ? 1 : 0;
        EXPECT_EQ(g.player->lastStartedRitualForMyth(3), 50);
        EXPECT_EQ(g.player->lastOtherworld(), 50);
        EXPECT_EQ(g.player->lastCompletedRitualForMyth(3), arrived ? 50 : -1);
        EXPECT_EQ(g.player->ritualsSucceeded(), arrived ? 1 : 0);
    }
    EXPECT_EQ(arrivals, 1);
}

// --- Raid records -------------------------------------------------------------------------------------

TEST_F(SpiritAndRaidFunctionsTest, ARaidSettledByStoryAnswersTheRaidOmens)
{
    struct Case {
        int direction, won, kind, ourDead;
        bool shouldRaidCleared;
        bool peaceCleared;
    };
    const std::vector<Case> cases{
        {1, 0, -9, 0, false, false},  // a lost herd raid answers nothing
        {1, 1, -9, 0, true, false},
        {1, 1, -4, -1, true, true},
        {1, 0, -4, 3, true, false},
        {1, 1, 0, 0, true, false},    // no kind: nothing recorded, the omens still answered
        {-1, 0, -4, 5, false, false}, // a raid on us answers none
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.direction << ", " << c.won << ", " << c.kind << ", " << c.ourDead);
        SpiritGame g;
        for (int omen : {concern_NoRaidOmen, concern_ShouldRaid1Omen, concern_ShouldRaid2Omen}) g.addOmen(omen);
        g.call("TrackRaid", {spiritNumber(c.direction), OSLValue::valueWithClan(g.rival), spiritNumber(c.won), spiritNumber(c.kind),
                             spiritNumber(c.ourDead)});
        EXPECT_EQ(g.player->haveConcern(concern_ShouldRaid1Omen), !c.shouldRaidCleared);
        EXPECT_EQ(g.player->haveConcern(concern_ShouldRaid2Omen), !c.shouldRaidCleared);
        EXPECT_EQ(g.player->haveConcern(concern_NoRaidOmen), !c.peaceCleared);

        const QList<const Raid*> ours = g.player->weRaidedList();
        const QList<const Raid*> theirs = g.player->raidedUsList();
        const QList<const Raid*>& recorded = c.direction == -1 ? theirs : ours;
        if (c.kind == 0) {
            EXPECT_TRUE(ours.isEmpty());
            EXPECT_TRUE(theirs.isEmpty());
            continue;
        }
        ASSERT_EQ(recorded.size(), 1);
        EXPECT_EQ((c.direction == -1 ? ours : theirs).size(), 0);
        EXPECT_EQ(recorded.front()->otherClan, g.rival->index());
        EXPECT_EQ(recorded.front()->type, c.kind);
        EXPECT_EQ(recorded.front()->winner, c.won ? 1 : -1);
        EXPECT_EQ(recorded.front()->usKilled, c.ourDead);
        EXPECT_EQ(recorded.front()->when, g.game->time());
    }
}

TEST_F(SpiritAndRaidFunctionsTest, ThisChapterTracksNoBattleInAScene)
{
    SpiritGame g;
    FunctionsGame::set("battleWinner", 7);
    g.call("TrackRaid", {spiritNumber(1), OSLValue::valueWithClan(g.rival), spiritNumber(1), spiritNumber(-7), spiritNumber(0)});
    EXPECT_EQ(FunctionsGame::integer("battlesTracked"), 0);
    EXPECT_EQ(FunctionsGame::integer("battleWinner"), 7);
    EXPECT_EQ(g.player->weRaidedList().size(), 1);
}

TEST_F(SpiritAndRaidFunctionsTest, TheNewestPlainRaids)
{
    struct Raided {
        int kind;
        int winner;
    };
    struct Case {
        std::vector<Raided> newestFirst;
        const char* name;
        int n;
        int answer;
    };
    const std::vector<Case> cases{
        {{{-4, -1}, {-9, 1}, {-4, -1}}, "WeLostOurLastRaids", 2, 1},
        {{{-4, -1}, {-4, 1}, {-4, -1}}, "WeLostOurLastRaids", 2, 0},
        {{{-4, -1}, {-4, -1}}, "WeLostOurLastRaids", 3, 0},
        {{{-4, -1}, {-4, -1}}, "WeLostOurLastRaids", 0, 0},
        {{{-4, 1}, {-13, -1}, {-4, 1}}, "WeWonOurLastRaids", 2, 1},
        {{{-9, 1}, {-13, 1}}, "WeWonOurLastRaids", 1, 0},
        {{{-4, 1}, {-4, -1}}, "WeWonOurLastRaids", 1, 1},
        {{{-4, 1}, {-4, -1}}, "WeLostOurLastRaids", 1, 0},
        // Only the seven newest raids count.
        {{{-9, 1}, {-9, 1}, {-9, 1}, {-9, 1}, {-9, 1}, {-9, 1}, {-9, 1}, {-4, 1}}, "WeWonOurLastRaids", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.name << " " << c.n << " of " << c.newestFirst.size());
        SpiritGame g;
        for (auto it = c.newestFirst.rbegin(); it != c.newestFirst.rend(); ++it)
            g.player->raided(g.rival->index(), it->kind, it->winner, 0);
        EXPECT_EQ(g.call(c.name, {spiritNumber(c.n)}).integer(), c.answer);
    }
    SpiritGame g;
    g.expectAssertion("WeLostOurLastRaids", {spiritNumber(8)}, "n not too large");
    g.expectAssertion("WeWonOurLastRaids", {spiritText("two")}, "n must be a number");
}

}  // namespace
