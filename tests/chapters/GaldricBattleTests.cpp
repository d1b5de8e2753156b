// The chapter's battle hooks: the picture of a raid by people and kind, the foe's battle magic,
// the heroic combat's heroes and scenes, the ancestral enemy, the elves and foragers, the
// tutorial's tip after a failed test, and the bonus of a scene's tags.
#include "chapters/GaldricGame.h"
#include "combat/Combat.h"
#include "combat/CombatOption.h"
#include "combat/CombatTypes.h"
#include "game/SkillTests.h"
#include "game/Mission.h"
#include "script/MissionTypes.h"
#include "script/OSLValue.h"
#include "script/SceneMetadata.h"
#include "script/SceneQueue.h"
#include "script/ScriptManager.h"
#include "script/ScriptTypes.h"
#include "script/TutorialNotes.h"
#include "GameTestSupport.h"
#include "model/Clan.h"
#include "model/Person.h"
#include "playerclan/PlayerClan.h"
#include "utilities/Dice.h"

namespace {

class GaldricBattleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Game::setSeedForNextGame(31);
        game = &dynamic_cast<GaldricGame&>(Game::startWithChapterID(QStringLiteral("Galdric"), QString(), QString(), 1));
        player = PlayerClan::playerClan();
        for (Clan* clan : Clan::allClans())
            if (!clan->isPlayerClan() && !clan->isGroup() && !foe) foe = clan;
        ASSERT_NE(foe, nullptr);
        foe->setActive(true);
        game->setTime(24);
    }
    void TearDown() override
    {
        TutorialNotes::install({});
        SkillTests::resetDebuggingForTesting();
        Dice::setDicePreference(0);
        Game::reset();
        Game::setSeedForNextGame(std::nullopt);
    }
    // The foe becomes a clan of that culture and stereotype.
    void makeFoe(int culture, const char* stereotype)
    {
        foe->setCulture(culture);
        QVariantMap blueprint = foe->blueprint();
        blueprint.insert(QStringLiteral("osl"), QLatin1String(stereotype) + QStringLiteral("Clan"));
        foe->setBlueprint(blueprint);
    }
    // A raid by the foe becomes the game's battle.
    Combat& raidOnUs()
    {
        game->setBattle(Combat::raidByObjective(type_Raid, *foe, 0));
        return *game->battle();
    }
    // Every leader at home worships that deity and has that Combat skill.
    void setLeaders(int deity, double combat)
    {
        for (Person* leader : player->leaders()) {
            leader->setDeity(deity);
            leader->setCombat(combat);
        }
    }

    GaldricGame* game = nullptr;
    PlayerClan* player = nullptr;
    Clan* foe = nullptr;
};

}  // namespace

TEST_F(GaldricBattleTest, ThePictureOfARaidByPeopleKindAndDice)
{
    const struct Case {
        int culture;
        const char* stereotype;
        int kind;
        int dice;  // -1 every roll 1, 1 every roll its maximum
        const char* picture;
        int position;
    } cases[] = {
        {3, "", type_CattleRaid, 1, "raid017", 1},      {3, "korimand", type_CattleRaid, 1, "raid017", 1},
        {3, "korimand", type_Raid, -1, "raid015", 1},   {3, "korimand", type_Raid, 1, "raid015", 3},
        {3, "", type_Raid, -1, "raid005", 1},           {3, "", type_Raid, 1, "raid014", 3},
        {4, "", type_CattleRaid, -1, "raid016", 3},     {4, "", type_Raid, -1, "raid001", 1},
        {4, "", type_Raid, 1, "raid012", 3},            {5, "", type_CattleRaid, 1, "raid018", 3},
        {5, "", type_Raid, -1, "raid002", 1},           {5, "", type_Raid, 1, "raid009", 1},
        {7, "verdani", type_Raid, 1, "raid007", 3},     {7, "merrovi", type_Raid, 1, "raid008", 1},
        {7, "kragmar", type_CattleRaid, 1, "raid004", 1}, {7, "uz", type_Raid, 1, "raid003", 3},
        {7, "", type_Raid, 1, "", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("culture %1 %2 kind %3 dice %4").arg(c.culture).arg(c.stereotype).arg(c.kind).arg(c.dice).toStdString());
        makeFoe(c.culture, c.stereotype);
        Dice::setDicePreference(c.dice);
        int position = 0;
        EXPECT_EQ(game->battleImageForClan(foe, &position, c.kind), QLatin1String(c.picture));
        EXPECT_EQ(position, c.position);
    }
    int position = 0;
    Dice::setDicePreference(-1);
    EXPECT_EQ(game->battleImageForClan(player, &position, type_Raid), QStringLiteral("raid006"));
    EXPECT_EQ(position, 1);
    Dice::setDicePreference(1);
    EXPECT_EQ(game->battleImageForClan(player, &position, type_Raid), QStringLiteral("raid010"));
    EXPECT_EQ(position, 3);
}

