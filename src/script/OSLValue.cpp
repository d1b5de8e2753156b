// Script values: numbers, strings, objects by key and lists of keys, with their arithmetic,
// list algebra, comparisons, iteration and texts.
#include "script/OSLValue.h"

#include "platform/Assert.h"
#include "utilities/Dice.h"
#include "platform/KeyValue.h"
#include "utilities/Log.h"
#include "script/OSLWorld.h"
#include "utilities/SaveFile.h"

#include <algorithm>
#include <cmath>
#include <limits>

// A parameter check whose message names the condition as the caller reads it.
#define PARAMETER_ASSERT(condition, text) \
    VH_ASSERT(condition, QStringLiteral("Invalid parameter not satisfying: " text))

namespace {

// The object is used without a test, so callers make sure first that it is not null.
QString NameOf(const KeyValueCoding* object)
{
    return object->valueForKey(QStringLiteral("name")).toString();
}

int32_t IntegerOf(const KeyValueCoding* object, const char* key)
{
    return object->valueForKey(QString::fromLatin1(key)).toInt();
}

// "%@" of a string that may be none.
QString OrNull(const QString& s) { return s.isNull() ? QStringLiteral("(null)") : s; }

// Rounds halves away from zero.
double RoundAway(double d) { return std::round(d); }

// The letter of each element kind (characterType), in one place.
struct KindLetter {
    int32_t base;
    char letter;
};
// characterType() searches this by base kind, so a list of clans shares the letter of a single
// clan.
constexpr KindLetter kKindLetters[] = {
    {OSLValue::kNumber, '#'}, {OSLValue::kString, 'S'}, {OSLValue::kDeity, 'D'},
    {OSLValue::kClan, 'C'},   {OSLValue::kFederation, 'F'}, {OSLValue::kPerson, 'P'},
    {OSLValue::kTreasure, 'T'}, {OSLValue::kFamily, 'L'}, {OSLValue::kMyth, 'M'},
};

}  // namespace

// --- Factories --------------------------------------------------------------------------

OSLValue OSLValue::value() { return OSLValue(); }

// Only the integer is set, since a new value already is a number.
OSLValue OSLValue::valueWithInteger(int32_t integer)
{
    OSLValue v;
    v.m_integer = integer;
    return v;
}

// The fraction counts in steps of 1/65536, the scale on which round() takes 32768 as a half, so 2
// and 32768 make 2.5.
OSLValue OSLValue::valueWithIntegerFraction(int32_t integer, uint16_t fraction)
{
    OSLValue v;
    v.m_integer = integer;
    v.m_fraction = fraction;
    return v;
}

// Uses setDouble rather than assignDouble, as a value just made needs no check that it may change.
OSLValue OSLValue::valueWithDouble(double d)
{
    OSLValue v;
    v.setDouble(d);
    return v;
}

OSLValue OSLValue::valueWithTrue() { return valueWithInteger(1); }

// An empty string is accepted; only a null one is refused.
OSLValue OSLValue::valueWithString(const QString& string)
{
    PARAMETER_ASSERT(!string.isNull(), "aString != nil");
    OSLValue v;
    v.m_type = kString;
    v.m_string = string;
    return v;
}

// The name is looked up first because a null name is how an unknown deity is recognised.
OSLValue OSLValue::valueWithDeity(int32_t deity)
{
    const QString name = OSLWorld::shared().nameOfDeityInSentence(deity);
    PARAMETER_ASSERT(!name.isNull(), "name != nil");
    OSLValue v;
    v.m_type = kDeity;
    v.m_integer = deity;
    v.m_string = name;
    // For deities and persons m_fraction holds the gender, not part of a number. Code that does
    // arithmetic on it must first make sure the value is a number.
    v.m_fraction = OSLWorld::shared().genderOfDeity(deity);
    return v;
}

// The index serves as the key and must be positive. The name is a snapshot, which
// updateImmutableClan() can refresh and which stringValue() passes over for the current one.
OSLValue OSLValue::valueWithClan(const KeyValueCoding* clan)
{
    PARAMETER_ASSERT(clan != nullptr && IntegerOf(clan, "index") > 0, "aClan != nil && aClan.index > 0");
    OSLValue v;
    v.m_type = kClan;
    v.m_integer = IntegerOf(clan, "index");
    v.m_string = NameOf(clan);
    return v;
}

// The object itself is only checked for null; the value keeps the index alone. With no name
// stored, description() prints "(null)" for it.
OSLValue OSLValue::valueWithFederation(const KeyValueCoding* federation, int32_t index)
{
    PARAMETER_ASSERT(federation != nullptr, "aFederation != nil");
    PARAMETER_ASSERT(index > 0, "aFederationIndex > 0");
    OSLValue v;
    v.m_type = kFederation;
    v.m_integer = index;
    return v;
}

