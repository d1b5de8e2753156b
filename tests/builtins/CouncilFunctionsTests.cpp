// The council ring and the clan's people as scenes ask for them: the ring's members when they are
// away, wounded or of one sex, worshippers and trait holders on and off the ring, families on the
// ring, and the scenes that fill a seat or seat a new ring.
#include "PlayerClanFunctionTestSupport.h"

#include "model/Lineage.h"
#include "model/ModelLimits.h"

#include <array>

namespace {

// The fixture keeps no state of its own. Each test makes its own RingGame, and the table-driven
// tests make a fresh one per case, so wounds, deaths and seats set for one case cannot leak into
// the next.
class CouncilFunctionsTest : public SharedBundleTest<CouncilFunctionsTest> {
public:
    static QString scenes() { return playerClanScenes(); }
};

// The deity and the trait the tests look for; nobody else worships or shows them.
constexpr int kDeity = 3;
// Traits and deities are numbered apart, so sharing the value 3 with kDeity does not link them:
// newPerson takes the deity as a number but the trait as a flag.
constexpr int kTrait = 3;
constexpr int kOtherDeity = 1;
// Serves both as a faction number and as a trait number; the royalist test passes it to setFaction
// and to addTrait.
constexpr int kRoyalist = 38;

// A game whose people worship another deity and show no traits, with an empty ring; the tests
// add the people they need and seat them.
class RingGame : public PlayerClanGame {
public:
    RingGame()
    {
        // Runs once, over the people the base game already has. Without it one of them could
        // worship kDeity or show kTrait and be answered in place of the person a test added.
        // People added later keep what newPerson gives them.
        for (Person* person : player->leaders()) {
            person->setDeity(kOtherDeity);
            person->setTraits(0);
        }
        seat({});
    }
    // A new grown-up of the clan, at home and healthy.
    int newPerson(char gender, int deity = kOtherDeity, bool trait = false)
    {
        // The person joins the clan only at addLeader below, so nothing that searches the clan can
        // find them before that.
        auto person = Person::initWithClan(1, QStringLiteral("Member%1").arg(player->newPersonIndex()), gender,
                                           QStringLiteral("war1"), 0, deity, player->newPersonIndex());
        person->setAge(30);
        // A common baseline for the skill: a test that needs a best fighter raises one person
        // above 3.5, for example to 9 or 20.
        person->setCombat(3.5);
        if (trait) person->addTrait(kTrait);
        // Read before the move below, because person must not be used once it has been handed to
        // the clan.
        const int index = person->index();
        player->addLeader(std::move(person));
        return index;
    }
    // The people seated in seats 1, 2 ... in order; the other seats vacant.
    void seat(std::initializer_list<int> people)
    {
        // The array counts from 0 and the ring from 1, so seats[0] is seat 1, the chief's. Entries
        // left at -1 are vacant. The copy does not check its length, so pass at most kMaxRing
        // people.
        std::array<int, kMaxRing> seats;
        seats.fill(-1);
        std::copy(people.begin(), people.end(), seats.begin());
        player->setRing(seats, false);
    }
    // Dereferences the lookup without a check, so the index must belong to someone the clan still
    // holds. The dead still qualify: the new ring test reads its old members this way after they
    // have died.
    Person& p(int index) const { return *player->findPerson(index); }
    // The person indices of the answer, in order.
    static QList<int> indices(const OSLValue& value)
    {
        // A list and a single person carry different types, so both are turned into a list here.
        // Any other answer, zero included, becomes an empty list, and a comparison with the
        // expected people then fails visibly.
        if (value.type() == (OSLValue::kPerson | OSLValue::kList)) return value.list();
        if (value.type() == OSLValue::kPerson) return {value.integer()};
        return {};
    }
    // The available people of the clan in index order.
    QList<int> available() const
    {
        // Works out the expected answer from the model itself instead of from another scene
        // function, so RingMembers and ClanMembers are checked against an independent list.
        // Children are left out even when they count as available.
        QList<int> found;
        for (const Person* person : player->leaders())
            if (person->isAvailable() && person->location() != loc_Child) found.append(person->index());
        return found;
    }
};

TEST_F(CouncilFunctionsTest, TheRingsMembersAndWhenTheyAreAwayEveryoneAvailable)
{
    RingGame g;
    const int chief = g.newPerson('M');
    const int wounded = g.newPerson('F');
    const int away = g.newPerson('M');
    g.seat({chief, wounded, away});
    // Two different reasons for not being at hand, a wound and a location. Both people stay in
    // EntireRing and in RingCount (3), while RingMembers and RingAvailableCount keep only the
    // chief (1).
    g.p(wounded).setWounded(3);
    g.p(away).setLocation(loc_Away);
    EXPECT_EQ(RingGame::indices(g.call("EntireRing")), (QList<int>{chief, wounded, away}));
    EXPECT_EQ(RingGame::indices(g.call("RingMembers")), QList<int>{chief});
    EXPECT_EQ(g.callInteger("RingCount"), 3);
    EXPECT_EQ(g.callInteger("RingAvailableCount"), 1);
    EXPECT_EQ(g.callInteger("RingEntirelyVacant"), 0);

    // The chief was the last one at hand, so RingMembers now falls back to everyone available in
    // the clan. RingAvailableCount has no such fallback and drops to 0, as checked further down.
    g.p(chief).setSick(2);
    const QList<int> everyone = g.available();
    // Two empty lists would compare equal and prove nothing, so the test stops here unless
    // somebody in the clan is available.
    ASSERT_FALSE(everyone.isEmpty());
    EXPECT_EQ(RingGame::indices(g.call("RingMembers")), everyone) << "nobody of the ring is at hand";
    EXPECT_EQ(RingGame::indices(g.call("ClanMembers")), everyone);
    const QList<int> living = RingGame::indices(g.call("EntireClan"));
    EXPECT_TRUE(living.contains(chief) && living.contains(wounded) && living.contains(away));
    // Being away did not remove this person from EntireClan, but death does.
    g.p(away).dieResurrectably(false);
    EXPECT_FALSE(RingGame::indices(g.call("EntireClan")).contains(away));
    EXPECT_EQ(g.callInteger("RingAvailableCount"), 0);

    g.seat({});
    // With no one seated the answer is a zero value and not an empty list of people, so scenes can
    // test it as false.
    EXPECT_TRUE(g.call("EntireRing").isZero());
    EXPECT_EQ(g.callInteger("RingCount"), 0);
    EXPECT_EQ(g.callInteger("RingEntirelyVacant"), 1);
}

TEST_F(CouncilFunctionsTest, ARingOfOneSex)
{
    struct Case {
        const char* ring;  // F and M in seat order
        int code;
        int expected;
    };
    // The codes 70 and 77 are the characters F and M. An empty ring is of neither sex, so both
    // codes give 0, and a mixed ring \"MF\" also gives 0 for both. A single member is enough:
    // \"F\" gives 1 for 70.
    for (const Case& c : {Case{"", 70, 0}, Case{"", 77, 0}, Case{"F", 70, 1}, Case{"F", 77, 0}, Case{"MM", 77, 1},
                          Case{"MM", 70, 0}, Case{"MF", 70, 0}, Case{"MF", 77, 0}, Case{"FFFFFFF", 70, 1}}) {
        SCOPED_TRACE(testing::Message() << "\"" << c.ring << "\" " << c.code);
        RingGame g;
        std::array<int, kMaxRing> seats;
        seats.fill(-1);
        // Each letter is passed on as the gender and its position picks the seat, so \"MF\" puts a
        // man in seat 1 and a woman in seat 2. The string may not be longer than kMaxRing.
        for (int i = 0; c.ring[i]; ++i) seats[size_t(i)] = g.newPerson(c.ring[i]);
        g.player->setRing(seats, false);
        EXPECT_EQ(g.callInteger("RingEntirely", {PlayerClanGame::n(c.code)}), c.expected);
    }
    RingGame g;
    g.seat({g.newPerson('F')});
    LogCapture log;
    // A code that is neither letter is answered with 0 and logged, even though the ring here is of
    // one sex.
    EXPECT_EQ(g.callInteger("RingEntirely", {PlayerClanGame::n(5)}), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("RingEntirely not m/f")));
}

