// The root screen of a game in progress. It installs every other screen of the game by its
// number from the screen table (management screens, dialogs, the manual, the myth dialog, the
// phone's menu screen, the scene screens and the end screens), with the screen's margins, its
// HUD elements, its transition and, for dialogs, the dialog blackdrop. Its layers, bottom to
// top: the background, the side menu (big layout), the screen container with the dialog
// blackdrop and the installed screen, the HUD, the news blackdrop, then overlays. When it starts
// it tells the scripts the layout ("screenSize") and picks the game up where it stopped.
//
// Desktop form: mouse and keyboard (Escape closes a dialog or the menu screen and backs out of a
// management screen, Return takes the default button); the view has the device profile's size in points, and ScaledGameView scales
// it to any window. Main thread only; exactly one exists at a time.
#pragma once

#include "ui/shell/ScreenTable.h"
#include "ui/toolkit/BaseController.h"
#include "ui/toolkit/CalloutProvider.h"
#include "ui/toolkit/ScreenHost.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QVariantMap>
#include <QWidget>
#include <functional>

class ChooseLeaderDialog;
class Blackdrop;
class DescriptionBox;
class GuidanceController;
class HelpController;
class SagaView;
class ManualDialogController;
struct Notification;
class ManagementMenuController;
class QLabel;
class ScreenContainer;

class GameScreenController : public QWidget, public ScreenHost, public CalloutProvider {
    Q_OBJECT
public:
    // The start: builds the layers, sets "screenSize" and picks the shared game up. A second
    // game screen fails the assertion "only one GameScreenController".
    explicit GameScreenController(QWidget* parent = nullptr);
    ~GameScreenController() override;

    // The game screen up now, or null.
    static GameScreenController* sharedScreenController();

    // --- Screens by number and scenes by kind ---------------------------------------------------
    void showManagementScreen(int screen, bool animated = true);
    // A scene (kind 1), quest (-3) or introduction (-14) on a new scene screen.
    void showScene(const QString& name, int kind, bool animated);
    static const ScreenInfo* infoForScreen(int screen) { return ScreenTable::infoForScreen(screen); }
    // Installs `controller` as the screen, with the row's margins, HUD elements and transition.
    void installScreenController(BaseController* controller, QWidget* container, const ScreenInfo& row, int textPosition,
                                 bool animated);
    // Ends an installation: the controller's appearance ends and it takes clicks again.
    void endTransitionFor(BaseController* controller);

    // --- Kept screens -----------------------------------------------------------------------------
    // A management screen or dialog that keeps (ManagementController::keptWhenAway) is built
    // once: when another screen comes it waits hidden, and when it is shown again it comes back
    // with its values refreshed from the game (a dialog on a new parchment). The kept screens go with the game screen, or when their
    // game is no longer the one played or the large font setting changed.
    // The kept screen of that number, up or waiting (null when none is kept).
    BaseController* keptScreen(int screen) const { return m_kept.value(screen); }
    // How many times the screen of that number was built since this game screen began.
    int buildsOfScreen(int screen) const { return m_builds.value(screen); }
    // Lets go of a view that has left the screen: a kept screen waits hidden and plain, unless it
    // is up again by now; anything else is hidden and deleted.
    static void letGo(QWidget* view);
    // A kept screen whose holder goes (the parchment Sacred Time or a dialog is shown on) is not taken with
    // it: it waits on the screens' container, as a kept screen left waits.
    static void takeBackKept(BaseController* screen);
    // Keeps no screen any longer: those waiting go now, the one up when it leaves.
    void dropKeptScreens();

    // --- Overlays that the turn loop asks for (the news, the battle, its results) -------------
    // (GameScreenBattles.cpp)
    // The news panel over the news blackdrop.
    void showNews(const QString& name, int kind);
    // The battle screen for a raid level, behind a flash; inside a scene the scene screen stays
    // to be returned to.
    void showRaid(int message);
    // The results panel over the news blackdrop.
    void showBattleResults(const QString& name, int kind);
    // The results are closed: back to the scene the battle interrupted, or the loop goes on.
    void endRaid();
    // A herd raid's outcome inside a scene is closed: the scene goes on.
    void endCattleRaid();
    BaseController* resultsScreen() const { return m_resultsScreen; }
    BaseController* screenBeforeRaid() const { return m_screenBeforeRaid; }
    // The trainer's current topic card (faded in), and its end (faded out).
    void showTutorial();
    void hideTutorial();
    // The news, battle or results overlay is over: it goes.
    void closeOverlay();

