// The player's decision to start a venture: whether the venture can start now (and why not),
// the leader proposed for it, who may lead it, the base skill its leaders are sorted by, and
// the one rule call that starts it. The venture dialog decides through these calls; the
// headless player starts its ventures through the same start call.
#pragma once

#include <QString>
#include <memory>

class PlayerClan;
class Venture;

namespace VentureDecisions {

// Who may lead the venture: the leader purpose that includes the king only when the venture
// may be led by the king.
int leaderType(const Venture& venture);
// The base skill (1-7) that stands for a venture's skill code: a base skill itself, a derived
// skill (11-28) its base skill, anything else Leadership.
int baseSkillFor(int skill);

// Whether the venture can start now, and the reason it cannot when the rules give one.
struct Availability {
    bool can = false;
    QString whyNot;
};
Availability availability(const PlayerClan& us, const Venture& venture);

// The leader proposed for the venture: the leader of the running venture when it is in effect,
// else the best in the venture's skill among those who may lead it, counting the venture's
// religion modifiers; -1 when nobody can.
int proposedLeader(PlayerClan& us, const Venture& venture);

// Starts the venture under the leader with its scenes; answers the report, empty when none.
QString start(PlayerClan& us, const std::shared_ptr<const Venture>& venture, int leader);

}  // namespace VentureDecisions