TEST_F(CouncilFunctionsTest, AReligionIsOnTheRingAndAVacantSeatCountsAsNone)
{
    RingGame g;
    const int worshipper = g.newPerson('F', kDeity);
    g.p(worshipper).setWounded(2);
    g.seat({g.newPerson('M'), worshipper});
    EXPECT_EQ(g.callInteger("ReligionIsOnRing", {PlayerClanGame::n(kDeity)}), 1) << "wounded or not";
    // Deity 0 stands for a vacant seat. Only two seats are taken here, so it is found.
    EXPECT_EQ(g.callInteger("ReligionIsOnRing", {PlayerClanGame::n(0)}), 1);
    EXPECT_EQ(g.callInteger("ReligionIsOnRing", {PlayerClanGame::n(kOtherDeity)}), 1);
    std::array<int, kMaxRing> full;
    // Fills the ring with worshippers of kOtherDeity, leaving no vacancy for deity 0 to match. The
    // worshipper of kDeity is still in the clan but has lost her seat, so her deity is no longer
    // on the ring either.
    for (int& seat : full) seat = g.newPerson('M');
    g.player->setRing(full, false);
    EXPECT_EQ(g.callInteger("ReligionIsOnRing", {PlayerClanGame::n(0)}), 0);
    EXPECT_EQ(g.callInteger("ReligionIsOnRing", {PlayerClanGame::n(kDeity)}), 0);
}

