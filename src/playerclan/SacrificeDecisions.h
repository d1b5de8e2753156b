// The player's decision to sacrifice to a deity for a blessing: the blessings offered (which
// show, which may be chosen, which the clan already holds at the full), the one chosen by
// default, the most goods and herds that may be offered, whether an offering may be made, and
// the one rule call that makes it (queueing the blessing's scene when it succeeds). The
// sacrifice dialog decides through these calls, the headless player through the same rule call.
#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

class PlayerClan;

namespace SacrificeDecisions {

// The deity whose blessings heal the sick ("Curing") and the wounded ("Healing").
inline constexpr int kHealingDeity = 5;
// A blessing's level while the clan may learn it but has not (a mystery).
inline constexpr int kNotLearnedLevel = -1;

// The blessing's identifier: its "key", or its "name" when it has none.
QString blessingID(const QVariantMap& effect);

// One blessing the dialog lists.
struct EffectRow {
    QVariantMap effect;
    int level = 0;         // the clan's level of the blessing
    bool shown = false;    // the clan knows the blessing's deity
    bool enabled = false;  // it may be chosen
    bool atFull = false;   // the clan holds it at the full (level 100)
};
// The rows of the blessings in `effects` as the clan holds them, in order, at most five (the
// effects dialogs' rows: the sacrifice's and the spirit's).
QList<EffectRow> rowsForEffects(const PlayerClan& us, const QList<QVariantMap>& effects);
// The blessings offered for the deity, in order (at most five): a trailing "Mysteries" only
// while the deity has mysteries left; `trainer` disables the first three of the storm god in
// the trainer of the chapter that has one.
QList<EffectRow> effectRows(const PlayerClan& us, int deity, bool trainer);
// The row chosen when the dialog opens, or -1 when none can be chosen.
int defaultRow(const PlayerClan& us, int deity, const QList<EffectRow>& rows);

// The most goods (herds) that may be offered.
int mostGoods(const PlayerClan& us);
int mostHerds(const PlayerClan& us);
// Whether the offering may be made: something offered, and for the healing deity someone to
// heal or cure.
bool canSacrifice(const PlayerClan& us, int deity, const QVariantMap& effect, int goods, int herds);

struct Outcome {
    QString text;               // what the deity's answer was
    bool scriptQueued = false;  // the blessing's scene is queued to run at once
};
// Makes the offering; `forceSuccess` (the trainer) makes it succeed.
Outcome sacrifice(PlayerClan& us, int deity, const QVariantMap& effect, int goods, int herds, bool forceSuccess);

}  // namespace SacrificeDecisions
