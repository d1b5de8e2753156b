// The player clan's creation, its property table, the setters whose side effects belong to it,
// the food store's slots and its small queries (mood words, fighting women, the year recap).
#include "playerclan/PlayerClan.h"

#include "game/Game.h"
#include "model/ModelWorld.h"
#include "model/Person.h"
#include "game/RulerList.h"
#include "platform/Assert.h"
#include "platform/RunningUnitTests.h"
#include "script/Chapter.h"
#include "script/OSL.h"
#include "utilities/Log.h"

#include <algorithm>

// Creates the player clan, exposes its state by name through one property table, and wraps Clan's
// setters so that a change of herds, horses, warriors, births or king also updates grant losses,
// warnings, yearly counters or the ruler list. The initializing flag, raised for the length of
// initWithName, keeps the herd, horse, warrior and king setters from those extras while the clan
// is being filled in. Food has no stored total: foodStockpile adds up the slots of m_foodStorage
// on every call, and setFood turns a wanted total into eating or an addition to one slot. The
// remaining queries derive words and numbers from the current fields and script variables.
PlayerClan::PlayerClan() = default;
PlayerClan::~PlayerClan() = default;

// The cast gives null both when there is no such clan and when the clan found is of another class,
// so a caller has one result to test for.
PlayerClan* PlayerClan::playerClan() { return dynamic_cast<PlayerClan*>(Clan::playerClanIfAny()); }

// --- The property table ------------------------------------------------------------------------
// Every name a scene, the save stream or the debug console reads or writes on the player clan.

