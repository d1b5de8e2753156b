// The combat file's tables with their checks, and the built-in casualty tables.
#include "combat/CombatTables.h"

#include "combat/CombatOption.h"
#include "combat/CombatTypes.h"
#include "combat/Combatant.h"
#include "game/Game.h"
#include "platform/Assert.h"
#include "script/Chapter.h"
#include "utilities/CVLua.h"
#include "utilities/DataRecord.h"
#include "utilities/Log.h"

#include <iterator>

namespace {

// One struct holds what a load fills in, so its member defaults double as the state before the
// first load and the state that reset() goes back to.
struct Tables {
    QVariantMap disengaged;
    QVariantList rituals;
    int moraleThreshold = 3;
    // Kept apart from the map's contents: an empty disengaged map still passes loadFromData and
    // counts as loaded.
    bool loaded = false;
};
// The function-local static is built on first use, so code that runs during static initialization
// can call this as well.
Tables& tables()
{
    static Tables t;
    return t;
}

// Casualty type 10 (and 19, reinforcements), levels 1 to 5. Level 4 wounds fewer than level 3
// while it kills more.
constexpr CasualtyRow kNormalCasualties[] = {
    {0, 0, 0, 0, 5, 1, 5, 0},
    {10, 2, 10, 1, 15, 2, 15, 1},
    {15, 2, 15, 1, 15, 2, 15, 1},
    {20, 2, 20, 1, 10, 2, 10, 1},
    {25, 2, 25, 1, 15, 2, 15, 1},
};
// Casualty type 11: regular warriors only.
constexpr CasualtyRow kRegularCasualties[] = {
    {0, 0, 0, 0, 5, 0, 0, 0},
    {10, 2, 0, 0, 15, 2, 0, 0},
    {15, 2, 0, 0, 15, 2, 0, 0},
    {20, 2, 0, 0, 10, 2, 0, 0},
    {25, 2, 0, 0, 15, 2, 0, 0},
};
// Casualty type 12: light casualties, levels 1 and 2.
constexpr CasualtyRow kLightCasualties[] = {
    {0, 0, 0, 0, 5, 1, 5, 0},
    {10, 1, 5, 0, 10, 1, 10, 0},
};

// Pairs a row array with its length, since a bare pointer to the first row would lose it and
// casualtyRow needs it for its range check.
struct CasualtyTable {
    const CasualtyRow* rows;
    int levels;
};

// The level counts come from std::size, so a row added to an array raises its highest level
// without another edit here.
CasualtyTable TableOfType(int type)
{
    switch (type) {
    case casualty_Normal:
    case casualty_Reinforcements: return {kNormalCasualties, int(std::size(kNormalCasualties))};
    case casualty_RegularOnly: return {kRegularCasualties, int(std::size(kRegularCasualties))};
    case casualty_Light: return {kLightCasualties, int(std::size(kLightCasualties))};
    // This branch returns no table, so it relies on VhAssertionFailed not coming back.
    default: VhAssertionFailed(__FILE__, __LINE__, QStringLiteral("CasualtyType %1 not handled").arg(type));
    }
}

// The keys an outcome may hold.
bool IsOutcomeKey(const QString& key)
{
    // A new outcome key has to be added here too, or CheckOutcome logs and counts every use of it
    // as an unknown key.
    static const QStringList keys{
        QStringLiteral("text"),  QStringLiteral("saga"),       QStringLiteral("result"),
        QStringLiteral("newState"), QStringLiteral("bonus"),   QStringLiteral("loserBonus"),
        QStringLiteral("weInflict"), QStringLiteral("theyInflict"), QStringLiteral("missileColor"),
    };
    return keys.contains(key);
}

// Checks one outcome of an entry; answers the count of errors logged.
int CheckOutcome(const QVariant& value, const QString& where)
{
    if (value.typeId() != QMetaType::QVariantMap) {
        Log::error(QStringLiteral("%1 result is not a table").arg(where));
        return 1;
    }
    int errors = 0;
    const QVariantMap outcome = value.toMap();
    if (stringFromProto(outcome, QStringLiteral("text")).isEmpty()) {
        Log::error(QStringLiteral("%1 result missing text").arg(where));
        ++errors;
    }
    // Walks the keys held by the outcome itself. "_proto" is let through here because it is not in
    // the list of outcome keys.
    for (auto it = outcome.cbegin(); it != outcome.cend(); ++it) {
        if (it.key() == QLatin1String("_proto") || IsOutcomeKey(it.key())) continue;
        Log::error(QStringLiteral("%1 result has unknown key \"%2\"").arg(where, it.key()));
        ++errors;
    }
    // newState is optional, so an invalid value is passed over; one that is present must be among
    // the known combat states.
    const QVariant state = valueFromProto(outcome, QStringLiteral("newState"));
    if (state.isValid() && !CombatStateNamesByValue().contains(qint32(DataInteger(state)))) {
        Log::error(QStringLiteral("%1 result has newState %2, not a combat state").arg(where, state.toString()));
        ++errors;
    }
    return errors;
}

// Checks one entry of the disengaged table; answers the count of errors logged.
int CheckEntry(const QVariant& value, const QString& ourKey, const QString& theirKey, const QString& source)
{
    const QString where = QStringLiteral("%1: %2 vs %3").arg(source, ourKey, theirKey);
    // A value that is not a map turns into an empty one here, matches none of the three forms
    // below and ends as the single error at the bottom.
    const QVariantMap entry = value.toMap();
    int errors = 0;
    const auto outcome = [&](const char* key) { return CheckOutcome(entry.value(QLatin1String(key)), where); };
    // The forms are tried in order and the first match decides. With "always" present, any "win"
    // or "lose" beside it goes unchecked.
    if (entry.contains(QStringLiteral("always"))) return outcome("always");
    // Both halves are needed: an entry with "win" alone falls through to the last error without
    // its outcome being checked.
    if (entry.contains(QStringLiteral("win")) && entry.contains(QStringLiteral("lose"))) {
        errors += outcome("win") + outcome("lose");
        // "test" and "vs" may each be left out. An outcome without text, another with one unknown
        // key and a bad "test" name add up to 3 errors.
        for (const char* key : {"test", "vs"}) {
            const QVariant named = entry.value(QLatin1String(key));
            if (!named.isValid()) continue;
            if (!Combatant::isTestableProperty(named.toString())) {
                Log::error(QStringLiteral("%1 %2 names \"%3\", which a side cannot be tested on")
                               .arg(where, QLatin1String(key), named.toString()));
                ++errors;
            }
        }
        return errors;
    }
    if (entry.contains(QStringLiteral("willParley")) && entry.contains(QStringLiteral("wontParley")))
        return outcome("willParley") + outcome("wontParley");
    Log::error(QStringLiteral("%1: %2 vs %3 missing always or win/lose or willParley/wontParley").arg(source, ourKey, theirKey));
    return 1;
}

}  // namespace

