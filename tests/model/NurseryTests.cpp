// Nurseries: loading a culture, the compiled tables, making people (deterministic under one
// seed), name pools and their locks, faces in use handed out last, families, the fix-ups,
// named women, and the saved decks and pools.
#include "ModelTestSupport.h"

#include "utilities/Log.h"
#include "model/NurseryTables.h"
#include "model/SaskaronNursery.h"

namespace {

// Builds the fixture path from the culture's name, so "Melkarinor" reads
// lua/culture_Melkarinor.lua, and passes the same name on as the culture to make. The final 1 is
// the argument that the trait cases further down vary through their code field. The result is null
// when loading fails, as "broken" shows, so a caller has to check it before use.
std::unique_ptr<Nursery> LoadCulture(const char* culture)
{
    return Nursery::initWithDataFile(FixturePath(QStringLiteral("lua/culture_%1.lua").arg(QLatin1String(culture))),
                                     QLatin1String(culture), 1);
}

class NurseryTest : public ModelTest {
protected:
    // The base fixture goes first because it prepares the world that the last line writes to. The
    // assertion sits before that line so that a culture that failed to load stops the setup there,
    // and a null nursery is not handed to the world.
    void SetUp() override
    {
        ModelTest::SetUp();
        first = LoadCulture("Melkarinor");
        ASSERT_NE(first, nullptr);
        world.defaultNursery = first.get();
    }

    // A person filled by the nursery, as the player clan's constructor fills one.
    std::unique_ptr<Person> newPerson(Nursery& nursery, bool canBeTrickster = true)
    {
        auto person = std::make_unique<Person>();
        person->setClan(1);
        nursery.initializePerson(*person, 4, canBeTrickster);
        return person;
    }

    // Owns the nursery. The world gets only the raw pointer from SetUp, so replacing or resetting
    // this in a test would leave world.defaultNursery pointing at a destroyed object.
    std::unique_ptr<Nursery> first;
};

}  // namespace

TEST_F(NurseryTest, ACultureLoadsItsNamesAndTheFirstCultureHasNoFamilies)
{
    EXPECT_EQ(first->name(), QStringLiteral("Melkarinor"));
    EXPECT_EQ(first->plural(), QStringLiteral("Melkarinori"));
    EXPECT_EQ(first->maleNames().count(), 12);
    EXPECT_EQ(first->femaleNames().count(), 10);
    EXPECT_EQ(first->maleNames().unlockTurn(QStringLiteral("Arndal")), 0);
    // Lineage is asked through static calls, so the count belongs to no single nursery. It is 0
    // here because loading this culture registers none; loading Saskaron in a later test brings it
    // to 7.
    EXPECT_EQ(Lineage::lineageCount(), 0);
    // A deck can be absent or present but empty, and the two differ. On a fresh nursery the face
    // deck has no value at all, while the farmers' deck has a value that is an empty list, which
    // is why the next line may dereference it.
    EXPECT_FALSE(first->deck(Nursery::deck_Faces).has_value());
    EXPECT_TRUE(first->deck(Nursery::deck_Farmers)->isEmpty());
    // Both kinds of failure, a culture script that does not load and a path that does not exist,
    // come back as null and not as an exception.
    EXPECT_EQ(LoadCulture("broken"), nullptr);
    EXPECT_EQ(Nursery::initWithDataFile(QStringLiteral("/nowhere/culture.lua"), QStringLiteral("X"), 1), nullptr);
}

