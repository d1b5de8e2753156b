// Missions coming home: the scene that reports an emissary, a caravan or an exploring party, what
// an exploring party finds half-way (exploring, foraging, capturing horses, searching for
// spirits), the report it brings home, and the risk of losing it.
#include "chapters/GaldricGame.h"
#include "chapters/GaldricIds.h"

#include "game/Mission.h"
#include "map/MapZone.h"
#include "map/WorldMap.h"
#include "model/Clan.h"
#include "model/Person.h"
#include "playerclan/PlayerClan.h"
#include "script/Chapter.h"
#include "script/SceneTriggers.h"
#include "script/ScriptManager.h"
#include "utilities/Dice.h"
#include "utilities/Log.h"

#include <optional>

namespace {

// A zone flag: the zone lies in the Rockwoods.
constexpr qint32 kZoneRockwoods = 0x20;
// Around the centre of a party that stands on no zone, the travelling stone may show itself
// when no zone lies this close.
constexpr qreal kTravellingStoneTolerance = 16;
// A party this far north of the clan (map units) may meet the Skelm warrior.
constexpr qreal kSkelmDistanceNorth = 250;

// The news of an exploring party's return, by its goal; the plain exploration's for others.
QString returnNewsForGoal(int goal)
{
    // The goals pursued at home have no case here, so a return with one of them takes the plain
    // exploration's news, as an unknown goal does.
    switch (goal) {
    case goal_SearchForSpirits: return QStringLiteral("news_SpiritHuntReturns");
    case goal_Forage: return QStringLiteral("news_ForagingReturns");
    case goal_CaptureHorses: return QStringLiteral("news_CaptureHorsesReturns");
    default: return QStringLiteral("news_ExplorationReturns");
    }
}

// The report of a party come home from a goal other than plain exploring; null for those.
QString reportNewsForGoal(int goal)
{
    // Null, not just empty, marks a goal without a report of its own: the caller tests isNull and
    // goes on to the exploring rules.
    switch (goal) {
    case goal_SearchForSpirits:
    case goal_SearchForSpiritsAtHome: return QStringLiteral("news_SpiritHunt");
    case goal_Forage:
    case goal_ForageAtHome: return QStringLiteral("news_Foraged");
    case goal_CaptureHorses:
    case goal_CaptureHorsesAtHome: return QStringLiteral("news_CaptureHorses");
    default: return QString();
    }
}

// The plain reports of exploring, the second twice as likely as each other.
const char* const kExplorationReports[] = {
    "news_Exploration", "news_ExploredMisc", "news_ExploredMisc", "news_ExploredOtherExplorers", "news_ExploredCrystal",
};
// One in four each. The draw is made once, and the event drawn must then pass
// midpointEventMayRepeat.
const char* const kForagingEvents[] = {
    "news_ForagingVerdani", "news_ForagingBear", "news_ForagingFairy", "news_ForagingNest",
};
// Unlike the foraging events, these are drawn without asking when they last ran, so the same one
// may come twice running.
const char* const kSpiritEvents[] = {
    "news_HostileSpirit", "news_ShamanicTraining", "news_SpiritBargain", "news_SpiritHelper",
};

// Draws one name, each entry with the same chance, so a name listed twice comes twice as often. N
// is deduced from the table, which can grow without a count to maintain. The roll runs from 1 to N
// and the index from 0: with five names a roll of 5 takes index 4.
template <size_t N>
QString drawFrom(const char* const (&names)[N])
{
    return QString::fromLatin1(names[Dice::rollSides(int(N)) - 1]);
}

// Null both when there is no map and when the point lies on no zone; callers treat the two alike.
MapZone* zoneAt(const QPointF& point)
{
    const WorldMap* map = WorldMap::sharedMap();
    return map ? map->zoneAtPoint(point) : nullptr;
}

bool isExploringGoal(int goal) { return goal == goal_Explore || goal == goal_ExploreAtHome; }

// Where a foraging, horse-catching or spirit-hunting party stands half-way decides first: the
// scene the variable `forced` names, the crater's own report, or nothing on a clan's lands.
// Nothing decided yet: the goal's own rules go on.
std::optional<QString> midpointOpening(const QString& forced, const MapZone* zone)
{
    // The forced scene is asked for before the zone, so it works on a clan's lands and on no zone
    // as well.
    if (const QString scene = Game::stringVariable(forced); !scene.isEmpty()) return scene;
    if (!zone) return std::nullopt;
    if (zone->name() == QLatin1String("Crater")) return QStringLiteral("news_ExploredCrater");
    // An empty string inside the optional is a decision: the party finds nothing. The caller must
    // return it, whereas nullopt sends the caller on to its own dice.
    if (zone->isClanZone()) return QString();
    return std::nullopt;
}

}  // namespace

