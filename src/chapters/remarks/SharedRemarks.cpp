// The remarks several screens share: banditry, the Quelmir question, early and later ventures,
// the clan's standing among the Riders, the members kept from missions, the council's families,
// the raid omens, the raiding season and the clan's promises, temple upkeep and the ventures
// under way. Each row is a condition, a speaker and a remark, tried in order.
#include "chapters/remarks/AdviceGaldric.h"

#include "game/Concern.h"
#include "game/ConcernTypes.h"
#include "game/Game.h"
#include "game/Treasure.h"
#include "game/Venture.h"
#include "model/Clan.h"
#include "model/Person.h"
#include "model/PersonTraits.h"
#include "model/PersonTypes.h"
#include "playerclan/PlayerClan.h"
#include "script/Chapter.h"
#include "script/OSLValue.h"
#include "utilities/Dice.h"
#include "utilities/Log.h"
#include "utilities/RandomPicks.h"

using namespace speaker;

namespace {

// Zero is the script's way of saying "not set" here, so this serves both flags and lists of clans:
// a nonzero answer tells that the variable holds something, not that it holds a clan.
bool VariableIsNonZero(const QString& name) { return AdviceGaldric::variable(name)->isNonZero(); }

// Tests membership rather than equality, so a variable that holds several people matches each of
// them. The person is wrapped in a temporary script value for the comparison.
bool VariableHoldsPerson(const QString& name, const Person& person)
{
    const OSLValuePtr value = AdviceGaldric::variable(name);
    // The type test comes first, so a variable that holds anything but people answers false
    // without the membership test being run.
    return value->isPerson() && value->containsValue(OSLValue::valueWithPerson(&person, person.index()));
}

// The seat the person sits in; -1 off the council.
int SeatOf(const PlayerClan& clan, const Person* person)
{
    // Null is accepted so that callers can pass the result of a person lookup straight in. It
    // gives the same -1 as a person who has no seat.
    if (!person) return -1;
    // Seats count from 1 up to and including kMaxRing. The seat holds a person's index, not a
    // pointer, so the match is made on the index.
    for (int seat = 1; seat <= kMaxRing; ++seat)
        if (clan.ring(seat) == person->index()) return seat;
    return -1;
}

}  // namespace

// --- Banditry, the Quelmir question ------------------------------------------------------------------

void AdviceGaldric::giveBanditryAdviceIncludingLow(bool includeLow)
{
    const int scout = m_clan.availableRingMemberWithBest(skill_Exploring);
    // With no scout available there is nobody to speak either remark, so both are dropped, the
    // reassuring one included.
    if (scout == -1) return;
    const bool threat = Game::integerVariable(QStringLiteral("banditThreat")) > 0;
    // The || chain runs the second say only while the first returns false, so at most one of the
    // two is made. A caller that passes includeLow as false hears about bandits only when the
    // threat is above 0.
    say(threat, seat(scout),
        QStringLiteral("<The valley is {plagued\\infested} with bandits/Bandits pose a threat to our missions/Bandits "
                       "are becoming a real threat>. We could assign a larger escort, or first devote some time to "
                       "scouring the area for bandits.")) ||
        say(includeLow, seat(scout), QStringLiteral("<We should be safe from bandits/The threat of banditry is low>."));
}

// Picks a single remark from the value of quelmir, once the cases that silence the subject are out
// of the way. The speaker is chosen once and shared by the whole chain, so a change to that choice
// affects each state alike.
void AdviceGaldric::giveQuelmirAdvice()
{
    const int quelmir = Game::integerVariable(QStringLiteral("quelmir"));
    // Silence is the rule when the question has not come up (0), when the truce holds, or when
    // either union variable is nonzero. These tests stand before the script variable is set, so a
    // silenced call leaves "t" untouched.
    if (quelmir == 0 || Game::booleanVariable(QStringLiteral("schismTruce")) ||
        Game::integerVariable(QStringLiteral("believerUnion")) != 0 ||
        Game::integerVariable(QStringLiteral("rejecterUnion")) != 0)
        return;
    Game::setVariableToString(QStringLiteral("t"), m_clan.templeSize(103) == 2 ? QStringLiteral("temple")
                                                                                : QStringLiteral("shrine"));
    const Speaker priest = religionOrBest(103, skill_Prophecy);
    // Matters only in state 2, where it separates having spread the Revelation from having merely
    // attempted it. One nonzero list, of either believers or rejecters, is enough.
    const bool spread = VariableIsNonZero(QStringLiteral("quelmirBelieverClans")) ||
                        VariableIsNonZero(QStringLiteral("quelmirRejecterClans"));
    // Order counts for the two rows of state 2: the one that also needs spread must stay ahead of
    // the plain one, which would otherwise match first. With quelmir at 2 and both lists zero, the
    // chain falls through to "We attempted". State 4 also needs its scene to have been used, and a
    // value without a row, such as 7, passes without a remark.
    say(quelmir == 1, priest, QStringLiteral("We keep the Quelmir Revelation as our holy secret.")) ||
        say(quelmir == 2 && spread, priest, QStringLiteral("We spread the Quelmir Revelation.")) ||
        say(quelmir == 2, priest, QStringLiteral("We attempted to spread the Quelmir Revelation.")) ||
        say(quelmir == 3, priest, QStringLiteral("We oppose the Quelmir Heresy.")) ||
        say(quelmir == 4 && sceneWasUsed(QStringLiteral("scene_73BremmadinMovesOn")), priest,
            QStringLiteral("We don’t pay much mind to the story of Quelmir.")) ||
        say(quelmir == 5, priest,
            QStringLiteral("We are willing to share the secrets of the Quelmir Revelation in exchange for a gift.")) ||
        say(quelmir == 6, priest, QStringLiteral("We accept the Quelmir Revelation.")) ||
        say(quelmir == 8, priest, QStringLiteral("We are open to hearing more about Quelmir."));
}

