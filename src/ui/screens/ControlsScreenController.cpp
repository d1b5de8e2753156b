// The Controls screen.
#include "ui/screens/ControlsScreenController.h"

#include "game/Game.h"
#include "game/GameTypes.h"
#include "platform/UserDefaults.h"
#include "ui/screens/PageButton.h"
#include "ui/shell/GameScreenController.h"
#include "ui/toolkit/Checkbox.h"
#include "ui/toolkit/BundleImages.h"
#include "ui/toolkit/FontBook.h"
#include "ui/toolkit/GameMenu.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/ReportMailer.h"
#include "ui/toolkit/SettingTitles.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/StandardLabel.h"
#include "ui/toolkit/VarnholDialog.h"
#include "ui/tutorial/Tutorial.h"
#include "utilities/AchievementsVh.h"
#include "utilities/Log.h"
#include "utilities/MetricsVh.h"
#include "utilities/RuntimeHelpers.h"
#include "utilities/VarnholSound.h"

#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QTouchEvent>
#include <QVBoxLayout>

namespace controlsscreen {

// These strings are the keys the choices are stored under, and flip(), syncCheckboxes() and
// showAchievementsMenu() must use the same ones: with a key changed here, a choice already stored
// under the old key is no longer found. The tips have no key in this list, as they go through
// tipsEnabled() and setTipsEnabled().
const QString kAdventureMusic = QStringLiteral("adventureMusic");
const QString kSeasonMusic = QStringLiteral("seasonMusic");
const QString kSoundEffects = QStringLiteral("soundEffects");
const QString kLargeFont = QStringLiteral("largeFont");
const QString kUseAchievements = QStringLiteral("useGameCenter");
// The rights notice. (The version stands beside it, once.)
const QString kRightsNotice = QStringLiteral("Varnhol \u00A9 2026 its developers. Sample chapter art and text are original.");

UserDefaults& defaults() { return UserDefaults::standardUserDefaults(); }

// Turns the stored value round without looking at the checkbox. Box and setting therefore agree
// only if they agreed before the click, which is what syncCheckboxes() provides.
void flip(const QString& key) { defaults().setBool(!defaults().boolForKey(key), key); }

// The running tutorial, when there is one, is the authority on whether tips are on; the stored
// setting answers only in its absence. Read the tips' state through here, or the box may show a
// value the tutorial does not hold.
bool tipsEnabled()
{
    if (Tutorial* tutorial = Tutorial::sharedTutorial()) return tutorial->enabled();
    return defaults().boolForKey(QString::fromLatin1(kEnableTutorialSetting));
}

// The counterpart of tipsEnabled(): it writes to the same place that one reads from, the tutorial
// if it exists and otherwise the stored setting, never both.
void setTipsEnabled(bool on)
{
    if (Tutorial* tutorial = Tutorial::sharedTutorial()) tutorial->setEnabled(on);
    else defaults().setBool(on, QString::fromLatin1(kEnableTutorialSetting));
}

// The box belongs to `parent` through Qt's ownership, so nobody deletes it by hand. Its state is
// left unset here, and syncCheckboxes() fills it in later.
Checkbox* makeSwitch(const QString& title, QWidget* parent)
{
    auto* box = new Checkbox(parent);
    box->setTitle(title, 0);
    box->setAccessibleName(title);
    return box;
}

StandardLabel* makeInk(QWidget* parent, Qt::Alignment alignment)
{
    auto* label = new StandardLabel(parent);
    label->setAlignment(alignment);
    label->setTextColor(ManagementController::inkColor());
    return label;
}

}  // namespace controlsscreen

// Builds the widgets at once, but leaves the switches' states, the credits, the notice and the
// version to setupUI(). Touch events reach a widget only with WA_AcceptTouchEvents set, and key
// presses only go to one that can hold the focus; event() and keyPressEvent() need these two lines
// to reveal the report button.
ControlsScreenController::ControlsScreenController(QWidget* parent) : ManagementController(QStringLiteral("ControlsScreen"), parent)
{
    setScreenIndex(screen_Controls);
    setAttribute(Qt::WA_AcceptTouchEvents);
    setFocusPolicy(Qt::ClickFocus);
    buildControls();
}

