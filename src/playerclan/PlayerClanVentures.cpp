// The player clan's ventures: which are offered and whether one may be chosen, the year's budget
// of ventures (one a year, two with the clan hall complete, feasts free with feast magic),
// starting one under a leader and the clan screen's line on those under way.
#include "playerclan/PlayerClan.h"

#include "game/ConcernTypes.h"
#include "game/Game.h"
#include "game/GameCalendar.h"
#include "model/Person.h"
#include "model/PersonTypes.h"
#include "script/Chapter.h"
#include "utilities/Key.h"
#include "utilities/Log.h"
#include "utilities/ModelSorting.h"

namespace {

// A venture lasts a year of turns.
constexpr int kVentureTurns = 11;
// What the hall feast and the plain feasts need in the store.
constexpr int kHallFeastFood = 40;
constexpr int kFeastFood = 5;
// This feast also needs feast magic, unlike the plain one.
constexpr int kNeighbourFeastFood = 20;
// Warriors a venture of arms needs; goods of the crafting venture and the unfinished houses.
constexpr int kVentureWarriors = 11;
constexpr int kCraftingGoods = 11;
constexpr int kFinishHousesGoods = 25;
// The deity whose holy place the scouring for chaos needs.
constexpr int kChaosHunterDeity = 208;
// From this many ventures under way the line on them is shortened.
constexpr int kManyVentures = 4;

// No two of these rites can be under way together; canPerformVenture checks each against the other
// three.
const char* const kOozeVentures[] = {"venture_RiteVsOozeHexes", "venture_RiteVsOozeInfestation",
                                     "venture_SpiritsVsOozeHexes", "venture_SpiritsVsOozeInfestation"};
// These share one requirement, the number of warriors.
const char* const kArmsVentures[] = {"venture_CombatTraining", "venture_Defense", "venture_GuardHerds",
                                     "venture_ScourForBandits"};

// The list is taken by reference so that it stays an array with a known length, which the loop
// needs.
bool IsOneOf(const QString& id, const auto& list)
{
    for (const char* candidate : list)
        if (id == QLatin1String(candidate)) return true;
    return false;
}

bool IsFeastID(const QString& id)
{
    return id == QLatin1String("venture_Feast") || id == QLatin1String("venture_FeastNeighbors");
}

}  // namespace

// Only stops the venture from being offered. One already under way goes on and stays in the list
// of availableVentures until it ends.
void PlayerClan::disableVenture(const QString& ventureID)
{
    if (m_enabledVentures) m_enabledVentures->remove(ventureID);
}

bool PlayerClan::ventureIsInEffect(const QString& ventureID) const
{
    // An active venture may have no definition, so that is checked before its ID is read.
    for (const auto& venture : m_ventures)
        if (venture->venture() && venture->venture()->ventureID() == ventureID) return true;
    return false;
}

std::vector<std::shared_ptr<const Venture>> PlayerClan::availableVentures() const
{
    const bool trainer = Game::sharedGame().chapter().isTrainer();
    std::vector<std::shared_ptr<const Venture>> offered;
    for (const auto& venture : Venture::allVentures()) {
        // A trainer chapter offers the tutorial ventures and nothing else. Elsewhere a venture
        // under way is listed even if it is no longer enabled.
        const bool offer = trainer ? venture->tutorial()
                                   : shouldShowVenture(*venture) || ventureIsInEffect(venture->ventureID());
        if (offer) offered.push_back(venture);
    }
    sortByVentureName(offered);
    return offered;
}

bool PlayerClan::shouldShowVenture(const Venture& venture) const
{
    // Ventures that need no enabling always show; the others need their ID in the set, which may
    // not exist yet.
    return !venture.mustBeEnabled() || (m_enabledVentures && m_enabledVentures->contains(venture.ventureID()));
}

bool PlayerClan::clanHallComplete() const
{
    return Game::booleanVariable(Key("hallDecorated")) && Game::booleanVariable(Key("hallFeasted"))
           && Game::booleanVariable(Key("hallSacrificed"));
}

