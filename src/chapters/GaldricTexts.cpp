// The chapter's words and limits: the goals of forays, a battle's outcome picture, the synopsis
// of a saved game, the sharing text at the end, the exploration achievement, the cap on Sacred
// Time magic, the peoples the clan has visited and the treasure given when a pool is empty.
#include "chapters/GaldricGame.h"
#include "chapters/GaldricIds.h"

#include "combat/Combat.h"
#include "script/MissionTypes.h"
#include "map/MapHex.h"
#include "model/Clan.h"
#include "platform/Assert.h"
#include "playerclan/PlayerClan.h"
#include "script/OSL.h"
#include "script/SceneTriggers.h"
#include "utilities/Dice.h"
#include "utilities/RuntimeHelpers.h"
#include "utilities/TextPhrases.h"

#include <QVariant>

namespace {

// --- Forays -----------------------------------------------------------------------------------------

struct ForayGoal {
    int goal;
    const char* name;
};
const ForayGoal kForayGoals[] = {
    {goal_CaptureHorses, "Capture Horses"},
    {goal_Explore, "Explore"},
    {goal_Forage, "Forage"},
    {goal_SearchForSpirits, "Search for Spirits"},
};

// --- Battle outcome pictures ----------------------------------------------------------------------

// A battle with this many deaths or more on a side counts as a slaughter for its picture.
constexpr int kHeavyDeaths = 8;

// The pictures of a battle seen from the other side, by the foe: when we won (a second picture
// after heavy deaths of theirs), and otherwise.
struct FoePictures {
    const char* stereotype;
    int won;
    int wonHeavily;
    int otherwise;
};
const FoePictures kFoePictures[] = {
    {"verdani", 30, 31, 29}, {"merrovi", 37, 38, 36}, {"kragmar", 34, 35, 33}, {"uz", 26, 27, 25}, {"korimand", 40, 41, 39},
};

int ourWinPicture(const GaldricGame::BattleOutcome& b)
{
    switch (b.ourObjective) {
    case 1: {  // plunder
        if (b.type == -4) {
            if (b.chosenHerds == 0) return 1;
            if (Dice::rollSides(2) == 1) return 1;
        }
        if (b.foeCulture == Galdric::kRamsCulture) return 3;
        if (b.foeStereotype == QLatin1String("pureHorse")) return 5;
        return 2;
    }
    case 2:  // kill
        if (b.theirDeaths > 0) return 5;
        if (b.weAttacked) return 4;
        return Dice::rollSides(2) == 1 ? 6 : 4;
    case 6:  // survival
        return b.theirDeaths >= kHeavyDeaths ? 5 : 4;
    case 7:  // drive off
        return b.theirDeaths > 0 ? 6 : 5;
    default:
        return 5;
    }
}

int ourOtherPicture(const GaldricGame::BattleOutcome& b)
{
    if (b.winner == 0) return b.ourDeaths > 2 ? 4 : 7;
    if (b.captivesFrom == 1) return 12;
    if (b.ourDeaths > 0) return b.ourDeaths >= kHeavyDeaths ? 10 : 9;
    return b.battleRounds == 0 || b.theirObjective == 7 ? 11 : 7;
}

int theirPicture(const GaldricGame::BattleOutcome& b)
{
    const bool won = b.winner == 1;
    const bool heavily = b.theirDeaths >= kHeavyDeaths;
    const bool weSuffered = b.ourDeaths >= kHeavyDeaths;
    for (const FoePictures& foe : kFoePictures)
        if (b.foeStereotype == QLatin1String(foe.stereotype)) return won ? (heavily ? foe.wonHeavily : foe.won) : foe.otherwise;
    if (b.foeCulture == Galdric::kRamsCulture) {
        if (won) return heavily ? 23 : 22;
        if (b.winner == 0) return 21;
        return weSuffered ? 24 : 21;
    }
    if (b.foeCulture == Galdric::kWheelsCulture) {
        if (won) return heavily ? 19 : 18;
        return weSuffered ? 20 : 17;
    }
    if (won) return heavily ? 15 : 14;
    return weSuffered ? 16 : 13;
}

// The stereotypes the pictures tell apart, as the battle's foe answers them.
QString foeStereotypeOf(const Clan& foe)
{
    for (const FoePictures& pictures : kFoePictures)
        if (foe.isStereotype(QString::fromLatin1(pictures.stereotype))) return QString::fromLatin1(pictures.stereotype);
    return foe.isStereotype(QStringLiteral("pureHorse")) ? QStringLiteral("pureHorse") : QString();
}

// --- The synopsis -------------------------------------------------------------------------------------

struct LossSentence {
    int state;
    const char* text;
};
const LossSentence kLossSentences[] = {
    {-2, "The clan disbanded."},
    {-3, "Tovik the Swift married Imbrela."},
    {-1, "The Rams learned to ride from the Dunravites."},
    {-4, "Tovik and Imbrela’s wedding ended in disaster."},
};

// The clan's stance on Quelmir, by the variable "quelmir" (1 to 8; 7 says nothing).
const char* const kQuelmirSentences[] = {
    "We keep our knowledge of Quelmir as a holy secret.",
    "We spread the worship of Quelmir.",
    "We oppose the Quelmir heresy.",
    "We pay little mind to Quelmir.",
    "We share the Quelmir secret with anyone who gifts us.",
    "We realize the truth about Quelmir.",
    nullptr,
    "We keep at a remove from Quelmir.",
};

// The synopsis says only that the clan has just arrived before this year.
constexpr int kEarlyYears = 5;

// --- Exploration --------------------------------------------------------------------------------------

const char* const kZoneFlags[] = {
    "foundAutumn",      "foundTuvel",     "foundDogHills",  "foundNasquell",     "foundElfSea",  "foundTarnavelli",
    "foundHolmbeck",    "foundGlacier",   "foundGlass",     "foundHillOfGold",   "foundOstravelli", "foundCalderun",
    "foundLittleTuvel", "foundGelvast",   "foundAstavenni", "foundPlainOfStones", "foundSand",   "foundWenmara",
    "foundKorimand",    "foundAsphira",   "foundGrelkites",
};
const char* const kPlaceFlags[] = {"foundCave1", "foundCave2", "foundCave3", "foundTravellingStone"};
const char* const kExplorationScenes[] = {
    "scene_300GrummetThere", "scene_310CalvryThere", "scene_323HobrenningThere", "scene_243RuskaviThere", "scene_313LookHillThere",
};
// The share of the achievement that exploring the map gives, and the share of the finds.
constexpr int kMapShare = 150;
constexpr int kFindsShare = 50;
constexpr int kFindsAll = 27;

// --- Sacred Time magic ------------------------------------------------------------------------------

constexpr int kMagicCap = 3;

// An area's cap: its base, one more for each of the deities worshipped on the council, and the
// omen that stops its magic (0 for none).
struct MagicCap {
    int area;
    int base;
    QList<int> deities;
    int omen;
};
const MagicCap kMagicCaps[] = {
    {1, 1, {3}, 765},          // fields
    {2, 1, {2, 102, 108}, 767},  // pastures
    {3, 1, {6, 104}, 771},     // wilds
    {4, 1, {}, 769},           // crafts: by the questionnaire
    {5, 1, {103}, 0},          // harmony
    {6, 1, {5}, 766},          // health
    {7, 1, {109}, 0},          // exploring: and its omen
    {8, 1, {107, 502}, 768},   // ritual: and a council of seven deities
    {9, 1, {10, 103}, 764},    // diplomacy
    {10, 1, {4, 105}, 770},    // war
};
constexpr int kExploringOmen = 772;

// --- Treasures ----------------------------------------------------------------------------------------

constexpr int kFallbackTreasure = 3;

}  // namespace

