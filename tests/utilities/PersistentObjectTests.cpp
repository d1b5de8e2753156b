// Persistent objects: the generic record of booleans, int32s and strings by name, per version.
#include "utilities/PersistentObject.h"
#include "utilities/SaveFile.h"
#include "SaveTestSupport.h"
#include "TestSupport.h"

#include <QtEndian>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// A mission with a layout that never changed.
class TestMission : public PersistentObject {
    // The macro declares the static propertyTable() that is defined under the class. Each class
    // here that uses it has to supply that definition, and TestMisnamed, which does without, falls
    // back on its base's table.
    VH_PROPERTIES(TestMission)
public:
    bool secret = false;
    qint32 turns = 0;
    qint32 danger = 0;
    // The initial value is deliberately not null, so a null string read from a file can be told
    // from a field that loading left alone.
    QString name = QStringLiteral("unnamed");
    QString note;

    // These lists decide what goes into the record and in what order; the table below only says
    // how a listed name is read and set. A name listed here but absent from the table raises
    // NSUnknownKeyException when the object is saved or loaded.
    QStringList booleanProperties() const override { return {QStringLiteral("secret")}; }
    QStringList int32Properties() const override { return {QStringLiteral("turns"), QStringLiteral("danger")}; }
    QStringList stringProperties() const override { return {QStringLiteral("name"), QStringLiteral("note")}; }
};

const PropertyTable& TestMission::propertyTable()
{
    // A function-local static is built once, on the first call, and then lives until the program
    // ends, so a subclass table can hold its address.
    static const PropertyTable table{{
        kv::field("secret", &TestMission::secret),
        kv::field("turns", &TestMission::turns),
        kv::field("danger", &TestMission::danger),
        kv::field("name", &TestMission::name),
        kv::field("note", &TestMission::note),
    }};
    return table;
}

// A mission to a clan, whose int32 list changed at version 10: before it the goods travelled
// with the mission.
class TestClanMission : public TestMission {
    VH_PROPERTIES(TestClanMission)
public:
    qint32 clan = -1;
    qint32 food = 0;
    qint32 goods = 0;

    QStringList int32PropertiesForVersion(qint32 version) const override
    {
        // The superclass list for the same version comes first, so the inherited values keep their
        // places in the record. The range {0, 10} includes its start but not its end: version 9
        // gives turns, danger, clan, food, goods, and version 10 gives turns, danger, clan.
        return TestMission::int32PropertiesForVersion(version) +
               PropertiesForVersion({{"clan"}, {"food", 0, 10}, {"goods", 0, 10}}, version);
    }
};

const PropertyTable& TestClanMission::propertyTable()
{
    // The second argument links to the superclass table, so names such as "turns" are found for a
    // clan mission without being listed again. Calling TestMission::propertyTable() here also
    // makes sure that the parent table is built first.
    static const PropertyTable table{{
        kv::field("clan", &TestClanMission::clan),
        kv::field("food", &TestClanMission::food),
        kv::field("goods", &TestClanMission::goods),
    }, &TestMission::propertyTable()};
    return table;
}

// Nothing to save.
class TestEmpty : public PersistentObject {
    VH_PROPERTIES(TestEmpty)
};

const PropertyTable& TestEmpty::propertyTable()
{
    static const PropertyTable table{{}};
    return table;
}

// Lists a name its table lacks.
class TestMisnamed : public TestMission {
public:
    // The version is ignored, so the missing name is listed for saving and for loading alike.
    QStringList stringPropertiesForVersion(qint32) const override { return {QStringLiteral("nmae")}; }
};

class PersistentObjectTest : public ::testing::Test {
protected:
    // Must stay declared before path: members are initialised in declaration order, and path's
    // initialiser calls dir.filePath. The directory and its files go away with the fixture, so the
    // tests share no saves.
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("Save-1.vh"));

    // Writes a file that holds just this object's record between the header and the checksum.
    // Saving again in the same test replaces the file at path, which the looping tests rely on.
    void save(const Persistable& object)
    {
        WriteSaveFile(path, [&](SaveFile& file) { object.saveTo(file); });
    }

    // Reads the file into `object` with initFrom, checking that the record was read whole.
    void load(Persistable& object)
    {
        // Values whose names are not listed for the file's version stay as the caller set them.
        // The check on the remaining bytes is an EXPECT, so a test goes on to compare the fields
        // even when the record was not read to its end.
        SaveFile file;
        file.openForLoadFrom(path);
        object.initFrom(file);
        EXPECT_EQ(file.bytesLeft(), 0) << "every byte written is read back";
    }

    // The body of the file after the header.
    // The record: the file's bytes after the header, without the checksum.
    QByteArray body() const { return Unsealed(ReadFileBytes(path)).mid(8); }
};

}  // namespace