// The yearly budget that canNowPerformVentureWithID counts down. In Morvain, one extra venture and
// a complete hall make 1 + 1 + 1 = 3.
int PlayerClan::maxPossibleVentures() const
{
    const int hall = clanHallComplete() ? 1 : 0;
    if (Game::isMorvain()) return 1 + Game::integerVariable(Key("extraVentures")) + hall;
    return 1 + hall;
}

// Tests the venture's own requirements but not the yearly budget, which canNowPerformVentureWithID
// covers. whyNot may be null.
bool PlayerClan::canPerformVenture(const Venture& venture, QString* whyNot) const
{
    // Cleared first so that no older reason remains. It stays empty when the venture is possible,
    // and also when it is simply not on offer.
    if (whyNot) whyNot->clear();
    const QString& id = venture.ventureID();
    if (ventureIsInEffect(id)) {
        if (whyNot) *whyNot = Key("The venture is still ongoing");
        return false;
    }
    if (!shouldShowVenture(venture)) return false;

    // A venture not named in the chain below has no requirement and keeps this true.
    bool met = true;
    if (id == QLatin1String("venture_ClanHallDecoration"))
        met = goods() >= Game::integerVariable(Key("clanHallGoods"));
    else if (id == QLatin1String("venture_ClanHallFeast"))
        met = foodStockpile() >= kHallFeastFood;
    else if (IsOneOf(id, kArmsVentures))
        met = warriors() >= kVentureWarriors;
    else if (id == QLatin1String("venture_ClearForest"))
        met = levelOfConcern(concern_SmallPastures) > 0;
    else if (id == QLatin1String("venture_Crafting"))
        met = goods() >= kCraftingGoods;
    else if (id == QLatin1String("venture_ExpandFields"))
        met = levelOfConcern(concern_SmallFields) > 0;
    else if (id == QLatin1String("venture_Feast"))
        met = foodStockpile() >= kFeastFood;
    else if (id == QLatin1String("venture_FeastNeighbors"))
        met = foodStockpile() >= kNeighbourFeastFood && haveFeastMagic();
    else if (id == QLatin1String("venture_FinishHouses"))
        met = levelOfConcern(concern_UnfinishedHouses) >= 1 && goods() >= kFinishHousesGoods;
    else if (id == QLatin1String("venture_ScourForChaos"))
        met = warriors() >= kVentureWarriors && templeSizeFor(kChaosHunterDeity) > 0;
    else if (IsOneOf(id, kOozeVentures)) {
        // Skips the venture itself, which the test at the top has already found not to be under
        // way.
        for (const char* other : kOozeVentures)
            if (id != QLatin1String(other) && ventureIsInEffect(QLatin1String(other))) met = false;
    }
    if (!met && whyNot) *whyNot = venture.whyNot();
    return met;
}

// An unknown ID is logged and counts as not possible.
bool PlayerClan::canPerformVentureWithID(const QString& ventureID) const
{
    const std::shared_ptr<const Venture> venture = Venture::ventureWithID(ventureID);
    if (!venture) {
        Log::error(QStringLiteral("canPerformVentureWithID: no venture %1").arg(ventureID));
        return false;
    }
    return canPerformVenture(*venture, nullptr);
}

// Asks whether the year still has room. A null ID means any venture at all, and "*" means any that
// is not a feast. Apart from feasts with feast magic, only the budget is weighed, not the
// requirements of the venture named.
bool PlayerClan::canNowPerformVentureWithID(const QString& ventureID) const
{
    const bool feastMagic = haveFeastMagic();
    if (feastMagic) {
        // With feast magic a feast costs no budget, so its own requirements alone decide.
        if (IsFeastID(ventureID)) return canPerformVentureWithID(ventureID);
        if (ventureID.isNull()
            && (canPerformVentureWithID(Key("venture_Feast")) || canPerformVentureWithID(Key("venture_FeastNeighbors"))))
            return true;
    }
    const int year = Game::sharedGame().time() / kTurnsPerYear;
    int budget = maxPossibleVentures();
    for (const auto& active : m_ventures) {
        // A venture begun before time 2 rules out all others for as long as it is in the list.
        if (active->began < 2) return false;
        if (feastMagic && active->isFeast()) continue;
        // Whole-number division gives the year of the start, so a venture running over from last
        // year uses none of this year's budget.
        if (active->began / kTurnsPerYear != year) continue;
        // With a budget of 2, the first venture leaves 1 and the loop goes on; the second leaves 0
        // and the answer is no.
        if (--budget <= 0) return false;
    }
    return true;
}

