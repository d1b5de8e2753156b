// The game screen: its start, its layers, installing screens with their transitions, the
// blackdrops and the flash, and the buttons that switch screens.
#include "ui/shell/GameScreenController.h"

#include "chapters/TrainerGame.h"
#include "game/Game.h"
#include "game/GameTypes.h"
#include "platform/Assert.h"
#include "platform/Bundle.h"
#include "platform/NotificationCenter.h"
#include "playerclan/PlayerClan.h"
#include "script/Script.h"
#include "script/QueueKinds.h"
#include "script/SceneQueue.h"
#include "map/WorldMap.h"
#include "ui/screens/ManagementController.h"
#include "ui/screens/ManagementMenuController.h"
#include "ui/screens/MapMaker.h"
#include "ui/screens/MapNamesAhead.h"
#include "ui/screens/VellumController.h"
#include "ui/scene/BattleController.h"
#include "ui/scene/InteractiveController.h"
#include "ui/shell/GameController.h"
#include "ui/shell/GuidanceController.h"
#include "ui/shell/ScreenControllers.h"
#include "ui/toolkit/AnimatableOverlay.h"
#include "ui/toolkit/ChooseLeaderDialog.h"
#include "ui/screens/AdvisorsView.h"
#include "ui/toolkit/ControlButton.h"
#include "ui/toolkit/FocusRing.h"
#include "ui/toolkit/DescriptionBox.h"
#include "ui/toolkit/DrawnBorder.h"
#include "ui/toolkit/BalloonPlacement.h"
#include "ui/toolkit/PlacedCovers.h"
#include "ui/toolkit/FocusScope.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/PlacardDialog.h"
#include "ui/toolkit/SmallViews.h"
#include "ui/toolkit/UIClock.h"
#include "ui/toolkit/UIView+Corvel.h"
#include "ui/tutorial/Tutorial.h"
#include "ui/tutorial/TutorialView.h"
#include "utilities/AchievementsVh.h"
#include "utilities/AnnouncementChecker.h"
#include "utilities/Log.h"
#include "utilities/SaveManager.h"
#include "utilities/VarnholSound.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <cmath>
#include <optional>
#include <utility>
#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QResizeEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>


namespace gamescreen {

// Whether the advice `box` stands over what the player reads or uses on the screen: a word of the
// page's, the HUD's or a view's own (the map's names) or a control, the tip card aside.
bool coversWhatIsRead(QWidget& root, const DescriptionBox& box, const QWidget* card)
{
    const BalloonPlacement::Obstacles under = BalloonPlacement::obstaclesIn(&root, &box);
    const QRect outline = box.makePath().boundingRect().toAlignedRect().translated(box.pos());
    const QRect cardArea = card ? card->geometry() : QRect();
    for (const QList<QRect>* rects : {&under.figures, &under.words, &under.controls})
        for (const QRect& r : *rects)
            if (r.intersects(outline) && !cardArea.contains(r)) return true;
    return false;
}

// Whether the advice `box` stands over a control of the screen's page (a scene's response)
// outside the council's row it speaks from.
bool coversPageControl(QWidget& root, const DescriptionBox& box)
{
    const QRect outline = box.makePath().boundingRect().toAlignedRect().translated(box.pos());
    for (const QRect& r : BalloonPlacement::controlRects(&root, &box))
        if (r.intersects(outline)) return true;
    return false;
}

GameScreenController* g_shared = nullptr;

// A tip card up and open over the screen holds the keys.
void keysToOpenCard()
{
    if (Tutorial* tutorial = Tutorial::sharedTutorial())
        if (TutorialView* card = tutorial->currentView()) card->reclaimFocus();
}
// A screen that has come in takes the keys, unless the player reached a control inside it
// meanwhile or an overlay lies open over it; an open tip card takes them from there.
void keysToArrivedScreen(const GameScreenController& shell, BaseController& screen)
{
    if (shell.overlayHoldsTheKeys()) return;
    screen.focusDefaultActionUnlessHeld();
    keysToOpenCard();
}
// How many screens back Escape can go.
constexpr qsizetype kTrailLength = 16;
std::function<void()>& mainMenuHandler()
{
    static std::function<void()> handler;
    return handler;
}

// The game's background: the chapter's landscape under a dusk sky, dimmed.
class Background : public QLabel {
public:
    explicit Background(QWidget* parent) : QLabel(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // It paints every point of itself with an opaque sky: the window's own background is not
        // filled beneath it first at each repaint.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QLinearGradient sky(0, 0, 0, height());
        sky.setColorAt(0, QColor(0x2B, 0x33, 0x40));
        sky.setColorAt(0.6, QColor(0x4A, 0x45, 0x3A));
        sky.setColorAt(1, QColor(0x2A, 0x22, 0x18));
        p.fillRect(rect(), sky);
    }
};

bool isPrologScene(const QString& name) { return Game::sharedGame().scriptHasTag(name, QStringLiteral("@prolog")); }

// Fades a view out and lets it go.
void fadeAndLetGo(QWidget* view)
{
    if (!view) return;
    QPointer<QWidget> weak(view);
    UIViewCorvel::animate(view, QStringLiteral("alpha"), GameUI::standardDuration(), 0, [weak](double t) {
        if (weak) UIViewCorvel::setAlpha(weak, 1 - t);
    }, [weak](bool) {
        if (weak) GameScreenController::letGo(weak);
    });
}

// Marks a kept screen (the view carries it: views are let go after their game screen is gone),
// and one of them waiting hidden for its return.
constexpr char kKeptScreen[] = "vhKeptScreen";
constexpr char kWaiting[] = "vhWaiting";

// The sound of a transition's kind (screen buttons).
void playNavigationSound(const char* event) { PlaySoundEffect(QString::fromLatin1(event)); }

}  // namespace gamescreen

GameScreenController* GameScreenController::sharedScreenController() { return gamescreen::g_shared; }

void GameScreenController::setMainMenuHandler(std::function<void()> handler) { gamescreen::mainMenuHandler() = std::move(handler); }

GameScreenController::GameScreenController(QWidget* parent) : QWidget(parent)
{
    VH_ASSERT(!gamescreen::g_shared, QStringLiteral("only one GameScreenController"));
    setObjectName(QStringLiteral("GameScreen"));
    // It holds the keys when nothing on it does, but is no stop of Tab (it draws no focus).
    setFocusPolicy(Qt::ClickFocus);
    resize(int(GameUI::screenWidth()), int(GameUI::screenHeight()));
    gamescreen::g_shared = this;
    ScreenHost::setCurrent(this);
    GameController& loop = GameController::sharedController();
    loop.setMostRecentScene(QString());
    m_initialLoad = true;
    // Each game screen shows its own game's map.
    if (Game::sharedGameExists()) MapMaker::initializeWithChapter(WorldMap::sharedMap()->dataSetID());
    buildPermanentElements();
    // The scripts learn the layout.
    const int size = GameUI::smallLayout() ? 1 : GameUI::bigLayout() ? 2 : 3;
    Game::setVariableToInteger(QStringLiteral("screenSize"), size);
    observeServices();
    pickUpGame();
    shapeMapNamesAhead();
}

void GameScreenController::shapeMapNamesAhead()
{
    // The names change with the seasons (a clan met, a place marked): looked through once a season.
    if (!Game::sharedGameExists()) return;
    const int time = Game::sharedGame().time();
    if (time == m_mapNamesShapedAt) return;
    m_mapNamesShapedAt = time;
    MapNamesAhead::shapeInIdlePasses();
}

GameScreenController::~GameScreenController()
{
    if (gamescreen::g_shared == this) gamescreen::g_shared = nullptr;
    if (&ScreenHost::current() == this) ScreenHost::setCurrent(nullptr);
    MapMaker::stop();
    NotificationCenter::defaultCenter().removeObserversOf(this);
}

void GameScreenController::buildPermanentElements()
{
    m_background = new gamescreen::Background(this);
    if (GameUI::bigLayout()) {
        m_menu = new ManagementMenuController(QStringLiteral("MenuSide"), this);
        m_menu->setAccessibleName(QStringLiteral("Menu"));
    }
    m_screenContainer = new ScreenContainer(this);
    m_dialogBlackdrop = new Blackdrop(m_screenContainer);
    m_dialogBlackdrop->setObjectName(QStringLiteral("dialogBlackdrop"));
    m_dialogBlackdrop->hide();
    m_guidance = new GuidanceController(this);
    if (m_menu)
        m_guidance->adoptSideMenu(m_menu->advanceSeasonButton(), m_menu->confirmSeasonButton(), m_menu->mapInfo(), m_menu->scaleInKM(),
                                  m_menu->scaleInMiles(), m_menu->showClans());
    m_newsBlackdrop = new Blackdrop(this);
    m_newsBlackdrop->setObjectName(QStringLiteral("newsBlackdrop"));
    m_newsBlackdrop->hide();
    resizeEvent(nullptr);
}

void GameScreenController::resizeEvent(QResizeEvent*)
{
    const QRect all = rect();
    m_background->setGeometry(all);
    m_guidance->setGeometry(all);
    if (m_menu) {
        const double outset = GameUI::leftOutset();
        m_menu->setGeometry(QRectF(outset, 0, GameUI::sideMenuWidth() - outset, height()).toRect());
    }
    m_screenContainer->setGeometry(all);
    m_dialogBlackdrop->setGeometry(m_screenContainer->rect());
    m_newsBlackdrop->setGeometry(all);
    if (m_newsScreen) m_newsScreen->setGeometry(all);
    if (m_modalView) m_modalView->setGeometry(all);
    layoutScreen();
}