TEST_F(PersistentObjectTest, TheRecordIsBooleansThenInt32sThenStringsInListOrder)
{
    TestMission m;
    m.secret = true;
    m.turns = 3;
    m.danger = -2;
    m.name = QStringLiteral("Ø");
    m.note = QString();
    save(m);
    // The record is 1 + 8 + 6 + 4 = 19 bytes. Int32s are little-endian, so -2 is fe ff ff ff. A
    // string's length counts UTF-8 bytes, not characters: Ø has length 2 and the bytes c3 98. A
    // null string is the length -1 with nothing after it. The sizes are passed explicitly because
    // the literals contain zero bytes.
    const QByteArray expected = QByteArray("\x01", 1) + QByteArray("\x03\0\0\0\xfe\xff\xff\xff", 8) +
                                QByteArray("\x02\0\0\0\xc3\x98", 6) + QByteArray("\xff\xff\xff\xff", 4);
    EXPECT_EQ(body().toHex(), expected.toHex());

    TestMission back;
    load(back);
    EXPECT_TRUE(back.secret);
    EXPECT_EQ(back.turns, 3);
    EXPECT_EQ(back.danger, -2);
    EXPECT_EQ(back.name, QStringLiteral("Ø"));
    EXPECT_TRUE(back.note.isNull());
}

TEST_F(PersistentObjectTest, NilAndEmptyStringsStayApart)
{
    TestMission m;
    m.name = QString();
    m.note = QStringLiteral("");
    save(m);
    TestMission back;
    // Set to something else before loading, so that the empty string seen afterwards can only have
    // come from the file.
    back.note = QStringLiteral("something");
    load(back);
    // A null and an empty QString compare equal, so isNull is needed to tell them apart.
    EXPECT_TRUE(back.name.isNull()) << "nil comes back nil, not the initial name";
    EXPECT_FALSE(back.note.isNull());
    EXPECT_TRUE(back.note.isEmpty());
}

TEST_F(PersistentObjectTest, AnObjectWithEmptyListsWritesAndReadsNothing)
{
    save(TestEmpty());
    EXPECT_TRUE(body().isEmpty());
    TestEmpty back;
    // The check is inside load: no bytes may be left over after an object without lists has been
    // read.
    load(back);
}

TEST_F(PersistentObjectTest, ASubclassListFollowsItsSuperclassList)
{
    TestClanMission m;
    m.turns = 1;
    m.danger = 2;
    m.clan = 7;
    m.food = 99;  // not saved in version 17
    save(m);
    // Skips the one byte of secret and takes three int32s: turns 1, danger 2, clan 7. Food and
    // goods have no place here, because their range ended at version 10.
    EXPECT_EQ(body().mid(1, 12).toHex(), QByteArray("\x01\0\0\0\x02\0\0\0\x07\0\0\0", 12).toHex());
    TestClanMission back;
    load(back);
    EXPECT_EQ(back.clan, 7);
    // The 99 never reached the file, so food still has its initial value.
    EXPECT_EQ(back.food, 0);
}

TEST_F(PersistentObjectTest, AnOlderFileIsReadWithItsOwnVersionsLists)
{
    // Version 9 of a clan mission: secret; turns, danger, clan, food, goods; name, note.
    WriteSaveFile(path, [&](SaveFile& file) {
        // The values are written by hand in the order of the version 9 lists, because saving a
        // TestClanMission through WriteSaveFile would leave out food and goods. The flag secret
        // takes one byte.
        file.outputChar(0);
        for (qint32 v : {4, 5, 6, 30, 40}) file.outputInt32(v);
        file.outputString(QStringLiteral("old"));
        file.outputString(QString());
    });
    QByteArray bytes = Unsealed(ReadFileBytes(path));  // version 9 has no checksum
    // Overwrites the version in the header, at offset 4, so that loading picks the lists for
    // version 9. The record after it stays as written.
    qToLittleEndian<qint32>(9, bytes.data() + 4);
    WriteFileBytes(path, bytes);

    TestClanMission back;
    load(back);
    EXPECT_EQ(back.turns, 4);
    EXPECT_EQ(back.danger, 5);
    EXPECT_EQ(back.clan, 6);
    EXPECT_EQ(back.food, 30);
    EXPECT_EQ(back.goods, 40);
    EXPECT_EQ(back.name, QStringLiteral("old"));

    // The same object read from a version-17 file keeps the food it was made with.
    TestClanMission current;
    current.clan = 8;
    save(current);
    TestClanMission again;
    // Loading skips a property that the file's version does not list; it does not reset it. The 12
    // therefore survives, where a reset would give 0.
    again.food = 12;
    load(again);
    EXPECT_EQ(again.clan, 8);
    EXPECT_EQ(again.food, 12);
}

