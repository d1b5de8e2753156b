// The Spirit dialog's remarks: a handful of councils and clans, each asked about several
// spirits, compared seat by seat with the golden file SpiritDialog.golden beside this test
// (VARNHOL_REGENERATE_GOLDEN=1 writes it anew); the rows whose choice the golden file would not
// show clearly; and the dialog composed for a clan at play.
#include "RemarksTestSupport.h"

#include "TestSupport.h"
#include "game/GameTypes.h"
#include "model/Clan.h"
#include "model/ClanTypes.h"
#include "script/Chapter.h"
#include "script/OSL.h"
#include "script/OSLValue.h"
#include "utilities/RandomSource.h"

#include <functional>

namespace {

struct SpiritFixture {
    const char* name;
    quint32 seed;
    std::array<CouncilMember, kMaxRing> council;
    std::function<void(PlayerClan&, Game&)> setUp;
    std::initializer_list<const char*> spirits;
};

struct SpiritMagic {
    const char* spirit;
    const char* advice;  // null: the record has no remark of its own
    bool food;
    bool instant;
};

// The sample chapter's spirits are few: a test gives the game's chapter a magic record for each
// spirit the remarks know by name.
void AddSpiritMagic(Game& game, std::initializer_list<SpiritMagic> spirits)
{
    QVariantList magic;
    for (const QVariantMap& entry : game.chapter().magic()) magic.append(entry);
    for (const SpiritMagic& s : spirits) {
        const QString spirit = QString::fromUtf8(s.spirit);
        QVariantMap record{{QStringLiteral("key"), spirit + QStringLiteral("Gift")},
                           {QStringLiteral("name"), spirit + QStringLiteral(" Gift")},
                           {QStringLiteral("spirit"), spirit},
                           {QStringLiteral("explanation"), QStringLiteral("The spirit helps")}};
        if (s.advice) record.insert(QStringLiteral("advice"), QString::fromUtf8(s.advice));
        if (s.food) record.insert(QStringLiteral("food"), 1);
        if (s.instant) record.insert(QStringLiteral("instant"), 1);
        magic.append(record);
    }
    game.chapter().setMagic(magic);
}

// The ancestral enemy is a clan made to be of the stereotype (the sample has no elves or dwarves).
void SetEnemy(int index, const char* stereotype)
{
    Clan* enemy = OtherClan(index);
    if (stereotype) {
        QVariantMap blueprint = enemy->blueprint();
        blueprint.insert(QStringLiteral("osl"), QString::fromLatin1(stereotype) + QStringLiteral("Clan"));
        enemy->setBlueprint(blueprint);
    }
    Game::setVariableToClan(QStringLiteral("qaAncestralEnemy"), enemy);
}

// The sample's calendar: time 34 is the Sea Season, 39 the Dark Season, 41 the Storm Season.
const SpiritFixture kFixtures[] = {
    {"a shaman's council in the Dark Season: little food, clan magic to offer, one sworn spirit",
     401,
     {{{"Aska", kFemale, 502, {trait_Daring}, {{skill_Magic, 4.0}}},
       {"Bryn", kMale, 11, {}, {}},
       {"Cole", kMale, 107, {trait_Waffler}, {}},
       {"Dena", kFemale, 2, {trait_Merciful}, {{skill_Food, 5.0}}},
       {"Eli", kMale, 2, {trait_Miser, trait_Arbitrary}, {}},
       {"Frey", kFemale, 2, {trait_Harsh}, {{skill_Bargaining, 5.0}}},
       {"Gisl", kMale, 2, {trait_Intuitive, trait_PureHorse}, {}}}},
     [](PlayerClan& us, Game& game) {
         game.setTime(39);
         us.setFood(50);
         us.setMagic(5);
         us.setGoods(20);
         us.setSick(16);
         us.setSpiritKnowledge(QStringLiteral("Trade Wind"), 3);
         AddSpiritMagic(game, {{"Trade Wind", "The <s> spirit carries word of every market.", false, false},
                               {"Berry", nullptr, true, false},
                               {"Healing", nullptr, false, true}});
     },
     {"Trade Wind", "Berry", "Raven", "Healing"}},
    {"temperaments in the Sea Season: no shaman, two sworn spirits, plenty of food, an ancestral enemy of Chaos",
     402,
     {{{"Hana", kFemale, 2, {trait_Insecure}, {{skill_Magic, 3.0}}},
       {"Ivo", kMale, 2, {trait_GoldenCity}, {}},
       {"Jon", kMale, 2, {trait_GodSeeker, trait_Xenophobe}, {}},
       {"Kia", kFemale, 2, {trait_Pessimist, trait_Spendthrift}, {}},
       {"Lev", kMale, 2, {trait_AntiWheel, trait_AntiRam}, {}},
       {"Mia", kFemale, 2, {trait_Inarticulate, trait_Waffler}, {}},
       {"Ned", kMale, 2, {trait_ProRam, trait_AntiEnemy}, {}}}},
     [](PlayerClan& us, Game& game) {
         game.setTime(34);
         us.setFood(200);
         us.setMagic(0);
         us.setSpiritKnowledge(QStringLiteral("Bramblewife"), 3);
         us.setSpiritKnowledge(QStringLiteral("Old Stag"), 3);
         OtherClan(3)->setCulture(1);
         SetEnemy(3, nullptr);
         AddSpiritMagic(game, {{"Scouring Wind", nullptr, false, true}, {"Quartz", nullptr, false, false}});
     },
     {"Hollow Mouth", "Scouring Wind", "Quartz"}},
    {"the rivers and the builders: a wanderer and a war leader, the Black Eel tamed, low morale, many wounded",
     403,
     {{{"Odo", kMale, 109, {}, {}},
       {"Pia", kFemale, 2, {trait_Miser}, {}},
       {"Quin", kMale, 2, {}, {{skill_Combat, 5.0}, {skill_Leadership, 4.0}}},
       {"Rut", kFemale, 2, {}, {{skill_Leadership, 5.0}}},
       {"Sam", kMale, 103, {}, {}},
       {"Tia", kFemale, 2, {trait_Merciful}, {}},
       {"Uno", kMale, 5, {}, {}}}},
     [](PlayerClan& us, Game& game) {
         game.setTime(41);
         us.setMood(-5);
         us.setEstateSlot(estate_Commoners, health_Wounded, 20);
         us.setSpiritKnowledge(QStringLiteral("Trout"), 3);
         Game::setVariableToInteger(QStringLiteral("tamedBlackEel"), 1);
         Game::setVariableToInteger(QStringLiteral("expansiveness"), -5);
     },
     {"Trout", "Beaver", "Butterfly", "Lion", "Healing"}},
    {"elves as the ancestral enemy, and the old ways",
     404,
     {{{"Vala", kFemale, 2, {trait_AntiEnemy}, {}},
       {"Wim", kMale, 2, {}, {{skill_Magic, 5.0}}},
       {"Xia", kFemale, 2, {trait_Xenophobe}, {}},
       {"Yan", kMale, 2, {trait_Teamwork}, {}},
       {"Zoe", kFemale, 107, {}, {{skill_Lore, 5.0}}},
       {"Arvo", kMale, 11, {}, {}},
       {"Bine", kFemale, 2, {trait_ProEnemy}, {}}}},
     [](PlayerClan& us, Game& game) {
         game.setTime(41);
         us.setFortifications(us.buildableFortifications());
         us.setSpiritKnowledge(QStringLiteral("Bramblewife"), 3);
         us.setSpiritKnowledge(QStringLiteral("Old Stag"), 3);
         us.setSpiritKnowledge(QStringLiteral("Hollow Mouth"), 3);
         SetEnemy(2, "verdani");
         Game::setVariableToInteger(QStringLiteral("expansiveness"), 5);
     },
     {"Honeybee", "Mole", "Salmon", "Hare", "Dog", "Beaver"}},
};

}  // namespace

