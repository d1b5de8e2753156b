// Game text placeholders: values and attributes, number words, plurals, gendered pairs and
// random alternatives, and the faults of the markup.
#include "InterpreterTestSupport.h"
#include "utilities/RandomSource.h"

#include <gtest/gtest.h>

namespace {

// Each test gets a fresh fixture, so variables, log and whatever the interpreter remembers between
// texts start anew. Within one test the same interpreter is used throughout, and several tests
// rely on what an earlier expansion left behind.
class PlaceholderTest : public ::testing::Test {
protected:
    PlaceholderTest()
    {
        world.clans.at(1)->plural = QStringLiteral("Ourfolk people");
        world.addPerson(1, 2, QStringLiteral("Hedda"), 'F');
        world.addPerson(1, 3, QStringLiteral("Osric"), 'M');
        set(QStringLiteral("ourClan"), OSLValue::valueWithClan(world.clanWithIndex(1)));
        set(QStringLiteral("hedda"), OSLValue::valueWithPerson(world.playerClanPersonWithIndex(2), 2));
        set(QStringLiteral("osric"), OSLValue::valueWithPerson(world.playerClanPersonWithIndex(3), 3));
    }
    // The random source is reached through free functions and so outlives the fixture. A test that
    // seeds it would otherwise hand its sequence on to the next test.
    ~PlaceholderTest() override { UnseedRandomForTesting(); }
    // Setting a name again replaces its value, which the loops below use to run one text with
    // several numbers.
    void set(const QString& name, const OSLValue& value) { osl.setObject(OSLValue::shared(value), name); }
    QString expand(const QString& text) { return osl.replacePlaceholdersIn(text); }

    FakeWorld world;
    FakeGame game;
    OSL osl;
    LogCapture log;
};

}  // namespace

TEST_F(PlaceholderTest, ATextWithoutMarkupComesBackAsItIs)
{
    // fromLatin1 allocates the text at run time, where a QStringLiteral would use static data, so
    // the sharing check compares a real reference-counted buffer.
    const QString text = QString::fromLatin1("No markup here.");
    const QString expanded = expand(text);
    EXPECT_EQ(expanded, text);
    EXPECT_TRUE(expanded.isSharedWith(text)) << "the same text, not a copy";
}

TEST_F(PlaceholderTest, PluralsFollowTheLastNumber)
{
    // Zero must stay the last case: the check after the loop reads the number it leaves behind.
    const struct {
        int horses;
        const char* text;
    } cases[] = {{1, "1 horse"}, {3, "3 horses"}, {0, "0 horses"}};
    for (const auto& c : cases) {
        set(QStringLiteral("chosenHorses"), OSLValue::valueWithInteger(c.horses));
        EXPECT_EQ(expand(QStringLiteral("<chosenHorses> <horse#horses>")), QString::fromLatin1(c.text));
    }
    // This text holds no number of its own. The 0 of the last loop pass still counts and picks the
    // plural; after a 1 it would read "a cow".
    EXPECT_EQ(expand(QStringLiteral("and then a <cow#cows>")), QStringLiteral("and then a cows"))
        << "the number carries over from the last text";
    set(QStringLiteral("tally"), OSLValue::valueWithString(QStringLiteral("1 of them")));
    // The number before this was 0, which would give "were", so "was" proves that the leading 1 of
    // the string was taken.
    EXPECT_EQ(expand(QStringLiteral("<tally>: <was#were>")), QStringLiteral("1 of them: was"))
        << "a string that begins with a number sets it too";
}

TEST_F(PlaceholderTest, NumberWords)
{
    // One tilde gives the word in lower case, two give it with a capital. The cases stand on both
    // sides of the limits: 1 and 12 become words, while 0 and 13 stay digits in both forms.
    const struct {
        int value;
        const char* text;
    } cases[] = {{3, "three and Three"}, {12, "twelve and Twelve"}, {1, "one and One"}, {13, "13 and 13"}, {0, "0 and 0"}};
    for (const auto& c : cases) {
        set(QStringLiteral("y"), OSLValue::valueWithInteger(c.value));
        EXPECT_EQ(expand(QStringLiteral("<~y> and <~~y>")), QString::fromLatin1(c.text)) << c.value;
    }
    set(QStringLiteral("half"), OSLValue::valueWithDouble(2.5));
    EXPECT_EQ(expand(QStringLiteral("<~half>")), QStringLiteral("2.5")) << "only whole numbers become words";
}

