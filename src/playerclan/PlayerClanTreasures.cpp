// The player clan's treasures and quasi-treasures (benefits held like treasures), the rewards
// the magic screen lists, the clan's renown for its deeds and its exotic trade goods.
#include "playerclan/PlayerClan.h"

#include "game/Game.h"
#include "script/LoreRecords.h"
#include "game/Treasure.h"
#include "game/TreasureDefinition.h"
#include "game/TreasureTable.h"
#include "model/Person.h"
#include "platform/Assert.h"
#include "script/Chapter.h"
#include "utilities/AchievementsVh.h"
#include "utilities/DataRecord.h"
#include "utilities/StringCategories.h"

#include <algorithm>

namespace {

// The clan is a collector from this many treasures on.
constexpr int kCollectorFrom = 3;
// Percent of the achievement for each unique treasure: 3 treasures report 12, and 25 report 100.
constexpr int kCollectorPercentPerTreasure = 4;
// A deed's value from which it sets the fame instead of adding to it.
constexpr int kFameThatReplaces = 10;
// Taken from every other deed's fame when a new deed takes the lead; fame that would drop below 1
// is set to 0.
constexpr int kFameLostWhenOutshone = 3;

// The quasi-treasure that comes with a treasure, from the game's table.
TreasurePtr ShadowOf(const Treasure& treasure)
{
    // Key 0 means the treasure has no companion. Callers have to expect the null this gives.
    const int shadow = treasure.definition()->shadow();
    if (shadow == 0) return nullptr;
    TreasurePtr companion = Game::sharedGame().treasureTable().treasureForKey(shadow);
    VH_ASSERT(companion != nullptr, QStringLiteral("invalid shadowTreasure for %1").arg(treasure.name()));
    // The callers keep the companion among m_quasiTreasures without looking at its kind, so the
    // table must name a quasi-treasure here.
    VH_ASSERT(companion->definition()->quasiTreasure(), QStringLiteral("shadowTreasure for %1 not quasi").arg(treasure.name()));
    return companion;
}

}  // namespace

// --- Treasures -------------------------------------------------------------------------------------------

void PlayerClan::gainTreasure(const TreasurePtr& treasure)
{
    VH_PARAMETER_ASSERT(treasure != nullptr);
    Game& game = Game::sharedGame();
    // A quasi-treasure goes only into the clan's own second list. It skips Clan::gainTreasure and
    // does not count towards the achievement.
    if (treasure->definition()->quasiTreasure()) {
        m_quasiTreasures.addTreasure(treasure);
    } else {
        Clan::gainTreasure(treasure);  // out of the game's pools, into the list
        // Counted after the treasure is in the list, so the new one is included.
        const int count = treasures().uniqueTreasures();
        if (count >= kCollectorFrom)
            AchievementsVh::sharedManager().reportChapterAchievement(QStringLiteral("Collector"),
                                                                     count * kCollectorPercentPerTreasure);
    }
    // Done for both kinds, so a quasi-treasure can bring a companion too.
    if (TreasurePtr shadow = ShadowOf(*treasure)) m_quasiTreasures.addTreasure(shadow);
    // The total is the name of a script variable that counts such treasures; loseTreasure takes
    // the same 1 off again.
    if (const QString total = treasure->total(); !total.isEmpty()) Game::variable(total)->addInteger(1);
    // Runs last, so the script finds the treasure and its companion held and the total already
    // raised.
    if (const QString script = treasure->script(); !script.isEmpty()) game.runScript(script);
}

// Takes back what gainTreasure did. The same script runs on gain and on loss, but here before the
// total is lowered: it finds the treasure gone and the total still at its old value.
void PlayerClan::loseTreasure(const TreasurePtr& treasure)
{
    VH_PARAMETER_ASSERT(treasure != nullptr);
    Game& game = Game::sharedGame();
    if (m_quasiTreasures.containsTreasure(*treasure)) m_quasiTreasures.removeTreasure(treasure);
    else treasures().removeTreasure(treasure);
    // The companion is looked up by key among those held, because it may be gone already:
    // quasi-treasures have an expiry of their own in advanceTurn.
    if (TreasurePtr shadow = ShadowOf(*treasure))
        if (TreasurePtr held = m_quasiTreasures.treasureForKey(shadow->key())) m_quasiTreasures.removeTreasure(held);
    if (const QString script = treasure->script(); !script.isEmpty()) game.runScript(script);
    if (const QString total = treasure->total(); !total.isEmpty()) {
        // Read before the subtraction: the variable must still count at least this one treasure,
        // or gains and losses have got out of step.
        const int held = Game::integerVariable(total);
        VH_ASSERT(held >= 1, QStringLiteral("loseTreasure: %1 but %2").arg(treasure->name()).arg(held));
        Game::variable(total)->addInteger(-1);
    }
}