TEST_F(CouncilFunctionsTest, TheTraitOnTheRingPrefersAnAvailableMember)
{
    struct Case {
        const char* what;
        bool firstWounded, secondWounded;
        int expected;  // 1 the first, 2 the second
    };
    // The two functions differ only when both holders are wounded: TraitOnRing then falls back to
    // the first in seat order, while RingMemberWithTrait answers 0. With only the first wounded,
    // both name the second.
    for (const Case& c : {Case{"both available", false, false, 1}, Case{"the first wounded", true, false, 2},
                          Case{"both wounded", true, true, 1}, Case{"the second wounded", false, true, 1}}) {
        SCOPED_TRACE(c.what);
        RingGame g;
        const int first = g.newPerson('M', kOtherDeity, true);
        const int second = g.newPerson('F', kOtherDeity, true);
        // The holders sit in seats 2 and 4 with plain members before them, so an answer that
        // merely took the first seat would fail.
        g.seat({g.newPerson('M'), first, g.newPerson('F'), second});
        if (c.firstWounded) g.p(first).setWounded(2);
        if (c.secondWounded) g.p(second).setWounded(2);
        const OSLValue found = g.call("TraitOnRing", {PlayerClanGame::n(kTrait)});
        EXPECT_EQ(found.type(), OSLValue::kPerson);
        EXPECT_EQ(found.integer(), c.expected == 1 ? first : second);
        EXPECT_EQ(g.callInteger("RingMemberWithTrait", {PlayerClanGame::n(kTrait)}),
                  c.firstWounded && c.secondWounded ? 0 : c.expected == 1 ? first : second);
    }
    RingGame g;
    g.seat({g.newPerson('M')});
    EXPECT_TRUE(g.call("TraitOnRing", {PlayerClanGame::n(kTrait)}).isZero());
}

TEST_F(CouncilFunctionsTest, AnyWorshipperPrefersTheRingThenTheLastOffIt)
{
    RingGame g;
    const int earlier = g.newPerson('M', kDeity);
    const int later = g.newPerson('F', kDeity);
    g.seat({g.newPerson('M')});
    // Neither worshipper is seated, so the one added last wins. A wound does not change that; only
    // her death below hands the answer to the earlier one.
    EXPECT_EQ(g.callInteger("AnyWorshipper", {PlayerClanGame::n(kDeity)}), later);
    g.p(later).setWounded(3);
    EXPECT_EQ(g.callInteger("AnyWorshipper", {PlayerClanGame::deity(kDeity)}), later) << "wounded but in the clan";
    g.p(later).dieResurrectably(false);
    EXPECT_EQ(g.callInteger("AnyWorshipper", {PlayerClanGame::n(kDeity)}), earlier);
    // This worshipper is neither the first nor the last added, so only the seat can explain why he
    // is chosen.
    const int seated = g.newPerson('M', kDeity);
    g.newPerson('F', kDeity);  // a later worshipper off the ring
    g.seat({g.newPerson('F'), seated});
    EXPECT_EQ(g.callInteger("AnyWorshipper", {PlayerClanGame::n(kDeity)}), seated);
    // No match for a valid deity gives 0 and no error. Deity 0 below is invalid instead: it is
    // logged and the scene does not go on.
    EXPECT_EQ(g.callInteger("AnyWorshipper", {PlayerClanGame::n(6)}), 0) << "nobody worships it";
    LogCapture log;
    g.call("AnyWorshipper", {PlayerClanGame::n(0)});
    EXPECT_FALSE(PlayerClanGame::wentOn());
    EXPECT_TRUE(log.contains(QStringLiteral("AnyWorshipper deity not valid")));
}

