// The srandom/random generator: a table of 31 words filled by the 16807 multiplicative
// generator, then r[i] = r[i-31] + r[i-3] (mod 2^32), each output being the sum shifted right by 1.
#include "utilities/AdditiveRandom.h"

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
