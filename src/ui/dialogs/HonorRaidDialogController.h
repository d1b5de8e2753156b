// The honour raid's dialog (screen 29): the raid dialog sent to win glory rather than plunder.
// Its targets are the raid's, its regulars the honour raid's muster (the raid's, at most 25), it
// asks no helper (the honour is the clan's own), and the rules send it back when fewer than
// seven elite warriors go. An honour raid that arrives is fought as one, with its own objectives.
#pragma once

#include "ui/dialogs/RaidDialogController.h"

class HonorRaidDialogController : public RaidDialogController {
    Q_OBJECT
public:
    explicit HonorRaidDialogController(QWidget* parent = nullptr);

    void setupUI() override;
};
