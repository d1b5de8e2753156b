// The variable store of the interpreter: global variables shared by every nested interpreter,
// the one-letter locals of a scene run, the standard variables and reset lists of the data
// file "OSL", watched variables and their change scenes, the skill names and the store's record.
#include "script/OSL.h"

#include "platform/Assert.h"
#include "utilities/CVLua.h"
#include "platform/KeyValue.h"
#include "utilities/Log.h"
#include "utilities/RuntimeHelpers.h"
#include "platform/RunningUnitTests.h"
#include "utilities/SaveFile.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The reset lists, taken from the first store that reads the file "OSL" and kept for the run.
struct ResetLists {
    bool loaded = false;
    QStringList before;
    QStringList after;
};

ResetLists& TheResetLists()
{
    static ResetLists lists;
    return lists;
}

// Skill names and numbers, searched in this order. "Singing" comes last and shares 25 with
// "Poetry", so the name of 25 is "Poetry".
constexpr OSL::SkillName kSkillNameTable[] = {
    {"Bargaining", 1},    {"Combat", 2},     {"Diplomacy", 3},    {"Food", 4},
    {"Leadership", 5},    {"Lore", 6},       {"Magic", 7},        {"CombatLore", 11},
    {"CombatMagic", 12},  {"Deception", 13}, {"Exploring", 14},   {"Farming", 15},
    {"Foraging", 16},     {"Gifting", 17},   {"Herding", 18},     {"Hunting", 19},
    {"Husbandry", 20},    {"Intimidation", 21}, {"Mediation", 22}, {"Mythology", 23},
    {"Oration", 24},      {"Poetry", 25},    {"Prophecy", 26},    {"Strategy", 27},
    {"Treasures", 28},    {"WedCultures", 29}, {"Singing", 25},
};
static_assert(std::size(kSkillNameTable) == 27, "27 skill-name rows");

}  // namespace

// --- Making stores ---------------------------------------------------------------------------

OSL::OSL() : m_globals(std::make_shared<Globals>())
{
    loadStandardVariables();
}

OSL::OSL(OSL* variablesFrom)
    : m_globals(variablesFrom->m_globals), m_runningChangeScript(variablesFrom->m_runningChangeScript)
{
}

OSL::~OSL() = default;

void OSL::loadStandardVariables()
{
    const QString url = LuaFileURL(QStringLiteral("OSL"));
    QVariant table;
    if (!url.isEmpty()) {
        try {
            table = CVLua::loadFromURL(url);
        } catch (const VhException& e) {
            Log::error(e.reason());
        }
    }
    if (table.typeId() != QMetaType::QVariantMap) {
        Log::error(QStringLiteral("Error loading %1").arg(url.isEmpty() ? QStringLiteral("OSL.lua") : url));
        return;
    }
    const std::pair<const char*, const char*> standard[] = {
        {"¶", "\n\n"},
        {"eol", "\n"},
        {"br", "<br />"},
    };
    for (const auto& [name, text] : standard) {
        OSLValuePtr v = OSLValue::shared(OSLValue::valueWithString(QString::fromUtf8(text)));
        v->makeImmutable();
        m_globals->variables.insert(QString::fromUtf8(name), v);
    }
    entriesChanged();
    ResetLists& lists = TheResetLists();
    if (lists.loaded) return;
    const QVariantMap map = table.toMap();
    auto names = [&map, &url](const char* key) {
        QStringList out;
        for (const QVariant& name : map.value(QString::fromLatin1(key)).toList()) {
            if (name.typeId() == QMetaType::QString) out.append(name.toString());
            else Log::error(QStringLiteral("%1: %2 holds a name that is not a text; ignored").arg(url, QLatin1String(key)));
        }
        return out;
    };
    lists.before = names("resetBeforeInteractivity");
    lists.after = names("resetAfterInteractivity");
    lists.loaded = true;
}

// --- Names -----------------------------------------------------------------------------------

bool OSL::isLocalName(const QString& name)
{
    return name.size() == 1 && name.at(0).toLower().unicode() <= u'z';
}