void GameScreenController::layoutScreen()
{
    if (!m_screen) return;
    const QRectF area(m_screenLeft, 0, width() - m_screenLeft - m_screenRight, height() - m_screenBottom);
    m_screen->setGeometry(area.toRect());
}

QRect GameScreenController::tipCardArea(const QWidget* parent) const
{
    // Beside the tablet's side panel the screens' part of the window starts after it: a tip card
    // placed across the window stands in that part. Kept here rather than as the game screen's
    // contents margins, whose change repaints the whole window (a dialog's opening changes them).
    if (parent != this) return ScreenHost::tipCardArea(parent);
    return rect().adjusted(GameUI::bigLayout() ? int(m_screenLeft) : 0, 0, 0, 0);
}

QWidget* GameScreenController::screenContainer() const { return m_screenContainer; }

int GameScreenController::currentScreen() const { return GameController::sharedController().currentScreen(); }

// --- The start ------------------------------------------------------------------------------------

void GameScreenController::pickUpGame()
{
    Game& game = Game::sharedGame();
    GameController& loop = GameController::sharedController();
    const QString tutorialChapter = Bundle::mainBundle().objectForInfoDictionaryKey(QStringLiteral("TutorialChapter")).toString();
    if (!tutorialChapter.isEmpty() && game.chapterID() == tutorialChapter) {
        const auto* trainer = dynamic_cast<const TrainerGame*>(&game);
        Tutorial::resumeTrainerAtIndex(trainer ? trainer->tutorialIndex() : 0);
        loop.updateToTrainer();
        return;
    }
    game.updateTutorial();
    if (game.winLose() != 0) {
        loop.setCurrentScreen(0);
        showManagementScreen(game.didLose() ? screen_Lost : screen_Won, false);
        return;
    }
    if (AnnouncementChecker* checker = AnnouncementChecker::sharedChecker()) checker->checkForAnnouncement();
    SceneQueue& queue = game.queue();
    const QString sprouting = QStringLiteral("code_62CheckForSprouting");
    if (game.currentlyInteracting() && game.currentlyInteracting()->name() == sprouting) {
        game.setCurrentlyInteracting(nullptr);
        queue.queueScript(sprouting, -1);
    }
    if (const QueueItemPtr interrupted = game.currentlyInteracting()) {
        loop.setLastManagementScreen(game.currentScreen());
        if (game.season() == kSacredTime) {
            loop.setLastManagementScreen(screen_SacredTime);
            loop.setAdvancingFromSacredTime(true);
        }
        loop.dispatchScript(interrupted, false);
        return;
    }
    if (queue.prioritySceneIsFirst()) {
        loop.setLastManagementScreen(game.currentScreen());
        loop.dispatchSceneIfAny();
        const QueueItemPtr first = queue.firstItem();
        if (first && first->value() && first->value()->stringValue() == QLatin1String("@advanceTurn")) {
            if (game.season() != kSacredTime) {
                game.advanceTurn();
                if (game.season() == kSacredTime) GameController::saveGame(true);
            }
            loop.setCurrentScreen(0);
            showManagementScreen(screen_SacredTime, false);
        }
        return;
    }
    loop.setLastManagementScreen(screen_Clan);
    int screen = screen_Clan;
    if (game.season() == kSacredTime) {
        screen = screen_SacredTime;
    } else if (game.currentScreen() >= 1 && game.currentScreen() <= 50) {
        screen = game.currentScreen();
    } else if (game.currentScreen() == 0) {
        Log::message(QStringLiteral("Starting but currentScreen=0"));
    } else {
        Log::message(QStringLiteral("Starting but currentScreen=%1").arg(game.currentScreen()));
    }
    loop.setCurrentScreen(0);
    showManagementScreen(screen, false);
}

void GameScreenController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    endAppearanceTransition();
}

bool GameScreenController::overlayHoldsTheKeys() const
{
    return (m_manualController && m_manualController->isVisible()) || (m_debugDialog && m_debugDialog->isVisible());
}

void GameScreenController::endAppearanceTransition()
{
    if (m_deferredController) {
        gamescreen::keysToArrivedScreen(*this, *m_deferredController);
        m_deferredController->didAnimateIn();
        m_deferredController = nullptr;
    }
    m_initialLoad = false;
}

// --- Screens by number ----------------------------------------------------------------------------

void GameScreenController::showManagementScreen(int n, bool animated)
{
    Game& game = Game::sharedGame();
    GameController& loop = GameController::sharedController();
    if (n == screen_Myth) PlaySeasonMusicNamed(QStringLiteral("MythMusic"));
    else if (n != screen_Won) PlaySeasonMusic(game.season());
    Tutorial* tutorial = Tutorial::sharedTutorial();
    if (tutorial) tutorial->hide();
    if (game.year() >= 1 && !(tutorial && tutorial->isTrainer())) AchievementsVh::sharedManager().authenticateWithCompletion({});
    Log::userAction(ScreenDescription(n), loop.currentScreen());
    if (n == screen_FirstOfYear) {
        GameUI::setDashboardView(1, true);
        n = screen_Clan;
    } else if (n == screen_SacredTime) {
        GameUI::setDashboardView(1, true);
    }
    if (m_screen) m_screen->hideAdviceAnimated(true);
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kHideDescriptionNotification));
    Script::setNestedUI(false);
    if (n == loop.currentScreen()) {
        showBlackdrop(false, 0, animated);
    } else {
        const ScreenInfo* row = infoForScreen(n);
        if (!row || !row->className) {
            Log::error(QStringLiteral("Unable to create screen %1").arg(n));
            return;
        }
        BaseController* controller = screenToShow(n, *row);
        installScreenController(controller, m_screenContainer, *row, 3, animated);
        loop.setCurrentScreen(n);
        if (row->isManagementScreen) {
            loop.setLastManagementScreen(n);
            game.setCurrentScreen(n);
            game.setCurrentlyInteracting(nullptr);
        }
    }
    if (m_menu) m_menu->setCurrentScreen(n);
    showPendingPlacard();
    shapeMapNamesAhead();
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.post(QString::fromLatin1(kUpdateUINotification));
    center.post(QStringLiteral("Vh:Screen"), this, QVariantMap{{QStringLiteral("screen"), n}});
}

void GameScreenController::showScene(const QString& name, int kind, bool animated)
{
    Game& game = Game::sharedGame();
    HoldMusicForScene();
    m_trail.clear();
    m_sceneName = name;
    const auto has = [&](const char* tag) { return game.scriptHasTag(name, QString::fromLatin1(tag)); };
    Tutorial* tutorial = Tutorial::sharedTutorial();
    const bool trainer = tutorial && tutorial->isTrainer();
    int rowNumber = screen_Scene;
    QString className = QStringLiteral("SceneController");
    if (kind == kQueueIntroduction) {
        className = QStringLiteral("IntroController");
        rowNumber = has("@prolog") ? screen_PrologIntro : screen_Intro;
    } else if (kind == kQueueQuest) {
        AchievementsVh::sharedManager().authenticateWithCompletion({});
        className = QStringLiteral("QuestController");
        rowNumber = has("@prolog") ? screen_EndQuest : screen_Spiritquest;
    } else {
        if (!trainer) AchievementsVh::sharedManager().authenticateWithCompletion({});
        if (tutorial) tutorial->hide();
        Script::setNestedUI(false);
        const bool prolog = has("@prolog");
        const bool endgame = has("@endgame");
        const bool noGuidance = has("@noGuidance");
        if (prolog && !endgame) rowNumber = screen_Prolog;
        else if (prolog) rowNumber = noGuidance ? screen_FinalSceneProlog : screen_EndScene;
        else if (endgame) rowNumber = noGuidance ? screen_FinalScene : screen_Scene;
        else rowNumber = has("@noProlog") ? screen_SceneNoProlog : screen_Scene;
        if (prolog && has("@ignoreUpdates")) m_ignoreUpdates = true;
    }
    BaseController* controller = ScreenControllers::createForScene(className, rowNumber, name);
    // The scene screen knows its script's text side; 0 counts as the right.
    auto* scene = qobject_cast<InteractiveController*>(controller);
    // Its picture may still be decoding: the scene's own transitions hold on black or before
    // the fade until it arrives.
    const int transition = infoForScreen(rowNumber)->transition;
    if (scene && animated && (transition == transition_Scene || transition == transition_Prolog)) scene->setPictureMayWait(true);
    const int position = scene ? scene->textPosition() : 3;
    installScreenController(controller, m_screenContainer, *infoForScreen(rowNumber), position, animated);
    GameController::sharedController().setCurrentScreen(screen_Scene);
}

// --- Installing a screen --------------------------------------------------------------------------

BaseController* GameScreenController::screenToShow(int n, const ScreenInfo& row)
{
    // Screens kept for another game, or with other fonts, are not shown again.
    const void* game = Game::sharedGamePointer();
    const void* clan = PlayerClan::playerClan();
    if (game != m_keptGame || clan != m_keptClan || GameUI::fontIncrement() != m_keptFontIncrement) {
        dropKeptScreens();
        m_keptGame = game;
        m_keptClan = clan;
        m_keptFontIncrement = GameUI::fontIncrement();
    }
    if (BaseController* kept = m_kept.value(n)) {
        // One still sliding or fading out is not taken back on its way: it goes when it is out.
        if (!kept->isVisible()) {
            kept->setProperty(gamescreen::kWaiting, false);
            if (auto* screen = qobject_cast<ManagementController*>(kept)) screen->comeBack();
            return kept;
        }
        kept->setProperty(gamescreen::kKeptScreen, false);
        m_kept.remove(n);
    }
    BaseController* made = n == screen_Menu ? new ManagementMenuController(QStringLiteral("MenuScreen"))
                                            : ScreenControllers::create(QString::fromLatin1(row.className), n);
    ++m_builds[n];
    const auto* screen = qobject_cast<ManagementController*>(made);
    if (screen && screen->keptWhenAway()) {
        made->setProperty(gamescreen::kKeptScreen, true);
        m_kept.insert(n, made);
    }
    return made;
}

