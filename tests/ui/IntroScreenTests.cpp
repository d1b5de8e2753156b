// A new game of the sample chapter on the game screen: its intro and questionnaire answered on
// the intro screen, the naming page's name rules and restore options, START ending the
// questionnaire as the headless player does (the kept save, the snapshot, the chapter's set-up)
// and the first scenes that follow playing on screen; screenshots on the tablet and the phone.
#include "GameScreenFixture.h"
#include "DrawingChecks.h"
#include "SceneTestSupport.h"
#include "ScreenPlayer.h"
#include "TestSupport.h"
#include "TutorialTestSupport.h"

#include "utilities/SaveManager.h"
#include "game/Saga.h"
#include "script/QueueItem.h"
#include "script/SceneQueue.h"
#include "playerclan/PlayerClan.h"
#include "script/QueueKinds.h"
#include "script/Script.h"
#include "ui/scene/IntroController.h"
#include "ui/scene/SceneController.h"
#include "ui/shell/GameController.h"
#include "ui/shell/ScreenControllers.h"
#include "ui/toolkit/StandardLabel.h"
#include "ui/toolkit/UIView+Corvel.h"
#include "utilities/RuntimeHelpers.h"

#include <QDir>
#include <QPointer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QLineEdit>

namespace {

class IntroScreenTest : public GameScreenFixture {
protected:
    // A new game as NEW GAME starts it: the opening scene queued, the questionnaire to come.
    Game& startNewGame(quint32 seed)
    {
        Game::setSeedForNextGame(seed);
        return Game::startWithChapterID(QStringLiteral("Galdric"), slot.path(), QString(), 0);
    }
    IntroController* intro() const { return qobject_cast<IntroController*>(screen->installedScreen()); }
    // Answers the intro's pages with their first response (and "Proceed") until the naming page
    // shows; the number of answers.
    int answerUntilNaming()
    {
        int answers = 0;
        while (intro() && !intro()->nameField() && answers < 40) {
            if (!scenetest::answerOnce(intro())) break;
            ++answers;
            settle();
        }
        return answers;
    }
    bool savedFileExists(const QString& prefix) const
    {
        const QStringList files = QDir(slot.path()).entryList(QDir::Files);
        for (const QString& file : files)
            if (file.startsWith(prefix)) return true;
        return false;
    }
};

// NEW GAME: the intro screen plays the founding and every question of the questionnaire, then
// the naming page in the same screen; START names the clan, completes the questionnaire (the
// answers set the game up, the saga begins), writes the kept save and the snapshot, and the
// turn loop goes on to the chapter's first scenes, which play on the scene screen.
TEST_F(IntroScreenTest, ANewGamesIntroQuestionnaireAndFirstScenesPlayOnScreen)
{
    Game& game = startNewGame(11);
    open();
    QPointer<IntroController> screenIntro = intro();
    ASSERT_TRUE(screenIntro) << "the intro screen shows the opening";
    EXPECT_EQ(screenIntro->scriptName(), QStringLiteral("intro_Founding"));
    EXPECT_EQ(screenIntro->screenIndex(), screen_Intro);
    EXPECT_FALSE(screenIntro->nameField());
    SaveScreenshot(screen.get(), QStringLiteral("IntroScreen-Founding-%1").arg(DeviceProfile::current().name));

    const int answers = answerUntilNaming();
    EXPECT_GE(answers, 9) << "the founding, the questions and the last page's Proceed";
    ASSERT_TRUE(intro());
    EXPECT_EQ(intro()->scriptName(), QStringLiteral("intro_ClanName"));
    EXPECT_EQ(intro()->screenIndex(), screen_IntroRecap);
    EXPECT_FALSE(intro()->skipButton()->isVisible()) << "no skip on the naming page";
    EXPECT_EQ(Game::integerVariable(QStringLiteral("qaFirstGod")), 311) << "the first answer to the god question";
    EXPECT_EQ(Game::integerVariable(QStringLiteral("restoreMax")), 0) << "the first restore option is chosen";
    SaveScreenshot(screen.get(), QStringLiteral("IntroScreen-Naming-%1").arg(DeviceProfile::current().name));

    QLineEdit* field = intro()->nameField();
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, QStringLiteral("  Ashmere  "));
    EXPECT_TRUE(intro()->playButton()->isEnabled());
    QTest::mouseClick(intro()->playButton(), Qt::LeftButton);
    settle();

