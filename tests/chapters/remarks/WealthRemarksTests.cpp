// The Wealth screen's remarks for a handful of councils and clans, compared seat by seat with the
// golden file WealthScreen.golden beside this test (VARNHOL_REGENERATE_GOLDEN=1 writes it anew),
// and the rows whose choice the golden file would not show clearly: the food thresholds, the
// trade table, the herds held back for the goats, the caravan that is due, and the remarks that
// would name what the game does not hold.
#include "RemarkTemplatePattern.h"
#include "RemarksTestSupport.h"

#include "TestSupport.h"
#include "chapters/GaldricIds.h"
#include "game/Concern.h"
#include "game/ConcernTypes.h"
#include "game/GameTypes.h"
#include "model/Clan.h"
#include "model/ClanTypes.h"
#include "script/Chapter.h"
#include "script/OSL.h"
#include "script/OSLValue.h"
#include "utilities/RandomSource.h"

#include <functional>

namespace {

void AddWealthConcern(PlayerClan& us, int id, int value, const char* why = "")
{
    us.addConcern(Concern::concernWithID(id, QString::fromUtf8(why), value, 20, 0));
}

// Every clan other than ours is known, and the first `count` of them (as many as there are) trade
// with us.
void TradeWith(int count)
{
    int partners = 0;
    for (Clan* other : Clan::allClans()) {
        if (other->isPlayerClan() || other->isGroup() || !other->isActive()) continue;
        const bool partner = partners < count;
        other->setKnowledge(2);
        other->setHaveTrade(partner);
        if (partner) ++partners;
    }
}

// Trade partners `more` beyond as many as the clan can keep (fewer when negative). What the clan
// can keep does not change with the partners while every clan is known.
void TradeWithMost(PlayerClan& us, int more)
{
    for (int count = 0; count <= int(Clan::allClans().size()); ++count) {
        TradeWith(count);
        if (us.tradingPartners() == count && count == us.maxTradingPartners() + more) return;
    }
    FAIL() << "no count of partners is " << more << " beyond what the clan can keep (" << us.tradingPartners()
           << " partners at most, keeping " << us.maxTradingPartners() << ")";
}

// Herds between scant and surplus for the clan's people.
void EnoughHerds(PlayerClan& us) { us.setHerds(us.population() * 12 / 10); }

// A leader at home, not on the council, of the religion and that Bargaining.
Person& AddLeaderOffCouncil(PlayerClan& us, const char* name, int deity, double bargaining)
{
    std::unique_ptr<Person> person = Person::initWithClan(1, QString::fromUtf8(name), kMale, QStringLiteral("FaceA01"), 1,
                                                          deity, us.newPersonIndex());
    person->setAge(30);
    person->setSkill(skill_Bargaining, bargaining);
    Person& added = *person;
    us.addLeader(std::move(person));
    return added;
}

void UnitsOfMilk(int n) { Game::setVariableToInteger(QStringLiteral("milkBonus"), n); }

// Members who are best at nothing: every skill at its floor.
const std::initializer_list<std::pair<int, double>> kWealthQuiet = {
    {skill_Bargaining, 1.0}, {skill_Combat, 1.0}, {skill_Diplomacy, 1.0}, {skill_Food, 1.0},
    {skill_Leadership, 1.0}, {skill_Lore, 1.0},   {skill_Magic, 1.0}};

// Blessings that keep the food, crafts and market rows quiet.
void BlessEverything(PlayerClan& us)
{
    for (const int deity : {3, 10, 102}) us.setDeityKnown(deity, true);
    for (const char* blessing : {"GoatMilk", "Crafting", "Market"}) us.setMagic(QString::fromUtf8(blessing), 100);
}

// A year with little to say: every blessing at work, rare goods, the Rams met, caravans and
// explorers lately sent, enough herds and food, and a harvest neither short nor plentiful.
void QuietYear(PlayerClan& us, Game& game)
{
    BlessEverything(us);
    Game::setVariableToInteger(QStringLiteral("amberGoods"), 1);
    Game::setVariableToInteger(QStringLiteral("ramDebut"), 1);
    us.setLastCaravan(game.time() - 11);
    us.setLastDistantExploration(game.time() - 11);
    EnoughHerds(us);
    us.setFood(120);
    UnitsOfMilk(1);
    us.setGoods(150);
}

const RemarksFixture kWealthFixtures[] = {
    {"the harvest year of the skyfall: treasures lost, small fields, the clan's goods to trade",
     21,
     {{{"Aska", kFemale, 2, {trait_GoatFan}, kWealthQuiet},
       {"Bram", kMale, 2, {trait_Miser}, kWealthQuiet},
       {"Cora", kFemale, 2, {}, {{skill_Diplomacy, 5.0}}},
       {"Dain", kMale, 2, {}, {{skill_Magic, 5.0}}},
       {"Elin", kFemale, 2, {trait_ToldYouSo}, kWealthQuiet},
       {"Fritt", kMale, 2, {trait_Pessimist}, kWealthQuiet},
       {"Gunn", kMale, 2, {}, {{skill_Food, 5.0}, {skill_Bargaining, 4.0}}}}},
     [](PlayerClan& us, Game& game) {
         game.setTime(13);
         Game::setVariableToInteger(QStringLiteral("cataclysmIsRecent"), 1);
         OSLValue lost = OSLValue::valueWithTreasure(game.treasureForKey(1001));
         lost.addValue(OSLValue::valueWithTreasure(game.treasureForKey(1002)));
         Game::setVariableToValue(QStringLiteral("lostTreasures"), lost);
         AddWealthConcern(us, concern_SmallFields, 1, "small fields|the clan outgrew them");
         us.setHerds(us.population() / 2);
         us.setFood(120);
         Game::setVariableToInteger(QStringLiteral("ramDebut"), 1);
     }},
    {"a trading clan with more partners than it can keep, a shrine to enlarge and food to sell",
     22,
     {{{"Hald", kMale, 2, {}, {{skill_Bargaining, 5.0}}},
       {"Inga", kFemale, 109, {}, kWealthQuiet},
       {"Jarl", kMale, 2, {}, {{skill_Bargaining, 4.0}}},
       {"Kari", kFemale, 2, {}, {{skill_Food, 4.0}, {skill_Leadership, 5.0}}},
       {"Leif", kMale, 2, {}, {{skill_Food, 5.0}}},
       {"Maja", kFemale, 2, {}, {{skill_Magic, 5.0}}},
       {"Nott", kMale, 2, {trait_Proverbial}, kWealthQuiet}}},
     [](PlayerClan& us, Game& game) {
         game.setTime(48);
         us.setTempleSizeFor(10, 1);
         TradeWithMost(us, 1);
         us.setOmenOfConcern(concern_IncreaseTreasuresOmen);
         us.setFood(300);
         UnitsOfMilk(2);
         us.setHerds(us.population() * 3);
         us.setGoods(150);
         us.setLastCaravan(game.time() - 3 * 11);
         us.setLastDistantExploration(game.time() - 11);
         Game::setVariableToInteger(QStringLiteral("ramDebut"), 1);
     }},
    {"a hungry clan in the year of the herd omen, its sick unable to work, the summer that never came",
     23,
     {{{"Odo", kMale, 5, {}, kWealthQuiet},
       {"Pell", kMale, 2, {}, {{skill_Food, 3.0}, {skill_Lore, 5.0}}},
       {"Quin", kFemale, 2, {}, {{skill_Bargaining, 5.0}}},
       {"Rhea", kFemale, 2, {}, {{skill_Food, 5.0}}},
       {"Sig", kMale, 2, {trait_GoatFan}, {{skill_Food, 4.0}, {skill_Leadership, 6.0}}},
       {"Tyra", kFemale, 2, {}, {{skill_Food, 4.0}, {skill_Lore, 4.0}}},
       {"Ulla", kFemale, 2, {trait_Proverbial, trait_Pessimist}, kWealthQuiet}}},
     [](PlayerClan& us, Game& game) {
         game.setTime(49);
         Game::setVariableToInteger(QStringLiteral("noSummer"), 4);
         us.setOmenOfConcern(concern_IncreaseHerdOmen);
         us.setValueForKey(QVariant(us.population()), QStringLiteral("previousHerds"));
         us.setHerds(us.population() + 30);
         const int commoners = us.commonersWithHealth(health_Total);
         us.setEstateSlot(estate_Commoners, health_Sick, commoners / 5);
         us.setEstateSlot(estate_Commoners, health_Wounded, commoners / 10);
         us.setFood(30);
         AddWealthConcern(us, concern_FieldsStress, 1, "tired fields|the barley thins");
         // A trader of the market god who does not sit on the council.
         AddLeaderOffCouncil(us, "Vond", 10, 6.0);
         us.setTempleSizeFor(10, 2);
         TradeWithMost(us, 0);
         us.setLastDistantExploration(game.time() - 11);
     }},
    {"the dark season with cold and overgrazing; the goats' friend holds back the herders; as many partners as the market carries",
     24,
     {{{"Wyn", kFemale, 2, {trait_Matriarchal}, kWealthQuiet},
       {"Xan", kMale, 2, {trait_GoatFan}, kWealthQuiet},
       {"Yngve", kMale, 2, {}, {{skill_Food, 5.0}, {skill_Lore, 5.0}}},
       {"Zora", kFemale, 2, {}, {{skill_Bargaining, 5.0}}},
       {"Abel", kMale, 2, {trait_Proverbial, trait_Pessimist}, kWealthQuiet},
       {"Bret", kMale, 2, {trait_GodSeeker}, kWealthQuiet},
       {"Cyra", kFemale, 10, {}, {{skill_Magic, 4.0}}}}},
     [](PlayerClan& us, Game& game) {
         game.setTime(51);
         AddWealthConcern(us, concern_ClimateChange, 1);
         AddWealthConcern(us, concern_GrazingStress, 2, "bare pastures|the herds grazed them down");
         us.setDeityKnown(10, true);
         us.setMagic(QStringLiteral("Market"), 100);
         us.setTempleSizeFor(10, 2);
         TradeWithMost(us, 0);
         Game::setVariableToInteger(QStringLiteral("amberGoods"), 1);
         us.setHerds(us.population() / 2);
         us.setFood(60);
         UnitsOfMilk(3);
         us.setGoods(80);
         us.setLastCaravan(game.time() - 11);
         us.setLastDistantExploration(game.time() - 11);
         Game::setVariableToInteger(QStringLiteral("ramDebut"), 1);
     }},
    {"a quiet clan in the planting season, every blessing at work: the traders speak, then temperaments",
     25,
     {{{"Dagny", kFemale, 2, {}, {{skill_Bargaining, 5.0}}},
       {"Egil", kMale, 2, {trait_Spendthrift}, kWealthQuiet},
       {"Frida", kFemale, 2, {trait_Teamwork}, {{skill_Bargaining, 4.5}}},
       {"Geir", kMale, 2, {trait_Xenophobe}, kWealthQuiet},
       {"Hild", kFemale, 2, {}, {{skill_Bargaining, 4.0}}},
       {"Ivar", kMale, 2, {trait_Insecure}, kWealthQuiet},
       {"Jora", kFemale, 2, {}, {{skill_Bargaining, 3.5}}}}},
     [](PlayerClan& us, Game& game) {
         game.setTime(57);
         QuietYear(us, game);
         TradeWith(0);
         us.setGoods(60);
     }},
    {"the storm season: crafts magic said once, a song-singer's gloom, the hunters' god",
     26,
     {{{"Kolr", kMale, 2, {}, {{skill_Bargaining, 5.0}}},
       {"Lina", kFemale, 2, {}, {{skill_Bargaining, 4.5}}},
       {"Mord", kMale, 6, {}, kWealthQuiet},
       {"Nanna", kFemale, 2, {}, {{skill_Bargaining, 4.0}}},
       {"Orm", kMale, 2, {trait_Proverbial}, {{skill_Magic, 3.0}, {skill_Bargaining, 1.0}}},
       {"Pia", kFemale, 2, {trait_Proverbial, trait_Pessimist}, {{skill_Magic, 3.0}, {skill_Bargaining, 1.0}}},
       {"Ragn", kMale, 2, {trait_Miser}, {{skill_Bargaining, 3.5}}}}},
     [](PlayerClan& us, Game& game) {
         game.setTime(53);
         QuietYear(us, game);
         TradeWithMost(us, -1);
     }},
    {"the dark season: a song of the sleeping goddess, a dream of the Golden City, harsh words",
     27,
     {{{"Sten", kMale, 2, {}, {{skill_Bargaining, 5.0}}},
       {"Tora", kFemale, 2, {}, {{skill_Bargaining, 4.5}}},
       {"Ulv", kMale, 2, {}, {{skill_Bargaining, 4.0}}},
       {"Vera", kFemale, 2, {trait_Proverbial}, kWealthQuiet},
       {"Wald", kMale, 2, {trait_GoldenCity}, kWealthQuiet},
       {"Xena", kFemale, 2, {trait_Harsh}, kWealthQuiet},
       {"Yrsa", kFemale, 2, {}, {{skill_Bargaining, 3.5}}}}},
     [](PlayerClan& us, Game& game) {
         game.setTime(51);
         QuietYear(us, game);
         TradeWithMost(us, 0);
     }},
};

}  // namespace

