// The Sacred Time screen's remarks.
// Stand-in: composes nothing yet, so every seat shows the line of a seat with nothing to say.
#include "chapters/remarks/AdviceGaldric.h"

void AdviceGaldric::determineSacredTimeAdvice() {}
