// Starting a game of the sample chapter, the singleton, the game classes, the calendar as the
// game reads it, and the small rules of the game state (difficulty, restores, outcomes).
#include "script/Chapter.h"
#include "utilities/BlessingRecord.h"
#include "chapters/GaldricGame.h"
#include "chapters/TrainerGame.h"
#include "game/GameClassRegistry.h"
#include "GameTestSupport.h"
#include "TraceCapture.h"
#include "playerclan/PlayerClan.h"
#include "map/MapHex.h"
#include "map/MapServices.h"
#include "model/Clan.h"
#include "model/PersonTraits.h"
#include "map/MapZone.h"
#include "script/OSL.h"
#include "script/ScriptDump.h"
#include "map/WorldMap.h"
#include "script/ScriptVariableNames.h"
#include "game/Venture.h"

#include "game/GameLimits.h"
#include "script/SceneFiles.h"
#include "utilities/CVCloud.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

class GameStartTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        Game::reset();
        Game::setSeedForNextGame(std::nullopt);
        Game::setHistoryForNextGame(std::nullopt);
    }
};

TEST_F(GameStartTest, ANewGameOfTheSampleChapterBeginsAtTimeNine)
{
    // A player who has never got past the first year, whatever earlier games in this process
    // recorded: the game is their first ever.
    CVCloud& cloud = CVCloud::sharedCloudManager();
    cloud.setCurrentChapter(QStringLiteral("Galdric"));
    cloud.setIntegerForChapterKey(0, kCloudKeyYear);
    Game& game = Game::startWithChapterID(QStringLiteral("Galdric"), QString(), QString(), 0);
    EXPECT_TRUE(Game::sharedGameExists());
    EXPECT_EQ(&Game::sharedGame(), &game);
    EXPECT_NE(dynamic_cast<GaldricGame*>(&game), nullptr);
    EXPECT_EQ(game.chapterCode(), 1);
    EXPECT_FALSE(Game::isMorvain());
    EXPECT_EQ(game.time(), 9);
    EXPECT_EQ(game.year(), 0);
    EXPECT_EQ(game.turnInYear(), 10);
    EXPECT_EQ(game.season(), kStormSeason);
    EXPECT_EQ(game.seasonNameDetailed(), QStringLiteral("Late Storm Season"));
    EXPECT_EQ(game.nameForSave(), QStringLiteral("Clan Lore"));
    EXPECT_EQ(game.chapterID(), QStringLiteral("Galdric"));
    EXPECT_EQ(game.startedFromChapterID(), QStringLiteral("Galdric"));
    EXPECT_TRUE(game.chapter().defaultClanNames().contains(game.defaultClanName()));
    // "code_Initial" ran: it sets the chapter's counters.
    EXPECT_TRUE(game.osl().variableExists(QStringLiteral("seasonsSeen")));
    // Code 0: the opening scene is queued ahead of everything; the questionnaire is still to come.
    ASSERT_EQ(game.queue().items().size(), 1);
    EXPECT_EQ(game.queue().items().first()->name(), game.chapter().firstScript());
    EXPECT_EQ(game.queue().items().first()->turnsLeft(), -54321);
    EXPECT_EQ(Game::integerVariable(var_firstEver), 1);
    EXPECT_EQ(game.howInitialized(), 0);
    // The chapter's zones are loaded and the travelling stone has left its old place.
    ASSERT_NE(WorldMap::sharedMap()->zoneWithName(QStringLiteral("WasHere")), nullptr);
    EXPECT_EQ(WorldMap::sharedMap()->zoneWithName(QStringLiteral("WasHere"))->center(), QPointF(-100, -100));
    EXPECT_NE(WorldMap::sharedMap()->zoneWithName(QStringLiteral("TravellingStone")), nullptr);
    EXPECT_EQ(MapServices::current().chapterCode(), 1);
    // The chapter's ventures are read at a start as at a load.
    EXPECT_FALSE(Venture::allVentures().empty());
}

