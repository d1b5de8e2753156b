// Tactic options: the record's field table, loading and its checks, the class table and its
// lookups, the enemy's texts, and the helpers on weighted lists.
#include "combat/CombatOption.h"

#include "platform/Assert.h"
#include "utilities/DataRecord.h"
#include "utilities/Log.h"

#include <iterator>

namespace {

// A function-local static is built on first use, so the table is ready whatever the order in which
// other files' globals start up. The options sit behind unique_ptr, so their addresses stay the
// same when the vector grows or is moved; lists and sides can therefore hold plain pointers to
// them.
std::vector<std::unique_ptr<CombatOption>>& table()
{
    static std::vector<std::unique_ptr<CombatOption>> options;
    return options;
}
// The flag is kept apart from the table because a load that keeps no record still counts as a
// load, and an empty vector could not tell the two cases apart.
bool& loaded()
{
    static bool flag = false;
    return flag;
}

// The culture's suffix of the text keys: the chapter's three peoples of clans.
QString CultureSuffix(int culture)
{
    switch (culture) {
    case 3: return QStringLiteral("Ram");
    case 4: return QStringLiteral("Rider");
    case 5: return QStringLiteral("Wheel");
    default: return QString();
    }
}

// The candidates run from the most to the least specific. For culture 3 and key "hold" they are
// "holdRam", "hold", "defaultRam" and "default"; a culture without a suffix just tries "hold" and
// "default" twice. An entry that is present but empty ends the search, and a null string comes
// back when nothing matches.
QString LookUpText(const QVariantMap& texts, int culture, const QString& key)
{
    const QString suffix = CultureSuffix(culture);
    const QString defaultKey = QStringLiteral("default");
    for (const QString& candidate : {key + suffix, key, defaultKey + suffix, defaultKey}) {
        const auto found = texts.constFind(candidate);
        if (found != texts.cend()) return found->toString();
    }
    return QString();
}

// A plain string is filed under "default", the last candidate LookUpText tries, so that one text
// answers for every culture and option. On failure `texts` is left as it was, and `error` may be
// null here.
bool TextsFrom(const QVariant& value, const char* field, QVariantMap* texts, QString* error)
{
    if (value.typeId() == QMetaType::QString) {
        *texts = QVariantMap{{QStringLiteral("default"), value}};
        return true;
    }
    if (value.typeId() == QMetaType::QVariantMap) {
        *texts = value.toMap();
        return true;
    }
    if (error) *error = QStringLiteral("%1 %2 invalid").arg(QLatin1String(field), value.toString());
    return false;
}

}  // namespace