// Lays the page out from top to bottom: the heading, two columns (switches on the left, buttons on
// the right), the credits, and a footer with the notice and the version. It must run once only,
// from the constructor, since it creates every widget that the other methods use without a null
// check.
void ControlsScreenController::buildControls()
{
    using namespace controlsscreen;
    auto* page = new QVBoxLayout(this);
    // On the tablet the help button sits at the page's right edge: the buttons keep clear of it.
    // The last line (the notice and the version) keeps a margin above the rim as the rows keep
    // theirs beside it, more than half a line: on the phone the switches' column leaves the room
    // for it, on the tablet the rows' spacing.
    setPageMargins(GameUI::bigLayout() ? QMargins(44, 22, 64, 32) : QMargins(34, 16, 34, 30));
    page->setSpacing(GameUI::bigLayout() ? 10 : 4);
    auto* heading = makeInk(this, Qt::AlignHCenter);
    heading->setFont(FontBook::fontWithName(GameUI::titleFontName(), StandardLabel::standardFontSize() * 1.6));
    heading->setText(QStringLiteral("Controls"));
    page->addWidget(heading);

    auto* columns = new QHBoxLayout();
    columns->setSpacing(30);
    // The columns alone have a stretch factor, so they take the spare height and the credits and
    // the footer stay at the foot of the page.
    page->addLayout(columns, 1);
    auto* switches = new QVBoxLayout();
    switches->setSpacing(GameUI::bigLayout() ? 6 : 0);
    m_adventureMusic = makeSwitch(SettingTitles::sceneMusic(), this);
    m_backgroundMusic = makeSwitch(SettingTitles::seasonMusic(), this);
    m_soundEffects = makeSwitch(SettingTitles::soundEffects(), this);
    m_largeFont = makeSwitch(SettingTitles::largeText(), this);
    m_showTutorial = makeSwitch(SettingTitles::showTips(), this);
    for (Checkbox* box : {m_adventureMusic, m_backgroundMusic, m_soundEffects, m_largeFont, m_showTutorial}) switches->addWidget(box);
    // The guide: the manual, and what the menu's dashboard sums up. (On the phone its button
    // stands with the other buttons, where the column has room: below the boxes it pushed the
    // page's foot onto the rim.)
    m_guideButton = new PageButton(QStringLiteral("Game Guide"), this);
    m_guideButton->setAccessibleName(QStringLiteral("Game Guide"));
    m_guideButton->setMinimumSize(190, GameUI::bigLayout() ? 36 : 28);
    if (GameUI::bigLayout()) {
        switches->addSpacing(18);
        // Maximum stops the button from growing past its size hint; otherwise it would spread over
        // the width of the column like the boxes.
        m_guideButton->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        switches->addWidget(m_guideButton);
    }
    m_guideCheckbox = makeSwitch(QStringLiteral("Menu shows magic"), this);
    switches->addWidget(m_guideCheckbox);
    m_guideLabel = makeInk(this, Qt::AlignLeft | Qt::AlignTop);
    m_guideLabel->setWordWrap(true);
    m_guideLabel->setText(QStringLiteral("Beside each screen's tab the menu sums up its concerns, or with this box the clan's magic for it."));
    m_guideLabel->setFont(FontBook::fontWithName(GameUI::bodyFontName(), StandardLabel::standardFontSize() * 0.8));
    m_guideLabel->setVisible(GameUI::bigLayout());  // the phone's page has no room for it
    switches->addWidget(m_guideLabel);
    // Takes up the height left over, so the switches stay together at the top and are not spread
    // down the column.
    switches->addStretch(1);
    columns->addLayout(switches, 1);
    // Each handler flips its setting and does not copy the box's value. So valueChanged has to
    // mean one change by the player: a second signal for the same click would put the old setting
    // back.
    connect(m_adventureMusic, &Checkbox::valueChanged, this, [this] { toggleAdventureMusic(); });
    connect(m_backgroundMusic, &Checkbox::valueChanged, this, [this] { toggleBackgroundMusic(); });
    connect(m_soundEffects, &Checkbox::valueChanged, this, [this] { toggleSoundEffects(); });
    connect(m_largeFont, &Checkbox::valueChanged, this, [this] { toggleLargeFont(); });
    connect(m_showTutorial, &Checkbox::valueChanged, this, [this] { toggleShowTutorial(); });
    connect(m_guideCheckbox, &Checkbox::valueChanged, this, [this] { toggleDashboardMagic(); });
    connect(m_guideButton, &QAbstractButton::clicked, this, [this] { showGuide(); });

    auto* actions = new QVBoxLayout();
    actions->setSpacing(GameUI::bigLayout() ? 8 : 3);
    m_resetButton = new PageButton(QStringLiteral("Reset Tips"), this);
    m_achievementsButton = new PageButton(QStringLiteral("Achievements"), this);
    m_shareButton = new PageButton(QStringLiteral("Share"), this);
    m_mainMenuButton = new PageButton(QStringLiteral("Main Menu"), this);
    m_debugMailButton = new PageButton(QStringLiteral("Report a Problem"), this);
    for (StandardButton* button : {m_resetButton, m_achievementsButton, m_shareButton, m_mainMenuButton, m_debugMailButton}) {
        button->setMinimumSize(190, GameUI::bigLayout() ? 36 : 28);
        actions->addWidget(button);
    }
    // Must follow the loop above, which puts Main Menu in the layout: before that, indexOf() would
    // give -1 and the guide button would land at the top. Now Main Menu is at 3, so the guide
    // button goes in at 4 and moves Report a Problem to 5.
    if (!GameUI::bigLayout()) actions->insertWidget(actions->indexOf(m_mainMenuButton) + 1, m_guideButton);
    m_resetButton->setAccessibleName(QStringLiteral("Reset Tips"));
    m_achievementsButton->setAccessibleName(QStringLiteral("Achievements"));
    m_shareButton->setAccessibleName(QStringLiteral("Share"));
    m_mainMenuButton->setAccessibleName(QStringLiteral("Main Menu"));
    m_debugMailButton->setAccessibleName(QStringLiteral("Report a Problem"));
    m_debugMailButton->setTitleColor(GameUI::introButtonColor(), 0);
    actions->addStretch(1);
    columns->addLayout(actions, 1);
    connect(m_resetButton, &QAbstractButton::clicked, this, [this] { resetTutorial(); });
    connect(m_achievementsButton, &QAbstractButton::clicked, this, [this] { showAchievementsMenu(); });
    connect(m_shareButton, &QAbstractButton::clicked, this, [this] { share(); });
    connect(m_mainMenuButton, &QAbstractButton::clicked, this, [this] { mainMenu(); });
    // A problem report about the game being played, with a picture of the game screen.
    connect(m_debugMailButton, &QAbstractButton::clicked, this, [this] {
        PlayClickSound();
        // With no game there is nothing to report on, so the click makes its sound and does no
        // more.
        if (Game::sharedGameExists()) ReportMailer::mailReportFor(Game::sharedGame(), true, true, window());
    });

    m_creditsText = makeInk(this, Qt::AlignLeft | Qt::AlignTop);
    m_creditsText->setWordWrap(true);
    page->addWidget(m_creditsText);
    auto* footer = new QHBoxLayout();
    // The notice and the version read as two things, apart.
    footer->setSpacing(16);
    m_copyrightLabel = makeInk(this, Qt::AlignLeft | Qt::AlignVCenter);
    // Beside the tablet's side panel the notice takes two lines.
    m_copyrightLabel->setWordWrap(true);
    m_version = makeInk(this, Qt::AlignRight | Qt::AlignVCenter);
    // The notice takes the spare width and wraps within it, while the version keeps the width of
    // its own text.
    footer->addWidget(m_copyrightLabel, 1);
    footer->addWidget(m_version);
    // On the phone the credits and the notice stand a little apart, as two paragraphs (the
    // tablet's rows stand further apart already).
    if (!GameUI::bigLayout()) page->addSpacing(6);
    page->addLayout(footer);
}

