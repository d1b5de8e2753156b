// The management dialogs' shared leader, buttons and cancelling.
#include "ui/dialogs/ManagementDialogController.h"

#include "game/Game.h"
#include "game/GameTypes.h"
#include "model/Person.h"
#include "platform/Assert.h"
#include "platform/NotificationCenter.h"
#include "playerclan/PlayerClan.h"
#include "script/OSLValue.h"
#include "ui/screens/PageButton.h"
#include "ui/shell/GameScreenController.h"
#include "ui/toolkit/AdvisorHelper.h"
#include "ui/toolkit/BeadButton.h"
#include "ui/toolkit/ChooseLeaderDialog.h"
#include "ui/toolkit/DescriptionBox.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/LeaderButton.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/StandardLabel.h"
#include "ui/toolkit/UIClock.h"
#include "ui/toolkit/UIImage+Varnhol.h"
#include "utilities/Log.h"
#include "utilities/VarnholSound.h"

#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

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
    column->addWidget(m_chooseLeaderButton, 0, Qt::AlignHCenter);
    connect(m_leaderButton, &QAbstractButton::clicked, this, &ManagementDialogController::showLeaderInfo);
    connect(m_chooseLeaderButton, &QAbstractButton::clicked, this, [this] { chooseLeader(m_chooseLeaderButton); });
    setFocusPolicy(Qt::StrongFocus);

    NotificationCenter::defaultCenter().addObserver(QString::fromLatin1(kCancelDialogNotification),
                                                    [this](const Notification&) { setIsCancelling(true); }, nullptr, this);
}

ManagementDialogController::~ManagementDialogController() { NotificationCenter::defaultCenter().removeObserversOf(this); }

OSLValue ManagementDialogController::leaderList() const
{
    const PlayerClan* us = PlayerClan::playerClan();
    return us ? us->leadersOfType(0, QStringLiteral("missionExclusion"), QString()) : OSLValue();
}

QString ManagementDialogController::leaderCaption() const
{
    VH_ASSERT(false, QStringLiteral("Not overridden"));
    return {};
}

bool ManagementDialogController::isDialog() const { return screenIndex() != screen_Map; }

void ManagementDialogController::setupUI()
{
    MapController::setupUI();
    if (PlayerClan* us = PlayerClan::playerClan()) {
        us->bestSkill(defaultSkill(), leaderType());
        m_leaderIndex = us->bestPerson();
    }
    leaderPicked();
}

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
        m_actionButton->setEnabled(false);
        return;
    }
    const QImage portrait = GameUI::bigLayout() ? UIImageVarnhol::imageForPerson(m_leaderIndex, false)
                                                : UIImageVarnhol::mediumImageForPerson(m_leaderIndex, false);
    m_leaderButton->setImage(portrait, 0);
    // A deity the chapter does not describe is a content fault: the portrait shows no rune.
    const int deity = person->deity();
    if (deity == kNoDeityRune || Game::sharedGame().infoForDeity(deity)) {
        m_leaderButton->showDeityRuneForPerson(person);
    } else {
        Log::message(QStringLiteral("%1 worships deity %2, which the chapter does not describe").arg(person->name()).arg(deity));
        m_leaderButton->showDeityRune(kNoDeityRune);
    }
    m_leaderButton->setAccessibleName(person->name());
    QFont font = GameUI::adviceNameFont();
    font.setCapitalization(QFont::SmallCaps);
    m_leaderName->setFont(font);
    m_leaderName->setText(person->name());
}

void ManagementDialogController::chooseLeader(QWidget* sender)
{
    if (sender) sender->setEnabled(false);
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.post(QString::fromLatin1(kHideDescriptionNotification));
    center.post(QString::fromLatin1(kAdviceHideDescriptionNotification));
    PlaySoundEffect(QStringLiteral("PickLeaderUp"));
    ChooseLeaderDialog* chooser = ChooseLeaderDialog::fromLayout(this);
    chooser->setExtraDetail(extraLeaderDetail());
    chooser->setCaption(leaderCaption(), leaderList(), defaultSkill());
    QPointer<ManagementDialogController> self(this);
    chooser->showFor([self](int index) {
        if (self) self->leaderChosen(index);
    }, m_leaderIndex);
    m_chooseLeaderDialog = chooser;
    QPointer<QWidget> button(sender);
    UIClock::current().runAfter(2 * GameUI::standardDuration(), [button] {
        if (button) button->setEnabled(true);
    });
}

void ManagementDialogController::leaderChosen(int personIndex)
{
    m_leaderIndex = personIndex;
    leaderPicked();
}

void ManagementDialogController::showLeaderInfo()
{
    if (!m_advisorHelper) m_advisorHelper = new AdvisorHelper(m_leaderButton, this);
    if (m_advisorHelper->showing() == AdvisorHelper::ShowingInfo) {
        NotificationCenter::defaultCenter().post(QString::fromLatin1(kAdviceHideDescriptionNotification));
        return;
    }
    if (const Person* person = leader()) m_advisorHelper->showInfoFor(person, 1, m_leaderButton, 0);
}

void ManagementDialogController::cancel()
{
    if (GameScreenController* shell = GameScreenController::sharedScreenController()) shell->cancelDialog();
}

void ManagementDialogController::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        cancel();
        return;
    }
    MapController::keyPressEvent(event);
}

void ManagementDialogController::showActionButtonAnimated(bool)
{
    m_actionButton->show();
    m_actionButton->setAttribute(Qt::WA_TransparentForMouseEvents, false);
}

void ManagementDialogController::hideActionButtonAnimated(bool)
{
    m_actionButton->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    m_actionButton->hide();
}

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
    if (name == QLatin1String("SkillFilter") && m_chooseLeaderDialog) return m_chooseLeaderDialog->rectForElement(name);
    return MapController::rectForElement(name);
}
