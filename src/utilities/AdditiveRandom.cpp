// The srandom/random generator: a table of 31 words filled by the 16807 multiplicative
// generator, then r[i] = r[i-31] + r[i-3] (mod 2^32), each output being the sum shifted right by 1.
//
// Skipping ahead: the table is a window of 31 words of that linear recurrence, so the word n
// places on is a fixed combination of the window's words, with the coefficients of x^n modulo
// the recurrence's polynomial x^31 - x^28 - 1 (over the integers mod 2^32, like the words).
#include "utilities/AdditiveRandom.h"

#include <algorithm>

void AdditiveRandom::seed(quint32 seedValue)
{
    // Zero would fill the table with zeros; the C library starts from 1 instead.
    qint32 word = seedValue == 0 ? 1 : qint32(seedValue);
    m_table[0] = quint32(word);
    for (int i = 1; i < kDegree; ++i) {
        // 16807 * word mod (2^31 - 1) without overflow (Schrage's method), on signed words as
        // the C library computes it, so that seeds of 2^31 and above give its numbers too.
        const qint32 high = word / 127773;
        const qint32 low = word % 127773;
        word = 16807 * low - 2836 * high;
        if (word < 0) word += 2147483647;
        m_table[i] = quint32(word);
    }
    m_front = kSeparation;
    m_rear = 0;
    for (int i = 0; i < 10 * kDegree; ++i) next();
}

quint32 AdditiveRandom::next()
{
    m_table[m_front] += m_table[m_rear];
    const quint32 result = m_table[m_front] >> 1;
    if (++m_front >= kDegree) m_front = 0;
    if (++m_rear >= kDegree) m_rear = 0;
    return result;
}

namespace AdditiveRandomJump {

constexpr int kDegree = 31;
// Below this many draws, stepping costs less than the polynomial arithmetic.
constexpr quint64 kSteppingBelow = 2048;

using Poly = std::array<quint32, kDegree>;

// a * b modulo x^31 - x^28 - 1: x^k for k >= 31 is x^(k-3) + x^(k-31).
Poly multiply(const Poly& a, const Poly& b)
{
    std::array<quint32, 2 * kDegree - 1> product{};
    for (int i = 0; i < kDegree; ++i) {
        if (a[i] == 0) continue;
        for (int j = 0; j < kDegree; ++j) product[i + j] += a[i] * b[j];
    }
    for (int k = 2 * kDegree - 2; k >= kDegree; --k) {
        product[k - 3] += product[k];
        product[k - kDegree] += product[k];
    }
    Poly result;
    std::copy(product.begin(), product.begin() + kDegree, result.begin());
    return result;
}

// a * x modulo the polynomial.
Poly timesX(const Poly& a)
{
    Poly result{};
    const quint32 top = a[kDegree - 1];
    for (int i = kDegree - 1; i > 0; --i) result[i] = a[i - 1];
    result[0] = top;
    result[kDegree - 3] += top;
    return result;
}

// x^n modulo the polynomial.
Poly power(quint64 n)
{
    Poly result{};
    result[0] = 1;
    for (int bit = 63; bit >= 0; --bit) {
        result = multiply(result, result);
        if ((n >> bit) & 1u) result = timesX(result);
    }
    return result;
}

}  // namespace AdditiveRandomJump

void AdditiveRandom::discard(quint64 count)
{
    if (count < AdditiveRandomJump::kSteppingBelow) {
        for (quint64 i = 0; i < count; ++i) next();
        return;
    }
    // The window, oldest word first: the entry that next() overwrites holds the oldest.
    std::array<quint32, kDegree> window;
    for (int i = 0; i < kDegree; ++i) window[size_t(i)] = m_table[size_t((m_front + i) % kDegree)];
    AdditiveRandomJump::Poly coefficients = AdditiveRandomJump::power(count);
    const int front = int((quint64(m_front) + count) % kDegree);
    for (int i = 0; i < kDegree; ++i) {
        quint32 word = 0;
        for (int j = 0; j < kDegree; ++j) word += coefficients[size_t(j)] * window[size_t(j)];
        m_table[size_t((front + i) % kDegree)] = word;
        coefficients = AdditiveRandomJump::timesX(coefficients);
    }
    m_front = front;
    m_rear = int((quint64(m_rear) + count) % kDegree);
}
