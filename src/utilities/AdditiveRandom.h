// The additive-feedback generator of the C library's srandom/random (degree 31, separation 3),
// written out so that a seed replays the same numbers on every platform and compiler.
#pragma once

#include <QtGlobal>
#include <array>

class AdditiveRandom {
public:
    // A generator seeded with 1, which is where the C library's random starts.
    AdditiveRandom() { seed(1); }
    explicit AdditiveRandom(quint32 seedValue) { seed(seedValue); }

    // As srandom: fills the table from the seed and throws the first 310 outputs away.
    void seed(quint32 seedValue);
    // As random: the next value, 0 ... 2^31 - 1.
    quint32 next();
    // Leaves the generator where `count` calls of next() leave it, in time that grows with the
    // count's number of digits rather than with the count.
    void discard(quint64 count);

private:
    static constexpr int kDegree = 31;
    static constexpr int kSeparation = 3;
    std::array<quint32, kDegree> m_table{};
    int m_front = kSeparation; // the entry that receives the sum
    int m_rear = 0;            // the entry added to it
};