class SpiritRemarksTest : public RemarksTest {
protected:
    void compose(const QString& spirit)
    {
        game->setCurrentSpirit(spirit);
        clan->determineAdviceForScreen(screen_Spirit, 0);
    }
    int saying(const QString& text)
    {
        int n = 0;
        for (const QString& remark : said()) n += remark.contains(text) ? 1 : 0;
        return n;
    }
};

TEST_F(SpiritRemarksTest, FixtureClansMatchTheGoldenFile)
{
    QString text;
    for (const SpiritFixture& fixture : kFixtures) {
        for (const char* spirit : fixture.spirits) {
            makeUp(fixture);
            compose(QString::fromUtf8(spirit));
            text += QStringLiteral("== %1: the %2 spirit\n").arg(QString::fromUtf8(fixture.name), QString::fromUtf8(spirit)) +
                    seatsText();
        }
    }
    ExpectMatchesGolden(QStringLiteral("SpiritDialog.golden"), text);
}

// A council for the rows below: Sefa follows the spirits, Hild is the healer, Mag knows magic
// best after Sefa; the others have traits the tests give them.
class SpiritRowsTest : public SpiritRemarksTest {
protected:
    void SetUp() override
    {
        SpiritRemarksTest::SetUp();
        seatCouncil({{{"Sefa", kFemale, 502, {}, {}},
                      {"Hild", kFemale, 5, {}, {}},
                      {"Mag", kMale, 2, {}, {{skill_Magic, 5.0}}},
                      {"Dor", kMale, 2, {}, {}},
                      {"Ern", kMale, 2, {}, {}},
                      {"Fay", kFemale, 2, {}, {}},
                      {"Gus", kMale, 2, {}, {}}}});
        game->setTime(41);
    }
    Person& member(int seat) { return *clan->ringMember(seat); }
};

