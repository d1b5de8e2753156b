// The clans of a new game of the sample chapter: made from the chapter's templates with their
// chiefs from the two cultures' nurseries, reached by scripts, and moved by the game's turn.
#include "script/Chapter.h"
#include "combat/Combat.h"
#include "combat/Combatant.h"
#include "game/BattleInfo.h"
#include "script/QueueKinds.h"
#include "model/Clan.h"
#include "chapters/GaldricGame.h"
#include "game/Game.h"
#include "playerclan/PlayerClan.h"
#include "model/Lineage.h"
#include "model/Nursery.h"
#include "script/OSL.h"
#include "model/Person.h"

#include <gtest/gtest.h>

namespace {

// Follows the clans of a started game from the chapter's templates through script access, turns
// and battle choice. Scripts work through one current value: loadVariable fills it from an
// attribute of a named variable, and setVariable stores it back, so the tests compare that value
// with the clan or person itself. Clans are found by index: 2 is the neighbour, 3 belongs to the
// golden city and 4 is a group. Game, clans and variables are reached through static calls, so
// SetUp only fixes the seed, each test starts its own game, and TearDown drops both.
class GameClansTest : public ::testing::Test {
protected:
    void SetUp() override { Game::setSeedForNextGame(77); }
    void TearDown() override
    {
        Game::reset();
        // Without this the seed would still be waiting for whichever game is started next, in
        // another test as well.
        Game::setSeedForNextGame(std::nullopt);
    }
};

}  // namespace

// Goes from the whole to the parts: the clan count against the chapter, the player's clan with its
// goods, the two clans that have chiefs, the group that has none, and last the script variables
// that point at the clans.
TEST_F(GameClansTest, TheStartMakesEveryClanOfTheChapterWithItsChief)
{
    Game& game = Game::startUnitTest();
    ASSERT_EQ(Clan::clanCount(), game.chapter().clans().size());
    auto* player = dynamic_cast<PlayerClan*>(Clan::playerClan());
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->isPlayerClan());
    EXPECT_EQ(player->name(), QStringLiteral("Calbrin"));
    EXPECT_EQ(player->plural(), QStringLiteral("Calbrins"));
    EXPECT_EQ(player->bigCheese(), nullptr);
    // The opening goods and the crafts of the first turn, less the upkeep of the shrine the
    // questionnaire gave (Sacred Time: no market, no warriors' upkeep).
    EXPECT_GT(player->templeSizeFor(3) + player->templeSizeFor(4), 0);
    // The upkeep must be above zero, or the sum below would come out the same whether or not it
    // was taken off.
    EXPECT_GT(Game::integerVariable(QStringLiteral("goodsNeeded")), 0);
    // The opening 80 plus one turn's crafts less the upkeep: with 12 produced and 5 needed, for
    // example, the clan would hold 87.
    EXPECT_EQ(player->goods(), 80 + player->goodsProduced() - Game::integerVariable(QStringLiteral("goodsNeeded")));

    // The nurseries belong to this chapter's own kind of game, so the cast also checks that the
    // start made that kind.
    auto* galdric = dynamic_cast<GaldricGame*>(&game);
    ASSERT_NE(galdric, nullptr);
    ASSERT_NE(galdric->melkarinorNursery(), nullptr);
    ASSERT_NE(galdric->saskaronNursery(), nullptr);
    EXPECT_EQ(Lineage::lineageCount(), 7);

    const QStringList clanNames{QStringLiteral("Brannings"), QStringLiteral("Corlings"), QStringLiteral("Amberfolk"),
                                QStringLiteral("Hollins"), QStringLiteral("Wetherby")};
    // The name may be any of the five in the list, so the check does not depend on which one a
    // clan was given.
    for (int index : {2, 3}) {
        const Clan* clan = Clan::clanWithIndex(index);
        EXPECT_TRUE(clanNames.contains(clan->name())) << clan->name().toStdString();
        ASSERT_NE(clan->bigCheese(), nullptr);
        // The chief is counted among the leaders and is the only one such a clan starts with.
        EXPECT_EQ(clan->leadersWithHealth(health_Total), 1);
        // The chief's culture follows the clan: clan 3 is of the golden city, so its chief's name
        // must come from the saskaron nursery, in the pool for the chief's gender.
        const Nursery* nursery = clan->isGoldenCity() ? galdric->saskaronNursery() : galdric->melkarinorNursery();
        const Person* chief = clan->bigCheese();
        const NamePool& pool = chief->gender() == kFemale ? nursery->femaleNames() : nursery->maleNames();
        EXPECT_TRUE(pool.contains(chief->name())) << chief->name().toStdString();
        // A name in use is marked as held in its pool, which keeps it from being given to a second
        // person while the chief bears it.
        EXPECT_EQ(pool.unlockTurn(chief->name()), kNameHeld);
    }
    EXPECT_TRUE(Clan::clanWithIndex(3)->isGoldenCity());
    const Clan* group = Clan::clanWithIndex(4);
    EXPECT_TRUE(group->isGroup());
    EXPECT_EQ(group->bigCheese(), nullptr);
    EXPECT_FALSE(group->isRaidableGroup());

    // The templates' "osl" names hold the clans.
    EXPECT_EQ(Game::clanVariable(QStringLiteral("neighbourClan")), Clan::clanWithIndex(2));
    EXPECT_EQ(Game::clanVariable(QStringLiteral("ourClan")), player);
}