void GameScreenController::dropKeptScreens()
{
    for (const QPointer<BaseController>& kept : std::as_const(m_kept)) {
        if (!kept) continue;
        kept->setProperty(gamescreen::kKeptScreen, false);
        if (kept != m_screen && !kept->isVisible()) kept->deleteLater();
    }
    m_kept.clear();
}

void GameScreenController::letGo(QWidget* view)
{
    if (!view) return;
    GameScreenController* shell = gamescreen::g_shared;
    if (shell && view->property(gamescreen::kKeptScreen).toBool()) {
        // Back already (the player returned while it was leaving), or waiting already: it stays.
        if (view == shell->m_screen || view->property(gamescreen::kWaiting).toBool()) return;
        UIViewCorvel::stopAnimation(view, QStringLiteral("alpha"), false);
        UIViewCorvel::stopAnimation(view, QStringLiteral("transform"), false);
        view->hide();
        UIViewCorvel::setAlpha(view, 1);
        UIViewCorvel::setTransform(view, QTransform());
        view->setProperty(gamescreen::kWaiting, true);
        if (auto* screen = qobject_cast<BaseController*>(view)) Q_EMIT screen->wentAway();
        return;
    }
    view->hide();
    view->deleteLater();
}

void GameScreenController::takeBackKept(BaseController* screen)
{
    GameScreenController* shell = gamescreen::g_shared;
    if (!shell || !screen || !screen->property(gamescreen::kKeptScreen).toBool()) return;
    screen->setParent(shell->m_screenContainer);
    letGo(screen);
}

void GameScreenController::removeOutgoing(QWidget* outgoingView) { letGo(outgoingView); }

void GameScreenController::endTransitionFor(BaseController* controller)
{
    if (!controller) return;
    // The keys go to the screen's default action (before its arrival notes: a tip card that
    // comes up then takes them from there); a card already up keeps them, and so does a control
    // of the screen the player reached while it came in (a scene's page answered meanwhile), and
    // so does the menu's entry that backing out gave them to.
    const bool onEntry = m_keysOnMenuEntry && m_keysOnMenuEntry->window()->focusWidget() == m_keysOnMenuEntry;
    m_keysOnMenuEntry = nullptr;
    // A screen a dialog closed back to gives them to the control that opened the dialog.
    QWidget* opener = onEntry ? nullptr : returningOpenerIn(controller);
    if (onEntry) {
        gamescreen::keysToOpenCard();
    } else if (opener && !overlayHoldsTheKeys()) {
        opener->setFocus(Qt::TabFocusReason);
        gamescreen::keysToOpenCard();
    } else {
        gamescreen::keysToArrivedScreen(*this, *controller);
    }
    if (m_initialLoad) {
        m_deferredController = controller;
        m_initialLoad = false;
    } else {
        controller->didAnimateIn();
    }
    controller->setAttribute(Qt::WA_TransparentForMouseEvents, false);
}

void GameScreenController::installScreenController(BaseController* c, QWidget* container, const ScreenInfo& row, int p, bool a)
{
    // Only backing out, once the screen is installed, leaves the keys on a menu's entry.
    m_keysOnMenuEntry = nullptr;
    QPointer<BaseController> old = m_screen;
    QPointer<QWidget> oldView = old.data();
    if (old) {
        old->setAttribute(Qt::WA_TransparentForMouseEvents, true);
        old->leavingScreen();
    }
    if (m_newsScreen) {
        m_newsScreen->hide();
        m_newsScreen->deleteLater();
        m_newsScreen = nullptr;
    }
    const bool dialog = row.transition == transition_Dialog && row.screenNumber != screen_Myth && row.screenNumber != screen_Manual;
    noteDialogOpener(old, row, dialog);
    if (dialog) {
        auto* wrapper = new VellumController();
        c->setScreenIndex(row.screenNumber);
        wrapper->addInteriorController(c);
        c = wrapper;
    }
    c->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    m_screen = c;
    c->setParent(container);
    c->willAnimateIn();
    c->show();
    c->raise();

    const bool big = GameUI::bigLayout();
    int elements;
    if (big) {
        elements = row.bigElements;
        m_screenLeft = row.fullWidth ? 0 : GameUI::sideMenuWidth();
        m_screenRight = 0;
        m_screenBottom = row.bottomKind == 0 ? GameUI::bottomMargin() : row.bottomKind == 2 ? GameUI::constant(QStringLiteral("bottomIllustration")) : 0;
    } else {
        elements = row.smallElements;
        m_screenBottom = row.smallNoBottomMargin ? 0 : GameUI::bottomMargin() + GameUI::safeAreaBottom();
        const int n = row.screenNumber;
        const bool edgeToEdge = n == screen_Reorganize || n == screen_Myth || n == screen_Lost || n == screen_Won;
        m_screenLeft = edgeToEdge ? 0 : GameUI::safeAreaInsets().left();
        m_screenRight = edgeToEdge ? 0 : GameUI::safeAreaInsets().right();
    }
    int kind = row.transition;
    if (old && old->screenIndex() == screen_Map && c->screenIndex() == screen_Relations) kind = transition_FromMap;
    else if (old && old->screenIndex() == screen_Relations && c->screenIndex() == screen_Map) kind = transition_ToMap;
    layoutScreen();
    NotificationCenter::defaultCenter().post(QStringLiteral("AdviceView:Reset"), this);
    const int last = row.screenNumber == screen_SceneNoProlog ? transition_Scene : m_lastTransition;

    m_guidance->setBaseController(c);
    m_guidance->setSceneElements(elements);
    const int oldIndex = old ? old->screenIndex() : 0;
    if (kind == transition_Prolog && (oldIndex == screen_Intro || oldIndex == screen_Spiritquest || GameUI::smallLayout())) {
        m_guidance->adaptToElements(elements, p, false);
        m_guidance->hide();
    } else {
        m_guidance->adaptToElements(elements, p, a);
    }
    m_guidance->setIgnoreUpdates(false);

    const double standard = GameUI::standardDuration();
    const double duration = a ? standard * (big && kind != transition_ToMap && kind != transition_FromMap ? 2 : 1) : 0;
    double blackdropDelay = standard;
    runTransition(kind, last, c, oldView, row, duration, &blackdropDelay, a);

    if (!row.blackdrop) {
        const double t = blackdropDelay - standard;
        if (t > 0) {
            QPointer<GameScreenController> self(this);
            UIClock::current().runAfter(t, [self, a] {
                if (self) self->showBlackdrop(false, 0, a);
            });
        } else {
            showBlackdrop(false, 0, a);
        }
    }
    if (big && m_menu && QAccessible::isActive()) {
        if (row.fullWidth) m_screenContainer->raise();
        else m_menu->raise();
        m_guidance->raise();
        m_newsBlackdrop->raise();
    }
    m_sceneName.clear();
}

void GameScreenController::noteDialogOpener(const BaseController* old, const ScreenInfo& row, bool dialog)
{
    const bool fromDialog = m_dialogUp;
    m_dialogUp = dialog;
    if (dialog) {
        // A dialog over a dialog leaves the first one's opener as it is.
        if (fromDialog) return;
        m_dialogOpener = {};
        QWidget* held = old ? FocusScope::keyHolder(old) : nullptr;
        if (!held || held == old || !old->isAncestorOf(held)) return;
        m_dialogOpener.screen = old->screenIndex();
        m_dialogOpener.control = held;
        m_dialogOpener.kind = held->metaObject()->className();
        m_dialogOpener.objectName = held->objectName();
        m_dialogOpener.accessibleName = held->accessibleName();
        const QList<QWidget*> likes = old->findChildren<QWidget*>();
        qsizetype among = 0;
        for (QWidget* like : likes) {
            if (like == held) break;
            if (like->metaObject()->className() == m_dialogOpener.kind && like->objectName() == m_dialogOpener.objectName &&
                like->accessibleName() == m_dialogOpener.accessibleName)
                ++among;
        }
        m_dialogOpener.among = among;
        return;
    }
    if (fromDialog && m_dialogOpener.screen != 0 && m_dialogOpener.screen == row.screenNumber) m_dialogOpener.returning = true;
    else m_dialogOpener = {};
}

QWidget* GameScreenController::returningOpenerIn(BaseController* screen)
{
    // The dialog's own arrival leaves the opener for its close.
    if (!m_dialogOpener.returning) return nullptr;
    const DialogOpener opener = std::exchange(m_dialogOpener, DialogOpener{});
    if (!screen || screen != m_screen || screen->screenIndex() != opener.screen) return nullptr;
    QWidget* found = opener.control && screen->isAncestorOf(opener.control) ? opener.control.data() : nullptr;
    if (!found) {
        qsizetype among = 0;
        for (QWidget* like : screen->findChildren<QWidget*>()) {
            if (like->metaObject()->className() != opener.kind || like->objectName() != opener.objectName ||
                like->accessibleName() != opener.accessibleName)
                continue;
            if (among++ == opener.among) {
                found = like;
                break;
            }
        }
    }
    // The screen itself takes no touches until its transition has ended: the control is asked
    // whether it shows and is on.
    return found && found->isVisible() && found->isEnabled() && (found->focusPolicy() & Qt::TabFocus) ? found : nullptr;
}