TEST_F(CouncilFunctionsTest, AnAvailableWorshipperFromTheRingFirst)
{
    RingGame g;
    const int ringWorshipper = g.newPerson('M', kDeity);
    const int offRing = g.newPerson('F', kDeity);
    // Makes the person off the ring the better fighter, so the first answer shows that a seat
    // counts for more than skill.
    g.p(offRing).setCombat(9);
    g.seat({g.newPerson('M'), ringWorshipper});
    EXPECT_EQ(g.callInteger("AvailableWorshipper", {PlayerClanGame::n(kDeity)}), ringWorshipper);
    EXPECT_EQ(g.callInteger("RingMemberWithReligion", {PlayerClanGame::n(kDeity)}), ringWorshipper);
    // Wounding the seated worshipper separates the two functions: AvailableWorshipper looks on in
    // the rest of the clan, while RingMemberWithReligion stays with the ring and gives 0.
    g.p(ringWorshipper).setWounded(2);
    EXPECT_EQ(g.callInteger("AvailableWorshipper", {PlayerClanGame::n(kDeity)}), offRing);
    EXPECT_EQ(g.callInteger("RingMemberWithReligion", {PlayerClanGame::n(kDeity)}), 0);
    // Unlike AnyWorshipper, this function accepts no one who is wounded or away, so with both
    // worshippers out of reach the answer is 0.
    g.p(offRing).setLocation(loc_Away);
    EXPECT_EQ(g.callInteger("AvailableWorshipper", {PlayerClanGame::n(kDeity)}), 0);
    LogCapture log;
    g.call("AvailableWorshipper", {PlayerClanGame::n(0)});
    EXPECT_TRUE(log.contains(QStringLiteral("AvailableWorshipper deity not valid")));
}

TEST_F(CouncilFunctionsTest, ATraitIsSpokenForOnlyAboveAMiddlingReputation)
{
    struct Case {
        const char* what;
        int seatedRep, offRingRep;
        int trait, traitRep;  // 0 none, 1 the seated member, 2 the one off the ring
    };
    // The limit lies between 5 and 6. In the second case AvailableTrait still names the seated
    // member, since it ignores reputation, but AvailableTraitRep passes over his 5 and takes the 6
    // off the ring. With both at 5 it finds nobody.
    for (const Case& c : {Case{"seated at 6", 6, 6, 1, 1}, Case{"seated at 5, off the ring at 6", 5, 6, 1, 2},
                          Case{"both at 5", 5, 5, 1, 0}}) {
        SCOPED_TRACE(c.what);
        RingGame g;
        const int seated = g.newPerson('M', kOtherDeity, true);
        const int offRing = g.newPerson('F', kOtherDeity, true);
        g.seat({g.newPerson('F'), seated});
        g.p(seated).setRep(c.seatedRep);
        g.p(offRing).setRep(c.offRingRep);
        g.p(offRing).setCombat(6);  // the best of the trait off the ring
        // Turns the table's 0, 1 or 2 into the expected answer. It is needed because person
        // indices are known only once the people exist.
        const auto who = [&](int which) { return which == 0 ? 0 : which == 1 ? seated : offRing; };
        EXPECT_EQ(g.callInteger("AvailableTrait", {PlayerClanGame::n(kTrait)}), who(c.trait));
        EXPECT_EQ(g.callInteger("AvailableTraitRep", {PlayerClanGame::n(kTrait)}), who(c.traitRep));
    }
    RingGame g;
    for (const char* name : {"AvailableTrait", "AvailableTraitRep"}) {
        LogCapture log;
        g.call(name, {PlayerClanGame::n(0)});
        EXPECT_FALSE(PlayerClanGame::wentOn());
        EXPECT_TRUE(log.contains(QStringLiteral("%1 trait not valid").arg(QLatin1String(name))));
    }
}

