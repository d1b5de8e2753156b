// The Relations screen's and the Emissary dialog's remarks for a handful of councils and clans,
// compared seat by seat with the golden files RelationsScreen.golden and EmissaryDialog.golden
// beside this test (VARNHOL_REGENERATE_GOLDEN=1 writes them anew); then who speaks where rows
// compete or stop at an edge, a clan that knows no other clan, and the remarks composed through
// a played game.
#include "RemarksTestSupport.h"

#include "TestSupport.h"
#include "game/Concern.h"
#include "game/ConcernTypes.h"
#include "game/GameTypes.h"
#include "model/Clan.h"
#include "script/OSL.h"
#include "script/OSLValue.h"
#include "script/QueueKinds.h"
#include "utilities/RandomSource.h"

#include <QSet>
#include <functional>
#include <span>

namespace {

// The clans of the sample chapter's unit-test game (seeded alike for every test): 2 a Ram clan
// not yet known, 3, 7, 8 and 9 known Rider clans, 6 the Pure Horse clan (a Rider clan, known),
// 11 and 12 known Wheel clans, 14 a Ram clan not yet known.
Clan& Other(int index)
{
    Clan* clan = Clan::clanWithIndexIfAny(index);
    if (!clan) throw std::runtime_error("the sample chapter has no clan " + std::to_string(index));
    return *clan;
}

// Every other clan forgotten: the player clan knows none.
void ForgetEveryClan()
{
    for (Clan* clan : Clan::allClans())
        if (!clan->isPlayerClan()) clan->setKnowledge(0);
}

OSLValue ClanList(std::initializer_list<int> indexes)
{
    OSLValue list = OSLValue::valueWithClan(&Other(*indexes.begin()));
    for (auto it = indexes.begin() + 1; it != indexes.end(); ++it) list.addValue(OSLValue::valueWithClan(&Other(*it)));
    return list;
}

void AddConcern(PlayerClan& us, int id, int type, int screen, int value, const char* reason)
{
    auto concern = std::make_unique<Concern>();
    concern->setConcernID(id);
    concern->setType(type);
    concern->setScreen(screen);
    concern->setJustWhy(2);
    concern->setValue(value);
    concern->setLastChangeText(QString::fromUtf8(reason));
    concern->setEnds(Game::sharedGame().time() + 20);
    us.addConcern(std::move(concern));
}

// A new chief among the clan gives a chance to start afresh. The sample chapter has no record for
// the concern, so it is kept off the screens' concern lists.
void AddCleanSlate(PlayerClan& us, Clan& clan)
{
    AddConcern(us, concern_CleanSlate, kTransientConcern, 0, 1, "a new chief");
    Game::setVariableToClan(QStringLiteral("cleanSlate"), &clan);
}

// The "Dark" season's first turn in the fixtures' years.
constexpr int kDarkTurn = 72;

// Members of the quiet religions are passed over by the skill pickers (their religion lowers
// every skill below nothing): they speak only by temperament or religion. Members of the old god
// of the hills always are; a fixture may quiet other religions too.
constexpr int kQuiet = 3;
void QuietReligions(PlayerClan& us, std::initializer_list<int> deities)
{
    QHash<int, int> modifiers{{kQuiet, -10}};
    for (const int deity : deities) modifiers.insert(deity, -10);
    us.setReligionModifiers(modifiers);
}

const RemarksFixture kRelationsFixtures[] = {
    {"a young clan at peace, allied with the Pure Horse clan, with an ancestral enemy; temperaments speak",
     1,
     {{{"Aldric", kMale, 2, {}, {{skill_Leadership, 5.0}, {skill_Diplomacy, 5.0}}},
       {"Brisa", kFemale, kQuiet, {trait_AntiWheel, trait_AntiRam}, {}},
       {"Corvin", kMale, kQuiet, {trait_AntiRam, trait_Spendthrift}, {}},
       {"Dalla", kFemale, kQuiet, {trait_AntiEnemy}, {}},
       {"Eberth", kMale, kQuiet, {trait_PureHorse}, {}},
       {"Fianna", kFemale, kQuiet, {trait_Spendthrift, trait_Individual}, {}},
       {"Gorm", kMale, 10, {}, {{skill_Magic, 4.0}}}}},
     [](PlayerClan& us, Game& game) {
         game.setTime(14);
         us.setLastEmissary(12);
         Other(6).setHaveAlliance(true);
         Game::setVariableToClan(QStringLiteral("qaAncestralEnemy"), &Other(2));
         AddConcern(us, concern_Fearsomeness, kOngoingConcern, screen_Relations, 2, "the Corlings fear our spears");
     }},
    {"the sky fell on a clan we feuded with; the Rams have come",
     2,
     {{{"Hesk", kMale, 2, {}, {{skill_Diplomacy, 5.0}}},
       {"Ilsa", kFemale, kQuiet, {trait_Intuitive, trait_Individual}, {}},
       {"Jorun", kMale, 2, {trait_Merciful}, {}},
       {"Kara", kFemale, 2, {}, {{skill_Combat, 5.0}}},
       {"Lothar", kMale, 2, {trait_Teamwork}, {{skill_Lore, 5.0}, {skill_Magic, 4.0}}},
       {"Mira", kFemale, 11, {}, {}},
       {"Nils", kMale, kQuiet, {trait_ProRam}, {}}}},
     [](PlayerClan& us, Game& game) {
         QuietReligions(us, {11});
         game.setTime(30);
         us.setLastEmissary(27);
         Other(7).setHaveFeud(true);
         Game::setVariableToInteger(QStringLiteral("cataclysmIsRecent"), 1);
         Game::setVariableToClan(QStringLiteral("destroyedClan"), &Other(7));
         Game::setVariableToInteger(QStringLiteral("ramDebut"), 1);
     }},
    {"the sky fell on our trading partners",
     3,
     {{{"Osric", kMale, 2, {}, {{skill_Diplomacy, 5.0}}},
       {"Perra", kFemale, 10, {}, {}},
       {"Quill", kMale, kQuiet, {trait_Intuitive, trait_Miser}, {}},
       {"Ryna", kFemale, kQuiet, {trait_GoldenCity}, {}},
       {"Sten", kMale, kQuiet, {trait_Waffler}, {}},
       {"Tova", kFemale, kQuiet, {trait_ProRam}, {}},
       {"Ulf", kMale, 2, {}, {{skill_Diplomacy, 1.0}}}}},
     [](PlayerClan& us, Game& game) {
         game.setTime(40);
         us.setLastEmissary(38);
         Other(8).setHaveTrade(true);
         Game::setVariableToInteger(QStringLiteral("cataclysmIsRecent"), 1);
         Game::setVariableToClan(QStringLiteral("destroyedClan"), &Other(8));
     }},
    {"a trickster chief, two feuds, tribute paid to two clans, a bad omen, years without an emissary",
     4,
     {{{"Vala", kFemale, 11, {}, {{skill_Diplomacy, 6.0}}},
       {"Wulf", kMale, 2, {}, {{skill_Diplomacy, 5.0}}},
       {"Xeno", kMale, 5, {}, {}},
       {"Yrsa", kFemale, kQuiet, {trait_Warlike}, {}},
       {"Zane", kMale, 2, {}, {{skill_Food, 5.0}}},
       {"Ada", kFemale, 5, {trait_Harsh}, {}},
       {"Bo", kMale, 2, {trait_Arbitrary}, {{skill_Magic, 5.0}}}}},
     [](PlayerClan& us, Game& game) {
         QuietReligions(us, {5});
         game.setTime(60);
         Other(7).setHaveFeud(true);
         Other(12).setHaveFeud(true);
         Other(3).setTributeGoods(-5);
         Other(8).setTributeHerds(-10);
         us.setOmenOfConcern(concern_RelationsBadOmen);
     }},
    {"one feud, tribute received, a good omen, Quelmir's believers, tales of a marvel and a Ram clan found",
     5,
     {{{"Cai", kMale, 2, {}, {{skill_Leadership, 5.0}, {skill_Diplomacy, 5.0}}},
       {"Dag", kMale, 5, {}, {}},
       {"Eva", kFemale, 5, {}, {}},
       {"Fox", kMale, 2, {trait_GodSeeker}, {{skill_Magic, 4.0}, {skill_Diplomacy, 4.0}}},
       {"Gil", kMale, 103, {trait_Arbitrary, trait_Harsh}, {}},
       {"Hel", kFemale, 2, {}, {{skill_Bargaining, 5.0}, {skill_Combat, 4.0}}},
       {"Ivy", kFemale, 2, {}, {{skill_Magic, 5.0}}}}},
     [](PlayerClan& us, Game& game) {
         QuietReligions(us, {5, 103});
         game.setTime(50);
         us.setLastEmissary(49);
         us.raided(11, type_CattleRaid, 1, 0);
         Other(9).setHaveFeud(true);
         Other(11).setTributeGoods(5);
         Other(14).setKnowledge(1);
         us.setOmenOfConcern(concern_RelationsGoodOmen);
         us.setSacredTimeMagic(9, 3);
         Game::setVariableToInteger(QStringLiteral("ramDebut"), 1);
         Game::setVariableToInteger(QStringLiteral("quelmir"), 1);
         Game::setVariableToValue(QStringLiteral("quelmirBelieverClans"), ClanList({3, 8}));
         Game::setVariableToString(QStringLiteral("marvel"), QStringLiteral("the singing stones"));
     }},
    {"a clan that knows no other clan, in a cold Dark season; the ancestral enemy names no clan",
     6,
     {{{"Jorn", kMale, kQuiet, {trait_Harsh, trait_Miser}, {}},
       {"Kaia", kFemale, 10, {trait_Arbitrary}, {}},
       {"Lenn", kMale, kQuiet, {trait_AntiEnemy, trait_Xenophobe}, {}},
       {"Mael", kMale, kQuiet, {trait_PureHorse}, {}},
       {"Nia", kFemale, 2, {trait_Waffler}, {{skill_Magic, 5.0}}},
       {"Odd", kMale, 2, {trait_ProRam}, {{skill_Bargaining, 4.0}}},
       {"Pia", kFemale, 2, {trait_Harsh}, {{skill_Diplomacy, 5.0}}}}},
     [](PlayerClan& us, Game& game) {
         QuietReligions(us, {10});
         game.setTime(kDarkTurn);
         us.setLastEmissary(kDarkTurn - 2);
         ForgetEveryClan();
         us.setOmenOfConcern(concern_ColdWinterOmen);
         Game::setVariableToInteger(QStringLiteral("qaAncestralEnemy"), 1);
         Game::setVariableToInteger(QStringLiteral("explorationTickets"), 4);
     }},
    {"long without an emissary, believers and rejecters of Quelmir, tales of a marvel, a bitter Dark season",
     7,
     {{{"Rurik", kMale, 2, {}, {{skill_Diplomacy, 5.0}}},
       {"Sigga", kFemale, 2, {}, {{skill_Diplomacy, 4.0}, {skill_Leadership, 1.0}}},
       {"Thora", kFemale, 2, {}, {{skill_Leadership, 5.0}, {skill_Diplomacy, 1.0}}},
       {"Ulrik", kMale, 2, {}, {{skill_Diplomacy, 3.0}, {skill_Magic, 5.0}, {skill_Leadership, 1.0}}},
       {"Vigdis", kFemale, 2, {}, {{skill_Bargaining, 5.0}, {skill_Combat, 4.0}, {skill_Diplomacy, 1.0}, {skill_Leadership, 1.0}}},
       {"Wendel", kMale, 2, {}, {{skill_Magic, 4.0}, {skill_Diplomacy, 1.0}, {skill_Leadership, 1.0}}},
       {"Yngve", kMale, kQuiet, {trait_AntiEnemy}, {}}}},
     [](PlayerClan& us, Game& game) {
         game.setTime(kDarkTurn);
         ForgetEveryClan();
         us.setOmenOfConcern(concern_ColdWinterOmen);
         us.setSacredTimeMagic(9, 2);
         AddCleanSlate(us, Other(3));
         Game::setVariableToInteger(QStringLiteral("quelmir"), 3);
         Game::setVariableToValue(QStringLiteral("quelmirBelieverClans"), ClanList({3}));
         Game::setVariableToValue(QStringLiteral("quelmirRejecterClans"), ClanList({8}));
         Game::setVariableToString(QStringLiteral("marvel"), QStringLiteral("the singing stones"));
     }},
    {"a bitter Dark season after a raid and an emissary: the schism, a marvel, magic spent on diplomacy",
     8,
     {{{"Arne", kMale, 2, {}, {{skill_Diplomacy, 5.0}}},
       {"Bodil", kFemale, 2, {}, {{skill_Diplomacy, 3.0}}},
       {"Dagny", kFemale, 2, {}, {{skill_Diplomacy, 1.0}, {skill_Magic, 5.0}}},
       {"Eirik", kMale, 2, {}, {{skill_Diplomacy, 1.0}, {skill_Bargaining, 5.0}}},
       {"Frode", kMale, 2, {}, {{skill_Diplomacy, 1.0}, {skill_Magic, 4.0}}},
       {"Gudrun", kFemale, 2, {}, {{skill_Diplomacy, 1.0}, {skill_Magic, 3.0}}},
       {"Halle", kMale, kQuiet, {trait_GodSeeker}, {}}}},
     [](PlayerClan& us, Game& game) {
         game.setTime(kDarkTurn);
         us.setLastEmissary(kDarkTurn - 5);
         us.raided(11, type_Raid, 1, 0);
         ForgetEveryClan();
         us.setOmenOfConcern(concern_ColdWinterOmen);
         us.setSacredTimeMagic(9, 2);
         Game::setVariableToInteger(QStringLiteral("ramDebut"), 1);
         Game::setVariableToInteger(QStringLiteral("quelmir"), 2);
         Game::setVariableToValue(QStringLiteral("quelmirBelieverClans"), ClanList({3, 9}));
         Game::setVariableToString(QStringLiteral("marvel"), QStringLiteral("the singing stones"));
     }},
};

const RemarksFixture kEmissaryFixtures[] = {
    {"a hungry clan with an ally and clans owing it favours",
     11,
     {{{"Aldo", kMale, 2, {}, {{skill_Food, 5.0}, {skill_Leadership, 5.0}}},
       {"Bera", kFemale, 2, {}, {{skill_Food, 4.0}}},
       {"Cato", kMale, 107, {}, {}},
       {"Dara", kFemale, kQuiet, {trait_Spendthrift}, {}},
       {"Edo", kMale, kQuiet, {trait_Xenophobe}, {}},
       {"Fenn", kMale, 2, {}, {{skill_Magic, 3.0}, {skill_Food, 3.0}, {skill_Diplomacy, 5.0}}},
       {"Gara", kFemale, 2, {}, {{skill_Magic, 2.5}, {skill_Diplomacy, 0.0}}}}},
     [](PlayerClan& us, Game& game) {
         QuietReligions(us, {107});
         game.setTime(30);
         us.setFood(30);
         us.setHerds(10);
         Other(9).setHaveAlliance(true);
         Other(8).setFavorsOwedUs(3);
     }},
    {"starving with nobody to ask, feuding with a Ram clan, a bad omen; the Rams have come",
     22,
     {{{"Hesk", kMale, 2, {}, {{skill_Food, 5.0}}},
       {"Ilsa", kFemale, kQuiet, {trait_Harsh}, {}},
       {"Jorun", kMale, kQuiet, {trait_ProRam}, {}},
       {"Kara", kFemale, 5, {trait_ProEnemy}, {}},
       {"Lothar", kMale, kQuiet, {trait_AntiRam}, {}},
       {"Mira", kFemale, 2, {trait_ProEnemy}, {{skill_Lore, 5.0}, {skill_Diplomacy, 5.0}, {skill_Magic, 4.0}}},
       {"Nils", kMale, kQuiet, {trait_Pragmatic, trait_ProRam}, {}}}},
     [](PlayerClan& us, Game& game) {
         QuietReligions(us, {5});
         game.setTime(40);
         us.setFood(10);
         us.setHerds(10);
         for (Clan* clan : Clan::allClans())
             if (!clan->isPlayerClan()) clan->setFavorsOwedUs(0);
         Other(14).setKnowledge(1);
         Other(14).setHaveFeud(true);
         us.setCurrentOmen(concern_RelationsBadOmen);
         Game::setVariableToInteger(QStringLiteral("ramDebut"), 1);
     }},
    {"as many allies as the clan may have, a feud to mend through one of them, a good omen",
     33,
     {{{"Osric", kMale, 2, {}, {{skill_Diplomacy, 5.0}}},
       {"Perra", kFemale, 2, {trait_Merciful}, {}},
       {"Quill", kMale, kQuiet, {trait_Peaceful}, {}},
       {"Ryna", kFemale, kQuiet, {trait_PureHorse}, {}},
       {"Sten", kMale, 2, {}, {{skill_Diplomacy, 4.0}, {skill_Magic, 4.0}}},
       {"Tova", kFemale, 2, {}, {{skill_Magic, 5.0}}},
       {"Ulf", kMale, kQuiet, {trait_Pragmatic}, {}}}},
     [](PlayerClan& us, Game& game) {
         game.setTime(50);
         Game::setVariableToInteger(QStringLiteral("maxAlliesBase"), 2);
         Other(14).setKnowledge(1);
         Other(3).setHaveAlliance(true);
         Other(9).setHaveAlliance(true);
         Other(12).setHaveFeud(true);
         Other(6).setTributeHorses(4);
         us.setCurrentOmen(concern_RelationsGoodOmen);
         us.setSacredTimeMagic(9, 4);
     }},
    {"a clan that knows no other clan but is allied with one, in a cold Dark season",
     44,
     {{{"Vala", kFemale, 2, {}, {{skill_Food, 5.0}}},
       {"Wulf", kMale, 2, {}, {{skill_Food, 4.0}}},
       {"Xeno", kMale, kQuiet, {trait_Harsh, trait_Miser}, {}},
       {"Yrsa", kFemale, kQuiet, {trait_PureHorse}, {}},
       {"Zane", kMale, 2, {}, {{skill_Magic, 5.0}}},
       {"Ada", kFemale, 2, {}, {{skill_Diplomacy, 5.0}}},
       {"Bo", kMale, 10, {trait_Arbitrary}, {}}}},
     [](PlayerClan& us, Game& game) {
         QuietReligions(us, {10});
         game.setTime(kDarkTurn);
         ForgetEveryClan();
         Other(2).setHaveAlliance(true);
         us.setFood(60);
         us.setCurrentOmen(concern_ColdWinterOmen);
     }},
    {"a mild Dark season with room for allies; bandits on the roads; the Pure Horse clan unbound",
     55,
     {{{"Cai", kMale, 2, {}, {{skill_Food, 5.0}}},
       {"Dag", kMale, 2, {}, {{skill_Bargaining, 5.0}}},
       {"Eva", kFemale, 2, {}, {{skill_Magic, 5.0}}},
       {"Fox", kMale, 2, {}, {{skill_Diplomacy, 5.0}}},
       {"Gil", kMale, kQuiet, {trait_PureHorse}, {}},
       {"Hel", kFemale, kQuiet, {trait_Pragmatic}, {}},
       {"Ivy", kFemale, kQuiet, {trait_Peaceful}, {}}}},
     [](PlayerClan& us, Game& game) {
         game.setTime(kDarkTurn + 1);
         Other(9).setHaveAlliance(true);
         us.setCurrentOmen(concern_MildWinterOmen);
         Game::setVariableToInteger(QStringLiteral("banditThreat"), 2);
     }},
    {"a clean slate with the Corlings, a bad omen, a full count of allies, a feud; members with magic",
     66,
     {{{"Asa", kMale, 2, {}, {{skill_Diplomacy, 5.0}}},
       {"Bryn", kFemale, 2, {}, {{skill_Diplomacy, 4.0}, {skill_Magic, 4.0}}},
       {"Cuno", kMale, 2, {}, {{skill_Magic, 5.0}}},
       {"Dis", kFemale, kQuiet, {trait_ProEnemy}, {}},
       {"Egil", kMale, 2, {}, {{skill_Bargaining, 5.0}}},
       {"Frid", kFemale, kQuiet, {}, {{skill_Magic, 3.0}}},
       {"Geir", kMale, kQuiet, {}, {{skill_Magic, 2.5}}}}},
     [](PlayerClan& us, Game& game) {
         game.setTime(60);
         AddCleanSlate(us, Other(3));
         for (const int ally : {7, 8, 9, 11}) Other(ally).setHaveAlliance(true);
         Other(12).setHaveFeud(true);
         us.setCurrentOmen(concern_RelationsBadOmen);
     }},
};

}  // namespace