// The names the naming page offers a new clan name no place of the map, nor a clan of the
// game nor any the chapter may name a clan: on the map a clan's name and a place's read as one.
TEST_F(GameStartTest, TheClanNamesOfferedNameNoPlaceNorOtherClan)
{
    for (const quint32 seed : {11u, 12u, 13u}) {
        Game& game = Game::startWithChapterID(QStringLiteral("Galdric"), QString(), QString(), seed);
        const QStringList offered = game.chapter().defaultClanNames();
        ASSERT_FALSE(offered.isEmpty());
        QSet<QString> taken;
        for (const MapZone* zone : WorldMap::sharedMap()->allZones()) {
            taken.insert(zone->label().toLower());
            taken.insert(zone->name().toLower());
        }
        for (const Clan* clan : Clan::allClans())
            if (!clan->isPlayerClan()) {
                taken.insert(clan->name().toLower());
                taken.insert(clan->plural().toLower());
            }
        for (const QString& name : offered) EXPECT_FALSE(taken.contains(name.toLower())) << "\"" << name.toStdString() << "\" is taken on the map";
    }
}

// Besides its seed, what earlier games recorded shapes a new game (a first game gets help); a
// history given for the next games takes the record's place, so that a seed and a history
// start the same game in any data folder.
TEST_F(GameStartTest, AGivenHistoryTakesThePlaceOfTheRecordOfEarlierGames)
{
    CVCloud& cloud = CVCloud::sharedCloudManager();
    cloud.setCurrentChapter(QStringLiteral("Galdric"));
    const struct {
        int recorded;
        std::optional<int> given;
        bool firstGame;
        int history;
    } cases[] = {
        {0, std::nullopt, true, 0},
        {kFirstEverMaxYear, std::nullopt, true, kFirstEverMaxYear},
        {30, std::nullopt, false, 30},
        {30, 0, true, 0},
        {30, kFirstEverMaxYear, true, kFirstEverMaxYear},
        {0, kFirstEverMaxYear + 1, false, kFirstEverMaxYear + 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("recorded %1, given %2").arg(c.recorded).arg(c.given.value_or(-1)).toStdString());
        cloud.setIntegerForChapterKey(c.recorded, kCloudKeyYear);
        Game::setHistoryForNextGame(c.given);
        Game& game = Game::startWithChapterID(QStringLiteral("Galdric"), QString(), QString(), 0);
        EXPECT_EQ(game.isFirstGame(), c.firstGame);
        EXPECT_EQ(Game::integerVariable(var_firstEver), c.firstGame ? 1 : 0);
        EXPECT_EQ(game.historyYear(), c.history);
        Game::reset();
    }
    cloud.setIntegerForChapterKey(0, kCloudKeyYear);
}

// A chapter whose compiled scenes lack one that the game runs by name at every start or season
// is not played on with errors: the start stops with the names it lacks.
TEST(GameStartScenes, CompiledScenesWithoutTheGamesOwnScenesAreRefused)
{
    const GameTestBundle bundle(QStringLiteral("scene scene_Mine\ntrigger named\n    Text \"Mine.\"\n"), false);
    try {
        Game::startWithChapterID(QStringLiteral("Galdric"), QString(), QString(), 0);
        ADD_FAILURE() << "the start went on without code_Initial";
    } catch (const SceneFileException& e) {
        EXPECT_TRUE(e.reason().contains(QStringLiteral("the chapter's scenes lack code_Initial, intro_Founding, fragment_SeaSeason")))
            << e.reason().toStdString();
        EXPECT_TRUE(e.reason().contains(QStringLiteral("code_Setup"))) << e.reason().toStdString();
    }
    EXPECT_FALSE(Game::sharedGameExists());
    Game::reset();
}

TEST_F(GameStartTest, OtherCodesCompleteTheQuestionnaireAtOnce)
{
    Game& game = Game::startUnitTest();
    EXPECT_EQ(Game::integerVariable(QStringLiteral("sagaStarted")), 1);  // "fragment_TrackSaga"
    EXPECT_TRUE(game.saga().hasYear(0));  // the start's saga entry is written out
    // The chapter's questionnaire ends with one turn: to Sacred Time.
    EXPECT_EQ(game.time(), 10);
    EXPECT_EQ(game.howInitialized(), 100);
    // The questionnaire's scenes have all run; what waits is the turn's news of the clan's lands.
    for (const auto& item : game.queue().items())
        EXPECT_EQ(item->type(), kQueueNews) << item->name().toStdString();
}