// Fills in what buildControls() left open, after the base class has done its own setup. When the
// tutorial is running as a trainer, the achievements, sharing and guide controls are hidden,
// leaving the sound, font and tips switches, Reset Tips and Main Menu.
void ControlsScreenController::setupUI()
{
    using namespace controlsscreen;
    ManagementController::setupUI();
    // Set before the text, so that the label shows the notice as it stands and does not test it
    // for rich text.
    m_copyrightLabel->setTextFormat(Qt::PlainText);
    m_copyrightLabel->setText(kRightsNotice);
    m_copyrightLabel->setAccessibleName(kRightsNotice);
    syncCheckboxes();
    m_version->setText(ShortVersionString());
    // The visible text is the short version only; the accessible name gives the build as well.
    m_version->setAccessibleName(VersionAndBuildString());
    m_creditsText->setText(LocalizedGameText(QStringLiteral("Credits")));
    Tutorial* tutorial = Tutorial::sharedTutorial();
    if (tutorial && tutorial->isTrainer()) {
        m_achievementsButton->hide();
        m_shareButton->hide();
        m_guideButton->hide();
        m_guideCheckbox->hide();
        m_guideLabel->hide();
    }
    m_debugMailButton->setVisible(ShowReportButton());
}

// The page is kept while the player is elsewhere, so setupUI() is not relied on to bring it up to
// date. Settings, the dashboard's view and the report button may have changed meanwhile and are
// read again here; the credits, notice and version are not.
void ControlsScreenController::refreshAfterAway()
{
    updateUI();
    syncCheckboxes();
    m_debugMailButton->setVisible(ShowReportButton());
}

