// A person as text and portrait: the card text by section, the trait list, the debug line, the
// statement on reorganising the council and the portrait names.
#include "ModelTestSupport.h"

#include "utilities/Log.h"

namespace {

StyledRun Bold(const QString& text) { return {text, TextStyle::BoldDescription}; }
StyledRun Plain(const QString& text) { return {text, TextStyle::PlainDescription}; }
StyledRun Name(const QString& text) { return {text, TextStyle::BoldName}; }

class PersonTextTest : public ModelTest {
protected:
    std::unique_ptr<Person> person(int age = 34)
    {
        // The last argument is the index, 2, by which the statement test recognises this person in
        // the world's argument variable.
        auto p = Person::initWithClan(1, QStringLiteral("Halvard"), kMale, QStringLiteral("war2"), face_Warrior, 4, 2);
        p->setAge(age);
        // 1.0 is too low for the skills card to list, so only the skills that a test raises show
        // up there.
        for (int s = kSkillFirst; s <= kSkillCount; ++s) p->setStoredSkill(s, 1.0);
        return p;
    }
};

}  // namespace

TEST_F(PersonTextTest, CardSections)
{
    auto p = person();
    // The age has two forms: a labelled entry when it stands without the name, and a plain ", age
    // 34" that runs on from the name. The gender then follows in brackets and closes with a full
    // stop.
    EXPECT_EQ(p->attributedTextFor(Person::card_Age).runs(), (QList<StyledRun>{Bold(QStringLiteral("Age: ")),
                                                                                Plain(QStringLiteral("34"))}));
    EXPECT_EQ(p->attributedTextFor(Person::card_Name | Person::card_Age).runs(),
              (QList<StyledRun>{Name(QStringLiteral("Halvard")), Plain(QStringLiteral(", age 34"))}));
    EXPECT_EQ(p->attributedTextFor(Person::card_Age | Person::card_Gender).plainText(), QStringLiteral("Age: 34 (male)."));

    // Combat at 1.4 is still too low to be listed. Food comes before Lore although it is lower and
    // was set later, so the card goes by skill number, not by value.
    p->setStoredSkill(skill_Combat, 1.4);
    p->setStoredSkill(skill_Lore, 6.5);
    p->setStoredSkill(skill_Food, 3.2);
    EXPECT_EQ(p->attributedTextFor(Person::card_Skills).runs(),
              (QList<StyledRun>{Bold(QStringLiteral("Food: ")), Plain(QStringLiteral("Very Good\n")),
                                Bold(QStringLiteral("Lore: ")), Plain(QStringLiteral("Heroic"))}));

    // Deity names come from the world, so the name has to be there before the card is asked for.
    // The line break belongs between sections: it follows the name here and is absent when the
    // deity stands alone.
    world.deities.insert(4, QStringLiteral("Varn"));
    EXPECT_EQ(p->attributedTextFor(Person::card_Name | Person::card_Deity).plainText(), QStringLiteral("Halvard\nWorships: Varn"));
    // Deity 502 is given as a plain phrase without the "Worships:" label, and 0 gives no text at
    // all.
    p->setDeity(502);
    EXPECT_EQ(p->attributedTextFor(Person::card_Deity).runs(), (QList<StyledRun>{Plain(QStringLiteral("the Drum Spirit"))}));
    p->setDeity(0);
    EXPECT_TRUE(p->attributedTextFor(Person::card_Deity).isEmpty());
    p->setDeity(4);
    // For someone gone for good the label turns to the past tense. The state goes back to alive
    // afterwards because the same person is used for the sections below.
    p->setState(state_GoneForGood);
    EXPECT_EQ(p->attributedTextFor(Person::card_Deity).plainText(), QStringLiteral("Worshiped: Varn"));
    p->setState(state_Alive);

    Lineage::addLineageWithName(QStringLiteral("Ashgrove"), QStringLiteral("Ashgroves"));
    p->assignFamily(Lineage::lineageWithKey(1));
    EXPECT_EQ(p->attributedTextFor(Person::card_Name | Person::card_Family).plainText(), QStringLiteral("Halvard\nFamily: Ashgrove"));
    // A family without a name (a culture that names none) says nothing, not an empty "Family:".
    p->assignFamily(Lineage::addLineageWithName(QString(), QString()));
    EXPECT_EQ(p->attributedTextFor(Person::card_Name | Person::card_Family).plainText(), QStringLiteral("Halvard"));
    p->assignFamily(Lineage::lineageWithKey(1));
    p->setNickname(QStringLiteral("the Tall"));
    EXPECT_EQ(p->attributedTextFor(Person::card_Name).plainText(), QStringLiteral("Halvard\n“the Tall”"));
    // This nickname appears although no section is asked for, and without the quotation marks and
    // the line of its own that "the Tall" gets.
    p->setNickname(QStringLiteral("Kirivanthamel's own"));
    EXPECT_EQ(p->attributedTextFor(0).plainText(), QStringLiteral("Kirivanthamel's own"));
    // Cleared so that the nickname does not appear in the mask's text as well.
    p->setNickname(QString());
    world.setVariableToPerson(QStringLiteral("ilvara"), *p);
    EXPECT_EQ(p->attributedTextFor(Person::card_Ilvara).plainText(), QStringLiteral("Ilvara’s Mask"));
}