// --- Ventures ---------------------------------------------------------------------------------------

void AdviceGaldric::giveEarlyVentureAdvice()
{
    // Separates "let us do it now" from "we must wait until next year" for both fields and
    // pastures.
    const bool canStart = m_clan.canNowPerformVentureWithID(QString());
    const bool smallFields = m_clan.levelOfConcern(concern_SmallFields) >= 1;
    const bool smallPastures = m_clan.levelOfConcern(concern_SmallPastures) >= 1;
    const bool unfinishedHouses = m_clan.levelOfConcern(concern_UnfinishedHouses) >= 1;
    // Houses are judged by wealth instead of by whether a venture can start: 25 goods gives the
    // remark about finishing them now, 24 the one about setting wealth aside.
    const bool goodsForHouses = m_clan.goods() >= 25;
    // Fields come before pastures, and pastures before houses, with at most one remark from the
    // chain. In each pair the row with the extra condition stands first, so the plain row is
    // reached as the "not yet" version. Swapping a pair would hide the version that can be acted
    // on.
    say(smallFields && canStart, best(skill_Farming),
        QStringLiteral("I would be happy to lead the entire clan in <preparing more/expanding our> fields.")) ||
        say(smallFields, best(skill_Farming),
            QStringLiteral("When we can start another venture next year, I would be happy to lead the entire clan in "
                           "<preparing more/expanding our> fields.")) ||
        say(smallPastures && canStart, best(skill_Herding),
            QStringLiteral("Our <animals need/herds need/livestock needs> more <pastures to graze in/pasture land>.")) ||
        say(smallPastures, best(skill_Herding),
            QStringLiteral("Although our <animals need/herds need/livestock needs> more <pastures to graze in/pasture "
                           "land>, we will have to wait until next year to clear more <land/pastures>.")) ||
        say(unfinishedHouses && goodsForHouses, best(skill_Leadership),
            QStringLiteral("<People have lived with partially done houses long enough/It’s time for the clan to finish "
                           "their houses>.")) ||
        say(unfinishedHouses, best(skill_Leadership),
            QStringLiteral("<As soon as we have enough wealth, we should set the clan to finishing our houses/We should "
                           "be sure to set aside enough wealth to finish our houses>."));
    // Stands outside the chain, so it is tried whatever was said above, and may follow a remark
    // about pastures or houses.
    say(m_clan.levelOfConcern(concern_FieldsStress) >= 1, best(skill_Farming),
        QStringLiteral("It is time <to prepare new fields/to turn some of our pastures into fields>."));
}

