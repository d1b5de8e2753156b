// The scene player on the game screen of a started game of the sample chapter: a scene's text
// and responses, the echo of a chosen response, a response disabled before its button exists,
// an answer taken at once, sliders and their minimum, a triggered scene on the same screen, the
// change labels and what they say, the overlays (help, the trainer's topic card), the error
// dialog with its problem report.
#include "TestSupport.h"
#include "DrawingChecks.h"
#include "SceneTestSupport.h"
#include "UiHarness.h"
#include "WaitUntil.h"

#include "game/Game.h"
#include "game/GameTypes.h"
#include "headless/HeadlessTurnDriver.h"
#include "platform/UserDefaults.h"
#include "playerclan/PlayerClan.h"
#include "script/QueueKinds.h"
#include "script/Script.h"
#include "script/ScriptTypes.h"
#include "ui/help/HelpController.h"
#include "ui/scene/SceneController.h"
#include "ui/shell/GameController.h"
#include "ui/shell/GameScreenController.h"
#include "ui/shell/GuidanceController.h"
#include "ui/toolkit/ChooseLeaderDialog.h"
#include "ui/toolkit/GameUI.h"
#include "ui/screens/PersonList.h"
#include "model/Person.h"
#include "ui/toolkit/MailComposer.h"
#include "ui/toolkit/ReportMailer.h"
#include "ui/toolkit/StandardLabel.h"
#include "ui/toolkit/VarnholDialog.h"
#include "ui/tutorial/TrainerTopic.h"
#include "ui/tutorial/Tutorial.h"
#include "ui/tutorial/TutorialController.h"
#include "utilities/Log.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <memory>
#include <zip.h>

namespace {

class ScenePlayerTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        setDurationDivisor(1e7);
    }
    void TearDown() override
    {
        while (VarnholDialog* dialog = VarnholDialog::current()) {
            dialog->hide();
            delete dialog;
        }
        screen.reset();
        Game::reset();
        Game::setSeedForNextGame(std::nullopt);
        UiTest::TearDown();
    }

    Game& startGame(quint32 seed)
    {
        Game::setSeedForNextGame(seed);
        Game& game = Game::startWithChapterID(QStringLiteral("Galdric"), slot.path(), QString(), 100);
        HeadlessTurnDriver player(game, seed);
        player.setTakesDecisions(false);
        for (int i = 0; i < 40 && (game.season() == kSacredTime || game.year() < 1 || game.turnInYear() % 2 == 0); ++i) player.playTurn();
        EXPECT_EQ(player.dispatchRunnableItems(), 0);
        return game;
    }
    void open()
    {
        screen = std::make_unique<GameScreenController>();
        screen->show();
        scenetest::settleEvents();
    }
    // The scene shown on the scene screen as the turn loop shows it.
    SceneController* showScene(const QString& name)
    {
        Game::sharedGame().setCurrentScene(name, kQueueScene);
        screen->showScene(name, kQueueScene, false);
        scenetest::settleEvents();
        auto* scene = qobject_cast<SceneController*>(screen->installedScreen());
        EXPECT_NE(scene, nullptr) << "the scene screen plays " << name.toStdString();
        return scene;
    }
    static QStringList texts(InteractiveController* scene)
    {
        QStringList out;
        for (QWidget* view : scene->columnViews())
            if (auto* label = qobject_cast<QLabel*>(view)) out << label->text();
        return out;
    }
    static QList<StandardButton*> responses(InteractiveController* scene)
    {
        QList<StandardButton*> out;
        for (QWidget* view : scene->columnViews())
            if (auto* button = qobject_cast<StandardButton*>(view); button && button->property("response").toBool()) out << button;
        return out;
    }

    QTemporaryDir slot;
    std::unique_ptr<GameScreenController> screen;
};

