// The council's remarks by seat: who each picker chooses (best skill, religion, trait, someone
// else) and whom it passes over (spoken, unavailable, a score of 0), how a remark lands in a seat
// and replaces an earlier one, garbled remarks, the line of a seat with nothing to say, and the
// price of a fortification.
#include "PlayerClanTestSupport.h"

#include "ModelTestSupport.h"
#include "model/PersonTraits.h"
#include "model/PersonTypes.h"
#include "script/Chapter.h"
#include "utilities/RandomSource.h"

#include <QSet>

namespace {

// The seven lines a seat with nothing to say chooses from.
const QStringList kNothingToSay = {
    QStringLiteral("I have no expertise in this field."), QStringLiteral("I don’t know what’s best."),
    QStringLiteral("Ask someone else about this."),       QStringLiteral("I have nothing to add."),
    QStringLiteral("I don’t have anything to say right now."), QStringLiteral("I have no specific advice to give."),
    QStringLiteral("I can’t think of anything else."),
};

}  // namespace

class PlayerClanAdviceTest : public PlayerClanTest {
protected:
    void SetUp() override
    {
        PlayerClanTest::SetUp();
        for (Person* leader : clan->leaders()) {
            leader->setRingPosition(-1);
            leader->setLocation(loc_Child);
        }
        // Seat s holds member s: deities, traits and skills chosen so that each picker has one
        // right answer and one runner-up.
        const struct {
            const char* name;
            int deity;
            double magic;
            double food;
            quint64 traits;
        } members[] = {
            {"Aldo", 2, 3.0, 0.0, TraitMask(trait_Harsh)},
            {"Bera", 5, 5.0, 2.0, TraitMask(trait_Optimist)},
            {"Cato", 11, 5.0, 1.0, TraitMask(trait_Harsh) | TraitMask(trait_Daring)},
            {"Dara", 5, 4.0, 0.0, 0},
            {"Edo", 104, 1.0, 0.0, TraitMask(trait_Optimist)},
            {"Fenn", 109, 2.0, 0.0, 0},
            {"Gara", 2, 6.0, 0.0, TraitMask(trait_Miser)},
        };
        std::array<int, kMaxRing> seats{};
        for (int s = 0; s < kMaxRing; ++s) {
            const auto& m = members[s];
            Person& person = addLeader(s % 2 ? kFemale : kMale, m.deity,
                                       {{skill_Magic, m.magic}, {skill_Food, m.food}}, QLatin1String(m.name));
            person.setTraits(m.traits);
            seats[size_t(s)] = person.index();
        }
        seat(seats);
        ASSERT_TRUE(clan->clearAdvice());
    }
    Person& member(int seat) { return *clan->ringMember(seat); }
};

