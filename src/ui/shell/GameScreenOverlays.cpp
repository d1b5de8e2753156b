// The game screen's overlays and services: the trainer's topic card, the help overlay, the
// manual over a scene, the error dialog with its problem report, the restore of a year's kept
// save, lifting a view above the HUD and the screen's pictures.
#include "ui/shell/GameScreenController.h"

#include "game/Game.h"
#include "game/GameSlot.h"
#include "game/GameTypes.h"
#include "platform/Assert.h"
#include "platform/NotificationCenter.h"
#include "ui/help/HelpController.h"
#include "ui/help/ManualDialogController.h"
#include "ui/shell/GameController.h"
#include "ui/shell/GuidanceController.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/ReportMailer.h"
#include "ui/toolkit/UIClock.h"
#include "ui/toolkit/UIView+Corvel.h"
#include "ui/toolkit/VarnholDialog.h"
#include "ui/tutorial/Tutorial.h"
#include "ui/tutorial/TutorialController.h"
#include "utilities/ErrorContext.h"
#include "utilities/Log.h"
#include "utilities/MetricsVh.h"
#include "utilities/RuntimeHelpers.h"
#include "utilities/SaveManager.h"
#include "utilities/SlotGame.h"
#include "utilities/VarnholSound.h"

#include <QBuffer>
#include <QPainter>

namespace gamescreenoverlays {

void hideTutorialCard()
{
    if (Tutorial* tutorial = Tutorial::sharedTutorial()) tutorial->hide();
}

GameScreenController::DebugDialogMaker& debugDialogMaker()
{
    static GameScreenController::DebugDialogMaker maker;
    return maker;
}

void fillParent(QWidget* view, QWidget* parent)
{
    view->setParent(parent);
    view->setGeometry(parent->rect());
    view->show();
    view->raise();
}

}  // namespace gamescreenoverlays

void GameScreenController::observeServices()
{
    NotificationCenter::defaultCenter().addObserver(QString::fromLatin1(kLogErrorNotification),
                                                    [this](const Notification& note) { logError(note); }, nullptr, this);
}

HelpController* GameScreenController::helpScreen() const { return qobject_cast<HelpController*>(m_helpScreen.data()); }

ManualDialogController* GameScreenController::manualController() const
{
    return qobject_cast<ManualDialogController*>(m_manualController.data());
}

// --- The trainer's topic card ------------------------------------------------------------------------

void GameScreenController::showTutorial()
{
    auto* card = new TutorialController();
    m_tutorialController = card;
    gamescreenoverlays::fillParent(card, this);
    card->hide();
    UIViewCorvel::setHiddenWithFade(card, false, GameUI::standardDuration(), GameUI::standardDuration());
}

void GameScreenController::hideTutorial()
{
    if (!m_tutorialController) return;
    QPointer<BaseController> card = m_tutorialController;
    m_tutorialController = nullptr;
    UIViewCorvel::removeFromSuperviewWithFade(card);
}

// --- Help ----------------------------------------------------------------------------------------------

void GameScreenController::showHelp()
{
    if (m_helpScreen) return;
    PlayClickSound();
    GameUI::hideAllDescriptions();
    if (m_screen) m_screen->hideAdviceAnimated(true);
    gamescreenoverlays::hideTutorialCard();
    if (Tutorial* tutorial = Tutorial::sharedTutorial()) tutorial->playerDid(QStringLiteral("ShowHelp"));
    const int n = currentScreen();
    QImage picture;
    if (m_screen) {
        if (GameUI::smallLayout()) picture = screenShotFromView(m_screen);
        else if (n == screen_SacredTime || (n >= 20 && n <= 33)) picture = screenShotFromView(screenContainer());
    }
    auto* help = new HelpController(m_screen, picture);
    connect(help, &HelpController::closeRequested, this, [this] { closeHelp(); });
    connect(help, &HelpController::manualRequested, this, [this](const QString& anchor) { showManual(true, anchor); });
    gamescreenoverlays::fillParent(help, this);
    if (m_tutorialView) m_tutorialView->raise();
    m_helpScreen = help;
    MetricsVh::logEvent(QStringLiteral("ShowHelp"), {{QStringLiteral("screen"), ScreenDescription(n)}});
}

void GameScreenController::closeHelp()
{
    if (!m_helpScreen) return;
    PlayClickSound();
    QPointer<QWidget> help = m_helpScreen;
    m_helpScreen = nullptr;
    UIViewCorvel::removeFromSuperviewWithFade(help);
}

// --- The manual over the game screen -------------------------------------------------------------------

void GameScreenController::showManual(bool open, const QString& anchor)
{
    PlaySoundEffect(QStringLiteral("MenuNav"));
    gamescreenoverlays::hideTutorialCard();
    if (open) {
        if (m_manualController) return;
        auto* manual = new ManualDialogController();
        manual->setStartingAnchor(anchor);
        manual->viewDidLoad();
        connect(manual, &ManualDialogController::closeRequested, this, [this] { showManual(false); });
        m_manualController = manual;
        gamescreenoverlays::fillParent(manual, this);
        m_manualOverBlackdrop = showBlackdrop(true, 2, true) != 0;
        manual->raise();
        MetricsVh::logEvent(QStringLiteral("ShowManual"), {{QStringLiteral("screen"), QStringLiteral("Scene")}});
        return;
    }
    if (!m_manualController) return;
    QPointer<BaseController> manual = m_manualController;
    m_manualController = nullptr;
    manual->hide();
    manual->deleteLater();
    if (m_manualOverBlackdrop) showBlackdrop(true, 1, true);
    else showBlackdrop(false, 0, true);
}

