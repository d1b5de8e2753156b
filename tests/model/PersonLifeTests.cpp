// A person's life: the constructors, the yearly growth, the player-clan person's turn with its
// countdowns and death by age, dying and coming back.
#include "ModelTestSupport.h"

#include "utilities/Log.h"

namespace {

class PersonLifeTest : public ModelTest {
protected:
    // The nursery is put in place before the player clan is made. The clan's main deity is 4, the
    // same deity that the leader helper gives its people.
    void SetUp() override
    {
        ModelTest::SetUp();
        useFixtureNursery();
        player = makePlayerClan({{QStringLiteral("mainDeity"), 4}});
    }

    // A leader of the player clan, at home, with every base skill at 2.
    Person& leader(int age, int faceType = face_Warrior, int gender = kMale)
    {
        auto person = Person::initWithClan(1, QStringLiteral("Eskil"), gender, QStringLiteral("war1"), faceType, 4,
                                           player->newPersonIndex());
        person->setAge(age);
        // Skills are numbered from kSkillFirst up to and including kSkillCount. Setting them to a
        // flat 2 makes the growth tables below easy to read, as anything above or below 2 is the
        // year's change.
        for (int s = kSkillFirst; s <= kSkillCount; ++s) person->setStoredSkill(s, 2);
        // Taken before the move, which empties the pointer but leaves the person at the same
        // address. The reference stays good as long as the clan keeps the leader.
        Person& ref = *person;
        player->addLeader(std::move(person));
        return ref;
    }

    // Set in SetUp and not deleted by this fixture.
    CouncilClan* player = nullptr;
};

}  // namespace

TEST_F(PersonLifeTest, TheThreeConstructors)
{
    auto plain = Person::initWithClan(1, QStringLiteral("Aslin"), kFemale, QStringLiteral("herd3"), face_Farmer, 2, 4);
    EXPECT_EQ(plain->rep(), 5);
    EXPECT_EQ(plain->ringPosition(), -1);
    EXPECT_EQ(plain->age(), 0);
    EXPECT_EQ(plain->index(), 4);
    EXPECT_EQ(plain->baseFace(), QStringLiteral("herd3"));

    // The filling constructor takes its person from the default nursery, hence the same age range
    // of 17 to 22 as in the nursery's own tests. Its last argument becomes the person's index.
    auto filled = Person::initWithClanCanBeTrickster(1, false, 5);
    EXPECT_EQ(filled->index(), 5);
    EXPECT_EQ(filled->clan(), 1);
    EXPECT_GE(filled->age(), 17);
    EXPECT_LE(filled->age(), 22);
    EXPECT_NE(filled->deity(), 0);
    EXPECT_FALSE(filled->baseFace().isEmpty());
    EXPECT_GE(filled->rep(), 5);

    Clan* other = Clan::clanWithName(QStringLiteral("Brannings"), QString(), ClanTemplate(QStringLiteral("b")));
    auto chief = Person::initBigCheeseWithClan(other->index(), kFemale);
    EXPECT_EQ(chief->gender(), kFemale);
    EXPECT_EQ(chief->index(), 1);
    EXPECT_EQ(chief->rep(), 0);
    EXPECT_EQ(chief->faceType(), face_Noble);
    EXPECT_GE(chief->age(), 34);
    EXPECT_LE(chief->age(), 62);
    // Slot 0 is only padding, so that a skill's number can be used directly as the index.
    const double skills[] = {0, 2.2, 3.0, 4.1, 3.6, 4.5, 3.2, 4.0};
    for (int s = kSkillFirst; s <= kSkillCount; ++s) EXPECT_DOUBLE_EQ(chief->storedSkill(s), skills[s]) << s;

    // Kept to the end, because the filling constructor used above needs the default nursery and
    // stops at an assertion without one.
    world.defaultNursery = nullptr;
    EXPECT_EQ(FailedAssertion([] { Person::initWithClanCanBeTrickster(1, true, 6); }), QStringLiteral("No Nursery for 1"));
}

