// The save stream: byte layout, round trips, the reader's limits mirrored by the writer, and
// damaged files.
#include "platform/AtomicFile.h"
#include "utilities/SaveFile.h"
#include "TestSupport.h"

#include <QDir>
#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <vector>
#include <zlib.h>

namespace {

// Checks a save stream by writing through it into a file in a temporary folder and then either
// comparing the raw bytes or reading them back. Most tests go through two helpers that open the
// same path, run a callback on the stream and close it, so the second helper sees what the first
// left there. The reading helper also demands that its callback consume the whole body, which
// turns a wrong read size into a failure even when the values look right. Damage tests bypass the
// writer and build bytes by hand with a valid checksum, so that the fault under test is met rather
// than a checksum error. The stream must be opened before use and closed for a save to replace the
// old file.
class SaveFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Built from `dir`, so it must stay declared below it: members are initialised in declaration
    // order. The folder and its contents go when the fixture is destroyed, so each test starts
    // with no file here.
    QString path = dir.filePath(QStringLiteral("Snapshot.vh"));

    // Replaces whatever an earlier call left at `path`. The new bytes take the old file's place at
    // `close`, so a `write` that throws leaves the old file, because the stream is then destroyed
    // unclosed.
    void save(const std::function<void(SaveFile&)>& write)
    {
        SaveFile file;
        file.openForSaveTo(path);
        write(file);
        file.close();
    }

    // `read` must take exactly what was written. Position counts from the start of the file,
    // header included, so a file with an empty body has 12 bytes and must end at position 8.
    void load(const std::function<void(SaveFile&)>& read)
    {
        SaveFile file;
        file.openForLoadFrom(path);
        read(file);
        EXPECT_EQ(file.position(), ReadFileBytes(path).size() - 4) << "every byte written before the checksum is read back";
        file.close();
    }

    // A file with the header, then `body` and its checksum, for readers of hand-made damage.
    void writeRaw(const QByteArray& body)
    {
        QByteArray bytes("Qelt");
        bytes += int32Bytes(kSaveVersion);
        bytes += body;
        // The checksum covers the cookie and version as well as the body, so it has to be computed
        // after both have been put in front.
        WriteFileBytes(path, withChecksum(bytes));
    }

    // `bytes` followed by their CRC-32, as a save of a checksummed version ends.
    static QByteArray withChecksum(const QByteArray& bytes)
    {
        // The inner call with `Z_NULL` yields zlib's starting value, and the outer one runs the
        // bytes through it.
        const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size()));
        // `uLong` can be 64 bits wide, so the value is first narrowed to the 32 bits a CRC has,
        // and then reinterpreted as signed to fit the helper. The bit pattern does not change.
        return bytes + int32Bytes(qint32(quint32(crc)));
    }

    // Gives the four bytes lowest first, whatever the byte order of the machine: 20 becomes 14 00
    // 00 00 and -2 becomes fe ff ff ff. Counts, lengths, keys and values in the hand-made bodies
    // are all built with it.
    static QByteArray int32Bytes(qint32 value)
    {
        char b[4];
        qToLittleEndian(value, b);
        return QByteArray(b, 4);
    }

    int filesInFolder() const { return int(QDir(dir.path()).entryList(QDir::Files).size()); }
};

}  // namespace

// --- The file's bytes --------------------------------------------------------------------------

TEST_F(SaveFileTest, BeginsWithTheCookieAndVersionTwentyInLittleEndianAndEndsWithTheChecksum)
{
    save([](SaveFile& f) {
        EXPECT_EQ(f.saveVersion(), 20);
        f.outputInt32(0x01020304);
        f.outputString(QStringLiteral("é"));
        f.outputString(QString());
    });
    // The lengths are passed explicitly because the literals hold zero bytes, at which a plain
    // `QByteArray` constructor would stop. The string é is stored as its UTF-8 length, 2, and the
    // bytes c3 a9. The null string is a length of -1 with nothing after it.
    const QByteArray expected = QByteArray("Qelt\x14\0\0\0", 8) + QByteArray("\x04\x03\x02\x01", 4) +
                                QByteArray("\x02\0\0\0\xc3\xa9", 6) + QByteArray("\xff\xff\xff\xff", 4);
    EXPECT_EQ(ReadFileBytes(path).toHex(), withChecksum(expected).toHex());
}

// The key and value codes leave no bytes of their own in the file. A reader therefore has to pass
// the same codes in the same order as the writer, since nothing in the stream would tell it
// otherwise.
TEST_F(SaveFileTest, ContainersAreCountedAndTaggedAsTheFormatSays)
{
    save([](SaveFile& f) {
        f.outputArray(QList<qint32>{7, -1}, kInt32Value);
        f.outputArray(std::nullopt, kStringValue);
        f.outputDictionary(QHash<QString, qint32>{{QStringLiteral("a"), 5}}, kStringKey, kInt32Value);
    });
    // The array is the count 2 and two int32s, 12 bytes. The nil array is a bare -1. The
    // dictionary is the count 1, then the key as a string (length 1 and the letter a), then the
    // value 5: 4 + 4 + 1 + 4 = 13 bytes.
    const QByteArray expected = QByteArray("Qelt\x14\0\0\0", 8) +
                                QByteArray("\x02\0\0\0\x07\0\0\0\xff\xff\xff\xff", 12) +
                                QByteArray("\xff\xff\xff\xff", 4) +
                                QByteArray("\x01\0\0\0\x01\0\0\0a\x05\0\0\0", 13);
    EXPECT_EQ(ReadFileBytes(path).toHex(), withChecksum(expected).toHex());
}

// --- Round trips -------------------------------------------------------------------------------

