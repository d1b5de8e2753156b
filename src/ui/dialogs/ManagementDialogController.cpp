// The management dialogs' shared leader, buttons and cancelling.
#include "ui/dialogs/ManagementDialogController.h"

#include "game/Game.h"
#include "game/GameTypes.h"
#include "model/Person.h"
#include "platform/Assert.h"
#include "platform/NotificationCenter.h"
#include "playerclan/PlayerClan.h"
#include "script/OSLValue.h"
#include "ui/screens/ManagementController.h"
#include "ui/screens/MapView.h"
#include "ui/screens/PageButton.h"
#include "ui/shell/GameScreenController.h"
#include "ui/shell/ScreenTable.h"
#include "ui/toolkit/AdvisorHelper.h"
#include "ui/toolkit/BeadButton.h"
#include "ui/toolkit/BundleImages.h"
#include "ui/toolkit/ChooseLeaderDialog.h"
#include "ui/toolkit/ClanDataSource.h"
#include "ui/toolkit/DescriptionBox.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/UIView+Corvel.h"
#include "ui/toolkit/LeaderButton.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/StandardLabel.h"
#include "ui/toolkit/UIClock.h"
#include "ui/toolkit/UIImage+Varnhol.h"
#include "utilities/VarnholSound.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

// Holds the leader, the action button and the cancelling that the dialogs built on it share. The
// central state is m_leaderIndex: the default pick or the chooser's answer sets it, and
// leaderPicked then redraws the portrait and name from it, so code that changes the index has to
// call leaderPicked as well. An action can begin once per visit, since beginAction sets
// m_actionTaken and refreshAfterAway is what clears it. The constructor builds the widgets without
// picking a leader; that waits for setupUI, when the derived class's skill and candidate group are
// in force.
ManagementDialogController::ManagementDialogController(const QString& layoutName, QWidget* parent) : MapController(layoutName, parent)
{
    m_actionButton = new PageButton(QString(), this);
    m_actionButton->setMinimumSize(160, GameUI::bigLayout() ? 40 : 32);
    m_closeButton = new CloseBeadButton(this);
    m_closeButton->setTitle(QStringLiteral("Close"), ControlButton::Normal);
    m_closeButton->setAccessibleName(QStringLiteral("Close"));
    m_closeButton->setFixedSize(m_closeButton->sizeHint() * (GameUI::bigLayout() ? 0.8 : 0.66));
    connect(m_closeButton, &QAbstractButton::clicked, this, &ManagementDialogController::cancel);

    m_leaderControls = new QWidget(this);
    auto* column = new QVBoxLayout(m_leaderControls);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    m_leaderButton = new LeaderButton(m_leaderControls);
    const QSize portrait = GameUI::bigLayout() ? UIImageVarnhol::kPortraitSize : UIImageVarnhol::kMediumPortraitSize;
    m_leaderButton->setFixedSize(portrait);
    column->addWidget(m_leaderButton, 0, Qt::AlignHCenter);
    m_leaderName = new StandardLabel(m_leaderControls);
    m_leaderName->setAlignment(Qt::AlignCenter);
    m_leaderName->setWordWrap(true);
    m_leaderName->setTextColor(GameUI::adviceNameColor());
    m_leaderName->setAccessibleName(QString());
    column->addWidget(m_leaderName);
    m_chooseLeaderButton = new ChooseLeaderBeadButton(m_leaderControls);
    m_chooseLeaderButton->setTitle(QStringLiteral("Leader"), ControlButton::Normal);
    m_chooseLeaderButton->setAccessibleName(QStringLiteral("Choose Leader"));
    m_chooseLeaderButton->setFixedSize(m_chooseLeaderButton->sizeHint() * (GameUI::bigLayout() ? 0.8 : 0.66));
    // The phone's small bead would leave its pendant hanging alone under the button.
    if (!GameUI::bigLayout()) hangLeaderBeadWithoutPendant();
    column->addWidget(m_chooseLeaderButton, 0, Qt::AlignHCenter);
    connect(m_leaderButton, &QAbstractButton::clicked, this, &ManagementDialogController::showLeaderInfo);
    // The button passes itself along so that chooseLeader can disable it while the chooser comes
    // up.
    connect(m_chooseLeaderButton, &QAbstractButton::clicked, this, [this] { chooseLeader(m_chooseLeaderButton); });
    setFocusPolicy(Qt::ClickFocus);  // holds the keys, no stop of Tab
    observeCancelling();
}