// --- A mission comes due ----------------------------------------------------------------------------

QueueItemPtr GaldricGame::returnedMission(const QueueItemPtr& item)
{
    // A null item and an item that carries no mission both end up as a null pointer here and share
    // the error path below.
    auto mission = std::dynamic_pointer_cast<Mission>(item ? item->mission() : nullptr);
    if (!mission) {
        Log::error(QStringLiteral("unexpected queue item %1 without a mission").arg(item ? item->description() : QString()));
        if (item) m_queue->dequeueItem(item);
        return nullptr;
    }
    // From here on the mission is off the queue, so each path below must either report it or bring
    // its party home; only a midpoint may leave the party alone.
    m_queue->dequeueItem(item);
    mission->setVariables();

    const Clan* target = Clan::clanWithIndexIfAny(mission->clan());
    // The target is tested first, so that a mission to no clan cannot match a destroyedClan
    // variable that holds no clan either.
    const bool toDestroyedClan = target && clanVariable(QStringLiteral("destroyedClan")) == target;
    QString scene;
    // Cleared only for a midpoint. The paths that return early bring the party home themselves
    // where that is due.
    bool comesHome = true;
    switch (mission->type()) {
    case type_DiplomaticMission:
        // The first match wins: peace-making for a feud comes before the trainer's scene, and that
        // before a first visit. A first emissary to a clan we feud with, sent for another goal,
        // gets the plain mission_Diplomacy.
        if (mission->goal() == goal_ResolveFeud) scene = QStringLiteral("mission_DiplomacyFeud");
        else if (chapter().isTrainer()) scene = QStringLiteral("mission_Favor");
        // The first of the clan to sit at a clan's fire tells of a first meeting.
        else if (target && target->visitsByEmissary() == 0 && !target->haveFeud()) scene = QStringLiteral("mission_DiplomacyFirstVisit");
        else scene = QStringLiteral("mission_Diplomacy");
        // Replaces whichever scene was chosen above; the arrival below is still carried out.
        if (toDestroyedClan) {
            mission->returnLoot();
            scene = QStringLiteral("mission_EmissaryCrater");
        }
        mission->missionArrives();
        break;
    case type_TradeMission:
        if (toDestroyedClan) {
            mission->returnLoot();
            // Nobody is left to trade with: the caravan comes home without settling a trade.
            mission->setOutcome(outcome_Aborted);
            scene = QStringLiteral("mission_CaravanCrater");
        } else {
            scene = sceneForCaravan(*mission);
        }
        break;
    case type_ExplorationMission:
        switch (mission->outcome()) {
        case outcome_Midpoint:
            // Half-way: the party itself is still on its way.
            comesHome = false;
            scene = explorationForMidpointOfMission(*mission);
            // Nothing found half-way is no error: it ends here without a report, before the check
            // below that would log an empty scene name.
            if (scene.isEmpty()) return nullptr;
            mission->prepareToRun();
            break;
        case outcome_Return: scene = returnNewsForGoal(mission->goal()); break;
        case outcome_ReturnWithReport: scene = explorationReportForMission(*mission); break;
        case outcome_ReturnWithScript: {
            // The cast is unchecked and relies on the enclosing case, which has already
            // established the mission's type. The trigger value is set before the scene is queued,
            // so that the scene can read it.
            auto party = std::static_pointer_cast<ExplorationMission>(mission);
            scene = party->scriptName();
            setVariableToInteger(QStringLiteral("triggerValue"), party->value());
            break;
        }
        default:
            // Nothing reports this: the party comes home unreported rather than lost.
            Log::error(QStringLiteral("unexpected %1 of %2").arg(MissionOutcomeDescription(mission->outcome()), mission->description()));
            mission->returnToPlayerClan();
            mission->returnLoot();
            return nullptr;
        }
        break;
    default:
        Log::error(QStringLiteral("unexpected mission type %1: %2").arg(mission->type()).arg(mission->description()));
        mission->returnToPlayerClan();
        mission->returnLoot();
        return nullptr;
    }

    // Shared by emissaries, caravans and returning explorers. The midpoint has made its own
    // prepareToRun call above, so no path makes it twice.
    if (comesHome) {
        mission->prepareToRun();
        mission->revealExploration();
        mission->returnToPlayerClan();
    }
    // Checked only after the homecoming: a scene that is missing from the scripts costs the player
    // the report, not the party. An empty answer from explorationReportForMission also ends here.
    if (scene.isEmpty() || !scriptExists(scene)) {
        Log::error(QStringLiteral("no scene \"%1\" to report %2").arg(scene, mission->description()));
        return nullptr;
    }
    QueueItemPtr report = queueScript(scene, -1);
    // The stone is moved only once its scene is queued; a report that failed above returns before
    // this.
    if (scene == QLatin1String("scene_322TravelingStone")) moveTravellingStoneFrom(mission->center());
    return report;
}

