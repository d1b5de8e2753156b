// A new game of the second sample chapter that takes over its clan from a saved game of the
// sample chapter: what is handed on, what opens the game, and a saved game that cannot be read.
#include "GameTestSupport.h"
#include "game/GameClassRegistry.h"
#include "game/GameSlot.h"
#include "script/ScriptVariableNames.h"
#include "model/Clan.h"
#include "playerclan/PlayerClan.h"
#include "script/Chapter.h"
#include "utilities/RuntimeHelpers.h"
#include "model/Person.h"
#include "script/OSL.h"
#include "utilities/ChapterManager.h"
#include "utilities/SaveManager.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs two chapters in one process. A saved game of the first is left on disk, the bundle is
// rewritten so that the program counts as the second chapter's, and a new game is then started
// with the slot's path. The order matters: savedSampleGame() must come before
// playTheSecondChapter(), since the save has to be made while the bundle still names the first
// chapter.
class GameImportTest : public ::testing::Test {
protected:
    void SetUp() override { m_manager.setGameLoader(&m_loader); }
    void TearDown() override
    {
        // The game, the seed and the chapter manager are reached through static calls, so they
        // outlive the fixture and would carry over into the next test.
        Game::reset();
        Game::setSeedForNextGame(std::nullopt);
        ChapterManager::reset();
    }

    // A game of the sample chapter, its clan renamed, saved in a slot.
    QString savedSampleGame()
    {
        // A fixed seed makes the saved game come out the same on every run.
        Game::setSeedForNextGame(41);
        Game& game = Game::startUnitTest();
        Clan* player = Clan::playerClan();
        player->setName(QStringLiteral("Varnings"));
        player->setPlural(QStringLiteral("Varning folk"));
        Game::setVariableToInteger(QStringLiteral("yearsSeen"), 3);
        Game::setVariableToInteger(QStringLiteral("templesBuilt"), 0);
        game.osl().setObject(OSLValue::shared(OSLValue::valueWithClan(Clan::clanWithIndex(3))),
                             QStringLiteral("destroyedClan"));
        const QString slot = m_slots.filePath(QStringLiteral("Slot1"));
        QDir().mkpath(slot);
        game.setSaveSlot(slot);
        // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_TRUE(m_manager.saveGame(game.slotGame(), SaveManager::SaveKind::Snapshot));
        // Ends the running game, so that the caller has only the slot's files to import from.
        Game::reset();
        return slot;
    }
    // From now on the program is the second chapter's.
    void playTheSecondChapter()
    {
        QFile info(m_bundle.path() + QStringLiteral("/Info.plist"));
        ASSERT_TRUE(info.open(QIODevice::ReadOnly));
        QByteArray plist = info.readAll();
        // Closed before writeFile() replaces the same file.
        info.close();
        // QByteArray::replace() changes nothing, silently, when the text isn't found; this check
        // stops the helper before it could write back an unchanged plist.
        ASSERT_TRUE(plist.contains("<string>Galdric</string>"));
        plist.replace("<string>Galdric</string>", "<string>Hearthfall</string>");
        m_bundle.writeFile(QStringLiteral("Info.plist"), plist);
        Bundle::setMainBundlePath(m_bundle.path());
        // Comes after the new bundle path is set, so that whatever the manager sets up next is
        // read from the rewritten bundle.
        ChapterManager::reset();
        ASSERT_EQ(AppChapterID(), QStringLiteral("Hearthfall"));
    }

    GameTestBundle m_bundle;
    QTemporaryDir m_slots;
    GameSlotLoader m_loader;
    // Declared last on purpose: its initializer needs the path of m_slots, and members are
    // destroyed in reverse order, so the manager goes before the loader whose address SetUp() gave
    // it.
    SaveManager m_manager{m_slots.path(), QStringLiteral("Galdric"), QStringLiteral("GaldricTrainer")};
};

}  // namespace