TEST_F(GaldricBattleTest, TheFoesBattleMagicByItsPeople)
{
    const struct Case {
        int culture;
        const char* stereotype;
        const char* first;
        const char* second;
    } cases[] = {
        {5, "", "Strongbow", "Wheel of Fire"}, {4, "", "Firehoof", "Strongbow"}, {3, "", "Rain", "Wind"},
        {7, "verdani", "Spores", "Spores"},    {7, "merrovi", "Frenzy", "Frenzy"}, {7, "kragmar", "Battle Grid", "Battle Grid"},
        {7, "uz", "Gloom", "Gloom"},           {7, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("culture %1 %2").arg(c.culture).arg(c.stereotype).toStdString());
        makeFoe(c.culture, c.stereotype);
        raidOnUs();
        Dice::setDicePreference(-1);
        EXPECT_EQ(game->theirCombatRitual(), QLatin1String(c.first));
        Dice::setDicePreference(1);
        EXPECT_EQ(game->theirCombatRitual(), QLatin1String(c.second));
        Dice::setDicePreference(0);
    }
}

TEST_F(GaldricBattleTest, HeroicCombatNeedsAHeroAndAMonsterClanAlwaysGivesItsScene)
{
    makeFoe(3, "");
    raidOnUs();
    Game::setVariableToClan(QStringLiteral("ramMonsterClan"), foe);
    Dice::setDicePreference(1);  // the d100 rolls 100: only a certain chance passes
    setLeaders(11, 6);
    EXPECT_TRUE(game->heroicCombatScene().isEmpty()) << "the peaceful god's worshippers fight no duels";
    setLeaders(5, 6);
    EXPECT_TRUE(game->heroicCombatScene().isEmpty()) << "healers are no heroes";
    setLeaders(1, 2);
    EXPECT_TRUE(game->heroicCombatScene().isEmpty()) << "too weak to be a hero";
    setLeaders(1, 4);
    EXPECT_EQ(game->heroicCombatScene(), QStringLiteral("battle_RamMonster"));
    EXPECT_TRUE(Game::variable(QStringLiteral("ourHero"))->isPerson());
}

TEST_F(GaldricBattleTest, HeroicScenesComeFromTheFoesList)
{
    makeFoe(7, "uz");
    Combat& combat = raidOnUs();
    setLeaders(1, 4);
    Dice::setDicePreference(-1);  // the d100 rolls 1
    Game::setVariableToString(QStringLiteral("forceHeroic"), QStringLiteral("-"));
    EXPECT_TRUE(game->heroicCombatScene().isEmpty()) << "the sample chapter holds no troll scenes";
    EXPECT_TRUE(combat.us().isDefender());

    makeFoe(4, "");
    raidOnUs();
    EXPECT_EQ(game->heroicCombatScene(), QStringLiteral("battle_Alone")) << "the one scene of the Riders' list it holds";
    EXPECT_EQ(game->heroicCombatScene(), QStringLiteral("battle_Alone")) << "picked again when it is the only one";

    Game::setVariableToString(QStringLiteral("forceHeroic"), QStringLiteral("battle_Chosen"));
    EXPECT_EQ(game->heroicCombatScene(), QStringLiteral("battle_Chosen")) << "a scene named by the variable is taken as it is";

    makeFoe(7, "");
    raidOnUs();
    Game::setVariableToInteger(QStringLiteral("forceHeroic"), 0);
    EXPECT_TRUE(game->heroicCombatScene().isEmpty()) << "a foe of no known people has no scenes";
}