// What a screen swap works with: the screen coming in, the view going out and its screen (null
// when the view is no screen), the row installed, the previous transition, the length of the
// swap's fades and whether it animates.
struct GameScreenController::ScreenSwap {
    QPointer<BaseController> incoming;
    QPointer<QWidget> outgoingView;
    BaseController* outgoing = nullptr;
    const ScreenInfo& row;
    int last = 0;
    double duration = 0;
    bool animated = false;
};

namespace {

// The longest a scene's transition holds on black, or before its fade, for the scene's picture
// still decoding on a worker; past it the picture is waited for there and then. A picture
// decodes well within it on an idle machine: the hold is for a busy one, and keeps the scene
// from showing without its picture. Not a theme duration: the setting that shortens the
// animations leaves it as it is.
constexpr double kPictureHoldSeconds = 0.4;
double& PictureHoldSeconds()
{
    static double seconds = kPictureHoldSeconds;
    return seconds;
}

// A flash's length from the theme, scaled as every duration is.
double flashConstant(const char* key)
{
    return GameUI::constant(QString::fromLatin1(key)) * GameUI::durationMultiple();
}

}  // namespace

void GameScreenController::runTransition(int kind, int last, BaseController* incoming, QWidget* outgoingView, const ScreenInfo& row,
                                         double d, double* blackdropDelay, bool a)
{
    const ScreenSwap swap{incoming, outgoingView, qobject_cast<BaseController*>(outgoingView), row, last, d, a};
    // The outgoing view goes when the transition ends, and the end is told by the incoming
    // screen's animation: a screen replaced before that (a dialog opened and closed while the
    // screen still slid in) would leave the outgoing one behind, half off the screen, painted on
    // every frame and never freed. It goes with the screen that replaced it.
    if (incoming && outgoingView && outgoingView != incoming) {
        connect(incoming, &QObject::destroyed, outgoingView, [outgoingView] { letGo(outgoingView); });
        connect(incoming, &BaseController::wentAway, outgoingView, [outgoingView] { letGo(outgoingView); }, Qt::SingleShotConnection);
    }

    if ((kind == transition_SlideUp || kind == transition_Management) && last == transition_Scene) {
        fadeOutOutgoing(swap);
        m_lastTransition = kind;
        return;
    }
    switch (kind) {
    case transition_Scene:
        if (last == transition_Battle) keepBattleBehindScene(swap);
        if (last != transition_Scene && a) passTime(swap);
        else crossFadeScene(swap);
        m_lastTransition = transition_Scene;
        return;
    case transition_Prolog:
        prologFlash(swap);
        m_lastTransition = transition_Prolog;
        return;
    case transition_SlideUp:
        slideUpMenu(swap);
        m_lastTransition = transition_SlideUp;
        return;
    case transition_Management:
        m_lastTransition = transition_Management;
        if (last == transition_SlideUp || last == transition_Management) slideManagementScreen(swap);
        else if (last == transition_Dialog && swap.outgoing) *blackdropDelay = closeDialog(swap);
        else if (last == transition_Battle) fadeOutOutgoing(swap);
        else swapEnd(swap)();
        return;
    case transition_Dialog:
        m_lastTransition = transition_Dialog;
        stackDialogBlackdropUnder(incoming);
        showBlackdrop(row.blackdrop, 1, a);
        if (last == transition_Prolog) openDialogAfterProlog(swap);
        else *blackdropDelay = openDialog(swap);
        return;
    case transition_ToMap:
        leaveRelationsForMap(swap);
        m_lastTransition = transition_Management;
        return;
    case transition_FromMap:
        enterRelationsFromMap(swap);
        m_lastTransition = transition_Management;
        return;
    case transition_Intro:
        showIntro(swap);
        m_lastTransition = transition_Intro;
        return;
    default:
        swapEnd(swap)();
        m_lastTransition = kind;
        return;
    }
}

std::function<void()> GameScreenController::swapEnd(const ScreenSwap& swap)
{
    return [self = QPointer<GameScreenController>(this), c = swap.incoming, vo = swap.outgoingView] {
        if (!self) return;
        self->removeOutgoing(vo);
        self->endTransitionFor(c);
    };
}

void GameScreenController::fadeOutOutgoing(const ScreenSwap& swap)
{
    const auto end = swapEnd(swap);
    const QPointer<QWidget> vo = swap.outgoingView;
    if (!vo) {
        end();
        return;
    }
    vo->raise();
    UIViewCorvel::animate(vo, QStringLiteral("alpha"), swap.duration, 0, [vo](double t) {
        if (vo) UIViewCorvel::setAlpha(vo, 1 - t);
    }, [end](bool) { end(); });
}

void GameScreenController::keepBattleBehindScene(const ScreenSwap& swap)
{
    const QPointer<QWidget> vo = swap.outgoingView;
    if (!vo) return;
    vo->setParent(this);
    vo->stackUnder(m_screenContainer);
    vo->show();
}

void GameScreenController::passTime(const ScreenSwap& swap)
{
    QPointer<GameScreenController> self(this);
    const QPointer<BaseController> c = swap.incoming;
    const QPointer<QWidget> vo = swap.outgoingView;
    StopSeasonMusic();
    swap.incoming->hide();
    flashIn(flashConstant("timePassFadeIn"), flashConstant("timePassHang"), [self, c, vo] {
        if (c) c->show();
        if (self) self->removeOutgoing(vo);
        PlayPendingMusic();
    }, flashConstant("timePassFadeOut"), [self, c] {
        if (self) self->endTransitionFor(c);
    }, c);
}

void GameScreenController::crossFadeScene(const ScreenSwap& swap)
{
    const QPointer<BaseController> c = swap.incoming;
    const QPointer<QWidget> vo = swap.outgoingView;
    PlayPendingMusic();
    const bool noFade = swap.row.screenNumber == screen_SceneNoProlog
                        && Game::sharedGame().scriptHasTag(c->property("sceneName").toString(), QStringLiteral("@noFade"));
    // Shown at once, the scene has its picture at once; fading in, it fades in with it.
    if (auto* scene = qobject_cast<InteractiveController*>(c.data()); scene && noFade) scene->takePictureNow();
    UIViewCorvel::setAlpha(c, noFade ? 1 : 0);
    const bool fadeOld = swap.last == transition_Scene || swap.last == transition_Battle;
    const double duration = swap.duration;
    holdForPicture(c, c, [c, vo, fadeOld, duration, end = swapEnd(swap)] {
        if (!c) {
            end();
            return;
        }
        UIViewCorvel::animate(c, QStringLiteral("alpha"), duration, 0, [c, vo, fadeOld](double t) {
            if (c) UIViewCorvel::setAlpha(c, std::max(UIViewCorvel::alpha(c), t));
            if (vo && fadeOld) UIViewCorvel::setAlpha(vo, 1 - t);
        }, [end](bool) { end(); });
    });
}

void GameScreenController::setPictureHoldSeconds(double seconds) { PictureHoldSeconds() = seconds > 0 ? seconds : kPictureHoldSeconds; }

void GameScreenController::holdForPicture(QWidget* holder, BaseController* incoming, std::function<void()> then)
{
    auto* scene = qobject_cast<InteractiveController*>(incoming);
    if (!scene || !scene->pictureWaiting() || !holder) {
        if (scene) scene->setPictureMayWait(false);
        then();
        return;
    }
    // The hold is an animation of the holder: it ends early when the picture arrives, else at
    // its bound, where the scene waits for the decoding to end. `then` runs once either way.
    const QPointer<InteractiveController> held(scene);
    const QPointer<QWidget> by(holder);
    const QString key = QStringLiteral("pictureHold");
    const auto release = [by, key] {
        if (by) UIViewCorvel::stopAnimation(by, key, true);
    };
    // The scene left before its picture came ends the hold as well; it is being destroyed then
    // (its own part already gone while its widget's emits the signal): nothing more is asked of it.
    const auto left = std::make_shared<bool>(false);
    connect(scene, &InteractiveController::pictureArrived, holder, release, Qt::SingleShotConnection);
    connect(scene, &QObject::destroyed, holder, [left, release] {
        *left = true;
        release();
    }, Qt::SingleShotConnection);
    UIViewCorvel::animate(holder, key, PictureHoldSeconds(), 0, [](double) {}, [held, left, then = std::move(then)](bool) {
        // `left` first: a scene being destroyed is not looked at, not even through its pointer.
        if (!*left && held) {
            held->takePictureNow();
            held->setPictureMayWait(false);
        }
        then();
    });
}

void GameScreenController::prologFlash(const ScreenSwap& swap)
{
    QPointer<GameScreenController> self(this);
    const QPointer<BaseController> c = swap.incoming;
    const QPointer<QWidget> vo = swap.outgoingView;
    StopSeasonMusic();
    const double fadeIn = swap.last == transition_Intro ? GameUI::standardDuration() : flashConstant("prologFadeIn");
    if (swap.last == transition_Intro) m_guidance->hide();
    c->hide();
    flashIn(fadeIn, flashConstant("prologHang"), [self, c, vo] {
        if (!self) return;
        if (c) c->show();
        self->m_guidance->show();
        self->removeOutgoing(vo);
        PlayPendingMusic();
        self->m_guidance->setLastSeason(0);
        NotificationCenter::defaultCenter().post(QString::fromLatin1(kUpdateUINotification), self.data());
    }, flashConstant("prologFadeOut"), [self, c] {
        if (!self) return;
        self->endTransitionFor(c);
        if (self->m_ignoreUpdates) {
            self->m_guidance->setIgnoreUpdates(true);
            self->m_ignoreUpdates = false;
        }
    }, c);
}