// Registers with this object as the owner, which is how removeObserversOf(this) in the destructor
// finds the entry. The callback captures a bare this, so it must not outlive the dialog.
void ManagementDialogController::observeCancelling()
{
    NotificationCenter::defaultCenter().addObserver(QString::fromLatin1(kCancelDialogNotification),
                                                    [this](const Notification&) {
                                                        setIsCancelling(true);
                                                        // Its candidates sheet goes with it.
                                                        if (m_chooseLeaderDialog) m_chooseLeaderDialog->dismiss();
                                                    },
                                                    nullptr, this);
}

void ManagementDialogController::observeAgain()
{
    MapController::observeAgain();
    observeCancelling();
}

ManagementDialogController::~ManagementDialogController()
{
    NotificationCenter::defaultCenter().removeObserversOf(this);
}

OSLValue ManagementDialogController::leaderList() const
{
    const PlayerClan* us = PlayerClan::playerClan();
    return us ? us->leadersOfType(0, QStringLiteral("missionExclusion"), QString()) : OSLValue();
}

// chooseLeader asks for the caption each time it opens the chooser, so a dialog that offers the
// chooser without overriding this runs into the assertion.
QString ManagementDialogController::leaderCaption() const
{
    VH_ASSERT(false, QStringLiteral("Not overridden"));
    return {};
}

// The Map screen shares this base without being a dialog, so setupUI never hides its close button
// on account of the HUD's.
bool ManagementDialogController::isDialog() const { return screenIndex() != screen_Map; }

QWidget* ManagementDialogController::defaultFocusWidget() const
{
    // leaderPicked disables the button when nobody can lead, and the focus then falls to the base
    // class's choice.
    if (m_actionButton->isVisible() && m_actionButton->isEnabled() && m_actionButton->isUserInteractionEnabled())
        return m_actionButton;
    return MapController::defaultFocusWidget();
}

const QWidget* ManagementDialogController::wayOut() const { return m_closeButton; }

void ManagementDialogController::hangLeaderBeadWithoutPendant()
{
    const QImage bead = ChooseLeaderBeadButton::withoutPendant(BundleImages::imageNamed(QStringLiteral("BeadChooseLeader")));
    // Without the image the button keeps the bead and size it already has.
    if (bead.isNull()) return;
    m_chooseLeaderButton->setBackgroundImage(bead, ControlButton::Normal);
    m_chooseLeaderButton->setContentEdgeInsets(QMarginsF());
    // The size is worked out again because the image and the insets it was first taken with have
    // just changed.
    m_chooseLeaderButton->setFixedSize(m_chooseLeaderButton->sizeHint() * (GameUI::bigLayout() ? 0.8 : 0.66));
}

void ManagementDialogController::setupUI()
{
    MapController::setupUI();
    // Where the HUD shows its own close button beside the dialog (the small layout), the
    // dialog's would be a second one.
    if (const ScreenInfo* row = ScreenTable::infoForScreen(screenIndex()); row && isDialog() && (row->elements() & element_Close))
        m_closeButton->hide();
    // This ends in the virtual leaderPicked, so an override runs before the rest of a derived
    // setupUI. MapScreenController's override, for one, calls validateSendButton before its
    // sliders have been given their variables.
    pickDefaultLeader();
}

void ManagementDialogController::refreshAfterAway()
{
    // The action button as built: still, up, and taking clicks (an action taken before the screen
    // left it pressed and deaf).
    m_actionTaken = false;
    if (m_actionButton) {
        // The slide is stopped before the transform is cleared; a slide still running would move
        // the button again at its next step.
        UIViewCorvel::stopAnimation(m_actionButton, QStringLiteral("actionSlide"), false);
        UIViewCorvel::setTransform(m_actionButton, QTransform());
        m_actionButton->setDown(false);
        m_actionButton->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    }
    MapController::refreshAfterAway();
    pickDefaultLeader();
}

// bestSkill is called for what it leaves behind, not for an answer: bestPerson reads the result of
// the latest search, so the two calls must stay together and in this order. With no player clan
// the index stays -1 and leaderPicked shows the empty portrait.
void ManagementDialogController::pickDefaultLeader()
{
    m_leaderIndex = -1;
    if (PlayerClan* us = PlayerClan::playerClan()) {
        us->bestSkill(defaultSkill(), leaderType());
        m_leaderIndex = us->bestPerson();
    }
    leaderPicked();
}

