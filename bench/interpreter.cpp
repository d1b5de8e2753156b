// Interpreter speed: a scene of loops, arithmetic and variable reads run to its end, with the
// trace off and on, beside the same loop in Lua 5.1 in the same run. Reports tokens per second
// and the time of one round of the loop; BM_SceneLoopVsLua runs both loops in turn in each
// iteration and gives their ratio (1 is parity).
#include "BenchMain.h"
#include "script/InterpreterWorld.h"
#include "utilities/Log.h"
#include "script/OSL.h"
#include "scenec/SceneAssembler.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <ctime>
#include <lua.hpp>
#include <string>

namespace {

// The rounds of the loop below, in both languages.
constexpr double kLoopRounds = 2000;

// n and s are locals of the scene, total a global of the game.
const char* const kSceneSource = R"(
scene bench_Loop
trigger named
    n = 0
    s = 0
    total = 0
loop:
    n += 1
    s = s + n * 3 - (n / 2)
    total = total + s - n
    If n < 2000 Then loop
    R
)";

// The same loop: n and s locals, total a global.
const char* const kLuaSource = R"(
local n, s = 0, 0
total = 0
while true do
    n = n + 1
    s = s + n * 3 - (n / 2)
    total = total + s - n
    if not (n < 2000) then break end
end
return total
)";

const QList<quint16>& SceneWords()
{
    static const QList<quint16> words = [] {
        SceneAssembler assembler;
        assembler.addSource(QStringLiteral("bench.scene"), QString::fromUtf8(kSceneSource));
        if (assembler.hasErrors()) qFatal("%s", qPrintable(assembler.errors().front().toString()));
        const std::vector<CompiledScene> scenes = assembler.compiledScenes();
        const std::vector<uint16_t>& w = scenes.front().words;
        return QList<quint16>(w.begin(), w.end());
    }();
    return words;
}

// The debug log goes to /dev/null, so the trace costs its formatting and writing but fills no disk.
void OpenTraceLog(QTemporaryDir& folder)
{
    QFile::link(QStringLiteral("/dev/null"), folder.filePath(QStringLiteral("debugLog.txt")));
    QFile::link(QStringLiteral("/dev/null"), folder.filePath(QStringLiteral("scriptLog.txt")));
    Log::logToFolder(folder.path());
}

void RunScene(benchmark::State& state, bool trace)
{
    QTemporaryDir folder;
    if (trace)
        OpenTraceLog(folder);
    else
        Log::close();
    const QList<quint16>& words = SceneWords();
    OSL osl;
    quint64 tokens = 0;
    for (auto _ : state) {
        osl.newScriptResettingLocals(true);
        osl.runBytecodesPosWhy(words, 0, QStringLiteral("bench"));
        tokens += osl.tokensExecutedInRun();
        benchmark::DoNotOptimize(osl.value());
    }
    if (osl.integerVariable(QStringLiteral("total")) == 0) state.SkipWithError("the scene did not run");
    state.counters["tokens/s"] = benchmark::Counter(double(tokens), benchmark::Counter::kIsRate);
    state.counters["tokens/run"] = double(tokens) / double(state.iterations());
    // Seconds per round of the loop, from the benchmark's CPU time.
    state.counters["s/round"] = benchmark::Counter(kLoopRounds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    Log::close();
}

void BM_SceneTraceOff(benchmark::State& state) { RunScene(state, false); }
void BM_SceneTraceOn(benchmark::State& state) { RunScene(state, true); }

// The Lua loop, compiled once, run through the C API.
class LuaLoop {
public:
    LuaLoop() : m_lua(luaL_newstate())
    {
        luaL_openlibs(m_lua);
        if (luaL_loadstring(m_lua, kLuaSource) != 0) {
            m_error = lua_tostring(m_lua, -1);
            return;
        }
        m_chunk = luaL_ref(m_lua, LUA_REGISTRYINDEX);
    }
    ~LuaLoop() { lua_close(m_lua); }
    LuaLoop(const LuaLoop&) = delete;
    LuaLoop& operator=(const LuaLoop&) = delete;

    const char* error() const { return m_error.empty() ? nullptr : m_error.c_str(); }
    double run()
    {
        lua_rawgeti(m_lua, LUA_REGISTRYINDEX, m_chunk);
        lua_call(m_lua, 0, 1);
        const double total = lua_tonumber(m_lua, -1);
        lua_pop(m_lua, 1);
        return total;
    }

private:
    lua_State* m_lua;
    int m_chunk = LUA_NOREF;
    std::string m_error;
};

void BM_LuaLoop(benchmark::State& state)
{
    LuaLoop lua;
    if (lua.error()) {
        state.SkipWithError(lua.error());
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(lua.run());
    // Seconds per round of the loop, from the benchmark's CPU time.
    state.counters["s/round"] = benchmark::Counter(kLoopRounds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// This thread's CPU time in nanoseconds.
double ThreadCpuNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e9 + double(now.tv_nsec);
}

// Both loops in each iteration, each timed by the CPU time it takes, so that both see the same
// load of the machine.
void BM_SceneLoopVsLua(benchmark::State& state)
{
    Log::close();
    LuaLoop lua;
    if (lua.error()) {
        state.SkipWithError(lua.error());
        return;
    }
    const QList<quint16>& words = SceneWords();
    OSL osl;
    double scene = 0;
    double reference = 0;
    for (auto _ : state) {
        const double start = ThreadCpuNanoseconds();
        osl.newScriptResettingLocals(true);
        osl.runBytecodesPosWhy(words, 0, QStringLiteral("bench"));
        benchmark::DoNotOptimize(osl.value());
        const double middle = ThreadCpuNanoseconds();
        benchmark::DoNotOptimize(lua.run());
        reference += ThreadCpuNanoseconds() - middle;
        scene += middle - start;
    }
    if (osl.integerVariable(QStringLiteral("total")) == 0) state.SkipWithError("the scene did not run");
    const double rounds = double(state.iterations()) * kLoopRounds;
    state.counters["scene_ns/round"] = scene / rounds;
    state.counters["lua_ns/round"] = reference / rounds;
    state.counters["scene/lua"] = reference > 0 ? scene / reference : 0;
}

}  // namespace

BENCHMARK(BM_SceneTraceOff)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SceneTraceOn)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LuaLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SceneLoopVsLua)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return RunBenchmarks(argc, argv) ? 0 : 1;
}
