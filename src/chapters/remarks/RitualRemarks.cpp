// The remarks of the Ritual and Venture dialogs. The Ritual dialog: what a ride to the Other Side
// could do for the clan's food, herds and wealth, which stories the clan knows well enough, its
// magic and omens, the river-taming story, how long since the last ride, and the temperaments.
// The Venture dialog: when no venture can begin, the ventures under way; otherwise the season,
// the fields and pastures, bandits, mood, warriors and numbers, feasts and the ventures the
// members favour. The rows run in this order; pickers skip the members who have spoken.
#include "chapters/remarks/AdviceGaldric.h"
#include "chapters/GaldricIds.h"

#include "game/ConcernTypes.h"
#include "game/Game.h"
#include "game/GameCalendar.h"
#include "game/GameTypes.h"
#include "script/LoreRecords.h"
#include "game/Venture.h"
#include "model/Clan.h"
#include "model/PersonTraits.h"
#include "model/PersonTypes.h"
#include "playerclan/PlayerClan.h"
#include "script/Chapter.h"
#include "utilities/Dice.h"

#include <algorithm>
#include <vector>

using namespace speaker;

namespace {

// The stories whose rituals the remarks name.
constexpr int kCalvessaStory = 101;
constexpr int kHarrekStory = 102;
constexpr int kFourTrades = 103;
constexpr int kHorseMotherStory = 106;
constexpr int kPerrithStory = 108;
constexpr int kTabletsOfVorstan = 109;
constexpr int kOmbrisaStory = 110;
// The numbers are the keys by which infoForMyth finds a story in the chapter and
// canPerformRitualForMyth asks what the clan knows. A chapter may lack a story, so the rows that
// read its record test for null.
constexpr int kTaldrunTamesTheRiver = 115;

// A ride to the Other Side this close (in turns, either way) is "less than a year" ago, and up
// to a year and ten turns "only a year".
constexpr int kWithinAYear = 10;
constexpr int kAboutAYear = 21;

// Said by the members left over when no venture can begin, several of whom may carry this same
// line.
const QString kVentureBusy =
    QStringLiteral("We can’t <begin/start/perform> another venture <until next year/this year/now>.");

}  // namespace

// --- The Ritual dialog -----------------------------------------------------------------------------

