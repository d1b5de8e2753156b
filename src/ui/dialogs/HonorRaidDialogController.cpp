// The honour raid's dialog.
#include "ui/dialogs/HonorRaidDialogController.h"

#include "game/GameTypes.h"
#include "script/QueueKinds.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/StandardLabel.h"

// Reuses the raid dialog under its own mission type and screen: once the base setup has run, it
// relabels the dialog, hides the helper group and fits the lists to their names.
HonorRaidDialogController::HonorRaidDialogController(QWidget* parent) : RaidDialogController(type_HonorRaid, screen_HonorRaid, parent) {}

void HonorRaidDialogController::setupUI()
{
    RaidDialogController::setupUI();
    caption()->setText(QStringLiteral("Honor Raid"));
    actionButton()->setTitle(QStringLiteral("HONOR RAID"), 0);
    actionButton()->setAccessibleName(QStringLiteral("Honor Raid"));
    helperGroup()->hide();
    fitListsToNames();
}
