// What the council says on the Wealth screen: the losses of the skyfall, the sick who cannot
// work, omens of treasure, vermin and herds, trade partners, fields and pastures, the harvest,
// herds and horses, the food store, the market and the crafters, caravans and exploring,
// overused land, and what each member's temperament makes them say. The rows run in this
// order; pickers skip the members who have spoken. A seat left silent shows the line of a
// seat with nothing to say.
#include "chapters/remarks/AdviceGaldric.h"
#include "chapters/GaldricIds.h"

#include "game/Concern.h"
#include "game/ConcernTypes.h"
#include "game/Game.h"
#include "game/GameTypes.h"
#include "game/Treasure.h"
#include "model/Person.h"
#include "model/PersonTraits.h"
#include "model/PersonTypes.h"
#include "playerclan/PlayerClan.h"
#include "script/Chapter.h"
#include "script/OSLValue.h"
#include "utilities/TextPhrases.h"

using namespace speaker;

namespace {


// The food a year's eating takes, less one: a clan expected to make this much or less falls
// short; one that makes at least kPlentyOfFood has food to spare.
constexpr int kShortOfFood = 219;
// Both limits are inclusive, which leaves a band from 220 to 230 that counts as neither. With an
// expected 225, shortYear and plentyYear in row 9 are both false, so the food rows end in their
// neutral wording, or in silence where they have none.
constexpr int kPlentyOfFood = 231;

// The treasures a script variable holds, those the game still has; none for anything else.
QList<const Treasure*> TreasuresIn(const OSLValue& value)
{
    // Stays empty when the value holds something other than treasures, so callers must test for an
    // empty list before they build text from it.
    QList<const Treasure*> treasures;
    // The type is checked before treasureArray() is called, because a script variable can hold any
    // kind of value.
    if (!value.isTreasure()) return treasures;
    // The array holds the general KeyValueCoding type. The dynamic_cast gives null for a null
    // entry or for an object of another type, and those are dropped while the rest keep their
    // order.
    for (KeyValueCoding* treasure : value.treasureArray())
        if (const auto* known = dynamic_cast<const Treasure*>(treasure)) treasures.append(known);
    return treasures;
}

}  // namespace