// --- Fixed answers ----------------------------------------------------------------------------------

QVariantList GaldricGame::forayGoals()
{
    QVariantList goals;
    for (const ForayGoal& goal : kForayGoals) goals.append(goal.goal);
    return goals;
}

QStringList GaldricGame::forayGoalNames()
{
    QStringList names;
    for (const ForayGoal& goal : kForayGoals) names.append(QString::fromLatin1(goal.name));
    return names;
}

// --- The outcome picture ---------------------------------------------------------------------------

int GaldricGame::outcomeNumberFor(int side, const BattleOutcome& battle)
{
    VH_ASSERT(side == 1 || side == -1, QStringLiteral("aSide == kUs || aSide == kThem"));
    if (side == -1) return theirPicture(battle);
    return battle.winner == 1 ? ourWinPicture(battle) : ourOtherPicture(battle);
}

QString GaldricGame::outcomeNameFor(int side)
{
    BattleOutcome facts;
    if (const Combat* combat = battle()) {
        facts.winner = combat->winner();
        facts.type = combat->type();
        facts.ourObjective = combat->us().objective();
        facts.theirObjective = combat->them().objective();
        facts.ourDeaths = combat->us().totalDeaths();
        facts.theirDeaths = combat->them().totalDeaths();
        facts.weAttacked = combat->attacker() == kUs;
        facts.captivesFrom = combat->captivesFrom();
        if (const Clan* foe = combat->them().clan()) {
            facts.foeCulture = foe->culture();
            facts.foeStereotype = foeStereotypeOf(*foe);
        }
    }
    facts.chosenHerds = integerVariable(QStringLiteral("chosenHerds"));
    facts.battleRounds = integerVariable(QStringLiteral("battleRounds"));
    return QStringLiteral("outcome%1").arg(outcomeNumberFor(side, facts), 3, 10, QLatin1Char('0'));
}

// --- The synopsis and the end ------------------------------------------------------------------------

