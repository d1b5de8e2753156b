// A person's record: skills and derived skills, traits, test bonuses, predicates, the status
// setters, and the save form with its checks.
#include "ModelTestSupport.h"

#include <cmath>
#include <limits>

namespace {

// A player-clan person with the base skills given in skill order.
std::unique_ptr<Person> MakePerson(std::initializer_list<double> skills, int deity = 4)
{
    // The last argument is the person's index: the player clan is told 3 when this person moves. A
    // test that needs two people has to give one of them another index, as both come out of here
    // with 3.
    auto person = Person::initWithClan(1, QStringLiteral("Tovar"), kMale, QStringLiteral("war1"), face_Warrior, deity, 3);
    person->setAge(30);
    int s = kSkillFirst;
    // setStoredSkill keeps a value as given, so a test can start from one such as 7.25, which
    // setSkill would cut to 6.9. The numbers run on from kSkillFirst: Bargaining, Combat,
    // Diplomacy, Food, Leadership, Lore, Magic.
    for (double v : skills) person->setStoredSkill(s++, v);
    return person;
}

}  // namespace

using PersonTest = ModelTest;

TEST_F(PersonTest, SkillSettersKeepTheStoredRangeAndReadersCap)
{
    auto person = MakePerson({2, 2, 2, 2, 2, 2, 2});
    // setSkill and setMagic clamp what they store to 1.0 through 6.9.
    person->setSkill(skill_Combat, 7.5);
    EXPECT_DOUBLE_EQ(person->storedSkill(skill_Combat), 6.9);
    person->setSkill(skill_Combat, 0.3);
    EXPECT_DOUBLE_EQ(person->storedSkill(skill_Combat), 1.0);
    person->setMagic(9);
    EXPECT_DOUBLE_EQ(person->magic(), 6.9);
    // setStoredSkill puts 7.4 in as it is, and the cap of 6.99 comes on reading. That cap lies
    // above the 6.9 that setMagic stored, so Lore wins over Magic.
    person->setStoredSkill(skill_Lore, 7.4);
    EXPECT_DOUBLE_EQ(person->lore(), 6.99);
    EXPECT_DOUBLE_EQ(person->skill(skill_Lore), 6.99);
    EXPECT_DOUBLE_EQ(person->highestSkill(), 6.99);
    EXPECT_EQ(person->whatHighestSkill(), skill_Lore);
    // totalSkill() adds the stored numbers, not the capped ones: with 7.4 for Lore the sum is
    // 23.3, with 6.99 it would be 22.89. The 1 is Combat after the clamp above.
    EXPECT_DOUBLE_EQ(person->totalSkill(), 2 + 1 + 2 + 2 + 2 + 7.4 + 6.9);

    // setSkill takes base skills only, so 8 already fails its range check. skill() takes the
    // numbers of derived skills too; 0 fails a parameter check there, while 42 gets as far as the
    // message for an unknown skill.
    EXPECT_EQ(FailedAssertion([&] { person->setSkill(8, 3); }),
              QStringLiteral("Invalid parameter not satisfying: aSkill >= skill_FIRST && aSkill <= skill_COUNT"));
    EXPECT_TRUE(FailedAssertion([&] { person->skill(0); }).startsWith(QStringLiteral("Invalid parameter")));
    EXPECT_TRUE(FailedAssertion([&] { person->skill(42); }).startsWith(QStringLiteral("unknown skill 42")));
}

TEST_F(PersonTest, TheHighestSkillIsTheLowestNumberAmongEqualMaxima)
{
    auto person = MakePerson({2, 4, 3, 4, 1, 2, 4});
    EXPECT_EQ(person->whatHighestSkill(), skill_Combat);
    // Leadership, the 1 here, counts twice, and five other skills bring the weights to 7, so the
    // result is 17 / 7. One skill is left out: the sum holds only two 4s, so it is Combat, Food or
    // Magic, and these values do not show which.
    EXPECT_DOUBLE_EQ(person->chieflike(), (2 * 1 + 3 + 2 + 4 + 2 + 4) / 7.0);
}

