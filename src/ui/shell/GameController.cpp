// The turn loop on the game screen, and the trainer's steps.
#include "ui/shell/GameController.h"

#include "chapters/TrainerGame.h"
#include "combat/Combat.h"
#include "game/DecodedPictures.h"
#include "game/Game.h"
#include "game/GameTypes.h"
#include "model/Clan.h"
#include "platform/UserDefaults.h"
#include "script/QueueKinds.h"
#include "script/ScenePicture.h"
#include "script/ScriptManager.h"
#include "script/ScriptTypes.h"
#include "ui/shell/GameScreenController.h"
#include "ui/toolkit/GameUI.h"
#include "ui/tutorial/TrainerTopic.h"
#include "ui/tutorial/Tutorial.h"
#include "utilities/Log.h"
#include "utilities/SaveManager.h"

// Drives the turn loop for the game screen: the TurnLoop decides what is due and calls back into
// the private shell methods, which hand the item to the GameScreenController if one is up. While
// the trainer runs, advanceTurn() goes to advanceTrainer() instead. That ends the current topic by
// its completed word, moves the tutorial's index on and lets updateToTrainerFromTutorial() bring
// the game to the new topic. Saves meet in the static saveGame(bool), which writes in the
// background.
GameController& GameController::sharedController()
{
    // Made once, by the lambda, so the observer and the handler are registered once too. Both
    // capture the raw pointer, which stays valid because the controller is not deleted here.
    static GameController* controller = [] {
        auto* made = new GameController();
        NotificationCenter::defaultCenter().addObserver(QStringLiteral("Vh:Screen"),
                                                        [made](const Notification& note) { made->screenChanged(note); });
        // The tutorial's "advanceTrainer" note is a command to this loop.
        Tutorial::setAdvanceTrainerHandler([made] { made->advanceTrainer(); });
        return made;
    }();
    return *controller;
}

// The loop is handed this object as its shell. The base is private, so this conversion works only
// inside the class.
GameController::GameController() : m_loop(*this) {}

GameScreenController* GameController::screenController() const { return GameScreenController::sharedScreenController(); }

void GameController::showScreen(int screen)
{
    if (GameScreenController* shell = screenController()) shell->showManagementScreen(screen);
}

bool GameController::trainerIsRunning() const
{
    // No tutorial counts as no trainer, so callers that got true may use sharedTutorial() without
    // another null check.
    const Tutorial* tutorial = Tutorial::sharedTutorial();
    return tutorial && tutorial->isTrainer();
}

void GameController::saveGame(bool kept)
{
    Game& game = Game::sharedGame();
    // The files are written on the save writer's thread; the player hears of a failure when it
    // is known.
    SaveManager::SaveRequest request;
    // Exactly one of the two flags is set: saveGame(false) asks for the snapshot, saveGame(true)
    // for the kept save.
    request.snapshot = !kept;
    request.kept = kept;
    // One handler serves both ways of failing: a save refused at once, reported through the return
    // value and why, and one that fails later on the writer. It captures nothing, so it can run
    // after this call has returned.
    const auto failed = [](const QString& why) { Log::error(QStringLiteral("GameController: the game was not saved: %1").arg(why)); };
    QString why;
    if (!SaveManager::sharedManager().saveGameInBackground(game.slotGame(), request, failed, &why)) failed(why);
}

void GameController::advanceTurn()
{
    if (trainerIsRunning()) {
        advanceTrainer();
        saveGame(false);
        return;
    }
    m_loop.advanceTurn();
}

void GameController::endScriptWithWinLose(int winLose)
{
    // The overlay is closed before the loop goes on, because the loop may show the next item at
    // once and a later close would take that one down.
    if (GameScreenController* shell = screenController()) shell->closeOverlay();
    m_loop.endScriptWithWinLose(winLose);
}

// --- The loop's shell ---------------------------------------------------------------------------

bool GameController::trainerTakesPass()
{
    if (!trainerIsRunning()) return false;
    const TrainerTopic* topic = Tutorial::sharedTutorial()->trainerTopic();
    if (topic && topic->advanceAfter()) {
        advanceTrainer();
        saveGame(false);
    }
    // The pass is claimed whenever the trainer runs, even if the topic does not advance on it.
    return true;
}