// --- The debug console ----------------------------------------------------------------------------------

void GameScreenController::setDebugDialogMaker(DebugDialogMaker maker) { gamescreenoverlays::debugDialogMaker() = std::move(maker); }

QWidget* GameScreenController::showDebugDialog()
{
    if (!QAEnabled() || !gamescreenoverlays::debugDialogMaker()) return nullptr;
    if (m_debugDialog) return m_debugDialog;
    PlaySoundEffect(QStringLiteral("Alert2"));
    QWidget* console = gamescreenoverlays::debugDialogMaker()(this, m_screen);
    if (!console) return nullptr;
    m_debugDialog = console;
    gamescreenoverlays::fillParent(console, this);
    console->setFocus();
    return console;
}

// --- Errors and reports ------------------------------------------------------------------------------------

void GameScreenController::logError(const Notification& note)
{
    if (VarnholDialog::dialogIsShowing()) return;
    PlaySoundEffect(QStringLiteral("Alert1"));
    const QString text = note.userInfo.value(QStringLiteral("text")).toString();
    QPointer<GameScreenController> self(this);
    VarnholDialog::showIn(this, ErrorContextDescription(QStringLiteral("Error")), text, QStringLiteral("OK"), QStringLiteral("EMAIL REPORT"),
                          [self](int answer) {
                              if (answer == 2 && self) self->mailReport(true);
                          });
    UIClock& clock = UIClock::current();
    clock.runAfter(0.2, [] { PlaySoundEffect(QStringLiteral("Alert1")); });
    clock.runAfter(0.4, [] { PlaySoundEffect(QStringLiteral("Alert2")); });
    clock.runAfter(0.6, [] { PlaySoundEffect(QStringLiteral("Alert1")); });
}

QString GameScreenController::mailReport(bool withScreenshot)
{
    if (!Game::sharedGameExists()) return QString();
    return ReportMailer::mailReportFor(Game::sharedGame(), true, withScreenshot, this);
}

// --- Restoring a year ------------------------------------------------------------------------------------

bool GameScreenController::restoreToYear(int year)
{
    Game& current = Game::sharedGame();
    const bool won = current.playedToWin();
    const bool lost = current.playedToLoss();
    const QString folder = current.slotGame().saveSlot();
    const QString name = QStringLiteral("Save-%1").arg(year);
    QString error;
    SaveManager& saves = SaveManager::sharedManager();
    static GameSlotLoader loader;
    if (!saves.gameLoader()) saves.setGameLoader(&loader);
    SlotGame* loaded = nullptr;
    try {
        loaded = saves.loadGameNamed(name, folder, &error, true, true);
    } catch (const VhException& e) {
        error = QString::fromUtf8(e.what());
    }
    if (!loaded) {
        // The game being played stays; the player learns why the year did not come back.
        Log::message(QStringLiteral("restoreToYear %1: %2").arg(year).arg(error));
        if (!VarnholDialog::dialogIsShowing())
            VarnholDialog::showIn(this, QStringLiteral("Cannot Restore"),
                                  QStringLiteral("The saved game of year %1 could not be loaded: %2").arg(year).arg(error),
                                  QStringLiteral("OK"), QString(), {});
        return false;
    }
    showManagementScreen(screen_SacredTime, true);
    Game::sharedGame().restoredWon(won, lost);
    Log::restoreScripts();
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.post(QStringLiteral("Vh:Dashboard"));
    center.post(QString::fromLatin1(kUpdateUINotification));
    return true;
}

// --- Views and pictures ------------------------------------------------------------------------------------

void GameScreenController::moveViewToBeUpperOnSide(QWidget* view, int side)
{
    if (!view) return;
    view->setParent(this);
    view->stackUnder(m_guidance);
    view->raise();
    if (m_guidance) m_guidance->raise();
    view->stackUnder(m_guidance);
    const QSize size = view->size();
    const int x = side == 1 ? 0 : width() - size.width();
    view->setGeometry(x, std::max(0, height() - size.height()), size.width(), std::min(size.height(), height()));
    view->show();
}

QByteArray GameScreenController::screenAsJPEG()
{
    QImage picture(size(), QImage::Format_RGB32);
    picture.fill(Qt::black);
    render(&picture);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPEG", 75);
    return bytes;
}

QImage GameScreenController::screenShotFromView(QWidget* view)
{
    if (!view) return QImage();
    QImage picture(view->size(), QImage::Format_RGB32);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    if (m_background) m_background->render(&painter, QPoint(), QRegion(view->rect()));
    painter.end();
    view->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    return picture;
}
