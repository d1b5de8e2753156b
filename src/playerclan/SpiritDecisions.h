// The player's decision to bargain with a spirit for a blessing: the blessings the spirit offers
// (which show, which may be chosen, which the clan holds at the full), the offers the spirit and
// the chosen blessing allow, whether a bargain may be struck, and the one rule call that strikes
// it. The spirit dialog decides through these calls.
#pragma once

#include "playerclan/SacrificeDecisions.h"

#include <QList>
#include <QString>
#include <QVariantMap>

class Person;
class PlayerClan;

namespace SpiritDecisions {

// The offers, numbered as the bargain rule reads them.
enum Offer : int { NoOffer = 0, Persuade = 1, GiveMagic = 2, Double = 3, Lengthen = 4 };

// The spirit that takes only words and magic, the one that heals, and the one of the pastures.
inline constexpr const char* kRaven = "Raven";
inline constexpr const char* kHealingSpirit = "Healing";
inline constexpr const char* kNeedleGrass = "Needle Grass";

// Whether the clan may bargain with the spirit now: sworn to it, and no bargain of it in force.
bool mayBargainWith(const PlayerClan& us, const QString& spirit);

// The blessings the spirit offers, in order (at most five), read as the sacrifice's rows are:
// hidden while the clan does not know them, not to be chosen while out of reach.
QList<SacrificeDecisions::EffectRow> effectRows(const PlayerClan& us, const QString& spirit);

// Which offers the spirit hears at all (Raven only words and magic, the healer no lengthening).
bool offerShown(const QString& spirit, int offer);
// Whether the offer may be chosen for the blessing: magic needs the clan's magic, a god's
// blessing cannot be doubled, a blessing that acts at once cannot be lengthened.
bool offerAllowed(const PlayerClan& us, const QString& spirit, const QVariantMap& effect, int offer);

// Why no bargain can be struck with the spirit whatever is chosen (the pasture spirit while the
// grazing grounds are not under stress), or empty when one can.
QString barredBecause(const PlayerClan& us, const QString& spirit);

// Whether the bargain may be struck: a spirit the clan may bargain with, a blessing it offers
// that may be chosen, and an offer that blessing allows.
bool canBargain(const PlayerClan& us, const QString& spirit, const QVariantMap& effect, int offer);

struct Outcome {
    QString text;              // the bargain's report, its placeholders replaced
    Person* speaker = nullptr; // the shaman who bargained
    bool endsTurn = false;     // the blessing's scene won: the turn ends without a report
};
// Strikes the bargain through the clan's one rule call.
Outcome bargain(PlayerClan& us, const QString& spirit, const QVariantMap& effect, int offer);

}  // namespace SpiritDecisions