TEST_F(PersonTextTest, WhereAPersonIs)
{
    auto p = person();
    struct Case {
        int location;
        const char* text;
    };
    // Home says nothing, and death stands without brackets. Trading has no wording of its own here
    // and gets the general "(Away from the clan)".
    const Case cases[] = {
        {loc_Home, ""},
        {loc_Drumming, "(Drumming)"},
        {loc_Dead, "Dead"},
        {loc_MarriedOut, "(Married outside the clan)"},
        {loc_Otherworld, "(In the Otherworld)"},
        {loc_Exploring, "(Exploring)"},
        {loc_HorseSearch, "(Searching for horses)"},
        {loc_Foraging, "(Foraging)"},
        {loc_SpiritSearch, "(Searching for spirits)"},
        {loc_Vanished, "(Vanished)"},
        {loc_Departed, "(Departed)"},
        {loc_Trading, "(Away from the clan)"},
    };
    for (const Case& c : cases) {
        p->setLocation(c.location);
        EXPECT_EQ(p->attributedTextFor(Person::card_Whereabouts).plainText(), QString::fromUtf8(c.text)) << c.location;
    }
    // The mission scene adds no line of its own: both lines after the name come from the world's
    // variables, which can hold the same person at once.
    p->setLocation(loc_MissionScene);
    world.setVariableToPerson(QStringLiteral("absentAdvisor"), *p);
    world.setVariableToPerson(QStringLiteral("wontAdvise"), *p);
    EXPECT_EQ(p->attributedTextFor(Person::card_Name | Person::card_Whereabouts).plainText(),
              QStringLiteral("Halvard\nAbsent\nSulking"));
}

TEST_F(PersonTextTest, HealthAndDeath)
{
    auto p = person();
    EXPECT_EQ(p->attributedTextFor(Person::card_Health).plainText(), QString());
    p->setWounded(2);
    EXPECT_EQ(p->attributedTextFor(Person::card_Name | Person::card_Health).plainText(), QStringLiteral("Halvard\nWounded"));
    // The wound of 2 is still there, so this shows that sickness hides it: the card names one
    // condition, not both.
    p->setSick(60);
    EXPECT_EQ(p->attributedTextFor(Person::card_Health).plainText(), QStringLiteral("Sick"));
    // The person is still sick for 60, so "Unliving" in turn hides "Sick". The ineligibility and
    // the world's dravethDead are both in place before the card is read.
    p->setIneligible(60);
    world.setInteger(QStringLiteral("dravethDead"), 1);
    EXPECT_EQ(p->attributedTextFor(Person::card_Health).plainText(), QStringLiteral("Unliving"));
    // Death empties the health section, and card_ShowDead does nothing alone; the two together
    // give "Dead". The line break before it comes even with no name in front, unlike in the
    // sections above.
    p->dieResurrectably(false);
    EXPECT_EQ(p->attributedTextFor(Person::card_Health).plainText(), QString());
    EXPECT_EQ(p->attributedTextFor(Person::card_ShowDead).plainText(), QString());
    EXPECT_EQ(p->attributedTextFor(Person::card_Health | Person::card_ShowDead).plainText(), QStringLiteral("\nDead"));
}

