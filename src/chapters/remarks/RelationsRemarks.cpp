// What the council says on the Relations screen and in the Emissary dialog: whom to ask for
// help or an alliance, feuds and how to end them, the omens and the weather for travelling,
// tribute paid and received, how the other clans see us, the Quelmir schism, and what each
// member's temperament makes them say about the other clans. The Emissary remarks end with the
// Relations remarks (without the standing among the Riders). Pickers skip the members who have
// spoken, so the order of the rows decides who says what.
#include "chapters/remarks/AdviceGaldric.h"
#include "chapters/GaldricIds.h"

#include "game/ConcernTypes.h"
#include "game/Game.h"
#include "game/GameTypes.h"
#include "model/Clan.h"
#include "model/Person.h"
#include "model/PersonTraits.h"
#include "model/PersonTypes.h"
#include "playerclan/PlayerClan.h"
#include "script/Chapter.h"
#include "script/OSLValue.h"
#include "script/QueueKinds.h"
#include "utilities/Dice.h"
#include "utilities/RandomPicks.h"

using namespace speaker;

namespace {

// Turns the clan's current state into council remarks through a long ordered run of say() calls,
// which pair a condition with a speaker and a text. Rows joined by || are alternatives: the first
// one said ends the chain, while separate statements can all be said. The texts name clans and
// numbers through script variables, so a variable has to be bound before the row that uses it, and
// several short names are bound again later for another clan. The Emissary pass runs first and
// then hands over to the Relations pass, where the members it left silent can still speak.
constexpr int kDiplomacyMagic = 9;  // the Sacred Time magic spent on diplomacy

// The active clan of the stereotype, or null.
Clan* ActiveClanWithStereotype(const QString& word)
{
    // The lookup can come back null, so the result is tested before isActive() is called. An
    // inactive clan is treated just like a missing one, which lets callers make do with a single
    // null check.
    Clan* clan = Clan::clanWithStereotype(word);
    return clan && clan->isActive() ? clan : nullptr;
}

// The clan scoring highest (lowest when `lowest`) among the clans, the first of equals; null for
// an empty list.
template <class Score>
Clan* Extreme(const QList<Clan*>& clans, Score score, bool lowest)
{
    // Stays null until a score beats the starting bound, so an empty list falls straight through
    // to a null result, which callers have to handle.
    Clan* found = nullptr;
    // The starting bounds assume scores strictly between -9999 and 9999. A clan scoring exactly
    // the bound, or beyond it on the wrong side, would not be picked.
    int best = lowest ? 9999 : -9999;
    for (Clan* clan : clans) {
        const int value = score(*clan);
        // The strict comparison keeps the earlier clan on a tie. With scores 3, 7, 7 the highest
        // is the second clan, not the third; with `lowest` set it is the first, because 3 < 9999
        // and neither 7 is below 3.
        if (lowest ? value < best : value > best) {
            best = value;
            found = clan;
        }
    }
    return found;
}

}  // namespace

// --- The Emissary dialog -------------------------------------------------------------------------------

