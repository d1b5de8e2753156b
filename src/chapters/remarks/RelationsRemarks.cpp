// The remarks of the Relations screen and the Emissary dialog.
// Stand-in: composes nothing yet, so every seat shows the line of a seat with nothing to say.
#include "chapters/remarks/AdviceGaldric.h"

void AdviceGaldric::determineRelationsAdviceWithGestalt(bool) {}
void AdviceGaldric::determineEmissaryAdvice() {}
