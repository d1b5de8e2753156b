// The title screen.
#include "app/MainMenuController.h"

#include "app/ActionSheet.h"
#include "app/ChooseGameController.h"
#include "app/ControlsOverlay.h"
#include "app/MenuArt.h"
#include "app/SiblingChapters.h"
#include "game/Game.h"
#include "game/GameTypes.h"
#include "platform/NotificationCenter.h"
#include "script/Chapter.h"
#include "ui/help/InfoDialogController.h"
#include "ui/help/ManualDialogController.h"
#include "ui/tutorial/TutorialView.h"
#include "ui/toolkit/FontBook.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/UIView+Corvel.h"
#include "ui/toolkit/VarnholDialog.h"
#include "ui/tutorial/Tutorial.h"
#include "utilities/BlockScheduling.h"
#include "utilities/CVCloud.h"
#include "utilities/ChapterManager.h"
#include "utilities/Log.h"
#include "utilities/MetricsVh.h"
#include "utilities/RuntimeHelpers.h"
#include "utilities/SaveManager.h"
#include "utilities/SavedGame.h"
#include "utilities/VarnholSound.h"

#include "game/GameSlot.h"
#include "platform/UserDefaults.h"
#include "utilities/AchievementsVh.h"
#include "utilities/AnnouncementChecker.h"

#include <QDir>
#include <QDateTime>
#include <QTextBrowser>
#include <QPointer>
#include <QRandomGenerator>
#include <QTimer>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QPainter>
#include <algorithm>
#include <utility>

namespace mainmenu {

// Two QA gestures within this many seconds switch the QA features.
constexpr double kDebugGestureWindow = 3.0;

// The placard's page view: it loads nothing beyond the page it is given (no images or style
// sheets from anywhere), and runs no scripts (a text browser has none).
class PlacardBrowser : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;
    // An invalid QVariant tells the page's document that the resource does not exist. The base
    // class would go on to look for it among local files and search paths.
    QVariant loadResource(int, const QUrl&) override { return {}; }
};

}  // namespace mainmenu

