// The chapter's words and limits: battle outcome pictures, the synopsis, the sharing text, the
// fixed captions and goals, the exploration achievement, the Sacred Time magic caps, the peoples
// visited and the treasure given when a pool is empty.
#include "chapters/GaldricGame.h"
#include "combat/Combat.h"
#include "combat/CombatTypes.h"
#include "game/GameCalendar.h"
#include "headless/HeadlessTurnDriver.h"
#include "script/SceneQueue.h"
#include "script/MissionTypes.h"
#include "script/QueueKinds.h"
#include "script/OSL.h"
#include "utilities/RuntimeHelpers.h"
#include "game/Treasure.h"
#include "map/HexGrid.h"
#include "map/MapHex.h"
#include "model/Clan.h"
#include "model/Person.h"
#include "platform/Assert.h"
#include "playerclan/PlayerClan.h"
#include "script/SceneTriggers.h"
#include "TestSupport.h"
#include "utilities/DataRecord.h"
#include "utilities/Dice.h"
#include "utilities/RandomSource.h"
#include "script/Advice.h"
#include "script/Script.h"
#include "SampleBundle.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <functional>

namespace {

using Outcome = GaldricGame::BattleOutcome;

class GaldricTextsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Game::setSeedForNextGame(12);
        game = &dynamic_cast<GaldricGame&>(Game::startUnitTest());
        clan = PlayerClan::playerClan();
    }
    void TearDown() override
    {
        Dice::setDicePreference(0);
        Game::reset();
        Game::setSeedForNextGame(std::nullopt);
    }
    // Seats one new leader of each deity on the council.
    void councilOf(const QList<int>& deities)
    {
        std::array<int, kMaxRing> seats;
        seats.fill(-1);
        size_t seat = 0;
        for (int deity : deities) {
            auto person = Person::initWithClan(1, QStringLiteral("Seat"), 'M', QStringLiteral("FaceA01"), 1, deity,
                                               clan->newPersonIndex());
            person->setAge(30);
            seats[seat++] = person->index();
            clan->addLeader(std::move(person));
        }
        clan->setRing(seats, false);
    }

    GaldricGame* game = nullptr;
    PlayerClan* clan = nullptr;
};

Outcome battle(int winner, int type, int ours, int theirs, int ourDeaths, int theirDeaths, int culture = 4,
               const char* stereotype = "")
{
    Outcome b;
    b.winner = winner;
    b.type = type;
    b.ourObjective = ours;
    b.theirObjective = theirs;
    b.ourDeaths = ourDeaths;
    b.theirDeaths = theirDeaths;
    b.foeCulture = culture;
    b.foeStereotype = QString::fromLatin1(stereotype);
    return b;
}

// The clans' balloons say what each is known for in a sentence: a deed, not a bare word (the
// chapter's known-for keys are single words such as "fierce").
TEST_F(GaldricTextsTest, EveryClanIsKnownForADeedThatReadsAsASentence)
{
    const auto& keys = game->chapter().knownFor();
    int known = 0;
    for (Clan* c : Clan::allClans()) {
        if (c == clan) continue;
        const QString deed = c->knownFor();
        if (deed.isEmpty()) continue;
        ++known;
        EXPECT_FALSE(keys.contains(deed)) << c->name().toStdString() << " is known for a key: " << deed.toStdString();
        EXPECT_GE(deed.split(QLatin1Char(' '), Qt::SkipEmptyParts).size(), 3) << deed.toStdString();
        c->setKnowledge(1);
        c->setExtraDesc(QString());  // a description of its own may stand in for the deed
        const QString balloon = c->explanationWithDetail(2);
        const QString sentence = c->isGroup() ? deed + QStringLiteral(". ") : QStringLiteral("Known for %1. ").arg(deed);
        EXPECT_TRUE(balloon.startsWith(sentence)) << balloon.toStdString();
        if (c->isGroup()) {
            EXPECT_TRUE(deed.at(0).isUpper()) << "a group's deed is a sentence of its own";
        }
    }
    EXPECT_GE(known, 3) << "the sample's clans are known for something";
}

}  // namespace

