// Battles fought round by round: 1,000 raids on the player clan of the sample chapter, each side
// 50 elite and 150 regular warriors, both sides taking the computer's options, the rules' source
// seeded 1 ... 1000 (one seed a raid), every battle played to its end and finished (results,
// losses, loot). Beside it, in the same run, the same raids set up and sized but not fought. The
// counters give rounds per second of fighting, rounds per battle and the share of each outcome.
#include "BenchMain.h"
#include "combat/Combat.h"
#include "game/Game.h"
#include "model/Clan.h"
#include "playerclan/PlayerClan.h"
#include "utilities/Log.h"
#include "utilities/RandomSource.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

constexpr int kRaids = 1000;
constexpr int kElite = 50;
constexpr int kRegular = 150;

// What a raid changes in the two clans, put back before the next one so that every raid meets
// the same world.
struct ClanState {
    int goods, herds, horses, commoners, warriors, magic;
    static ClanState of(const Clan& clan)
    {
        return {clan.goods(), clan.herds(), clan.horses(), clan.commoners(), clan.warriors(), clan.magic()};
    }
    void restore(Clan& clan) const
    {
        clan.setGoods(goods);
        clan.setHerds(herds);
        clan.setHorses(horses);
        clan.setCommoners(commoners);
        clan.setWarriors(warriors);
        clan.setMagic(magic);
    }
};

struct World {
    Clan* player = nullptr;
    Clan* raider = nullptr;
    ClanState playerState{}, raiderState{};
};

World NewWorld()
{
    Game::reset();
    Game::setSeedForNextGame(1);
    // The rounds log as they do in play: to the debug log of a folder of the run's own.
    static QTemporaryDir folder;
    Log::logToFolder(folder.path());
    Game::startWithChapterID(QStringLiteral("Galdric"), QString(), QString(), 0);
    World world;
    world.player = Clan::playerClan();
    for (Clan* clan : Clan::allClans())
        if (!clan->isPlayerClan() && !clan->isGroup() && !world.raider) world.raider = clan;
    world.raider->setActive(true);
    Game::sharedGame().setTime(24);
    world.playerState = ClanState::of(*world.player);
    world.raiderState = ClanState::of(*world.raider);
    return world;
}

// The raid of that seed, set up and sized as the benchmark asks.
std::unique_ptr<Combat> SetUpRaid(World& world, quint32 seed)
{
    world.playerState.restore(*world.player);
    world.raiderState.restore(*world.raider);
    SeedRandom(seed, 0);
    std::unique_ptr<Combat> combat = Combat::raidByObjective(type_Raid, *world.raider, 0);
    for (Combatant* side : {&combat->us(), &combat->them()}) {
        side->setEliteWarriors(kElite);
        side->setRegularWarriors(kRegular);
        side->decideOnBattleMagicFor(*combat);
    }
    combat->doBattleMagic();
    combat->setForceBonus();
    return combat;
}

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ThousandRaidsFought(benchmark::State& state)
{
    World world = NewWorld();
    double rounds = 0, fought = 0, seconds = 0, won = 0, lost = 0;
    for (auto _ : state) {
        double iteration = 0;
        for (quint32 seed = 1; seed <= kRaids; ++seed) {
            std::unique_ptr<Combat> combat = SetUpRaid(world, seed);
            const auto start = std::chrono::steady_clock::now();
            rounds += combat->playToEnd();
            iteration += SecondsSince(start);
            fought += 1;
            won += combat->winner() == kUs ? 1 : 0;
            lost += combat->winner() == kThem ? 1 : 0;
        }
        seconds += iteration;
        state.SetIterationTime(iteration);
    }
    state.counters["rounds_per_s"] = rounds / seconds;
    state.counters["rounds_per_battle"] = rounds / fought;
    state.counters["won_pct"] = 100.0 * won / fought;
    state.counters["lost_pct"] = 100.0 * lost / fought;
    state.SetLabel("1000 raids, 50 elite + 150 regular a side, fought");
    Game::reset();
    Log::close();
}

// The peer: the same raids made and sized, no round fought.
void BM_ThousandRaidsSetUpOnly(benchmark::State& state)
{
    World world = NewWorld();
    double raids = 0, seconds = 0;
    for (auto _ : state) {
        double iteration = 0;
        for (quint32 seed = 1; seed <= kRaids; ++seed) {
            const auto start = std::chrono::steady_clock::now();
            std::unique_ptr<Combat> combat = SetUpRaid(world, seed);
            iteration += SecondsSince(start);
            benchmark::DoNotOptimize(combat.get());
            raids += 1;
        }
        seconds += iteration;
        state.SetIterationTime(iteration);
    }
    state.counters["raids_per_s"] = raids / seconds;
    state.SetLabel("the same 1000 raids, set up only");
    Game::reset();
    Log::close();
}

BENCHMARK(BM_ThousandRaidsFought)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_ThousandRaidsSetUpOnly)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("VARNHOL_HOME", QDir::temp().filePath(QStringLiteral("varnhol-bench-home")).toUtf8());
    QCoreApplication app(argc, argv);
    return RunBenchmarks(argc, argv) ? 0 : 1;
}