TEST_F(SaveFileTest, EveryScalarRoundTripsAtItsExtremes)
{
    const std::vector<qint8> chars{0, 1, -1, 127, -128};
    const std::vector<qint32> ints{0, 1, -1, std::numeric_limits<qint32>::max(), std::numeric_limits<qint32>::min()};
    const std::vector<quint32> uints{0, 1, 0x80000000u, 0xffffffffu};
    const std::vector<qint64> longs{0, -1, std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min()};
    // The comparison after reading is exact, so each value must survive bit for bit, with no pass
    // through text or a narrower type. A NaN could not be listed here, because it does not equal
    // itself.
    const std::vector<float> floats{0.0f, -0.5f, 3.4e38f, 1.17549435e-38f, std::numeric_limits<float>::infinity()};
    const std::vector<double> doubles{0.0, -1.25, 1.7976931348623157e308, 4.9e-324, 1234567.890123};
    save([&](SaveFile& f) {
        for (qint8 v : chars) f.outputChar(v);
        for (qint32 v : ints) f.outputInt32(v);
        for (quint32 v : uints) f.outputUInt32(v);
        for (qint64 v : longs) f.outputInt64(v);
        for (float v : floats) f.outputFloat(v);
        for (double v : doubles) f.outputDouble(v);
        f.outputCount(0);
        f.outputCount(kMaxSavedCount);
    });
    load([&](SaveFile& f) {
        EXPECT_TRUE(f.isReading());
        EXPECT_FALSE(f.isWriting());
        EXPECT_EQ(f.loadVersion(), 20);
        for (qint8 v : chars) EXPECT_EQ(f.readChar(), v);
        for (qint32 v : ints) EXPECT_EQ(f.readInt32(), v);
        for (quint32 v : uints) EXPECT_EQ(f.readUInt32(), v);
        for (qint64 v : longs) EXPECT_EQ(f.readInt64(), v);
        for (float v : floats) EXPECT_EQ(f.readFloat(), v);
        for (double v : doubles) EXPECT_EQ(f.readDouble(), v);
        // A count is stored as a plain int32, which is why these two are read back with
        // `readInt32`. The largest allowed one, `kMaxSavedCount`, arrives as 0x7fffffff, the top
        // of the signed range.
        EXPECT_EQ(f.readInt32(), 0);
        EXPECT_EQ(f.readInt32(), 0x7fffffff);
    });
}

// Blocks carry no length in the stream, so the reader must already know how many elements to ask
// for. The first argument counts elements, not bytes: the three blocks take 4, 12 and 16 bytes.
TEST_F(SaveFileTest, BlocksRoundTrip)
{
    const QByteArray bytes("\x00\x01\xfe\xff", 4);
    const qint32 ints[3] = {-5, 0, 70000};
    const double doubles[2] = {0.1, -2e10};
    save([&](SaveFile& f) {
        f.outputBytes(bytes.size(), bytes.constData());
        f.outputInt32s(3, ints);
        f.outputDoubles(2, doubles);
        // An empty block with a null pointer is allowed and writes nothing. The reading side never
        // asks for it, so a stray byte here would fail the position check in `load`.
        f.outputBytes(0, nullptr);
    });
    load([&](SaveFile& f) {
        char b[4];
        qint32 i[3];
        double d[2];
        f.readBytesInto(4, b);
        f.readInt32sInto(3, i);
        f.readDoublesInto(2, d);
        EXPECT_EQ(QByteArray(b, 4), bytes);
        EXPECT_EQ(std::vector<qint32>(i, i + 3), std::vector<qint32>(ints, ints + 3));
        EXPECT_EQ(d[0], 0.1);
        EXPECT_EQ(d[1], -2e10);
    });
}

// Each case gives the string written, the string expected back and the length in UTF-8 bytes that
// must stand in front of it. For the third case from the start that is 7 for seven ASCII letters.
// The next one takes 2 + 4 + 2 + 1 + 3 + 1 + 4 = 17, as its characters need from one to four bytes
// each.
TEST_F(SaveFileTest, StringsKeepNilEmptyAndMultibyteApart)
{
    struct Case {
        QString written;
        QString expected;
        qint32 storedLength;
    };
    const std::vector<Case> cases{
        {QString(), QString(), -1},
        {QStringLiteral(""), QStringLiteral(""), 0},
        {QStringLiteral("Orlanth"), QStringLiteral("Orlanth"), 7},
        {QStringLiteral("Ørlanþ ᚠ 🐂"), QStringLiteral("Ørlanþ ᚠ 🐂"), 17},
        {QStringLiteral("\uFEFFbom"), QStringLiteral("\uFEFFbom"), 6},
        {QString::fromUtf8("cut\0here", 8), QStringLiteral("cut"), 3},  // up to the first zero byte
        // The edges of ASCII, and a plain run that a character beyond it or a zero ends.
        {QStringLiteral("Orlanth\u007F"), QStringLiteral("Orlanth\u007F"), 8},
        {QStringLiteral("\u0001"), QStringLiteral("\u0001"), 1},
        {QStringLiteral("the hall of the Orlanthi\u0080"), QStringLiteral("the hall of the Orlanthi\u0080"), 26},
        {QString::fromUtf8("the hall of the Orlanthi\0", 25), QStringLiteral("the hall of the Orlanthi"), 24},
        {QStringLiteral("\u0001the hall\u007F of the Orlanthi"), QStringLiteral("\u0001the hall\u007F of the Orlanthi"), 26},
        {QStringLiteral("the hall\u00e9 of the Orlanthi"), QStringLiteral("the hall\u00e9 of the Orlanthi"), 26},
        {QStringLiteral("\u0080the hall"), QStringLiteral("\u0080the hall"), 10},
        {QString::fromUtf8("the hall\0 of the Orlanthi", 25), QStringLiteral("the hall"), 8},
    };
    save([&](SaveFile& f) {
        for (const Case& c : cases) f.outputString(c.written);
    });
    load([&](SaveFile& f) {
        for (const Case& c : cases) {
            // Looks at the stored length by itself, then puts it back so that `readString` meets
            // the string from its beginning. Without the step back, `readString` would take the
            // first text bytes for a length.
            EXPECT_EQ(f.readInt32(), c.storedLength) << c.written.toStdString();
            f.unreadInt32();
            const QString back = f.readString();
            EXPECT_EQ(back, c.expected);
            // Needed beside the comparison above, because Qt treats a null `QString` and an empty
            // one as equal.
            EXPECT_EQ(back.isNull(), c.expected.isNull()) << "nil and empty stay apart";
        }
    });
}

