// The player clan's religious knowledge: the deities it knows or has seen die, its knowledge of
// each myth, the level of a blessing as the player clan reads it, the mysteries left to learn
// and the learning of one, the yearly worship points and what the temples use of them.
#include "playerclan/PlayerClan.h"

#include "game/Game.h"
#include "script/LoreRecords.h"
#include "game/Treasure.h"
#include "model/Person.h"
#include "platform/Assert.h"
#include "script/Chapter.h"
#include "script/OSL.h"
#include "script/TutorialNotes.h"
#include "utilities/BlessingRecord.h"
#include "utilities/DataRecord.h"
#include "utilities/Log.h"
#include "utilities/RandomPicks.h"

namespace {

// Keeps what the player clan knows of gods, myths and blessings, and works out from it what can
// still be learned and what worship costs. A blessing level of -1 means still to learn:
// mysteriesRemainFor looks for it, learnMysteryFrom draws from it and sets the level to 0.
// levelOfMagic filters the stored level through the knowledge of deities and spirits, so a change
// there changes what can be learned. Worship points are computed afresh on each call, from
// friendly clans on one side and temples on the other.
constexpr int kKnown = 3;
// Not zero, so a dead deity still passes the plain "knowledge != 0" test: the default purpose of
// deities lists it, purpose 3 does not.
constexpr int kDead = -2;
// Kept apart from -1, which means learnable, so blessings of unknown deities or spirits never
// become something to learn.
constexpr int kUnavailable = -10;
// The screen whose blessing list holds a deity's mysteries.
constexpr int kSacrificeScreen = 25;
constexpr int kAnyDeity = 501;
constexpr int kSpiritsDeity = 502;
// A myth the candidate list weighs three times.
constexpr int kWeightedMyth = 115;
constexpr int kWeightedMythTimes = 3;
constexpr int kSongOfTheMares = 221;

// Both the check for remaining mysteries and the learning read this list, so they agree on which
// blessings count. setDeityDead also turns off only what is on it.
QList<QVariantMap> MysteryList(int deity) { return Game::sharedGame().magicForDeity(deity, kSacrificeScreen); }

}  // namespace

// --- Deities ----------------------------------------------------------------------------------------------

QList<int> PlayerClan::deities(int purpose) const
{
    QList<int> found;
    if (purpose == 6) {
        // Purpose 6 takes the deities from the script variable as they stand, without looking at
        // the clan's knowledge.
        for (qint32 deity : Game::variable(QStringLiteral("god"))->deityArray()) found.append(deity);
        return found;
    }
    for (auto it = Game::sharedGame().allDeities().cbegin(); it != Game::sharedGame().allDeities().cend(); ++it) {
        const int deity = it.key();
        // A deity with no entry reads as 0, the same as unknown.
        const int knowledge = m_deityKnowledge.value(deity);
        bool wanted = false;
        switch (purpose) {
        case 3: wanted = knowledge != 0 && knowledge != kDead; break;
        case 4: wanted = knowledge == kDead; break;
        case 5: wanted = knowledge == kDead && templeSizeFor(deity) >= 1; break;
        default: wanted = knowledge != 0; break;
        }
        if (wanted) found.append(deity);
    }
    return found;
}

void PlayerClan::setDeityKnown(int deity, bool known) { m_deityKnowledge.insert(deity, known ? kKnown : 0); }

void PlayerClan::setDeityDead(int deity)
{
    m_deityKnowledge.insert(deity, kDead);
    // Only a deity that already has an entry is touched. The minimum brings positive points down
    // to 0 and leaves a negative value as it is.
    if (templeHP() && templeHP()->contains(deity)) setTempleHPFor(deity, qMin(templeHitPoints(deity), 0));
    for (const QVariantMap& blessing : MysteryList(deity)) {
        const QString id = blessingID(blessing);
        // Asks the base class for the stored level, because the player clan's own version may
        // answer kUnavailable or a free blessing's 200 instead. Blessings at 0 or -1 need no
        // turning off.
        if (Clan::levelOfMagic(id) <= 0) continue;
        Log::message(QStringLiteral("Turning off %1").arg(id));
        // Level 0 keeps the blessing learned but inactive; -1 would make it learnable again.
        setMagic(id, 0);
    }
}