class WealthRemarksTest : public RemarksTest {
protected:
    // A council of one trader (seat 1), one steward of the food (seat 2), one leader who sums up
    // the concerns (seat 3) and four members best at nothing, in a quiet year of the dark season.
    void seatTradersCouncil(int time = 51)
    {
        seatCouncil({{{"Baldr", kMale, 2, {}, {{skill_Bargaining, 5.0}, {skill_Leadership, 1.0}}},
                      {"Frey", kFemale, 2, {}, {{skill_Food, 5.0}, {skill_Bargaining, 1.0}, {skill_Leadership, 1.0}}},
                      {"Gerd", kFemale, 2, {}, {{skill_Bargaining, 1.0}, {skill_Food, 1.0}, {skill_Leadership, 6.0}}},
                      {"Hod", kMale, 2, {}, kWealthQuiet},
                      {"Idun", kFemale, 2, {}, kWealthQuiet},
                      {"Jord", kFemale, 2, {}, kWealthQuiet},
                      {"Kvasir", kMale, 2, {}, kWealthQuiet}}});
        game->setTime(time);
        QuietYear(*clan, *game);
    }
    // Composes the Wealth screen and answers the seven remarks.
    QStringList compose()
    {
        clan->determineAdviceForScreen(screen_Wealth, 0);
        QStringList texts;
        for (int s = 1; s <= kMaxRing; ++s) texts << clan->adviceForAdvisor(s);
        return texts;
    }
    QString whatSeatSays(int seat) { return compose().at(seat - 1); }
};

