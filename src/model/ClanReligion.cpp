// A clan's religion: the level of each blessing (those that come and go with a temple
// included), temple sizes, hit points and costs, whether a temple can be improved, myth
// knowledge and the lists built from it, and the ten magic areas.
#include "model/Clan.h"

#include "utilities/BlessingRecord.h"
#include "script/Chapter.h"
#include "game/ConcernTypes.h"
#include "utilities/DataRecord.h"
#include "model/ModelWorld.h"
#include "game/Treasure.h"

#include <algorithm>

namespace {

// The screen whose blessings temples grant, and the one that lists every blessing of a deity.
constexpr int kMagicScreen = 2;
constexpr int kReligionSacrificeScreen = 25;
// A level that temples grant: active for good.
constexpr int kTempleBlessingLevel = 200;
// A blessing's "priority" when it has none: never granted by a temple.
constexpr int kNoTemplePriority = 99;

// Temple sizes 0 ... 3: worship points a temple of that size takes in all, and what building
// it costs.
struct TempleSize {
    int worshipPoints;
    int goods;
    int herds;
};
// Worship points are totals, but goods and herds are the price of one step: going from size 1 to 2
// takes 12 - 5 = 7 more points and the full 50 goods and 5 herds.
constexpr TempleSize kTempleSizes[] = {{0, 0, 0}, {5, 10, 2}, {12, 50, 5}, {25, 100, 11}};
constexpr int kLargestTempleSize = 3;
// A size the player clan's rules use that no temple building counts as the largest.
constexpr int kUncountedTempleSize = 4;

// The ten magic areas: the slot, the concern that weighs on it, and the treasure skill added.
struct MagicArea {
    int slot;
    int concern;
    const char* treasureSkill;
};
// areaMagic finds a row by slot - 1, so the rows must stay in slot order without gaps. A null
// skill means treasures add nothing to that area.
constexpr MagicArea kMagicAreas[] = {
    {1, concern_FieldsMagicStress, nullptr},      {2, concern_PasturesMagicStress, nullptr},
    {3, concern_WildsMagicStress, nullptr},       {4, concern_CraftsMagicStress, nullptr},
    {5, concern_HarmonyMagicStress, nullptr},     {6, concern_HealthMagicStress, nullptr},
    {7, concern_ExploringMagicStress, "exploringMagic"}, {8, concern_RitualMagicStress, nullptr},
    {9, concern_DiplomacyMagicStress, "diplomacyMagic"}, {10, concern_WarMagicStress, nullptr},
};

const Chapter& chapter()
{
    const Chapter* definition = ModelWorld::shared().chapter();
    VH_ASSERT(definition != nullptr, QStringLiteral("religion needs the chapter"));
    return *definition;
}

bool validDeity(int deity)
{
    const Chapter* definition = ModelWorld::shared().chapter();
    return definition && definition->infoForDeity(deity) != nullptr;
}

int templeWorshipPoints(int size) { return kTempleSizes[qBound(0, size, kLargestTempleSize)].worshipPoints; }

}  // namespace

// --- Blessings -----------------------------------------------------------------------------------

int Clan::blessingLevel(int index) const
{
    VH_ASSERT(index >= 0 && index < kBlessingCount, QStringLiteral("blessing index %1").arg(index));
    return m_blessings[index];
}

void Clan::setBlessingLevel(int index, int level)
{
    VH_ASSERT(index >= 0 && index < kBlessingCount, QStringLiteral("blessing index %1").arg(index));
    m_blessings[index] = level;
}

// Gives the stored level, so a countdown shows its turns left, and -1 rather than an assertion for
// a name the world doesn't list.
int Clan::blessingLevelNamed(const QString& name) const
{
    const int index = ModelWorld::shared().indexOfBlessing(name);
    return index >= 0 && index < kBlessingCount ? m_blessings[index] : -1;
}

// The index is tested first because levelOfMagic asserts on a name the world doesn't list.
bool Clan::blessingActive(const QString& name) const
{
    return ModelWorld::shared().indexOfBlessing(name) >= 0 && levelOfMagic(name) > 0;
}

bool Clan::blessingKnown(const QString& name) const
{
    return ModelWorld::shared().indexOfBlessing(name) >= 0 && levelOfMagic(name) >= 0;
}

namespace {

int blessingIndex(const QString& name)
{
    const int index = ModelWorld::shared().indexOfBlessing(name);
    VH_ASSERT(index >= 0 && index < kBlessingCount, QStringLiteral("Unknown blessing %1").arg(name));
    return index;
}

}  // namespace

