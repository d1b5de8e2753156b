// The title screen: Play (which opens the saved-games chooser), the info card, the settings
// overlay, the manual and Quit over the title picture, the version, and the announcement placard. Every way of starting a game ends
// here: the chooser's start requests ("kStartSavedGameNotification") and the info card's
// tutorial request become a new game, a resumed snapshot or another chapter's program, and
// then the segue to the game screen (the `segue` signal: "NewGame" or "Restore"). In QA mode
// (only with the program's QA switch) Ctrl+Alt+D pressed twice within 3 seconds switches the QA
// features for this run; the switch is never stored. Holding Play for two seconds arms the
// quick start (a named clan, no questionnaire) that the release then begins. Holding the mouse
// on the picture clears the buttons away until it is let go.
#pragma once

#include "app/ChooseGameController.h"
#include "app/ControlsOverlay.h"
#include "ui/help/InfoDialogController.h"
#include "ui/help/ManualDialogController.h"
#include "ui/toolkit/CalloutProvider.h"

#include <QPointer>
#include <QWidget>

class ChooseGameController;
class ControlsOverlay;
class ManualDialogController;
class QLabel;
class QTextBrowser;
class QTimer;
class SaveManager;
class StandardButton;
struct Notification;

// Posted by the chooser with a start request, and by the chooser and the settings overlay when
// they close.
inline constexpr char kStartSavedGameNotification[] = "kStartSavedGameNotification";
inline constexpr char kCloseToMainMenuNotification[] = "kCloseToMainMenuNotification";

class MainMenuController : public QWidget, public CalloutProvider {
    Q_OBJECT
public:
    // `saves` the program's save folders (not owned); `qaSwitch` whether the QA features may be
    // switched on.
    MainMenuController(SaveManager& saves, bool qaSwitch, QWidget* parent = nullptr);
    ~MainMenuController() override;

    // --- Actions ------------------------------------------------------------------------------
    void play();
    void showControls();
    void showManual();
    void closeManual();
    // The info card (its Manual and Tutorial buttons come back as notifications).
    void showInfo();
    // The quick start: the 2-second timer arms it, the next Play begins it.
    void startEggTimer();
    void stopEggTimer();
    void armEasterEgg();
    bool easterEggArmed() const { return m_easterEgg; }
    // The hold on Play that arms it.
    QTimer* eggTimer() const { return m_eggTimer; }
    void startAsEasterEgg();
    // The achievements: signed in, the sheet (Reset All Achievements, Show Achievements);
    // otherwise why they cannot be shown.
    void showAchievementsMenu();
    void showAchievementsSheet();
    // The sheet of links to the game's pages ("Configuration" strings; only those it has).
    void showLinks();
    // An announcement page ("kPlacardAvailableNotification").
    void placardAvailable(const Notification& note);
    QWidget* placard() const { return m_placard; }
    // The QA gesture: the second within 3 seconds switches the QA features (QA switch only).
    void handleDebugGesture();
    // A start request from the chooser (user info "savedGame" and "button").
    void startSavedGame(const Notification& note);
    // The info card's tutorial request.
    void startTutorial();
    // The chooser or the settings closed without a start.
    void closedChooseGame();
    // A card over the menu (the chooser, the About card, the settings, the manual) has gone: the
    // keys go back to the button that opened it (the manual the About card led to: About), Play
    // when none did.
    void giveKeysBack();
    // Called when the menu is shown again (at start and back from a game).
    void viewDidAppear();
    // Where the tips point: "Play" (Play raised by 10 points) and "Intro" (the info card's
    // button, 20 points right and up); nothing else.
    QRectF rectForElement(const QString& name) const override;
    // The press on the picture that clears the buttons away once held for half a second.
    QTimer* longPressTimer() const { return m_longPress; }
    // Play's title pulses: every two seconds, every second once a tip points at Play.
    QTimer* playTimer() const { return m_playTimer; }
    bool playFocused() const { return m_playFocused; }

    // --- State --------------------------------------------------------------------------------
    ChooseGameController* chooser() const { return m_chooser; }
    ControlsOverlay* controls() const { return m_controls; }
    ManualDialogController* manual() const { return m_manual; }
    StandardButton* playButton() const { return m_playButton; }
    StandardButton* settingsButton() const { return m_settingsButton; }
    StandardButton* manualButton() const { return m_manualButton; }
    StandardButton* quitButton() const { return m_quitButton; }
    StandardButton* introButton() const { return m_introButton; }
    StandardButton* achievementsButton() const { return m_achievementsButton; }
    StandardButton* linksButton() const { return m_linksButton; }
    InfoDialogController* infoCard() const { return m_info; }
    // Whether the buttons are cleared away by a long press on the picture.
    bool pictureUnobstructed() const { return m_unobstructed; }
    QLabel* versionLabel() const { return m_version; }
    // The error of the last start request that failed ("Could not load saved game").
    const QString& lastStartError() const { return m_lastStartError; }

Q_SIGNALS:
    // "NewGame" (a new game is the shared game) or "Restore" (a snapshot is): open the game screen.
    void segue(const QString& identifier);
    // Quit asked for.
    void quitRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void layoutButtons();
    // The buttons as they are drawn: LINKS at the top, PLAY, then the others down the column (the
    // left column, then the right, where there are two). Down and Up walk them in this order,
    // and Tab goes round them so, from PLAY.
    QList<StandardButton*> buttonsAsDrawn() const;
    void startNewGame(const QString& chapterID, const QString& previousGame);
    // Starts the game in the slot made for it; a chapter whose files cannot be read is said in
    // the start error's alert (the file and its fault) and its slot removed: false then.
    bool startGameInNewSlot(const QString& chapterID, const QString& folder, const QString& previousGame, int initialization);
    // Loads what a segue needs; false (with the alert shown) when a snapshot does not load.
    bool prepareForSegue(const QString& identifier);
    void performSegue(const QString& identifier);
    void showStartError(const QString& title, const QString& message);
    void setPictureUnobstructed(bool clear);
    void startPlayTimer();
    void pulsePlay();

    SaveManager& m_saves;
    bool m_qaSwitch = false;
    StandardButton* m_playButton = nullptr;
    StandardButton* m_settingsButton = nullptr;
    StandardButton* m_manualButton = nullptr;
    StandardButton* m_quitButton = nullptr;
    StandardButton* m_introButton = nullptr;
    StandardButton* m_achievementsButton = nullptr;
    StandardButton* m_linksButton = nullptr;
    QPointer<InfoDialogController> m_info;
    QWidget* m_placard = nullptr;
    QTextBrowser* m_placardView = nullptr;
    QTimer* m_eggTimer = nullptr;
    QTimer* m_longPress = nullptr;
    QTimer* m_playTimer = nullptr;
    mutable bool m_playFocused = false;
    bool m_easterEgg = false;
    bool m_unobstructed = false;
    bool m_placardShown = false;
    QLabel* m_version = nullptr;
    QPointer<ChooseGameController> m_chooser;
    QPointer<ControlsOverlay> m_controls;
    // The button that opened the card over the menu, which has the keys back when it goes.
    StandardButton* m_keysBackTo = nullptr;
    QPointer<ManualDialogController> m_manual;
    QPointer<QWidget> m_startButton;
    QString m_saveFolder;
    bool m_closeChooser = false;
    int m_debugCount = 0;
    bool m_musicStarted = false;
    QString m_title;
    QString m_subtitle;
    QString m_lastStartError;
};
