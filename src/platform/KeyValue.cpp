/*
 * Finds properties by name along a chain of tables and converts loosely typed values before a
 * setter sees them. KeyValueCoding gets the table of the object's class from the virtual
 * properties(); the PropertyInfo that find returns then supplies the getter or setter to call on
 * the object. ConvertForProperty decides which values are accepted. The two setting methods share
 * that path and differ in how they fail: one returns false with a message, the other throws.
 */
#include "platform/KeyValue.h"

#include <cmath>

// The parent is held as a bare pointer and must outlive this table. The indexes store positions in
// m_properties.
PropertyTable::PropertyTable(std::vector<PropertyInfo> properties, const PropertyTable* parent)
    : m_properties(std::move(properties)), m_parent(parent)
{
    for (int i = 0; i < int(m_properties.size()); ++i) {
        const QString& name = m_properties[size_t(i)].name;
        VH_ASSERT(!m_byName.contains(name), QStringLiteral("property %1 listed twice").arg(name));
        m_byName.insert(name, i);
        // Names differing only in case are allowed; the later one takes the lower-case entry,
        // while both are still found by exact name.
        m_byLowerName.insert(name.toLower(), i);
    }
}

const PropertyInfo* PropertyTable::find(const QString& name) const
{
    // The exact pass covers the whole chain before case is ignored: with "Name" here and "name" in
    // the parent, find("name") gives the parent's.
    for (const PropertyTable* t = this; t; t = t->m_parent) {
        auto it = t->m_byName.find(name);
        if (it != t->m_byName.end()) return &t->m_properties[size_t(*it)];
    }
    const QString lower = name.toLower();
    for (const PropertyTable* t = this; t; t = t->m_parent) {
        auto it = t->m_byLowerName.find(lower);
        if (it != t->m_byLowerName.end()) return &t->m_properties[size_t(*it)];
    }
    return nullptr;
}

QStringList PropertyTable::names() const
{
    // A name listed both here and in a parent appears twice.
    QStringList out = m_parent ? m_parent->names() : QStringList();
    for (const PropertyInfo& p : m_properties) out.append(p.name);
    return out;
}

// Goes by the stored type, so a string such as "5" is not a number.
bool VariantIsNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

bool ConvertForProperty(PropertyType type, const QVariant& value, QVariant* out)
{
    const int id = value.typeId();
    const bool numeric = VariantIsNumber(value);
    switch (type) {
    case PropertyType::Bool:
        if (!numeric) return false;
        *out = value.toDouble() != 0;  // any non-zero number, 0.5 included
        return true;
    case PropertyType::Int32: {
        if (!numeric) return false;
        const double d = value.toDouble();
        // Checked before the cast, because converting an out-of-range double or a NaN to int is
        // undefined. -2.7 becomes -2; 2147483647.5 is refused although its whole part would fit.
        if (!std::isfinite(d) || d < -2147483648.0 || d > 2147483647.0) return false;
        *out = int(std::trunc(d));
        return true;
    }
    case PropertyType::Int64: {
        if (!numeric) return false;
        // Integers skip the double, which holds whole numbers exactly only up to 2^53. The limit
        // for doubles lies a little below 2^63, about 9.223e18.
        if (id == QMetaType::Double || id == QMetaType::Float) {
            const double d = value.toDouble();
            if (!std::isfinite(d) || std::fabs(d) > 9.2e18) return false;
            *out = qint64(std::trunc(d));
        } else {
            *out = value.toLongLong();
        }
        return true;
    }
    case PropertyType::Double:
        if (!numeric) return false;
        *out = value.toDouble();
        return true;
    case PropertyType::String:
        // A null variant passes whatever its type.
        if (id != QMetaType::QString && id != QMetaType::QByteArray && !value.isNull()) return false;
        *out = value.toString();
        return true;
    case PropertyType::List:
    case PropertyType::StringList: {
        const bool emptyTable = (id == QMetaType::QVariantMap && value.toMap().isEmpty()) || value.isNull();
        if (id != QMetaType::QVariantList && id != QMetaType::QStringList && !emptyTable) return false;
        const QVariantList list = emptyTable ? QVariantList() : value.toList();
        if (type == PropertyType::List) {
            *out = list;
            return true;
        }
        QStringList strings;
        for (const QVariant& element : list) {
            // One element that is not a string refuses the whole list, and `out` stays untouched.
            if (element.typeId() != QMetaType::QString) return false;
            strings.append(element.toString());
        }
        *out = strings;
        return true;
    }
    case PropertyType::Map: {
        // The reverse of the list case: an empty list stands for an empty map, but a list with
        // elements is refused.
        const bool emptyList = id == QMetaType::QVariantList && value.toList().isEmpty();
        if (id != QMetaType::QVariantMap && !emptyList && !value.isNull()) return false;
        *out = emptyList || value.isNull() ? QVariantMap() : value.toMap();
        return true;
    }
    case PropertyType::Variant:
        *out = value;
        return true;
    }
    return false;
}

namespace {

const char* TypeName(PropertyType type)
{
    switch (type) {
    case PropertyType::Bool: return "boolean";
    case PropertyType::String: return "string";
    case PropertyType::List: return "list";
    case PropertyType::StringList: return "list of strings";
    case PropertyType::Map: return "table of named entries";
    case PropertyType::Variant: return "value";
    // Covers Int32, Int64 and Double.
    default: return "number";
    }
}

}  // namespace

QVariant KeyValueCoding::valueForKey(const QString& key) const
{
    const PropertyInfo* p = properties().find(key);
    if (!p) throw NSUnknownKeyException(QStringLiteral("this class is not key value coding-compliant for the key %1").arg(key));
    return p->get(*this);
}

bool KeyValueCoding::trySetValueForKey(const QVariant& value, const QString& key, QString* error)
{
    const PropertyInfo* p = properties().find(key);
    if (!p || p->readOnly()) {
        if (error) *error = p ? QStringLiteral("property %1 is read-only").arg(key)
                              : QStringLiteral("unknown key %1").arg(key);
        return false;
    }
    QVariant converted;
    // The result must be checked here: setters made by kv::field and kv::accessor ignore a failed
    // conversion and would store a default value.
    if (!ConvertForProperty(p->type, value, &converted)) {
        if (error)
            *error = QStringLiteral("key %1 takes a %2, not %3")
                         .arg(key,
                              QString::fromLatin1(TypeName(p->type)),
                              QString::fromLatin1(value.typeName() ? value.typeName() : "nothing"));
        return false;
    }
    p->set(*this, converted);
    return true;
}

void KeyValueCoding::setValueForKey(const QVariant& value, const QString& key)
{
    // Looking the key up first separates the two exceptions: past this test, trySetValueForKey can
    // return false only for a value that does not convert.
    const PropertyInfo* p = properties().find(key);
    if (!p || p->readOnly())
        throw NSUnknownKeyException(QStringLiteral("this class is not key value coding-compliant for the key %1").arg(key));
    QString error;
    if (!trySetValueForKey(value, key, &error)) throw NSInvalidArgumentException(error);
}