TEST_F(NurseryTest, TheTablesHaveTheirSizesAndNoMaskHoldsTraitZero)
{
    const NurseryTables& one = FirstCultureTables();
    const NurseryTables& two = SecondCultureTables();
    EXPECT_EQ(one.faces.size(), 43u);
    EXPECT_EQ(two.faces.size(), 50u);
    EXPECT_EQ(one.personalities.size(), 507u);
    EXPECT_EQ(two.personalities.size(), 444u);
    EXPECT_TRUE(one.sets[sets_Shamans].empty());
    EXPECT_EQ(two.sets[sets_Shamans].size(), 5u);
    // Compares addresses, not contents: the two cultures must share one hunters' table. Giving the
    // second culture its own copy would fail here even if the entries were equal.
    EXPECT_EQ(two.sets[sets_Hunters].data(), one.sets[sets_Hunters].data());
    for (const NurseryTables* tables : {&one, &two}) {
        // Created anew for each culture, so a personality mask may occur in both tables but not
        // twice in one.
        QSet<quint64> seen;
        for (quint64 mask : tables->personalities) {
            EXPECT_FALSE(mask & TraitMask(0));
            EXPECT_FALSE(seen.contains(mask));
            seen.insert(mask);
        }
        // Every face's occupation has sets for the face's gender.
        for (const NurseryFace& face : tables->faces) {
            // A face's type picks its skill set table, and a set fits if it is marked 'e', for
            // either gender, or carries the face's own gender. A face without a fitting set would
            // leave nothing to draw for the person who gets it.
            bool usable = false;
            for (const ReligionSkillSet& set : tables->sets[SetTableForFaceType(face.type)])
                usable = usable || set.gender == 'e' || set.gender == face.gender;
            EXPECT_TRUE(usable) << face.image;
        }
    }
    EXPECT_EQ(two.personalities[0], TraitMask(trait_AntiEnemy) | TraitMask(trait_AntiRam) | TraitMask(trait_AntiWheel));
}

TEST_F(NurseryTest, NewPeopleAreDeterministicUnderOneSeed)
{
    // Reseeding alone would not repeat the people, because the draws also depend on what is left
    // in the nursery's decks and pools. So each run seeds first and then loads a nursery of its
    // own.
    auto draw = [this] {
        SeedRandom(4242, 0);
        auto nursery = LoadCulture("Melkarinor");
        QStringList people;
        // An entry joins the description of one new person to the deity of another, so the 30
        // entries use 60 people from the same nursery.
        for (int i = 0; i < 30; ++i) people.append(newPerson(*nursery)->description() + QStringLiteral(" ") +
                                                   QString::number(newPerson(*nursery)->deity()));
        return people;
    };
    const QStringList once = draw();
    EXPECT_EQ(draw(), once);
    // Guards against a trivial pass: two runs would also agree if the nursery kept making the same
    // person. The set has as many members as the list only when no entry repeats.
    EXPECT_EQ(QSet<QString>(once.begin(), once.end()).size(), once.size());
}

TEST_F(NurseryTest, NewPeopleAreFilledWhole)
{
    QSet<int> ages;
    for (int i = 0; i < 120; ++i) {
        // Passing false forbids tricksters, which the check on the face type below relies on.
        auto person = newPerson(*first, false);
        ages.insert(person->age());
        EXPECT_NE(person->deity(), 0);
        EXPECT_NE(person->traits(), 0u);
        EXPECT_NE(person->faceType(), face_Trickster);
        EXPECT_TRUE(person->gender() == kMale || person->gender() == kFemale);
        const NamePool& pool = person->gender() == kFemale ? first->femaleNames() : first->maleNames();
        EXPECT_TRUE(pool.contains(person->name()));
        for (int s = kSkillFirst; s <= kSkillCount; ++s) EXPECT_GE(person->storedSkill(s), 1.0);
        EXPECT_FALSE(person->gender() == kMale && person->hasTrait(trait_Matriarchal));
    }
    // Comparing whole sets checks two things at once: no age falls outside 17 to 22, and 120
    // people are enough to meet each of the six ages.
    EXPECT_EQ(ages, (QSet<int>{17, 18, 19, 20, 21, 22}));
}

