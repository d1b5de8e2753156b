// The headless player's management decisions: once a management turn the chooser takes the
// decision of one dialog, with the values that dialog would offer by default, through the rule
// calls the dialog makes; the turn then goes on as the dialog's ending lets it.
#include "headless/HeadlessTurnDriver.h"

#include "combat/Combat.h"
#include "game/Game.h"
#include "game/GameCalendar.h"
#include "game/GameTypes.h"
#include "game/Concern.h"
#include "game/Mission.h"
#include "game/Raid.h"
#include "game/SacredTimeMagic.h"
#include "script/MissionTypes.h"
#include "script/ScriptVariableNames.h"
#include "game/Venture.h"
#include "map/MapHex.h"
#include "map/MapZone.h"
#include "map/WorldMap.h"
#include "model/Person.h"
#include "model/PersonTypes.h"
#include "playerclan/MissionDecisions.h"
#include "playerclan/CaravanDecisions.h"
#include "playerclan/PlayerClan.h"
#include "playerclan/VentureDecisions.h"
#include "playerclan/RaidDecisions.h"
#include "playerclan/RingDecisions.h"
#include "playerclan/WarDecisions.h"
#include "script/Chapter.h"
#include "script/QueueKinds.h"
#include "script/ScriptTypes.h"
#include "utilities/Log.h"

#include <QLineF>

#include <algorithm>
#include <limits>
#include <optional>

