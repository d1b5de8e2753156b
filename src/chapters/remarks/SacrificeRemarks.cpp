// What the council says in the two deity dialogs. The Sacrifice dialog: the size of a fitting
// gift, the magic that helps it, what the deity can still teach, and the deity's own remarks;
// the members still silent then either pass or ask for the remarks to be made over again. The
// Build dialog: whether the deity's holy place can grow and why not, the deity's own remarks,
// the upkeep of the temples, and then the Magic screen's remarks for the seats still silent.
// The rows run in this order; pickers skip the members who have spoken.
#include "chapters/remarks/AdviceGaldric.h"
#include "chapters/GaldricIds.h"

#include "game/ConcernTypes.h"
#include "game/Game.h"
#include "game/GameTypes.h"
#include "model/Person.h"
#include "model/PersonTraits.h"
#include "model/PersonTypes.h"
#include "playerclan/PlayerClan.h"
#include "script/OSLValue.h"
#include "utilities/Dice.h"

using namespace speaker;

namespace {

constexpr int kRitualArea = 8;         // the Sacred Time magic devoted to rituals

static_assert(concern_DivineIndifference == 202);

// The Sacrifice dialog's silent seats may ask for the remarks to be made over again, each time
// with even odds; a pass fills at least the seats that roll the other face, so passes end, but
// a die that keeps showing the same face (the dice preference of the debug tools) would ask
// for ever. The passes stop at this many; seats still silent then say the line of a seat with
// nothing to say. With fair dice so many passes come about less than once in 10^13 dialogs.
constexpr int kMaxSacrificePasses = 64;

}  // namespace

// --- The Sacrifice dialog ---------------------------------------------------------------------------

void AdviceGaldric::determineSacrificeAdviceForDeity(int deity)
{
    for (int pass = 1; composeSacrificePass(deity) && pass < kMaxSacrificePasses; ++pass) {}
}