// Below 0 means not known, 0 known but not active, 1 to 99 the turns left, and 100 or more active
// without a countdown. A countdown reads as 100 here: a stored 7 gives 100, a stored 200 stays
// 200.
int Clan::levelOfMagic(const QString& name) const
{
    const int level = m_blessings[blessingIndex(name)];
    return level >= 1 && level <= 99 ? 100 : level;
}

void Clan::setMagic(const QString& name, int level) { m_blessings[blessingIndex(name)] = level; }

int Clan::levelOfBlessing(const QVariantMap& blessing) const { return levelOfMagic(blessingID(blessing)); }

void Clan::setBlessing(const QVariantMap& blessing, int level) { setMagic(blessingID(blessing), level); }

void Clan::trackTransientBlessing(const QString& name, int turns)
{
    int& level = m_blessings[blessingIndex(name)];
    // A new countdown replaces a running one: 3 turns left and a call with 5 give 5. Levels of 100
    // and more stay, so a temple's blessing isn't cut short. advanceTurn counts down only 1 to 99,
    // so turns must stay in that range.
    if (level <= 99) level = turns;
}

// Counts blessings at level 0 or above, active or not; with permanent set, only those on the
// screen that temples draw from.
int Clan::blessingsKnownFor(int deity, bool permanent) const
{
    int known = 0;
    for (const QVariantMap& blessing : chapter().magicForDeity(deity, permanent ? kMagicScreen : kReligionSacrificeScreen))
        if (levelOfBlessing(blessing) >= 0) ++known;
    return known;
}

QString Clan::nextBlessingFor(int deity, bool allowUnknown) const
{
    VH_ASSERT(validDeity(deity), QStringLiteral("[game validDeity: aDeity]"));
    const QList<QVariantMap> blessings = chapter().magicForDeity(deity, kMagicScreen);
    const auto lowestPriority = [&](const std::function<bool(int level)>& eligible) -> QString {
        const QVariantMap* best = nullptr;
        int bestPriority = kNoTemplePriority;
        for (const QVariantMap& blessing : blessings) {
            const int priority = int32FromProto(blessing, QStringLiteral("priority"), kNoTemplePriority);
            // The strict comparison lets the first listed blessing win a tie and shuts out
            // priority 99, written or missing. Of priorities 3, 1 and 99, all eligible, 1 is
            // chosen.
            if (priority < bestPriority && eligible(levelOfBlessing(blessing))) {
                best = &blessing;
                bestPriority = priority;
            }
        }
        return best ? blessingID(*best) : QString();
    };
    QString next = lowestPriority([](int level) { return level == 0; });
    // Only when no known, inactive blessing is left does this pass take unknown ones (below 0) or
    // active ones up to 100, so a countdown can become permanent. A temple's 200 is passed over,
    // and a null string means nothing was found.
    if (next.isNull() && allowUnknown) next = lowestPriority([](int level) { return level <= 100; });
    return next;
}

// --- Temples ----------------------------------------------------------------------------------------

int Clan::templeSize(int deity) const
{
    VH_ASSERT(validDeity(deity), QStringLiteral("templeSize: %1 deity not valid").arg(deity));
    return m_templeSize.value(deity);
}

// Blessings follow the size reached, and a call that builds grants one: a jump from 0 to 2 grants
// one blessing, not two. An unchanged size returns early, so repeating a call grants nothing more.
void Clan::setTempleSize(int size, int deity, bool cost)
{
    VH_ASSERT(validDeity(deity), QStringLiteral("[game validDeity: aDeity]"));
    const int old = templeSize(deity);
    if (old == size) return;
    m_templeSize.insert(deity, size);
    // Only growth costs, and only the new size's row is charged: 0 to 2 costs 50 goods, not 10 +
    // 50.
    if (old < size && cost) expendCostsToBuild(size);

    const QList<QVariantMap> blessings = chapter().magicForDeity(deity, kMagicScreen);
    const auto grantNext = [&](const char* building) {
        const QString next = nextBlessingFor(deity, true);
        VH_ASSERT(!next.isNull(), QStringLiteral("there is a blessing for %1 %2").arg(deity).arg(QLatin1String(building)));
        setMagic(next, kTempleBlessingLevel);
    };
    // Goes by the order of the chapter's list, not by priority. Level 0 keeps the blessing known,
    // so nextBlessingFor can offer it again.
    const auto takeFirstActive = [&]() {
        for (const QVariantMap& blessing : blessings) {
            if (levelOfBlessing(blessing) < 1) continue;
            setBlessing(blessing, 0);
            return;
        }
    };
    switch (size) {
    case 0:
        // Temporary blessings on this screen end too. Levels below 0 are left alone, or unknown
        // blessings would become known.
        for (const QVariantMap& blessing : blessings)
            if (levelOfBlessing(blessing) > 0) setBlessing(blessing, 0);
        break;
    case 1:
        if (old == 2) takeFirstActive();
        else grantNext("shrine");
        break;
    case 2:
        if (old == 3) takeFirstActive();
        else grantNext("temple");
        break;
    case 3:
        grantNext("great temple");
        break;
    default:
        break;
    }
}