// A player who skips the founding questions hears the chapter's recap instead: the opening is
// no longer due, the recap keeps the answers the skip left and goes on to the naming page, and
// the questionnaire then completes into the first season as after the last question.
TEST_F(GameStartTest, ASkippedQuestionnaireTellsTheRecapAndStartsTheFirstSeason)
{
    Game& game = Game::startWithChapterID(QStringLiteral("Galdric"), QString(), QString(), 0);
    ASSERT_TRUE(game.queue().isInQueue(game.chapter().firstScript()));
    Game::setVariableToInteger(QStringLiteral("foundingValue"), 3);  // answered before the skip

    const QString recap = game.skipQuestionnaire();
    ASSERT_EQ(recap, game.chapter().recapScript());
    EXPECT_FALSE(game.queue().isInQueue(game.chapter().firstScript()));
    const QString told = game.textFromRunningScript(recap);
    EXPECT_TRUE(told.contains(QStringLiteral("founded on kinship"))) << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("founded on cattle"))) << told.toStdString();
    // The first god stays as the start left it, and the recap says which.
    EXPECT_EQ(Game::integerVariable(QStringLiteral("qaFirstGod")), 312);
    EXPECT_TRUE(told.contains(QStringLiteral("Orm, the old one under the hills"))) << told.toStdString();
    EXPECT_EQ(Game::integerVariable(QStringLiteral("foundingValue")), 3);
    EXPECT_TRUE(game.queue().isInQueue(QStringLiteral("intro_ClanName")));

    game.completeQuestionnaire();
    EXPECT_FALSE(game.queue().isInQueue(QStringLiteral("intro_ClanName")));
    EXPECT_EQ(Game::integerVariable(QStringLiteral("setupDone")), 1);  // "code_Setup"
    EXPECT_EQ(game.time(), 10);
    EXPECT_EQ(game.season(), kSacredTime);
    ASSERT_NE(PlayerClan::playerClan(), nullptr);
    EXPECT_GT(PlayerClan::playerClan()->population(), 0);
}

// Without an answer the recap tells the first one, and sets it, so the set-up reads what it told.
TEST_F(GameStartTest, ARecapOfUnansweredQuestionsTellsAndKeepsTheFirstAnswer)
{
    Game& game = Game::startWithChapterID(QStringLiteral("Galdric"), QString(), QString(), 0);
    const QString told = game.textFromRunningScript(game.skipQuestionnaire());
    EXPECT_TRUE(told.contains(QStringLiteral("founded on cattle"))) << told.toStdString();
    EXPECT_EQ(Game::integerVariable(QStringLiteral("foundingValue")), 1);
}

// Every scene a chapter file names is among the compiled scenes the sample's chapters play.
TEST_F(GameStartTest, TheScenesEachChapterNamesAreCompiled)
{
    Game& game = Game::startWithChapterID(QStringLiteral("Galdric"), QString(), QString(), 0);
    for (const char* id : {"Galdric", "Hearthfall", "GaldricTrainer"}) {
        SCOPED_TRACE(id);
        QString error;
        const std::unique_ptr<Chapter> chapter =
            Chapter::initWithURL(MainBundle().pathForResource(QString::fromLatin1(id), Chapter::extension()), &error);
        ASSERT_NE(chapter, nullptr) << error.toStdString();
        // A chapter need not name an import scene; the opening and the recap it must.
        QStringList named{chapter->firstScript(), chapter->recapScript()};
        if (!chapter->importScript().isEmpty()) named.append(chapter->importScript());
        for (const QString& name : std::as_const(named)) {
            EXPECT_FALSE(name.isEmpty());
            EXPECT_TRUE(game.scriptExists(name)) << name.toStdString();
        }
    }
    EXPECT_EQ(game.recapScene(), game.chapter().recapScript());
}