// --- The report of an exploring party ----------------------------------------------------------------

QString GaldricGame::explorationReportForMission(Mission& mission)
{
    const int goal = mission.goal();
    // Foraging, horse-catching and spirit-hunting parties leave here, before a die is rolled or a
    // variable set.
    if (const QString news = reportNewsForGoal(goal); !news.isNull()) return news;
    if (goal == goal_ExploreAtHome) {
        const QStringList home = chapter().exploreHome();
        if (home.isEmpty()) return QString();
        // The last entry is kept out of the draw as the fallback for a drawn scene that may not be
        // queued now. With four entries the roll is 1 to 3, so index 0 to 2; a single entry is
        // taken directly, as there would be nothing to roll for.
        const QString drawn = home.size() > 1 ? home.at(Dice::rollSides(int(home.size()) - 1) - 1) : home.last();
        return isSafeToQueueScript(drawn) ? drawn : home.last();
    }

    // The steps from here on run from weakest to strongest, each overwriting the one before: a
    // plain report, the news of a clan, the zone's standard report or a wandering one, and last
    // the sinkhole. Changing their order changes which news wins.
    QString report = drawFrom(kExplorationReports);
    if (Clan* clan = Clan::clanWithIndexIfAny(mission.clan())) {
        // Until ramDebut is set, a Ram clan counts as newly met even when the clan already has
        // some knowledge of it.
        if (clan->knowledge() == 0 || (clan->culture() == Galdric::kRamsCulture && !booleanVariable(QStringLiteral("ramDebut")))) {
            setVariableToClan(QStringLiteral("otherClan"), clan);
            report = QStringLiteral("news_ExploredClan");
        }
    }
    const MapZone* zone = zoneAt(mission.center());
    if (zone && !zone->standard().isEmpty()) {
        report = zone->standard();
    } else {
        // Reached on no zone too, and on a zone without a standard report. When the wandering dice
        // fail, the report chosen above stands.
        if (const QString drawn = wanderingScene(QStringLiteral("midpoint"), kQueueNews); !drawn.isEmpty()) report = drawn;
    }
    if (zone) {
        const QString& name = zone->name();
        if (name.contains(QLatin1String("Cave"))) {
            // The variable names are built from the zone's name: a zone called Cave2 would set
            // foundCave2 and showCave2. Renaming such a zone in the map data therefore changes
            // which variables are set.
            setVariableToInteger(QStringLiteral("found%1").arg(name), 1);
            setVariableToInteger(QStringLiteral("show%1").arg(name), 1);
        }
        if (name == QLatin1String("Nasquell") && booleanVariable(QStringLiteral("sinkholeOpportunity")))
            report = QStringLiteral("news_ExploredSinkhole");
    }
    return report;
}

// --- Half-way ------------------------------------------------------------------------------------------

