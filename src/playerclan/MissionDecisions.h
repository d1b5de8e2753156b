// The player's decisions to send an emissary or an exploring party: what the dialogs offer (the
// escort and gift limits, the goals, where a party may go) and the one rule call that sends each
// mission. The emissary and exploration dialogs and the headless player all decide through these
// calls, so a mission sent from the screen and one sent by the headless player are the same.
#pragma once

#include <QPoint>
#include <QPointF>
#include <QString>
#include <memory>

class Clan;
class DiplomaticMission;
class ExplorationMission;
class PlayerClan;

namespace MissionDecisions {

// --- Emissaries -------------------------------------------------------------------------------------

// The limits and first values of the emissary dialog's five counts.
struct EmissaryLimits {
    int goodsMax = 0;    // the smaller of "chooseWealthMax" and the clan's goods
    int herdsMax = 0;    // the smaller of "chooseWealthMax" and a fifth of the herds
    int horsesMax = 0;   // the smaller of "chooseHorsesMax" and the horses beyond the warriors'
    int eliteMax = 0;    // the warriors
    int elite = 0;       // the recommended elite escort
    int regularMax = 0;  // the muster, at most 30
    int regular = 0;     // the recommended regular escort
    int jointMax = 0;    // elite and regulars together: the horses less the leader's
};
EmissaryLimits emissaryLimits(const PlayerClan& us);

// The escort an emissary needs at least.
inline constexpr int kMinimumEmissaryEscort = 2;
// The regular escort the dialog offers at most.
inline constexpr int kMaximumEmissaryRegulars = 30;

// Whether an emissary can go: a leader (a person index from 1), an escort of at least two, and
// a target.
bool canSendEmissary(int leader, int elite, int regular, const Clan* target);

// Sends the emissary to `target` led by person `leader` with that escort and those gifts (the
// horses only to a clan that keeps horses), and pays what choosing that leader earns. The
// mission resolves a feud with a feuding clan and gives gifts to any other.
std::shared_ptr<DiplomaticMission> sendEmissary(Clan& target, int leader, int elite, int regular, int goods, int herds, int horses);

// --- Exploring parties ----------------------------------------------------------------------------

// The skill the leader chooser sorts by for a goal, and the skill the best leader is picked by.
int chooserSkillForGoal(int goal);
int preselectionSkillForGoal(int goal);
// "Who leads the exploration mission?" and the rest, by goal and chapter.
QString leaderCaptionForGoal(int goal, int chapterCode);
// The goal's explanation (empty for a goal the chapters do not offer).
QString explanationForGoal(int goal, const PlayerClan& us, int chapterCode);

// Whether a party of that goal may go to the point: an accessible hex to explore, an explored
// hex for the others, and not the player clan's own lands for a treasure search.
bool canForayTo(int goal, const QPointF& point);
// Why it may not: the text said to the player and the tutorial note shown with it.
struct Refusal {
    QString text;
    QString note;
};
Refusal refusalForForay(int goal, const QPointF& point);

// The escort sliders of the party: the warriors and the muster (at most 30), the recommended
// escort, and the joint maximum of the horses less the leader's.
struct ExplorationLimits {
    int eliteMax = 0;
    int elite = 0;
    int regularMax = 0;
    int regular = 0;
    int jointMax = 0;
};
ExplorationLimits explorationLimits(const PlayerClan& us);

// The farthest a foraging party goes, in miles from the clan.
inline constexpr int kForageMiles = 49;

// Whether the party can set out: a leader, a place it may go, an escort of two or more that
// leaves a horse for the leader, a foraging place within 49 miles, and for capturing horses the
// Horsebreaker blessing or the myth that teaches it.
bool canSendExploringParty(int goal, int leader, const QPointF& destination, int elite, int regular);

// The goal the mission takes: the at-home form (the goal less 100) unless the player moved the
// destination and did not choose the clan's own land there (another clan's land, or land no clan
// holds); a destination in the clan's own lands stays at home (and says so in the log).
int missionGoalFor(int goal, bool destinationMoved, const Clan* selectedClan, const QPointF& destination);

// What choosing the party answers, before it is sent: a spirit search restarts the clan's
// complaint about spirits and clears the omen that asked for one; a party exploring away from
// home clears the omen that asked for that. (The headless player's parties stay at home and
// leave the omens to the seasons.)
void answerForayConcerns(int chosenGoal, int missionGoal);

// Sends the party led by person `leader` with that escort to the destination with the mission
// goal, and pays what choosing that leader earns.
std::shared_ptr<ExplorationMission> sendExploringParty(int missionGoal, int leader, int elite, int regular, const QPoint& destination);

}  // namespace MissionDecisions
