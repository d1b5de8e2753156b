// The player's decision to reorganize the council ring: editing a working copy of the seven
// seats (the chief's seat first), what the working ring represents of the clan's families,
// whether it may be installed, and the one rule call that installs it with the reorganization's
// scenes. The reorganize dialog decides through these calls.
#pragma once

#include "model/ModelLimits.h"

#include <QString>
#include <QStringList>
#include <array>

class PlayerClan;

namespace RingDecisions {

// Seat 0 is the chief's, seats 1-6 the others; each a person index of the player clan, or -1
// for a vacant seat.
using WorkingRing = std::array<int, kMaxRing>;
inline constexpr int kVacantSeat = -1;

// The clan's ring as it stands.
WorkingRing currentRing(const PlayerClan& us);
// The seat of the working ring that holds the person, or -1.
int seatOf(const WorkingRing& ring, int person);

// Ticking the chief's mark puts the person in the chief's seat and frees the council seat they
// held; unticking it frees the chief's seat.
void chiefChecked(WorkingRing& ring, int person, bool selected);
// Ticking the council mark puts the person in the first vacant seat (never the chief's for a
// person who may not be chief); unticking frees the person's seat. Answers whether a seat was
// freed.
bool ringChecked(const PlayerClan& us, WorkingRing& ring, int person, bool selected);

// What the working ring represents of the clan's families: the number represented (0 in a
// chapter without families), and the families with living leaders but nobody on the ring, in
// the order of the chapter's families.
struct FamilyCount {
    int represented = 0;
    QStringList missing;
};
FamilyCount familiesOnRing(const PlayerClan& us, const WorkingRing& ring);

// People who may sit on the council: in the clan, and not barred from it.
int eligibleCount(const PlayerClan& us);
// Whether the working ring may be installed: it differs from the clan's ring, and it is full
// whenever the clan has seven people who may sit on it.
bool canReorganize(const PlayerClan& us, const WorkingRing& ring);
// Installs the working ring and runs the reorganization's scenes.
void reorganize(PlayerClan& us, const WorkingRing& ring);

}  // namespace RingDecisions
