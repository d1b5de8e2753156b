// The chapter's events around every turn: the year's tale in the saga once the year's last turn
// has run, the glacier's drift across the map, feuds that grow out of slights, help from a
// neighbour or a bad-luck scene when the clan struggles, the warnings of horses, bandits, chaos,
// food and the economy, the end of the game when the clan cannot go on, the rumour of Sacred
// Time, the omen in the saga, and the scene names that the shared rules ask the chapter for.
#include "chapters/GaldricGame.h"

#include "map/MapHex.h"
#include "map/MapServices.h"
#include "map/MapZone.h"
#include "map/WorldMap.h"
#include "model/Clan.h"
#include "model/Person.h"
#include "model/PersonTypes.h"
#include "playerclan/PlayerClan.h"
#include "script/OSL.h"
#include "script/QueueKinds.h"
#include "script/SceneMetadata.h"
#include "script/SceneTriggers.h"
#include "script/ScriptManager.h"
#include "script/ScriptTypes.h"
#include "utilities/Dice.h"
#include "utilities/Log.h"
#include "utilities/RandomPicks.h"

#include <algorithm>
#include <cmath>

namespace {

QString Name(const char* text) { return QString::fromLatin1(text); }

// The glacier reaches its last place after this many years, this far from where it began.
constexpr int kGlacierYears = 25;
constexpr float kGlacierDriftX = 63.0f;
constexpr float kGlacierDriftY = 90.0f;
constexpr qreal kGlacierStartX = -63;
constexpr qreal kGlacierStartY = -153;

// Warnings the chapter adds to the player clan.
constexpr int kHorsesHarmfulWarning = 623;
constexpr int kBanditWarning = 301;
constexpr int kChaosWarning = 302;
constexpr int kFoodWarning = 629;
// The omen with its own saga line.
constexpr int kSagaVariableOmen = 208;
// Expected food for the year at or below which the clan is warned.
constexpr int kFoodWarningLevel = 219;
// What the clan needs at the least to go on: healthy commoners and one leader.
constexpr int kFewestHealthyCommoners = 7;
// The rumour draws at most this many scenes before it gives up.
constexpr int kRumorTests = 102;
// The economic-indicators scene repeats after this many years.
constexpr int kIndicatorsRepeatYears = 9;

const QString kAidScene = QStringLiteral("scene_18NeighborOffersAid");
const QString kEndScene = QStringLiteral("scene_341ItsOver");
const QString kIndicatorsScene = QStringLiteral("scene_340EconomicIndicators");
const QString kGoalHint = QStringLiteral("news_GoalHint");
// The chapter's scene that sings the year's tale into the saga.
const QString kYearsSaga = QStringLiteral("fragment_YearsSaga");

// The scene table of scriptFor: by code; any other code gives the economic indicators.
struct ScriptForCode {
    int code;
    const char* scene;
};
constexpr ScriptForCode kScriptsForCodes[] = {
    {1, "scene_341ItsOver"},
    {2, "scene_361GettingCrowded"},
    {3, "news_LenvaraHappy"},
    {4, "news_LenvaraUnhappy"},
};

bool listHolds(const char* variable, const Clan& clan) { return Game::variableHoldsClan(Name(variable), clan); }

}  // namespace

// --- The year's tale and the glacier ----------------------------------------------------------------

void GaldricGame::advanceTurn()
{
    Game::advanceTurn();
    // The year's tale is sung at Sacred Time once every clan's turn has run, so that the herds and
    // souls it counts are those the clan brings to the rites, as the screens show them then; the
    // season's opening fragment runs before the clans' turn, while the herds still change.
    if (season() == kSacredTime && year() >= 1 && scriptExists(kYearsSaga)) runScript(kYearsSaga);
    if (season() != 4 || turnInYear() % 2 != 1) return;
    MapZone* glacier = WorldMap::sharedMap()->zoneWithName(Name("Glacier"));
    if (!glacier) return;
    const float f = float(qMin(year(), kGlacierYears)) / float(kGlacierYears);
    const QPointF origin = glacier->originalCenter();
    // Rounded half to even, as the default rounding mode does.
    glacier->setCenter(QPointF(origin.x() + kGlacierStartX + std::nearbyint(f * kGlacierDriftX),
                               origin.y() + kGlacierStartY + std::nearbyint(f * kGlacierDriftY)));
    if (MapHex::zoneIsExplored(*glacier)) {
        MapServices::setNeedsRebuild();
        Log::message(Name("Glacier moving while explored"));
    }
}

// --- Feuds and help ----------------------------------------------------------------------------------