void GameController::itemComing(const QueueItemPtr& item)
{
    // The pictures the item opens on start decoding on a worker now, while the game is saved
    // and the item's screen is built: a scene's first picture as its words name it, a battle's
    // outcome pictures. The scene asks for its picture by name when it shows.
    Game& game = Game::sharedGame();
    const int kind = item->type();
    QStringList pictures;
    // scriptExists() is asked first, so the words are looked up only for a scene the game has.
    if ((kind == kQueueScene || kind == kQueueQuest || kind == kQueueIntroduction) && game.scriptExists(item->name())) {
        QString picture = LeadingPictureOfScene(game.scripts().sceneWords(item->name()));
        // Here the scene names a variable rather than a picture, so the name is replaced by that
        // variable's value.
        if (picture.compare(QLatin1String("endGamePicture"), Qt::CaseInsensitive) == 0) picture = Game::stringVariable(QStringLiteral("endGamePicture"));
        pictures << picture;
    } else if (kind == kQueueBattleResults) {
        pictures << game.outcomeNameFor(-1) << game.outcomeNameFor(1);
    }
    for (const QString& picture : std::as_const(pictures))
        if (!picture.isEmpty()) DecodeChapterImageElsewhere(game, picture);
}

void GameController::willShowItem()
{
    GameUI::setDashboardView(1, true);
    GameUI::hideAllDescriptions();
}

void GameController::showScene(const QueueItemPtr& item)
{
    if (GameScreenController* shell = screenController()) shell->showScene(item->name(), item->type(), true);
}

void GameController::showNews(const QueueItemPtr& item, const QueueItemPtr&)
{
    if (GameScreenController* shell = screenController()) shell->showNews(item->name(), item->type());
}

void GameController::showRaid(const QueueItemPtr&, int message)
{
    GameScreenController* shell = screenController();
    if (!shell) return;
    Game& game = Game::sharedGame();
    // As for the headless player: a herd raid may end before any fighting, told as news.
    if (Combat* battle = game.battle(); battle && !battle->shouldProceedToBattle()) {
        // The name is copied before cancelRaid(), so nothing is read from the battle after the
        // raid is cancelled.
        const QString news = battle->resultScript();
        game.cancelRaid();
        if (game.scriptExists(news)) {
            shell->showNews(news, kQueueNews);
            return;
        }
        // With no news to show, no overlay would open whose end could move the loop on. The item
        // is therefore released and its script ended right here.
        game.setCurrentlyInteracting(nullptr);
        m_loop.endScriptWithWinLose(game.winLose());
        return;
    }
    if (Combat* battle = game.battle()) {
        battle->arriveAtDestination();
        // The battle's picture decodes on a worker while its screen is built.
        DecodeChapterImageElsewhere(game, battle->picture());
    }
    shell->showRaid(message);
}

void GameController::showBattleResults(const QueueItemPtr& item)
{
    if (GameScreenController* shell = screenController()) shell->showBattleResults(item->name(), item->type());
}

void GameController::showScreen(int screen, bool animated)
{
    if (GameScreenController* shell = screenController()) shell->showManagementScreen(screen, animated);
}

void GameController::saveGame(TurnSavePoint point)
{
    // The comparison yields a bool, so this calls the static overload and not itself. Each save
    // point other than YearKept writes the snapshot.
    saveGame(point == TurnSavePoint::YearKept);
    // The window going inactive may be the program's end: that save is on the disk before
    // the call returns.
    if (point == TurnSavePoint::Deactivating) SaveManager::sharedManager().waitForWrites();
}

// --- The trainer ----------------------------------------------------------------------------------

