// Die rolls over the seeded random source, and the debugging preference that fixes them.
#include "utilities/Dice.h"

#include "utilities/Log.h"
#include "utilities/RandomSource.h"

#include <limits>

namespace {
int gDicePreference = 0;
}

int Dice::d100() { return rollSides(100); }

int Dice::rollSides(int sides)
{
    if (sides <= 1) return 1;
    // Tested after the one-sided case; preferences other than -1 and 1 fall through to a real
    // draw.
    if (gDicePreference == -1) return 1;
    if (gDicePreference == 1) return sides;
    return 1 + int(RandomBelow(quint32(sides)));
}

int Dice::roll(int count, int sides)
{
    if (count < 1) {
        Log::message(QStringLiteral("WARNING: %1d%2").arg(count).arg(sides));
        return 0;
    }
    // Summed in 64 bits and clamped at the end: with the preference at 1, three rolls of
    // 2000000000 sides total 6000000000 and return 2147483647.
    qint64 total = 0;
    for (int i = 0; i < count; ++i) total += rollSides(sides);
    return int(qMin<qint64>(total, std::numeric_limits<int>::max()));
}

int Dice::dicePreference() { return gDicePreference; }
void Dice::setDicePreference(int preference) { gDicePreference = preference; }