    // --- Blackdrops and the flash -----------------------------------------------------------------
    // Shows (which 1 the dialog's, 2 the news') or hides both; answers which kind was up
    // before: 0 none, the same `which` when that one is up already, else the other kind.
    int showBlackdrop(bool show, int which, bool animated);
    bool isShowingBlackdrop() const override;
    // A black view over everything fades in over `fadeIn` seconds; `atBlack` runs; after
    // `hang` seconds it fades out over `fadeOut`; then `done` runs and the view goes. A scene
    // shown at black (`showsAtBlack`) whose picture is still decoding holds the black until it
    // arrives (holdForPicture).
    void flashIn(double fadeIn, double hang, std::function<void()> atBlack, double fadeOut, std::function<void()> done,
                 BaseController* showsAtBlack = nullptr);
    // The longest a scene's transition holds for its picture (0.4 s; 0 or less sets it back):
    // tests that keep a picture from arriving hold longer than their checks take.
    static void setPictureHoldSeconds(double seconds);

    // --- Views other parts place in the root view ---------------------------------------------
    void addModalView(QWidget* view);
    void removeModalView();
    QWidget* rootView(QWidget* asking) const override;
    bool shouldPinAdvice() const override;
    // Adds a balloon to the root view beneath the lowest of what stands over it: the placard, the
    // tip card and the overlays up over the screen but the one `asking` speaks in.
    void addAdviceView(QWidget* balloon, QWidget* asking) const override;
    bool standsOverPageControls(const QWidget* balloon) const override;
    // On a management screen or dialog, moves an advice balloon shown in the root view clear of
    // what the player uses and reads there: the page's and the HUD's controls and figures and, on
    // the big layout, the whole side panel beside the council's row.
    // Where the open tip card leaves the balloon no place clear of them, the card folds to its
    // " ? " for it; the " ? " stands clear of the balloon and its pointer.
    void placeAdvice(QWidget* balloon) const;
    // How many placements of advice balloons were made since the program started (a call that
    // brings a remark up tells by it whether the remark was placed meanwhile).
    qint64 advicePlacements() const { return m_advicePlacements; }
    QWidget* addTutorialView(QWidget* card) const override;
    void giveKeysToScreen() const override;
    bool isCouncilUp() const override;
    QRect tipCardArea(const QWidget* parent) const override;
    // The season's balloon pointing at `point` of `view`, placed clear of the screen's controls
    // and words and of the page's rim.
    DescriptionBox* showSeasonInfoFrom(QPointF point, QWidget* view, qint64 side);
    // The rim the installed screen draws round its page (its sides and top, lines a point wide),
    // in this view's coordinates; none for a screen that draws none.
    QList<QRect> pageRim() const;
    QRectF rectForElement(const QString& name) const override;
    bool tallBottomLayout() const;

    // --- Buttons that switch screens -----------------------------------------------------------
    // The phone's menu screen (100).
    void menu(QWidget* sender = nullptr);
    // The screen numbered by the sender's "tag" property (or `screen` when given).
    void screen(int screen);
    // Leaves a dialog for the last management screen.
    void cancelDialog();
    // Escape on a management screen: back to the management screen or the phone's menu screen
    // the player came from through the menus (on the phone, the menu screen when there is none
    // to go back to); false when there is nowhere to go. The keys then rest on the menu's entry
    // of the screen left, where the player chose it.
    bool backOut();
    // The whole-season advance.
    void advanceSeason();
    void setMenuHidden(bool hidden, bool animated);
    // The HUD of the Map screen's foray mode.
    void showForayDialog(bool on, bool animated);
    // Back to the main menu: the shared instance goes and the game is reset.
    void unwindToMainMenu();
    // Called when the view appears: ends the first screen's deferred appearance.
    void endAppearanceTransition();