// The caller supplies the key, which is not compared with the person object.
OSLValue OSLValue::valueWithPerson(const KeyValueCoding* person, int32_t index)
{
    PARAMETER_ASSERT(person != nullptr, "aPerson != nil");
    PARAMETER_ASSERT(index > 0, "aRedundantIndex > 0");
    OSLValue v;
    v.m_type = kPerson;
    v.m_integer = index;
    v.m_string = NameOf(person);
    v.m_fraction = IntegerOf(person, "gender");
    return v;
}

OSLValue OSLValue::valueWithTreasure(const KeyValueCoding* treasure)
{
    PARAMETER_ASSERT(treasure != nullptr, "aTreasure != nil");
    OSLValue v;
    v.m_type = kTreasure;
    v.m_integer = IntegerOf(treasure, "key");
    v.m_string = NameOf(treasure);
    return v;
}

// Unlike the other object factories this one accepts null, giving a family value with neither key
// nor name set. elementWithKey() can therefore pass on a lookup that found nothing.
OSLValue OSLValue::valueWithFamily(const KeyValueCoding* lineage)
{
    OSLValue v;
    v.m_type = kFamily;
    if (lineage) {
        v.m_integer = IntegerOf(lineage, "key");
        v.m_string = NameOf(lineage);
    }
    return v;
}

// The caller brings the name, since a myth is not looked up here, and elementWithKey() cannot
// rebuild one from its key.
OSLValue OSLValue::valueWithMyth(int32_t myth, const QString& name)
{
    PARAMETER_ASSERT(myth > 0, "aMyth > 0");
    PARAMETER_ASSERT(!name.isNull(), "aName != nil");
    OSLValue v;
    v.m_type = kMyth;
    v.m_integer = myth;
    v.m_string = name;
    return v;
}

OSLValue OSLValue::valueWithValue(const OSLValue& other)
{
    OSLValue v;
    v.copyFrom(other);
    return v;
}

// Starting from a zero value, repeated calls build a list: the first makes a single clan, a
// different second one makes a list of two.
void OSLValue::addClan(const KeyValueCoding* clan) { addValue(valueWithClan(clan)); }

void OSLValue::addPerson(const KeyValueCoding* person, int32_t index)
{
    addValue(valueWithPerson(person, index));
}

// --- Predicates and reading ---------------------------------------------------------------

bool OSLValue::canBeInList() const
{
    // Asked about the base kind, so a list answers like its elements. Myths fall under the default
    // with numbers and strings. subtractValue() relies on this to recognise a removal from an
    // empty list.
    switch (baseType()) {
    case kDeity: case kClan: case kFederation: case kPerson: case kTreasure: case kFamily:
        return true;
    default:
        return false;
    }
}

// Zero serves as the empty list, which fits with numbers counting 0. A string also counts 0,
// whatever its length, and a single object counts 1.
int OSLValue::count() const
{
    if (isNumber() || isString()) return 0;
    if (isList()) return m_list ? int(m_list->size()) : 0;
    return 1;
}

char OSLValue::characterType() const
{
    // Must come before the table, which would give a list of myths the letter of a single myth.
    if (m_type == kMyth + kList) return '?';
    for (const KindLetter& k : kKindLetters)
        if (k.base == baseType() && (k.base >= kDeity || !isList())) return k.letter;
    return '?';
}

// A list is tested first only to give a clearer message. The result can be null when the clan no
// longer exists, a case that clanArray() and stringValue() also provide for.
KeyValueCoding* OSLValue::clan() const
{
    VH_ASSERT(m_type != kClan + kList, QStringLiteral("Can’t collapse a clan list to a clan"));
    VH_ASSERT(m_type == kClan, QStringLiteral("%1 not a clan value").arg(description()));
    return OSLWorld::shared().clanWithIndex(m_integer);
}

// Reads the stored key without asking the world, so it also works for a clan that is gone.
int32_t OSLValue::clanIndex() const
{
    VH_ASSERT(m_type != kClan + kList, QStringLiteral("Can’t collapse a clan list to a clan index"));
    VH_ASSERT(m_type == kClan, QStringLiteral("Not a clan value for clanIndex"));
    return m_integer;
}

int32_t OSLValue::federationIndex() const
{
    VH_ASSERT(m_type != kFederation + kList,
              QStringLiteral("Can’t collapse a federation list to a federation index"));
    VH_ASSERT(m_type == kFederation, QStringLiteral("Not a federation value"));
    return m_integer;
}

int32_t OSLValue::personIndex() const
{
    VH_ASSERT(m_type != kPerson + kList, QStringLiteral("Can’t collapse a person list to a personIndex"));
    // Written out rather than left to VH_ASSERT so that the message also goes to the log.
    if (m_type != kPerson) {
        const QString text = QStringLiteral("%1 personIndex not a person value").arg(description());
        Log::error(text);
        VhAssertionFailed(__FILE__, __LINE__, text);
    }
    return m_integer;
}