TEST_F(PlayerClanAdviceTest, PickersChooseTheFirstFittingMemberWhoHasNotSpoken)
{
    const struct {
        const char* label;
        std::vector<int> spoken;  // seats that have spoken before the pick
        std::function<int(const PlayerClan&)> pick;
        int seat;
    } cases[] = {
        {"best in Magic", {}, [](const PlayerClan& c) { return c.availableRingMemberWithBest(skill_Magic); }, 7},
        {"once the best spoke, of two equal scores the earlier seat", {7}, [](const PlayerClan& c) { return c.availableRingMemberWithBest(skill_Magic); }, 2},
        {"then the later of the two", {7, 2}, [](const PlayerClan& c) { return c.availableRingMemberWithBest(skill_Magic); }, 3},
        {"religion 5", {}, [](const PlayerClan& c) { return c.availableRingMemberWithReligion(5); }, 2},
        {"religion 5 once seat 2 spoke", {2}, [](const PlayerClan& c) { return c.availableRingMemberWithReligion(5); }, 4},
        {"a religion nobody has", {}, [](const PlayerClan& c) { return c.availableRingMemberWithReligion(3); }, -1},
        {"religion, else best: the religion", {}, [](const PlayerClan& c) { return c.availableRingMemberWithReligionOrBest(109, skill_Magic); }, 6},
        {"religion, else best: the best", {}, [](const PlayerClan& c) { return c.availableRingMemberWithReligionOrBest(3, skill_Magic); }, 7},
        {"trait Harsh", {}, [](const PlayerClan& c) { return c.availableRingMemberWithTrait(trait_Harsh); }, 1},
        {"trait Harsh other than Aldo", {}, [](const PlayerClan& c) { return c.availableRingMemberWithTraitOtherThan(trait_Harsh, QStringLiteral("Aldo")); }, 3},
        {"trait Harsh once both spoke", {1, 3}, [](const PlayerClan& c) { return c.availableRingMemberWithTrait(trait_Harsh); }, -1},
        {"other than nobody", {}, [](const PlayerClan& c) { return c.availableRingMemberOtherThan(nullptr); }, 1},
        {"other than the chief", {}, [](const PlayerClan& c) { return c.availableRingMemberOtherThan(c.ringMember(1)); }, 2},
    };
    for (const auto& c : cases) {
        clan->clearAdvice();
        for (int s : c.spoken) clan->assignAdvice(QStringLiteral("Said."), s);
        EXPECT_EQ(c.pick(*clan), c.seat) << c.label;
    }

    // A member whose score, religion's modifier included, is 0 or less is never chosen.
    clan->clearAdvice();
    clan->setReligionModifiers({{2, -6}});
    EXPECT_EQ(clan->availableRingMemberWithBest(skill_Magic), 2) << "the best magician scores 0";
    clan->setReligionModifiers({{2, -9}, {5, -9}, {11, -9}, {104, -9}, {109, -9}});
    EXPECT_EQ(clan->availableRingMemberWithBest(skill_Magic), -1) << "nobody scores above 0";
    EXPECT_EQ(clan->bestPerson(), -1);
}

TEST_F(PlayerClanAdviceTest, UnavailableMembersStaySilentButTakeARemarkGivenToTheirSeat)
{
    member(7).setSick(3);      // the best magician
    member(2).setLocation(loc_Away);  // the first of religion 5
    clan->clearAdvice();
    EXPECT_TRUE(clan->ringHasAdvice(7));
    EXPECT_TRUE(clan->ringHasAdvice(2));
    EXPECT_FALSE(clan->ringHasAdvice(1));
    EXPECT_EQ(clan->availableRingMemberWithBest(skill_Magic), 3);
    EXPECT_EQ(clan->availableRingMemberWithReligion(5), 4);

    clan->assignAdvice(QStringLiteral("I am sick."), 7);
    EXPECT_EQ(clan->adviceForAdvisor(7), QStringLiteral("I am sick."));

    // Nobody available: nobody can speak, every picker finds nobody, every seat shows a line.
    for (int s = 1; s <= kMaxRing; ++s) member(s).setSick(1);
    EXPECT_FALSE(clan->clearAdvice());
    for (int s = 1; s <= kMaxRing; ++s) EXPECT_TRUE(clan->ringHasAdvice(s)) << s;
    EXPECT_EQ(clan->availableRingMemberWithBest(skill_Magic), -1);
    EXPECT_EQ(clan->availableRingMemberWithReligion(5), -1);
    EXPECT_EQ(clan->availableRingMemberWithTrait(trait_Harsh), -1);
    EXPECT_EQ(clan->availableRingMemberOtherThan(nullptr), -1);
    for (int s = 1; s <= kMaxRing; ++s) EXPECT_TRUE(kNothingToSay.contains(clan->adviceForAdvisor(s))) << s;
}

