// Spirits and bargains: what the clan knows of the spirits, the bargain with one for a blessing
// and its countdown, the skill bonuses a bargain grants, and the spirit lists and random picks.
#include "playerclan/PlayerClan.h"

#include "game/ConcernTypes.h"
#include "game/Game.h"
#include "script/LoreRecords.h"
#include "model/Person.h"
#include "script/OSLValue.h"
#include "script/SceneQueue.h"
#include "utilities/AchievementsVh.h"
#include "utilities/Dice.h"
#include "utilities/Key.h"
#include "utilities/Log.h"
#include "utilities/RandomPicks.h"

namespace {

const QString& Raven()
{
    // The static is built on the first call and then shared, so the key is looked up once and
    // callers get a reference that stays valid.
    static const QString raven = Key("Raven");
    return raven;
}

const QString& SpiritOfSpirits()
{
    static const QString spirit = Key("Spirit of Spirits");
    return spirit;
}

// The spirits as the giver of a bargain's cures and heals.
constexpr int kSpiritGiver = 502;

// The enumerators are plain ints because the offer reaches bargainWithSpirit as an int, and the
// two freedom offers (3 and 4) are handed to a script by number in "goal". Renumbering them
// changes what that script sees.
enum OfferKind : int { kOfferNone = 0, kOfferPersuade = 1, kOfferMagic = 2, kOfferDouble = 3, kOfferLengthen = 4 };

}  // namespace

// Knowledge runs from 0 (unknown) to 3 (sworn). The new value is stored first, then 3 may report
// an achievement, while 0 also withdraws the spirit's blessings and its bargain. Code that writes
// to the map directly skips these effects.
void PlayerClan::setSpiritKnown(const QString& spirit, int value)
{
    // The "*" wildcard counts only together with 0 and returns before the work for a single
    // spirit.
    if (value == 0 && spirit == QLatin1String("*")) {
        m_spiritKnowledge.clear();
        return;
    }
    m_spiritKnowledge.insert(spirit, value);
    if (value == 3) {
        // The count comes after the insert, so the newly sworn spirit can be part of it. Two
        // spirits report 20 and ten report 100; one alone, or more than ten, reports nothing.
        const int n = int(spiritsKnownExceptRaven().size());
        if (n >= 2 && n <= 10) AchievementsVh::sharedManager().reportChapterAchievement(Key("SpiritMaster"), n * 10);
    } else if (value == 0) {
        for (const QVariantMap& magic : Game::sharedGame().magicForSpirit(spirit)) setBlessing(magic, -10);
        m_spiritBargains.remove(spirit);
    }
}

// The order of the result follows the hash and may differ between runs, so sort it before storing
// it or picking from it.
QStringList PlayerClan::spiritsNowSworn() const
{
    QStringList sworn;
    for (auto it = m_spiritKnowledge.cbegin(); it != m_spiritKnowledge.cend(); ++it)
        if (it.value() == 3 && it.key() != Raven() && it.key() != SpiritOfSpirits()) sworn << it.key();
    return sworn;
}

// A spirit without an entry reads as 0, so "no bargain" and "bargain run out" give the same
// answer.
bool PlayerClan::haveRecentlyBargainedWith(const QString& spirit) const { return m_spiritBargains.value(spirit) > 0; }

int PlayerClan::spiritBargainsInEffect() const
{
    int n = 0;
    for (int turns : m_spiritBargains)
        if (turns > 0) ++n;
    return n;
}

// A weighted draw: each unknown spirit is put into the list as many times as its weight, and one
// entry is picked. The result is an empty string when no spirit qualifies.
QString PlayerClan::randomWildSpirit() const
{
    const int easiness = Game::sharedGame().easiness();
    QStringList entries;
    const QMap<QString, SpiritInfo>& spirits = Game::sharedGame().allSpirits();
    for (auto it = spirits.cbegin(); it != spirits.cend(); ++it) {
        const int f = it.value().frequency;
        // A negative frequency keeps a spirit out of the draw altogether. A spirit that was
        // forgotten is stored as 0 and so counts as wild again.
        if (f < 0 || m_spiritKnowledge.value(it.key()) != 0) continue;
        // Easiness shifts the weight only for frequencies of 2 or more, and the weight never falls
        // below 1. Frequency 3 with easiness 2 gives 3 + 2 - 1 = 4 entries; frequency 2 with
        // easiness 0 would give 1 and stays at 1; frequency 0 or 1 always gives 1.
        const int weight = f >= 2 && f + easiness - 1 >= 2 ? f + easiness - 1 : 1;
        for (int k = 0; k < weight; ++k) entries << it.key();
    }
    return entries.isEmpty() ? QString() : randomElement(entries);
}