KeyValueCoding* OSLValue::playerClanPerson() const
{
    VH_ASSERT(m_type != kPerson + kList, QStringLiteral("Can’t collapse a person list to a person"));
    VH_ASSERT(m_type == kPerson, QStringLiteral("playerClanPerson not a person value"));
    return OSLWorld::shared().playerClanPersonWithIndex(m_integer);
}

// Unlike clan(), this also asserts that the lookup found something.
KeyValueCoding* OSLValue::treasure() const
{
    VH_ASSERT(m_type != kTreasure + kList, QStringLiteral("Can’t collapse a treasure list to a treasure"));
    VH_ASSERT(m_type == kTreasure, QStringLiteral("Not a treasure value: %1").arg(description()));
    KeyValueCoding* t = OSLWorld::shared().treasureForKey(m_integer);
    VH_ASSERT(t != nullptr, QStringLiteral("treasure %1 is valid").arg(m_integer));
    return t;
}

// The type must be exactly kFamily, so a list of families fails here too.
KeyValueCoding* OSLValue::family() const
{
    VH_ASSERT(m_type == kFamily, QStringLiteral("family must be a lineage"));
    return OSLWorld::shared().lineageWithKey(m_integer);
}

QList<KeyValueCoding*> OSLValue::clanArray() const
{
    QList<KeyValueCoding*> out;
    // Zero stands for the empty list and must leave before the kind check, which a number would
    // fail.
    if (isZero()) return out;
    VH_ASSERT(m_type == kClan || m_type == kClan + kList, QStringLiteral("Not a clan value for clanArray"));
    for (int32_t key : keys()) {
        // A clan that has gone away since the list was made is left out.
        if (KeyValueCoding* c = OSLWorld::shared().clanWithIndex(key)) out.append(c);
        else Log::error(QStringLiteral("clanArray: no clan %1").arg(key));
    }
    // Lists come back in order of name, not in the order they were built. The sort is stable, so
    // clans with equal names keep their list order.
    if (isList())
        std::stable_sort(out.begin(), out.end(), [](const KeyValueCoding* a, const KeyValueCoding* b) {
            // The pointers can be read without a test because the loop above appended only clans
            // that were found.
            return NameOf(a) < NameOf(b);
        });
    return out;
}

// Returns the stored keys as they are, without looking the deities up.
QList<int32_t> OSLValue::deityArray() const
{
    if (isZero()) return {};
    VH_ASSERT(isDeity() && baseType() == kDeity, QStringLiteral("deityArray not a deity value"));
    return keys();
}

QStringList OSLValue::deityNameArray() const
{
    if (isZero()) return {};
    VH_ASSERT(isDeity() && baseType() == kDeity, QStringLiteral("deityNameArray not a deity value"));
    // A single deity gives the name stored when it was made, the form used in a sentence; a list
    // looks up each name with nameOfDeity().
    if (!isList()) return {m_string};
    QStringList out;
    for (int32_t key : keys()) out.append(OSLWorld::shared().nameOfDeity(key));
    return out;
}

QList<KeyValueCoding*> OSLValue::playerClanPersonArray() const
{
    QList<KeyValueCoding*> out;
    if (isZero()) return out;
    VH_ASSERT(baseType() == kPerson, QStringLiteral("playerClanPersonArray not a person value"));
    // The order of the list is kept, and a person who cannot be found is logged and left out, so
    // the result can be shorter than count().
    for (int32_t key : keys()) {
        if (KeyValueCoding* p = OSLWorld::shared().playerClanPersonWithIndex(key)) out.append(p);
        else Log::error(QStringLiteral("playerClanPersonArray: no person %1").arg(key));
    }
    return out;
}

// Zero is not accepted as an empty list here; it fails the kind check.
QList<KeyValueCoding*> OSLValue::treasureArray() const
{
    VH_ASSERT(baseType() == kTreasure, QStringLiteral("Not a treasure value"));
    QList<KeyValueCoding*> out;
    for (int32_t key : keys()) {
        if (KeyValueCoding* t = OSLWorld::shared().treasureForKey(key)) out.append(t);
        else Log::error(QStringLiteral("treasureArray: no treasure %1").arg(key));
    }
    return out;
}

// Gives single objects and lists one common form, so that adding, subtracting and the array
// methods need not tell them apart. Numbers and strings have no keys.
QList<int32_t> OSLValue::keys() const
{
    if (isList()) return m_list.value_or(QList<int32_t>());
    if (isObjectOrList()) return {m_integer};
    return {};
}

// Builds the single value for a key of this value's own kind, looking its name and other details
// up afresh. Federations and myths have no case, so callers must be ready for no result. Clans,
// persons and treasures must still exist, because their factories assert on null.
std::optional<OSLValue> OSLValue::elementWithKey(int32_t key) const
{
    switch (baseType()) {
    case kClan: return valueWithClan(OSLWorld::shared().clanWithIndex(key));
    case kFamily: return valueWithFamily(OSLWorld::shared().lineageWithKey(key));
    case kDeity: return valueWithDeity(key);
    case kPerson: return valueWithPerson(OSLWorld::shared().playerClanPersonWithIndex(key), key);
    case kTreasure: return valueWithTreasure(OSLWorld::shared().treasureForKey(key));
    default: return std::nullopt;
    }
}