QString GaldricGame::explorationForMidpointOfMission(Mission& mission)
{
    switch (mission.goal()) {
    case goal_SearchForSpirits: return spiritHuntForMidpointOfMission(mission);
    case goal_Forage: return foragingForMidpointOfMission(mission);
    case goal_CaptureHorses: return horsesForMidpointOfMission(mission);
    // Exploring goals go on below; the goals pursued at home other than exploring find nothing
    // half-way.
    default:
        if (!isExploringGoal(mission.goal())) return QString();
    }
    if (mission.goal() == goal_Explore)
        if (PlayerClan* clan = PlayerClan::playerClan()) clan->becomeKnownFor(QStringLiteral("exploring"));

    const QPointF center = mission.center();
    MapZone* zone = zoneAt(center);
    if (!zone) return midpointAwayFromAnyZone(center);

    // A zone's special scene, by its chance.
    QString special = zone->special();
    // The Rockwoods scene only takes the place of the zone's special and must still pass the
    // zone's own chance below: with a specialChance of 40 it comes in 25 of 100 times 40 of 100,
    // or 10 in 100.
    if (zone->hasFlag(kZoneRockwoods) && Dice::d100() <= 25 && !sceneUsed(QStringLiteral("scene_317RockwoodsThere")))
        special = QStringLiteral("scene_317RockwoodsThere");
    // While the sinkhole beckons, no special is left for Nasquell, so that the party can go on to
    // the report explorationReportForMission gives for it.
    if (zone->name() == QLatin1String("Nasquell") && booleanVariable(QStringLiteral("sinkholeOpportunity"))) special.clear();
    QString answer;
    // A special that fails its chance, or was used and lacks the tag, does not end the matter: the
    // clan's lands or the named place are tried next.
    if (!special.isEmpty() && (!sceneUsed(special) || scriptHasTag(special, QStringLiteral("@ignoreused")))
        && Dice::d100() <= zone->specialChance())
        answer = special;
    else if (zone->isClanZone())
        answer = midpointOnClanLand(*zone);
    else
        answer = midpointAtPlace(*zone, center);

    // Comes last and overrides every rule above, though what those rules set on the way stays set.
    // With no script named, the zone's special is taken without its chance, and may be empty.
    if (integerVariable(QStringLiteral("forceMission")) > 0) {
        const OSLValuePtr forced = variable(QStringLiteral("forceMissionScript"));
        answer = forced->isZero() ? special : forced->stringValue();
    }
    return answer;
}

QString GaldricGame::midpointAwayFromAnyZone(const QPointF& center)
{
    QString answer;
    const WorldMap* map = WorldMap::sharedMap();
    // The map is tested before it is asked for a zone. When any part of this fails, the wandering
    // scenes get their turn.
    if (integerVariable(QStringLiteral("stoneMeetings")) == 0 && Dice::rollSides(10) == 1 && map
        && !map->zoneNearPoint(center, kTravellingStoneTolerance)) {
        answer = QStringLiteral("scene_322TravelingStone");
    } else {
        const QString drawn = wanderingScene(QStringLiteral("onreturn"), kQueueScene);
        // A scene tagged midpoint is taken even when its condition does not hold; another one
        // needs the condition.
        if (!drawn.isEmpty() && (CheckConditionForScene(scripts(), drawn, osl()) || scriptHasTag(drawn, QStringLiteral("midpoint"))))
            answer = drawn;
        const QString skelm = QStringLiteral("scene_241SkelmWarriorThere");
        if (answer.isEmpty() && Dice::d100() <= 20 && isSafeToQueueScript(skelm)) {
            const PlayerClan* clan = PlayerClan::playerClan();
            // North is towards smaller y. With the clan at y 900 the party must stand below 650:
            // 640 will do, 650 will not.
            if (clan && center.y() < clan->center().y() - kSkelmDistanceNorth) answer = skelm;
        }
    }
    // Out here the script variable is enough by itself, without forceMission, and it replaces even
    // the travelling stone.
    const OSLValuePtr forced = variable(QStringLiteral("forceMissionScript"));
    if (forced->isNonZero()) answer = forced->stringValue();
    return answer;
}

QString GaldricGame::midpointOnClanLand(const MapZone& zone)
{
    // Riders who hardly know the clan take a party on their lands for trespassers.
    const Clan* holder = zone.clan() >= 1 ? Clan::clanWithIndexIfAny(zone.clan()) : nullptr;
    if (holder && !holder->isPlayerClan() && holder->culture() == Galdric::kRidersCulture && holder->knowledge() <= 2
        && holder->isActive()) {
        const QString trespass = QStringLiteral("scene_265Trespassing");
        // Without metadata for the scene, or with a noRepeat above zero, the party passes
        // unnoticed.
        const SceneMetadata* metadata = scripts().metadataForNameReportError(trespass, false);
        if (metadata && metadata->noRepeat <= 0) return trespass;
    }
    return QString();
}

