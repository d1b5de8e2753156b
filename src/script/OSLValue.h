// The one value type of the scene language: a 16.16 fixed-point number, a string, one game
// object held by its integer key, or a list of keys of one kind. Values are mutable: the
// arithmetic and list operations change the receiver in place.
#pragma once

#include "script/OSLNumber.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>

class KeyValueCoding;
class SaveFile;

class OSLValue;
// Script variables and the places that keep a value by reference share it through this.
using OSLValuePtr = std::shared_ptr<OSLValue>;

class OSLValue {
public:
    // Type codes, as they are saved. A list is its element kind's code plus kList.
    static constexpr int32_t kNumber = 0;
    static constexpr int32_t kString = 1;
    static constexpr int32_t kDeity = 2;
    static constexpr int32_t kClan = 4;
    static constexpr int32_t kFederation = 8;
    static constexpr int32_t kPerson = 16;
    static constexpr int32_t kTreasure = 32;
    static constexpr int32_t kFamily = 64;
    static constexpr int32_t kMyth = 128;
    static constexpr int32_t kList = 0x1000;

    OSLValue() = default;  // zero

    // --- Factories ----------------------------------------------------------------------
    static OSLValue value();
    static OSLValue valueWithInteger(int32_t integer);
    static OSLValue valueWithIntegerFraction(int32_t integer, uint16_t fraction);
    static OSLValue valueWithDouble(double d);
    static OSLValue valueWithTrue();
    static OSLValue valueWithString(const QString& string);
    static OSLValue valueWithDeity(int32_t deity);
    // Live objects arrive as their property tables: a clan's "index" and "name", a person's
    // "name" and "gender", a treasure's and a lineage's "key" and "name".
    static OSLValue valueWithClan(const KeyValueCoding* clan);
    static OSLValue valueWithFederation(const KeyValueCoding* federation, int32_t index);
    static OSLValue valueWithPerson(const KeyValueCoding* person, int32_t index);
    static OSLValue valueWithTreasure(const KeyValueCoding* treasure);
    static OSLValue valueWithFamily(const KeyValueCoding* lineage);
    static OSLValue valueWithMyth(int32_t myth, const QString& name);
    // A copy that is mutable and not iterating.
    static OSLValue valueWithValue(const OSLValue& other);
    static OSLValuePtr shared(const OSLValue& v) { return std::make_shared<OSLValue>(v); }

    void addClan(const KeyValueCoding* clan);
    void addPerson(const KeyValueCoding* person, int32_t index);

    // --- Fields -------------------------------------------------------------------------
    int32_t type() const { return m_type; }
    int32_t integer() const { return m_integer; }
    int32_t fraction() const { return m_fraction; }
    int32_t currentIndex() const { return m_currentIndex; }
    const QString& string() const { return m_string; }  // null when the value has none
    bool hasList() const { return m_list.has_value(); }
    QList<int32_t> list() const { return m_list.value_or(QList<int32_t>()); }

    // --- Predicates ---------------------------------------------------------------------
    bool isNumber() const { return m_type == kNumber; }
    bool isString() const { return m_type == kString; }
    bool isObjectOrList() const { return m_type != kNumber && m_type != kString; }
    bool isList() const { return (m_type & kList) != 0; }
    bool isDeity() const { return (m_type & kDeity) != 0; }
    bool isClan() const { return (m_type & kClan) != 0; }
    bool isFederation() const { return (m_type & kFederation) != 0; }
    bool isPerson() const { return (m_type & kPerson) != 0; }
    bool isTreasure() const { return (m_type & kTreasure) != 0; }
    bool isFamily() const { return (m_type & kFamily) != 0; }
    bool isMyth() const { return m_type == kMyth; }
    bool isZero() const { return m_type == kNumber && m_integer == 0 && m_fraction == 0; }
    bool isNonZero() const { return !isZero(); }
    bool isIntegral() const { return m_type == kNumber && m_fraction == 0; }
    bool isIterating() const { return m_currentIndex != 0 && isObjectOrList(); }
    bool canBeInList() const;
    bool isImmutable() const { return m_isImmutable; }

    // --- Reading ------------------------------------------------------------------------
    int32_t integerValue() const { return m_integer; }
    double doubleValue() const { return m_integer + m_fraction / 65536.0; }
    bool booleanValue() const
    {
        if (isList()) return count() != 0;
        if (m_integer != 0 || m_fraction != 0) return true;
        return !m_string.isEmpty();
    }
    int count() const;
    int32_t baseType() const { return m_type & ~kList; }
    char characterType() const;
    int32_t deity() const { return m_integer; }
    int32_t gender() const { return m_fraction; }
    QString deityName() const { return m_string; }
    KeyValueCoding* clan() const;
    int32_t clanIndex() const;
    int32_t federationIndex() const;
    int32_t personIndex() const;
    KeyValueCoding* playerClanPerson() const;
    KeyValueCoding* treasure() const;
    KeyValueCoding* family() const;
    QList<KeyValueCoding*> clanArray() const;  // sorted by clan name
    QList<int32_t> deityArray() const;
    QStringList deityNameArray() const;
    QList<KeyValueCoding*> playerClanPersonArray() const;
    QList<KeyValueCoding*> treasureArray() const;
    // The element at a 1-based position as a single value; none for a federation or myth.
    std::optional<OSLValue> valueAtIndex(unsigned index) const;
    bool containsValue(const OSLValue& v) const;
    // A random element (one draw of the seeded source for a list); a single object is itself.
    OSLValue randomElement() const;

