// Trait names, read once from the enum's declaration.
#include "model/PersonTraits.h"

#include "platform/Assert.h"
#include "model/ModelLimits.h"

#include <QStringList>

namespace {

// The names in trait order, with the three shown differently.
QStringList BuildTraitNames()
{
    const QMap<qint32, QString> byValue = TraitBitNamesByValue();
    VH_ASSERT(byValue.size() == kTraitCount, QStringLiteral("every trait has a name"));
    QStringList names;
    for (auto it = byValue.cbegin(); it != byValue.cend(); ++it) names.append(it.value().mid(6));  // "trait_"
    names[trait_ToldYouSo] = QStringLiteral("Hindsight");
    names[trait_Proverbial] = QStringLiteral("SongQuoter");
    names[trait_Featured] = QStringLiteral("☆");
    return names;
}

}  // namespace

QString TraitName(int trait)
{
    static const QStringList names = BuildTraitNames();
    VH_ASSERT(trait >= 0 && trait < kTraitCount, QStringLiteral("valid TraitBit"));
    return names.at(trait);
}