// Works as one pass over numbered rows, each offering a remark to a seat chosen by skill, trait or
// religion. A row that speaks uses up its seat, so moving a row changes who is left for the later
// ones. determineCaravanAdvice() calls this as its last step, so seats may already be taken on
// entry. Separate say() statements can all speak, while those joined with || stop at the first
// that returns true.
void AdviceGaldric::determineWealthAdvice()
{
    Game& game = Game::sharedGame();
    PlayerClan& us = m_clan;

    // 1. The concerns of the clan's wealth.
    commentOnConcernsFor(screen_Wealth, skill_Deception);

    // 2. The skyfall, while it is recent. The treasures lost are named only when the game still
    // knows them.
    if (Game::booleanVariable(QStringLiteral("cataclysmIsRecent"))) {
        // The skyfall remarks are separate statements, not a || chain, so several members can
        // mourn the disaster in the same visit, each in their own way.
        say(true, trait(trait_GoatFan), QStringLiteral("Our poor flocks of goats are just decimated!"));
        say(true, trait(trait_Miser), QStringLiteral("All our hard-earned wealth, up in smoke!"));
        say(true, best(skill_Diplomacy),
            QStringLiteral("Our neighbors will be suffering as much as we are after the skyquake. It’s unlikely that we "
                           "can <replenish/restore> our herds by trading."));
        // The pointer is kept in a local so that the value stays alive while TreasuresIn() reads
        // it through a reference below.
        const OSLValuePtr lost = variable(QStringLiteral("lostTreasures"));
        if (lost->isNonZero()) {
            // A variable that is not zero can still give an empty list, since TreasuresIn()
            // filters out whatever is not a treasure. That is why the next row tests the list
            // again.
            const QList<const Treasure*> treasures = TreasuresIn(*lost);
            // The order of the && matters: let() and listifyTreasures() run only when there is at
            // least one treasure, so <t> is never bound to the text of an empty list.
            say(!treasures.isEmpty() && let(QStringLiteral("t"), listifyTreasures(treasures)), best(skill_Magic),
                QStringLiteral("We lost <t> in the disaster."));
        }
        say(true, trait(trait_ToldYouSo), QStringLiteral("I <knew/told you> the crack in the sky would impoverish us."));
        say(true, trait(trait_Pessimist), QStringLiteral("We can’t recover from such a disaster."));
    }

    // 3. Too many sick or wounded to work.
    if (us.workerShortage() >= 1) {
        // Bound before the chain because all three wordings below name the deity through <h>.
        let(QStringLiteral("h"), OSLValue::valueWithDeity(Galdric::kHealerDeity));
        // The healer is picked once and shared by the three wordings, so the choice of wording
        // cannot change who speaks.
        const Speaker healer = religionOrBest(Galdric::kHealerDeity, skill_Food);
        // The case with both sick and wounded must come first, since the next row tests only for
        // the sick. With 6 sick and 2 wounded this row speaks; with 6 sick and none wounded, the
        // second. The last row has no test of its own and is reached when sick() is 0.
        say(us.sick() != 0 && us.wounded() != 0, healer,
            QStringLiteral("So many people are sick and wounded that they are unable to work. Sacrificing to <h> should be "
                           "our <highest/first> priority.")) ||
            say(us.sick() != 0, healer,
                QStringLiteral("So many people are <sick/ill> that they are unable to work. Sacrificing to <h> should be our "
                               "<highest/first> priority.")) ||
            say(true, healer,
                QStringLiteral("So many people are <recovering from their wounds/wounded> that they are unable to work. "
                               "Sacrificing to <h> should be our <highest/first> priority."));
    }

    // 4. The omen the clan heeds.
    const int omen = us.omenOfConcern();
    // The clan heeds one omen at a time here, so at most one of these branches runs. Within a
    // branch the rows are independent and go to different kinds of speaker.
    if (omen == concern_IncreaseTreasuresOmen) {
        say(true, religion(Galdric::kWandererDeity), QStringLiteral("Send out explorers to find treasures."));
        say(true, best(skill_Bargaining), QStringLiteral("We can obtain more treasures by trading or by exploring."));
        say(true, best(skill_Magic), QStringLiteral("Several rituals can be rewarded with a treasure."));
    } else if (omen == concern_VerminBadOmen) {
        say(true, best(skill_Food), QStringLiteral("If the omens are right about the vermin, we will lose a lot of food this "
                                                   "year."));
    } else if (omen == concern_IncreaseHerdOmen) {
        // Both wordings of the next remark quote <oldHerds>, so it is bound before either is
        // chosen.
        let(QStringLiteral("oldHerds"), us.previousHerds());
        // The comparison is strict, so a herd that has only held its size gets the second wording.
        // From 300 to 300 is “not increased”; from 300 to 301 is “more than”.
        say(true, religion(Galdric::kHerdsDeity),
            us.herds() > us.previousHerds()
                ? QStringLiteral("We should always try to <improve our herds/gain cattle>, but especially now. We have more "
                                 "than the <oldHerds> we started the year with, but the year isn’t over yet.")
                : QStringLiteral("We should always try to <improve our herds/gain cattle>, but especially now. We have not "
                                 "increased from the <oldHerds> we began the year with."));
        say(true, best(skill_Herding),
            QStringLiteral("Trading for cattle is safer than raiding. But we need to make sure to pay attention to the "
                           "omen."));
    }

    // 5. Trade: how many partners the clan can keep, and what would let it keep more. A leader
    // of the market goddess off the council would help; the search falls back to leaders of any
    // god, who would not.
    {
        // Either blessing is enough, and the remarks below name the two as alternatives.
        const bool blessed = us.blessingActive(QStringLiteral("Market")) || us.blessingActive(QStringLiteral("Trading"));
        // Stays null when the ring already has a member of that religion, or when the leader found
        // follows another god. The rows below use the pointer both as their condition and as the
        // name to print.
        const Person* outsider = nullptr;
        if (!us.ringHasReligion(Galdric::kTradeDeity, true))
            if (const Person* found = us.leaderWithReligionAndHighest(Galdric::kTradeDeity, skill_Bargaining);
                found && found->deity() == Galdric::kTradeDeity)
                outsider = found;
        // Each kind of magic is tested alone, to match the remark about devoting two points to
        // Crafts or Diplomacy. One point in each does not count: 1 and 1 gives false, while 2 and
        // 0 gives true.
        const bool magic = us.craftsMagic() > 1 || us.diplomacyMagic() > 1;
        const int partners = us.tradingPartners();
        // The limit splits the remarks three ways: above it, exactly at it, and below it. With a
        // limit of 3, having 4 partners takes the first branch, 3 the second and 2 the third.
        const int most = us.maxTradingPartners();
        // Chosen once for all three branches, because only one of them runs and each speaks
        // through the same seat.
        const Speaker trader = seat(us.availableRingMemberWithBest(skill_Bargaining));
        // Read together with hasTemple: a temple that can grow and already exists is to be
        // enlarged, and one that can grow but does not exist yet is to be built as a shrine.
        const bool templeGrows = us.canImproveTemple(Galdric::kTradeDeity) != 0;
        const bool hasTemple = us.templeSize(Galdric::kTradeDeity) != 0;
        // Binds both the deity <g> and the temple <t>, then passes on the result of the last
        // let(), so the helper can stand as the final term of a condition. It therefore runs only
        // once the earlier terms hold.
        const auto letTemple = [&us] {
            let(QStringLiteral("g"), OSLValue::valueWithDeity(Galdric::kTradeDeity));
            return let(QStringLiteral("t"), us.currentTempleFor(Galdric::kTradeDeity));
        };
        // Binds the same <t> as letTemple(), this time to a person. The two never clash, because
        // each is called only in the condition of the row whose text uses it.
        const auto letOutsider = [outsider] { return let(QStringLiteral("t"), outsider); };
        if (partners > most) {
            // Remedies are tried in order: enlarge the temple, build a shrine, gain a blessing,
            // seat the outsider. The second row can leave out hasTemple because the first has
            // already taken that case. The outsider is suggested only when a blessing is active,
            // since the row before it takes every clan without one. The last row is for a clan
            // with no remedy left.
            say(templeGrows && hasTemple && letTemple(), trader,
                QStringLiteral("We can’t support more trading partners right now, though we could if we enlarged our <g> "
                               "<t>.")) ||
                say(templeGrows && let(QStringLiteral("g"), OSLValue::valueWithDeity(Galdric::kTradeDeity)), trader,
                    QStringLiteral("We can’t support more trading partners right now, though we could if we built a shrine "
                                   "to <g>.")) ||
                say(!blessed, trader,
                    QStringLiteral("The <Market/Trading> blessing would let us support <our trade/all our trade routes>.")) ||
                say(outsider && letOutsider(), trader,
                    QStringLiteral("If <t> were <a circle member/on the clan council>, we could support <our trade/all our "
                                   "trade routes>.")) ||
                say(true, trader, QStringLiteral("We have as many trading partners as we can right now."));
        } else if (partners == most) {
            // At the limit the outsider comes before the blessing, in two wordings that depend on
            // whether a blessing is active. The row for a clan with both blessing and magic must
            // stand before the one that tests only the blessing, or that clan would be told to
            // devote magic it has already devoted. For example, with a blessing, no outsider and
            // crafts magic of 1, the remark about two points of magic is reached.
            say(templeGrows && hasTemple && letTemple(), trader,
                QStringLiteral("We can’t really support any more trading partners right now, though we could if we "
                               "enlarged our <g> <t>.")) ||
                say(templeGrows && let(QStringLiteral("g"), OSLValue::valueWithDeity(Galdric::kTradeDeity)), trader,
                    QStringLiteral("We can’t really support any more trading partners right now, though we could if we "
                                   "built a shrine to <g>.")) ||
                say(outsider && blessed && letOutsider(), trader,
                    QStringLiteral("We could support another <trade route/trading partner> if <t> were <a circle "
                                   "member/on the clan council>.")) ||
                say(outsider && letOutsider(), trader,
                    QStringLiteral("We could support another <trade route/trading partner> if <t> were on the "
                                   "<circle/council>, or we had the <Market/Trading> blessing.")) ||
                say(blessed && magic, trader, QStringLiteral("We can’t really support any more trading partners right now.")) ||
                say(blessed, trader,
                    QStringLiteral("We could support another <trade route/trading partner> if we had devoted two points of "
                                   "magic to <Crafts/Diplomacy> during Sacred Time.")) ||
                say(true, trader,
                    QStringLiteral("We could support another <trade route/trading partner> if we had the <Market/Trading> "
                                   "blessing."));
        } else {
            // Here partners are below the limit, so the advice is to find more. Exotic goods
            // decide whether to urge the route directly or to mention that such goods would make
            // it easier.
            const bool exotics = us.totalExotics() != 0;
            // The four rows cover the four combinations of having partners and having exotic
            // goods. Each later row relies on the earlier ones having failed, so they cannot be
            // reordered without adding tests.
            say(partners != 0 && exotics, trader,
                QStringLiteral("<Another trade route will bring us more goods/We ought to establish another permanent "
                               "trading route, which will bring profit to our market> every year.")) ||
                say(partners != 0, trader,
                    QStringLiteral("We should establish another permanent trading route. This would be easier if we "
                                   "<found/had> some exotic goods.")) ||
                say(exotics, trader,
                    QStringLiteral("We need to establish a permanent trading route, which will bring <wealth/profit> to our "
                                   "market every year.")) ||
                say(true, trader,
                    QStringLiteral("We need to establish a permanent trading route. It would be easier if we <could "
                                   "find/found/had> some exotic goods."));
        }
    }

    // 6. Fields and pastures: in the first year the stockpile from the migration still feeds
    // the clan.
    const int season = game.season();
    // Only the first year talks about the stockpile. From the second year on, the else branch
    // speaks of small fields or small pastures instead.
    if (game.year() == 1) {
        // What the stockpile shows counts the seasons it would feed the clan on its own; the
        // year or two counts what the herds and fields bring in besides. While the stockpile
        // shows less than a year the farmer says both, so that the two agree.
        const Speaker farmer = best(skill_Food);
        // A stockpile of 1 to 219 is the range in which its own length is quoted. At 0 there is
        // nothing to quote, and from 220 up the plain wording is used. The 219 is written out
        // here, so changing kShortOfFood does not move it.
        const int stockpile = us.foodStockpile();
        // let() is the last term, so <f> is bound only when the text that uses it will be built.
        // The wording is put in lower case because it lands in the middle of a sentence.
        const bool alone = stockpile >= 1 && stockpile <= 219 && let(QStringLiteral("f"), us.foodText().toLower());
        // An unfinished sentence that ends in a space after “should”. Each use of it must continue
        // with a bare verb, as in “help us last” or “let us last”.
        const QString before = alone ? QStringLiteral("Our stockpile alone would feed us for <f>, but with what our herds "
                                                      "and fields bring in, it should ")
                                     : QString();
        // The first row is for a clan whose fields are not a concern; the other two add that the
        // fields must grow. With the stockpile quoted, the first sentence is closed and the next
        // begins with “Our”; without it, the text runs on after “but” with “our”. A stockpile of
        // 150 in season 1 with small fields gives the quoted opening, a full stop, and then “Our
        // yield is too” small.
        say(us.levelOfConcern(concern_SmallFields) < 1, farmer,
            alone ? before + QStringLiteral("help us last a year or two <if our herds stay healthy/unless the harvest "
                                            "fails/barring disaster>. We need the help of the gods to ensure enough meat "
                                            "and grain every year.")
                  : QStringLiteral("We still have food stockpiled to help us last a year or two <if our herds stay "
                                   "healthy/unless the harvest fails/barring disaster>, but we need the help of the gods "
                                   "to ensure enough meat and grain every year.")) ||
            say(season == 1 || season == 2, farmer,
                (alone ? before + QStringLiteral("let us last a year or <so/two> unless <this Earth season’s/the upcoming> "
                                                 "harvest fails. ")
                       : QStringLiteral("Our stockpiled food should let us last a year or <so/two> unless <this Earth "
                                        "season’s/the upcoming> harvest fails, but "))
                    + (alone ? QStringLiteral("Our") : QStringLiteral("our"))
                    + QStringLiteral(" yield is too <low/small>. We need to enlarge our fields. <Also/And,> we need the "
                                     "help of the gods to feed us.")) ||
            say(true, farmer,
                (alone ? before + QStringLiteral("let us last a year or <so/two> <if our herds stay healthy/unless the "
                                                 "harvest fails/barring disaster>. ")
                       : QStringLiteral("Our food stockpile should let us last a year or <so/two> <if our herds stay "
                                        "healthy/unless the harvest fails/barring disaster>, but "))
                    + (alone ? QStringLiteral("Our") : QStringLiteral("our"))
                    + QStringLiteral(" <yield is/production’s> too <low/small>. We need to enlarge our fields. <Also/And,> "
                                     "we need the help of the gods to ensure enough food."));
    } else {
        // Fields come before pastures, and the || lets only one be raised. The herder is looked up
        // only if the remark about fields was not made.
        say(us.levelOfConcern(concern_SmallFields) >= 1, best(skill_Food),
            QStringLiteral("Our fields are still too small. We need to set the clan to enlarging them.")) ||
            say(us.levelOfConcern(concern_SmallPastures) >= 1, best(skill_Herding),
                QStringLiteral("Our pastures are too small for our <herds/livestock/animals> to do well. We should set the "
                               "clan to clearing more land."));
    }

    // 7. The year without a summer. A game whose sky never dimmed has no such year, though the
    // variable reads 0 like the first, short year of the game.
    const int noSummer = Game::integerVariable(QStringLiteral("noSummer"));
    if (noSummer > 0 && game.year() == noSummer) {
        // This is a fresh pick, made after row 6 may have used the best member with food, so the
        // worry can come from a different seat.
        const Speaker farmer = best(skill_Food);
        // The tense follows the year: a fear in seasons 1 and 2, a harvest under way in season 3,
        // and a failure already known in whatever season is left.
        say(season == 1 || season == 2, farmer,
            QStringLiteral("I am very worried about this year’s harvest. Growing conditions have been <awful/terrible>.")) ||
            say(season == 3, farmer,
                QStringLiteral("This is shaping up to be the worst harvest <ever/I can remember>. Our neighbors <are on the "
                               "same ship/report the same>.")) ||
            say(true, farmer,
                QStringLiteral("Our harvest has failed. We must do all we can to get food, though our neighbors were hit <as "
                               "severely/just as hard>."));
    }

    // 8. Herds and horses. When the climate has turned and a member loves goats, the goats are
    // all that is said.
    const int climate = us.levelOfConcern(concern_ClimateChange);
    // Read once and used again by the food store in row 9 and the feeding remarks further down, so
    // that the rows agree about the coming year.
    const int expected = us.expectedFood();
    // A result of -1 means that no seat is available for this skill. The whole row is then
    // skipped, the goat remarks included.
    if (us.availableRingMemberWithBest(skill_Husbandry) != -1) {
        // This must be worked out before the goat lover speaks. Afterwards that member would no
        // longer count as available, the test would turn false, and the herder would speak as
        // well.
        const bool heldBack = us.availableRingMemberWithTrait(trait_GoatFan) != -1 && climate >= 1;
        // This seat and the herder’s are both picked before either speaks, so they can be one and
        // the same member, such as a goat lover who is also the best at husbandry.
        const Speaker goats = trait(trait_GoatFan);
        const Speaker herder = best(skill_Husbandry);
        // Wraps say() so that each branch below need not repeat the test for heldBack. It returns
        // nothing, so it cannot be joined into a || chain.
        const auto herdsman = [&](const QString& text) { say(!heldBack, herder, text); };
        if (us.omenIsOfConcern(concern_IncreaseHerdOmen)) {
            // The branches run from the most pressing reason to the least, and only the first that
            // fits is used. An omen about herds therefore hides a plain shortage, and a shortage
            // of herds hides one of horses except where the text mentions both.
            say(true, goats, QStringLiteral("The sky gods want us to <trade for/buy> more goats."));
            herdsman(QStringLiteral("We should observe the omens and <trade for/buy> more <herd animals/cattle>."));
        } else if (us.herdsHaveConcern()) {
            say(true, goats, QStringLiteral("Our flocks are threatened. We should <trade for/buy> more goats."));
            herdsman(QStringLiteral("Our herds are threatened. We should <trade for/buy> more <herd animals/cattle>."));
        } else if (us.herdsAreScant() && expected <= kShortOfFood) {
            say(true, goats,
                QStringLiteral("Our <insufficient/inadequate> number of goats is making it hard to feed the clan. We should "
                               "<trade for/buy> more."));
            // The shortage of horses is folded into this remark because the separate branch for
            // horses cannot be reached once this one is taken.
            herdsman(us.horsesAreScant()
                         ? QStringLiteral("We should <trade for/buy> more <herd animals/cattle>. We don’t have enough, and "
                                          "it’s making it harder to feed the clan. And, we need more horses.")
                         : QStringLiteral("We should <trade for/buy> more <herd animals/cattle>. We don’t have enough, and "
                                          "it’s making it harder to feed the clan."));
        } else if (us.herdsAreScant()) {
            say(true, goats, QStringLiteral("We should <trade for/buy> more goats. We don’t have enough."));
            herdsman(us.horsesAreScant()
                         ? QStringLiteral("We should <trade for/buy> more <herd animals/cattle/cows, goats,> and horses. We "
                                          "don’t have enough wealth on the hoof, and <not everyone has a mount/many of our "
                                          "people can’t ride>.")
                         : QStringLiteral("We should <trade for/buy> more <herd animals/cattle/cows and goats>. We don’t have "
                                          "enough."));
        } else if (us.horsesAreScant()) {
            // From here down the branches have no goat remark. When heldBack is true the chosen
            // branch says nothing, and the seats stay free for later rows.
            herdsman(QStringLiteral("We <need to/should> <trade for/buy more> horses. Many of our people don’t have mounts."));
        } else if (us.herdsAreSurplus() && us.herds() > 2 * us.population()) {
            // The surplus branches go from the largest herd to the smallest and must stay in that
            // order. For a population of 400, a surplus herd of 801 or more lands here, 701 to 800
            // in the next branch, and 700 or fewer in the last.
            herdsman(QStringLiteral("Because our herds are so large, they’re grazing down our pastures quickly. We "
                                    "<could/can> sell some and still have enough to provide extra food."));
        } else if (us.herdsAreSurplus() && double(us.herds()) > 1.75 * double(us.population())) {
            herdsman(QStringLiteral("We <could/can> sell some of our herds and still have enough left to provide extra "
                                    "food."));
        } else if (us.herdsAreSurplus()) {
            herdsman(QStringLiteral("Our large herds make it easier to feed the clan. We could sell some if we "
                                    "<need/have> to."));
        } else if (us.horsesAreSurplus()) {
            herdsman(QStringLiteral("We have enough that we could sell some of our horses."));
        }
    }

    // 9. The food store, by the one best with food.
    if (const int steward = us.availableRingMemberWithBest(skill_Food); steward != -1) {
        // One steward speaks for the whole row, so the long tree below only chooses the words.
        const Speaker s = seat(steward);
        const bool shortYear = expected <= kShortOfFood;
        const bool plentyYear = expected >= kPlentyOfFood;
        const int turn = game.turnInYear();
        if (us.foodIsSurplus()) {
            if (shortYear) {
                // A poor year is tested before selling, so a clan with a full store that will eat
                // into it is never told to sell, even if isOKToSellFood() would allow it.
                say(true, s,
                    QStringLiteral("Our food stockpiles are good, but we <don’t produce as much food as we eat in a "
                                   "year/will probably be eating into them over the coming year>."));
            } else if (us.isOKToSellFood()) {
                // Reached only when the year is not short. An expected 240 gives the firm advice
                // to sell; 225 gives the milder remark that stored food goes bad.
                say(plentyYear, s,
                    QStringLiteral("Our food stockpiles are good, and we produce more food than we eat. We should sell "
                                   "some.")) ||
                    say(true, s,
                        QStringLiteral("Our food situation is good, and stored food will go bad. We could sell some."));
            } else if (const QList<const Concern*> stress = us.concernsWithID(concern_FoodStress); !stress.isEmpty()) {
                // The list is known to hold something, so first() can be used for the reason. If
                // food is in surplus but should not be sold and no such concern exists, the
                // steward stays silent and can still be picked by a later row.
                say(true, s,
                    QStringLiteral("We have enough food stockpiled, but we should keep it. We will make less this year ") +
                        stress.first()->whyText() + QStringLiteral("."));
            }
        } else if (us.foodIsVeryDire()) {
            // The tests go from the emptiest store upwards, so if a store meets several of them,
            // the gravest wording wins.
            say(turn == 4, s,
                QStringLiteral("Our food stockpiles are essentially empty. The harvest is a few weeks away, so we might be "
                               "able to survive.")) ||
                say(turn == 5, s,
                    QStringLiteral("Our food stockpiles are essentially empty. We are in the middle of the harvest, so we "
                                   "might be able to survive.")) ||
                say(true, s,
                    QStringLiteral("Our food stockpiles are essentially empty. We must buy food or send out a foraging "
                                   "mission."));
        } else if (us.foodIsDire()) {
            // Season 2 is tested before turn 5 and takes the hopeful wording. Any other time falls
            // to the advice to buy food or send out foragers.
            say(season == 2, s,
                QStringLiteral("Our food stockpiles are precariously low. At least the harvest is not too far off.")) ||
                say(turn == 5, s,
                    QStringLiteral("Our food stockpiles are precariously low. We are in the middle of the harvest, at "
                                   "least.")) ||
                say(true, s,
                    QStringLiteral("Our food stockpiles are precariously low. We should buy food or send out foragers."));
        } else if (us.foodIsScant()) {
            // A low store is judged first by season and then by the expected year. In season 1 an
            // expected 200 warns of running out, 240 reassures, and 225 only mentions the harvest.
            if (season == 1) {
                say(shortYear, s,
                    QStringLiteral("Our food stockpiles are low. We will harvest <this/in> Earth season, but may run out "
                                   "before a full year goes by.")) ||
                    say(plentyYear, s,
                        QStringLiteral("Although our food stockpiles are low, we will harvest <this/in> Earth season, and "
                                       "overall should produce enough in the coming year.")) ||
                    say(true, s, QStringLiteral("Although our food stockpiles are low, we will harvest <this/in> Earth "
                                                "season."));
            } else if (season == 2) {
                // The same three steps as for season 1, with the harvest now described as soon.
                say(shortYear, s,
                    QStringLiteral("Our food stockpiles are low. We will harvest soon, but may run out before a full year "
                                   "goes by.")) ||
                    say(plentyYear, s,
                        QStringLiteral("Although our food stockpiles are low, we will harvest soon, and we do produce enough "
                                       "over a full year.")) ||
                    say(true, s, QStringLiteral("Although our food stockpiles are low, we will harvest soon."));
            } else {
                // In the remaining seasons there is no coming harvest to point to, so the remarks
                // weigh trading and foraging instead. Plenty expected over the year makes them
                // less urgent.
                say(shortYear, s,
                    QStringLiteral("Our stockpiled food is getting low. We <ought to/should> trade for food or risk a "
                                   "foraging mission, since we may run out before a full year goes by.")) ||
                    say(plentyYear, s,
                        QStringLiteral("<Although our stockpiled food is getting low/Our stockpiled food is getting low. "
                                       "However>, we do produce enough over a full year, so trading or foraging aren’t "
                                       "<critical/crucial>.")) ||
                    say(true, s,
                        QStringLiteral("Our stockpiled food is getting low. We might want to trade for food or risk a "
                                       "foraging mission."));
            }
        } else {
            // A store that is neither in surplus nor low. The second year takes precedence with
            // its advice on shrines. In other years an expected 220 to 230 matches no row, so
            // nothing is said.
            say(game.year() == 2, s,
                QStringLiteral("We need to maintain our food supply by building shrines to the gods of our fields and "
                               "herds, and devoting magic every Sacred Time.")) ||
                say(shortYear, s,
                    QStringLiteral("Our food stockpiles are <acceptable/at a reasonable level/adequate>, but we will "
                                   "probably be eating <more than we produce/into them> over the coming year.")) ||
                say(plentyYear, s,
                    QStringLiteral("We are <likely to produce more food than we need/making more than enough food to feed "
                                   "ourselves>."));
        }
    }

    // 10. The market.
    if (const int trader = us.availableRingMemberWithBest(skill_Bargaining); trader != -1) {
        const bool market = us.marketSize() != 0;
        // The profit is estimated and bound to <m> only when there is a market, since && stops at
        // the first false term. The second row then serves the clan without one.
        say(market && let(QStringLiteral("m"), us.estimatedMarketProfit()), seat(trader),
            QStringLiteral("Our market <will probably/will likely> make a profit of <m> <cow’s#cows’> worth of goods this "
                           "year.")) ||
            say(true, seat(trader),
                QStringLiteral("<Because we have/With> no trading partners, we have no market. We should send out caravans "
                               "to form trading <routes/bonds> with other clans."));
    }

    // 11. The crafters, by the next best trader.
    if (const int trader = us.availableRingMemberWithBest(skill_Bargaining); trader != -1) {
        // The cast drops any fraction, so a production of 7.9 would be announced as 7.
        let(QStringLiteral("c"), int(us.craftProduction()));
        say(true, seat(trader),
            QStringLiteral("Our crafters <will probably/should> make about <c> <cow’s#cows’> worth of goods in the coming "
                           "year."));
    }

    // 12. A caravan is due before the other clans stop coming to the market.
    const Chapter& chapter = game.chapter();
    {
        // Time is counted here at 11 units to the year, and the integer division keeps whole years
        // only: 32 units since the last caravan count as 2 years, 33 as 3.
        const int years = (game.time() - us.lastCaravan()) / 11;
        const int limit = chapter.yearsWithoutCaravanLeadsToStress();
        // The reminder covers just the two years before the limit. With a limit of 5 it is given
        // at 3 and 4 years, that is from 33 to 54 units, and stops once 5 years have passed.
        if (years >= limit - 2 && years <= limit - 1)
            say(true, best(skill_Bargaining),
                us.marketSize() != 0
                    ? QStringLiteral("We will need to send out a caravan fairly soon, or other clans will start visiting our "
                                     "market less often.")
                    : QStringLiteral("We need to send out a caravan to establish regular trade routes. We have none, which is "
                                     "why we can’t support even an occasional market."));
    }

    // 13. Exploring far afield.
    if ((game.time() - us.lastDistantExploration()) / 11 >= chapter.yearsWithoutExplorationLeadsToThreat() - 2)
        say(true, religionOrBest(Galdric::kWandererDeity, skill_Exploring),
            us.lastExploring() > us.lastDistantExploration()
                ? QStringLiteral("We should certainly explore our own land, but it’s been a while since we sent an expedition "
                                 "to see what’s in the valley.")
                : QStringLiteral("Exploration helps us learn where bandits or other evils lurk. It’s been a while since we "
                                 "sent an expedition out."));

    // 14, 15. Pastures grazed down, fields worn out.
    if (us.levelOfConcern(concern_GrazingStress) >= 1) {
        // The concern is tested before the raw grazing total, so pastures already overgrazed are
        // not also described as merely showing signs of it.
        say(true, best(skill_Herding),
            climate >= 1 ? QStringLiteral("Over the years, our pastures have become overgrazed. And with the <longer "
                                          "winters/colder weather/shorter growing season>, they won’t recover.")
                         : QStringLiteral("Over the years, our pastures have become overgrazed."));
    } else if (us.totalGrazing() > Game::integerVariable(QStringLiteral("overgrazeWarning"))) {
        // An earlier warning, given when the total has passed the script’s threshold but the
        // concern has not been raised. A total equal to the threshold is still silent.
        say(true, best(skill_Herding),
            climate >= 1 ? QStringLiteral("On top of the <colder climate/cooler weather/longer winters>, our pastures are "
                                          "showing signs of overgrazing.")
                         : QStringLiteral("Our pastures are showing signs of overgrazing."));
    }
    // Follows the same pattern as the pastures: worn-out fields first, and the fallow threshold
    // only if that remark was not made.
    say(us.levelOfConcern(concern_FieldsStress) >= 1, best(skill_Farming),
        QStringLiteral("We need to prepare new fields. Our <barley is/crops are> no longer as productive.")) ||
        say(us.totalFields() > Game::integerVariable(QStringLiteral("fallowWarning")), best(skill_Farming),
            QStringLiteral("Our fields are showing signs of overuse."));

    // 16, 17. Exotic goods to find; the Rams across the river.
    say(us.totalExotics() == 0, best(skill_Exploring),
        QStringLiteral("If we explored our own lands, we might discover some <rare/unusual> items that our crafters could "
                       "use."));
    say(!Game::booleanVariable(QStringLiteral("ramDebut")), best(skill_Bargaining),
        QStringLiteral("We don’t really know if the Rams up on the high crags would accept our traders, or simply "
                       "<rob/kill> them."));

    // 18. The members still silent: crafts magic (said once), the sun, songs of the harvest's
    // deity (the chapter's deity of the herds and the harvest, named as the chapter names it;
    // a chapter without one has no such songs), gloom.
    bool craftsSaid = false;
    // The names are looked up once, before the loop over members. A null string marks a chapter
    // without this deity, and the songs below test for that before they use any of these strings.
    const QString harvest = deityName(Galdric::kHerdsDeity);
    const QString harvests = deityPossessive(Galdric::kHerdsDeity);
    const QString harvestHer = byGender(Galdric::kHerdsDeity, QStringLiteral("his"), QStringLiteral("her"));
    const QString harvestShe = byGender(Galdric::kHerdsDeity, QStringLiteral("he"), QStringLiteral("she"));
    // May be null as well. The line about attracting the gods’ attention then falls back to a
    // wording without a name.
    const QString prosperity = deityPossessive(Galdric::kTradeDeity);
    // The function handed over captures by reference, so craftsSaid carries over from one member
    // to the next. Each member takes the first branch that fits, and one who fits none stays
    // silent for the later rows.
    forEachSilentMember([&](const Person& member, const Speaker& here) {
        const bool songs = member.hasTrait(trait_Proverbial);
        // Needs magic of 3 or more. The index 4 is the one determineCaravanAdvice() reads as
        // crafts magic, and 0 there means that none was devoted, so the suggestion for next year
        // makes sense.
        if (member.magic() > 2 && !craftsSaid && us.sacredTimeMagic(4) == 0) {
            say(true, here,
                QStringLiteral("Next year, we could allocate magic to Crafts during Sacred Time, and our crafters could make "
                               "more valuable items."));
            // Set so that the next silent member with enough magic goes on to the branches for
            // traits instead of repeating the same advice.
            craftsSaid = true;
        } else if (member.hasTrait(trait_GodSeeker)) {
            say(true, here,
                climate >= 1 ? QStringLiteral("<Things are worse these days/It is colder> because the storm gods keep "
                                              "attacking the sun on the Sunpath.")
                : prosperity.isNull()
                    ? QStringLiteral("If we can attract the gods’ attention, we will prosper.")
                    : QStringLiteral("If we can attract %1 attention, we will prosper.").arg(prosperity));
        } else if (songs && season == 3 && !harvest.isNull()) {
            say(true, here, QStringLiteral("“We sing of %1 ripe wealth!”").arg(harvests));
        } else if (songs && season == 2 && !harvest.isNull()) {
            // Both strings are passed in a single arg() call, which fills %1 and %2 in one pass,
            // so a percent sign inside a name is not taken for a placeholder.
            say(true, here,
                QStringLiteral("“The sun kissed the fields, kissed green %1 head, kissed %2 head to gold.”")
                    .arg(harvests, harvestHer));
        } else if (songs && season == 1) {
            // The only song that names no deity, which is why this branch has no test for a null
            // name.
            say(true, here, QStringLiteral("“They came across a barley-wife, a-sowing of her seed.”"));
        } else if (songs && season == 4 && !harvest.isNull()) {
            say(true, here,
                QStringLiteral("“%1 sleeps, in the deeps, where %2 treasured seed %3 keeps.”")
                    .arg(harvest, harvestHer, harvestShe));
        } else if (member.hasTrait(trait_Pessimist)) {
            // Also catches a singer who is a pessimist when the song for the season was ruled out
            // for want of a deity, since that branch fails and the chain moves on.
            say(true, here,
                climate >= 1 ? QStringLiteral("It will never be warm again.")
                             : QStringLiteral("Whatever we have now, we will surely lose."));
        }
    });

    // 19-21. Feeding the clan.
    say(climate >= 1, best(skill_Food),
        QStringLiteral("<The colder weather means/The shorter growing season means/The longer winters mean/The colder winters "
                       "mean> we have to use a lot more magic to feed ourselves."));
    // Separate from the climate remark before it and the blessing remark after it, so all three
    // can be made, each by the best member with food who is still silent. A short year can thus be
    // mentioned here as well as in row 9.
    say(expected <= kShortOfFood, best(skill_Food),
        QStringLiteral("We probably won’t produce enough food over the coming year to feed the clan. Sacred Time rituals or "
                       "divine blessings can help."));
    say(us.foodBlessingsActive() == 0, best(skill_Food),
        QStringLiteral("The gods and goddesses can help feed us, if we ask them."));

    // 22. A blessing for the clan's goods.
    const QString goodsBlessing = us.goodsBlessingNeeded();
    // An empty name means that no blessing is needed. It is tested first so that <b> is bound only
    // when there is something to name.
    say(!goodsBlessing.isEmpty() && let(QStringLiteral("b"), goodsBlessing), religionOrBest(Galdric::kTradeDeity, skill_Magic),
        QStringLiteral("The <b> blessing would <bring us profit/help increase our wealth>."));

    // 23, 24. Herd magic at Sacred Time; exotic goods.
    say(game.maxMagic(2) <= 1, best(skill_Food),
        QStringLiteral("If we had a representative of Calvessa, Hethra, or Fennavel on the <.council>, we could spend more "
                       "magic helping our herds during Sacred Time."));
    // The counterpart of row 16, which speaks when the total is 0. The two conditions cannot both
    // hold on one visit.
    say(us.totalExotics() >= 1, best(skill_Bargaining),
        QStringLiteral("Our exotic goods make other clans more willing to trade with us."));

    // 25. The members still silent, by temperament.
    forEachSilentMember([&](const Person& member, const Speaker& here) {
        // Shortens the tests below for the member at hand. Its parameter hides the trait() picker
        // inside the body, which does no harm because only the number is needed there.
        const auto has = [&member](int trait) { return member.hasTrait(trait); };
        // The order decides for a member with several traits: one both daring and miserly speaks
        // of exploring. A spendthrift is passed over while goods are scant, so that member may
        // still speak for a later trait, such as teamwork. The deity is tested last, and a member
        // who matches no row remains silent.
        say(has(trait_Matriarchal), here,
            QStringLiteral("Our most productive crafters are women <toiling at the loom/working the pottery wheel/preparing "
                           "hides>.")) ||
            say(has(trait_Daring), here, QStringLiteral("If we explore near or far, we can find valuable items to trade.")) ||
            say(has(trait_Miser), here, QStringLiteral("It’s so hard to avoid getting a bad deal.")) ||
            say(has(trait_Spendthrift) && !us.goodsAreScant(), here,
                QStringLiteral("We would be better off gifting other clans our wealth. Friends are worth more than gold.")) ||
            say(has(trait_Teamwork), here, QStringLiteral("Everyone profits when we trade.")) ||
            say(has(trait_Xenophobe), here, QStringLiteral("Our crafts are too good for anyone else.")) ||
            say(has(trait_Pragmatic), here, QStringLiteral("Trade works because both parties <prosper/profit>.")) ||
            say(has(trait_Insecure), here, QStringLiteral("How do we really know the other clans give us a fair price?")) ||
            say(has(trait_GoatFan), here, QStringLiteral("You can never have <too many/enough> goats.")) ||
            say(has(trait_GoldenCity), here,
                QStringLiteral("It will be generations before we match the wealth we had back in the Golden City.")) ||
            say(has(trait_Harsh), here, QStringLiteral("Our <traders/crafters> need to work harder.")) ||
            say(member.deity() == Galdric::kHuntDeity, here, QStringLiteral("Our hunters bring in valuable <furs/pelts>."));
    });
}
