// The blessings of a god that its holy place keeps active: a shrine one, a temple two, a great
// temple three, chosen by the player among those the god offers.
#include "playerclan/PlayerClan.h"

#include "game/Game.h"
#include "game/GameTypes.h"
#include "utilities/BlessingRecord.h"
#include "utilities/Log.h"

#include <algorithm>

namespace blessingchoice {

// The level of a blessing that is active.
constexpr int kActiveLevel = 200;

}  // namespace blessingchoice

int PlayerClan::activeTempleBlessings(int deity) const
{
    const QList<QVariantMap> offered = Game::sharedGame().magicForDeity(deity, screen_Magic);
    int active = 0;
    for (int i = 0; i < std::min<int>(kChosenBlessings, int(offered.size())); ++i)
        if (levelOfMagic(blessingID(offered[i])) == blessingchoice::kActiveLevel) ++active;
    return active;
}

bool PlayerClan::chooseBlessing(int deity, const QString& blessingID, bool on)
{
    const int level = levelOfMagic(blessingID);
    if (on == (level == blessingchoice::kActiveLevel)) return false;
    if (on && activeTempleBlessings(deity) >= templeSizeFor(deity)) return false;
    setMagic(blessingID, on ? blessingchoice::kActiveLevel : 0);
    return true;
}

int PlayerClan::fillTempleBlessings(int deity)
{
    int active = activeTempleBlessings(deity);
    int switched = 0;
    const int size = templeSizeFor(deity);
    while (active < size) {
        Log::message(QStringLiteral("Too few (%1) checkboxes for %2").arg(active).arg(deity));
        const QString next = nextBlessingFor(deity, false);
        if (next.isEmpty()) {
            // The chapter offers the god fewer blessings than its holy place holds.
            Log::error(QStringLiteral("There is no further blessing for %1 to fill its holy place of size %2").arg(deity).arg(size));
            break;
        }
        setMagic(next, blessingchoice::kActiveLevel);
        Log::message(QStringLiteral("... activating %1").arg(next));
        ++active;
        ++switched;
    }
    return switched;
}
