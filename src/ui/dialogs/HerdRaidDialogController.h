// The herd-raid dialog (screen 28): the raid dialog sent after the target's herds. Its targets
// are the clans whose herds are within reach, its regulars are the herd raid's muster, and it
// asks no helper.
#pragma once

#include "ui/dialogs/RaidDialogController.h"

class HerdRaidDialogController : public RaidDialogController {
    Q_OBJECT
public:
    explicit HerdRaidDialogController(QWidget* parent = nullptr);

    int defaultAdvisor() const override;
    void setupUI() override;
};