    QString stringValue() const;
    QString description() const;
    QString detailedDescription() const;
    QByteArray debugString() const { return description().toUtf8(); }

    bool isEqualToValue(const OSLValue& v) const;
    bool isEqualToNumber(double n) const;
    bool isEqualToClan(const KeyValueCoding* clan) const;
    bool isApproximatelyEqualTo(double x) const;
    bool operator==(const OSLValue& v) const { return isEqualToValue(v); }

    // --- Changing in place --------------------------------------------------------------
    void assignInteger(int32_t integer)
    {
        checkMutable();
        m_type = kNumber;
        m_integer = integer;
        m_fraction = 0;
        clearListAndString();
    }
    void assignBoolean(bool b);
    void assignDouble(double d);
    void assignString(const QString& string);
    void assignStringAndCount(const QString& string, int32_t count);
    void assignValue(const OSLValue& v)
    {
        checkMutable();
        copyFrom(v);
    }
    void erase()
    {
        m_type = kNumber;
        m_integer = 0;
        m_fraction = 0;
        clearListAndString();
    }
    void addValue(const OSLValue& v);
    void subtractValue(const OSLValue& v);
    void addInteger(int32_t n);
    void multiplyByDouble(double x);
    void multiplyByValue(const OSLValue& v);
    void divideByDouble(double x);
    void divideByValue(const OSLValue& v);
    void negate();
    void round();
    void truncate();
    void addDampenedDouble(double d);
    void subtractDampenedDouble(double d);
    void dampenBy(double d);
    void makeImmutable() { m_isImmutable = true; }
    void updateImmutableClan(const KeyValueCoding* clan);
    void clanToString();

    // Forms that leave the receiver alone and return a changed copy.
    OSLValue plusValue(const OSLValue& v) const;
    OSLValue minusValue(const OSLValue& v) const;
    OSLValue timesValue(const OSLValue& v) const;
    OSLValue dividedByValue(const OSLValue& v) const;

    // --- Iteration (the foreach loop iterates a value in place) ------------------------------
    void begin() { m_currentIndex = 0; }
    bool next();
    std::optional<OSLValue> currentData() const;
    void doneIteration() { m_currentIndex = 0; }

    // --- Saving -------------------------------------------------------------------------
    void saveTo(SaveFile& file) const;
    static OSLValue initFrom(SaveFile& file);

private:
    void checkMutable() const
    {
        if (m_isImmutable) refuseChange();
    }
    [[noreturn]] void refuseChange() const;
    // Numbers are the common case: they carry no list and no string, so nothing is released.
    void clearListAndString()
    {
        if (m_list) m_list.reset();
        if (!m_string.isNull()) m_string = QString();
    }
    void setDouble(double d);  // no immutability check
    // The number path of the interpreter (OSL) reads and stores numbers as they are.
    friend class OSL;
    OSLNumber number() const { return {m_integer, m_fraction}; }
    // A number and nothing else, as every number the arithmetic makes.
    bool isPlainNumber() const { return m_type == kNumber && !m_list && m_string.isNull(); }
    void setNumber(OSLNumber n)  // no immutability check
    {
        m_type = kNumber;
        m_integer = n.integer;
        m_fraction = n.fraction;
        clearListAndString();
    }
    // setNumber for a value that holds a plain number already: only the number changes.
    void replacePlainNumber(OSLNumber n)
    {
        m_integer = n.integer;
        m_fraction = n.fraction;
    }
    void copyFrom(const OSLValue& v)  // assignValue without the check
    {
        m_type = v.m_type;
        m_fraction = v.m_fraction;
        m_integer = v.m_integer;
        if (m_list || v.m_list) m_list = v.m_list;
        if (!m_string.isNull() || !v.m_string.isNull()) m_string = v.m_string;
        m_currentIndex = 0;
    }
    void normalizeAfterRemoval();
    QList<int32_t> keys() const;              // a list's keys, or a single object's key
    std::optional<OSLValue> elementWithKey(int32_t key) const;

    bool m_isImmutable = false;
    int32_t m_currentIndex = 0;
    // In OSLNumber's order, side by side: the number path reads and stores both at once.
    int32_t m_integer = 0;
    int32_t m_fraction = 0;
    int32_t m_type = kNumber;
    std::optional<QList<int32_t>> m_list;
    QString m_string;
};