void AdviceGaldric::determineEmissaryAdvice()
{
    // Relies on the order of its numbered steps: the most urgent matters (food, herds, alliances,
    // feuds) come first and so get the first choice of speakers. Moving a step changes not only
    // the sequence but also who is left for the later ones.
    Game& game = Game::sharedGame();
    PlayerClan& us = m_clan;

    // Whom we could ask for help, whom to court, whom we feud with.
    const QList<Clan*> allies = us.clansAlliedWithUs();
    const int debtors = int(us.clansOwingUsFavors().size());
    // True when there is an ally or a clan in our debt. It is kept apart from favourClan, which
    // can be set even when no clan owes us anything, so the pointer alone does not show that
    // asking makes sense.
    const bool someoneToAsk = !allies.isEmpty() || debtors > 0;
    Clan* favourClan = nullptr;
    Clan* allianceCandidate = nullptr;
    {
        // Both searches share one pass over the known clans. They start below realistic scores, so
        // the first suitable clan is taken even if its score is zero or negative.
        int favourScore = -9999;
        int likedMost = -9999;
        for (Clan* clan : us.clansKnown()) {
            // A feud costs ten points, which pushes a feuding clan behind the others without
            // ruling it out. One that owes us 2 favors scores 2 - 10 = -8 and loses to a clan at
            // peace that owes none; it still wins if it is the only clan we know.
            const int score = clan->favorsOwedUs() - (clan->haveFeud() ? 10 : 0);
            if (score > favourScore) {
                favourScore = score;
                favourClan = clan;
            }
            // Clans already allied are passed over, so the candidate stays null when every known
            // clan is an ally, and step 6 is then skipped. Equal liking leaves the earlier clan in
            // place.
            if (!clan->haveAlliance() && clan->likesUs() > likedMost) {
                likedMost = clan->likesUs();
                allianceCandidate = clan;
            }
        }
    }
    // Reached without a clan only when the loop above had none to look at, since any known clan
    // beats the starting score. The random pick is null in turn if there are no allies, hence the
    // check before "b" is bound.
    if (!favourClan) favourClan = randomElementOrNil(allies);
    if (favourClan) Game::setVariableToClan(QStringLiteral("b"), favourClan);
    // Picked once and kept, so that steps 7-9 talk about the same feud throughout. Null means no
    // feud, and both step 7 and step 22 depend on that.
    Clan* feudClan = randomElementOrNil(us.clansFeudingWithUs());

    // 1-4. Food and herds. The remarks that name a clan to ask need one.
    if (us.foodIsDire() && !someoneToAsk) {
        // With dire food and nobody to ask, this is the only remark of steps 1-4. The others
        // advise asking a named clan, which would contradict it.
        say(true, best(skill_Food),
            QStringLiteral("With our food situation this bad, it’s too bad there is nobody we can ask for a favor."));
    } else {
        // Both halves are needed: someoneToAsk makes the advice sensible, and favourClan
        // guarantees that "b" was bound above for the texts that name it.
        const bool ask = someoneToAsk && favourClan;
        say(us.foodIsDire() && ask, best(skill_Food),
            QStringLiteral("With our food situation this bad, we should <ask the {b.plural} for help/call on the {b.plural} "
                           "for a favor>."));
        // A separate statement, not an alternative to the row before. best() is called afresh, so
        // if the first remark was made, this one goes to the next best member still silent.
        say(us.foodIsScant() && ask, best(skill_Food),
            QStringLiteral("It would be a good idea to ask another clan, perhaps the <b.plural>, for food."));
        say(us.herdsAreScant() && ask, best(skill_Food),
            QStringLiteral("It would be a good idea to ask the <b> clan or someone else for cattle."));
    }

    // 5. A new chief among a clan we may start afresh with.
    say(us.haveConcern(concern_CleanSlate) && variableClan(QStringLiteral("cleanSlate")), best(skill_Diplomacy),
        QStringLiteral("Let’s at least give gifts to the <cleanSlate.plural> while we have the chance to start our "
                       "relationship afresh."));

    // 6. An alliance.
    if (allianceCandidate) {
        // "c" is bound again to the feuding clan in step 7, so the alliance remarks must be said
        // before that point.
        Game::setVariableToClan(QStringLiteral("c"), allianceCandidate);
        const int allyCount = int(allies.size());
        const int maxAllies = game.maxAllies();
        // Chosen once for the whole chain, because its rows are alternatives for one speaker.
        const Speaker diplomat = best(skill_Diplomacy);
        // The rows run from fewest allies to most, and later ones rely on earlier ones having
        // failed. Suppose the base limit is 3: no allies gives the first row and 2 allies the
        // second. With 3 allies and the limit still 3, the third row advises sending more
        // emissaries to raise it. If the limit has already grown to 4, 3 allies give the second
        // row again and 4 give the last.
        say(allyCount == 0, diplomat,
            QStringLiteral("We have no <allies/sworn friends>. We should send an emissary to the <c.plural>, asking for an "
                           "alliance.")) ||
            say(allyCount < maxAllies, diplomat,
                QStringLiteral("Our best chance of forming another alliance is with the <c.plural>.")) ||
            say(maxAllies == Game::integerVariable(QStringLiteral("maxAlliesBase")), diplomat,
                QStringLiteral("We already have a lot of allies. Our best chance of adding another is with the <c.plural>. "
                               "But it would be easier if we showed our commitment to diplomacy by sending emissaries to "
                               "more clans first.")) ||
            say(true, diplomat,
                QStringLiteral("We already have a lot of allies. Our best chance of adding another is with the "
                               "<c.plural>."));
    }

    // 7-9. A feud.
    if (feudClan) {
        // From here on "c" means the clan we feud with, no longer the alliance candidate of step
        // 6.
        Game::setVariableToClan(QStringLiteral("c"), feudClan);
        // The objection to peace comes before the proposals for it, so a harsh member takes this
        // row and is no longer free to be chosen as peacemaker below.
        say(true, trait(trait_Harsh),
            QStringLiteral("Under no circumstances should we try to resolve our feud with the <c.plural> through "
                           "diplomacy."));
        say(feudClan->culture() == Galdric::kRamsCulture, trait(trait_ProRam),
            QStringLiteral("Making peace with a Ram clan like the <c.plural> would show our yearning for harmony between "
                           "valley peoples."));
        // Looks for the most fitting voice first and settles for less: a follower of the healer,
        // then a merciful member, then the best diplomat. A result of -1 means that nobody
        // suitable is still available, so each fallback runs only if the one before found no one.
        int peacemaker = us.availableRingMemberWithReligion(Galdric::kHealerDeity);
        if (peacemaker == -1) peacemaker = us.availableRingMemberWithTrait(trait_Merciful);
        if (peacemaker == -1) peacemaker = us.availableRingMemberWithBest(skill_Diplomacy);
        if (peacemaker != -1) {
            if (!allies.isEmpty()) {
                // randomElement is called without a null check afterwards, so it has to stay
                // inside the branch that knows the list of allies is not empty. The ally goes into
                // "i" because "c" is taken by the feuding clan in the same sentence.
                Game::setVariableToClan(QStringLiteral("i"), randomElement(allies));
                say(true, seat(peacemaker),
                    QStringLiteral("We might want to resolve our feud with the <c.plural>. We can ask the <i.plural> to act "
                                   "as a go-between."));
            } else {
                say(true, seat(peacemaker), QStringLiteral("We might want to resolve our feud with the <c.plural>."));
            }
        }
    }

    // 10. Bandits on the roads.
    giveBanditryAdviceIncludingLow(true);

    // 11-14. The omens and the weather.
    const int omen = us.currentOmen();
    // The two winter omens matter for travel only while the dark season lasts; in other seasons
    // they produce no remark here. The relations omens below are not tied to a season.
    const bool darkSeason = game.season() == kDarkSeason;
    // The four rows compare the same value with different omens, so at most one of them applies
    // even though they are not chained.
    say(omen == concern_RelationsBadOmen, best(skill_WedCultures),
        QStringLiteral("This is probably not the best year to send an emissary."));
    say(omen == concern_RelationsGoodOmen, best(skill_WedCultures),
        QStringLiteral("This would be a good time for resolving feuds, gaining allies, or asking for favors."));
    say(omen == concern_ColdWinterOmen && darkSeason, best(skill_Food),
        QStringLiteral("The weather is far too nasty to send anyone out. Wait until the <snow melts/trails are passable> "
                       "before traveling."));
    say(omen == concern_MildWinterOmen && darkSeason, best(skill_Food),
        QStringLiteral("The weather is <mild enough/so balmy> that we could try sending an emissary out this late in the "
                       "year."));

    // 15. Sacred stories we could ask for.
    if (someoneToAsk && us.randomLearnableMyth() != 0) {
        // With no debtors, the enclosing condition can only hold because we have an ally, so
        // naming an ally as the one to ask is right. As soon as one clan owes us a favor, the
        // second row presents the stories as repayment instead.
        say(debtors == 0, best(skill_Magic),
            QStringLiteral("We can ask an ally <to share their sacred stories/for lore of the gods>.")) ||
            say(true, best(skill_Magic),
                QStringLiteral("We can ask <someone/another clan> <to share their sacred stories/for lore of the gods>, as "
                               "repayment of a favor."));
    }

    // 16. Peoples not yet visited.
    say(game.culturesVisitedBy(type_DiplomaticMission) == 0, best(skill_Diplomacy),
        QStringLiteral("<After we/If we were to> send an emissary to each <Rider/Wheel> clan, we could attract more "
                       "allies."));

    // 17. Members kept from missions.
    giveIndividualAdviceInMission(true);

    // 18. Allies at worship, or the diplomacy magic of the last Sacred Time.
    {
        // The seat is picked once and shared by the three alternatives below, so this step yields
        // one remark at most.
        const int magician = us.availableRingMemberWithBest(skill_Magic);
        const int diplomacyMagic = us.sacredTimeMagic(kDiplomacyMagic);
        // The die is rolled only while there is room for another ally. Then the remark about
        // worship has an even chance; otherwise the step goes on to the diplomacy magic.
        const bool worship = int(allies.size()) < game.maxAllies() && Dice::rollSides(2) == 1;
        // The last two rows split on whether any magic went to diplomacy. In the second, && makes
        // let() bind "m" only for a nonzero amount, so the sentence with the number is not said
        // for zero. The last row covers zero and needs no variable.
        say(worship, seat(magician), QStringLiteral("Allies will worship with us, and let us support more <shrines/temples>.")) ||
            say(diplomacyMagic != 0 && let(QStringLiteral("m"), diplomacyMagic), seat(magician),
                QStringLiteral("<In Sacred Time/During the Sacred Time rituals>, we devoted <~m> <point#points> of our clan "
                               "magic to diplomacy. That will help an emissary.")) ||
            say(true, seat(magician),
                QStringLiteral("<We didn’t {conduct\\perform} any diplomacy rituals during Sacred Time/During the Sacred "
                               "Time rituals, we spent none of our clan magic on diplomacy>. That will make a diplomatic "
                               "mission a little harder."));
    }

    // 19-21. The Rams, once they have come.
    const bool ramDebut = Game::booleanVariable(QStringLiteral("ramDebut"));
    say(ramDebut, trait(trait_ProRam), QStringLiteral("We should have more friends among the Ram clans."));
    say(ramDebut, trait(trait_AntiRam), QStringLiteral("We should ask the Rams to pay us tribute."));
    say(ramDebut, best(skill_Herding), QStringLiteral("There is no point in giving horses to a Ram clan."));

    // 22-24. Temperaments on feuds and delegations.
    say(feudClan != nullptr, trait(trait_ProEnemy), QStringLiteral("Kelvathor said, “Anyone can start a feud. Few can end them.”"));
    // With a condition of plain true, it is the speaker that decides: the remark depends on
    // finding a member of this temperament who has not spoken yet.
    say(true, trait(trait_Peaceful), QStringLiteral("Choose me as head of the delegation, so I may teach them the ways of peace."));
    say(true, trait(trait_Pragmatic), QStringLiteral("Dispatching too large an escort will displease any clan."));

    // 25. The Pure Horse clan; the remarks name it through its variable.
    if (const Clan* pureHorse = ActiveClanWithStereotype(QStringLiteral("pureHorse"));
        pureHorse && variableClan(QStringLiteral("pureHorseClan"))) {
        // A clan that pays us tribute gets the first row, and the advice about gifts is left for
        // when it does not. Both texts name the clan through the script variable, which is why the
        // enclosing condition checks the variable as well as the clan found by stereotype.
        say(pureHorse->doesPayUsTribute(), trait(trait_PureHorse),
            QStringLiteral("It would be a nice gesture to release the <pureHorseClan.plural> from their tribute "
                           "obligations.")) ||
            say(true, trait(trait_PureHorse),
                QStringLiteral("Let’s curry favor with the <pureHorseClan.plural> by sending gifts. They prefer not getting "
                               "cattle, of course."));
    }

    // 26-28. Gifts.
    say(true, trait(trait_Spendthrift), QStringLiteral("It’s always a good idea to give gifts."));
    say(true, trait(trait_Xenophobe),
        QStringLiteral("None of the other clans in the valley are worthy of receiving our emissaries."));
    say(true, religionOrBest(Galdric::kAncestorsDeity, skill_Diplomacy),
        QStringLiteral("Gifts worth <ten cows or more/at least ten cows> are more likely to have an impact. <Fewer/Less> "
                       "than seven might not <be enough to matter/impress anyone>. <More than two dozen/25> is normally "
                       "worth a favor."));

    // 29. A blessing for emissaries, from the first silent member with some magic.
    // Only where the chapter has that blessing, named by its deity as the chapter names it.
    const int silvertongueDeity = deityOfBlessing(QStringLiteral("Silvertongue"));
    // C++ builds the text before say() looks at its condition, so deityPossessive() is called even
    // when the deity is 0 or the blessing is already known. Anyone changing that helper should
    // keep this in mind.
    say(silvertongueDeity != 0 && !us.blessingKnown(QStringLiteral("Silvertongue")), firstVersedInMagic(),
        QStringLiteral("It would be <handy/helpful> for us to <learn/know> %1 Silvertongue blessing before sending an "
                       "emissary.")
            .arg(deityPossessive(silvertongueDeity)));

    // 30. The Relations remarks.
    determineRelationsAdviceWithGestalt(false);
}