// The fields of an option record, one row each: the record's keys are exactly these names.
struct CombatOptionFields {
    using Apply = bool (*)(CombatOption&, const QVariant&, QString*);
    // The rows can write the private members because CombatOption names this struct a friend.
    struct Field {
        const char* key;
        Apply apply;
    };
    // Here and in text() `error` must not be null, as both write the message without a test. A
    // refused value leaves `out` unchanged.
    static bool number(const QVariant& value, int* out, QString* error)
    {
        bool ok = false;
        const qint64 n = DataInteger(value, &ok);
        if (!ok) {
            *error = QStringLiteral("not a number: %1").arg(value.toString());
            return false;
        }
        *out = int(n);
        return true;
    }
    static bool text(const QVariant& value, QString* out, QString* error)
    {
        // The type is tested because QVariant::toString would turn a number into text and let it
        // pass as a string.
        if (value.typeId() != QMetaType::QString) {
            *error = QStringLiteral("not a string: %1").arg(value.toString());
            return false;
        }
        *out = value.toString();
        return true;
    }
    // The comparison is exact, case included, and an unknown name gives null.
    static const Field* find(const QString& key)
    {
        static const Field fields[] = {
            {"chanceFor", [](CombatOption& o, const QVariant& v, QString*) { o.m_chanceFor = DataBool(v); return true; }},
            {"state", [](CombatOption& o, const QVariant& v, QString* e) { return number(v, &o.m_state, e); }},
            {"bonus", [](CombatOption& o, const QVariant& v, QString* e) { return number(v, &o.m_bonus, e); }},
            {"ferocity", [](CombatOption& o, const QVariant& v, QString* e) { return number(v, &o.m_ferocity, e); }},
            {"risk", [](CombatOption& o, const QVariant& v, QString* e) { return number(v, &o.m_risk, e); }},
            {"victory", [](CombatOption& o, const QVariant& v, QString* e) { return number(v, &o.m_victory, e); }},
            {"key", [](CombatOption& o, const QVariant& v, QString* e) { return text(v, &o.m_key, e); }},
            {"name", [](CombatOption& o, const QVariant& v, QString* e) { return text(v, &o.m_name, e); }},
            {"script", [](CombatOption& o, const QVariant& v, QString* e) { return text(v, &o.m_script, e); }},
            {"themLose", [](CombatOption& o, const QVariant& v, QString* e) { return o.setThemLose(v, e); }},
            {"themWin", [](CombatOption& o, const QVariant& v, QString* e) { return o.setThemWin(v, e); }},
        };
        // A new field needs its member, a row above and a new count here; a row added or lost
        // without the count stops the build.
        static_assert(std::size(fields) == 11, "an option record has eleven fields");
        for (const Field& field : fields)
            if (key == QLatin1String(field.key)) return &field;
        return nullptr;
    }
};

// --- The table -------------------------------------------------------------------------------------

int CombatOption::initializeFromLuaArray(const QVariantList& records, const QString& source)
{
    // The 0 returned here says nothing about the records passed in: they are not looked at, and
    // the earlier load may have logged errors.
    if (loaded()) return 0;
    int errors = 0;
    // Errors are counted per finding, not per record: a record with two bad values and one unknown
    // field adds three.
    const auto refuse = [&](int position, const QString& what) {
        ++errors;
        Log::error(QStringLiteral("%1: option %2: %3").arg(source).arg(position).arg(what));
    };
    std::vector<std::unique_ptr<CombatOption>> options;
    // Positions in the messages start at 1, as in a Lua array, hence the minus one in the lookup.
    for (int position = 1; position <= records.size(); ++position) {
        const QVariant& entry = records.at(position - 1);
        if (entry.typeId() != QMetaType::QVariantMap) {
            refuse(position, QStringLiteral("not a table"));
            continue;
        }
        auto option = std::make_unique<CombatOption>();
        const QVariantMap record = entry.toMap();
        bool good = true;
        for (auto it = record.cbegin(); it != record.cend(); ++it) {
            const CombatOptionFields::Field* field = CombatOptionFields::find(it.key());
            if (!field) {
                // An unknown field is reported and ignored; the rest of the record stands.
                refuse(position, QStringLiteral("unknown field \"%1\"").arg(it.key()));
                continue;
            }
            QString error;
            if (!field->apply(*option, it.value(), &error)) {
                refuse(position, QStringLiteral("%1: %2").arg(it.key(), error));
                // The loop goes on after a bad value, so the record's other bad fields are
                // reported in the same load.
                good = false;
            }
        }
        // Testing `good` first avoids a second message for one cause: a key refused for its type
        // would be empty here as well.
        if (good && option->m_key.isEmpty()) {
            refuse(position, QStringLiteral("has no key"));
            good = false;
        }
        // With ferocity 1, victory 1, bonus 0 and risk 2 the value is 1 + 2 + 0 - 2 = 1, which
        // passes; with risk 1 it is 2 and the record is refused.
        if (good && option->nominalValue() > 1) {
            refuse(position, QStringLiteral("\"%1\" value out of whack (%2)").arg(option->m_key).arg(option->nominalValue()));
            good = false;
        }
        if (good) options.push_back(std::move(option));
    }
    // The new table must be in place before the check below, because optionWithKeyIfAny searches
    // it. A missing mandatory key adds to the count but does not undo the load, so the caller has
    // to act on the count.
    table() = std::move(options);
    loaded() = true;
    for (const QString& key : mandatoryKeys()) {
        if (!optionWithKeyIfAny(key)) {
            ++errors;
            Log::error(QStringLiteral("%1: the option \"%2\" is missing").arg(source, key));
        }
    }
    return errors;
}