// The scene's text and responses appear; a response disabled before its button existed is
// disabled once it does; a response echoes in the intro text and the scene resumes in its
// branch, with a second page of responses and then its final page and "Done", which hands the
// game back to the turn loop.
TEST_F(ScenePlayerTest, AResponseIsEchoedAndTheSceneGoesOnToItsEnd)
{
    startGame(3);
    open();
    QPointer<SceneController> scene = showScene(QStringLiteral("scene_ShowcaseTraders"));
    ASSERT_TRUE(scene);
    EXPECT_EQ(GameController::sharedController().currentScreen(), screen_Scene);
    ASSERT_FALSE(texts(scene).isEmpty());
    EXPECT_TRUE(texts(scene).first().startsWith(QStringLiteral("Traders from the river clans")));
    QList<StandardButton*> first = responses(scene);
    ASSERT_EQ(first.size(), 3);
    EXPECT_EQ(first[0]->title(0), QStringLiteral("Trade our goods for their salt"));
    EXPECT_TRUE(first[0]->isEnabled());
    EXPECT_FALSE(first[2]->isEnabled()) << "the response disabled while the scene started";
    EXPECT_TRUE(scene->introText()->text().isEmpty());
    SaveScreenshot(screen.get(), QStringLiteral("ScenePlayer-Scene-%1").arg(DeviceProfile::current().name));

    QTest::mouseClick(first[1], Qt::LeftButton);
    scenetest::settleEvents();
    EXPECT_EQ(scene->introText()->text(), QStringLiteral("Feast them and ask for news"));
    EXPECT_EQ(static_cast<StandardLabel*>(scene->introText())->textColor(), GameUI::previousResponseColor());
    EXPECT_TRUE(texts(scene).contains(QStringLiteral("Over the meat they tell of a flood that took three villages downriver.")));
    QList<StandardButton*> second = responses(scene);
    ASSERT_EQ(second.size(), 2);
    EXPECT_EQ(second[1]->title(0), QStringLiteral("Thank them and let them go"));

    QTest::keyClick(scene, Qt::Key_2);
    scenetest::settleEvents();
    EXPECT_EQ(scene->introText()->text(), QStringLiteral("Thank them and let them go"));
    EXPECT_TRUE(texts(scene).contains(QStringLiteral("The traders go on their way before the rain.")));
    ASSERT_NE(scene->proceedButton(), nullptr);
    EXPECT_EQ(scene->proceedButton()->title(0), QStringLiteral("Done"));
    EXPECT_EQ(Game::sharedGame().currentlyInteracting(), nullptr) << "the interaction is closed and saved";
    QTest::mouseClick(scene->proceedButton(), Qt::LeftButton);
    scenetest::settleEvents();
    EXPECT_NE(screen->installedScreen(), scene.data()) << "the turn loop moved on";
}

// An answer taken at once: a first page whose response is "@autoresponse" shows no buttons and
// plays response 1 as soon as it is built.
TEST_F(ScenePlayerTest, AnAutoresponseIsTakenAtOnce)
{
    startGame(4);
    open();
    QPointer<SceneController> scene = showScene(QStringLiteral("scene_ShowcaseOmen"));
    ASSERT_TRUE(scene);
    EXPECT_TRUE(responses(scene).isEmpty());
    EXPECT_TRUE(texts(scene).contains(QStringLiteral("The elders call it a good sign for the calving.")));
    ASSERT_NE(scene->proceedButton(), nullptr);
    EXPECT_EQ(scene->proceedButton()->title(0), QStringLiteral("Done"));
}

// An offering chosen with two sliders: Proceed stays disabled until goods and herds together
// reach the scene's minimum; the amounts go to the scene's variables and the scene resumes.
TEST_F(ScenePlayerTest, SlidersKeepProceedDisabledBelowTheirMinimum)
{
    startGame(5);
    open();
    QPointer<SceneController> scene = showScene(QStringLiteral("scene_ShowcaseOffering"));
    ASSERT_TRUE(scene);
    ASSERT_EQ(scene->sliderCount(), 2);
    EXPECT_EQ(scene->sliders()[0]->caption(), QStringLiteral("Goods"));
    EXPECT_EQ(scene->sliders()[1]->caption(), QStringLiteral("Herds"));
    const int most = Game::integerVariable(QStringLiteral("sacrificeMax"));
    EXPECT_EQ(scene->sliders()[0]->maximumValue(), std::min(most, PlayerClan::playerClan()->goods()));
    EXPECT_EQ(scene->sliders()[1]->maximumValue(), std::min(most, PlayerClan::playerClan()->herds()));
    ASSERT_NE(scene->proceedButton(), nullptr);
    EXPECT_GE(scene->script()->minValue(), 1);
    EXPECT_FALSE(scene->proceedButton()->isEnabled()) << "nothing offered yet";
    SaveScreenshot(screen.get(), QStringLiteral("ScenePlayer-Choice-%1").arg(DeviceProfile::current().name));
    // The steppers tapped, as a player taps them.
    scenetest::stepTo(scene->sliders()[0], 3);
    EXPECT_EQ(scene->sliders()[0]->value(), 3);
    EXPECT_TRUE(scene->proceedButton()->isEnabled());
    scenetest::stepTo(scene->sliders()[0], 0);
    EXPECT_EQ(scene->sliders()[0]->value(), 0);
    EXPECT_FALSE(scene->proceedButton()->isEnabled());
    scenetest::stepTo(scene->sliders()[1], 2);
    EXPECT_EQ(scene->sliders()[1]->value(), 2);
    ASSERT_TRUE(scene->proceedButton()->isEnabled());
    QTest::mouseClick(scene->proceedButton(), Qt::LeftButton);
    scenetest::settleEvents();
    EXPECT_EQ(Game::integerVariable(QStringLiteral("chosenHerds")), 2);
    EXPECT_TRUE(texts(scene).contains(QStringLiteral("The smoke rises straight: the gods are listening.")));
}