TEST_F(PersistentObjectTest, PropertiesForVersionChoosesByRange)
{
    const auto list = [](qint32 v) {
        // An entry without bounds holds for all versions, one number is the first version, and a
        // second number is the first version that no longer has the name.
        return PropertiesForVersion({{"always"}, {"until10", 0, 10}, {"from9", 9}, {"only12", 12, 13}}, v);
    };
    EXPECT_EQ(list(8), (QStringList{"always", "until10"}));
    EXPECT_EQ(list(9), (QStringList{"always", "until10", "from9"}));
    // "until10" is already gone at version 10 itself, since the upper bound is excluded.
    EXPECT_EQ(list(10), (QStringList{"always", "from9"}));
    EXPECT_EQ(list(12), (QStringList{"always", "from9", "only12"}));
    EXPECT_EQ(list(17), (QStringList{"always", "from9"}));
}

namespace {
// A boolean kept as a number, as some classes do.
class TestCounterFlag : public PersistentObject {
    VH_PROPERTIES(TestCounterFlag)
public:
    qint32 raids = 0;
    // The list a name appears in decides how it is written, not the type of its field: this int32
    // takes one byte as a flag.
    QStringList booleanProperties() const override { return {QStringLiteral("raids")}; }
};

const PropertyTable& TestCounterFlag::propertyTable()
{
    static const PropertyTable table{{kv::field("raids", &TestCounterFlag::raids)}};
    return table;
}
}  // namespace

TEST_F(PersistentObjectTest, ABooleanHoldingAnyNonZeroNumberIsWrittenAsOne)
{
    for (qint32 raids : {5, -1, 1}) {
        TestCounterFlag f;
        f.raids = raids;
        save(f);
        EXPECT_EQ(body(), QByteArray("\x01", 1));
        TestCounterFlag back;
        load(back);
        // The flag keeps only whether the number was zero, so 5 and -1 both come back as 1.
        EXPECT_EQ(back.raids, 1);
    }
}

namespace {
// Comet lies above 127, so reading the value as a signed byte would turn 200 into -56.
enum class TestOmen : quint8 { None, Raven = 7, Comet = 200 };

// Numbers of every width up to 32 bits, an enumeration and flags, held in fields or given by an
// accessor and a getter.
class TestOmens : public PersistentObject {
    VH_PROPERTIES(TestOmens)
public:
    TestOmen omen = TestOmen::None;
    quint32 herds = 0;
    qint16 debt = 0;
    quint8 shrines = 0;
    bool feast = false;
    qint32 m_seen = 0;
    qint32 seen() const { return m_seen; }
    void setSeen(qint32 seen) { m_seen = seen; }
    // Computed from m_seen and without a setter, so the table gives it through a getter. The limit
    // is exclusive: 3 gives false, 4 gives true.
    bool blessed() const { return m_seen > 3; }

    QStringList booleanProperties() const override { return {QStringLiteral("feast"), QStringLiteral("blessed")}; }
    QStringList int32Properties() const override
    {
        return {QStringLiteral("omen"), QStringLiteral("herds"), QStringLiteral("debt"), QStringLiteral("shrines"), QStringLiteral("seen")};
    }
};

const PropertyTable& TestOmens::propertyTable()
{
    // The order of entries here does not affect the record: feast comes after the numbers in this
    // table but is written first, as the boolean list comes before the int32 list.
    static const PropertyTable table{{
        kv::field("omen", &TestOmens::omen),
        kv::field("herds", &TestOmens::herds),
        kv::field("debt", &TestOmens::debt),
        kv::field("shrines", &TestOmens::shrines),
        kv::field("feast", &TestOmens::feast),
        kv::accessor("seen", &TestOmens::seen, &TestOmens::setSeen),
        kv::getter("blessed", &TestOmens::blessed),
    }};
    return table;
}

// Builds the expected bytes of one int32. The value is converted to little-endian before its
// memory is copied, so the result is the same on any host, and the length 4 keeps zero bytes in.
QByteArray LittleEndianInt32(qint32 value)
{
    const qint32 little = qToLittleEndian(value);
    return QByteArray(reinterpret_cast<const char*>(&little), 4);
}
}  // namespace