const std::vector<std::unique_ptr<CombatOption>>& CombatOption::allOptions() { return table(); }

bool CombatOption::isLoaded() { return loaded(); }

// This destroys the option objects. Lists and sides that still point at them must not be used
// afterwards.
void CombatOption::resetTable()
{
    table().clear();
    loaded() = false;
}

CombatOptionList CombatOption::optionsForState(int state)
{
    // State 2 matches a mask of 6 (bits 2 and 4) but not a mask of 4. An option whose mask stayed
    // at 0 matches no state.
    CombatOptionList options;
    for (const auto& option : table())
        if (state & option->m_state) options.append(option.get());
    return options;
}

const CombatOption* CombatOption::optionWithKeyIfAny(const QString& key)
{
    // Loading does not refuse a repeated key. The first in file order answers here, while the
    // later one still appears in allOptions and optionsForState.
    for (const auto& option : table())
        if (option->m_key == key) return option.get();
    return nullptr;
}

const CombatOption& CombatOption::optionWithKey(const QString& key)
{
    const CombatOption* option = optionWithKeyIfAny(key);
    VH_ASSERT(option, QStringLiteral("optionWithKey: %1 not found").arg(key));
    return *option;
}

const QStringList& CombatOption::mandatoryKeys()
{
    // A key added here is reported as an error for a combat file that lacks it. "evade", which
    // isRetreat knows, is not required.
    static const QStringList keys{
        QStringLiteral("hold"),  QStringLiteral("press"),    QStringLiteral("commitReserves"),
        QStringLiteral("flee"),  QStringLiteral("withdraw"), QStringLiteral("parley"),
        QStringLiteral("ritual"), QStringLiteral("skirmish"),
    };
    return keys;
}

// --- The record ------------------------------------------------------------------------------------

bool CombatOption::isRetreat() const
{
    // The rounds decide from this who left the field, so a new option that means leaving must be
    // added here.
    return m_key == QLatin1String("evade") || m_key == QLatin1String("flee") || m_key == QLatin1String("withdraw");
}

// Meant for the enemy's option with our key: the text belongs to what they chose and is picked by
// what we chose.
QString CombatOption::themWinVersus(int culture, const QString& key) const { return LookUpText(m_themWin, culture, key); }

QString CombatOption::themLoseVersus(int culture, const QString& key) const { return LookUpText(m_themLose, culture, key); }

bool CombatOption::setThemWin(const QVariant& value, QString* error) { return TextsFrom(value, "themWin", &m_themWin, error); }

bool CombatOption::setThemLose(const QVariant& value, QString* error)
{
    return TextsFrom(value, "themLose", &m_themLose, error);
}

// --- Lists -----------------------------------------------------------------------------------------

bool includesCombatOptionWithKey(const CombatOptionList& list, const QString& key)
{
    for (const CombatOption* option : list)
        if (option->key() == key) return true;
    return false;
}

void excludeCombatOptionWithKey(CombatOptionList& list, const QString& key)
{
    for (const CombatOption* option : list) {
        if (option->key() == key) {
            // The list changes under the loop here, so the return must follow at once; going on
            // would use iterators that may no longer hold. Pointers are compared, so another
            // option object with the same key would stay.
            list.removeAll(option);
            return;
        }
    }
}

void addOptionWeightedTowards(CombatOptionList& list, const CombatOption& option, const QStringList* favoured)
{
    // The copies are the weight. With one favoured and one plain option the list has four entries,
    // and an even draw from it takes the favoured one three times in four.
    list.append(&option);
    if (favoured && favoured->contains(option.key())) {
        list.append(&option);
        list.append(&option);
    }
}