const PropertyTable& PlayerClan::propertyTable()
{
    // Built once, on the first call, and linked to Clan's own table. A field entry names the
    // member itself, so writing it runs no setter of this class; an accessor goes through its pair
    // of methods, so writing "food" runs setFood with its warnings. A getter entry has no setter
    // and serves for reading only. The strings are what scripts and saves use, so renaming one
    // cuts them off from the value.
    static const PropertyTable table{{
        kv::field("starvationLastSeason", &PlayerClan::m_starvationLastSeason),
        kv::field("starvationThisSeason", &PlayerClan::m_starvationThisSeason),
        kv::field("garbleAdvice", &PlayerClan::m_garbleAdvice),
        kv::field("availableWildland", &PlayerClan::m_availableWildland),
        kv::field("baselineExploration", &PlayerClan::m_baselineExploration),
        kv::field("brokenRingComplaint", &PlayerClan::m_brokenRingComplaint),
        kv::field("chiefComplaint", &PlayerClan::m_chiefComplaint),
        kv::field("commonerMorale", &PlayerClan::m_commonerMorale),
        kv::field("currentOmen", &PlayerClan::m_currentOmen),
        kv::field("emissaryComplaint", &PlayerClan::m_emissaryComplaint),
        kv::field("exploringComplaint", &PlayerClan::m_exploringComplaint),
        kv::field("foodHelpComplaint", &PlayerClan::m_foodHelpComplaint),
        kv::field("goodsProduced", &PlayerClan::m_goodsProduced),
        kv::field("goodsTraded", &PlayerClan::m_goodsTraded),
        kv::field("lastBargain", &PlayerClan::m_lastBargain),
        kv::field("lastCaravan", &PlayerClan::m_lastCaravan),
        kv::field("lastDistantExploration", &PlayerClan::m_lastDistantExploration),
        kv::field("lastEmissary", &PlayerClan::m_lastEmissary),
        kv::field("lastExploring", &PlayerClan::m_lastExploring),
        kv::field("lastOmen", &PlayerClan::m_lastOmen),
        kv::field("lastOtherworld", &PlayerClan::m_lastOtherworld),
        kv::field("lastSacrifice", &PlayerClan::m_lastSacrifice),
        kv::field("lastSacrificeDialog", &PlayerClan::m_lastSacrificeDialog),
        kv::field("lastVenture", &PlayerClan::m_lastVenture),
        kv::field("mood", &PlayerClan::m_mood),
        kv::field("newAdults", &PlayerClan::m_newAdults),
        kv::field("newChildren", &PlayerClan::m_newChildren),
        kv::field("omenOfConcern", &PlayerClan::m_omenOfConcern),
        kv::field("previousGoods", &PlayerClan::m_previousGoods),
        kv::field("previousHerds", &PlayerClan::m_previousHerds),
        kv::field("previousHorses", &PlayerClan::m_previousHorses),
        kv::field("previousPopulation", &PlayerClan::m_previousPopulation),
        kv::field("raidsAgainstThisSeason", &PlayerClan::m_raidsAgainstThisSeason),
        kv::field("ritualComplaint", &PlayerClan::m_ritualComplaint),
        kv::field("spiritCountComplaint", &PlayerClan::m_spiritCountComplaint),
        kv::field("spiritUseComplaint", &PlayerClan::m_spiritUseComplaint),
        kv::field("totalGrazing", &PlayerClan::m_totalGrazing),
        kv::field("tradeComplaint", &PlayerClan::m_tradeComplaint),
        kv::field("ventureComplaint", &PlayerClan::m_ventureComplaint),
        kv::field("warriorMorale", &PlayerClan::m_warriorMorale),
        kv::field("totalFields", &PlayerClan::m_totalFields),
        kv::field("ritualsBegan", &PlayerClan::m_ritualsBegan),
        kv::field("ritualsSucceeded", &PlayerClan::m_ritualsSucceeded),
        kv::field("totalHorsesLost", &PlayerClan::m_totalHorsesLost),
        kv::field("totalHorsesWon", &PlayerClan::m_totalHorsesWon),
        kv::field("starvationCount", &PlayerClan::m_starvationCount),
        kv::field("forecast", &PlayerClan::m_forecast),
        kv::accessor("knownForEvent", &PlayerClan::knownForEvent, &PlayerClan::setKnownForEvent),
        kv::accessor("previousKnownForEvent", &PlayerClan::previousKnownForEvent,
                     &PlayerClan::setPreviousKnownForEvent),
        kv::accessor("food", &PlayerClan::food, &PlayerClan::setFood),
        kv::getter("foodStockpile", &PlayerClan::foodStockpile),
        kv::getter("moodText", &PlayerClan::moodText),
        kv::getter("debugInfo", &PlayerClan::debugInfo),
        kv::getter("ringStatus", &PlayerClan::ringStatus),
        kv::getter("ringText", &PlayerClan::ringText),
        kv::getter("leadersAlive", &PlayerClan::leadersAlive),
        kv::getter("familiesOnRing", &PlayerClan::familiesOnRing),
        kv::getter("familiesAlive", &PlayerClan::familiesAlive),
        kv::getter("strategy", &PlayerClan::strategy),
        kv::getter("bestPerson", &PlayerClan::bestPerson),
        kv::getter("newPersonIndex", &PlayerClan::newPersonIndex),
        kv::getter("worshipPoints", &PlayerClan::worshipPoints),
        kv::getter("worshipPointsUsed", &PlayerClan::worshipPointsUsed),
        kv::getter("haveFeastMagic", &PlayerClan::haveFeastMagic),
        kv::getter("discoveredExotics", &PlayerClan::discoveredExotics),
        kv::getter("totalExotics", &PlayerClan::totalExotics),
        kv::getter("exoticGoodsText", &PlayerClan::exoticGoodsText),
        kv::getter("allyCount", &PlayerClan::allyCount),
        kv::getter("feudCount", &PlayerClan::feudCount),
        kv::getter("fearCount", &PlayerClan::fearCount),
        kv::getter("hateCount", &PlayerClan::hateCount),
        kv::getter("likeCount", &PlayerClan::likeCount),
        kv::getter("mockCount", &PlayerClan::mockCount),
        kv::getter("noCaravanCount", &PlayerClan::noCaravanCount),
        kv::getter("noEmissaryCount", &PlayerClan::noEmissaryCount),
        kv::getter("direness", &PlayerClan::direness),
        kv::getter("troublesForBackstop", &PlayerClan::troublesForBackstop),
        kv::getter("totalRaidsByUs", &PlayerClan::totalRaidsByUs),
        kv::getter("totalRaidsOnUs", &PlayerClan::totalRaidsOnUs),
        kv::getter("totalRaidsWon", &PlayerClan::totalRaidsWon),
        kv::getter("quelmirAttitude", &PlayerClan::quelmirAttitude),
    }, &Clan::propertyTable()};
    return table;
}

