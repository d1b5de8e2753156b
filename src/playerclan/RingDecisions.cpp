// The reorganization of the council ring.
#include "playerclan/RingDecisions.h"

#include "game/Game.h"
#include "model/Lineage.h"
#include "model/Person.h"
#include "model/PersonTypes.h"
#include "platform/Assert.h"
#include "playerclan/PlayerClan.h"
#include "script/Chapter.h"

#include <QSet>
#include <algorithm>

namespace ringdecisions {

// Family keys run from 1 to 31.
constexpr int kHighestFamilyKey = 31;

}  // namespace ringdecisions

namespace RingDecisions {

// The clan numbers its seats from 1 while the working ring counts from 0, so the chief's seat 1
// lands in `ring[0]`. The result is a copy, and editing it leaves the clan untouched until
// `reorganize`.
WorkingRing currentRing(const PlayerClan& us)
{
    WorkingRing ring{};
    for (int seat = 1; seat <= kMaxRing; ++seat) ring[size_t(seat - 1)] = us.ring(seat);
    return ring;
}

// The first match wins, which is enough because the ticking calls keep a person from holding two
// seats.
int seatOf(const WorkingRing& ring, int person)
{
    for (int seat = 0; seat < kMaxRing; ++seat)
        if (ring[size_t(seat)] == person) return seat;
    return -1;
}

void chiefChecked(WorkingRing& ring, int person, bool selected)
{
    if (selected) {
        // Whoever was chief is overwritten and not moved to another seat, so they leave the
        // working ring.
        ring[0] = person;
        // The search starts after the chief's seat; starting at 0 would find the person just
        // placed there and vacate it again.
        for (int seat = 1; seat < kMaxRing; ++seat) {
            if (ring[size_t(seat)] == person) {
                ring[size_t(seat)] = kVacantSeat;
                break;
            }
        }
        return;
    }
    const int seat = seatOf(ring, person);
    // Unticking someone who holds no seat changes nothing.
    if (seat < 0) return;
    VH_ASSERT(seat == 0, QStringLiteral("actually chief"));
    ring[size_t(seat)] = kVacantSeat;
}

bool ringChecked(const PlayerClan& us, WorkingRing& ring, int person, bool selected)
{
    if (!selected) {
        const int seat = seatOf(ring, person);
        if (seat < 0) return false;
        ring[size_t(seat)] = kVacantSeat;
        return true;
    }
    // A person already seated, the chief included, is left where they are, which keeps duplicates
    // out of the ring.
    if (seatOf(ring, person) >= 0) return false;
    const Person* who = us.findPerson(person);
    const bool mayBeChief = who && who->ineligibleChief() == 0;
    // With seats 0 and 3 vacant, a person who may be chief takes seat 0 and one who may not takes
    // seat 3. An unknown person is treated as barred from the chief's seat. When no suitable seat
    // is vacant the ring stays as it was.
    for (int seat = mayBeChief ? 0 : 1; seat < kMaxRing; ++seat) {
        if (ring[size_t(seat)] == kVacantSeat) {
            ring[size_t(seat)] = person;
            break;
        }
    }
    // False means only that no seat was freed, so it is the answer both when the person was seated
    // and when there was no room.
    return false;
}

FamilyCount familiesOnRing(const PlayerClan& us, const WorkingRing& ring)
{
    FamilyCount count;
    if (!Game::sharedGame().chapter().families()) return count;
    QSet<int> onRing;
    for (const int index : ring) {
        // Vacant seats hold -1 and are not looked up. Members who cannot be found or have no
        // family are passed over too.
        const Person* member = index >= 1 ? us.findPerson(index) : nullptr;
        if (!member || !member->family()) continue;
        const int key = member->family()->key();
        VH_ASSERT(key > 0, QStringLiteral("positive family"));
        VH_ASSERT(key <= ringdecisions::kHighestFamilyKey, QStringLiteral("sane family"));
        // The set counts each family once: seven members from three families give 3.
        onRing.insert(key);
    }
    count.represented = int(onRing.size());
    // When every seat stands for a different family, the list of missing ones is left empty
    // without looking further.
    if (count.represented >= kMaxRing) return count;
    QSet<int> living;
    for (const Person* leader : us.leaders())
        if (!leader->isDead() && leader->family()) living.insert(leader->family()->key());
    // Walking the lineages, and not the unordered set, gives the missing names a stable order.
    for (const Lineage* family : Lineage::allLineages())
        if (family && living.contains(family->key()) && !onRing.contains(family->key())) count.missing.append(family->name());
    return count;
}

int eligibleCount(const PlayerClan& us)
{
    int eligible = 0;
    // Children are left out as well as those outside the clan or barred from the council.
    for (const Person* leader : us.leaders())
        if (leader->isInClan() && leader->location() != loc_Child && leader->ineligible() == 0) ++eligible;
    return eligible;
}

bool canReorganize(const PlayerClan& us, const WorkingRing& ring)
{
    const bool vacancy = std::find(ring.begin(), ring.end(), kVacantSeat) != ring.end();
    // A full ring is asked for only when there are people enough to fill it.
    if (vacancy && eligibleCount(us) >= kMaxRing) return false;
    // The comparison goes seat by seat, so two people trading seats already counts as a change.
    return ring != currentRing(us);
}

// Nothing is tested here; callers ask `canReorganize` first.
void reorganize(PlayerClan& us, const WorkingRing& ring) { us.setRing(ring, true); }

}  // namespace RingDecisions