// A content folder whose chapter names a recap scene it lacks still starts; the skip is not
// offered, the absence is logged once, and the opening stays due.
TEST_F(GameStartTest, AMissingRecapSceneIsLoggedOnceAndTheQuestionsGoOn)
{
    GameTestBundle bundle;
    QByteArray chapter = ReadFileBytes(bundle.path() + QStringLiteral("/Galdric.lua"));
    ASSERT_TRUE(chapter.contains("recapScript = \"scene_Recap\""));
    chapter.replace("recapScript = \"scene_Recap\"", "recapScript = \"scene_Gone\"");
    bundle.writeFile(QStringLiteral("Galdric.lua"), chapter);
    const LogCapture log;
    Game& game = Game::startWithChapterID(QStringLiteral("Galdric"), QString(), QString(), 0);
    EXPECT_TRUE(game.recapScene().isEmpty());
    EXPECT_TRUE(game.skipQuestionnaire().isEmpty());
    EXPECT_TRUE(game.queue().isInQueue(game.chapter().firstScript()));
    EXPECT_EQ(log.errors().filter(QStringLiteral("scene_Gone")).size(), 1) << log.lines().join(QLatin1Char('\n')).toStdString();
}

TEST(GameStartWorld, ANewGameClosesTheHexesBeyondReachOfTheClans)
{
    Game::startUnitTest();
    int explored = 0;
    int closed = 0;
    for (qint32 row = 0; row < MapHex::rows(); ++row) {
        for (qint32 column = 0; column < MapHex::columns(); ++column) {
            if (MapHex::isExploredRow(row, column)) {
                ++explored;
                EXPECT_TRUE(MapHex::isAccessibleRow(row, column)) << row << "," << column;
            }
            if (!MapHex::isAccessibleRow(row, column)) ++closed;
        }
    }
    EXPECT_GT(explored, 0);
    EXPECT_GT(closed, 0);
    Game::reset();
}

TEST_F(GameStartTest, TheTraceNamesTraits)
{
    Game::startUnitTest();
    TraceCapture capture;
    // HasTrait(a, 7): the literal is the call's second argument.
    const std::vector<uint16_t> words{0x0702, 8, 'H' | 'a' << 8, 's' | 'T' << 8, 'r' | 'a' << 8, 'i' | 't' << 8,
                                      0x4001, 0x1007};
    EXPECT_EQ(capture.trace(words, {0u, 6u, 7u}), QStringLiteral("\n: HasTrait(a\n: '") + TraitName(7));
}

TEST_F(GameStartTest, BlessingTextsNameTheChaptersDeities)
{
    Game& game = Game::startUnitTest();
    const QVariantMap* blessing = game.blessing(QStringLiteral("OathBinding"));
    ASSERT_NE(blessing, nullptr);
    EXPECT_EQ(blessingHint(*blessing), QStringLiteral("Oaths sworn before Varn hold. (%1)").arg(game.nameOfDeity(1, false)));
    EXPECT_NE(game.nameOfDeity(1, false), QStringLiteral("1"));
    EXPECT_TRUE(blessingExplanation(*blessing).plainText().endsWith(QStringLiteral("(%1)").arg(game.nameOfDeity(1, false))));
    // A deity the chapter does not know keeps its number.
    QVariantMap stray = *blessing;
    stray.insert(QStringLiteral("deity"), 77);
    EXPECT_TRUE(blessingHint(stray).endsWith(QStringLiteral("(77)")));
}

TEST_F(GameStartTest, AStartReplacesTheGameBefore)
{
    Game& first = Game::startUnitTest();
    Game::setVariableToInteger(QStringLiteral("marker"), 5);
    Game& second = Game::startUnitTest();
    EXPECT_EQ(&Game::sharedGame(), &second);
    (void)first;
    EXPECT_EQ(Game::integerVariable(QStringLiteral("marker")), 0);
    Game::reset();
    EXPECT_FALSE(Game::sharedGameExists());
    EXPECT_TRUE(AssertionText([] { Game::sharedGame(); }).startsWith(QStringLiteral("Did not call start")));
}

