// The testers' debug console over the game screen of a started game of the sample chapter: only
// in QA mode; its Run button shows a script at once; "+5 Years" skips 55 turns with a saga line
// each and no scene; the forcing buttons and commands; queueing keeps one item; the commands
// through the same calls the console makes; with screenshots on two profiles.
#include "GameScreenFixture.h"
#include "DrawingChecks.h"
#include "UiHarness.h"

#include "app/DebugCommands.h"
#include "app/DebugDialogController.h"
#include "game/Game.h"
#include "game/GameTypes.h"
#include "game/Saga.h"
#include "game/SkillTests.h"
#include "model/Clan.h"
#include "script/QueueItem.h"
#include "script/SceneQueue.h"
#include "ui/scene/SceneController.h"
#include "ui/shell/GameController.h"
#include "ui/shell/GameScreenController.h"
#include "utilities/RuntimeHelpers.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

class DebugConsoleTest : public GameScreenFixture {
protected:
    void SetUp() override
    {
        GameScreenFixture::SetUp();
        // The console remembers the script chosen last for the rest of the program's run: each
        // test starts as the program does, with none.
        DebugDialogController::forgetLastScript();
        DebugDialogController::installInGameScreen();
        SetQAEnabled(true);
    }
    void TearDown() override
    {
        SetQAEnabled(false);
        SkillTests::resetDebuggingForTesting();
        DebugSwitches::reset();
        GameScreenFixture::TearDown();
    }
    // The console opened as a tester opens it: Ctrl+Alt+D on the game screen.
    DebugDialogController* openConsole()
    {
        QTest::keyClick(screen.get(), Qt::Key_D, Qt::ControlModifier | Qt::AltModifier);
        settle();
        return qobject_cast<DebugDialogController*>(screen->debugDialog());
    }
    // Types `text` into the search bar and clicks the row that reads `entry`.
    static void chooseRow(DebugDialogController* console, const QString& text, const QString& entry)
    {
        console->searchBar()->clear();
        QTest::keyClicks(console->searchBar(), text);
        settle();
        const int row = console->dataSource()->rowContaining(entry);
        ASSERT_GE(row, 0) << entry.toStdString();
        const QModelIndex index = console->dataSource()->index(row);
        console->list()->scrollTo(index);
        QTest::mouseClick(console->list()->viewport(), Qt::LeftButton, Qt::NoModifier, console->list()->visualRect(index).center());
        settle();
        ASSERT_EQ(console->selectedEntry(), entry);
    }
    static int sagaLinesSaying(const Game& game, const QString& text)
    {
        int lines = 0;
        for (int year = 0; year <= game.year(); ++year) lines += int(game.saga().textOfYear(year).count(text));
        return lines;
    }
    static int queued(const Game& game, const QString& name)
    {
        int count = 0;
        for (const QueueItemPtr& item : game.queue().items())
            if (item->name() == name) ++count;
        return count;
    }
};

// Without QA mode the shortcut opens nothing and the screen refuses to show the console; with
// it the console opens over the screen, in script mode.
TEST_F(DebugConsoleTest, OpensOnlyInQAMode)
{
    startGame(101);
    open();
    SetQAEnabled(false);
    EXPECT_EQ(openConsole(), nullptr);
    EXPECT_EQ(screen->showDebugDialog(), nullptr);

    SetQAEnabled(true);
    DebugDialogController* console = openConsole();
    ASSERT_NE(console, nullptr);
    EXPECT_TRUE(console->isVisible());
    EXPECT_EQ(console->what(), DebugDialogController::Scripts);
    EXPECT_EQ(console->underlyingScreen(), screen->installedScreen());
    EXPECT_FALSE(console->runButton()->isEnabled()) << "nothing chosen yet";
    EXPECT_FALSE(console->modeButton(DebugDialogController::Scripts)->isEnabled());
    EXPECT_TRUE(console->modeButton(DebugDialogController::Commands)->isEnabled());
    QTest::keyClick(console, Qt::Key_Escape);
    settle();
    EXPECT_EQ(screen->debugDialog(), nullptr) << "Escape closes it";
}

