// The decision to start a venture.
#include "playerclan/VentureDecisions.h"

#include "game/Venture.h"
#include "playerclan/PlayerClan.h"

#include <QHash>
#include <array>

namespace venturedecisions {

// The base skill of each derived skill 11-28, in order.
constexpr std::array<int, 18> kBaseOfDerivedSkill = {2, 5, 1, 2, 4, 4, 1, 4, 4, 5, 5, 5, 7, 5, 5, 5, 5, 1};
// Subtracting this turns a derived skill into its place in the table: 17 becomes 6, whose entry is
// base skill 1. Adding a derived skill means extending the table in the same order.
constexpr int kFirstDerivedSkill = 11;
constexpr int kLeadershipSkill = 5;

}  // namespace venturedecisions

namespace VentureDecisions {

int leaderType(const Venture& venture) { return venture.canBeKing() ? kVentureLeader : kVentureLeaderNotKing; }

// Codes 8 to 10 give a negative place and codes above 28 run past the table, so both end as
// Leadership.
int baseSkillFor(int skill)
{
    if (skill >= 1 && skill <= 7) return skill;
    const int derived = skill - venturedecisions::kFirstDerivedSkill;
    if (derived >= 0 && derived < int(venturedecisions::kBaseOfDerivedSkill.size()))
        return venturedecisions::kBaseOfDerivedSkill[size_t(derived)];
    return venturedecisions::kLeadershipSkill;
}

Availability availability(const PlayerClan& us, const Venture& venture)
{
    Availability answer;
    // A venture refused at this first gate comes back with no reason; only `canPerformVenture` can
    // supply one.
    if (!us.canNowPerformVentureWithID(venture.ventureID())) return answer;
    answer.can = us.canPerformVenture(venture, &answer.whyNot);
    // The rule is handed `whyNot` whatever it answers, so clearing it keeps a reason from
    // accompanying a yes.
    if (answer.can) answer.whyNot.clear();
    return answer;
}

int proposedLeader(PlayerClan& us, const Venture& venture)
{
    // A venture in effect keeps its present leader. If no running entry matches the ID, the search
    // below proposes one as for a new venture.
    if (us.ventureIsInEffect(venture.ventureID())) {
        for (const auto& running : us.ventures())
            if (running->venture() && running->venture()->ventureID() == venture.ventureID()) return running->leader;
    }
    QHash<int, int> modifiers;
    for (auto it = venture.religionModifiers().cbegin(); it != venture.religionModifiers().cend(); ++it) {
        bool ok = false;
        const int deity = it.key().toInt(&ok);
        // Modifier keys are text, and those that do not read as a number are skipped.
        if (ok) modifiers.insert(deity, it.value().toInt());
    }
    // The modifiers are temporary state on the clan: they must be set before `bestSkill` and
    // emptied after it, or they would stay set for later skill searches. This is why the clan is
    // not const here.
    us.setReligionModifiers(modifiers);
    us.bestSkill(venture.skill(), leaderType(venture));
    us.setReligionModifiers({});
    // `bestSkill` leaves its choice in the clan, so this has to be read before another search
    // replaces it.
    const int best = us.bestPerson();
    return best >= 1 ? best : -1;
}

QString start(PlayerClan& us, const std::shared_ptr<const Venture>& venture, int leader)
{
    return us.startVenture(venture, leader, true);
}

}  // namespace VentureDecisions