QString GaldricGame::midpointAtPlace(const MapZone& zone, const QPointF& center)
{
    QString answer;
    const QString& name = zone.name();
    // Some places match by part of their name and others by the whole, and the first match in this
    // chain wins. A place that matches but whose condition fails gives an empty answer, with no
    // later branch tried.
    if (name.contains(QLatin1String("Tuvel"))) {
        const OSLValuePtr spring = variable(QStringLiteral("springArea"));
        const QString tuvel = QStringLiteral("scene_302TuvelThere");
        const QString littleTuvel = QStringLiteral("scene_312LittleTuvelThere");
        // With no spring area set, the two scenes have even chances until the larger one is used;
        // then only the little one comes. Once an area is set, that place gives news only when
        // springMarked, and the others offer the larger scene until it is used.
        if (spring->isZero()) {
            if (sceneUsed(tuvel)) answer = littleTuvel;
            else answer = Dice::rollSides(2) == 1 ? littleTuvel : tuvel;
        } else if (spring->stringValue() == name) {
            if (booleanVariable(QStringLiteral("springMarked"))) answer = QStringLiteral("news_312SpringGate");
        } else if (!sceneUsed(tuvel)) {
            answer = tuvel;
        }
    } else if (name.contains(QLatin1String("Cave"))) {
        // A chance of 30 succeeds on a roll of 1 to 30, and 0 cannot succeed. Only the found
        // variable is set here; the show variable waits for the report of the party's return.
        if (integerVariable(QStringLiteral("ombrisaChance")) >= Dice::d100()) {
            setVariableToInteger(QStringLiteral("found%1").arg(name), 1);
            answer = QStringLiteral("scene_301CaveThere");
        }
    } else if (name == QLatin1String("Crater")) {
        // The fragment hands its verdict back in the variable "result", which has to be read
        // before another script can overwrite it.
        runScript(QStringLiteral("fragment_ExploredCrater"));
        if (variable(QStringLiteral("result"))->isNonZero()) answer = QStringLiteral("scene_303CraterThere");
    } else if (name == QLatin1String("Glacier")) {
        const WorldMap* map = WorldMap::sharedMap();
        // The same point is looked up again with priority 0, because Gelvast may lie where the
        // first lookup gave the glacier. The variable is set whether or not a scene follows.
        const MapZone* lowest = map ? map->zoneAtPointPriority(center, 0) : nullptr;
        if (lowest && lowest->name() == QLatin1String("Gelvast")) setVariableToInteger(QStringLiteral("thisWasGelvast"), 1);
        const QString glacier = QStringLiteral("scene_307GlacierThere");
        // No glacier report so far gives nothing, one gives the scene 75 times in 100, and two or
        // more make it certain, until the scene has been used.
        const int reports = timesUsed(QStringLiteral("news_ExploredGlacier"));
        if (!sceneUsed(glacier) && reports == 1 && Dice::d100() <= 75) answer = glacier;
        else if (!sceneUsed(glacier) && reports >= 2) answer = glacier;
    } else if (name.contains(QLatin1String("Grove"))) {
        const QString grove = QStringLiteral("scene_308GroveThere");
        if (!sceneUsed(grove)) {
            const PlayerClan* clan = PlayerClan::playerClan();
            const bool mayCome = difficulty() >= 2 || (clan && clan->weAreRidingHigh());
            // When the grove scene may come, it takes 60 in 100, and the three groves named below
            // give the Ruskavi 25 in 100 of the remaining 40, so 10 in 100. When it may not, they
            // give it the full 25.
            if (mayCome && Dice::d100() <= 60) answer = grove;
            else if (name == QLatin1String("Grove1") || name == QLatin1String("Grove3") || name == QLatin1String("Grove4"))
                answer = Dice::d100() <= 25 ? QStringLiteral("scene_243RuskaviThere") : QString();
        }
    } else if (name == QLatin1String("Gelvast")) {
        if (booleanVariable(QStringLiteral("gelvastVisited"))) answer = QStringLiteral("news_314TradePostCheck");
    } else if (name == QLatin1String("DogHills") || name == QLatin1String("Lookhill")) {
        if (Dice::d100() <= 25) answer = QStringLiteral("scene_243RuskaviThere");
    } else if (name == QLatin1String("Stones")) {
        if (booleanVariable(QStringLiteral("wennicRedux"))) answer = QStringLiteral("news_320PitCheck");
    }
    return answer;
}

bool GaldricGame::midpointEventMayRepeat(const QString& scene)
{
    const int lastRun = LastRunOfScene(scripts(), scene, false);
    // Zero stands for a scene that never ran. One last run on turn 10 is still held back on turn
    // 43, when 33 turns have passed, and may come on turn 44.
    return lastRun == 0 || m_time - lastRun > kTurnsBetweenMidpointEvents;
}