TEST_F(PersonTest, DerivedSkillsAverageTheirPairsWithEventAndDeityBonuses)
{
    // Rows for the same skill differ in deity, event or both, and the change in the result is the
    // bonus. War is 3.5 with deity 11, the average of Combat 2 and Leadership 5; deity 4 brings it
    // to 4.7 and deity 5 down to 2.5.
    struct Case {
        int skill;
        int deity;
        int famousEvent;
        // Farming is (4 + 6) / 2 = 5.0 from Food and Lore. Its second row changes deity and event
        // at once, so the 5.5 shows what the two add together, not which of them adds it.
        double expected;
    };
    // Bargaining 1, Combat 2, Diplomacy 3, Food 4, Leadership 5, Lore 6, Magic 6.5.
    const Case cases[] = {
        {skill_CombatLore, 4, 0, 4.0},       {skill_CombatMagic, 4, 0, 4.25},
        {skill_Deception, 4, 0, 3.0},        {skill_Exploring, 4, 0, 1.5},
        {skill_Farming, 4, 0, 5.0},          {skill_Farming, 106, 6, 5.5},
        {skill_Foraging, 104, 0, 5.2},       {skill_Foraging, 4, 6, 5.3},
        {skill_Gifting, 4, 0, 2.0},          {skill_Herding, 210, 1, 5.5},
        {skill_Herding, 4, 6, 5.0},          {skill_Hunting, 6, 0, 3.1},
        {skill_Husbandry, 4, 1, 4.8},        {skill_Intimidation, 4, 0, 2.5},
        {skill_Mediation, 4, 0, 4.0},        {skill_Mythology, 4, 0, 6.25},
        {skill_Oration, 4, 0, 4.5},          {skill_Poetry, 4, 0, 5.5},
        {skill_Prophecy, 4, 0, 5.75},        {skill_Strategy, 4, 0, 3.5},
        {skill_Treasures, 4, 0, 3.75},       {skill_WedCultures, 4, 0, 4.75},
        {skill_Shaman, 4, 0, 6.5},           {skill_Shaman, 502, 0, 7.5},
        {skill_War, 4, 0, 4.7},              {skill_War, 11, 0, 3.5},
        {skill_War, 5, 0, 2.5},              {skill_War, 208, 0, 4.6},
        {skill_War, 210, 0, 4.0},            {skill_War, 7, 0, 4.5},
    };
    for (const Case& c : cases) {
        auto person = MakePerson({1, 2, 3, 4, 5, 6, 6.5}, c.deity);
        // The world outlives the loop's person, so the event is written for each row, 0 included;
        // otherwise the 6 of one row would still count in the next.
        world.setInteger(QStringLiteral("qaFamousEvent"), c.famousEvent);
        // Sums of tenths such as 3.5 + 1.2 are not exact in binary, hence the tolerance.
        EXPECT_NEAR(person->skill(c.skill), c.expected, 1e-9) << SkillNumberDescription(c.skill).toStdString()
                                                              << " deity " << c.deity << " event " << c.famousEvent;
    }
    auto person = MakePerson({6.9, 6.9, 6.9, 6.9, 6.9, 6.9, 6.9}, 3);
    // With the skills at 6.9 their average is 6.9 too, so farming() reaches 6.99 only through a
    // bonus of at least 0.09, and the cap has to be applied after that bonus.
    world.setInteger(QStringLiteral("qaFamousEvent"), 6);
    EXPECT_DOUBLE_EQ(person->farming(), 6.99);
    EXPECT_DOUBLE_EQ(person->singing(), person->poetry());
}

TEST_F(PersonTest, IlvarasMaskAddsToTheShamanRating)
{
    auto person = MakePerson({2, 2, 2, 2, 2, 2, 3});
    auto other = MakePerson({2, 2, 2, 2, 2, 2, 3});
    // Both people start with index 3, and a world variable gives its person back as an index, so
    // one of them has to change before the mask is handed out.
    other->setIndex(4);
    world.setVariableToPerson(QStringLiteral("ilvara"), *other);
    EXPECT_DOUBLE_EQ(person->shaman(), 3);
    world.setVariableToPerson(QStringLiteral("ilvara"), *person);
    EXPECT_DOUBLE_EQ(person->shaman(), 5);
}