    EXPECT_EQ(PlayerClan::playerClan()->name(), QStringLiteral("Ashmere")) << "stored trimmed";
    SaveManager::sharedManager().waitForWrites();  // the save is written on the writer's thread
    const QStringList saved = QDir(game.saveSlot()).entryList(QDir::Files);
    EXPECT_TRUE(saved.contains(QStringLiteral("Save-%1.vh").arg(game.year()))) << "the year's kept save: " << saved.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(saved.contains(QStringLiteral("Snapshot.vh"))) << "the snapshot";
    EXPECT_TRUE(game.saga().textOfYear(game.year()).contains(QStringLiteral("founded at the ford"))) << "the saga began";

    // The first scenes the chapter's set-up brought play on screen (news over the screen, scenes
    // on the scene screen), then the game reaches Sacred Time or a management screen.
    SaveScreenshot(screen.get(), QStringLiteral("IntroScreen-FirstScene-%1").arg(DeviceProfile::current().name));
    const int shown = screenplayer::finishWhatShows([] { SettleEventsAndAnimations(); }, 80);
    EXPECT_GE(shown, 1) << "the chapter's first scenes and news showed";
    EXPECT_FALSE(qobject_cast<InteractiveController*>(screen->installedScreen())) << "the game went on past its first scenes";
    EXPECT_EQ(screen->installedScreen()->screenIndex(), screen_SacredTime) << "the questionnaire leaves the game in Sacred Time";
    EXPECT_FALSE(screen->newsScreen());
    EXPECT_FALSE(game.queue().isInQueue(QStringLiteral("intro_ClanName")));
}

// With the testers' switch the skip button shows on every page: it slides out with the text when
// Space hides it and back in when the text returns.
TEST_F(IntroScreenTest, TheSkipButtonSlidesOutAndInWithTheText)
{
    startNewGame(11);
    SetQAEnabled(true);
    open();
    QPointer<IntroController> page = intro();
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->skipButton()->isVisible());
    page->setFocus();
    QTest::keyClick(page, Qt::Key_Space);
    EXPECT_TRUE(page->skipButton()->isVisible()) << "it slides away rather than vanish";
    settle();
    EXPECT_TRUE(page->backgroundRevealed());
    EXPECT_FALSE(page->skipButton()->isVisible()) << "slid out with the text";
    EXPECT_FALSE(page->textHolder()->isVisible());
    QTest::keyClick(page, Qt::Key_Space);
    EXPECT_FALSE(UIViewCorvel::transform(page->skipButton()).isIdentity()) << "it starts beside its place";
    settle();
    EXPECT_FALSE(page->backgroundRevealed());
    EXPECT_TRUE(page->skipButton()->isVisible()) << "slid back in";
    EXPECT_TRUE(UIViewCorvel::transform(page->skipButton()).isIdentity()) << "at its place";
    EXPECT_TRUE(page->textHolder()->isVisible());
    SetQAEnabled(false);
}