// --- Creation ----------------------------------------------------------------------------------

void PlayerClan::initWithName(const QString& name, const QString& plural, const QVariantMap& blueprint)
{
    // Must be raised before the first setter and lowered after the last. While it is up, setHerds
    // and setHorses book no grant loss, setWarriors clears no warning and setKing leaves the ruler
    // list alone.
    setInitializing(true);
    const bool underTest = RunningUnitTests();
    // Under unit tests the names passed in are ignored for a fixed pair, so results that contain
    // the clan's name do not vary with the caller.
    Clan::initWithName(underTest ? QStringLiteral("Uniting") : name, underTest ? QStringLiteral("Unitings") : plural,
                       blueprint);
    setClanGroup(clanGroup_Player);
    setRaidable(false);
    m_chooseLeaderReward.clear();
    m_concerns.clear();
    m_ventures.clear();
    initializePeople(nullptr, true);
    setChiefDaring(2);
    setChiefGenerosity(2);
    setChiefGuile(2);
    setChiefPiety(2);
    // The knowledge tables are emptied here and filled again by the two loops further down, so
    // this has to stay ahead of them.
    m_deityKnowledge.clear();
    m_mythKnowledge.clear();
    m_quasiTreasures.reset();
    m_raidees.clear();
    m_raiders.clear();
    m_unfoughtHerdRaids.clear();
    m_ritualsAttempted.clear();
    m_ritualsCompleted.clear();
    m_sacrifices.clear();
    m_spiritBargains.clear();
    m_spiritKnowledge.clear();
    initializeFood();
    const Game& game = Game::sharedGame();
    for (auto it = game.allDeities().cbegin(); it != game.allDeities().cend(); ++it) {
        const int deity = it.key();
        // Deities 501, 502 and 503 are left out even when their presentation is 1. A deity not
        // marked here has no entry from this loop, and deityKnown reads a missing entry as 0,
        // unknown.
        if (it->presentation == 1 && deity != 501 && deity != 502 && deity != 503) setDeityKnown(deity, true);
    }
    const auto& myths = game.chapter().allMyths();
    // Each myth of the chapter starts at the level its own record gives, so a different chapter
    // can start the clan with different knowledge.
    for (auto it = myths.cbegin(); it != myths.cend(); ++it) setMythKnown(it->key, it->defaultKnowledge);
    // These four stamps start at 11, the number of turns in a year, while the other complaint
    // fields are not set here and keep the 0 of their initialisers in a new clan.
    m_emissaryComplaint = 11;
    m_exploringComplaint = 11;
    m_spiritCountComplaint = 11;
    m_spiritUseComplaint = 11;
    setInitializing(false);
}

void PlayerClan::startWithGame(Game& game) { setNameAndPlural(game.defaultClanName()); }

void PlayerClan::setNameAndPlural(const QString& name)
{
    setName(name);
    // The test looks at the last letter only and is case-sensitive: "Uniting" gives "Unitings", a
    // name in "x" gains "es", and one in "i" or "s" serves as its own plural.
    if (name.endsWith(QLatin1Char('i')) || name.endsWith(QLatin1Char('s'))) setPlural(name);
    else if (name.endsWith(QLatin1Char('x'))) setPlural(name + QStringLiteral("es"));
    else setPlural(name + QStringLiteral("s"));
    // A clan can be named before any game exists, so that is tested first and the rest is skipped.
    // The variable is refreshed only if it already holds a clan value; one of another type is left
    // as it is.
    if (Game::sharedGameExists() && Game::sharedGame().osl().variableExists(QStringLiteral("ourClan"))) {
        const OSLValuePtr ourClan = Game::variable(QStringLiteral("ourClan"));
        if (ourClan->type() == OSLValue::kClan) ourClan->updateImmutableClan(this);
    }
}

// --- Setters with side effects ---------------------------------------------------------------------

