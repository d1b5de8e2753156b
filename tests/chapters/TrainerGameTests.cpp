// The tutorial's guided game: its fixed start (the clan named from the team records, its council
// seated with the records' traits, the Copperheads), no random scenes, and the tutorial's place
// kept through the game's save.
#include "chapters/TrainerGame.h"
#include "GameTestSupport.h"
#include "model/Clan.h"
#include "model/Person.h"
#include "model/PersonTraits.h"
#include "playerclan/PlayerClan.h"
#include "script/Chapter.h"
#include "game/Mission.h"
#include "script/SceneQueue.h"

#include <QTemporaryDir>

namespace {

// Each test builds a seeded trainer game through startTrainer, then checks it both through the
// returned reference and through static lookups such as Clan::allClans and PlayerClan::playerClan,
// which read the one current game. Some tests only inspect the state the start leaves behind;
// others empty the scene queue and drive it by hand, or send the game through a save and a load.
// Because the game is shared state, it has to be started before any lookup and is torn down after
// each test.
class TrainerGameTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        Game::reset();
        // GoogleTest runs TearDown even after a failed ASSERT in the test body, so the fixed seed
        // is withdrawn here and cannot carry over into a later test's game.
        Game::setSeedForNextGame(std::nullopt);
    }
    static TrainerGame& startTrainer(quint32 seed)
    {
        // The seed must be set before the start call, because that call creates the game.
        Game::setSeedForNextGame(seed);
        // The tutorial starts its game as a plain new game; the trainer's class makes it its own.
        auto* trainer = dynamic_cast<TrainerGame*>(&Game::startWithChapterID(QStringLiteral("GaldricTrainer"), QString(), QString(), 0));
        EXPECT_NE(trainer, nullptr);
        return *trainer;
    }
};

}  // namespace

TEST_F(TrainerGameTest, TheTrainerStartsWithItsTeamSeatedAndItsSetUpRun)
{
    TrainerGame& game = startTrainer(12);
    EXPECT_EQ(game.howInitialized(), TrainerGame::kTrainerSetUp);
    EXPECT_EQ(game.lastPicture(), QStringLiteral("intro01"));
    EXPECT_EQ(game.lastPosition(), 2);
    // No questionnaire: the clan is named from the first team record and play has begun.
    const QVariantList team = game.chapter().zygotes();
    // A fatal check, since the loop below reads records up to index 7. Record 0 names the clan and
    // records 1 to 7 describe the council.
    ASSERT_EQ(team.size(), 8);
    PlayerClan* clan = PlayerClan::playerClan();
    EXPECT_EQ(clan->name(), team.first().toList().first().toString());
    EXPECT_EQ(game.time(), 10) << "the first turn of play";
    EXPECT_EQ(Game::integerVariable(QStringLiteral("trainerGame")), 1) << "the tutorial's own set-up ran";
    EXPECT_FALSE(game.isInQueue(QStringLiteral("intro_Founding"))) << "the questionnaire's scene is not played";

    for (int seat = 1; seat <= 7; ++seat) {
        SCOPED_TRACE(seat);
        const QVariantList record = team.at(seat).toList();
        const Person* member = clan->ringMember(seat);
        ASSERT_NE(member, nullptr);
        EXPECT_EQ(member->name(), record.at(1).toString());
        // The two trait fields are bit masks joined with OR. Masks 4 and 32, for example, require
        // exactly 36, so an extra trait fails as surely as a missing one.
        EXPECT_EQ(member->traits(), TraitMask(record.at(8).toInt()) | TraitMask(record.at(9).toInt())) << "exactly its two traits";
    }
}