// Skip, clicked on a question, tells the chapter's recap in the same screen with no error box;
// the recap goes on to the naming page, and START ends the questionnaire as after the last
// question. The keyboard's skip works the same way.
TEST_F(IntroScreenTest, SkipTellsTheRecapAndGoesOnToTheNamingPage)
{
    for (const bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "by key" : "by mouse");
        Game& game = startNewGame(13);
        SetQAEnabled(true);
        open();
        ASSERT_TRUE(scenetest::answerOnce(intro()));  // the founding's first answer
        settle();
        QPointer<IntroController> page = intro();
        ASSERT_TRUE(page);
        ASSERT_TRUE(page->skipButton()->isVisible());
        if (byKey) {
            page->skipButton()->setFocus();
            QTest::keyClick(page->skipButton(), Qt::Key_Space);
        } else {
            QTest::mouseClick(page->skipButton(), Qt::LeftButton);
        }
        settle();
        ASSERT_TRUE(intro());
        EXPECT_EQ(intro()->scriptName(), game.chapter().recapScript());
        QStringList shown;
        for (const StandardLabel* label : intro()->findChildren<StandardLabel*>())
            if (label->isVisible()) shown.append(label->text());
        EXPECT_TRUE(shown.join(QLatin1Char(' ')).contains(QStringLiteral("founded on cattle"))) << shown.join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(QApplication::activeModalWidget()) << "no box";
        EXPECT_FALSE(intro()->skipButton()->isVisible()) << "nothing to skip on the recap";
        SaveScreenshot(screen.get(), QStringLiteral("IntroScreen-Recap-%1").arg(DeviceProfile::current().name));
        answerUntilNaming();
        ASSERT_TRUE(intro() && intro()->nameField()) << "the naming page follows the recap";
        QTest::mouseClick(intro()->playButton(), Qt::LeftButton);
        settle();
        EXPECT_EQ(game.time(), 10) << "the questionnaire completed into Sacred Time";
        EXPECT_TRUE(game.saga().textOfYear(game.year()).contains(QStringLiteral("founded at the ford")));
        SetQAEnabled(false);
        screen.reset();
        Game::reset();
    }
}

// A page is skippable once a naming page has played in the same screen: a later page of it shows
// the skip button without the testers' switch, and when its text comes back the tutorial's
// "Skippable" note shows its card. Before the naming page neither shows.
TEST_F(IntroScreenTest, AfterTheNamingPageTheSkipButtonAndTheSkippableNoteShow)
{
    startNewGame(11);
    // The chapter's own tips, switched on, their records cleared before and after.
    ClearTutorialRecords();
    const struct Cleared {
        ~Cleared() { ClearTutorialRecords(); }
    } cleared;
    UserDefaults::standardUserDefaults().setBool(true, QString::fromLatin1(kEnableTutorialSetting));
    Tutorial::setSharedTutorial(Tutorial::create(Tutorial::urlFor(QStringLiteral("TutorialTips")), false));
    open();
    QPointer<IntroController> page = intro();
    ASSERT_TRUE(page);
    ASSERT_FALSE(page->skippable());
    EXPECT_FALSE(page->skipButton()->isVisible()) << "not before the naming page";
    const auto toggleTextTwice = [&] {
        page->setFocus();
        QTest::keyClick(page, Qt::Key_Space);
        settle();
        EXPECT_TRUE(page->backgroundRevealed());
        QTest::keyClick(page, Qt::Key_Space);
        settle();
        EXPECT_FALSE(page->backgroundRevealed());
    };
    toggleTextTwice();
    EXPECT_EQ(Tutorial::sharedTutorial()->countForNote(QStringLiteral("Skippable")), 0);
    EXPECT_FALSE(Tutorial::sharedTutorial()->isShowing());

    answerUntilNaming();
    page = intro();
    ASSERT_TRUE(page && page->nameField()) << "the naming page shows";
    EXPECT_TRUE(page->skippable());
    EXPECT_FALSE(page->skipButton()->isVisible()) << "never on the naming page";

    // A page after it in the same screen.
    page->triggerSceneOfType(QStringLiteral("intro_Founding"), kQueueIntroduction);
    settle();
    ASSERT_FALSE(page->nameField());
    EXPECT_TRUE(page->skippable()) << "it keeps the naming page's skippable";
    EXPECT_TRUE(page->skipButton()->isVisible());
    toggleTextTwice();
    EXPECT_TRUE(page->skipButton()->isVisible()) << "slid back in with the text";
    EXPECT_EQ(Tutorial::sharedTutorial()->countForNote(QStringLiteral("Skippable")), 1);
    EXPECT_TRUE(Tutorial::sharedTutorial()->isShowing());
    EXPECT_EQ(Tutorial::sharedTutorial()->lastNote(), QStringLiteral("Skippable"));
    SaveScreenshot(screen.get(), QStringLiteral("IntroScreen-Skippable-%1").arg(DeviceProfile::current().name));
}

