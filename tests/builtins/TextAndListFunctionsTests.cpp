// Scene text helpers, names dealt from the player clan's nursery, list tests and picks, and the
// comparisons over the chapter's four value variables.
#include "FunctionTestSupport.h"

#include "script/LoreRecords.h"
#include "script/Chapter.h"

#include <QSet>

namespace {

// The scenes take their input from variables that a test sets before running them (word, clans,
// picks, nothing, name) and leave their results in variables that it reads afterwards, so the
// names here and in the tests must agree. Where a scene sets wentOn after a call, a value of 1
// proves that the call didn't stop the scene.
const char kTextListScenes[] = R"(
scene scene_An
trigger named
    answer = AnForString(word)
    wentOn = 1
    R

scene scene_Pick
trigger named
    answer = RandomElements(clans, picks)
    R

scene scene_Variables
trigger named
    named = RandomVariableEqualTo("hope,open,insight", 7)
    valued = RandomValueNotEqualTo("hope,open,insight", 7)
    below = VariablesLessThan("hope,open,insight", 8)
    R

scene scene_Values
trigger named
    high = HighValueCount()
    notMaxed = ValuesNotMaxed()
    lowest = LowestPositiveValue()
    top = TopValue(8)
    R

scene scene_Lists
trigger named
    hasZero = Contains(clans, 0)
    hasRival = Contains(clans, rival)
    within = CountsWithin(clans, nothing, 5)
    common = Intersection(clans, rival)
    R

scene scene_TwoNames
trigger named
    first = FemaleName()
    second = FemaleName()
    R

scene scene_Lore
trigger named
    explained = SpiritExplanation("Nobody Known")
    myth = RandomMyth()
    god = Deity(0)
    wentOn = 1
    R

scene scene_Lock
trigger named
    LockName(name)
    R
)";

// The tests share one bundle of scenes but build their own games, so variables set in one don't
// reach another.
class TextAndListFunctionsTest : public SharedBundleTest<TextAndListFunctionsTest> {
public:
    static QString scenes() { return QString::fromLatin1(kTextListScenes); }

protected:
    static void setString(const char* name, const QString& text) { Game::setVariableToString(QLatin1String(name), text); }
    static QString string(const char* name) { return FunctionsGame::value(name).stringValue(); }
    // Three clans that are not the player's.
    static OSLValue threeClans(const FunctionsGame& g)
    {
        // Starts as an empty value with a count of 0 and grows by one clan at a time until the
        // filter below sees 3.
        OSLValue clans;
        for (Clan* clan : Clan::allClans())
            if (!clan->isPlayerClan() && !clan->isGroup() && clans.count() < 3) clans.addValue(OSLValue::valueWithClan(clan));
        // The tests that follow take a list of three for granted, so a chapter with too few clans
        // is reported here and not as a puzzling count later.
        EXPECT_EQ(clans.count(), 3);
        // The game isn't read, but asking for it means a caller must have built one before the
        // clans are listed.
        Q_UNUSED(g);
        return clans;
    }
};

// The article depends on a capital vowel at the start: "Eagle" takes "an" while "eagle" takes "a",
// and so do "Yelm" and the empty text. The last part passes a number where a text belongs; that is
// logged, answers zero and lets the scene go on.
TEST_F(TextAndListFunctionsTest, TheArticleForAText)
{
    struct Case {
        const char* text;
        const char* article;
    };
    for (const Case& c : {Case{"Eagle", "an"}, Case{"Urox", "an"}, Case{"Ash", "an"}, Case{"eagle", "a"},
                          Case{"Yelm", "a"}, Case{"", "a"}, Case{"Bear", "a"}}) {
        SCOPED_TRACE(c.text);
        FunctionsGame g;
        setString("word", QString::fromLatin1(c.text));
        g.run(QStringLiteral("scene_An"));
        EXPECT_EQ(string("answer"), QString::fromLatin1(c.article));
    }
    FunctionsGame g;
    // Replaces the text with the number 0, in a new game so that no earlier answer is left to be
    // mistaken for this one.
    FunctionsGame::set("word", 0);
    // Created before the scene runs, since the message looked for is written during the run.
    LogCapture log;
    g.run(QStringLiteral("scene_An"));
    EXPECT_TRUE(log.contains(QStringLiteral("AnForString(0)")));
    EXPECT_TRUE(FunctionsGame::value("answer").isZero());
    // wentOn is set on the line after the faulty call, so 1 shows that the scene wasn't cut short.
    EXPECT_EQ(FunctionsGame::integer("wentOn"), 1);
}

