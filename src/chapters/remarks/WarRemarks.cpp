// What the council says on the War screen, in the Fortify dialog and in the three raid dialogs:
// whom to raid and whom to spare, the skyfall, the Rams, fortifications, warriors and their
// wounds, horses, feuds, battle magic, and what each member's temperament makes them say. The
// raid dialogs end with the War screen's remarks. The rows run in this order; pickers skip the
// members who have spoken.
#include "chapters/remarks/AdviceGaldric.h"
#include "chapters/GaldricIds.h"

#include "game/ConcernTypes.h"
#include "game/Game.h"
#include "game/GameTypes.h"
#include "model/Clan.h"
#include "model/ClanTypes.h"
#include "model/Person.h"
#include "model/PersonTraits.h"
#include "model/PersonTypes.h"
#include "playerclan/PlayerClan.h"
#include "script/OSLValue.h"
#include "script/ScriptTypes.h"
#include "utilities/RandomPicks.h"

#include <algorithm>
#include <utility>

using namespace speaker;

namespace {

constexpr int kWarMagic = 10;  // the Sacred Time magic spent on battle

// The clans the variable holds, by name as a script would list them; none when it holds none.
QList<Clan*> ClanArrayOf(const QString& name)
{
    QList<Clan*> clans;
    const OSLValuePtr value = AdviceGaldric::variable(name);
    if (!value->isClan()) return clans;
    for (KeyValueCoding* member : value->clanArray())
        if (auto* clan = dynamic_cast<Clan*>(member)) clans.append(clan);
    return clans;
}

// The clans the dialog can raid, weakest first; clans of equal strength keep their order.
QList<Clan*> RaidListFor(const PlayerClan& us, int screen)
{
    std::vector<std::pair<int, Clan*>> ranked;
    for (Clan* clan : screen == screen_CattleRaid ? us.clansWeCanHerdRaid() : us.clansWeCanRaid())
        ranked.emplace_back(clan->military(), clan);
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<Clan*> list;
    for (const auto& entry : ranked) list.append(entry.second);
    return list;
}

}  // namespace

