// What the council says in the Warriors dialog (how many Swords the clan keeps, their health,
// what they cost) and in the Caravan dialog (the richest clans met, what to sell and buy, food,
// the caravan's welcome and the road, crafts magic), which ends with the Wealth screen's
// remarks for the seats still silent. The rows run in this order; pickers skip the members who
// have spoken.
#include "chapters/remarks/AdviceGaldric.h"
#include "chapters/GaldricIds.h"

#include "game/Concern.h"
#include "game/ConcernTypes.h"
#include "game/Game.h"
#include "model/Clan.h"
#include "model/ClanTypes.h"
#include "model/Person.h"
#include "model/PersonTraits.h"
#include "model/PersonTypes.h"
#include "playerclan/PlayerClan.h"
#include "utilities/RandomPicks.h"

using namespace speaker;

void AdviceGaldric::determineWarriorsAdvice()
{
    PlayerClan& us = m_clan;
    const bool scant = us.warriorsAreScant();
    const bool surplus = us.warriorsAreSurplus();

    // 1-3. Whether the clan can pay for more Swords, and whether it needs them.
    say(us.goods() <= 2, best(skill_Bargaining), QStringLiteral("We can’t afford to recruit any warriors."));
    say(scant, best(skill_War), QStringLiteral("We urgently need more <Swords/warriors>.")) ||
        say(surplus, best(skill_War), QStringLiteral("We probably have enough <Swords/warriors>.")) ||
        say(us.warriors() < Game::integerVariable(QStringLiteral("medianWarriorsPerClan")), best(skill_War),
            QStringLiteral("We could use more <Swords/warriors>.")) ||
        say(true, best(skill_War),
            QStringLiteral("It is not <urgent/critical>, but more <Swords/warriors> would be <useful/helpful>."));
    say(true, trait(trait_Warlike), QStringLiteral("We can always use more <Swords/warriors>."));

    // 4. The Swords' health, by the healer or the best at battle magic.
    {
        const int sick = us.warriorsWithHealth(health_Sick);
        const int wounded = us.warriorsWithHealth(health_Wounded);
        let(QStringLiteral("s"), sick);
        let(QStringLiteral("w"), wounded);
        const Speaker healer = religionOrBest(Galdric::kHealerDeity, skill_CombatMagic);
        const bool many = sick >= 5 || wounded >= 5;
        say(sick >= 1 && sick <= 4 && wounded == 0, healer, QStringLiteral("<s> <Sword is#Swords are> sick.")) ||
            say(sick >= 5 && wounded == 0, healer, QStringLiteral("<s> Swords are sick. We could cure them instead.")) ||
            say(sick >= 1 && wounded >= 1 && !many, healer, QStringLiteral("<s> of our Swords are sick, and <w> wounded.")) ||
            say(sick >= 1 && wounded >= 1, healer,
                QStringLiteral("<s> of our Swords are sick, and <w> wounded. We could ask Lenvara to heal them instead.")) ||
            say(wounded >= 1 && wounded <= 4, healer, QStringLiteral("<w> <Sword is#Swords are> wounded.")) ||
            say(wounded >= 5, healer, QStringLiteral("<w> Swords are wounded. We could heal them instead.")) ||
            say(us.warriors() >= 1, healer, QStringLiteral("<Our Swords are in good health/All of our Swords are healthy>."));
    }

    // 5-8. What the Swords cost, the trickster's view of them, and the horses they need.
    if (surplus) {
        say(true, trait(trait_Peaceful), QStringLiteral("We could let some of the warriors go."));
        say(us.goodsAreScant(), trait(trait_Miser), QStringLiteral("The warriors are costing us a lot. Dismiss a few."));
    } else {
        say(true, trait(trait_Spendthrift), QStringLiteral("We can recruit more easily by offering gifts."));
    }
    say(true, trait(trait_Miser), QStringLiteral("We shouldn’t need to bribe anyone to become a Sword."));
    say(true, religion(Galdric::kTricksterDeity),
        QStringLiteral("<They call them “Swords.” Why don’t they call me a “Feather?”/Our Swords are awfully snooty if you "
                       "ask me./Our Swords are very excellent warriors, if you ask me.>"));
    say(us.warriors() + us.nobles() >= us.horses(), best(skill_Herding),
        QStringLiteral("We have so few horse that any new Sword couldn’t ride to battle."));

    // 9. Whoever is still silent, by their own fighting skill.
    forEachSilentMember([&](const Person& member, const Speaker& here) {
        say(member.combat() <= 2, here,
            QStringLiteral("<I’m not really a combat expert/This isn’t my area of expertise/Ask someone more qualified>.")) ||
            say(scant, here, QStringLiteral("<We need more Swords/We don’t have enough warriors>.")) ||
            say(surplus, here, QStringLiteral("We have <about the right number of/enough> <Swords/warriors>.")) ||
            say(true, here,
                QStringLiteral("<It wouldn’t hurt to have a few more Swords/We could maybe have another warrior or two/"
                               "Another Sword or two seems reasonable>."));
    });
}

