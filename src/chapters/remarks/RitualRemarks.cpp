// The remarks of the Ritual and Venture dialogs.
// Stand-in: composes nothing yet, so every seat shows the line of a seat with nothing to say.
#include "chapters/remarks/AdviceGaldric.h"

void AdviceGaldric::determineRitualAdvice() {}
void AdviceGaldric::determineVentureAdvice() {}