QString GaldricGame::synopsis()
{
    if (didLose()) {
        for (const LossSentence& loss : kLossSentences)
            if (loss.state == winLose()) return QString::fromUtf8(loss.text);
    } else if (didWin()) {
        return Game::synopsis();
    }
    const PlayerClan* clan = PlayerClan::playerClan();
    if (!clan || clan->knownForEvent().isEmpty() || year() < kEarlyYears)
        return QStringLiteral("It is still early after our most recent migration.");
    QString text = QStringLiteral("We’re known %1.").arg(clan->knownFor());
    if (osl().variableExists(QStringLiteral("quelmir"))) {
        if (booleanVariable(QStringLiteral("schismTruce"))) {
            appendStringAfterPadding(text, QStringLiteral("We resolved the Quelmir schism."));
        } else {
            const int stance = integerVariable(QStringLiteral("quelmir"));
            if (stance >= 1 && stance <= int(std::size(kQuelmirSentences)) && kQuelmirSentences[stance - 1])
                appendStringAfterPadding(text, QString::fromUtf8(kQuelmirSentences[stance - 1]));
        }
    }
    return text;
}

QString GaldricGame::endGameMessageFor(int kind) const
{
    if (kind != 0) return Game::endGameMessageFor(kind);
    return LocalizedGameText(didLose() ? QStringLiteral("GaldricLossTweet") : QStringLiteral("GaldricVictoryTweet"));
}

// --- Exploration ----------------------------------------------------------------------------------------

int GaldricGame::percentExploredForAchievement() const
{
    int found = 0;
    for (const char* flag : kZoneFlags)
        if (booleanVariable(QString::fromLatin1(flag))) ++found;
    for (const char* scene : kExplorationScenes)
        if (SceneUsed(scripts(), QString::fromLatin1(scene))) ++found;
    for (const char* flag : kPlaceFlags) {
        if (!booleanVariable(QString::fromLatin1(flag))) continue;
        ++found;
        break;
    }
    const PlayerClan* clan = PlayerClan::playerClan();
    const int baseline = clan ? clan->valueForKey(QStringLiteral("baselineExploration")).toInt() : 0;
    // Reckoned in 64 bits: a saved baseline is outside data and may be anything.
    const qint64 explorable = qint64(MapHex::totalHexes()) - baseline;
    const int explored = explorable == 0 ? 0 : int((qint64(MapHex::totalExplored()) - baseline) * kMapShare / explorable);
    return explored + found * kFindsShare / kFindsAll;
}

// --- Sacred Time magic -------------------------------------------------------------------------------

int GaldricGame::maxMagic(int area)
{
    const PlayerClan* clan = PlayerClan::playerClan();
    if (!clan) return 1;
    for (const MagicCap& cap : kMagicCaps) {
        if (cap.area != area) continue;
        if (cap.omen != 0 && clan->omenIsOfConcern(cap.omen)) return 0;
        int most = cap.base;
        for (int deity : cap.deities)
            if (clan->ringHasReligion(deity, false)) ++most;
        if (area == 4 && integerVariable(QStringLiteral("qaPreserved")) == 2) ++most;
        if (area == 7 && clan->omenIsOfConcern(kExploringOmen)) ++most;
        if (area == 8 && (clan->ringStatus() & ring_SevenDeities)) ++most;
        return qMin(most, kMagicCap);
    }
    return 1;
}

// --- Visits ---------------------------------------------------------------------------------------------

int GaldricGame::culturesVisitedBy(int missionKind)
{
    struct Tally {
        int clans = 0;
        int visited = 0;
    };
    Tally tallies[Galdric::kWheelsCulture - Galdric::kRamsCulture + 1];  // the Rams, the Riders and the Wheels
    for (const Clan* clan : Clan::allClans()) {
        if (!clan->isActive() || clan->isGroup() || clan->isPlayerClan() || clan->knowledge() <= 0) continue;
        if (clan->culture() < Galdric::kRamsCulture || clan->culture() > Galdric::kWheelsCulture) continue;
        Tally& tally = tallies[clan->culture() - Galdric::kRamsCulture];
        ++tally.clans;
        const bool visited = (missionKind == -6 && clan->visitsByCaravan() > 0) || (missionKind == -5 && clan->visitsByEmissary() > 0);
        if (visited) ++tally.visited;
    }
    int cultures = 0;
    for (const Tally& tally : tallies)
        if (tally.visited == tally.clans) ++cultures;
    return cultures;
}

// --- Treasures -------------------------------------------------------------------------------------------

TreasurePtr GaldricGame::randomTreasureFromPool(int pool)
{
    if (TreasurePtr treasure = Game::randomTreasureFromPool(pool)) return treasure;
    if (pool == 2) {
        if (TreasurePtr treasure = Game::randomTreasureFromPool(1)) return treasure;
    }
    if (pool == 4) return nullptr;
    return treasureTable().treasureForKey(kFallbackTreasure);
}

TreasurePtr GaldricGame::randomTreasureWithValueUnder(int value)
{
    if (TreasurePtr treasure = Game::randomTreasureWithValueUnder(value)) return treasure;
    return treasureTable().treasureForKey(kFallbackTreasure);
}
