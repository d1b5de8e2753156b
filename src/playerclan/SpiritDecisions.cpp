// The decision to bargain with a spirit.
#include "playerclan/SpiritDecisions.h"

#include "game/ConcernTypes.h"
#include "game/Game.h"
#include "playerclan/PlayerClan.h"
#include "utilities/DataRecord.h"

namespace spiritdecisions {

// The clan's knowledge of a spirit it is sworn to.
constexpr int kSwornSpirit = 3;

}  // namespace spiritdecisions

namespace SpiritDecisions {

bool mayBargainWith(const PlayerClan& us, const QString& spirit)
{
    // Only a knowledge of exactly 3 will do; any other value refuses the bargain.
    return !spirit.isEmpty() && us.spiritKnowledge(spirit) == spiritdecisions::kSwornSpirit && !us.haveRecentlyBargainedWith(spirit);
}

QList<SacrificeDecisions::EffectRow> effectRows(const PlayerClan& us, const QString& spirit)
{
    return SacrificeDecisions::rowsForEffects(us, Game::sharedGame().magicForSpirit(spirit));
}

// `NoOffer` and unknown numbers fall to the default and are never shown. `offerAllowed` starts
// from this answer, so an offer hidden here cannot be chosen either.
bool offerShown(const QString& spirit, int offer)
{
    switch (offer) {
    case Persuade:
    case GiveMagic: return true;
    case Double: return spirit != QLatin1String(kRaven);
    case Lengthen: return spirit != QLatin1String(kRaven) && spirit != QLatin1String(kHealingSpirit);
    default: return false;
    }
}

bool offerAllowed(const PlayerClan& us, const QString& spirit, const QVariantMap& effect, int offer)
{
    if (!offerShown(spirit, offer)) return false;
    switch (offer) {
    case GiveMagic: return us.magic() >= 1;
    // The mere presence of the key bars doubling, whatever its value.
    case Double: return !effect.contains(QStringLiteral("blessing"));
    case Lengthen: return !boolFromProto(effect, QStringLiteral("instant"));
    // Only `Persuade` gets this far, since `offerShown` has already turned away unknown offers.
    default: return true;
    }
}

QString barredBecause(const PlayerClan& us, const QString& spirit)
{
    // An empty answer means no bar. Spirits other than Needle Grass get it at once, and Needle
    // Grass gets it once the concern's level is above 0.
    if (spirit != QLatin1String(kNeedleGrass) || us.levelOfConcern(concern_GrazingStress) > 0) return QString();
    // Both texts refuse the bargain; the variable only chooses which one the player reads.
    return Game::booleanVariable(QStringLiteral("pastureDamage")) ? QStringLiteral("Pastures show some damage.")
                                                                  : QStringLiteral("There is minimal pasture damage.");
}

// The clan's standing with the spirit is tested first, then the offer, and last the blessing
// itself.
bool canBargain(const PlayerClan& us, const QString& spirit, const QVariantMap& effect, int offer)
{
    if (effect.isEmpty() || !mayBargainWith(us, spirit) || !barredBecause(us, spirit).isEmpty()) return false;
    if (!offerAllowed(us, spirit, effect, offer)) return false;
    const QString id = SacrificeDecisions::blessingID(effect);
    // The rows are built afresh and matched by identifier, so the blessing must be among the five
    // the spirit lists now and its row must be enabled. A blessing that is not listed is refused.
    for (const SacrificeDecisions::EffectRow& row : effectRows(us, spirit))
        if (SacrificeDecisions::blessingID(row.effect) == id) return row.enabled;
    return false;
}

Outcome bargain(PlayerClan& us, const QString& spirit, const QVariantMap& effect, int offer)
{
    Outcome outcome;
    // The rule call comes first because "result" and "testee" are read afterwards to learn how it
    // went.
    const QString text = us.bargainWithSpirit(spirit, SacrificeDecisions::blessingID(effect), offer);
    // Both conditions are needed: a blessing without a script, or a result of 0, goes on to the
    // report. When the turn ends here, the text stays empty and the speaker null.
    if (!effect.value(QStringLiteral("script")).toString().isEmpty() && Game::integerVariable(QStringLiteral("result")) != 0) {
        outcome.endsTurn = true;
        return outcome;
    }
    const int speaker = Game::personIndexInVariable(QStringLiteral("testee"));
    // An index below 1 leaves the report without a speaker.
    outcome.speaker = speaker >= 1 ? us.personWithIndex(speaker) : nullptr;
    outcome.text = Game::replacePlaceholdersIn(text);
    return outcome;
}

}  // namespace SpiritDecisions