void PlayerClan::setFood(int food)
{
    // An unchanged total returns at once and leaves the food warnings untouched.
    const int stockpile = foodStockpile();
    if (food == stockpile) return;
    const int turn = Game::sharedGame().turnInYear();
    // A lower total is reached by eating the difference: from 150 down to 100 eats 50. The qMin
    // caps this at the whole stock, so a negative target such as -20 eats 150 and not 170. A
    // higher total puts the surplus in the current turn's slot, the first one eatFoodInTurn draws
    // on this turn. Turns count from 1, hence the index turn - 1.
    if (food < stockpile) eatFoodInTurn(qMin(stockpile, stockpile - food), turn);
    else m_foodStorage[turn - 1] += food - stockpile;
    // The old warnings go first and the game then works them out from the new stock, so the order
    // of these two calls matters.
    removeFoodWarnings();
    Game::sharedGame().generateFoodWarnings();
}

namespace {

// The second chapter's bookkeeping of the herds and horses a grant lost.
struct GrantBook {
    // Script variable names: losses is added to by BookGrantLoss, while offset is only read here,
    // for the trace.
    const char* losses;
    const char* offset;
    // The value "lastGrant" must have for messages about this book to be logged.
    int grant;
    // Message patterns: change takes the loss alone, trace takes value, losses, offset and tag in
    // that order. They are read as UTF-8 because change holds a non-Latin sign.
    const char* change;
    const char* trace;
};
constexpr GrantBook kHerdGrants{"herdGrantLosses", "herdGrantOffset", 128, "∆herds -%1",
                                "herds=%1 herdGrantLosses=%2 herdGrantOffset=%3 (%4)"};
constexpr GrantBook kHorseGrants{"horsesGrantLosses", "horsesGrantOffset", 18, "∆horses -%1",
                                 "horses=%1 horsesGrantLosses=%2 horsesGrantOffset=%3 (%4)"};

// Adds a drop in the count to the book's losses. It is stored in chapter 2 only, and never during
// creation; a rise or an equal count is ignored. The loss is booked whichever grant came last, and
// only the log message depends on "lastGrant".
void BookGrantLoss(const GrantBook& book, int current, int wanted, bool initializing)
{
    if (initializing || wanted >= current || ModelWorld::currentChapterCode() != 2) return;
    // Capped at what the clan had: going from 100 to 70 books 30, and a target of -10 books 100,
    // not 110.
    const int loss = qMin(current, current - wanted);
    Game::variable(QLatin1String(book.losses))->addInteger(loss);
    if (Game::integerVariable(QStringLiteral("lastGrant")) == book.grant)
        Log::message(QString::fromUtf8(book.change).arg(loss));
}

// Logs the count with its losses and offset, but only while this book's grant is the last one. The
// caller's tag is filled in last, so a percent sign in it cannot be taken for one of the markers.
void TraceGrant(const GrantBook& book, int value, const QString& tag)
{
    if (Game::integerVariable(QStringLiteral("lastGrant")) != book.grant) return;
    Log::message(QString::fromUtf8(book.trace)
                     .arg(value)
                     .arg(Game::integerVariable(QLatin1String(book.losses)))
                     .arg(Game::integerVariable(QLatin1String(book.offset)))
                     .arg(tag));
}

}  // namespace

void PlayerClan::setHerds(int herds)
{
    // Booked before the base setter runs, because the loss is measured against the old count,
    // which is overwritten next.
    BookGrantLoss(kHerdGrants, this->herds(), herds, initializing());
    Clan::setHerds(herds);
}

void PlayerClan::setHorses(int horses)
{
    BookGrantLoss(kHorseGrants, this->horses(), horses, initializing());
    Clan::setHorses(horses);
}

void PlayerClan::debugHerds(const QString& tag) const { TraceGrant(kHerdGrants, herds(), tag); }
void PlayerClan::debugHorses(const QString& tag) const { TraceGrant(kHorseGrants, horses(), tag); }

void PlayerClan::setWarriors(int n)
{
    // The new number is stored first so that warriorsAreScant judges it. This setter only takes
    // the warning away; a drop in warriors does not raise one here.
    Clan::setWarriors(n);
    if (!initializing() && !warriorsAreScant()) clearOmenOrWarning(concern_InsufficientWarriorsWarning);
}