void ControlsScreenController::syncCheckboxes()
{
    using namespace controlsscreen;
    // All six states are read while this table is built, before the first box is touched, so
    // setting one box cannot alter what a later one is given. The guide box is on for any
    // dashboard view but 1: view 1 leaves it clear, view 2 ticks it.
    const struct {
        Checkbox* box;
        bool on;
    } states[] = {{m_adventureMusic, defaults().boolForKey(kAdventureMusic)},
                  {m_backgroundMusic, defaults().boolForKey(kSeasonMusic)},
                  {m_soundEffects, defaults().boolForKey(kSoundEffects)},
                  {m_largeFont, defaults().boolForKey(kLargeFont)},
                  {m_showTutorial, tipsEnabled()},
                  {m_guideCheckbox, GameUI::dashboardView() != 1}};
    for (const auto& state : states) {
        // A Checkbox carries a selected and a checked state, and both are set together wherever
        // this class sets a box, so that they do not drift apart.
        state.box->setSelected(state.on);
        state.box->setChecked(state.on);
    }
}

void ControlsScreenController::toggleAdventureMusic() { controlsscreen::flip(controlsscreen::kAdventureMusic); }

// Flips first and then acts on the new value. If the setting was on, it is now off and the music
// stops, game or no game; if it was off, the music starts, but only with a game to give the
// season.
void ControlsScreenController::toggleBackgroundMusic()
{
    controlsscreen::flip(controlsscreen::kSeasonMusic);
    if (controlsscreen::defaults().boolForKey(controlsscreen::kSeasonMusic)) {
        if (Game::sharedGameExists()) PlaySeasonMusic(Game::sharedGame().season());
    } else {
        StopSeasonMusic();
    }
}

void ControlsScreenController::toggleSoundEffects() { controlsscreen::flip(controlsscreen::kSoundEffects); }

void ControlsScreenController::toggleLargeFont() { controlsscreen::flip(controlsscreen::kLargeFont); }