// Each value is written as the conversion to a flag or an int32 gives it (a wide unsigned number
// wraps, a negative short keeps its sign), whichever way the table reads it; and each property's
// own typed getter gives what its QVariant getter holds.
TEST_F(PersistentObjectTest, FlagsNumbersAndEnumerationsOfEveryWidthAreWrittenAsTheirConversion)
{
    struct Case {
        TestOmen omen;
        quint32 herds;
        qint16 debt;
        quint8 shrines;
        bool feast;
        qint32 seen;
    };
    // The rows sit at the edges of each type. As int32s, 0xFFFFFFFF becomes -1 and 0x80000000
    // becomes -2147483648, while the short -5 stays -5 and the byte 255 stays 255. A seen of 4
    // makes blessed true; 0 and -7 do not.
    const Case cases[] = {
        {TestOmen::None, 0, 0, 0, false, 0},
        {TestOmen::Raven, 0xFFFFFFFFu, -5, 255, true, 4},
        {TestOmen::Comet, 0x80000000u, -32768, 1, false, -7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.omen));
        TestOmens o;
        o.omen = c.omen;
        o.herds = c.herds;
        o.debt = c.debt;
        o.shrines = c.shrines;
        o.feast = c.feast;
        o.setSeen(c.seen);
        save(o);
        // Two flag bytes, feast then blessed, are followed by five int32s in list order: 22 bytes
        // in all.
        const QByteArray expected = QByteArray(1, c.feast ? '\x01' : '\0') + QByteArray(1, c.seen > 3 ? '\x01' : '\0') +
                                    LittleEndianInt32(qint32(quint8(c.omen))) + LittleEndianInt32(qint32(c.herds)) +
                                    LittleEndianInt32(qint32(c.debt)) + LittleEndianInt32(qint32(c.shrines)) +
                                    LittleEndianInt32(c.seen);
        EXPECT_EQ(body().toHex(), expected.toHex());

        for (const QString& name : o.int32Properties() + o.booleanProperties()) {
            const PropertyInfo* property = TestOmens::propertyTable().find(name);
            // Must be an ASSERT, as the pointer is dereferenced right after.
            ASSERT_NE(property, nullptr) << name.toStdString();
            const QVariant value = property->get(o);
            // A property may have either typed getter, so each is tested before it is called. One
            // with neither counts as a failure, because its value would otherwise go uncompared.
            if (property->getInt32) EXPECT_EQ(property->getInt32(o), value.toInt()) << name.toStdString();
            else if (property->getBool) EXPECT_EQ(property->getBool(o), value.toBool()) << name.toStdString();
            else ADD_FAILURE() << name.toStdString() << " has no typed getter";
        }
    }
}

TEST_F(PersistentObjectTest, AListedNameThatIsNoPropertyRaisesTheUnknownKeyException)
{
    TestMisnamed m;
    SaveFile file;
    file.openForSaveTo(path);
    EXPECT_THROW(m.saveTo(file), NSUnknownKeyException);
    // Abandons the save that the exception cut short, before the same path is written again below.
    file.cancel();

    // The file itself is a sound TestMission record, so the exception on loading comes from the
    // listed name and not from bad data.
    save(TestMission());
    SaveFile in;
    in.openForLoadFrom(path);
    TestMisnamed back;
    EXPECT_THROW(back.initFrom(in), NSUnknownKeyException);
}

TEST_F(PersistentObjectTest, ArraysOfObjectsAreReadBackByTheirOwner)
{
    std::vector<std::unique_ptr<TestMission>> missions;
    for (int i = 0; i < 3; ++i) {
        missions.push_back(std::make_unique<TestMission>());
        missions.back()->turns = i * 10;
        missions.back()->name = QStringLiteral("m%1").arg(i);
    }
    // The array is written as an int32 count followed by the records.
    WriteSaveFile(path, [&](SaveFile& file) { file.outputArray(missions, kPersistentObjectValue); });
    SaveFile file;
    file.openForLoadFrom(path);
    const qint32 count = file.readInt32();
    // An ASSERT, since the loop would otherwise read records by a wrong count.
    ASSERT_EQ(count, 3);
    for (int i = 0; i < count; ++i) {
        TestMission m;
        // A record carries neither a class name nor a length, so the owner has to know which type
        // to make. Each initFrom must read its record exactly, since the next one starts where it
        // stops.
        m.initFrom(file);
        EXPECT_EQ(m.turns, i * 10);
        EXPECT_EQ(m.name, QStringLiteral("m%1").arg(i));
    }
}