// Yes and no, a list of clans and the leader chooser, one after another: each answer is echoed
// in the intro text, reaches the scene and lets it go on.
TEST_F(ScenePlayerTest, YesNoAClanListAndTheLeaderChooserAnswerTheScene)
{
    startGame(16);
    open();
    QPointer<SceneController> scene = showScene(QStringLiteral("scene_ShowcaseCouncil"));
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->yesNoCount(), 1);
    const QList<QWidget*> views = scene->columnViews();
    StandardButton* yes = nullptr;
    for (QWidget* view : views)
        if (auto* button = qobject_cast<StandardButton*>(view); button && button->title(0) == QLatin1String("Yes")) yes = button;
    ASSERT_NE(yes, nullptr);
    QTest::mouseClick(yes, Qt::LeftButton);
    scenetest::settleEvents();
    EXPECT_EQ(scene->introText()->text(), QStringLiteral("Shall the clan hold a feast for the first calves? Yes."));

    ASSERT_NE(scene->chooseList(), nullptr) << "the clans to choose from";
    ASSERT_GT(scene->chooseList()->model()->rowCount(), 0);
    ASSERT_NE(scene->proceedButton(), nullptr);
    EXPECT_FALSE(scene->proceedButton()->isEnabled()) << "no clan chosen yet";
    scene->chooseList()->selectionModel()->select(scene->chooseList()->model()->index(0, 0), QItemSelectionModel::Select);
    EXPECT_TRUE(scene->proceedButton()->isEnabled());
    SaveScreenshot(screen.get(), QStringLiteral("ScenePlayer-ClanList-%1").arg(DeviceProfile::current().name));
    QTest::mouseClick(scene->proceedButton(), Qt::LeftButton);
    scenetest::settleEvents();
    EXPECT_TRUE(scene->introText()->text().startsWith(QStringLiteral("Which clan shall be asked to the feast? ")));

    ChooseLeaderDialog* chooser = screen->findChild<ChooseLeaderDialog*>();
    ASSERT_NE(chooser, nullptr) << "the leader chooser is open";
    EXPECT_TRUE(scene->choosingLeader());
    const int leader = PlayerClan::playerClan()->ring(1);
    chooser->list()->setSelectedLeader(leader);
    chooser->choose();
    scenetest::settleEvents();
    EXPECT_FALSE(scene->choosingLeader());
    const QString name = PlayerClan::playerClan()->personWithIndex(leader)->name();
    EXPECT_EQ(scene->introText()->text(), QStringLiteral("Who will lead the herders to the summer grass? %1.").arg(name));
    EXPECT_TRUE(texts(scene).contains(QStringLiteral("%1 will take the herds up when the snow is gone.").arg(name)));
    ASSERT_NE(scene->proceedButton(), nullptr);
    EXPECT_EQ(scene->proceedButton()->title(0), QStringLiteral("Done"));
}