// Returns whether a venture was suggested, for the caller to act on. Unlike the early advice, the
// rows here are not alternatives: each one that applies is tried, so several members can speak up
// in one call.
bool AdviceGaldric::giveVentureAdvice()
{
    // Scant food counts as a suggestion from the start, whatever the say on the next line returns.
    bool suggested = m_clan.foodIsScant();
    say(m_clan.foodIsScant(), best(skill_Food), QStringLiteral("To help feed the clan, we could send out <hunters/foragers>."));
    // One possible suggestion. The speaker is held as a skill and turned into a person only when
    // the row is tried, which lets the same loop serve both tables below.
    struct VentureRow {
        bool condition;
        int skill;
        QString remark;
    };
    // The table is built afresh on each call and its conditions are all worked out here, before
    // the first row is spoken. It can't be made static, or the answers of the first call would
    // stick for the rest of the game.
    const VentureRow rows[] = {
        {sceneWasUsed(QStringLiteral("scene_355TimeToBuild")) && !m_clan.clanHallComplete(), skill_Leadership,
         QStringLiteral("We should complete preparing our clan hall.")},
        {canPerformVenture(QStringLiteral("venture_RestorePastures")), skill_Food,
         QStringLiteral("We can try restoring our pastures, if we don’t want our herds to starve.")},
        {canPerformVenture(QStringLiteral("venture_RestoreReputation")), skill_Diplomacy,
         QStringLiteral("We can send out diplomats to improve our reputation among our neighbors.")},
        {canPerformVenture(QStringLiteral("venture_ReligiousDenounce")), skill_Mythology,
         QStringLiteral("We should send out our <most devout/most pious> speakers to denounce the Quelmir heresy.")},
        {canPerformVenture(QStringLiteral("venture_ReligiousSpread")), skill_Mythology,
         QStringLiteral("We should send out our <most devout/most pious> speakers to spread the word about Quelmir.")},
    };
    // No break after a success: later rows still get their turn. Only a remark that say accepts
    // sets the flag, so a condition that holds is not enough by itself.
    for (const VentureRow& row : rows)
        if (say(row.condition, best(row.skill), row.remark)) suggested = true;
    // The wording that contains <marvel> may be used only when the variable holds something to put
    // there; otherwise the general wording is chosen.
    const bool marvel = VariableIsNonZero(QStringLiteral("marvel"));
    // Needs at least one ticket, and is held back while the sharing venture is already in effect,
    // so that the clan isn't urged to start what it is doing.
    if (say(Game::integerVariable(QStringLiteral("explorationTickets")) >= 1 &&
                !m_clan.ventureIsInEffect(QStringLiteral("venture_ShareExploration")),
            best(skill_Exploring),
            marvel ? QStringLiteral("Other clans would be interested to hear about <marvel>. Let’s share what we learned "
                                    "by exploring. We can set everyone to this venture.")
                   : QStringLiteral("Other clans would be interested to hear what we learned by exploring. They will be "
                                    "impressed and might <share what they have found/tell us a few things in return>. I "
                                    "suggest a venture.")))
        suggested = true;
    // This remark leaves the return value alone: a call in which only the bandits are mentioned
    // still returns false.
    say(Game::integerVariable(QStringLiteral("banditThreat")) >= 1, best(skill_Exploring),
        QStringLiteral("Scouring the valley for bandits will make all our missions safer."));
    // Everything below recommends the Ceremony venture, so when it can't be performed the function
    // ends here with the answer gathered so far.
    if (!canPerformVenture(QStringLiteral("venture_Ceremony"))) return suggested;
    const int omen = m_clan.omenOfConcern();
    // Low magic and an omen can both call for the ceremony, so the first row may be followed by
    // one of the others. The two omen rows compare the same single value and can't both apply.
    const VentureRow ceremony[] = {
        {m_clan.magic() <= 0, skill_Magic, QStringLiteral("Our clan magic is low, so we should perform the Ceremony venture.")},
        {omen == concern_QuestingGoodOmen, skill_Magic,
         QStringLiteral("This is a good year to ride to the Gods War, but we can help our chances by first performing the "
                        "Ceremony venture.")},
        {omen == concern_VisitOtherworldOmen, skill_Magic,
         QStringLiteral("To help with a ride to the Other Side, we should perform the Ceremony venture.")},
    };
    for (const VentureRow& row : ceremony)
        if (say(row.condition, best(row.skill), row.remark)) suggested = true;
    return suggested;
}

// Speaks of the year's omens first and then lets members with a certain trait or religion add
// their own view. Apart from the omen chain the remarks are independent of one another.
void AdviceGaldric::giveVentureAdvicePart2()
{
    const bool foraging = canPerformVenture(QStringLiteral("venture_ForageForFood"));
    // Trapping for fur counts as hunting, so a chapter that offers only that venture still gets
    // the hunting omens. The favorable remark accordingly mentions both food and furs.
    const bool hunting = canPerformVenture(QStringLiteral("venture_HuntForFood")) ||
                         canPerformVenture(QStringLiteral("venture_TrapForFur"));
    const int omen = m_clan.omenOfConcern();
    // An omen is spoken of only when a venture it bears on can be performed. A foraging omen in a
    // year without the foraging venture passes in silence, and the hunting rows then fail on the
    // omen itself.
    say(omen == concern_ForagingBadOmen && foraging, best(skill_Foraging),
        QStringLiteral("Foraging is harder than usual this year.")) ||
        say(omen == concern_ForagingGoodOmen && foraging, best(skill_Foraging),
            QStringLiteral("This is the perfect year to forage.")) ||
        say(omen == concern_HuntingBadOmen && hunting, best(skill_Hunting),
            QStringLiteral("The omens suggest we should not hunt.")) ||
        say(omen == concern_HuntingGoodOmen && hunting, best(skill_Hunting),
            QStringLiteral("This is a good year to hunt for food or furs."));
    // Depends on no venture or omen; the only requirement is a speaker with the trait.
    say(true, trait(trait_Arbitrary), QStringLiteral("Emphasize <hunting/foraging/archery>, I always say."));
    // The trading and foraging ventures are spoken of only where the chapter has them.
    const bool trading = canPerformVenture(QStringLiteral("venture_Trade"));
    say(trading, religion(10), QStringLiteral("Let’s start a venture and send out many traders."));
    say(trading, trait(trait_Miser), QStringLiteral("The Trade venture will increase our wealth."));
    // Calls for guarding the goats only when that venture can be performed. The next line speaks
    // to the same fondness without naming a venture, and so carries no condition.
    say(canPerformVenture(QStringLiteral("venture_GuardHerds")), trait(trait_GoatFan), QStringLiteral("Guard the goats!"));
    say(true, trait(trait_GoatFan), QStringLiteral("Make sure the herders spend special attention on our goats."));
    say(foraging, religion(104), QStringLiteral("A Foraging venture never hurts."));
}