TEST_F(GameStartTest, OnlyTheRegisteredGameClassesCanBeNamed)
{
    EXPECT_EQ(GameClassNames(), (QStringList{QStringLiteral("GaldricGame"), QStringLiteral("TrainerGame")}));
    EXPECT_NE(MakeGameOfClass(QStringLiteral("GaldricGame")), nullptr);
    EXPECT_NE(dynamic_cast<TrainerGame*>(MakeGameOfClass(QStringLiteral("TrainerGame")).get()), nullptr);
    EXPECT_EQ(MakeGameOfClass(QStringLiteral("Game")), nullptr);
    EXPECT_EQ(MakeGameOfClass(QStringLiteral("QObject")), nullptr);

    GameTestBundle bundle;
    bundle.writeFile(QStringLiteral("Rogue.lua"),
                     "return { baseChapter = \"GD\", chapterID = \"Rogue\", classForGame = \"QObject\" }\n");
    const QString failure = AssertionText([] { Game::startWithChapterID(QStringLiteral("Rogue"), QString(), QString(), 0); });
    EXPECT_TRUE(failure.startsWith(QStringLiteral("Unknown game class \"QObject\" named by chapter Rogue"))) << failure.toStdString();
    EXPECT_FALSE(Game::sharedGameExists());
    EXPECT_EQ(FailureOf<ChapterFileException>([] { Game::startWithChapterID(QStringLiteral("Nowhere"), QString(), QString(), 0); }),
              QStringLiteral("Unable to load Nowhere: the content has no Nowhere.lua"));
}

TEST_F(GameStartTest, AGameClassWithoutTheChapterHooksStopsInTheStart)
{
    struct Bare : Game {};
    Bare bare;
    EXPECT_TRUE(AssertionText([&] { bare.initializeClans(); }).startsWith(QStringLiteral("Subclass must override initializeClans")));
    EXPECT_TRUE(AssertionText([&] { bare.checkForRaids(); }).startsWith(QStringLiteral("Subclass must override checkForRaids")));
    EXPECT_TRUE(AssertionText([&] { bare.chapterCode(); }).startsWith(QStringLiteral("subclass must override")));
    EXPECT_EQ(bare.eliteWarriorsCaption(), QStringLiteral("Elite"));
    EXPECT_EQ(bare.maxMagic(2), 2);
    EXPECT_TRUE(bare.horsesAreNotEnoughFor(3));
    EXPECT_DOUBLE_EQ(bare.peopleGrowthRate(), 0.075);
}

TEST_F(GameStartTest, TheCalendarOfTheGame)
{
    Game& game = Game::startWithChapterID(QStringLiteral("Galdric"), QString(), QString(), 0);
    const int firstYear = game.chapter().firstYear();
    game.setTime(10);
    EXPECT_EQ(game.seasonName(), QStringLiteral("Sacred Time"));
    EXPECT_EQ(game.seasonNameDetailed(), QStringLiteral("Sacred Time"));
    EXPECT_EQ(game.shortSeasonName(), QStringLiteral("Sacred"));
    EXPECT_EQ(game.nextSeasonName(), QStringLiteral("Sea Season"));
    EXPECT_EQ(game.nameForSave(), QStringLiteral("%1, Sacred Time").arg(firstYear));
    game.setTime(11);
    EXPECT_EQ(game.year(), 1);
    EXPECT_EQ(game.turnInYear(), 1);
    EXPECT_EQ(game.seasonNameDetailed(), QStringLiteral("Early Sea Season"));
    EXPECT_EQ(game.nameForSave(), QStringLiteral("%1, Early Sea Season").arg(firstYear + 1));
    EXPECT_EQ(game.turnsUntilNext(kSeaSeason), 11);
    EXPECT_EQ(game.turnsUntilNext(kSacredTime), 10);

    Game::setVariableToInteger(var_noSummer, 1);
    EXPECT_EQ(game.cropsInTurn(6), 2);
    EXPECT_EQ(game.cropsInTurn(5), 0);
    game.setTime(22);
    EXPECT_EQ(game.cropsInTurn(6), 5);

    game.skipTime(3, QString());
    EXPECT_EQ(game.time(), 25);
    game.skipTime(2, QStringLiteral("Nothing happened."));
    EXPECT_EQ(game.time(), 27);
    EXPECT_EQ(game.saga().textOfYear(game.year()).count(QStringLiteral("Nothing happened.")), 2);
}