TEST_F(GameImportTest, TheEarlierGameHandsOnItsClansByTheirVariables)
{
    Game& game = Game::startUnitTest();
    // The chapter's templates name the pure-horse clan from the start.
    const Clan* pureHorse = Clan::clanWithStereotype(QStringLiteral("pureHorse"));
    ASSERT_NE(pureHorse, nullptr);
    const QHash<QString, int> atStart{{QStringLiteral("pureHorseClan"), pureHorse->index()}};
    EXPECT_EQ(game.importedItems(), atStart);
    game.osl().setObject(OSLValue::shared(OSLValue::valueWithClan(Clan::clanWithIndex(2))), QStringLiteral("ramKillers"));
    game.osl().setObject(OSLValue::shared(OSLValue::valueWithClan(Clan::clanWithIndex(3))), QStringLiteral("royalWheelClan"));
    // A variable holding a plain number isn't handed on, whether 0 here or 7 below, although 7
    // could pass for a clan's index. The value's type decides.
    Game::setVariableToInteger(QStringLiteral("destroyedClan"), 0);
    Game::setVariableToInteger(QStringLiteral("qaAncestralEnemy"), 7);  // not a clan
    const QHash<QString, int> expected{{QStringLiteral("ramKillers"), 2},
                                       {QStringLiteral("royalWheelClan"), 3},
                                       {QStringLiteral("pureHorseClan"), pureHorse->index()}};
    EXPECT_EQ(game.importedItems(), expected);
}

TEST_F(GameImportTest, KeyVariablesNamesAndPeopleComeOverFromTheEarlierGame)
{
    // The earlier game, kept apart from the running one, with a clan of two leaders.
    std::shared_ptr<Chapter> chapter(Chapter::initWithURL(BundleResourceURL(QStringLiteral("Galdric"), Chapter::extension())));
    ASSERT_NE(chapter, nullptr);
    // Built directly instead of through one of the static start calls, so it can exist beside the
    // game started further down.
    std::unique_ptr<Game> earlier = MakeGameOfClass(chapter->classForGame());
    earlier->initWithChapter(chapter);
    PlayerClan earlierClan;
    earlierClan.setName(QStringLiteral("Varnings"));
    earlierClan.setPlural(QStringLiteral("Varning folk"));
    for (const char* name : {"Arna", "Tovar"}) {
        // The new clan numbers its people from 1, so Arna gets 1 and Tovar 2, the index looked up
        // below.
        auto leader = Person::initWithClan(1, QString::fromLatin1(name), 'M', QStringLiteral("war1"), 0, 4, earlierClan.newPersonIndex());
        earlierClan.addLeader(std::move(leader));
    }
    OSL& before = earlier->osl();
    // One variable of each kind the import treats differently: a number, a string and a person.
    // The fourth, "unrelated", isn't among the chapter's imports.
    before.setInteger(40, QStringLiteral("clanWealth"));
    before.setObject(OSLValue::shared(OSLValue::valueWithString(QStringLiteral("twice"))), QStringLiteral("oathsSworn"));
    before.setObject(OSLValue::shared(OSLValue::valueWithPerson(earlierClan.findPerson(2), 2)), QStringLiteral("feudYears"));
    before.setObject(OSLValue::shared(OSLValue::valueWithInteger(0)), QStringLiteral("unrelated"));

    Game& game = Game::startUnitTest();
    ASSERT_EQ(game.chapter().imports(), (QStringList{"clanWealth", "oathsSworn", "feudYears"}));
    Clan* player = Clan::playerClan();
    // Asking for the next index doesn't use it up: the person who joins later still gets this very
    // number.
    const int next = player->newPersonIndex();

    // Only numbers come over with the key variables.
    game.importKeyVariablesFrom(*earlier);
    EXPECT_EQ(Game::integerVariable(QStringLiteral("clanWealth")), 40);
    // The string "twice" is held back at this stage; the variable reads as a number until the
    // second step below fills it in.
    EXPECT_EQ(game.osl().objectForKeyedSubscript(QStringLiteral("oathsSworn"))->type(), OSLValue::kNumber);
    EXPECT_EQ(Game::integerVariable(var_continuedFrom), 1);

    // The second step brings what the first left out: the clan's names, and key variables that
    // hold strings or people.
    game.importFromPreviousGame(*earlier, earlierClan, {});
    EXPECT_EQ(player->name(), QStringLiteral("Varnings"));
    EXPECT_EQ(player->plural(), QStringLiteral("Varning folk"));
    EXPECT_EQ(game.osl().objectForKeyedSubscript(QStringLiteral("oathsSworn"))->stringValue(), QStringLiteral("twice"));
    // The earlier clan's second leader joins the new clan under its next index.
    const OSLValuePtr joined = game.osl().objectForKeyedSubscript(QStringLiteral("feudYears"));
    ASSERT_EQ(joined->type(), OSLValue::kPerson);
    // The variable is renumbered along with the person: it held 2 in the earlier clan and now
    // holds the index given here.
    EXPECT_EQ(joined->integer(), next);
    const Person* tovar = player->findPerson(next);
    ASSERT_NE(tovar, nullptr);
    EXPECT_EQ(tovar->name(), QStringLiteral("Tovar"));
    EXPECT_EQ(tovar->index(), next);
    EXPECT_EQ(tovar->family(), nullptr);
    // Up by exactly one, so only Tovar joined. Arna, whom no key variable refers to, stayed
    // behind.
    EXPECT_EQ(player->newPersonIndex(), next + 1);
}