// Lets a seated member who leads a venture say so. For each venture it walks the seats and looks
// for the one that holds the leader's index; a leader off the council matches no seat and nothing
// is said.
void AdviceGaldric::giveVentureCoordinationAdvice()
{
    // A venture this chapter does not define has no name to speak of: it is left out.
    for (const auto& venture : m_clan.ventures()) {
        if (!venture->venture()) continue;
        for (int s = 1; s <= kMaxRing; ++s) {
            // A seat that already has advice is passed over, so this filler never competes with a
            // remark made earlier. For the same reason, calling this function before the weightier
            // advice would change who says what.
            if (m_clan.ringHasAdvice(s) || m_clan.ring(s) != venture->leader) continue;
            // The variable "v" is shared by all the ventures in the loop, so it has to be set
            // right before the remark that names it.
            Game::setVariableToString(QStringLiteral("v"), venture->venture()->name());
            say(true, seat(s), QStringLiteral("I’m currently <organizing/leading/coordinating> the <v> venture."));
        }
    }
}

// --- The clan's standing among the Riders -------------------------------------------------------------

void AdviceGaldric::giveGestaltAdvice()
{
    // Has to come before the reads below, so that anything the script changes is seen by them.
    runPrefixScript();
    // Read as three levels: 0 is poor, 2 is fair, and any other value counts as good. The numbers
    // are not in order of merit, so don't replace the equality tests with comparisons.
    const int gestalt = Game::integerVariable(QStringLiteral("saskaronGestalt"));
    // After a recent cataclysm small herds are not held against the clan: scant herds then count
    // as if there were nothing to say about them.
    const bool smallHerds = m_clan.herdsAreScant() && !Game::booleanVariable(QStringLiteral("cataclysmIsRecent"));
    const QString low =
        QStringLiteral("<Overall/In general/As a whole>, other Rider clans <hold us in little regard/think poorly of us>.");
    const QString fair = QStringLiteral(
        "Our <prestige within/{general\\overall} respect among/standing with> Rider clans is <reasonable/fair>.");
    const QString good =
        QStringLiteral("Our <prestige within/{general\\overall} respect among/standing with> Rider clans is good.");
    QString text;
    // At most one clause about wealth follows the opening sentence. Small herds are mentioned at
    // each level, but surpluses only at the good one, where herds are tried before goods. With
    // gestalt 1, large herds and plenty of goods, only the herds are praised.
    if (gestalt == 0) text = smallHerds ? low + QStringLiteral(" Nor are they impressed by our small herds.") : low;
    else if (gestalt == 2) text = smallHerds ? fair + QStringLiteral(" But they are not impressed by our small herds.") : fair;
    else if (smallHerds) text = good + QStringLiteral(" But they are not impressed by our small herds.");
    else if (m_clan.herdsAreSurplus()) text = good + QStringLiteral(" And our large herds also help our reputation.");
    else if (m_clan.goodsAreSurplus()) text = good + QStringLiteral(" Our store of wealth also helps our reputation.");
    else text = good;

    // What differs between the believers' side and the rejecters' side: the variable with the
    // like-minded clans, the words that describe them, the variable with their opinion, and the
    // sentence for when there are none. Keeping these together lets one block of code serve both
    // sides.
    struct Group {
        const char* clans;
        const char* phrase;
        const char* gestalt;
        const char* alone;
    };
    static const Group kBelievers = {"quelmirBelieverClans", "<accept/acknowledge> the Quelmir Revelation",
                                     "believerGestalt",
                                     " <Sadly/Unfortunately> no other clans believe the Quelmir Revelation."};
    static const Group kRejecters = {"quelmirRejecterClans", "reject the Quelmir heresy", "rejecterGestalt",
                                     " <Sadly/Unfortunately> no other clans oppose the Quelmir Heresy."};
    const int attitude = m_clan.quelmirAttitude();
    // Only an attitude of 1 or -1 takes a side. Any other value leaves the pointer null and the
    // remark ends with the general opinion.
    const Group* group = attitude == 1 ? &kBelievers : attitude == -1 ? &kRejecters : nullptr;
    if (group) {
        const OSLValuePtr clans = AdviceGaldric::variable(QString::fromLatin1(group->clans));
        // Asks for the type first, so a variable that holds no clans counts as 0 instead of being
        // counted as something else.
        const int count = clans->isClan() ? clans->count() : 0;
        const QString phrase = QString::fromLatin1(group->phrase);
        // The sentences speak of clans in the plural, so they need at least two. A list of exactly
        // one clan adds nothing: it is too few for this branch and isn't zero for the other.
        if (count > 1) {
            const int groupGestalt = Game::integerVariable(QString::fromLatin1(group->gestalt));
            // The group's opinion picks the sentence and the clan's overall standing picks the
            // word that joins it on. A group at 0 gets "But" after a fair or good opening, yet
            // "The" after a poor one, where there is no contrast to draw. A well-disposed group
            // gets "At least" after a poor opening, a plain start after a fair one and "And" after
            // a good one.
            if (groupGestalt == 2)
                text += QStringLiteral(" We have a decent reputation within clans <who/that> %1.").arg(phrase);
            else if (groupGestalt == 0)
                text += (gestalt != 0 ? QStringLiteral(" But") : QStringLiteral(" The")) +
                        QStringLiteral(" clans <who/that> %1 don’t think well of us.").arg(phrase);
            else if (gestalt == 0)
                text += QStringLiteral(" At least the clans <who/that> %1 think well of us.").arg(phrase);
            else if (gestalt == 2)
                text += QStringLiteral(" Clans <who/that> %1 think well of us.").arg(phrase);
            else
                text += QStringLiteral(" And clans <who/that> %1 think well of us.").arg(phrase);
        } else if (clans->isZero()) {
            text += QString::fromUtf8(group->alone);
        }
    }
    // Opening, wealth clause and group sentence go out as one remark from one speaker, which is
    // why the text is built up in pieces instead of through several calls.
    say(true, best(skill_Diplomacy), text);
}

