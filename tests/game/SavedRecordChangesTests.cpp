// Every property a saved game's records save, changed through its class's property table (the
// way scene scripts, the data files and a save being read write them) between two saves: the next
// save shows the change. The records are found by following a save (SaveFile's record observer)
// and their properties by their classes' saved lists and tables, so a new kind of record or a new
// saved property is covered as soon as a game saves it. What the rules write into a record's
// members directly, outside its table, is not reached this way.
#include "GameTestSupport.h"
#include "combat/Combat.h"
#include "combat/Combatant.h"
#include "game/Concern.h"
#include "game/Game.h"
#include "game/Mission.h"
#include "game/Raid.h"
#include "game/Treasure.h"
#include "headless/HeadlessSession.h"
#include "model/Clan.h"
#include "model/Lineage.h"
#include "model/Person.h"
#include "playerclan/PlayerClan.h"
#include "utilities/PersistentObject.h"
#include "utilities/SaveFile.h"
#include "utilities/SaveLimits.h"

#include <QSet>
#include <gtest/gtest.h>
#include <typeinfo>
#include <vector>

namespace {

constexpr quint32 kGameSeed = 23;
constexpr quint32 kChooserSeed = 5;
constexpr int kYearsPlayed = 3;

// What a save holds of the game's records (the game record, the world, the battle), without the
// header and the date of the save, which differ from one save to the next; the records it wrote,
// in its order, when asked.
QByteArray recordBytes(const Game& game, std::vector<const PersistentObject*>* records = nullptr)
{
    SaveFile file;
    file.openForSaveToMemory(QStringLiteral("the game's records"));
    if (records) file.setRecordObserver([records](const PersistentObject& record) { records->push_back(&record); });
    game.saveTo(file);
    game.saveWorldTo(file);
    game.saveBattleTo(file);
    file.close();
    return file.savedBytes();
}

enum class Kind { Boolean, Int32, String };

struct SavedName {
    Kind kind;
    QString name;
};

// The properties a record of this version's files saves, in its three lists.
std::vector<SavedName> savedNames(const PersistentObject& record)
{
    std::vector<SavedName> names;
    for (const QString& name : record.booleanPropertiesForVersion(kSaveVersion)) names.push_back({Kind::Boolean, name});
    for (const QString& name : record.int32PropertiesForVersion(kSaveVersion)) names.push_back({Kind::Int32, name});
    for (const QString& name : record.stringPropertiesForVersion(kSaveVersion)) names.push_back({Kind::String, name});
    return names;
}

// Values to put in place of `old`, nearest first: the first that the property takes (its getter
// then gives something else than before) is the change.
QVariantList replacementsFor(Kind kind, const QVariant& old)
{
    switch (kind) {
    case Kind::Boolean:
        return {!old.toBool()};
    case Kind::Int32: {
        const int value = old.toInt();
        return {value + 1, value - 1, 0, 1, 2};
    }
    case Kind::String: {
        const QString text = old.toString();
        return {text + QStringLiteral("x"), text.isEmpty() ? QStringLiteral("y") : text.chopped(1), QStringLiteral("z")};
    }
    }
    return {};
}

// Sets `value`, answering whether the property now holds something other than `old`; a value the
// setter refuses leaves the property as it was.
bool tryChange(PersistentObject& record, const PropertyInfo& property, const QVariant& old, const QVariant& value)
{
    try {
        property.set(record, value);
    } catch (const VhException&) {
        property.set(record, old);
        return false;
    }
    if (property.get(record) != old) return true;
    property.set(record, old);
    return false;
}

QString recordLabel(const PersistentObject& record, int number)
{
    return QStringLiteral("record %1 (%2)").arg(number).arg(QString::fromLatin1(typeid(record).name()));
}

class SavedRecordChangesTest : public SampleGameTest {};

}  // namespace