TEST_F(NurseryTest, AStaleFaceDeckIsCleanedUp)
{
    // The first culture has 43 faces, numbered 0 to 42, so 50 points past the table while 3 and 7
    // are still good.
    first->setDeck(Nursery::deck_Faces, QList<qint32>{3, 7, 50});
    LogCapture log;
    const int face = first->faceIndexForGender(0, true);
    EXPECT_TRUE(log.contains(QStringLiteral("Cleaning up stale face 50 (there are only 43)")));
    EXPECT_GE(face, 0);
    EXPECT_LT(face, 43);
    // The stale deck is not merely trimmed. Dropping 50 and drawing once from 3 and 7 would leave
    // one card; 42 is a full deck of 43 less the face just drawn.
    EXPECT_EQ(first->deck(Nursery::deck_Faces)->size(), 42);
}

TEST_F(NurseryTest, TricksterFacesAreAvoidedWhenAsked)
{
    // Only tricksters left: the deck starts again.
    first->setDeck(Nursery::deck_Faces, QList<qint32>{31, 32});
    LogCapture log;
    const int face = first->faceIndexForGender(0, false);
    EXPECT_NE(FirstCultureTables().faces[size_t(face)].type, face_Trickster);
    EXPECT_TRUE(log.contains(QStringLiteral("All remaining faces are Tricksters")));
}

TEST_F(NurseryTest, FacesOfLivingLeadersAreHandedOutLast)
{
    CouncilClan* player = makePlayerClan();
    for (const char* face : {"herd1", "war3"}) {
        auto leader = Person::initWithClan(1, QStringLiteral("L"), kMale, QLatin1String(face), 2, 4, player->newPersonIndex());
        // This constructor leaves the age at 0, which counts as not living, so without this line
        // the two faces would not be held back.
        leader->setAge(30);
        player->addLeader(std::move(leader));
    }
    auto dead = Person::initWithClan(1, QStringLiteral("D"), kMale, QStringLiteral("lore1"), 5, 4, player->newPersonIndex());
    player->addLeader(std::move(dead));  // age 0: not living
    QList<int> drawn;
    // With 43 faces in the table, 43 draws use up exactly one deck. Two faces belong to living
    // leaders, so the other 41 come first, and mid(41) picks out the two that were held back. The
    // dead leader's face is among the first 41.
    for (int i = 0; i < 43; ++i) drawn.append(first->faceIndexForGender(0, true));
    EXPECT_EQ(drawn.mid(41), (QList<int>{37, 0}));  // war3, then herd1: the order they were found, from the end
    EXPECT_EQ(QSet<int>(drawn.begin(), drawn.end()).size(), 43);
}

TEST_F(NurseryTest, NamePoolsLockAndUnlock)
{
    NamePool pool = NamePool::withNames({QStringLiteral("Ann"), QStringLiteral("Bea")});
    // True asks for a name held with no end turn, marked kNameHeld; false, two lines down, only
    // lets the name rest for a while. The pool has two names, so the second draw has to give the
    // other one.
    const QString held = pool.randomNameLocked(true, 5);
    EXPECT_EQ(pool.unlockTurn(held), kNameHeld);
    const QString rested = pool.randomNameLocked(false, 5);
    EXPECT_NE(rested, held);
    // The name was drawn at turn 5 and is locked through turn 7, then free from turn 8. At turn 7
    // one name is held and the other still resting, so the whole pool counts as locked.
    EXPECT_TRUE(pool.isNameLockedAt(rested, 7));
    EXPECT_FALSE(pool.isNameLockedAt(rested, 8));
    EXPECT_TRUE(pool.allLockedAt(7));
    const QMap<QString, qint32> before = pool.entries();
    pool.randomNameLocked(true, 7);  // every name is locked: any name, nothing changes
    EXPECT_EQ(pool.entries(), before);
    pool.unlockName(held);
    EXPECT_EQ(pool.unlockTurn(held), 0);
    // Locking a name the pool does not have must not add it, or a misspelt name would later be
    // given to a person.
    pool.lockName(QStringLiteral("Cyd"), 4);
    EXPECT_FALSE(pool.contains(QStringLiteral("Cyd")));
    pool.unlockAll();
    EXPECT_FALSE(pool.allLockedAt(0));

    // The nursery's lockName takes a number of turns and not a turn: counted from game time 20, a
    // lock of 6 ends at turn 26. It is called without a gender, and Eira is found in the female
    // pool. An unknown name returns false and is logged.
    world.gameTime = 20;
    LogCapture log;
    EXPECT_TRUE(first->lockName(QStringLiteral("Eira"), 6));
    EXPECT_EQ(first->femaleNames().unlockTurn(QStringLiteral("Eira")), 26);
    EXPECT_FALSE(first->lockName(QStringLiteral("Zed"), 6));
    EXPECT_TRUE(log.contains(QStringLiteral("ERROR: name 'Zed' not found in lockName!")));
    first->unlockName(QStringLiteral("Eira"));
    EXPECT_EQ(first->femaleNames().unlockTurn(QStringLiteral("Eira")), 0);
    first->unlockName(QStringLiteral("Zed"));
    EXPECT_TRUE(log.contains(QStringLiteral("ERROR: name 'Zed' not found in unlockName!")));
}

