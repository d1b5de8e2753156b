// The council ring and the leaders: status bits, who acts as chief, the best-skill search and
// its ties, the trader, rewards for a chosen leader, the ring's changes and a leader's death;
// and the first people and the first council.
#include "PlayerClanTestSupport.h"

#include "game/Concern.h"
#include "game/RulerList.h"
#include "model/Lineage.h"
#include "platform/Assert.h"
#include "script/Chapter.h"
#include "script/SceneQueue.h"
#include "utilities/Dice.h"
#include "utilities/Log.h"

namespace {

// Checks the clan's seven-seat council ring and its leaders by staging small casts of people and
// asking the clan who fills which role. Tests usually retire the starting leaders, add people of a
// chosen gender, deity and skills, seat them by person index, then change one condition at a time
// and ask again. Seats are numbered from 1 while the arrays of seats start at 0, and -1 marks an
// empty seat. The clan, the game, the script variables and the log's first error carry over from
// step to step within a test, so the order of the steps matters.
constexpr int kTrickster = 11;

}  // namespace

class PlayerClanCouncilTest : public PlayerClanTest {
protected:
    // Puts every leader of the starting council out of reach, so only the test's own count.
    void retireStartingLeaders()
    {
        // The retired stay in the clan's list of leaders, so their indexes remain valid and counts
        // over the whole list still include them. As children they are passed over when a chief, a
        // trader or the best at a skill is sought.
        for (Person* leader : clan->leaders()) {
            leader->setRingPosition(-1);
            leader->setLocation(loc_Child);
        }
        // A seat is recorded twice, on the person and in the ring, so the ring has to be emptied
        // as well as the positions above.
        seat({-1, -1, -1, -1, -1, -1, -1});
    }
};

TEST_F(PlayerClanCouncilTest, RingStatusBits)
{
    retireStartingLeaders();
    std::array<int, kMaxRing> women{};
    // Deities 20 to 26, one for each woman, which is what earns the seven-deities bit.
    for (int s = 0; s < kMaxRing; ++s) women[size_t(s)] = addLeader(kFemale, 20 + s).index();
    std::array<int, kMaxRing> men{};
    // Deities run 30, 31, 32 and start over, so seven men share three deities and the
    // seven-deities bit must stay off.
    for (int s = 0; s < kMaxRing; ++s) men[size_t(s)] = addLeader(kMale, 30 + s % 3).index();
    const int trickster = addLeader(kMale, kTrickster).index();

    // The status is compared whole, so a case also fails on a bit it doesn't list. With seats 1
    // and 2 vacant the result has the one-gender bit but not the only-men bit, although five men
    // sit in seats 3 to 7: the count ends at the first vacant seat, before it reaches any of them.
    const struct {
        const char* label;
        std::array<int, kMaxRing> seats;
        int status;
    } cases[] = {
        {"seven women of seven deities", women, ring_OneGender | ring_OnlyWomen | ring_SevenDeities},
        {"seven men of three deities", men, ring_OneGender | ring_OnlyMen},
        {"seat 3 vacant counts seats 1 and 2 only",
         {women[0], men[0], -1, men[1], men[2], men[3], men[4]}, ring_Vacancy},
        {"seats 1 and 2 vacant", {-1, -1, men[0], men[1], men[2], men[3], men[4]}, ring_NoChief | ring_Vacancy | ring_OneGender},
        {"a trickster chief", {trickster, women[1], women[2], women[3], women[4], women[5], women[6]},
         ring_TricksterChief | ring_SevenDeities},
    };
    for (const auto& c : cases) {
        seat(c.seats);
        EXPECT_EQ(clan->ringStatus(), c.status) << c.label;
    }
}