void AdviceGaldric::determineRitualAdvice()
{
    // Rows written as separate statements are independent, and each one that finds a speaker uses
    // up a member for the rows after it. Rows joined by || are alternatives, of which the first
    // that applies is said. Moving a row therefore changes who is left to say the later ones.
    Game& game = Game::sharedGame();
    PlayerClan& us = m_clan;
    const int time = game.time();
    // Counted in turns, not years; section 14 converts it.
    const int sinceOtherworld = time - us.lastOtherworld();
    const bool ritualDone = us.wasRitualPerformedThisYear();
    // The stories the clan knows well enough to reenact, in the order the clan lists its myths.
    std::vector<const MythInfo*> stories;
    // A story counts only when the chapter has a record of it and the clan can perform its ritual,
    // so the pointers kept here are never null and can be read freely below.
    for (const int myth : us.mythsKnownPerformable(true))
        if (const MythInfo* info = game.chapter().infoForMyth(myth); info && us.canPerformRitualForMyth(info->key))
            stories.push_back(info);
    // This asks the clan alone. It does not tell whether the chapter has a record of the story,
    // which is tested separately where the record is read.
    const auto performable = [&us](int myth) { return us.canPerformRitualForMyth(myth); };

    // 1, 2. A ritual this year; the skyfall.
    say(ritualDone, best(skill_Magic), QStringLiteral("We just rode to the <Other Side/Gods War>. It’s too soon to return."));
    // The same condition again brings in a second voice: whoever took the row above has now
    // spoken, so the picker moves on to another member.
    say(ritualDone, best(skill_Magic), QStringLiteral("We have to wait until next year to enact another ritual."));
    const bool cataclysm = Game::booleanVariable(QStringLiteral("cataclysmIsRecent"));
    say(cataclysm, best(skill_Magic),
        QStringLiteral("The <Other Side/Gods War> is timeless. The skyfall can’t change that. But it might change the "
                       "landscape."));
    say(cataclysm, best(skill_Magic), QStringLiteral("Our world was not destroyed, so the world of the gods is still there too."));

    // 3. Food.
    if (us.foodIsDire()) {
        // The grain's story, named by its deity as the chapter has it; a chapter without the
        // story (or its deity) says nothing of it.
        const Speaker grower = seat(us.availableRingMemberWithReligionOrBest(Galdric::kEarthDeity, skill_Farming));
        const MythInfo* grainStory = game.chapter().infoForMyth(kOmbrisaStory);
        // A null name covers both a missing story and a story without a valid deity, so one isNull
        // test guards both rows below.
        const QString grainDeity = grainStory ? deityName(grainStory->deity) : QString();
        // The text is built before say looks at the condition, even for a row that will not be
        // said. The null tests on grainStory inside the arguments are therefore needed although
        // the condition already rules that case out. If the story is performable the first row is
        // said; if it is only known to the chapter, the second.
        say(!grainDeity.isNull() && performable(kOmbrisaStory), grower,
            QStringLiteral("With our food situation, we should ride to %1 and ask %2 to bless our grain.")
                .arg(grainDeity, byGender(grainStory ? grainStory->deity : 0, QStringLiteral("him"), QStringLiteral("her")))) ||
            say(!grainDeity.isNull(), grower,
                QStringLiteral("If we knew %1 story better, we could help our food situation by reenacting it.")
                    .arg(grainStory ? deityPossessive(grainStory->deity) : QString()));
        // These two stories have no “if we knew it better” alternative: when the clan cannot
        // perform them, nothing is said.
        say(performable(kPerrithStory), religionOrBest(Galdric::kPlainsTrackerDeity, skill_Foraging),
            QStringLiteral("We should perform the story of Perrith and gain improved foraging, so we don’t starve."));
        say(performable(kHarrekStory), religionOrBest(Galdric::kHuntDeity, skill_Hunting),
            QStringLiteral("Harrek can fill the forests with food if we ride to him."));
    }

    // 4, 5. Herds and wealth.
    if (us.herdsHaveConcern() || us.herdsAreScant()) {
        // The seat is picked once and fixed, so both alternatives below belong to the same member.
        // When nobody is free it is -1 and the remark is dropped.
        const Speaker herder = seat(us.availableRingMemberWithReligionOrBest(Galdric::kHerdsDeity, skill_Herding));
        // Only where the chapter tells that story.
        const bool herdStory = game.chapter().infoForMyth(kCalvessaStory) != nullptr;
        // With the story in the chapter exactly one of the two rows applies; without it neither
        // does.
        say(herdStory && performable(kCalvessaStory), herder, QStringLiteral("Calvessa can help our herds.")) ||
            say(herdStory, herder, QStringLiteral("If we knew her story better, Calvessa could help our herds."));
    }
    // Either sign of poverty is enough, a concern about wealth or scant goods, but the ritual has
    // to be within the clan's power.
    say((us.wealthHasConcern() || us.goodsAreScant()) && performable(kFourTrades), religionOrBest(Galdric::kTradeDeity, skill_Bargaining),
        QStringLiteral("Performing the “Four Trades” story will help our wealth."));

    // 6. The stories the clan knows, when one or two.
    if (stories.size() == 1) {
        // The name reaches the text through the script variable that “<m>” refers to, so it is set
        // before the remark is given.
        Game::setVariableToString(QStringLiteral("m"), stories[0]->questName);
        say(true, best(skill_Mythology),
            QStringLiteral("We know the “<m>” story well enough to be able to <ride/travel> to the Other Side and "
                           "reenact it."));
    } else if (stories.size() == 2) {
        // With no story at all, or with three or more, this section stays silent; the rows on
        // learning Mysteries further down take up the small numbers.
        Game::setVariableToString(QStringLiteral("m"), stories[0]->questName);
        Game::setVariableToString(QStringLiteral("n"), stories[1]->questName);
        say(true, best(skill_Mythology),
            QStringLiteral("We know the stories “<m>” and “<n>” well enough to be able to <ride/travel> to the Other Side "
                           "and reenact."));
    }

    // 7. The clan's magic.
    {
        // The chain is a ladder, and each rung relies on the ones before it having failed: 0 is
        // depleted, 1 is low, 2 and 3 are adequate, 4 and more is plenty. Reordering the rows
        // would let “magic <= 3” swallow the lower steps.
        const int magic = us.magic();
        // One seat for the whole ladder, since only one of its rows is ever said.
        const Speaker magician = seat(us.availableRingMemberWithBest(skill_Magic));
        say(magic < 1, magician,
            QStringLiteral("Our clan magic is <exhausted/depleted>. We cannot <ride to the Otherworld/perform a Gods War "
                           "ritual>.")) ||
            say(magic == 1, magician, QStringLiteral("Our clan magic is low. A ritual will deplete it further.")) ||
            say(magic <= 3, magician,
                QStringLiteral("Clan magic is at an adequate level, but a ritual will probably deplete it.")) ||
            say(true, magician,
                QStringLiteral("We have plenty of clan magic. We will probably still have some after a ritual."));
    }

    // 8 to 12. Goods for the sacrifice, the omens, the magic of Sacred Time.
    say(us.goodsAreScant(), best(skill_Bargaining),
        QStringLiteral("We are not wealthy enough for a generous sacrifice to help launch the ritual."));
    // Bad and good omens are separate concerns and separate rows, so neither silences the other.
    // Any level other than zero counts.
    say(us.levelOfConcern(concern_QuestingBadOmen) != 0, best(skill_Magic),
        QStringLiteral("We should not visit the Otherworld when the omens are bad."));
    say(us.levelOfConcern(concern_QuestingGoodOmen) != 0, best(skill_Magic),
        QStringLiteral("We should take advantage of the omens and visit the Otherworld this year."));
    // The helped Hippogriff is not enough by itself: a chapter without the Horse Mother story has
    // no ritual to recommend.
    say(us.levelOfConcern(concern_Ritual1Auspicious) != 0 && game.chapter().infoForMyth(kHorseMotherStory) != nullptr,
        best(skill_Magic),
        QStringLiteral("Thanks to our helping Hippogriff, <it/now> is <a good time/an auspicious time> to perform the Hethra "
                       "Horse Mother ritual."));
    say(us.ritualMagic() >= 2, best(skill_Magic),
        QStringLiteral("During Sacred Time, we devoted enough clan magic to rituals that it will be easier to visit the "
                       "Otherworld."));

    // 13. Taldrun's river taming, the way over the rivers; a chapter without that story has
    // nothing to say of it.
    if (game.chapter().infoForMyth(kTaldrunTamesTheRiver)) {
        // Picked anew, because the magician of section 7 has spoken by now and a fixed seat would
        // replace that remark.
        const Speaker magician = seat(us.availableRingMemberWithBest(skill_Magic));
        const bool tamedBlackEel = Game::booleanVariable(QStringLiteral("tamedBlackEel"));
        const bool tamedDunmar = Game::booleanVariable(QStringLiteral("tamedDunmar"));
        // Whether the story can be performed is settled first; only then do the two rivers choose
        // the wording.
        if (!performable(kTaldrunTamesTheRiver)) {
            say(true, magician,
                QStringLiteral("Although we no longer worship Taldrun since we left his Golden City, Sorvan can tell us the "
                               "details of his son’s river taming story."));
        } else if (tamedBlackEel && tamedDunmar) {
            say(true, magician,
                QStringLiteral("The story of Taldrun taming the Vellin River is one of the simpler rituals to perform."));
        } else if (tamedBlackEel) {
            // Only the Dunmar is left. The second row goes to an explorer instead of following
            // with ||, so two members can speak about the same river.
            say(true, magician,
                QStringLiteral("The story of Taldrun taming the Vellin River is one of the simpler rituals to perform. We "
                               "have not yet <completed/successfully performed> this with Dunmara water so we can easily "
                               "cross it."));
            say(true, religionOrBest(Galdric::kWandererDeity, skill_Exploring),
                QStringLiteral("Taming the Dunmara River by performing Taldrun’s ritual would open up new lands to "
                               "explore."));
        } else {
            // Reached whenever the Black Eel is untamed, whether or not the Dunmar has been tamed,
            // so these rows speak of the Black Eel alone.
            say(true, magician,
                QStringLiteral("The story of Taldrun taming the Vellin River is one of the simpler rituals to perform. We "
                               "have not yet <completed/successfully performed> this with Black Eel water, so that we can "
                               "easily travel south."));
            say(true, religionOrBest(Galdric::kWandererDeity, skill_Exploring),
                QStringLiteral("Taming the Black Eel River by performing Taldrun’s ritual would make it much easier to "
                               "explore to the south."));
        }
    }

    // 14. How long since the last ride to the Other Side; a clan that never rode counts from the
    // beginning of time.
    {
        // Again a fresh pick, as the earlier sections have used up members. One seat serves the
        // whole section, in which at most one row is said.
        const Speaker magician = seat(us.availableRingMemberWithBest(skill_Magic));
        // Zero is the mark of a clan that never rode, not a ride in turn 0.
        const bool rode = us.lastOtherworld() != 0;
        // Reaches from -10 to 10 turns, and the next range from 11 to 21, so the two never
        // overlap.
        const bool recent = sinceOtherworld >= -kWithinAYear && sinceOtherworld <= kWithinAYear;
        const bool aboutAYear = sinceOtherworld > kWithinAYear && sinceOtherworld <= kAboutAYear;
        if (rode && recent) {
            say(true, magician,
                QStringLiteral("It has been less than a year since we <rode/traveled> to the <Other Side/Gods War>."));
        } else if (rode && aboutAYear) {
            // A clan that never rode is kept out of both short spans. Within the first 21 turns it
            // falls through all three branches and nothing is said; after that it enters the last
            // one.
            say(true, magician, QStringLiteral("It’s only been a year since we <rode/traveled> to the <Other Side/Gods War>."));
        } else if (!recent && !aboutAYear) {
            // Whole years, as the division drops the remainder. The texts below read the number as
            // “<~y>”.
            Game::setVariableToInteger(QStringLiteral("y"), sinceOtherworld / kTurnsPerYear);
            // Years since the ride less the years the chapter allows, so negative means time
            // remains. If the chapter allows 5, then 2 years give -3 and a plain statement, 3 or 4
            // years give a warning, 5 years give 0 and an urgent one, and 6 years give 1 and a
            // call to restore favor.
            const int overdue = (time - us.lastOtherworld()) / kTurnsPerYear -
                                game.chapter().yearsWithoutRitualsLeadsToDisfavor();
            say(overdue <= -3, magician,
                QStringLiteral("It’s <~y> years since we <rode/traveled> to the <Other Side/Gods War>.")) ||
                say(overdue <= -1, magician,
                    QStringLiteral("It’s been <~y> years since we rode to the Other Side to visit the gods. If we don’t "
                                   "perform such a ritual fairly soon, they will withhold favor from us.")) ||
                say(overdue == 0, magician,
                    QStringLiteral("It’s been <~y> years since we rode to the Other Side to visit the gods. We need to "
                                   "perform a ritual so they don’t withhold favor from us.")) ||
                say(true, magician,
                    QStringLiteral("It’s been <~y> years since we rode to the Other Side to visit the gods. We need to "
                                   "perform a ritual to restore their favor."));
        }
    }

    // 15 to 23. A ride too recent; the temperaments on the Otherworld.
    say(ritualDone, best(skill_Magic),
        QStringLiteral("We only just rode to the <Other Side/Gods War>. It’s too soon to return."));
    // From here on many conditions are simply true and the picker decides: the row is said only if
    // a member with that trait is free and still silent.
    say(true, trait(trait_GodSeeker),
        QStringLiteral("Visiting the gods in the Otherworld is the next best thing to them visiting us in our world."));
    say(true, trait(trait_Optimist),
        QStringLiteral("The gods will surely smile on us. But even if they don’t, they would never curse us for visiting "
                       "them."));
    say(true, trait(trait_Pessimist), QStringLiteral("Visiting the Otherworld is <always/very> dangerous."));
    // The goat fan's god: whose blessing the goats' milk is in the chapter.
    if (const int goatGod = deityOfBlessing(QStringLiteral("GoatMilk")); goatGod != 0) {
        // Both the name and the pronoun follow the god found in the chapter. The row stands inside
        // the test because its text would otherwise be built for deity 0.
        say(true, trait(trait_GoatFan),
            QStringLiteral("We should learn some %1 rituals, so we can visit %2 in the Gods War.")
                .arg(deityName(goatGod), byGender(goatGod, QStringLiteral("him"), QStringLiteral("her"))));
    }
    say(true, trait(trait_Teamwork),
        QStringLiteral("Although only one person will ride to the Gods War, all of us will lend ritual support."));
    say(true, trait(trait_Daring), QStringLiteral("I am ready to ride to the Otherworld!"));
    say(true, trait(trait_AntiWheel), QStringLiteral("Don’t ask Wheels to help. They will only sabotage our ritual."));
    say(true, religion(Galdric::kAncestorsDeity), QStringLiteral("Enacting a sacred story is a good way to make sure our lore is true."));

    // 24 to 29. Learning more stories; the stories the clan lacks; the waffler.
    say(stories.size() <= 3, best(skill_Mythology),
        QStringLiteral("It would be a good idea to sacrifice for Mysteries, so we could perform more rituals."));
    // The two limits overlap on purpose of the count: with two stories or fewer both rows apply
    // and two members can speak, with exactly three only the row above does.
    say(stories.size() <= 2, best(skill_Mythology),
        QStringLiteral("We can sacrifice for Mysteries and learn the specifics of more rituals."));
    // One more voice on the ritual already performed. It comes this late, so it is heard only if
    // somebody is still silent after the temperaments.
    say(ritualDone, best(skill_Magic),
        QStringLiteral("We just performed a Gods War ritual. It’s too soon to perform another."));
    // A story the clan cannot yet perform: the lawgiver's tablets where the chapter tells them,
    // else the first of the chapter's own stories the clan does not know well enough.
    {
        QString unperformed;
        // The presence of the tablets decides which branch runs, not whether the clan knows them.
        // Where the chapter has them and the clan can perform them, no other story is looked for
        // and the row is not said.
        if (const MythInfo* tablets = game.chapter().infoForMyth(kTabletsOfVorstan)) {
            if (!performable(kTabletsOfVorstan)) unperformed = tablets->name;
        } else {
            for (const MythInfo& myth : game.chapter().allMyths()) {
                // Stories without a name are skipped because the sentence quotes the name. The
                // search stops at the first match, so the chapter's order decides.
                if (!myth.name.isEmpty() && !performable(myth.key)) {
                    unperformed = myth.name;
                    break;
                }
            }
        }
        // The name is copied into the text directly, so this row needs no script variable.
        say(!unperformed.isEmpty(), religionOrBest(Galdric::kCityPeaceDeity, skill_Mythology),
            QStringLiteral("Unfortunately, we don’t know “%1” well enough to perform it.").arg(unperformed));
    }
    // Needs the story to be performable, unlike the neighbouring rows on temperament.
    say(performable(kHorseMotherStory), trait(trait_PureHorse),
        QStringLiteral("To further our goal of becoming a Pure Horse Clan, we should visit the Horse Mother."));
    say(true, trait(trait_Waffler),
        QStringLiteral("Shouldn’t we take the omens again? They might have changed while we’ve been discussing this."));
}

