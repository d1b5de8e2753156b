// What the council says on the Clan screen: the clan's health, the aftermath of the skyfall,
// its mood and openness, children and numbers, the council's make-up, ventures, and what each
// member's temperament makes them say. The rows run in this order; pickers skip the members who
// have spoken.
#include "chapters/remarks/AdviceGaldric.h"
#include "chapters/GaldricIds.h"

#include "game/ConcernTypes.h"
#include "game/Game.h"
#include "game/GameTypes.h"
#include "model/Clan.h"
#include "model/Lineage.h"
#include "model/Person.h"
#include "model/PersonTraits.h"
#include "model/PersonTypes.h"
#include "playerclan/PlayerClan.h"
#include "script/OSLValue.h"
#include "utilities/Dice.h"

using namespace speaker;

// Composes the screen in one pass from top to bottom. The steps share state through the seats
// already filled: an earlier row uses up its speaker, so moving a row changes who says the later
// ones. Rows joined by || are alternatives, and the first one given ends the chain, while rows in
// separate statements can both be given. Script variables such as h and f are used by more than
// one step, so a value must be stored just before the rows whose text names it.
void AdviceGaldric::determineClanAdvice()
{
    Game& game = Game::sharedGame();
    PlayerClan& us = m_clan;

    // 1. The prefix script; the women on the council, available or not.
    runPrefixScript();
    // Counted once here and read by the temperament remarks of step 20. An empty seat counts as no
    // woman. With three women, a matriarchal member still asks for more women (fewer than 4) while
    // a patriarchal one asks for more men (more than 2).
    int women = 0;
    for (int s = 1; s <= kMaxRing; ++s)
        if (const Person* member = us.ringMember(s); member && member->gender() == kFemale) ++women;

    // 2, 3. A trickster chief.
    if (us.ringStatus() & 0x80) {
        // Seat 1 is the chief's, who does not call for their own removal. When the chief is the
        // one picked for leadership, the row is dropped and no second choice is looked for; -1
        // means that nobody could be picked.
        const int critic = us.availableRingMemberWithBest(skill_Leadership);
        say(critic != -1 && critic != 1, seat(critic),
            QStringLiteral("<We need to remove {.chief} as chief!/{.chief} is a trickster. Why is {he\\she} chief?/With "
                           "{.chief} as chief, we are the laughingstock of the valley!>"));
    }
    // Seat 1 can be empty, hence the null test. This row depends on the chief's deity and not on
    // the status bit tested above, and it fills the chief's own seat, so it can stand beside the
    // critic's remark.
    const Person* chief = us.ringMember(1);
    say(chief && chief->deity() == Galdric::kTricksterDeity, seat(1),
        QStringLiteral("<Who knew the ancestors hated Raven so much? They say so every night when I dream./A great darkness "
                       "is coming, and who better to handle that than Raven?>"));

    // 4. Health. Without a healer or anyone good with food the council says no more.
    const int healer = us.availableRingMemberWithReligionOrBest(Galdric::kHealerDeity, skill_Food);
    // This leaves the whole method, so the later steps are skipped too, even the closing one that
    // gives silent members a stock line. It also guards the use of ringMember(healer) below, which
    // needs a real seat number.
    if (healer == -1) return;
    // The texts below name the healer deity as <h>, so the variable has to be filled first. Step
    // 23 stores a number under the same name, so a row that means the deity by <h> cannot be moved
    // below that step without setting it again.
    Game::setVariableToValue(QStringLiteral("h"), OSLValue::valueWithDeity(Galdric::kHealerDeity));
    {
        const int sick = us.sick();
        const int wounded = us.wounded();
        const int adults = us.adults();
        const bool shortage = us.workerShortage() >= 1;
        // True when the sick and wounded together are more than one for every 15 adults;
        // multiplying avoids the rounding of an integer division. With 90 adults, 7 of them give
        // 105 > 90 and count as too many, while 6 give 90 > 90, which is false.
        const bool tooMany = 15 * (sick + wounded) > adults;
        const bool shrine = us.templeSize(Galdric::kHealerDeity) >= 1;
        // The seat may have been picked for skill in food instead of worship of the healer. Such a
        // member speaks up here about trouble, but leaves good health unmentioned and stays free
        // for a later row.
        const bool devotee = us.ringMember(healer)->deity() == Galdric::kHealerDeity;
        const Speaker s = seat(healer);
        // The order carries part of the meaning. A worker shortage outranks mere numbers, the rows
        // for a clan with a shrine come before those that add the advice to build one, and the row
        // for both sick and wounded comes before the row for the sick alone. For a devotee the
        // last three rows grade good health: with 90 adults, 4 sick or wounded give 100 > 90,
        // "fairly healthy"; 3 give 75 and then 135 > 90, "healthy"; 2 give 50 and 90, so the last
        // row is said.
        say(shortage && sick != 0 && wounded != 0, s,
            QStringLiteral("So many people are sick and wounded that they are unable to work. Sacrificing to <h> should be "
                           "our <highest/first> priority.")) ||
            say(shortage && sick != 0, s,
                QStringLiteral("So many people are <sick/ill> that they are unable to work. Sacrificing to <h> should be our "
                               "<highest/first> priority.")) ||
            say(shortage, s,
                QStringLiteral("So many people are <recovering from their wounds/wounded> that they are unable to work. "
                               "Sacrificing to <h> should be our <highest/first> priority.")) ||
            say(tooMany && shrine && sick != 0 && wounded != 0, s,
                QStringLiteral("We have way too many sick and wounded; sacrificing to <h> should be our <highest/first> "
                               "priority.")) ||
            say(tooMany && shrine && sick != 0, s,
                QStringLiteral("<We have way too many sick people/Too many people are ill>; sacrificing to <h> should be our "
                               "<highest/first> priority.")) ||
            say(tooMany && shrine, s,
                QStringLiteral("We have way too many wounded; sacrificing to <h> should be our <highest/first> priority.")) ||
            say(tooMany && sick != 0 && wounded != 0, s,
                QStringLiteral("We have way too many sick and wounded; sacrificing to <h> should be our <highest/first> "
                               "priority. Then build her a shrine.")) ||
            say(tooMany && sick != 0, s,
                QStringLiteral("<We have way too many sick people/Too many people are ill>; sacrificing to <h> should be our "
                               "<highest/first> priority. Then build her a shrine.")) ||
            say(tooMany, s,
                QStringLiteral("We have way too many wounded; sacrificing to <h> should be our <highest/first> priority. Then "
                               "build her a shrine.")) ||
            say(devotee && 25 * (sick + wounded) > adults, s, QStringLiteral("Our people are fairly healthy.")) ||
            say(devotee && 45 * (sick + wounded) > adults, s, QStringLiteral("Our people are healthy.")) ||
            say(devotee, s, QStringLiteral("Our people are <quite/very> healthy."));
    }

    // 5. The skyfall, while it is recent. The remarks that name the destroyed clan need it.
    const bool cataclysm = Game::booleanVariable(QStringLiteral("cataclysmIsRecent"));
    // Looked up once, before the rows that print <destroyedClan.plural>. Without a clan in the
    // variable those rows are left out, while the general ones about the skyfall are still said.
    const bool destroyedKnown = variableClan(QStringLiteral("destroyedClan")) != nullptr;
    if (cataclysm) {
        const int leader = us.availableRingMemberWithBest(skill_Leadership);
        // While either of these scenes is still queued the council speaks in shock; afterwards it
        // speaks of a slow return to normal. The rows after this if and else serve both phases.
        if (isQueued(QStringLiteral("scene_110ReelingQuelmirons")) ||
            isQueued(QStringLiteral("scene_111ReelingTraditionalists"))) {
            say(destroyedKnown, seat(leader),
                QStringLiteral("People are still in a state of shock after the sky fell on the <destroyedClan.plural>."));
            say(true, religion(Galdric::kTricksterDeity), QStringLiteral("Wow, did you see that thing hit? What a great trick!"));
            say(true, trait(trait_Inarticulate), QStringLiteral("The sky… fire, just… falling… how could it?"));
            say(true, trait(trait_Pessimist), QStringLiteral("We are all doomed."));
        } else {
            say(true, seat(leader),
                QStringLiteral("Things are still not back to normal after a piece of the sky fell into the valley."));
            say(true, religion(Galdric::kTricksterDeity),
                QStringLiteral("<Believe me/Really/No matter what some people say>, I had nothing to do with the sky "
                               "falling."));
        }
        // From here the rows are independent, not a chain, so as many members can react as have a
        // fitting trait, deity or skill. Someone with two of these traits speaks at the first that
        // picks them.
        say(true, trait(trait_GodSeeker), QStringLiteral("<What did we do to offend the gods so badly?/We have offended the gods.>"));
        say(true, trait(trait_GoldenCity),
            QStringLiteral("It was not bad enough that the ice took the Golden City from us. Now the sky is falling apart."));
        say(true, best(skill_Lore),
            QStringLiteral("We will never forget the people who died <choking on hot ash/in the wall of fire>."));
        // In the shocked phase a pessimist may already have said that we are all doomed. Pickers
        // pass over those who have spoken, so this row then needs a second pessimist.
        say(true, trait(trait_Pessimist), QStringLiteral("Things will never be normal again, not after that disaster."));
        say(true, trait(trait_Optimist), QStringLiteral("The cataclysm gives us a chance to rebuild."));
        say(true, trait(trait_Insecure), QStringLiteral("Will pieces of the sky keep falling?"));
        say(true, trait(trait_Pragmatic), QStringLiteral("We have escaped a great disaster. Life must go on."));
        say(true, trait(trait_Proverbial),
            QStringLiteral("I don’t think I can make a song about the skyfall. It is too painful."));
        say(destroyedKnown, trait(trait_Merciful), QStringLiteral("My <heart/soul> aches for the <destroyedClan.plural>."));
        say(destroyedKnown, trait(trait_Harsh), QStringLiteral("The <destroyedClan.plural> had it coming."));
        say(true, trait(trait_ToldYouSo),
            QStringLiteral("Now it is obvious what the crack in the sky meant. How could we have not seen it then?"));
        say(true, trait(trait_Bloodline),
            QStringLiteral("Our family will come through this. We have survived disasters before."));
        say(true, trait(trait_Teamwork),
            QStringLiteral("If we all pull together, we can pull through after the destruction."));
        say(true, trait(trait_Waffler),
            QStringLiteral("We have so much to do to to repair our situation. Where to begin?"));
        say(us.warriors() >= 1, best(skill_Combat), QStringLiteral("The Swords are resolute."));
        // The call stands in both branches because its place differs. Here it comes after the
        // skyfall rows, which therefore get the first choice of speakers; in ordinary times it
        // comes first.
        giveIndividualAdviceInMission(false);
    } else {
        // 6. Who is kept from missions; how open the clan is to change.
        giveIndividualAdviceInMission(false);
        const int expansiveness = Game::integerVariable(QStringLiteral("expansiveness"));
        if (expansiveness != 0) {
            // The tests run from high to low, so each one needs just its lower bound: above 3 is
            // open-minded, 1 to 3 fairly so, -3 to -1 a little bullheaded, and anything lower
            // resistant to change. A value of 2 fails > 3 and passes >= 1, giving "fairly
            // open-minded". Zero was ruled out above and gets no remark.
            const QString word = expansiveness > 3    ? QStringLiteral("open-minded")
                                 : expansiveness >= 1 ? QStringLiteral("fairly open-minded")
                                 : expansiveness >= -3 ? QStringLiteral("a little bullheaded")
                                                       : QStringLiteral("resistant to change");
            QString text = QStringLiteral("<The people are/People are/The clan is/Most of our folk are> ") + word +
                           QStringLiteral(" <these days/right now>.");
            // Added to the same text so that one member says both sentences. With expansiveness -2
            // and mood 20 the speaker calls the people a little bullheaded and then adds that they
            // are not unhappy; at mood 15 the second sentence is missing.
            if (expansiveness < 0 && us.mood() > 15)
                text += QStringLiteral(" <Despite that/However,> they are <cheerfully bullheaded/not unhappy>.");
            say(true, best(skill_Leadership), text);
        }
    }

    // 7. A shrine to the healer.
    const bool noHealerShrine = us.templeSize(Galdric::kHealerDeity) <= 0;
    // Unlike step 4, this goes by a fixed count of 16, whatever the size of the clan. The sick are
    // tested first, so with 20 sick and 20 wounded the remark about healing wounds is not made.
    if (us.sick() >= 16 && noHealerShrine) {
        Game::setVariableToValue(QStringLiteral("h"), OSLValue::valueWithDeity(Galdric::kHealerDeity));
        say(true, best(skill_Magic), QStringLiteral("Our people would be healthier if we had a shrine to <h>."));
    } else if (us.wounded() >= 16 && noHealerShrine) {
        Game::setVariableToValue(QStringLiteral("h"), OSLValue::valueWithDeity(Galdric::kHealerDeity));
        say(true, best(skill_Magic),
            QStringLiteral("People would recover from their wounds faster if we had a shrine to <h>."));
    }

    // 8. No chief.
    if (us.ringStatus() & 1) {
        // The speaker is picked before the text because the wording depends on that member's own
        // traits. The row then uses seat(lorekeeper), so that the text goes to the person it was
        // written for. Someone with both traits gets the matriarchal wording, which is tested
        // first.
        const int lorekeeper = us.availableRingMemberWithBest(skill_Lore);
        const Person* member = lorekeeper != -1 ? us.ringMember(lorekeeper) : nullptr;
        const QString text =
            member && member->hasTrait(trait_Matriarchal)
                ? QStringLiteral("We must pick a chief! There’s nothing that says she can’t be a woman.")
            : member && member->hasTrait(trait_Patriarchal)
                ? QStringLiteral("We must pick a chief! He should, of course, be a man.")
                : QStringLiteral("<We must pick a chief!/The clan needs a chief!>");
        say(true, seat(lorekeeper), text);
    }

    // 9. The mood.
    const int mood = us.mood();
    // Taken once and reused in steps 9, 15, 21, 22 and 24, so that the council does not contradict
    // itself about whether a venture can begin. The mood read above is likewise shared with steps
    // 20 and 25.
    const bool canStartVenture = m_clan.canNowPerformVentureWithID(QString());
    if (!cataclysm) {
        const Speaker leader = best(skill_Leadership);
        // The three states do not overlap: -16 and below is unhappy, -15 to -5 uneasy, and -4 and
        // above counts as declining if the clan also has a morale concern. A mood of 5 without
        // that concern gets no remark from this chain.
        const bool uneasy = mood >= -15 && mood <= -5;
        const bool unhappy = mood <= -16;
        const bool declining = mood >= -4 && us.levelOfConcern(concern_MoraleStress) >= 1;
        // Special cases stand before general ones. The first two years have their own excuses for
        // unease, so the plain uneasy row serves from year 3 on. An unhappy clan that cannot start
        // a venture gets a graver text at -51 and below: at mood -60 the first such row is said,
        // at -20 the second. The unhappy rows after those are reached when a venture can start,
        // and the last of them covers the case where the entertainment venture is not open to the
        // clan.
        say(uneasy && game.year() == 1, leader,
            QStringLiteral("We <only just moved to the Valley/just moved/just migrated>, so it’s <no surprise/expectable/not "
                           "surprising> that people are a <little concerned/bit worried> about the future.")) ||
            say(uneasy && game.year() == 2, leader,
                QStringLiteral("<People will be happier once the clan hall is finished/We are still building our new "
                               "home. People will be in a better mood once that’s done>.")) ||
            say(uneasy, leader,
                QStringLiteral("Our people could be <in better spirits/happier/in a better mood>, but this isn’t <a pressing "
                               "issue/urgent/a serious concern/a major matter/a priority/important yet>.")) ||
            say(unhappy && !canStartVenture && mood <= -51, leader,
                QStringLiteral("I am <uneasy/troubled/concerned/anxious/alarmed> about <the low spirits our people are "
                               "in/how unhappy our people are/people’s mood>.")) ||
            say(unhappy && !canStartVenture, leader,
                QStringLiteral("We should be <worried/concerned/troubled> about <our people’s mood/how unhappy our people "
                               "are>.")) ||
            say(unhappy && us.ventureIsInEffect(QStringLiteral("venture_FinishHouses")) &&
                    us.haveConcern(concern_UnfinishedHouses),
                leader,
                QStringLiteral("I’m <worried/concerned> about how unhappy our people are. We should try <again to finish "
                               "our houses/to finish our houses again next year>.")) ||
            say(unhappy && canPerformVenture(QStringLiteral("venture_Entertain")), leader,
                QStringLiteral("I’m <worried/concerned> about how unhappy our people are. We can <start/perform> a venture "
                               "to improve their mood.")) ||
            say(unhappy, leader,
                QStringLiteral("I’m <worried/concerned> about how unhappy our people are. When we can start a venture to "
                               "help, we should.")) ||
            say(declining && mood >= 21, leader,
                QStringLiteral("Although morale is declining, this isn’t <a pressing issue/urgent/a serious concern/a major "
                               "matter/a priority/important yet>.")) ||
            say(declining, leader, QStringLiteral("Our declining morale could be <a problem/trouble> <soon/before long>."));
    }

    // 10. The concerns of the clan; early ventures; the Quelmir question.
    commentOnConcernsFor(screen_Clan, skill_Leadership);
    // The shared remarks run before the rows on children, numbers and the council, so a seat they
    // fill is no longer open to those rows.
    giveEarlyVentureAdvice();
    giveQuelmirAdvice();

    // 11. Children.
    const Clan* wheel = Clan::clanWithStereotype(QStringLiteral("northernWheel"));
    // The lookup can give null, and then the ordinary question of few children is asked. When the
    // kingdom can be raided, that remark takes the place of the one on few children, even if both
    // would apply.
    if (wheel && wheel->isRaidableGroup()) {
        say(true, best(skill_Combat), QStringLiteral("We can raid the Northern Wheel kingdom to get our children back."));
    } else if (us.fewChildren()) {
        // The blessing's deity as the chapter has it; a chapter without the blessing asks the
        // gods at large.
        const QString blessing = QStringLiteral("Bless Children");
        // This is 0 when the chapter has no such blessing. The name is then null, both rows that
        // need it fail, and the last row turns to the gods in general.
        const int giver = deityOfBlessing(blessing);
        const QString name = deityName(giver);
        const QString her = byGender(giver, QStringLiteral("his"), QStringLiteral("her"));
        // From best to worst: the blessing is known and active, known but inactive, not known. The
        // texts are built even for a row whose condition fails, so the helpers must cope with
        // deity 0. Passing both values to one arg call fills %1 and %2 together, so a percent sign
        // inside a name is not taken for a placeholder.
        say(!name.isNull() && us.blessingKnown(blessing) && us.blessingActive(blessing), best(skill_Food),
            QStringLiteral("We have few children. At least %1 is providing %2 Bless Children magic.").arg(name, her)) ||
            say(!name.isNull() && us.blessingKnown(blessing), best(skill_Food),
                QStringLiteral("We have few children. We should ask %1 to provide %2 Bless Children magic.").arg(name, her)) ||
            say(true, best(skill_Food),
                name.isNull()
                    ? QStringLiteral("We have few children. We should ask the gods to bless our families.")
                    : QStringLiteral("We have few children. We should learn %1 Bless Children magic.").arg(deityPossessive(giver)));
    }

    // 12. Numbers.
    const int minimum = Game::integerVariable(QStringLiteral("minimumViablePopulation"));
    // Adults are compared with the minimum itself, the whole population with twice that. With a
    // minimum of 50, 45 adults bring the first remark; 60 adults among 95 people pass the first
    // test but bring the second, since 95 < 100; 60 among 100 bring neither.
    say(us.adults() < minimum, best(skill_Leadership),
        QStringLiteral("There aren’t many <grown men and women/adults>. We might need to recruit more.")) ||
        say(us.population() < 2 * minimum, best(skill_Leadership),
            QStringLiteral("The number of people in the clan is <dipping/getting low>. We might need to recruit more."));

    // 13. A broken council.
    say(us.ringStatus() & 2, best(skill_Magic),
        QStringLiteral("<The clan {.council} is broken; it needs seven members/When the clan {.council} is broken, our Sacred "
                       "Time magic is weaker/A complete clan {.council} needs seven members>."));

    // 14. What was promised at the council's reorganization.
    const OSLValuePtr promise = variable(QStringLiteral("reorganizePromise"));
    // A variable that does not exist reads as 0, which is not a string, so without a promise the
    // step is passed over and no null test is needed.
    if (promise->isString() && !promise->stringValue().isEmpty()) {
        const int leader = us.availableRingMemberWithBest(skill_Leadership);
        if (leader != -1) {
            const OSLValuePtr advice = variable(QStringLiteral("reorganizeAdvice"));
            // Advice stored as a string takes precedence; otherwise the promise itself is
            // repeated. The full stop is added when the text contains none, so a text that brings
            // its own punctuation does not get a second one.
            QString text = advice->isString() ? advice->stringValue() : promise->stringValue();
            if (!text.contains(QLatin1Char('.'))) text += QStringLiteral(".");
            const Person* member = us.ringMember(leader);
            // When the text mentions the leader by name, another member is asked to say it, so
            // that nobody speaks of themselves in the third person.
            say(true, text.contains(member->name()) ? otherThan(member) : seat(leader), text);
        }
    }

    // 15. Ventures.
    say(canStartVenture && cataclysm, best(skill_Leadership),
        QStringLiteral("After the sky fell nearby, we will need to rally the people with a venture to repair the damage."));
    // giveVentureAdvice is called just when a venture can start, and if it suggests one the
    // general reminders are dropped. When none can start but one is under way, both rows below
    // fail and step 21 deals with it.
    if (!(canStartVenture && giveVentureAdvice())) {
        say(us.ventures().empty(), best(skill_Leadership),
            QStringLiteral("Let’s not forget to <conduct/perform/start> a venture this year.")) ||
            say(canStartVenture, best(skill_Leadership),
                QStringLiteral("We could <perform/start/begin> another venture this year."));
    }

    // 16. The concerns of exploring.
    commentOnConcernsFor(screen_Map, skill_Exploring);

    // 17. The families on the council.
    const int familiesOnRing = us.familiesOnRing();
    if (familiesOnRing != us.familiesAlive()) {
        // An even chance between two voices on families left without a seat. The choice falls
        // before a speaker is sought, so if nobody fits the chosen row the other one is not tried
        // instead.
        if (Dice::rollSides(2) == 1)
            say(true, religion(Galdric::kTricksterDeity),
                QStringLiteral("Having every family on the <.council> was not one of our forebears’ <best ideas/brightest "
                               "plans>. We don’t have to change anything."));
        else
            say(true, trait(trait_Harsh),
                QStringLiteral("If a family is not on the <.council>, too bad. The <.council> serves the <{.plural}/clan>, "
                               "not the Seven Families."));
        // Picked after the row above, which may have used up a member. The speaker has to be known
        // before the wording, because the branches below depend on that member's traits and
        // family.
        const int leader = us.availableRingMemberWithBest(skill_Leadership);
        if (const Person* member = leader != -1 ? us.ringMember(leader) : nullptr) {
            // A council drawn from one family worries even a member with the bloodline trait. With
            // several families seated, that member defends the extra seats of their own family,
            // while a leader without the trait says that seating them all is no requirement.
            if (member->hasTrait(trait_Bloodline) && familiesOnRing == 1) {
                say(true, seat(leader), QStringLiteral("Perhaps another family should be given a seat on the <.council>."));
            } else if (member->hasTrait(trait_Bloodline)) {
                // The remark names the member's family: a member without one says nothing.
                if (member->family()) {
                    Game::setVariableToValue(QStringLiteral("f"), OSLValue::valueWithFamily(member->family()));
                    say(true, seat(leader),
                        QStringLiteral("Although clans often give council seats to each family, there is nothing wrong with "
                                       "the <f.plural> having more than one."));
                }
            } else if (familiesOnRing == 1) {
                say(true, seat(leader),
                    QStringLiteral("I have to admit that having only one family on the clan <.council> is asking for "
                                   "trouble."));
            } else {
                say(true, seat(leader),
                    QStringLiteral("Although clans often <make sure every family has a seat on the {.council}/give council "
                                   "seats to each family>, this is not a requirement."));
            }
        }
    } else if (familiesOnRing >= 2) {
        const int bloodline = us.availableRingMemberWithTrait(trait_Bloodline);
        // Reached when the living families are all seated and there are at least two. The remark
        // asks for one more from the speaker's own family, so a member without a family is passed
        // over. f is set again here because the other branch stores a different speaker's family
        // in it.
        if (const Person* member = bloodline != -1 ? us.ringMember(bloodline) : nullptr; member && member->family()) {
            Game::setVariableToValue(QStringLiteral("f"), OSLValue::valueWithFamily(member->family()));
            say(true, seat(bloodline),
                QStringLiteral("It wouldn’t <hurt to have/be a problem if we had> another <f> on the <.council>."));
        }
    }

    // 18. Herd magic at Sacred Time: the herd gods named as the chapter names them, and unsaid
    // where the chapter has none of them.
    {
        QStringList herdGods;
        for (const int deity : {Galdric::kHerdsDeity, Galdric::kHorseMotherDeity, Galdric::kCattleDeity})
            if (const QString name = deityName(deity); !name.isNull()) herdGods << name;
        // Joins the names as a list in prose: two give "A or B", three give "A, B, or C". For one
        // name or none, value(0) returns that name or an empty string without failing on an empty
        // list, and the row below is then left out when the string is empty. last() is reached
        // with two names or more.
        const QString gods = herdGods.size() <= 1 ? herdGods.value(0)
                                                  : herdGods.mid(0, herdGods.size() - 1).join(QStringLiteral(", ")) +
                                                        (herdGods.size() > 2 ? QStringLiteral(", or ") : QStringLiteral(" or ")) +
                                                        herdGods.last();
        say(game.maxMagic(2) <= 1 && !gods.isEmpty(), best(skill_Food),
            QStringLiteral("<With/If we had> a representative of %1 on the <.council>, we could spend more magic helping "
                           "our herds during Sacred Time.")
                .arg(gods));
    }

    // 19. A clan grown too large.
    if (us.levelOfConcern(concern_SizeStress) >= 1) {
        // Four separate rows, so up to four members can disagree about the size of the clan. The
        // complaints come first, so a leader who also has one of those traits may complain instead
        // of praising the size.
        say(true, trait(trait_Individual), QStringLiteral("<This/Our/The> clan is too large."));
        say(true, trait(trait_Insecure), QStringLiteral("A clan this <big/large> is unmanageable."));
        say(true, best(skill_Leadership), QStringLiteral("A large clan is a <measure/sign> of success."));
        say(true, religionOrBest(Galdric::kAncestorsDeity, skill_Lore),
            QStringLiteral("<Our ancestors are pleased that we are ready to split again/A clan this large should think about "
                           "splitting off a son>."));
    }

    // 20. The members still silent, by temperament; the slaves' fate is lamented once.
    const bool slaveComplicit = variable(QStringLiteral("slaveComplicit"))->isNonZero();
    // Kept outside the lambda and captured by reference, so that it lasts from one seat to the
    // next. After the first lament, another merciful member falls through to the branches below.
    bool slavesLamented = false;
    forEachSilentMember([&](const Person& member, const Speaker& here) {
        // The first branch that fits decides, so the order ranks the temperaments. A matriarchal
        // member who finds four or more women seated does not get the patriarchal lines, even with
        // both traits, but can still speak for a deity further down. A member who fits no branch
        // stays silent and is heard again in step 24.
        const bool matriarchal = member.hasTrait(trait_Matriarchal);
        if (slaveComplicit && !slavesLamented && (member.hasTrait(trait_Merciful) || member.deity() == Galdric::kHealerDeity)) {
            say(true, here, QStringLiteral("It’s unfortunate that <slaveComplicit>."));
            slavesLamented = true;
        } else if (matriarchal && women < 4) {
            say(true, here, QStringLiteral("We must add more women to the <.council>. Our clan’s fertility depends on it."));
        } else if (!matriarchal && member.hasTrait(trait_Patriarchal)) {
            // The chain covers every count of women: three or more ask for more men, one or two
            // get the grudging line, and none gets the last. A patriarchal member who reaches it
            // therefore has something to say here and is not left for step 24.
            say(women > 2, here,
                QStringLiteral("We must add more men to the <.council>. Our clan’s virility depends on it.")) ||
                say(women >= 1, here, QStringLiteral("It’s not actually a requirement to have women on the <.council>.")) ||
                say(true, here, QStringLiteral("At least there are no women who think they can advise the clan."));
        } else if (member.deity() == Galdric::kTricksterDeity) {
            say(true, here,
                QStringLiteral("<Some of the elders are no longer competent to lead./I’m hungry!/There is always another "
                               "way./Violence is usually a good answer./Does anyone want some {beverage}?>"));
        } else if (member.hasTrait(trait_PureHorse) && mood < 0) {
            say(true, here,
                QStringLiteral("People would be happier if we didn’t have all those <goats and cows/cows and goats> to worry "
                               "about."));
        } else if (member.deity() == Galdric::kWandererDeity) {
            say(true, here,
                QStringLiteral("While I am happy advising the people, I would also be happy <exploring/traveling> on behalf "
                               "of them."));
        }
    });

    // 21, 22. Ventures that cannot start now, and those that can.
    if (!canStartVenture && !us.ventures().empty()) {
        // Ventures are under way and no other can start. If the clan can run two or more at once,
        // the limit is simply reached for now. Otherwise the remark points to the clan hall,
        // provided its scene has run, and clanHallVenture adds what is still lacking or nothing at
        // all.
        if (us.maxPossibleVentures() >= 2) {
            say(true, best(skill_Leadership),
                QStringLiteral("We can’t <start/conduct/perform> another venture <until next year/now>."));
        } else if (sceneWasUsed(QStringLiteral("scene_355TimeToBuild"))) {
            say(true, best(skill_Leadership),
                QStringLiteral("<Once we finish the clan hall, we can/If we finished our clan hall, we could> perform "
                               "another venture <each/every> year. ") +
                    clanHallVenture());
        }
    }
    // The opposite case to the block above, so the two cannot both speak in one composition.
    if (canStartVenture) giveVentureAdvicePart2();

    // 23. The magic of the last Sacred Time.
    const int harmony = us.sacredTimeMagic(5);
    const int health = us.sacredTimeMagic(6);
    // Both numbers are stored even when one is 0, because the rows below choose which of them to
    // print. From here h holds a number and no longer the healer deity.
    Game::setVariableToInteger(QStringLiteral("m"), harmony);
    Game::setVariableToInteger(QStringLiteral("h"), health);
    // One speaker serves the whole chain, and the four rows cover each combination of zero and
    // nonzero. With 3 points on harmony and 0 on health the first row fails and the second reports
    // the 3; with 0 on both, the last row says that neither got magic.
    const Speaker magician = best(skill_Magic);
    say(harmony != 0 && health != 0, magician,
        QStringLiteral("<In Sacred Time/During the Sacred Time rituals>, we devoted <~m> <point#points> of our clan magic to "
                       "harmony and <~h> on health.")) ||
        say(harmony != 0, magician,
            QStringLiteral("<We spent {~m} {point#points} of clan magic on harmony, but didn’t {conduct\\perform} any health "
                           "rituals during Sacred Time/During the Sacred Time rituals, we spent {~m} {point#points} of our "
                           "clan magic on harmony but none on health>.")) ||
        say(health != 0, magician,
            QStringLiteral("<We spent {~h} {point#points} of clan magic on health, but didn’t {conduct\\perform} any harmony "
                           "rituals during Sacred Time/During the Sacred Time rituals, we spent {~h} {point#points} of our "
                           "clan magic on health but none on harmony>.")) ||
        say(true, magician,
            QStringLiteral("As a reminder, <we didn’t {conduct\\perform} any harmony or health rituals during Sacred "
                           "Time/during the Sacred Time rituals, we spent clan magic on neither harmony nor health>."));

    // 24. The members still silent, by temperament once more. The remarks on the ancestral
    // enemy need the enemy's clan.
    const Clan* enemy = variableClan(QStringLiteral("qaAncestralEnemy"));
    // The flag guards the rows that print the enemy's name, and it is tested once more inside the
    // text that reads enemy->culture(). That second test matters: a function's arguments are
    // evaluated before the call, so the text is built even when the row's condition is false, and
    // a null enemy would be dereferenced.
    const bool enemyNamed = enemy != nullptr;
    // A second round over those whom step 20 and the rows since then left silent. A remark given
    // in the first round keeps a member out of this one.
    forEachSilentMember([&](const Person& member, const Speaker& here) {
        const auto has = [&member](int trait) { return member.hasTrait(trait); };
        // The first fitting row wins, so the order ranks the traits, and a member both daring and
        // harsh speaks of exploring. The Golden City row with the age limit comes before the one
        // without, which therefore serves those of 51 and over. let stands after the trait test so
        // that p is stored for an insecure speaker alone, just before the text that uses it. The
        // last rows also depend on sickness or wealth, so some members can still end up silent.
        say(has(trait_Daring), here,
            QStringLiteral("We should be sending more <exploration missions/spirit-finding expeditions>.")) ||
            say(has(trait_GoldenCity) && member.age() < 51, here,
                QStringLiteral("Some day we will return to the Golden City, I just know it.")) ||
            say(has(trait_GoldenCity), here,
                QStringLiteral("I may be getting too old to be able to return to the Golden City, but surely our children "
                               "will.")) ||
            say(has(trait_Teamwork), here,
                QStringLiteral("When the entire clan works together on a venture, we become even more closely bonded to each "
                               "other.")) ||
            say(has(trait_Harsh), here,
                QStringLiteral("The important voices are those on the clan <.council>. That’s why we were chosen to sit on "
                               "it.")) ||
            say(has(trait_Waffler), here,
                canStartVenture
                    ? QStringLiteral("We should wait until we are certain we need a specific venture before committing to one.")
                    : QStringLiteral("Sometimes it’s a good idea to reorganize the <.council>. But usually not.")) ||
            say(has(trait_Proverbial), here,
                QStringLiteral("<Our clan songs ring true./“The {ourClan} clan, finest in the land…”>")) ||
            say(has(trait_Insecure) && let(QStringLiteral("p"), us.population()), here,
                QStringLiteral("Trying to lead a clan of <p> people is <basically impossible/not possible/hopeless/"
                               "unworkable>.")) ||
            say(has(trait_Inarticulate), here,
                QStringLiteral("<You all know what I, um… that is, about this/The, um, clan. Yes>.")) ||
            say(enemyNamed && has(trait_AntiEnemy), here,
                QStringLiteral("Together, we can defeat the <qaAncestralEnemy.plural>.")) ||
            say(has(trait_Xenophobe), here,
                QStringLiteral("<Is there any way we can keep all emissaries and traders away?/I feel sorry for our young "
                               "women who have to marry someone from another clan.>")) ||
            say(member.deity() == Galdric::kAncestorsDeity, here,
                QStringLiteral("Our nobles are those naturally best-suited to lead the clan.")) ||
            say(enemyNamed && has(trait_ProEnemy), here,
                enemyNamed && enemy->culture() == 1
                    ? QStringLiteral("I know most of you are concerned about Chaos, but in times like these, they are the "
                                     "least of our fears.")
                    : QStringLiteral("I know most of you are not fond of the <qaAncestralEnemy.plural>, but in times like "
                                     "these, you should keep an open mind.")) ||
            say(member.deity() == Galdric::kPlainsTrackerDeity, here,
                QStringLiteral("The women who forage bring in as much food as the hunters.")) ||
            say(has(trait_Intuitive) && us.sick() >= 1, here,
                QStringLiteral("Nothing we can do will keep everyone healthy all the time.")) ||
            say(has(trait_Miser) && us.wealthIsSurplus(), here, QStringLiteral("At least the clan is fairly prosperous."));
    });

    // 25. Optimists and pessimists on the mood.
    if (mood > 15) {
        // Neither round by temperament has a row for optimists or pessimists, so they may still be
        // free unless another trait, skill or deity has made them speak. A mood from -15 to 15
        // gives them nothing to say here.
        say(true, trait(trait_Optimist), QStringLiteral("It’s good to see everyone <so happy/in such a good mood>."));
        say(true, trait(trait_Pessimist),
            QStringLiteral("People are fooling themselves. Things are not nearly as good as they think."));
    } else if (mood < -15) {
        // Below -15 the roles reverse: the optimist disputes the gloom and the pessimist agrees
        // with it. This starts at -16, the same point at which step 9 calls the people unhappy.
        say(true, trait(trait_Optimist),
            QStringLiteral("Things are not nearly as <bad/gloomy> as <most people/people seem to> think."));
        say(true, trait(trait_Pessimist),
            QStringLiteral("People are reasonably accurate in their assessment of things. <What they don’t know is/But they "
                           "don’t realize> that it will get worse."));
    }

    // 26. The skyfall, remembered.
    say(!cataclysm && sceneWasUsed(QStringLiteral("scene_109Cataclysm")), best(skill_Leadership),
        QStringLiteral("We are still suffering after the <skyquake/skyfall>, but it is no longer fresh in people’s "
                       "<memories/thoughts>."));

    // 27. Whoever is still silent.
    for (int s = 1; s <= kMaxRing; ++s)
        say(!us.ringHasAdvice(s), seat(s),
            QStringLiteral("<I have nothing to add/I don’t have anything to say right now/I have no specific advice to "
                           "give/Nothing else comes to mind/I can’t add to what’s been said>."));
}