class RelationsRemarksTest : public RemarksTest {
protected:
    // Each clan starts from a new game, its religions quiet unless the fixture says otherwise.
    QString composeFixtures(const std::span<const RemarksFixture> fixtures, int screen)
    {
        return composeEach(fixtures, screen, 0, [&] { QuietReligions(*clan, {}); });
    }
    // The seat (1 ... 7) whose remark begins with the text; 0 when none does.
    int seatSaying(const QString& start)
    {
        const QStringList texts = said();
        for (int s = 0; s < kMaxRing; ++s)
            if (texts[s].startsWith(start)) return s + 1;
        return 0;
    }
    // A new game for the next case of a table.
    void restart()
    {
        TearDown();
        SetUp();
    }
};

TEST_F(RelationsRemarksTest, FixtureClansMatchTheGoldenFiles)
{
    ExpectMatchesGolden(QStringLiteral("RelationsScreen.golden"), composeFixtures(kRelationsFixtures, screen_Relations));
    ExpectMatchesGolden(QStringLiteral("EmissaryDialog.golden"), composeFixtures(kEmissaryFixtures, screen_Emissary));
}

// A clan that knows no other clan: nobody is named as liked, feared or picked at random, the
// temperaments that would name one say the next thing they would, and nothing fails.
TEST_F(RelationsRemarksTest, AClanThatKnowsNoOtherClanNamesNone)
{
    seatCouncil({{{"Aud", kMale, 2, {trait_Harsh, trait_Miser}, {{skill_Diplomacy, 1.0}, {skill_Leadership, 1.0}}},
                  {"Bard", kMale, 10, {trait_Arbitrary}, {{skill_Diplomacy, 1.0}, {skill_Leadership, 1.0}}},
                  {"Cole", kMale, 2, {trait_Arbitrary}, {{skill_Diplomacy, 1.0}, {skill_Leadership, 1.0}}},
                  {"Dyre", kFemale, 2, {}, {}},
                  {"Elka", kFemale, 2, {}, {{skill_Food, 5.0}}},
                  {"Finn", kMale, 2, {}, {{skill_Magic, 5.0}}},
                  {"Gyda", kFemale, 2, {}, {{skill_Diplomacy, 5.0}}}}});
    ForgetEveryClan();
    ASSERT_TRUE(clan->clansKnown().isEmpty());
    // Left over from earlier remarks: the rows of who likes and fears us set them to no clan.
    Game::setVariableToInteger(QStringLiteral("m"), 7);
    for (const char* name : {"l", "h", "f"}) Game::setVariableToClan(QLatin1String(name), &Other(2));
    const LoggedErrors errors;
    const auto namesAClan = [&] {
        for (const QString& text : said())
            if (text.contains(QStringLiteral("like us")) || text.contains(QStringLiteral("our might")) ||
                text.contains(QStringLiteral("fear us")) || text.startsWith(QStringLiteral("Send an emissary")) ||
                text.startsWith(QStringLiteral("We are far better")) || text.contains(QStringLiteral("alliance")))
                return text;
        return QString();
    };

    ASSERT_NO_THROW(clan->determineAdviceForScreen(screen_Relations, 0));
    EXPECT_EQ(namesAClan(), QString());
    for (const char* name : {"l", "h", "f", "m"}) EXPECT_TRUE(Game::variable(QLatin1String(name))->isZero()) << name;
    // Harsh gives way to Miser; the Arbitrary member of the god of markets speaks as his god's
    // follower; the other has nothing left to say here (and too little diplomacy for gifts).
    EXPECT_EQ(clan->adviceForAdvisor(1), QStringLiteral("A clever diplomat doesn’t need to use gifts to make his point."));
    EXPECT_EQ(clan->adviceForAdvisor(2), QStringLiteral("It’s easier to trade when there is peace."));
    EXPECT_FALSE(clan->ringHasAdvice(3)) << clan->adviceForAdvisor(3).toStdString();

    ASSERT_NO_THROW(clan->determineAdviceForScreen(screen_Emissary, 0));
    EXPECT_EQ(namesAClan(), QString());

    // Starving without allies: nobody to ask, and no clan to court.
    clan->setFood(10);
    clan->determineAdviceForScreen(screen_Emissary, 0);
    EXPECT_EQ(clan->adviceForAdvisor(5),
              QStringLiteral("With our food situation this bad, it’s too bad there is nobody we can ask for a favor."));
    EXPECT_EQ(namesAClan(), QString());

    // With an ally it does not know, that ally is the one to ask.
    Other(2).setHaveAlliance(true);
    clan->determineAdviceForScreen(screen_Emissary, 0);
    EXPECT_TRUE(clan->adviceForAdvisor(5).startsWith(QStringLiteral("With our food situation this bad, we should")));
    EXPECT_TRUE(clan->adviceForAdvisor(5).contains(Other(2).plural())) << clan->adviceForAdvisor(5).toStdString();
    EXPECT_EQ(game->osl().objectForKeyedSubscript(QStringLiteral("b"))->clanIndex(), 2);

    EXPECT_TRUE(errors.isEmpty()) << errors.text();
}

