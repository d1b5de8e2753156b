// The ritual dialog.
#include "ui/dialogs/RitualDialogController.h"

#include "game/Game.h"
#include "game/GameTypes.h"
#include "playerclan/PlayerClan.h"
#include "script/Chapter.h"
#include "script/LoreRecords.h"
#include "script/OSLValue.h"
#include "ui/shell/GameController.h"
#include "ui/toolkit/BeadButton.h"
#include "ui/toolkit/ChooseLeaderDialog.h"
#include "ui/toolkit/FontBook.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/LeaderButton.h"
#include "ui/toolkit/MythDataSource.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/StandardLabel.h"
#include "ui/tutorial/Tutorial.h"
#include "utilities/Log.h"
#include "utilities/VarnholSound.h"

#include <QHBoxLayout>
#include <QListView>
#include <QVBoxLayout>

namespace ritualdialog {

// The skill the chooser sorts by while no myth is selected (Leadership).
constexpr int kLeadershipSkill = 5;

// The label comes back parented but in no layout, so the caller must place it. Plain text format
// keeps a myth's wording from being read as markup if it holds angle brackets.
StandardLabel* makeRitualLabel(QWidget* parent)
{
    auto* label = new StandardLabel(parent);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextColor(ManagementController::inkColor());
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

}  // namespace ritualdialog

// Builds the widgets once and leaves them without a myth; setupUI fills the list and
// tableViewDidSelectRow fills the details. The close, action and leader controls belong to the
// base class and are only placed, retitled and rewired here.
RitualDialogController::RitualDialogController(QWidget* parent) : ManagementDialogController(QStringLiteral("RitualDialog"), parent)
{
    setScreenIndex(screen_Ritual);
    const bool big = GameUI::bigLayout();
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(big ? 24 : 12, big ? 16 : 6, big ? 24 : 12, big ? 28 : 10);
    page->setSpacing(big ? 8 : 4);

    auto* top = new QHBoxLayout();
    m_title = ritualdialog::makeRitualLabel(this);
    m_title->setWordWrap(false);
    m_title->setText(QStringLiteral("Perform a Ritual"));
    m_title->setFont(FontBook::fontWithName(GameUI::titleFontName(), StandardLabel::standardFontSize() * (big ? 1.6 : 1.25)));
    top->addWidget(m_title, 1);
    top->addWidget(closeButton(), 0, Qt::AlignRight | Qt::AlignTop);
    page->addLayout(top);

    auto* middle = new QHBoxLayout();
    middle->setSpacing(big ? 16 : 8);
    auto* listColumn = new QVBoxLayout();
    m_ritualList = new QListView(this);
    m_ritualList->setAccessibleName(QStringLiteral("Sacred stories"));
    m_ritualList->setFrameShape(QFrame::NoFrame);
    m_ritualList->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_ritualList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_ritualList->viewport()->setAutoFillBackground(false);
    m_ritualList->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    // A positive layout constant sets the column width, with its fraction dropped: 260.7 gives
    // 260. Zero or less falls back to 300 on the big layout and 220 on the small one.
    const double column = GameUI::constant(QStringLiteral("ritualColumnWidth"));
    const int columnWidth = column > 0 ? int(column) : (big ? 300 : 220);
    m_ritualList->setFixedWidth(columnWidth);
    listColumn->addWidget(m_ritualList, 1);
    m_emptyState = ritualdialog::makeRitualLabel(this);
    // The same fixed width as the list, so that the column does not change size when setupUI swaps
    // one for the other.
    m_emptyState->setFixedWidth(columnWidth);
    m_emptyState->setText(QStringLiteral("The clan knows no sacred story well enough to enact it."));
    m_emptyState->hide();
    listColumn->addWidget(m_emptyState);
    middle->addLayout(listColumn);

    auto* details = new QVBoxLayout();
    details->setSpacing(big ? 10 : 4);
    m_ritualDescription = ritualdialog::makeRitualLabel(this);
    details->addWidget(m_ritualDescription);
    m_intervalText = ritualdialog::makeRitualLabel(this);
    m_intervalText->setTextColor(QColor(0x7A, 0x2A, 0x16));
    details->addWidget(m_intervalText);
    details->addStretch(1);
    middle->addLayout(details, 1);

    // The ritual's scene chooses who performs it: the dialog only shows the candidates.
    leaderButton()->hide();
    leaderName()->hide();
    auto* side = new QVBoxLayout();
    side->addWidget(leaderControls(), 0, Qt::AlignHCenter);
    side->addStretch(1);
    middle->addLayout(side);
    page->addLayout(middle, 1);

    actionButton()->setTitle(QStringLiteral("Start Ritual"), 0);
    actionButton()->setAccessibleName(QStringLiteral("Start Ritual"));
    page->addWidget(actionButton(), 0, Qt::AlignHCenter);
    chooseLeaderButton()->setAccessibleName(QStringLiteral("Preview Ritual Leader"));
    chooseLeaderButton()->setTitle(QStringLiteral("Candidates"), ControlButton::Normal);
    // A longer word than the bead was sized for: the bead grows to keep room beside it.
    chooseLeaderButton()->growToItsTitle();
    // The null method is a wildcard: every clicked connection from this button to this dialog
    // goes, including one made by the base class. It has to come before the connect below, which
    // it would otherwise remove as well, and without it an inherited handler would still answer
    // the tap next to previewLeaders.
    disconnect(chooseLeaderButton(), &QAbstractButton::clicked, this, nullptr);
    connect(chooseLeaderButton(), &QAbstractButton::clicked, this, &RitualDialogController::previewLeaders);

    m_mythDataSource = new MythDataSource(QStringLiteral("SpiritCell"), this);
    m_mythDataSource->setShowPerformedStatus(true);
    m_mythDataSource->cooperateWithTableView(m_ritualList);
    // The chooser reports a bare row number, which is turned back into a model index here. An
    // invalid index is handled by tableViewDidSelectRow as no ritual chosen.
    followChooser(m_ritualList, [this](int row) { tableViewDidSelectRow(m_mythDataSource->index(row, 0)); });
    connect(actionButton(), &QAbstractButton::clicked, this, &RitualDialogController::startRitual);
}

RitualDialogController::~RitualDialogController() = default;

// Follows m_selectedMyth, so the answer changes with the selected row. With no game, or no record
// for the myth, the Leadership fallback applies.
int RitualDialogController::defaultSkill() const
{
    const MythInfo* info = Game::sharedGameExists() ? Game::sharedGame().chapter().infoForMyth(m_selectedMyth) : nullptr;
    return info ? info->questSkill : ritualdialog::kLeadershipSkill;
}

// Only a quest gender of 'F' gives the wording for a woman; every other value gives "someone".
// Both arguments go into one arg call, which fills them in a single pass, so a percent sign and
// digit inside the quest name is not taken for a placeholder.
QString RitualDialogController::leaderCaption() const
{
    const MythInfo* info = Game::sharedGameExists() ? Game::sharedGame().chapter().infoForMyth(m_selectedMyth) : nullptr;
    if (!info) return QStringLiteral("Candidates");
    const QString format = info->questGender == 'F' ? QStringLiteral("Candidates for %1, which calls for a woman %2")
                                                    : QStringLiteral("Candidates for %1, which calls for someone %2");
    return format.arg(info->questName, info->callsFor);
}

// The candidates are worked out anew from the selected myth on each call, so m_selectedMyth must
// be set before the chooser opens. Without a player clan a default value is returned.
OSLValue RitualDialogController::leaderList() const
{
    const PlayerClan* us = PlayerClan::playerClan();
    return us ? us->ritualCandidates(m_selectedMyth) : OSLValue::value();
}

void RitualDialogController::setupUI()
{
    ManagementDialogController::setupUI();
    PlayerClan* us = PlayerClan::playerClan();
    // Without a player clan the list is given no myths, which leads to the same empty state as a
    // clan that knows no story.
    m_mythDataSource->setMyths(us ? us->mythsKnownPerformable(true) : QList<int>());
    const bool empty = m_mythDataSource->count() == 0;
    // With no story to enact the list gives way to a line that says so, and nothing can start.
    m_ritualList->setVisible(!empty);
    m_emptyState->setVisible(empty);
    if (empty) {
        m_ritualDescription->clear();
        m_intervalText->clear();
        // Disabling the button also stops startRitual, which tests the button's state itself.
        actionButton()->setEnabled(false);
        chooseLeaderButton()->setEnabled(false);
        setLeaderIndex(-1);
        return;
    }
    // Row 0 is sure to exist, because the empty list has already returned above.
    chooseByCode([this] { m_ritualList->setCurrentIndex(m_mythDataSource->index(0, 0)); });
}

void RitualDialogController::didAnimateIn()
{
    ManagementDialogController::didAnimateIn();
}

// Brings the details, the buttons and m_selectedMyth into line with one row. An invalid index, a
// row without a record or a missing clan all count as no choice.
void RitualDialogController::tableViewDidSelectRow(const QModelIndex& index)
{
    const MythInfo* info = index.isValid() ? m_mythDataSource->mythInfoForRow(index.row()) : nullptr;
    PlayerClan* us = PlayerClan::playerClan();
    // Once the action is taken the selection is frozen, so a late row change can neither replace
    // the myth being enacted nor enable the buttons again.
    if (actionTaken()) return;
    if (!info || !us) {
        // No ritual chosen: none can start.
        m_selectedMyth = 0;
        actionButton()->setEnabled(false);
        chooseLeaderButton()->setEnabled(false);
        return;
    }
    // Stored before anything else is refreshed, since defaultSkill, leaderCaption and leaderList
    // all read this member.
    m_selectedMyth = info->key;
    m_ritualDescription->setText(info->questSummary);
    // Starting and previewing are judged apart: a myth whose check has canStart false and
    // canPreview true leaves Start Ritual grey while its candidates can still be looked at. The
    // text is shown whichever way the check falls.
    const PlayerClan::RitualCheck check = us->checkRitualForMyth(m_selectedMyth);
    m_intervalText->setText(check.text);
    actionButton()->setEnabled(check.canStart);
    chooseLeaderButton()->setEnabled(check.canPreview);
    // A leader index left from the previous myth must not carry over to this one.
    setLeaderIndex(-1);
}

// The chooser has to be opened first, as view-only mode is set on the dialog that chooseLeader
// creates. The pointer is tested in case no chooser is open afterwards.
void RitualDialogController::previewLeaders()
{
    chooseLeader(chooseLeaderButton());
    if (ChooseLeaderDialog* chooser = chooseLeaderDialog()) chooser->setViewOnly(true);
}

void RitualDialogController::startRitual()
{
    PlayerClan* us = PlayerClan::playerClan();
    // The tests run from left to right and beginAction stands last, so the action is not begun
    // when an earlier test fails. The button's state is checked here because this method is public
    // and can be called without a click.
    if (!us || m_selectedMyth == 0 || !actionButton()->isEnabled() || !beginAction()) return;
    PlaySoundEffect(QStringLiteral("Ritual"));
    hideAdviceAnimated(true);
    if (Tutorial* tutorial = Tutorial::sharedTutorial()) tutorial->hide();
    // The clan goes to the other world and the ritual's scene is queued to come first.
    const QString scene = us->beginRitualForMyth(m_selectedMyth);
    // Only a null string means failure; an empty string that is not null would pass as a begun
    // ritual. That is why isNull is used and not isEmpty.
    if (scene.isNull()) {
        // Nothing was done (a myth without its scene is logged by the rule): the turn is not used.
        Log::error(QStringLiteral("The ritual of myth %1 could not begin").arg(m_selectedMyth));
        cancel();
        return;
    }
    // The dialog stops refreshing before the scene is dispatched, so that it does not redraw
    // itself from a clan that has already left for the other world.
    stopUpdatingUI();
    GameController::sharedController().dispatchSceneIfAny();
}