// The naming page's rules: an empty name takes the chapter's default, one letter or more than 16
// keep START disabled (the name turns red past 16), exactly 16 is accepted; the restore options
// set "restoreMax" to 0, 1 and -1; a response on the naming page would keep the typed name.
TEST_F(IntroScreenTest, TheNameRulesAndTheRestoreOptions)
{
    Game& game = startNewGame(12);
    open();
    answerUntilNaming();
    ASSERT_TRUE(intro());
    QLineEdit* field = intro()->nameField();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->placeholderText(), game.defaultClanName());
    struct Case {
        const char* typed;
        bool accepted;
    };
    for (const Case& c : {Case{"", true}, Case{"A", false}, Case{"  A  ", false}, Case{"Ab", true}, Case{"Sixteen letters!", true},
                          Case{"Seventeen letters", false}, Case{"   Sixteen letters!   ", true}}) {
        SCOPED_TRACE(c.typed);
        field->setText(QString::fromLatin1(c.typed));
        EXPECT_EQ(intro()->playButton()->isEnabled(), c.accepted);
        EXPECT_EQ(Game::isAcceptableClanName(QString::fromLatin1(c.typed)), c.accepted) << "the engine's rule and the screen agree";
        EXPECT_EQ(field->palette().color(QPalette::Text) == QColor(Qt::red), QString::fromLatin1(c.typed).trimmed().size() > 16);
    }
    ASSERT_EQ(intro()->radioButtons().size(), 3);
    struct Restore {
        int key, restoreMax;
    };
    for (const Restore& r : {Restore{2, 1}, Restore{3, -1}, Restore{1, 0}}) {
        QTest::mouseClick(intro()->radioButtons()[r.key - 1], Qt::LeftButton);
        EXPECT_EQ(Game::integerVariable(QStringLiteral("restoreMax")), r.restoreMax) << r.key;
        for (int k = 1; k <= 3; ++k) EXPECT_EQ(intro()->radioButtons()[k - 1]->isSelected(), k == r.key);
    }
    // An empty name starts the game with the default name.
    field->clear();
    QTest::mouseClick(intro()->playButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(PlayerClan::playerClan()->name(), game.defaultClanName());
}

// The naming page reads top to bottom: its words, then the name, the restore options and START;
// it has no questions, so no "Your clan history:" heading. START takes the page's text away, so
// that the first news shows over the picture alone, not over the dimmed naming page.
TEST_F(IntroScreenTest, TheNamingPageReadsInOrderAndLeavesWithItsText)
{
    startNewGame(13);
    open();
    answerUntilNaming();
    ASSERT_TRUE(intro());
    ASSERT_TRUE(intro()->nameField());
    QWidget* contents = intro()->nameField()->window();
    const auto top = [contents](QWidget* view) { return view->mapTo(contents, QPoint(0, 0)).y(); };
    StandardLabel* words = nullptr;
    for (StandardLabel* label : intro()->findChildren<StandardLabel*>()) {
        EXPECT_NE(label->text(), QStringLiteral("Your clan history:")) << "a heading over no questions";
        if (label->text().startsWith(QStringLiteral("By the fire at the ford"))) words = label;
    }
    ASSERT_NE(words, nullptr) << "the page's text shows";
    EXPECT_LT(top(words), top(intro()->nameField())) << "the page's words come before the name";
    EXPECT_LT(top(intro()->nameField()), top(intro()->playButton()));
    for (const QPointer<DifficultyButton>& option : intro()->radioButtons()) {
        EXPECT_LT(top(intro()->nameField()), top(option));
        EXPECT_LT(top(option), top(intro()->playButton()));
    }

    QPointer<IntroController> naming = intro();
    QTest::mouseClick(naming->playButton(), Qt::LeftButton);
    settle();
    ASSERT_TRUE(screen->newsScreen()) << "the first news follows START";
    ASSERT_EQ(naming.data(), intro()) << "over the intro screen";
    EXPECT_FALSE(naming->nameField()->isVisible()) << "the naming page left with its text";
    EXPECT_FALSE(naming->playButton()->isVisible());
    EXPECT_FALSE(words->isVisible());
    SaveScreenshot(screen.get(), QStringLiteral("IntroScreen-FirstNews-%1").arg(DeviceProfile::current().name));
}

