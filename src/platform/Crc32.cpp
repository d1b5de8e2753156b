// The checksum of the save files and their journals: the CRC-32 that zlib's crc32 computes, by
// carry-less multiplication where the processor has it (sixteen bytes a step, four runs folded
// at once), by zlib's tables for what remains and on other processors.
#include "platform/Crc32.h"

#include <algorithm>
#include <zlib.h>

#if defined(__x86_64__)
#include <immintrin.h>
#define VH_CRC32_FOLDS 1
#endif

namespace {

quint32 byTable(quint32 crc, const unsigned char* data, qint64 size)
{
    while (size > 0) {
        const uInt chunk = uInt(std::min<qint64>(size, qint64(1) << 30));
        crc = quint32(crc32(uLong(crc), data, chunk));
        data += chunk;
        size -= chunk;
    }
    return crc;
}

#ifdef VH_CRC32_FOLDS

// The folding constants of the bit-reflected polynomial 0xEDB88320: x^(4*128+32), x^(4*128-32)
// mod P for folding four runs; x^(128+32), x^(128-32) for one; x^64 for the last 64 bits; and P
// with the Barrett constant floor(x^64 / P), for the reduction to 32 bits.
alignas(16) constexpr quint64 kFoldFour[2] = {0x0154442bd4, 0x01c6e41596};
alignas(16) constexpr quint64 kFoldOne[2] = {0x01751997d0, 0x00ccaa009e};
alignas(16) constexpr quint64 kFoldLast[2] = {0x0163cd6124, 0x0000000000};
alignas(16) constexpr quint64 kBarrett[2] = {0x01db710641, 0x01f7011641};

#define VH_CRC32_TARGET __attribute__((target("pclmul,sse4.1")))

VH_CRC32_TARGET inline __m128i load(const unsigned char* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }

// `value` carried 128 bits (or four times that) further, by the constants `by`, and `next` added.
VH_CRC32_TARGET inline __m128i fold(__m128i value, __m128i by, __m128i next)
{
    const __m128i low = _mm_clmulepi64_si128(value, by, 0x00);
    const __m128i high = _mm_clmulepi64_si128(value, by, 0x11);
    return _mm_xor_si128(_mm_xor_si128(high, low), next);
}

// `crc` is the register as zlib keeps it inverted; `size` is at least 64 and a multiple of 16.
VH_CRC32_TARGET quint32 byFolding(quint32 crc, const unsigned char* data, qint64 size)
{
    __m128i x1 = _mm_xor_si128(load(data), _mm_cvtsi32_si128(int(crc)));
    __m128i x2 = load(data + 16);
    __m128i x3 = load(data + 32);
    __m128i x4 = load(data + 48);
    data += 64;
    size -= 64;
    __m128i k = _mm_load_si128(reinterpret_cast<const __m128i*>(kFoldFour));
    for (; size >= 64; data += 64, size -= 64) {
        x1 = fold(x1, k, load(data));
        x2 = fold(x2, k, load(data + 16));
        x3 = fold(x3, k, load(data + 32));
        x4 = fold(x4, k, load(data + 48));
    }
    k = _mm_load_si128(reinterpret_cast<const __m128i*>(kFoldOne));
    x1 = fold(x1, k, x2);
    x1 = fold(x1, k, x3);
    x1 = fold(x1, k, x4);
    for (; size >= 16; data += 16, size -= 16) x1 = fold(x1, k, load(data));

    // 128 bits to 64, then to 32 by Barrett's reduction.
    const __m128i low32 = _mm_setr_epi32(~0, 0, ~0, 0);
    x2 = _mm_clmulepi64_si128(x1, k, 0x10);
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), x2);
    k = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kFoldLast));
    x2 = _mm_srli_si128(x1, 4);
    x1 = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, low32), k, 0x00), x2);
    k = _mm_load_si128(reinterpret_cast<const __m128i*>(kBarrett));
    x2 = _mm_and_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, low32), k, 0x10), low32);
    x2 = _mm_clmulepi64_si128(x2, k, 0x00);
    x1 = _mm_xor_si128(x1, x2);
    return quint32(_mm_extract_epi32(x1, 1));
}

bool canFold()
{
    static const bool can = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return can;
}

// The polynomials below are bit-reflected as zlib keeps them: bit 31 is x^0, bit 0 is x^31.
// `a` times `b` modulo P. Their carry-less product, one bit up, holds x^0 to x^31 in its high 32
// bits and x^32 to x^63 in its low ones, which four steps of the CRC's table with zero bytes (each
// a multiplication by x^8 modulo P) carry down.
VH_CRC32_TARGET quint32 timesModP(quint32 a, quint32 b)
{
    const quint64 product = quint64(_mm_cvtsi128_si64(_mm_clmulepi64_si128(_mm_cvtsi32_si128(int(a)), _mm_cvtsi32_si128(int(b)), 0x00)))
                            << 1;
    static const z_crc_t* const table = get_crc_table();
    quint32 low = quint32(product);
    for (int i = 0; i < 4; ++i) low = quint32(table[low & 0xFF]) ^ (low >> 8);
    return quint32(product >> 32) ^ low;
}

// x^(2^k) modulo P for k = 0 ... 31 (x^(2^32) is x again: the order of x divides 2^32 - 1).
struct PowersOfX {
    quint32 power[32];
    PowersOfX()
    {
        quint32 p = 1u << 30;  // x^1
        for (quint32& entry : power) {
            entry = p;
            p = timesModP(p, p);
        }
    }
};

// x^(8 * size) modulo P: `size` bytes of zeros carried over.
VH_CRC32_TARGET quint32 bytesOfZeros(quint64 size)
{
    static const PowersOfX powers;
    quint32 p = 1u << 31;  // x^0
    for (unsigned k = 3; size != 0; size >>= 1, ++k)
        if (size & 1) p = timesModP(powers.power[k & 31], p);
    return p;
}

#endif

}  // namespace

quint32 Crc32::update(quint32 crc, const char* data, qint64 size)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
#ifdef VH_CRC32_FOLDS
    if (size >= kFoldedFrom && canFold()) {
        const qint64 folded = size & ~qint64(15);
        crc = ~byFolding(~crc, bytes, folded);
        bytes += folded;
        size -= folded;
    }
#endif
    return byTable(crc, bytes, size);
}

quint32 Crc32::combine(quint32 first, quint32 second, qint64 secondSize)
{
    // No bytes after the first run (their CRC-32 is 0): the first run's.
    if (secondSize <= 0) return first ^ second;
#ifdef VH_CRC32_FOLDS
    if (canFold()) return timesModP(bytesOfZeros(quint64(secondSize)), first) ^ second;
#endif
    return quint32(crc32_combine(uLong(first), uLong(second), z_off_t(secondSize)));
}