void GameController::advanceTrainer()
{
    Tutorial* tutorial = Tutorial::sharedTutorial();
    Log::message(QStringLiteral("advanceTrainer, topic = %1")
                     .arg(UserDefaults::standardUserDefaults().integerForKey(QString::fromLatin1(kTrainerIndexSetting))));
    if (!tutorial || !tutorial->isTrainer()) {
        Log::error(QStringLiteral("advanceTrainer: the trainer is not running"));
        return;
    }
    const TrainerTopic* topic = tutorial->trainerTopic();
    Game& game = Game::sharedGame();
    // The final topic ends the trainer game. Its results go to the tutorial first; then the game
    // is told not to save and its files are closed before the chapter's saved games are deleted.
    if (topic && topic->isFinal()) {
        QVariantMap parameters{{QStringLiteral("firstGod"), Game::integerVariable(QStringLiteral("qaFirstGod"))}};
        if (game.chapterCode() == 2) {
            parameters.insert(QStringLiteral("virtue"), Game::integerVariable(QStringLiteral("qaVirtue")));
        } else {
            // The cast gives null if the variable holds no clan; "enemy" is then sent as an empty
            // string.
            const auto* enemy = dynamic_cast<const Clan*>(Game::clanVariable(QStringLiteral("qaAncestralEnemy")));
            parameters.insert(QStringLiteral("enemy"), enemy ? enemy->stereotype() : QString());
        }
        tutorial->trainerCompletedWithParameters(parameters);
        game.setDoNotSave(true);
        game.closeFiles();
        SaveManager::sharedManager().deleteAllSavedGamesForChapterID(game.chapterID());
        if (GameScreenController* shell = screenController()) shell->unwindToMainMenu();
        return;
    }
    // Puts the snapshot off until setTutorialIndex() has run below, so that it holds the new
    // topic's index.
    bool save = false;
    const QString completed = topic ? topic->completed() : QString();
    if (completed.isEmpty()) {
    } else if (completed == QLatin1String("Questionnaire")) {
        game.completeQuestionnaire();
        // The kept save is requested before the turn advances, so it is asked for with the
        // questionnaire just completed.
        saveGame(true);
        game.advanceTurn();
        save = true;
    } else if (completed == QLatin1String("EndScript")) {
        m_loop.endScriptWithWinLose(0);
    } else if (completed == QLatin1String("CheckQueue")) {
        // The game advances first, so a scene queued by that turn can be dispatched on the next
        // line.
        game.advanceTurn();
        m_loop.dispatchSceneIfAny();
        saveGame(false);
    } else if (completed == QLatin1String("ClearOtherClan")) {
        Game::setVariableToInteger(QStringLiteral("otherClan"), 0);
        save = true;
    } else if (completed == QLatin1String("Snapshot")) {
        save = true;
    } else {
        Log::error(QStringLiteral("Unknown completed %1").arg(completed));
    }
    // Independent of the completed word: a CheckQueue topic that also has this flag advances the
    // game twice.
    if (topic && topic->advanceTurn()) game.advanceTurn();
    tutorial->hide();
    if (GameScreenController* shell = screenController()) shell->hideTutorial();
    const int next = tutorial->advanceTrainer();
    if (auto* trainer = dynamic_cast<TrainerGame*>(&game)) trainer->setTutorialIndex(next);
    if (save) saveGame(false);
    updateToTrainerFromTutorial(true);
}

void GameController::updateToTrainerFromTutorial(bool fromTutorial)
{
    Tutorial* tutorial = Tutorial::sharedTutorial();
    const TrainerTopic* topic = tutorial ? tutorial->trainerTopic() : nullptr;
    if (!topic) return;
    Game& game = Game::sharedGame();
    // f starts as "the player came from the tutorial" and later also means "a scene was
    // dispatched". While it is true, the topic is not skipped.
    bool f = fromTutorial;
    const int screen = topic->screen();
    if (screen == screen_Intro || screen == screen_Scene) {
        bool dispatched = false;
        if (!topic->script().isEmpty() && !f) {
            // A topic can be entered again, for instance when the game screen starts, so its
            // script is queued only if it is not waiting already.
            if (!game.queue().isInQueue(topic->script())) game.queueScript(topic->script(), -7);
        } else if (game.currentlyInteracting() && !f) {
            m_loop.dispatchScript(game.currentlyInteracting(), false);
            dispatched = true;
        }
        if (!dispatched) {
            const bool d = topic->immediate() && f;
            // When f is already true, the || stops before dispatchSceneIfAny(), so coming from the
            // tutorial dispatches nothing here.
            if (!topic->continueStays() && !d) f = f || m_loop.dispatchSceneIfAny();
            if (!f && !d) {
                // Nothing came up for this topic, so it is passed over. With fromTutorial false
                // and an empty queue, f and d are both false; the index moves on and the method
                // calls itself, until a topic holds or none is left.
                const int next = tutorial->advanceTrainer();
                if (auto* trainer = dynamic_cast<TrainerGame*>(&game)) trainer->setTutorialIndex(next);
                updateToTrainerFromTutorial(false);
                return;
            }
        }
    } else if (screen != 0) {
        // A fresh start always shows the topic's screen. Coming from the tutorial, the player
        // stays on the present screen unless the topic switches, and that screen is only told to
        // update.
        if (!f || topic->switchToScreen()) showScreen(screen);
        else NotificationCenter::defaultCenter().post(QString::fromLatin1(kUpdateUINotification));
    }
    // A topic with both text and guide shows the text alone.
    if (!topic->text().isEmpty()) {
        if (GameScreenController* shell = screenController()) shell->showTutorial();
    } else if (!topic->guide().isEmpty()) {
        tutorial->showNote(topic->guide(), 0);
    }
}

void GameController::screenChanged(const Notification& note)
{
    if (!trainerIsRunning()) return;
    const TrainerTopic* topic = Tutorial::sharedTutorial()->trainerTopic();
    const int screen = note.userInfo.value(QStringLiteral("screen")).toInt();
    // Opening the controls does not end a topic, even one whose allow() names that screen.
    if (topic && screen != screen_Controls && screen == topic->allow()) {
        advanceTrainer();
        saveGame(false);
    }
}