QString OSL::foldedName(const QString& name) const
{
    // The engine asks for the same few names again and again: each is folded the first time
    // it is seen. Past the cap (names made up on the fly) they are folded each time.
    constexpr qsizetype kMostFoldedNames = 4096;
    const auto alreadyFolded = [&name] {
        for (const QChar c : name)
            if ((c >= u'A' && c <= u'Z') || c.unicode() >= 0x80) return false;
        return true;
    };
    if (alreadyFolded()) return name;
    QHash<QString, QString>& folded = m_globals->foldedNames;
    const auto known = folded.constFind(name);
    if (known != folded.cend()) return *known;
    QString lower = name.toLower();
    if (folded.size() < kMostFoldedNames) folded.insert(name, lower);
    return lower;
}

OSLValuePtr OSL::objectForKeyedSubscript(const QString& name)
{
    const QString lower = foldedName(name);
    if (lower == QLatin1String("true")) return OSLValue::shared(OSLValue::valueWithTrue());
    if (lower == QLatin1String("false")) return OSLValue::shared(OSLValue::value());
    QHash<QString, OSLValuePtr>& table = isLocalName(lower) ? m_localVariables : m_globals->variables;
    OSLValuePtr& slot = table[lower];
    if (!slot) {
        slot = std::make_shared<OSLValue>();
        entriesChanged();
    }
    return slot;
}

OSLValue OSL::currentValueOf(const QString& lowerName) const
{
    const QHash<QString, OSLValuePtr>& table =
        isLocalName(lowerName) ? m_localVariables : m_globals->variables;
    const OSLValuePtr v = table.value(lowerName);
    return v ? *v : OSLValue();
}

void OSL::setObject(OSLValuePtr value, const QString& name)
{
    VH_PARAMETER_ASSERT(value != nullptr);
    const QString lower = foldedName(name);
    if (isLocalName(lower)) {
        m_localVariables.insert(lower, std::move(value));
        entriesChanged();
        return;
    }
    const OSLValuePtr current = m_globals->variables.value(lower);
    if (current && current->isImmutable()) {
        const QString text = QStringLiteral("attempt to change immutable %1").arg(name);
        Log::error(text);
        VhAssertionFailed(__FILE__, __LINE__, text);
    }
    const OSLValue old = current ? *current : OSLValue();
    willChange(lower, *value);
    m_globals->variables.insert(lower, std::move(value));
    entriesChanged();
    didChange(lower, old);
}

void OSL::setInteger(int32_t n, const QString& name)
{
    const QString lower = foldedName(name);
    if (!isLocalName(lower)) {
        // A new object would otherwise slip past a constant's immutability.
        const OSLValuePtr current = m_globals->variables.value(lower);
        if (current && current->isImmutable()) {
            const QString text = QStringLiteral("attempt to change immutable %1").arg(name);
            Log::error(text);
            VhAssertionFailed(__FILE__, __LINE__, text);
        }
    }
    const OSLValuePtr fresh = OSLValue::shared(OSLValue::valueWithInteger(n));
    const OSLValue old = currentValueOf(lower);
    willChange(lower, *fresh);
    (isLocalName(lower) ? m_localVariables : m_globals->variables).insert(lower, fresh);
    entriesChanged();
    didChange(lower, old);
}

void OSL::setVariable(const QString& name, const QString& attribute)
{
    if (!attribute.isEmpty()) {
        setVariableAttribute(name, attribute);
        return;
    }
    const QString lower = foldedName(name);
    const OSLValue old = currentValueOf(lower);
    willChange(lower, m_value);
    // Fetched after the will-change scene, which may have replaced the entry.
    objectForKeyedSubscript(lower)->assignValue(m_value);
    didChange(lower, old);
}

bool OSL::variableExists(const QString& name) const
{
    return m_globals->variables.contains(foldedName(name));
}

void OSL::removeVariable(const QString& name)
{
    m_globals->variables.remove(foldedName(name));
    entriesChanged();
}

void OSL::clearLocalVariables()
{
    m_localVariables.clear();
    entriesChanged();
}

QStringList OSL::allVariableNames() const
{
    QStringList names = m_globals->variables.keys();
    std::sort(names.begin(), names.end());
    return names;
}