TEST_F(PlayerClanAdviceTest, ARemarkIsExpandedAndReplacesWhatTheSeatSaid)
{
    Game::setVariableToInteger(QStringLiteral("y"), 4);
    clan->assignAdvice(QStringLiteral("It has been <~y> years."), 1);
    EXPECT_EQ(clan->adviceForAdvisor(1), QStringLiteral("It has been four years."));
    EXPECT_TRUE(clan->ringHasAdvice(1));

    clan->assignAdvice(QStringLiteral("Something else."), 1);
    EXPECT_EQ(clan->adviceForAdvisor(1), QStringLiteral("Something else."));

    // By religion and by trait through their pickers; nobody of the religion takes nothing.
    clan->assignAdviceToReligion(QStringLiteral("For the healer."), 5);
    clan->assignAdviceToTrait(QStringLiteral("For the harsh."), trait_Harsh);
    clan->assignAdviceToTraitOtherThan(QStringLiteral("For the optimist."), trait_Optimist, QStringLiteral("Bera"));
    clan->assignAdviceToReligion(QStringLiteral("For nobody."), 3);
    EXPECT_EQ(clan->adviceForAdvisor(2), QStringLiteral("For the healer."));
    EXPECT_EQ(clan->adviceForAdvisor(3), QStringLiteral("For the harsh."));  // seat 1 has spoken
    EXPECT_EQ(clan->adviceForAdvisor(5), QStringLiteral("For the optimist."));

    // Seat -1 changes nothing, flags included.
    clan->assignAdvice(QStringLiteral("Lost."), -1);
    EXPECT_FALSE(clan->ringHasAdvice(4));
    EXPECT_TRUE(clan->ringHasAdvice(-1));
    EXPECT_FALSE(FailedAssertion([&] { clan->assignAdvice(QStringLiteral("Nowhere."), 8); }).isEmpty());
}

TEST_F(PlayerClanAdviceTest, ASilentSeatKeepsItsLineUntilTheNextComposition)
{
    const QString first = clan->adviceForAdvisor(4);
    EXPECT_TRUE(kNothingToSay.contains(first)) << first.toStdString();
    for (int i = 0; i < 10; ++i) EXPECT_EQ(clan->adviceForAdvisor(4), first);
    // A composition empties the seat: the line is chosen again from the seven.
    QSet<QString> seen;
    for (int i = 0; i < 40; ++i) {
        clan->clearAdvice();
        seen.insert(clan->adviceForAdvisor(4));
    }
    EXPECT_GT(seen.size(), 1);
    for (const QString& line : seen) EXPECT_TRUE(kNothingToSay.contains(line)) << line.toStdString();
}

// On one screen a seat with nothing to say, and a seat given a remark that is one choice among
// whole sentences, says a line that no other seat says while such a line is left; the choice is
// still one seeded roll over all its lines, so the rules' draws stay where they were.
TEST_F(PlayerClanAdviceTest, NoSeatSaysALineAnotherSeatSaysWhileOneIsLeft)
{
    const auto texts = [&] {
        QStringList all;
        for (int s = 1; s <= kMaxRing; ++s) all << clan->adviceForAdvisor(s);
        return all;
    };
    const auto distinct = [](const QStringList& all) { return QSet<QString>(all.cbegin(), all.cend()).size(); };

    // Seven silent seats, seven lines: each seat its own, over many compositions and seeds.
    for (quint32 seed = 1; seed <= 40; ++seed) {
        SeedRandom(seed, 0);
        clan->clearAdvice();
        const QStringList all = texts();
        EXPECT_EQ(distinct(all), kMaxRing) << "seed " << seed << ": " << all.join(QStringLiteral(" | ")).toStdString();
        for (const QString& line : all) EXPECT_TRUE(kNothingToSay.contains(line)) << line.toStdString();
    }

    // A line a remark gave one seat is no silent seat's line.
    clan->clearAdvice();
    clan->assignAdvice(QStringLiteral("I have nothing to add."), 2);
    const QStringList withRemark = texts();
    EXPECT_EQ(withRemark.count(QStringLiteral("I have nothing to add.")), 1) << withRemark.join(QStringLiteral(" | ")).toStdString();

    // More seats than lines: two lines for three seats, the third seat says one of the two.
    const QString gifts = QStringLiteral("<Keeping good relations is all about gifts/No one can ever receive too many gifts>.");
    const QStringList giftLines = {QStringLiteral("Keeping good relations is all about gifts."),
                                   QStringLiteral("No one can ever receive too many gifts.")};
    for (quint32 seed = 1; seed <= 20; ++seed) {
        SeedRandom(seed, 0);
        clan->clearAdvice();
        for (int s = 1; s <= 3; ++s) clan->assignAdvice(gifts, s);
        EXPECT_NE(clan->adviceForAdvisor(1), clan->adviceForAdvisor(2)) << "seed " << seed;
        EXPECT_TRUE(giftLines.contains(clan->adviceForAdvisor(1)));
        EXPECT_TRUE(giftLines.contains(clan->adviceForAdvisor(2)));
        EXPECT_TRUE(giftLines.contains(clan->adviceForAdvisor(3)));
    }

    // With no other seat saying any of its lines, the seat says what the choice expands to with
    // the same roll, and the choice rolls once.
    for (quint32 seed = 1; seed <= 20; ++seed) {
        clan->clearAdvice();
        SeedRandom(seed, 0);
        const QString expanded = Game::installed().osl().replacePlaceholdersIn(gifts);
        const quint32 draws = RandomDrawCount();
        SeedRandom(seed, 0);
        clan->assignAdvice(gifts, 4);
        EXPECT_EQ(RandomDrawCount(), draws) << "seed " << seed;
        EXPECT_EQ(clan->adviceForAdvisor(4), expanded) << "seed " << seed;
    }
}

