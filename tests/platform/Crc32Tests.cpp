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
