// The chapter's game class.
#include "GaldricGame.h"

void GaldricGame::questionnaireCompleted()
{
    initializePeople();
    advanceTurn();
}