    // --- State ----------------------------------------------------------------------------------
    int currentScreen() const;
    BaseController* installedScreen() const { return m_screen; }
    BaseController* newsScreen() const { return m_newsScreen; }
    GuidanceController* guidance() const { return m_guidance; }
    ManagementMenuController* sideMenu() const { return m_menu; }
    QWidget* screenContainer() const;
    Blackdrop* dialogBlackdrop() const { return m_dialogBlackdrop; }
    Blackdrop* newsBlackdrop() const { return m_newsBlackdrop; }
    int lastTransition() const { return m_lastTransition; }
    const QString& sceneName() const { return m_sceneName; }
    bool ignoreUpdates() const { return m_ignoreUpdates; }
    void setIgnoreUpdates(bool ignore) { m_ignoreUpdates = ignore; }
    // The bottom margin the installed screen keeps.
    double screenBottom() const { return m_screenBottom; }
    QWidget* modalView() const { return m_modalView; }

    // --- Overlays and services (GameScreenOverlays.cpp) -----------------------------------------
    // The help overlay of the installed screen, and its end. A screen the chapter's help has no
    // words for shows none: the log says so, once a screen.
    void showHelp();
    void closeHelp();
    HelpController* helpScreen() const;
    BaseController* tutorialController() const { return m_tutorialController; }
    // Opens (with its starting anchor) or closes the manual over the game screen.
    void showManual(bool open, const QString& anchor = QString());
    // The saga reader over the whole screen with only its close button (no restore, no share),
    // sliding in from the right over the news blackdrop; its close button ("Saga:Hide") slides
    // it out again. At most one at a time.
    void showSagaAsOverlay();
    void hideSaga();
    SagaView* sagaOverlay() const;
    ManualDialogController* manualController() const;
    // "kLogErrorNotification": the error dialog with "EMAIL REPORT", unless one shows already.
    void logError(const Notification& note);
    // Mails a problem report about the game being played; the message's path or a null string.
    QString mailReport(bool withScreenshot = false);
    // Restores the game to the kept save of `year` and shows Sacred Time. A save that cannot be
    // loaded is reported in a dialog and the game being played goes on as it was: false.
    bool restoreToYear(int year);
    // Lifts `view` just above the HUD, at the left (side 1) or right edge and the bottom.
    void moveViewToBeUpperOnSide(QWidget* view, int side);
    // The whole game screen as JPEG bytes (problem reports), and a view over the background.
    QByteArray screenAsJPEG();
    QImage screenShotFromView(QWidget* view);

    // "kPlacardAvailableNotification": keeps the announcement for the next screen shown by number
    // when it is persistent, or newer than the last one the player closed ("lastAnnouncementID").
    void placardAvailable(const Notification& note);
    const QVariantMap& placardInfo() const { return m_placardInfo; }
    // Shows the kept announcement, if any, and forgets it; closing it with an answer other than 1
    // stores its id as "lastAnnouncementID".
    void showPendingPlacard();

    // "kMemoryWarningNotification": a full collection of the data files' Lua state and the map's
    // picture dropped (it is built again when a screen asks for it).
    void didReceiveMemoryWarning();

    // A controller presented over the whole game screen fades in through black (the screen fades
    // to black, then the controller fades in); dismissing it fades it to black and the screen
    // back in. `done` runs when the fade has ended. One at a time: a second present is refused.
    bool presentController(QWidget* controller, std::function<void()> done = {});
    void dismissPresentedController(std::function<void()> done = {});
    QWidget* presentedController() const { return m_presented; }
    // The black stage the presented controller stands on while it shows (null otherwise).
    QWidget* presentationStage() const { return m_presentationStage; }

    // Called back when the unwind to the main menu happens (the app shows its menu).
    static void setMainMenuHandler(std::function<void()> handler);