TEST_F(WealthRemarksTest, FixtureClansMatchTheGoldenFile)
{
    ExpectMatchesGolden(QStringLiteral("WealthScreen.golden"), composeEach(kWealthFixtures, screen_Wealth));
}

// The food the clan expects to make decides between three remarks on a low store: at most 219
// falls short, at least 231 is plenty, and 220 to 230 lie between.
TEST_F(WealthRemarksTest, FoodRemarksFollowTheExpectedHarvestAtItsThresholds)
{
    struct Case {
        int bounty;       // level of the full-stores concern: 11 more food a level
        int hunting;      // level of the poor-hunting concern: 8 less a level
        int expected;     // what the clan then expects to make
        const char* lowStore;
    };
    const Case cases[] = {
        {-1, 0, 219,
         "Our stockpiled food is getting low. We <ought to/should> trade for food or risk a foraging mission, since we "
         "may run out before a full year goes by."},
        {2, 4, 220, "Our stockpiled food is getting low. We might want to trade for food or risk a foraging mission."},
        {0, 0, 230, "Our stockpiled food is getting low. We might want to trade for food or risk a foraging mission."},
        {3, 4, 231,
         "<Although our stockpiled food is getting low/Our stockpiled food is getting low. However>, we do produce enough "
         "over a full year, so trading or foraging aren’t <critical/crucial>."},
    };
    const QString shortYear = QStringLiteral(
        "We probably won’t produce enough food over the coming year to feed the clan. Sacred Time rituals or divine "
        "blessings can help.");
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        seatTradersCouncil();
        clan->setFood(60);
        if (c.bounty != 0) AddWealthConcern(*clan, concern_FoodBounty, c.bounty);
        if (c.hunting != 0) AddWealthConcern(*clan, concern_HuntingStress, c.hunting);
        ASSERT_EQ(clan->expectedFood(), c.expected);
        const QStringList texts = compose();
        EXPECT_TRUE(SaysRemark(texts.at(1), QString::fromUtf8(c.lowStore))) << c.expected << ": " << texts.at(1).toStdString();
        EXPECT_EQ(SeatSaying(texts, shortYear) != -1, c.expected <= 219) << c.expected;
    }
}