namespace {

// A caravan sells goods only above this stock, herds only above this herd.
constexpr int kGoodsToSell = 19;
constexpr int kHerdsToSell = 100;
// The deity whose holy place cures the sick.
constexpr int kDecisionHealingDeity = 5;
// The scenes' variable the dialogs read: the cap on a gift's goods and herds.
const QString kDecisionWealthMax = QStringLiteral("chooseWealthMax");

// What the chooser may decide in a management turn, with its weight.
using Kind = HeadlessDecision::Kind;
struct WeightedDecision {
    Kind decision;
    int weight;
};
constexpr WeightedDecision kDecisions[] = {
    {Kind::Pass, 8},    {Kind::Raid, 3},        {Kind::HerdRaid, 2},  {Kind::Emissary, 3},
    {Kind::Caravan, 2}, {Kind::Exploration, 2}, {Kind::HolyPlace, 2}, {Kind::Warriors, 3},
    {Kind::Venture, 2}, {Kind::Sacrifice, 3},   {Kind::Ritual, 1},
};

// The most of goods and of herds the sacrifice dialog offers at once.
const QString kSacrificeMax = QStringLiteral("sacrificeMax");

// An exploring party's escort.
constexpr int kExplorersElite = 2;
constexpr int kExplorersRegular = 3;

// A careful chooser raids only while the clan keeps enough warriors and horses at home: this
// share of the median clan's warriors, and this many times the horses the clan needs to last.
constexpr int kRaidWarriorsShare = 2;  // at least half the median
constexpr int kRaidHorsesMargin = 2;
// Warriors are raised towards the median clan's number, as far as the goods pay for them.
const QString kMedianWarriors = QStringLiteral("medianWarriorsPerClan");
const QString kMinimumViableHorses = QStringLiteral("minimumViableHorses");
const QString kMinimumViableHerds = QStringLiteral("minimumViableHerds");
// The careful player keeps horses and herds at this many times the chapter's minimum, answers
// a raid on the clan within this many turns, and sacrifices against a bad omen at most once in
// this many turns.
constexpr int kCarefulMargin = 2;
// It gives and sells no cattle while its herds are below this many times the minimum.
constexpr int kCarefulHerdsKept = 4;
constexpr int kCarefulAnswerTurns = 11;
constexpr int kCarefulSacrificeTurns = 11;
// It keeps this many halves of the median clan's warriors, so that a raid on it is mostly beaten.
constexpr int kCarefulWarriorsShare = 3;
// It spends a season on a muster only when it raises at least this many warriors: a clan a few
// short of what it keeps (warriors die and grow old every season) is not worth a season.
constexpr int kCarefulFewestRecruits = 5;
// It builds the chapter's fortifications in their order while this many goods stay after the
// cost.
constexpr int kCarefulGoodsAfterWorks = 10;
// It sends a party to explore beyond its lands when it has sent none for this many turns (two
// years): the land around holds clans to meet and places the scenes speak of.
constexpr int kCarefulTurnsBetweenDistantParties = 2 * 11;
// Its emissaries carry this share of the clan's goods as gifts (up to the dialog's most), and
// cattle only while the herds are plentiful: this share of them.
constexpr int kCarefulGiftGoodsShare = 3;  // a third
constexpr int kCarefulGiftHerdsShare = 20;

// It sends one emissary at a time, only with gifts of at least this many goods (empty hands win
// nothing), to a clan that it has never visited, that feuds with it or that raided it within
// this many turns.
constexpr int kCarefulFewestGiftGoods = 10;
// When nothing presses it weighs this many of the other decisions, drawn, and takes the first it
// can; none of them, and it lets the season pass.
constexpr int kCarefulChoicesWeighed = 3;
constexpr int kCarefulGrudgeTurns = 11;

// Whom a careful player sends an emissary to when nothing presses: a clan near enough to raid
// it that is neither its ally nor yet its friend. Goodwill elsewhere buys it nothing.
bool WantsGoodwill(const Clan& clan) { return (clan.isClose() || clan.isNeighbor()) && !clan.haveAlliance() && !clan.doesLikeUs(); }

// Where a careful player sends a caravan when nothing presses: to open a trading road with a
// clan near enough to matter that has none with it yet (while its traders can keep one more).
bool WantsTradingRoad(const Clan& clan) { return (clan.isClose() || clan.isNeighbor()) && !clan.haveTrade() && !clan.haveFeud(); }

// Two warrior counts that share the mounts: together they never pass `joint` (a negative
// joint maximum counts as 0); the regulars give way first.
void shareMounts(int joint, int& elite, int& regular)
{
    joint = std::max(0, joint);
    elite = std::clamp(elite, 0, joint);
    regular = std::clamp(regular, 0, joint - elite);
}

// --- The decisions in words ---------------------------------------------------------------------

// A clan as the story names it: "the Wheels".
QString StoryClan(const Clan* clan) { return clan ? QStringLiteral("the %1").arg(clan->name()) : QStringLiteral("a clan now gone"); }

// A person of the player clan by index, by name; "nobody" for none.
QString StoryPerson(int index)
{
    const PlayerClan* us = PlayerClan::playerClan();
    const Person* person = us && index >= 1 ? us->personWithIndex(index) : nullptr;
    return person ? person->name() : QStringLiteral("nobody");
}

// Why the player clan may raid that clan, as its council would say it.
QString StoryRaidReason(const Clan& target)
{
    if (target.haveFeud()) return QStringLiteral("who feud with us");
    if (target.doesHateUs()) return QStringLiteral("who hate us");
    if (target.doesMockUs()) return QStringLiteral("who mock us");
    return QStringLiteral("whose herds are within reach");
}

// "<n> <thing>" with the plural for any n but 1.
QString StoryCount(int n, const char* one, const char* many)
{
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

// A mission's or caravan's goal in words: the enum's name without "goal_", split into words
// ("SellGoods" -> "sell goods"), its bits joined with "and".
QString StoryGoal(int goal)
{
    const auto words = [](QString name) {
        name = name.mid(5);  // "goal_"
        QString out;
        for (const QChar c : name) {
            if (c.isUpper() && !out.isEmpty()) out += QLatin1Char(' ');
            out += c.toLower();
        }
        return out;
    };
    const QMap<qint32, QString> names = GoalNamesByValue();
    if (names.contains(goal)) return words(names.value(goal));
    QStringList parts;
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        if (it.key() > 0 && (it.key() & (it.key() - 1)) == 0 && (goal & it.key()) != 0) parts.append(words(it.value()));
    return parts.isEmpty() ? QString::number(goal) : parts.join(QStringLiteral(" and "));
}

}  // namespace

bool HeadlessTurnDriver::takeDecision()
{
    PlayerClan* clan = PlayerClan::playerClan();
    if (!clan || m_game.winLose() != 0 || m_game.season() == kSacredTime) return false;
    // The chapter's opening is still to be answered: no management screen has been shown yet.
    if (m_game.queue().isInQueue(m_game.chapter().firstScript())) return false;
    if (m_mode == kAnswersCareful) return takeCarefulDecision();

    int total = 0;
    for (const WeightedDecision& d : kDecisions) total += d.weight;
    int roll = pick(1, total);
    Kind decision = Kind::Pass;
    for (const WeightedDecision& d : kDecisions) {
        if (roll <= d.weight) {
            decision = d.decision;
            break;
        }
        roll -= d.weight;
    }
    bool taken = false;
    switch (decision) {
    case Kind::Pass: break;
    case Kind::Raid: taken = raid(type_Raid); break;
    case Kind::HerdRaid: taken = raid(type_CattleRaid); break;
    case Kind::Emissary: taken = sendEmissary(); break;
    case Kind::Caravan: taken = sendCaravan(); break;
    case Kind::Exploration: taken = sendExplorers(); break;
    case Kind::HolyPlace: taken = buildHolyPlace(); break;
    case Kind::Warriors: taken = raiseWarriors(); break;
    case Kind::Venture: taken = startVenture(); break;
    case Kind::Sacrifice: taken = sacrifice(); break;
    case Kind::Ritual: taken = performRitual(); break;
    case Kind::Fortification:
    case Kind::Council:
    case Kind::Magic: break;
    }
    if (!taken) {
        HeadlessDecision pass{Kind::Pass};
        pass.story = QStringLiteral("We let the season pass.");
        record(pass);
    }
    return taken;
}

bool HeadlessTurnDriver::keepsHerds() const
{
    return m_mode == kAnswersCareful && PlayerClan::playerClan()->herds() < kCarefulHerdsKept * Game::integerVariable(kMinimumViableHerds);
}

bool HeadlessTurnDriver::takeCarefulDecision()
{
    PlayerClan& us = *PlayerClan::playerClan();
    const int horsesNeeded = Game::integerVariable(kMinimumViableHorses);
    const int herdsNeeded = Game::integerVariable(kMinimumViableHerds);
    const int warriorsWanted = kCarefulWarriorsShare * Game::integerVariable(kMedianWarriors) / 2;
    const auto because = [this](const QString& why, const std::function<bool()>& decision) {
        m_reason = why;
        const bool taken = decision();
        m_reason.clear();
        return taken;
    };

    // A clan without a chief is led by whoever happens to stand highest: the council seats one.
    if (fillChiefsSeat()) return true;
    // A raid on us within the year that we have not answered: we raid the raiders back, while
    // the clan keeps enough warriors and horses at home.
    if (const Raid* raided = us.lastRaided(); raided && m_game.time() - raided->when <= kCarefulAnswerTurns) {
        Clan* raider = Clan::clanWithIndexIfAny(raided->otherClan);
        const Raid* answered = raider ? us.mostRecentRaidVs(*raider) : nullptr;
        if (raider && (!answered || answered->when < raided->when) && us.clansWeCanRaid().contains(raider) &&
            us.warriors() >= warriorsWanted && us.horses() >= kCarefulMargin * horsesNeeded &&
            raidClan(type_Raid, *raider, QStringLiteral("to answer their raid on us")))
            return true;
    }
    if (us.horses() < kCarefulMargin * horsesNeeded &&
        because(QStringLiteral("our horses are down to %1; the clan needs %2").arg(us.horses()).arg(horsesNeeded),
                [this] { return sendCaravan([](const Clan& clan) { return clan.hasHorses(); }); }))
        return true;
    if (us.warriors() < warriorsWanted &&
        because(QStringLiteral("we have %1 warriors; a clan keeps %2").arg(us.warriors()).arg(warriorsWanted),
                [this, warriorsWanted] { return raiseWarriors(warriorsWanted, kCarefulFewestRecruits); }))
        return true;
    // Walls make the clan a harder target: the neighbours raid a fortified clan less often.
    if (buildFortification(kCarefulGoodsAfterWorks)) return true;
    if (us.herds() < kCarefulMargin * herdsNeeded &&
        because(QStringLiteral("our herds are down to %1; the clan needs %2").arg(us.herds()).arg(herdsNeeded), [this] {
            return (PlayerClan::playerClan()->horses() >= kCarefulMargin * Game::integerVariable(kMinimumViableHorses) &&
                    raid(type_CattleRaid)) ||
                   sendCaravan();
        }))
        return true;
    if (us.currentOmen() != 0 && m_game.time() - us.lastSacrifice() > kCarefulSacrificeTurns) {
        const ConcernPtr omen = Concern::omenWithID(us.currentOmen());
        if (omen && omen->isNegative() && because(QStringLiteral("against the bad omen"), [this] { return sacrifice(); })) return true;
    }
    if (us.sick() > 0 && us.templeSizeFor(kDecisionHealingDeity) == 0 && us.canImproveTemple(kDecisionHealingDeity) == 1 &&
        because(QStringLiteral("%1 of our people are sick").arg(us.sick()), [this] { return buildHolyPlace(); }))
        return true;
    if (m_game.time() - us.lastDistantExploration() >= kCarefulTurnsBetweenDistantParties &&
        because(us.lastDistantExploration() > 0 ? QStringLiteral("we have sent nobody beyond our lands for %1 years")
                                                      .arg((m_game.time() - us.lastDistantExploration()) / kTurnsPerYear)
                                                : QStringLiteral("we have never sent anybody beyond our lands"),
                [this] { return sendExplorersAfar(); }))
        return true;

    // An emissary goes where goodwill is wanting and there is a reason to go now, one at a time;
    // an exploring party too goes only while no other is out.
    const auto away = [this](int kind) {
        const QList<QueueItemPtr>& items = m_game.queue().items();
        return std::any_of(items.cbegin(), items.cend(), [kind](const QueueItemPtr& item) { return item->type() == kind; });
    };
    const auto wantsEmissary = [&us, this](const Clan& clan) {
        if (!WantsGoodwill(clan)) return false;
        if (clan.visitsByEmissary() == 0 || clan.haveFeud()) return true;
        const Raid* raid = us.mostRecentRaidBy(clan);
        return raid && m_game.time() - raid->when <= kCarefulGrudgeTurns;
    };

    // Nothing presses: the other decisions in a drawn order, the first that can be taken of the
    // few the season's thoughts turn to; none of them, and the season passes.
    QList<Kind> others{Kind::Emissary, Kind::Venture, Kind::HolyPlace, Kind::Exploration, Kind::Caravan, Kind::Sacrifice, Kind::Ritual};
    for (qsizetype i = others.size() - 1; i > 0; --i) others.swapItemsAt(i, pick(0, int(i)));
    others.resize(kCarefulChoicesWeighed);
    for (const Kind other : others) {
        bool taken = false;
        switch (other) {
        case Kind::Emissary:
            taken = us.goods() / kCarefulGiftGoodsShare >= kCarefulFewestGiftGoods && !away(type_DiplomaticMission) && sendEmissary(wantsEmissary);
            break;
        case Kind::Venture: taken = startVenture(); break;
        case Kind::HolyPlace: taken = buildHolyPlace(); break;
        case Kind::Exploration: taken = !away(type_ExplorationMission) && sendExplorers(); break;
        case Kind::Caravan:
            taken = us.tradingPartners() < us.maxTradingPartners() && sendCaravan(WantsTradingRoad, goal_EstablishRoute);
            break;
        case Kind::Sacrifice: taken = sacrifice(); break;
        case Kind::Ritual: taken = performRitual(); break;
        default: break;
        }
        if (taken) return true;
    }
    HeadlessDecision pass{Kind::Pass};
    pass.story = QStringLiteral("We let the season pass: nothing we weighed could be done.");
    record(pass);
    return false;
}

void HeadlessTurnDriver::allotSacredTimeMagic()
{
    PlayerClan* clan = PlayerClan::playerClan();
    if (!clan || m_game.winLose() != 0) return;
    // The areas by number, with how often the chooser draws each: health, then the fields and
    // the pastures that feed the clan, weigh most.
    constexpr std::pair<int, int> kAreas[] = {{1, 4}, {2, 3}, {3, 1}, {4, 1}, {5, 1}, {6, 8}, {7, 1}, {8, 1}, {9, 1}, {10, 1}};
    // The levels are set by the rule the Sacred Time screen's checkboxes use.
    const int budget = SacredTimeMagic::allottable(*clan);
    for (;;) {
        // A level costs as many points as its number; the areas the clan can still raise.
        QList<std::pair<int, int>> open;
        int total = 0;
        for (const auto& [area, weight] : kAreas) {
            const int level = clan->sacredTimeMagic(area);
            if (level < SacredTimeMagic::capOf(m_game, area) && SacredTimeMagic::canRaiseTo(*clan, area, level + 1)) {
                open.append({area, weight});
                total += weight;
            }
        }
        if (open.isEmpty()) break;
        int roll = pick(1, total);
        for (const auto& [area, weight] : open) {
            if (roll > weight) {
                roll -= weight;
                continue;
            }
            SacredTimeMagic::setLevel(m_game, *clan, area, clan->sacredTimeMagic(area) + 1, budget);
            break;
        }
    }
    QStringList levels;
    QStringList words;
    for (const auto& [area, weight] : kAreas) {
        if (clan->sacredTimeMagic(area) <= 0) continue;
        levels.append(QStringLiteral("%1=%2").arg(area).arg(clan->sacredTimeMagic(area)));
        words.append(QStringLiteral("%1 to %2").arg(clan->sacredTimeMagic(area)).arg(Clan::sacredTimeAreaName(area)));
    }
    HeadlessDecision magic{Kind::Magic, levels.join(QLatin1Char(' '))};
    magic.story = words.isEmpty() ? QStringLiteral("At Sacred Time the clan had no magic to give to the year.")
                                  : QStringLiteral("At Sacred Time the clan gave its magic to the year: %1.").arg(words.join(QStringLiteral(", ")));
    record(magic);
}

bool HeadlessTurnDriver::raiseWarriors(int goal, int fewest)
{
    PlayerClan& us = *PlayerClan::playerClan();
    const int present = us.warriors();
    // The dialog's slider: room for more as the clan can keep and its goods pay, recruited from
    // the clan.
    const int room = WarDecisions::mostWarriors(us, false) - present;
    const int wanted = (goal > 0 ? goal : Game::integerVariable(kMedianWarriors)) - present;
    if (room < 1 || wanted < 1 || std::min(room, wanted) < fewest) return false;
    const int target = present + std::min(room, wanted);
    const QString result = us.changeWarriorsTo(target, true, false, false, false);
    Log::message(QStringLiteral("headless turn: warriors %1 -> %2: %3").arg(present).arg(target).arg(result));
    HeadlessDecision muster{Kind::Warriors, QString::number(us.warriors())};
    muster.story = QStringLiteral("We raised warriors: %1 now, from %2.").arg(us.warriors()).arg(present);
    record(muster);
    return true;
}

bool HeadlessTurnDriver::fillChiefsSeat()
{
    PlayerClan& us = *PlayerClan::playerClan();
    RingDecisions::WorkingRing ring = RingDecisions::currentRing(us);
    const auto seated = [&us](int index) {
        const Person* person = index >= 1 ? us.findPerson(index) : nullptr;
        return person && person->isInClan() && !person->isDead();
    };
    if (seated(ring[0])) return false;
    // Who may sit on the council, the likeliest chiefs first (by index among equals).
    QList<const Person*> eligible;
    for (const Person* leader : us.leaders())
        if (leader->isInClan() && !leader->isDead() && leader->location() != loc_Child && leader->ineligible() == 0) eligible.append(leader);
    std::stable_sort(eligible.begin(), eligible.end(), [](const Person* a, const Person* b) { return a->chieflike() > b->chieflike(); });
    const auto chief = std::find_if(eligible.cbegin(), eligible.cend(), [](const Person* p) { return p->ineligibleChief() == 0; });
    if (chief == eligible.cend()) return false;
    // Seats of people no longer there are empty; the chief's seat takes the likeliest chief, and
    // the empty seats the likeliest of the others, as the dialog's marks would.
    for (int& seat : ring)
        if (seat != RingDecisions::kVacantSeat && !seated(seat)) seat = RingDecisions::kVacantSeat;
    RingDecisions::chiefChecked(ring, (*chief)->index(), true);
    for (const Person* leader : std::as_const(eligible))
        if (RingDecisions::seatOf(ring, leader->index()) < 0) RingDecisions::ringChecked(us, ring, leader->index(), true);
    if (!RingDecisions::canReorganize(us, ring)) return false;
    RingDecisions::reorganize(us, ring);
    HeadlessDecision council{Kind::Council, QString::number((*chief)->index())};
    council.story = QStringLiteral("The chief's seat stood empty: the council seated %1 as chief.").arg((*chief)->name());
    record(council);
    return true;
}

bool HeadlessTurnDriver::buildFortification(int goodsKept)
{
    PlayerClan& us = *PlayerClan::playerClan();
    // The chapter's works in their order: the first not yet built, when the goods pay for it.
    for (const QVariant& entry : m_game.chapter().fortData()) {
        const QVariantMap work = entry.toMap();
        const int bit = work.value(QStringLiteral("fort")).toInt();
        if (bit <= 0 || (us.fortifications() & bit) != 0) continue;
        const int cost = us.fortificationCost(bit);
        if (cost < 0 || us.goods() - cost < goodsKept) return false;
        us.buildFortification(bit);
        const QString name = work.value(QStringLiteral("name")).toString();
        HeadlessDecision built{Kind::Fortification, QString::number(bit)};
        built.story = QStringLiteral("We built a %1 for %2.").arg(name.isEmpty() ? QStringLiteral("fortification") : name.toLower(),
                                                                 StoryCount(cost, "good", "goods"));
        record(built);
        return true;
    }
    return false;
}

bool HeadlessTurnDriver::startVenture()
{
    PlayerClan& us = *PlayerClan::playerClan();
    std::vector<std::shared_ptr<const Venture>> open;
    for (const std::shared_ptr<const Venture>& venture : us.availableVentures())
        if (!us.ventureIsInEffect(venture->ventureID()) && us.canNowPerformVentureWithID(venture->ventureID()) &&
            us.canPerformVenture(*venture, nullptr))
            open.push_back(venture);
    if (open.empty()) return false;
    const std::shared_ptr<const Venture> venture = pickFrom(open);
    // The dialog's default leader: the best in the venture's skill among those who may lead it.
    us.bestSkill(venture->skill(), VentureDecisions::leaderType(*venture));
    const int leader = us.bestPerson();
    if (leader < 1) return false;
    const QString report = VentureDecisions::start(us, venture, leader);
    if (!report.isEmpty()) Log::message(QStringLiteral("headless turn: venture %1: %2").arg(venture->ventureID(), report));
    HeadlessDecision begun{Kind::Venture, venture->ventureID()};
    begun.story = QStringLiteral("We began the venture %1, led by %2.").arg(venture->name().isEmpty() ? venture->ventureID() : venture->name(), StoryPerson(leader));
    record(begun);
    return true;
}

bool HeadlessTurnDriver::sacrifice()
{
    PlayerClan& us = *PlayerClan::playerClan();
    const QList<int> deities = validDeitiesWhere(
        [&](int deity) { return us.deityKnown(deity) && !m_game.magicForDeity(deity, screen_Sacrifice).isEmpty(); });
    if (deities.isEmpty()) return false;
    const int deity = pickFrom(deities);
    // The effects the dialog lets the player choose.
    QList<QVariantMap> effects;
    for (const QVariantMap& effect : m_game.magicForDeity(deity, screen_Sacrifice)) {
        const QString name = effect.value(QStringLiteral("name")).toString();
        QString key = effect.value(QStringLiteral("key")).toString();
        if (key.isEmpty()) key = name;
        const int level = us.levelOfMagic(key);
        if (level == -1 || level == -10) continue;
        if (name == QLatin1String("Mysteries") && !us.mysteriesRemainFor(deity, true)) continue;
        if (deity == kDecisionHealingDeity && ((key == QLatin1String("Curing") && us.sick() < 1) || (key == QLatin1String("Healing") && us.wounded() < 1)))
            continue;
        effects.append(effect);
    }
    if (effects.isEmpty()) return false;
    const QVariantMap effect = pickFrom(effects);
    const int most = Game::integerVariable(kSacrificeMax);
    const int goods = pick(0, std::max(0, std::min(most, us.goods())) / 2);
    const int herds = keepsHerds() ? 0 : pick(0, std::max(0, std::min(most, us.herds())) / 4);
    if (goods + herds < 1) return false;
    const QString text = us.performSacrifice(deity, effect, goods, herds);
    Log::message(QStringLiteral("headless turn: sacrifice to %1: %2").arg(deity).arg(text));
    HeadlessDecision offered{Kind::Sacrifice, QString::number(deity), effect.value(QStringLiteral("name")).toString()};
    offered.story = QStringLiteral("We sacrificed %1 and %2 to %3 for %4.")
                        .arg(StoryCount(goods, "good", "goods"), StoryCount(herds, "cow", "cattle"), m_game.nameOfDeity(deity, false),
                             effect.value(QStringLiteral("name")).toString());
    record(offered);
    return true;
}

bool HeadlessTurnDriver::performRitual()
{
    PlayerClan& us = *PlayerClan::playerClan();
    if (us.wasRitualPerformedThisYear()) return false;
    QList<int> myths;
    for (auto it = m_game.chapter().allMyths().cbegin(); it != m_game.chapter().allMyths().cend(); ++it)
        if (!it.value().script.isEmpty() && us.canPerformRitualForMyth(int(it.key()))) myths.append(int(it.key()));
    if (myths.isEmpty()) return false;
    const int myth = pickFrom(myths);
    // The ritual's scene is queued to run at once: the turn's dispatch plays it.
    const QString scene = us.beginRitualForMyth(myth);
    if (scene.isNull()) return false;
    HeadlessDecision ritual{Kind::Ritual, QString::number(myth)};
    const QString mythName = m_game.chapter().allMyths().value(myth).name;
    ritual.story = mythName.isEmpty() ? QStringLiteral("We began the ritual of myth %1 (the chapter gives it no name).").arg(myth)
                                      : QStringLiteral("We began the ritual of the myth %1.").arg(mythName);
    record(ritual);
    return true;
}

QList<int> HeadlessTurnDriver::validDeitiesWhere(const std::function<bool(int)>& test) const
{
    QList<int> deities;
    for (auto it = m_game.allDeities().cbegin(); it != m_game.allDeities().cend(); ++it)
        if (m_game.validDeity(it.key()) && test(it.key())) deities.append(it.key());
    return deities;
}

int HeadlessTurnDriver::defaultLeader(int skill) const
{
    PlayerClan& clan = *PlayerClan::playerClan();
    clan.bestSkill(skill, kMissionLeader);
    const int leader = clan.bestPerson();
    const Person* person = leader >= 1 ? clan.personWithIndex(leader) : nullptr;
    if (!person) return -1;
    // The dialogs offer only leaders that no script keeps at home.
    if (!clan.leaderIsAvailableForType(*person, 0, var_missionExclusion, QString())) return -1;
    return leader;
}

bool HeadlessTurnDriver::raid(int kind)
{
    PlayerClan& us = *PlayerClan::playerClan();
    const QList<Clan*> targets = kind == type_Raid ? us.clansWeCanRaid() : us.clansWeCanHerdRaid();
    if (targets.isEmpty()) return false;
    if (us.warriors() * kRaidWarriorsShare < Game::integerVariable(kMedianWarriors)) return false;
    // Nobody to lead the warriors: every leader is away or kept at home by a scene.
    if (us.warLeader() < 1) return false;
    Clan& target = *pickFrom(targets);
    return raidClan(kind, target, StoryRaidReason(target));
}

bool HeadlessTurnDriver::raidClan(int kind, Clan& target, const QString& reason)
{
    PlayerClan& us = *PlayerClan::playerClan();
    if (us.warLeader() < 1) return false;
    // The dialog's sliders: the recommended warriors, elite and regulars sharing the horses.
    const RaidDecisions::RaidLimits limits = RaidDecisions::raidLimits(us, kind);
    int elite = std::min(limits.elite, limits.eliteMax);
    int regular = std::min(limits.regular, limits.regularMax);
    shareMounts(us.horses() - 1 - kRaidHorsesMargin * Game::integerVariable(kMinimumViableHorses), elite, regular);
    if (elite + regular < 1) return false;
    Game::setVariableToClan(var_otherClan, &target);
    Game::setVariableToInteger(var_helperClan, 0);
    Game::setVariableToInteger(var_chosenElite, elite);
    Game::setVariableToInteger(var_chosenRegular, regular);

    HeadlessDecision decision{kind == type_Raid ? Kind::Raid : Kind::HerdRaid, QString::number(target.index())};
    const QString label = QStringLiteral("our %1 on %2").arg(kind == type_Raid ? QStringLiteral("raid") : QStringLiteral("herd raid"),
                                                           StoryClan(&target));
    const QString told = QStringLiteral("We %1 %2, %3, with %4 and %5")
                             .arg(kind == type_Raid ? QStringLiteral("raided") : QStringLiteral("raided the herds of"), StoryClan(&target),
                                  reason, StoryCount(elite, "elite warrior", "elite warriors"),
                                  StoryCount(regular, "regular", "regulars"));
    const RaidDecisions::Arrival arrival = RaidDecisions::sendRaid(kind, target, elite, regular, nullptr);
    if (arrival != RaidDecisions::Arrival::Arrived) {
        // Not fought: the scene that says how it went is dispatched with the turn.
        decision.outcome.result = arrival == RaidDecisions::Arrival::HerdsTaken ? RaidOutcome::Result::HerdsTaken
                                  : arrival == RaidDecisions::Arrival::Withdrew ? RaidOutcome::Result::Withdrew
                                                                                 : RaidOutcome::Result::TurnedBack;
        decision.story = QStringLiteral("%1: %2.").arg(told, decision.outcome.story());
        record(decision);
        return true;
    }
    Log::message(QStringLiteral("headless turn: raiding %1").arg(m_game.battle()->description()));
    decision.outcome = fightBattle(label);
    decision.story = QStringLiteral("%1: %2.").arg(told, decision.outcome.story());
    record(decision);
    return true;
}

HeadlessTurnDriver::Visit HeadlessTurnDriver::visitorFor(int skill, const std::function<bool(const Clan&)>& to)
{
    QList<Clan*> clans = PlayerClan::playerClan()->clansDebuted();
    if (to) clans.removeIf([&to](const Clan* clan) { return !to(*clan); });
    if (clans.isEmpty()) return {};
    Clan* target = pickFrom(clans);
    const int leader = defaultLeader(skill);
    if (leader < 1) return {};
    return {target, leader};
}

HeadlessTurnDriver::Escort HeadlessTurnDriver::missionEscort(int eliteWanted, int regularWanted, int mostRegulars) const
{
    const PlayerClan& us = *PlayerClan::playerClan();
    Escort escort{std::min(eliteWanted, us.warriors()), std::min(regularWanted, std::min(us.musterFor(kDoOffensiveBattle), mostRegulars))};
    shareMounts(us.horses() - 1, escort.elite, escort.regular);
    return escort;
}

bool HeadlessTurnDriver::sendEmissary(const std::function<bool(const Clan&)>& to)
{
    PlayerClan& us = *PlayerClan::playerClan();
    const auto [chosen, leader] = visitorFor(skill_Diplomacy, to);
    if (!chosen) return false;
    Clan& target = *chosen;
    const Escort escort = missionEscort(us.recommendedEliteFor(type_DiplomaticMission), us.recommendedRegularFor(type_DiplomaticMission),
                                        MissionDecisions::kMaximumEmissaryRegulars);
    if (escort.elite + escort.regular < MissionDecisions::kMinimumEmissaryEscort) return false;
    // Gifts: some of what the sliders allow; a careful player's are enough to be remembered and
    // never more than the clan can spare.
    const int cap = Game::integerVariable(kDecisionWealthMax);
    const bool careful = m_mode == kAnswersCareful;
    const int goods = careful ? std::clamp(us.goods() / kCarefulGiftGoodsShare, 0, cap) : pick(0, std::max(0, std::min(cap, us.goods())) / 2);
    const int herds = keepsHerds() ? 0
                      : careful ? std::clamp(us.herds() / kCarefulGiftHerdsShare, 0, cap)
                                : pick(0, std::max(0, std::min(cap, us.herds() / 5)) / 2);
    Game::setVariableToClan(var_otherClan, &target);
    Game::setVariableToInteger(var_chosenElite, escort.elite);
    Game::setVariableToInteger(var_chosenRegular, escort.regular);
    Game::setVariableToInteger(var_chosenGoods, goods);
    Game::setVariableToInteger(var_chosenHerds, herds);
    Game::setVariableToInteger(var_chosenHorses, 0);

    HeadlessDecision sent{Kind::Emissary, QString::number(target.index())};
    sent.story = QStringLiteral("We sent %1 as our emissary to %2, with %3 and %4 as gifts and %5 as escort.")
                     .arg(StoryPerson(leader), StoryClan(&target), StoryCount(goods, "good", "goods"), StoryCount(herds, "cow", "cattle"),
                          StoryCount(escort.elite + escort.regular, "warrior", "warriors"));
    MissionDecisions::sendEmissary(target, leader, escort.elite, escort.regular, goods, herds, 0);
    record(sent);
    return true;
}

bool HeadlessTurnDriver::sendCaravan(const std::function<bool(const Clan&)>& to, int goalWanted)
{
    PlayerClan& us = *PlayerClan::playerClan();
    const auto [chosen, leader] = visitorFor(skill_Bargaining, to);
    if (!chosen) return false;
    Clan& target = *chosen;
    // What the dialog would let it carry: horses when the clan runs short of them and the
    // target keeps some, else goods for herds, herds for goods, or a trade route.
    int goal = goal_EstablishRoute;
    const bool shortOfHorses = us.horses() < kRaidHorsesMargin * Game::integerVariable(kMinimumViableHorses);
    if (goalWanted != 0) {
        goal = goalWanted;
    } else if (keepsHerds()) {
        // The careful player sells no cattle while the herds are short, and buys them with goods;
        // short of horses, it sends no caravan that could not bring some back, since the
        // caravan's own horses would only leave the clan shorter.
        if (shortOfHorses) {
            if (!target.hasHorses() || us.goods() <= kGoodsToSell) return false;
            goal = goal_SellGoods | goal_BuyHorses;
        } else if (us.goods() > kGoodsToSell) {
            goal = goal_SellGoods | goal_BuyCattle;
        }
    } else if (shortOfHorses && target.hasHorses()) {
        goal = (us.goods() > kGoodsToSell ? goal_SellGoods : goal_SellCattle) | goal_BuyHorses;
    } else if (us.goods() > kGoodsToSell && pick(0, 1) == 1) {
        goal = goal_SellGoods | goal_BuyCattle;
    } else if (us.herds() > kHerdsToSell && pick(0, 1) == 1) {
        goal = goal_SellCattle | goal_BuyGoods;
    }
    const Escort escort = missionEscort(us.recommendedEliteFor(type_TradeMission), us.recommendedRegularFor(type_TradeMission),
                                        std::numeric_limits<int>::max());
    Game::setVariableToClan(var_otherClan, &target);

    const int size = pick(CaravanDecisions::kSmallCaravan, CaravanDecisions::kLargeCaravan);
    HeadlessDecision sent{Kind::Caravan, QString::number(target.index())};
    sent.story = QStringLiteral("We sent a caravan to %1 to %2, led by %3.").arg(StoryClan(&target), StoryGoal(goal), StoryPerson(leader));
    CaravanDecisions::sendCaravan(target, goal, leader, escort.elite, escort.regular, size, nullptr);
    record(std::move(sent));
    return true;
}

bool HeadlessTurnDriver::sendExplorers()
{
    PlayerClan& us = *PlayerClan::playerClan();
    const QVariantList goals = m_game.forayGoals();
    if (goals.isEmpty()) return false;
    const int leader = defaultLeader(skill_Combat);
    if (leader < 1) return false;
    // A party that looks around the clan's own lands: the at-home form of the chapter's goal.
    const int goal = pickFrom(goals).toInt() + goal_ForayAtHome;
    const Escort escort = missionEscort(kExplorersElite, kExplorersRegular, std::numeric_limits<int>::max());
    const QPointF home = us.center();

    HeadlessDecision sent{Kind::Exploration, QString::number(goal)};
    sent.story = QStringLiteral("We sent an exploring party to %1 around our lands, led by %2.").arg(StoryGoal(goal - goal_ForayAtHome), StoryPerson(leader));
    MissionDecisions::sendExploringParty(goal, leader, escort.elite, escort.regular,
                                         QPoint(int(home.x()), int(home.y())));
    record(sent);
    return true;
}

bool HeadlessTurnDriver::sendExplorersAfar()
{
    PlayerClan& us = *PlayerClan::playerClan();
    if (!m_game.forayGoals().contains(QVariant(int(goal_Explore)))) return false;
    // The nearest hex a party may explore that is not explored yet and lies outside the clan's
    // lands (first in row order among equals).
    const QPointF home = us.center();
    const WorldMap& map = *WorldMap::sharedMap();
    std::optional<QPointF> nearest;
    qreal nearestDistance = 0;
    for (qint32 row = 0; row < MapHex::rows(); ++row) {
        for (qint32 column = 0; column < MapHex::columns(); ++column) {
            if (!MapHex::isAccessibleRow(row, column) || MapHex::isExploredRow(row, column) || MapHex::isDeadRow(row, column)) continue;
            const QPointF point = MapHex::centerOfHex({row, column});
            if (MissionDecisions::missionGoalFor(goal_Explore, true, map.clanAtPoint(point), point) != goal_Explore) continue;
            const qreal distance = QLineF(home, point).length();
            if (!nearest || distance < nearestDistance) {
                nearest = point;
                nearestDistance = distance;
            }
        }
    }
    if (!nearest) return false;
    // The leader the exploration map offers first, and the escort of the at-home parties.
    const int leader = defaultLeader(MissionDecisions::preselectionSkillForGoal(goal_Explore));
    if (leader < 1) return false;
    const Escort escort = missionEscort(kExplorersElite, kExplorersRegular, std::numeric_limits<int>::max());
    const QPoint destination(int(nearest->x()), int(nearest->y()));
    if (!MissionDecisions::canSendExploringParty(goal_Explore, leader, destination, escort.elite, escort.regular)) return false;

    const MapZone* zone = map.zoneAtPoint(destination);
    const QString direction = WorldMap::directionFrom(home, destination);
    HeadlessDecision sent{Kind::Exploration, QString::number(goal_Explore)};
    sent.story = QStringLiteral("We sent an exploring party beyond our lands, to the %1%2, led by %3.")
                     .arg(direction, zone && !zone->hasFlag(kZoneImageOptional) ? QStringLiteral(" (%1)").arg(zone->name()) : QString(),
                          StoryPerson(leader));
    MissionDecisions::answerForayConcerns(goal_Explore, goal_Explore);
    MissionDecisions::sendExploringParty(goal_Explore, leader, escort.elite, escort.regular, destination);
    record(sent);
    return true;
}

bool HeadlessTurnDriver::buildHolyPlace()
{
    PlayerClan& us = *PlayerClan::playerClan();
    const QList<int> deities = validDeitiesWhere([&us](int deity) { return us.canImproveTemple(deity) == 1; });
    if (deities.isEmpty()) return false;
    // The healer's holy place first: it cures the sick that every clan gathers.
    const int deity = deities.contains(kDecisionHealingDeity) && us.templeSizeFor(kDecisionHealingDeity) == 0
                          ? kDecisionHealingDeity
                          : pickFrom(deities);
    const int size = us.templeSizeFor(deity) + 1;
    us.changeTempleSize(size, deity);
    HeadlessDecision built{Kind::HolyPlace, QString::number(deity), QString::number(size)};
    built.story = size == 1 ? QStringLiteral("We built a shrine to %1.").arg(m_game.nameOfDeity(deity, false))
                            : QStringLiteral("We enlarged the holy place of %1 to size %2.").arg(m_game.nameOfDeity(deity, false)).arg(size);
    if (deity == kDecisionHealingDeity && size == 1) built.story += QStringLiteral(" Its priests cure the sick.");
    record(built);
    return true;
}
