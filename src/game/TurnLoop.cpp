// The turn loop shared by the game screen and the headless player.
#include "game/TurnLoop.h"

#include "combat/Combat.h"
#include "combat/CombatTypes.h"
#include "game/Game.h"
#include "game/GameTypes.h"
#include "model/Clan.h"
#include "platform/Assert.h"
#include "platform/NotificationCenter.h"
#include "script/Chapter.h"
#include "script/QueueKinds.h"
#include "script/SceneQueue.h"
#include "script/ScriptTypes.h"
#include "utilities/Log.h"

namespace turnloop {

// A chapter that keeps queuing due items without end would hold the loop for ever: after this
// many passes in one run the loop stops and says so.
constexpr int kMaxPassesPerRun = 1000;

const QString& updateUINotificationName()
{
    static const QString name = QString::fromLatin1(kUpdateUINotification);
    return name;
}

}  // namespace turnloop

TurnLoop::TurnLoop(TurnLoopShell& shell, Game* game) : m_shell(shell), m_game(game) {}

Game& TurnLoop::game() const { return m_game ? *m_game : Game::sharedGame(); }

void TurnLoop::advanceTurn()
{
    Game& g = game();
    m_advancingFromSacredTime = false;
    // A decision that fought its battle at once (the player clan's own raid) has prepared the
    // turn already.
    if (g.timeOfLastCheck() != g.time()) g.aboutToAdvanceTurn();
    checkForScenesAndAdvance();
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.post(turnloop::updateUINotificationName());
    center.post(QStringLiteral("Vh:Dashboard"));
}

void TurnLoop::checkForScenesAndAdvance()
{
    if (m_inPass) {
        m_passRequested = true;
        return;
    }
    struct PassGuard {
        bool& flag;
        ~PassGuard() { flag = false; }
    } guard{m_inPass};
    m_inPass = true;
    int passes = 0;
    do {
        m_passRequested = false;
        if (++passes > turnloop::kMaxPassesPerRun) {
            Log::error(QStringLiteral("checkForScenesAndAdvance: still going after %1 passes").arg(turnloop::kMaxPassesPerRun));
            return;
        }
        runPass();
    } while (m_passRequested);
}

void TurnLoop::runPass()
{
    if (m_shell.trainerTakesPass()) return;
    Game& g = game();
    SceneQueue& queue = g.queue();
    // A priority scene on the first turn of a season ends a whole-season advance.
    if (queue.prioritySceneIsFirst() && g.turnInYear() % 2 == 1) m_advancingEntireSeason = false;
    if (dispatchSceneIfAny()) return;  // the loop resumes when that item is over
    NotificationCenter::defaultCenter().post(turnloop::updateUINotificationName(), this);
    if (m_advancingEntireSeason) {
        m_advancingEntireSeason = false;
        if (g.turnInYear() % 2 == 1) {
            g.advanceTurn();
            g.aboutToAdvanceTurn();
        }
        m_passRequested = true;
        return;
    }
    if (m_priorityScene || m_advancingFromSacredTime) {
        m_priorityScene = false;
    } else {
        g.advanceTurn();
    }
    if (queue.prioritySceneIsFirst()) {
        m_priorityScene = true;
        m_passRequested = true;
        return;
    }
    m_advancingFromSacredTime = false;
    m_shell.saveGame(TurnSavePoint::EndOfPass);
    if (g.season() == kSacredTime) {
        m_shell.saveGame(TurnSavePoint::YearKept);
        m_shell.showScreen(kSacredTimeScreen, true);
        return;
    }
    checkForNextManagementScreen();
    if (m_lastManagementScreen == 0 || m_lastManagementScreen == kSceneScreen || m_lastManagementScreen == kSpiritquestScreen) {
        Log::message(QStringLiteral("Error in checkForScenesAndAdvance, lastManagementScreen=%1").arg(m_lastManagementScreen));
        m_lastManagementScreen = kClanScreen;
    }
    m_shell.showScreen(m_lastManagementScreen, true);
}