bool AdviceGaldric::composeSacrificePass(int deity)
{
    PlayerClan& us = m_clan;
    Game::setVariableToValue(QStringLiteral("g"), OSLValue::valueWithDeity(deity));
    const bool blessingsLeft = us.mysteriesRemainFor(deity, false);
    const bool mysteriesLeft = us.mysteriesRemainFor(deity, true);

    // 1. After the skyfall.
    say(Game::booleanVariable(QStringLiteral("cataclysmIsRecent")), best(skill_Magic),
        QStringLiteral("The sky has fallen, but the gods still hear us. We should still be able to sacrifice to them, "
                       "despite the skyfall."));

    // 2. A fitting gift; the die picks the words (the healer never hears the second).
    {
        const Speaker magician = seat(us.availableRingMemberWithBest(skill_Magic));
        int face = Dice::rollSides(4);
        if (face == 2 && deity == Galdric::kHealerDeity) face = 1;
        say(face == 1, magician,
            QStringLiteral("As we spin, we should sacrifice at least <six/seven> cows’ worth, as a fitting gift to <g>.")) ||
            say(face == 2, magician,
                QStringLiteral("A worthy gift for <g> would be seven cows in goods or livestock. A larger gift would be more "
                               "worthy.")) ||
            say(face == 3, magician,
                QStringLiteral("<g> will be more likely to respond if we offer <him/her> at least seven cows’ worth of "
                               "sacrifice.")) ||
            say(true, magician,
                QStringLiteral("The gods don’t always answer our requests, but a sacrifice worth at least six cows <should "
                               "attract {g}’s attention/helps>. Twice as much or more would be better."));
    }

    // 3. Only stories left to learn.
    say(mysteriesLeft && !blessingsLeft, best(skill_Lore),
        QStringLiteral("Although we have learned all of <g>’s <blessings/magic>, we can still learn more about <his/her> "
                       "stories."));

    // 4. The magic of the last Sacred Time.
    {
        const Speaker magician = seat(us.availableRingMemberWithBest(skill_Magic));
        say(us.sacredTimeMagic(kRitualArea) > 0, magician,
            QStringLiteral("The magic we devoted to rituals during Sacred Time will help <attract {g}’s attention/the "
                           "sacrifice>.")) ||
            say(true, magician,
                QStringLiteral("We didn’t <allocate/devote/earmark> clan magic to rituals during Sacred Time, so we should "
                               "make a larger sacrifice now."));
    }

    // 5. How near the gods are.
    const int indifference = us.levelOfConcern(concern_DivineIndifference);
    say(indifference > 0, best(skill_Magic),
        QStringLiteral("The gods are remote now. It will take a larger sacrifice than usual to get <g>’s notice.")) ||
        say(indifference < 0, best(skill_Magic), QStringLiteral("The gods are close now. This is a good time to sacrifice."));

    // 6. The deity's own remarks.
    giveSacrificeAdviceOfDeity(deity, mysteriesLeft);

    // 7. The clan's magic.
    say(us.magic() < 0, best(skill_Magic), QStringLiteral("Our clan magic is low, so we will need a larger sacrifice.")) ||
        say(us.magic() >= 4, best(skill_Magic), QStringLiteral("Our <strong/high> clan magic will help attract <g>’s attention."));

    // 8 to 11. Temperaments.
    say(true, trait(trait_Miser),
        QStringLiteral("We need to gift the gods, but we cannot hope to match their generosity. A few cows are enough."));
    say(true, trait(trait_GodSeeker),
        QStringLiteral("A large sacrifice will attract <g>’s attention. With an even larger sacrifice, maybe <he/she> will "
                       "visit us in person."));
    say(true, trait(trait_Inarticulate),
        QStringLiteral("When it comes to sacrificing… that is, when we spin. More of a gift than a sacrifice, I always say. "
                       "And it should… because the gods might not…"));
    say(true, religion(Galdric::kShamanDeity),
        QStringLiteral("Sacrificing is never certain, no matter how much you offer. Unlike dealing with spirits."));

    // 12. Mysteries still to learn.
    {
        const Speaker magician = seat(us.availableRingMemberWithBest(skill_Magic));
        say(blessingsLeft, magician,
            QStringLiteral("<Knowing/Learning> more blessings is always <wise/a good thing>. Sacrifice for Mysteries.")) ||
            say(mysteriesLeft, magician,
                QStringLiteral("It’s always good to know more <stories of the gods/of {g}’s stories>. Sacrifice for "
                               "Mysteries."));
    }

    // 13. Seats 1 to 6 still silent: each passes, or asks for another pass, which ends this one.
    for (int s = 1; s <= 6; ++s) {
        if (us.ringHasAdvice(s)) continue;
        if (Dice::rollSides(2) == 1) return true;
        say(true, seat(s),
            QStringLiteral("<I have nothing to add right now/Nothing else comes to mind/I can’t add to what’s been said>."));
    }
    return false;
}

