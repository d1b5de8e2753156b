// A script variable's attributes ("var.attr"): reading them into the register, with the gender
// and number context they leave for text placeholders, and storing the register into them.
// Each kind of object has one table of the attributes it treats specially; any other name is
// the object's own property, reached through its property table.
#include "script/OSL.h"

#include "platform/Assert.h"
#include "platform/KeyValue.h"
#include "utilities/Log.h"
#include "script/OSLWorld.h"
#include "utilities/TextPhrases.h"

#include <QDebug>
#include <cmath>

namespace {

// A name of the object's property table that is not kept for the save stream alone.
bool IsScriptProperty(const KeyValueCoding& object, const QString& attribute)
{
    // `find` answers null for a name the table lacks, so the pointer is tested before `internal`.
    // A missing name and an internal one give the same answer, and callers report both with one
    // message.
    const PropertyInfo* info = object.properties().find(attribute);
    return info && !info->internal;
}

// --- The tables ------------------------------------------------------------------------------

enum class ClanRead {
    String,        // the clan's string property of that name
    PersonIndex,   // the clan's person whose index the property holds
    WarLeader,     // the person of the clan's "warLeader"
    Federation,    // the federation whose index the property holds, or zero
    StringOrZero,  // the string, or zero when the clan has none
    CommaNames,    // the clan's name
    CommaPlurals,  // the clan's plural
    Muster,        // musterFor: 6
    Count,         // 1
};

// One row of the clan table. Names are compared exactly, capitals included, which is how
// "warLeader" and "warleader" can be two rows with different reads.
struct ClanAttribute {
    const char* name;
    ClanRead read;
};

// `loadClan` looks here first and reads a name without a row as a whole number. A text property
// added to clans therefore needs a row here, or its text would be converted to a number.
constexpr ClanAttribute kClanAttributes[] = {
    {"an", ClanRead::String},           {"anCap", ClanRead::String},
    {"plural", ClanRead::String},       {"council", ClanRead::String},
    {"councilCap", ClanRead::String},   {"eliteName", ClanRead::String},
    {"elitePlural", ClanRead::String},  {"enemyPlural", ClanRead::String},
    {"extraDesc", ClanRead::String},    {"knownFor", ClanRead::String},
    {"missileSingular", ClanRead::String}, {"missileType", ClanRead::String},
    {"name", ClanRead::String},         {"regularName", ClanRead::String},
    {"regularPlural", ClanRead::String}, {"terrify", ClanRead::String},
    {"chief", ClanRead::PersonIndex},   {"king", ClanRead::PersonIndex},
    {"lawspeaker", ClanRead::PersonIndex}, {"loremaster", ClanRead::PersonIndex},
    {"realChief", ClanRead::PersonIndex}, {"trader", ClanRead::PersonIndex},
    {"warLeader", ClanRead::PersonIndex}, {"warleader", ClanRead::WarLeader},
    {"federation", ClanRead::Federation}, {"tribe", ClanRead::Federation},
    {"bonusExplanation", ClanRead::StringOrZero}, {"penaltyExplanation", ClanRead::StringOrZero},
    {"whyRaiding", ClanRead::StringOrZero},
    {"commaNames", ClanRead::CommaNames}, {"commaPlurals", ClanRead::CommaPlurals},
    {"muster", ClanRead::Muster},       {"count", ClanRead::Count},
};

// How `loadPerson` turns a person's attribute into a register value. By the time one of these is
// chosen the gender context has already been set, so no case has to do it.
enum class PersonRead {
    Gender,          // the gender character as a number
    Null,            // an empty string; only the gender context is set
    String,          // the person's string property of that name
    Deity,           // a deity value of the person's "deity"
    Family,          // a family value of the person's lineage
    CommaNames,      // the person's name
    Nickname,        // the nickname, or zero
    Relative,        // the game's advisorRelative: (not direct, not capitalised)
    RelativeCap,     // (not direct, capitalised)
    RelativeDirect,  // (direct, not capitalised)
    Skill,           // the property as a number with its fraction
};

struct PersonAttribute {
    const char* name;
    PersonRead read;
};

// A property without a row is read through `Int32Property` and loses its fraction. The skills are
// listed so that they keep it: 3.7 stays 3.7 as a Skill row, but would read as 3 without one.
constexpr PersonAttribute kPersonAttributes[] = {
    {"gender", PersonRead::Gender},     {"null", PersonRead::Null},
    {"name", PersonRead::String},       {"title", PersonRead::String},
    {"titleCap", PersonRead::String},   {"deity", PersonRead::Deity},
    {"family", PersonRead::Family},     {"commaNames", PersonRead::CommaNames},
    {"nickname", PersonRead::Nickname}, {"relative", PersonRead::Relative},
    {"relativeCap", PersonRead::RelativeCap}, {"relativeDirect", PersonRead::RelativeDirect},
    {"bargaining", PersonRead::Skill},  {"combat", PersonRead::Skill},
    {"diplomacy", PersonRead::Skill},   {"food", PersonRead::Skill},
    {"leadership", PersonRead::Skill},  {"lore", PersonRead::Skill},
    {"magic", PersonRead::Skill},       {"combatLore", PersonRead::Skill},
    {"combatMagic", PersonRead::Skill}, {"deception", PersonRead::Skill},
    {"exploring", PersonRead::Skill},   {"farming", PersonRead::Skill},
    {"foraging", PersonRead::Skill},    {"gifting", PersonRead::Skill},
    {"herding", PersonRead::Skill},     {"hunting", PersonRead::Skill},
    {"husbandry", PersonRead::Skill},   {"intimidation", PersonRead::Skill},
    {"mediation", PersonRead::Skill},   {"mythology", PersonRead::Skill},
    {"oration", PersonRead::Skill},     {"poetry", PersonRead::Skill},
    {"prophecy", PersonRead::Skill},    {"singing", PersonRead::Skill},
    {"strategy", PersonRead::Skill},    {"treasures", PersonRead::Skill},
    {"wedCultures", PersonRead::Skill}, {"highestSkill", PersonRead::Skill},
};

// Attributes of a clan that a store treats specially (the rest take the register's number).
enum class ClanStore { Text, Chief, TextOrNone };
// One row of the store table. It is separate from the read table because most names that read
// specially, such as "council", have no special store and take the number path in `setClan`.
struct ClanStoreAttribute {
    const char* name;
    ClanStore store;
};
// The TextOrNone rows are the counterparts of the StringOrZero rows in `kClanAttributes`: storing
// zero writes a null text, and an empty text reads back as zero. Keep the two tables in step when
// adding such a property.
constexpr ClanStoreAttribute kClanStores[] = {
    {"name", ClanStore::Text},
    {"plural", ClanStore::Text},
    {"chief", ClanStore::Chief},
    {"bonusExplanation", ClanStore::TextOrNone},
    {"penaltyExplanation", ClanStore::TextOrNone},
    {"whyRaiding", ClanStore::TextOrNone},
};

// Takes the table by reference so that its length is deduced and no end marker is needed. The
// search is linear and case-sensitive, and the first match wins. The answer points into the
// constant table itself, so it stays valid; nullptr sends the caller to the object's own property.
template <class Row, size_t N>
const Row* FindRow(const Row (&rows)[N], const QString& name)
{
    for (const Row& row : rows)
        if (name == QLatin1String(row.name)) return &row;
    return nullptr;
}

// Answers a null QString for a property without a value. `TextValue` and `TextOrZero` then decide
// whether that becomes an empty string or zero in the register.
QString TextProperty(const KeyValueCoding& object, const QString& key)
{
    const QVariant v = object.valueForKey(key);
    return v.isNull() ? QString() : v.toString();
}

// A property read as an int32 (truncated toward zero, saturated).
int32_t Int32Property(const KeyValueCoding& object, const QString& key)
{
    return OSLValue::valueWithDouble(object.valueForKey(key).toDouble()).integerValue();
}

// A null text is replaced by an empty one, so the register receives a string even when the
// property has no value.
OSLValue TextValue(const QString& text) { return OSLValue::valueWithString(text.isNull() ? QStringLiteral("") : text); }

// For texts a scene may test for presence: null and empty both become the zero value rather than
// an empty string.
OSLValue TextOrZero(const QString& text) { return text.isEmpty() ? OSLValue() : OSLValue::valueWithString(text); }

}  // namespace