TEST_F(PersonTest, TraitsAreBitsAndTheirNumbersAreChecked)
{
    auto person = MakePerson({2, 2, 2, 2, 2, 2, 2});
    person->addTrait(trait_Daring);
    person->addTrait(trait_Returner);
    EXPECT_TRUE(person->hasTrait(trait_Daring));
    // TraitMask(n) is the bit of trait n, so two traits together are the OR of their bits.
    EXPECT_EQ(person->traits(), TraitMask(trait_Daring) | TraitMask(trait_Returner));
    person->removeTrait(trait_Daring);
    EXPECT_FALSE(person->hasTrait(trait_Daring));
    // Both calls refuse a number past the last trait, but only hasTrait() puts the number into its
    // message.
    EXPECT_EQ(FailedAssertion([&] { person->addTrait(56); }), QStringLiteral("valid TraitBit"));
    EXPECT_EQ(FailedAssertion([&] { person->hasTrait(60); }), QStringLiteral("valid TraitBit 60"));
    // A trait's displayed name need not be its enumerator: the first three have a text of their
    // own, the last two keep theirs.
    EXPECT_EQ(TraitName(trait_ToldYouSo), QStringLiteral("Hindsight"));
    EXPECT_EQ(TraitName(trait_Proverbial), QStringLiteral("SongQuoter"));
    EXPECT_EQ(TraitName(trait_Featured), QStringLiteral("☆"));
    EXPECT_EQ(TraitName(trait_AntiVerdani), QStringLiteral("AntiVerdani"));
    EXPECT_EQ(TraitName(trait_Returner), QStringLiteral("Returner"));
}

TEST_F(PersonTest, ARandomTraitIsOneOfTheEligibleTraitsOrNone)
{
    auto person = MakePerson({2, 2, 2, 2, 2, 2, 2});
    // Featured and Returner are not eligible, so this person has traits but none to draw. The
    // answer has to come without a roll, as a wasted draw would shift the random numbers of
    // whatever is rolled next.
    person->replaceTraits(TraitMask(trait_Featured) | TraitMask(trait_Returner));
    const quint32 draws = RandomDrawCount();
    EXPECT_EQ(person->randomTrait(), std::nullopt);
    EXPECT_EQ(RandomDrawCount(), draws);
    person->replaceTraits(TraitMask(trait_Featured) | TraitMask(trait_Harsh) | TraitMask(trait_Poetic));
    QSet<int> seen;
    // The unchecked dereference relies on the mask holding an eligible trait. A roll hits either
    // of the two equally often, so the chance that 60 calls miss one of them is 2 to the power of
    // -59.
    for (int i = 0; i < 60; ++i) seen.insert(*person->randomTrait());
    EXPECT_EQ(seen, (QSet<int>{trait_Harsh, trait_Poetic}));

    // The die is rolled until it names an eligible trait: the same seed gives the same rolls,
    // and the draws taken are the rolls made.
    for (quint32 seed : {7u, 99u, 4242u}) {
        SCOPED_TRACE(seed);
        SeedRandom(seed, 0);
        // -1 is no trait number, so the loop rolls at least once. rollSides counts from 1, and the
        // minus one below turns a roll into a trait number from 0.
        int expected = -1;
        quint32 rolls = 0;
        while (expected != trait_Harsh && expected != trait_Poetic) {
            expected = Dice::rollSides(kTraitCount) - 1;
            ++rolls;
        }
        // Seeding again starts the same sequence over and puts the draw count back to zero, so the
        // count checked below is that of randomTrait() alone.
        SeedRandom(seed, 0);
        EXPECT_EQ(person->randomTrait(), expected);
        EXPECT_EQ(RandomDrawCount(), rolls);
    }

    // Dice forced to one face that names no eligible trait: the search gives up.
    Dice::setDicePreference(-1);
    // With a fixed die, rolling until an eligible trait comes up would never end, so randomTrait()
    // has to stop by itself, although Harsh and Poetic are there to be found.
    EXPECT_EQ(person->randomTrait(), std::nullopt);
    // The forced face is the lowest: a roll of 1 names trait 0, so the same die finds a trait once
    // the person has that one.
    person->addTrait(0);
    EXPECT_EQ(person->randomTrait(), 0);
    // The preference belongs to Dice, not to the person, so it is put back for later rolls. A
    // failed EXPECT does not leave the test, so this line is still reached.
    Dice::setDicePreference(0);
}