void AdviceGaldric::giveSacrificeAdviceOfDeity(int deity, bool mysteriesLeft)
{
    PlayerClan& us = m_clan;
    const auto known = [&us](const char* blessing) { return us.blessingKnown(QString::fromUtf8(blessing)); };
    // A row about a blessing is said only where the chapter gives that blessing to this deity,
    // and names the deity as the chapter does.
    const auto ours = [deity](const char* blessing) { return deityOfBlessing(QString::fromUtf8(blessing)) == deity; };
    const QString possessive = deityPossessive(deity);
    const QString his = byGender(deity, QStringLiteral("his"), QStringLiteral("her"));
    const QString him = byGender(deity, QStringLiteral("him"), QStringLiteral("her"));
    switch (deity) {
    case 2:
        say(ours("CowMilk") && ours("Calf Blessing") && known("CowMilk") && !known("Calf Blessing"),
            religionOrBest(2, skill_Herding),
            QStringLiteral("%1 Calf Blessing will increase our herds. We should sacrifice to learn it.").arg(possessive));
        break;
    case 3:
        say(mysteriesLeft && Game::integerVariable(QStringLiteral("qaFirstGod")) == 3, religionOrBest(3, skill_Magic),
            QStringLiteral("We have always given the Earth Mother precedence, but we have lost her mysteries in our "
                           "travels, and must regain them."));
        say(!known("Cooperation"), religionOrBest(3, skill_Leadership),
            QStringLiteral("Learning Cooperation would make our ventures more effective."));
        // Only where Hospitality is this deity's blessing in the chapter.
        say(!known("Hospitality") && deityOfBlessing(QStringLiteral("Hospitality")) == deity,
            religionOrBest(3, skill_Leadership),
            QStringLiteral("If we learn %1 Hospitality, we can improve relations with neighbors and guests.")
                .arg(deityPossessive(deity)));
        break;
    case 4: {
        // Named by the chapter's own deity of this number (its short name, which takes the
        // possessive); "our main deity" only for the clan's.
        const QString name = Game::sharedGame().nameOfDeity(deity, false);
        say(mysteriesLeft, best(skill_Combat),
            QStringLiteral("All of %1’s blessings are useful, and we should know all of them. Sacrifice for Mysteries.")
                .arg(name));
        say(mysteriesLeft && us.mainDeity() == deity, religionOrBest(4, skill_Magic),
            (Game::sharedGame().genderOfDeity(deity) == kMale
                 ? QStringLiteral("%1 is our main deity, but we don’t know all of his mysteries!")
                 : QStringLiteral("%1 is our main deity, but we don’t know all of her mysteries!"))
                .arg(name));
        break;
    }
    case Galdric::kHealerDeity: {
        // The sick and the wounded as the dialog opens; the wounded come first on a tie.
        const int healer = us.availableRingMemberWithReligionOrBest(Galdric::kHealerDeity, skill_Magic);
        const Speaker s = seat(healer);
        const int sick = us.sick();
        const int wounded = us.wounded();
        if (wounded >= sick) {
            say(!known("Healing"), s,
                QStringLiteral("We need to ask <g> to reveal the secrets of her Healing blessing before we can ask her to "
                               "tend to our wounded.")) ||
                say(wounded > 14, s,
                    QStringLiteral("We have many wounded. A larger sacrifice, of goods worth at least ten cows, would be a "
                                   "good idea.")) ||
                say(wounded >= 8, s, QStringLiteral("We can offer <g> goods in exchange for healing our wounded."));
        } else {
            say(sick >= 8 && known("Curing") && sick < 15, s,
                QStringLiteral("We can offer <g> goods in exchange for curing our sick.")) ||
                say(known("Curing") && sick >= 15, s,
                    QStringLiteral("Many people are sick. A larger sacrifice, of goods worth at least ten cows, would be a "
                                   "good idea.")) ||
                say(sick >= 8 && !known("Curing"), s,
                    QStringLiteral("We need to ask <g> to reveal the secrets of her Curing blessing before we can ask her "
                                   "to tend to our sick."));
        }
        if (sick + wounded >= 1) {
            say(true, trait(trait_Merciful),
                QStringLiteral("We <mustn’t/shouldn’t/can’t> let our people suffer—ask <g> to make them better."));
            say(true, best(skill_Leadership),
                QStringLiteral("There are always a few <wounded or sick/sick or wounded> people. We don’t need to ask <g> to "
                               "make everyone <well/better>."));
        }
        break;
    }
    case 6:
        say(!deityName(Galdric::kPlainsTrackerDeity).isNull(), trait(trait_Matriarchal),
            QStringLiteral("%1 is a more reliable provider.").arg(deityName(Galdric::kPlainsTrackerDeity)));
        say(ours("Sureshot") && !known("Sureshot"), religionOrBest(6, skill_Food),
            QStringLiteral("%1 Sureshot blessing will help feed us. We should sacrifice to learn it.").arg(possessive));
        break;
    case 10:
        say(ours("Trading") && known("Market") && !known("Trading"), religionOrBest(10, skill_Bargaining),
            QStringLiteral("The Trading Blessing will increase our wealth. We should sacrifice to learn it.")) ||
            say(ours("Market") && !known("Market"), religionOrBest(10, skill_Bargaining),
                QStringLiteral("%1 Market blessing will help enrich us. We should sacrifice to learn it.").arg(possessive));
        break;
    case 102:
        say(ours("Colt Blessing") && !known("Colt Blessing"), religionOrBest(102, skill_Herding),
            QStringLiteral("%1 Colt Blessing will increase our herds. We should sacrifice to %2 to learn it.").arg(possessive, him));
        say(ours("Kumis") && !known("Kumis"), religion(Galdric::kTricksterDeity),
            QStringLiteral("More kumis is always a good thing. Sacrifice to <g> so we can get that blessing."));
        break;
    case 103: {
        // The lawspeaker's seat: what it says of the Law blessing gives way to the mysteries.
        const int lawspeaker = us.availableRingMemberWithReligionOrBest(103, skill_Leadership);
        const Speaker h = seat(lawspeaker);
        if (us.mood() < -15 && ours("Law")) {
            say(known("Law") && us.blessingActive(QStringLiteral("Law")), h,
                QStringLiteral("We already have %1 Law blessing, which is helping keeping the clan mood from getting "
                               "worse.").arg(possessive)) ||
                say(known("Law"), h, QStringLiteral("Sacrifice for Law so the clan mood doesn’t get worse.")) ||
                say(true, h,
                    QStringLiteral("Sacrifice for Mysteries, and <g> may <reveal/bring to light> %1 Law blessing.").arg(his));
        }
        say(mysteriesLeft, h,
            QStringLiteral("We don’t know all of %1 mysteries!").arg(possessive));
        break;
    }
    case 104:
        Game::setVariableToValue(QStringLiteral("h"), OSLValue::valueWithDeity(6));
        say(true, trait(trait_Patriarchal), QStringLiteral("Better to sacrifice to <h>."));
        say(ours("Rootle") && !known("Rootle"), religionOrBest(104, skill_Food),
            QStringLiteral("Sacrifice for Mysteries, so we can learn %1 Rootle blessing and bring home more food.").arg(possessive));
        break;
    case 105:
        say(mysteriesLeft, religion(105),
            QStringLiteral("We should pray to <g> and ask %1 to reveal some of %2 mysteries to us.").arg(him, his));
        say(mysteriesLeft && ours("Firearrow"), best(skill_Combat), QStringLiteral("Firearrow will help us fight. Sacrifice for Mysteries."));
        say(true, trait(trait_Patriarchal),
            QStringLiteral("With all the other gods, we don’t need to ask <g> for anything."));
        say(us.templeSize(105) >= 1, religionOrBest(105, skill_Combat),
            QStringLiteral("Our shrine to <g> already provides %1 magic.").arg(his));
        break;
    case 106: {
        const Speaker p = seat(us.availableRingMemberWithReligionOrBest(3, skill_Food));
        // The barley rows only where the barley blessing is this deity's in the chapter, named as
        // the chapter names it.
        const QString barley = QStringLiteral("Bless Barley");
        const bool barleyDeity = deityOfBlessing(barley) == deity;
        const QString name = deityName(deity);
        say(barleyDeity && us.templeSize(106) >= 1, p,
            QStringLiteral("Fortunately, %1 is already blessing our <barley/grain/fields>.").arg(name)) ||
            say(barleyDeity && us.blessingKnown(barley) && !us.blessingActive(barley), p,
                QStringLiteral("Ask %1 to bless our <barley/grain/fields>.").arg(name)) ||
            say(barleyDeity && !us.blessingKnown(barley), p,
                QStringLiteral("We should ask %1 to unveil %2 Barley blessing.")
                    .arg(name, byGender(deity, QStringLiteral("his"), QStringLiteral("her"))));
        break;
    }
    case Galdric::kCattleDeity:
        say(ours("GoatMilk"), trait(trait_GoatFan),
            QStringLiteral("Why are we even <discussing/talking about> not sacrificing to <g>?"));
        say(ours("GoatMilk") && ours("Kid Blessing") && known("GoatMilk") && !known("Kid Blessing"),
            religionOrBest(Galdric::kCattleDeity, skill_Herding),
            QStringLiteral("%1 Kid Blessing will increase our herds. We should sacrifice to learn it.").arg(possessive));
        break;
    default: break;
    }
    // The milk blessing of whichever deity the chapter gives it to, by a follower or the best with
    // food.
    for (const char* milk : {"CowMilk", "GoatMilk"}) {
        say(ours(milk) && !known(milk), religionOrBest(deity, skill_Food),
            QStringLiteral("%1 Milk Blessing will help feed us. We should sacrifice to learn it.").arg(possessive));
    }
}