void PlayerClan::setBabies(int n)
{
    // Compared before the base setter overwrites the old number. Only growth counts as new
    // children: 12 to 15 adds 3, while 15 to 10 takes nothing back.
    if (n > babies()) m_newChildren += n - babies();
    Clan::setBabies(n);
}

void PlayerClan::addAdults(int n)
{
    Clan::addAdults(n);
    // The counter takes n as given, so a negative n lowers it.
    m_newAdults += n;
}

void PlayerClan::addBabies(int n)
{
    Clan::addBabies(n);
    m_newChildren += n;
}

void PlayerClan::setKing(int king)
{
    // Read before the base setter stores the new king, after which the two would be equal. Setting
    // the same king again therefore leaves the ruler list as it was.
    const bool changed = king != this->king();
    Clan::setKing(king);
    if (changed && !initializing() && Game::sharedGameExists()) {
        Game& game = Game::sharedGame();
        game.rulers().changeRuler(king, game.year());
    }
}

// --- Small queries -------------------------------------------------------------------------------

void PlayerClan::appendToRecap(const QString& text, int slot)
{
    VH_ASSERT(slot >= 0 && slot < kRecap_COUNT,
              QStringLiteral("Invalid parameter not satisfying: aPosition >= 0 && aPosition < kRecap_COUNT"));
    QString& recap = m_recap[slot];
    // Tests for a null string, the state of a slot never written, so the first text gets no
    // leading space. Passing both texts to one arg call keeps a "%2" inside the older text from
    // being replaced.
    recap = recap.isNull() ? text : QStringLiteral("%1 %2").arg(recap, text);
}

QString PlayerClan::recap(int slot) const
{
    VH_ASSERT(slot >= 0 && slot < kRecap_COUNT, QStringLiteral("Invalid parameter not satisfying: slot < kRecap_COUNT"));
    return m_recap[slot];
}

QString PlayerClan::moodText() const
{
    struct Step {
        int above;
        const char* text;
    };
    // These words replace the top three steps only. A mood of 60 is "proud" here and "splendid"
    // otherwise, while 30 falls through to "contented" in both cases.
    if (Game::isMorvain()) {
        static constexpr Step kLater[] = {{65, "spirited"}, {50, "proud"}, {35, "lighthearted"}};
        for (const Step& step : kLater)
            if (m_mood > step.above) return QLatin1String(step.text);
    }
    // Steps run from the highest down and the first match wins, so their order must be kept. The
    // bounds are exclusive: exactly 65 is "splendid", 66 is "jubilant".
    static constexpr Step kHigh[] = {{65, "jubilant"}, {50, "splendid"}, {35, "happy"}, {20, "contented"}, {5, "optimistic"}};
    for (const Step& step : kHigh)
        if (m_mood > step.above) return QLatin1String(step.text);
    // The mirror image, starting from the lowest: -40 is not below -65 or -50 but is below -35, so
    // it reads "gloomy".
    static constexpr Step kLow[] = {{-65, "grim"}, {-50, "ugly"}, {-35, "gloomy"}, {-20, "dissatisfied"}, {-5, "worried"}};
    for (const Step& step : kLow)
        if (m_mood < step.above) return QLatin1String(step.text);
    // Reached for moods from -5 to 5, both included.
    return QStringLiteral("reserved");
}

int PlayerClan::fyrdwomen() const
{
    double women = 0;
    if (Game::integerVariable(QStringLiteral("qaStormfall")) == 209) women = int(adults() * 0.05);
    // The two sources add up, each worth a twentieth of the adults, but the blessing and the
    // treasure together count once. With 130 adults the script variable alone gives 6 (6.5 cut
    // down), and both sources give 6.5 + 6 = 12.5, cut to 12.
    if (blessingActive(QStringLiteral("Fyrdwomen")) || hasTreasure(1511)) women = int(adults() * 0.05 + women);
    return int(women);
}

QString PlayerClan::debugName() const { return QStringLiteral("⽒"); }