TEST_F(PlayerClanAdviceTest, GarbledRemarks)
{
    member(4).setStance(1);  // illuminated
    clan->setGarbleAdvice(true);
    clan->assignAdvice(QStringLiteral("Plain <~y> words."), 3);  // the trickster
    clan->assignAdvice(QStringLiteral("Plain words."), 4);
    clan->assignAdvice(QStringLiteral("Plain words."), 5);
    Game::setVariableToInteger(QStringLiteral("y"), 2);
    clan->assignAdvice(QStringLiteral("Plain <~y> words."), 3);
    EXPECT_EQ(clan->adviceForAdvisor(3), QStringLiteral("Plain two words."));
    EXPECT_EQ(clan->adviceForAdvisor(4), QStringLiteral("And people say my advice doesn’t make sense!"));
    // The chapter garbles nothing: the seat has spoken, and shows the line of a silent seat.
    EXPECT_TRUE(clan->ringHasAdvice(5));
    EXPECT_EQ(clan->availableRingMemberWithReligion(104), -1);
    EXPECT_TRUE(kNothingToSay.contains(clan->adviceForAdvisor(5)));

    clan->setGarbleAdvice(false);
    clan->assignAdvice(QStringLiteral("Plain words."), 4);
    EXPECT_EQ(clan->adviceForAdvisor(4), QStringLiteral("Plain words."));
}

TEST_F(PlayerClanAdviceTest, FortificationCost)
{
    // The sample chapter prices the palisade (1) at 20 and the hillfort (2) at 50, and no other.
    EXPECT_EQ(clan->fortificationCost(1), 20);
    EXPECT_EQ(clan->fortificationCost(2), 50);
    EXPECT_EQ(clan->fortificationCost(64), -1);

    // With the builders' blessing an eighth less, the eighth truncated.
    Chapter& chapter = game->chapter();
    QVariantList magic;
    for (const QVariantMap& blessing : chapter.magic()) magic.append(blessing);
    magic.append(QVariantMap{{QStringLiteral("key"), QStringLiteral("Builder")},
                             {QStringLiteral("name"), QStringLiteral("Builder")},
                             {QStringLiteral("deity"), 501}});
    chapter.setMagic(magic);
    clan->setMagic(QStringLiteral("Builder"), 100);
    ASSERT_TRUE(clan->blessingActive(QStringLiteral("Builder")));
    EXPECT_EQ(clan->fortificationCost(1), 18);
    EXPECT_EQ(clan->fortificationCost(2), 44);
    EXPECT_EQ(clan->fortificationCost(64), -1);
}
