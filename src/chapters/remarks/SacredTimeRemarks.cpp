// What the council says on the Sacred Time screen, where the year's clan magic is allotted to
// the magic areas: how much magic there is and why, what the omens ask for, health and herds,
// the council's make-up, shrines for a new land, mysteries to learn, what to keep in reserve,
// and a closing line for every member still silent. The rows run in this order; pickers skip
// the members who have spoken.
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
#include "utilities/RandomPicks.h"

using namespace speaker;

namespace {

// The magic areas, as the chapter caps them at Sacred Time (Game::maxMagic).
enum SacredMagicArea : int {
    // The numbering starts at 1 and the rest follow by position, so area_Pastures is 2 and
    // area_War is 10. These numbers go straight to Game::maxMagic, so inserting or reordering an
    // entry changes which cap is read for the ones after it.
    area_Fields = 1,
    area_Pastures,
    area_Wilds,
    area_Crafts,
    area_Harmony,
    area_Health,
    area_Exploring,
    area_Ritual,
    area_Diplomacy,
    area_War,
};

// Binds a deity to a script variable so that a remark with <g> in its text can name it. Callers
// here reuse the single name "g", so a binding holds until the next call, and it has to be made
// before the remark that relies on it.
void LetDeity(const char* name, int deity)
{
    Game::setVariableToValue(QString::fromLatin1(name), OSLValue::valueWithDeity(deity));
}

}  // namespace

