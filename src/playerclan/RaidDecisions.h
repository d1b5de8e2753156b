// The player's decision to raid another clan: what the raid dialogs offer (the warriors that
// may go, the first values, the horses they share) and the one rule call that sends a raid. The
// raid and herd-raid dialogs and the headless player all raid through these calls, so a raid
// sent from the screen and one sent by the headless player are the same.
#pragma once

#include <functional>

class Clan;
class PlayerClan;

namespace RaidDecisions {

// The limits and first values of a raid's two sliders, for a kind of raid (`type_Raid`,
// `type_CattleRaid` or `type_HonorRaid`, which the rules recommend no force for).
struct RaidLimits {
    int eliteMax = 0;    // the warriors
    int elite = 0;       // the recommended elite
    int regularMax = 0;  // the muster the kind of raid calls (a herd or honour raid's is capped at 25)
    int regular = 0;     // the recommended regulars
    int jointMax = 0;    // elite and regulars together: the horses less one, never below 0
};
RaidLimits raidLimits(const PlayerClan& us, int kind);

// The battle kind whose muster a raid of that kind calls.
int musterKindFor(int kind);
// The battle message an arriving raid of that kind is fought under: the honour raid's own (its
// objectives are honour and survival), our attack for the plain and the herd raid.
int battleMessageFor(int kind);

// Whether the raid can go: at least one warrior, a target, and a helper (when there is one)
// that is not the target.
bool canRaid(int elite, int regular, const Clan* target, const Clan* helper);

// What became of a raid that was sent.
enum class Arrival {
    CalledOff,    // it never left; a news scene says why
    Arrived,      // it reached the target: the battle is the current battle, ready to fight
    TurnedAside,  // a scene was queued in place of the battle (turned back, intercepted, a river)
    HerdsTaken,   // a herd raid nobody saw: the herds were driven off without a fight; its news says so
    Withdrew,     // a herd raid that was seen and came home before any fighting; its news says so
};

// What a caller does at two moments of a raid it sends: `decided` as soon as the rules have
// decided what became of it (before an arriving raid reaches its target), and `arriving` once an
// arriving raid has reached its target and been logged, before the turn's end is readied (the
// window shows the battle there).
struct RaidSteps {
    std::function<void(Arrival)> decided;
    std::function<void()> arriving;
};

// Sends the player clan's raid of that kind (`type_Raid`, `type_CattleRaid`, `type_HonorRaid`) on `target` with those warriors: asks `helper`
// (when given and not the target) to join, makes the raid's combat the game's current battle
// and lets the clan's rules decide whether it arrives. An arriving raid reaches its target, is
// written to the script log and readies the turn's end; the battle is then fought by the caller.
// The other outcomes leave a scene queued for the turn to show.
Arrival sendRaid(int kind, Clan& target, int elite, int regular, Clan* helper, const RaidSteps& steps = {});

}  // namespace RaidDecisions
