// The chapter's answers to combat and to the skill tests: the picture of a raid, the heroic
// combat and its scene, the foe's battle magic, the ancestral enemy, whether the clan has horses
// enough, and the blessings that help a skill test.
#include "chapters/GaldricGame.h"
#include "chapters/GaldricIds.h"

#include "combat/Combat.h"
#include "game/Mission.h"
#include "script/MissionTypes.h"
#include "script/SceneQueue.h"
#include "script/TutorialNotes.h"
#include "model/Clan.h"
#include "model/Person.h"
#include "playerclan/PlayerClan.h"
#include "script/OSLValue.h"
#include "script/ScriptManager.h"
#include "utilities/Dice.h"
#include "utilities/Log.h"
#include "utilities/RandomPicks.h"

#include <algorithm>

namespace {

// The war leader's trait that makes a heroic combat likelier.
constexpr int kDaringTrait = 8;
// Skill ratings that make a leader a hero, and a strong one.
constexpr double kHeroCombat = 3;
// Reached by combat or by leadership, while kHeroCombat is compared with combat alone. Both limits
// are inclusive.
constexpr double kStrongHero = 6;
// The player clan's concerns about the elves: appeased, angered.
constexpr int kElvesAppeased = 654;
constexpr int kElvesAngered = 653;

// A null clan never matches. Without that check, a variable that holds no clan would count as
// equal to a missing foe.
bool SameClan(const char* variable, const Clan* clan)
{
    return clan && Game::clanVariable(QLatin1String(variable)) == clan;
}

bool IsPunchingBag(const Clan* clan)
{
    return clan && Game::variableHoldsClan(QStringLiteral("punchingBagClans"), *clan);
}

struct Picture {
    const char* name;
    int position;
};

}  // namespace

// --- The picture of a raid ---------------------------------------------------------------------------

QString GaldricGame::battleImageForClan(const KeyValueCoding* object, int* side, int type)
{
    // The cast gives null for a null object and for one that is not a clan. Both end with no
    // picture and position 3.
    const Clan* clan = dynamic_cast<const Clan*>(object);
    const bool herdRaid = type == type_CattleRaid;
    // Each return goes through this helper, so the position is written even when there is no
    // picture. The caller must therefore pass a valid pointer for side.
    const auto pick = [side](const Picture& picture) {
        *side = picture.position;
        return picture.name ? QLatin1String(picture.name) : QString();
    };
    if (!clan) return pick({nullptr, 3});
    // The player clan is tested before its culture, so it never gets the pictures of its own
    // people. raid006 comes up half the time, and raid010 a quarter of the time at each of its two
    // positions.
    if (clan->isPlayerClan()) {
        if (Dice::rollSides(2) == 1) return pick({"raid006", 1});
        return pick({"raid010", Dice::rollSides(2) == 1 ? 1 : 3});
    }
    switch (clan->culture()) {
    case Galdric::kRamsCulture:
        // A herd raid has one fixed picture per culture and is settled before the stereotype and
        // the dice are looked at.
        if (herdRaid) return pick({"raid017", 1});
        if (clan->isStereotype(QStringLiteral("korimand"))) return pick({"raid015", Dice::rollSides(2) == 1 ? 1 : 3});
        {
            static const Picture pictures[] = {{"raid005", 1}, {"raid013", 1}, {"raid014", 3}};
            // The roll runs from 1 to 3 and the array from 0 to 2, hence the minus one. A picture
            // added to the array also needs one more side on the die.
            return pick(pictures[Dice::rollSides(3) - 1]);
        }
    case Galdric::kRidersCulture:
        if (herdRaid) return pick({"raid016", 3});
        {
            static const Picture pictures[] = {{"raid001", 1}, {"raid011", 3}, {"raid012", 3}};
            return pick(pictures[Dice::rollSides(3) - 1]);
        }
    case Galdric::kWheelsCulture:
        if (herdRaid) return pick({"raid018", 3});
        return Dice::rollSides(2) == 1 ? pick({"raid002", 1}) : pick({"raid009", 1});
    default: break;
    }
    static const struct {
        const char* stereotype;
        Picture picture;
    } byPeople[] = {
        {"verdani", {"raid007", 3}}, {"merrovi", {"raid008", 1}}, {"kragmar", {"raid004", 1}}, {"uz", {"raid003", 3}}};
    // Reached only by clans outside the three cultures above. The first stereotype that fits
    // decides, so the order matters for a clan that has more than one.
    for (const auto& entry : byPeople)
        if (clan->isStereotype(QLatin1String(entry.stereotype))) return pick(entry.picture);
    return pick({nullptr, 3});
}

