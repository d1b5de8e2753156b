// The main menu's settings panel: it slides in over the menu on a darkened backdrop and switches
// scene music, season music, sound effects, large font and the tutorial tips, resets the tips,
// and shows the version and the rights notice. Closing it (its close button or Escape) slides
// it away and posts "kCloseToMainMenuNotification". The switches are the same user settings
// as the in-game controls screen uses.
#pragma once

#include <QWidget>
#include <functional>

class Checkbox;
class QLabel;
class StandardButton;

class ControlsOverlay : public QWidget {
    Q_OBJECT
public:
    // Makes the overlay over the whole of `host` and slides it in.
    static ControlsOverlay* showFrom(QWidget* host);

    Checkbox* adventureMusic() const { return m_adventureMusic; }
    Checkbox* backgroundMusic() const { return m_backgroundMusic; }
    Checkbox* soundEffects() const { return m_soundEffects; }
    Checkbox* largeFont() const { return m_largeFont; }
    Checkbox* showTutorial() const { return m_showTutorial; }
    StandardButton* resetButton() const { return m_resetButton; }
    StandardButton* closeButton() const { return m_closeButton; }
    QLabel* version() const { return m_version; }
    QLabel* copyrightLabel() const { return m_copyright; }
    QWidget* animatableContent() const { return m_panel; }
    QWidget* blackdrop() const { return m_blackdrop; }

    // Each checkbox from its setting; the version and the rights notice.
    void setupUI();
    // In: the backdrop fades in and the panel slides to its place, touches off meanwhile;
    // out: the reverse, then the overlay goes.
    void animateIn(bool in, std::function<void()> completion);
    void cancelDialog();
    void resetTutorial();
    void toggleAdventureMusic();
    void toggleBackgroundMusic();
    void toggleSoundEffects();
    void toggleLargeFont();
    void toggleShowTutorial();

protected:
    explicit ControlsOverlay(QWidget* host);
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Tab goes round the panel's own controls.
    bool focusNextPrevChild(bool next) override;

private:
    void layoutPanel();
    QRect restingPanelRect() const;
    struct PanelMeasures {
        bool twoColumns = false;
        int top = 0;
        int rows = 0;
        int text = 0;
        int noticeHeight = 0;
        int versionHeight = 0;
        int paragraph = 0;
        int buttonHeight = 0;
        int footer = 0;
        int mostStep = 0;
    };
    // The panel's parts measured for a panel of that width in this window.
    PanelMeasures panelMeasures(int panelWidth) const;

    QWidget* m_blackdrop = nullptr;
    QWidget* m_panel = nullptr;
    QLabel* m_title = nullptr;
    Checkbox* m_adventureMusic = nullptr;
    Checkbox* m_backgroundMusic = nullptr;
    Checkbox* m_soundEffects = nullptr;
    Checkbox* m_largeFont = nullptr;
    Checkbox* m_showTutorial = nullptr;
    StandardButton* m_resetButton = nullptr;
    StandardButton* m_closeButton = nullptr;
    QLabel* m_version = nullptr;
    QLabel* m_copyright = nullptr;
    bool m_closing = false;
};