// Exactly one remark on trade, by the best trader: whether the clan keeps more partners than it
// can, as many, or fewer; whether the market god's holy place can still grow; whether the market
// is blessed; and whether a leader of the market god stays off the council.
TEST_F(WealthRemarksTest, OneTradeRemarkByPartnersTempleBlessingAndLeaders)
{
    struct Case {
        const char* what;
        int more;           // partners beyond what the clan can keep
        int templeSize;     // of the market god (2 is as large as it grows)
        bool blessed;       // the Market blessing at work
        int offCouncil;     // the religion of a trader at home off the council (0: none)
        bool diplomacy;     // two points of diplomacy magic at Sacred Time
        bool onCouncil;     // a member of the council worships the market god
        const char* remark;
    };
    const Case cases[] = {
        {"over, shrine to enlarge", 1, 1, false, 0, false, false,
         "We can’t support more trading partners right now, though we could if we enlarged our Ostrel shrine."},
        {"over, no shrine", 1, 0, false, 0, false, false,
         "We can’t support more trading partners right now, though we could if we built a shrine to Ostrel."},
        {"over, unblessed", 1, 2, false, 10, false, false,
         "The <Market/Trading> blessing would let us support <our trade/all our trade routes>."},
        {"over, blessed, a trader off the council", 1, 2, true, 10, false, false,
         "If Vond were <a circle member/on the clan council>, we could support <our trade/all our trade routes>."},
        {"over, blessed, nobody to add", 1, 2, true, 0, false, false,
         "We have as many trading partners as we can right now."},
        {"at the limit, temple to enlarge", 0, 1, false, 10, false, false,
         "We can’t really support any more trading partners right now, though we could if we enlarged our Ostrel "
         "shrine."},
        {"at the limit, blessed, a trader off the council", 0, 2, true, 10, false, false,
         "We could support another <trade route/trading partner> if Vond were <a circle member/on the clan council>."},
        {"at the limit, unblessed, a trader off the council", 0, 2, false, 10, false, false,
         "We could support another <trade route/trading partner> if Vond were on the <circle/council>, or we had the "
         "<Market/Trading> blessing."},
        {"at the limit, the market god's worshipper already sits", 0, 2, false, 10, false, true,
         "We could support another <trade route/trading partner> if we had the <Market/Trading> blessing."},
        {"at the limit, the trader off the council worships another god", 0, 2, false, 2, false, false,
         "We could support another <trade route/trading partner> if we had the <Market/Trading> blessing."},
        {"at the limit, blessed, with diplomacy magic", 0, 2, true, 0, true, false,
         "We can’t really support any more trading partners right now."},
        {"at the limit, blessed, without diplomacy magic", 0, 2, true, 0, false, false,
         "We could support another <trade route/trading partner> if we had devoted two points of magic to "
         "<Crafts/Diplomacy> during Sacred Time."},
        {"under, with rare goods", -1, 2, true, 0, false, false,
         "<Another trade route will bring us more goods/We ought to establish another permanent trading route, which "
         "will bring profit to our market> every year."},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        seatTradersCouncil();
        if (c.onCouncil) clan->ringMember(7)->setDeity(10);
        clan->setMagic(QStringLiteral("Market"), c.blessed ? 100 : 0);
        clan->setTempleSizeFor(10, c.templeSize);
        clan->setGoods(20);
        if (c.offCouncil != 0) AddLeaderOffCouncil(*clan, "Vond", c.offCouncil, 6.0);
        if (c.diplomacy) clan->setSacredTimeMagic(9, 2);
        ASSERT_EQ(clan->diplomacyMagic() > 1, c.diplomacy) << c.what;
        TradeWithMost(*clan, c.more);
        ASSERT_FALSE(HasFatalFailure()) << c.what;
        const QString said = compose().at(0);
        EXPECT_TRUE(SaysRemark(said, QString::fromUtf8(c.remark))) << c.what << ": " << said.toStdString();
    }
}