// A response that triggers the next scene at once: after its page, Proceed plays the triggered
// scene on the same screen.
TEST_F(ScenePlayerTest, ATriggeredSceneOfTheSameKindPlaysOnTheSameScreen)
{
    startGame(6);
    open();
    QPointer<SceneController> scene = showScene(QStringLiteral("scene_ShowcaseMessenger"));
    ASSERT_TRUE(scene);
    QTest::mouseClick(responses(scene).first(), Qt::LeftButton);
    scenetest::settleEvents();
    EXPECT_TRUE(texts(scene).contains(QStringLiteral("Riders have been seen at the ford, and they are asking for the chief.")));
    ASSERT_NE(scene->proceedButton(), nullptr);
    EXPECT_EQ(scene->proceedButton()->title(0), QStringLiteral("Proceed"));
    QTest::mouseClick(scene->proceedButton(), Qt::LeftButton);
    scenetest::settleEvents();
    ASSERT_TRUE(scene) << "the same screen plays the next scene";
    EXPECT_EQ(screen->installedScreen(), scene.data());
    EXPECT_EQ(scene->scriptName(), QStringLiteral("scene_ShowcaseFord"));
    EXPECT_FALSE(scene->prologTransition());
    EXPECT_TRUE(texts(scene).first().startsWith(QStringLiteral("At the ford the riders wait")));
    EXPECT_EQ(responses(scene).size(), 2);
    EXPECT_FALSE(Game::sharedGame().queue().isInQueue(QStringLiteral("scene_ShowcaseFord")));
    EXPECT_EQ(scenetest::playToEnd(scene), 2) << "a response and Done";
    EXPECT_FALSE(scene && screen->installedScreen() == scene.data());
}

// With nothing due when the screen looks for the next scene, the scene ends and the turn loop
// takes over (an empty item is not of this screen's kind).
TEST_F(ScenePlayerTest, NoTriggeredItemEndsTheScene)
{
    startGame(7);
    open();
    QPointer<SceneController> scene = showScene(QStringLiteral("scene_ShowcaseOmen"));
    ASSERT_TRUE(scene);
    scene->triggerSceneImmediate();
    EXPECT_TRUE(scene->prologTransition());
    // The scene leaves through its text's slide and the main queue's next pass after it, which
    // the settling may stop short of when the slide ends in its last wait: wait for the screen.
    EXPECT_TRUE(WaitUntil([&] { return screen->installedScreen() != scene.data(); })) << "the scene ends";
}