TEST_F(PlaceholderTest, GenderedPairsFollowTheLastPersonRead)
{
    // The attribute "null" writes nothing, but reading it still makes Hedda the last person, so a
    // text can set the gender without naming her. Pairs of this kind are chosen by gender and not
    // drawn at random, hence no seed.
    EXPECT_EQ(expand(QStringLiteral("<hedda.null><He/She> took <his/her> spear; <him/her> again, <himself/herself>.")),
              QStringLiteral("She took her spear; her again, herself."));
    // Reading a person for the name switches the gender too, here from Hedda's to Osric's.
    EXPECT_EQ(expand(QStringLiteral("<osric> said <he/she> was the <son/daughter> of a <god/goddess>.")),
              QStringLiteral("Osric said he was the son of a god."));
    // No person is read in this text, so it depends on the expansion just before it, which left
    // Osric's gender. Reordering these checks changes the result.
    EXPECT_EQ(expand(QStringLiteral("<His/Her> <man/woman>, <men/women>, <boy/girl>, <his/hers>")),
              QStringLiteral("His man, men, boy, his")) << "the gender carries over";
}

TEST_F(PlaceholderTest, NoGenderYetGivesNeuterAndAnError)
{
    // The fixture has already stored two persons as variables, yet no gender is known: storing a
    // person does not set it, only reading one in a text does.
    EXPECT_EQ(expand(QStringLiteral("<He/She> left.")), QStringLiteral("-NEUTER- left."));
    EXPECT_TRUE(log.contains(QStringLiteral("Unknown gender for <He/She> (from )")));
}

TEST_F(PlaceholderTest, AnEmptyVariableIsTheClan)
{
    EXPECT_EQ(expand(QStringLiteral("The <.name> and the <ourClan.plural>")),
              QStringLiteral("The Ourfolk and the Ourfolk people"));
    EXPECT_EQ(expand(QStringLiteral("<ourClan.name.ignored>")), QStringLiteral("Ourfolk"))
        << "only the variable and the first attribute count";
}

TEST_F(PlaceholderTest, AValueIsNotExpandedAgain)
{
    set(QStringLiteral("quote"), OSLValue::valueWithString(QStringLiteral("<hedda> <x/y>")));
    // The scan goes on behind the inserted value: the markup inside it stays as written, while the
    // placeholder after it is still expanded.
    EXPECT_EQ(expand(QStringLiteral("[<quote>] <osric>")), QStringLiteral("[<hedda> <x/y>] Osric"));
}

// A possessive after a value is made on the name the value writes: a deity's long name by its
// short one, a name that ends in "s" by the apostrophe alone, with either apostrophe; an "s" that
// begins a longer word is no possessive.
TEST_F(PlaceholderTest, APossessiveAfterAValueFitsTheName)
{
    world.addDeity(4, QStringLiteral("Ciria"), QStringLiteral("Ciria of the Ways"), 'F');
    world.addDeity(2, QStringLiteral("Esla"), QStringLiteral("Esla"), 'F');
    world.addPerson(1, 5, QStringLiteral("Thomas"), 'M');
    set(QStringLiteral("g"), OSLValue::valueWithDeity(4));
    set(QStringLiteral("e"), OSLValue::valueWithDeity(2));
    set(QStringLiteral("thomas"), OSLValue::valueWithPerson(world.playerClanPersonWithIndex(5), 5));
    set(QStringLiteral("place"), OSLValue::valueWithString(QStringLiteral("Hill of the Dead")));
    // The string "Hill of the Dead" is shortened like a deity's long name. In the last case both
    // alternatives are alike, so the random pick cannot change the result and no seed is needed.
    const struct {
        const char* text;
        const char* expanded;
    } cases[] = {
        {"<g>’s gift", "Ciria’s gift"},
        {"<g>'s gift", "Ciria's gift"},
        {"a gift to <g>.", "a gift to Ciria of the Ways."},
        {"<e>’s gift and <g>’s", "Esla’s gift and Ciria’s"},
        {"<thomas>’s spear", "Thomas’ spear"},
        {"<thomas.name>’s spear", "Thomas’ spear"},
        {"<osric>’s spear", "Osric’s spear"},
        {"<osric>’south", "Osric’south"},
        {"the <place>’s stones", "the Hill’s stones"},
        {"<{g}’s gift/{g}’s gift>", "Ciria’s gift"},
    };
    // The curly apostrophe is outside Latin-1, so the cases are read as UTF-8 and compared as
    // UTF-8 again.
    for (const auto& c : cases) EXPECT_EQ(expand(QString::fromUtf8(c.text)).toStdString(), c.expanded) << c.text;
}

TEST_F(PlaceholderTest, RandomAlternativesDrawFromTheSeededSource)
{
    SeedRandom(7, 0);
    QStringList first;
    for (int i = 0; i < 20; ++i) first << expand(QStringLiteral("<quite/very/most> healthy"));
    // Twenty expansions use exactly twenty draws: one for each placeholder, however many
    // alternatives it has. Extra draws would shift the sequence for everything that follows.
    EXPECT_EQ(RandomDrawCount(), 20u);
    SeedRandom(7, 0);
    QStringList again;
    for (int i = 0; i < 20; ++i) again << expand(QStringLiteral("<quite/very/most> healthy"));
    EXPECT_EQ(first, again) << "the same seed picks the same alternatives";
    // Comparing whole sets shows that each alternative turns up and nothing else does. That all
    // three appear within twenty draws depends on the seed.
    EXPECT_EQ(QSet<QString>(first.begin(), first.end()),
              QSet<QString>({QStringLiteral("quite healthy"), QStringLiteral("very healthy"), QStringLiteral("most healthy")}));
}