// With the climate turned and a member who loves goats still silent, the goats are all that is
// said of the herds; otherwise the best at husbandry speaks too.
TEST_F(WealthRemarksTest, TheGoatsFriendHoldsBackTheHerdersOnlyWhenTheClimateHasTurned)
{
    const QString goats = QStringLiteral("We should <trade for/buy> more goats. We don’t have enough.");
    const QString herds =
        QStringLiteral("We should <trade for/buy> more <herd animals/cattle/cows and goats>. We don’t have enough.");
    struct Case {
        bool goatFan;
        int climate;
        bool goatsSaid;
        bool herdsSaid;
    };
    for (const Case c : {Case{true, 1, true, false}, Case{true, 0, true, true}, Case{false, 1, false, true}}) {
        TearDown();
        SetUp();
        seatTradersCouncil();
        if (c.goatFan) clan->ringMember(6)->setTraits(TraitMask(trait_GoatFan));
        if (c.climate != 0) AddWealthConcern(*clan, concern_ClimateChange, c.climate);
        clan->setHerds(clan->population() * 8 / 10);
        UnitsOfMilk(2);
        ASSERT_FALSE(clan->horsesAreScant());
        ASSERT_GT(clan->expectedFood(), 219);
        const QStringList texts = compose();
        EXPECT_EQ(SeatSaying(texts, goats) == 6, c.goatsSaid) << c.goatFan << c.climate;
        EXPECT_EQ(SeatSaying(texts, herds) != -1, c.herdsSaid) << c.goatFan << c.climate;
    }
}