TEST_F(SpiritRowsTest, HealingSpiritBySickAndWounded)
{
    const QString little = QStringLiteral("there’s little need to bargain with it now.");
    const QString sick = QStringLiteral("But a fair number of people are sick, so we could ask it to cure them.");
    const QString worth = QStringLiteral("It might be worth asking for help now.");
    const QString wounded = QStringLiteral("But a fair number of people are wounded, so we could ask it to cure them.");
    const struct {
        int sick;
        int wounded;
        const QString& remark;
        const char* merciful;  // what a merciful member adds; null for nothing
    } cases[] = {
        {10, 4, little, nullptr},
        {0, 14, little, nullptr},
        {10, 5, worth, nullptr},
        {14, 14, worth, nullptr},
        {15, 0, sick, "Let’s exchange the spirit’s freedom in exchange for curing."},
        {16, 20, sick, "Let’s exchange the spirit’s freedom in exchange for curing."},
        {0, 15, wounded, "Let’s exchange the spirit’s freedom in exchange for healing."},
    };
    member(7).setTraits(TraitMask(trait_Merciful));
    for (const auto& c : cases) {
        clan->setEstateSlot(estate_Commoners, health_Sick, c.sick);
        clan->setEstateSlot(estate_Commoners, health_Wounded, c.wounded);
        compose(QStringLiteral("Healing"));
        // The healer speaks for the healing spirit.
        EXPECT_TRUE(said().at(1).endsWith(c.remark)) << c.sick << "/" << c.wounded << ": " << said().at(1).toStdString();
        EXPECT_EQ(saying(QStringLiteral("Let’s exchange")), c.merciful ? 1 : 0) << c.sick << "/" << c.wounded;
        if (c.merciful) {
            EXPECT_EQ(said().at(6), QString::fromUtf8(c.merciful));
        }
    }
    // Without the healer, the best in magic who has not spoken.
    member(2).setDeity(2);
    clan->setEstateSlot(estate_Commoners, health_Sick, 0);
    clan->setEstateSlot(estate_Commoners, health_Wounded, 0);
    compose(QStringLiteral("Healing"));
    EXPECT_TRUE(said().at(2).endsWith(little)) << said().at(2).toStdString();
}

TEST_F(SpiritRowsTest, RavenSpeaksForHerselfAndTheRestIsLeftOut)
{
    member(4).setDeity(11);
    member(5).setTraits(TraitMask(trait_Daring));
    member(6).setTraits(TraitMask(trait_Merciful));
    member(7).setTraits(TraitMask(trait_Waffler));
    clan->setSpiritKnowledge(QStringLiteral("Bramblewife"), 3);
    compose(QStringLiteral("Raven"));
    EXPECT_EQ(said().at(4), QStringLiteral("Raven can help us raid."));
    EXPECT_TRUE(said().at(6).startsWith(QStringLiteral("Raven is always unreliable."))) << said().at(6).toStdString();
    EXPECT_TRUE(said().at(3).contains(QStringLiteral("Raven"))) << said().at(3).toStdString();
    for (const char* absent : {"sworn spirits, so", "only spirit sworn", "One service", "Unlike Lenvara", "Free it", "apricot"})
        EXPECT_EQ(saying(QString::fromUtf8(absent)), 0) << absent << ": " << said().join(QStringLiteral(" | ")).toStdString();

    // Any other spirit: the merciful member asks for one service, the shaman counts the sworn.
    compose(QStringLiteral("Bramblewife"));
    EXPECT_EQ(said().at(5), QStringLiteral("One service for us ought to be enough."));
    EXPECT_EQ(saying(QStringLiteral("Bramblewife spirit is the only spirit sworn to help us")), 1);
    EXPECT_EQ(saying(QStringLiteral("Raven can help us raid.")), 0);
}