// Walks the game's spirit table rather than the clan's hash, so the candidates come in key order
// and a sworn spirit missing from the table cannot be picked. Returns an empty string when nobody
// is left.
QString PlayerClan::randomSwornSpiritExcept(const QString& except) const
{
    QStringList candidates;
    const QMap<QString, SpiritInfo>& spirits = Game::sharedGame().allSpirits();
    for (auto it = spirits.cbegin(); it != spirits.cend(); ++it)
        if (it.key() != Raven() && it.key() != except && m_spiritKnowledge.value(it.key()) == 3) candidates << it.key();
    return candidates.isEmpty() ? QString() : randomElement(candidates);
}

// Forgets the spirits and returns the names of those known above 1, joined by commas, in the form
// that spiritsReturn takes back.
QString PlayerClan::spiritsDepart()
{
    QStringList departed;
    // The keys are copied because setSpiritKnown writes to the same map inside the loop.
    QStringList names = m_spiritKnowledge.keys();
    names.sort();  // the list of the departed is kept in a variable: its order must not hang on the hash
    for (const QString& spirit : names) {
        const int value = m_spiritKnowledge.value(spirit);
        if (spirit == Raven() || spirit == SpiritOfSpirits() || value == 0) continue;
        // A spirit at 1 is forgotten without being listed, so it does not come back. One at 2 is
        // listed, and spiritsReturn brings it back as sworn (3).
        if (value > 1) departed << spirit;
        setSpiritKnown(spirit, 0);
    }
    // setSpiritKnown has already removed the bargains of the forgotten spirits; this also ends
    // those of the spirits the loop skips.
    m_spiritBargains.clear();
    return departed.join(QLatin1Char(','));
}

void PlayerClan::spiritsReturn(const QString& list)
{
    // Skipping empty parts matters for an empty list, which would otherwise split into one empty
    // name and store that as a sworn spirit.
    for (const QString& spirit : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) setSpiritKnown(spirit, 3);
}

// Removes the entry itself instead of setting it to 0, so no blessing or bargain is touched here.
void PlayerClan::dropSpirits(const QStringList& spirits)
{
    for (const QString& spirit : spirits) {
        if (!m_spiritKnowledge.contains(spirit)) continue;
        Log::message(QStringLiteral("Dropping obsolete %1 spirit").arg(spirit));
        m_spiritKnowledge.remove(spirit);
    }
}

void PlayerClan::bargainGivesBonusFor(const QString& tag, int duration, int magnitude)
{
    Game& game = Game::sharedGame();
    game.skillTests().addModifier(magnitude, tag);
    // The removal script is given the tag but not the magnitude, so one is queued per point:
    // magnitude 3 queues three, all due after the same duration.
    for (int k = 0; k < qMax(1, magnitude); ++k)
        game.queue().queueScript(Key("code_RemoveTagBonus"), duration, -1, OSLValue::valueWithString(tag));
}