TEST_F(SaveFileTest, BytesThatAreNotUtf8ReadAsNil)
{
    // The byte c3 opens a two-byte character but 28 cannot continue it, and e2 opens a three-byte
    // one that ends at once. Both lengths are honest, so the reader still steps over the bad
    // bytes: the second string starts in the right place and `load` finds the body used up.
    writeRaw(int32Bytes(2) + QByteArray("\xc3\x28", 2) + int32Bytes(1) + QByteArray("\xe2", 1));
    load([](SaveFile& f) {
        EXPECT_TRUE(f.readString().isNull());
        EXPECT_TRUE(f.readString().isNull());
    });
}

TEST_F(SaveFileTest, ArraysRoundTripInOrderWithNilApartFromEmpty)
{
    const QVariantList mixed{QStringLiteral("a"), QString(), QStringLiteral("ü")};
    save([&](SaveFile& f) {
        f.outputArray(QList<qint32>{3, -7, 0}, kInt32Value);
        f.outputArray(QStringList{QStringLiteral("x"), QStringLiteral("")}, kStringValue);
        // The loose list shows the conversion to the value code: 1 stays 1, 2.9 is cut to 2 and
        // true becomes 1. They come back as ints, so the original types are lost.
        f.outputArray(QVariantList{1, 2.9, true}, kInt32Value);
        f.outputArray(mixed, kStringValue);
        f.outputArray(QList<qint32>{}, kInt32Value);
        f.outputArray(std::optional<QStringList>(), kStringValue);
        f.outputArray(std::nullopt, kInt32Value);
    });
    load([&](SaveFile& f) {
        EXPECT_EQ(f.readArrayWithValues<qint32>(kInt32Value), (QList<qint32>{3, -7, 0}));
        EXPECT_EQ(f.readArrayWithValues<QString>(kStringValue), (QStringList{QStringLiteral("x"), QStringLiteral("")}));
        const auto numbers = f.readArrayWithValues(kInt32Value);
        // An `ASSERT` inside the callback returns from the callback alone. It guards the
        // dereference below it, and `load` then goes on to its position check, which may report a
        // second failure.
        ASSERT_TRUE(numbers);
        EXPECT_EQ(*numbers, (QVariantList{1, 2, 1})) << "numbers are written from their int32 value";
        EXPECT_EQ((*numbers)[0].typeId(), QMetaType::Int);
        const auto strings = f.readArrayWithValues(kStringValue);
        ASSERT_TRUE(strings);
        EXPECT_EQ(strings->size(), 3);
        EXPECT_EQ((*strings)[2].toString(), QStringLiteral("ü"));
        // A null string inside a loose list keeps its -1 length and comes back null, not empty.
        EXPECT_TRUE((*strings)[1].toString().isNull());
        const auto empty = f.readArrayWithValues<qint32>(kInt32Value);
        ASSERT_TRUE(empty.has_value()) << "an empty array is not nil";
        EXPECT_TRUE(empty->isEmpty());
        EXPECT_FALSE(f.readArrayWithValues<QString>(kStringValue).has_value());
        EXPECT_FALSE(f.readArrayWithValues(kInt32Value).has_value());
    });
}

TEST_F(SaveFileTest, SetsAndOrderedSetsRoundTrip)
{
    const QSet<QString> ventures{QStringLiteral("raid"), QStringLiteral("trade"), QStringLiteral("ᚠ")};
    save([&](SaveFile& f) {
        f.outputSet(ventures, kStringValue);
        f.outputSet(QSet<qint32>{}, kInt32Value);
        f.outputSet(std::nullopt, kStringValue);
        // The repeated 9 is dropped and the first one keeps its place, so 9, 3, 9, 5 comes back as
        // 9, 3, 5. A nil set and a nil ordered set come back without a value, while an empty set
        // comes back as a set.
        f.outputOrderedSet(QList<qint32>{9, 3, 9, 5}, kInt32Value);
        f.outputOrderedSet(std::nullopt, kInt32Value);
    });
    load([&](SaveFile& f) {
        EXPECT_EQ(f.readSetWithValues<QString>(kStringValue), ventures);
        const auto empty = f.readSetWithValues<qint32>(kInt32Value);
        ASSERT_TRUE(empty);
        EXPECT_TRUE(empty->isEmpty());
        EXPECT_FALSE(f.readSetWithValues<QString>(kStringValue));
        EXPECT_EQ(f.readOrderedSetWithValues<qint32>(kInt32Value), (QList<qint32>{9, 3, 5}));
        EXPECT_FALSE(f.readOrderedSetWithValues<qint32>(kInt32Value));
    });
}