// Asks for 5, 3, 2 and 1 members of a list of three. Asking for 5 gives the 3 there are, and no
// member may come twice.
TEST_F(TextAndListFunctionsTest, RandomElementsGivesDistinctMembersOrTheWholeList)
{
    for (int n : {5, 3, 2, 1}) {
        SCOPED_TRACE(n);
        FunctionsGame g;
        const OSLValue clans = threeClans(g);
        Game::setVariableToValue(QStringLiteral("clans"), clans);
        FunctionsGame::set("picks", n);
        g.run(QStringLiteral("scene_Pick"));
        const OSLValue picked = FunctionsGame::value("answer");
        // Stops the test on a wrong count, because the loop below uses that count as its bound.
        ASSERT_EQ(picked.count(), std::min(n, 3));
        QSet<QString> distinct;
        // List positions begin at 1, so the last valid index is the count itself.
        for (int i = 1; i <= picked.count(); ++i) {
            const OSLValue member = *picked.valueAtIndex(unsigned(i));
            EXPECT_TRUE(clans.containsValue(member));
            // The description stands in for the member because the set needs something it can
            // hash; two picks of one clan would fall together and make the set smaller than the
            // list.
            distinct.insert(member.description());
        }
        EXPECT_EQ(distinct.size(), picked.count());
    }
}

// With hope 7, open 3 and insight 7, asking for a variable equal to 7 gives a name, either hope or
// insight. Asking for one not equal to 7 leaves just open, and the answer is its value 3; its name
// appears in the log. All three are below 8, so the count is 3 as well.
TEST_F(TextAndListFunctionsTest, AVariableByValueAnswersItsNameOtherwiseItsValue)
{
    FunctionsGame g;
    FunctionsGame::set("hope", 7);
    FunctionsGame::set("open", 3);
    FunctionsGame::set("insight", 7);
    LogCapture log;
    g.run(QStringLiteral("scene_Variables"));
    EXPECT_TRUE(string("named") == QLatin1String("hope") || string("named") == QLatin1String("insight")) << string("named").toStdString();
    EXPECT_EQ(FunctionsGame::integer("valued"), 3) << "the value of the one that differs, not its name";
    EXPECT_TRUE(log.contains(QStringLiteral("RandomValueNotEqualTo picked open")));
    EXPECT_EQ(FunctionsGame::integer("below"), 3);
}

// The cases fix the limits. With 9, 10, 9 and 3 the high count is 3, while 2, 5, 7 and 8 give 0,
// so high begins at 9. A value of 10 or more is at its maximum: 10, 10, 10 and 12 leave nothing to
// name as lowest. The top value has to be above 8, so an 8 alone doesn't qualify.
TEST_F(TextAndListFunctionsTest, TheFourValues)
{
    struct Case {
        int hope, open, detachment, insight;
        int high;
        bool notMaxed;
        const char* lowest;  // null: none below the maximum
        const char* top;     // null: none above 8
    };
    for (const Case& c : {Case{9, 10, 9, 3, 3, true, "insight", "open"},
                          Case{10, 10, 10, 12, 4, false, nullptr, "insight"},
                          Case{2, 5, 7, 8, 0, true, "hope", nullptr},
                          Case{10, 9, 7, 9, 3, true, "detachment", "hope"}}) {
        SCOPED_TRACE(testing::Message() << c.hope << ' ' << c.open << ' ' << c.detachment << ' ' << c.insight);
        FunctionsGame g;
        FunctionsGame::set("hope", c.hope);
        FunctionsGame::set("open", c.open);
        FunctionsGame::set("detachment", c.detachment);
        FunctionsGame::set("insight", c.insight);
        g.run(QStringLiteral("scene_Values"));
        EXPECT_EQ(FunctionsGame::integer("high"), c.high);
        EXPECT_EQ(FunctionsGame::value("notMaxed").booleanValue(), c.notMaxed);
        // A null name in the case means that the scene variable must hold zero, so it is tested
        // before it is turned into a text.
        if (c.lowest) EXPECT_EQ(string("lowest"), QLatin1String(c.lowest));
        else EXPECT_TRUE(FunctionsGame::value("lowest").isZero());
        if (c.top) EXPECT_EQ(string("top"), QLatin1String(c.top));
        else EXPECT_TRUE(FunctionsGame::value("top").isZero());
    }
}