TEST_F(TrainerGameTest, TheCopperheadsAreACloseRiderClanThatIsNoNeighbourAndOwesAFavour)
{
    int named = 0;
    // Whether a fitting clan exists can vary with the seed, so several are tried and the named
    // ones counted.
    for (quint32 seed : {3u, 40u, 777u}) {
        SCOPED_TRACE(seed);
        startTrainer(seed);
        QList<Clan*> copperheads;
        Clan* firstCandidate = nullptr;
        for (Clan* clan : Clan::allClans()) {
            if (clan->name() == QLatin1String("Copperhead")) copperheads.append(clan);
            // Keeps the first match in allClans order, while the loop runs on so that every clan
            // bearing the name is collected.
            if (!firstCandidate && !clan->isPlayerClan() && clan->culture() == 4 && clan->isClose() && !clan->isNeighbor())
                firstCandidate = clan;
        }
        if (!firstCandidate) {
            EXPECT_TRUE(copperheads.isEmpty());
            continue;
        }
        ++named;
        ASSERT_EQ(copperheads.size(), 1) << "only one clan takes the name";
        EXPECT_EQ(copperheads.first(), firstCandidate);
        EXPECT_EQ(copperheads.first()->plural(), QStringLiteral("Copperheads"));
        EXPECT_EQ(copperheads.first()->favorsOwedUs(), 1);
        Game::reset();
    }
    // Without this check the test would pass even if every seed took the branch with no candidate.
    EXPECT_GT(named, 0) << "the chapter's set-up leaves a Rider clan to name";
}

TEST_F(TrainerGameTest, TheTrainerNeverOffersARandomScene)
{
    TrainerGame& game = startTrainer(5);
    game.queue().clear();
    // The random scene is queued ahead of the news, so getting the news back shows that it was
    // passed over.
    game.queueScript(QStringLiteral("scene_RANDOM"), 0);
    game.queueScript(QStringLiteral("news_ExploredMisc"), 0);
    const QueueItemPtr next = game.queue().runnableItemConvertedToSceneWithOSL(game.osl());
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->name(), QStringLiteral("news_ExploredMisc")) << "the random placeholder is dropped";
    EXPECT_EQ(game.queue().items().size(), 1);
}

TEST_F(TrainerGameTest, TheSavedGameKeepsTheTutorialsPlace)
{
    startTrainer(9);
    // The second pass saves the game loaded by the first. Going from 17 down to 3 means a leftover
    // index from the first pass would fail.
    for (int index : {17, 3}) {
        SCOPED_TRACE(index);
        auto& game = dynamic_cast<TrainerGame&>(Game::sharedGame());
        game.setTutorialIndex(index);
        // A new folder for each pass, deleted with its save when the pass ends.
        QTemporaryDir folder;
        ASSERT_TRUE(game.saveToURL(folder.filePath(QStringLiteral("Snapshot.vh"))));
        GameLoadError error;
        Game* loaded = Game::loadFromSlot(folder.path(), QStringLiteral("Snapshot.vh"), &error, false);
        ASSERT_NE(loaded, nullptr) << error.description.toStdString();
        auto* trainer = dynamic_cast<TrainerGame*>(loaded);
        ASSERT_NE(trainer, nullptr) << "a trainer's save loads as a trainer";
        EXPECT_EQ(trainer->tutorialIndex(), index);
        EXPECT_EQ(trainer->time(), 10) << "the record before the index was read whole";
    }
}

TEST_F(TrainerGameTest, TheTrainersEmissariesAskForAFavour)
{
    TrainerGame& game = startTrainer(21);
    Clan* target = nullptr;
    for (Clan* clan : Clan::allClans())
        if (!clan->isPlayerClan() && !clan->isGroup() && !target) target = clan;
    ASSERT_NE(target, nullptr);
    // The feud row shows that the favour scene is not the answer to every goal.
    const struct {
        int goal;
        const char* scene;
    } cases[] = {{goal_GiveGifts, "mission_Favor"}, {goal_ResolveFeud, "mission_DiplomacyFeud"}};
    for (const auto& c : cases) {
        // Emptied for each case so that nothing queued by the start or the previous case remains.
        game.queue().clear();
        auto emissary = std::make_shared<DiplomaticMission>();
        emissary->setClan(target->index());
        emissary->setGoal(c.goal);
        emissary->setLeader(PlayerClan::playerClan()->ringMember(2)->index());
        QueueItemPtr item = game.queue().queueMission(type_DiplomaticMission, emissary, 0);
        const QueueItemPtr report = game.missionReturns(item);
        ASSERT_NE(report, nullptr);
        EXPECT_EQ(report->name(), QString::fromLatin1(c.scene));
    }
}
