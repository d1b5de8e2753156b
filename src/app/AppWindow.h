// The game's window: the root view at the device profile's size in points, shown scaled to the
// window and kept at its aspect (ScaledGameView). The root holds the main menu and, while a game
// is played, the game screen over it. The window opens at the profile's size, or smaller to fit
// the screen's free area, can be resized, and F11 switches full screen.
#pragma once

#include "ui/shell/GameScreenController.h"

#include <QPointer>
#include <QWidget>

class GameScreenController;
class MainMenuController;
class SaveManager;
class ScaledGameView;

class AppWindow : public QWidget {
    Q_OBJECT
public:
    AppWindow(SaveManager& saves, bool qaSwitch, QWidget* parent = nullptr);
    ~AppWindow() override;

    // The view everything of the game is laid out in (the profile's size).
    QWidget* root() const { return m_root; }
    MainMenuController* mainMenu() const { return m_menu; }
    ScaledGameView* view() const { return m_view; }
    GameScreenController* gameScreen() const { return m_gameScreen; }

    // The main menu comes (back) up; a game screen goes.
    void showMainMenu();
    // The shared game on a new game screen over the menu.
    void openGameScreen();
    void toggleFullScreen();

    // The window's first size: the game's own, or smaller to fit the screen's free area,
    // keeping the game's aspect.
    static QSize initialSize(const QSize& game, const QSize& available);

Q_SIGNALS:
    // The main menu has been shown for the first time.
    void mainMenuShown();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_root = nullptr;
    ScaledGameView* m_view = nullptr;
    MainMenuController* m_menu = nullptr;
    QPointer<GameScreenController> m_gameScreen;
    bool m_menuShownOnce = false;
    bool m_placed = false;
};