TEST_F(SavedRecordChangesTest, EverySavedPropertyChangedThroughItsTableShowsInTheNextSave)
{
    Game& game = start(kGameSeed);
    HeadlessSession session(game, kChooserSeed, nullptr);
    ASSERT_TRUE(session.playYears(kYearsPlayed)) << session.error().toStdString();

    std::vector<const PersistentObject*> records;
    const QByteArray first = recordBytes(game, &records);
    ASSERT_EQ(recordBytes(game), first) << "the same game saves the same bytes";

    // The save is followed into every kind of record a game of a few years holds.
    const auto holds = [&records](auto* kind) {
        using Record = std::remove_pointer_t<decltype(kind)>;
        return std::any_of(records.begin(), records.end(),
                           [](const PersistentObject* r) { return dynamic_cast<const Record*>(r) != nullptr; });
    };
    EXPECT_TRUE(holds(static_cast<Game*>(nullptr)));
    EXPECT_TRUE(holds(static_cast<PlayerClan*>(nullptr)));
    EXPECT_TRUE(holds(static_cast<Clan*>(nullptr)));
    EXPECT_TRUE(holds(static_cast<Person*>(nullptr)));
    EXPECT_TRUE(holds(static_cast<Lineage*>(nullptr)));
    EXPECT_TRUE(holds(static_cast<Concern*>(nullptr)));
    EXPECT_TRUE(holds(static_cast<Raid*>(nullptr)));
    const QSet<const PersistentObject*> distinct(records.begin(), records.end());
    EXPECT_EQ(distinct.size(), qsizetype(records.size())) << "each record is written once";

    // The values each property holds across the records of its class: where a property takes only
    // a few values (a faction, an enumeration), another record's is one it takes.
    QHash<QString, QVariantList> heldValues;
    const auto key = [](const PersistentObject& record, const QString& name) {
        return QString::fromLatin1(typeid(record).name()) + QLatin1Char('.') + name;
    };
    for (const PersistentObject* record : records)
        for (const SavedName& saved : savedNames(*record))
            if (const PropertyInfo* property = record->properties().find(saved.name)) {
                QVariantList& values = heldValues[key(*record, saved.name)];
                const QVariant value = property->get(*record);
                if (!values.contains(value)) values.append(value);
            }

    // A property whose setter takes none of the values tried (the player clan's own regard for
    // itself, a faction no one holds) changes nothing and needs no check; every class has
    // properties that change.
    QHash<QString, int> changedByClass;
    for (size_t i = 0; i < records.size(); ++i) {
        // The records belong to the running game: the save only read them.
        auto& record = const_cast<PersistentObject&>(*records[i]);
        const QString label = recordLabel(record, int(i));
        changedByClass[QString::fromLatin1(typeid(record).name())] += 0;
        for (const SavedName& saved : savedNames(record)) {
            SCOPED_TRACE((label + QStringLiteral(", ") + saved.name).toStdString());
            const PropertyInfo* property = record.properties().find(saved.name);
            ASSERT_NE(property, nullptr) << "a saved property is in its class's table";
            ASSERT_FALSE(property->readOnly()) << "a saved property can be set back when the save is read";
            // Each change is measured against the save just before it: a setter may change more
            // than its own property (a feud ends an alliance), and so may its scripts.
            const QByteArray before = recordBytes(game);
            const QVariant old = property->get(record);
            bool took = false;
            for (const QVariant& value : replacementsFor(saved.kind, old) + heldValues.value(key(record, saved.name)))
                if ((took = tryChange(record, *property, old, value))) break;
            if (!took) continue;
            ++changedByClass[QString::fromLatin1(typeid(record).name())];
            EXPECT_NE(recordBytes(game), before) << "the change shows in the next save";
        }
    }
    for (auto it = changedByClass.cbegin(); it != changedByClass.cend(); ++it)
        EXPECT_GT(it.value(), 0) << it.key().toStdString() << ": no saved property of the class could be changed";
}
