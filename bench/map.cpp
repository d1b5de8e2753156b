// Accessibility of a 150 × 150 hex grid with 30% of its hexes explored, at a radius of 5: the
// grid's bounded walk from all explored hexes at once, beside the neighbour-by-neighbour
// recursive walk from each explored hex on the same bytes in the same run (checked to give the
// same grid before anything is timed).
#include "BenchMain.h"
#include "map/HexGrid.h"
#include "map/MapHex.h"
#include "map/MapServices.h"
#include "map/WorldMap.h"

#include <QByteArray>
#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

constexpr qint32 kRows = 150;
constexpr qint32 kColumns = 150;
constexpr qint32 kRadius = 5;
constexpr double kExploredShare = 0.3;

// The starting grid: 30% explored, a few passed and dead hexes, the rest unexplored.
const QByteArray& startingStates()
{
    static const QByteArray states = [] {
        QByteArray bytes(kRows * kColumns, char(kHexUnexplored));
        std::mt19937 generator(20240601);
        std::uniform_real_distribution<double> share(0, 1);
        for (char& state : bytes) {
            const double draw = share(generator);
            if (draw < kExploredShare) state = char(kHexExplored);
            else if (draw < kExploredShare + 0.02) state = char(kHexPassed);
            else if (draw < kExploredShare + 0.03) state = char(kHexDead);
        }
        return bytes;
    }();
    return states;
}

// The map asks the game for its chapter's rules and clans: the bench's grid is a map of this
// chapter's rules with no clans on it.
class BenchMapServices : public MapServices {
public:
    int chapterCode() const override { return 1; }
    QList<Clan*> allClans() const override { return {}; }
    QList<MapZone*> mapZonesOfClan(const Clan*) const override { return {}; }
    Clan* clanWithIndex(int) const override { return nullptr; }
    QString nameOfClan(const Clan*) const override { return {}; }
    QPointF playerClanCenter() const override { return {}; }
};

void loadStartingGrid()
{
    static BenchMapServices services;
    MapServices::install(&services);
    MapHex::initializeWithRows(kRows, kColumns, kRadius);
    auto grid = std::const_pointer_cast<HexGrid>(MapHex::grid());
    const QByteArray& states = startingStates();
    for (qint32 i = 0; i < states.size(); ++i) grid->setState(i, quint8(states[i]));
}

// The peer: every hex not explored, passed or dead closed, then opened again by treating each
// explored hex and, while the radius lasts, each of its six neighbours with the radius less one.
void recursiveAllow(QByteArray& states, qint32 row, qint32 column, qint32 radius)
{
    if (row < 0 || row >= kRows || column < 0 || column >= kColumns) return;
    char& state = states[column + row * kColumns];
    if (state == char(kHexInaccessible)) state = char(kHexUnexplored);
    else if (state == char(kHexDeadInaccessible)) state = char(kHexDead);
    if (radius <= 0) return;
    HexPosition around[6];
    HexGrid::neighborsOf(row, column, around);
    for (const HexPosition& hex : around) recursiveAllow(states, hex.row, hex.column, radius - 1);
}

void recursiveAccessibility(QByteArray& states)
{
    for (char& state : states)
        if (state != char(kHexExplored) && state != char(kHexPassed) && state != char(kHexDead) &&
            state != char(kHexDeadInaccessible))
            state = char(kHexInaccessible);
    for (qint32 i = 0; i < states.size(); ++i)
        if (states[i] == char(kHexExplored)) recursiveAllow(states, i / kColumns, i % kColumns, kRadius);
}

void checkBothAgree()
{
    loadStartingGrid();
    MapHex::updateAccessibility();
    QByteArray peer = startingStates();
    recursiveAccessibility(peer);
    if (MapHex::grid()->stateBytes() != peer) {
        std::fprintf(stderr, "the bounded walk and the recursive walk disagree\n");
        std::exit(1);
    }
}

void setCounters(benchmark::State& state)
{
    state.counters["hexes"] = kRows * kColumns;
    state.counters["hexes/s"] = benchmark::Counter(double(state.iterations()) * kRows * kColumns, benchmark::Counter::kIsRate);
}

void BM_UpdateAccessibility(benchmark::State& state)
{
    loadStartingGrid();
    for (auto _ : state) MapHex::updateAccessibility();
    benchmark::DoNotOptimize(MapHex::grid()->stateBytes());
    setCounters(state);
}

void BM_RecursiveWalkPeer(benchmark::State& state)
{
    QByteArray states = startingStates();
    for (auto _ : state) {
        recursiveAccessibility(states);
        benchmark::ClobberMemory();
    }
    setCounters(state);
}

}  // namespace

BENCHMARK(BM_UpdateAccessibility)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecursiveWalkPeer)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    checkBothAgree();
    return RunBenchmarks(argc, argv) ? 0 : 1;
}