// The order here matters: the buttons, the placard and the version label must exist before
// layoutButtons() runs at the end, because it sets their geometry through the member pointers
// without checking them.
MainMenuController::MainMenuController(SaveManager& saves, bool qaSwitch, QWidget* parent)
    : QWidget(parent), m_saves(saves), m_qaSwitch(qaSwitch)
{
    setObjectName(QStringLiteral("MainMenu"));
    setFocusPolicy(Qt::ClickFocus);  // holds the keys, no stop of Tab
    m_title = MainBundle().objectForInfoDictionaryKey(QStringLiteral("CFBundleName")).toString();
    // The bundle may carry no name, and the title picture would then be painted without one. The
    // subtitle has no such stand-by: it stays empty when the manager knows no chapter of this ID.
    if (m_title.isEmpty()) m_title = QStringLiteral("Varnhol");
    if (const ChapterInfo* info = ChapterManager::sharedManager().infoForChapterID(AppChapterID())) m_subtitle = info->name();

    const auto makeButton = [this](const char* name, const QString& title, const QString& accessible) {
        auto* button = new StandardButton(title, this);
        button->setObjectName(QString::fromLatin1(name));
        button->setAccessibleName(accessible);
        return button;
    };
    m_playButton = makeButton("playButton", QStringLiteral("PLAY"), QStringLiteral("Play"));
    m_settingsButton = makeButton("settingsButton", QStringLiteral("SETTINGS"), QStringLiteral("Settings"));
    m_manualButton = makeButton("manualButton", QStringLiteral("MANUAL"), QStringLiteral("Manual"));
    m_quitButton = makeButton("quitButton", QStringLiteral("QUIT"), QStringLiteral("Quit"));
    // The caption, the object name and the accessible name differ on purpose of lookup: the player
    // reads ABOUT, while tips ask rectForElement() for "Intro".
    m_introButton = makeButton("introButton", QStringLiteral("ABOUT"), QStringLiteral("Intro"));
    connect(m_introButton, &QAbstractButton::clicked, this, &MainMenuController::showInfo);
    m_achievementsButton = makeButton("achievementsButton", QStringLiteral("ACHIEVEMENTS"), QStringLiteral("Achievements"));
    connect(m_achievementsButton, &QAbstractButton::clicked, this, &MainMenuController::showAchievementsMenu);
    m_linksButton = makeButton("corvelButton", QStringLiteral("LINKS"), QStringLiteral("Links"));
    connect(m_linksButton, &QAbstractButton::clicked, this, &MainMenuController::showLinks);
    // Held for two seconds, Play arms the quick start. The timer starts on pressed and stops on
    // released, and Qt emits clicked after released, so play() finds the flag already set when the
    // long hold ends in a click.
    m_eggTimer = new QTimer(this);
    m_eggTimer->setSingleShot(true);
    m_eggTimer->setInterval(2000);
    connect(m_eggTimer, &QTimer::timeout, this, &MainMenuController::armEasterEgg);
    connect(m_playButton, &QAbstractButton::pressed, this, &MainMenuController::startEggTimer);
    connect(m_playButton, &QAbstractButton::released, this, &MainMenuController::stopEggTimer);
    // Half a second of holding the left button on the bare picture hides the buttons.
    // mousePressEvent() starts this timer and mouseReleaseEvent() stops it, so a shorter click
    // changes nothing.
    m_longPress = new QTimer(this);
    m_longPress->setSingleShot(true);
    m_longPress->setInterval(500);
    connect(m_longPress, &QTimer::timeout, this, [this] { setPictureUnobstructed(true); });
    // Single shot, because a pulse has two parts: pulsePlay() starts the next wait itself once the
    // resting colour is back. A repeating timer would not wait for that.
    m_playTimer = new QTimer(this);
    m_playTimer->setObjectName(QStringLiteral("playTimer"));
    m_playTimer->setSingleShot(true);
    connect(m_playTimer, &QTimer::timeout, this, &MainMenuController::pulsePlay);

    // The announcement placard, hidden until a page comes.
    m_placard = new QWidget(this);
    m_placard->setObjectName(QStringLiteral("marketingContainer"));
    m_placard->setAutoFillBackground(true);
    QPalette placardPalette = m_placard->palette();
    placardPalette.setColor(QPalette::Window, QColor(0xF3, 0xE8, 0xCF));
    m_placard->setPalette(placardPalette);
    m_placardView = new mainmenu::PlacardBrowser(m_placard);
    m_placardView->setObjectName(QStringLiteral("marketing"));
    m_placardView->setFrameShape(QFrame::NoFrame);
    QPalette pagePalette = m_placardView->palette();
    pagePalette.setColor(QPalette::Base, QColor(0xF3, 0xE8, 0xCF));
    pagePalette.setColor(QPalette::Text, QColor(0x3A, 0x26, 0x14));
    m_placardView->setPalette(pagePalette);
    m_placardView->document()->setDefaultFont(FontBook::fontWithName(GameUI::bodyFontName(), 16));
    // With both kinds of opening off, the view never leaves its page by itself. A clicked link
    // arrives only as anchorClicked, where the scheme is checked before anything opens.
    m_placardView->setOpenLinks(false);
    m_placardView->setOpenExternalLinks(false);
    connect(m_placardView, &QTextBrowser::anchorClicked, this, [](const QUrl& url) {
        // Web pages go to the system's browser. Links with another scheme, such as file: or
        // mailto:, are dropped without a word.
        if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) QDesktopServices::openUrl(url);
    });
    m_placard->hide();
    connect(m_playButton, &QAbstractButton::clicked, this, &MainMenuController::play);
    connect(m_settingsButton, &QAbstractButton::clicked, this, &MainMenuController::showControls);
    connect(m_manualButton, &QAbstractButton::clicked, this, [this] {
        // Set before showManual(), which is shared with the About card's way to the manual and so
        // cannot know which button should get the keys back when closeManual() runs.
        m_keysBackTo = m_manualButton;
        showManual();
    });
    connect(m_quitButton, &QAbstractButton::clicked, this, &MainMenuController::quitRequested);
    const QList<StandardButton*> drawn = buttonsAsDrawn();
    // The loop starts at 2 so that it chains Play to Quit and leaves out Links, the first in the
    // list. The next line hangs Links behind Quit, so Tab goes Play, About, Settings,
    // Achievements, Manual, Quit, Links.
    for (qsizetype i = 2; i < drawn.size(); ++i) QWidget::setTabOrder(drawn[i - 1], drawn[i]);
    QWidget::setTabOrder(drawn.back(), drawn.front());
    // A focused button gets the key presses first, so the menu must watch the buttons to handle Up
    // and Down before they do.
    for (StandardButton* button : drawn) button->installEventFilter(this);

    m_version = new QLabel(ShortVersionString(), this);
    m_version->setObjectName(QStringLiteral("version"));
    m_version->setTextFormat(Qt::PlainText);
    m_version->setAccessibleName(VersionAndBuildString());
    m_version->setAlignment(Qt::AlignRight | Qt::AlignBottom);
    QPalette palette = m_version->palette();
    palette.setColor(QPalette::WindowText, QColor(0xF4, 0xE4, 0xC1));
    m_version->setPalette(palette);
    m_version->setFont(FontBook::fontWithName(GameUI::bodyFontName(), 14));

    NotificationCenter& center = NotificationCenter::defaultCenter();
    // These observers capture this and are registered with it as their owner. The destructor
    // removes them by that same owner, so a new observer added here must pass it too.
    center.addObserver(QString::fromLatin1(kCloseToMainMenuNotification), [this](const Notification&) { closedChooseGame(); }, nullptr,
                       this);
    center.addObserver(QString::fromLatin1(kStartSavedGameNotification), [this](const Notification& n) { startSavedGame(n); }, nullptr,
                       this);
    center.addObserver(QString::fromLatin1(kStartTutorialNotification), [this](const Notification&) { startTutorial(); }, nullptr, this);
    // The manual the About card led to gives the keys back to About.
    center.addObserver(QString::fromLatin1(kShowManualFromInfoNotification), [this](const Notification&) {
        m_keysBackTo = m_introButton;
        showManual();
    }, nullptr, this);
    center.addObserver(kPlacardAvailableNotification, [this](const Notification& n) { placardAvailable(n); }, nullptr, this);
    resize(int(GameUI::screenWidth()), int(GameUI::screenHeight()));
    // Needed besides resize(): Qt holds back the resize event of a widget that is still hidden
    // until it is shown, and until then the children would have no proper places.
    layoutButtons();
}

