// Treasure definitions: the fields by name, their loading and checks.
#include "game/TreasureDefinition.h"

#include <QVariantMap>

namespace {

// The treasures that count uses but never break (they are given back, not lost).
constexpr int kUnbreakableWithUses[] = {1389, 1537, 1539, 1540, 1563, 1564, 1565};

// A field holding an optional list of texts, set from a list of strings.
PropertyInfo textListField(const char* name, std::optional<QStringList> TreasureDefinition::*member,
                           std::optional<QStringList> (*convert)(const QVariant&, const char*))
{
    // The name is captured as a bare pointer, so it must outlive the table; the string literals
    // passed below do. The casts hold only for objects of this class.
    return PropertyInfo{
        QString::fromLatin1(name), PropertyType::Variant,
        [member](const KeyValueCoding& o) {
            const auto& list = static_cast<const TreasureDefinition&>(o).*member;
            // An absent list reads as a null value, which keeps it apart from an empty one. For
            // the chief list the difference counts: absent lets every clan use the treasure, empty
            // lets none.
            return list ? QVariant(*list) : QVariant();
        },
        [member, name, convert](KeyValueCoding& o, const QVariant& v) {
            static_cast<TreasureDefinition&>(o).*member = convert(v, name);
        }};
}

}  // namespace

const PropertyTable& TreasureDefinition::propertyTable()
{
    using T = TreasureDefinition;
    // The names are the keys an entry of the treasure file may use, so renaming one breaks the
    // files that hold it. A key the entry leaves out keeps the default given in the class.
    static const PropertyTable table{{
        kv::field("chooseForBattle", &T::m_chooseForBattle),
        kv::field("chosenLeader", &T::m_chosenLeader),
        kv::field("quasiTreasure", &T::m_quasiTreasure),
        kv::field("showUses", &T::m_showUses),
        kv::field("stealable", &T::m_stealable),
        kv::field("thePrefix", &T::m_thePrefix),
        kv::field("king", &T::m_king),
        kv::field("removeOnTransfer", &T::m_removeOnTransfer),
        kv::field("key", &T::m_key),
        kv::field("fn", &T::m_fn),
        kv::field("gender", &T::m_gender),
        kv::field("justWhy", &T::m_justWhy),
        kv::field("plunderable", &T::m_plunderable),
        kv::field("pool", &T::m_pool),
        kv::field("quasiSpecial", &T::m_quasiSpecial),
        kv::field("religion", &T::m_religion),
        kv::field("religion2", &T::m_religion2),
        kv::field("screen", &T::m_screen),
        kv::field("shadow", &T::m_shadow),
        kv::field("trait", &T::m_trait),
        kv::field("type", &T::m_type),
        kv::field("uses", &T::m_uses),
        kv::field("value", &T::m_value),
        kv::field("foodPerTurn", &T::m_foodPerTurn),
        kv::field("neverTrade", &T::m_neverTrade),
        kv::field("name", &T::m_name),
        kv::field("preliminarySummary", &T::m_preliminarySummary),
        kv::field("summary", &T::m_summary),
        kv::field("found", &T::m_found),
        kv::accessor("battle", &T::battleValue, &T::setBattle),
        kv::field("broken", &T::m_broken),
        kv::field("variable", &T::m_variable),
        textListField("chief", &T::m_chief, &T::textList),
        textListField("excludedTags", &T::m_excludedTags, &T::textList),
        kv::field("everyTurn", &T::m_everyTurn),
        kv::accessor("modifiers", &T::modifiersValue, &T::setModifiers),
        kv::accessor("onLose", &T::onLoseValue, &T::setOnLose),
        kv::accessor("onWin", &T::onWinValue, &T::setOnWin),
        textListField("requires", &T::m_requires, &T::textList),
        textListField("requiresAll", &T::m_requiresAll, &T::textList),
        kv::field("script", &T::m_script),
        kv::field("total", &T::m_total),
    }};
    return table;
}

std::shared_ptr<const TreasureDefinition> TreasureDefinition::initWithDictionary(const QVariant& dictionary)
{
    VH_ASSERT(dictionary.typeId() == QMetaType::QVariantMap,
              QStringLiteral("initWithDictionary: not dictionary %1").arg(dictionary.toString()));
    auto definition = std::make_shared<TreasureDefinition>();
    const QVariantMap fields = dictionary.toMap();
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        QString error;
        // The field is filled by the assertion's own condition, so that condition must be
        // evaluated in every build.
        VH_ASSERT(definition->trySetValueForKey(it.value(), it.key(), &error), error);
    }
    // Checks on the finished definition wait until all keys are read, since the uses check needs
    // the uses, the broken text and the key together.
    VH_ASSERT(!definition->m_name.isEmpty(), QStringLiteral("has name"));
    VH_ASSERT(!definition->m_summary.isEmpty(), QStringLiteral("has summary"));
    // Either 0 or at least 100: 99 stops the load.
    VH_ASSERT(definition->m_fn == 0 || definition->m_fn >= 100, QStringLiteral("valid function"));
    VH_ASSERT(definition->m_type < 100, QStringLiteral("valid type"));
    // A kind with uses needs a text for when it breaks, unless its key is listed above. Key 1389
    // with 2 uses and no such text loads; key 1390 would not.
    if (definition->m_uses != 0 && definition->m_broken.isEmpty()) {
        bool unbreakable = false;
        for (int key : kUnbreakableWithUses) unbreakable = unbreakable || key == definition->m_key;
        VH_ASSERT(unbreakable, QStringLiteral("%1 has broken with uses").arg(definition->m_key));
    }
    return definition;
}