// The change labels: what they say, their colours and what the screen reader hears.
TEST_F(ScenePlayerTest, ChangeLabelsSayHowTheValuesMoved)
{
    startGame(8);
    open();
    QPointer<SceneController> scene = showScene(QStringLiteral("scene_ShowcaseOmen"));
    ASSERT_TRUE(scene);
    struct Case {
        const char* name;
        int value;
        bool vague, magic, negate;
        const char* shown;
        const char* spoken;
        QColor color;
    };
    const Case cases[] = {
        {"Goods", 20, false, false, false, "Goods +20", "Goods plus 20", GameUI::deltaPlusColor()},
        {"Goods", -20, false, false, false, "Goods \u201320", "Goods minus 20", GameUI::deltaMinusColor()},
        {"Food", 7, true, false, false, "Food +", "Food up", GameUI::deltaPlusColor()},
        {"Mood", -1, true, false, false, "Mood \u2013", "Mood down", GameUI::deltaMinusColor()},
        {"Sick", 3, false, false, true, "Sick +3", "Sick plus 3", GameUI::deltaMinusColor()},
        {"Horses -4", 0, false, true, false, "Horses -4", nullptr, GameUI::deltaMinusColor()},
        {"A ritual helped", 0, false, true, false, "A ritual helped", nullptr, GameUI::deltaMagicColor()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        std::unique_ptr<QWidget> label(scene->deltaLabelFor(QString::fromUtf8(c.name), c.value, c.vague, c.magic, c.negate));
        EXPECT_EQ(label->property("deltaText").toString(), QString::fromUtf8(c.shown));
        EXPECT_EQ(label->property("deltaColor").value<QColor>(), c.color);
        if (c.spoken) {
            EXPECT_EQ(InteractiveController::deltaTextFor(QString::fromUtf8(c.name), c.value, c.vague), QString::fromUtf8(c.spoken));
        }
    }
}

// A response that adds goods shows "Goods +20" beside the text and says it.
TEST_F(ScenePlayerTest, TheScenesChangesAreShownAndAnnounced)
{
    startGame(9);
    open();
    QPointer<SceneController> scene = showScene(QStringLiteral("scene_ShowcaseTraders"));
    ASSERT_TRUE(scene);
    const int goods = PlayerClan::playerClan()->goods();
    QTest::mouseClick(responses(scene).first(), Qt::LeftButton);
    scenetest::settleEvents();
    EXPECT_EQ(PlayerClan::playerClan()->goods(), goods + 20);
    QStringList shown;
    for (const QPointer<QWidget>& label : scene->previousDeltas())
        if (label) {
            shown << label->property("deltaText").toString();
        }
    EXPECT_EQ(shown, QStringList{QStringLiteral("Goods +20")});
    EXPECT_EQ(scene->spokenDeltas(), QStringLiteral("Changes: Goods plus 20"));
    SaveScreenshot(screen.get(), QStringLiteral("ScenePlayer-Deltas-%1").arg(DeviceProfile::current().name));
}

// Labels stack from above the middle of the screen, 40 points apart; a showing that comes while
// earlier labels still move starts 13 points lower. While the game keeps a page's changes quiet
// (a quest's, a finished battle's: "noDelta") nothing shows, and what changed then is not shown
// later either. Each showing is brought by an answer of the tally's.
TEST_F(ScenePlayerTest, ChangeLabelsStackAndGiveWayToEarlierOnes)
{
    startGame(17);
    open();
    QPointer<SceneController> scene = showScene(QStringLiteral("scene_ShowcaseTally"));
    ASSERT_TRUE(scene);
    PlayerClan& clan = *PlayerClan::playerClan();
    const int goods = clan.goods(), herds = clan.herds(), horses = clan.horses();
    // The labels linger as long as a player sees them: each answer comes while they still move.
    setDurationDivisor(1);
    // The page's one answer, once it has come in and takes clicks.
    const auto answer = [&scene](const QString& title) {
        const auto ready = [&scene, &title] {
            const QList<StandardButton*> offered = scene ? responses(scene) : QList<StandardButton*>();
            return offered.size() == 1 && offered.first()->title(0) == title && offered.first()->isVisible() && offered.first()->isEnabled() &&
                   !offered.first()->testAttribute(Qt::WA_TransparentForMouseEvents);
        };
        ASSERT_TRUE(WaitUntil(ready)) << "the page offers \"" << title.toStdString() << "\"";
        QTest::mouseClick(responses(scene).first(), Qt::LeftButton);
    };
    answer(QStringLiteral("Count the beasts again"));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WaitUntil([&] { return scene && scene->previousDeltas().size() == 2; })) << "the answer's two changes show";
    EXPECT_EQ(clan.goods(), goods + 5);
    EXPECT_EQ(clan.herds(), herds - 3);
    const double middle = QRectF(scene->rect()).center().y();
    EXPECT_EQ(scene->previousDeltas()[0]->y(), int(middle - 40));
    EXPECT_EQ(scene->previousDeltas()[1]->y(), int(middle - 40) + 40);
    EXPECT_EQ(scene->spokenDeltas(), QStringLiteral("Changes: Goods plus 5\nHerds minus 3"));
    ASSERT_GT(scene->animatingDeltas(), 0) << "the labels linger before they slide away";

    answer(QStringLiteral("Count the horses too"));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WaitUntil([&] { return scene && scene->previousDeltas().size() == 3; })) << "the next answer's three changes show";
    EXPECT_EQ(clan.horses(), horses + 1);
    EXPECT_EQ(scene->previousDeltas()[0]->y(), int(middle - 60 + 13)) << "below the labels still moving";

    // The last answer while the game keeps the changes quiet.
    Game::setVariableToInteger(QStringLiteral("noDelta"), 1);
    answer(QStringLiteral("Close the tally"));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WaitUntil([&] { return scene && scene->proceedButton() && scene->proceedButton()->isVisible(); }));
    EXPECT_EQ(clan.goods(), goods + 5 + 1 + 7);
    EXPECT_TRUE(scene->previousDeltas().isEmpty()) << "nothing shows while the changes are kept quiet";
    // Done shows the changes since the last showing: none, the quiet ones were counted then.
    Game::setVariableToInteger(QStringLiteral("noDelta"), 0);
    QTest::mouseClick(scene->proceedButton(), Qt::LeftButton);
    ASSERT_TRUE(scene);
    EXPECT_TRUE(scene->previousDeltas().isEmpty()) << "the values were recorded when nothing was shown";
    setDurationDivisor(1e7);
}

