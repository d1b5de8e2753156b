// The saves' CRC-32 gives zlib's value at every length and alignment, on both sides of where the
// folding begins, continuing any register, and in pieces as well as whole.
#include "platform/Crc32.h"

#include <QByteArray>
#include <gtest/gtest.h>
#include <random>
#include <zlib.h>

namespace {

QByteArray NoiseBytes(qsizetype size)
{
    std::mt19937 random(20261217);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& c : bytes) c = char(random());
    return bytes;
}

quint32 ZlibCrc(quint32 crc, const char* data, qint64 size)
{
    return quint32(crc32(uLong(crc), reinterpret_cast<const Bytef*>(data), uInt(size)));
}

}  // namespace

TEST(Crc32, GivesZlibsValueAtEveryLengthAlignmentAndStart)
{
    const QByteArray bytes = NoiseBytes(70000);
    const qint64 from = Crc32::kFoldedFrom;
    // Below the folding, at its edge, at each remainder past a 16-byte step, a few 64-byte runs,
    // and a save's size.
    const qint64 lengths[] = {0, 1, 15, 16, from - 1, from, from + 1, from + 15, from + 16, from + 17,
                              2 * from - 1, 2 * from, 2 * from + 48, 1000, 4096, 51234, 69990};
    const quint32 starts[] = {0u, 0xFFFFFFFFu, 0x2144DF1Cu};
    for (const qint64 length : lengths) {
        for (int offset = 0; offset < 8; ++offset) {
            for (const quint32 start : starts) {
                SCOPED_TRACE(testing::Message() << "length " << length << ", offset " << offset << ", from " << start);
                const char* data = bytes.constData() + offset;
                EXPECT_EQ(Crc32::update(start, data, length), ZlibCrc(start, data, length));
            }
        }
    }
}

TEST(Crc32, PiecesContinueAsTheWholeDoes)
{
    const QByteArray bytes = NoiseBytes(9000);
    const quint32 whole = ZlibCrc(0, bytes.constData(), bytes.size());
    for (const qint64 cut : {qint64(1), qint64(63), qint64(64), qint64(100), qint64(4500), qint64(8999)}) {
        SCOPED_TRACE(testing::Message() << "cut at " << cut);
        const quint32 first = Crc32::update(0, bytes.constData(), cut);
        EXPECT_EQ(Crc32::update(first, bytes.constData() + cut, bytes.size() - cut), whole);
    }
    // A known value: the check string of this CRC.
    EXPECT_EQ(Crc32::update(0, "123456789", 9), 0xCBF43926u);
    const QByteArray repeated = QByteArray("123456789").repeated(16);
    EXPECT_EQ(Crc32::update(0, repeated.constData(), repeated.size()), ZlibCrc(0, repeated.constData(), repeated.size()));
}

// Two runs' CRC-32 joined from each one's: zlib's value for every length of the second run (none,
// a few bytes, across the table's bits, a save's size, beyond 32 bits of length), from any
// registers, and the CRC-32 of the two runs read whole.
TEST(Crc32, CombinedGivesZlibsValueAndTheWholeRunsChecksum)
{
    const qint64 lengths[] = {0, 1, 2, 3, 4, 7, 8, 15, 16, 63, 64, 255, 256, 4096, 51234, qint64(1) << 20, (qint64(1) << 31) + 5,
                              (qint64(1) << 40) + 12345};
    const quint32 registers[] = {0u, 1u, 0x80000000u, 0xFFFFFFFFu, 0x2144DF1Cu, 0xCBF43926u};
    for (const qint64 length : lengths) {
        for (const quint32 first : registers) {
            for (const quint32 second : registers) {
                SCOPED_TRACE(testing::Message() << "length " << length << ", " << first << " then " << second);
                EXPECT_EQ(Crc32::combine(first, second, length), quint32(crc32_combine64(first, second, length)));
            }
        }
    }
    const QByteArray bytes = NoiseBytes(60000);
    for (const qint64 cut : {qint64(0), qint64(1), qint64(4), qint64(64), qint64(30000), qint64(59996), qint64(60000)}) {
        SCOPED_TRACE(testing::Message() << "cut at " << cut);
        const quint32 first = ZlibCrc(0, bytes.constData(), cut);
        const quint32 second = ZlibCrc(0, bytes.constData() + cut, bytes.size() - cut);
        EXPECT_EQ(Crc32::combine(first, second, bytes.size() - cut), ZlibCrc(0, bytes.constData(), bytes.size()));
    }
}
