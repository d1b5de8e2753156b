// The clan's first people: the council of a new game and the four persons the chapter's scenes
// know by name.
#include "remarks/RemarksTestSupport.h"

#include "chapters/GaldricGame.h"
#include "game/Game.h"
#include "model/Clan.h"
#include "model/Lineage.h"
#include "model/Nursery.h"
#include "model/Person.h"
#include "model/PersonTraits.h"
#include "playerclan/PlayerClan.h"
#include "script/Chapter.h"
#include "script/OSLValue.h"

#include <QMap>
#include <QSet>
#include <functional>
#include <gtest/gtest.h>

namespace {

class GaldricPeopleTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        Game::reset();
        Game::setSeedForNextGame(std::nullopt);
    }
    static Game& start(quint32 seed)
    {
        Game::setSeedForNextGame(seed);
        return Game::startUnitTest();
    }
    // The person the variable holds, as the scripts find it.
    static Person* named(const char* variable)
    {
        const OSLValuePtr value = Game::variable(QLatin1String(variable));
        if (value->type() != OSLValue::kPerson) return nullptr;
        return PlayerClan::playerClan()->findPerson(value->personIndex());
    }
    static bool has(const Person& person, int trait) { return (person.traits() & TraitMask(trait)) != 0; }
    static int countOf(const Person& person, std::initializer_list<int> traits)
    {
        int n = 0;
        for (int trait : traits) n += has(person, trait);
        return n;
    }
};

}  // namespace

TEST_F(GaldricPeopleTest, TheClanStartsWithItsCouncilAndTheFourNamedPersons)
{
    for (quint32 seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        SCOPED_TRACE(seed);
        Game& game = start(seed);
        PlayerClan* clan = PlayerClan::playerClan();
        ASSERT_EQ(int(clan->leaders().size()), game.chapter().initialLeaderCount() + 4);
        EXPECT_NE(clan->ring(1), -1) << "the first council has its chief";

        struct Expected {
            const char* variable;
            const char* name;
            int gender;
            const char* face;
            int faceType;
        };
        const Expected expected[] = {
            {"kethra", "Kethra", 'F', "kethra", 6},
            {"tovik", "Tovik", 'M', "tovik", 10},
            {"murovak", "Murovak", 'M', "murovak", 10},
            {"imbrela", "Imbrela", 'F', "imbrela", 6},
        };
        for (const Expected& e : expected) {
            SCOPED_TRACE(e.name);
            const Person* person = named(e.variable);
            ASSERT_NE(person, nullptr);
            EXPECT_EQ(person->name(), QLatin1String(e.name));
            EXPECT_EQ(person->gender(), e.gender);
            EXPECT_EQ(person->baseFace(), QLatin1String(e.face));
            EXPECT_EQ(person->faceType(), e.faceType);
            EXPECT_EQ(person->age(), 0);
            EXPECT_EQ(person->clan(), clan->index());
        }
        const Person& kethra = *named("kethra");
        const Person& tovik = *named("tovik");
        const Person& murovak = *named("murovak");
        const Person& imbrela = *named("imbrela");

        EXPECT_EQ(kethra.deity(), 105);
        EXPECT_EQ(tovik.deity(), 4);
        EXPECT_TRUE(murovak.deity() == 4 || murovak.deity() == 109) << murovak.deity();
        EXPECT_EQ(imbrela.deity(), 205);

        // Kethra: magic first, then combat, bargaining last.
        EXPECT_GT(kethra.magic(), kethra.combat());
        EXPECT_LT(kethra.bargaining(), kethra.combat());
        EXPECT_EQ(countOf(kethra, {trait_Proverbial, trait_Teamwork, trait_Matriarchal}), 1);
        EXPECT_EQ(countOf(kethra, {trait_Optimist, trait_Daring, trait_PureHorse}), 1);
        EXPECT_TRUE(has(kethra, trait_Featured));
        // Murovak: combat first, then magic, lore last.
        EXPECT_GT(murovak.combat(), murovak.magic());
        EXPECT_LT(murovak.lore(), murovak.magic());
        EXPECT_EQ(countOf(murovak, {trait_GodSeeker, trait_Teamwork, trait_Patriarchal}), 1);
        EXPECT_EQ(countOf(murovak, {trait_Optimist, trait_Daring, trait_Spendthrift}), 1);
        EXPECT_TRUE(has(murovak, trait_Featured));
        // Tovik: his own skills and traits.
        EXPECT_EQ(tovik.traits(), TraitMask(trait_Intuitive) | TraitMask(trait_ProRam) | TraitMask(trait_Featured));
        const std::pair<double (Person::*)() const, double> skills[] = {
            {&Person::bargaining, 1}, {&Person::combat, 4.8}, {&Person::diplomacy, 4}, {&Person::food, 2.5},
            {&Person::leadership, 3}, {&Person::lore, 2},     {&Person::magic, 2},
        };
        for (const auto& [skill, value] : skills) EXPECT_DOUBLE_EQ((tovik.*skill)(), value);
        // Imbrela has married out and keeps what her making gave her.
        EXPECT_EQ(imbrela.location(), loc_MarriedOut);
        EXPECT_EQ(imbrela.family(), nullptr);
        EXPECT_EQ(imbrela.traits(), quint64(0));

        // Three families, each its own.
        ASSERT_NE(kethra.family(), nullptr);
        ASSERT_NE(tovik.family(), nullptr);
        ASSERT_NE(murovak.family(), nullptr);
        const QSet<int> families{kethra.family()->key(), tovik.family()->key(), murovak.family()->key()};
        EXPECT_EQ(families.size(), 3);
        Game::reset();
    }
}

