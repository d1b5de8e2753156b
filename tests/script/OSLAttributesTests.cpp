// Attributes of script variables: reading them into the register with the gender and number
// context, and storing the register into them.
#include "script/OSL.h"
#include "ScriptTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Checks attribute access on script variables against a small fake world. Reads go through
// loadVariable, which leaves its result in the interpreter's register and may change the
// remembered gender or number; stores go the other way, with the test filling the register through
// value() before calling setVariable. Failures show up as a zero register, a logged error or an
// assertion, depending on the kind of variable. Log keeps the first error until resetError, so a
// test that expects a second message must reset in between.
class OSLAttributesTest : public ::testing::Test {
protected:
    OSLAttributesTest()
    {
        // Clan 1 is already in the fake world and is the player's. Its chief number has to match
        // the index of a person added to clan 1, here Hedda with 4.
        FakeClan& ours = *world.clans.at(1);
        ours.chief = 4;
        FakePerson& hedda = world.addPerson(1, 4, QStringLiteral("Hedda"), 'F');
        hedda.deity = 2;
        hedda.combat = 4.5;
        // This is the key of the Stonehands lineage added below; the family read finds the lineage
        // through it.
        hedda.familyKey = 7;
        world.addPerson(1, 6, QStringLiteral("Osric"), 'M');
        FakeKeyed& stonehands = world.addKeyed(world.lineages, 7, QStringLiteral("Stonehands"));
        stonehands.plural = QStringLiteral("the Stonehands");
        FakeClan& brannings = world.addClan(2, QStringLiteral("Brannings"), QStringLiteral("Branning folk"));
        // Clan 2 has no chief, which is what makes reading its chief assert.
        brannings.chief = 0;
        brannings.mood = 2.7;
        world.addClan(3, QStringLiteral("Corlings"), QStringLiteral("Corling folk"));
        // Added last but first in the alphabet, so a list of names shows whether it was sorted.
        world.addClan(5, QStringLiteral("Amberfolk"), QStringLiteral("Amber folk"));

        set(QStringLiteral("ourClan"), clan(1));
        set(QStringLiteral("them"), clan(2));
        set(QStringLiteral("leader"), person(4));
        // Drops errors from the setup, so that the first error a test sees is its own.
        Log::resetError();
    }
    OSLValue clan(int index) { return OSLValue::valueWithClan(world.clanWithIndex(index)); }
    OSLValue person(int index) { return OSLValue::valueWithPerson(world.playerClanPersonWithIndex(index), index); }
    void set(const QString& name, const OSLValue& v) { osl.setObject(OSLValue::shared(v), name); }
    // Reads one attribute and returns the register by value, so a later read does not change a
    // result already taken. The false keeps the read out of the log.
    OSLValue read(const QString& name, const QString& attribute)
    {
        osl.loadVariable(name, attribute, false);
        return osl.value();
    }

    FakeWorld world;
    OSL osl;
    // Declared last, so it starts capturing once the world and the interpreter exist, and is
    // destroyed before them. The constructor body already runs with capture on.
    LogCapture log;
};

}  // namespace

TEST_F(OSLAttributesTest, AClanPersonSetsTheGenderContext)
{
    const OSLValue chief = read(QStringLiteral("ourClan"), QStringLiteral("chief"));
    EXPECT_EQ(chief.type(), OSLValue::kPerson);
    EXPECT_EQ(chief.personIndex(), 4);
    EXPECT_EQ(osl.lastGender(), 'F');
    // A person reached through a clan is recorded with a leading dot and without the variable's
    // name. Attributes of a person variable give the bare attribute, and a deity variable gives
    // name and attribute, as in god.null.
    EXPECT_EQ(osl.lastGenderFrom(), QStringLiteral(".chief"));

    EXPECT_TRUE(AssertionText([&] { read(QStringLiteral("them"), QStringLiteral("chief")); })
                    .startsWith(QStringLiteral("clan.chief is 0")));
    // A number that matches no person reads as zero, whereas a chief of 0 asserts.
    world.clans.at(1)->warLeader = 9;
    EXPECT_TRUE(read(QStringLiteral("ourClan"), QStringLiteral("warleader")).isZero()) << "no person 9";
}