void GameScreenController::slideUpMenu(const ScreenSwap& swap)
{
    const QPointer<BaseController> c = swap.incoming;
    const QPointer<QWidget> vo = swap.outgoingView;
    UIViewCorvel::setTransform(c, UIViewCorvel::offscreenBelow(c));
    const QTransform away = vo ? UIViewCorvel::offscreenAbove(vo) : QTransform();
    const QTransform from = UIViewCorvel::offscreenBelow(c);
    UIViewCorvel::animate(c, QStringLiteral("transform"), swap.duration, 0, [c, vo, from, away](double t) {
        if (c) UIViewCorvel::setTransform(c, QTransform::fromTranslate(0, from.dy() * (1 - t)));
        if (vo) UIViewCorvel::setTransform(vo, QTransform::fromTranslate(0, away.dy() * t));
    }, [end = swapEnd(swap)](bool) {
        end();
        if (Tutorial* tutorial = Tutorial::sharedTutorial()) tutorial->triggerScreen(screen_Menu, 0);
    });
}

void GameScreenController::slideManagementScreen(const ScreenSwap& swap)
{
    QPointer<GameScreenController> self(this);
    const QPointer<BaseController> c = swap.incoming;
    const QPointer<QWidget> vo = swap.outgoingView;
    bool fromBelow = true;
    if (swap.last == transition_SlideUp) {
        gamescreen::playNavigationSound("MenuNav");
        fromBelow = false;
    } else {
        gamescreen::playNavigationSound("ScreenNav");
        if (m_menu) m_menu->setAttribute(Qt::WA_TransparentForMouseEvents, true);
        fromBelow = swap.row.screenNumber > currentScreen();
    }
    const double start = fromBelow ? UIViewCorvel::offscreenBelow(c).dy() : UIViewCorvel::offscreenAbove(c).dy();
    const double leave = vo ? (fromBelow ? UIViewCorvel::offscreenAbove(vo).dy() : UIViewCorvel::offscreenBelow(vo).dy()) : 0;
    UIViewCorvel::setTransform(c, QTransform::fromTranslate(0, start));
    QPointer<ManagementMenuController> menu(m_menu);
    UIViewCorvel::animate(c, QStringLiteral("transform"), swap.duration, 0, [c, vo, start, leave](double t) {
        if (c) UIViewCorvel::setTransform(c, QTransform::fromTranslate(0, start * (1 - t)));
        if (vo) UIViewCorvel::setTransform(vo, QTransform::fromTranslate(0, leave * t));
    }, [self, vo, menu](bool) {
        if (!self) return;
        self->removeOutgoing(vo);
        self->endTransitionFor(self->m_screen);
        if (menu) menu->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    });
}

void GameScreenController::stackDialogBlackdropUnder(QWidget* view)
{
    QWidget* drop = m_dialogBlackdrop;
    if (!view || view->parentWidget() != drop->parentWidget()) return;
    const QObjectList& siblings = drop->parentWidget()->children();
    const qsizetype at = siblings.indexOf(drop);
    for (qsizetype i = at + 1; i < siblings.size(); ++i) {
        if (siblings.at(i) == view) return;  // beneath it already, with no widget between
        if (siblings.at(i)->isWidgetType()) break;
    }
    if (!drop->isHidden()) {
        drop->stackUnder(view);
        return;
    }
    // A widget restacked has its whole place repainted, shown or not: the hidden backdrop is
    // restacked with no area, so that nothing beneath it paints again for it (its size comes
    // back at once; it is sent as it shows).
    const QRect area = drop->geometry();
    drop->setGeometry(QRect(area.topLeft(), QSize()));
    drop->stackUnder(view);
    drop->setGeometry(area);
}

double GameScreenController::closeDialog(const ScreenSwap& swap)
{
    swap.outgoing->raise();
    stackDialogBlackdropUnder(swap.outgoing);
    return swap.outgoing->transitionIn(false, swap.animated, swapEnd(swap));
}

void GameScreenController::openDialogAfterProlog(const ScreenSwap& swap)
{
    QPointer<GameScreenController> self(this);
    const QPointer<BaseController> c = swap.incoming;
    const QPointer<QWidget> vo = swap.outgoingView;
    const bool a = swap.animated;
    m_guidance->hide();
    if (m_menu) m_menu->hide();
    c->hide();
    flashIn(flashConstant("prologFadeIn"), flashConstant("prologHang"), [self, c, vo, a] {
        if (!self) return;
        if (c) c->show();
        self->m_guidance->show();
        if (self->m_menu) self->m_menu->show();
        self->removeOutgoing(vo);
        if (c) c->transitionIn(true, a, {});
    }, GameUI::standardDuration(), [self, c] {
        if (self) self->endTransitionFor(c);
    });
}

double GameScreenController::openDialog(const ScreenSwap& swap)
{
    QPointer<GameScreenController> self(this);
    const QPointer<BaseController> c = swap.incoming;
    const QPointer<QWidget> vo = swap.outgoingView;
    return c->transitionIn(true, swap.animated, [self, c, vo] {
        gamescreen::fadeAndLetGo(vo);
        if (self) self->endTransitionFor(c);
    });
}

void GameScreenController::leaveRelationsForMap(const ScreenSwap& swap)
{
    gamescreen::playNavigationSound("ScreenNav");
    if (swap.outgoingView) swap.outgoingView->raise();
    if (swap.outgoing) swap.outgoing->transitionTo(swap.incoming, swap.duration);
    UIClock::current().runAfter(swap.duration, swapEnd(swap));
}

void GameScreenController::enterRelationsFromMap(const ScreenSwap& swap)
{
    gamescreen::playNavigationSound("ScreenNav");
    swap.incoming->transitionFrom(swap.outgoing, swap.duration);
    swapEnd(swap)();
}

void GameScreenController::showIntro(const ScreenSwap& swap)
{
    QPointer<GameScreenController> self(this);
    const QPointer<BaseController> c = swap.incoming;
    removeOutgoing(swap.outgoingView);
    UIClock::current().runAfter(0.6, [self, c] {
        if (self) self->endTransitionFor(c);
    });
    UIClock::current().runAfter(0.2, [] { PlayPendingMusic(); });
}

// The overlays the loop asks for (the news, the battle, its results) are in GameScreenBattles.cpp.

// --- Blackdrops and the flash ---------------------------------------------------------------------

int GameScreenController::showBlackdrop(bool show, int which, bool animated)
{
    const auto setHidden = [animated](QWidget* view, bool hidden) {
        if (animated) UIViewCorvel::setHiddenWithFade(view, hidden);
        else {
            UIViewCorvel::stopAnimation(view, QStringLiteral("alpha"), true);
            view->setHidden(hidden);
            if (!hidden) UIViewCorvel::setAlpha(view, 1);
        }
    };
    if (!show) {
        setHidden(m_dialogBlackdrop, true);
        setHidden(m_newsBlackdrop, true);
        m_lastBlackdrop = nullptr;
        return 0;
    }
    Blackdrop* target = which == 2 ? m_newsBlackdrop : m_dialogBlackdrop;
    if (target == m_lastBlackdrop && !target->isHidden()) return which;
    if (m_lastBlackdrop) {
        setHidden(m_lastBlackdrop, true);
        m_lastBlackdrop = target;
        setHidden(target, false);
        return which == 2 ? 1 : 2;
    }
    m_lastBlackdrop = target;
    setHidden(target, false);
    return 0;
}

bool GameScreenController::isShowingBlackdrop() const { return m_lastBlackdrop && !m_lastBlackdrop->isHidden(); }

void GameScreenController::flashIn(double fadeIn, double hang, std::function<void()> atBlack, double fadeOut, std::function<void()> done,
                                   BaseController* showsAtBlack)
{
    // A fill of its own colour at its alpha, like the blackdrop: a picture of the whole screen in
    // black, faded, would be rendered again each time anything beneath it repaints.
    auto* black = new Blackdrop(this);
    black->setObjectName(QStringLiteral("flash"));
    QPalette palette = black->palette();
    palette.setColor(QPalette::Window, Qt::black);
    black->setPalette(palette);
    black->setGeometry(rect());
    UIViewCorvel::setAlpha(black, 0);
    black->show();
    black->raise();
    QPointer<QWidget> weak(black);
    QPointer<GameScreenController> self(this);
    QPointer<BaseController> shown(showsAtBlack);
    UIViewCorvel::animate(black, QStringLiteral("alpha"), fadeIn, 0, [weak](double t) {
        if (weak) UIViewCorvel::setAlpha(weak, t);
    }, [self, weak, shown, hang, fadeOut, atBlack = std::move(atBlack), done = std::move(done)](bool) mutable {
        if (atBlack) atBlack();
        if (!weak || !self) return;
        weak->raise();
        const auto fadeAway = [weak, hang, fadeOut, done = std::move(done)] {
            if (!weak) return;
            UIViewCorvel::animate(weak, QStringLiteral("alpha"), fadeOut, hang, [weak](double t) {
                if (weak) UIViewCorvel::setAlpha(weak, 1 - t);
            }, [weak, done](bool) {
                if (done) done();
                if (weak) weak->deleteLater();
            });
        };
        self->holdForPicture(weak, shown, fadeAway);
    });
}

// --- Views other parts place -------------------------------------------------------------------------

void GameScreenController::addModalView(QWidget* view)
{
    m_modalView = view;
    view->setParent(this);
    view->setGeometry(rect());
    view->show();
    view->raise();
    if (m_tutorialView) m_tutorialView->raise();
    if (auto* chooser = qobject_cast<ChooseLeaderDialog*>(view)) chooser->animateIn(true, {});
    else if (auto* overlay = dynamic_cast<AnimatableOverlay*>(view)) overlay->animateIn(true, {});
}