// Records the venture, then deals with its scene. Neither requirements nor budget are checked
// here, so the caller must do that first. Text comes back only if the scene is run on the spot; a
// missing, queued or unwanted scene gives an empty string.
QString PlayerClan::startVenture(std::shared_ptr<const Venture> venture, int leader, bool runScript)
{
    VH_PARAMETER_ASSERT(venture != nullptr);
    Game& game = Game::sharedGame();
    const int now = game.time();
    m_lastVenture = now;
    std::unique_ptr<ActiveVenture> started = ActiveVenture::ventureWithVenture(venture);
    started->began = now;
    started->ends = now + kVentureTurns;
    started->leader = leader;
    // Taken before the pointer is moved into the list. The object itself stays where it is, so the
    // reference can still change its end below.
    ActiveVenture& active = *started;
    m_ventures.push_back(std::move(started));
    Log::script(venture->ventureID(), now);

    QString scene = venture->ventureID();
    // Looks at the venture's own scene, so it must come before the scene may be swapped below.
    if (game.scriptExists(scene) && game.scriptHasTag(scene, Key("@food"))) stopComplainingAboutFood();
    const QString cohesionLost = Key("venture_CohesionLost");
    // Happens once, as the scene must be unused. The venture stays recorded, but with its end set
    // to now the next advanceTurn drops it.
    if (Game::booleanVariable(Key("cohesionLost")) && game.scriptExists(cohesionLost) && !game.sceneUsed(cohesionLost)) {
        Game::setVariableToString(Key("argument"), venture->name());
        active.ends = now;
        scene = cohesionLost;
    }
    if (!game.scriptExists(scene)) return QString();  // a venture without a scene of its own
    // An interactive scene is queued rather than run, whatever runScript says, and the leader is
    // away from now on.
    if (game.scriptHasTag(scene, Key("@interactive"))) {
        Person* person = findPerson(leader);
        if (person) person->setLocation(loc_Away);
        game.queueScript(scene, -1, person ? OSLValue::valueWithPerson(person, leader) : OSLValue());
        return QString();
    }
    if (!runScript) return QString();
    Game::setVariableToPerson(Key("expeditionLeader"), findPerson(leader), leader);
    Game::setVariableToInteger(Key("noRepChange"), 1);
    game.addSagaBreak();
    if (blessingActive(Key("Cooperation"))) Game::setVariableToInteger(Key("sceneBonus"), 1);
    const QString text = game.textFromRunningScript(scene);
    // Reset whether or not the blessing set it, so the bonus does not reach later scenes.
    Game::setVariableToInteger(Key("sceneBonus"), 0);
    return text;
}

QString PlayerClan::ventureText() const
{
    if (m_ventures.empty()) return Key("There is no venture in progress.");
    QStringList names;
    for (const auto& active : m_ventures) names.append(active->venture() ? active->venture()->name() : QString());
    QString text = (m_ventures.size() == 1 ? Key("Ongoing venture: ") : Key("Ongoing: ")) + names.join(Key(", "));
    // Null asks whether anything can start, feasts included. If not, the line ends after the
    // names.
    if (!canNowPerformVentureWithID(QString())) return text + Key(".");
    // "*" matches no feast, so this is the budget's answer alone. If it is no although the
    // question above gave yes, only a feast is left.
    const bool another = canNowPerformVentureWithID(Key("*"));
    if (m_ventures.size() < size_t(kManyVentures))
        return text + (another ? Key(". We can start another.") : Key(". We can still feast."));
    return text + (another ? Key("; can start another.") : Key("; can still feast."));
}