// hope and insight share the lowest value, 4, and the others stand at 10. The scene is repeated in
// new games until both names have come up.
TEST_F(TextAndListFunctionsTest, TiesForTheLowestValueGoToEitherAtRandom)
{
    QSet<QString> seen;
    // Ends as soon as two names are seen. If the pick is even, the chance that 40 rounds show only
    // one of them is 1 in 2 to the power of 39.
    for (int round = 0; round < 40 && seen.size() < 2; ++round) {
        FunctionsGame g;
        for (const char* name : {"hope", "open", "detachment", "insight"}) FunctionsGame::set(name, 10);
        FunctionsGame::set("hope", 4);
        FunctionsGame::set("insight", 4);
        g.run(QStringLiteral("scene_Values"));
        seen.insert(string("lowest"));
    }
    // The extra brackets keep the macro from splitting the braced list at its comma. Comparing the
    // whole set also catches a name that isn't part of the tie.
    EXPECT_EQ(seen, (QSet<QString>{"hope", "insight"}));
}

TEST_F(TextAndListFunctionsTest, ListTests)
{
    FunctionsGame g;
    OSLValue clans = threeClans(g);
    // Makes sure that the rival is in the list, whether or not it was one of the three; the
    // intersection must still hold it once.
    clans.addValue(OSLValue::valueWithClan(g.rival));
    Game::setVariableToValue(QStringLiteral("clans"), clans);
    // A default value serves as the empty list for the second argument of CountsWithin.
    Game::setVariableToValue(QStringLiteral("nothing"), OSLValue());
    g.run(QStringLiteral("scene_Lists"));
    // Zero isn't a member merely because it was asked for: the list holds clans, and none of them
    // matches it.
    EXPECT_FALSE(FunctionsGame::value("hasZero").booleanValue());
    EXPECT_TRUE(FunctionsGame::value("hasRival").booleanValue());
    EXPECT_FALSE(FunctionsGame::value("within").booleanValue()) << "an empty list is within nothing";
    const OSLValue common = FunctionsGame::value("common");
    EXPECT_EQ(common.count(), 1);
    EXPECT_TRUE(common.containsValue(OSLValue::valueWithClan(g.rival)));
}

// Covers two ways a name is kept out of the deal: the hold that follows a deal, which passes with
// time, and the lock set by a scene, which must still work after that.
TEST_F(TextAndListFunctionsTest, ADealtNameIsNotDealtAgainAtOnceNorALockedOne)
{
    FunctionsGame g;
    g.run(QStringLiteral("scene_TwoNames"));
    // Copied out of the script variable, because each later run of the scene overwrites "first".
    const QString first = string("first");
    EXPECT_FALSE(first.isEmpty());
    EXPECT_NE(first, string("second"));
    // Locked by a scene, the name that was dealt first stays out of the deal.
    setString("name", first);
    g.run(QStringLiteral("scene_Lock"));
    // Names are dealt at random, so a single round could miss the locked one by luck; ten rounds
    // deal twenty names.
    for (int round = 0; round < 10; ++round) {
        // Past the short hold of the names dealt before, so that only the lock keeps one out.
        g.game->setTime(g.game->time() + 4);
        g.run(QStringLiteral("scene_TwoNames"));
        EXPECT_NE(string("first"), first);
        EXPECT_NE(string("second"), first);
    }
}

// wentOn is set after the three lookups, so one check shows that neither the unknown spirit nor
// deity 0 stops the scene.
TEST_F(TextAndListFunctionsTest, LoreAnswersEvenWhereTheChapterHasLittle)
{
    FunctionsGame g;
    LogCapture log;
    g.run(QStringLiteral("scene_Lore"));
    EXPECT_EQ(FunctionsGame::integer("wentOn"), 1);
    const OSLValue explained = FunctionsGame::value("explained");
    EXPECT_TRUE(explained.isString());
    EXPECT_TRUE(explained.stringValue().isEmpty()) << "a spirit without magic explains nothing";
    const OSLValue myth = FunctionsGame::value("myth");
    // The type is settled first, because the number of the value is used as a myth key on the next
    // line.
    ASSERT_TRUE(myth.isMyth());
    const MythInfo* info = g.game->chapter().infoForMyth(myth.integer());
    ASSERT_NE(info, nullptr);
    // Equal levels would mean that the clan has nothing more to learn, so RandomMyth must not pick
    // such a myth.
    EXPECT_NE(info->defaultKnowledge, info->deepestKnowledge) << "a myth still worth learning";
    EXPECT_TRUE(FunctionsGame::value("god").isZero()) << "no deity has the number 0";
    EXPECT_TRUE(log.contains(QStringLiteral("Deity: 0 not valid")));
}

}  // namespace
