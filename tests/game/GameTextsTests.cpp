// The game's pictures and texts: chapter pictures and descriptions, the end-of-game texts and
// the saga for sharing, food in words, the blessings of a screen, the analytics parameters, the
// tutorial's saga trigger and the chapter's achievements as the achievements store records them.
#include "utilities/AchievementStore.h"
#include "utilities/AchievementsVh.h"
#include "utilities/BlessingRecord.h"
#include "model/Clan.h"
#include "playerclan/PlayerClan.h"
#include "platform/Dispatch.h"
#include "AchievementTestSupport.h"
#include "GameTestSupport.h"
#include "utilities/Log.h"
#include "game/Saga.h"
#include "utilities/SavedGame.h"
#include "utilities/SlotGame.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// The sample chapter with blessings for screens, a special one, one named "Mysteries", only the
// three achievements of the game state, and only the player's clan (the other peoples' holy
// places would need blessings that this chapter leaves out).
const char kTextsChapter[] = R"(
return {
  baseChapter = "GD",
  chapterID = "Galdric",
  chapterCode = 1,
  name = "Texts",
  tutorial = false,
  firstScript = "intro_Founding",
  startsWithProlog = true,
  achievements = { "Mythographer", "Shriner", "Learned" },
  magic = {
    { key = "RainCall", name = "Rain Call", deity = 2, screen = 2 },
    { key = "Hidden", name = "Hidden Gift", deity = 3, screen = 2, special = true },
    { key = "Shown", name = "Shown Gift", deity = 3, screen = 2, special = 1 },
    { key = "Mysteries", name = "Mysteries", deity = 1, screen = 7 },
    { name = "Safe Road", deity = 4 },
  },
  clans = {
    { name = "Galdrings", plural = "Galdring folk", clanGroup = 0, osl = "ourClan", culture = 3, mainDeity = 1,
      goods = 80, herds = 1000, horses = 180, commoners = 600, warriors = 40, hasHorses = 1 },
  },
}
)";

// Each test runs on a new game of the chapter above. The fixture owns the bundle; the game and the
// player's clan are borrowed from the program's global state, which TearDown empties so that no
// test sees what another one set.
class GameTextsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The chapter file must be in the bundle before the game starts, because the start looks
        // the chapter up by its ID.
        bundle.writeFile(QStringLiteral("Galdric.lua"), kTextsChapter);
        game = &Game::startWithChapterID(QStringLiteral("Galdric"), QString(), QString(), 0);
        clan = PlayerClan::playerClan();
        ASSERT_NE(clan, nullptr);
    }
    void TearDown() override
    {
        // Game, clans and tutorial handler are static state that outlives a test. The handler
        // matters most: one test installs a lambda that holds a reference to its own local list,
        // which is gone once the test body ends.
        Game::reset();
        Clan::reset();
        Game::setTutorialHandler(nullptr);
    }

    // The bundle is built before SetUp and destroyed after TearDown, so its files are there for as
    // long as the game runs.
    GameTestBundle bundle;
    // Neither pointer is deleted here. Both are good until Game::reset() or Clan::reset(), so a
    // test that resets the game itself must not use them afterwards.
    Game* game = nullptr;
    PlayerClan* clan = nullptr;
};

}  // namespace

