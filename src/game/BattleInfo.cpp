// A treasure's battle use: loading, pickability and relevance.
#include "game/BattleInfo.h"

#include "combat/Combat.h"
#include "model/Clan.h"
#include "model/ModelWorld.h"

#include <QVariantMap>

// Turns a treasure's battle dictionary into plain condition and effect fields, then weighs the
// conditions against a Combat. initWithDictionary passes each entry through the property table, so
// the keys listed there are the whole vocabulary of the definition. isPickableFor tests the
// conditions that matter when a treasure is chosen; isRelevantFor also tests the state, options,
// objectives, points and winner of the battle. Both share cultureMatches and stereotypeMatches and
// refuse at the first condition that fails. The effect fields are only loaded here, not applied.
const PropertyTable& BattleInfo::propertyTable()
{
    static const PropertyTable table{{
        kv::field("attacker", &BattleInfo::attacker),
        kv::field("defender", &BattleInfo::defender),
        kv::field("engaged", &BattleInfo::engaged),
        kv::field("noGroup", &BattleInfo::noGroup),
        kv::field("opponentLikesUs", &BattleInfo::opponentLikesUs),
        kv::field("weAreLosing", &BattleInfo::weAreLosing),
        kv::field("loss", &BattleInfo::loss),
        kv::field("win", &BattleInfo::win),
        kv::field("objective", &BattleInfo::objective),
        kv::field("opponentCulture", &BattleInfo::opponentCulture),
        kv::field("opponentObjective", &BattleInfo::opponentObjective),
        kv::field("opponentThrallAttitude", &BattleInfo::opponentThrallAttitude),
        kv::field("type", &BattleInfo::type),
        kv::field("vpGreaterThan", &BattleInfo::vpGreaterThan),
        kv::field("bonusForOption", &BattleInfo::bonusForOption),
        kv::field("opponentStereotype", &BattleInfo::opponentStereotype),
        kv::field("lastOption", &BattleInfo::lastOption),
        kv::field("usedOption", &BattleInfo::usedOption),
        kv::field("bonus", &BattleInfo::bonus),
        kv::field("penalty", &BattleInfo::penalty),
        kv::field("ferocity", &BattleInfo::ferocity),
        kv::field("magic", &BattleInfo::magic),
        kv::field("q", &BattleInfo::q),
        kv::field("onWin", &BattleInfo::onWin),
        kv::field("onLose", &BattleInfo::onLose),
    }};
    return table;
}

BattleInfo BattleInfo::initWithDictionary(const QVariant& dictionary)
{
    // Checked before toMap(), which gives an empty map for a value it cannot convert: the result
    // would have no conditions and so suit every battle.
    VH_ASSERT(dictionary.typeId() == QMetaType::QVariantMap,
              QStringLiteral("initWithDictionary: not dictionary %1").arg(dictionary.toString()));
    BattleInfo info;
    const QVariantMap fields = dictionary.toMap();
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        QString error;
        // The assignment is itself the asserted expression, so VH_ASSERT must evaluate it in every
        // build for the fields to be filled.
        VH_ASSERT(info.trySetValueForKey(it.value(), it.key(), &error), QStringLiteral("battle: %1").arg(error));
    }
    return info;
}

bool BattleInfo::cultureMatches(int condition, int culture)
{
    // The group codes are matched before the default, so a culture numbered 80, 90 or 100 could
    // not be asked for singly. Condition 100 with culture 3 passes; with culture 2 it fails.
    switch (condition) {
    case 0:
        return true;
    case 80:
        return culture == 4 || culture == 5;
    case 90:
        return culture != 4 && culture != 5;
    case 100:
        return culture != 1 && culture != 2;
    default:
        return culture == condition;
    }
}

bool BattleInfo::stereotypeMatches(const Combat& combat) const
{
    if (opponentStereotype.isEmpty()) return true;
    const Clan& enemy = *combat.them().clan();
    if (opponentStereotype == QLatin1String("headfoe")) {
        // The stereotype of the clan the script variable holds; no clan there matches nothing.
        const OSLValue held = ModelWorld::valueOfVariable(QStringLiteral("headfoe"));
        // The variable may hold something other than a clan, a list, or an index without a clan;
        // each ends as a null pointer instead of a failed lookup.
        const Clan* headFoe = held.isClan() && !held.isList() ? Clan::clanWithIndexIfAny(held.clanIndex()) : nullptr;
        const QString stereotype = headFoe ? headFoe->stereotype() : QString();
        // The null test covers a missing clan as well as a clan whose stereotype is null.
        return !stereotype.isNull() && enemy.isStereotype(stereotype);
    }
    return enemy.isStereotype(opponentStereotype);
}

bool BattleInfo::isPickableFor(const Combat& combat) const
{
    const Clan& enemy = *combat.them().clan();
    // The defender flag has no part in picking; isRelevantFor applies it later.
    if (attacker && combat.us().isDefender()) return false;
    if (noGroup && enemy.isGroup()) return false;
    if (!cultureMatches(opponentCulture, enemy.culture())) return false;
    if (opponentLikesUs && !enemy.doesLikeUs()) return false;
    if (!stereotypeMatches(combat)) return false;
    if (opponentThrallAttitude != 0 && opponentThrallAttitude != enemy.thrallAttitude()) return false;
    if (type != 0 && type != combat.type()) return false;
    return true;
}

bool BattleInfo::isRelevantFor(const Combat& combat) const
{
    const Combatant& us = combat.us();
    const Combatant& them = combat.them();
    const Clan& enemy = *them.clan();
    if (attacker && us.isDefender()) return false;
    // The chosen option may be null, so it is tested before its key is read. Without a chosen
    // option a treasure tied to one has no effect.
    if (!bonusForOption.isEmpty() && (!us.option() || bonusForOption != us.option()->key())) return false;
    if (defender && !us.isDefender()) return false;
    if (engaged && combat.state() != state_InContact && combat.state() != state_Melee) return false;
    if (!lastOption.isEmpty() && !combat.playerLastOption(lastOption)) return false;
    // Loss needs the other side as winner and win needs ours, so a treasure asking for either
    // stays without effect until the battle has that winner.
    if (loss && combat.winner() != kThem) return false;
    if (objective != 0 && objective != us.objective()) return false;
    if (!cultureMatches(opponentCulture, enemy.culture())) return false;
    if (opponentLikesUs && !enemy.doesLikeUs()) return false;
    if (opponentObjective != 0 && opponentObjective != them.objective()) return false;
    if (!stereotypeMatches(combat)) return false;
    if (opponentThrallAttitude != 0 && opponentThrallAttitude != enemy.thrallAttitude()) return false;
    if (type != 0 && type != combat.type()) return false;
    if (!usedOption.isEmpty() && !combat.playerUsedOption(usedOption)) return false;
    // Strictly greater: a condition of 3 needs at least 4 points. As 0 switches the test off,
    // "more than 0" cannot be expressed.
    if (vpGreaterThan != 0 && us.victoryPoints() <= vpGreaterThan) return false;
    // A tie is not losing: 5 points against 5 fails, 4 against 5 passes.
    if (weAreLosing && us.victoryPoints() >= them.victoryPoints()) return false;
    if (win && combat.winner() != kUs) return false;
    return true;
}
