// The game screen's overlays and services: the trainer's topic card, the help overlay, the
// manual over a scene, the error dialog with its problem report, the restore of a year's kept
// save, lifting a view above the HUD, the screen's pictures, the announcement placard, the
// answer to low memory and the fade through black of a controller presented over the screen.
#include "ui/shell/GameScreenController.h"

#include "game/Game.h"
#include "game/GameSlot.h"
#include "game/GameTypes.h"
#include "platform/Assert.h"
#include "platform/MemoryWarning.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "ui/help/HelpController.h"
#include "ui/help/ManualDialogController.h"
#include "ui/shell/GameController.h"
#include "ui/screens/ManagementController.h"
#include "ui/screens/MapMaker.h"
#include "ui/screens/SagaView.h"
#include "ui/screens/VellumController.h"
#include "ui/shell/GuidanceController.h"
#include "ui/toolkit/FocusScope.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/PlacardDialog.h"
#include "ui/toolkit/ReportMailer.h"
#include "ui/toolkit/UIClock.h"
#include "ui/toolkit/UIView+Corvel.h"
#include "ui/toolkit/ViewLayer.h"
#include "ui/toolkit/VarnholDialog.h"
#include "ui/tutorial/Tutorial.h"
#include "ui/tutorial/TutorialController.h"
#include "utilities/AnnouncementChecker.h"
#include "utilities/CVLua.h"
#include "utilities/ErrorContext.h"
#include "utilities/Log.h"
#include "utilities/MetricsVh.h"
#include "utilities/RuntimeHelpers.h"
#include "utilities/SaveManager.h"
#include "utilities/SlotGame.h"
#include "utilities/VarnholSound.h"

#include <QAccessible>
#include <QBuffer>
#include <QLabel>
#include <QPainter>
#include <cmath>
#include <utility>

namespace gamescreenoverlays {

// The management page a screen shows: the screen itself, or the one its parchment holds (Sacred
// Time, a dialog); none for a scene.
ManagementController* pageOf(BaseController* screen)
{
    return qobject_cast<ManagementController*>(VellumController::contentOf(screen));
}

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
    NotificationCenter::defaultCenter().addObserver(kPlacardAvailableNotification,
                                                    [this](const Notification& note) { placardAvailable(note); }, nullptr, this);
    NotificationCenter::defaultCenter().addObserver(QString::fromLatin1(kMemoryWarningNotification),
                                                    [this](const Notification&) { didReceiveMemoryWarning(); }, nullptr, this);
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
    const int shown = m_screen ? m_screen->screenIndex() : 0;
    if (HelpController::entryForScreen(shown).isEmpty()) {
        if (!m_helpMissingTold.contains(shown)) {
            m_helpMissingTold.insert(shown);
            Log::message(QStringLiteral("Help: no words for screen %1 (%2)").arg(shown).arg(ScreenDescription(shown)));
        }
        return;
    }
    PlayClickSound();
    // The council's remark read now makes way for the help, and is read again after it.
    const ManagementController* page = gamescreenoverlays::pageOf(m_screen);
    m_adviceBeforeHelp = page && page->adviceShows() ? page->adviceSeat() : 0;
    GameUI::hideAllDescriptions();
    if (m_screen) m_screen->hideAdviceAnimated(true);
    gamescreenoverlays::hideTutorialCard();
    if (Tutorial* tutorial = Tutorial::sharedTutorial()) tutorial->playerDid(QStringLiteral("ShowHelp"));
    const int n = currentScreen();
    QImage picture;
    QRect pictured;
    if (m_screen) {
        if (GameUI::smallLayout()) {
            // The screen as the player sees it, the HUD's strip over its foot: the callouts point
            // at the season's name on the strip as at the screen's own parts.
            picture = screenShotFromView(m_screen);
            if (m_guidance && m_guidance->isVisible()) {
                QPainter painter(&picture);
                const ViewLayer::PlainRendering plain(m_guidance);
                m_guidance->render(&painter, m_guidance->mapTo(this, QPoint()) - m_screen->mapTo(this, QPoint()), QRegion(), QWidget::DrawChildren);
            }
        } else if (n == screen_SacredTime || (n >= 20 && n <= 33)) {
            picture = screenShotFromView(screenContainer());
            // The parchment alone: not the room round it that the side menu and the strip take.
            const auto* vellum = qobject_cast<VellumController*>(m_screen.data());
            if (QWidget* sheet = vellum ? vellum->sheet() : nullptr; sheet && sheet->isVisible()) {
                const QRect part = QRect(sheet->mapTo(screenContainer(), QPoint()), sheet->size()) & picture.rect();
                if (!part.isEmpty()) {
                    picture = picture.copy(part);
                    pictured = part.translated(screenContainer()->mapTo(this, QPoint()));
                }
            }
        }
    }
    auto* help = new HelpController(m_screen, picture, nullptr, pictured);
    connect(help, &HelpController::closeRequested, this, [this] { closeHelp(); });
    // The manual takes the help's place: the help closes before the manual opens.
    connect(help, &HelpController::manualRequested, this, [this](const QString& anchor) {
        m_helpToManual = true;
        closeHelp();
        showManual(true, anchor);
    });
    gamescreenoverlays::fillParent(help, this);
    if (m_tutorialView) m_tutorialView->raise();
    m_helpScreen = help;
    // The help takes the keys on its close button, as the saga does (Escape closes it too, and Tab
    // goes round its own buttons); they come back when it goes.
    m_keysBeforeHelp = FocusScope::keyHolder(this);
    help->closeButton()->setFocus(Qt::TabFocusReason);
    MetricsVh::logEvent(QStringLiteral("ShowHelp"), {{QStringLiteral("screen"), ScreenDescription(n)}});
}