bool TurnLoop::raidCalledOff(const QueueItem& item, bool checkThreat) const
{
    const Clan* raider = Clan::clanWithIndexIfAny(item.clan());
    if (!raider) return false;
    if (Game::variableHoldsClan(QStringLiteral("peaceBond"), *raider)) {
        Log::message(QStringLiteral("Raid by %1 cancelled due to peaceBond").arg(raider->name()));
        return true;
    }
    if (checkThreat && Game::variableHoldsClan(QStringLiteral("cancelRaids"), *raider)
        && !Game::variableHoldsClan(QStringLiteral("warThreat"), *raider)) {
        Log::message(QStringLiteral("Raid by %1 cancelled due to cancelRaids").arg(raider->name()));
        return true;
    }
    return false;
}

bool TurnLoop::dispatchSceneIfAny()
{
    Game& g = game();
    SceneQueue& queue = g.queue();
    g.checkForUntenableGame();
    const QueueItemPtr item = queue.runnableItemConvertedToSceneWithOSL(g.osl());
    if (item) Log::message(QStringLiteral("dispatchSceneIfAny %1.%2 %3").arg(g.year()).arg(g.turnInYear()).arg(item->description()));
    if (item && item->isRaid() && raidCalledOff(*item, true)) {
        // The item itself goes (raids share their queue name, so not the first of that name).
        queue.dequeueItem(item);
        return dispatchSceneIfAny();
    }
    const int kind = item ? item->type() : kQueueCode;
    if (item && (kind == kQueueScene || kind == kQueueNews || kind == kQueueInteractiveNews) && !g.scriptIsStillValid(*item)) {
        Log::message(QStringLiteral("NOT running %1, scriptIsStillValid failed!").arg(item->name()));
        queue.dequeueItem(item);
        Log::flush();
        g.cancelRaid();
        return false;
    }
    Log::flush();
    if (!item) {
        g.cancelRaid();
        return false;
    }
    g.setVariablesForQueueItem(*item);
    queue.dequeueItem(item);
    g.setCurrentlyInteracting(item);
    m_shell.itemComing(item);
    m_shell.saveGame(TurnSavePoint::BeforeItem);
    dispatchScript(item, true);
    return true;
}

void TurnLoop::continueAfterPassingOver(const QueueItemPtr& item, bool tellShell)
{
    // Nothing will end this item: the game is not left waiting for it.
    game().setCurrentlyInteracting(nullptr);
    if (tellShell) m_shell.passedOver(item);
    checkForScenesAndAdvance();
}

void TurnLoop::dispatchScript(const QueueItemPtr& queued, bool animated)
{
    Q_UNUSED(animated);
    Game& g = game();
    const int when = g.time();
    m_shell.willShowItem();
    if (queued->isRaid()) {
        if (raidCalledOff(*queued, false)) {
            continueAfterPassingOver(queued, false);
            return;
        }
        if (!Clan::clanWithIndexIfAny(queued->clan()) || !Clan::playerClanIfAny()) {
            Log::message(QStringLiteral("dispatchScript: no battle for %1").arg(queued->description()));
            continueAfterPassingOver(queued, true);
            return;
        }
    }
    QueueItemPtr item = queued;
    QueueItemPtr herdRaid;
    if (queued->type() == type_CattleRaid) {
        item = g.processCattleRaid(queued);
        if (!item->isRaid()) herdRaid = queued;
    }
    const int kind = item->type();
    switch (kind) {
    case kQueueScene:
    case kQueueQuest:
    case kQueueIntroduction:
        Log::script(item->name(), when);
        m_mostRecentScene = item->name();
        m_shell.showScene(item);
        return;
    case kQueueNews:
    case kQueueInteractiveNews:
        Log::script(item->name(), when);
        m_shell.showNews(item, herdRaid);
        return;
    case type_Raid:
    case type_CattleRaid:
    case type_HonorRaid: {
        // An honour raid on the clan is fought as the others are: a raid never vanishes unseen.
        const QString name = QStringLiteral("Raid%1 %2").arg(kind).arg(Clan::clanWithIndex(item->clan())->name());
        g.prepareForRaid(*item);
        Log::script(name, when);
        m_mostRecentScene = name;
        const int message = kind == type_Raid ? kDoDefensiveBattle : kind == type_CattleRaid ? kDoDefensiveCattleRaid : kDoDefensiveHonorRaid;
        m_shell.showRaid(item, message);
        return;
    }
    case kQueueBattleResults:
        m_shell.showBattleResults(item);
        return;
    case kQueueCode:
        VH_ASSERT(false, QStringLiteral("code (%1) not pre-run").arg(item->description()));
        return;
    default:
        // Any other kind (a mission's own entry) is not shown.
        Log::message(QStringLiteral("dispatchScript: %1 is not shown").arg(item->description()));
        continueAfterPassingOver(item, true);
        return;
    }
}

