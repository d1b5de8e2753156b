// The player clan's warriors and fortifications: raising and dismissing warriors, the most the
// warriors dialog offers, warriors away, mounts for a party, building fortifications, and the war
// leader's fighting skill.
#include "playerclan/PlayerClan.h"

#include "game/Game.h"
#include "script/Chapter.h"
#include "model/Person.h"
#include "script/SceneQueue.h"
#include "utilities/AchievementsVh.h"
#include "utilities/DataRecord.h"
#include "utilities/Dice.h"
#include "utilities/Log.h"

namespace {

// Goods a warrior costs to raise, and one more with the bonus paid.
constexpr int kWarriorCost = 3;
// Hiring from outside finds at most a d10 of warriors.
constexpr int kHireDie = 10;
// The treasure that lends magic when a work is built.
constexpr int kTreasureBuildersBlessing = 1326;
// The fortification bits that count for the "Turtle" achievement (1, 4, 8, 16, 32 and 64).
constexpr int kCountedFortifications = 125;

QString DismissedText(const Clan& clan, int count)
{
    return count == 1 ? QStringLiteral("We dismissed 1 %1.").arg(clan.eliteName())
                      : QStringLiteral("We dismissed %1 %2.").arg(count).arg(clan.elitePlural());
}

}  // namespace

// A target below the present number dismisses warriors, otherwise they are raised. Raising may
// fall short of the target through absences, goods or luck, and the text returned tells the
// outcome.
QString PlayerClan::changeWarriorsTo(int target, bool internal, bool external, bool bonus, bool severance)
{
    QString text;
    const int current = warriors();
    if (target < current) {
        const int dismissed = current - target;
        text = DismissedText(*this, dismissed);
        // Mood lost for each warrior dismissed. It must be worked out before setWarriors changes
        // whether warriors are scant or in surplus.
        double unrest = warriorsAreSurplus() ? 0.0 : warriorsAreScant() ? 1.0 : 0.5;
        setWarriors(target);
        if (!severance) {
            unrest += 0.5;
        } else if (goods() < dismissed) {
            // Severance costs one good for each warrior. If the store is too small, all of it goes
            // and the unrest is the same as without severance.
            setGoods(0);
            text += QStringLiteral(" We did not have enough gifts for all.");
            unrest += 0.5;
        } else {
            setGoods(goods() - dismissed);
        }
        if (unrest > 0)
            text += warriors() > 1 ? QStringLiteral(" The remaining warriors grumbled.") : QStringLiteral(" The people were unhappy.");
        // The fraction is dropped: 3 dismissed at 0.5 cost 1 mood, and 3 at 1.5 cost 4.
        setMood(mood() - int(unrest * dismissed));
    } else {
        const int wanted = target - current;
        // Read before any warriors are added, since the chance of losing a hire depends on the
        // state at the start.
        const bool surplus = warriorsAreSurplus();
        int asked = wanted;
        const int away = warriorsAwayOnMissions();
        // Warriors who are away hamper recruiting. With 5 wanted and 3 away, a roll of 1 leaves 5
        // and a roll of 3 leaves 3, but never less than 1.
        if (away >= 1) asked = qMax(1, wanted - Dice::rollSides(away) + 1);
        // With 14 goods, 4 warriors can be paid for at 3 each, or 3 with the bonus at 4 each.
        const int affordable = qMin(asked, goods() / (bonus ? kWarriorCost + 1 : kWarriorCost));
        int hired = 0;
        // With both sources open, outsiders fill at most half, rounded up: 3 of 5. The die may
        // find fewer.
        if (external) hired = internal ? qMin(Dice::rollSides(kHireDie), affordable - affordable / 2) : qMin(Dice::rollSides(kHireDie), affordable);
        int promoted = 0;
        if (internal) {
            // The clan's own people make up whatever hiring did not find, and leave the commoners.
            promoted = affordable - hired;
            setCommoners(commoners() - promoted);
        }
        // In a surplus, one hire may drop out. As promotions are already settled, nobody takes the
        // place.
        if (surplus && hired >= 1 && Dice::rollSides(3) == 1) hired -= 1;
        const int total = promoted + hired;
        setWarriors(warriors() + total);
        // Only those really raised are paid for: 4 with the bonus cost 12 + 4 = 16 goods.
        setGoods(goods() - kWarriorCost * total - (bonus ? total : 0));
        if (total >= 1) Game::setVariableToInteger(QStringLiteral("recruitmentPromise"), 0);
        if (total == 0) text = QStringLiteral("We were not able to recruit any warriors.");
        else if (total == 1 && hired >= 1)
            text = wanted > 1 ? QStringLiteral("We were only able to find one qualified warrior.") : QStringLiteral("We attracted one warrior.");
        else if (total == 1)
            text = wanted > 1 ? QStringLiteral("There was only one Bow who was ready to become a Sword.")
                              : QStringLiteral("We promoted our most promising Bow.");
        else if (total < wanted)
            text = QStringLiteral("We were only able to raise %1 warriors.").arg(total);
        else
            text = QStringLiteral("We were able to raise %1 warriors.").arg(total);
    }
    Log::message(QStringLiteral("changeWarriorsTo: %1").arg(text));
    return text;
}

