// The player's decisions on the clan's warriors and works: how many warriors the warriors dialog
// offers at most, who reports a change of them, and what a fortification costs and whether it
// can be built. The warriors and fortify dialogs and the headless player decide through these
// calls, so a change made on the screen and one made by the headless player are the same.
#pragma once

class Person;
class PlayerClan;

namespace WarDecisions {

// --- Warriors ---------------------------------------------------------------------------------------

// Goods a recruit costs, and with gifts offered.
inline constexpr int kGoodsPerRecruit = 3;
inline constexpr int kGoodsPerRecruitWithGifts = 4;

// The most warriors the clan can have after a change: the present ones plus the room the clan
// can keep (PlayerClan::maxPossibleWarriors), and when there is room, at most what its goods pay
// for. A clan that keeps more than it can answers fewer than it has: it must dismiss.
int mostWarriors(const PlayerClan& us, bool gifts);

// Who reports a change of the warriors: the war leader, or the chief when there is none, or
// nobody.
const Person* warriorsSpeaker(const PlayerClan& us);

// --- Fortifications ---------------------------------------------------------------------------------

// The warning that raiders destroyed one of the clan's fortifications; seeing the fortify
// dialog answers it.
inline constexpr int kFortDestroyedWarning = 523;

// What building the work (its bit) costs the clan now, the Builder blessing's discount
// included; -1 for a bit the chapter does not list.
int fortificationCost(const PlayerClan& us, int bit);

// Whether the clan can build the work: the chapter lists it, it is not built yet, and the clan
// has the goods for it.
bool canFortify(const PlayerClan& us, int bit);

// Builds the work and pays its cost. A bit the chapter does not list builds nothing (the rule
// logs it).
void fortify(PlayerClan& us, int bit);

}  // namespace WarDecisions