void GaldricGame::checkForWhenTriggers()
{
    PlayerClan* us = PlayerClan::playerClan();
    if (!us) return;

    // The feud: the clan with the most slights over the threshold, the one that likes us least
    // of equals.
    const int threshold = integerVariable(Name("feudThreshold"));
    Clan* feud = nullptr;
    for (Clan* clan : Clan::allClans()) {
        if (clan->isPlayerClan() || !clan->isActive() || clan->isGroup() || clan->haveFeud()) continue;
        if (clan->slights() < threshold + (listHolds("slowToFeudClans", *clan) ? 1 : 0)) continue;
        if (!feud || clan->slights() > feud->slights()
            || (clan->slights() == feud->slights() && clan->likesUs() < feud->likesUs()))
            feud = clan;
    }
    if (feud) {
        const QueueItemPtr tribute = queue().earliestOccurrenceOf(Name("scene_291PunchingBagTribute"));
        if (tribute && tribute->clan() == feud->index()) {
            Log::message(QStringLiteral("%1 not starting feud because S291 is queued").arg(feud->name()));
        } else {
            feud->setHaveAlliance(false);
            feud->setHaveFeud(true);
            queue().queueScript(Name("news_FeudStarted"), 0, feud->index(), std::nullopt);
        }
    }

    // Bad things: help from a neighbour, or a bad-luck scene.
    const QString wedding = Name("scene_131WeddingPlans");
    const int troubles = us->troublesForBackstop();
    const int badThings = scriptExists(wedding) && sceneUsed(wedding) ? -1 : troubles;
    if (difficulty() == 3) return;
    int sides = troubles < 3 && us->goodsAreScant() ? 13 : 10;
    if (difficulty() == 2) sides *= 2;
    if (badThings < 2) return;

    if (Dice::rollSides(sides) == 1 && !booleanVariable(Name("cataclysmIsRecent")) && scriptExists(kAidScene)
        && CheckConditionForScene(scripts(), kAidScene, osl()) && isSafeToQueueScript(kAidScene)) {
        queueScript(kAidScene, 0);
        Log::message(QStringLiteral("Queuing %1 when badThings=%2").arg(kAidScene).arg(badThings));
        return;
    }
    if (Dice::rollSides(sides) != 1) return;
    const QStringList backstops = ScriptsWithTag(scripts(), Name("@backstop"), QString(), kQueueScene, kQueueInteractiveNews, false);
    if (backstops.isEmpty()) return;
    QString scene = randomElement(backstops);
    if (scene == kAidScene) scene = randomElement(backstops);
    if (scene != kAidScene && CheckConditionForScene(scripts(), scene, osl()) && isSafeToQueueScript(scene)) {
        queueScript(scene, 0);
        Log::message(QStringLiteral("Queuing %1 because badThings=%2").arg(scene).arg(badThings));
    }
}

// --- Warnings ----------------------------------------------------------------------------------------

void GaldricGame::generateWarnings()
{
    Game::generateWarnings();
    PlayerClan* us = PlayerClan::playerClan();
    if (!us) return;

    QString horses;
    if (horsesAreNotEnoughFor(kDoOffensiveBattle)) {
        us->addWarning(kHorsesHarmfulWarning, 0);
        horses = Name("news_HorseHarmful");
    } else if (us->horsesAreScant()) {
        horses = Name("news_HorseEmbarrassment");
    }
    if (!horses.isEmpty() && scriptExists(horses) && !sceneUsed(horses)) queueScript(horses, -1);

    const int x = us->bestSkill(skill_Mythology, kRingMembers) < 6 ? 1 : 0;
    if (integerVariable(Name("banditThreat")) > x) us->addWarning(kBanditWarning, 0);
    if (integerVariable(Name("chaosThreat")) > x) us->addWarning(kChaosWarning, 0);

    const SceneMetadata* indicators = scripts().metadataForNameReportError(kIndicatorsScene, true);
    const int waiting = indicators ? indicators->noRepeat : 0;
    const int d = waiting >= 1 ? kIndicatorsRepeatYears - waiting : -1;
    const int m = integerVariable(Name("minimumViablePopulation"));
    const int herdsNeeded = integerVariable(Name("minimumViableHerds"));
    const int horsesNeeded = integerVariable(Name("minimumViableHorses"));
    const bool belowMinimum = us->population() < m || us->herds() < herdsNeeded || us->horses() < horsesNeeded;
    if (d >= 1 && belowMinimum && isSafeToQueueScript(kEndScene)) {
        m_lacksAtTheEnd = whatTheClanLacks();
        queueScript(kEndScene, -4);
        return;
    }
    if (d == -1 || d >= 2) {
        const bool wellOff = us->population() >= 2 * m && us->adults() >= m && us->herds() >= 2 * herdsNeeded
            && us->horses() >= 2 * horsesNeeded;
        if (!wellOff && !queue().isInQueue(kIndicatorsScene)) queueScript(kIndicatorsScene, -4);
    }
}