TEST_F(OSLAttributesTest, ClanReads)
{
    struct Case {
        const char* attribute;
        QString expected;
    };
    world.clans.at(2)->bonusExplanation = QStringLiteral("old friends");
    // The expected texts are descriptions, so numbers appear as text. The mood 2.7 is cut to 2, an
    // explanation that was never set reads as 0, and a single clan counts as 1.
    const Case cases[] = {
        {"name", QStringLiteral("Brannings")},
        {"plural", QStringLiteral("Branning folk")},
        {"commaNames", QStringLiteral("Brannings")},
        {"commaPlurals", QStringLiteral("Branning folk")},
        {"bonusExplanation", QStringLiteral("old friends")},
        {"penaltyExplanation", QStringLiteral("0")},
        {"muster", QStringLiteral("206")},
        {"count", QStringLiteral("1")},
        {"mood", QStringLiteral("2")},
        {"federation", QStringLiteral("0")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(read(QStringLiteral("them"), QString::fromLatin1(c.attribute)).description(), c.expected) << c.attribute;
    EXPECT_TRUE(read(QStringLiteral("them"), QStringLiteral("penaltyExplanation")).isZero());

    EXPECT_TRUE(read(QStringLiteral("them"), QStringLiteral("noSuchThing")).isZero());
    // Because the first error is the one kept, this also shows that none of the reads above logged
    // an error.
    EXPECT_EQ(Log::firstErrorMessage(), QStringLiteral("Unknown .noSuchThing for clan C_2 Brannings"));
}

TEST_F(OSLAttributesTest, PersonReads)
{
    struct Case {
        const char* attribute;
        QString expected;
    };
    // Gender comes back as a character code, 70 for 'F', and combat is printed with six decimals.
    // A nickname that was never set reads as 0.
    const Case cases[] = {
        {"name", QStringLiteral("Hedda")},
        {"commaNames", QStringLiteral("Hedda")},
        {"gender", QStringLiteral("70")},
        {"null", QStringLiteral("")},
        {"combat", QStringLiteral("4.500000")},
        {"age", QStringLiteral("0")},
        {"deity", QStringLiteral("D_2 bright Esla")},
        {"family", QStringLiteral("L_7 Stonehands")},
        {"relativeCap", QStringLiteral("Hedda/0/1")},
        {"relativeDirect", QStringLiteral("Hedda/1/0")},
        {"nickname", QStringLiteral("0")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(read(QStringLiteral("leader"), QString::fromLatin1(c.attribute)).description(), c.expected) << c.attribute;
        EXPECT_EQ(osl.lastGender(), 'F');
        // Each person attribute, even one that has nothing to do with gender, sets the gender
        // context and names itself as the source.
        EXPECT_EQ(osl.lastGenderFrom(), QString::fromLatin1(c.attribute));
    }
}

TEST_F(OSLAttributesTest, ListReads)
{
    // Adding a value to a single clan turns it into a list, which answers a smaller set of
    // attributes than a clan does.
    OSLValue three = clan(2);
    three.addValue(clan(3));
    three.addValue(clan(5));
    set(QStringLiteral("raiders"), three);
    EXPECT_EQ(read(QStringLiteral("raiders"), QStringLiteral("count")).integerValue(), 3);
    EXPECT_EQ(read(QStringLiteral("raiders"), QStringLiteral("size")).integerValue(), 3);
    EXPECT_TRUE(read(QStringLiteral("raiders"), QStringLiteral("null")).isZero());
    // Clans went in as Brannings, Corlings, Amberfolk and come out in alphabetical order. Three
    // names get a comma before "and"; two are joined by "and" alone.
    EXPECT_EQ(read(QStringLiteral("raiders"), QStringLiteral("commaNames")).string(),
              QStringLiteral("Amberfolk, Brannings, and Corlings"));

    OSLValue two = clan(2);
    two.addValue(clan(3));
    set(QStringLiteral("pair"), two);
    EXPECT_EQ(read(QStringLiteral("pair"), QStringLiteral("commaPlurals")).string(),
              QStringLiteral("Branning folk and Corling folk"));

    OSLValue people = person(4);
    people.addValue(person(6));
    set(QStringLiteral("people"), people);
    EXPECT_EQ(read(QStringLiteral("people"), QStringLiteral("commaNames")).string(), QStringLiteral("Hedda and Osric"));

    OSLValue gods = OSLValue::valueWithDeity(1);
    gods.addValue(OSLValue::valueWithDeity(3));
    set(QStringLiteral("gods"), gods);
    // Deities keep the order they were added in: sorted, Orm would come before Varn.
    EXPECT_EQ(read(QStringLiteral("gods"), QStringLiteral("commaNames")).string(), QStringLiteral("Varn and Orm"));

    EXPECT_TRUE(read(QStringLiteral("pair"), QStringLiteral("wealth")).isZero());
    EXPECT_EQ(Log::firstErrorMessage(), QStringLiteral("Unknown .wealth for list variable"));
}

TEST_F(OSLAttributesTest, DeityNumberAndFamilyReads)
{
    set(QStringLiteral("god"), OSLValue::valueWithDeity(2));
    EXPECT_EQ(read(QStringLiteral("god"), QStringLiteral("gender")).integerValue(), 'F');
    EXPECT_EQ(read(QStringLiteral("god"), QStringLiteral("commaNames")).string(), QStringLiteral("bright Esla"));
    // Starts from the other gender, so the 'F' below can only come from the read of null.
    osl.setLastGender('M');
    EXPECT_EQ(read(QStringLiteral("god"), QStringLiteral("null")).string(), QStringLiteral(""));
    EXPECT_EQ(osl.lastGender(), 'F');
    EXPECT_EQ(osl.lastGenderFrom(), QStringLiteral("god.null"));

    osl.setInteger(3, QStringLiteral("cows"));
    EXPECT_EQ(read(QStringLiteral("cows"), QStringLiteral("null")).string(), QStringLiteral(""));
    // On a number variable, null sets the number context instead of the gender context.
    EXPECT_EQ(osl.lastNumber(), 3);

    set(QStringLiteral("kin"), OSLValue::valueWithFamily(world.lineageWithKey(7)));
    EXPECT_EQ(read(QStringLiteral("kin"), QStringLiteral("plural")).string(), QStringLiteral("the Stonehands"));
    // An attribute a family does not have ends in an assertion, unlike clans and lists, which log
    // the unknown name and give zero.
    EXPECT_FALSE(AssertionText([&] { read(QStringLiteral("kin"), QStringLiteral("size")); }).isEmpty());

    // With no attribute the variable itself is loaded, and the gender source is then the
    // variable's own name.
    osl.loadVariable(QStringLiteral("leader"), QString(), false);
    EXPECT_EQ(osl.value().personIndex(), 4);
    EXPECT_EQ(osl.lastGenderFrom(), QStringLiteral("leader"));
}

TEST_F(OSLAttributesTest, ReadsThatFindNothing)
{
    // The variable cows has not been set yet, so it reads as 0 and the error says so. Once it
    // holds 3, the message further down gives the value and marks it as a number variable.
    EXPECT_TRUE(read(QStringLiteral("cows"), QStringLiteral("name")).isZero());
    EXPECT_EQ(Log::firstErrorMessage(), QStringLiteral("Tried to access cows.name from 0"));

    Log::resetError();
    // While a condition is checked, a missing variable is just zero. The same read is repeated
    // with the flag off to show that the flag alone silences the error.
    osl.setCheckingCondition(true);
    EXPECT_TRUE(read(QStringLiteral("nobody"), QStringLiteral("haveFeud")).isZero());
    EXPECT_TRUE(Log::firstErrorMessage().isNull()) << "no error while a condition is checked";
    osl.setCheckingCondition(false);
    read(QStringLiteral("nobody"), QStringLiteral("haveFeud"));
    EXPECT_EQ(Log::firstErrorMessage(), QStringLiteral("Tried to access nobody.haveFeud from 0"));

    Log::resetError();
    osl.setInteger(3, QStringLiteral("cows"));
    EXPECT_TRUE(read(QStringLiteral("cows"), QStringLiteral("name")).isZero());
    EXPECT_EQ(Log::firstErrorMessage(), QStringLiteral("Tried to access cows.name from 3 (# variable)"));

    set(QStringLiteral("word"), OSLValue::valueWithString(QStringLiteral("cousin")));
    // A plain text has no relatives to look up; the attribute hands the text back unchanged.
    EXPECT_EQ(read(QStringLiteral("word"), QStringLiteral("relativeCap")).string(), QStringLiteral("cousin"));
}

TEST_F(OSLAttributesTest, ReadsAreLoggedUnlessAdviceIsPrepared)
{
    osl.loadVariable(QStringLiteral("them"), QStringLiteral("name"), true);
    EXPECT_TRUE(log.contains(QStringLiteral(" {Brannings}")));
    osl.setProcessingAdvice(true);
    // Reads a different attribute from the one above, because the capture still holds the earlier
    // line and a repeat of {Brannings} would match it.
    osl.loadVariable(QStringLiteral("them"), QStringLiteral("plural"), true);
    EXPECT_FALSE(log.contains(QStringLiteral(" {Branning folk}")));
}

TEST_F(OSLAttributesTest, ClanStores)
{
    osl.value() = OSLValue::valueWithString(QStringLiteral("Brannings of the Hill"));
    osl.setVariable(QStringLiteral("them"), QStringLiteral("name"));
    EXPECT_EQ(world.clans.at(2)->name, QStringLiteral("Brannings of the Hill"));

    osl.value() = OSLValue::valueWithDouble(5.5);
    osl.setVariable(QStringLiteral("them"), QStringLiteral("mood"));
    // The store keeps the fraction, although a read of mood cuts it off.
    EXPECT_DOUBLE_EQ(world.clans.at(2)->mood, 5.5);

    // Storing zero into an explanation clears it to a null string.
    osl.value() = OSLValue();
    osl.setVariable(QStringLiteral("them"), QStringLiteral("bonusExplanation"));
    EXPECT_TRUE(world.clans.at(2)->bonusExplanation.isNull());

    // A chief can only be set to 0, which asks the world to replace the chief. Any other number
    // logs an error and replaces no one.
    osl.value() = OSLValue::valueWithInteger(4);
    osl.setVariable(QStringLiteral("them"), QStringLiteral("chief"));
    EXPECT_EQ(Log::firstErrorMessage(), QStringLiteral("setting chief to non-0"));
    EXPECT_TRUE(world.chiefsReplaced.isEmpty());

    Log::resetError();
    osl.value() = OSLValue();
    osl.setVariable(QStringLiteral("them"), QStringLiteral("chief"));
    EXPECT_EQ(world.chiefsReplaced, QList<int>{2});
    EXPECT_TRUE(Log::firstErrorMessage().isNull());
    // The register is not filled again, so this also stores zero; for the player's own clan that
    // is reported as an error.
    osl.setVariable(QStringLiteral("ourClan"), QStringLiteral("chief"));
    EXPECT_EQ(Log::firstErrorMessage(), QStringLiteral("ourClan.chief = 0"));
}

TEST_F(OSLAttributesTest, PersonAndOtherStores)
{
    osl.value() = OSLValue::valueWithString(QStringLiteral("the Bold"));
    osl.setVariable(QStringLiteral("leader"), QStringLiteral("nickname"));
    // The world hands out its general person type. The cast holds because person 4 was added as a
    // FakePerson.
    EXPECT_EQ(static_cast<FakePerson*>(world.playerClanPersonWithIndex(4))->nickname, QStringLiteral("the Bold"));
    osl.value() = OSLValue::valueWithInteger(2);
    // A nickname takes only text; the number 2 asserts.
    EXPECT_TRUE(AssertionText([&] { osl.setVariable(QStringLiteral("leader"), QStringLiteral("nickname")); })
                    .startsWith(QStringLiteral("nickname not string")));
    osl.value() = OSLValue::valueWithInteger(40);
    osl.setVariable(QStringLiteral("leader"), QStringLiteral("age"));
    EXPECT_EQ(static_cast<FakePerson*>(world.playerClanPersonWithIndex(4))->age, 40);

    OSLValue pair = clan(2);
    pair.addValue(clan(3));
    set(QStringLiteral("pair"), pair);
    osl.value() = OSLValue::valueWithString(QStringLiteral("x"));
    osl.setVariable(QStringLiteral("pair"), QStringLiteral("name"));
    EXPECT_EQ(world.clans.at(2)->name, QStringLiteral("Brannings")) << "a list is never set";

    osl.setInteger(3, QStringLiteral("cows"));
    osl.setVariable(QStringLiteral("cows"), QStringLiteral("name"));
    EXPECT_EQ(Log::firstErrorMessage(), QStringLiteral("Tried to set cows.name on a # variable"));
    // The refused store leaves the register at zero, while the variable keeps its 3.
    EXPECT_TRUE(osl.value().isZero());
    EXPECT_EQ(osl.integerVariable(QStringLiteral("cows")), 3);
}