TEST_F(GameStartTest, DifficultyRestoresAndOutcomes)
{
    Game& game = Game::startWithChapterID(QStringLiteral("Galdric"), QString(), QString(), 0);
    const int easiness[][2] = {{0, 3}, {1, 3}, {2, 2}, {3, 1}};
    for (const auto& row : easiness) {
        Game::setVariableToInteger(var_difficultyLevel, row[0]);
        EXPECT_EQ(game.difficulty(), row[0]);
        EXPECT_EQ(game.easiness(), row[1]) << row[0];
    }

    Game::setVariableToInteger(var_restoreMax, 0);
    EXPECT_TRUE(game.canBeRestored());
    Game::setVariableToInteger(var_restoreMax, -1);
    EXPECT_FALSE(game.canBeRestored());
    Game::setVariableToInteger(var_restoreMax, 1);
    EXPECT_TRUE(game.canBeRestored());
    const quint32 seed = game.randomSeed();
    game.restoredWon(true, false);
    EXPECT_EQ(game.restores(), 1);
    EXPECT_FALSE(game.canBeRestored());
    EXPECT_NE(game.randomSeed(), seed);

    for (int state = kGameLostOoze; state <= kGameWon; ++state) {
        game.setWinLose(state);
        EXPECT_EQ(game.didWin(), state == kGameWon) << state;
        EXPECT_EQ(game.didLose(), state < 0) << state;  // -6 to -8 are losses too
    }
    EXPECT_TRUE(game.isInSavableState());
    game.setCurrentScene(QStringLiteral("scene_Feast"), 1);
    EXPECT_FALSE(game.isInSavableState());
    EXPECT_EQ(Game::stringVariable(var_currentScene), QStringLiteral("scene_Feast"));
    EXPECT_EQ(game.currentlyInteracting()->turnsLeft(), -7);
}

TEST_F(GameStartTest, ChapterQueriesAndTheSynopsis)
{
    Game& game = Game::startWithChapterID(QStringLiteral("Galdric"), QString(), QString(), 0);
    const auto& deities = game.chapter().allDeities();
    ASSERT_FALSE(deities.isEmpty());
    const DeityInfo& deity = deities.first();
    EXPECT_TRUE(game.validDeity(deity.number));
    EXPECT_EQ(game.nameOfDeity(deity.number), deity.name);
    EXPECT_FALSE(game.validDeity(9999));
    EXPECT_TRUE(AssertionText([&] { game.nameOfDeity(9999); }).startsWith(QStringLiteral("nameOfDeity: No info for 9999")));
    EXPECT_TRUE(game.nameOfDeityInSentence(9999).isNull());
    EXPECT_EQ(game.nameOfDeityInSentence(deity.number), deity.alternateName.isNull() ? deity.name : deity.alternateName);
    EXPECT_EQ(game.descriptionOfDeity(deity.number), deity.text);
    EXPECT_EQ(game.runeForDeity(deity.number), deity.rune);
    EXPECT_TRUE(AssertionText([&] { game.runeForDeity(9999); }).startsWith(QStringLiteral("No deity info for 9999")));
    EXPECT_TRUE(AssertionText([&] { game.runeForSpirit(QStringLiteral("Nobody")); }).startsWith(QStringLiteral("No spirit info for Nobody")));
    EXPECT_EQ(game.allDeities().size(), deities.size());
    EXPECT_EQ(game.indexOfBlessing(QStringLiteral("no such blessing")), -1);
    EXPECT_EQ(game.blessingWithIndex(-1), nullptr);
    EXPECT_EQ(game.title(), QStringLiteral("Varnhol"));

    // The game's own synopsis, which the chapter's class falls back on when the game is won.
    EXPECT_EQ(game.Game::synopsis(), QString());
    Game::setVariableToInteger(var_quelmir, 2);
    EXPECT_EQ(game.Game::synopsis(), QStringLiteral("We spread the worship of Quelmir."));
    for (int stance : {7, 9}) {
        Game::setVariableToInteger(var_quelmir, stance);
        EXPECT_EQ(game.Game::synopsis(), QString()) << stance;
    }
    Game::setVariableToInteger(var_quelmir, 1);
    Game::setVariableToString(QStringLiteral("ch1Summary"), QStringLiteral("We thrived."));
    EXPECT_EQ(game.Game::synopsis(), QStringLiteral("We kept our knowledge of Quelmir as a holy secret. We thrived."));
}

}  // namespace