// A duel fought in a round's place answers the order given for that round: the scene reads the
// order, and each order of the fighting at close quarters gets an opening of its own before the
// same duel. (The order was set only once the round was fought, after the duel had been told.)
TEST_F(GaldricBattleTest, TheDuelAnswersTheOrderItTakesThePlaceOf)
{
    makeFoe(4, "");
    setLeaders(1, 4);
    Game::setVariableToString(QStringLiteral("forceHeroic"), QStringLiteral("battle_Alone"));
    Dice::setDicePreference(1);  // the same duel every time: only the opening can differ
    raidOnUs();  // a battle reads the combat tables, the orders among them
    const CombatOptionList orders = CombatOption::optionsForState(state_InContact);
    ASSERT_GE(orders.size(), 10) << "the orders of the fighting at close quarters";
    QStringList keys;
    QStringList texts;
    for (const CombatOption* option : orders) {
        SCOPED_TRACE(option->key().toStdString());
        // Each order is a battle of its own: the hero wounded in the last one's lost duel is well again.
        for (Person* leader : player->leaders()) leader->setWounded(0);
        Combat& combat = raidOnUs();
        combat.setState(state_InContact);
        Game::setVariableToString(QStringLiteral("ourOption"), QStringLiteral("an order of a round before"));
        ASSERT_TRUE(combat.doPlayerOption(*option));
        ASSERT_TRUE(combat.isHeroicCombat()) << "a duel takes the round's place";
        ASSERT_EQ(combat.resultScript(), QStringLiteral("battle_Alone"));
        EXPECT_EQ(Game::variable(QStringLiteral("ourOption"))->stringValue(), option->key()) << "the duel's scene reads the order";
        const OSLValuePtr hero = Game::variable(QStringLiteral("ourHero"));
        ASSERT_TRUE(hero->isPerson());
        QString text = game->textFromRunningScript(combat.resultScript());
        ASSERT_FALSE(text.isEmpty());
        // Whoever the hero is, the words are the same.
        const Person* named = player->personWithIndex(hero->personIndex());
        ASSERT_NE(named, nullptr);
        text.replace(named->name(), QStringLiteral("HERO"));
        keys << option->key();
        texts << text;
        game->setBattle(nullptr);
    }
    // The duel's telling, common to every text; the opening is what stands before it.
    QString common = texts.first();
    for (const QString& text : texts)
        while (!text.endsWith(common)) common.remove(0, 1);
    ASSERT_GE(common.size(), 40) << "the same duel follows every opening";
    QStringList openings;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const QString opening = texts[i].chopped(common.size()).trimmed();
        EXPECT_FALSE(opening.isEmpty()) << keys[i].toStdString();
        EXPECT_FALSE(openings.contains(opening)) << keys[i].toStdString() << " opens as " << keys[openings.indexOf(opening)].toStdString() << ": " << opening.toStdString();
        openings << opening;
    }
}

// A herd raid is won by the round that seizes the herds, and in that round the foe's warriors
// often cut down more of ours than we of theirs: the loser of a round strikes back harder than a
// winner by a small margin strikes. The round's words and the aftermath then tell what happened:
// the herds driven off (never that the foe's attack failed), and, when the fight cost us far more
// than them, that the herds were dearly paid for. A herd raid won at little cost is told as a
// plain victory.
TEST_F(GaldricBattleTest, AHerdRaidWonBySeizingTheHerdsIsToldAsTheFightItWas)
{
    const struct Case {
        int theirElite, theirRegular, degree;
        bool costly;
    } cases[] = {
        {11, 6, 1, true},  // their 17 against our 15, won by a hair: they strike back hard
        {1, 2, 4, false},  // a handful of herders, well beaten
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("their %1 elite, %2 regulars, degree %3").arg(c.theirElite).arg(c.theirRegular).arg(c.degree).toStdString());
        foe->setHerds(400);
        game->setBattle(Combat::raidAgainstBy(type_CattleRaid, *foe, Combatant::initWithClan(1, false, 6, 9)));
        Combat& combat = *game->battle();
        combat.them().setEliteWarriors(c.theirElite);
        combat.them().setRegularWarriors(c.theirRegular);
        combat.setState(state_InContact);
        combat.us().setOption(&CombatOption::optionWithKey(QStringLiteral("plunder")));
        combat.them().setOption(&CombatOption::optionWithKey(QStringLiteral("charge")));
        SkillTests::forceTestResult(1);
        SkillTests::forceTestDegree(c.degree);
        combat.performRound();
        SkillTests::resetDebuggingForTesting();
        ASSERT_EQ(combat.state(), state_Final) << "a herd raid needs one victory point";
        ASSERT_EQ(combat.winner(), kUs);
        const int ours = combat.us().totalCasualties();
        const int theirs = combat.them().totalCasualties();
        ASSERT_EQ(ours > 2 * theirs + 2, c.costly) << ours << " of ours fell, " << theirs << " of theirs";
        ASSERT_GE(Game::integerVariable(QStringLiteral("chosenHerds")), 1) << "the herds came home";

        const QString round = combat.resultText();
        EXPECT_TRUE(round.contains(QStringLiteral("herds"))) << round.toStdString();
        EXPECT_FALSE(round.contains(QStringLiteral("broke on our line"))) << round.toStdString();
        const QString aftermath = game->textFromRunningScript(QStringLiteral("battle_Results"));
        EXPECT_EQ(aftermath.contains(QStringLiteral("We drove their cattle home, but we paid for every head")), c.costly)
            << aftermath.toStdString();
        game->setBattle(nullptr);
    }
}