TEST_F(PersonTest, BonusesCombineStandingAndOneTimeParts)
{
    auto person = MakePerson({2, 2, 2, 2, 2, 2, 2});
    EXPECT_EQ(person->bonusVs(QStringLiteral("Ogres")), 0);
    // The standing bonus goes in before the one-time one. The other way round, addBonusVs would
    // take the pending 1 into its own value and the second read below would give 3 instead of 2.
    person->addBonusVs(2, QStringLiteral("Ogres"));
    person->addBonusNextVs(1, QStringLiteral("Ogres"));
    // bonusVs() changes what it reads: the first call gives 2 + 1 and uses up the one-time part.
    EXPECT_EQ(person->bonusVs(QStringLiteral("Ogres")), 3);
    EXPECT_EQ(person->bonusVs(QStringLiteral("Ogres")), 2);

    person->addBonusVs(4, QStringLiteral("ANY"));
    // One call uses one of the pending 2: Trolls get 4 + 1 and TESTEE gets the other 1, which
    // leaves nothing for the second TESTEE call.
    person->addBonusNextVs(2, QStringLiteral("ANY"));
    EXPECT_EQ(person->bonusVs(QStringLiteral("Trolls")), 5);  // ANY and one of nextANY
    EXPECT_EQ(person->bonusVs(QStringLiteral("TESTEE")), 1);  // never ANY, but nextANY
    EXPECT_EQ(person->bonusVs(QStringLiteral("TESTEE")), 0);

    // Adding folds in what is pending at that moment.
    person->addBonusNextVs(1, QStringLiteral("Elves"));
    person->addBonusVs(1, QStringLiteral("Elves"));
    // The new 1, the standing 4 for ANY and the pending 1 make 6. The pending part lies under the
    // name with "next" before it, and that entry has to go or it would count again.
    EXPECT_EQ(person->bonuses()->value(QStringLiteral("Elves")), 1 + 4 + 1);
    EXPECT_FALSE(person->bonuses()->contains(QStringLiteral("nextElves")));
}

TEST_F(PersonTest, PredicatesFollowStateLocationAndAge)
{
    auto person = MakePerson({2, 2, 2, 2, 2, 2, 2});
    EXPECT_TRUE(person->isAvailable());
    // Age 0 alone makes a person dead. The age is set back because the rows below need someone
    // alive.
    person->setAge(0);
    EXPECT_TRUE(person->isDead());
    person->setAge(30);
    // Being at home is not enough to be available, as the drumming row shows. availableOrOnScreen
    // accepts what available does and the mission scene besides.
    struct Case {
        int location;
        bool home;
        bool absent;
        bool available;
        bool availableOrOnScreen;
    };
    const Case cases[] = {
        {loc_Home, true, false, true, true},          {loc_HomeOnScreen, true, false, true, true},
        {loc_Drumming, true, false, false, false},    {loc_MissionScene, false, false, false, true},
        {loc_Away, false, false, false, false},       {loc_GoneForGood, false, true, false, false},
        {loc_MarriedOut, false, true, false, false},  {loc_Child, false, true, false, false},
    };
    for (const Case& c : cases) {
        person->setLocation(c.location);
        EXPECT_EQ(person->isHome(), c.home) << c.location;
        EXPECT_EQ(person->permanentlyAbsent(), c.absent) << c.location;
        EXPECT_EQ(person->isAvailable(), c.available) << c.location;
        EXPECT_EQ(person->isAvailableOrOnScreen(), c.availableOrOnScreen) << c.location;
    }
    // The table counts loc_Child as permanently absent, yet aliveOrChild() accepts it.
    person->setLocation(loc_Child);
    EXPECT_TRUE(person->aliveOrChild());
    // Back at home, so that the sickness alone can make the person unavailable.
    person->setLocation(loc_Home);
    person->setSick(2);
    EXPECT_FALSE(person->isHealthy());
    EXPECT_FALSE(person->isAvailable());
    person->setDeity(11);
    EXPECT_TRUE(person->isTrickster());
    EXPECT_TRUE(person->isShamanic());
    // isShamanic() depends on world.code as well as on the person: the same deity 11 counts with
    // the fixture's own code but not with 2.
    world.code = 2;
    EXPECT_FALSE(person->isShamanic());
    person->setGender(kFemale);
    EXPECT_EQ(person->title(), QStringLiteral("queen"));
    EXPECT_EQ(person->titleCap(), QStringLiteral("Queen"));
}

TEST_F(PersonTest, LocationChangesTellThePlayerClanExceptAroundTheMissionScene)
{
    CouncilClan* clan = makePlayerClan();
    auto person = MakePerson({2, 2, 2, 2, 2, 2, 2});
    // Four calls give one entry. A new person is at home already, the move to Exploring is told
    // with index 3, and the moves into and out of the mission scene are not told.
    person->setLocation(loc_Home);
    person->setLocation(loc_Exploring);
    person->setLocation(loc_MissionScene);
    person->setLocation(loc_Home);
    EXPECT_EQ(clan->relocated, QList<int>{3});
}