bool CombatTables::initializeFromLua()
{
    if (!Game::sharedGameExists()) {
        Log::error(QStringLiteral("combat tables: no game to read them for"));
        return false;
    }
    return initializeFromLua(Game::sharedGame().chapter());
}

bool CombatTables::initializeFromLua(const Chapter& chapter)
{
    const QString path = chapter.urlForInfo(QStringLiteral("Combat"));
    if (path.isEmpty()) {
        Log::error(QStringLiteral("Error loading %1-Combat.lua").arg(chapter.dataID()));
        return false;
    }
    return loadFromFile(path);
}

bool CombatTables::loadFromFile(const QString& path)
{
    QVariant data;
    // Only VhException becomes a logged false; any other exception passes on to the caller.
    try {
        data = CVLua::loadFromURL(path);
    } catch (const VhException& e) {
        Log::error(QStringLiteral("%1: %2").arg(path, e.reason()));
        return false;
    }
    // Zero or more errors still means loaded: 5 bad entries give true, and only -1 gives false. A
    // file result that is not a table becomes an empty map, which is refused with -1.
    return loadFromData(data.toMap(), path) >= 0;
}

int CombatTables::loadFromData(const QVariantMap& data, const QString& source)
{
    const QVariant disengaged = data.value(QStringLiteral("disengaged"));
    // This test comes before anything is written, so refused data leaves earlier tables and
    // options as they were.
    if (disengaged.typeId() != QMetaType::QVariantMap) {
        Log::error(QStringLiteral("%1 has no disengaged table").arg(source));
        return -1;
    }
    // The options are stored by CombatOption rather than in Tables, and its error count starts the
    // total.
    int errors = CombatOption::initializeFromLuaArray(data.value(QStringLiteral("options")).toList(), source);
    Tables& t = tables();
    t.disengaged = disengaged.toMap();
    t.rituals = data.value(QStringLiteral("rituals")).toList();
    // The present value is the fallback. If one file sets 5 and the next omits the key, 5 stays
    // until reset() brings back 3.
    t.moraleThreshold = int32FromProto(data, QStringLiteral("moraleThreshold"), t.moraleThreshold);
    // Set before the checks, which only log and count: faulty entries stay in the tables.
    t.loaded = true;

    for (auto ours = t.disengaged.cbegin(); ours != t.disengaged.cend(); ++ours) {
        if (ours.value().typeId() != QMetaType::QVariantMap) {
            Log::error(QStringLiteral("%1: disengaged %2 is not a table").arg(source, ours.key()));
            ++errors;
            continue;
        }
        const QVariantMap row = ours.value().toMap();
        for (auto theirs = row.cbegin(); theirs != row.cend(); ++theirs)
            errors += CheckEntry(theirs.value(), ours.key(), theirs.key(), source);
    }
    for (int i = 0; i < t.rituals.size(); ++i) {
        const QVariantMap ritual = t.rituals.at(i).toMap();
        if (stringFromProto(ritual, QStringLiteral("name")).isEmpty()) {
            // Rituals are numbered from 1 in the message, so list index 0 is reported as ritual 1.
            Log::error(QStringLiteral("%1: ritual %2 has no name").arg(source).arg(i + 1));
            ++errors;
        }
    }
    return errors;
}