TEST_F(GameTextsTest, ChapterPicturesAreFoundInTheirThreePlaces)
{
    // The sample keeps its pictures in its scenes folder: the data set's folder gets one here.
    QImage probe(30, 20, QImage::Format_RGB32);
    // The probe is 30 wide, the icon 48 and the scene picture 1024, so the width alone tells which
    // of the three places an image came from.
    probe.fill(Qt::darkGreen);
    ASSERT_TRUE(QDir().mkpath(bundle.path() + QStringLiteral("/GD")));
    ASSERT_TRUE(probe.save(bundle.path() + QStringLiteral("/GD/Probe.png")));
    const struct {
        const char* name;
        int width;  // 0: none
    } cases[] = {
        {"Icon-GD", 48},    // the bundle's own image
        {"Probe", 30},      // "GD/Probe"
        {"Harvest", 1024},  // "GD-Scenes/Harvest.jpg"
        {"Nowhere", 0},
        {"", 0},
        {"../Info", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = game->chapterImageNamed(QString::fromUtf8(c.name));
        // An unknown name, an empty one and one that climbs out of the folder with ".." must all
        // give a null image, not an error or some other picture.
        EXPECT_EQ(image.isNull(), c.width == 0);
        if (c.width) {
            EXPECT_EQ(image.width(), c.width);
        }
    }
    EXPECT_FALSE(game->outcomeImageFor(1).isNull()) << "the chapter's outcome picture, from its scenes folder";
}

// Pictures are kept once decoded: asked again, the same picture; its file written anew, the new one.
TEST_F(GameTextsTest, AChapterPictureWrittenAnewIsReadAnew)
{
    ASSERT_TRUE(QDir().mkpath(bundle.path() + QStringLiteral("/GD")));
    const QString file = bundle.path() + QStringLiteral("/GD/Probe.png");
    // The second version changes size and colour. The third goes back to the first one's size with
    // a new colour, so a picture kept from the first round would pass the size check but fail on
    // the pixel.
    const struct {
        QSize size;
        QColor colour;
    } versions[] = {{QSize(30, 20), Qt::darkGreen}, {QSize(40, 24), Qt::red}, {QSize(30, 20), Qt::blue}};
    for (const auto& v : versions) {
        SCOPED_TRACE(v.colour.name().toStdString());
        QImage probe(v.size, QImage::Format_RGB32);
        probe.fill(v.colour);
        ASSERT_TRUE(probe.save(file));
        // The first ask has to notice the rewritten file; the second may be answered from the kept
        // picture and must give the same result.
        for (int ask = 0; ask < 2; ++ask) {
            const QImage image = game->chapterImageNamed(QStringLiteral("Probe"));
            EXPECT_EQ(image.size(), v.size);
            // The point (5, 5) lies inside both sizes, and PNG keeps colours without loss, so an
            // exact comparison holds.
            EXPECT_EQ(image.pixelColor(5, 5), v.colour);
        }
    }
}

TEST_F(GameTextsTest, DescriptionsComeFromTheDataSetsTable)
{
    // A picture with an entry in the table gets its text with "Description: " in front; one
    // without an entry gets a fixed sentence instead of an empty string.
    EXPECT_EQ(game->descriptionOfImageNamed(QStringLiteral("Harvest")),
              QStringLiteral("Description: Barley sheaves stand in a thin field under a grey sky."));
    EXPECT_EQ(game->descriptionOfImageNamed(QStringLiteral("Founding")), QStringLiteral("No description."));
}

TEST_F(GameTextsTest, TheEndGamePictureIsTheVariablesOrTheIcon)
{
    EXPECT_EQ(game->endGameImage().width(), 48) << "the data set's icon";
    Game::setVariableToString(QStringLiteral("endGamePicture"), QStringLiteral("Wolves"));
    EXPECT_EQ(game->endGameImage().width(), 1024);
    // The icon stands in only while the variable is unset. Once it names a picture that can't be
    // found, the result is null and does not fall back to the icon.
    Game::setVariableToString(QStringLiteral("endGamePicture"), QStringLiteral("NoSuchPicture"));
    EXPECT_TRUE(game->endGameImage().isNull());
}

TEST_F(GameTextsTest, TheLastPictureIsDrawnByTheScreensThumbnailProvider)
{
    EXPECT_TRUE(game->lastPictureThumbnailOfSize(QSize(10, 10)).isNull()) << "no provider, no thumbnail";
    QString asked;
    // The provider notes what it was asked for and returns a plain image of the requested size, so
    // the test can check both the request and that the size is passed through.
    BaseSavedGame::setSceneThumbnailProvider([&](const QString& picture, const QString& dataID, int, const QSize& size) {
        asked = picture + QLatin1Char('/') + dataID;
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        return image;
    });
    EXPECT_EQ(game->slotGame().lastPictureThumbnailOfSize(QSize(12, 8)).size(), QSize(12, 8));
    EXPECT_EQ(asked, QStringLiteral("intro09/GD")) << "a new game of the chapter shows its intro picture";
    // The provider is static and holds a reference to the local string above. TearDown does not
    // clear it, so it has to be taken out here.
    BaseSavedGame::setSceneThumbnailProvider(nullptr);
}

TEST_F(GameTextsTest, EndGameMessagesByKindAndOutcome)
{
    // Kind 2 gives the saga's title for a win and a loss alike, while kinds 1 and 0 have one text
    // for each. Kinds 5 and -1 have no text of their own and get a general sentence by outcome.
    // For kind 1 a game still going on reads like a won one.
    const struct {
        int kind;
        int winLose;
        const char* text;
    } cases[] = {
        {2, kGameWon, "The Saga of the %name"},
        {2, kGameLostRival, "The Saga of the %name"},
        {1, kGameWon, "So the clan prospered, and its name was sung at every hearth of the Galdric lands."},
        {1, kGameLostRival, "So the clan came to its end, and only this saga remembers it."},
        {0, kGameWon, "The Galdrings found a home beyond the river, and their saga ends in glory."},
        {0, kGameLost, "The Galdrings were lost in a strange land, and their saga ends in sorrow."},
        {5, kGameWon, "Your clan has won a place in the songs."},
        {-1, kGameLostOoze, "Your clan is no more."},
        {1, kContinuing, "So the clan prospered, and its name was sung at every hearth of the Galdric lands."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", outcome " << c.winLose);
        game->setWinLose(c.winLose);
        // The title is expected with the clan's name filled in; the other texts hold no "%name"
        // and pass through the replacement unchanged.
        const QString expected = QString::fromUtf8(c.text).replace(QStringLiteral("%name"), Clan::playerClan()->name());
        EXPECT_EQ(game->endGameMessageFor(c.kind), expected);
    }
}

TEST_F(GameTextsTest, TheSagaIsSharedWithItsTextAndFile)
{
    game->appendSaga(QStringLiteral("The clan crossed the ford."), 0);
    QStringList items = game->sharableSagaItems();
    // The order is fixed: first the sentence to share, then the path of the saga file. The size is
    // asserted because the lines below index both items.
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items.at(0), QStringLiteral("The saga of my clan so far."));
    QFile file(items.at(1));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.startsWith(QStringLiteral("The %1 Saga").arg(Clan::playerClan()->name()))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("The clan crossed the ford."))) << text.toStdString();

    // Once the game is lost, the "so far" sentence gives way to the closing text that
    // endGameMessageFor(1) gives for a loss.
    game->setWinLose(kGameLostDisaster);
    items = game->sharableSagaItems();
    EXPECT_EQ(items.at(0), QStringLiteral("So the clan came to its end, and only this saga remembers it."));
}