TEST_F(PlayerClanCouncilTest, WhoActsAsChief)
{
    retireStartingLeaders();
    // The head has the lowest leadership of the four, so the first checks show that a healthy
    // holder of seat 1 acts as chief whatever the others' skill.
    Person& head = addLeader(kMale, 20, {{skill_Leadership, 3}});
    Person& second = addLeader(kMale, 21, {{skill_Leadership, 5}});
    Person& third = addLeader(kMale, 22, {{skill_Leadership, 5}});
    Person& outsider = addLeader(kMale, 23, {{skill_Leadership, 6}});
    seat({head.index(), second.index(), third.index(), -1, -1, -1, -1});
    EXPECT_EQ(clan->chief(), head.index());
    EXPECT_EQ(clan->realChief(), head.index());

    // With the head sick, the two ring members at 5 are preferred to the outsider at 6: someone
    // off the ring is considered once no ring member is fit.
    head.setSick(3);
    EXPECT_EQ(clan->chief(), second.index()) << "the ring's most chieflike, the earlier seat on a tie";
    second.setSick(3);
    third.setSick(3);
    EXPECT_EQ(clan->chief(), outsider.index()) << "then any leader";
    outsider.setSick(3);
    // The log keeps its first error, so it is cleared just before the call that should report one.
    Log::resetError();
    EXPECT_EQ(clan->chief(), head.index()) << "nobody at all: the seat's own";
    EXPECT_EQ(Log::firstErrorMessage(), QStringLiteral("There is nobody at all who can act as chief"));
    // An empty first seat makes realChief() answer 0, whereas ring() answers -1 for an empty seat.
    // The second leader in seat 2 is not taken for the real chief.
    seat({-1, second.index(), -1, -1, -1, -1, -1});
    EXPECT_EQ(clan->realChief(), 0);
}

TEST_F(PlayerClanCouncilTest, TheBestSkillSearchKeepsTheFirstOfEqualValues)
{
    retireStartingLeaders();
    Person& a = addLeader(kMale, 20, {{skill_Magic, 4}});
    Person& b = addLeader(kFemale, 21, {{skill_Magic, 4}});
    Person& c = addLeader(kFemale, 22, {{skill_Magic, 5}});
    // The seats reverse the order of creation: b sits in seat 2 before a in seat 3, but a has the
    // lower index. The same tie at 4 therefore has a different winner on the ring than among all
    // leaders.
    seat({-1, b.index(), a.index(), -1, -1, -1, -1});

    // bestPerson() tells whom the latest bestSkill() search found, so each pair of calls must stay
    // together and in this order.
    EXPECT_EQ(clan->bestSkill(skill_Magic, kRingMembers), 4);
    EXPECT_EQ(clan->bestPerson(), b.index()) << "seat order on the ring";
    EXPECT_EQ(clan->bestSkill(skill_Magic, kAllLeaders), 5);
    EXPECT_EQ(clan->bestPerson(), c.index());
    // Sickness takes c and her 5 out of the search, which leaves a and b tied at 4.
    c.setSick(2);
    EXPECT_EQ(clan->bestSkill(skill_Magic, kAllLeaders), 4);
    EXPECT_EQ(clan->bestPerson(), a.index()) << "index order among all leaders";

    // Excluded from the test, and seats left out.
    Game::setVariableToPerson(QStringLiteral("excludeFromTest"), &b, b.index());
    EXPECT_EQ(clan->bestSkill(skill_Magic, kRingMembers), 4);
    EXPECT_EQ(clan->bestPerson(), a.index());
    // The array counts from 0, so entry 2 leaves out seat 3, where a sits. With b still excluded
    // by the variable nobody remains, and the search gives 0 and person -1.
    std::array<bool, kMaxRing> except{};
    except[2] = true;
    EXPECT_EQ(clan->bestSkill(skill_Magic, kRingMembers, except), 0);
    EXPECT_EQ(clan->bestPerson(), -1);
    // Leaving out seats goes with a search of the ring; combined with all leaders it is refused by
    // an exception.
    EXPECT_THROW(clan->bestSkill(skill_Magic, kAllLeaders, except), NSInternalInconsistencyException);

    // A deity's bonus while a venture's leader is chosen.
    clan->setReligionModifiers({{21, 3}});
    // Setting the variable to 0 lets b back in. Her deity is 21, so her 4 counts as 4 + 3 = 7
    // against a's plain 4.
    Game::setVariableToInteger(QStringLiteral("excludeFromTest"), 0);
    EXPECT_EQ(clan->bestSkill(skill_Magic, kRingMembers), 7);
    EXPECT_EQ(clan->bestPerson(), b.index());
    // Left in place, the bonus would keep b at 7, ahead of the trickster's 6.5 in the next search.
    clan->setReligionModifiers({});

    // A mission's leader is never a trickster.
    Person& trickster = addLeader(kMale, kTrickster, {{skill_Magic, 6.5}});
    // The result is a whole number: 6.5 is reported as 6.
    EXPECT_EQ(clan->bestSkill(skill_Magic, kAllLeaders), 6);
    EXPECT_EQ(clan->bestPerson(), trickster.index());
    // Without the trickster and the sick c, a and b tie at 4 again and the lower index wins.
    EXPECT_EQ(clan->bestSkill(skill_Magic, kMissionLeader), 4);
    EXPECT_EQ(clan->bestPerson(), a.index());
}