void GameScreenController::removeModalView()
{
    QPointer<QWidget> modal = m_modalView;
    if (!modal) return;
    if (auto* chooser = qobject_cast<ChooseLeaderDialog*>(modal.data())) {
        chooser->animateIn(false, [modal] {
            if (modal) modal->deleteLater();
        });
    } else if (auto* overlay = dynamic_cast<AnimatableOverlay*>(modal.data())) {
        overlay->animateIn(false, [modal] {
            if (modal) modal->deleteLater();
        });
    } else {
        modal->deleteLater();
    }
    m_modalView = nullptr;
}

QWidget* GameScreenController::rootView(QWidget*) const { return const_cast<GameScreenController*>(this); }

bool GameScreenController::shouldPinAdvice() const { return currentScreen() == screen_Scene; }

QWidget* GameScreenController::lowestCoverOver(const QWidget* asking) const
{
    // The announcement placard and the tip card stay above balloons; so do the overlays that
    // cover the screen and its council whole (the saga, the help, the manual), however late the
    // remark comes: one due as the saga opened stays beneath the saga. (The news and the results
    // are not among them: their own speakers' balloons stand over them.)
    const QWidget* const covers[] = {PlacardDialog::currentView(), m_tutorialView, m_sagaOverlay, m_helpScreen, m_manualController};
    const QObjectList& stacked = children();
    QWidget* lowest = nullptr;
    qsizetype lowestAt = stacked.size();
    for (const QWidget* cover : covers) {
        if (!cover || cover->parentWidget() != this || cover->isHidden()) continue;
        // Nor is an overlay over the balloon that speaks inside it.
        if (asking && (cover == asking || cover->isAncestorOf(asking))) continue;
        const qsizetype at = stacked.indexOf(const_cast<QWidget*>(cover));
        if (at >= 0 && at < lowestAt) {
            lowestAt = at;
            lowest = const_cast<QWidget*>(cover);
        }
    }
    return lowest;
}

void GameScreenController::addAdviceView(QWidget* balloon, QWidget* asking) const
{
    if (!balloon) return;
    auto* self = const_cast<GameScreenController*>(this);
    balloon->setParent(self);
    balloon->show();
    if (QWidget* cover = lowestCoverOver(asking)) balloon->stackUnder(cover);
    else balloon->raise();
    // A scene's advice stands pinned beside its advisors row.
    placeAdvice(balloon);
    // There, a council member's balloon that would stand over one of the page's responses moves
    // clear of them and reaches back to its face.
    const auto fromCouncil = [](const QWidget* w) {
        for (; w; w = w->parentWidget())
            if (qobject_cast<const AdvisorsView*>(w)) return true;
        return false;
    };
    auto* box = qobject_cast<DescriptionBox*>(balloon);
    if (box && fromCouncil(asking) && GameController::sharedController().currentScreen() == screen_Scene
        && gamescreen::coversPageControl(*self, *box))
        placeAdviceClear(balloon);
}

bool GameScreenController::standsOverPageControls(const QWidget* balloon) const
{
    const auto* box = qobject_cast<const DescriptionBox*>(balloon);
    return box && box->parentWidget() == this && GameController::sharedController().currentScreen() == screen_Scene
           && gamescreen::coversPageControl(*const_cast<GameScreenController*>(this), *box);
}

void GameScreenController::placeAdvice(QWidget* balloon) const
{
    if (!balloon || balloon->parentWidget() != this || GameController::sharedController().currentScreen() > screen_Menu) return;
    ++m_advicePlacements;
    auto* box = qobject_cast<DescriptionBox*>(balloon);
    auto* card = qobject_cast<TutorialView*>(m_tutorialView.data());
    if (card && (card->parentWidget() != this || !card->isVisible() || card->isHiding())) card = nullptr;
    const std::optional<DescriptionBox::Standing> asShown = box ? std::optional(box->standing()) : std::nullopt;
    placeAdviceClear(balloon);
    if (!box || !card) return;
    // Kept clear of the open card, the advice points at its speaker no more, or only with a pointer
    // that reads poorly (the card stands where the advice would): the advice stands as it would
    // without the card, and the card moves clear of it, where it finds a place clear of the page's
    // words and controls as well.
    if (!card->isSmall() && (!box->pointsAt() || !box->pointsClearly())) {
        const DescriptionBox::Standing clearOfCard = box->standing();
        box->standAs(*asShown);
        // Passed through, as what is on its way out is.
        card->setAttribute(Qt::WA_TransparentForMouseEvents, true);
        placeAdviceClear(balloon, false);
        card->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        if (box->pointsAt() && box->pointsClearly() && card->canStandClear()) card->standAside();
        else box->standAs(clearOfCard);
    }
    // The player asked the council, and reads the advice now: where the open card has taken the
    // place clear of the page's words and controls, the card folds to its " ? " to make the
    // advice room (opening again as the council goes), and the advice is placed anew. Where
    // folding makes no room either, the card stays open and the advice where it stood.
    if (!card->isSmall() && gamescreen::coversWhatIsRead(*const_cast<GameScreenController*>(this), *box, card)) {
        const DescriptionBox::Standing withCardOpen = box->standing();
        card->yieldToAdvice();
        box->standAs(*asShown);
        placeAdviceClear(balloon);
        if (gamescreen::coversWhatIsRead(*const_cast<GameScreenController*>(this), *box, card)) {
            card->stopYielding();
            box->standAs(withCardOpen);
        }
    }
    // The " ? " keeps clear of the advice and the pointer it reaches back with.
    if (card->isSmall()) {
        const QRect folded = QRect(card->mapTo(card->window(), QPoint()), card->size());
        const QList<QRect> advice = PlacedCovers::areaOf(box);
        if (std::any_of(advice.begin(), advice.end(), [&folded](const QRect& r) { return r.intersects(folded); })) card->standAside();
    }
}

void GameScreenController::placeAdviceClear(QWidget* balloon, bool clearOfCard) const
{
    QList<QRect> keepClear;
    // The side menu where the player can use it: not where the page the screen draws stands over
    // it (a dialog's parchment over the tablet's menu), which the balloon may stand over as over
    // any part of the page.
    if (m_menu && m_menu->isVisible() && m_menu->parentWidget()) {
        const QRect menu(m_menu->mapTo(this, QPoint()), m_menu->size());
        QRect page;
        if (const auto* drawn = dynamic_cast<const DrawnBorder*>(m_screen.data()); drawn && m_screen->isVisible())
            page = drawn->drawnBorderRect().toAlignedRect().translated(m_screen->mapTo(this, QPoint()));
        if (!page.contains(menu.center())) keepClear.append(menu);
    }
    // The open tip card stays up while the player reads the screen: the balloon keeps a little
    // apart from all of it, not only from its words. A card folded to its " ? " is not kept
    // clear of: the " ? " stands aside for the balloon and its pointer once it is placed.
    constexpr int kApart = 6;
    const auto* card = qobject_cast<const TutorialView*>(m_tutorialView.data());
    if (clearOfCard && m_tutorialView && m_tutorialView->isVisible() && m_tutorialView->parentWidget() == this && !(card && card->isSmall()))
        keepClear.append(m_tutorialView->geometry().adjusted(-kApart, -kApart, kApart, kApart));
    // The HUD's own buttons ("?" beside Sacred Time's parchment) keep room round them for the
    // focus ring they draw when the keys are on them.
    // (The council's seats, which the remark points at, are left to the placement as they are.)
    const auto inCouncil = [](const QWidget* w) {
        for (; w; w = w->parentWidget())
            if (qobject_cast<const AdvisorsView*>(w)) return true;
        return false;
    };
    const int ring = int(std::ceil(FocusRing::kWidth)) + 1;
    for (ControlButton* button : m_guidance->findChildren<ControlButton*>())
        if (button->isVisibleTo(this) && !inCouncil(button))
            keepClear.append(QRect(button->mapTo(this, QPoint()), button->size()).adjusted(-ring, -ring, ring, ring));
    // The rim the screen draws round its page: the balloon stands wholly on the page or wholly
    // beside it, never across its sides or its top, where its outline would run into the rim,
    // unless every place off the rim covers what the player reads or uses (the phone's Sacred
    // Time, its parchment filled with the boxes and their names): words under the balloon are
    // lost to the player, while an outline across the rim only mars it. (Its own pointer may
    // cross the rim at the page's foot, down to the council's row below it.)
    BalloonPlacement::placeClear(balloon, keepClear, pageRim());
}

QList<QRect> GameScreenController::pageRim() const
{
    QList<QRect> rim;
    if (const auto* drawn = dynamic_cast<const DrawnBorder*>(m_screen.data()); drawn && m_screen->isVisible()) {
        const QRect page = drawn->drawnBorderRect().toAlignedRect().translated(m_screen->mapTo(this, QPoint()));
        if (!page.isEmpty())
            rim << QRect(page.left(), page.top(), 1, page.height()) << QRect(page.right(), page.top(), 1, page.height())
                << QRect(page.left(), page.top(), page.width(), 1);
    }
    return rim;
}

QWidget* GameScreenController::addTutorialView(QWidget* card) const
{
    m_tutorialView = card;
    if (!card) return nullptr;
    auto* self = const_cast<GameScreenController*>(this);
    card->setParent(self);
    card->show();
    QWidget* placard = PlacardDialog::currentView();
    if (placard && placard->parentWidget() == self && placard->isVisible()) card->stackUnder(placard);
    else card->raise();
    return self;
}

void GameScreenController::giveKeysToScreen() const
{
    if (m_screen && m_screen->isVisible()) gamescreen::keysToArrivedScreen(*this, *m_screen);
}

bool GameScreenController::isCouncilUp() const { return m_guidance && m_guidance->councilUp(); }