TEST_F(NurseryTest, TheSecondCultureKeepsSevenOfItsFamilies)
{
    auto second = LoadCulture("Saskaron");
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(Lineage::lineageCount(), 7);
    for (int key = 1; key <= 7; ++key) EXPECT_EQ(Lineage::lineageWithKey(key)->key(), key);
    // The downcast relies on the culture's name having made initWithDataFile build the
    // SaskaronNursery subclass.
    auto* saskaron = static_cast<SaskaronNursery*>(second.get());
    QStringList fourteen;
    for (int i = 0; i < 14; ++i) fourteen.append(QStringLiteral("F%1").arg(i));
    EXPECT_EQ(FailedAssertion([&] { saskaron->setFamilies(fourteen); }), QStringLiteral("right number"));
}

TEST_F(NurseryTest, TheFixUps)
{
    Person person;
    person.setGender(kMale);
    // A man drawn as Matriarchal becomes Patriarchal.
    const QList<qint32> personalities = [] {
        // Looks up the table index of the mask with exactly these two traits, so the test does not
        // depend on where it stands. An empty list means the table no longer has that mask, which
        // the assertion below reports.
        const auto& masks = FirstCultureTables().personalities;
        for (size_t i = 0; i < masks.size(); ++i)
            if (masks[i] == (TraitMask(trait_Matriarchal) | TraitMask(trait_Optimist))) return QList<qint32>{qint32(i)};
        return QList<qint32>();
    }();
    ASSERT_EQ(personalities.size(), 1);
    // A deck of one card leaves the draw no choice, so the person is sure to get the Matriarchal
    // mask that has to be corrected. Optimist must come through unchanged.
    first->setDeck(Nursery::deck_Personalities, personalities);
    first->assignPersonalityTraitsTo(person, nullptr);
    EXPECT_EQ(person.traits(), TraitMask(trait_Patriarchal) | TraitMask(trait_Optimist));

    struct Case {
        const char* what;
        char faceGender;
        int faceType;
        int deity;
        int expected;
    };
    // The clan's deity is 9, the last argument of the call below. The person stays the same man
    // throughout and only the face's gender changes, so the rows for women show that
    // fixReligionFor goes by the face and not by the person: the same 204 gives 9 for an 'M' noble
    // and stays 204 for an 'F' noble.
    const Case religion[] = {
        {"male noble of 204 takes the clan's deity", 'M', face_Noble, 204, 9},
        {"male noble of 4 takes 204", 'M', face_Noble, 4, 204},
        {"female noble keeps hers", 'F', face_Noble, 204, 204},
        {"male crafter", 'M', face_Crafter, 0, 9},
        {"female crafter", 'F', face_Crafter, 0, 3},
        {"male farmer of 2", 'M', face_Farmer, 2, 210},
        {"female farmer of 210", 'F', face_Farmer, 210, 3},
        {"female warrior", 'F', face_Warrior, 202, 209},
        {"healer unchanged", 'F', face_Healer, 5, 5},
    };
    for (const Case& c : religion) {
        person.setDeity(c.deity);
        const NurseryFace face{c.faceGender, "x", c.faceType};
        first->fixReligionFor(person, face, 9);
        EXPECT_EQ(person.deity(), c.expected) << c.what;
    }
    SaskaronNursery second(1);
    // The horse trait remains on the person for the four Saskaron checks that follow, because
    // fixReligionFor looks at the traits as well as the face.
    person.replaceTraits(TraitMask(trait_PureHorse));
    person.setDeity(3);
    second.fixReligionFor(person, NurseryFace{'M', "x", face_Farmer}, 9);
    EXPECT_EQ(person.deity(), 103);  // a male farmer's 3 becomes 103, which the horse lovers keep
    person.setDeity(3);
    second.fixReligionFor(person, NurseryFace{'M', "x", face_Hunter}, 9);
    EXPECT_EQ(person.deity(), 102);
    // The deity is not set again here, so the huntress starts from the 102 that the previous call
    // left.
    second.fixReligionFor(person, NurseryFace{'F', "x", face_Hunter}, 9);
    EXPECT_EQ(person.deity(), 102);  // a huntress takes 104, which the horse lovers turn to 102
    person.setDeity(6);
    second.fixReligionFor(person, NurseryFace{'M', "x", face_Hunter}, 9);
    EXPECT_EQ(person.deity(), 103);

    struct TraitCase {
        const char* what;
        int code;
        int deity;
        int gender;
        quint64 traits;
        quint64 expected;
    };
    const TraitCase traits[] = {
        {"a peaceful healer", 1, 5, kMale, TraitMask(trait_Warlike), TraitMask(trait_Peaceful)},
        {"a fearless warrior of the later chapter", 2, 4, kMale, TraitMask(trait_Fearful) | TraitMask(trait_AntiEnemy),
         TraitMask(trait_AntiEnemy) | TraitMask(trait_AntiUndead)},
        {"this chapter keeps fear", 1, 4, kMale, TraitMask(trait_Fearful), TraitMask(trait_Fearful)},
        {"warlike worshippers", 1, 208, kMale, TraitMask(trait_Peaceful) | TraitMask(trait_Insecure),
         TraitMask(trait_Warlike) | TraitMask(trait_Spendthrift)},
        {"a trickster's seeking", 1, 11, kMale, TraitMask(trait_GodSeeker) | TraitMask(trait_GoldenCity),
         TraitMask(trait_Individual) | TraitMask(trait_Arbitrary)},
        {"a trickster's seeking with company", 1, 11, kMale, TraitMask(trait_GodSeeker) | TraitMask(trait_GoatFan),
         TraitMask(trait_GoatFan) | TraitMask(trait_Daring) | TraitMask(trait_Arbitrary)},
        {"no goats for the herd deity", 1, 2, kFemale, TraitMask(trait_GoatFan) | TraitMask(trait_Harsh),
         TraitMask(trait_Matriarchal) | TraitMask(trait_Harsh)},
        {"no goats and already matriarchal", 1, 102, kFemale, TraitMask(trait_GoatFan) | TraitMask(trait_Matriarchal),
         TraitMask(trait_Matriarchal) | TraitMask(trait_Pragmatic)},
        {"traders are not xenophobes", 1, 10, kMale, TraitMask(trait_Xenophobe) | TraitMask(trait_Arbitrary),
         TraitMask(trait_Arbitrary) | TraitMask(trait_Optimist)},
    };
    for (const TraitCase& c : traits) {
        // The code is given when the culture is loaded, so each row needs its own nursery. The
        // same fearful man of deity 4 loses Fearful under code 2 and keeps it under code 1.
        auto nursery = Nursery::initWithDataFile(FixturePath(QStringLiteral("lua/culture_Melkarinor.lua")),
                                                 QStringLiteral("Melkarinor"), c.code);
        person.setDeity(c.deity);
        person.setGender(c.gender);
        person.replaceTraits(c.traits);
        nursery->fixTraitsFor(person);
        EXPECT_EQ(person.traits(), c.expected) << c.what;
    }
}

