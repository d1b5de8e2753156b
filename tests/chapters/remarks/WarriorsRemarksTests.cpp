// The remarks of the Warriors and Caravan dialogs for a handful of councils and clans, compared
// seat by seat with the golden files WarriorsDialog.golden and CaravanDialog.golden beside this
// test (VARNHOL_REGENERATE_GOLDEN=1 writes them anew); the rows whose choice the golden files
// would not show clearly; and the Warriors, Caravan and Wealth remarks composed turn after turn
// of a played game.
#include "RemarkTemplatePattern.h"
#include "RemarksTestSupport.h"

#include "TestSupport.h"
#include "game/Concern.h"
#include "game/ConcernTypes.h"
#include "game/GameTypes.h"
#include "model/Clan.h"
#include "model/ClanTypes.h"
#include "script/Chapter.h"
#include "script/OSL.h"
#include "script/OSLValue.h"
#include "utilities/RandomSource.h"

#include <algorithm>
#include <functional>

namespace {

// Members who are best at nothing: every skill at its floor.
const std::initializer_list<std::pair<int, double>> kWarriorsQuiet = {
    {skill_Bargaining, 1.0}, {skill_Combat, 1.0}, {skill_Diplomacy, 1.0}, {skill_Food, 1.0},
    {skill_Leadership, 1.0}, {skill_Lore, 1.0},   {skill_Magic, 1.0}};

void AddWarriorsConcern(PlayerClan& us, int id, int value, const char* why = "")
{
    us.addConcern(Concern::concernWithID(id, QString::fromUtf8(why), value, 20, 0));
}

// The clan's healthy Swords and those sick and wounded; the median clan keeps 40.
void Swords(PlayerClan& us, int healthy, int sick, int wounded)
{
    Game::setVariableToInteger(QStringLiteral("medianWarriorsPerClan"), 40);
    us.setWarriors(healthy);
    us.setEstateSlot(estate_Warriors, health_Sick, sick);
    us.setEstateSlot(estate_Warriors, health_Wounded, wounded);
}

// The other clans, sorted by name, each known with the herds, goods and horses given, in order;
// every clan beyond those given is unknown.
QList<Clan*> MeetClans(std::initializer_list<std::array<int, 3>> wealth)
{
    QList<Clan*> others;
    for (Clan* clan : Clan::allClans())
        if (!clan->isPlayerClan() && !clan->isGroup() && clan->isActive()) others << clan;
    std::sort(others.begin(), others.end(), [](const Clan* a, const Clan* b) { return a->name() < b->name(); });
    QList<Clan*> met;
    auto amounts = wealth.begin();
    for (Clan* clan : others) {
        const bool meets = amounts != wealth.end();
        clan->setKnowledge(meets ? 2 : 0);
        if (!meets) continue;
        clan->setHerds((*amounts)[0]);
        clan->setGoods((*amounts)[1]);
        clan->setHorses((*amounts)[2]);
        met << clan;
        ++amounts;
    }
    EXPECT_EQ(met.size(), qsizetype(wealth.size())) << "the sample land has enough clans";
    Game::setVariableToInteger(QStringLiteral("ramDebut"), 1);
    return met;
}

const RemarksFixture kWarriorsFixtures[] = {
    {"a poor clan short of Swords, many of them sick and wounded",
     31,
     {{{"Arvid", kMale, 2, {}, {{skill_Bargaining, 5.0}}},
       {"Bodil", kFemale, 2, {}, {{skill_Combat, 5.0}, {skill_Leadership, 5.0}}},
       {"Canute", kMale, 2, {trait_Warlike}, kWarriorsQuiet},
       {"Dagmar", kFemale, 5, {}, kWarriorsQuiet},
       {"Esben", kMale, 2, {trait_Spendthrift}, kWarriorsQuiet},
       {"Frode", kMale, 2, {trait_Miser}, kWarriorsQuiet},
       {"Gorm", kMale, 11, {}, kWarriorsQuiet}}},
     [](PlayerClan& us, Game&) {
         us.setGoods(2);
         Swords(us, 10, 3, 5);
         us.setHorses(5);
     }},
    {"Swords to spare and goods running low; those who know little of war say so",
     32,
     {{{"Hakon", kMale, 2, {}, {{skill_Combat, 6.0}, {skill_Leadership, 4.0}}},
       {"Ingrid", kFemale, 2, {trait_Peaceful}, kWarriorsQuiet},
       {"Jostein", kMale, 2, {trait_Miser}, kWarriorsQuiet},
       {"Kjell", kMale, 2, {}, {{skill_Combat, 4.0}, {skill_Magic, 5.0}}},
       {"Liv", kFemale, 2, {}, kWarriorsQuiet},
       {"Magne", kMale, 2, {}, {{skill_Combat, 3.0}}},
       {"Nils", kMale, 2, {trait_Spendthrift}, {{skill_Combat, 3.0}}}}},
     [](PlayerClan& us, Game&) {
         us.setGoods(20);
         Swords(us, 70, 0, 0);
         us.setHorses(500);
     }},
    {"fewer Swords than most clans keep, five of them sick",
     33,
     {{{"Olaf", kMale, 2, {}, {{skill_Combat, 5.0}, {skill_Leadership, 5.0}}},
       {"Pernille", kFemale, 5, {}, {{skill_Combat, 3.0}}},
       {"Ragnar", kMale, 11, {}, {{skill_Combat, 3.0}}},
       {"Sigrid", kFemale, 2, {}, {{skill_Combat, 3.0}}},
       {"Torben", kMale, 2, {trait_Miser}, {{skill_Combat, 3.0}}},
       {"Unn", kFemale, 2, {}, {{skill_Combat, 3.0}}},
       {"Vidar", kMale, 2, {}, {{skill_Combat, 3.0}}}}},
     [](PlayerClan& us, Game&) {
         us.setGoods(100);
         Swords(us, 30, 5, 0);
         us.setHorses(500);
     }},
    {"enough Swords, a few wounded, nobody of the healer's faith, a horse for every rider and no more",
     34,
     {{{"Wiebke", kFemale, 2, {}, {{skill_Combat, 5.0}, {skill_Leadership, 5.0}}},
       {"Xaver", kMale, 2, {}, {{skill_Combat, 4.0}, {skill_Magic, 5.0}}},
       {"Yvonne", kFemale, 2, {}, {{skill_Food, 4.0}, {skill_Lore, 5.0}}},
       {"Zacharias", kMale, 2, {trait_Warlike, trait_Peaceful}, {{skill_Combat, 3.0}}},
       {"Alma", kFemale, 2, {}, kWarriorsQuiet},
       {"Bjarne", kMale, 2, {}, {{skill_Combat, 3.0}}},
       {"Cecilie", kFemale, 2, {}, kWarriorsQuiet}}},
     [](PlayerClan& us, Game&) {
         us.setGoods(100);
         Swords(us, 45, 0, 2);
         us.setHorses(us.warriors() + us.nobles());
     }},
};

const RemarksFixture kCaravanFixtures[] = {
    {"one clan richest in everything; trade goods to sell for food as the weather cools",
     41,
     {{{"Dyre", kMale, 2, {}, {{skill_Bargaining, 5.0}}},
       {"Edda", kFemale, 2, {}, {{skill_Bargaining, 4.5}}},
       {"Finn", kMale, 2, {}, {{skill_Bargaining, 4.0}, {skill_Combat, 5.0}}},
       {"Gro", kFemale, 2, {}, {{skill_Magic, 5.0}}},
       {"Halla", kFemale, 2, {}, {{skill_Magic, 3.0}}},
       {"Ivor", kMale, 2, {}, {{skill_Food, 5.0}}},
       {"Jutta", kFemale, 2, {}, kWarriorsQuiet}}},
     [](PlayerClan& us, Game& game) {
         game.setTime(60);
         const QList<Clan*> met = MeetClans({{{500, 300, 200}}, {{100, 50, 20}}, {{300, 10, 100}}});
         OSLValue welcoming = OSLValue::valueWithClan(met.at(1));
         welcoming.addValue(OSLValue::valueWithClan(met.at(2)));
         Game::setVariableToValue(QStringLiteral("bargainingBonusClans"), welcoming);
         Game::setVariableToInteger(QStringLiteral("banditThreat"), 2);
         AddWarriorsConcern(us, concern_ClimateChange, 1);
         us.setGoods(150);
         us.setFood(60);
         us.setSacredTimeMagic(4, 2);
     }},
    {"three rich clans; horses to spare, a full store, too few goods to send",
     42,
     {{{"Kai", kMale, 2, {}, {{skill_Bargaining, 5.0}}},
       {"Lene", kFemale, 2, {}, {{skill_Bargaining, 4.5}}},
       {"Mats", kMale, 2, {}, {{skill_Food, 5.0}}},
       {"Nora", kFemale, 2, {}, {{skill_Bargaining, 4.0}}},
       {"Odd", kMale, 2, {}, {{skill_Magic, 5.0}}},
       {"Pil", kFemale, 2, {}, kWarriorsQuiet},
       {"Rune", kMale, 2, {}, kWarriorsQuiet}}},
     [](PlayerClan& us, Game& game) {
         game.setTime(62);
         MeetClans({{{200, 50, 20}}, {{500, 40, 30}}, {{100, 300, 400}}, {{100, 60, 30}}});
         us.setHerds(us.population() * 12 / 10);
         us.setHorses(us.adults() * 2);
         us.setGoods(10);
         us.setFood(300);
     }},
    {"nothing to trade while the clan's wealth is troubled, and hunger keeps the stores shut",
     43,
     {{{"Saga", kFemale, 2, {}, {{skill_Bargaining, 5.0}}},
       {"Tore", kMale, 2, {}, {{skill_Bargaining, 4.5}}},
       {"Ulrike", kFemale, 2, {}, {{skill_Food, 5.0}}},
       {"Vegard", kMale, 2, {}, {{skill_Magic, 5.0}}},
       {"Wenche", kFemale, 2, {}, kWarriorsQuiet},
       {"Yngvar", kMale, 2, {}, kWarriorsQuiet},
       {"Ase", kFemale, 2, {}, kWarriorsQuiet}}},
     [](PlayerClan& us, Game& game) {
         game.setTime(64);
         MeetClans({{{200, 50, 20}}, {{150, 60, 30}}});
         AddWarriorsConcern(us, concern_WealthStress, 1, "poor goods|the looms stand idle");
         AddWarriorsConcern(us, concern_FoodStress, 1, "hunger|the harvest failed");
         us.setHerds(us.population() * 12 / 10);
         us.setHorses(us.adults() / 5);
         us.setGoods(0);
         us.setFood(120);
     }},
    {"no clan met has any goods: the richest are not named; horses to sell and nothing to buy",
     44,
     {{{"Bror", kMale, 2, {}, {{skill_Bargaining, 5.0}}},
       {"Cilla", kFemale, 2, {}, {{skill_Bargaining, 4.5}}},
       {"Dan", kMale, 2, {}, {{skill_Food, 5.0}}},
       {"Eir", kFemale, 2, {}, {{skill_Magic, 5.0}}},
       {"Fale", kMale, 2, {}, kWarriorsQuiet},
       {"Gyda", kFemale, 2, {}, kWarriorsQuiet},
       {"Heming", kMale, 2, {}, kWarriorsQuiet}}},
     [](PlayerClan& us, Game& game) {
         game.setTime(66);
         MeetClans({{{200, 0, 20}}, {{150, 0, 30}}});
         us.setHerds(us.population() * 12 / 10);
         us.setHorses(us.adults() * 2);
         us.setGoods(50);
         us.setFood(120);
     }},
};

}  // namespace