TEST_F(SaveFileTest, DictionariesRoundTripWithEveryKeyAndValueCode)
{
    // The empty string is a legal key. It is stored with length 0 and so takes four bytes in the
    // file.
    const QHash<QString, qint32> byName{{QStringLiteral("Orlanth"), 3}, {QStringLiteral(""), -1}};
    const QHash<qint32, qint32> byNumber{{1, 100}, {-4, 0}};
    const QHash<qint32, QString> names{{2, QStringLiteral("Ernalda")}, {5, QString()}};
    const QHash<QString, QString> texts{{QStringLiteral("k"), QStringLiteral("vé")}};
    // A double in a loosely typed dictionary is written under the int32 code and comes back as the
    // int 4.
    const QHash<QString, QVariant> loose{{QStringLiteral("n"), 4.0}};
    save([&](SaveFile& f) {
        f.outputDictionary(byName, kStringKey, kInt32Value);
        f.outputDictionary(byNumber, kInt32Key, kInt32Value);
        f.outputDictionary(names, kInt32Key, kStringValue);
        f.outputDictionary(texts, kStringKey, kStringValue);
        f.outputDictionary(loose, kStringKey, kInt32Value);
        f.outputDictionary(QHash<QString, qint32>{}, kStringKey, kInt32Value);
        f.outputDictionary(std::nullopt, kInt32Key, kInt32Value);
    });
    load([&](SaveFile& f) {
        EXPECT_EQ((f.readDictionaryWithKeys<QString, qint32>(kStringKey, kInt32Value)), byName);
        EXPECT_EQ((f.readDictionaryWithKeys<qint32, qint32>(kInt32Key, kInt32Value)), byNumber);
        const auto readNames = f.readDictionaryWithKeys<qint32, QString>(kInt32Key, kStringValue);
        ASSERT_TRUE(readNames);
        EXPECT_EQ(*readNames, names);
        // The comparison of the whole dictionaries would also pass if the null name had come back
        // as an empty string, so this value is checked for null on its own.
        EXPECT_TRUE(readNames->value(5).isNull());
        EXPECT_EQ((f.readDictionaryWithKeys<QString, QString>(kStringKey, kStringValue)), texts);
        const auto readLoose = f.readDictionaryWithKeys<QString, QVariant>(kStringKey, kInt32Value);
        ASSERT_TRUE(readLoose);
        EXPECT_EQ(readLoose->value(QStringLiteral("n")), QVariant(4));
        const auto empty = f.readDictionaryWithKeys<QString, qint32>(kStringKey, kInt32Value);
        ASSERT_TRUE(empty);
        EXPECT_TRUE(empty->isEmpty());
        EXPECT_FALSE((f.readDictionaryWithKeys<qint32, qint32>(kInt32Key, kInt32Value)));
    });
}

TEST_F(SaveFileTest, EqualSetsAndDictionariesGiveTheSameBytesHoweverTheyGrew)
{
    // The same entries, one container filled upwards and the other downwards into a large
    // reserve: their own iteration orders differ, the saved bytes must not.
    QSet<qint32> upSet, downSet;
    QHash<QString, qint32> upNames, downNames;
    QHash<qint32, QString> upNumbers, downNumbers;
    // The large reserve gives the second set of containers a different number of buckets from the
    // first, which makes their iteration orders differ even with the same keys. The multipliers
    // below spread the integer keys out and stay within int32: 499 * 104729 is 52259771.
    downSet.reserve(1 << 14);
    downNames.reserve(1 << 14);
    downNumbers.reserve(1 << 14);
    for (qint32 i = 0; i < 500; ++i) {
        const qint32 j = 499 - i;
        upSet.insert(i * 7919);
        downSet.insert(j * 7919);
        upNames.insert(QStringLiteral("name%1").arg(i), i);
        downNames.insert(QStringLiteral("name%1").arg(j), j);
        upNumbers.insert(i * 104729, QString::number(i));
        downNumbers.insert(j * 104729, QString::number(j));
    }
    ASSERT_EQ(upSet, downSet);
    // Saves the three containers over `path` and returns the resulting bytes. Each call replaces
    // the file of the one before.
    const auto bytesOf = [&](const QSet<qint32>& set, const QHash<QString, qint32>& names, const QHash<qint32, QString>& numbers) {
        save([&](SaveFile& f) {
            f.outputSet(set, kInt32Value);
            f.outputDictionary(names, kStringKey, kInt32Value);
            f.outputDictionary(numbers, kInt32Key, kStringValue);
        });
        return ReadFileBytes(path);
    };
    const QByteArray up = bytesOf(upSet, upNames, upNumbers);
    EXPECT_EQ(bytesOf(downSet, downNames, downNumbers), up);
    // The file now at `path` is the one from the downward-filled containers. It is compared with
    // the upward-filled ones, so this also shows that sorting the entries lost none of them.
    load([&](SaveFile& f) {
        EXPECT_EQ(f.readSetWithValues<qint32>(kInt32Value), upSet);
        EXPECT_EQ((f.readDictionaryWithKeys<QString, qint32>(kStringKey, kInt32Value)), upNames);
        EXPECT_EQ((f.readDictionaryWithKeys<qint32, QString>(kInt32Key, kStringValue)), upNumbers);
    });
}

// A map is written as it stands, in its own order: that order must be the one a dictionary of
// the same entries is sorted into, upper and lower case, digits and letters beyond ASCII included.
TEST_F(SaveFileTest, AMapGivesTheBytesOfTheDictionaryOfItsEntries)
{
    QMap<QString, qint32> names;
    QMap<qint32, QString> numbers;
    // The words are picked so that a comparison ignoring case, by locale or by numeric value would
    // order them differently. By code unit the order is Elan, Zed, _, a10, a9, elan, zed, élan and
    // then the Chinese character; a10 comes before a9 because the digit 1 is below 9.
    const QStringList words = {QStringLiteral("zed"), QStringLiteral("Zed"), QStringLiteral("a10"), QStringLiteral("a9"),
                               QStringLiteral("\u00e9lan"), QStringLiteral("elan"), QStringLiteral("\u4e2d"), QStringLiteral("_"),
                               QStringLiteral("Elan")};
    for (qsizetype i = 0; i < words.size(); ++i) {
        names.insert(words[i], qint32(i));
        // Odd positions give negative keys: 1 gives -7919 and 2 gives 15838. The keys must be
        // ordered as signed numbers, since an order by unsigned value or by stored bytes would put
        // the negative ones elsewhere.
        numbers.insert(qint32((i % 2 ? -1 : 1) * i * 7919), words[i]);
    }
    const QHash<QString, qint32> nameHash(names.cbegin(), names.cend());
    const QHash<qint32, QString> numberHash(numbers.cbegin(), numbers.cend());
    save([&](SaveFile& f) {
        f.outputDictionary(nameHash, kStringKey, kInt32Value);
        f.outputDictionary(numberHash, kInt32Key, kStringValue);
    });
    // Taken before the second `save`, which overwrites the same file.
    const QByteArray fromHashes = ReadFileBytes(path);
    save([&](SaveFile& f) {
        f.outputDictionary(names, kStringKey, kInt32Value);
        f.outputDictionary(numbers, kInt32Key, kStringValue);
    });
    EXPECT_EQ(ReadFileBytes(path), fromHashes);
    load([&](SaveFile& f) {
        EXPECT_EQ((f.readDictionaryWithKeys<QString, qint32>(kStringKey, kInt32Value)), nameHash);
        EXPECT_EQ((f.readDictionaryWithKeys<qint32, QString>(kInt32Key, kStringValue)), numberHash);
    });
}

