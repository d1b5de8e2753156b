// Objects saved with a game: the Persistable interface, and PersistentObject, which saves and
// restores a class's plain boolean, int32 and string properties by name through its property
// table, with the lists of names chosen per save version.
#pragma once

#include "platform/KeyValue.h"

#include <QStringList>
#include <initializer_list>
#include <limits>

class SaveFile;

// Everything saved with a game writes itself onto the save stream and reads itself back.
class Persistable {
public:
    virtual ~Persistable() = default;
    // Writes the object's record.
    virtual void saveTo(SaveFile& file) const = 0;
    // Fills a freshly made object from the stream. A class that is only ever refilled
    // (loadFrom) need not support it.
    virtual void initFrom(SaveFile& file);
    // Refills an object that exists before loading (the game state, the zone map).
    virtual void loadFrom(SaveFile& file);
};

// One entry of a versioned property list: the name is saved in files of version `since` up to,
// but not including, version `before`.
struct SavedProperty {
    const char* name;
    qint32 since = 0;
    qint32 before = std::numeric_limits<qint32>::max();
};

// The names of `list` that files of `version` hold, in list order.
QStringList PropertiesForVersion(std::initializer_list<SavedProperty> list, qint32 version);

// The generic record: the booleans (a char 0 or 1 each), then the int32s, then the strings
// (nil as length -1), each group in the order of its list for the stream's version, with no
// count and no names on the stream. A subclass lists its names by overriding the plain list
// (a layout that never changed) or the form that takes a version, whose list begins with its
// superclass's list for the same version. Whatever else a class saves it writes after this
// record in its own saveTo, calling the inherited one first.
class PersistentObject : public Persistable, public KeyValueCoding {
public:
    // Loads the properties.
    void initFrom(SaveFile& file) override;

    virtual QStringList booleanProperties() const { return {}; }
    virtual QStringList booleanPropertiesForVersion(qint32 version) const;
    virtual QStringList int32Properties() const { return {}; }
    virtual QStringList int32PropertiesForVersion(qint32 version) const;

    void loadFrom(SaveFile& file) override;
    // Reads the three lists of the stream's loadVersion and sets each property by name.
    // An unknown or read-only name raises NSUnknownKeyException.
    void loadPropertiesFrom(SaveFile& file);
    // Writes the three lists of the stream's saveVersion, each property read by name.
    // An unknown name raises NSUnknownKeyException.
    void savePropertiesTo(SaveFile& file) const;
    void saveTo(SaveFile& file) const override;

    virtual QStringList stringProperties() const { return {}; }
    virtual QStringList stringPropertiesForVersion(qint32 version) const;
};