bool CombatTables::isLoaded() { return tables().loaded; }

// Callers holding a reference from disengaged() or rituals() see it become empty, and iterators
// into the old contents are no longer valid.
void CombatTables::reset()
{
    tables() = Tables{};
    CombatOption::resetTable();
}

const QVariantMap& CombatTables::disengaged() { return tables().disengaged; }

QVariantMap CombatTables::disengagedEntry(const QString& ourKey, const QString& theirKey)
{
    // A missing key at either step yields an invalid value and then an empty map, so no separate
    // checks are needed.
    return tables().disengaged.value(ourKey).toMap().value(theirKey).toMap();
}

const QVariantList& CombatTables::rituals() { return tables().rituals; }

int CombatTables::moraleThreshold() { return tables().moraleThreshold; }

QString CombatTables::textForRitualBy(const QString& ritual, int side)
{
    // The list is searched in file order, so the first of two rituals with the same name wins.
    for (const QVariant& entry : tables().rituals) {
        const QVariantMap record = entry.toMap();
        if (stringFromProto(record, QStringLiteral("name")) == ritual)
            return stringFromProto(record, side == kUs ? QStringLiteral("us") : QStringLiteral("them"));
    }
    return QString();
}

const CasualtyRow& CombatTables::casualtyRow(int type, int level)
{
    const CasualtyTable table = TableOfType(type);
    // TableOfType has already run, so an unknown type is reported before the level is looked at.
    // Level 3 passes for type 10 but fails for type 12, which has 2 rows.
    VH_ASSERT(level >= 1 && level <= table.levels, QStringLiteral("valid casualty class %1").arg(level));
    // Levels start at 1 and rows at 0: type 10 at level 4 reads rows[3], with 20 percent and at
    // least 2 regulars killed. The arrays are constant, so the reference stays valid after
    // reset().
    return table.rows[level - 1];
}

int CombatTables::casualtyLevels(int type) { return TableOfType(type).levels; }