// Reads attributes of several kinds through one variable, then writes two of them and looks for
// the effect on the clan.
TEST_F(GameClansTest, ScriptsReadTheClansAndTheirChiefs)
{
    Game& game = Game::startUnitTest();
    OSL& osl = game.osl();
    osl.loadVariable(QStringLiteral("neighbourClan"), QStringLiteral("name"), false);
    EXPECT_EQ(osl.value().stringValue(), Clan::clanWithIndex(2)->name());
    osl.loadVariable(QStringLiteral("neighbourClan"), QStringLiteral("chief"), false);
    ASSERT_EQ(osl.value().type(), OSLValue::kPerson);
    EXPECT_EQ(osl.value().stringValue(), Clan::clanWithIndex(2)->bigCheese()->name());
    // Loading a person also records their gender in the interpreter, apart from the value itself.
    EXPECT_EQ(osl.lastGender(), Clan::clanWithIndex(2)->bigCheese()->gender());
    osl.loadVariable(QStringLiteral("neighbourClan"), QStringLiteral("muster"), false);
    EXPECT_EQ(osl.value().integerValue(), Clan::clanWithIndex(2)->musterFor(kDoDefensiveBattle));
    osl.loadVariable(QStringLiteral("neighbourClan"), QStringLiteral("goods"), false);
    EXPECT_EQ(osl.value().integerValue(), Clan::clanWithIndex(2)->goods());

    const Person* chief = Clan::clanWithIndex(2)->bigCheese();
    EXPECT_TRUE(game.detailedTextOfPerson(*chief).startsWith(chief->name() + QStringLiteral(", age ")));
    // This chief belongs to no lineage, so callers must be ready for a null family.
    EXPECT_EQ(game.familyOfPerson(*chief), nullptr);

    // The current value is what gets stored, so it has to be set before setVariable names the
    // place it goes to.
    osl.value() = OSLValue::valueWithInteger(333);
    osl.setVariable(QStringLiteral("neighbourClan"), QStringLiteral("herds"));
    EXPECT_EQ(Clan::clanWithIndex(2)->herds(), 333);

    // The name is copied before the store below, which replaces the chief it is read from.
    const QString oldChief = Clan::clanWithIndex(2)->bigCheese()->name();
    // An empty value stored as the chief does not leave the clan without one: the clan gets a new
    // chief, which is why bigCheese can be read again below.
    osl.value() = OSLValue();
    osl.setVariable(QStringLiteral("neighbourClan"), QStringLiteral("chief"));
    auto* galdric = static_cast<GaldricGame*>(&game);
    const NamePool& males = galdric->melkarinorNursery()->maleNames();
    const NamePool& females = galdric->melkarinorNursery()->femaleNames();
    // The old chief's name was held, so the new chief has another, and the old one is free again.
    EXPECT_NE(Clan::clanWithIndex(2)->bigCheese()->name(), oldChief);
    // The old chief may have been a man or a woman, so the pool that contains the name is the one
    // asked. An unlock turn of 0, in place of kNameHeld, shows that the name was given back.
    EXPECT_EQ(males.contains(oldChief) ? males.unlockTurn(oldChief) : females.unlockTurn(oldChief), 0);
}