// --- The Relations screen ------------------------------------------------------------------------------

void AdviceGaldric::determineRelationsAdviceWithGestalt(bool gestalt)
{
    // Also runs as the tail of the Emissary dialog, when many members may already have spoken. The
    // general remarks near the end mostly serve to give the remaining silent members something to
    // say.
    Game& game = Game::sharedGame();
    PlayerClan& us = m_clan;
    // Counted once, as steps 16, 23 and 24 all choose by it. They tell apart no feud, exactly one,
    // and two or more.
    const int feuds = us.feudCount();

    // 1. The concerns of our relations.
    commentOnConcernsFor(screen_Relations, skill_Diplomacy);

    // 2-5. The skyfall, while it is recent. The remarks that name the destroyed clan need it.
    if (Game::booleanVariable(QStringLiteral("cataclysmIsRecent"))) {
        const int diplomat = us.availableRingMemberWithBest(skill_Diplomacy);
        // While either scene is queued, the diplomat can only wonder how the neighbors fared, and
        // the statement that they suffer too is left to an intuitive member. With neither scene
        // queued, the diplomat says it outright.
        if (isQueued(QStringLiteral("scene_110ReelingQuelmirons")) ||
            isQueued(QStringLiteral("scene_111ReelingTraditionalists"))) {
            say(true, seat(diplomat),
                QStringLiteral("Who can say if our neighbors were as <afflicted/affected> by the skyquake?"));
            say(true, trait(trait_Intuitive),
                QStringLiteral("Our neighbors are suffering as much as we are from the fallen piece of the sky."));
        } else {
            say(true, seat(diplomat),
                QStringLiteral("Our neighbors are suffering as much as we are from the fallen piece of the sky."));
        }
        say(true, trait(trait_Merciful), QStringLiteral("Any help we can give our neighbors now will be appreciated tenfold."));
        // Everything that names the lost clan sits inside this check, while the remark about
        // helping the neighbors above it does not need the clan.
        if (const Clan* destroyed = variableClan(QStringLiteral("destroyedClan"))) {
            // Ordered by the strength of the tie, so one bond is mentioned even if there were
            // several: a clan that was both ally and trading partner is mourned as an ally. The
            // last row serves a clan with none of the three ties.
            say(destroyed->haveFeud(), best(skill_Combat),
                QStringLiteral("We will never have to fight the <destroyedClan> clan again.")) ||
                say(destroyed->haveAlliance(), best(skill_Diplomacy),
                    QStringLiteral("I will miss visiting our friends among the <destroyedClan.plural>.")) ||
                say(destroyed->haveTrade(), religionOrBest(Galdric::kTradeDeity, skill_Bargaining),
                    QStringLiteral("I will miss trading with <destroyedClan.plural>.")) ||
                say(true, best(skill_Diplomacy), QStringLiteral("We will never again see the <destroyedClan.plural>."));
            // Not part of the chain above, so the question about the gods' wrath can follow
            // whichever farewell was said.
            say(true, best(skill_Mythology),
                QStringLiteral("What did the <destroyedClan.plural> do to draw the wrath of the gods?"));
        }
    }

    // 6. Our standing among the Riders.
    if (gestalt) giveGestaltAdvice();

    // 7. A new chief among a clan we may start afresh with.
    say(us.haveConcern(concern_CleanSlate) && variableClan(QStringLiteral("cleanSlate")), best(skill_Diplomacy),
        QStringLiteral("We should take advantage of the new <cleanSlate> chief and send an emissary."));

    // 8, 9. Who likes and who fears us most and least. The four always run: a clan that knows
    // no other clan has no clan in any of them (none left over from an earlier remark), and
    // the two remarks, which would name nobody, are not said.
    const QList<Clan*> known = us.clansKnown();
    const auto likes = [](const Clan& clan) { return clan.likesUs(); };
    const auto fears = [](const Clan& clan) { return clan.fearsUs(); };
    // Binding the integer 0 for a missing clan overwrites whatever the name held before. That
    // matters here because short names are reused; "m", for one, may still hold a number from the
    // Emissary pass.
    const auto setClanOrNone = [](const QString& name, const Clan* named) {
        if (named) Game::setVariableToClan(name, named);
        else Game::setVariableToInteger(name, 0);
    };
    setClanOrNone(QStringLiteral("l"), Extreme(known, likes, false));
    setClanOrNone(QStringLiteral("h"), Extreme(known, likes, true));
    say(!known.isEmpty(), best(skill_Diplomacy),
        QStringLiteral("The <l.plural> like us <the most/best>, and the <h.plural> <like us least/hate us the most>."));
    // Kept in a local as well as in "m", because the harsh member's row in step 27 tests this
    // pointer and then names the clan through "m". The variable must therefore not be bound to
    // anything else between here and there.
    const Clan* leastFearing = Extreme(known, fears, true);
    setClanOrNone(QStringLiteral("f"), Extreme(known, fears, false));
    setClanOrNone(QStringLiteral("m"), leastFearing);
    say(!known.isEmpty(), best(skill_CombatLore),
        QStringLiteral("The <f.plural> <most respect our might/fear us the most>, and the <m> clan <thinks the least of "
                       "our might/most disrespects us>."));

    // 10, 11. Tribute paid and received.
    QList<Clan*> payees;
    // The two lists cannot overlap: a clan that pays us is filed here first, and the else keeps it
    // out of the payees.
    QList<Clan*> tributaries;
    for (Clan* clan : known) {
        if (clan->doesPayUsTribute()) tributaries.append(clan);
        else if (clan->doesGetTributeFromUs()) payees.append(clan);
    }
    if (!payees.isEmpty()) {
        // The first payee is named and the others are only counted. With three payees, the first
        // is bound to "t" and "n" becomes 3 - 1 = 2. The row for a single payee comes first, so
        // the counting row is not used to speak of 0 others.
        Game::setVariableToClan(QStringLiteral("t"), payees.first());
        say(payees.size() == 1, best(skill_Food), QStringLiteral("We are paying <annual/yearly> tribute to the <t.plural>.")) ||
            say(let(QStringLiteral("n"), int(payees.size()) - 1), best(skill_Food),
                QStringLiteral("We are paying <annual/yearly> tribute to the <t.plural> and <n> other <clan#clans>."));
    }
    if (!tributaries.isEmpty()) {
        // Takes over "t" from the payees, so this block has to stay after their remark. Naming and
        // counting work the same way as there.
        Game::setVariableToClan(QStringLiteral("t"), tributaries.first());
        say(tributaries.size() == 1, best(skill_Diplomacy),
            QStringLiteral("We receive <annual/yearly> tribute from the <t.plural>.")) ||
            say(let(QStringLiteral("n"), int(tributaries.size()) - 1), best(skill_Diplomacy),
                QStringLiteral("We receive <annual/yearly> tribute from the <t.plural> and <n> other <clan#clans>."));
    }

    // 12. A trickster chief shames us; the chief is not the one to say so.
    if (us.ringStatus() & ring_TricksterChief) {
        // Seat 1 is treated as the chief's. If the best diplomat still available sits there,
        // another member is sought, and the real chief is passed in as the person to leave out.
        int critic = us.availableRingMemberWithBest(skill_Diplomacy);
        if (critic == 1) critic = us.availableRingMemberOtherThan(us.personWithIndex(us.realChief()));
        say(true, seat(critic), QStringLiteral("Other clans think less of us because <.chief> is our chief."));
    }

    // 13, 14. Emissaries and raids neglected.
    const Chapter& chapter = game.chapter();
    // Time is counted in turns, eleven to a year, and the integer division drops an unfinished
    // year. An emissary sent 32 turns ago counts as 2 years back, one sent 33 turns ago as 3.
    const int yearsSinceEmissary = (game.time() - us.lastEmissary()) / 11;
    // Starts warning two years ahead of the chapter's limit, while there is still time to act.
    // With a limit of 5 years, 3 years give 3 - 5 = -2 and the remark is made, whereas 2 years
    // give -3 and it is not.
    say(yearsSinceEmissary - chapter.yearsWithoutEmissaryLeadsToDislike() >= -2, best(skill_Diplomacy),
        QStringLiteral("If we never visit other clans, they will think we are plotting against them. We should send an "
                       "emissary before our standing drops."));
    const int sinceRaid = us.turnsSinceOurLastRaid(type_Raid);
    // Here the limit is converted to turns instead, with no early warning: a limit of 3 years
    // means 33 turns or more since the last raid.
    if (sinceRaid >= 11 * chapter.yearsWithoutRaidsLeadsToDisrespect()) {
        // Fewer turns since a cattle raid than since a raid means that we went for cattle more
        // recently. The longer text then explains why that did not count; otherwise the plain
        // reminder is given.
        say(us.turnsSinceOurLastRaid(type_CattleRaid) < sinceRaid, best(skill_Combat),
            QStringLiteral("It has been a while since we raided. We will lose the respect of the other clans if we don’t "
                           "<occasionally go raiding/raid once in a while>. <A herd raid/Raiding for cattle> isn’t enough to "
                           "keep their respect.")) ||
            say(true, best(skill_Combat),
                QStringLiteral("It has been a while since we raided. We will lose the respect of the other clans if we "
                               "don’t <occasionally go raiding/raid once in a while>."));
    }

    // 15. What we are known for; a clan known for nothing the chapter names is not spoken of.
    const QString knownFor = us.knownFor();
    say(!knownFor.isEmpty(), best(skill_Diplomacy),
        QStringLiteral("<Our neighbors/Other clans/The clans of the valley> know us %1.").arg(knownFor));

    // 16. The healer's follower on our feuds; the first one silent speaks, or nobody.
    for (int s = 1; s <= kMaxRing; ++s) {
        const Person* member = us.ringMember(s);
        // Passes over seats that have already spoken, empty seats and followers of other deities.
        // The null test has to come before member->deity().
        if (us.ringHasAdvice(s) || !member || member->deity() != Galdric::kHealerDeity) continue;
        if (feuds == 1) {
            // Exactly one feud lets the remark name the clan. The random pick then has a single
            // candidate, provided the list of feuding clans agrees with feudCount().
            Game::setVariableToClan(QStringLiteral("otherClan"), randomElement(us.clansFeudingWithUs()));
            say(true, seat(s), QStringLiteral("We should try to end our feud with the <otherClan.plural>."));
        } else {
            // Reached with no feuds or with several, so the count is tested again; with none, the
            // follower stays silent.
            say(feuds >= 2, seat(s), QStringLiteral("We should try to end our feuds."));
        }
        // Leaves the loop after the first silent follower even if nothing was said, so two
        // followers of the healer do not repeat the same plea.
        break;
    }

    // 17. The Rams, before they have come.
    const bool ramDebut = Game::booleanVariable(QStringLiteral("ramDebut"));
    // Trainer chapters are left out, so there the absence of the Rams goes unmentioned.
    say(!ramDebut && !chapter.isTrainer(), best(skill_Leadership),
        QStringLiteral("We really don’t have much common interest with the Rams up on the high crags."));

    // 18, 19. The Quelmir schism.
    if (variable(QStringLiteral("quelmirBelieverClans"))->count() != 0) {
        // The wording depends on whether any clan actively rejects Quelmir. With believers but no
        // rejecters, the others merely do not believe; a single rejecter is enough to make it a
        // schism.
        say(variable(QStringLiteral("quelmirRejecterClans"))->count() == 0, best(skill_WedCultures),
            QStringLiteral("The split between clans that believe in Quelmir and those that don’t complicates relations.")) ||
            say(true, best(skill_WedCultures),
                QStringLiteral("The schism between clans that believe in Quelmir and those that reject her complicates "
                               "relations."));
        // Only 1 and -1 bring a remark, for and against the new goddess respectively. Any other
        // value leaves both members free to speak later.
        const int attitude = us.quelmirAttitude();
        say(attitude == 1, trait(trait_GodSeeker),
            QStringLiteral("We should do all we can to convert the other clans. It’s not every day you discover a new "
                           "goddess!"));
        say(attitude == -1, trait(trait_AntiEnemy),
            QStringLiteral("We should not do anything to help those who believe in the Quelmir heresy."));
    }

    // 20. The Quelmir question.
    giveQuelmirAdvice();

    // 21. What we have to tell from exploring.
    say(variable(QStringLiteral("marvel"))->isNonZero(), best(skill_Exploring),
        QStringLiteral("Other clans might be interested to hear about <marvel>.")) ||
        say(Game::integerVariable(QStringLiteral("explorationTickets")) > 3, best(skill_Exploring),
            QStringLiteral("Other clans might be impressed by what we learned while exploring."));

    // 22. The omen of the year.
    {
        const int omen = us.omenOfConcern();
        // One speaker for all three omens, which exclude one another since they test the same
        // value. The cold winter row also requires the dark season, so in other seasons that omen
        // goes unmentioned in this step.
        const Speaker magician = best(skill_Magic);
        say(omen == concern_RelationsBadOmen, magician,
            QStringLiteral("Although we cannot entirely counter the omens, we can at least give gifts.")) ||
            say(omen == concern_RelationsGoodOmen, magician,
                QStringLiteral("<Other clans are more favorably disposed towards us this year. It might be a good time to "
                               "seek an alliance/The omens indicated good relations, so this is a good year to resolve a "
                               "feud or even press for tribute>.")) ||
            say(omen == concern_ColdWinterOmen && game.season() == kDarkSeason, magician,
                QStringLiteral("In this <bitterly cold/freezing/bitingly cold> weather, better to just stay <home/by the "
                               "hearth>."));
    }

    // 23, 24. Many feuds.
    say(feuds >= 2, trait(trait_Warlike), QStringLiteral("Feuds mean we always have someone to raid."));
    // Independent of the warlike row above, so with two or more feuds the council can both welcome
    // and regret them.
    say(feuds >= 2, religionOrBest(Galdric::kHealerDeity, skill_Diplomacy),
        QStringLiteral("More than one clan feuding with us puts us in a risky position."));

    // 25. Peoples not yet visited.
    say(game.culturesVisitedBy(type_DiplomaticMission) == 0, best(skill_Diplomacy),
        QStringLiteral("<After we/If we were to> send an emissary to each <Rider/Wheel> clan, we can have more allies. "
                       "Until then, we’re more or less limited to three."));

    // 26. The diplomacy magic of the last Sacred Time.
    {
        const int diplomacyMagic = us.sacredTimeMagic(kDiplomacyMagic);
        const Speaker magician = best(skill_Magic);
        // The amount goes into "s" here, not "m" as in the Emissary pass. At this point "m" holds
        // the clan that fears us least, and step 27 still needs it.
        say(diplomacyMagic != 0 && let(QStringLiteral("s"), diplomacyMagic), magician,
            QStringLiteral("<In Sacred Time/During the Sacred Time rituals>, we devoted <~s> <point#points> of our clan magic "
                           "to diplomacy.")) ||
            say(true, magician,
                QStringLiteral("<We didn’t {conduct\\perform} any diplomacy rituals during Sacred Time/During the Sacred "
                               "Time rituals, we spent none of our clan magic on diplomacy>."));
    }

    // 27. The members still silent, by temperament. The remarks that name a clan need it.
    const Clan* enemy = variableClan(QStringLiteral("qaAncestralEnemy"));
    Clan* pureHorse = ActiveClanWithStereotype(QStringLiteral("PureHorse"));
    forEachSilentMember([&](const Person& member, const Speaker& here) {
        // Keeps the long chain below readable; it refers to the member now being visited.
        const auto has = [&member](int trait) { return member.hasTrait(trait); };
        // The Pure Horse rows name the clan in "p" once they are reached.
        const auto pureHorseWays = [&] { return has(trait_PureHorse) && pureHorse && let(QStringLiteral("p"), pureHorse); };
        // The order sets the priority: a member with several of these temperaments speaks for the
        // earliest row that fits, so one with both Teamwork and Miser praises alliances. Special
        // cases must stay above general ones. Among the Pure Horse rows, an alliance with a feud
        // comes before an alliance alone, then no alliance, and last the lament for when no active
        // clan was found. Likewise, the first ProRam row needs ramDebut and the second catches the
        // rest. The Arbitrary row checks that known is not empty before drawing a random clan from
        // it.
        say(has(trait_AntiWheel), here,
            QStringLiteral("It should be easy to get the other Rider clans to ally with us against the Wheels.")) ||
            say(has(trait_AntiRam), here,
                QStringLiteral("It should be easy to get both Rider and Wheel clans to ally with us against the Rams.")) ||
            say(enemy && has(trait_AntiEnemy), here,
                QStringLiteral("We must forge an alliance against the <qaAncestralEnemy.plural>.")) ||
            say(pureHorseWays() && pureHorse->haveAlliance() && pureHorse->haveFeud(), here,
                QStringLiteral("We should resolve our unfortunate feud with the <p.plural>.")) ||
            say(pureHorseWays() && pureHorse->haveAlliance(), here,
                QStringLiteral("I would be happy to visit the <p.plural> and discuss how we can adopt their Pure Horse "
                               "ways.")) ||
            say(pureHorseWays(), here, QStringLiteral("We should form an alliance with the <p.plural>.")) ||
            say(has(trait_PureHorse), here, QStringLiteral("If only the Pure Horse Clan still rode the valley!")) ||
            say(has(trait_Spendthrift), here, QStringLiteral("Generosity is a virtue.")) ||
            say(has(trait_Individual), here,
                QStringLiteral("We moved to the valley so we would have enough room to live by ourselves.")) ||
            say(has(trait_Teamwork), here, QStringLiteral("Alliances are always a good thing.")) ||
            say(has(trait_Xenophobe), here, QStringLiteral("We should have nothing to do with the other clans.")) ||
            say(leastFearing && has(trait_Harsh), here,
                QStringLiteral("We are far better than the other clans. Particularly the stupid <m.plural>.")) ||
            say(has(trait_Miser), here,
                QStringLiteral("A clever diplomat doesn’t need to use gifts to make his point.")) ||
            say(has(trait_GoldenCity), here, QStringLiteral("In the Golden City, everyone was much closer.")) ||
            say(has(trait_Waffler), here,
                QStringLiteral("It’s good to have other clans owe us. But calling in favors is good too.")) ||
            say(has(trait_ProRam) && ramDebut, here,
                QStringLiteral("Giving gifts to Ram clans is always in our long-term interests.")) ||
            say(has(trait_ProRam), here, QStringLiteral("We should send out explorers to find the local Ram clans.")) ||
            say(has(trait_Arbitrary) && !known.isEmpty() && let(QStringLiteral("otherClan"), randomElement(known)),
                here, QStringLiteral("Send an emissary to the <otherClan.plural>.")) ||
            say(member.deity() == Galdric::kTradeDeity, here, QStringLiteral("It’s easier to trade when there is peace."));
    });

    // 28. The trickster on tribute.
    say(true, religion(Galdric::kTricksterDeity),
        QStringLiteral("<Tribute is like eating cows without all the work of herding them/Surprise them with our "
                       "generosity>."));

    // 29. Whoever is still silent and has some gift for diplomacy.
    for (int s = 1; s <= kMaxRing; ++s) {
        // Null for an empty seat, hence the test before diplomacy() is read below.
        const Person* member = us.ringMember(s);
        // No break here, unlike in step 16: every seat still silent is tried, so several members
        // may speak. The bound is strict, so a diplomacy of exactly 1.5 stays silent. Being the
        // last step, it takes only those whom the earlier ones left over.
        say(!us.ringHasAdvice(s) && member && member->diplomacy() > 1.5, seat(s),
            QStringLiteral("<Keeping good relations is all about gifts/No one can ever receive too many gifts>."));
    }
}