// --- The Build dialog -------------------------------------------------------------------------------

void AdviceGaldric::determineTempleAdviceForDeity(int deity)
{
    PlayerClan& us = m_clan;
    const OSLValue god = OSLValue::valueWithDeity(deity);
    Game::setVariableToValue(QStringLiteral("g"), god);
    Game::setVariableToString(QStringLiteral("n"), us.largerTempleFor(deity));
    const int code = templeCodeFor(deity);
    const int size = us.templeSize(deity);

    // 1. Why the holy place cannot grow, or what it still needs.
    {
        const Speaker s = religionOrBest(deity, skill_Magic);
        say(code == 0 && size == 1, s,
            QStringLiteral("<g> is not our most powerful <god/goddess>, so we can’t build more than a shrine to "
                           "<him/her>.")) ||
            say(code == 0 && size == 2, s, QStringLiteral("We can’t have a great temple to <g>.")) ||
            say(code == 0, s, QStringLiteral("We already have a great temple to <g>, and should keep it.")) ||
            say(code == -1, s, QStringLiteral("We can’t afford to build a <n>.")) ||
            say(code == -2, s,
                QStringLiteral("The clan can only support so much regular worship. We can’t support another <n>.")) ||
            say(code == -3 && size == 0, s,
                QStringLiteral("We need to sacrifice to <g> and learn a blessing before we can <build/build a shrine>.")) ||
            say(code == -3, s,
                QStringLiteral("We need to sacrifice to <g> and learn another blessing before we can build a <n>."));
    }

    // 2. Worship can sustain no more.
    if (code == -2) {
        sayWorshipSustainsNoMore();
    }

    // 3. The shrine that sprouted the sacred vines.
    if (deity == 103 && Game::booleanVariable(QStringLiteral("shrineSprouted"))) {
        const Speaker s = religionOrBest(103, skill_Magic);
        say(code == 1, s, QStringLiteral("We can enlarge the shrine to a temple without harming the sacred vines.")) ||
            say(code == -3, s,
                QStringLiteral("Once we learn more mysteries, can enlarge the shrine to a temple without harming the sacred "
                               "vines."));
    }

    // 4, 5. The deity's own remarks; with too few blessings known, what to learn first.
    if (code == 1 || code == -3) giveTempleAdviceOfDeity(deity, code);
    if (code == -3) {
        say(size == 0, best(skill_Magic), QStringLiteral("We can’t build a shrine until we learn one of <g>’s blessings.")) ||
            say(size == 1, best(skill_Magic),
                QStringLiteral("We can’t build a temple until we learn another of <g>’s blessings."));
        say(true, best(skill_Magic),
            QStringLiteral("<First we should sacrifice to {g} and learn {his\\her} blessings/We need to sacrifice for "
                           "Mysteries first>."));
    }

    // 6. The upkeep of the temples; 7 to 10. the spirits, the cost, the goat lovers, the waverers.
    giveTempleMaintenanceAdviceFor(screen_Temple);
    Game::setVariableToValue(QStringLiteral("g"), god);
    say(true, religion(Galdric::kShamanDeity), QStringLiteral("It doesn’t cost anything to ask a spirit for help."));
    say(code == 1, religionOrBest(107, skill_Magic),
        QStringLiteral("Think of this as an investment. It will cost less than sacrificing every time we want a blessing "
                       "from <g>."));
    // The goat fan's god: whose blessing the goats' milk is in the chapter.
    const int goatGod = deityOfBlessing(QStringLiteral("GoatMilk"));
    say(goatGod != 0 && templeCodeFor(goatGod) == 1 && deity != goatGod, trait(trait_GoatFan),
        QStringLiteral("Instead of <g>, we should be building for %1.").arg(deityName(goatGod)));
    say(true, trait(trait_Waffler), QStringLiteral("Do we have to decide <right now/today>?"));

    // 11. The Magic screen's remarks for the seats still silent.
    determineMagicAdviceForDeity(deity);
}

