// The player clan's creation, its setters with side effects, its small queries and the clan
// properties scenes may read and write.
#include "PlayerClanTestSupport.h"

#include "game/RulerList.h"
#include "script/Chapter.h"
#include "platform/Assert.h"
#include "script/OSL.h"
#include "utilities/Log.h"

TEST_F(PlayerClanTest, ANewClanStartsWithItsPeopleFoodAndKnowledge)
{
    EXPECT_TRUE(clan->isPlayerClan());
    EXPECT_EQ(clan->index(), 1);
    EXPECT_EQ(clan->attitudeColor(), 6);
    EXPECT_EQ(clan->clanGroup(), clanGroup_Player);
    EXPECT_FALSE(clan->isRaidableGroup());
    // The store a clan is created with (the opening turn has eaten from it since).
    clan->initializeFood();
    EXPECT_EQ(clan->foodStockpile(), 150);
    EXPECT_EQ(clan->foodStorage(4), 60) << "the fifth turn's slot";
    // The first leaders, then the chapter's four named persons.
    EXPECT_EQ(int(clan->leaders().size()), game->chapter().initialLeaderCount() + 4);
    EXPECT_EQ(clan->chiefPiety(), 2);
    EXPECT_EQ(clan->emissaryComplaint(), 11);
    EXPECT_EQ(clan->spiritUseComplaint(), 11);
    // Deities shown to the player (presentation 1) are known, and the first god whose shrine
    // the questionnaire gave; the others are not.
    EXPECT_TRUE(clan->deityKnown(1));
    EXPECT_TRUE(clan->deityKnown(2));
    EXPECT_TRUE(clan->deityKnown(3));
    EXPECT_FALSE(clan->deityKnown(4));
    // Each myth starts at its default level.
    EXPECT_EQ(clan->mythKnowledge(1), 1);
    EXPECT_EQ(clan->mythKnowledge(2), 3);
    EXPECT_EQ(clan->mythKnowledge(3), 0);
    EXPECT_EQ(Game::clanVariable(QStringLiteral("ourClan")), clan);
}

TEST_F(PlayerClanTest, ANameMakesItsPluralByItsLastLetter)
{
    const struct {
        const char* name;
        const char* plural;
    } cases[] = {
        {"Ernaldi", "Ernaldi"}, {"Orvas", "Orvas"}, {"Vox", "Voxes"}, {"Greyhawk", "Greyhawks"}, {"VOXI", "VOXIs"},
        {"Ferns", "Ferns"},     {"AX", "AXs"},
    };
    for (const auto& c : cases) {
        clan->setNameAndPlural(QLatin1String(c.name));
        EXPECT_EQ(clan->plural(), QLatin1String(c.plural)) << c.name;
    }
    // The scripts' "ourClan" follows the new name.
    EXPECT_EQ(Game::variable(QStringLiteral("ourClan"))->stringValue(), QStringLiteral("AX"));
}

TEST_F(PlayerClanTest, SettingFoodEatsOrStoresTheDifference)
{
    clan->initializeFood();  // the store as a clan is created with it
    game->setTime(3 * 11 + 5);  // turn 6 of the year: its slot is index 5
    ASSERT_EQ(game->turnInYear(), 6);
    clan->setFood(clan->foodStockpile());
    EXPECT_EQ(clan->foodStorage(5), 50) << "the same amount changes nothing";

    clan->setFood(clan->foodStockpile() + 7);
    EXPECT_EQ(clan->foodStorage(5), 57) << "an increase lands in the current turn's slot";

    // Eating starts at the current turn's slot, then the following ones, wrapping round.
    clan->setFood(clan->foodStockpile() - 60);
    EXPECT_EQ(clan->foodStorage(5), 0);
    EXPECT_EQ(clan->foodStorage(6), 17);
    EXPECT_EQ(clan->foodStorage(3), 10) << "earlier slots are eaten last";

    clan->setFood(-5);
    EXPECT_EQ(clan->foodStockpile(), 0) << "a negative amount eats the whole store";
}

TEST_F(PlayerClanTest, TheSettersKeepTheClansBooks)
{
    const int children = clan->newChildren();
    clan->setBabies(clan->babies() + 4);
    EXPECT_EQ(clan->newChildren(), children + 4);
    clan->setBabies(clan->babies() - 2);
    EXPECT_EQ(clan->newChildren(), children + 4) << "fewer babies are no new children";
    clan->addBabies(3);
    EXPECT_EQ(clan->newChildren(), children + 7);
    const int adults = clan->newAdults();
    clan->addAdults(5);
    EXPECT_EQ(clan->newAdults(), adults + 5);

    // A new king is a new ruler from this year on.
    game->setTime(5 * 11 + 3);
    const int king = clan->leaders().at(2)->index();
    clan->setKing(king);
    EXPECT_EQ(game->rulers().rulerInYear(5), king);
}