TEST_F(GameImportTest, ASecondChapterGameTakesOverTheClanOfASavedGame)
{
    const QString earlier = savedSampleGame();
    playTheSecondChapter();

    // Must exist before the game starts, because the import writes its log lines during the start.
    LogCapture log;
    Game& game = Game::startWithChapterID(QStringLiteral("Hearthfall"), QString(), earlier, 0);
    EXPECT_EQ(game.chapterID(), QStringLiteral("Hearthfall"));
    EXPECT_TRUE(log.contains(QStringLiteral("‣ Imported "))) << log.lines().join(QLatin1Char('\n')).toStdString();

    // The clan keeps its name, and the chapter's key variables come with it.
    Clan* player = Clan::playerClan();
    EXPECT_EQ(player->name(), QStringLiteral("Varnings"));
    EXPECT_EQ(player->plural(), QStringLiteral("Varning folk"));
    EXPECT_EQ(Game::integerVariable(var_continuedFrom), 1);
    EXPECT_EQ(Game::integerVariable(QStringLiteral("yearsSeen")), 3);
    EXPECT_EQ(Game::integerVariable(QStringLiteral("templesBuilt")), 0);
    // The clans are the new chapter's: the earlier game's left the registry.
    EXPECT_EQ(Clan::clanCount(), Game::sharedGame().chapter().clans().size());

    // The import scene opens the game, not the founding.
    ASSERT_EQ(game.queue().items().size(), 1);
    EXPECT_EQ(game.queue().items().first()->name(), QStringLiteral("scene_Homecoming"));
    EXPECT_EQ(game.queue().items().first()->turnsLeft(), -4321);
    EXPECT_EQ(game.time(), 9);
}

TEST_F(GameImportTest, AnUnreadableEarlierGameStartsAPlainNewGame)
{
    const QString earlier = savedSampleGame();
    // The slot's directory stays in place and only the snapshot's content is spoiled, so the
    // failure comes from reading the save, not from a missing path.
    WriteFileBytes(QDir(earlier).filePath(QStringLiteral("Snapshot.vh")), "not a save");
    playTheSecondChapter();

    LogCapture log;
    Game& game = Game::startWithChapterID(QStringLiteral("Hearthfall"), QString(), earlier, 0);
    EXPECT_TRUE(log.contains(QStringLiteral("‣ not importing ") + earlier)) << log.lines().join(QLatin1Char('\n')).toStdString();
    // Stays 0 where a successful import sets 1, so scripts can tell the two kinds of start apart.
    EXPECT_EQ(Game::integerVariable(var_continuedFrom), 0);
    EXPECT_NE(Clan::playerClan()->name(), QStringLiteral("Varnings"));
    ASSERT_EQ(game.queue().items().size(), 1);
    EXPECT_EQ(game.queue().items().first()->name(), game.chapter().firstScript());
    // Differs from the -4321 of the import scene, which confirms that the ordinary opening was
    // queued.
    EXPECT_EQ(game.queue().items().first()->turnsLeft(), -54321);
}
