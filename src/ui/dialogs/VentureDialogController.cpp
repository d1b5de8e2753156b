// The venture dialog.
#include "ui/dialogs/VentureDialogController.h"

#include "game/Game.h"
#include "game/GameTypes.h"
#include "game/Venture.h"
#include "playerclan/PlayerClan.h"
#include "playerclan/VentureDecisions.h"
#include "script/OSLValue.h"
#include "ui/dialogs/ResultsOverlay.h"
#include "ui/shell/GameController.h"
#include "ui/toolkit/AdvisorHelper.h"
#include "ui/toolkit/BaseDataSource.h"
#include "ui/toolkit/BeadButton.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/StandardLabel.h"
#include "ui/toolkit/UIClock.h"
#include "ui/tutorial/Tutorial.h"
#include "utilities/VarnholSound.h"

#include <QHBoxLayout>
#include <QListView>
#include <QVBoxLayout>

// The rows of the venture list: each venture's name, the running man on those in effect.
class VentureListSource : public BaseDataSource {
public:
    // Keeps a reference to the caller's vector, not a copy, so rows read whatever that vector
    // holds at the moment. The vector has to be filled before the list asks for rows and must not
    // go away while a view still uses this source.
    VentureListSource(const std::vector<std::shared_ptr<const Venture>>& ventures, QObject* parent)
        : BaseDataSource(QStringLiteral("VentureCell"), parent), m_ventures(ventures)
    {
    }
    int numberOfRows() const override { return int(m_ventures.size()); }
    void fillCell(int row, ListCell& cell) const override
    {
        const PlayerClan* us = PlayerClan::playerClan();
        // A row outside the vector, or no player clan, leaves the cell exactly as it was handed
        // in.
        if (row < 0 || row >= int(m_ventures.size()) || !us) return;
        const Venture& venture = *m_ventures[size_t(row)];
        cell.mainText = venture.name();
        if (us->ventureIsInEffect(venture.ventureID())) {
            if (cell.icon) cell.icon->show(QStringLiteral("VentureRunningMan_"));
            cell.accessibilityLabel = venture.name() + QStringLiteral(", in progress");
        } else {
            if (cell.icon) cell.icon->hidden = true;
            // A venture that cannot be performed stays in the list. Of what is set here, only the
            // accessibility label tells it apart; the reason appears in the description once the
            // row is selected.
            cell.accessibilityLabel = us->canPerformVenture(venture, nullptr) ? venture.name()
                                                                              : venture.name() + QStringLiteral(", not available");
        }
        cell.accessibilityHint = venture.explanation();
    }

private:
    const std::vector<std::shared_ptr<const Venture>>& m_ventures;
};

namespace venturedialog {

const QString kExpandFields = QStringLiteral("venture_ExpandFields");
const QString kScourForChaos = QStringLiteral("venture_ScourForChaos");

void registerVentureCell()
{
    // Registers the layout only when the name is not yet taken, so opening the dialog again does
    // not register it twice.
    if (!CellLayouts::layoutNamed(QStringLiteral("VentureCell")))
        CellLayouts::registerLayout({QStringLiteral("VentureCell"), true, false, false, false, false});
}

}  // namespace venturedialog