int PlayerClan::maxPossibleWarriors() const
{
    const int w = warriors();
    const int median = Game::integerVariable(QStringLiteral("medianWarriorsPerClan"));
    // With 3 warriors and a median of 20, this is the greater of 9 and 11, so 11.
    if (warriorsAreScant()) return qMax(w + 6, median / 2 + 1);
    if (!warriorsAreSurplus()) return w + 4;
    // With a median of 15, a clan of 30 may go to 32, and a clan of 31 also only to 32.
    return w <= 2 * median ? w + 2 : w + 1;
}

int PlayerClan::warriorsAwayOnMissions() const
{
    // Without a game there is no queue to ask, so the escorts count as 0. changeWarriorsTo uses
    // the sum as the size of its die.
    const int escorts = Game::sharedGameExists() ? Game::sharedGame().queue().warriorsAwayOnMissions() : 0;
    return escorts + Game::integerVariable(QStringLiteral("absentElite"));
}

int PlayerClan::regularAwayOnMissions() const
{
    const int escorts = Game::sharedGameExists() ? Game::sharedGame().queue().regularAwayOnMissions() : 0;
    return escorts + Game::integerVariable(QStringLiteral("absentRegular"));
}

void PlayerClan::buildFortification(int bit)
{
    // Must come first, so that the new work is already among the fortifications counted below.
    Clan::buildFortification(bit);
    if (hasTreasure(kTreasureBuildersBlessing)) setMagic(magic() + 2);
    int countable = 0;
    int built = 0;
    for (const QVariant& entry : Game::sharedGame().chapter().fortData()) {
        const int fort = int32FromProto(entry.toMap(), QStringLiteral("fort"));
        // Only the works the chapter lists are counted, and of those only the ones in the mask;
        // bit 2 is not in it.
        if (!(fort & kCountedFortifications)) continue;
        ++countable;
        if (fort & fortifications()) ++built;
    }
    // Multiplied before dividing to keep whole percents: 3 of 7 give 300 / 7 = 42. Nothing is
    // reported if the chapter lists no work that counts.
    if (countable >= 1) AchievementsVh::sharedManager().reportChapterAchievement(QStringLiteral("Turtle"), 100 * built / countable);
}

int PlayerClan::combatOfWarLeaderWithTags(const QString& tags)
{
    // A number below 1 means there is no war leader. That, or a leader who cannot be found, gives
    // a skill of 1.
    Person* leader = warLeader() >= 1 ? findPerson(warLeader()) : nullptr;
    if (!leader) return 1;
    int combat = int(leader->combat()) + leader->bonusVs(QStringLiteral("Battle"));
    // Comes on top of the battle bonus, which always counts; a null string adds nothing.
    if (!tags.isNull()) combat += leader->bonusVs(tags);
    return combat;
}
