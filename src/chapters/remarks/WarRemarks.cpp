// The remarks of the War screen, the fortifications and the raid dialogs.
// Stand-in: composes nothing yet, so every seat shows the line of a seat with nothing to say.
#include "chapters/remarks/AdviceGaldric.h"

void AdviceGaldric::determineWarAdvice(int) {}
void AdviceGaldric::determineRaidAdvice(int) {}