// A deity whose temple is gone is still listed, since setTempleSize stores size 0 and keeps the
// entry.
QList<int> Clan::templeDeities() const
{
    QList<int> deities = m_templeSize.keys();
    std::sort(deities.begin(), deities.end());
    return deities;
}

int Clan::largestTemple() const
{
    int largest = 0;
    for (int size : m_templeSize)
        if (size >= 1 && size != kUncountedTempleSize) largest = qMax(largest, size);
    return largest;
}

// Stores the points unclamped and leaves the temple's size alone, unlike setTempleHitPoints.
void Clan::setTempleHPFor(int deity, int points)
{
    if (!m_templeHP) m_templeHP.emplace();
    m_templeHP->insert(deity, points);
}

int Clan::templeHitPoints(int deity) const
{
    VH_ASSERT(validDeity(deity), QStringLiteral("templeSize: %1 deity not valid").arg(deity));
    VH_ASSERT(m_templeHP.has_value(), QStringLiteral("templeHP(%1) has been instantiated for %2").arg(deity).arg(m_name));
    return m_templeHP->value(deity);
}

void Clan::setTempleHitPoints(int points, int deity)
{
    if (!m_templeHP) m_templeHP.emplace();
    // The inner qMax keeps the range valid if the maximum is negative. With a maximum of 8, 12 is
    // stored as 8 and -3 as 0.
    const int stored = qBound(0, points, qMax(0, maxTempleHP(deity)));
    m_templeHP->insert(deity, stored);
    // Without hit points the temple falls, which also ends the deity's active blessings on the
    // magic screen.
    if (stored == 0) setTempleSize(0, deity, false);
}

// The failure call must not return, as there is no value to give back. setTempleHitPoints needs a
// real maximum, so it can't work with this version.
int Clan::maxTempleHP(int) const { VhAssertionFailed(__FILE__, __LINE__, QStringLiteral("maxTempleHP: for NPC")); }

// Gives 1 if the temple can grow, 0 if the deity allows no larger one, -1 for too few goods, -2
// for too few worship points and -3 for too few known blessings. The first failing test decides,
// so a clan short of goods and points gets -1.
int Clan::canImproveTemple(int deity) const
{
    const int size = templeSize(deity);
    const DeityInfo* info = chapter().infoForDeity(deity);
    const int maxSize = info ? info->maxSize : 0;
    if (maxSize == 0 || size >= maxSize) return 0;
    if (size <= 2 && m_goods < kTempleSizes[size + 1].goods) return -1;
    // Only the difference between the sizes is new: with 20 of 26 points used, going from 1 to 2
    // makes 20 + 12 - 5 = 27, so the answer is -2.
    if (worshipPointsUsed() + templeWorshipPoints(size + 1) - templeWorshipPoints(size) > worshipPoints()) return -2;
    // Growing from size 1 to 2 needs at least 2 known blessings.
    if (blessingsKnownFor(deity, true) <= size) return -3;
    return 1;
}

void Clan::expendCostsToBuild(int size)
{
    if (size < 1 || size > kLargestTempleSize) return;
    setGoods(m_goods - kTempleSizes[size].goods);
    setHerds(m_herds - kTempleSizes[size].herds);
}

// --- Myths ---------------------------------------------------------------------------------------------

namespace {

// The chapter's myths in the order of their sort names.
QList<const MythInfo*> mythsInOrder()
{
    QList<const MythInfo*> myths;
    for (const MythInfo& myth : chapter().allMyths()) myths.append(&myth);
    // Myths with equal sort names keep the chapter's order. The pointers lead into the chapter's
    // list and must not outlive it.
    std::stable_sort(myths.begin(), myths.end(),
                     [](const MythInfo* a, const MythInfo* b) { return a->sortName() < b->sortName(); });
    return myths;
}

}  // namespace