    // The testers' debug console over the screen (QA mode only; Ctrl+Alt+D on the game screen):
    // the program installs its maker. Answers the console shown, or null.
    using DebugDialogMaker = std::function<QWidget*(GameScreenController* screen, BaseController* underlying)>;
    static void setDebugDialogMaker(DebugDialogMaker maker);
    QWidget* showDebugDialog();
    QWidget* debugDialog() const { return m_debugDialog; }
    // Whether the manual or the testers' console lies open over the screens: it keeps the keys,
    // and a screen that comes in beneath it takes none.
    bool overlayHoldsTheKeys() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // While the saga lies over the screen, Tab goes round its own controls only; controls a
    // dialog lies over are no stops.
    bool focusNextPrevChild(bool next) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildPermanentElements();
    // The lowest of the views up over the screen that a balloon of `asking` stands beneath.
    QWidget* lowestCoverOver(const QWidget* asking) const;
    // The balloon placed clear of the screen's controls and figures, the side panel, the tip card
    // (unless not `clearOfCard`) and the HUD's buttons with their rings' room.
    void placeAdviceClear(QWidget* balloon, bool clearOfCard = true) const;
    // Whether `control` is one of the side menu's that something above it takes the clicks of: a
    // dialog over it, or a backdrop that dims it.
    bool underTheScreen(const QWidget* control) const;
    // The topmost leader sheet shown over the screen and not on its way out; none when none is.
    ChooseLeaderDialog* shownLeaderSheet() const;
    // The keys to the menu's entry of `screen` (the phone's menu screen, or the side menu), where
    // it is up and usable and no tip card or overlay holds them.
    void keysToMenuEntry(int screen);
    void pickUpGame();
    // Has the map's names shaped in idle passes of the loop, once for each time of the game: a
    // map's first showing then shapes none of them within its paint.
    void shapeMapNamesAhead();
    void layoutScreen();
    // Stacks the dialogs' backdrop just beneath `view` (a sibling of it), repainting nothing
    // while the backdrop is hidden.
    void stackDialogBlackdropUnder(QWidget* view);
    // The transition of an installation: picks the swap by the row's kind and the last
    // transition, runs it and records the kind it counts as.
    void runTransition(int kind, int last, BaseController* incoming, QWidget* outgoingView, const ScreenInfo& row,
                       double duration, double* blackdropDelay, bool animated);
    // The swaps it picks from, one each; those that answer a number answer the delay before the
    // blackdrops hide (the length of a dialog's own animation).
    struct ScreenSwap;
    // The swap's end: the outgoing view removed and the incoming screen's transition ended.
    std::function<void()> swapEnd(const ScreenSwap& swap);
    void fadeOutOutgoing(const ScreenSwap& swap);
    void keepBattleBehindScene(const ScreenSwap& swap);
    void passTime(const ScreenSwap& swap);
    // Runs `then` once the incoming scene's picture has arrived (at once when it is not waiting
    // for one); meanwhile `holder` runs an animation, so that what waits for the screen to be
    // still waits for it too. Past kPictureHoldSeconds the picture is waited for there and then.
    void holdForPicture(QWidget* holder, BaseController* incoming, std::function<void()> then);
    void crossFadeScene(const ScreenSwap& swap);
    void prologFlash(const ScreenSwap& swap);
    void slideUpMenu(const ScreenSwap& swap);
    void slideManagementScreen(const ScreenSwap& swap);
    double closeDialog(const ScreenSwap& swap);
    void openDialogAfterProlog(const ScreenSwap& swap);
    double openDialog(const ScreenSwap& swap);
    void leaveRelationsForMap(const ScreenSwap& swap);
    void enterRelationsFromMap(const ScreenSwap& swap);
    void showIntro(const ScreenSwap& swap);
    void removeOutgoing(QWidget* outgoingView);
    void showOverlay(BaseController* overlay);
    // Where news comes over a dialog whose action ended the season, or over the Sacred Time page
    // of a year gone by, the page the game goes back to after the news takes its place first:
    // the news and the marks it leaves stand over the screen the player goes on with.
    void putBackThePageBeneathNews();
    void observeServices();
    // The screen of that number to install: the kept one waiting, or a new one (kept when it keeps).
    BaseController* screenToShow(int screen, const ScreenInfo& row);