// --- Myths ------------------------------------------------------------------------------------------------

void PlayerClan::setMythKnown(int myth, int level)
{
    const MythInfo* info = Game::sharedGame().chapter().infoForMyth(myth);
    // Knowledge never goes past the myth's depth: level 4 of a myth with depth 3 is stored as 3. A
    // myth the chapter has no record of is stored uncapped.
    m_mythKnowledge.insert(myth, info ? qMin(level, info->deepestKnowledge) : level);
    if (!initializing()) Game::sharedGame().updateMythsAchievement();
}

int PlayerClan::randomLearnableMyth() const
{
    const QList<int> myths = mythsLearnable();
    // 0 means there is no such myth, so callers must test for it before using the answer.
    return myths.isEmpty() ? 0 : randomElement(myths);
}

int PlayerClan::randomUnknownMyth() const
{
    const QList<int> myths = mythsNotKnown();
    return myths.isEmpty() ? 0 : randomElement(myths);
}

// --- Mysteries --------------------------------------------------------------------------------------------

namespace {

// One thing a sacrifice can teach: a level of a myth, or a blessing.
struct Mystery {
    // 0 marks an entry that holds a blessing; learnMysteryFrom tells the two kinds apart by this
    // field alone.
    int myth = 0;
    QVariantMap blessing;
};

}  // namespace

// What is left to learn from a deity: a blessing of the sacrifice screen not yet learned, or a
// myth of the deity with more to learn. A myth whose default level is below 1 counts only while
// the clan holds level 1 of it: before that, the clan has not heard the story at all. Deity 501
// also answers for the known deities with something left.
bool PlayerClan::mysteriesRemainFor(int deity, bool includingMyths) const
{
    if (deity == kSpiritsDeity) return false;
    if (deity == kAnyDeity) {
        // Skipping 501 and 502 keeps the recursion one level deep. When no other deity has
        // anything left, the code goes on to the blessings and myths of 501 itself.
        for (auto it = Game::sharedGame().allDeities().cbegin(); it != Game::sharedGame().allDeities().cend(); ++it)
            if (it->presentation == 1 && it.key() != kAnyDeity && it.key() != kSpiritsDeity && deityKnown(it.key()) &&
                mysteriesRemainFor(it.key(), includingMyths))
                return true;
    }
    for (const QVariantMap& blessing : MysteryList(deity))
        if (levelOfMagic(blessingID(blessing)) == -1) return true;
    if (includingMyths) {
        const auto& myths = Game::sharedGame().chapter().allMyths();
        for (auto it = myths.cbegin(); it != myths.cend(); ++it)
            if (it->deity == deity &&
                (it->defaultKnowledge >= 1 ? canLearnMyth(it->key) : mythKnowledge(it->key) == 1))
                return true;
    }
    return false;
}

QList<int> PlayerClan::deitiesWithMysteriesRemainingIncludingMyths(bool includingMyths) const
{
    QList<int> found;
    for (auto it = Game::sharedGame().allDeities().cbegin(); it != Game::sharedGame().allDeities().cend(); ++it)
        if (it->presentation == 1 && deityKnown(it.key()) && mysteriesRemainFor(it.key(), includingMyths))
            found.append(it.key());
    return found;
}