TEST_F(PersonTextTest, DetailsForTuning)
{
    auto p = person();
    p->setRingPosition(3);
    p->addTrait(trait_Harsh);
    p->addTrait(trait_Featured);
    // 2.26 shows as 2.3, so the text rounds to one decimal instead of cutting. Leadership and Lore
    // both appear as L, in that order, and the spaces at the ends of the lines are part of the
    // expected text.
    p->setStoredSkill(skill_Magic, 2.26);
    p->addBonusVs(2, QStringLiteral("Ogres"));
    EXPECT_EQ(p->attributedTextFor(Person::card_Details).plainText(),
              QStringLiteral("Halvard ®3Harsh ☆\nB: 1.0 C: 1.0 D: 1.0 F: 1.0 L: 1.0 L: 1.0 M: 2.3 \nOgres +2  "));
    // With this code a line with faction and rep comes between the seat and the traits, which
    // otherwise follow the seat directly. Only the start is compared, as the rest was checked
    // above.
    world.code = 2;
    p->setFaction(faction_Royalist);
    p->setRep(7);
    EXPECT_TRUE(p->attributedTextFor(Person::card_Details)
                    .plainText()
                    .startsWith(QStringLiteral("Halvard ®3\nfaction: Royalist rep: 7\nHarsh ☆\n")));
}

TEST_F(PersonTextTest, TraitListsAndTheDebugLine)
{
    auto p = person(41);
    p->setStoredSkill(skill_Bargaining, 2.24);
    // The debug line shows 7.0 for this: reading caps 7.5 at 6.99, and one decimal rounds that up.
    p->setStoredSkill(skill_Magic, 7.5);
    // Hindsight is added before Daring but listed after it: the traits are bits in a mask, which
    // keeps no order of adding. The debug line writes FC where the list has the star.
    p->addTrait(trait_ToldYouSo);
    p->addTrait(trait_Daring);
    p->addTrait(trait_Featured);
    EXPECT_EQ(p->traitStringWithFeatured(false), QStringLiteral("Daring Hindsight"));
    EXPECT_EQ(p->traitStringWithFeatured(true), QStringLiteral("Daring Hindsight ☆"));
    EXPECT_EQ(p->description(), QStringLiteral("Halvard 41; b2.2 c1.0 d1.0 f1.0 1.0 1.0 m7.0; Daring Hindsight FC"));
    p->setWounded(2);
    EXPECT_TRUE(p->description().endsWith(QStringLiteral(" FC wounded 2")));
    // While the person is wounded the debug line leaves the sickness out, the reverse of the
    // health card, where "Sick" hides "Wounded".
    p->setSick(3);
    EXPECT_TRUE(p->description().endsWith(QStringLiteral(" FC wounded 2")));
    // "DEAD 1" takes the place of the wound, which is no longer named.
    p->dieResurrectably(true);
    EXPECT_TRUE(p->description().endsWith(QStringLiteral(" FC DEAD 1")));
}