// --- Reading ---------------------------------------------------------------------------------

void OSL::returnPerson(int32_t index, const KeyValueCoding* clan)
{
    // The index and the clan are tested before the lookup, since the clan is dereferenced for it.
    // The gender context is left alone here; a caller that wants it set must look at the
    // register's type afterwards, as `loadClan` does.
    KeyValueCoding* person = index > 0 && clan ? OSLWorld::shared().personOfClan(*clan, index) : nullptr;
    if (person) m_value = OSLValue::valueWithPerson(person, index);
    else m_value.erase();
}

void OSL::returnFederation(const KeyValueCoding* federation)
{
    // A missing federation is an assertion, not a zero. Callers that may have none must test
    // first, as `loadClan` does with index 0.
    VH_PARAMETER_ASSERT(federation != nullptr);
    m_value = OSLValue::valueWithFederation(federation, Int32Property(*federation, QStringLiteral("index")));
}

void OSL::loadVariable(const QString& name, const QString& attribute, bool log)
{
    // A missing variable is created here as 0. Asking it for an attribute thus ends in
    // `loadOther`, which leaves zero in the register and normally logs an error.
    const OSLValuePtr v = objectForKeyedSubscript(name);
    if (attribute.isEmpty()) {
        m_value = OSLValue::valueWithValue(*v);
        // Only a person or a deity replaces the gender context. Reading any other value keeps the
        // one left earlier, so a text can print a number or a clan and still refer back to the
        // last person.
        if (v->type() == OSLValue::kPerson || v->type() == OSLValue::kDeity) {
            m_lastGender = v->gender();
            m_lastGenderFrom = name;
        }
    } else if (v->isList()) {
        // Lists are tested before the single kinds, so a list goes to `loadList` whatever its
        // elements are.
        loadList(*v, attribute);
    } else if (v->type() == OSLValue::kClan) {
        loadClan(*v, attribute);
    } else if (v->type() == OSLValue::kPerson) {
        loadPerson(*v, attribute);
    } else if (v->type() == OSLValue::kFederation) {
        loadFederation(*v, attribute);
    } else if (v->type() == OSLValue::kFamily) {
        loadFamily(*v, attribute);
    } else if (v->type() == OSLValue::kDeity && attribute == QLatin1String("gender")) {
        m_value = OSLValue::valueWithInteger(v->gender());
    } else if (v->type() == OSLValue::kDeity && attribute == QLatin1String("null")) {
        // "null" prints nothing and is read for its side effect: later gendered words follow this
        // deity. With a variable `g`, the source is recorded as "g.null".
        m_lastGender = v->gender();
        m_lastGenderFrom = QStringLiteral("%1.%2").arg(name, attribute);
        m_value = OSLValue::valueWithString(QStringLiteral(""));
    } else if (v->type() == OSLValue::kDeity && attribute == QLatin1String("commaNames")) {
        // A single deity answers "commaNames" with its own text, so a scene can use the attribute
        // without knowing whether the variable holds one deity or a list.
        m_value = TextValue(v->stringValue());
    } else if (v->isNumber() && v->isNonZero() && attribute == QLatin1String("null")) {
        // The number counterpart of the gender context: for a variable holding 3, the last number
        // becomes 3 and the register an empty string. A variable holding 0 does not get here; it
        // falls to `loadOther` and leaves the last number as it was.
        m_lastNumber = v->integerValue();
        m_value = OSLValue::valueWithString(QStringLiteral(""));
    } else {
        loadOther(name, *v, attribute);
    }
    // This affects the log alone; the register and the context are already set.
    if (m_processingAdvice || !log) return;
    if (attribute.isEmpty() && name == QStringLiteral("¶")) return;
    Log::messagePartial(QStringLiteral(" {%1}").arg(m_value.description()));
}