TEST_F(PlayerClanCouncilTest, TheTraderIsTheBestBargainerWithTheDeitysHelp)
{
    retireStartingLeaders();
    Person& plain = addLeader(kMale, 20, {{skill_Bargaining, 5}});
    Person& devout = addLeader(kMale, 10, {{skill_Bargaining, 1.5}});
    // Only the plain bargainer is seated, as chief; the devout one wins from outside the ring, so
    // the trader is sought among all leaders.
    seat({plain.index(), -1, -1, -1, -1, -1, -1});
    EXPECT_EQ(clan->trader(), devout.index()) << "1.5 + 5 beats 5";
    // Naming the devout leader in this variable takes the deity's 5 away from him, and 1.5 loses
    // to 5.
    Game::setVariableToPerson(QStringLiteral("spendthriftRevoked"), &devout, devout.index());
    EXPECT_EQ(clan->trader(), plain.index());
    EXPECT_EQ(clan->traderAmong(kAnyoneButKingOrChief), devout.index()) << "not the chief";
    EXPECT_THROW(clan->traderAmong(kRingMembers), NSInternalInconsistencyException);
    plain.setSick(1);
    devout.setSick(1);
    EXPECT_EQ(clan->trader(), -1);
}

TEST_F(PlayerClanCouncilTest, ChoosingARewardedLeaderGivesMagic)
{
    Person& leader = *clan->leaders().first();
    // Each choice pays one magic and uses up one waiting reward: of three waiting, the first
    // choice pays 1 and leaves 2.
    const struct {
        int waiting;
        int magicGained;
        int left;
    } cases[] = {{1, 1, 0}, {3, 1, 2}, {0, 0, 0}};
    for (const auto& c : cases) {
        if (c.waiting > 0) clan->addRewardForChoosing(c.waiting, leader);
        // Magic is read after the reward is added, so the difference measures the choice alone.
        const int magic = clan->magic();
        clan->choseMissionLeader(leader);
        EXPECT_EQ(clan->magic() - magic, c.magicGained) << c.waiting;
        EXPECT_EQ(clan->chooseLeaderReward(leader.index()), c.left) << c.waiting;
        // No case leaves more than two, so two more choices empty the store. The last case, which
        // adds nothing, relies on starting from zero.
        clan->choseMissionLeader(leader);  // use up what is left
        clan->choseMissionLeader(leader);
    }
}