// Subscripts count from 1. A single object acts as a list of one, so only [1] is valid for it, and
// a federation or myth gives no value even for a valid subscript.
std::optional<OSLValue> OSLValue::valueAtIndex(unsigned index) const
{
    VH_ASSERT(!isNumber(), QStringLiteral("cannot subscript a number"));
    VH_ASSERT(!isString(), QStringLiteral("cannot subscript a string"));
    VH_ASSERT(index <= unsigned(count()), QStringLiteral("subscript %1 out of range").arg(index));
    int32_t key;
    if (isList()) {
        VH_ASSERT(index >= 1, QStringLiteral("subscript %1 out of range").arg(index));
        // The check on the line before keeps 0 from becoming position -1.
        key = m_list->at(qsizetype(index) - 1);
    } else {
        VH_ASSERT(index == 1, QStringLiteral("non-list must be [1]"));
        key = m_integer;
    }
    return elementWithKey(key);
}

bool OSLValue::containsValue(const OSLValue& v) const
{
    // Zero is the empty list and contains nothing, whatever the argument; the checks below are not
    // reached.
    if (isZero()) return false;
    PARAMETER_ASSERT(!v.isList(), "!aValue.isList");
    PARAMETER_ASSERT(!v.isNumber(), "!aValue.isNumber");
    PARAMETER_ASSERT(!v.isString(), "!aValue.isString");
    // Keys are unique only within a kind, so comparing a clan's key with a person's would mean
    // nothing.
    VH_ASSERT(v.baseType() == baseType(), QStringLiteral("containsValue: called with incompatible types (%1, %2)")
                                             .arg(description(), v.description()));
    if (isList()) return m_list && m_list->contains(v.m_integer);
    return m_integer == v.m_integer;
}

OSLValue OSLValue::randomElement() const
{
    // Zero, other numbers, strings and empty lists all count 0 and fail here, so the roll below
    // has at least one side.
    VH_ASSERT(count() != 0, QStringLiteral("Random element from non-list(able)"));
    if (!isList()) return *this;
    // The roll and valueAtIndex() both count from 1, so no adjustment is needed.
    const std::optional<OSLValue> element = valueAtIndex(unsigned(Dice::rollSides(count())));
    // Kinds that elementWithKey() cannot build, such as federations, give a plain new value.
    return element ? *element : OSLValue();
}

// --- Texts ------------------------------------------------------------------------------

QString OSLValue::stringValue() const
{
    // Whole numbers must be handled first to be written in full: "%g" keeps six significant
    // digits, so it would write 1234567 as 1.23457e+06.
    if (isIntegral()) return QString::number(m_integer);
    if (isNumber()) return QString::asprintf("%g", doubleValue());
    if (isList()) return QStringLiteral("⟨LIST %1⟩").arg(description());
    // The name is read from the world rather than from m_string, so a renamed clan shows its
    // present name. A clan that is gone gives a null string.
    if (m_type == kClan) {
        const KeyValueCoding* c = OSLWorld::shared().clanWithIndex(m_integer);
        return c ? NameOf(c) : QString();
    }
    return m_string;
}

QString OSLValue::description() const
{
    if (isString()) return m_string;
    // Fractions are written with six decimals here, so 2.5 becomes "2.500000" where stringValue()
    // writes "2.5".
    if (isNumber()) return isIntegral() ? QString::number(m_integer) : QString::asprintf("%f", doubleValue());
    if (isList()) {
        const int n = count();
        if (n == 0) return QStringLiteral("%1[%2]").arg(QChar::fromLatin1(characterType())).arg(n);
        // A list is shortened to its length and its last element. Three clans ending with key 7,
        // named Elk, give "[3…C_7 Elk]".
        const std::optional<OSLValue> last = valueAtIndex(unsigned(n));
        return QStringLiteral("[%1…%2]").arg(n).arg(last ? last->description() : QStringLiteral("(null)"));
    }
    return QStringLiteral("%1_%2 %3").arg(QChar::fromLatin1(characterType())).arg(m_integer).arg(OrNull(m_string));
}