// Answers for both lists, so a caller that asks by key, as buildFortification does, need not know
// which kind it asks for.
bool PlayerClan::hasTreasure(int key) const { return m_quasiTreasures.containsKey(key) || Clan::hasTreasure(key); }

QList<TreasurePtr> PlayerClan::combinedTreasures() const
{
    return treasures().allTreasures() + m_quasiTreasures.allTreasures();
}

// --- Rewards ------------------------------------------------------------------------------------------------

void PlayerClan::addRewardForChoosing(int count, const Person& person) { m_chooseLeaderReward[person.index()] += count; }

// Gathers one line for each person with a leader reward and one for each quasi-treasure fit to
// show, sorts them, and may put the chapter summary at the end. Filling in the leader lines
// changes the game variable "p", although the method is const.
QStringList PlayerClan::allRewards() const
{
    QStringList rewards;
    QList<int> people = m_chooseLeaderReward.keys();
    // Index order fixes the sequence in which "p" is set. The order of the finished lines comes
    // from the sort further down.
    std::sort(people.begin(), people.end());
    for (int index : people) {
        if (const Person* person = findPerson(index)) Game::setVariableToPerson(QStringLiteral("p"), person, index);
        // One line for each person, whatever count addRewardForChoosing has built up.
        rewards.append(Game::replacePlaceholdersIn(QStringLiteral("We will be blessed with magic when we choose <p> to lead a mission")));
    }
    for (const TreasurePtr& treasure : m_quasiTreasures.allTreasures()) {
        const TreasureDefinition& definition = *treasure->definition();
        // Left out are special quasi-treasures, those that name a screen, and those whose reward
        // text is "~". An empty reward text is not a reason to skip: the name stands in for it.
        if (definition.quasiSpecial() || definition.screen() != 0 || treasure->reward() == QLatin1String("~")) continue;
        const QString text = treasure->reward().isEmpty() ? treasure->name() : treasure->reward();
        rewards.append(stringWithSentenceCapitalization(text));
    }
    // Sorted before the summary is added, so the summary stays the last line.
    rewards.sort();
    if (Game::isMorvain() && Game::variable(QStringLiteral("ch1Victory"))->isNonZero()) {
        QString summary = Game::stringVariable(QStringLiteral("ch1Summary"));
        // Pairs of a long phrase and its plain verb: "celebrated their union by helping" becomes
        // "helped". "by fiercely fighting" needs its own row, since "by fighting" does not match
        // with a word in between.
        static const char* const kPlainer[][2] = {
            {"celebrated their union by stealing", "stole"},
            {"celebrated their union by calling", "called"},
            {"celebrated their union by fiercely fighting", "fought"},
            {"celebrated their union by fighting", "fought"},
            {"celebrated their union by finding", "found"},
            {"celebrated their union by gaining", "gained"},
            {"celebrated their union by helping", "helped"},
            {"celebrated their union by pledging", "pledged"},
            {"celebrated their union by punishing", "punished"},
            {"celebrated their union by shielding", "shielded"},
            {"celebrated their union by showing", "showed"},
            {"celebrated their union by stealing", "stole"},
            {"celebrated their union by worshiping", "worshiped"},
        };
        for (const auto& pair : kPlainer) summary.replace(QLatin1String(pair[0]), QLatin1String(pair[1]));
        // Removes every full stop in the summary, not just the one at its end.
        summary.remove(QLatin1Char('.'));
        rewards.append(summary);
    }
    return rewards;
}

// --- Renown ---------------------------------------------------------------------------------------------------

// Deeds are visited in the order of their keys, so that ties always fall the same way.
QString PlayerClan::eventMostKnownFor() const
{
    // A null string means no deed has been recorded yet; becomeKnownFor tests for it.
    if (!m_knownForEvents) return QString();
    QStringList events = m_knownForEvents->keys();
    events.sort();
    QString best;
    int bestFame = 0;
    for (const QString& event : events) {
        const int fame = m_knownForEvents->value(event);
        // The first deed is taken whatever its fame, because the yearly loss can bring fame to 0
        // or below. After that only a greater fame wins: with "a" and "b" both at 5, "a" stays.
        if (best.isNull() || fame > bestFame) {
            best = event;
            bestFame = fame;
        }
    }
    return best;
}