TEST(GameTexts, FoodInWords)
{
    // The amounts sit on both sides of each limit: 9 and 10, 19 and 20, 39 and 40, 79 and 80. From
    // 40 on the results fit whole seasons of 40 with the rest dropped: 79 is one season, 119 still
    // 2, and 200 makes 5.
    const struct {
        int food;
        const char* text;
    } cases[] = {
        {0, "no food"},
        {1, "less than 2 weeks worth of food"},
        {9, "less than 2 weeks worth of food"},
        {10, "less than 4 weeks worth of food"},
        {19, "less than 4 weeks worth of food"},
        {20, "less than a season\u2019s worth of food"},
        {39, "less than a season\u2019s worth of food"},
        {40, "one season\u2019s worth of food"},
        {79, "one season\u2019s worth of food"},
        {80, "enough food for about 2 seasons"},
        {119, "enough food for about 2 seasons"},
        {200, "enough food for about 5 seasons"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.food);
        EXPECT_EQ(Game::foodAsText(c.food), QString::fromUtf8(c.text));
    }
    // Zero is a valid amount with its own text, but a negative one must trip the assertion. The
    // helper hands back the assertion's message so that the failed condition can be checked.
    const QString refusal = AssertionText([] { Game::foodAsText(-1); });
    EXPECT_TRUE(refusal.contains(QStringLiteral("aFood >= 0"))) << "a negative amount is refused: " << refusal.toStdString();
}