TEST_F(PersonLifeTest, SkillsStartFromTheBestSecondAndWorst)
{
    for (int i = 0; i < 50; ++i) {
        Person person;
        // The arguments are the best, the second and the worst skill in that order. Their ranges
        // do not overlap: 3.1 to 4.0, 2.5 to 3.0 and exactly 1.0, with the four unnamed skills
        // between 1.8 and 2.1.
        person.initializeSkillsBest(skill_Lore, skill_Combat, skill_Magic);
        EXPECT_GE(person.lore(), 3.1);
        EXPECT_LE(person.lore(), 4.0);
        EXPECT_GE(person.combat(), 2.5);
        EXPECT_LE(person.combat(), 3.0);
        EXPECT_DOUBLE_EQ(person.magic(), 1.0);
        for (int s : {skill_Bargaining, skill_Diplomacy, skill_Food, skill_Leadership}) {
            EXPECT_GE(person.storedSkill(s), 1.8);
            // The small allowance is for binary rounding, which can put a sum of decimal fractions
            // a hair above 2.1.
            EXPECT_LE(person.storedSkill(s), 2.1 + 1e-9);
        }
    }
}

TEST_F(PersonLifeTest, TheYearsGrowthByTheDice)
{
    struct Case {
        const char* what;
        int preference;  // -1 every die 1, 1 every die at its highest
        int age;
        int faceType;
        int gender;
        int famousEvent;
        bool instruction;
        double expected[8];
    };
    // Each array starts with the padding slot 0, then Bargaining and Combat. In the first row
    // Bargaining gets both gains, 2 + 0.04 + 0.05 = 2.09. Famous event 2 is worth 0.03 to Combat,
    // so with multiplier 3 the healer reaches 2.09.
    const Case cases[] = {
        // d10 of 1: every skill + 0.04; instruction magic d8 of 1: Bargaining + 0.05.
        {"young, all ones", -1, 30, face_Warrior, kMale, 0, true, {0, 2.09, 2.04, 2.04, 2.04, 2.04, 2.04, 2.04}},
        // d10 of 10: the warrior's growth; d8 of 8 counts as Lore.
        {"young warrior", 1, 30, face_Warrior, kMale, 0, true, {0, 2, 2.06, 2, 2, 2.045, 2.05, 2.045}},
        {"young hunter woman", 1, 30, face_Hunter, kFemale, 0, false, {0, 2, 2.03, 2, 2.06, 2, 2.06, 2}},
        // Noble: the d2 of 2 gives Lore.
        {"young noble", 1, 30, face_Noble, kMale, 0, false, {0, 2, 2.03, 2.04, 2, 2.06, 2.02, 2.02}},
        {"famous event 2 with multiplier 3", 1, 30, face_Healer, kMale, 2, false, {0, 2, 2.09, 2, 2.05, 2, 2.04, 2.06}},
        {"famous event 6 feeds", 1, 30, face_Healer, kMale, 6, false, {0, 2, 2, 2, 2.077, 2, 2.04, 2.06}},
        // Past 50: a d4 of 1 costs Combat 0.1; of 4 nothing.
        {"old, all ones", -1, 60, face_Warrior, kMale, 0, false, {0, 2, 1.9, 2, 2, 2, 2, 2}},
        {"old, all fours", 1, 60, face_Warrior, kMale, 0, false, {0, 2, 2, 2, 2, 2, 2, 2}},
    };
    for (const Case& c : cases) {
        Person& person = leader(c.age, c.faceType, c.gender);
        Dice::setDicePreference(c.preference);
        // The multiplier is 3 only for the row with famous event 2; the others pass 1, which
        // leaves the event's gain as it is.
        person.ageOneYear(c.famousEvent, c.instruction, c.famousEvent == 2 ? 3 : 1);
        EXPECT_EQ(person.age(), c.age + 1) << c.what;
        // Starts at 0 and not at kSkillFirst, so it also shows that growth leaves the unused slot
        // alone.
        for (int s = 0; s <= kSkillCount; ++s) EXPECT_NEAR(person.storedSkill(s), c.expected[s], 1e-9) << c.what << " skill " << s;
    }
}

TEST_F(PersonLifeTest, GrowthIsNotCappedAndTheOtherworldStopsTheYears)
{
    Person& person = leader(30);
    person.setStoredSkill(skill_Combat, 6.98);
    Dice::setDicePreference(1);
    person.ageOneYear(2, false, 1);
    // The stored value passes 7, with 0.06 from the warrior's growth and 0.03 from the famous
    // event giving 7.07, yet combat() answers 6.99. The limit is applied when the skill is read,
    // not when it is stored.
    EXPECT_NEAR(person.storedSkill(skill_Combat), 6.98 + 0.06 + 0.03, 1e-9);
    EXPECT_DOUBLE_EQ(person.combat(), 6.99);
    person.setRingPosition(2);
    person.ageOneYear(0, false, 1);
    EXPECT_EQ(person.yearsOnRing(), 1);
    person.setLocation(loc_Otherworld);
    person.ageOneYear(0, false, 1);
    // The person was 30 and three years were asked for, but the one spent in the Otherworld does
    // not count, so the age is 32.
    EXPECT_EQ(person.age(), 32);
}