class DialogRemarksTest : public RemarksTest {
protected:
    QStringList compose(int screen)
    {
        clan->determineAdviceForScreen(screen, 0);
        QStringList texts;
        for (int s = 1; s <= kMaxRing; ++s) texts << clan->adviceForAdvisor(s);
        return texts;
    }
};

TEST_F(DialogRemarksTest, WarriorsFixturesMatchTheGoldenFile)
{
    ExpectMatchesGolden(QStringLiteral("WarriorsDialog.golden"),
                        composeEach(kWarriorsFixtures, screen_Warriors));
}

TEST_F(DialogRemarksTest, CaravanFixturesMatchTheGoldenFile)
{
    ExpectMatchesGolden(QStringLiteral("CaravanDialog.golden"),
                        composeEach(kCaravanFixtures, screen_Caravan));
}

class WarriorsRemarksTest : public DialogRemarksTest {
protected:
    // A trader (seat 1), a war leader (seat 2), a healer (seat 3), one good with herds (seat 4)
    // and three members who know little, with 30 Swords (fewer than most clans keep).
    void SetUp() override
    {
        DialogRemarksTest::SetUp();
        seatCouncil({{{"Arne", kMale, 2, {}, {{skill_Bargaining, 5.0}}},
                      {"Bera", kFemale, 2, {}, {{skill_Combat, 5.0}, {skill_Leadership, 5.0}}},
                      {"Cid", kMale, 5, {}, kWarriorsQuiet},
                      {"Disa", kFemale, 2, {}, {{skill_Food, 4.0}, {skill_Lore, 5.0}}},
                      {"Eyvind", kMale, 2, {}, kWarriorsQuiet},
                      {"Frigg", kFemale, 2, {}, kWarriorsQuiet},
                      {"Geirr", kMale, 2, {}, kWarriorsQuiet}}});
        clan->setGoods(100);
        Swords(*clan, 30, 0, 0);
        clan->setHorses(500);
    }
};