// --- The foe's battle magic -----------------------------------------------------------------------

QString GaldricGame::theirCombatRitual()
{
    const Combat* combat = battle();
    const Clan* foe = combat ? combat->them().clan() : nullptr;
    if (!foe) return QString();
    // The dice are rolled anew on each call, so two calls in one battle can name different
    // rituals. A caller that needs a steady answer has to keep the first one.
    switch (foe->culture()) {
    case Galdric::kWheelsCulture: return Dice::rollSides(2) == 1 ? QStringLiteral("Strongbow") : QStringLiteral("Wheel of Fire");
    case Galdric::kRidersCulture: return Dice::rollSides(2) == 1 ? QStringLiteral("Firehoof") : QStringLiteral("Strongbow");
    case Galdric::kRamsCulture: return Dice::rollSides(2) == 1 ? QStringLiteral("Rain") : QStringLiteral("Wind");
    default: break;
    }
    static const struct {
        const char* stereotype;
        const char* ritual;
    } byPeople[] = {{"verdani", "Spores"}, {"merrovi", "Frenzy"}, {"kragmar", "Battle Grid"}, {"uz", "Gloom"}};
    for (const auto& entry : byPeople)
        if (foe->isStereotype(QLatin1String(entry.stereotype))) return QLatin1String(entry.ritual);
    return QString();
}

// --- The heroic combat --------------------------------------------------------------------------------