// Whatever the foe does in a round we win by seizing its herds, the words tell the herds driven
// off, in every people's version: that round is won behind our line, whatever the foe's option did
// to it.
TEST_F(GaldricBattleTest, EveryRoundWonBySeizingTheHerdsIsToldByTheHerds)
{
    raidOnUs();  // a battle reads the combat tables
    int told = 0;
    for (const CombatOption* option : CombatOption::optionsForState(state_InContact | state_Melee)) {
        // A champion's or avenger's round is a scene of its own, and only an attacker seizes herds.
        if (option->chanceFor() || option->key() == QStringLiteral("plunder")) continue;
        for (int culture : {0, 3, 4, 5}) {
            SCOPED_TRACE(QStringLiteral("%1, culture %2").arg(option->key()).arg(culture).toStdString());
            const QString text = option->themLoseVersus(culture, QStringLiteral("plunder"));
            EXPECT_TRUE(text.contains(QStringLiteral("herds"))) << text.toStdString();
            EXPECT_NE(text, option->themLoseVersus(culture, QStringLiteral("hold"))) << "the words of a round won by holding";
            ++told;
        }
    }
    EXPECT_GE(told, 36) << "nine options and more in the fighting at close quarters";
}

// A foe that presses the attack runs onto our warriors to win its ground: when it wins the round
// against a line that gives ground, it can still lose far more warriors than we do. The round's
// words tell the ground won and what it cost them, not a triumph beside a tally showing them routed.
TEST_F(GaldricBattleTest, AFoeWinningGroundByPressingTheAttackIsToldWhatItCostThem)
{
    for (const char* ours : {"withdraw", "flee", "hold"}) {
        SCOPED_TRACE(ours);
        foe->setHerds(400);
        game->setBattle(Combat::raidAgainstBy(type_Raid, *foe, Combatant::initWithClan(1, false, 122, 33)));
        Combat& combat = *game->battle();
        combat.them().setEliteWarriors(11);
        combat.them().setRegularWarriors(85);
        combat.setState(state_InContact);
        combat.us().setOption(&CombatOption::optionWithKey(QLatin1String(ours)));
        combat.them().setOption(&CombatOption::optionWithKey(QStringLiteral("press")));
        SkillTests::forceTestResult(SkillTests::test_Lose);
        SkillTests::forceTestDegree(1);
        combat.performRound();
        SkillTests::resetDebuggingForTesting();
        ASSERT_GT(combat.them().victoryPoints(), combat.us().victoryPoints()) << "they won the round";
        ASSERT_GT(combat.them().totalCasualties(), combat.us().totalCasualties())
            << "pressing onto a larger line cost them more than us";
        const QString round = combat.resultText();
        EXPECT_TRUE(round.contains(QStringLiteral("we gave ground"))) << round.toStdString();
        EXPECT_TRUE(round.contains(QStringLiteral("they paid for every step"))) << round.toStdString();
        game->setBattle(nullptr);
    }
}