// --- Members kept from missions, the council's families -------------------------------------------------

void AdviceGaldric::giveIndividualAdviceInMission(bool inMission)
{
    const Person* tovik = variablePerson(QStringLiteral("tovik"));
    const Person* kethra = variablePerson(QStringLiteral("kethra"));
    // The null test must stay first, since the later tests use the pointer. Tovik also has to be
    // at home: while he is away, being kept from missions goes unmentioned.
    if (tovik && tovik->isHome() && VariableHoldsPerson(QStringLiteral("missionExclusion"), *tovik)) {
        const QString wedding = QStringLiteral("scene_131WeddingPlans");
        // Reasons are tried from the most to the least advanced: a wedding that is used or queued
        // wins over a proposal still in the queue, and the vague remark about his mood is left for
        // when neither explains it.
        if (sceneWasUsed(wedding) || isQueued(wedding)) {
            say(true, otherThan(tovik),
                QStringLiteral("Tovik is so distracted by his upcoming wedding that I wouldn’t want him representing the "
                               "clan right now."));
        } else if (isQueued(QStringLiteral("code_124ImbrelaProposal"))) {
            say(true, otherThan(tovik),
                QStringLiteral("Tovik is so distracted by thoughts of proposing to Imbrela that I wouldn’t want him "
                               "representing the clan right now."));
        } else {
            say(true, otherThan(tovik),
                QStringLiteral("Tovik has been <down at the mouth/acting moody> lately. He’s often away on long rides."));
            // Only in this last case does Tovik get to speak for himself. The -1 for a man off the
            // council must be kept out by the condition, and seat(own) is evaluated before say
            // sees that condition, so it is called with -1 too.
            const int own = SeatOf(m_clan, tovik);
            // The longer apology mentions representing the clan, which fits only when a mission is
            // being planned. Outside one, or if the first say returns false, the short version is
            // tried.
            say(own != -1 && inMission, seat(own),
                QStringLiteral("<I’m sorry, I/I/I apologize, but I> have too <much to think about/many other things on my "
                               "mind> <lately/these days/just now>. I wouldn’t be able to represent <the clan/the "
                               "{.plural}> <properly/at all well>.")) ||
                say(own != -1, seat(own), QStringLiteral("<I’m sorry, I/I> have a lot <to think about lately/on my mind>."));
        }
    }
    // No test for being at home here, unlike Tovik. The two remarks below are separate, so another
    // member can give the reason and Kethra can grumble about it in the same call.
    if (kethra && VariableHoldsPerson(QStringLiteral("missionExclusion"), *kethra)) {
        say(true, otherThan(kethra), QStringLiteral("Kethra is with child, and shouldn’t go on missions."));
        const int own = SeatOf(m_clan, kethra);
        say(own != -1, seat(own),
            QStringLiteral("The midwives say I should not travel. I think they’re wrong, but I promised I’d listen."));
    }
    // Exploration has a list of its own, checked apart from the one for missions, so Tovik may be
    // named in either, both or neither.
    say(tovik && tovik->isHome() && VariableHoldsPerson(QStringLiteral("explorationExclusion"), *tovik),
        otherThan(tovik), QStringLiteral("Tovik shouldn’t go exploring right now. His mind wouldn’t be on it."));
}