QString GaldricGame::heroicCombatScene()
{
    // Works in stages: sort the leaders into heroes and healers, add up a percentage chance, roll
    // against it, then choose a scene. An empty string means that no heroic combat takes place.
    Combat* combat = battle();
    PlayerClan* player = PlayerClan::playerClan();
    if (!combat || !player) return QString();
    const Clan* foe = combat->them().clan();
    // The elite warriors of both sides are the starting percentage: 6 of ours and 9 of theirs give
    // 15.
    int chance = combat->us().eliteWarriors() + combat->them().eliteWarriors();

    QList<Person*> heroes;
    QList<Person*> healers;
    for (Person* leader : player->leaders()) {
        if (!leader->isHealthy() || !leader->isHome()) continue;
        if (Game::variableHoldsPerson(QStringLiteral("missionExclusion"), *leader) ||
            Game::variableHoldsPerson(QStringLiteral("explorationExclusion"), *leader))
            continue;
        // A leader of the healer deity is listed as a healer whatever the combat rating, and never
        // as a hero. Healers alone therefore cannot bring about a heroic combat.
        if (leader->deity() == Galdric::kHealerDeity) {
            healers.append(leader);
        } else if (leader->deity() != Galdric::kTricksterDeity && leader->combat() >= kHeroCombat) {
            heroes.append(leader);
            // Adds 5 once per hero, even when both ratings reach the limit. Two strong heroes add
            // 10.
            if (leader->combat() >= kStrongHero || leader->leadership() >= kStrongHero) chance += 5;
        }
    }
    // This comes before the forced scene is considered, so even forceHeroic needs at least one fit
    // hero at home.
    if (heroes.isEmpty()) return QString();
    if (const Person* warLeader = player->personWithIndex(player->warLeader()); warLeader && warLeader->hasTrait(kDaringTrait))
        chance += 5;
    const OSLValuePtr forced = Game::variable(QStringLiteral("forceHeroic"));
    // Only a string of two or more characters is taken as the name of a scene. Other values that
    // are not zero merely raise the chance.
    const bool forcedScene = forced->isString() && forced->stringValue().size() >= 2 && forced->stringValue() != QLatin1String("-");
    // The conditional is worked out before the addition: "-" adds 40, and any other value that is
    // not zero adds 100, which makes the roll below certain to pass from a starting chance of 0 or
    // more.
    if (!forced->isZero()) chance += forced->isString() && forced->stringValue() == QLatin1String("-") ? 40 : 100;

    QString monster;
    if (SameClan("ramMonsterClan", foe)) monster = QStringLiteral("battle_RamMonster");
    else if (SameClan("riderMonsterClan", foe)) monster = QStringLiteral("battle_RiderMonster");
    else if (SameClan("wheelMonsterClan", foe)) monster = QStringLiteral("battle_WheelMonster");
    QStringList list;
    if (!monster.isEmpty()) {
        // This replaces the sum instead of adding to it, so a clan that holds a monster always
        // gets past the roll.
        chance = 100;
    } else if (foe && foe->isStereotype(QStringLiteral("merrovi"))) {
        chance += 50;
    }

    const bool punchingBag = IsPunchingBag(foe);
    if (punchingBag && monster.isEmpty()) {
        // Puts the scene on the list three times to give it three times the weight: beside five
        // other scenes it is drawn in 3 cases of 8. Nothing is added while some clan holds that
        // monster or once it has been destroyed.
        const auto monsterOf = [&](const char* clanVariable, const char* destroyed, const char* scene) {
            if (Game::clanVariable(QLatin1String(clanVariable)) || Game::booleanVariable(QLatin1String(destroyed))) return;
            for (int i = 0; i < 3; ++i) list << QLatin1String(scene);
            chance += 20;
        };
        if (foe->culture() == Galdric::kRamsCulture) monsterOf("ramMonsterClan", "ramMonsterDestroyed", "battle_RamMonster");
        else if (foe->culture() == Galdric::kRidersCulture && !SameClan("ramKillers", foe))
            monsterOf("riderMonsterClan", "riderMonsterDestroyed", "battle_RiderMonster");
        else if (foe->culture() == Galdric::kWheelsCulture) monsterOf("wheelMonsterClan", "wheelMonsterDestroyed", "battle_WheelMonster");
    }

    // A chance of 30 lets the rolls 1 to 30 through. The hero variable is set only after this, so
    // a failed roll leaves it untouched.
    if (Dice::d100() > chance) return QString();
    Person* hero = randomElement(heroes);
    Game::setVariableToPerson(QStringLiteral("ourHero"), hero, hero->index());
    // Scenes tagged @auxiliary hand the part to a healer if there is one, and others keep the hero
    // already drawn. It must run after the scene is settled, because the tag belongs to the scene.
    const auto setHero = [&](const QString& scene) {
        if (!healers.isEmpty() && scriptHasTag(scene, QStringLiteral("@auxiliary"))) {
            Person* healer = randomElement(healers);
            Game::setVariableToPerson(QStringLiteral("ourHero"), healer, healer->index());
        }
    };
    // A monster goes ahead of a forced scene and keeps the fighting hero, since setHero is not
    // called here.
    if (!monster.isEmpty()) {
        if (!scriptExists(monster)) return QString();
        m_lastHeroicCombat = monster;
        return monster;
    }
    if (forcedScene) {
        setHero(forced->stringValue());
        return forced->stringValue();
    }

    if (foe) {
        const bool helped = combat->us().helperEliteWarriors() + combat->us().helperRegularWarriors() >= 1;
        // Takes at least four wounded foes, regular and elite together, and never applies to a
        // punching bag clan.
        const bool clemency =
            combat->them().regularWarriorsWounded() + combat->them().eliteWarriorsWounded() > 3 && !punchingBag;
        const int culture = foe->culture();
        if (culture == Galdric::kRamsCulture) {
            if (helped) list << QStringLiteral("battle_AlliesInTrouble");
            list << QStringLiteral("battle_Alone");
            if (clemency) list << QStringLiteral("battle_ClemencyRams");
            if (!Game::booleanVariable(QStringLiteral("ramStandardTaken"))) list << QStringLiteral("battle_RamBattleStandard");
            list << QStringLiteral("battle_HesGoneBerserk") << QStringLiteral("battle_KulmareniFlyer");
        } else if (culture == Galdric::kRidersCulture || culture == Galdric::kWheelsCulture) {
            if (helped) list << QStringLiteral("battle_AlliesInTrouble");
            list << QStringLiteral("battle_Alone");
            if (clemency) list << (culture == Galdric::kRidersCulture ? QStringLiteral("battle_ClemencyRiders") : QStringLiteral("battle_ClemencyWheels"));
            if (Game::integerVariable(QStringLiteral("droppedTreasures")) <= 2) list << QStringLiteral("battle_DroppedTreasure");
            list << (culture == Galdric::kRidersCulture ? QStringLiteral("battle_RidersVsRiders") : QStringLiteral("battle_RattlingDeathCarts"));
        }
        // The reinforcement and ally scenes are offered only against a foe that is not a group,
        // and only if their fragment script agrees.
        if (!foe->isGroup()) {
            for (const auto& [fragment, scene] : {std::pair{"fragment_CheckBattleReinforcements", "battle_Reinforcements"},
                                                  std::pair{"fragment_CheckImpromptuAllies", "battle_ImpromptuAllies"}}) {
                // The fragment answers through this variable. It is cleared before each run, so
                // that a fragment that sets nothing, or does not exist, cannot pass on the answer
                // of the one before.
                Game::setVariableToInteger(QStringLiteral("result"), 0);
                if (scriptExists(QLatin1String(fragment))) runScript(QLatin1String(fragment));
                if (Game::booleanVariable(QStringLiteral("result"))) list << QLatin1String(scene);
            }
        }
        // The stereotypes are checked apart from the culture and from each other, so a foe can
        // gather scenes from several of these blocks.
        if (foe->isStereotype(QStringLiteral("verdani"))) list << QStringLiteral("battle_Elves");
        if (foe->isStereotype(QStringLiteral("merrovi")))
            for (const char* scene : {"battle_Merrovi", "battle_MerroviHeartPunch", "battle_MerroviMonster"})
                if (!sceneUsed(QLatin1String(scene))) list << QLatin1String(scene);
        if (foe->isStereotype(QStringLiteral("kragmar"))) {
            list << QStringLiteral("battle_DwarfMonster");
            if (combat->us().isDefender()) list << QStringLiteral("battle_Dwarves");
        }
        if (foe->isStereotype(QStringLiteral("uz"))) {
            if (combat->us().isDefender()) list << QStringLiteral("battle_TrollMonster");
            list << QStringLiteral("battle_Trolls");
        }
        if (!healers.isEmpty()) {
            if (culture == Galdric::kRamsCulture) list << QStringLiteral("battle_HealVersusRams");
            else if (culture == Galdric::kRidersCulture) list << QStringLiteral("battle_HealVersusRiders");
            else if (culture == Galdric::kWheelsCulture) list << QStringLiteral("battle_HealVersusWheels");
        }
    }
    // A scene the chapter does not hold is never offered, so no battle waits on a missing scene.
    list.erase(std::remove_if(list.begin(), list.end(), [this](const QString& scene) { return !scriptExists(scene); }),
               list.end());
    // Everything may have been filtered out by now, and a random pick needs at least one element.
    if (list.isEmpty()) return QString();
    QString scene = randomElement(list);
    // A repeat is drawn again just once, so it becomes rarer but stays possible. With four
    // different scenes its odds fall from 1 in 4 to 1 in 16, and a lone scene still comes back.
    if (scene == m_lastHeroicCombat) scene = randomElement(list);
    setHero(scene);
    m_lastHeroicCombat = scene;
    return scene;
}