TEST_F(SaveFileTest, ALaterDuplicateKeyReplacesTheEarlierOne)
{
    // The body is a count of 2 followed by the pairs 1 → 10 and 1 → 20. Both pairs are read, as
    // the count says, but the result has one entry, 1 → 20, so its size can be smaller than the
    // stored count.
    writeRaw(int32Bytes(2) + int32Bytes(1) + int32Bytes(10) + int32Bytes(1) + int32Bytes(20));
    load([](SaveFile& f) {
        const auto d = f.readDictionaryWithKeys<qint32, qint32>(kInt32Key, kInt32Value);
        ASSERT_TRUE(d);
        EXPECT_EQ(*d, (QHash<qint32, qint32>{{1, 20}}));
    });
}

// Of the negative counts just -1 means nil; lower ones give a collection that is present and
// empty. Strings are stricter: a length of -2 is refused, as the test of implausible sizes shows.
TEST_F(SaveFileTest, ACountBelowMinusOneReadsAsAnEmptyCollection)
{
    writeRaw(int32Bytes(-2) + int32Bytes(-100) + int32Bytes(-5));
    load([](SaveFile& f) {
        const auto a = f.readArrayWithValues(kInt32Value);
        const auto s = f.readSetWithValues<QString>(kStringValue);
        const auto d = f.readDictionaryWithKeys<QString, QString>(kStringKey, kStringValue);
        ASSERT_TRUE(a && s && d);
        EXPECT_TRUE(a->isEmpty() && s->isEmpty() && d->isEmpty());
    });
}

namespace {
// Stands in for a game object. `outputArray` with `kPersistentObjectValue` calls `saveTo` on each
// element in order and adds nothing around the record, so the type alone decides what its bytes
// are.
struct Token {
    qint32 value;
    void saveTo(SaveFile& file) const { file.outputInt32(value); }
};
}  // namespace

TEST_F(SaveFileTest, AnArrayOfObjectsIsACountAndEachObjectsOwnRecord)
{
    std::vector<std::unique_ptr<Token>> tokens;
    tokens.push_back(std::make_unique<Token>(Token{4}));
    tokens.push_back(std::make_unique<Token>(Token{-9}));
    save([&](SaveFile& f) {
        // Elements may be owning or plain pointers. With the values 4 and -9 the stream holds 2,
        // 4, -9; the empty array adds 0 and the nil one -1.
        f.outputArray(tokens, kPersistentObjectValue);
        f.outputArray(std::vector<Token*>{}, kPersistentObjectValue);
        f.outputArray(std::nullopt, kPersistentObjectValue);
    });
    load([](SaveFile& f) {
        EXPECT_EQ(f.readInt32(), 2);
        EXPECT_EQ(f.readInt32(), 4);
        EXPECT_EQ(f.readInt32(), -9);
        EXPECT_EQ(f.readInt32(), 0);
        EXPECT_EQ(f.readInt32(), -1);
    });
}

TEST_F(SaveFileTest, ASaveLargerThanTheWriteBufferRoundTrips)
{
    const int n = 200000;
    save([&](SaveFile& f) {
        for (int i = 0; i < n; ++i) f.outputInt32(i * 7);
    });
    // The header is 8 bytes, each int32 is 4 and the checksum is 4, together 800012. A part lost
    // or written twice when the buffer is emptied would change the size or the values.
    EXPECT_EQ(ReadFileBytes(path).size(), 8 + 4 * n + 4);
    load([&](SaveFile& f) {
        // `ASSERT` stops at the first wrong value. Once the stream has slipped, the later ones
        // would be wrong too, and would bury the first under thousands of messages.
        for (int i = 0; i < n; ++i) ASSERT_EQ(f.readInt32(), i * 7);
    });
}

TEST_F(SaveFileTest, UnreadLeavesTheInt32ForTheNextReader)
{
    save([](SaveFile& f) {
        f.outputInt32(42);
        f.outputInt32(43);
    });
    load([](SaveFile& f) {
        EXPECT_EQ(f.readInt32(), 42);
        f.unreadInt32();
        EXPECT_EQ(f.readInt32(), 42);
        EXPECT_EQ(f.readInt32(), 43);
    });
}

// These two settings belong to the object and work without a file being open, so the test never
// calls `save` or `load`.
TEST_F(SaveFileTest, InfoAndPreviousChapterAreCarriedForReaders)
{
    SaveFile f;
    EXPECT_FALSE(f.previousChapter());
    f.setPreviousChapter(true);
    f.setInfo({{QStringLiteral("clans"), QVariantList{1, 2}}});
    EXPECT_TRUE(f.previousChapter());
    EXPECT_EQ(f.info().value(QStringLiteral("clans")).toList().size(), 2);
}

// --- Limits: at the limit works, one past fails cleanly on both sides --------------------------