TEST_F(SpiritRowsTest, TheSpiritsOwnRemarkAndHowLongItServes)
{
    AddSpiritMagic(*game, {{"Owl", "The <s> spirit sees at night.", false, false},
                           {"Moth", nullptr, false, false},
                           {"Spark", "The <s> spirit acts at once.", false, true}});
    const QString service = QStringLiteral("We can persuade a spirit to help for at least a year, probably several.");
    const QString magic = QStringLiteral(" If we offer clan magic, the spirit will ");

    // The follower of the spirits gives the spirit's own remark; the service falls to the next
    // one chosen the same way, the best in magic.
    clan->setMagic(3);
    compose(QStringLiteral("Owl"));
    EXPECT_EQ(said().at(0), QStringLiteral("The Owl spirit sees at night."));
    EXPECT_TRUE(said().at(2).startsWith(service + magic)) << said().at(2).toStdString();

    // Without a remark of its own, the follower speaks of the service; without clan magic, briefly.
    clan->setMagic(0);
    compose(QStringLiteral("Moth"));
    EXPECT_EQ(said().at(0), service);

    // A spirit whose help is instant: no word on how long it serves.
    member(7).setTraits(TraitMask(trait_Intuitive) | TraitMask(trait_Arbitrary));
    compose(QStringLiteral("Spark"));
    EXPECT_EQ(said().at(0), QStringLiteral("The Spark spirit acts at once."));
    EXPECT_EQ(saying(service), 0);
    EXPECT_EQ(saying(QStringLiteral("Let’s go for a")), 0);
    EXPECT_EQ(saying(QStringLiteral("how long the spirit will help")), 0);

    // A spirit the chapter gives no magic has no remark of its own but still serves for a time.
    compose(QStringLiteral("Nameless Wisp"));
    EXPECT_EQ(said().at(0), service);
    EXPECT_EQ(said().at(6).left(9), QStringLiteral("Let’s go ")) << said().at(6).toStdString();
}

TEST_F(SpiritRowsTest, TheAncestralEnemysRowsNeedTheEnemy)
{
    member(4).setTraits(TraitMask(trait_AntiEnemy));
    // No ancestral enemy, or one that holds no clan: only the rows that do not name it.
    for (const bool numberInstead : {false, true}) {
        if (numberInstead) Game::setVariableToInteger(QStringLiteral("qaAncestralEnemy"), 1);
        for (const char* spirit : {"Honeybee", "Mole", "Scouring Wind"}) {
            compose(QString::fromUtf8(spirit));
            EXPECT_EQ(saying(QStringLiteral("not our friend")), 0) << spirit;
            EXPECT_EQ(saying(QStringLiteral("our enemy")), 0) << spirit;
            EXPECT_EQ(saying(QStringLiteral("Get the spirit’s help!")), 0) << spirit;
        }
    }
    // The dwarves as the enemy: the Mole is no friend, the Honeybee no matter.
    SetEnemy(2, "kragmar");
    compose(QStringLiteral("Mole"));
    EXPECT_EQ(said().at(3), QStringLiteral("This spirit is not our friend!"));
    EXPECT_EQ(said().at(2), QStringLiteral("The dwarves are our enemy. We shouldn’t be trying to befriend them."));
    compose(QStringLiteral("Honeybee"));
    EXPECT_EQ(saying(QStringLiteral("not our friend")), 0);
}

// The Spirit dialog composed after each turn of a played game, for every spirit the clan knows
// and for Raven: something for every seat, no error logged, and no script variable created by a
// remark that only reads it.
TEST(SpiritRemarksInPlay, EveryTurnOfSixYearsComposesWithoutError)
{
    PlayedGame played(5151, 23);
    played.everySeatSpeaks(false);
    ASSERT_NO_FATAL_FAILURE(played.playYears(6, [&](PlayerClan& clan) {
        QStringList spirits = clan.spiritsKnown();
        spirits << QStringLiteral("Raven");
        for (const QString& spirit : spirits)
            played.composeAndCheck(clan, screen_Spirit, 0, "spirit " + spirit.toStdString(),
                                   [&] { played.game().setCurrentSpirit(spirit); });
        played.game().setCurrentSpirit(QString());
    }));
    EXPECT_GE(played.turns(), 2 * 11) << "the clan lasted " << played.turns() << " turns";
}