// An index below 1 means nobody. For -1, the reset value, or 0 the clan is not asked at all and
// the callers get null.
const Person* ManagementDialogController::leader() const
{
    const PlayerClan* us = PlayerClan::playerClan();
    return us && m_leaderIndex >= 1 ? us->personWithIndex(m_leaderIndex) : nullptr;
}

void ManagementDialogController::leaderPicked()
{
    const Person* person = leader();
    if (!person) {
        // Nobody can lead: an empty portrait, and the action waits for a leader.
        m_leaderButton->setImage(QImage(), 0);
        m_leaderButton->removeDeityRune();
        m_leaderButton->setAccessibleName(QStringLiteral("No leader"));
        m_leaderName->setText(QStringLiteral("No one can lead"));
        // Nothing in this class enables the button again. That is left to the dialog's own
        // validation, which MapScreenController runs from its leaderPicked override.
        m_actionButton->setEnabled(false);
        return;
    }
    const QImage portrait = GameUI::bigLayout() ? UIImageVarnhol::imageForPerson(m_leaderIndex, false)
                                                : UIImageVarnhol::mediumImageForPerson(m_leaderIndex, false);
    m_leaderButton->setImage(portrait, 0);
    // A deity the chapter has no rune for (the tricksters', the spirit worshippers') leaves the
    // portrait without one.
    m_leaderButton->showDeityRuneForPerson(person);
    m_leaderButton->setAccessibleName(person->name());
    QFont font = GameUI::adviceNameFont();
    font.setCapitalization(QFont::SmallCaps);
    m_leaderName->setFont(font);
    m_leaderName->setText(person->name());
}

void ManagementDialogController::chooseLeader(QWidget* sender)
{
    // Disabled so that a second tap cannot open another chooser over the first. The clock below
    // enables it again after two standard durations, whether or not the chooser has closed by
    // then.
    if (sender) sender->setEnabled(false);
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.post(QString::fromLatin1(kHideDescriptionNotification));
    center.post(QString::fromLatin1(kAdviceHideDescriptionNotification));
    PlaySoundEffect(QStringLiteral("PickLeaderUp"));
    ChooseLeaderDialog* chooser = ChooseLeaderDialog::fromLayout(this);
    chooser->setExtraDetail(extraLeaderDetail());
    chooser->setDismissable(true);
    chooser->setCaption(leaderCaption(), leaderList(), defaultSkill());
    // The chooser answers later, when this dialog may already be gone, so the callback holds a
    // guarded pointer instead of this. The button gets the same treatment for the clock.
    QPointer<ManagementDialogController> self(this);
    chooser->showFor([self](int index) {
        if (self) self->leaderChosen(index);
    }, m_leaderIndex);
    // Kept so that a cancelled dialog can dismiss its chooser and rectForElement can ask it for a
    // position. The guarded pointer turns null by itself when the chooser is destroyed.
    m_chooseLeaderDialog = chooser;
    QPointer<QWidget> button(sender);
    UIClock::current().runAfter(2 * GameUI::standardDuration(), [button] {
        if (button) button->setEnabled(true);
    });
}

// The index is taken as given; one below 1 ends as the empty portrait and a disabled action
// button, because leader() then answers null.
void ManagementDialogController::leaderChosen(int personIndex)
{
    m_leaderIndex = personIndex;
    leaderPicked();
}

// Works as a toggle: while the balloon is up, another click posts the notification that hides it.
// The helper is made on the first click and kept, since its showing() state is what tells the two
// cases apart. With no leader nothing opens.
void ManagementDialogController::showLeaderInfo()
{
    if (!m_advisorHelper) m_advisorHelper = new AdvisorHelper(m_leaderButton, this);
    if (m_advisorHelper->showing() == AdvisorHelper::ShowingInfo) {
        NotificationCenter::defaultCenter().post(QString::fromLatin1(kAdviceHideDescriptionNotification));
        return;
    }
    if (const Person* person = leader()) m_advisorHelper->showInfoFor(person, 1, m_leaderButton, 0);
}

// Changes no state here: the dialog is marked as cancelling by the observer set up in
// observeCancelling. Without a shell the call does nothing.
void ManagementDialogController::cancel()
{
    if (GameScreenController* shell = GameScreenController::sharedScreenController()) shell->cancelDialog();
}

void ManagementDialogController::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // Qt delivers a key event already accepted, so returning without ignore() keeps Escape
        // from travelling on to the parent widget.
        cancel();
        return;
    }
    MapController::keyPressEvent(event);
}