TEST_F(SaveFileTest, TheLongestReadableStringRoundTrips)
{
    const QString longest(kMaxSavedStringBytes, QLatin1Char('x'));
    // The limit counts UTF-8 bytes, not characters. It is 32767, so this is 16383 characters of
    // two bytes, 32766, plus one of a single byte: exactly at the limit with 16384 characters.
    const QString multibyteLongest = QString(kMaxSavedStringBytes / 2, QChar(0x00e9)) + QLatin1Char('x');  // 2 bytes each
    save([&](SaveFile& f) {
        f.outputString(longest);
        f.outputString(multibyteLongest);
    });
    load([&](SaveFile& f) {
        EXPECT_EQ(f.readString(), longest);
        EXPECT_EQ(f.readString(), multibyteLongest);
    });
}

TEST_F(SaveFileTest, TheLargestReadableContainersRoundTrip)
{
    QList<qint32> array;
    QSet<qint32> set;
    QHash<qint32, qint32> dictionary;
    // Runs from 0 to one below the limit, so each container holds exactly the largest accepted
    // count, 32766. The values are distinct, which the set and the ordered set need in order to
    // reach that size.
    for (qint32 i = 0; i < kMaxSavedContainerCount; ++i) {
        array.append(i);
        set.insert(i);
        dictionary.insert(i, -i);
    }
    save([&](SaveFile& f) {
        f.outputArray(array, kInt32Value);
        f.outputSet(set, kInt32Value);
        f.outputOrderedSet(array, kInt32Value);
        f.outputDictionary(dictionary, kInt32Key, kInt32Value);
    });
    load([&](SaveFile& f) {
        EXPECT_EQ(f.readArrayWithValues<qint32>(kInt32Value), array);
        EXPECT_EQ(f.readSetWithValues<qint32>(kInt32Value), set);
        EXPECT_EQ(f.readOrderedSetWithValues<qint32>(kInt32Value), array);
        EXPECT_EQ((f.readDictionaryWithKeys<qint32, qint32>(kInt32Key, kInt32Value)), dictionary);
    });
}

TEST_F(SaveFileTest, TheWriterRefusesWhatTheReaderWouldRefuseAndKeepsTheOldSave)
{
    QList<qint32> tooLong;
    QSet<QString> tooManyNames;
    QHash<qint32, qint32> tooManyEntries;
    // The `<=` gives one entry more than the limit allows, 32767 in each container.
    for (qint32 i = 0; i <= kMaxSavedContainerCount; ++i) {
        tooLong.append(i);
        tooManyNames.insert(QString::number(i));
        tooManyEntries.insert(i, i);
    }
    const std::vector<std::pair<const char*, std::function<void(SaveFile&)>>> cases{
        {"string of 32768 bytes", [](SaveFile& f) { f.outputString(QString(kMaxSavedStringBytes + 1, QLatin1Char('x'))); }},
        {"multibyte string one byte too long",
         [](SaveFile& f) { f.outputString(QString(kMaxSavedStringBytes / 2, QChar(0x00e9)) + QStringLiteral("xx")); }},
        {"array of 32767", [&](SaveFile& f) { f.outputArray(tooLong, kInt32Value); }},
        {"set of 32767", [&](SaveFile& f) { f.outputSet(tooManyNames, kStringValue); }},
        {"ordered set of 32767", [&](SaveFile& f) { f.outputOrderedSet(tooLong, kInt32Value); }},
        {"dictionary of 32767", [&](SaveFile& f) { f.outputDictionary(tooManyEntries, kInt32Key, kInt32Value); }},
        {"count above 31 bits", [](SaveFile& f) { f.outputCount(kMaxSavedCount + 1); }},
        {"count above 32 bits", [](SaveFile& f) { f.outputCount(quint64(1) << 32); }},
        {"number beyond int32", [](SaveFile& f) { f.outputArray(QVariantList{1e10}, kInt32Value); }},
    };
    WriteFileBytes(path, "the good save");
    for (const auto& [name, write] : cases) {
        SCOPED_TRACE(name);
        SaveFile f;
        f.openForSaveTo(path);
        // Puts an accepted value in the stream first, so that the refusal comes in the middle of a
        // save.
        f.outputInt32(1);
        EXPECT_THROW(write(f), SaveLimitException);
        EXPECT_THROW(f.outputInt32(2), SaveWriteException) << "nothing more is written to a failed save";
        // Closing a failed save throws as well, so a caller that swallowed the first exception
        // still learns that nothing was saved. The old file has to be intact after that, with no
        // second file beside it.
        const QString reason = FailureOf<SaveWriteException>([&] { f.close(); });
        EXPECT_TRUE(reason.contains(QStringLiteral("abandoned"))) << reason.toStdString();
        EXPECT_EQ(ReadFileBytes(path), QByteArray("the good save"));
        EXPECT_EQ(filesInFolder(), 1) << "no temporary file is left";
    }
}

TEST_F(SaveFileTest, TheReaderRefusesImplausibleSizesWithItsAssertions)
{
    // Each body is just the size, with no elements after it. The reader must refuse on the size
    // itself: if it went on to the elements first, it would run out of bytes and raise a different
    // exception.
    const std::vector<std::tuple<QByteArray, std::function<void(SaveFile&)>, const char*>> cases{
        {int32Bytes(kMaxSavedStringBytes + 1), [](SaveFile& f) { f.readString(); }, "string length too long"},
        {int32Bytes(-2), [](SaveFile& f) { f.readString(); }, "string length < 0"},
        {int32Bytes(kMaxSavedContainerCount + 1), [](SaveFile& f) { f.readArrayWithValues(kInt32Value); }, "array size implausible"},
        {int32Bytes(kMaxSavedContainerCount + 1), [](SaveFile& f) { f.readSetWithValues<qint32>(kInt32Value); }, "set size implausible"},
        {int32Bytes(kMaxSavedContainerCount + 1), [](SaveFile& f) { f.readOrderedSetWithValues<QString>(kStringValue); }, "set size implausible"},
        {int32Bytes(kMaxSavedContainerCount + 1),
         [](SaveFile& f) { f.readDictionaryWithKeys<QString, qint32>(kStringKey, kInt32Value); }, "dictionary size implausible"},
    };
    for (const auto& [body, read, message] : cases) {
        SCOPED_TRACE(message);
        writeRaw(body);
        SaveFile f;
        f.openForLoadFrom(path);
        const QString reason = FailureOf<NSInternalInconsistencyException>([&] { read(f); });
        EXPECT_TRUE(reason.startsWith(QString::fromLatin1(message))) << reason.toStdString();
        EXPECT_TRUE(reason.contains(QStringLiteral("SaveFile"))) << "the assertion names its source file";
    }
}