TEST_F(GameTextsTest, TheBlessingsOfAScreenLeaveOutHiddenSpecialOnes)
{
    // Collects the blessings' IDs in the order the game returns them, which the comparisons below
    // rely on. A blessing without a key goes by its name, as "Safe Road" does.
    auto ids = [&](int screen) {
        QStringList names;
        for (const QVariantMap& blessing : game->magicPertainingToScreen(screen)) names.append(blessingID(blessing));
        return names;
    };
    clan->setDeityKnown(3, true);
    // "Hidden" and "Shown" are both marked special and belong to deity 3. At -10 "Hidden" is left
    // out of screen 2; raised to -1, still below zero, it is listed in its place between the other
    // two.
    clan->setMagic(QStringLiteral("Hidden"), -10);
    clan->setMagic(QStringLiteral("Shown"), 0);
    EXPECT_EQ(ids(2), QStringList({"RainCall", "Shown"}));
    clan->setMagic(QStringLiteral("Hidden"), -1);
    EXPECT_EQ(ids(2), QStringList({"RainCall", "Hidden", "Shown"}));
    EXPECT_EQ(ids(7), QStringList({"Mysteries"}));
    EXPECT_EQ(ids(25), QStringList({"Safe Road"})) << "a blessing without a screen is the sacrifice screen's";
    EXPECT_TRUE(ids(3).isEmpty());
}

TEST_F(GameTextsTest, MetricsParametersReadTheGameAndThePlayerClan)
{
    // A year has 11 turns, so this is time 58: 58 / 11 gives year 5, with 3 turns over.
    game->setTime(5 * 11 + 3);
    game->setRestores(2);
    Game::setVariableToInteger(QStringLiteral("restoreMax"), 4);
    clan->setGoods(30);
    clan->setHerds(40);
    clan->setMood(-1);
    // The whole map is compared, so a parameter added to the game or dropped from it fails here
    // until this list follows. With no other clan in this chapter, the counts are checked only
    // against the clan's own methods; the last test of the file uses real numbers.
    const QVariantMap expected{
        {"Year", 5},   {"Restores", 2}, {"MaxRestores", 4}, {"Allies", clan->allyCount()}, {"Feuds", clan->feudCount()},
        {"Goods", 30}, {"Herds", 40},   {"Mood", -1},       {"NoCaravans", clan->noCaravanCount()},
        {"NoEmissaries", clan->noEmissaryCount()},
    };
    EXPECT_EQ(game->parametersForMetrics(), expected);
}

TEST_F(GameTextsTest, TheTutorialHearsWhetherRestoresAreLimited)
{
    QStringList heard;
    game->updateTutorial();  // nobody listens: nothing happens
    Game::setTutorialHandler([&](const QString& action) { heard.append(action); });
    // A limit of -1 means that restores are not limited and asks for the plain saga step; a limit
    // of 0 asks for the one without restoring. The list is compared in order, so the two calls
    // can't be swapped.
    Game::setVariableToInteger(QStringLiteral("restoreMax"), -1);
    game->updateTutorial();
    Game::setVariableToInteger(QStringLiteral("restoreMax"), 0);
    game->updateTutorial();
    EXPECT_EQ(heard, QStringList({"ShowSaga", "ShowSagaNoRestore"}));
}