void OSL::loadOther(const QString& name, const OSLValue& v, const QString& attribute)
{
    // The register is zero from here on unless a branch below fills it, so a scene goes on with
    // zero after a logged error. `v` must not be the register itself, because it is read after
    // this erase.
    m_value.erase();
    if (v.isZero()) {
        // A trigger condition may ask "haveFeud" of a variable that is still zero. That counts as
        // zero without an error in the log; outside a condition the same read is logged.
        if (!(m_checkingCondition && attribute == QLatin1String("haveFeud")))
            Log::error(QStringLiteral("Tried to access %1.%2 from %3").arg(name, attribute, v.description()));
    } else if (v.isString() && attribute.contains(QLatin1String("relative"))) {
        // A variable that already holds text answers "relative", "relativeCap" and
        // "relativeDirect" with that text unchanged, since there is no person to ask. `contains`
        // is case-sensitive, so the word must appear in lower case.
        m_value = OSLValue::valueWithValue(v);
    } else {
        Log::error(QStringLiteral("Tried to access %1.%2 from %3 (%4 variable)")
                       .arg(name, attribute, v.description(), QChar::fromLatin1(v.characterType())));
    }
}

void OSL::loadClan(const OSLValue& v, const QString& attribute)
{
    KeyValueCoding* clan = v.clan();
    // The value can outlive the object it names, so the pointer is checked on each read. The scene
    // goes on with zero.
    if (!clan) {
        Log::error(QStringLiteral("%1.%2: the clan no longer exists").arg(v.description(), attribute));
        m_value.erase();
        return;
    }
    const ClanAttribute* row = FindRow(kClanAttributes, attribute);
    if (!row) {
        if (!IsScriptProperty(*clan, attribute)) {
            Log::error(QStringLiteral("Unknown .%1 for clan %2").arg(attribute, v.description()));
            m_value.erase();
            return;
        }
        // Names without a row can only yield whole numbers.
        m_value = OSLValue::valueWithInteger(Int32Property(*clan, attribute));
        return;
    }
    switch (row->read) {
    case ClanRead::String:
        m_value = TextValue(TextProperty(*clan, attribute));
        break;
    case ClanRead::PersonIndex:
    case ClanRead::WarLeader: {
        // The property is spelled "warLeader", so the lower-case attribute cannot be used as the
        // key as it stands.
        const QString property = row->read == ClanRead::WarLeader ? QStringLiteral("warLeader") : attribute;
        const int32_t index = Int32Property(*clan, property);
        // Index 0, meaning no such person, is accepted for clan 1 alone, the clan `setClan` calls
        // ourClan. There `returnPerson` turns it into zero; for another clan it is an assertion.
        VH_ASSERT(index != 0 || v.clanIndex() == 1, QStringLiteral("clan.%1 is 0").arg(attribute));
        returnPerson(index, clan);
        // `returnPerson` may have left zero, so the type is checked before the gender is taken.
        // Without a person the earlier context stays. The source is recorded with a leading dot,
        // for example ".chief".
        if (m_value.type() == OSLValue::kPerson) {
            m_lastGender = m_value.gender();
            m_lastGenderFrom = QStringLiteral(".%1").arg(attribute);
        }
        break;
    }
    case ClanRead::Federation: {
        const int32_t index = Int32Property(*clan, attribute);
        // Index 0 has to be handled before the lookup, because `returnFederation` asserts that it
        // is given a federation.
        if (index == 0) m_value.erase();
        else returnFederation(OSLWorld::shared().federationWithIndex(index));
        break;
    }
    case ClanRead::StringOrZero:
        m_value = TextOrZero(TextProperty(*clan, attribute));
        break;
    case ClanRead::CommaNames:
        m_value = TextValue(TextProperty(*clan, QStringLiteral("name")));
        break;
    case ClanRead::CommaPlurals:
        m_value = TextValue(TextProperty(*clan, QStringLiteral("plural")));
        break;
    case ClanRead::Muster:
        m_value = OSLValue::valueWithInteger(OSLWorld::shared().musterFor(*clan, 6));
        break;
    case ClanRead::Count:
        m_value = OSLValue::valueWithInteger(v.count());
        break;
    }
}