// Raises a deed's fame and, if that changes which deed the clan is best known for, records the
// deed and dims the others.
void PlayerClan::becomeKnownFor(const QString& event)
{
    const KnownForInfo* info = Game::sharedGame().chapter().infoForEvent(event);
    VH_ASSERT(info != nullptr, QStringLiteral("no event %1").arg(event));
    // Must be read before the map changes, since the test below compares the leading deed before
    // and after.
    const QString before = eventMostKnownFor();
    if (!m_knownForEvents) m_knownForEvents.emplace();
    // A deed not yet in the map starts at 0.
    int& fame = (*m_knownForEvents)[event];
    // A small value adds up: fame 4 and value 3 give 7. A value of 10 or more becomes the fame
    // itself, whatever it was before.
    fame = info->value > 9 ? info->value : fame + info->value;
    // With the same deed still leading, the new fame is kept but the recorded deed and the other
    // deeds' fame stay untouched. The very first deed always goes on.
    if (eventMostKnownFor() == before && !before.isNull()) return;
    m_knownForEvent = event;
    // Filled here only while it is still null, so later deeds do not overwrite it.
    if (m_previousKnownForEvent.isNull()) m_previousKnownForEvent = event;
    for (auto it = m_knownForEvents->begin(); it != m_knownForEvents->end(); ++it) {
        if (it.key() == event) continue;
        // Fame 5 becomes 2 and fame 3 becomes 0. A negative fame is also brought back to 0.
        it.value() = it.value() < kFameLostWhenOutshone + 1 ? 0 : it.value() - kFameLostWhenOutshone;
    }
}

// Uses the deed recorded by becomeKnownFor rather than working out the leader again. A deed the
// current chapter has no entry for gives an empty string.
QString PlayerClan::knownFor() const
{
    const KnownForInfo* info = Game::sharedGame().chapter().infoForEvent(m_knownForEvent);
    return info ? info->text : QString();
}

// --- Exotic goods ------------------------------------------------------------------------------------------------

namespace {

// The exotic good's amount: its variable, or 5 while its blessing is active; 0 when absent.
int ExoticAmount(const PlayerClan& clan, const QVariantMap& good)
{
    // A variable takes precedence: when one is named, the blessing is not looked at, even if the
    // variable is 0.
    const QString variable = good.value(QStringLiteral("variable")).toString();
    if (!variable.isEmpty()) return Game::integerVariable(variable);
    const QString blessing = good.value(QStringLiteral("blessing")).toString();
    return !blessing.isEmpty() && clan.blessingActive(blessing) ? 5 : 0;
}

int CountExotics(const PlayerClan& clan, bool ancestralToo)
{
    int count = 0;
    for (const QVariant& entry : Game::sharedGame().chapter().exoticGoods()) {
        const QVariantMap good = entry.toMap();
        if (!ancestralToo && DataBool(good.value(QStringLiteral("ancestral")))) continue;
        // Any amount but 0 counts, so a good with a negative amount is included.
        if (ExoticAmount(clan, good) != 0) ++count;
    }
    return count;
}

}  // namespace

int PlayerClan::discoveredExotics() const { return CountExotics(*this, false); }
int PlayerClan::totalExotics() const { return CountExotics(*this, true); }

QString PlayerClan::exoticGoodsText() const
{
    QStringList names;
    for (const QVariant& entry : Game::sharedGame().chapter().exoticGoods()) {
        const QVariantMap good = entry.toMap();
        const int amount = ExoticAmount(*this, good);
        if (amount == 0) continue;
        QString name = good.value(QStringLiteral("name")).toString();
        // Only goods with a variable get a suffix: -2 gives "(trading)", 1 gives "(low)", 2 or
        // more gives the bare name. A good held through a blessing shows its name alone.
        const bool hasVariable = !good.value(QStringLiteral("variable")).toString().isEmpty();
        if (hasVariable && amount < 0) name += QStringLiteral(" (trading)");
        else if (hasVariable && amount == 1) name += QStringLiteral(" (low)");
        names.append(name);
    }
    return names.isEmpty() ? QStringLiteral("None") : names.join(QStringLiteral(", "));
}