// Whom to court for an alliance, by the allies we have and how many we may have.
TEST_F(RelationsRemarksTest, AllianceRemarkFollowsTheCountOfAllies)
{
    struct Case {
        std::initializer_list<int> allies;
        int maxAlliesBase;
        bool ramsKnown;  // a Ram clan known and never visited: no people fully visited
        const char* starts;
        bool easier;
    };
    const Case cases[] = {
        {{}, 0, false, "We have no ", false},
        {{9}, 0, false, "Our best chance of forming another alliance is with the ", false},
        {{3, 7, 8}, 0, false, "Our best chance of forming another alliance is with the ", false},  // 3 of 4
        {{3, 7, 8, 9}, 0, false, "We already have a lot of allies.", false},                         // 4 of 4
        {{3, 9}, 2, true, "We already have a lot of allies.", true},                                  // 2 of 2
        {{3, 9, 11}, 2, true, "We already have a lot of allies.", true},
        {{3, 9}, 2, false, "Our best chance of forming another alliance is with the ", false},       // 2 of 3
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "allies " << c.allies.size() << " base " << c.maxAlliesBase);
        restart();
        seatCouncil({{{"Aud", kMale, 2, {}, {{skill_Diplomacy, 5.0}}}, {"Bard", kMale, 2, {}, {}}, {"Cole", kMale, 2, {}, {}},
                      {"Dyre", kFemale, 2, {}, {}}, {"Elka", kFemale, 2, {}, {}}, {"Finn", kMale, 2, {}, {}},
                      {"Gyda", kFemale, 2, {}, {}}}});
        if (c.maxAlliesBase) Game::setVariableToInteger(QStringLiteral("maxAlliesBase"), c.maxAlliesBase);
        if (c.ramsKnown) Other(14).setKnowledge(1);
        for (const int ally : c.allies) Other(ally).setHaveAlliance(true);
        // The candidate: the best liked of the clans not allied, the first of equals by name.
        Other(7).setLikesUs(80);
        Other(12).setLikesUs(80);
        clan->determineAdviceForScreen(screen_Emissary, 0);
        const QString text = clan->adviceForAdvisor(1);
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.starts))) << text.toStdString();
        const Clan& candidate = Other(7).haveAlliance() ? Other(12) : Other(7);
        EXPECT_TRUE(text.contains(candidate.plural())) << text.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("But it would be easier")), c.easier) << text.toStdString();
    }
}