TEST_F(PlayerClanCouncilTest, FillingAVacancy)
{
    retireStartingLeaders();
    std::array<int, kMaxRing> seats = councilOfNewLeaders();
    Person& newcomer = addLeader(kFemale, 40);
    clan->vacateRing(1);
    Log::resetError();
    clan->fillRingVacancy(newcomer);
    EXPECT_EQ(clan->ring(1), newcomer.index()) << "the only vacancy is the chief's";
    EXPECT_EQ(newcomer.ringPosition(), 1);

    // The ring is full now, yet no error is logged for someone already seated; otherwise the
    // message checked further down would not be the first one.
    clan->fillRingVacancy(newcomer);
    EXPECT_EQ(clan->ring(1), newcomer.index()) << "already seated: nothing changes";

    Person& another = addLeader(kMale, 41);
    clan->fillRingVacancy(another);
    EXPECT_EQ(another.ringPosition(), -1);
    EXPECT_EQ(Log::firstErrorMessage(), QStringLiteral("Unable to fill vacancy"));

    // A seat below the chief's is taken first, unless the newcomer is one of the named few.
    clan->vacateRing(1);
    clan->vacateRing(5);
    // Someone who counts as seated is left alone by fillRingVacancy(), so her own position must be
    // cleared before she can be placed again.
    newcomer.setRingPosition(-1);
    clan->fillRingVacancy(newcomer);
    EXPECT_EQ(clan->ring(5), newcomer.index());
    Person& named = addLeader(kMale, 42, {}, QStringLiteral("Ostrel"));
    clan->fillRingVacancy(named);
    EXPECT_EQ(clan->ring(1), named.index());
    EXPECT_EQ(clan->ring(2), seats[1]);
    // Seat numbers run from 1 to 7, and a number outside that range throws instead of answering
    // -1.
    EXPECT_THROW(clan->vacateRing(8), NSInternalInconsistencyException);
    EXPECT_THROW(clan->ring(0), NSInternalInconsistencyException);
}

TEST_F(PlayerClanCouncilTest, ANewRingCountsItsChanges)
{
    retireStartingLeaders();
    const std::array<int, kMaxRing> old = councilOfNewLeaders();
    std::array<int, kMaxRing> next = old;
    // Array places 1, 3 and 5 are seats 2, 4 and 6: three new occupants, hence the three ring
    // changes expected below.
    for (int s : {1, 3, 5}) next[size_t(s)] = addLeader(kFemale, 50 + s).index();
    clan->addConcern(Concern::concernWithID(concern_ReplaceRingOmen, QString(), 1, 12, 0));
    clan->setOmenOfConcern(concern_ReplaceRingOmen);
    // A year has 11 turns, so this is year 7, the year in which the new chief is later looked up
    // among the rulers.
    game->setTime(7 * 11 + 2);
    const int bonus = Game::integerVariable(QStringLiteral("allTestBonus"));
    clan->setRing(next, true);
    EXPECT_EQ(Game::integerVariable(QStringLiteral("ringChanges")), 3);
    EXPECT_EQ(Game::integerVariable(QStringLiteral("allTestBonus")), bonus + 1);
    EXPECT_TRUE(clan->concernsWithID(concern_ReplaceRingOmen).isEmpty());
    EXPECT_EQ(clan->omenOfConcern(), -1);
    // The ring and each member's own position must agree after the change, for those who stayed as
    // well as those who came.
    for (int seat = 1; seat <= kMaxRing; ++seat) EXPECT_EQ(clan->ringMember(seat)->ringPosition(), seat);
    EXPECT_EQ(clan->findPerson(old[1])->ringPosition(), -1);
    EXPECT_EQ(clan->findPerson(old[1])->yearsOnRing(), 0);
    // Seat 2 went to a newcomer, who is credited with at least a year at once, while the woman she
    // replaced drops to 0.
    EXPECT_GE(clan->ringMember(2)->yearsOnRing(), 1);
    // The reorganizing fragments ran and the promise-less follow-up waits in the queue.
    EXPECT_EQ(Game::integerVariable(QStringLiteral("reorganizations")), 1);
    EXPECT_TRUE(game->queue().isInQueue(QStringLiteral("fragment_ReorganizedWithoutPromise")));

    // A trickster in the chief's seat troubles the clan and its neighbours; a new chief rules.
    Person& trickster = addLeader(kMale, kTrickster);
    next[0] = trickster.index();
    clan->setRing(next, false);
    EXPECT_EQ(clan->levelOfConcern(concern_TricksterChiefClan), 1);
    EXPECT_EQ(clan->levelOfConcern(concern_TricksterChiefRelations), 1);
    EXPECT_EQ(game->rulers().rulerInYear(7), trickster.index());
    EXPECT_EQ(Game::variable(QStringLiteral("oldChief"))->personIndex(), old[0]);
    // The trouble lasts as long as the trickster holds the seat: vacating it brings the concern
    // back to level 0.
    clan->vacateRing(1);
    EXPECT_EQ(clan->levelOfConcern(concern_TricksterChiefClan), 0);
}