TEST_F(GaldricTextsTest, OurSideOfABattleIsPicturedByOurObjectiveAndTheDead)
{
    struct Case {
        const char* label;
        Outcome battle;
        int number;
    };
    Outcome herdsless = battle(1, -4, 1, 2, 0, 0);
    Outcome withHerds = battle(1, -4, 1, 2, 0, 0);
    withHerds.chosenHerds = 40;
    Outcome attacked = battle(1, -1, 2, 2, 0, 0);
    attacked.weAttacked = true;
    Outcome captured = battle(-1, -1, 2, 2, 3, 0);
    captured.captivesFrom = 1;
    Outcome quick = battle(-1, -1, 2, 2, 0, 0);
    Outcome fought = quick;
    fought.battleRounds = 3;
    Outcome drivenOff = fought;
    drivenOff.theirObjective = 7;
    const Case cases[] = {
        {"a raid for plunder without herds", herdsless, 1},
        {"plunder from a Ram", battle(1, -1, 1, 2, 0, 0, 3), 3},
        {"plunder from the horse clan", battle(1, -1, 1, 2, 0, 0, 4, "pureHorse"), 5},
        {"plunder from anyone else", battle(1, -1, 1, 2, 0, 0, 5), 2},
        {"a kill with their dead", battle(1, -1, 2, 2, 0, 1), 5},
        {"a kill without dead, attacking", attacked, 4},
        {"survival, heavy losses of theirs", battle(1, -1, 6, 2, 0, 8), 5},
        {"survival, light losses", battle(1, -1, 6, 2, 0, 7), 4},
        {"driving off with their dead", battle(1, -1, 7, 2, 0, 2), 6},
        {"driving off without dead", battle(1, -1, 7, 2, 0, 0), 5},
        {"another objective", battle(1, -1, 3, 2, 0, 0), 5},
        {"a draw with our dead", battle(0, -1, 2, 2, 3, 0), 4},
        {"a draw with few dead", battle(0, -1, 2, 2, 2, 0), 7},
        {"a loss with captives taken", captured, 12},
        {"a loss with heavy dead", battle(-1, -1, 2, 2, 8, 0), 10},
        {"a loss with dead", battle(-1, -1, 2, 2, 7, 0), 9},
        {"a loss without a round", quick, 11},
        {"a loss to a foe driving us off", drivenOff, 11},
        {"a loss after rounds", fought, 7},
    };
    for (const Case& c : cases) EXPECT_EQ(GaldricGame::outcomeNumberFor(1, c.battle), c.number) << c.label;

    // The dice decide between two pictures: a raid with herds, a kill without dead in defence.
    const struct {
        const char* label;
        Outcome battle;
        int low;   // every roll 1
        int high;  // every roll its maximum
    } rolled[] = {
        {"a raid with herds, from a Rider", withHerds, 1, 2},
        {"a kill without dead, defending", battle(1, -1, 2, 2, 0, 0), 6, 4},
    };
    for (const auto& r : rolled) {
        Dice::setDicePreference(-1);
        EXPECT_EQ(GaldricGame::outcomeNumberFor(1, r.battle), r.low) << r.label;
        Dice::setDicePreference(1);
        EXPECT_EQ(GaldricGame::outcomeNumberFor(1, r.battle), r.high) << r.label;
    }
    Dice::setDicePreference(0);
}

TEST_F(GaldricTextsTest, TheirSideOfABattleIsPicturedByTheFoe)
{
    struct Case {
        const char* label;
        Outcome battle;
        int number;
    };
    const Case cases[] = {
        {"verdani beaten", battle(1, -1, 2, 2, 0, 1, 9, "verdani"), 30},
        {"verdani slaughtered", battle(1, -1, 2, 2, 0, 8, 9, "verdani"), 31},
        {"verdani winning", battle(-1, -1, 2, 2, 9, 0, 9, "verdani"), 29},
        {"merrovi", battle(1, -1, 2, 2, 0, 0, 9, "merrovi"), 37},
        {"kragmar", battle(0, -1, 2, 2, 0, 0, 9, "kragmar"), 33},
        {"uz slaughtered", battle(1, -1, 2, 2, 0, 9, 9, "uz"), 27},
        {"korimand", battle(-1, -1, 2, 2, 0, 0, 3, "korimand"), 39},
        {"Rams beaten", battle(1, -1, 2, 2, 0, 7, 3), 22},
        {"Rams slaughtered", battle(1, -1, 2, 2, 0, 8, 3), 23},
        {"Rams in a draw", battle(0, -1, 2, 2, 9, 0, 3), 21},
        {"Rams winning big", battle(-1, -1, 2, 2, 8, 0, 3), 24},
        {"Rams winning", battle(-1, -1, 2, 2, 7, 0, 3), 21},
        {"Wheels beaten", battle(1, -1, 2, 2, 0, 0, 5), 18},
        {"Wheels slaughtered", battle(1, -1, 2, 2, 0, 8, 5), 19},
        {"Wheels winning big", battle(-1, -1, 2, 2, 8, 0, 5), 20},
        {"Wheels in a draw", battle(0, -1, 2, 2, 0, 0, 5), 17},
        {"Riders beaten", battle(1, -1, 2, 2, 0, 0, 4), 14},
        {"Riders slaughtered", battle(1, -1, 2, 2, 0, 8, 4), 15},
        {"Riders winning big", battle(-1, -1, 2, 2, 8, 0, 4), 16},
        {"Riders winning", battle(-1, -1, 2, 2, 1, 0, 4), 13},
    };
    for (const Case& c : cases) EXPECT_EQ(GaldricGame::outcomeNumberFor(-1, c.battle), c.number) << c.label;
    for (int side : {0, 2, -10})
        EXPECT_TRUE(AssertionText([&] { GaldricGame::outcomeNumberFor(side, Outcome()); })
                        .startsWith(QStringLiteral("aSide == kUs || aSide == kThem")))
            << side;
    // Without a battle in progress the pictures are those of a draw without dead, by their names.
    EXPECT_EQ(game->outcomeNameFor(1), QStringLiteral("outcome007"));
    EXPECT_EQ(game->outcomeNameFor(-1), QStringLiteral("outcome013"));
}