QString GaldricGame::wanderingScene(const QString& notTag, int kind)
{
    const int chance = booleanVariable(QStringLiteral("forceWandering")) ? 100 : 20;
    // A roll of 1 to 20 goes on to the draw; with the chance forced to 100 no roll can exceed it.
    if (Dice::d100() > chance) return QString();
    const QStringList wandering = ScriptsWithTag(scripts(), QStringLiteral("wandering"), notTag, kind, kQueueInteractiveNews, true);
    // The empty list is caught first, as there would be no sides to roll and no entry to take.
    return wandering.isEmpty() ? QString() : wandering.at(Dice::rollSides(int(wandering.size())) - 1);
}

QString GaldricGame::foragingForMidpointOfMission(Mission& mission)
{
    const MapZone* zone = zoneAt(mission.center());
    if (const std::optional<QString> opening = midpointOpening(QStringLiteral("forceForagingScript"), zone)) return *opening;
    if (zone) {
        const QString& name = zone->name();
        // A failed roll for the river or the stones is not the end: the party still gets the
        // general foraging chance below. The two river events skip the repeat rule; once the
        // catfish has been used, only the weeders come.
        if (name == QLatin1String("Rivers") && randomPercent(QStringLiteral("chanceOfForagingEventRiver"))) {
            const QString weeders = QStringLiteral("mission_ForagingWeeders");
            const QString catfish = QStringLiteral("news_ForagingCatfish");
            if (sceneUsed(catfish)) return weeders;
            return Dice::rollSides(2) == 1 ? catfish : weeders;
        }
        if (name == QLatin1String("Stones") && randomPercent(QStringLiteral("chanceOfForagingEventStones")))
            return QStringLiteral("news_ForagingInBoulderwood");
    }
    if (!randomPercent(QStringLiteral("chanceOfForagingEvent"))) return QString();
    const QString event = drawFrom(kForagingEvents);
    // An event that ran too recently is not drawn again: the party simply finds nothing this time.
    return midpointEventMayRepeat(event) ? event : QString();
}

QString GaldricGame::horsesForMidpointOfMission(Mission& mission)
{
    if (const std::optional<QString> opening = midpointOpening(QStringLiteral("forceHorseScript"), zoneAt(mission.center())))
        return *opening;
    if (!randomPercent(QStringLiteral("chanceOfHorseEvent"))) return QString();
    const QString event = QStringLiteral("news_HorsesVsGriffins");
    return midpointEventMayRepeat(event) ? event : QString();
}

QString GaldricGame::spiritHuntForMidpointOfMission(Mission& mission)
{
    const MapZone* zone = zoneAt(mission.center());
    if (const std::optional<QString> opening = midpointOpening(QStringLiteral("forceShamanScript"), zone)) return *opening;
    const Person* leader = mission.leaderPerson();
    // A party without a leader counts as one without a shaman.
    const bool shaman = leader && leader->deity() == Galdric::kShamanDeity;
    if (zone) {
        const QString& name = zone->name();
        // The only find open to a leader who is no shaman, apart from those midpointOpening
        // decides; hence it stands before the shaman test.
        if (name == QLatin1String("Stones") && Dice::rollSides(2) == 1) return QStringLiteral("news_SpiritsInBoulderwood");
        if (!shaman) return QString();
        if (name == QLatin1String("Wenmaring") && Dice::rollSides(2) == 1
            && stringVariable(QStringLiteral("extraSpirits")) != name)
            return QStringLiteral("news_ShamanInSpiritHills");
    } else if (!shaman) {
        return QString();
    }
    if (!randomPercent(QStringLiteral("chanceOfSpiritEvent"))) return QString();
    return drawFrom(kSpiritEvents);
}

// --- Risk --------------------------------------------------------------------------------------------------

int GaldricGame::riskOfMissionLoss(const Mission& mission)
{
    if (booleanVariable(QStringLiteral("sinkholeOpportunity"))) {
        const WorldMap* map = WorldMap::sharedMap();
        const MapZone* sinkhole = map ? map->zoneWithName(QStringLiteral("Nasquell")) : nullptr;
        // The zone itself is asked whether it holds the point. Without a map or a Nasquell zone
        // the ordinary risk applies.
        if (sinkhole && sinkhole->containsPoint(mission.center())) return 0;
    }
    return Game::riskOfMissionLoss(mission);
}
