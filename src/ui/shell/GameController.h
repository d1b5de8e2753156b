// The game screen's turn loop: the one loop of the game (TurnLoop), shown on the game screen.
// Every decision of the player ends with advanceTurn() (the season button first asks for the
// whole season); the Sacred Time screen leaves through advanceFromSacredTime(), the intro
// screen through advanceFromQuestionnaire(), and every scene screen ends with
// endScriptWithWinLose(). What is due is shown by the game screen (GameScreenController); the
// player answers it there. While the trainer runs, the loop advances by the trainer's topics.
// Main thread only.
#pragma once

#include "game/TurnLoop.h"

#include "platform/NotificationCenter.h"

class GameScreenController;
class Game;

class GameController : private TurnLoopShell {
public:
    // The one controller, made on first use; it then observes "Vh:Screen" for the trainer.
    static GameController& sharedController();

    // --- The loop (TurnLoop) -----------------------------------------------------------------
    void advanceTurn();
    void checkForScenesAndAdvance() { m_loop.checkForScenesAndAdvance(); }
    bool dispatchSceneIfAny() { return m_loop.dispatchSceneIfAny(); }
    void dispatchScript(const QueueItemPtr& item, bool animated) { m_loop.dispatchScript(item, animated); }
    // A scene (or the news, battle or results overlay) is over.
    void endScriptWithWinLose(int winLose);
    void advanceFromSacredTime() { m_loop.advanceFromSacredTime(); }
    void advanceFromQuestionnaire() { m_loop.advanceFromQuestionnaire(); }
    void checkForNextManagementScreen() { m_loop.checkForNextManagementScreen(); }
    void saveBeforeDeactivating() { m_loop.saveBeforeDeactivating(); }
    // Shows a screen by number on the game screen.
    void showScreen(int screen);
    // The game screen, or null while none is up.
    GameScreenController* screenController() const;

    // --- The trainer ---------------------------------------------------------------------------
    // Ends the current trainer topic and moves to the next.
    void advanceTrainer();
    // Brings the game to the current trainer topic (the game screen calls it when it starts).
    void updateToTrainer() { updateToTrainerFromTutorial(false); }
    void updateToTrainerFromTutorial(bool fromTutorial);
    // "Vh:Screen": the trainer's topic that waits for that screen ends.
    void screenChanged(const Notification& note);

    // --- State ---------------------------------------------------------------------------------
    bool advancingEntireSeason() const { return m_loop.advancingEntireSeason(); }
    void setAdvancingEntireSeason(bool on) { m_loop.setAdvancingEntireSeason(on); }
    bool advancingFromSacredTime() const { return m_loop.advancingFromSacredTime(); }
    void setAdvancingFromSacredTime(bool on) { m_loop.setAdvancingFromSacredTime(on); }
    bool priorityScene() const { return m_loop.priorityScene(); }
    void setPriorityScene(bool on) { m_loop.setPriorityScene(on); }
    int currentScreen() const { return m_loop.currentScreen(); }
    void setCurrentScreen(int screen) { m_loop.setCurrentScreen(screen); }
    int lastManagementScreen() const { return m_loop.lastManagementScreen(); }
    void setLastManagementScreen(int screen) { m_loop.setLastManagementScreen(screen); }
    const QString& mostRecentScene() const { return m_loop.mostRecentScene(); }
    void setMostRecentScene(const QString& name) { m_loop.setMostRecentScene(name); }
    TurnLoop& loop() { return m_loop; }

    // Writes the snapshot (or, with `kept`, the year's kept save) of the shared game.
    static void saveGame(bool kept);

private:
    GameController();
    bool trainerIsRunning() const;

    // The loop's shell: the game screen shows what is due.
    bool trainerTakesPass() override;
    void itemComing(const QueueItemPtr& item) override;
    void willShowItem() override;
    void showScene(const QueueItemPtr& item) override;
    void showNews(const QueueItemPtr& item, const QueueItemPtr& herdRaid) override;
    void showRaid(const QueueItemPtr& item, int message) override;
    void showBattleResults(const QueueItemPtr& item) override;
    void showScreen(int screen, bool animated) override;
    void saveGame(TurnSavePoint point) override;

    TurnLoop m_loop;
};