TEST_F(PlaceholderTest, APickedAlternativeIsExpandedWithBraces)
{
    // Inside an alternative, braces stand for the angle brackets and a backslash for the slash,
    // since the plain characters would end or split the outer placeholder. Forty passes give each
    // of the three alternatives a chance to come up.
    SeedRandom(11, 0);
    QSet<QString> seen;
    for (int i = 0; i < 40; ++i)
        seen << expand(QStringLiteral("<hedda.null><.name> said that <this would be hard/{he\\she} would struggle/{osric} and {his\\her} {~count} men>."));
    EXPECT_TRUE(seen.contains(QStringLiteral("Ourfolk said that this would be hard.")));
    // Hedda is read at the start of each pass, so a pass that ended on Osric does not turn this
    // into "he".
    EXPECT_TRUE(seen.contains(QStringLiteral("Ourfolk said that she would struggle.")));
    // The variable "count" is not set in this test and reads as 0, which has no number word.
    EXPECT_TRUE(seen.contains(QStringLiteral("Ourfolk said that Osric and his 0 men.")))
        << "a person read inside the alternative changes the gender";
}

TEST_F(PlaceholderTest, BrokenMarkupIsLeftAsItIs)
{
    // A stray closing bracket before the first opening one gives up the whole text, so even the
    // well-formed placeholder after it stays.
    EXPECT_EQ(expand(QStringLiteral("a > b <osric>")), QStringLiteral("a > b <osric>"));
    EXPECT_TRUE(log.contains(QStringLiteral("> before < in a > b <osric>")));
    // What was expanded before the fault is kept; only the rest from the unclosed bracket on is
    // left alone.
    EXPECT_EQ(expand(QStringLiteral("<osric> and <hedda")), QStringLiteral("Osric and <hedda"));
    EXPECT_TRUE(log.contains(QStringLiteral("No > for < in <osric> and <hedda")));
    // Here the fault costs only its own placeholder and the scan goes on. Alternatives split by a
    // slash may hold spaces, as the test above shows.
    EXPECT_EQ(expand(QStringLiteral("<two words> <osric>")), QStringLiteral("<two words> Osric"));
    EXPECT_TRUE(log.contains(QStringLiteral("Placeholder <two words> has space")));
    EXPECT_EQ(expand(QStringLiteral("<a#b#c> <osric>")), QStringLiteral("<a#b#c> Osric"));
    EXPECT_TRUE(log.contains(QStringLiteral("There can only be one # in a placeholder")));
}

TEST_F(PlaceholderTest, AnAlternativeThatRewritesItselfStops)
{
    set(QStringLiteral("loop"), OSLValue::valueWithString(QStringLiteral("<{loop}/{loop}>")));
    // Either pick writes the value of "loop", which is the very text being expanded, so the markup
    // would come back without end. The limit ends it and leaves the markup in the result.
    EXPECT_EQ(expand(QStringLiteral("<{loop}/{loop}>")), QStringLiteral("<{loop}/{loop}>"));
    EXPECT_TRUE(log.contains(QStringLiteral("More than 1000 placeholders")));
}

TEST_F(PlaceholderTest, TheTestRunnerChecksNumbersOfLocals)
{
    set(QStringLiteral("n"), OSLValue::valueWithDouble(1.5));
    EXPECT_TRUE(AssertionText([&] { expand(QStringLiteral("<n>")); }).startsWith(QStringLiteral("<n> non-integral")));
    set(QStringLiteral("n"), OSLValue::valueWithInteger(-2));
    // Negative numbers are refused, while 0 below is the smallest that passes.
    EXPECT_TRUE(AssertionText([&] { expand(QStringLiteral("<n>")); }).startsWith(QStringLiteral("<n> not negative")));
    set(QStringLiteral("n"), OSLValue::valueWithInteger(0));
    EXPECT_EQ(expand(QStringLiteral("<n>")), QStringLiteral("0"));
}

TEST_F(PlaceholderTest, SceneTextsAreExpandedAsTheyAreRead)
{
    Bytecode code;
    code.words({0x0211}).text(QStringLiteral("<hedda.null><He/She> waits.")).words({kReturnWord});
    FakeScene scene(QStringLiteral("scene_Text"), code.build());
    // The scene must run with the fixture's interpreter, because "hedda" is defined there. The
    // text it stores is already expanded.
    scene.runWithOSL(osl);
    EXPECT_EQ(scene.text(), QStringLiteral("She waits."));
}