void GameScreenController::closeHelp()
{
    if (!m_helpScreen) return;
    PlayClickSound();
    QPointer<QWidget> help = m_helpScreen;
    m_helpScreen = nullptr;
    const bool hadKeys = help->isAncestorOf(FocusScope::keyHolder(this));
    UIViewCorvel::removeFromSuperviewWithFade(help);
    const qint64 seat = std::exchange(m_adviceBeforeHelp, 0);
    QPointer<QWidget> before = std::exchange(m_keysBeforeHelp, nullptr);
    if (std::exchange(m_helpToManual, false)) {
        // The manual takes the help's place: what the help gives back waits for the manual's end.
        m_keysBeforeManual = before;
        m_adviceAfterManual = seat;
        return;
    }
    if (hadKeys) FocusScope::giveBack(before, installedScreen());
    bringBackAdvice(seat);
}

void GameScreenController::bringBackAdvice(qint64 seat)
{
    if (seat < 1) return;
    // Once the overlay has faded, so that the remark's balloon is placed clear of what shows then.
    QPointer<GameScreenController> self(this);
    QPointer<BaseController> screen = m_screen;
    UIClock::current().runAfter(GameUI::standardDuration(), [self, screen, seat] {
        if (!self || !screen || screen != self->m_screen || self->m_helpScreen || self->overlayHoldsTheKeys()) return;
        if (ManagementController* page = gamescreenoverlays::pageOf(screen)) page->bringBackAdvice(seat);
    });
}

// --- The saga over the game screen ---------------------------------------------------------------------

SagaView* GameScreenController::sagaOverlay() const { return qobject_cast<SagaView*>(m_sagaOverlay.data()); }