void OSL::loadPerson(const OSLValue& v, const QString& attribute)
{
    KeyValueCoding* person = v.playerClanPerson();
    if (!person) {
        Log::error(QStringLiteral("%1.%2: the person is not in the clan").arg(v.description(), attribute));
        m_value.erase();
        return;
    }
    // Set before the attribute is looked up, so every read from a person that exists leaves this
    // context, whether it yields a name, a skill or even an unknown attribute. When the person is
    // missing, the return above keeps the old context.
    m_lastGender = Int32Property(*person, QStringLiteral("gender"));
    m_lastGenderFrom = attribute;
    const PersonAttribute* row = FindRow(kPersonAttributes, attribute);
    if (!row) {
        if (!person->hasKey(attribute)) {
            Log::error(QStringLiteral("Unknown .%1 for person %2").arg(attribute, v.description()));
            m_value.erase();
            return;
        }
        m_value = OSLValue::valueWithInteger(Int32Property(*person, attribute));
        return;
    }
    switch (row->read) {
    case PersonRead::Gender:
        m_value = OSLValue::valueWithInteger(m_lastGender);
        break;
    case PersonRead::Null:
        // The empty text is all that is left to do: the gender context set above is what "null" is
        // read for.
        m_value = OSLValue::valueWithString(QStringLiteral(""));
        break;
    case PersonRead::String:
        m_value = TextValue(TextProperty(*person, attribute));
        break;
    case PersonRead::Deity:
        m_value = OSLValue::valueWithDeity(Int32Property(*person, QStringLiteral("deity")));
        break;
    case PersonRead::Family: {
        // A person without a family is an assertion here, not a zero as with a missing nickname.
        const KeyValueCoding* family = OSLWorld::shared().familyOfPerson(*person);
        VH_ASSERT(family != nullptr, QStringLiteral("loadPerson: %1 has family").arg(v.description()));
        m_value = OSLValue::valueWithFamily(family);
        break;
    }
    case PersonRead::CommaNames:
        m_value = TextValue(TextProperty(*person, QStringLiteral("name")));
        break;
    case PersonRead::Nickname:
        m_value = TextOrZero(TextProperty(*person, QStringLiteral("nickname")));
        break;
    case PersonRead::Relative:
        m_value = TextValue(OSLWorld::shared().advisorRelative(*person, false, false));
        break;
    case PersonRead::RelativeCap:
        m_value = TextValue(OSLWorld::shared().advisorRelative(*person, false, true));
        break;
    case PersonRead::RelativeDirect:
        m_value = TextValue(OSLWorld::shared().advisorRelative(*person, true, false));
        break;
    case PersonRead::Skill:
        m_value = OSLValue::valueWithDouble(person->valueForKey(attribute).toDouble());
        break;
    }
}

