// The Controls screen (screen 9), the settings page inside a game: switches for the scene music,
// the season music, the sound effects, the large font and the tutorial's tips; resetting the
// tips; the achievements; sharing the game (its message goes to the clipboard and the saga is
// saved as a text file in the data folder); the credits, the version and the rights notice; and
// the way back to the main menu. A hidden gesture (two fingers, or Ctrl+Shift+R) reveals the
// problem-report button (a report mailed with the game's files) for the rest of the run. The
// guide controls open the game's guide (the manual) over the game screen and choose what the
// menu's dashboard sums up beside each screen's tab: its concerns, or the magic that bears on it.
#pragma once

#include "ui/screens/ManagementController.h"

class Checkbox;
class QLabel;
class StandardButton;

class ControlsScreenController : public ManagementController {
    Q_OBJECT
public:
    explicit ControlsScreenController(QWidget* parent = nullptr);

    void setupUI() override;
    bool keptWhenAway() const override { return true; }
    // The settings' boxes and the report button as they stand now.
    void refreshAfterAway() override;

    // The checkboxes' actions: each flips its setting.
    void toggleAdventureMusic();
    void toggleBackgroundMusic();
    void toggleSoundEffects();
    void toggleLargeFont();
    void toggleShowTutorial();
    // The guide checkbox: the dashboard shows the magic (on) or the concerns (off).
    void toggleDashboardMagic();
    // The guide button: the manual over the game screen.
    void showGuide();
    // The buttons' actions.
    void resetTutorial();
    // Shares the game's message with the chapter's icon through the share sheet, beside the
    // Share button.
    void share();
    // The chapter's icon with its corners rounded off, as shared.
    static QImage sharedIcon();
    void showAchievementsMenu();
    void mainMenu();
    // Reveals the problem-report button for the rest of the run.
    void revealReportButton();


    Checkbox* adventureMusic() const { return m_adventureMusic; }
    Checkbox* backgroundMusic() const { return m_backgroundMusic; }
    Checkbox* soundEffects() const { return m_soundEffects; }
    Checkbox* largeFont() const { return m_largeFont; }
    Checkbox* showTutorial() const { return m_showTutorial; }
    StandardButton* achievementsButton() const { return m_achievementsButton; }
    StandardButton* shareButton() const { return m_shareButton; }
    StandardButton* resetButton() const { return m_resetButton; }
    StandardButton* mainMenuButton() const { return m_mainMenuButton; }
    StandardButton* debugMailButton() const { return m_debugMailButton; }
    Checkbox* guideCheckbox() const { return m_guideCheckbox; }
    StandardButton* guideButton() const { return m_guideButton; }
    QLabel* guideLabel() const { return m_guideLabel; }
    QLabel* creditsText() const { return m_creditsText; }
    QLabel* version() const { return m_version; }
    QLabel* copyrightLabel() const { return m_copyrightLabel; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildControls();
    void syncCheckboxes();

    Checkbox* m_adventureMusic = nullptr;
    Checkbox* m_backgroundMusic = nullptr;
    Checkbox* m_soundEffects = nullptr;
    Checkbox* m_largeFont = nullptr;
    Checkbox* m_showTutorial = nullptr;
    StandardButton* m_achievementsButton = nullptr;
    StandardButton* m_shareButton = nullptr;
    StandardButton* m_resetButton = nullptr;
    StandardButton* m_mainMenuButton = nullptr;
    StandardButton* m_debugMailButton = nullptr;
    Checkbox* m_guideCheckbox = nullptr;
    StandardButton* m_guideButton = nullptr;
    QLabel* m_guideLabel = nullptr;
    QLabel* m_creditsText = nullptr;
    QLabel* m_version = nullptr;
    QLabel* m_copyrightLabel = nullptr;
};
