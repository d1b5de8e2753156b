#include "utilities/PersistentObject.h"

#include "utilities/SaveFile.h"

#include <cmath>
#include <map>
#include <typeindex>
#include <utility>
#include <vector>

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

// Writer and reader walk the same three lists in the same order. A class's lists depend only on
// the class and the stream's version, so each (class, version) resolves its names to the
// class's properties once and every later record of that class reads the resolved lists.

namespace PersistentObjectLists {

struct Saved {
    QString name;
    const PropertyInfo* property;  // null when the class has no property of that name
};

struct Lists {
    std::vector<Saved> booleans;
    std::vector<Saved> int32s;
    std::vector<Saved> strings;
};

std::vector<Saved> resolve(const PropertyTable& table, const QStringList& names)
{
    std::vector<Saved> saved;
    saved.reserve(size_t(names.size()));
    for (const QString& name : names) saved.push_back({name, table.find(name)});
    return saved;
}

const Lists& of(const PersistentObject& object, qint32 version)
{
    static std::map<std::pair<std::type_index, qint32>, Lists> resolved;
    // Records of one class come one after another (a clan's persons, the clans): the last class
    // asked for answers again without a search. The map's entries never move.
    struct Last {
        const std::type_info* type = nullptr;
        qint32 version = 0;
        const Lists* lists = nullptr;
    };
    thread_local Last last;
    const std::type_info& type = typeid(object);
    if (last.type && last.version == version && *last.type == type) return *last.lists;
    const std::pair<std::type_index, qint32> key{std::type_index(type), version};
    auto found = resolved.find(key);
    if (found == resolved.end()) {
        const PropertyTable& table = object.properties();
        Lists lists{resolve(table, object.booleanPropertiesForVersion(version)),
                    resolve(table, object.int32PropertiesForVersion(version)),
                    resolve(table, object.stringPropertiesForVersion(version))};
        found = resolved.emplace(key, std::move(lists)).first;
    }
    last = {&type, version, &found->second};
    return found->second;
}

[[noreturn]] void unknownKey(const QString& name)
{
    throw NSUnknownKeyException(QStringLiteral("this class is not key value coding-compliant for the key %1").arg(name));
}

QVariant valueOf(const PersistentObject& object, const Saved& saved)
{
    if (!saved.property) unknownKey(saved.name);
    return saved.property->get(object);
}

// As setValueForKey, through the resolved property.
void setValue(PersistentObject& object, const Saved& saved, const QVariant& value)
{
    if (!saved.property || saved.property->readOnly()) unknownKey(saved.name);
    QVariant converted;
    if (!ConvertForProperty(saved.property->type, value, &converted)) {
        object.setValueForKey(value, saved.name);  // refuses the value with the table's own words
        return;
    }
    saved.property->set(object, converted);
}

}  // namespace PersistentObjectLists

void PersistentObject::savePropertiesTo(SaveFile& file) const
{
    file.noteRecord(*this);
    const PersistentObjectLists::Lists& lists = PersistentObjectLists::of(*this, file.saveVersion());
    // A value of the very type saved is written as it is (what the conversion would give), read
    // through the property's own typed getter where it has one; any other goes through the
    // conversion the property table uses.
    for (const PersistentObjectLists::Saved& saved : lists.booleans) {
        if (saved.property && saved.property->getBool) {
            file.outputChar(saved.property->getBool(*this) ? 1 : 0);
            continue;
        }
        const QVariant value = PersistentObjectLists::valueOf(*this, saved);
        if (value.typeId() == QMetaType::Bool) {
            file.outputChar(*static_cast<const bool*>(value.constData()) ? 1 : 0);
            continue;
        }
        QVariant flag;
        if (!ConvertForProperty(PropertyType::Bool, value, &flag)) wrongType(saved.name, "a boolean", value);
        file.outputChar(flag.toBool() ? 1 : 0);
    }
    for (const PersistentObjectLists::Saved& saved : lists.int32s) {
        if (saved.property && saved.property->getInt32) {
            file.outputInt32(saved.property->getInt32(*this));
            continue;
        }
        const QVariant value = PersistentObjectLists::valueOf(*this, saved);
        if (value.typeId() == QMetaType::Int) {
            file.outputInt32(*static_cast<const int*>(value.constData()));
            continue;
        }
        QVariant number;
        if (!ConvertForProperty(PropertyType::Int32, value, &number)) wrongType(saved.name, "an int32", value);
        file.outputInt32(qint32(number.toInt()));
    }
    for (const PersistentObjectLists::Saved& saved : lists.strings) {
        if (saved.property && saved.property->getString) {
            file.outputString(saved.property->getString(*this));  // a null string is nil
            continue;
        }
        const QVariant value = PersistentObjectLists::valueOf(*this, saved);
        if (value.typeId() == QMetaType::QString) {
            file.outputString(*static_cast<const QString*>(value.constData()));  // a null string is nil
            continue;
        }
        QVariant text;
        if (!ConvertForProperty(PropertyType::String, value, &text)) wrongType(saved.name, "a string", value);
        file.outputString(text.toString());  // a null string is nil
    }
}

void PersistentObject::loadPropertiesFrom(SaveFile& file)
{
    const PersistentObjectLists::Lists& lists = PersistentObjectLists::of(*this, file.loadVersion());
    for (const PersistentObjectLists::Saved& saved : lists.booleans)
        PersistentObjectLists::setValue(*this, saved, QVariant(file.readChar() != 0));
    for (const PersistentObjectLists::Saved& saved : lists.int32s)
        PersistentObjectLists::setValue(*this, saved, QVariant(int(file.readInt32())));
    for (const PersistentObjectLists::Saved& saved : lists.strings)
        PersistentObjectLists::setValue(*this, saved, QVariant(file.readString()));
}