bool OSL::booleanVariable(const QString& name) const
{
    const OSLValuePtr v = m_globals->variables.value(foldedName(name));
    return v && v->booleanValue();
}

int32_t OSL::integerVariable(const QString& name) const
{
    const OSLValuePtr v = m_globals->variables.value(foldedName(name));
    return v ? v->integerValue() : 0;
}

KeyValueCoding* OSL::clanVariable(const QString& name)
{
    const OSLValuePtr v = objectForKeyedSubscript(name);
    return v->isZero() ? nullptr : v->clan();
}

int32_t OSL::personVariable(const QString& name)
{
    const OSLValuePtr v = objectForKeyedSubscript(name);
    return v->isZero() ? 0 : v->personIndex();
}

int32_t OSL::nextTestBonus(const QString& name)
{
    const int32_t n = objectForKeyedSubscript(name)->integerValue();
    if (n < 1) return 0;
    setInteger(n - 1, name);
    return 1;
}

QStringList OSL::resetBeforeInteractivityNames() { return TheResetLists().before; }
QStringList OSL::resetAfterInteractivityNames() { return TheResetLists().after; }

void OSL::resetVariablesBeforeInteractivity()
{
    for (const QString& name : TheResetLists().before) setInteger(0, name);
}

void OSL::resetVariablesAfterInteractivity()
{
    for (const QString& name : TheResetLists().after) setInteger(0, name);
}

const QStringList& OSL::watchVariables() const { return m_globals->watchVariables; }

void OSL::setWatchVariables(const QStringList& names) { m_globals->watchVariables = names; }

void OSL::setChangeSceneHooks(ChangeSceneHooks hooks) { m_globals->hooks = std::move(hooks); }

// --- Watched variables -----------------------------------------------------------------------

void OSL::runChangeScene(const QString& scene)
{
    // The change scene may use the register; the store's caller finds it as it left it.
    struct Restore {
        OSL& osl;
        OSLValue saved;
        ~Restore()
        {
            osl.m_runningChangeScript = false;
            osl.m_value = saved;
        }
    } restore{*this, m_value};
    Log::messagePartial(QStringLiteral("\n"));
    m_runningChangeScript = true;
    m_globals->hooks.runScene(*this, scene);
}

void OSL::willChange(const QString& name, const OSLValue& newValue)
{
    if (m_runningChangeScript || !m_globals->watchVariables.contains(name)) return;
    const OSLValue current = currentValueOf(name);
    if (RunningUnitTests() && name.contains(QLatin1String("next")) && name.contains(QLatin1String("tests"))) {
        VH_ASSERT(newValue.isNumber(),
                  QStringLiteral("setting %1 to invalid %2").arg(name, newValue.description()));
        if (!newValue.isEqualToValue(current))
            VH_ASSERT(newValue.doubleValue() > 0,
                      QStringLiteral("setting %1 to non-positive %2").arg(name, newValue.description()));
    }
    if (newValue.isEqualToValue(current)) {
        Log::message(QStringLiteral(" (watched variable unchanged)"));
        return;
    }
    const QString scene = QStringLiteral("fragment_%1WillChange").arg(name);
    const ChangeSceneHooks& hooks = m_globals->hooks;
    if (!hooks.sceneExists || !hooks.runScene || !hooks.sceneExists(scene)) return;
    m_globals->variables.insert(QStringLiteral("newvalue"), OSLValue::shared(newValue));
    entriesChanged();
    runChangeScene(scene);
}

void OSL::didChange(const QString& name, const OSLValue& oldValue)
{
    if (m_runningChangeScript || !m_globals->watchVariables.contains(name)) return;
    if (currentValueOf(name).isEqualToValue(oldValue)) return;
    const QString scene = QStringLiteral("fragment_%1DidChange").arg(name);
    const ChangeSceneHooks& hooks = m_globals->hooks;
    if (!hooks.sceneExists || !hooks.runScene || !hooks.sceneExists(scene)) return;
    runChangeScene(scene);
}

// --- Skill names -----------------------------------------------------------------------------