void TurnLoop::showEndScreen(int winLose)
{
    if (winLose < 0) m_shell.showScreen(kLostScreen, true);
    else m_shell.showScreen(game().chapterCode() == 2 ? kWonScreen : kVictoryScreen, true);
}

void TurnLoop::endScriptWithWinLose(int winLose)
{
    game().endScene();
    m_shell.saveGame(TurnSavePoint::AfterScene);
    if (winLose == 0) {
        checkForScenesAndAdvance();
        return;
    }
    showEndScreen(winLose);
    m_advancingFromSacredTime = false;
    m_priorityScene = false;
}

void TurnLoop::advanceFromSacredTime()
{
    Game& g = game();
    m_lastManagementScreen = kFirstOfYearScreen;
    checkForNextManagementScreen();
    g.checkForRumor();
    g.advanceTurn();
    g.setCurrentScreen(kFirstOfYearScreen);
    m_advancingEntireSeason = false;
    m_advancingFromSacredTime = true;
    if (dispatchSceneIfAny()) return;  // no time passes after the new year's first scenes
    NotificationCenter::defaultCenter().post(turnloop::updateUINotificationName(), this);
    m_advancingFromSacredTime = false;
    m_shell.showScreen(kFirstOfYearScreen, true);
    m_shell.saveGame(TurnSavePoint::LeftSacredTime);
}

void TurnLoop::advanceFromQuestionnaire()
{
    Game& g = game();
    if (g.chapter().startsWithProlog()) {
        // The questionnaire leaves the game in Sacred Time: no time passes after the prologue
        // before the Sacred Time screen shows.
        const bool inSacredTime = g.season() == kSacredTime;
        if (inSacredTime) m_advancingFromSacredTime = true;
        if (dispatchSceneIfAny()) return;
        if (inSacredTime) m_advancingFromSacredTime = false;
    }
    // Nothing to show (or no prologue): the Sacred Time screen, so the game never waits for a
    // scene that will not come.
    m_shell.showScreen(kSacredTimeScreen, true);
}

void TurnLoop::checkForNextManagementScreen()
{
    const QString name = QStringLiteral("nextManagementScreen");
    const int next = Game::integerVariable(name);
    if (next == 0) return;
    m_lastManagementScreen = next;
    Game::setVariableToInteger(name, 0);
}

void TurnLoop::saveBeforeDeactivating()
{
    Game& g = game();
    if (!g.isInSavableState()) {
        Log::message(QStringLiteral("NOT saving, currentlyInteracting=%1").arg(g.currentlyInteracting()->description()));
        return;
    }
    if (const Combat* battle = g.battle(); battle && battle->state() != state_Final) {
        Log::message(QStringLiteral("NOT saving, %1").arg(battle->description()));
        return;
    }
    if (g.winLose() != 0) return;
    int screen = m_currentScreen;
    const bool keeps = (screen >= 0 && screen <= kSacredTimeScreen) || screen == kSceneScreen || screen == kSpiritquestScreen
                       || screen == kLostScreen || screen == kVictoryScreen || screen == kWonScreen;
    if (!keeps) screen = m_lastManagementScreen;
    g.setCurrentScreen(screen);
    m_shell.saveGame(TurnSavePoint::Deactivating);
}

int TurnLoop::dispatchDueItems()
{
    // Requests to run the loop, made by scenes that end at once, are held while the items are
    // taken here one after another.
    const bool wasInPass = m_inPass;
    const bool wasRequested = m_passRequested;
    struct Restore {
        TurnLoop& loop;
        bool inPass;
        bool requested;
        ~Restore()
        {
            loop.m_inPass = inPass;
            loop.m_passRequested = requested;
        }
    } restore{*this, wasInPass, wasRequested};
    m_inPass = true;
    int shown = 0;
    for (int i = 0; i < turnloop::kMaxPassesPerRun; ++i) {
        if (!dispatchSceneIfAny()) return shown;
        ++shown;
    }
    Log::error(QStringLiteral("dispatchDueItems: still runnable after %1 items").arg(turnloop::kMaxPassesPerRun));
    return shown;
}