// --- Damaged files and misuse ------------------------------------------------------------------

TEST_F(SaveFileTest, ABadCookieIsRefusedBeforeAnythingElseIsRead)
{
    // The cases are a wrong last letter, the cookie in reverse byte order, a file shorter than the
    // cookie and an empty file. The two short ones report an invalid cookie as well, not an
    // unexpected end.
    for (const QByteArray& bytes : {QByteArray("Qelx\x11\0\0\0", 8), QByteArray("tleQ\x11\0\0\0", 8), QByteArray("Qe"), QByteArray()}) {
        WriteFileBytes(path, bytes);
        SaveFile f;
        EXPECT_EQ(FailureOf<OpenForLoadException>([&] { f.openForLoadFrom(path); }), QStringLiteral("Invalid cookie"));
        EXPECT_FALSE(f.isReading());
    }
}

TEST_F(SaveFileTest, AMissingFileCannotBeOpenedForLoading)
{
    SaveFile f;
    EXPECT_EQ(FailureOf<OpenForLoadException>([&] { f.openForLoadFrom(dir.filePath(QStringLiteral("none.vh"))); }),
              QStringLiteral("Unable to open file for loading"));
    // A folder exists but cannot be read as a file, and gives the same reason as a missing one.
    EXPECT_EQ(FailureOf<OpenForLoadException>([&] { f.openForLoadFrom(dir.path()); }),
              QStringLiteral("Unable to open file for loading"));
}

TEST_F(SaveFileTest, AReadPastTheEndRaisesAtOnce)
{
    // A file of the version before checksums: the readers themselves meet its end.
    SaveFile writer;
    writer.openForSaveToMemory(path, kSaveChecksumSinceVersion - 1);
    writer.outputInt32(5);
    writer.outputString(QStringLiteral("abcdef"));
    writer.outputArray(QList<qint32>{1, 2, 3}, kInt32Value);
    writer.close();
    const QByteArray whole = writer.savedBytes();
    // Cut the file at every length past the header: every reader fails with the named error.
    for (qsizetype cut = 8; cut < whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        WriteFileBytes(path, whole.left(cut));
        SaveFile f;
        f.openForLoadFrom(path);
        const QString reason = FailureOf<EndOfFileException>([&] {
            f.readInt32();
            f.readString();
            f.readArrayWithValues(kInt32Value);
        });
        EXPECT_TRUE(reason.startsWith(QStringLiteral("Unexpected end of file"))) << reason.toStdString();
        EXPECT_TRUE(reason.contains(path));
    }
    // Six bytes hold the whole cookie and half of the version, so here it is opening that fails,
    // with the end-of-file exception and not the cookie one.
    WriteFileBytes(path, whole.left(6));
    SaveFile f;
    EXPECT_THROW(f.openForLoadFrom(path), EndOfFileException) << "a header without its version";
}

// A save ends with the checksum of its bytes: a file cut short, or with any byte after its
// header changed, is refused before anything is read, from a file and from memory alike. A
// file of an older version has no checksum and reads as before.
TEST_F(SaveFileTest, ADamagedSaveIsRefusedByItsChecksumAndAnOlderOneReadsWithout)
{
    save([](SaveFile& f) {
        f.outputInt32(5);
        f.outputString(QStringLiteral("abcdef"));
        f.outputArray(QList<qint32>{1, 2, 3}, kInt32Value);
    });
    const QByteArray whole = ReadFileBytes(path);
    QList<QByteArray> damaged;
    // Starts after the header, whose cookie is checked separately and whose version decides
    // whether a checksum is expected at all. The last four positions are the checksum itself, so
    // damage there has to be noticed too.
    for (qsizetype at = 8; at < whole.size(); ++at) {
        for (const char change : {'\x01', '\x80', '\xff'}) {
            QByteArray bytes = whole;
            // The masks flip the lowest bit, the highest bit and all eight. None of them is zero,
            // so the byte always changes.
            bytes[at] = char(bytes[at] ^ change);
            damaged.append(bytes);
        }
    }
    // The cuts at 8 to 11 leave fewer than four bytes after the header, not even room for a
    // checksum. They must give the checksum error too, not an end-of-file one.
    for (qsizetype cut = 8; cut < whole.size(); ++cut) damaged.append(whole.left(cut));
    // An extra byte after a complete save counts as damage too: the last four bytes of the file
    // are then no longer the checksum that was written.
    damaged.append(whole + QByteArray(1, '\0'));
    for (const QByteArray& bytes : damaged) {
        SCOPED_TRACE(bytes.toHex().toStdString());
        WriteFileBytes(path, bytes);
        SaveFile fromFile;
        const QString reason = FailureOf<SaveChecksumException>([&] { fromFile.openForLoadFrom(path); });
        EXPECT_EQ(reason, QStringLiteral("%1 does not match its checksum: the file is damaged").arg(path));
        EXPECT_FALSE(fromFile.isReading());
        SaveFile fromMemory;
        EXPECT_THROW(fromMemory.openForLoadFromBytes(bytes, QStringLiteral("memory")), SaveChecksumException);
    }

    SaveFile older;
    older.openForSaveToMemory(QStringLiteral("older"), kSaveChecksumSinceVersion - 1);
    older.outputString(QStringLiteral("abcdef"));
    older.close();
    EXPECT_EQ(older.savedBytes().size(), 8 + 4 + 6) << "no checksum";
    SaveFile reader;
    reader.openForLoadFromBytes(older.savedBytes(), QStringLiteral("older"));
    EXPECT_EQ(reader.loadVersion(), kSaveChecksumSinceVersion - 1);
    EXPECT_EQ(reader.readString(), QStringLiteral("abcdef"));
    // Checked by hand because `load` allows for four checksum bytes at the end, which this version
    // does not have.
    EXPECT_EQ(reader.bytesLeft(), 0);
}

