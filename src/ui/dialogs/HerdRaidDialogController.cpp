// The herd-raid dialog.
#include "ui/dialogs/HerdRaidDialogController.h"

#include "game/GameTypes.h"
#include "script/QueueKinds.h"
#include "ui/toolkit/BundleImages.h"
#include "ui/toolkit/ClanDataSource.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/StandardLabel.h"

// Turns the shared raid dialog into the herd raid: it hands the base its own mission type and
// screen, and once the base has set itself up it replaces the labels, the target filter and the
// chosen target.
HerdRaidDialogController::HerdRaidDialogController(QWidget* parent) : RaidDialogController(type_CattleRaid, screen_CattleRaid, parent) {}

int HerdRaidDialogController::defaultAdvisor() const { return GameUI::largeTabletLayout() ? 3 : 4; }

void HerdRaidDialogController::setupUI()
{
    RaidDialogController::setupUI();
    caption()->setText(QStringLiteral("Herd Raid"));
    actionButton()->setTitle(QStringLiteral("HERD RAID"), 0);
    actionButton()->setAccessibleName(QStringLiteral("Herd Raid"));
    const QImage icon = BundleImages::imageNamed(QStringLiteral("IconRaidHerd_"));
    if (!icon.isNull()) actionButton()->setImage(icon, 0);
    // The filter is set before the lists are fitted and the first target is chosen, so that both
    // steps work on the herd raid's clans.
    dataSource()->setFilterAnimated(filter_HerdRaidableClans, false);
    helperGroup()->hide();
    fitListsToNames();
    chooseFirstTarget();
    validateRaidButton();
}