void GaldricGame::generateFoodWarnings()
{
    Game::generateFoodWarnings();
    PlayerClan* us = PlayerClan::playerClan();
    if (!us) return;
    if (us->expectedFood() <= kFoodWarningLevel) {
        us->addWarning(kFoodWarning, -2);
        return;
    }
    const QString news = Name("news_FoodProduction");
    if (scriptExists(news) && isSafeToQueueScript(news)) queueScript(news, -1);
}

// --- The end -----------------------------------------------------------------------------------------

bool GaldricGame::checkForUntenableGame()
{
    const PlayerClan* us = PlayerClan::playerClan();
    if (!us) return false;
    const int able = us->population() - us->sick() - us->wounded();
    if (us->herds() != 0 && able >= integerVariable(Name("minimumViablePopulation"))
        && us->commonersWithHealth(0) >= kFewestHealthyCommoners && us->leadersAlive() >= 1)
        return false;
    // The end is queued once: while it waits, and after it has been played, asking again
    // changes nothing.
    if (!queue().isInQueue(kEndScene) && !sceneUsed(kEndScene)) {
        m_lacksAtTheEnd = whatTheClanLacks();
        queueScript(kEndScene, -4);
    }
    return true;
}

QStringList GaldricGame::whatTheClanLackedAtTheEnd() const
{
    return m_lacksAtTheEnd.isEmpty() ? whatTheClanLacks() : m_lacksAtTheEnd;
}

QStringList GaldricGame::whatTheClanLacks() const
{
    const PlayerClan* us = PlayerClan::playerClan();
    if (!us) return {};
    QStringList lacks;
    const auto below = [&lacks](const QString& what, int has, int needs) {
        if (has < needs) lacks.append(QStringLiteral("%1: %2, below the %3 it needs").arg(what).arg(has).arg(needs));
    };
    const int people = integerVariable(Name("minimumViablePopulation"));
    below(QStringLiteral("people"), us->population(), people);
    below(QStringLiteral("people able to work"), us->population() - us->sick() - us->wounded(), people);
    below(QStringLiteral("healthy commoners"), us->commonersWithHealth(0), kFewestHealthyCommoners);
    below(QStringLiteral("leaders"), us->leadersAlive(), 1);
    below(QStringLiteral("cattle"), us->herds(), std::max(1, integerVariable(Name("minimumViableHerds"))));
    below(QStringLiteral("horses"), us->horses(), integerVariable(Name("minimumViableHorses")));
    return lacks;
}

// --- Rumours and the saga ----------------------------------------------------------------------------

QString GaldricGame::randomRumor()
{
    if (year() >= 2 && scriptExists(kGoalHint) && !sceneUsed(kGoalHint)) {
        const int roll = Dice::rollSides(booleanVariable(Name("firstEver")) ? 4 : 6);
        if (roll < year()) return kGoalHint;
    }
    const int skyquake = integerVariable(Name("skyquake"));
    const QString tag = skyquake == 0 ? Name("rumorearly") : year() - skyquake < 5 ? Name("rumorskyquake") : Name("rumor");
    const QStringList rumors = ScriptsWithTag(scripts(), tag, QString(), kQueueNews, kQueueUnknownTrigger, true);
    if (rumors.isEmpty()) return QString();
    for (int test = 0; test < kRumorTests; ++test) {
        const QString rumor = randomElement(rumors);
        if (CheckConditionForScene(scripts(), rumor, osl(), true)) return rumor;
    }
    return QString();
}

void GaldricGame::outputOmenToSaga()
{
    const PlayerClan* us = PlayerClan::playerClan();
    if (year() == 0) {
        appendSaga(textFromRunningScript(Name("fragment_Year1Omen")), year() + 1);
    } else if (us && us->currentOmen() == kSagaVariableOmen) {
        appendSaga(stringVariable(Name("gwSaga")), year() + 1);
    } else {
        Game::outputOmenToSaga();
    }
}

// --- Scene names -------------------------------------------------------------------------------------

QString GaldricGame::scriptFor(int purpose)
{
    for (const ScriptForCode& entry : kScriptsForCodes)
        if (entry.code == purpose) return Name(entry.scene);
    return kIndicatorsScene;
}

bool GaldricGame::scriptIsStillValid(const QueueItem& item)
{
    if (!scriptHasTag(item.name(), Name("tovikAlive"))) return true;
    const OSLValue tovik = *variable(Name("tovik"));
    if (!tovik.isPerson() || tovik.isList()) return true;
    const auto* person = dynamic_cast<const Person*>(tovik.playerClanPerson());
    return !person || !person->isDead();
}
