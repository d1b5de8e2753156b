// What the council says in the Spirit dialog, where the clan bargains with one of its sworn
// spirits or releases it: the season, the spirit's own remark from the chapter data, how long a
// spirit serves, food, the rows of the spirits known by name, Raven, the healing spirit, how
// many spirits are sworn, and what each member's temperament makes them say. The rows run in
// this order; pickers skip the members who have spoken.
#include "chapters/remarks/AdviceGaldric.h"
#include "chapters/GaldricIds.h"

#include "game/Game.h"
#include "model/Clan.h"
#include "model/PersonTraits.h"
#include "model/PersonTypes.h"
#include "playerclan/PlayerClan.h"
#include "utilities/DataRecord.h"

#include <QVariantMap>

using namespace speaker;

// Builds the council's remarks on one spirit by running a fixed series of rows, each handing say a
// condition, a speaker and a text. The facts the rows test are gathered first, then come rows
// particular to the spirit, then rows that fit nearly any spirit. Rows joined by || are
// alternatives, the next tried only when the one before returned false; rows standing alone are
// independent. Because pickers pass over members who have spoken, moving a row changes who is left
// for those below it. The script variable s must be set before the first text that names it.
void AdviceGaldric::determineSpiritAdviceFor(const QString& spirit)
{
    Game& game = Game::sharedGame();
    PlayerClan& us = m_clan;

    // What the chapter says of the spirit: its first magic record. A spirit the chapter gives no
    // magic has no remark of its own and neither flag.
    const QList<QVariantMap> records = game.magicForSpirit(spirit);
    // first() must not be called on an empty list, so a spirit without records gets an empty map.
    // The reads below then yield no remark and false flags, and such a spirit still hears the rows
    // on length of service, since it does not count as instant.
    const QVariantMap record = records.isEmpty() ? QVariantMap() : records.first();
    const QString ownRemark = stringFromProto(record, QStringLiteral("advice"));
    const bool feeds = boolFromProto(record, QStringLiteral("food"));
    const bool instant = boolFromProto(record, QStringLiteral("instant"));

    // Texts below write the spirit as <s>, so this has to come before any of them is said.
    Game::setVariableToString(QStringLiteral("s"), spirit);
    // Raven is left out of the count, which is why the row on sworn spirits speaks of Raven
    // separately and is skipped when Raven is the one being discussed.
    const int known = int(us.spiritsKnownExceptRaven().size());
    // Tested only near the end, where a single bargain in effect is enough to silence the row
    // about getting no help.
    const int inEffect = us.spiritBargainsInEffect();
    // The remarks on the ancestral enemy need the enemy's clan.
    const Clan* enemy = variableClan(QStringLiteral("qaAncestralEnemy"));
    const int season = game.season();
    // Shared by the rows on sworn spirits, on wind spirits and on having no spirit at work, so
    // those three seek the same kind of speaker.
    const Speaker shaman = religionOrBest(Galdric::kShamanDeity, skill_Magic);

    // 1, 2. Too cold for the spirit.
    say(spirit == QLatin1String("Berry") && (season == kDarkSeason || season == kStormSeason), best(skill_Food),
        QStringLiteral("The Berry spirit is not powerful enough to bring in food when it’s so cold out."));
    // Heron is held back in the Dark season alone, while Berry is also too weak in the Storm
    // season. In Storm, then, Berry draws a warning and Heron none.
    say(spirit == QLatin1String("Heron") && season == kDarkSeason, best(skill_Food),
        QStringLiteral("The Heron spirit won’t be able to crack the ice on the streams and ponds."));

    // 3, 4. The spirit's own remark, and how long a spirit serves.
    int speaker = us.availableRingMemberWithReligionOrBest(Galdric::kShamanDeity, skill_Magic);
    // The member who gives the spirit's own remark has then spoken, so the seat is picked afresh
    // for the row on service. With an empty remark nobody has used the first pick, and it stands.
    if (!ownRemark.isEmpty()) {
        say(true, seat(speaker), ownRemark);
        speaker = us.availableRingMemberWithReligionOrBest(Galdric::kShamanDeity, skill_Magic);
    }
    // An instant spirit serves no term, so talk of years would be wrong for it. The same flag
    // holds back two later rows on how long the help lasts.
    if (!instant) {
        // Both versions go to the same seat and only one is heard. The offer of clan magic is
        // mentioned only when there is some to offer: with magic at 0 the shorter text is used.
        say(us.magic() > 0, seat(speaker),
            QStringLiteral("We can persuade a spirit to help for at least a year, probably several. If we offer clan "
                           "magic, the spirit will <always/definitely> agree to two years of service, likely more.")) ||
            say(true, seat(speaker), QStringLiteral("We can persuade a spirit to help for at least a year, probably several."));
    }

    // 5. A spirit that feeds the clan.
    if (feeds) {
        const int cook = us.availableRingMemberWithBest(skill_Food);
        // The cook has a line for scant food and one for surplus. When neither test holds there is
        // no fallback, and nothing is said about food.
        say(us.foodIsScant(), seat(cook), QStringLiteral("The <s> spirit can help feed us.")) ||
            say(us.foodIsSurplus(), seat(cook),
                QStringLiteral("Right now, we have enough food, and don’t have to ask the <s> spirit to help."));
    }

    // 6. The spirits known by name: the first name that matches speaks.
    if (spirit.contains(QLatin1String("Trade"))) {
        // Any spirit with Trade in its name comes here, whereas the later names in this chain must
        // match exactly. The texts therefore use <s> rather than a fixed name.
        const int trader = us.availableRingMemberWithBest(skill_Bargaining);
        say(us.goodsAreScant(), seat(trader), QStringLiteral("We’re low on goods, so the <s> spirit can help.")) ||
            say(true, seat(trader),
                QStringLiteral("Although we have enough goods, the <s> spirit could help us have more."));
        say(true, religion(Galdric::kTradeDeity), QStringLiteral("It’s <a good idea/reasonable> to bargain with the <s> spirit."));
        say(true, religion(Galdric::kTricksterDeity), QStringLiteral("Shall I break wind and <trade/offer> that to the spirit?"));
    } else if (spirit == QLatin1String("Beaver")) {
        const int warLeader = us.availableRingMemberWithBest(skill_War);
        // Only zero means that nothing is left to build. The war leader is picked before the test
        // and answers either way, but the miser speaks only while there is work on which Beaver
        // could save.
        if (fortificationsLeftToBuild() != 0) {
            say(true, seat(warLeader), QStringLiteral("We could use the Builder blessing to finish our fortifications."));
            say(true, trait(trait_Miser), QStringLiteral("Beaver can save our wealth."));
        } else {
            say(true, seat(warLeader), QStringLiteral("We don’t need Beaver now, since we don’t have anything to build."));
        }
    } else if (spirit == QLatin1String("Butterfly")) {
        const int leader = us.availableRingMemberWithBest(skill_Leadership);
        // The split falls between 0 and 1: a mood of 0 gets the warning about despair, a mood of 1
        // the calmer text.
        say(us.mood() < 1, seat(leader),
            QStringLiteral("With our morale less than good, Butterfly can help us from succumbing to despair.")) ||
            say(true, seat(leader), QStringLiteral("Even if our morale is okay, Butterfly can help when things look bad."));
    } else if (spirit == QLatin1String("Dog")) {
        // Dog and Lion watch opposite ends of one scale. Dog's row needs 4 or more and Lion's
        // needs -4 or less; from -3 to 3 neither has anything to say, as there is no fallback row.
        say(Game::integerVariable(QStringLiteral("expansiveness")) > 3, religionOrBest(Galdric::kAncestorsDeity, skill_Lore),
            QStringLiteral("People may be too willing to break from tradition. The Dog spirit can remind them of our "
                           "ways."));
    } else if (spirit == QLatin1String("Hare")) {
        say(true, religion(Galdric::kTricksterDeity), QStringLiteral("Sneaking is good!"));
        say(true, religion(Galdric::kAncestorsDeity), QStringLiteral("I’m not sure I approve of sneaking about."));
    } else if (spirit == QLatin1String("Honeybee")) {
        // The enemy pointer can be null, so it is tested before the stereotype is asked for.
        // Without an enemy the two hostile rows drop out, but the xenophobe and the team player
        // still speak.
        const bool elvenEnemy = enemy && enemy->isStereotype(QStringLiteral("verdani"));
        say(elvenEnemy, trait(trait_AntiEnemy), QStringLiteral("This spirit is not our friend!"));
        say(elvenEnemy, best(skill_Magic),
            QStringLiteral("The elves are our enemy. We shouldn’t be trying to befriend them."));
        say(true, trait(trait_Xenophobe), QStringLiteral("Why would we want to deal with the elves?"));
        say(true, trait(trait_Teamwork), QStringLiteral("The more people we can deal with, the better."));
    } else if (spirit == QLatin1String("Lion")) {
        say(Game::integerVariable(QStringLiteral("expansiveness")) < -3, religionOrBest(Galdric::kCityPeaceDeity, skill_Leadership),
            QStringLiteral("Our people are getting a bit too hidebound. The Lion spirit may shake them up."));
    } else if (spirit == QLatin1String("Mole")) {
        // Built like the Honeybee rows, with another stereotype; a change to the pattern in one
        // probably belongs in the other.
        const bool dwarfEnemy = enemy && enemy->isStereotype(QStringLiteral("kragmar"));
        say(dwarfEnemy, trait(trait_AntiEnemy), QStringLiteral("This spirit is not our friend!"));
        say(dwarfEnemy, best(skill_Magic),
            QStringLiteral("The dwarves are our enemy. We shouldn’t be trying to befriend them."));
        say(true, trait(trait_Xenophobe), QStringLiteral("Why would we want to deal with the dwarves?"));
        say(true, trait(trait_Teamwork), QStringLiteral("The more people we can deal with, the better."));
    } else if (spirit == QLatin1String("Quartz")) {
        say(true, trait(trait_Miser), QStringLiteral("Why would we ask this spirit for help?"));
        say(true, trait(trait_Spendthrift), QStringLiteral("We shouldn’t be hoarding."));
    } else if (spirit == QLatin1String("Salmon")) {
        say(true, trait(trait_ProEnemy), QStringLiteral("Salmon can help us open our eyes."));
        say(true, religion(Galdric::kAncestorsDeity), QStringLiteral("Actually, there is only one side."));
        say(true, religion(Galdric::kTricksterDeity), QStringLiteral("Salmon are very delicious fish. If you cook both sides."));
    } else if (spirit == QLatin1String("Trout")) {
        const int guide = us.availableRingMemberWithReligionOrBest(Galdric::kWandererDeity, skill_Exploring);
        const bool blackEel = Game::booleanVariable(QStringLiteral("tamedBlackEel"));
        const bool dunmara = Game::booleanVariable(QStringLiteral("tamedDunmar"));
        // The test for both rivers must come first. With both tamed, the Black Eel test alone
        // would also hold, and the guide would wrongly say that the Dunmara is still untamed. The
        // last row is reached only when neither is tamed.
        say(blackEel && dunmara, seat(guide),
            QStringLiteral("We don’t have so much need for Trout since we’ve tamed the Black Eel and Dunmara rivers.")) ||
            say(blackEel, seat(guide),
                QStringLiteral("We haven’t tamed the Dunmara River, so the Trout spirit could be handy.")) ||
            say(dunmara, seat(guide),
                QStringLiteral("We haven’t tamed the Black Eel River, so the Trout spirit could be very handy.")) ||
            say(true, seat(guide),
                QStringLiteral("We need Trout because we have tamed neither the Black Eel nor Dunmara River."));
        say(true, religion(Galdric::kTricksterDeity), QStringLiteral("Trout are tasty fish."));
    }

    // 7 - 9. Raven, the healing spirit, or any other.
    const bool raven = spirit == QLatin1String("Raven");
    // This choice is separate from the chain of names above, so a spirit such as Trout or Beaver
    // hears its own rows and then the general ones in the last branch.
    if (raven) {
        say(true, religion(Galdric::kTricksterDeity),
            QStringLiteral("<Raven is a harsh mistress/Raven is a harsh master/Raven can help us and we don’t even have "
                           "to offer up a cow>."));
        say(true, religion(Galdric::kAncestorsDeity), QStringLiteral("Raven is utterly untrustworthy."));
        say(true, trait(trait_Daring), QStringLiteral("Raven can help us raid."));
        say(true, trait(trait_Miser), QStringLiteral("Maybe Raven can enrich us."));
        // A waffler who speaks here is passed over by the two waffler rows among the temperaments;
        // the same goes for the daring member above.
        say(true, trait(trait_Waffler),
            QStringLiteral("Raven is always unreliable. Except when <she/he> is in fact reliable. Which is fairly "
                           "often."));
    } else if (spirit == QLatin1String("Healing")) {
        const int healer = us.availableRingMemberWithReligionOrBest(Galdric::kHealerDeity, skill_Magic);
        const int sick = us.sick();
        const int wounded = us.wounded();
        // The order of these tests sorts the cases. 8 sick and 9 wounded make 17, past the first
        // limit, yet neither reaches 15 alone, so the healer is lukewarm. 15 sick and 20 wounded
        // are answered as sickness, because that is tested before wounds. The last branch is left
        // with 15 or more wounded and fewer than 15 sick.
        if (sick + wounded <= 14) {
            say(true, seat(healer),
                QStringLiteral("Unlike Lenvara’s magic, a healing spirit won’t keep people healthy in the future, so "
                               "there’s little need to bargain with it now."));
        } else if (sick >= 15) {
            say(true, seat(healer),
                QStringLiteral("Unlike Lenvara’s magic, a healing spirit won’t keep people well in the future. But a fair "
                               "number of people are sick, so we could ask it to cure them."));
            // The merciful speak up only where sickness or wounds alone reach 15, not in the
            // lukewarm case between.
            say(true, trait(trait_Merciful), QStringLiteral("Let’s exchange the spirit’s freedom in exchange for curing."));
        } else if (wounded < 15) {
            say(true, seat(healer),
                QStringLiteral("Unlike Lenvara’s magic, a healing spirit won’t keep people healthy in the future. It "
                               "might be worth asking for help now."));
        } else {
            say(true, seat(healer),
                QStringLiteral("Unlike Lenvara’s magic, a healing spirit won’t keep people healthy in the future. But a "
                               "fair number of people are wounded, so we could ask it to cure them."));
            say(true, trait(trait_Merciful), QStringLiteral("Let’s exchange the spirit’s freedom in exchange for healing."));
        }
        // A slash already parts the outer alternatives, so the pair inside braces is parted by a
        // backslash, doubled here as C++ requires.
        say(true, religion(Galdric::kTricksterDeity),
            QStringLiteral("<Bad idea/Raven can heal {her\\him}self. That’s why {she\\he} has never been killed for "
                           "good/Healing spirits are my favorite. And that counts Raven>."));
    } else {
        // A trickster who has joked about this spirit by name, as for Hare or Trout, has spoken
        // already and is passed over here.
        say(true, religion(Galdric::kTricksterDeity),
            QStringLiteral("<Free it/An apricot spirit would be very tasty right now/Raven is a spirit, you know/A spirit "
                           "can help for longer than a god is willing to, if you sacrifice>."));
        say(true, trait(trait_Miser),
            QStringLiteral("<At least we don’t have to give it valuables/After we put so much effort into bringing the "
                           "spirit here, no point in releasing it>."));
        say(!instant, trait(trait_Arbitrary), QStringLiteral("Let’s go for a <longer duration/more powerful effect>."));
    }

    // 10. How many spirits are sworn to us.
    if (!raven) {
        // The count takes in the spirit under discussion. A count of 1 gives the warning that only
        // Raven would remain; a count of 3 fails the first test, and let then stores 3 in n before
        // the second text uses it.
        say(known < 2, shaman,
            QStringLiteral("The <s> spirit is the only spirit sworn to help us. Releasing it would mean that we could "
                           "bargain only with Raven.")) ||
            say(let(QStringLiteral("n"), known), shaman,
                QStringLiteral("We have <~n> sworn spirits, so we would still have some flexibility if we released the "
                               "<s> spirit."));
    }

    // 11, 12. Pure Horse ways; wind spirits.
    say(true, trait(trait_PureHorse),
        QStringLiteral("Spirit worship is consistent with Pure Horse ways. Unless it’s a cow or goat spirit, or a filthy "
                       "pig like the Rams worship."));
    // Matches any name containing Wind and stands apart from the chains above, so these rows come
    // on top of the general ones.
    if (spirit.contains(QLatin1String("Wind"))) {
        say(true, trait(trait_ProRam),
            QStringLiteral("Bargaining with a wind spirit could teach us how to bargain with wind-worshiping Rams."));
        say(true, shaman,
            QStringLiteral("Some people say we shouldn’t bargain with wind spirits. But we aren’t giving them worship, so "
                           "it is not a problem."));
        // One named wind only, and the enemy is checked for null before its culture is read.
        // Unlike the Honeybee and Mole rows, a match here makes the enemy's haters favour the
        // bargain.
        const bool chaosEnemy = spirit == QLatin1String("Scouring Wind") && enemy && enemy->culture() == 1;
        say(chaosEnemy, trait(trait_AntiEnemy), QStringLiteral("Get the spirit’s help!"));
        say(chaosEnemy, best(skill_Magic), QStringLiteral("The Scouring Wind can help us thwart our ancient enemy."));
    }

    // 13. No spirit at work for us.
    say(inEffect == 0, shaman,
        QStringLiteral("We <are not being helped by/aren’t currently taking advantage of> any of our sworn spirits."));

    // 14 - 29. Temperaments.
    say(true, trait(trait_Insecure), QStringLiteral("Offer magic rather than take the risk of refusal."));
    say(true, trait(trait_GoldenCity),
        QStringLiteral("We didn’t <have anything to do/deal> with spirits until after we left the Golden City."));
    say(true, trait(trait_GodSeeker),
        QStringLiteral("The gods may not mind us dealing with spirits, but it’s still a waste of our time. Sacrifice "
                       "instead."));
    // For Honeybee and Mole a xenophobe has already had a row, so this one falls to another
    // xenophobe still silent, if there is one.
    say(true, trait(trait_Xenophobe),
        QStringLiteral("Spirits are <basically/like> foreign gods. We shouldn’t be talking to them."));
    say(true, trait(trait_Harsh),
        QStringLiteral("The <s> spirit swore to help us. It had better help us without needing to be bribed."));
    say(true, trait(trait_Pessimist), QStringLiteral("Persuasion will surely fail, so we should try something else."));
    // These two rows are not alternatives. With two or more sworn spirits the first waffler takes
    // this one and the next row needs a second waffler; with fewer, the next row goes to the
    // first.
    say(known >= 2, trait(trait_Waffler), QStringLiteral("It’s not like this is the only spirit we can deal with."));
    say(true, trait(trait_Waffler), QStringLiteral("All of these are good choices."));
    say(true, religion(Galdric::kAncestorsDeity),
        QStringLiteral("We have not dealt with spirits all that long. The gods are the old way, and that means the good "
                       "way."));
    say(true, trait(trait_Spendthrift),
        QStringLiteral("If we offer it some magic, we won’t be wasting our time bargaining with a reluctant spirit."));
    // Merciful members may have spoken already for the Healing spirit, in which case this row
    // passes over them.
    say(!raven, trait(trait_Merciful), QStringLiteral("One service for us ought to be enough."));
    say(true, trait(trait_AntiWheel), QStringLiteral("The Wheels don’t deal with spirits. Their loss!"));
    say(true, trait(trait_Daring), QStringLiteral("No point in choosing an option with a certain outcome."));
    say(true, trait(trait_Inarticulate),
        QStringLiteral("<When it comes to spirits, the thing is, what I said last time./Shamans are always entrancing, or "
                       "do I mean in trance?/After the first one, it will have no spirit. We would, I mean. I think.>"));
    // Held back for an instant spirit, whose help has no length to be unsure of.
    say(!instant, trait(trait_Intuitive),
        QStringLiteral("If we bargain or offer magic, we will never know exactly how long the spirit will help. It won’t "
                       "go back on its word, though."));
    say(true, trait(trait_AntiRam),
        QStringLiteral("Are we going to let the Rams show us up by using more spirits than we do?"));
}