QString OSLValue::detailedDescription() const
{
    if (m_type == kClan) {
        const KeyValueCoding* c = OSLWorld::shared().clanWithIndex(m_integer);
        // A clan that can no longer be found still gets its short text, taken from the stored key
        // and name.
        if (!c) return description();
        auto n = [c](const char* key) { return IntegerOf(c, key); };
        QString text = description() + QLatin1Char('\n');
        text += QStringLiteral("  likesUs = %1  fearsUs = %2  favorsOwedUs = %3  slights = %4")
                    .arg(n("likesUs")).arg(n("fearsUs")).arg(n("favorsOwedUs")).arg(n("slights"));
        if (n("scapegoat") > 0) text += QStringLiteral(" scapegoat = %1").arg(n("scapegoat"));
        // A feud is tested first, so a clan with both relations is shown only as feuding.
        if (OSLWorld::shared().hasFeudWithPlayerClan(*c)) text += QStringLiteral("  feuding");
        else if (OSLWorld::shared().hasAllianceWithPlayerClan(*c)) text += QStringLiteral("  allied");
        text += QStringLiteral("\n  goods = %1  herds = %2  horses = %3  warriors = %4")
                    .arg(n("goods")).arg(n("herds")).arg(n("horses")).arg(n("warriors"));
        return text;
    }
    if (m_type == kPerson) {
        const KeyValueCoding* p = OSLWorld::shared().playerClanPersonWithIndex(m_integer);
        if (!p) return description();
        return description() + QLatin1Char('\n') + OSLWorld::shared().detailedTextOfPerson(*p);
    }
    if (isList()) {
        QStringList lines;
        // Counts from 1 to suit valueAtIndex(). Each element writes its own detailed text, which
        // for a clan or person takes several lines.
        for (int i = 1; i <= count(); ++i) {
            const std::optional<OSLValue> e = valueAtIndex(unsigned(i));
            lines.append(e ? e->detailedDescription() : QStringLiteral("nil"));
        }
        return lines.join(QLatin1Char('\n'));
    }
    return description();
}

// --- Comparisons ----------------------------------------------------------------------------

bool OSLValue::isEqualToValue(const OSLValue& v) const
{
    // Deities come first because their m_fraction is a gender, which the last comparison would
    // match against a number's fraction. Here only the key counts, so a deity with key 4 equals
    // the number 4.
    if (isDeity() || v.isDeity()) {
        if (isDeity() && v.isDeity()) return m_integer == v.m_integer;
        const OSLValue& other = isDeity() ? v : *this;
        return other.isNumber() && m_integer == v.m_integer;
    }
    if (isList() || v.isList()) {
        if (count() != v.count() || baseType() != v.baseType()) return false;
        // Order matters: the keys 3, 5 are not equal to 5, 3.
        if (isList() && v.isList()) return list() == v.list();
        const OSLValue& single = isList() ? v : *this;
        const OSLValue& many = isList() ? *this : v;
        return !many.list().isEmpty() && single.isEqualToNumber(many.list().first());
    }
    if (isString() || v.isString()) return isString() && v.isString() && m_string == v.m_string;
    // Both parts must match exactly; the tolerance of isApproximatelyEqualTo() plays no part here.
    return m_fraction == v.m_fraction && m_integer == v.m_integer;
}

bool OSLValue::isEqualToNumber(double n) const
{
    // A stored fraction is a multiple of 1/65536, so a double such as 0.1 has no exact match and
    // is compared with a tolerance. Whole numbers are compared exactly.
    if (m_fraction != 0) return isApproximatelyEqualTo(n);
    return double(m_integer) == n;
}

// A null clan equals nothing, and a list never matches, even one that holds just this clan.
bool OSLValue::isEqualToClan(const KeyValueCoding* clan) const
{
    return clan && m_type == kClan && m_integer == IntegerOf(clan, "index");
}

bool OSLValue::isApproximatelyEqualTo(double x) const { return std::fabs(doubleValue() - x) < 0.001; }

// --- Changing in place --------------------------------------------------------------------

void OSLValue::refuseChange() const
{
    VhAssertionFailed(__FILE__, __LINE__, QStringLiteral("attempt to change immutable OSLValue (%1)").arg(description()));
}

// Does not check whether the value may change; assignDouble() does that before calling it.
void OSLValue::setDouble(double d) { setNumber(OSLNumber::fromDouble(d)); }

// Truth is stored as the number 1, the same as valueWithTrue(), and falsehood as 0.
void OSLValue::assignBoolean(bool b) { assignInteger(b ? 1 : 0); }

void OSLValue::assignDouble(double d)
{
    checkMutable();
    setDouble(d);
}

// Clears the key, the fraction and the list as well, so nothing of the former kind stays behind
// the text.
void OSLValue::assignString(const QString& string)
{
    PARAMETER_ASSERT(!string.isNull(), "aString != nil");
    checkMutable();
    m_type = kString;
    m_integer = 0;
    m_fraction = 0;
    m_list.reset();
    m_string = string;
}

void OSLValue::assignStringAndCount(const QString& string, int32_t count)
{
    assignString(string);
    // Must follow assignString(), which sets the integer to 0. The value remains a string that
    // carries a number beside its text.
    m_integer = count;
}