TEST_F(PlayerClanCouncilTest, ALeadersDeathEmptiesTheSeatAndTellsTheScenes)
{
    retireStartingLeaders();
    const std::array<int, kMaxRing> seats = councilOfNewLeaders();
    Person& dying = *clan->findPerson(seats[3]);
    // The leader must already be marked dead when this is called; for a living one it throws.
    EXPECT_THROW(clan->killedLeaderRunPersonDied(dying.index(), true), NSInternalInconsistencyException);
    dying.setLocation(loc_Dead);
    clan->killedLeaderRunPersonDied(dying.index(), true);
    EXPECT_EQ(clan->ring(4), -1);
    // The scenes are given the seat number, not the array place: seats[3] is seat 4.
    EXPECT_EQ(Game::integerVariable(QStringLiteral("triggerValue")), 4);
    EXPECT_EQ(Game::variable(QStringLiteral("deceased"))->personIndex(), dying.index());
}

TEST_F(PlayerClanCouncilTest, LeaderListsByPurpose)
{
    retireStartingLeaders();
    const std::array<int, kMaxRing> seats = councilOfNewLeaders();
    Person& away = *clan->findPerson(seats[2]);
    away.setLocation(loc_Away);
    Person& gone = addLeader(kFemale, 60);
    gone.setLocation(loc_GoneForGood);
    Game::setVariableToPerson(QStringLiteral("missionExclusion"), clan->findPerson(seats[4]), seats[4]);

    const OSLValue ring = clan->leadersOfType(kRingMembers, QStringLiteral("missionExclusion"), QString());
    // Seven seated, less the one away in seat 3 and the excluded one in seat 5, leaves 5.
    EXPECT_EQ(ring.count(), 5) << "neither the absent nor the excluded";
    EXPECT_EQ(clan->leadersOfType(kLeadersGoneForGood).count(), 1);
    EXPECT_EQ(clan->leadersOfType(kLivingLeaders).count(), int(clan->leaders().size()) - 4)
        << "every one is alive but the chapter's four named persons, who enter the story later (age 0)";
    EXPECT_THROW(clan->leadersOfType(kMissionLeader), NSInternalInconsistencyException);
    // The seven of the council, the absent one included, and the one gone for good make 8.
    EXPECT_EQ(clan->leadersAlive(), 8) << "the starting leaders count as children now";
}

TEST_F(PlayerClanCouncilTest, TheFirstCouncilKeepsSevenOfOneGenderOut)
{
    retireStartingLeaders();
    // Six women for seats 1 to 6 with the skills and deities all different; for seat 7 a
    // seventh woman and a man, the woman found first (the search runs from the newest).
    Person& man = addLeader(kMale, 40, {{skill_Magic, 5}});
    // Created after the man and better at magic, 6 against 5, she would take seat 7 but for the
    // rule against seven of one gender.
    Person& seventh = addLeader(kFemale, 30, {{skill_Magic, 6}});
    // Magic is missing here because it is left for seat 7, so that seven different skills are
    // possible.
    const int bestSkills[] = {skill_Leadership, skill_Bargaining, skill_Combat, skill_Diplomacy, skill_Food, skill_Lore};
    for (int i = 0; i < 6; ++i) addLeader(kFemale, 20 + i, {{bestSkills[i], 5}});
    clan->initializeRingWithChief(nullptr, 0);
    EXPECT_EQ(clan->ring(7), man.index());
    EXPECT_EQ(seventh.ringPosition(), -1);
    QSet<int> deities;
    QSet<int> skills;
    for (int seat = 1; seat <= kMaxRing; ++seat) {
        deities.insert(clan->ringMember(seat)->deity());
        skills.insert(clan->ringMember(seat)->whatHighestSkill());
    }
    EXPECT_EQ(deities.size(), 7);
    EXPECT_EQ(skills.size(), 7);
    // The fixture of the unit tests: the chief's two traits, a trickster in seat 7, four years.
    EXPECT_EQ(clan->ringMember(1)->traits() & 0x880, 0x880u);
    // The man was created with deity 40, so the setup itself changed him to the trickster's deity.
    // The seven deities counted above are thus 20 to 25 and 11.
    EXPECT_EQ(clan->ringMember(7)->deity(), kTrickster);
    EXPECT_EQ(clan->ringMember(3)->yearsOnRing(), 4);
}