void ManagementDialogController::slideActionButton(bool in, bool animated)
{
    QPointer<QWidget> button = m_actionButton.data();
    if (!button) return;
    // No clicks while it moves; back in, it takes them again when it has arrived.
    button->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    // Starting from the present transform lets a slide that is reversed halfway carry on from
    // where the button stands instead of jumping.
    const QTransform from = UIViewCorvel::transform(button);
    // Out past the nearer side of the screen: a button at the left goes left, else right.
    QTransform to;
    if (!in) {
        const QWidget* screen = button->window();
        const int x = button->mapTo(screen, QPoint()).x();
        // The side is chosen by the button's x within its parent, but the distance is measured in
        // the window. A button 160 wide at window x 120 that goes left moves by -(120 + 160 + 1) =
        // -281 and ends one pixel beyond the edge; one at x 800 in a window 1024 wide moves right
        // by 225, to 1025.
        to = button->x() < 300 ? QTransform::fromTranslate(-(x + button->width() + 1), 0) : QTransform::fromTranslate(screen->width() - x + 1, 0);
    }
    const double duration = animated ? GameUI::standardDuration() : 0;
    UIViewCorvel::animate(button, QStringLiteral("actionSlide"), duration, 0, [button, from, to](double t) {
        if (!button) return;
        UIViewCorvel::setTransform(button, QTransform::fromTranslate(from.dx() + (to.dx() - from.dx()) * t, from.dy() + (to.dy() - from.dy()) * t));
    }, [button, in](bool) {
        if (button && in) button->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    });
}

void ManagementDialogController::showActionButtonAnimated(bool animated) { slideActionButton(true, animated); }

void ManagementDialogController::hideActionButtonAnimated(bool animated) { slideActionButton(false, animated); }

// Call this after the dialog's own checks, as MapScreenController::foray does, because a true
// answer commits the dialog: giving up afterwards would leave the button pressed and deaf to
// clicks.
bool ManagementDialogController::beginAction()
{
    if (m_actionTaken) return false;
    m_actionTaken = true;
    m_actionButton->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    m_actionButton->setDown(true);
    return true;
}

QRectF ManagementDialogController::rectForElement(const QString& name) const
{
    // This element belongs to the leader chooser, so the chooser is asked while there is one;
    // otherwise the name goes to the base class like the rest.
    if (name == QLatin1String("SkillFilter") && m_chooseLeaderDialog) return m_chooseLeaderDialog->rectForElement(name);
    return MapController::rectForElement(name);
}

void ManagementDialogController::mapTapped(const QVariantMap& info)
{
    QAbstractItemView* list = clanChooser();
    // Dialogs without a clan list and its data source ignore taps on the map.
    if (!list || !clanChooserSource()) return;
    Clan* clan = info.value(QStringLiteral("clan")).value<Clan*>();
    const PlayerClan* us = PlayerClan::playerClan();
    // A clan that may not be chosen becomes null instead of ending the method here, so that the
    // steps below still clear the map's mark and the list. With no player clan no clan can be
    // chosen.
    if (clan && (clan == us || !us || !us->clansDebuted().contains(clan))) clan = nullptr;
    if (mapAnnotations()) mapAnnotations()->setSelectedClan(clan);
    setSelectedClan(nullptr);
    // An invalid index means that no row was selected, and the row of an earlier choice would
    // otherwise stay highlighted.
    if (!selectClan(clan, list, clanChooserSource(), true).isValid()) list->clearSelection();
}

// Installs the column as the dialog's own layout, and a widget can have only one, so call it once
// and only in a dialog that has no layout yet. The caller adds its rows to the returned layout,
// below the title, and may pass null for the label if it has no use for it.
QVBoxLayout* ManagementDialogController::makeTitledPage(const QString& text, StandardLabel** title)
{
    const bool big = GameUI::bigLayout();
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(big ? 24 : 40, big ? 16 : 6, big ? 24 : 40, big ? 36 : 18);
    page->setSpacing(big ? 10 : 4);
    auto* top = new QHBoxLayout();
    auto* label = new StandardLabel(this);
    label->setText(text);
    QFont titleFont = GameUI::boldTextFont();
    titleFont.setPointSizeF(titleFont.pointSizeF() * (big ? 1.4 : 1.15));
    label->setFont(titleFont);
    label->setTextColor(ManagementController::inkColor());
    top->addWidget(label, 1);
    top->addWidget(closeButton(), 0, Qt::AlignRight | Qt::AlignTop);
    page->addLayout(top);
    if (title) *title = label;
    return page;
}