QString PlayerClan::learnMysteryFrom(int deity)
{
    Game& game = Game::sharedGame();
    // Repeated entries act as weights: a blessing goes in twice, a plain myth once. With one of
    // each, the blessing fills two of the three places.
    QList<Mystery> candidates;
    const auto& myths = game.chapter().allMyths();
    for (auto it = myths.cbegin(); it != myths.cend(); ++it) {
        if (it->deity != deity || !canLearnMyth(it->key)) continue;
        const int times = it->key == kWeightedMyth ? kWeightedMythTimes : 1;
        for (int i = 0; i < times; ++i) candidates.append(Mystery{it->key, {}});
    }
    for (const QVariantMap& blessing : MysteryList(deity)) {
        if (levelOfMagic(blessingID(blessing)) != -1) continue;
        candidates.append(Mystery{0, blessing});
        candidates.append(Mystery{0, blessing});
    }
    // Nothing to learn ends here with a null string, before any knowledge, variable or achievement
    // changes.
    if (candidates.isEmpty()) {
        Log::message(QStringLiteral("learnMysteryFrom: nothing left to learn from %1").arg(deity));
        return QString();
    }
    const Mystery learned = randomElement(candidates);
    QString text;
    if (learned.myth != 0) {
        const MythInfo& info = *game.chapter().infoForMyth(learned.myth);
        // The level must rise before canLearnMyth is asked below, since the text depends on
        // whether anything is left after this lesson.
        setMythKnown(learned.myth, mythKnowledge(learned.myth) + 1);
        if (learned.myth == kSongOfTheMares)
            text = QStringLiteral("We learned <the details/the full version/all> of the song “%1.” We can now seek out "
                                  "those <lovely/shining/amazing> mares.")
                       .arg(info.name);
        else if (canLearnMyth(learned.myth))
            text = QStringLiteral("We learned <the basics of/some of the mysteries of> the sacred story “%1.”").arg(info.name);
        else
            text = QStringLiteral("We learned the details of the sacred story “%1.”").arg(info.name);
    } else {
        // Moving from -1 to 0 records the blessing as learned without making it active, and takes
        // it off later candidate lists.
        setMagic(blessingID(learned.blessing), 0);
        // The text names the deity through <g>, so the variable must be set before
        // replacePlaceholdersIn runs at the end.
        Game::setVariableToValue(QStringLiteral("g"), OSLValue::valueWithDeity(deity));
        const QString name = learned.blessing.value(QStringLiteral("name")).toString();
        if (name.contains(QLatin1String("Bless")))
            text = QStringLiteral("<g> <unveiled the mysteries/revealed the workings> of <his/her> %1.").arg(name);
        else
            text = QStringLiteral("<g> <unveiled the mysteries/revealed the workings> of <his/her> %1 blessing.").arg(name);
        // A blessing only a sacrifice grants: the tutorial tells the player so, naming it.
        if (boolFromProto(learned.blessing, QStringLiteral("sacrifice"))) {
            Game::setVariableToString(QStringLiteral("l"), name);
            TutorialNotes::show(QStringLiteral("SacrificeOnly"), 0);
        }
    }
    game.updateMysteriesAchievement();
    return Game::replacePlaceholdersIn(text);
}

// --- Blessings ----------------------------------------------------------------------------------------------

int PlayerClan::levelOfMagic(const QString& name) const
{
    const QVariantMap* blessing = Game::sharedGame().chapter().blessing(name);
    VH_ASSERT(blessing != nullptr, QStringLiteral("Unknown blessing %1").arg(name));
    const int deity = blessingDeity(*blessing);
    // This comes before the free blessing is considered, so a free blessing of an unknown deity is
    // still unavailable. Deity 501 needs no knowledge.
    if (deity != kAnyDeity && !deityKnown(deity)) return kUnavailable;
    int level = Clan::levelOfMagic(name);
    const QString id = blessingID(*blessing);
    // A free blessing lifts any level up to 199 to 200; a stored 250 stays 250.
    if (level <= 199 && Game::stringVariable(QStringLiteral("freeBlessing")) == id) level = 200;
    const QString spirit = blessingSpirit(*blessing);
    if (!spirit.isEmpty()) {
        if (spiritKnowledge(spirit) < 1) return kUnavailable;
        // A blessing the known spirit offers reads as 0 even when the stored level is -1, so it is
        // not counted as a mystery to learn. Levels of 100 and more pass through unchanged. The
        // match is by name, not by id.
        if (level <= 99) {
            const QString blessingName = blessing->value(QStringLiteral("name")).toString();
            for (const QVariantMap& entry : Game::sharedGame().magicForSpirit(spirit))
                if (entry.value(QStringLiteral("name")).toString() == blessingName) return 0;
        }
    }
    return level;
}