TEST_F(PlayerClanCouncilTest, TheFirstCouncilsChiefRulesFromAYearItsAgeOrTheArgumentSays)
{
    retireStartingLeaders();
    game->setTime(20 * 11);
    Person& chief = addLeader(kMale, kTrickster, {{skill_Leadership, 5}});
    chief.setAge(60);
    clan->initializeRingWithChief(&chief, 1);
    EXPECT_EQ(clan->ring(1), chief.index()) << "a chief passed in sits even as a trickster";
    EXPECT_EQ(game->rulers().rulerInYear(20), chief.index());

    // Without years the chief's age says how long: 60 - 45 = 15 years.
    chief.setRingPosition(-1);
    // The game stands in year 20, so 15 years of rule begin in year 5.
    clan->initializeRingWithChief(&chief, 0);
    EXPECT_EQ(game->rulers().rulerInYear(5), chief.index());

    // Nobody fit to be chief: no ruler is recorded, the seat stays empty.
    retireStartingLeaders();
    chief.setLocation(loc_Child);
    // The count is taken before the call because the earlier chief's entries are still in the list
    // of rulers.
    const int rulers = game->rulers().rulerCount();
    clan->initializeRingWithChief(nullptr, 0);
    EXPECT_EQ(clan->ring(1), -1);
    EXPECT_EQ(game->rulers().rulerCount(), rulers);
}

TEST_F(PlayerClanCouncilTest, TheFirstPeopleSpreadTheirAgesAndTheirFamiliesSitOnTheRing)
{
    Dice::setDicePreference(1);  // every roll its largest: d6 - 2 = 4, and no d3 of 1
    clan->initializePeople(game, true);
    // The preference is set on the dice as a whole, so it goes back to 0 before anything else
    // rolls.
    Dice::setDicePreference(0);
    const QList<Person*> leaders = clan->leaders();
    // The ages below climb in steps of 5 and start over after nine leaders: the second is 5 years
    // older than the first, the ninth 40, and the tenth the same age.
    ASSERT_EQ(leaders.size(), game->chapter().initialLeaderCount());
    // Each leader is made at the same age under these rolls, then grows 5 (k - 1) + 4 years.
    for (int k = 2; k <= leaders.size(); ++k)
        EXPECT_EQ(leaders.at(k - 1)->age() - leaders.at(0)->age(), 5 * ((k - 1) % 9)) << k;
    ASSERT_TRUE(game->chapter().families());
    for (int seat = 1; seat <= kMaxRing; ++seat) {
        const Person* member = clan->ringMember(seat);
        // A seat may be left empty, which ringMember() reports as null; such a seat has no family
        // to check.
        if (!member) continue;
        ASSERT_NE(member->family(), nullptr);
        EXPECT_EQ(member->family()->key(), seat);
    }
}