// The debug texts build on each other: the name, then the stereotype in brackets, then the index,
// as in "Hollins (neighbour) [2]" for a clan of that name.
TEST_F(GameClansTest, DebugTextsNameTheStereotypeAndTheStandingWithUs)
{
    Game& game = Game::startUnitTest();
    Clan* neighbour = Clan::clanWithIndex(2);
    EXPECT_EQ(neighbour->debugName(), neighbour->name() + QStringLiteral(" (neighbour)"));
    EXPECT_EQ(neighbour->debugDescription(), neighbour->name() + QStringLiteral(" (neighbour) [2]"));
    const QStringList quickLook = neighbour->debugQuickLookObject().split(QLatin1Char('\n'));
    // Stops the test here if there are fewer than three lines, since the checks below index them
    // directly.
    ASSERT_GE(quickLook.size(), 3);
    EXPECT_TRUE(quickLook[0].startsWith(neighbour->debugDescription())) << quickLook[0].toStdString();
    EXPECT_EQ(quickLook[1], QStringLiteral("neighbour"));  // the debugging explanation follows
    EXPECT_TRUE(quickLook[2].startsWith(QStringLiteral("👥:")));

    // Made once, before the loop: the description is expected to follow the clan's standing as it
    // changes, not the standing at the time the value was made.
    const OSLValue value = OSLValue::valueWithClan(neighbour);
    struct Case {
        bool feud;
        bool alliance;
        const char* shown;
    } cases[] = {{false, false, nullptr}, {true, false, "  feuding"}, {false, true, "  allied"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown ? c.shown : "neither");
        // Both flags are set in each round, so the feud of the second case is cleared before the
        // alliance of the third is checked.
        neighbour->setHaveFeud(c.feud);
        neighbour->setHaveAlliance(c.alliance);
        EXPECT_EQ(game.hasFeudWithPlayerClan(*neighbour), c.feud);
        EXPECT_EQ(game.hasAllianceWithPlayerClan(*neighbour), c.alliance);
        const QString text = value.detailedDescription();
        EXPECT_EQ(text.contains(QStringLiteral("feuding")), c.feud);
        EXPECT_EQ(text.contains(QStringLiteral("allied")), c.alliance);
    }
    EXPECT_FALSE(game.hasFeudWithPlayerClan(*Clan::playerClan()));
}

// Nothing but advanceTurn touches the neighbour between the two counts, so a different number of
// people shows that the game's turn reached a clan other than the player's. The fixed seed makes
// the outcome repeatable.
TEST_F(GameClansTest, TheGamesTurnRunsEveryClansTurn)
{
    Game& game = Game::startUnitTest();
    const int before = Clan::clanWithIndex(2)->children() + Clan::clanWithIndex(2)->adults();
    for (int i = 0; i < 11; ++i) game.advanceTurn();
    const Clan* clan = Clan::clanWithIndex(2);
    EXPECT_NE(clan->children() + clan->adults(), before);
    EXPECT_GT(clan->population(), 0);
}

// Adds a woman through the nursery, gives her to scripts as "bride", and compares what they read
// with the person found in the player's clan by her index.
TEST_F(GameClansTest, ScriptsReachAPlayerClanPersonAndHerFamily)
{
    Game& game = Game::startUnitTest();
    auto* galdric = static_cast<GaldricGame*>(&game);
    const OSLValue woman = galdric->saskaronNursery()->addPersonNamed(QStringLiteral("Serelle"), 24, {});
    OSL& osl = game.osl();
    osl.setObject(OSLValue::shared(woman), QStringLiteral("bride"));
    osl.loadVariable(QStringLiteral("bride"), QStringLiteral("age"), false);
    EXPECT_EQ(osl.value().integerValue(), 24);
    EXPECT_EQ(osl.lastGender(), kFemale);
    osl.loadVariable(QStringLiteral("bride"), QStringLiteral("magic"), false);
    // The expected number goes through an OSLValue too, so both sides have had the same conversion
    // before they are compared.
    EXPECT_DOUBLE_EQ(osl.value().doubleValue(),
                     OSLValue::valueWithDouble(Clan::playerClan()->findPerson(woman.personIndex())->magic()).doubleValue());
    osl.loadVariable(QStringLiteral("bride"), QStringLiteral("family"), false);
    ASSERT_EQ(osl.value().type(), OSLValue::kFamily);
    const Lineage* family = Clan::playerClan()->findPerson(woman.personIndex())->family();
    // Read as an integer, a family value gives the lineage's key, which is how it is matched to
    // the family here.
    EXPECT_EQ(osl.value().integerValue(), family->key());
    // Holding the family under a name of its own lets a script go one step further, from the bride
    // to her family and from there to its plural.
    osl.setObject(OSLValue::shared(osl.value()), QStringLiteral("kin"));
    osl.loadVariable(QStringLiteral("kin"), QStringLiteral("plural"), false);
    EXPECT_EQ(osl.value().stringValue(), family->plural());

    // A script stores a location as a plain number; the person then reports it as the matching
    // constant.
    osl.value() = OSLValue::valueWithInteger(26);
    osl.setVariable(QStringLiteral("bride"), QStringLiteral("location"));
    EXPECT_EQ(Clan::playerClan()->findPerson(woman.personIndex())->location(), loc_HomeOnScreen);
}