// Builds the widgets and their connections only. The ventures, the list's source and the first
// selection come in setupUI, so until then the source is null and no venture is selected.
VentureDialogController::VentureDialogController(QWidget* parent)
    : ManagementDialogController(QStringLiteral("VentureDialog"), parent)
{
    setScreenIndex(screen_Venture);
    const bool big = GameUI::bigLayout();
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(big ? 24 : 12, big ? 16 : 6, big ? 24 : 12, big ? 30 : 10);
    page->setSpacing(big ? 8 : 4);

    auto* top = new QHBoxLayout();
    auto* title = new StandardLabel(this);
    title->setText(QStringLiteral("Start a Venture"));
    QFont titleFont = GameUI::boldTextFont();
    titleFont.setPointSizeF(titleFont.pointSizeF() * (big ? 1.4 : 1.1));
    title->setFont(titleFont);
    title->setTextColor(ManagementController::inkColor());
    top->addWidget(title, 1);
    top->addWidget(closeButton(), 0, Qt::AlignRight | Qt::AlignTop);
    page->addLayout(top);

    auto* middle = new QHBoxLayout();
    middle->setSpacing(big ? 16 : 8);
    m_list = new QListView(this);
    m_list->setAccessibleName(QStringLiteral("Ventures"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    m_list->setFixedWidth(big ? 300 : 250);
    middle->addWidget(m_list);

    auto* right = new QVBoxLayout();
    m_description = new StandardLabel(this);
    m_description->setWordWrap(true);
    m_description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_description->setTextColor(ManagementController::inkColor());
    m_description->setFont(GameUI::descriptionFont());
    right->setSpacing(big ? 16 : 6);
    right->addWidget(m_description);
    right->addWidget(leaderControls(), 0, Qt::AlignHCenter);
    // Nothing lies under the leader: no cord and tassel hang into the empty page.
    hangLeaderBeadWithoutPendant();
    // After the chooser opens: what a venture's leader is bound to, unless a card is up already.
    connect(chooseLeaderButton(), &QAbstractButton::clicked, this, [] {
        if (Tutorial* tutorial = Tutorial::sharedTutorial(); tutorial && !tutorial->isShowing())
            tutorial->showNote(QStringLiteral("VentureLeader"), 0);
    });
    right->addStretch(1);
    middle->addLayout(right, 1);
    page->addLayout(middle, 1);

    actionButton()->setTitle(QStringLiteral("Start Venture"), 0);
    actionButton()->setAccessibleName(QStringLiteral("Start Venture"));
    page->addWidget(actionButton(), 0, Qt::AlignHCenter);
    connect(actionButton(), &QAbstractButton::clicked, this, &VentureDialogController::startVenture);
}

VentureDialogController::~VentureDialogController()
{
    // The source is a child of this dialog and reads m_ventures by reference. Members are
    // destroyed before the QWidget base deletes the children, so the list must let go of its model
    // here, while the vector still exists.
    if (m_list) m_list->setModel(nullptr);
}

// The order matters: the ventures are fetched before the source that refers to them is made, the
// cell layout is registered before the list is connected, and the opening row is chosen last, when
// the chooser callback and the base dialog are in place.
void VentureDialogController::setupUI()
{
    PlayerClan* us = PlayerClan::playerClan();
    if (us) m_ventures = us->availableVentures();
    venturedialog::registerVentureCell();
    m_source = new VentureListSource(m_ventures, this);
    m_source->cooperateWithTableView(m_list);
    followChooser(m_list, [this](int row) { didSelectRow(row); });
    ManagementDialogController::setupUI();
    if (m_ventures.empty()) {
        // Nothing to undertake: the list says so and nothing can be started.
        m_description->setText(QStringLiteral("The clan has no venture it can undertake now."));
        // This branch returns before the search below, which indexes m_ventures and needs at least
        // one entry.
        m_canStart = false;
        chooseLeaderButton()->setEnabled(false);
        validateStartButton();
        return;
    }
    // It opens on the fields' venture where that one can start, else on the first that can;
    // where none can, on the fields' (or the first) with the reason it cannot.
    int row = 0;
    // If the fields' venture is not in the list, row stays 0.
    for (size_t i = 0; i < m_ventures.size(); ++i)
        if (m_ventures[i]->ventureID() == venturedialog::kExpandFields) row = int(i);
    // With three ventures, the fields' at row 1 and unable to start, row 0 unable and row 2 able,
    // the loop settles on row 2. If none is able, row stays 1.
    if (us && !VentureDecisions::availability(*us, *m_ventures[size_t(row)]).can) {
        for (size_t i = 0; i < m_ventures.size(); ++i)
            if (VentureDecisions::availability(*us, *m_ventures[i]).can) {
                row = int(i);
                break;
            }
    }
    // Choosing through chooseByCode lets didSelectRow tell this opening choice from one the player
    // makes.
    chooseByCode([&] { m_list->setCurrentIndex(m_source->index(row)); });
}

std::shared_ptr<const Venture> VentureDialogController::selectedVenture() const
{
    // The selection model can be missing while the list has no model, which counts as no
    // selection.
    const QModelIndexList rows = m_list->selectionModel() ? m_list->selectionModel()->selectedRows() : QModelIndexList();
    const int row = rows.isEmpty() ? -1 : rows.first().row();
    return row >= 0 && row < int(m_ventures.size()) ? m_ventures[size_t(row)] : nullptr;
}

// Without a selected venture it falls back to a fixed type, so the leader list can be asked for
// before any row is chosen.
int VentureDialogController::leaderType() const
{
    const std::shared_ptr<const Venture> venture = selectedVenture();
    return venture ? VentureDecisions::leaderType(*venture) : kVentureLeaderNotKing;
}

OSLValue VentureDialogController::leaderList() const
{
    const PlayerClan* us = PlayerClan::playerClan();
    return us ? us->leadersOfType(leaderType()) : OSLValue();
}

// Follows m_bestSkill, which didSelectRow sets for each valid row; it is 0 until then.
int VentureDialogController::defaultSkill() const { return VentureDecisions::baseSkillFor(m_bestSkill); }

void VentureDialogController::didSelectRow(int row)
{
    PlayerClan* us = PlayerClan::playerClan();
    if (!us || row < 0 || row >= int(m_ventures.size())) {
        // No venture chosen: nothing can start.
        m_canStart = false;
        validateStartButton();
        return;
    }
    if (advisorHelper() && advisorHelper()->showing() != 0) GameUI::hideAllDescriptions();
    const Venture& venture = *m_ventures[size_t(row)];
    m_description->setText(venture.explanation());
    const VentureDecisions::Availability can = VentureDecisions::availability(*us, venture);
    // Remembered because both validateStartButton and startVenture rely on it; it is not worked
    // out again until another row is selected.
    m_canStart = can.can;
    chooseLeaderButton()->setEnabled(can.can);
    // The reason replaces the explanation, in parentheses: "No goods" would show as "(No goods)".
    // If no reason is given, the explanation stays.
    if (!can.can && !can.whyNot.isEmpty()) m_description->setText(QStringLiteral("(%1)").arg(can.whyNot));
    // Set before the leader is proposed and leaderPicked runs, so that defaultSkill already
    // answers for the new venture.
    m_bestSkill = venture.skill();
    setLeaderIndex(VentureDecisions::proposedLeader(*us, venture));
    // Called directly so the leader display and the start button are refreshed for the new
    // venture.
    leaderPicked();
    if (!choosingByCode()) checkForAdvanceFromElement(QStringLiteral("List"), QString());
}

void VentureDialogController::leaderPicked()
{
    ManagementDialogController::leaderPicked();
    // Having a leader is one of the start button's conditions, so each pick checks it again.
    validateStartButton();
}

void VentureDialogController::validateStartButton()
{
    // Once the action is taken the button is left alone, so a later selection or leader change
    // cannot enable it again.
    if (actionTaken()) return;
    actionButton()->setEnabled(m_canStart && selectedVenture() && leader());
}

void VentureDialogController::startVenture()
{
    PlayerClan* us = PlayerClan::playerClan();
    const std::shared_ptr<const Venture> venture = selectedVenture();
    // beginAction comes last: when an earlier condition fails, it is not called and no action is
    // begun.
    if (!us || !venture || !m_canStart || !leader() || !beginAction()) return;
    PlaySoundEffect(QStringLiteral("Venture"));
    stopUpdatingUI();
    const QString report = VentureDecisions::start(*us, venture, leaderIndex());
    hideAdviceAnimated(true);
    if (Tutorial* tutorial = Tutorial::sharedTutorial()) tutorial->hide();
    if (!report.isEmpty()) {
        // The leader who was in charge speaks the report. The turn is not advanced in this branch.
        ResultsOverlay::showResults(report, true, us->personWithIndex(leaderIndex()), this);
        const QString note = venture->ventureID() == venturedialog::kScourForChaos ? QStringLiteral("ScourVenture")
                                                                                   : QStringLiteral("VentureStarted");
        // The note waits one standard duration. Its name is captured by value because this method
        // has returned by then, and the tutorial is looked up afresh when the timer fires.
        UIClock::current().runAfter(GameUI::standardDuration(), [note] {
            if (Tutorial* tutorial = Tutorial::sharedTutorial()) tutorial->showNote(note, 0);
        });
    } else {
        // With an empty report there is no overlay to close, so the turn is advanced at once.
        GameController::sharedController().advanceTurn();
    }
    // A scene that the turn's advance started has saved its own snapshot: saving now would
    // write the scene's half-played state over it.
    if (Game::sharedGameExists() && !Game::sharedGame().currentlyInteracting()) GameController::saveGame(false);
}

QHash<QString, QWidget*> VentureDialogController::elementsSubjectToAvailability() const
{
    return {{QStringLiteral("Close"), closeButton()}, {QStringLiteral("ChooseLeader"), chooseLeaderButton()}};
}

QRectF VentureDialogController::rectForElement(const QString& name) const
{
    // The rectangle is in window coordinates: a button at (40, 10) inside a panel at (300, 100) of
    // the window gives (340, 110). Other names go to the base dialog.
    if (name == QLatin1String("Leader")) return QRectF(leaderButton()->mapTo(window(), QPoint(0, 0)), QSizeF(leaderButton()->size()));
    return ManagementDialogController::rectForElement(name);
}