TEST_F(PersistentObjectTest, TheOptionalOperationsOfTheInterfaceRefuseWhenNotProvided)
{
    // Overrides saveTo alone, so initFrom and loadFrom are the base class's own. They throw
    // instead of returning quietly with an object that was never filled. The single int32 just
    // gives the file some content.
    struct OnlySaves : Persistable {
        void saveTo(SaveFile& f) const override { f.outputInt32(1); }
    } object;
    save(object);
    SaveFile file;
    file.openForLoadFrom(path);
    EXPECT_THROW(object.initFrom(file), NSInternalInconsistencyException);
    EXPECT_THROW(object.loadFrom(file), NSInternalInconsistencyException);
}

namespace {
class TestFraction : public PersistentObject {
    VH_PROPERTIES(TestFraction)
public:
    double share = 0;
    QStringList booleanProperties() const override { return {QStringLiteral("share")}; }
};

const PropertyTable& TestFraction::propertyTable()
{
    static const PropertyTable table{{kv::field("share", &TestFraction::share)}};
    return table;
}
}  // namespace

TEST_F(PersistentObjectTest, AFractionIsANonZeroNumberToo)
{
    TestFraction f;
    // Cutting to an integer first would make 0.25 a zero and the flag false; the byte 1 shows that
    // the fraction itself is compared with zero.
    f.share = 0.25;
    save(f);
    EXPECT_EQ(body(), QByteArray("\x01", 1));
    QVariant converted;
    // The same rule asked of the conversion directly. It reports success through its return value
    // and puts the result in the last argument, so the result is looked at only after the ASSERT.
    ASSERT_TRUE(ConvertForProperty(PropertyType::Bool, 0.5, &converted));
    EXPECT_TRUE(converted.toBool());
}

namespace {
// Tales told of a clan: its strings held in a field, given by an accessor (by value and by
// reference) and by a getter that makes them.
class TestTales : public PersistentObject {
    VH_PROPERTIES(TestTales)
public:
    QString teller;
    QString m_title;
    QString m_moral;
    QVariant anything;
    QString title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    const QString& moral() const { return m_moral; }
    void setMoral(const QString& moral) { m_moral = moral; }
    // Null when there is no title, so a getter can yield a null string too. "The Ford" and
    // "Orlanth's skald" give "The Ford of Orlanth's skald"; an empty but non-null title still
    // gives " of " and the teller.
    QString heading() const { return m_title.isNull() ? QString() : m_title + QStringLiteral(" of ") + teller; }

    QStringList stringProperties() const override
    {
        return {QStringLiteral("teller"), QStringLiteral("title"), QStringLiteral("moral"), QStringLiteral("heading"),
                QStringLiteral("anything")};
    }
};

const PropertyTable& TestTales::propertyTable()
{
    static const PropertyTable table{{
        kv::field("teller", &TestTales::teller),
        kv::accessor("title", &TestTales::title, &TestTales::setTitle),
        kv::accessor("moral", &TestTales::moral, &TestTales::setMoral),
        kv::getter("heading", &TestTales::heading),
        kv::field("anything", &TestTales::anything),
    }};
    return table;
}

// Builds the expected bytes of one string: the length in UTF-8 bytes, then the bytes. "Ø" gives 02
// 00 00 00 c3 98, an empty string gives a length of 0, and a null one gives -1 alone.
QByteArray SavedString(const QString& text)
{
    if (text.isNull()) return LittleEndianInt32(-1);
    const QByteArray utf8 = text.toUtf8();
    return LittleEndianInt32(qint32(utf8.size())) + utf8;
}
}  // namespace