// Puts different kinds of value into the same variable in turn, so that each answer depends on
// what it holds now and not on its name.
TEST_F(GameClansTest, AVariableHoldsAPersonOrAClanOnlyAsItsOwnKindOfValue)
{
    Game::startUnitTest();
    Clan* player = Clan::playerClan();
    ASSERT_NE(player, nullptr);
    // Two different leaders are needed: one to be held and one to show that another person is not
    // taken for the first.
    ASSERT_GE(player->leaders().size(), 2);
    const Person& first = *player->leaders().at(0);
    const Person& second = *player->leaders().at(1);
    const Clan& neighbour = *Clan::clanWithIndex(2);
    const QString name = QStringLiteral("heldOnes");

    // One person, then a list of persons.
    Game::setVariableToPerson(name, &first, first.index());
    EXPECT_TRUE(Game::variableHoldsPerson(name, first));
    EXPECT_FALSE(Game::variableHoldsPerson(name, second));
    // Adding to a variable that holds one person makes it a list, and the first must still be
    // found in it beside the second.
    Game::variable(name)->addValue(OSLValue::valueWithPerson(&second, second.index()));
    EXPECT_TRUE(Game::variableHoldsPerson(name, first));
    EXPECT_TRUE(Game::variableHoldsPerson(name, second));
    EXPECT_FALSE(Game::variableHoldsClan(name, neighbour));

    // A number equal to the person's index, a clan, an unset variable and no name hold nobody.
    Game::setVariableToInteger(name, first.index());
    // Persons are known by index, so a bare number could pass for one if the kind of value were
    // not compared as well.
    EXPECT_FALSE(Game::variableHoldsPerson(name, first));
    EXPECT_FALSE(Game::variableHoldsClan(name, neighbour));
    Game::setVariableToClan(name, &neighbour);
    EXPECT_FALSE(Game::variableHoldsPerson(name, first));
    EXPECT_TRUE(Game::variableHoldsClan(name, neighbour));
    EXPECT_FALSE(Game::variableHoldsPerson(QStringLiteral("neverSetAnywhere"), first));
    EXPECT_FALSE(Game::variableHoldsPerson(QString(), first));
}

// The battle names its opponent only as "headfoe", so whether it can be picked depends on the clan
// that game variable holds at the time of asking.
TEST_F(GameClansTest, ABattleAgainstTheHeadFoeLooksAtTheClanTheGameHoldsInTheVariable)
{
    Game::startUnitTest();
    Clan* foe = Clan::clanWithIndex(2);
    Clan* other = Clan::clanWithIndex(3);
    ASSERT_NE(foe, nullptr);
    ASSERT_NE(other, nullptr);
    const BattleInfo battle =
        BattleInfo::initWithDictionary(QVariantMap{{QStringLiteral("opponentStereotype"), QStringLiteral("headfoe")}});
    const auto fightAgainst = [](const Clan& enemy) {
        auto combat = std::make_unique<Combat>();
        combat->initWithType(type_Raid, Combatant::initWithClan(1, false, 20, 5),
                             Combatant::initWithClan(enemy.index(), true, 20, 5), 0);
        return combat;
    };
    // The same fight serves all three checks, so a change in the answer can come only from the
    // variable.
    const std::unique_ptr<Combat> fight = fightAgainst(*foe);
    // With the variable still unset there is no head foe to match, and the battle is passed over
    // rather than open to any enemy.
    EXPECT_FALSE(battle.isPickableFor(*fight)) << "no clan in the variable";
    Game::setVariableToClan(QStringLiteral("headfoe"), foe);
    EXPECT_TRUE(battle.isPickableFor(*fight));
    // The head foe is another kind of clan.
    ASSERT_NE(other->stereotype(), foe->stereotype());
    Game::setVariableToClan(QStringLiteral("headfoe"), other);
    EXPECT_FALSE(battle.isPickableFor(*fight));
}