TEST_F(PersonTest, BecomingIneligibleLeavesTheCouncil)
{
    CouncilClan* clan = makePlayerClan();
    auto person = MakePerson({2, 2, 2, 2, 2, 2, 2});
    person->setRingPosition(4);
    person->setYearsOnRing(3);
    // Zero means eligible and leaves the seat alone.
    person->setIneligible(0);
    EXPECT_EQ(person->ringPosition(), 4);
    person->setIneligible(5);
    // The clan hears the seat the person had, 4, not the -1 that stands there afterwards.
    EXPECT_EQ(clan->vacated, QList<int>{4});
    EXPECT_EQ(person->ringPosition(), -1);
    EXPECT_EQ(person->yearsOnRing(), 0);
}

TEST_F(PersonTest, RepAndFactionKeepTheirRanges)
{
    auto person = MakePerson({2, 2, 2, 2, 2, 2, 2});
    EXPECT_EQ(person->rep(), 5);
    person->setRep(14);
    EXPECT_EQ(person->rep(), 10);
    person->setRep(-3);
    EXPECT_EQ(person->rep(), 1);
    person->setFaction(faction_Royalist);
    // A faction is kept as its number, 38 here. 7 lies below that and is still refused, so the
    // check is more than an upper limit; unlike rep, a bad faction is not moved into range.
    EXPECT_EQ(person->faction(), 38);
    EXPECT_EQ(FailedAssertion([&] { person->setFaction(7); }), QStringLiteral("invalid Morvain faction 7"));
}

TEST_F(PersonTest, ScriptsReachEveryPropertyByName)
{
    auto person = MakePerson({2, 3, 2, 2, 2, 2, 2});
    // "illuminated" is another key for the stance, so what is written under it comes back from
    // stance().
    person->setValueForKey(4, QStringLiteral("illuminated"));
    EXPECT_EQ(person->stance(), 4);
    EXPECT_DOUBLE_EQ(person->valueForKey(QStringLiteral("combat")).toDouble(), 3);
    EXPECT_EQ(person->valueForKey(QStringLiteral("title")).toString(), QStringLiteral("king"));
    EXPECT_TRUE(person->valueForKey(QStringLiteral("isAvailable")).toBool());
    EXPECT_THROW(person->setValueForKey(1, QStringLiteral("isDead")), NSUnknownKeyException);
}

TEST_F(PersonTest, TheSavedRecordReadsBackWhole)
{
    // Two lineages, so that the family saved below is the second and a reader that fell back to
    // the first would be noticed.
    Lineage::addLineageWithName(QStringLiteral("Ashgrove"), QStringLiteral("Ashgroves"));
    Lineage::addLineageWithName(QStringLiteral("Coldwater"), QStringLiteral("Coldwaters"));
    // 7.25 is over both skill limits: the record has to carry the stored numbers, not the capped
    // ones that skill() returns.
    auto person = MakePerson({1.25, 2.5, 3.75, 4, 5.5, 6.125, 7.25});
    person->setKnownHero(true);
    // Set to true so that the false read back below shows that the record does not carry this
    // flag.
    person->setProlog(true);
    person->setNickname(QStringLiteral("the Tall"));
    person->setFaction(faction_Realist);
    person->setIneligibleChief(2);
    person->setStance(6);
    person->setRingPosition(3);
    person->setState(state_Dead);
    person->setTraits(TraitMask(trait_Daring) | TraitMask(trait_Featured));
    person->assignFamily(Lineage::lineageWithKey(2));
    person->addBonusVs(3, QStringLiteral("Ogres"));
    auto back = std::make_unique<Person>();
    roundTrip([&](SaveFile& f) { person->saveTo(f); }, [&](SaveFile& f) { back->initFrom(f); });
    for (const QString& key : {QStringLiteral("knownHero"), QStringLiteral("age"), QStringLiteral("clan"),
                               QStringLiteral("deity"), QStringLiteral("faceType"), QStringLiteral("gender"),
                               QStringLiteral("index"), QStringLiteral("faction"), QStringLiteral("rep"),
                               QStringLiteral("ineligibleChief"), QStringLiteral("stance"), QStringLiteral("state"),
                               QStringLiteral("ringPosition"), QStringLiteral("name"), QStringLiteral("nickname"),
                               QStringLiteral("baseFace"), QStringLiteral("traits")})
        EXPECT_EQ(back->valueForKey(key), person->valueForKey(key)) << key.toStdString();
    // Slot 0 comes before the first skill but is compared as well; a record with something other
    // than 0 there is refused on loading.
    for (int s = 0; s <= kSkillCount; ++s) EXPECT_EQ(back->storedSkill(s), person->storedSkill(s)) << s;
    EXPECT_FALSE(back->prolog());
    EXPECT_FALSE(back->isLoading());
    EXPECT_EQ(back->family(), Lineage::lineageWithKey(2));
    EXPECT_EQ(back->bonuses(), person->bonuses());
}