// Strings are written as their property gives them, whichever way the table reads them: a field,
// an accessor by value or by reference, a getter that makes them, and a value of any type that
// holds a string; each string property's own typed getter gives what its QVariant getter holds.
TEST_F(PersistentObjectTest, StringsOfEveryKindOfPropertyAreWrittenAsTheyHoldThem)
{
    struct Case {
        QString teller;
        QString title;
        QString moral;
        QVariant anything;
    };
    // The rows cover null strings, empty strings, plain ASCII and letters that take more than one
    // UTF-8 byte. In "anything", a QVariant without a value and one holding a null string are both
    // expected to be written as null.
    const Case cases[] = {
        {QString(), QString(), QString(), QVariant()},
        {QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), QVariant(QStringLiteral(""))},
        {QStringLiteral("Orlanth's skald"), QStringLiteral("The Ford"), QStringLiteral("Keep faith"), QVariant(QStringLiteral("cattle"))},
        {QStringLiteral("Hjördís"), QStringLiteral("Þrymr's hall"), QStringLiteral("Ø"), QVariant(QString())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.teller.toStdString() + "/" + c.title.toStdString());
        TestTales t;
        t.teller = c.teller;
        t.setTitle(c.title);
        t.setMoral(c.moral);
        t.anything = c.anything;
        save(t);
        const QByteArray expected = SavedString(c.teller) + SavedString(c.title) + SavedString(c.moral) +
                                    SavedString(t.heading()) + SavedString(c.anything.toString());
        EXPECT_EQ(body().toHex(), expected.toHex());

        for (const QString& name : t.stringProperties()) {
            const PropertyInfo* property = TestTales::propertyTable().find(name);
            ASSERT_NE(property, nullptr) << name.toStdString();
            // This property can hold a value of any type, so it has no string getter to compare.
            if (name == QLatin1String("anything")) {
                EXPECT_FALSE(property->getString) << "a value of any type is read through its QVariant";
                continue;
            }
            ASSERT_TRUE(property->getString) << name.toStdString() << " has no typed getter";
            const QString typed = property->getString(t);
            const QString held = property->get(t).toString();
            EXPECT_EQ(typed, held) << name.toStdString();
            // Checked separately, because the comparison above treats null and empty strings as
            // equal.
            EXPECT_EQ(typed.isNull(), held.isNull()) << name.toStdString();
        }
    }
}

// Records of different classes and versions one after another in a stream each write their own
// class's lists for the stream's version: the same bytes as each written alone.
TEST_F(PersistentObjectTest, RecordsOfClassesInTurnEachWriteTheirOwnLists)
{
    TestMission mission;
    mission.turns = 4;
    mission.name = QStringLiteral("Ford");
    TestClanMission clanMission;
    clanMission.turns = 5;
    clanMission.clan = 3;
    clanMission.food = 11;
    clanMission.goods = 12;
    TestOmens omens;
    omens.herds = 9;
    // Saves the records one after another in memory, under the given version, and returns the
    // bytes after the header. The stream is closed before its bytes are taken. For versions with a
    // checksum its 4 bytes are still at the end, and the callers chop them off.
    const auto bytesOf = [](qint32 version, const std::vector<const PersistentObject*>& records) {
        SaveFile file;
        file.openForSaveToMemory(QStringLiteral("records"), version);
        for (const PersistentObject* record : records) record->saveTo(file);
        file.close();
        return file.savedBytes().mid(8);
    };
    // Goes to version 9 and back, so lists kept from one version and used for another would show
    // up as different bytes.
    for (const qint32 version : {kSaveVersion, qint32(9), kSaveVersion}) {
        SCOPED_TRACE(version);
        // A clan mission follows its superclass, itself and an unrelated class, so lists carried
        // over from the previous record would show.
        const std::vector<const PersistentObject*> order{&mission, &clanMission, &clanMission, &omens, &mission, &clanMission};
        QByteArray alone;
        for (const PersistentObject* record : order) {
            QByteArray one = bytesOf(version, {record});
            if (version >= kSaveChecksumSinceVersion) one.chop(4);
            alone += one;
        }
        QByteArray together = bytesOf(version, order);
        if (version >= kSaveChecksumSinceVersion) together.chop(4);
        EXPECT_EQ(together.toHex(), alone.toHex());
    }
    // The version's own lists: food and goods travel with the mission before version 10 only.
    QByteArray older = bytesOf(9, {&clanMission});
    QByteArray newer = bytesOf(kSaveVersion, {&clanMission});
    newer.chop(4);
    // Version 9 adds food and goods, two int32s of 4 bytes each. Only the newer bytes were
    // chopped, as version 9 has no checksum to remove.
    EXPECT_EQ(older.size(), newer.size() + 8);
}