// A caravan is urged only in the two years before the market starts to suffer, and exploring
// from two years before its limit on, however long it has been.
TEST_F(WealthRemarksTest, CaravansAndExplorersAreUrgedByTheYearsSinceTheLast)
{
    const QString caravan = QStringLiteral(
        "We will need to send out a caravan fairly soon, or other clans will start visiting our market less often.");
    const QString exploring = QStringLiteral(
        "Exploration helps us learn where bandits or other evils lurk. It’s been a while since we sent an expedition out.");
    const int caravanLimit = Game::sharedGame().chapter().yearsWithoutCaravanLeadsToStress();
    const int exploringLimit = Game::sharedGame().chapter().yearsWithoutExplorationLeadsToThreat();
    ASSERT_GE(caravanLimit, 3);
    ASSERT_GE(exploringLimit, 3);
    for (const int yearsBefore : {3, 2, 1, 0, -4}) {
        TearDown();
        SetUp();
        seatTradersCouncil(99);
        TradeWithMost(*clan, -1);
        // Ten turns more than the whole years: the division truncates.
        clan->setLastCaravan(game->time() - 11 * (caravanLimit - yearsBefore) - 10);
        clan->setLastDistantExploration(game->time() - 11 * (exploringLimit - yearsBefore) - 10);
        const QStringList texts = compose();
        EXPECT_EQ(SeatSaying(texts, caravan) != -1, yearsBefore == 1 || yearsBefore == 2) << yearsBefore;
        EXPECT_EQ(SeatSaying(texts, exploring) != -1, yearsBefore <= 2) << yearsBefore;
    }
}

