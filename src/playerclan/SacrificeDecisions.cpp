// The decision to sacrifice.
#include "playerclan/SacrificeDecisions.h"

#include "game/Game.h"
#include "game/GameTypes.h"
#include "playerclan/PlayerClan.h"

#include <algorithm>

namespace sacrificedecisions {

constexpr int kMaxEffectRows = 5;
constexpr int kFullLevel = 100;
// This level hides a row altogether, whereas `kUnavailableLevel` keeps it in view but not
// choosable.
constexpr int kUnknownLevel = -10;
constexpr int kUnavailableLevel = SacrificeDecisions::kNotLearnedLevel;
// The storm god of the chapter with code 2 answers its fourth blessing only while the clan has
// the concern that calls for it.
constexpr int kStormDeity = 2;
constexpr int kStormChapterCode = 2;
constexpr int kStormConcern = 601;

const QString kMysteries = QStringLiteral("Mysteries");
const QString kHealing = QStringLiteral("Healing");
const QString kCuring = QStringLiteral("Curing");
const QString kSacrificeMax = QStringLiteral("sacrificeMax");

}  // namespace sacrificedecisions

namespace SacrificeDecisions {

// A key that is present but empty also falls back to the name. The level lookup and the spirit's
// matching of blessings both go through this identifier.
QString blessingID(const QVariantMap& effect)
{
    const QString key = effect.value(QStringLiteral("key")).toString();
    return key.isEmpty() ? effect.value(QStringLiteral("name")).toString() : key;
}

QList<EffectRow> rowsForEffects(const PlayerClan& us, const QList<QVariantMap>& effects)
{
    QList<EffectRow> rows;
    for (const QVariantMap& effect : effects) {
        // Effects past the fifth are dropped in the order given, without asking for their level.
        if (rows.size() == sacrificedecisions::kMaxEffectRows) break;
        EffectRow row;
        row.effect = effect;
        row.level = us.levelOfMagic(blessingID(effect));
        // The three flags follow from the level alone: -10 gives none of them, -1 only shown, 0
        // shown and enabled, and 100 all three. A blessing held at the full therefore stays
        // enabled.
        row.shown = row.level != sacrificedecisions::kUnknownLevel;
        row.enabled = row.shown && row.level != sacrificedecisions::kUnavailableLevel;
        row.atFull = row.shown && row.level == sacrificedecisions::kFullLevel;
        rows.append(row);
    }
    return rows;
}

QList<EffectRow> effectRows(const PlayerClan& us, int deity, bool trainer)
{
    Game& game = Game::sharedGame();
    QList<QVariantMap> effects = game.magicForDeity(deity, screen_Sacrifice);
    // Only the last effect is examined, and it has to go before the rows are built, since it could
    // otherwise take up one of the five.
    if (!effects.isEmpty() && effects.last().value(QStringLiteral("name")).toString() == sacrificedecisions::kMysteries &&
        !us.mysteriesRemainFor(deity, true))
        effects.removeLast();
    QList<EffectRow> rows = rowsForEffects(us, effects);
    if (deity == sacrificedecisions::kStormDeity && game.chapterCode() == sacrificedecisions::kStormChapterCode) {
        // Index 3 is the fourth blessing; the size test guards against a shorter list. The row
        // stays shown and only loses its choice.
        if (rows.size() > 3 && us.levelOfConcern(sacrificedecisions::kStormConcern) < 1) rows[3].enabled = false;
        if (trainer)
            for (int i = 0; i < std::min<int>(3, int(rows.size())); ++i) rows[i].enabled = false;
    }
    return rows;
}

// The last enabled row is the starting choice, and the two special deities may then replace it. If
// nothing is enabled, -1 survives, because each replacement requires an enabled row.
int defaultRow(const PlayerClan& us, int deity, const QList<EffectRow>& rows)
{
    int chosen = -1;
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].enabled) chosen = i;
    const auto usable = [&](int i) { return i < rows.size() && rows[i].enabled; };
    if (deity == kHealingDeity) {
        // With 3 wounded and 2 sick the second row is preferred; with 2 of each, the first. If the
        // preferred row cannot be used, the last enabled row stands and the other healing row is
        // not tried.
        if (us.wounded() > us.sick()) {
            if (usable(1)) chosen = 1;
        } else if (us.sick() >= 1 && usable(0)) {
            chosen = 0;
        }
    }
    // With the fourth blessing barred, the third is preferred even if a fifth row is enabled,
    // which the loop above would have picked.
    if (deity == sacrificedecisions::kStormDeity && Game::sharedGame().chapterCode() == sacrificedecisions::kStormChapterCode &&
        rows.size() > 3 && !rows[3].enabled && usable(2))
        chosen = 2;
    return chosen;
}

int mostGoods(const PlayerClan& us)
{
    // A `sacrificeMax` of 10 with 4 goods allows 4, and a negative value on either side gives 0.
    return std::max(0, std::min(Game::integerVariable(sacrificedecisions::kSacrificeMax), us.goods()));
}

int mostHerds(const PlayerClan& us)
{
    return std::max(0, std::min(Game::integerVariable(sacrificedecisions::kSacrificeMax), us.herds()));
}

// Goods and herds are capped separately, so together they may exceed `sacrificeMax`. Negative
// amounts are refused first, since -1 goods and 2 herds would otherwise pass the sum test.
bool canSacrifice(const PlayerClan& us, int deity, const QVariantMap& effect, int goods, int herds)
{
    if (goods < 0 || herds < 0 || goods + herds < 1) return false;
    if (goods > mostGoods(us) || herds > mostHerds(us)) return false;
    if (deity == kHealingDeity) {
        const QString name = effect.value(QStringLiteral("name")).toString();
        // Only the blessings with these two names need a patient; the healing deity's others are
        // not held back by them.
        if (name == sacrificedecisions::kHealing && us.wounded() < 1) return false;
        if (name == sacrificedecisions::kCuring && us.sick() < 1) return false;
    }
    return true;
}

Outcome sacrifice(PlayerClan& us, int deity, const QVariantMap& effect, int goods, int herds, bool forceSuccess)
{
    Outcome outcome;
    // The answer comes back as the return value, while the rule reports the queued scene through
    // the pointer. `canSacrifice` is not consulted here.
    outcome.text = us.performSacrifice(deity, effect, goods, herds, forceSuccess, &outcome.scriptQueued);
    return outcome;
}

}  // namespace SacrificeDecisions