TEST_F(PersonLifeTest, DeathOfAgeAtSacredTimeAndAtOtherTurns)
{
    struct Case {
        const char* what;
        int turn;        // of the year; 11 is Sacred Time
        int age;         // before the turn
        int location;
        bool immune;
        int preference;  // the d37: -1 shows 1, 1 shows 37
        bool dies;
    };
    // At Sacred Time the birthday comes first, so 96 is judged as 97. The rows there fit one rule:
    // a person at home dies when the d37 shows less than the age minus 60. At 61 that needs a die
    // below 1, which cannot happen; at 97 a 37 survives; at 98 even 37 is below 38. On other turns
    // there is no birthday and the highest roll does not save a person of 97.
    const Case cases[] = {
        {"61 can never die of age", 11, 60, loc_Home, false, -1, false},
        {"97 lives on a d37 of 37", 11, 96, loc_Home, false, 1, false},
        {"97 dies otherwise", 11, 96, loc_Home, false, -1, true},
        {"98 always dies", 11, 97, loc_Home, false, 1, true},
        {"the immune do not die at Sacred Time", 11, 97, loc_Home, true, 1, false},
        {"away from home nobody dies of age", 11, 97, loc_Exploring, false, -1, false},
        {"97 dies at any other turn", 4, 97, loc_Home, false, 1, true},
        {"immunity does not help outside Sacred Time", 4, 97, loc_Home, true, 1, true},
        {"96 lives outside Sacred Time", 4, 96, loc_Home, false, 1, false},
    };
    for (const Case& c : cases) {
        Person& person = leader(c.age);
        person.setLocation(c.location);
        // The clan and its list of deaths are shared by the rows, so a death from an earlier row
        // would spoil the check of this one.
        player->killed.clear();
        world.setTurnInYear(c.turn);
        Dice::setDicePreference(c.preference);
        bool hero = false;
        LogCapture log;
        EXPECT_EQ(person.advanceTurn(0, false, 1, c.immune, &hero), c.dies) << c.what;
        EXPECT_EQ(person.isDead(), c.dies) << c.what;
        if (c.dies) {
            EXPECT_EQ(player->killed, QList<int>{person.index()}) << c.what;
        }
        else EXPECT_TRUE(player->killed.isEmpty()) << c.what;
        if (c.dies) {
            // Death by age skips the states in which a person can be brought back.
            EXPECT_EQ(person.state(), state_GoneForGood) << c.what;
            EXPECT_TRUE(log.contains(c.turn == 11 ? QStringLiteral("Eskil dying of old age at")
                                                  : QStringLiteral("Eskil dying of extreme age at")))
                << c.what;
        }
    }
}

TEST_F(PersonLifeTest, WithDravethDeadTheOldBecomeUnliving)
{
    world.setInteger(QStringLiteral("dravethDead"), 1);
    // At 97 and outside Sacred Time this person would otherwise die for certain, as the table
    // above shows.
    Person& person = leader(97);
    person.setRingPosition(3);
    world.setTurnInYear(4);
    LogCapture log;
    // Here true does not mean that the person died: nothing is added to the clan's killed list.
    // The turn instead leaves the person sick, ineligible, off the ring and listed in
    // uncurableCharacters.
    EXPECT_TRUE(person.advanceTurn(0, false, 1, false, nullptr));
    EXPECT_TRUE(log.contains(QStringLiteral("…but Draveth is dead")));
    EXPECT_EQ(person.sick(), 100);
    EXPECT_EQ(person.ineligible(), 100);
    EXPECT_EQ(player->vacated, QList<int>{3});
    EXPECT_TRUE(world.variable(QStringLiteral("uncurableCharacters"))
                    ->containsValue(OSLValue::valueWithPerson(&person, person.index())));
    // The second turn finds the person already changed, so it returns false and does not repeat
    // the change.
    EXPECT_FALSE(person.advanceTurn(0, false, 1, false, nullptr));
    EXPECT_TRUE(log.contains(QStringLiteral("…but they are already undead")));
    EXPECT_TRUE(player->killed.isEmpty());
}