// Our helpers take warriors found alive or bound up on the field off the toll, so the table of
// losses counts fewer than left our line; the aftermath tells how many they saved, so every warrior
// missing from the line is accounted for. It also tells what the winner carried off.
TEST_F(GaldricBattleTest, TheAftermathAccountsForEveryWarriorAndTellsThePlunder)
{
    foe->setHerds(400);
    foe->setGoods(300);
    game->setBattle(Combat::raidAgainstBy(type_Raid, *foe, Combatant::initWithClan(1, false, 122, 33)));
    Combat& combat = *game->battle();
    Combatant& us = combat.us();
    us.setAuxiliaries(12);
    const int lineBefore = us.totalFighters();
    us.distributeLossesResultingInAffects(8, 0, 3);   // killed
    us.distributeLossesResultingInAffects(12, 2, 3);  // wounded
    const int left = lineBefore - us.totalFighters();
    ASSERT_EQ(left, 20);
    combat.setState(state_Final);
    combat.setWinner(kUs);
    combat.us().setVictoryPoints(4);
    combat.finishCombatDueToTribute(false);

    const auto value = [](const char* name) { return Game::integerVariable(QLatin1String(name)); };
    const int counted = value("eliteKilled") + value("eliteWounded") + value("regularKilled") + value("regularWounded");
    const int found = value("auxiliariesSaved");
    const int tended = value("auxiliariesHelped");
    ASSERT_EQ(counted + found + tended, left) << "every warrior who left the line is in the table or was saved";
    ASSERT_GT(found + tended, 0) << "twelve helpers saved someone";
    ASSERT_GT(value("chosenHerds") + value("chosenGoods"), 0) << "a raid won by four took something";

    // Scenes clear the loot and casualty variables before they run, except the results scene,
    // which the game knows by its tag: were it missed, the page would tell no plunder.
    ASSERT_TRUE(game->scriptHasTag(QStringLiteral("battle_Results"), QStringLiteral("@battleResults")));
    const QString aftermath = game->textFromRunningScript(QStringLiteral("battle_Results"));
    if (found > 0)
        EXPECT_TRUE(aftermath.contains(QStringLiteral("found %1 of those who fell still breathing").arg(found))) << aftermath.toStdString();
    if (tended > 0)
        EXPECT_TRUE(aftermath.contains(QStringLiteral("%1 of our wounded had their hurts bound").arg(tended))) << aftermath.toStdString();
    EXPECT_EQ(aftermath.contains(QStringLiteral("We drove off %1 head of their cattle.").arg(value("chosenHerds"))), value("chosenHerds") > 0)
        << aftermath.toStdString();
    EXPECT_EQ(aftermath.contains(QStringLiteral("carried off %1 goods.").arg(value("chosenGoods"))), value("chosenGoods") > 0)
        << aftermath.toStdString();
    game->setBattle(nullptr);
}

// The treasure the winner carried off is named, whichever side took it.
TEST_F(GaldricBattleTest, TheAftermathNamesATreasureTakenEitherWay)
{
    raidOnUs();
    const struct Case {
        int winner;
        const char* told;
    } cases[] = {{1, "Among the plunder was the Raven Banner."}, {-1, "They took the Raven Banner from us."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.told);
        for (const char* name : {"chosenGoods", "chosenHerds", "chosenHorses", "auxiliariesSaved", "auxiliariesHelped",
                                 "eliteKilled", "eliteWounded", "regularKilled", "regularWounded", "eliteWeKilled",
                                 "eliteWeWounded", "regularWeKilled", "regularWeWounded"})
            Game::setVariableToInteger(QLatin1String(name), 0);
        Game::setVariableToInteger(QStringLiteral("battleWinner"), c.winner);
        Game::setVariableToValue(QStringLiteral("chosenTreasure"), OSLValue::valueWithTreasure(game->treasureForKey(1004)));
        const QString aftermath = game->textFromRunningScript(QStringLiteral("battle_Results"));
        EXPECT_TRUE(aftermath.contains(QLatin1String(c.told))) << aftermath.toStdString();
        EXPECT_FALSE(aftermath.contains(QStringLiteral("helpers"))) << "nobody was saved: " << aftermath.toStdString();
    }
}

// A raid we won is what the clans come to know us for; a battle we lost, left undecided or fought
// at home against raiders does not change it (the won raid comes last, as it changes the clan).
TEST_F(GaldricBattleTest, ARaidWonMakesTheClanKnownForFierceRaids)
{
    raidOnUs();
    const struct Case {
        const char* label;
        int winner;
        int isRaid;
        const char* knownFor;
    } cases[] = {{"our raid lost", -1, 1, "for coming to this land"},
                 {"our raid undecided", 0, 1, "for coming to this land"},
                 {"their raid beaten off", 1, 0, "for coming to this land"},
                 {"our raid won", 1, 1, "for fierce raids"}};
    PlayerClan* us = PlayerClan::playerClan();
    ASSERT_EQ(us->knownForEvent(), QStringLiteral("arrival")) << "a clan starts known for its arrival";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        for (const char* name : {"chosenGoods", "chosenHerds", "chosenHorses", "auxiliariesSaved", "auxiliariesHelped",
                                 "eliteKilled", "eliteWounded", "regularKilled", "regularWounded", "eliteWeKilled",
                                 "eliteWeWounded", "regularWeKilled", "regularWeWounded"})
            Game::setVariableToInteger(QLatin1String(name), 0);
        Game::setVariableToInteger(QStringLiteral("battleWinner"), c.winner);
        Game::setVariableToInteger(QStringLiteral("isRaid"), c.isRaid);
        game->textFromRunningScript(QStringLiteral("battle_Results"));
        EXPECT_EQ(us->knownFor(), QLatin1String(c.knownFor));
    }
}