// What adding means depends on the value being added to: zero takes over the other value, numbers
// are summed, strings are joined, and objects or lists form a union of keys.
void OSLValue::addValue(const OSLValue& v)
{
    checkMutable();
    if (isNumber()) {
        // Zero doubles as the empty list, so it takes on a value of any kind. This is how a list,
        // or a string, can grow from a new value.
        if (isZero()) {
            copyFrom(v);
            return;
        }
        VH_ASSERT(v.isNumber(), QStringLiteral("cannot add non-number %1 to number").arg(v.description()));
        setNumber(OSLNumber::sum(number(), v.number()));
        return;
    }
    if (isString()) {
        VH_ASSERT(v.isString(), QStringLiteral("cannot append non-string to string"));
        m_string += v.m_string;
        return;
    }
    // next() steps by position and compares it with count(), so growing the list during a foreach
    // would change the loop under way.
    VH_ASSERT(!isIterating(), QStringLiteral("cannot add to a list which is being iterated by foreach"));
    // Adding the empty list changes nothing. This has to come before the kind checks, since zero
    // is a number and would fail them.
    if (v.isZero()) return;
    VH_ASSERT(!v.isNumber(), QStringLiteral("cannot add number to object or list %1").arg(description()));
    VH_ASSERT(!v.isString(), QStringLiteral("cannot add string to object or list %1").arg(description()));
    VH_ASSERT(v.baseType() == baseType(), QStringLiteral("added objects must be of the same type (%1 vs %2)")
                                              .arg(baseType()).arg(v.baseType()));
    // Adding the same object again leaves it single instead of making a list of one.
    if (!isList() && !v.isList() && m_type == v.m_type && m_integer == v.m_integer) {
        switch (m_type) {
        case kDeity: case kClan: case kFederation: case kPerson: case kTreasure:
            return;
        default:
            break;  // a family or myth added to itself becomes a one-element list
        }
    }
    // A single object becomes a list that begins with its own key. The name is dropped because a
    // list has none of its own.
    if (!isList()) {
        m_string = QString();
        m_type |= kList;
        m_list = QList<int32_t>{m_integer};
    }
    if (!m_list) m_list.emplace();
    // Keys already present are skipped, so a list keeps the order of first addition: 3, 5 plus 5,
    // 8 gives 3, 5, 8.
    for (int32_t key : v.keys())
        if (!m_list->contains(key)) m_list->append(key);
}

// Called after keys have been removed from a list, so that a lone remaining element becomes a
// single object again and nothing left becomes an erased value. Two or more keys stay a list.
void OSLValue::normalizeAfterRemoval()
{
    const int n = count();
    if (n == 0) {
        erase();
    } else if (n == 1) {
        const int32_t key = m_list->first();
        if (baseType() == kFederation) {
            // A federation has no element value of its own; keep it as a single federation.
            m_type = kFederation;
            // Set here because the index of a list is held only in m_list, which the next line
            // discards.
            m_integer = key;
            m_list.reset();
            m_string = QString();
            m_currentIndex = 0;
        } else if (std::optional<OSLValue> element = valueAtIndex(1)) {
            // The element is built anew from its key, which brings back the name and, for a person
            // or deity, the gender that a list does not keep for each key.
            copyFrom(*element);
        } else {
            erase();
        }
    }
}

// Numbers are subtracted, and for objects and lists the other value's keys are removed. Removing a
// key that is not there is no error.
void OSLValue::subtractValue(const OSLValue& v)
{
    if (isNumber()) {
        if (isZero() && v.canBeInList()) return;  // removing from the empty list
        VH_ASSERT(v.isNumber(), QStringLiteral("cannot subtract non-number %1 from number").arg(v.description()));
        checkMutable();
        setNumber(OSLNumber::difference(number(), v.number()));
        return;
    }
    VH_ASSERT(!isString(), QStringLiteral("cannot subtract from a string"));
    VH_ASSERT(!isIterating(), QStringLiteral("cannot subtract from a list which is being iterated by foreach"));
    // Taking away the empty list changes nothing, and as zero is a number it must leave before the
    // kinds are compared.
    if (v.isZero()) return;
    if (isDeity() && v.isNumber()) {
        // A number names a deity.
        if (isList()) {
            // The number's integer part is used directly as the deity's key.
            m_list->removeAll(v.m_integer);
            normalizeAfterRemoval();
            return;
        }
        if (m_integer == v.m_integer) {
            erase();
            return;
        }
    }
    VH_ASSERT(baseType() == v.baseType(), QStringLiteral("Types must match to subtract"));
    const QList<int32_t> gone = v.keys();
    if (isList()) {
        // Taking 5, 8 from 3, 5, 8 leaves one key, which normalizeAfterRemoval() turns into the
        // single object 3.
        for (int32_t key : gone) m_list->removeAll(key);
        normalizeAfterRemoval();
    } else if (gone.contains(m_integer)) {
        erase();
    }
}

void OSLValue::addInteger(int32_t n)
{
    checkMutable();
    VH_ASSERT(isNumber(), QStringLiteral("cannot add to non-number"));
    // Added in 64 bits so that saturated() receives the true sum rather than one that has already
    // overflowed. The fraction is not touched.
    m_integer = OSLNumber::saturated(int64_t(m_integer) + n);
}

