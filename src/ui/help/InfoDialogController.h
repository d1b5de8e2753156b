// The main menu's card about the game: one page of the bundle's "Manual" folder over a dimmed
// background, with a Manual and a Tutorial button. It drops in with a tilt and swings back out
// when closed; the Manual and Tutorial buttons tell the main menu only once the card has left.
#pragma once

#include "ui/toolkit/BaseController.h"

#include <QTransform>

class ManualBrowser;
class StandardButton;

// Posted without an object before the card leaves for the manual.
inline constexpr char kShowBlackdropNotification[] = "kShowBlackdropNotification";
// Posted with the card once it has left: open the manual, or start the tutorial.
inline constexpr char kShowManualFromInfoNotification[] = "kShowManualFromInfoNotification";
inline constexpr char kStartTutorialNotification[] = "kStartTutorialNotification";
// The tutorial card that points at the info card; retired once the card has been opened.
inline constexpr char kInfoCardTipID[] = "b6";

class InfoDialogController : public BaseController {
    Q_OBJECT
public:
    explicit InfoDialogController(QWidget* parent = nullptr);

    void viewDidLoad();
    void viewWillAppear();
    void viewDidAppear();
    void showManual();
    void startTutorial();
    // Swings the card out; `completion` runs when it has gone.
    void dismiss(std::function<void()> completion);
    bool accessibilityPerformEscape();
    // Up by 64 points more than the card's height, turned by pi/20.
    QTransform aboveWithTilt() const;

    QWidget* animatableContent() const { return m_content; }
    QWidget* blackdrop() const { return m_blackdrop; }
    StandardButton* closeButton() const { return m_closeButton; }
    StandardButton* manualButton() const { return m_manualButton; }
    StandardButton* tutorialButton() const { return m_tutorialButton; }
    ManualBrowser* webView() const { return m_webView; }

Q_SIGNALS:
    // The card went by its Close (or Escape), back to the menu beneath.
    void closed();

protected:
    // The card is modal: a press on its dimmed ground goes no further (to the menu's picture
    // below, whose long press would clear the menu's buttons away); Escape closes it.
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The card holds the keys while it is up: Tab goes round its text and buttons, never to the
    // menu hidden beneath it.
    bool focusNextPrevChild(bool next) override;

private:
    QWidget* m_content = nullptr;
    QWidget* m_blackdrop = nullptr;
    StandardButton* m_closeButton = nullptr;
    StandardButton* m_manualButton = nullptr;
    StandardButton* m_tutorialButton = nullptr;
    ManualBrowser* m_webView = nullptr;
    bool m_leaving = false;
};