void AdviceGaldric::giveTempleAdviceOfDeity(int deity, int code)
{
    // The goat fan's god (whose blessing the goats' milk is in the chapter) first, where its holy
    // place may be built and it is not the deity of the dialog.
    const int goatGod = deityOfBlessing(QStringLiteral("GoatMilk"));
    const bool goatFirst = goatGod != 0 && goatGod != deity && templeCodeFor(goatGod) == 1;
    const QString goatName = deityName(goatGod);
    const int firstGod = Game::integerVariable(QStringLiteral("qaFirstGod"));
    // The deity named as the chapter names it, with its words by gender.
    const QString name = deityName(deity);
    const QString him = byGender(deity, QStringLiteral("him"), QStringLiteral("her"));
    const QString his = byGender(deity, QStringLiteral("his"), QStringLiteral("her"));
    const QString god = byGender(deity, QStringLiteral("god"), QStringLiteral("goddess"));
    // Whether its holy place helps in battle (one of its blessings works in war), and whether it
    // is the deity of the barley.
    const bool helpsInWar = deityBlessesScreen(deity, screen_War);
    const bool barleyDeity = deityOfBlessing(QStringLiteral("Bless Barley")) == deity;
    if (code == 1) {
        switch (deity) {
        case 2:
            say(true, trait(trait_PureHorse), QStringLiteral("We should be herding horses, not cattle."));
            say(goatFirst, trait(trait_GoatFan),
                QStringLiteral("First we should honor %1, who makes the goats thrive.").arg(goatName));
            say(true, religion(2), QStringLiteral("We should honor <g> and build a <n>."));
            say(true, religionOrBest(2, skill_Food), QStringLiteral("A <n> to <g> will feed us."));
            break;
        case 3:
            say(firstGod == 3, religionOrBest(3, skill_Magic),
                QStringLiteral("%1 has always been our %2. We should honor %3 with a <n>.").arg(name, god, him));
            say(true, religionOrBest(3, skill_Food), QStringLiteral("Build a <n> to %1.").arg(name));
            break;
        case 4:
            // The clan's first god in the questionnaire's answer 311, who led it over the mountains.
            say(firstGod == 311, religionOrBest(4, skill_Magic),
                QStringLiteral("%1 led us over the mountains. We should honor %2 with a <n>.").arg(name, him));
            say(helpsInWar, religionOrBest(4, skill_Combat),
                QStringLiteral("A <n> to %1 will help us <in combat/fight>.").arg(name));
            say(helpsInWar, trait(trait_Warlike), QStringLiteral("Yes, we need to improve our war magic."));
            break;
        case Galdric::kHealerDeity:
            say(true, religionOrBest(Galdric::kHealerDeity, skill_Magic),
                QStringLiteral("A <n> to <g> will keep the clan healthier."));
            say(true, trait(trait_ProRam),
                QStringLiteral("%1 compassion can help us deal with foreigners like the Rams.").arg(deityPossessive(deity)));
            say(true, trait(trait_Harsh), QStringLiteral("People shouldn’t get sick in the first place."));
            break;
        case 6:
            say(true, religionOrBest(6, skill_Hunting), QStringLiteral("A <n> to <g> will help in many ways."));
            say(true, religion(104), QStringLiteral("Honor <g> with a <n>."));
            break;
        case 10:
            say(true, best(skill_Bargaining), QStringLiteral("A <n> to <g> will help us prosper."));
            say(true, trait(trait_ProRam),
                QStringLiteral("The more we trade with the Rams, the more we will realize they’re much like us. Build a "
                               "<n>."));
            break;
        case 101:
            say(true, religionOrBest(107, skill_Lore),
                QStringLiteral("<Very few/Almost no/Hardly any> clans brought %1 with them out of the Golden City. We "
                               "would be foolish not to build %2 a <n>.")
                    .arg(name, him));
            say(true, trait(trait_GoldenCity),
                QStringLiteral("%1 is a direct link back to the Golden City. We honor our home when we honor %2.")
                    .arg(name, him));
            break;
        case 102:
            say(goatFirst, trait(trait_GoatFan), QStringLiteral("First we should honor %1, who makes the goats thrive.").arg(goatName));
            say(true, religion(2), QStringLiteral("We should honor <g> and build a <n>."));
            say(true, trait(trait_PureHorse), QStringLiteral("%1 is the best of all the gods.").arg(name));
            break;
        case 103:
            say(true, religionOrBest(103, skill_Magic),
                QStringLiteral("A <n> to <g> will keep the peace among us."));
            break;
        case 104:
            say(true, religionOrBest(104, skill_Foraging),
                QStringLiteral("A <n> to <g> will let us share in %1 ability to find things.").arg(his));
            say(true, religion(6), QStringLiteral("Honor <g> with a <n>."));
            break;
        case 105:
            say(true, religion(105), QStringLiteral("<g> can help all our warriors."));
            say(deityOfBlessing(QStringLiteral("Firearrow")) == deity, religionOrBest(105, skill_Combat),
                QStringLiteral("Firearrow is certainly useful. Let’s build a <n>."));
            say(true, trait(trait_Warlike), QStringLiteral("Yes, we need to improve our war magic."));
            break;
        case 106:
            say(barleyDeity, trait(trait_PureHorse), QStringLiteral("A Pure Horse clan has no need for %1.").arg(name));
            say(barleyDeity, best(skill_Farming), QStringLiteral("A <n> to %1 will help feed us.").arg(name));
            break;
        case 107:
            say(true, religionOrBest(107, skill_Lore),
                QStringLiteral("<g> has much to teach us. We should build a <n>."));
            break;
        case Galdric::kCattleDeity:
            say(goatGod == deity, trait(trait_PureHorse),
                QStringLiteral("A Pure Horse clan has no need for goats or their %1.").arg(god));
            say(true, religion(Galdric::kCattleDeity), QStringLiteral("We should honor <g> and build a <n>."));
            say(true, religionOrBest(Galdric::kCattleDeity, skill_Food), QStringLiteral("A <n> to <g> will feed us."));
            break;
        case 109:
            say(true, best(skill_Exploring), QStringLiteral("Build a <n> so our missions are safer."));
            say(true, trait(trait_Xenophobe), QStringLiteral("We don’t need this, because we should be staying home anyway."));
            break;
        default: break;
        }
        // The goat fan in the dialog of the goats' deity.
        say(goatGod == deity, trait(trait_GoatFan), QStringLiteral("Of course we need a <n> to <g>."));
        return;
    }
    switch (deity) {
    case 2:
        say(true, religion(2),
            QStringLiteral("All <g>’s blessings are helpful. We should sacrifice to learn more, then build a <n> to her."));
        break;
    case 3:
        say(firstGod == 3, religionOrBest(3, skill_Magic),
            QStringLiteral("%1 has always been our %2. To honor %3 with a <n>, we need to sacrifice and learn more of %4 "
                           "mysteries.")
                .arg(name, god, him, his));
        say(true, religionOrBest(3, skill_Food),
            QStringLiteral("Sacrifice to %1 for knowledge of %2 mysteries, then build a <n>.").arg(name, his));
        break;
    case 4:
        say(firstGod == 311, religionOrBest(4, skill_Magic),
            QStringLiteral("%1 led us over the mountains. To honor %2 with a <n>, we need to sacrifice and learn more of "
                           "%3 mysteries.")
                .arg(name, him, his));
        say(helpsInWar, religionOrBest(4, skill_Combat),
            QStringLiteral("A <n> to %1 will help us <in combat/fight>. First we need to sacrifice and learn another of "
                           "%2 mysteries.")
                .arg(name, his));
        break;
    case Galdric::kHealerDeity:
        say(true, religion(Galdric::kHealerDeity),
            QStringLiteral("All blessings from <g> are helpful. We should sacrifice to learn more, then build "
                           "a <n> to %1.").arg(him));
        break;
    case 10:
        say(true, best(skill_Farming),
            QStringLiteral("Sacrifice to <g> for mysteries, then build a <n> so we can prosper."));
        break;
    case 101:
        say(true, religionOrBest(107, skill_Lore),
            QStringLiteral("<Very few/Almost no/Hardly any> clans brought %1 with them out of the Golden City. We should "
                           "sacrifice for %2 mysteries.")
                .arg(name, his));
        break;
    case 102:
        say(true, religion(102),
            QStringLiteral("All of %1 blessings are helpful. Sacrifice to learn one, then build a <n> to %2.")
                .arg(deityPossessive(deity), him));
        break;
    case 103:
        say(true, religionOrBest(103, skill_Magic),
            QStringLiteral("To keep the peace among us, we should sacrifice to <g> to learn more of %1 mysteries, and "
                           "then build a <n>.").arg(his));
        break;
    case 106:
        say(barleyDeity, best(skill_Farming),
            QStringLiteral("Sacrifice to %1 for mysteries, then build a <n> to help feed us.").arg(name));
        break;
    case 107:
        say(true, religionOrBest(107, skill_Lore),
            QStringLiteral("First, <g> must teach us %1 mysteries. Then we can build a <n>.").arg(his));
        break;
    case 109:
        say(true, best(skill_Exploring),
            QStringLiteral("Sacrifice for Zeltan’s mysteries, then build a <n> so our missions are safer."));
        break;
    default: break;
    }
}