// Runs once from top to bottom, offering remarks through say, which takes a condition, a speaker
// and a text and reports whether the remark was given. Remarks joined by || are alternatives: the
// first one given ends the chain. Remarks in separate statements are independent, and several can
// be given in one section. Because a member who has spoken is passed over later, moving a section
// changes who is left for those below it, and the general remarks therefore come late.
void AdviceGaldric::determineSacredTimeAdvice()
{
    Game& game = Game::sharedGame();
    PlayerClan& us = m_clan;
    // Read once, so that every threshold below judges the same amount. The recurring split is
    // magic < 1 for a clan with nothing to allot against magic >= 1 for one that can follow advice
    // about rituals.
    const int magic = us.magic();
    // An area counts as open when its cap is at least 1. Sections that recommend a particular
    // area's rituals often ask this first, so that the council does not urge magic into an area
    // whose cap is 0.
    const auto open = [&game](int area) { return game.maxMagic(area) >= 1; };
    // The best in Magic who has not spoken, picked anew for each remark, so that after speaking
    // the next best in Magic takes the next such remark.
    const Speaker mage = best(skill_Magic);

    // 1. A trickster chief would rather sleep through it.
    const Person* chief = us.ringMember(1);
    // Seat 1 can be empty, so the pointer is tested before isTrickster is called; the && stops at
    // a null chief. The speaker is the same seat, which makes the chief the one who talks.
    say(chief && chief->isTrickster(), seat(1),
        QStringLiteral("<Can we just nap all through Sacred Time?/It’s too bad we can’t have these festivals and ceremonies "
                       "all year!>"));

    // 2, 3. The first Sacred Time in the new land.
    say(game.year() == 0 && Game::integerVariable(QStringLiteral("qaDivision")) == 4, mage,
        QStringLiteral("We have more magic than usual, since we prepared for the migration with the rites of our ancestors. "
                       "We won’t have as much next <year/Sacred Time>."));
    // The remarks in this block are independent of one another, so in year 0 several members can
    // speak in turn. The two that ask for the best in Food go to different people, since the first
    // to speak is then passed over.
    if (game.year() == 0) {
        say(true, best(skill_Food),
            QStringLiteral("We <must ask the gods to help feed us/need the help of the gods to feed ourselves/can’t produce "
                           "enough food without help from the gods>. Allocate magic to Fields, since they produce the bulk of "
                           "our food."));
        // The seat number is fetched here instead of leaving the choice to best(skill_Magic),
        // because the wording depends on that member's own deity. Passing the same number to
        // seat() keeps the text and its speaker matched.
        const int magician = us.availableRingMemberWithBest(skill_Magic);
        // A result of -1 means no member is available. This has to be an if and not the condition
        // given to say: the text argument is worked out before say runs, so
        // ringMember(magician)->deity() would be evaluated even when the condition was false.
        if (magician != -1)
            say(true, seat(magician),
                us.ringMember(magician)->deity() == Galdric::kShamanDeity
                    ? QStringLiteral("We will need to rely on gods as well as spirits. Allocate magic to Ritual so we can "
                                     "then sacrifice for Mysteries.")
                    : QStringLiteral("We need to <renew/restore> our knowledge of the gods after migrating. Allocate magic "
                                     "to Ritual so we can then sacrifice for Mysteries."));
        say(true, best(skill_Food),
            QStringLiteral("Pastures magic will help all our livestock, including the <cattle and goats that feed "
                           "us/food-producing herds of cattle and goats>."));
    }

    // 4. The skyfall, or the cracks in the sky before it.
    if (Game::booleanVariable(QStringLiteral("cataclysmIsRecent"))) {
        // With the cataclysm recent, two remarks follow on either side of the split, one about the
        // rituals and one about the Gods War. Both use mage, so the second falls to the next best
        // in Magic after the first has spoken.
        if (magic < 1) {
            say(true, mage,
                QStringLiteral("Alas, we have no magic, and cannot help restore the world with our Sacred Time rituals."));
            say(true, mage, QStringLiteral("With no clan magic we can’t ride to the Gods War this year."));
        } else {
            say(true, mage, QStringLiteral("Our Sacred Time rituals are even more important now. We must help restore the world."));
            say(true, mage, QStringLiteral("We have clan magic and can ride to the Gods War this year."));
        }
    } else if (sceneWasUsed(QStringLiteral("scene_104CracksInTheSky")) && !sceneWasUsed(QStringLiteral("scene_109Cataclysm"))) {
        // This branch covers the span after the cracks scene has been used and before the
        // cataclysm scene has. The no-magic wording is tried first; its fallback has the condition
        // true, so putting that one first would keep the other from being heard.
        say(magic < 1, best(skill_Mythology),
            QStringLiteral("We have no magic, and cannot help restore the sky with our Sacred Time rituals.")) ||
            say(true, best(skill_Mythology),
                QStringLiteral("The cracks in the sky <are still there./have not healed.> Our Sacred Time rituals may help "
                               "restore the world."));
    }

    // 5. The war of the gods.
    say(us.levelOfConcern(concern_GodsWarRages) > 0, best(skill_Magic),
        QStringLiteral("<As above, so below: the war of the gods hurts our clan magic/With the Gods War flaring up, we have "
                       "less clan magic than usual>."));

    // 6. How much magic there is.
    say(magic > 1, mage,
        QStringLiteral("Often it’s better to concentrate our magic in a few areas. Of course, <all the rituals are/they are "
                       "all> useful.")) ||
        say(magic < 1, mage,
            QStringLiteral("With our magic so low, we can’t <conduct/perform> any Sacred Time rituals. We should look for "
                           "opportunities to follow the ways of our ancestors, who may reward us for our faithfulness."));

    // 7. The concerns of the screen.
    commentOnConcernsFor(screen_SacredTime, skill_Magic);

    // 8. A clan grown large.
    if (us.levelOfConcern(concern_SizeStress) > 0) {
        // Size stress is tested before the milder populationIsHigh, and the else keeps the two
        // pairs of remarks apart. A clan that meets both tests hears about feeding itself and
        // splitting, not that it is starting to get too large.
        say(true, best(skill_Food),
            QStringLiteral("The clan has gotten large enough that it is harder to feed. We must devote as much magic as we can "
                           "to food."));
        say(true, best(skill_Leadership),
            QStringLiteral("It’s time to start thinking about splitting the clan. It seems early, but will extend the influence "
                           "of our Seven Families."));
    } else if (us.populationIsHigh()) {
        say(true, best(skill_Leadership),
            QStringLiteral("The clan is starting to get too <big/large>. People are becoming unhappy, and our <crop land is "
                           "getting tight/wild lands are getting picked over>."));
        say(true, religionOrBest(Galdric::kAncestorsDeity, skill_Lore),
            QStringLiteral("<Our ancestors will be pleased we are almost ready to split again/A clan this large is ready to "
                           "think about splitting off a son>."));
    }

    // 9. No magic at all.
    if (magic < 1) {
        // These are separate statements, not a chain, so a year without magic can draw a remark
        // from many members. Someone who fits several rows speaks at the earliest one: a member
        // who is both a pessimist and warlike gives the pessimist's line, and the warlike line
        // needs another member.
        say(true, best(skill_Leadership),
            QStringLiteral("Although we can’t perform Sacred Time rituals, the clan can devote its effort to ceremonies that "
                           "will increase clan magic."));
        say(true, trait(trait_ToldYouSo),
            QStringLiteral("I told you that we would not be able to <conduct/perform> the rituals this year."));
        say(true, trait(trait_Pessimist), QStringLiteral("With no magic to assign, things are sure to go poorly this year."));
        say(true, trait(trait_Waffler),
            QStringLiteral("Our job is much easier this year, since we don’t have to discuss how to allocate our magic. Though "
                           "actually that’s bad news, isn’t it?"));
        say(true, trait(trait_PureHorse), QStringLiteral("If we followed Pure Horse ways, we would have plenty of magic."));
        say(true, trait(trait_Optimist), QStringLiteral("We will have more clan magic next year."));
        say(true, trait(trait_Pragmatic),
            QStringLiteral("Life is easier when we <conduct/perform> many Sacred Time rituals, but we will figure out how to "
                           "make it through the year."));
        say(true, trait(trait_Warlike),
            QStringLiteral("Lack of magic won’t keep us from raiding. We can still win without battle magic."));
        say(true, religion(Galdric::kShamanDeity),
            QStringLiteral("We won’t be able to perform taxing rituals, but we can at least bargain with our spirits this "
                           "year."));
        // The herders' advice comes twice, worded for cows here and for goats in the next row, so
        // that followers of the two deities each speak of their own animals. The closing remarks
        // at the end of the method make the same distinction.
        say(true, religion(Galdric::kHerdsDeity),
            QStringLiteral("We can assign extra herders this year, since we can’t devote clan magic to protecting the cows."));
        say(true, religion(Galdric::kCattleDeity),
            QStringLiteral("We can assign extra herders this year, since we can’t devote clan magic to protecting the goats."));
        say(true, religion(Galdric::kWandererDeity),
            QStringLiteral("Exploration would have been safer with ritual support, but we can still explore."));
        say(true, trait(trait_GoldenCity), QStringLiteral("In the Golden City, we were surrounded by magic."));
        say(true, trait(trait_Xenophobe),
            QStringLiteral("Our lack of magic is the fault of the Rams. And the Wheels, and the Trolls, and the Dwarves, and "
                           "the Elves."));
    }

    // 10. Land still to clear.
    say(us.levelOfConcern(concern_SmallFields) > 0, best(skill_Farming),
        QStringLiteral("We have not had a chance to finish clearing land, so we should use Fields rituals to make sure we grow "
                       "enough barley.")) ||
        say(us.levelOfConcern(concern_SmallPastures) >= 1, best(skill_Herding),
            QStringLiteral("We have not had a chance to fell trees to make more pastures, so Pastures rituals will help our "
                           "cattle and goats."));

    // 11. What the year's omen asks of the magic.
    const int omen = us.omenOfConcern();
    // The rows below recommend rituals or reserves, which makes sense only with at least one point
    // to allot. The contradictory and vague omens are handled outside this guard, so they can be
    // remarked on even in a year without magic.
    if (magic >= 1) {
        // Pairs an omen with the skill that picks its speaker and with the remark itself. Keeping
        // them as data lets a new omen be added as one row, with no change to the loop.
        struct OmenRemark {
            int omen;
            int skill;
            const char* remark;
        };
        // No omen appears in two rows, so their order does not affect the outcome. Good and bad
        // omens for the same activity have separate rows because the advice differs, as with
        // exploring, or because the wording does, as with foraging.
        static const OmenRemark kOmenRemarks[] = {
            {concern_ExploringBadOmen, skill_Exploring,
             "This won’t be a good year for exploring, so we don’t need to devote our attention to exploration rituals."},
            {concern_ExploringGoodOmen, skill_Exploring,
             "Even though the omens for exploring are good, we should still devote clan magic to exploration rituals. And "
             "then send out several missions."},
            {concern_CaptureHorsesBadOmen, skill_Herding,
             "This won’t be a good year to go find wild horses, so we don’t need to devote our attention to exploration "
             "rituals."},
            {concern_CaptureHorsesGoodOmen, skill_Herding,
             "Since the omens for locating wild horses are good, we should devote clan magic to exploration rituals that "
             "will further help us."},
            {concern_ForagingBadOmen, skill_Foraging, "Wildlands magic will help counteract the bad foraging omen."},
            {concern_ForagingGoodOmen, skill_Foraging, "Wildlands magic will make the good foraging omen even more helpful."},
            {concern_HuntingBadOmen, skill_Hunting, "Wildlands magic will help counteract the bad hunting omen."},
            {concern_HuntingGoodOmen, skill_Hunting, "Wildlands magic will make the good hunting omen even more helpful."},
            {concern_IncreaseHerdOmen, skill_Herding, "Pastures magic should be our first step to increase the herds this year."},
            {concern_LearnSomethingOmen, skill_Magic,
             "Put at least a point into Ritual, so we can then sacrifice for Mysteries and learn more blessings this year."},
            {concern_NoRaidOmen, skill_Combat, "Even if we honor Lenvara’s request and don’t raid, we could still be attacked."},
            {concern_QuestingGoodOmen, skill_Magic,
             "If we want to take advantage of the favorable omens, we need to leave a large reserve to use in the Gods War "
             "ritual."},
            {concern_VisitOtherworldOmen, skill_Magic,
             "We need to leave a large reserve of clan magic so we can ride to the Gods War."},
        };
        // At most one row can match, and the loop stops once its remark is given. An omen without
        // a row passes through with nothing said. The texts are converted with fromUtf8 because
        // some contain curly apostrophes, which a Latin-1 conversion would garble.
        for (const OmenRemark& row : kOmenRemarks)
            if (say(row.omen == omen, best(row.skill), QString::fromUtf8(row.remark))) break;
    }

    // 12. Omens that point two ways.
    if (omen == concern_ContradictoryOmen) {
        // Three independent readings of the same omen, so the members can disagree aloud. The
        // optimist and the pessimist may already have used their turn in the section for a year
        // without magic, in which case these rows need someone else with the trait.
        say(true, trait(trait_Arbitrary), QStringLiteral("Actually, the omens seemed clearly <bad/good>."));
        say(true, trait(trait_Optimist), QStringLiteral("The omens certainly seemed predominantly positive, I thought."));
        say(true, trait(trait_Pessimist), QStringLiteral("The omens were unquestionably ill-favored."));
    }

    // 13. A vague omen, read as the speaker's family's destiny: a member without a family says
    // nothing.
    if (omen == concern_Vague5Omen) {
        // The seat is looked up first because the family must be known before the remark can name
        // it. As with the magician above, the number is kept so that the member whose family is
        // named is also the one who speaks.
        const int bloodline = us.availableRingMemberWithTrait(trait_Bloodline);
        // Turns -1 into a null pointer so that one test covers both a missing member and a member
        // without a family. The family variable is set only after that test has passed.
        if (const Person* member = bloodline != -1 ? us.ringMember(bloodline) : nullptr; member && member->family()) {
            Game::setVariableToValue(QStringLiteral("family1"), OSLValue::valueWithFamily(member->family()));
            say(true, seat(bloodline), QStringLiteral("Members of the <family1> family always have great destinies."));
        }
    }

    // 14. Scant herds.
    if (open(area_Pastures)) {
        // Both shortages are read before any remark because the first alternative needs them
        // together. It has to stay first: if the herds remark came before it, a clan short of both
        // would hear about cattle and goats and nothing about horses.
        const bool herds = us.herdsAreScant();
        const bool horses = us.horsesAreScant();
        const Speaker herder = best(skill_Herding);
        say(herds && horses, herder,
            QStringLiteral("Pastures magic will help us raise more livestock. We are getting short of horses, cows, and "
                           "goats.")) ||
            say(herds, herder,
                QStringLiteral("Pastures magic will help us raise more <goats and cattle/cows and goats>. Our herds are low, "
                               "so this is a priority.")) ||
            say(horses, herder,
                QStringLiteral("Pastures magic will help us rebuild our horse herd, which is <quite/getting> low."));
    }

    // 15. The council's make-up, by the first of these bits that is set.
    const int ring = us.ringStatus();
    // ring is a set of bits, and more than one can be set at once. The chain gives the earliest
    // that applies: with no chief and a vacancy both set, the council speaks of the chief alone.
    // The brackets around each & are needed, since != binds more tightly in C++.
    say((ring & ring_NoChief) != 0, best(skill_Leadership), QStringLiteral("The lack of a chief <reduces/hurts> our clan magic.")) ||
        say((ring & ring_Vacancy) != 0, best(skill_Leadership),
            QStringLiteral("When the clan <.council> is <incomplete/broken>, our Sacred Time magic is weaker.")) ||
        say((ring & ring_OnlyMen) != 0, best(skill_Magic),
            QStringLiteral("With only men on the clan <.council>, our women can’t contribute towards clan magic, so we have "
                           "less of it.")) ||
        say((ring & ring_OnlyWomen) != 0, best(skill_Magic),
            QStringLiteral("Without men on the clan <.council>, they can’t contribute towards clan magic, so we have less of "
                           "it.")) ||
        say((ring & ring_TricksterChief) != 0, best(skill_Leadership), QStringLiteral("Why do we still have a Raven trickster as chief?"));

    // 16. Health.
    if (open(area_Health)) {
        const int sick = us.sick();
        const int wounded = us.wounded();
        // Any shrine of size 1 or more counts. The answer selects the wording below: with a shrine
        // the advice stops at Health rituals, without one it goes on to suggest building.
        const bool shrine = us.templeSize(Galdric::kHealerDeity) >= 1;
        const Speaker healer = religionOrBest(Galdric::kHealerDeity, skill_Magic);
        // Sickness is tested first, then wounds, then the two together. With 15 sick and 30
        // wounded the first branch speaks; with 14 and 22 the second; with 12 and 9 the sum is 21
        // and the third speaks; with 14 and 5 the sum is 19 and nothing is said. The sum has to
        // come last, or it would take over cases that belong to the other two.
        if (sick >= 15) {
            // The binding is needed just for the wording that asks for a shrine, as the other text
            // has no <g>. When a shrine exists, "g" keeps whatever it held before.
            if (!shrine) LetDeity("g", Galdric::kHealerDeity);
            say(true, healer,
                shrine ? QStringLiteral("Many people are sick. Devote some of our magic to Health rituals.")
                       : QStringLiteral("Many people are sick. Devote some of our magic to Health rituals. Then as soon as we "
                                        "can, build a shrine to <g>."));
        } else if (wounded >= 22) {
            // This branch has a single wording, with no mention of a shrine, so it neither
            // consults shrine nor binds "g".
            say(true, healer,
                QStringLiteral("We have a lot of people suffering from wounds. Devote some of our magic to Health rituals."));
        } else if (sick + wounded >= 20) {
            if (!shrine) LetDeity("g", Galdric::kHealerDeity);
            say(true, healer,
                shrine ? QStringLiteral("Many of our people are suffering from disease and wounds. Devote some of our magic "
                                        "to Health rituals.")
                       : QStringLiteral("Many of our people are suffering from disease and wounds. Devote some of our magic "
                                        "to Health rituals. Then we need to build a shrine to <g>."));
        }
    }

    // 17. Shrines and exploring in a new land.
    if (game.year() <= 3) {
        // The earth's and the barley's deities named as the chapter names them; the barley's row
        // only where the barley blessing is that deity's.
        const Speaker builder = religionOrBest(Galdric::kEarthDeity, skill_Food);
        // The name is fetched up front because a null one rules the row out: without that test the
        // remark would be given with a gap where %1 stands. These texts take the deity's name
        // through arg, not through the <g> variable used elsewhere.
        const QString earth = deityName(Galdric::kEarthDeity);
        // Checked against the blessing itself, so that the advice is dropped if "Bless Barley"
        // belongs to a different deity. The row is an alternative to the earth's: it is reached
        // when that shrine already stands, when the earth deity has no name, or when the remark
        // was not given.
        const bool barley = deityOfBlessing(QStringLiteral("Bless Barley")) == Galdric::kBarleyDeity;
        say(!earth.isNull() && us.templeSize(Galdric::kEarthDeity) < 1, builder,
            QStringLiteral("We should plan to build a shrine to %1 <later this/this coming/this> year.").arg(earth)) ||
            say(barley && us.templeSize(Galdric::kBarleyDeity) < 1, builder,
                QStringLiteral("We should plan to build a shrine to %1 <later this/this coming/this> year.")
                    .arg(deityName(Galdric::kBarleyDeity)));
        // This remark and the next stand outside the chain above, so in years 0 to 3 they are
        // offered whether or not a shrine was suggested.
        say(true, best(skill_Mythology),
            QStringLiteral("To prepare for setting up shrines in our new land, we should devote magic to Ritual."));
        say(true, best(skill_Exploring),
            QStringLiteral("We will need to explore the valley we just moved to, so Exploring magic is "
                           "<critical/important/very useful>."));
    }

    // 18. Mysteries still to learn, else sacred stories.
    if (magic >= 1) {
        // The list without myths is tried first, and the wider one including them is asked for
        // only when the first is empty. Both lists are kept, because the remarks below depend on
        // which of them supplied the deity.
        const QList<int> mysteries = us.deitiesWithMysteriesRemainingIncludingMyths(false);
        const QList<int> remaining = mysteries.isEmpty() ? us.deitiesWithMysteriesRemainingIncludingMyths(true) : mysteries;
        // Guards the random pick, which needs at least one element. When both lists are empty, the
        // section is passed over in silence.
        if (!remaining.isEmpty()) {
            // One deity is drawn and bound before the chain, since all three alternatives name
            // <g>. This also replaces the deity that an earlier section may have left in the
            // variable.
            LetDeity("g", randomElement(remaining));
            const Speaker mythologist = best(skill_Mythology);
            // The wording goes by the size of mysteries, not of remaining. One entry gives the
            // first text and three give the second, which speaks of <g> and the other gods. Zero
            // entries mean the deity came from the wider list, so the last alternative speaks of
            // sacred stories instead.
            say(mysteries.size() == 1, mythologist,
                QStringLiteral("If we allocate magic to Ritual, we can sacrifice to <g> to deepen our understanding of "
                               "<his/her> mysteries.")) ||
                say(mysteries.size() > 1, mythologist,
                    QStringLiteral("Ritual magic will make it easier to ask <g> and the other gods to share some of their "
                                   "mysteries.")) ||
                say(true, mythologist,
                    QStringLiteral("By devoting magic to rituals, we’ll make it easier to learn more of <g>’s sacred "
                                   "stories."));
        }
    }

    // 19. What to keep in reserve.
    say(magic > 1, best(skill_Magic),
        QStringLiteral("Leave <some/a few points/a little> in reserve. This can help boost all sorts of magic during the "
                       "year.")) ||
        say(magic == 1, best(skill_Magic),
            QStringLiteral("Our magic is so low that we’re probably best conserving it for emergencies."));

    // 20. Clearing land with the magic.
    say(us.levelOfConcern(concern_SmallFields) > 0, best(skill_Leadership),
        QStringLiteral("Fields rituals will make it easier for the clan to prepare more land to sow.")) ||
        say(us.levelOfConcern(concern_SmallPastures) >= 1, best(skill_Leadership),
            QStringLiteral("Pastures rituals will help the clan clear forest so we have more pastures."));

    // 21, 22. The clan's standing; the council's families before the concerns of magic, or its
    // seven deities.
    giveGestaltAdvice();
    // The roll is kept because it is consulted again further down. On a 1 the membership advice
    // comes here, before the concerns of magic; on a 2 it comes after them. Rolling afresh at the
    // second place could give the advice twice or not at all.
    const int roll = Dice::rollSides(2);
    // The remark on seven deities belongs to the else, so it can be heard only on a roll of 2. On
    // a 1 the clan may have the seven deities and still hear nothing of it here.
    if (roll == 1) giveMembershipAdvice();
    else
        say((ring & ring_SevenDeities) != 0, best(skill_Magic),
            QStringLiteral("Having seven different deities represented on the <.council> means we can devote more magic to "
                           "rituals."));

    // 23. The smiths' tools saved from the old home (the questionnaire's answer 2), which let the
    // clan devote more magic to crafts.
    say(Game::integerVariable(QStringLiteral("qaPreserved")) == 2, best(skill_Bargaining),
        QStringLiteral("Because we saved the smiths’ tools when the old steading burned, we are able to devote more magic "
                       "to crafting."));

    // 24. Each member for the areas their god or temperament favours.
    if (magic >= 1) {
        // From here the areas are taken one at a time, each behind its own open test. The remarks
        // are independent, but a member still speaks once, so someone who fits several areas is
        // heard on the earliest that is open.
        if (open(area_Health)) {
            // Bound again even though the health section may have done so, because the section on
            // mysteries can have put another deity in "g" since then.
            LetDeity("g", Galdric::kHealerDeity);
            say(true, religion(Galdric::kHealerDeity),
                QStringLiteral("It’s easier to keep people healthy than to ask <g> to help them later, so let’s be sure to "
                               "allocate magic to Health."));
            say(true, trait(trait_Matriarchal), QStringLiteral("We should keep our families healthy by performing Health rituals."));
        }
        if (open(area_Crafts)) {
            // The same deity is bound here and again under Diplomacy. The two areas open
            // independently, so with Crafts closed the Diplomacy remark could not count on this
            // binding.
            LetDeity("g", Galdric::kTradeDeity);
            say(true, religion(Galdric::kTradeDeity),
                QStringLiteral("If we improve our goods with Crafts rituals, <g> will smile on our trading."));
            say(true, trait(trait_Miser), QStringLiteral("Crafts magic will let our crafters make more valuable goods."));
        }
        if (open(area_Pastures)) say(true, trait(trait_GoatFan), QStringLiteral("Helping our pastures helps our goats."));
        if (open(area_Diplomacy)) {
            LetDeity("g", Galdric::kTradeDeity);
            // Calls on the same deity's followers as the Crafts remark. If the council has one
            // such member and Crafts was open, that member has already spoken and this remark goes
            // unsaid.
            say(true, religion(Galdric::kTradeDeity),
                QStringLiteral("When we devote magic to Diplomacy rituals, <g> helps the speech of our emissaries in "
                               "return."));
            say(true, trait(trait_ProRam), QStringLiteral("Diplomacy rituals will help bridge the gap between us and the Rams."));
            say(true, trait(trait_Peaceful), QStringLiteral("We can help keep our neighbors happy with Diplomacy magic."));
        }
        if (open(area_War)) {
            say(true, trait(trait_Warlike), QStringLiteral("War rituals help our raiders, and that helps all of us."));
            say(true, religion(Galdric::kWarDeity),
                QStringLiteral("War rituals will help our warriors defend the clan if we’re attacked."));
        }
        if (open(area_Exploring))
            say(true, religion(Galdric::kWandererDeity),
                QStringLiteral("Exploration magic helps our explorers return safely with knowledge of the world."));
        // This one names no area, so it sits outside the open tests and depends only on there
        // being magic to spend.
        say(true, trait(trait_Spendthrift),
            QStringLiteral("We will have more magic next year, so we might as well spend what we have now."));
    }

    // 25. Reserves, as the miser and the waffler see them.
    if (magic >= 1) {
        // Reaches a miser who did not speak for Crafts above, for instance because that area was
        // closed. The wording changes above 7: with 8 points the miser allows that some might be
        // used, while with 7 the remark is only that reserves have no limit.
        say(true, trait(trait_Miser),
            magic > 7 ? QStringLiteral("We might have enough magic to use some this year. But there is no limit as to how "
                                       "much clan magic we can reserve.")
                      : QStringLiteral("There is no limit as to how much clan magic we can reserve."));
        say(true, trait(trait_Waffler),
            QStringLiteral("If we don’t assign all our magic, it won’t help us. Then again, there are times we might need it "
                           "later. We should definitely do both."));
    }

    // 26, 27. The concerns of magic; the council's families after them.
    commentOnConcernsFor(screen_Magic, skill_Mythology);
    // The other half of the earlier roll. By now the concerns of magic have taken their speakers,
    // so the membership advice draws on whoever remains.
    if (roll == 2) giveMembershipAdvice();

    // 28. Whoever is still silent.
    forEachSilentMember([&](const Person& member, const Speaker& here) {
        // The tests run in a fixed order, and the first that holds decides the subject: no magic,
        // then Pastures, War and Fields. With magic in hand but none of those three areas open, no
        // branch applies and the member stays silent.
        if (magic < 1) {
            say(true, here, QStringLiteral("We have no magic to allocate this year."));
        } else if (open(area_Pastures)) {
            // The deity and the trait are read from the member being visited, and here is the
            // speaker handed over with them, so the animal named suits the person talking.
            const int deity = member.deity();
            // The goat test comes first, so a member with the goat trait who follows the herds
            // deity speaks of goats, not cows. The last alternative has the condition true, which
            // gives a general remark to members who match none of the others.
            say(member.hasTrait(trait_GoatFan) || deity == Galdric::kCattleDeity, here,
                QStringLiteral("Our goats need better pastures.")) ||
                say(deity == Galdric::kHerdsDeity, here, QStringLiteral("Our cows need better pastures.")) ||
                say(deity == Galdric::kHorseMotherDeity, here, QStringLiteral("Our horses need better pastures.")) ||
                say(true, here,
                    QStringLiteral("Pastures rituals <are always good/are a safe bet/will help grow our herds>."));
        } else if (open(area_War)) {
            say(true, here, QStringLiteral("War rituals are <always good/a safe bet>."));
        } else if (open(area_Fields)) {
            say(true, here, QStringLiteral("It’s always good to <ensure our food supply/help our crops> with Fields rituals."));
        }
    });
}
