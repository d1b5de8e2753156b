// The person built-ins, called from compiled scenes: filters keep their argument's order and
// answer zero, one person or a list; picks keep the first of equals; the ring, family and faction
// counts; the tests of one person; traits, one-use bonuses, wounds, sickness, the kinds of death
// and return, and a person added by name.
#include "FunctionTestSupport.h"

#include "model/Lineage.h"
#include "model/PersonTraits.h"

#include <array>

namespace {

// One row per built-in. The name goes into both the scene's name and the call, so it must be
// spelled as the script language knows it.
struct Callable {
    const char* name;
    // How many of the variables arg1, arg2 and so on the scene passes. Values a test sets beyond
    // this number are not read by the call.
    int arity;
};

// Each built-in here is called by a scene "scene_With<Name>" with the variables arg1 ... argN.
const Callable kCallables[] = {
    {"AvailablePeople", 2},  {"AvailablePeopleMatching", 5}, {"Auxiliaries", 1},     {"DivineMagicians", 1},
    {"FamilyMembers", 2},    {"Females", 1},                 {"Males", 1},           {"LessThanAge", 2},
    {"PeopleWithFaction", 2}, {"PeopleWithReligion", 2},     {"PeopleWithTrait", 2}, {"ShamanicMagicians", 1},
    {"SkillAtLeast", 3},     {"AllFamilies", 0},             {"FactionCount", 2},    {"FamiliesRingCount", 1},
    {"FamilyCount", 0},      {"AverageRep", 1},              {"BestSkill2", 3},      {"BestSkill3", 4},
    {"ChiefAvailable", 0},   {"ChiefRep", 0},                {"HighestRep", 1},      {"LowestRep", 1},
    {"HighestSkillTotal", 1}, {"WhoHasHighestSkill", 2},     {"WhoHasLowestSkill", 2}, {"Oldest", 1},
    {"OldestAvailable", 1},  {"Youngest", 1},                {"HasBonusVs", 2},      {"HasTrait", 2},
    {"IsWorshipper", 2},     {"OnRing", 1},                  {"PersonAvailable", 1}, {"PersonAvailableLenient", 1},
    {"YearsOnRing", 1},      {"SkillAdjective", 1},          {"AddBonusVs", 3},      {"AddBonusVsNext", 3},
    {"AddPerson", 3},        {"GainTrait", 2},               {"LoseTrait", 2},       {"ImproveBestSkill", 2},
    {"KillPerson", 2},       {"KillRandomly", 2},            {"ResurrectPerson", 1}, {"SickenPerson", 2},
    {"WoundPerson", 2},      {"WoundLeaders", 3},
};

// Joins one generated scene per row, so a built-in must have a row in the table before a test can
// call it by name.
QString withScenes()
{
    QString text;
    for (const Callable& c : kCallables) text += builtinWithSceneText(c.name, c.arity);
    return text;
}

class PersonFunctionsTest : public SharedBundleTest<PersonFunctionsTest> {
public:
    static QString scenes() { return withScenes(); }
};

OSLValue number(double n) { return OSLValue::valueWithDouble(n); }
OSLValue text(const char* s) { return OSLValue::valueWithString(QString::fromLatin1(s)); }

// A game whose only available people are the ones a test adds; the people the game started with
// are away.
class PeopleGame : public FunctionsGame {
public:
    PeopleGame()
    {
        // Away people are not available, so the starting leaders stay out of answers that look
        // through the whole clan, such as AvailablePeopleMatching.
        for (Person* person : player->leaders()) person->setLocation(loc_Away);
        // A seat holds a person's index, and -1 marks it vacant; all seven start empty.
        player->setRing({-1, -1, -1, -1, -1, -1, -1}, false);
    }

    // Adds a person to the player's clan with all seven skills at 2, so a test need only set the
    // skills it is about and knows the rest are lower or equal.
    Person* add(const char* name, int age, int gender = 'M', int deity = 1)
    {
        auto owned = Person::initWithClan(1, QString::fromLatin1(name), gender, QStringLiteral("war1"), 0, deity,
                                          player->newPersonIndex());
        // Taken before the move below, which hands ownership to the player and leaves the local
        // pointer empty. The returned pointer is for use while the player keeps the person.
        Person* person = owned.get();
        person->setAge(age);
        for (int skill = 1; skill <= 7; ++skill) person->setSkill(skill, 2);
        player->addLeader(std::move(owned));
        return person;
    }
    // Seats the people in seats 1, 2 ... and leaves the rest vacant.
    void seat(std::initializer_list<Person*> people)
    {
        // Seven seats, so at most seven people may be passed. The first in the list lands in
        // element 0, which the game calls seat 1.
        std::array<int, 7> seats{-1, -1, -1, -1, -1, -1, -1};
        size_t i = 0;
        for (Person* person : people) seats[i++] = person->index();
        player->setRing(seats, false);
    }

    static OSLValue one(const Person* person) { return OSLValue::valueWithPerson(person, person->index()); }
    // Keeps the order given, which matters to the tests of filters and picks. An empty list gives
    // a default value.
    static OSLValue listOf(std::initializer_list<Person*> people)
    {
        OSLValue v;
        for (Person* person : people) v.addPerson(person, person->index());
        return v;
    }
    // The person indexes of an answer: none for zero.
    static QList<int> indexesOf(const OSLValue& v)
    {
        // Zero is how a built-in says nobody, so it is caught before the check that the value
        // holds people.
        if (v.isZero()) return {};
        EXPECT_EQ(v.baseType(), OSLValue::kPerson) << v.description().toStdString();
        // A single person is held as a plain value whose integer is the person's index, not as a
        // list of one. Both forms become a list here so that tests can compare them alike.
        return v.isList() ? QList<int>(v.list()) : QList<int>{v.integer()};
    }
    // The same form for the expected side, so that expected and actual answers compare by index
    // and by order.
    static QList<int> indexesOf(std::initializer_list<Person*> people)
    {
        QList<int> indexes;
        for (const Person* person : people) indexes.append(person->index());
        return indexes;
    }

