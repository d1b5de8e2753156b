// The chapter's game class (chapter code 1). For now it supplies only what a game of the
// sample chapter needs to start and play turn by turn; the chapter's own rules (its clans and
// their placement, raids, missions, warnings, end texts) come with the chapter's rules.
#pragma once

#include "Game.h"

class GaldricGame : public Game {
public:
    int chapterCode() const override { return 1; }
    // The neighbours' raids: none yet.
    void checkForRaids() override {}
    // The chapter places no clans yet.
    void initializeClans() override {}
    void initializePeople() override {}
    // The questionnaire's end: the clan's people, then one turn.
    void questionnaireCompleted() override;
};