TEST_F(GaldricTextsTest, TheSynopsisTellsHowTheGameEndedOrWhatTheClanIsKnownFor)
{
    struct Case {
        const char* label;
        int winLose;
        int year;
        int quelmir;  // 0: no variable
        bool truce;
        const char* text;  // %1: the known-for words
    };
    const Case cases[] = {
        {"disbanded", -2, 9, 0, false, "The clan disbanded."},
        {"a rival won", -3, 9, 0, false, "Tovik the Swift married Imbrela."},
        {"lost", -1, 9, 0, false, "The Rams learned to ride from the Dunravites."},
        {"a disaster", -4, 9, 0, false, "Tovik and Imbrela’s wedding ended in disaster."},
        {"another loss", -5, 9, 0, false, "We’re known %1."},
        {"early years", 0, 4, 2, false, "It is still early after our most recent migration."},
        {"known, no schism", 0, 5, 0, false, "We’re known %1."},
        {"spreading Quelmir", 0, 7, 2, false, "We’re known %1. We spread the worship of Quelmir."},
        {"silent on Quelmir", 0, 7, 7, false, "We’re known %1."},
        {"beyond the stances", 0, 7, 9, false, "We’re known %1."},
        {"the last stance", 0, 7, 8, false, "We’re known %1. We keep at a remove from Quelmir."},
        {"a truce", 0, 7, 3, true, "We’re known %1. We resolved the Quelmir schism."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        game->setWinLose(c.winLose);
        game->setTime(c.year * 11 + 2);
        game->osl().removeVariable(QStringLiteral("quelmir"));
        if (c.quelmir != 0) Game::setVariableToInteger(QStringLiteral("quelmir"), c.quelmir);
        Game::setVariableToInteger(QStringLiteral("schismTruce"), c.truce ? 1 : 0);
        EXPECT_EQ(game->synopsis(), QString::fromUtf8(c.text).replace(QStringLiteral("%1"), clan->knownFor()));
    }
    // A clan known for nothing yet is early whatever the year; a won game tells the game's own.
    game->setWinLose(0);
    clan->setKnownForEvent(QString());
    EXPECT_EQ(game->synopsis(), QStringLiteral("It is still early after our most recent migration."));
    game->setWinLose(kGameWon);
    Game::setVariableToInteger(QStringLiteral("quelmir"), 1);
    EXPECT_EQ(game->synopsis(), game->Game::synopsis());
}

// Every clan blueprint of the sample names its council in a word the council's sentences read
// with ("When the clan circle is incomplete…"), none leaving it to the word kept for content that
// names none, a plural that reads "the clan rulers is"; and the Clan screen's line on an empty
// seat, composed on the player's clan, names it so.
TEST_F(GaldricTextsTest, EveryClanNamesItsCouncilInAWordItsSentencesReadWith)
{
    const QVariantList blueprints = game->chapter().clans();
    ASSERT_FALSE(blueprints.isEmpty());
    for (const QVariant& each : blueprints) {
        const QVariantMap blueprint = each.toMap();
        const QString name = stringFromProto(blueprint, QStringLiteral("name"));
        const QString council = stringFromProto(blueprint, QStringLiteral("council"));
        EXPECT_FALSE(council.trimmed().isEmpty()) << name.toStdString() << " names no council";
        EXPECT_FALSE(council.endsWith(QLatin1Char('s'))) << name.toStdString() << "'s council \"" << council.toStdString() << "\" is no single body";
    }
    ASSERT_GT(clan->ring(kMaxRing), 0) << "a new game's council is whole";
    clan->vacateRing(kMaxRing);
    const QString line = clan->ringText();
    EXPECT_EQ(line, QStringLiteral("There is a vacancy on the clan %1.").arg(clan->council()));
    EXPECT_FALSE(line.contains(QLatin1String("rulers"))) << line.toStdString();
    for (const char* sentence : {"When the clan <.council> is incomplete, our Sacred Time magic is weaker.",
                                 "I’ll go along with the <.council>’s decision."}) {
        const QString read = Game::replacePlaceholdersIn(QString::fromUtf8(sentence));
        EXPECT_FALSE(read.contains(QLatin1String("rulers")) || read.contains(QLatin1String("<.council>"))) << read.toStdString();
    }
}

TEST_F(GaldricTextsTest, SharingTextsAndFixedAnswers)
{
    game->setWinLose(kGameWon);
    EXPECT_EQ(game->endGameMessageFor(0), LocalizedGameText(QStringLiteral("GaldricVictoryTweet")));
    EXPECT_NE(game->endGameMessageFor(0), QStringLiteral("GaldricVictoryTweet")) << "the strings table has it";
    game->setWinLose(kGameLostRival);
    EXPECT_EQ(game->endGameMessageFor(0), LocalizedGameText(QStringLiteral("GaldricLossTweet")));
    for (int kind : {1, 2, 3}) EXPECT_EQ(game->endGameMessageFor(kind), game->Game::endGameMessageFor(kind)) << kind;

    EXPECT_EQ(game->eliteWarriorsCaption(), QStringLiteral("Swords"));
    EXPECT_EQ(game->regularWarriorsCaption(), QStringLiteral("Bows"));
    EXPECT_EQ(game->defaultSpirit(), QStringLiteral("Raven"));
    EXPECT_EQ(game->forayGoals(), (QVariantList{goal_CaptureHorses, goal_Explore, goal_Forage, goal_SearchForSpirits}));
    EXPECT_EQ(game->forayGoalNames(),
              (QStringList{QStringLiteral("Capture Horses"), QStringLiteral("Explore"), QStringLiteral("Forage"),
                           QStringLiteral("Search for Spirits")}));
}

TEST_F(GaldricTextsTest, TheExplorersAchievementRunsFromNothingToTwoHundred)
{
    EXPECT_EQ(game->percentExploredForAchievement(), 0) << "nothing beyond what the clan saw at the start";
    // Every hex explored, every place found, every far scene seen.
    for (int row = 0; row < MapHex::rows(); ++row)
        for (int column = 0; column < MapHex::columns(); ++column) MapHex::exploreRow(row, column, 1);
    EXPECT_EQ(MapHex::totalExplored(), MapHex::totalHexes());
    EXPECT_EQ(game->percentExploredForAchievement(), 150);
    for (const char* flag : {"foundAutumn", "foundTuvel", "foundDogHills", "foundNasquell", "foundElfSea", "foundTarnavelli",
                             "foundHolmbeck", "foundGlacier", "foundGlass", "foundHillOfGold", "foundOstravelli",
                             "foundCalderun", "foundLittleTuvel", "foundGelvast", "foundAstavenni", "foundPlainOfStones",
                             "foundSand", "foundWenmara", "foundKorimand", "foundAsphira", "foundGrelkites"})
        Game::setVariableToInteger(QLatin1String(flag), 1);
    EXPECT_EQ(game->percentExploredForAchievement(), 150 + 21 * 50 / 27);
    // The four places count once.
    Game::setVariableToInteger(QStringLiteral("foundCave2"), 1);
    Game::setVariableToInteger(QStringLiteral("foundTravellingStone"), 1);
    EXPECT_EQ(game->percentExploredForAchievement(), 150 + 22 * 50 / 27);
    for (const char* scene : {"scene_300GrummetThere", "scene_310CalvryThere", "scene_323HobrenningThere",
                              "scene_243RuskaviThere", "scene_313LookHillThere"})
        UseScene(game->scripts(), QLatin1String(scene), game->time());
    EXPECT_EQ(game->percentExploredForAchievement(), 200);
}

TEST_F(GaldricTextsTest, SacredTimeMagicIsCappedByTheCouncilsGodsAndStoppedByOmens)
{
    struct Case {
        const char* label;
        int area;
        QList<int> council;
        int omen;  // 0: none
        int cap;
    };
    const Case cases[] = {
        {"fields", 1, {}, 0, 1},
        {"fields with the hill god", 1, {3}, 0, 2},
        {"fields under their omen", 1, {3, 3}, 765, 0},
        {"pastures", 2, {2, 102}, 0, 3},
        {"pastures with all three", 2, {2, 102, 108}, 0, 3},
        {"pastures under their omen", 2, {2}, 767, 0},
        {"wilds", 3, {6, 104}, 0, 3},
        {"wilds under their omen", 3, {6}, 771, 0},
        {"crafts", 4, {3}, 0, 1},
        {"crafts under their omen", 4, {}, 769, 0},
        {"harmony", 5, {103}, 0, 2},
        {"harmony, another omen", 5, {103}, 765, 2},
        {"health", 6, {5}, 0, 2},
        {"health under its omen", 6, {5}, 766, 0},
        {"exploring", 7, {109}, 0, 2},
        {"exploring with its omen", 7, {109}, 772, 3},
        {"ritual", 8, {107}, 0, 2},
        {"ritual under its omen", 8, {107}, 768, 0},
        {"diplomacy", 9, {10, 103}, 0, 3},
        {"diplomacy under its omen", 9, {10}, 764, 0},
        {"war", 10, {4}, 0, 2},
        {"war under its omen", 10, {4, 105}, 770, 0},
        {"any other area", 11, {4, 105}, 0, 1},
        {"no area", 0, {}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        councilOf(c.council);
        clan->setOmenOfConcern(c.omen);
        EXPECT_EQ(game->maxMagic(c.area), c.cap);
    }
    // Crafts: the clan that saved the smiths' tools.
    clan->setOmenOfConcern(0);
    Game::setVariableToInteger(QStringLiteral("qaPreserved"), 2);
    EXPECT_EQ(game->maxMagic(4), 2);
    clan->setOmenOfConcern(769);
    EXPECT_EQ(game->maxMagic(4), 0);
}

TEST_F(GaldricTextsTest, APeopleCountsAsVisitedWhenEveryKnownClanOfItWas)
{
    QList<Clan*> rams;
    QList<Clan*> riders;
    for (Clan* other : Clan::allClans()) {
        if (other->isPlayerClan()) continue;
        other->setKnowledge(0);
        if (!other->isActive() || other->isGroup()) continue;
        if (other->culture() == 3) rams.append(other);
        if (other->culture() == 4) riders.append(other);
    }
    ASSERT_GE(rams.size(), 2);
    ASSERT_GE(riders.size(), 1);
    // Nobody known yet: every people counts.
    EXPECT_EQ(game->culturesVisitedBy(type_TradeMission), 3);
    EXPECT_EQ(game->culturesVisitedBy(type_DiplomaticMission), 3);
    rams[0]->setKnowledge(1);
    rams[1]->setKnowledge(2);
    EXPECT_EQ(game->culturesVisitedBy(type_TradeMission), 2);
    rams[0]->setVisitsByCaravan(1);
    EXPECT_EQ(game->culturesVisitedBy(type_TradeMission), 2) << "one Ram is not visited yet";
    rams[1]->setVisitsByCaravan(2);
    EXPECT_EQ(game->culturesVisitedBy(type_TradeMission), 3);
    EXPECT_EQ(game->culturesVisitedBy(type_DiplomaticMission), 2) << "caravans are not emissaries";
    EXPECT_EQ(game->culturesVisitedBy(type_ExplorationMission), 2) << "no other mission visits";
    rams[0]->setVisitsByEmissary(1);
    rams[1]->setVisitsByEmissary(1);
    EXPECT_EQ(game->culturesVisitedBy(type_DiplomaticMission), 3);
    // A clan out of play does not count.
    riders[0]->setKnowledge(1);
    EXPECT_EQ(game->culturesVisitedBy(type_DiplomaticMission), 2);
    riders[0]->setActive(false);
    EXPECT_EQ(game->culturesVisitedBy(type_DiplomaticMission), 3);
}

TEST_F(GaldricTextsTest, EmptyPoolsFallBackOnTheChaptersTreasure)
{
    // Empty every pool first.
    for (int pool : {1, 2, 4, 8, 16})
        while (game->Game::randomTreasureFromPool(pool)) {}
    const struct {
        int pool;
        bool fallback;
    } cases[] = {{1, true}, {2, true}, {8, true}, {16, true}, {4, false}, {1 | 2, true}};
    for (const auto& c : cases) {
        const TreasurePtr treasure = game->randomTreasureFromPool(c.pool);
        if (!c.fallback) {
            EXPECT_EQ(treasure, nullptr) << c.pool;
            continue;
        }
        ASSERT_NE(treasure, nullptr) << c.pool;
        EXPECT_EQ(treasure->key(), 3) << c.pool;
    }
    const TreasurePtr cheap = game->randomTreasureWithValueUnder(1);
    ASSERT_NE(cheap, nullptr);
    EXPECT_EQ(cheap->key(), 3);
}

TEST_F(GaldricTextsTest, TheTradePoolDrawsFromTheExplorationPoolWhenEmpty)
{
    for (int pool : {1, 2})
        while (game->Game::randomTreasureFromPool(pool)) {}
    EXPECT_EQ(game->randomTreasureFromPool(2)->key(), 3);
    // One treasure back in the exploration pool: the trade request finds it.
    game->initializeTreasuresAndPool(true);
    while (game->Game::randomTreasureFromPool(2)) {}
    const auto exploration = game->treasureTable().treasuresInPool(1);
    ASSERT_TRUE(exploration.has_value());
    ASSERT_FALSE(exploration->isEmpty());
    const TreasurePtr found = game->randomTreasureFromPool(2);
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(exploration->contains(found->key()));
}

TEST_F(GaldricTextsTest, TheOutcomePictureReadsTheBattleUnderWay)
{
    Clan* ram = nullptr;
    for (Clan* other : Clan::allClans())
        if (other->isActive() && other->culture() == 3 && other->clanGroup() == clanGroup_Clan) ram = other;
    ASSERT_NE(ram, nullptr);
    game->setBattle(Combat::raidByObjective(type_Raid, *ram, 0));
    Combat& combat = *game->battle();
    ASSERT_EQ(combat.them().clan(), ram);
    // The Rams raided and were beaten, or won, without dead on either side.
    combat.setWinner(1);
    EXPECT_EQ(game->outcomeNameFor(-1), QStringLiteral("outcome022"));
    combat.setWinner(-1);
    EXPECT_EQ(game->outcomeNameFor(-1), QStringLiteral("outcome021"));
    // Our side's picture follows our objective in this battle: we defended.
    combat.setWinner(1);
    Outcome facts;
    facts.winner = 1;
    facts.type = type_Raid;
    facts.ourObjective = combat.us().objective();
    facts.theirObjective = combat.them().objective();
    facts.foeCulture = 3;
    facts.foeStereotype = ram->stereotype();
    EXPECT_EQ(combat.attacker(), kThem);
    ASSERT_TRUE(facts.ourObjective == objective_Survival || facts.ourObjective == objective_DriveOff) << facts.ourObjective;
    EXPECT_EQ(game->outcomeNameFor(1), QStringLiteral("outcome%1").arg(GaldricGame::outcomeNumberFor(1, facts), 3, 10, QLatin1Char('0')));
    combat.them().setObjective(objective_Plunder);
    EXPECT_EQ(game->outcomeNameFor(-1), QStringLiteral("outcome022")) << "their objective does not change their picture";
}

// A clan whose name already names its people ("the Brannings", "the Casivari") is called by that
// name wherever the words want the people: the battle results' row, "The <otherClan.plural>
// pointed out our feud".
TEST_F(GaldricTextsTest, AClanWhoseNameNamesItsPeopleIsCalledByIt)
{
    int named = 0;
    for (Clan* c : Clan::allClans()) {
        if (c == clan) continue;
        const QString name = c->name();
        const bool people = name.endsWith(QLatin1Char('s')) || name.endsWith(QLatin1Char('i')) ||
                            name.endsWith(QLatin1String("men")) || name.endsWith(QLatin1String("folk"));
        if (!people) continue;
        ++named;
        EXPECT_EQ(c->plural(), name) << "the " << name.toStdString() << " are called " << c->plural().toStdString();
        Game::setVariableToClan(QStringLiteral("otherClan"), c);
        EXPECT_EQ(Game::replacePlaceholdersIn(QStringLiteral("<otherClan.plural>")), name);
    }
    EXPECT_GE(named, 5) << "the sample's clans are named as peoples";
}

// The barley the clan sows on its first spring shoots in the Fire Season after the sowing and is
// reaped in the Earth Season after that, whichever season the elders chose it in: sown in the Sea
// Season it shoots that summer; chosen later in the year, it is sown the spring after. The scene's
// words fit the season it comes in.
TEST_F(GaldricTextsTest, TheFirstBarleyShootsInSummerAndIsReapedInAutumn)
{
    HeadlessTurnDriver driver(*game, 1);
    driver.setAnswersFirst(true);  // the first answer breaks the meadows for barley
    driver.setTakesDecisions(false);
    QStringList shown;
    driver.setTranscript(&shown);
    const int yearStart = kTurnsPerYear * 3;
    for (int turn = 0; turn < kTurnsPerYear; ++turn) {
        const int chosen = yearStart + turn;
        SCOPED_TRACE(SeasonNameDetailed(chosen).toStdString());
        game->queue().clear();
        game->setTime(chosen);
        shown.clear();
        ASSERT_TRUE(driver.playScene(QStringLiteral("scene_FirstSpring")));
        // Its words and answers fit the season: in the summer, spring is neither here nor to come.
        const QString words = shown.filter(QRegularExpression(QStringLiteral("^(?!== )"))).join(QLatin1Char('\n'));
        ASSERT_TRUE(words.contains(QStringLiteral("river meadows"))) << words.toStdString();
        if (CalendarSeason(chosen) == kFireSeason) EXPECT_FALSE(words.contains(QStringLiteral("spring"), Qt::CaseInsensitive)) << words.toStdString();
        if (CalendarSeason(chosen) != kSeaSeason) EXPECT_FALSE(words.contains(QStringLiteral("The ice has gone"))) << words.toStdString();
        ASSERT_EQ(Game::integerVariable(QStringLiteral("fieldsPlanted")), 1);
        const QueueItemPtr shoots = game->queue().earliestOccurrenceOf(QStringLiteral("news_FirstShoots"));
        ASSERT_TRUE(shoots);
        const int shootsAt = chosen + shoots->turnsLeft();
        EXPECT_EQ(CalendarSeason(shootsAt), kFireSeason) << "the shoots come in " << SeasonNameDetailed(shootsAt).toStdString();
        EXPECT_LE(shootsAt - chosen, kTurnsPerYear + 1) << "the barley is sown the next spring at the latest";
        EXPECT_FALSE(game->queue().earliestOccurrenceOf(QStringLiteral("news_FirstHarvest"))) << "nothing is reaped before it shoots";

        game->queue().clear();
        game->setTime(shootsAt);
        ASSERT_TRUE(driver.playScene(QStringLiteral("news_FirstShoots")));
        const QueueItemPtr harvest = game->queue().earliestOccurrenceOf(QStringLiteral("news_FirstHarvest"));
        ASSERT_TRUE(harvest);
        const int reapedAt = shootsAt + harvest->turnsLeft();
        EXPECT_EQ(CalendarSeason(reapedAt), kEarthSeason) << "the harvest comes in " << SeasonNameDetailed(reapedAt).toStdString();
        EXPECT_EQ(CalendarYear(reapedAt), CalendarYear(shootsAt)) << "the barley is reaped the year it shot";
    }
}

// The season's balloon stands by the Advance button as well as by the calendar: its words tell the
// season the clan is in, the one Advance ends, and are never to be read as the season to come.
TEST_F(GaldricTextsTest, TheSeasonsWordsTellTheSeasonTheClanIsIn)
{
    for (int turn = 1; turn <= 11; ++turn) {
        game->setTime(11 + turn - 1);
        ASSERT_EQ(game->turnInYear(), turn);
        const QString text = LocalizedGameText(game->shortSeasonName() + QStringLiteral("Explanation"));
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(text.startsWith(game->seasonName())) << "turn " << turn << " opens with " << game->seasonName().toStdString();
        // The opening words, before the season is described, say that it is the present one.
        const QString opening = text.section(QRegularExpression(QStringLiteral("[.:]")), 0, 0);
        EXPECT_TRUE(opening.contains(QStringLiteral("we are in"))) << "turn " << turn;
        EXPECT_FALSE(opening.contains(game->nextSeasonName())) << "turn " << turn;
    }
}

// The caravan's news comes back with the words of what was traded, then a line on how the other
// people bargained: that line names no cargo, so it reads right for cattle, horses, food or
// goods alike. Every wording is seen over the plays.
TEST_F(GaldricTextsTest, TheCaravansBargainingNamesNoCargo)
{
    const QString traded = QStringLiteral("We traded 50 cattle for 65 cows’ worth of goods.");
    int checked = 0;
    for (Clan* c : Clan::allClans()) {
        if (c == clan || (c->culture() != 4 && c->culture() != 5)) continue;
        for (int play = 0; play < 24; ++play) {
            SeedRandom(quint32(play + 1), 0);
            game->queue().clear();
            Game::setVariableToClan(QStringLiteral("otherClan"), c);
            Game::setVariableToInteger(QStringLiteral("goal"), 0);
            Game::setVariableToString(QStringLiteral("caravanResults"), traded);
            QStringList transcript;
            HeadlessTurnDriver driver(*game, 1);
            driver.setAnswersFirst(true);
            driver.setTakesDecisions(false);
            driver.setTranscript(&transcript);
            ASSERT_TRUE(driver.playScene(QStringLiteral("news_Trade")));
            const QString shown = transcript.join(QLatin1Char('\n'));
            ASSERT_TRUE(shown.contains(traded)) << shown.toStdString();
            const qsizetype after = shown.indexOf(traded) + traded.size();
            const QString bargaining = shown.mid(after);
            for (const char* cargo : {"bale", "cloth", "grain"})
                EXPECT_FALSE(bargaining.contains(QString::fromLatin1(cargo), Qt::CaseInsensitive))
                    << c->name().toStdString() << ": " << shown.toStdString();
            ++checked;
        }
    }
    EXPECT_GT(checked, 0) << "the sample has Rider or Wheel clans to trade with";
}

namespace {

// The scenes of the sample's sources that offer responses, played on the scene screen, where the
// council sits: not the founding's questions (asked before there is a council), not a battle's
// parleys (asked on the battle screen), not the showcase of the screen's controls (never offered
// in play).
QStringList ScenesWithResponses()
{
    QStringList names;
    for (const QString& path : SampleSceneSources()) {
        if (QFileInfo(path).fileName() == QStringLiteral("showcase.scene")) continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "cannot read " << path.toStdString();
            continue;
        }
        QString scene;
        bool intro = false;
        bool responds = false;
        const auto close = [&] {
            if (!scene.isEmpty() && responds && !intro && !scene.startsWith(QStringLiteral("battle_"))) names << scene;
        };
        for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            if (line.startsWith(QStringLiteral("scene "))) {
                close();
                scene = line.mid(6).trimmed();
                intro = responds = false;
            } else if (line.trimmed() == QStringLiteral("trigger intro")) {
                intro = true;
            } else if (line.trimmed().startsWith(QStringLiteral("Response "))) {
                responds = true;
            }
        }
        close();
    }
    return names;
}

}  // namespace

