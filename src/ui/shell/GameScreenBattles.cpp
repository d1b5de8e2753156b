// The game screen's overlays that the turn loop and the scenes ask for: the news panel, the
// battle screen behind its flash, the battle results, and the way back from them.
#include "ui/shell/GameScreenController.h"

#include "combat/Combat.h"
#include "game/Game.h"
#include "game/GameTypes.h"
#include "platform/NotificationCenter.h"
#include "script/Script.h"
#include "ui/scene/BattleController.h"
#include "ui/scene/BattleResultsController.h"
#include "ui/scene/NewsController.h"
#include "ui/screens/ManagementMenuController.h"
#include "ui/shell/GameController.h"
#include "ui/shell/GuidanceController.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/SmallViews.h"
#include "ui/toolkit/UIView+Corvel.h"
#include "ui/tutorial/Tutorial.h"
#include "ui/tutorial/TutorialView.h"
#include "utilities/AchievementsVh.h"
#include "utilities/Log.h"
#include "utilities/VarnholSound.h"

namespace gamescreenbattles {

void hideTutorialCard()
{
    if (Tutorial* tutorial = Tutorial::sharedTutorial()) tutorial->hide();
}

}  // namespace gamescreenbattles

void GameScreenController::showOverlay(BaseController* overlay)
{
    overlay->setParent(this);
    overlay->setGeometry(rect());
    gamescreenbattles::hideTutorialCard();
    showBlackdrop(true, 2, true);
    m_newsBlackdrop->raise();
    overlay->show();
    overlay->raise();
    if (auto* panel = qobject_cast<InteractiveController*>(overlay)) panel->ensureViewLoaded();
    QPointer<BaseController> weak(overlay);
    overlay->transitionIn(true, true, [weak] {
        if (!weak) return;
        weak->didAnimateIn();
        // A tip card that came up with the panel keeps the keys the panel's arrival took.
        if (Tutorial* tutorial = Tutorial::sharedTutorial())
            if (TutorialView* card = tutorial->currentView()) card->reclaimFocus();
    });
    overlay->setFocus();
    if (m_tutorialView) m_tutorialView->raise();
}

void GameScreenController::showNews(const QString& name, int kind)
{
    const Tutorial* tutorial = Tutorial::sharedTutorial();
    if (!(tutorial && tutorial->isTrainer())) AchievementsVh::sharedManager().authenticateWithCompletion({});
    putBackThePageBeneathNews();
    m_sceneName = name;
    if (m_newsScreen) {
        m_newsScreen->hide();
        m_newsScreen->deleteLater();
    }
    // The news has no screen number of its own: it is no scene page, and the tips of the scene
    // screen are not its to show.
    auto* news = new NewsController(name, kind);
    m_newsScreen = news;
    showOverlay(news);
}

void GameScreenController::putBackThePageBeneathNews()
{
    // Inside a scene's own turn (a raid it sends out) the screen beneath is the scene's.
    if (Script::nestedUI()) return;
    Game& game = Game::sharedGame();
    GameController& loop = GameController::sharedController();
    const int shown = loop.currentScreen();
    const ScreenInfo* shownRow = infoForScreen(shown);
    const bool dialog = shownRow && !shownRow->isManagementScreen && shownRow->transition == transition_Dialog;
    const bool pastSacredTime = shown == screen_SacredTime && game.season() != kSacredTime;
    if (!dialog && !pastSacredTime) return;
    int page = loop.lastManagementScreen();
    if (page == screen_FirstOfYear) GameUI::setDashboardView(1, true);
    if (page == screen_FirstOfYear || (page == screen_SacredTime && game.season() != kSacredTime) || page <= 0) page = screen_Clan;
    const ScreenInfo* row = infoForScreen(page);
    if (!row || !row->className || !row->isManagementScreen) return;
    // The page comes at once in the old screen's place, its advice gone with it; the news over it.
    if (m_screen) m_screen->hideAdviceAnimated(false);
    GameUI::hideAllDescriptions();
    installScreenController(screenToShow(page, *row), m_screenContainer, *row, 3, false);
    loop.setCurrentScreen(page);
    game.setCurrentScreen(page);
    if (m_menu) m_menu->setCurrentScreen(page);
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kUpdateUINotification));
}