void OSL::loadFamily(const OSLValue& v, const QString& attribute)
{
    VH_ASSERT(v.isFamily(), QStringLiteral("Invalid parameter not satisfying: aFamilyVar.isFamily"));
    // Unlike the other kinds, a family has no fallback to its property table: a name other than
    // these two is an assertion. A new family attribute must be added to this test.
    VH_ASSERT(attribute == QLatin1String("plural") || attribute == QLatin1String("an"),
              QStringLiteral("Unknown .%1 for family %2").arg(attribute, v.description()));
    const KeyValueCoding* family = v.family();
    if (!family) {
        Log::error(QStringLiteral("%1.%2: the family no longer exists").arg(v.description(), attribute));
        m_value.erase();
        return;
    }
    m_value = TextValue(TextProperty(*family, attribute));
}

void OSL::loadList(const OSLValue& v, const QString& attribute)
{
    if (attribute == QLatin1String("count") || attribute == QLatin1String("size")) {
        m_value = OSLValue::valueWithInteger(v.count());
    } else if (attribute == QLatin1String("null")) {
        // On a list, "null" gives zero and leaves the gender context unchanged, as there is no
        // single person to take it from.
        m_value.erase();
    } else if (attribute == QLatin1String("commaNames") && v.baseType() == OSLValue::kPerson) {
        // The person and deity cases must come before the general "commaNames" branch below, which
        // accepts clans alone and would refuse them.
        QStringList names;
        for (const KeyValueCoding* p : v.playerClanPersonArray()) names.append(TextProperty(*p, QStringLiteral("name")));
        // An empty list gives zero, not an empty string, so a scene can tell that nobody was
        // named. The deity and clan branches do the same.
        m_value = names.isEmpty() ? OSLValue() : TextValue(listifyTexts(names));
    } else if (attribute == QLatin1String("commaNames") && v.baseType() == OSLValue::kDeity) {
        const QStringList names = v.deityNameArray();
        m_value = names.isEmpty() ? OSLValue() : TextValue(listifyTexts(names));
    } else if (attribute == QLatin1String("commaNames") || attribute == QLatin1String("commaPlurals")) {
        if (v.baseType() != OSLValue::kClan) {
            // Refused here rather than in clanArray: the scene goes on with zero.
            Log::error(QStringLiteral(".%1 for non-clan").arg(attribute));
            m_value.erase();
            return;
        }
        const QString key = attribute == QLatin1String("commaPlurals") ? QStringLiteral("plural") : QStringLiteral("name");
        QStringList names;
        for (const KeyValueCoding* c : v.clanArray()) names.append(TextProperty(*c, key));
        m_value = names.isEmpty() ? OSLValue() : TextValue(listifyTexts(names));
    } else {
        m_value.erase();
        Log::error(QStringLiteral("Unknown .%1 for list variable").arg(attribute));
    }
}