// Works in stages: set the script variables, let the offer decide magnitude and duration, record
// the bargain, then apply the blessing by its ID. Magnitude 0 means the spirit refused. The
// returned text is the offer's fragment, unless the blessing's own branch replaces or extends it.
QString PlayerClan::bargainWithSpirit(const QString& spirit, const QString& blessingID, int offer)
{
    Game& game = Game::sharedGame();
    const int now = game.time();
    m_lastBargain = now;
    // The complaint date moves to now even if the spirit refuses; a granted bargain adds its
    // duration below. On turn 100 with duration 21 it becomes 121.
    m_spiritUseComplaint = now;
    clearPushConcern(concern_SpiritIndifference);
    game.addSagaBreak();
    Game::setVariableToString(Key("triggerValue"), spirit);

    // An unknown blessing ID gives an empty record, so every lookup below yields false or an empty
    // string instead of failing.
    const QVariantMap record = game.blessing(blessingID) ? *game.blessing(blessingID) : QVariantMap();
    const bool instant = record.value(Key("instant")).toBool();
    Game::setVariableToInteger(Key("goal"), instant ? 1 : 0);
    Game::setVariableToInteger(Key("argument2"), instant ? 1 : 0);
    if (const QString detail = record.value(Key("detail")).toString(); !detail.isEmpty())
        Game::setVariableToString(Key("detail"), detail);
    else
        Game::setVariableToInteger(Key("detail"), 0);
    if (Person* speaker = bestMagicOnRingOfReligion(502))
        Game::setVariableToPerson(Key("testee"), speaker, speaker->index());

    QString text;
    // These defaults hold for a plain bargain and for any offer value the switch does not know.
    int magnitude = 1;
    int duration = 11;
    bool freedom = false;
    switch (offer) {
    case kOfferPersuade: {
        text = game.textFromRunningScript(Key("fragment_CajoleSpirit"));
        // "result" is the script's answer, so it must be read after the fragment has run and
        // before another script overwrites it.
        const int r = Game::integerVariable(Key("result"));
        magnitude = r == 0 ? 0 : 1;
        // A result of 2 gives 5 * 2 + 11 = 21 turns. A result of 0 is the refusal, which leaves
        // magnitude 0.
        duration = r >= 1 ? 5 * r + 11 : 11;
        break;
    }
    case kOfferMagic: {
        text = game.textFromRunningScript(Key("fragment_OfferMagic"));
        // A result of 2 gives 33 turns and 0 gives the usual 11. Magnitude stays 1, so this offer
        // is not refused.
        duration = 11 * Game::integerVariable(Key("result")) + 11;
        break;
    }
    case kOfferDouble:
        magnitude = 3;
        freedom = true;
        break;
    case kOfferLengthen:
        duration = 77;
        freedom = true;
        break;
    default: break;
    }
    // Caps these two spirits at 11 turns whatever the offer bought, even the 77 of the lengthened
    // one. The instant rule comes afterwards and overrides this.
    if (spirit == QLatin1String("Healing") || spirit == QLatin1String("Needle Grass")) duration = 11;
    if (instant) duration = freedom ? 0 : 3;

    if (magnitude >= 1) {
        // The die is rolled only in the Morvain game, where the clan's fame follows half of the
        // time; otherwise it follows every time.
        if (!Game::isMorvain() || Dice::rollSides(2) == 1) becomeKnownFor(Key("shamans"));
        m_spiritBargains.insert(spirit, duration);
        trackTransientBlessing(blessingID, duration);
        m_spiritUseComplaint += duration;
    }
    if (freedom) {
        Game::setVariableToInteger(Key("goal"), offer);
        text = game.textFromRunningScript(Key("fragment_OfferFreedom"));
        // Knowledge drops to 1, not 0, because 0 would remove the bargain just recorded. The
        // queued script carries the spirit's name and comes due when the duration ends.
        setSpiritKnown(spirit, 1);
        game.queue().queueScript(Key("fragment_ForgetSpirit"), duration, -1, OSLValue::valueWithString(spirit));
    }
    Game::setVariableToString(Key("s"), spirit);

    const int m = magnitude;
    if (blessingID == QLatin1String("SpiritCuring")) {
        // Magnitude 1 is worth a sacrifice of 7 and magnitude 3 one of 21. After a refusal the
        // fragment's text stands.
        if (m >= 1) text = cureWithSacrificeValue(7 * m, kSpiritGiver);
    } else if (blessingID == QLatin1String("SpiritHealing")) {
        if (m >= 1) text = healWithSacrificeValue(7 * m, kSpiritGiver);
    } else if (blessingID == QLatin1String("Fishing") || blessingID == QLatin1String("Ripen")) {
        if (m >= 1) {
            Game::setVariableToInteger(Key("argument"), m);
            const QString more = game.textFromRunningScript(blessingID == QLatin1String("Fishing")
                                                                ? Key("function_HeronFishing")
                                                                : Key("function_BerryRipen"));
            // Turns in the year count from 1 and the storage from 0. A script result of 4 adds 40
            // food to the current turn's slot.
            m_foodStorage[game.turnInYear() - 1] += 10 * Game::integerVariable(Key("result"));
            text += QStringLiteral(" %1").arg(more);
        }
    } else if (blessingID == QLatin1String("Theft")) {
        if (m >= 1) {
            Game::setVariableToInteger(Key("result"), m);
            game.queueScript(record.value(Key("script")).toString(), -999);
            text = Key("<s> said <she/he> was the best thief.");
        } else if (Dice::rollSides(2) == 1) {
            text = Key("<s> kept making <excuses/promises>, until our shamans finally realized that he had no "
                        "intention of keeping his side of the bargain.");
        }
    } else if (blessingID == QLatin1String("GrassRestore")) {
        if (m >= 1) {
            Game::setVariableToInteger(Key("argument"), m);
            text = game.textFromRunningScript(Key("function_RestorePasturesSpirit"));
        }
    } else {
        const QString bonus = record.value(Key("bonus")).toString();
        const QString tag = record.value(Key("tag")).toString();
        if (!bonus.isEmpty()) {
            if (m >= 1) {
                const QString variable = QStringLiteral("bonusAll%1Tests").arg(bonus);
                Game::setVariableToInteger(variable, Game::integerVariable(variable) + m);
                // The bonus is undone by adding -m after the duration, not by restoring the old
                // value, so overlapping bargains each take back only their own share.
                game.queue().queueScript(QStringLiteral("fragment_Adjust%1Bonus").arg(bonus), duration, -1,
                                         OSLValue::valueWithInteger(-m));
                if (!tag.isEmpty()) bargainGivesBonusFor(tag, duration, m);
            }
        } else if (!tag.isEmpty()) {
            if (m >= 1)
                for (const QString& part : tag.split(QLatin1Char(','))) bargainGivesBonusFor(part, duration, m);
        } else if (record.value(Key("blessing")).toString().isEmpty()) {
            text += Key("\nBut, this blessing is not implemented.");
        }
    }
    return text;
}