TEST_F(PersonLifeTest, CountdownsAndANewHero)
{
    Person& person = leader(30);
    person.setSick(2);
    person.setWounded(3);
    person.setIneligible(1);
    person.setIneligibleChief(4);
    // The bonus speeds up wounds only: wounded falls from 3 to 1, while sick goes from 2 to 1 like
    // the other countdowns, which drop by one.
    world.setInteger(QStringLiteral("healingBonus"), 1);
    world.setTurnInYear(2);
    EXPECT_FALSE(person.advanceTurn(0, false, 1, false, nullptr));
    EXPECT_EQ(person.sick(), 1);
    EXPECT_EQ(person.wounded(), 1);
    EXPECT_EQ(person.ineligible(), 0);
    EXPECT_EQ(person.ineligibleChief(), 3);

    person.setStoredSkill(skill_Magic, 6.0);
    world.setTurnInYear(11);
    Dice::setDicePreference(1);
    bool hero = false;
    person.advanceTurn(0, false, 1, false, &hero);
    EXPECT_TRUE(hero);
    person.setKnownHero(true);
    // The flag still holds true from the previous call, so reading false afterwards shows that
    // advanceTurn writes to it for a known hero too and does not just leave it alone.
    person.advanceTurn(0, false, 1, false, &hero);
    EXPECT_FALSE(hero);

    Clan* other = Clan::clanWithName(QStringLiteral("Brannings"), QString(), ClanTemplate(QStringLiteral("b")));
    EXPECT_EQ(FailedAssertion([&] { other->bigCheese()->advanceTurn(0, false, 1, false, nullptr); }),
              QStringLiteral("advanceTurnWithFamousEvent: is only for PC"));
}

TEST_F(PersonLifeTest, TheDeadPassOnAndTheirNameIsFreedAtTheEnd)
{
    // Drawn from the nursery as a held name, because the helper's fixed "Eskil" has no lock whose
    // release could be followed.
    const QString name = nursery->randomMaleNameLocked(true);
    Person& person = leader(40);
    person.setName(name);
    person.setRingPosition(5);
    person.setYearsOnRing(2);
    world.gameTime = 55;
    const OSLValue self = OSLValue::valueWithPerson(&person, person.index());
    // A script variable that refers to the person is set up beforehand, to show that dying clears
    // it.
    world.variable(QStringLiteral("missionExclusion"))->assignValue(self);
    person.dieResurrectably(true);
    EXPECT_EQ(person.location(), loc_Dead);
    EXPECT_EQ(person.state(), state_JustDied);
    EXPECT_TRUE(person.isResurrectable());
    EXPECT_EQ(person.ringPosition(), -1);
    EXPECT_EQ(person.yearsOnRing(), 0);
    EXPECT_EQ(person.turnDied(), 55);
    EXPECT_TRUE(world.variable(QStringLiteral("missionExclusion"))->isZero());

    world.setTurnInYear(3);
    // Each turn moves the dead one state on: just died, dead, gone for good. The name stays held
    // through the first step, while the person may still return, and is released only with the
    // last.
    person.advanceTurn(0, false, 1, false, nullptr);
    EXPECT_EQ(person.state(), state_Dead);
    EXPECT_EQ(nursery->maleNames().unlockTurn(name), kNameHeld);
    person.advanceTurn(0, false, 1, false, nullptr);
    EXPECT_EQ(person.state(), state_GoneForGood);
    EXPECT_EQ(nursery->maleNames().unlockTurn(name), 0);

    person.resurrect();
    EXPECT_EQ(person.state(), state_Alive);
    EXPECT_EQ(person.location(), loc_Home);
    EXPECT_TRUE(person.isAlive());
}

TEST_F(PersonLifeTest, SomeDeathsCannotBeUndone)
{
    Person& devout = leader(40);
    // Deity 202 makes the difference: the same call with true left the person of the previous
    // test, who had deity 4, resurrectable.
    devout.setDeity(202);
    devout.dieResurrectably(true);
    EXPECT_EQ(devout.state(), state_GoneForGood);
    Person& gone = leader(40);
    gone.setLocation(loc_GoneForGood);
    // Someone already gone for good must keep that location; dying again would otherwise move them
    // to loc_Dead.
    gone.dieResurrectably(false);
    EXPECT_EQ(gone.location(), loc_GoneForGood);
    EXPECT_EQ(gone.state(), state_GoneForGood);
}