// Works out the new state before storing it, so the logged event names what the player has just
// chosen: with tips on, a click stores off and logs DisableTips.
void ControlsScreenController::toggleShowTutorial()
{
    const bool on = !controlsscreen::tipsEnabled();
    controlsscreen::setTipsEnabled(on);
    MetricsVh::logEvent(on ? QStringLiteral("EnableTips") : QStringLiteral("DisableTips"), {{QStringLiteral("screen"), QStringLiteral("Controls")}});
}

void ControlsScreenController::toggleDashboardMagic()
{
    PlayClickSound();
    // View 1 becomes 2, and any other view becomes 1. The box is then set from the view as it
    // reads afterwards, not from the click, so it shows what the dashboard really uses.
    GameUI::setDashboardView(GameUI::dashboardView() == 1 ? 2 : 1, true);
    m_guideCheckbox->setSelected(GameUI::dashboardView() != 1);
    m_guideCheckbox->setChecked(GameUI::dashboardView() != 1);
}

void ControlsScreenController::showGuide()
{
    PlayClickSound();
    if (GameScreenController* shell = GameScreenController::sharedScreenController()) shell->showManual(true);
}

// Forgets which tips were tracked and turns tips on, even if the player had switched them off.
// Both steps come before updateTutorial(), so the game's update already runs with cleared tracking
// and tips enabled; the note that confirms the reset comes last.
void ControlsScreenController::resetTutorial()
{
    PlayClickSound();
    if (Tutorial* tutorial = Tutorial::sharedTutorial()) tutorial->clearAllTracking();
    controlsscreen::setTipsEnabled(true);
    // setTipsEnabled() does not touch the box, so it is ticked by hand.
    m_showTutorial->setSelected(true);
    m_showTutorial->setChecked(true);
    MetricsVh::logEvent(QStringLiteral("ResetTips"), {{QStringLiteral("screen"), QStringLiteral("Controls")}});
    if (Game::sharedGameExists()) Game::sharedGame().updateTutorial();
    if (Tutorial* tutorial = Tutorial::sharedTutorial()) tutorial->showNote(QStringLiteral("TutorialReset"), 0);
}

// Returns a null image when there is no game or its icon is not found, and share() passes that on
// as it is. Otherwise the icon is drawn through a rounded clip onto a clear image of the same
// size.
QImage ControlsScreenController::sharedIcon()
{
    const QImage icon = Game::sharedGameExists() ? BundleImages::imageNamed(QStringLiteral("Icon-%1").arg(Game::sharedGame().dataID())) : QImage();
    if (icon.isNull()) return icon;
    // The format needs an alpha channel for the corners to be see-through, and a new QImage starts
    // with undefined pixels, so it is cleared before painting.
    QImage masked(icon.size(), QImage::Format_ARGB32_Premultiplied);
    masked.fill(Qt::transparent);
    QPainter painter(&masked);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath corners;
    // The radius follows the shorter side: an icon of 100 by 100 gets corners of 18.
    const double radius = std::min(icon.width(), icon.height()) * 0.18;
    corners.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(icon.size())), radius, radius);
    painter.setClipPath(corners);
    painter.drawImage(0, 0, icon);
    painter.end();
    return masked;
}

void ControlsScreenController::share()
{
    PlayClickSound();
    shareMessage(LocalizedGameText(QStringLiteral("GenericShare")), sharedIcon(), m_shareButton);
}