QString TreasureDefinition::description() const
{
    return m_chosenLeader ? QStringLiteral("%1 chosenLeader").arg(m_name) : m_name;
}

const QHash<QString, int>& TreasureDefinition::modifiers() const
{
    // One shared empty table, so the returned reference stays valid and callers can loop over it
    // without asking hasModifiers first.
    static const QHash<QString, int> none;
    return m_modifiers ? *m_modifiers : none;
}

std::optional<QStringList> TreasureDefinition::textList(const QVariant& list, const char* field)
{
    // Both list types are accepted: textListField's getter hands out a QStringList, and a value
    // read that way can be set again.
    VH_ASSERT(list.typeId() == QMetaType::QVariantList || list.typeId() == QMetaType::QStringList,
              QStringLiteral("key %1 takes a list of texts").arg(QLatin1String(field)));
    QStringList texts;
    for (const QVariant& entry : list.toList()) {
        // Entries are not converted, so a number in the list stops the load instead of turning
        // into text.
        VH_ASSERT(entry.typeId() == QMetaType::QString,
                  QStringLiteral("key %1 takes a list of texts, not %2").arg(QLatin1String(field), entry.toString()));
        texts.append(entry.toString());
    }
    // An empty list comes back as a present, empty value, not as an absent one.
    return texts;
}

void TreasureDefinition::setBattle(const QVariant& dictionary) { m_battle = BattleInfo::initWithDictionary(dictionary); }

QVariant TreasureDefinition::battleValue() const
{
    if (!m_battle) return QVariant();
    QVariantMap fields;
    // Takes the names from BattleInfo's own table, so a field added there appears here without a
    // change. The result is a dictionary, the form setBattle takes.
    for (const QString& name : BattleInfo::propertyTable().names()) fields.insert(name, m_battle->valueForKey(name));
    return fields;
}

void TreasureDefinition::setModifiers(const QVariant& dictionary)
{
    VH_ASSERT(dictionary.typeId() == QMetaType::QVariantMap, QStringLiteral("key modifiers takes a dictionary"));
    QHash<QString, int> modifiers;
    const QVariantMap entries = dictionary.toMap();
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        QVariant amount;
        // Amounts go through the same conversion as the Int32 fields, and the message names the
        // modifier that failed.
        VH_ASSERT(ConvertForProperty(PropertyType::Int32, it.value(), &amount),
                  QStringLiteral("modifier %1 is not a number").arg(it.key()));
        modifiers.insert(it.key(), amount.toInt());
    }
    // Replaces the whole set. An empty dictionary still makes hasModifiers true though each
    // modifier is 0, and Treasure::goodsDiscountFor then gives no discount.
    m_modifiers = modifiers;
}

QVariant TreasureDefinition::modifiersValue() const
{
    // Null when no modifiers were given, as distinct from an empty dictionary.
    if (!m_modifiers) return QVariant();
    QVariantMap entries;
    for (auto it = m_modifiers->cbegin(); it != m_modifiers->cend(); ++it) entries.insert(it.key(), it.value());
    return entries;
}

namespace {

// [the skill or "ANY", what changes, the amount]
QVariantList consequenceList(const QVariant& list, const char* field)
{
    // Only a QVariantList will do here, unlike in textList, because the entries mix texts with an
    // amount.
    VH_ASSERT(list.typeId() == QMetaType::QVariantList,
              QStringLiteral("key %1 takes a list").arg(QLatin1String(field)));
    const QVariantList entries = list.toList();
    // The size is tested first so that entries 0 and 1 exist when their types are read. A list
    // longer than three passes and keeps its further entries.
    VH_ASSERT(entries.size() >= 3 && entries[0].typeId() == QMetaType::QString &&
                  entries[1].typeId() == QMetaType::QString,
              QStringLiteral("key %1 takes [skill, change, amount]").arg(QLatin1String(field)));
    return entries;
}

}  // namespace

// The name passed along serves only the assertion messages. Treasure::consequencesForSkill
// compares the first entry with the skill and the opposition.
void TreasureDefinition::setOnLose(const QVariant& list) { m_onLose = consequenceList(list, "onLose"); }

// Checked like onLose; either list alone is enough for a treasure to have consequences.
void TreasureDefinition::setOnWin(const QVariant& list) { m_onWin = consequenceList(list, "onWin"); }