// A song-singer sings of the harvest goddess in the four seasons of her year, named as the chapter
// names its goddess of the herds and the harvest; in the storm season and at Sacred Time a gloomy
// one says the gloomy line instead.
TEST_F(WealthRemarksTest, SongsOfTheHarvestGoddessBySeason)
{
    const QString name = game->nameOfDeity(Galdric::kHerdsDeity, false);
    ASSERT_EQ(game->genderOfDeity(Galdric::kHerdsDeity), kFemale) << "the songs below are of a goddess";
    const std::string songs[] = {
        "“They came across a barley-wife, a-sowing of her seed.”",
        QStringLiteral("“The sun kissed the fields, kissed green %1’s head, kissed her head to gold.”").arg(name).toStdString(),
        QStringLiteral("“We sing of %1’s ripe wealth!”").arg(name).toStdString(),
        QStringLiteral("“%1 sleeps, in the deeps, where her treasured seed she keeps.”").arg(name).toStdString(),
    };
    for (int season = 1; season <= 6; ++season) {
        TearDown();
        SetUp();
        seatTradersCouncil(44 + 2 * (season - 1));
        ASSERT_EQ(game->season(), season);
        clan->ringMember(7)->setTraits(TraitMask(trait_Proverbial) | TraitMask(trait_Pessimist));
        const QString said = compose().at(6);
        EXPECT_EQ(said.toStdString(), season <= 4 ? songs[season - 1] : std::string("Whatever we have now, we will surely lose."))
            << "season " << season;
    }
}

// What the game does not hold is not named: lost treasures it does not know, and a year without
// a summer that never came (the variable unset reads 0, like the game's first short year).
TEST_F(WealthRemarksTest, RemarksThatWouldNameNothingAreLeftOut)
{
    seatTradersCouncil();
    clan->ringMember(3)->setSkill(skill_Magic, 6.0);
    Game::setVariableToInteger(QStringLiteral("cataclysmIsRecent"), 1);
    Game::setVariableToInteger(QStringLiteral("lostTreasures"), 1);
    QStringList texts = compose();
    EXPECT_EQ(SeatSaying(texts, QStringLiteral("We lost <t> in the disaster.")), -1);
    for (const QString& text : texts) EXPECT_FALSE(text.startsWith(QStringLiteral("We lost"))) << text.toStdString();

    // The first turns of a game fall in year 0.
    TearDown();
    SetUp();
    seatTradersCouncil(9);
    ASSERT_EQ(game->year(), 0);
    texts = compose();
    for (const QString& text : texts) EXPECT_FALSE(text.contains(QStringLiteral("harvest has failed"))) << text.toStdString();
    EXPECT_FALSE(game->osl().variableExists(QStringLiteral("noSummer")));
    // Once the sky has dimmed, the year it names is the year without a summer.
    Game::setVariableToInteger(QStringLiteral("noSummer"), 0);
    texts = compose();
    for (const QString& text : texts) EXPECT_FALSE(text.contains(QStringLiteral("harvest has failed"))) << text.toStdString();
    game->setTime(61);
    ASSERT_EQ(game->season(), 4);
    Game::setVariableToInteger(QStringLiteral("noSummer"), game->year());
    texts = compose();
    EXPECT_NE(SeatSaying(texts, QStringLiteral("Our harvest has failed. We must do all we can to get food, though our "
                                               "neighbors were hit <as severely/just as hard>.")),
              -1);
}

// Composing reads the chapter's variables without creating those it only reads; it sets the
// ones its texts name.
TEST_F(WealthRemarksTest, ComposingCreatesNoVariableItOnlyReads)
{
    seatTradersCouncil();
    for (const int screen : {int(screen_Wealth), int(screen_Warriors), int(screen_Caravan)}) {
        const QStringList before = game->osl().allVariableNames();
        clan->determineAdviceForScreen(screen, 0);
        QStringList created;
        for (const QString& name : game->osl().allVariableNames())
            if (!before.contains(name) && name.size() > 1) created << name;
        EXPECT_TRUE(created.isEmpty()) << "screen " << screen << ": " << created.join(QStringLiteral(", ")).toStdString();
    }
}