// The remarks on clans not visited and raids not made, at the edges of the chapter's years.
TEST_F(RelationsRemarksTest, NeglectRemarksBeginAtTheirEdges)
{
    const QString emissary = QStringLiteral("If we never visit other clans");
    const QString raid = QStringLiteral("It has been a while since we raided.");
    const QString herdRaid = QStringLiteral("isn’t enough to keep their respect.");
    struct Case {
        int time;
        int lastEmissary;    // the chapter's years: 3 for the emissary, 3 for raids
        int raidKind;        // a raid of that kind made this turn, 0 for none
        bool emissaryRemark;
        bool raidRemark;
        bool herdRaidRemark;
    };
    const Case cases[] = {
        {43, 43 - 10, 0, false, false, false},  // 0 years since the emissary; 32 turns without raids
        {44, 44 - 11, 0, true, true, false},    // 1 year = 3 - 2; 33 turns
        {44, 0, type_CattleRaid, true, true, true},
        {44, 0, type_Raid, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "time " << c.time << " emissary " << c.lastEmissary << " raid " << c.raidKind);
        restart();
        seatCouncil({{{"Aud", kMale, 2, {}, {{skill_Combat, 5.0}}}, {"Bard", kMale, 2, {}, {}}, {"Cole", kMale, 2, {}, {}},
                      {"Dyre", kFemale, 2, {}, {}}, {"Elka", kFemale, 2, {}, {}}, {"Finn", kMale, 2, {}, {}},
                      {"Gyda", kFemale, 2, {}, {}}}});
        game->setTime(c.time);
        clan->setLastEmissary(c.lastEmissary);
        if (c.raidKind) clan->raided(11, c.raidKind, 1, 0);
        clan->determineAdviceForScreen(screen_Relations, 0);
        EXPECT_EQ(seatSaying(emissary) != 0, c.emissaryRemark) << said().join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(seatSaying(raid) != 0, c.raidRemark) << said().join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(seatSaying(raid) != 0 && said()[seatSaying(raid) - 1].endsWith(herdRaid), c.herdRaidRemark);
    }
}