TEST_F(GameTextsTest, TheGameIsTheAchievementsChapterSource)
{
    EXPECT_EQ(AchievementsVh::sharedManager().chapterSource(), game);
    // The identifier is the achievement's name, a dot and the chapter's ID. The chapter comes from
    // the source checked above.
    EXPECT_EQ(AchievementsVh::sharedManager().identifierForChapterAchievement(QStringLiteral("Shriner")),
              QStringLiteral("Shriner.Galdric"));
    // From here on the fixture's game pointer must not be used. TearDown resets once more, so
    // Game::reset() has to cope with no game running.
    Game::reset();
    EXPECT_EQ(AchievementsVh::sharedManager().chapterSource(), nullptr) << "a game that ends leaves no source behind";
}

TEST_F(GameTextsTest, ShrinesAchievementCountsKnownDeitiesWithATemple)
{
    RecordedAchievements achievements;
    // All four are set to unknown because a new game may start with some of them known.
    for (int deity : {1, 2, 3, 4}) clan->setDeityKnown(deity, false);
    EXPECT_EQ(game->updateShrinesAchievement(), 0) << "no known deity: nothing reported";
    EXPECT_TRUE(achievements.recorded().isEmpty());

    // The share is taken over the known deities on the list, here 1, 2 and 4. One temple among
    // these three gives 33. If deity 3 counted as well, it would be 2 of 4 and the result 50.
    for (int deity : {1, 2, 4, 3}) clan->setDeityKnown(deity, true);  // 3 has no shrine in the chapter's list
    clan->setTempleSizeFor(2, 1);
    clan->setTempleSizeFor(3, 2);
    EXPECT_EQ(game->updateShrinesAchievement(), 33);
    EXPECT_EQ(achievements.recorded().value(QStringLiteral("Shriner.Galdric")), 33);
    // Now all three listed deities have a temple. The sizes 3, 1 and 1 count alike, so the result
    // is 100 and does not depend on how large a temple is.
    clan->setTempleSizeFor(1, 3);
    clan->setTempleSizeFor(4, 1);
    EXPECT_EQ(game->updateShrinesAchievement(), 100);
    EXPECT_EQ(achievements.recorded().value(QStringLiteral("Shriner.Galdric")), 100);
}

TEST_F(GameTextsTest, MythsAchievementCountsTheMythsLearnt)
{
    RecordedAchievements achievements;
    // Myths 1 and 3 of the data set can be learnt deeper than their default; myth 2 cannot.
    ASSERT_TRUE(clan->canLearnMyth(1));
    ASSERT_TRUE(clan->canLearnMyth(3));
    EXPECT_EQ(game->updateMythsAchievement(), 0);
    // One of the two myths that can be deepened is now learnt, which makes 50. Myth 2 is not in
    // the total, or the share would be a third.
    clan->setMythKnown(1, 3);
    EXPECT_EQ(game->updateMythsAchievement(), 50);
    EXPECT_EQ(achievements.recorded().value(QStringLiteral("Mythographer.Galdric")), 50);
}

TEST_F(GameTextsTest, MysteriesAchievementCountsMythsAndBlessingsLearnt)
{
    RecordedAchievements achievements;
    // Two deepening myths and the two ordinary blessings (not the special ones, not
    // "Mysteries"): four in all; still to learn: myth 1 and "Safe Road" at -1.
    clan->setMythKnown(3, 2);
    clan->setDeityKnown(4, true);
    // A blessing at 0 counts as learnt, one at -1 does not. With myth 3 that makes 2 of 4, or 50.
    clan->setMagic(QStringLiteral("RainCall"), 0);
    clan->setMagic(QStringLiteral("Safe Road"), -1);
    EXPECT_EQ(game->updateMysteriesAchievement(), 50);
    EXPECT_EQ(achievements.recorded().value(QStringLiteral("Learned.Galdric")), 50);
    // The two that were still open are learnt now, so 4 of 4 gives 100.
    clan->setMythKnown(1, 3);
    clan->setMagic(QStringLiteral("Safe Road"), 3);
    EXPECT_EQ(game->updateMysteriesAchievement(), 100);
}