// Opens a menu when achievements are switched on and the player is authenticated. Otherwise it
// shows one dialog giving the reason.
void ControlsScreenController::showAchievementsMenu()
{
    using namespace controlsscreen;
    AchievementsVh& achievements = AchievementsVh::sharedManager();
    // The dialogs are shown in the window, not in this page. The menu's actions run later, so they
    // capture this pointer by value.
    QWidget* host = window();
    if (defaults().boolForKey(kUseAchievements) && achievements.isAuthenticated()) {
        PlayClickSound();
        QMenu* menu = GameMenu::make(this);
        // A new menu is made at each click with this page as its parent; without this the closed
        // ones would pile up until the page itself is destroyed.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->addAction(QStringLiteral("Reset All Achievements"), this, [host] {
            VarnholDialog::showIn(host, QStringLiteral("Really Reset?"),
                                  QStringLiteral("Are you sure you want to reset all Game Center achievements and related progress?"),
                                  QStringLiteral("CANCEL"), QStringLiteral("RESET"), [](int tag) {
                                      // The second button is RESET; the first, CANCEL, keeps them.
                                      if (tag == 2) AchievementsVh::sharedManager().resetAllAchievements();
                                  });
        });
        menu->addAction(QStringLiteral("Show Achievements"), this, [host] {
            // Read when the entry is picked, so the list is current even if something was earned
            // while the menu stood open.
            const QStringList earned = AchievementsVh::sharedManager().achievementsEarned();
            VarnholDialog::showIn(host, QStringLiteral("Achievements"),
                                  earned.isEmpty() ? QStringLiteral("None earned yet.") : earned.join(QLatin1Char('\n')),
                                  QStringLiteral("OK"), QString(), {});
        });
        menu->addAction(QStringLiteral("Cancel"));
        GameMenu::popUpFrom(menu, m_achievementsButton);
        return;
    }
    QString title;
    QString message;
    // The setting is tested before the state, so a player with achievements switched off is told
    // that, even if the state is 0. With the setting on, state 0 means still authenticating, and
    // any other state here means not logged in.
    if (!defaults().boolForKey(kUseAchievements)) {
        title = QStringLiteral("Game Center Disabled");
        message = QStringLiteral("Enable Game Center in the Varnhol settings of the Settings app to see your achievements.");
    } else if (achievements.authenticationState() == 0) {
        title = QStringLiteral("Authenticating");
        message = QStringLiteral("Still authenticating with Game Center. Try again.");
    } else {
        title = QStringLiteral("Not Logged In");
        message = QStringLiteral("You must be logged in to see your achievements. Use the Settings app to sign in to Game Center.");
    }
    VarnholDialog::showIn(host, title, message, QStringLiteral("OK"), QString(), {});
}

// Stops the trainer and writes out the log and the game before the shell unwinds, while the game
// is still at hand. The call after unwinding is static and uses no member, so it holds even if the
// page is gone by then; keep it that way when adding steps.
void ControlsScreenController::mainMenu()
{
    PlayClickSound();
    Tutorial::stopTrainer();
    Log::flush();
    if (Game::sharedGameExists()) Game::sharedGame().flush();
    if (GameScreenController* shell = GameScreenController::sharedScreenController()) shell->unwindToMainMenu();
    GameUI::setDashboardView(1, false);
}

// Two steps are needed: the first sets what ShowReportButton() answers when setupUI() or
// refreshAfterAway() asks again, the second shows the button on the page already open.
void ControlsScreenController::revealReportButton()
{
    EnableReportButton();
    m_debugMailButton->show();
}

bool ControlsScreenController::event(QEvent* event)
{
    if (event->type() == QEvent::TouchEnd) {
        const auto* touch = static_cast<QTouchEvent*>(event);
        // A touch with a single point changes nothing. In either case the event goes on to the
        // base class, so ordinary handling is not cut short.
        if (touch->points().size() > 1) revealReportButton();
    }
    return ManagementController::event(event);
}

void ControlsScreenController::keyPressEvent(QKeyEvent* event)
{
    // The modifiers must match exactly: Ctrl+Shift+R with Alt held as well goes to the base class.
    // On a match the method returns early, and the key press goes no further.
    if (event->key() == Qt::Key_R && event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier)) {
        revealReportButton();
        return;
    }
    ManagementController::keyPressEvent(event);
}

// Paints only the page's background; the labels, boxes and buttons are child widgets and draw
// themselves on top of it.
void ControlsScreenController::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintPage(p, pageRect());
}