// A trickster chief who would be the one to say that the chief shames us leaves it to another.
TEST_F(RelationsRemarksTest, TheTricksterChiefIsNotTheOneToSayItShamesUs)
{
    const QString shame = QStringLiteral("Other clans think less of us because Vala is our chief.");
    for (const double rival : {1.0, 3.5}) {
        SCOPED_TRACE(rival);
        restart();
        // The standing among the Riders, the best liked and the most feared go first.
        seatCouncil({{{"Vala", kFemale, 11, {}, {{skill_Diplomacy, 3.0}}},
                      {"Bard", kMale, 2, {}, {{skill_Diplomacy, 5.0}}},
                      {"Cole", kMale, 2, {}, {{skill_Diplomacy, 4.0}}},
                      {"Dyre", kFemale, 2, {}, {{skill_Combat, 5.0}, {skill_Diplomacy, 1.0}}},
                      {"Elka", kFemale, 2, {}, {{skill_Diplomacy, 1.0}}},
                      {"Finn", kMale, 2, {}, {{skill_Diplomacy, rival}}},
                      {"Gyda", kFemale, 2, {}, {{skill_Diplomacy, 1.0}}}}});
        ASSERT_TRUE(clan->ringStatus() & ring_TricksterChief);
        clan->determineAdviceForScreen(screen_Relations, 0);
        // The chief is the best left unless Finn is better; then Finn says it.
        EXPECT_EQ(seatSaying(shame), rival > 3.0 ? 6 : 5) << said().join(QStringLiteral(" | ")).toStdString();
    }
}