DescriptionBox* GameScreenController::showSeasonInfoFrom(QPointF point, QWidget* view, qint64 side)
{
    const QPointF here = view ? QPointF(view->mapTo(this, point.toPoint())) : point;
    DescriptionBox* balloon = DescriptionBox::seasonBalloon(here, int(side), this);
    balloon->show();
    if (m_tutorialView && m_tutorialView->parentWidget() == this) balloon->stackUnder(m_tutorialView);
    else balloon->raise();
    // An open tip card makes way for it, as for the council's advice: the balloon stands by what
    // it speaks of as it would without the card, and the card, seeing a balloon come over it,
    // moves clear. Where the card has no clear place to go, the balloon keeps clear of it instead.
    auto* card = qobject_cast<TutorialView*>(m_tutorialView.data());
    if (!(card && card->parentWidget() == this && card->isVisible() && !card->isSmall() && card->canStandClear())) card = nullptr;
    // Passed through while the balloon finds its place, as what is on its way out is.
    if (card) card->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    // Where it would cover the season's confirmation, a counter, the page's buttons or words (the
    // phone's menu, its concern bars), it moves to the nearest place clear of them; it stands
    // wholly on the page or wholly beside it, off the rim the page draws round itself; its pointer
    // crosses the rim to the button beside the page it speaks of.
    const DescriptionBox::Standing asCome = balloon->standing();
    const std::optional<QPointF> aimed = balloon->pointsAt();
    const QList<QRect> rim = pageRim();
    const auto place = [&] { BalloonPlacement::placeClear(balloon, {}, rim, BalloonPlacement::KeepOff::OutlineOnly); };
    place();
    // Whether it still points at what it speaks of (by its own pointer or a longer one).
    const auto pointsBack = [&] { return !aimed || balloon->pointsAt().has_value(); };
    // Where no place of its size is clear of them (the phone's menu, its buttons and bars filling
    // the page), or no clear place has a way back to what it speaks of (the HUD's season button
    // under the phone's menu, its concern bars between them), it is made smaller: its picture
    // scaled down a step at a time, its words wrapped at their own width, then wider, then
    // narrower, until a place clear of every control and word takes it from which it points
    // back, at the point of its button it came to or at another along the same edge (the largest
    // picture first). Failing one, it stands at the first clear place found without a pointer;
    // where none is clear, as it came, covering the least.
    const bool coveredAsPlaced = gamescreen::coversWhatIsRead(*this, *balloon, card);
    if (balloon->illustration() && (coveredAsPlaced || !pointsBack())) {
        const DescriptionBox::Standing firstPlaced = balloon->standing();
        const BalloonPlacement::Obstacles under = BalloonPlacement::obstaclesIn(this, balloon);
        const QList<QRect> controls = under.controls + under.frames + rim;
        const QList<QRect> read = under.figures + under.words;
        const QRect bounds = rect().adjusted(2, 2, -2, -2);
        // The points its pointer may reach: where it came to first, then, where it speaks of a
        // button (the season's, its confirmation), others along the edge of the button that its
        // pointer meets, a little in from the corners. (Others pass the view that holds what
        // they speak of: its pointer keeps to its point.)
        QList<QPointF> tips;
        if (aimed) {
            tips.append(*aimed);
            if (qobject_cast<QAbstractButton*>(view) && view->isVisible()) {
                const QRectF target(QPointF(view->mapTo(this, QPoint())), QSizeF(view->size()));
                const bool alongX = side == DescriptionBox::AbovePoint || side == DescriptionBox::BelowPoint;
                constexpr double kFromCorner = 8;
                const double from = (alongX ? target.left() : target.top()) + kFromCorner;
                const double to = (alongX ? target.right() : target.bottom()) - kFromCorner;
                for (const double share : {0.25, 0.75, 0.0, 1.0}) {
                    const double at = from + (to - from) * share;
                    const QPointF tip = alongX ? QPointF(at, aimed->y()) : QPointF(aimed->x(), at);
                    if (to > from && std::abs((alongX ? aimed->x() : aimed->y()) - at) >= 4) tips.append(tip);
                }
            }
        }
        // Stands with its pointer's tip at `tip`, as it is shaped now.
        const auto aimAt = [&](QPointF tip) {
            const std::optional<QPointF> now = balloon->pointsAt();
            if (!now) return;
            DescriptionBox::Standing moved = balloon->standing();
            moved.geometry.translate((tip - *now).toPoint());
            balloon->standAs(moved);
        };
        // (Narrower down to a few words a line: the phone's menu leaves the season's name at
        // its foot room only in the narrow strip beside the column of buttons, above the name.)
        constexpr double kPictureSteps[] = {1.0, 0.8, 0.64, 0.5, 0.4};
        constexpr int kWidthSteps[] = {0, 24, 48, 72, 96, -24, -48, -72, -96};
        constexpr int kNarrowest = 72;
        std::optional<DescriptionBox::Standing> clearOnly;
        bool found = false;
        for (const double step : kPictureSteps) {
            for (const int wider : kWidthSteps) {
                if (asCome.textWidth + wider < kNarrowest) continue;
                balloon->standAs(asCome);
                balloon->setIllustrationHeight(int(std::round(asCome.illustrationHeight * step)));
                balloon->setTextWidth(asCome.textWidth + wider);
                if (BalloonPlacement::clearPlacesNearestFirst(QRect(asCome.geometry.topLeft(), balloon->size()), controls, read, bounds).isEmpty())
                    continue;
                const DescriptionBox::Standing shaped = balloon->standing();
                for (const QPointF& tip : tips.isEmpty() ? QList<QPointF>{QPointF()} : tips) {
                    // (As it came, to the point it came to, it was placed already.)
                    if (step == 1.0 && wider == 0 && (tips.isEmpty() || tip == tips.first())) continue;
                    balloon->standAs(shaped);
                    if (!tips.isEmpty()) aimAt(tip);
                    place();
                    if (gamescreen::coversWhatIsRead(*this, *balloon, card)) continue;
                    if (pointsBack()) {
                        found = true;
                        break;
                    }
                    if (!clearOnly) clearOnly = balloon->standing();
                }
                if (found) break;
            }
            if (found) break;
        }
        if (!found) {
            if (!coveredAsPlaced) {
                balloon->standAs(firstPlaced);
            } else if (clearOnly) {
                balloon->standAs(*clearOnly);
            } else {
                balloon->standAs(asCome);
                place();
            }
        }
    }
    if (card) card->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    return balloon;
}

QRectF GameScreenController::rectForElement(const QString& name) const
{
    QRectF found;
    if (m_screen) found = m_screen->rectForElement(name);
    if (found.isEmpty() && m_menu) found = m_menu->rectForElement(name);
    if (found.isEmpty()) found = m_guidance->rectForElement(name);
    if (found.isEmpty() && m_modalView) {
        if (const auto* provider = dynamic_cast<const CalloutProvider*>(m_modalView.data())) return provider->rectForElement(name);
    }
    return found;
}

bool GameScreenController::tallBottomLayout() const { return GameUI::bigLayout(); }

// --- Buttons that switch screens ----------------------------------------------------------------------

void GameScreenController::menu(QWidget* sender)
{
    gamescreen::playNavigationSound("MenuNav");
    if (Tutorial* tutorial = Tutorial::sharedTutorial()) tutorial->hide();
    if (sender) {
        sender->setAttribute(Qt::WA_TransparentForMouseEvents, true);
        QPointer<QWidget> weak(sender);
        UIClock::current().runAfter(GameUI::standardDuration(), [weak] {
            if (weak) weak->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        });
    }
    if (m_screen) m_screen->hideAdviceAnimated(true);
    GameUI::setDashboardView(1, true);
    installScreenController(new ManagementMenuController(QStringLiteral("MenuScreen")), m_screenContainer, *infoForScreen(screen_Menu), 3, true);
    GameController::sharedController().setCurrentScreen(screen_Menu);
}

void GameScreenController::screen(int number)
{
    GameUI::hideAllDescriptions();
    const int previous = currentScreen();
    // The way back for Escape: the management screen or the phone's menu the player came from.
    const ScreenInfo* from = infoForScreen(previous);
    if (!m_backingOut && previous != number && from && (from->isManagementScreen || previous == screen_Menu)) {
        m_trail.append(previous);
        if (m_trail.size() > gamescreen::kTrailLength) m_trail.removeFirst();
    }
    showManagementScreen(number, true);
    Tutorial* tutorial = Tutorial::sharedTutorial();
    if (previous == screen_Controls && tutorial && tutorial->isTrainer() && number != screen_Controls) tutorial->showLastNote();
}

bool GameScreenController::backOut()
{
    const int left = currentScreen();
    while (!m_trail.isEmpty()) {
        const int back = m_trail.takeLast();
        if (back == left) continue;
        if (back == screen_Menu) {
            menu();
        } else {
            m_backingOut = true;
            screen(back);
            m_backingOut = false;
        }
        keysToMenuEntry(left);
        return true;
    }
    // On the phone every management screen is reached through the menu screen.
    if (GameUI::smallLayout() && left != screen_Menu) {
        menu();
        keysToMenuEntry(left);
        return true;
    }
    return false;
}

void GameScreenController::keysToMenuEntry(int screen)
{
    // The menu up now: the phone's menu screen, else the side menu.
    auto* menu = qobject_cast<ManagementMenuController*>(m_screen.data());
    if (!menu) menu = m_menu;
    ControlButton* entry = menu ? menu->buttonForScreen(screen) : nullptr;
    if (!entry || !entry->isVisible() || !entry->isEnabled() || !(entry->focusPolicy() & Qt::TabFocus)) return;
    // An open tip card or an overlay keeps the keys it took.
    if (overlayHoldsTheKeys()) return;
    if (Tutorial* tutorial = Tutorial::sharedTutorial())
        if (TutorialView* card = tutorial->currentView(); card && card->isVisible() && !card->isSmall() && !card->isHiding()) return;
    entry->setFocus(Qt::TabFocusReason);
    // The screen coming in leaves them there when its transition ends.
    m_keysOnMenuEntry = entry;
}