void GameScreenController::showBattleResults(const QString& name, int kind)
{
    AchievementsVh::sharedManager().authenticateWithCompletion({});
    m_sceneName = name;
    if (m_resultsScreen) {
        m_resultsScreen->hide();
        m_resultsScreen->deleteLater();
    }
    auto* results = new BattleResultsController(name, kind);
    m_resultsScreen = results;
    showOverlay(results);
}

void GameScreenController::showRaid(int message)
{
    Log::message(QStringLiteral("showRaid %1").arg(message));
    AchievementsVh::sharedManager().authenticateWithCompletion({});
    GameUI::hideAllDescriptions();
    HoldMusicForScene();
    const bool nested = Script::nestedUI();
    QPointer<QWidget> oldNews = m_newsScreen.data();
    QPointer<QWidget> oldScreen = m_screen.data();
    if (nested) {
        m_screenBeforeRaid = m_screen;
        oldScreen = nullptr;
    }
    GameController::sharedController().setCurrentScreen(screen_Raid);
    auto* battle = new BattleController(message);
    battle->setParent(this);
    battle->setGeometry(rect());
    battle->hide();
    m_screen = battle;
    gamescreenbattles::hideTutorialCard();
    const double multiple = GameUI::durationMultiple();
    const auto constant = [multiple](const char* key) { return GameUI::constant(QString::fromLatin1(key)) * multiple; };
    const bool offense = message == kDoOffensiveBattle;
    QPointer<GameScreenController> self(this);
    QPointer<BattleController> weak(battle);
    flashIn(constant(offense ? "battleFlashIn" : "timePassFadeIn"), constant(offense ? "battleFlashHang" : "timePassHang"),
            [self, weak, nested, oldNews, oldScreen] {
                PlayPendingMusic();
                if (!self || !weak) return;
                weak->show();
                weak->raise();
                weak->ensureViewLoaded();
                if (!nested) {
                    self->m_guidance->hideStripForRaid();
                    self->showBlackdrop(false, 0, false);
                    if (oldNews) {
                        oldNews->hide();
                        oldNews->deleteLater();
                    }
                    if (oldScreen && oldScreen != weak.data()) GameScreenController::letGo(oldScreen);
                }
                self->m_newsScreen = nullptr;
                weak->didAnimateIn();
            },
            constant(offense ? "battleFlashOut" : "timePassFadeOut"), {});
    m_lastTransition = transition_Battle;
}

void GameScreenController::endRaid()
{
    Game& game = Game::sharedGame();
    if (m_screenBeforeRaid) {
        // Back to the scene the battle interrupted, which goes on with the battle's outcome.
        QPointer<BaseController> battle = m_screen;
        showBlackdrop(false, 0, true);
        if (battle) UIViewCorvel::removeFromSuperviewWithFade(battle);
        if (m_resultsScreen) {
            m_resultsScreen->hide();
            m_resultsScreen->deleteLater();
        }
        m_screen = m_screenBeforeRaid;
        m_screenBeforeRaid = nullptr;
        GameController::sharedController().setCurrentScreen(screen_Scene);
        if (auto* scene = qobject_cast<InteractiveController*>(m_screen.data())) scene->continueSceneFromBattle();
        return;
    }
    // The raid is over: the game no longer holds it or waits on it.
    game.cancelRaid();
    game.setCurrentlyInteracting(nullptr);
    GameController::sharedController().endScriptWithWinLose(game.winLose());
}

void GameScreenController::endCattleRaid()
{
    auto* scene = qobject_cast<InteractiveController*>(m_screen.data());
    if (!scene) return;
    // The raid's news has closed: it goes, and the scene behind it takes the keys and clicks again.
    closeOverlay();
    showBlackdrop(false, 0, true);
    scene->continueSceneFromBattle();
}

void GameScreenController::closeOverlay()
{
    bool shown = false;
    for (QPointer<BaseController>* overlay : {&m_newsScreen, &m_resultsScreen}) {
        if (!*overlay) continue;
        (*overlay)->hide();
        (*overlay)->deleteLater();
        *overlay = nullptr;
        shown = true;
    }
    if (shown) showBlackdrop(false, 0, true);
}