// The first silent follower of the healing goddess speaks of our feuds, or nobody does.
TEST_F(RelationsRemarksTest, TheHealersFollowerSpeaksOfFeudsOnce)
{
    struct Case {
        std::initializer_list<int> feuds;
        const char* second;  // what the second seat says: the first follower
        const char* fifth;   // the second follower
    };
    const Case cases[] = {
        {{}, "", ""},
        {{9}, "We should try to end our feud with the Tiberoni.", ""},
        {{9, 12}, "We should try to end our feuds.", "More than one clan feuding with us puts us in a risky position."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.feuds.size());
        restart();
        seatCouncil({{{"Aud", kMale, 2, {}, {{skill_Diplomacy, 5.0}}},
                      {"Bard", kMale, 5, {}, {{skill_Diplomacy, 1.0}}},
                      {"Cole", kMale, 2, {}, {}},
                      {"Dyre", kFemale, 2, {}, {}},
                      {"Elka", kFemale, 5, {}, {{skill_Diplomacy, 1.0}}},
                      {"Finn", kMale, 2, {}, {}},
                      {"Gyda", kFemale, 2, {}, {}}}});
        QuietReligions(*clan, {5});
        for (const int feud : c.feuds) Other(feud).setHaveFeud(true);
        clan->determineAdviceForScreen(screen_Relations, 0);
        EXPECT_EQ(said()[1], QString::fromUtf8(c.second));
        EXPECT_EQ(said()[4], QString::fromUtf8(c.fifth));
    }
}