// The healer (or the best at battle magic) on the Swords' health, by how many are sick and
// wounded; the counts stand in "s" and "w" whatever is said.
TEST_F(WarriorsRemarksTest, TheSwordsHealthBySickAndWounded)
{
    struct Case {
        int sick;
        int wounded;
        int healthy;
        const char* remark;  // null: the healer has nothing to say of it
    };
    const Case cases[] = {
        {1, 0, 30, "1 Sword is sick."},
        {4, 0, 30, "4 Swords are sick."},
        {5, 0, 30, "5 Swords are sick. We could cure them instead."},
        {4, 4, 30, "4 of our Swords are sick, and 4 wounded."},
        {3, 5, 30, "3 of our Swords are sick, and 5 wounded. We could ask Lenvara to heal them instead."},
        {5, 1, 30, "5 of our Swords are sick, and 1 wounded. We could ask Lenvara to heal them instead."},
        {0, 1, 30, "1 Sword is wounded."},
        {0, 4, 30, "4 Swords are wounded."},
        {0, 5, 30, "5 Swords are wounded. We could heal them instead."},
        {0, 0, 30, "<Our Swords are in good health/All of our Swords are healthy>."},
        {0, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        Swords(*clan, c.healthy, c.sick, c.wounded);
        const QString said = compose(screen_Warriors).at(2);
        if (c.remark)
            EXPECT_TRUE(SaysRemark(said, QString::fromUtf8(c.remark))) << c.sick << "/" << c.wounded << ": " << said.toStdString();
        else
            EXPECT_TRUE(SaysRemark(said, QStringLiteral("<I’m not really a combat expert/This isn’t my area of expertise/Ask "
                                                        "someone more qualified>.")))
                << said.toStdString();
        EXPECT_EQ(game->osl().objectForKeyedSubscript(QStringLiteral("s"))->integerValue(), c.sick);
        EXPECT_EQ(game->osl().objectForKeyedSubscript(QStringLiteral("w"))->integerValue(), c.wounded);
    }
}

// What the Swords cost and what they ride: the goods at the edge of affording a recruit, and the
// horses at the edge of mounting every Sword and noble.
TEST_F(WarriorsRemarksTest, GoodsAndHorsesAtTheirEdges)
{
    const QString cannotAfford = QStringLiteral("We can’t afford to recruit any warriors.");
    for (const auto& [goods, said] : {std::pair{2, true}, std::pair{3, false}, std::pair{0, true}}) {
        clan->setGoods(goods);
        EXPECT_EQ(SeatSaying(compose(screen_Warriors), cannotAfford) == 1, said) << goods << " goods";
    }
    const QString fewHorses = QStringLiteral("We have so few horse that any new Sword couldn’t ride to battle.");
    const int riders = clan->warriors() + clan->nobles();
    for (const auto& [horses, said] : {std::pair{riders, true}, std::pair{riders + 1, false}, std::pair{riders - 1, true}}) {
        clan->setHorses(horses);
        EXPECT_EQ(SeatSaying(compose(screen_Warriors), fewHorses) == 4, said) << horses << " horses for " << riders;
    }
}

// The war leader weighs the Swords against the median clan's; the silent members follow suit
// by their own fighting skill.
TEST_F(WarriorsRemarksTest, HowManySwordsTheCouncilWants)
{
    struct Case {
        int swords;
        const char* leader;
        const char* fighter;  // a silent member good at fighting
    };
    const Case cases[] = {
        {20, "We urgently need more <Swords/warriors>.", "<We need more Swords/We don’t have enough warriors>."},
        {21, "We could use more <Swords/warriors>.",
         "<It wouldn’t hurt to have a few more Swords/We could maybe have another warrior or two/Another Sword or two "
         "seems reasonable>."},
        {40, "It is not <urgent/critical>, but more <Swords/warriors> would be <useful/helpful>.",
         "<It wouldn’t hurt to have a few more Swords/We could maybe have another warrior or two/Another Sword or two "
         "seems reasonable>."},
        {60, "We probably have enough <Swords/warriors>.", "We have <about the right number of/enough> <Swords/warriors>."},
    };
    clan->ringMember(6)->setSkill(skill_Combat, 3.0);
    for (const Case& c : cases) {
        Swords(*clan, c.swords, 0, 0);
        const QStringList texts = compose(screen_Warriors);
        EXPECT_TRUE(SaysRemark(texts.at(1), QString::fromUtf8(c.leader))) << c.swords << ": " << texts.at(1).toStdString();
        EXPECT_TRUE(SaysRemark(texts.at(5), QString::fromUtf8(c.fighter))) << c.swords << ": " << texts.at(5).toStdString();
        EXPECT_TRUE(SaysRemark(texts.at(6), QStringLiteral("<I’m not really a combat expert/This isn’t my area of "
                                                           "expertise/Ask someone more qualified>.")))
            << texts.at(6).toStdString();
    }
}

class CaravanRemarksTest : public DialogRemarksTest {
protected:
    // Two traders (seats 1, 2), a steward of the food (seat 3), two with magic (seats 4, 5) and
    // two members who know little, with goods enough to send and a store neither low nor full.
    void SetUp() override
    {
        DialogRemarksTest::SetUp();
        seatCouncil({{{"Hugin", kMale, 2, {}, {{skill_Bargaining, 5.0}}},
                      {"Idunn", kFemale, 2, {}, {{skill_Bargaining, 4.5}}},
                      {"Jarn", kMale, 2, {}, {{skill_Food, 5.0}}},
                      {"Kelda", kFemale, 2, {}, {{skill_Magic, 3.0}}},
                      {"Lodin", kMale, 2, {}, {{skill_Magic, 3.0}}},
                      {"Mjoll", kFemale, 2, {}, kWarriorsQuiet},
                      {"Nanna", kFemale, 2, {}, kWarriorsQuiet}}});
        game->setTime(60);
        clan->setGoods(50);
        clan->setHerds(clan->population() * 12 / 10);
        clan->setFood(120);
    }

    // The chapter's blessings with a trading blessing of the trade deity added; its row names
    // that deity as the chapter does.
    QString AddTradingBlessing()
    {
        QVariantList magic;
        for (const QVariantMap& entry : game->chapter().magic()) magic.append(entry);
        magic.append(QVariantMap{{QStringLiteral("key"), QStringLiteral("Trading")},
                                 {QStringLiteral("name"), QStringLiteral("Trading")},
                                 {QStringLiteral("deity"), 10},
                                 {QStringLiteral("priority"), 4}});
        game->chapter().setMagic(magic);
        return QStringLiteral("It would be <handy/helpful> for us to <learn/know> %1’s Trading blessing before sending a "
                              "caravan.")
            .arg(game->nameOfDeity(10, false));
    }
};

// The richest clans met: the first of equal clans (in the order the clans are listed, by name)
// is named, and a clan with none of something is never the richest.
TEST_F(CaravanRemarksTest, TheRichestClansMet)
{
    QList<Clan*> met = MeetClans({{{300, 40, 50}}, {{300, 50, 50}}, {{100, 50, 20}}});
    EXPECT_EQ(compose(screen_Caravan).at(0).toStdString(),
              QStringLiteral("The %1 have the most herds and horses. The %2 have the most goods.")
                  .arg(met.at(0)->plural(), met.at(1)->plural())
                  .toStdString());

    // Herds and goods with the first, horses with the second: the goods sentence names its clan.
    met = MeetClans({{{300, 60, 10}}, {{200, 50, 50}}});
    EXPECT_EQ(compose(screen_Caravan).at(0).toStdString(),
              QStringLiteral("The %1 have the most herds. The %2 have the most horses. The %1 have the most goods.")
                  .arg(met.at(0)->plural(), met.at(1)->plural())
                  .toStdString());

    // Nobody has horses: no clan to name, so no remark; the traders' next remark comes first.
    MeetClans({{{300, 60, 0}}, {{200, 50, 0}}});
    const QStringList texts = compose(screen_Caravan);
    EXPECT_FALSE(texts.at(0).contains(QStringLiteral("have the most"))) << texts.at(0).toStdString();
    EXPECT_TRUE(texts.at(0).startsWith(QStringLiteral("We should sell some trade goods"))) << texts.at(0).toStdString();
}

// Goods below 20 are not worth sending; with none there is nothing to sell. Only the first
// silent member with magic suggests the trading blessing.
TEST_F(CaravanRemarksTest, GoodsToSendAndTheTradingBlessing)
{
    MeetClans({{{300, 40, 50}}});
    const QString tooFew = QStringLiteral("We don’t have enough goods to be worth sending.");
    const QString none = QStringLiteral("We have no goods to sell.");
    for (const auto& [goods, few, nothing] :
         {std::tuple{19, true, false}, std::tuple{20, false, false}, std::tuple{1, true, false}, std::tuple{0, false, true}}) {
        clan->setGoods(goods);
        const QStringList texts = compose(screen_Caravan);
        EXPECT_EQ(SeatSaying(texts, tooFew) != -1, few) << goods;
        EXPECT_EQ(SeatSaying(texts, none) != -1, nothing) << goods;
    }
    // A chapter without the trading blessing does not speak of it.
    for (const QString& text : compose(screen_Caravan)) EXPECT_FALSE(text.contains(QStringLiteral("Trading blessing"))) << text.toStdString();
    const QString blessing = AddTradingBlessing();
    int speakers = 0;
    for (const QString& text : compose(screen_Caravan)) speakers += SaysRemark(text, blessing) ? 1 : 0;
    EXPECT_EQ(speakers, 1);
    EXPECT_EQ(SeatSaying(compose(screen_Caravan), blessing), 4);
}

// The caravan's remarks come first; the Wealth screen's remarks go to the seats still silent and
// replace none of them. The Warriors dialog composes nothing of the Wealth screen.
TEST_F(CaravanRemarksTest, TheWealthRemarksFillOnlyTheSeatsTheCaravanLeftSilent)
{
    MeetClans({{{300, 40, 50}}});
    clan->setSacredTimeMagic(4, 3);
    const QString blessing = AddTradingBlessing();
    const QStringList texts = compose(screen_Caravan);
    EXPECT_TRUE(texts.at(0).startsWith(QStringLiteral("The "))) << texts.at(0).toStdString();
    EXPECT_TRUE(SaysRemark(texts.at(1), QStringLiteral("We should sell some trade goods and buy horses.")))
        << texts.at(1).toStdString();
    EXPECT_TRUE(SaysRemark(texts.at(3), blessing))
        << texts.at(3).toStdString();
    EXPECT_TRUE(SaysRemark(texts.at(4), QStringLiteral("<In Sacred Time/During the Sacred Time rituals>, we devoted three "
                                                       "points of our clan magic to crafts. That will help a trader.")))
        << texts.at(4).toStdString();
    // The trade partners are the Wealth screen's: its first remark goes to the first seat left.
    const QString partners = QStringLiteral(
        "We need to establish a permanent trading route. It would be easier if we <could find/found/had> some exotic "
        "goods.");
    EXPECT_EQ(SeatSaying(texts, partners), 6);
    EXPECT_EQ(SeatSaying(compose(screen_Warriors), partners), -1);
}

// Turn after turn of a played game, the Warriors and Caravan dialogs and the Wealth screen
// compose without an error, give every seat something to say, and create no script variable
// they only read.
TEST(WealthRemarksInPlay, EveryTurnOfSixYearsComposesWithoutError)
{
    PlayedGame played(2027, 77);
    // The variables the remarks set for their texts, whatever the case of their letters.
    played.allowVariables({QStringLiteral("oldherds")}, Qt::CaseInsensitive);
    ASSERT_NO_FATAL_FAILURE(played.playYears(6, [&](PlayerClan& clan) {
        for (const int screen : {int(screen_Wealth), int(screen_Warriors), int(screen_Caravan)})
            played.composeAndCheck(clan, screen, 0, ScreenContext(screen));
    }));
    EXPECT_GE(played.turns(), 2 * 11) << "the clan lasted " << played.turns() << " turns";
}