TEST_F(NurseryTest, SetsAreDrawnForTheRightGender)
{
    for (int i = 0; i < 40; ++i) {
        const ReligionSkillSet& set = first->randomReligionSkillSetFor('F', sets_Nobles);
        // Not compared with 'F', because a set marked 'e' serves both genders and is a right
        // answer too.
        EXPECT_NE(set.gender, 'M');
    }
    // The first culture's shaman table is empty, so this draw must stop at the assertion and not
    // index into nothing.
    EXPECT_EQ(FailedAssertion([&] { first->randomReligionSkillSetFor('M', sets_Shamans); }), QStringLiteral("at least 2"));
}

TEST_F(NurseryTest, ChiefsOfOtherClans)
{
    CouncilClan* player = makePlayerClan();
    Person chief;
    EXPECT_EQ(FailedAssertion([&] { first->initializePersonWithGender(chief, 0, *player); }),
              QStringLiteral("Invalid parameter not satisfying: !aClan.isPlayerClan"));
    // Odds of 100 and 0 take the chance out of the choice. The 0 passed to replaceChiefWithGender
    // below asks for no particular gender, so the clan's own odds decide it.
    Clan* men = Clan::clanWithName(QStringLiteral("Brannings"), QString(),
                                   ClanTemplate(QStringLiteral("b"), {{QStringLiteral("maleChiefOdds"), 100}}));
    Clan* women = Clan::clanWithName(QStringLiteral("Corlings"), QString(),
                                     ClanTemplate(QStringLiteral("c"), {{QStringLiteral("maleChiefOdds"), 0}}));
    for (int i = 0; i < 5; ++i) {
        men->replaceChiefWithGender(0);
        women->replaceChiefWithGender(0);
        EXPECT_EQ(men->bigCheese()->gender(), kMale);
        EXPECT_EQ(women->bigCheese()->gender(), kFemale);
        EXPECT_EQ(first->maleNames().unlockTurn(men->bigCheese()->name()), kNameHeld);
    }
    // Only the male pool is counted, which concerns the Brannings alone, since the Corlings'
    // chiefs are women. After five replacements just the present chief's name may still be held; a
    // name not given back would raise the count.
    int held = 0;
    for (qint32 turn : first->maleNames().entries()) held += turn == kNameHeld ? 1 : 0;
    EXPECT_EQ(held, 1);  // every replaced chief's name was given back
}