TEST_F(PlayerClanTest, TheRecapCollectsTextsPerSlot)
{
    clan->appendToRecap(QStringLiteral("We raided."), 1);
    clan->appendToRecap(QStringLiteral("We won."), 1);
    EXPECT_EQ(clan->recap(1), QStringLiteral("We raided. We won."));
    EXPECT_TRUE(clan->recap(0).isNull());
    for (int slot : {-1, kRecap_COUNT})
        EXPECT_THROW(clan->appendToRecap(QStringLiteral("x"), slot), NSInternalInconsistencyException) << slot;
}

TEST_F(PlayerClanTest, MoodHasItsWords)
{
    const struct {
        int mood;
        const char* text;
    } cases[] = {{66, "jubilant"}, {65, "splendid"}, {51, "splendid"}, {36, "happy"},  {21, "contented"},
                 {6, "optimistic"}, {5, "reserved"}, {0, "reserved"}, {-5, "reserved"}, {-6, "worried"},
                 {-21, "dissatisfied"}, {-36, "gloomy"}, {-51, "ugly"}, {-66, "grim"}};
    for (const auto& c : cases) {
        clan->setMood(c.mood);
        EXPECT_EQ(clan->moodText(), QLatin1String(c.text)) << c.mood;
    }
}

TEST_F(PlayerClanTest, FightingWomenCountEachSourceTruncated)
{
    const int adults = clan->adults();
    EXPECT_EQ(clan->fyrdwomen(), 0);
    Game::setVariableToInteger(QStringLiteral("qaStormfall"), 209);
    EXPECT_EQ(clan->fyrdwomen(), int(adults * 0.05));
}

TEST_F(PlayerClanTest, ScenesReachTheClansOwnPropertiesByName)
{
    OSL& osl = game->osl();
    clan->setMood(17);
    osl.loadVariable(QStringLiteral("ourClan"), QStringLiteral("mood"), false);
    EXPECT_EQ(osl.value().integerValue(), 17);

    osl.value() = OSLValue::valueWithInteger(1);
    osl.setVariable(QStringLiteral("ourClan"), QStringLiteral("garbleAdvice"));
    EXPECT_TRUE(clan->garbleAdvice());

    // The clan's place in the registry is the save stream's business, not a scene's.
    Log::resetError();
    osl.value() = OSLValue::valueWithInteger(5);
    osl.setVariable(QStringLiteral("ourClan"), QStringLiteral("index"));
    EXPECT_EQ(clan->index(), 1);
    EXPECT_TRUE(Log::firstErrorMessage().contains(QStringLiteral("ourClan.index"))) << Log::firstErrorMessage().toStdString();
    Log::resetError();
    osl.loadVariable(QStringLiteral("ourClan"), QStringLiteral("index"), false);
    EXPECT_TRUE(osl.value().isZero());
    EXPECT_TRUE(Log::firstErrorMessage().contains(QStringLiteral(".index"))) << Log::firstErrorMessage().toStdString();
    Log::resetError();
    osl.loadVariable(QStringLiteral("ourClan"), QStringLiteral("noSuchThing"), false);
    EXPECT_FALSE(Log::firstErrorMessage().isEmpty());

    // The leaders a scene names by role are persons of the clan.
    osl.loadVariable(QStringLiteral("ourClan"), QStringLiteral("lawspeaker"), false);
    ASSERT_EQ(osl.value().type(), OSLValue::kPerson);
    EXPECT_NE(clan->findPerson(osl.value().personIndex()), nullptr);
}

TEST_F(PlayerClanTest, TheGameNamesItsClanAndHearsItsComplaints)
{
    // A unit-test start answers the questionnaire with its own name.
    EXPECT_EQ(clan->name(), QStringLiteral("Calbrin"));
    EXPECT_EQ(clan->plural(), QStringLiteral("Calbrins"));

    // Preparing a turn lets the clan complain.
    clan->vacateRing(1);
    game->setTime(game->time() + 1);
    game->aboutToAdvanceTurn();
    EXPECT_EQ(clan->chiefComplaint(), game->time());
}

TEST(PlayerClanStart, ANewGameNamesTheClanWithTheChaptersDefaultName)
{
    Game::setSeedForNextGame(99);
    Game& game = Game::startWithChapterID(QStringLiteral("Galdric"), QString(), QString(), 0);
    PlayerClan* clan = PlayerClan::playerClan();
    ASSERT_NE(clan, nullptr);
    EXPECT_FALSE(game.defaultClanName().isEmpty());
    EXPECT_EQ(clan->name(), game.defaultClanName());
    EXPECT_EQ(Game::clanVariable(QStringLiteral("ourClan")), clan);
    Game::reset();
    Game::setSeedForNextGame(std::nullopt);
}
