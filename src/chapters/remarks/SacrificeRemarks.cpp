// The remarks of the Sacrifice and Build dialogs.
// Stand-in: composes nothing yet, so every seat shows the line of a seat with nothing to say.
#include "chapters/remarks/AdviceGaldric.h"

void AdviceGaldric::determineSacrificeAdviceForDeity(int) {}
void AdviceGaldric::determineTempleAdviceForDeity(int) {}