TEST_F(PersonTest, APersonWithoutFamilyOrBonusesReadsBackWithoutThem)
{
    auto person = MakePerson({2, 2, 2, 2, 2, 2, 2});
    std::unique_ptr<Person> back;
    roundTrip([&](SaveFile& f) {
                  person->saveTo(f);
                  // -1 in place of a record stands for no person, and personFrom() turns it into
                  // null. The reads below have to follow the order of these writes.
                  f.outputInt32(-1);
              },
              [&](SaveFile& f) {
                  back = Person::personFrom(f);
                  EXPECT_EQ(Person::personFrom(f), nullptr);
              });
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->family(), nullptr);
    // Having no bonuses is an empty optional, not an empty map.
    EXPECT_FALSE(back->bonuses().has_value());
}

TEST_F(PersonTest, LoadingDoesNotTellThePlayerClan)
{
    CouncilClan* clan = makePlayerClan();
    auto person = MakePerson({2, 2, 2, 2, 2, 2, 2});
    person->setLocation(loc_Exploring);
    // The move to Exploring was itself told to the clan; clearing that leaves only what loading
    // would add.
    clan->relocated.clear();
    auto back = std::make_unique<Person>();
    roundTrip([&](SaveFile& f) { person->saveTo(f); }, [&](SaveFile& f) { back->initFrom(f); });
    EXPECT_EQ(back->location(), loc_Exploring);
    EXPECT_TRUE(clan->relocated.isEmpty());
}

TEST_F(PersonTest, ACorruptRecordIsRefusedWithItsName)
{
    Lineage::addLineageWithName(QStringLiteral("Ashgrove"), QStringLiteral("Ashgroves"));
    struct Case {
        const char* what;
        // The setters used here store a value out of range without complaint, so it reaches the
        // file and the load is what refuses it.
        std::function<void(Person&)> corrupt;
        const char* reason;
    };
    // NaN compares false with both ends of a range, so a check for too small or too large would
    // let it pass. The traits row widens the 1 to 64 bits first, as an int cannot be shifted by
    // 60.
    const Case cases[] = {
        {"state", [](Person& p) { p.setState(7); }, "state 7 out of range"},
        {"seat", [](Person& p) { p.setRingPosition(9); }, "ringPosition 9 out of range"},
        {"clan", [](Person& p) { p.setClan(0); }, "clan 0 out of range"},
        {"index", [](Person& p) { p.setIndex(-2); }, "index -2 out of range"},
        {"face", [](Person& p) { p.setFaceType(40); }, "faceType 40 out of range"},
        {"gender", [](Person& p) { p.setGender(3); }, "gender 3"},
        {"skill", [](Person& p) { p.setStoredSkill(3, std::numeric_limits<double>::quiet_NaN()); }, "skill 3"},
        {"slot 0", [](Person& p) { p.setStoredSkill(0, 1); }, "skill 0"},
        {"traits", [](Person& p) { p.setTraits(quint64(1) << 60); }, "traits"},
        {"family", [](Person& p) { p.assignFamily(Lineage::lineageWithKey(1)); }, "family 1 out of range"},
    };
    for (const Case& c : cases) {
        // A fresh person for each row, so that one value is wrong and the reason can be pinned to
        // it.
        auto person = MakePerson({2, 2, 2, 2, 2, 2, 2});
        c.corrupt(*person);
        const QString path = QDir::temp().filePath(QStringLiteral("corrupt-person.vh"));
        WriteSaveFile(path, [&](SaveFile& file) { person->saveTo(file); });
        // Family 1 has to exist while the person is saved and be gone when the record is loaded.
        // The reset also takes the lineage from later rows, so this row stands last.
        if (QLatin1String(c.what) == QLatin1String("family")) Lineage::reset();
        SaveFile file;
        file.openForLoadFrom(path);
        Person back;
        const QString reason = FailureOf<SavedRecordException>([&] { back.initFrom(file); }, QString());
        file.close();
        QFile::remove(path);
        EXPECT_TRUE(reason.contains(QStringLiteral("Saved person"))) << c.what << ": " << reason.toStdString();
        EXPECT_TRUE(reason.contains(QLatin1String(c.reason))) << c.what << ": " << reason.toStdString();
    }
}