TEST_F(PlayerClanCouncilTest, TheRingsWordsAndItsFamilies)
{
    retireStartingLeaders();
    const std::array<int, kMaxRing> seats = councilOfNewLeaders();
    const QList<Lineage*> families = Lineage::allLineages();
    ASSERT_GE(families.size(), 2);
    for (int seat = 1; seat <= kMaxRing; ++seat) clan->findPerson(seats[size_t(seat - 1)])->assignFamily(families.at(0));
    for (Person* leader : clan->leaders())
        if (leader->location() == loc_Child) leader->setLocation(loc_Dead);  // the retired are gone for good
    // With a single family among the living, one family on the ring is no cause for a remark, so
    // the text is empty until a second family has a living leader.
    EXPECT_EQ(clan->familiesOnRing(), 1);
    EXPECT_EQ(clan->familiesAlive(), 1);
    EXPECT_EQ(clan->ringText(), QString());
    addLeader(kFemale, 70).assignFamily(families.at(1));
    EXPECT_EQ(clan->familiesAlive(), 2);
    EXPECT_EQ(clan->ringText(), QStringLiteral("Only one family is on the circle."));
    clan->findPerson(seats[3])->assignFamily(families.at(1));
    // If there are just two families the remainder picks the first again, so the text about 2 of 3
    // families is checked only when a third exists.
    addLeader(kFemale, 71).assignFamily(families.at(2 % families.size()));
    if (families.size() > 2) { EXPECT_EQ(clan->ringText(), QStringLiteral("Only 2 families are on the circle.")); }
    // A vacancy is mentioned ahead of the shortage of families, which still holds here.
    clan->vacateRing(5);
    EXPECT_EQ(clan->ringText(), Game::replacePlaceholdersIn(QStringLiteral("There is a vacancy on the clan <.council>.")));
    // Two empty seats are counted, not read as one.
    clan->vacateRing(3);
    EXPECT_EQ(clan->ringText(), Game::replacePlaceholdersIn(QStringLiteral("There are 2 vacancies on the clan <.council>.")));
    // Three seats are empty now, but a missing chief takes precedence over the number of
    // vacancies.
    clan->vacateRing(1);
    EXPECT_EQ(clan->ringText(), QStringLiteral("There is no chief."));
    // A family no living leader belongs to is the one a newcomer takes.
    if (families.size() > 3) {
        // The first three families each have a living leader by now, so with a fourth in the list
        // none of those three may be returned.
        const Lineage* unused = clan->unusedOrRandomFamily();
        EXPECT_NE(unused, families.at(0));
        EXPECT_NE(unused, families.at(1));
        EXPECT_NE(unused, families.at(2));
    }
}

TEST_F(PlayerClanCouncilTest, HeroesAndWorshippers)
{
    retireStartingLeaders();
    EXPECT_FALSE(clan->hasHeroFor(QStringLiteral("Magic")));
    Person& hero = addLeader(kFemale, 5, {{skill_Magic, 6.5}});
    EXPECT_TRUE(clan->hasHeroFor(QStringLiteral("Magic")));
    EXPECT_EQ(clan->heroFor(QStringLiteral("Magic")), &hero);
    clan->setKing(hero.index());
    EXPECT_FALSE(clan->hasHeroFor(QStringLiteral("Magic"))) << "the king is no hero for this";
    EXPECT_FALSE(clan->hasHeroFor(QStringLiteral("NoSuchSkill")));

    Person& priest = addLeader(kMale, 5, {{skill_Lore, 4}});
    addLeader(kMale, 5, {{skill_Lore, 3}});
    EXPECT_EQ(clan->leaderWithReligion(5), &hero) << "her best skill is the highest";
    EXPECT_EQ(clan->leaderWithReligionAndHighest(5, skill_Lore), &priest);
    // This search falls back to all deities when nobody follows the one asked for, while
    // leaderWithReligion() answers null.
    EXPECT_EQ(clan->leaderWithReligionAndHighest(77, skill_Lore), &priest) << "nobody of that deity: anyone";
    EXPECT_EQ(clan->leaderWithReligion(77), nullptr);
    EXPECT_THROW(clan->leaderWithReligion(0), NSInternalInconsistencyException);
    EXPECT_FALSE(clan->healerIsOnRing());
    seat({-1, priest.index(), -1, -1, -1, -1, -1});
    priest.setSick(1);
    EXPECT_TRUE(clan->healerIsOnRing()) << "seated is enough";
    // The sick priest in seat 2 counts as a healer but not as a follower of deity 5. The search
    // for the seat answers 0 when it finds nobody.
    EXPECT_FALSE(clan->ringHasReligion(5, false));
    EXPECT_EQ(clan->ringWhoIsReligion(5), 0);
}