// The Emissary dialog's food remarks: the best at Food and the next; nobody to ask leaves only
// the one remark, whatever the herds.
TEST_F(RelationsRemarksTest, FoodRemarksGoToTheBestAtFoodAndStopWithNobodyToAsk)
{
    const auto seat = [&] {
        seatCouncil({{{"Aud", kMale, 2, {}, {{skill_Food, 5.0}}}, {"Bard", kMale, 2, {}, {{skill_Food, 4.0}}},
                      {"Cole", kMale, 2, {}, {{skill_Food, 3.0}}}, {"Dyre", kFemale, 2, {}, {}},
                      {"Elka", kFemale, 2, {}, {}}, {"Finn", kMale, 2, {}, {}}, {"Gyda", kFemale, 2, {}, {}}}});
        clan->setFood(30);
        clan->setHerds(10);
    };
    seat();
    for (Clan* other : Clan::allClans())
        if (!other->isPlayerClan()) other->setFavorsOwedUs(0);
    clan->determineAdviceForScreen(screen_Emissary, 0);
    EXPECT_EQ(said()[0], QStringLiteral("With our food situation this bad, it’s too bad there is nobody we can ask for a favor."));
    EXPECT_FALSE(said()[1].startsWith(QStringLiteral("It would be a good idea"))) << said()[1].toStdString();
    EXPECT_FALSE(said()[2].startsWith(QStringLiteral("It would be a good idea"))) << said()[2].toStdString();

    restart();
    seat();
    Other(8).setFavorsOwedUs(2);  // the one clan that owes us
    clan->determineAdviceForScreen(screen_Emissary, 0);
    EXPECT_TRUE(said()[0].startsWith(QStringLiteral("With our food situation this bad, we should"))) << said()[0].toStdString();
    EXPECT_TRUE(said()[0].contains(Other(8).plural()));
    EXPECT_EQ(said()[1], QStringLiteral("It would be a good idea to ask another clan, perhaps the %1, for food.").arg(Other(8).plural()));
    EXPECT_EQ(said()[2], QStringLiteral("It would be a good idea to ask the %1 clan or someone else for cattle.").arg(Other(8).name()));
}

// The Emissary dialog ends with the Relations remarks, but without the standing among the Riders.
TEST_F(RelationsRemarksTest, TheEmissaryDialogLeavesOutTheStandingAmongTheRiders)
{
    seatCouncil({{{"Aud", kMale, 2, {}, {{skill_Diplomacy, 5.0}}}, {"Bard", kMale, 2, {}, {}}, {"Cole", kMale, 2, {}, {}},
                  {"Dyre", kFemale, 2, {}, {}}, {"Elka", kFemale, 2, {}, {}}, {"Finn", kMale, 2, {}, {}},
                  {"Gyda", kFemale, 2, {}, {}}}});
    const auto standing = [&] {
        int seats = 0;
        for (const QString& text : said())
            if (text.contains(QStringLiteral("other Rider clans")) || text.contains(QStringLiteral(" Rider clans is "))) ++seats;
        return seats;
    };
    clan->determineAdviceForScreen(screen_Relations, 0);
    EXPECT_EQ(standing(), 1);
    EXPECT_NE(seatSaying(QStringLiteral("The Tiberoni like us")), 0);
    clan->determineAdviceForScreen(screen_Emissary, 0);
    EXPECT_EQ(standing(), 0);
    // The Relations remarks still follow the Emissary's own.
    EXPECT_NE(seatSaying(QStringLiteral("The Tiberoni like us")), 0) << said().join(QStringLiteral(" | ")).toStdString();
}

// In the Emissary dialog no two seats say the same words while other words are left: the silent
// members with a gift for diplomacy, who speak of gifts, take its two lines in turn (two of them
// once said the same line), and a seat with nothing to say says what no other seat says. The
// golden files' councils, each over many seeds.
TEST_F(RelationsRemarksTest, NoTwoSeatsOfTheEmissaryDialogSayTheSameWords)
{
    const QStringList giftLines = {QStringLiteral("Keeping good relations is all about gifts."),
                                   QStringLiteral("No one can ever receive too many gifts.")};
    int bothGiftLines = 0;
    for (const RemarksFixture& fixture : kEmissaryFixtures) {
        for (quint32 offset = 0; offset < 30; ++offset) {
            RemarksFixture reseeded = fixture;
            reseeded.seed = fixture.seed + offset;
            makeUp(reseeded, [&] { QuietReligions(*clan, {}); });
            clan->determineAdviceForScreen(screen_Emissary, 0);
            QStringList texts;
            for (int s = 1; s <= kMaxRing; ++s)
                if (clan->ringMember(s)) texts << clan->adviceForAdvisor(s);
            EXPECT_EQ(QSet<QString>(texts.cbegin(), texts.cend()).size(), texts.size())
                << fixture.name << ", seed " << reseeded.seed << ":\n" << texts.join(QLatin1Char('\n')).toStdString();
            if (texts.contains(giftLines.at(0)) && texts.contains(giftLines.at(1))) ++bothGiftLines;
        }
    }
    EXPECT_GE(bothGiftLines, 10) << "two members seldom spoke of gifts at once: the councils show little";
}