// Gives one remark about what the council's make-up does for the clan's magic, spoken by the best
// available leader. A roll decides between the subject of families and that of deities, so
// repeated visits don't always hear the same thing.
void AdviceGaldric::giveMembershipAdvice()
{
    const int leader = m_clan.availableRingMemberWithBest(skill_Leadership);
    if (leader == -1) return;
    // On a 1 the talk is of families and the function returns before the deities are looked at; on
    // a 2 it goes on to them.
    if (Dice::rollSides(2) == 1) {
        // The boast about more magic also needs at least 1 magic to point to. With all seven
        // families seated but magic at 0, this call makes no remark, since the return below is
        // reached either way.
        if (m_clan.familiesOnRing() == 7)
            say(m_clan.magic() >= 1, seat(leader),
                QStringLiteral("Because <all seven families are represented on the {.council}/we have members of each of "
                               "the Seven Families on the {.council}>, we have more clan magic."));
        else
            say(true, seat(leader),
                QStringLiteral("Because <not all seven families are represented on the {.council}/we don’t have members of "
                               "each of the Seven Families on the {.council}>, we have less clan magic than we might."));
        return;
    }
    struct Area {
        int deity;
        const char* word;
    };
    // The order is the priority, as the first match ends the search. Deities 104 and 6 share a
    // word, so either one can lead to the same remark about rituals.
    static const Area kAreas[] = {{3, "crop"}, {4, "combat"}, {5, "Health"}, {104, "Wilds"}, {6, "Wilds"}, {105, "battle"}};
    const int speakerDeity = m_clan.ringMember(leader)->deity();
    int deity = 0;
    QString word;
    for (const Area& area : kAreas) {
        // The leader's own deity is passed over, so the example is someone else's worship. If the
        // leader follows 3 and another member follows 5, the crop row is skipped and "Health" is
        // chosen.
        if (m_clan.ringHasReligion(area.deity, false) && speakerDeity != area.deity) {
            deity = area.deity;
            word = QString::fromLatin1(area.word);
            break;
        }
    }
    // Tried only when no row of the table matched. The leader's own deity is not ruled out here
    // but in the lookup below, which then yields no worshipper and leads to the general line.
    if (deity == 0 && m_clan.ringHasReligion(109, false)) {
        deity = 109;
        word = QStringLiteral("exploration");
    }
    // The remark names the worshipper: without one it falls back to the general line.
    const Person* worshipper = deity != 0 && speakerDeity != deity ? m_clan.findPerson(m_clan.ringWhoIsReligion(deity)) : nullptr;
    // The three variables are filled only when there is a person to name, since the remark uses
    // all of them and the worshipper is dereferenced for the index.
    if (worshipper) {
        Game::setVariableToValue(QStringLiteral("g"), OSLValue::valueWithDeity(deity));
        Game::setVariableToPerson(QStringLiteral("w"), worshipper, worshipper->index());
        Game::setVariableToString(QStringLiteral("r"), word);
        say(true, seat(leader),
            QStringLiteral("<{.councilCap}/Council> members represent their deities. We can <conduct/perform> more <r> "
                           "rituals <thanks to {w}’s worship of {g}/because {w} worships {g}>."));
    } else {
        say(true, seat(leader),
            QStringLiteral("The membership of the <council/{.council}> lets us devote more magic to certain areas."));
    }
}

// --- Raids ----------------------------------------------------------------------------------------------

void AdviceGaldric::giveRaidOmenAdviceFor(int screen)
{
    // The clan has one omen of concern at a time, so at most one case speaks. The screen only
    // changes the wording, never whether an omen is mentioned.
    switch (m_clan.omenOfConcern()) {
    // Two independent remarks: one member asks for restraint, and a harsh one may answer back. The
    // wording for screen 28 makes plain that herds are covered by the request too.
    case concern_NoRaidOmen:
        say(true, religionOrBest(5, skill_Mythology),
            screen == 28 ? QStringLiteral("The White Goddess asked us not to raid. That includes raids on herds.")
                         : QStringLiteral("The White Goddess asked us not to raid. We should honor her respect for life."));
        say(true, trait(trait_Harsh),
            QStringLiteral("Lenvara is always going on about peacefulness. Why should we listen to her this year?"));
        break;
    // Three wordings, because the omen is good news for raids but beside the point for herds:
    // screen 28 is told that it doesn't apply.
    case concern_RaidLuckOmen:
        say(true, best(skill_Magic),
            screen == 5    ? QStringLiteral("Nothing in battle is certain, but the omens for raiding are <positive/favorable>.")
            : screen == 28 ? QStringLiteral("The omen didn’t really apply to herd raids.")
                           : QStringLiteral("Nothing in battle is certain, but the omens are certainly favorable."));
        break;
    case concern_CattleRaidLuckOmen:
        say(true, best(skill_Magic),
            screen == 28 ? QStringLiteral("No more than a dozen warriors and this raid should go well.")
                         : QStringLiteral("The omens spoke of successful herd raiding."));
        break;
    case concern_FreeRaidOmen:
        say(true, religionOrBest(502, skill_Magic),
            QStringLiteral("That omen about elk outracing a wolf is a good one for raiding."));
        break;
    // Only screen 5 has its own wording; the others, 28 included, share the more general warning.
    case concern_Ravens1Omen:
        say(true, best(skill_Combat),
            screen == 5 ? QStringLiteral("The omens suggest we will be raided. We should prepare for that, rather than <go "
                                         "raiding/send out a raiding party>.")
                        : QStringLiteral("If the omens about being raided are right, we might want to hold off on sending "
                                         "out warriors out."));
        break;
    // Omens that have no bearing on raids end up here and add nothing.
    default: break;
    }
}