void GameScreenController::showSagaAsOverlay()
{
    if (m_sagaOverlay) return;
    m_sagaOverDialogBlackdrop = showBlackdrop(true, 2, true) == 1;
    auto* saga = new SagaView(this);
    saga->setObjectName(QStringLiteral("sagaOverlay"));
    saga->setShowCloseButton(true);
    saga->setShowRestoreButton(false);
    saga->setShowShareButton(false);
    const QRect place = rect();
    saga->setGeometry(place.translated(place.width(), 0));
    saga->show();
    saga->raise();
    if (m_tutorialView) m_tutorialView->raise();
    m_sagaOverlay = saga;
    // The saga takes the keys on its close button (Escape closes it too); they come back when it goes.
    m_keysBeforeSaga = FocusScope::keyHolder(this);
    saga->closeButton()->setFocus(Qt::TabFocusReason);
    QPointer<SagaView> view(saga);
    UIViewCorvel::animate(saga, QStringLiteral("sagaIn"), GameUI::standardDuration(), 0, [view, place](double t) {
        if (view) view->setGeometry(place.translated(int(std::round(place.width() * (1 - t))), 0));
    });
    if (QAccessible::isActive()) {
        QAccessibleEvent event(saga, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
    NotificationCenter::defaultCenter().addObserver(QStringLiteral("Saga:Hide"), [this](const Notification&) { hideSaga(); }, nullptr, saga);
    connect(saga, &QObject::destroyed, this, [saga] { NotificationCenter::defaultCenter().removeObserversOf(saga); });
}

void GameScreenController::hideSaga()
{
    if (!m_sagaOverlay) return;
    PlaySoundEffect(QStringLiteral("MenuNav"));
    QPointer<QWidget> view = m_sagaOverlay;
    m_sagaOverlay = nullptr;
    NotificationCenter::defaultCenter().removeObserversOf(view.data());
    const bool hadKeys = view->isAncestorOf(FocusScope::keyHolder(this));
    // The dimming the saga found goes back as it was.
    if (m_sagaOverDialogBlackdrop) showBlackdrop(true, 1, true);
    else showBlackdrop(false, 0, true);
    const QRect from = view->geometry();
    UIViewCorvel::animate(view, QStringLiteral("sagaOut"), GameUI::standardDuration(), 0, [view, from](double t) {
        if (view) view->setGeometry(from.translated(int(std::round(from.width() * t)), 0));
    }, [view](bool) {
        if (!view) return;
        view->hide();
        view->deleteLater();
    });
    if (hadKeys) FocusScope::giveBack(m_keysBeforeSaga, installedScreen());
    m_keysBeforeSaga = nullptr;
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
        connect(manual, &ManualDialogController::closeRequested, this, &GameScreenController::cancelDialog);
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
    // The manual opened from the help gives back what the help took: the keys, to the control
    // that opened the help, and the council's remark.
    QPointer<QWidget> before = std::exchange(m_keysBeforeManual, nullptr);
    const qint64 seat = std::exchange(m_adviceAfterManual, 0);
    if (before) FocusScope::giveBack(before, installedScreen());
    bringBackAdvice(seat);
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
    // The kept screens showed the game that was replaced.
    dropKeptScreens();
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
    if (view->parentWidget() != this) view->setParent(this);
    // Just above the HUD: under the news blackdrop and every overlay laid on later.
    if (m_guidance) {
        view->stackUnder(m_guidance);
        m_guidance->stackUnder(view);
    } else {
        view->raise();
    }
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
    const ViewLayer::PlainRendering plain(view);
    view->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    return picture;
}

// --- The announcement placard ---------------------------------------------------------------------------

void GameScreenController::placardAvailable(const Notification& note)
{
    const QVariantMap& info = note.userInfo;
    const qint64 last = UserDefaults::standardUserDefaults().integerForKey(QStringLiteral("lastAnnouncementID"));
    const qint64 id = info.value(QStringLiteral("id")).toLongLong();
    // A stale announcement (seen and closed already) is dropped without a word.
    if (info.value(QStringLiteral("persistent")).toBool() || last < 1 || id > last) m_placardInfo = info;
}

void GameScreenController::showPendingPlacard()
{
    if (m_placardInfo.isEmpty()) return;
    const QVariantMap info = m_placardInfo;
    m_placardInfo.clear();
    const qint64 id = info.value(QStringLiteral("id")).toLongLong();
    PlacardDialog::showIn(this, info, [id](int tag) {
        if (tag != 1 && id > 0) UserDefaults::standardUserDefaults().setInteger(int(id), QStringLiteral("lastAnnouncementID"));
    });
}

// --- Low memory ---------------------------------------------------------------------------------------------

void GameScreenController::didReceiveMemoryWarning()
{
    Log::message(QStringLiteral("Memory warning: collecting the data files' state and dropping the map picture"));
    CVLua::garbageCollect();
    MapMaker::discardMapImage();
}

// --- Controllers presented over the game screen ------------------------------------------------------------

bool GameScreenController::presentController(QWidget* controller, std::function<void()> done)
{
    if (!controller || m_presented) return false;
    // The stage is black: the game's picture on it fades out, the controller fades in.
    auto* stage = new QWidget(this);
    stage->setObjectName(QStringLiteral("presentationStage"));
    stage->setAutoFillBackground(true);
    QPalette palette = stage->palette();
    palette.setColor(QPalette::Window, Qt::black);
    stage->setPalette(palette);
    auto* picture = new QLabel();
    picture->setObjectName(QStringLiteral("presentingPicture"));
    picture->setPixmap(grab());
    gamescreenoverlays::fillParent(stage, this);
    m_presentationStage = stage;
    m_presented = controller;
    UIViewCorvel::addSameSizeSubview(stage, picture);
    picture->setGeometry(stage->rect());
    GameUI::hideAllDescriptions();
    QPointer<QLabel> weakPicture(picture);
    FadeToBlackAnimator::animateTransition(stage, picture, controller, [weakPicture, done = std::move(done)](bool) {
        if (weakPicture) weakPicture->deleteLater();
        if (done) done();
    });
    controller->setFocus();
    return true;
}

void GameScreenController::dismissPresentedController(std::function<void()> done)
{
    if (!m_presented || !m_presentationStage) {
        if (done) done();
        return;
    }
    QPointer<QWidget> stage = m_presentationStage;
    QPointer<QWidget> presented = m_presented;
    m_presented = nullptr;
    m_presentationStage = nullptr;
    // The game's picture as it stands under the stage, to fade back in.
    stage->hide();
    auto* picture = new QLabel();
    picture->setObjectName(QStringLiteral("presentingPicture"));
    picture->setPixmap(grab());
    stage->show();
    FadeToBlackAnimator::animateTransition(stage, presented, picture, [stage, done = std::move(done)](bool) {
        if (stage) stage->deleteLater();
        if (done) done();
    });
}
