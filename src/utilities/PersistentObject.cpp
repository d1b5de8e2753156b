#include "utilities/PersistentObject.h"

#include "utilities/SaveFile.h"

#include <cmath>

void Persistable::initFrom(SaveFile&)
{
    VH_ASSERT(false, QStringLiteral("this class is not read from a save with initFrom"));
}

void Persistable::loadFrom(SaveFile&)
{
    VH_ASSERT(false, QStringLiteral("this class is not refilled from a save with loadFrom"));
}

QStringList PropertiesForVersion(std::initializer_list<SavedProperty> list, qint32 version)
{
    QStringList names;
    for (const SavedProperty& p : list)
        if (version >= p.since && version < p.before) names.append(QString::fromLatin1(p.name));
    return names;
}

QStringList PersistentObject::booleanPropertiesForVersion(qint32) const { return booleanProperties(); }
QStringList PersistentObject::int32PropertiesForVersion(qint32) const { return int32Properties(); }
QStringList PersistentObject::stringPropertiesForVersion(qint32) const { return stringProperties(); }

void PersistentObject::initFrom(SaveFile& file) { loadPropertiesFrom(file); }
void PersistentObject::loadFrom(SaveFile& file) { loadPropertiesFrom(file); }
void PersistentObject::saveTo(SaveFile& file) const { savePropertiesTo(file); }

namespace {

[[noreturn]] void wrongType(const QString& name, const char* wanted, const QVariant& value)
{
    throw NSInvalidArgumentException(QStringLiteral("property %1 is saved as %2 but holds %3")
                                         .arg(name, QString::fromLatin1(wanted),
                                              QString::fromLatin1(value.typeName() ? value.typeName() : "nothing")));
}

}  // namespace

// Writer and reader walk the same three lists in the same order.

void PersistentObject::savePropertiesTo(SaveFile& file) const
{
    const qint32 version = file.saveVersion();
    for (const QString& name : booleanPropertiesForVersion(version)) {
        const QVariant value = valueForKey(name);
        QVariant flag;
        if (!ConvertForProperty(PropertyType::Bool, value, &flag)) wrongType(name, "a boolean", value);
        file.outputChar(flag.toBool() ? 1 : 0);
    }
    for (const QString& name : int32PropertiesForVersion(version)) {
        const QVariant value = valueForKey(name);
        QVariant number;
        if (!ConvertForProperty(PropertyType::Int32, value, &number)) wrongType(name, "an int32", value);
        file.outputInt32(qint32(number.toInt()));
    }
    for (const QString& name : stringPropertiesForVersion(version)) {
        const QVariant value = valueForKey(name);
        QVariant text;
        if (!ConvertForProperty(PropertyType::String, value, &text)) wrongType(name, "a string", value);
        file.outputString(text.toString());  // a null string is nil
    }
}

void PersistentObject::loadPropertiesFrom(SaveFile& file)
{
    const qint32 version = file.loadVersion();
    for (const QString& name : booleanPropertiesForVersion(version)) setValueForKey(QVariant(file.readChar() != 0), name);
    for (const QString& name : int32PropertiesForVersion(version)) setValueForKey(QVariant(int(file.readInt32())), name);
    for (const QString& name : stringPropertiesForVersion(version)) setValueForKey(QVariant(file.readString()), name);
}
