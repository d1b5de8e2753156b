// The clan built-ins: every name reaches its own entry of the registry from a compiled scene and
// runs without a fault; then the list answers, the guards, the attitude thresholds, ties of the
// superlatives, raid counts over periods, the changes to other clans and the schism questions.
#include "FunctionTestSupport.h"

#include "game/Raid.h"
#include "script/ScriptFunctionRegistry.h"

#include <functional>

namespace {

using Call = BuiltinCall;

// One row per built-in: the name, its arguments as a scene would write them, and the registry
// selector the call must arrive at. Both the scene text and the first test are made from this
// table, so a row added here gets its scenes and its check together. A name without a row has no
// scene for ClanGame::call() to run.
const std::vector<Call>& clanCalls()
{
    // Being static, the table is built on the first call and lives on, which keeps the returned
    // reference valid for the callers that loop over it.
    static const std::vector<Call> table{
        // Sources.
        {"AllClans", "", "function_AllClans"},
        {"AllClansAndGroups", "", "function_AllClansAndGroups"},
        {"KnownClans", "", "function_KnownClans"},
        {"NeighboringClans", "", "function_NeighboringClans"},
        {"NeighborsOnceRemoved", "", "function_NeighborsOnceRemoved"},
        {"ChariotClans", "", "function_ChariotClans"},
        {"SaskaronClans", "", "function_SaskaronClans"},
        {"MelkarinorClans", "", "function_MelkarinorClans"},
        {"DebutedClans", "", "function_DebutedClans"},
        {"RaidableClans", "", "function_RaidableClans"},
        {"RaidableClansAndGroups", "", "function_RaidableClansAndGroups"},
        // Geography.
        {"AdjacentClans", "rival, rival", "function_AdjacentClans:arg2:"},
        {"AdjacentOnceRemovedClans", "rival, rival", "function_AdjacentOnceRemovedClans:arg2:"},
        {"NonAdjacentClans", "rival, rival", "function_NonAdjacentClans:arg2:"},
        {"NeighborEachOther", "rival, rival", "function_NeighborEachOther:arg2:"},
        {"Nearby", "rival", "function_Nearby:"},
        {"DistantClans", "rival", "function_DistantClans:"},
        {"OnRiver", "rival", "function_OnRiver:"},
        {"SameSideOfRiver", "rival, rival", "function_SameSideOfRiver:arg2:"},
        {"Nearest", "rival", "function_Nearest:"},
        {"InDirection", "rival, \"W\"", "function_InDirection:arg2:"},
        {"Northernmost", "rival", "function_Northernmost:"},
        {"InTribe", "rival", "function_InTribe:"},
        // Attribute filters and random picks.
        {"ChaosClans", "rival, 0", "function_ChaosClans:arg2:"},
        {"ChiefDaringClans", "rival, 0", "function_ChiefDaringClans:arg2:"},
        {"ChiefGenerosityClans", "rival, 0", "function_ChiefGenerosityClans:arg2:"},
        {"FemaleChiefClans", "rival", "function_FemaleChiefClans:"},
        {"MaleChiefClans", "rival", "function_MaleChiefClans:"},
        {"ThrallAttitudeClans", "rival, 1", "function_ThrallAttitudeClans:arg2:"},
        {"RitualSupportAtLeast", "rival, 0", "function_RitualSupportAtLeast:arg2:"},
        {"NoTempleToClans", "rival, 1", "function_NoTempleToClans:arg2:"},
        {"RandomClan", "rival", "function_RandomClan:"},
        {"RandomClans", "rival, 1", "function_RandomClans:arg2:"},
        // Attitudes.
        {"LikeUs", "rival", "function_LikeUs:"},
        {"FearUs", "rival", "function_FearUs:"},
        {"HateUs", "rival", "function_HateUs:"},
        {"MockUs", "rival", "function_MockUs:"},
        {"DontHateUs", "rival", "function_DontHateUs:"},
        {"HatesOrFeuding", "rival", "function_HatesOrFeuding:"},
        {"LikesOrAllied", "rival", "function_LikesOrAllied:"},
        {"ListenToUs", "rival", "function_ListenToUs:"},
        {"PositiveLike", "rival", "function_PositiveLike:"},
        {"PositiveLikePlusFear", "rival", "function_PositiveLikePlusFear:"},
        {"NegativeFear", "rival", "function_NegativeFear:"},
        {"CloseToLikingUs", "rival", "function_CloseToLikingUs:"},
        {"CloseToFearingUs", "rival", "function_CloseToFearingUs:"},
        {"OnTheCuspOfLikingUs", "rival", "function_OnTheCuspOfLikingUs:"},
        {"OnTheCuspOfFearingUs", "rival", "function_OnTheCuspOfFearingUs:"},
        {"OnTheCuspOfFeuding", "rival", "function_OnTheCuspOfFeuding:"},
        {"FeudingClans", "rival", "function_FeudingClans:"},
        {"NotFeudingClans", "rival", "function_NotFeudingClans:"},
        {"AlliedClans", "rival", "function_AlliedClans:"},
        {"TradeClans", "rival", "function_TradeClans:"},
        {"HaveGrudge", "rival", "function_HaveGrudge:"},
        {"ClansWeOwe", "rival", "function_ClansWeOwe:"},
        {"ObligatedClans", "rival", "function_ObligatedClans:"},
        {"ClansWithSlights", "rival", "function_ClansWithSlights:"},
        {"SlightsDontExceed", "rival, 2", "function_SlightsDontExceed:arg2:"},
        {"TheyDontPayUsTribute", "rival", "function_TheyDontPayUsTribute:"},
        {"WeDontPayThemTribute", "rival", "function_WeDontPayThemTribute:"},
        {"HaveAlliance", "rival", "function_HaveAlliance:"},
        {"HaveFeud", "rival", "function_HaveFeud:"},
        {"IsSetAndActive", "rival", "function_IsSetAndActive:"},
        {"IsSetAndNotAllied", "rival", "function_IsSetAndNotAllied:"},
        {"IsSetAndNotFeuding", "rival", "function_IsSetAndNotFeuding:"},
        {"IsSetAndFear", "rival, 10", "function_IsSetAndFear:arg2:"},
        {"IsSetAndCulture", "rival, 0, 3", "function_IsSetAndCulture:"},
        {"AverageLikesUs", "rival", "function_AverageLikesUs:"},
        {"AverageFearsUs", "rival", "function_AverageFearsUs:"},
        {"AverageLikePlusFear", "rival", "function_AverageLikePlusFear:"},
        // Superlatives and rankings.
        {"HighestLike", "rival", "function_HighestLike:"},
        {"HighestFear", "rival", "function_HighestFear:"},
        {"HighestLikePlusFear", "rival", "function_HighestLikePlusFear:"},
        {"LowestLike", "rival", "function_LowestLike:"},
        {"LowestFear", "rival", "function_LowestFear:"},
        {"LowestLikePlusFear", "rival", "function_LowestLikePlusFear:"},
        {"MostFavors", "rival", "function_MostFavors:"},
        {"LeastFavors", "rival", "function_LeastFavors:"},
        {"MostSlights", "rival", "function_MostSlights:"},
        {"LeastSlights", "rival", "function_LeastSlights:"},
        {"MostDaringChief", "rival", "function_MostDaringChief:"},
        {"MostGenerousChief", "rival", "function_MostGenerousChief:"},
        {"MostPiousChief", "rival", "function_MostPiousChief:"},
        {"LeastGuilefulChief", "rival", "function_LeastGuilefulChief:"},
        {"BlandestChief", "rival", "function_BlandestChief:"},
        {"MostHerds", "rival", "function_MostHerds:"},
        {"MostPopulous", "rival", "function_MostPopulous:"},
        {"Richest", "rival", "function_Richest:"},
        {"Poorest", "rival", "function_Poorest:"},
        {"StrongestMilitary", "rival", "function_StrongestMilitary:"},
        {"WeakestMilitary", "rival", "function_WeakestMilitary:"},
        {"HighestChaos", "rival", "function_HighestChaos:"},
        {"Scapegoated", "rival", "function_Scapegoated:"},
        {"WorstRelations", "rival", "function_WorstRelations:"},
        {"HighestLikeClans", "rival, 2", "function_HighestLikeClans:arg2:"},
        {"HighestFearClans", "rival, 2", "function_HighestFearClans:arg2:"},
        {"HighestLikePlusFearClans", "rival, 2", "function_HighestLikePlusFearClans:arg2:"},
        {"LowestLikePlusFearClans", "rival, 2", "function_LowestLikePlusFearClans:arg2:"},
        {"WeakestMilitaryClans", "rival, 2", "function_WeakestMilitaryClans:arg2:"},
        // Raids and strength.
        {"ClansWeRaidedRecently", "rival, 1", "function_ClansWeRaidedRecently:arg2:"},
        {"RecentRaiderClans", "rival", "function_RecentRaiderClans:"},
        {"CountRaidsBy", "rival", "function_CountRaidsBy:"},
        {"MostRaids", "rival", "function_MostRaids:"},
        {"MostRecentRaider", "rival", "function_MostRecentRaider:"},
        {"MostVictoriesWhenRaiding", "rival", "function_MostVictoriesWhenRaiding:"},
        {"RaidVictoriesExceed", "rival, 0", "function_RaidVictoriesExceed:arg2:"},
        {"RaidVictoriesAgainst", "rival, 0", "function_RaidVictoriesAgainst:arg2:"},
        {"RaidLossesAgainst", "rival, 0", "function_RaidLossesAgainst:arg2:"},
        {"AverageMilitary", "", "function_AverageMilitary"},
        {"HaveBiggerMilitaryThan", "rival", "function_HaveBiggerMilitaryThan:"},
        {"HaveSmallerMilitaryThan", "rival", "function_HaveSmallerMilitaryThan:"},
        {"SuperiorMilitary", "rival", "function_SuperiorMilitary:"},
        // Changes to other clans.
        {"AddDescription", "rival, \"Horse breeders\"", "function_AddDescription:arg2:"},
        {"BecomeKnownFor", "\"shrines\"", "function_BecomeKnownFor:"},
        {"ObliterateClan", "rival", "function_ObliterateClan:"},
        {"CraterClan", "rival", "function_CraterClan:"},
        {"NewChief", "rival, 70", "function_NewChief:arg2:"},
        {"KillPeople", "rival, 2", "function_KillPeople:arg2:"},
        {"KillSick", "1", "function_KillSick:"},
        {"SickenElite", "rival, 1", "function_SickenElite:arg2:"},
        {"SickenRegular", "rival, 1", "function_SickenRegular:arg2:"},
        {"WoundElite", "rival, 1", "function_WoundElite:arg2:"},
        {"WoundPeople", "rival, 1", "function_WoundPeople:arg2:"},
        {"LoseFortifications", "rival, 1", "function_LoseFortifications:arg2:"},
        {"LoseTemple", "rival, 1", "function_LoseTemple:arg2:"},
        // Temples, blessings, myths, treasures and the schism.
        {"HasTemple", "rival, 1", "function_HasTemple:arg2:"},
        {"Temples", "rival", "function_Temples:"},
        {"TempleSize", "1", "function_TempleSize:"},
        {"TempleSizeName", "1", "function_TempleSizeName:"},
        {"HasBlessing", "rival, \"OathBinding\"", "function_HasBlessing:arg2:"},
        {"KnowsBlessing", "rival, \"OathBinding\"", "function_KnowsBlessing:arg2:"},
        {"CanLearnMyth", "rival, 1", "function_CanLearnMyth:arg2:"},
        {"ClanHasTreasure", "0, 3", "function_ClanHasTreasure:arg2:"},
        {"ClanWithTreasure", "3", "function_ClanWithTreasure:"},
        {"HasFewHerds", "rival", "function_HasFewHerds:"},
        {"HasManyHerds", "rival", "function_HasManyHerds:"},
        {"SchismIsStillPossible", "", "function_SchismIsStillPossible"},
        {"SchismOpposition", "", "function_SchismOpposition"},
    };
    return table;
}

// How many arguments the selector takes: none, one (or one array), two.
int arity(const Call& call)
{
    // The order of the tests matters: a selector that ends in ":arg2:" also ends in a colon, so
    // the two-argument form has to be tried first. "function_InDirection:arg2:" gives 2 and
    // "function_AllClans" gives 0. "function_IsSetAndCulture:" takes its arguments as one array,
    // so they are counted from the commas: "rival, 0, 3" has two, which gives 3.
    const QString selector = QString::fromLatin1(call.selector);
    if (selector.endsWith(QLatin1String(":arg2:"))) return 2;
    // Commas are counted as plain characters, quoted or not, so a row with a single-colon selector
    // must not have a comma inside a text argument, or its scene would get one argument too many.
    if (selector.endsWith(QLatin1Char(':'))) return QString::fromLatin1(call.arguments).count(QLatin1Char(',')) + 1;
    return 0;
}


// Per name: a scene that calls it with the table's arguments, and one that calls it with the
// variables arg1, arg2 and arg3 so a test can pass any value.
QString clanScenes()
{
    // The table's own calls come first and serve EveryNameReachesItsOwnBuiltIn. The scenes added
    // in the loop read their arguments from variables and are the ones ClanGame::call() starts by
    // name.
    QString text = builtinCallScenes(clanCalls());
    for (const Call& call : clanCalls()) text += builtinWithSceneText(call.name, arity(call));
    return text;
}

// The fixture hands itself to its base as a template parameter, and scenes() is static, so the
// scene text can be had from the type alone, without a test object.
class ClanFunctionsTest : public SharedBundleTest<ClanFunctionsTest> {
public:
    static QString scenes() { return clanScenes(); }
};

TEST_F(ClanFunctionsTest, EveryNameReachesItsOwnBuiltIn)
{
    // One recorder serves the whole loop, while the game is made anew for each row. Rows such as
    // ObliterateClan, CraterClan and KillPeople change clans, and with a shared game they would
    // alter what later rows find.
    RecordingRegistry recording;
    QSet<QString> names;
    for (const Call& call : clanCalls()) {
        names.insert(QString::fromLatin1(call.name));
        FunctionsGame g;
        expectCallReachesItsBuiltIn(call, g, recording);
    }
    // A set drops repeats, so a name listed twice makes it smaller than the table.
    EXPECT_EQ(names.size(), int(clanCalls().size())) << "names listed twice";
}

// A game with three other clans a, b and c (active, ordinary, not the rival's neighbours' concern)
// and helpers to call one built-in with any arguments.
class ClanGame : public FunctionsGame {
public:
    // The base class has set up the game before this body runs, so the clans can be looked up
    // here. The first three that are neither the player's nor a group are taken in the order of
    // allClans() and made active, whatever state the new game gave them.
    ClanGame()
    {
        for (Clan* clan : Clan::allClans())
            if (!clan->isPlayerClan() && !clan->isGroup() && others.size() < 3) {
                clan->setActive(true);
                others.append(clan);
            }
    }
    // These accessors need three such clans in the sample game, as QList::at() does not allow an
    // index past the end.
    Clan* a() const { return others.at(0); }
    Clan* b() const { return others.at(1); }
    Clan* c() const { return others.at(2); }