const OSL::SkillName* OSL::skillNameTable(int* count)
{
    if (count) *count = int(std::size(kSkillNameTable));
    return kSkillNameTable;
}

QString OSL::nameOfSkill(int number)
{
    for (const SkillName& row : kSkillNameTable)
        if (row.number == number) return QString::fromLatin1(row.name);
    VhAssertionFailed(__FILE__, __LINE__, QStringLiteral("nameOfSkill invalid skill %1").arg(number));
}

int OSL::skillNumber(const QString& name)
{
    for (const SkillName& row : kSkillNameTable)
        if (name == QLatin1String(row.name)) return row.number;
    return 0;
}

// --- The store's record: the writer and the reader in the same order ------------------------

void OSL::saveTo(SaveFile& file) const
{
    // In sorted order, as the save file writes sets and dictionaries: a hash's own order hangs on
    // the process's hash seed and on the order the names came in, and the same game must save
    // the same bytes however it got here (played on, or loaded).
    // The names seldom change from one save to the next, and while none is made or removed the
    // store keeps its entries where they are: walked in its own order, the entries land where the
    // last save's order put them. That each entry is the one the last save found there is told by
    // its name's characters, which the last save's copy of the name shares while both exist. No
    // name is looked up, and none compared, while the store keeps its names.
    Globals& globals = *m_globals;
    const QHash<QString, OSLValuePtr>& variables = globals.variables;
    const size_t count = size_t(variables.size());
    std::vector<const OSLValue*>& values = globals.savedValues;
    values.resize(count);
    bool sameNames = globals.savedOrder.size() == count && size_t(globals.savedNames.size()) == count;
    if (sameNames) {
        size_t i = 0;
        for (auto it = variables.cbegin(); it != variables.cend(); ++it, ++i) {
            const qsizetype at = globals.savedOrder[i];
            const QString& name = globals.savedNames[at];
            if (it.key().constData() != name.constData() || it.key().size() != name.size()) {
                sameNames = false;
                break;
            }
            values[size_t(at)] = it.value().get();
        }
    }
    if (!sameNames) {
        struct Entry {
            const QString* name;
            const OSLValue* value;
            size_t walked;  // where the store's own order has it
        };
        std::vector<Entry> entries;
        entries.reserve(count);
        for (auto it = variables.cbegin(); it != variables.cend(); ++it)
            entries.push_back({&it.key(), it.value().get(), entries.size()});
        std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return *a.name < *b.name; });
        globals.savedNames.clear();
        globals.savedNames.reserve(qsizetype(count));
        globals.savedOrder.resize(count);
        for (size_t at = 0; at < entries.size(); ++at) {
            globals.savedNames.append(*entries[at].name);
            globals.savedOrder[entries[at].walked] = qsizetype(at);
            values[at] = entries[at].value;
        }
    }
    file.outputCount(quint64(count));
    for (size_t i = 0; i < count; ++i) {
        file.outputString(globals.savedNames[qsizetype(i)]);
        values[i]->saveTo(file);
    }
    file.outputArray(QList<QString>(m_globals->watchVariables), kStringValue);
}

void OSL::loadFrom(SaveFile& file, const QSet<QString>& constants)
{
    VH_ASSERT(m_globals != nullptr, QStringLiteral("_variables initialized"));
    const qint32 count = file.readInt32();
    for (qint32 i = 0; i < count; ++i) {
        const QString name = file.readString().toLower();
        OSLValue value = OSLValue::initFrom(file);
        // The values made at the start (standard variables, the chapter's initial values) win.
        if (name.isEmpty() || m_globals->variables.contains(name)) continue;
        if (value.isImmutable() && !constants.contains(name)) {
            Log::error(QStringLiteral("Saved variable %1 is marked unchangeable; it loads changeable").arg(name));
            OSLValue changeable;
            changeable.copyFrom(value);
            value = changeable;
        }
        m_globals->variables.insert(name, OSLValue::shared(value));
    }
    entriesChanged();
    const std::optional<QList<QString>> watch = file.readArrayWithValues<QString>(kStringValue);
    m_globals->watchVariables = watch ? QStringList(*watch) : QStringList();
}
