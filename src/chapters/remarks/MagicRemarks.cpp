// What the council says on the Magic screen: the sky after the skyfall, food blessings,
// mysteries still to learn, the clan's magic, omens, wounds and sickness, Otherworld rituals,
// shrines and temples, and sworn spirits. The rows run in this order; pickers skip the members
// who have spoken. The Build dialog's remarks end with these for the seats still silent.
#include "chapters/remarks/AdviceGaldric.h"
#include "chapters/GaldricIds.h"

#include "game/ConcernTypes.h"
#include "game/Game.h"
#include "game/GameCalendar.h"
#include "game/GameTypes.h"
#include "model/Person.h"
#include "model/PersonTraits.h"
#include "model/PersonTypes.h"
#include "playerclan/PlayerClan.h"
#include "script/Chapter.h"
#include "script/OSLValue.h"
#include "utilities/RandomPicks.h"

using namespace speaker;

namespace {

// Turns the clan's present state into spoken advice by walking a fixed list of topics once, from
// the sky down to idle spirits. A topic tests the clan, picks a seat by skill, religion or trait,
// puts names into script variables such as g, b and s where its text needs them, and hands the
// text to say(). Since pickers pass over members who have spoken, moving a topic changes who is
// left for those after it. Some results are worked out once and read again further down: the
// deities with mysteries, the list of sworn spirits and whether worship leaves room for another
// holy place.
static_assert(concern_SicknessWarning == 121 && concern_WoundsWarning == 122);
// The asserts tie these names to fixed numbers, so renumbering the concern enum stops the build
// instead of quietly making the omen and warning tests below compare against other values.
static_assert(concern_RitualMagicStress == 205 && concern_LearnSomethingOmen == 255 && concern_MoreSpiritsOmen == 256);
static_assert(concern_ExploreSkelmOmen == 353 && concern_ShouldSearchSpirits == 354);
static_assert(concern_IncreaseTreasuresOmen == 670);

// The food blessings the council wants, in the order they are tried: the blessing and its name
// as the remark gives it. The deity who grants it is the chapter's (its blessing record's).
struct FoodBlessing {
    // Used to ask the clan whether the blessing is active or known and to find the deity who
    // grants it, so it must match the blessing's own key exactly.
    const char* key;
    // Goes into the script variable b and so is heard by the player. Two keys may share one name,
    // as CowMilk and GoatMilk do.
    const char* name;
};
// Order is priority, because the loop stops at the first entry it can ask for. With Bless Barley
// active and CowMilk not, the council asks for the Milk Blessing and does not reach Sureshot.
constexpr FoodBlessing kFoodBlessings[] = {
    {"Bless Barley", "Bless Barley"}, {"CowMilk", "Milk Blessing"}, {"GoatMilk", "Milk Blessing"},
    {"Sureshot", "Sureshot"},         {"Rootle", "Rootle"},
};

}  // namespace

// Wraps canImproveTemple() so that a deity the game has no info for gives 0, the same code the
// last temple row treats as nothing to say. The callers read 1 as possible now and -3 as possible
// once more blessings are known.
int AdviceGaldric::templeCodeFor(int deity) const
{
    return Game::sharedGame().infoForDeity(deity) ? m_clan.canImproveTemple(deity) : 0;
}