void GameScreenController::cancelDialog()
{
    NotificationCenter::defaultCenter().post(QStringLiteral("kCancelDialogNotification"), this);
    // Over a dialog, the manual is what the player leaves: the dialog under it stays.
    if (m_manualController) {
        PlayClickSound();
        showManual(false);
        return;
    }
    if (currentScreen() == screen_Manual) gamescreen::playNavigationSound("MenuNav");
    else PlayClickSound();
    GameUI::hideAllDescriptions();
    if (Tutorial* tutorial = Tutorial::sharedTutorial()) tutorial->hide();
    showManagementScreen(GameController::sharedController().lastManagementScreen(), true);
}

void GameScreenController::advanceSeason()
{
    PlayClickSound();
    GameUI::hideAllDescriptions();
    GameController& loop = GameController::sharedController();
    loop.setAdvancingEntireSeason(true);
    loop.advanceTurn();
}

void GameScreenController::setMenuHidden(bool hidden, bool animated)
{
    if (!m_menu) return;
    const double duration = animated ? GameUI::standardDuration() : 0;
    if (hidden) UIViewCorvel::hideToLeftWithDuration(m_menu, duration, 0);
    else UIViewCorvel::showFromLeftWithDuration(m_menu, duration, 0);
}

void GameScreenController::showForayDialog(bool on, bool animated)
{
    const ScreenInfo* row = infoForScreen(on ? screen_Foray : screen_Map);
    m_guidance->adaptToElements(row->elements(), 3, animated);
    if (on) {
        const double from = m_screenBottom;
        QPointer<GameScreenController> self(this);
        UIViewCorvel::animate(this, QStringLiteral("screenBottom"), animated ? GameUI::standardDuration() / 2 : 0, 0, [self, from](double t) {
            if (!self) return;
            self->m_screenBottom = from * (1 - t);
            self->layoutScreen();
        }, [](bool) {
            if (Tutorial* tutorial = Tutorial::sharedTutorial()) tutorial->triggerScreen(screen_Foray, 0);
        });
    } else if (Tutorial* tutorial = Tutorial::sharedTutorial()) {
        tutorial->hide();
    }
}

void GameScreenController::unwindToMainMenu()
{
    gamescreen::g_shared = nullptr;
    Game::reset();
    if (gamescreen::mainMenuHandler()) gamescreen::mainMenuHandler()();
}

bool GameScreenController::focusNextPrevChild(bool next)
{
    if (m_sagaOverlay && m_sagaOverlay->isVisible()) return FocusScope::moveWithin(m_sagaOverlay, next);
    if (m_helpScreen && m_helpScreen->isVisible()) return FocusScope::moveWithin(m_helpScreen, next);
    // A battle stands over the whole game screen, the HUD and the side panel with it: Tab goes
    // round the battle's own controls, never to those beneath it, whose rings nobody would see.
    if (auto* battle = qobject_cast<BattleController*>(m_screen.data()); battle && battle->isVisible() && !(m_modalView && m_modalView->isVisible()))
        return FocusScope::moveWithin(battle, next);
    // A dialog across the whole window lies over the side menu, or its backdrop dims it: its
    // entries, out of play, are passed by (a ring beneath the dialog is a ring the player never sees).
    QWidget* from = focusWidget();
    // A management screen or dialog is read as it is drawn, the HUD's and the menu's controls
    // before and after it in the window's order.
    // A screen that reads with the whole window: every control the player can use, its own and
    // the HUD's, in the order the window is read, a scrolling page's controls as one at its view.
    if (m_screen && m_screen->tabsReadTheWindow() && m_screen->isVisible() && !(m_modalView && m_modalView->isVisible()) && from) {
        const QList<QWidget*> ring = FocusScope::inReadingOrderByAreas(window(), [this](const QWidget* w) { return FocusScope::usable(w) && !underTheScreen(w); });
        if (!ring.isEmpty()) {
            const qsizetype at = ring.indexOf(from);
            QWidget* to = at < 0 ? (next ? ring.first() : ring.last()) : ring[(at + (next ? 1 : ring.size() - 1)) % ring.size()];
            if (to != from) to->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            FocusScope::bringIntoSight(to);
            return true;
        }
    }
    if (m_screen && m_screen->tabsInReadingOrder() && m_screen->isVisible() && !(m_modalView && m_modalView->isVisible()) && from) {
        if (QWidget* to = FocusScope::stepReading(from, m_screen, next, [this](const QWidget* w) { return underTheScreen(w); })) {
            if (to != from) to->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            FocusScope::bringIntoSight(to);
            return true;
        }
    }
    for (int step = 0; step < 64; ++step) {
        if (!QWidget::focusNextPrevChild(next)) return false;
        QWidget* to = focusWidget();
        if (!underTheScreen(to) || to == from) return true;
    }
    return true;
}

ChooseLeaderDialog* GameScreenController::shownLeaderSheet() const
{
    const QList<ChooseLeaderDialog*> sheets = findChildren<ChooseLeaderDialog*>(QString(), Qt::FindDirectChildrenOnly);
    for (auto it = sheets.crbegin(); it != sheets.crend(); ++it)
        if ((*it)->isVisible() && !(*it)->leaving()) return *it;
    return nullptr;
}

bool GameScreenController::underTheScreen(const QWidget* control) const
{
    if (!control || !m_menu || !m_menu->isAncestorOf(control)) return false;
    // What a click in the entry's middle would reach: a dialog, or a backdrop that dims the menu
    // (Sacred Time's, however it came in), takes it; the entry and what it holds do not.
    const QWidget* top = childAt(control->mapTo(this, control->rect().center()));
    return top && top != control && !control->isAncestorOf(top) && !top->isAncestorOf(control);
}

void GameScreenController::keyPressEvent(QKeyEvent* event)
{
    // A key handed on to the installed screen that it left comes back here: it goes no further.
    if (m_forwardingKey) {
        event->ignore();
        return;
    }
    const int n = currentScreen();
    const ScreenInfo* row = infoForScreen(n);
    if (event->key() == Qt::Key_Escape) {
        // The manual closes before anything beneath it, as its own close button does.
        if (m_manualController) {
            cancelDialog();
            return;
        }
        // The saga over the screen closes before anything beneath it, as its close button does,
        // and so does the help.
        if (m_sagaOverlay) {
            hideSaga();
            return;
        }
        if (m_helpScreen) {
            closeHelp();
            return;
        }
        // A leader sheet over the screen is the next layer: Escape takes it (when it may go
        // without an answer) and nothing beneath it, wherever the keys are.
        if (ChooseLeaderDialog* sheet = shownLeaderSheet()) {
            if (sheet->dismissable()) sheet->dismiss();
            return;
        }
        if (m_guidance->seasonGroupActive()) {
            m_guidance->toggleSeasonButton();
            return;
        }
        // The council up over a page (the small layout's) goes down, as its Hide takes it, and
        // the keys go back to the face that brought it up.
        if (auto* page = qobject_cast<ManagementController*>(VellumController::contentOf(m_screen)); page && page->showingAdvice() && GameUI::smallLayout()) {
            QPointer<QWidget> face = page->adviceButton() ? page->adviceButton() : m_guidance->adviceButton();
            m_guidance->tappedHideAdvice();
            if (face && face->isVisible()) face->setFocus(Qt::TabFocusReason);
            return;
        }
        // Escape closes a dialog (the HUD's close button), or leaves the phone's menu screen.
        if ((row && !row->isManagementScreen && row->transition == transition_Dialog) || n == screen_Menu) {
            cancelDialog();
            return;
        }
        // It backs out of a management screen to where the player came from (not out of
        // Sacred Time, which the year's turn brings).
        if (row && row->isManagementScreen && n != screen_SacredTime && backOut()) return;
    } else if (event->key() == Qt::Key_D && event->modifiers() == (Qt::ControlModifier | Qt::AltModifier)) {
        // The testers' console (QA mode only).
        if (showDebugDialog()) return;
    } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Return takes the default button: the season's confirmation when it is out, else the
        // HUD's proceed button, else the screen's own default button.
        if (m_guidance->seasonGroupActive() && m_guidance->advanceConfirmButton()) {
            m_guidance->advanceConfirmButton()->click();
            return;
        }
        if (m_guidance->proceedButton()->isVisible() && m_guidance->proceedButton()->isEnabled()) {
            m_guidance->tappedProceed();
            return;
        }
        BaseController* shown = VellumController::contentOf(m_screen);
        if (QAbstractButton* button = shown ? shown->defaultButton() : nullptr; button && button->isVisible() && button->isEnabled()) {
            button->click();
            return;
        }
    }
    // A key the focused control of the HUD leaves is the installed screen's (a scene's response
    // numbers and its Return, a dialog's Escape). The game's own window says which control has
    // the keys (inside the scaling view the application's focus is the view).
    QWidget* focused = window()->focusWidget();
    if (m_screen && m_screen->isVisible() && focused && focused != m_screen && !m_screen->isAncestorOf(focused) && isAncestorOf(focused)) {
        QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text(), event->isAutoRepeat(), event->count());
        m_forwardingKey = true;
        QCoreApplication::sendEvent(m_screen, &copy);
        m_forwardingKey = false;
        if (copy.isAccepted()) return;
    }
    QWidget::keyPressEvent(event);
}