// A sample chapter scene plays on the screen from its first page to its end.
TEST_F(ScenePlayerTest, ASampleChapterScenePlaysToItsEnd)
{
    startGame(10);
    open();
    Game& game = Game::sharedGame();
    QString name;
    for (const QString& candidate : {QStringLiteral("scene_WolvesAtTheFold"), QStringLiteral("scene_FirstSpring")}) {
        if (game.scriptExists(candidate)) {
            name = candidate;
            break;
        }
    }
    ASSERT_FALSE(name.isEmpty());
    QPointer<SceneController> scene = showScene(name);
    ASSERT_TRUE(scene);
    EXPECT_FALSE(texts(scene).isEmpty());
    EXPECT_GE(scenetest::playToEnd(scene), 1);
    EXPECT_FALSE(scene && screen->installedScreen() == scene.data()) << "the scene ended";
}

// Help over the Clan screen: the sample's help file gives the name, the overall text with its
// bold words, the key and the callouts; it lies above the screen and the HUD and closes.
TEST_F(ScenePlayerTest, TheHelpOverlayLiesOverTheScreenAndTheHud)
{
    startGame(11);
    open();
    ASSERT_EQ(GameController::sharedController().currentScreen(), screen_Clan);
    // The HUD's "?" brings it up, as the player asks for it.
    QAbstractButton* ask = screen->guidance()->helpButton();
    ASSERT_TRUE(ask && ask->isVisible() && ask->isEnabled()) << "the HUD's \"?\"";
    QTest::mouseClick(ask, Qt::LeftButton);
    scenetest::settleEvents();
    HelpController* help = screen->helpScreen();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->geometry(), screen->rect());
    EXPECT_EQ(help->screenName()->text(), QStringLiteral("Clan"));
    EXPECT_EQ(help->anchor(), QStringLiteral("clan"));
    EXPECT_TRUE(help->screenOverall()->text().contains(QStringLiteral("<b>Clan</b>")));
    EXPECT_EQ(help->keyContainer()->findChildren<QLabel*>(QStringLiteral("symbol")).size(), 2);
    EXPECT_EQ(help->leftCalloutGroup()->findChildren<QLabel*>(QStringLiteral("callOut")).size(), 1);
    const QObjectList& layers = screen->children();
    EXPECT_GT(layers.indexOf(help), layers.indexOf(screen->guidance())) << "help lies above the HUD";
    EXPECT_EQ(HelpController::boldedTextFrom(QStringLiteral("plain")), QString());
    EXPECT_EQ(HelpController::boldedTextFrom(QStringLiteral("a *b* <c>")), QStringLiteral("a <b>b</b> &lt;c&gt;"));
    SaveScreenshot(screen.get(), QStringLiteral("ScenePlayer-Help-%1").arg(DeviceProfile::current().name));
    // Its close button takes it away.
    ASSERT_NE(help->closeButton(), nullptr);
    QTest::mouseClick(help->closeButton(), Qt::LeftButton);
    scenetest::settleEvents();
    EXPECT_EQ(screen->helpScreen(), nullptr);
}