TEST_F(CouncilFunctionsTest, TheBestOfADeityOrOfAnyoneOrTheChief)
{
    RingGame g;
    const int weaker = g.newPerson('M', kDeity);
    const int stronger = g.newPerson('F', kDeity);
    g.p(weaker).setCombat(4);
    g.p(stronger).setCombat(8);
    const int combat = OSL::skillNumber(QStringLiteral("Combat"));
    ASSERT_NE(combat, 0);
    // Both worship the deity, so skill decides, 8 against 4. Once the stronger is wounded she
    // drops out and the 4 is enough.
    EXPECT_EQ(g.callInteger("ClanMemberWith", {PlayerClanGame::n(kDeity), PlayerClanGame::n(combat)}), stronger);
    g.p(stronger).setWounded(2);
    EXPECT_EQ(g.callInteger("ClanMemberWith", {PlayerClanGame::n(kDeity), PlayerClanGame::n(combat)}), weaker);
    // Nobody worships the deity: the best at the skill among everyone.
    const int champion = g.newPerson('M');
    // The champion worships another deity, so he can only be found when the search is widened
    // beyond worshippers. That happens for deity 6, which has none, and for 0, which names no
    // deity.
    g.p(champion).setCombat(20);
    EXPECT_EQ(g.callInteger("ClanMemberWith", {PlayerClanGame::n(6), PlayerClanGame::n(combat)}), champion);
    EXPECT_EQ(g.callInteger("ClanMemberWith", {PlayerClanGame::n(0), PlayerClanGame::n(combat)}), champion);
    // Nobody at hand at all: whoever acts as chief.
    g.seat({weaker});
    // Sends away the seated chief as well, so neither the deity's worshippers nor the whole clan
    // offers anyone. The answer is still the person in seat 1, and the log records that he is not
    // fit to act.
    for (Person* person : g.player->leaders()) person->setLocation(loc_Away);
    LogCapture log;
    EXPECT_EQ(g.callInteger("ClanMemberWith", {PlayerClanGame::n(kDeity), PlayerClanGame::n(combat)}), weaker);
    EXPECT_TRUE(log.contains(QStringLiteral("There is nobody at all who can act as chief")));
}

TEST_F(CouncilFunctionsTest, ARoyalistBesidesTheKing)
{
    struct Case {
        const char* what;
        bool faction, trait, isKing, wounded;
        int expected;
    };
    // Faction or trait alone is enough. The king does not count even when he is of the faction,
    // nor does a wounded royalist.
    for (const Case& c : {Case{"of the faction", true, false, false, false, 1},
                          Case{"with the trait", false, true, false, false, 1},
                          Case{"the king himself", true, false, true, false, 0},
                          Case{"wounded", true, false, false, true, 0},
                          Case{"no royalist", false, false, false, false, 0}}) {
        SCOPED_TRACE(c.what);
        RingGame g;
        const int member = g.newPerson('M');
        if (c.faction) g.p(member).setFaction(kRoyalist);
        if (c.trait) g.p(member).addTrait(kRoyalist);
        if (c.wounded) g.p(member).setWounded(2);
        const int other = g.newPerson('F');
        g.seat({other, member});
        // One of the two is king in each case. The other member is no royalist, so the answer
        // depends on the tested member alone.
        g.player->setKing(c.isKing ? member : other);
        EXPECT_EQ(g.callInteger("RoyalistOnRingBesidesKing"), c.expected);
    }
}