void OSL::loadFederation(const OSLValue&, const QString&)
{
    // A federation has no attributes to read: the register keeps what it held.
}

// --- Storing ---------------------------------------------------------------------------------

void OSL::setVariableAttribute(const QString& name, const QString& attribute)
{
    // The value to store is already in the register; this chooses the store by the variable's
    // kind. `setClan` and `setPerson` get the name, not this object, and look it up again.
    const OSLValuePtr v = objectForKeyedSubscript(name);
    if (v->isList()) {
        qWarning().noquote() << QStringLiteral("!ERROR not setting list %1.%2").arg(name, attribute);
    } else if (v->type() == OSLValue::kClan) {
        setClan(name, attribute);
    } else if (v->type() == OSLValue::kPerson) {
        setPerson(name, attribute);
    } else if (v->type() == OSLValue::kFederation) {
        qWarning().noquote() << QStringLiteral("&&&ERROR not setting federation %1.%2").arg(name, attribute);
    } else {
        Log::error(QStringLiteral("Tried to set %1.%2 on a %3 variable")
                       .arg(name, attribute, QChar::fromLatin1(v->characterType())));
        // A variable that cannot have attributes also loses the register's value, so the log line
        // below shows zero. A refused list or federation leaves the register as it was.
        m_value.erase();
    }
    Log::messagePartial(QStringLiteral(" {%1}").arg(m_value.description()));
}