// --- The fight begins ------------------------------------------------------------------------------------

void GaldricGame::proceedingToCombat()
{
    Combat* combat = battle();
    const KeyValueCoding* enemy = Game::clanVariable(QStringLiteral("qaAncestralEnemy"));
    // A missing enemy is ruled out before the comparison. Past this line the foe equals a clan
    // that exists, which is why it is used below without a check.
    if (!combat || !enemy || combat->them().clan() != enemy) return;
    const Clan* foe = combat->them().clan();
    if (foe->isStereotype(QStringLiteral("verdani")) || foe->isStereotype(QStringLiteral("kragmar"))
        || foe->isStereotype(QStringLiteral("uz")))
        combat->us().setBattleMagicUsed(combat->us().battleMagicUsed() + 2);
}

// --- Elves and foragers ---------------------------------------------------------------------------------

bool GaldricGame::checkForForayInterruption(ExplorationMission& mission)
{
    // The general rule goes first, and if it has interrupted the foray, the elves get no roll of
    // their own.
    if (Game::checkForForayInterruption(mission)) return true;
    // Explorers, unlike foragers, are never turned back by the elves.
    if (mission.goal() == goal_Explore || mission.goal() == goal_ExploreAtHome) return false;
    const Clan* elves = Clan::clanWithStereotype(QStringLiteral("verdani"));
    const PlayerClan* us = PlayerClan::playerClan();
    if (!elves || !us || elves->likesUs() > 0 || mission.isExploringAtHome()) return false;
    int chance = us->blessingActive(QStringLiteral("Safe Travel")) ? 3 : 10;
    // The elves' liking is 0 or less here, so this raises the chance. With a liking of -3 and no
    // blessing, 10 becomes 16; exploring magic of 4 brings it to 12, and appeased elves to 10.
    chance -= 2 * elves->likesUs();
    chance -= us->exploringMagic();
    if (us->levelOfConcern(kElvesAppeased) != 0) chance -= 2;
    if (us->levelOfConcern(kElvesAngered) != 0) chance += 2;
    // A chance that has sunk to 0 or below can never be met by the roll.
    if (Dice::d100() > chance) return false;
    auto interference = mission.relatedMissionWithScript(QStringLiteral("mission_ForagingVerdaniInterference"));
    // The interference is queued as a mission related to this one, under its own type, and the
    // true that follows reports the foray as interrupted.
    queue().queueMission(interference->type(), interference, 0);
    return true;
}