    // Clans go in as given, and tests that look at the order of an answer depend on that. With no
    // clans the value stays as constructed, which counts as zero.
    static OSLValue listOf(std::initializer_list<Clan*> clans)
    {
        OSLValue v;
        for (Clan* clan : clans) v.addClan(clan);
        return v;
    }
    // The answer of one call with these arguments.
    OSLValue call(const char* name, std::initializer_list<OSLValue> arguments)
    {
        // Arguments land in arg1, arg2 and so on, the variables that the scenes from clanScenes()
        // read. A scene reads as many as its name's arity, so extra arguments do no harm: a test
        // may pass two to LikeUs, which looks at arg1 alone.
        int i = 1;
        for (const OSLValue& argument : arguments) Game::setVariableToValue(QStringLiteral("arg%1").arg(i++), argument);
        run(builtinWithScene(name));
        // Each use of call() also checks that the scene went on past the built-in. The check is
        // not fatal, so the answer is still returned and the caller's own expectations are
        // reported too.
        EXPECT_EQ(integer("wentOn"), 1) << name;
        return value("answer");
    }
    // Brings the three shapes of an answer (zero, one clan, a list) to one list of clan indexes,
    // so that tests can compare them alike. Zero has to be tested first: it is not a list either,
    // and would otherwise come out as a list holding the index 0.
    static QList<int> keysOf(const OSLValue& v)
    {
        if (v.isZero()) return {};
        return v.isList() ? QList<int>(v.list()) : QList<int>{v.integer()};
    }