// Goes through the reasons for and against raiding one after another: season, old scores,
// promises, pacts, bounties, omens, reputation and debts of gratitude. Each block stands by
// itself, but several reuse the same script variables, so a block must set its variables just
// before it speaks.
void AdviceGaldric::giveRaidSeasonAndPromiseAdvice(bool withSeason)
{
    Game& game = Game::sharedGame();
    // Without the season the value is 0, which has to differ from all four constants below for the
    // chain to stay silent.
    const int season = withSeason ? game.season() : 0;
    // Only one season can match, so the order of rows is free. A season other than these four gets
    // no remark.
    say(season == kSeaSeason, best(skill_Food),
        QStringLiteral("<We need to finish planting before we raid/This is the season to plant, not to raid>.")) ||
        say(season == kEarthSeason, best(skill_Food),
            QStringLiteral("<It’s harvest time, and we need all hands to bring it in/We must take in the harvest, not send "
                           "the reapers off to war>.")) ||
        say(season == kFireSeason, best(skill_Food),
            QStringLiteral("<We can raid while our crops ripen/Our crops can grow while we raid>, if we choose to.")) ||
        say(season == kDarkSeason, best(skill_Food),
            QStringLiteral("<The world keeps getting colder, so I can’t say if we will be able to raid now/Raiding during "
                           "the cold season is risky>."));

    const Clan* wheel = Clan::clanWithStereotype(QStringLiteral("northernWheel"));
    // The lookup may find no such clan, so the pointer is tested before it is asked whether it can
    // be raided.
    say(wheel && wheel->isRaidableGroup(), best(skill_Leadership),
        QStringLiteral("We can raid the Northern Wheel kingdom to get our children back."));

    const Person* kethra = variablePerson(QStringLiteral("kethra"));
    // The promise stands while there is a foe, the raid check is still queued and Kethra is not
    // dead. A failed lookup of Kethra doesn't cancel it, because only a person who was found can
    // be dead.
    if (variableClan(QStringLiteral("kethraFoe")) && !(kethra && kethra->isDead()) &&
        isQueued(QStringLiteral("news_290RaidCheck"))) {
        // Kethra may have been null above; the seat lookup turns that into -1, and her own line is
        // then skipped while the others still apply.
        const int own = SeatOf(m_clan, kethra);
        say(own != -1, seat(own), QStringLiteral("Raid the insolent <kethraFoe.plural>."));
        say(true, best(skill_Leadership),
            QStringLiteral("We promised to raid the first clan that mocked Kethra. So we need to raid the <kethraFoe.plural>."));
        say(true, trait(trait_Matriarchal), QStringLiteral("Raid the <kethraFoe> clan, which mocks our Kethra."));
    }

    say(Game::booleanVariable(QStringLiteral("wheelPayoff")), best(skill_Leadership),
        QStringLiteral("We shouldn’t raid any of the Wheel clans, because we bought peace from their king. At least they "
                       "shouldn’t be raiding us."));

    // The promises name their clans: a promise whose list holds no clan is not spoken of.
    const bool warPromise = VariableIsNonZero(QStringLiteral("warPromise"));
    const bool weDontRaid = VariableIsNonZero(QStringLiteral("weDontRaid"));
    // Entered when either promise is set. The flags say that a promise exists and the lists say
    // whom it concerns; both are needed before a clan can be named.
    if (warPromise || weDontRaid) {
        const int leader = m_clan.availableRingMemberWithBest(skill_Leadership);
        // Left empty when there is no war promise, which lets "named" be worked out below without
        // asking about the flag again.
        const QList<Clan*> promised = warPromise ? variableClans(QStringLiteral("warPromise")) : QList<Clan*>();
        const bool spared = weDontRaid && !variableClans(QStringLiteral("weDontRaid")).isEmpty();
        // A war promise may cover several clans but the remark names one, picked at random, so the
        // name can differ from call to call. The emptiness test has to come before the pick.
        if (warPromise && !promised.isEmpty()) Game::setVariableToClan(QStringLiteral("r"), randomElement(promised));
        // The whole list is passed on, not one pick as for the war promise, because the remark
        // reads out each clan that is to be spared.
        if (spared) Game::setVariableToValue(QStringLiteral("n"), *AdviceGaldric::variable(QStringLiteral("weDontRaid")));
        const bool named = !promised.isEmpty();
        // One row for both promises, one for war alone and one for peace alone. The last two
        // require the other flag to be unset, so with both flags set nothing is said unless both
        // lists hold a clan.
        say(warPromise && weDontRaid && named && spared, seat(leader),
            QStringLiteral("We promised to raid the <r.plural>, and that we would not raid the <n.commaPlurals>.")) ||
            say(warPromise && !weDontRaid && named, seat(leader), QStringLiteral("We promised our people we’d raid the <r.plural>.")) ||
            say(weDontRaid && !warPromise && spared, seat(leader),
                QStringLiteral("We promised <we wouldn’t/not to> raid the <n.commaPlurals>."));
    }

    const bool believers = VariableIsNonZero(QStringLiteral("quelmirBelieverClans"));
    const bool rejecters = VariableIsNonZero(QStringLiteral("quelmirRejecterClans"));
    // A pact counts only together with its own list of clans: a believer pact without believer
    // clans doesn't bring up the subject.
    say((VariableIsNonZero(QStringLiteral("believerPact")) && believers) ||
            (VariableIsNonZero(QStringLiteral("rejecterPact")) && rejecters),
        best(skill_Leadership),
        believers ? QStringLiteral("We agreed not to raid clans that accept the Quelmir Revelation.")
                  : QStringLiteral("We agreed not to raid clans that reject the Quelmir Heresy."));

    const QList<Clan*> bounty = variableClans(QStringLiteral("bountyClans"));
    // The remark names two targets and the payer, so all three must exist. A single clan with a
    // bounty on it gets no mention.
    if (bounty.size() >= 2 && variableClan(QStringLiteral("alliedBountyPayer"))) {
        // "r" was also used for the war promise, so these assignments must stay below that remark.
        // Of a longer list only the first two clans are named.
        Game::setVariableToClan(QStringLiteral("r"), bounty.at(0));
        Game::setVariableToClan(QStringLiteral("t"), bounty.at(1));
        say(true, best(skill_Leadership),
            QStringLiteral("If we raid the <r> or <t> clans, the <alliedBountyPayer.plural> will pay us a bounty."));
    }

    const int omen = m_clan.omenOfConcern();
    if (omen == concern_ShouldRaid1Omen || omen == concern_ShouldRaid2Omen) {
        const QList<const Concern*> found = m_clan.concernsWithID(omen);
        // An omen that is current but has no matching concern can't be quoted. That is logged as
        // an error and the rest of the advice goes on.
        if (found.isEmpty()) Log::error(QStringLiteral("Couldn’t find omen %1").arg(omen));
        else say(true, best(skill_CombatMagic), found.first()->omenSaga());
    }

    // The years count raids alone: a herd raid, fought or not, keeps no clan's respect, and the
    // words say so rather than deny that raiders went out.
    const int years = m_clan.turnsSinceOurLastRaid(-4) / 11;
    const int disrespect = game.chapter().yearsWithoutRaidsLeadsToDisrespect();
    // The warning starts two years before the limit and turns into a loss of respect only past it.
    // With a limit of 5, years 3, 4 and 5 get the milder wording and year 6 the stronger one.
    // Years are whole ones, as the division drops the remainder: 43 turns make 3.
    if (years >= disrespect - 2) {
        Game::setVariableToInteger(QStringLiteral("y"), years);
        say(true, best(skill_Diplomacy),
            years > disrespect
                ? QStringLiteral("It has been <~y> <year#years> since our last raid for more than herds. We are losing "
                                 "the respect of the other clans in the Valley.")
                : QStringLiteral("It has been <~y> <year#years> since we <last raided/sent out raiders> for more than "
                                 "herds. Other clans are <beginning to think less of us/starting to doubt our might>."));
    }

    // One remark is tried for each clan that helped, with "c" set again each time round, so an
    // empty list costs nothing and needs no test.
    for (Clan* helper : variableClans(QStringLiteral("peaceExpectation"))) {
        Game::setVariableToClan(QStringLiteral("c"), helper);
        say(true, best(skill_Diplomacy),
            QStringLiteral("The <c.plural> helped us, and would be offended if we paid them back with a raid."));
    }
}