void AdviceGaldric::determineRaidAdvice(int screen)
{
    Game& game = Game::sharedGame();
    PlayerClan& us = m_clan;
    const bool cataclysm = Game::booleanVariable(QStringLiteral("cataclysmIsRecent"));
    const bool ramDebut = Game::booleanVariable(QStringLiteral("ramDebut"));

    // 1. The trickster on any raid.
    say(screen == screen_Raid, religion(Galdric::kTricksterDeity), QStringLiteral("Raids are great feasts for the ravens."));

    // 2. Whom the dialog can raid, weakest first. An empty list names nobody: the rows that name
    // the weakest clans are left out.
    const QList<Clan*> targets = RaidListFor(us, screen);
    Clan* weakest = targets.isEmpty() ? nullptr : targets.first();
    Clan* second = targets.size() >= 2 ? targets.at(1) : weakest;
    say(us.raidedUsList().isEmpty() && us.weRaidedList().isEmpty(), best(skill_Diplomacy),
        QStringLiteral("Overall, I don’t think we should be the first to raid. We will need the cooperation of our "
                       "neighbors to prosper in the valley."));

    // 3. The skyfall.
    say(cataclysm, trait(trait_Harsh),
        QStringLiteral("This is the time to raid, when our neighbors are still <in shock/reeling> from the skyfall."));
    say(cataclysm, trait(trait_Peaceful),
        QStringLiteral("We must refrain from raiding. Our friends and enemies have been punished enough by the skyfall."));

    // 4. The weakest clan.
    if (weakest) {
        Game::setVariableToClan(QStringLiteral("c"), weakest);
        say(true, best(skill_Combat), QStringLiteral("The <c.plural> are the weakest of the nearby clans."));
    }

    // 5. The clans that helped us.
    for (Clan* friendly : ClanArrayOf(QStringLiteral("peaceExpectation"))) {
        Game::setVariableToClan(QStringLiteral("c"), friendly);
        say(true, best(skill_Diplomacy),
            QStringLiteral("The <c.plural> helped us out, and would be <enraged/angered> if we raided them."));
    }

    // 6. The season, our promises, and the concerns of war.
    giveRaidSeasonAndPromiseAdvice();
    commentOnConcernsFor(screen_War, skill_War);

    // 7. The next weakest, or the weakest again to the next best warrior.
    if (second) {
        Game::setVariableToClan(QStringLiteral("c"), second);
        say(true, best(skill_Combat), QStringLiteral("The <c.plural> are the weakest of the nearby clans."));
    }

    // 8. The Rams, before they have come down from the crags.
    say(!ramDebut, best(skill_Leadership),
        QStringLiteral("The Rams still keep to the high crags. Let’s not provoke them until we are better established "
                       "in the valley."));

    // 9, 10. Herds to take, or warriors to send.
    if (screen == screen_CattleRaid) {
        say(true, best(skill_Combat), QStringLiteral("If we send too many warriors, they will be spotted and have to fight."));
        say(ramDebut, best(skill_Herding), QStringLiteral("Ram cows may look funny, but they are still cows."));
        const int herder = us.availableRingMemberWithBest(skill_Herding);
        if (Clan* richest = clanWithMost(targets, [](const Clan& clan) { return clan.herds(); })) {
            Game::setVariableToClan(QStringLiteral("c"), richest);
            say(true, seat(herder),
                QStringLiteral("The <{c} clan has/{c.plural} have> the <largest herd/most herds/most cows>."));
        }
    } else if (us.warriorsAreScant()) {
        const int fighter = us.availableRingMemberWithBest(skill_Combat);
        say(us.warriorsWithHealth(health_Wounded) < 6, seat(fighter),
            QStringLiteral("We don’t have a lot of warriors. We should recruit more before we raid.")) ||
            say(true, seat(fighter), QStringLiteral("We should heal our warriors before we raid."));
    }

    // 11. The omens.
    giveRaidOmenAdviceFor(screen);

    // 12. A reprisal for our explorers, when the clan can be raided now. The pick is drawn
    // whether or not it can.
    if (Clan* wronged = randomElementOrNil(ClanArrayOf(QStringLiteral("reprisalWanted"))); wronged && targets.contains(wronged)) {
        const int leader = us.availableRingMemberWithBest(skill_Leadership);
        Game::setVariableToClan(QStringLiteral("c"), wronged);
        say(true, seat(leader),
            QStringLiteral("The <c.plural> mistreated our explorers. We should raid them <in retaliation/in reprisal>."));
    }

    // 13. Horses.
    say(game.horsesAreNotEnoughFor(kDoOffensiveBattle), best(skill_Food),
        QStringLiteral("We are so short of horses that we won’t be able to send all of our potential fighting force."));

    // 14. The first silent member versed in magic, on the blessings of battle, each named with
    // the deity whose blessing it is in the chapter; a blessing the chapter lacks is not spoken of.
    const bool firearrow = us.blessingKnown(QStringLiteral("Firearrow"));
    const QString moraleGiver = deityPossessive(deityOfBlessing(QStringLiteral("Morale")));
    const QString firearrowGiver = deityPossessive(deityOfBlessing(QStringLiteral("Firearrow")));
    say(firearrow && !us.blessingKnown(QStringLiteral("Morale")) && !moraleGiver.isNull(), firstVersedInMagic(),
        QStringLiteral("It would be helpful to know %1 Morale blessing before we raid.").arg(moraleGiver)) ||
        say(!firearrow && !firearrowGiver.isNull(), firstVersedInMagic(),
            QStringLiteral("We don’t know %1 Firearrow blessing, so skirmishing at the start of a raid won’t "
                           "be as effective.")
                .arg(firearrowGiver));

    // 15. What the War screen says.
    determineWarAdvice(screen_War);
}