TEST_F(NurseryTest, TheSecondCultureAddsNamedWomen)
{
    CouncilClan* player = makePlayerClan();
    auto second = LoadCulture("Saskaron");
    EXPECT_EQ(FailedAssertion([&] { first->addPersonNamed(QStringLiteral("X"), 20, {}); }),
              QStringLiteral("addPersonNamed: not overridden"));
    // Tovik is put in family 3, which the new women must then stay out of. The family can be
    // looked up only because the second culture is already loaded.
    auto tovik = Person::initWithClan(1, QStringLiteral("Tovik"), kMale, QStringLiteral("war1"), 10, 4, player->newPersonIndex());
    tovik->setAge(40);
    tovik->assignFamily(Lineage::lineageWithKey(3));
    // Has to come before addLeader, since the move there empties the pointer that is dereferenced
    // here.
    world.setVariableToPerson(QStringLiteral("tovik"), *tovik);
    player->addLeader(std::move(tovik));
    // Repeated because the family is partly chance. If family 3 were not excluded and all seven
    // were equally likely, 20 women would still miss it about one time in twenty (6/7 to the 20th
    // power is roughly 0.046).
    for (int i = 0; i < 20; ++i) {
        const OSLValue value = second->addPersonNamed(QStringLiteral("Serelle"), 25, {});
        ASSERT_EQ(value.type(), OSLValue::kPerson);
        // The returned value carries only an index. Finding it in the player clan proves that the
        // woman was added there as well as created.
        const Person* woman = player->findPerson(value.personIndex());
        ASSERT_NE(woman, nullptr);
        EXPECT_EQ(woman->age(), 25);
        EXPECT_EQ(woman->gender(), kFemale);
        EXPECT_EQ(woman->face(), QStringLiteral("wheelm"));
        EXPECT_EQ(woman->deity(), 102);
        EXPECT_TRUE(woman->hasTrait(trait_Matriarchal));
        EXPECT_TRUE(woman->hasTrait(trait_Daring) || woman->hasTrait(trait_Harsh));
        ASSERT_NE(woman->family(), nullptr);
        EXPECT_NE(woman->family()->key(), 3);
    }
}