// --- Temple upkeep ----------------------------------------------------------------------------------------

void AdviceGaldric::giveTempleMaintenanceAdviceFor(int screen)
{
    int cows = 0;
    int goods = 0;
    int shrines = 0;   // holy places of size 1
    int temples = 0;   // and the larger ones
    // Adds up the yearly cost over all holy places and, in the same pass, counts shrines and
    // temples for the wording. A shrine and a temple of size 2 come to 2 + 5 = 7 cows and 4 + 10 =
    // 14 goods before any discount.
    for (const int deity : m_clan.templeDeities()) {
        const int size = m_clan.templeSize(deity);
        // Must accept the same sizes as the switch below, so that what is counted is also what is
        // paid for.
        if (size >= 1 && size <= 3) ++(size == 1 ? shrines : temples);
        switch (size) {
        case 1: cows += 2; goods += 4; break;
        case 2: cows += 5; goods += 10; break;
        case 3: cows += 11; goods += 20; break;
        // Inside a switch, continue still applies to the surrounding loop: for any other size it
        // skips the treasure discounts as well, since there is no upkeep to reduce.
        default: continue;
        }
        // Treasures lower the cost in goods, not in cows, and are asked about each deity
        // separately. In the example above, one that takes 3 off for the shrine's deity and
        // nothing for the other leaves 11 goods.
        for (const TreasurePtr& treasure : m_clan.combinedTreasures()) goods -= treasure->goodsDiscountFor(deity);
    }
    Game::setVariableToInteger(QStringLiteral("c"), cows);
    Game::setVariableToInteger(QStringLiteral("g"), goods);
    // The holy places named as the clan has them: one shrine, one temple, or several.
    const QString places = shrines + temples > 1 ? (temples == 0   ? QStringLiteral("shrines")
                                                    : shrines == 0 ? QStringLiteral("temples")
                                                                   : QStringLiteral("shrines and temples"))
                           : shrines == 1 ? QStringLiteral("shrine")
                                          : QStringLiteral("temple");
    // Each holy place counted adds at least 2 cows, so a total of 0 cows means that none was
    // counted, and that is when the reproach below applies. Only %1 is filled in here, while <c>
    // and <g> are left for the script variables set above. With one shrine and two temples it
    // reads "shrines and temples".
    say(cows != 0 || goods != 0, best(skill_Food),
        screen == screen_Temple
            ? QStringLiteral("To maintain our current %1, we’re devoting <c> cows and <g> goods to the gods each year.")
                  .arg(places)
            : QStringLiteral("To maintain our %1, we’re currently devoting <c> cows and <g> goods to the gods each year.")
                  .arg(places)) ||
        say(true, best(skill_Food),
            QStringLiteral("We have no shrines or temples at all. The gods will think we have abandoned them!"));
}
