// The process-wide seeded random source and its draw count.
#include "utilities/RandomSource.h"

#include "utilities/AdditiveRandom.h"
#include "platform/Assert.h"
#include "platform/RunningUnitTests.h"

#include <QRandomGenerator>

namespace {

struct SourceState {
    bool seeded = false;
    quint32 drawCount = 0;
    AdditiveRandom generator;
};

SourceState& Source()
{
    static SourceState state;
    return state;
}

} // namespace

quint32 RandomBelow(quint32 n)
{
    VH_PARAMETER_ASSERT(n >= 1);
    SourceState& source = Source();
    if (!source.seeded) return QRandomGenerator::global()->bounded(n);
    ++source.drawCount;
    return source.generator.next() % n;
}

quint32 RandomDrawCount() { return Source().drawCount; }

void SeedRandom(quint32 seed, quint32 count)
{
    SourceState& source = Source();
    source.generator.seed(seed);
    source.seeded = true;
    // Every draw takes one value whatever its bound, so the values alone replay them.
    source.generator.discard(count);
    source.drawCount = count;
}

quint32 FreshRandomSeed() { return QRandomGenerator::global()->generate(); }

void UnseedRandomForTesting()
{
    VH_ASSERT(RunningUnitTests(), QStringLiteral("UnseedRandomForTesting outside the test runner"));
    Source() = SourceState{};
}