// A posted error shows the dialog with "EMAIL REPORT"; a second error while it shows adds none;
// the report's archive holds the game's files and the picture, and the mail carries it.
TEST_F(ScenePlayerTest, AnErrorOffersAReportWithTheGamesFiles)
{
    startGame(12);
    open();
    GameController::saveGame(false);
    Log::error(QStringLiteral("a fault for the report"));
    ASSERT_TRUE(VarnholDialog::dialogIsShowing());
    VarnholDialog* dialog = VarnholDialog::current();
    EXPECT_TRUE(dialog->titleLabel()->text().startsWith(QStringLiteral("Error")));
    EXPECT_EQ(dialog->bodyLabel()->text(), QStringLiteral("a fault for the report"));
    ASSERT_NE(dialog->button2(), nullptr);
    EXPECT_EQ(dialog->button2()->title(0), QStringLiteral("EMAIL REPORT"));
    Log::error(QStringLiteral("a second fault"));
    EXPECT_EQ(VarnholDialog::current(), dialog);
    QDir(MailComposer::outboxFolder()).removeRecursively();
    QTest::mouseClick(dialog->button2(), Qt::LeftButton);
    // The dialog answers once its panel has slid out.
    ASSERT_TRUE(WaitUntil([] { return !VarnholDialog::dialogIsShowing(); })) << "EMAIL REPORT answers the dialog";
    scenetest::settleEvents();
    const QStringList messages = QDir(MailComposer::outboxFolder()).entryList({QStringLiteral("*.eml")});
    ASSERT_EQ(messages.size(), 1);
    QFile mail(QDir(MailComposer::outboxFolder()).filePath(messages.first()));
    ASSERT_TRUE(mail.open(QIODevice::ReadOnly));
    const QByteArray message = mail.readAll();
    EXPECT_TRUE(message.contains("To: reports@varnhol.invalid"));
    EXPECT_TRUE(message.contains("filename=\"Varnhol-G-"));
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(ReportMailer::lastArchivePath()).constData(), ZIP_RDONLY, &code);
    ASSERT_NE(archive, nullptr);
    QStringList names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) names << QString::fromUtf8(zip_get_name(archive, zip_uint64_t(i), 0));
    zip_close(archive);
    for (const char* wanted : {"Snapshot.vh", "Snapshot.txt", "saveInfo.plist", "Variables.txt", "ScreenShot.jpeg"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(wanted))) << wanted << " in " << names.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(names.contains(QStringLiteral("Save-0.vh"))) << "no yearly save before the first year ends";
    Game& game = Game::sharedGame();
    EXPECT_EQ(ReportMailer::subjectFor(game, true), QStringLiteral("Varnhol Report (%1 %2)").arg(game.playerClanName()).arg(game.year()));
    EXPECT_EQ(ReportMailer::subjectFor(game, false), QStringLiteral("Varnhol Report (%1)").arg(game.yearName()));
    EXPECT_EQ(ReportMailer::messageFor(game, true),
              QStringLiteral("«What were you doing when the game failed? (replace this line with your report)»\n\n%1").arg(Log::firstErrorMessage()));
    EXPECT_TRUE(ReportMailer::bodyFor(QStringLiteral("words"), QString()).startsWith(QStringLiteral("words\n\n")));
}