TEST_F(GaldricPeopleTest, MurovakSometimesFollowsTheWanderer)
{
    // Over enough games both of Murovak's gods turn up, and Kethra's and Murovak's traits vary.
    QSet<int> deities;
    QSet<quint64> kethraTraits;
    for (quint32 seed = 30; seed < 60; ++seed) {
        start(seed);
        deities.insert(named("murovak")->deity());
        kethraTraits.insert(named("kethra")->traits());
        Game::reset();
    }
    EXPECT_EQ(deities, (QSet<int>{4, 109}));
    EXPECT_GT(kethraTraits.size(), 2);
}

// Every person the chapter's nurseries can make worships a deity the chapter describes, but for
// the tricksters' religion and the spirit worshippers, which have no god in this chapter: the
// people of every clan (with its main deity, tricksters allowed) and the outsiders, many times
// over, so that each table's rare sets and the fix-ups all come up.
TEST_F(GaldricPeopleTest, EveryDeityTheNurseriesGiveIsDescribedByTheChapter)
{
    constexpr int kTricksterReligion = 11, kSpiritWorship = 502;
    Game& game = start(31);
    QMap<int, QString> undescribed;
    const auto check = [&](Nursery* nursery, int mainDeity, const QString& who) {
        ASSERT_NE(nursery, nullptr) << who.toStdString();
        for (int i = 0; i < 600; ++i) {
            Person person;
            person.setClan(1);
            nursery->initializePerson(person, mainDeity, true);
            const int deity = person.deity();
            if (deity != kTricksterReligion && deity != kSpiritWorship && !game.validDeity(deity)) undescribed.insert(deity, who);
        }
    };
    for (Clan* clan : Clan::allClans()) check(game.nurseryForClan(*clan), clan->mainDeity(), clan->name());
    check(game.nurseryForOutsider(), 1, QStringLiteral("outsiders"));
    QStringList found;
    for (auto it = undescribed.begin(); it != undescribed.end(); ++it) found << QStringLiteral("%1 (%2)").arg(it.key()).arg(it.value());
    EXPECT_TRUE(undescribed.isEmpty()) << found.join(QStringLiteral(", ")).toStdString();
}

// The Reorganize dialog asks each person at home what they think of a seat on the circle: the
// chapter answers for every state the rules tell apart, in words of the person's own, and runs
// no scene it lacks (a missing fragment is an error box in the game's window).
TEST_F(GaldricPeopleTest, EveryPersonAtHomeSaysWhatTheyThinkOfASeatOnTheCircle)
{
    start(17);
    Person* person = nullptr;
    for (Person* p : PlayerClan::playerClan()->leaders())
        if (p->location() == 0 && !p->isSick() && !p->isWounded()) person = p;
    ASSERT_NE(person, nullptr);
    struct Case {
        const char* state;
        std::function<void(Person&)> apply;
    };
    const Case cases[] = {
        {"well and free", [](Person&) {}},
        {"wounded", [](Person& p) { p.setWounded(2); }},
        {"sick", [](Person& p) { p.setSick(2); }},
        {"not to lead the circle", [](Person& p) { p.setIneligibleChief(2); }},
        {"not to sit on the circle", [](Person& p) { p.setIneligible(2); }},
        {"garbled", [](Person&) { Game::setVariableToInteger(QStringLiteral("garbled"), 1); }},
    };
    QSet<QString> said;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        person->setWounded(0);
        person->setSick(0);
        person->setIneligibleChief(0);
        person->setIneligible(0);
        Game::setVariableToInteger(QStringLiteral("garbled"), 0);
        c.apply(*person);
        LoggedErrors errors;
        const QString statement = person->reorganizeStatement();
        EXPECT_TRUE(errors.isEmpty()) << errors.text();
        EXPECT_FALSE(statement.trimmed().isEmpty());
        EXPECT_FALSE(statement.contains(QLatin1Char('<'))) << statement.toStdString();
        said.insert(statement);
    }
    EXPECT_EQ(said.size(), int(std::size(cases))) << "each state has words of its own";
}