void AdviceGaldric::determineWarAdvice(int screen)
{
    Game& game = Game::sharedGame();
    PlayerClan& us = m_clan;
    const bool cataclysm = Game::booleanVariable(QStringLiteral("cataclysmIsRecent"));
    const bool ramDebut = Game::booleanVariable(QStringLiteral("ramDebut"));
    // As the Fortify dialog has it: a work the chapter offers is still to build.
    const bool buildable = fortificationsLeftToBuild() != 0;
    const QString builder = QStringLiteral("Builder");

    // 1. After the skyfall. The remark that names the destroyed clan needs it.
    if (cataclysm) {
        int warLeader = us.availableRingMemberWithBest(skill_War);
        if (us.warriorsAreScant()) {
            say(true, seat(warLeader),
                QStringLiteral("We desperately need more warriors. If any of our neighbors suffered less than we did, we "
                               "will be their target."));
        } else {
            say(true, trait(trait_Xenophobe),
                QStringLiteral("With our neighbors weakened by the skyquake, now is the time to strike at them."));
            warLeader = us.availableRingMemberWithBest(skill_War);
            say(true, seat(warLeader),
                QStringLiteral("We have sufficient warriors. Our neighbors are probably still weak after the skyquake."));
        }
        say(true, trait(trait_Pessimist), QStringLiteral("We humans can only lose when the gods fight."));
        say(true, best(skill_Food), QStringLiteral("If the gods are against you, what use are more warriors?"));
        say(variableClan(QStringLiteral("destroyedClan")) != nullptr, best(skill_Mythology),
            QStringLiteral("The Gods War came to the <destroyedClan.plural>."));
    }

    // 2. The Rams down from the crags.
    if (isQueued(QStringLiteral("scene_22MeetTheRamPeople"))) {
        say(true, trait(trait_Pessimist), QStringLiteral("If the Rams can come down from the crags to raid us, we are doomed."));
        say(true, best(skill_War),
            QStringLiteral("Rams raiding from the crags! I am still trying to figure out how we can deal with that."));
    }

    // 3. The Beaver spirit's help with building.
    say(buildable && us.blessingActive(builder), best(skill_Magic),
        QStringLiteral("Thanks to the Beaver spirit, we can build fortifications with fewer resources than usual.")) ||
        say(buildable && us.blessingKnown(builder) && screen == screen_Fortify, best(skill_Magic),
            QStringLiteral("If we bargained with the Beaver spirit, we could build fortifications with fewer resources "
                           "than usual."));

    // 4, 5. In the Fortify dialog: what to build, or that nothing is left to build.
    if (screen == screen_Fortify) {
        const int defender = us.availableRingMemberWithBest(skill_Combat);
        if (buildable) {
            fortificationAdviceFor(defender);
            say(true, trait(trait_Insecure), QStringLiteral("We should improve our fortifications, in case we are raided."));
            say(true, best(skill_Combat), QStringLiteral("We can still <have better/improve our> fortifications."));
            say(true, trait(trait_GoldenCity),
                QStringLiteral("We won’t be able to have the safety of the <Golden City’s high walls/sturdy walls of the "
                               "Golden City>, but we should still improve our fortifications."));
            say(true, trait(trait_AntiRam), QStringLiteral("Better fortifications will thwart the Rams."));
            say(true, trait(trait_Peaceful), QStringLiteral("Better fortifications will discourage <raiders/attacks on us>."));
            say(true, trait(trait_Teamwork),
                QStringLiteral("If we all pitch in, we’ll have better fortifications in no time."));
            say(true, trait(trait_GoatFan), QStringLiteral("If we are raided, we can drive our goats behind strong walls."));
            say(!deityName(Galdric::kWarDeity).isNull(), religion(Galdric::kWarDeity),
                QStringLiteral("%1 watches over us, but fortifications won’t hurt.").arg(deityName(Galdric::kWarDeity)));
        } else {
            say(true, seat(defender), QStringLiteral("There’s no need to build any more."));
            say(true, trait(trait_Insecure), QStringLiteral("I hope nobody harms our fortifications."));
            say(true, trait(trait_Warlike),
                QStringLiteral("With all these fortifications, we don’t need to worry about reprisals."));
            say(true, trait(trait_Miser), QStringLiteral("Our wealth is as protected as it can be."));
            say(true, trait(trait_AntiRam), QStringLiteral("I understand that some Rams have hill forts. I wish we did too."));
            say(true, best(skill_Combat), QStringLiteral("We are well fortified."));
        }
    }

    // 6. The concerns of war.
    commentOnConcernsFor(screen_War, skill_War);

    // 7. The healer on the wounded.
    if (const int healer = us.availableRingMemberWithReligion(Galdric::kHealerDeity); healer != -1) {
        const int woundedWarriors = us.warriorsWithHealth(health_Wounded);
        say(woundedWarriors > 5 && let(QStringLiteral("w"), woundedWarriors), seat(healer),
            QStringLiteral("We should heal our <~w> wounded Swords.")) ||
            say(us.wounded() > 10 && let(QStringLiteral("w"), us.wounded()), seat(healer),
                QStringLiteral("<~~w> of the clan are wounded. They won’t be able to defend us until we heal them."));
    }

    // 8. How many warriors we have.
    {
        const int warLeader = us.availableRingMemberWithBest(skill_War);
        const Speaker s = seat(warLeader);
        say(us.warriorsAreScant(), s, QStringLiteral("We urgently need more warriors.")) ||
            say(us.warriorsAreSurplus(), s, QStringLiteral("We probably have enough warriors.")) ||
            say(us.warriors() < Game::integerVariable(QStringLiteral("medianWarriorsPerClan")), s,
                QStringLiteral("We could use more warriors.")) ||
            say(true, s, QStringLiteral("It is not <urgent/critical>, but more warriors would be <useful/helpful>."));
    }

    // 9. Horses.
    say(game.horsesAreNotEnoughFor(kDoOffensiveBattle), best(skill_Herding),
        QStringLiteral("We are so short of horses that we can’t mount everyone who could go raiding.")) ||
        say(us.horsesAreScant(), best(skill_Herding),
            QStringLiteral("We are low on horses, which can make it hard to fight well."));

    // 10. The season, our promises and the omens. The season's line weighs a raid against the
    // fields; the Fortify dialog is not about raiding, and does not hear it.
    giveRaidSeasonAndPromiseAdvice(screen != screen_Fortify);
    giveRaidOmenAdviceFor(screen);

    // 11. The Beaver spirit once more, on any screen.
    say(buildable && us.blessingKnown(builder) && !us.blessingActive(builder), best(skill_Magic),
        QStringLiteral("If we bargained with the Beaver spirit, we could build fortifications with fewer resources than "
                       "usual."));

    // 12. The next fortification.
    fortificationAdviceFor(us.availableRingMemberWithBest(skill_Combat));

    // 13, 14. Feuds: without one the warlike and the xenophobes shrug; with one, the first
    // silent member who cares speaks of it.
    const QList<Clan*> feuding = us.clansFeudingWithUs();
    if (feuding.isEmpty()) {
        forEachSilentMember([&](const Person& member, const Speaker& here) {
            say(member.hasTrait(trait_Warlike), here, QStringLiteral("We don’t need to be feuding in order to raid.")) ||
                say(member.hasTrait(trait_Xenophobe), here,
                    QStringLiteral("Any of those stupid clans are as good to raid as any other."));
        });
    } else {
        Game::setVariableToClan(QStringLiteral("f"), randomElement(feuding));
        const auto peaceable = [](const Person& member) {
            return member.hasTrait(trait_Peaceful) || member.hasTrait(trait_Merciful) || member.deity() == Galdric::kHealerDeity;
        };
        const int s = us.firstAvailableSilentSeat(
            [&](const Person& member) { return peaceable(member) || member.hasTrait(trait_Warlike); });
        if (s != -1) {
            const int season = game.season();
            say(peaceable(*us.ringMember(s)), seat(s),
                QStringLiteral("If we ended our feud with the <f.plural>, life would be more peaceful.")) ||
                say(season == kSeaSeason || season == kEarthSeason, seat(s),
                    QStringLiteral("Let’s raid the <f.plural> while they are distracted with their crops.")) ||
                say(true, seat(s), QStringLiteral("This is a good time to raid the <f.plural>."));
        }
    }

    // 15. The White Goddess's omen.
    say(us.omenOfConcern() == concern_NoRaidOmen, religionOrBest(Galdric::kHealerDeity, skill_Mythology),
        QStringLiteral("The White Goddess asked us not to raid this year. We should honor her respect for life."));

    // 16. Those who want to strike first.
    forEachSilentMember([&](const Person& member, const Speaker& here) {
        if (member.hasTrait(trait_AntiRam)) {
            say(!ramDebut, here,
                QStringLiteral("I don’t see why we’re waiting. We know the Rams are going to raid us sooner or later."));
        } else {
            say(member.hasTrait(trait_AntiWheel), here,
                QStringLiteral("There are so many <Wheel/chariot> clans to choose between. I don’t really care which one, "
                               "but we need to hit them before they attack us."));
        }
    });

    // 17. Battle magic at Sacred Time.
    {
        const int magician = us.availableRingMemberWithBest(skill_Magic);
        const int points = us.sacredTimeMagic(kWarMagic);
        say(points != 0 && let(QStringLiteral("m"), points), seat(magician),
            QStringLiteral("<In Sacred Time/During the Sacred Time rituals>, we devoted <~m> <point#points> of our clan "
                           "magic to battle.")) ||
            say(true, seat(magician),
                QStringLiteral("<We didn’t {conduct\\perform} any battle rituals during Sacred Time/During the Sacred Time "
                               "rituals, we spent none of our clan magic on battle>."));
    }

    // 18, 19. Temples that give battle magic: the war god's, named as the chapter names the deity
    // of that number, and only where one of its blessings works in battle.
    if (const int size = us.templeSize(Galdric::kWarDeity); size <= 2) {
        const int battleMagician = us.availableRingMemberWithBest(skill_CombatMagic);
        const bool helpsInWar = deityBlessesScreen(Galdric::kWarDeity, screen_War);
        const QString name = deityName(Galdric::kWarDeity);
        say(helpsInWar && size == 0, seat(battleMagician),
            QStringLiteral("A shrine to %1 would provide battle magic.").arg(name)) ||
            say(helpsInWar && size >= 1, seat(battleMagician),
                QStringLiteral("%1 would provide more battle magic if we built a bigger temple to %2.")
                    .arg(name, byGender(Galdric::kWarDeity, QStringLiteral("him"), QStringLiteral("her"))));
    }
    // The Bows' deity named as the chapter names it, where one of its blessings works in war.
    say(deityBlessesScreen(Galdric::kBowDeity, screen_War) && us.templeSize(Galdric::kBowDeity) < 1, best(skill_CombatMagic),
        QStringLiteral("A shrine to %1 would make our Bows more effective.").arg(deityName(Galdric::kBowDeity)));

    // 20. The members still silent, by temperament.
    forEachSilentMember([&](const Person& member, const Speaker& here) {
        const auto has = [&member](int trait) { return member.hasTrait(trait); };
        say(has(trait_Insecure) && buildable, here, QStringLiteral("We should improve our fortifications.")) ||
            say(has(trait_Insecure), here, QStringLiteral("If we raid, we give them an excuse to raid us back.")) ||
            say(has(trait_Peaceful), here, QStringLiteral("Diplomacy speaks louder than arrows.")) ||
            say(has(trait_Proverbial), here,
                QStringLiteral("<So many songs are about battle!/Let’s make sure the songs about us are about the clan "
                               "that won all its raids, not the one that raided the most.>")) ||
            say(has(trait_Arbitrary), here,
                QStringLiteral("<Let’s raid!/This is definitely not the time to raid anyone.>")) ||
            say(has(trait_Daring), here, QStringLiteral("Our warriors need a chance to prove themselves against a worthy foe!"));
    });
}