TEST_F(GaldricBattleTest, TheAncestralEnemyRaisesOurBattleMagic)
{
    const struct Case {
        const char* stereotype;
        bool ancestral;
        int extra;
    } cases[] = {{"uz", true, 2}, {"kragmar", true, 2}, {"verdani", true, 2}, {"merrovi", true, 0}, {"uz", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stereotype);
        makeFoe(7, c.stereotype);
        Combat& combat = raidOnUs();
        combat.us().setBattleMagicUsed(3);
        if (c.ancestral) Game::setVariableToClan(QStringLiteral("qaAncestralEnemy"), foe);
        else Game::setVariableToInteger(QStringLiteral("qaAncestralEnemy"), 0);
        game->proceedingToCombat();
        EXPECT_EQ(combat.us().battleMagicUsed(), 3 + c.extra);
    }
}

TEST_F(GaldricBattleTest, TheElvesMayTurnBackAForagingParty)
{
    makeFoe(7, "verdani");
    Game::setVariableToInteger(QStringLiteral("banditThreat"), 0);
    const struct Case {
        int goal;
        int likesUs;
        int dice;  // -1: the d100 rolls 1; 1: it rolls 100
        bool interrupted;
    } cases[] = {
        {goal_Forage, -10, -1, true},   {goal_Forage, 1, -1, false},    {goal_Forage, -10, 1, false},
        {goal_Explore, -10, -1, false}, {goal_ExploreAtHome, -10, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("goal %1 likes %2 dice %3").arg(c.goal).arg(c.likesUs).arg(c.dice).toStdString());
        foe->setLikesUs(c.likesUs);
        auto foray = std::make_shared<ExplorationMission>(c.goal, player->leaders().first()->index(), 4, 6, 10);
        foray->setClan(foe->index());
        const auto interferences = [this] {
            return int(game->queue().description().count(QStringLiteral("mission_ForagingVerdaniInterference")));
        };
        const int before = interferences();
        Dice::setDicePreference(c.dice);
        const bool interrupted = game->checkForForayInterruption(*foray);
        Dice::setDicePreference(0);
        EXPECT_EQ(interrupted, c.interrupted);
        EXPECT_EQ(interferences() - before, c.interrupted ? 1 : 0) << game->queue().description().toStdString();
    }
}

TEST_F(GaldricBattleTest, AFailedTestInASceneBringsTheTutorialsTip)
{
    QStringList notes;
    TutorialNotes::install([&notes](const QString& note, int side) { notes << QStringLiteral("%1 %2").arg(note).arg(side); });
    const struct Case {
        const char* scene;
        int result;
        bool noTip;
        const char* note;
    } cases[] = {
        {"scene_ThinHarvest", -1, false, "LoseTest 0"},
        {"scene_ThinHarvest", 1, false, nullptr},
        {"scene_ThinHarvest", -1, true, nullptr},
        {"COMBAT", -1, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.scene).arg(c.result).arg(c.noTip).toStdString());
        Game::setVariableToInteger(QStringLiteral("noTestTip"), 1);
        int degree = 0;
        // A test in the scene, so that the game knows where it is; then its outcome.
        game->test(QStringLiteral("Combat"), 3, QStringLiteral("Combat"), vs_Standard, player->leaders().first()->index(), 0, 0,
                   QLatin1String(c.scene), &degree, false);
        ASSERT_EQ(game->sceneName(), QLatin1String(c.scene));
        notes.clear();
        Game::setVariableToInteger(QStringLiteral("noTestTip"), c.noTip ? 1 : 0);
        game->consequencesOfTestResult(c.result == 1, QStringLiteral("Combat"), QStringLiteral("Combat"), vs_Standard, nullptr, 0,
                                       &degree);
        EXPECT_EQ(notes, c.note ? QStringList{QLatin1String(c.note)} : QStringList{});
    }
}