    // The answer of one call with these arguments; the scene must go on past the call.
    OSLValue call(const char* name, std::initializer_list<OSLValue> arguments)
    {
        set("wentOn", 0);
        // Written before the run, since the scene reads its arguments from these variables.
        setArguments(arguments);
        run(builtinWithScene(name));
        // Tells an error that is merely logged from one that stops the scene: a stopped scene
        // never sets wentOn again, and its answer would be left over from an earlier call.
        EXPECT_EQ(integer("wentOn"), 1) << name;
        return value("answer");
    }
    // The call stops the scene with the assertion.
    void expectAssertion(const char* name, std::initializer_list<OSLValue> arguments, const QString& assertion)
    {
        SCOPED_TRACE(assertion.toStdString());
        set("wentOn", 0);
        setArguments(arguments);
        LogCapture log;
        run(builtinWithScene(name));
        // Still 0 because the assertion ended the scene at the call, before the line that sets it.
        // The log then shows that it was the expected assertion and not some other stop.
        EXPECT_EQ(integer("wentOn"), 0);
        EXPECT_TRUE(log.contains(assertion));
    }

private:
    // Numbers the variables from arg1. It writes just the values given and leaves higher ones as
    // they were, so a test must give at least as many as the built-in's arity.
    static void setArguments(std::initializer_list<OSLValue> arguments)
    {
        int i = 1;
        for (const OSLValue& argument : arguments) Game::setVariableToValue(QStringLiteral("arg%1").arg(i++), argument);
    }
};

// --- Filters ------------------------------------------------------------------------------------------

TEST_F(PersonFunctionsTest, FiltersKeepTheOrderAndAnswerZeroOneOrAList)
{
    // Four people who differ in age, gender and deity, so that each filter below splits them in
    // its own way.
    PeopleGame g;
    Person* ada = g.add("Ada", 30, 'F', 2);
    Person* bran = g.add("Bran", 50, 'M', 502);
    Person* cora = g.add("Cora", 17, 'F', 501);
    Person* dun = g.add("Dun", 22, 'M', 104);
    // The reverse of the order they joined in. An answer in this order must follow the argument
    // and not the clan's roster.
    const OSLValue all = PeopleGame::listOf({dun, cora, bran, ada});
    struct Case {
        const char* name;
        // Set as arg2 in every case, though the built-ins that take one argument do not read it.
        OSLValue second;
        std::vector<Person*> kept;
    };
    // Dun is 22, Cora 17, Bran 50 and Ada 30. LessThanAge is strict: 30 keeps Dun and Cora but not
    // Ada, 18 keeps Cora, 16 keeps nobody. Cora, of deity 501, is in none of the three groups of
    // magicians and auxiliaries. PeopleWithReligion takes its deity as a number or as a deity
    // value.
    const std::vector<Case> cases{
        {"Females", OSLValue(), {cora, ada}},
        {"Males", OSLValue(), {dun, bran}},
        {"LessThanAge", number(30), {dun, cora}},
        {"LessThanAge", number(18), {cora}},
        {"LessThanAge", number(16), {}},
        {"Auxiliaries", OSLValue(), {dun, ada}},
        {"ShamanicMagicians", OSLValue(), {bran}},
        {"DivineMagicians", OSLValue(), {dun, ada}},
        {"PeopleWithReligion", number(2), {ada}},
        {"PeopleWithReligion", OSLValue::valueWithDeity(104), {dun}},
        {"AvailablePeople", number(0), {dun, cora, bran, ada}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OSLValue answer = g.call(c.name, {all, c.second});
        QList<int> expected;
        for (const Person* person : c.kept) expected.append(person->index());
        EXPECT_EQ(PeopleGame::indexesOf(answer), expected);
        // Checked apart from the indexes, because indexesOf turns a single person into a list and
        // would hide a list of one.
        EXPECT_EQ(answer.isList(), c.kept.size() > 1);
    }
}

TEST_F(PersonFunctionsTest, FiltersOfSomethingElseLogTheirErrors)
{
    PeopleGame g;
    struct Case {
        const char* name;
        OSLValue argument;
        const char* logged;
    };
    const std::vector<Case> cases{
        {"Auxiliaries", text("Ada"), "Auxiliaries of non-person"},
        {"DivineMagicians", OSLValue::valueWithClan(g.rival), "DivineMagicians of non-person"},
        {"Females", number(3), "Females of non-person"},
        {"Males", text("x"), "Males of non-person"},
        {"LessThanAge", text("x"), "LessThanAge of non-person"},
        {"PeopleWithTrait", number(1), "PeopleWithTrait of non-person"},
        {"ShamanicMagicians", number(1), "ShamanicMagicians of non-person"},
        {"Oldest", text("x"), "Oldest of non-person"},
        {"Youngest", number(0), "Youngest of non-person"},
        {"HasTrait", text("x"), "HasTrait of non-person"},
        {"YearsOnRing", text("x"), "YearsOnRing of non-person"},
        {"PersonAvailable", number(0), "PersonAvailable of non-person"},
        {"PersonAvailableLenient", text("x"), "PersonAvailableLenient of non-person"},
        {"KillPerson", text("x"), "KillPerson of non-person listable"},
        {"KillRandomly", number(2), "KillRandomly of non-person listable"},
        {"ResurrectPerson", text("x"), "ResurrectPerson of non-person"},
        {"WoundPerson", number(2), "WoundPerson of non-person"},
        {"SickenPerson", number(2), "SickenPerson of non-person"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        // A new capture for each case, so that a message logged by one call cannot satisfy the
        // check of the next.
        LogCapture log;
        // The 5 is there for the built-ins with a second argument, such as an age, a trait or a
        // number of seasons.
        g.call(c.name, {c.argument, number(5)});
        EXPECT_TRUE(log.contains(QString::fromLatin1(c.logged)));
    }
}

// Females and Males also sort deities. As with people, two matches make a list, one is a plain
// value and none is zero.
TEST_F(PersonFunctionsTest, TheFemalesAndMalesOfDeities)
{
    PeopleGame g;
    // Of the sample's deities, 1 and 3 are gods, 2 and 4 goddesses.
    OSLValue deities;
    for (int deity : {1, 2, 3, 4}) deities.addValue(OSLValue::valueWithDeity(deity));
    const OSLValue females = g.call("Females", {deities});
    EXPECT_EQ(females.deityArray(), (QList<int32_t>{2, 4}));
    EXPECT_TRUE(females.isList());
    const OSLValue males = g.call("Males", {OSLValue::valueWithDeity(1)});
    EXPECT_EQ(males.deityArray(), (QList<int32_t>{1}));
    EXPECT_FALSE(males.isList());
    EXPECT_TRUE(g.call("Females", {OSLValue::valueWithDeity(3)}).isZero());
}

// AvailablePeopleMatching takes a trait to have, a trait to lack, a lowest and a highest age, and
// the least years on the ring, with 0 for no demand on the traits and years.
TEST_F(PersonFunctionsTest, AvailablePeopleBySeatYearsAndMatching)
{
    PeopleGame g;
    Person* young = g.add("Young", 15);
    Person* sixteen = g.add("Sixteen", 16);
    Person* forty = g.add("Forty", 40);
    Person* old = g.add("Old", 41);
    Person* away = g.add("Away", 30);
    Person* daring = g.add("Daring", 25);
    away->setLocation(loc_Away);
    daring->addTrait(trait_Daring);
    // Forty and Daring are the two with seats; their years, 3 and 1, are what the calls with a
    // least number of years tell apart.
    g.seat({forty, daring});
    forty->setYearsOnRing(3);
    daring->setYearsOnRing(1);

    // Both age limits are included: 16 and 40 stay, 15 and 41 go. The one aged 30 fits but is
    // away. The call has no list of people, so the answer comes in the order they joined.
    EXPECT_EQ(PeopleGame::indexesOf(g.call("AvailablePeopleMatching", {number(0), number(0), number(16), number(40), number(0)})),
              PeopleGame::indexesOf({sixteen, forty, daring}));
    EXPECT_EQ(PeopleGame::indexesOf(g.call("AvailablePeopleMatching", {number(trait_Daring), number(0), number(0), number(99), number(0)})),
              PeopleGame::indexesOf({daring}));
    // Of the two on the ring, Daring drops out for the unwanted trait and also for having 1 year
    // of the 2 asked; the 3 years of Forty are enough.
    EXPECT_EQ(PeopleGame::indexesOf(g.call("AvailablePeopleMatching", {number(0), number(trait_Daring), number(16), number(99), number(2)})),
              PeopleGame::indexesOf({forty}));
    const OSLValue everyone = PeopleGame::listOf({young, sixteen, forty, old, away, daring});
    // One year is enough here, so both seated people are kept, in the order of the argument.
    EXPECT_EQ(PeopleGame::indexesOf(g.call("AvailablePeople", {everyone, number(1)})), PeopleGame::indexesOf({forty, daring}));
    g.expectAssertion("AvailablePeople", {text("x"), number(0)}, QStringLiteral("AvailablePeople needs to filter people"));
    g.expectAssertion("AvailablePeople", {everyone, text("x")}, QStringLiteral("AvailablePeople years not number"));
    g.expectAssertion("AvailablePeopleMatching", {number(0), number(0), text("x"), number(40), number(0)},
                      QStringLiteral("AvailablePeopleMatching minAge not a number"));
}

// A person without a faction who has the trait of the same number counts as leaning to it. A
// faction of one's own comes first, so a member of 38 with trait 32 counts for 38 alone.
TEST_F(PersonFunctionsTest, FactionsCountTheLeaningOfThoseWithout)
{
    PeopleGame g;
    Person* sworn = g.add("Sworn", 30);
    Person* leaning = g.add("Leaning", 30);
    Person* other = g.add("Other", 30);
    Person* none = g.add("None", 30);
    sworn->setFaction(32);
    leaning->addTrait(32);
    other->setFaction(38);
    other->addTrait(32);
    const OSLValue all = PeopleGame::listOf({sworn, leaning, other, none});
    EXPECT_EQ(PeopleGame::indexesOf(g.call("PeopleWithFaction", {all, number(32)})), PeopleGame::indexesOf({sworn, leaning}));
    EXPECT_EQ(g.call("FactionCount", {all, number(32)}).integer(), 2);
    EXPECT_EQ(g.call("FactionCount", {all, number(38)}).integer(), 1);
    // Faction 0 asks for those who belong to none. The leaning one is among them, as a leaning is
    // not membership.
    EXPECT_EQ(PeopleGame::indexesOf(g.call("PeopleWithFaction", {all, number(0)})), PeopleGame::indexesOf({leaning, none}));
    EXPECT_TRUE(g.call("PeopleWithFaction", {number(0), number(32)}).isZero());
    LogCapture log;
    // A number that is no faction is logged and answers zero; the scene goes on, as it does for
    // the text given to FactionCount below.
    EXPECT_TRUE(g.call("PeopleWithFaction", {all, number(7)}).isZero());
    EXPECT_TRUE(log.contains(QStringLiteral("PeopleWithFaction faction 7 invalid")));
    g.call("FactionCount", {all, text("x")});
    EXPECT_TRUE(log.contains(QStringLiteral("FactionCount faction invalid")));
}

// The level is a least value, and the wounded do not qualify. When nobody does, the whole list
// comes back unchanged, so a scene still has people to choose from.
TEST_F(PersonFunctionsTest, SkillAtLeastKeepsThePeopleWhenNobodyQualifies)
{
    PeopleGame g;
    Person* a = g.add("A", 30);
    Person* b = g.add("B", 30);
    Person* c = g.add("C", 30);
    b->setSkill(skill_Combat, 5.5);
    c->setSkill(skill_Combat, 5);
    c->setWounded(2);
    const OSLValue all = PeopleGame::listOf({a, b, c});
    // B has 5.5. C has exactly 5 but is wounded, and A has the starting 2.
    EXPECT_EQ(PeopleGame::indexesOf(g.call("SkillAtLeast", {number(skill_Combat), number(5), all})), PeopleGame::indexesOf({b}));
    // Nobody reaches 6, so all three come back, the wounded C included.
    EXPECT_EQ(PeopleGame::indexesOf(g.call("SkillAtLeast", {number(skill_Combat), number(6), all})), PeopleGame::indexesOf({a, b, c}));
    EXPECT_EQ(PeopleGame::indexesOf(g.call("SkillAtLeast", {number(skill_Combat), number(2), all})), PeopleGame::indexesOf({a, b}));
    // The levels just below and just above the accepted range stop the scene; 2 and 6 were
    // accepted above.
    for (double level : {1.0, 7.0})
        g.expectAssertion("SkillAtLeast", {number(skill_Combat), number(level), all}, QStringLiteral("valid skill number"));
    g.expectAssertion("SkillAtLeast", {text("Combat"), number(3), all}, QStringLiteral("SkillAtLeast with invalid skill"));
    g.expectAssertion("SkillAtLeast", {number(skill_Combat), number(3), number(0)}, QStringLiteral("SkillAtLeast but no people"));
}

TEST_F(PersonFunctionsTest, FamiliesOfTheClanAndOfTheRing)
{
    PeopleGame g;
    // Families already there before the test. Their keys run from 1 to this number and none of
    // them has a member on the ring, so they are the ones expected for a count of 0.
    const int before = Lineage::lineageCount();
    QList<Lineage*> families;
    QList<Person*> members;
    // Seven families of one member each fill the seven seats, so each new family counts exactly 1
    // on the ring.
    for (int i = 0; i < 7; ++i) {
        families.append(Lineage::addLineageWithName(QStringLiteral("House%1").arg(i), QStringLiteral("Houses%1").arg(i)));
        members.append(g.add(qPrintable(QStringLiteral("Member%1").arg(i)), 30));
        members.back()->assignFamily(families.back());
    }
    g.seat({members[0], members[1], members[2], members[3], members[4], members[5], members[6]});
    // Brings the three forms of an answer, zero, one family and a list, to a list of keys.
    const auto keys = [](const OSLValue& v) { return v.isZero() ? QList<int32_t>() : v.isList() ? v.list() : QList<int32_t>{v.integer()}; };
    QList<int32_t> seated;
    for (const Lineage* family : families) seated.append(family->key());
    EXPECT_EQ(keys(g.call("FamiliesRingCount", {number(1)})), seated);
    // No family has two seats yet, and a count nobody matches is answered with zero.
    EXPECT_TRUE(g.call("FamiliesRingCount", {number(2)}).isZero());
    QList<int32_t> empty;
    for (int key = 1; key <= before; ++key) empty.append(key);
    EXPECT_EQ(keys(g.call("FamiliesRingCount", {number(0)})), empty);
    // Two of one family on the ring.
    members[1]->assignFamily(families[0]);
    // The first house now holds seats 1 and 2. The count must match exactly: the other houses with
    // one seat are not in the answer.
    EXPECT_EQ(keys(g.call("FamiliesRingCount", {number(2)})), (QList<int32_t>{families[0]->key()}));

    const OSLValue all = g.call("AllFamilies", {});
    EXPECT_EQ(all.baseType(), OSLValue::kFamily);
    // Taken from the lineages themselves, so the families that were there before the test are
    // counted too.
    EXPECT_EQ(all.count(), Lineage::lineageCount());
    const OSLValue house = OSLValue::valueWithFamily(families[0]);
    const OSLValue everyone = PeopleGame::listOf({members[0], members[1], members[2]});
    // The second member moved to the first house above, so both belong to it now, and the third is
    // left out.
    EXPECT_EQ(PeopleGame::indexesOf(g.call("FamilyMembers", {everyone, house})), PeopleGame::indexesOf({members[0], members[1]}));
    LogCapture log;
    // No people is a logged case with zero as its answer, while a family given as a plain number
    // stops the scene.
    EXPECT_TRUE(g.call("FamilyMembers", {number(0), house}).isZero());
    EXPECT_TRUE(log.contains(QStringLiteral("FamilyMembers(0)")));
    g.expectAssertion("FamilyMembers", {everyone, number(1)}, QStringLiteral("family must be a lineage"));
    // A seated member without a family cannot be counted.
    members[2]->assignFamily(nullptr);
    g.expectAssertion("FamiliesRingCount", {number(0)}, QStringLiteral("family is 1+"));
}

// --- Picks ---------------------------------------------------------------------------------------------

TEST_F(PersonFunctionsTest, PicksKeepTheFirstOfEquals)
{
    // Two pairs of equals for every measure: A and B are 40, C and D 20; B and C have rep 7 and
    // Lore 6.9, A and D rep 3 and Lore 4. Each pick therefore has a tie to settle.
    PeopleGame g;
    Person* a = g.add("A", 40);
    Person* b = g.add("B", 40);
    Person* c = g.add("C", 20);
    Person* d = g.add("D", 20);
    a->setRep(3);
    b->setRep(7);
    c->setRep(7);
    d->setRep(3);
    a->setSkill(skill_Lore, 4);
    d->setSkill(skill_Lore, 4);
    b->setSkill(skill_Lore, 6.9);
    c->setSkill(skill_Lore, 6.9);
    const OSLValue all = PeopleGame::listOf({a, b, c, d});
    struct Case {
        const char* name;
        OSLValue second;
        Person* picked;
    };
    // The earlier one in the list wins each tie: A over B as oldest, C over D as youngest, B over
    // C for the highest, A over D for the lowest.
    const std::vector<Case> cases{
        {"Oldest", OSLValue(), a},          {"Youngest", OSLValue(), c},
        {"HighestRep", OSLValue(), b},      {"LowestRep", OSLValue(), a},
        {"WhoHasHighestSkill", number(skill_Lore), b}, {"WhoHasLowestSkill", number(skill_Lore), a},
        {"OldestAvailable", OSLValue(), a},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OSLValue answer = g.call(c.name, {all, c.second});
        EXPECT_EQ(PeopleGame::indexesOf(answer), PeopleGame::indexesOf({c.picked}));
        EXPECT_FALSE(answer.isList());
    }
    // A sick person is not available, so the tie at 40 now goes to B.
    a->setSick(2);
    EXPECT_EQ(PeopleGame::indexesOf(g.call("OldestAvailable", {all})), PeopleGame::indexesOf({b}));
    // Everybody at 6.9 or more is nobody's worst.
    EXPECT_TRUE(g.call("WhoHasLowestSkill", {PeopleGame::listOf({b, c}), number(skill_Lore)}).isZero());
    EXPECT_TRUE(g.call("Oldest", {number(0)}).isZero());
    // A skill given as something else is logged and read by its number.
    LogCapture log;
    EXPECT_EQ(PeopleGame::indexesOf(g.call("WhoHasHighestSkill", {all, OSLValue::valueWithDeity(skill_Lore)})),
              PeopleGame::indexesOf({b}));
    EXPECT_TRUE(log.contains(QStringLiteral("WhoHasHighestSkill with arg2 not a number")));
}

// The score is the whole part of the skills' sum, with 10 more for a seat on the ring.
TEST_F(PersonFunctionsTest, TheBestTotalCountsASeatOnTheRing)
{
    PeopleGame g;
    Person* seated = g.add("Seated", 30);
    Person* standing = g.add("Standing", 30);
    // 20.5 in all, seated: a score of 30; 29.9 standing: 29.
    for (int skill = 1; skill <= 7; ++skill) seated->setSkill(skill, skill == 1 ? 2.5 : 3);
    for (int skill = 1; skill <= 7; ++skill) standing->setSkill(skill, skill == 1 ? 5.9 : 4);
    g.seat({seated});
    // The seated one stands second in the list, so the answer cannot come from the order alone.
    EXPECT_EQ(PeopleGame::indexesOf(g.call("HighestSkillTotal", {PeopleGame::listOf({standing, seated})})),
              PeopleGame::indexesOf({seated}));
    // An empty list vacates every seat. Without the 10 for the seat the scores are 20 and 29, and
    // the other one wins.
    g.seat({});
    EXPECT_EQ(PeopleGame::indexesOf(g.call("HighestSkillTotal", {PeopleGame::listOf({seated, standing})})),
              PeopleGame::indexesOf({standing}));
}

// Combat and Lore are both 4 and Magic is 3. Between equals the skill named first in the call
// wins, so swapping the arguments swaps the answer. The answer is the skill's name, not its
// number.
TEST_F(PersonFunctionsTest, TheBestOfTwoOrThreeSkills)
{
    PeopleGame g;
    Person* p = g.add("P", 30);
    p->setSkill(skill_Combat, 4);
    p->setSkill(skill_Lore, 4);
    p->setSkill(skill_Magic, 3);
    const OSLValue who = PeopleGame::one(p);
    struct Case {
        std::vector<int> skills;
        int best;
    };
    const std::vector<Case> cases{
        {{skill_Combat, skill_Lore}, skill_Combat},  {{skill_Lore, skill_Combat}, skill_Lore},
        {{skill_Magic, skill_Lore}, skill_Lore},     {{skill_Magic, skill_Combat, skill_Lore}, skill_Combat},
        {{skill_Lore, skill_Magic, skill_Combat}, skill_Lore},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skills.size());
        // The length of the skill list chooses the built-in, as the two differ just in how many
        // skills they take.
        const OSLValue answer = c.skills.size() == 2
                                    ? g.call("BestSkill2", {who, number(c.skills[0]), number(c.skills[1])})
                                    : g.call("BestSkill3", {who, number(c.skills[0]), number(c.skills[1]), number(c.skills[2])});
        EXPECT_EQ(answer.stringValue(), OSL::nameOfSkill(c.best));
    }
    g.expectAssertion("BestSkill2", {number(0), number(1), number(2)}, QStringLiteral("BestSkill2 no person"));
    g.expectAssertion("BestSkill2", {who, number(30), number(2)}, QStringLiteral("BestSkill2 skill 1 not a valid skill"));
    // The message gives the position of the bad skill among the skills, not among all the
    // arguments: the third skill is the fourth argument.
    g.expectAssertion("BestSkill3", {who, number(1), number(2), number(9)}, QStringLiteral("BestSkill3 skill 3 not a valid skill"));
    g.expectAssertion("BestSkill3", {who, number(1), text("x"), number(3)}, QStringLiteral("BestSkill3 skill 2 not a number"));
}

// Reps 1, 2 and 2 make 5/3. Read as an integer the answer is cut to 1, and read as a double it
// keeps its fraction to within 1/65536.
TEST_F(PersonFunctionsTest, AverageRepIsAFraction)
{
    PeopleGame g;
    Person* a = g.add("A", 30);
    Person* b = g.add("B", 30);
    Person* c = g.add("C", 30);
    a->setRep(1);
    b->setRep(2);
    c->setRep(2);
    const OSLValue mean = g.call("AverageRep", {PeopleGame::listOf({a, b, c})});
    EXPECT_EQ(mean.integer(), 1);
    EXPECT_NEAR(mean.doubleValue(), 5.0 / 3.0, 1.0 / 65536);
    EXPECT_TRUE(g.call("AverageRep", {number(0)}).isZero());
}

// The chief is the one in the first seat. Both built-ins need the chief there and fit: with no one
// seated, or with the chief sick, the rep is zero although the person's own rep is still 6.
TEST_F(PersonFunctionsTest, TheChiefAtHome)
{
    PeopleGame g;
    EXPECT_EQ(g.call("ChiefAvailable", {}).integer(), 0);
    EXPECT_TRUE(g.call("ChiefRep", {}).isZero());
    Person* chief = g.add("Chief", 45);
    chief->setRep(6);
    g.seat({chief});
    EXPECT_EQ(g.call("ChiefAvailable", {}).integer(), 1);
    EXPECT_EQ(g.call("ChiefRep", {}).integer(), 6);
    chief->setSick(2);
    EXPECT_EQ(g.call("ChiefAvailable", {}).integer(), 0);
    EXPECT_TRUE(g.call("ChiefRep", {}).isZero());
}

// --- Tests of one person ----------------------------------------------------------------------------

TEST_F(PersonFunctionsTest, OnTheRingAndAtHome)
{
    PeopleGame g;
    Person* seated = g.add("Seated", 30);
    Person* wounded = g.add("Wounded", 30);
    Person* standing = g.add("Standing", 30);
    Person* drumming = g.add("Drumming", 30);
    g.seat({seated, wounded});
    wounded->setWounded(2);
    // At the drumming is neither at home nor away on a mission, which is where the built-in and
    // the person's own isAvailable differ.
    drumming->setLocation(loc_Drumming);
    struct Case {
        const char* name;
        OSLValue who;
        int answer;
    };
    // OnRing wants a seat and good health, so the wounded member answers 0. Given a list, one
    // fitting person is enough. The drummer passes PersonAvailable and its lenient form, and zero
    // as the person answers 0.
    const std::vector<Case> cases{
        {"OnRing", PeopleGame::one(seated), 1},
        {"OnRing", PeopleGame::one(wounded), 0},
        {"OnRing", PeopleGame::one(standing), 0},
        {"OnRing", PeopleGame::listOf({wounded, standing}), 0},
        {"OnRing", PeopleGame::listOf({wounded, seated}), 1},
        {"OnRing", number(0), 0},
        {"PersonAvailable", PeopleGame::one(drumming), 1},
        {"PersonAvailableLenient", PeopleGame::one(wounded), 0},
        {"PersonAvailableLenient", PeopleGame::listOf({wounded, drumming}), 1},
        {"PersonAvailableLenient", number(0), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.name << " " << c.who.description().toStdString());
        EXPECT_EQ(g.call(c.name, {c.who}).integer(), c.answer);
    }
    // The person's own test is the stricter one: it refuses the drummer whom PersonAvailable
    // accepted just now.
    EXPECT_FALSE(drumming->isAvailable());

    seated->setYearsOnRing(4);
    EXPECT_EQ(g.call("YearsOnRing", {PeopleGame::one(seated)}).integer(), 4);
    EXPECT_TRUE(g.call("YearsOnRing", {number(0)}).isZero());
    // Years on the ring without a seat contradict each other, and both built-ins stop on it. This
    // has to come after the cases above, where the same person must answer OnRing with a plain 0.
    standing->setYearsOnRing(2);
    g.expectAssertion("YearsOnRing", {PeopleGame::one(standing)}, QStringLiteral("sanity check yearsOnRing"));
    g.expectAssertion("OnRing", {PeopleGame::one(standing)}, QStringLiteral("sanity check OnRing"));
    // A party away does not ask who sits on the ring.
    g.currentExploration();
    g.expectAssertion("OnRing", {PeopleGame::one(seated)}, QStringLiteral("OnRing should not be used in mission"));
}

// Asking about nobody answers 0. A number that is no trait or deity is logged and answers 0 as
// well, while text in its place stops the scene.
TEST_F(PersonFunctionsTest, TraitsAndReligions)
{
    PeopleGame g;
    Person* p = g.add("P", 30, 'M', 4);
    p->addTrait(trait_Daring);
    const OSLValue who = PeopleGame::one(p);
    EXPECT_EQ(g.call("HasTrait", {who, number(trait_Daring)}).integer(), 1);
    EXPECT_EQ(g.call("HasTrait", {who, number(trait_Harsh)}).integer(), 0);
    EXPECT_EQ(g.call("HasTrait", {number(0), number(trait_Daring)}).integer(), 0);
    EXPECT_EQ(g.call("IsWorshipper", {who, OSLValue::valueWithDeity(4)}).integer(), 1);
    EXPECT_EQ(g.call("IsWorshipper", {who, number(1)}).integer(), 0);
    EXPECT_EQ(g.call("IsWorshipper", {number(0), number(4)}).integer(), 0);
    {
        LogCapture log;
        EXPECT_EQ(g.call("HasTrait", {who, number(60)}).integer(), 0);
        EXPECT_TRUE(log.contains(QStringLiteral("HasTrait trait invalid")));
        EXPECT_EQ(g.call("IsWorshipper", {who, number(999)}).integer(), 0);
        EXPECT_TRUE(log.contains(QStringLiteral("IsWorshipper deity invalid")));
    }
    g.expectAssertion("HasTrait", {who, text("Daring")}, QStringLiteral("HasTrait with non-number"));
    g.expectAssertion("IsWorshipper", {who, text("Esla")}, QStringLiteral("IsWorshipper with non-deity"));
    // A list where one person is needed stops in the conversion.
    Person* q = g.add("Q", 30);
    g.expectAssertion("HasTrait", {PeopleGame::listOf({p, q}), number(1)}, QStringLiteral("Can’t collapse a person list"));

    // Gaining and losing.
    g.call("GainTrait", {who, number(trait_Harsh)});
    EXPECT_TRUE(p->hasTrait(trait_Harsh));
    // Leaves Harsh as the one trait held, so that the loss of any trait below has a single
    // possible result.
    g.call("LoseTrait", {who, number(trait_Daring)});
    EXPECT_FALSE(p->hasTrait(trait_Daring));
    {
        LogCapture log;
        // Kept to show that the loss changed the traits themselves and was not just logged.
        const quint64 before = p->traits();
        // Trait 0 means any trait the person has; the log then names the one that was taken.
        g.call("LoseTrait", {who, number(0)});
        EXPECT_FALSE(p->hasTrait(trait_Harsh));
        EXPECT_TRUE(log.contains(QStringLiteral("LoseTrait('any) = %1").arg(trait_Harsh)));
        EXPECT_NE(p->traits(), before);
    }
    {
        LogCapture log;
        // Nobody as the person gives two messages, one for the zero and one for the wrong kind,
        // and the scene goes on.
        g.call("GainTrait", {number(0), number(trait_Harsh)});
        EXPECT_TRUE(log.contains(QStringLiteral("GainTrait of 0")));
        EXPECT_TRUE(log.contains(QStringLiteral("GainTrait of non-person")));
        g.call("LoseTrait", {number(0), number(trait_Harsh)});
        EXPECT_TRUE(log.contains(QStringLiteral("LoseTrait 0")));
        EXPECT_TRUE(log.contains(QStringLiteral("LoseTrait of non-person")));
        g.call("GainTrait", {who, number(56)});
        EXPECT_TRUE(log.contains(QStringLiteral("GainTrait trait invalid")));
        // Everything gained was lost again, and neither the call on nobody nor the invalid trait
        // 56 added anything.
        EXPECT_EQ(p->traits(), 0u);
    }
}

// The trait is gained whatever the skills are. The person becomes a known hero, with a line in the
// log, from a best skill of 6.0 upwards: 5.9 is not rounded up.
TEST_F(PersonFunctionsTest, AReturnerIsAHeroOnlyWhenGreatAtSomething)
{
    struct Case {
        double best;
        bool hero;
    };
    for (const Case& c : {Case{5.9, false}, Case{6.0, true}, Case{6.5, true}}) {
        SCOPED_TRACE(c.best);
        PeopleGame g;
        Person* p = g.add("Wanderer", 30);
        p->setSkill(skill_Magic, c.best);
        LogCapture log;
        g.call("GainTrait", {PeopleGame::one(p), number(trait_Returner)});
        EXPECT_TRUE(p->hasTrait(trait_Returner));
        EXPECT_EQ(p->knownHero(), c.hero);
        EXPECT_EQ(log.contains(QStringLiteral("Wanderer returned heroic")), c.hero);
    }
}

// HasBonusVs is not a plain question: a yes from a one-use bonus spends one use. A scene that asks
// twice may therefore get two different answers.
TEST_F(PersonFunctionsTest, OneUseBonusesAreUsedUpByAsking)
{
    PeopleGame g;
    Person* p = g.add("P", 30);
    const OSLValue who = PeopleGame::one(p);
    // The number is how many times the bonus can be used, here once, so the second question below
    // answers 0.
    g.call("AddBonusVsNext", {who, number(1), text("raiders")});
    EXPECT_EQ(g.call("HasBonusVs", {who, text("raiders")}).integer(), 1);
    EXPECT_EQ(g.call("HasBonusVs", {who, text("raiders")}).integer(), 0);
    // Two uses, and a standing bonus that outlasts them.
    g.call("AddBonusVsNext", {who, number(2), text("wolves")});
    EXPECT_EQ(g.call("HasBonusVs", {who, text("wolves")}).integer(), 1);
    // Adding a standing bonus asks for the one there is: the last use is spent and counted in.
    g.call("AddBonusVs", {who, number(2), text("wolves")});
    // The standing 2 plus the 1 from the last use of the earlier bonus. Being a standing bonus
    // now, it is still there for the question below.
    EXPECT_EQ(p->bonusVs(QStringLiteral("wolves")), 3);
    EXPECT_EQ(g.call("HasBonusVs", {who, text("wolves")}).integer(), 1);
    g.expectAssertion("HasBonusVs", {number(0), text("x")}, QStringLiteral("HasBonusVs no person"));
    g.expectAssertion("HasBonusVs", {who, number(1)}, QStringLiteral("HasBonusVs opposition not a string"));
    g.expectAssertion("AddBonusVs", {who, text("x"), text("x")}, QStringLiteral("AddBonusVs modifier not a number"));
    g.expectAssertion("AddBonusVsNext", {who, number(1), number(1)}, QStringLiteral("AddBonusVsNext opposition not a string"));
}

TEST_F(PersonFunctionsTest, SkillWords)
{
    PeopleGame g;
    // Level 1 is the first word, so the array is read at level - 1.
    const char* const words[] = {"fair", "good", "very good", "excellent", "renowned", "heroic"};
    for (int level = 1; level <= 6; ++level)
        EXPECT_EQ(g.call("SkillAdjective", {number(level)}).stringValue(), QString::fromLatin1(words[level - 1]));
    LogCapture log;
    // A level above the range is logged and answered with the highest word, so the scene still has
    // something to print.
    EXPECT_EQ(g.call("SkillAdjective", {number(9)}).stringValue(), QStringLiteral("heroic"));
    EXPECT_TRUE(log.contains(QStringLiteral("SkillAdjective(9) out of range")));
}

// --- Changes ------------------------------------------------------------------------------------------

TEST_F(PersonFunctionsTest, WoundsAndSicknessInSeasons)
{
    struct Case {
        const char* name;
        double seasons;
        int turns;
    };
    // A season is two turns and the product is cut to a whole number: 1.5 seasons are 3 turns,
    // while 0.4 seasons, or 0.8 turns, are none at all.
    const std::vector<Case> cases{
        {"SickenPerson", 1.5, 3}, {"SickenPerson", 0.2, 0}, {"SickenPerson", 2, 4},
        {"WoundPerson", 1.5, 3},  {"WoundPerson", 0.4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.name << " " << c.seasons);
        // A new game for each case, so that no wound or sickness carries over into the next count.
        PeopleGame g;
        Person* p = g.add("P", 30);
        g.call(c.name, {PeopleGame::one(p), number(c.seasons)});
        EXPECT_EQ(QLatin1String(c.name) == QLatin1String("SickenPerson") ? p->sick() : p->wounded(), c.turns);
    }
    PeopleGame g;
    Person* a = g.add("A", 30);
    Person* b = g.add("B", 30);
    Person* c = g.add("C", 30);
    // The number asked for may be larger than the list: 5 of three wounds all three, each for one
    // season, or 2 turns.
    g.call("WoundLeaders", {PeopleGame::listOf({a, b, c}), number(5), number(1)});
    for (const Person* p : {a, b, c}) EXPECT_EQ(p->wounded(), 2);
    Person* d = g.add("D", 30);
    // Two of the four are picked for 3 seasons, or 6 turns, without saying which. As D alone was
    // unhurt, at least one of them already had 2 turns and must end at 6, so the longer wound
    // replaces the shorter and is not added to it.
    g.call("WoundLeaders", {PeopleGame::listOf({a, b, c, d}), number(2), number(3)});
    int newlyWounded = 0;
    for (const Person* p : {a, b, c, d}) newlyWounded += p->wounded() == 6 ? 1 : 0;
    EXPECT_EQ(newlyWounded, 2);
}

TEST_F(PersonFunctionsTest, ImprovingTheBestAttribute)
{
    PeopleGame g;
    Person* p = g.add("P", 30);
    p->setSkill(skill_Lore, 4);
    p->setSkill(skill_Magic, 4);
    g.call("ImproveBestSkill", {PeopleGame::one(p), number(1.5)});
    // The first of equals is the one raised.
    EXPECT_DOUBLE_EQ(p->skill(std::min(skill_Lore, skill_Magic)), 5.5);
    EXPECT_DOUBLE_EQ(p->skill(std::max(skill_Lore, skill_Magic)), 4);
    g.call("ImproveBestSkill", {PeopleGame::one(p), number(3)});
    EXPECT_DOUBLE_EQ(p->skill(std::min(skill_Lore, skill_Magic)), 6.9);
    LogCapture log;
    // A delta that is not a number is logged, and the scene goes on.
    g.call("ImproveBestSkill", {PeopleGame::one(p), text("x")});
    EXPECT_TRUE(log.contains(QStringLiteral("ImproveBestSkill invalid delta")));
}

// The kind decides two things apart from the death itself: whether the person can come back, and
// whether the scene for a death runs. Kind -1 does neither, 0 and 21 run the scene but are final,
// 1 and 5 do both.
TEST_F(PersonFunctionsTest, KindsOfDeath)
{
    struct Case {
        int kind;
        bool resurrectable;
        bool personDiedRuns;
    };
    for (const Case& c : {Case{-1, false, false}, Case{0, false, true}, Case{21, false, true}, Case{1, true, true},
                          Case{5, true, true}}) {
        SCOPED_TRACE(c.kind);
        PeopleGame g;
        Person* elder = g.add("Elder", 60);
        Person* chief = g.add("Chief", 40);
        // The chief takes seat 1 and the elder seat 2, so the death must empty seat 2 and leave
        // the other where it was.
        g.seat({chief, elder});
        // Set to 0 so that what is read afterwards comes from this death and not from an earlier
        // round.
        FunctionsGame::set("mourning", 0);
        FunctionsGame::set("triggerValue", 0);
        g.call("KillPerson", {PeopleGame::one(elder), number(c.kind)});
        EXPECT_TRUE(elder->isDead());
        EXPECT_EQ(elder->isResurrectable(), c.resurrectable);
        EXPECT_EQ(g.player->ring(2), -1);
        EXPECT_EQ(g.player->ring(1), chief->index());
        EXPECT_EQ(FunctionsGame::integer("mourning"), c.personDiedRuns ? 1 : 0);
        EXPECT_EQ(FunctionsGame::integer("triggerValue"), c.personDiedRuns ? 2 : 0);
        // Bringing back is tried just for the kinds that allow it. The person is then alive and at
        // home, and the call answers with the person's base face.
        if (c.resurrectable) {
            const OSLValue face = g.call("ResurrectPerson", {PeopleGame::one(elder)});
            EXPECT_FALSE(elder->isDead());
            EXPECT_EQ(elder->location(), loc_Home);
            EXPECT_EQ(face.stringValue(), elder->baseFace());
        }
    }
}

// Kind 21 with a list puts all the dead into otherworldLoss together, while the death scene runs
// once for each. It has run twice here, and deceased holds the last one, B.
TEST_F(PersonFunctionsTest, AnOtherworldLossNamesEveryoneLostAndMournsEachInTurn)
{
    PeopleGame g;
    Person* a = g.add("A", 30);
    Person* b = g.add("B", 30);
    FunctionsGame::set("mourning", 0);
    const OSLValue both = PeopleGame::listOf({a, b});
    g.call("KillPerson", {both, number(21)});
    EXPECT_EQ(PeopleGame::indexesOf(FunctionsGame::value("otherworldLoss")), PeopleGame::indexesOf({a, b}));
    EXPECT_EQ(FunctionsGame::integer("mourning"), 2);
    EXPECT_EQ(FunctionsGame::value("deceased").integer(), b->index());
    EXPECT_TRUE(a->isDead() && b->isDead());
}

// The two ends of the odds make the result certain without fixing the random numbers: 0 is logged
// as unusual and kills nobody, 100 kills all three, and they can be brought back.
TEST_F(PersonFunctionsTest, KillingByOdds)
{
    PeopleGame g;
    Person* a = g.add("A", 30);
    Person* b = g.add("B", 30);
    Person* c = g.add("C", 30);
    FunctionsGame::set("mourning", 0);
    {
        LogCapture log;
        g.call("KillRandomly", {PeopleGame::listOf({a, b, c}), number(0)});
        EXPECT_TRUE(log.contains(QStringLiteral("KillRandomly with unusual odds 0")));
    }
    for (const Person* p : {a, b, c}) EXPECT_FALSE(p->isDead());
    g.call("KillRandomly", {PeopleGame::listOf({a, b, c}), number(100)});
    for (const Person* p : {a, b, c}) {
        EXPECT_TRUE(p->isDead());
        EXPECT_TRUE(p->isResurrectable());
    }
    // One mourning for each death under the odds of 100; the call with 0 added none.
    EXPECT_EQ(FunctionsGame::integer("mourning"), 3);
}

TEST_F(PersonFunctionsTest, ANamedPersonJoinsTheClan)
{
    PeopleGame g;
    // Only the riders' nursery adds named people.
    g.player->setCulture(4);
    // Counted before the call, since the starting leaders belong to the clan too, even though they
    // are away.
    const int before = int(g.player->leaders().size());
    const OSLValue added = g.call("AddPerson", {text("Asha"), number(20), text("a rider of the plain")});
    // The answer is a single person whose integer is the index, so the test can look the newcomer
    // up in the clan.
    ASSERT_EQ(added.type(), OSLValue::kPerson);
    EXPECT_EQ(int(g.player->leaders().size()), before + 1);
    const Person* asha = g.player->findPerson(added.integer());
    ASSERT_NE(asha, nullptr);
    EXPECT_EQ(asha->name(), QStringLiteral("Asha"));
    EXPECT_EQ(asha->age(), 20);
    // Age 0 leaves the nursery's own age.
    EXPECT_EQ(g.call("AddPerson", {number(0), number(0), text("")}).type(), OSLValue::kPerson);
    // Age 0 is accepted above as no age given, but 12 is refused as too young, and the scene
    // stops.
    g.expectAssertion("AddPerson", {text("Asha"), number(12), text("")}, QStringLiteral("AddPerson age 12 not reasonable"));
    // Nobody joins older than people live: the nursery would age them year by year for ever.
    g.expectAssertion("AddPerson", {text("Asha"), number(2000000000), text("")},
                      QStringLiteral("AddPerson age 2000000000 not reasonable"));
    // Zero was accepted as a name above; any other number is refused. Each of these three calls
    // has one argument of the wrong kind, so the message shows which one was checked.
    g.expectAssertion("AddPerson", {number(3), number(20), text("")}, QStringLiteral("AddPerson name not a string or zero"));
    g.expectAssertion("AddPerson", {text("Asha"), text("old"), text("")}, QStringLiteral("AddPerson age not a number"));
    g.expectAssertion("AddPerson", {text("Asha"), number(20), number(0)}, QStringLiteral("AddPerson info not a string"));
}

}  // namespace