TEST_F(NurseryTest, DecksAndPoolsReadBack)
{
    // Making people uses up cards and locks names, and the timed lock on Arndal adds another kind
    // of entry. Without this the save would hold little more than what a fresh nursery has.
    for (int i = 0; i < 5; ++i) newPerson(*first);
    first->lockName(QStringLiteral("Arndal"), 7);
    auto back = LoadCulture("Melkarinor");
    roundTrip([&](SaveFile& f) { first->saveTo(f); }, [&](SaveFile& f) { back->loadFrom(f); });
    for (int d = 0; d < Nursery::kDeckCount; ++d)
        EXPECT_EQ(back->deck(Nursery::Deck(d)), first->deck(Nursery::Deck(d))) << d;
    EXPECT_EQ(back->maleNames().entries(), first->maleNames().entries());
    EXPECT_EQ(back->femaleNames().entries(), first->femaleNames().entries());
    // The next person is the same from both.
    SeedRandom(99, 0);
    const QString a = newPerson(*first)->description();
    // Seeded again so that both nurseries meet the same dice. Any difference between the two
    // people must then come from a deck or pool that was not restored.
    SeedRandom(99, 0);
    EXPECT_EQ(newPerson(*back)->description(), a);
}

TEST_F(NurseryTest, ADeckPastItsTableIsRefused)
{
    // The nobles' table has 15 entries, numbered 0 to 14, so 15 is the smallest index that must be
    // refused, while 2 is good.
    first->setDeck(Nursery::deck_Nobles, QList<qint32>{2, 15});
    auto back = LoadCulture("Melkarinor");
    const auto names = back->maleNames().entries();
    QString reason;
    roundTrip([&](SaveFile& f) { first->saveTo(f); },
              [&](SaveFile& f) {
                  // The exception is caught inside the reading callback, so that the rest of the
                  // record can be read past and the round trip can finish.
                  try {
                      back->loadFrom(f);
                  } catch (const SavedRecordException& e) {
                      reason = e.reason();
                      // Skip what the refused load left unread: the rest of the decks and the pools.
                      for (int d = Nursery::deck_Nobles + 1; d < Nursery::kDeckCount; ++d)
                          f.readArrayWithValues<qint32>(kInt32Value);
                      // Two dictionaries, one for the male and one for the female names, follow
                      // the decks in the record. These skips mirror the order in which saveTo
                      // writes, so a change to the saved layout has to be repeated here.
                      for (int pool = 0; pool < 2; ++pool) f.readDictionaryWithKeys<QString, qint32>(kStringKey, kInt32Value);
                  }
              });
    EXPECT_EQ(reason, QStringLiteral("Saved nursery Melkarinor: nobleIndices holds 15, the table has 15"));
    // A refused load must not leave half its data behind: the bad deck is not taken over, and the
    // names equal the copy made before loading.
    EXPECT_TRUE(back->deck(Nursery::deck_Nobles)->isEmpty());
    EXPECT_EQ(back->maleNames().entries(), names);
}
