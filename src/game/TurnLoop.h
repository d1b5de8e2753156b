// The turn loop: after every decision of the player the world prepares the turn, the queued
// scenes, news, raids and battle results are taken one at a time and handed to whoever shows
// them, time moves on when nothing is due, the game is saved at its fixed points, and the
// player returns to a management screen (or the Sacred Time screen at the year's end).
//
// The loop holds no rules: the clock, the queue and the variables are the game's. Who shows an
// item and answers it is the shell's business (TurnLoopShell): the game screen shows it and the
// player answers, later, by ending the scene; the headless player plays it to its end at once.
// Both end a scene through endScriptWithWinLose(), which runs the loop on. A shell that answers
// at once re-enters the loop from inside it: that request is taken as "run the loop again" by
// the pass already running, so the loop never grows the stack by a level per scene.
#pragma once

#include "script/QueueItem.h"

#include <QString>

class Game;

// Where the loop saves: which save and why. Shells keep each as they see fit (the game screen
// writes every one; the headless player keeps one snapshot per turn, at the end of the pass).
enum class TurnSavePoint {
    BeforeItem,       // the snapshot just before an item shows (the item already off the queue)
    AfterScene,       // the snapshot after a scene ended
    EndOfPass,        // the snapshot when time has moved on and nothing is left to show
    YearKept,         // the kept save of the year, when a pass ends in Sacred Time
    LeftSacredTime,   // the snapshot after leaving Sacred Time with nothing due
    Deactivating,     // the snapshot when the program goes to the background
};

// What the loop asks of the side that shows its items.
class TurnLoopShell {
public:
    virtual ~TurnLoopShell() = default;

    // The trainer replaces the loop's pass by its own step while it runs; answers whether it
    // did (then the pass does nothing more).
    virtual bool trainerTakesPass() { return false; }
    // The item the loop will show next, chosen and off the queue, before the save that precedes
    // it and before anything of it runs: a shell that shows pictures may start preparing its own.
    virtual void itemComing(const QueueItemPtr& item) {}
    // Before an item shows: the management screens' dashboard back to its first view, every
    // balloon closed.
    virtual void willShowItem() {}
    // A scene, quest or introduction (kinds 1, -3, -14), off the queue and the current
    // interaction. Its end comes back through endScriptWithWinLose(), or, for the chapter's
    // opening, advanceFromQuestionnaire().
    virtual void showScene(const QueueItemPtr& item) = 0;
    // News (kinds -2, -12). `herdRaid` is the herd raid nobody saw coming that became this news
    // (null for any other news).
    virtual void showNews(const QueueItemPtr& item, const QueueItemPtr& herdRaid) = 0;
    // A raid on the player clan whose battle the game has prepared (`message` 6 for a raid, 23
    // for a herd raid).
    virtual void showRaid(const QueueItemPtr& item, int message) = 0;
    virtual void showBattleResults(const QueueItemPtr& item) = 0;
    // An item the loop will not show (a raid without its raider, a kind the loop does not show);
    // the loop goes on by itself.
    virtual void passedOver(const QueueItemPtr& item) {}
    // A screen by number (management screens, Sacred Time, the end screens).
    virtual void showScreen(int screen, bool animated) = 0;
    // Keeps the game at a save point.
    virtual void saveGame(TurnSavePoint point) = 0;
};

class TurnLoop {
public:
    // Screens the loop names.
    static constexpr int kClanScreen = 1;
    static constexpr int kSacredTimeScreen = 10;
    static constexpr int kSceneScreen = 103;
    static constexpr int kSpiritquestScreen = 104;
    static constexpr int kLostScreen = 106;
    static constexpr int kVictoryScreen = 107;
    static constexpr int kWonScreen = 108;
    static constexpr int kFirstOfYearScreen = 1001;

    // A loop over `game`, or over the shared game of the moment when none is given.
    explicit TurnLoop(TurnLoopShell& shell, Game* game = nullptr);

    // --- The loop ---------------------------------------------------------------------------
    // Ends the player's turn: the world prepares it (unless it did already) and the loop runs.
    void advanceTurn();
    // The loop proper: items due are shown one at a time; when none is left time moves on, the
    // snapshot is saved and a management screen (or Sacred Time) shows.
    void checkForScenesAndAdvance();
    // Takes the next runnable item and shows it; true when something was shown.
    bool dispatchSceneIfAny();
    // Shows one item by its kind.
    void dispatchScript(const QueueItemPtr& item, bool animated);
    // A scene is over; `winLose` is the game's outcome (0 going on).
    void endScriptWithWinLose(int winLose);
    // Leaves Sacred Time: the rumour, the year's end, then what the new year brings.
    void advanceFromSacredTime();
    // After the opening's questionnaire: the prologue's scenes, or the Sacred Time screen.
    void advanceFromQuestionnaire();
    // A return screen a scene asked for ("nextManagementScreen") becomes the last management
    // screen.
    void checkForNextManagementScreen();
    // The snapshot when the program goes to the background, unless a scene or battle is under
    // way or the game is over.
    void saveBeforeDeactivating();
    // Shows every item due now, one after another, without letting time pass; answers how many
    // showed. For shells that answer at once (the headless player's own steps and tests).
    int dispatchDueItems();

    // --- State ------------------------------------------------------------------------------
    bool advancingEntireSeason() const { return m_advancingEntireSeason; }
    void setAdvancingEntireSeason(bool on) { m_advancingEntireSeason = on; }
    bool advancingFromSacredTime() const { return m_advancingFromSacredTime; }
    void setAdvancingFromSacredTime(bool on) { m_advancingFromSacredTime = on; }
    bool priorityScene() const { return m_priorityScene; }
    void setPriorityScene(bool on) { m_priorityScene = on; }
    int currentScreen() const { return m_currentScreen; }
    void setCurrentScreen(int screen) { m_currentScreen = screen; }
    int lastManagementScreen() const { return m_lastManagementScreen; }
    void setLastManagementScreen(int screen) { m_lastManagementScreen = screen; }
    const QString& mostRecentScene() const { return m_mostRecentScene; }
    void setMostRecentScene(const QString& name) { m_mostRecentScene = name; }

    Game& game() const;

private:
    // One pass of the loop; asks for another through m_passRequested.
    void runPass();
    // The loop goes on after an item that will not show: the pass running takes it up, or a
    // new one starts. A raid called off is not the shell's business (`tellShell` false).
    void continueAfterPassingOver(const QueueItemPtr& item, bool tellShell);
    // Whether the raid is called off: its raider holds the peace bond, or is among the raids
    // cancelled and not among the war threats (`checkThreat`).
    bool raidCalledOff(const QueueItem& item, bool checkThreat) const;
    void showEndScreen(int winLose);

    TurnLoopShell& m_shell;
    Game* m_game;
    bool m_advancingEntireSeason = false;
    bool m_advancingFromSacredTime = false;
    bool m_priorityScene = false;
    int m_currentScreen = 0;
    int m_lastManagementScreen = 0;
    QString m_mostRecentScene;
    // A pass is running: a request to run the loop is taken up by it.
    bool m_inPass = false;
    bool m_passRequested = false;
};
