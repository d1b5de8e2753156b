// The save records of script values and of the variable store, written and read back.
#include "script/OSL.h"
#include "utilities/SaveFile.h"
#include "SaveTestSupport.h"
#include "ScriptTestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Writes with `save`, then reads the file back with `load`.
template <class Save, class Load>
void RoundTrip(Save save, Load load)
{
    // The temporary directory is removed when this object goes out of scope, so the write and the
    // read back both have to finish inside this function.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("values.vh"));
    WriteSaveFile(path, [&](SaveFile& file) { save(file); });
    SaveFile file;
    file.openForLoadFrom(path);
    load(file);
    file.close();
}

}  // namespace

TEST(ScriptSave, ValuesKeepEveryFieldButIteration)
{
    FakeWorld world;
    world.addClan(2, QStringLiteral("Brannings"), QStringLiteral("Branning folk"));
    world.addClan(5, QStringLiteral("Amberfolk"), QStringLiteral("Amber folk"));
    // The keys are added as 5 and then 2, so a save or load that sorted them would give 2, 5 and
    // fail the last check of the test.
    OSLValue list = OSLValue::valueWithClan(world.clanWithIndex(5));
    list.addValue(OSLValue::valueWithClan(world.clanWithIndex(2)));
    list.makeImmutable();
    // Starts an iteration before saving, so the later check that every loaded value has a current
    // index of 0 shows that the position is not restored.
    list.begin();
    list.next();
    OSLValue counted;
    counted.assignStringAndCount(QStringLiteral("three ærlings"), 3);
    const QList<OSLValue> values = {
        list, counted, OSLValue(), OSLValue::valueWithDouble(-1.5), OSLValue::valueWithClan(world.clanWithIndex(2)),
        OSLValue::valueWithFederation(world.clanWithIndex(2), 4),
    };
    QList<OSLValue> loaded;
    // The records are written back to back with no count in front, so the reader has to call
    // initFrom exactly as often as saveTo was called, in the same order.
    RoundTrip([&](SaveFile& f) { for (const OSLValue& v : values) v.saveTo(f); },
              [&](SaveFile& f) { for (int i = 0; i < values.size(); ++i) loaded.append(OSLValue::initFrom(f)); });
    ASSERT_EQ(loaded.size(), values.size());
    for (int i = 0; i < values.size(); ++i) {
        const OSLValue& a = values[i];
        const OSLValue& b = loaded[i];
        EXPECT_EQ(b.type(), a.type()) << i;
        EXPECT_EQ(b.integer(), a.integer()) << i;
        EXPECT_EQ(b.fraction(), a.fraction()) << i;
        EXPECT_EQ(b.string(), a.string()) << i;
        // QString treats a null and an empty string as equal, so the comparison above cannot tell
        // them apart and nullness is checked on its own.
        EXPECT_EQ(b.string().isNull(), a.string().isNull()) << i;
        EXPECT_EQ(b.hasList(), a.hasList()) << i;
        EXPECT_EQ(b.list(), a.list()) << i;
        EXPECT_EQ(b.isImmutable(), a.isImmutable()) << i;
        EXPECT_EQ(b.currentIndex(), 0) << i;
    }
    EXPECT_EQ(loaded[0].list(), (QList<int32_t>{5, 2})) << "key order survives";
}

TEST(ScriptSave, AnUnknownTypeCodeIsRefused)
{
    OSLValue v = OSLValue::valueWithInteger(3);
    QString failure;
    // Writes a record by hand, field by field in the order initFrom reads them. The type code
    // comes first, and 0x30 is the 48 that the message prints in decimal.
    RoundTrip([&](SaveFile& f) {
                  f.outputInt32(0x30);
                  f.outputInt32(0);
                  f.outputInt32(3);
                  f.outputChar(0);
                  f.outputArray(std::nullopt, kInt32Value);
                  f.outputString(QString());
              },
              [&](SaveFile& f) { failure = AssertionText([&] { (void)OSLValue::initFrom(f); }); });
    EXPECT_TRUE(failure.startsWith(QStringLiteral("saved script value has the unknown type 48")));
}

TEST(ScriptSave, TheStoreKeepsItsStartValuesOverSavedOnes)
{
    OSL saved;
    saved.setInteger(12, QStringLiteral("Harvest"));
    saved.setInteger(99, QStringLiteral("foodNeededPerTurn"));
    saved.value() = OSLValue::valueWithString(QStringLiteral("x"));
    saved.setInteger(4, QStringLiteral("q"));  // a local: not saved
    saved.setWatchVariables({QStringLiteral("harvest")});

    OSL loaded;
    // This value is in the store before loading starts. The file holds 99 under the same name, yet
    // 40 must remain and must still be immutable afterwards.
    OSLValuePtr constant = OSLValue::shared(OSLValue::valueWithInteger(40));
    constant->makeImmutable();
    loaded.setObject(constant, QStringLiteral("foodNeededPerTurn"));
    RoundTrip([&](SaveFile& f) { saved.saveTo(f); }, [&](SaveFile& f) { loaded.loadFrom(f); });

    // The name was saved as "Harvest" and is asked for in lower case, so this also covers lookup
    // that ignores case.
    EXPECT_EQ(loaded.integerVariable(QStringLiteral("harvest")), 12);
    EXPECT_EQ(loaded.integerVariable(QStringLiteral("foodneededperturn")), 40);
    EXPECT_TRUE(loaded.objectForKeyedSubscript(QStringLiteral("foodNeededPerTurn"))->isImmutable());
    EXPECT_FALSE(loaded.variableExists(QStringLiteral("q")));
    EXPECT_EQ(loaded.watchVariables(), QStringList{QStringLiteral("harvest")});
}