TEST_F(CouncilFunctionsTest, FamiliesOnTheRing)
{
    RingGame g;
    Lineage* first = Lineage::lineageWithKey(1);
    Lineage* second = Lineage::lineageWithKey(2);
    ASSERT_TRUE(first && second);
    // Puts the whole existing clan into one family, so that b, assigned below, is the only person
    // of the second. Otherwise unknown families could be missing from the ring and change the
    // answer.
    for (Person* person : g.player->leaders()) person->assignFamily(first);
    const int a = g.newPerson('M');
    const int b = g.newPerson('F');
    g.p(a).assignFamily(first);
    g.p(b).assignFamily(second);
    g.seat({a, b});
    EXPECT_EQ(g.callInteger("AllFamiliesOnRing"), 1);
    EXPECT_EQ(g.callInteger("SingleFamilyRing"), 0);
    // Only b's seat is lost; b stays in the clan. Her family therefore still has to be
    // represented, and the ring of one no longer covers all families.
    g.seat({a});
    EXPECT_EQ(g.callInteger("AllFamiliesOnRing"), 0);
    EXPECT_EQ(g.callInteger("SingleFamilyRing"), 1);
}

TEST_F(CouncilFunctionsTest, AVacantSeatIsFilledFromTheSecondOn)
{
    RingGame g;
    const int chief = g.newPerson('M');
    const int newcomer = g.newPerson('F');
    g.seat({chief, g.newPerson('M'), g.newPerson('F')});
    g.call("FillRingVacancy", {g.person(newcomer)});
    // Seats 1 to 3 are taken, so the first vacant one is 4. The ring and the person each report
    // the seat, and the two must agree.
    EXPECT_EQ(g.player->ring(4), newcomer);
    EXPECT_EQ(g.p(newcomer).ringPosition(), 4);
    LogCapture log;
    // A plain number is refused even where it could be someone's index: the argument must be a
    // person value.
    g.call("FillRingVacancy", {PlayerClanGame::n(3)});
    EXPECT_FALSE(PlayerClanGame::wentOn());
    EXPECT_TRUE(log.contains(QStringLiteral("FillRingVacancy of non-person 3")));
}

TEST_F(CouncilFunctionsTest, ANewRingReplacesTheSeatedMembersForGood)
{
    for (bool withChief : {false, true}) {
        SCOPED_TRACE(withChief ? "with a chief" : "the ring picks its chief");
        RingGame g;
        std::array<int, kMaxRing> old;
        for (int& seat : old) seat = g.newPerson('M');
        g.player->setRing(old, false);
        // Added after the ring is set and not seated, so she survives the old members and can be
        // named chief.
        const int chosen = g.newPerson('F');
        int died = 0;
        // This variable is reached through Game and not through g, so it is cleared first to keep
        // an earlier value from spoiling the check that it stays 0.
        Game::setVariableToInteger(QStringLiteral("deceased"), 0);
        // Passing 0 instead of a person leaves the choice of chief to the function.
        g.call("MakeNewRing", {withChief ? g.person(chosen) : PlayerClanGame::n(0)});
        ASSERT_TRUE(PlayerClanGame::wentOn());
        for (int index : old) {
            EXPECT_TRUE(g.p(index).isDead()) << index;
            EXPECT_FALSE(g.p(index).isResurrectable()) << index;
            EXPECT_EQ(g.p(index).ringPosition(), -1);
            // Counts the dead from the people themselves, to set kMaxRing real deaths against a
            // deceased variable that stays at 0.
            died += g.p(index).isDead() ? 1 : 0;
        }
        EXPECT_EQ(died, kMaxRing);
        EXPECT_EQ(Game::integerVariable(QStringLiteral("deceased")), 0) << "no one's death was told";
        // A vacant seat would read -1. Who is picked is left open unless a chief was passed in,
        // which is why the next check is conditional.
        EXPECT_GE(g.player->ring(1), 1) << "the ring has a chief again";
        if (withChief) { EXPECT_EQ(g.player->ring(1), chosen); }
        // Seats run from 1 to kMaxRing inclusive. The new ring need not be full, so vacant seats
        // are skipped and only seated members must be alive.
        for (int seat = 1; seat <= kMaxRing; ++seat)
            if (const Person* member = g.player->ringMember(seat)) { EXPECT_FALSE(member->isDead()); }
    }
}

}  // namespace