// The tutorial's chapter keeps no achievements: its shrines report nothing and log nothing (a
// game of it must start without an error).
TEST(GameTextsTutorial, AChapterWithoutAchievementsReportsNothingAndLogsNothing)
{
    GameTestBundle bundle;
    // The log keeps its first error, so it is cleared before the game starts. Errors from the
    // start itself then count too, and older ones from other tests don't.
    Log::resetError();
    Game& game = Game::startWithChapterID(QStringLiteral("GaldricTrainer"), QString(), QString(), 0);
    // With no known deity the result would be 0 anyway. A known one makes sure that the 0 below
    // comes from the chapter having no achievements.
    ASSERT_TRUE(PlayerClan::playerClan()->deityKnown(1));
    RecordedAchievements achievements;
    EXPECT_EQ(game.updateShrinesAchievement(), 0);
    EXPECT_EQ(Log::firstErrorMessage(), QString()) << "nothing logged from the start on";
    EXPECT_TRUE(achievements.recorded().isEmpty());
    Game::reset();
}

// Runs on the sample chapter with its own clans instead of the one-clan chapter above, so allies,
// feuds and caravans can be checked against real numbers. There is no fixture here, so the test
// ends the game itself.
TEST(GameTextsClans, TheGamesOwnClansAnswerForThePlayerClan)
{
    GameTestBundle bundle;
    Game& game = Game::startWithChapterID(QStringLiteral("Galdric"), QString(), QString(), 0);
    Clan* player = Clan::playerClanIfAny();
    ASSERT_NE(player, nullptr);
    player->setGoods(33);
    player->setHerds(120);
    ASSERT_GE(Clan::clanCount(), 4);
    // Only the clans below are in play and known.
    for (Clan* clan : Clan::allClans()) {
        if (clan == player) continue;
        // Clans 1 to 4 stay in play, but none is known yet. The lines below then raise knowledge
        // just where a clan should count, whatever the chapter set at the start.
        clan->setActive(clan->index() <= 4);
        clan->setKnowledge(0);
    }
    Clan::clanWithIndex(2)->setKnowledge(1);
    Clan::clanWithIndex(2)->setHaveAlliance(true);
    Clan::clanWithIndex(3)->setHaveFeud(true);
    Clan::clanWithIndex(4)->setHaveFeud(true);
    // Feuds count the clans the player clan knows; a group never counts.
    Clan::clanWithIndex(3)->setKnowledge(1);
    // Clans 3 and 4 are now both known and both in a feud, yet the count expected below is 1,
    // because a group is left out.
    Clan::clanWithIndex(4)->setKnowledge(1);
    Clan::clanWithIndex(2)->setVisitsByCaravan(1);
    // Mood and myths are set through PlayerClan, so the registry's player clan must really be of
    // that type.
    auto* ours = dynamic_cast<PlayerClan*>(player);
    ASSERT_NE(ours, nullptr);
    ours->setMood(-12);
    const QVariantMap parameters = game.parametersForMetrics();
    EXPECT_EQ(parameters.value(QStringLiteral("Goods")).toInt(), 33);
    EXPECT_EQ(parameters.value(QStringLiteral("Herds")).toInt(), 120);
    EXPECT_EQ(parameters.value(QStringLiteral("Allies")).toInt(), 1);
    EXPECT_EQ(parameters.value(QStringLiteral("Feuds")).toInt(), 1);
    EXPECT_EQ(parameters.value(QStringLiteral("Mood")).toInt(), -12);
    EXPECT_EQ(parameters.value(QStringLiteral("NoCaravans")).toInt(), 1) << "clan 3 only: clan 2 had a caravan";
    ours->setMythKnown(1, 3);
    ours->setMythKnown(3, 2);
    EXPECT_EQ(game.updateMythsAchievement(), 100) << "the game reads the clan's own myths";
    Game::reset();
}