// A report that cannot be handed over says so in its own alert, not in the error alert that would
// offer EMAIL REPORT once more; the failure still reaches the log.
TEST_F(ScenePlayerTest, AReportThatCannotBeSentSaysSo)
{
    startGame(12);
    open();
    GameController::saveGame(false);
    // An outbox that cannot be made: a plain file stands where its folder would be.
    QDir(MailComposer::outboxFolder()).removeRecursively();
    QFile blocker(MailComposer::outboxFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Log::resetError();
    EXPECT_TRUE(ReportMailer::mailReportFor(Game::sharedGame(), true, false, screen.get()).isEmpty());
    ASSERT_TRUE(VarnholDialog::dialogIsShowing());
    VarnholDialog* dialog = VarnholDialog::current();
    EXPECT_EQ(dialog->titleLabel()->text(), QStringLiteral("Can’t Send Report"));
    EXPECT_TRUE(dialog->bodyLabel()->text().contains(MailComposer::outboxFolder())) << dialog->bodyLabel()->text().toStdString();
    EXPECT_EQ(dialog->button2(), nullptr) << "no second offer to send the report";
    Log::flush();
    QFile log(Log::logFilePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("The problem report was not sent"));
    QTest::mouseClick(dialog->button1(), Qt::LeftButton);
    EXPECT_TRUE(WaitUntil([] { return !VarnholDialog::dialogIsShowing(); })) << "OK takes the alert away";
    QFile::remove(MailComposer::outboxFolder());
}

// The archive is written afresh or not at all: a folder that cannot hold it gives an error and
// no file; an entry whose file is gone is left out and the rest are written.
TEST_F(ScenePlayerTest, TheReportArchiveIsWholeOrAbsent)
{
    QTemporaryDir folder;
    const QString good = folder.filePath(QStringLiteral("a.txt"));
    QFile file(good);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("hello");
    file.close();
    const QList<ReportMailer::Entry> entries{{QStringLiteral("a.txt"), good, {}, false},
                                              {QStringLiteral("gone.txt"), folder.filePath(QStringLiteral("gone.txt")), {}, false}};
    QString error;
    const QString unwritable = folder.filePath(QStringLiteral("missing/folder/VarnholReport.zip"));
    EXPECT_FALSE(ReportMailer::writeArchive(unwritable, entries, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(unwritable));

    const QString path = folder.filePath(QStringLiteral("VarnholReport.zip"));
    QFile stale(path);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("an earlier, broken archive");
    stale.close();
    QStringList skipped;
    ASSERT_TRUE(ReportMailer::writeArchive(path, entries, &error, &skipped)) << error.toStdString();
    EXPECT_EQ(skipped, QStringList{QStringLiteral("gone.txt")});
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    ASSERT_NE(archive, nullptr) << "the old file is replaced by a whole archive";
    EXPECT_EQ(zip_get_num_entries(archive, 0), 1);
    zip_close(archive);
    EXPECT_EQ(ReportMailer::attachmentName(QStringLiteral("Galdric"), QDate(2026, 3, 5)), QStringLiteral("Varnhol-G-05Mar26.zip"));
}

// The trainer's topic card shows the topic's title and paragraphs; its button goes on to the
// next topic, whose note replaces the card.
TEST_F(ScenePlayerTest, TheTrainersTopicCardAdvancesTheTrainer)
{
    startGame(14);
    struct Cleanup {
        ~Cleanup()
        {
            Tutorial::setSharedTutorial(nullptr);
            UserDefaults::standardUserDefaults().removeObjectForKey(QString::fromLatin1(kTrainerCompletedSetting));
            UserDefaults::standardUserDefaults().removeObjectForKey(QString::fromLatin1(kTrainerIndexSetting));
        }
    } cleanup;
    Tutorial::setSharedTutorial(Tutorial::create(Tutorial::urlFor(QStringLiteral("TrainerTips")), true, 0,
                                                 Tutorial::urlFor(QStringLiteral("TrainerTopics"))));
    ASSERT_NE(Tutorial::sharedTutorial(), nullptr);
    ASSERT_EQ(Tutorial::sharedTutorial()->trainerTopic()->title(), QStringLiteral("Welcome"));
    open();
    GameController::sharedController().updateToTrainer();
    scenetest::settleEvents();
    auto* card = qobject_cast<TutorialController*>(screen->tutorialController());
    ASSERT_NE(card, nullptr);
    const QList<QLabel*> labels = card->container()->findChildren<QLabel*>();
    QStringList shown;
    for (QLabel* label : labels) shown << label->text();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Welcome"), QStringLiteral("You lead the Galdrings now."), QStringLiteral("Your council will help.")}));
    SaveScreenshot(screen.get(), QStringLiteral("ScenePlayer-TrainerTopic-%1").arg(DeviceProfile::current().name));
    const int index = Tutorial::sharedTutorial()->trainerIndex();
    QTest::mouseClick(card->actionButton(), Qt::LeftButton);
    scenetest::settleEvents();
    EXPECT_EQ(Tutorial::sharedTutorial()->trainerIndex(), index + 1);
    EXPECT_EQ(screen->tutorialController(), nullptr) << "a topic without text shows its note, not a card";
}

// The scene, a choice and the change labels on the phone, for people to look at.
TEST_F(ScenePlayerTest, ScreenshotsOnThePhone)
{
    useLayout(DeviceLayout::Phone);
    startGame(15);
    open();
    QPointer<SceneController> scene = showScene(QStringLiteral("scene_ShowcaseTraders"));
    ASSERT_TRUE(scene);
    SaveCheckedScreenshot(screen.get(), QStringLiteral("ScenePlayer-Scene-%1").arg(DeviceProfile::current().name));
    QTest::mouseClick(responses(scene).first(), Qt::LeftButton);
    scenetest::settleEvents();
    SaveCheckedScreenshot(screen.get(), QStringLiteral("ScenePlayer-Deltas-%1").arg(DeviceProfile::current().name));
    QTest::mouseClick(scene->proceedButton(), Qt::LeftButton);
    scenetest::settleEvents();
    QPointer<SceneController> offering = showScene(QStringLiteral("scene_ShowcaseOffering"));
    ASSERT_TRUE(offering);
    EXPECT_EQ(offering->sliderCount(), 2);
    SaveCheckedScreenshot(screen.get(), QStringLiteral("ScenePlayer-Choice-%1").arg(DeviceProfile::current().name));
}

}  // namespace