TEST_F(GaldricBattleTest, TheChaptersBlessingsAddToTheTestsOfTheirSkill)
{
    // A blessing counts once the clan knows its deity.
    const struct {
        const char* skill;
        const char* blessing;
        int deity;
        int bonus;
    } cases[] = {{"Hunting", "Tracking", 104, 1}, {"Mythology", "Clan Lore", 6, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.blessing);
        const QString skill = QString::fromLatin1(c.skill);
        const QString blessing = QString::fromLatin1(c.blessing);
        player->setDeityKnown(c.deity, true);
        player->setMagic(blessing, 0);
        const int before = game->bonusForSkill(skill, nullptr, false, QString());
        const int combatBefore = game->bonusForSkill(QStringLiteral("Combat"), nullptr, false, QString());
        player->setMagic(blessing, 3);
        ASSERT_TRUE(player->blessingActive(blessing));
        EXPECT_EQ(game->bonusForSkill(skill, nullptr, false, QString()), before + c.bonus);
        EXPECT_EQ(game->bonusForSkill(QStringLiteral("Combat"), nullptr, false, QString()), combatBefore)
            << "another skill gains nothing";
        player->setMagic(blessing, 0);
    }
}

// A scene's tags are read once a test: the tag modifiers and the chapter's blessings add up, and
// the bonus they give is logged once, whole.
TEST_F(GaldricBattleTest, TheScenesTagsGiveOneBonusLoggedOnce)
{
    SceneMetadata* feast = game->scripts().metadataForName(QStringLiteral("scene_Feast"));
    ASSERT_NE(feast, nullptr);
    feast->tags = QStringLiteral("@hospitality @legal");
    game->addModifier(2, QStringLiteral("@legal"));
    player->setDeityKnown(2, true);
    player->setMagic(QStringLiteral("Hospitality"), 3);
    ASSERT_TRUE(player->blessingActive(QStringLiteral("Hospitality")));
    const auto logged = [](const LogCapture& log) { return log.lines().filter(QStringLiteral("bonusForTagsInScene")); };
    {
        LogCapture log;
        EXPECT_EQ(game->bonusForTagsInScene(QStringLiteral("scene_Feast")), 3);
        EXPECT_EQ(logged(log), QStringList{QStringLiteral("bonusForTagsInScene @hospitality @legal = 3")});
    }
    {
        LogCapture log;
        int degree = 0;
        game->test(QStringLiteral("Combat"), 3, QStringLiteral("Combat"), vs_Standard, player->leaders().first()->index(), 0, 0,
                   QStringLiteral("scene_Feast"), &degree, false);
        EXPECT_EQ(game->lastModifier() - game->bonusForSkill(QStringLiteral("Combat"), player->leaders().first(), false,
                                                             game->sceneTags()),
                  3);
        EXPECT_EQ(logged(log), QStringList{QStringLiteral("bonusForTagsInScene @hospitality @legal = 3")});
    }
    // Without the blessing only the modifier counts.
    player->setMagic(QStringLiteral("Hospitality"), 0);
    LogCapture log;
    EXPECT_EQ(game->bonusForTagsInScene(QStringLiteral("scene_Feast")), 2);
    EXPECT_EQ(logged(log), QStringList{QStringLiteral("bonusForTagsInScene @hospitality @legal = 2")});
}