// The deity argument is unnamed and has no effect; deities are chosen row by row instead. Within a
// row, say() calls joined by || are alternatives: the chain stops at the first that returns true,
// so narrow conditions stand before the general say(true, ...) that closes it. Separate statements
// are independent remarks, and several may be made by different members.
void AdviceGaldric::determineMagicAdviceForDeity(int)
{
    Game& game = Game::sharedGame();
    PlayerClan& us = m_clan;
    const bool trainer = game.chapter().isTrainer();

    // 1. The skyfall, while it is recent; 2. the cracks in the sky before it.
    if (Game::booleanVariable(QStringLiteral("cataclysmIsRecent"))) {
        say(true, religion(Galdric::kShamanDeity), QStringLiteral("The warring gods care nothing of us."));
        say(true, religion(Galdric::kTricksterDeity), QStringLiteral("It’s a funny world when Raven is more reliable than the sky!"));
        // Picked once and shared by both alternatives below, so whichever line is used comes from
        // the same seat.
        const Speaker magician = seat(us.availableRingMemberWithBest(skill_Magic));
        // Either queued scene is enough for the Gods War line; with neither queued, the chain
        // moves on to the plainer one.
        say(isQueued(QStringLiteral("scene_110ReelingQuelmirons")) ||
                isQueued(QStringLiteral("scene_111ReelingTraditionalists")),
            magician, QStringLiteral("Truly this is the Gods War.")) ||
            say(true, magician, QStringLiteral("Only the gods can help us now."));
        say(variable(QStringLiteral("lostTemples"))->isNonZero(), best(skill_Magic),
            QStringLiteral("The wall of fire destroyed our <lostTemples>."));
        say(true, trait(trait_ToldYouSo), QStringLiteral("I <knew/told you> the crack in the sky would lead to disaster."));
    } else if (sceneWasUsed(QStringLiteral("scene_104CracksInTheSky")) &&
               !sceneWasUsed(QStringLiteral("scene_109Cataclysm"))) {
        say(true, best(skill_Mythology), QStringLiteral("The cracks in the sky <are still there…/have not healed.>"));
        say(true, trait(trait_Pessimist), QStringLiteral("The crack in the Sky Dome really worries me."));
    }

    // 3. A trickster chief speaks up, whatever the chief's seat said before.
    const Person* chief = us.ringMember(1);
    // The seat may be empty, so the null test must come before the deity is read. The remark goes
    // to seat 1 directly rather than through a picker, which is why an earlier remark does not
    // rule the chief out.
    say(chief && chief->deity() == Galdric::kTricksterDeity, seat(1),
        QStringLiteral("<Let’s feed Raven! It didn’t work in the old days, but times have changed./If we honor Raven "
                       "for seven years, we can become Ravenings.>"));

    // 4. The concerns of magic and of exploring.
    commentOnConcernsFor(screen_Magic, skill_Mythology);
    // Exploring concerns come second, so the magic concerns get first call on the members who are
    // still free.
    commentOnConcernsFor(screen_Map, skill_Exploring);

    // 5, 6. Food from the gods: in the first year, and when the coming year looks lean, the
    // first food blessing not active.
    say(game.year() == 1, best(skill_Food),
        QStringLiteral("We need the help of the gods to ensure enough food. Sacrifice to learn the food blessings, and "
                       "build shrines."));
    // The limit is inclusive: an expected 219 brings the advice, 220 does not.
    if (us.expectedFood() <= 219) {
        // Chosen before the loop, because the speaker does not depend on which blessing turns out
        // to be missing.
        const Speaker husbandman = seat(us.availableRingMemberWithBest(skill_Husbandry));
        for (const FoodBlessing& blessing : kFoodBlessings) {
            const QString key = QString::fromUtf8(blessing.key);
            if (us.blessingActive(key)) continue;
            // A blessing the chapter lacks, or gives to no deity it has, is not asked for.
            const int giver = deityOfBlessing(key);
            // Skipping with continue lets the next blessing in the table have its chance; a break
            // here would silence the row because of one entry without a giver.
            if (deityName(giver).isNull()) continue;
            // Both variables must be set before say(), whose text names them. The variable g is
            // shared by many rows, so each row that names a deity sets it afresh instead of
            // relying on what an earlier one left.
            Game::setVariableToValue(QStringLiteral("g"), OSLValue::valueWithDeity(giver));
            Game::setVariableToString(QStringLiteral("b"), QString::fromUtf8(blessing.name));
            // A known blessing needs just a sacrifice for its effect; an unknown one must first be
            // learned through Mysteries, so the advice changes with it.
            say(us.blessingKnown(key), husbandman,
                QStringLiteral("We need <g>’s <b> to <boost our food production/help feed ourselves>.")) ||
                say(true, husbandman, QStringLiteral("Sacrifice to <g> for Mysteries, so we can learn <b>."));
            // Stops after one request, so a clan lacking all five blessings hears about the first
            // that has a named giver and not the rest.
            break;
        }
    }

    // 7. The upkeep of the temples.
    giveTempleMaintenanceAdviceFor(screen_Magic);

    // 8. A deity with blessings, else with stories, still to learn.
    QList<int> mysteries = us.deitiesWithMysteriesRemainingIncludingMyths(false);
    // Recorded before the list may be refilled with myths included; afterwards the list alone
    // could no longer tell which wording fits.
    const bool blessingsLeft = !mysteries.isEmpty();
    if (!blessingsLeft) mysteries = us.deitiesWithMysteriesRemainingIncludingMyths(true);
    if (!mysteries.isEmpty()) {
        // The pick is random, so repeated visits can name different deities. It is made inside the
        // check that the list is not empty.
        Game::setVariableToValue(QStringLiteral("g"), OSLValue::valueWithDeity(randomElement(mysteries)));
        QString text = blessingsLeft ? QStringLiteral("We <still don’t know all of/haven’t learned all of/can still learn "
                                                      "one of> <g>’s blessings.")
                                     : QStringLiteral("<We can deepen our knowledge of/There is still more we can learn "
                                                      "from> <g>.");
        // Adds a second sentence to whichever wording was chosen, hence the leading space in the
        // text. Both tests must hold, and a concern level of exactly 0 is enough.
        if (us.ritualMagic() >= 1 && us.levelOfConcern(concern_RitualMagicStress) >= 0)
            text += QStringLiteral(" <We devoted clan magic to rituals/During Sacred Time, we emphasized rituals>, so "
                                   "<he/she> is more likely to answer a sacrifice.");
        say(true, best(skill_Magic), text);
    }

    // 9. The clan's magic, and whether a ritual spent it.
    {
        const Speaker magician = seat(us.availableRingMemberWithBest(skill_Magic));
        const int magic = us.magic();
        const bool ritual = us.wasRitualPerformedThisYear();
        // The ladder relies on its order. Zero is tested first, then below zero, so the later test
        // for 2 or less is there for 1 and 2. At each level the ritual wording precedes the plain
        // one. For example, magic of -1 without a ritual fails the first three tests and takes the
        // fourth, while magic of 3 after a ritual passes down to the seventh.
        say(magic == 0 && ritual, magician,
            QStringLiteral("Our clan magic is <exhausted/depleted> because we just <performed/enacted> <a Gods War/an "
                           "Otherworld> ritual.")) ||
            say(magic == 0, magician,
                QStringLiteral("Our clan magic is <exhausted/depleted>. We won’t be able to use it in emergencies, "
                               "Otherworld rituals, or raids.")) ||
            say(magic < 0 && ritual, magician,
                QStringLiteral("Our clan magic is seriously depleted because we just <performed/enacted> <a Gods War/an "
                               "Otherworld> ritual.")) ||
            say(magic < 0, magician,
                QStringLiteral("Our clan magic is seriously depleted. We won’t be able to use it in emergencies or raids, "
                               "and can’t ride to the Gods War.")) ||
            say(magic <= 2 && ritual, magician,
                QStringLiteral("Clan magic is at an adequate level, in case something comes up.")) ||
            say(magic <= 2, magician,
                QStringLiteral("Clan magic is at an adequate level, in case something comes up or we <want to enact an "
                               "Otherworld ritual/want to ride to the Gods War/wish to perform a ritual this year>.")) ||
            say(ritual, magician,
                QStringLiteral("We have plenty of clan magic. We should be able to <devote more to various rituals/use more "
                               "of it> next Sacred Time.")) ||
            say(true, magician,
                QStringLiteral("We have plenty of clan magic. This would help us <enact an Otherworld ritual/if we choose to "
                               "ride to the Gods War/perform a ritual>. Or we could <devote more to various rituals/use "
                               "more of it> next Sacred Time."));
    }

    // 10. The omen the clan heeds.
    const int omen = us.omenOfConcern();
    if (omen == concern_ExploreSkelmOmen) {
        say(true, best(skill_Exploring),
            QStringLiteral("I think the omens meant we should explore the Skelm Mountains, to the north."));
    } else if (omen == concern_ShouldSearchSpirits) {
        say(true, best(skill_Exploring),
            QStringLiteral("Let’s not forget to take advantage of the omens that said spirit-seeking would be "
                           "auspicious."));
    } else if (omen == concern_IncreaseTreasuresOmen) {
        say(true, best(skill_Magic), QStringLiteral("We can gain treasures by successfully completing many Otherworld rituals."));
    } else if (omen == concern_LearnSomethingOmen && !mysteries.isEmpty()) {
        // Drawn anew, so the deity named here may differ from the one in the mysteries remark
        // above.
        Game::setVariableToValue(QStringLiteral("g"), OSLValue::valueWithDeity(randomElement(mysteries)));
        say(true, best(skill_Magic),
            QStringLiteral("<The ancestors are right/As always, we should listen to our ancestors>. <We should learn more "
                           "blessings/It’s time to learn another blessing>. Sacrifice to <g> for Mysteries."));
    } else if (omen == concern_MoreSpiritsOmen) {
        say(true, religionOrBest(Galdric::kShamanDeity, skill_Magic),
            QStringLiteral("This is definitely a good time to go spirit hunting."));
    }

    // 11, 12. The wounded, else the sick: the healer's blessings and the healing spirit.
    const QString healingSpirit = QStringLiteral("Healing");
    // Worked out once for both branches: the spirit must be known and must not be busy with a
    // recent bargain, or advising another bargain would be pointless.
    const bool healingSpiritAtHand =
        us.spiritKnowledge(healingSpirit) != 0 && !us.haveRecentlyBargainedWith(healingSpirit);
    // Wounds come before sickness: if the clan has both concerns, only the remarks about the
    // wounded are made. Here the blessing is spoken of first and the spirit second.
    if (us.haveConcern(concern_WoundsWarning)) {
        Game::setVariableToValue(QStringLiteral("g"), OSLValue::valueWithDeity(Galdric::kHealerDeity));
        // Knowing the blessing decides between sacrificing for healing and sacrificing to learn
        // it.
        say(us.blessingKnown(QStringLiteral("Healing")), best(skill_Leadership),
            QStringLiteral("Many <clan members/people> are wounded. We should sacrifice to <g> for healing.")) ||
            say(true, best(skill_Leadership),
                QStringLiteral("Many <clan members/people> are wounded. We should sacrifice to <g> to learn her Healing "
                               "blessing."));
        say(healingSpiritAtHand, religionOrBest(Galdric::kShamanDeity, skill_Magic),
            QStringLiteral("Many <clan members/people> are wounded. <Let’s/We should/I should> bargain with the Healing "
                           "spirit to fix them."));
    } else if (us.haveConcern(concern_SicknessWarning)) {
        // The spirit comes before the blessing in this branch, so the follower or magician is
        // picked ahead of the best leader.
        say(healingSpiritAtHand, religionOrBest(Galdric::kShamanDeity, skill_Magic),
            QStringLiteral("Many <clan members/people> are <sick/ill>. <Let’s/We should/I should> bargain with the Healing "
                           "spirit to fix them."));
        Game::setVariableToValue(QStringLiteral("g"), OSLValue::valueWithDeity(Galdric::kHealerDeity));
        say(us.blessingKnown(QStringLiteral("Curing")), best(skill_Leadership),
            QStringLiteral("Many <clan members/people> are <sick/ill>. We should sacrifice to <g> for curing.")) ||
            say(true, best(skill_Leadership),
                QStringLiteral("Many <clan members/people> are <sick/ill>. We should sacrifice to <g> to learn her Curing "
                               "blessing."));
    }

    // 13. An Otherworld ritual due within two years, before the gods withhold their favour;
    // 14. sworn spirits due a bargain likewise.
    const Chapter& chapter = game.chapter();
    // Gives the whole periods of 11 since the last ride, less the chapter's limit, so it is
    // negative until the limit is reached. If the limit were 5, an elapsed time of 33 gives 3 - 5
    // = -2 and 54 gives 4 - 5 = -1, both inside the warning; at 55 the result is 0 and the warning
    // ends. A clan that never rode has 0 as its last ride and so is counted from time 0.
    const int ritualYears = (game.time() - us.lastOtherworld()) / 11 - chapter.yearsWithoutRitualsLeadsToDisfavor();
    // The time since the last ride reads by what the clan has done: a clan that never rode has
    // not been in the land for years.
    const int yearsSinceRide = (game.time() - us.lastOtherworld()) / kTurnsPerYear;
    // Zero stands for never having ridden and must be tested before the elapsed years, which mean
    // nothing without a ride.
    const QString sinceRide = us.lastOtherworld() == 0 ? QStringLiteral("We have not yet ridden to the Other Side to visit the gods.")
                              : yearsSinceRide >= 2    ? QStringLiteral("It’s been years since we rode to the Other Side to visit the gods.")
                                                       : QStringLiteral("It’s been a year since we rode to the Other Side to visit the gods.");
    // Equality with -2 and -1 keeps this to the two periods just before the limit; earlier it
    // would be premature, and later the threat of what will happen no longer fits.
    say(ritualYears == -2 || ritualYears == -1, best(skill_Magic),
        sinceRide + QStringLiteral(" If we don’t perform such a ritual fairly soon, they will withhold favor from us."));
    // Kept at this level because the row on sworn spirits reads the same list.
    const QStringList spirits = us.spiritsKnownExceptRaven();
    // A clan without these spirits has no one to neglect, so the time since its last bargain is
    // not even looked at.
    if (!spirits.isEmpty()) {
        const int bargainYears = (game.time() - us.lastBargain()) / 11 - chapter.yearsWithoutBargainLeadsToStress();
        say(bargainYears == -2 || bargainYears == -1, religionOrBest(Galdric::kShamanDeity, skill_Magic),
            QStringLiteral("We have spirits sworn to help us, but haven’t asked them to do so <recently/for some time>. "
                           "They will become peevish if we continue to ignore them."));
    }

    // 15, 16. Whether the worshipers can sustain another holy place.
    const bool room = us.worshipPoints() >= us.worshipPointsUsed() + 5;
    if (!room) {
        sayWorshipSustainsNoMore();
    } else {
        say(true, trait(trait_GodSeeker),
            QStringLiteral("The more temples and shrines we build, the more likely the gods will visit."));
    }

    // 17. A known deity whose holy place can grow now, or once more of its blessings are known:
    // the magician's own deity when it is one of them.
    if (room) {
        QList<int> candidates;
        // Takes deities whose place can grow now (1) or after more learning (-3); the rest are
        // dropped here, so the code below need tell apart just these two.
        for (const int deity : us.deities(1))
            if (const int code = templeCodeFor(deity); code == 1 || code == -3) candidates.append(deity);
        // A value of -1 means there is no one to speak, whether for want of a deity or of a free
        // member. It must be ruled out before the seat is used to look up a person.
        const int magician = candidates.isEmpty() ? -1 : us.availableRingMemberWithBest(skill_Magic);
        if (magician != -1) {
            const int own = us.ringMember(magician)->deity();
            // Prefers the speaker's own deity even when others could grow too; otherwise any
            // candidate may be drawn.
            const int deity = candidates.contains(own) ? own : randomElement(candidates);
            Game::setVariableToValue(QStringLiteral("g"), OSLValue::valueWithDeity(deity));
            // Since candidates carry 1 or -3, false here means that more blessings must be learned
            // first.
            const bool now = templeCodeFor(deity) == 1;
            const int size = us.templeSize(deity);
            // Size chooses the kind of holy place and the flag chooses between acting now and
            // learning first. A shrine (size 1) with code -3, for instance, gives the advice to
            // sacrifice for mysteries so as to improve the shrine or build a temple.
            const QString text =
                size == 2 ? (now ? QStringLiteral("We can enlarge our temple to <g>.")
                                 : QStringLiteral("Once we learn more of <g.null><his/her> mysteries, we can enlarge our "
                                                  "temple to <g>."))
                : size == 1
                    ? (now ? QStringLiteral("We could <improve our shrine/build a temple> to <g>.")
                           : QStringLiteral("We should sacrifice for mysteries, so we can <improve our shrine/build a "
                                            "temple> to <g>."))
                    : (now ? QStringLiteral("We should <consecrate/build> a shrine to <g>.")
                           : QStringLiteral("We should learn <g>’s mysteries, and then <consecrate/build> a shrine to "
                                            "<him/her>."));
            say(true, seat(magician), text);
        }
    }

    // 18. The sworn spirits, said by a follower of the spirits (seats 1 to 6), else a
    // trickster, else the best in myths; not in the trainer.
    if (!trainer) {
        // Searches in seat order and returns the first match, or -1 when there is none. The
        // empty-seat test precedes any use of the member, and those who already have advice are
        // passed over, so an earlier remark by a follower moves the choice along.
        const auto firstFreeOfReligion = [&us](int deity) {
            for (int s = 1; s <= 6; ++s)
                if (const Person* member = us.ringMember(s); member && !us.ringHasAdvice(s) && member->deity() == deity)
                    return s;
            return -1;
        };
        int speaker = firstFreeOfReligion(Galdric::kShamanDeity);
        if (speaker == -1) speaker = firstFreeOfReligion(Galdric::kTricksterDeity);
        if (speaker == -1) speaker = us.availableRingMemberWithBest(skill_Mythology);
        const Speaker p = seat(speaker);
        // The cases run from the most particular to the everyday: news of extra spirits outranks
        // even having none, because it tells the clan where to look.
        if (variable(QStringLiteral("extraSpirits"))->isNonZero()) {
            say(true, p,
                QStringLiteral("We should take advantage of the information from the Asphira, and search for the spirits "
                               "they told us about."));
        } else if (spirits.isEmpty()) {
            say(true, p, QStringLiteral("We have no sworn spirits. Send out an expedition to find some."));
        } else if (game.time() - us.spiritUseComplaint() < 12) {
            say(true, p, QStringLiteral("It wouldn’t hurt to have more sworn spirits. An expedition could find another."));
        } else {
            // The empty list was handled two cases above, so there is a spirit to pick from. One
            // draw serves all three alternatives, which keeps the name and the bargain test about
            // the same spirit.
            const QString spirit = randomElement(spirits);
            Game::setVariableToString(QStringLiteral("s"), spirit);
            const bool bargained = us.haveRecentlyBargainedWith(spirit);
            // The single-spirit case must come first, since the next line offers to deal with
            // another one and would be false for a clan that has just this spirit.
            say(bargained && spirits.size() == 1, p,
                QStringLiteral("The <s> spirit is still fulfilling its bargain. But it’s our only spirit.")) ||
                say(bargained, p,
                    QStringLiteral("The <s> spirit is still fulfilling its bargain. We can deal with another one.")) ||
                say(true, p, QStringLiteral("We should bargain with the <s> spirit to gain its <help/power/aid>."));
        }
    }

    // 19. The members still silent, by temperament; one of those who can bargain well.
    bool bargainerSpoke = false;
    // Each member gets at most one remark, from the first test that fits. A member who matches an
    // earlier trait does not use up the bargainer's turn, and a trait_AntiRam member goes on to
    // the later tests when there is no room for another shrine.
    forEachSilentMember([&](const Person& member, const Speaker& here) {
        if (member.hasTrait(trait_GoldenCity)) {
            say(true, here, QStringLiteral("In the Golden City we did not have spirits."));
        } else if (member.hasTrait(trait_AntiRam) && room) {
            say(true, here,
                QStringLiteral("We should not neglect our deities. More shrines will strengthen them against the "
                               "<Ram/Storm> gods."));
        } else if (member.hasTrait(trait_Teamwork)) {
            say(true, here, QStringLiteral("More allies will help us support more temples."));
        } else if (member.bargaining() >= 3.0 && !bargainerSpoke) {
            say(true, here,
                QStringLiteral("It will cost us less each year to have a shrine, rather than sacrifice to gain the "
                               "attention of a god."));
            bargainerSpoke = true;
        }
    });

    // 20. Holy places, or the spirits when no more can be sustained; 21. food from the gods.
    say(room, best(skill_Magic), QStringLiteral("Building shrines or temples would give us a stronger connection to the divine.")) ||
        say(true, religionOrBest(Galdric::kShamanDeity, skill_Magic),
            QStringLiteral("We cannot sustain more shrines, so we should look to our spirits."));
    // Looks at whether any food blessing is active and not at the expected harvest, so it can be
    // said in a good year too.
    say(us.foodBlessingsActive() == 0, best(skill_Food),
        QStringLiteral("The gods and goddesses can help feed us, if we ask them."));

    // 22. The members still silent whose own deity's holy place could grow.
    for (int s = 1; s <= kMaxRing; ++s) {
        const Person* member = us.ringMember(s);
        // The loop goes over seats itself, so it must do its own checks: an empty seat has no
        // deity to read, and a member with advice has already spoken. Any code other than 0 lets
        // the complaint through, so it does not depend on worship room.
        if (!member || us.ringHasAdvice(s) || templeCodeFor(member->deity()) == 0) continue;
        Game::setVariableToValue(QStringLiteral("g"), OSLValue::valueWithDeity(member->deity()));
        say(true, seat(s), QStringLiteral("We are not giving <g> enough <respect/honor>."));
    }

    // 23. No sworn spirit at work.
    say(us.spiritBargainsInEffect() == 0 && !trainer, religionOrBest(Galdric::kShamanDeity, skill_Magic),
        QStringLiteral("None of our sworn spirits are helping us right now."));
}

// Says that worship is at its limit and what would raise it. It does not test the limit itself, so
// call it only after finding that there is no room.
void AdviceGaldric::sayWorshipSustainsNoMore()
{
    const PlayerClan& us = m_clan;
    // With the Worship venture already running, suggesting it would be no help, so this wording
    // offers allies or relics; the alternative names the venture.
    say(us.ventureIsInEffect(QStringLiteral("venture_Worship")), best(skill_Magic),
        QStringLiteral("We have as many shrines and temples as our worshipers can sustain. We could support another if "
                       "we had more allies, or found holy relics.")) ||
        say(true, best(skill_Magic),
            QStringLiteral("We have as many shrines and temples as our worshipers can sustain. We could support another "
                           "if we performed the Worship venture, or had more allies."));
}