    QList<Clan*> others;
};

OSLValue clanNumber(int n) { return OSLValue::valueWithInteger(n); }
OSLValue clanValue(Clan* clan) { return OSLValue::valueWithClan(clan); }

// With likings of 60, 10 and 70 for a, b and c, nobody hates the player, one clan passes when b is
// asked about alone, and two pass LikeUs. That gives each of the three shapes once.
TEST_F(ClanFunctionsTest, AListAnswerIsZeroOneClanOrAListInOrderMet)
{
    ClanGame g;
    g.a()->setLikesUs(60);
    g.b()->setLikesUs(10);
    g.c()->setLikesUs(70);
    const OSLValue all = ClanGame::listOf({g.c(), g.b(), g.a()});
    EXPECT_TRUE(g.call("HateUs", {all}).isZero());
    // The argument is a list of one clan, yet the answer must be the plain clan and not a list.
    const OSLValue one = g.call("PositiveLike", {ClanGame::listOf({g.b()})});
    EXPECT_FALSE(one.isList());
    EXPECT_EQ(one.integer(), g.b()->index());
    const OSLValue two = g.call("LikeUs", {all});
    ASSERT_TRUE(two.isList());
    // The argument named c, b, a. With b filtered out the answer must read c, a: the order of the
    // argument, not the order in which the game holds its clans.
    EXPECT_EQ(ClanGame::keysOf(two), (QList<int>{g.c()->index(), g.a()->index()}));
}

TEST_F(ClanFunctionsTest, GuardsNoteZeroAndLogWrongLists)
{
    struct Case {
        const char* name;
        OSLValue list;
        const char* logged;
    };
    ClanGame g;
    // The wording of the log tells the kinds of wrong input apart. RandomClan calls a text
    // "non-listable", since it cannot be a list at all, but a deity "non-clan listable", since it
    // could be one of the wrong kind. LikeUs and Nearby just note the zero they were given.
    const std::vector<Case> cases{
        {"LikeUs", OSLValue(), "LikeUs(0)"},
        {"Nearby", OSLValue(), "Nearby(0)"},
        {"HaveFeud", OSLValue(), "HaveFeud of non-clan listable"},
        {"SameSideOfRiver", OSLValue::valueWithDeity(1), "SameSideOfRiver of non-clan listable"},
        {"RandomClan", OSLValue::valueWithString(QStringLiteral("x")), "RandomClan of non-listable"},
        {"RandomClan", OSLValue::valueWithDeity(1), "RandomClan of non-clan listable"},
        {"HighestChaos", OSLValue(), "HighestChaos of non-clan listable"},
        {"IsSetAndActive", OSLValue::valueWithDeity(1), "IsSetAndActive with non-clan"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        // A capture of its own for each case keeps a message logged by an earlier row from
        // satisfying this one. The game is shared, as the calls here are refused and change
        // nothing that matters to the next.
        LogCapture log;
        // The second argument is there for SameSideOfRiver, which takes two; the other names leave
        // it unread.
        const OSLValue answer = g.call(c.name, {c.list, clanValue(g.a())});
        EXPECT_TRUE(answer.isZero());
        EXPECT_TRUE(log.contains(QString::fromLatin1(c.logged)));
    }
    // HaveAlliance of zero answers zero and logs nothing of its own.
    LogCapture log;
    // HaveFeud logs a complaint for the same zero in the table above, so the two names must not be
    // given a common guard without changing one of them.
    EXPECT_TRUE(g.call("HaveAlliance", {OSLValue()}).isZero());
    EXPECT_FALSE(log.contains(QStringLiteral("HaveAlliance of non-clan listable")));
}

// Each row gives a a liking and perhaps a feud, then asks one filter whether it keeps a. The rows
// sit on both sides of each limit, so moving a limit by one, or turning "at least" into "more
// than", makes a row fail.
TEST_F(ClanFunctionsTest, AttitudeThresholds)
{
    struct Case {
        int likes;
        bool feud;
        const char* name;
        bool kept;
    };
    // Liking starts at 50 and hate at -50, both included: 49 is still close to liking, and -49 is
    // not yet hate. A feud counts apart from the number: at -49 it takes a clan out of DontHateUs,
    // at 80 it takes it out of LikesOrAllied but not out of LikeUs, and at 0 it is enough for
    // HatesOrFeuding.
    const std::vector<Case> cases{
        {49, false, "CloseToLikingUs", true},  {49, false, "OnTheCuspOfLikingUs", true}, {49, false, "LikeUs", false},
        {50, false, "LikeUs", true},           {50, false, "CloseToLikingUs", false},    {-50, false, "HateUs", true},
        {-50, false, "HatesOrFeuding", true},  {-49, false, "DontHateUs", true},         {-49, true, "DontHateUs", false},
        {-49, false, "HateUs", false},         {80, true, "LikesOrAllied", false},       {80, true, "LikeUs", true},
        {45, true, "OnTheCuspOfLikingUs", false}, {0, true, "HatesOrFeuding", true},     {-1, false, "HaveGrudge", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.likes) + (c.feud ? " feud" : ""));
        ClanGame g;
        g.a()->setLikesUs(c.likes);
        g.a()->setHaveFeud(c.feud);
        const OSLValue answer = g.call(c.name, {clanValue(g.a())});
        // A filter given one clan answers with that clan or with zero, so a non-zero answer means
        // that the clan was kept.
        EXPECT_EQ(!answer.isZero(), c.kept);
    }
}

// The sign of a tribute gives its direction. Goods of 5 and herds of -3 run opposite ways, so a
// pays and is paid at once and neither "don't pay" filter may keep it. Adding the two numbers up
// would hide one of the directions. Clan b, left as the new game made it, is kept.
TEST_F(ClanFunctionsTest, TributeBothWaysIsInNeitherTributeFilter)
{
    ClanGame g;
    g.a()->setTributeGoods(5);
    g.a()->setTributeHerds(-3);
    EXPECT_TRUE(g.call("TheyDontPayUsTribute", {clanValue(g.a())}).isZero());
    EXPECT_TRUE(g.call("WeDontPayThemTribute", {clanValue(g.a())}).isZero());
    EXPECT_FALSE(g.call("TheyDontPayUsTribute", {clanValue(g.b())}).isZero());
}

// An ordinary clan is on the cusp one slight below the threshold, a slow one at the threshold
// itself. With a threshold of 3, a has 2 slights and b has 3, and both are kept. Clan c has 2 as
// well, but it is already feuding and so drops out.
TEST_F(ClanFunctionsTest, OnTheCuspOfFeudingCountsTheSlowClansOneSlightMore)
{
    ClanGame g;
    // The chapter fixes the threshold.
    const int threshold = FunctionsGame::integer("feudThreshold");
    // With a threshold below 1, the slights set for a and c would be negative and the case would
    // mean nothing, so the test stops here.
    ASSERT_GE(threshold, 1);
    g.a()->setSlights(threshold - 1);
    g.b()->setSlights(threshold);
    g.c()->setSlights(threshold - 1);
    g.c()->setHaveFeud(true);
    Game::setVariableToClan(QStringLiteral("slowToFeudClans"), g.b());
    const OSLValue answer = g.call("OnTheCuspOfFeuding", {ClanGame::listOf({g.a(), g.b(), g.c()})});
    EXPECT_EQ(ClanGame::keysOf(answer), (QList<int>{g.a()->index(), g.b()->index()}));
    // With the slow list emptied, b is judged as an ordinary clan. Its slights now equal the
    // threshold instead of being one short of it, so a is left alone.
    Game::setVariableToInteger(QStringLiteral("slowToFeudClans"), 0);
    EXPECT_EQ(ClanGame::keysOf(g.call("OnTheCuspOfFeuding", {ClanGame::listOf({g.a(), g.b(), g.c()})})),
              (QList<int>{g.a()->index()}));
}

TEST_F(ClanFunctionsTest, AveragesAreFractional)
{
    ClanGame g;
    g.a()->setLikesUs(10);
    g.b()->setLikesUs(15);
    // (10 + 15) / 2 is 12.5. The answer is read as a double because an integer reading would hide
    // a division that had dropped the half.
    EXPECT_DOUBLE_EQ(g.call("AverageLikesUs", {ClanGame::listOf({g.a(), g.b()})}).doubleValue(), 12.5);
}

// The three arguments are a clan, a wanted culture and an unwanted one. With 0 as the wanted
// culture the question becomes whether the clan has some culture other than the third argument:
// for 3, a with culture 4 gives 1 and b with culture 3 gives 0.
TEST_F(ClanFunctionsTest, IsSetAndCultureWithNoCultureAsksForAnotherOne)
{
    ClanGame g;
    g.a()->setCulture(4);
    g.b()->setCulture(3);
    OSLValue array;
    for (Clan* clan : {g.a(), g.b()}) {
        Game::setVariableToClan(QStringLiteral("arg1"), clan);
        FunctionsGame::set("arg2", 0);
        FunctionsGame::set("arg3", 3);
        g.run(builtinWithScene("IsSetAndCulture"));
        EXPECT_EQ(FunctionsGame::integer("answer"), clan == g.a() ? 1 : 0);
    }
    // arg2 and arg3 still hold 0 and 3 from the loop. Only the clan is unset now, and that alone
    // must make the answer 0.
    FunctionsGame::set("arg1", 0);
    g.run(builtinWithScene("IsSetAndCulture"));
    EXPECT_EQ(FunctionsGame::integer("answer"), 0);
}

// A superlative walks the list with a best value so far and replaces it just when a clan is
// strictly better. Equal clans therefore leave the first one standing, and a list in which nobody
// beats the starting value answers zero.
TEST_F(ClanFunctionsTest, SuperlativesKeepTheFirstOfEqualsAndNeedToBeatTheStart)
{
    ClanGame g;
    g.a()->setLikesUs(20);
    g.b()->setLikesUs(20);
    g.a()->setFearsUs(0);
    g.b()->setFearsUs(-5);
    // Clan b is put first on purpose: with both likings at 20 the answer must be b, which shows
    // that the list's order decides and not the clans' order in the game.
    const OSLValue both = ClanGame::listOf({g.b(), g.a()});
    EXPECT_EQ(g.call("HighestLike", {both}).integer(), g.b()->index());
    EXPECT_TRUE(g.call("HighestChaos", {both}).isZero());
    // A fear of 0 still beats the start of HighestFear, so a wins over b's -5 instead of the
    // answer being zero.
    EXPECT_EQ(g.call("HighestFear", {both}).integer(), g.a()->index());
    // For Poorest the start is an upper bound. Goods of 500000 put a above it, so a is not found
    // even as the sole clan asked about, while b with its ordinary wealth is.
    g.a()->setGoods(500000);
    EXPECT_EQ(g.call("Poorest", {clanValue(g.a())}).isZero(), true) << "no wealth below the start value";
    EXPECT_EQ(g.call("Poorest", {clanValue(g.b())}).integer(), g.b()->index());
}

// Clan b stands second in the list and has to win both rounds, so neither win can come from the
// rule that the first of equals stays. No scapegoat at all gives zero.
TEST_F(ClanFunctionsTest, ScapegoatedBreaksTiesBySlightsThenLiking)
{
    ClanGame g;
    const OSLValue both = ClanGame::listOf({g.a(), g.b()});
    EXPECT_TRUE(g.call("Scapegoated", {both}).isZero());
    g.a()->setScapegoat(2);
    g.b()->setScapegoat(2);
    g.b()->setSlights(1);
    EXPECT_EQ(g.call("Scapegoated", {both}).integer(), g.b()->index());
    // Taking back b's slight makes the slights equal too, so the last tie-break decides: the lower
    // liking, -5 against 5, marks b.
    g.b()->setSlights(0);
    g.a()->setLikesUs(5);
    g.b()->setLikesUs(-5);
    EXPECT_EQ(g.call("Scapegoated", {both}).integer(), g.b()->index());
}

// The clans are sorted from weakest to strongest and the first n are answered. A count of 0 or
// below gives nothing, and 9 is cut to the three clans there are.
TEST_F(ClanFunctionsTest, RankingsTakeTheFirstNOfTheSortedList)
{
    struct Case {
        int n;
        int count;
    };
    for (const Case& c : std::vector<Case>{{0, 0}, {-2, 0}, {1, 1}, {2, 2}, {9, 3}}) {
        SCOPED_TRACE(c.n);
        ClanGame g;
        g.a()->setWarriors(30);
        g.b()->setWarriors(10);
        g.c()->setWarriors(20);
        const OSLValue answer = g.call("WeakestMilitaryClans", {ClanGame::listOf({g.a(), g.b(), g.c()}), clanNumber(c.n)});
        const QList<int> keys = ClanGame::keysOf(answer);
        ASSERT_EQ(keys.size(), c.count);
        // Neighbours in the answer are compared by military(), the value being ranked, so the
        // check holds however warriors count towards it. It also leaves room for equals.
        for (int i = 1; i < keys.size(); ++i)
            EXPECT_LE(Clan::clanWithIndex(keys[i - 1])->military(), Clan::clanWithIndex(keys[i])->military());
        // Asking an empty list for its first element is not allowed, so the rows that expect
        // nothing skip this.
        if (c.count > 0) { EXPECT_EQ(keys.first(), g.b()->index()); }
    }
}

// A feud alone, with liking and fear at 0, must come out worse than a dislike of -10 without one.
TEST_F(ClanFunctionsTest, WorstRelationsWeighsAFeudAboveDislike)
{
    ClanGame g;
    g.a()->setHaveFeud(true);
    g.a()->setLikesUs(0);
    g.a()->setFearsUs(0);
    g.b()->setLikesUs(-10);
    g.b()->setFearsUs(0);
    EXPECT_EQ(g.call("WorstRelations", {ClanGame::listOf({g.a(), g.b()})}).integer(), g.a()->index());
}

// The player's record holds single raids with their turns, while the clan's raid history is one
// signed number. A period of 0 or 20002 is answered from the record; -1 follows the history
// number, as the later lines show by changing that number alone.
TEST_F(ClanFunctionsTest, RaidCountsOverPeriods)
{
    ClanGame g;
    PlayerClan& player = *g.player;
    // Three won raids and a lost one on a, the lost one this turn.
    for (int winner : {1, 1, 1, -1}) player.raided(g.a()->index(), -4, winner, 0);
    // For a period of -1, a history of -3 stands for three victories and no losses. That is why
    // the losses below are 0 although the record holds a lost raid.
    g.a()->setRaidHistory(-3);
    EXPECT_EQ(g.call("RaidVictoriesAgainst", {clanValue(g.a()), clanNumber(0)}).integer(), 3);
    EXPECT_EQ(g.call("RaidLossesAgainst", {clanValue(g.a()), clanNumber(20002)}).integer(), 1);
    EXPECT_EQ(g.call("RaidLossesAgainst", {clanValue(g.a()), clanNumber(-1)}).integer(), 0);
    // The smallest 32-bit number has no positive counterpart, so a period must not simply be
    // negated; the answer stays 0.
    EXPECT_EQ(g.call("RaidLossesAgainst", {clanValue(g.a()), clanNumber(INT32_MIN)}).integer(), 0);
    // Counts for a list are summed over its clans, and b, which was not raided, adds nothing to
    // a's 3.
    EXPECT_EQ(g.call("RaidVictoriesAgainst", {ClanGame::listOf({g.a(), g.b()}), clanNumber(0)}).integer(), 3);
    EXPECT_EQ(g.call("RaidVictoriesAgainst", {clanValue(g.a()), clanNumber(-1)}).integer(), 3);
    // The raids on record are unchanged, but the history is now positive, so the same question
    // about victories with -1 goes from 3 to zero.
    g.a()->setRaidHistory(2);
    EXPECT_TRUE(g.call("RaidVictoriesAgainst", {clanValue(g.a()), clanNumber(-1)}).isZero());
    LogCapture log;
    EXPECT_TRUE(g.call("RaidVictoriesAgainst", {clanValue(g.a()), OSLValue::valueWithString(QStringLiteral("x"))}).isZero());
    EXPECT_TRUE(log.contains(QStringLiteral("RaidVictoriesAgainst seasons not numeric")));
}

// Before either clan has raided, the two names differ: MostRecentRaider still answers the first
// clan of the list, whereas MostRaids needs at least one raid and answers zero. A scene cannot
// take a clan from MostRecentRaider as proof of a raid.
TEST_F(ClanFunctionsTest, MostRecentRaiderAndMostRaids)
{
    ClanGame g;
    const OSLValue both = ClanGame::listOf({g.a(), g.b()});
    EXPECT_EQ(g.call("MostRecentRaider", {both}).integer(), g.a()->index());
    EXPECT_TRUE(g.call("MostRaids", {both}).isZero());
    // One raid by b is enough to move both answers to b, even though a stands first in the list.
    g.player->raidedBy(g.b()->index(), -4, -1, 0);
    EXPECT_EQ(g.call("MostRecentRaider", {both}).integer(), g.b()->index());
    EXPECT_EQ(g.call("MostRaids", {both}).integer(), g.b()->index());
    EXPECT_EQ(g.call("CountRaidsBy", {clanValue(g.b())}).integer(), 1);
    EXPECT_EQ(g.call("HaveBiggerMilitaryThan", {OSLValue()}).integer(), 0);
}

// The answer carries two things at once: the text naming what was lost and, read as an integer,
// how many works that was. The clan's fortifications are a set of bits, and what is left is
// checked as well.
TEST_F(ClanFunctionsTest, LoseFortificationsNamesWhatWasLost)
{
    struct Case {
        int n;
        const char* text;
        int count;
        int left;
    };
    // From 64 | 1 | 32 the works go in a fixed order: the watch tower (64), the ditch (1), then
    // the stone wall (32). A count of 2 leaves 32, and 0 leaves 1 | 32. A count of 0 or below does
    // not mean "none": here 0 takes one work and -5 takes two.
    const std::vector<Case> cases{
        {2, "watch tower and ditch", 2, 32}, {-5, "watch tower and ditch", 2, 32},
        {3, "watch tower, ditch, and stone wall", 3, 0}, {0, "watch tower", 1, 1 | 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        ClanGame g;
        g.a()->setFortifications(64 | 1 | 32);
        const OSLValue answer = g.call("LoseFortifications", {clanValue(g.a()), clanNumber(c.n)});
        EXPECT_EQ(answer.stringValue().toStdString(), c.text);
        EXPECT_EQ(answer.integer(), c.count);
        EXPECT_EQ(g.a()->fortifications(), c.left);
    }
    ClanGame g;
    // With a single work standing, a count of 0 takes nothing: the answer is zero and the stone
    // wall remains.
    g.a()->setFortifications(32);
    EXPECT_TRUE(g.call("LoseFortifications", {clanValue(g.a()), clanNumber(0)}).isZero());
    EXPECT_EQ(g.a()->fortifications(), 32);
}

TEST_F(ClanFunctionsTest, AddDescriptionAppendsOnceOrReplacesWithEquals)
{
    ClanGame g;
    g.call("AddDescription", {clanValue(g.a()), OSLValue::valueWithString(QStringLiteral("Horse breeders"))});
    g.call("AddDescription", {clanValue(g.a()), OSLValue::valueWithString(QStringLiteral("Fishers"))});
    // The same text a second time must not be added again, so "Fishers" appears once in the
    // result.
    g.call("AddDescription", {clanValue(g.a()), OSLValue::valueWithString(QStringLiteral("Fishers"))});
    EXPECT_EQ(g.a()->extraDesc(), QStringLiteral("Horse breeders; Fishers"));
    // A leading equals sign replaces the whole description instead of adding to it. The sign stays
    // in the stored text, so code that shows extraDesc() has to reckon with it.
    g.call("AddDescription", {clanValue(g.a()), OSLValue::valueWithString(QStringLiteral("=Fishers"))});
    EXPECT_EQ(g.a()->extraDesc(), QStringLiteral("=Fishers"));
}

// One clan is destroyed and the losses of another are followed, so the people and goods of b are
// set to known numbers first: 100 commoners must fall to 82, 20 warriors to 14, 30 children to 21
// and 50 goods to 31.
TEST_F(ClanFunctionsTest, CraterClanCutsTheOtherClans)
{
    ClanGame g;
    // The expected losses hold for chapters other than 2, so the test stops if the sample game is
    // in that one.
    ASSERT_NE(g.game->chapterCode(), 2);
    Clan* other = g.b();
    other->setCommoners(100);
    other->setWarriors(20);
    other->setChildren(30);
    other->setGoods(50);
    other->setHerds(80);
    other->setHorses(10);
    g.call("CraterClan", {clanValue(g.a())});
    EXPECT_FALSE(g.a()->isActive());
    EXPECT_EQ(FunctionsGame::integer("showCrater"), 1);
    EXPECT_EQ(FunctionsGame::integer("clansLost"), 1) << "the sample's fragment for a clan wiped out ran";
    // Scene code that reacts to the loss reads the destroyed clan from triggerClan, so it must
    // name a and not the clan whose losses are checked below.
    EXPECT_EQ(Game::clanVariable(QStringLiteral("triggerClan")), g.a());
    EXPECT_EQ(other->commoners(), 82);
    EXPECT_EQ(other->warriors(), 14);
    EXPECT_EQ(other->children(), 21);
    EXPECT_EQ(other->goods(), 31);
    // The bound uses the population left after the losses, so the people have to be cut before the
    // herds. For a population of 117, say, 117 * 0.9 - 5 is 100.3, cut to 100, and the smaller 70
    // would hold. The horses follow the same pattern with the remaining adults.
    EXPECT_EQ(other->herds(), std::min(70, int(other->population() * 0.9 - 5)));
    EXPECT_EQ(other->horses(), std::min(5, int(other->adults() * 0.67 - 1)));
}

TEST_F(ClanFunctionsTest, TemplesAndTreasures)
{
    ClanGame g;
    g.a()->setTempleSizeFor(1, 1);
    EXPECT_EQ(g.call("HasTemple", {clanValue(g.a()), clanNumber(1)}).integer(), 1);
    // A temple of size 1 is enough for HasTemple but does not take the clan out of
    // NoTempleToClans. The two names are not each other's opposite, and neither can be written in
    // terms of the other.
    EXPECT_EQ(g.call("NoTempleToClans", {clanValue(g.a()), clanNumber(1)}).integer(), g.a()->index());
    const OSLValue temples = g.call("Temples", {clanValue(g.a())});
    EXPECT_TRUE(temples.isDeity());
    EXPECT_TRUE(temples.containsValue(OSLValue::valueWithDeity(1)));
    // The new game may have given a temples to other deities besides the one set above, so each
    // has to be cleared before zero can be expected.
    for (int deity : g.a()->templeDeities()) g.a()->setTempleSizeFor(deity, 0);
    EXPECT_TRUE(g.call("Temples", {clanValue(g.a())}).isZero());
    // TempleSizeName takes a deity and no clan: it reads the player's own temple, so the size is
    // set on the player here.
    g.player->setTempleSizeFor(1, 3);
    EXPECT_EQ(g.call("TempleSizeName", {clanNumber(1)}).stringValue(), QStringLiteral("great temple"));
    LogCapture log;
    // A deity number that does not exist is answered with zero and named in the log, instead of
    // being looked up as if the clan had no temple to it.
    EXPECT_TRUE(g.call("HasTemple", {clanValue(g.a()), clanNumber(99999)}).isZero());
    EXPECT_TRUE(log.contains(QStringLiteral("HasTemple of unknown deity 99999")));

    g.c()->gainTreasure(g.treasure(3));
    // The holder is made inactive after gaining the treasure. ClanWithTreasure must find it all
    // the same, so it may not limit its search to active clans. ClanHasTreasure with no clan
    // answers 0 although the treasure has a holder.
    g.c()->setActive(false);
    EXPECT_EQ(g.call("ClanHasTreasure", {OSLValue(), clanNumber(3)}).integer(), 0);
    EXPECT_EQ(g.call("ClanWithTreasure", {clanNumber(3)}).integer(), g.c()->index());
}

TEST_F(ClanFunctionsTest, Schism)
{
    ClanGame g;
    // Any clan that the new game gave culture 4 is moved to another one, so that the three set up
    // below are the whole group the question is about.
    for (Clan* clan : Clan::allClans())
        if (!clan->isPlayerClan() && clan->culture() == 4) clan->setCulture(1);
    for (Clan* clan : g.others) {
        clan->setCulture(4);
        clan->setKnowledge(1);
    }
    // Two believers out of three leave one clan undecided and a schism possible. Once c believes
    // as well, nobody is left to split off and the answer turns to 0.
    Game::setVariableToValue(QStringLiteral("quelmirBelieverClans"), ClanGame::listOf({g.a(), g.b()}));
    EXPECT_EQ(g.call("SchismIsStillPossible", {}).integer(), 1);
    Game::setVariableToValue(QStringLiteral("quelmirBelieverClans"), ClanGame::listOf({g.a(), g.b(), g.c()}));
    EXPECT_EQ(g.call("SchismIsStillPossible", {}).integer(), 0);

    // A rejecting clan is not enough for opposition: the answer also depends on the variable
    // quelmir, being 1 at 6 and 0 at 4 with the same rejecter.
    Game::setVariableToClan(QStringLiteral("quelmirRejecterClans"), g.a());
    FunctionsGame::set("quelmir", 6);
    EXPECT_EQ(g.call("SchismOpposition", {}).integer(), 1);
    FunctionsGame::set("quelmir", 4);
    EXPECT_EQ(g.call("SchismOpposition", {}).integer(), 0);
}

}  // namespace

namespace {

TEST_F(ClanFunctionsTest, RandomPicksHonourForceRandomAndTheCount)
{
    ClanGame g;
    const OSLValue all = ClanGame::listOf({g.a(), g.b(), g.c()});
    // forceRandom makes the draw predictable. Five even draws among three clans would all hit b
    // about once in 243 runs, so a built-in that ignored the variable would hardly pass.
    Game::setVariableToClan(QStringLiteral("forceRandom"), g.b());
    for (int i = 0; i < 5; ++i) EXPECT_EQ(g.call("RandomClan", {all}).integer(), g.b()->index());
    // The forced pick is lifted before RandomClans is tried, so that the draws below are free
    // ones.
    Game::setVariableToInteger(QStringLiteral("forceRandom"), 0);

    struct Case {
        int n;
        int count;
    };
    // The draw is random, so the checks are on what holds for each outcome: the right number, no
    // clan twice, and no clan from outside the list. A count above the list's length is cut to it,
    // and -1 gives the whole list, unlike in the rankings, where a negative count gives nothing.
    for (const Case& c : std::vector<Case>{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {7, 3}, {-1, 3}}) {
        SCOPED_TRACE(c.n);
        const QList<int> keys = ClanGame::keysOf(g.call("RandomClans", {all, clanNumber(c.n)}));
        EXPECT_EQ(keys.size(), c.count);
        EXPECT_EQ(QSet<int>(keys.begin(), keys.end()).size(), c.count) << "drawn twice";
        for (int key : keys) EXPECT_TRUE(all.containsValue(clanValue(Clan::clanWithIndex(key))));
    }
    // n at or above the count gives the list itself, in its order.
    EXPECT_EQ(ClanGame::keysOf(g.call("RandomClans", {all, clanNumber(3)})),
              (QList<int>{g.a()->index(), g.b()->index(), g.c()->index()}));
}

TEST_F(ClanFunctionsTest, AdjacencyFiltersFallBackToTheListWithoutTheReference)
{
    ClanGame g;
    // A clan with a neighbour, and a clan that does not border it.
    Clan* reference = nullptr;
    Clan* neighbour = nullptr;
    Clan* far = nullptr;
    // Searches the sample map for a clan that has a neighbour and also a clan it does not border.
    // The test names no clans, so it does not depend on a particular map. Once a reference is
    // found, the remaining clans are skipped.
    for (Clan* clan : Clan::allClans()) {
        if (clan->isPlayerClan() || reference) continue;
        const QList<Clan*> around = clan->neighboringClans();
        if (around.isEmpty()) continue;
        for (Clan* other : Clan::allClans())
            if (other != clan && !other->isPlayerClan() && !around.contains(other)) far = other;
        // A clan bordering all the others is no use as the reference, so the search goes on with
        // the next one. far is still null then, so nothing is carried over from the clan given up.
        if (!far) continue;
        reference = clan;
        neighbour = around.first();
    }
    ASSERT_TRUE(reference && neighbour && far) << "the sample map has no bordering clans";
    const OSLValue both = ClanGame::listOf({far, neighbour});
    EXPECT_EQ(g.call("AdjacentClans", {both, clanValue(reference)}).integer(), neighbour->index());
    EXPECT_EQ(g.call("NonAdjacentClans", {both, clanValue(reference)}).integer(), far->index());
    EXPECT_EQ(g.call("NeighborEachOther", {clanValue(reference), clanValue(neighbour)}).integer(), 1);
    EXPECT_TRUE(g.call("NeighborEachOther", {clanValue(reference), clanValue(far)}).isZero());

    LogCapture log;
    // Neither clan in the list borders the reference, so the filter would be empty. It then
    // answers the list it was given, less the reference itself, which leaves far, and notes this
    // in the log.
    EXPECT_EQ(ClanGame::keysOf(g.call("AdjacentClans", {ClanGame::listOf({far, reference}), clanValue(reference)})),
              (QList<int>{far->index()}));
    EXPECT_TRUE(log.contains(QStringLiteral("AdjacentClans would have returned 0")));
    // When the reference is the whole list, taking it out leaves nothing to fall back to, so the
    // answer is zero after all.
    EXPECT_TRUE(g.call("AdjacentClans", {clanValue(reference), clanValue(reference)}).isZero());
    // A clan is not its own neighbour: it stays among the clans that do not border it.
    EXPECT_EQ(ClanGame::keysOf(g.call("NonAdjacentClans", {ClanGame::listOf({reference, neighbour}), clanValue(reference)})),
              (QList<int>{reference->index()}));
}

TEST_F(ClanFunctionsTest, InDirectionWestIncludesDueNorthAndFallsBackToTheList)
{
    ClanGame g;
    // Directions are taken from the centre of the player's lands: a smaller x lies to the west, a
    // larger one to the east.
    const qreal homeX = g.player->center().x();
    Clan* west = nullptr;
    Clan* east = nullptr;
    for (Clan* clan : Clan::allClans()) {
        // A clan without map zones has no place on the map, so its centre could not serve for a
        // comparison.
        if (clan->isPlayerClan() || clan->mapZones().isEmpty()) continue;
        if (clan->center().x() < homeX && !west) west = clan;
        if (clan->center().x() > homeX && !east) east = clan;
    }
    ASSERT_TRUE(west && east) << "the sample map has no clans on both sides";
    const OSLValue both = ClanGame::listOf({east, west});
    EXPECT_EQ(g.call("InDirection", {both, OSLValue::valueWithString(QStringLiteral("W"))}).integer(), west->index());
    LogCapture log;
    // An unknown direction matches nobody, and the answer is then the whole list in its own order,
    // with a note in the log. A scene with a misspelt direction therefore still gets clans back.
    EXPECT_EQ(ClanGame::keysOf(g.call("InDirection", {both, OSLValue::valueWithString(QStringLiteral("nowhere"))})),
              (QList<int>{east->index(), west->index()}));
    EXPECT_TRUE(log.contains(QStringLiteral("InDirection(nowhere) had no results")));
}

}  // namespace

namespace {

// A count far beyond any clan's size is taken for a mistake in the scene: it is logged with the
// name and the number, and nobody is killed, sickened or wounded. Cutting the count to the clan's
// size instead would wipe the clan out.
TEST_F(ClanFunctionsTest, PeopleCountsBeyondAnyClanAreScriptErrors)
{
    for (const char* name : {"KillPeople", "SickenElite", "SickenRegular", "WoundElite", "WoundPeople"}) {
        for (int n : {INT32_MAX, INT32_MIN, 100001}) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(n));
            ClanGame g;
            g.a()->setWarriors(20);
            // Population and wounded are read before the call, so the check is that nothing
            // changed and does not depend on what the new game contains.
            const int population = g.a()->population();
            const int wounded = g.a()->wounded();
            LogCapture log;
            g.call(name, {clanValue(g.a()), clanNumber(n)});
            EXPECT_TRUE(log.contains(QStringLiteral("%1 count %2 out of range").arg(QLatin1String(name)).arg(n)));
            EXPECT_EQ(g.a()->population(), population);
            EXPECT_EQ(g.a()->wounded(), wounded);
        }
    }
    // Twenty healthy warriors and none sick (a new game's clan may start with some sick).
    ClanGame g;
    g.a()->setWarriors(20);
    g.a()->setEstateSlot(estate_Warriors, health_Sick, 0);
    g.call("SickenElite", {clanValue(g.a()), clanNumber(2)});
    EXPECT_EQ(g.a()->warriorsWithHealth(health_Sick), 2);
    // A negative count makes sick warriors well again. Asking for 3 when 2 are sick must stop at 0
    // and not leave a count of -1.
    g.call("SickenElite", {clanValue(g.a()), clanNumber(-3)});
    EXPECT_EQ(g.a()->warriorsWithHealth(health_Sick), 0);
}

}  // namespace
