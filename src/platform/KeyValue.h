// Properties by name: the engine's one key-value mechanism. A class lists its properties once,
// in a table (name, type, getter, setter); the save stream, the Lua record loader and script
// attributes all read that table, so no class spells its keys twice.
//
//   class Treasure : public KeyValueCoding {
//       VH_PROPERTIES(Treasure)
//       ...
//   };
//   const PropertyTable& Treasure::propertyTable() {
//       static const PropertyTable table{{
//           kv::field("name", &Treasure::m_name),
//           kv::accessor("value", &Treasure::value, &Treasure::setValue),
//           kv::getter("isMagic", &Treasure::isMagic),
//       }, &Base::propertyTable()};   // parent table, or nothing
//       return table;
//   }
#pragma once

#include "platform/Assert.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <type_traits>
#include <vector>

class KeyValueCoding;

// List: a QVariantList; StringList: a list of strings only; Map: a QVariantMap. Data files
// give an empty table as an empty map, so the list types take an empty map as an empty list.
enum class PropertyType { Bool, Int32, Int64, Double, String, List, StringList, Map, Variant };

struct PropertyInfo {
    QString name;
    PropertyType type = PropertyType::Variant;
    std::function<QVariant(const KeyValueCoding&)> get;
    std::function<void(KeyValueCoding&, const QVariant&)> set;  // empty: read-only
    // Kept for the save stream and the data files only: scene scripts may neither read nor write it.
    bool internal = false;
    // For a property held as a boolean, or as a number or an enumeration of at most 32 bits: the
    // value as `get` gives it, read without a QVariant between (a save reads every property of
    // every record it writes). Empty for any other property, and where the table gives no getter
    // of its own type.
    std::function<bool(const KeyValueCoding&)> getBool{};
    std::function<qint32(const KeyValueCoding&)> getInt32{};
    // For a property held as a string: the string as `get` gives it, without a QVariant between.
    std::function<QString(const KeyValueCoding&)> getString{};
    bool readOnly() const { return !set; }
};

class PropertyTable {
public:
    PropertyTable(std::vector<PropertyInfo> properties, const PropertyTable* parent = nullptr);

    // Exact name first, then case-insensitively; the class's own table before its parent's.
    const PropertyInfo* find(const QString& name) const;
    // Every name, parent's first.
    QStringList names() const;
    const PropertyTable* parent() const { return m_parent; }

private:
    std::vector<PropertyInfo> m_properties;
    QHash<QString, int> m_byName;
    QHash<QString, int> m_byLowerName;
    const PropertyTable* m_parent;
};

// Whether the variant holds a number: an integer of any width, a floating-point number or a bool.
bool VariantIsNumber(const QVariant& value);

// Converts `value` for a property of `type`; false when it cannot be (a string for an int ...).
// Numbers convert between themselves (a double for an int32 truncates toward zero); a bool
// takes numbers (non-zero is true).
bool ConvertForProperty(PropertyType type, const QVariant& value, QVariant* out);

class KeyValueCoding {
public:
    virtual ~KeyValueCoding() = default;
    virtual const PropertyTable& properties() const = 0;

    bool hasKey(const QString& key) const { return properties().find(key) != nullptr; }
    // Throws NSUnknownKeyException for a name the class does not have.
    QVariant valueForKey(const QString& key) const;
    // Throws NSUnknownKeyException for an unknown or read-only name, NSInvalidArgumentException
    // for a value of the wrong type.
    void setValueForKey(const QVariant& value, const QString& key);
    // The forgiving form for data files: false (and `error` says why) instead of throwing.
    bool trySetValueForKey(const QVariant& value, const QString& key, QString* error = nullptr);
};

#define VH_PROPERTIES(Class)                                                          \
public:                                                                               \
    static const PropertyTable& propertyTable();                                      \
    const PropertyTable& properties() const override { return Class::propertyTable(); } \
                                                                                      \
private:

namespace kv {

template <class V>
constexpr PropertyType typeOf()
{
    using T = std::remove_cvref_t<V>;
    if constexpr (std::is_same_v<T, bool>) return PropertyType::Bool;
    else if constexpr (std::is_enum_v<T>) return PropertyType::Int32;
    else if constexpr (std::is_integral_v<T> && sizeof(T) <= 4) return PropertyType::Int32;
    else if constexpr (std::is_integral_v<T>) return PropertyType::Int64;
    else if constexpr (std::is_floating_point_v<T>) return PropertyType::Double;
    else if constexpr (std::is_same_v<T, QString>) return PropertyType::String;
    else if constexpr (std::is_same_v<T, QStringList>) return PropertyType::StringList;
    else if constexpr (std::is_same_v<T, QVariantList>) return PropertyType::List;
    else if constexpr (std::is_same_v<T, QVariantMap>) return PropertyType::Map;
    else return PropertyType::Variant;
}

template <class V>
QVariant toVariant(const V& v)
{
    using T = std::remove_cvref_t<V>;
    if constexpr (std::is_enum_v<T>) return QVariant(int(v));
    else if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool> && sizeof(T) <= 4) return QVariant(int(v));
    else if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) return QVariant(qint64(v));
    else return QVariant::fromValue(v);
}

template <class V>
V fromVariant(const QVariant& v)
{
    using T = std::remove_cvref_t<V>;
    if constexpr (std::is_same_v<T, QVariant>) return v;
    else if constexpr (std::is_enum_v<T>) return T(v.toInt());
    else return v.value<T>();
}

// Gives `info` the typed getter (getBool, getInt32, getString) of a value of type V that `read`
// takes from a C, where V has one: each gives what toVariant(read(o)) holds.
template <class C, class V, class Read>
PropertyInfo withTypedGetter(PropertyInfo info, Read read)
{
    using T = std::remove_cvref_t<V>;
    if constexpr (std::is_same_v<T, bool>)
        info.getBool = [read](const KeyValueCoding& o) { return bool(read(static_cast<const C&>(o))); };
    else if constexpr (std::is_enum_v<T> || (std::is_integral_v<T> && sizeof(T) <= 4))
        info.getInt32 = [read](const KeyValueCoding& o) { return qint32(int(read(static_cast<const C&>(o)))); };
    else if constexpr (std::is_same_v<T, QString>)
        info.getString = [read](const KeyValueCoding& o) { return QString(read(static_cast<const C&>(o))); };
    return info;
}

// A data member read and written directly.
template <class C, class V>
PropertyInfo field(const char* name, V C::*member)
{
    constexpr PropertyType type = typeOf<V>();
    return withTypedGetter<C, V>(PropertyInfo{
        QString::fromLatin1(name), type,
        [member](const KeyValueCoding& o) { return toVariant(static_cast<const C&>(o).*member); },
        [member, type](KeyValueCoding& o, const QVariant& v) {
            QVariant converted;
            ConvertForProperty(type, v, &converted);
            static_cast<C&>(o).*member = fromVariant<V>(converted);
        }}, [member](const C& o) -> const V& { return o.*member; });
}

// A getter and a setter.
template <class C, class G, class S>
PropertyInfo accessor(const char* name, G (C::*get)() const, void (C::*set)(S))
{
    constexpr PropertyType type = typeOf<G>();
    return withTypedGetter<C, G>(PropertyInfo{
        QString::fromLatin1(name), type,
        [get](const KeyValueCoding& o) { return toVariant((static_cast<const C&>(o).*get)()); },
        [set, type](KeyValueCoding& o, const QVariant& v) {
            QVariant converted;
            ConvertForProperty(type, v, &converted);
            (static_cast<C&>(o).*set)(fromVariant<std::remove_cvref_t<S>>(converted));
        }}, [get](const C& o) -> G { return (o.*get)(); });
}

// The same property, hidden from scene scripts.
inline PropertyInfo internal(PropertyInfo info)
{
    info.internal = true;
    return info;
}

// A read-only value.
template <class C, class G>
PropertyInfo getter(const char* name, G (C::*get)() const)
{
    return withTypedGetter<C, G>(PropertyInfo{
        QString::fromLatin1(name), typeOf<G>(),
        [get](const KeyValueCoding& o) { return toVariant((static_cast<const C&>(o).*get)()); },
        {}}, [get](const C& o) -> G { return (o.*get)(); });
}

}  // namespace kv