void OSLValue::multiplyByDouble(double x)
{
    VH_ASSERT(isNumber(), QStringLiteral("cannot multiply a non-number %1").arg(description()));
    // Works through a double, and assignDouble() makes the check that the value may change.
    assignDouble(doubleValue() * x);
}

// Multiplies in OSLNumber's own form, where multiplyByDouble() goes through a double.
void OSLValue::multiplyByValue(const OSLValue& v)
{
    VH_ASSERT(v.isNumber(), QStringLiteral("cannot multiply by a non-number %1").arg(v.description()));
    VH_ASSERT(isNumber(), QStringLiteral("cannot multiply a non-number %1").arg(description()));
    checkMutable();
    setNumber(OSLNumber::product(number(), v.number()));
}

void OSLValue::divideByDouble(double x)
{
    VH_ASSERT(isNumber(), QStringLiteral("cannot divide non-number %1").arg(description()));
    assignDouble(doubleValue() / x);
}

void OSLValue::divideByValue(const OSLValue& v)
{
    VH_ASSERT(v.isNumber(), QStringLiteral("cannot divide by non-number %1").arg(v.description()));
    VH_ASSERT(isNumber(), QStringLiteral("cannot divide non-number %1").arg(description()));
    checkMutable();
    // The divisor is passed on as it is; a zero is left to quotient() to deal with.
    setNumber(OSLNumber::quotient(number(), v.number()));
}

void OSLValue::negate()
{
    VH_ASSERT(isNumber(), QStringLiteral("cannot negate a non-number %1").arg(description()));
    // A whole number is negated in 64 bits because the opposite of -2147483648 does not fit in 32.
    if (m_fraction != 0) assignDouble(-doubleValue());
    else m_integer = OSLNumber::saturated(-int64_t(m_integer));
}

// Rounds halves to the even neighbour, unlike RoundAway(): 2.5 becomes 2 and 3.5 becomes 4. The
// dampening methods use RoundAway(), so the two are not interchangeable.
void OSLValue::round()
{
    VH_ASSERT(isNumber(), QStringLiteral("cannot round non-number %1").arg(description()));
    if (m_integer >= 0 && m_fraction >= 0) {
        // A half is 32768. It moves up only from an odd integer part, while anything above a half
        // always does: 2.75, stored as 2 and 49152, becomes 3.
        if ((m_fraction == 32768 && (m_integer & 1)) || m_fraction > 32768)
            m_integer = OSLNumber::saturated(int64_t(m_integer) + 1);
    } else {
        // Negative numbers carry the sign in both parts, so -3.5 is -3 and -32768. The lowest bit
        // of -3 is set, and the result is -4, while -2.5 gives -2.
        if ((m_fraction == -32768 && (m_integer & 1)) || m_fraction < -32768)
            m_integer = OSLNumber::saturated(int64_t(m_integer) - 1);
    }
    m_fraction = 0;
}

// Cuts towards zero, because the fraction has the same sign as the integer part: -2.5 becomes -2.
void OSLValue::truncate()
{
    VH_ASSERT(isNumber(), QStringLiteral("cannot truncate non-number %1").arg(description()));
    m_fraction = 0;
}

// A change that pushes the value further from zero is weakened, while one that brings it back
// counts in full. From 10, adding 6 gives 13, but adding -6 gives 4.
void OSLValue::addDampenedDouble(double d)
{
    VH_ASSERT(isNumber(), QStringLiteral("cannot addDampenedDouble to non-number"));
    const double v = doubleValue();
    // Up to and including 65 the change is halved, beyond that it is quartered, and it never drops
    // below 1. At 80, adding 8 gives 82; at 10, adding 1 still gives 11.
    if (v >= 0 && d > 0) d = std::max(v > 65 ? d / 4 : d / 2, 1.0);
    else if (v <= 0 && d < 0) d = std::min(v < -65 ? d / 4 : d / 2, -1.0);
    // The result is always whole: 10 plus a dampened 5 is 12.5, which is stored as 13.
    assignDouble(RoundAway(v + d));
}

// The mirror image of addDampenedDouble(): here a negative d pushes a positive value further up
// and is the one weakened. From 10, subtracting -6 gives 13, and subtracting 6 gives 4.
void OSLValue::subtractDampenedDouble(double d)
{
    VH_ASSERT(isNumber(), QStringLiteral("cannot subtractDampenedDouble to non-number"));
    const double v = doubleValue();
    if (v >= 0 && d < 0) d = std::min(v > 65 ? d / 4 : d / 2, -1.0);
    else if (v <= 0 && d > 0) d = std::max(v < -65 ? d / 4 : d / 2, 1.0);
    assignDouble(RoundAway(v - d));
}