// --- After a test -------------------------------------------------------------------------------------------

void GaldricGame::consequencesOfTestResult(bool result, const QString& skill, const QString& opposition, int level,
                                           Person* testee, int options, int* degree)
{
    // The general consequences follow every test, passed or failed. Only the tip below depends on
    // failure and on noTestTip.
    Game::consequencesOfTestResult(result, skill, opposition, level, testee, options, degree);
    if (result || Game::booleanVariable(QStringLiteral("noTestTip"))) return;
    const QString scene = sceneName();
    // A battle's test ("COMBAT") is no scene of the catalogue.
    if (!scriptExists(scene)) return;
    QString note;
    // The quest tag is looked at before the name, so a quest whose name contains "scene_" still
    // gets the quest note. A scene that fits neither shows nothing.
    if (scriptHasTag(scene, QStringLiteral("@quest"))) note = QStringLiteral("QuestLose");
    else if (scene.contains(QLatin1String("scene_"))) note = QStringLiteral("LoseTest");
    if (!note.isEmpty()) TutorialNotes::show(note, 0);
}

// --- Horses ----------------------------------------------------------------------------------------------

bool GaldricGame::horsesAreNotEnoughFor(int purpose)
{
    const Clan* us = Clan::playerClanIfAny();
    // An equal number still counts as not enough: 30 warriors and a muster of 10 need 41 horses.
    // Without a player clan the answer is false.
    return us && us->horses() <= us->warriors() + us->musterFor(purpose);
}

// --- Skill tests --------------------------------------------------------------------------------------------

int GaldricGame::bonusForSkill(const QString& skill, Person* person, bool chosen, const QString& sceneTags)
{
    // The blessings come on top of the general bonus, which is returned unchanged when there is no
    // player clan.
    int bonus = Game::bonusForSkill(skill, person, chosen, sceneTags);
    const Clan* us = Clan::playerClanIfAny();
    if (!us) return bonus;
    static const struct {
        const char* skill;
        const char* blessing;
        int bonus;
    } blessings[] = {{"Bargaining", "Silvertongue", 1}, {"Hunting", "Tracking", 1}, {"Mythology", "Clan Lore", 2}};
    // The skill must match the table exactly, including upper and lower case. A Mythology test
    // under Clan Lore gains 2, for example.
    for (const auto& entry : blessings)
        if (skill == QLatin1String(entry.skill) && us->blessingActive(QLatin1String(entry.blessing))) bonus += entry.bonus;
    return bonus;
}

int GaldricGame::bonusForTags(const QString& tags)
{
    int bonus = Game::bonusForTags(tags);
    const Clan* us = Clan::playerClanIfAny();
    if (!us) return bonus;
    // Looks for the tag anywhere in the text and ignores case, so a longer tag that starts with
    // the same letters matches too.
    const auto has = [&tags](const char* tag) { return tags.contains(QLatin1String(tag), Qt::CaseInsensitive); };
    if (us->blessingActive(QStringLiteral("Hospitality")) && has("@hospitality")) bonus += 1;
    if (us->blessingActive(QStringLiteral("Law")) && has("@legal")) bonus += 1;
    // Either tag is enough, and both together still add only 1. The three blessings do add up, so
    // a scene that suits them all gains 3.
    if (us->blessingActive(QStringLiteral("Understanding")) && (has("@foreigners") || has("@outlanders"))) bonus += 1;
    return bonus;
}