// Every page of a sample scene that waits for the player's response has the council's advice on
// it, the page's own: each remark names only responses of that page and is one the rules can give
// (a skill of the seven at a level a member can have, a god the chapter knows), the chief or
// anybody is among those who may speak, and at least two seats of the clan's council say the
// page's own words rather than a stock line. Each page is reached by every path of answers.
TEST_F(GaldricTextsTest, EveryScenePageWithResponsesHasTheCouncilsAdviceOnIt)
{
    const QStringList names = ScenesWithResponses();
    ASSERT_TRUE(names.contains(QStringLiteral("scene_WolvesAtTheFold"))) << names.join(QLatin1Char(' ')).toStdString();
    Clan* other = nullptr;
    for (Clan* clan : Clan::allClans())
        if (!clan->isPlayerClan() && !clan->isGroup() && clan->isActive() && !other) other = clan;
    ASSERT_NE(other, nullptr);
    int seatsAtHand = 0;
    for (int seat = 1; seat <= kMaxRing; ++seat)
        if (clan->ringMember(seat) && clan->ringMember(seat)->isAvailableOrOnScreen()) ++seatsAtHand;
    ASSERT_GE(seatsAtHand, 3) << "the fixture's council sits";
    ASSERT_TRUE(clan->ringMember(1) && clan->ringMember(1)->isAvailableOrOnScreen()) << "the fixture's chief is at hand";

    Script::rethrowExceptions(true);
    int pages = 0;
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        // Plays the scene afresh along `path` (the responses taken, from 1), then every response of
        // the page it comes to in turn.
        std::function<void(const QList<int>&)> walk = [&](const QList<int>& path) {
            Game::setVariableToClan(QStringLiteral("triggerClan"), other);
            Game::setVariableToClan(QStringLiteral("otherClan"), other);
            const std::unique_ptr<Script> scene = Script::scriptWithName(game->scripts(), name);
            OSL runner(&game->osl());
            scene->runWithOSL(runner);
            const auto waitsForResponse = [&scene] { return scene->result() == kNewChoice && scene->whatChoice() == kChooseOptions; };
            // A question asked on the way (yes or no) is answered yes.
            const auto answerPrompts = [&scene, &waitsForResponse] {
                for (int i = 0; i < 4 && !scene->isDone() && scene->result() == kNewChoice && !waitsForResponse(); ++i) {
                    scene->setChoiceValue(1);
                    scene->restart();
                }
            };
            answerPrompts();
            for (const int response : path) {
                if (!waitsForResponse()) return;
                scene->doResponse(response);
                answerPrompts();
            }
            if (!waitsForResponse() || path.size() > 3) {
                scene->completed();
                return;
            }
            ++pages;
            SCOPED_TRACE(testing::Message() << "the page after " << path.size() << " answers: " << scene->text().left(60).toStdString());
            EXPECT_FALSE(scene->advice().isEmpty()) << "the council has nothing to say";
            if (!path.isEmpty()) {
                EXPECT_FALSE(scene->eraseBeforeAddingAdvice()) << "the page shows the advice on the page before it";
            }
            QStringList own;
            bool anybody = false;
            for (const AdviceWords& words : scene->advice()) {
                const Advice remark(words);
                SCOPED_TRACE(remark.description().toStdString());
                anybody = anybody || remark.isChief() || remark.isDefault();
                for (qint32 labels = remark.suggestions; labels != 0; labels >>= 4)
                    EXPECT_GE(scene->responses().indexOfResponseLabeled(labels & 0xF), 1) << "a response the page lacks";
                if (remark.isSkill()) {
                    EXPECT_TRUE(remark.what >= 1 && remark.what <= 7) << "no such skill";
                    EXPECT_TRUE(remark.value >= 2 && remark.value <= 6) << "no member is placed by that level";
                }
                if (remark.isReligion()) {
                    EXPECT_NE(game->infoForDeity(remark.what), nullptr) << "a god the chapter lacks";
                }
                EXPECT_FALSE(remark.text.trimmed().isEmpty());
                own << Game::replacePlaceholdersIn(remark.text);
            }
            EXPECT_TRUE(anybody) << "neither the chief nor anybody may speak";
            int speaking = 0;
            for (int seat = 1; seat <= kMaxRing; ++seat)
                if (own.contains(scene->adviceForAdvisor(seat))) ++speaking;
            EXPECT_GE(speaking, 2) << "seats that say the page's own words";
            const int count = scene->responseCount();
            scene->completed();
            for (int response = 1; response <= count; ++response) walk(path + QList<int>{response});
        };
        walk({});
    }
    Script::rethrowExceptions(false);
    EXPECT_GE(pages, names.size()) << "a page with responses for each scene";
}
