// The warriors and fortify decisions.
#include "playerclan/WarDecisions.h"

#include "playerclan/PlayerClan.h"

#include <algorithm>

// The answer is a total, the warriors present plus those who can be added, limited by both the
// clan's maximum and its goods. With no room the goods are not considered, and a clan above its
// maximum gets that maximum: 30 present and 28 possible gives 28.
int WarDecisions::mostWarriors(const PlayerClan& us, bool gifts)
{
    const int present = us.warriors();
    int room = us.maxPossibleWarriors() - present;
    if (room >= 1) room = std::min(room, us.goods() / (gifts ? kGoodsPerRecruitWithGifts : kGoodsPerRecruit));
    return present + room;
}

const Person* WarDecisions::warriorsSpeaker(const PlayerClan& us)
{
    // An index below 1 names nobody.
    if (const Person* leader = us.findPerson(us.warLeader())) return leader;
    // The chief speaks when there is no war leader; the result is null when neither is found.
    return us.findPerson(us.chief());
}

int WarDecisions::fortificationCost(const PlayerClan& us, int bit) { return us.fortificationCost(bit); }

bool WarDecisions::canFortify(const PlayerClan& us, int bit)
{
    // Every bit asked for must be buildable, so a mask of several fails if one is not. Zero is
    // refused separately because it would pass the mask test.
    if (bit == 0 || (us.buildableFortifications() & bit) != bit) return false;
    const int cost = fortificationCost(us, bit);
    // A negative cost refuses the building, though any stock of goods would cover it.
    return cost >= 0 && us.goods() >= cost;
}

void WarDecisions::fortify(PlayerClan& us, int bit) { us.buildFortification(bit); }