TEST_F(SaveFileTest, AFailedDiskWriteKeepsTheOldSave)
{
    WriteFileBytes(path, "the good save");
    // The setting is static and outlives this test's stream, so it has to be put back to -1 before
    // the test ends, or later saves in the same process would fail too.
    AtomicFileWriter::setFailAfterBytesForTesting(100);
    SaveFile f;
    f.openForSaveTo(path);
    const QString reason = FailureOf<SaveWriteException>([&] {
        // Writes 400000 bytes, far past the 100 allowed. Because writes are buffered, the error
        // may surface in the loop or at `close`, so both are inside the checked call.
        for (int i = 0; i < 100000; ++i) f.outputInt32(i);
        f.close();
    });
    AtomicFileWriter::setFailAfterBytesForTesting(-1);
    EXPECT_TRUE(reason.contains(QStringLiteral("no space left"))) << reason.toStdString();
    EXPECT_EQ(ReadFileBytes(path), QByteArray("the good save"));
    EXPECT_EQ(filesInFolder(), 1);
}

TEST_F(SaveFileTest, ASaveThatIsNeverClosedLeavesTheOldFile)
{
    WriteFileBytes(path, "the good save");
    {
        // The inner scope destroys the stream while it is still writing. Destruction has to drop
        // the unfinished save, not complete it.
        SaveFile f;
        f.openForSaveTo(path);
        f.outputString(QStringLiteral("half a game"));
        EXPECT_TRUE(f.isWriting());
    }
    EXPECT_EQ(ReadFileBytes(path), QByteArray("the good save"));
    SaveFile g;
    g.openForSaveTo(path);
    g.cancel();
    EXPECT_FALSE(g.isWriting());
    EXPECT_EQ(ReadFileBytes(path), QByteArray("the good save"));
    EXPECT_EQ(filesInFolder(), 1);
}

TEST_F(SaveFileTest, AnUnwritablePlaceRaisesOpenForSaveTo)
{
    SaveFile f;
    try {
        // On Linux /proc accepts no new files or folders, even from root, so the failure does not
        // depend on who runs the test.
        f.openForSaveTo(QStringLiteral("/proc/varnhol-cannot-write/Snapshot.vh"));
        FAIL() << "no exception";
    } catch (const OpenForSaveException& e) {
        EXPECT_EQ(e.name(), QStringLiteral("openForSaveTo"));
        // The expected text stops at the opening bracket, because what follows it is not fixed by
        // this test.
        EXPECT_TRUE(e.reason().startsWith(QStringLiteral("Unable to open /proc/varnhol-cannot-write/Snapshot.vh (")));
    }
    EXPECT_FALSE(f.isWriting());
}

// A misuse assertion, unlike a limit, does not spoil the save: `close` in the helper still
// succeeds. The `load` at the end reads no values and still passes its position check, so the
// refused calls wrote no bytes and the file is header and checksum alone.
TEST_F(SaveFileTest, MisuseFailsTheNamedAssertions)
{
    save([](SaveFile& f) {
        EXPECT_TRUE(FailureOf<NSInternalInconsistencyException>([&] { f.readInt32(); }).startsWith(QStringLiteral("In read mode")));
        // The codes are checked even when there is nothing to write, as with this empty array and
        // the nil set and empty dictionary below. A wrong code thus shows up at once, not on the
        // first save that has entries.
        EXPECT_TRUE(FailureOf<NSInternalInconsistencyException>([&] { f.outputArray(QList<qint32>{}, kStringKey); })
                        .startsWith(QStringLiteral("unknown value type")));
        EXPECT_TRUE(FailureOf<NSInternalInconsistencyException>([&] { f.outputSet(std::nullopt, kPersistentObjectValue); })
                        .startsWith(QStringLiteral("unknown value type")));
        EXPECT_TRUE(FailureOf<NSInternalInconsistencyException>([&] {
                        f.outputDictionary(QHash<qint32, qint32>{}, kStringValue, kInt32Value);
                    }).startsWith(QStringLiteral("valid key type")));
        EXPECT_TRUE(FailureOf<NSInternalInconsistencyException>([&] { f.outputArray(QList<qint32>{1}, kStringValue); })
                        .startsWith(QStringLiteral("element type does not match")));
    });
    SaveFile idle;
    EXPECT_TRUE(FailureOf<NSInternalInconsistencyException>([&] { idle.outputInt32(1); }).startsWith(QStringLiteral("In write mode")));
    load([](SaveFile& f) {
        EXPECT_TRUE(FailureOf<NSInternalInconsistencyException>([&] { f.outputInt32(1); }).startsWith(QStringLiteral("In write mode")));
        EXPECT_TRUE(FailureOf<NSInternalInconsistencyException>([&] { f.readArrayWithValues(kPersistentObjectValue); })
                        .startsWith(QStringLiteral("valid value type")));
        EXPECT_TRUE(FailureOf<NSInternalInconsistencyException>([&] {
                        f.readDictionaryWithKeys<QString, qint32>(kInt32Value, kInt32Value);
                    }).startsWith(QStringLiteral("valid key type")));
    });
}