// Over whole battles, each line's toll adds up: the warriors who left our line (neither standing
// in it at the end nor kept in reserve) are the killed and wounded of the table, those our helpers
// saved (told apart by line in the aftermath) and any struck senseless. The clan then loses the
// elite killed, and the elite wounded are counted wounded at home, as the War page counts them.
TEST_F(GaldricBattleTest, EachLinesTollAddsUpAndTheClanCountsTheSameLosses)
{
    const struct Case {
        int theirElite, theirRegular, auxiliaries;
    } cases[] = {{17, 151, 30}, {11, 85, 12}, {40, 200, 40}, {5, 40, 20}, {25, 120, 0}};
    const auto value = [](const char* name) { return Game::integerVariable(QLatin1String(name)); };
    int savedElite = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("them %1/%2, %3 helpers").arg(c.theirElite).arg(c.theirRegular).arg(c.auxiliaries).toStdString());
        player->setWarriors(60);
        const int woundedBefore = player->warriorsWithHealth(health_Wounded);
        game->setBattle(Combat::raidAgainstBy(type_Raid, *foe, Combatant::initWithClan(1, false, 124, 33)));
        Combat& combat = *game->battle();
        Combatant& us = combat.us();
        us.setAuxiliaries(c.auxiliaries);
        combat.them().setEliteWarriors(c.theirElite);
        combat.them().setRegularWarriors(c.theirRegular);
        combat.playToEnd();
        ASSERT_EQ(combat.state(), state_Final);

        const int eliteLeft = 33 - us.eliteWarriors() - us.eliteWarriorReserve();
        const int regularLeft = 124 - us.regularWarriors() - us.regularWarriorReserve();
        const int eliteSaved = value("eliteSaved");
        const int eliteHelped = value("eliteHelped");
        EXPECT_EQ(eliteLeft, value("eliteKilled") + value("eliteWounded") + eliteSaved + eliteHelped + us.eliteWarriorsIncapacitated());
        EXPECT_EQ(regularLeft, value("regularKilled") + value("regularWounded") + value("auxiliariesSaved") - eliteSaved +
                                   value("auxiliariesHelped") - eliteHelped + us.regularWarriorsIncapacitated());
        EXPECT_LE(eliteSaved, value("auxiliariesSaved"));
        EXPECT_LE(eliteHelped, value("auxiliariesHelped"));
        savedElite += eliteSaved + eliteHelped;

        EXPECT_EQ(player->warriorsWithHealth(health_Healthy), 60 - value("eliteKilled") - value("eliteWounded"));
        EXPECT_EQ(player->warriorsWithHealth(health_Wounded), woundedBefore + value("eliteWounded"));

        const QString aftermath = game->textFromRunningScript(QStringLiteral("battle_Results"));
        SCOPED_TRACE(aftermath.toStdString());
        if (eliteSaved > 0 && eliteSaved < value("auxiliariesSaved"))
            EXPECT_TRUE(aftermath.contains(QStringLiteral("still breathing, %1 of them elite warriors").arg(eliteSaved)));
        if (eliteSaved > 0 && eliteSaved == value("auxiliariesSaved"))
            EXPECT_TRUE(aftermath.contains(QStringLiteral("still breathing, all of them elite warriors")));
        if (eliteHelped > 0 && eliteHelped < value("auxiliariesHelped"))
            EXPECT_TRUE(aftermath.contains(QStringLiteral("on the field, %1 of them elite warriors").arg(eliteHelped)));
        if (eliteHelped > 0 && eliteHelped == value("auxiliariesHelped"))
            EXPECT_TRUE(aftermath.contains(QStringLiteral("on the field, all of them elite warriors")));
        game->setBattle(nullptr);
    }
    EXPECT_GT(savedElite, 0) << "some battle had elite warriors saved by the helpers";
}

// A war leader who loses a duel is carried from the field wounded, and in the rounds after it gives
// no word on how well the two war leaders are matched: another leader at hand judges the sides
// in that leader's place, and when the wounded leader was named to lead the raid, nobody does.
TEST_F(GaldricBattleTest, AWarLeaderCarriedWoundedFromADuelDoesNotJudgeHowTheSidesMatch)
{
    makeFoe(4, "");
    setLeaders(1, 4);
    Game::setVariableToInteger(QStringLiteral("directToBattle"), 1);  // nobody breaks
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named ? "named to lead the raid" : "the clan's best at war");
        for (Person* leader : player->leaders()) leader->setWounded(0);
        Game::setVariableToInteger(QStringLiteral("raidLeader"), 0);
        Person* hero = player->findPerson(player->warLeader());
        ASSERT_NE(hero, nullptr);
        if (named) Game::setVariableToPerson(QStringLiteral("raidLeader"), hero, hero->index());
        Combat& combat = raidOnUs();
        combat.setState(state_InContact);
        Game::setVariableToPerson(QStringLiteral("ourHero"), hero, hero->index());
        Game::setVariableToString(QStringLiteral("ourOption"), QStringLiteral("press"));
        SkillTests::forceTestResult(SkillTests::test_Lose);
        SkillTests::forceTestDegree(1);
        const QString duel = game->textFromRunningScript(QStringLiteral("battle_Alone"));
        ASSERT_TRUE(duel.contains(QStringLiteral("was carried back to our line bleeding"))) << duel.toStdString();
        EXPECT_FALSE(hero->isHealthy()) << "the hero is wounded";

        combat.us().setOption(&CombatOption::optionWithKey(QStringLiteral("hold")));
        combat.them().setOption(&CombatOption::optionWithKey(QStringLiteral("press")));
        combat.performInContactRound();
        SkillTests::resetDebuggingForTesting();
        const QString round = combat.resultText();
        SCOPED_TRACE(round.toStdString());
        EXPECT_FALSE(round.contains(hero->name() + QStringLiteral(" said that")));
        EXPECT_FALSE(round.contains(QStringLiteral("well matched")) && round.contains(hero->name()));
        const bool someoneElse = player->warLeader() >= 1 && player->warLeader() != hero->index();
        EXPECT_EQ(combat.reportedRelativeAbility(), !named && someoneElse);
        game->setBattle(nullptr);
    }
    Game::setVariableToInteger(QStringLiteral("directToBattle"), 0);
    Game::setVariableToInteger(QStringLiteral("raidLeader"), 0);
}