TEST_F(PersonTextTest, TheStatementOnReorganisingFollowsThePersonsState)
{
    auto p = person();
    world.scriptText = QStringLiteral("I will serve.");
    struct Case {
        std::function<void(Person&)> set;
        const char* fragment;
    };
    // The rows act on one person and add up, so their order matters. By the last row the person is
    // wounded, sick, barred from being chief and ineligible, and each new condition wins over
    // those before it.
    const Case cases[] = {
        {[](Person&) {}, "fragment_ReorganizeAdvice"},
        {[](Person& q) { q.setWounded(1); }, "fragment_ReorganizeAdviceWounded"},
        {[](Person& q) { q.setSick(1); }, "fragment_ReorganizeAdviceSick"},
        {[](Person& q) { q.setIneligibleChief(1); }, "fragment_ReorganizeAdviceNotChief"},
        {[](Person& q) { q.setIneligible(1); }, "fragment_ReorganizeAdviceIneligible"},
    };
    // logToFile() returns the setting it replaces. Logging is switched on here so that the call
    // after the loop, which puts the old setting back, can show by returning true that
    // reorganizeStatement() left it on.
    const bool logging = Log::logToFile(true);
    for (const Case& c : cases) {
        c.set(*p);
        EXPECT_EQ(p->reorganizeStatement(), QStringLiteral("I will serve."));
        EXPECT_EQ(world.scriptsRun.last(), QLatin1String(c.fragment));
    }
    EXPECT_EQ(world.variable(QStringLiteral("argument"))->personIndex(), 2);
    EXPECT_TRUE(Log::logToFile(logging));  // logging was restored

    // Garbling wins over the conditions the person still has from the loop. The normal text is
    // emptied so that the words can only come from garbledText; each "#1" is cut out and the
    // spaces around it stay, hence the two in a row.
    world.setInteger(QStringLiteral("garbled"), 1);
    world.scriptText.clear();
    world.garbledText = QStringLiteral("Mumble #1 mumble #1.");
    EXPECT_EQ(p->reorganizeStatement(), QStringLiteral("Mumble  mumble ."));
    EXPECT_EQ(world.scriptsRun.last(), QStringLiteral("fragment_ReorganizeAdviceGarbled"));
}

TEST_F(PersonTextTest, PortraitNamesByAge)
{
    struct Case {
        const char* name;
        const char* face;
        int age;
        const char* portrait;
    };
    // The letter follows the age: t at 16, y from 17, m from 30 and o at 56. Some faces and names
    // depart from this: tasseni and ostrel are still m at 70, wheel is m at 10, Tovik is m at 60
    // and Imbrela y at 70.
    const Case cases[] = {
        {"Halvard", "war2", 20, "war2y"},      {"Halvard", "war2", 30, "war2m"},
        {"Halvard", "war2", 56, "war2o"},      {"Halvard", "brenna", 16, "brennat"},
        {"Halvard", "brenna", 17, "brennay"},  {"Halvard", "wheel", 10, "wheelm"},
        {"Halvard", "faskelion", 60, "faskeliono"}, {"Halvard", "tasseni", 70, "tassenim"},
        {"Halvard", "ostrel", 70, "ostrelm"},  {"Tovik", "war2", 60, "war2m"},
        {"Imbrela", "war2", 70, "war2y"},      {"Quorvane", "noble1", 40, "noble1m"},
    };
    for (const Case& c : cases) {
        auto p = person(c.age);
        p->setName(QString::fromUtf8(c.name));
        p->setBaseFace(QString::fromUtf8(c.face));
        EXPECT_EQ(p->face(), QLatin1String(c.portrait)) << c.name << " " << c.face << " " << c.age;
    }
    auto tovik = person(60);
    tovik->setName(QStringLiteral("Tovik"));
    // At 3 a b goes before the usual portrait name, and at 5 it is gone again, so the variable
    // works by its value and not merely by being set.
    world.setInteger(QStringLiteral("blindedTovik"), 3);
    EXPECT_EQ(tovik->face(), QStringLiteral("bwar2m"));
    world.setInteger(QStringLiteral("blindedTovik"), 5);
    EXPECT_EQ(tovik->face(), QStringLiteral("war2m"));
    auto quorvane = person(29);
    quorvane->setName(QStringLiteral("Quorvane"));
    // The glow replaces the base face, war2 here, but the age letter is still added: y at 29 and m
    // at 30, the two sides of that boundary.
    world.setInteger(QStringLiteral("quorvaneGlow"), 1);
    EXPECT_EQ(quorvane->face(), QStringLiteral("quorvaneglowy"));
    quorvane->setAge(30);
    EXPECT_EQ(quorvane->face(), QStringLiteral("quorvaneglowm"));
}