QString PlayerClan::debugInfo() const
{
    if (Game::sharedGame().chapterCode() == 1)
        return QStringLiteral("🎭: %1 🍒: %2 💩: %3")
            .arg(m_mood)
            .arg(foodStockpile())
            .arg(Game::variable(QStringLiteral("qaAncestralEnemy"))->description());
    const int royalists = Game::integerVariable(QStringLiteral("royalistBloc"));
    QString raiders;
    // The variable may hold a clan or a number. A clan supplies its name; otherwise 5 stands for
    // the Wheels and any other number for the Riders.
    if (const KeyValueCoding* clan = Game::clanVariable(QStringLiteral("haskorundRaid")))
        raiders = clan->valueForKey(QStringLiteral("name")).toString();
    else
        raiders = Game::integerVariable(QStringLiteral("haskorundRaid")) == 5 ? QStringLiteral("Wheels")
                                                                             : QStringLiteral("Riders");
    // The second and third figures always share ten: a royalistBloc of 7 shows as 7/3.
    return QStringLiteral("🎭: %1 ♛/🔧: %2/%3 🍒: %4 ☣️: %5 🧟♀️: %6 💩: %7")
        .arg(m_mood)
        .arg(royalists)
        .arg(10 - royalists)
        .arg(foodStockpile())
        .arg(Game::integerVariable(QStringLiteral("chaosThreat")))
        .arg(Game::integerVariable(QStringLiteral("undeadThreat")))
        .arg(raiders);
}

// --- The food store -------------------------------------------------------------------------------

void PlayerClan::initializeFood()
{
    // Sums to 150, which foodIsEnough accepts: not under 80 and not over 159. The list must keep
    // one entry for each of the kFoodSlots turns.
    static constexpr int kInitialStore[kFoodSlots] = {0, 0, 0, 10, 60, 50, 20, 10, 0, 0, 0};
    std::copy(std::begin(kInitialStore), std::end(kInitialStore), m_foodStorage);
}

int PlayerClan::foodStockpile() const
{
    int total = 0;
    // Sums every slot as it stands, including a negative one, although eatFoodInTurn passes over
    // slots below 1.
    for (int slot : m_foodStorage) total += slot;
    return total;
}

int PlayerClan::eatFoodInTurn(int amount, int turn)
{
    // Turns count from 1; a turn of 0 would make the first index -1.
    VH_ASSERT(turn - 1 >= 0, QStringLiteral("eating crazy"));
    int eaten = 0;
    // Visits each slot at most once, beginning with the given turn's and wrapping round the year.
    // From the starting store in turn 5, eating 80 empties index 4 (60) and takes 20 of the 50 at
    // index 5; index 3 would come last. An amount of 0 or less eats nothing and returns 0.
    for (int k = 0; k < kFoodSlots && eaten < amount; ++k) {
        int& slot = m_foodStorage[(turn - 1 + k) % kFoodSlots];
        if (slot < 1) continue;
        const int wanted = amount - eaten;
        if (slot >= wanted) {
            slot -= wanted;
            return amount;
        }
        eaten += slot;
        slot = 0;
    }
    // Reached with the store used up, so the result can be less than the amount asked for, and a
    // caller can tell the shortfall from the difference.
    return eaten;
}

void PlayerClan::removeFoodWarnings()
{
    // Both are cleared whatever the stock is; deciding which one applies is left to
    // generateFoodWarnings.
    clearOmenOrWarning(concern_FoodGoneWarning);
    clearOmenOrWarning(concern_FoodLowWarning);
}

QString PlayerClan::recordName() const { return QStringLiteral("Saved player clan (%1)").arg(name()); }

// --- Ventures the clan may start and those under way -----------------------------------------------

void PlayerClan::enableVenture(const QString& venture)
{
    // The set does not exist until a venture is first enabled, so readers of enabledVentures must
    // check that it holds a value. Enabling the same venture twice changes nothing.
    if (!m_enabledVentures) m_enabledVentures.emplace();
    m_enabledVentures->insert(venture);
}

bool PlayerClan::leaderIsOrganizingVenture(int index) const
{
    // Looks through the ventures under way only, comparing each leader's person index; with none
    // under way the answer is false.
    for (const auto& venture : m_ventures)
        if (venture->leader == index) return true;
    return false;
}