namespace {

// Sets a property from the register's number; a name the object lacks is logged and ignored.
void SetNumberProperty(KeyValueCoding& object, const QString& attribute, const OSLValue& value, const QString& owner)
{
    // The number is handed over as a double, so its fraction reaches the property table. A refusal
    // comes back as false with the reason in `error`, and the scene goes on.
    QString error;
    if (!object.trySetValueForKey(value.doubleValue(), attribute, &error))
        Log::error(QStringLiteral("Cannot set %1.%2: %3").arg(owner, attribute, error));
}

// A null `text` is passed on as it is; callers use that to clear a property.
void SetTextProperty(KeyValueCoding& object, const QString& attribute, const QString& text, const QString& owner)
{
    QString error;
    if (!object.trySetValueForKey(text, attribute, &error))
        Log::error(QStringLiteral("Cannot set %1.%2: %3").arg(owner, attribute, error));
}

}  // namespace

void OSL::setClan(const QString& name, const QString& attribute)
{
    const OSLValuePtr v = objectForKeyedSubscript(name);
    // The method is public and can be reached without `setVariableAttribute`, so it checks the
    // variable's kind itself. A clan that is gone is an assertion here, whereas `loadClan` logs it
    // and goes on with zero.
    VH_ASSERT(v->type() == OSLValue::kClan, QStringLiteral("must set a clan"));
    KeyValueCoding* clan = v->clan();
    VH_ASSERT(clan != nullptr, QStringLiteral("must set a clan"));
    const ClanStoreAttribute* row = FindRow(kClanStores, attribute);
    if (!row) {
        if (!IsScriptProperty(*clan, attribute)) {
            Log::error(QStringLiteral("Cannot set %1.%2: not a property scenes may set").arg(name, attribute));
            return;
        }
        SetNumberProperty(*clan, attribute, m_value, name);
        return;
    }
    switch (row->store) {
    case ClanStore::Text:
        SetTextProperty(*clan, attribute, m_value.stringValue(), name);
        break;
    case ClanStore::Chief:
        // A scene can only take the chief away, by storing 0, and the game then supplies the
        // replacement. Naming a person as chief is logged and changes nothing.
        if (m_value.isNonZero()) {
            Log::error(QStringLiteral("setting chief to non-0"));
            break;
        }
        // For clan 1 the store is logged as an error but still carried out.
        if (v->clanIndex() == 1) Log::error(QStringLiteral("ourClan.chief = 0"));
        OSLWorld::shared().replaceChiefWithGender(*clan, 0);
        break;
    case ClanStore::TextOrNone:
        // Zero is turned into a null text here, so the property is cleared instead of receiving
        // the text form of the number.
        SetTextProperty(*clan, attribute, m_value.isZero() ? QString() : m_value.stringValue(), name);
        break;
    }
}

void OSL::setPerson(const QString& name, const QString& attribute)
{
    const OSLValuePtr v = objectForKeyedSubscript(name);
    VH_ASSERT(v->type() == OSLValue::kPerson, QStringLiteral("must set a person"));
    KeyValueCoding* person = v->playerClanPerson();
    // Reading from a person who has left the clan is logged, but storing into one is an assertion.
    // A scene should therefore make sure the person is still there before it sets an attribute.
    VH_ASSERT(person != nullptr, QStringLiteral("valid setPerson:"));
    if (attribute == QLatin1String("name")) {
        SetTextProperty(*person, attribute, m_value.stringValue(), name);
    } else if (attribute == QLatin1String("nickname")) {
        // Zero clears the nickname, and `loadPerson` reads a cleared one back as zero, so copying
        // one person's nickname to another also works when there is none.
        if (m_value.isZero()) {
            SetTextProperty(*person, attribute, QString(), name);
        } else {
            // Past the zero case the register must hold text; a number such as 5 is an assertion
            // and is not turned into a nickname.
            VH_ASSERT(m_value.isString(), QStringLiteral("nickname not string"));
            SetTextProperty(*person, attribute, m_value.stringValue(), name);
        }
    } else {
        // Names other than the two texts above are stored as numbers, so another text property of
        // a person would need its own branch before this one.
        SetNumberProperty(*person, attribute, m_value, name);
    }
}
