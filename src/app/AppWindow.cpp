// The game's window.
#include "app/AppWindow.h"

#include "app/DebugDialogController.h"
#include "app/MainMenuController.h"
#include "ui/shell/GameScreenController.h"
#include "ui/shell/ScaledGameView.h"
#include "ui/toolkit/GameUI.h"
#include "ui/tutorial/Tutorial.h"

#include <QKeyEvent>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <QShortcut>
#include <QVBoxLayout>

// Hosts the main menu and the game screen in one root widget and switches between them, while
// ScaledGameView presents that root in the window. The menu's segue signal leads to
// openGameScreen, and the handler registered with GameScreenController leads back to showMainMenu.
// The menu lives as long as the window, whereas a game screen is created for each visit and
// dropped on return. Sizing happens in two steps: a first estimate here, then a correction in
// showEvent when the frame can be measured.
AppWindow::AppWindow(SaveManager& saves, bool qaSwitch, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("AppWindow"));
    DebugDialogController::installInGameScreen();
    setWindowTitle(QStringLiteral("Varnhol"));
    const QSize size(int(GameUI::screenWidth()), int(GameUI::screenHeight()));
    m_root = new QWidget;
    m_root->setObjectName(QStringLiteral("RootView"));
    m_root->resize(size);
    m_menu = new MainMenuController(saves, qaSwitch, m_root);
    m_menu->setGeometry(m_root->rect());
    m_view = new ScaledGameView(m_root, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    resize(initialSize(size, screen() ? screen()->availableGeometry().size() : QSize()));
    setMinimumSize(320, 240);
    connect(m_menu, &MainMenuController::segue, this, [this](const QString&) { openGameScreen(); });
    connect(m_menu, &MainMenuController::quitRequested, this, &QWidget::close);
    GameScreenController::setMainMenuHandler([this] { showMainMenu(); });
    m_menu->installEventFilter(this);
    auto* fullScreen = new QShortcut(QKeySequence(Qt::Key_F11), this);
    fullScreen->setContext(Qt::ApplicationShortcut);
    connect(fullScreen, &QShortcut::activated, this, &AppWindow::toggleFullScreen);
}

AppWindow::~AppWindow()
{
    // The handler captures this window, so it has to be cleared before the window goes.
    GameScreenController::setMainMenuHandler(nullptr);
    delete m_gameScreen;
}

QSize AppWindow::initialSize(const QSize& game, const QSize& available)
{
    // An empty available size means no screen is known, and the game's size is kept. Otherwise the
    // size only ever shrinks: 1024 x 768 in a free area of 1280 x 700 becomes 933 x 700.
    if (available.isEmpty() || (game.width() <= available.width() && game.height() <= available.height())) return game;
    return game.scaled(available, Qt::KeepAspectRatio);
}

void AppWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A window first shown full screen or maximized leaves m_placed false, so the placement is
    // still done at a later normal show.
    if (m_placed || isFullScreen() || isMaximized()) return;
    m_placed = true;
    // The window manager's frame is known once the window is shown: the whole window, frame
    // included, fits the screen's free area and keeps the game's aspect.
    QTimer::singleShot(0, this, [this] {
        QScreen* where = screen();
        if (!where || isFullScreen() || isMaximized()) return;
        const QRect free = where->availableGeometry();
        const QSize frame = frameGeometry().size() - size();
        const QSize fitted = initialSize(size(), free.size() - frame);
        if (fitted != size()) resize(fitted);
        QRect placed = frameGeometry();
        if (!free.contains(placed)) {
            // QRect::right() is left + width - 1, hence the + 1: with a free area from 0 to 1279
            // and a window 1026 wide, the largest left is 254. The std::max keeps the upper bound
            // from falling below the lower one, which std::clamp requires, when the window is
            // larger than the area.
            placed.moveTopLeft(QPoint(std::clamp(placed.left(), free.left(), std::max(free.left(), free.right() - placed.width() + 1)),
                                      std::clamp(placed.top(), free.top(), std::max(free.top(), free.bottom() - placed.height() + 1))));
            move(placed.topLeft());
        }
    });
}

void AppWindow::showMainMenu()
{
    if (m_gameScreen) {
        m_gameScreen->hide();
        // Deletion is deferred because the request can come from the game screen's own code. The
        // pointer is cleared at once so that openGameScreen can build a new screen before the old
        // one is deleted.
        m_gameScreen->deleteLater();
        m_gameScreen = nullptr;
    }
    // The tutorial game's guided engine stays with that game: the menu has the tips' engine.
    if (Tutorial* tutorial = Tutorial::sharedTutorial(); tutorial && tutorial->isTrainer()) Tutorial::stopTrainer();
    m_menu->show();
    m_menu->raise();
    m_menu->viewDidAppear();
}

void AppWindow::openGameScreen()
{
    // A repeated segue while a game screen is up changes nothing.
    if (m_gameScreen) return;
    m_gameScreen = new GameScreenController(m_root);
    m_gameScreen->setGeometry(m_root->rect());
    m_gameScreen->show();
    m_gameScreen->raise();
    // The keys go to the first screen's default action: the menu's button held them while the
    // screen's page was built.
    if (BaseController* first = m_gameScreen->installedScreen()) first->focusDefaultActionUnlessHeld();
    // When no widget inside took the focus, the screen itself takes it so that key presses still
    // arrive there.
    if (!m_gameScreen->focusWidget()) m_gameScreen->setFocus();
    m_menu->hide();
}

void AppWindow::toggleFullScreen()
{
    if (isFullScreen()) showNormal();
    else showFullScreen();
}

void AppWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F11) {
        toggleFullScreen();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool AppWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The first paint is the sign that the menu is really on view. The signal is queued so that
    // its receivers run after this paint event, and the flag keeps it to a single emission.
    if (watched == m_menu && event->type() == QEvent::Paint && !m_menuShownOnce) {
        m_menuShownOnce = true;
        QMetaObject::invokeMethod(this, &AppWindow::mainMenuShown, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}