// Run: the chosen scene shows at once, and the console goes; searching again turns the script
// actions off until a row is chosen.
TEST_F(DebugConsoleTest, RunShowsTheChosenScriptAtOnce)
{
    Game& game = startGame(102);
    open();
    DebugDialogController* console = openConsole();
    ASSERT_NE(console, nullptr);
    chooseRow(console, QStringLiteral("ThinHarv"), QStringLiteral("scene_ThinHarvest"));
    EXPECT_TRUE(console->runButton()->isEnabled());
    EXPECT_EQ(DebugDialogController::lastScript(), QStringLiteral("scene_ThinHarvest"));
    EXPECT_FALSE(console->info()->toPlainText().isEmpty()) << "the script is described";
    QTest::keyClicks(console->searchBar(), QStringLiteral("e"));
    EXPECT_FALSE(console->runButton()->isEnabled());
    EXPECT_FALSE(console->queueButton()->isEnabled());
    chooseRow(console, QStringLiteral("ThinHarv"), QStringLiteral("scene_ThinHarvest"));

    QTest::mouseClick(console->runButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(screen->debugDialog(), nullptr) << "the console closes";
    EXPECT_EQ(GameController::sharedController().currentScreen(), screen_Scene);
    auto* scene = qobject_cast<SceneController*>(screen->installedScreen());
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->scriptName(), QStringLiteral("scene_ThinHarvest"));
    EXPECT_EQ(queued(game, QStringLiteral("scene_ThinHarvest")), 0) << "shown, not left waiting";

    // Over a scene the console looks for the scene's own script.
    DebugDialogController* again = openConsole();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->searchBar()->text(), QStringLiteral("scene_ThinHarvest"));
    EXPECT_EQ(again->dataSource()->data(), QStringList{QStringLiteral("scene_ThinHarvest")});
}

