// The fortify dialog.
#include "ui/dialogs/FortifyDialogController.h"

#include "game/Game.h"
#include "game/GameTypes.h"
#include "platform/NotificationCenter.h"
#include "playerclan/PlayerClan.h"
#include "playerclan/WarDecisions.h"
#include "ui/shell/GameController.h"
#include "ui/toolkit/FortificationDataSource.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/PageLists.h"
#include "ui/toolkit/ScrollBarStyle.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/StandardLabel.h"
#include "utilities/DataRecord.h"
#include "utilities/VarnholSound.h"

#include <QHBoxLayout>
#include <QListView>
#include <QVBoxLayout>

namespace fortifydialog {

// Lets the player choose one fortification, shows its price in goods, and builds it at the cost of
// the turn. The constructor lays out two lists, works to build on the left and works standing on
// the right, and setupUI fills them once there is a player clan. A choice on the left runs
// workChosen and then validateFortifyButton, which sets the price line and the button. The chosen
// work is not stored: selectedFort reads it from the list each time it is needed, with 0 for none.
// WarDecisions decides the price, whether the clan may build, and the building itself.
StandardLabel* makeColumnCaption(const QString& text, QWidget* parent)
{
    auto* label = new CaptionLabel(parent);
    label->setText(text);
    label->setAccessibleName(text);
    label->setTextColor(ManagementController::fadedInkColor());
    return label;
}

}  // namespace fortifydialog

FortifyDialogController::FortifyDialogController(QWidget* parent) : ManagementDialogController(QStringLiteral("FortifyDialog"), parent)
{
    setScreenIndex(screen_Fortify);
    const bool big = GameUI::bigLayout();
    QVBoxLayout* page = makeTitledPage(QStringLiteral("Build a Fortification"), &m_title);

    // What can be built, and beside it what stands.
    auto* lists = new QHBoxLayout();
    lists->setSpacing(big ? 28 : 16);
    auto* left = new QVBoxLayout();
    left->addWidget(fortifydialog::makeColumnCaption(QStringLiteral("To build"), this));
    m_buildable = PageLists::makeList(this, QStringLiteral("Fortifications to build"));
    left->addWidget(m_buildable, 1);
    m_cost = new StandardLabel(this);
    m_cost->setTextColor(ManagementController::inkColor());
    left->addWidget(m_cost);
    lists->addLayout(left, 1);
    auto* right = new QVBoxLayout();
    right->addWidget(fortifydialog::makeColumnCaption(QStringLiteral("Built"), this));
    m_fortifications = PageLists::makeList(this, QStringLiteral("Fortifications built"));
    // Standing works are for reading only; selectedFort looks at the left list alone.
    m_fortifications->setSelectionMode(QAbstractItemView::NoSelection);
    right->addWidget(m_fortifications, 1);
    lists->addLayout(right, 1);
    page->addLayout(lists, 1);

    // WarDecisions::fortify takes just the clan and the work, so the base's leader controls have
    // no part here.
    leaderControls()->hide();
    actionButton()->setTitle(QStringLiteral("Build"), 0);
    actionButton()->setAccessibleName(QStringLiteral("Build"));
    page->addWidget(actionButton(), 0, Qt::AlignHCenter);

    m_buildDataSource = new FortificationDataSource(QStringLiteral("DeityCell"), this);
    m_buildDataSource->cooperateWithTableView(m_buildable);
    m_fortDataSource = new FortificationDataSource(QStringLiteral("DeityCell"), this);
    m_fortDataSource->cooperateWithTableView(m_fortifications);
    // Nothing built yet says so under its caption.
    right->insertWidget(1, PageLists::makeNoneWhileEmpty(this, m_fortDataSource));
    // The row passed in is ignored because workChosen goes back to the list's selection through
    // selectedFort.
    followChooser(m_buildable, [this](int) { workChosen(); });
    connect(actionButton(), &QAbstractButton::clicked, this, &FortifyDialogController::fortify);
}

FortifyDialogController::~FortifyDialogController() = default;

void FortifyDialogController::setupUI()
{
    ManagementDialogController::setupUI();
    PlayerClan* us = PlayerClan::playerClan();
    if (!us) return;
    // With nothing left to build, no row can be selected, so selectedFort stays 0 and the button
    // disabled.
    m_buildable->setSelectionMode(us->buildableFortifications() == 0 ? QAbstractItemView::NoSelection
                                                                      : QAbstractItemView::SingleSelection);
    // Both lists use the same data source class; this flag alone makes one show works to build and
    // the other works built.
    m_buildDataSource->setBuildable(true);
    m_fortDataSource->setBuildable(false);
    // Seeing the dialog answers the warning that raiders destroyed a work.
    us->clearOmenOrWarning(WarDecisions::kFortDestroyedWarning);
    // Sets the price line and button before the first choice: with no row selected the work is 0,
    // the cost -1, and the button disabled.
    validateFortifyButton();
}

void FortifyDialogController::didAnimateIn()
{
    ManagementDialogController::didAnimateIn();
    ScrollBarStyle::flashIndicators(m_buildable);
    ScrollBarStyle::flashIndicators(m_fortifications);
}

int FortifyDialogController::selectedFort() const
{
    // A Qt view has no selection model until it is given a model, hence the null check.
    const QModelIndexList rows = m_buildable->selectionModel() ? m_buildable->selectionModel()->selectedRows() : QModelIndexList();
    if (rows.isEmpty()) return 0;
    // The "all built" row holds no work.
    const QVariant entry = m_buildDataSource->dataForRow(rows.first().row());
    return entry.isValid() ? int32FromProto(entry.toMap(), QStringLiteral("fort")) : 0;
}

void FortifyDialogController::workChosen()
{
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.post(QString::fromLatin1(kHideDescriptionNotification));
    center.post(QString::fromLatin1(kAdviceHideDescriptionNotification));
    validateFortifyButton();
}

void FortifyDialogController::validateFortifyButton()
{
    // Once the action is taken, a change of selection must not enable the button again.
    if (actionTaken()) return;
    const PlayerClan* us = PlayerClan::playerClan();
    const int fort = selectedFort();
    // No clan or no work gives -1, and any negative cost clears the price and disables the button.
    // A cost of 0 still counts as a price and reads "Cost: 0 goods".
    const int cost = us && fort ? WarDecisions::fortificationCost(*us, fort) : -1;
    if (cost < 0) {
        m_cost->clear();
        m_cost->setAccessibleName(QString());
        actionButton()->setEnabled(false);
        return;
    }
    m_cost->setText(QStringLiteral("Cost: %1 goods").arg(cost));
    m_cost->setAccessibleName(m_cost->text());
    // The price stays visible even when canFortify refuses the work. A cost of 0 or more also
    // means that us is not null here.
    actionButton()->setEnabled(WarDecisions::canFortify(*us, fort));
}

void FortifyDialogController::fortify()
{
    PlayerClan* us = PlayerClan::playerClan();
    const int fort = selectedFort();
    // The button cannot be pressed without a work the clan can pay for; a call that comes anyway
    // builds nothing.
    if (!us || !WarDecisions::canFortify(*us, fort) || !beginAction()) return;
    PlaySoundEffect(QStringLiteral("BuildFortification"));
    hideAdviceAnimated(true);
    stopUpdatingUI();
    WarDecisions::fortify(*us, fort);
    // Posted after the work is built, so that listeners read the clan's new state, and before the
    // turn moves on.
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kUpdateUINotification), this);
    GameController::sharedController().advanceTurn();
}