// The notification center outlives the menu. Without this removal a later notification would call
// a lambda whose this is gone.
MainMenuController::~MainMenuController() { NotificationCenter::defaultCenter().removeObserversOf(this); }

void MainMenuController::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    MenuArt::paintTitlePicture(painter, rect(), m_title, m_subtitle);
}

void MainMenuController::resizeEvent(QResizeEvent*) { layoutButtons(); }

// Places are worked out in doubles from the present size and rounded only at setGeometry(), so the
// rounding of one row does not add up down the column. The lower bounds of 160 by 40 keep the
// buttons usable on small screens.
void MainMenuController::layoutButtons()
{
    const double w = width();
    const double h = height();
    const double buttonWidth = std::max(160.0, w * 0.22);
    const double buttonHeight = std::max(40.0, h * 0.075);
    const double gap = buttonHeight * 0.25;
    // Play on its own, the others in a column below it.
    const double x = (w - buttonWidth) / 2;
    double y = h * 0.36;
    // Play is a fifth wider than the others, and moving it left by a tenth of their width keeps it
    // centred over them.
    m_playButton->setGeometry(QRectF(x - buttonWidth * 0.1, y, buttonWidth * 1.2, buttonHeight * 1.3).toRect());
    MenuArt::styleButton(m_playButton, 1, buttonHeight * 0.55);
    y += buttonHeight * 1.3 + gap * 1.6;
    const QList<StandardButton*> others{m_introButton, m_settingsButton, m_achievementsButton, m_manualButton, m_quitButton};
    // One column when it fits under Play, else two (short screens). The single column leaves
    // the sides free for the tips; the two columns stand at the sides, inside the safe area,
    // and leave the middle under Play free for a tip card and its pointer.
    const int columns = y + others.size() * (buttonHeight + gap) > h - 8 ? 2 : 1;
    // Rounds up, so an odd button goes to the left column. At 800 by 400 the buttons are 40 high
    // with a gap of 10, and y is 144 + 52 + 16 = 212. Five rows would end at 462, past 392, so
    // there are two columns of (5 + 1) / 2 = 3 rows: three buttons left, two right.
    const int rows = int((others.size() + columns - 1) / columns);
    const QMarginsF safe = GameUI::safeAreaInsets();
    const double middle = GameUI::constant(QStringLiteral("tutorialCardWidth")) + 2 * gap;
    // The smaller of the two values is the one farther left, which leaves room for the tip card
    // and a gap on both sides of it. The outer max wins on narrow screens: the column then stops
    // 14 pixels inside the left safe area, even if the middle becomes tighter.
    const double sideLeft = std::max(safe.left() + 14, std::min(w / 2 - middle / 2 - buttonWidth, w / 2 - buttonWidth - gap / 2));
    // Mirrors the left column about the middle of the screen. With sideLeft 14 and a button width
    // of 176 on a width of 800, the right column starts at 610 and ends 14 pixels from the edge.
    const double sideRight = w - sideLeft - buttonWidth;
    for (int i = 0; i < others.size(); ++i) {
        // Fills the left column from top to bottom before the right one. With three rows, index 4
        // gives column 1 and row 1, the second place on the right.
        const int column = columns == 1 ? 0 : i / rows;
        const int row = columns == 1 ? i : i % rows;
        const double left = columns == 1 ? x : (column == 0 ? sideLeft : sideRight);
        others[i]->setGeometry(QRectF(left, y + row * (buttonHeight + gap), buttonWidth, buttonHeight).toRect());
        MenuArt::styleButton(others[i], 1, buttonHeight * 0.42);
    }
    m_version->setGeometry(QRectF(w - 320, h - 34, 308, 26).toRect());
    m_linksButton->setGeometry(QRectF(w - 16 - 110, 16, 110, 36).toRect());
    MenuArt::styleButton(m_linksButton, 1, 14);
    m_placard->setGeometry(QRectF(16, h - 16 - h * 0.22, w * 0.3, h * 0.22).toRect());
    m_placardView->setGeometry(m_placard->rect().adjusted(5, 5, -5, -5));
    // Dialogs open over the menu cover it whole, so they must follow its size. Those not open are
    // null and are skipped.
    for (QWidget* child : {static_cast<QWidget*>(m_chooser.data()), static_cast<QWidget*>(m_controls.data()),
                           static_cast<QWidget*>(m_manual.data()), static_cast<QWidget*>(m_info.data())})
        if (child) child->setGeometry(rect());
}

