// A treasure's battle use: loading, pickability and relevance.
#include "game/BattleInfo.h"

#include "game/CombatFacts.h"
#include "game/RuleServices.h"

#include <QVariantMap>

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
    VH_ASSERT(dictionary.typeId() == QMetaType::QVariantMap,
              QStringLiteral("initWithDictionary: not dictionary %1").arg(dictionary.toString()));
    BattleInfo info;
    const QVariantMap fields = dictionary.toMap();
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        QString error;
        VH_ASSERT(info.trySetValueForKey(it.value(), it.key(), &error), QStringLiteral("battle: %1").arg(error));
    }
    return info;
}

bool BattleInfo::cultureMatches(int condition, int culture)
{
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

bool BattleInfo::stereotypeMatches(const CombatFacts& combat) const
{
    if (opponentStereotype.isEmpty()) return true;
    if (opponentStereotype == QLatin1String("headfoe")) {
        const QString stereotype = RuleServices::current().stereotypeOfClanInVariable(QStringLiteral("headfoe"));
        return !stereotype.isNull() && combat.enemyIsStereotype(stereotype);
    }
    return combat.enemyIsStereotype(opponentStereotype);
}

bool BattleInfo::isPickableFor(const CombatFacts& combat) const
{
    if (attacker && combat.weAreDefender()) return false;
    if (noGroup && combat.enemyIsGroup()) return false;
    if (!cultureMatches(opponentCulture, combat.enemyCulture())) return false;
    if (opponentLikesUs && !combat.enemyLikesUs()) return false;
    if (!stereotypeMatches(combat)) return false;
    if (opponentThrallAttitude != 0 && opponentThrallAttitude != combat.enemyThrallAttitude()) return false;
    if (type != 0 && type != combat.type()) return false;
    return true;
}

bool BattleInfo::isRelevantFor(const CombatFacts& combat) const
{
    if (attacker && combat.weAreDefender()) return false;
    if (!bonusForOption.isEmpty() && bonusForOption != combat.ourOptionKey()) return false;
    if (defender && !combat.weAreDefender()) return false;
    if (engaged && combat.state() != 4 && combat.state() != 8) return false;
    if (!lastOption.isEmpty() && !combat.playerLastOption(lastOption)) return false;
    if (loss && combat.winner() != -1) return false;
    if (objective != 0 && objective != combat.ourObjective()) return false;
    if (!cultureMatches(opponentCulture, combat.enemyCulture())) return false;
    if (opponentLikesUs && !combat.enemyLikesUs()) return false;
    if (opponentObjective != 0 && opponentObjective != combat.theirObjective()) return false;
    if (!stereotypeMatches(combat)) return false;
    if (opponentThrallAttitude != 0 && opponentThrallAttitude != combat.enemyThrallAttitude()) return false;
    if (type != 0 && type != combat.type()) return false;
    if (!usedOption.isEmpty() && !combat.playerUsedOption(usedOption)) return false;
    if (vpGreaterThan != 0 && combat.ourVictoryPoints() <= vpGreaterThan) return false;
    if (weAreLosing && combat.ourVictoryPoints() >= combat.theirVictoryPoints()) return false;
    if (win && combat.winner() != 1) return false;
    return true;
}