int Clan::mythKnowledge(int myth) const
{
    // A stored value wins over the chapter's default, even when it is lower.
    if (auto it = m_mythKnowledge.constFind(myth); it != m_mythKnowledge.cend()) return *it;
    const MythInfo* info = chapter().infoForMyth(myth);
    return info ? info->defaultKnowledge : 0;
}

bool Clan::canLearnMyth(int myth) const
{
    const MythInfo* info = chapter().infoForMyth(myth);
    if (!info) return false;
    const int level = mythKnowledge(myth);
    // A myth with default knowledge -1 can be deepened only from level 1: with a deepest level of
    // 3 it is open at 1 but not at 2, while one with default 0 is open at both.
    if (info->defaultKnowledge == -1 && level != 1) return false;
    return level < info->deepestKnowledge;
}

QList<int> Clan::mythsKnownPerformable(bool ritual) const
{
    QList<int> keys;
    for (const MythInfo* myth : mythsInOrder()) {
        if (mythKnowledge(myth->key) < 1) continue;
        const bool fits = ritual ? !myth->script.isEmpty() : !myth->name.isEmpty() && !myth->filename.isEmpty();
        if (fits) keys.append(myth->key);
    }
    return keys;
}

// Stricter than canLearnMyth: a myth with default knowledge -1 is left out even at level 1.
QList<int> Clan::mythsLearnable() const
{
    QList<int> keys;
    for (const MythInfo* myth : mythsInOrder())
        if (myth->defaultKnowledge != -1 && mythKnowledge(myth->key) < myth->deepestKnowledge) keys.append(myth->key);
    return keys;
}

QList<int> Clan::mythsNotKnown() const
{
    QList<int> keys;
    for (const MythInfo* myth : mythsInOrder())
        if (mythKnowledge(myth->key) == 0) keys.append(myth->key);
    return keys;
}

// --- Magic areas ------------------------------------------------------------------------------------------

int Clan::sacredTimeMagic(int area) const
{
    VH_ASSERT(area >= 0 && area < kSacredTimeMagicSlots, QStringLiteral("Sacred Time area %1").arg(area));
    return m_sacredTimeMagic[area];
}

QString Clan::sacredTimeAreaName(int area)
{
    // "concern_FieldsMagicStress" names the area "Fields".
    const QString prefix = QStringLiteral("concern_");
    const QString suffix = QStringLiteral("MagicStress");
    for (const MagicArea& known : kMagicAreas) {
        const QString name = ConcernIDDescription(known.concern);
        if (known.slot == area && name.startsWith(prefix) && name.endsWith(suffix))
            return name.mid(prefix.size(), name.size() - prefix.size() - suffix.size());
    }
    return QString::number(area);
}

void Clan::setSacredTimeMagic(int area, int points)
{
    VH_ASSERT(area >= 0 && area < kSacredTimeMagicSlots, QStringLiteral("Sacred Time area %1").arg(area));
    m_sacredTimeMagic[area] = points;
}

namespace {

// Takes the concern's level from the Sacred Time points and adds any treasure bonus: 3 points, a
// concern of 1 and a bonus of 2 make 4. The result can be negative; for health, advanceTurn then
// cures fewer and sickens more.
int areaMagic(const Clan& clan, int slot)
{
    const MagicArea& area = kMagicAreas[slot - 1];
    int magic = clan.sacredTimeMagic(area.slot) - clan.levelOfConcern(area.concern);
    if (area.treasureSkill) magic += clan.treasureBonusForSkill(QLatin1String(area.treasureSkill));
    return magic;
}

}  // namespace

int Clan::fieldsMagic() const { return areaMagic(*this, 1); }
int Clan::pasturesMagic() const { return areaMagic(*this, 2); }
int Clan::wildsMagic() const { return areaMagic(*this, 3); }
int Clan::craftsMagic() const { return areaMagic(*this, 4); }
int Clan::harmonyMagic() const { return areaMagic(*this, 5); }
int Clan::healthMagic() const { return areaMagic(*this, 6); }
int Clan::exploringMagic() const { return areaMagic(*this, 7); }
int Clan::ritualMagic() const { return areaMagic(*this, 8); }
int Clan::diplomacyMagic() const { return areaMagic(*this, 9); }
int Clan::warMagic() const { return areaMagic(*this, 10); }

// Bonuses add up without a cap; a clan without treasures gets 0.
int Clan::treasureBonusForSkill(const QString& skill) const
{
    int bonus = 0;
    for (const TreasurePtr& treasure : combinedTreasures())
        bonus += treasure->bonusForSkill(skill, nullptr, false, QString(), false);
    return bonus;
}