// Gives the place a tip points at, in the coordinates of the window and not of the menu. An
// unknown name or a hidden button gives an empty rectangle, which callers must expect.
QRectF MainMenuController::rectForElement(const QString& name) const
{
    const QWidget* button = nullptr;
    QPointF shift;
    if (name == QLatin1String("Play")) {
        button = m_playButton;
        shift = QPointF(0, -10);
        // Remembered from the first time a tip asks for Play, even if the button is hidden just
        // then. From then on startPlayTimer() waits one second between pulses instead of two.
        m_playFocused = true;
    } else if (name == QLatin1String("Intro")) {
        // The button itself: the tip's pointer aims at its middle and stops at its edge.
        button = m_introButton;
    }
    if (!button || !button->isVisible()) return QRectF();
    return QRectF(button->mapTo(button->window(), QPoint(0, 0)), button->size()).translated(shift);
}

void MainMenuController::viewDidAppear()
{
    if (!m_musicStarted) {
        m_musicStarted = true;
        PlaySeasonMusicNamed(QStringLiteral("Intro"));
    } else {
        PlaySeasonMusicNamed(QStringLiteral("Intro"));
    }
    // play() leaves the button drawn as pressed while the chooser is open, and a game may have
    // started from there, so the look is put right on the way back.
    m_playButton->setDown(false);
    CVCloud::sharedCloudManager().setCurrentChapter(AppChapterID());
    if (Tutorial* tutorial = Tutorial::sharedTutorial()) tutorial->triggerScreen(screen_MainMenu, 0);
    // Back from a game, or at the start: no card is over the menu, the keys start on Play.
    m_keysBackTo = nullptr;
    m_playButton->setFocus(Qt::TabFocusReason);
    startPlayTimer();
}

// Starting a timer that already runs begins its wait again, so calling this twice does not set up
// two chains of pulses.
void MainMenuController::startPlayTimer()
{
    m_playTimer->start(m_playFocused ? 1000 : 2000);
}

void MainMenuController::pulsePlay()
{
    // Only a menu in sight pulses; the chain goes on underneath a game. The colour is a look,
    // not a rule: it never draws from the game's seeded dice.
    if (!isVisible() || m_playButton->isDown()) {
        startPlayTimer();
        return;
    }
    // The resting colour is read before the change and carried into the delayed block, which puts
    // back exactly that one. Reading it later would give the pulse colour.
    const QColor resting = m_playButton->titleColor(ControlButton::Normal);
    // bounded(3) yields 0, 1 or 2, so about one pulse in three is blue and the others are orange.
    const bool blue = QRandomGenerator::global()->bounded(3) == 0;
    m_playButton->setTitleColor(blue ? QColor(0x02, 0x6C, 0xA0) : QColor(0xDE, 0x5E, 0x19), ControlButton::Normal);
    QPointer<MainMenuController> self(this);
    QTimer::singleShot(int(GameUI::standardDuration() * 1000), this, [self, resting] {
        if (!self) return;
        self->m_playButton->setTitleColor(resting, ControlButton::Normal);
        self->startPlayTimer();
    });
}

// The one list behind both the Tab chain and the arrow keys, from top to bottom. A new button must
// be added here to be reached by either, and the Tab chain relies on Links being first and Play
// second.
QList<StandardButton*> MainMenuController::buttonsAsDrawn() const
{
    return {m_linksButton, m_playButton, m_introButton, m_settingsButton, m_achievementsButton, m_manualButton, m_quitButton};
}