// An intro page's closing button ("Done", or the final text's "Proceed") saves the snapshot and,
// in the tutorial's guided game, takes the trainer's step at once, while the text fades.
TEST_F(IntroScreenTest, ClosingAnIntroPageSavesAndStepsTheTrainerAtOnce)
{
    QTemporaryDir topicsFolder;
    const QString topics = topicsFolder.filePath(QStringLiteral("TrainerTopics-Intro.lua"));
    {
        QFile file(topics);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("return {\n"
                   "  { screen = 101 },\n"
                   "  { screen = 101 },\n"
                   "  { final = true },\n"
                   "}\n");
    }
    for (const bool trainer : {false, true}) {
        SCOPED_TRACE(trainer ? "in the guided game" : "in a game");
        FixtureTutorial tips;
        if (trainer) Tutorial::setSharedTutorial(Tutorial::create(FixtureTipsURL(), true, 0, topics));
        startNewGame(14);
        open();
        // A page that ends with words of its own: its closing button ends the intro's scene.
        screen->showScene(QStringLiteral("scene_ShowcaseTraders"), kQueueIntroduction, false);
        settle();
        ASSERT_TRUE(intro());
        ASSERT_TRUE(scenetest::answerOnce(intro())) << "the first response";
        settle();
        StandardButton* close = intro()->proceedButton();
        ASSERT_NE(close, nullptr);
        const QString snapshot = QDir(Game::sharedGame().saveSlot()).filePath(QStringLiteral("Snapshot.vh"));
        SaveManager::sharedManager().waitForWrites();  // the save is written on the writer's thread
        QFile::remove(snapshot);
        const int index = trainer ? Tutorial::sharedTutorial()->trainerIndex() : 0;
        QTest::mouseClick(close, Qt::LeftButton);
        SaveManager::sharedManager().waitForWrites();  // the save is written on the writer's thread
        EXPECT_TRUE(QFileInfo::exists(snapshot)) << "saved at the click";
        EXPECT_FALSE(Game::sharedGame().currentlyInteracting());
        if (trainer) {
            EXPECT_EQ(Tutorial::sharedTutorial()->trainerIndex(), index + 1) << "the trainer's step";
        }
        settle();
        screen.reset();
        Game::reset();
    }
}

// The intro on the phone, for people to look at.
TEST_F(IntroScreenTest, ScreenshotsOnThePhone)
{
    useLayout(DeviceLayout::Phone);
    startNewGame(11);
    open();
    ASSERT_TRUE(intro());
    SaveCheckedScreenshot(screen.get(), QStringLiteral("IntroScreen-Founding-%1").arg(DeviceProfile::current().name));
    answerUntilNaming();
    ASSERT_TRUE(intro());
    ASSERT_TRUE(intro()->nameField());
    SaveCheckedScreenshot(screen.get(), QStringLiteral("IntroScreen-Naming-%1").arg(DeviceProfile::current().name));
}

}  // namespace