// Both screens composed after every turn of a played game: every seat has something to say, no
// error is logged, and no variable the remarks only read is created.
TEST(RelationsRemarksInPlay, EveryTurnOfSixYearsComposesWithoutError)
{
    PlayedGame played(2027, 77);
    // The one long-named variable the remarks write.
    played.allowVariables({QStringLiteral("otherClan")});
    ASSERT_NO_FATAL_FAILURE(played.playYears(6, [&](PlayerClan& clan) {
        for (const int screen : {int(screen_Relations), int(screen_Emissary)})
            played.composeAndCheck(clan, screen, 0, ScreenContext(screen));
    }));
    EXPECT_GE(played.turns(), 2 * 11) << "the clan lasted " << played.turns() << " turns";
}

// The destroyed clan's remarks by what it was to us: a foe, an ally, a trading partner or none.
TEST_F(RelationsRemarksTest, TheDestroyedClanIsMissedByWhatItWasToUs)
{
    struct Case {
        bool feud, alliance, trade;
        int seat;  // who speaks
        const char* remark;
    };
    const Case cases[] = {
        {true, false, false, 4, "We will never have to fight the Casivari clan again."},
        {false, true, false, 2, "I will miss visiting our friends among the Casivari."},
        {false, false, true, 5, "I will miss trading with Casivari."},
        {false, false, false, 2, "We will never again see the Casivari."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remark);
        restart();
        seatCouncil({{{"Aud", kMale, 2, {}, {{skill_Diplomacy, 5.0}}},
                      {"Bard", kMale, 2, {}, {{skill_Diplomacy, 4.0}}},
                      {"Cole", kMale, 2, {}, {{skill_Diplomacy, 1.0}}},
                      {"Dyre", kFemale, 2, {}, {{skill_Combat, 5.0}, {skill_Diplomacy, 1.0}}},
                      {"Elka", kFemale, 10, {}, {{skill_Diplomacy, 1.0}}},
                      {"Finn", kMale, 2, {}, {{skill_Diplomacy, 1.0}}},
                      {"Gyda", kFemale, 2, {}, {{skill_Diplomacy, 1.0}}}}});
        Game::setVariableToInteger(QStringLiteral("cataclysmIsRecent"), 1);
        Game::setVariableToClan(QStringLiteral("destroyedClan"), &Other(7));
        if (c.feud) Other(7).setHaveFeud(true);
        if (c.alliance) Other(7).setHaveAlliance(true);
        if (c.trade) Other(7).setHaveTrade(true);
        clan->determineAdviceForScreen(screen_Relations, 0);
        EXPECT_EQ(said()[c.seat - 1], QString::fromUtf8(c.remark)) << said().join(QStringLiteral(" | ")).toStdString();
    }
}

// Remarks that name a clan the scenes were to set, or what the clan is known for, are left out
// when there is none; the rows around them still speak.
TEST_F(RelationsRemarksTest, RemarksNamingWhatTheGameLacksAreLeftOut)
{
    seatCouncil({{{"Aud", kMale, 2, {}, {{skill_Diplomacy, 5.0}}}, {"Bard", kMale, 2, {}, {}}, {"Cole", kMale, 2, {}, {}},
                  {"Dyre", kFemale, 2, {}, {{skill_Combat, 5.0}}}, {"Elka", kFemale, 2, {}, {}},
                  {"Finn", kMale, 2, {}, {}}, {"Gyda", kFemale, kQuiet, {trait_PureHorse}, {}}}});
    QuietReligions(*clan, {});
    Game::setVariableToInteger(QStringLiteral("cataclysmIsRecent"), 1);
    AddConcern(*clan, concern_CleanSlate, kTransientConcern, 0, 1, "a new chief");
    clan->setKnownForEvent(QStringLiteral("nothing the chapter names"));
    game->osl().removeVariable(QStringLiteral("pureHorseClan"));
    ASSERT_NE(Clan::clanWithStereotype(QStringLiteral("pureHorse")), nullptr);

    const auto spoken = [&] { return said().join(QStringLiteral(" | ")); };
    clan->determineAdviceForScreen(screen_Relations, 0);
    EXPECT_NE(seatSaying(QStringLiteral("Our neighbors are suffering")), 0) << spoken().toStdString();
    for (const char* left : {"We will never", "I will miss", "What did the", "We should take advantage", "know us"})
        EXPECT_FALSE(spoken().contains(QString::fromUtf8(left))) << left << ": " << spoken().toStdString();

    clan->determineAdviceForScreen(screen_Emissary, 0);
    EXPECT_FALSE(spoken().contains(QStringLiteral("start our relationship afresh"))) << spoken().toStdString();
    EXPECT_FALSE(spoken().contains(QStringLiteral("tribute obligations"))) << spoken().toStdString();
    EXPECT_FALSE(spoken().contains(QStringLiteral("by sending gifts"))) << spoken().toStdString();

    // With the clans named, the same rows speak.
    Game::setVariableToClan(QStringLiteral("destroyedClan"), &Other(7));
    Game::setVariableToClan(QStringLiteral("cleanSlate"), &Other(3));
    Game::setVariableToClan(QStringLiteral("pureHorseClan"), Clan::clanWithStereotype(QStringLiteral("pureHorse")));
    clan->determineAdviceForScreen(screen_Emissary, 0);
    EXPECT_TRUE(spoken().contains(QStringLiteral("start our relationship afresh"))) << spoken().toStdString();
    EXPECT_TRUE(spoken().contains(QStringLiteral("by sending gifts"))) << spoken().toStdString();
    clan->determineAdviceForScreen(screen_Relations, 0);
    EXPECT_TRUE(spoken().contains(QStringLiteral("What did the"))) << spoken().toStdString();
    EXPECT_TRUE(spoken().contains(QStringLiteral("We should take advantage"))) << spoken().toStdString();
}