bool MainMenuController::eventFilter(QObject* watched, QEvent* event)
{
    // Down and Up go to the next button drawn below or above, and stay on the last or the first;
    // a tip beside the buttons is no stop of theirs.
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Arrow keys may carry the keypad modifier, which says only where the key sits, so it is
    // masked out. With Shift, Ctrl or another modifier held, the key is left to the button.
    if ((key->key() != Qt::Key_Down && key->key() != Qt::Key_Up) || (key->modifiers() & ~Qt::KeypadModifier))
        return QWidget::eventFilter(watched, event);
    const QList<StandardButton*> drawn = buttonsAsDrawn();
    const qsizetype at = drawn.indexOf(qobject_cast<StandardButton*>(watched));
    if (at < 0) return QWidget::eventFilter(watched, event);
    const int step = key->key() == Qt::Key_Down ? 1 : -1;
    // Hidden and disabled buttons are stepped over. From Links, at index 0, Up makes i equal to -1
    // and the loop ends at once, so the focus stays; the index must be a signed type for this.
    for (qsizetype i = at + step; i >= 0 && i < drawn.size(); i += step) {
        if (!drawn[i]->isVisible() || !drawn[i]->isEnabled()) continue;
        drawn[i]->setFocus(key->key() == Qt::Key_Down ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        break;
    }
    // The key counts as handled even when the focus did not move. Passed on, it would reach the
    // button's own arrow handling, which may move the focus by other rules.
    return true;
}

// Escape closes one dialog per press. The manual is asked before the About card, since the card
// can lead to the manual.
void MainMenuController::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_D && (event->modifiers() & Qt::ControlModifier) && (event->modifiers() & Qt::AltModifier)) {
        handleDebugGesture();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        if (m_controls) {
            m_controls->cancelDialog();
            return;
        }
        if (m_manual) {
            closeManual();
            return;
        }
        if (m_chooser) {
            m_chooser->cancelDialog();
            return;
        }
        if (m_info) {
            m_info->accessibilityPerformEscape();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

// --- Actions ------------------------------------------------------------------------------------------

void MainMenuController::play()
{
    // The quick start takes the place of the chooser for this one click. startAsEasterEgg() clears
    // the flag, so the next click on Play opens the chooser again.
    if (m_easterEgg) {
        PlayClickSound();
        startAsEasterEgg();
        return;
    }
    stopEggTimer();
    if (m_chooser) return;
    PlaySoundEffect(QStringLiteral("MenuNav"));
    // Play stays drawn as pressed for as long as the chooser is open. closedChooseGame() or
    // startSavedGame() releases it.
    m_playButton->setDown(true);
    m_keysBackTo = m_playButton;
    m_chooser = new ChooseGameController(m_saves, this);
    m_chooser->setGeometry(rect());
    m_chooser->show();
    m_chooser->raise();
    m_chooser->viewDidAppear();
}

void MainMenuController::showControls()
{
    if (m_controls) return;
    if (Tutorial* tutorial = Tutorial::sharedTutorial()) tutorial->hide();
    m_controls = ControlsOverlay::showFrom(this);
    m_keysBackTo = m_settingsButton;
}

void MainMenuController::showManual()
{
    if (m_manual) return;
    PlaySoundEffect(QStringLiteral("ScreenNav"));
    m_manual = new ManualDialogController(this);
    m_manual->setGeometry(rect());
    m_manual->viewDidLoad();
    connect(m_manual, &ManualDialogController::closeRequested, this, &MainMenuController::closeManual);
    m_manual->show();
    m_manual->raise();
    // The menu's open tip card stands anew over the manual: where it would lie over the manual's
    // words or its Close, it folds to its " ? " until the manual goes.
    if (Tutorial* tutorial = Tutorial::sharedTutorial())
        if (TutorialView* card = tutorial->currentView()) {
            card->raise();
            card->standClear();
        }
    MetricsVh::logEvent(QStringLiteral("ShowManual"), {{QStringLiteral("screen"), QStringLiteral("Info")}});
}

void MainMenuController::closeManual()
{
    if (!m_manual) return;
    PlaySoundEffect(QStringLiteral("ScreenNav"));
    m_manual->hide();
    // The close request may come from the manual's own signal, so it cannot be deleted while that
    // call is still running. Clearing the pointer at once lets showManual() open a new manual
    // before the old one is destroyed.
    m_manual->deleteLater();
    m_manual = nullptr;
    // The menu's tip that the About card set aside, when the manual came from that card.
    if (Tutorial* tutorial = Tutorial::sharedTutorial()) tutorial->bringBack();
    giveKeysBack();
    // The menu's card, folded for the manual, opens again where the menu leaves it room.
    if (Tutorial* tutorial = Tutorial::sharedTutorial())
        if (TutorialView* card = tutorial->currentView()) card->standClear();
}

void MainMenuController::showInfo()
{
    if (m_info) return;
    PlaySoundEffect(QStringLiteral("ScreenNav"));
    m_info = new InfoDialogController(this);
    m_info->setGeometry(rect());
    m_info->viewDidLoad();
    // Closed, the card gives the keys back to the button that opened it.
    m_keysBackTo = m_introButton;
    // The card's closing goes straight to giveKeysBack(), so m_keysBackTo must already name the
    // About button by then. If the card leads to the manual, the observer sets the same button
    // again.
    connect(m_info, &InfoDialogController::closed, this, &MainMenuController::giveKeysBack);
    m_info->viewWillAppear();
    m_info->show();
    m_info->raise();
    m_info->viewDidAppear();
}

// A player already signed in gets the sheet at once. Otherwise the rest happens in a completion
// that may come much later, so it holds the menu by a guarded pointer and reads the state anew
// instead of trusting what was found here.
void MainMenuController::showAchievementsMenu()
{
    PlayClickSound();
    AchievementsVh& achievements = AchievementsVh::sharedManager();
    if (achievements.isAuthenticated()) {
        showAchievementsSheet();
        return;
    }
    QPointer<MainMenuController> self(this);
    achievements.authenticateWithCompletion([self] {
        if (!self) return;
        AchievementsVh& a = AchievementsVh::sharedManager();
        // Still signing in: the completion comes again when it ends.
        if (a.authenticationState() == 0 && a.achievementsAreEnabled()) return;
        if (a.isAuthenticated()) {
            self->showAchievementsSheet();
            return;
        }
        // Tells two failures apart: the player wants Game Center but is not signed in, or has it
        // switched off in the settings. Each gets the advice that fits.
        if (UserDefaults::standardUserDefaults().boolForKey(QStringLiteral("useGameCenter")))
            VarnholDialog::showIn(self, QStringLiteral("Not Logged In"),
                                  QStringLiteral("You must be logged in to see your achievements. Use the Settings app to sign in to Game Center."),
                                  QStringLiteral("OK"), QString(), nullptr);
        else
            VarnholDialog::showIn(self, QStringLiteral("Game Center Disabled"),
                                  QStringLiteral("Enable Game Center in the Varnhol settings of the Settings app to see your achievements."),
                                  QStringLiteral("OK"), QString(), nullptr);
    });
}

void MainMenuController::showAchievementsSheet()
{
    QPointer<MainMenuController> self(this);
    ActionSheet::showIn(this, QString(),
                        {{QStringLiteral("Reset All Achievements"),
                          [self] {
                              if (!self) return;
                              VarnholDialog::showIn(self, QStringLiteral("Really Reset?"),
                                                    QStringLiteral("Are you sure you want to reset all Game Center achievements and related progress?"),
                                                    QStringLiteral("CANCEL"), QStringLiteral("RESET"), [](int tag) {
                                                        // Only tag 2 goes on to the reset; any other answer
                                                        // leaves the achievements as they are. The current
                                                        // chapter is set first, so the reset runs with this
                                                        // chapter as the current one.
                                                        if (tag != 2) return;
                                                        CVCloud::sharedCloudManager().setCurrentChapter(AppChapterID());
                                                        AchievementsVh::sharedManager().resetAllAchievements();
                                                    });
                          }},
                         {QStringLiteral("Show Achievements"), [self] {
                              if (!self) return;
                              const QStringList earned = AchievementsVh::sharedManager().achievementsEarned();
                              VarnholDialog::showIn(self, QStringLiteral("Achievements"),
                                                    earned.isEmpty() ? QStringLiteral("No achievements earned yet.") : earned.join(QLatin1Char('\n')),
                                                    QStringLiteral("OK"), QString(), nullptr);
                          }}});
}

void MainMenuController::showLinks()
{
    PlayClickSound();
    const QHash<QString, QString>& links = MainBundle().stringsTable(QStringLiteral("Configuration"));
    QList<ActionSheet::Action> actions;
    const std::pair<const char*, const char*> pages[] = {
        {"GameLink", "The game's web page"}, {"TwitterLink", "The game's news feed"}, {"FacebookLink", "The makers' page"},
        {"HrwmLink", "The makers' earlier game"}};
    for (const auto& [key, title] : pages) {
        const QString url = links.value(QString::fromLatin1(key));
        // A key that is missing or empty in the configuration table gets no entry in the sheet.
        // The address is captured by value because the action runs after this method has returned.
        if (!url.isEmpty()) actions.append({QString::fromLatin1(title), [url] { SiblingChapters::openPage(url); }});
    }
    ActionSheet::showIn(this, QStringLiteral("More about Varnhol and our games"), actions);
}

void MainMenuController::startEggTimer() { m_eggTimer->start(); }

void MainMenuController::stopEggTimer()
{
    // A running timer stops; an armed quick start stays armed for the next Play.
    m_eggTimer->stop();
    m_playButton->setTitle(QStringLiteral("PLAY"), ControlButton::Normal);
}

// Runs while Play is still held down. The changed caption tells the player that letting go now
// starts a game at once.
void MainMenuController::armEasterEgg()
{
    m_easterEgg = true;
    m_playButton->setTitle(QStringLiteral("QUICK START"), ControlButton::Normal);
}

void MainMenuController::startAsEasterEgg()
{
    stopEggTimer();
    // Cleared before anything that can fail, so after an error Play opens the chooser again
    // instead of repeating the quick start.
    m_easterEgg = false;
    const QString chapter = AppChapterID();
    const QString folder = m_saves.makeDirectoryForNewGameWithChapterID(chapter);
    if (folder.isEmpty()) {
        showStartError(QStringLiteral("Could not start a new game"), QStringLiteral("No save slot could be made for %1.").arg(chapter));
        return;
    }
    // The quick start: the clan named from the chapter's first template, no questionnaire;
    // saved at once as the year's kept save and as the snapshot.
    if (!startGameInNewSlot(chapter, folder, QString(), 2)) return;
    Game& game = Game::sharedGame();
    QString error;
    // The snapshot is tried only if the kept save succeeded. A failure is logged and does not stop
    // the start, since the game is already set up in memory.
    if (!m_saves.saveGame(game.slotGame(), SaveManager::SaveKind::Kept, &error) ||
        !m_saves.saveGame(game.slotGame(), SaveManager::SaveKind::Snapshot, &error))
        Log::error(QStringLiteral("The quick start was not saved: %1").arg(error));
    if (Game::isMorvain()) {
        // This branch enters through a load: prepareForSegue() reads the snapshot just written in
        // this folder. The other branch goes on with the game as it stands in memory.
        m_saveFolder = folder;
        performSegue(QStringLiteral("Restore"));
    } else {
        performSegue(QStringLiteral("NewGame"));
    }
    RunBlockAfterDelay([] { AchievementsVh::sharedManager().reportChapterAchievement(QStringLiteral("EasterEgg"), 100); }, 0);
}

void MainMenuController::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Taken, so that the release comes here too (inside the scaling view a press nobody takes
    // sends its release nowhere) and the long press ends.
    event->accept();
    m_longPress->start();
}

void MainMenuController::mouseReleaseEvent(QMouseEvent* event)
{
    m_longPress->stop();
    // Only a press long enough to have hidden the buttons needs them brought back. They return
    // after the standard duration and a tenth of a second more, by which time the menu may be
    // gone, hence the guarded pointer.
    if (m_unobstructed) {
        QPointer<MainMenuController> self(this);
        RunBlockAfterDelay([self] {
            if (self) self->setPictureUnobstructed(false);
        }, GameUI::standardDuration() + 0.1);
    }
    QWidget::mouseReleaseEvent(event);
}

// Hides or shows everything drawn over the title picture. A new widget on the menu belongs in this
// list, or it would stay in view over the clear picture. The placard comes back only if it has a
// page to show.
void MainMenuController::setPictureUnobstructed(bool clear)
{
    m_unobstructed = clear;
    for (QWidget* w : {static_cast<QWidget*>(m_playButton), static_cast<QWidget*>(m_introButton), static_cast<QWidget*>(m_settingsButton),
                       static_cast<QWidget*>(m_achievementsButton), static_cast<QWidget*>(m_linksButton),
                       static_cast<QWidget*>(m_manualButton), static_cast<QWidget*>(m_quitButton), static_cast<QWidget*>(m_version)})
        w->setVisible(!clear);
    m_placard->setVisible(!clear && m_placardShown);
    update();
}

void MainMenuController::placardAvailable(const Notification& note)
{
    const QVariantMap info = note.userInfo;
    const int id = info.value(QStringLiteral("id")).toInt();
    // A one-time announcement is remembered by its number, while a persistent one is not. With ID
    // 7 and no persistent mark, 7 is stored; a missing or unreadable ID becomes 0 and stores
    // nothing.
    if (!info.value(QStringLiteral("persistent")).toBool() && id > 0)
        UserDefaults::standardUserDefaults().setInteger(id, QStringLiteral("lastAnnouncementID"));
    // The page as text only: no scripts, no loads from outside; links open in the browser when clicked.
    const QByteArray data = info.value(QStringLiteral("data")).toByteArray();
    const QString type = info.value(QStringLiteral("type")).toString();
    // A page without a type is taken as HTML. Other types are shown as plain text, so any tags in
    // them appear as written.
    if (type.contains(QLatin1String("html")) || type.isEmpty()) m_placardView->setHtml(QString::fromUtf8(data));
    else m_placardView->setPlainText(QString::fromUtf8(data));
    // Judged by the text left after the markup is read, so a page of tags or blanks alone shows no
    // empty placard. During a long press the flag is still kept, and setPictureUnobstructed(false)
    // shows the placard afterwards.
    m_placardShown = !m_placardView->toPlainText().trimmed().isEmpty();
    m_placard->setVisible(m_placardShown && !m_unobstructed);
    if (m_placardShown) m_placard->raise();
}

void MainMenuController::handleDebugGesture()
{
    // Without the QA switch given to the constructor the gesture does nothing, though
    // keyPressEvent() still takes the key.
    if (!m_qaSwitch) return;
    ++m_debugCount;
    if (m_debugCount >= 2) {
        SetQAEnabled(!QAEnabled());
        PlaySoundEffect(QStringLiteral("Alert2"));
        m_version->setText(QAEnabled() ? QStringLiteral("QA Features Enabled") : QStringLiteral("QA Features Disabled"));
        m_version->show();
        m_debugCount = 0;
        return;
    }
    // The first gesture leaves the count at 1 and has it cleared after three seconds. A second one
    // at 2 seconds makes 2 and switches the features; one at 4 seconds finds 0 and counts as a
    // first again.
    QPointer<MainMenuController> self(this);
    RunBlockAfterDelay([self] {
        if (self) self->m_debugCount = 0;
    }, mainmenu::kDebugGestureWindow);
}

void MainMenuController::closedChooseGame()
{
    m_playButton->setDown(false);
    // The menu's tip is asked for only when no other tip is showing, so that an open card is not
    // replaced.
    if (Tutorial* tutorial = Tutorial::sharedTutorial(); tutorial && !tutorial->isShowing()) tutorial->triggerScreen(screen_MainMenu, 0);
    giveKeysBack();
}

void MainMenuController::giveKeysBack()
{
    // The opener is taken and cleared in one step, so it serves a single closing; with none set,
    // the keys go to Play. A hidden opener gets no focus.
    StandardButton* opener = std::exchange(m_keysBackTo, nullptr);
    if (!opener) opener = m_playButton;
    if (opener->isVisible()) opener->setFocus(Qt::TabFocusReason);
}

// --- Starting games ----------------------------------------------------------------------------------

void MainMenuController::startSavedGame(const Notification& note)
{
    // The row travels as a bare pointer and is not owned here, so it must stay alive during this
    // call. Its chapter ID is copied before the tutorial's saves are deleted, and the row is not
    // read after that.
    const auto* row = static_cast<const BaseSavedGame*>(note.userInfo.value(QStringLiteral("savedGame")).value<void*>());
    m_startButton = note.userInfo.value(QStringLiteral("button")).value<QObject*>() ? qobject_cast<QWidget*>(note.userInfo.value(QStringLiteral("button")).value<QObject*>()) : nullptr;
    // False until a start succeeds: performSegue() sets it and a failed load takes it back. After
    // an error the chooser therefore stays open for another choice.
    m_closeChooser = false;
    m_lastStartError.clear();
    if (!row) return;
    const QString chapter = row->chapterID();
    const bool tutorial = chapter == TutorialChapterID();
    const bool own = chapter == AppChapterID();
    if (row->isStartable()) {
        if (tutorial) {
            m_saves.deleteAllSavedGamesForChapterID(chapter);
            MetricsVh::logEvent(QStringLiteral("StartTrainer"), {{QStringLiteral("screen"), QStringLiteral("ChooseGame")}});
        }
        if (tutorial || own) {
            startNewGame(chapter, QString());
        } else {
            SiblingChapters::launchChapter(chapter);
            m_closeChooser = true;
        }
    } else {
        // The cast is unchecked: a row that is not startable must be a SavedGame, because its
        // folder is read next.
        const auto* save = static_cast<const SavedGame*>(row);
        if (tutorial || own) {
            m_saveFolder = save->folderURL();
            performSegue(QStringLiteral("Restore"));
        } else {
            // A won game of an earlier chapter: a new game of ours takes over its clan.
            startNewGame(AppChapterID(), save->folderURL());
        }
    }
    if (m_closeChooser && m_chooser) {
        // The choice was made in the chooser, whose code may still be running, so it is hidden now
        // and deleted later. The member is cleared first, which lets play() open a new chooser.
        QPointer<ChooseGameController> chooser = m_chooser;
        m_chooser = nullptr;
        chooser->hide();
        chooser->deleteLater();
    }
    m_playButton->setDown(false);
}

void MainMenuController::startTutorial()
{
    const QString chapter = TutorialChapterID();
    // The old tutorial saves go before startNewGame() makes the new slot. The deletion works by
    // the same chapter ID, so the other order could take the new slot as well.
    m_saves.deleteAllSavedGamesForChapterID(chapter);
    startNewGame(chapter, QString());
}

void MainMenuController::startNewGame(const QString& chapterID, const QString& previousGame)
{
    const QString folder = m_saves.makeDirectoryForNewGameWithChapterID(chapterID);
    if (folder.isEmpty()) {
        showStartError(QStringLiteral("Could not start a new game"), QStringLiteral("No save slot could be made for %1.").arg(chapterID));
        return;
    }
    if (!startGameInNewSlot(chapterID, folder, previousGame, 0)) return;
    performSegue(QStringLiteral("NewGame"));
}

bool MainMenuController::startGameInNewSlot(const QString& chapterID, const QString& folder, const QString& previousGame,
                                            int initialization)
{
    try {
        Game::startWithChapterID(chapterID, folder, previousGame, initialization);
        return true;
    } catch (const ChapterFileException& e) {
        // The chapter's content is at fault: the slot made for the game goes, and the player
        // reads which file and why.
        QDir(folder).removeRecursively();
        showStartError(QStringLiteral("Could not start a new game"), e.reason());
        return false;
    }
}

void MainMenuController::performSegue(const QString& identifier)
{
    // Set before prepareForSegue(), which turns it back to false when the load fails. The signal
    // comes last, and startSavedGame() still uses the menu after it, so a directly connected
    // receiver must not delete the menu.
    m_closeChooser = true;
    if (!prepareForSegue(identifier)) return;
    Q_EMIT segue(identifier);
}

bool MainMenuController::prepareForSegue(const QString& identifier)
{
    if (Tutorial* tutorial = Tutorial::sharedTutorial()) tutorial->hide();
    if (identifier != QLatin1String("Restore")) return true;
    // A Restore without a chosen folder falls back to the last save. The folder is cleared once
    // read, so a later Restore cannot load an earlier choice by mistake.
    const QString folder = !m_saveFolder.isEmpty() ? m_saveFolder : m_saves.directoryOfLastSave();
    m_saveFolder.clear();
    QString error;
    if (m_saves.loadSnapshotFromDirectory(folder, &error, true)) return true;
    m_closeChooser = false;
    showStartError(QStringLiteral("Could not load saved game"), error);
    return false;
}

void MainMenuController::showStartError(const QString& title, const QString& message)
{
    m_lastStartError = message;
    Log::error(QStringLiteral("%1: %2").arg(title, message));
    // The button that began the start stays pressed until the message is answered. It may be
    // destroyed before that, so the dialog's block holds a guarded pointer and does nothing if the
    // button is gone or was never given.
    QPointer<QWidget> button = m_startButton;
    VarnholDialog::showIn(this, title, message, QStringLiteral("OK"), QString(), [button](int) {
        if (auto* b = qobject_cast<QAbstractButton*>(button.data())) b->setDown(false);
    });
}