void AdviceGaldric::determineCaravanAdvice()
{
    PlayerClan& us = m_clan;
    const int climate = us.levelOfConcern(concern_ClimateChange);

    // 1. The richest clans met. A remark that would name a clan with nothing is left out.
    {
        const QList<Clan*> met = us.clansDebuted();
        const Clan* herds = clanWithMost(met, [](const Clan& c) { return c.herds(); });
        const Clan* goods = clanWithMost(met, [](const Clan& c) { return c.goods(); });
        const Clan* horses = clanWithMost(met, [](const Clan& c) { return c.horses(); });
        if (herds && goods && horses) {
            QString text = QStringLiteral("The ") + herds->plural() + QStringLiteral(" have the most herds");
            text += horses == herds ? QStringLiteral(" and horses.")
                                    : QStringLiteral(". The ") + horses->plural() + QStringLiteral(" have the most horses.");
            text += goods == horses ? QStringLiteral(" They also have the most goods.")
                                    : QStringLiteral(" The ") + goods->plural() + QStringLiteral(" have the most goods.");
            say(true, best(skill_Bargaining), text);
        }
    }

    // 2. What to sell and what to buy with it, by the next best trader.
    {
        const Speaker trader = seat(us.availableRingMemberWithBest(skill_Bargaining));
        const QString offered = us.goodsAreSurplus()                            ? QStringLiteral("trade goods")
                                : us.herdsAreSurplus()                          ? QStringLiteral("cattle and goats")
                                : us.horsesAreSurplus()                         ? QStringLiteral("horses")
                                : us.goodsAreEnough() && !us.wealthHasConcern() ? QStringLiteral("trade goods")
                                                                                : QString();
        if (offered.isEmpty()) {
            say(true, trader,
                us.wealthHasConcern()
                    ? QStringLiteral("We don’t have enough to trade, and won’t be producing as many goods this year.")
                    : QStringLiteral("We don’t really have enough to be trading right now."));
        } else {
            QString text = QStringLiteral("We should sell some ") + offered;
            if (us.foodIsScant()) {
                text += QStringLiteral(" and buy food.");
                if (climate >= 1)
                    text += QStringLiteral(" Because things have been getting <colder/cooler>, it will cost more than in "
                                           "the past.");
            } else if (us.herdsHaveConcern() || us.herdsAreScant()) {
                text += QStringLiteral(" and buy herd animals.");
            } else if (!us.horsesAreSurplus()) {
                text += QStringLiteral(" and buy horses.");
            } else if (us.goodsAreScant()) {
                text += QStringLiteral(" and buy trade goods.");
            }
            say(true, trader, text);
        }
    }

    // 3. Food: whether to buy or sell it.
    if (!us.isOKToBuyFood()) {
        say(true, best(skill_Food),
            QStringLiteral("We can’t store food indefinitely, and we have enough stockpiled right now."));
    } else if (us.isOKToSellFood() || us.foodIsScant()) {
        say(us.isOKToSellFood() && climate >= 1, best(skill_Food),
            QStringLiteral("If we sell some food, we will get a good price. <The whole valley is/Other clans are also> "
                           "affected by the <colder climate/shorter growing season>."));
    } else if (const QList<const Concern*> stress = us.concernsWithID(concern_FoodStress); !stress.isEmpty()) {
        say(true, best(skill_Food),
            QStringLiteral("Even though we have stored food, we shouldn’t think of selling it right now. We will take in "
                           "less this year ") +
                stress.first()->whyText() + QStringLiteral("."));
    } else {
        say(true, best(skill_Food),
            QStringLiteral("Even though we have stored food, we shouldn’t think of selling it right now."));
    }

    // 4. A clan that favours our traders. Only clans the game still holds are named.
    if (variable(QStringLiteral("bargainingBonusClans"))->isNonZero()) {
        const QList<Clan*> welcoming = variableClans(QStringLiteral("bargainingBonusClans"));
        if (!welcoming.isEmpty()) {
            Game::setVariableToClan(QStringLiteral("c"), randomElement(welcoming));
            say(true, best(skill_Bargaining),
                QStringLiteral("The <c> clan should <treat our traders well/receive our caravan favorably>."));
        }
    }

    // 5-7. Bandits on the road; every people visited; members kept from missions.
    giveBanditryAdviceIncludingLow(true);
    say(Game::sharedGame().culturesVisitedBy(-6) == 0, best(skill_Bargaining),
        QStringLiteral("<After we/If we were to> send a caravan to each <Rider/Wheel> clan, we would be able to support more "
                       "trading routes."));
    giveIndividualAdviceInMission(true);

    // 8. The trading blessing, by the first silent member at home with magic.
    // Only where the chapter has that blessing, named by its deity as the chapter names it.
    const int tradingDeity = deityOfBlessing(QStringLiteral("Trading"));
    say(tradingDeity != 0 && !us.blessingKnown(QStringLiteral("Trading")), firstVersedInMagic(),
        QStringLiteral("It would be <handy/helpful> for us to <learn/know> %1 Trading blessing before sending a caravan.")
            .arg(deityPossessive(tradingDeity)));

    // 9. Goods to send.
    say(us.goods() == 0, best(skill_Bargaining), QStringLiteral("We have no goods to sell.")) ||
        say(us.goods() <= 19, best(skill_Bargaining), QStringLiteral("We don’t have enough goods to be worth sending."));

    // 10. Crafts magic at Sacred Time.
    const int crafts = us.sacredTimeMagic(4);
    say(crafts != 0 && let(QStringLiteral("m"), crafts), best(skill_Magic),
        QStringLiteral("<In Sacred Time/During the Sacred Time rituals>, we devoted <~m> <point#points> of our clan magic to "
                       "crafts. That will help a trader.")) ||
        say(true, best(skill_Magic),
            QStringLiteral("Trading would be <easier/more profitable> if we had <performed some craft rituals during Sacred "
                           "Time/devoted some of our magic to crafts at Sacred Time>."));

    // 11. The Wealth screen's remarks for the seats still silent.
    determineWealthAdvice();
}