void OSLValue::dampenBy(double d)
{
    // Zero has to leave here, since the line that enforces a minimum of 1 would turn it into -1.
    if (!isNumber() || isZero()) return;
    double r = doubleValue() / d;
    // The result keeps its sign and a size of at least 1, so repeated dampening never reaches
    // zero: 3 divided by 8 gives 1, and -3 gives -1.
    r = r > 0 ? std::max(r, 1.0) : std::min(r, -1.0);
    assignDouble(RoundAway(r));
}

// Refreshes only the stored name and skips the check against changes on purpose of its use on
// immutable values; the key stays the same.
void OSLValue::updateImmutableClan(const KeyValueCoding* clan)
{
    VH_ASSERT(m_type == kClan, QStringLiteral("must be a clan"));
    PARAMETER_ASSERT(clan != nullptr, "aClan != nil");
    m_string = NameOf(clan);
}

// Turns the value into a string holding the stored name, not the one the world has now. The key is
// cleared so that it is not taken for the count that assignStringAndCount() keeps in the same
// field.
void OSLValue::clanToString()
{
    VH_ASSERT(m_type != kClan + kList, QStringLiteral("Can’t convert clan list to a string"));
    VH_ASSERT(m_type == kClan, QStringLiteral("Not a clan value for clanToString"));
    VH_ASSERT(!m_string.isNull(), QStringLiteral("String exists"));
    m_type = kString;
    m_integer = 0;
    m_fraction = 0;
}

// Works on a copy, so this value stays as it was, and the rules of addValue() apply: zero plus a
// clan is that clan. The other three operators follow the same pattern.
OSLValue OSLValue::plusValue(const OSLValue& v) const
{
    OSLValue r = valueWithValue(*this);
    r.addValue(v);
    return r;
}

OSLValue OSLValue::minusValue(const OSLValue& v) const
{
    OSLValue r = valueWithValue(*this);
    r.subtractValue(v);
    return r;
}

OSLValue OSLValue::timesValue(const OSLValue& v) const
{
    OSLValue r = valueWithValue(*this);
    r.multiplyByValue(v);
    return r;
}

OSLValue OSLValue::dividedByValue(const OSLValue& v) const
{
    OSLValue r = valueWithValue(*this);
    r.divideByValue(v);
    return r;
}

// --- Iteration ----------------------------------------------------------------------------

bool OSLValue::next()
{
    // Zero is the empty list, so a loop over it ends before the first step.
    if (isZero()) return false;
    VH_ASSERT(isObjectOrList(), QStringLiteral("must be list-like"));
    // The position counts from 1, and 0 means that no loop is running. Over two keys it goes 1, 2
    // and then back to 0, with the calls returning true, true, false. A single object is visited
    // once.
    ++m_currentIndex;
    if (m_currentIndex <= count()) return true;
    // Without this reset currentData() would still accept calls after the loop, and the next loop
    // would not start at the first element.
    m_currentIndex = 0;
    return false;
}

// Valid only after next() has returned true. The value is built from the key on each call, and
// kinds that elementWithKey() cannot build give none.
std::optional<OSLValue> OSLValue::currentData() const
{
    VH_ASSERT(isObjectOrList(), QStringLiteral("cannot get current iteration"));
    VH_ASSERT(m_currentIndex != 0, QStringLiteral("not iterating"));
    return valueAtIndex(unsigned(m_currentIndex));
}

// --- Saving: the writer and the reader in the same order ---------------------------------------

void OSLValue::saveTo(SaveFile& file) const
{
    // The fields carry no names in the file, so a change to their order or width here must be made
    // in initFrom() as well. The position of a running loop is not saved.
    file.outputInt32(m_type);
    file.outputInt32(m_fraction);
    file.outputInt32(m_integer);
    file.outputChar(m_isImmutable ? 1 : 0);
    file.outputArray(m_list, kInt32Value);
    file.outputString(m_string);
}

// Restores the fields directly rather than through the factories, so names come from the file and
// no object has to exist in the world yet.
OSLValue OSLValue::initFrom(SaveFile& file)
{
    OSLValue v;
    v.m_type = file.readInt32();
    v.m_fraction = file.readInt32();
    v.m_integer = file.readInt32();
    v.m_isImmutable = file.readChar() != 0;
    v.m_list = file.readArrayWithValues<qint32>(kInt32Value);
    v.m_string = file.readString();
    // The list flag is taken off so that a list is checked by the kind of its elements.
    const int32_t base = v.m_type & ~kList;
    const bool knownKind = base == kNumber || base == kString || base == kDeity || base == kClan ||
                           base == kFederation || base == kPerson || base == kTreasure ||
                           base == kFamily || base == kMyth;
    // Kinds from kDeity upwards may be lists; a number or string with the list flag is refused.
    VH_ASSERT(knownKind && (base >= kDeity || !(v.m_type & kList)),
              QStringLiteral("saved script value has the unknown type %1").arg(v.m_type));
    // A value marked as a list must have one, even if empty, because methods such as
    // subtractValue() use m_list without testing it.
    if (v.isList() && !v.m_list) v.m_list.emplace();
    return v;
}