bool PlayerClan::haveFeastMagic() const
{
    return blessingActive(QStringLiteral("Hospitality")) ||
           (Game::isMorvain() && blessingActive(QStringLiteral("FeastingVirtue")));
}

int PlayerClan::ritualMagicSkill() { return bestSkill(skill_Magic, kRingMembers); }

QStringList PlayerClan::spiritsKnown() const
{
    QStringList known;
    for (auto it = m_spiritKnowledge.cbegin(); it != m_spiritKnowledge.cend(); ++it)
        if (it.value() >= 1) known.append(it.key());
    known.sort();
    return known;
}

QStringList PlayerClan::spiritsKnownExceptRaven() const
{
    QStringList known = spiritsKnown();
    known.removeAll(Game::sharedGame().defaultSpirit());
    return known;
}

void PlayerClan::setTempleSize(int size, int deity, bool cost)
{
    // Must be read before the base class changes the size, or the comparison below would find no
    // difference.
    const int before = templeSizeFor(deity);
    Clan::setTempleSize(size, deity, cost);
    // Holding a temple implies knowing its deity; a size of 0 teaches nothing.
    if (size != 0 && !deityKnown(deity)) setDeityKnown(deity, true);
    Game& game = Game::sharedGame();
    // Holy places of the later chapter have hit points: a smaller one keeps what fits, a larger
    // one starts whole. A place gone keeps no points to speak of.
    if (game.chapterCode() == 2 && size != 0 && size != before) {
        // Asked after the size is set. If the most is 8 after shrinking, 12 points become 8 and 5
        // stay 5; after growing, the place gets the full 8.
        const int most = maxTempleHP(deity);
        const int now = templeHitPointsOrZero(deity);
        setTempleHitPoints(size < before ? qMin(now, most) : most, deity);
    }
    // Tells the script which deity's temple changed, so it must be set before the script runs.
    Game::setVariableToInteger(QStringLiteral("triggerValue"), deity);
    if (game.scriptExists(QStringLiteral("fragment_TempleChanged")))
        game.osl().doScript(QStringLiteral("fragment_TempleChanged"));
    game.updateShrinesAchievement();
}

// --- Worship ----------------------------------------------------------------------------------------------

int PlayerClan::worshipPoints() const
{
    // Two allied and three merely friendly clans of compatible worship, with the concern at level
    // 1, give 50 + 10 + 3 + 5 = 68.
    int points = 50;
    for (const Clan* clan : clansThatLikeUs())
        if (clan->compatibleWorship()) points += clan->haveAlliance() ? 5 : 1;
    return points + 5 * levelOfConcern(concern_ExtraWorshippers);
}

int PlayerClan::worshipPointsUsed() const
{
    static constexpr int kCost[] = {0, 5, 12, 25};
    static constexpr int kCostOfDead[] = {0, 4, 10, 21};
    constexpr int kSproutingShrine = 103;
    constexpr int kTradeDeity = 10;
    int used = 0;
    for (int deity : templeDeities()) {
        int size = templeSizeFor(deity);
        // A sprouted shrine is charged as one size smaller, so size 1 becomes 0 and is skipped as
        // free.
        if (deity == kSproutingShrine && Game::booleanVariable(QStringLiteral("shrineSprouted"))) size -= 1;
        // Also guards the cost tables, whose last index is 3.
        if (size < 1 || size > 3) continue;
        // A living deity's temple of size 2 costs 12; one worshipper on the ring and treasures
        // worth 3 bring it to 8. For a dead deity it would start from 10.
        int cost = deityDead(deity) ? kCostOfDead[size] : kCost[size];
        for (const Person* member : ringMembers())
            if (member->deity() == deity) cost -= 1;
        for (const TreasurePtr& treasure : combinedTreasures()) cost -= treasure->worshipPointsFor(deity);
        if (deity == kTradeDeity) cost -= int(clansWeTradeWith().size());
        // A surplus is not carried over: a size 1 temple of the trade deity with six trading
        // partners comes to -1 and adds nothing, rather than paying for another temple.
        if (cost > 0) used += cost;
    }
    return used;
}