// --- The Venture dialog ----------------------------------------------------------------------------

void AdviceGaldric::determineVentureAdvice()
{
    // The dialog has three cases. The first two return early, after filling the silent seats with
    // remarks on being busy; the third takes in everything else, including a clan that cannot
    // begin a venture although none was begun this year.
    Game& game = Game::sharedGame();
    PlayerClan& us = m_clan;
    const bool timeToBuild = sceneWasUsed(QStringLiteral("scene_355TimeToBuild"));
    // Asked without naming a venture, the answer tells whether any can begin, and it separates the
    // first two cases from the third.
    const bool now = us.canNowPerformVentureWithID(QString());
    const int year = game.time() / kTurnsPerYear;
    int count = 0;
    int feasts = 0;
    for (const auto& venture : us.ventures()) {
        // The comparison is by calendar year, not by elapsed time: a venture begun on the last
        // turn of the previous year is left out, even if it is only one turn old.
        if (venture->began / kTurnsPerYear != year) continue;
        ++count;
        if (venture->isFeast()) ++feasts;
    }
    // Feasts are part of count but are taken out here, because the blessing's feasts are measured
    // apart from the ordinary ventures. One ordinary venture and one feast give count 2, feasts 1
    // and others 1.
    const int others = count - feasts;
    const int mostVentures = us.maxPossibleVentures();
    // Whether a feast may begin now; a feast the chapter does not define may not.
    const auto canFeastNow = [&us](const QString& ventureID) {
        // The definition is checked first, and short-circuiting keeps the clan from being asked
        // about a feast the chapter lacks.
        return Venture::ventureWithID(ventureID) != nullptr && us.canNowPerformVentureWithID(ventureID);
    };

    // A. Nothing can begin and two ventures are under way this year.
    if (!now && count >= 2) {
        // Runs first so that its remarks get the first choice of members. The leader is picked
        // only afterwards and is thus somebody it left silent.
        giveVentureCoordinationAdvice();
        const int leader = us.availableRingMemberWithBest(skill_Leadership);
        // Set before the row for Teamwork, whose text shows it as “<~n>”.
        Game::setVariableToInteger(QStringLiteral("n"), count);
        say(true, seat(leader), QStringLiteral("We have already coordinated as many ventures as we can this year."));
        say(true, trait(trait_Teamwork), QStringLiteral("The clan is already working hard on <~n> ventures."));
        // A fixed seat speaks even if it has spoken before, so the silence test in the condition
        // is what keeps this line from replacing the remarks above.
        for (int s = 1; s <= kMaxRing; ++s) say(!us.ringHasAdvice(s), seat(s), kVentureBusy);
        return;
    }

    // B. Nothing can begin and this year's one venture is under way. The remarks on it name the
    // venture: one without a definition is not spoken of.
    if (!now && count >= 1) {
        // The last venture of the list exists because count is at least 1. Its definition may
        // still be null, which is why it is tested before the name is read and again in both rows
        // that show the name.
        const std::shared_ptr<const Venture>& latest = us.ventures().back()->venture();
        const int leader = us.availableRingMemberWithBest(skill_Leadership);
        if (latest) Game::setVariableToString(QStringLiteral("v"), latest->name());
        // This row and the one with “mostVentures >= 2” exclude each other, so they can share the
        // leader's seat without one replacing the other.
        say(latest && mostVentures < 2, seat(leader),
            QStringLiteral("We <have already begun/are performing> the <v> venture this year."));
        // An if in place of a row condition, because the text is built before a condition is
        // tested: clanHallVenture would otherwise look up ventures and draw a sentence for
        // nothing.
        if (mostVentures < 2 && timeToBuild)
            say(true, best(skill_Leadership),
                QStringLiteral("We can only <conduct/perform> one venture a year, since we haven’t finished our clan hall. ") +
                    clanHallVenture());
        say(latest && mostVentures >= 2, seat(leader),
            QStringLiteral("We are still performing the <v> venture, and will have to wait a while before we can start "
                           "another one."));
        say(true, trait(trait_Waffler), QStringLiteral("We probably didn’t have to decide on a venture quite that quickly."));
        // Odd seats take the shared line and even seats the one below, so the members who are left
        // do not all say the same thing.
        for (const int s : {1, 3, 5, 7}) say(!us.ringHasAdvice(s), seat(s), kVentureBusy);
        for (const int s : {2, 4, 6}) {
            if (us.ringHasAdvice(s)) continue;
            // The plural applies when the clan may run more than one venture a year; the second
            // row takes every other case, so a silent even seat always gets a remark.
            say(mostVentures > 1, seat(s), QStringLiteral("We are <busy performing/occupied with> ventures.")) ||
                say(true, seat(s), QStringLiteral("We are <busy performing/occupied with> a venture."));
        }
        return;
    }

    // C. A venture can begin, or none has.
    say(Game::booleanVariable(QStringLiteral("cataclysmIsRecent")), best(skill_Leadership),
        QStringLiteral("The people are ready to work together to start rebuilding."));
    // Asked once for the whole dialog, as the waffler's row and the time of year below both depend
    // on it.
    const int season = game.season();
    say(season != kStormSeason, trait(trait_Waffler),
        QStringLiteral("We have <until the end of the/all> year to <figure out/commit to/decide on> a venture. <There’s no "
                       "need to rush/We can see how things develop/We can wait>."));

    // The feasts of the Hospitality blessing, free of the year's budget, thanks to the deity whose
    // blessing it is in the chapter.
    const bool feastOK = us.blessingActive(QStringLiteral("Hospitality")) && others >= mostVentures && feasts <= 1;
    // Zero when the chapter has no such blessing. The feast rows above hold only once ordinary
    // ventures have filled the year's budget and at most one feast was begun: with a budget of 1,
    // one venture and one feast still qualify, one venture and two feasts do not.
    const int hosts = deityOfBlessing(QStringLiteral("Hospitality"));
    // Without a valid deity the sentence thanks the blessing itself, so the row can be said either
    // way.
    say(feastOK, best(skill_Food),
        deityName(hosts).isNull() ? QStringLiteral("We can still hold a feast this year, thanks to our Hospitality blessing.")
                                  : QStringLiteral("We can still hold a feast this year, thanks to %1.").arg(deityName(hosts)));
    // This sentence opens with the deity's name, so unlike the row above it has no wording for a
    // missing one.
    say(feastOK && !deityName(hosts).isNull(), religion(Galdric::kEarthDeity),
        QStringLiteral("%1 blessing means we can easily hold feasts.").arg(deityPossessive(hosts)));

    // The time of year.
    {
        // One seat for the whole block. The seasons in the chain and the late ones after it
        // exclude each other, so the cook is never given two remarks.
        const Speaker cook = seat(us.availableRingMemberWithBest(skill_Food));
        const bool lateInYear = season == kStormSeason || season == kSacredTime;
        say(season == kSeaSeason || season == kFireSeason, cook,
            QStringLiteral("It is still early in the year. We could <hold off/wait a little while before/wait before> "
                           "<conducting/starting/deciding on> a venture.")) ||
            say(season == kEarthSeason, cook,
                QStringLiteral("We should decide on a venture. It’s almost too late to send out foragers.")) ||
            say(season == kDarkSeason && count == 0, cook,
                QStringLiteral("It is already Dark season and we have not performed a venture. It would be a good time to "
                               "do some fur trapping.")) ||
            say(season == kDarkSeason && canPerformVenture(QStringLiteral("venture_TrapForFur")), cook,
                QStringLiteral("It is Dark season and we can still perform a venture. It would be a good time to do some "
                               "fur trapping."));
        // Storm season and Sacred Time match none of the rows in the chain above, which leaves the
        // cook still silent here.
        if (lateInYear) {
            // The second row is a plain fallback: with at least one venture begun this year the
            // text speaks of another.
            say(count == 0, cook,
                QStringLiteral("The year is almost over, and we have not yet <started/performed> a venture.")) ||
                say(true, cook, QStringLiteral("The year is almost over. We should <start/perform> another venture."));
            // In Sacred Time a waffler may already have spoken above, as that row excludes Storm
            // season only. The picker then looks for a second member with the trait and the row is
            // dropped if there is none.
            say(true, trait(trait_Waffler), QStringLiteral("We have lots of good choices."));
        }
    }

    // The fields and pastures.
    giveEarlyVentureAdvice();
    say(us.levelOfConcern(concern_SmallFields) > 0, best(skill_Farming),
        QStringLiteral("Our fields <are too small/aren’t large enough>."));
    say(us.levelOfConcern(concern_SmallPastures) > 0, best(skill_Herding),
        QStringLiteral("<We need to clear more pastures/Our pasture land isn’t large enough/Our pastures are too small>."));
    // Worn fields come first; the advice to prepare early is given only when they are not yet a
    // concern and the total exceeds the limit held in the script variable.
    say(us.levelOfConcern(concern_FieldsStress) > 0, best(skill_Farming),
        QStringLiteral("Our <barley is/crops are> no longer as productive. It’s time to prepare more fields.")) ||
        say(us.totalFields() > Game::integerVariable(QStringLiteral("fallowWarning")), best(skill_Farming),
            QStringLiteral("It’s not too early to prepare new fields."));

    // Bandits, mood, warriors and numbers.
    const int banditThreat = Game::integerVariable(QStringLiteral("banditThreat"));
    // The opposite case, a threat of 0 or less, comes several rows further down, so the leaders,
    // the warriors' speaker and others are chosen before it. Only one of the two can apply.
    say(banditThreat >= 1, best(skill_Exploring), QStringLiteral("We should scour the valley for bandits."));
    say(us.mood() < -15, best(skill_Leadership),
        QStringLiteral("I’m <worried/concerned> about how unhappy our people are. We can <start/perform> a venture to "
                       "improve their mood."));
    say(us.warriors() <= 10, best(skill_War),
        QStringLiteral("Until we have more warriors, we won’t be able to engage in the more military ventures."));
    const int viable = Game::integerVariable(QStringLiteral("minimumViablePopulation"));
    // Adults are tested before the whole clan, and only one of the two is said. With a minimum of
    // 100, 90 adults bring the first remark; 120 adults in a population of 180 bring the second,
    // since 180 is below 200.
    say(us.adults() < viable, best(skill_Leadership),
        QStringLiteral("There aren’t many <grown men and women/adults>. We might need to recruit more.")) ||
        say(us.population() < 2 * viable, best(skill_Leadership),
            QStringLiteral("The number of people in the clan is <dipping/getting low>. We might need to recruit more."));
    say(banditThreat <= 0, best(skill_Exploring),
        QStringLiteral("There don’t seem to be many bandits <right now/these days>. We don’t need <to rally the "
                       "clan/a concentrated effort> to drive them out."));

    // The ventures under way, feasts, and the ventures the members favour.
    giveVentureCoordinationAdvice();
    // The blessing and the budget alone do not suffice: at least one of the two feasts has to be
    // defined and able to begin now.
    if (feastOK && (canFeastNow(QStringLiteral("venture_Feast")) || canFeastNow(QStringLiteral("venture_FeastNeighbors")))) {
        say(true, religion(Galdric::kTricksterDeity), QStringLiteral("Nothing like a good feast!"));
        say(true, trait(trait_Teamwork), QStringLiteral("A feast will bring everyone together."));
        say(true, trait(trait_Waffler), QStringLiteral("Beef cubes or goat skewers?"));
    }
    // Called after the rows on feasts, so the ventures the members favour are voiced by those who
    // are still silent.
    giveVentureAdvice();
    giveVentureAdvicePart2();
    if (canPerformVenture(QStringLiteral("venture_CombatTraining"))) {
        say(true, trait(trait_AntiRam), QStringLiteral("Improve our combat training so we can fight the Rams."));
        // The Wheels are named beside a clan of theirs the clan has met: unsaid before that.
        const QList<Clan*> known = us.clansKnown();
        // The list is held in a local so that the iterators of the search and the comparison with
        // end below refer to the same container.
        const auto wheel = std::find_if(known.begin(), known.end(),
                                        [](const Clan* clan) { return clan->culture() == Galdric::kWheelsCulture; });
        // The order matters: the end test guards the dereference, and let sets the variable for
        // “<c.plural>” only when a clan was found. It is set even if no member then speaks the
        // row.
        say(wheel != known.end() && let(QStringLiteral("c"), *wheel), trait(trait_AntiWheel),
            QStringLiteral("Train to fight the <c.plural> and the other chariot clans of the Wheels."));
        say(true, trait(trait_Warlike), QStringLiteral("Improve our combat training, then raid."));
    }
    // This row and the next two each depend on a venture the clan can perform as well as on a
    // fitting member, so either one lacking leaves the row unsaid.
    say(canPerformVenture(QStringLiteral("venture_Defense")), trait(trait_Insecure),
        QStringLiteral("More patrols would make us safer."));
    say(canPerformVenture(QStringLiteral("venture_Fletchery")), religion(Galdric::kBowDeity),
        QStringLiteral("Let’s make sure we have enough arrows."));
    say(canPerformVenture(QStringLiteral("venture_SearchSpiritRocks")), religion(Galdric::kShamanDeity),
        QStringLiteral("It’s always possible to find better spirit rocks."));
    say(true, trait(trait_Teamwork),
        QStringLiteral("Ventures are a great way for the entire clan to work together to one goal."));
    say(true, trait(trait_Individual),
        QStringLiteral("Surely everyone will do what’s best without needing all this organization."));

    // Whoever is still silent: a feast (a coin tossed for each kind that can be held), a
    // ceremony, or plenty.
    for (int s = 1; s <= kMaxRing; ++s) {
        // Needed because the rows below use a fixed seat and would replace what the member has
        // said.
        if (us.ringHasAdvice(s)) continue;
        const auto feastFavoured = [this, &us](const char* ventureID) {
            // The coin is tossed afresh for each seat and kind of feast. With both feasts open and
            // food not scant, half the silent members speak of the first and a quarter of the
            // second on average, and the last quarter goes on to the ceremony or the closing row.
            return canPerformVenture(QString::fromLatin1(ventureID)) && Dice::rollSides(2) == 1 && !us.foodIsScant();
        };
        // The final row of the chain is always true, so no seat reaches the end of the dialog
        // without being offered a remark.
        say(feastFavoured("venture_Feast"), seat(s), QStringLiteral("<We should hold a feast/People always love feasts>.")) ||
            say(feastFavoured("venture_FeastNeighbors"), seat(s),
                QStringLiteral("<Our neighbors would enjoy a feast/Inviting our neighbors to a feast will also please our "
                               "own people>.")) ||
            say(canPerformVenture(QStringLiteral("venture_Ceremony")), seat(s),
                QStringLiteral("<When in doubt, more clan magic/Clan magic never hurts/Ceremony is always a good "
                               "choice/No one can have too much magic>.")) ||
            say(true, seat(s), QStringLiteral("No one can have too <much food/many well-crafted goods>."));
    }
}