// "+5 Years" moves the calendar on by exactly 55 turns, writes "Skipping +5…" into the saga for
// each and runs no scene; the console closes.
TEST_F(DebugConsoleTest, FiveYearsSkipsFiftyFiveTurnsWithoutScenes)
{
    Game& game = startGame(103);
    open();
    const int time = game.time();
    const int itemsBefore = int(game.queue().items().size());
    DebugDialogController* console = openConsole();
    ASSERT_NE(console, nullptr);
    QTest::mouseClick(console->modeButton(DebugDialogController::Commands), Qt::LeftButton);
    settle();
    EXPECT_EQ(console->what(), DebugDialogController::Commands);
    EXPECT_EQ(console->runButton()->text(), QStringLiteral("Do It"));
    EXPECT_TRUE(console->info()->toPlainText().startsWith(QStringLiteral("pass/fail: ")));
    chooseRow(console, QStringLiteral("years"), QStringLiteral("+5 Years"));
    QTest::mouseClick(console->runButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(game.time(), time + 55);
    EXPECT_EQ(sagaLinesSaying(game, QStringLiteral("Skipping +5…")), 55);
    EXPECT_EQ(int(game.queue().items().size()), itemsBefore) << "no scene ran or was queued";
    EXPECT_EQ(GameController::sharedController().currentScreen(), screen_Clan);
    EXPECT_EQ(screen->debugDialog(), nullptr);
}

// The forcing buttons queue results and die rolls and show them; forcing commands set what the
// rules read; a command that keeps the console open says why.
TEST_F(DebugConsoleTest, ForcingButtonsAndCommands)
{
    startGame(104);
    open();
    DebugDialogController* console = openConsole();
    ASSERT_NE(console, nullptr);
    const struct {
        const char* button;
        const char* shown;
    } presses[] = {{"forceWin", "W"}, {"forceLose", "W L"}, {"forceMax", "W L 99"}, {"forceOne", "W L 99 1"}, {"forceReset", "99 1"}};
    for (const auto& press : presses) {
        auto* button = console->findChild<QPushButton*>(QString::fromLatin1(press.button));
        ASSERT_NE(button, nullptr) << press.button;
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(console->forceInfo()->text().simplified(), QString::fromLatin1(press.shown)) << press.button;
    }
    EXPECT_EQ(SkillTests::forcedDieRoll(), 99) << "the rules take the rolls in order";
    EXPECT_EQ(SkillTests::forcedDieRoll(), 1);

    QTest::mouseClick(console->modeButton(DebugDialogController::Commands), Qt::LeftButton);
    settle();
    chooseRow(console, QStringLiteral("immun"), QStringLiteral("Raid Immunity"));
    QTest::mouseClick(console->runButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(Game::integerVariable(QStringLiteral("raidImmunity")), 1);
    EXPECT_EQ(screen->debugDialog(), nullptr);

    // Through the same calls: the console stays open for these, with their message.
    console = openConsole();
    ASSERT_NE(console, nullptr);
    QTest::mouseClick(console->modeButton(DebugDialogController::Commands), Qt::LeftButton);
    settle();
    chooseRow(console, QStringLiteral("Persistent"), QStringLiteral("Reset Persistent Info"));
    QTest::mouseClick(console->runButton(), Qt::LeftButton);
    settle();
    ASSERT_EQ(screen->debugDialog(), console) << "the console stays open";
    EXPECT_EQ(console->info()->toPlainText(), QStringLiteral("Removed all cloud data"));

    const DebugCommands::Result unknown = DebugCommands::doCommand(QStringLiteral("Make It Rain"));
    EXPECT_FALSE(unknown.known);
    EXPECT_FALSE(unknown.closesConsole);
    const int endGameMinus = Game::integerVariable(QStringLiteral("endGameMinus"));
    EXPECT_TRUE(DebugCommands::doCommand(QStringLiteral("Increment endGameMinus")).known);
    EXPECT_EQ(Game::integerVariable(QStringLiteral("endGameMinus")), endGameMinus + 1);
    EXPECT_TRUE(DebugCommands::doCommand(QStringLiteral("Show Temple HP")).known);
    EXPECT_TRUE(DebugSwitches::showTempleHP());
    DebugCommands::doCommand(QStringLiteral("Toggle Debug Zones"));
    DebugCommands::doCommand(QStringLiteral("Toggle Debug Zones"));
    EXPECT_FALSE(DebugSwitches::debugZones()) << "toggled twice";
}

// Queueing the same script twice leaves one queued item, due before everything else.
TEST_F(DebugConsoleTest, QueueingTwiceKeepsOneItem)
{
    Game& game = startGame(105);
    open();
    DebugDialogController* console = openConsole();
    ASSERT_NE(console, nullptr);
    chooseRow(console, QStringLiteral("ThinHarv"), QStringLiteral("scene_ThinHarvest"));
    QTest::mouseClick(console->queueButton(), Qt::LeftButton);
    QTest::mouseClick(console->queueButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(queued(game, QStringLiteral("scene_ThinHarvest")), 1);
    EXPECT_EQ(screen->debugDialog(), console) << "queueing leaves the console open";
}

// Explore forces a script as the next exploration's scene whatever it is, and warns when it does
// not look like one: a scene without the tag or "Explor" in its name, a code script whose name
// does not end in "Midpoint".
TEST_F(DebugConsoleTest, ExploreForcesTheScriptAndWarnsWhenItLooksWrong)
{
    startGame(107);
    const struct {
        const char* script;
        const char* warning;
    } cases[] = {
        {"scene_ExploreFord", ""},
        {"scene_ThinHarvest", "Not an exploration script?"},
        {"code_Setup", "Not an exploration script"},
    };
    for (const auto& c : cases) {
        Game::setVariableToInteger(QStringLiteral("forceMission"), 0);
        const DebugCommands::Warning warning = DebugCommands::exploreScript(QString::fromLatin1(c.script));
        EXPECT_EQ(warning.title, QString::fromLatin1(c.warning)) << c.script;
        EXPECT_EQ(Game::integerVariable(QStringLiteral("forceMission")), 1) << c.script;
        EXPECT_EQ(Game::stringVariable(QStringLiteral("forceMissionScript")), QString::fromLatin1(c.script));
    }
}

// "Dump Clans" shows every other clan's explanation and keeps the console open; a raid command
// whose people the chapter lacks says so and changes nothing.
TEST_F(DebugConsoleTest, CommandsThatKeepTheConsoleOpen)
{
    Game& game = startGame(108);
    open();
    DebugDialogController* console = openConsole();
    ASSERT_NE(console, nullptr);
    console->showDebugStuff();
    console->doCommand(QStringLiteral("Dump Clans"));
    settle();
    ASSERT_EQ(screen->debugDialog(), console);
    int others = 0;
    for (const Clan* clan : Clan::allClans())
        if (!clan->isGroup() && !clan->isPlayerClan()) {
            ++others;
            const QString explanation = clan->explanationWithDetail(4);
            EXPECT_FALSE(explanation.isEmpty());
            EXPECT_TRUE(console->info()->toPlainText().contains(explanation)) << explanation.toStdString();
        }
    EXPECT_GT(others, 0);

    ASSERT_EQ(Clan::clanWithStereotype(QStringLiteral("kragmar")), nullptr) << "the sample chapter has no dwarfs";
    const int items = int(game.queue().items().size());
    console->doCommand(QStringLiteral("Dwarf Raid"));
    settle();
    EXPECT_EQ(screen->debugDialog(), console);
    EXPECT_EQ(console->info()->toPlainText(), QStringLiteral("No clan to raid for \"Dwarf Raid\""));
    EXPECT_EQ(int(game.queue().items().size()), items);
}

// The chapter's list: 9 raid commands in chapter 1, 8 in another, then the 37 general ones; and
// the 43 music cues.
TEST_F(DebugConsoleTest, TheCommandListsOfTheChapters)
{
    EXPECT_EQ(DebugCommands::allCommands(1).size(), 9 + 37);
    EXPECT_EQ(DebugCommands::allCommands(2).size(), 8 + 37);
    EXPECT_EQ(DebugCommands::allCommands(2).first(), QStringLiteral("Random Raid"));
    EXPECT_EQ(DebugCommands::allCommands(2).last(), QStringLiteral("Increment endGameMinus"));
    EXPECT_EQ(DebugCommands::allMusic().size(), 43);
}

// The console on the tablet and the phone, for people to look at.
TEST_F(DebugConsoleTest, ScreenshotsOfTheConsole)
{
    for (DeviceLayout layout : {DeviceLayout::Tablet, DeviceLayout::Phone}) {
        useLayout(layout);
        const QString profile = DeviceProfile::current().name;
        startGame(106);
        open();
        DebugDialogController* console = openConsole();
        ASSERT_NE(console, nullptr);
        chooseRow(console, QStringLiteral("scene_"), QStringLiteral("scene_ThinHarvest"));
        QTest::mouseClick(console->findChild<QPushButton*>(QStringLiteral("forceWin")), Qt::LeftButton);
        SaveCheckedScreenshot(screen.get(), QStringLiteral("DebugConsole-Scripts-%1").arg(profile));
        QTest::mouseClick(console->modeButton(DebugDialogController::Commands), Qt::LeftButton);
        settle();
        SaveCheckedScreenshot(screen.get(), QStringLiteral("DebugConsole-Commands-%1").arg(profile));
        SkillTests::resetDebuggingForTesting();
        screen.reset();
        Game::reset();
    }
}

}  // namespace