    QPointer<BaseController> m_screen;
    // The menu's entry that backing out put the keys on, while the screen gone back to comes in.
    QPointer<QWidget> m_keysOnMenuEntry;
    QPointer<BaseController> m_newsScreen;
    QPointer<BaseController> m_resultsScreen;
    QPointer<BaseController> m_screenBeforeRaid;
    GuidanceController* m_guidance = nullptr;
    ManagementMenuController* m_menu = nullptr;
    QLabel* m_background = nullptr;
    ScreenContainer* m_screenContainer = nullptr;
    Blackdrop* m_dialogBlackdrop = nullptr;
    Blackdrop* m_newsBlackdrop = nullptr;
    QPointer<Blackdrop> m_lastBlackdrop;
    QPointer<QWidget> m_modalView;
    mutable QPointer<QWidget> m_tutorialView;
    // The advice balloons placed so far (advicePlacements).
    mutable qint64 m_advicePlacements = 0;
    // The installed screen's margins.
    double m_screenLeft = 0;
    double m_screenRight = 0;
    double m_screenBottom = 0;
    int m_lastTransition = transition_None;
    QString m_sceneName;
    bool m_ignoreUpdates = false;
    bool m_initialLoad = true;
    int m_mapNamesShapedAt = -1;  // the game's time when its names were last looked through
    QPointer<BaseController> m_deferredController;
    QPointer<QWidget> m_helpScreen;
    QPointer<QWidget> m_sagaOverlay;
    bool m_sagaOverDialogBlackdrop = false;
    // The control that had the keys when the saga came over the screen.
    QPointer<QWidget> m_keysBeforeSaga;
    QPointer<QWidget> m_keysBeforeHelp;
    // The council seat whose remark was read when the help came (0 for none): it is read again
    // when the help goes, or the manual opened from it.
    qint64 m_adviceBeforeHelp = 0;
    // The help is going for the manual; the manual that came from it, and what it gives back.
    bool m_helpToManual = false;
    QPointer<QWidget> m_keysBeforeManual;
    qint64 m_adviceAfterManual = 0;
    // Reads the remark of `seat` on the screen again once an overlay over it has gone.
    void bringBackAdvice(qint64 seat);
    // The screens whose missing help the log has told of.
    QSet<int> m_helpMissingTold;
    QPointer<BaseController> m_tutorialController;
    QPointer<BaseController> m_manualController;
    bool m_manualOverBlackdrop = false;
    QPointer<QWidget> m_debugDialog;
    QVariantMap m_placardInfo;
    // The control of a management screen that opened the dialog up now over it: when the dialog
    // closes to that screen, the keys go back to it (to the same control of the screen built
    // anew: its kind, names and place among its likes).
    struct DialogOpener {
        int screen = 0;
        QPointer<QWidget> control;
        QByteArray kind;
        QString objectName;
        QString accessibleName;
        qsizetype among = 0;
        bool returning = false;
    };
    DialogOpener m_dialogOpener;
    bool m_dialogUp = false;
    // Notes the opener as `dialog` (its row a dialog's) comes over `old`, or keeps it for the
    // screen `row` coming back from the dialog; forgets it for any other screen.
    void noteDialogOpener(const BaseController* old, const ScreenInfo& row, bool dialog);
    // The control that opened the dialog just closed, in `screen` coming back: none when the
    // screen is another, or the control can no longer be used.
    QWidget* returningOpenerIn(BaseController* screen);
    // The screens the player came through by the menus, the latest last.
    QList<int> m_trail;
    bool m_backingOut = false;
    bool m_forwardingKey = false;
    QPointer<QWidget> m_presented;
    QPointer<QWidget> m_presentationStage;
    // The kept screens by number, the game they show (its address and its player clan's) and the
    // font increment they were built with.
    QHash<int, QPointer<BaseController>> m_kept;
    const void* m_keptGame = nullptr;
    const void* m_keptClan = nullptr;
    double m_keptFontIncrement = 0;
    QHash<int, int> m_builds;
};
